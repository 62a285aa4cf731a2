/*
 * Moves whole buffers through POSIX pread, pwrite and write, looping until the full count is done.
 * Calls interrupted by a signal are retried, and short transfers continue from where they stopped.
 * AppendAtEnd turns on O_APPEND only for its own write and then puts the caller's flags back.
 * ReplaceContents truncates only a file that is not already empty, then writes from offset zero.
 */
#include "archive/fdio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace nv::fdio {

bool PreadAll(int fd, void* buf, std::size_t n, std::int64_t offset, std::size_t& got) {
    got = 0;
    auto* p = static_cast<char*>(buf);
    while (got < n) {
        const ssize_t r = ::pread(fd, p + got, n - got, static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        // A zero-byte read is the end of the file. The result is still true, with got below n.
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

bool PwriteAll(int fd, const void* buf, std::size_t n, std::int64_t offset) {
    const auto* p = static_cast<const char*>(buf);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r =
            ::pwrite(fd, p + done, n - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (r < 0 && errno == EINTR) continue;
        // A write that moves no bytes counts as a failure, so the loop cannot spin forever.
        if (r <= 0) return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

bool WriteAll(int fd, const std::string& bytes, std::size_t& done) {
    done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool AppendAtEnd(int fd, const std::string& bytes, std::size_t& done) {
    done = 0;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_APPEND) != 0) return false;
    const bool written = WriteAll(fd, bytes, done);
    // errno is saved here because the fcntl that restores the flags may change it.
    const int e = errno;
    ::fcntl(fd, F_SETFL, flags);  // the caller's writes at an offset land there again
    errno = e;
    return written;
}

std::int64_t SizeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

bool ReplaceContents(int fd, const std::string& bytes) {
    // A size of -1 (fstat failed) is not zero, so truncation is still tried.
    if (SizeOf(fd) != 0 && ::ftruncate(fd, 0) != 0) return false;
    return PwriteAll(fd, bytes.data(), bytes.size(), 0);
}

}  // namespace nv::fdio
