// The complete analysis report (kind 0) followed by the cloud report on a
// sounding of 100 and of 1000 temperature levels (a wind at every level).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>

#include <cmath>

#include "foundation/display.h"
#include "upperair/tclouds.h"
#include "upperair/treport.h"
#include "upperair/ttemps.h"

#include "bench_main.h"

namespace {

// Builds a sounding of `levels` levels with a wind at every one. Pressure steps evenly down from
// 1000 hPa: with 100 levels p = 1000 - 9i, so the last level is 109 hPa, not 100. Heights come
// from the standard-atmosphere formula. Temperature falls 7 K per km plus a 2 K sine wave, and the
// dewpoint lies 3 to 11 K below it. The wind turns from 180 toward 270 degrees at 16000 m and
// strengthens from 10.
nv::TTemp Sounding(int levels) {
    nv::TTemp t;
    t.Header = "10410 04.05.21 12 UTC BENCH";
    t.Lat = 51.2;
    t.Lon = 6.6;
    t.Elevation = 150;
    t.Sunrise = 3.45;
    t.Sunset = 19.0;
    t.DayLength = 15.15;
    t.DateTime = 44320.5;
    for (int i = 0; i < levels; ++i) {
        const double p = 1000.0 - i * 900.0 / levels;
        const double z = 44330.8 * (1 - std::pow(p / 1013.25, 0.190263));
        const double temp = 25 - 7 * z / 1000 + 2 * std::sin(z / 700);
        nv::AddLevelPressure(t, p);
        nv::AddLevelTemp(t, temp);
        nv::AddLevelDewpoint(t, temp - 3 - 8 * std::fabs(std::sin(z / 1500)));
        nv::AddWindPressure(t, p);
        nv::AddWindDir(t, 180 + 90 * z / 16000);
        nv::AddWindSpeed(t, 10 + 60 * z / 12000);
    }
    // Both counts are set only after every level is added, and before the heights and standard
    // levels are derived.
    t.LevelCount = t.WindCount = levels;
    nv::ComputeSoundingHeights(t);
    nv::StandardLevels(t);
    t.SurfaceDewpoint = nv::GetLevelDewpoint(t, 1);
    return t;
}

void BM_ReportAndClouds(benchmark::State& state) {
    const nv::TTemp base = Sounding(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Each iteration works on a fresh copy of base and an emptied output window, so nothing
        // carries over between iterations.
        nv::TTemp t = base;
        nv::DisplayForm().Reset();
        nv::SoundingAnalysisReport(t, 0, 1, 1);
        nv::CloudLayersText(t, 0);
        benchmark::DoNotOptimize(nv::DisplayForm().MemoLines().size());
    }
}
// Each Arg becomes state.range(0), the level count.
BENCHMARK(BM_ReportAndClouds)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

// the output window measures its lines
int main(int argc, char** argv) { return RunBenchmarks<QGuiApplication>(argc, argv); }
