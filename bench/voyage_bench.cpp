// The whole voyage report of a synthetic year of hourly ship reports (10000):
// sort, listing, statistics and both weather-course pictures.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

#include "archive/dcbcontents.h"
#include "archive/fdcbutil.h"
#include "foundation/display.h"
#include "gif/gifcodec.h"
#include "platform/prompter.h"
#include "surface/voyage.h"
#include "foundation/shellsettings.h"

namespace {

constexpr int kReports = 10000;

std::string Template() {
    static QTemporaryDir dir;
    static std::string path;
    // After the first call the cached path is returned; the static directory keeps the file for
    // the whole run.
    if (!path.empty()) return path;
    path = dir.path().toStdString() + "/voyage.dcb";
    nv::TOBSbuffer w;
    nv::DcbOpenWrite(w, path, false);
    // The fixed seed gives the same file on every run.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> dir10(0, 36), speed(0, 250), temp(-150, 280), wave(0, 60);
    for (int i = 0; i < kReports; ++i) {
        nv::TObs o;
        nv::TObsClear(o);
        // every tenth report arrives late, so the sort has work to do
        const int hour = i % 10 == 9 ? i - 7 : i;
        o.dateTime = 45000.0 + hour / 24.0;
        o.kindDigit = 2;
        o.ship = true;
        o.station.number = 0;
        o.station.name = "DBBH";
        // Latitude swings between 0 and 80 degrees over about 3142 reports, and longitude rises
        // 0.01 degrees per report, from -30 to about 70.
        o.station.latitude = 40 + 40 * std::sin(i / 500.0);
        o.station.longitude = -30 + 0.01 * i;
        o.station.elevation = 0;
        o.unitLetter = 'D';
        o.windDirection = static_cast<std::int16_t>(dir10(rng));
        o.windSpeed = static_cast<std::int16_t>(speed(rng));
        o.temperatures[0] = static_cast<std::int16_t>(temp(rng));
        o.temperatures[1] = static_cast<std::int16_t>(o.temperatures[0] - 30);
        o.temperatures[10] = static_cast<std::int16_t>(o.temperatures[0] / 2 + 50);
        o.pressures[1] = 990 + (i % 400) / 10.0;
        o.cloud.visibility = 1 + i % 40;
        o.cloud.weatherWord = static_cast<std::int16_t>(i % 100);
        o.cloud.totalCover = static_cast<std::int16_t>(i % 9);
        o.marineValues = {static_cast<std::int16_t>(wave(rng)), 6, 270, static_cast<std::int16_t>(wave(rng)), 9,
                          9999, 9999, 9999, 9999, 9999};
        o.codes[0] = '2';
        o.codes[1] = '3';
        nv::DcbEncodeObs(w, o);
    }
    nv::DcbWriteFlagsAndClose(w);
    return path;
}

void WholeReport(benchmark::State& state) {
    static QTemporaryDir work;
    const std::string file = work.path().toStdString() + "/voyage.dcb";
    nv::platform::ScriptedPrompter prompter;
    nv::platform::SetCurrentPrompter(&prompter);
    // Duplicate removal is switched off for the report.
    nv::Settings().killdubs = false;
    // A fixed 1920x1080 screen size makes the pictures' layout independent of the machine.
    nv::TDisplayForm::SetScreenSizeForTests(QSize(1920, 1080));
    for (auto _ : state) {
        state.PauseTiming();
        // The template is copied afresh outside the timing, so every timed report starts from the
        // same unsorted file.
        QFile::remove(QString::fromStdString(file));
        QFile::copy(QString::fromStdString(Template()), QString::fromStdString(file));
        // One prompt answer is queued per run, naming the station the reports carry.
        prompter.files.push_back("DBBH YEAR");
        state.ResumeTiming();
        if (!nv::ShipVoyageReport(file)) state.SkipWithError("report failed");
    }
    // The global prompter is cleared before the local one goes out of scope.
    nv::platform::SetCurrentPrompter(nullptr);
}
BENCHMARK(WholeReport)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps any platform already set in the environment and otherwise uses offscreen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    nv::gif::RegisterGifCodec();
    // The benchmark library reads its own command-line flags after the application object has been
    // built.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
