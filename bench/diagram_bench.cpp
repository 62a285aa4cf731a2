// A full Skew-T at 1920 x 1080 (background with labels, three soundings of 150
// levels with barbs, hodograph) and the 100 x 100 station picture.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cmath>

#include "foundation/dcolor.h"
#include "upperair/tdiagram.h"

#include "bench_main.h"

namespace {

// Builds a 150-level sounding. Pressure falls by 6 per level, from 1000 down to 106. Temperature
// falls with the log of pressure, and seed shifts it. Dewpoint lies 3 to 9 below it. Wind turns 2
// degrees per level and gains one per two levels. Example: at i = 0 with seed 3, temp is 23 and
// dewpoint is 20.
nv::TTemp Sounding(int seed) {
    nv::TTemp t;
    t.Header = "Temp 10000 01.05.26 12 UTC BENCH";
    t.Name = "BENCH";
    t.Lat = 50;
    for (int i = 0; i < 150; ++i) {
        const double p = 1000.0 - i * 6.0;
        const double temp = 20.0 + seed - 75.0 * std::log(1000.0 / p) * 1.0;
        nv::AddLevelPressure(t, p);
        nv::AddLevelTemp(t, temp);
        nv::AddLevelDewpoint(t, temp - 3 - (i % 7));
        nv::AddWindPressure(t, p);
        nv::AddWindDir(t, (200 + i * 2) % 360);
        nv::AddWindSpeed(t, 5 + i / 2);
    }
    // The counts are set after the loop, and heights are derived only once all levels are filled.
    t.LevelCount = t.WindCount = 150;
    nv::ComputeSoundingHeights(t);
    return t;
}

// Returns one static diagram that every call resets and refills, so both benchmarks share it. The
// global diagram state is set before reset and init, and init is passed H before W. Slots 1 to 3
// get soundings with seeds 3, 6 and 9.
nv::TTempDiagram& Diagram(int W, int H) {
    static nv::TTempDiagram d;
    nv::DiagramState().kind = 1;
    nv::DiagramState().lowerPressure = 1050;
    nv::DiagramState().upperPressure = 100;
    nv::DiagramReset(d);
    nv::DiagramInit(d, 0, 0, H, W);
    for (int k = 1; k <= 3; ++k) nv::DiagramSlot(d, k) = Sounding(k * 3);
    d.count = 3;
    d.current = 3;
    return d;
}

void BM_FullSkewT(benchmark::State& state) {
    nv::TTempDiagram& d = Diagram(1920, 1080);
    nv::ImageCanvas c(1920, 1080, nv::DiagramColor(nv::kDiagramBackground));
    const nv::Rgb bg = nv::DiagramColor(nv::kDiagramBackground);
    // Each iteration clears the canvas to the background colour and redraws every layer in order,
    // so no earlier drawing is reused.
    for (auto _ : state) {
        c.SetBrush(bg);
        c.FillRect(0, 0, 1920, 1080);
        nv::DiagramDrawGrid(d, c, 1);
        nv::DiagramDrawAxisLabels(d, c, bg, 1920);
        nv::DiagramDrawSoundingCurves(d, c, 1, bg);
        nv::DiagramDrawWinds(d, c, 1, bg);
        nv::DiagramDrawHodograph(d, c, 300, true, bg);
        benchmark::DoNotOptimize(c.Image().constBits());
    }
}
BENCHMARK(BM_FullSkewT)->Unit(benchmark::kMillisecond);

void BM_CopyToBitmap100(benchmark::State& state) {
    QImage image(100, 100, QImage::Format_RGB32);
    for (auto _ : state) {
        // Rebuilding the shared diagram is kept out of the timing; only the copy into the 100 x
        // 100 image is measured.
        state.PauseTiming();
        nv::TTempDiagram& d = Diagram(100, 100);
        state.ResumeTiming();
        nv::DiagramCopyToBitmap(d, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_CopyToBitmap100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks<QGuiApplication>(argc, argv); }
