// The external road of FTP jobs: the system's ftp (tnftp) against pyftpdlib,
// and a stand-in program that records what psftp and ftp would be given.
#include "foundation/dstring.h"
#include "ftp_table_fixture.h"
#include "peers.h"
#include "transfer/ftpjob.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include "support/test_support.h"

using namespace nv::transfer;

namespace {

// Reads the whole file as raw bytes. A missing file gives an empty string, because the stream
// never opens and nothing is copied.
std::string ReadFile(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The fixture's alias "update=server" lets each test run its job with FtpExecute(t, "update"). It
// provides the table t and the temporary home folder used below.
class FtpExternalTest : public nv::test::FtpTableTest {
protected:
    FtpExternalTest() : FtpTableTest("update=server") {}
    // The record variable set by StandIn is removed after the base teardown, so it does not carry
    // over into later tests.
    void TearDown() override {
        FtpTableTest::TearDown();
        qunsetenv("NV_FTP_RECORD");
    }
    // Copies the stand-in under the given program name; the record goes to "record.json".
    std::string StandIn(const char* name) {
        const QString bin = home.path() + "/bin";
        QDir().mkpath(bin);
        const QString path = bin + "/" + name;
        // QFile::copy does not overwrite an existing file, so an old copy must be removed first.
        QFile::remove(path);
        QFile::copy(QString(NUBIVANE_SOURCE_DIR) + "/tests/tools/ftp_standin.py", path);
        // Owner-only read, write and execute bits let the session start the copied script directly
        // as its program.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("NV_FTP_RECORD", (home.path() + "/record.json").toLocal8Bit());
        return path.toStdString();
    }
    // An absent or unparsable record gives an empty object, because fromJson then yields a null
    // document. The tests read that as "the program did not run".
    QJsonObject Record() {
        return QJsonDocument::fromJson(QByteArray::fromStdString(ReadFile(home.path() + "/record.json"))).object();
    }
    // The download folder given to each session.
    nv::test::TempDir dl;
};

TEST_F(FtpExternalTest, TnftpFetchesFromPyftpdlib) {
    if (!QFile::exists("/usr/bin/tnftp")) GTEST_SKIP() << "tnftp is not installed (scripts/install-deps)";
    QProcess probe;
    probe.start("/usr/bin/python3", {"-c", "import pyftpdlib"});
    probe.waitForFinished(10000);
    if (probe.exitCode() != 0) GTEST_SKIP() << "python3-pyftpdlib is not installed";
    nv::test::TempDir server;
    QDir().mkpath(server.path() + "/pub");
    // The CRLF inside a.txt is checked byte for byte at the end, so the transfer must not rewrite
    // line endings.
    std::ofstream(server.path().toStdString() + "/pub/a.txt", std::ios::binary) << "first\r\nsecond\n";
    std::ofstream(server.path().toStdString() + "/pub/b.zip", std::ios::binary) << std::string(70000, 'z');
    Peer peer;
    // StartScript gives the port the Python server listens on for this folder, or a non-positive
    // value if it failed.
    const int port = peer.StartScript("ftp_server.py", {server.path()});
    ASSERT_GT(port, 0);
    ASSERT_TRUE(FtpAddSession(t, "server", "127.0.0.1:" + std::to_string(port), "/usr/bin/tnftp", "/pub/",
                              dl.path().toStdString(), "secret", "user"));
    // A program path makes the session external, so tnftp runs the job instead of the built-in
    // client.
    ASSERT_TRUE(t.IsExternal());
    FtpAddGet(t, "a.txt", "a.txt");
    FtpAddGet(t, "b.zip", "b.zip");
    EXPECT_TRUE(FtpExecute(t, "update"));
    EXPECT_EQ(ReadFile(dl.path() + "/a.txt"), "first\r\nsecond\n");
    EXPECT_EQ(ReadFile(dl.path() + "/b.zip"), std::string(70000, 'z'));
    // Outside master mode, no ftp.cmd is left in the home folder after the job.
    EXPECT_FALSE(QFile::exists(home.path() + "/ftp.cmd"));
}

TEST_F(FtpExternalTest, PsftpGetsThePasswordOnlyThroughAPrivateFile) {
    const std::string prog = StandIn("psftp");
    ASSERT_TRUE(FtpAddSession(t, "server", "127.0.0.1:2222", prog, "/pub/", dl.path().toStdString(), "s3cret pw",
                              "anna"));
    ASSERT_TRUE(t.IsPsftp());
    FtpAddGet(t, "f.zip", "f.zip");
    EXPECT_TRUE(FtpExecute(t, "update"));
    const QJsonObject r = Record();
    ASSERT_FALSE(r.isEmpty()) << "the program did not run";
    QStringList argv;
    // The recorded arguments are gathered as a string list, so the whole command line can be
    // compared in one check.
    for (const auto& a : r["argv"].toArray()) argv << a.toString();
    const QString pwfile = r["-pwfile"].toObject()["path"].toString();
    const QString script = r["-b"].toObject()["path"].toString();
    EXPECT_EQ(argv, QStringList({"-bc", "-be", "-batch", "-b", script, "-l", "anna", "-pwfile", pwfile, "-P", "2222",
                                 "127.0.0.1"}));
    EXPECT_FALSE(r["cmdline"].toString().contains("s3cret"));
    EXPECT_EQ(r["-pwfile"].toObject()["text"].toString(), "s3cret pw\n");
    // Octal 0600 and 0700 mean the password file is readable only by its owner, inside a folder
    // only the owner can enter.
    EXPECT_EQ(r["-pwfile"].toObject()["mode"].toInt(), 0600);
    EXPECT_EQ(r["-pwfile"].toObject()["dirmode"].toInt(), 0700);
    // The psftp script has no open, user or password lines. The trailing slash of "/pub/" is
    // dropped in the cd.
    EXPECT_EQ(r["-b"].toObject()["text"].toString(),
              "lcd " + dl.path() + "\ncd /pub\nget f.zip f.zip\nquit\n");
    // The program runs with its own folder as the working directory.
    EXPECT_EQ(r["cwd"].toString(), QFileInfo(QString::fromStdString(prog)).absolutePath());
    // Both the password file and its folder are gone after the run.
    EXPECT_FALSE(QFile::exists(pwfile));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(pwfile).absolutePath()));
}

TEST_F(FtpExternalTest, FtpReadsTheLoginOnStandardInputAndTheKeptScriptIsMasked) {
    const std::string prog = StandIn("ftp");
    // In master mode the cleanup keeps the command file as ftp.cm~, which is checked below.
    nv::MasterMode = true;
    // The backslash in "pub\\data" becomes a slash in the cd sent to the program.
    ASSERT_TRUE(FtpAddSession(t, "server", "ftp.example.org", prog, "pub\\data", dl.path().toStdString(), "s3cret",
                              "anna"));
    FtpAddGet(t, "sub/*.zip", "");
    EXPECT_TRUE(FtpExecute(t, "update"));
    const QJsonObject r = Record();
    ASSERT_FALSE(r.isEmpty()) << "the program did not run";
    // Standard ftp flags are used: -n turns off auto-login, so the login arrives as "user anna
    // s3cret" on standard input. -i turns off prompts during mget, and -v keeps replies visible.
    EXPECT_EQ(r["argv"].toArray(), QJsonArray({"-n", "-i", "-v"}));
    EXPECT_FALSE(r["cmdline"].toString().contains("s3cret"));
    // A wildcard line becomes a bare "cd", then mget with an empty local part, then a cd back into
    // the session's remote folder.
    EXPECT_EQ(r["stdin"].toString(), "open ftp.example.org\nuser anna s3cret\nlcd " + dl.path() +
                                         "\ncd pub/data\ncd\nmget sub/*.zip \ncd pub/data\nquit\n");
    // The kept copy shows "****" where the password was.
    const std::string kept = ReadFile(home.path() + "/ftp.cm~");
    EXPECT_EQ(kept.find("s3cret"), std::string::npos);
    EXPECT_NE(kept.find("****"), std::string::npos);
}

TEST_F(FtpExternalTest, MissingProgramOrUnknownAliasRunsNothing) {
    const std::string prog = StandIn("ftp");
    ASSERT_TRUE(FtpAddSession(t, "server", "h", prog, "/", dl.path().toStdString(), "pw", "anna"));
    FtpAddGet(t, "a", "a");
    // An alias that names no session fails, and the queue is left empty.
    EXPECT_FALSE(FtpExecute(t, "nothing"));
    EXPECT_TRUE(t.Commands.empty());
    QFile::remove(QString::fromStdString(prog));  // the program went away after the session was stored
    // The line is queued again, because the failed run above left the queue empty.
    FtpAddGet(t, "a", "a");
    EXPECT_FALSE(FtpExecute(t, "update"));
    // With no record and no command file, the program was never started for the missing path.
    EXPECT_FALSE(QFile::exists(home.path() + "/record.json"));
    EXPECT_FALSE(QFile::exists(home.path() + "/ftp.cmd"));
}

}  // namespace
