// The upper-air map of a TEMP file of 500 soundings (60 levels each) on the
// world map at 1920x1080, file read included: codes 225, 161, and the 500
// small diagrams of codes 139 and 140.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "synthetic_temps.h"
#include "surface/dmaps.h"
#include "upperair/tempmap.h"

#include "bench_main.h"
#include "foundation/shellsettings.h"

namespace {

// Every sounding is expected on the map, so this is checked against the plotted count.
constexpr int kSoundings = 500;

// Scattered positions: latitude -70 + (s*7 mod 140) and longitude -179 + (s*13 mod 358), with 60
// levels 15 hPa apart (down to 115 hPa) and 40 winds 20 hPa apart (down to 220 hPa).
const std::string& TempFile() {
    static const std::string path = bench::WriteSyntheticTempFile(bench::SyntheticTemps{kSoundings, 60, 15.0, 40, 20.0, true});
    return path;
}

void DrawCode(benchmark::State& state, int code) {
    // Overlapping drawing is switched on so that no sounding is dropped, which the count check
    // below relies on.
    nv::Settings().overlapping = true;
    nv::MapFrame frame;
    frame.SetMapSize(1920, 1080);
    // The latitudes of the scattered file, -70 to 69, all lie inside these bounds.
    frame.SetBoundsOnly(-180, 180, 80, -80);
    frame.setReferenceEast(180);
    frame.SetProjection(nv::kPlatt);
    // The image is not cleared between iterations, so each drawing lands on the previous one.
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        nv::ImageCanvas canvas(&image);
        nv::TTempMap m;
        nv::DrawTempMap(m, canvas, frame, -2, code, ".", TempFile());
        if (m.Count() != kSoundings) state.SkipWithError("not every sounding plotted");
    }
}

void BM_Code225(benchmark::State& state) { DrawCode(state, 225); }
void BM_Code161(benchmark::State& state) { DrawCode(state, 161); }
void BM_Code139(benchmark::State& state) { DrawCode(state, 139); }
void BM_Code140(benchmark::State& state) { DrawCode(state, 140); }
BENCHMARK(BM_Code225)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Code161)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Code139)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Code140)->Unit(benchmark::kMillisecond);

}  // namespace
int main(int argc, char** argv) { return RunBenchmarks<QGuiApplication>(argc, argv); }
