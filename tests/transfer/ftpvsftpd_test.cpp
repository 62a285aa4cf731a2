// The FTP client and jobs against vsftpd on 127.0.0.1, passive and active. It
// runs as the launching user without a chroot, so remote paths are relative.
#include "foundation/dstring.h"
#include "peers.h"
#include "transfer/ftpjob.h"

#include <QDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include "support/test_support.h"

using namespace nv::transfer;

namespace {

// Reads the whole file in binary mode. A path that cannot be opened gives an empty string, because
// nothing is inserted from the unopened buffer.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The bool parameter is the client's PassiveMode. INSTANTIATE_TEST_SUITE_P at the end runs every
// test once with each value.
class VsftpdTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // vsftpd's anon_root is server.path(), so the files made here are served under the
        // relative remote folder "pub/".
        QDir().mkpath(server.path() + "/pub");
        const std::string pub = server.path().toStdString() + "/pub/";
        // Mixes CRLF and a bare LF so that an ASCII transfer which rewrote line ends would change
        // the bytes. Its length is 10 + 9 + 4 = 23, the Size the listing check expects.
        std::ofstream(pub + "old.txt", std::ios::binary) << "line one\r\nline two\nlast";
        // Each file holds "zip " plus its own name, so a file fetched under the wrong name shows
        // up in the content. Names with one and with two blanks check that blanks are kept as they
        // are.
        for (const char* f : {"a.zip", "b.zip", "with blank.zip", "two  blanks here.zip"})
            std::ofstream(pub + f, std::ios::binary) << "zip " << f;
        std::string bin;
        // 150000 bytes of (i * 7) mod 256. Since 7 is odd, every byte value occurs, so any
        // translation done in binary mode alters the copy.
        for (int i = 0; i < 150000; ++i) bin.push_back(static_cast<char>(i * 7 % 256));
        std::ofstream(pub + "data.bin", std::ios::binary) << bin;
        // Old files list with a year instead of a time.
        QProcess touch;
        // A date in 2020 is more than six months back, so the listing prints a year in place of a
        // time. The wait's result is not checked.
        touch.start("touch", {"-d", "2020-01-01", QString::fromStdString(pub + "old.txt")});
        touch.waitForFinished(5000);
        // Start gives 0 when vsftpd is absent or never accepts a connection; the test is then
        // skipped rather than failed.
        port = vsftpd.Start(server.path());
        if (port == 0) GTEST_SKIP() << "vsftpd could not be started (scripts/install-deps)";
    }
    nv::test::TempDir server, dl;
    Vsftpd vsftpd;
    int port = 0;
};

TEST_P(VsftpdTest, ClientKeepsLineEndsAndBytesAndListsYears) {
    TCmFtpClient c;
    c.SetServerAddress("127.0.0.1");
    c.SetWsPort(std::to_string(port));
    c.UserName = "anonymous";
    c.Password = "guest";
    c.PassiveMode = GetParam();
    // Records every callback in arrival order. Errors are stored with a negated code, so they
    // never match a status and can end any wait.
    std::vector<std::pair<int, std::string>> got;  // status or -error, text
    c.OnFtpStatus = [&](TCmCustomFtpClient*, TFtpStatusCode s, const std::string& t) { got.push_back({s, t}); };
    c.OnFtpError = [&](TCmCustomFtpClient*, int e, const std::string& t) { got.push_back({-e, t}); };
    // Looks only at events that arrive after the call and returns the first one with the wanted
    // status, or the first error. When WaitFor gives up, the result stays {-99999, ""}, and the
    // assertion reports that.
    auto until = [&](int status) {
        const size_t from = got.size();
        std::pair<int, std::string> r{-99999, ""};
        WaitFor([&] {
            for (size_t i = from; i < got.size(); ++i)
                if (got[i].first == status || got[i].first < 0) {
                    r = got[i];
                    return true;
                }
            return false;
        });
        return r;
    };
    ASSERT_TRUE(c.Login());
    ASSERT_EQ(until(3).first, 3);

    // The reply text of status 6 carries the server's listing for the path; it may span several
    // lines.
    ASSERT_TRUE(c.Status("pub/old.txt"));
    auto r = until(6);
    ASSERT_EQ(r.first, 6) << r.second;
    TFtpListEntry e;
    bool found = false;
    std::istringstream lines(r.second);
    // found records whether any line parsed. The checks below read e as it stands after the last
    // line.
    for (std::string l; std::getline(lines, l);)
        if (ParseListingLine(l, e)) found = true;
    ASSERT_TRUE(found) << r.second;
    EXPECT_EQ(e.Name, "old.txt");
    EXPECT_EQ(e.Size, 23);
    EXPECT_NE(r.second.find("2020"), std::string::npos);

    ASSERT_TRUE(c.Status("pub/missing.txt"));  // an empty listing, no error
    r = until(6);
    ASSERT_EQ(r.first, 6);
    std::istringstream none(r.second);
    // Every line of the empty reply must fail to parse, so that reply text is never taken for a
    // file entry.
    for (std::string l; std::getline(none, l);) EXPECT_FALSE(ParseListingLine(l, e)) << l;

    const std::string local = dl.path().toStdString() + "/old.txt";
    // The expected bytes equal the server's file, so the ASCII retrieval must leave both CRLF and
    // bare LF untouched.
    c.FileType = ftAscii;
    ASSERT_TRUE(c.Retrieve("pub/old.txt", local, 1));
    ASSERT_EQ(until(8).first, 8);
    EXPECT_EQ(Slurp(local), "line one\r\nline two\nlast");

    c.FileType = ftBinary;
    ASSERT_TRUE(c.Retrieve("pub/data.bin", dl.path().toStdString() + "/data.bin", 1));
    ASSERT_EQ(until(8).first, 8);
    // Compares byte for byte with the file vsftpd served.
    EXPECT_EQ(Slurp(dl.path().toStdString() + "/data.bin"), Slurp(server.path().toStdString() + "/pub/data.bin"));
    c.Logout();
}

TEST_P(VsftpdTest, JobFetchesYearListedWildcardAndBlankNamedFilesAndSkipsAMissingOne) {
    nv::test::TempDir home;
    // HomeDir is global and the job writes ftp.err under it, so it is pointed at a temporary
    // folder and restored right after the run.
    const std::string savedHome = nv::HomeDir;
    nv::HomeDir = home.path().toStdString() + "\\";
    TFtpSessionTable t;
    FtpInitTable(t);
    // The remote folder "pub/" and the local download folder are given here, so the get lines
    // below use bare names.
    FtpAddSession(t, "vs", "127.0.0.1:" + std::to_string(port), "", "pub/", dl.path().toStdString(), "guest",
                  "anonymous");
    // FtpExecute is asked for "update", which reaches session "vs" only through this alias.
    t.Aliases.push_back("update=vs");
    FtpAddGet(t, "old.txt", "old.txt");
    FtpAddGet(t, "missing.txt", "missing.txt");
    // An empty local name lets each file matched by the wildcard keep its remote name.
    FtpAddGet(t, "*.zip", "");
    FtpAddGet(t, "with blank.zip", "single.zip");
    // The second command is the missing.txt get; its stored text must open the error line in
    // ftp.err.
    const std::string missingLine = t.Commands[1];
    TCmFtpClient client;
    client.PassiveMode = GetParam();
    // The run counts as a success although one get fails.
    EXPECT_TRUE(FtpExecute(t, "update", client));
    nv::HomeDir = savedHome;
    const std::string d = dl.path().toStdString();
    EXPECT_EQ(Slurp(d + "/old.txt"), "line one\r\nline two\nlast");
    EXPECT_EQ(Slurp(d + "/a.zip"), "zip a.zip");
    EXPECT_EQ(Slurp(d + "/b.zip"), "zip b.zip");
    // Names with blanks are asked for as they are, as a plain FTP client does.
    EXPECT_EQ(Slurp(d + "/with blank.zip"), "zip with blank.zip");
    EXPECT_EQ(Slurp(d + "/two  blanks here.zip"), "zip two  blanks here.zip");
    // The explicit get saves under its new name, even though the wildcard already fetched the same
    // file under its own name.
    EXPECT_EQ(Slurp(d + "/single.zip"), "zip with blank.zip");
    EXPECT_FALSE(QFile::exists(dl.path() + "/missing.txt"));
    // The job leaves the client closed after it finishes.
    EXPECT_EQ(client.State(), fsClosed);
    // vsftpd tells a missing file by an empty status: its line fails all the same.
    EXPECT_EQ(Slurp(home.path().toStdString() + "/ftp.err"), missingLine + " No such file on the server FTP Error: 550\r\n");
}

// The parameter value becomes the suffix of the test names, Passive or Active.
INSTANTIATE_TEST_SUITE_P(Modes, VsftpdTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Passive" : "Active"; });

}  // namespace
