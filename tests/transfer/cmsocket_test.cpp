// The socket port against real peers on 127.0.0.1: socat, nc and the small
// Python servers of tests/tools/cm_peer.py.
#include "transfer/cmerrors.h"
#include "transfer/cmpacket.h"
#include "transfer/cmport.h"
#include "peers.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace nv::transfer;

namespace {

// A client port with a line packet that records everything.
struct Client {
    // AutoOpen is off, so the client connects only when a test calls SetOpen. The line packet is
    // attached before that.
    explicit Client(int port, bool telnet = false) {
        p.SetServerAddress("127.0.0.1");
        p.SetWsPort(std::to_string(port));
        p.WsTelnet = telnet;
        p.AutoOpen = false;
        p.OnWsConnect = [this](TCmCustomWinsockPort*) { connected = true; };
        p.OnWsDisconnect = [this](TCmCustomWinsockPort*) { disconnected = true; };
        p.OnWsError = [this](TCmCustomWinsockPort*, int e) { errors.push_back(e); };
        line.StartCond = TPacketStartCond::scAnyData;
        line.SetEndCond(ecString);
        line.SetEndString("\r\n");
        line.SetComPort(&p);
        line.SetEnabled(true);
        line.OnStringPacket = [this](TCmDataPacket*, const std::string& s) { lines.push_back(s); };
        // Re-enabling on each timeout keeps the line packet collecting after a cut, which the
        // endless-line test counts on.
        line.OnTimeout = [this](TCmDataPacket* pk) {
            ++timeouts;
            pk->SetEnabled(true);
        };
    }
    TCmCustomWinsockPort p;
    TCmDataPacket line;
    bool connected = false, disconnected = false;
    int timeouts = 0;
    std::vector<int> errors;
    std::vector<std::string> lines;
};

class SocketPortTest : public ::testing::Test {
protected:
    // A test is skipped when one of its peer tools is missing, instead of failing.
    void SetUp() override {
        for (const char* tool : {"socat", "nc", "python3"})
            if (!HasProgram(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps)";
    }
};

TEST_F(SocketPortTest, EchoPeerReturnsALineAsAPacket) {
    Peer echo;
    const int port = echo.StartEcho();
    Client c(port, true);
    c.p.SetOpen(true);
    ASSERT_TRUE(WaitFor([&] { return c.connected; }));
    c.p.SendText("hello \xFF world\r\n");  // 255 is doubled on the wire and undoubled on the way back
    ASSERT_TRUE(WaitFor([&] { return !c.lines.empty(); }));
    EXPECT_EQ(c.lines[0], "hello \xFF world\r\n");
    // Changing the port number while the port is open throws.
    EXPECT_THROW(c.p.SetWsPort("23"), ECmSocketException);
    c.p.SetServerAddress(" 127.0.0.1 ");  // the same value trimmed: no change
    c.p.SetOpen(false);
    EXPECT_TRUE(c.disconnected);
    EXPECT_EQ(c.p.PortState(), psClosed);
}

TEST_F(SocketPortTest, OpenErrorsLeaveNoHalfOpenPort) {
    struct Case {
        std::string address, wsPort;
        int code;
    };
    // Each bad address or service must throw its code and leave the port closed with no
    // dispatcher.
    const Case cases[] = {
        {"", "21", 10039},
        {"nothing.invalid", "21", 9007},
        {"127.0.0.1", "0", 9005},
        {"127.0.0.1", "65536", 9005},  // 0 in 16 bits
        {"127.0.0.1", "no-such-service-here", 9005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address + " " + c.wsPort);
        TCmCustomWinsockPort p;
        p.SetServerAddress(c.address);
        p.SetWsPort(c.wsPort);
        try {
            p.SetOpen(true);
            ADD_FAILURE();
        } catch (const ECmSocketException& e) {
            EXPECT_EQ(e.ErrorCode, c.code);
            EXPECT_EQ(e.what(), LibraryErrorText(c.code));
        }
        EXPECT_EQ(p.PortState(), psClosed);
        EXPECT_EQ(p.Dispatcher(), nullptr);
    }
    TCmCustomWinsockPort p;
    p.SetServerAddress("127.0.0.1");
    for (auto [service, number] : {std::pair{"ftp", 21}, {"21", 21}, {"telnet", 23}}) {
        p.SetWsPort(service);
        p.SetOpen(true);
        EXPECT_EQ(p.WinsockDispatcher()->RemoteAddress.port, number);
        EXPECT_EQ(p.WinsockDispatcher()->RemoteAddress.host, 0x7F000001u);
        p.SetOpen(false);
    }
    // A start error set on the shared device socket makes the next open fail. It is put back to 0
    // so later opens are unaffected.
    DeviceSocket().StartError = 9002;
    try {
        p.SetOpen(true);
        ADD_FAILURE();
    } catch (const ECmSocketException& e) {
        EXPECT_STREQ(e.what(), "Winsock not initialized - Error loading Winsock DLL");
    }
    DeviceSocket().StartError = 0;
    EXPECT_EQ(p.PortState(), psClosed);
}

TEST_F(SocketPortTest, RefusedConnectionIsReported) {
    // FreePort gives a port with no listener, so the refusal arrives through OnWsError rather than
    // as an exception.
    Client c(FreePort());
    c.p.SetOpen(true);
    ASSERT_TRUE(WaitFor([&] { return !c.errors.empty(); }));
    EXPECT_EQ(c.errors[0], 10061);
    EXPECT_FALSE(c.connected);
}

// Telnet is off so the bytes arrive raw. The peer sends 102400 bytes and then half-closes.
TEST_F(SocketPortTest, EveryByteArrivesBeforeAHalfClose) {
    Peer peer;
    const int port = peer.StartPython("halfclose", "102400");
    ASSERT_GT(port, 0);
    TCmCustomWinsockPort p;
    p.SetServerAddress("127.0.0.1");
    p.SetWsPort(std::to_string(port));
    p.WsTelnet = false;
    std::string received;
    size_t atClose = 0;
    // The trigger handler reads each block as it arrives. The disconnect callback records how much
    // had arrived by then, which must be all of it.
    p.OnTriggerAvail = [&](TCmCustomComPort* port, int n) {
        std::string chunk(static_cast<size_t>(n), '\0');
        ASSERT_EQ(port->Dispatcher()->ReadInput(chunk.data(), n, false), 0);
        received += chunk;
    };
    p.OnWsDisconnect = [&](TCmCustomWinsockPort*) { atClose = received.size(); };
    p.SetOpen(true);
    ASSERT_TRUE(WaitFor([&] { return p.PortState() == psClosed; }));
    EXPECT_EQ(atClose, 102400u);
    bool pattern = received.size() == 102400;
    // The peer's bytes follow i % 251, so a lost, doubled or reordered byte breaks the pattern.
    for (size_t i = 0; pattern && i < received.size(); ++i)
        pattern = static_cast<unsigned char>(received[i]) == i % 251;
    EXPECT_TRUE(pattern);
}

TEST_F(SocketPortTest, ResetClosesTheClientAndTheProgramLives) {
    Peer peer;
    const int port = peer.StartPython("reset");
    ASSERT_GT(port, 0);
    Client c(port);
    c.p.SetOpen(true);
    ASSERT_TRUE(WaitFor([&] { return c.p.PortState() == psClosed; }));
    EXPECT_NE(std::find(c.errors.begin(), c.errors.end(), 10054), c.errors.end());
    EXPECT_EQ(c.lines, (std::vector<std::string>{"hello\r\n"}));
    // Writing afterwards is refused cleanly.
    EXPECT_THROW(c.p.SendText("x"), ECommNotOpen);
}

TEST_F(SocketPortTest, APeerThatDoesNotReadLosesNothing) {
    Peer peer;
    const int port = peer.StartPython("slowreader", "1.0");
    ASSERT_GT(port, 0);
    Client c(port);
    c.p.SetOpen(true);
    ASSERT_TRUE(WaitFor([&] { return c.connected; }));
    TCmBaseDispatcher* d = c.p.Dispatcher();
    QCryptographicHash md5(QCryptographicHash::Md5);
    std::string block(4096, '\0');
    size_t sent = 0;
    bool refused = false;
    int blockNo = 0;
    // Twelve megabytes go to a peer that reads slowly, so the output buffer fills. A refused block
    // is retried after running the event loop, with a short sleep while less than one block of
    // room is free. Only accepted blocks enter the byte count and the MD5 that the peer's report
    // must match.
    while (sent < 12u * 1024 * 1024) {
        // The block's contents depend on blockNo, which advances only on success. A refused block
        // is therefore rebuilt identically, and a skipped or repeated block would change the hash.
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((blockNo * 7 + i) % 256);
        const int r = d->WriteOutput(block.data(), static_cast<int>(block.size()));
        if (r == ecOutputBufferTooSmall) {
            refused = true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (d->OutBuffFree() < 4096) QThread::usleep(500);
            continue;
        }
        ASSERT_EQ(r, 0);
        md5.addData(QByteArrayView(block.data(), static_cast<qsizetype>(block.size())));
        sent += block.size();
        ++blockNo;
    }
    EXPECT_TRUE(refused);
    // All output must be flushed before closing, or the peer's totals would fall short.
    ASSERT_TRUE(WaitFor([&] { return d->OutBuffUsed() == 0; }));
    c.p.SetOpen(false);
    const QList<QByteArray> out = peer.WaitOutput().split(' ');
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].toULongLong(), sent);
    EXPECT_EQ(out[1], md5.result().toHex());
}

TEST_F(SocketPortTest, AnEndlessLineIsCutAtTheLimitAndTheStreamGoesOn) {
    Peer peer;
    const int port = peer.StartPython("bigline", "10485760");
    ASSERT_GT(port, 0);
    Client c(port);
    c.p.SetOpen(true);
    // The long line is cut each time it passes PacketBufferLimit, and Client re-enables the packet
    // after each timeout. The 60000 ms wait allows for the large transfer.
    ASSERT_TRUE(WaitFor([&] { return !c.lines.empty() && c.lines.back() == "ok\r\n"; }, 60000));
    EXPECT_GE(c.timeouts, 9);
    ASSERT_EQ(c.lines.size(), 2u);
    EXPECT_LE(c.lines[0].size(), c.p.PacketBufferLimit);
    // Whatever the last cut left of the x's, then the end of the line.
    EXPECT_EQ(c.lines[0].find_first_not_of('x'), c.lines[0].size() - 2);
}

TEST_F(SocketPortTest, TelnetCommandsArrivingByteByByte) {
    Peer peer;
    const int port = peer.StartPython("telnet");
    ASSERT_GT(port, 0);
    Client c(port, true);
    c.p.SetOpen(true);
    ASSERT_TRUE(WaitFor([&] { return !c.lines.empty(); }));
    // The 255 in the data arrived doubled and comes out single. The peer's commands, sent byte by
    // byte, are answered and not delivered.
    EXPECT_EQ(c.lines[0], "\xFFhi\r\n");
    // DO suppress-go-ahead unasked: WONT; WILL echo: DO.
    EXPECT_EQ(peer.WaitOutput(), QByteArray("fffc03fffd01"));
}

TEST_F(SocketPortTest, ServerModeTakesOneClientAndClosesASecond) {
    const int port = FreePort();
    TCmCustomWinsockPort server;
    server.WsMode = wsServer;
    server.SetWsPort(std::to_string(port));
    server.WsTelnet = false;
    std::vector<std::string> lines;
    int accepted = 0, disconnected = 0;
    // The accept callback approves the first client. A second connection made while that client is
    // active is closed by the server, and the callback is not called again.
    server.OnWsAccept = [&](TCmCustomWinsockPort*, const TSockAddr& peer, bool& accept) {
        EXPECT_EQ(peer.host, 0x7F000001u);
        accept = true;
        ++accepted;
    };
    server.OnWsDisconnect = [&](TCmCustomWinsockPort*) { ++disconnected; };
    TCmDataPacket line;
    line.StartCond = TPacketStartCond::scAnyData;
    line.SetEndCond(ecString);
    line.SetEndString("\n");
    line.SetComPort(&server);
    line.SetEnabled(true);
    line.OnStringPacket = [&](TCmDataPacket*, const std::string& s) { lines.push_back(s); };
    server.SetOpen(true);

    Peer nc;
    nc.proc.start("nc", {"127.0.0.1", QString::number(port)});
    ASSERT_TRUE(nc.proc.waitForStarted(5000));
    ASSERT_TRUE(WaitFor([&] { return accepted == 1; }));
    nc.proc.write("one\n");
    ASSERT_TRUE(WaitFor([&] { return !lines.empty(); }));
    EXPECT_EQ(lines[0], "one\n");

    const int second = RawConnect(port);
    ASSERT_GE(second, 0);
    char b;
    bool closedByServer = false;
    // The second socket counts as closed once it polls readable and recv returns 0 or an error.
    WaitFor([&] {
        pollfd pfd{second, POLLIN, 0};
        if (::poll(&pfd, 1, 0) > 0) closedByServer = ::recv(second, &b, 1, MSG_DONTWAIT) <= 0;
        return closedByServer;
    });
    ::close(second);
    EXPECT_TRUE(closedByServer);
    EXPECT_EQ(accepted, 1);

    server.SendText("back\n");
    // SendText reaches the connected client. Killing nc ends that connection, and the server
    // reports one disconnect but stays open.
    ASSERT_TRUE(WaitFor([&] { return nc.proc.bytesAvailable() > 0 || nc.proc.waitForReadyRead(10); }));
    EXPECT_EQ(nc.proc.readAllStandardOutput(), QByteArray("back\n"));
    nc.proc.closeWriteChannel();
    nc.proc.kill();
    ASSERT_TRUE(WaitFor([&] { return disconnected == 1; }));
    EXPECT_EQ(server.PortState(), psOpen);  // a server stays open across connections
    server.SetOpen(false);
}

}  // namespace
