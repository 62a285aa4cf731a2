/*
 * Keeps the list of program packages that a server offers and the dates of the installed ones, and
 * installs the downloaded ZIP archives of those packages. A refresh reads the server's update list
 * into vc.packages with the server dates, then the local version list fills in the installed
 * dates, then every package becomes a checkable row that is checked when it is newer. Installing
 * extracts each archive found in the updates folder into the temporary folder and moves that tree
 * below HomeDir at the package's target. WriteVersionList then stores the installed dates.
 * vc.count and vc.packages are shared by all these steps and must stay in step.
 */
#include "transfer/updatelist.h"

#include <QStandardItemModel>
#include <QThread>
#include <cstdio>
#include <fstream>

#include "foundation/dfiles.h"
#include "foundation/dstring.h"
#include "foundation/mapcfgjoin.h"
#include "foundation/shellservices.h"
#include "platform/nativefile.h"
#include "platform/paths.h"
#include "platform/filecache.h"
#include "transfer/unzip.h"

namespace nv {

TVersionCheck VersionCheck;

namespace {

// Bytes kept of one line; the rest of a longer line is read and dropped, and the line is skipped.
constexpr std::size_t kMaxLineLength = 1024;
// Skipped lines beyond the tenth are only counted in one closing log line.
constexpr int kMaxLoggedLines = 10;

// One line of at most kMaxLineLength bytes; longer lines come back flagged,
// so that a binary or huge file costs neither memory nor a bogus package.
bool ReadLimitedLine(std::istream& in, std::string& line, bool& tooLong) {
    // Returns true whenever a byte was read, so a line holding only "\n" still counts as a line.
    // The '\n' is not stored, but a '\r' is. A 1500-byte line keeps 1024 bytes, sets tooLong and
    // is consumed up to its newline.
    line.clear();
    tooLong = false;
    int c;
    bool any = false;
    while ((c = in.get()) != EOF) {
        any = true;
        if (c == '\n') break;
        if (line.size() < kMaxLineLength)
            line += static_cast<char>(c);
        else
            tooLong = true;
    }
    return any;
}

// The text of a skipped line as it can go into the log.
std::string Printable(const std::string& line) {
    // At most 60 bytes, with control bytes turned into '?', so that one log entry stays on one
    // line.
    std::string out;
    for (unsigned char c : line.substr(0, 60)) out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    return out;
}

// Calls onPackage for each line that ParseVersionLine accepts. A file that cannot be opened gives
// no calls and no log. lineNo also counts blank lines, so logged numbers match the file.
template <typename OnPackage>
void ReadListFile(const std::string& path, const std::string& label, OnPackage onPackage) {
    std::ifstream in;
    if (!OpenTextRead(in, path)) return;
    std::string line;
    bool tooLong = false;
    int lineNo = 0;
    int skipped = 0;
    while (ReadLimitedLine(in, line, tooLong)) {
        ++lineNo;
        if (!tooLong && Trim(line).empty()) continue;
        std::string name, target, archive;
        TDateTime date = 0;
        if (!tooLong && ParseVersionLine(line, name, date, target, archive)) {
            onPackage(name, date, target, archive);
            continue;
        }
        // With 13 bad lines, lines are logged for the first 10 and the summary says "3 more lines
        // skipped".
        if (++skipped <= kMaxLoggedLines)
            AppendLogLine("", label + " line " + std::to_string(lineNo) + " skipped: " + Printable(line), 1);
    }
    if (skipped > kMaxLoggedLines)
        AppendLogLine("", label + ": " + std::to_string(skipped - kMaxLoggedLines) + " more lines skipped", 1);
}

std::string WithSeparator(std::string dir) {
    // An empty dir stays empty, so joining it with a name gives the bare name.
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
    return dir;
}

bool WriteFileAtomically(const std::string& path, const std::string& content) {
    // An existing file is addressed through NativePath, a file still to be created through
    // NewNativePath.
    return platform::SaveFileAtomically(FileExists(path) ? NativePath(path) : NewNativePath(path), content);
}

void EmptyFolder(const std::string& folder) {
    // The folder is removed with everything in it and then made again, empty.
    platform::RemoveNativeTree(NativePath(folder));
    ForceDirs(folder);
}

// Moves a whole tree: the plain files of every level, then removes the
// emptied subfolders. Names beginning with "." are no package folders.
bool MoveFolderTree(const std::string& source, const std::string& target) {
    bool ok = MoveFolderFiles(source, target);
    std::string dir = NativePath(source);
    if (!dir.empty() && dir.back() != '/') dir += '/';
    for (const std::string& name : platform::NativeEntries(dir, platform::EntryKind::Dirs)) {
        // Subfolders that are symbolic links are not followed and stay in place, as do dot-named
        // ones.
        if (name.front() == '.' || platform::FileInfoOf(dir + name).isSymLink) continue;
        const std::string from = WithSeparator(source) + platform::TextOfFileName(name) + "\\";
        const std::string to = WithSeparator(target) + platform::TextOfFileName(name) + "\\";
        // A subfolder is removed only after all of its contents moved. On a failure the walk goes
        // on with the next subfolder and the result becomes false.
        if (!ForceDirs(to) || !MoveFolderTree(from, to))
            ok = false;
        else
            platform::RemoveNativeDir(NativePath(from));
        ProcessPendingMessages();
    }
    return ok;
}

}  // namespace

// The temporary folder lies inside the updates folder. Both are created here, and the package list
// is emptied.
void InitVersionCheck(TVersionCheck& vc) {
    vc.updateList = "update.lst";
    vc.versionList = "version.lst";
    vc.updatesFolder = HomeDir + "updates\\";
    vc.tempFolder = vc.updatesFolder + "TMP\\";
    vc.count = 0;
    vc.packages.clear();
    ForceDirs(vc.updatesFolder);
    ForceDirs(vc.tempFolder);
}

void UpdateListFileName(const TVersionCheck& vc, std::string& name) {
    name = vc.updateList.empty() ? std::string("update.lst") : vc.updateList;
}

// Accepts "YYYYMMDD name archive [target]". The outputs are written only when every check passes,
// so on false they keep their earlier values.
bool ParseVersionLine(const std::string& text, std::string& name, TDateTime& date, std::string& target,
                      std::string& archive) {
    std::string line = text;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    // date, name and archive are blank-separated words; the rest is the target
    std::string fields[3];
    std::size_t pos = 0;
    for (auto& field : fields) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) return false;
        const std::size_t end = line.find_first_of(" \t", pos);
        field = line.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? line.size() : end;
    }
    const std::string dateText = fields[0];
    // Exactly eight digits. Anything else, such as a date with separators, refuses the line.
    if (dateText.size() != 8 || dateText.find_first_not_of("0123456789") != std::string::npos) return false;
    const int year = std::stoi(dateText.substr(0, 4));
    const int month = std::stoi(dateText.substr(4, 2));
    const int day = std::stoi(dateText.substr(6, 2));
    // A year before 1900 is refused, and so is any date for which SafeEncodeDate returns 0.
    if (year < 1900 || SafeEncodeDate(year, month, day) == 0) return false;

    const std::string rest = Trim(line.substr(pos));
    if (HasControlChars(fields[1]) || HasControlChars(fields[2]) || HasControlChars(rest)) return false;
    // The archive is joined to the updates folder, so it must be a bare file name, without
    // separators, a drive colon, "." or "..".
    if (fields[2].find_first_of("\\/:") != std::string::npos || fields[2] == "." || fields[2] == "..") return false;
    // The target is joined to HomeDir, so it must be relative and free of ".." components. An
    // empty target means HomeDir itself.
    if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/' || rest.find(':') != std::string::npos ||
                          HasParentDirComponent(rest)))
        return false;

    name = fields[1];
    archive = fields[2];
    target = rest;
    // The stored date has the time 00:00.
    date = YYYYMMDDhhnnToDateTime(dateText + "0000");
    return true;
}

bool AddPackage(TVersionCheck& vc, const std::string& name, const std::string& archive, TDateTime installed,
                TDateTime server, const std::string& target) {
    // Packages beyond kMaxPackages are logged and refused.
    if (vc.count >= TVersionCheck::kMaxPackages) {
        AppendLogLine("", "update list: package " + Printable(name) + " skipped, more than " +
                              std::to_string(TVersionCheck::kMaxPackages) + " packages",
                      1);
        return false;
    }
    // Cuts packages back to count before appending, so the vector and the count agree even if the
    // vector held more.
    vc.packages.resize(static_cast<std::size_t>(vc.count));
    vc.packages.push_back(TProgramComponent{name, archive, target, installed, server, false});
    ++vc.count;
    return true;
}

void SetInstalledDate(TVersionCheck& vc, const std::string& name, TDateTime date) {
    // Only the first package with this name gets the date; names missing from the update list are
    // ignored.
    for (int i = 0; i < vc.count; ++i) {
        if (vc.packages[static_cast<std::size_t>(i)].name == name) {
            vc.packages[static_cast<std::size_t>(i)].installed = date;
            return;
        }
    }
}

void ReadUpdateList(TVersionCheck& vc) {
    // Reset first, so that without an update file the list is empty.
    vc.count = 0;
    vc.packages.clear();
    std::string listName;
    UpdateListFileName(vc, listName);
    const std::string updatePath = HomeDir + listName;
    if (!FileExists(updatePath)) return;
    ReadListFile(updatePath, listName, [&](const std::string& name, TDateTime date, const std::string& target,
                                           const std::string& archive) {
        AddPackage(vc, name, archive, 0, date, target);
    });
    // On the first check every package counts as installed in the server's version.
    const std::string versionPath = HomeDir + vc.versionList;
    // Writing the server dates as installed dates makes ReadVersionList read them back, so a first
    // check offers nothing as newer.
    if (!FileExists(versionPath) && vc.count > 0) {
        std::string text;
        for (int i = 0; i < vc.count; ++i) {
            const TProgramComponent& p = vc.packages[static_cast<std::size_t>(i)];
            text += DateTimeToYYYYMMDDhhnn(p.server).substr(0, 8) + " " + p.name + " " + p.archive + " " + p.target +
                    "\r\n";
        }
        WriteFileAtomically(versionPath, text);
    }
    // The update list is consumed: it is deleted after reading, even when no line was accepted.
    std::remove(NativePath(updatePath).c_str());
}

void ReadVersionList(TVersionCheck& vc) {
    // Only the dates of this file are used; its archive and target fields are ignored.
    ReadListFile(HomeDir + vc.versionList, vc.versionList,
                 [&](const std::string& name, TDateTime date, const std::string&, const std::string&) {
                     SetInstalledDate(vc, name, date);
                 });
}

bool MarkNewerPackages(const TVersionCheck& vc, QStandardItemModel& checkList) {
    bool any = false;
    for (int i = 0; i < vc.count; ++i) {
        const TProgramComponent& p = vc.packages[static_cast<std::size_t>(i)];
        auto* item = new QStandardItem(QString::fromStdString(p.name));
        item->setCheckable(true);
        // Dates are stored at 00:00, so a later server day makes a package newer and the same day
        // does not. A package missing from the version list has installed 0 and is checked.
        const bool newer = p.installed + 0.1 < p.server;
        item->setCheckState(newer ? Qt::Checked : Qt::Unchecked);
        any = any || newer;
        // The model takes ownership of the item.
        checkList.appendRow(item);
    }
    return any;
}

void RefreshUpdateList(TVersionCheck& vc, QStandardItemModel& checkList) {
    checkList.clear();
    // The order matters: the version list can only set dates on packages that the update list has
    // already created.
    ReadUpdateList(vc);
    ReadVersionList(vc);
    ProcessPendingMessages();
    MarkNewerPackages(vc, checkList);
}

void WaitForArchiveComplete(const std::string& fileName) {
    // Up to 20 rounds of 100 ms. It returns once the size is nonzero and unchanged over one round.
    // After the last round it returns without a sign of whether the file settled.
    for (int round = 0; round < 20; ++round) {
        const std::int64_t before = FileSizeByName(fileName);
        QThread::msleep(100);
        const std::int64_t after = FileSizeByName(fileName);
        if (before == after && before >= 1) return;
    }
}

bool MoveFolderFiles(const std::string& source, const std::string& target) {
    std::string dir = NativePath(source);
    if (!dir.empty() && dir.back() != '/') dir += '/';
    bool ok = true;
    for (const std::string& file : platform::NativeEntries(dir, platform::EntryKind::Files)) {
        // Symbolic links are neither moved nor removed.
        if (platform::FileInfoOf(dir + file).isSymLink) continue;
        const std::string from = dir + file;
        const std::string to = WithSeparator(target) + platform::TextOfFileName(file);
        // A ".cfg" file, in any case, that already exists at the target is merged with
        // JoinMapDefinitions instead of replaced.
        const bool mapDefinitions = file.size() > 4 && Lower(file.substr(file.size() - 4)) == ".cfg";
        if (mapDefinitions && platform::IsNativeFile(NativePath(to))) {
            // The log names the file as it is on this machine.
            const std::string shown = NativePath(to);
            // A map-definition file: the maps the user added to it stay.
            std::string installed, package, why;
            int kept = 0;
            // If reading either file or saving the merge fails, the package file stays in the
            // source folder and the result becomes false.
            if (!platform::ReadWholeFile(shown, installed) || !platform::ReadWholeFile(from, package) ||
                !platform::SaveFileAtomically(shown, JoinMapDefinitions(installed, package, &kept), &why)) {
                AppendLogLine("", "update: " + shown + " not written" + (why.empty() ? "" : " (" + why + ")"), 1);
                ok = false;
                continue;
            }
            if (kept > 0)
                AppendLogLine("", "update: " + shown + " keeps " + std::to_string(kept) + " maps of its own", 1);
            platform::RemoveNativeFile(from);
            continue;
        }
        if (!MoveFileSafe(from, WithSeparator(target))) ok = false;
    }
    return ok;
}

std::vector<std::string> InstallDownloadedUpdates(TVersionCheck& vc, std::vector<std::string>* problems) {
    std::vector<std::string> failed;
    for (int i = 0; i < vc.count; ++i) {
        TProgramComponent& p = vc.packages[static_cast<std::size_t>(i)];
        std::string archive = p.archive;
        // Archive names are looked up in lower case. A package without an archive in the updates
        // folder is skipped and does not count as failed.
        LowerCaseDE(archive);
        const std::string archivePath = vc.updatesFolder + archive;
        if (!FileExists(archivePath)) continue;
        // A package starts from an empty folder, so that nothing of another one is carried along.
        EmptyFolder(vc.tempFolder);
        WaitForArchiveComplete(archivePath);
        // The messages of the archive are gathered for one summary, not shown one by one.
        std::vector<std::string> messages;
        bool ok = ExtractZipFile(archivePath, vc.tempFolder, &messages);
        ProcessPendingMessages();
        if (ok) {
            const std::string target = WithSeparator(HomeDir + p.target);
            try {
                // A move that throws EFCantMove counts as a failed package, and the loop goes on
                // with the next one.
                ok = ForceDirs(target) && MoveFolderTree(vc.tempFolder, target);
            } catch (const EFCantMove& e) {
                AppendLogLine("", e.what(), 1);
                ok = false;
            }
        }
        if (ok) {
            // On success the server date becomes the installed date, which WriteVersionList
            // records.
            p.installed = p.server;
            p.installFailed = false;
        } else {
            p.installFailed = true;
            failed.push_back(p.name);
            std::string why;
            // The messages are joined with "; " for the log. Each one also goes to problems, with
            // the package name in front.
            for (const std::string& m : messages) {
                why += (why.empty() ? "" : "; ") + m;
                if (problems) problems->push_back(p.name + ": " + m);
            }
            AppendLogLine("", "update package " + p.name + " not installed" + (why.empty() ? "" : ": " + why), 1);
        }
    }
    // The temporary folder is removed after the last package, whatever the results.
    platform::RemoveNativeTree(NativePath(vc.tempFolder));
    return failed;
}

void WriteVersionList(TVersionCheck& vc) {
    // With no packages the version list file is left untouched.
    if (vc.count == 0) return;
    std::string text;
    for (int i = 0; i < vc.count; ++i) {
        TProgramComponent& p = vc.packages[static_cast<std::size_t>(i)];
        // A package never installed counts as declined, unless its installation failed:
        // that one must be offered again.
        if (p.installed < 0.01 && !p.installFailed) p.installed = p.server;
        // A failed package that was never installed is left out of the file, so the next check
        // sees installed 0 and offers it again.
        if (p.installed < 0.01) continue;
        text += DateTimeToYYYYMMDDhhnn(p.installed).substr(0, 8) + " " + p.name + " " + p.archive + " " + p.target +
                "\r\n";
    }
    // A failed write is only logged; the packages keep the dates set above.
    if (!WriteFileAtomically(HomeDir + vc.versionList, text))
        AppendLogLine("", "cannot write " + vc.versionList, 1);
}

}  // namespace nv
