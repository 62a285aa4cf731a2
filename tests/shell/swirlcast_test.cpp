// The Swirlcast download against a real HTTP(S) server on 127.0.0.1: only
// complete, checked files enter the archive; the index decides what is new.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <filesystem>
#include <fstream>

#include "archive/fdcbutil.h"
#include "foundation/dfiles.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "platform/httpfetch.h"
#include "settings_fixture.h"
#include "test_support.h"
#include "settings/metini.h"
#include "shell/serversync.h"
#include "shell/termmodel.h"
#include "transfer/peers.h"

namespace nv {
namespace {

using test::ReadFileBytes;
using test::WriteFileBytes;

using serversync::FetchServerFiles;
using serversync::IndexFileValue;
using serversync::SwirlcastLimits;
using serversync::WaitForStableFileSize;

// A DCB file of about size bytes, its records of varied content, so that gzip has work to do.
std::string Content(int seed, size_t size) {
    // The body is cut down to whole records of kDcbRecordSize1 bytes, so a call asking for 300000
    // bytes gets slightly fewer, plus the 5 header bytes added at the return.
    std::string s(size / kDcbRecordSize1 * kDcbRecordSize1, ' ');
    // The seed shifts the start state, so two calls with different seeds serve files of different
    // content. The 13/17/5 shifts are the xorshift32 step, which keeps a nonzero state nonzero.
    unsigned x = 2463534242u + static_cast<unsigned>(seed);
    for (char& c : s) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        // Each byte is one of 40 printable characters from '0' up to 'W'. That is varied enough
        // that gzip cannot shrink the body to nearly nothing.
        c = static_cast<char>('0' + x % 40);
    }
    // The explicit length of 5 is needed because the header ends in a NUL byte, which would end a
    // plain C string early.
    return std::string("DCB\x01\x00", 5) + s;
}

// A TEMP text of one sounding.
std::string Sounding(int seed) {
    // The seed is appended to the station number, so soundings with different seeds carry
    // different stations. Lines end in CR LF.
    return "Temp 1000" + std::to_string(seed) + " 15.03.24 12 UTC X\r\n1111\r\n500 5420.0 -28.3 -39.3\r\n9999\r\n";
}

// Each test serves files from www/swirlcast/<kind>/ through the Python peer script. It then
// fetches them into the archive of the settings fixture and checks the archive, the incoming
// directory and the logs.
class SwirlcastTest : public test::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The server is a Python script and every served file is made with gzip, so without either
        // tool the test is skipped.
        if (!QFile::exists("/usr/bin/python3") || !HasProgram("gzip")) GTEST_SKIP() << "python3 or gzip missing";
        Program().auto_update = 5;
        // With the flag false, a fetch is an automatic pass, in which the index decides what is
        // new. Tests that set it true also get it reset in TearDown.
        ManualFileFlag = false;
        TestAndClearAbort();  // an abort left by a window test would end the first pass
        // The limits are process-wide. The copy saved here is restored in TearDown, so the short
        // idle and pass times below hold only inside these tests.
        saved_ = SwirlcastLimits();
        SwirlcastLimits().idleMs = 1500;
        SwirlcastLimits().passMs = 400;
        // serverRoot_ is the document root handed to the server script. Url() points into its
        // swirlcast/_dcb/ directory, which dcbDir_ names.
        serverRoot_ = Native("www/");
        dcbDir_ = serverRoot_ + "swirlcast/_dcb/";
        QDir().mkpath(QString::fromStdString(dcbDir_));
    }
    void TearDown() override {
        SwirlcastLimits() = saved_;
        ManualFileFlag = false;
        SettingsTest::TearDown();
    }
    // A file of the service: the original beside the server's tree, its ".gz" made by gzip.
    std::string Serve(const std::string& dir, const std::string& name, const std::string& body) {
        // The original goes under orig/, outside the server's tree, so only the ".gz" can be
        // downloaded. The returned body is what the archive file must equal afterwards.
        WriteFileBytes(Native("orig/" + name), body);
        QProcess gz;
        gz.setStandardOutputFile(QString::fromStdString(dir + name + ".gz"));
        // -c writes to standard output, which is redirected to <dir><name>.gz. -n leaves out the
        // name and time stamp, so the same body always gives the same bytes.
        gz.start("gzip", {"-9n", "-c", QString::fromStdString(Native("orig/" + name))});
        EXPECT_TRUE(gz.waitForFinished(10000));
        return body;
    }
    // Each call replaces the whole index.txt of that directory.
    void Index(const std::string& dir, const std::string& lines) { WriteFileBytes(dir + "index.txt", lines); }
    static std::string IndexLine(const std::string& dir, const std::string& name) {
        const auto size = std::filesystem::file_size(dir + name + ".gz");
        // The third word is the ".gz" size in thousands of bytes, written by std::to_string with
        // six decimals: a 4321-byte file gives "4.321000". The date word is fixed.
        return name + ".gz 2024-03-15 " + std::to_string(size / 1000.0) + "\n";
    }
    int StartServer(const QStringList& extra = {}) {
        QStringList args{QString::fromStdString(serverRoot_), QString::fromStdString(Native("server.log"))};
        // The extra arguments are the certificate and key in the HTTPS test. The returned port
        // must be above 0 for the server to count as started.
        return peer_.StartScript("http_peer.py", args + extra);
    }
    std::string Url(int port, const char* kind = "_dcb", const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + "/swirlcast/" + kind + "/";
    }
    std::string ServerLog() const { return ReadFileBytes(Native("server.log")); }
    bool Fetch(const std::string& url, const char* pattern, double hours) {
        std::string current;
        // The clock is fixed at 12:30 on the day of the served files. hours/24 converts hours to
        // the day units of TDateTime, so 1.5 gives a window from 11:00 to 12:30.
        const TDateTime now = SafeEncodeDateTime(2024, 3, 15, 12, 30, 0);
        return FetchServerFiles(current, pattern, url, 0, 1, now - hours / 24, now);
    }
    std::string Local(const std::string& name) const { return ReadFileBytes(NativePath("DCB\\" + name)); }
    // Hidden files are listed too, so a partial download under a dot name would also fail this
    // check.
    bool NoTemporaries() const {
        const QDir in(QString::fromStdString(NativePath("incoming\\")));
        return in.entryList(QDir::Files | QDir::Hidden).isEmpty();
    }

    Peer peer_;
    serversync::SwirlcastLimitSet saved_;
    std::string serverRoot_, dcbDir_;
};

TEST_F(SwirlcastTest, NewFilesArriveWholeAndAnUnchangedIndexFetchesNothing) {
    const std::string f12 = Serve(dcbDir_, "2024031512.DCB", Content(12, 300000));
    const std::string f11 = Serve(dcbDir_, "2024031511.DCB", Content(11, 5000));
    // The index starts with a line that names no file and a 10000-character line; both must be
    // passed over before the two real lines are read.
    Index(dcbDir_, "garbage line\n" + std::string(10000, 'x') + "\n" + IndexLine(dcbDir_, "2024031512.DCB") +
                       IndexLine(dcbDir_, "2024031511.DCB"));
    const int port = StartServer();
    ASSERT_GT(port, 0);
    // The window 11:00 to 12:30 covers both hour files. The call returns true because files
    // arrived.
    EXPECT_TRUE(Fetch(Url(port), "DCB\\YYYYMMDDHH.DCB", 1.5));
    EXPECT_EQ(Local("2024031512.DCB"), f12);
    EXPECT_EQ(Local("2024031511.DCB"), f11);
    EXPECT_TRUE(NoTemporaries());
    const std::string local = ReadFileBytes(NativePath("log\\DCB_LocalIndex.txt"));
    EXPECT_NE(local.find("2024031512.DCB.gz "), std::string::npos) << local;
    EXPECT_NE(ReadFileBytes(NativePath("log\\swirlcast_download.log")).find("Loading"), std::string::npos);
    EXPECT_NE(ReadFileBytes(NativePath("log\\wget.log")).find("2024031512.DCB.gz -> 200"), std::string::npos);

    // The same index again: only the index is asked for, and nothing came.
    std::filesystem::remove(Native("server.log"));
    EXPECT_FALSE(Fetch(Url(port), "DCB\\YYYYMMDDHH.DCB", 1.5));
    EXPECT_NE(ServerLog().find("index.txt"), std::string::npos);
    EXPECT_EQ(ServerLog().find(".gz"), std::string::npos) << ServerLog();

    // A request by hand always fetches again.
    ManualFileFlag = true;
    // With the by-hand flag and a zero-hour window, the 12 UTC file is still requested, although
    // the index is unchanged.
    Fetch(Url(port), "DCB\\YYYYMMDDHH.DCB", 0);
    EXPECT_NE(ServerLog().find("2024031512.DCB.gz"), std::string::npos);
}

TEST_F(SwirlcastTest, SoundingsOnlyAtMainHours) {
    const std::string tlpDir = serverRoot_ + "swirlcast/_tlp/";
    QDir().mkpath(QString::fromStdString(tlpDir));
    const std::string t12 = Serve(tlpDir, "2024031512.TLP", Sounding(3));
    Serve(tlpDir, "2024031503.TLP", Sounding(4));
    const int port = StartServer();
    ASSERT_GT(port, 0);
    ManualFileFlag = true;  // older than three hours: fetched by hand only
    // A 12-hour window reaches back to 00:30. The log shows 06 UTC was requested though it is not
    // served, while 03 UTC, served, never was.
    Fetch(Url(port, "_tlp"), "TLP\\YYYYMMDDHH.TLP", 12);
    EXPECT_EQ(ReadFileBytes(NativePath("TLP\\2024031512.TLP")), t12);
    EXPECT_NE(ServerLog().find("2024031506.TLP.gz"), std::string::npos);
    EXPECT_EQ(ServerLog().find("2024031503.TLP.gz"), std::string::npos) << ServerLog();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(NativePath("TLP\\2024031503.TLP"))));
}

TEST_F(SwirlcastTest, FailuresLeaveNothingInTheArchive) {
    // 404, a truncated ".gz" (full length, broken trailer), a body that is no gzip.
    Serve(dcbDir_, "2024031511.DCB", Content(11, 40000));
    std::string gz = ReadFileBytes(dcbDir_ + "2024031511.DCB.gz");
    // Dropping the last 6 bytes cuts into the 8-byte gzip trailer (CRC and length), so the stream
    // cannot be checked.
    WriteFileBytes(dcbDir_ + "2024031511.DCB.gz", gz.substr(0, gz.size() - 6));
    WriteFileBytes(dcbDir_ + "2024031510.DCB.gz", "not gzip at all");
    // The 12 UTC file is listed but absent, giving a 404 and "not loaded". The other two arrive
    // but fail to unpack.
    Index(dcbDir_, "2024031512.DCB.gz x 9.9\n2024031511.DCB.gz x 99\n2024031510.DCB.gz x 99\n");
    const int port = StartServer();
    ASSERT_GT(port, 0);
    Fetch(Url(port), "DCB\\YYYYMMDDHH.DCB", 2);
    for (const char* name : {"2024031512.DCB", "2024031511.DCB", "2024031510.DCB"})
        EXPECT_FALSE(QFile::exists(QString::fromStdString(NativePath(std::string("DCB\\") + name)))) << name;
    EXPECT_TRUE(NoTemporaries());
    const std::string log = ReadFileBytes(NativePath("log\\swirlcast_download.log"));
    EXPECT_NE(log.find("2024031512.DCB.gz not loaded"), std::string::npos) << log;
    EXPECT_NE(log.find("2024031511.DCB.gz not unpacked"), std::string::npos) << log;
    EXPECT_NE(log.find("2024031510.DCB.gz not unpacked"), std::string::npos) << log;
    // No failed file enters the local index, so a later pass will try them all again.
    EXPECT_EQ(ReadFileBytes(NativePath("log\\DCB_LocalIndex.txt")), "");
}

// A valid gzip of an error page, or of far more than an hour file can be:
// refused with the reason, nothing created, tried again at the next pass.
TEST_F(SwirlcastTest, OnlyArchiveContentEntersTheArchive) {
    const std::string page = "<html><body>Service temporarily unavailable</body></html>\n";
    const std::string tlpDir = serverRoot_ + "swirlcast/_tlp/";
    QDir().mkpath(QString::fromStdString(tlpDir));
    Serve(dcbDir_, "2024031512.DCB", page);
    Serve(tlpDir, "2024031512.TLP", page);
    // 40 MiB of 'x' compresses to a small ".gz" but unpacks far past the bound of 16777216 bytes
    // that the log names.
    Serve(dcbDir_, "2024031511.DCB", std::string("DCB\x01\x00", 5) + std::string(40 << 20, 'x'));
    Index(dcbDir_, IndexLine(dcbDir_, "2024031512.DCB") + IndexLine(dcbDir_, "2024031511.DCB"));
    Index(tlpDir, IndexLine(tlpDir, "2024031512.TLP"));
    const int port = StartServer();
    ASSERT_GT(port, 0);
    // The peak is reset before the fetches, so PeakKib() afterwards measures only what they added.
    ResetPeak();
    [[maybe_unused]] const long peakBefore = PeakKib();
    EXPECT_FALSE(Fetch(Url(port), "DCB\\YYYYMMDDHH.DCB", 1.5));
    // A zero-hour window still reaches the 12 UTC sounding, whose server copy is the error page.
    EXPECT_FALSE(Fetch(Url(port, "_tlp"), "TLP\\YYYYMMDDHH.TLP", 0));
#ifndef __SANITIZE_ADDRESS__
    // The bomb is counted, not kept: the fetch grows the process by its socket
    // buffers (1.2-1.5 MB), where keeping it to the bound grew it by 17.7 MB.
    EXPECT_LT(PeakKib() - peakBefore, 4 * 1024) << "the bomb was unpacked beyond its bound";
#endif
    for (const char* name : {"DCB\\2024031512.DCB", "DCB\\2024031511.DCB", "TLP\\2024031512.TLP"})
        EXPECT_FALSE(QFile::exists(QString::fromStdString(NativePath(name)))) << name;
    EXPECT_TRUE(NoTemporaries());
    const std::string log = ReadFileBytes(NativePath("log\\swirlcast_download.log"));
    for (const std::string line : {"2024031512.DCB.gz not added to the local file: the server's copy is no DCB file",
                                   "2024031511.DCB.gz not unpacked: ",
                                   "2024031512.TLP.gz not added to the local file: the server's copy holds no sounding"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_NE(log.find("unpacks to more than 16777216 bytes"), std::string::npos) << log;
    // No "reports" line is logged, because no copy was accepted.
    EXPECT_EQ(log.find("reports"), std::string::npos) << log;
    EXPECT_EQ(ReadFileBytes(NativePath("log\\DCB_LocalIndex.txt")) + ReadFileBytes(NativePath("log\\TLP_LocalIndex.txt")), "");
}

TEST_F(SwirlcastTest, AServerThatNeverAnswersEndsTheDownload) {
    // The server is started with only --silent. The idle limit set in SetUp is what ends the
    // fetch.
    const int port = peer_.StartScript("http_peer.py", {"--silent"});
    ASSERT_GT(port, 0);
    ManualFileFlag = true;
    Fetch(Url(port), "DCB\\YYYYMMDDHH.DCB", 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(NativePath("DCB\\2024031512.DCB"))));
    EXPECT_TRUE(NoTemporaries());
    EXPECT_NE(ReadFileBytes(NativePath("log\\wget.log")).find("failed"), std::string::npos);
    // No index came: no sizes are made up for it.
    EXPECT_NE(ReadFileBytes(NativePath("log\\swirlcast_download.log")).find("2024031512.DCB.gz File Size New/Old: no index"),
              std::string::npos);
}

// A password in the server's address (user:password@host) reaches no log and no
// message, whatever the server answers: a missing file, a missing index.
TEST_F(SwirlcastTest, APasswordInTheAddressReachesNoLog) {
    // The index lists a file the tree lacks, so the _dcb pass meets a 404.
    Index(dcbDir_, "2024031512.DCB.gz x 9.9\n");  // listed, but not there
    const int port = StartServer();
    ASSERT_GT(port, 0);
    const std::string secret = "s3cr%40t";  // "s3cr@t", as the address must carry it
    const std::string withLogin = "http://alice:" + secret + "@127.0.0.1:" + std::to_string(port);
    ManualFileFlag = true;
    std::string problems;
    // "_dcb/" gives a missing file; "_none/" has no directory and so no index.
    for (const char* kind : {"_dcb/", "_none/"}) {
        Fetch(withLogin + "/swirlcast/" + kind, "DCB\\YYYYMMDDHH.DCB", 0.5);
        problems += serversync::FetchProblem() + "\n";
    }
    // The problem text still names the host, so dropping the login from it must keep the rest of
    // the address.
    EXPECT_NE(problems.find("127.0.0.1"), std::string::npos) << problems;
    std::string logs;
    for (const QString& f : QDir(QString::fromStdString(NativePath("log\\"))).entryList(QDir::Files))
        logs += ReadFileBytes(NativePath("log\\" + f.toStdString()));
    EXPECT_NE(logs.find("not loaded"), std::string::npos) << logs;
    for (const std::string& text : {logs, problems})
        for (const char* part : {"s3cr", "alice"}) EXPECT_EQ(text.find(part), std::string::npos) << text;
}

TEST_F(SwirlcastTest, HttpsOnlyWithATrustedCertificate) {
    if (!platform::HttpsSupported() || !HasProgram("openssl")) GTEST_SKIP() << "no TLS here";
    const QString cert = QString::fromStdString(Native("cert.pem")), key = QString::fromStdString(Native("key.pem"));
    QProcess ssl;
    ssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                          "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
    ASSERT_TRUE(ssl.waitForFinished(60000));
    ASSERT_EQ(ssl.exitCode(), 0) << ssl.readAllStandardError().toStdString();
    const std::string body = Serve(dcbDir_, "2024031512.DCB", Content(7, 3000));
    Index(dcbDir_, IndexLine(dcbDir_, "2024031512.DCB"));
    const int port = StartServer({cert, key});
    ASSERT_GT(port, 0);
    // The first fetch meets an untrusted self-signed certificate, and nothing may be archived.
    Fetch(Url(port, "_dcb", "https"), "DCB\\YYYYMMDDHH.DCB", 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(NativePath("DCB\\2024031512.DCB"))));
    EXPECT_TRUE(NoTemporaries());

    // After the certificate is trusted, the same fetch must archive the body unchanged.
    ASSERT_TRUE(platform::TrustCertificateFile(cert.toStdString()));
    Fetch(Url(port, "_dcb", "https"), "DCB\\YYYYMMDDHH.DCB", 0);
    EXPECT_EQ(Local("2024031512.DCB"), body);
}

// A decoder beside us wrote the local file: the server's copy never replaces
// it; a report the local file lacks is appended, every local one stays.
TEST_F(SwirlcastTest, AFetchBesideALocalFileKeepsEveryLocalReport) {
    // Byte 4 of the header carries the flag; 0x80 marks the file as free of duplicates.
    const std::string header = std::string("DCB\x01", 4) + '\x80';  // flagged free of duplicates
    auto records = [](const std::string& ids) {
        std::string out;
        for (char id : ids) out += std::string(kDcbRecordSize1, id);
        return out;
    };
    auto temp = [](const std::string& ids) {
        std::string out;
        for (char id : ids) out += std::string("Temp 1000") + id + " 15.03.24 12 UTC X\r\n1111\r\n500 5420.0 -28.3 -39.3\r\n9999\r\n";
        return out;
    };
    std::string clearedHeader = header;
    // When the server's reports are merged into a local file, the expected header has the flag
    // byte cleared to zero.
    clearedHeader[4] = '\0';
    struct Case {
        const char* what;
        const char* kind;
        std::string local, server, after;
    };
    // In the first case the local file already holds every server record, so it stays as it is and
    // the fetch returns false. In the sounding case station 10001 is on both sides, so only 10003
    // is appended.
    const Case cases[] = {
        // The reported case: the server's file with another term's reports appended here.
        {"larger local file", "_dcb", header + records("ABCDXY"), header + records("ABCD"), header + records("ABCDXY")},
        {"each has its own", "_dcb", header + records("ABX"), header + records("ABCD"), clearedHeader + records("ABXCD")},
        {"soundings", "_tlp", temp("12") + "\r\n", temp("13"), temp("12") + "\r\n" + temp("3")},
    };
    const int port = StartServer();
    ASSERT_GT(port, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool dcb = std::string(c.kind) == "_dcb";
        const std::string dir = serverRoot_ + "swirlcast/" + c.kind + "/";
        const std::string name = dcb ? "2024031512.DCB" : "2024031512.TLP";
        QDir().mkpath(QString::fromStdString(dir));
        Serve(dir, name, c.server);
        Index(dir, IndexLine(dir, name));
        const std::string local = NativePath(std::string(dcb ? "DCB\\" : "TLP\\") + name);
        // The local indexes are removed so that each case fetches the server's copy again, instead
        // of the index calling it old.
        std::filesystem::remove(NativePath("log\\DCB_LocalIndex.txt"));
        std::filesystem::remove(NativePath("log\\TLP_LocalIndex.txt"));
        WriteFileBytes(local, c.local);
        // true only when reports came
        EXPECT_EQ(Fetch(Url(port, c.kind), dcb ? "DCB\\YYYYMMDDHH.DCB" : "TLP\\YYYYMMDDHH.TLP", 0), c.after != c.local);
        EXPECT_NE(ServerLog().find(name + ".gz"), std::string::npos) << "the copy was fetched";
        EXPECT_EQ(ReadFileBytes(local), c.after);
        EXPECT_TRUE(NoTemporaries());
        // Exactly one file is left in the archive directory: the merge leaves no side copy beside
        // the local file.
        EXPECT_EQ(QDir(QString::fromStdString(std::filesystem::path(local).parent_path().string())).entryList(QDir::Files).size(), 1);
    }
}

TEST_F(SwirlcastTest, IndexValuesAndStableSizes) {
    const std::string idx = Native("idx.txt");
    // The index mixes CR LF and LF line ends and has a 5000-character name ending in "b.gz". It
    // also has lines whose value is nan or negative, and a line with no second or third word.
    WriteFileBytes(idx, "a.gz 1 2\r\nB.GZ x 7.5\r\n" + std::string(5000, 'b') + ".gz 1 999\r\nb.gz x 8.25\r\nc.gz x nan\n"
                  "d.gz x -4\nshort.gz\n");
    struct Case {
        const char* name;
        int word;
        double value;
    };
    const Case cases[] = {{"b.gz", 3, 8.25}, {"a.gz", 2, 1}, {"c.gz", 3, 0}, {"d.gz", 3, 0},
                          {"short.gz", 3, 0}, {"none.gz", 3, 0}, {"a.gz", 0, 0}};
    // Words are counted from 1, the name being word 1: "a.gz 1 2" gives 1 for word 2. NaN,
    // negative values, a missing word, an absent name and word 0 all give 0.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(IndexFileValue(idx, c.name, c.word), c.value) << c.name << c.word;
    EXPECT_DOUBLE_EQ(IndexFileValue(Native("missing.txt"), "a.gz", 3), 0);

    std::int64_t size = 0;
    // Both calls return 20. size gets the byte count of the file, or -1 when the file does not
    // exist.
    EXPECT_EQ(WaitForStableFileSize(idx, size, 3), 20);
    EXPECT_EQ(size, static_cast<std::int64_t>(std::filesystem::file_size(idx)));
    EXPECT_EQ(WaitForStableFileSize(Native("missing"), size, 0), 20);
    EXPECT_EQ(size, -1);
}

}  // namespace
}  // namespace nv
