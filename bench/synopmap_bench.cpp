// The surface plotter on a synthetic term of 30000 reports over the world
// background at 1920x1080, every group with values: one code of every group of the parameter menu, among
// them a comparison code (which loads a second term file on every drawing); and the
// weather, cloud and station-kind symbols with the demo icon set, on the
// synthetic term and on the demo term (12 March 1993, 12 UTC, North America); and the
// hover path of one mouse move over the synthetic term.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>

#include "archive/dcbcontents.h"
#include "archive/fdcbutil.h"
#include "archive/icons.h"
#include "archive/mwetter.h"
#include "archive/stations.h"
#include "foundation/dcolor.h"
#include "foundation/dtime.h"
#include "foundation/datamode.h"
#include "foundation/termfiles.h"
#include "platform/canvas.h"
#include "platform/paths.h"
#include "shell/mapinteract.h"
#include "shell/paramtable.h"
#include "surface/dmaps.h"
#include "surface/extremes.h"
#include "surface/gtsstats.h"
#include "surface/highlow.h"
#include "surface/polygons.h"
#include "surface/stationtools.h"
#include "surface/reporttext.h"
#include "surface/synopmap.h"

#include "bench_home.h"
#include "bench_main.h"
#include "synthetic_term.h"
#include "foundation/shellsettings.h"

namespace {

struct Term {
    QTemporaryDir dir;
    QImage background;
    std::string file;
};

// Uniform over the map, or around a dozen centres like the dense networks of real data.
Term& MakeTerm(bool clustered) {
    static Term terms[2];
    Term& t = terms[clustered ? 1 : 0];
    if (!t.file.empty()) return t;
    const double term = nv::EncodeDate(2026, 1, 1) + 0.5;
    nv::Settings().DCB_file = t.dir.path().toStdString() + "/YYYYMMDDHH.DCB";
    auto& cat = nv::StationCatalogue();
    cat.records.clear();
    cat.locators.clear();
    bench::SyntheticTerms writer(clustered);
    for (const double when : {term, term - 1.0 / 24.0}) {
        const std::string path = t.dir.path().toStdString() + "/" + nv::DateTimeToYYYYMMDDhhnn(when).substr(0, 10) + ".dcb";
        writer.Write(path, when, when == term ? &cat.records : nullptr);
        if (when == term) t.file = path;
    }
    return t;
}

// The synthetic term as the plotter takes it.
nv::TermFiles Setup(bool clustered) {
    nv::Settings().timestep = 1.0 / 24.0;
    nv::TermFiles term;
    term.term = nv::EncodeDate(2026, 1, 1) + 0.5;
    Term& t = MakeTerm(clustered);
    term.synop = t.file;
    nv::Settings().DCB_file = t.dir.path().toStdString() + "/YYYYMMDDHH.DCB";
    // the catalogue of the term (both layouts use the same numbers; positions come from the records)
    nv::MapFrame& f = nv::CurrentMap();
    f.SetMapSize(1920, 1080);
    f.SetBoundsOnly(-180, 180, 89, -89);
    f.setReferenceEast(180);
    f.SetProjection(nv::kPlatt);
    return term;
}

QImage& Background() {
    static QImage image;
    if (image.isNull()) {
        nv::TPolygones cfg;
        cfg.polygonFile = bench::SourceCopy("tools/natural_earth/world50m.bln");
        cfg.set1 = cfg.current = nv::MapColourSet{nv::Rgb{128, 128, 128}, nv::Rgb{0, 0, 128}, nv::Rgb{255, 0, 0},
                                                  nv::Rgb{0, 128, 0},     nv::Rgb{0, 255, 0}, nv::Rgb{128, 128, 128}};
        nv::ImageCanvas canvas(1920, 1080);
        nv::DrawBaseMap(cfg, nv::CurrentMap(), canvas, 1);
        image = canvas.Image();
    }
    return image;
}

// The demo icon set, its picture index built in a copy of its directory.
void LoadDemoIcons() {
    static QTemporaryDir copy;
    static bool done = false;
    if (done) return;
    done = true;
    if (!bench::CopyTracked("demo/icn", copy.path())) std::abort();
    nv::IconTableLoad(nv::IconTable(), copy.filePath("small.icb").toStdString());
    nv::IconTableLoadIndexed(copy.path().toStdString());
    nv::OBSPlotter().PictureIndex = copy.filePath("ww.idx").toStdString();
    nv::WwRankingRead(nv::WwRanking(), "no ranking file");
}

// Every drawing with the demo icon set loaded, as the program loads its icon sets at
// start: a report without a value draws icon 0.
void Plot(benchmark::State& state) {
    const auto code = static_cast<std::uint16_t>(state.range(0));
    const bool clustered = state.range(1) != 0;
    LoadDemoIcons();
    const nv::TermFiles term = Setup(clustered);
    nv::InitBaseColors();
    nv::Rgb old;
    nv::SetColorScheme(old, nv::Rgb{255, 255, 255});
    QImage image = Background();
    nv::TOBSPlotter& p = nv::OBSPlotter();
    p.TermReloadDue = true;  // load this term
    // the forecast percentages are drawn in the forecast mode, where model forecasts count
    const nv::DataMode mode = nv::Settings().datamode;
    if (code / 1000 == 8) nv::Settings().datamode = nv::DataMode::SynopForecast;
    int marked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        image = Background();
        state.ResumeTiming();
        nv::ImageCanvas canvas(&image);  // a new one for every drawing, as the map window makes it
        nv::PrepareSynopTerm(p, term);
        nv::DrawSynopMap(p, canvas, nv::Rgb{255, 255, 255}, false, marked, code, term);
    }
    nv::Settings().datamode = mode;
    state.counters["plotted"] = p.LastPlotted;
    state.counters["inMap"] = p.LastTotal;
}

// Every code the surface items of the Parameter menu can choose (under any period
// setting) on the even term; on the clustered term one code of each group (station
// names, sea state, wind, sea-level pressure, temperature and the comparison code 5044,
// aviation, weather, forecast probabilities, precipitation) and the combined codes.
void ParameterMenuCodes(benchmark::internal::Benchmark* b) {
    std::set<int> codes;
    for (const nv::ParamItem& item : nv::ParamItems())
        if (item.family == nv::ParamFamily::SurfaceItem && item.available)
            for (const int code : nv::CodesOfItem(item))
                if (code > 0) codes.insert(code);
    for (const int code : codes) b->Args({code, 0});
    for (const int code : {1001, 2011, 3001, 4011, 5001, 5044, 6001, 7001, 8001, 9001, 4016, 5006, 7002, 7020})
        b->Args({code, 1});
}
BENCHMARK(Plot)->Apply(ParameterMenuCodes)->ArgNames({"code", "clustered"})->Unit(benchmark::kMillisecond);

// The worst case: nothing is avoided, every report of the term is drawn.
void PlotAllOverlapping(benchmark::State& state) {
    nv::Settings().overlapping = true;
    Plot(state);
    nv::Settings().overlapping = false;
}
BENCHMARK(PlotAllOverlapping)->ArgsProduct({{1001, 3001, 4011, 5044, 7002}, {0}})->ArgNames({"code", "clustered"})->Unit(benchmark::kMillisecond);

// The plotter with the uniform term loaded (by one drawing).
nv::TOBSPlotter& LoadedPlotter(nv::TermFiles& term) {
    term = Setup(false);
    nv::TOBSPlotter& p = nv::OBSPlotter();
    QImage image = Background();
    nv::ImageCanvas canvas(&image);
    p.TermReloadDue = true;
    int marked = 0;
    nv::PrepareSynopTerm(p, term);
    nv::DrawSynopMap(p, canvas, nv::Rgb{255, 255, 255}, false, marked, 1001, term);
    return p;
}

// One mouse move over the map: the nearest plotted station, its report, its four-line
// text and the status panel's place. Range 1 plots every report (the longest search).
void HoverPath(benchmark::State& state) {
    nv::Settings().overlapping = state.range(0) != 0;
    nv::TermFiles term;
    nv::TOBSPlotter& p = LoadedPlotter(term);
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> x(0, 1919), y(0, 1079);
    for (auto _ : state) {
        std::string text;
        const int px = x(rng), py = y(rng);
        nv::StationInfoAt(p, px, py, text);
        if (!text.empty() && nv::LoadSelectedObs(p)) text = nv::StationInfoText(p.Reader);
        int chars = 0, lines = 0;
        nv::TextExtent(text, chars, lines);
        benchmark::DoNotOptimize(nv::StatusPanelGeometry(9, chars, lines, 0, 1080, px, py, 100));
    }
    state.counters["plotted"] = p.LastPlotted;
    nv::Settings().overlapping = false;
}
BENCHMARK(HoverPath)->Arg(0)->Arg(1)->ArgName("all")->Unit(benchmark::kMicrosecond);

// Highs of a code over the term: collecting and ranking (5044 also loads the comparison term).
void HighsLows(benchmark::State& state) {
    const auto code = static_cast<std::uint16_t>(state.range(0));
    nv::TermFiles term;
    nv::TOBSPlotter& p = LoadedPlotter(term);
    for (auto _ : state) {
        nv::FindHighsLows(p, term, code, 1);
        nv::ShowHighsLows(nv::ExtremeList(), 1);
    }
    state.counters["ranked"] = nv::ExtremeList().count;
    nv::ExtremeList() = nv::TExtremeList{};
}
BENCHMARK(HighsLows)->Arg(4011)->Arg(5001)->Arg(5044)->ArgName("code")->Unit(benchmark::kMillisecond);

// GTS statistics with 200 ranges of identifiers over the term.
void GtsStatistics200(benchmark::State& state) {
    nv::TermFiles term;
    nv::TOBSPlotter& p = LoadedPlotter(term);
    QTemporaryDir dir;
    const std::string ranges = dir.path().toStdString() + "/block.lst";
    {
        std::FILE* f = std::fopen(ranges.c_str(), "w");
        for (int k = 0; k < 200; ++k) std::fprintf(f, "%05d-%05d Range %d\n", 10000 + k * 150, 10149 + k * 150, k);
        std::fclose(f);
    }
    for (auto _ : state) nv::GTSStatistics(p, term, ranges);
}
BENCHMARK(GtsStatistics200)->Unit(benchmark::kMillisecond);
// Weather (7005), pictures (7007), cloud types (7015, 7016), further weather (7024),
// ground (9007) and station kinds (1023) on the synthetic term.
void PlotSymbols(benchmark::State& state) { Plot(state); }
BENCHMARK(PlotSymbols)
    ->ArgsProduct({{7005, 7007, 7015, 7016, 7024, 9007, 1023}, {0}})
    ->ArgNames({"code", "clustered"})
    ->Unit(benchmark::kMillisecond);

// The same codes on the demo term over North America.
void PlotDemoSymbols(benchmark::State& state) {
    LoadDemoIcons();
    // The catalogue's cache and a cleaned term file are written beside a copy.
    static QTemporaryDir copy;
    const std::string demo = copy.path().toStdString() + "/";
    static const bool copied = bench::CopyTracked("demo/wmo", copy.path() + "/wmo") &&
                               bench::CopyTracked("demo/dcb", copy.path() + "/dcb");
    // loaded for every row: the end of a row clears it
    if (!copied || !nv::LoadStationList(nv::StationCatalogue(), demo + "wmo/stations.wmo")) std::abort();
    nv::Settings().timestep = 1.0 / 24.0;
    nv::TermFiles term;
    term.term = nv::EncodeDate(1993, 3, 12) + 0.5;
    term.synop = demo + "dcb/1993/03/12/1993031212.dcb";
    nv::Settings().DCB_file = demo + "dcb/YYYY/MM/DD/YYYYMMDDHH.dcb";
    nv::MapFrame& f = nv::CurrentMap();
    f.SetMapSize(1920, 1080);
    f.SetBoundsOnly(-130, -60, 55, 20);
    f.setReferenceEast(180);
    f.SetProjection(nv::kPlatt);
    nv::InitBaseColors();
    nv::Rgb old;
    nv::SetColorScheme(old, nv::Rgb{255, 255, 255});
    const auto code = static_cast<std::uint16_t>(state.range(0));
    QImage blank(1920, 1080, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QImage image = blank;
    nv::TOBSPlotter& p = nv::OBSPlotter();
    p.TermReloadDue = true;
    int marked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        image = blank;
        state.ResumeTiming();
        nv::ImageCanvas canvas(&image);
        nv::PrepareSynopTerm(p, term);
        nv::DrawSynopMap(p, canvas, nv::Rgb{255, 255, 255}, false, marked, code, term);
    }
    state.counters["plotted"] = p.LastPlotted;
    state.counters["inMap"] = p.LastTotal;
    p.TermReloadDue = true;
    nv::StationCatalogue().records.clear();
}
BENCHMARK(PlotDemoSymbols)->Arg(7005)->Arg(7007)->Arg(7015)->Arg(7016)->Arg(7024)->Arg(9007)->Arg(1023)
    ->ArgName("code")->Unit(benchmark::kMillisecond);

// Values of groups 5 to 9 (and the weather family's 4016, 4017) on the demo term.
void DemoValueCodes(benchmark::internal::Benchmark* b) {
    for (int code : {4016, 4017, 5001, 5002, 5003, 5004, 5005, 5006, 5007, 5008, 5010, 5011, 5012, 5020, 5021, 5022,
                     5023, 5024, 5025, 5026, 5027, 5030, 5037, 5038, 5039, 5040, 5041, 5042, 5043, 5044, 5045, 5046,
                     5047, 5048, 5052, 5053, 5060, 6001, 6002, 6003, 6004, 6005, 6006, 7001, 7002, 7003, 7004, 7005,
                     7006, 7008, 7009, 7010, 7011, 7012, 7013, 7014, 7015, 7016, 7017, 7018, 7019, 7020, 7021, 7022,
                     7023, 7024, 8001, 8017, 8101, 8107, 9001, 9002, 9003, 9004, 9005, 9006, 9007, 9101, 9102, 9103,
                     9104, 9107, 9201, 9204, 9207})
        b->Arg(code);
}
BENCHMARK(PlotDemoSymbols)->Name("PlotDemoValues")->Apply(DemoValueCodes)->ArgName("code")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks<QGuiApplication>(argc, argv); }
