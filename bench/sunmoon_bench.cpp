// The sun-and-moon table over a year and the course diagram of one day.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "astro/dastro.h"
#include "foundation/display.h"
#include "foundation/dtime.h"

#include "bench_main.h"

namespace {

// A zone one hour ahead of UTC with daylight saving switched on.
nv::TTimeZone Berlin() {
    nv::TTimeZone tz;
    nv::TZSetOffsetHours(tz, 1);
    tz.daylightSaving = true;
    return tz;
}

// Builds the table for 366 days from the first day of the year, fresh each round.
void BM_SunMoonTable366(benchmark::State& state) {
    const nv::TTimeZone tz = Berlin();
    for (auto _ : state) {
        nv::TSunMoon rec;
        std::vector<std::string> lines;
        nv::SunMoonTable(rec, lines, 366, 8.3, 54.5, nv::EncodeDate(2026, 1, 1), tz);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_SunMoonTable366)->Unit(benchmark::kMillisecond);

void BM_DrawSunMoonDiagram(benchmark::State& state) {
    nv::TSunMoon rec;
    std::vector<std::string> lines;
    // The one-day table is computed once outside the loop, so only the drawing is timed.
    nv::SunMoonTable(rec, lines, 1, 8.3, 54.5, nv::EncodeDate(2026, 6, 21), Berlin());
    nv::TDisplayForm form;
    for (auto _ : state) {
        // The form is set up anew and its memo cleared after each round, so each round starts from
        // the same empty form.
        form.init(0, 0, 0xFFFFFF, "", "", "", 420, 550, 0, 0);
        nv::DrawSunMoonDiagram(rec, form, 550, 420, "bench", true, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(form.Page().constBits());
        form.ClearMemo();
    }
}
// The argument is passed as the last parameter of DrawSunMoonDiagram; both 0 and 1 are timed.
BENCHMARK(BM_DrawSunMoonDiagram)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks<QGuiApplication>(argc, argv); }
