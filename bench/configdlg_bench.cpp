// The settings dialog filled and taken back with a long picture-map list and
// many favourites, and the favourites scan over a large folder.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

#include "foundation/dstring.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "settings/metini.h"
#include "shell/sethelpers.h"
#include "shell/ui/configdlg.h"
#include "surface/mapdefs.h"

#include "bench_main.h"

namespace {

// A home directory with n favourite files in fav/.
struct Home {
    // The temporary home lives exactly as long as the Home object.
    QTemporaryDir dir;
    // Writes n favourite files, each holding one section and one key. The home is then set both
    // for the platform and as HomeDir (with a trailing slash), and the defaults are loaded before
    // the favourites pattern is set.
    explicit Home(int favourites) {
        const std::string root = dir.path().toStdString();
        QDir().mkpath(dir.path() + "/fav");
        for (int i = 0; i < favourites; ++i)
            std::ofstream(root + "/fav/f" + std::to_string(i) + ".ini") << "[NUBIVANE]\nmaster=off\n";
        nv::platform::SetHomeDirectory(root);
        nv::HomeDir = root + "/";
        nv::ProgramName = "NUBIVANE";
        nv::SetDefaultSettings();
        nv::Program().favourites = "fav\\*.ini";
    }
    // Clears the platform home, so nothing later points at the deleted temporary directory.
    ~Home() { nv::platform::SetHomeDirectory({}); }
};

void BM_ConfigShowAndOk(benchmark::State& state) {
    // 500 favourites and 200 picture maps. A scripted prompter is current for the whole run.
    Home home(500);
    nv::platform::ScriptedPrompter prompter;
    nv::platform::SetCurrentPrompter(&prompter);
    nv::TBitmaps& list = nv::MapList();
    list.maps.clear();
    for (int i = 0; i < 200; ++i) {
        nv::TBMPmap m;
        m.name = "map " + std::to_string(i);
        list.maps.push_back(m);
    }
    nv::TConfigDlg dlg;
    for (auto _ : state) {
        // Each iteration fills the dialog, scans the favourites and takes the dialog back with OK.
        dlg.FormShow();
        std::vector<std::string> favourites;
        nv::ScanFavourites(favourites);
        benchmark::DoNotOptimize(dlg.OKBtnClick());
    }
    // The map list is global, so it is emptied again for what runs next.
    list.maps.clear();
    nv::platform::SetCurrentPrompter(nullptr);
}

void BM_ScanFavourites(benchmark::State& state) {
    Home home(1000);
    for (auto _ : state) {
        std::vector<std::string> favourites;
        nv::ScanFavourites(favourites);
        // Every one of the 1000 files must be found, or the benchmark is skipped with an error.
        if (favourites.size() != 1000) state.SkipWithError("not every favourite was found");
        benchmark::DoNotOptimize(favourites);
    }
}

}  // namespace

BENCHMARK(BM_ConfigShowAndOk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanFavourites)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarks<QApplication>(argc, argv); }
