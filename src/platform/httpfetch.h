#pragma once
// HTTP(S) downloads in the process, one HTTP/1.1 request a connection on a
// socket of our own: certificates are verified, redirects never go to a less
// safe scheme, the header block is bounded in size and lines, and every
// download has a size limit and an idle limit. A download that ends, in
// whatever way, closes its connection at once. The body goes to a temporary
// file beside the target and takes the target's name only when it is complete
// (status 200 and, when the server gave one, the full length), so nobody ever
// sees a partial file.
#include <QObject>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QByteArray>

class QTcpSocket;
class QEventLoop;

namespace nv::platform {

struct HttpLimits {
    std::int64_t maxBytes = 64LL << 20;  // larger bodies are refused
    int idleMs = 30000;                  // no data for this long ends the download
    int maxHeaderBytes = 64 << 10;       // a longer header block ends the download
    int maxHeaderLines = 100;            // and so do more lines in it
};

struct HttpResult {
    bool ok = false;
    int status = 0;          // HTTP status, 0 when none came
    std::int64_t bytes = 0;  // body bytes received
    std::string error;       // why it failed; empty when ok
};

// One download; runs under the event loop of the calling (main) thread.
class HttpDownload : public QObject {
public:
    HttpDownload();
    ~HttpDownload() override;
    // Starts fetching url into target (a native path); false (with the
    // result's error) when it could not start.
    bool Start(const std::string& url, const std::string& target, const HttpLimits& limits = {});
    bool Running() const { return running_; }
    // Lets the event loop run, user input included, until the download ends or
    // ms pass; true when it ended.
    bool Wait(int ms);
    // Asked while the download runs; true cancels it (the user pressed Esc).
    void SetCancelCheck(std::function<bool()> check) { cancelCheck_ = std::move(check); }
    // Stops a running download; nothing stays behind.
    void Cancel(const std::string& why = "cancelled");
    const HttpResult& Result() const { return result_; }

private:
    // Opens a connection for url and sends the request; false when failed.
    bool Request(const QUrl& url);
    void OnReadable();
    void OnClosed();
    void OnSocketError();
    // The bytes of the reply as they come; each returns false once the download ended.
    bool TakeHead(const char* data, qint64 n);
    bool TakeBody(const char* data, qint64 n);
    bool TakeChunked(const char* data, qint64 n);
    bool Store(const char* data, qint64 n);
    // The head is complete: a redirect, a failure or the body follows.
    bool HeadDone();
    void Complete();
    void Fail(const std::string& why);
    void Finish();
    void DropSocket();

    enum class Phase { Head, Body };
    enum class Chunk { Size, Data, DataEnd, Trailer };
    std::unique_ptr<QTcpSocket> socket_;
    // The temporary file beside the target, native paths (a folder may be named in cp1252).
    int tmpFd_ = -1;
    std::string tmpPath_;
    std::string target_;
    QUrl request_;   // as asked for
    QUrl current_;   // after redirects
    Phase phase_ = Phase::Head;
    QByteArray head_;
    int redirects_ = 0;
    bool authTried_ = false;
    std::int64_t length_ = -1;  // announced body length; -1: none
    bool chunked_ = false;
    Chunk chunk_ = Chunk::Size;
    std::int64_t chunkLeft_ = 0;
    QByteArray line_;  // a chunk size or trailer line being read
    QEventLoop* loop_ = nullptr;
    HttpLimits limits_;
    HttpResult result_;
    qint64 lastData_ = 0;
    bool running_ = false;
    int idleTimer_ = 0;
    std::function<bool()> cancelCheck_;
    void timerEvent(QTimerEvent* e) override;
};

// Fetches url into target and waits for the end (at most totalMs when above 0;
// cancel, when given, is asked as with SetCancelCheck).
HttpResult HttpGetFile(const std::string& url, const std::string& target, const HttpLimits& limits = {},
                       int totalMs = 0, std::function<bool()> cancel = {});

// The address as it may be shown or logged (no user or password).
std::string HttpLogUrl(const std::string& url);

// Whether HTTPS can be used (a TLS backend is there).
bool HttpsSupported();

// Adds the certificates of a PEM file to those trusted for the rest of the
// run; false when the file holds none.
bool TrustCertificateFile(const std::string& pemPath);

}  // namespace nv::platform
