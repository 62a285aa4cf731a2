#include "archive/servercopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "archive/fdcbutil.h"
#include "archive/fdio.h"
#include "archive/fm35d0.h"
#include "platform/filecache.h"

namespace nv {
namespace {

using Outcome = ServerCopyMerge::Outcome;

// A local archive file larger than this is no file of one term.
constexpr std::int64_t kMaxLocalBytes = std::int64_t{512} << 20;

// What goes to the end of the local file.
struct Plan {
    Outcome outcome = Outcome::NothingNew;
    std::string append;
    int units = 0;
    bool clearDcbFlags = false;  // a file that gets records is neither free of duplicates nor sorted
    std::string why;
    int leftOut = 0;  // soundings of the copy the server never ended
};

Plan Refuse(Outcome outcome, std::string why) {
    Plan p;
    p.outcome = outcome;
    p.why = std::move(why);
    return p;
}

bool IsDcb(const std::string& s) {
    return s.size() >= static_cast<std::size_t>(kDcbHeaderSize) && s.compare(0, 3, "DCB") == 0;
}

std::size_t DcbRecordSizeOfKind(unsigned char kind) {
    return kind == 1 ? kDcbRecordSize1 : kind == 2 ? kDcbRecordSize2 : 0;
}

Plan PlanDcb(const std::string& local, const std::string& copy) {
    const unsigned char kind = static_cast<unsigned char>(local[3]);
    const std::size_t size = DcbRecordSizeOfKind(kind);
    if (size == 0 || static_cast<unsigned char>(copy[3]) != kind)
        return Refuse(Outcome::Kept, "the server's copy holds records of another kind");
    const std::size_t header = kDcbHeaderSize;
    if ((local.size() - header) % size != 0) return Refuse(Outcome::PutOff, "a record is being written");
    std::unordered_set<std::string_view> have;
    for (std::size_t at = header; at + size <= local.size(); at += size) have.insert({local.data() + at, size});
    Plan p;
    for (std::size_t at = header; at + size <= copy.size(); at += size) {
        const std::string_view record(copy.data() + at, size);
        if (!have.insert(record).second) continue;
        p.append.append(record);
        ++p.units;
    }
    const unsigned char flags = static_cast<unsigned char>(local[4]);
    p.clearDcbFlags = p.units > 0 && (flags & (kDcbFlagDuplicatesRemoved | kDcbFlagSorted)) != 0;
    p.outcome = p.units > 0 ? Outcome::Added : Outcome::NothingNew;
    return p;
}

// One sounding of a TEMP text: its bytes, and its lines without their blanks
// and line ends (blank lines left out) to tell it from another.
struct Sounding {
    std::size_t from = 0, to = 0;
    std::string key;
    bool ended = true;  // by its "9999" line (else by the next entry's header)
};

// The whole soundings of a text, each ended where the reader ends an entry (its
// "9999" line, or the header of the next entry); rest is where the bytes after
// the last one begin: a sounding still being written at the end of the text.
std::vector<Sounding> Soundings(const std::string& text, std::size_t& rest) {
    std::vector<Sounding> out;
    std::size_t start = 0, pos = 0;
    std::string key;
    bool headed = false;  // the unit began with an entry's header
    while (pos < text.size()) {
        const std::size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) break;  // a line still being written
        const std::string_view line = std::string_view(text).substr(pos, nl - pos);
        const TempEntryLine kind = TempEntryLineKind(line);
        // An entry that the next one's header ends without its "9999" is a unit of
        // its own, so that it is never taken for another with the entry after it.
        if (kind == TempEntryLine::NextEntry && headed) {
            out.push_back({start, pos, std::move(key), false});
            key.clear();
            start = pos;
        }
        if (key.empty()) headed = kind == TempEntryLine::NextEntry;
        std::size_t a = pos, b = nl;
        while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
        while (b > a && (text[b - 1] == '\r' || text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
        if (b > a) {
            key.append(text, a, b - a);
            key += '\n';
        }
        pos = nl + 1;
        if (kind == TempEntryLine::End) {
            out.push_back({start, pos, std::move(key)});
            key.clear();
            headed = false;
            start = pos;
        }
    }
    rest = start;
    return out;
}

bool Blank(std::string_view s) {
    return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

Plan PlanSoundings(const std::string& local, const std::vector<Sounding>& copySoundings, const std::string& copy) {
    std::size_t rest = 0;
    const std::vector<Sounding> own = Soundings(local, rest);
    if (!Blank(std::string_view(local).substr(rest))) return Refuse(Outcome::PutOff, "a sounding is being written");
    std::unordered_set<std::string> have;
    for (const Sounding& s : own) have.insert(s.key);
    Plan p;
    for (const Sounding& s : copySoundings) {
        // One the server never ended would leave the local file with a tail that
        // looks still written, and every later join would wait for it.
        if (have.count(s.key)) continue;
        if (!s.ended) {
            ++p.leftOut;
            continue;
        }
        have.insert(s.key);
        p.append.append(copy, s.from, s.to - s.from);
        ++p.units;
    }
    p.outcome = p.units > 0 ? Outcome::Added : Outcome::NothingNew;
    return p;
}

// Contents of no known kind: the copy may only continue the local file.
Plan PlanBytes(const std::string& local, const std::string& copy) {
    if (copy.size() >= local.size() && copy.compare(0, local.size(), local) == 0) {
        Plan p;
        p.append = copy.substr(local.size());
        p.units = p.append.empty() ? 0 : 1;
        p.outcome = p.units > 0 ? Outcome::Added : Outcome::NothingNew;
        return p;
    }
    if (local.compare(0, copy.size(), copy) == 0) return Plan{};
    return Refuse(Outcome::Kept, "it differs from the server's copy");
}

Plan PlanMerge(const std::string& local, const std::string& copy) {
    if (IsDcb(local) && IsDcb(copy)) return PlanDcb(local, copy);
    std::size_t rest = 0;
    const std::vector<Sounding> soundings = Soundings(copy, rest);
    if (!soundings.empty() && !IsDcb(local)) return PlanSoundings(local, soundings, copy);
    return PlanBytes(local, copy);
}

// What of a copy goes into a new local file: whole records of a DCB file,
// whole soundings of a TEMP text. A record or sounding the server is still
// writing comes with a later copy, as a join takes it; in a new file it
// would be a tail nobody finishes, and every later join would wait for it.
// Contents of no known kind are taken as they are (a later copy continues them).
std::string WholePart(const std::string& copy) {
    if (IsDcb(copy)) {
        const std::size_t size = DcbRecordSizeOfKind(static_cast<unsigned char>(copy[3]));
        if (size == 0) return copy;
        return copy.substr(0, kDcbHeaderSize + (copy.size() - kDcbHeaderSize) / size * size);
    }
    std::size_t rest = 0;
    return Soundings(copy, rest).empty() ? copy : copy.substr(0, rest);
}

// The number of reports of a whole copy, for the log.
int Units(const std::string& copy) {
    if (IsDcb(copy)) {
        const std::size_t size = DcbRecordSizeOfKind(static_cast<unsigned char>(copy[3]));
        if (size > 0) return static_cast<int>((copy.size() - kDcbHeaderSize) / size);
    }
    std::size_t rest = 0;
    const std::size_t n = Soundings(copy, rest).size();
    return n > 0 ? static_cast<int>(n) : 1;
}

// What a copy must hold for the archive file it goes to; empty when it may
// become that file, else why not.
std::string NotOfItsKind(const std::string& nativePath, const std::string& copy) {
    const auto dot = nativePath.find_last_of("./");
    std::string ext = dot == std::string::npos || nativePath[dot] != '.' ? std::string() : nativePath.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".dcb" && (!IsDcb(copy) || DcbRecordSizeOfKind(static_cast<unsigned char>(copy[3])) == 0))
        return "the server's copy is no DCB file";
    std::size_t rest = 0;
    if (ext == ".tlp" && Soundings(copy, rest).empty()) return "the server's copy holds no sounding";
    return {};
}

ServerCopyMerge Failed(const std::string& why) {
    ServerCopyMerge m;
    m.outcome = Outcome::Failed;
    m.why = why;
    return m;
}

std::string Errno() {
    return std::strerror(errno);
}

// A new local file holding copy, put in place only while there is none: a
// decoder that made the file meanwhile keeps it. False with exists set when
// one is there now.
bool CreateNew(const std::string& path, const std::string& copy, bool& exists, std::string& why) {
    exists = false;
    const std::string tmp = path + ".srv" + std::to_string(::getpid());
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = tmp + ": " + Errno();
        return false;
    }
    std::size_t done = 0;
    const bool written = fdio::WriteAll(fd, copy, done);
    const int writeErrno = errno;
    if (::close(fd) != 0 || !written) {
        why = tmp + ": " + std::strerror(written ? errno : writeErrno);
        ::unlink(tmp.c_str());
        return false;
    }
    // A hard link takes the name only when it is free.
    if (::link(tmp.c_str(), path.c_str()) == 0) {
        ::unlink(tmp.c_str());
        return true;
    }
    const int linkErrno = errno;
    struct stat st {};
    if (linkErrno == EEXIST || ::lstat(path.c_str(), &st) == 0) {
        ::unlink(tmp.c_str());
        exists = true;
        return false;
    }
    // A file system without hard links: the name was free a moment ago.
    if (::rename(tmp.c_str(), path.c_str()) == 0) return true;
    why = path + ": " + Errno();
    ::unlink(tmp.c_str());
    return false;
}

}  // namespace

ServerCopyMerge MergeServerCopy(const std::string& nativePath, const std::string& copy) {
    ServerCopyMerge result;
    // What a killed copy of this file left beside it goes first.
    platform::RemoveLeftoversOf(nativePath);
    if (std::string why = NotOfItsKind(nativePath, copy); !why.empty()) return Failed(why);
    struct stat st {};
    const std::string whole = WholePart(copy);
    if (::lstat(nativePath.c_str(), &st) != 0 && errno == ENOENT) {
        bool exists = false;
        std::string why;
        if (CreateNew(nativePath, whole, exists, why)) {
            result.outcome = Outcome::Created;
            result.added = Units(whole);
            return result;
        }
        if (!exists) return Failed(why);
    }
    // The program's own appenders and rewrites wait meanwhile.
    const int fd = DcbOpenLocked(nativePath);
    if (fd < 0) return Failed(Errno());
    struct Closer {
        int fd;
        ~Closer() { DcbCloseLocked(fd); }
    } closer{fd};
    const std::int64_t size = fdio::SizeOf(fd);
    if (size < 0) return Failed(Errno());
    if (size > kMaxLocalBytes) return Failed("the local file is too large (" + std::to_string(size) + " bytes)");
    std::string local(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    if (!fdio::PreadAll(fd, local.data(), local.size(), 0, got)) return Failed(Errno());
    local.resize(got);

    Plan plan = local.empty() ? Plan{Outcome::Added, whole, Units(whole), false, {}} : PlanMerge(local, copy);
    result.outcome = plan.outcome;
    result.why = plan.why;
    result.leftOut = plan.leftOut;
    if (plan.append.empty()) {
        if (result.outcome == Outcome::Added) result.outcome = Outcome::NothingNew;
        return result;
    }
    if (plan.clearDcbFlags) {
        const unsigned char flags =
            static_cast<unsigned char>(local[4]) & static_cast<unsigned char>(~(kDcbFlagDuplicatesRemoved | kDcbFlagSorted));
        if (!fdio::PwriteAll(fd, &flags, 1, 4)) return Failed(Errno());
    }
    // Appended as a decoder appends: whatever another process adds meanwhile stays.
    std::size_t done = 0;
    if (!fdio::AppendAtEnd(fd, plan.append, done)) {
        const std::string why = Errno();
        // A part that went in (a full disk) is taken back, unless another process wrote after it.
        if (done > 0 && ::fstat(fd, &st) == 0 && st.st_size == static_cast<off_t>(local.size() + done))
            (void)::ftruncate(fd, static_cast<off_t>(local.size()));
        return Failed(why);
    }
    result.outcome = Outcome::Added;
    result.added = plan.units;
    return result;
}

ServerCopyMerge MergeServerFile(const std::string& nativePath, const std::string& sourcePath) {
    struct stat st {};
    if (::stat(sourcePath.c_str(), &st) != 0) return Failed(sourcePath + ": " + Errno());
    if (!S_ISREG(st.st_mode)) return Failed(sourcePath + ": not a file");
    if (st.st_size > kMaxLocalBytes)
        return Failed(sourcePath + ": too large (" + std::to_string(st.st_size) + " bytes)");
    std::string copy;
    if (!platform::ReadWholeFile(sourcePath, copy)) return Failed(sourcePath + ": " + Errno());
    ServerCopyMerge m = MergeServerCopy(nativePath, copy);
    if (m.outcome == Outcome::Created) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        (void)::utimensat(AT_FDCWD, nativePath.c_str(), times, 0);
    }
    return m;
}

}  // namespace nv
