// Full-text search and keyword index of the documentation folder: the shipped
// German pages and a synthetic folder of about 10 MB (200 pages of 50 KB).
// Compare with `grep -ril WORD FOLDER` on the same files (path printed at start).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "shell/docsearch.h"

#include "bench_main.h"

namespace {

// All folder arguments in this file end with a slash, this one included.
const QString kShipped = QString(NUBIVANE_SOURCE_DIR) + "/demo/doc/";

// Builds 200 pages once per process in a static temporary directory and returns its path on every
// call. A page grows by whole sections until it reaches 50 KB, so the last section can push it a
// little past that. Each section has a heading anchor, eight lines of twelve words and a link back
// to the top.
QString SyntheticFolder() {
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        const char* words[] = {"luftdruck", "wind", "böen", "tief", "hoch", "front", "regen", "schnee", "nebel", "sicht"};
        for (int p = 0; p < 200; ++p) {
            QByteArray page = "<html><head>\n<title>Seite " + QByteArray::number(p) + "</title>\n</head><body>\n";
            int section = 0;
            while (page.size() < 50 * 1024) {
                page += "<p><font size=\"4\"><b>\n<a name=\"s" + QByteArray::number(section) + "\">Abschnitt " +
                        QByteArray::number(section) + "</a>\n</b></font></p>\n";
                for (int l = 0; l < 8; ++l) {
                    QByteArray line = "<p>";
                    for (int w = 0; w < 12; ++w) line += QByteArray(words[(p * 7 + section * 3 + l * 5 + w) % 10]) + " ";
                    page += line + "</p>\n";
                }
                page += "<p><a href=\"#top\"><img src=\"images/top.gif\" alt=\"^\"></a></p>\n";
                ++section;
            }
            QFile f(dir.path() + QString("/page%1.htm").arg(p));
            if (f.open(QIODevice::WriteOnly)) f.write(page + "</body></html>\n");
        }
        std::fprintf(stderr, "synthetic folder: %s\n", qPrintable(dir.path()));
    }
    return dir.path();
}

void BM_SearchShipped(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(nv::SearchDocs(kShipped, "Luftdruck Station"));
}
BENCHMARK(BM_SearchShipped)->Unit(benchmark::kMillisecond);

void BM_IndexShipped(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(nv::KeywordPage(kShipped, "Nubivane-Dokumentation", "nubivane.css"));
}
BENCHMARK(BM_IndexShipped)->Unit(benchmark::kMillisecond);

// The folder is built before the loop, so its creation is not timed; both query words come from
// the generated vocabulary.
void BM_SearchSynthetic(benchmark::State& state) {
    const QString folder = SyntheticFolder() + "/";
    for (auto _ : state) benchmark::DoNotOptimize(nv::SearchDocs(folder, "luftdruck nebel"));
}
BENCHMARK(BM_SearchSynthetic)->Unit(benchmark::kMillisecond);

// Shares the folder built for the search benchmark, or builds it here if this one runs alone.
void BM_IndexSynthetic(benchmark::State& state) {
    const QString folder = SyntheticFolder() + "/";
    for (auto _ : state) benchmark::DoNotOptimize(nv::KeywordPage(folder, "Doku", "nubivane.css"));
}
BENCHMARK(BM_IndexSynthetic)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks<QCoreApplication>(argc, argv); }
