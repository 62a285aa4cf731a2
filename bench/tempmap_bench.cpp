// The upper-air map of a TEMP file of 500 soundings (60 levels each) on the
// world map at 1920x1080, file read included: codes 225, 161 and 139.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "archive/fm35d0.h"
#include "foundation/shellservices.h"
#include "surface/dmaps.h"
#include "upperair/tempmap.h"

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
            t.lat = -70.0 + (s * 7 % 140);
            t.lon = -179.0 + (s * 13 % 358);
            t.elevation = s % 900;
            for (int i = 0; i < 60; ++i) {
                const double p = 1000.0 - i * 15.0;
                const double z = 44330.0 * (1 - std::pow(p / 1013.25, 0.19));
                t.temps.nodes.push_back({p, z, 20.0 - z * 0.0065, 15.0 - z * 0.007});
            }
            for (int i = 0; i < 40; ++i) t.winds.nodes.push_back({1000.0 - i * 20.0, nv::kTempLevelMissing, 200.0 + i, 10.0 + i});
            nv::TempFileWrite(out, t);
        }
    }
    return path;
}

void DrawCode(benchmark::State& state, int code) {
    nv::CurrentTerm().CurrentTempFile = TempFile();
    nv::Settings().overlapping = true;
    nv::MapFrame frame;
    frame.SetMapSize(1920, 1080);
    frame.SetBoundsOnly(-180, 180, 80, -80);
    frame.setReferenceEast(180);
    frame.SetProjection(nv::kPlatt);
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        nv::ImageCanvas canvas(&image);
        nv::TTempMap m;
        nv::DrawTempMap(m, canvas, frame, -2, code, ".");
        if (m.Count() == 0) state.SkipWithError("nothing plotted");
    }
}

void BM_Code225(benchmark::State& state) { DrawCode(state, 225); }
void BM_Code161(benchmark::State& state) { DrawCode(state, 161); }
void BM_Code139(benchmark::State& state) { DrawCode(state, 139); }
BENCHMARK(BM_Code225)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Code161)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Code139)->Unit(benchmark::kMillisecond);

}  // namespace
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
