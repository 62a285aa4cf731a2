#pragma once
// An FTP job over the internal client: the queued command lines of the session
// table run one after the other, driven by the client's status events.
#include "transfer/cmftp.h"
#include "transfer/ftpsessions.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nv::transfer {

enum : int { jsRunning = 0, jsFinished = 1000, jsAborted = 1092 };

// One entry of a directory listing (UNIX or DOS form).
struct TFtpListEntry {
    std::string Name;
    int64_t Size = -1;  // -1 when the line shows none
    bool Directory = false;
};
// False for header lines and lines that are no entry.
bool ParseListingLine(const std::string& line, TFtpListEntry& entry);
// A listed name may become a local file name.
bool SafeLocalName(const std::string& name);
// A job line without its trailing blanks and line end.
std::string Trimmed(std::string line);

class TFtpJobRunner {
public:
    TFtpJobRunner(TFtpSessionTable& table, TCmCustomFtpClient& client);
    ~TFtpJobRunner();
    // Gives the client the session's server and starts the login; false
    // (and "Login failure") when it could not start. Does not wait.
    bool Start();
    // Start, then wait until the queue is empty and the job has ended.
    bool Run();
    // Esc or a closed window: the queue is dropped and the client logs out.
    void Abort();

    int JobState = jsFinished;
    std::string SavedCaption;  // shown again when the connection closes
    std::string Caption, StatusPanel1, StatusPanel2;
    int Progress = 0;
    std::vector<std::string> ReplyLines;
    std::function<void(const std::string&)> OnMessage;  // "Login failure", "Transfer timed out"
    std::function<void()> OnChange;                      // caption, panels or progress changed
    std::function<void(const std::string&)> OnReply;     // one reply line of the server

private:
    void NextCommand();
    // Sends what a job line asks for; false when nothing is awaited. May throw
    // for a local file that cannot be opened.
    bool Issue(const std::string& line);
    void Changed() {
        if (OnChange) OnChange();
    }
    void Message(const std::string& text);
    void Status(TFtpStatusCode code, const std::string& text);
    void Error(int code, const std::string& text);
    void Listing(const std::string& text);
    bool Done() const;
    // One line in "ftp.err" for the command at hand: its text, the cause and the code.
    void AddError(int code, const std::string& text);
    // The connection ended without the job asking for it.
    void ConnectionLost();
    // Drops the lines not done yet, each with its line in "ftp.err": "not tried: " + why.
    void DropRemaining(int code, const std::string& why);
    // " after" and the line at hand in quotes; empty before the first line.
    std::string After() const;
    // The cause of an error as one line; a bare socket code as its text.
    static std::string CauseText(int code, const std::string& text);
    void Logout();

    TFtpSessionTable& t_;
    TCmCustomFtpClient& c_;
    std::string remote_, local_, currentLine_;
    int64_t total_ = 0;
    bool waitMkdir_ = false;
    bool wildcard_ = false;
    static constexpr size_t kMaxReplyLog = size_t{1} << 20;
    size_t replyBytes_ = 0;
    bool loggingOut_ = false;  // the job ends the session itself
    bool lineFailed_ = false;  // the command at hand has its line in "ftp.err"
    bool loggedIn_ = false;
    int lastReplyCode_ = 0;
    std::string lastReply_;
};

// The window of an internal job: it owns the client, shows the runner's
// caption, panels and progress, and calls Abort for Esc or when closed.
class TFtpJobView {
public:
    virtual ~TFtpJobView() = default;
    virtual TCmCustomFtpClient& Client() = 0;
    virtual void Attach(TFtpJobRunner& job) = 0;
    virtual void Detach() = 0;
};
// The job window of this library's windows (InstallTransferWindows); unset, jobs
// run without a window.
using FtpJobViewFactory = std::function<std::unique_ptr<TFtpJobView>(TFtpSessionTable&)>;
void SetFtpJobView(FtpJobViewFactory factory);
bool FtpJobViewSet();

// Runs the queued job of the alias: an external session through its program,
// an internal one with the client (of the job window when one is installed).
// False when no job ran.
bool FtpExecute(TFtpSessionTable& table, const std::string& alias);
bool FtpExecute(TFtpSessionTable& table, const std::string& alias, TCmCustomFtpClient& client);

// The external program on the built script; false when the program or the
// script is missing or the program could not be started.
bool FtpRunExternal(TFtpSessionTable& table);
// What the external program reads: the script with the real login and native
// local paths.
std::string FtpExternalInput(const TFtpSessionTable& table);

// Fetches the settings file through the alias "update" and tells the outcome.
// True when a new copy arrived.
bool FtpFetchUpdate(TFtpSessionTable& table);

}  // namespace nv::transfer
