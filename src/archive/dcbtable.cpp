#include "archive/dcbtable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "archive/dcbcontents.h"
#include "archive/dcbmaint.h"
#include "archive/decodelog.h"
#include "archive/fdio.h"
#include "archive/sharedrewrite.h"
#include "foundation/dtime.h"
#include "foundation/shellsettings.h"
#include "platform/paths.h"

namespace nv {

namespace dcb_detail {
bool UnpackGz(const std::string& path, std::string& error);
void TakeHeader(TOBSbuffer& h, const unsigned char* header);
}  // namespace dcb_detail

namespace {
bool Valid(const TDcbStationTable& t, std::int32_t i) {
    return i >= 1 && i <= t.count && static_cast<std::size_t>(i) <= t.entries.size();
}
}  // namespace

int DcbDisplayClass(const TOBSbuffer& h, const DcbTableFilter& filter) {
    const bool k39 = DcbIsKind3or9(h);
    if (filter.selected && filter.selected(h.identifier)) return k39 ? 6 : 5;
    const bool sigwx = DcbFlagBit4(h);
    if (sigwx) return k39 ? 4 : 3;
    if (k39) return 2;
    return DcbIsAutomatic(h) ? 0 : 1;
}

namespace {
bool LoadTable(TDcbStationTable& table, TOBSbuffer& h, const std::string& fileName, bool all,
               const DcbTableFilter& filter, bool cleaned) {
    const std::string path = platform::ResolvePath(fileName);
    std::string gzError;
    if (!dcb_detail::UnpackGz(path, gzError)) {
        h.lastError = gzError;
        return false;
    }
    // O_NONBLOCK: a pipe in the file's place is refused below, not waited for.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) h.lastError = "cannot be read (" + std::string(std::strerror(errno)) + ") : " + path;
        return false;
    }
    DcbClose(h);
    DcbHandleReset(h);
    h.fileName = path;
    h.lastError.clear();
    if (const std::string problem = DataFileProblem(fd); !problem.empty()) {
        ::close(fd);
        h.lastError = problem + " : " + path;
        DecodeLog(h.lastError);
        return false;
    }
    unsigned char header[kDcbHeaderSize];
    std::size_t got = 0;
    const bool read = fdio::PreadAll(fd, header, sizeof header, 0, got);
    if (!read || got < sizeof header || std::memcmp(header, "DCB", 3) != 0) {
        const int e = errno;
        ::close(fd);
        if (!read)
            h.lastError = "cannot be read (" + std::string(std::strerror(e)) + ") : " + path;
        else
            h.lastError = (got == 0 ? "empty, not a DCB file : " : "not a DCB file : ") + path;
        DecodeLog(h.lastError);
        return false;
    }
    dcb_detail::TakeHeader(h, header);
    if (h.recordKind != 1) {
        ::close(fd);
        h.lastError = (h.recordKind == 2 ? std::string("DCB record kind 2 is not supported")
                                         : "DCB file of unknown record kind " + std::to_string(h.recordKind)) +
                      " : " + path;
        DecodeLog(h.lastError);
        return false;
    }
    // An unflagged file is cleaned first and read again; one the remover could
    // not clean is read as it is.
    if (!cleaned && Settings().killdubs && !h.duplicatesRemoved) {
        ::close(fd);
        DcbRemoveDuplicates(path);
        return LoadTable(table, h, path, all, filter, true);
    }
    // A rewrite killed after its swap left the old file's second name beside a
    // clean file, which no later rewrite touches: the load clears it.
    if (h.duplicatesRemoved || h.sorted) WorkFile::RemoveLeftover(path + ".old");
    DcbSetFieldTable(h);
    struct stat st {};
    const std::int64_t size = ::fstat(fd, &st) == 0 ? st.st_size : 0;
    const std::int32_t rs = h.recordSize;
    const std::int64_t count64 = size >= kDcbHeaderSize ? (size - kDcbHeaderSize) / rs : 0;
    const std::int32_t count = count64 > 0x7fffffff ? 0x7fffffff : static_cast<std::int32_t>(count64);
    // The whole file in one read; records appended meanwhile wait for the next load.
    // The buffer is not cleared first: the read fills what is used of it.
    const std::size_t room = static_cast<std::size_t>(count) * static_cast<std::size_t>(rs);
    const std::unique_ptr<char[]> data = std::make_unique_for_overwrite<char[]>(room);
    if (!fdio::PreadAll(fd, data.get(), room, kDcbHeaderSize, got)) got = 0;
    ::close(fd);
    const std::int32_t whole = static_cast<std::int32_t>(got / static_cast<std::size_t>(rs));
    std::vector<std::string> dropped;
    auto add = [&](std::int32_t n) {
        DcbDecodeHeader(h);
        // The record stays as written; its readers take such values as missing. Every record
        // is looked at, in the map or not: the log takes each file's records once.
        if (const std::string values = DcbOutOfBoundsText(h); !values.empty())
            dropped.push_back(h.identifier + " " + DateTimeToDDMMYYhhnnss(h.dateTime) +
                              ": outside physical bounds, dropped: " + values + " : " + path);
        if (!all && filter.inMap && !filter.inMap(DcbGetLatitude(h), DcbGetLongitude(h))) return;
        DcbStationTableAdd(table, n, h.record, DcbDisplayClass(h, filter));
    };
    if (Settings().killdubs && !h.duplicatesRemoved) {
        // The file could not be cleaned now (a decoder is writing it): it is
        // shown as the remover will write it later.
        const std::vector<DcbKeptRecord> kept =
            DcbDeduplicateRecords(std::string(data.get(), static_cast<std::size_t>(whole) * static_cast<std::size_t>(rs)));
        table.entries.reserve(table.entries.size() + kept.size());
        for (const DcbKeptRecord& k : kept) {
            h.record = k.record;
            add(k.recordNumber);
        }
    } else {
        table.entries.reserve(table.entries.size() + static_cast<std::size_t>(whole));
        for (std::int32_t n = 1; n <= whole; ++n) {
            std::memcpy(h.record.data(), data.get() + static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(rs),
                        static_cast<std::size_t>(rs));
            add(n);
        }
    }
    DecodeLogOncePerFile(path, dropped);
    h.count = count;
    return count > 0;
}
}  // namespace

bool DcbLoadStationTable(TDcbStationTable& table, TOBSbuffer& h, const std::string& fileName, bool all,
                         const DcbTableFilter& filter) {
    return LoadTable(table, h, fileName, all, filter, false);
}

void DcbStationTableAdd(TDcbStationTable& table, std::int32_t recordNumber, const DcbRecord& record,
                        std::int32_t displayClass) {
    if (static_cast<std::size_t>(table.count) < table.entries.size()) table.entries.resize(static_cast<std::size_t>(table.count));
    TDcbStationEntry& e = table.entries.emplace_back();
    e.record = record;
    e.marked = 0;
    e.displayClass = displayClass;
    e.recordNumber = recordNumber;
    ++table.count;
    if (displayClass >= 0 && displayClass <= 6 && table.firstIndex[static_cast<std::size_t>(displayClass)] == 0)
        table.firstIndex[static_cast<std::size_t>(displayClass)] = table.count;
}

void DcbStationTableClear(TDcbStationTable& table) {
    table.count = 0;
    // an index into the old entries would name another station of the new ones
    table.selected = 0;
    table.firstIndex.fill(0);
    table.entries.clear();
}

void DcbStationTableFree(TDcbStationTable& table) {
    DcbStationTableClear(table);
    table.entries.shrink_to_fit();
}

bool DcbStationTableHasKind(const TDcbStationTable& table, std::int32_t i, std::int32_t displayClass) {
    if (!Valid(table, i)) return false;
    return displayClass == 0 || table.entries[static_cast<std::size_t>(i - 1)].displayClass == displayClass;
}

std::int32_t DcbStationTableFirst(const TDcbStationTable& table, std::int32_t displayClass) {
    if (displayClass < 0 || displayClass > 6) return 0;
    return table.firstIndex[static_cast<std::size_t>(displayClass)];
}

void DcbStationTableGet(const TDcbStationTable& table, std::int32_t i, DcbRecord& out) {
    if (Valid(table, i)) out = table.entries[static_cast<std::size_t>(i - 1)].record;
}

void DcbStationTableToggleMark(TDcbStationTable& table, std::int32_t i) {
    if (!Valid(table, i)) return;
    auto& m = table.entries[static_cast<std::size_t>(i - 1)].marked;
    m = m ? 0 : 1;
}

bool DcbStationTableMarked(const TDcbStationTable& table, std::int32_t i) {
    return Valid(table, i) && table.entries[static_cast<std::size_t>(i - 1)].marked != 0;
}

}  // namespace nv
