/*
 * Reads and writes the program's settings file. Each section is described by a table, built once
 * by BuildTables, whose rows tie a key to a reader and a writer over ProgramSettings and the
 * shared shell, unit and diagram settings. LoadSettings walks the file entry by entry and hands
 * each key to its section's reader. The reader finds the row by exact key, by a contained fragment
 * or by a 16-character prefix. When the file is missing, the user is prompted in an interactive
 * run and a line is logged in any other. SaveSettings builds the whole text in memory, merges back
 * the old file's lines it does not write, and replaces the file atomically. SetDefaultSettings
 * resets the same state and creates the working folders.
 */
#include "shell/metini.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <QFile>
#include <QFileInfo>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "archive/csvsettings.h"
#include "archive/stations.h"
#include "foundation/dcolor.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtimezone.h"
#include "foundation/dtime.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellservices.h"
#include "platform/clock.h"
#include "platform/filecache.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "shell/mapview.h"
#include "surface/dmaps.h"
#include "surface/mapdefs.h"
#include "surface/polygons.h"
#include "upperair/ttemps.h"

namespace nv {

namespace {

bool Contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

// Keywords and on/off are compared without regard to case.
bool IsOn(const std::string& v) {
    // Anything other than "on" after trimming and lowering, such as "yes" or "1", reads as off.
    return Lower(Trim(v)) == "on";
}

// A number that does not convert becomes 0, or keeps the old value where asked.
void ReadInt(const std::string& v, int& target, bool keepOnError = false) {
    // The value is trimmed before parsing. When ParseInt fails, the target becomes 0, or keeps its
    // old value with keepOnError; rows such as relative_overlap and metar_offset ask for that.
    int x = 0;
    if (ParseInt(Trim(v), x))
        target = x;
    else if (!keepOnError)
        target = 0;
}
void ReadReal(const std::string& v, double& target) {
    double x = 0;
    // A value that does not parse, or parses to infinity or NaN, becomes 0, so a later computation
    // never sees a non-finite setting.
    target = ParseDouble(Trim(v), x) && std::isfinite(x) ? x : 0.0;
}
std::string RealText(double v) {
    char buf[64];
    // std::to_chars without a format writes the shortest text that reads back to the same double.
    // For example, 1050.0 is written as "1050", so written reals carry no trailing zeros.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
std::string IntText(int v) {
    return std::to_string(v);
}

// Date placeholders are filled only in upper case; the rest of a path keeps its case.
std::string RaiseDatePlaceholders(std::string s) {
    static const char* const kTokens[] = {"YYYYMMDDHH", "YYYYMMDD", "YYMMDDHH", "YYMMDD", "YYYYMM",
                                          "YYYY\\MM\\DD\\HH\\", "YYYY\\MM\\DD\\", "YYYY/MM/DD/"};
    for (const char* token : kTokens) {
        const std::string t(token);
        const std::string lt = Lower(t);
        std::string ls = Lower(s);
        // Positions are found in a lowered copy and replaced in s. Each replacement has the same
        // length as the text it replaces, so positions in ls keep matching s. Example:
        // "dcb\yyyy\mm\dd\yyyymmddhh.dcb" becomes "dcb\YYYY\MM\DD\YYYYMMDDHH.dcb", and the folder
        // and extension keep their lower case.
        for (std::size_t p = ls.find(lt); p != std::string::npos; p = ls.find(lt, p + t.size())) {
            s.replace(p, t.size(), t);
        }
    }
    return s;
}

// A path as written, with a native path under the home directory turned back
// into the program's relative form.
std::string ReadPath(const std::string& v) {
    std::string p = Trim(v);
    // Only an absolute native path is rewritten; a path already in the program's form is only
    // trimmed.
    if (platform::IsAbsoluteNativePath(p)) {
        const std::string rel = platform::ToProgramPath(p);
        // ToProgramPath leaves a path outside the home directory absolute; such a path is kept as
        // written, with its own separators.
        if (!platform::IsAbsoluteNativePath(rel)) {
            p = rel;
            // The program's relative form uses backslashes, so forward slashes from the native
            // path are turned around.
            for (char& c : p)
                if (c == '/') c = '\\';
        }
    }
    return p;
}
std::string ReadPattern(const std::string& v) {
    // Paths that name a dated file get their date placeholders raised, so lower-case "yyyymmdd" in
    // the file still acts as a placeholder.
    return RaiseDatePlaceholders(ReadPath(v));
}

void EnsureDirOf(const std::string& path) {
    const std::string dir = ExtractDirPart(path);
    // A folder that still holds a "YY" placeholder names many folders and is not created. A bare
    // file name, which has no folder part, creates nothing.
    if (!dir.empty() && !Contains(Upper(dir), "YY") && !DirExists(dir)) ForceDirs(dir);
}

double NowUtcDays() {
    // The current UTC time in days, the moment SetCurrentFromPattern resolves a dated pattern for.
    return QDateTimeToDays(platform::CurrentClock().NowUtc());
}

std::string ColourText(Rgb c) {
    return ColorToHex(c);
}
void ReadColour(const std::string& v, Rgb& c) {
    // A colour text that does not parse leaves the colour as it was, unlike numbers, which fall
    // back to 0.
    if (const auto parsed = StrToColorValue(Trim(v))) c = *parsed;
}
int PackColour(Rgb c) {
    // Packs into 0xRRGGBB; for example, r 0x12, g 0x34, b 0x56 gives 0x123456. The result is never
    // negative, which leaves -1 free to mean "variable" in Icon_Color.
    return (c.r << 16) | (c.g << 8) | c.b;
}
Rgb UnpackColour(int v) {
    return Rgb{static_cast<std::uint8_t>((v >> 16) & 255), static_cast<std::uint8_t>((v >> 8) & 255),
               static_cast<std::uint8_t>(v & 255)};
}

std::string FontStyleText(const std::string& v) {
    // A round trip through the style parser, so any spelling the parser accepts is stored in its
    // canonical written form.
    return FontStyleToStr(StrToFontStyle(Lower(v)));
}

bool IniNameIsConfiguration() {
    // The fragments are matched anywhere in the lowered name; for example, "data_b" counts as a
    // configuration.
    const std::string n = Lower(Program().ini.name);
    for (const char* s : {"_a", "_b", "_c", "_d"})
        if (Contains(n, s)) return true;
    return false;
}


// ---- row builders ----------------------------------------------------------

template <class T>
using Field = std::function<T&(ProgramSettings&)>;

IniKeyRow Row(std::string key, IniType type, std::string def) {
    IniKeyRow r;
    // The exact lookup compares the requested key with this lowered text as it stands, so an exact
    // row is found only for a key that arrives in lower case.
    r.matchText = Lower(key);
    r.key = std::move(key);
    r.type = type;
    r.defaultValue = std::move(def);
    return r;
}

IniKeyRow OnOff(std::string key, std::string def, Field<bool> f) {
    IniKeyRow r = Row(std::move(key), IniType::OnOff, std::move(def));
    r.read = [f](ProgramSettings& s, const std::string& v) { f(s) = IsOn(v); };
    // Field returns a non-const reference, so the writer casts const away; the lambda only reads
    // the field.
    r.value = [f](const ProgramSettings& s) { return BoolToOnOff(f(const_cast<ProgramSettings&>(s))); };
    return r;
}

IniKeyRow Int(std::string key, std::string def, Field<int> f, bool keepOnError = false) {
    IniKeyRow r = Row(std::move(key), IniType::Integer, std::move(def));
    // With keepOnError, a value that does not parse leaves the field unchanged instead of setting
    // 0.
    r.read = [f, keepOnError](ProgramSettings& s, const std::string& v) { ReadInt(v, f(s), keepOnError); };
    r.value = [f](const ProgramSettings& s) { return IntText(f(const_cast<ProgramSettings&>(s))); };
    return r;
}

IniKeyRow Real(std::string key, std::string def, Field<double> f) {
    IniKeyRow r = Row(std::move(key), IniType::Real, std::move(def));
    r.read = [f](ProgramSettings& s, const std::string& v) { ReadReal(v, f(s)); };
    r.value = [f](const ProgramSettings& s) { return RealText(f(const_cast<ProgramSettings&>(s))); };
    return r;
}

IniKeyRow Text(std::string key, std::string def, Field<std::string> f) {
    IniKeyRow r = Row(std::move(key), IniType::Text, std::move(def));
    // Text values are trimmed; Path rows below also raise date placeholders through ReadPattern.
    r.read = [f](ProgramSettings& s, const std::string& v) { f(s) = Trim(v); };
    r.value = [f](const ProgramSettings& s) { return f(const_cast<ProgramSettings&>(s)); };
    return r;
}

IniKeyRow Path(std::string key, std::string def, Field<std::string> f) {
    IniKeyRow r = Row(std::move(key), IniType::Path, std::move(def));
    r.read = [f](ProgramSettings& s, const std::string& v) { f(s) = ReadPattern(v); };
    r.value = [f](const ProgramSettings& s) { return f(const_cast<ProgramSettings&>(s)); };
    return r;
}

IniKeyRow Colour(std::string key, std::string def, Field<Rgb> f) {
    IniKeyRow r = Row(std::move(key), IniType::Colour, std::move(def));
    r.read = [f](ProgramSettings& s, const std::string& v) { ReadColour(v, f(s)); };
    r.value = [f](const ProgramSettings& s) { return ColourText(f(const_cast<ProgramSettings&>(s))); };
    return r;
}

IniKeyRow Contains_(IniKeyRow r, std::string text) {
    // The row then matches any key that contains the fragment. Such rows are tried only after
    // every exact row of the section has failed.
    r.match = IniMatch::Contains;
    r.matchText = std::move(text);
    return r;
}
IniKeyRow NotWritten(IniKeyRow r) {
    // A NotWritten row is read but skipped by WriteIniSection; KeepUnknownLines then carries its
    // line over from the old file.
    r.write = IniWrite::Never;
    return r;
}
IniKeyRow WrittenWhen(IniKeyRow r, std::function<bool(const ProgramSettings&)> when) {
    // Written only when the predicate returns true for the settings being saved; a row with no
    // predicate is never written.
    r.write = IniWrite::When;
    r.writeWhen = std::move(when);
    return r;
}

ShellSettings& Sh() {
    // Short name for the shell settings that the lower layers read.
    return Settings();
}

// A read-only "download" key: a number above 0, or on/off.
void ReadDownload(bool& target, const std::string& v) {
    int n = 0;
    // Example: "3" reads as true and "0" as false. A value that is not a number falls back to
    // on/off, so "on" reads as true.
    if (ParseInt(Trim(v), n))
        target = n > 0;
    else
        target = IsOn(v);
}

int ReadDecodeAge(const std::string& v) {
    int n = 0;
    ReadInt(v, n);
    // 99 is read as 999, the row's default; every other number is kept as it is.
    return n == 99 ? 999 : n;
}

std::vector<IniSectionTable> BuildTables() {
    // The order of sections and rows is the order in which WriteIniSection writes them. Within a
    // section, it is also the order in which contained and prefix rows are tried.
    std::vector<IniSectionTable> t;

    // Header section, named after the program.
    t.push_back({"[USER]",
                 {NotWritten(OnOff("master", "off", [](ProgramSettings&) -> bool& { return MasterMode; }))}});

    {
        IniSectionTable g{"[GENERAL]", {}};
        IniKeyRow lang = Row("language", IniType::Keyword, "Deutsch");
        lang.read = [](ProgramSettings& s, const std::string& v) {
            // Reading the key also loads that language's texts at once, so texts fetched later
            // during loading already use it.
            s.language = LanguageIndexOf(Trim(v));
            LoadLanguage(Language(), ProgramName, s.language);
        };
        lang.value = [](const ProgramSettings& s) { return LanguageName(s.language); };
        g.rows.push_back(lang);
        IniKeyRow fav = Path("favourites", "FAV\\*.INI", [](ProgramSettings& s) -> std::string& { return s.favourites; });
        // The favourites pattern goes through ReadPath, not ReadPattern, so its placeholders keep
        // their case, and its folder is created.
        fav.read = [](ProgramSettings& s, const std::string& v) {
            s.favourites = ReadPath(v);
            EnsureDirOf(s.favourites);
        };
        g.rows.push_back(fav);
        g.rows.push_back(OnOff("autosave", "off", [](ProgramSettings& s) -> bool& { return s.autosave; }));
        g.rows.push_back(OnOff("exitsave", "off", [](ProgramSettings& s) -> bool& { return s.exitsave; }));
        g.rows.push_back(
            OnOff("quitunconfirmed", "off", [](ProgramSettings& s) -> bool& { return s.quitunconfirmed; }));
        IniKeyRow config = Row("config", IniType::Letter, "");
        config.read = [](ProgramSettings& s, const std::string& v) {
            const std::string w = Trim(v);
            // Only the first character counts, upper-cased. An empty value is stored as a blank,
            // which the writer turns back into an empty value.
            s.config = w.empty() ? ' ' : UpCaseDE(w[0]);
        };
        config.value = [](const ProgramSettings& s) { return s.config == ' ' ? std::string() : std::string(1, s.config); };
        g.rows.push_back(config);
        g.rows.push_back(OnOff("sound", "on", [](ProgramSettings& s) -> bool& { return s.sound; }));
        g.rows.push_back(NotWritten(OnOff("progress", "on", [](ProgramSettings&) -> bool& { return Sh().progress; })));
        IniKeyRow hours = NotWritten(Int("log_hours", "24", [](ProgramSettings& s) -> int& { return s.log_hours; }));
        // The hours also set log_time in days, for example 24 gives 1.0; a later log_time line in
        // the file overrides it.
        hours.read = [](ProgramSettings& s, const std::string& v) {
            ReadInt(v, s.log_hours);
            s.log_time = s.log_hours / 24.0;
        };
        g.rows.push_back(hours);
        g.rows.push_back(NotWritten(Real("log_time", "1", [](ProgramSettings& s) -> double& { return s.log_time; })));
        t.push_back(g);
    }

    {
        IniSectionTable st{"[STATIONS]", {}};
        IniKeyRow wmo = Path("WMO_file", "WMO\\STATIONS.WMO", [](ProgramSettings&) -> std::string& { return Sh().WMO_file; });
        // The station file also sets where station selections are looked for (its folder plus
        // "*.SEL") and reloads the black list.
        wmo.read = [](ProgramSettings& s, const std::string& v) {
            Sh().WMO_file = ReadPath(v);
            s.selectionPattern = ExtractDirPart(Sh().WMO_file) + "*.SEL";
            LoadBlackList();
        };
        st.rows.push_back(wmo);
        IniKeyRow len = Int("Length_of_Names", "30", [](ProgramSettings&) -> int& { return Sh().Length_of_Names; });
        len.read = [](ProgramSettings&, const std::string& v) {
            // The station name settings are passed on to the station module as soon as they are
            // read.
            ReadInt(v, Sh().Length_of_Names);
            SetStationNameWidth(Sh().Length_of_Names);
        };
        st.rows.push_back(len);
        IniKeyRow idx = Int("Name_Index", "1", [](ProgramSettings&) -> int& { return Sh().Name_Index; });
        idx.read = [](ProgramSettings&, const std::string& v) {
            ReadInt(v, Sh().Name_Index);
            SetStationNameIndex(Sh().Name_Index);
        };
        st.rows.push_back(idx);
        IniKeyRow affix = OnOff("name_affix", "on", [](ProgramSettings&) -> bool& { return Sh().name_affix; });
        affix.read = [](ProgramSettings&, const std::string& v) {
            Sh().name_affix = IsOn(v);
            SetStationNameAffix(Sh().name_affix);
        };
        st.rows.push_back(affix);
        st.rows.push_back(NotWritten(
            OnOff("list_decoded_obs", "off", [](ProgramSettings& s) -> bool& { return s.list_decoded_obs; })));
        st.rows.push_back(NotWritten(
            OnOff("list_failed_obs", "off", [](ProgramSettings& s) -> bool& { return s.list_failed_obs; })));
        st.rows.push_back(NotWritten(
            OnOff("list_nil_stations", "off", [](ProgramSettings& s) -> bool& { return s.list_nil_stations; })));
        st.rows.push_back(NotWritten(Path("sgr_file", "", [](ProgramSettings& s) -> std::string& { return s.sgr_file; })));
        t.push_back(st);
    }

    {
        IniSectionTable n{"[NETWORK]", {}};
        // Stored in the global FileLockAge.
        n.rows.push_back(Int("file_locking", "0", [](ProgramSettings&) -> int& { return FileLockAge; }));
        n.rows.push_back(Int("auto_update", "5", [](ProgramSettings& s) -> int& { return s.auto_update; }));
        IniKeyRow dcb = Text("DCB_server", "", [](ProgramSettings&) -> std::string& { return Sh().DCB_server; });
        // A non-empty server is written in the pattern form that GuessDatePattern makes of it, not
        // as it was read.
        dcb.value = [](const ProgramSettings&) {
            return Sh().DCB_server.empty() ? std::string() : GuessDatePattern(Sh().DCB_server);
        };
        n.rows.push_back(dcb);
        IniKeyRow tlp = Text("TLP_server", "", [](ProgramSettings& s) -> std::string& { return s.TLP_server; });
        tlp.value = [](const ProgramSettings& s) {
            return s.TLP_server.empty() ? std::string() : GuessDatePattern(s.TLP_server);
        };
        n.rows.push_back(tlp);
        IniKeyRow fcs = Text("FCS_server", "", [](ProgramSettings& s) -> std::string& { return s.surfaceForecast.server; });
        // The forecast servers are read with their date placeholders raised and written as stored.
        fcs.read = [](ProgramSettings& s, const std::string& v) { s.surfaceForecast.server = ReadPattern(v); };
        n.rows.push_back(fcs);
        IniKeyRow fct = Text("FCT_server", "", [](ProgramSettings& s) -> std::string& { return s.upperAirForecast.server; });
        fct.read = [](ProgramSettings& s, const std::string& v) { s.upperAirForecast.server = ReadPattern(v); };
        n.rows.push_back(fct);
        // The update server: written only when the installation's value was replaced.
        for (auto field : {&ProgramSettings::update_server, &ProgramSettings::update_folder,
                           &ProgramSettings::update_user, &ProgramSettings::update_password}) {
            // The key name is chosen by comparing member pointers, so one loop builds all four
            // update rows.
            const char* key = field == &ProgramSettings::update_server   ? "update_server"
                              : field == &ProgramSettings::update_folder ? "update_folder"
                              : field == &ProgramSettings::update_user   ? "update_user"
                                                                         : "update_password";
            // Each update key is written only when its value is non-empty, so an installation's
            // defaults stay out of the user's file.
            n.rows.push_back(WrittenWhen(Text(key, "", [field](ProgramSettings& s) -> std::string& { return s.*field; }),
                                         [field](const ProgramSettings& s) { return !(s.*field).empty(); }));
        }
        t.push_back(n);
    }

    t.push_back({"[MAPPRINT]", {Text("Header", "", [](ProgramSettings& s) -> std::string& { return s.mapPrintHeader; })}});
    // The print header is taken untrimmed, so leading and trailing blanks in the file are kept.
    t.back().rows.back().read = [](ProgramSettings& s, const std::string& v) { s.mapPrintHeader = v; };
    // An empty table: [TEMPPRINT] keys are read through ReadPrintSetting and written by
    // WriteTempPrintSection.
    t.push_back({"[TEMPPRINT]", {}});

    {
        IniSectionTable d{"[DIRECTORIES]", {}};
        IniKeyRow dcb = Path("DCB_file", "DCB\\YYYY\\MM\\DD\\YYYYMMDDHH.DCB", [](ProgramSettings&) -> std::string& { return Sh().DCB_file; });
        dcb.read = [](ProgramSettings& s, const std::string& v) {
            // A configuration file does not change the observation file pattern; the value read
            // from the main file stays in force.
            if (IniNameIsConfiguration()) return;
            Sh().DCB_file = ReadPattern(v);
            // Resolves the pattern to the current dated file at this moment, stored in dcbCurrent.
            SetCurrentFromPattern(Sh().DCB_file, s.dcbCurrent);
        };
        d.rows.push_back(dcb);
        IniKeyRow fcs = Path("FCS_file", "forecast\\MOS\\YYYYMMDDHH.dcb", [](ProgramSettings& s) -> std::string& { return s.surfaceForecast.pattern; });
        fcs.read = [](ProgramSettings& s, const std::string& v) {
            if (IniNameIsConfiguration()) return;
            s.surfaceForecast.pattern = ReadPattern(v);
            // The shell settings keep their own copy of the forecast pattern, so both are set
            // together.
            Sh().fcs_file = s.surfaceForecast.pattern;  // the copy the lower layers read
        };
        d.rows.push_back(fcs);
        IniKeyRow icb = Path("ICB_file", "ICN\\SMALL.ICB", [](ProgramSettings& s) -> std::string& { return s.ICB_file; });
        icb.read = [](ProgramSettings& s, const std::string& v) {
            s.ICB_file = ReadPath(v);
            EnsureDirOf(s.ICB_file);
        };
        d.rows.push_back(icb);
        // The icon bitmap key is written only while its file exists.
        d.rows.push_back(WrittenWhen(Path("IBM_file", "ICN\\WW.IBM", [](ProgramSettings& s) -> std::string& { return s.IBM_file; }),
                                     [](const ProgramSettings& s) { return FileExists(s.IBM_file); }));
        // The climate file is written only for the main or a favourite settings file, and only
        // while the file exists.
        d.rows.push_back(WrittenWhen(Path("CLB_file", "CLI\\KLIMA.CLB", [](ProgramSettings&) -> std::string& { return Sh().CLB_file; }),
                                     [](const ProgramSettings&) { return IsFullConfiguration() && FileExists(Sh().CLB_file); }));
        IniKeyRow tlp = Path("TLP_file", "TLP\\YYYY\\MM\\DD\\YYYYMMDDHH.TLP", [](ProgramSettings& s) -> std::string& { return s.TLP_file; });
        tlp.read = [](ProgramSettings& s, const std::string& v) {
            if (IniNameIsConfiguration()) return;
            s.TLP_file = ReadPattern(v);
            SetCurrentFromPattern(s.TLP_file, s.tlpCurrent);
        };
        d.rows.push_back(tlp);
        IniKeyRow fct = Path("FCT_file", "forecast\\TLP\\YYYYMMDDHH.tlp", [](ProgramSettings& s) -> std::string& { return s.upperAirForecast.pattern; });
        fct.read = [](ProgramSettings& s, const std::string& v) {
            if (IniNameIsConfiguration()) return;
            s.upperAirForecast.pattern = ReadPattern(v);
        };
        d.rows.push_back(fct);
        // These patterns are read but never written; an existing line survives a save through
        // KeepUnknownLines.
        d.rows.push_back(NotWritten(Path("obs_file", "OBS\\YYYYMMDDHH.OBS", [](ProgramSettings& s) -> std::string& { return s.obs_file; })));
        d.rows.push_back(NotWritten(Path("tab_file", "TAB\\YYYYMMDDHH.TAB", [](ProgramSettings& s) -> std::string& { return s.tab_file; })));
        d.rows.push_back(NotWritten(Path("wlc_file", "WXT\\DEFAULT.WLC", [](ProgramSettings& s) -> std::string& { return s.wlc_file; })));
        d.rows.push_back(NotWritten(Path("wxt_file", "WXT\\WXDEU.WXT", [](ProgramSettings&) -> std::string& { return Sh().WXT_file; })));
        t.push_back(d);
    }

    {
        IniSectionTable y{"[SYNOP]", {}};
        IniKeyRow sk = Row("startkey", IniType::Special, "7005 10004");
        // Example: "7005 10004" gives surface key 7005 and climate key 10004. Only the first word
        // goes to the surface key, and the rest, trimmed, to the climate key.
        sk.read = [](ProgramSettings& s, const std::string& v) {
            std::string rest = v, first;
            CutFirstWord(rest, first);
            ReadInt(first, s.startkeySurface);
            ReadInt(Trim(rest), s.startkeyClimate);
        };
        sk.value = [](const ProgramSettings& s) { return IntText(s.startkeySurface) + " " + IntText(s.startkeyClimate); };
        y.rows.push_back(sk);
        IniKeyRow dm = Row("datamode", IniType::Integer, "0");  // the DataMode's number
        // The number is cast straight to DataMode; a value that does not parse gives mode 0.
        dm.read = [](ProgramSettings&, const std::string& v) {
            int m = 0;
            ReadInt(v, m);
            Sh().datamode = DataMode(m);
        };
        dm.value = [](const ProgramSettings&) { return IntText(static_cast<int>(Sh().datamode)); };
        y.rows.push_back(dm);
        y.rows.push_back(OnOff("marker_mode", "off", [](ProgramSettings&) -> bool& { return Sh().marker_mode; }));
        y.rows.push_back(OnOff("overlapping", "off", [](ProgramSettings&) -> bool& { return Sh().overlapping; }));
        IniKeyRow ro = Int("relative_overlap", "0", [](ProgramSettings&) -> int& { return Sh().relative_overlap; }, true);
        // Matches any key whose first 16 characters equal "relative_overlap" (that name is exactly
        // 16 long); shorter keys do not match.
        ro.match = IniMatch::First16;
        y.rows.push_back(ro);
        y.rows.push_back(OnOff("show_items_with_wind_arrows", "off",
                               [](ProgramSettings&) -> bool& { return Sh().show_items_with_wind_arrows; }));
        // Any key containing "temp_preview_size" matches this row after no exact row did.
        y.rows.push_back(Contains_(
            Int("temp_preview_size", "100", [](ProgramSettings& s) -> int& { return s.temp_preview_size; }, true),
            "temp_preview_size"));
        y.rows.push_back(Contains_(
            Int("diagram_size", "100", [](ProgramSettings&) -> int& { return Sh().diagram_size; }, true), "diagram_size"));
        // Matches any key containing "icon_colo", so both "icon_color" and "icon_colour" are read
        // here.
        IniKeyRow icon = Contains_(Row("Icon_Color", IniType::Colour, "variable"), "icon_colo");
        icon.read = [](ProgramSettings& s, const std::string& v) {
            // "variable" is stored as -1. A colour that does not parse leaves the previous value.
            if (Lower(Trim(v)) == "variable") {
                s.iconColor = -1;
            } else if (const auto c = StrToColorValue(Trim(v))) {
                s.iconColor = PackColour(*c);
            }
        };
        icon.value = [](const ProgramSettings& s) {
            return s.iconColor < 0 ? std::string("variable") : ColourText(UnpackColour(s.iconColor));
        };
        y.rows.push_back(icon);
        IniKeyRow adjust = Contains_(Row("adjust_to_background_color", IniType::OnOff, "on"), "adjust_to_background");
        // Only "off" fixes the text colour; any other value, including one that does not parse,
        // keeps adjusting to the background. The writer inverts the flag back.
        adjust.read = [](ProgramSettings& s, const std::string& v) { s.fixedTextColour = Lower(Trim(v)) == "off"; };
        adjust.value = [](const ProgramSettings& s) { return BoolToOnOff(!s.fixedTextColour); };
        y.rows.push_back(adjust);
        y.rows.push_back(Text("Font_Name", "ms sans serif", [](ProgramSettings&) -> std::string& { return Sh().Font_Name; }));
        y.rows.push_back(Int("Font_Size", "8", [](ProgramSettings&) -> int& { return Sh().Font_Size; }));
        IniKeyRow style = Text("Font_Style", "[bold]", [](ProgramSettings&) -> std::string& { return Sh().Font_Style; });
        style.type = IniType::Keyword;
        style.read = [](ProgramSettings&, const std::string& v) { Sh().Font_Style = FontStyleText(v); };
        y.rows.push_back(style);
        IniKeyRow pres = Text("Text_presentation", "normal", [](ProgramSettings&) -> std::string& { return Sh().Text_presentation; });
        pres.type = IniType::Keyword;
        pres.read = [](ProgramSettings&, const std::string& v) {
            const std::string w = Lower(Trim(v));
            // Any word other than the three shapes is stored as "normal".
            Sh().Text_presentation = (w == "rect" || w == "roundrect" || w == "ellipse") ? w : "normal";
        };
        y.rows.push_back(pres);
        // This row must come before Text_Color: "plain_text_color" also contains "text_colo", and
        // the first matching row in table order wins.
        y.rows.push_back(Contains_(Colour("Plain_Text_Color", "000000", [](ProgramSettings& s) -> Rgb& { return s.plainTextColour; }),
                                   "plain_text_colo"));
        y.rows.push_back(
            Contains_(Colour("Text_Color", "000000", [](ProgramSettings& s) -> Rgb& { return s.textColour; }), "text_colo"));
        y.rows.push_back(Colour("Text_Background", "FFFFFF", [](ProgramSettings& s) -> Rgb& { return s.textBackground; }));
        y.rows.push_back(
            Contains_(Colour("Border_Color", "000000", [](ProgramSettings& s) -> Rgb& { return s.borderColour; }), "border_colo"));
        y.rows.push_back(Int("marker_size", "3", [](ProgramSettings&) -> int& { return Sh().marker_size; }));
        y.rows.push_back(Int("waveSize", "3", [](ProgramSettings&) -> int& { return Sh().waveSize; }));
        IniKeyRow arrows = Row("relative_size_of_wind_arrows", IniType::Integer, "100");
        // The file holds a percentage and memory holds a factor; for example, 150 gives 1.5, and
        // the writer multiplies by 100 again.
        arrows.read = [](ProgramSettings& s, const std::string& v) {
            int percent = 0;
            ReadInt(v, percent);
            s.windArrowScale = percent / 100.0;
        };
        arrows.value = [](const ProgramSettings& s) { return IntText(RoundHalfEven(s.windArrowScale * 100.0, 100)); };
        y.rows.push_back(arrows);
        y.rows.push_back(Int("Icon_size", "0", [](ProgramSettings&) -> int& { return Sh().Icon_size; }));
        y.rows.push_back(OnOff("Mountain_Frames", "off", [](ProgramSettings& s) -> bool& { return s.mountainFrames; }));
        y.rows.push_back(Contains_(Colour("Upper_Wind_Color", "0000FF", [](ProgramSettings& s) -> Rgb& { return s.upperWindColour; }),
                                   "upper_wind_colo"));
        y.rows.push_back(Colour("arrow_fill_color", "FFFFFF", [](ProgramSettings& s) -> Rgb& { return s.arrowFillColour; }));
        y.rows.push_back(Colour("arrow_border_color", "000000", [](ProgramSettings& s) -> Rgb& { return s.arrowBorderColour; }));
        y.rows.push_back(Int("arrow_size", "10", [](ProgramSettings& s) -> int& { return s.arrowSize; }));
        y.rows.push_back(OnOff("temperature_plusminus", "on", [](ProgramSettings&) -> bool& { return Sh().temperature_plusminus; }));
        IniKeyRow bft = Row("beaufort_plusminus", IniType::OnOff, "off");
        // Stored as the integer 1 or 0 rather than a bool.
        bft.read = [](ProgramSettings&, const std::string& v) { Sh().beaufort_plusminus = IsOn(v) ? 1 : 0; };
        bft.value = [](const ProgramSettings&) { return BoolToOnOff(Sh().beaufort_plusminus != 0); };
        y.rows.push_back(bft);
        y.rows.push_back(Int("ceiling_cover", "4", [](ProgramSettings&) -> int& { return Sh().ceiling_cover; }));
        y.rows.push_back(Int("gafor_class", "0", [](ProgramSettings&) -> int& { return Sh().gafor_class; }));
        IniKeyRow wind = Row("wind_unit", IniType::Letter, "K");
        wind.read = [](ProgramSettings&, const std::string& v) {
            const std::string w = Trim(v);
            // The unit is the first letter, upper-cased; an empty value keeps the current unit.
            if (!w.empty()) UnitSettings().windUnit = UpCaseDE(w[0]);
        };
        wind.value = [](const ProgramSettings&) { return std::string(1, UnitSettings().windUnit); };
        y.rows.push_back(wind);
        y.rows.push_back(Int("wind_ref", "6", [](ProgramSettings&) -> int& { return Sh().wind_ref; }));
        y.rows.push_back(Int("ssd_ref", "1", [](ProgramSettings& s) -> int& { return s.ssd_ref; }));
        // The unit keys write straight into the global unit settings.
        y.rows.push_back(Int("temp_unit", "0", [](ProgramSettings&) -> int& { return UnitSettings().temperatureMode; }));
        y.rows.push_back(Int("precip_unit", "0", [](ProgramSettings&) -> int& { return UnitSettings().precipitationMode; }));
        y.rows.push_back(Int("vis_unit", "0", [](ProgramSettings&) -> int& { return UnitSettings().visibilityMode; }));
        y.rows.push_back(OnOff("gust_thresholt_25kt", "on", [](ProgramSettings&) -> bool& { return Sh().gust_thresholt_25kt; }));
        y.rows.push_back(OnOff("show_all_gusts", "on", [](ProgramSettings&) -> bool& { return Sh().show_all_gusts; }));
        y.rows.push_back(OnOff("wind_arrows_if_gust_nil", "on", [](ProgramSettings&) -> bool& { return Sh().wind_arrows_if_gust_nil; }));
        y.rows.push_back(OnOff("normalized_visiblity_tag", "off", [](ProgramSettings& s) -> bool& { return s.normalized_visiblity_tag; }));
        // Whole units in the file, days in memory: the time step counts steps of
        // 10 minutes, the series periods count days.
        auto days = [](std::string key, std::string def, double& (*f)(), double perDay, bool contains) {
            // Whole units in the file, days in memory. Example: timestep 6 at 144 steps per day is
            // 6/144 days, one hour, and writing gives 1/24 × 144, rounded, which is 6 again.
            IniKeyRow r = Row(std::move(key), IniType::Integer, std::move(def));
            if (contains) r.match = IniMatch::Contains;
            r.read = [f, perDay](ProgramSettings&, const std::string& v) {
                int n = 0;
                // A value that does not parse leaves the setting unchanged.
                if (ParseInt(Trim(v), n)) f() = n / perDay;
            };
            r.value = [f, perDay](const ProgramSettings&) { return IntText(RoundHalfEven(f() * perDay, 0)); };
            return r;
        };
        y.rows.push_back(days("timestep", "6", [] () -> double& { return Sh().timestep; }, 144.0, true));
        y.rows.push_back(days("timeseries_future", "3", [] () -> double& { return Sh().timeseries_future; }, 1.0, false));
        y.rows.push_back(days("timeseries_past", "30", [] () -> double& { return Sh().timeseries_past; }, 1.0, false));
        y.rows.push_back(Int("timeseries_dir", "0", [](ProgramSettings& s) -> int& { return s.timeseries_dir; }));
        y.rows.push_back(Int("hitlist_map", "1000", [](ProgramSettings&) -> int& { return Sh().hitlist_map; }));
        y.rows.push_back(Int("hitlist_table", "20", [](ProgramSettings&) -> int& { return Sh().hitlist_table; }));
        y.rows.push_back(Int("metar_offset", "8", [](ProgramSettings&) -> int& { return Sh().metar_offset; }, true));
        y.rows.push_back(OnOff("killdubs", "on", [](ProgramSettings&) -> bool& { return Sh().killdubs; }));
        IniKeyRow prio = Path("priority_list", "", [](ProgramSettings&) -> std::string& { return Sh().priority_list; });
        prio.read = [](ProgramSettings&, const std::string& v) {
            Sh().priority_list = ReadPath(v);
            // The old priority list is cleared first, so an empty value leaves no priority
            // stations.
            ClearSelectionList(PriorityStations());
            if (!Sh().priority_list.empty()) LoadSelectionFile(PriorityStations(), Sh().priority_list);
        };
        y.rows.push_back(prio);
        // A second place for the map print header, read raw and never written; [MAPPRINT] writes
        // it.
        IniKeyRow header = NotWritten(Text("print_header", "", [](ProgramSettings& s) -> std::string& { return s.mapPrintHeader; }));
        header.read = [](ProgramSettings& s, const std::string& v) { s.mapPrintHeader = v; };
        y.rows.push_back(header);
        t.push_back(y);
    }

    {
        IniSectionTable l{"[TLOGP]", {}};
        // The same key name as in [SYNOP]; each section has its own table, so the two never
        // collide.
        l.rows.push_back(Int("startkey", "1002", [](ProgramSettings& s) -> int& { return s.startkeyUpperAir; }));
        // The five diagram colours are slots 0 to 4 of DiagramColorRef, each matched by a
        // contained fragment.
        l.rows.push_back(Contains_(Colour("Diagram_Color", "808080", [](ProgramSettings&) -> Rgb& { return DiagramColorRef(0); }), "diagram_colo"));
        l.rows.push_back(Contains_(Colour("Temp_Color", "FFFF00", [](ProgramSettings&) -> Rgb& { return DiagramColorRef(1); }), "temp_colo"));
        l.rows.push_back(Contains_(Colour("Temp1_Color", "0000FF", [](ProgramSettings&) -> Rgb& { return DiagramColorRef(2); }), "temp1_colo"));
        l.rows.push_back(Contains_(Colour("Temp2_Color", "008000", [](ProgramSettings&) -> Rgb& { return DiagramColorRef(3); }), "temp2_colo"));
        l.rows.push_back(Contains_(Colour("Temp3_Color", "FF00FF", [](ProgramSettings&) -> Rgb& { return DiagramColorRef(4); }), "temp3_colo"));
        l.rows.push_back(Text("Font_Name", "ms sans serif", [](ProgramSettings&) -> std::string& { return Sh().tlogpFontName; }));
        l.rows.push_back(Int("Font_Size", "8", [](ProgramSettings&) -> int& { return Sh().tlogpFontSize; }));
        IniKeyRow style = Text("Font_Style", "[bold]", [](ProgramSettings&) -> std::string& { return Sh().tlogpFontStyle; });
        style.type = IniType::Keyword;
        style.read = [](ProgramSettings&, const std::string& v) { Sh().tlogpFontStyle = FontStyleText(v); };
        l.rows.push_back(style);
        IniKeyRow type = Row("diagram_type", IniType::Keyword, "SkewT");
        // "skewt" in any case gives 1; every other word gives 2, which is written back as
        // "Stueve".
        type.read = [](ProgramSettings&, const std::string& v) { Sh().diagram_type = Lower(Trim(v)) == "skewt" ? 1 : 2; };
        type.value = [](const ProgramSettings&) { return std::string(Sh().diagram_type == 1 ? "SkewT" : "Stueve"); };
        l.rows.push_back(type);
        l.rows.push_back(Int("profil", "1", [](ProgramSettings& s) -> int& { return s.profil; }));
        l.rows.push_back(Int("diagram_relsize", "100", [](ProgramSettings&) -> int& { return Sh().diagramRelSize; }));
        l.rows.push_back(OnOff("dryadiabates", "on", [](ProgramSettings&) -> bool& { return Sh().dryAdiabats; }));
        IniKeyRow wet = OnOff("wetadiabates", "on", [](ProgramSettings&) -> bool& { return Sh().wetAdiabats; });
        // When on, the key is written as "Wetadiabates"; when off, under the row's lower-case key.
        wet.keyWhenOn = "Wetadiabates";
        l.rows.push_back(wet);
        IniKeyRow wind = Row("wind", IniType::Keyword, "graphic");
        // Only "numeric" selects numeric wind; any other value gives the graphic display.
        wind.read = [](ProgramSettings&, const std::string& v) { Sh().windNumeric = Lower(Trim(v)) == "numeric"; };
        wind.value = [](const ProgramSettings&) { return std::string(Sh().windNumeric ? "numeric" : "graphic"); };
        l.rows.push_back(wind);
        IniKeyRow heights = Row("heights", IniType::Keyword, "meters");
        heights.read = [](ProgramSettings&, const std::string& v) {
            // Anything other than "feet" is stored as "meters".
            Sh().heights = Lower(Trim(v)) == "feet" ? "feet" : "meters";
        };
        heights.value = [](const ProgramSettings&) { return Sh().heights; };
        l.rows.push_back(heights);
        l.rows.push_back(Real("upper_pressure", "100", [](ProgramSettings&) -> double& { return Sh().upper_pressure; }));
        l.rows.push_back(Real("lower_pressure", "1050", [](ProgramSettings&) -> double& { return Sh().lower_pressure; }));
        t.push_back(l);
    }

    // Sections of the decoder product: read, never written.
    auto url = [](std::vector<std::string>& (*list)(ProgramSettings&)) {
        // Every url line appends to the list, so a section can name many; LoadSettingsAt clears
        // the lists before reading.
        IniKeyRow r = Row("url", IniType::Text, "");
        r.read = [list](ProgramSettings& s, const std::string& v) {
            const std::string u = Trim(v);
            if (!u.empty()) list(s).push_back(u);
        };
        r.value = [list](const ProgramSettings& s) {
            const auto& l = list(const_cast<ProgramSettings&>(s));
            // The value shown for the row is the last url, or empty when there is none.
            return l.empty() ? std::string() : l.back();
        };
        return NotWritten(r);
    };
    auto download = [](bool& (*f)(ProgramSettings&), const char* key) {
        // Reads a number or on/off through ReadDownload.
        IniKeyRow r = Row(key, IniType::OnOff, "off");
        r.read = [f](ProgramSettings& s, const std::string& v) { ReadDownload(f(s), v); };
        r.value = [f](const ProgramSettings& s) { return BoolToOnOff(f(const_cast<ProgramSettings&>(s))); };
        return NotWritten(r);
    };
    auto age = [](int& (*f)(ProgramSettings&)) {
        IniKeyRow r = Row("do_not_decode_older_than", IniType::Integer, "999");
        // The age row reads 99 as 999 through ReadDecodeAge.
        r.read = [f](ProgramSettings& s, const std::string& v) { f(s) = ReadDecodeAge(v); };
        r.value = [f](const ProgramSettings& s) { return IntText(f(const_cast<ProgramSettings&>(s))); };
        return NotWritten(r);
    };
    auto stations = [](std::string& (*f)(ProgramSettings&)) {
        IniKeyRow r = Row("selected_stations", IniType::Path, "");
        r.read = [f](ProgramSettings& s, const std::string& v) {
            f(s) = ReadPath(v);
            // Besides the path, the station selection is remembered as the last used file record.
            s.selectedStationsLastUsed = PathRecord(f(s));
        };
        r.value = [f](const ProgramSettings& s) { return f(const_cast<ProgramSettings&>(s)); };
        return NotWritten(r);
    };
    {
        IniSectionTable f{"[FM12]", {}};
        f.rows.push_back(url([](ProgramSettings& s) -> std::vector<std::string>& { return s.fm12.urls; }));
        IniKeyRow mode = NotWritten(Row("write_mode", IniType::Keyword, "overwrite"));
        mode.read = [](ProgramSettings& s, const std::string& v) {
            const std::string w = Trim(v);
            // Any value starting with 'a' or 'A' means append; empty or any other value means
            // overwrite.
            s.fm12.append = !w.empty() && UpCaseDE(w[0]) == 'A';
        };
        mode.value = [](const ProgramSettings& s) { return std::string(s.fm12.append ? "append" : "overwrite"); };
        f.rows.push_back(mode);
        // Captures the section by reference, so it is used only inside this block, before f is
        // pushed into t.
        auto flag = [&f](const char* key, const char* def, bool& (*g)(ProgramSettings&)) {
            f.rows.push_back(NotWritten(OnOff(key, def, g)));
        };
        flag("delete_after_decoding", "off", [](ProgramSettings& s) -> bool& { return s.fm12.delete_after_decoding; });
        // The same shell setting as "killdubs" in [SYNOP]; whichever of the two lines is read last
        // wins.
        flag("archive_after_decoding", "off", [](ProgramSettings&) -> bool& { return Sh().archive_after_decoding; });
        flag("killdubs", "on", [](ProgramSettings&) -> bool& { return Sh().killdubs; });
        flag("savebackup", "off", [](ProgramSettings&) -> bool& { return Sh().savebackup; });
        flag("sort", "off", [](ProgramSettings& s) -> bool& { return s.fm12.sort; });
        flag("csv", "off", [](ProgramSettings& s) -> bool& { return s.fm12.csv; });
        flag("xml", "off", [](ProgramSettings& s) -> bool& { return s.fm12.xml; });
        flag("sm", "off", [](ProgramSettings& s) -> bool& { return s.fm12.sm; });
        flag("si", "off", [](ProgramSettings& s) -> bool& { return s.fm12.si; });
        flag("sn", "off", [](ProgramSettings& s) -> bool& { return s.fm12.sn; });
        flag("sa", "off", [](ProgramSettings& s) -> bool& { return s.fm12.sa; });
        flag("buoytimeshift", "off", [](ProgramSettings&) -> bool& { return Sh().buoytimeshift; });
        flag("createlist", "off", [](ProgramSettings& s) -> bool& { return s.fm12.createlist; });
        IniKeyRow clim = NotWritten(Int("climfiles", "0", [](ProgramSettings& s) -> int& { return s.fm12.climfiles; }));
        clim.read = [](ProgramSettings& s, const std::string& v) {
            ReadInt(v, s.fm12.climfiles);
            // Values above 31 are cut to 31.
            if (s.fm12.climfiles > 31) s.fm12.climfiles = 31;
        };
        f.rows.push_back(clim);
        flag("wmoautoupdate", "off", [](ProgramSettings& s) -> bool& { return s.fm12.wmoautoupdate; });
        f.rows.push_back(age([](ProgramSettings& s) -> int& { return s.fm12.do_not_decode_older_than; }));
        f.rows.push_back(stations([](ProgramSettings& s) -> std::string& { return s.fm12.selected_stations; }));
        f.rows.push_back(download([](ProgramSettings& s) -> bool& { return s.fm12.download; }, "download"));
        // "download" and "downloadmode" set the same flag, so the one read later wins.
        f.rows.push_back(download([](ProgramSettings& s) -> bool& { return s.fm12.download; }, "downloadmode"));
        f.rows.push_back(NotWritten(Int("downloadtimestep", "3", [](ProgramSettings& s) -> int& { return s.fm12.downloadtimestep; })));
        f.rows.push_back(NotWritten(Int("downloadperiod", "6", [](ProgramSettings& s) -> int& { return s.fm12.downloadperiod; })));
        f.rows.push_back(NotWritten(Int("ceiling_cover", "4", [](ProgramSettings&) -> int& { return Sh().ceiling_cover; })));
        t.push_back(f);
    }
    {
        IniSectionTable f{"[FM35]", {}};
        f.rows.push_back(url([](ProgramSettings& s) -> std::vector<std::string>& { return s.fm35.urls; }));
        IniKeyRow mode = NotWritten(Row("write_mode", IniType::Keyword, "append"));
        // Only "overwrite" in any case selects overwriting; every other value appends, the
        // opposite default to [FM12].
        mode.read = [](ProgramSettings& s, const std::string& v) { s.fm35.overwrite = Lower(Trim(v)) == "overwrite"; };
        mode.value = [](const ProgramSettings& s) { return std::string(s.fm35.overwrite ? "overwrite" : "append"); };
        f.rows.push_back(mode);
        f.rows.push_back(age([](ProgramSettings& s) -> int& { return s.fm35.do_not_decode_older_than; }));
        auto flag = [&f](const char* key, const char* def, bool& (*g)(ProgramSettings&)) {
            f.rows.push_back(NotWritten(OnOff(key, def, g)));
        };
        flag("delete_after_decoding", "off", [](ProgramSettings& s) -> bool& { return s.fm35.delete_after_decoding; });
        flag("killdubs", "on", [](ProgramSettings& s) -> bool& { return s.fm35.killdubs; });
        flag("predate", "off", [](ProgramSettings& s) -> bool& { return s.fm35.predate; });
        flag("savebackup", "off", [](ProgramSettings& s) -> bool& { return s.fm35.savebackup; });
        f.rows.push_back(stations([](ProgramSettings& s) -> std::string& { return s.fm35.selected_stations; }));
        f.rows.push_back(NotWritten(Int("name_index", "1", [](ProgramSettings& s) -> int& { return s.fm35.name_index; })));
        f.rows.push_back(download([](ProgramSettings& s) -> bool& { return s.fm35.download; }, "download"));
        f.rows.push_back(download([](ProgramSettings& s) -> bool& { return s.fm35.download; }, "downloadmode"));
        f.rows.push_back(NotWritten(Int("downloadtimestep", "3", [](ProgramSettings& s) -> int& { return s.fm35.downloadtimestep; })));
        f.rows.push_back(NotWritten(Int("downloadperiod", "6", [](ProgramSettings& s) -> int& { return s.fm35.downloadperiod; })));
        t.push_back(f);
    }
    {
        IniKeyRow w = NotWritten(Int("write_outfile", "0", [](ProgramSettings& s) -> int& { return s.write_outfile; }));
        w.read = [](ProgramSettings& s, const std::string& v) {
            int n = 0;
            // A number is taken as it is; otherwise "on" gives 1 and anything else 0.
            s.write_outfile = ParseInt(Trim(v), n) ? n : (IsOn(v) ? 1 : 0);
        };
        t.push_back({"[FM94]", {w}});
    }
    // The forecast limits are only read; SetDefaultSettings gives them values for decoder builds.
    t.push_back({"[FORECAST]",
                 {NotWritten(Int("vvmax", "0", [](ProgramSettings& s) -> int& { return s.surfaceForecast.VVmax; })),
                  NotWritten(Int("vvstep", "0", [](ProgramSettings& s) -> int& { return s.surfaceForecast.VVstep; }))}});
    return t;
}

const IniSectionTable& Section(const char* name) {
    // The name must be one of the sections BuildTables makes; the lookup ignores case.
    return *FindIniSection(name);
}

void ApplyTo(const char* section, const std::string& key, const std::string& value) {
    // Applies the key to the program's settings; a key without a matching row is ignored.
    ApplyIniKey(Section(section), Program(), key, value);
}

void WriteTable(std::ostream& f, const char* section) {
    WriteIniSection(f, Section(section), Program());
}

std::string RemoveBlanks(std::string s) {
    // Only spaces are removed, so "log hours" and "loghours" give the same key; tabs stay.
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// The configured pattern, or the one the current file gives when the user takes it.
void ConfirmPatternChange(std::string& configured, const DateiName& current) {
    // A name that still holds placeholders is no file: there is nothing to derive from it.
    if (current.name.empty() || Contains(Upper(current.name), "YY")) return;
    DateiName derived = current;
    // The pattern is derived from the current file's name by MakeDatePatterns.
    MakeDatePatterns(derived);
    // Both sides are compared in the placeholder-aware lower form; when they agree there is
    // nothing to ask.
    if (DatePatternLower(derived.Path()) == DatePatternLower(configured)) return;
    const std::string question =
        GetLangText(716) + "\n" + derived.Path() + "\n" + GetLangText(717);
    // The default answer is No; only a Yes replaces the configured pattern with the derived one.
    if (platform::CurrentPrompter().Ask(question, platform::Answer::No) == platform::Answer::Yes)
        configured = derived.Path();
}

// Declared ahead because it and LoadSettingsAt call each other.
void MissingIniFile(int depth);

std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        // A carriage return left by CRLF line ends is dropped, so keys and section names compare
        // the same.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

bool IsSectionLine(const std::string& line) {
    const std::string t = Trim(line);
    // A line counts as a section header when its first non-blank character is '['.
    return !t.empty() && t.front() == '[';
}

// The key of a line as the reader compares it: lower case, without blanks.
std::string LineKey(const std::string& line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return {};
    // A line starting with "REM " in any case is a remark even when it holds '='; the check looks
    // only at its first four characters.
    std::string head = line.substr(0, std::min<std::size_t>(4, line.size()));
    if (UpperCaseDE(head) == "REM ") return {};
    // Example: "Font Size = 8" gives "fontsize"; the text after '=' is not part of the key.
    return RemoveBlanks(Lower(line.substr(0, eq)));
}

// The keys and sections of the file being replaced that the program does not
// write (a user's expert switch, a newer version's keys, sections of other
// tools) are put back into the text written: the program writes only what it
// knows, but must not throw away what it does not.
std::string KeepUnknownLines(const std::string& written, const std::string& oldNativePath) {
    // When the old file cannot be opened (for example, on the first save), the written text is
    // returned unchanged.
    std::ifstream in(oldNativePath, std::ios::binary);
    if (!in) return written;
    std::stringstream old;
    old << in.rdbuf();

    // The header section of the written text carries the program's name; it is lowered here to
    // compare with normalised lines.
    std::string header = ProgramName;
    header = "[" + Lower(header) + "]";
    auto normal = [&header](const std::string& line) {
        const std::string l = Lower(Trim(line));
        // "[user]" and "[printer]" are read as the header and as [MAPPRINT], so they are treated
        // as those sections here too.
        if (l == "[user]") return header;      // read like the header section
        if (l == "[printer]") return std::string("[mapprint]");
        return l;
    };
    // The sections and keys of the new text; per section the line after its last key.
    std::vector<std::string> out = TextLines(written);
    std::map<std::string, std::set<std::string>> keys;
    std::map<std::string, std::size_t> sectionEnd;
    std::string section;
    // Records, per section of the new text, the keys it writes and the line after its last key or
    // header; new lines go in at that point.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (IsSectionLine(out[i])) {
            section = normal(out[i]);
            sectionEnd[section] = i + 1;
        } else if (const std::string k = LineKey(out[i]); !k.empty()) {
            keys[section].insert(k);
            sectionEnd[section] = i + 1;
        }
    }
    // Whole sections that their owners write ([CSV] is read, never written back).
    static const std::set<std::string> owned = {"[map]",      "[grafprint]", "[textprint]",
                                                "[mapprint]", "[tempprint]", "[csv]"};
    // A line is kept when its section is not owned, and either the section is not written at all,
    // or the key is neither written nor handled by a written row of the table.
    auto keep = [&](const std::string& sec, const std::string& key) {
        if (owned.count(sec)) return false;
        if (!sectionEnd.count(sec)) return true;  // a section nobody writes stays whole
        if (keys[sec].count(key)) return false;
        // The header section's keys are checked against the [USER] table.
        const IniSectionTable* table = FindIniSection(sec == header ? std::string("[USER]") : sec);
        if (!table) return true;
        const IniKeyRow* row = FindIniRow(*table, key);
        // Example: "master=on" in the header is read but never written, so it is carried over. A
        // key with no row, such as an expert switch of another version, is carried over as well.
        return !row || row->write == IniWrite::Never;  // read but never written: the file keeps it
    };
    // Kept lines per section, in the order of the old file.
    std::vector<std::pair<std::string, std::string>> order;  // normalised name, name as written
    std::map<std::string, std::vector<std::string>> kept;
    std::string rawSection;
    section.clear();
    for (const std::string& line : TextLines(old.str())) {
        if (IsSectionLine(line)) {
            section = normal(line);
            rawSection = Trim(line);
            // Lines after "[EOI]" in the old file are ignored.
            if (section == "[eoi]") break;
            continue;
        }
        const std::string k = LineKey(line);
        // Lines before the first section header and lines that are not keys (blank lines, remarks)
        // are dropped.
        if (k.empty() || section.empty() || !keep(section, k)) continue;
        // Sections are remembered in the order they first show kept lines; a key kept twice keeps
        // both lines.
        if (!kept.count(section)) order.emplace_back(section, rawSection);
        kept[section].push_back(line);
    }
    // When nothing is kept, the written text is returned as it stands.
    if (order.empty()) return written;
    // Into the written sections after their last key (from the bottom, so the
    // places found above stay right), the others as sections of their own before "[EOI]".
    std::vector<std::pair<std::size_t, std::vector<std::string>>> inserts;
    std::vector<std::string> tail;
    for (const auto& [sec, raw] : order) {
        // A section the program writes gets its kept lines after its last key. A section it does
        // not write is appended whole, header first, with a blank line after.
        if (sectionEnd.count(sec)) {
            inserts.emplace_back(sectionEnd[sec], kept[sec]);
        } else {
            tail.push_back(raw);
            tail.insert(tail.end(), kept[sec].begin(), kept[sec].end());
            tail.emplace_back();
        }
    }
    // The inserts go from the bottom up, so an insertion never shifts a position not yet used.
    std::sort(inserts.begin(), inserts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [at, lines] : inserts) out.insert(out.begin() + static_cast<long>(at), lines.begin(), lines.end());
    // When the written text has no "[EOI]", the other sections are appended at the end.
    auto eoi = std::find_if(out.begin(), out.end(), [](const std::string& l) { return Lower(Trim(l)) == "[eoi]"; });
    out.insert(eoi, tail.begin(), tail.end());
    std::string text;
    for (const std::string& l : out) text += l + "\n";
    return text;
}

// Reads the file named by Program().ini. depth counts how often a replacement file has been chosen
// after a missing one; MissingIniFile uses it to stop asking.
void LoadSettingsAt(int depth) {
    ProgramSettings& s = Program();
    std::string program = ProgramName;
    LowerCaseDE(program);
    s.ini.ext = ".ini";
    // Whether the file counts as a favourite follows from its folder, recomputed before each read.
    s.favourite = IsFavouritePath(s.ini);

    std::ifstream f;
    // A missing or unreadable file leads to MissingIniFile, which may prompt or load another file;
    // the time zones are loaded in either case.
    if (!OpenTextRead(f, IniFilePath(s.ini))) {
        MissingIniFile(depth);
        LoadTimeZoneIni();
        return;
    }
    // url rows append, so the lists are emptied first; reading a file twice would otherwise repeat
    // each url.
    s.fm12.urls.clear();
    s.fm35.urls.clear();
    const std::string header = "[" + program + "]";
    std::string section, line, key, value;
    // ReadIniEntry gives either a key with its value or a plain line; a plain non-blank line
    // becomes the current section.
    for (;;) {
        const bool isKey = ReadIniEntry(f, line, key, value);
        if (!isKey) {
            if (!Trim(line).empty()) section = Trim(line);
            if (section == "[eoi]") break;
            // A blank line at the end of the text ends the loop; without "[EOI]" the whole file is
            // read.
            if (AtEndOfText(f) && line.empty()) break;
            continue;
        }
        // Blanks are removed from the key; the value is passed on as read.
        key = RemoveBlanks(key);
        // Each key goes to every reader whose section matches; a key before the first section
        // header goes nowhere.
        if (section == header || section == "[user]") ReadUserSection(key, value);
        if (section == "[general]") ReadGeneralSection(key, value);
        // An old "[printer]" section is read as [MAPPRINT].
        if (section == "[printer]" || section == "[mapprint]") ReadPrinterSection(key, value);
        if (section == "[tempprint]") ReadTempPrintSection(key, value);
        if (section == "[grafprint]") SetGrafPrintSetting(key, value);
        if (section == "[textprint]") SetTextPrintSetting(key, value);
        if (section == "[network]") ReadNetworkSection(key, value);
        if (section == "[map]") ReadMapConfig(key, value);
        if (section == "[directories]") ReadDirectoriesSection(key, value);
        if (section == "[stations]") ReadStationsSection(key, value);
        if (section == "[synop]") ReadSynopSection(key, value);
        if (section == "[fm94]") ReadFM94Section(key, value);
        if (section == "[fm12]") ReadFM12Section(key, value);
        if (section == "[forecast]") ReadForecastSection(key, value);
        if (section == "[tlogp]") ReadTlogpSection(key, value);
        if (section == "[fm35]") ReadFM35Section(key, value);
        // The [CSV] section goes to the climate settings parser and is never written back.
        if (section == "[csv]") ClimSettingParse(XmlWriter(), key, value);
    }
    f.close();
    // After all sections are read, the map colour mode and the map list are set up, and they use
    // the settings just read.
    SetMapColourMode(CurrentPolygons(), 1);
    LoadMapList(MapList());
    LoadTimeZoneIni();
}

bool& FirstStartDeclinedFlag() {
    // Set when the first-start dialog is cancelled; LoadSettings clears it before each load.
    static bool declined = false;
    return declined;
}

void MissingIniFile(int depth) {
    ProgramSettings& s = Program();
    const std::string path = IniFilePath(s.ini);
    // An unattended run logs the missing file and goes on with the defaults.
    if (!IsInteractive()) {
        AppendLogLine(LogFilePath(), "settings file not found, defaults used: " + platform::ResolvePath(path), 1);
        return;
    }
    // Depths 0, 1 and 2 may prompt; a third chosen file that cannot be read either ends the
    // questions without a message.
    if (depth > 2) return;  // a chosen file that cannot be read either
    auto& prompter = platform::CurrentPrompter();
    bool chooseFile = false;
    // For a favourite, answering No to the question leads to the file chooser.
    if (s.favourite)
        chooseFile = prompter.Ask("NUBIVANE-" + GetLangText(845), platform::Answer::No) == platform::Answer::No;
    if (!chooseFile && ProductBuildFlag && SettingsHookTable().firstStartDialog) {
        // autosave is set before the dialog, so the settings that follow it are saved.
        s.autosave = true;
        // Cancelled: nothing is written, and the program ends.
        if (!SettingsHookTable().firstStartDialog()) {
            FirstStartDeclinedFlag() = true;
            return;
        }
        // After a successful save, the message is shown and the new file is read, one level
        // deeper.
        if (SaveSettings()) {
            prompter.Message(GetLangText(842) + "\n" + GetLangText(843) + "\n" + GetLangText(844),
                             platform::MessageKind::Information);
            LoadSettingsAt(depth + 1);
        }
        return;
    }
    // The chooser starts in the folder of the missing file and proposes its name.
    const std::string chosen =
        prompter.ChooseFile("NUBIVANE-" + GetLangText(846), ExtractDirPart(path), "INI (*.ini *.INI)", false,
                            s.ini.name + s.ini.ext);
    // Cancelling the chooser keeps the defaults.
    if (chosen.empty()) return;
    // The chosen file is used where it lies; the home directory stays where it is.
    DateiName rec;
    // The chosen path is split into folder, base name and extension; IniFilePath later rebuilds
    // the path with ".ini".
    rec.dir = ExtractDirPart(chosen);
    rec.name = ExtractBaseName(chosen);
    rec.ext = ExtractExt(chosen);
    s.ini = rec;
    // Reads the chosen file, one level deeper.
    LoadSettingsAt(depth + 1);
}

}  // namespace

void SetCurrentFromPattern(const std::string& pattern, DateiName& current) {
    // Fills current with the dated file the pattern gives for the present UTC moment.
    DatedFileExists(PathRecord(pattern), current, NowUtcDays());
}

bool FirstStartDeclined() {
    return FirstStartDeclinedFlag();
}

ProgramSettings& Program() {
    // A function-local static, created on first use and shared by every caller for the rest of the
    // run.
    static ProgramSettings s;
    return s;
}

SettingsHooks& SettingsHookTable() {
    static SettingsHooks h;
    return h;
}

TSelection& PriorityStations() {
    static TSelection s;
    return s;
}

const std::vector<IniSectionTable>& IniSectionTables() {
    // Built on the first call; every row lookup, read and write uses this one set of tables.
    static const std::vector<IniSectionTable> tables = BuildTables();
    return tables;
}

const IniSectionTable* FindIniSection(const std::string& name) {
    // Section names compare without regard to case, so "[synop]" finds "[SYNOP]".
    const std::string want = Lower(name);
    for (const IniSectionTable& t : IniSectionTables())
        if (Lower(t.name) == want) return &t;
    return nullptr;
}

const IniKeyRow* FindIniRow(const IniSectionTable& section, const std::string& key) {
    // Exact rows win over contained and prefix rows anywhere in the section; a row with no reader
    // is never returned.
    for (const IniKeyRow& r : section.rows)
        if (r.match == IniMatch::Exact && key == r.matchText && r.read) return &r;
    for (const IniKeyRow& r : section.rows) {
        // The second pass goes in table order. Example: "plain_text_color" contains both
        // "plain_text_colo" and "text_colo", and the earlier row is returned.
        const bool hit = (r.match == IniMatch::Contains && Contains(key, r.matchText)) ||
                         (r.match == IniMatch::First16 && key.compare(0, 16, r.matchText, 0, 16) == 0 &&
                          key.size() >= 16);
        if (hit && r.read) return &r;
    }
    return nullptr;
}

bool ApplyIniKey(const IniSectionTable& section, ProgramSettings& s, const std::string& key,
                 const std::string& value) {
    const IniKeyRow* r = FindIniRow(section, key);
    // Returns false when no row matches, which lets ReadPrinterSection fall back to the print
    // settings.
    if (!r) return false;
    r->read(s, value);
    return true;
}

void WriteIniSection(std::ostream& f, const IniSectionTable& section, const ProgramSettings& s) {
    // Writes the section name as the table holds it, then one "key=value" line per row that is to
    // be written, then a blank line.
    f << section.name << "\n";
    for (const IniKeyRow& r : section.rows) {
        if (r.write == IniWrite::Never) continue;
        // A When row needs both a predicate and a true result.
        if (r.write == IniWrite::When && !(r.writeWhen && r.writeWhen(s))) continue;
        const std::string v = r.value(s);
        // Example: the wetadiabates row with value "on" is written as "Wetadiabates=on".
        const std::string& key = (!r.keyWhenOn.empty() && v == "on") ? r.keyWhenOn : r.key;
        f << key << "=" << v << "\n";
    }
    f << "\n";
}

void ReadUserSection(const std::string& key, const std::string& value) {
    ApplyTo("[USER]", key, value);
}
void ReadGeneralSection(const std::string& key, const std::string& value) {
    ApplyTo("[GENERAL]", key, value);
}
void ReadPrinterSection(const std::string& key, const std::string& value) {
    // Only the Header key has a row; every other key of the section goes to the map print
    // settings.
    if (!ApplyIniKey(Section("[MAPPRINT]"), Program(), key, value)) ReadPrintSetting(Program().mapPrint, key, value);
}
void ReadTempPrintSection(const std::string& key, const std::string& value) {
    ReadPrintSetting(Program().tempPrint, key, value);
}
void ReadNetworkSection(const std::string& key, const std::string& value) {
    ApplyTo("[NETWORK]", key, value);
}
void ReadDirectoriesSection(const std::string& key, const std::string& value) {
    ApplyTo("[DIRECTORIES]", key, value);
}
void ReadStationsSection(const std::string& key, const std::string& value) {
    ApplyTo("[STATIONS]", key, value);
}
void ReadSynopSection(const std::string& key, const std::string& value) {
    ApplyTo("[SYNOP]", key, value);
}
void ReadFM94Section(const std::string& key, const std::string& value) {
    ApplyTo("[FM94]", key, value);
}
void ReadFM12Section(const std::string& key, const std::string& value) {
    ApplyTo("[FM12]", key, value);
}
void ReadForecastSection(const std::string& key, const std::string& value) {
    ApplyTo("[FORECAST]", key, value);
}
void ReadTlogpSection(const std::string& key, const std::string& value) {
    ApplyTo("[TLOGP]", key, value);
}
void ReadFM35Section(const std::string& key, const std::string& value) {
    ApplyTo("[FM35]", key, value);
}

void WriteIniHeader(std::ostream& f) {
    f << "[" << ProgramName << "]\n";
    // A favourite also records its own name in the header section.
    if (Program().favourite) f << "favorit=" << Program().ini.name << "\n";
    f << "\n";
}
void WriteGeneralSection(std::ostream& f) {
    WriteTable(f, "[GENERAL]");
}
void WriteStationsSection(std::ostream& f) {
    WriteTable(f, "[STATIONS]");
}
void WriteNetworkSection(std::ostream& f) {
    WriteTable(f, "[NETWORK]");
}
void WriteMapPrintSection(std::ostream& f) {
    f << "[MAPPRINT]\n";
    WritePrintSettings(f, Program().mapPrint);
    // The header is written here, after the print settings, since the [MAPPRINT] table's row is
    // not used for writing.
    f << "Header=" << Program().mapPrintHeader << "\n\n";
}
void WriteTempPrintSection(std::ostream& f) {
    f << "[TEMPPRINT]\n";
    WritePrintSettings(f, Program().tempPrint);
    f << "\n";
}
void WriteDirectoriesSection(std::ostream& f) {
    WriteTable(f, "[DIRECTORIES]");
}
void WriteSynopSection(std::ostream& f) {
    WriteTable(f, "[SYNOP]");
}
void WriteTlogpSection(std::ostream& f) {
    WriteTable(f, "[TLOGP]");
}

DateiName PathRecord(const std::string& path) {
    DateiName r;
    r.dir = ExtractDirPart(path);
    r.ext = ExtractExt(path);
    // The name is what lies between the folder part and the extension, each taken as
    // ExtractDirPart and ExtractExt give them.
    r.name = path.substr(r.dir.size(), path.size() - r.dir.size() - r.ext.size());
    return r;
}

DateiName MainIniFile() {
    return DateiName{HomeDir, ProgramName, ".INI"};
}

std::string IniFilePath(const DateiName& ini) {
    // The extension of the record is not used: the path always ends in ".ini", with the name in
    // lower case.
    std::string name = ini.name;
    return ini.dir + LowerCaseDE(name) + ".ini";
}

bool IsFavouritePath(const DateiName& ini) {
    // Only the part below the home directory counts: a home called "favs" is no favourite.
    std::string dir = ini.dir;
    // Only the part below the home directory counts; a folder outside home is tested in full.
    if (dir.compare(0, HomeDir.size(), HomeDir) == 0) dir = dir.substr(HomeDir.size());
    return Contains(Lower(dir), "fav");
}

bool IsFullConfiguration() {
    const ProgramSettings& s = Program();
    // The main settings file, by its fixed name, and favourites count as full configurations;
    // SaveSettings writes the general sections only for them.
    return Lower(s.ini.name) == "nubivane" || IsFavouritePath(s.ini);
}

void SetDefaultSettings() {
    ProgramSettings& s = Program();
    // Reset by assigning fresh objects, so every field gets its member initialiser back.
    s = ProgramSettings{};
    Settings() = ShellSettings{};
    Settings().lower_pressure = 1050.0;  // the key's default; the diagram alone starts at 1080 before reading
    ResetTlogpColors();
    UnitSettings() = TUnitSettings{};
    FileLockAge = 0;
    MasterMode = false;
    // Points back at the main settings file in the home directory.
    s.ini = MainIniFile();
    // The station module gets the default name settings, as the reading rows would hand them on.
    SetStationNameWidth(Settings().Length_of_Names);
    SetStationNameIndex(Settings().Name_Index);
    SetStationNameAffix(Settings().name_affix);
    for (TPrintSettings* p : {&s.mapPrint, &s.tempPrint}) {
        InitPrintSettings(*p, 0);
        p->FontName = "ms sans serif";
        p->FontSize = 8;
        p->FontStyle = FontStyle{true, false, false, false};
    }
    if (DecoderBuildFlag) {
        s.surfaceForecast.VVmax = 72;
        s.surfaceForecast.VVstep = 3;
        ForceDirs("incoming\\");
    }
    if (ProductBuildFlag) {
        // Product builds create their folders under lower-cased names when the folder is not found
        // under its written name.
        for (const char* d : {"FAV\\", "GRF\\", "GRF\\SYNOP\\", "GRF\\TEMP\\", "TXT\\", "forecast\\MOS\\", "forecast\\TLP\\"})
            if (!DirExists(d)) ForceDirs(Lower(d));
    }
    for (const char* d : {"log\\", "obs\\", "tab\\"})
        if (!DirExists(d)) ForceDirs(d);
    // The last used file records start from the default patterns.
    s.dcbLastUsed = PathRecord(Settings().DCB_file);
    s.tlpLastUsed = PathRecord(s.TLP_file);
    s.obsLastUsed = PathRecord(s.obs_file);
    s.tabLastUsed = PathRecord(s.tab_file);
    ClearSelectionList(PriorityStations());
}

void LoadSettings() {
    // Cleared before loading, so a cancel from an earlier load does not carry over.
    FirstStartDeclinedFlag() = false;
    LoadSettingsAt(0);
    // The diagram window and the diagram batch start on the configured kind and limits.
    ResetDiagramState();
}

bool SaveSettings() {
    ProgramSettings& s = Program();
    // A favourite is written into the favourites folder; when that pattern has no folder part, the
    // file stays where it is.
    s.favourite = IsFavouritePath(s.ini);
    if (s.favourite) s.ini.dir = ExtractDirPart(s.favourites).empty() ? s.ini.dir : ExtractDirPart(s.favourites);
    const std::string path = IniFilePath(s.ini);

    // Before writing, the user may take over the pattern of a file chosen by hand.
    ConfirmPatternChange(Settings().DCB_file, s.dcbCurrent);
    ConfirmPatternChange(s.TLP_file, s.tlpCurrent);

    std::ostringstream out;
    WriteIniHeader(out);
    // Other files, such as configurations, get only the directories, map, [SYNOP] and [TLOGP]
    // sections.
    if (IsFullConfiguration()) {
        WriteGeneralSection(out);
        WriteStationsSection(out);
        WriteNetworkSection(out);
        WriteMapPrintSection(out);
        WriteTempPrintSection(out);
        WriteGrafPrintSection(out);
        out << "\n";
        WriteTextPrintSection(out);
        out << "\n";
    }
    WriteDirectoriesSection(out);
    {
        // The bounds as they are at the set map size: a larger window only shows more around them.
        MapFrame atSetSize = CurrentMap();
        // When the map size is known and no picture map is selected, the bounds are written for
        // the set size rather than the window's.
        if (CurrentMapView().sizeKnown && !MapSelected(MapList())) {
            int w = 0, h = 0;
            GetMapWindowSize(CurrentPolygons(), w, h);
            // Sizes below 50 pixels in either direction leave the frame as it is shown.
            if (w >= 50 && h >= 50) atSetSize.ResizeKeepingScale(w, h);
        }
        // The map section is written by the map code from the current polygons, frame, map list
        // and window.
        WriteMapIniSection(MapSettings{CurrentPolygons(), atSetSize, MapList(), MapWindow(), TDisplayForm::ScreenSize()},
                           out);
    }
    WriteSynopSection(out);
    WriteTlogpSection(out);
    // "[EOI]" ends the text; KeepUnknownLines puts sections it carries over before it.
    out << "[EOI]\n";

    // Written beside the old file and renamed over it: a failure leaves the old file whole.
    const std::string native = FileExists(path) ? NativePath(path) : NewNativePath(path);
    const QFileInfo info(QString::fromStdString(native));
    std::string reason;
    // An existing file without owner write permission is not written, and the reason becomes
    // "read-only".
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner)) {
        reason = "read-only";
    } else {
        // The old file is read for its unknown lines before it is replaced; the save waits for the
        // data to reach the disk.
        platform::SaveFileAtomically(native, KeepUnknownLines(out.str(), native), &reason, platform::SaveSync::Yes);
    }
    // Any reason left set means the file was not written; the user gets an error message naming
    // the path and the reason.
    if (reason.empty()) return true;
    platform::CurrentPrompter().Message(GetLangText(7471) + " " + native + " (" + reason + ")",
                                        platform::MessageKind::Error);
    return false;
}

}  // namespace nv
