/*
 * Opens, reads and writes DCB files through a TOBSbuffer handle: a header that begins with "DCB",
 * a record-kind byte at offset 3 and a flag byte at offset 4, followed by fixed-size records.
 * DcbOpenRead or DcbOpenWrite must come first and DcbClose last; between them DcbReadRecord serves
 * records from a 64 KiB read-ahead window, and DcbWriteRecord writes them with positional writes.
 * Files are guarded by an optional named lock (LockForDcb) and, on the append path, by a
 * whole-file OFD lock whose holders are tracked per thread, so that the thread never waits on its
 * own lock. The appenders build a record byte by byte in h.record, and the accessors read its
 * fields back.
 */
#include "archive/fdcbutil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "archive/decodelog.h"
#include "archive/fdio.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "platform/filecache.h"
#include "platform/paths.h"
#include "platform/prompter.h"

namespace nv {

namespace {

constexpr std::array<std::uint8_t, 20> kGroupMap{1, 2, 3, 4, 5, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 15, 22};
// Size of one read-ahead window, 65536 bytes.
constexpr std::size_t kReadAheadBytes = 1 << 16;


bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// 0: go on (holdsLock tells whether this handle now owns a lock); 1: the file stays locked.
int LockForDcb(const std::string& path, bool& holdsLock) {
    holdsLock = false;
    // A FileLockAge below 1 turns named locks off entirely; holdsLock stays false, so UnlockDcb
    // does nothing later.
    if (FileLockAge < 1) return 0;
    // A nonzero result means the lock could not be had; the second argument is true when no user
    // is there to ask.
    if (LockFileWait(DcbLockName(path), !IsInteractive()) != 0) return 1;
    holdsLock = true;
    return 0;
}

void UnlockDcb(TOBSbuffer& h) {
    // Only a handle that owns the lock releases it; clearing the flag lets the many error paths
    // and DcbClose call this again without effect.
    if (h.holdsLock) UnlockFile(DcbLockName(h.fileName));
    h.holdsLock = false;
}

// A language text, or the given text while no language database is open.
std::string Text(int n, const char* fallback) { return GetLangTextOr(n, fallback); }

// A file present only as "X.gz" is unpacked beside it in-process; a bad
// twin leaves no partial file and stays where it is.
bool UnpackGzTwin(const std::string& path, std::string& error) {
    error.clear();
    const std::string gz = path + ".gz";
    // Nothing to do when the plain file exists or there is no twin; both count as success, so a
    // missing file is reported later by open().
    if (IsRegularFile(path) || !IsRegularFile(gz)) return true;
    if (!GunzipInto(gz, path, error, kMaxDataFileBytes)) {
        DecodeLog(error);
        return false;
    }
    ::unlink(gz.c_str());
    return true;
}

std::int64_t FileSizeOf(int fd) {
    struct stat st {};
    // A bad descriptor or failed fstat gives size 0, which CountOf turns into zero records.
    if (fd < 0 || ::fstat(fd, &st) != 0) return 0;
    return st.st_size;
}

std::int32_t CountOf(std::int64_t size, std::int32_t recordSize) {
    // Only whole records count: with header size H and record size R, a file of H + 2.5·R bytes
    // holds 2 records, and the torn tail is ignored. The result is clamped to the int32 range.
    if (size < kDcbHeaderSize || recordSize <= 0) return 0;
    const std::int64_t n = (size - kDcbHeaderSize) / recordSize;
    return n > 0x7fffffff ? 0x7fffffff : static_cast<std::int32_t>(n);
}

void CloseStream(TOBSbuffer& h) {
    DcbCloseLocked(h.stream);
    h.stream = -1;
    h.open = false;
    // The window is dropped so that the next file opened on this handle never sees bytes of this
    // one.
    h.readAhead.clear();
}

void Fail(TOBSbuffer& h, const std::string& text, bool show) {
    h.lastError = text + " : " + h.fileName;
    // The message box appears only when show is set; the log line is always written.
    if (show) platform::CurrentPrompter().Message(h.lastError, platform::MessageKind::Error);
    DecodeLog(h.lastError);
}

void TakeHeaderFlags(TOBSbuffer& h, const unsigned char* header) {
    h.recordKind = header[3];
    h.flagByte = header[4];
    h.duplicatesRemoved = (h.flagByte & kDcbFlagDuplicatesRemoved) != 0;
    // The sorted flag counts only together with duplicates-removed.
    h.sorted = h.duplicatesRemoved && (h.flagByte & kDcbFlagSorted) != 0;
    h.flag20 = (h.flagByte & kDcbFlag20) != 0;
    h.buoyTimeShift = (h.flagByte & kDcbFlagBuoyTimeShift) != 0;
}

// Set by SetDcbRetryPause; while it is empty, DcbOpenWrite sleeps 5 seconds between attempts.
std::function<void()> g_retryPause;

}  // namespace

// Exposed for DcbLoadStationTable, which reads the header itself.
namespace dcb_detail {
bool UnpackGz(const std::string& path, std::string& error) { return UnpackGzTwin(path, error); }
void TakeHeader(TOBSbuffer& h, const unsigned char* header) { TakeHeaderFlags(h, header); }
}  // namespace dcb_detail

// Native paths separate with "/" only: a backslash is part of a file name there.
DateiName DcbLockName(const std::string& nativePath) { return SplitPathName(nativePath, "/"); }

namespace {

std::chrono::milliseconds g_lockWaitBound{0};

std::chrono::milliseconds LockWaitBound() {
    // A bound of zero or less selects the default of kDcbLockWaitSeconds.
    return g_lockWaitBound.count() > 0 ? g_lockWaitBound : std::chrono::seconds(kDcbLockWaitSeconds);
}

// The whole-file locks the calling thread holds, by descriptor and file.
struct HeldWholeFile {
    // OFD locks belong to an open file description, so two descriptors of one thread on the same
    // file conflict with each other; the dev/ino pair lets LockWholeFileUntil detect that case and
    // fail with EDEADLK instead of waiting until the bound runs out.
    int fd;
    dev_t dev;
    ino_t ino;
};
thread_local std::vector<HeldWholeFile> t_heldWholeFiles;

// False when the kernel says that fd's open file holds no lock (a descriptor
// closed without DcbCloseLocked, its number given to a new open since); true
// where it cannot tell.
bool StillLocks(int fd) {
    // Reads the kernel's fdinfo for fd and looks for an OFDLCK line; if the file cannot be opened,
    // the lock is assumed to still be held.
    std::FILE* info = std::fopen(("/proc/self/fdinfo/" + std::to_string(fd)).c_str(), "r");
    if (!info) return true;
    char line[256];
    bool locks = false;
    while (!locks && std::fgets(line, sizeof line, info)) locks = std::strstr(line, "OFDLCK") != nullptr;
    std::fclose(info);
    return locks;
}

// True when the thread holds a lock on the file of st through another
// descriptor; entries whose descriptor no longer holds it are dropped.
bool HeldThroughAnother(int fd, const struct stat& st) {
    auto& held = t_heldWholeFiles;
    // The first pass drops entries whose descriptor was closed or now refers to a different file.
    held.erase(std::remove_if(held.begin(), held.end(),
                              [](const HeldWholeFile& h) {
                                  struct stat now {};
                                  return ::fstat(h.fd, &now) != 0 || now.st_dev != h.dev || now.st_ino != h.ino;
                              }),
               held.end());
    const auto same = [&](const HeldWholeFile& h) { return h.fd != fd && h.dev == st.st_dev && h.ino == st.st_ino; };
    // The second pass drops entries on this file whose descriptor no longer holds a lock, so that
    // a stale entry cannot cause a false EDEADLK.
    held.erase(std::remove_if(held.begin(), held.end(), [&](const HeldWholeFile& h) { return same(h) && !StillLocks(h.fd); }),
               held.end());
    return std::any_of(held.begin(), held.end(), same);
}

void Forget(int fd) {
    auto& held = t_heldWholeFiles;
    held.erase(std::remove_if(held.begin(), held.end(), [fd](const HeldWholeFile& h) { return h.fd == fd; }),
               held.end());
}

}  // namespace

void SetDcbLockWaitBound(std::chrono::milliseconds bound) { g_lockWaitBound = bound; }

void DcbNoteWholeFileLock(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return;
    // Forgetting fd first keeps a second lock on the same descriptor from leaving two entries.
    Forget(fd);
    t_heldWholeFiles.push_back({fd, st.st_dev, st.st_ino});
}

void DcbUnlockWholeFile(int fd) {
    struct flock unlock {};
    unlock.l_type = F_UNLCK;
    // With l_len left at 0, the unlock covers the whole file; a failing fcntl is ignored, and the
    // entry is forgotten either way.
    unlock.l_whence = SEEK_SET;
    ::fcntl(fd, F_OFD_SETLK, &unlock);
    Forget(fd);
}

void DcbCloseLocked(int fd) {
    if (fd < 0) return;
    // The entry goes before close, because once closed the number can be reused by an unrelated
    // open.
    Forget(fd);
    ::close(fd);
}

namespace {

// Pauses of a polled wait: short at first, then at most 50 ms.
class Backoff {
  public:
    // Successive pauses are 1, 2, 4, 8, 16, 32, then 50 ms each, and no pause runs past until.
    explicit Backoff(std::chrono::steady_clock::time_point until) : until_(until) {}
    // False once the time is up; else waits a pause.
    bool Pause() {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until_) return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause_, until_ - now));
        pause_ = std::min(pause_ * 2, std::chrono::milliseconds(50));
        return true;
    }

  private:
    std::chrono::steady_clock::time_point until_;
    std::chrono::milliseconds pause_{1};
};

bool LockWholeFileUntil(int fd, std::chrono::steady_clock::time_point until) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    // Locking through a second descriptor of this thread would conflict with the thread's own
    // lock, so it fails at once.
    if (HeldThroughAnother(fd, st)) {
        errno = EDEADLK;
        return false;
    }
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    // Start 0 with length 0 covers the whole file, including any bytes appended later.
    fl.l_len = 0;
    // Polled: a holder that never lets go cannot stretch the wait.
    Backoff backoff(until);
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) {
            DcbNoteWholeFileLock(fd);
            return true;
        }
        // Busy and interrupted attempts are retried; any other error returns at once with its
        // errno.
        if (errno != EAGAIN && errno != EACCES && errno != EINTR) return false;
        if (!backoff.Pause()) {
            errno = ETIMEDOUT;
            return false;
        }
    }
}

}  // namespace

int DcbOpenLocked(const std::string& path) {
    const auto until = std::chrono::steady_clock::now() + LockWaitBound();
    Backoff backoff(until);
    // Rounds count only attempts where the path was replaced after opening; a refused open
    // (EWOULDBLOCK) waits within the time bound without using up a round.
    for (int round = 0; round < 100;) {
        // O_NONBLOCK: a rewriter's lease (of another run) is broken, not waited for without end.
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == EWOULDBLOCK) {
            if (backoff.Pause()) continue;
            errno = ETIMEDOUT;
            return -1;
        }
        if (fd < 0) return -1;
        if (!LockWholeFileUntil(fd, until)) {
            // errno is saved because closing may overwrite it.
            const int e = errno;
            DcbCloseLocked(fd);
            errno = e;
            return -1;
        }
        struct stat opened {}, named {};
        // The lock holds the inode that was opened; if a rewrite has since put another file under
        // the name, the lock guards nothing, so the descriptor is closed and the open is tried
        // again, up to 100 times before failing with EBUSY.
        if (::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino)
            return fd;
        DcbCloseLocked(fd);
        ++round;
    }
    errno = EBUSY;
    return -1;
}

bool DcbLockWholeFile(int fd) { return LockWholeFileUntil(fd, std::chrono::steady_clock::now() + LockWaitBound()); }

TOBSbuffer::TOBSbuffer() { DcbHandleReset(*this); }

// The destructor closes the stream and releases any named lock the handle still holds.
TOBSbuffer::~TOBSbuffer() { DcbClose(*this); }

TOBSbuffer& DcbUnitBuffer() {
    // One shared handle for the whole program, built on first use.
    static TOBSbuffer unit;
    return unit;
}

void SetDcbRetryPause(std::function<void()> pause) { g_retryPause = std::move(pause); }


// fileName, lastError, holdsLock, stream and openRetries are kept, so a handle that is still open
// must be closed before the reset, as DcbOpenRead does.
void DcbHandleReset(TOBSbuffer& h) {
    h.count = 0;
    h.recordKind = kDcbDefaultKind;
    h.flagByte = 0;
    h.duplicatesRemoved = h.sorted = h.flag20 = false;
    h.buoyTimeShift = false;
    h.clearFlagsOnWrite = false;
    DcbSetFieldTable(h);
    h.record.fill(0);
    h.open = false;
    h.position = 0;
    h.readAhead.clear();
}

void DcbSetFieldTable(TOBSbuffer& h) {
    // Kinds other than 1 and 2 leave the previous field table unchanged.
    if (h.recordKind != 1 && h.recordKind != 2) return;
    h.headerSize = kDcbHeaderSize;
    h.dataPartStart = h.recordKind == 1 ? 22 : 24;
    h.recordSize = h.recordKind == 1 ? kDcbRecordSize1 : kDcbRecordSize2;
    h.groupCount = kDcbGroupCount;
    h.groupMap = kGroupMap;
}

bool DcbOpenRead(TOBSbuffer& h, const std::string& fileName) {
    // Closing first releases the previous file's stream and lock before the handle is reset.
    DcbClose(h);
    DcbHandleReset(h);
    h.lastError.clear();
    h.fileName = platform::ResolvePath(fileName);
    if (LockForDcb(h.fileName, h.holdsLock) != 0) {
        h.lastError = "locked : " + h.fileName;
        return false;
    }
    std::string gzError;
    const bool unpacked = UnpackGzTwin(h.fileName, gzError);
    // O_NONBLOCK: a pipe in the file's place is refused below, not waited for.
    const int fd = ::open(h.fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // When unpacking a .gz twin failed, its error explains the missing file better than "no
        // such file".
        h.lastError = unpacked ? "no such file : " + h.fileName : gzError;
        UnlockDcb(h);
        return false;
    }
    h.stream = fd;
    h.open = true;
    if (const std::string problem = DataFileProblem(fd); !problem.empty()) {
        Fail(h, problem, false);
        CloseStream(h);
        UnlockDcb(h);
        return false;
    }
    unsigned char header[kDcbHeaderSize];
    std::size_t got = 0;
    // A header that is short or lacks the "DCB" signature rejects the file before any record is
    // counted.
    if (!fdio::PreadAll(fd, header, sizeof header, 0, got) || got < sizeof header || std::memcmp(header, "DCB", 3) != 0) {
        Fail(h, "not a DCB file", false);
        CloseStream(h);
        UnlockDcb(h);
        return false;
    }
    TakeHeaderFlags(h, header);
    // Only record kind 1 is read.
    if (h.recordKind != 1) {
        Fail(h, h.recordKind == 2 ? "DCB record kind 2 is not supported" : "DCB file of unknown record kind " +
                                                                                 std::to_string(h.recordKind),
             false);
        CloseStream(h);
        UnlockDcb(h);
        return false;
    }
    DcbSetFieldTable(h);
    h.count = CountOf(FileSizeOf(fd), h.recordSize);
    h.position = kDcbHeaderSize;
    // A file holding only a header returns false, yet the handle stays open and locked until
    // DcbClose.
    return h.count > 0;
}

bool DcbOpenWrite(TOBSbuffer& h, const std::string& fileName, bool append) {
    if (h.open) DcbClose(h);
    h.fileName = platform::ResolvePath(fileName);
    h.lastError.clear();
    if (LockForDcb(h.fileName, h.holdsLock) != 0) {
        h.lastError = "locked : " + h.fileName;
        return false;
    }
    // openRetries survives the reset and counts the nesting of retry calls below.
    const int retries = h.openRetries;
    DcbHandleReset(h);
    h.openRetries = retries + 1;

    // Another attempt after a pause; a retry that succeeds leaves no trace.
    auto retry = [&](int boxNumber, const char* boxFallback, int logNumber, const char* logFallback) {
        // The attempts nest: the first call has retries 0 and openRetries 1, and each retry calls
        // DcbOpenWrite again, to openRetries 2 and then 3. At 3 the retry gives up without
        // pausing, so there are three attempts and two pauses. Only the outermost level, with
        // retries 0, shows the box and writes the log, once.
        const std::string boxText = Text(boxNumber, boxFallback);
        const std::string logText = Text(logNumber, logFallback);
        UnlockDcb(h);
        if (h.openRetries >= 3) {
            h.openRetries = 0;
            h.lastError = logText + " : " + h.fileName;
            return false;
        }
        if (g_retryPause)
            g_retryPause();
        else
            std::this_thread::sleep_for(std::chrono::seconds(5));
        const bool ok = DcbOpenWrite(h, fileName, append);
        if (!ok && retries == 0) {  // the first attempt reports once for all
            if (IsInteractive())
                platform::CurrentPrompter().Message(boxText + " : " + h.fileName, platform::MessageKind::Error);
            DecodeLog(logText + " : " + h.fileName);
            h.lastError = logText + " : " + h.fileName;
        }
        h.openRetries = 0;
        return ok;
    };

    if (append && IsRegularFile(h.fileName)) {
        // Appending takes the whole-file OFD lock, waiting up to the lock bound, on top of any
        // named lock.
        const int fd = DcbOpenLocked(h.fileName);
        if (fd < 0) return retry(1706, "DCB file cannot be opened", 1707, "DCB file could not be opened");
        unsigned char header[kDcbHeaderSize];
        std::size_t got = 0;
        // The file's kind must match kDcbDefaultKind, which the reset above installed.
        if (!fdio::PreadAll(fd, header, sizeof header, 0, got) || got < 4 || std::memcmp(header, "DCB", 3) != 0 ||
            header[3] != h.recordKind) {
            DcbCloseLocked(fd);
            h.openRetries = 0;
            Fail(h, got >= 4 && std::memcmp(header, "DCB", 3) == 0 ? Text(1708, "DCB file of another record kind")
                                                                     : std::string("not a DCB file"),
                 IsInteractive());
            UnlockDcb(h);
            return false;
        }
        h.clearFlagsOnWrite = false;
        // Flags are taken only from a complete header; with fewer bytes, the handle keeps the
        // flags from the reset.
        if (got == kDcbHeaderSize) {
            // A file that gets more records is neither free of duplicates nor sorted any more;
            // the file keeps its flags until a record is really written.
            if ((header[4] & (kDcbFlagDuplicatesRemoved | kDcbFlagSorted)) != 0) {
                header[4] = static_cast<unsigned char>(header[4] & ~(kDcbFlagDuplicatesRemoved | kDcbFlagSorted));
                h.clearFlagsOnWrite = true;
            }
            TakeHeaderFlags(h, header);
        }
        h.stream = fd;
        h.open = true;
        // Example: after 3 whole records and half of a 4th, count is 3, and the next write
        // overwrites the torn half at H + 3·R.
        h.count = CountOf(FileSizeOf(fd), h.recordSize);
        // New records go right after the last whole one, so that a torn
        // record left by a crash cannot shift every record behind it.
        h.position = kDcbHeaderSize + static_cast<std::int64_t>(h.count) * h.recordSize;
        h.openRetries = 0;
        return true;
    }

    const int fd = ::open(h.fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return retry(1709, "DCB file cannot be created", 1710, "DCB file could not be created");
    // This reset drops the append-path state; buoyTimeShift comes from the settings, but the
    // header written below carries flagByte 0, so the flag reaches the file only through
    // DcbWriteFlagsAndClose.
    DcbHandleReset(h);
    h.buoyTimeShift = Settings().buoytimeshift;
    h.stream = fd;
    h.open = true;
    // Header bytes after the fifth are zero-initialised.
    const unsigned char header[kDcbHeaderSize] = {'D', 'C', 'B', h.recordKind, h.flagByte};
    if (!fdio::PwriteAll(fd, header, sizeof header, 0)) {
        CloseStream(h);
        h.openRetries = 0;
        Fail(h, Text(1710, "DCB file could not be created"), IsInteractive());
        return false;
    }
    h.position = kDcbHeaderSize;
    h.openRetries = 0;
    return true;
}

std::string DcbHeaderBytes(std::uint8_t flags) {
    // The header here is five bytes: signature, default kind, flags.
    std::string out = "DCB";
    out.push_back(static_cast<char>(kDcbDefaultKind));
    out.push_back(static_cast<char>(flags));
    return out;
}

bool DcbSaveNewFile(const std::string& nativePath, const std::string& records, std::string* error) {
    // The new file is written atomically in one piece, with no flags set and no lock taken.
    return platform::SaveFileAtomically(nativePath, DcbHeaderBytes(0) + records, error);
}

void DcbClose(TOBSbuffer& h) {
    if (!h.open) {
        UnlockDcb(h);
        return;
    }
    // count is refreshed from the final size before closing, so after writing it reflects the
    // records now in the file.
    h.count = CountOf(FileSizeOf(h.stream), h.recordSize);
    CloseStream(h);
    UnlockDcb(h);
}

void DcbWriteFlagsAndClose(TOBSbuffer& h) {
    if (!h.open) return;
    // Flag layout at header offset 4: 0x80 duplicates removed, 0x40 sorted, 0x20 flag20, 0x10 buoy
    // time shift; a failed write of this byte is not reported.
    const std::uint8_t flags = (h.duplicatesRemoved ? 0x80 : 0) | (h.sorted ? 0x40 : 0) | (h.flag20 ? 0x20 : 0) |
                               (h.buoyTimeShift ? 0x10 : 0);
    h.flagByte = flags;
    fdio::PwriteAll(h.stream, &flags, 1, 4);
    DcbClose(h);
}

void DcbSeekRecord(TOBSbuffer& h, std::int32_t i) {
    // Records are numbered from 1; i == 0 keeps the current position, for sequential reading and
    // writing.
    if (!h.open || i == 0) return;
    h.position = kDcbHeaderSize + static_cast<std::int64_t>(i - 1) * h.recordSize;
}

bool DcbReadRecord(TOBSbuffer& h, std::int32_t i, int full) {
    // recordSize must fit h.record, or the copy below would overrun it.
    if (!h.open || i < 0 || h.recordSize <= 0 || h.recordSize > kDcbRecordBytes) return false;
    DcbSeekRecord(h, i);
    const std::size_t n = static_cast<std::size_t>(h.recordSize);
    const std::int64_t offset = h.position;
    if (offset < kDcbHeaderSize) return false;
    const std::int64_t end = h.readAheadOffset + static_cast<std::int64_t>(h.readAhead.size());
    // The window is refilled only when the record does not lie wholly inside it.
    if (offset < h.readAheadOffset || offset + static_cast<std::int64_t>(n) > end) {
        // Reading backwards (a series walked oldest first) fills the window towards the front.
        std::int64_t from = offset;
        // Example: with the window at offset 100000 and a request at 90000, the new window ends at
        // 90000 + R, and the start is clamped to the header. The next older records are then
        // already in it.
        if (offset < h.readAheadOffset && !h.readAhead.empty())
            from = std::max<std::int64_t>(kDcbHeaderSize, offset + static_cast<std::int64_t>(n) -
                                                              static_cast<std::int64_t>(kReadAheadBytes));
        h.readAhead.resize(kReadAheadBytes);
        std::size_t got = 0;
        // A failed read is treated as an empty window, so the record reads as short and the call
        // returns false.
        if (!fdio::PreadAll(h.stream, h.readAhead.data(), kReadAheadBytes, from, got)) got = 0;
        h.readAhead.resize(got);
        h.readAheadOffset = from;
    }
    const std::size_t from = static_cast<std::size_t>(offset - h.readAheadOffset);
    const std::size_t avail = h.readAhead.size() > from ? h.readAhead.size() - from : 0;
    const std::size_t take = avail < n ? avail : n;
    std::memcpy(h.record.data(), h.readAhead.data() + from, take);
    // A short read still copies what exists and moves the position past it, but returns false
    // without decoding.
    h.position = offset + static_cast<std::int64_t>(take);
    if (take < n) return false;
    DcbDecodeHeader(h);
    // full == 1 also decodes the cloud part; any other value decodes only the header fields.
    if (full == 1) DcbDecodeCloud(h);
    return true;
}

void DcbSetRecord(TOBSbuffer& h, const DcbRecord& record, int full) {
    // Decodes a record from memory exactly as DcbReadRecord would, without any file.
    h.record = record;
    DcbDecodeHeader(h);
    if (full == 1) DcbDecodeCloud(h);
}

bool DcbWriteRecord(TOBSbuffer& h, std::int32_t i) {
    if (!h.open || i < 0 || h.recordSize <= 0 || h.recordSize > kDcbRecordBytes) return false;
    // The cleared flag byte goes to the file just before the first record, so that an append which
    // writes nothing leaves the flags as they were.
    if (h.clearFlagsOnWrite) {
        if (!fdio::PwriteAll(h.stream, &h.flagByte, 1, 4)) return false;
        h.clearFlagsOnWrite = false;
    }
    DcbSeekRecord(h, i);
    // The window may hold the old bytes of this record, so it is dropped.
    h.readAhead.clear();
    if (!fdio::PwriteAll(h.stream, h.record.data(), static_cast<std::size_t>(h.recordSize), h.position)) return false;
    h.position += h.recordSize;
    return true;
}

// --- primitive accessors ----------------------------------------------------

using dcb_detail::Inside;
using dcb_detail::Raw;
using dcb_detail::RawWord;

char DcbGetChar(const TOBSbuffer& h, int position) { return static_cast<char>(DcbGetByte(h, position)); }

std::int16_t DcbGetScaledByte(const TOBSbuffer& h, int position, int factor) {
    const int b = DcbGetByte(h, position);
    // 255 is the missing marker; any other byte is multiplied by factor.
    if (b == 255) return kMissing;
    return static_cast<std::int16_t>(b * factor);
}

bool DcbGetBit(const TOBSbuffer& h, int position, int n) { return IsBitSet(DcbGetByte(h, position), n, 8); }

std::int32_t DcbGetLong24(const TOBSbuffer& h, int position) {
    // 24-bit sign-magnitude: the top bit of the first byte is the sign. For example, 0x80 0x01
    // 0x00 reads as -256.
    if (!Inside(h, position, 3)) return kMissing;
    int b1 = Raw(h, position);
    const int sign = b1 > 127 ? -1 : 1;
    if (b1 > 127) b1 -= 128;
    return ((b1 << 16) | (Raw(h, position + 1) << 8) | Raw(h, position + 2)) * sign;
}

double DcbGetDateTime(const TOBSbuffer& h, int position) {
    // The date words are read raw: a day word may begin with FF (days before
    // 1900-11) and must not be taken for missing.
    if (h.recordKind != 1 || !Inside(h, position, 4)) return 0.0;
    // Days are stored offset by -32767, and the result is days plus the fraction of a day given by
    // minutes/1440.
    const int days = RawWord(h, position) + 32767;
    const int minutes = RawWord(h, position + 2);
    return days + minutes / 1440.0;
}

std::string DcbGetText(const TOBSbuffer& h, int position, int length) {
    // the bytes of the span that lie inside the record, in one piece
    const int size = h.recordSize < kDcbRecordBytes ? h.recordSize : kDcbRecordBytes;
    // Positions are 1-based and clipped to the record; for example, position 0 with length 3
    // yields only bytes 1 and 2.
    const int first = std::max(position, 1), last = std::min(position + length - 1, size);
    if (last < first) return {};
    return std::string(reinterpret_cast<const char*>(h.record.data()) + (first - 1),
                       static_cast<std::size_t>(last - first + 1));
}

bool IsBitSet(std::uint32_t value, int n, int width) {
    // Bits count from the most significant: n = 1 with width 8 tests 0x80, n = 8 tests 0x01;
    // out-of-range arguments give false.
    if (n < 1 || n > width || width > 32) return false;
    return ((value >> (width - n)) & 1u) != 0;
}

// --- appenders --------------------------------------------------------------

void DcbBeginRecord(TOBSbuffer& h) {
    // While a record is being built, recordSize is the number of bytes appended so far.
    h.recordKind = kDcbDefaultKind;
    h.recordSize = 0;
    h.groupCount = kDcbGroupCount;
    h.record.fill(0);
}

namespace {
int Put(TOBSbuffer& h, std::initializer_list<int> bytes) {
    // All or nothing: a group that would not fit writes no byte and returns -1; otherwise it
    // returns the 1-based position of its first byte.
    if (h.recordSize < 0 || h.recordSize + static_cast<int>(bytes.size()) > kDcbRecordBytes) return -1;
    const int at = h.recordSize + 1;
    for (int b : bytes) h.record[static_cast<std::size_t>(h.recordSize++)] = static_cast<std::uint8_t>(b & 0xff);
    return at;
}

int PutRawWord(TOBSbuffer& h, int v) {
    const int mag = v < 0 ? -v : v;
    // 16-bit sign-magnitude: -5 becomes 0x80 0x05. Magnitudes above 32767 lose their top bit, so
    // callers clamp first.
    return Put(h, {(mag >> 8) | (v < 0 ? 0x80 : 0), mag & 0xff});
}
}  // namespace

// Values outside 0..255 are stored as 255, which DcbGetScaledByte reads back as missing.
int DcbAppendByte(TOBSbuffer& h, int value) { return Put(h, {value >= 0 && value <= 255 ? value : 255}); }

int DcbAppendScaledByte(TOBSbuffer& h, int value, int divisor) {
    if (value >= kMissing || divisor == 0) return Put(h, {255});
    // Integer division truncates toward zero: 17 / 10 stores 1, and -17 / 10 stores -1, which is
    // out of range and so becomes 255.
    return DcbAppendByte(h, value / divisor);
}

int DcbAppendChar(TOBSbuffer& h, char c) { return Put(h, {static_cast<unsigned char>(c)}); }

int DcbAppendFlags(TOBSbuffer& h, bool f1, bool f2, bool f3, bool f4, bool f5, bool f6, bool f7, bool f8) {
    return Put(h, {(f1 ? 0x80 : 0) | (f2 ? 0x40 : 0) | (f3 ? 0x20 : 0) | (f4 ? 0x10 : 0) | (f5 ? 0x08 : 0) |
                   (f6 ? 0x04 : 0) | (f7 ? 0x02 : 0) | (f8 ? 0x01 : 0)});
}

int DcbAppendWord(TOBSbuffer& h, int value) {
    // 0xFF 0xFF is the missing pattern; the clamp below keeps every other value within 15 bits of
    // magnitude.
    if (value == kMissing) return Put(h, {0xff, 0xff});
    if (value > 32767) value = 32767;
    if (value < -32767) value = -32767;
    if (value == 255) value = kDcbWordSubstitute;
    return PutRawWord(h, value);
}

int DcbAppendLong24(TOBSbuffer& h, std::int32_t value) {
    const std::int64_t v = value;
    std::int64_t mag = v < 0 ? -v : v;
    // Magnitudes are clamped to 23 bits, so the sign bit never collides with the data.
    if (mag > 0x7fffff) mag = 0x7fffff;
    return Put(h, {static_cast<int>((mag >> 16) | (v < 0 ? 0x80 : 0)), static_cast<int>((mag >> 8) & 0xff),
                   static_cast<int>(mag & 0xff)});
}

int DcbAppendDateTime(TOBSbuffer& h, double dateTime) {
    int days = FloorToInt(dateTime, 0);
    int minutes = RoundHalfEven((dateTime - days) * 1440.0, 0);
    // Example: 100.9998 gives days 100 and minutes rounding 1439.71 to 1440, which becomes day 101
    // at minute 0.
    if (minutes >= 1440) {  // 23:59:30 and later belong to the next day
        ++days;
        minutes -= 1440;
    }
    if (days < 0) days = 0;
    if (days > kDcbLastDay) days = kDcbLastDay;
    // Day 0 is stored as -32767, which reads as the bytes 0xFF 0xFF, which is why DcbGetDateTime
    // reads this word raw.
    const int at = PutRawWord(h, days - 32767);
    PutRawWord(h, minutes);
    return at;
}

int DcbAppendText(TOBSbuffer& h, const std::string& text, int length) {
    // Checked up front so that no partial text is written; the text is cut to length or padded
    // with spaces.
    if (length <= 0 || h.recordSize + length > kDcbRecordBytes) return -1;
    const int at = h.recordSize + 1;
    for (int k = 0; k < length; ++k)
        DcbAppendChar(h, k < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(k)] : ' ');
    return at;
}

int DcbAppendTenths(TOBSbuffer& h, double value) {
    // Non-finite values and values of 9998 or more are stored as missing.
    if (!std::isfinite(value) || value >= 9998.0) return DcbAppendWord(h, kMissing);
    int v = RoundHalfEven(value * 10.0, -32767);
    // A rounded value that equals kMissing would read as missing, so it becomes 255, which
    // DcbAppendWord then writes as kDcbWordSubstitute.
    if (v == kMissing) v = 255;
    return DcbAppendWord(h, v);
}

}  // namespace nv
