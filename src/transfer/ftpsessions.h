#pragma once
// Named FTP sessions and the queue of an FTP job: the session table, aliases,
// queued downloads and the script that an external FTP program would run.
#include "foundation/dfiles.h"

#include <string>
#include <vector>

namespace nv::transfer {

struct TFTPSession {
    std::string Name;
    std::string Host;
    std::string Password;
    std::string User;
    std::string LocalDir;
    std::string RemoteDir;
    DateiName Program;
    bool External = false;
};

inline constexpr int kMaxFtpSessions = 100;

struct TFtpSessionTable {
    int Count = 0;
    int Current = 0;  // 1-based; 0 = none
    std::vector<TFTPSession> Sessions = std::vector<TFTPSession>(kMaxFtpSessions + 1);  // slot 0 unused
    bool CdFlag = true;
    std::string ScriptFile;  // home + "ftp.cmd"
    std::string LogFile;     // home + "ftp.log"
    std::string SettingsFile;  // home + "ftp.ini"
    std::string LastProgramDir;
    std::vector<std::string> Commands;
    std::vector<std::string> Errors;
    std::vector<std::string> Aliases;  // "alias=session"

    // Accessors of the current session (empty when there is none).
    std::string Host() const;
    std::string User() const;
    std::string Password() const;
    std::string ProgramPath() const;
    bool IsExternal() const;
    bool IsPsftp() const;
    std::string RemoteDirNormalized() const;
    std::string LocalDirNormalized() const;
};

// The table of the run; file names under the current home directory.
TFtpSessionTable& FtpSessions();
void FtpInitTable(TFtpSessionTable& t);

void FtpSessionsReset(TFtpSessionTable& t);
// False (and nothing added) when all 100 slots are used.
bool FtpAddSession(TFtpSessionTable& t, const std::string& name, const std::string& host, const std::string& program,
                   const std::string& remoteDir, const std::string& localDir, const std::string& password,
                   const std::string& user);
void FtpStoreSession(TFtpSessionTable& t, TFTPSession& s, const std::string& name, const std::string& host,
                     const std::string& program, const std::string& remoteDir, const std::string& localDir,
                     const std::string& password, const std::string& user);
void FtpSetSessionFlag(TFtpSessionTable& t, bool external);
void FtpResetJobFlag(TFtpSessionTable& t);
int FtpFindAlias(const TFtpSessionTable& t, const std::string& name);
void FtpAliasValue(TFtpSessionTable& t, const std::string& name, std::string& value);
bool FtpSelectSession(TFtpSessionTable& t, const std::string& alias);
void FtpAddGet(TFtpSessionTable& t, const std::string& remote, const std::string& local);
bool FtpBuildScript(TFtpSessionTable& t, const std::string& alias);
void FtpCleanupFiles(TFtpSessionTable& t);
// Appends the error list to "ftp.err" (made when missing) and clears it.
void FtpSaveErrors(TFtpSessionTable& t);

// "host:port" names a port of its own (loopback servers of tests and the
// demo); port stays empty otherwise.
void FtpSplitHost(const std::string& host, std::string& name, std::string& port);

// Progress text of a transfer: bytes up to 10000, Kbytes above.
std::string FtpProgressText(int64_t done, int64_t total);

}  // namespace nv::transfer
