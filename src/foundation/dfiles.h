#pragma once
// File names and files: the three-part name record, dated name patterns, the
// ".gz" twin of an archive file, lock files for files shared with other
// processes, text files, copying and moving, logs, external programs and free
// disk space.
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

// --- path strings -----------------------------------------------------------
std::string ExtractExt(const std::string& path);
std::string ChangeFileExtUpper(const std::string& path);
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

// --- dated names ------------------------------------------------------------
// Fills the upper-case placeholders of pattern from dateText ("yyyymmddhh..",
// "HH07"/"GG07"/"VV07" for that hour of today/yesterday/the day before, UTC;
// empty for now) and tells whether the file exists. A missing file whose
// ".gz" twin exists is unpacked first.
bool ExpandDatedPath(std::string dateText, const DateiName& pattern, DateiName& out);
// ExpandDatedPath for a date-time; creates no directories.
bool DatedFileExists(const DateiName& pattern, DateiName& out, TDateTime date);
// Steps date by step (hours when the name holds YYMMDDHH and |step| < 1.001)
// towards endDate; true with date and out set at the first existing file.
bool FindDatedFile(TDateTime& date, const DateiName& pattern, DateiName& out, TDateTime endDate,
                   TDateTime step);
// The newest existing directory of a dated directory pattern (joined forms such as
// "YYYYMMDD" and folders such as "YYYY\MM\DD\"), hour by hour back from date's hour
// for up to 10 days, each folder looked up once; none found: the lower-cased pattern.
// known: the folder a search of the same moment found, taken again without a look-up
// when it is date's own; set to the folder found (emptied when none was).
void FindLatestDatedFile(const std::string& pattern, std::string& out, TDateTime date, std::string* known = nullptr);
TDateTime DateFromPatternName(const std::string& name, const std::string& pattern);
std::string DateStrFromPatternName(const std::string& name, const std::string& pattern);
void FillDatePattern(std::string& s, const std::string& dateText);
std::string GuessDatePattern(const std::string& examplePath);
std::string NameToDatePattern(const std::string& exampleName);
void MakeDatePatterns(DateiName& rec);

// --- text files ---------------------------------------------------------------
// Binary streams: the bytes of the system's files stay as they are.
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
// One line "dd.mm.yy hh:nn:ss  text" (local time). mode > 0 appends, 0 starts
// the file afresh, < 0 appends only when the file was last written today.
// An empty logPath is the program's own log. False (the log as it was, error
// saying why) when the line could not be written whole.
bool AppendLogLine(const std::string& logPath, const std::string& text, int mode, std::string* error = nullptr);

// Unpacks a gzip file into target (native paths) through a temporary file
// renamed into place; takes no lock, so a caller holding target's lock may use
// it. On failure target is untouched and error says why. maxBytes > 0 refuses
// a file that unpacks to more.
bool GunzipInto(const std::string& gzPath, const std::string& target, std::string& error,
                std::int64_t maxBytes = 0);

// --- lock files -------------------------------------------------------------
// 0: the caller may go on (holding a lock when locking is on), 1: the file
// stays locked. The lock is created exclusively; a lock older than FileLockAge
// is replaced by the caller's own. The directory of a new file must exist.
int LockFileWait(const DateiName& name, bool silent);
// Removes the caller's own lock of name (never another process's).
void UnlockFile(const DateiName& name);
// The native path of the lock file of name.
std::string LockFilePath(const DateiName& name);

// --- programs -----------------------------------------------------------------
// Hands a file or URL to the desktop, or starts a program, without waiting.
bool ShellOpen(const std::string& file, const std::vector<std::string>& args, const std::string& dir, int show = 0);
// Starts program with an argument list (no shell). With wait it waits up to
// timeoutMs while the window stays responsive. A failed start is reported.
bool RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& dir, bool wait,
                int timeoutMs = 600000);

// --- file dialogs -----------------------------------------------------------------
// The picker: the program's own window when one is installed (interactive
// runs), else the current prompter's file question. filter is "text|mask|..."
// or a plain description. True when a file was chosen; rec then names it.
using FilePicker = std::function<bool(const std::string& filter, DateiName& rec, bool saveMode)>;
void SetFilePicker(FilePicker picker);
bool FilePickerSet();
bool FileDialogCore(const std::string& filter, DateiName& rec, bool saveMode);
bool FileSelectDialog(const std::string& filter, DateiName& rec);
// -1 cancelled, 1 the file exists and may not be overwritten, 0 go on.
int FileSaveDialog(const std::string& filter, DateiName& rec);
// The filter of the picker: "text (*ext)|*ext" unless it already holds "|".
std::string PickerFilter(const std::string& filter, const std::string& ext);
// A chosen native file path into rec (program form under the home directory);
// an extension ".*" takes the extension of the first existing match.
void SetChosenFile(const std::string& nativeDir, const std::string& name, DateiName& rec);

// --- names --------------------------------------------------------------------
void NextNumberedFileName(DateiName& rec);
std::string SanitizeFileName(std::string& s);
std::string FileNameToText(const std::string& name);

// --- disk space ---------------------------------------------------------------
double DiskFreePercent(const std::string& path, double& freeMB);
std::string DiskSpaceWarning(const std::string& path);

}  // namespace nv
