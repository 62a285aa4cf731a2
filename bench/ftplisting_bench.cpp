// Parsing of FTP directory listings (UNIX and DOS lines).
#include "transfer/ftpjob.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

// Builds 10000 lines before timing, alternating UNIX and DOS entries. Each iteration splits them
// on newlines and sums what ParseListingLine returns. getline keeps the trailing carriage return
// in every line. Items processed counts 10000 per iteration.
void BM_ParseListing(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += "-rw-r--r--   1 user  group  " + std::to_string(1000 + i) + " Jan 01 12:00 file " + std::to_string(i) +
                ".zip\r\n";
        text += "01-01-20  12:00PM       " + std::to_string(2000 + i) + " dos" + std::to_string(i) + ".txt\r\n";
    }
    for (auto _ : state) {
        std::istringstream lines(text);
        size_t entries = 0;
        for (std::string line; std::getline(lines, line);) {
            nv::transfer::TFtpListEntry e;
            entries += nv::transfer::ParseListingLine(line, e);
        }
        benchmark::DoNotOptimize(entries);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 10000);
}
BENCHMARK(BM_ParseListing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
