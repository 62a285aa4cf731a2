// Feeds arbitrary bytes to the DCB reader: as a whole file (header and
// records) and as a single record buffer decoded by every accessor.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "archive/dcbcontents.h"
#include "archive/dcbtable.h"
#include "archive/fdcbutil.h"

namespace {

// Calls every record accessor on the buffer's current record and adds up the results, so a fault
// in any decoder shows up; the sum itself is never checked.
long Touch(nv::TOBSbuffer& h) {
    long s = 0;
    s += nv::DcbGetWindDirection(h) + nv::DcbGetWindSpeed(h) + nv::DcbGetWindGroup5(h);
    s += nv::DcbGetGroup9Word0(h) + nv::DcbGetGroup9Word2(h) + nv::DcbGroup9Convert(h);
    int slot = 0;
    s += nv::DcbGroup9Convert2(h, slot);
    s += static_cast<long>(nv::DcbGetGroup10Value(h) + nv::DcbGetLatitude(h) + nv::DcbGetLongitude(h));
    s += nv::DcbGetWaveHeight(h) + nv::DcbGetSwellDirection(h) + nv::DcbGetSpecialByte16(h);
    s += nv::DcbGetGroup14Word20(h) + nv::DcbGetGroup13Byte5(h) + nv::DcbGetGroup12Word8(h);
    s += static_cast<long>(nv::DcbBuoyOffset(h) * 100) + static_cast<long>(nv::DcbPositionText(h).size());
    s += nv::DcbGetLong24(h, 180) + static_cast<long>(nv::DcbGetText(h, 180, 20).size());
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The name holds the process id, so parallel fuzzing processes each get their own file; every
    // input overwrites it before the reads below.
    static const std::string path = "/tmp/fuzz_dcb_" + std::to_string(::getpid()) + ".dcb";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // Volatile keeps the summed results observable, so the accessor calls are not dropped as
    // unused.
    volatile long sink = 0;
    {
        nv::TOBSbuffer h;
        // Records run from 1 to count + 1, one past what the header declares, so a read beyond the
        // last record is tried too.
        if (nv::DcbOpenRead(h, path))
            for (int i = 1; i <= h.count + 1; ++i)
                if (nv::DcbReadRecord(h, i, 1)) sink = sink + Touch(h);
        nv::DcbClose(h);
    }
    {
        nv::TDcbStationTable table;
        nv::TOBSbuffer h;
        // A fresh table and buffer read the same bytes as a station table; only its count is kept.
        nv::DcbLoadStationTable(table, h, path, true);
        sink = sink + table.count;
    }
    nv::TOBSbuffer h;
    nv::DcbRecord r{};
    // Input shorter than a record leaves the rest zero from r{}; longer input is cut at r.size().
    for (std::size_t i = 0; i < r.size() && i < size; ++i) r[i] = data[i];
    nv::DcbSetRecord(h, r, 1);
    sink = sink + Touch(h);
    return 0;
}
