/*
 * Implements saving a file whole through a temporary sibling and a rename, checked appends, a log
 * that rolls over, removal of temporary files left by ended processes, and a cache of parsed data
 * kept beside a source file. A save calls RemoveLeftoversOf before it makes its own
 * "<target>.sv<pid>_<n>" file, and a temporary file is removed only when ProcessGone finds its
 * writer ended. The cache file is a header built by Header through CacheWriter, then the payload;
 * ReadFileCache rebuilds the expected header from the source as it is now and compares.
 * CacheWriter and CacheReader share one little-endian layout, and a reader's failure stays set
 * once raised.
 */
#include "platform/filecache.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <dirent.h>
#include <signal.h>


#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace nv::platform {

// Numbers are copied as the machine holds them; the cache is written little-endian.
static_assert(std::endian::native == std::endian::little);

namespace {

// Written through Str, so in the header these eight bytes come after their length word.
constexpr char kMagic[8] = {'N', 'V', 'C', 'A', 'C', 'H', 'E', '1'};

// zlib takes lengths as uInt, so the data go in chunks of at most 2^30 bytes; a 3 GiB payload is
// summed in three calls, not cut off at 32 bits.
std::uint32_t Crc(const char* data, std::size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        const uInt chunk = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), chunk);
        data += chunk;
        size -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

std::string CachePath(const std::string& sourcePath) { return sourcePath + ".cache"; }

// Size and modification time (nanoseconds) of the source, written into the header.
bool SourceStamp(const std::string& sourcePath, std::uint64_t& size, std::uint64_t& mtime) {
    struct stat st {};
    if (::stat(sourcePath.c_str(), &st) != 0) return false;
    size = static_cast<std::uint64_t>(st.st_size);
    // Nanoseconds since the epoch: 10 s and 5 ns give 10000000005.
    mtime = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
    return true;
}

// Every field has a fixed width once kind is given, so a header built with an empty payload has
// the length of the real one; its last 8 bytes are the payload's size and checksum, which
// ReadFileCache reads apart.
std::string Header(std::string_view kind, std::uint32_t version, std::uint64_t size, std::uint64_t mtime,
                   std::uint32_t sourceCrc, const std::string& payload) {
    CacheWriter w;
    w.Str(std::string_view(kMagic, sizeof kMagic));
    w.Str(kind);
    w.U32(version);
    // 64-bit values go as two words, low word first.
    w.U32(static_cast<std::uint32_t>(size));
    w.U32(static_cast<std::uint32_t>(size >> 32));
    w.U32(static_cast<std::uint32_t>(mtime));
    w.U32(static_cast<std::uint32_t>(mtime >> 32));
    w.U32(sourceCrc);
    w.U32(static_cast<std::uint32_t>(payload.size()));
    w.U32(Crc(payload.data(), payload.size()));
    return w.Bytes();
}

}  // namespace

namespace {

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process number of a download's temporary file ("~nubivane123-AbC4eF.tmp"); 0 for another name.
long DownloaderOf(const std::string& name) {
    const std::string_view head = kDownloadTemporaryPrefix;
    if (name.size() <= head.size() + 5 || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
        return 0;
    const std::size_t cut = name.find('-', head.size());
    // cut + 5 <= size leaves room after "-" for at least ".tmp".
    if (cut == std::string::npos || cut + 5 > name.size()) return 0;
    const std::string_view pid(name.data() + head.size(), cut - head.size());
    // At most nine digits, so std::stol cannot overflow a long.
    return AllDigits(pid) && pid.size() < 10 ? std::stol(std::string(pid)) : 0;
}

// The process number of a temporary file's name ("x.sv123_4", "x.tmp123-4", a
// server copy's "x.srv123"); 0 for another name. base, when given, receives
// the length of the name before the tag.
long WriterOfTemporary(const std::string& name, std::size_t* base = nullptr) {
    // Tags are tried in order, each at its last place in the name; "x.sv123_4" gives 123 and
    // "x.srv55" gives 55, because ".srv" has no separator and its serial counts as "0". A tag at
    // the start of the name never counts.
    for (const auto& [tag, sep] : {std::pair<const char*, char>{".sv", '_'}, {".tmp", '-'}, {".srv", '\0'}}) {
        const std::size_t at = name.rfind(tag);
        if (at == std::string::npos || at == 0) continue;
        // base can be set by a tag that is rejected afterwards; callers use it only when a pid
        // above 0 comes back.
        if (base) *base = at;
        const std::size_t from = at + std::strlen(tag);
        const std::size_t cut = sep ? name.find(sep, from) : name.size();
        if (cut == std::string::npos) continue;
        const std::string_view pid(name.data() + from, cut - from);
        const std::string_view serial = sep ? std::string_view(name.data() + cut + 1, name.size() - cut - 1) : "0";
        if (AllDigits(pid) && AllDigits(serial) && pid.size() < 10) return std::stol(std::string(pid));
    }
    return 0;
}

// Removes the regular files of dir (a folder with its trailing "/") whose names gone picks.
template <class Pick>
void RemoveFilesOf(const std::string& dir, Pick gone) {
    // Names are collected first and removed after closedir, so deleting does not disturb the
    // directory walk; lstat with S_ISREG spares links, folders and devices.
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d))
        if (gone(std::string(e->d_name))) names.emplace_back(e->d_name);
    ::closedir(d);
    for (const std::string& name : names) {
        struct stat st {};
        if (::lstat((dir + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink((dir + name).c_str());
    }
}

}  // namespace

// Signal 0 only probes: ESRCH means no such process, while EPERM (a process of another user)
// counts as running. A pid of 0 or less is never gone.
bool ProcessGone(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

void RemoveLeftoversOf(const std::string& target) {
    const std::size_t slash = target.find_last_of('/');
    // A bare name is looked up in "./"; otherwise dir keeps its trailing slash.
    const std::string dir = slash == std::string::npos ? std::string("./") : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    RemoveFilesOf(dir, [&](const std::string& entry) {
        if (entry.size() <= name.size() || entry.compare(0, name.size(), name) != 0) return false;
        std::size_t base = 0;
        const long pid = WriterOfTemporary(entry, &base);
        // The tag must start right where the target's name ends: for "a.txt", "a.txt.sv99_0" has
        // base 5 and counts, "a.txt2.sv99_0" has base 6 and does not.
        return pid > 0 && base == name.size() && ProcessGone(pid);
    });
}

bool ReadWholeFile(const std::string& nativePath, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        // fstat gives the expected size; a file that shrank ends the loop at r == 0 and is cut to
        // what was read.
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t r = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) {
                ok = false;
                break;
            }
            if (r == 0) break;
            got += static_cast<std::size_t>(r);
        }
        bytes.resize(got);
        // a file that grew meanwhile is read to its end
        char more[4096];
        for (ssize_t r; ok && (r = ::read(fd, more, sizeof more)) != 0;) {
            if (r < 0) ok = false;
            else bytes.append(more, static_cast<std::size_t>(r));
        }
    }
    ::close(fd);
    return ok;
}

namespace {

// Size, time and checksum of the source, read in pieces: a run that finds its
// cache never holds the source's text. The stamp is taken before and after the
// reading, so the checksum is that of the content the stamp names.
bool SourceChecksum(const std::string& sourcePath, std::uint64_t& size, std::uint64_t& mtime, std::uint32_t& crc) {
    const int fd = ::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat before {}, after {};
    bool ok = ::fstat(fd, &before) == 0;
    uLong sum = crc32(0L, Z_NULL, 0);
    std::uint64_t total = 0;
    constexpr std::size_t kPiece = 1 << 16;
    const auto piece = std::make_unique<char[]>(kPiece);
    while (ok) {
        const ssize_t r = ::read(fd, piece.get(), kPiece);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            ok = r == 0;
            break;
        }
        sum = crc32(sum, reinterpret_cast<const Bytef*>(piece.get()), static_cast<uInt>(r));
        total += static_cast<std::uint64_t>(r);
    }
    // The content counts only when the byte total equals the size at the start and size and time
    // did not change during the reading; a source being written meanwhile gives false and the
    // caller parses anew.
    ok = ok && ::fstat(fd, &after) == 0 && total == static_cast<std::uint64_t>(before.st_size) &&
         after.st_size == before.st_size && after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
         after.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
    ::close(fd);
    // The outputs are set even when the result is false.
    size = total;
    mtime = static_cast<std::uint64_t>(before.st_mtim.tv_sec) * 1000000000ull +
            static_cast<std::uint64_t>(before.st_mtim.tv_nsec);
    crc = static_cast<std::uint32_t>(sum);
    return ok;
}

}  // namespace

bool ReadFileCache(const std::string& sourcePath, std::string_view kind, std::uint32_t version, std::string& payload) {
    payload.clear();
    std::uint64_t size = 0, mtime = 0;
    std::uint32_t sourceCrc = 0;
    if (!SourceChecksum(sourcePath, size, mtime, sourceCrc)) return false;
    // Clears the cache's own temporary files left by ended saves before it is read.
    RemoveLeftoversOf(CachePath(sourcePath));
    // The file is read into the payload's own string and its header dropped
    // there: no second copy of a large payload.
    std::string& cache = payload;
    if (!ReadWholeFile(CachePath(sourcePath), cache)) return false;
    const std::string expected = Header(kind, version, size, mtime, sourceCrc, {});
    // the header up to the payload's size and checksum must be what this source gives
    const std::size_t fixed = expected.size() - 8;
    const auto refuse = [&payload] {
        payload.clear();
        return false;
    };
    // Compares magic, kind, version, source size, time and checksum in one go.
    if (cache.size() < expected.size() || cache.compare(0, fixed, expected, 0, fixed) != 0) return refuse();
    CacheReader tail(std::string_view(cache).substr(fixed, 8));
    const std::uint32_t payloadSize = tail.U32(), payloadCrc = tail.U32();
    // The payload must fill the file exactly: with a 60-byte header and a 160-byte file, the
    // stored size must be 100.
    if (cache.size() - expected.size() != payloadSize) return refuse();
    if (Crc(cache.data() + expected.size(), payloadSize) != payloadCrc) return refuse();
    // The header is erased in place, so the same string becomes the payload.
    cache.erase(0, expected.size());
    return true;
}

bool WriteFileIfChanged(const std::string& nativePath, const std::string& bytes, std::string* error) {
    std::string before;
    // Equal content is not written again, so the file keeps its time; a file that cannot be read
    // is saved anew.
    return (ReadWholeFile(nativePath, before) && before == bytes) || SaveFileAtomically(nativePath, bytes, error);
}

bool WriteAllAt(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t r = ::write(fd, data + done, size - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        // A write that takes nothing counts as EIO, so the loop cannot spin forever.
        if (r == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(r);
    }
    return true;
}

namespace {

// Returns false so that callers can write "return Failed(...)".
bool Failed(std::string* error, int code) {
    if (error) *error = std::strerror(code);
    return false;
}

bool WriteAll(int fd, const std::string& bytes) { return WriteAllAt(fd, bytes.data(), bytes.size()); }

// The rename itself reaches the device.
void SyncDirectoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // A path without a slash syncs ".".
    const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace


std::string SaveTarget(const std::string& path) {
    struct stat st {};
    // Only a path that is itself a link is resolved; realpath follows a chain of links to the
    // final file.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    // When realpath fails (a link to a missing file), the path itself is returned, and the rename
    // replaces the link.
    return real ? std::string(real.get()) : path;
}

bool SaveFileAtomically(const std::string& nativePath, const std::string& bytes, std::string* error, SaveSync sync,
                        NewFileAccess access) {
    const std::string target = SaveTarget(nativePath);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // Refused before any temporary file is made.
    if (exists && S_ISDIR(old.st_mode)) return Failed(error, EISDIR);
    // a file made read-only stays as it is
    if (exists && ::access(target.c_str(), W_OK) != 0) return Failed(error, errno);
    RemoveLeftoversOf(target);
    // One counter for the whole process, so threads saving the same file get different names;
    // O_EXCL with a retry on EEXIST skips a name that exists already.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    do {
        temp = target + ".sv" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    !exists && access == NewFileAccess::OwnerOnly ? 0600 : 0666);
    } while (fd < 0 && errno == EEXIST);
    if (fd < 0) return Failed(error, errno);
    int code = 0;
    // the permissions first, so that the data are never readable by more than before
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) code = errno;
    // Each step runs only while no earlier one failed; the first error is the one reported.
    if (code == 0 && !WriteAll(fd, bytes)) code = errno;
    if (code == 0 && sync == SaveSync::Yes && ::fsync(fd) != 0) code = errno;
    // A failing close counts too, since delayed write errors can show up there.
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code == 0 && ::rename(temp.c_str(), target.c_str()) != 0) code = errno;
    // The rename comes last, so on any failure the target is untouched and only the temporary file
    // goes.
    if (code != 0) {
        ::unlink(temp.c_str());
        return Failed(error, code);
    }
    // The folder is synced after the rename, so the new name itself reaches the device.
    if (sync == SaveSync::Yes) SyncDirectoryOf(target);
    return true;
}

bool AppendFileChecked(const std::string& nativePath, const std::string& bytes, std::string* error) {
    const int fd = ::open(nativePath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return Failed(error, errno);
    struct stat before {};
    const bool sized = ::fstat(fd, &before) == 0;
    int code = WriteAll(fd, bytes) ? 0 : errno;
    if (code != 0 && sized) {
        // a part of the text is no text: cut it off, unless someone else wrote behind it
        struct stat now {};
        // Cuts back only when the growth fits within this write: before 100 and 50 bytes written
        // give a cut at 130, while 200 means another process appended and the file stays.
        if (::fstat(fd, &now) == 0 && now.st_size > before.st_size &&
            now.st_size <= before.st_size + static_cast<off_t>(bytes.size()))
            (void)::ftruncate(fd, before.st_size);
    }
    if (::close(fd) != 0 && code == 0) code = errno;
    return code == 0 || Failed(error, code);
}

bool AppendLogBounded(const std::string& nativePath, const std::string& bytes, std::int64_t maxBytes,
                      std::string* error) {
    struct stat st {};
    // a link or a device in the log's place is written through, never moved away
    if (::lstat(nativePath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= maxBytes) {
        const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        // Of processes that find the log full at once only the one holding the lock moves it,
        // and only while the name still names the file it opened: the others append to the new one.
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat held {}, named {};
            // Same device and inode means the name still names the opened file; the size check
            // spares a log another process has already rotated and restarted.
            if (::fstat(fd, &held) == 0 && ::lstat(nativePath.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino && held.st_size >= maxBytes)
                (void)::rename(nativePath.c_str(), (nativePath + ".1").c_str());
        }
        if (fd >= 0) ::close(fd);
    }
    // After a rotation the append creates a fresh file under the name.
    return AppendFileChecked(nativePath, bytes, error);
}

// Walks each "/" from index 1, so the root is never made and the last component (the file) is not
// made either: "/a/b/c.txt" makes "/a" and then "/a/b".
bool MakeParentFolder(const std::string& nativePath, std::string* error) {
    const std::size_t last = nativePath.find_last_of('/');
    if (last == std::string::npos || last == 0) return true;
    for (std::size_t at = nativePath.find('/', 1); at != std::string::npos && at <= last;
         at = nativePath.find('/', at + 1)) {
        const std::string dir = nativePath.substr(0, at);
        if (::mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST) continue;
        // errno is kept before stat can change it.
        const int e = errno;
        struct stat st {};
        // A folder that exists but where mkdir failed for another reason (no write right on its
        // parent) still counts.
        if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        return Failed(error, e);
    }
    return true;
}

bool SaveImageAtomically(const QImage& image, const std::string& nativePath, const char* format,
                         std::string* error) {
    // The picture is encoded in memory first, so a failed encoding leaves the file as it was.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) {
        if (error) *error = writer.errorString().toStdString();
        return false;
    }
    return SaveFileAtomically(nativePath, bytes.toStdString(), error);
}

void RemoveLeftoversOfDeadRuns(const std::string& nativeDir) {
    // An empty folder means "./", and a missing trailing slash is added.
    std::string dir = nativeDir.empty() ? std::string("./") : nativeDir;
    if (dir.back() != '/') dir += '/';
    // Only names that carry the number of a process that is gone are
    // provably a save's own; any other name is the user's.
    RemoveFilesOf(dir, [](const std::string& name) {
        long pid = WriterOfTemporary(name);
        // Names of saves are tried first, then those of downloads.
        if (pid == 0) pid = DownloaderOf(name);
        return pid > 0 && ProcessGone(pid);
    });
}

void WriteFileCache(const std::string& sourcePath, std::string_view kind, std::uint32_t version,
                    const std::string& sourceBytes, const std::string& payload) {
    std::uint64_t size = 0, mtime = 0;
    // Unless the file on disk has the size of sourceBytes, the bytes are not what the stamp
    // describes, and no cache is written.
    if (!SourceStamp(sourcePath, size, mtime) || size != sourceBytes.size()) return;
    SaveFileAtomically(CachePath(sourcePath),
                       Header(kind, version, size, mtime, Crc(sourceBytes.data(), sourceBytes.size()), payload) + payload);
}

void CacheWriter::U32(std::uint32_t v) {
    // Lowest byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void CacheWriter::F64(double v) {
    // The double's bit pattern goes as two words, low word first.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    U32(static_cast<std::uint32_t>(bits));
    U32(static_cast<std::uint32_t>(bits >> 32));
}

void CacheWriter::Str(std::string_view s) {
    // The length is a 32-bit word ahead of the bytes.
    U32(static_cast<std::uint32_t>(s.size()));
    out_.append(s.data(), s.size());
}

void CacheWriter::Doubles(const std::vector<double>& v) {
    // A count, then the doubles' raw bytes, which are little-endian by the static_assert.
    U32(static_cast<std::uint32_t>(v.size()));
    const std::size_t at = out_.size();
    out_.resize(at + v.size() * sizeof(double));
    if (!v.empty()) std::memcpy(out_.data() + at, v.data(), v.size() * sizeof(double));
}

std::vector<double> CacheReader::Doubles() {
    const std::uint32_t n = U32();
    // Dividing the rest avoids overflow in n * 8: with 20 bytes left and n = 3, 20 / 8 = 2 < 3
    // fails.
    if (!ok_ || (in_.size() - pos_) / sizeof(double) < n) {
        ok_ = false;
        return {};
    }
    std::vector<double> v(n);
    if (n > 0) std::memcpy(v.data(), in_.data() + pos_, n * sizeof(double));
    pos_ += n * sizeof(double);
    return v;
}

std::uint32_t CacheReader::U32() {
    // pos_ moves only after this check, so in_.size() - pos_ never wraps; after a failure every
    // later read returns 0.
    if (!ok_ || in_.size() - pos_ < 4) {
        ok_ = false;
        return 0;
    }
    std::uint32_t v = 0;
    std::memcpy(&v, in_.data() + pos_, sizeof v);
    pos_ += 4;
    return v;
}

double CacheReader::F64() {
    if (!ok_ || in_.size() - pos_ < sizeof(double)) {
        ok_ = false;
        return 0;
    }
    double v = 0;
    std::memcpy(&v, in_.data() + pos_, sizeof v);
    pos_ += sizeof v;
    return v;
}

std::string_view CacheReader::View() {
    const std::uint32_t n = U32();
    // A length beyond the rest fails without moving pos_.
    if (!ok_ || in_.size() - pos_ < n) {
        ok_ = false;
        return {};
    }
    // A view into in_, not a copy.
    const std::string_view s = in_.substr(pos_, n);
    pos_ += n;
    return s;
}

// Copies the bytes View points at, so the result outlives the payload.
std::string CacheReader::Str() { return std::string(View()); }

}  // namespace nv::platform
