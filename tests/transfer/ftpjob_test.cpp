#include "foundation/dstring.h"
#include "peers.h"
#include "transfer/ftpjob.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace nv::transfer;

namespace {

TEST(FtpListing, UnixAndDosLines) {
    struct Case {
        std::string line;
        bool entry;
        std::string name;
        int64_t size;
    };
    const Case cases[] = {
        {"-rw-r--r--   1 user  group     1234 Jan 01  2020 old file.zip\r", true, "old file.zip", 1234},
        {"-rw-r--r-- 1 user 99 Mar 3 12:05 a.txt", true, "a.txt", 99},
        {"lrwxrwxrwx 1 u g 7 Dec 24 10:00 link -> target", true, "link", 7},
        {"drwxr-xr-x 2 u g 4096 Feb 2 2021 sub", true, "sub", 4096},
        {"01-01-20  12:00PM       5000 dos file.txt", true, "dos file.txt", 5000},
        {"01-01-20  12:00PM       <DIR>          folder", true, "folder", -1},
        {"211-Status of /:", false, "", -1},
        {"total 12", false, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TFtpListEntry e;
        EXPECT_EQ(ParseListingLine(c.line, e), c.entry);
        if (c.entry) {
            EXPECT_EQ(e.Name, c.name);
            EXPECT_EQ(e.Size, c.size);
        }
    }
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "x\ty"}) EXPECT_FALSE(SafeLocalName(bad)) << bad;
    EXPECT_TRUE(SafeLocalName("name with blanks.zip"));
}

class FtpJobTest : public ::testing::TestWithParam<bool> {};

TEST_P(FtpJobTest, FetchesPresentAndWildcardFilesAndGoesOnAfterAMissingOne) {
    QProcess probe;
    probe.start("/usr/bin/python3", {"-c", "import pyftpdlib"});
    probe.waitForFinished(10000);
    if (probe.exitCode() != 0) GTEST_SKIP() << "python3-pyftpdlib is not installed";
    QTemporaryDir server, home, dl;
    const std::string root = server.path().toStdString();
    QDir().mkpath(server.path() + "/pub");
    for (const char* f : {"a.txt", "b.zip", "c.zip", "d.dat"}) std::ofstream(root + "/pub/" + f) << "content of " << f;
    Peer peer;
    const int port = peer.StartScript("ftp_server.py", {server.path()});
    ASSERT_GT(port, 0);

    const std::string savedHome = nv::HomeDir;
    nv::HomeDir = home.path().toStdString() + "\\";
    TFtpSessionTable t;
    FtpInitTable(t);
    FtpAddSession(t, "Server", "127.0.0.1:" + std::to_string(port), "", "/pub/", dl.path().toStdString(), "secret",
                  "user");
    t.Aliases.push_back("update=server");
    FtpAddGet(t, "a.txt", "a.txt");
    FtpAddGet(t, "missing.txt", "missing.txt");
    FtpAddGet(t, "*.zip", "");
    FtpAddGet(t, "d.dat", "d.dat");
    TCmFtpClient client;
    client.PassiveMode = GetParam();
    EXPECT_TRUE(FtpExecute(t, "update", client));
    nv::HomeDir = savedHome;

    for (const char* f : {"a.txt", "b.zip", "c.zip", "d.dat"}) {
        std::ifstream in(dl.path().toStdString() + "/" + f);
        std::stringstream s;
        s << in.rdbuf();
        EXPECT_EQ(s.str(), std::string("content of ") + f) << f;
    }
    EXPECT_FALSE(QFile::exists(dl.path() + "/missing.txt"));
    EXPECT_EQ(client.State(), fsClosed);
    // Nothing stays behind in the home directory.
    EXPECT_FALSE(QFile::exists(home.path() + "/ftp.cmd"));
    EXPECT_FALSE(QFile::exists(home.path() + "/ftp.log"));
}

// DOS listings with hostile names: only safe names become local files, all of
// them inside the target folder; a name with blanks and a 0-byte entry are fetched.
TEST(FtpJob, WildcardOverAHostileListingStaysInItsFolder) {
    QTemporaryDir home, top;
    const QString dl = top.path() + "/dl";
    QDir().mkpath(dl);
    Peer peer;
    const int port = peer.StartScript("ftp_fault.py", {"hostile"});
    ASSERT_GT(port, 0);
    const std::string savedHome = nv::HomeDir;
    nv::HomeDir = home.path().toStdString() + "\\";
    TFtpSessionTable t;
    FtpInitTable(t);
    FtpAddSession(t, "evil", "127.0.0.1:" + std::to_string(port), "", "", dl.toStdString(), "pw", "user");
    t.Aliases.push_back("update=evil");
    FtpAddGet(t, "*.zip", "");
    TCmFtpClient client;
    client.PassiveMode = true;
    EXPECT_TRUE(FtpExecute(t, "update", client));  // the root folder: "cd" asks PWD, answered by status 5
    nv::HomeDir = savedHome;
    EXPECT_EQ(QDir(dl).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList({"empty.zip", "ok.zip", "with blank.zip"}));
    EXPECT_EQ(QDir(top.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    std::ifstream in(dl.toStdString() + "/with blank.zip");
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "file with blank.zip");
}

// A job against a failing server ends, keeps the old file and leaves the
// cause in "ftp.err"; a single name with blanks is asked for quoted.
TEST(FtpJob, FailuresEndTheJobWithTheirCauseInFtpErr) {
    struct Case {
        const char* mode;  // of ftp_fault.py; "refused": nothing listens
        const char* remote;
        std::vector<std::string> inErr;
    };
    const Case cases[] = {
        {"refused", "f.bin", {": connection refused FTP Error: 10061"}},
        {"early421", "f.bin", {" connection closed by 127.0.0.1"}},
        {"short226", "f.bin", {"Transfer incomplete: 51200 of 102400 bytes FTP Error: 426"}},
        {"endless", "f.bin", {"Reply too long FTP Error: -1004"}},
        {"hostile", "\"pub/with blank.zip\"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        QTemporaryDir home, dl;
        Peer peer;
        const std::string mode = c.mode;
        const int port = mode == "refused" ? FreePort() : peer.StartScript("ftp_fault.py", {c.mode});
        ASSERT_GT(port, 0);
        const std::string local = dl.path().toStdString() + "/f.bin";
        std::ofstream(local) << "old";
        const std::string savedHome = nv::HomeDir;
        nv::HomeDir = home.path().toStdString() + "\\";
        TFtpSessionTable t;
        FtpInitTable(t);
        FtpAddSession(t, "s", "127.0.0.1:" + std::to_string(port), "", "", dl.path().toStdString(), "pw", "user");
        t.Aliases.push_back("update=s");
        FtpAddGet(t, c.remote, "f.bin");
        TCmFtpClient client;
        client.PassiveMode = true;
        EXPECT_TRUE(FtpExecute(t, "update", client));
        nv::HomeDir = savedHome;
        std::ifstream err(home.path().toStdString() + "/ftp.err");
        std::stringstream e;
        e << err.rdbuf();
        for (const std::string& part : c.inErr) EXPECT_NE(e.str().find(part), std::string::npos) << e.str();
        std::ifstream in(local);
        std::stringstream got;
        got << in.rdbuf();
        if (mode == "hostile") {
            EXPECT_NE(std::find(client.SentLines.begin(), client.SentLines.end(), "STAT \"pub/with blank.zip\""),
                      client.SentLines.end());
            EXPECT_EQ(got.str(), "file pub/with blank.zip");
        } else {
            EXPECT_EQ(got.str(), "old");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, FtpJobTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Passive" : "Active"; });

}  // namespace
