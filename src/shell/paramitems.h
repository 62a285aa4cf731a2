#pragma once
// The table of parameter items: every menu item and button that chooses a map
// parameter or one of its display settings, by the Qt object name of the
// control, with the code or the value it stands for, what the control shows
// and the help anchor of its codes. Light on purpose: the menu texts and the
// help anchors read it without the drawing headers.
#include <string_view>
#include <vector>

namespace nv {

enum class ParamFamily {
    SurfaceItem,          // surface parameter menu item: value = surface code
    UpperAirItem,         // upper-air menu item: value = upper-air code (level in `level`)
    ClimateItem,          // climate menu item: value = climate code
    LevelButton,          // value = level in hPa (1000 = surface)
    UpperWindButton,      // value = upper wind level in hPa
    GustRefButton,        // value = gust reference 0, 1, 6
    SunshineRefButton,    // value = sunshine reference 0, 1, 24
    PrecipPeriodButton,   // value = hours
    PrecipClassButton,    // value = threshold class 1..3
    AllPrecipButton,      // toggles every precipitation period
    ExtremePeriodButton,  // value = hours
    SoilDepthButton,      // value = cm
    WindUnitButton,       // value = unit letter
    TempUnitButton,       // value = temperature mode 0..3
    PrecipUnitButton,     // value = 0 mm, 1 inch
    VisUnitButton,        // value = 0 km, 1 statute mile, 2 nautical mile
    PressureUnitButton,   // value = 0 hPa, 1 hPa/10
    HeightUnitButton,     // value = 0 metres, 1 feet
    SigWxButton,          // value = significant-weather class
    WxSourceButton,       // value = 1 observed, 2 automatic
    ToggleButton,         // display switch flipped by the button
    SpacingButton,        // value = change of the station spacing (0 = reset)
    StationsButton,       // value = 1 all stations, 0 few, -1 toggle
    HiLoControl,          // value = +1 highs, -1 lows
    Command,              // a command of a map that has no code (diagram, climate data)
};

// How a surface item finds its code when it does not have a fixed one.
enum class CodeRule {
    Fixed,
    GustPeak,     // gust reference 0 -> 4033, 1 -> 4032, else 4031
    GustFx,       // 1 -> 4035, else 4034
    MaxWind,      // 1 -> 4037, else 4036
    Sunshine,     // sunshine reference 0 -> 9105, 1 -> 9104, else 9106
    Radiation,    // reference 0, 1, other -> value, value + 1, value + 2
    SoilDepth,    // soil depth 0..200 cm -> 5030..5036
    SpeciToggle,  // toggles between 1023 and the remembered code
};

// What a control shows: a language text number or a fixed label (not
// translated), never both; the display switches show neither.
struct ItemCaption {
    int text = 0;                 // language text number, 0 = none
    const char* label = nullptr;  // fixed label, nullptr = none
    constexpr ItemCaption() = default;
    constexpr ItemCaption(int languageText) : text(languageText) {}
    constexpr ItemCaption(const char* fixedLabel) : label(fixedLabel) {}
};

struct ParamItem {
    const char* objectName;
    ParamFamily family;
    int value;  // code, level, unit or period (see the family)
    CodeRule rule = CodeRule::Fixed;
    int level = 0;          // level items of the upper-air map: hPa
    bool available = true;  // false: its subsystem or code group is not built yet
    ItemCaption caption;
    int hint = 0;                  // language text number of the hint, 0 = none
    const char* anchor = nullptr;  // help page#anchor of the item's codes, nullptr = none
};

const std::vector<ParamItem>& ParamItems();
// The first row of a name, or the row of a name in a family (R1xMN is both a
// surface item and a precipitation period control); nullptr when absent.
const ParamItem* FindParamItem(std::string_view objectName);
const ParamItem* FindParamItem(std::string_view objectName, ParamFamily family);

// Every code an item can yield under any period choice.
std::vector<int> CodesOfItem(const ParamItem& item);

}  // namespace nv
