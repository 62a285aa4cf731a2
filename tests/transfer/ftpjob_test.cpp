/*
 * Exercises the built-in FTP client (TCmFtpClient) against Python peers: parsing of Unix and DOS
 * listing lines, the check on local names, real fetches in passive and active mode, a hostile
 * listing, and a table of server faults. Each job test points the global nv::HomeDir at a
 * temporary folder and builds a table with FtpInitTable, FtpAddSession, an alias and FtpAddGet. It
 * then runs FtpExecute with a configured client and restores HomeDir. Results are read from
 * ftp.err in that home folder and from the download folder.
 */
#include "foundation/dstring.h"
#include "foundation/shellsettings.h"
#include "peers.h"
#include "transfer/ftpjob.h"

#include <QDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include "support/test_support.h"

using namespace nv::transfer;

namespace {

TEST(FtpListing, UnixAndDosLines) {
    // entry says whether the line counts as a listing entry at all. Size is -1 where the line
    // gives no byte count, as for a DOS <DIR>.
    struct Case {
        std::string line;
        bool entry;
        std::string name;
        int64_t size;
    };
    // Names keep their inner blanks, a link drops its " -> target" part, and a trailing "\r" is
    // not part of the name. Status and "total" lines are not entries.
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
    // Empty names, "." and "..", either path separator and a tab are all refused as local names.
    // Plain blanks are allowed.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "x\ty"}) EXPECT_FALSE(SafeLocalName(bad)) << bad;
    EXPECT_TRUE(SafeLocalName("name with blanks.zip"));
}

// The parameter is the client's PassiveMode; the instantiation at the end names the two runs.
class FtpJobTest : public ::testing::TestWithParam<bool> {};

TEST_P(FtpJobTest, FetchesPresentAndWildcardFilesAndGoesOnAfterAMissingOne) {
    QProcess probe;
    probe.start("/usr/bin/python3", {"-c", "import pyftpdlib"});
    probe.waitForFinished(10000);
    if (probe.exitCode() != 0) GTEST_SKIP() << "python3-pyftpdlib is not installed";
    nv::test::TempDir server, home, dl;
    const std::string root = server.path().toStdString();
    QDir().mkpath(server.path() + "/pub");
    // "two  blanks.zip" checks that splitting a listing line into columns does not collapse the
    // double blank inside a name.
    const char* const files[] = {"a.txt", "b.zip", "c.zip", "d.dat", "with blank.zip", "two  blanks.zip"};
    for (const char* f : files) std::ofstream(root + "/pub/" + f) << "content of " << f;
    Peer peer;
    const int port = peer.StartScript("ftp_server.py", {server.path()});
    ASSERT_GT(port, 0);

    // HomeDir is global and is restored after the run. It ends in a backslash because session code
    // appends names to it directly.
    const std::string savedHome = nv::HomeDir;
    nv::HomeDir = home.path().toStdString() + "\\";
    TFtpSessionTable t;
    FtpInitTable(t);
    // An empty program path selects the built-in client. The alias names "server" while the
    // session is "Server", and the job still runs.
    FtpAddSession(t, "Server", "127.0.0.1:" + std::to_string(port), "", "/pub/", dl.path().toStdString(), "secret",
                  "user");
    t.Aliases.push_back("update=server");
    FtpAddGet(t, "a.txt", "a.txt");
    FtpAddGet(t, "missing.txt", "missing.txt");
    FtpAddGet(t, "*.zip", "");
    FtpAddGet(t, "d.dat", "d.dat");
    // The exact queued line for the missing file, which its ftp.err line must begin with.
    const std::string missingLine = t.Commands[1];
    TCmFtpClient client;
    client.PassiveMode = GetParam();
    // The job still reports success although one line failed. The failure is only written to
    // ftp.err.
    EXPECT_TRUE(FtpExecute(t, "update", client));
    nv::HomeDir = savedHome;
    // One line in "ftp.err", for the missing file.
    std::ifstream errFile(home.path().toStdString() + "/ftp.err", std::ios::binary);
    std::vector<std::string> err;
    for (std::string l; std::getline(errFile, l);) err.push_back(l);
    ASSERT_EQ(err.size(), 1u);
    // rfind(x, 0) == 0 is a prefix test: the error line starts with the job line and one blank.
    EXPECT_EQ(err[0].rfind(missingLine + " ", 0), 0u) << err[0];

    // Every file arrives, so the lines after the missing one still ran, and the wildcard fetched
    // all three .zip names.
    for (const char* f : files) {
        std::ifstream in(dl.path().toStdString() + "/" + f);
        std::stringstream s;
        s << in.rdbuf();
        EXPECT_EQ(s.str(), std::string("content of ") + f) << f;
    }
    EXPECT_FALSE(QFile::exists(dl.path() + "/missing.txt"));
    // The client ends the job with its connection closed.
    EXPECT_EQ(client.State(), fsClosed);
    // Nothing stays behind in the home directory.
    EXPECT_FALSE(QFile::exists(home.path() + "/ftp.cmd"));
    EXPECT_FALSE(QFile::exists(home.path() + "/ftp.log"));
}

// DOS listings with hostile names: only safe names become local files, all of
// them inside the target folder; a name with blanks and a 0-byte entry are fetched.
TEST(FtpJob, WildcardOverAHostileListingStaysInItsFolder) {
    // The download folder sits inside top, so a name that escaped it would show up in top, which
    // is checked to stay empty.
    nv::test::TempDir home, top;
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
    // With Hidden and System included, a dot name written by the listing would also be caught.
    // QDir sorts these by name by default.
    EXPECT_EQ(QDir(dl).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList({"empty.zip", "ok.zip", "with blank.zip"}));
    // Nothing was written beside the download folder.
    EXPECT_EQ(QDir(top.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    std::ifstream in(dl.toStdString() + "/with blank.zip");
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "file with blank.zip");
}

// A job against a failing server ends, keeps the old file and leaves one line
// per failure in "ftp.err" (the job line, the cause, the code), in order; a
// failed line, whether the server or the local side failed, fails alone and the
// next lines fetch what the server has.
TEST(FtpJob, EveryFailureLeavesItsLineInFtpErr) {
    // One queued line. A local part starting with "{dl}\\" points outside the session's folder.
    struct Get {
        std::string remote, local;  // local: a name in the session's folder, or "{dl}\\name"
        bool put = false;           // "put local remote" instead
    };
    // One fault scenario. Fields left out take the defaults given here, and -1 means the client or
    // the setting keeps its own value.
    struct Case {
        const char* mode;  // of ftp_fault.py; "refused": nothing listens
        std::vector<Get> gets;
        // "{n}" stands for the n-th job line; "{port}", "{dl}" for themselves; "a|b": either
        // (the server's reply may come before the client sees the data connection fail)
        std::vector<std::string> err;
        std::vector<std::string> whole = {};  // files of the download folder that arrive whole
        // The stall and list150 cases lower this to 3, so the timeout comes soon.
        int transferTimeout = 1092;
        const char* localDir = "";  // below the download folder
        bool passive = true;
        int maxRetrieveMb = -1;  // "ftp_max_mb=", the bound of a download without a size; -1: its default
        int rateGraceMs = -1;      // -1: the client's default
    };
    // The passive and active reset cases both accept this pair of alternatives.
    const std::string reset = "{0} The virtual circuit has been reset by the partner FTP Error: 10054|"
                              "{0} 426 Connection closed; transfer aborted FTP Error: 426";
    const Case cases[] = {
        {"refused", {{"f.bin", "f.bin"}}, {"{0} 127.0.0.1:{port}: connection refused FTP Error: 10061"}},
        {"early421", {{"f.bin", "f.bin"}}, {"{0} connection closed by 127.0.0.1: 421 Service not available FTP Error: 421"}},
        {"retr421", {{"f.bin", "f.bin"}}, {"{0} connection closed by 127.0.0.1: 421 Shutting down FTP Error: 421"}},
        {"retrdrop", {{"f.bin", "f.bin"}}, {"{0} connection closed by 127.0.0.1 FTP Error: 421"}},
        {"short226", {{"f.bin", "f.bin"}}, {"{0} Transfer incomplete: 51200 of 102400 bytes FTP Error: 426"}},
        {"stall", {{"f.bin", "f.bin"}}, {"{0} Transfer timed out FTP Error: 10060"}, {}, 3},
        {"endless", {{"f.bin", "f.bin"}}, {"{0} Reply too long FTP Error: -1004"}},
        {"pasv0", {{"f.bin", "f.bin"}}, {"{0} 227 Entering Passive Mode (127,0,0,1,0,0) FTP Error: 227"}},
        {"multiline",
         {{"f.bin", "f.bin"}, {"g.bin", "g.bin"}, {"f.bin", "{dl}\\ok.bin"}},
         {"{0} cannot create {dl}/missing/f.bin: No such file or directory FTP Error: 3",
          "{1} cannot create {dl}/missing/g.bin: No such file or directory FTP Error: 3"},
         {"ok.bin"}, 1092, "missing"},
        {"hostile", {{"pub/with blank.zip", "f.bin"}}, {}},
        {"reset", {{"f.bin", "f.bin"}, {"g.bin", "g.bin"}, {"h.bin", "h.bin"}}, {reset}, {"g.bin", "h.bin"}},
        {"reset", {{"f.bin", "f.bin"}, {"g.bin", "g.bin"}, {"h.bin", "h.bin"}}, {reset}, {"g.bin", "h.bin"}, 1092, "",
         false},
        {"pasvnone", {{"f.bin", "f.bin"}, {"g.bin", "g.bin"}},
         {"{0} The attempt to connect was forcibly refused FTP Error: 10061"}, {"g.bin"}},
        {"long", {{"f.bin", "f.bin"}, {"g.bin", "g.bin"}},
         {"{0} Transfer too long: more than 1000 bytes FTP Error: 426"}, {"g.bin"}},
        // No size in the 150: a listed file may have grown since, up to the
        // overall bound; a 150 that names a size bounds the download; a peer
        // that drips falls below the rate.
        {"oversize", {{"f.bin", "f.bin"}, {"g.bin", "g.bin"}},
         {"{0} Transfer too long: more than 1048576 bytes FTP Error: 426"}, {"g.bin"}, 1092, "", true, 1},
        {"grow", {{"g.bin", "g.bin"}, {"f.bin", "{dl}\\grown.bin"}},
         {"{0} Transfer too long: more than 65536 bytes FTP Error: 426"}, {"grown.bin"}},
        {"unlisted", {{"f.bin", "f.bin"}, {"g.bin", "g.bin"}},
         {"{0} Transfer too long: more than 1048576 bytes FTP Error: 426"}, {"g.bin"}, 1092, "", true, 1},
        {"drip", {{"f.bin", "f.bin"}, {"g.bin", "g.bin"}},
         {"{0} Transfer too slow: less than 1024 bytes/s FTP Error: 426"}, {"g.bin"}, 1092, "", true, -1, 200},
        // A session that ends after its first line: every later line is told it was not tried.
        {"retrdrop",
         {{"f.bin", "f.bin"}, {"g.bin", "g.bin"}, {"h.bin", "h.bin"}},
         {"{0} connection closed by 127.0.0.1 FTP Error: 421",
          "{1} not tried: the session ended after \"{0}\": connection closed by 127.0.0.1 FTP Error: 421",
          "{2} not tried: the session ended after \"{0}\": connection closed by 127.0.0.1 FTP Error: 421"}},
        {"stall",
         {{"f.bin", "f.bin"}, {"g.bin", "g.bin"}, {"h.bin", "h.bin"}},
         {"{0} Transfer timed out FTP Error: 10060",
          "{1} not tried: the session ended after \"{0}\": Transfer timed out FTP Error: 10060",
          "{2} not tried: the session ended after \"{0}\": Transfer timed out FTP Error: 10060"},
         {}, 3},
        {"refused",
         {{"f.bin", "f.bin"}, {"g.bin", "g.bin"}},
         {"{0} 127.0.0.1:{port}: connection refused FTP Error: 10061",
          "{1} not tried: no session: 127.0.0.1:{port}: connection refused FTP Error: 10061"}},
        // A listing answered with 150 and then nothing: the lines after it are told why they did not run.
        {"list150",
         {{"*.bin", "f.bin"}, {"g.bin", "g.bin"}, {"h.bin", "h.bin"}},
         {"{0} Transfer timed out FTP Error: 10060",
          "{1} not tried: the session ended after \"{0}\": Transfer timed out FTP Error: 10060",
          "{2} not tried: the session ended after \"{0}\": Transfer timed out FTP Error: 10060"},
         {}, 3},
        {"acct",
         {{"g.bin", "{dl}\\empty.bin", true}, {"g.bin", "{dl}\\none.bin", true}, {"f.bin", "folder"},
          {"g.bin", "g.bin"}},
         {"{0} Empty file, not sent FTP Error: -1002", "{1} No such file or directory FTP Error: 2",
          "{2} cannot rename to {dl}/folder: Is a directory FTP Error: 5"},
         {"g.bin"}},
    };
    // Each case gets a fresh home folder, download folder and peer, so one case's files cannot
    // satisfy another's checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        nv::test::TempDir home, dl;
        Peer peer;
        const std::string mode = c.mode;
        // For "refused", FreePort gives a port where nothing listens, so the connect fails.
        const int port = mode == "refused" ? FreePort() : peer.StartScript("ftp_fault.py", {c.mode});
        ASSERT_GT(port, 0);
        const std::string d = dl.path().toStdString();
        const std::string local = d + "/f.bin";
        // f.bin holds "old" so a failed download can be seen to leave it alone. empty.bin is the
        // file the acct case must refuse to send, and "folder" is a directory that a rename cannot
        // replace.
        std::ofstream(local) << "old";
        std::ofstream(d + "/empty.bin");
        QDir().mkpath(dl.path() + "/folder");
        const std::string savedHome = nv::HomeDir;
        nv::HomeDir = home.path().toStdString() + "\\";
        TFtpSessionTable t;
        FtpInitTable(t);
        // localDir adds a subfolder below dl. "missing" is never created, so creating local files
        // there fails.
        FtpAddSession(t, "s", "127.0.0.1:" + std::to_string(port), "", "", d + (*c.localDir ? "/" : "") + c.localDir,
                      "pw", "user");
        t.Aliases.push_back("update=s");
        FtpResetJobFlag(t);
        // fill replaces every {dl} and {port}, but only the first {n} of each number. For example
        // "{1} not tried ... after \"{0}\"" receives lines[1] and lines[0] once each.
        auto fill = [&](std::string text, const std::vector<std::string>& lines) {
            for (size_t at; (at = text.find("{dl}")) != std::string::npos;) text.replace(at, 4, d);
            for (size_t at; (at = text.find("{port}")) != std::string::npos;) text.replace(at, 6, std::to_string(port));
            for (size_t n = 0; n < lines.size(); ++n) {
                const std::string key = "{" + std::to_string(n) + "}";
                if (const size_t at = text.find(key); at != std::string::npos) text.replace(at, key.size(), lines[n]);
            }
            return text;
        };
        for (const Get& g : c.gets) {
            // Put lines skip FtpAddGet and are queued as raw "put local remote" text.
            if (g.put) t.Commands.push_back("put " + fill(g.local, {}) + " " + g.remote);
            else FtpAddGet(t, g.remote, fill(g.local, {}));
        }
        // A copy taken before the run, so {n} in the expected texts refers to the lines as queued.
        const std::vector<std::string> lines = t.Commands;
        TCmFtpClient client;
        client.PassiveMode = c.passive;
        client.TransferTimeout = c.transferTimeout;
        if (c.rateGraceMs >= 0) client.RateGraceMs = c.rateGraceMs;
        // ftp_max_mb is a global setting, so it is restored right after the run, before the next
        // case.
        const int savedMaxMb = nv::Settings().ftp_max_mb;
        if (c.maxRetrieveMb >= 0) nv::Settings().ftp_max_mb = c.maxRetrieveMb;
        EXPECT_TRUE(FtpExecute(t, "update", client));
        nv::Settings().ftp_max_mb = savedMaxMb;
        nv::HomeDir = savedHome;
        std::vector<std::string> got;
        std::ifstream err(home.path().toStdString() + "/ftp.err", std::ios::binary);
        // Each ftp.err line ends with CRLF, so one trailing "\r" is cut before comparing.
        for (std::string l; std::getline(err, l);) got.push_back(l.substr(0, l.size() - (!l.empty() && l.back() == '\r')));
        EXPECT_EQ(got.size(), c.err.size()) << ::testing::PrintToString(got);
        // Only up to the shorter count is compared, so a count mismatch is reported once without
        // reading past either vector.
        for (size_t n = 0; n < std::min(got.size(), c.err.size()); ++n) {
            std::vector<std::string> either;
            // The expected text is split at each '|' into alternatives. The reset text gives two,
            // and a text without '|' gives itself.
            for (std::string e = fill(c.err[n], lines);;) {
                const size_t bar = e.find('|');
                either.push_back(e.substr(0, bar));
                if (bar == std::string::npos) break;
                e.erase(0, bar + 1);
            }
            EXPECT_NE(std::find(either.begin(), either.end(), got[n]), either.end()) << got[n];
        }
        std::ifstream in(local);
        std::stringstream content;
        content << in.rdbuf();
        // In hostile mode the name with a blank goes out unquoted in STAT, and f.bin receives the
        // served content.
        if (mode == "hostile") {
            // The name goes to the server as it is: quoted, vsftpd and this peer answer with an empty status.
            EXPECT_NE(std::find(client.SentLines.begin(), client.SentLines.end(), "STAT pub/with blank.zip"),
                      client.SentLines.end());
            EXPECT_EQ(content.str(), "file pub/with blank.zip");
        } else {
            EXPECT_EQ(content.str(), "old");
        }
        // Each listed file must have the full 102400 bytes, which shows the lines after a failure
        // were fetched whole.
        for (const std::string& name : c.whole) {  // the lines after the failed ones ran
            std::ifstream in(d + "/" + name, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            EXPECT_EQ(bytes.str().size(), 102400u) << name;
        }
        // No file with the .nvpart suffix remains, whatever way the line ended.
        EXPECT_EQ(QDir(dl.path()).entryList({"*.nvpart"}, QDir::Files | QDir::Hidden), QStringList());
    }
}

// Runs FtpJobTest once in passive and once in active mode, named by the parameter.
INSTANTIATE_TEST_SUITE_P(Modes, FtpJobTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Passive" : "Active"; });

}  // namespace
