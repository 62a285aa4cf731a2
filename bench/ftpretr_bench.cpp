// RETR of 200 MB from vsftpd over loopback into a file: the FTP client against
// curl into the same folder. Needs vsftpd and curl (scripts/install-deps).
#include "loopback.h"
#include "transfer/cmftp.h"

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

#include <cstdio>
#include <memory>

namespace {

constexpr int64_t kSize = 200LL * 1000 * 1000;

using bench::FreePort;

struct Server {
    QTemporaryDir root, out;
    QProcess proc;
    int port = 0;
    bool Start() {
        QFile big(root.path() + "/big.bin");
        if (!big.open(QIODevice::WriteOnly)) return false;
        QByteArray block(1 << 20, 0);
        for (int i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 % 251);
        for (int64_t done = 0; done < kSize; done += block.size())
            big.write(block.constData(), std::min<int64_t>(block.size(), kSize - done));
        big.close();
        port = FreePort();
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
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(static_cast<uint16_t>(port));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            ::close(s);
            if (ok) return true;
            ::usleep(20000);
        }
        return false;
    }
    ~Server() {
        proc.kill();
        proc.waitForFinished(5000);
    }
};

Server* server = nullptr;

void BM_RetrClient(benchmark::State& state) {
    if (!server) {
        state.SkipWithError("vsftpd could not be started");
        return;
    }
    const std::string local = server->out.path().toStdString() + "/client.bin";
    for (auto _ : state) {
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
        if (last != 8 || QFile(QString::fromStdString(local)).size() != kSize) state.SkipWithError("transfer failed");
        c.Logout();
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_RetrCurl(benchmark::State& state) {
    if (!server) {
        state.SkipWithError("vsftpd could not be started");
        return;
    }
    const QString local = server->out.path() + "/curl.bin";
    const QString url = QString("ftp://127.0.0.1:%1/big.bin").arg(server->port);
    for (auto _ : state) {
        QProcess curl;
        curl.start("curl", {"-s", "-o", local, url});
        curl.waitForFinished(-1);
        if (curl.exitCode() != 0 || QFile(local).size() != kSize) state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

BENCHMARK(BM_RetrClient)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RetrCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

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
