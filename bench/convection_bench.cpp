// Freezing levels, both passes of the thunderstorm analysis and the heating
// forecast with its report and thermal part (code 132, mode 0) on 100 and 1000 levels.
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "astro/dastro.h"
#include "foundation/display.h"
#include "foundation/dmath.h"
#include "foundation/dtime.h"
#include "upperair/tconvect.h"
#include "upperair/ttemps.h"

#include "bench_main.h"

namespace {

// A June morning at 48 N with a ground inversion, a moist layer and a
// troposphere near the moist adiabat, sampled on n levels from 1000 to 100 hPa.
nv::TTemp Sounding(int n) {
    nv::TTemp t;
    for (int i = 0; i < n; ++i) {
        const double p = 1000.0 - 900.0 * i / (n - 1);
        const double z = 44330.0 * (1 - std::pow(p / 1013.25, 0.19));
        double temp = z < 300 ? 14 + z / 100 : (z < 11000 ? 17 - 0.0068 * (z - 300) : 17 - 0.0068 * 10700);
        const double td = temp - (z < 1500 ? 2 : 8 + z / 1000);
        nv::AddLevelPressure(t, p);
        nv::AddLevelHeight(t, z);
        nv::AddLevelTemp(t, temp);
        nv::AddLevelDewpoint(t, td);
    }
    t.LevelCount = t.HeightCount = n;
    t.SurfaceDewpoint = nv::GetLevelDewpoint(t, 1);
    t.Lat = 48;
    t.Lon = 11;
    t.DateTime = nv::EncodeDate(2021, 6, 10) + 5.0 / 24;
    t.DayOfYear = nv::DateTimeToDayOfYear(t.DateTime);
    double rise = 0, set = 0, len = 0;
    nv::SunRiseSetDayLength(rise, set, len, t.DayOfYear, t.Lat, t.Lon);
    t.Sunrise = nv::DecimalToHourMin(rise);
    t.Sunset = nv::DecimalToHourMin(set);
    t.DayLength = nv::DecimalToHourMin(len);
    t.SunValue3 = 9999.0;
    return t;
}

void BM_ConvectionAnalysis(benchmark::State& state) {
    const nv::TTemp base = Sounding(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        nv::TTemp t = base;
        nv::DisplayForm().Reset();  // the report's lines would pile up otherwise
        nv::FreezingLevelsText(t, 3);
        nv::ThunderstormForecast(t, nullptr, 3, 2);
        if (!nv::ConvectionForecast(t, nullptr, 0, 132)) state.SkipWithError("forecast ended early");
        benchmark::DoNotOptimize(t.ForecastMaxTemp);
    }
}
BENCHMARK(BM_ConvectionAnalysis)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

// the report measures its lines in the window's font
int main(int argc, char** argv) { return RunBenchmarks<QGuiApplication>(argc, argv); }
