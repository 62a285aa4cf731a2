#include "shell/startup.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/shellsettings.h"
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

std::string LoadStartupSettings() {
    ProgramSettings& s = Program();
    // The batch mode is known before the settings file is read, so that a
    // missing file in a batch run never opens a dialog.
    BatchKeyword = SwitchGiven("X") ? Upper(SwitchValue("X")) : std::string();

    // A file named on the command line that is not there ends the run (a typo
    // must not draw another area); the home's settings give the language to say so.
    std::string missing;
    const auto shown = [](const DateiName& rec) { return platform::TextOfFileName(NativePath(IniFilePath(rec))); };
    s.ini = IniRecord(SwitchValue("C"));
    if (!SwitchValue("C").empty() && !FileExists(IniFilePath(s.ini))) {
        missing = shown(s.ini);
        s.ini = MainIniFile();
        if (FileExists(IniFilePath(s.ini))) LoadSettings();
    } else {
        LoadSettings();
    }

    const std::string favourite = SwitchValue("F");
    if (!favourite.empty() && missing.empty()) {
        DateiName rec = IniRecord(favourite);
        if (ExtractDirPart(favourite).empty()) rec.dir = HomeDir + "fav\\";
        rec.name = Lower(rec.name);
        if (FileExists(IniFilePath(rec))) {
            s.ini = rec;
            LoadSettings();
        } else {
            missing = shown(rec);
        }
        s.ini = MainIniFile();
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
    if (BatchKeyword.empty()) return missing;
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
    return missing;
}

bool StartupSettingsFileExists() {
    const std::string path = NativePath(IniFilePath(IniRecord(SwitchValue("C"))));
    return QFileInfo(QString::fromStdString(path)).isFile();
}

HomeContents ListHomeContents(const std::string& home) {
    HomeContents c;
    c.home = QDir::cleanPath(QString::fromStdString(home)).toStdString();
    const QDir dir(QString::fromStdString(c.home));
    c.existed = dir.exists();
    if (!c.existed) return c;
    QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) c.entries.insert(dir.relativeFilePath(it.next()).toStdString());
    return c;
}

void RemoveAddedToHome(const HomeContents& before) {
    const QDir dir(QString::fromStdString(before.home));
    if (before.home.empty() || !dir.exists()) return;
    std::vector<QString> folders;
    QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = dir.relativeFilePath(path);
        if (before.entries.count(relative.toStdString())) continue;
        const QFileInfo info = it.fileInfo();
        if (info.isDir() && !info.isSymLink())
            folders.push_back(path);
        else if (!relative.contains('/'))
            QFile::remove(path);
    }
    // The deepest first, so that a folder of new folders empties.
    std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& f : folders) QDir().rmdir(f);
    if (!before.existed) QDir().rmdir(dir.path());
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
