// The settings file's [SYNOP] section: the surface map's presentation.
#include "settings/initablerows.h"

#include "archive/stations.h"
#include "foundation/dcolor.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/datamode.h"

namespace nv::initables {

// Builds the row table for the [SYNOP] section. WriteIniSection writes the rows in the order they
// are pushed here. FindIniRow first looks for an exact match among all the rows, and only then
// tries the Contains and First16 rows in table order.
IniSectionTable SynopSection() {
    IniSectionTable y{"[SYNOP]", {}};
    // One value holds two numbers. The first word goes to startkeySurface and the trimmed rest to
    // startkeyClimate, so "7005 10004" gives 7005 and 10004. The value is written back as the two
    // numbers joined by a blank.
    IniKeyRow sk = Row("startkey", IniType::Special, "7005 10004");
    sk.read = [](ProgramSettings& s, const std::string& v) {
        std::string rest = v, first;
        CutFirstWord(rest, first);
        ReadInt(first, s.startkeySurface);
        ReadInt(Trim(rest), s.startkeyClimate);
    };
    sk.value = [](const ProgramSettings& s) { return IntText(s.startkeySurface) + " " + IntText(s.startkeyClimate); };
    y.rows.push_back(sk);
    IniKeyRow dm = Row("datamode", IniType::Integer, "0");  // the DataMode's number
    // The read ignores the ProgramSettings argument and sets the shared Sh() settings. The number
    // is cast to DataMode as it stands, and written back as that cast's integer.
    dm.read = [](ProgramSettings&, const std::string& v) {
        int m = 0;
        ReadInt(v, m);
        Sh().datamode = DataMode(m);
    };
    dm.value = [](const ProgramSettings&) { return IntText(static_cast<int>(Sh().datamode)); };
    y.rows.push_back(dm);
    // The accessor returns a reference that the generic row both reads into and writes from. Many
    // rows here point into Sh() rather than into the ProgramSettings passed in.
    y.rows.push_back(OnOff("marker_mode", "off", [](ProgramSettings&) -> bool& { return Sh().marker_mode; }));
    y.rows.push_back(OnOff("overlapping", "off", [](ProgramSettings&) -> bool& { return Sh().overlapping; }));
    IniKeyRow ro = Int("relative_overlap", "0", [](ProgramSettings&) -> int& { return Sh().relative_overlap; }, true);
    // With First16, FindIniRow accepts a key at least 16 characters long whose first 16 characters
    // match the row's match text. This is tried only after no exact row has matched.
    ro.match = IniMatch::First16;
    y.rows.push_back(ro);
    y.rows.push_back(OnOff("show_items_with_wind_arrows", "off",
                           [](ProgramSettings&) -> bool& { return Sh().show_items_with_wind_arrows; }));
    y.rows.push_back(Contains_(
        Int("temp_preview_size", "100", [](ProgramSettings& s) -> int& { return s.temp_preview_size; }, true),
        "temp_preview_size"));
    y.rows.push_back(Contains_(
        Int("diagram_size", "100", [](ProgramSettings&) -> int& { return Sh().diagram_size; }, true), "diagram_size"));
    // The match text "icon_colo" is shorter than the key. A key containing it can therefore match
    // whether it is spelled with "color" or "colour".
    IniKeyRow icon = Contains_(Row("Icon_Color", IniType::Colour, "variable"), "icon_colo");
    // "variable" in any case, with blanks trimmed, stores -1. A parsed colour is packed into the
    // int. Text that is neither leaves iconColor as it was.
    icon.read = [](ProgramSettings& s, const std::string& v) {
        if (Lower(Trim(v)) == "variable") {
            s.iconColor = -1;
        } else if (const auto c = StrToColorValue(Trim(v))) {
            s.iconColor = PackColour(*c);
        }
    };
    // Any negative iconColor is written as "variable"; otherwise the packed colour is unpacked
    // into colour text.
    icon.value = [](const ProgramSettings& s) {
        return s.iconColor < 0 ? std::string("variable") : ColourText(UnpackColour(s.iconColor));
    };
    y.rows.push_back(icon);
    IniKeyRow adjust = Contains_(Row("adjust_to_background_color", IniType::OnOff, "on"), "adjust_to_background");
    // The stored flag is the inverse of the key: fixedTextColour becomes true only for "off". Any
    // other text, empty included, leaves adjusting on.
    adjust.read = [](ProgramSettings& s, const std::string& v) { s.fixedTextColour = Lower(Trim(v)) == "off"; };
    adjust.value = [](const ProgramSettings& s) { return BoolToOnOff(!s.fixedTextColour); };
    y.rows.push_back(adjust);
    y.rows.push_back(Text("Font_Name", "ms sans serif", [](ProgramSettings&) -> std::string& { return Sh().Font_Name; }));
    y.rows.push_back(Int("Font_Size", "8", [](ProgramSettings&) -> int& { return Sh().Font_Size; }));
    IniKeyRow style = Text("Font_Style", "[bold]", [](ProgramSettings&) -> std::string& { return Sh().Font_Style; });
    // This is a Text row with its type changed to Keyword and its read replaced. The value is
    // still written from Sh().Font_Style by the generic Text writer, so what is written is the
    // FontStyleText form.
    style.type = IniType::Keyword;
    style.read = [](ProgramSettings&, const std::string& v) { Sh().Font_Style = FontStyleText(v); };
    y.rows.push_back(style);
    IniKeyRow pres = Text("Text_presentation", "normal", [](ProgramSettings&) -> std::string& { return Sh().Text_presentation; });
    pres.type = IniType::Keyword;
    pres.read = [](ProgramSettings&, const std::string& v) {
        const std::string w = Lower(Trim(v));
        // Only rect, roundrect and ellipse are kept, in lower case. Any other word, including an
        // empty one, becomes "normal".
        Sh().Text_presentation = (w == "rect" || w == "roundrect" || w == "ellipse") ? w : "normal";
    };
    y.rows.push_back(pres);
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
    // The percentage is kept in memory as a factor: 150 is stored as 1.5.
    arrows.read = [](ProgramSettings& s, const std::string& v) {
        int percent = 0;
        ReadInt(v, percent);
        s.windArrowScale = percent / 100.0;
    };
    // Written back as the factor times 100, rounded, so 1.5 gives 150 again.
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
    // Stored as the int 1 or 0. Any nonzero value is written as "on".
    bft.read = [](ProgramSettings&, const std::string& v) { Sh().beaufort_plusminus = IsOn(v) ? 1 : 0; };
    bft.value = [](const ProgramSettings&) { return BoolToOnOff(Sh().beaufort_plusminus != 0); };
    y.rows.push_back(bft);
    y.rows.push_back(Int("ceiling_cover", "5", [](ProgramSettings&) -> int& { return Sh().ceiling_cover; }));
    y.rows.push_back(Int("gafor_class", "0", [](ProgramSettings&) -> int& { return Sh().gafor_class; }));
    IniKeyRow wind = Row("wind_unit", IniType::Letter, "K");
    // Only the first character of the trimmed value is kept, upper-cased by UpCaseDE, so "kt"
    // gives 'K'. An empty value leaves the unit unchanged.
    wind.read = [](ProgramSettings&, const std::string& v) {
        const std::string w = Trim(v);
        if (!w.empty()) UnitSettings().windUnit = UpCaseDE(w[0]);
    };
    wind.value = [](const ProgramSettings&) { return std::string(1, UnitSettings().windUnit); };
    y.rows.push_back(wind);
    y.rows.push_back(Int("wind_ref", "6", [](ProgramSettings&) -> int& { return Sh().wind_ref; }));
    y.rows.push_back(Int("ssd_ref", "1", [](ProgramSettings& s) -> int& { return s.ssd_ref; }));
    // The unit modes live in UnitSettings, not in Sh() or the ProgramSettings passed in.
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
        // f is a plain function pointer, so only captureless lambdas can be passed in, as on the
        // rows below. Passing true for contains switches the row to Contains matching.
        IniKeyRow r = Row(std::move(key), IniType::Integer, std::move(def));
        if (contains) r.match = IniMatch::Contains;
        r.read = [f, perDay](ProgramSettings&, const std::string& v) {
            int n = 0;
            // The value is stored only when ParseInt succeeds; otherwise the setting keeps its
            // value. For timestep, 144 steps make a day, so the default 6 becomes 6/144, about
            // 0.0417 days, or one hour.
            if (ParseInt(Trim(v), n)) f() = n / perDay;
        };
        // Converted back by multiplying by perDay and rounding, so 0.0417 days times 144 gives 6
        // again.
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
    // Reading the path also reloads the priority stations. The path is stored first, the selection
    // is then cleared, and it is loaded from the file only if the path is not empty. An empty
    // value therefore leaves no priority stations.
    IniKeyRow prio = Path("priority_list", "", [](ProgramSettings&) -> std::string& { return Sh().priority_list; });
    prio.read = [](ProgramSettings&, const std::string& v) {
        Sh().priority_list = ReadPath(v);
        ClearSelectionList(PriorityStations());
        if (!Sh().priority_list.empty()) LoadSelectionFile(PriorityStations(), Sh().priority_list);
    };
    y.rows.push_back(prio);
    // NotWritten keeps this row out of WriteIniSection. For such a row, KeepUnknownLines copies a
    // print_header line of the old file into the new text. The value is stored untrimmed.
    IniKeyRow header = NotWritten(Text("print_header", "", [](ProgramSettings& s) -> std::string& { return s.mapPrintHeader; }));
    header.read = [](ProgramSettings& s, const std::string& v) { s.mapPrintHeader = v; };
    y.rows.push_back(header);
    return y;
}

}  // namespace nv::initables
