#pragma once
// An FTP job over the internal client: the queued command lines of the session
// table run one after the other, driven by the client's status events.
#include "transfer/cmftp.h"
#include "transfer/ftpsessions.h"

#include <functional>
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

class TFtpJobRunner {
public:
    TFtpJobRunner(TFtpSessionTable& table, TCmCustomFtpClient& client);
    // Logs in and runs the queue; false when the login could not start.
    bool Run();
    // Esc or a closed window: the queue is dropped and the client logs out.
    void Abort();

    int JobState = jsFinished;
    std::string Caption, StatusPanel1, StatusPanel2;
    int Progress = 0;
    std::vector<std::string> ReplyLines;
    std::function<void(const std::string&)> OnMessage;  // "Login failure", "Transfer timed out"

private:
    void NextCommand();
    void Status(TFtpStatusCode code, const std::string& text);
    void Error(int code, const std::string& text);
    void Listing(const std::string& text);
    bool Done() const;

    TFtpSessionTable& t_;
    TCmCustomFtpClient& c_;
    std::string remote_, local_, currentLine_;
    int64_t total_ = 0;
    bool waitMkdir_ = false;
    bool wildcard_ = false;
};

// Runs the queued job of the alias with the internal client; false when no
// job ran (unknown alias or session, or an external session).
bool FtpExecute(TFtpSessionTable& table, const std::string& alias, TCmCustomFtpClient& client);

}  // namespace nv::transfer
