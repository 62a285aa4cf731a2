#pragma once
// The program update: the packages the server offers ("update.lst"), the
// versions installed ("version.lst"), which are newer, and the installation
// of downloaded ZIP packages into their target folders.
#include <string>
#include <vector>

#include "foundation/dtime.h"
#include "foundation/mapcfgjoin.h"

class QStandardItemModel;

namespace nv {

struct TProgramComponent {
    std::string name;     // compared exactly, with case
    std::string archive;  // ZIP file name on the server and in the updates folder
    std::string target;   // subfolder under the home directory; empty = the home directory
    TDateTime installed = 0;
    TDateTime server = 0;
    bool installFailed = false;  // the last installation did not complete
};

struct TVersionCheck {
    static constexpr int kMaxPackages = 21;
    std::string updateList;     // "update.lst" (home directory)
    std::string versionList;    // "version.lst" (home directory)
    std::string updatesFolder;  // home directory + "updates\"
    std::string tempFolder;     // updates folder + "TMP\"
    int count = 0;
    std::vector<TProgramComponent> packages;  // slots 1..count at [0..count-1]
};

extern TVersionCheck VersionCheck;

void InitVersionCheck(TVersionCheck& vc);
void UpdateListFileName(const TVersionCheck& vc, std::string& name);
// Splits "yyyymmdd name archive [target]"; false for a line that is not a
// valid package line (bad date, no name or archive, unsafe archive or target).
bool ParseVersionLine(const std::string& line, std::string& name, TDateTime& date, std::string& target,
                      std::string& archive);
// Appends a package; false (and a log line) past the table's 21 slots.
bool AddPackage(TVersionCheck& vc, const std::string& name, const std::string& archive, TDateTime installed,
                TDateTime server, const std::string& target);
void SetInstalledDate(TVersionCheck& vc, const std::string& name, TDateTime date);
void ReadUpdateList(TVersionCheck& vc);
void ReadVersionList(TVersionCheck& vc);
// Lists every package in the check list, checked when newer on the server; true when any is.
bool MarkNewerPackages(const TVersionCheck& vc, QStandardItemModel& checkList);
void RefreshUpdateList(TVersionCheck& vc, QStandardItemModel& checkList);
void WaitForArchiveComplete(const std::string& fileName);
// Moves the plain files of source into target (created when missing); false
// when one could not be moved. EFCantMove passes through. A map-definition
// file (".cfg") that is there already is not replaced but joined (below).
bool MoveFolderFiles(const std::string& source, const std::string& target);
// Unpacks and moves every downloaded package; the names of those that failed.
// What went wrong is added to problems, each line naming package and entry.
std::vector<std::string> InstallDownloadedUpdates(TVersionCheck& vc, std::vector<std::string>* problems = nullptr);
void WriteVersionList(TVersionCheck& vc);

}  // namespace nv
