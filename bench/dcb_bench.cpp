// Loading a term file of 30000 reports and decoding one parameter of each.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "archive/dcbcontents.h"
#include "archive/dcbtable.h"
#include "archive/fdcbutil.h"
#include "bench_main.h"

namespace {

// The number of reports written, and the item count per iteration.
constexpr int kRecords = 30000;

// The file is written only on the first call; an empty path means it does not exist yet. The
// static temporary directory keeps the file until the process ends.
const std::string& TermFile() {
    static std::unique_ptr<QTemporaryDir> dir;
    static std::string path;
    if (path.empty()) {
        dir = std::make_unique<QTemporaryDir>();
        path = dir->path().toStdString() + "/2026010112.dcb";
        nv::TOBSbuffer w;
        nv::DcbOpenWrite(w, path, false);
        nv::TObs o;
        for (int i = 0; i < kRecords; ++i) {
            // Every report is cleared first. Times step by a minute over 60 minutes, station
            // numbers are distinct (10000 + 10i), latitude runs -60 to 59.9 and longitude -180 to
            // 179.9 in 0.1 steps. Every tenth report has kind 4, every third is automatic, and
            // temperatures run from -150 to 249.
            nv::TObsClear(o);
            o.dateTime = 46023.5 + (i % 60) / 1440.0;
            o.station.number = 10000 + i * 10;
            o.station.latitude = -60.0 + (i % 1200) * 0.1;
            o.station.longitude = -180.0 + (i % 3600) * 0.1;
            o.station.elevation = static_cast<std::int16_t>(i % 900);
            o.kindDigit = static_cast<std::uint8_t>(i % 10 == 0 ? 4 : 3);
            o.automatic = i % 3 == 0;
            o.temperatures[0] = static_cast<std::int16_t>(i % 400 - 150);
            o.windDirection = static_cast<std::int16_t>(i % 37);
            o.windSpeed = static_cast<std::int16_t>(i % 200);
            o.pressures[1] = 990.0 + (i % 400) * 0.1;
            nv::DcbEncodeObs(w, o);
        }
        // The file is closed, then backdated a minute, as an archive file.
        nv::DcbClose(w);
        AgeFile(path);
    }
    return path;
}

void BM_LoadStationTable(benchmark::State& state) {
    const std::string& path = TermFile();
    for (auto _ : state) {
        nv::TDcbStationTable table;
        nv::TOBSbuffer h;
        // The result and the count are both kept, so the load cannot be optimized away.
        benchmark::DoNotOptimize(nv::DcbLoadStationTable(table, h, path, true));
        benchmark::DoNotOptimize(table.count);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_LoadStationTable)->Unit(benchmark::kMillisecond);

void BM_DecodeTemperatureOfEveryEntry(benchmark::State& state) {
    nv::TDcbStationTable table;
    nv::TOBSbuffer h;
    // The table is loaded once, outside the timing, so the loop measures decoding alone.
    nv::DcbLoadStationTable(table, h, TermFile(), true);
    for (auto _ : state) {
        long sum = 0;
        nv::DcbRecord r{};
        // Entries are numbered 1 to count. Each one's record is set into h, and group 9, word 0 is
        // added to the sum.
        for (int i = 1; i <= table.count; ++i) {
            nv::DcbStationTableGet(table, i, r);
            nv::DcbSetRecord(h, r, 0);
            sum += nv::DcbGetGroup9Word0(h);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_DecodeTemperatureOfEveryEntry)->Unit(benchmark::kMillisecond);

// Each iteration opens the file, reads every record in order and closes it, so the time includes
// the open and the close.
void BM_ReadRecordByRecord(benchmark::State& state) {
    const std::string& path = TermFile();
    for (auto _ : state) {
        nv::TOBSbuffer h;
        nv::DcbOpenRead(h, path);
        double sum = 0;
        for (int i = 1; i <= h.count; ++i) {
            nv::DcbReadRecord(h, i, 0);
            sum += nv::DcbGetGroup10Value(h);
        }
        nv::DcbClose(h);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ReadRecordByRecord)->Unit(benchmark::kMillisecond);

}  // namespace

// A plain Google Benchmark main: unlike the other benchmarks, there is no Qt application and no
// memory setting.
BENCHMARK_MAIN();
