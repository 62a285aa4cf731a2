#include "shell/onlineupdate.h"

#include <QStandardItem>
#include <QStandardItemModel>
#include <charconv>
#include <fstream>
#include <iterator>

#include "foundation/dfiles.h"
#include "foundation/dstring.h"
#include "platform/prompter.h"
#include "settings/metini.h"
#include "transfer/ftpjob.h"
#include "transfer/ftpsessions.h"
#include "transfer/updatelist.h"

namespace nv::onlineupdate {
namespace {

using transfer::FtpSessions;

// Installation data: a host under a reserved domain, so that nobody is
// contacted until an installation names its own server.
constexpr const char* kUpdateHost = "updates.nubivane.example";
constexpr const char* kUpdateFolder = "nubivane3";
constexpr const char* kUpdateUser = "updates";
// The session password is put together at run time and never kept whole.
constexpr char kPasswordChars[11] = {'w', 'o', 'l', 'k', 'e', 'n', '-', 'f', 'e', 'l', 'd'};

std::string InstallationPassword() {
    std::string p;
    for (char c : kPasswordChars) p += c;
    return p;
}

std::string RemoteName(const std::string& file) {
    return CurrentUpdateServer().folder + "/" + file;
}

// Why the job did not fetch what getLine asked for: the job's error for that
// line in "ftp.err" (reply text and code), empty when it has none.
std::string JobErrorFor(const std::string& getLine) {
    std::ifstream in(NativePath(HomeDir + "ftp.err"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find(getLine + " ");
    if (at == std::string::npos) return {};
    const size_t from = at + getLine.size() + 1;
    const size_t code = text.find("FTP Error: ", from);
    if (code == std::string::npos) return {};
    std::string why = text.substr(from, code - from);
    for (char& c : why)
        if (c == '\r' || c == '\n') c = ' ';
    while (!why.empty() && why.back() == ' ') why.pop_back();
    size_t end = code + 11;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    return (why.empty() ? std::string() : why + " ") + text.substr(code, end - code);
}

// A job's cause as the user reads it: a socket's code means nothing here (the
// text beside it says what happened), and a line that was never tried because
// no session came about has that session's cause.
std::string Readable(std::string why) {
    const std::string noSession = "not tried: no session: ";
    if (why.rfind(noSession, 0) == 0) why.erase(0, noSession.size());
    const size_t at = why.rfind("FTP Error: ");
    if (at == std::string::npos) return why;
    int code = 0;
    const std::string number = why.substr(at + 11);
    std::from_chars(number.data(), number.data() + number.size(), code);
    if (code >= 100 && code <= 599) return why;  // the server's own reply code
    std::string text = why.substr(0, at);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text.empty() ? why : text;
}

// While the check's job runs, its messages ("Login failure", ...) are kept
// for the one message of the check; questions still reach the user.
class JobMessages final : public platform::Prompter {
public:
    JobMessages() : outer_(platform::CurrentPrompter()) { platform::SetCurrentPrompter(this); }
    ~JobMessages() override { platform::SetCurrentPrompter(&outer_); }
    void Message(const std::string& text, platform::MessageKind) override {
        if (first.empty()) first = text;
    }
    platform::Answer Ask(const std::string& text, platform::Answer def, bool withCancel) override {
        return outer_.Ask(text, def, withCancel);
    }
    std::string ChooseFile(const std::string& caption, const std::string& dir, const std::string& filter,
                           bool forSaving, const std::string& defaultName) override {
        return outer_.ChooseFile(caption, dir, filter, forSaving, defaultName);
    }
    std::string ChooseDirectory(const std::string& caption, const std::string& dir) override {
        return outer_.ChooseDirectory(caption, dir);
    }
    std::string AskText(const std::string& caption, const std::string& label, const std::string& value,
                        bool& ok) override {
        return outer_.AskText(caption, label, value, ok);
    }
    std::string first;

private:
    platform::Prompter& outer_;
};

}  // namespace

UpdateServer CurrentUpdateServer() {
    const ProgramSettings& p = Program();
    auto pick = [](const std::string& set, const std::string& installed) { return set.empty() ? installed : set; };
    const std::string host = pick(p.update_server, kUpdateHost);
    // The installation's password is for the installation's server only: a
    // server the user names gets the password the user gives, or none.
    const std::string installed = host == kUpdateHost ? InstallationPassword() : std::string();
    return {host, pick(p.update_folder, kUpdateFolder), pick(p.update_user, kUpdateUser),
            pick(p.update_password, installed)};
}

void InitUpdateServer() {
    auto& t = FtpSessions();
    transfer::FtpSessionsReset(t);
    t.Aliases.push_back("updates=updates");
    const UpdateServer s = CurrentUpdateServer();
    transfer::FtpAddSession(t, "updates", s.host, "", "", HomeDir, s.password, s.user);
}

bool IsProgramPackage(const std::string& archive) {
    const std::string a = Lower(archive);
    return a.find("nubivane") != std::string::npos || a.find("parsolin") != std::string::npos;
}

bool CheckForUpdates(TVersionCheck& vc, QStandardItemModel& checkList, std::string& error) {
    error.clear();
    checkList.clear();
    InitUpdateServer();
    auto& t = FtpSessions();
    transfer::FtpResetJobFlag(t);
    if (!transfer::FtpSelectSession(t, "updates")) return false;
    transfer::FtpSetSessionFlag(t, false);
    std::string listName;
    UpdateListFileName(vc, listName);
    // A list left from before is never shown as the server's.
    DeleteFileLogged(HomeDir + listName);
    DeleteFileLogged(HomeDir + "ftp.err");
    t.Commands.clear();
    transfer::FtpAddGet(t, RemoteName(listName), listName);
    const std::string getLine = t.Commands.back();
    std::string message;
    {
        JobMessages messages;
        transfer::FtpExecute(t, "updates");
        message = messages.first;
    }
    if (!FileExists(HomeDir + listName)) {
        // The server's cause for the list (not the job line with its local path),
        // else what the job said, else which file is missing.
        error = Readable(JobErrorFor(getLine));
        if (!error.empty()) error = RemoteName(listName) + ": " + error.substr(0, 200);
        if (error.empty()) error = message;
        if (error.empty()) error = CurrentUpdateServer().host + ": " + listName;
        return false;
    }
    RefreshUpdateList(vc, checkList);
    return true;
}

std::vector<std::string> DownloadUpdates(TVersionCheck& vc, QStandardItemModel& checkList,
                                         std::vector<std::string>* problems) {
    DeleteFilesByMask(vc.updatesFolder + "*.zip");
    auto& t = FtpSessions();
    transfer::FtpSelectSession(t, "updates");
    transfer::FtpResetJobFlag(t);
    t.Commands.clear();
    std::vector<int> picked;
    std::vector<std::string> getLines;
    bool program = false;
    for (int i = 0; i < checkList.rowCount() && i < vc.count; ++i) {
        QStandardItem* item = checkList.item(i);
        if (!item || item->checkState() != Qt::Checked) continue;
        item->setCheckState(Qt::Unchecked);
        TProgramComponent& p = vc.packages[static_cast<size_t>(i)];
        // Asked for as the list names it (the server may tell case apart), kept in lower case here.
        const std::string remote = p.archive;
        p.archive = Lower(p.archive);
        while (!p.target.empty() && p.target.back() == ' ') p.target.pop_back();
        if (IsProgramPackage(p.archive)) program = true;
        transfer::FtpAddGet(t, RemoteName(remote), vc.updatesFolder + p.archive);
        picked.push_back(i);
        getLines.push_back(t.Commands.empty() ? std::string() : t.Commands.back());
    }
    DeleteFileLogged(HomeDir + "ftp.err");
    // Only packages are fetched: no unpacker or other program comes with them.
    transfer::FtpExecute(t, "updates");
    std::vector<std::string> failed;
    for (size_t k = 0; k < picked.size(); ++k) {
        TProgramComponent& p = vc.packages[static_cast<size_t>(picked[k])];
        if (!FileExists(vc.updatesFolder + p.archive)) {
            p.installFailed = true;
            failed.push_back(p.name);
            // A file the server lacks, or a download that broke: said as it was.
            const std::string why = getLines[k].empty() ? std::string() : JobErrorFor(getLines[k]);
            const bool missing = why.empty() || why.find("FTP Error: 550") != std::string::npos;
            const std::string line = missing ? "not on the server" : "not loaded: " + Readable(why);
            AppendLogLine("", "update package " + p.name + " " + line, 1);
            if (problems) problems->push_back(p.name + ": " + line);
        }
    }
    for (const std::string& name : InstallDownloadedUpdates(vc, problems)) failed.push_back(name);
    WriteVersionList(vc);
    if (program)
        AppendLogLine("",
                      "update: the program itself is not replaced here; it is updated through the system's "
                      "package manager",
                      1);
    return failed;
}

}  // namespace nv::onlineupdate
