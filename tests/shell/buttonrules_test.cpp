/*
 * Checks the rules that set each toolbar control from the state of the map. Each test builds a
 * ButtonInputs holding the data mode, the element code of that mode, the report counts and
 * assorted flags. It runs InitButtonRules on it and compares the visible, down or enabled flag of
 * a named control, or a side-effect flag or caption of the result, with the expected value.
 * Surface, Upper and Climate set the mode and its code field, and With tweaks a copy for single
 * cases. The last test drives ForecastMenuFor with terms given as day numbers against a fixed now.
 */
#include "shell/buttonrules.h"
#include "foundation/datamode.h"

#include <gtest/gtest.h>

#include <functional>

namespace nv {
namespace {

// Defaults to 12 surface reports so that panels needing reports appear; rows pass 0 to hide them,
// as in the "no reports" and "unit panels need reports" cases.
ButtonInputs Surface(int code, int count = 12) {
    ButtonInputs in;
    in.dataMode = DataMode::Synop;
    in.surfaceCode = code;
    in.synopCount = count;
    return in;
}
// Sets only the upper-air code and tempCount (default 5); synopCount keeps the ButtonInputs
// default, so visibility here depends on the temp count.
ButtonInputs Upper(int code, int count = 5) {
    ButtonInputs in;
    in.dataMode = DataMode::Temp;
    in.upperAirCode = code;
    in.tempCount = count;
    return in;
}
// Sets no report count at all, yet the "climate always" row expects OBSCountPanel shown, so
// climate mode does not use the counts for that panel.
ButtonInputs Climate(int code) {
    ButtonInputs in;
    in.dataMode = DataMode::Climate;
    in.climateCode = code;
    return in;
}
template <class Fn>
ButtonInputs With(ButtonInputs in, Fn change) {
    change(in);
    return in;
}

// One row of the visibility table; what is streamed into the failure message so a failing row can
// be told apart, and control is the name looked up with Of.
struct Case {
    const char* what;
    ButtonInputs in;
    const char* control;
    bool visible;
};

// Rows mostly come in pairs for one control, a case that shows it and a near neighbour that hides
// it. For example, HeightUnitPanel appears for code 1024 in both surface and upper-air mode, but
// not when an upper-air map carries 1024 only in surfaceCode, so the rule reads the code field of
// the current mode. Likewise tempCount 3 with synopCount 0 still hides OBSCountPanel on a surface
// map.
TEST(ButtonRules, VisibilityTable) {
    const Case cases[] = {
        {"reports shown", Surface(5001), "OBSCountPanel", true},
        {"no reports", Surface(5001, 0), "OBSCountPanel", false},
        {"temp reports in a surface mode", With(Surface(5001, 0), [](auto& i) { i.tempCount = 3; }),
         "OBSCountPanel", false},
        {"climate always", Climate(10001), "OBSCountPanel", true},
        {"panel follows", Upper(131, 0), "ObsButtonPanel", false},
        {"height unit surface", Surface(1024), "HeightUnitPanel", true},
        {"height unit upper air", Upper(1024), "HeightUnitPanel", true},
        {"height unit surface code in upper air", With(Upper(131), [](auto& i) { i.surfaceCode = 1024; }),
         "HeightUnitPanel", false},
        {"unit panels need reports", Surface(1024, 0), "HeightUnitPanel", false},
        {"wind unit", Surface(3001), "WindUnitPanel", true},
        {"wind unit gusts", Surface(4034), "WindUnitPanel", true},
        {"wind unit difference", Surface(8105), "WindUnitPanel", true},
        {"no wind unit", Surface(4011), "WindUnitPanel", false},
        {"wind reference", Surface(4032), "WindRefPanel", true},
        {"no wind reference for mean wind", Surface(3001), "WindRefPanel", false},
        {"sunshine reference", Surface(9209), "SSDRefPanel", true},
        {"no sunshine reference for relative", Surface(9107), "SSDRefPanel", false},
        {"sigwx", Surface(7020), "SigWxPanel", true},
        {"ww button with sigwx", Surface(5006), "ww96Btn", true},
        {"ww button for 7024", Surface(7024), "ww96Btn", true},
        {"no ww button", Surface(7003), "ww96Btn", false},
        {"temperature unit", Surface(5050), "TempUnitPanel", true},
        {"temperature unit climate", Climate(10011), "TempUnitPanel", true},
        {"no temperature unit climate rain", Climate(10005), "TempUnitPanel", false},
        {"tmax", Surface(5045), "TmaxPanel", true},
        {"soil", Surface(5036), "BOTPanel", true},
        {"no soil", Surface(5037), "BOTPanel", false},
        {"qff", Surface(8106), "QFFPanel", true},
        {"precipitation period", Surface(9002), "RRRpanel", true},
        {"precipitation unit", Surface(9002), "PrecipUnitPanel", true},
        {"snow unit", Surface(9005), "PrecipUnitPanel", true},
        {"climate rain unit", Climate(10006), "PrecipUnitPanel", true},
        {"visibility", Surface(7021), "VisUnitPanel", true},
        {"levels", Upper(223), "GLevelPanel", true},
        {"no levels for an index", Upper(161), "GLevelPanel", false},
        {"upper wind", Upper(167), "UpperWindPanel", true},
        {"no upper wind", Upper(168), "UpperWindPanel", false},
        {"lows from 1024", Surface(1024), "LoBtn", true},
        {"no lows for labels", Surface(1023), "LoBtn", false},
        {"highs follow", Surface(1023), "HiBtn", false},
        {"markers follow", Surface(5001), "MarkerBtn", true},
        {"no lows in upper air", Upper(223), "LoBtn", false},
        {"hit list needs a list", Surface(5001), "HitListBtn", false},
        {"hit list", With(Surface(5001), [](auto& i) { i.highs = true; }), "HitListBtn", true},
        {"offset spin while down", With(Surface(5001), [](auto& i) { i.positionOffset = true; }),
         "PositionOffsetSpin", true},
        {"offset spin", Surface(5001), "PositionOffsetSpin", false},
        {"nil", Surface(5001), "NilBtn", true},
        {"nil not for labels", Surface(1013), "NilBtn", false},
        {"nil not for forecasts", With(Surface(5001), [](auto& i) { i.dataMode = DataMode::SynopForecast; }), "NilBtn", false},
        {"colour code", Surface(9004), "FarbCodeMSLbtn", true},
        {"colour code humidity", Surface(5060), "FarbCodeMSLbtn", true},
        {"no colour code", Surface(5030), "FarbCodeMSLbtn", false},
        {"forecast difference", With(Surface(5001), [](auto& i) { i.forecastFileExists = true; }),
         "FCSdifBtn", true},
        {"no forecast file", Surface(5001), "FCSdifBtn", false},
        {"term in the future",
         With(Surface(5001),
              [](auto& i) {
                  // Forecast difference needs both a forecast file and a term within 30 minutes;
                  // clearing only the second hides FCSdifBtn even though the file exists.
                  i.forecastFileExists = true;
                  i.termWithin30Minutes = false;
              }),
         "FCSdifBtn", false},
        {"no difference code", With(Surface(5002), [](auto& i) { i.forecastFileExists = true; }), "FCSdifBtn",
         false},
        {"rivers on a polygon map",
         With(Surface(5001),
              [](auto& i) {
                  // Rivers need both a polygon map and the first layer switch; the next row keeps
                  // the switch but drops the polygon map and expects the button hidden.
                  i.polygonMap = true;
                  i.layerSwitch[0] = true;
              }),
         "RIVBtn", true},
        {"rivers on a bitmap", With(Surface(5001), [](auto& i) { i.layerSwitch[0] = true; }), "RIVBtn",
         false},
        {"layer not offered", With(Surface(5001), [](auto& i) { i.polygonMap = true; }), "BDY3Btn", false},
        {"spacing while thinned", Surface(5001), "PlusMinusPanel", true},
        {"no spacing with all stations", With(Surface(5001), [](auto& i) { i.overlapping = true; }),
         "PlusMinusPanel", false},
        {"server menu", With(Surface(5001), [](auto& i) { i.dcbServer = true; }), "DCBServerMN", true},
        {"no server menu", Surface(5001), "TLPServerMN", false},
        {"travel statistics", With(Surface(5001), [](auto& i) { i.showFileMN = true; }), "SeeReiseStatMN",
         true},
        {"separator follows", Surface(5001), "N4", false},
        {"picture map made from a polygon map", With(Surface(5001), [](auto& i) { i.polygonMap = true; }),
         "SaveMapMN", true},
        {"no picture map from a picture map", Surface(5001), "SaveMapMN", false},
        {"selection on a surface map", Surface(5001), "SelBtn", true},
        {"no selection on an upper-air map", Upper(223), "AllSelBtn", false},
    };
    // Rules are rebuilt from scratch for each row, so no row sees state left by another.
    for (const auto& c : cases) EXPECT_EQ(InitButtonRules(c.in).Of(c.control).visible, c.visible) << c.what;
}

// Checks which button of each group is pressed for given inputs; paired rows check the chosen
// button and a sibling in the same group.
TEST(ButtonRules, DownStates) {
    struct DownCase {
        const char* what;
        ButtonInputs in;
        const char* control;
        bool down;
    } cases[] = {
        {"all stations", With(Surface(5001), [](auto& i) { i.overlapping = true; }), "AllBtn", true},
        {"few stations", Surface(5001), "FewBtn", true},
        {"a list releases few", With(Surface(5001), [](auto& i) { i.lows = true; }), "FewBtn", false},
        {"lows", With(Surface(5001), [](auto& i) { i.lows = true; }), "LoBtn", true},
        {"difference code", Surface(8103), "FCSdifBtn", true},
        {"observation code", Surface(5011), "FCSdifBtn", false},
        {"level", With(Upper(223), [](auto& i) { i.level = 850; }), "G850btn", true},
        {"other level", With(Upper(223), [](auto& i) { i.level = 850; }), "G500btn", false},
        {"surface level", With(Upper(221), [](auto& i) { i.level = 1000; }), "SFCbtn", true},
        {"upper wind", With(Upper(133), [](auto& i) { i.upperWindLevel = 300; }), "FF300btn", true},
        {"beaufort plus",
         With(Surface(3001),
              [](auto& i) {
                  // Beaufort unit with the plus flag: the next row uses the same inputs to show
                  // that bftplusbtn is down while BftBtn stays up.
                  i.windUnit = 'B';
                  i.beaufortPlus = true;
              }),
         "bftplusbtn", true},
        {"beaufort without plus",
         With(Surface(3001),
              [](auto& i) {
                  i.windUnit = 'B';
                  i.beaufortPlus = true;
              }),
         "BftBtn", false},
        {"knots", Surface(3001), "ktsBtn", true},
        {"selection held", With(Surface(5001), [](auto& i) { i.selection = true; }), "SelBtn", true},
        {"no selection", Surface(5001), "SelBtn", false},
        {"fahrenheit", With(Surface(5001), [](auto& i) { i.tempMode = 3; }), "FahrenheitBtn", true},
        {"gust reference", With(Surface(4032), [](auto& i) { i.gustReference = 1; }), "WindRef2btn", true},
        {"sunshine reference", With(Surface(9105), [](auto& i) { i.sunshineReference = 0; }), "SSDRef0Btn",
         true},
        {"precipitation 9 h", With(Surface(9002), [](auto& i) { i.precipPeriod = 9; }), "TRRRotherbtn", true},
        {"soil depth", With(Surface(5036), [](auto& i) { i.soilDepth = 200; }), "bot200Btn", true},
        {"observed weather only", With(Surface(7005), [](auto& i) { i.wwLow = 100; }), "wxautbtn", false},
        {"observed weather", With(Surface(7005), [](auto& i) { i.wwLow = 100; }), "wxobsbtn", true},
        {"auto zoom", Surface(5001), "AutoZoomBtn", true},
        {"auto zoom off", With(Surface(5001), [](auto& i) { i.autoZoomOff = true; }), "AutoZoomBtn", false},
        {"colour code hidden is up", With(Surface(5030), [](auto& i) { i.colourCode = true; }),
         "FarbCodeMSLbtn", false},
        {"mode buttons", Climate(10001), "KlimaBtn", true},
        {"mode buttons", Climate(10001), "SynopBtn", false},
    };
    // Same pattern as the visibility table, but reading the down flag.
    for (const auto& c : cases) EXPECT_EQ(InitButtonRules(c.in).Of(c.control).down, c.down) << c.what;
}

// Covers the rule outputs that are not per-control flags, the level enabling of the upper-air map
// and controls that climate mode disables or leaves out.
TEST(ButtonRules, EffectsCaptionsAndLevels) {
    // Code 5030 hides FarbCodeMSLbtn in the visibility table, so an active colour code there must
    // be cleared.
    auto r = InitButtonRules(With(Surface(5030), [](auto& i) { i.colourCode = true; }));
    EXPECT_TRUE(r.clearColourCode);
    EXPECT_FALSE(InitButtonRules(Surface(5001)).clearColourCode);

    // Either forecast mode or a visible model info panel switches off the forecast difference for
    // 8101; the plain surface input below does neither.
    EXPECT_TRUE(
        InitButtonRules(With(Surface(8101), [](auto& i) { i.dataMode = DataMode::SynopForecast; })).switchOffForecastDifference);
    EXPECT_TRUE(InitButtonRules(With(Surface(8101), [](auto& i) {
                    i.modelInfoPanelVisible = true;
                })).switchOffForecastDifference);
    EXPECT_FALSE(InitButtonRules(Surface(8101)).switchOffForecastDifference);

    // Captions are the count followed by the kind: 42 surface reports give "42 OBS" and 7 temp
    // reports "7 TEMP".
    r = InitButtonRules(With(Surface(5001, 42), [](auto& i) { i.tempCount = 7; }));
    EXPECT_EQ(r.synopCaption, "42 OBS");
    EXPECT_EQ(r.tempCaption, "7 TEMP");
    // The hint names the station button that is not down: by default FewBtn is down and the hint
    // is AllBtn, and with overlapping AllBtn is down and the hint is FewBtn.
    EXPECT_STREQ(r.obsCountHintOf, "AllBtn");
    EXPECT_STREQ(InitButtonRules(With(Surface(5001), [](auto& i) { i.overlapping = true; })).obsCountHintOf,
                 "FewBtn");

    // the dew point family has no codes above 500 hPa
    r = InitButtonRules(Upper(233));
    // For code 233 the 300 hPa button is disabled while 500 hPa stays enabled; code 223 below
    // keeps even 200 hPa enabled.
    EXPECT_FALSE(r.Of("G300btn").enabled);
    EXPECT_TRUE(r.Of("G500btn").enabled);
    EXPECT_TRUE(InitButtonRules(Upper(223)).Of("G200btn").enabled);
    // Climate mode disables the wind menu and the legend button.
    EXPECT_FALSE(InitButtonRules(Climate(10001)).Of("WindMN").enabled);
    // the climate map leaves the selection buttons as they are
    EXPECT_EQ(InitButtonRules(Climate(10001)).controls.count("SelBtn"), 0u);
    EXPECT_FALSE(InitButtonRules(Climate(10001)).Of("LegendeBtn").enabled);
}

// The forecast menu by the hour of the term; the probabilities only for a forecast term ahead of now.
TEST(ButtonRules, ForecastMenuByTheHourOfTheTerm) {
    // Times are day numbers whose fraction is the time of day, so now is noon of day and a term of
    // day + hour/24 lies ahead of now only for hours after 12.
    const double day = 46000.0, now = day + 0.5;
    struct Case {
        // mode is cast to DataMode; the flags are the expected risk visibility and the enabled
        // state of the gust/RRR50, TS12, TS06 and sun items.
        int mode, hour;
        bool risk, gust, ts12, ts06, sun;
    };
    // From the rows: risk shows only for mode 2 at hours 13, 15 and 18, and not at 12, where the
    // term equals now. Gust and RRR50 are enabled only at 6 and 18, TS12 also at 0 and 12, and
    // TS06 also at 15. Nothing of these is enabled at 13, and sun only at hour 6 in mode 1.
    for (const Case& c : {Case{1, 6, false, true, true, true, true}, Case{2, 18, true, true, true, true, false},
                          Case{2, 12, false, false, true, true, false}, Case{2, 15, true, false, false, true, false},
                          Case{2, 13, true, false, false, false, false}, Case{1, 0, false, false, true, true, false}}) {
        const double term = day + c.hour / 24.0;
        const ForecastMenuState f = ForecastMenuFor(DataMode(c.mode), term, now);
        // Labels each failure as mode/hour, e.g. "2/15".
        const std::string what = std::to_string(c.mode) + "/" + std::to_string(c.hour);
        EXPECT_EQ(f.riskShown, c.risk) << what;
        // P_RISKMN and FFdigMN take opposite visibility, so each term shows exactly one of the
        // two.
        EXPECT_EQ(f.items.at("P_RISKMN").visible, c.risk) << what;
        EXPECT_EQ(f.items.at("FFdigMN").visible, !c.risk) << what;
        EXPECT_EQ(f.items.at("P_GUSTMN").enabled, c.gust) << what;
        // RRR50 follows the same expectation as the gust item in every row.
        EXPECT_EQ(f.items.at("P_RRR50MN").enabled, c.gust) << what;
        EXPECT_EQ(f.items.at("P_TS12MN").enabled, c.ts12) << what;
        EXPECT_EQ(f.items.at("P_TS06MN").enabled, c.ts06) << what;
        EXPECT_EQ(f.items.at("P_SUNMN").enabled, c.sun) << what;
    }
}

}  // namespace
}  // namespace nv
