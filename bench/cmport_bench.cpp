// Communications core: a line through a socket port to a socat echo peer and
// back as a CR LF packet, and the cutting of CR LF lines out of 8 KiB blocks.
#include "loopback.h"
#include "transfer/cmpacket.h"
#include "transfer/cmport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bench_main.h"

using namespace nv::transfer;

namespace {

using bench::FreePort;

// A packet for CR LF lines on a port.
void LinePacket(TCmDataPacket& line, TCmCustomComPort& port) {
    // Any byte starts a packet and the string CR LF ends it, so each line ending in CR LF is one
    // packet on this port.
    line.StartCond = TPacketStartCond::scAnyData;
    line.SetEndCond(ecString);
    line.SetEndString("\r\n");
    line.SetComPort(&port);
    line.SetEnabled(true);
}

void BM_EchoLineRoundTrip(benchmark::State& state) {
    // socat listens on a free loopback port and, with PIPE, sends back every byte it gets.
    const int port = FreePort();
    QProcess socat;
    socat.start("socat", {QString("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr").arg(port), "PIPE"});
    // If socat does not start within 5 s, the benchmark is skipped rather than failed.
    if (!socat.waitForStarted(5000)) {
        state.SkipWithError("socat is not installed");
        return;
    }
    // Gives socat time to start listening before the port connects.
    QThread::msleep(200);
    TCmCustomWinsockPort p;
    p.SetServerAddress("127.0.0.1");
    p.SetWsPort(std::to_string(port));
    bool connected = false;
    int received = 0;
    // connected is set by the connect event; received counts the complete lines that come back.
    p.OnWsConnect = [&](TCmCustomWinsockPort*) { connected = true; };
    TCmDataPacket line;
    LinePacket(line, p);
    line.OnStringPacket = [&](TCmDataPacket*, const std::string&) { ++received; };
    p.SetOpen(true);
    QElapsedTimer guard;
    guard.start();
    while (!connected && guard.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!connected) {
        state.SkipWithError("no connection to socat");
        return;
    }
    // Each iteration sends one line and runs the event loop until the echoed line has come back as
    // a packet, so one iteration is one full round trip.
    for (auto _ : state) {
        const int before = received;
        p.SendText("PWD some reply line of a usual length\r\n");
        while (received == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    p.SetOpen(false);
    socat.kill();
    socat.waitForFinished(5000);
}
// Real time is measured because the time is spent waiting on the socket. The five repetitions are
// reported only as aggregates.
BENCHMARK(BM_EchoLineRoundTrip)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_CutCrLfLines(benchmark::State& state) {
    // A listening server port gives the packets a registered manager; the bytes go in directly.
    TCmCustomWinsockPort p;
    // A server port is opened so that a manager is registered, though nothing connects to it.
    p.WsMode = wsServer;
    p.SetWsPort(std::to_string(FreePort()));
    p.SetOpen(true);
    TCmDataPacket line;
    LinePacket(line, p);
    size_t lines = 0;
    line.OnPacket = [&](TCmDataPacket*, const char*, int) { ++lines; };
    std::string stream;
    while (stream.size() < 8192 * 64) stream += std::string(78, 'a' + static_cast<char>(stream.size() % 26)) + "\r\n";
    // The manager is found by its port, and the bytes go straight to its Receive, with no socket
    // involved.
    TCmDataPacketManager* m = PacketManagerList().Find(&p);
    for (auto _ : state) {
        // Only whole 8192-byte blocks are fed: 64 blocks, 524288 bytes. The last 32 bytes are
        // never fed.
        for (size_t at = 0; at + 8192 <= stream.size(); at += 8192) m->Receive(stream.data() + at, 8192);
    }
    // Counts only the bytes that were fed, 64 × 8192 per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size() / 8192 * 8192));
    benchmark::DoNotOptimize(lines);
    p.SetOpen(false);
}
BENCHMARK(BM_CutCrLfLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks<QCoreApplication>(argc, argv); }
