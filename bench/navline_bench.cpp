// The distance line and the world split. One mouse move of the distance line on a
// 1920x1080 map does what LineToWP and the overlay's paint do: the position of the
// mouse, the great-circle distance, the label text, then the overlay cleared, the
// great-circle line drawn into it and the overlay put over the picture. The split
// cuts the polar caps out of the Natural Earth 50m world file, once from the parsed
// file and once with reading and writing both files.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/canvas.h"
#include "shell/maptools.h"
#include "surface/blntools.h"
#include "surface/dmaps.h"
#include "surface/dnav.h"

#include "bench_main.h"

namespace {

const std::string kWorld = std::string(NUBIVANE_SOURCE_DIR) + "/tools/natural_earth/world50m.bln";

void BM_LineToWP(benchmark::State& state) {
    nv::MapFrame& frame = nv::CurrentMap();
    frame.SetMapSize(1920, 1080);
    frame.SetMapBounds(-180, 180, 80, -80);
    frame.SetProjection(nv::kMercator);
    double lon1 = 0, lat1 = 0;
    frame.XY2LatLon(lon1, lat1, 400, 300);
    QImage shown(1920, 1080, QImage::Format_RGB32);
    shown.fill(Qt::white);
    QImage layer(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        // the mouse wanders over the map, so every move draws another line
        const int x = 500 + (step * 37) % 1300, y = 200 + (step * 23) % 700;
        ++step;
        double lon2 = 0, lat2 = 0, d = 0, course = 0;
        frame.XY2LatLon(lon2, lat2, x, y);
        nv::GreatCircle(d, course, lat1, lon1, lat2, lon2);
        const nv::NavLabelText t = nv::FormatNavLabel(d, nv::SpeedToKnots(12, 'K'), 0, 46023.5);
        benchmark::DoNotOptimize(t.Line());
        layer.fill(Qt::transparent);  // the previous line goes
        {
            nv::ImageCanvas canvas(&layer);
            nv::DrawGeoLine(frame, nv::kGreatCircle, d, course, 0x800000, canvas, 10, lat1, lon1, lat2, lon2);
        }
        QPainter(&shown).drawImage(0, 0, layer);
    }
}
BENCHMARK(BM_LineToWP)->Unit(benchmark::kMicrosecond);

nv::BlnData& World() {
    static nv::BlnData d = [] {
        std::ifstream in(kWorld, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        nv::BlnData parsed = nv::ParseBln(s.str());
        if (!parsed.usable || parsed.records.empty()) std::abort();
        return parsed;
    }();
    return d;
}

void BM_SplitWorldParsed(benchmark::State& state) {
    const nv::BlnData& world = World();
    for (auto _ : state) benchmark::DoNotOptimize(nv::SplitPolygons(world));
}
BENCHMARK(BM_SplitWorldParsed)->Unit(benchmark::kMillisecond);

void BM_SplitWorldFile(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string copy = dir.path().toStdString() + "/world50m.bln";
    {
        std::ifstream in(kWorld, std::ios::binary);
        std::ofstream out(copy, std::ios::binary);
        out << in.rdbuf();
    }
    int round = 0;
    for (auto _ : state) {
        // another size each round, so the parse cache does not answer
        state.PauseTiming();
        std::ifstream in(kWorld, std::ios::binary);
        std::ofstream out(copy, std::ios::binary | std::ios::trunc);
        out << in.rdbuf() << (++round % 2 ? "\r\n" : "");
        out.close();
        state.ResumeTiming();
        if (!nv::SplitWorldFile(copy).ok) std::abort();
    }
}
BENCHMARK(BM_SplitWorldFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks<QGuiApplication>(argc, argv); }
