/*
 * Rewrites DCB files of record kind 1 in place: it removes duplicate records that share a key
 * (date-time, identifier, BUOY flag) and merges their fields into the one kept, sorts records by
 * station and time, and sorts and de-repeats the lines of the raw ".obs" message file beside them.
 * A rewrite takes the lock file, then opens and holds the file through a RewriteGuard and reads
 * its whole records into a Snapshot. It writes the result to a work file (".new" or ".srt") and
 * repeats catch-up rounds until the file stays as last read. Then it swaps the work file in and
 * carries over records appended after the part read. Duplicates are found with an open-addressing
 * hash key list and merged field by field over a fixed layout of groups 8 to 15.
 * DcbRemoveDuplicatesOfFiles can spread many files over up to four threads that claim files from a
 * shared counter.
 */
#include "archive/dcbmaint.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <cstdio>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "archive/decodelog.h"
#include "archive/fdio.h"
#include "archive/sharedrewrite.h"
#include "foundation/dfiles.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"
#include "platform/paths.h"

namespace nv {

namespace {

// Every snapshot, key, merge and output file here works in records of this size; ReadRecords cuts
// the bytes after the header into such slices.
constexpr int kRecordSize = kDcbRecordSize1;
// PutInPlace stops retrying the swap once the count of failed attempts reaches this; each earlier
// failure waits one RenamePause.
constexpr int kRenameAttempts = 11;
// Rounds of waiting for a torn tail to become a whole record.
constexpr int kTornRounds = 40;
// The first sighting of a torn size sets the count to 0, so the size must then hold still through
// three more 50 ms rounds (about 150 ms) before the tail is taken as a crash remnant.
constexpr int kTornSettledRounds = 3;

// Set by SetDcbRenamePause; while empty, RenamePause sleeps one second.
std::function<void()> g_renamePause;

void RenamePause() {
    if (g_renamePause)
        g_renamePause();
    else
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

// --- record layout of the data part (kind 1) ---------------------------------
// A word is one field: present when its first byte is below 255, copied whole.

struct Field {
    int pos;    // 1-based
    int width;  // 1 or 2
};

// Fields of groups 8 to 14 in record order; group 15 is left to Group15Fields because its layout
// varies.
std::vector<Field> CommonFields() {
    std::vector<Field> f;
    auto b = [&](int p) { f.push_back({p, 1}); };
    auto w = [&](int p) { f.push_back({p, 2}); };
    b(22);                                      // group 8: direction, eight words
    for (int p = 23; p <= 37; p += 2) w(p);
    for (int p = 39; p <= 73; p += 2) w(p);     // group 9
    w(75), w(77), w(79), w(81), b(83);          // group 10: three pairs, a word, a byte
    w(84), w(86), w(88), w(90), w(92), b(94), b(95);  // group 11
    for (int p = 96; p <= 103; ++p) b(p);
    w(104);
    for (int p = 106; p <= 112; ++p) b(p);
    // Four entries of byte, byte, word: k = 0 gives 113, 114 and 115-116, k = 3 gives 125, 126 and
    // 127-128, so group 12 starts at 129.
    for (int k = 0; k < 4; ++k) b(113 + 4 * k), b(114 + 4 * k), w(115 + 4 * k);
    w(129), w(131), b(133), w(134), b(136), w(137), b(139), b(140);  // group 12
    w(141), w(143), b(145), b(146);                                  // group 13
    b(147), b(148);                                                  // group 14
    // Ten words 149..167, the last ending at 168: the offsets 2..20 that the group 14 accessors
    // read.
    for (int p = 149; p <= 167; p += 2) w(p);
    return f;
}

// Group 15 holds sea state (marine records), special bytes (kind 9) or
// cloud entries ending in a word; the writer picks the layout from the header.
enum class Layout15 { Marine, Special, Cloud };

// Flag 0x40 (the ship mark of the sort key) or 0x20 (the BUOY mark of the duplicate key) always
// gives Marine, and so does a group 7 word below 10 unless the kind digit is 9. Example: kind 9
// with the word at 5 and no flags gives Special, kind 1 with it at 5 gives Marine, kind 1 with it
// at 300 gives Cloud.
Layout15 Group15Layout(const TOBSbuffer& h) {
    const int kind = h.record[4] % 10;
    const std::uint8_t flags = h.record[14];
    const int elevation = DcbGetWord(h, DcbFieldPos(h, 7) + 4);
    if ((elevation < 10 && kind != 9) || (flags & 0x40) != 0 || (flags & 0x20) != 0) return Layout15::Marine;
    return kind == 9 ? Layout15::Special : Layout15::Cloud;
}

std::vector<Field> Group15Fields(Layout15 layout) {
    std::vector<Field> f;
    // Marine and Special: 19 single bytes 169..187. Cloud: bytes 169..185, then one word at
    // 186-187 copied whole.
    const int last = layout == Layout15::Cloud ? 185 : 187;
    for (int p = 169; p <= last; ++p) f.push_back({p, 1});
    if (layout == Layout15::Cloud) f.push_back({186, 2});
    return f;
}

// -1 gives the common fields; 0, 1 and 2 index the group-15 lists in Layout15 order, as
// MergeRecords passes the enum's value. The static lists are built on first call.
const std::vector<Field>& Fields(int which) {
    static const std::vector<Field> common = CommonFields();
    static const std::vector<Field> g15[3] = {Group15Fields(Layout15::Marine), Group15Fields(Layout15::Special),
                                              Group15Fields(Layout15::Cloud)};
    return which < 0 ? common : g15[which];
}

// Overlay: each present source field replaces the target's. Fill: a present source field goes only
// where the target's is missing.
enum class Merge { Overlay, Fill };

void MergeFields(const DcbRecord& src, DcbRecord& dst, Merge mode, const std::vector<Field>& fields) {
    for (const Field& f : fields) {
        const std::size_t i = static_cast<std::size_t>(f.pos - 1);
        // Presence is judged by the first byte alone, so a word whose first byte is 255 counts as
        // missing whatever its second byte holds, in source and target alike.
        if (src[i] == 255) continue;
        if (mode == Merge::Fill && dst[i] != 255) continue;
        for (int k = 0; k < f.width; ++k) dst[i + static_cast<std::size_t>(k)] = src[i + static_cast<std::size_t>(k)];
    }
}

// Group 15 is merged only when both records carry it in the same layout;
// otherwise the target keeps its own.
void MergeRecords(const DcbRecord& src, Layout15 srcLayout, DcbRecord& dst, Layout15 dstLayout, Merge mode) {
    MergeFields(src, dst, mode, Fields(-1));
    if (srcLayout == dstLayout) MergeFields(src, dst, mode, Fields(static_cast<int>(srcLayout)));
}

// The public merges act only when both handles hold kind-1 records of the kind-1 size; otherwise
// the target is left unchanged.
bool IsKind1(const TOBSbuffer& h) { return h.recordKind == 1 && h.recordSize == kRecordSize; }

// Merges the earlier duplicate B into the kept record A.
void MergeDuplicate(TOBSbuffer& a, TOBSbuffer& b) {
    // Positions are taken from A's layout and used on both records.
    const std::size_t p2 = static_cast<std::size_t>(DcbFieldPos(a, 2) - 1);
    const std::size_t p6 = static_cast<std::size_t>(DcbFieldPos(a, 6) - 1);
    const Layout15 la = Group15Layout(a);
    const Layout15 lb = Group15Layout(b);
    auto& ra = a.record;
    auto& rb = b.record;
    auto copyData = [](const DcbRecord& from, DcbRecord& to, int start) {
        std::copy(from.begin() + (start - 1), from.begin() + kRecordSize, to.begin() + (start - 1));
    };
    // The lower stationKind wins; with equal stationKind the higher kindTens wins; with both
    // equal, A stays the base. The loser only fills the winner's missing fields, and field 6 bytes
    // are OR-ed, unless the winner won by kindTens: then its field 2 and 6 bytes replace the
    // loser's, plus its whole data part from kindTens 20 on, or only its present fields below 20.
    if (a.stationKind == b.stationKind) {
        if (a.kindTens == b.kindTens) {
            ra[p6] |= rb[p6];
            MergeRecords(rb, lb, ra, la, Merge::Fill);
        } else if (b.kindTens > a.kindTens) {
            ra[p6] = rb[p6];
            ra[p2] = rb[p2];
            if (b.kindTens >= 20)
                copyData(rb, ra, b.dataPartStart);
            else
                MergeRecords(rb, lb, ra, la, Merge::Overlay);
        } else {
            rb[p6] = ra[p6];
            rb[p2] = ra[p2];
            if (a.kindTens >= 20)
                copyData(ra, rb, a.dataPartStart);
            else
                MergeRecords(ra, la, rb, lb, Merge::Overlay);
            // The result was built in B; A takes its bytes, so the caller always finds the merge
            // in A.
            ra = rb;
        }
    } else if (a.stationKind < b.stationKind) {
        ra[p6] |= rb[p6];
        MergeRecords(rb, lb, ra, la, Merge::Fill);
    } else {
        rb[p6] |= ra[p6];
        MergeRecords(ra, la, rb, lb, Merge::Fill);
        ra = rb;
    }
    // A's bytes may now be B's, so its decoded header values are derived from them again.
    DcbDecodeHeader(a);
}

// --- files ------------------------------------------------------------------

std::string WithExt(const std::string& nativePath, const std::string& ext) {
    const DateiName n = DcbLockName(nativePath);
    return n.dir + n.name + ext;
}

// The lock file of a data file, held for the guard's life (when locking is on).
class LockFileGuard {
  public:
    explicit LockFileGuard(const std::string& nativePath) : name_(DcbLockName(nativePath)) {
        // A FileLockAge below 1 turns locking off: nothing is taken and Failed stays false.
        if (FileLockAge < 1) return;
        if (LockFileWait(name_, !IsInteractive()) != 0) {
            failed_ = true;
            return;
        }
        // Only a lock actually taken is released by the destructor.
        held_ = true;
    }
    ~LockFileGuard() {
        if (held_) UnlockFile(name_);
    }
    LockFileGuard(const LockFileGuard&) = delete;
    LockFileGuard& operator=(const LockFileGuard&) = delete;
    bool Failed() const { return failed_; }

  private:
    DateiName name_;
    bool held_ = false;
    bool failed_ = false;
};

using Fd = FileHandle;

bool Older(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Letters compare without ASCII case; bytes pass through unsigned char because tolower is
// undefined for negative char values.
bool EndsWithNoCase(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    for (std::size_t k = 0; k < tail.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + k])) !=
            std::tolower(static_cast<unsigned char>(tail[k])))
            return false;
    return true;
}

// Deletes ".scr" files of dir older than start, except those of a run still
// at work (its ".new" is there).
void DeleteOldScratchFiles(const std::string& dir, const struct timespec& start) {
    // An empty dir means the current folder; otherwise dir must end in a separator, because the
    // name is appended to it directly.
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return;
    // Names are gathered and the directory is closed before any unlink, so no deletion happens
    // during the readdir walk.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
    ::closedir(d);
    for (const std::string& name : names) {
        if (!EndsWithNoCase(name, ".scr")) continue;
        const std::string path = dir + name;
        struct stat st {};
        // lstat keeps symlinks out; only regular files modified strictly before start, the time
        // this run began, are candidates.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !Older(st.st_mtim, start)) continue;
        // Drops the four characters ".scr" to look for that run's work file beside it, in either
        // case.
        const std::string base = path.substr(0, path.size() - 4);
        struct stat busy {};
        if (::stat((base + ".new").c_str(), &busy) == 0 || ::stat((base + ".NEW").c_str(), &busy) == 0) continue;
        ::unlink(path.c_str());
    }
}

// Within a batch a folder is swept once: with the setting off the run
// leaves no scratch files of its own.
bool SweptInThisBatch(const std::string& dir) {
    // Per thread, because each worker of DcbRemoveDuplicatesOfFiles runs its own batch.
    thread_local std::uint64_t batch = 0;
    thread_local std::unordered_set<std::string> swept;
    const std::uint64_t id = CurrentLateTailBatch();
    // Outside any batch (id 0) the result is false, so every call sweeps.
    if (id == 0) return false;
    if (id != batch) {
        batch = id;
        swept.clear();
    }
    // True when dir was already seen in this batch: of two files in one folder, the first call
    // sweeps and the second does not.
    return !swept.insert(dir).second;
}

// Files from which a run shares the work between threads, and the threads.
constexpr std::size_t kSharedFromFiles = 8;
// With locking on or fewer than kSharedFromFiles files, the calling thread does the files one by
// one.
constexpr std::size_t kMaxWorkers = 4;

// What a file held when it was last read: its size and its whole records,
// back to back.
struct Snapshot {
    // -1 until read; together with mtime it lets AsSeen tell whether the file moved since.
    std::int64_t size = -1;
    struct timespec mtime {};
    std::string data;
    std::size_t Count() const { return data.size() / kRecordSize; }
    const unsigned char* Record(std::size_t k) const {
        return reinterpret_cast<const unsigned char*>(data.data()) + k * kRecordSize;
    }
};

// False on a stat or read error or when the file is shorter than its header; data is then left
// empty.
bool ReadRecords(int fd, Snapshot& snap) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    snap.size = static_cast<std::int64_t>(st.st_size);
    snap.mtime = st.st_mtim;
    snap.data.clear();
    if (snap.size < kDcbHeaderSize) return false;
    // Whole records only, rounded down: with header H and record size R, a size of H + 2.5 R reads
    // 2 records.
    const std::int64_t n = (snap.size - kDcbHeaderSize) / kRecordSize;
    snap.data.resize(static_cast<std::size_t>(n) * kRecordSize);
    std::size_t got = 0;
    if (!fdio::PreadAll(fd, snap.data.data(), snap.data.size(), kDcbHeaderSize, got)) return false;
    // If the file shrank after fstat, fewer bytes arrive, and data is cut to the whole records
    // actually read.
    snap.data.resize(got / kRecordSize * kRecordSize);
    return true;
}

DcbRecord RecordOf(const unsigned char* bytes) {
    DcbRecord r{};
    std::memcpy(r.data(), bytes, kRecordSize);
    return r;
}

// Sign and magnitude, high byte first: 0x01 0x00 is 256 and 0x80 0x05 is -5.
int RawWordAt(const unsigned char* r) {
    const int mag = ((r[0] & 0x7f) << 8) | r[1];
    return (r[0] & 0x80) != 0 ? -mag : mag;
}

// "yyyymmddhhnn" of a record's group 1, the day text cached across records
// (a file mostly holds one day).
class DateKeys {
  public:
    // Writes the 12 characters at out.
    void Into(const unsigned char* r, char* out) {
        // Group 1 holds a day word offset by 32767 and the minutes of the day.
        const int days = RawWordAt(r) + 32767;
        const int minutes = RawWordAt(r + 2);
        // Parts out of range skip the cache and go through the full conversion of days plus a day
        // fraction; minutes 1500, for example, add about 1.04 days.
        if (days < 0 || minutes < 0 || minutes >= 1440) {
            const std::string text = DateTimeToYYYYMMDDhhnn(days + minutes / 1440.0);
            std::memcpy(out, text.data(), 12);
            return;
        }
        // Only the eight date characters are cached, by day number, since consecutive records
        // mostly share a day.
        if (days != day_) {
            day_ = days;
            std::memcpy(text_, DateTimeToYYYYMMDDhhnn(days).data(), 8);
        }
        std::memcpy(out, text_, 8);
        // Minutes 615 give hh 10 and nn 15, written as "1015".
        const int hh = minutes / 60;
        const int nn = minutes % 60;
        out[8] = static_cast<char>('0' + hh / 10);
        out[9] = static_cast<char>('0' + hh % 10);
        out[10] = static_cast<char>('0' + nn / 10);
        out[11] = static_cast<char>('0' + nn % 10);
    }
    std::string Of(const unsigned char* r) {
        std::string key(12, '\0');
        Into(r, key.data());
        return key;
    }

  private:
    int day_ = -1;
    char text_[8] = {};
};

// Group 3 without trailing blanks, as the header decode gives it.
std::size_t IdentifierLength(const unsigned char* r) {
    // Identifier bytes 5..11; trailing blanks or NULs are cut, so "AB" followed by five blanks
    // gives 2.
    std::size_t n = 7;
    while (n > 0 && (r[5 + n - 1] == ' ' || r[5 + n - 1] == 0)) --n;
    return n;
}

void AppendIdentifier(std::string& key, const unsigned char* r) {
    key.append(reinterpret_cast<const char*>(r + 5), IdentifierLength(r));
}

// The duplicate key: date, identifier and "BUOY" for a record with that flag.
constexpr std::size_t kKeyRoom = 12 + 7 + 4;
// Fills the caller's buffer and returns a view into it that is valid only while key lives; the
// length is 12 plus the identifier length, plus 4 when flag 0x20 of byte 14 is set.
std::string_view KeyInto(const unsigned char* r, DateKeys& dates, char (&key)[kKeyRoom]) {
    dates.Into(r, key);
    const std::size_t id = IdentifierLength(r);
    std::memcpy(key + 12, r + 5, id);
    std::size_t n = 12 + id;
    if ((r[14] & 0x20) != 0) {
        std::memcpy(key + n, "BUOY", 4);
        n += 4;
    }
    return {key, n};
}

std::string KeyOf(const unsigned char* r) {
    DateKeys dates;
    char key[kKeyRoom];
    return std::string(KeyInto(r, dates, key));
}

// With record size R, a file of H + R + 10 bytes is torn and one of H + 2R is not; a file shorter
// than its header is never torn.
bool TornTail(std::int64_t size) { return size >= kDcbHeaderSize && (size - kDcbHeaderSize) % kRecordSize != 0; }

// True while the file is as snap saw it (size and modification time).
bool AsSeen(int fd, const Snapshot& snap) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_size == snap.size && st.st_mtim.tv_sec == snap.mtime.tv_sec &&
           st.st_mtim.tv_nsec == snap.mtime.tv_nsec;
}

// Takes in what another process wrote since snap was read, under the locks
// the caller holds. A tail that is not a whole record is waited for while the
// file grows; one that stays (a crash) is left out and logged. False when the
// file keeps changing or cannot be read.
bool CatchUp(int fd, const std::string& path, Snapshot& snap, bool& changed) {
    changed = false;
    std::int64_t last = -1;
    int settled = 0;
    // Each round measures the file again. A growing torn tail resets the settle count. After 40
    // rounds without settling, the file is given up.
    for (int round = 0; round < kTornRounds; ++round) {
        const std::int64_t size = fdio::SizeOf(fd);
        if (size < 0) return false;
        if (TornTail(size)) {
            settled = size == last ? settled + 1 : 0;
            last = size;
            if (settled < kTornSettledRounds) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            // The settled partial record stays out of snap, because ReadRecords takes whole
            // records only.
            DecodeLog("incomplete last record left out : " + path);
        }
        // Nothing moved since snap: it is kept, and changed stays false.
        if (AsSeen(fd, snap)) return true;
        Snapshot fresh;
        if (!ReadRecords(fd, fresh)) return false;
        // Only different record bytes count as a change; a torn tail added after the same records
        // does not.
        changed = changed || fresh.data != snap.data;
        snap = std::move(fresh);
        if (!TornTail(size)) return true;
        // With a torn tail, the read counts only if the size did not move during it.
        return fdio::SizeOf(fd) == size;
    }
    DecodeLog("file still growing, left as it is : " + path);
    return false;
}

// Records another process appended to the file of fromFd after its first
// readEnd bytes go to the file at path, which may then hold duplicates again:
// its flags are cleared.
void CarryOverLateRecords(int fromFd, std::int64_t readEnd, const std::string& path) {
    // The archive layer moves the late bytes. The callback clears the duplicates-removed and
    // sorted flags in header byte 4 of the target, because late records may be neither.
    CarryOverLateTail(fromFd, readEnd, path, kDcbHeaderSize, kRecordSize, [](int fd) {
        unsigned char flags = 0;
        if (::pread(fd, &flags, 1, 4) != 1) return;
        flags = static_cast<unsigned char>(flags & ~(kDcbFlagDuplicatesRemoved | kDcbFlagSorted));
        if (::pwrite(fd, &flags, 1, 4) != 1) DecodeLog("header flags not cleared");
    });
}

// One record per key, the duplicates merged into it, and the dropped
// records in the order they were met: numbers of records of the snapshot,
// with the merged records beside them.
struct Deduped {
    // 0-based snapshot record numbers; kept runs from the file's end backwards.
    std::vector<std::int32_t> kept;
    std::vector<std::int32_t> dropped;
    // Only kept records whose duplicates differed in their data have an entry.
    std::unordered_map<std::int32_t, DcbRecord> merged;  // by position in kept
};

Deduped RemoveDuplicatesOf(const Snapshot& snap) {
    Deduped out;
    const std::size_t n = snap.Count();
    TRecPointerList keys;
    RecPointerReserve(keys, n, kKeyRoom);
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;  // (number in kept, number in dropped)
    DateKeys dates;
    // Walking from the last record back keeps the latest record of each key and drops earlier
    // ones. Example: records A1, B, A2, where A1 and A2 share a key, give kept {2, 1}, dropped {0}
    // and the pair (1, 1).
    for (std::size_t i = n; i-- > 0;) {
        const unsigned char* r = snap.Record(i);
        char room[kKeyRoom];
        const std::string_view key = KeyInto(r, dates, room);
        const std::int32_t j = RecPointerFind(key, keys);
        if (j == 0) {
            out.kept.push_back(static_cast<std::int32_t>(i));
            // The list stores the 1-based place in kept, since RecPointerFind returns 0 for an
            // absent key.
            RecPointerAdd(keys, key, static_cast<std::int32_t>(out.kept.size()));
        } else {
            out.dropped.push_back(static_cast<std::int32_t>(i));
            pairs.emplace_back(j, static_cast<std::int32_t>(out.dropped.size()));
        }
    }
    RecPointerFree(keys);
    TOBSbuffer a;
    TOBSbuffer b;
    // Pairs run in the order met, so a kept record's duplicates merge latest first, each into the
    // result of the merge before.
    for (const auto& [j, k] : pairs) {
        const auto it = out.merged.find(j - 1);
        DcbSetRecord(a, it != out.merged.end() ? it->second : RecordOf(snap.Record(static_cast<std::size_t>(out.kept[static_cast<std::size_t>(j - 1)]))), 0);
        DcbSetRecord(b, RecordOf(snap.Record(static_cast<std::size_t>(out.dropped[static_cast<std::size_t>(k - 1)]))), 0);
        // A duplicate with the same kindTens and data part adds nothing and is skipped.
        if (!DcbRecordsDiffer(a, b)) continue;
        MergeDuplicate(a, b);
        out.merged[j - 1] = a.record;
    }
    return out;
}

// The kept records follow in kept order, merged ones replacing their originals: in the A1, B, A2
// example the file holds A2 merged with A1, then B.
std::string KeptFile(const Snapshot& snap, const Deduped& d, std::uint8_t flags) {
    std::string out = DcbHeaderBytes(flags);
    out.resize(kDcbHeaderSize + d.kept.size() * kRecordSize);
    char* to = out.data() + kDcbHeaderSize;
    for (std::size_t k = 0; k < d.kept.size(); ++k, to += kRecordSize) {
        const auto it = d.merged.find(static_cast<std::int32_t>(k));
        const void* from = it != d.merged.end() ? static_cast<const void*>(it->second.data())
                                                : static_cast<const void*>(snap.Record(static_cast<std::size_t>(d.kept[k])));
        std::memcpy(to, from, kRecordSize);
    }
    return out;
}

// Serves both the sorted file and the scratch file of dropped records.
std::string RecordsFile(const Snapshot& snap, const std::vector<std::int32_t>& numbers, std::uint8_t flags) {
    std::string out = DcbHeaderBytes(flags);
    out.resize(kDcbHeaderSize + numbers.size() * kRecordSize);
    char* to = out.data() + kDcbHeaderSize;
    for (std::int32_t i : numbers) {
        std::memcpy(to, snap.Record(static_cast<std::size_t>(i)), kRecordSize);
        to += kRecordSize;
    }
    return out;
}

// Checks the header of an open DCB file; false for anything but a kind-1
// file with records.
bool ReadHeader(int fd, unsigned char (&header)[kDcbHeaderSize]) {
    std::size_t got = 0;
    // A short read fails just as a wrong "DCB" magic or another record kind does.
    if (!fdio::PreadAll(fd, header, sizeof header, 0, got) || got < sizeof header) return false;
    return std::memcmp(header, "DCB", 3) == 0 && header[3] == kDcbDefaultKind;
}

// A work file that cannot take the new contents (a full disk): logged with the
// reason; the file stays as it was.
void LogWorkFileNotWritten(const WorkFile& work) {
    // errno must still be that of the failed write, so this is called right after it.
    DecodeLog("work file not written (" + std::string(std::strerror(errno)) + ") : " + work.Path());
}

// Puts the work file in place of path under the guard: the attempts of the
// archive layer, the copy ".cpy" before the second.
RewriteGuard::Swap PutInPlace(RewriteGuard& guard, WorkFile& work, const std::string& path, bool& newWritten) {
    // The callback gets the count of failed attempts and returns whether to try again; after the
    // first failure it copies the current file to ".cpy", keeping its date.
    return guard.Replace(
        work,
        [&](int failed) {
            if (failed >= kRenameAttempts) return false;
            if (failed == 1) CopyFileKeepDate(path, WithExt(path, ".cpy"));
            RenamePause();
            return true;
        },
        &newWritten);
}

}  // namespace

// --- key list ---------------------------------------------------------------

namespace {

std::size_t KeyHash(std::string_view key) {
    // After FNV-1a, the final fold mixes the high bits into the low ones, which alone pick the
    // slot through the mask.
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

// Linear probing: index holds 1-based node numbers with 0 for a free slot, and slots is a power of
// two so that the mask wraps. For a repeated key only the first node gets a slot.
void Reindex(TRecPointerList& list, std::size_t slots) {
    list.index.assign(slots, 0);
    const std::size_t mask = slots - 1;
    for (std::size_t k = 0; k < list.nodes.size(); ++k) {
        const std::string_view key = list.Key(list.nodes[k]);
        std::size_t at = KeyHash(key) & mask;
        while (list.index[at] != 0 && list.Key(list.nodes[static_cast<std::size_t>(list.index[at] - 1)]) != key)
            at = (at + 1) & mask;
        if (list.index[at] == 0) list.index[at] = static_cast<std::int32_t>(k + 1);
    }
}

}  // namespace

// Slots grow as powers of two from 16 to at least 2n (n = 100 gives 256), so at most half fill;
// the index is only ever rebuilt larger.
void RecPointerReserve(TRecPointerList& list, std::size_t n, std::size_t keyLength) {
    list.nodes.reserve(n);
    list.keys.reserve(n * keyLength);
    std::size_t slots = 16;
    while (slots < 2 * n) slots *= 2;
    if (slots > list.index.size()) Reindex(list, slots);
}

void RecPointerAdd(TRecPointerList& list, std::string_view key, std::int32_t recordNumber) {
    // Grows before the new node goes in, so nodes stay at most half the slots; an empty index
    // starts at 16.
    if (2 * (list.nodes.size() + 1) > list.index.size()) Reindex(list, std::max<std::size_t>(16, list.index.size() * 2));
    list.nodes.push_back({static_cast<std::uint32_t>(list.keys.size()), static_cast<std::uint32_t>(key.size()),
                          recordNumber});
    list.keys.append(key);
    const std::size_t mask = list.index.size() - 1;
    std::size_t at = KeyHash(key) & mask;
    while (list.index[at] != 0) {
        // a later node of a known key is kept in the list but not indexed
        if (list.Key(list.nodes[static_cast<std::size_t>(list.index[at] - 1)]) == key) return;
        at = (at + 1) & mask;
    }
    list.index[at] = static_cast<std::int32_t>(list.nodes.size());
}

// Returns 0 for an empty list or an absent key, so stored record numbers must not be 0. The probe
// ends because at least half the slots are free.
std::int32_t RecPointerFind(std::string_view key, const TRecPointerList& list) {
    if (list.index.empty()) return 0;
    const std::size_t mask = list.index.size() - 1;
    for (std::size_t at = KeyHash(key) & mask; list.index[at] != 0; at = (at + 1) & mask) {
        const TRecPointer& node = list.nodes[static_cast<std::size_t>(list.index[at] - 1)];
        if (list.Key(node) == key) return node.recordNumber;
    }
    return 0;
}

void RecPointerFree(TRecPointerList& list) {
    list.nodes.clear();
    list.nodes.shrink_to_fit();
    list.keys.clear();
    list.keys.shrink_to_fit();
    list.index.clear();
    list.index.shrink_to_fit();
}

std::string DcbDuplicateKey(const TOBSbuffer& h) { return KeyOf(h.record.data()); }

// --- merges -----------------------------------------------------------------

bool DcbRecordsDiffer(const TOBSbuffer& a, const TOBSbuffer& b) {
    // Different kindTens always count as a difference; otherwise every byte from A's data part
    // start to the array end is compared. A start outside 1..kDcbRecordBytes also counts as a
    // difference.
    if (a.kindTens != b.kindTens) return true;
    const int start = a.dataPartStart;
    if (start < 1 || start > kDcbRecordBytes) return true;
    return !std::equal(a.record.begin() + (start - 1), a.record.end(), b.record.begin() + (start - 1));
}

void DcbCopyDataPart(const TOBSbuffer& source, TOBSbuffer& target) {
    const int start = source.dataPartStart;
    // Copies up to the source's record size, capped at the array; nothing is copied for a bad
    // start.
    const int end = std::min(source.recordSize, kDcbRecordBytes);
    if (start < 1 || end < start) return;
    std::copy(source.record.begin() + (start - 1), source.record.begin() + end, target.record.begin() + (start - 1));
}

void DcbOverlayPresent(const TOBSbuffer& source, TOBSbuffer& target) {
    if (!IsKind1(source) || !IsKind1(target)) return;
    MergeRecords(source.record, Group15Layout(source), target.record, Group15Layout(target), Merge::Overlay);
}

void DcbFillMissing(const TOBSbuffer& source, TOBSbuffer& target) {
    if (!IsKind1(source) || !IsKind1(target)) return;
    MergeRecords(source.record, Group15Layout(source), target.record, Group15Layout(target), Merge::Fill);
}

void SetDcbRenamePause(std::function<void()> pause) { g_renamePause = std::move(pause); }

// --- duplicates removal -----------------------------------------------------

bool DcbRemoveDuplicates(const std::string& fileName) {
    FinishDueLateTails();
    // With this setting, the raw ".obs" file beside it is sorted first.
    if (Settings().archive_after_decoding) ObsArchiveSort(fileName);
    const std::string path = platform::ResolvePath(fileName);
    LockFileGuard lock(path);
    if (lock.Failed()) return false;
    RewriteGuard guard;
    // Only a Ready start goes on; Failed is logged with errno, and any other result returns
    // quietly.
    RewriteGuard::Start start = guard.Open(path);
    if (start == RewriteGuard::Start::Failed)
        DecodeLog("duplicates not removed (" + std::string(std::strerror(errno)) + ") : " + path);
    if (start != RewriteGuard::Start::Ready) return false;
    unsigned char header[kDcbHeaderSize];
    if (!ReadHeader(guard.Fd(), header)) {
        DecodeLog("not a DCB file of record kind 1 : " + path);
        return false;
    }
    // The flag in header byte 4 marks a file already done; only the work files of an earlier run
    // are cleared away.
    if ((header[4] & kDcbFlagDuplicatesRemoved) != 0) {
        // a run killed after the swap
        WorkFile::RemoveLeftover(WithExt(path, ".new"));
        WorkFile::RemoveLeftover(path + ".old");
        return false;
    }
    // No other process writes the file from here on; our own appenders wait.
    if (guard.Hold() != RewriteGuard::Start::Ready) return false;
    // A rewrite that would have to wait is given up now.
    if (RewriteMustWait(guard.Fd(), path)) return false;
    Snapshot snap;
    if (!ReadRecords(guard.Fd(), snap) || snap.Count() == 0) return false;

    const std::string newPath = WithExt(path, ".new");
    const std::string scrPath = WithExt(path, ".scr");
    WorkFile newFile;
    if (!newFile.Create(newPath)) {
        DecodeLog("work file not created (" + std::string(std::strerror(errno)) + ") : " + newPath);
        return false;
    }
    if (newFile.TakenOver()) DecodeLog("work file of an ended run taken over : " + newPath);
    // The work file's time marks this run's start; at the end, scratch files older than it may be
    // swept.
    struct stat started {};
    ::fstat(newFile.ReadFd(), &started);

    // The old header's buoy time shift flag carries over into the new header.
    const std::uint8_t buoyShift = header[4] & kDcbFlagBuoyTimeShift;
    Deduped result = RemoveDuplicatesOf(snap);
    std::int64_t newSize = 0;
    // Every round but the first ends the loop once the file is as last read. Otherwise CatchUp
    // rereads it; round 0 always writes the work file, and later rounds rewrite it only after
    // changed records, removing duplicates again. More than 20 rounds or a failed catch-up gives
    // up with the file untouched.
    for (int round = 0;; ++round) {
        bool changed = false;
        if (round > 0 && AsSeen(guard.Fd(), snap)) break;
        if (round > 20 || !CatchUp(guard.Fd(), path, snap, changed)) return false;
        if (changed || round == 0) {
            if (changed) result = RemoveDuplicatesOf(snap);
            const std::string kept = KeptFile(snap, result, kDcbFlagDuplicatesRemoved | buoyShift);
            if (!newFile.Write(kept)) {
                LogWorkFileNotWritten(newFile);
                return false;
            }
            newSize = static_cast<std::int64_t>(kept.size());
        }
    }
    // The dropped records are kept only when asked for; without the setting
    // the file would be deleted at the end anyway.
    const bool keepScratch = Settings().savebackup && !result.dropped.empty();
    if (keepScratch) {
        // Dropped records go in the order met, latest first. If writing fails, the partly written
        // scratch file is removed and the swap is not tried.
        Fd scrFd(::open(scrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (scrFd.get() < 0 || !fdio::ReplaceContents(scrFd.get(), RecordsFile(snap, result.dropped, buoyShift))) {
            DecodeLog("work file not written : " + scrPath);
            scrFd.Close();
            ::unlink(scrPath.c_str());
            return false;
        }
    }
    struct stat mode {};
    ::fstat(guard.Fd(), &mode);
    bool newWritten = false;
    if (!newFile.Finish(mode.st_mode)) {
        LogWorkFileNotWritten(newFile);
        if (keepScratch) ::unlink(scrPath.c_str());
        return false;
    }
    // If the swap fails, records the work file took after its first newSize bytes go back to the
    // data file, and the scratch file is removed.
    const RewriteGuard::Swap swapped = PutInPlace(guard, newFile, path, newWritten);
    if (swapped != RewriteGuard::Swap::Done) {
        if (newWritten) CarryOverLateRecords(newFile.ReadFd(), newSize, path);
        if (keepScratch) ::unlink(scrPath.c_str());
        return false;
    }
    // guard.Fd still reads the replaced file: records appended to it after the part read move to
    // the new file.
    CarryOverLateRecords(guard.Fd(), kDcbHeaderSize + static_cast<std::int64_t>(snap.Count()) * kRecordSize, path);
    // Without backups, old scratch files of the folder are swept, once per batch.
    if (!Settings().savebackup) {
        const std::string dir = DcbLockName(path).dir;
        if (!SweptInThisBatch(dir)) DeleteOldScratchFiles(dir, started.st_mtim);
    }
    return true;
}

std::size_t DcbRemoveDuplicatesOfFiles(const std::vector<std::string>& files,
                                       const std::function<bool(std::size_t done)>& goOn) {
    const std::size_t n = files.size();
    // Example: 10 files on 8 hardware threads give 4 workers. One hardware thread, or an unknown
    // count (0), gives 1, and a single worker takes the one-by-one path.
    const std::size_t workers =
        FileLockAge >= 1 || n < kSharedFromFiles
            ? 0
            : std::min<std::size_t>({kMaxWorkers, std::max(1u, std::thread::hardware_concurrency()), n});
    // goOn(k) is asked before each file; the result is the number of files started.
    if (workers <= 1) {
        LateTailBatch batch;
        for (std::size_t k = 0; k < n; ++k) {
            if (goOn && !goOn(k)) return k;
            DcbRemoveDuplicates(files[k]);
        }
        return n;
    }

    if (goOn && !goOn(0)) return 0;  // as the one-by-one run: a stop asked for before any file
    // Workers claim file numbers from next, and stop ends claiming. Under mutex, done counts
    // finished files and ended counts finished workers.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t done = 0, ended = 0;
    std::exception_ptr failure;
    auto work = [&] {
        try {
            LateTailBatch batch;  // its end takes the last looks and closes
            while (!stop) {
                const std::size_t k = next++;
                if (k >= n) break;
                DcbRemoveDuplicates(files[k]);
                std::lock_guard<std::mutex> guard(mutex);
                ++done;
            }
        } catch (...) {
            std::lock_guard<std::mutex> guard(mutex);
            if (!failure) failure = std::current_exception();
            stop = true;
        }
        std::lock_guard<std::mutex> guard(mutex);
        ++ended;
        changed.notify_one();
    };
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (std::size_t k = 0; k < workers; ++k) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            // If no thread started at all, the error goes to the caller. Otherwise the threads
            // that did not start count as ended, so the wait below still ends.
            if (threads.empty()) throw;
            std::lock_guard<std::mutex> guard(mutex);
            ended += workers - threads.size();  // fewer threads share the work
            break;
        }
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (ended < workers) {
            // The timeout lets goOn be asked about every 50 ms even without notifications.
            changed.wait_for(lock, std::chrono::milliseconds(50));
            if (!goOn || stop) continue;
            const std::size_t sofar = done;
            // goOn runs without the mutex so workers can update done meanwhile; an exception from
            // it is stored and ends the run as a false answer does.
            lock.unlock();
            bool go = false;
            std::exception_ptr thrown;
            try {
                go = goOn(sofar);
            } catch (...) {  // the threads end first
                thrown = std::current_exception();
            }
            lock.lock();
            if (thrown && !failure) failure = thrown;
            if (!go) stop = true;
        }
    }
    for (std::thread& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
    // Each worker that found no work moves next past n once, so it is capped; every file claimed
    // below n was finished.
    return std::min(next.load(), n);
}

std::vector<DcbKeptRecord> DcbDeduplicateRecords(const std::string& records) {
    Snapshot snap;
    // A partial record at the end is dropped.
    snap.data = records.substr(0, records.size() / kRecordSize * kRecordSize);
    const Deduped d = RemoveDuplicatesOf(snap);
    std::vector<DcbKeptRecord> out;
    out.reserve(d.kept.size());
    for (std::size_t k = 0; k < d.kept.size(); ++k) {
        const auto it = d.merged.find(static_cast<std::int32_t>(k));
        // Each entry holds the record's 1-based number in records and its bytes, merged when
        // duplicates differed, in kept order from the end backwards.
        out.push_back({d.kept[k] + 1, it != d.merged.end() ? it->second
                                                           : RecordOf(snap.Record(static_cast<std::size_t>(d.kept[k])))});
    }
    return out;
}

// --- sorting ----------------------------------------------------------------

namespace {

// The records' numbers in key order: for a station identified by call sign
// "~" (ship) or "|" before the identifier, then the time. The record number
// closes each key, so that equal keys keep their file order. False when the
// sort was aborted.
bool SortRecords(const Snapshot& snap, std::vector<std::int32_t>& order, bool showProgress) {
    TStrIntList list;
    StrIntListInit(list);
    const std::size_t n = snap.Count();
    list.items.resize(n);
    DateKeys dates;
    for (std::size_t k = 0; k < n; ++k) {
        const unsigned char* r = snap.Record(k);
        std::string& key = list.items[k].S;
        key.reserve(32);
        // Only records whose kind digit is 2 get a prefix: "~" when byte 14 has flag 0x40, "|"
        // when it does not.
        if (r[4] % 10 == 2) key += (r[14] & 0x40) != 0 ? '~' : '|';
        AppendIdentifier(key, r);
        key += dates.Of(r);
        // The separator and the 1-based 10-digit record number close the key, so equal identifier
        // and time keep file order: record 5 of "ABC" gives "ABC", the date text, "\x01" and
        // "0000000005".
        key += '\x01';
        char number[24];
        std::snprintf(number, sizeof number, "%010zu", k + 1);
        key += number;
        list.items[k].I = static_cast<int>(k);
    }
    const ProgressGauge gauge = [](int position, int maximum) { Progress(position, maximum); };
    SortStrIntListAll(list, showProgress ? &gauge : nullptr);
    // An abort during the sort leaves order untouched, and nothing is written.
    if (AbortFlag) return false;
    order.clear();
    order.reserve(n);
    for (const TSortListElement& e : list.items) order.push_back(e.I);
    return true;
}

}  // namespace

void DcbSortFile(const std::string& fileName) {
    FinishDueLateTails();
    {
        TOBSbuffer probe;
        const bool ok = DcbOpenRead(probe, fileName);
        // Nothing is done for an unreadable file, a single record, or a file already sorted; for
        // an already sorted file, leftover ".srt" and ".old" files are removed.
        const bool skip = !ok || probe.count == 1 || probe.sorted;
        const bool flagged = probe.duplicatesRemoved;
        DcbClose(probe);
        if (skip) {
            if (ok && probe.sorted) {
                WorkFile::RemoveLeftover(WithExt(platform::ResolvePath(fileName), ".srt"));
                WorkFile::RemoveLeftover(platform::ResolvePath(fileName) + ".old");
            }
            return;
        }
        // This runs before the lock below is taken, because DcbRemoveDuplicates takes its own.
        if (Settings().killdubs && !flagged) DcbRemoveDuplicates(fileName);
    }
    const std::string path = platform::ResolvePath(fileName);
    LockFileGuard lock(path);
    if (lock.Failed()) return;
    RewriteGuard guard;
    unsigned char header[kDcbHeaderSize];
    if (guard.Open(path) != RewriteGuard::Start::Ready || !ReadHeader(guard.Fd(), header)) return;
    if (guard.Hold() != RewriteGuard::Start::Ready || RewriteMustWait(guard.Fd(), path)) return;
    Snapshot snap;
    if (!ReadRecords(guard.Fd(), snap) || snap.Count() < 2) return;
    const bool showProgress = IsBatchMode() && Settings().progress;
    std::vector<std::int32_t> order;
    if (!SortRecords(snap, order, showProgress)) return;

    WorkFile out;
    const std::string work = WithExt(path, ".srt");
    if (!out.Create(work)) {
        DecodeLog("work file not created (" + std::string(std::strerror(errno)) + ") : " + work);
        return;
    }
    if (out.TakenOver()) DecodeLog("work file of an ended run taken over : " + work);
    std::int64_t outSize = 0;
    // The same catch-up rounds as in DcbRemoveDuplicates; a changed file is sorted again, without
    // progress.
    for (int round = 0;; ++round) {
        bool changed = false;
        if (round > 0 && AsSeen(guard.Fd(), snap)) break;
        if (round > 20 || !CatchUp(guard.Fd(), path, snap, changed)) return;
        if (changed && !SortRecords(snap, order, false)) return;
        if (changed || round == 0) {
            // The sorted file is marked both sorted and free of duplicates and keeps the buoy
            // shift flag.
            const std::uint8_t flags =
                kDcbFlagDuplicatesRemoved | kDcbFlagSorted | (header[4] & kDcbFlagBuoyTimeShift);
            const std::string sorted = RecordsFile(snap, order, flags);
            if (!out.Write(sorted)) {
                LogWorkFileNotWritten(out);
                return;
            }
            outSize = static_cast<std::int64_t>(sorted.size());
        }
    }
    struct stat mode {};
    ::fstat(guard.Fd(), &mode);
    bool newWritten = false;
    if (!out.Finish(mode.st_mode)) {
        LogWorkFileNotWritten(out);
        return;
    }
    const RewriteGuard::Swap swapped = PutInPlace(guard, out, path, newWritten);
    if (swapped != RewriteGuard::Swap::Done) {
        // If the swap fails, records the work file took beyond outSize go back to the data file.
        if (newWritten) CarryOverLateRecords(out.ReadFd(), outSize, path);
        return;
    }
    // Records appended to the replaced file after the part read go to the new one.
    CarryOverLateRecords(guard.Fd(), kDcbHeaderSize + static_cast<std::int64_t>(snap.Count()) * kRecordSize, path);
}

// --- raw message file -------------------------------------------------------

namespace {

unsigned char AsciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// ASCII letters without regard to case, every other byte by its value; equal
// lines of different case then by their bytes, so that repeats meet.
bool LineBefore(const std::string& a, const std::string& b) {
    // Example: "abc", "ABC", "abc" sort to "ABC", "abc", "abc" ('A' is below 'a'), so repeats sit
    // side by side for unique.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < n; ++k) {
        const unsigned char x = AsciiLower(static_cast<unsigned char>(a[k]));
        const unsigned char y = AsciiLower(static_cast<unsigned char>(b[k]));
        if (x != y) return x < y;
    }
    // A line that is a prefix of the other comes first.
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// A last line without its line end is still being written: it stays at the
// end as it is, for its writer to finish.
std::string SortedLines(const std::string& text) {
    // One CRLF anywhere makes every written line end in CRLF.
    const bool crlf = text.find("\r\n") != std::string::npos;
    const std::size_t lastEnd = text.rfind('\n');
    // Lines run up to and including the last newline; what follows is the unfinished last line.
    const std::size_t whole = lastEnd == std::string::npos ? 0 : lastEnd + 1;
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < whole) {
        const std::size_t nl = text.find('\n', from);
        std::string line = text.substr(from, nl - from);
        // A CR before the newline is dropped so that CRLF and LF lines compare alike.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        from = nl + 1;
    }
    std::stable_sort(lines.begin(), lines.end(), LineBefore);
    // Exact repeats, now adjacent, are removed: "b\na\nb\nc" gives "a\nb\nc", with the
    // unterminated "c" kept at the end.
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    std::string out;
    out.reserve(text.size());
    for (const std::string& line : lines) {
        out += line;
        out += crlf ? "\r\n" : "\n";
    }
    out.append(text, whole, std::string::npos);
    return out;
}

}  // namespace

void ObsArchiveSort(const std::string& fileName) {
    // Resolved again after the extension changes to ".obs".
    const std::string path = platform::ResolvePath(WithExt(platform::ResolvePath(fileName), ".obs"));
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    // The callback reports whether the sorted text differs from the text read.
    RewriteSharedFile(path, [](const std::string& text, std::string& sorted) {
        sorted = SortedLines(text);
        return sorted != text;
    });
}

}  // namespace nv
