/*
 * Reads ZIP archives and extracts their entries to disk. ZipFindFirst finds the end record, loads
 * the central directory into a buffer (refilled in 64000-byte windows from a kept-open file when
 * the directory is larger), and DecodeEntry turns one entry per call into the fields of
 * TZipSearchRec. ExtractZipFile first walks the whole directory, refuses archives whose entries'
 * data overlap or whose total size passes ZipExtractionBounds, then passes each entry to
 * ExtractEntry, which checks its local header, decodes stored, shrunk, reduced, imploded or
 * deflated data through ZipInput and ZipOutput into a temporary file, checks size and CRC, and
 * renames the file into place. A busy flag with the time of the last message pump turns away a
 * second extraction while one runs, and messages are pumped about every 50 ms so the abort key can
 * be seen.
 */
#include "transfer/unzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>

#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "platform/nativefile.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "transfer/zipstream.h"

namespace nv {

namespace {

// Largest slice of the central directory held at once; a directory of at least this size also
// keeps the archive open in rec.file.
constexpr std::size_t kDirectoryWindow = 64000;
// Step of the backward search for the end record; windows overlap by kEndRecordSize bytes so a
// record across a window border is still found.
constexpr std::size_t kEndSearchWindow = 4096;
// Fixed sizes of the end record, a directory entry and a local header; names, extras and comments
// follow these fixed parts.
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kDirEntrySize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
// A 32-bit field of all ones marks a ZIP64 value; such archives give -2 from ZipFindFirst and such
// entries fail as bad data.
constexpr std::uint32_t kZip64Marker = 0xFFFFFFFFu;
// Longest entry name IsSafeZipEntryName accepts, counted in UTF-8 characters, not bytes.
constexpr std::size_t kMaxNameChars = 259;

// ZIP fields are little-endian: the first byte is the lowest.
std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// "PK" followed by 1,2 marks a directory entry, 3,4 a local header and 5,6 the end record, as used
// below.
bool IsSig(const unsigned char* p, unsigned char a, unsigned char b) {
    return p[0] == 'P' && p[1] == 'K' && p[2] == a && p[3] == b;
}

// -1 when fstat fails.
std::int64_t FileSizeOf(std::FILE* f) {
    struct stat st {};
    if (::fstat(::fileno(f), &st) != 0) return -1;
    return st.st_size;
}

bool ReadAt(std::FILE* f, std::int64_t offset, unsigned char* dst, std::size_t n) {
    if (::fseeko(f, offset, SEEK_SET) != 0) return false;
    // A short read counts as failure, so callers can trust all n bytes.
    return std::fread(dst, 1, n, f) == n;
}

// The upper half of code page 437, for names without the UTF-8 flag.
const char* const kCp437High[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ", "Æ", "ô", "ö", "ò",
    "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½",
    "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐", "└", "┴",
    "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧", "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫",
    "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀", "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ",
    "ε", "∩", "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\xC2\xA0"};

// Bytes below 0x80 are copied; each other byte is replaced by the table's UTF-8 string at index
// byte minus 0x80, so one byte may become two or three.
std::string Cp437ToUtf8(const std::string& raw) {
    std::string out;
    for (unsigned char c : raw) {
        if (c < 0x80)
            out += static_cast<char>(c);
        else
            out += kCp437High[c - 0x80];
    }
    return out;
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx); "é" is two bytes and counts
// as one character.
std::size_t Utf8Chars(const std::string& s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// --- the central directory -------------------------------------------------------------

// Makes need bytes of the current entry available in the buffer; false at the
// end of the directory. A read error is reported through readError.
bool EnsureEntry(TZipSearchRec& rec, std::size_t need, bool& readError) {
    // Fast path: the whole requested part of the entry is already in the buffer.
    if (rec.pos + need <= rec.buffer.size()) return true;
    // Without a kept file the buffer held the whole directory, so running past it is the end.
    if (!rec.file) return false;
    // The refill starts at the file position of the current entry, so a partly buffered entry is
    // read again whole from its start, and pos becomes 0.
    const std::int64_t absolute = rec.bufferFileOffset + static_cast<std::int64_t>(rec.pos);
    if (absolute >= rec.directoryEnd) return false;
    const std::size_t len =
        static_cast<std::size_t>(std::min<std::int64_t>(kDirectoryWindow, rec.directoryEnd - absolute));
    std::vector<unsigned char> next(len);
    if (!ReadAt(rec.file, absolute, next.data(), len)) {
        readError = true;
        return false;
    }
    rec.buffer = std::move(next);
    rec.bufferFileOffset = absolute;
    rec.pos = 0;
    // Still false when fewer than need bytes remain before the directory end, that is, a cut-off
    // entry.
    return rec.buffer.size() >= need;
}

// The end of the walk: 1, or -2 when the directory holds fewer entries than
// its end record counts (a directory cut short would lose them silently).
// More than 65534 entries need ZIP64, whose count is not here.
int WalkEnd(const TZipSearchRec& rec) {
    // The count field has 16 bits, so 0xFFFF may stand for more entries; walking at least that
    // many counts as complete.
    if (rec.declaredEntries == 0xFFFF && rec.walkedEntries >= 0xFFFF) return 1;
    return rec.walkedEntries == rec.declaredEntries ? 1 : -2;
}

int DecodeEntry(TZipSearchRec& rec) {
    bool readError = false;
    // Running out of directory before a new entry ends the walk; a read error gives -1.
    if (!EnsureEntry(rec, kDirEntrySize, readError)) return readError ? -1 : WalkEnd(rec);
    const unsigned char* p = rec.buffer.data() + rec.pos;
    if (!IsSig(p, 1, 2)) return WalkEnd(rec);  // the end record, or no entry
    const std::size_t nameLen = U16(p + 28);
    const std::size_t extraLen = U16(p + 30);
    const std::size_t commentLen = U16(p + 32);
    // Once an entry has begun, a name cut off by the directory end is a structure error (-2), not
    // the end.
    if (!EnsureEntry(rec, kDirEntrySize + nameLen, readError)) return readError ? -1 : -2;
    // The refill may have replaced the buffer, so the pointer is taken again.
    p = rec.buffer.data() + rec.pos;

    // Offsets in the fixed entry: flags 8, method 10, time 12 and date 14 (packed with date high,
    // time low), CRC 16, packed size 20, unpacked size 24, host byte 5, external attributes 38,
    // local header 42.
    rec.facts.flags = U16(p + 8);
    rec.facts.method = U16(p + 10);
    rec.facts.dosDateTime = (static_cast<std::uint32_t>(U16(p + 14)) << 16) | U16(p + 12);
    rec.facts.crc32 = U32(p + 16);
    rec.facts.compressedSize = U32(p + 20);
    rec.facts.uncompressedSize = U32(p + 24);
    const unsigned host = p[5];
    // Only the low byte of the external attributes is kept, and only when the host byte is 0
    // (MS-DOS), whose attribute bits the read-only and directory checks below use; other hosts
    // give 0.
    rec.attributes = host == 0 ? p[38] : 0;
    rec.localHeaderOffset = U32(p + 42);

    const std::string raw(reinterpret_cast<const char*>(p + kDirEntrySize), nameLen);
    const bool ascii = std::all_of(raw.begin(), raw.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
    // Bit 11 is the UTF-8 name flag; a flagged name that is neither ASCII nor valid UTF-8 is kept
    // but marked invalid, and ExtractZipFile skips it as unsafe.
    if (rec.facts.flags & 0x0800) {
        rec.nameValid = ascii || platform::IsValidUtf8(raw);
        rec.name = raw;
    } else {
        // Without the flag a name that is valid UTF-8 is taken as such (what
        // zip writes on this system); anything else is code page 437.
        rec.nameValid = true;
        rec.name = ascii || platform::IsValidUtf8(raw) ? raw : Cp437ToUtf8(raw);
    }
    // The stored byte length, before any conversion to UTF-8.
    rec.nameLength = nameLen;
    // Separators become backslashes; the safety checks and FolderCache below split at either kind.
    std::replace(rec.name.begin(), rec.name.end(), '/', '\\');
    // Skips name, extra field and comment, so pos lands on the next entry or on the end record.
    rec.pos += kDirEntrySize + nameLen + extraLen + commentLen;
    ++rec.walkedEntries;
    return 0;
}

// --- extraction state ------------------------------------------------------------------

std::int64_t NowMs() {
    // The timer starts on first use; only differences between its readings are used.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// busy is held by a BusyGuard during an extraction; lastPump is the NowMs reading of the last
// pump, used for the 50 ms pacing and the 30-second busy limit.
struct ExtractionState {
    bool busy = false;
    std::int64_t lastPump = 0;
};
ExtractionState g_state;

void PumpMessages() {
    g_state.lastPump = NowMs();
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// Remembers a press of the abort key while the extraction lets messages through.
class AbortKeyWatcher : public QObject {
public:
    // Key 0 installs no filter, so a nested extraction watches no key.
    explicit AbortKeyWatcher(int key) : key_(key) {
        if (key_ != 0 && QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
    }
    ~AbortKeyWatcher() override {
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    }
    bool pressed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The press is only noted, not consumed, so the key still reaches its widget.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == key_) pressed = true;
        return QObject::eventFilter(watched, event);
    }

private:
    int key_;
};

int QtKeyOf(int abortKey) {
    // 27 is the character code of Escape; any other value is taken as a Qt key code already.
    if (abortKey == 27) return Qt::Key_Escape;
    return abortKey;
}

// Creates every missing directory of a native path, one level at a time.
bool MakeDirectories(const std::string& native) {
    if (native.empty()) return true;
    return platform::MakeNativeDirs(native);
}

// Opens a new file beside the target: the entry takes the target's name only
// once it is complete, so a failed entry never removes what was there (a good
// earlier copy of the same name, an older file). Never follows a link. The
// name holds a backslash, which no entry's file name can (entry names are
// split at it), so the file of an earlier entry is never taken for a leftover;
// it is short, so that any name the folder takes can be extracted.
int CreateTemporary(const std::string& native, std::string& temp) {
    const std::size_t slash = native.rfind('/');
    temp = (slash == std::string::npos ? std::string() : native.substr(0, slash + 1)) + "\\~nvunzip";
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temp.c_str(), flags, 0666);
    // With O_EXCL a leftover of that name from an earlier run makes the first open fail with
    // EEXIST; it is removed and the open tried once more.
    if (fd < 0 && errno == EEXIST) {
        ::unlink(temp.c_str());
        fd = ::open(temp.c_str(), flags, 0666);
    }
    return fd;
}

bool HasUpper(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The target folders of one extraction, each resolved and made once. The
// folders go through the resolver; the file name is matched exactly only, so
// that a folder of thousands of entries is not listed once per entry.
class FolderCache {
public:
    // The native path of an entry's file; empty when its folder cannot be made.
    std::string FileFor(const std::string& path) {
        // Splits at the last separator of either kind; an entry without a folder resolves against
        // ".", the current directory.
        const std::size_t sep = path.find_last_of("\\/");
        const std::string dir = Folder(sep == std::string::npos ? std::string() : path.substr(0, sep));
        if (dir.empty()) return {};
        const std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
        // A name with capitals keeps them only when a file of exactly that name exists; otherwise
        // it is lower-cased, so "README.TXT" with no such file becomes "readme.txt".
        if (!HasUpper(name)) return dir + name;
        if (::access((dir + name).c_str(), F_OK) == 0) return dir + name;
        std::string lower = name;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return dir + lower;
    }
    // The native folder (with a trailing "/"), made when missing; empty when it cannot be.
    std::string Folder(const std::string& path) {
        const auto it = folders_.find(path);
        if (it != folders_.end()) return it->second;
        std::string native = path.empty() ? std::string(".") : NewNativePath(path);
        while (native.size() > 1 && native.back() == '/') native.pop_back();
        std::string result;
        // A folder that cannot be made is cached as empty too, so it is not tried again for each
        // entry.
        if (MakeDirectories(native)) result = native == "/" ? native : native + "/";
        folders_.emplace(path, result);
        return result;
    }

private:
    std::unordered_map<std::string, std::string> folders_;
};

// DOS date: years since 1980 in bits 9-15, month in 5-8, day in 0-4; time: hours in 11-15, minutes
// in 5-10, two-second units in 0-4, so time 0x6000 is 12:00:00. An invalid field, such as month 0,
// leaves the file's times unchanged.
void SetDosFileTime(int fd, std::uint32_t dosDateTime) {
    const int date = static_cast<int>(dosDateTime >> 16);
    const int time = static_cast<int>(dosDateTime & 0xFFFF);
    const QDate d(1980 + (date >> 9), (date >> 5) & 15, date & 31);
    const QTime t((time >> 11) & 31, (time >> 5) & 63, (time & 31) * 2);
    if (!d.isValid() || !t.isValid()) return;
    const QDateTime local(d, t);  // the archive keeps local time
    if (!local.isValid()) return;
    struct timespec times[2];
    // Access and modification time both get the archive's time, with no fraction of a second.
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(local.toSecsSinceEpoch());
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ::futimens(fd, times);
}

// Raw deflate: negative window bits tell zlib there is no zlib header, as ZIP stores it. Success
// only on Z_STREAM_END; input running out first, an abort, a write failure or another zlib error
// returns false.
bool Inflate(zip::ZipInput& in, zip::ZipOutput& out, const bool& aborted) {
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return false;
    int zr = Z_OK;
    bool ok = false;
    while (!aborted && !out.Failed()) {
        // A whole refill goes to zlib at once and is consumed from ZipInput immediately, since
        // zlib keeps its own pointer into it.
        if (zs.avail_in == 0) {
            const std::size_t n = in.Refill();
            if (n == 0) break;  // the data end before the stream does
            zs.next_in = const_cast<Bytef*>(in.Data());
            zs.avail_in = static_cast<uInt>(n);
            in.Consume(n);
        }
        // zlib writes straight into the free part of ZipOutput's window; Produced counts what it
        // wrote and flushes a full window.
        zs.next_out = out.Free();
        zs.avail_out = static_cast<uInt>(out.FreeSize());
        const std::size_t before = out.FreeSize();
        zr = inflate(&zs, Z_NO_FLUSH);
        out.Produced(before - zs.avail_out);
        if (zr == Z_STREAM_END) {
            ok = true;
            break;
        }
        // Z_BUF_ERROR only means no progress this round, so the loop goes on to refill input or
        // flush output.
        if (zr != Z_OK && zr != Z_BUF_ERROR) break;
    }
    inflateEnd(&zs);
    return ok;
}

class BusyGuard {
public:
    BusyGuard() { g_state.busy = true; }
    ~BusyGuard() { g_state.busy = false; }
};

}  // namespace

// --- window and input of the decoders -----------------------------------------------------

namespace zip {

std::size_t ZipInput::Refill() {
    // Unconsumed bytes are returned first; a new read happens only when the buffer is used up.
    if (pos_ < len_) return len_ - pos_;
    pos_ = len_ = 0;
    if (remaining_ == 0) return 0;
    // At most kBufferSize bytes, and never past the entry's packed size that remaining_ counts
    // down.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kBufferSize, remaining_));
    const std::size_t got = std::fread(buf_, 1, want, file_);
    // A short read marks a read error and ends the input, so the decoders see the end instead of
    // waiting for more.
    if (got < want) {
        readError_ = true;
        remaining_ = 0;
    } else {
        remaining_ -= got;
    }
    len_ = got;
    bytesRead_ += got;
    // The callback gets the running total read, which ExtractEntry uses for pumping, progress and
    // the abort check.
    if (onRefill_) onRefill_(bytesRead_);
    return len_;
}

void ZipOutput::Flush() {
    // Writes the bytes added since the last flush, folding them into the running CRC first; after
    // a write error nothing more is written, but the positions still advance.
    const std::size_t n = pos_ - flushed_;
    const unsigned char* p = window_.data() + flushed_;
    if (n > 0 && !writeError_) {
        crc_ = static_cast<std::uint32_t>(crc32(crc_, p, static_cast<uInt>(n)));
        std::size_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(fd_, p + done, n - done);
            // An interrupted write is retried; zero bytes or any other error sets writeError_.
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                writeError_ = true;
                break;
            }
            done += static_cast<std::size_t>(w);
        }
    }
    flushed_ = pos_;
    // Once the window is full both positions go back to 0 for the next round.
    if (pos_ == kWindow) pos_ = flushed_ = 0;
}

void ZipOutput::Write(const unsigned char* data, std::size_t n) {
    // Data that would pass limit_ set overflow and none of them is written, so the file never
    // grows past it.
    if (total_ + n > limit_) {
        overflow_ = true;
        return;
    }
    while (n > 0) {
        // Copies in pieces up to the window end, flushing each time the window fills.
        const std::size_t k = std::min(n, kWindow - pos_);
        std::memcpy(window_.data() + pos_, data, k);
        pos_ += k;
        total_ += k;
        data += k;
        n -= k;
        if (pos_ == kWindow) Flush();
    }
}

// For decoders that wrote into Free() directly: counts n bytes as produced, under the same limit.
void ZipOutput::Produced(std::size_t n) {
    if (total_ + n > limit_) {
        overflow_ = true;
        return;
    }
    pos_ += n;
    total_ += n;
    if (pos_ == kWindow) Flush();
}

}  // namespace zip

// --- public routines -----------------------------------------------------------------------

std::uint32_t ZipCrc32(std::uint32_t crc, const unsigned char* data, std::size_t size) {
    return static_cast<std::uint32_t>(crc32(crc, data, static_cast<uInt>(size)));
}

// An archive either starts with a local header, or is an MZ executable whose image, by its
// header's page count, is followed at that offset or one byte later by a local header, as
// self-extracting archives are. A name without a dot is refused before the file is opened.
bool IsZipFile(const std::string& path) {
    const std::string native = NativePath(path);
    const std::size_t sep = native.rfind('/');
    const std::string name = sep == std::string::npos ? native : native.substr(sep + 1);
    if (name.find('.') == std::string::npos) return false;
    if (!platform::IsNativeFile(native)) return false;
    std::FILE* f = std::fopen(native.c_str(), "rb");
    if (!f) return false;
    unsigned char head[6] = {};
    bool result = false;
    if (std::fread(head, 1, 6, f) == 6) {
        if (IsSig(head, 3, 4)) {
            result = true;
        } else if (head[0] == 'M' && head[1] == 'Z') {
            // Pages 3 with a last page of 100 bytes give an image of 2*512+100 = 1124 bytes, so
            // offsets 1124 and 1125 are checked; a last-page field of 0 means a full 512-byte
            // page.
            const std::uint32_t lastPage = U16(head + 2) == 0 ? 512 : U16(head + 2);
            const std::uint32_t pages = U16(head + 4);
            if (pages > 0) {
                const std::int64_t image = static_cast<std::int64_t>(pages - 1) * 512 + lastPage;
                unsigned char sig[5] = {};
                const std::int64_t size = FileSizeOf(f);
                for (std::int64_t at = image; at <= image + 1 && !result; ++at)
                    if (at + 4 <= size && ReadAt(f, at, sig, 4) && IsSig(sig, 3, 4)) result = true;
            }
        }
    }
    std::fclose(f);
    return result;
}

// Returns 0 with the first entry decoded, 1 for an archive without entries, -1 on an open or read
// error and -2 on a structure error; on any result but 0 rec is closed.
int ZipFindFirst(const std::string& path, TZipSearchRec& rec) {
    ZipFindClose(rec);
    std::FILE* f = std::fopen(NativePath(path).c_str(), "rb");
    if (!f) return -1;
    const std::int64_t size = FileSizeOf(f);
    if (size <= 0) {
        std::fclose(f);
        return -1;
    }
    // The end record, searched backwards in overlapping windows.
    std::int64_t endRecord = -1;
    std::vector<unsigned char> window(kEndSearchWindow);
    std::int64_t end = size;
    while (endRecord < 0) {
        const std::int64_t start = std::max<std::int64_t>(0, end - static_cast<std::int64_t>(kEndSearchWindow));
        const std::size_t len = static_cast<std::size_t>(end - start);
        // Scanning from the back finds the last signature first; each next window ends 22 bytes
        // into the previous one, so a record across the border is seen whole.
        if (len < kEndRecordSize || !ReadAt(f, start, window.data(), len)) break;
        for (std::int64_t i = static_cast<std::int64_t>(len - kEndRecordSize); i >= 0; --i) {
            if (IsSig(window.data() + i, 5, 6)) {
                endRecord = start + i;
                break;
            }
        }
        if (endRecord >= 0 || start == 0) break;
        end = start + static_cast<std::int64_t>(kEndRecordSize);
    }
    if (endRecord < 0) {
        std::fclose(f);
        return -1;
    }
    unsigned char eocd[kEndRecordSize];
    if (!ReadAt(f, endRecord, eocd, kEndRecordSize)) {
        std::fclose(f);
        return -1;
    }
    // Offset 16 of the end record holds the directory's start, offset 10 its total entry count.
    const std::uint32_t dirOffset = U32(eocd + 16);
    if (endRecord < static_cast<std::int64_t>(kDirEntrySize) || dirOffset == kZip64Marker ||
        static_cast<std::int64_t>(dirOffset) > endRecord) {
        std::fclose(f);
        return -2;
    }
    // The buffer reaches to the end record's 4 signature bytes, so DecodeEntry meets that
    // signature right after the last entry; a directory at 1000 with the end record at 1500 gives
    // 504 bytes.
    const std::int64_t dirSize = endRecord - dirOffset + 4;
    const std::size_t len = static_cast<std::size_t>(std::min<std::int64_t>(dirSize, kDirectoryWindow));
    rec.buffer.assign(len, 0);
    if (!ReadAt(f, dirOffset, rec.buffer.data(), len)) {
        std::fclose(f);
        rec.buffer.clear();
        return -1;
    }
    rec.bufferFileOffset = dirOffset;
    rec.directoryEnd = endRecord + 4;
    rec.declaredEntries = U16(eocd + 10);
    rec.walkedEntries = 0;
    rec.pos = 0;
    rec.open = true;
    // A directory smaller than one window lies wholly in the buffer and the file is closed;
    // otherwise it stays open for EnsureEntry.
    if (dirSize < static_cast<std::int64_t>(kDirectoryWindow))
        std::fclose(f);
    else
        rec.file = f;
    const int r = DecodeEntry(rec);
    if (r != 0) ZipFindClose(rec);
    return r;
}

int ZipFindNext(TZipSearchRec& rec) {
    // After a walk has ended, further calls give -2.
    if (!rec.open) return -2;
    const int r = DecodeEntry(rec);
    if (r != 0) ZipFindClose(rec);
    return r;
}

void ZipFindClose(TZipSearchRec& rec) {
    if (rec.file) std::fclose(rec.file);
    rec.file = nullptr;
    rec.buffer.clear();
    // Releases the buffer's memory too, which may be a whole 64000-byte window.
    rec.buffer.shrink_to_fit();
    rec.pos = 0;
    rec.open = false;
}

namespace {

// One entry from an open archive into native (a folder when isDir).
// The target is resolved (and its folder made) only for an entry that can be extracted.
int ExtractEntry(std::FILE* f, std::int64_t size, const std::function<std::string()>& target, bool isDir,
                 int attributes, std::uint32_t localHeaderOffset, const ZipEntryFacts& facts,
                 const AbortKeyWatcher& watcher) {
    // All structure checks come before the method and encryption checks, so a damaged entry
    // reports bad data even when its method is unsupported.
    if (facts.compressedSize == kZip64Marker || facts.uncompressedSize == kZip64Marker ||
        localHeaderOffset == kZip64Marker)
        return kUnzipBadData;
    unsigned char local[kLocalHeaderSize];
    if (static_cast<std::int64_t>(localHeaderOffset) + static_cast<std::int64_t>(kLocalHeaderSize) > size ||
        !ReadAt(f, localHeaderOffset, local, kLocalHeaderSize) || !IsSig(local, 3, 4))
        return kUnzipBadData;
    // The method in the local header must match the directory's.
    if (U16(local + 8) != facts.method) return kUnzipBadData;
    // The data start uses the local header's own name and extra lengths (offsets 26 and 28), which
    // may differ from the directory's.
    const std::int64_t dataStart = static_cast<std::int64_t>(localHeaderOffset) + kLocalHeaderSize +
                                   U16(local + 26) + U16(local + 28);
    if (dataStart + facts.compressedSize > size) return kUnzipBadData;
    // Stored data must be as long packed as unpacked; encrypted entries (bit 0) are excepted here
    // and turned away below.
    if (facts.method == 0 && facts.compressedSize != facts.uncompressedSize && !(facts.flags & 1))
        return kUnzipBadData;

    // Method 7 and anything above 8 are unsupported; method 8 reaches the default case, Inflate.
    if (facts.method == 7 || facts.method > 8) return kUnzipUnsupported;
    if (facts.flags & 1) return kUnzipEncrypted;

    // The target is resolved only now, so a rejected entry makes no folder.
    const std::string native = target();
    if (native.empty()) return kUnzipWriteError;  // its folder could not be made
    if (isDir) return MakeDirectories(native) ? kUnzipOk : kUnzipWriteError;
    std::string temp;
    const int fd = CreateTemporary(native, temp);
    if (fd < 0) return kUnzipWriteError;

    bool aborted = false;
    int lastPercent = -1;
    // Messages are pumped at most every 50 ms of reading; the abort key and AbortFlag are checked
    // only when the percent changes, about 101 times per entry. With a packed size of 1000 and
    // 2048 bytes read, the percent is min(100, 204) = 100.
    auto onRefill = [&](std::uint64_t bytesRead) {
        if (NowMs() - g_state.lastPump >= 50) PumpMessages();
        if (facts.compressedSize == 0) return;
        const int percent = static_cast<int>(std::min<std::uint64_t>(100, bytesRead * 100 / facts.compressedSize));
        if (percent != lastPercent) {
            lastPercent = percent;
            if (watcher.pressed || AbortFlag) aborted = true;
        }
    };
    // An abort already pending skips decoding altogether through case -1.
    if (watcher.pressed || AbortFlag) aborted = true;
    if (::fseeko(f, dataStart, SEEK_SET) != 0) {
        ::close(fd);
        ::unlink(temp.c_str());
        return kUnzipReadError;
    }
    zip::ZipInput in(f, facts.compressedSize, onRefill);
    zip::ZipOutput out(fd, facts.uncompressedSize);
    bool ok = true;
    switch (aborted ? -1 : facts.method) {
    case -1:
        break;
    case 0:
        // Stored data are copied until the declared size; a read error ends the input and shows in
        // the checks below.
        while (out.Total() < facts.uncompressedSize && !aborted && !out.Failed()) {
            const std::size_t n = in.Refill();
            if (n == 0) break;
            out.Write(in.Data(), n);
            in.Consume(n);
        }
        break;
    case 1: {
        zip::BitReader bits(in);
        ok = zip::Unshrink(bits, out, aborted);
        break;
    }
    case 2:
    case 3:
    case 4:
    case 5: {
        zip::BitReader bits(in);
        // Methods 2 to 5 give Unreduce the factors 1 to 4.
        ok = zip::Unreduce(bits, out, facts.method - 1, aborted);
        break;
    }
    case 6: {
        zip::BitReader bits(in);
        ok = zip::Explode(bits, out, facts.flags, facts.compressedSize, aborted);
        break;
    }
    default:
        ok = Inflate(in, out, aborted);
        break;
    }
    // Writes out what is still in the window; an aborted or failed output is not flushed.
    if (!aborted && !out.Failed()) out.Flush();

    // Precedence: abort, write error, read error of stored data, then decoder failure, overflow,
    // other read errors or a size mismatch as bad data, and only then the CRC.
    int code;
    if (aborted)
        code = kUnzipAborted;
    else if (out.WriteError())
        code = kUnzipWriteError;
    else if (facts.method == 0 && in.ReadError())
        code = kUnzipReadError;
    else if (!ok || out.Overflow() || in.ReadError() || out.Total() != facts.uncompressedSize)
        code = kUnzipBadData;
    else
        code = out.Crc() == facts.crc32 ? kUnzipOk : kUnzipCrcError;

    // Time and read-only are set on the open descriptor; read-only removes the write bits for
    // everyone.
    if (code == kUnzipOk) {
        SetDosFileTime(fd, facts.dosDateTime);
        if (attributes & faReadOnly) {
            struct stat st {};
            if (::fstat(fd, &st) == 0) ::fchmod(fd, st.st_mode & ~static_cast<mode_t>(0222));
        }
    }
    // An error on close still turns a good entry into a write error.
    if (::close(fd) != 0 && code == kUnzipOk) code = kUnzipWriteError;
    // A folder of that name stays and the entry fails; a link or file there is replaced.
    if (code == kUnzipOk && ::rename(temp.c_str(), native.c_str()) != 0) code = kUnzipWriteError;
    // On every failure the temporary file goes, and whatever had the target's name stays as it
    // was.
    if (code != kUnzipOk) ::unlink(temp.c_str());
    return code;
}

bool IsDirectoryEntry(const std::string& path, int attributes) {
    // A directory either by the attribute bit or by a trailing separator of either kind.
    return (attributes & faDirectory) != 0 || (!path.empty() && (path.back() == '\\' || path.back() == '/'));
}

std::string WithoutTrailingSeparators(std::string path) {
    while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

bool ExtractionRunning() {
    // A busy flag counts only while messages were pumped within the last 30 seconds.
    return g_state.busy && NowMs() - g_state.lastPump < 30000;
}

std::FILE* OpenArchive(const std::string& archive) {
    std::FILE* f = std::fopen(NativePath(archive).c_str(), "rb");
    // Larger reads than the decoders' 2048-byte refills.
    if (f) std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
    return f;
}

}  // namespace

// Extracts one entry the caller describes, as from a directory walk, to outputPath with its own
// abort key; kUnzipBusy while another extraction counts as running.
int UnzipFile(const std::string& archive, const std::string& outputPath, int attributes, int abortKey,
              std::uint32_t localHeaderOffset, const ZipEntryFacts& facts) {
    if (ExtractionRunning()) return kUnzipBusy;
    BusyGuard busy;
    g_state.lastPump = NowMs();
    std::FILE* f = OpenArchive(archive);
    if (!f) return kUnzipReadError;
    // Closes the archive on every return path.
    struct FileCloser {
        std::FILE* f;
        ~FileCloser() { std::fclose(f); }
    } closer{f};
    AbortKeyWatcher watcher(QtKeyOf(abortKey));
    PumpMessages();
    FolderCache folders;
    const bool isDir = IsDirectoryEntry(outputPath, attributes);
    const std::string path = WithoutTrailingSeparators(outputPath);
    // Folder entries go to NewNativePath directly, files through FolderCache and its lower-casing.
    auto target = [&] { return isDir ? NewNativePath(path) : folders.FileFor(path); };
    return ExtractEntry(f, FileSizeOf(f), target, isDir, attributes, localHeaderOffset, facts, watcher);
}

// Turns a result code into its message; the method index 0 to 8 names the format, any other method
// is reported by number, and an unknown code gives an empty text.
std::string UnzipMessage(int code, int method) {
    static const char* const kMethods[] = {"stored",    "shrunk",   "reduced 1", "reduced 2", "reduced 3",
                                           "reduced 4", "imploded", "tokenized", "deflated"};
    switch (code) {
    case kUnzipBusy:
        return "DLL already in use, try later or use pkunzip!";
    case kUnzipCrcError:
        return "CRC-Error!";
    case kUnzipWriteError:
        return "Write error!";
    case kUnzipReadError:
        return "Read error!";
    case kUnzipBadData:
        return "Error in Zip file structure!";
    case kUnzipAborted:
        return "Aborted by user!";
    case kUnzipUnsupported:
        if (method >= 0 && method <= 8) return std::string("Format ") + kMethods[method] + " not supported!";
        return "Unknown pack method " + std::to_string(method) + "!";
    case kUnzipEncrypted:
        return "File encrypted, skipped!";
    case kUnzipUnsafeName:
        return "Unsafe file name skipped!";
    default:
        return {};
    }
}

bool HasParentDirComponent(const std::string& path) {
    // Each component between separators of either kind is compared to exactly "..": "a\..\b" is
    // true, "a..b" is false; empty components, as after a trailing separator, compare unequal.
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

bool HasControlChars(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

// Refuses empty or too long names, a leading separator, a drive letter (':' as second character),
// control characters and any ".." component; "C:x" is refused, "dir\file" accepted.
bool IsSafeZipEntryName(const std::string& name) {
    if (name.empty() || Utf8Chars(name) > kMaxNameChars) return false;
    if (name[0] == '\\' || name[0] == '/') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    return !HasControlChars(name) && !HasParentDirComponent(name);
}

// One object shared by every extraction; ExtractZipFile reads it for each archive.
ZipBounds& ZipExtractionBounds() {
    static ZipBounds bounds;
    return bounds;
}

namespace {

struct ListedEntry {
    std::string name;
    bool nameValid;
    ZipEntryFacts facts;
    std::uint32_t localHeaderOffset;
    std::size_t nameLength;
    std::uint8_t attributes;
};

// Entries whose stored data share bytes: one local header serving many names
// makes a small archive write without end. Each entry reaches from its local
// header to the end of its data, by the lengths of that header itself (which
// the extraction follows), not by those of the directory.
bool EntriesOverlap(std::FILE* f, std::int64_t size, const std::vector<ListedEntry>& entries) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
    spans.reserve(entries.size());
    for (const auto& e : entries) {
        unsigned char local[kLocalHeaderSize];
        // An entry without a readable local header, or of ZIP64 sizes, fails on its own.
        if (e.facts.compressedSize == kZip64Marker ||
            static_cast<std::int64_t>(e.localHeaderOffset) + static_cast<std::int64_t>(kLocalHeaderSize) > size ||
            !ReadAt(f, e.localHeaderOffset, local, kLocalHeaderSize) || !IsSig(local, 3, 4))
            continue;
        spans.emplace_back(e.localHeaderOffset, std::uint64_t{e.localHeaderOffset} + kLocalHeaderSize + U16(local + 26) +
                                                    U16(local + 28) + e.facts.compressedSize);
    }
    // Sorted by start, any overlap shows between neighbours: if a span overlaps an earlier one,
    // the span right after that earlier one starts before its end too; (0,100) and (50,120)
    // overlap.
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
        if (spans[i].first < spans[i - 1].second) return true;
    return false;
}

std::string Megabytes(std::uint64_t bytes) {
    // Rounds up to whole MiB: 1 byte gives 1, 1048577 bytes give 2.
    return std::to_string((bytes + (1 << 20) - 1) >> 20);
}

}  // namespace

// Returns true only when every entry was written; each message goes to problems when given,
// otherwise to the prompter as an error.
bool ExtractZipFile(const std::string& archive, const std::string& targetDir, std::vector<std::string>* problems) {
    auto& prompter = platform::CurrentPrompter();
    auto show = [&](const std::string& text) {
        if (problems) problems->push_back(text);
        else prompter.Message(text, platform::MessageKind::Error);
    };
    if (!IsZipFile(archive)) {
        show("Error reading Zipfile!");
        return false;
    }
    std::string dir = targetDir;
    // A backslash ends the folder, so entry names append directly.
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';

    // The whole directory first: what the archive would write is judged before anything is.
    std::vector<ListedEntry> entries;
    TZipSearchRec rec;
    int r = ZipFindFirst(archive, rec);
    while (r == 0) {
        entries.push_back({rec.name, rec.nameValid, rec.facts, rec.localHeaderOffset, rec.nameLength, rec.attributes});
        r = ZipFindNext(rec);
    }
    ZipFindClose(rec);
    // A directory that cannot be read to its end extracts nothing: an entry
    // missing from it would be lost without a word.
    if (r != 1) {
        show(r == -2 ? "Error in Zip file structure!" : "Error reading Zipfile!");
        return false;
    }

    // With no entries nothing is opened and the loop below does nothing, so the result is true.
    std::FILE* f = entries.empty() ? nullptr : OpenArchive(archive);
    struct FileCloser {
        std::FILE* f;
        ~FileCloser() {
            if (f) std::fclose(f);
        }
    } closer{f};
    if (!entries.empty() && !f) {
        show("Error reading Zipfile!");
        return false;
    }
    const std::int64_t archiveSize = f ? FileSizeOf(f) : 0;
    if (f && EntriesOverlap(f, archiveSize, entries)) {
        show(GetLangText(6600));
        return false;
    }
    std::uint64_t total = 0;
    for (const auto& e : entries)
        if (e.facts.uncompressedSize != kZip64Marker) total += e.facts.uncompressedSize;  // those fail on their own
    const ZipBounds& bounds = ZipExtractionBounds();
    // Refused when the total passes maxBytes, or passes both floorBytes and ratio times the
    // archive size (at least 1); with a ratio of 100 and a 1 MiB archive, a total above floorBytes
    // fails once it passes 100 MiB.
    const std::uint64_t byRatio = bounds.ratio * static_cast<std::uint64_t>(std::max<std::int64_t>(archiveSize, 1));
    if (total > bounds.maxBytes || (total > bounds.floorBytes && total > byRatio)) {
        show(GetLangText(6601) + " " + Megabytes(total) + ", " + GetLangText(6602) + " " +
             std::to_string(total / static_cast<std::uint64_t>(std::max<std::int64_t>(archiveSize, 1))) + ":1");
        return false;
    }

    // Inside a running extraction no busy flag is taken and no key watched; the first entry gets
    // kUnzipBusy, which ends the loop.
    const bool nested = ExtractionRunning();
    std::optional<BusyGuard> busy;
    if (!nested) busy.emplace();
    g_state.lastPump = NowMs();
    AbortKeyWatcher watcher(nested ? 0 : QtKeyOf(27));
    if (!nested) PumpMessages();
    FolderCache folders;
    bool result = true;
    for (const auto& e : entries) {
        int code;
        if (nested) {
            code = kUnzipBusy;
        } else if (!e.nameValid || !IsSafeZipEntryName(e.name)) {
            code = kUnzipUnsafeName;
        } else {
            const std::string path = dir + e.name;
            const bool isDir = IsDirectoryEntry(path, e.attributes);
            const std::string plain = WithoutTrailingSeparators(path);
            auto target = [&] {
                if (!isDir) return folders.FileFor(plain);
                const std::string folder = folders.Folder(plain);
                // The folder's trailing "/" is dropped, except for the root "/"; a folder that
                // could not be made stays empty and becomes a write error.
                return folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
            };
            code = ExtractEntry(f, archiveSize, target, isDir, e.attributes, e.localHeaderOffset, e.facts, watcher);
            if (NowMs() - g_state.lastPump >= 50) PumpMessages();
        }
        if (code != kUnzipOk) {
            result = false;
            const std::string text = UnzipMessage(code, e.facts.method);
            // With a problems list each message names its entry, except the busy message, which
            // concerns the whole call.
            show(problems && code != kUnzipBusy ? e.name + ": " + text : text);
        }
        // These codes end the extraction; CRC, write, unsupported, encrypted and unsafe-name
        // failures go on with the next entry.
        if (code == kUnzipBusy || code == kUnzipReadError || code == kUnzipBadData || code == kUnzipAborted) {
            show("Unzipping aborted!");
            break;
        }
    }
    return result;
}

}  // namespace nv
