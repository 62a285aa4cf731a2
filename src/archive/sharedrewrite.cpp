#include "archive/sharedrewrite.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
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

// Rounds of building the contents again while the file keeps changing.
constexpr int kRebuildRounds = 20;
// Looks at the old file after the rename: at once and after this pause, for
// an appender that opened it just before.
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

// A work file beside path that no other run uses.
int CreateWork(const std::string& path, std::string& name) {
    static std::atomic<unsigned> counter{0};
    for (;;) {
        name = path + ".rw" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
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

// One look at the old file: carries over the whole units appended after
// from. False when the tail could not be read or written (no further look).
bool LookForLateTail(int oldFd, std::int64_t& from, const std::string& nativePath, std::int64_t headerSize,
                     std::int64_t unit, const std::function<void(int fd)>& onAppended, std::int64_t& carried) {
    const std::int64_t size = fdio::SizeOf(oldFd);
    if (size <= from) return true;
    std::int64_t to = size;
    if (unit > 1) to = headerSize + (size - headerSize) / unit * unit;
    if (to <= from) return true;
    std::string tail(static_cast<std::size_t>(to - from), '\0');
    std::size_t got = 0;
    const bool read = fdio::PreadAll(oldFd, tail.data(), tail.size(), from, got) && got == tail.size();
    FileHandle out(read ? DcbOpenLocked(nativePath) : -1);
    const std::int64_t end = out.get() >= 0 ? fdio::SizeOf(out.get()) : -1;
    if (end < 0 || !fdio::PwriteAll(out.get(), tail.data(), tail.size(), end)) {
        DecodeLog("data appended during the rewrite could not be carried over (" + std::to_string(tail.size()) +
                  " bytes) : " + nativePath);
        return false;
    }
    if (onAppended) onAppended(out.get());
    out.Close();
    NoteOwnRewrite(nativePath);
    carried += static_cast<std::int64_t>(tail.size());
    from = to;
    return true;
}

void LogCarried(std::int64_t carried, const std::string& nativePath) {
    if (carried > 0)
        DecodeLog("data appended during the rewrite carried over (" + std::to_string(carried) + " bytes) : " +
                  nativePath);
}

// A replaced file whose second look is still to come. The descriptor is a
// duplicate of the old file's, so its whole-file lock is held until then.
struct PendingTail {
    int fd = -1;
    std::int64_t from = 0;
    std::int64_t carried = 0;
    std::string path;
    std::int64_t headerSize = 0;
    std::int64_t unit = 1;
    std::function<void(int fd)> onAppended;
    std::chrono::steady_clock::time_point due;
};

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

std::atomic<std::uint64_t> g_batchCount{0};

struct TailBatchState {
    int depth = 0;
    std::uint64_t id = 0;
    std::deque<PendingTail> pending;  // in the order of their due times
};
thread_local TailBatchState t_batch;

void FinishOldestTail() {
    PendingTail p = std::move(t_batch.pending.front());
    t_batch.pending.pop_front();
    std::this_thread::sleep_until(p.due);
    LookForLateTail(p.fd, p.from, p.path, p.headerSize, p.unit, p.onAppended, p.carried);
    LogCarried(p.carried, p.path);
    OldFileClosers().Close(p.fd);
}

}  // namespace

LateTailBatch::LateTailBatch() {
    if (t_batch.depth++ == 0) t_batch.id = ++g_batchCount;
}

std::uint64_t CurrentLateTailBatch() { return t_batch.depth > 0 ? t_batch.id : 0; }

LateTailBatch::~LateTailBatch() {
    if (--t_batch.depth > 0) return;
    while (!t_batch.pending.empty()) FinishOldestTail();
}

void WaitForReplacedFilesClosed() { OldFileClosers().Wait(); }

void FinishDueLateTails() {
    if (t_batch.pending.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    while (!t_batch.pending.empty() && t_batch.pending.front().due <= now) FinishOldestTail();
}

std::int64_t CarryOverLateTail(int oldFd, std::int64_t readSize, const std::string& nativePath,
                               std::int64_t headerSize, std::int64_t unit,
                               const std::function<void(int fd)>& onAppended) {
    std::int64_t carried = 0;
    std::int64_t from = readSize;
    if (LookForLateTail(oldFd, from, nativePath, headerSize, unit, onAppended, carried)) {
        const int kept = t_batch.depth > 0 ? ::fcntl(oldFd, F_DUPFD_CLOEXEC, 0) : -1;
        if (kept >= 0) {
            FinishDueLateTails();
            if (t_batch.pending.size() >= kMaxPendingTails) FinishOldestTail();
            t_batch.pending.push_back({kept, from, carried, nativePath, headerSize, unit, onAppended,
                                       std::chrono::steady_clock::now() +
                                           std::chrono::milliseconds(kLateAppendPauseMs)});
            return carried;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kLateAppendPauseMs));
        LookForLateTail(oldFd, from, nativePath, headerSize, unit, onAppended, carried);
    }
    LogCarried(carried, nativePath);
    return carried;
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

    FileHandle fd(DcbOpenLocked(nativePath));
    if (fd.get() < 0) {
        if (errno != ENOENT) DecodeLog("not rewritten (" + std::string(std::strerror(errno)) + ") : " + nativePath);
        return RewriteResult::Failed;
    }
    if (RewriteMustWait(fd.get(), nativePath)) return RewriteResult::PutOff;
    struct stat seen {};
    std::string text, out;
    if (!ReadWhole(fd.get(), seen, text)) return RewriteResult::Failed;
    if (!transform(text, out)) return RewriteResult::Unchanged;

    std::string work;
    FileHandle w(CreateWork(nativePath, work));
    if (w.get() < 0) {
        DecodeLog("work file not created (" + std::string(std::strerror(errno)) + ") : " + work);
        return RewriteResult::Failed;
    }
    auto giveUp = [&](RewriteResult r) {
        w.Close();
        ::unlink(work.c_str());
        return r;
    };
    if (!fdio::ReplaceContents(w.get(), out)) return giveUp(RewriteResult::Failed);
    // Whatever another process wrote meanwhile goes into the new contents.
    for (int round = 0;; ++round) {
        struct stat now {};
        if (::fstat(fd.get(), &now) != 0) return giveUp(RewriteResult::Failed);
        if (SameStamp(now, seen)) break;
        if (round == kRebuildRounds) {
            DecodeLog("rewrite put off, the file keeps changing : " + nativePath);
            return giveUp(RewriteResult::PutOff);
        }
        if (!ReadWhole(fd.get(), seen, text)) return giveUp(RewriteResult::Failed);
        if (!transform(text, out)) return giveUp(RewriteResult::Unchanged);
        if (!fdio::ReplaceContents(w.get(), out)) return giveUp(RewriteResult::Failed);
    }
    ::fchmod(w.get(), seen.st_mode & 07777);
    w.Close();
    if (::rename(work.c_str(), nativePath.c_str()) != 0) {
        DecodeLog("rewritten file could not replace (" + std::string(std::strerror(errno)) + ") : " + nativePath);
        ::unlink(work.c_str());
        return RewriteResult::Failed;
    }
    NoteOwnRewrite(nativePath);
    CarryOverLateTail(fd.get(), static_cast<std::int64_t>(seen.st_size), nativePath);
    return RewriteResult::Done;
}

}  // namespace nv
