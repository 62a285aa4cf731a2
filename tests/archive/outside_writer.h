#pragma once
// Outside decoders as they run beside the program: child processes that
// append records with O_APPEND and take no lock of any kind, each with its
// own habit of holding the file open.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace nv::test {

enum class WriterHabit {
    OpenPerRecord,   // opens and closes the file around each record
    HeldThroughout,  // opens the file once and keeps it open to the end
    HeldForBursts,   // opens it, waits for its input, writes a burst, closes
    OpenWaitWrite    // opens it, waits 150 pauses for its input, writes one record, closes
};

// Forks the writer; it exits 0 when every record went in whole. It writes
// pauseMicros apart, in bursts of 30 records, and waits a hundred pauses for
// its input before each burst (OpenWaitWrite: see there). Before each write it sets the file's time a
// minute back, as if it had been quiet that long, so that only the open
// descriptor can tell a rewrite that it is there.
inline pid_t StartOutsideWriter(const std::string& path, const std::vector<std::string>& records, WriterHabit habit,
                                int pauseMicros) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    constexpr std::size_t kBurst = 30;
    int fd = -1;
    auto open = [&] {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) ::_exit(1);
    };
    auto quiet = [&] {
        struct stat st {};
        if (::fstat(fd, &st) != 0) ::_exit(3);
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        times[1].tv_sec -= 60;
        ::futimens(fd, times);
    };
    if (habit == WriterHabit::HeldThroughout) open();
    if (habit == WriterHabit::OpenWaitWrite) {
        for (const std::string& r : records) {
            open();
            ::usleep(static_cast<useconds_t>(pauseMicros * 150));  // a rewrite may replace the file meanwhile
            if (::write(fd, r.data(), r.size()) != static_cast<ssize_t>(r.size())) ::_exit(2);
            quiet();
            ::close(fd);
        }
        ::_exit(0);
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        const bool burstStart = i % kBurst == 0;
        if (habit == WriterHabit::OpenPerRecord || (habit == WriterHabit::HeldForBursts && burstStart)) open();
        if (burstStart) {
            if (habit != WriterHabit::OpenPerRecord) quiet();
            ::usleep(static_cast<useconds_t>(pauseMicros * 100));  // waiting for its input
        }
        const std::string& r = records[i];
        if (::write(fd, r.data(), r.size()) != static_cast<ssize_t>(r.size())) ::_exit(2);
        quiet();
        const bool burstEnd = i % kBurst == kBurst - 1 || i + 1 == records.size();
        if (habit == WriterHabit::OpenPerRecord || (habit == WriterHabit::HeldForBursts && burstEnd)) {
            ::close(fd);
            fd = -1;
        }
        if (pauseMicros > 0) ::usleep(static_cast<useconds_t>(pauseMicros));
    }
    ::_exit(0);
}

// Waits (a minute at most) until a lease of this process on the file is
// being broken: an opener for writing is waiting for it.
inline bool WaitForLeaseBreak(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    const std::string pid = " " + std::to_string(::getpid()) + " ";
    const std::string ino = ":" + std::to_string(st.st_ino) + " ";
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);)
            if (line.find("LEASE  BREAKING") != std::string::npos && line.find(pid) != std::string::npos &&
                line.find(ino) != std::string::npos)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

}  // namespace nv::test
