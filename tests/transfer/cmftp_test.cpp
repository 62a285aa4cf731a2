// The FTP client against pyftpdlib on 127.0.0.1, in passive and active mode.
#include "peers.h"
#include "transfer/cmftp.h"
#include "test_support.h"

#include <QDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace nv::transfer;

namespace {

// The binary mode keeps CR and LF bytes exactly as stored, which the line-ending checks below
// depend on.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
void WriteAll(const std::string& path, const std::string& bytes) {
    // Truncation makes the file hold only the new bytes, even when it was longer before.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct Report {
    char kind;  // 's' status, 'e' error
    int code;
    std::string text;
};

// The bool parameter is fed into PassiveMode, so every test here runs once in passive and once in
// active mode.
class FtpClientTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // Without python3 and pyftpdlib there is no server to talk to, so the test is skipped
        // rather than failed.
        if (!HasProgram("python3") || !QFile::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is missing";
        QProcess probe;
        probe.start("/usr/bin/python3", {"-c", "import pyftpdlib"});
        probe.waitForFinished(10000);
        if (probe.exitCode() != 0) GTEST_SKIP() << "python3-pyftpdlib is not installed (scripts/install-deps)";
        root = server.path().toStdString();
        // The server script serves the server temp dir; root is its path on disk, so the tests can
        // check the server side of each file directly.
        port = peer.StartScript("ftp_server.py", {server.path()});
        ASSERT_GT(port, 0);
        client.SetServerAddress("127.0.0.1");
        client.SetWsPort(std::to_string(port));
        client.UserName = "user";
        client.Password = "secret";
        client.PassiveMode = GetParam();
        // The callbacks only record what arrives: statuses and errors go to reports in order, and
        // reply codes go to replies.
        client.OnFtpStatus = [this](TCmCustomFtpClient*, TFtpStatusCode c, const std::string& t) {
            reports.push_back({'s', c, t});
        };
        client.OnFtpError = [this](TCmCustomFtpClient*, int c, const std::string& t) { reports.push_back({'e', c, t}); };
        client.OnFtpReply = [this](TCmCustomFtpClient*, int c, const std::string&) { replies.push_back(c); };
    }
    void TearDown() override {
        // Logging out only when a session is still open lets a test that stopped halfway end
        // without leaving the connection up.
        if (client.State() != fsClosed) client.Logout();
    }
    bool Seen(char kind, int code) const {
        for (const auto& r : reports)
            if (r.kind == kind && r.code == code) return true;
        return false;
    }
    // Runs until a status or error of the given codes arrives; returns it.
    Report Until(std::initializer_list<int> statuses) {
        // Only reports that arrive after this call count, so an older status with the same code
        // does not end the wait early.
        const size_t from = reports.size();
        // If WaitFor gives up, the caller gets kind '?' and code -1, which the assertions then
        // show.
        Report found{'?', -1, {}};
        WaitFor([&] {
            for (size_t i = from; i < reports.size(); ++i)
                if (reports[i].kind == 'e' || std::find(statuses.begin(), statuses.end(), reports[i].code) != statuses.end()) {
                    found = reports[i];
                    return true;
                }
            return false;
        });
        return found;
    }
    void LogIn() {
        // Login only starts the session; status 3 marks its end, after which the client must be
        // ready and flagged as logged in.
        ASSERT_TRUE(client.Login());
        const Report r = Until({3});
        ASSERT_EQ(r.kind, 's') << r.code << " " << r.text;
        ASSERT_EQ(client.State(), fsReady);
        ASSERT_TRUE(client.LoggedIn);
    }

    nv::test::TempDir server, local;
    std::string root;
    Peer peer;
    int port = 0;
    TCmFtpClient client;
    std::vector<Report> reports;
    std::vector<int> replies;
};

TEST_P(FtpClientTest, SessionWithEveryOperation) {
    LogIn();
    // Status 1 was reported along the way before the login completed.
    EXPECT_TRUE(Seen('s', 1));
    // A second Login on an open session is refused.
    EXPECT_FALSE(client.Login());

    // An empty name makes the client report the current directory, here the server root "/", with
    // status 5.
    ASSERT_TRUE(client.ChangeDirectory(""));
    Report r = Until({5});
    EXPECT_EQ(r.text, "/");
    ASSERT_TRUE(client.MakeDirectory("sub"));
    // Making a directory is awaited through the client state rather than through a status.
    WaitFor([&] { return client.State() == fsReady; });
    EXPECT_TRUE(QDir(server.path() + "/sub").exists());
    ASSERT_TRUE(client.ChangeDirectory("sub"));
    EXPECT_EQ(Until({4}).code, 4);

    // Binary bytes, every value, more than one block.
    std::string payload;
    // The formula mixes i and i / 7 so that every byte value occurs and the pattern does not
    // repeat with a short period; i = 7 gives (217 + 1) % 256 = 218.
    for (int i = 0; i < 100000; ++i) payload.push_back(static_cast<char>((i * 31 + i / 7) % 256));
    const std::string up = local.path().toStdString() + "/up.bin";
    WriteAll(up, payload);
    ASSERT_TRUE(client.Store("data.bin", up, 1));
    r = Until({8});
    ASSERT_EQ(r.code, 8) << r.text;
    EXPECT_EQ(ReadAll(root + "/sub/data.bin"), payload);

    const std::string down = local.path().toStdString() + "/down.bin";
    // The local file already holds other text, so the check below proves that mode 1 replaces the
    // file rather than appending to it.
    WriteAll(down, "old contents that are longer than nothing");
    ASSERT_TRUE(client.Retrieve("data.bin", down, 1));
    r = Until({8});
    ASSERT_EQ(r.code, 8) << r.text;
    EXPECT_EQ(ReadAll(down), payload);
    // BytesTransferred counts the last transfer, so it equals the payload length; status 7 marks
    // progress along the way.
    EXPECT_EQ(client.BytesTransferred, 100000);
    EXPECT_TRUE(Seen('s', 7));

    // true asks for the full listing, which only has to contain the name; false gives bare names,
    // each ended by CR LF.
    ASSERT_TRUE(client.ListDirectory("", true));
    r = Until({6});
    ASSERT_EQ(r.code, 6);
    EXPECT_NE(r.text.find("data.bin"), std::string::npos);
    ASSERT_TRUE(client.ListDirectory("", false));
    r = Until({6});
    EXPECT_EQ(r.text, "data.bin\r\n");

    ASSERT_TRUE(client.Rename("data.bin", "renamed.bin"));
    EXPECT_EQ(Until({4}).code, 4);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(root + "/sub/renamed.bin")));
    // Status on a file answers with status 6, and the reply text names the file.
    ASSERT_TRUE(client.Status("renamed.bin"));
    r = Until({6});
    EXPECT_NE(r.text.find("renamed.bin"), std::string::npos);
    ASSERT_TRUE(client.Delete("renamed.bin"));
    EXPECT_EQ(Until({4}).code, 4);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(root + "/sub/renamed.bin")));

    // A missing file: an error report, never status 8, and the old local file stays.
    reports.clear();
    ASSERT_TRUE(client.Retrieve("missing.bin", down, 1));
    r = Until({8});
    EXPECT_EQ(r.kind, 'e');
    // The server's 550 reply arrives as the error code, and the old download stays as it was.
    EXPECT_EQ(r.code, 550);
    EXPECT_EQ(ReadAll(down), payload);
    // No .nvpart file may be left behind by the failed download.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(down + ".nvpart")));
    WaitFor([&] { return client.State() == fsReady; });

    reports.clear();
    EXPECT_TRUE(client.Logout());
    // Status 2 follows the logout, after which the session is closed.
    WaitFor([&] { return Seen('s', 2); });
    EXPECT_TRUE(Seen('s', 2));
    EXPECT_EQ(client.State(), fsClosed);
    EXPECT_FALSE(client.LoggedIn);
}

TEST_P(FtpClientTest, CommandOrderOfTransfers) {
    LogIn();
    WriteAll(root + "/f.txt", "abc");
    client.SentLines.clear();
    const std::string down = local.path().toStdString() + "/f.txt";
    // RestartAt 1 with a one-byte local file: the server sends "bc" from offset 1, and mode 2
    // writes it after the "a" already there, giving "abc".
    client.RestartAt = 1;
    WriteAll(down, "a");
    ASSERT_TRUE(client.Retrieve("f.txt", down, 2));
    ASSERT_EQ(Until({8}).code, 8);
    EXPECT_EQ(ReadAll(down), "abc");
    std::vector<std::string> expected = {"TYPE I", "PASV", "REST 1", "RETR f.txt"};
    // Active mode sends no PASV; instead a PORT line with the loopback address comes first and is
    // removed before the comparison.
    if (!GetParam()) expected.erase(expected.begin() + 1);
    std::vector<std::string> sent = client.SentLines;
    if (!GetParam()) {
        ASSERT_FALSE(sent.empty());
        // rfind with position 0 checks only for the prefix; the port bytes that follow change from
        // run to run.
        EXPECT_EQ(sent[0].rfind("PORT 127,0,0,1,", 0), 0u);
        sent.erase(sent.begin());
    }
    EXPECT_EQ(sent, expected);

    client.SentLines.clear();
    ASSERT_TRUE(client.ListDirectory("", true));
    ASSERT_EQ(Until({6}).code, 6);
    // A listing switches to ASCII. TYPE A is the first line in passive mode and the second in
    // active mode, after PORT.
    EXPECT_EQ(client.SentLines.back(), "LIST");
    EXPECT_EQ(client.SentLines[GetParam() ? 0 : 1], "TYPE A");
}

TEST_P(FtpClientTest, AsciiLineEndsAppendAndRestartBothWays) {
    LogIn();
    // pyftpdlib turns a bare LF into CR LF in ASCII mode; the client keeps what arrives.
    WriteAll(root + "/asc.txt", "a\r\nb\nc\r");
    const std::string asc = local.path().toStdString() + "/asc.txt";
    client.FileType = ftAscii;
    // The client stores what arrives: the server already turned the bare LF into CR LF, and the
    // lone CR at the end stays.
    ASSERT_TRUE(client.Retrieve("asc.txt", asc, 1));
    ASSERT_EQ(Until({8}).code, 8);
    EXPECT_EQ(ReadAll(asc), "a\r\nb\r\nc\r");
    client.FileType = ftBinary;

    WriteAll(root + "/tail.txt", "abc");
    const std::string app = local.path().toStdString() + "/app.txt";
    WriteAll(app, "xy");
    // Mode 0 appends to the local file: "xy" followed by "abc" gives "xyabc".
    ASSERT_TRUE(client.Retrieve("tail.txt", app, 0));
    ASSERT_EQ(Until({8}).code, 8);
    EXPECT_EQ(ReadAll(app), "xyabc");

    // An interrupted upload goes on from the server's length.
    WriteAll(root + "/part.txt", "01234");
    const std::string whole = local.path().toStdString() + "/whole.txt";
    WriteAll(whole, "0123456789");
    // The server holds "01234"; RestartAt 5 with mode 3 sends only "56789", which the server
    // appends.
    client.RestartAt = 5;
    ASSERT_TRUE(client.Store("part.txt", whole, 3));
    ASSERT_EQ(Until({8}).code, 8);
    // The status comes before the client is ready again, so the check on the server file waits for
    // the ready state.
    WaitFor([&] { return client.State() == fsReady; });
    EXPECT_EQ(ReadAll(root + "/part.txt"), "0123456789");
}

// A download where no file may grow (a full disk): an error with the reason,
// never status 8, the old file as it was and no part file, whether the file
// fits in the write buffer or not.
TEST_P(FtpClientTest, ADownloadThatCannotBeWrittenKeepsTheOldFile) {
    LogIn();
    const std::string down = local.path().toStdString() + "/kept.bin";
    WriteAll(down, "old");
    // 1000 bytes fit in the write buffer and 100000 do not, so both ways of writing are covered.
    for (const std::size_t size : {std::size_t{1000}, std::size_t{100000}}) {
        SCOPED_TRACE(size);
        WriteAll(root + "/big.bin", std::string(size, 'n'));
        reports.clear();
        bool started = false;
        Report r{'?', -1, {}};
        nv::test::WithoutFileGrowth([&] {
            started = client.Retrieve("big.bin", down, 1);
            // The wait runs inside WithoutFileGrowth, so the whole transfer happens under the
            // restriction, not just its start.
            if (started) r = Until({8});
        });
        ASSERT_TRUE(started);
        EXPECT_EQ(r.kind, 'e') << r.code << " " << r.text;
        EXPECT_FALSE(Seen('s', 8));
        EXPECT_FALSE(r.text.empty());
        EXPECT_EQ(ReadAll(down), "old");
        EXPECT_FALSE(QFile::exists(QString::fromStdString(down + ".nvpart")));
        // The next round needs the client ready, or Retrieve would be refused.
        WaitFor([&] { return client.State() == fsReady; });
    }
}

// The names Passive and Active come from the bool parameter.
INSTANTIATE_TEST_SUITE_P(Modes, FtpClientTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Passive" : "Active"; });

TEST(FtpClient, RulesWithoutAServer) {
    TCmFtpClient c;
    // With no port set, the service name "ftp" is used.
    EXPECT_EQ(c.WsPort(), "ftp");
    EXPECT_FALSE(c.AutoOpen);
    // Every command is refused before a login has made the client ready.
    EXPECT_FALSE(c.ChangeDirectory("x"));  // not ready
    EXPECT_FALSE(c.Retrieve("a", "b", 1));
    // The command stack holds 32 entries; the 33rd push throws.
    for (int i = 0; i < 32; ++i) c.PushCommand("NOOP");
    try {
        c.PushCommand("NOOP");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "FTP Command stack full");
    }
    EXPECT_EQ(c.StackCount(), 0u);
    // A user name with a line break would put a second command on the wire, so Login refuses it
    // and no connection is opened.
    c.UserName = "a\r\nDELE x";
    EXPECT_FALSE(c.Login());
    EXPECT_EQ(c.PortState(), psClosed);
}

}  // namespace

namespace {

// A log placed on the client's form links itself; a removed one is unlinked.
TEST(FtpClient, NotificationLinksALogOfTheSameForm) {
    // The two ints serve only as owner identities; the client and the logs compare addresses.
    int form = 0, other = 0;
    TCmFtpClient c;
    c.Owner = &form;
    TCmFtpLog foreign, first, second;
    foreign.Owner = &other;
    first.Owner = second.Owner = &form;
    // A log owned by a different form is ignored.
    c.Notification(&foreign, opInsert);
    EXPECT_EQ(c.FtpLog(), nullptr);
    c.Notification(&first, opInsert);
    EXPECT_EQ(c.FtpLog(), &first);
    // Linking sets both sides: the client points to the log and the log back to the client.
    EXPECT_EQ(first.FtpClient, &c);
    // While a log is linked, another insert on the same form does not replace it.
    c.Notification(&second, opInsert);  // the client keeps the log it has
    EXPECT_EQ(c.FtpLog(), &first);
    // Removing a log that is not linked changes nothing.
    c.Notification(&second, opRemove);
    EXPECT_EQ(c.FtpLog(), &first);
    c.Notification(&first, opRemove);
    EXPECT_EQ(c.FtpLog(), nullptr);
    EXPECT_EQ(first.FtpClient, nullptr);
}

// One hostile-server scenario: the mode names the script's behaviour, and expected lists the
// reports that must arrive, in order.
struct FaultCase {
    const char* mode;
    std::vector<std::string> expected;  // statuses ("s<n>") and errors ("e<n>") in order; progress (s7) left out
    int transferTimeout = 1092;         // ticks; short only where the time-out is the case
    int connectTimeout = 545;
    const char* action = "pwd";  // after login: "pwd", or "store" a file of storeBytes
    bool passive = true;
    int storeBytes = 0;
};

class FtpFaultTest : public ::testing::TestWithParam<FaultCase> {};

// Every hostile or broken server ends in the expected reports, soon (a
// generous bound, not a speed check) and without the client growing.
TEST_P(FtpFaultTest, RepliesAndClosesAsTheServerDemands) {
    const FaultCase& fc = GetParam();
    const std::string mode = fc.mode;
    Peer peer;
    // For "refused" a free port with no listener is used, so the connect fails at once; every
    // other mode starts the fault script.
    const int port = mode == "refused" ? FreePort() : peer.StartScript("ftp_fault.py", {fc.mode});
    ASSERT_GT(port, 0);
    nv::test::TempDir dir;
    std::string upload;
    if (fc.storeBytes > 0) {
        upload = dir.path().toStdString() + "/up.bin";
        std::string bytes(static_cast<size_t>(fc.storeBytes), '\0');
        // The pattern i * 7 % 251 never lines up with block sizes that are powers of two, so
        // shifted or repeated blocks would show.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
        WriteAll(upload, bytes);
    }
    TCmFtpClient c;
    TCmFtpLog log;
    log.Enabled = true;
    log.FtpHistoryName = dir.path().toStdString() + "/ftp.log";
    // With the log enabled the client writes its history to ftp.log, which the multiline case
    // reads back.
    c.SetFtpLog(&log);
    c.SetServerAddress("127.0.0.1");
    c.SetWsPort(std::to_string(port));
    c.UserName = "user";
    c.Password = "pw";
    c.Account = "acc";
    c.TransferTimeout = fc.transferTimeout;
    c.ConnectTimeout = fc.connectTimeout;
    c.PassiveMode = fc.passive;
    std::vector<std::string> got;
    std::string firstErrorText;
    int replies220 = 0;
    // Progress (status 7) is skipped. Status 3, logged in, starts the action: a store of the
    // upload or an empty ChangeDirectory.
    c.OnFtpStatus = [&](TCmCustomFtpClient* cl, TFtpStatusCode s, const std::string&) {
        if (s == 7) return;
        got.push_back("s" + std::to_string(s));
        if (s != 3) return;
        if (std::string(fc.action) == "store") EXPECT_TRUE(cl->Store("up.bin", upload, 1));
        else cl->ChangeDirectory("");
    };
    c.OnFtpError = [&](TCmCustomFtpClient*, int e, const std::string& text) {
        if (firstErrorText.empty()) firstErrorText = text;
        got.push_back("e" + std::to_string(e));
    };
    // Counts replies with code 220; the multiline case expects three of them.
    c.OnFtpReply = [&](TCmCustomFtpClient*, int code, const std::string&) { replies220 += code == 220; };
    // PeakKib is in KiB, so the bound below is 128 MiB.
    const long peakBefore = PeakKib();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(c.Login());
    const size_t want = fc.expected.size();
    EXPECT_TRUE(WaitFor([&] { return got.size() >= want; }, 30000)) << "no end within 30 s";
    // Extra passes of the event loop let any late report arrive, so a report after the expected
    // ones makes the comparison fail.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(got, fc.expected);
    EXPECT_LT(PeakKib() - peakBefore, 128 * 1024) << "the client grew beyond its bounds";
    if (mode == "multiline") {
        EXPECT_EQ(replies220, 3);
        c.Logout();
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_NE(ReadAll(log.FtpHistoryName).find(" : user logged out\r\n"), std::string::npos);
    }
    if (mode == "acct") {
        // The account goes out as ACCT, and the password is recorded masked in SentLines.
        EXPECT_NE(std::find(c.SentLines.begin(), c.SentLines.end(), "ACCT acc"), c.SentLines.end());
        EXPECT_NE(std::find(c.SentLines.begin(), c.SentLines.end(), "PASS ****"), c.SentLines.end());
    }
    if (mode == "refused") {
        // The text names host and port rather than giving a bare code.
        EXPECT_EQ(firstErrorText, "127.0.0.1:" + std::to_string(port) + ": connection refused");
    }
    if (mode == "upfail") {
        // After the failed upload the session goes back to ready instead of closing.
        EXPECT_EQ(c.State(), fsReady);
    }
    if (mode == "active150") {
        c.Logout();
        // The script prints the number of bytes it stored once the session ends, which must equal
        // the upload size.
        EXPECT_EQ(peer.WaitOutput(), QByteArray("STORED ") + QByteArray::number(fc.storeBytes));
    }
}

// Both helpers copy the case and change only their own fields.
FaultCase Timed(FaultCase c, int transfer, int connect) {
    c.transferTimeout = transfer;
    c.connectTimeout = connect;
    return c;
}
FaultCase Store(FaultCase c, int bytes, bool passive) {
    c.action = "store";
    c.storeBytes = bytes;
    c.passive = passive;
    return c;
}

// The cases with a 3-tick transfer time-out expect s9; lfonly uses a 10-tick connect time-out and
// ends with e-1.
INSTANTIATE_TEST_SUITE_P(
    Servers, FtpFaultTest,
    ::testing::Values(FaultCase{"multiline", {"s1", "s3", "s5"}}, FaultCase{"acct", {"s1", "s3", "s5"}},
                      FaultCase{"early421", {"s1", "s0"}},
                      Timed(FaultCase{"stall", {"s1", "s3", "s9"}}, 3, 0),
                      FaultCase{"late421", {"s1", "s3", "s2", "s0"}},
                      Timed(FaultCase{"badpass", {"s1", "e530", "s9", "s0"}}, 3, 0),
                      Timed(FaultCase{"lfonly", {"e-1", "s0"}}, 1092, 10),
                      FaultCase{"bigline", {"s1", "s3", "e-1004", "s2", "s0"}},
                      FaultCase{"endless", {"s1", "s3", "e-1004", "s2", "s0"}},
                      FaultCase{"subneg", {"e-1004", "s0"}},
                      Timed(FaultCase{"refused", {"e10061", "s0"}}, 1092, 0),
                      Store(FaultCase{"upfail", {"s1", "s3", "e10054"}}, 8 << 20, true),
                      Store(FaultCase{"active150", {"s1", "s3", "s8"}}, 300000, false)),
    [](const auto& info) { return std::string(info.param.mode); });

}  // namespace

namespace {

struct DataFaultCase {
    const char* mode;
    int result;  // 8 = transfer complete, else the error code
};

class FtpDataFaultTest : public ::testing::TestWithParam<DataFaultCase> {};

// A download either completes with every byte or reports an error and leaves
// the old local file alone.
TEST_P(FtpDataFaultTest, DownloadCompletesWholeOrLeavesTheOldFile) {
    Peer peer;
    const int port = peer.StartScript("ftp_fault.py", {GetParam().mode});
    ASSERT_GT(port, 0);
    nv::test::TempDir dir;
    const std::string local = dir.path().toStdString() + "/f.bin";
    WriteAll(local, "old");
    TCmFtpClient c;
    c.SetServerAddress("127.0.0.1");
    c.SetWsPort(std::to_string(port));
    c.UserName = "user";
    c.Password = "pw";
    c.PassiveMode = true;
    // An error e is stored as -e - 1000000, so 426 becomes -1000426, and every error lies below
    // -1000, apart from any status.
    std::vector<int> got;  // statuses, errors negated
    bool retrieved = false;
    c.OnFtpStatus = [&](TCmCustomFtpClient* cl, TFtpStatusCode s, const std::string&) {
        if (s == 7) return;
        got.push_back(s);
        // The download starts only once the login has completed.
        if (s == 3) retrieved = cl->Retrieve("f.bin", local, 1);
    };
    c.OnFtpError = [&](TCmCustomFtpClient*, int e, const std::string&) { got.push_back(-e - 1000000); };
    ASSERT_TRUE(c.Login());
    WaitFor([&] {
        // The wait ends at status 8 or at the first error.
        return std::any_of(got.begin(), got.end(), [](int x) { return x == 8 || x < -1000; });
    }, 10000);
    for (int i = 0; i < 30; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(retrieved);
    std::string expected;
    // The served file is 400 rounds of the byte values 0 to 255, 102400 bytes in all.
    for (int k = 0; k < 400; ++k)
        for (int b = 0; b < 256; ++b) expected.push_back(static_cast<char>(b));
    if (GetParam().result == 8) {
        EXPECT_NE(std::find(got.begin(), got.end(), 8), got.end());
        EXPECT_EQ(ReadAll(local), expected);
    } else {
        EXPECT_EQ(std::find(got.begin(), got.end(), 8), got.end()) << "status 8 after a failed transfer";
        // A failure must carry the case's own code, and the old local file must stay as it was.
        EXPECT_NE(std::find(got.begin(), got.end(), -GetParam().result - 1000000), got.end());
        EXPECT_EQ(ReadAll(local), "old");
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(local + ".nvpart")));
    c.Logout();
}

// early226 and pasv2 must still complete; cut426 and short226 must fail with 426, and pasv0 with
// 227.
INSTANTIATE_TEST_SUITE_P(Servers, FtpDataFaultTest,
                         ::testing::Values(DataFaultCase{"cut426", 426}, DataFaultCase{"short226", 426},
                                           DataFaultCase{"early226", 8},
                                           DataFaultCase{"pasv2", 8}, DataFaultCase{"pasv0", 227}),
                         [](const auto& info) { return std::string(info.param.mode); });

// A server whose listen queue is full never answers the connect: the connect
// time-out ends the attempt with error -1.
TEST(FtpClient, ConnectTimeOutWithAFullBacklog) {
    int port = 0;
    // LoopbackListener fills port with the port it bound.
    const int listener = LoopbackListener(0, port);
    ASSERT_GE(listener, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {  // fill the queue; later connects stay unanswered
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(s);
    }
    TCmFtpClient c;
    c.SetServerAddress("127.0.0.1");
    c.SetWsPort(std::to_string(ntohs(a.sin_port)));
    c.UserName = "user";
    // Ten ticks of connect time-out; the error text below reads it as 1 s.
    c.ConnectTimeout = 10;
    std::vector<std::string> got;
    std::string text;
    c.OnFtpStatus = [&](TCmCustomFtpClient*, TFtpStatusCode s, const std::string&) { got.push_back("s" + std::to_string(s)); };
    c.OnFtpError = [&](TCmCustomFtpClient*, int e, const std::string& t) {
        got.push_back("e" + std::to_string(e));
        text = t;
    };
    c.Login();
    // The first report must be the -1 error; nothing may come before it.
    WaitFor([&] { return !got.empty() && got.front() == "e-1"; }, 10000);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), "e-1");
    EXPECT_EQ(text, "127.0.0.1:" + std::to_string(port) + ": no login within 1 s");  // said, not a bare code
    EXPECT_EQ(c.State(), fsClosed);
    // The filler sockets and the listener are closed here by hand.
    for (int s : fillers) ::close(s);
    ::close(listener);
}

}  // namespace

namespace {

// One upload case: the mode of the data connection and the file size.
struct LateAckCase {
    const char* name;
    bool passive;
    int bytes;
};

class FtpLateAckTest : public ::testing::TestWithParam<LateAckCase> {};

// The server connects the data connection and acknowledges the store while
// the client is busy: the 150 and the data connection's notifications are
// handled in one go, so a write notification comes after the data is sent.
// Every upload must end with status 8 and every byte stored.
TEST_P(FtpLateAckTest, UploadEndsCompleteWhenTheWriteNotificationComesLate) {
    const LateAckCase& lc = GetParam();
    Peer peer;
    const int port = peer.StartScript("ftp_fault.py", {"lateack"});
    ASSERT_GT(port, 0);
    nv::test::TempDir dir;
    const std::string upload = dir.path().toStdString() + "/up.bin";
    std::string bytes(static_cast<size_t>(lc.bytes), '\0');
    // Same kind of pattern as above, with factor 13, so a misplaced block would show.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 % 251);
    WriteAll(upload, bytes);
    TCmFtpClient c;
    c.SetServerAddress("127.0.0.1");
    c.SetWsPort(std::to_string(port));
    c.UserName = "user";
    c.Password = "pw";
    c.PassiveMode = lc.passive;
    std::vector<std::string> got;
    c.OnFtpStatus = [&](TCmCustomFtpClient* cl, TFtpStatusCode s, const std::string&) {
        if (s == 7) return;
        got.push_back("s" + std::to_string(s));
        if (s == 3) {
            EXPECT_TRUE(cl->Store("up.bin", upload, 1));
        }
    };
    c.OnFtpError = [&](TCmCustomFtpClient*, int e, const std::string&) { got.push_back("e" + std::to_string(e)); };
    ASSERT_TRUE(c.Login());
    // One pass of the event loop at a time, so that nothing after the STOR line is handled yet.
    QElapsedTimer bound;
    bound.start();
    // Events are handled one pass at a time, with short sleeps, until the last line sent starts
    // with STOR, for at most 20 s, so nothing after the STOR is handled yet.
    while (!(!c.SentLines.empty() && c.SentLines.back().rfind("STOR ", 0) == 0) && bound.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::usleep(200);
    }
    ASSERT_EQ(c.SentLines.back().substr(0, 5), "STOR ");
    // The client does nothing until the server has done its part.
    QByteArray ready;
    // The script prints READY once it has connected the data connection and acknowledged the
    // store; only then does the client handle events again.
    while (!ready.contains("READY") && (peer.proc.canReadLine() || peer.proc.waitForReadyRead(20000)))
        ready += peer.proc.readLine();
    ASSERT_TRUE(ready.contains("READY")) << ready.toStdString();
    // The wait ends at three reports or at an error, whichever comes first.
    EXPECT_TRUE(WaitFor([&] { return got.size() >= 3 || (!got.empty() && got.back()[0] == 'e'); }));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Exactly login, ready and transfer complete, with no error in between.
    EXPECT_EQ(got, (std::vector<std::string>{"s1", "s3", "s8"}));
    EXPECT_EQ(c.State(), fsReady);
    c.Logout();
    // The script reports how many bytes it stored, which must equal the whole upload.
    EXPECT_EQ(peer.WaitOutput(), QByteArray("STORED ") + QByteArray::number(lc.bytes));
}

// Each mode is run with one byte and with 1 MiB.
INSTANTIATE_TEST_SUITE_P(Uploads, FtpLateAckTest,
                         ::testing::Values(LateAckCase{"ActiveOneByte", false, 1},
                                           LateAckCase{"ActiveLarge", false, 1 << 20},
                                           LateAckCase{"PassiveOneByte", true, 1},
                                           LateAckCase{"PassiveLarge", true, 1 << 20}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
