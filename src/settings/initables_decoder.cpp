// The decoder product's sections: read for the download and listing options, never written.
#include "settings/initablerows.h"

#include "foundation/dstring.h"
#include "foundation/numeric.h"

namespace nv::initables {

namespace {

// Each non-empty url line is appended, so repeated url keys in a section build a list; the value
// shows only the last entry, and an empty list shows "".
IniKeyRow Url(std::vector<std::string>& (*list)(ProgramSettings&)) {
    IniKeyRow r = Row("url", IniType::Text, "");
    r.read = [list](ProgramSettings& s, const std::string& v) {
        const std::string u = Trim(v);
        if (!u.empty()) list(s).push_back(u);
    };
    r.value = [list](const ProgramSettings& s) {
        const auto& l = list(const_cast<ProgramSettings&>(s));
        return l.empty() ? std::string() : l.back();
    };
    return NotWritten(r);
}

// The same builder serves both "download" and "downloadmode" for one field, so whichever of the
// two is read last decides it.
IniKeyRow Download(bool& (*f)(ProgramSettings&), const char* key) {
    IniKeyRow r = Row(key, IniType::OnOff, "off");
    r.read = [f](ProgramSettings& s, const std::string& v) { ReadDownload(f(s), v); };
    r.value = [f](const ProgramSettings& s) { return BoolToOnOff(f(const_cast<ProgramSettings&>(s))); };
    return NotWritten(r);
}

IniKeyRow Age(int& (*f)(ProgramSettings&)) {
    // The default "999" matches what ReadDecodeAge makes of a stored 99.
    IniKeyRow r = Row("do_not_decode_older_than", IniType::Integer, "999");
    r.read = [f](ProgramSettings& s, const std::string& v) { f(s) = ReadDecodeAge(v); };
    r.value = [f](const ProgramSettings& s) { return IntText(f(const_cast<ProgramSettings&>(s))); };
    return NotWritten(r);
}

// Besides the path, the read records PathRecord of it in selectedStationsLastUsed, a field that
// both FM12 and FM35 write, so the section read last leaves its record there.
IniKeyRow Stations(std::string& (*f)(ProgramSettings&)) {
    IniKeyRow r = Row("selected_stations", IniType::Path, "");
    r.read = [f](ProgramSettings& s, const std::string& v) {
        f(s) = ReadPath(v);
        s.selectedStationsLastUsed = PathRecord(f(s));
    };
    r.value = [f](const ProgramSettings& s) { return f(const_cast<ProgramSettings&>(s)); };
    return NotWritten(r);
}

}  // namespace

IniSectionTable Fm12Section() {
    IniSectionTable f{"[FM12]", {}};
    f.rows.push_back(Url([](ProgramSettings& s) -> std::vector<std::string>& { return s.fm12.urls; }));
    // Read and value are replaced below: the keyword is kept as one bool, append.
    IniKeyRow mode = NotWritten(Row("write_mode", IniType::Keyword, "overwrite"));
    mode.read = [](ProgramSettings& s, const std::string& v) {
        const std::string w = Trim(v);
        // Only the first letter of the trimmed value counts: "Append" or "a" selects append, while
        // "overwrite", any other text and an empty value select overwrite.
        s.fm12.append = !w.empty() && UpCaseDE(w[0]) == 'A';
    };
    mode.value = [](const ProgramSettings& s) { return std::string(s.fm12.append ? "append" : "overwrite"); };
    f.rows.push_back(mode);
    // The lambda holds f by reference, which stays valid because it is only called within this
    // function before f is returned.
    auto flag = [&f](const char* key, const char* def, bool& (*g)(ProgramSettings&)) {
        f.rows.push_back(NotWritten(OnOff(key, def, g)));
    };
    flag("delete_after_decoding", "off", [](ProgramSettings& s) -> bool& { return s.fm12.delete_after_decoding; });
    // This flag and a few others live in the shell settings; their accessors ignore the
    // ProgramSettings argument and return Sh()'s field.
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
    // The builder's read is replaced to clamp the count at 31; a value that does not parse becomes
    // 0 and negatives are stored as read.
    IniKeyRow clim = NotWritten(Int("climfiles", "0", [](ProgramSettings& s) -> int& { return s.fm12.climfiles; }));
    clim.read = [](ProgramSettings& s, const std::string& v) {
        ReadInt(v, s.fm12.climfiles);
        if (s.fm12.climfiles > 31) s.fm12.climfiles = 31;
    };
    f.rows.push_back(clim);
    flag("wmoautoupdate", "off", [](ProgramSettings& s) -> bool& { return s.fm12.wmoautoupdate; });
    f.rows.push_back(Age([](ProgramSettings& s) -> int& { return s.fm12.do_not_decode_older_than; }));
    f.rows.push_back(Stations([](ProgramSettings& s) -> std::string& { return s.fm12.selected_stations; }));
    // "download" and "downloadmode" both set fm12.download, so the later of the two read decides.
    f.rows.push_back(Download([](ProgramSettings& s) -> bool& { return s.fm12.download; }, "download"));
    f.rows.push_back(Download([](ProgramSettings& s) -> bool& { return s.fm12.download; }, "downloadmode"));
    f.rows.push_back(NotWritten(Int("downloadtimestep", "3", [](ProgramSettings& s) -> int& { return s.fm12.downloadtimestep; })));
    f.rows.push_back(NotWritten(Int("downloadperiod", "6", [](ProgramSettings& s) -> int& { return s.fm12.downloadperiod; })));
    f.rows.push_back(NotWritten(Int("ceiling_cover", "5", [](ProgramSettings&) -> int& { return Sh().ceiling_cover; })));
    return f;
}

IniSectionTable Fm35Section() {
    IniSectionTable f{"[FM35]", {}};
    f.rows.push_back(Url([](ProgramSettings& s) -> std::vector<std::string>& { return s.fm35.urls; }));
    IniKeyRow mode = NotWritten(Row("write_mode", IniType::Keyword, "append"));
    // Unlike FM12, overwrite is chosen only by the whole trimmed word "overwrite" in any case;
    // anything else, including empty, means append.
    mode.read = [](ProgramSettings& s, const std::string& v) { s.fm35.overwrite = Lower(Trim(v)) == "overwrite"; };
    mode.value = [](const ProgramSettings& s) { return std::string(s.fm35.overwrite ? "overwrite" : "append"); };
    f.rows.push_back(mode);
    f.rows.push_back(Age([](ProgramSettings& s) -> int& { return s.fm35.do_not_decode_older_than; }));
    auto flag = [&f](const char* key, const char* def, bool& (*g)(ProgramSettings&)) {
        f.rows.push_back(NotWritten(OnOff(key, def, g)));
    };
    flag("delete_after_decoding", "off", [](ProgramSettings& s) -> bool& { return s.fm35.delete_after_decoding; });
    flag("killdubs", "on", [](ProgramSettings& s) -> bool& { return s.fm35.killdubs; });
    flag("predate", "off", [](ProgramSettings& s) -> bool& { return s.fm35.predate; });
    flag("savebackup", "off", [](ProgramSettings& s) -> bool& { return s.fm35.savebackup; });
    f.rows.push_back(Stations([](ProgramSettings& s) -> std::string& { return s.fm35.selected_stations; }));
    // This name_index belongs to the FM35 settings and is separate from the station section's
    // Name_Index in the shell settings.
    f.rows.push_back(NotWritten(Int("name_index", "1", [](ProgramSettings& s) -> int& { return s.fm35.name_index; })));
    f.rows.push_back(Download([](ProgramSettings& s) -> bool& { return s.fm35.download; }, "download"));
    f.rows.push_back(Download([](ProgramSettings& s) -> bool& { return s.fm35.download; }, "downloadmode"));
    f.rows.push_back(NotWritten(Int("downloadtimestep", "3", [](ProgramSettings& s) -> int& { return s.fm35.downloadtimestep; })));
    f.rows.push_back(NotWritten(Int("downloadperiod", "6", [](ProgramSettings& s) -> int& { return s.fm35.downloadperiod; })));
    return f;
}

IniSectionTable Fm94Section() {
    IniKeyRow w = NotWritten(Int("write_outfile", "0", [](ProgramSettings& s) -> int& { return s.write_outfile; }));
    w.read = [](ProgramSettings& s, const std::string& v) {
        int n = 0;
        // A number is stored as it is, otherwise on gives 1 and anything else 0: "3" gives 3, "on"
        // gives 1, "yes" gives 0.
        s.write_outfile = ParseInt(Trim(v), n) ? n : (IsOn(v) ? 1 : 0);
    };
    return {"[FM94]", {w}};
}

IniSectionTable ForecastSection() {
    // Both values go into the surface forecast source only; the upper-air source is not touched.
    return {"[FORECAST]",
            {NotWritten(Int("vvmax", "0", [](ProgramSettings& s) -> int& { return s.surfaceForecast.VVmax; })),
                  NotWritten(Int("vvstep", "0", [](ProgramSettings& s) -> int& { return s.surfaceForecast.VVstep; }))}};
}

}  // namespace nv::initables
