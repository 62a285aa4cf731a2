#include "platform/httpfetch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryFile>
#include <QTimer>
#include <QTimerEvent>
#include <QUrl>

#include <unistd.h>

#include <vector>

#include "platform/filecache.h"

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

}  // namespace

HttpDownload::HttpDownload() = default;

HttpDownload::~HttpDownload() {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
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
    const QFileInfo info(QString::fromStdString(target));
    // The temporary file lives in the target's folder, so that the final rename stays on one file system.
    // Its name carries the process number: a later run removes it only once this process is gone.
    tmp_ = std::make_unique<QTemporaryFile>(info.absolutePath() + "/" + kDownloadTemporaryPrefix +
                                            QString::number(::getpid()) + "-XXXXXX.tmp");
    target_ = info.absoluteFilePath();
    if (!tmp_->open()) {
        result_.error = "cannot create a file in " + info.absolutePath().toStdString();
        tmp_.reset();
        return false;
    }
    request_ = u;
    QNetworkRequest req(u);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setMaximumRedirectsAllowed(5);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setHeader(QNetworkRequest::UserAgentHeader, "Nubivane");
    // Compressed files are fetched as they are, never unpacked on the way.
    req.setRawHeader("Accept-Encoding", "identity");
    nam_ = std::make_unique<QNetworkAccessManager>();
    nam_->setAutoDeleteReplies(false);
    reply_ = nam_->get(req);
    reply_->setReadBufferSize(kReadBuffer);
    running_ = true;
    lastData_ = Now();
    connect(reply_, &QNetworkReply::readyRead, this, &HttpDownload::OnData);
    connect(reply_, &QNetworkReply::finished, this, &HttpDownload::OnFinished);
    // The limit holds as the bytes arrive, before they are handed over, and
    // for a length the server announces before any byte.
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        if (!reply_ || !running_) return;
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limits_.maxBytes) Fail("too large");
    });
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        lastData_ = Now();
        if (running_ && received > limits_.maxBytes) Fail("too large");
    });
    idleTimer_ = startTimer(100);
    return true;
}

void HttpDownload::timerEvent(QTimerEvent* e) {
    if (e->timerId() != idleTimer_) return QObject::timerEvent(e);
    if (running_ && cancelCheck_ && cancelCheck_()) return Fail("cancelled");
    if (running_ && Now() - lastData_ > limits_.idleMs) Fail("no data for " + std::to_string(limits_.idleMs / 1000) + " s");
}

void HttpDownload::OnData() {
    if (!reply_ || !running_) return;
    lastData_ = Now();
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > limits_.maxBytes) return Fail("too large");
    const QByteArray data = reply_->readAll();  // at most about the read buffer
    if (result_.bytes + data.size() > limits_.maxBytes) return Fail("too large");
    result_.bytes += data.size();
    if (tmp_->write(data) != data.size()) return Fail("cannot write " + tmp_->fileName().toStdString());
}

void HttpDownload::OnFinished() {
    if (!reply_ || !running_) return;
    OnData();
    if (!running_) return;
    result_.status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply_->error() != QNetworkReply::NoError) {
        // A refused certificate or a dropped connection: Qt's own wording,
        // but without a login: its texts name the address whole.
        return Fail(WithoutLogin(reply_->errorString(), {request_, reply_->url()}));
    }
    if (result_.status != 200) return Fail("status " + std::to_string(result_.status));
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() != result_.bytes) return Fail("incomplete");
    if (!tmp_->flush()) return Fail("cannot write " + tmp_->fileName().toStdString());
    QFile::remove(target_);
    if (!tmp_->rename(target_)) return Fail("cannot rename to " + target_.toStdString());
    tmp_->setAutoRemove(false);
    result_.ok = true;
    Finish();
}

void HttpDownload::Fail(const std::string& why) {
    if (!running_) return;
    result_.ok = false;
    result_.error = why;
    if (reply_ && result_.status == 0)
        result_.status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    Finish();
}

void HttpDownload::Finish() {
    running_ = false;
    if (idleTimer_) killTimer(idleTimer_);
    idleTimer_ = 0;
    if (reply_) {
        reply_->disconnect(this);
        if (reply_->isRunning()) reply_->abort();
        reply_->deleteLater();
        reply_ = nullptr;
    }
    if (tmp_) {
        tmp_->close();
        tmp_.reset();  // removes the temporary file unless it became the target
    }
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

void HttpDownload::Cancel(const std::string& why) {
    Fail(why);
}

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
