#include "settings/metini.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <sys/stat.h>

#include "archive/csvsettings.h"
#include "archive/stations.h"
#include "foundation/datedfiles.h"
#include "foundation/dcolor.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtimezone.h"
#include "foundation/dtime.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"
#include "platform/clock.h"
#include "platform/filecache.h"
#include "platform/nativefile.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "settings/initablerows.h"

namespace nv {

using namespace initables;

namespace {

// Every section in writing order, then the read-only ones.
std::vector<IniSectionTable> BuildTables() {
    return {UserSection(),      GeneralSection(),     StationsSection(), NetworkSection(), MapPrintSection(),
            TempPrintSection(), DirectoriesSection(), SynopSection(),    TlogpSection(),   Fm12Section(),
            Fm35Section(),      Fm94Section(),        ForecastSection()};
}

const IniSectionTable& Section(const char* name) {
    return *FindIniSection(name);
}

void ApplyTo(const char* section, const std::string& key, const std::string& value) {
    ApplyIniKey(Section(section), Program(), key, value);
}

void WriteTable(std::ostream& f, const char* section) {
    WriteIniSection(f, Section(section), Program());
}

std::string RemoveBlanks(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// The configured pattern, or the one the current file gives when the user takes it.
void ConfirmPatternChange(std::string& configured, const DateiName& current) {
    // A name that still holds placeholders is no file: there is nothing to derive from it.
    if (current.name.empty() || Contains(Upper(current.name), "YY")) return;
    DateiName derived = current;
    MakeDatePatterns(derived);
    if (DatePatternLower(derived.Path()) == DatePatternLower(configured)) return;
    const std::string question =
        GetLangText(716) + "\n" + derived.Path() + "\n" + GetLangText(717);
    if (platform::CurrentPrompter().Ask(question, platform::Answer::No) == platform::Answer::Yes)
        configured = derived.Path();
}

SettingsRead MissingIniFile(int depth, const IniMapSection& map, bool empty);

std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

bool IsSectionLine(const std::string& line) {
    const std::string t = Trim(line);
    return !t.empty() && t.front() == '[';
}

// The key of a line as the reader compares it: lower case, without blanks.
std::string LineKey(const std::string& line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return {};
    std::string head = line.substr(0, std::min<std::size_t>(4, line.size()));
    if (UpperCaseDE(head) == "REM ") return {};
    return RemoveBlanks(Lower(line.substr(0, eq)));
}

// The keys and sections of the file being replaced that the program does not
// write (a user's expert switch, a newer version's keys, sections of other
// tools) are put back into the text written: the program writes only what it
// knows, but must not throw away what it does not.
std::string KeepUnknownLines(const std::string& written, const std::string& oldNativePath) {
    if (!DataFileProblemOfPath(oldNativePath).empty()) return written;  // a pipe would keep the read waiting
    std::ifstream in(oldNativePath, std::ios::binary);
    if (!in) return written;
    std::stringstream old;
    old << in.rdbuf();

    std::string header = ProgramName;
    header = "[" + Lower(header) + "]";
    auto normal = [&header](const std::string& line) {
        const std::string l = Lower(Trim(line));
        if (l == "[user]") return header;      // read like the header section
        if (l == "[printer]") return std::string("[mapprint]");
        return l;
    };
    // The sections and keys of the new text; per section the line after its last key.
    std::vector<std::string> out = TextLines(written);
    std::map<std::string, std::set<std::string>> keys;
    std::map<std::string, std::size_t> sectionEnd;
    std::string section;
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
    auto keep = [&](const std::string& sec, const std::string& key) {
        if (owned.count(sec)) return false;
        if (!sectionEnd.count(sec)) return true;  // a section nobody writes stays whole
        if (keys[sec].count(key)) return false;
        const IniSectionTable* table = FindIniSection(sec == header ? std::string("[USER]") : sec);
        if (!table) return true;
        const IniKeyRow* row = FindIniRow(*table, key);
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
            if (section == "[eoi]") break;
            continue;
        }
        const std::string k = LineKey(line);
        if (k.empty() || section.empty() || !keep(section, k)) continue;
        if (!kept.count(section)) order.emplace_back(section, rawSection);
        kept[section].push_back(line);
    }
    if (order.empty()) return written;
    // Into the written sections after their last key (from the bottom, so the
    // places found above stay right), the others as sections of their own before "[EOI]".
    std::vector<std::pair<std::size_t, std::vector<std::string>>> inserts;
    std::vector<std::string> tail;
    for (const auto& [sec, raw] : order) {
        if (sectionEnd.count(sec)) {
            inserts.emplace_back(sectionEnd[sec], kept[sec]);
        } else {
            tail.push_back(raw);
            tail.insert(tail.end(), kept[sec].begin(), kept[sec].end());
            tail.emplace_back();
        }
    }
    std::sort(inserts.begin(), inserts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [at, lines] : inserts) out.insert(out.begin() + static_cast<long>(at), lines.begin(), lines.end());
    auto eoi = std::find_if(out.begin(), out.end(), [](const std::string& l) { return Lower(Trim(l)) == "[eoi]"; });
    out.insert(eoi, tail.begin(), tail.end());
    std::string text;
    for (const std::string& l : out) text += l + "\n";
    return text;
}

// Why a file that is there cannot be read, in the user's language; empty when
// f could be opened on it.
std::string OpenForReading(std::ifstream& f, const std::string& native) {
    if (std::string problem = DataFileProblemOfPath(native, true); !problem.empty()) return problem;
    f.open(native, std::ios::binary);
    if (f.is_open()) return {};
    return errno == EACCES ? GetLangText(9433) : std::string(std::strerror(errno));
}

SettingsRead LoadSettingsAt(int depth, const IniMapSection& map) {
    ProgramSettings& s = Program();
    std::string program = ProgramName;
    LowerCaseDE(program);
    s.ini.ext = ".ini";
    s.favourite = IsFavouritePath(s.ini);

    // The bytes of the name as they are: a name written in cp1252 on disk is read as well.
    const std::string native = NativePath(IniFilePath(s.ini));
    const platform::NativeFileInfo info = platform::FileInfoOf(native);
    if (!info.exists || (info.isFile && info.size == 0)) {
        SettingsRead r = MissingIniFile(depth, map, info.exists);
        LoadTimeZoneIni();
        return r;
    }
    std::ifstream f;
    if (std::string why = OpenForReading(f, native); !why.empty()) {
        LoadTimeZoneIni();
        return {SettingsRead::Outcome::Unreadable, platform::TextOfFileName(native), why};
    }
    s.fm12.urls.clear();
    s.fm35.urls.clear();
    const std::string header = "[" + program + "]";
    std::string section, line, key, value;
    for (;;) {
        const bool isKey = ReadIniEntry(f, line, key, value);
        if (!isKey) {
            if (!Trim(line).empty()) section = Trim(line);
            if (section == "[eoi]") break;
            if (AtEndOfText(f) && line.empty()) break;
            continue;
        }
        key = RemoveBlanks(key);
        if (section == header || section == "[user]") ReadUserSection(key, value);
        if (section == "[general]") ReadGeneralSection(key, value);
        if (section == "[printer]" || section == "[mapprint]") ReadPrinterSection(key, value);
        if (section == "[tempprint]") ReadTempPrintSection(key, value);
        if (section == "[grafprint]") SetGrafPrintSetting(key, value);
        if (section == "[textprint]") SetTextPrintSetting(key, value);
        if (section == "[network]") ReadNetworkSection(key, value);
        if (section == "[map]") map.read(key, value);
        if (section == "[directories]") ReadDirectoriesSection(key, value);
        if (section == "[stations]") ReadStationsSection(key, value);
        if (section == "[synop]") ReadSynopSection(key, value);
        if (section == "[fm94]") ReadFM94Section(key, value);
        if (section == "[fm12]") ReadFM12Section(key, value);
        if (section == "[forecast]") ReadForecastSection(key, value);
        if (section == "[tlogp]") ReadTlogpSection(key, value);
        if (section == "[fm35]") ReadFM35Section(key, value);
        if (section == "[csv]") ClimSettingParse(XmlWriter(), key, value);
    }
    f.close();
    map.afterRead();
    LoadTimeZoneIni();
    return {};
}

bool& FirstStartDeclinedFlag() {
    static bool declined = false;
    return declined;
}

// A settings file that is missing, or empty (it holds no settings either).
SettingsRead MissingIniFile(int depth, const IniMapSection& map, bool empty) {
    ProgramSettings& s = Program();
    const std::string path = IniFilePath(s.ini);
    const std::string shown = platform::TextOfFileName(platform::ResolvePath(path));
    const SettingsRead notRead{SettingsRead::Outcome::NotRead, shown, empty ? GetLangText(9434) : std::string()};
    if (!IsInteractive()) {
        // No one to ask: the settings stay as they are, and the run says so.
        AppendLogLine(LogFilePath(), std::string("settings file ") + (empty ? "empty" : "not found") +
                                         ", defaults used: " + shown, 1);
        platform::CurrentPrompter().Message(GetLangText(empty ? 9432 : 9500) + " " + shown + " (" +
                                                (empty ? GetLangText(9434) + ", " : std::string()) + GetLangText(9435) + ")",
                                            platform::MessageKind::Warning);
        return notRead;
    }
    if (depth > 2) return notRead;  // a chosen file that cannot be read either
    auto& prompter = platform::CurrentPrompter();
    bool chooseFile = false;
    if (s.favourite)
        chooseFile = prompter.Ask("NUBIVANE-" + GetLangText(845), platform::Answer::No) == platform::Answer::No;
    if (!chooseFile && ProductBuildFlag && ShellServicesSet()) {
        s.autosave = true;
        // Cancelled: nothing is written, and the program ends.
        if (!ShowFirstStartDialog()) {
            FirstStartDeclinedFlag() = true;
            return notRead;
        }
        if (!WriteSettingsFile(map)) return notRead;
        prompter.Message(GetLangText(842) + "\n" + GetLangText(843) + "\n" + GetLangText(844),
                         platform::MessageKind::Information);
        return LoadSettingsAt(depth + 1, map);
    }
    // The folder of the file looked for, and its name as it was given.
    const std::string chosen =
        prompter.ChooseFile("NUBIVANE-" + GetLangText(846), platform::NativeFolderOf(platform::ResolvePath(path)),
                            "INI (*.ini *.INI)", false, platform::FileNameOfText(s.ini.name + s.ini.ext));
    if (chosen.empty()) return notRead;
    // The chosen file is used where it lies; the home directory stays where it is.
    DateiName rec;
    rec.dir = platform::TextOfFileName(ExtractDirPart(chosen));
    rec.name = platform::TextOfFileName(BaseNameAsWritten(chosen));
    rec.ext = ExtractExt(chosen);
    s.ini = rec;
    return LoadSettingsAt(depth + 1, map);
}

}  // namespace

void SetCurrentFromPattern(const std::string& pattern, DateiName& current) {
    DatedFileExists(PathRecord(pattern), current, NowUtcDays());
}

bool FirstStartDeclined() {
    return FirstStartDeclinedFlag();
}

ProgramSettings& Program() {
    static ProgramSettings s;
    return s;
}

TSelection& PriorityStations() {
    static TSelection s;
    return s;
}

const std::vector<IniSectionTable>& IniSectionTables() {
    static const std::vector<IniSectionTable> tables = BuildTables();
    return tables;
}

const IniSectionTable* FindIniSection(const std::string& name) {
    const std::string want = Lower(name);
    for (const IniSectionTable& t : IniSectionTables())
        if (Lower(t.name) == want) return &t;
    return nullptr;
}

const IniKeyRow* FindIniRow(const IniSectionTable& section, const std::string& key) {
    for (const IniKeyRow& r : section.rows)
        if (r.match == IniMatch::Exact && key == r.matchText && r.read) return &r;
    for (const IniKeyRow& r : section.rows) {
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
    if (!r) return false;
    r->read(s, value);
    return true;
}

void WriteIniSection(std::ostream& f, const IniSectionTable& section, const ProgramSettings& s) {
    f << section.name << "\n";
    for (const IniKeyRow& r : section.rows) {
        if (r.write == IniWrite::Never) continue;
        if (r.write == IniWrite::When && !(r.writeWhen && r.writeWhen(s))) continue;
        const std::string v = r.value(s);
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
    // "\DCB\..." lies under the home directory, which the directory part then begins with.
    const std::string full = PathUnderHome(path);
    DateiName r;
    r.dir = ExtractDirPart(full);
    r.ext = ExtractExt(full);
    const std::size_t from = std::min(r.dir.size(), full.size());
    r.name = full.substr(from, full.size() - from - std::min(r.ext.size(), full.size() - from));
    return r;
}

DateiName MainIniFile() {
    return DateiName{HomeDir, Lower(ProgramName), ".ini"};
}

int SettingsFileLanguage(const DateiName& ini) {
    std::ifstream f;
    if (!OpenTextRead(f, IniFilePath(ini))) return 0;
    std::string section, line, key, value;
    for (;;) {
        if (!ReadIniEntry(f, line, key, value)) {
            if (!Trim(line).empty()) section = Trim(line);
            if (section == "[eoi]" || (AtEndOfText(f) && line.empty())) return 0;
            continue;
        }
        if (section == "[general]" && RemoveBlanks(key) == "language") return LanguageIndexOf(Trim(value));
    }
}

std::string SettingsFileShownPath(const DateiName& ini) {
    const std::string native = NativePath(IniFilePath(ini));
    const std::string home = platform::HomeDirectory();
    return native.compare(0, home.size(), home) == 0 ? native.substr(home.size()) : native;
}

std::string IniFilePath(const DateiName& ini) {
    // The name as it stands: the program's own names are lower case, one the user gave is kept.
    return ini.dir + ini.name + ".ini";
}

bool IsFavouritePath(const DateiName& ini) {
    // Only the part below the home directory counts: a home called "favs" is no favourite.
    std::string dir = ini.dir;
    if (dir.compare(0, HomeDir.size(), HomeDir) == 0) dir = dir.substr(HomeDir.size());
    return Contains(Lower(dir), "fav");
}

bool IsFullConfiguration() {
    const ProgramSettings& s = Program();
    return Lower(s.ini.name) == "nubivane" || IsFavouritePath(s.ini);
}

void SetDefaultSettings() {
    ProgramSettings& s = Program();
    s = ProgramSettings{};
    Settings() = ShellSettings{};
    Settings().lower_pressure = 1050.0;  // the key's default; the diagram alone starts at 1080 before reading
    ResetTlogpColors();
    UnitSettings() = TUnitSettings{};
    FileLockAge = 0;
    MasterMode = false;
    s.ini = MainIniFile();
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
        for (const char* d : {"FAV\\", "GRF\\", "GRF\\SYNOP\\", "GRF\\TEMP\\", "TXT\\", "forecast\\MOS\\", "forecast\\TLP\\"})
            if (!DirExists(d)) ForceDirs(Lower(d));
    }
    for (const char* d : {"log\\", "obs\\", "tab\\"})
        if (!DirExists(d)) ForceDirs(d);
    s.dcbLastUsed = PathRecord(Settings().DCB_file);
    s.tlpLastUsed = PathRecord(s.TLP_file);
    s.obsLastUsed = PathRecord(s.obs_file);
    s.tabLastUsed = PathRecord(s.tab_file);
    ClearSelectionList(PriorityStations());
}

SettingsRead ReadSettingsFile(const IniMapSection& map) {
    FirstStartDeclinedFlag() = false;
    return LoadSettingsAt(0, map);
}

std::string SettingsReadProblem(const SettingsRead& r) {
    if (r.Read()) return {};
    const std::string why = r.reason.empty() ? std::string() : " (" + r.reason + ")";
    return GetLangText(r.outcome == SettingsRead::Outcome::NotRead && r.reason.empty() ? 9500 : 9432) + " " +
           r.file + why;
}

std::string SettingsText(const IniMapSection& map) {
    std::ostringstream out;
    WriteIniHeader(out);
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
    map.write(out);
    WriteSynopSection(out);
    WriteTlogpSection(out);
    out << "[EOI]\n";
    return out.str();
}

namespace {

// Whether the settings hold a password: the update server's own, or one in
// the address of a data server (user:password@host).
bool SettingsHoldSecret() {
    const ProgramSettings& p = Program();
    if (!p.update_password.empty()) return true;
    const std::string* servers[] = {&Settings().DCB_server, &p.TLP_server, &p.surfaceForecast.server,
                                    &p.upperAirForecast.server};
    for (const std::string* server : servers)
        if (server->find("://") != std::string::npos && !QUrl(QString::fromStdString(*server)).password().isEmpty())
            return true;
    return false;
}

}  // namespace

bool WriteSettingsFile(const IniMapSection& map) {
    ProgramSettings& s = Program();
    s.favourite = IsFavouritePath(s.ini);
    if (s.favourite) s.ini.dir = ExtractDirPart(s.favourites).empty() ? s.ini.dir : ExtractDirPart(s.favourites);
    const std::string path = IniFilePath(s.ini);

    ConfirmPatternChange(Settings().DCB_file, s.dcbCurrent);
    ConfirmPatternChange(s.TLP_file, s.tlpCurrent);

    // Written beside the old file and renamed over it: a failure leaves the old file whole.
    // A new file takes the name as it stands (the user's, letter for letter).
    const std::string native = FileExists(path) ? NativePath(path) : UserFileNativePath(path);
    const platform::NativeFileInfo info = platform::FileInfoOf(native);
    std::string reason;
    if (info.exists && !(info.mode & S_IWUSR)) {
        reason = "read-only";
    } else {
        const std::string text = KeepUnknownLines(SettingsText(map), native);
        // Only what this file is written with counts: a configuration of its own holds no [NETWORK].
        const bool secret = SettingsHoldSecret() && IsFullConfiguration();
        platform::SaveFileAtomically(native, text, &reason, platform::SaveSync::Yes,
                                     secret ? platform::NewFileAccess::OwnerOnly : platform::NewFileAccess::Everyone);
    }
    if (reason.empty()) return true;
    platform::CurrentPrompter().Message(GetLangText(7471) + " " + platform::TextOfFileName(native) + " (" + reason + ")",
                                        platform::MessageKind::Error);
    return false;
}

}  // namespace nv
