#include "shell/serversync.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>

#include "foundation/dfiles.h"
#include "foundation/dstring.h"
#include "foundation/numeric.h"
#include "foundation/shellservices.h"
#include "shell/metini.h"

namespace nv::serversync {
namespace {

std::string LastDirComponent(const std::string& dir) {
    const std::string d = ExcludeBackslash(dir);
    const size_t sep = d.find_last_of("\\/");
    return sep == std::string::npos ? d : d.substr(sep + 1);
}

// dir extended by name, keeping dir's form of separator.
std::string SubDir(std::string dir, const std::string& name) {
    IncludeBackslash(dir);
    dir += name;
    IncludeBackslash(dir);
    return dir;
}

DateiName Filled(const DateiName& pattern, const std::string& dateText) {
    DateiName out = pattern;
    FillDatePattern(out.dir, dateText);
    FillDatePattern(out.name, dateText);
    return out;
}

void AddCopied(const std::string& source, const std::string& targetDir) {
    auto& list = CopiedFiles();
    list.push_back(source + "-->" + targetDir);
    if (list.size() > kMaxCopiedEntries) list.erase(list.begin(), list.end() - kMaxCopiedEntries);
}

// Sub-directories of a server directory worth mirroring: no dot in the name,
// never a symbolic link (a link loop would never end).
std::vector<std::string> ServerSubDirs(const std::string& dir) {
    std::vector<std::string> names;
    const QDir d(QString::fromStdString(NativePath(dir)));
    if (!d.exists()) return names;
    for (const QFileInfo& e : d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name)) {
        const std::string n = e.fileName().toStdString();
        if (!n.empty() && n.find('.') == std::string::npos && !e.isSymLink()) names.push_back(n);
    }
    return names;
}

// The hour of t in whole minutes, rounded half to even (12:30 -> 12, 13:30 -> 14).
int SlotHour(TDateTime t) {
    const double day = std::floor(t);
    const long minutes = std::lround((t - day) * 1440.0);
    int hour = static_cast<int>(minutes / 60);
    const long rest = minutes % 60;
    if (rest > 30 || (rest == 30 && hour % 2 == 1)) ++hour;
    return hour;
}

// Copies source into the local file's directory when the local file is
// smaller; true when a copy was attempted.
bool CopyWhenSmaller(const DateiName& source, const DateiName& local, int& count, int expected) {
    const std::int64_t srcSize = FileSizeByName(source.Path());
    if (srcSize <= 0) return false;
    ForceDirs(local.dir);
    if (FileSizeByName(local.Path()) >= srcSize) return false;
    if (LockFileWait(source, false) != 0) {
        AppendLogLine({}, source.Path() + " locked, skipped", 1);
        return false;
    }
    BusyCursor busy;
    if (CopyFileKeepDate(source.Path(), local.dir)) {
        AddCopied(source.Path(), local.dir);
        ++count;
        if (expected > 0) Progress(count, expected);
    } else {
        AppendLogLine({}, source.Path() + " not copied", 1);
    }
    UnlockFile(source);
    return true;
}

bool FetchDir(std::string& currentFile, const std::string& pattern, const std::string& serverDir, int recurse,
              int hourStep, TDateTime from, TDateTime to, int depth) {
    if (Program().auto_update == 0 || serverDir.empty()) return false;
    const DateiName localPattern = DateiNameOfPath(pattern);
    DateiName serverPattern = localPattern;
    serverPattern.dir = serverDir;
    IncludeBackslash(serverPattern.dir);

    // Slots are kept as whole hours after the day of `to`, so no step drifts.
    const double day = std::floor(to);
    const bool stepped = hourStep >= 1;
    long slot = stepped ? (SlotHour(to) / hourStep) * hourStep + hourStep : 0;
    const double step = stepped ? hourStep / 24.0 : 0.0;
    const int expected = stepped ? RoundHalfEven(std::fabs(to - from) / step, 1) : 1;
    bool result = false;
    int count = 0;
    for (;;) {
        ProcessPendingMessages();
        if (TestAndClearAbort()) break;
        TDateTime t = to;
        if (stepped) {
            slot -= hourStep;
            t = day + slot / 24.0;
        }
        const std::string dateText = DateTimeToYYYYMMDDhhnn(t);
        DateiName source = Filled(serverPattern, dateText);
        const DateiName local = Filled(localPattern, dateText);
        const std::string sub = LastDirComponent(local.dir);
        if (!sub.empty() && DirExists(source.dir + sub)) source.dir = SubDir(source.dir, sub);
        if (CopyWhenSmaller(source, local, count, expected)) result = true;
        currentFile = local.Path();
        if (!stepped || t <= from + 1e-9) break;
    }
    Progress(0, 0);

    if (recurse != 0 && depth < kMaxSyncDepth) {
        const DateiName top = Filled(serverPattern, DateTimeToYYYYMMDDhhnn(to));
        for (const std::string& name : ServerSubDirs(top.dir)) {
            DateiName subLocal = localPattern;
            subLocal.dir = SubDir(subLocal.dir, name);
            const std::string subServer = SubDir(serverDir, name);
            std::string ignored;
            if (FetchDir(ignored, subLocal.Path(), subServer, recurse, 1, from, to, depth + 1)) result = true;
        }
    }
    return result;
}

}  // namespace

std::vector<std::string>& CopiedFiles() {
    static std::vector<std::string> list;
    return list;
}

bool IsSwirlcastServer(const std::string& serverDir) {
    std::string s = serverDir;
    DateDirPatternLower(s);
    return LowerCaseDE(s).find("swirlcast") != std::string::npos;
}

bool FetchServerFiles(std::string& currentFile, const std::string& pattern, const std::string& serverDir,
                      int recurse, int hourStep, TDateTime from, TDateTime to) {
    if (Program().auto_update == 0 || serverDir.empty()) return false;
    if (IsSwirlcastServer(serverDir)) {
        AppendLogLine({}, serverDir + ": Swirlcast download not available", -1);
        return false;
    }
    return FetchDir(currentFile, pattern, serverDir, recurse, hourStep, from, to, 0);
}

bool SyncDataDirectory(std::string& currentFile, const std::string& pattern, const std::string& serverDir,
                       int recurse) {
    if (serverDir.empty() || currentFile.empty()) return false;
    if (IsSwirlcastServer(serverDir)) {
        AppendLogLine({}, serverDir + ": Swirlcast download not available", -1);
        return false;
    }
    const DateiName localPattern = DateiNameOfPath(pattern);
    const DateiName current = DateiNameOfPath(currentFile);
    const std::string dateText = DateStrFromPatternName(current.name + current.ext, localPattern.name + localPattern.ext);
    if (dateText.empty()) return false;
    DateiName serverPattern = localPattern;
    serverPattern.dir = serverDir;
    IncludeBackslash(serverPattern.dir);
    const DateiName source = Filled(serverPattern, dateText);
    const DateiName local = Filled(localPattern, dateText);
    bool result = false;
    if (FileSizeByName(source.Path()) > 0) {
        ForceDirs(local.dir);
        if (FileSizeByName(local.Path()) < FileSizeByName(source.Path())) {
            if (LockFileWait(source, false) != 0) {
                AppendLogLine({}, source.Path() + " locked, skipped", 1);
            } else {
                BusyCursor busy;
                for (const std::string& ext : {source.ext, std::string(".obs")}) {
                    const std::string path = source.dir + source.name + ext;
                    if (ext != source.ext && FileSizeByName(path) <= 0) continue;
                    if (CopyFileKeepDate(path, local.dir)) AddCopied(path, local.dir);
                }
                UnlockFile(source);
                result = true;
            }
        }
        currentFile = local.Path();
    }
    if (recurse != 0) {
        for (const std::string& name : ServerSubDirs(source.dir)) {
            DateiName subLocal = localPattern;
            subLocal.dir = SubDir(subLocal.dir, name);
            const std::string subServer = SubDir(serverDir, name);
            std::string subCurrent = Filled(subLocal, dateText).Path();
            if (SyncDataDirectory(subCurrent, subLocal.Path(), subServer, 0)) result = true;
        }
    }
    return result;
}

void ShowLogFile(const std::string& name) {
    const std::string log = LogFilePath();
    const std::string path = ExtractDirPart(log) + name + ExtractExt(log);
    ForceDirs(ExtractDirPart(path));
    QSaveFile f(QString::fromStdString(NewNativePath(path)));
    if (f.open(QIODevice::WriteOnly)) {
        for (const std::string& line : CopiedFiles()) {
            f.write(line.data(), static_cast<qint64>(line.size()));
            f.write("\r\n");
        }
        if (!f.commit()) AppendLogLine({}, path + " not written", 1);
    }
    CopiedFiles().clear();
}

}  // namespace nv::serversync
