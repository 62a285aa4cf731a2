// The settings file's [TLOGP] section: the diagram's colours, kind and limits.
#include "settings/initablerows.h"

#include "foundation/dcolor.h"
#include "foundation/dstring.h"

namespace nv::initables {

// Builds the row table for the [TLOGP] section; the rows are looked up and written in the same way
// as those of [SYNOP].
IniSectionTable TlogpSection() {
    IniSectionTable l{"[TLOGP]", {}};
    l.rows.push_back(Int("startkey", "1002", [](ProgramSettings& s) -> int& { return s.startkeyUpperAir; }));
    // The five colours are slots 0 to 4 of DiagramColorRef, which ResetTlogpColors resets in
    // SetDefaultSettings.
    l.rows.push_back(Contains_(Colour("Diagram_Color", "808080", [](ProgramSettings&) -> Rgb& { return DiagramColorRef(0); }), "diagram_colo"));
    l.rows.push_back(Contains_(Colour("Temp_Color", "FFFF00", [](ProgramSettings&) -> Rgb& { return DiagramColorRef(1); }), "temp_colo"));
    l.rows.push_back(Contains_(Colour("Temp1_Color", "0000FF", [](ProgramSettings&) -> Rgb& { return DiagramColorRef(2); }), "temp1_colo"));
    l.rows.push_back(Contains_(Colour("Temp2_Color", "008000", [](ProgramSettings&) -> Rgb& { return DiagramColorRef(3); }), "temp2_colo"));
    l.rows.push_back(Contains_(Colour("Temp3_Color", "FF00FF", [](ProgramSettings&) -> Rgb& { return DiagramColorRef(4); }), "temp3_colo"));
    // Font_Name, Font_Size and Font_Style share their key names with [SYNOP]. The section a key
    // stands in decides which fields it sets.
    l.rows.push_back(Text("Font_Name", "ms sans serif", [](ProgramSettings&) -> std::string& { return Sh().tlogpFontName; }));
    l.rows.push_back(Int("Font_Size", "8", [](ProgramSettings&) -> int& { return Sh().tlogpFontSize; }));
    IniKeyRow style = Text("Font_Style", "[bold]", [](ProgramSettings&) -> std::string& { return Sh().tlogpFontStyle; });
    style.type = IniType::Keyword;
    style.read = [](ProgramSettings&, const std::string& v) { Sh().tlogpFontStyle = FontStyleText(v); };
    l.rows.push_back(style);
    IniKeyRow type = Row("diagram_type", IniType::Keyword, "SkewT");
    // "skewt" in any case gives 1, and any other word gives 2. An unknown word is therefore
    // written back as "Stueve".
    type.read = [](ProgramSettings&, const std::string& v) { Sh().diagram_type = Lower(Trim(v)) == "skewt" ? 1 : 2; };
    type.value = [](const ProgramSettings&) { return std::string(Sh().diagram_type == 1 ? "SkewT" : "Stueve"); };
    l.rows.push_back(type);
    l.rows.push_back(Int("profil", "1", [](ProgramSettings& s) -> int& { return s.profil; }));
    l.rows.push_back(Int("diagram_relsize", "100", [](ProgramSettings&) -> int& { return Sh().diagramRelSize; }));
    l.rows.push_back(OnOff("dryadiabates", "on", [](ProgramSettings&) -> bool& { return Sh().dryAdiabats; }));
    IniKeyRow wet = OnOff("wetadiabates", "on", [](ProgramSettings&) -> bool& { return Sh().wetAdiabats; });
    // When the value is "on", WriteIniSection writes the key "Wetadiabates"; otherwise it writes
    // "wetadiabates".
    wet.keyWhenOn = "Wetadiabates";
    l.rows.push_back(wet);
    IniKeyRow wind = Row("wind", IniType::Keyword, "graphic");
    // Only "numeric" selects numeric wind; any other word means graphic.
    wind.read = [](ProgramSettings&, const std::string& v) { Sh().windNumeric = Lower(Trim(v)) == "numeric"; };
    wind.value = [](const ProgramSettings&) { return std::string(Sh().windNumeric ? "numeric" : "graphic"); };
    l.rows.push_back(wind);
    IniKeyRow heights = Row("heights", IniType::Keyword, "meters");
    heights.read = [](ProgramSettings&, const std::string& v) {
        // Only "feet" or "meters" is ever stored.
        Sh().heights = Lower(Trim(v)) == "feet" ? "feet" : "meters";
    };
    heights.value = [](const ProgramSettings&) { return Sh().heights; };
    l.rows.push_back(heights);
    l.rows.push_back(Real("upper_pressure", "100", [](ProgramSettings&) -> double& { return Sh().upper_pressure; }));
    // SetDefaultSettings also sets lower_pressure to this default of 1050.
    l.rows.push_back(Real("lower_pressure", "1050", [](ProgramSettings&) -> double& { return Sh().lower_pressure; }));
    return l;
}

}  // namespace nv::initables
