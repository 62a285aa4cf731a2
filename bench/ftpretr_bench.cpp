// RETR of 100 MB from vsftpd over loopback into a file, whole session (login,
// transfer, logout): the FTP client against curl into the same folder. The
// headline pair (RetrPair) runs both as whole processes in turn, pair by pair:
// wholefile/nubivane_ftp_wholefile and curl; its counter "ratio" is the median
// of the pairs' time ratios ours/curl. RetrClient (in this process) and
// RetrCurl time each alone. Needs vsftpd and curl (scripts/install-deps).
#include "loopback.h"
#include "transfer/cmftp.h"
#include "wholeprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <memory>

namespace {

// 100,000,000 bytes in decimal megabytes, which is not a whole number of the 1 MiB blocks used to
// write it.
constexpr int64_t kSize = 100LL * 1000 * 1000;

using bench::FreePort;

// Owns the served root that holds big.bin, a second directory for the configuration and the
// downloads, and the vsftpd process. The destructor kills the server and waits up to five seconds
// for it.
struct Server {
    QTemporaryDir root, out;
    QProcess proc;
    int port = 0;
    // Writes big.bin from a repeated 1 MiB block of (i*131 mod 251) bytes. That makes 95 full
    // blocks plus a last block cut to 385,280 bytes. It then writes an anonymous, read-only,
    // passive-mode vsftpd configuration bound to loopback and starts the server. It returns true
    // only if bench::Listening reports the control port within five seconds, polling every 20 ms.
    bool Start() {
        QFile big(root.path() + "/big.bin");
        if (!big.open(QIODevice::WriteOnly)) return false;
        QByteArray block(1 << 20, 0);
        for (int i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 % 251);
        for (int64_t done = 0; done < kSize; done += block.size())
            big.write(block.constData(), std::min<int64_t>(block.size(), kSize - done));
        big.close();
        port = FreePort();
        // The passive data ports start at a second free port and span up to 51 ports, capped at
        // 65535.
        const int pasv = FreePort();
        QFile conf(out.path() + "/vsftpd.conf");
        if (!conf.open(QIODevice::WriteOnly)) return false;
        conf.write(QString("listen=YES\nlisten_address=127.0.0.1\nlisten_port=%1\nbackground=NO\n"
                           "run_as_launching_user=YES\nseccomp_sandbox=NO\nanonymous_enable=YES\nanon_root=%2\n"
                           "no_anon_password=YES\nlocal_enable=NO\nwrite_enable=NO\npasv_enable=YES\n"
                           "pasv_address=127.0.0.1\npasv_min_port=%3\npasv_max_port=%4\nconnect_from_port_20=NO\n"
                           "xferlog_enable=NO\n")
                       .arg(port)
                       .arg(root.path())
                       .arg(pasv)
                       .arg(std::min(pasv + 50, 65535))
                       .toUtf8());
        conf.close();
        proc.start("/usr/sbin/vsftpd", {conf.fileName()});
        if (!proc.waitForStarted(5000)) return false;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            if (bench::Listening(port)) return true;
            ::usleep(20000);
        }
        return false;
    }
    ~Server() {
        proc.kill();
        proc.waitForFinished(5000);
    }
};

// Set by main only when Start succeeded; every benchmark skips with an error while it is null.
Server* server = nullptr;

// One session of the client: login, RETR, logout; false when it failed.
bool ClientSession(const std::string& local) {
    nv::transfer::TCmFtpClient c;
    c.SetServerAddress("127.0.0.1");
    c.SetWsPort(std::to_string(server->port));
    c.UserName = "anonymous";
    c.Password = "guest";
    c.PassiveMode = true;
    int last = -1;
    c.OnFtpStatus = [&](nv::transfer::TCmCustomFtpClient* cl, uint8_t s, const std::string&) {
        if (s == 3) cl->Retrieve("big.bin", local, 1);
        if (s == 8 || s == 9) last = s;
    };
    c.OnFtpError = [&](nv::transfer::TCmCustomFtpClient*, int, const std::string&) { last = 0; };
    c.Login();
    while (last < 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (last != 8 || QFile(QString::fromStdString(local)).size() != kSize) return false;
    c.Logout();
    return true;
}

// Runs curl silently into the same path each time and waits without a time limit. Success needs
// exit code 0 and the full size on disk.
bool CurlSession(const QString& local) {
    QProcess curl;
    curl.start("curl", {"-s", "-o", local, QString("ftp://127.0.0.1:%1/big.bin").arg(server->port)});
    curl.waitForFinished(-1);
    return curl.exitCode() == 0 && QFile(local).size() == kSize;
}

void BM_RetrClient(benchmark::State& state) {
    if (!server) return state.SkipWithError("vsftpd could not be started");
    const std::string local = server->out.path().toStdString() + "/client.bin";
    for (auto _ : state)
        if (!ClientSession(local)) state.SkipWithError("transfer failed");
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_RetrCurl(benchmark::State& state) {
    if (!server) return state.SkipWithError("vsftpd could not be started");
    const QString local = server->out.path() + "/curl.bin";
    for (auto _ : state)
        if (!CurlSession(local)) state.SkipWithError("curl failed");
    state.SetBytesProcessed(state.iterations() * kSize);
}

// Our program and curl, whole process against whole process, in turn; each
// writes a new file (the old one is removed untimed before each run).
void BM_RetrPair(benchmark::State& state) {
    if (!server) return state.SkipWithError("vsftpd could not be started");
    const std::string port = std::to_string(server->port);
    const std::string local = server->out.path().toStdString() + "/client.bin";
    const std::string curlLocal = server->out.path().toStdString() + "/curl.bin";
    bench::RunWholeProcessPairs(
        state, {bench::WholeFileDir() + "nubivane_ftp_wholefile", "127.0.0.1", port, "anonymous", "guest", "big.bin", local},
        {"curl", "-s", "-o", curlLocal, "ftp://127.0.0.1:" + port + "/big.bin"}, [&] {
            std::remove(local.c_str());
            std::remove(curlLocal.c_str());
        });
    state.SetBytesProcessed(state.iterations() * kSize);
}

BENCHMARK(BM_RetrClient)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RetrCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
// With UseManualTime the reported time is what the pair runner sets per iteration, not the loop's
// own clock; it runs 15 pairs against 5 runs for each single benchmark.
BENCHMARK(BM_RetrPair)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

}  // namespace

// The QCoreApplication exists before any client pumps events. One server is started here and
// shared by all three benchmarks. The unique_ptr stops it when main returns, after the benchmarks
// and before the application object is destroyed.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    auto s = std::make_unique<Server>();
    if (s->Start()) server = s.get();
    else std::fprintf(stderr, "vsftpd could not be started\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
