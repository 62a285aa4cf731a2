#include "transfer/ftpjob.h"

#include "foundation/dlingua.h"
#include "transfer/cmerrors.h"
#include "platform/nativefile.h"
#include "platform/netsocket.h"
#include "foundation/dstring.h"
#include "foundation/shellsettings.h"
#include "platform/prompter.h"


#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace nv::transfer {

namespace {

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> w;
    std::istringstream in(s);
    for (std::string x; in >> x;) w.push_back(x);
    return w;
}

bool ToInt(const std::string& s, int64_t& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

bool IsMonth(const std::string& w) {
    static const char* months[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    if (w.size() != 3) return false;
    std::string l = w;
    for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* m : months)
        if (l == m) return true;
    return false;
}

// The rest of the line after its n-th blank-separated word.
std::string AfterWords(const std::string& line, size_t n) {
    size_t i = 0;
    for (size_t k = 0; k < n; ++k) {
        while (i < line.size() && line[i] == ' ') ++i;
        while (i < line.size() && line[i] != ' ') ++i;
    }
    while (i < line.size() && line[i] == ' ') ++i;
    return line.substr(i);
}

}  // namespace

bool ParseListingLine(const std::string& raw, TFtpListEntry& e) {
    std::string line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    const auto w = Words(line);
    e = {};
    if (w.size() >= 4 && w[0].size() == 8 && w[0][2] == '-' && w[0][5] == '-') {  // DOS: date time size|<DIR> name
        e.Directory = w[2] == "<DIR>";
        if (!e.Directory && !ToInt(w[2], e.Size)) return false;
        e.Name = AfterWords(line, 3);
        return !e.Name.empty();
    }
    if (w.size() < 8 || line.empty() || std::string("-dlcbps").find(line[0]) == std::string::npos) return false;
    // UNIX: the month names the date; size before it; name after day and time or year.
    for (size_t m = 2; m + 2 < w.size(); ++m) {
        if (!IsMonth(w[m])) continue;
        if (!ToInt(w[m - 1], e.Size)) return false;
        e.Directory = line[0] == 'd';
        e.Name = AfterWords(line, m + 3);
        if (line[0] == 'l') e.Name = e.Name.substr(0, e.Name.find(" -> "));
        return !e.Name.empty();
    }
    return false;
}

std::string Trimmed(std::string line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

bool SafeLocalName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) return false;
    for (unsigned char c : name)
        if (c < 32 || c == 127) return false;
    return true;
}

TFtpJobRunner::TFtpJobRunner(TFtpSessionTable& table, TCmCustomFtpClient& client) : t_(table), c_(client) {}

bool TFtpJobRunner::Done() const { return t_.Commands.empty() && JobState != jsRunning; }

TFtpJobRunner::~TFtpJobRunner() {
    c_.OnFtpStatus = nullptr;
    c_.OnFtpError = nullptr;
    c_.OnFtpReply = nullptr;
}

void TFtpJobRunner::Message(const std::string& text) {
    if (OnMessage) OnMessage(text);
    else platform::CurrentPrompter().Message(text, platform::MessageKind::Error);
}

bool TFtpJobRunner::Start() {
    // "ftp.err" holds the failures of this job alone.
    std::remove(NativePath(HomeDir + "ftp.err").c_str());
    loggingOut_ = lineFailed_ = loggedIn_ = false;
    std::string host, port;
    FtpSplitHost(t_.Host(), host, port);
    if (!port.empty()) c_.SetWsPort(port);
    c_.SetServerAddress(host);
    c_.UserName = t_.User();
    c_.Password = t_.Password();
    c_.ConnectTimeout = 545;  // 30 s
    c_.MaxRetrieveSize = std::int64_t{std::max(Settings().ftp_max_mb, 1)} << 20;
    c_.OnFtpStatus = [this](TCmCustomFtpClient*, TFtpStatusCode s, const std::string& text) { Status(s, text); };
    c_.OnFtpError = [this](TCmCustomFtpClient*, int code, const std::string& text) { Error(code, text); };
    c_.OnFtpReply = [this](TCmCustomFtpClient*, int code, const std::string& line) {
        std::string l = line;
        while (!l.empty() && (l.back() == '\r' || l.back() == '\n')) l.pop_back();
        if (line.size() > 3 && line[3] != '-') {
            lastReplyCode_ = code;
            lastReply_ = l;
        }
        // What a server says is kept up to a bound; the client ends a session that floods it.
        if (replyBytes_ > kMaxReplyLog) return;
        replyBytes_ += l.size();
        ReplyLines.push_back(l);
        if (OnReply) OnReply(l);
    };
    JobState = jsRunning;
    bool started = false;
    try {
        started = c_.Login();
    } catch (const std::exception&) {
        started = false;
    }
    if (!started) {
        DropRemaining(-1, "no session: Login failure");
        JobState = jsFinished;
        Message(GetLangTextOr(8709, "Login failure"));
        return false;
    }
    return true;
}

bool TFtpJobRunner::Run() {
    if (!Start()) return false;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (waitMkdir_ && c_.State() == fsReady) {  // a made directory reports no status
            waitMkdir_ = false;
            NextCommand();
        }
        if (Done()) loop.quit();
    });
    poll.start(20);
    loop.exec();
    return true;
}

void TFtpJobRunner::Logout() {
    loggingOut_ = true;
    if (c_.State() != fsClosed) c_.Logout();
}

void TFtpJobRunner::Abort() {
    JobState = jsAborted;
    DropRemaining(-1, "the job was stopped" + After());
    Logout();
}

std::string TFtpJobRunner::After() const {
    return currentLine_.empty() ? std::string() : " after \"" + Trimmed(currentLine_) + "\"";
}

void TFtpJobRunner::DropRemaining(int code, const std::string& why) {
    for (const std::string& line : t_.Commands) {
        const auto w = Words(line);
        // The closing "quit" and the transfer type are no lines with an outcome of their own.
        if (w.empty() || w[0] == "quit" || w[0][0] == 'a' || w[0][0] == 'b') continue;
        t_.Errors.push_back(Trimmed(line) + " not tried: " + why + " FTP Error: " + std::to_string(code));
    }
    t_.Commands.clear();
    FtpSaveErrors(t_);
}

std::string TFtpJobRunner::CauseText(int code, const std::string& text) {
    // A reply of several lines becomes one.
    std::string cause;
    for (char ch : text) {
        if (ch == '\r') continue;
        cause += ch == '\n' ? ' ' : ch;
    }
    while (!cause.empty() && cause.back() == ' ') cause.pop_back();
    // A socket error comes as a bare code: its text says what happened.
    if (cause.empty() && code != 0) cause = CmErrorStrings().GetString(std::abs(code));
    return cause;
}

void TFtpJobRunner::AddError(int code, const std::string& text) {
    if (lineFailed_) return;  // one line per failed job line, whatever the server says after it
    // Before the first line was sent (a failed login) the cause is the first line's.
    if (currentLine_.empty() && !t_.Commands.empty()) {
        currentLine_ = t_.Commands.front();
        t_.Commands.erase(t_.Commands.begin());
    }
    std::string line = Trimmed(currentLine_);
    const std::string cause = CauseText(code, text);
    if (!cause.empty()) line += " " + cause;
    t_.Errors.push_back(line + " FTP Error: " + std::to_string(code));
    lineFailed_ = true;
    FtpSaveErrors(t_);
}

void TFtpJobRunner::ConnectionLost() {
    if (loggingOut_ || JobState == jsFinished) return;
    // 421 is the reply that closes a session; a connection that just ends is told the same way.
    std::string why = "connection closed by " + c_.ServerAddress();
    if (lastReplyCode_ == 421) why += ": " + lastReply_;
    AddError(421, why);
    // The lines after it were never sent: each is told so.
    DropRemaining(421, "the session ended" + (loggedIn_ ? After() : std::string(" at the login")) + ": " + why);
}

void TFtpJobRunner::NextCommand() {
    if (t_.Commands.empty()) return;
    while (!t_.Commands.empty()) {
        const auto w = Words(t_.Commands.front());
        if (w.empty() || (w[0][0] != 'a' && w[0][0] != 'b')) break;
        c_.FileType = w[0][0] == 'a' ? ftAscii : ftBinary;
        t_.Commands.erase(t_.Commands.begin());
        if (t_.Commands.empty()) t_.Commands.push_back("quit");
    }
    currentLine_ = t_.Commands.front();
    t_.Commands.erase(t_.Commands.begin());
    lineFailed_ = false;
    StatusPanel2 = currentLine_;
    Changed();
    bool sent = false;
    try {
        sent = Issue(currentLine_);
    } catch (const std::exception& e) {  // a local file that cannot be opened: said, and the job goes on
        AddError(ExceptionCode(e), e.what());
    }
    if (!sent) QTimer::singleShot(0, [this] { NextCommand(); });  // nothing to wait for
}

bool TFtpJobRunner::Issue(const std::string& line) {
    const auto w = Words(line);
    const std::string word = w.empty() ? std::string() : w[0];
    const std::string rest = AfterWords(line, 1);
    bool sent = true;
    if (word == "quit") {
        Logout();
    } else if (word == "cd") {
        sent = c_.ChangeDirectory(rest);
    } else if (word == "chmod") {
        sent = c_.SendRawCommand(rest);
    } else if (word == "mkdir") {
        sent = c_.MakeDirectory(rest);
        waitMkdir_ = sent;
    } else if (word == "dir") {
        remote_.clear();
        sent = c_.ListDirectory("", true);
    } else if (word == "get" && w.size() >= 2) {
        // A listed name with blanks comes quoted.
        const std::string args = AfterWords(line, 1);
        const size_t close = args.size() > 1 && args[0] == '"' ? args.find('"', 1) : std::string::npos;
        remote_ = close != std::string::npos ? args.substr(1, close - 1) : w[1];
        local_ = close != std::string::npos ? AfterWords(" " + args.substr(close + 1), 0) : AfterWords(line, 2);
        total_ = 0;
        wildcard_ = remote_.find('*') != std::string::npos;
        const auto slash = remote_.rfind('/');
        // A wildcard needs the directory listing; a single file its status line.
        // The name goes to the server as it is, blanks and all, as a plain
        // FTP client sends it: servers take the rest of the line as the name
        // (quotes would become part of it).
        sent = wildcard_ ? c_.ListDirectory(slash == std::string::npos ? "" : remote_.substr(0, slash), true)
                         : c_.Status(remote_);
    } else if (word == "ren" && w.size() >= 3) {
        sent = c_.Rename(w[1], w[2]);
    } else if (word == "put" && w.size() >= 2) {
        const std::string localName = w[1];
        const std::string remote = AfterWords(line, 2);
        const int64_t size = FileSizeByName(localName);
        if (size > 0) {
            total_ = size;
            sent = c_.Store(remote.empty() ? localName : remote, localName, 1);
        } else {
            // Nothing is sent for a file that is not there or empty; the line fails.
            sent = false;
            if (size < 0) AddError(2, std::strerror(ENOENT));
            else AddError(-1002, "Empty file, not sent");
        }
    } else if (word == "del") {
        sent = c_.Delete(rest);
    } else {
        sent = false;
    }
    return sent;
}

void TFtpJobRunner::Listing(const std::string& text) {
    JobState = jsRunning;
    const auto slash = remote_.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : remote_.substr(0, slash);
    std::string q = slash == std::string::npos ? remote_ : remote_.substr(slash + 1);
    std::istringstream lines(text);
    bool found = false;
    if (wildcard_) {
        while (!q.empty() && q.front() == '*') q.erase(0, 1);
        while (!q.empty() && q.back() == '*') q.pop_back();
        std::vector<std::string> gets;
        for (std::string line; std::getline(lines, line);) {
            TFtpListEntry e;
            if (!ParseListingLine(line, e) || e.Directory || !SafeLocalName(e.Name)) continue;
            if (e.Name.find(q) == std::string::npos || e.Name.find('"') != std::string::npos) continue;
            std::string localName = e.Name;
            if (localName.find('.') == std::string::npos) localName += ".txt";
            std::string target = local_.empty() ? localName : local_ + "\\" + localName;
            std::string remote = dir.empty() ? e.Name : dir + "/" + e.Name;
            if (remote.find(' ') != std::string::npos) remote = '"' + remote + '"';
            gets.push_back("get " + remote + " " + target);
        }
        t_.Commands.insert(t_.Commands.begin(), gets.begin(), gets.end());
        NextCommand();
        return;
    }
    for (std::string line; std::getline(lines, line);) {
        TFtpListEntry e;
        if (!ParseListingLine(line, e) || e.Directory || e.Name != q) continue;
        found = true;
        total_ = std::max<int64_t>(e.Size, 0);
        // A download shorter than the listed size fails and keeps the old file.
        c_.ExpectedSize = e.Size > 0 ? e.Size : -1;
        try {
            if (!local_.empty() && c_.Retrieve(remote_, NativePath(local_), 1)) return;
        } catch (const std::exception& ex) {  // the local file cannot be created: the next line runs
            AddError(ExceptionCode(ex), ex.what());
        }
        c_.ExpectedSize = -1;
        break;
    }
    // vsftpd answers the status of a missing file with an empty one.
    if (!found) AddError(550, "No such file on the server");
    NextCommand();
}

void TFtpJobRunner::Status(TFtpStatusCode code, const std::string& text) {
    switch (code) {
    case 0:
        Caption = SavedCaption;
        if (JobState == jsRunning || !t_.Commands.empty()) {
            // Closed before the queue was done (by the server, or never connected): nothing more comes.
            if (!t_.Commands.empty() || !currentLine_.empty()) ConnectionLost();
            DropRemaining(421, "the session ended" + After());
            JobState = jsFinished;
        }
        break;
    case 2:
        Caption = c_.UserName + " logged out";
        ConnectionLost();
        DropRemaining(421, "the session ended" + After());
        JobState = jsFinished;
        break;
    case 3:
        Caption = c_.UserName + " logged on to " + c_.ServerAddress();
        loggedIn_ = true;
        NextCommand();
        break;
    case 4:
    case 5:  // "cd" without a folder asks for the current one
        StatusPanel2 = "Command Complete";
        NextCommand();
        break;
    case 6:
        if (remote_.empty()) NextCommand();  // a plain "dir"
        else Listing(text);
        break;
    case 7:
        StatusPanel1 = FtpProgressText(c_.BytesTransferred, total_);
        if (total_ > 0) Progress = static_cast<int>(std::min<int64_t>(100, (c_.BytesTransferred * 100 + total_ / 2) / total_));
        break;
    case 8:
        StatusPanel2 = "Transfer Complete";
        NextCommand();
        break;
    case 9:
        AddError(platform::kWsaEtimedout, "Transfer timed out");
        DropRemaining(platform::kWsaEtimedout, "the session ended" + After() + ": Transfer timed out");
        Message(GetLangTextOr(8710, "Transfer timed out"));
        JobState = jsFinished;
        Logout();
        break;
    default: break;
    }
    Changed();
}

void TFtpJobRunner::Error(int code, const std::string& text) {
    AddError(code, text);
    if (c_.State() <= fsLoggingIn) {  // a failed login ends the job at once, its cause in "ftp.err"
        // The first line carries the cause; every other one is told it was not tried.
        DropRemaining(code, "no session: " + CauseText(code, text));
        JobState = jsFinished;
        Logout();
        return;
    }
    if (code == 550) JobState = jsAborted;
    waitMkdir_ = false;
    NextCommand();
}

namespace {
FtpJobViewFactory& FtpJobView() {
    static FtpJobViewFactory factory;
    return factory;
}
}  // namespace

void SetFtpJobView(FtpJobViewFactory factory) { FtpJobView() = std::move(factory); }
bool FtpJobViewSet() { return bool(FtpJobView()); }

namespace {

bool RunInternal(TFtpSessionTable& table, TCmCustomFtpClient& client, TFtpJobView* view) {
    {
        std::ofstream log(NativePath(table.LogFile), std::ios::binary | std::ios::trunc);
        log << " ";
    }
    // The history lines of the job go to "ftp.log", with the window's log or one of its own.
    TCmFtpLog own;
    TCmFtpLog* history = client.FtpLog();
    if (!history) {
        client.SetFtpLog(&own);
        history = &own;
    }
    history->FtpHistoryName = NativePath(table.LogFile);
    history->Enabled = true;
    {
        TFtpJobRunner job(table, client);
        if (view) view->Attach(job);
        if (!table.Commands.empty()) job.Run();
        if (view) view->Detach();
        // The history lines stay; the window's reply lines follow them.
        std::ofstream log(NativePath(table.LogFile), std::ios::binary | std::ios::app);
        for (const auto& l : job.ReplyLines) log << l << "\r\n";
    }
    if (history == &own) client.SetFtpLog(nullptr);
    FtpCleanupFiles(table);
    table.Errors.clear();
    return true;
}

bool RunExternal(TFtpSessionTable& table) {
    const bool ran = FtpRunExternal(table);
    FtpCleanupFiles(table);
    return ran;
}

}  // namespace

bool FtpExecute(TFtpSessionTable& table, const std::string& alias, TCmCustomFtpClient& client) {
    if (!FtpBuildScript(table, alias)) return false;
    if (table.IsExternal()) return RunExternal(table);
    return RunInternal(table, client, nullptr);
}

bool FtpExecute(TFtpSessionTable& table, const std::string& alias) {
    if (!FtpBuildScript(table, alias)) return false;
    if (table.IsExternal()) return RunExternal(table);
    std::unique_ptr<TFtpJobView> view = FtpJobView() ? FtpJobView()(table) : nullptr;
    if (view) return RunInternal(table, view->Client(), view.get());
    TCmFtpClient client;
    return RunInternal(table, client, nullptr);
}

bool FtpFetchUpdate(TFtpSessionTable& table) {
    const std::string local = table.SettingsFile;
    const size_t sep = local.find_last_of("\\/");
    const std::string name = sep == std::string::npos ? local : local.substr(sep + 1);
    const platform::NativeFileInfo before = platform::FileInfoOf(NativePath(local));
    const bool existed = before.exists;
    const auto stamp = before.modified;
    const auto size = before.size;
    bool fetched = false;
    if (FtpSelectSession(table, "update")) {
        table.Commands.clear();
        FtpAddGet(table, name, local);
        if (FtpExecute(table, "update")) {
            // A job that ran may still have fetched nothing: only a new copy counts.
            const platform::NativeFileInfo after = platform::FileInfoOf(NativePath(local));
            fetched = after.exists && (!existed || after.modified != stamp || after.size != size);
        }
    }
    platform::CurrentPrompter().Message(name + " " + GetLangText(fetched ? 1880 : 1881),
                                        fetched ? platform::MessageKind::Information : platform::MessageKind::Warning);
    return fetched;
}

}  // namespace nv::transfer
