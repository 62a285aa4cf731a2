// Feeds arbitrary bytes as a TEMP file to both readers (the archive's whole-file
// reader and the sounding engine's walk with interpolation) and to the merge.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <string>

#include "archive/decodelog.h"
#include "archive/fm35d0.h"
#include "upperair/ttemps.h"

namespace {

std::string TempPath() {
    static const std::string path = "/tmp/nubivane_tempfile_fuzz_" + std::to_string(getpid()) + ".tlp";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = TempPath();
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return 0;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Left alone for a minute, as a decoder leaves a file it is done with: the
    // merge goes on to the rewrite instead of putting it off.
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
    ::clock_gettime(CLOCK_REALTIME, &times[1]);
    times[1].tv_sec -= 60;
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    nv::SetDecodeLogFile("/dev/null");

    std::istringstream in(bytes);
    nv::TSoundingList list;
    nv::TempListRead(in, list);
    std::ostringstream out;
    for (const nv::TTempData& t : list.items) nv::TempFileWrite(out, t);

    nv::TTempFile f;
    if (nv::TempFileOpen(f, path)) {
        nv::TTemp t;
        int n = 0;
        while (n++ < 50 && nv::TempFileFindNext(f, "", t)) {
            double z = 0, p = 0, T = 0, Td = 0;
            std::int32_t d = 0, s = 0;
            std::string text;
            for (double q : {1000.0, 850.0, 500.0, 123.4, 5.0}) {
                nv::HeightAtPressure(t, z, q);
                nv::TempAtPressure(t, T, Td, q);
                nv::WindAtPressure(t, d, s, q);
                nv::FormatHeightText(t, 1, q, text, z);
            }
            nv::PressureAtHeight(t, p, 3000);
            nv::ComputeSoundingHeights(t);
            nv::MaxWindSpeedOfSounding(t);
        }
        nv::TempFileClose(f);
    }
    nv::TempFileRemoveDuplicates(path, list, nullptr, nv::ContradictingTempLevels);
    return 0;
}
