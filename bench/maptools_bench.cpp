// Map tools on a synthetic term of 30000 reports: the geostrophic wind where no fit
// succeeds (every ring up to 1050 nm is tried), the export of the whole term, and 1000
// map labels drawn on a 1920x1080 map.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

#include "archive/dcbcontents.h"
#include "archive/dcbtable.h"
#include "archive/fdcbutil.h"
#include "foundation/dtime.h"
#include "foundation/termfiles.h"
#include "platform/canvas.h"
#include "surface/dmaps.h"
#include "surface/maplabels.h"
#include "surface/stationtools.h"

#include "bench_main.h"
#include "foundation/shellsettings.h"

namespace {

// Also the count that the whole-term export must return, so a short export aborts the run.
constexpr int kReports = 30000;

// Built once and shared by all three benchmarks: the temporary directory owns the term file, term
// points its synop entry at that file, and plotter holds the station table loaded from it.
struct Term {
    QTemporaryDir dir;
    std::string file;
    nv::TermFiles term;
    nv::TOBSPlotter plotter;
};

// Reports over the world; the pressures are missing so that no plane fit succeeds.
Term& MakeTerm() {
    static Term t;
    // A non-empty file path marks the term as already built, so later benchmarks reuse the same
    // file and table.
    if (!t.file.empty()) return t;
    const double term = nv::EncodeDate(2026, 1, 1) + 0.5;
    t.term.term = term;
    // One hour as a fraction of a day.
    nv::Settings().timestep = 1.0 / 24.0;
    t.file = t.dir.path().toStdString() + "/term.dcb";
    nv::TOBSbuffer w;
    if (!nv::DcbOpenWrite(w, t.file, false)) std::abort();
    // Fixed seeds keep the station positions the same across runs; latitudes stay within -75..78.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> lat(-75, 78), lon(-179, 179);
    for (int i = 0; i < kReports; ++i) {
        nv::TObs o;
        nv::TObsClear(o);
        o.dateTime = term;
        // Numbers run from 100000 for i = 0 to 399990 for i = 29999, so each station is distinct.
        o.station.number = (10000 + i) * 10;
        o.station.latitude = lat(rng);
        o.station.longitude = lon(rng);
        o.kindDigit = 1;
        nv::DcbEncodeObs(w, o);
    }
    nv::DcbClose(w);
    t.term.synop = t.file;
    // Aborts rather than timing against an empty table.
    if (!nv::DcbLoadStationTable(t.plotter.TermTable, t.plotter.Reader, t.file, true)) std::abort();
    // The map frame is global state, so this size and projection also hold for the label
    // benchmark.
    nv::CurrentMap().SetMapSize(1920, 1080);
    nv::CurrentMap().SetProjection(nv::kPlatt);
    return t;
}

void BM_GeostrophicWindNoFit(benchmark::State& state) {
    Term& t = MakeTerm();
    for (auto _ : state) {
        double radius = 0, dir = 0, speed = 0;
        benchmark::DoNotOptimize(nv::PlotGeostrophicWind(t.plotter, radius, dir, speed, 50.0, 10.0));
    }
}
BENCHMARK(BM_GeostrophicWindNoFit)->Unit(benchmark::kMillisecond);

void BM_ExportWholeTerm(benchmark::State& state) {
    Term& t = MakeTerm();
    const std::string target = t.dir.path().toStdString() + "/export.dcb";
    for (auto _ : state) {
        std::string why;
        // The bounds span the whole globe, so every report must be exported; any other count
        // aborts.
        if (nv::ExportSynopsToFile(t.term, target, -180, 180, 90, -90, why) != kReports) std::abort();
    }
}
BENCHMARK(BM_ExportWholeTerm)->Unit(benchmark::kMillisecond);

void BM_DrawMapLabels1000(benchmark::State& state) {
    // Called only for its map set-up; the labels and the canvas are built outside the timed loop.
    MakeTerm();
    nv::TTextList list;
    list.listExists = true;
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> lat(-70, 70), lon(-170, 170);
    for (int i = 0; i < 1000; ++i) {
        nv::TTextList e;
        e.longitude = lon(rng);
        e.latitude = lat(rng);
        e.text = "Label " + std::to_string(i);
        // Even-numbered labels are transparent and odd-numbered ones are not.
        e.transparent = i % 2 == 0;
        list.lines.push_back(nv::MapLabelLine(e));
    }
    nv::ImageCanvas canvas(1920, 1080);
    for (auto _ : state) nv::DrawMapLabels(list, nv::CurrentMap(), canvas);
}
BENCHMARK(BM_DrawMapLabels1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks<QGuiApplication>(argc, argv); }
