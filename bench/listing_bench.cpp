// One station's series and listing from a hand-opened DCB file (warm cache):
// a file of 30000 reports of 30000 stations, and a voyage file of 30000
// reports of one ship.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <cstdlib>
#include <fstream>
#include <string>

#include "archive/dcbcontents.h"
#include "archive/fdcbutil.h"
#include "foundation/display.h"
#include "foundation/dtime.h"
#include "foundation/datamode.h"
#include "foundation/termfiles.h"
#include "surface/synopsta.h"

#include "bench_main.h"
#include "foundation/shellsettings.h"

namespace {

const double kTime = nv::EncodeDate(2026, 1, 31) + 0.5;

// A lower-case work directory, so that the path resolver finds every component at once.
struct WorkDir {
    std::string path =
        (QDir::tempPath() + "/nvlisting" + QString::number(QCoreApplication::applicationPid())).toStdString();
    WorkDir() { QDir().mkpath(QString::fromStdString(path)); }
    ~WorkDir() { QDir(QString::fromStdString(path)).removeRecursively(); }
};

// Reports of many stations at one time, or of one ship every 10 minutes back from kTime.
std::string MakeFile(int n, bool ship) {
    nv::TOBSbuffer h;
    std::string file("DCB\x01", 4);
    file += static_cast<char>(nv::kDcbFlagDuplicatesRemoved);
    nv::TObs o;
    for (int i = 0; i < n; ++i) {
        nv::TObsClear(o);
        o.station.latitude = 50;
        o.station.longitude = 10;
        o.temperatures[0] = static_cast<std::int16_t>(i % 300 - 100);
        o.temperatures[1] = static_cast<std::int16_t>(i % 200 - 150);
        o.windDirection = static_cast<std::int16_t>(i % 36 + 1);
        o.windSpeed = static_cast<std::int16_t>(i % 40);
        o.pressures[1] = 990.0 + (i % 400) * 0.1;
        if (ship) {
            o.dateTime = kTime - i / 144.0;
            o.kindDigit = 2;
            o.ship = true;
            o.station.name = "ABCD";
        } else {
            o.dateTime = kTime;
            o.kindDigit = 3;
            o.station.number = static_cast<int>((10000 + static_cast<long long>((i * 7919) % n) * 89999 / n) * 10);
        }
        nv::DcbBuildRecord(h, o);
        file.append(reinterpret_cast<const char*>(h.record.data()), nv::kDcbRecordSize1);
    }
    return file;
}

void Run(benchmark::State& state, bool ship) {
    WorkDir dir;
    const std::string path = dir.path + "/hand.dcb";
    const std::string bytes = MakeFile(30000, ship);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    nv::Settings().CLB_file = dir.path + "/none.clb";
    nv::Settings().datamode = nv::DataMode::Synop;
    nv::TermFiles term;
    term.synop = path;  // a file not named by date is read whole
    nv::TSeriesList list;
    for (auto _ : state) {
        double end = kTime, start = kTime - (ship ? 300 : 1);
        nv::TDisplayForm window;
        nv::BuildStationSeries(list, term, ship ? "~ABCD" : "54999", end, start, 1);
        nv::ObsListing(list, window, "bench", 0, end, ship ? 2 : 1);
        benchmark::DoNotOptimize(window.MemoLines().size());
    }
    state.counters["reports"] = list.count();
}

void BM_HandFile30000Stations(benchmark::State& state) { Run(state, false); }
void BM_VoyageFile30000Reports(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_HandFile30000Stations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoyageFile30000Reports)->Unit(benchmark::kMillisecond);

}  // namespace

// The output window measures its text with a font: a GUI application without a screen.
int main(int argc, char** argv) { return RunBenchmarks<QGuiApplication>(argc, argv); }
