#include "shell/batch.h"

#include <QSysInfo>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/dtimezone.h"
#include "platform/nativefile.h"
#include "platform/filecache.h"
#include "platform/paths.h"

namespace nv {

namespace {
constexpr double kBusyAge = 15.0 / 1440.0;

std::mutex g_busyMutex;
std::string g_busyLine;  // the line this run wrote into the busy file; empty when it holds none

// The n-th line (from 1) of the file, without its line end and trailing blanks.
std::string LineOf(const std::string& path, int n = 1) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    for (int i = 0; i < n && in; ++i)
        if (!std::getline(in, line)) line.clear();
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}
std::string FirstLine(const std::string& path) { return LineOf(path); }

// The line of the busy file that names its run: "process <pid> on <host>".
std::string ProcessLine(long pid) {
    return "process " + std::to_string(pid) + " on " + QSysInfo::machineHostName().toStdString();
}

// The process that wrote the busy file, when it ran on this machine and no
// longer runs; 0 otherwise (another machine, an older file without that line,
// or a live process).
long EndedWriter(const std::string& path) {
    const std::string line = LineOf(path, 2);
    const std::string head = "process ";
    if (line.rfind(head, 0) != 0) return 0;
    const std::size_t on = line.find(" on ", head.size());
    if (on == std::string::npos || on == head.size() || on - head.size() > 9) return 0;
    const std::string digits = line.substr(head.size(), on - head.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    const long pid = std::stol(digits);
    if (line != ProcessLine(pid)) return 0;  // another machine
    if (pid == static_cast<long>(::getpid())) {
        // Our own number in a file this run did not write: its writer has ended.
        std::lock_guard<std::mutex> guard(g_busyMutex);
        return g_busyLine.empty() ? pid : 0;
    }
    return platform::ProcessGone(pid) ? pid : 0;
}

// An advisory lock on the home directory while a run looks at and takes the
// busy file: the look and the take are then one step for every other run. The
// kernel drops the lock with the descriptor, also when the process dies. It is
// waited for up to a bound: a run that holds it longer (stopped, or on a hung
// file system) is not waited for without end. The wait itself is the
// kernel's, in a thread of its own, so that runs that wait together are served
// one after the other; one that the bound ended lets the lock go as soon as
// it gets it.
class HomeLock {
public:
    HomeLock(const std::string& dir, std::chrono::milliseconds bound)
        : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
        if (errno != EWOULDBLOCK) return;  // no such locks here: unguarded, as without a folder
        auto wait = std::make_shared<Wait>();
        wait->fd = fd_;
        try {
            std::thread([wait] {
                int result;
                while ((result = ::flock(wait->fd, LOCK_EX)) != 0 && errno == EINTR) {
                }
                std::lock_guard<std::mutex> lock(wait->mutex);
                if (wait->abandoned) {
                    ::close(wait->fd);
                    return;
                }
                wait->done = true;
                wait->ended.notify_one();
            }).detach();
        } catch (const std::system_error&) {
            timedOut_ = true;  // no thread to wait in: as if the bound had passed
            return;
        }
        std::unique_lock<std::mutex> lock(wait->mutex);
        if (!wait->ended.wait_for(lock, bound, [&] { return wait->done; })) {
            wait->abandoned = true;  // the descriptor is the waiting thread's now
            fd_ = -1;
            timedOut_ = true;
        }
    }
    ~HomeLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    HomeLock(const HomeLock&) = delete;
    HomeLock& operator=(const HomeLock&) = delete;
    // Another run held the lock for the whole bound.
    bool TimedOut() const { return timedOut_; }

private:
    struct Wait {
        std::mutex mutex;
        std::condition_variable ended;
        int fd = -1;
        bool done = false;
        bool abandoned = false;
    };
    int fd_;
    bool timedOut_ = false;
};
}  // namespace

std::string BusyFilePath() { return platform::ResolvePath("nubivane.bsy"); }

std::string BatchLogPath() { return NewNativePath("log\\nubivane_batch.log"); }

void BatchLog(const std::string& text) {
    const std::string path = BatchLogPath();
    std::string why;
    // a line the log cannot take (a full disk) goes to standard error, with the reason
    if (!platform::MakeParentFolder(path, &why) || !AppendLogLine(path, text, 1, &why))
        std::fprintf(stderr, "nubivane: %s [%s not written: %s]\n", text.c_str(), path.c_str(), why.c_str());
}

std::string HomeDirectoryProblem() {
    std::string home = platform::HomeDirectory();
    if (home.size() > 1 && home.back() == '/') home.pop_back();
    const platform::NativeFileInfo info = platform::FileInfoOf(home);
    if (info.exists && !info.isDir) return GetLangText(7801) + " " + home;
    if (!info.exists && !platform::MakeNativeDirs(home)) return GetLangText(7802) + " " + home;
    if (::access(home.c_str(), W_OK | X_OK) != 0) return GetLangText(7803) + " " + home;
    return {};
}

bool TerminateAutoexecution(std::chrono::milliseconds lockWait) {
    const TDateTime now = NowUTC();
    const std::string path = BusyFilePath();
    const std::string line = DateTimeToDDMMYYhhnnss(now);
    HomeLock lock(platform::NativeFolderOf(path), lockWait);
    if (lock.TimedOut()) {
        BatchLog("Nubivane-Batch ist busy! (another run kept the home folder locked for " +
                 std::to_string(lockWait.count()) + " ms):" + CommandLineStr());
        return true;
    }
    const TDateTime started = StrToDateTimeDMY(FirstLine(path));
    // A run that crashed or was killed blocks no later one.
    if (const long ended = EndedWriter(path); ended > 0) {
        BatchLog("busy file of process " + std::to_string(ended) + ", which no longer runs, taken over");
    } else if (started > 0 && now - started < kBusyAge - 0.5 / 86400.0) {
        // Half a second of allowance for the seconds the stamp holds.
        // With the command line: which job was skipped.
        BatchLog("Nubivane-Batch ist busy!:" + CommandLineStr());
        return true;
    }
    // No busy file, an unreadable one or a stale one: this run writes it anew,
    // replacing it in one step so that no reader sees half a line.
    // The busy file marks a running batch and holds no data worth keeping: no
    // wait for the disk (after a crash a stale one ages out anyway).
    if (platform::SaveFileAtomically(path, line + "\n" + ProcessLine(::getpid()) + "\n")) {
        std::lock_guard<std::mutex> guard(g_busyMutex);
        g_busyLine = line;
    }
    // A home that cannot take the file leaves the run unguarded; the caller
    // checks the home directory before.
    return false;
}

void RemoveBusyFile() {
    const std::string path = BusyFilePath();
    std::lock_guard<std::mutex> guard(g_busyMutex);
    if (g_busyLine.empty()) return;
    // Only the owner deletes its busy file; a run that took over a stale one of
    // ours keeps its own.
    if (FirstLine(path) == g_busyLine) std::remove(path.c_str());
    g_busyLine.clear();
}

int RunGuardedBatch(const std::function<int()>& run) {
    try {
        return run();
    } catch (const std::exception& e) {
        BatchLog(std::string("ended by an error (") + e.what() + "):" + CommandLineStr());
    } catch (...) {
        BatchLog("ended by an error:" + CommandLineStr());
    }
    RemoveBusyFile();
    return kBatchFailed;
}

BatchWatchdog::BatchWatchdog(std::chrono::milliseconds limit) {
    const std::string log = BatchLogPath();
    platform::MakeNativeDirs(platform::NativeFolderOf(log));
    // With the command line, as every other line of a run: which run was ended.
    const std::string line = "Maximum execution time exceeded:" + CommandLineStr();
    thread_ = std::thread([this, limit, log, line] {
        std::unique_lock<std::mutex> lock(m_);
        if (cv_.wait_for(lock, limit, [this] { return disarmed_; })) return;
        AppendLogLine(log, line, 1);
        RemoveBusyFile();
        std::fflush(nullptr);
        std::_Exit(kBatchTimedOut);
    });
}

void BatchWatchdog::Disarm() {
    {
        std::lock_guard<std::mutex> lock(m_);
        disarmed_ = true;
    }
    cv_.notify_all();
}

BatchWatchdog::~BatchWatchdog() {
    Disarm();
    if (thread_.joinable()) thread_.join();
}

}  // namespace nv
