// The HTTP fetch against a server on 127.0.0.1 that sends a body without end at
// full speed: the size limit holds for every way of framing the body, memory
// stays bounded, and the connection is closed once the download has failed.
#include <gtest/gtest.h>

#include <QDir>

#include <csignal>
#include <sys/resource.h>

#include "platform/httpfetch.h"
#include "test_support.h"
#include "transfer/peers.h"

namespace nv {
namespace {

TEST(HttpFetch, AnEndlessBodyIsCutAtTheLimitAndItsConnectionClosed) {
    if (!QFile::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is missing";
    struct Case {
        const char* kind;  // of http_peer.py --endless
        std::int64_t maxBytes;
        bool cancel;  // the user asks to stop at once
        const char* error;
    };
    const Case cases[] = {
        {"chunked", 16LL << 20, false, "too large"},
        {"eof", 16LL << 20, false, "too large"},
        {"length", 16LL << 20, false, "too large"},
        {"chunked", 64LL << 30, true, "cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.cancel ? " cancelled" : ""));
        Peer peer;
        const int port = peer.StartScript("http_peer.py", {"--endless", c.kind});
        ASSERT_GT(port, 0);
        nv::test::TempDir dir;
        const std::string target = dir.path().toStdString() + "/body.bin";
        platform::HttpLimits limits;
        limits.maxBytes = c.maxBytes;
        [[maybe_unused]] const long peakBefore = PeakKib();
        const platform::HttpResult r = platform::HttpGetFile(
            "http://127.0.0.1:" + std::to_string(port) + "/x.gz", target, limits, 120000,
            c.cancel ? std::function<bool()>([] { return true; }) : std::function<bool()>());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_LE(r.bytes, c.maxBytes);
        // The body goes to the file as it comes: whatever the server sends, the
        // process does not grow by more than a small part of the limit. (Under
        // AddressSanitizer freed memory waits in its quarantine: the peak then
        // tells nothing of what the fetch holds.)
#ifndef __SANITIZE_ADDRESS__
        EXPECT_LT(PeakKib() - peakBefore, 48 * 1024) << "the fetch held the body in memory";
#endif
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << "nothing stays behind";
        // The server finds the connection closed, without the client reading on.
        QByteArray closed;
        EXPECT_TRUE(WaitFor([&] {
            closed += peer.proc.readAllStandardOutput();
            return closed.contains("CLOSED");
        })) << "the connection stayed open";
        const qint64 sent = closed.mid(closed.indexOf("CLOSED") + 7).trimmed().toLongLong();
        // What was sent and not taken fits in the socket buffers and the reply's read buffer.
        EXPECT_LT(sent, r.bytes + (64LL << 20)) << "read on after the end";
    }
}

// A download that cannot be written says why, as the system tells it (a full
// disk: "No space left on device"; here a file size limit of the process).
TEST(HttpFetch, ADownloadThatCannotBeWrittenSaysWhy) {
    if (!QFile::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is missing";
    nv::test::TempDir root, dir;
    {
        QFile f(root.path() + "/big.bin");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2 << 20, 'x'));
    }
    Peer peer;
    const int port = peer.StartScript("http_peer.py", {root.path(), root.path() + "/server.log"});
    ASSERT_GT(port, 0);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1 << 20;
    const sighandler_t before = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const platform::HttpResult r = platform::HttpGetFile("http://127.0.0.1:" + std::to_string(port) + "/big.bin",
                                                         dir.path().toStdString() + "/big.bin", {}, 60000);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, before);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind("cannot write " + dir.path().toStdString() + "/~nubivane", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(": File too large"), std::string::npos) << r.error;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << "nothing stays behind";
}

int OpenFiles() { return static_cast<int>(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size()); }

// A server that answers with a status line and then header lines without end:
// the header block is bounded in size and lines, a request given up closes its
// connection at once (the server sees it), and nothing piles up over passes.
TEST(HttpFetch, AHeaderBlockWithoutEndEndsTheRequestAndItsConnection) {
    if (!QFile::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is missing";
    struct Case {
        const char* kind;  // of http_peer.py --headers
        int maxLines;
        int totalMs;
        const char* error;
    };
    const Case cases[] = {
        {"flood", 100, 0, "more than 100 header lines"},
        {"flood", 1 << 30, 0, "header block longer than 65536 bytes"},
        {"slow", 1 << 30, 200, "time limit"},  // given up while the server still sends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.error);
        Peer peer;
        const int port = peer.StartScript("http_peer.py", {"--headers", c.kind});
        ASSERT_GT(port, 0);
        nv::test::TempDir dir;
        platform::HttpLimits limits;
        limits.maxHeaderLines = c.maxLines;
        [[maybe_unused]] const long peakBefore = PeakKib();
        int files = -1;
        QByteArray closed;
        for (int pass = 1; pass <= 3; ++pass) {
            const platform::HttpResult r = platform::HttpGetFile(
                "http://127.0.0.1:" + std::to_string(port) + "/index.txt", dir.path().toStdString() + "/index.txt",
                limits, c.totalMs);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.error, c.error);
            EXPECT_TRUE(WaitFor([&] {
                closed += peer.proc.readAllStandardOutput();
                return closed.count("CLOSED") == pass;
            })) << "the connection stayed open";
            // The sockets of the passes are gone: as many open files after each.
            if (files < 0) files = OpenFiles();
            else EXPECT_TRUE(WaitFor([&] { return OpenFiles() <= files; }, 5000)) << OpenFiles() << " > " << files;
        }
#ifndef __SANITIZE_ADDRESS__
        EXPECT_LT(PeakKib() - peakBefore, 8 * 1024) << "the header block was held in memory";
#endif
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << "nothing stays behind";
    }
}

// A login reaches the server it was given for, through redirects of either
// form, and never another origin; header lines may end in a bare line feed.
TEST(HttpFetch, RedirectsKeepTheLoginOnItsOwnOriginOnly) {
    if (!QFile::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is missing";
    nv::test::TempDir root, dir;
    const QByteArray body = "the hour's reports\n";
    {
        QFile f(root.path() + "/f.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }
    Peer own, other;
    const int ownPort = own.StartScript("http_peer.py", {root.path(), root.path() + "/own.log"});
    const int otherPort = other.StartScript("http_peer.py", {root.path(), root.path() + "/other.log"});
    ASSERT_GT(ownPort, 0);
    ASSERT_GT(otherPort, 0);
    struct Case {
        std::string path;
        const char* error;  // empty: the file arrives whole
    };
    const Case cases[] = {
        {"/auth/f.txt", ""},
        {"/rel/auth/f.txt", ""},
        {"/to/" + std::to_string(ownPort) + "/auth/f.txt", ""},
        {"/to/" + std::to_string(otherPort) + "/auth/f.txt", "status 401"},
        {"/lf/f.txt", ""},
        {"/auth/lf/f.txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string target = dir.path().toStdString() + "/f.txt";
        QFile::remove(QString::fromStdString(target));
        const platform::HttpResult r = platform::HttpGetFile(
            "http://user:pw@127.0.0.1:" + std::to_string(ownPort) + c.path, target, {}, 60000);
        EXPECT_EQ(r.ok, !*c.error);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(test::ReadFileBytes(target), *c.error ? "" : body.toStdString());
    }
    const std::string otherLog = test::ReadFileBytes(root.path().toStdString() + "/other.log");
    EXPECT_NE(otherLog.find("AUTH /auth/f.txt -"), std::string::npos) << otherLog;
    EXPECT_EQ(otherLog.find("Basic"), std::string::npos) << "the login went to another server:\n" << otherLog;
}

}  // namespace
}  // namespace nv
