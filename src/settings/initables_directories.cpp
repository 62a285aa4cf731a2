// The settings file's [DIRECTORIES] section: the archive patterns and files.
#include "settings/initablerows.h"

#include "foundation/dfiles.h"

namespace nv::initables {

IniSectionTable DirectoriesSection() {
    IniSectionTable d{"[DIRECTORIES]", {}};
    IniKeyRow dcb = Path("DCB_file", "DCB\\YYYY\\MM\\DD\\YYYYMMDDHH.DCB", [](ProgramSettings&) -> std::string& { return Sh().DCB_file; });
    dcb.read = [](ProgramSettings& s, const std::string& v) {
        // When the settings file is one of the configurations A to D, this key and the FCS, TLP
        // and FCT pattern keys are skipped, so their fields keep the values they already held.
        if (IniNameIsConfiguration()) return;
        Sh().DCB_file = ReadPattern(v);
        // After the pattern is stored, SetCurrentFromPattern is called with it and dcbCurrent.
        SetCurrentFromPattern(Sh().DCB_file, s.dcbCurrent);
    };
    d.rows.push_back(dcb);
    IniKeyRow fcs = Path("FCS_file", "forecast\\MOS\\YYYYMMDDHH.dcb", [](ProgramSettings& s) -> std::string& { return s.surfaceForecast.pattern; });
    fcs.read = [](ProgramSettings& s, const std::string& v) {
        if (IniNameIsConfiguration()) return;
        s.surfaceForecast.pattern = ReadPattern(v);
        Sh().fcs_file = s.surfaceForecast.pattern;  // the copy the lower layers read
    };
    d.rows.push_back(fcs);
    IniKeyRow icb = Path("ICB_file", "ICN\\SMALL.ICB", [](ProgramSettings& s) -> std::string& { return s.ICB_file; });
    icb.read = [](ProgramSettings& s, const std::string& v) {
        // The ICB name is a single file, not a date pattern, so it goes through ReadPath without
        // raising placeholders, and its directory is created when missing.
        s.ICB_file = ReadPath(v);
        EnsureDirOf(s.ICB_file);
    };
    d.rows.push_back(icb);
    // IBM_file is written only while the named file exists; CLB_file below additionally needs
    // IsFullConfiguration.
    d.rows.push_back(WrittenWhen(Path("IBM_file", "ICN\\WW.IBM", [](ProgramSettings& s) -> std::string& { return s.IBM_file; }),
                                 [](const ProgramSettings& s) { return FileExists(s.IBM_file); }));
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
        // Unlike TLP_file, this read sets the upper-air pattern alone and calls nothing further.
        s.upperAirForecast.pattern = ReadPattern(v);
    };
    d.rows.push_back(fct);
    // These four are read only; their patterns are used as read and never written back.
    d.rows.push_back(NotWritten(Path("obs_file", "OBS\\YYYYMMDDHH.OBS", [](ProgramSettings& s) -> std::string& { return s.obs_file; })));
    d.rows.push_back(NotWritten(Path("tab_file", "TAB\\YYYYMMDDHH.TAB", [](ProgramSettings& s) -> std::string& { return s.tab_file; })));
    d.rows.push_back(NotWritten(Path("wlc_file", "WXT\\DEFAULT.WLC", [](ProgramSettings& s) -> std::string& { return s.wlc_file; })));
    d.rows.push_back(NotWritten(Path("wxt_file", "WXT\\WXDEU.WXT", [](ProgramSettings&) -> std::string& { return Sh().WXT_file; })));
    return d;
}

}  // namespace nv::initables
