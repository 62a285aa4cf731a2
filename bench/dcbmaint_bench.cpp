// Archive maintenance: the duplicates remover and the sorter on a term file of
// 30000 reports, and the remover over a year of hourly files against `cp` of
// the same files.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "archive/dcbcontents.h"
#include "archive/dcbmaint.h"
#include "archive/fdcbutil.h"
#include "archive/sharedrewrite.h"
#include "bench_main.h"
#include "platform/process.h"

#include "foundation/shellsettings.h"

namespace {

// A DCB file of n reports of distinct stations, every k-th report (k > 0) a
// later copy of an earlier one with other values.
std::string MakeFile(int n, int k, int seed) {
    nv::TOBSbuffer h;
    std::string file("DCB\x01\x00", 5);
    nv::TObs o;
    int station = 0;
    for (int i = 0; i < n; ++i) {
        nv::TObsClear(o);
        const bool repeat = k > 0 && i % k == k - 1;
        const int s = repeat ? station - 3 : station++;
        o.dateTime = 46023.5 + (s % 60) / 1440.0;
        o.station.number = 10000 + ((s * 7919 + seed) % 90000) * 10;
        o.station.latitude = -60.0 + (s % 1200) * 0.1;
        o.station.longitude = -180.0 + (s % 3600) * 0.1;
        o.station.elevation = static_cast<std::int16_t>(s % 900);
        o.kindDigit = 3;
        o.kindTens = repeat ? 1 : 0;
        o.temperatures[0] = static_cast<std::int16_t>(i % 400 - 150);
        o.windDirection = static_cast<std::int16_t>(i % 37);
        if (!repeat) o.windSpeed = static_cast<std::int16_t>(i % 200);
        o.pressures[1] = 990.0 + (i % 400) * 0.1;
        nv::DcbBuildRecord(h, o);
        file.append(reinterpret_cast<const char*>(h.record.data()), nv::kDcbRecordSize1);
    }
    return file;
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    AgeFile(path);
}

void BM_RemoveDuplicates30000(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/2026010112.dcb";
    const std::string file = MakeFile(30000, 10, 1);
    nv::Settings().savebackup = false;
    for (auto _ : state) {
        state.PauseTiming();
        Write(path, file);
        state.ResumeTiming();
        benchmark::DoNotOptimize(nv::DcbRemoveDuplicates(path));
    }
    state.SetItemsProcessed(state.iterations() * 30000);
}
BENCHMARK(BM_RemoveDuplicates30000)->Unit(benchmark::kMillisecond);

void BM_SortFile30000(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/2026010112.dcb";
    const std::string file = MakeFile(30000, 0, 2);
    nv::Settings().killdubs = false;
    for (auto _ : state) {
        state.PauseTiming();
        Write(path, file);
        state.ResumeTiming();
        nv::DcbSortFile(path);
    }
    state.SetItemsProcessed(state.iterations() * 30000);
}
BENCHMARK(BM_SortFile30000)->Unit(benchmark::kMillisecond);

// 8760 hourly files of 300 reports, 2 % of them repeats: the remover over all of
// them, and `cp -r` of the same directory, in pairs (the order changing from pair
// to pair), both with warm caches. Each pair cleans a fresh copy of the year, made
// beforehand with the files' times (written a minute ago, as the rewrites want them).
// The counters: medians of the times and of the pairs' ratios.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return 0;
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_YearOfHourlyFiles(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string year = dir.path().toStdString() + "/year";
    const std::string copy = dir.path().toStdString() + "/copy";
    const std::string work = dir.path().toStdString() + "/work";
    std::vector<std::string> files;
    for (int hour = 0; hour < 8760; ++hour) {
        // one directory per day, as the archive's dated paths lay them out
        const std::string day = "/" + std::to_string(100 + hour / 24);
        if (hour % 24 == 0) QDir().mkpath(QString::fromStdString(year + day));
        const std::string name = day + "/" + std::to_string(1000000 + hour) + ".dcb";
        Write(year + name, MakeFile(300, 50, hour));
        files.push_back(work + name);
    }
    nv::Settings().savebackup = false;
    std::vector<double> clean, cp, closed, ratio, closedRatio;
    auto seconds = [](auto since) { return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count(); };
    for (auto _ : state) {
        nv::platform::RunProgram("rm", {"-rf", copy, work}, 600000);
        nv::platform::RunProgram("cp", {"-a", year, work}, 600000);
        double copySeconds = 0, cleanSeconds = 0, closedSeconds = 0;
        auto copyYear = [&] {
            // Both start with no dirty pages, so that neither pays for the other's writeback.
            nv::platform::RunProgram("sync", {}, 600000);
            const auto t0 = std::chrono::steady_clock::now();
            nv::platform::RunProgram("cp", {"-r", year, copy}, 600000);
            copySeconds = seconds(t0);
        };
        auto cleanYear = [&] {
            nv::platform::RunProgram("sync", {}, 600000);
            const auto t1 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(nv::DcbRemoveDuplicatesOfFiles(files));
            cleanSeconds = seconds(t1);
            // The old files' blocks are freed beside what comes next; how long that takes.
            nv::WaitForReplacedFilesClosed();
            closedSeconds = seconds(t1);
        };
        if (cp.size() % 2 == 0) {
            copyYear();
            cleanYear();
        } else {
            cleanYear();
            copyYear();
        }
        state.SetIterationTime(cleanSeconds);
        clean.push_back(cleanSeconds);
        cp.push_back(copySeconds);
        closed.push_back(closedSeconds);
        ratio.push_back(cleanSeconds / copySeconds);
        closedRatio.push_back(closedSeconds / copySeconds);
    }
    state.counters["clean_seconds"] = Median(clean);
    state.counters["cp_seconds"] = Median(cp);
    state.counters["old_closed_seconds"] = Median(closed);
    state.counters["vs_cp"] = Median(ratio);
    state.counters["closed_vs_cp"] = Median(closedRatio);
}
// It cleans on up to four threads: the figures need four idle cores.
BENCHMARK(BM_YearOfHourlyFiles)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks<QCoreApplication>(argc, argv); }
