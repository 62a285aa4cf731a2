#pragma once
// Reading ZIP archives: a walk over the central directory and the extraction
// of one entry (stored, shrunk, reduced 1-4, imploded, deflated), and the
// extraction of a whole archive with its messages through the prompter.
//
// The central directory is trusted over the local headers: sizes, CRC and
// method come from it, so streamed entries (flag bit 3) need no descriptor
// and an entry can never write more than it declares.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace nv {

// Result codes of UnzipFile.
enum : int {
    kUnzipBusy = -1,
    kUnzipOk = 0,
    kUnzipCrcError = 1,
    kUnzipWriteError = 2,
    kUnzipReadError = 3,
    kUnzipBadData = 4,
    kUnzipAborted = 5,
    kUnzipUnsupported = 6,
    kUnzipEncrypted = 7,
    kUnzipUnsafeName = 8,  // refused by ExtractZipFile before UnzipFile runs
};

// What the central directory says of one entry.
struct ZipEntryFacts {
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t dosDateTime = 0;  // date in the high half
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
};

// One walk over the central directory.
struct TZipSearchRec {
    // the current entry
    std::string name;     // UTF-8, "/" replaced by "\"; unchecked
    bool nameValid = true;  // false for a UTF-8 flagged name that is no UTF-8
    ZipEntryFacts facts;
    std::uint32_t localHeaderOffset = 0;
    std::size_t nameLength = 0;   // bytes of the stored name
    std::uint8_t attributes = 0;  // low byte of the external attributes from MS-DOS hosts, else 0
    // the walk
    std::vector<unsigned char> buffer;  // whole central directory, or a 64000-byte window of it
    std::size_t pos = 0;                 // next entry in buffer
    std::FILE* file = nullptr;           // open while the buffer is a window
    std::int64_t bufferFileOffset = 0;   // file offset of buffer[0]
    std::int64_t directoryEnd = 0;       // file offset where the directory ends (the end record)
    std::uint32_t declaredEntries = 0;   // the end record's count of entries
    std::uint32_t walkedEntries = 0;     // entries decoded so far
    bool open = false;
};

// CRC-32 (the polynomial of ZIP and zlib), continued from crc; start with 0.
std::uint32_t ZipCrc32(std::uint32_t crc, const unsigned char* data, std::size_t size);

bool IsZipFile(const std::string& path);

// 0 first entry, -1 empty/unreadable/no end record, -2 end record too near the start
// or a directory offset that does not fit the file.
int ZipFindFirst(const std::string& path, TZipSearchRec& rec);
// 0 next entry, 1 no more, -1 read error, -2 no open search or a directory that
// ends before the count of its end record; anything but 0 closes the search.
int ZipFindNext(TZipSearchRec& rec);
void ZipFindClose(TZipSearchRec& rec);

// Extracts one entry to outputPath (program form; a trailing "\" or the
// directory bit 0x10 makes a directory). abortKey is the key code (27 =
// Escape) that stops the extraction. Result: the codes above.
int UnzipFile(const std::string& archive, const std::string& outputPath, int attributes, int abortKey,
              std::uint32_t localHeaderOffset, const ZipEntryFacts& facts);

// The message of a result code ("" for 0).
std::string UnzipMessage(int code, int method);

// True when a component of path ("\\" or "/" separate) is "..".
bool HasParentDirComponent(const std::string& path);
// True for a byte below 0x20 or 0x7F.
bool HasControlChars(const std::string& s);

// False for a name that would write outside the target: empty, absolute, a
// drive, a ".." component, control characters, more than 259 characters.
bool IsSafeZipEntryName(const std::string& name);

// Extracts every entry below targetDir; true when no entry failed. Without
// problems every message is shown through the prompter; with it they are
// collected there instead, each entry's message after its name.
bool ExtractZipFile(const std::string& archive, const std::string& targetDir,
                    std::vector<std::string>* problems = nullptr);

// What one archive may write at most: a multiple of its own size, and an
// absolute bound.
struct ZipBounds {
    std::uint64_t ratio = 200;
    std::uint64_t floorBytes = std::uint64_t{256} << 20;  // smaller totals pass whatever the ratio
    std::uint64_t maxBytes = std::uint64_t{4} << 30;
};
ZipBounds& ZipExtractionBounds();

}  // namespace nv
