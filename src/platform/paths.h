#pragma once
// The home directory and the resolver from the program's own path form
// ("ICN\SMALL.ICB", "\LOG\X.LOG", relative paths under the home directory) to
// native paths. Components are matched without regard to case, because the
// settings and data files were written for a case-blind file system.
#include <string>

namespace nv::platform {

// The home directory as a native path ending in "/". It is the directory of the
// program file unless NUBIVANE_HOME names another; its case is kept as it is.
std::string HomeDirectory();

// Sets the home directory explicitly (tests, command line). An empty path
// returns to the default rule.
void SetHomeDirectory(const std::string& nativeDir);

// Turns a path of the program's form into a native path. Backslashes become
// slashes; a relative path or one with a leading backslash is taken under the
// home directory; an absolute native path stays where it is. Each component
// that exists in another case is replaced by the existing one; components that
// do not exist are kept as written (lower-casing is the creator's business).
std::string ResolvePath(const std::string& programPath);

// True for an absolute native path (a leading "/"); program-form paths with a
// leading backslash are relative to the home directory, not absolute.
bool IsAbsoluteNativePath(const std::string& path);

// A native path under the home directory back in the program's form
// (relative, backslashes); other paths are returned with slashes unchanged.
std::string ToProgramPath(const std::string& nativePath);

}  // namespace nv::platform
