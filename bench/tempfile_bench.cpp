// A TEMP file of 500 soundings (120 levels, 80 winds each): the engine's walk
// with standard levels, the archive's whole-file read, and the duplicate merge.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "archive/decodelog.h"
#include "archive/fm35d0.h"
#include "foundation/dtime.h"
#include "foundation/shellservices.h"
#include "upperair/ttemps.h"

namespace {

constexpr int kSoundings = 500;

const std::string& TempFile() {
    static std::unique_ptr<QTemporaryDir> dir;
    static std::string path;
    if (path.empty()) {
        dir = std::make_unique<QTemporaryDir>();
        path = dir->path().toStdString() + "/2026010112.tlp";
        std::ofstream out(path, std::ios::binary);
        for (int s = 0; s < kSoundings; ++s) {
            nv::TTempData t;
            t.ident = std::to_string(10000 + s);
            t.numericId = true;
            t.name = "STATION";
            t.headerTime = t.positionTime = 46023.5;
            t.lat = -60.0 + (s % 120);
            t.lon = -180.0 + (s % 360);
            t.elevation = s % 900;
            for (int i = 0; i < 120; ++i) {
                const double p = 1000.0 - i * 8.0;
                const double z = 44330.0 * (1 - std::pow(p / 1013.25, 0.19));
                t.temps.nodes.push_back({p, z, 20.0 - z * 0.0065, 15.0 - z * 0.007});
            }
            for (int i = 0; i < 80; ++i) t.winds.nodes.push_back({1000.0 - i * 12.0, nv::kTempLevelMissing, 200.0 + i, 10.0 + i});
            nv::TempFileWrite(out, t);
        }
    }
    return path;
}

void BM_WalkWithStandardLevels(benchmark::State& state) {
    nv::CurrentTerm().CurrentTempFile = TempFile();
    for (auto _ : state) {
        nv::TTempFile f;
        nv::TempFileOpen(f);
        nv::TTemp t;
        int n = 0;
        while (nv::TempFileFindNext(f, "", t)) ++n;  // the reader ends with the standard levels
        nv::TempFileClose(f);
        if (n != kSoundings) state.SkipWithError("not every sounding read");
    }
}
BENCHMARK(BM_WalkWithStandardLevels)->Unit(benchmark::kMillisecond);

void BM_ArchiveWholeFileRead(benchmark::State& state) {
    const std::string path = TempFile();
    for (auto _ : state) {
        nv::TSoundingList list;
        nv::TempFileRead(path, list);
        benchmark::DoNotOptimize(list.items.data());
    }
}
BENCHMARK(BM_ArchiveWholeFileRead)->Unit(benchmark::kMillisecond);

void BM_DuplicateMerge(benchmark::State& state) {
    const std::string copy = TempFile() + ".merge.tlp";
    nv::CurrentTerm().CurrentTempFile = copy;
    nv::SetDecodeLogFile("/dev/null");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(QString::fromStdString(copy));
        QFile::copy(QString::fromStdString(TempFile()), QString::fromStdString(copy));
        state.ResumeTiming();
        nv::TSoundingList list;
        nv::TempFileRemoveDuplicates(list);
    }
}
BENCHMARK(BM_DuplicateMerge)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
