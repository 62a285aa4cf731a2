#include "shell/startup.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/shellsettings.h"
#include "platform/nativefile.h"
#include "platform/paths.h"
#include "settings/metini.h"
#include "upperair/settingsfile.h"
#include "surface/synopsta.h"

namespace nv {

namespace {

bool Has(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}
std::string SwitchValue(const std::string& name) {
    return ParamStr(FindParamSwitch(name));
}
bool SwitchGiven(const std::string& name) {
    return FindParamSwitch(name) > 0;
}

// A settings file named on the command line; a bare name lies in the home
// directory. Its name stays as given, letter for letter.
DateiName IniRecord(const std::string& value) {
    DateiName rec = MainIniFile();
    if (value.empty()) return rec;
    const std::string dir = ExtractDirPart(value);
    if (!dir.empty()) rec.dir = dir;
    // ExtractBaseName's part of the value, with its letters as written
    const std::string upper = ExtractBaseName(value);
    const std::size_t sep = value.find_last_of("\\/:");
    rec.name = upper.empty() ? upper : value.substr(sep == std::string::npos ? 0 : sep + 1, upper.size());
    const std::string ext = ExtractExt(value);
    rec.ext = ext.empty() ? ".ini" : ext;
    return rec;
}

}  // namespace

std::string& BatchInputFile() {
    static std::string s;
    return s;
}

SettingsRead LoadStartupSettings() {
    ProgramSettings& s = Program();
    // The batch mode is known before the settings file is read, so that a
    // missing file in a batch run never opens a dialog.
    BatchKeyword = SwitchGiven("X") ? Upper(SwitchValue("X")) : std::string();

    // A file named on the command line that is not there, or holds nothing, ends
    // the run (a typo must not draw another area); so does any settings file that
    // is there but cannot be read. The home's settings give the language to say so.
    SettingsRead problem;
    const auto named = [](const DateiName& rec) {
        const std::string native = NativePath(IniFilePath(rec));
        const platform::NativeFileInfo info = platform::FileInfoOf(native);
        SettingsRead r;
        r.file = platform::TextOfFileName(native);
        if (!info.exists) r.outcome = SettingsRead::Outcome::NotRead;
        if (info.isFile && info.size == 0) {
            r.outcome = SettingsRead::Outcome::Unreadable;
            r.reason = GetLangText(9434);
        }
        return r;
    };
    const auto load = [&problem] {
        if (SettingsRead r = LoadSettings(); r.outcome == SettingsRead::Outcome::Unreadable) problem = r;
    };
    s.ini = IniRecord(SwitchValue("C"));
    if (!SwitchValue("C").empty()) problem = named(s.ini);
    if (!problem.Read()) {
        s.ini = MainIniFile();
        if (FileExists(IniFilePath(s.ini))) LoadSettings();
    } else {
        load();
    }

    // A favourite stays the settings file: a later save asks before its settings
    // replace the start-up ones. Its name is looked up as typed, without regard to case.
    const std::string favourite = SwitchValue("F");
    if (!favourite.empty() && problem.Read()) {
        DateiName rec = IniRecord(favourite);
        if (ExtractDirPart(favourite).empty()) rec.dir = HomeDir + "fav\\";
        problem = named(rec);
        if (problem.Read()) {
            const DateiName before = s.ini;
            s.ini = rec;
            load();
            if (!problem.Read()) s.ini = before;
        }
    }

    if (ParamCount() >= 2 && Upper(ParamStr(1)) == "-L") {
        int n = 0;
        if (TryStrToInt(ParamStr(2), n) && n >= 1 && n <= kLanguageCount) {
            s.language = n;
            LoadLanguage(Language(), ProgramName, n);
        }
    }

    s.reportSeries = SwitchGiven("B");
    SeriesSettings().writeDates = s.reportSeries;

    BatchInputFile().clear();
    if (BatchKeyword.empty()) return problem;
    const std::string input = SwitchValue("I");
    BatchInputFile() = input;
    if (!input.empty()) {
        if (BatchKeyword == "FM35") s.tab_file = input;
        if (BatchKeyword == "FM12") s.obs_file = input;
        if (Has(Upper(input), ".WMO"))
            Settings().WMO_file = input;
        else if (Has(Upper(input), ".PRM"))
            s.batchJobFile = input;
    }
    const std::string output = SwitchValue("O");
    if (Has(Lower(output), ".tlp"))
        s.TLP_file = output;
    else if (Has(Lower(output), ".dcb"))
        Settings().DCB_file = output;
    return problem;
}

bool StartupSettingsFileExists() {
    // An empty file holds no settings: the start is a first start all the same.
    const platform::NativeFileInfo info = platform::FileInfoOf(NativePath(IniFilePath(IniRecord(SwitchValue("C")))));
    return info.isFile && info.size > 0;
}

namespace {

// The entries below dir (native, ending in "/"), relative to the home, as their bytes are.
void ListTree(const std::string& dir, const std::string& relative, std::set<std::string>& entries) {
    for (const std::string& name : platform::DirectoryNames(dir)) {
        const std::string path = relative.empty() ? name : relative + "/" + name;
        entries.insert(path);
        if (platform::IsNativeDir(dir + name) && !platform::FileInfoOf(dir + name).isSymLink)
            ListTree(dir + name + "/", path, entries);
    }
}

std::string WithoutSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace

HomeContents ListHomeContents(const std::string& home) {
    HomeContents c;
    c.home = WithoutSlash(home);
    c.existed = platform::IsNativeDir(c.home);
    if (c.existed) ListTree(c.home + "/", {}, c.entries);
    return c;
}

void RemoveAddedToHome(const HomeContents& before) {
    if (before.home.empty() || !platform::IsNativeDir(before.home)) return;
    std::set<std::string> now;
    ListTree(before.home + "/", {}, now);
    std::vector<std::string> folders;
    for (const std::string& relative : now) {
        if (before.entries.count(relative)) continue;
        const std::string path = before.home + "/" + relative;
        const platform::NativeFileInfo info = platform::FileInfoOf(path);
        if (info.isDir && !info.isSymLink)
            folders.push_back(path);
        else if (relative.find('/') == std::string::npos)
            platform::RemoveNativeFile(path);
    }
    // The deepest first, so that a folder of new folders empties.
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const std::string& f : folders) platform::RemoveNativeDir(f);
    if (!before.existed) platform::RemoveNativeDir(before.home);
}

FirstShowSwitches ParseFirstShowSwitches(double nowUtc) {
    FirstShowSwitches f;
    f.showHelp = SwitchGiven("HELP") || SwitchGiven("DOC");

    std::string k = SwitchValue("K");
    std::string afterSlash;
    const bool slashGiven = k.find('/') != std::string::npos;
    if (const std::size_t slash = k.find('/'); slash != std::string::npos) {
        afterSlash = k.substr(slash + 1);
        k = k.substr(0, slash);
    }
    int code = 0;
    if (TryStrToInt(k, code)) {
        if (code > 9999) {
            f.climateCode = code;
        } else if (code <= 999) {
            f.upperAirCode = code;
        } else {
            f.surfaceCode = code;
            int period = 0;
            // Both precipitation codes read the period after the slash: one of the
            // period buttons' hours; any other text is told and leaves the setting.
            if ((code == 9001 || code == 9002) && slashGiven) {
                static constexpr int kPeriods[] = {0, 1, 3, 6, 9, 12, 24};
                if (TryStrToInt(afterSlash, period) &&
                    std::find(std::begin(kPeriods), std::end(kPeriods), period) != std::end(kPeriods))
                    f.precipPeriod = period;
                else
                    f.badPrecipPeriod = afterSlash;
            }
        }
        const std::string h = Upper(SwitchValue("H"));
        if (h.rfind("HI", 0) == 0) f.hiLo = FirstShowSwitches::HiLo::Hi;
        if (h.rfind("LO", 0) == 0) f.hiLo = FirstShowSwitches::HiLo::Lo;
    } else {
        f.badParameter = SwitchGiven("K");
    }

    f.mapFile = SwitchValue("Map");

    for (const char* name : {"all", "few"}) {
        if (!SwitchGiven(name)) continue;
        int n = 0;
        TryStrToInt(SwitchValue(name), n);  // a failed number counts as 0
        f.spacing = n;
        f.overlap = std::string(name) == "all";
    }

    int font = 0;
    if (TryStrToInt(SwitchValue("font"), font)) f.fontSize = font;

    const std::string icon = SwitchValue("icon");
    if (!icon.empty()) f.iconSize = (icon[0] == '2' || icon[0] == 'L' || icon[0] == 'l') ? 2 : 1;

    if (SwitchGiven("W")) {
        const std::string w = SwitchValue("W");
        f.windArrows = !w.empty() && (w[0] == 'Y' || w[0] == 'y');
    }

    const std::string lang = SwitchValue("L");
    if (!lang.empty()) f.language = (lang[0] == 'E' || lang[0] == 'e') ? 2 : 1;

    f.selectionFile = SwitchValue("S");

    std::string t = Upper(SwitchValue("T"));
    if (!t.empty()) {
        f.termGiven = true;
        const std::string day = t.substr(0, 2);
        const int back = day == "HH" ? 0 : day == "GG" ? 1 : day == "VV" ? 2 : -1;
        if (back >= 0) t = DateTimeToYYYYMMDDhhnn(std::floor(nowUtc) - back).substr(0, 8) + t.substr(2);
        // An hour or minute out of range ("HH99") makes the text unreadable: the
        // current term is used, not midnight of that day.
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
        const bool real = SplitYYYYMMDDhhnnss(ExpandDateStrYear(t), y, mo, d, h, mi, sec) && h < 24 && mi < 60;
        f.term = real ? YYYYMMDDhhnnToDateTime(t) : 0.0;
    }

    f.iniFile = SwitchValue("C");
    f.mapBatch = Lower(BatchKeyword) == "synop";
    return f;
}

}  // namespace nv
