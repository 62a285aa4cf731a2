// ZIP extraction against Info-ZIP unzip on the same file system: a 100 MB
// deflated entry, and 10 MB shrunk and imploded entries written by
// tests/tools/make_zip_fixtures.py, one entry each ("unzip -p > file"); and the
// headline whole-archive pairs (ExtractPair), whole process against whole
// process in turn, pair by pair: wholefile/nubivane_zip_wholefile (ExtractZipFile)
// and "unzip -o -q -d", on the 100 MB entry and on 1057 entries of 95 MB in
// folders. Their counter "ratio" is the median of the pairs' time ratios
// ours/unzip. The archives are made once and kept in the temporary folder
// (NUBIVANE_BENCH_DIR names another).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/prompter.h"
#include "transfer/unzip.h"
#include "wholeprocess.h"

namespace {

QString BenchDir() {
    const QString dir = qEnvironmentVariableIsSet("NUBIVANE_BENCH_DIR") ? qEnvironmentVariable("NUBIVANE_BENCH_DIR")
                                                                        : QDir::tempPath() + "/nubivane_zip_bench";
    QDir().mkpath(dir);
    return dir;
}

bool RunTool(const QString& program, const QStringList& args, const QString& stdoutFile = {}) {
    QProcess p;
    p.setWorkingDirectory(BenchDir());
    if (!stdoutFile.isEmpty()) p.setStandardOutputFile(stdoutFile);
    p.start(program, args);
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Text-like data that deflate packs about 3:1.
void WriteSampleData(const QString& path, qint64 size) {
    static const char* const words[] = {"cloud ", "wind ", "gust ", "dew point ", "pressure\n", "visibility ",
                                        "rain ",  "snow ", "fog ",  "thunder, ",  "sky clear.\n"};
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return;
    std::string chunk;
    std::uint32_t x = 12345;
    while (f.size() < size) {
        chunk.clear();
        while (chunk.size() < (1 << 20)) {
            x = x * 1103515245u + 12345u;
            chunk += words[(x >> 16) % 11];
            chunk += static_cast<char>('0' + (x >> 8) % 10);
        }
        f.write(chunk.data(), static_cast<qint64>(std::min<qint64>(chunk.size(), size - f.size())));
    }
}

QString Archive(const char* kind) {
    const QString dir = BenchDir();
    const QString archive = dir + "/" + kind + ".zip";
    if (QFileInfo::exists(archive)) return archive;
    if (std::string(kind) == "deflated") {
        WriteSampleData(dir + "/bench.dat", 100 * 1000 * 1000);
        RunTool("zip", {"-q", "-6", archive, "bench.dat"});
        QFile::remove(dir + "/bench.dat");
    } else if (std::string(kind) == "many") {
        // 1057 files of 95 MB in 31 folders, sizes spread like an archive's hourly files.
        const QString tree = dir + "/many";
        std::uint32_t x = 777;
        for (int i = 0; i < 1057; ++i) {
            x = x * 1103515245u + 12345u;
            const QString folder = tree + QString("/f%1").arg(i % 31, 2, 10, QChar('0'));
            QDir().mkpath(folder);
            WriteSampleData(folder + QString("/file%1.dat").arg(i, 4, 10, QChar('0')), 30000 + (x >> 8) % 150000);
        }
        RunTool("zip", {"-q", "-r", "-6", archive, "many"});
        QDir(tree).removeRecursively();
    } else {
        RunTool("python3", {QString(NUBIVANE_SOURCE_DIR) + "/tests/tools/make_zip_fixtures.py", "--bench", kind,
                            "10000000", archive});
    }
    return archive;
}

void BM_UnzipFile(benchmark::State& state, const char* kind) {
    static nv::platform::BatchPrompter quiet;
    nv::platform::SetCurrentPrompter(&quiet);
    const std::string archive = Archive(kind).toStdString();
    const std::string out = (BenchDir() + "/out_own.dat").toStdString();
    nv::TZipSearchRec rec;
    if (nv::ZipFindFirst(archive, rec) != 0) {
        state.SkipWithError("no archive");
        return;
    }
    nv::ZipFindClose(rec);
    for (auto _ : state) {
        const int code = nv::UnzipFile(archive, out, 0, 27, rec.localHeaderOffset, rec.facts);
        if (code != 0) state.SkipWithError("extraction failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * rec.facts.uncompressedSize);
    QFile::remove(QString::fromStdString(out));
}

void BM_InfoZip(benchmark::State& state, const char* kind) {
    const QString archive = Archive(kind);
    const QString out = BenchDir() + "/out_unzip.dat";
    for (auto _ : state) {
        if (!RunTool("unzip", {"-p", archive}, out)) state.SkipWithError("unzip failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * QFileInfo(out).size());
    QFile::remove(out);
}

// Our program and unzip, whole process against whole process, in turn, each
// into a fresh folder (the last output removed untimed before each run).
void BM_ExtractPair(benchmark::State& state, const char* kind) {
    const std::string archive = Archive(kind).toStdString();
    const QString own = BenchDir() + "/x_own", peer = BenchDir() + "/x_unzip";
    bench::RunWholeProcessPairs(
        state, {bench::WholeFileDir() + "nubivane_zip_wholefile", archive, own.toStdString()},
        {"unzip", "-o", "-q", archive, "-d", peer.toStdString()}, [&] {
            QDir(own).removeRecursively();
            QDir(peer).removeRecursively();
            QDir().mkpath(own);
        });
    QDir(own).removeRecursively();
    QDir(peer).removeRecursively();
}

BENCHMARK_CAPTURE(BM_ExtractPair, many, "many")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);
BENCHMARK_CAPTURE(BM_ExtractPair, deflated, "deflated")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);
BENCHMARK_CAPTURE(BM_UnzipFile, deflated, "deflated")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_InfoZip, deflated, "deflated")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_UnzipFile, shrunk, "shrunk")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_InfoZip, shrunk, "shrunk")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_UnzipFile, imploded, "imploded")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_InfoZip, imploded, "imploded")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
