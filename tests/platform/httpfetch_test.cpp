// The HTTP fetch against a server on 127.0.0.1 that sends a body without end at
// full speed: the size limit holds for every way of framing the body, memory
// stays bounded, and the connection is closed once the download has failed.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/httpfetch.h"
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
        QTemporaryDir dir;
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

}  // namespace
}  // namespace nv
