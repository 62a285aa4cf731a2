/*
 * Turns a snapshot of program state (ButtonInputs) into the state of the main window's named
 * controls, plus captions and a few flags the caller acts on. InitButtonRules builds a fresh map
 * from control object name to ControlState. Most entries depend on the data mode, the report
 * counts and the surface, upper-air or climate code. ButtonRules::Of reads that map back.
 * ForecastMenuFor stands apart: it sets the forecast menu's items from the data mode, the term and
 * the current time.
 */
#include "shell/buttonrules.h"

#include <cmath>

#include <initializer_list>

#include "foundation/dlingua.h"
#include "shell/paramtable.h"
#include "surface/surfacecodes.h"
#include "foundation/datamode.h"

namespace nv {

namespace {

// Inclusive at both ends, e.g. In(1024, 1001, 1024) is true.
bool In(int v, int a, int b) {
    return v >= a && v <= b;
}
bool OneOf(int v, std::initializer_list<int> list) {
    for (int x : list)
        if (v == x) return true;
    return false;
}

// Value a button of a value family shows down for.
int CurrentValue(const ButtonInputs& in, ParamFamily f) {
    // -1 means the family has no current value; the ParamItems loop then sets no down state for
    // that family's buttons.
    switch (f) {
        case ParamFamily::LevelButton:
            return in.level;
        case ParamFamily::UpperWindButton:
            return in.upperWindLevel;
        case ParamFamily::GustRefButton:
            return in.gustReference;
        case ParamFamily::SunshineRefButton:
            return in.sunshineReference;
        case ParamFamily::PrecipPeriodButton:
            return in.precipPeriod;
        case ParamFamily::PrecipClassButton:
            return in.precipClass;
        case ParamFamily::ExtremePeriodButton:
            return in.extremePeriod;
        case ParamFamily::SoilDepthButton:
            return in.soilDepth;
        case ParamFamily::WindUnitButton:
            return in.windUnit;
        case ParamFamily::TempUnitButton:
            return in.tempMode;
        case ParamFamily::PrecipUnitButton:
            return in.precipUnit;
        case ParamFamily::VisUnitButton:
            return in.visUnit;
        case ParamFamily::PressureUnitButton:
            return in.pressureUnit;
        case ParamFamily::HeightUnitButton:
            return in.heightUnit;
        case ParamFamily::SigWxButton:
            return in.sigWxClass;
        default:
            return -1;
    }
}

}  // namespace

// A name that InitButtonRules never touched gives a default-constructed ControlState; the const
// lookup adds no entry.
ControlState ButtonRules::Of(const std::string& name) const {
    const auto it = controls.find(name);
    return it == controls.end() ? ControlState{} : it->second;
}

ButtonRules InitButtonRules(const ButtonInputs& in) {
    ButtonRules r;
    auto& c = r.controls;
    const DataMode m = in.dataMode;
    const bool surfaceMode = IsSurface(m);
    const bool tempMode = IsUpperAir(m);
    const int sc = in.surfaceCode, uc = in.upperAirCode, cc = in.climateCode;
    // c[name] creates a default entry on first use, so a control gets an entry even when only one
    // of its fields is set.
    auto show = [&c](const char* name, bool visible) { c[name].visible = visible; };

    // data mode buttons and report counts
    c["SynopBtn"].down = surfaceMode;
    c["TempBtn"].down = tempMode;
    c["KlimaBtn"].down = m == DataMode::Climate;
    // A positive count gives e.g. "12 OBS"; zero or less falls back to language text 547.
    r.synopCaption = in.synopCount > 0 ? std::to_string(in.synopCount) + " OBS" : GetLangText(547);
    r.tempCaption = in.tempCount > 0 ? std::to_string(in.tempCount) + " TEMP" : GetLangText(548);

    // Climate mode always counts as having reports; the other modes need reports of their own
    // kind.
    const bool reports =
        (surfaceMode && in.synopCount > 0) || (tempMode && in.tempCount > 0) || m == DataMode::Climate;
    show("OBSCountPanel", reports);
    show("ObsButtonPanel", reports);

    // menu
    for (const char* name : {"GradientWindMN", "WavesMN", "CreateIsoDCBMN", "HiddenFunctionsBtn"})
        show(name, true);
    show("SeeReiseStatMN", in.showFileMN);
    show("N4", in.showFileMN);
    show("DCBServerMN", in.dcbServer);
    show("TLPServerMN", in.tlpServer);
    show("GTSmn", in.gtsList);
    c["AutoZoomBtn"].down = !in.autoZoomOff;
    // the tools that work on surface reports
    for (const char* name : {"WindMN", "VgeoMN", "TrueWindSeaMN", "OBScopyMN", "CopySingleOBSMN"})
        c[name].enabled = surfaceMode;
    c["TdiffMN"].enabled = surfaceMode;
    c["LegendeBtn"].enabled = surfaceMode || tempMode;
    c["LegendeMN"].enabled = surfaceMode || tempMode;

    // a picture map is made from a polygon map only
    show("SaveMapMN", in.polygonMap);

    // map layers
    const char* layers[4] = {"RIVBtn", "BDYBtn", "BDY2Btn", "BDY3Btn"};
    // The four layer buttons pair by index with layerSwitch and layerShown. A button is shown only
    // on a polygon map with its switch on, but its down state follows layerShown in every case.
    for (int i = 0; i < 4; ++i) {
        show(layers[i], in.polygonMap && in.layerSwitch[i]);
        c[layers[i]].down = in.layerShown[i];
    }

    // station selection: shown on surface maps, hidden on upper-air maps, left as it is on the climate map
    if (m != DataMode::Climate) {
        show("SelBtn", surfaceMode);
        show("AllSelBtn", surfaceMode);
        c["SelBtn"].down = in.selection;
    }

    // station buttons
    const bool surfaceReports = surfaceMode && in.synopCount > 0;
    // Needs surface reports and a surface code of at least 1024, e.g. code 1024 shows these
    // buttons and 1023 hides them.
    const bool lo = surfaceReports && sc >= 1024;
    for (const char* name : {"LoBtn", "HiBtn", "WindBtn", "MarkerBtn"}) show(name, lo);
    c["WindBtn"].down = in.windBarbs;
    c["MarkerBtn"].down = in.markers;
    // While a high or low list is on, neither AllBtn nor FewBtn is down.
    const bool list = in.highs || in.lows;
    c["AllBtn"].down = in.overlapping && !list;
    c["FewBtn"].down = !in.overlapping && !list;
    c["HiBtn"].down = in.highs;
    c["LoBtn"].down = in.lows;
    show("HitListBtn", lo && list);
    // The hint names the button that switches to the other spacing mode.
    r.obsCountHintOf = in.overlapping ? "FewBtn" : "AllBtn";
    // spacing only matters while stations are thinned out
    show("PlusMinusPanel", reports && !in.overlapping);

    show("PositionOffsetBtn", surfaceReports);
    c["PositionOffsetBtn"].down = in.positionOffset;
    show("PositionOffsetSpin", surfaceReports && in.positionOffset);

    show("UpperWindPanel",
         tempMode && in.tempCount > 0 && OneOf(uc, {133, 138, 161, 162, 163, 164, 165, 167}));

    // forecast difference
    const bool fcsCode = HasPanel(sc, kForecastDifference);
    show("FCSdifBtn",
         m == DataMode::Synop && reports && in.termWithin30Minutes && in.forecastFileExists && fcsCode);
    c["FCSdifBtn"].down = IsForecastDifferenceCode(sc);
    // Tells the caller to switch forecast difference off when its code is active but the model
    // info panel is visible or the mode is SynopForecast.
    r.switchOffForecastDifference =
        c["FCSdifBtn"].down && (in.modelInfoPanelVisible || m == DataMode::SynopForecast);

    // Surface codes 1001 to 1024, both included, hide the nil button.
    show("NilBtn", m == DataMode::Synop && reports && !In(sc, 1001, 1024));
    c["NilBtn"].down = in.nilReports;

    const bool colour = surfaceMode && HasPanel(sc, kColourCode);
    show("FarbCodeMSLbtn", colour);
    c["FarbCodeMSLbtn"].down = colour && in.colourCode;
    // Set whenever the colour-code panel is not offered, so the caller can drop a colour-code
    // state left over from another code or mode.
    r.clearColourCode = !colour;

    c["WxFrameBtn"].down = in.weatherFrame;

    // unit panels, shown only while reports are
    const bool s = surfaceMode && reports;
    const bool u = tempMode && reports;
    const bool k = m == DataMode::Climate;
    // the surface code's panels are those of its row in the code table
    auto panel = [&](CodePanel p) { return s && HasPanel(sc, p); };
    show("HeightUnitPanel", panel(kHeightUnit) || (u && uc == 1024));
    show("WindUnitPanel", panel(kWindUnit));
    show("WindRefPanel", panel(kWindReference));
    show("ShowAllGustsbtn", panel(kAllGusts));
    c["ShowAllGustsbtn"].down = in.showAllGusts;
    show("SSDRefPanel", panel(kSunshineReference));
    const bool sigwx = panel(kSignificantWeather);
    show("SigWxPanel", sigwx);
    show("ww96Btn", sigwx || panel(kFurtherWeather));
    show("TempUnitPanel", panel(kTemperatureUnit) || (k && (In(cc, 10001, 10004) || cc == 10011)));
    show("TmaxPanel", panel(kExtremePeriod));
    show("BOTPanel", panel(kSoilDepth));
    show("QFFPanel", panel(kPressureUnit));
    show("RRRpanel", panel(kPrecipitationPeriod));
    show("PrecipUnitPanel", panel(kPrecipitationUnit) || (k && (cc == 10005 || cc == 10006)));
    show("VisUnitPanel", panel(kVisibilityUnit));
    show("GLevelPanel", u && In(uc, 221, 245));

    // buttons that stand for a value are down while it is the current one
    for (const auto& item : ParamItems()) {
        // R1xMN is a menu item: it has no down state
        if (std::string_view(item.objectName) == "R1xMN") continue;
        // Each item whose family has a current value is down exactly when its value equals that
        // value.
        const int current = CurrentValue(in, item.family);
        if (current != -1) c[item.objectName].down = item.value == current;
    }
    // These lines run after the loop, so they override any down state it gave these names. Both
    // Beaufort buttons need windUnit 'B', and beaufortPlus picks which one is down.
    c["BftBtn"].down = in.windUnit == 'B' && !in.beaufortPlus;
    c["bftplusbtn"].down = in.windUnit == 'B' && in.beaufortPlus;
    c["AllTRRRbtn"].down = in.allPrecipPeriods;
    // The two tests are independent, so both buttons can be down at once, e.g. wwHigh 100 and
    // wwLow 99.
    c["wxobsbtn"].down = in.wwHigh >= 100;
    c["wxautbtn"].down = in.wwLow < 100;
    // Level buttons are enabled from the upper-air code alone, in every data mode.
    for (const auto& item : ParamItems())
        if (item.family == ParamFamily::LevelButton)
            c[item.objectName].enabled = LevelAvailable(uc, item.value);

    return r;
}

ForecastMenuState ForecastMenuFor(DataMode dataMode, double term, double now) {
    ForecastMenuState f;
    // The risk item is shown only for a forecast term after now; the observation items listed
    // below are shown exactly when it is not.
    f.riskShown = dataMode == DataMode::SynopForecast && term > now;
    f.items["P_RISKMN"] = {f.riskShown, true, false};
    for (const char* name : {"MaritimMN", "WWZMN", "BlitzeMN", "WolkenMN", "Seperator04", "FFdigMN", "DGustFXMN",
                             "DQFFTendMN", "PQFFMN", "DQNHMN", "DrucktendenzMN", "DTendcorMN", "BotMN",
                             "KGroundStateMN", "SchneeMN"})
        f.items[name] = {!f.riskShown, true, false};
    // Half a minute is added so that a term stored slightly below the full hour, e.g. 11:59:59,
    // gives hour 12; hour runs from 0 to 23.
    const double t = term + 0.5 / 1440.0;
    const int hour = static_cast<int>((t - std::floor(t)) * 24.0);
    // True only for hours 6 and 18.
    const bool sixNotTwelve = hour % 6 == 0 && hour % 12 != 0;
    // Only the second value of each item depends on the hour; for these four items it holds only
    // at 06 and 18.
    for (const char* name : {"P_GUSTMN", "P_RRR00MN", "P_RRR02MN", "P_RRR50MN"}) f.items[name] = {true, sixNotTwelve, false};
    for (const char* name : {"P_Precip12MN", "P_TS12MN"}) f.items[name] = {true, hour % 6 == 0, false};
    f.items["P_TS06MN"] = {true, hour % 3 == 0, false};
    // Only hour 6 sets P_SUNMN's second value; every other hour clears it.
    f.items["P_SUNMN"] = {true, hour == 6, false};
    return f;
}

}  // namespace nv
