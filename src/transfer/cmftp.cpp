#include "transfer/cmftp.h"

#include "platform/clock.h"
#include "transfer/cmerrors.h"

#include <QDateTime>
#include <QEventLoop>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace nv::transfer {

namespace p = nv::platform;

namespace {
constexpr size_t kBlock = 32769;
// Received data are taken in larger pieces: a download costs fewer system
// calls and wake-ups than blocks of kBlock would (what is sent stays in kBlock pieces).
constexpr size_t kReceiveBlock = size_t{256} << 10;
constexpr size_t kMaxListing = size_t{16} << 20;
constexpr size_t kMaxReplyLine = size_t{64} << 10;
constexpr size_t kMaxReply = size_t{1} << 20;  // all lines of one multi-line reply

// A line break or NUL inside a name would let one argument become two commands.
bool Clean(const std::string& s) { return s.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }
}  // namespace

// ---------------------------------------------------------------- log

TCmFtpLog::~TCmFtpLog() {
    if (FtpClient) FtpClient->SetFtpLog(nullptr);
}

void TCmFtpLog::UpdateLog(TFtpLogCode code) {
    if (!Enabled || FtpHistoryName.empty()) return;
    const TCmCustomFtpClient* c = FtpClient;
    auto user = [&] { return c ? c->UserName : std::string(); };
    std::string text;
    switch (code) {
    case 0: text = "Disconnected"; break;
    case 1: text = "Connected to " + (c ? c->ServerAddress() : std::string()); break;
    case 2: text = user() + " logged out"; break;
    case 3: text = user() + " logged in"; break;
    case 4: text = "Deleting " + (c ? c->RemoteFileName : std::string()); break;
    case 5: text = "Renaming " + (c ? c->RemoteFileName : std::string()); break;
    case 6: text = "Downloading " + (c ? c->RemoteFileName : std::string()); break;
    case 7: text = "Uploading " + (c ? c->LocalFileName : std::string()); break;
    case 8: text = "Transfer complete. " + std::to_string(c ? c->BytesTransferred : 0) + " bytes Transferred"; break;
    case 9: text = "Attempting re-transfer at " + std::to_string(c ? c->RestartAt : 0) + " bytes"; break;
    case 10: text = "Transfer timed out"; break;
    case 11: text = "Transfer aborted by user"; break;
    default: return;
    }
    const QDateTime now = p::CurrentClock().NowUtc().toLocalTime();
    std::ofstream out(FtpHistoryName, std::ios::binary | std::ios::app);
    if (!out) throw EInOutError(2, LibraryErrorText(2));
    out << now.toString("dd.MM.yyyy hh:mm:ss").toStdString() << " : " << text << "\r\n";
}

// ---------------------------------------------------------------- client

TCmCustomFtpClient::TCmCustomFtpClient() {
    DeviceLayer = dlWinsock;
    WsMode = wsClient;
    SetWsPort("ftp");
    AutoOpen = false;
    PortOption = false;
    data_.resize(std::max(kBlock, kReceiveBlock));
    window_.Proc = [this](uint32_t m, uintptr_t w, intptr_t l) { return ClientProc(m, w, l); };
    connectTimer_.setSingleShot(true);
    QObject::connect(&connectTimer_, &QTimer::timeout, [this] {
        SetState(fsClosed);
        if (!destroying_ && OnFtpError)
            OnFtpError(this, -1, ServerAddress() + ":" + WsPort() + ": no login within " +
                                     std::to_string((ConnectTimeout * 55 + 999) / 1000) + " s");
    });
    auto handler = [this](TCmSocket*, int s, int event, int error) { DataEvent(s, event, error); };
    dataSock_.OnWsAccept = [handler](TCmSocket* x, int s, const TSockAddr&) { handler(x, s, p::kSockAccept, 0); };
    dataSock_.OnWsDisconnect = [handler](TCmSocket* x, int s) { handler(x, s, p::kSockClose, 0); };
    dataSock_.OnWsError = [handler](TCmSocket* x, int s, int e) { handler(x, s, 0, e); };
    dataSock_.OnWsRead = [handler](TCmSocket* x, int s) { handler(x, s, p::kSockRead, 0); };
    dataSock_.OnWsWrite = [handler](TCmSocket* x, int s) { handler(x, s, p::kSockWrite, 0); };
    reply_.Name = "FtpReply";
    reply_.StartCond = TPacketStartCond::scAnyData;
    reply_.SetEndCond(ecString);
    reply_.SetEndString("\r\n");
    reply_.TimeOut = 0;
    reply_.AutoEnable = true;
    reply_.SetComPort(this);
    PacketBufferLimit = kMaxReplyLine;
    reply_.OnStringPacket = [this](TCmDataPacket*, const std::string& line) {
        int code = 0;
        if (line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
            std::isdigit(static_cast<unsigned char>(line[1])) && std::isdigit(static_cast<unsigned char>(line[2])))
            code = std::stoi(line.substr(0, 3));
        if (!destroying_) window_.Post(kFtpReplyMsg, static_cast<uintptr_t>(code), KeepText(line, false));
    };
    reply_.OnTimeout = [this](TCmDataPacket*) {
        // A reply line beyond every sensible length: the server is not speaking FTP.
        PostError(-1004, "Reply line too long");
        window_.Post(kCmClosePortMsg, 0, 0);
    };
}

TCmCustomFtpClient::~TCmCustomFtpClient() {
    reply_.SetComPort(nullptr);
    destroying_ = true;
    CloseDataConnection(false);
    DeleteTransferTimer();
    try {
        SetOpen(false);
    } catch (...) {
    }
    window_.Proc = nullptr;
    if (log_) log_->FtpClient = nullptr;
}

void TCmCustomFtpClient::SetFtpLog(TCmFtpLog* log) {
    if (log_ == log) return;
    if (log_) log_->FtpClient = nullptr;
    log_ = log;
    if (log_) log_->FtpClient = this;
}

void TCmCustomFtpClient::Notification(TCmBaseComponent* component, TOperation operation) {
    auto* log = dynamic_cast<TCmFtpLog*>(component);
    if (!log) return;
    if (operation == opRemove && log == log_) SetFtpLog(nullptr);
    else if (operation == opInsert && !log_ && !log->FtpClient && Owner && log->Owner == Owner) SetFtpLog(log);
}

// ---- reports

intptr_t TCmCustomFtpClient::KeepText(const std::string& s, bool none) {
    if (none) return 0;
    if (++lastTextKey_ <= 0) lastTextKey_ = 1;
    postedTexts_[lastTextKey_] = s;
    return lastTextKey_;
}

std::string TCmCustomFtpClient::TakeText(intptr_t key) {
    const auto it = postedTexts_.find(key);
    if (it == postedTexts_.end()) return {};
    std::string s = std::move(it->second);
    postedTexts_.erase(it);
    return s;
}

void TCmCustomFtpClient::PostError(int code, const std::string& text) {
    if (destroying_) return;
    window_.Post(kFtpErrorMsg, static_cast<uintptr_t>(code), KeepText(text, text.empty()));
}

void TCmCustomFtpClient::PostStatus(TFtpStatusCode code, const std::string& info) {
    if (destroying_) return;
    if (code == 4 || code == 5 || code == 6 || code == 8) SetState(fsReady);
    // Progress that is still waiting to be told covers the blocks after it too
    // (the owner reads BytesTransferred when it comes).
    if (code == 7) {
        if (progressPosted_) return;
        progressPosted_ = true;
    }
    window_.Post(kFtpStatusMsg, code, KeepText(info, info.empty()));
}

void TCmCustomFtpClient::PostLog(TFtpLogCode code) { window_.Post(kFtpLogMsg, code & 0x7F, 0); }

intptr_t TCmCustomFtpClient::ClientProc(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    switch (msg) {
    case kFtpErrorMsg: {
        const std::string text = TakeText(lParam);
        if (OnFtpError) OnFtpError(this, static_cast<int>(wParam), text);
        break;
    }
    case kFtpLogMsg:
        if (log_) log_->UpdateLog(static_cast<TFtpLogCode>(wParam));
        else if (OnFtpLog) OnFtpLog(this, static_cast<TFtpLogCode>(wParam));
        break;
    case kFtpReplyMsg: {
        const std::string line = TakeText(lParam);
        HandleReply(static_cast<int>(wParam), line);
        if (!destroying_ && OnFtpReply) OnFtpReply(this, static_cast<int>(wParam), line);
        break;
    }
    case kFtpStatusMsg: {
        const std::string text = TakeText(lParam);
        if (wParam == 7) progressPosted_ = false;
        if (OnFtpStatus) OnFtpStatus(this, static_cast<TFtpStatusCode>(wParam), text);
        break;
    }
    case kFtpTimeoutMsg:
        abort_ = true;
        SetState(state_ > fsLoggingIn ? fsReady : fsClosed);
        if (OnFtpStatus) OnFtpStatus(this, 9, {});
        break;
    case kCmClosePortMsg:
        SetState(fsClosed);
        break;
    default: break;
    }
    return 0;
}

// ---- commands

void TCmCustomFtpClient::PushCommand(const std::string& line) {
    if (stack_.size() >= 32) {
        stack_.clear();
        throw std::runtime_error("FTP Command stack full");
    }
    stack_.push_back(line);
}

void TCmCustomFtpClient::PopAndSend() {
    if (stack_.empty()) return;
    const std::string line = stack_.back();
    stack_.pop_back();
    SendCommand(line);
}

void TCmCustomFtpClient::SendCommand(const std::string& line) {
    RearmTransferTimer();
    ++owed_;
    SentLines.push_back(line.rfind("PASS ", 0) == 0 ? "PASS ****" : line);
    SendText(line + "\r\n");
}

void TCmCustomFtpClient::DeleteTransferTimer() {
    if (transferTimer_ && Dispatcher()) Dispatcher()->DeleteTrigger(transferTimer_);
    transferTimer_ = 0;
}

void TCmCustomFtpClient::RearmTransferTimer() {
    DeleteTransferTimer();
    if (TransferTimeout > 0 && Dispatcher()) {
        transferTimer_ = Dispatcher()->NewTimerTrigger();
        Dispatcher()->ArmTimerTrigger(transferTimer_, TransferTimeout, true);
    }
}

void TCmCustomFtpClient::OnDispatcherEvent(uint32_t msg, uint32_t wParam, int32_t) {
    if (msg != kCmTriggerTimer || transferTimer_ == 0 || static_cast<int>(wParam) != transferTimer_) return;
    DeleteTransferTimer();
    if (state_ != fsReady) window_.Post(kFtpTimeoutMsg, 0, 0);
}

// ---- operations

bool TCmCustomFtpClient::Login() {
    if (state_ > fsLoggingIn) return false;
    if (!Clean(UserName) || !Clean(Password) || !Clean(Account)) return false;
    if (ConnectTimeout > 0) connectTimer_.start(ConnectTimeout * 55);
    if (state_ == fsClosed) {
        SetOpen(true);
        return PortState() == psOpen;
    }
    SendCommand("USER " + UserName);
    return true;
}

bool TCmCustomFtpClient::Logout() {
    if (PortState() != psOpen) return false;
    SendCommand("QUIT");
    // A short wait for the server's goodbye; messages run meanwhile. The
    // goodbye (221) or the close ends it early.
    QEventLoop loop;
    logoutLoop_ = &loop;
    QTimer::singleShot(5 * 55, &loop, &QEventLoop::quit);
    if (PortState() == psOpen) loop.exec();
    logoutLoop_ = nullptr;
    SetOpen(false);
    return true;
}

bool TCmCustomFtpClient::ChangeDirectory(const std::string& directory) {
    if (state_ != fsReady || !Clean(directory)) return false;
    SetState(fsMisc);
    SendCommand(directory.empty() ? "PWD" : "CWD " + directory);
    return true;
}

bool TCmCustomFtpClient::Delete(const std::string& name) {
    if (state_ != fsReady || name.empty() || !Clean(name)) return false;
    RemoteFileName = name;
    SetState(fsMisc);
    PostLog(4);
    SendCommand("DELE " + name);
    return true;
}

bool TCmCustomFtpClient::ListDirectory(const std::string& path, bool fullList) {
    if (state_ != fsReady || !Clean(path)) return false;
    SetState(fsListing);
    BytesTransferred = 0;
    listing_.clear();
    dataDone_ = replyDone_ = false;
    abort_ = false;
    PushCommand(std::string(fullList ? "LIST" : "NLST") + (path.empty() ? "" : " " + path));
    if (PassiveMode) PushCommand("PASV");
    PushCommand("TYPE A");
    if (!OpenDataConnection()) {
        SetState(fsReady);
        stack_.clear();
        return false;
    }
    return true;
}

bool TCmCustomFtpClient::MakeDirectory(const std::string& directory) {
    if (state_ != fsReady || !Clean(directory)) return false;
    SetState(fsMakingDir);
    SendCommand("MKD " + directory);
    return true;
}

bool TCmCustomFtpClient::Rename(const std::string& oldName, const std::string& newName) {
    if (state_ != fsReady || oldName.empty() || newName.empty() || !Clean(oldName) || !Clean(newName)) return false;
    RemoteFileName = oldName;
    SetState(fsRenaming);
    PushCommand("RNTO " + newName);
    PostLog(5);
    SendCommand("RNFR " + oldName);
    return true;
}

bool TCmCustomFtpClient::SendRawCommand(const std::string& line) {
    if (state_ != fsReady || !Clean(line)) return false;
    SetState(fsMisc);
    SendCommand(line);
    return true;
}

bool TCmCustomFtpClient::Status(const std::string& path) {
    if (state_ != fsReady || !Clean(path)) return false;
    SetState(fsMisc);
    SendCommand(path.empty() ? "STAT" : "STAT " + path);
    return true;
}

namespace {
// The stream error of a local file that cannot be opened: the run-time
// library's code (3 path not found, 5 access denied) and the path with the cause.
[[noreturn]] void LocalFileError(const char* what, const std::string& path, int err) {
    const int code = err == ENOENT || err == ENOTDIR ? 3 : 5;
    throw EInOutError(code, std::string(what) + " " + path + ": " + std::strerror(err));
}
}  // namespace

bool TCmCustomFtpClient::OpenLocal(const std::string& local, uint8_t mode, bool retrieving) {
    file_.reset();
    finalName_.clear();
    if (retrieving) {
        if (mode == 1) {
            // Written beside the target and renamed when complete: a failure leaves the old file.
            finalName_ = local;
            file_ = std::make_unique<QFile>(QString::fromStdString(local + ".nvpart"));
            errno = 0;
            if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                const int err = errno;
                file_.reset();
                finalName_.clear();
                LocalFileError("cannot create", local, err);
            }
            return true;
        }
        file_ = std::make_unique<QFile>(QString::fromStdString(local));
        errno = 0;
        if (!file_->open(QIODevice::ReadWrite)) {
            const int err = errno;
            file_.reset();
            LocalFileError("cannot create", local, err);
        }
        if (mode == 0) {
            file_->seek(file_->size());
        } else {
            if (RestartAt < 0 || file_->size() < RestartAt) RestartAt = file_->size();
            file_->seek(RestartAt);
        }
        return true;
    }
    file_ = std::make_unique<QFile>(QString::fromStdString(local));
    if (!file_->exists()) {
        file_.reset();
        return false;
    }
    errno = 0;
    if (!file_->open(QIODevice::ReadOnly)) {
        const int err = errno;
        file_.reset();
        LocalFileError("cannot open", local, err);
    }
    FileLength = file_->size();
    if (mode > 2) {
        if (RestartAt < 0 || FileLength < RestartAt) RestartAt = 0;
        file_->seek(RestartAt);
    }
    return true;
}

int TCmCustomFtpClient::FinishLocal(bool complete, std::string* why) {
    if (!file_) return 0;
    // The last bytes may still wait in the file's buffer: a full disk shows only now.
    const bool writing = complete && file_->isWritable();
    const bool flushed = !writing || file_->flush();
    file_->close();
    int code = 0;
    if (writing && (!flushed || file_->error() != QFileDevice::NoError)) {
        code = 5;
        if (why)
            *why = "cannot write " + (finalName_.empty() ? file_->fileName().toStdString() : finalName_) + ": " +
                   file_->errorString().toStdString();
    }
    if (!finalName_.empty()) {
        const std::string part = finalName_ + ".nvpart";
        if (code == 0 && complete && std::rename(part.c_str(), finalName_.c_str()) != 0) {
            // A folder of that name, say: the part goes, whatever is there stays.
            const int err = errno;
            code = err == ENOENT || err == ENOTDIR ? 3 : 5;
            if (why) *why = "cannot rename to " + finalName_ + ": " + std::strerror(err);
        }
        if (!complete || code != 0) std::remove(part.c_str());
    }
    file_.reset();
    finalName_.clear();
    return code;
}

bool TCmCustomFtpClient::Retrieve(const std::string& remote, const std::string& local, uint8_t mode) {
    if (state_ != fsReady || remote.empty() || local.empty() || !Clean(remote)) return false;
    RemoteFileName = remote;
    LocalFileName = local;
    BytesTransferred = 0;
    abort_ = false;
    dataDone_ = replyDone_ = false;
    announced_ = ExpectedSize;
    serverSize_ = -1;
    ExpectedSize = -1;
    OpenLocal(local, mode, true);
    restartOffset_ = mode > 1 ? RestartAt : 0;
    retrieveClock_.start();
    SetState(fsRetrieving);
    const bool restart = mode > 1;
    PushCommand("RETR " + remote);
    if (restart) PushCommand("REST " + std::to_string(RestartAt));
    if (PassiveMode) PushCommand("PASV");
    PushCommand(std::string("TYPE ") + (FileType == ftAscii ? "A" : "I"));
    PostLog(restart ? 9 : 6);
    if (!OpenDataConnection()) {
        stack_.clear();
        SetState(fsReady);
        FinishLocal(false);
        return false;
    }
    return true;
}

bool TCmCustomFtpClient::Store(const std::string& remote, const std::string& local, uint8_t mode) {
    if (state_ != fsReady || remote.empty() || !Clean(remote)) return false;
    if (!OpenLocal(local, mode, false)) return false;
    RemoteFileName = remote;
    LocalFileName = local;
    BytesTransferred = 0;
    abort_ = false;
    dataDone_ = replyDone_ = false;
    sendAllowed_ = sendDone_ = false;
    SetState(fsStoring);
    const bool restart = mode > 2;
    if (restart) {
        PushCommand("STOR " + remote);
        PushCommand("REST " + std::to_string(RestartAt));
    } else {
        PushCommand((mode == 0 ? "APPE " : mode == 1 ? "STOR " : "STOU ") + remote);
    }
    if (PassiveMode) PushCommand("PASV");
    PushCommand(std::string("TYPE ") + (FileType == ftAscii ? "A" : "I"));
    PostLog(restart ? 9 : 7);
    if (!OpenDataConnection()) {
        stack_.clear();
        SetState(fsReady);
        return false;
    }
    return true;
}

// ---- data connection

int64_t TCmCustomFtpClient::AnnouncedSize(const std::string& line) {
    // "150 Opening BINARY mode data connection for f.bin (102400 bytes)."
    const auto bytes = line.rfind(" bytes)");
    const auto open = bytes == std::string::npos ? bytes : line.rfind('(', bytes);
    if (open == std::string::npos) return -1;
    int64_t v = 0;
    for (size_t i = open + 1; i < bytes; ++i) {
        if (line[i] < '0' || line[i] > '9' || v > (int64_t{1} << 50)) return -1;
        v = v * 10 + (line[i] - '0');
    }
    return bytes > open + 1 ? v : -1;
}

bool TCmCustomFtpClient::OpenDataConnection() {
    CloseSockets(false);  // a leftover connection; the local file of this transfer is already open
    try {
        if (PassiveMode) {
            dataSocket_ = dataSock_.NewSocket();
            dataSock_.SelectAsyncEvents(dataSocket_, 35);
            PopAndSend();  // TYPE
            return true;
        }
        auto* d = WinsockDispatcher();
        TWsConnection* c = d ? d->Connection() : nullptr;
        if (!c) return false;
        TSockAddr local;
        if (dataSock_.LocalAddress(c->OwnSocket, &local) < 0) return false;
        listenSocket_ = dataSock_.NewSocket();
        dataSock_.SelectAsyncEvents(listenSocket_, 43);
        local.port = 0;
        if (dataSock_.BindAddress(listenSocket_, local) < 0) return false;
        if (dataSock_.LocalAddress(listenSocket_, &local) < 0) return false;
        // Listening before the PORT line: the server may connect as soon as it reads it.
        if (dataSock_.StartListening(listenSocket_, 5) != 0) return false;
        std::string addr = p::AddressToText(local.host);
        for (char& ch : addr)
            if (ch == '.') ch = ',';
        SendCommand("PORT " + addr + "," + std::to_string(local.port >> 8) + "," + std::to_string(local.port & 0xFF));
        return true;
    } catch (const ECmSocketException& e) {
        PostError(e.ErrorCode, {});
        return false;
    }
}

void TCmCustomFtpClient::ConnectPassive(const std::string& reply) {
    const auto open = reply.find('('), close = reply.find(')', open == std::string::npos ? 0 : open);
    int n[6] = {-1, -1, -1, -1, -1, -1};
    if (open != std::string::npos && close != std::string::npos)
        std::sscanf(reply.substr(open + 1, close - open - 1).c_str(), "%d,%d,%d,%d,%d,%d", &n[0], &n[1], &n[2], &n[3],
                    &n[4], &n[5]);
    const int port = (n[4] >= 0 && n[4] < 256 && n[5] >= 0 && n[5] < 256) ? n[4] * 256 + n[5] : 0;
    auto* d = WinsockDispatcher();
    if (port == 0 || dataSocket_ < 0 || !d) {
        Unexpected(227);
        return;
    }
    // Only the control connection's peer: a reply naming another host is not followed.
    dataPeer_ = {d->RemoteAddress.host, static_cast<uint16_t>(port)};
    dataSock_.ConnectTo(dataSocket_, dataPeer_);
    PopAndSend();
}

int TCmCustomFtpClient::ReceiveData(bool report) {
    if (dataSocket_ < 0) return 0;
    char sink[4096];
    // Draining a connection that has ended: nothing more is kept.
    if (!report) return static_cast<int>(p::SocketReceive(dataSocket_, sink, sizeof sink));
    auto receive = [&](char* buffer, long length) { return dataSock_.Receive(dataSocket_, buffer, length); };
    if (state_ == fsListing) {
        const long n = receive(data_.data(), static_cast<long>(kReceiveBlock));
        if (n > 0) {
            if (listing_.size() + static_cast<size_t>(n) > kMaxListing) {
                FailTransfer(-1004, "Listing too long");
                return 0;
            }
            listing_.append(data_.data(), static_cast<size_t>(n));
            BytesTransferred += n;
        }
        return static_cast<int>(n);
    }
    if (state_ == fsRetrieving && file_ && !abort_) {
        if (transferTimer_ && TransferTimeout >= 1) RearmTransferTimer();
        const long n = receive(data_.data(), static_cast<long>(kReceiveBlock));
        if (n > 0) {
            // No more than the size the server announced in its 150 (ASCII
            // line ends may double it). The listing's size is only a hint: a
            // file a decoder appends to grows between LIST and RETR, so
            // without a 150 size the overall bound holds (or the listed size
            // where that is larger).
            const int lineEnds = FileType == ftBinary ? 1 : 2;
            const int64_t bound =
                serverSize_ >= 0 ? std::max<int64_t>(serverSize_ - restartOffset_, 0) * lineEnds
                                 : std::max(MaxRetrieveSize, std::max<int64_t>(announced_ - restartOffset_, 0) * lineEnds);
            if (BytesTransferred + n > bound) {
                FailTransfer(426, "Transfer too long: more than " + std::to_string(bound) + " bytes");
                return 0;
            }
            if (file_->write(data_.data(), n) != n) {
                FailTransfer(-101, LibraryErrorText(101));
                return 0;
            }
            BytesTransferred += n;
            const qint64 ms = retrieveClock_.elapsed();
            if (MinTransferRate > 0 && ms > RateGraceMs && BytesTransferred * 1000 < MinTransferRate * ms) {
                FailTransfer(426, "Transfer too slow: less than " + std::to_string(MinTransferRate) + " bytes/s");
                return 0;
            }
            PostStatus(7);
        }
        return static_cast<int>(n);
    }
    return static_cast<int>(receive(sink, sizeof sink));
}

void TCmCustomFtpClient::SendData() {
    if (!file_) {
        if (state_ >= fsListing) SetState(fsReady);
        return;
    }
    // Before the server's 150, or (active mode) before the server connected:
    // the write notification of the data connection resumes here; the
    // transfer timer ends a wait that never ends. A notification that comes
    // after the end is sent finds nothing to do (the side is shut once).
    if (!sendAllowed_ || sendDone_ || dataSocket_ < 0) return;
    while (!file_->atEnd() && !abort_) {
        RearmTransferTimer();
        const qint64 n = file_->read(data_.data(), static_cast<qint64>(kBlock));
        if (n <= 0) break;
        const long sent = dataSock_.Send(dataSocket_, data_.data(), static_cast<long>(n));
        // A failed send reports the error, which ends the transfer and frees the file.
        if (!file_ || dataSocket_ < 0) return;
        if (sent < n) {
            file_->seek(file_->pos() - (n - std::max<long>(sent, 0)));
            if (sent <= 0) return;  // the next write notification resumes here
        }
        BytesTransferred += sent;
        PostStatus(7);
    }
    sendDone_ = true;
    dataSock_.HalfClose(dataSocket_, 1);
}

void TCmCustomFtpClient::DataEvent(int socket, int event, int error) {
    if (error != 0) {
        FailTransfer(error, {});
        return;
    }
    switch (event) {
    case p::kSockAccept: {
        if (socket != listenSocket_) return;
        TSockAddr peer;
        const int s = dataSock_.AcceptConnection(listenSocket_, &peer);
        if (s < 0) return;
        auto* d = WinsockDispatcher();
        if (dataSocket_ >= 0 || !d || peer.host != d->RemoteAddress.host) {  // only the server, only once
            p::SocketClose(s);
            return;
        }
        dataSocket_ = s;
        dataPeer_ = peer;
        dataSock_.SelectAsyncEvents(dataSocket_, 35);
        break;
    }
    case p::kSockRead:
        if (socket != dataSocket_) break;
        // Blocks that are already there are taken at once; one notification per
        // block would leave the loopback pipe idle between them.
        for (int i = 0; i < 8 && socket == dataSocket_; ++i)
            if (ReceiveData() < static_cast<int>(kReceiveBlock)) break;
        break;
    case p::kSockWrite:
        if (socket == dataSocket_ && state_ == fsStoring) SendData();
        break;
    case p::kSockClose:
        if (socket != dataSocket_) return;
        if (state_ == fsListing || state_ == fsRetrieving) {
            while (ReceiveData() > 0) {
            }
        }
        if (state_ >= fsListing && state_ <= fsStoring) {
            dataDone_ = true;
            TransferFinished();
        }
        break;
    default: break;
    }
}

void TCmCustomFtpClient::FailTransfer(int code, const std::string& text) {
    // One report per transfer: a socket that never connected fails again on every read.
    if (abort_ || state_ < fsListing || state_ > fsStoring) return;
    abort_ = true;
    stack_.clear();
    // Not drained: what is still coming (an endless stream, say) is not read.
    CloseDataConnection(false);
    if (owed_ > 0) {
        // The server still answers the command at hand (426 after a reset,
        // 425 for a data connection it never got): that reply is this
        // transfer's, not the next command's.
        failing_ = true;
        failCode_ = code;
        failText_ = text;
        return;
    }
    SetState(fsReady);
    PostError(code, text);
}

void TCmCustomFtpClient::TransferFinished() {
    // Complete only with the end of the data and the server's confirmation, in either order.
    if (!dataDone_ || !replyDone_ || abort_) return;
    std::string why;
    int code = 0;
    if (state_ == fsListing) {
        PostStatus(6, listing_);
    } else if (state_ == fsRetrieving && FileType == ftBinary && announced_ >= 0 &&
               BytesTransferred < announced_ - restartOffset_) {
        // Fewer bytes than the server said it would send: the old file stays.
        // (In ASCII mode line ends may change the count.)
        FailTransfer(426, "Transfer incomplete: " + std::to_string(BytesTransferred) + " of " +
                              std::to_string(announced_ - restartOffset_) + " bytes");
    } else if ((code = FinishLocal(true, &why)) != 0) {
        FailTransfer(code, why);
    } else {
        PostStatus(8);
    }
}

void TCmCustomFtpClient::CloseDataConnection(bool drain) {
    CloseSockets(drain);
    FinishLocal(false);
    FileLength = 0;
}

void TCmCustomFtpClient::CloseSockets(bool drain) {
    if (dataSocket_ >= 0) {
        p::SocketSelectEvents(dataSocket_, 0, nullptr);
        p::SocketShutdown(dataSocket_, 1);
        // What is still there is taken without a report: the transfer has ended
        // (or failed, and said so); a data connection that never came up would
        // only fail once more.
        if (drain && (state_ == fsListing || state_ == fsRetrieving)) {
            while (ReceiveData(false) > 0) {
            }
        }
        p::SocketShutdown(dataSocket_, 2);
        p::SocketClose(dataSocket_);
        dataSocket_ = -1;
    }
    if (listenSocket_ >= 0) {
        p::SocketClose(listenSocket_);
        listenSocket_ = -1;
    }
}

// ---- state

void TCmCustomFtpClient::SetState(uint8_t n) {
    if (n == fsReady || n == fsClosed) failing_ = false;
    if (n == fsReady) {
        CloseDataConnection(true);
        state_ = fsReady;
        return;
    }
    if (n != fsClosed) {
        state_ = n;
        return;
    }
    DeleteTransferTimer();
    CloseDataConnection(false);
    const uint8_t before = state_;
    const unsigned reported = closeReports_;
    if (PortState() == psOpen) SetOpen(false);  // runs WsDisconnect, which comes back here
    LoggedIn = false;
    stack_.clear();
    owed_ = 0;
    if (closeReports_ != reported) {
        // The nested step has told the close. After a login it said "logged
        // out" and the closed client follows; before, its status 0 was all.
        if (before >= fsReady) PostStatus(0);
    } else {
        ++closeReports_;
        if (state_ >= fsReady) {
            PostStatus(2);
            PostLog(2);
        } else {
            PostStatus(0);
        }
    }
    state_ = fsClosed;
}

void TCmCustomFtpClient::WsConnect() {
    discardReplies_ = false;
    multiLine_ = false;
    owed_ = 0;
    // The connect time-out runs on until the login is complete: a server that
    // never finishes its greeting must not hold the client for ever.
    reply_.SetEnabled(true);
    if (TCmBaseDispatcher* d = Dispatcher(); d && !handlerRegistered_) {
        d->AddEventHandler(this, [this](uint32_t m, uint32_t w, int32_t l) { OnDispatcherEvent(m, w, l); });
        handlerRegistered_ = true;
    }
    SetState(fsLoggingIn);
    TCmCustomWinsockPort::WsConnect();
}

void TCmCustomFtpClient::WsError(int error) {
    TCmCustomWinsockPort::WsError(error);
    if (destroying_) return;
    if (error == kCmBufferTooBig) {
        discardReplies_ = true;
        PostError(-1004, "Telnet subnegotiation too long");
        window_.Post(kCmClosePortMsg, 0, 0);
        return;
    }
    if (state_ == fsClosed && PortState() == psOpen) {
        // The connection was never made (refused, unreachable): said at once, with the server.
        connectTimer_.stop();
        const std::string why = error == p::kWsaEconnrefused ? std::string("connection refused") : LibraryErrorText(error);
        PostError(error, ServerAddress() + ":" + WsPort() + ": " + why);
        // Only the port closes: its disconnected notification reports the one status 0
        // (a connection that never came up has nothing more to close).
        if (Window()) Window()->Post(kCmClosePortMsg, 0, 0);
        else window_.Post(kCmClosePortMsg, 0, 0);
    }
}

void TCmCustomFtpClient::WsDisconnect() {
    if (logoutLoop_) logoutLoop_->quit();
    connectTimer_.stop();
    if (TCmBaseDispatcher* d = Dispatcher(); d && handlerRegistered_) d->RemoveEventHandler(this);
    handlerRegistered_ = false;
    reply_.SetEnabled(false);
    SetState(fsClosed);
    TCmCustomWinsockPort::WsDisconnect();
}

// ---- replies

void TCmCustomFtpClient::Unexpected(int code) {
    stack_.clear();
    if (code == 221 || code == 421) {
        SetState(fsClosed);
        return;
    }
    if (state_ > fsReady) SetState(fsReady);
    PostError(code, replyBuffer_);
}

void TCmCustomFtpClient::HandleReply(int code, const std::string& line) {
    if (discardReplies_) return;  // the session is being ended
    if (code == 221 && logoutLoop_) logoutLoop_->quit();
    if (multiLine_) {
        if (line.rfind(endPrefix_, 0) != 0) {
            if (replyBuffer_.size() + line.size() > kMaxReply) {
                // A reply without end: the server is not speaking FTP.
                multiLine_ = false;
                discardReplies_ = true;
                stack_.clear();
                PostError(-1004, "Reply too long");
                SetState(fsClosed);
                return;
            }
            replyBuffer_ += line;
            return;
        }
        multiLine_ = false;
    } else {
        replyBuffer_ = line;
        if (line.size() > 3 && line[3] == '-') {
            multiLine_ = true;
            endPrefix_ = line.substr(0, 3) + " ";
            return;
        }
    }
    // Each command has one final reply: one that comes while a later command
    // is waiting answers a command given up on (a time-out) and is dropped.
    const bool final = code >= 200 && code < 600;
    const bool closing = code == 221 || code == 421;
    if (final && owed_ > 1 && !closing) {
        --owed_;
        return;
    }
    if (final && owed_ > 0) --owed_;
    if (failing_ && !closing) {
        if (final && owed_ == 0) {
            SetState(fsReady);
            PostError(failCode_, failText_);
        }
        return;
    }
    auto after4 = [](const std::string& s) { return s.size() > 4 ? s.substr(4) : std::string(); };
    auto quoted = [](const std::string& s) {
        const auto a = s.find('"'), b = a == std::string::npos ? a : s.find('"', a + 1);
        return b == std::string::npos ? std::string() : s.substr(a + 1, b - a - 1);
    };
    switch (state_) {
    case fsClosed:
    case fsReady:
        if (code == 125 || code == 150) return;
        if (code == 226) {
            CloseDataConnection(true);
            return;
        }
        Unexpected(code);
        return;
    case fsLoggingIn:
        if (code == 220) {
            std::string greeting = after4(line);
            while (!greeting.empty() && (greeting.back() == '\n' || greeting.back() == '\r')) greeting.pop_back();
            PostStatus(1, greeting);
            SendCommand("USER " + UserName);
        } else if (code == 202) {
        } else if (code == 230) {
            connectTimer_.stop();
            state_ = fsReady;
            LoggedIn = true;
            PostStatus(3);
        } else if (code == 331) {
            SendCommand("PASS " + Password);
        } else if (code == 332) {
            SendCommand("ACCT " + Account);
        } else {
            Unexpected(code);
        }
        return;
    case fsListing:
    case fsRetrieving:
    case fsStoring:
        if (code == 125 || code == 150) {
            if (const int64_t said = state_ == fsRetrieving ? AnnouncedSize(line) : -1; said >= 0)
                announced_ = serverSize_ = said;
            // The server takes data only once it accepted the store command.
            if (state_ == fsStoring && !sendAllowed_) {
                sendAllowed_ = true;
                SendData();
            }
            return;
        }
        if (code < 200) return;
        if (code == 200 || code == 350) {
            PopAndSend();
        } else if (code == 226 || code == 250) {
            replyDone_ = true;
            TransferFinished();
        } else if (code == 227) {
            ConnectPassive(line);
        } else {
            Unexpected(code);
        }
        return;
    case fsRenaming:
        if (code == 226) return;
        if (code == 250) PostStatus(4);
        else if (code == 350) PopAndSend();
        else Unexpected(code);
        return;
    case fsMisc:
        if (code >= 211 && code <= 215) {
            PostStatus(6, after4(replyBuffer_));
        } else if (code == 225 || code == 226) {
            SetState(fsReady);
        } else if (code == 250) {
            PostStatus(4);
        } else if (code == 257) {
            replyBuffer_ = quoted(line);
            PostStatus(5, replyBuffer_);
        } else {
            Unexpected(code);
        }
        return;
    case fsMakingDir:
        if (code == 250 || code == 257) SetState(fsReady);
        else Unexpected(code);
        return;
    default: return;
    }
}

}  // namespace nv::transfer
