// The diagram batch of the real program, started as a process on a copy of the
// sample home: from start to exit, a ten-job list writing GIF pictures and the
// README command alone.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/process.h"

namespace {

// The job list that Home writes to jobs.prm: a comment line and then ten job lines. Each line
// gives an input (-I), a station (-S), further switches and the GIF picture to write (-P). The
// program interprets the switches.
const char* const kJobs =
    "# ten diagrams\n"
    "-I 1993050400.tlp -S 72357 -K 5 -O norman -P may.gif\n"
    "-I 1993012000.tlp -S 72357 -K C,W,T -A norman -P jan.gif\n"
    "-I 1993031400 -S 71119 -V 3 -P edmonton.gif\n"
    "-I 1993031400 -S 71823 -K 1 -A list -V 7 -P lagrande.gif\n"
    "-I 1993031400 -S 71925 -K W -A list -P cambridge.gif\n"
    "-I 1993050400 -S 72357 -V 4 -P shear.gif\n"
    "-I 1993012000 -S 72357 -K 3,4 -O codes -P codes_YYYYMMDDHH.gif\n"
    "-I 1993031400 -S 71957 -V 18 -P sonic.gif\n"
    "-I 1993031400 -S 71913 -K 7 -A list -P churchill.gif\n"
    "-I 1993050400 -S 72357 -K 2 -V 1 -P may_wind.gif\n";

// Copies every file and subdirectory of from into to, depth first, creating to first. It returns
// false at the first directory that cannot be made or the first file that cannot be copied.
// QFile::copy does not overwrite, so a target that already exists also counts as a failure.
bool CopyTree(const QString& from, const QString& to) {
    QDir src(from);
    if (!QDir().mkpath(to)) return false;
    for (const QFileInfo& e : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + e.fileName();
        if (e.isDir() ? !CopyTree(e.filePath(), target) : !QFile::copy(e.filePath(), target)) return false;
    }
    return true;
}

// The build directory: the benchmark lies in its "bench" folder.
QString BuildDir() { return QCoreApplication::applicationDirPath() + "/.."; }

// A throwaway home whose temporary directory is removed together with the object. Its constructor
// fills home with the demo tree, the four language files from the build and the job list. It then
// sets NUBIVANE_HOME to home and selects Qt's offscreen platform in this process's environment.
struct Home {
    QTemporaryDir tmp;
    // The temporary directory is initialised first because members are initialised in declaration
    // order, so tmp.path() is valid here.
    QString path = tmp.path() + "/home";
    Home() {
        CopyTree(QString(NUBIVANE_SOURCE_DIR) + "/demo", path);
        for (const char* t : {"NUBIVANE.En1", "NUBIVANE.En2", "NUBIVANE.De1", "NUBIVANE.De2"})
            QFile::copy(BuildDir() + "/lang/" + t, path + "/" + t);
        std::ofstream(path.toStdString() + "/jobs.prm", std::ios::binary) << kJobs;
        setenv("NUBIVANE_HOME", path.toLocal8Bit().constData(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
};

// The home is built once per benchmark, outside the timed loop. Each iteration starts the program
// with args and a limit of 60000. A failure to start or a nonzero exit stops the benchmark and
// reports the exit code and the error text.
void RunBatch(benchmark::State& state, const std::vector<std::string>& args) {
    Home home;
    const std::string exe = (BuildDir() + "/app/nubivane").toStdString();
    for (auto _ : state) {
        const auto r = nv::platform::RunProgram(exe, args, 60000);
        if (!r.started || r.exitCode != 0) {
            state.SkipWithError(("batch failed: " + std::to_string(r.exitCode) + " " + r.err).c_str());
            break;
        }
    }
}

void BM_TenJobList(benchmark::State& state) { RunBatch(state, {"-X", "tlogp", "-I", "jobs.prm"}); }
BENCHMARK(BM_TenJobList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ReadmeCommand(benchmark::State& state) {
    RunBatch(state, {"-X", "tlogp", "-I", "1993050400.tlp", "-S", "72357", "-K", "5", "-P", "skewt_72357.gif"});
}
BENCHMARK(BM_ReadmeCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
