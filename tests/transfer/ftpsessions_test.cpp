/*
 * Tests the session table apart from any transfer. FtpAddSession stores trimmed and normalised
 * values, and aliases pick the current session without regard to case. FtpBuildScript turns queued
 * gets into commands for the built-in client, or into an ftp.cmd file for an external ftp or
 * psftp. FtpCleanupFiles deletes that file, or in master mode keeps renamed copies. The fixture
 * supplies the table t, the home folder and the alias "update=Server".
 */
#include "foundation/dstring.h"
#include "ftp_table_fixture.h"
#include "transfer/ftpsessions.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include "support/test_support.h"

using namespace nv::transfer;

namespace {

class FtpSessionTest : public nv::test::FtpTableTest {
protected:
    FtpSessionTest() : FtpTableTest("update=Server") {}
    // Returns the contents of a file in the home folder, using the fixture's HomeFile.
    std::string Read(const std::string& name) const { return HomeFile(name); }
};

TEST_F(FtpSessionTest, NormalisedDirectoriesAndAliases) {
    // Trailing blanks are cut from the host and the password. Backslashes and doubled separators
    // in the remote folder collapse to single slashes with one trailing slash. A relative local
    // folder goes under HomeDir with backslashes.
    ASSERT_TRUE(FtpAddSession(t, "server", "ftp.example.org  ", "", "pub\\data\\\\x", "updates/new", "pw ", "anna"));
    EXPECT_EQ(t.Host(), "ftp.example.org");
    EXPECT_EQ(t.Password(), "pw");
    EXPECT_EQ(t.RemoteDirNormalized(), "pub/data/x/");
    EXPECT_EQ(t.LocalDirNormalized(), nv::HomeDir + "updates\\new");
    EXPECT_FALSE(t.IsExternal());
    // The part before '=' is matched without regard to case, and the result is the alias's index.
    EXPECT_EQ(FtpFindAlias(t, "UPDATE=whatever"), 0);
    // Current 0 means no session. A successful selection sets 1, and a failed one drops back to 0,
    // where Host() is empty.
    t.Current = 0;
    EXPECT_TRUE(FtpSelectSession(t, "Update"));
    EXPECT_EQ(t.Current, 1);
    EXPECT_FALSE(FtpSelectSession(t, "nothing"));
    EXPECT_EQ(t.Current, 0);
    EXPECT_EQ(t.Host(), "");
}

TEST_F(FtpSessionTest, InternalJobQueue) {
    FtpAddSession(t, "server", "h", "", "pub\\", "updates", "pw", "anna");
    FtpAddGet(t, "a.zip", "a.zip");
    // An absolute local path is kept; a relative one gets the session's local folder in front.
    FtpAddGet(t, "b.zip", "c:\\x\\b.zip");
    ASSERT_TRUE(FtpBuildScript(t, "update"));
    // "pub\\" gives "cd pub" with no trailing separator, and "quit" closes the list.
    const std::vector<std::string> expected = {"cd pub", "get a.zip " + nv::HomeDir + "updates\\a.zip",
                                               "get b.zip c:\\x\\b.zip", "quit"};
    EXPECT_EQ(t.Commands, expected);
    EXPECT_FALSE(QFile::exists(home.path() + "/ftp.cmd"));  // only the master keeps the internal script

    FtpCleanupFiles(t);
    FtpResetJobFlag(t);
    ASSERT_TRUE(FtpBuildScript(t, "update"));
    EXPECT_TRUE(t.Commands.empty());  // an empty job sends nothing
}

TEST_F(FtpSessionTest, ExternalScriptsForFtpAndPsftp) {
    const std::string bin = home.path().toStdString() + "/bin";
    QDir().mkpath(QString::fromStdString(bin));
    // The program files only need to exist, since the scripts are built and never run.
    for (const char* prog : {"/ftp", "/psftp"}) std::ofstream(bin + prog) << "x";
    FtpAddSession(t, "server", "host", bin + "/ftp", "/pub/", "c:\\dl", "pw", "anna");
    EXPECT_TRUE(t.IsExternal());
    FtpAddGet(t, "dir/*.zip", "x");
    ASSERT_TRUE(FtpBuildScript(t, "update"));
    // The queued commands hold the real password, while the ftp.cmd written to disk shows "****"
    // and uses CRLF line endings.
    EXPECT_EQ(t.Commands[2], "pw");
    EXPECT_EQ(Read("ftp.cmd"), "open host\r\nanna\r\n****\r\nlcd c:\\dl\r\ncd /pub\r\ncd\r\nmget dir/*.zip x\r\ncd /pub\r\nquit\r\n");

    FtpCleanupFiles(t);
    // FtpStoreSession rewrites session 1 in place, this time with a psftp program.
    FtpStoreSession(t, t.Sessions[1], "server", "host", bin + "/psftp", "/pub/", "c:\\dl", "pw", "anna");
    EXPECT_TRUE(t.IsPsftp());
    FtpAddGet(t, "f.zip", "f.zip");
    ASSERT_TRUE(FtpBuildScript(t, "update"));
    EXPECT_EQ(Read("ftp.cmd"), "lcd c:\\dl\r\ncd /pub\r\nget f.zip f.zip\r\nquit\r\n");  // no open, user or password

    // In master mode, cleanup renames ftp.cmd and ftp.log to ftp.cm~ and ftp.lo~ instead of
    // deleting them.
    nv::MasterMode = true;
    std::ofstream(home.path().toStdString() + "/ftp.log") << "log";
    FtpCleanupFiles(t);
    EXPECT_TRUE(QFile::exists(home.path() + "/ftp.cm~"));
    EXPECT_TRUE(QFile::exists(home.path() + "/ftp.lo~"));
    EXPECT_FALSE(QFile::exists(home.path() + "/ftp.cmd"));
    EXPECT_TRUE(t.CdFlag);
}

TEST_F(FtpSessionTest, LimitsAndTexts) {
    // The table holds exactly kMaxFtpSessions. One more is refused and Count does not change.
    for (int i = 0; i < kMaxFtpSessions; ++i) ASSERT_TRUE(FtpAddSession(t, "s", "h", "", "", "", "", ""));
    EXPECT_FALSE(FtpAddSession(t, "one more", "h", "", "", "", "", ""));
    EXPECT_EQ(t.Count, kMaxFtpSessions);
    // A total of 10000 is shown in bytes, while 10001 switches to Kbytes with integer division:
    // 5000/1024 is 4 and 10001/1024 is 9.
    EXPECT_EQ(FtpProgressText(5000, 10000), "5000 of 10000 bytes");
    EXPECT_EQ(FtpProgressText(5000, 10001), "4 of 9 Kbytes");
    t.Errors = {"x FTP Error: 550"};
    // Writes each error with CRLF into ftp.err in the home folder, then empties the list.
    FtpSaveErrors(t);
    EXPECT_EQ(Read("ftp.err"), "x FTP Error: 550\r\n");
    EXPECT_TRUE(t.Errors.empty());
}

}  // namespace
