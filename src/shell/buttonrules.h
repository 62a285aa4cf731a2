#pragma once
// Which controls of the main window are visible, enabled and down for a data
// mode, the map codes, the report counts and the display switches. The window
// applies the result; the rules stay testable without it.
#include <array>
#include <map>
#include <string>

#include "foundation/datamode.h"

namespace nv {

struct ButtonInputs {
    DataMode dataMode = DataMode::Synop;
    int surfaceCode = 0, upperAirCode = 0, climateCode = 0;
    int synopCount = 0, tempCount = 0;  // reports of the selected time-box entries

    // map frame
    bool polygonMap = false;
    std::array<bool, 4> layerSwitch{};  // rivers, boundaries 1 to 3: offered by the map
    std::array<bool, 4> layerShown{};
    bool autoZoomOff = false;
    bool selection = false;  // the plotter's station selection holds stations

    // term and files
    bool termWithin30Minutes = true;  // the term lies at most 30 minutes after now
    bool forecastFileExists = false;
    bool modelInfoPanelVisible = false;
    bool showFileMN = false;
    bool dcbServer = false, tlpServer = false;
    bool gtsList = false;  // wmo\block.lst exists

    // display switches
    bool positionOffset = false;
    bool overlapping = false;  // all stations
    bool highs = false, lows = false;
    bool colourCode = false, nilReports = false, weatherFrame = false;
    bool markers = false, windBarbs = true, showAllGusts = true;

    // levels, periods and units
    int level = 500, upperWindLevel = 0;
    int gustReference = 6, sunshineReference = 1;
    int precipPeriod = 6, precipClass = 1;
    bool allPrecipPeriods = false;
    int extremePeriod = 12, soilDepth = 0, sigWxClass = 17;
    int wwLow = 0, wwHigh = 199;
    char windUnit = 'K';
    bool beaufortPlus = false;
    int tempMode = 0, precipUnit = 0, visUnit = 0, pressureUnit = 0, heightUnit = 0;
};

struct ControlState {
    bool visible = true;
    bool enabled = true;
    bool down = false;
    bool operator==(const ControlState&) const = default;
};

struct ButtonRules {
    std::map<std::string, ControlState> controls;  // by object name
    std::string synopCaption, tempCaption;         // cp1252
    const char* obsCountHintOf = "AllBtn";         // OBSCountPanel takes this button's hint
    bool switchOffForecastDifference = false;      // FCSdifBtnClick with no sender
    bool clearColourCode = false;

    // A control the rules do not name is left as it is: visible, enabled, up.
    ControlState Of(const std::string& name) const;
};

ButtonRules InitButtonRules(const ButtonInputs& in);

// The forecast menu items by the data mode and the hour of the term; riskShown:
// the forecast probabilities are offered (a code 8001-8017 then gives way to 7005).
struct ForecastMenuState {
    std::map<std::string, ControlState> items;  // by object name
    bool riskShown = false;
};
ForecastMenuState ForecastMenuFor(DataMode dataMode, double term, double now);

}  // namespace nv
