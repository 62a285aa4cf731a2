#include "archive/sharedrewrite.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <deque>
#include <system_error>
#include <thread>
#include <vector>

#include "archive/decodelog.h"
#include "archive/fdio.h"
#include "archive/fdcbutil.h"
#include "foundation/dfiles.h"
#include "foundation/dstring.h"

namespace nv {

namespace {

// The pause between the looks at the old file after the rename.
constexpr int kLateAppendPauseMs = 20;

bool SameStamp(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool ReadWhole(int fd, struct stat& st, std::string& text) {
    if (::fstat(fd, &st) != 0) return false;
    text.assign(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    if (!fdio::PreadAll(fd, text.data(), text.size(), 0, got)) return false;
    text.resize(got);
    return true;
}

// The files this process wrote last, as it left them: a file still so was
// not changed by anyone else since.
struct Stamp {
    dev_t dev;
    ino_t ino;
    off_t size;
    struct timespec mtime;
};
std::mutex g_ownMutex;
std::map<std::string, Stamp> g_own;

bool IsOwnWrite(const std::string& path, const struct stat& st) {
    std::lock_guard<std::mutex> guard(g_ownMutex);
    const auto it = g_own.find(path);
    if (it == g_own.end()) return false;
    const Stamp& s = it->second;
    return s.dev == st.st_dev && s.ino == st.st_ino && s.size == st.st_size && s.mtime.tv_sec == st.st_mtim.tv_sec &&
           s.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

}  // namespace

void NoteOwnRewrite(const std::string& nativePath) {
    struct stat st {};
    if (::stat(nativePath.c_str(), &st) != 0) return;
    std::lock_guard<std::mutex> guard(g_ownMutex);
    if (g_own.size() > 1000) g_own.clear();
    g_own[nativePath] = {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

void FileHandle::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool RewriteMustWait(int fd, const std::string& nativePath) {
    if (FileLockAge >= 1) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || IsOwnWrite(nativePath, st)) return false;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const double age = static_cast<double>(now.tv_sec - st.st_mtim.tv_sec) +
                       static_cast<double>(now.tv_nsec - st.st_mtim.tv_nsec) / 1e9;
    // A time in the future (another machine's clock) counts as recent too.
    if (std::fabs(age) >= kArchiveQuietSeconds) return false;
    DecodeLog("rewrite put off, the file changed " + std::to_string(static_cast<int>(std::floor(std::fabs(age)))) +
              " s ago : " + nativePath);
    return true;
}

namespace {

void LetLeaseSignalPass(int) {}

// A broken lease is told with SIGIO, whose default ends the process: it is
// made harmless once (a handler set elsewhere stays).
void MakeLeaseSignalHarmless() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction old {};
        if (::sigaction(SIGIO, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL)
            return;
        struct sigaction pass {};
        pass.sa_handler = LetLeaseSignalPass;
        pass.sa_flags = SA_RESTART;
        sigemptyset(&pass.sa_mask);
        ::sigaction(SIGIO, &pass, nullptr);
    });
}

// A read lease on fd: 0, or why not (EAGAIN: the file is open for writing).
int TakeReadLease(int fd) {
    MakeLeaseSignalHarmless();
    // the signal goes to the rewriting thread, not to one waiting elsewhere
    struct f_owner_ex owner {};
    owner.type = F_OWNER_TID;
    owner.pid = static_cast<pid_t>(::gettid());
    ::fcntl(fd, F_SETOWN_EX, &owner);
    return ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0 ? 0 : errno;
}

bool LeaseHeld(int fd) { return ::fcntl(fd, F_GETLEASE) == F_RDLCK; }

enum class Look {
    Done,    // what had come is carried over
    Later,   // the file stayed locked: the tail stays in the old file, for a later look
    Failed   // could not be read or written (logged; no further look)
};

// One look at the old file: carries over the whole units appended after from.
Look LookForLateTail(int oldFd, std::int64_t& from, const std::string& nativePath, std::int64_t headerSize,
                     std::int64_t unit, const std::function<void(int fd)>& onAppended, std::int64_t& carried) {
    const std::int64_t size = fdio::SizeOf(oldFd);
    if (size <= from) return Look::Done;
    std::int64_t to = size;
    if (unit > 1) to = headerSize + (size - headerSize) / unit * unit;
    if (to <= from) return Look::Done;
    std::string tail(static_cast<std::size_t>(to - from), '\0');
    std::size_t got = 0;
    const bool read = fdio::PreadAll(oldFd, tail.data(), tail.size(), from, got) && got == tail.size();
    const int out = read ? DcbOpenLocked(nativePath) : -1;
    if (out < 0 && read && (errno == ETIMEDOUT || errno == EDEADLK)) return Look::Later;
    std::size_t appended = 0;
    if (out < 0 || !fdio::AppendAtEnd(out, tail, appended)) {
        DecodeLog("data appended during the rewrite could not be carried over (" + std::to_string(tail.size()) +
                  " bytes) : " + nativePath);
        DcbCloseLocked(out);
        return Look::Failed;
    }
    if (onAppended) onAppended(out);
    DcbCloseLocked(out);
    NoteOwnRewrite(nativePath);
    carried += static_cast<std::int64_t>(tail.size());
    from = to;
    return Look::Done;
}

void LogCarried(std::int64_t carried, const std::string& nativePath) {
    if (carried > 0)
        DecodeLog("data appended during the rewrite carried over (" + std::to_string(carried) + " bytes) : " +
                  nativePath);
}

// Replaced files whose second look is still to come, per run at most; when
// full, the oldest is finished first.
constexpr std::size_t kMaxPendingTails = 256;
constexpr std::size_t kCloserThreads = 16;

// The last close of a replaced file frees its blocks; where the file system
// discards freed blocks that waits for the device, file by file. Those
// closes are handed to a few threads, so that the waits overlap and a run
// does not wait for them: they may go on after it. Only when too many old
// files are open (a share of the descriptors the process may have) does a
// run wait for room.
class Closers {
  public:
    Closers() {
        struct rlimit limit {};
        const rlim_t soft = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
        room_ = static_cast<std::size_t>(std::clamp<rlim_t>(soft / 2, 64, 16384));
    }
    ~Closers() { Drain(); }
    void Close(int fd) {
        // Our own appenders may wait for the old file's lock: free it now.
        struct flock unlock {};
        unlock.l_type = F_UNLCK;
        unlock.l_whence = SEEK_SET;
        ::fcntl(fd, F_OFD_SETLK, &unlock);
        std::unique_lock<std::mutex> lock(mutex_);
        roomy_.wait(lock, [&] { return queue_.size() < room_; });
        queue_.push_back(fd);
        if (threads_.size() < kCloserThreads && queue_.size() > idle_) {
            try {
                threads_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                if (threads_.empty()) {  // no thread to hand it to
                    queue_.pop_back();
                    lock.unlock();
                    ::close(fd);
                    return;
                }
            }
        }
        ready_.notify_one();
    }
    // Every handed descriptor closed, the threads ended.
    void Drain() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        ready_.notify_all();
        for (std::thread& t : threads_) t.join();
        threads_.clear();
        stop_ = false;
        idle_ = 0;
    }
    // Every descriptor handed so far closed; the threads stay.
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        roomy_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
    }

  private:
    void Work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            ++idle_;
            ready_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            --idle_;
            if (queue_.empty()) return;
            const int fd = queue_.front();
            queue_.pop_front();
            ++busy_;
            lock.unlock();
            ::close(fd);
            lock.lock();
            --busy_;
            roomy_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_, roomy_;
    std::deque<int> queue_;
    std::vector<std::thread> threads_;
    std::size_t room_ = 64;
    std::size_t idle_ = 0;
    std::size_t busy_ = 0;
    bool stop_ = false;
};

Closers& OldFileClosers() {
    static Closers closers;
    return closers;
}

// A replaced file that is still looked at: the last look saw a writer that
// holds it open (or that opened it since), or there is one more look to come.
// In a batch or beside the run the descriptor is a duplicate of the caller's.
struct PendingTail {
    int fd = -1;
    std::int64_t from = 0;
    std::int64_t carried = 0;
    std::string path;
    std::int64_t headerSize = 0;
    std::int64_t unit = 1;
    std::function<void(int fd)> onAppended;
    std::chrono::steady_clock::time_point due;
    bool leased = false;      // a read lease on the file, taken when no writer held it
    int looks = 0;
    bool toldWriter = false;  // the log says once that a writer keeps it open
    bool toldLocked = false;  // and once that the file stayed locked
};

// One look at a replaced file: carries over what reached it, then tells
// whether anything more can come. A writer that had the file open at the swap
// (or opened it just then) may write into it at any time while it holds it:
// the file is looked at until none holds it, and then once more after a pause
// under a read lease that no writer broke meanwhile, so that what it wrote
// last is carried over too. What cannot be carried over yet because the file
// stays locked waits for a later look.
bool TailSettled(PendingTail& p) {
    ++p.looks;
    switch (LookForLateTail(p.fd, p.from, p.path, p.headerSize, p.unit, p.onAppended, p.carried)) {
        case Look::Done: break;
        case Look::Failed: return true;
        case Look::Later:
            if (!p.toldLocked)
                DecodeLog("the file stays locked, data appended during the rewrite are carried over later : " +
                          p.path);
            p.toldLocked = true;
            if (p.leased) ::fcntl(p.fd, F_SETLEASE, F_UNLCK);
            p.leased = false;
            return false;
    }
    if (p.leased) {
        if (LeaseHeld(p.fd)) return true;
        // A writer opening the file waits for the lease: it may go on, and is looked after.
        ::fcntl(p.fd, F_SETLEASE, F_UNLCK);
        p.leased = false;
        return false;
    }
    const int refused = TakeReadLease(p.fd);
    if (refused == 0) {
        p.leased = true;
        return false;
    }
    if (refused == EAGAIN) {
        if (!p.toldWriter)
            DecodeLog("a writer still holds the replaced file, what it writes is carried over : " + p.path);
        p.toldWriter = true;
        return false;
    }
    return p.looks >= 2;  // no lease to be had: a look at once and one after the pause
}

// The replaced file let go: its lease, the log line, its descriptor.
void LetTailGo(PendingTail& p, bool closeFd) {
    if (p.leased) ::fcntl(p.fd, F_SETLEASE, F_UNLCK);
    p.leased = false;
    LogCarried(p.carried, p.path);
    if (closeFd) OldFileClosers().Close(p.fd);
}

std::chrono::milliseconds g_followBound{0};

// How long a run follows a replaced file that a writer still holds (or that
// stays locked) before it hands the file to the follower below.
std::chrono::milliseconds FollowBound() {
    return g_followBound.count() > 0 ? g_followBound : std::chrono::seconds(kLateTailFollowSeconds);
}

// Replaced files that a run could follow no longer: looked at by a thread of
// their own, after each pause, until they settle, for as long as the program
// runs.
class Followers {
  public:
    Followers() { (void)OldFileClosers(); }  // made first, so that it is still there when this one ends
    ~Followers() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    // False when no thread could be had for it.
    bool Take(PendingTail&& p) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                return false;
            }
        }
        DecodeLog("a writer still holds the replaced file or the file stays locked, what reaches it is carried "
                  "over beside the run : " +
                  p.path);
        pending_.push_back(std::move(p));
        wake_.notify_one();
        return true;
    }

  private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !pending_.empty(); });
            if (stop_) return;
            if (wake_.wait_for(lock, std::chrono::milliseconds(kLateAppendPauseMs), [&] { return stop_; })) return;
            std::deque<PendingTail> now;
            now.swap(pending_);
            lock.unlock();
            std::deque<PendingTail> still;
            for (PendingTail& p : now) {
                if (TailSettled(p))
                    LetTailGo(p, true);
                else
                    still.push_back(std::move(p));
            }
            lock.lock();
            for (PendingTail& p : still) pending_.push_back(std::move(p));
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<PendingTail> pending_;
    std::thread thread_;
    bool stop_ = false;
};

Followers& TailFollowers() {
    static Followers followers;
    return followers;
}

std::atomic<std::uint64_t> g_batchCount{0};

struct TailBatchState {
    int depth = 0;
    std::uint64_t id = 0;
    std::deque<PendingTail> pending;  // in the order of their due times
};
thread_local TailBatchState t_batch;

std::chrono::steady_clock::time_point AfterPause() {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(kLateAppendPauseMs);
}

// The oldest file's look; one that is not settled goes to the end, due after a pause.
void FinishOldestTail() {
    PendingTail p = std::move(t_batch.pending.front());
    t_batch.pending.pop_front();
    std::this_thread::sleep_until(p.due);
    if (TailSettled(p)) {
        LetTailGo(p, true);
        return;
    }
    p.due = AfterPause();
    t_batch.pending.push_back(std::move(p));
}

// A file the run follows no longer (its descriptor the run's own): to the
// follower, else closed with what it was not given said.
void HandOver(PendingTail&& p) {
    const int fd = p.fd;
    const std::string path = p.path;
    if (TailFollowers().Take(std::move(p))) return;
    DecodeLog("data a writer appends to the replaced file from now on are not carried over : " + path);
    OldFileClosers().Close(fd);
}

}  // namespace

LateTailBatch::LateTailBatch() {
    if (t_batch.depth++ == 0) t_batch.id = ++g_batchCount;
}

std::uint64_t CurrentLateTailBatch() { return t_batch.depth > 0 ? t_batch.id : 0; }

LateTailBatch::~LateTailBatch() {
    if (--t_batch.depth > 0) return;
    const auto until = std::chrono::steady_clock::now() + FollowBound();
    while (!t_batch.pending.empty() && std::chrono::steady_clock::now() < until) FinishOldestTail();
    while (!t_batch.pending.empty()) {
        HandOver(std::move(t_batch.pending.front()));
        t_batch.pending.pop_front();
    }
}

void WaitForReplacedFilesClosed() { OldFileClosers().Wait(); }

void SetLateTailFollowBound(std::chrono::milliseconds bound) { g_followBound = bound; }

void FinishDueLateTails() {
    if (t_batch.pending.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    while (!t_batch.pending.empty() && t_batch.pending.front().due <= now) FinishOldestTail();
}

std::int64_t CarryOverLateTail(int oldFd, std::int64_t readSize, const std::string& nativePath,
                               std::int64_t headerSize, std::int64_t unit,
                               const std::function<void(int fd)>& onAppended) {
    PendingTail p;
    p.fd = oldFd;
    p.from = readSize;
    p.path = nativePath;
    p.headerSize = headerSize;
    p.unit = unit;
    p.onAppended = onAppended;
    bool settled = TailSettled(p);
    if (!settled && t_batch.depth > 0) {
        const int kept = ::fcntl(oldFd, F_DUPFD_CLOEXEC, 0);
        if (kept >= 0) {
            FinishDueLateTails();
            if (t_batch.pending.size() >= kMaxPendingTails) FinishOldestTail();
            p.fd = kept;  // the lease belongs to the open file, which the duplicate shares
            p.due = AfterPause();
            t_batch.pending.push_back(std::move(p));
            return t_batch.pending.back().carried;
        }
    }
    const auto until = std::chrono::steady_clock::now() + FollowBound();
    while (!settled) {
        if (std::chrono::steady_clock::now() >= until) {
            const std::int64_t carried = p.carried;
            const int kept = ::fcntl(oldFd, F_DUPFD_CLOEXEC, 0);
            if (kept >= 0) {
                p.fd = kept;
                HandOver(std::move(p));
            } else {
                if (p.leased) ::fcntl(oldFd, F_SETLEASE, F_UNLCK);
                DecodeLog("data a writer appends to the replaced file from now on are not carried over : " +
                          nativePath);
            }
            return carried;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kLateAppendPauseMs));
        settled = TailSettled(p);
    }
    LetTailGo(p, false);
    return p.carried;
}

// --- the hold on a file and its work file ------------------------------------

namespace {

// Where no lease can be had the rewrite is put off each time: said once per folder.
void LogNoLease(const std::string& nativePath, int why) {
    static std::mutex mutex;
    static std::set<std::string> told;
    const std::string dir = DcbLockName(nativePath).dir;
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (told.size() > 1000) told.clear();
        if (!told.insert(dir).second) return;
    }
    DecodeLog("rewrites put off, no lease on the files (" + std::string(std::strerror(why)) +
              "): outside writers cannot be ruled out : " + nativePath);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::function<void()> g_swapHook;

}  // namespace

void SetRewriteSwapHook(std::function<void()> hook) { g_swapHook = std::move(hook); }

WorkFile::~WorkFile() {
    if (writeFd_ >= 0) ::close(writeFd_);
    if (readFd_ < 0) return;
    if (!placed_) ::unlink(path_.c_str());  // the lock is still held: the name is this run's
    ::close(readFd_);
}

bool WorkFile::Create(const std::string& nativePath) {
    path_ = nativePath;
    for (int round = 0; round < 3; ++round) {
        // made for reading: the lock is held on a descriptor that does not count as a writer
        readFd_ = ::open(path_.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const bool made = readFd_ >= 0;
        if (!made) {
            if (errno != EEXIST) return false;
            readFd_ = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (readFd_ < 0 && errno == ENOENT) continue;
            if (readFd_ < 0) return false;
        }
        if (::flock(readFd_, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(readFd_);
            readFd_ = -1;
            errno = e == EWOULDBLOCK ? EEXIST : e;  // EEXIST: a run at work holds it
            return false;
        }
        if (!made) {
            // nobody holds it: a killed run's, unless it went meanwhile
            struct stat held {}, named {};
            if (::fstat(readFd_, &held) != 0 || ::lstat(path_.c_str(), &named) != 0 || !SameFile(held, named) ||
                !S_ISREG(held.st_mode)) {
                ::close(readFd_);
                readFd_ = -1;
                continue;
            }
            takenOver_ = true;
        }
        writeFd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        if (writeFd_ < 0) {
            const int e = errno;
            ::unlink(path_.c_str());
            ::close(readFd_);
            readFd_ = -1;
            errno = e;
            return false;
        }
        return true;
    }
    errno = EEXIST;
    return false;
}

void WorkFile::RemoveLeftover(const std::string& nativePath) {
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat held {}, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(nativePath.c_str(), &named) == 0 &&
        SameFile(held, named) && S_ISREG(held.st_mode) && ::unlink(nativePath.c_str()) == 0)
        DecodeLog("work file of an ended run removed : " + nativePath);
    ::close(fd);
}

bool WorkFile::Write(const std::string& bytes) { return writeFd_ >= 0 && fdio::ReplaceContents(writeFd_, bytes); }

bool WorkFile::Finish(mode_t mode) {
    if (writeFd_ < 0) {
        errno = EBADF;
        return false;
    }
    bool ok = ::fchmod(writeFd_, mode & 07777) == 0;
    int e = errno;
    if (::close(writeFd_) != 0 && ok) {
        ok = false;
        e = errno;
    }
    writeFd_ = -1;
    errno = e;
    return ok;
}

RewriteGuard::~RewriteGuard() {
    Release();
    if (fd_ >= 0) ::close(fd_);
}

void RewriteGuard::Release() {
    if (leased_) ::fcntl(fd_, F_SETLEASE, F_UNLCK);
    leased_ = false;
    if (locked_) DcbUnlockWholeFile(fd_);
    locked_ = false;
}

RewriteGuard::Start RewriteGuard::Open(const std::string& nativePath) {
    path_ = nativePath;
    // O_NONBLOCK: another process's write lease is not waited for
    fd_ = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        if (errno == ENOENT) return Start::Missing;
        if (errno != EWOULDBLOCK) return Start::Failed;
        DecodeLog("rewrite put off, another process holds the file : " + nativePath);
        return Start::Busy;
    }
    // A pipe or a huge file: nothing this rewrite could read whole.
    if (const std::string problem = DataFileProblem(fd_); !problem.empty()) {
        DecodeLog("not rewritten, " + problem + " : " + nativePath);
        return Start::Refused;
    }
    // one rewrite of a file at a time
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        DecodeLog("rewrite put off, another run is rewriting the file : " + nativePath);
        return Start::Busy;
    }
    return Start::Ready;
}

RewriteGuard::Start RewriteGuard::Hold() {
    const int refused = TakeReadLease(fd_);
    if (refused == EAGAIN) {
        DecodeLog("rewrite put off, the file is open for writing : " + path_);
        return Start::Busy;
    }
    if (refused != 0) {
        LogNoLease(path_, refused);
        return Start::Busy;
    }
    leased_ = true;
    // The program's own appenders wait from here to the end. Under the lease no
    // process holds a descriptor for writing, so no one holds a write lock.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd_, F_OFD_SETLK, &lock) != 0) {
        Release();
        DecodeLog("rewrite put off, the file is locked for writing : " + path_);
        return Start::Busy;
    }
    locked_ = true;
    DcbNoteWholeFileLock(fd_);
    return Start::Ready;
}

bool RewriteGuard::Unwritten() const { return leased_ && LeaseHeld(fd_); }

RewriteGuard::Swap RewriteGuard::Replace(WorkFile& work, const std::function<bool(int attempt)>& again,
                                         bool* newWritten) {
    if (newWritten) *newWritten = false;
    // A writer that opens the new file under its new name is seen as well.
    const bool newLeased = TakeReadLease(work.ReadFd()) == 0;
    struct LetGo {
        RewriteGuard& guard;
        const WorkFile& work;
        bool newLeased;
        ~LetGo() {
            guard.Release();
            if (newLeased) ::fcntl(work.ReadFd(), F_SETLEASE, F_UNLCK);
        }
    } letGo{*this, work, newLeased};
    // The old file's second name while the new one takes its place, so that
    // it can get its name back.
    const std::string kept = path_ + ".old";
    for (int attempt = 1;; ++attempt) {
        struct stat held {}, named {}, left {};
        if (!leased_) return Swap::PutOff;
        if (::fstat(fd_, &held) != 0 || ::lstat(path_.c_str(), &named) != 0 || !SameFile(held, named)) {
            DecodeLog("rewrite put off, the file was replaced meanwhile : " + path_);
            return Swap::PutOff;
        }
        bool linked = ::link(path_.c_str(), kept.c_str()) == 0;
        if (!linked && errno == EEXIST) {
            // a killed run's: a second name of this file, or of a file replaced since
            if (::lstat(kept.c_str(), &left) == 0 && SameFile(left, held))
                ::unlink(kept.c_str());
            else
                WorkFile::RemoveLeftover(kept);
            linked = ::link(path_.c_str(), kept.c_str()) == 0;
        }
        int e = 0;
        if (linked) {
            // A plain rename over the file: journalling file systems write the
            // new file's data before the rename becomes lasting.
            if (::rename(work.Path().c_str(), path_.c_str()) == 0) {
                work.Placed();
                if (g_swapHook) g_swapHook();
                // The lease is looked at after the rename: a writer that opened
                // the old file at any time before, also in the instant of the
                // rename, is seen.
                if (Unwritten()) {
                    ::unlink(kept.c_str());
                    NoteOwnRewrite(path_);
                    return Swap::Done;
                }
                if (::rename(kept.c_str(), path_.c_str()) == 0) {
                    // A writer may have reached the new file under its name meanwhile, or be on its way.
                    if (newWritten) *newWritten = true;
                    DecodeLog("rewrite put off, the file was opened for writing : " + path_);
                    return Swap::PutOff;
                }
                // It cannot go back: what reaches the old file is carried over.
                ::unlink(kept.c_str());
                DecodeLog("the file was opened for writing as it was replaced : " + path_);
                return Swap::Done;
            }
            e = errno;
            ::unlink(kept.c_str());
        } else {
            // No second name to be had here: a rename, checked just before.
            if (!Unwritten()) {
                DecodeLog("rewrite put off, the file was opened for writing : " + path_);
                return Swap::PutOff;
            }
            if (::rename(work.Path().c_str(), path_.c_str()) == 0) {
                work.Placed();
                NoteOwnRewrite(path_);
                return Swap::Done;
            }
            e = errno;
        }
        if (!again || !again(attempt)) {
            DecodeLog("rewritten file could not replace (" + std::string(std::strerror(e)) + ") : " + path_);
            return Swap::Failed;
        }
    }
}

RewriteResult RewriteSharedFile(const std::string& nativePath, const RewriteTransform& transform) {
    const DateiName lockName = DcbLockName(nativePath);
    bool holdsLock = false;
    if (FileLockAge >= 1) {
        if (LockFileWait(lockName, !IsInteractive()) != 0) {
            DecodeLog("locked, not rewritten : " + nativePath);
            return RewriteResult::Failed;
        }
        holdsLock = true;
    }
    struct Unlock {
        const DateiName& name;
        bool held;
        ~Unlock() {
            if (held) UnlockFile(name);
        }
    } unlock{lockName, holdsLock};

    RewriteGuard guard;
    RewriteGuard::Start start = guard.Open(nativePath);
    if (start == RewriteGuard::Start::Ready) start = guard.Hold();
    switch (start) {
        case RewriteGuard::Start::Ready: break;
        case RewriteGuard::Start::Busy: return RewriteResult::PutOff;
        case RewriteGuard::Start::Missing:
        case RewriteGuard::Start::Refused: return RewriteResult::Failed;
        case RewriteGuard::Start::Failed:
            DecodeLog("not rewritten (" + std::string(std::strerror(errno)) + ") : " + nativePath);
            return RewriteResult::Failed;
    }
    struct stat seen {};
    std::string text, out;
    if (!ReadWhole(guard.Fd(), seen, text)) return RewriteResult::Failed;
    // Contents that stay as they are leave the file alone, also while a decoder is at work.
    if (!transform(text, out) || out == text) {
        WorkFile::RemoveLeftover(nativePath + ".rw");
        WorkFile::RemoveLeftover(nativePath + ".old");
        return RewriteResult::Unchanged;
    }
    if (RewriteMustWait(guard.Fd(), nativePath)) return RewriteResult::PutOff;

    WorkFile work;
    if (!work.Create(nativePath + ".rw")) {
        DecodeLog("work file not created (" + std::string(std::strerror(errno)) + ") : " + work.Path());
        return RewriteResult::Failed;
    }
    if (work.TakenOver()) DecodeLog("work file of an ended run taken over : " + work.Path());
    if (!work.Write(out) || !work.Finish(seen.st_mode)) {
        DecodeLog("work file not written (" + std::string(std::strerror(errno)) + ") : " + work.Path());
        return RewriteResult::Failed;
    }
    // Under the lease nothing changes the file; a change seen all the same puts the rewrite off.
    struct stat now {};
    if (::fstat(guard.Fd(), &now) != 0 || !SameStamp(now, seen)) {
        DecodeLog("rewrite put off, the file changed : " + nativePath);
        return RewriteResult::PutOff;
    }
    bool newWritten = false;
    switch (guard.Replace(work, {}, &newWritten)) {
        case RewriteGuard::Swap::Done:
            CarryOverLateTail(guard.Fd(), static_cast<std::int64_t>(seen.st_size), nativePath);
            return RewriteResult::Done;
        case RewriteGuard::Swap::PutOff:
            if (newWritten) CarryOverLateTail(work.ReadFd(), static_cast<std::int64_t>(out.size()), nativePath);
            return RewriteResult::PutOff;
        case RewriteGuard::Swap::Failed: break;
    }
    return RewriteResult::Failed;
}

}  // namespace nv
