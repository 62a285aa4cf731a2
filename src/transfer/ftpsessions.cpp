/*
 * Keeps the FTP session table and its aliases, picks the current session, queues job lines and
 * writes the job script, and removes the job's files afterwards. Sessions sit at indexes 1 to
 * kMaxFtpSessions, and a Current of 0 means no session, so every accessor then gives an empty
 * string or false. Callers add sessions, select one through an alias with FtpSelectSession, queue
 * lines (for example with FtpAddGet), then call FtpBuildScript. FtpBuildScript adds the cd, lcd,
 * login and quit lines and saves the script. FtpCleanupFiles clears the queue and the files once
 * the job has run.
 */
#include "transfer/ftpsessions.h"

#include "foundation/dstring.h"
#include "platform/nativefile.h"
#include "platform/filecache.h"
#include "platform/paths.h"


#include <algorithm>
#include <cstdio>

namespace nv::transfer {

namespace {

// Only ASCII A–Z are lowered; other bytes stay as they are, so alias and session names match
// case-insensitively only in ASCII.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}
bool SameText(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }
std::string TrimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}
// An alias line without '=' is its whole text as the key; "Update=Main" gives "Update".
std::string BeforeEq(const std::string& s) { return s.substr(0, s.find('=')); }

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\r\n";
    return bytes;
}

// Files others may read are replaced whole.
void SaveLines(const std::vector<std::string>& lines, const std::string& path) {
    platform::SaveFileAtomically(NativePath(path), JoinLines(lines));
}

// A Current of 0 or one beyond kMaxFtpSessions gives null, which the accessors below turn into an
// empty string or false.
const TFTPSession* CurrentOf(const TFtpSessionTable& t) {
    return t.Current >= 1 && t.Current <= kMaxFtpSessions ? &t.Sessions[static_cast<size_t>(t.Current)] : nullptr;
}

}  // namespace

std::string TFtpSessionTable::Host() const {
    const auto* s = CurrentOf(*this);
    return s ? TrimRight(s->Host) : std::string();
}
std::string TFtpSessionTable::User() const {
    const auto* s = CurrentOf(*this);
    return s ? TrimRight(s->User) : std::string();
}
std::string TFtpSessionTable::Password() const {
    const auto* s = CurrentOf(*this);
    return s ? TrimRight(s->Password) : std::string();
}
std::string TFtpSessionTable::ProgramPath() const {
    const auto* s = CurrentOf(*this);
    return s ? s->Program.Path() : std::string();
}
bool TFtpSessionTable::IsExternal() const {
    const auto* s = CurrentOf(*this);
    return s && s->External;
}
bool TFtpSessionTable::IsPsftp() const {
    const auto* s = CurrentOf(*this);
    return s && SameText(s->Program.name, "psftp");
}

// Backslashes become slashes, one trailing slash is ensured, and doubled slashes collapse. For
// example, "pub\\files//" becomes "pub/files//" and then "pub/files/". An empty RemoteDir gives
// "/".
std::string TFtpSessionTable::RemoteDirNormalized() const {
    const auto* s = CurrentOf(*this);
    if (!s) return {};
    std::string d = s->RemoteDir;
    std::replace(d.begin(), d.end(), '\\', '/');
    if (d.empty() || d.back() != '/') d += '/';
    for (size_t at; (at = d.find("//")) != std::string::npos;) d.erase(at, 1);
    return d;
}

// A relative directory gets backslashes and HomeDir in front; a path with ':' is kept as written.
// The search for doubled backslashes starts at 1, so a doubled backslash at the very start stays.
// One trailing backslash is dropped.
std::string TFtpSessionTable::LocalDirNormalized() const {
    const auto* s = CurrentOf(*this);
    if (!s) return {};
    std::string d = s->LocalDir;
    const bool absolute = d.find(':') != std::string::npos || platform::IsAbsoluteNativePath(d);
    if (!absolute) {
        std::replace(d.begin(), d.end(), '/', '\\');
        d = HomeDir + d;
    }
    for (size_t at; (at = d.find("\\\\", 1)) != std::string::npos;) d.erase(at, 1);
    if (!d.empty() && d.back() == '\\') d.pop_back();
    return d;
}

// The table is built once, on the first call, through FtpInitTable.
TFtpSessionTable& FtpSessions() {
    static TFtpSessionTable table = [] {
        TFtpSessionTable t;
        FtpInitTable(t);
        return t;
    }();
    return table;
}

// CdFlag true makes the next script begin with a cd to the session's remote directory.
void FtpInitTable(TFtpSessionTable& t) {
    t.Count = 0;
    t.Current = 0;
    t.CdFlag = true;
    t.SettingsFile = HomeDir + "ftp.ini";
    t.ScriptFile = HomeDir + "ftp.cmd";
    t.LogFile = HomeDir + "ftp.log";
    t.Commands.clear();
    t.Errors.clear();
    t.Aliases.clear();
}

// Only Count and Aliases are cleared. Session entries, Current and the file names stay.
void FtpSessionsReset(TFtpSessionTable& t) {
    t.Count = 0;
    t.Aliases.clear();
}

// A full table returns false and changes nothing. Otherwise the new session takes the next index
// and becomes the current one.
bool FtpAddSession(TFtpSessionTable& t, const std::string& name, const std::string& host, const std::string& program,
                   const std::string& remoteDir, const std::string& localDir, const std::string& password,
                   const std::string& user) {
    if (t.Count >= kMaxFtpSessions) return false;
    ++t.Count;
    t.Current = t.Count;
    FtpStoreSession(t, t.Sessions[static_cast<size_t>(t.Count)], name, host, program, remoteDir, localDir, password,
                    user);
    return true;
}

// The program is split into dir, name and ext; "tools\\psftp.exe" gives "tools\\", "psftp" and
// ".exe". A relative program is looked up under HomeDir. The session counts as external only when
// that file exists, and only then is LastProgramDir set.
void FtpStoreSession(TFtpSessionTable& t, TFTPSession& s, const std::string& name, const std::string& host,
                     const std::string& program, const std::string& remoteDir, const std::string& localDir,
                     const std::string& password, const std::string& user) {
    s.Name = name;
    s.Host = host;
    s.RemoteDir = remoteDir;
    s.LocalDir = localDir;
    s.Password = password;
    s.User = user;
    s.Program = DateiName{};
    const auto sep = program.find_last_of("\\/");
    const std::string base = sep == std::string::npos ? program : program.substr(sep + 1);
    const auto dot = base.rfind('.');
    s.Program.dir = sep == std::string::npos ? std::string() : program.substr(0, sep + 1);
    s.Program.name = dot == std::string::npos ? base : base.substr(0, dot);
    s.Program.ext = dot == std::string::npos ? std::string() : base.substr(dot);
    const std::string native = platform::IsAbsoluteNativePath(program) ? program : NativePath(HomeDir + program);
    s.External = !program.empty() && platform::IsNativeFile(native);
    if (s.External) t.LastProgramDir = s.Program.dir;
}

void FtpSetSessionFlag(TFtpSessionTable& t, bool external) {
    if (t.Current >= 1 && t.Current <= kMaxFtpSessions) t.Sessions[static_cast<size_t>(t.Current)].External = external;
}

void FtpResetJobFlag(TFtpSessionTable& t) { t.CdFlag = false; }

// The first alias whose part before '=' matches case-insensitively wins; -1 when none does.
int FtpFindAlias(const TFtpSessionTable& t, const std::string& name) {
    const std::string key = Lower(BeforeEq(name));
    for (size_t i = 0; i < t.Aliases.size(); ++i)
        if (Lower(BeforeEq(t.Aliases[i])) == key) return static_cast<int>(i);
    return -1;
}

// A missing alias also resets Current to 0, so a later job on this table sees no session.
void FtpAliasValue(TFtpSessionTable& t, const std::string& name, std::string& value) {
    const int i = FtpFindAlias(t, name);
    if (i < 0) {
        value.clear();
        t.Current = 0;
        return;
    }
    const std::string& line = t.Aliases[static_cast<size_t>(i)];
    const auto eq = line.find('=');
    value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

// The second lookup tells a missing alias (false, Current already 0) from one that exists. A
// session with an empty name never matches, and with no matching name Current keeps its old value.
bool FtpSelectSession(TFtpSessionTable& t, const std::string& alias) {
    std::string name;
    FtpAliasValue(t, alias, name);
    if (FtpFindAlias(t, alias) < 0) return false;
    for (int i = 1; i <= t.Count && i <= kMaxFtpSessions; ++i)
        if (!t.Sessions[static_cast<size_t>(i)].Name.empty() && SameText(t.Sessions[static_cast<size_t>(i)].Name, name)) {
            t.Current = i;
            return true;
        }
    return false;
}

// For an internal session, a bare local name (no backslash, no colon) is put under the session's
// local directory. For an external one, a remote path with '/' is framed by a plain "cd" and a cd
// back to the remote directory. A '*' turns the line into mget.
void FtpAddGet(TFtpSessionTable& t, const std::string& remote, const std::string& local) {
    if (!t.IsExternal()) {
        std::string l = local;
        const auto* s = CurrentOf(t);
        if (l.find('\\') == std::string::npos && l.find(':') == std::string::npos && s && !s->LocalDir.empty()) {
            std::string dir = t.LocalDirNormalized();
            l = dir + "\\" + l;
            if (!l.empty() && l.back() == '\\') l.pop_back();
        }
        // A remote name with blanks is quoted, so that the line still tells it from the local name.
        const bool quote = remote.find(' ') != std::string::npos && remote.front() != '"';
        t.Commands.push_back("get " + (quote ? '"' + remote + '"' : remote) + " " + l);
        return;
    }
    const bool withDir = remote.find('/') != std::string::npos;
    if (withDir) t.Commands.push_back("cd");
    std::string line = "get " + remote + " " + local;
    if (line.find('*') != std::string::npos) line = "m" + line;
    t.Commands.push_back(line);
    if (withDir) {
        std::string d = t.RemoteDirNormalized();
        if (!d.empty() && d.back() == '/') d.pop_back();
        t.Commands.push_back("cd " + TrimRight(d));
    }
}

// Each insertion goes to the front, so the final order is open, user, password, lcd, cd, the
// queued lines, quit. The password therefore sits at index 2, which is masked in the saved file.
// FtpExternalInput replaces those three lines with its own login.
bool FtpBuildScript(TFtpSessionTable& t, const std::string& alias) {
    if (!FtpSelectSession(t, alias)) {
        FtpCleanupFiles(t);
        return false;
    }
    // No quit is added, so an empty queue runs no job.
    if (t.Commands.empty()) return true;  // only the session is selected; nothing is sent
    t.Commands.push_back("quit");
    // In MasterMode the plain queue with its quit is saved before the cd and lcd lines are added.
    // An external session then overwrites that file below.
    if (MasterMode) SaveLines(t.Commands, t.ScriptFile);
    const std::string d = t.CdFlag ? t.RemoteDirNormalized() : std::string();
    const std::string local = t.LocalDirNormalized();
    // The trailing slash is cut off, so "/pub/" gives "cd /pub".
    if (!d.empty()) t.Commands.insert(t.Commands.begin(), "cd " + d.substr(0, d.size() - 1));
    if (t.IsExternal()) {
        if (!local.empty()) t.Commands.insert(t.Commands.begin(), "lcd " + local);
        if (!t.IsPsftp()) {
            t.Commands.insert(t.Commands.begin(), t.Password());
            t.Commands.insert(t.Commands.begin(), t.User());
            t.Commands.insert(t.Commands.begin(), "open " + t.Host());
        }
        // The file others may read never holds the password; the program gets it another way.
        std::vector<std::string> shown = t.Commands;
        if (!t.IsPsftp() && shown.size() > 2) shown[2] = "****";
        SaveLines(shown, t.ScriptFile);
    }
    return true;
}

// In MasterMode both files are kept with their last character replaced by '~' ("ftp.log" becomes
// "ftp.lo~"); otherwise they are deleted. CdFlag returns to true for the next job.
void FtpCleanupFiles(TFtpSessionTable& t) {
    t.Commands.clear();
    for (const std::string* f : {&t.LogFile, &t.ScriptFile}) {
        const std::string native = NativePath(*f);
        if (MasterMode) {
            std::string kept = native;
            kept.back() = '~';
            std::rename(native.c_str(), kept.c_str());
        } else {
            std::remove(native.c_str());
        }
    }
    t.CdFlag = true;
}

void FtpSaveErrors(TFtpSessionTable& t) {
    // Appended: every failure of a job keeps its line, in order.
    // Only the new lines are written: a job that fails line after line does not rewrite the file each time.
    platform::AppendFileChecked(NativePath(HomeDir + "ftp.err"), JoinLines(t.Errors));
    // Clearing after the append means each call writes only the lines added since the one before.
    t.Errors.clear();
}

// Only the last colon counts, and it must be followed by 1 to 5 digits worth 1 to 65535.
// "host:2121" gives "host" and "2121", while "host:0" or "host:ftp" keep the whole text as the
// name with an empty port.
void FtpSplitHost(const std::string& host, std::string& name, std::string& port) {
    name = host;
    port.clear();
    const auto colon = host.rfind(':');
    if (colon == std::string::npos || colon + 1 == host.size() || colon + 6 < host.size()) return;
    int value = 0;
    for (size_t i = colon + 1; i < host.size(); ++i) {
        if (host[i] < '0' || host[i] > '9') return;
        value = value * 10 + (host[i] - '0');
    }
    if (value < 1 || value > 65535) return;
    name = host.substr(0, colon);
    port = host.substr(colon + 1);
}

// Up to 10000 bytes the count is shown in bytes; above that it is shown in whole kilobytes, so
// 20480 of 40960 becomes "20 of 40 Kbytes".
std::string FtpProgressText(int64_t done, int64_t total) {
    if (total < 10001) return std::to_string(done) + " of " + std::to_string(total) + " bytes";
    return std::to_string(done / 1024) + " of " + std::to_string(total / 1024) + " Kbytes";
}

}  // namespace nv::transfer
