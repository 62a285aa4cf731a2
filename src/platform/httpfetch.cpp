#include "platform/httpfetch.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QTimerEvent>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>

#include <cerrno>
#include <cstring>

#include <vector>

#include "platform/filecache.h"
#include "platform/paths.h"

namespace nv::platform {
namespace {

// What the reply may hold before it stops reading from the network: however
// fast the server sends, the body waits in the socket, not in memory.
constexpr qint64 kReadBuffer = qint64{1} << 20;

qint64 Now() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// The text with every address of urls in it shown without its user part, and
// any password still left in it (another spelling of the address) masked.
std::string WithoutLogin(QString text, const std::vector<QUrl>& urls) {
    for (const QUrl& url : urls) {
        if (url.userInfo().isEmpty()) continue;
        for (const QUrl::ComponentFormattingOption f : {QUrl::PrettyDecoded, QUrl::FullyEncoded, QUrl::FullyDecoded})
            text.replace(url.toString(f), url.toString(f | QUrl::RemoveUserInfo));
        for (const QUrl::ComponentFormattingOption f : {QUrl::PrettyDecoded, QUrl::FullyEncoded, QUrl::FullyDecoded})
            if (const QString pw = url.password(f); !pw.isEmpty()) text.replace(pw, "****");
    }
    return text.toStdString();
}

// Where the header block of head ends (just past its blank line), for a line
// end at from or later; -1 while it has not ended. Lines may end in CR LF or
// in a bare LF.
qsizetype HeadEnd(const QByteArray& head, qsizetype from) {
    for (qsizetype i = head.indexOf('\n', std::max<qsizetype>(from, 1)); i >= 0; i = head.indexOf('\n', i + 1)) {
        if (head[i - 1] == '\n') return i + 1;
        if (i >= 2 && head[i - 1] == '\r' && head[i - 2] == '\n') return i + 1;
    }
    return -1;
}

// A login goes only to the origin it was given for: the same scheme, host and port.
bool SameOrigin(const QUrl& a, const QUrl& b) {
    const QString scheme = a.scheme().toLower();
    const int port = scheme == "https" ? 443 : 80;
    return scheme == b.scheme().toLower() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(port) == b.port(port);
}

}  // namespace

HttpDownload::HttpDownload() = default;

HttpDownload::~HttpDownload() {
    running_ = false;
    DropSocket();
    if (tmpFd_ >= 0) ::close(tmpFd_);
    if (!tmpPath_.empty()) ::unlink(tmpPath_.c_str());
}

bool HttpDownload::Start(const std::string& url, const std::string& target, const HttpLimits& limits) {
    result_ = {};
    limits_ = limits;
    const QUrl u(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        result_.error = "not an http(s) address";
        return false;
    }
    if (scheme == "https" && !QSslSocket::supportsSsl()) {
        result_.error = "no TLS support";
        return false;
    }
    target_ = AbsoluteNativePath(target);
    const std::string folder = target_.substr(0, target_.rfind('/') + 1);
    // The temporary file lives in the target's folder, so that the final rename stays on one file system.
    // Its name carries the process number: a later run removes it only once this process is gone.
    std::string name = folder + kDownloadTemporaryPrefix + std::to_string(::getpid()) + "-XXXXXX.tmp";
    tmpFd_ = ::mkstemps(name.data(), 4);
    if (tmpFd_ < 0) {
        result_.error = "cannot create a file in " + folder + ": " + std::strerror(errno);
        return false;
    }
    ::fcntl(tmpFd_, F_SETFD, FD_CLOEXEC);
    tmpPath_ = name;
    request_ = u;
    redirects_ = 0;
    authTried_ = false;
    running_ = true;
    lastData_ = Now();
    idleTimer_ = startTimer(100);
    if (Request(u)) return true;
    Fail("cannot send the request");
    return false;
}

bool HttpDownload::Request(const QUrl& url) {
    DropSocket();
    current_ = url;
    phase_ = Phase::Head;
    head_.clear();
    length_ = -1;
    chunked_ = false;
    chunk_ = Chunk::Size;
    chunkLeft_ = 0;
    line_.clear();
    const bool tls = url.scheme().toLower() == "https";
    socket_ = tls ? std::make_unique<QSslSocket>() : std::make_unique<QTcpSocket>();
    // However fast the server sends, what is not taken waits in the socket, not in memory.
    socket_->setReadBufferSize(kReadBuffer);
    QTcpSocket* s = socket_.get();
    connect(s, &QTcpSocket::readyRead, this, &HttpDownload::OnReadable);
    connect(s, &QTcpSocket::disconnected, this, &HttpDownload::OnClosed);
    connect(s, &QTcpSocket::errorOccurred, this, &HttpDownload::OnSocketError);
    const quint16 port = static_cast<quint16>(url.port(tls ? 443 : 80));
    if (tls) static_cast<QSslSocket*>(s)->connectToHostEncrypted(url.host(), port);
    else s->connectToHost(url.host(), port);
    QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty()) path = "/";
    if (url.hasQuery()) path += "?" + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':')) host = "[" + host + "]";
    if (url.port() >= 0) host += ":" + QByteArray::number(url.port());
    QByteArray req = "GET " + path + " HTTP/1.1\r\nHost: " + host +
                     "\r\nUser-Agent: Nubivane\r\n"
                     // Compressed files are fetched as they are, never unpacked on the way.
                     "Accept-Encoding: identity\r\nConnection: close\r\n";
    if (authTried_ && !url.userName().isEmpty())
        req += "Authorization: Basic " +
               (url.userName(QUrl::FullyDecoded) + ":" + url.password(QUrl::FullyDecoded)).toUtf8().toBase64() + "\r\n";
    req += "\r\n";
    // Written once the connection is up (and, for https, encrypted).
    return s->write(req) == req.size();
}

void HttpDownload::timerEvent(QTimerEvent* e) {
    if (e->timerId() != idleTimer_) return QObject::timerEvent(e);
    if (running_ && cancelCheck_ && cancelCheck_()) return Fail("cancelled");
    if (running_ && Now() - lastData_ > limits_.idleMs) Fail("no data for " + std::to_string(limits_.idleMs / 1000) + " s");
}

void HttpDownload::OnReadable() {
    char buffer[64 << 10];
    while (running_ && socket_ && socket_->bytesAvailable() > 0) {
        const qint64 n = socket_->read(buffer, sizeof buffer);
        if (n <= 0) break;
        lastData_ = Now();
        if (!(phase_ == Phase::Head ? TakeHead(buffer, n) : TakeBody(buffer, n))) return;
    }
}

bool HttpDownload::TakeHead(const char* data, qint64 n) {
    const qint64 before = head_.size();
    // Only what may still belong to the head is kept: the rest is body.
    const qint64 room = std::max<qint64>(limits_.maxHeaderBytes - before, 0) + 4;
    head_.append(data, static_cast<qsizetype>(std::min(n, room)));
    const qsizetype end = HeadEnd(head_, before);
    const qsizetype headSize = end < 0 ? head_.size() : end;
    // Whichever bound the block passes first, however the bytes came in: the
    // lines after the status line (not the blank line that ends the block)
    // are counted within the bytes allowed.
    const qsizetype counted = std::min<qsizetype>(headSize, limits_.maxHeaderBytes);
    if (head_.left(counted).count('\n') - 1 - (end >= 0 && end <= counted ? 1 : 0) > limits_.maxHeaderLines) {
        Fail("more than " + std::to_string(limits_.maxHeaderLines) + " header lines");
        return false;
    }
    if (headSize > limits_.maxHeaderBytes) {
        Fail("header block longer than " + std::to_string(limits_.maxHeaderBytes) + " bytes");
        return false;
    }
    if (end < 0) return true;
    const qint64 restFrom = headSize - before;  // where the body begins in data
    head_.truncate(headSize);
    if (!HeadDone()) return false;
    if (restFrom < n && running_) {
        // An interim reply (100 Continue) leaves a head to read; else the body begins.
        if (phase_ == Phase::Head) return TakeHead(data + restFrom, n - restFrom);
        return TakeBody(data + restFrom, n - restFrom);
    }
    return running_;
}

bool HttpDownload::HeadDone() {
    const QList<QByteArray> lines = head_.split('\n');
    const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
    if (status.size() < 2 || !status[0].startsWith("HTTP/1.")) {
        Fail("no HTTP reply");
        return false;
    }
    bool numeric = false;
    const int code = status[1].toInt(&numeric);
    if (!numeric || code < 100 || code > 999) {
        Fail("no HTTP reply");
        return false;
    }
    if (code < 200) {  // an interim reply: the real one follows
        head_.clear();
        return true;
    }
    result_.status = code;
    QByteArray location;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            const qint64 v = value.toLongLong(&ok);
            if (!ok || v < 0 || (length_ >= 0 && length_ != v)) {
                Fail("bad length");
                return false;
            }
            length_ = v;
        } else if (name == "transfer-encoding") {
            chunked_ = value.toLower().endsWith("chunked");
        } else if (name == "location") {
            location = value;
        }
    }
    if (chunked_) length_ = -1;
    if ((code == 301 || code == 302 || code == 303 || code == 307 || code == 308) && !location.isEmpty()) {
        QUrl next = current_.resolved(QUrl::fromEncoded(location));
        const QString scheme = next.scheme().toLower();
        if (++redirects_ > 5) {
            Fail("too many redirects");
            return false;
        }
        if ((scheme != "http" && scheme != "https") || (current_.scheme().toLower() == "https" && scheme == "http")) {
            Fail("redirect to a less safe address refused");
            return false;
        }
        // An absolute address carries no login of ours: the user's goes on to
        // the same origin only, and none goes elsewhere.
        if (SameOrigin(next, current_)) {
            next.setUserName(current_.userName(QUrl::FullyDecoded), QUrl::DecodedMode);
            next.setPassword(current_.password(QUrl::FullyDecoded), QUrl::DecodedMode);
        } else {
            next.setUserInfo({});
        }
        return Request(next) ? false : (Fail("cannot connect"), false);
    }
    if (code == 401 && !authTried_ && !current_.userName().isEmpty()) {
        authTried_ = true;
        return Request(current_) ? false : (Fail("cannot connect"), false);
    }
    if (code != 200) {
        Fail("status " + std::to_string(code));
        return false;
    }
    if (length_ > limits_.maxBytes) {
        Fail("too large");
        return false;
    }
    phase_ = Phase::Body;
    if (length_ == 0) {
        Complete();
        return false;
    }
    return true;
}

bool HttpDownload::Store(const char* data, qint64 n) {
    if (result_.bytes + n > limits_.maxBytes) {
        Fail("too large");
        return false;
    }
    // Written past the file's buffer: a failed write gives the system's reason
    // ("No space left on device") at once, not a guess after a flush.
    if (!WriteAllAt(tmpFd_, data, static_cast<std::size_t>(n))) {
        Fail("cannot write " + tmpPath_ + ": " + std::strerror(errno));
        return false;
    }
    result_.bytes += n;
    return true;
}

bool HttpDownload::TakeBody(const char* data, qint64 n) {
    if (chunked_) return TakeChunked(data, n);
    if (length_ >= 0) n = std::min<qint64>(n, length_ - result_.bytes);  // what follows the body is no part of it
    if (!Store(data, n)) return false;
    if (length_ >= 0 && result_.bytes >= length_) {
        Complete();
        return false;
    }
    return true;
}

bool HttpDownload::TakeChunked(const char* data, qint64 n) {
    constexpr qsizetype kMaxLine = 1024;  // a chunk size or a trailer line
    for (qint64 i = 0; i < n;) {
        if (chunk_ == Chunk::Data) {
            const qint64 take = std::min<qint64>(n - i, chunkLeft_);
            if (!Store(data + i, take)) return false;
            i += take;
            chunkLeft_ -= take;
            if (chunkLeft_ == 0) chunk_ = Chunk::DataEnd;
            continue;
        }
        const char c = data[i++];
        if (c != '\n') {
            if (line_.size() >= kMaxLine) {
                Fail("bad chunk");
                return false;
            }
            line_.append(c);
            continue;
        }
        const QByteArray line = line_.trimmed();
        line_.clear();
        if (chunk_ == Chunk::DataEnd) {
            if (!line.isEmpty()) {
                Fail("bad chunk");
                return false;
            }
            chunk_ = Chunk::Size;
        } else if (chunk_ == Chunk::Size) {
            bool ok = false;
            const qint64 size = line.left(line.indexOf(';') < 0 ? line.size() : line.indexOf(';')).trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0) {
                Fail("bad chunk");
                return false;
            }
            if (result_.bytes + size > limits_.maxBytes) {
                Fail("too large");
                return false;
            }
            chunkLeft_ = size;
            chunk_ = size == 0 ? Chunk::Trailer : Chunk::Data;
        } else if (line.isEmpty()) {  // the end of the trailer: the body is complete
            Complete();
            return false;
        }
    }
    return true;
}

void HttpDownload::OnClosed() {
    if (!running_) return;
    OnReadable();  // what came before the close
    if (!running_) return;
    if (phase_ == Phase::Body && !chunked_ && length_ < 0) return Complete();  // a body that ends with the connection
    Fail(phase_ == Phase::Head ? "connection closed before the reply" : "incomplete");
}

void HttpDownload::OnSocketError() {
    if (!running_ || !socket_) return;
    if (socket_->error() == QAbstractSocket::RemoteHostClosedError) return OnClosed();
    // A refused certificate or a refused connection: Qt's own wording, but
    // without a login: its texts may name the address whole.
    Fail(WithoutLogin(socket_->errorString(), {request_, current_}));
}

void HttpDownload::Complete() {
    if (!running_) return;
    DropSocket();
    const bool closed = ::close(tmpFd_) == 0;
    tmpFd_ = -1;
    if (!closed || ::rename(tmpPath_.c_str(), target_.c_str()) != 0)
        return Fail("cannot rename to " + target_ + ": " + std::strerror(errno));
    tmpPath_.clear();
    result_.ok = true;
    Finish();
}

void HttpDownload::Fail(const std::string& why) {
    if (!running_) return;
    result_.ok = false;
    result_.error = why;
    Finish();
}

void HttpDownload::DropSocket() {
    if (!socket_) return;
    QTcpSocket* s = socket_.release();
    s->disconnect(this);
    // Closed at once, whatever the peer still sends; the object goes once
    // the signal that may be running now has returned.
    s->abort();
    s->deleteLater();
}

void HttpDownload::Finish() {
    running_ = false;
    if (idleTimer_) killTimer(idleTimer_);
    idleTimer_ = 0;
    DropSocket();
    if (tmpFd_ >= 0) ::close(tmpFd_);
    tmpFd_ = -1;
    // the temporary file goes unless it became the target
    if (!tmpPath_.empty()) ::unlink(tmpPath_.c_str());
    tmpPath_.clear();
    if (loop_) loop_->quit();
}

bool HttpDownload::Wait(int ms) {
    if (!running_) return true;
    QEventLoop loop;
    loop_ = &loop;
    // A timer of this wait alone: a single-shot timer of the application would
    // outlive the wait until it fires, one for every wait.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(std::max(ms, 0));
    // The window keeps answering (its busy guard holds back a second request)
    // and Esc reaches the cancel check.
    loop.exec();
    loop_ = nullptr;
    return !running_;
}

void HttpDownload::Cancel(const std::string& why) { Fail(why); }

HttpResult HttpGetFile(const std::string& url, const std::string& target, const HttpLimits& limits, int totalMs,
                       std::function<bool()> cancel) {
    HttpDownload d;
    d.SetCancelCheck(std::move(cancel));
    if (!d.Start(url, target, limits)) return d.Result();
    while (d.Running()) {
        if (!d.Wait(totalMs > 0 ? totalMs : 1000) && totalMs > 0) d.Cancel("time limit");
    }
    return d.Result();
}

std::string HttpLogUrl(const std::string& url) {
    return QUrl(QString::fromStdString(url)).toDisplayString(QUrl::RemoveUserInfo).toStdString();
}

bool HttpsSupported() {
    return QSslSocket::supportsSsl();
}

bool TrustCertificateFile(const std::string& pemPath) {
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(QString::fromStdString(pemPath), QSsl::Pem);
    if (certs.isEmpty()) return false;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(certs);
    QSslConfiguration::setDefaultConfiguration(config);
    return true;
}

}  // namespace nv::platform
