#include "shell/sethelpers.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "foundation/datedfiles.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/shellsettings.h"
#include "shell/termmodel.h"
#include "platform/clock.h"
#include "platform/nativefile.h"
#include "platform/paths.h"
#include "surface/dmaps.h"
#include "surface/polygons.h"
#include "upperair/tconvect.h"

namespace nv {

namespace {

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
    return Lower(platform::CleanNativePath(platform::AbsoluteNativePath(NativePath(dir))));
}

// The date parts a dated path gives as far as it goes (0: not given).
struct DateParts {
    int year = 0, month = 0, day = 0;
};

bool HasDateToken(const std::string& component) {
    for (const char* t : {"YY", "MM", "DD", "HH"})
        if (component.find(t) != std::string::npos) return true;
    return false;
}

// Matches a folder name against one component of a dated folder pattern
// ("YYYY", "MM", "YYYYMMDD", ...): digits where the placeholders are, the rest
// without regard to case, as the path resolver looks folders up.
bool MatchDatedComponent(const std::string& pattern, const std::string& name, DateParts& parts) {
    size_t i = 0, j = 0;
    const auto digits = [&](size_t n, int& value) {
        if (j + n > name.size()) return false;
        value = 0;
        for (size_t k = 0; k < n; ++k) {
            if (name[j + k] < '0' || name[j + k] > '9') return false;
            value = value * 10 + (name[j + k] - '0');
        }
        i += n;
        j += n;
        return true;
    };
    int ignored = 0;
    while (i < pattern.size()) {
        bool ok = true;
        if (pattern.compare(i, 4, "YYYY") == 0) {
            ok = digits(4, parts.year);
        } else if (pattern.compare(i, 2, "YY") == 0) {
            ok = digits(2, parts.year);
            parts.year = ExpandedYear(parts.year);
        } else if (pattern.compare(i, 2, "MM") == 0) {
            ok = digits(2, parts.month);
        } else if (pattern.compare(i, 2, "DD") == 0) {
            ok = digits(2, parts.day);
        } else if (pattern.compare(i, 2, "HH") == 0) {
            ok = digits(2, ignored);
        } else {
            ok = j < name.size() && Upper(pattern.substr(i, 1)) == Upper(name.substr(j, 1));
            ++i;
            ++j;
        }
        if (!ok) return false;
    }
    return j == name.size();
}

// The last day a dated folder can hold; 0 when its path gives no year.
double LastDayOfFolder(const DateParts& p) {
    if (p.year == 0) return 0;
    const int month = p.month ? p.month : 12;
    return SafeEncodeDate(p.year, month, p.day ? p.day : DaysOfMonth(p.year, month));
}

// A ".gz" twin is read as the term's file: it goes by that file's name.
std::string WithoutGz(const std::string& name) {
    const bool gz = name.size() > 3 && Lower(name.substr(name.size() - 3)) == ".gz";
    return gz ? name.substr(0, name.size() - 3) : name;
}

struct ArchiveWalk {
    std::vector<std::string> components;  // of the folder pattern below its undated root
    std::string namePattern;
    std::vector<std::string> masks;  // each with its ".gz" twin
    bool dayFolders = false;  // the folders give the day: each file goes by its folder
    double lastOldDay = 0;
    const std::vector<std::string>* keep = nullptr;
    OldLocalData* found = nullptr;

    void Note(double day) const {
        if (found->oldest == 0 || day < found->oldest) found->oldest = day;
        if (day > found->newest) found->newest = day;
    }

    // Every dated folder below dir is walked, whatever its age, so that no old file is missed.
    void Walk(const std::string& dir, size_t level, const DateParts& parts) const {
        if (level == components.size()) {
            ListFiles(dir, parts);
            return;
        }
        const std::string& component = components[level];
        // Names raw: a folder named in Windows-1252 bytes by another system is walked
        // as the map's resolver finds it.
        for (const std::string& name : platform::NativeEntries(dir.empty() ? "/" : dir, platform::EntryKind::Dirs)) {
            const std::string sub = dir + "/" + name;
            DateParts p = parts;
            if (!MatchDatedComponent(component, name, p)) continue;
            Walk(sub, level + 1, p);
            // Deepest first, so that a folder emptied below goes too; only a folder
            // whose whole time lies in the period to delete.
            const double last = LastDayOfFolder(p);
            if (HasDateToken(component) && last >= 1 && last <= lastOldDay) found->dirs.push_back(sub);
        }
    }

    void ListFiles(const std::string& dir, const DateParts& parts) const {
        const double folderDay = dayFolders ? SafeEncodeDate(parts.year, parts.month, parts.day) : 0;
        if (dayFolders && (folderDay < 1 || folderDay > lastOldDay)) return;
        for (const std::string& name :
             platform::NativeEntries(dir.empty() ? "/" : dir, platform::EntryKind::Files, masks)) {
            const std::string path = dir + "/" + name;
            // The twin of a file kept (the current term's) is kept with it.
            const auto kept = [this](const std::string& p) {
                return std::find(keep->begin(), keep->end(), p) != keep->end();
            };
            if (kept(path) || kept(WithoutGz(path))) continue;
            // Elsewhere a file goes by the date in its name; one whose name gives no date stays.
            const std::string file = WithoutGz(platform::TextOfFileName(name));
            const std::string base = file.substr(0, file.size() - ExtractExt(file).size());
            const double day = dayFolders ? folderDay : std::floor(DateFromPatternName(base, namePattern));
            if (day < 1 || day > lastOldDay) continue;
            Note(day);
            found->files.push_back(path);
        }
    }
};

void FindOldArchive(const std::string& pattern, const std::string& server, bool withObs, int days,
                    const std::vector<std::string>& keep, OldLocalData& found) {
    if (pattern.empty()) return;
    const DateiName rec = PathRecord(pattern);
    // The server is the local archive itself: nothing here is a copy.
    if (!server.empty() && CanonicalDir(server) == CanonicalDir(rec.dir)) return;
    ArchiveWalk walk;
    // The undated part of the folder pattern is the archive's root; it always stays.
    std::string root;
    size_t from = 0;
    bool dated = false;
    while (from < rec.dir.size()) {
        const size_t sep = rec.dir.find_first_of("\\/", from);
        const size_t end = sep == std::string::npos ? rec.dir.size() : sep;
        const std::string component = rec.dir.substr(from, end - from);
        dated = dated || HasDateToken(component);
        if (dated) {
            if (!component.empty()) walk.components.push_back(component);
        } else {
            root += rec.dir.substr(from, end - from + (sep == std::string::npos ? 0 : 1));
        }
        from = end + 1;
    }
    // The root as the map's resolver finds it, whatever bytes its folders are named in.
    const std::string native = platform::CleanNativePath(NativePath(root.empty() ? std::string(".") : root));
    found.roots.push_back({native, platform::IsNativeDir(native)});
    if (!found.roots.back().exists) return;
    walk.namePattern = rec.name;
    walk.masks = {"*" + rec.ext, "*" + rec.ext + ".gz"};
    if (withObs) walk.masks.push_back("*.obs");
    walk.dayFolders = Upper(rec.dir).find("DD") != std::string::npos;
    walk.lastOldDay = std::floor(NowUtcDays()) - days - 1;
    walk.keep = &keep;
    walk.found = &found;
    walk.Walk(native == "/" ? std::string() : native, 0, DateParts{});
}

std::string CleanNative(const std::string& path) {
    if (path.empty()) return {};
    return platform::CleanNativePath(NativePath(path));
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
    for (const std::string& file : platform::NativeEntries(native, platform::EntryKind::Files)) {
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

ArchivePatterns SavedArchivePatterns() {
    return {Settings().DCB_file, Settings().DCB_server, Program().TLP_file, Program().TLP_server};
}

OldLocalData FindOldLocalData(int days, const ArchivePatterns& archives) {
    OldLocalData found;
    if (days < 1) return found;
    const ProgramSettings& s = Program();
    const std::vector<std::string> keep = {CleanNative(CurrentTerm().CurrentSynopFile),
                                           CleanNative(CurrentTerm().CurrentTempFile), CleanNative(s.dcbCurrent.Path()),
                                           CleanNative(s.tlpCurrent.Path())};
    FindOldArchive(archives.dcb, archives.dcbServer, true, days, keep, found);
    FindOldArchive(archives.tlp, archives.tlpServer, false, days, keep, found);
    return found;
}

int RemoveOldLocalData(const OldLocalData& old) {
    int removed = 0;
    for (const std::string& f : old.files)
        if (platform::RemoveNativeFile(f)) ++removed;
    for (const std::string& dir : old.dirs)
        if (platform::IsNativeDir(dir) && platform::DirectoryNames(dir).empty()) platform::RemoveNativeDir(dir);
    return removed;
}

int DeleteOldLocalData(int days) {
    return RemoveOldLocalData(FindOldLocalData(days, SavedArchivePatterns()));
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
