/*
 * Gives the program's backslash-style paths their native form and builds on that form to open,
 * copy, move, rename and delete files, lock data files, write log lines and unpack gzip files.
 * NativePath resolves a path to what already exists on disk; NewNativePath also lower-cases the
 * parts still to be created, and most writers go through it. Copies and unpacking write a
 * temporary file beside the target and rename it into place only after checks, so a failure leaves
 * the target as it was. Lock files are created exclusively beside the data file and recorded in
 * g_held under g_lockMutex; each LockFileWait that takes a lock should be paired with an
 * UnlockFile of the same name. GunzipInto and GunzipToString share GunzipPieces, which streams
 * through a caller's sink.
 */
#include "foundation/dfiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/filesdetail.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "platform/cp1252.h"
#include "platform/filecache.h"
#include "platform/nativefile.h"
#include "platform/paths.h"
#include "platform/prompter.h"

namespace nv {

using namespace files_detail;

// Seconds a lock file counts as fresh; below 1, LockFileWait takes no lock at all, and a lock
// older than this is removed as stale.
int FileLockAge = 0;
std::string FileManagerDefaultName;

// Thrown by MoveFileSafe when renaming failed and the source is read-only, so copy-and-delete
// could not remove it.
EFCantMove::EFCantMove(const std::string& path) : std::runtime_error("Cannot move file " + path) {}

namespace {

// Bytes read and written per step by CopyChecked; the buffer sits on the stack.
constexpr size_t kCopyBuffer = 8192;
const char* const kProgramName = "NUBIVANE";

// Upper-cases a single character through the German-aware UpperCaseDE; only the first byte of its
// result is kept.
char UpperChar(char ch) {
    std::string s(1, ch);
    return UpperCaseDE(s)[0];
}

// The last component of a path.
std::string NamePart(const std::string& path) {
    // Without a separator the whole path is the name.
    const size_t p = LastSep(path);
    return p == std::string::npos ? path : path.substr(p + 1);
}

// --- date-times ---

QDateTime ToQDateTime(TDateTime d) {
    return DaysToQDateTimeUtc(d);
}

// Milliseconds to fractional seconds, so it can be compared directly with MTimeSeconds of a lock
// file.
double EpochSeconds(const QDateTime& t) {
    return static_cast<double>(t.toMSecsSinceEpoch()) / 1000.0;
}

// Keeps the nanoseconds, so two writes within one second still give different times.
double MTimeSeconds(const struct stat& st) {
    return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
}

// Waits while keeping a window responsive; stops early when done() holds.
// True when done() ended the wait.
template <typename Done>
bool WaitFor(double seconds, Done done) {
    // Events are processed only on the application's own thread and without user input, so a
    // window repaints but no new command starts during the wait; 5 ms sleeps keep the loop from
    // spinning.
    QElapsedTimer timer;
    timer.start();
    // A negative or zero time gives a limit of 0: the loop is skipped and only the final done()
    // decides.
    const qint64 limit = static_cast<qint64>(std::max(0.0, seconds) * 1000.0);
    while (timer.elapsed() < limit) {
        if (done()) return true;
        auto* app = QCoreApplication::instance();
        if (app && QThread::currentThread() == app->thread())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    return done();
}

// --- lock files ---

struct HeldLock {
    // The key UnlockFile looks for first, as given by the caller.
    std::string key;   // the caller's path
    std::string lock;  // native path of the lock
    // Device and inode of the lock file created, so a lock that another caller put under the same
    // name is never mistaken for this one.
    dev_t dev;
    ino_t ino;
    // UnlockFile prefers an entry of the calling thread, and TakeOwnLockAgain matches only this
    // thread's entries.
    std::thread::id owner;  // the thread that took it
};

// Guards g_held; every read or change of it happens under this mutex.
std::mutex g_lockMutex;
// One entry per taking: the same lock file can appear several times when its thread took it again.
std::vector<HeldLock> g_held;
// Counter that, with the process id, keeps the names of temporary and moved-aside files unique.
std::atomic<unsigned> g_stamp{0};

std::string NativeDataPath(const DateiName& name) {
    // An existing file keeps its spelling on disk; a new one gets the name NewNativePath would
    // create, so its lock lands beside where it will be.
    const std::string data = platform::ResolvePath(name.Path());
    if (platform::IsNativeFile(data)) return data;
    return NewNativePath(name.Path());
}

std::string LockPathOfNative(const std::string& data) {
    // Example: "/data/Obs.synop" gives base "Obs" and ext ".sy" (the dot and at most two letters),
    // so the lock is "/data/Obs.sy~"; "/data/README" gives "/data/README~".
    const size_t sep = data.rfind('/');
    const std::string file = sep == std::string::npos ? data : data.substr(sep + 1);
    const size_t dot = file.rfind('.');
    const std::string base = dot == std::string::npos ? file : file.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : file.substr(dot, 3);
    const std::string dir = sep == std::string::npos ? std::string() : data.substr(0, sep + 1);
    // A lock written by another program may differ in case: the existing one counts.
    return platform::ResolvePath(dir + base + ext + "~");
}

enum class CreateResult { Created, Exists, Failed };

CreateResult TryCreateLock(const std::string& lock, const std::string& key, const std::string& content) {
    // O_EXCL makes creation atomic: of several callers racing for the same lock only one gets
    // Created, the others see EEXIST.
    const int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno == EEXIST ? CreateResult::Exists : CreateResult::Failed;
    // Device and inode are read from the open descriptor, identifying exactly this file even if
    // the name is replaced later.
    struct stat st {};
    ::fstat(fd, &st);
    size_t done = 0;
    // A short or failed write ends the loop; the lock still counts as created.
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    // Registered only once the file exists, under the mutex shared with UnlockFile.
    std::lock_guard<std::mutex> guard(g_lockMutex);
    g_held.push_back({key, lock, st.st_dev, st.st_ino, std::this_thread::get_id()});
    return CreateResult::Created;
}

// The lock st, when the calling thread holds it already (a reader of the file
// that stays open while the same thread rewrites it): taken once more, to be
// let go once more, and true. Waiting for it could only end by its age.
bool TakeOwnLockAgain(const std::string& key, const std::string& lock, const struct stat& st) {
    std::lock_guard<std::mutex> guard(g_lockMutex);
    const auto self = std::this_thread::get_id();
    // All three must match: path, the same file (device and inode) and the calling thread.
    const bool own = std::any_of(g_held.begin(), g_held.end(), [&](const HeldLock& h) {
        return h.lock == lock && h.dev == st.st_dev && h.ino == st.st_ino && h.owner == self;
    });
    if (own) g_held.push_back({key, lock, st.st_dev, st.st_ino, self});
    return own;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    // Device and inode alone could repeat when a new lock reuses a freed inode; the modification
    // time tells such a lock apart.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Removes the stale lock seen as `stale`, but only that one: it is first moved
// aside atomically, and when another caller's fresh lock was moved instead, it is
// put back.
void RemoveStaleLock(const std::string& lock, const struct stat& stale) {
    // Unique per process and call, so two callers clearing the same stale lock never collide on
    // the aside name.
    const std::string aside = lock + "." + std::to_string(::getpid()) + "." + std::to_string(g_stamp++) + ".old";
    // When renaming fails the lock is already gone or was moved by someone else: nothing more to
    // do.
    if (::rename(lock.c_str(), aside.c_str()) != 0) return;
    struct stat moved {};
    // If the file moved aside is not the stale one seen before, it is a fresh lock of another
    // caller and is linked back under its name.
    if (::lstat(aside.c_str(), &moved) == 0 && !SameFile(moved, stale)) {
        // link fails when a lock already exists under the name again; the aside copy is then
        // removed anyway.
        if (::link(aside.c_str(), lock.c_str()) != 0) {
            // a third caller created a lock meanwhile; the moved one cannot go back
        }
    }
    ::unlink(aside.c_str());
}

// --- copying ---

// The target of a copy or move: a directory gets the source's file name.
std::string CopyTarget(const std::string& src, const std::string& dst) {
    std::string target = dst;
    const std::string last = NamePart(dst);
    // A destination that is empty, ends in a separator or whose last component has no dot counts
    // as a directory. Example: "out\archive" becomes "out\archive\" plus the source's file name;
    // "out\b.dat" is kept as it is.
    if (dst.empty() || IsSep(dst.back()) || last.find('.') == std::string::npos) {
        if (!target.empty() && !IsSep(target.back())) target += '\\';
        target += NamePart(NativePath(src));
    }
    return target;
}

// The copy goes into a temporary file beside the destination and replaces it by rename only after
// every check passed.
bool CopyChecked(const std::string& nativeSrc, const std::string& nativeDst) {
    QFile in;
    if (!platform::OpenNativeFile(in, nativeSrc, QIODevice::ReadOnly)) return false;
    const platform::NativeFileInfo srcInfo = platform::FileInfoOf(nativeSrc);
    // The temporary name carries the process id and a counter, so parallel copies to one
    // destination do not share a temporary file.
    const std::string tmpName = nativeDst + ".cpy" + std::to_string(::getpid()) + "_" + std::to_string(g_stamp++);
    QFile out;
    if (!platform::OpenNativeFile(out, tmpName, QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    bool ok = true;
    qint64 total = 0;
    char buf[kCopyBuffer];
    for (;;) {
        const qint64 n = in.read(buf, kCopyBuffer);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        if (out.write(buf, n) != n) {
            ok = false;
            break;
        }
        total += n;
    }
    // Every byte read must have been written, and the count must equal the source's size at the
    // end of reading.
    ok = ok && out.flush() && total == in.size();
    out.close();
    // The temporary file's size must also equal the source's size taken before the copy; a source
    // that changed meanwhile fails the copy.
    ok = ok && out.error() == QFileDevice::NoError && platform::FileInfoOf(tmpName).size == srcInfo.size;
    if (ok) {
        // The date is set before the rename, so the destination never appears with the copying
        // time as its date.
        platform::SetNativeModified(tmpName, srcInfo.modified);
        ok = ::rename(tmpName.c_str(), nativeDst.c_str()) == 0;
    }
    // On failure the temporary file goes and the destination stays untouched.
    if (!ok) platform::RemoveNativeFile(tmpName);
    return ok;
}

}  // namespace

BusyCursor::BusyCursor() {
    // The cursor is overridden only in a GUI application on its main thread; active_ remembers
    // that, so the destructor restores only what the constructor set.
    active_ = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr &&
              QThread::currentThread() == QCoreApplication::instance()->thread();
    if (active_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() {
    if (active_) QGuiApplication::restoreOverrideCursor();
}

// --- native paths -------------------------------------------------------------

std::string NativePath(const std::string& path) {
    return platform::ResolvePath(path);
}

std::string NewNativePath(const std::string& path) {
    // Example: with "/home/u/Data" existing, "/home/u/Data/New/X.TXT" becomes
    // "/home/u/Data/new/x.txt": once one part is missing, every later part is lower-cased.
    const std::string resolved = platform::ResolvePath(path);
    // Keep the existing leading part; lower-case what is still to be created.
    std::string out;
    size_t start = 0;
    bool exists = true;
    // Using <= also handles the last part, including an empty one after a trailing '/'.
    while (start <= resolved.size()) {
        size_t end = resolved.find('/', start);
        if (end == std::string::npos) end = resolved.size();
        std::string part = resolved.substr(start, end - start);
        // Empty parts, like the one before a leading '/', are not checked and do not end the
        // existing leading part.
        if (exists && !part.empty() && !platform::FileInfoOf(out + part).exists) exists = false;
        if (!exists) part = LowerAscii(part);
        out += part;
        if (end < resolved.size()) out += '/';
        start = end + 1;
    }
    return out;
}

std::string UserFileNativePath(const std::string& path) {
    const size_t sep = LastSep(path);
    // A bare name is placed in the home directory; otherwise only the folder is resolved against
    // the disk and the file name is converted as given.
    if (sep == std::string::npos) return platform::HomeDirectory() + platform::FileNameOfText(path);
    std::string folder = NativePath(path.substr(0, sep + 1));
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + platform::FileNameOfText(path.substr(sep + 1));
}

std::string BaseNameAsWritten(const std::string& path) {
    const std::string name = NamePart(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool FileExists(const std::string& path) {
    // The native bytes as they are: a name written in cp1252 on disk counts too.
    struct stat st {};
    // Only regular files count: a directory or device of that name gives false.
    return !path.empty() && ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// --- path strings ---------------------------------------------------------------

std::string ExtractExt(const std::string& path) {
    const std::string name = NamePart(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeFileExtUpper(const std::string& path) {
    // Drops everything from the first dot of the last component and upper-cases the rest. Example:
    // "dir\obs.tar.gz" becomes "DIR\OBS"; a path without a dot comes back unchanged, not
    // upper-cased.
    const size_t sep = LastSep(path);
    const size_t dot = path.find('.', sep == std::string::npos ? 0 : sep + 1);
    if (dot == std::string::npos) return path;
    return Upper(path.substr(0, dot));
}

std::string PathUnderHome(const std::string& path) {
    // A single leading backslash means "under the home directory"; a double one (a network path)
    // and anything shorter stay as given. Example: "\log\a.txt" becomes the home directory
    // followed by "log\a.txt".
    if (path.size() < 2 || path[0] != '\\' || path[1] == '\\') return path;
    return platform::HomeDirectory() + path.substr(1);
}

std::string ExtractDirPart(const std::string& path) {
    if (path.size() < 2) return {};
    // Any path containing "http" is taken as an address and returned whole.
    if (path.find("http") != std::string::npos) return path;
    const std::string p = PathUnderHome(path);
    const size_t sep = LastSep(p);
    if (sep == std::string::npos) {
        // A bare drive form such as "c:file" gives "C:"; any other path without a separator has no
        // directory part.
        if (p[1] == ':') return std::string(1, UpperChar(p[0])) + ":";
        return {};
    }
    // A last component without "." names a directory.
    if (p.find('.', sep + 1) == std::string::npos) return p;
    return p.substr(0, sep + 1);
}

std::string ExtractBaseName(const std::string& path) {
    // The drive colon counts as a separator too; the name runs to the first dot after it and is
    // upper-cased, so "x\obs.tar.gz" gives "OBS".
    const size_t sep = path.find_last_of("\\/:");
    const size_t from = sep == std::string::npos ? 0 : sep + 1;
    const size_t dot = path.find('.', from);
    if (dot != std::string::npos) return Upper(path.substr(from, dot - from));
    // A last component without a dot is taken as a directory and gives no name.
    if (LastSep(path) != std::string::npos) return {};
    if (path.size() >= 2 && path[1] == ':') return path.substr(2);
    return path;
}

void IncludeBackslash(std::string& path) {
    if (path.empty()) {
        path = platform::HomeDirectory();
        return;
    }
    if (IsSep(path.back())) return;
    // The separator added follows the path's style: '/' only when the path has forward slashes and
    // no backslash.
    const bool native = path.find('/') != std::string::npos && path.find('\\') == std::string::npos;
    path += native ? '/' : '\\';
}

std::string ExcludeBackslash(const std::string& path) {
    if (!path.empty() && IsSep(path.back())) return path.substr(0, path.size() - 1);
    return path;
}

bool DirExists(const std::string& path) {
    return !path.empty() && platform::IsNativeDir(NativePath(path));
}

bool ForceDirs(const std::string& path) {
    // A path still holding an unfilled date placeholder (any case) is never created.
    if (ContainsNoCase(path, "yyyymmddhh")) return false;
    std::string dir = path;
    const size_t sep = LastSep(dir);
    // A last component containing a dot is taken as a file name and cut off; only the folders are
    // made.
    if (dir.find('.') != std::string::npos && sep != std::string::npos && dir.find('.', sep + 1) != std::string::npos)
        dir = dir.substr(0, sep + 1);
    if (dir.empty()) return false;
    // New folders get the lower-case names that NewNativePath gives.
    const std::string native = NewNativePath(dir);
    return platform::MakeNativeDirs(native);
}

int CheckDirectory(const std::string& path, std::string& out, int mode) {
    // The path is copied first, so out may be the same string as path, as SplitAndResolveFileName
    // passes it.
    std::string p = path;
    IncludeBackslash(p);
    // 1: exists; 0: created (mode 1); -99: creation failed, home used; -1: nearest existing
    // ancestor (mode 2); -2: home (mode 3); -3: any other mode, path kept as given.
    int result;
    if (DirExists(p)) {
        out = p;
        result = 1;
    } else if (mode == 1) {
        if (ForceDirs(p) && DirExists(p)) {
            out = p;
            result = 0;
        } else {
            out = platform::HomeDirectory();
            result = -99;
        }
    } else if (mode == 2) {
        std::string q = ExcludeBackslash(p);
        // Example for mode 2: with "C:\a" existing, "C:\a\b\c\" steps back to "C:\a\b", then to
        // "C:\a", and gives "C:\a\".
        for (;;) {
            const size_t sep = LastSep(q);
            if (sep == std::string::npos) break;
            q = q.substr(0, sep);
            if (!q.empty() && DirExists(q + "/")) break;
            if (q.empty()) {
                // Only when stripping has emptied q, as when "/x" steps back past the root, the
                // first character of the path is kept as the root.
                q = p.substr(0, 1);  // the root of an absolute path
                break;
            }
        }
        out = q;
        result = -1;
    } else if (mode == 3) {
        out = platform::HomeDirectory();
        result = -2;
    } else {
        out = p;
        result = -3;
    }
    // Whatever the outcome, out ends in a separator.
    IncludeBackslash(out);
    return result;
}

DateiName SplitPathName(const std::string& path, const char* separators) {
    DateiName n;
    // Example: "a\b.c.txt" gives dir "a\", name "b.c" and ext ".txt"; only the last dot starts the
    // extension.
    const std::size_t sep = path.find_last_of(separators);
    n.dir = sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
    const std::string file = sep == std::string::npos ? path : path.substr(sep + 1);
    const std::size_t dot = file.rfind('.');
    n.name = dot == std::string::npos ? file : file.substr(0, dot);
    n.ext = dot == std::string::npos ? std::string() : file.substr(dot);
    return n;
}

DateiName DateiNameOfPath(const std::string& path) { return SplitPathName(path, "\\/"); }

std::string FileRecToRelPath(const DateiName& rec) {
    // Upper-cased first, so the home directory is matched regardless of case and replaced by a
    // leading backslash, which PathUnderHome expands again.
    std::string p = Upper(rec.Path());
    const std::string home = Upper(platform::HomeDirectory());
    if (p.compare(0, home.size(), home) == 0) p = "\\" + p.substr(home.size());
    return p;
}

void DateDirPatternLower(std::string& s) {
    // Everything is lower-cased, then date directory patterns with either separator are raised
    // again, the longer form before the shorter.
    s = Lower(s);
    for (const char* sep : {"\\", "/"}) {
        const std::string sp(sep);
        ReplaceAll(s, "yyyy" + sp + "mm" + sp + "dd" + sp + "hh" + sp, "YYYY" + sp + "MM" + sp + "DD" + sp + "HH" + sp);
        ReplaceAll(s, "yyyy" + sp + "mm" + sp + "dd" + sp, "YYYY" + sp + "MM" + sp + "DD" + sp);
    }
}

std::string DatePatternLower(const std::string& s) {
    std::string r = s;
    DateDirPatternLower(r);
    // Two-digit year forms are raised too: only upper-case placeholders are filled.
    for (const char* p : {"yyyymmddhh", "yyyymmdd", "yyyymm", "yyyy", "yymmddhh", "yymmdd"})
        ReplaceAll(r, p, Upper(p));
    return r;
}

std::string RelativeDatePath(const std::string& path) {
    // The upper-casing only serves the home comparison; DatePatternLower lower-cases the result
    // again, except its placeholders.
    std::string p = Upper(path);
    const std::string home = Upper(platform::HomeDirectory());
    if (p.compare(0, home.size(), home) == 0) p = "\\" + p.substr(home.size());
    return DatePatternLower(p);
}

bool FileExistsNoWild(const std::string& path) {
    const std::string ext = ExtractExt(path);
    std::string name = NamePart(path);
    name = name.substr(0, name.size() - ext.size());
    // A name made only of "*" before the extension counts as missing, even when files would match
    // it.
    return name != "*" && FileExists(path);
}

std::int64_t FileSizeByName(const std::string& path) {
    const std::string name = NamePart(path);
    // Without wildcards: the size of that file, or -1 when it is missing or not a regular file.
    if (name.find_first_of("*?") == std::string::npos) {
        const platform::NativeFileInfo info = platform::FileInfoOf(NativePath(path));
        return info.isFile ? info.size : -1;
    }
    const size_t sep = LastSep(path);
    std::string dir = NativePath(sep == std::string::npos ? std::string() : path.substr(0, sep + 1));
    if (!dir.empty() && dir.back() != '/') dir += '/';
    const std::vector<std::string> list =
        platform::NativeEntries(dir, platform::EntryKind::Files, {platform::FileNameOfText(name)});
    // With wildcards, the size of the first match in the order of NativeEntries; -1 when nothing
    // matches.
    return list.empty() ? -1 : platform::FileInfoOf(dir + list.front()).size;
}

bool FileHasAttr(const std::string& path, int attrs) {
    const std::string native = NativePath(path);
    const platform::NativeFileInfo info = platform::FileInfoOf(native);
    if (!info.exists) return false;
    // Attributes are derived: read-only when not writable, hidden when the name starts with a dot,
    // directory when it is one.
    int have = 0;
    if (!info.writable) have |= faReadOnly;
    if (platform::NativeNameOf(native).rfind('.', 0) == 0) have |= faHidden;
    if (info.isDir) have |= faDirectory;
    // True only when every requested bit is present; attrs 0 gives true for any existing path.
    return (have & attrs) == attrs;
}

int SplitAndResolveFileName(const std::string& path, DateiName& rec, int mode) {
    std::string p = path;
    // A path without an extension gets the record's extension before being split.
    if (ExtractExt(p).empty()) p += rec.ext;
    if (p.find(':') != std::string::npos || LastSep(p) != std::string::npos) {
        const std::string dir = ExtractDirPart(p);
        if (!dir.empty()) rec.dir = dir;
    } else if (rec.dir.empty()) {
        rec.dir = platform::HomeDirectory();
    }
    const std::string name = ExtractBaseName(p);
    const std::string ext = Upper(ExtractExt(p));
    // Parts missing from the path keep the values already in rec.
    if (!name.empty()) rec.name = name;
    if (!ext.empty()) rec.ext = ext;
    // 2 when the file exists; otherwise the code from CheckDirectory, which may also replace
    // rec.dir.
    if (FileExistsNoWild(rec.Path())) return 2;
    return CheckDirectory(rec.dir, rec.dir, mode);
}

// --- text files ---------------------------------------------------------------------

namespace {
// The reason in English for the logs, or in the user's language for a message.
std::string ProblemOf(const struct stat& st, bool forUser = false) {
    const auto text = [forUser](int n, const char* english) {
        return forUser ? GetLangTextOr(n, english) : std::string(english);
    };
    // Numbers are language text entries; the English texts are used for logs and as fallbacks.
    if (S_ISDIR(st.st_mode)) return text(7750, "a folder, not a file");
    if (S_ISFIFO(st.st_mode)) return text(7751, "a pipe, not a file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return text(7752, "a device, not a file");
    if (!S_ISREG(st.st_mode)) return text(7753, "not a regular file");
    if (st.st_size > kMaxDataFileBytes) {
        // The limit is shown in whole megabytes (bytes shifted by 20); only the log text adds the
        // exact size.
        const std::string limit = text(7754, "larger than") + " " + std::to_string(kMaxDataFileBytes >> 20) + " MB";
        return forUser ? limit : limit + " (" + std::to_string(st.st_size) + " bytes), not read";
    }
    return {};
}
}  // namespace

std::string DataFileProblem(int fd) {
    struct stat st {};
    // A failing fstat gives an empty text, the same as no problem.
    return ::fstat(fd, &st) == 0 ? ProblemOf(st) : std::string();
}

std::string DataFileProblemOfPath(const std::string& nativePath, bool forUser) {
    struct stat st {};
    return ::stat(nativePath.c_str(), &st) == 0 ? ProblemOf(st, forUser) : std::string();
}

bool OpenTextRead(std::ifstream& f, const std::string& path) {
    if (f.is_open()) f.close();
    if (path.empty()) return false;
    const std::string native = NativePath(path);
    // A pipe would keep the open waiting, a huge file the reading.
    struct stat st {};
    // Checked before opening, so a pipe or an oversized file is refused with a message.
    if (const std::string problem = ::stat(native.c_str(), &st) == 0 ? ProblemOf(st, true) : std::string();
        !problem.empty()) {
        platform::CurrentPrompter().Message(GetLangText(7472) + " " + path + " (" + problem + ")",
                                            platform::MessageKind::Error);
        return false;
    }
    f.open(native, std::ios::binary);
    if (!f.is_open()) {
        // A missing file fails quietly; only an existing one that cannot be opened gets a message.
        if (platform::FileInfoOf(native).exists)
            platform::CurrentPrompter().Message(GetLangText(7472) + " " + path, platform::MessageKind::Error);
        return false;
    }
    // An empty file also gives false and is closed again, without a message.
    if (st.st_size == 0) {
        f.close();
        return false;
    }
    return true;
}

bool OpenTextWrite(std::ofstream& f, const std::string& path) {
    if (f.is_open()) f.close();
    std::string p = path;
    // Question marks are removed from the name before it is used.
    p.erase(std::remove(p.begin(), p.end(), '?'), p.end());
    if (p.empty()) return false;
    // NewNativePath lower-cases folders and names still to be made; an existing file is truncated.
    f.open(NewNativePath(p), std::ios::binary | std::ios::trunc);
    return f.is_open();
}

bool OpenTextAppend(std::ofstream& f, const std::string& path) {
    if (f.is_open()) f.close();
    if (path.empty()) return false;
    f.open(NewNativePath(path), std::ios::binary | std::ios::app);
    return f.is_open();
}

bool IsEmptyFile(const std::string& path) {
    const platform::NativeFileInfo info = platform::FileInfoOf(NativePath(path));
    return info.isFile && info.size == 0;
}

bool DeleteFileLogged(const std::string& path) {
    // False for a missing path or one that is no regular file.
    if (!FileExists(path)) return false;
    return platform::RemoveNativeFile(NativePath(path));
}

void DeleteFilesByMask(const std::string& mask) {
    const size_t sep = LastSep(mask);
    const std::string dirPart = sep == std::string::npos ? std::string() : mask.substr(0, sep + 1);
    std::string dir = NativePath(dirPart);
    if (!dir.empty() && dir.back() != '/') dir += '/';
    // Only files matching the mask's name part are removed, never directories.
    for (const std::string& f :
         platform::NativeEntries(dir, platform::EntryKind::Files, {platform::FileNameOfText(NamePart(mask))}))
        platform::RemoveNativeFile(dir + f);
}

bool RenameFileLogged(const std::string& oldPath, const std::string& newPath) {
    // Refuses an existing empty source and names that differ only in case.
    if (IsEmptyFile(oldPath) || Upper(oldPath) == Upper(newPath)) return false;
    const std::string from = NativePath(oldPath);
    // An existing target keeps its spelling on disk and is replaced; a new one gets the
    // NewNativePath form.
    const std::string to = platform::FileInfoOf(NativePath(newPath)).exists ? NativePath(newPath) : NewNativePath(newPath);
    // rename() replaces the target in one step: readers see the old or the new file.
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool RenameIfExists(const std::string& oldPath, const std::string& newPath) {
    if (!FileExists(oldPath)) return false;
    return RenameFileLogged(oldPath, newPath);
}

bool CopyFileKeepDate(const std::string& src, const std::string& dst) {
    if (!FileExists(src)) return false;
    const std::string target = CopyTarget(src, dst);
    const std::string native = FileExists(target) ? NativePath(target) : NewNativePath(target);
    return CopyChecked(NativePath(src), native);
}

bool CopyNativeKeepDate(const std::string& nativeSrc, const std::string& nativeDst) {
    return CopyChecked(nativeSrc, nativeDst);
}

bool MoveFileSafe(const std::string& src, const std::string& dst) {
    if (!FileExists(src)) return false;
    const std::string target = CopyTarget(src, dst);
    // Moving a file onto itself (names that differ in case only) must not delete it.
    if (FileExists(target) && NativePath(src) == NativePath(target)) return true;
    // A successful rename counts only when the source is gone and the target present; otherwise
    // false, without trying a copy.
    if (RenameIfExists(src, target)) return !FileExists(src) && FileExists(target);
    if (FileHasAttr(src, faReadOnly)) throw EFCantMove(src);
    // The source is deleted only after a checked copy succeeded.
    if (!CopyFileKeepDate(src, target)) return false;
    return platform::RemoveNativeFile(NativePath(src));
}

bool SetFileDateByName(const std::string& path, TDateTime fileDateUtc) {
    if (!FileExists(path)) return false;
    // TDateTime counts days; it becomes a UTC date-time before being set as the modification time.
    return platform::SetNativeModified(NativePath(path), ToQDateTime(fileDateUtc));
}

bool AppendLogLine(const std::string& logPath, const std::string& text, int mode, std::string* error) {
    // The program's one log ("log\nubivane.log" unless the settings name another).
    const bool ownLog = logPath.empty();
    std::string path = logPath;
    if (ownLog)
        path = !ProgramName.empty() || !Settings().logFile.empty() ? LogFilePath()
                                                                   : "log\\" + Lower(kProgramName) + ".log";
    const QDateTime now = NowUtc().toLocalTime();
    const platform::NativeFileInfo info = platform::FileInfoOf(NativePath(path));
    // A missing log, or one that is no regular file, is always written new.
    if (!info.isFile) mode = 0;
    // A negative mode appends when the log was last changed on today's local date, else starts it
    // anew. Example: modified yesterday, mode -1 gives mode 0 and the log is replaced by this one
    // line.
    if (mode < 0) mode = info.modified.toLocalTime().date() == now.date() ? 1 : 0;
    // Question marks are removed only when the file is written new.
    if (mode <= 0) path.erase(std::remove(path.begin(), path.end(), '?'), path.end());
    if (path.empty()) {
        if (error) *error = "no log file";
        return false;
    }
    // Local time, then two spaces and the text, one line per call.
    const std::string line = S(now.toString("dd.MM.yy HH:mm:ss")) + "  " + text + "\n";
    const std::string native = NewNativePath(path);
    if (ownLog && !platform::MakeParentFolder(native, error)) return false;
    // Appending keeps the file within kLogFileBytes; writing new replaces the file in one step.
    return mode > 0 ? platform::AppendLogBounded(native, line, kLogFileBytes, error)
                    : platform::SaveFileAtomically(native, line, error);
}

// --- lock files ---------------------------------------------------------------------

std::string LockFilePath(const DateiName& name) {
    return LockPathOfNative(NativeDataPath(name));
}

int LockFileWait(const DateiName& name, bool silent) {
    // 0 means the caller may go on, also when no lock is taken; 1 means the user declined, the
    // work was aborted or a silent caller gave up.
    if (FileLockAge < 1) return 0;
    const std::string data = NativeDataPath(name);
    const size_t sep = data.rfind('/');
    // Nothing to protect in a directory that does not exist yet.
    if (sep != std::string::npos && !platform::IsNativeDir(data.substr(0, sep + 1))) return 0;
    const std::string lock = LockPathOfNative(data);
    const std::string key = name.Path();
    const std::string content = key + " locked\r\n";
    // A silent caller gives up after three waits that ran out with the lock
    // still held; a wait ends early when the lock goes.
    int waits = 0;
    // A lock dated ahead of our clock (written on a machine whose clock is
    // ahead) counts from when this call first saw it: its date alone would
    // stretch the wait by however far that clock is ahead.
    struct stat seen {};
    double seenSince = -1;
    // The round limit ends the loop when locks keep vanishing and reappearing.
    for (int round = 0; round < 100000; ++round) {
        const CreateResult made = TryCreateLock(lock, key, content);
        if (made == CreateResult::Created) return 0;
        // A lock that cannot be written (read-only place) must not block reading.
        if (made == CreateResult::Failed) return 0;
        struct stat st {};
        // The lock went between the create and this stat; the next round tries to create it again.
        if (::stat(lock.c_str(), &st) != 0) continue;  // removed meanwhile: try again
        if (TakeOwnLockAgain(key, lock, st)) return 0;
        const double nowSec = EpochSeconds(NowUtc());
        // A different lock file at the name restarts the first-seen time.
        if (seenSince < 0 || !SameFile(st, seen)) {
            seen = st;
            seenSince = nowSec;
        }
        // Example with FileLockAge 30: a lock dated 20 s ago has age 20 and a deadline 11 s ahead;
        // one dated 100 s in the future counts from first sight, so age 0 and a 31 s wait.
        const double dated = std::min(MTimeSeconds(st), seenSince);
        const int age = RoundHalfEven(nowSec - dated, 0);
        // Older than the allowed age: removed as stale, then the lock is tried again.
        if (age > FileLockAge) {
            RemoveStaleLock(lock, st);
            continue;
        }
        const double deadline = dated + FileLockAge + 1;
        // The wait ends early on abort, when the lock is gone, or when another lock file now
        // stands there.
        const auto gone = [&] {
            struct stat now {};
            return AbortFlag || ::stat(lock.c_str(), &now) != 0 || !SameFile(now, st);
        };
        if (!silent) {
            // The question shows the seconds left until the lock would be stale; any answer but
            // Yes gives up.
            const std::string question = key + " " + GetLangText(608) + " " + std::to_string(FileLockAge - age) + " sec ?";
            if (platform::CurrentPrompter().Ask(question, platform::Answer::Yes) != platform::Answer::Yes) return 1;
            WaitFor(deadline - nowSec, gone);
            if (AbortFlag) return 1;
        } else {
            // Checked before waiting: three waits that ran out with the lock still there make a
            // silent caller give up.
            if (waits == 3) return 1;
            // Waits at least FileLockAge/60+1 whole seconds (integer division: 120 gives 3); a
            // wait that ended because the lock went is not counted.
            if (!WaitFor(std::max<double>(FileLockAge / 60 + 1, deadline - nowSec), gone)) ++waits;
            if (AbortFlag) return 1;
        }
    }
    return 1;
}

void UnlockFile(const DateiName& name) {
    const std::string key = name.Path();
    std::lock_guard<std::mutex> guard(g_lockMutex);
    // this thread's own first, where two threads took one lock in turn
    const auto self = std::this_thread::get_id();
    // This thread's own entry first, then any entry under the key, then any entry for the same
    // lock path.
    auto it = std::find_if(g_held.begin(), g_held.end(),
                           [&](const HeldLock& h) { return h.key == key && h.owner == self; });
    if (it == g_held.end())
        it = std::find_if(g_held.begin(), g_held.end(), [&](const HeldLock& h) { return h.key == key; });
    if (it == g_held.end()) {
        const std::string lock = LockPathOfNative(NativeDataPath(name));
        it = std::find_if(g_held.begin(), g_held.end(), [&](const HeldLock& h) { return h.lock == lock; });
    }
    if (it == g_held.end()) return;
    // Copied before erasing, because the iterator is invalid after the erase.
    const HeldLock held = *it;
    g_held.erase(it);
    // A lock taken again by its own thread stays until its first taker lets it go.
    if (std::any_of(g_held.begin(), g_held.end(),
                    [&](const HeldLock& h) { return h.dev == held.dev && h.ino == held.ino; }))
        return;
    struct stat st {};
    // Only our own lock goes; one that another caller put in its place stays.
    if (::lstat(held.lock.c_str(), &st) == 0 && st.st_dev == held.dev && st.st_ino == held.ino)
        ::unlink(held.lock.c_str());
}

// --- names --------------------------------------------------------------------------------

void NextNumberedFileName(DateiName& rec) {
    long long highest = 0;
    // Only names ending in the record's extension are considered; the extension's length is cut
    // off to get the number part.
    for (const std::string& f : platform::NativeEntries(NativePath(rec.dir), platform::EntryKind::Files,
                                                        {"*" + platform::FileNameOfText(rec.ext)})) {
        std::string base = f;
        base = base.substr(0, base.size() - rec.ext.size());
        // More than 18 digits are skipped, so std::stoll cannot overflow a long long.
        if (!AllDigits(base) || base.size() > 18) continue;
        highest = std::max(highest, std::stoll(base));
    }
    // Padded to eight digits. Example: with "00000007.txt" and "12.txt" present the new name is
    // "00000013".
    std::string n = std::to_string(highest + 1);
    if (n.size() < 8) n.insert(0, 8 - n.size(), '0');
    rec.name = n;
}

std::string SanitizeFileName(std::string& s) {
    // Characters not allowed in file names are replaced, some by look-alikes that FileNameToText
    // turns back. Example: 'Obs "A.B"' becomes "Obs 'A;B'".
    for (char& c : s) {
        switch (c) {
            case '"': c = '\''; break;
            case '.': c = ';'; break;
            case '>': c = '}'; break;
            case '<': c = '{'; break;
            case ':': c = '-'; break;
            case '*':
            case '/':
            case '?':
            case '\\':
            case '|': c = ' '; break;
            default: break;
        }
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string FileNameToText(const std::string& name) {
    // Letter by letter, so that a name with letters Windows-1252 lacks ("Łódź", kept
    // in UTF-8) changes case as a whole letter, never byte by byte.
    QString s = Q(platform::FileNameOfText(name));
    const auto upper = [](QChar c) {
        const std::string one = platform::ToCp1252(QString(c));
        // A letter outside Windows-1252 (converted to '?') is upper-cased as a whole QChar
        // instead.
        if (one == "?" && c != '?') return c.toUpper();
        return platform::FromCp1252(std::string(1, UpperChar(one[0])))[0];
    };
    // A name containing the date placeholder in any case is upper-cased whole and keeps ; ' { } as
    // they are.
    const bool dated = ContainsNoCase(name, "yymmdd");
    bool wordStart = true;
    for (QChar& c : s) {
        if (dated || wordStart) c = upper(c);
        // A letter after a blank, quote, plus, minus, dot, semicolon or underscore starts a word.
        // Example: "obs 'a;b'" becomes "Obs 'A;B'", then "Obs "A.B"" after the replacements.
        wordStart = c == ' ' || c == '\'' || c == '+' || c == '-' || c == '.' || c == ';' || c == '_';
    }
    if (!dated) {
        for (QChar& c : s) {
            switch (c.unicode()) {
                case '\'': c = '"'; break;
                case ';': c = '.'; break;
                case '}': c = '>'; break;
                case '{': c = '<'; break;
                default: break;
            }
        }
    }
    while (s.endsWith(' ')) s.chop(1);
    return platform::TextOfTyped(s);
}

std::string Cp1252Refusal(const std::string& text) {
    // Empty when the text fits Windows-1252; otherwise a message naming the letters that do not.
    if (platform::FitsCp1252(text)) return {};
    return GetLangText(9461) + " " + platform::LettersBeyondCp1252(text);
}

namespace {

// Unpacks gzPath piece by piece into sink; false (error saying why) for a
// file that is no gzip, is broken or cut short, unpacks to more than
// maxBytes (when above 0) or that sink refused (it then sets error).
bool GunzipPieces(const std::string& gzPath, std::string& error, std::int64_t maxBytes,
                  const std::function<bool(const char*, std::size_t)>& sink) {
    error.clear();
    // Opened in read mode, where zlib also reads files that are not compressed; the gzdirect check
    // below rejects those.
    gzFile gz = gzopen(gzPath.c_str(), "rb");
    if (!gz) {
        error = "cannot open " + gzPath;
        return false;
    }
    bool ok = true;
    char buf[65536];
    std::int64_t total = 0;
    for (;;) {
        const int n = gzread(gz, buf, sizeof buf);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        // zlib passes a file that is no gzip through unchanged: that is no unpacking.
        if (total == 0 && gzdirect(gz)) {
            ok = false;
            error = gzPath + " is no gzip file";
            break;
        }
        total += n;
        // maxBytes 0 or below sets no bound; the check runs before the sink sees the piece, so
        // nothing past the bound is passed on.
        if (maxBytes > 0 && total > maxBytes) {
            ok = false;
            error = gzPath + " unpacks to more than " + std::to_string(maxBytes) + " bytes";
            break;
        }
        if (!sink(buf, static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    // gzclose_r reports a bad trailer (truncated or corrupt file).
    if (gzclose_r(gz) != Z_OK) ok = false;
    // A failure without a reason of its own, such as a read error or bad trailer, gets a generic
    // one.
    if (!ok && error.empty()) error = "corrupt or truncated gzip file " + gzPath;
    return ok;
}

}  // namespace

bool GunzipInto(const std::string& gzPath, const std::string& target, std::string& error, std::int64_t maxBytes) {
    error.clear();
    // The unpacked data goes to a temporary file beside the target, unique by process id and
    // counter.
    const std::string tmp = target + ".gz" + std::to_string(::getpid()) + "_" + std::to_string(g_stamp++);
    FILE* out = std::fopen(tmp.c_str(), "wb");
    if (!out) {
        error = "cannot create " + tmp;
        return false;
    }
    bool ok = GunzipPieces(gzPath, error, maxBytes, [&](const char* data, std::size_t n) {
        if (std::fwrite(data, 1, n, out) == n) return true;
        error = "cannot write " + tmp;
        return false;
    });
    // Flushing and closing can fail late, as when the disk fills; both make the call fail.
    if (std::fflush(out) != 0) ok = false;
    if (std::fclose(out) != 0) ok = false;
    // The target is replaced only after a complete unpack and close; on any failure it stays as it
    // was.
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = "cannot rename " + tmp;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        if (error.empty()) error = "cannot write " + tmp;
    }
    return ok;
}

bool GunzipToString(const std::string& gzPath, std::string& out, std::string& error, std::int64_t maxBytes) {
    std::string().swap(out);
    // Counted first, nothing kept: a file that unpacks past the bound (a gzip
    // bomb) costs only the read buffer, and a good one is held in one block of
    // its own size, not in the doubling blocks of a growing string.
    std::int64_t size = 0;
    if (!GunzipPieces(gzPath, error, maxBytes, [&](const char*, std::size_t n) {
            size += static_cast<std::int64_t>(n);
            return true;
        }))
        return false;
    // A file that unpacks to nothing gives true and an empty string without a second read.
    if (size == 0) return true;
    out.reserve(static_cast<std::size_t>(size));
    // The second pass is bounded by the size counted first, so a file that grew between the passes
    // fails rather than growing the string.
    const bool ok = GunzipPieces(gzPath, error, size, [&](const char* data, std::size_t n) {
        out.append(data, n);
        return true;
    });
    // On failure any partial data is released, not just cleared.
    if (!ok) std::string().swap(out);
    return ok;
}

}  // namespace nv
