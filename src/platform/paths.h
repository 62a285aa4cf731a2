#pragma once
// The home directory and the resolver from the program's own path form
// ("ICN\SMALL.ICB", "\LOG\X.LOG", relative paths under the home directory) to
// native paths. Components are matched without regard to case, because the
// settings and data files were written for a case-blind file system.
#include <string>
#include <string_view>
#include <vector>

class QString;

namespace nv::platform {

// Settings, parameters and messages hold Windows-1252 text; file names on this
// system are UTF-8. These two are the only crossing between them. A component
// (between separators) that is already valid UTF-8 is a native name handed back
// in and stays as it is, so either may be applied to a path twice; a native
// name that is no valid UTF-8 (copied from another system in cp1252) is taken as
// the text it already is, and one with letters cp1252 cannot hold stays UTF-8 in
// the text. A name to show is QString::fromStdString(FileNameOfText(text)).
std::string FileNameOfText(std::string_view text);
std::string TextOfFileName(std::string_view nativeName);
// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view bytes);
// What the user typed, as the program keeps text: TextOfFileName of it, so a
// letter cp1252 cannot hold leaves its part in UTF-8 instead of becoming "?".
std::string TextOfTyped(const QString& typed);
// Whether a text can go into a Windows-1252 file (settings, lists) as it is:
// no part of it had to stay UTF-8. A text that cannot is refused there with
// the letters LettersBeyondCp1252 names ("U+0141 U+017A").
bool FitsCp1252(std::string_view text);
std::string LettersBeyondCp1252(std::string_view text);

// The names in a native directory as raw bytes, without "." and ".."; empty when
// it cannot be read.
std::vector<std::string> DirectoryNames(const std::string& nativeDir);
// An absolute native path with "." and ".." taken out and "//" made one, its
// bytes as they are (a name in Windows-1252 bytes stays so: QDir::cleanPath
// would need it as a QString, which cannot hold it); no trailing "/" but "/".
std::string CleanNativePath(const std::string& nativePath);

// The home directory as a native path ending in "/". It is the directory of the
// program file unless NUBIVANE_HOME names another; its case is kept as it is.
std::string HomeDirectory();

// Sets the home directory explicitly (tests, command line). An empty path
// returns to the default rule.
void SetHomeDirectory(const std::string& nativeDir);

// Turns a path of the program's form into a native path. The text becomes file
// names (FileNameOfText); a component matches an entry named in UTF-8 or in
// cp1252 on disk, which then appears in its raw bytes. Backslashes become
// slashes; a relative path or one with a leading backslash is taken under the
// home directory; an absolute native path stays where it is. Each component
// that exists in another case is replaced by the existing one; components that
// do not exist are kept as written (lower-casing is the creator's business).
std::string ResolvePath(const std::string& programPath);

// True for an absolute native path (a leading "/"); program-form paths with a
// leading backslash are relative to the home directory, not absolute.
bool IsAbsoluteNativePath(const std::string& path);
// A native path taken from the working folder when it is relative, its bytes as they are.
std::string AbsoluteNativePath(const std::string& path);

// A native path under the home directory back in the program's form
// (relative, backslashes); other paths are returned with slashes unchanged.
// Either way the result is text (TextOfFileName), as settings hold it.
std::string ToProgramPath(const std::string& nativePath);

}  // namespace nv::platform
