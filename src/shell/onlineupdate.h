#pragma once
// The online update: the FTP session "updates", the check for newer packages
// and their download and installation. Downloaded packages are unpacked into
// their folders only; nothing fetched is ever started.
#include <string>
#include <vector>

class QStandardItemModel;

namespace nv {
struct TVersionCheck;

namespace onlineupdate {

// The update server of this installation, with the settings' values over it.
struct UpdateServer {
    std::string host;
    std::string folder;
    std::string user;
    std::string password;
};
UpdateServer CurrentUpdateServer();

// Registers the session "updates" (alias "updates=updates") in the FTP session table.
void InitUpdateServer();

// Fetches "update.lst" and fills checkList (newer packages checked). False when
// the list could not be fetched; error then holds the job's first error line.
bool CheckForUpdates(TVersionCheck& vc, QStandardItemModel& checkList, std::string& error);

// Downloads the checked packages of checkList, installs them and writes
// "version.lst"; the names of the checked packages that were not installed.
// problems gets one line per cause, naming the package (and the entry).
std::vector<std::string> DownloadUpdates(TVersionCheck& vc, QStandardItemModel& checkList,
                                         std::vector<std::string>* problems = nullptr);

// An archive that holds the program itself.
bool IsProgramPackage(const std::string& archive);

}  // namespace onlineupdate
}  // namespace nv
