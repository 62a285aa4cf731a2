// The two server roads against the system's tools:
// - one 2 MB ".gz" from a Swirlcast-like HTTP server on loopback, fetched,
//   unpacked and put into the archive, against `curl -s URL | gzip -dc > file`;
// - 72 hourly DCB files synchronised from a directory server, against `cp -p`.
// Needs python3, curl and gzip (scripts/install-deps).
#include "loopback.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "foundation/dfiles.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "platform/paths.h"
#include "settings/metini.h"
#include "shell/serversync.h"
#include "shell/termmodel.h"

namespace {

// Name of the archive file; the server offers it with a ".gz" suffix once gzip has compressed it
// in place.
constexpr const char* kGzName = "2024031512.DCB";

// Filler of size bytes from a 32-bit xorshift generator, offset by seed so each hourly file
// differs; each byte is '0' plus the low six bits of the state, so it lies between '0' and 'o'.
std::string Text(size_t size, unsigned seed) {
    std::string s(size, ' ');
    unsigned x = 2463534242u + seed;
    for (char& c : s) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        c = static_cast<char>('0' + x % 64);
    }
    return s;
}

// Owns the temporary directories and the HTTP server process; the destructor stops the server, so
// Setup must outlive every benchmark.
struct Setup {
    QTemporaryDir home, web, server, cpOut;
    QProcess http;
    int port = 0;
    std::string url;
    bool Start() {
        const std::string root = home.path().toStdString();
        // Both the platform layer and nv::HomeDir are pointed at the temporary home, each with a
        // trailing slash.
        nv::platform::SetHomeDirectory(root + "/");
        nv::HomeDir = root + "/";
        nv::Program().auto_update = 5;
        // The ".gz" of about 2 MB, made by gzip.
        const std::string dir = web.path().toStdString() + "/swirlcast/_dcb/";
        std::filesystem::create_directories(dir);
        std::ofstream(dir + kGzName, std::ios::binary) << Text(2700000, 1);
        QProcess gz;
        // gzip replaces the file by its ".gz", so the web tree holds only the compressed copy that
        // is downloaded.
        gz.start("gzip", {"-6", QString::fromStdString(dir + kGzName)});
        if (!gz.waitForFinished(30000) || gz.exitCode() != 0) return false;
        std::fprintf(stderr, ".gz size %lld bytes\n",
                     static_cast<long long>(std::filesystem::file_size(dir + kGzName + ".gz")));
        port = bench::FreePort();
        http.start("/usr/bin/python3", {"-m", "http.server", "--bind", "127.0.0.1", QString::number(port),
                                         "--directory", web.path()});
        http.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        // Polls every 20 ms until the server accepts connections, giving up after 10 s so that
        // main can report the failure.
        while (!bench::Listening(port)) {
            if (t.elapsed() > 10000) return false;
            ::usleep(20000);
        }
        url = "http://127.0.0.1:" + std::to_string(port) + "/swirlcast/_dcb/";
        // 72 hourly DCB files of a directory server, about the size of real ones.
        for (int h = 0; h < 72; ++h) {
            // Hour h of the 72 consecutive hours that end at the `to` of BM_DirectorySync72; the
            // name keeps the first 10 digits, YYYYMMDDhh.
            const nv::TDateTime t0 = nv::SafeEncodeDateTime(2024, 3, 13, 0, 0, 0) + h / 24.0;
            std::ofstream(server.path().toStdString() + "/" + nv::DateTimeToYYYYMMDDhhnn(t0).substr(0, 10) + ".DCB",
                          std::ios::binary)
                << Text(21000, static_cast<unsigned>(h));
        }
        return true;
    }
    ~Setup() {
        http.kill();
        http.waitForFinished(5000);
    }
};

// Stays null when Start fails; every benchmark then skips with an error instead of running.
Setup* setup = nullptr;

void BM_SwirlcastDownload(benchmark::State& state) {
    if (!setup) return state.SkipWithError("no server");
    nv::ManualFileFlag = true;  // an older file: fetched because it is asked for by hand
    const nv::DateiName pattern = nv::DateiNameOfPath("DCB\\YYYYMMDDHH.DCB");
    for (auto _ : state) {
        // A fresh name each round; its path is checked against the unpacked size, 2700000 bytes,
        // the length of the text before gzip.
        nv::DateiName local = nv::DateiNameOfPath(std::string("DCB\\") + kGzName);
        nv::serversync::SwirlcastDownload(local, pattern, setup->url);
        if (nv::FileSizeByName(local.Path()) != 2700000) state.SkipWithError("download failed");
    }
}

void BM_CurlGunzip(benchmark::State& state) {
    if (!setup) return state.SkipWithError("no server");
    const QString out = setup->cpOut.path() + "/curl.dcb";
    const QString url = QString::fromStdString(setup->url) + kGzName + ".gz";
    for (auto _ : state) {
        QProcess curl, gunzip;
        // The pipe is set before either process starts, and gzip writes straight into the output
        // file.
        curl.setStandardOutputProcess(&gunzip);
        gunzip.setStandardOutputFile(out);
        curl.start("curl", {"-s", url});
        gunzip.start("gzip", {"-dc"});
        curl.waitForFinished(-1);
        gunzip.waitForFinished(-1);
        if (QFile(out).size() != 2700000) state.SkipWithError("curl failed");
    }
}

void BM_DirectorySync72(benchmark::State& state) {
    if (!setup) return state.SkipWithError("no server");
    const nv::TDateTime to = nv::SafeEncodeDateTime(2024, 3, 15, 23, 0, 0);
    const std::string serverDir = setup->server.path().toStdString() + "/";
    const std::string localDir = setup->home.path().toStdString() + "/sync";
    for (auto _ : state) {
        // The sync directory is removed outside the timing, so each round starts with no local
        // files.
        state.PauseTiming();
        std::filesystem::remove_all(localDir);
        state.ResumeTiming();
        std::string current;
        // The window runs from 71 hours before to up to to, which covers all 72 server files.
        nv::serversync::FetchServerFiles(current, "SYNC\\YYYYMMDDHH.DCB", serverDir, 0, 1, to - 71 / 24.0, to);
    }
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(localDir)) n += e.is_regular_file();
    if (n != 72) state.SkipWithError("not all files were copied");
    // Empties the copy record kept by serversync, so it does not carry over into later runs.
    nv::serversync::CopiedFiles().clear();
}

void BM_CpDashP72(benchmark::State& state) {
    if (!setup) return state.SkipWithError("no server");
    QStringList args{"-p"};
    for (const QString& f : QDir(setup->server.path()).entryList(QDir::Files)) args << setup->server.path() + "/" + f;
    const QString target = setup->cpOut.path() + "/cp";
    args << target;
    for (auto _ : state) {
        // The target is recreated outside the timing; cp -p needs it to exist because several
        // sources are given.
        state.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        state.ResumeTiming();
        QProcess cp;
        cp.start("cp", args);
        cp.waitForFinished(-1);
        if (cp.exitCode() != 0) state.SkipWithError("cp failed");
    }
}

// Real time, because most of the work runs in child processes and the server, which the CPU time
// of this process would miss; each benchmark runs a fixed 20 rounds.
BENCHMARK(BM_SwirlcastDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_CurlGunzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_DirectorySync72)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_CpDashP72)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    // QProcess needs a core application; the servers are started before benchmark::Initialize, and
    // s keeps Setup alive until main returns.
    QCoreApplication app(argc, argv);
    auto s = std::make_unique<Setup>();
    if (s->Start()) setup = s.get();
    else std::fprintf(stderr, "the servers could not be set up\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
