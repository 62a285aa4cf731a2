// The climate map of a synthetic climate file of 10000 stations on the world
// map at 1920x1080 (file read included), and the station search by name over it.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "foundation/dcolor.h"
#include "platform/canvas.h"
#include "surface/climate.h"
#include "surface/dmaps.h"

#include "bench_main.h"
#include "foundation/shellsettings.h"

namespace {

constexpr int kStations = 10000;

void Setup() {
    static QTemporaryDir dir;
    static bool done = false;
    nv::Settings().CLB_file = dir.path().toStdString() + "/klima.clb";
    nv::MapFrame& f = nv::CurrentMap();
    f.SetMapSize(1920, 1080);
    f.SetBoundsOnly(-180, 180, 89, -89);
    f.setReferenceEast(180);
    f.SetProjection(nv::kPlatt);
    if (done) return;
    done = true;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> lat(-75, 78), lon(-179, 179), t(-20, 30);
    std::ofstream out(nv::Settings().CLB_file, std::ios::binary);
    for (int i = 0; i < kStations; ++i) {
        nv::TClimateRecord r;
        r.Ident = std::to_string(100000 + i * 7);
        r.Code2 = "S" + std::to_string(i % 1000);
        r.Name = "STATION " + std::to_string(i);
        r.Latitude = lat(rng);
        r.Longitude = lon(rng);
        for (auto& b : r.Block) {
            const double m = t(rng);
            b = {m - 15, m - 5, m, m + 5, m + 15, 60, 10, 70, 6, 99};
        }
        const auto bytes = nv::ClimateRecordToBytes(r);
        out.write(reinterpret_cast<const char*>(bytes.data()), nv::kClimateRecordSize);
    }
}

void DrawMap(benchmark::State& state) {
    Setup();
    nv::InitBaseColors();
    nv::Rgb old;
    nv::SetColorScheme(old, nv::Rgb{255, 255, 255});
    nv::TClimateData c;
    c.Month = 3;
    nv::ImageCanvas canvas(1920, 1080);
    const nv::TermFiles term;  // the climate codes draw no term
    for (auto _ : state) nv::DrawClimateMap(c, canvas, 0xFFFFFF, static_cast<int>(state.range(0)), term);
    state.counters["plotted"] = c.PlotList.count();
}
BENCHMARK(DrawMap)->Arg(10004)->Arg(10013)->Unit(benchmark::kMillisecond);

// The name of the last station: the search reads the whole file.
void FindByName(benchmark::State& state) {
    Setup();
    nv::TClimateData c;
    for (auto _ : state) benchmark::DoNotOptimize(nv::FindClimateStation(c, "STATION 9999", false));
}
BENCHMARK(FindByName)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks<QGuiApplication>(argc, argv); }
