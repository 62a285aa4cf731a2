#include "shell/sethelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <unordered_map>

#include "foundation/datedfiles.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/shellsettings.h"
#include "shell/termmodel.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "surface/dmaps.h"
#include "surface/polygons.h"
#include "upperair/tconvect.h"

namespace nv {

namespace {

// How far back the clean-up looks for dated directories.
constexpr int kDeleteLookBackDays = 1000;

double NowUtcDays() {
    return QDateTimeToDays(platform::CurrentClock().NowUtc());
}
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

bool PathChanged(const DateiName& current, DateiName& lastUsed) {
    const bool changed = Lower(current.dir) != Lower(lastUsed.dir) || Lower(current.name) != Lower(lastUsed.name);
    if (changed) lastUsed = current;
    return changed;
}

std::string CanonicalDir(const std::string& dir) {
    QString native = Q(NativePath(dir));
    while (native.endsWith('/') && native.size() > 1) native.chop(1);
    return QDir::cleanPath(native).toLower().toStdString();
}

void FindOldArchive(const std::string& pattern, const std::string& server, bool withObs, int days,
                    const std::vector<std::string>& keep, OldLocalData& found) {
    const DateiName rec = PathRecord(pattern);
    // Files of an undated directory are never removed by mask.
    if (Upper(rec.dir).find("YY") == std::string::npos) return;
    // The server is the local archive itself: nothing here is a copy.
    if (!server.empty() && CanonicalDir(server) == CanonicalDir(rec.dir)) return;
    const bool hourly = Upper(rec.dir).find("HH") != std::string::npos;
    // A folder of a month or a year also holds the recent days: there each file goes
    // by the date in its name, and one whose name gives no date stays.
    const bool dayFolders = Upper(rec.dir).find("DD") != std::string::npos;
    const double today = std::floor(NowUtcDays());
    const double lastOldDay = today - days - 1;
    QStringList masks{Q("*" + rec.ext)};
    if (withObs) masks << "*.obs";
    const auto note = [&found](double day) {
        if (found.oldest == 0 || day < found.oldest) found.oldest = day;
        if (day > found.newest) found.newest = day;
    };
    // A folder of a month or a year is met on each of its days: it is listed once.
    std::unordered_map<std::string, bool> listed;  // folder -> holds files to remove
    for (int k = days + 1; k <= days + kDeleteLookBackDays; ++k) {
        for (int h = 0; h < (hourly ? 24 : 1); ++h) {
            std::string dir = rec.dir;
            FillDatePattern(dir, DateTimeToYYYYMMDDhhnn(today - k + h / 24.0));
            const QString native = Q(NativePath(dir));
            const auto [entry, fresh] = listed.try_emplace(native.toStdString(), false);
            if (fresh) {
                QDir d(native);
                if (!QFileInfo(native).isDir()) continue;
                for (const QFileInfo& f : d.entryInfoList(masks, QDir::Files | QDir::Hidden)) {
                    const std::string path = QDir::cleanPath(f.absoluteFilePath()).toStdString();
                    if (std::find(keep.begin(), keep.end(), path) != keep.end()) continue;
                    if (!dayFolders) {
                        const double day = std::floor(DateFromPatternName(f.completeBaseName().toStdString(), rec.name));
                        if (day < 1 || day > lastOldDay) continue;
                        note(day);
                    }
                    found.files.push_back(path);
                    entry->second = true;
                }
                // A directory that held a kept file stays; one left empty goes with its files.
                found.dirs.push_back(native.toStdString());
            }
            if (dayFolders && entry->second) note(today - k);
        }
    }
}

std::string CleanNative(const std::string& path) {
    if (path.empty()) return {};
    return QDir::cleanPath(Q(NativePath(path))).toStdString();
}

}  // namespace

void InitSettingsUnit() {
    LoadLanguage(Language(), ProgramName, 1);
    SetDefaultSettings();
    Program().favourite = false;
    // Start values of the map; a "[MAP]" section of the settings overrides them.
    InitMapConfig(CurrentPolygons(), CurrentMap(), true);
}

bool DcbPathChanged() {
    return PathChanged(Program().dcbCurrent, Program().dcbLastUsed);
}
bool TlpPathChanged() {
    return PathChanged(Program().tlpCurrent, Program().tlpLastUsed);
}

bool IsDataMode12() {
    return IsSurface(Settings().datamode);
}
bool IsDataMode34() {
    return IsUpperAir(Settings().datamode);
}
std::string GetProductName() {
    return "Nubivane";
}

std::string TimeLabelText(double t, int climateMonth) {
    if (Settings().datamode == DataMode::Climate) return MonthName(climateMonth, 0, 0);
    return DayName(1, 3, t) + " " + DateTimeToDDMMYYhhnnss(t).substr(0, 14);
}

bool TimeStampToDateTime(const std::string& text, double& t) {
    std::string s = text;
    TrimLeftChar(s, ' ');
    if (s.empty() || s[0] == '-') return false;
    auto letter = [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0xC0;
    };
    if (letter(s[0])) s = s.size() > 4 ? s.substr(4, 14) : std::string();
    if (!s.empty() && letter(s.back())) s = s.size() > 3 ? s.substr(0, s.size() - 3) : std::string();
    const double parsed = StrToDateTimeDMY(s);
    if (parsed == 0.0) return false;
    t = parsed;
    return true;
}

void ScanFavourites(std::vector<std::string>& list) {
    const std::string& pattern = Program().favourites;
    const std::string dir = ExtractDirPart(pattern);
    const std::string ext = Upper(ExtractExt(pattern));
    std::string native = NativePath(dir.empty() ? std::string(".") : dir);
    if (!native.empty() && native.back() != '/') native += '/';
    const std::string heads[] = {"[" + ProgramName.substr(0, 1), "[P", "[D"};
    // Raw names: one written in cp1252 by another system is listed as well.
    std::vector<std::string> names = platform::DirectoryNames(native);
    std::sort(names.begin(), names.end());
    for (const std::string& file : names) {
        const std::string text = platform::TextOfFileName(file);
        if (Upper(ExtractExt(text)) != ext || !FileExists(native + file)) continue;
        std::ifstream in(native + file, std::ios::binary);
        std::string first;
        ReadLineLF(in, first);
        bool accepted = false;
        for (const std::string& h : heads)
            if (first.find(h) != std::string::npos) accepted = true;
        if (!accepted) continue;
        // Upper case letter by letter, so that "è" becomes "È" as "a" becomes "A" (and "ß" stays).
        QString shown = Q(platform::FileNameOfText(text.substr(0, text.size() - ext.size())));
        for (QChar& c : shown) c = c.toUpper();
        const std::string name = platform::TextOfFileName(shown.toStdString());
        if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
    }
}

OldLocalData FindOldLocalData(int days) {
    OldLocalData found;
    if (days < 1) return found;
    const ProgramSettings& s = Program();
    const std::vector<std::string> keep = {CleanNative(CurrentTerm().CurrentSynopFile),
                                           CleanNative(CurrentTerm().CurrentTempFile), CleanNative(s.dcbCurrent.Path()),
                                           CleanNative(s.tlpCurrent.Path())};
    FindOldArchive(Settings().DCB_file, Settings().DCB_server, true, days, keep, found);
    FindOldArchive(s.TLP_file, s.TLP_server, false, days, keep, found);
    return found;
}

int RemoveOldLocalData(const OldLocalData& old) {
    int removed = 0;
    for (const std::string& f : old.files)
        if (QFile::remove(Q(f))) ++removed;
    for (const std::string& dir : old.dirs) {
        QDir d(Q(dir));
        if (d.exists() && d.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) d.rmdir(Q(dir));
    }
    return removed;
}

int DeleteOldLocalData(int days) {
    return RemoveOldLocalData(FindOldLocalData(days));
}

std::string RecordDateText(double date) {
    if (date < 0) return {};
    return DateTimeToYYYYMMDDhhnn(date).substr(0, 10);
}

bool IsTimeInPeriod(bool ignoreFuture, double date) {
    const ProgramSettings& s = Program();
    const double now = NowUtcDays();
    const double tolerance = s.fm35.predate ? 2.0 / 24 : 0.5 / 24;
    if (!ignoreFuture && date - now > tolerance) return false;
    if (s.fm35.do_not_decode_older_than == -1) {
        if (std::floor(date) != std::floor(now)) return false;
    } else if (s.fm35.do_not_decode_older_than == 999) {
        return true;
    }
    return s.fm12.do_not_decode_older_than >= (now - date) * 24.0;
}

}  // namespace nv
