#pragma once
// File names and files: the three-part name record, lock files for files
// shared with other processes, text files, copying and moving, unpacking and
// logs. Dated name patterns are in datedfiles.h; file dialogs, external
// programs and free disk space in filedialogs.h.
//
// Paths are kept in the program's form ("dcb\YYYY\MM\DD\YYYYMMDDHH.DCB",
// relative to the home directory, or absolute native paths) and resolved
// case-blind by nv::platform::ResolvePath at the moment a file is touched.
// Files and directories created here get lower-case names. Nothing here
// changes the process's current directory.
#include <cstdint>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/dtime.h"

namespace nv {

struct DateiName {
    std::string dir;   // ends in "\" (or "/" for a native path)
    std::string name;  // without extension
    std::string ext;   // begins with "." or is empty
    std::string Path() const { return dir + name + ext; }
    bool operator==(const DateiName&) const = default;
};

// Lock-file age limit in seconds (setting "file_locking="); 0 switches locking off.
extern int FileLockAge;
// The name proposed when the file picker opened.
extern std::string FileManagerDefaultName;

// The one exception of the file layer: a read-only file that cannot be moved.
class EFCantMove : public std::runtime_error {
public:
    explicit EFCantMove(const std::string& path);
};

// Attribute bits for FileHasAttr.
inline constexpr int faReadOnly = 0x01;
inline constexpr int faHidden = 0x02;
inline constexpr int faDirectory = 0x10;

// The hourglass while a long operation runs in the GUI thread.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool active_ = false;
};

// --- native paths ---------------------------------------------------------
// The native path of a program-form path (existing components in their true case).
std::string NativePath(const std::string& path);
// As NativePath, with the components that do not exist yet lower-cased: the
// name under which a new file or directory is created.
std::string NewNativePath(const std::string& path);
bool FileExists(const std::string& path);
// The native path of a file the user named (in a setting or a dialog): its
// folder as NativePath finds it, its name letter for letter, also where a
// file of that name in another case exists.
std::string UserFileNativePath(const std::string& path);
// The name of path without folder and extension, letter for letter (the
// text between the last separator and the last "."): ExtractBaseName
// upper-cases it and ends it at the first ".".
std::string BaseNameAsWritten(const std::string& path);

// --- path strings -----------------------------------------------------------
std::string ExtractExt(const std::string& path);
std::string ChangeFileExtUpper(const std::string& path);
// A path beginning with a single "\" with the home directory in place of that
// "\" (as ExtractDirPart takes it); any other path as it is.
std::string PathUnderHome(const std::string& path);
// The directory of path: the leading part of PathUnderHome(path) that names
// its folder.
std::string ExtractDirPart(const std::string& path);
std::string ExtractBaseName(const std::string& path);
void IncludeBackslash(std::string& path);
std::string ExcludeBackslash(const std::string& path);
bool DirExists(const std::string& path);
bool ForceDirs(const std::string& path);
// 1: exists; mode 1 creates it (0 created, -99 failed, out = home); mode 2
// climbs to the nearest existing level (-1); mode 3 gives home (-2); else -3.
int CheckDirectory(const std::string& path, std::string& out, int mode);
std::string FileRecToRelPath(const DateiName& rec);
// path split into directory (up to the last of the separators), name and extension.
DateiName SplitPathName(const std::string& path, const char* separators);
// A path in either form split into directory (up to the last "\" or "/"), name and extension.
DateiName DateiNameOfPath(const std::string& path);
std::string RelativeDatePath(const std::string& path);
void DateDirPatternLower(std::string& s);
std::string DatePatternLower(const std::string& s);
bool FileExistsNoWild(const std::string& path);
std::int64_t FileSizeByName(const std::string& path);
bool FileHasAttr(const std::string& path, int attrs);

// 2 when the named file exists, else the result of CheckDirectory on its directory.
int SplitAndResolveFileName(const std::string& path, DateiName& rec, int mode);

// --- text files ---------------------------------------------------------------
// The largest data file the program reads whole or line by line, and the
// most a ".gz" twin may unpack to.
inline constexpr std::int64_t kMaxDataFileBytes = std::int64_t{256} << 20;
// Why the file open as fd (or at a native path) is no data file to read: not a
// regular file ("a folder, not a file", "a pipe, not a file", ...) or larger
// than kMaxDataFileBytes; empty when it is one (or is not there). In English
// for the logs; forUser: in the user's language.
std::string DataFileProblem(int fd);
std::string DataFileProblemOfPath(const std::string& nativePath, bool forUser = false);
// Binary streams: the bytes of the system's files stay as they are.
// A file that is no data file to read (DataFileProblem) is refused with a
// message saying why, as a file that cannot be opened is.
bool OpenTextRead(std::ifstream& f, const std::string& path);
bool OpenTextWrite(std::ofstream& f, const std::string& path);
bool OpenTextAppend(std::ofstream& f, const std::string& path);
bool IsEmptyFile(const std::string& path);
bool DeleteFileLogged(const std::string& path);
void DeleteFilesByMask(const std::string& mask);
// Atomic rename that replaces newPath; false for an empty source or equal names.
bool RenameFileLogged(const std::string& oldPath, const std::string& newPath);
bool RenameIfExists(const std::string& oldPath, const std::string& newPath);
// Copies src to dst (a directory when it ends in a separator or its name has no
// "."), checked write by write and by the final size, with src's file date.
bool CopyFileKeepDate(const std::string& src, const std::string& dst);
// The same between two native file paths that the caller has resolved.
bool CopyNativeKeepDate(const std::string& nativeSrc, const std::string& nativeDst);
// Renames, or copies and deletes src after a verified copy. Throws EFCantMove
// for a read-only source that cannot be renamed.
bool MoveFileSafe(const std::string& src, const std::string& dst);
bool SetFileDateByName(const std::string& path, TDateTime fileDateUtc);
// Size at which a log that grows line by line (the program's log, the batch log) moves to
// "<log>.1": about 6 months of a batch run three times an hour, twice that kept in all.
inline constexpr std::int64_t kLogFileBytes = 1 << 20;
// One line "dd.mm.yy hh:nn:ss  text" (local time). mode > 0 appends (the log bounded by kLogFileBytes), 0 starts
// the file afresh, < 0 appends only when the file was last written today.
// An empty logPath is the program's own log (LogFilePath). False (the log as it was, error
// saying why) when the line could not be written whole.
bool AppendLogLine(const std::string& logPath, const std::string& text, int mode, std::string* error = nullptr);

// Unpacks a gzip file into target (native paths) through a temporary file
// renamed into place; takes no lock, so a caller holding target's lock may use
// it. On failure target is untouched and error says why. maxBytes > 0 refuses
// a file that unpacks to more.
bool GunzipInto(const std::string& gzPath, const std::string& target, std::string& error,
                std::int64_t maxBytes = 0);
// The same into memory: out holds the whole unpacked file, or nothing on failure;
// memory beyond the unpacked size is one read buffer, whatever the file holds.
bool GunzipToString(const std::string& gzPath, std::string& out, std::string& error, std::int64_t maxBytes = 0);

// --- lock files -------------------------------------------------------------
// 0: the caller may go on (holding a lock when locking is on), 1: the file
// stays locked. The lock is created exclusively; a lock older than FileLockAge
// is replaced by the caller's own; one dated in the future ages from when the
// call first saw it. The directory of a new file must exist.
int LockFileWait(const DateiName& name, bool silent);
// Removes the caller's own lock of name (never another process's).
void UnlockFile(const DateiName& name);
// The native path of the lock file of name.
std::string LockFilePath(const DateiName& name);

// --- names --------------------------------------------------------------------
void NextNumberedFileName(DateiName& rec);
std::string SanitizeFileName(std::string& s);
std::string FileNameToText(const std::string& name);
// Why a name or path cannot go into a settings or list file, whose text is
// Windows-1252: the text 9461 and the letters it lacks ("U+0141 U+017A");
// empty when it can.
std::string Cp1252Refusal(const std::string& text);

}  // namespace nv
