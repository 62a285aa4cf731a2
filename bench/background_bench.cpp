// The map background alone: the Natural Earth 1:50m world polygon file drawn
// at 1920x1080 on three projections, with the parsed file already cached.
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/canvas.h"
#include "surface/polygons.h"

#include "bench_home.h"
#include "bench_main.h"

namespace {

// Draws the whole world file on one projection. Polar covers 30 to 90 N only, Mercator is held to
// 80 degrees either side of the equator, and the rest use 89.
void DrawWorld(benchmark::State& state, int projection) {
    nv::TPolygones cfg;
    // The copy lives in a directory of the run, so a parse cache written beside it stays out of
    // the source tree.
    cfg.polygonFile = bench::SourceCopy("tools/natural_earth/world50m.bln");
    // set1 and current get the same six colours.
    cfg.set1 = cfg.current = nv::MapColourSet{nv::Rgb{128, 128, 128}, nv::Rgb{0, 0, 128}, nv::Rgb{255, 0, 0},
                                              nv::Rgb{0, 128, 0},     nv::Rgb{0, 255, 0}, nv::Rgb{128, 128, 128}};
    nv::ImageCanvas canvas(1920, 1080);
    // Every draw gets a newly built frame, so no frame state carries from one iteration to the
    // next.
    auto frameFor = [&]() {
        nv::MapFrame f;
        f.SetMapSize(1920, 1080);
        if (projection == nv::kPolar)
            f.SetBoundsOnly(-180, 180, 90, 30);
        else if (projection == nv::kMercator)
            f.SetBoundsOnly(-180, 180, 80, -80);
        else
            f.SetBoundsOnly(-180, 180, 89, -89);
        f.setReferenceEast(180);
        f.SetProjection(projection);
        return f;
    };
    {
        nv::MapFrame warm = frameFor();
        // This untimed draw does the parsing, so the loop measures drawing from the cached parse.
        // If the file gave problems, the benchmark is skipped with the first one.
        nv::DrawBaseMap(cfg, warm, canvas, 1);  // parse once
        if (!cfg.problems.empty()) state.SkipWithError(cfg.problems.front().c_str());
    }
    for (auto _ : state) {
        nv::MapFrame f = frameFor();
        // Each draw starts on a white image.
        canvas.Image().fill(Qt::white);
        nv::DrawBaseMap(cfg, f, canvas, 1);
        benchmark::ClobberMemory();
    }
}

void BM_BackgroundPlatt(benchmark::State& s) { DrawWorld(s, nv::kPlatt); }
void BM_BackgroundMercator(benchmark::State& s) { DrawWorld(s, nv::kMercator); }
void BM_BackgroundPolar(benchmark::State& s) { DrawWorld(s, nv::kPolar); }

}  // namespace

BENCHMARK(BM_BackgroundPlatt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackgroundMercator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackgroundPolar)->Unit(benchmark::kMillisecond);
// Labels need fonts, so a (window-less) GUI application runs around the benchmarks.
int main(int argc, char** argv) { return RunBenchmarks<QGuiApplication>(argc, argv); }
