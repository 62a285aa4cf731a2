// The settings file's sections of the program and its stations, network and print records.
#include "settings/initablerows.h"

#include "archive/stations.h"
#include "foundation/datedfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"

namespace nv::initables {

IniSectionTable UserSection() {
    // Header section, named after the program.
    return {"[USER]",
            {NotWritten(OnOff("master", "off", [](ProgramSettings&) -> bool& { return MasterMode; }))}};
}

IniSectionTable GeneralSection() {
    IniSectionTable g{"[GENERAL]", {}};
    IniKeyRow lang = Row("language", IniType::Keyword, "Deutsch");
    lang.read = [](ProgramSettings& s, const std::string& v) {
        // The name is mapped to an index and that language is loaded at once, so text produced
        // after this row already uses it; writing turns the index back into a name.
        s.language = LanguageIndexOf(Trim(v));
        LoadLanguage(Language(), ProgramName, s.language);
    };
    lang.value = [](const ProgramSettings& s) { return LanguageName(s.language); };
    g.rows.push_back(lang);
    IniKeyRow fav = Path("favourites", "FAV\\*.INI", [](ProgramSettings& s) -> std::string& { return s.favourites; });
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
        // Only the first letter of the trimmed value counts, raised through UpCaseDE; an empty
        // value stores a space, which the value lambda writes as empty text.
        s.config = w.empty() ? ' ' : UpCaseDE(w[0]);
    };
    config.value = [](const ProgramSettings& s) { return s.config == ' ' ? std::string() : std::string(1, s.config); };
    g.rows.push_back(config);
    g.rows.push_back(OnOff("sound", "on", [](ProgramSettings& s) -> bool& { return s.sound; }));
    g.rows.push_back(NotWritten(OnOff("progress", "on", [](ProgramSettings&) -> bool& { return Sh().progress; })));
    IniKeyRow hours = NotWritten(Int("log_hours", "24", [](ProgramSettings& s) -> int& { return s.log_hours; }));
    hours.read = [](ProgramSettings& s, const std::string& v) {
        ReadInt(v, s.log_hours);
        // Reading log_hours also sets log_time in days, for example 36 hours gives 1.5; log_time
        // has its own row below, so if both keys appear, the later one read wins.
        s.log_time = s.log_hours / 24.0;
    };
    g.rows.push_back(hours);
    g.rows.push_back(NotWritten(Real("log_time", "1", [](ProgramSettings& s) -> double& { return s.log_time; })));
    return g;
}

IniSectionTable StationsSection() {
    IniSectionTable st{"[STATIONS]", {}};
    IniKeyRow wmo = Path("WMO_file", "WMO\\STATIONS.WMO", [](ProgramSettings&) -> std::string& { return Sh().WMO_file; });
    wmo.read = [](ProgramSettings& s, const std::string& v) {
        Sh().WMO_file = ReadPath(v);
        // The selection pattern follows the WMO file's directory, and the black list is loaded
        // again on each read of this key.
        s.selectionPattern = ExtractDirPart(Sh().WMO_file) + "*.SEL";
        LoadBlackList();
    };
    st.rows.push_back(wmo);
    IniKeyRow len = Int("Length_of_Names", "30", [](ProgramSettings&) -> int& { return Sh().Length_of_Names; });
    len.read = [](ProgramSettings&, const std::string& v) {
        // The width and the name index below are passed on to the station naming as soon as they
        // are read.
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
    return st;
}

IniSectionTable NetworkSection() {
    IniSectionTable n{"[NETWORK]", {}};
    // The value is read into and written from the global FileLockAge.
    n.rows.push_back(Int("file_locking", "0", [](ProgramSettings&) -> int& { return FileLockAge; }));
    n.rows.push_back(Int("auto_update", "5", [](ProgramSettings& s) -> int& { return s.auto_update; }));
    n.rows.push_back(NotWritten(Int("ftp_max_mb", "512", [](ProgramSettings&) -> int& { return Sh().ftp_max_mb; })));
    IniKeyRow dcb = Text("DCB_server", "", [](ProgramSettings&) -> std::string& { return Sh().DCB_server; });
    dcb.value = [](const ProgramSettings&) {
        // The stored address is written back through GuessDatePattern, while an empty one stays
        // empty; reading keeps the trimmed text unchanged.
        return Sh().DCB_server.empty() ? std::string() : GuessDatePattern(Sh().DCB_server);
    };
    n.rows.push_back(dcb);
    IniKeyRow tlp = Text("TLP_server", "", [](ProgramSettings& s) -> std::string& { return s.TLP_server; });
    tlp.value = [](const ProgramSettings& s) {
        return s.TLP_server.empty() ? std::string() : GuessDatePattern(s.TLP_server);
    };
    n.rows.push_back(tlp);
    IniKeyRow fcs = Text("FCS_server", "", [](ProgramSettings& s) -> std::string& { return s.surfaceForecast.server; });
    // The forecast servers are read through ReadPattern, so their date placeholders are raised to
    // upper case as in the forecast file patterns.
    fcs.read = [](ProgramSettings& s, const std::string& v) { s.surfaceForecast.server = ReadPattern(v); };
    n.rows.push_back(fcs);
    IniKeyRow fct = Text("FCT_server", "", [](ProgramSettings& s) -> std::string& { return s.upperAirForecast.server; });
    fct.read = [](ProgramSettings& s, const std::string& v) { s.upperAirForecast.server = ReadPattern(v); };
    n.rows.push_back(fct);
    // The update server: written only when the installation's value was replaced.
    auto update = [&n](const char* key, Field<std::string> f) {
        // Each row holds its own copy of f, and a key is written only while its field is
        // non-empty.
        n.rows.push_back(WrittenWhen(Text(key, "", f), [f](const ProgramSettings& s) {
            return !f(const_cast<ProgramSettings&>(s)).empty();
        }));
    };
    update("update_server", [](ProgramSettings& s) -> std::string& { return s.update_server; });
    update("update_folder", [](ProgramSettings& s) -> std::string& { return s.update_folder; });
    update("update_user", [](ProgramSettings& s) -> std::string& { return s.update_user; });
    update("update_password", [](ProgramSettings& s) -> std::string& { return s.update_password; });
    return n;
}

IniSectionTable MapPrintSection() {
    IniKeyRow header = Text("Header", "", [](ProgramSettings& s) -> std::string& { return s.mapPrintHeader; });
    // The header keeps the raw value, including leading and trailing spaces, where the Text
    // builder would trim it.
    header.read = [](ProgramSettings& s, const std::string& v) { s.mapPrintHeader = v; };
    return {"[MAPPRINT]", {header}};
}

IniSectionTable TempPrintSection() {
    // The section has no rows.
    return {"[TEMPPRINT]", {}};
}

}  // namespace nv::initables
