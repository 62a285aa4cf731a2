// A term step in the real main window, as the forecaster waits for it: the arrow
// key, the file of the next hour looked up, loaded and drawn, the term list, the
// gauge and the window painted (offscreen). Hourly terms of 30000 reports (the
// terms of the map-drawing rows of bench_synopmap_bench) on the world map at
// 1920x1080, in a copy of the sample home; the window's map area is as large as the
// map. Each iteration is one step; the steps go forward through eight hours and back.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "archive/stations.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "shell/termmodel.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "shell/mapview.h"
#include "shell/sethelpers.h"
#include "shell/startup.h"
#include "shell/ui/metview.h"
#include "shell/ui/programsetup.h"
#include "surface/synopmap.h"

#include "bench_home.h"
#include "bench_main.h"
#include "synthetic_term.h"
#include "foundation/shellsettings.h"

namespace {

constexpr int kHours = 8;
const double kFirstTerm = nv::EncodeDate(2026, 1, 1) + 8.0 / 24;

// The sample home with the world map at 1920x1080 and hourly steps, and the
// synthetic terms in its archive.
struct Home {
    QTemporaryDir tmp;
    QString path = tmp.path() + "/home";
    std::vector<nv::TStationRecord> stations;

    Home() {
        if (!bench::CopyTracked("demo", path)) std::abort();
        // The language tables are built, not held by git.
        for (const char* t : {"NUBIVANE.En1", "NUBIVANE.En2", "NUBIVANE.De1", "NUBIVANE.De2"})
            QFile::copy(QCoreApplication::applicationDirPath() + "/../lang/" + t, path + "/" + t);
        QFile::copy(QString(NUBIVANE_SOURCE_DIR) + "/tools/natural_earth/world50m.bln", path + "/bln/world50m.bln");
        std::ofstream(path.toStdString() + "/nubivane.ini", std::ios::binary)
            << "[NUBIVANE]\nmaster=off\n\n[GENERAL]\nlanguage=English\nautosave=off\nexitsave=off\n\n"
               "[STATIONS]\nWMO_file=WMO\\STATIONS.WMO\n\n[NETWORK]\nfile_locking=0\nauto_update=0\n\n"
               "[DIRECTORIES]\nDCB_file=DCB\\YYYY\\MM\\DD\\YYYYMMDDHH.DCB\nTLP_file=TLP\\YYYY\\MM\\DD\\YYYYMMDDHH.TLP\n\n"
               "[MAP]\nBLN_file=bln\\world50m.bln\nnorth= 89.00\nsouth=-89.00\neast= 180.00\nwest=-180.00\n"
               "projection=0\nwidth=1920\nheight=1080\nAutoZoom=off\nLinewidth=thin\n\n"
               "[SYNOP]\nstartkey=7002 10004\ndatamode=1\ntimestep=6\noverlapping=off\n";
        const QString day = path + "/dcb/2026/01/01";
        QDir().mkpath(day);
        // 12 and 11 UTC first: they are the drawing rows' term and its hour before, report
        // for report, and the catalogue is the one of the 12 UTC term, as theirs is
        bench::SyntheticTerms terms(false);
        for (const int h : {4, 3, 0, 1, 2, 5, 6, 7}) {
            const double when = kFirstTerm + h / 24.0;
            terms.Write((day + "/" + QString::fromStdString(nv::DateTimeToYYYYMMDDhhnn(when).substr(0, 10)) + ".dcb")
                            .toStdString(),
                        when, h == 4 ? &stations : nullptr);
        }
    }
};

struct Window {
    Home home;
    nv::platform::BatchPrompter prompter;
    std::unique_ptr<nv::TMetViewForm> form;
    int position = 0;  // hours after the first term
    int direction = 1;

    Window() {
        nv::platform::SetHomeDirectory(home.path.toStdString());
        nv::InitProgramGlobals((home.path + "/nubivane").toStdString());
        nv::ProgramName = "NUBIVANE";
        nv::platform::SetCurrentPrompter(&prompter);
        nv::InstallUpwardHooks();
        nv::SetProgramParameters({"-T", nv::DateTimeToYYYYMMDDhhnn(kFirstTerm)});
        nv::LoadLanguage(nv::Language(), nv::ProgramName, 1);
        nv::InitSettingsUnit();
        nv::LoadStartupSettings();
        form = std::make_unique<nv::TMetViewForm>();
        form->resize(2100, 1250);
        form->show();
        form->FormShow();
        // The catalogue of the synthetic stations, as the drawing rows have it.
        nv::StationCatalogue().records = home.stations;
        nv::StationCatalogue().locators.clear();
        Settle();
    }

    // The map area exactly as large as the map: all of it is painted, and the map
    // (which follows a larger area) stays at 1920x1080. The panels of a parameter
    // change the area's height.
    void Fit() {
        const QSize map(1920, 1080);
        Settle();  // the panels laid out
        for (int i = 0; i < 4 && form->ScrollBox->maximumViewportSize() != map; ++i) {
            form->resize(form->size() + map - form->ScrollBox->maximumViewportSize());
            Settle();
        }
        form->FollowWindow();
        Settle();
    }

    static void Settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // One arrow key: forward through the hours, then back.
    void Step() {
        if (position + direction < 0 || position + direction >= kHours) direction = -direction;
        position += direction;
        const Qt::Key key = direction > 0 ? Qt::Key_Right : Qt::Key_Left;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(form->InvisibleEdit, &press);
        QApplication::sendEvent(form->InvisibleEdit, &release);
        // The window as the user sees it: the map and the panels painted.
        Settle();
    }
};

std::unique_ptr<Window> theWindow;

Window& TheWindow() {
    if (!theWindow) theWindow = std::make_unique<Window>();
    return *theWindow;
}

void TermStep(benchmark::State& state) {
    Window& w = TheWindow();
    nv::Settings().overlapping = state.range(1) != 0;
    w.form->SelectMapParameter(static_cast<int>(state.range(0)));
    w.Fit();
    for (auto _ : state) w.Step();
    const double expected = kFirstTerm + w.position / 24.0;
    if (std::abs(nv::CurrentTerm().TermDateTime - expected) > 1e-6) state.SkipWithError("the term did not step");
    state.counters["plotted"] = nv::OBSPlotter().LastPlotted;
    state.counters["inMap"] = nv::OBSPlotter().LastTotal;
    state.counters["terms_listed"] = w.form->SynopTimeBox->count();
    state.counters["map_width"] = nv::CurrentMapView().image.width();
    state.counters["map_height"] = nv::CurrentMapView().image.height();
    nv::Settings().overlapping = false;
}
// code, all (1: every station, "overlapping")
BENCHMARK(TermStep)->Args({7002, 0})->Args({4011, 0})->Args({7002, 1})->ArgNames({"code", "all"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks<QApplication>(argc, argv, [] { theWindow.reset(); });
}
