#pragma once
// FTP client over the socket port: one control connection (reply lines cut by
// a data packet) and one data connection at a time, passive or active. Every
// status, error and reply reaches the owner through a posted message, never
// from inside a socket callback.
#include "transfer/cmpacket.h"

#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nv::transfer {

enum TFtpFileType : uint8_t { ftAscii = 0, ftBinary = 1 };
using TFtpStatusCode = uint8_t;
using TFtpLogCode = uint8_t;

enum : uint32_t { kFtpErrorMsg = 2845, kFtpLogMsg = 2846, kFtpReplyMsg = 2847, kFtpStatusMsg = 2848, kFtpTimeoutMsg = 2849 };

enum : uint8_t {
    fsClosed = 0, fsLoggingIn = 1, fsReady = 2, fsListing = 3, fsRetrieving = 4, fsStoring = 5, fsRenaming = 6,
    fsMisc = 7, fsMakingDir = 8,
};

class TCmCustomFtpClient;

class TCmFtpLog : public TCmBaseComponent {
public:
    ~TCmFtpLog() override;
    bool Enabled = false;
    std::string FtpHistoryName;
    TCmCustomFtpClient* FtpClient = nullptr;
    virtual void UpdateLog(TFtpLogCode code);
};

class TCmCustomFtpClient : public TCmCustomWinsockPort {
public:
    TCmCustomFtpClient();
    ~TCmCustomFtpClient() override;

    std::string Account;
    int ConnectTimeout = 0;
    TFtpFileType FileType = ftBinary;
    std::string Password;
    bool PassiveMode = false;
    int TransferTimeout = 1092;
    std::string UserName;
    TCmFtpLog* FtpLog() const { return log_; }
    void SetFtpLog(TCmFtpLog* log);
    // A removed log is unlinked; a free log inserted beside a client without one becomes its log.
    void Notification(TCmBaseComponent* component, TOperation operation) override;

    std::function<void(TCmCustomFtpClient*, int code, const std::string& text)> OnFtpError;
    std::function<void(TCmCustomFtpClient*, TFtpLogCode code)> OnFtpLog;
    std::function<void(TCmCustomFtpClient*, int code, const std::string& line)> OnFtpReply;
    std::function<void(TCmCustomFtpClient*, TFtpStatusCode code, const std::string& info)> OnFtpStatus;

    int64_t BytesTransferred = 0;
    int64_t FileLength = 0;
    int64_t RestartAt = 0;
    std::string RemoteFileName;
    std::string LocalFileName;
    bool LoggedIn = false;
    // Size the caller knows for the next Retrieve (-1: none), from the
    // server's listing; a download that ends shorter than this or than the
    // size in the server's 150 fails. Only the 150's size bounds it from
    // above: a listed file may grow before it is fetched.
    int64_t ExpectedSize = -1;
    // A download without a size in its 150 stops past this many bytes (or
    // past its listed size where that is larger).
    int64_t MaxRetrieveSize = int64_t{512} << 20;
    // A download slower than this on average (bytes per second), once
    // RateGraceMs have passed since it began, is given up: a peer that drips
    // a byte now and then would keep the idle timer fed for hours. 0: no bound.
    int64_t MinTransferRate = 1024;
    int RateGraceMs = 60000;
    uint8_t State() const { return state_; }
    // Commands sent on the control connection, for tests and logs (the password masked).
    std::vector<std::string> SentLines;

    bool Login();
    bool Logout();
    bool ChangeDirectory(const std::string& directory);
    bool Delete(const std::string& name);
    bool ListDirectory(const std::string& path, bool fullList);
    bool MakeDirectory(const std::string& directory);
    bool Rename(const std::string& oldName, const std::string& newName);
    bool Retrieve(const std::string& remote, const std::string& local, uint8_t mode);
    bool SendRawCommand(const std::string& line);
    bool Status(const std::string& path);
    bool Store(const std::string& remote, const std::string& local, uint8_t mode);

    // The 32-entry command stack (first pushed = sent last).
    void PushCommand(const std::string& line);
    size_t StackCount() const { return stack_.size(); }

protected:
    void WsConnect() override;
    void WsDisconnect() override;
    void WsError(int error) override;

private:
    void SendCommand(const std::string& line);
    void PopAndSend();
    void SetState(uint8_t n);
    void PostError(int code, const std::string& text);
    void PostStatus(TFtpStatusCode code, const std::string& info = {});
    void PostLog(TFtpLogCode code);
    intptr_t ClientProc(uint32_t msg, uintptr_t wParam, intptr_t lParam);
    void HandleReply(int code, const std::string& line);
    void Unexpected(int code);
    bool OpenDataConnection();
    void ConnectPassive(const std::string& reply);
    void CloseDataConnection(bool drain);
    void CloseSockets(bool drain);
    int ReceiveData(bool report = true);  // report false: draining, data dropped and errors unsaid
    void SendData();
    void DataEvent(int socket, int event, int error);
    // Ends the transfer at hand with one error report, sent once the server
    // has given its final reply to the transfer's command.
    void FailTransfer(int code, const std::string& text);
    void TransferFinished();
    void OnDispatcherEvent(uint32_t msg, uint32_t wParam, int32_t lParam);
    void RearmTransferTimer();
    void DeleteTransferTimer();
    bool OpenLocal(const std::string& local, uint8_t mode, bool retrieving);
    // Closes the local file; a complete download takes the target's name.
    // When its last bytes cannot be written or that rename fails: the run-time
    // error code (3 or 5) and the reason in why, the old file kept; else 0.
    int FinishLocal(bool complete, std::string* why = nullptr);
    // The size in a 150 reply ("(102400 bytes)"), -1 when it names none.
    static int64_t AnnouncedSize(const std::string& line);

    bool abort_ = false;
    std::vector<std::string> stack_;
    TSockAddr dataPeer_;
    int dataSocket_ = -1;
    int listenSocket_ = -1;
    TCmWindow window_{"ftpClientWindow"};
    TCmDataPacket reply_;
    std::vector<char> data_;
    std::string listing_;
    std::string replyBuffer_;
    std::unique_ptr<QFile> file_;
    std::string finalName_;  // an overwrite goes to a file beside the target until it is complete
    bool multiLine_ = false;
    std::string endPrefix_;
    bool destroying_ = false;
    uint8_t state_ = fsClosed;
    TCmSocket dataSock_;
    int transferTimer_ = 0;
    bool handlerRegistered_ = false;
    QTimer connectTimer_;
    TCmFtpLog* log_ = nullptr;
    bool dataDone_ = false;   // the data connection ended (EOF)
    bool replyDone_ = false;  // 226 or 250 arrived
    bool sendAllowed_ = false;  // 125 or 150 arrived for a store
    bool sendDone_ = false;     // the whole file is sent and the sending side shut
    bool discardReplies_ = false;  // the session is ended for a reply beyond every bound
    int64_t announced_ = -1;       // size the server (or the caller) gave for the download
    int64_t serverSize_ = -1;      // size in the server's 150: more than that is refused
    int64_t restartOffset_ = 0;
    QElapsedTimer retrieveClock_;  // since the retrieval began, for the rate bound
    bool progressPosted_ = false;  // a status 7 waits in the queue
    int owed_ = 0;                 // final replies still due for the commands sent
    bool failing_ = false;         // a failed transfer waits for its final reply
    int failCode_ = 0;
    std::string failText_;
    unsigned closeReports_ = 0;    // closes told to the owner (the nested close tells once)
    QEventLoop* logoutLoop_ = nullptr;
    // The texts of posted messages, by the key the message carries, until the
    // message is handled; those of messages never handled go with the client.
    intptr_t KeepText(const std::string& s, bool none);
    std::string TakeText(intptr_t key);
    std::map<intptr_t, std::string> postedTexts_;
    intptr_t lastTextKey_ = 0;
};

class TCmFtpClient : public TCmCustomFtpClient {};

}  // namespace nv::transfer
