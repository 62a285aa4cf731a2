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
#include "bench_main.h"
#include "foundation/dtime.h"
#include "synthetic_temps.h"
#include "upperair/ttemps.h"

namespace {

// The walk below checks its count against this, so it must match the soundings the file is written
// with.
constexpr int kSoundings = 500;

// The function-local static writes the file once, on first call, and all three benchmarks share
// it: 500 soundings in rows, 120 temperature levels 8 hPa apart (1000 down to 48 hPa) and 80 winds
// 12 hPa apart (1000 down to 52 hPa).
const std::string& TempFile() {
    static const std::string path = bench::WriteSyntheticTempFile(bench::SyntheticTemps{kSoundings, 120, 8.0, 80, 12.0, false});
    return path;
}

void BM_WalkWithStandardLevels(benchmark::State& state) {
    for (auto _ : state) {
        nv::TTempFile f;
        nv::TempFileOpen(f, TempFile());
        nv::TTemp t;
        int n = 0;
        while (nv::TempFileFindNext(f, "", t)) ++n;  // the reader ends with the standard levels
        nv::TempFileClose(f);
        // Any sounding the reader skips or stops short of marks the whole row as failed.
        if (n != kSoundings) state.SkipWithError("not every sounding read");
    }
}
BENCHMARK(BM_WalkWithStandardLevels)->Unit(benchmark::kMillisecond);

void BM_ArchiveWholeFileRead(benchmark::State& state) {
    const std::string path = TempFile();
    for (auto _ : state) {
        nv::TSoundingList list;
        nv::TempFileRead(path, list);
        // Keeps the list's storage observed so the read cannot be optimised away.
        benchmark::DoNotOptimize(list.items.data());
    }
}
BENCHMARK(BM_ArchiveWholeFileRead)->Unit(benchmark::kMillisecond);

void BM_DuplicateMerge(benchmark::State& state) {
    const std::string copy = TempFile() + ".merge.tlp";
    // The merge's log output goes to the null device rather than to a file.
    nv::SetDecodeLogFile("/dev/null");
    for (auto _ : state) {
        state.PauseTiming();
        // The copy is rebuilt outside the timing on every iteration, so each timed merge starts
        // from the same unmerged file.
        QFile::remove(QString::fromStdString(copy));
        QFile::copy(QString::fromStdString(TempFile()), QString::fromStdString(copy));
        AgeFile(copy);
        state.ResumeTiming();
        nv::TSoundingList list;
        nv::TempFileRemoveDuplicates(copy, list);
    }
}
BENCHMARK(BM_DuplicateMerge)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
