// The diagram window's page on an A4 sheet at 300 dpi (three soundings and a
// profile) and the sounding series over 60 term files of 100 soundings each.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "archive/fm35d0.h"
#include "foundation/dtime.h"
#include "platform/canvas.h"
#include "platform/paths.h"
#include "synthetic_temps.h"
#include "upperair/tdiagram.h"
#include "upperair/temptimeseries.h"
#include "upperair/ui/diagramform.h"
#include "upperair/ui/profilform.h"

#include "bench_main.h"

namespace {

// Writes one synthetic file with three soundings and loads them into the global diagram under
// idents 10000 to 10002. It then shows the form unattended with a profile, all before timing. Each
// iteration prints onto a new canvas over the same 2480 x 3508 page, which is A4 at 300 dpi. The
// global diagram is reset at the end, so later code starts with it empty.
void BM_PrinterDrawA4At300Dpi(benchmark::State& state) {
    bench::SyntheticTemps temps;
    temps.soundings = 3;
    const std::string file = bench::WriteSyntheticTempFile(temps);
    nv::TTempDiagram& d = nv::GlobalDiagram();
    nv::DiagramReset(d);
    for (int s = 0; s < 3; ++s) nv::DiagramAddTemp(d, std::to_string(10000 + s), file);
    nv::TDiagramForm form;
    form.SetUnattended(true);
    form.resize(1000, 800);
    form.show();
    form.DrawDiagram();
    form.Profile().ActivateHidden(13);
    form.Profile().FormShow();
    QImage page(2480, 3508, QImage::Format_RGB32);
    for (auto _ : state) {
        nv::ImageCanvas canvas(&page);
        form.PrinterDraw(canvas, 3508, 2, 2, 2480);
        benchmark::DoNotOptimize(page.constBits());
    }
    state.counters["soundings"] = nv::GlobalDiagram().count;
    form.close();
    nv::DiagramReset(d);
}
BENCHMARK(BM_PrinterDrawA4At300Dpi)->Unit(benchmark::kMillisecond);

// 30 days at 00 and 12 UTC in the archive layout below a home directory.
std::string WriteArchive(int files, int soundings) {
    static QTemporaryDir dir;
    const std::string home = dir.path().toStdString() + "/";
    const nv::TDateTime first = nv::EncodeDate(2026, 1, 1);
    for (int f = 0; f < files; ++f) {
        const nv::TDateTime when = first + f * 0.5;
        const std::string stamp = nv::DateTimeToYYYYMMDDhhnn(when).substr(0, 10);
        const std::string rel = std::string("tlp/") + stamp.substr(0, 4) + "/" + stamp.substr(4, 2) + "/" + stamp.substr(6, 2);
        QDir().mkpath(QString::fromStdString(home + rel));
        std::ofstream out(home + rel + "/" + stamp + ".tlp", std::ios::binary);
        for (int s = 0; s < soundings; ++s) {
            nv::TTempData t;
            t.ident = std::to_string(10000 + s);
            t.numericId = true;
            t.name = "STATION";
            t.headerTime = t.positionTime = when;
            t.lat = 50;
            t.lon = s % 60;
            for (int i = 0; i < 60; ++i) {
                const double p = 1000.0 - i * 15.0;
                // Height comes from the standard-atmosphere pressure formula in metres.
                // Temperature drops 6.5 per km from a surface value that cycles between 15 and 21
                // with f. Dewpoint drops 7 per km from 10.
                const double z = 44330.0 * (1 - std::pow(p / 1013.25, 0.19));
                t.temps.nodes.push_back({p, z, 15.0 + f % 7 - z * 0.0065, 10.0 - z * 0.007});
            }
            for (int i = 0; i < 30; ++i) t.winds.nodes.push_back({1000.0 - i * 30.0, nv::kTempLevelMissing, 250.0, 10.0 + i});
            nv::TempFileWrite(out, t);
        }
    }
    return home;
}

void BM_CollectTempTimeSeries60Files(benchmark::State& state) {
    const std::string home = WriteArchive(60, 100);
    nv::platform::SetHomeDirectory(home);
    nv::TempSources() = nv::TempFileSources{};
    const nv::TDateTime from = nv::EncodeDate(2026, 1, 1), to = from + 29.5;
    nv::TTempTimeSeries s;
    // warm the file cache
    nv::CollectTempTimeSeries(s, "10050 01.01.26 00 UTC STATION", from, to, std::string());
    for (auto _ : state) {
        nv::CollectTempTimeSeries(s, "10050 01.01.26 00 UTC STATION", from, to, std::string());
        benchmark::DoNotOptimize(s.Entries.data());
    }
    // The entry count reported is the one left by the last iteration.
    state.counters["entries"] = static_cast<double>(s.Entries.size());
    nv::platform::SetHomeDirectory("");
}
BENCHMARK(BM_CollectTempTimeSeries60Files)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks<QApplication>(argc, argv); }
