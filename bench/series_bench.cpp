// One station's 30-day series from 720 hourly files (warm cache): files of
// 1000 reports flagged clean and unsorted, the same files sorted, and sorted
// files of 30000 reports; the floor is `cat` of the unsorted files.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

#include "archive/dcbcontents.h"
#include "archive/fdcbutil.h"
#include "foundation/dfiles.h"
#include "foundation/dtime.h"
#include "foundation/datamode.h"
#include "foundation/termfiles.h"
#include "surface/synopsta.h"
#include "foundation/shellsettings.h"

namespace {

constexpr int kHours = 720;
const double kEnd = nv::EncodeDate(2026, 1, 31) + 0.75;  // 18 UTC

// The file of one hour: n reports of distinct stations; the station asked for
// ("54999") lies in the middle. Sorted files have the stations in key order.
std::string MakeFile(int n, double when, bool sorted) {
    nv::TOBSbuffer h;
    std::string file("DCB\x01", 4);
    file += static_cast<char>(sorted ? nv::kDcbFlagDuplicatesRemoved | nv::kDcbFlagSorted : nv::kDcbFlagDuplicatesRemoved);
    nv::TObs o;
    for (int i = 0; i < n; ++i) {
        const int s = sorted ? i : (i * 7919) % n;
        nv::TObsClear(o);
        o.dateTime = when;
        o.station.number = (10000 + s * 89999 / n) * 10;
        o.station.latitude = 50;
        o.station.longitude = 10;
        o.kindDigit = 3;
        o.temperatures[0] = static_cast<std::int16_t>(i % 300 - 100);
        o.temperatures[1] = static_cast<std::int16_t>(i % 200 - 150);
        o.pressures[1] = 990.0 + (i % 400) * 0.1;
        nv::DcbBuildRecord(h, o);
        file.append(reinterpret_cast<const char*>(h.record.data()), nv::kDcbRecordSize1);
    }
    return file;
}

// 720 hourly files under dir; with onceOnly the file is written once and linked
// under every hour's name (the station's report then has one time).
void MakeArchive(const std::string& dir, int n, bool sorted, bool onceOnly) {
    QDir().mkpath(QString::fromStdString(dir));
    std::string first;
    for (int k = 0; k < kHours; ++k) {
        const double when = kEnd - k / 24.0;
        const std::string path = dir + "/" + nv::DateTimeToYYYYMMDDhhnn(when).substr(0, 10) + ".dcb";
        if (onceOnly && !first.empty()) {
            QFile::link(QString::fromStdString(first), QString::fromStdString(path));
            continue;
        }
        const std::string bytes = MakeFile(n, when, sorted);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        first = path;
    }
}

// A lower-case work directory: the archive's names are lower case, so every
// path component is found at once rather than by a case-blind directory scan.
struct WorkDir {
    std::string path = (QDir::tempPath() + "/nvseries" + QString::number(QCoreApplication::applicationPid())).toStdString();
    WorkDir() { QDir().mkpath(QString::fromStdString(path)); }
    ~WorkDir() { QDir(QString::fromStdString(path)).removeRecursively(); }
};

void RunSeries(benchmark::State& state, int n, bool sorted, bool onceOnly) {
    WorkDir dir;
    const std::string root = dir.path;
    MakeArchive(root, n, sorted, onceOnly);
    nv::Settings().DCB_file = root + "/YYYYMMDDHH.dcb";
    nv::Settings().datamode = nv::DataMode::Synop;
    nv::Settings().CLB_file = root + "/none.clb";
    const nv::TermFiles term;  // no file opened by hand
    nv::TSeriesList list;
    for (auto _ : state) {
        double end = kEnd, start = kEnd - 30;
        benchmark::DoNotOptimize(nv::BuildStationSeries(list, term, "54999", end, start, 1));
    }
    state.counters["reports"] = list.count();
}

void BM_Series720x1000Unsorted(benchmark::State& state) { RunSeries(state, 1000, false, false); }
void BM_Series720x1000Sorted(benchmark::State& state) { RunSeries(state, 1000, true, false); }
void BM_Series720x30000Sorted(benchmark::State& state) { RunSeries(state, 30000, true, true); }

void BM_Cat720x1000(benchmark::State& state) {
    WorkDir dir;
    const std::string root = dir.path;
    MakeArchive(root, 1000, false, false);
    std::vector<std::string> files{"cat"};
    for (const QString& f : QDir(QString::fromStdString(root)).entryList(QDir::Files))
        files.push_back(root + "/" + f.toStdString());
    std::vector<char*> argv;
    for (std::string& f : files) argv.push_back(f.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "cat", &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, nullptr, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

BENCHMARK(BM_Series720x1000Unsorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Series720x1000Sorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Series720x30000Sorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cat720x1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
