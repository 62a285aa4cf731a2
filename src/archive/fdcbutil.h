#pragma once
// DCB archive files: the binary hourly files of decoded surface reports that
// the decoder appends to while the program reads them. One TOBSbuffer is the
// handle of one file; records are read one at a time into its buffer and
// decoded on demand by the accessors.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "archive/obs.h"
#include "foundation/dfiles.h"
#include "foundation/numeric.h"

namespace nv {

inline constexpr int kDcbHeaderSize = 5;
inline constexpr int kDcbRecordBytes = 255;   // room of the record buffer
inline constexpr int kDcbGroupCount = 15;
inline constexpr int kDcbDefaultKind = 1;     // new files are always written as kind 1
inline constexpr int kDcbRecordSize1 = 187;
inline constexpr int kDcbRecordSize2 = 189;
inline constexpr int kDcbWordSubstitute = 11111;  // stored word of the value 255

// Header flag bits.
inline constexpr std::uint8_t kDcbFlagDuplicatesRemoved = 0x80;
inline constexpr std::uint8_t kDcbFlagSorted = 0x40;
inline constexpr std::uint8_t kDcbFlag20 = 0x20;
inline constexpr std::uint8_t kDcbFlagBuoyTimeShift = 0x10;

// Record bytes; position p (1-based) is at index p - 1.
using DcbRecord = std::array<std::uint8_t, kDcbRecordBytes>;

struct TOBSbuffer {
    std::int32_t count = 0;
    std::int32_t headerSize = kDcbHeaderSize;
    std::int32_t dataPartStart = 22;
    std::int32_t recordSize = kDcbRecordSize1;  // the append cursor while a record is built
    std::int32_t groupCount = kDcbGroupCount;
    std::uint8_t recordKind = kDcbDefaultKind;
    std::uint8_t flagByte = 0;
    bool duplicatesRemoved = false;
    bool sorted = false;
    bool flag20 = false;
    // "buoytimeshift=" as read from this file's header (a new file starts with
    // the setting); written back by DcbWriteFlagsAndClose. Kept per handle so
    // that reading one file never changes what is written into another.
    bool buoyTimeShift = false;
    // Opened for appending to a file flagged clean or sorted: the first record
    // written clears those flags in the file.
    bool clearFlagsOnWrite = false;
    int stream = -1;  // file descriptor, owned while open
    bool open = false;
    bool holdsLock = false;  // this handle wrote the lock file and must remove it
    std::string fileName;    // path of the data file
    DcbRecord record{};
    double dateTime = 0.0;
    std::int32_t stationKind = 0;
    std::int32_t kindTens = 0;
    std::string identifier;
    TCloud cloud;
    bool pressureAlternative = false;
    bool marine = false;
    bool special = false;
    std::int32_t openRetries = 0;
    std::array<std::uint8_t, 20> groupMap{};
    std::string lastError;  // why the last open failed (empty after success)

    // Stream position (byte offset) and a read-ahead window over the file.
    std::int64_t position = 0;
    std::string readAhead;
    std::int64_t readAheadOffset = 0;

    TOBSbuffer();
    ~TOBSbuffer();
    TOBSbuffer(const TOBSbuffer&) = delete;
    TOBSbuffer& operator=(const TOBSbuffer&) = delete;
};

// The unit-wide handle beside the callers' own.
TOBSbuffer& DcbUnitBuffer();

// The pause between attempts to open a file for writing (5 seconds); an
// empty function restores it.
void SetDcbRetryPause(std::function<void()> pause);

void DcbHandleReset(TOBSbuffer& h);
void DcbSetFieldTable(TOBSbuffer& h);

bool DcbOpenRead(TOBSbuffer& h, const std::string& fileName);
bool DcbOpenWrite(TOBSbuffer& h, const std::string& fileName, bool append);
void DcbClose(TOBSbuffer& h);
// The five header bytes of a file of record kind 1 with the given flags.
std::string DcbHeaderBytes(std::uint8_t flags);
// A new file of record kind 1 holding records (whole records back to back),
// written beside the old one and renamed over it: when a write or the close
// fails (a full disk) the old file stays whole and error says why.
bool DcbSaveNewFile(const std::string& nativePath, const std::string& records, std::string* error = nullptr);
void DcbWriteFlagsAndClose(TOBSbuffer& h);
void DcbSeekRecord(TOBSbuffer& h, std::int32_t i);
bool DcbReadRecord(TOBSbuffer& h, std::int32_t i, int full);
void DcbSetRecord(TOBSbuffer& h, const DcbRecord& record, int full);
bool DcbWriteRecord(TOBSbuffer& h, std::int32_t i);
void DcbDecodeHeader(TOBSbuffer& h);
void DcbDecodeCloud(TOBSbuffer& h);

// The field accessors: a map reads some twenty fields of every report, so the
// few of them that everything else is built on are inline.
namespace dcb_detail {
inline constexpr std::array<std::int32_t, 15> kPositions1{1, 5, 6, 13, 14, 15, 16, 22, 39, 75, 84, 129, 141, 147, 169};
inline constexpr std::array<std::int32_t, 15> kPositions2{1, 5, 6, 13, 14, 15, 16, 24, 41, 77, 86, 131, 143, 149, 171};
inline bool Inside(const TOBSbuffer& h, int position, int width) {
    const int size = h.recordSize < kDcbRecordBytes ? h.recordSize : kDcbRecordBytes;
    return position >= 1 && position + width - 1 <= size;
}
inline int Raw(const TOBSbuffer& h, int position) { return h.record[static_cast<std::size_t>(position - 1)]; }
// Sign and magnitude of a word, without the missing and substitute codes.
inline int RawWord(const TOBSbuffer& h, int position) {
    int b1 = Raw(h, position);
    const int sign = b1 > 127 ? -1 : 1;
    if (b1 > 127) b1 -= 128;
    return (b1 * 256 + Raw(h, position + 1)) * sign;
}
}  // namespace dcb_detail

inline std::int32_t DcbFieldPos(const TOBSbuffer& h, int group) {
    if (group < 1 || group > h.groupCount || group > kDcbGroupCount) return -1;
    if (h.recordKind == 1) return dcb_detail::kPositions1[static_cast<std::size_t>(group - 1)];
    if (h.recordKind == 2) return dcb_detail::kPositions2[static_cast<std::size_t>(group - 1)];
    return -1;
}

inline std::uint8_t DcbGetByte(const TOBSbuffer& h, int position) {
    if (!dcb_detail::Inside(h, position, 1)) return 255;
    return static_cast<std::uint8_t>(dcb_detail::Raw(h, position));
}
char DcbGetChar(const TOBSbuffer& h, int position);
std::int16_t DcbGetScaledByte(const TOBSbuffer& h, int position, int factor);
bool DcbGetBit(const TOBSbuffer& h, int position, int n);
inline std::int16_t DcbGetWord(const TOBSbuffer& h, int position) {
    if (!dcb_detail::Inside(h, position, 2)) return 255;
    if (dcb_detail::Raw(h, position) == 255) return kMissing;
    const int v = dcb_detail::RawWord(h, position);
    if (v == kDcbWordSubstitute && position > 1) return 255;
    return static_cast<std::int16_t>(v);
}
std::int32_t DcbGetLong24(const TOBSbuffer& h, int position);
double DcbGetDateTime(const TOBSbuffer& h, int position);
std::string DcbGetText(const TOBSbuffer& h, int position, int length);
bool IsBitSet(std::uint32_t value, int n, int width);

// Record building: recordSize is the cursor; each appender returns the
// 1-based position at which it wrote (-1 when the record is full).
void DcbBeginRecord(TOBSbuffer& h);
int DcbAppendByte(TOBSbuffer& h, int value);
int DcbAppendScaledByte(TOBSbuffer& h, int value, int divisor);
int DcbAppendChar(TOBSbuffer& h, char c);
int DcbAppendFlags(TOBSbuffer& h, bool f1, bool f2, bool f3, bool f4, bool f5, bool f6, bool f7, bool f8);
int DcbAppendWord(TOBSbuffer& h, int value);
int DcbAppendLong24(TOBSbuffer& h, std::int32_t value);
int DcbAppendDateTime(TOBSbuffer& h, double dateTime);
int DcbAppendText(TOBSbuffer& h, const std::string& text, int length);
int DcbAppendTenths(TOBSbuffer& h, double value);

// A native data path as the file layer names it (for its lock file).
DateiName DcbLockName(const std::string& nativePath);

// The longest wait for the whole-file lock of a file that another holder has
// locked, in seconds; the wait then ends with errno ETIMEDOUT.
inline constexpr int kDcbLockWaitSeconds = 10;
// Another bound (tests); zero or less restores the default.
void SetDcbLockWaitBound(std::chrono::milliseconds bound);

// Takes a whole-file write lock of fd's open file description (released by
// closing fd, see DcbCloseLocked). The program's appenders and rewriters of a
// DCB file take it, so that no record is appended while a rewritten file
// replaces the old one. Waits at most the bound above for another holder
// (errno ETIMEDOUT), and not at all for a lock that the calling thread holds
// itself on the same file through another descriptor, such as the read lock
// of a rewrite under way (errno EDEADLK): such a wait could only end with the
// bound.
bool DcbLockWholeFile(int fd);
// A whole-file lock the calling thread took on fd otherwise (a rewrite's read
// lock), so that its own waits for the file see it; DcbUnlockWholeFile lets it go.
void DcbNoteWholeFileLock(int fd);
void DcbUnlockWholeFile(int fd);
// Opens path read-write under that lock. A rewriter may have renamed a new
// file over path while we waited: then the lock is on the old file and path
// is opened again. -1 (errno set) on failure.
int DcbOpenLocked(const std::string& path);
// Closes a descriptor, and forgets the lock it held.
void DcbCloseLocked(int fd);

// Last day number a record can hold (5 June 2079).
inline constexpr int kDcbLastDay = 65534;

}  // namespace nv
