#pragma once
// What a click on a parameter item (shell/paramitems.h) yields, computed
// without touching a window. The main window and the tests share these.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/datamode.h"
#include "platform/canvas.h"
#include "shell/paramitems.h"

namespace nv {

// State the period rules read.
struct PeriodChoice {
    int gustReference = 6;      // 0, 1, 6
    int sunshineReference = 1;  // 0, 1, 24
    int soilDepth = 0;          // cm
};

// Code of a surface item for the current periods; 0 for the SPECI toggle and
// for items of other families.
int SurfaceItemCode(const ParamItem& item, const PeriodChoice& periods);
// Items that plot a code in a family (surface, upper-air or climate items).
std::vector<const ParamItem*> ItemsForCode(ParamFamily family, int code);
// False for codes whose plotter is not built yet (the window says so).
bool IsCodeAvailable(ParamFamily family, int code);

// The three map-parameter codes of the window and what the item handlers
// read besides them.
struct MapChoice {
    DataMode dataMode = DataMode::Synop;
    int surfaceCode = 7005;
    int upperAirCode = 1002;
    int upperAirLabel = 1002;  // TLOGP label setting
    int climateCode = 0;
    int lastClimateCode = 0;
    int rememberedCode = 0;  // 0 = none
    int defaultCode = 7005;
    int level = 500;
    PeriodChoice periods;
};

// A surface item, the SPECI panel, or no control (nullptr: the code stays);
// a control outside the table takes the default code. In a TEMP mode the
// station-label items choose the upper-air label instead.
void ChooseSurfaceItem(MapChoice& m, const char* control);
// An upper-air item, or none (after a level button): the current family is
// re-chosen for the current level.
void ChooseUpperAirItem(MapChoice& m, const char* control);
// A climate item; false (nothing changed) for a name outside the climate items.
bool ChooseClimateItem(MapChoice& m, const char* control);
// A level button: the level, then the upper-air code re-chosen for it.
void ChooseLevel(MapChoice& m, int level);

// Upper-air station labels chosen from the surface items in a TEMP mode;
// any other item keeps the current label code.
int UpperAirLabelCode(std::string_view objectName, int currentLabel);

// The item a period button calls for the current surface code; nullptr when
// no item of that period family is on the map.
const char* GustReChoiceItem(int code);
const char* SunshineReChoiceItem(int code);
const char* ExtremeReChoiceItem(int code);
// The precipitation period panel: green for 2 h or more except 24 h, else red.
Rgb PrecipPeriodColour(int hours);

// Observation code <-> forecast difference code; other codes unchanged.
int ForecastDifferenceSwap(int code);
bool IsForecastDifferenceCode(int code);

// The surface code and the remembered code after a toggle.
struct CodeMemory {
    int code = 0;
    int remembered = 0;  // 0 = none
    bool operator==(const CodeMemory&) const = default;
};
// ww button: down remembers the code and plots 7024; up restores and forgets.
CodeMemory Ww96Toggle(bool down, CodeMemory state);
// SPECI panel: back to the remembered code, or remember and plot 1023.
CodeMemory SpeciToggle(CodeMemory state);

// Upper-air level families. The level of a level code (0 outside the families).
int LevelOfUpperAirCode(int code);
// The code of the current family at a level. When the code is outside the
// families or the family lacks the level, the code stays and the level is
// the code's own (so the level buttons show what is plotted).
struct LevelChoice {
    int code = 0;
    int level = 0;
    bool operator==(const LevelChoice&) const = default;
};
LevelChoice UpperAirCodeForLevel(int code, int level);
// True when the family of the code has a code at that level.
bool LevelAvailable(int code, int level);

// Present-weather code range from the observed and automatic buttons.
struct WeatherRange {
    int low = 0, high = 199;
    bool operator==(const WeatherRange&) const = default;
};
WeatherRange PresentWeatherRange(bool observedDown, bool automaticDown);

// Which stations are plotted and whether a highs/lows hit list is active.
struct StationDisplay {
    bool allStations = false;
    bool highs = false, lows = false;
    bool operator==(const StationDisplay&) const = default;
};
// AllBtn (on), FewBtn (off) or OBSCountPanel (toggles); the hit list ends.
void ChooseStations(StationDisplay& d, std::string_view control);
// HiBtn or HiListMN (highs), LoBtn (lows), or no control (flags stay):
// all stations off; returns the search direction, +1 highs, -1 lows.
int ChooseHighsLows(StationDisplay& d, const char* control);
// Markers and wind barbs exclude each other: the button pressed down wins.
struct MarkersAndBarbs {
    bool markers = false, barbs = true;
    bool operator==(const MarkersAndBarbs&) const = default;
};
MarkersAndBarbs PressMarkerOrWind(MarkersAndBarbs m, std::string_view button, bool down);

// Station spacing after PlusBtn (-5), MinusBtn (+5) or ResetOverlapBtn (0).
int ChangeOverlap(int spacing, std::string_view button);

// Climate month after a step, wrapped into 1..12.
int StepMonth(int month, int step);

// The size spin: what it steps depends on markers, mode and code.
struct SizeSpinState {
    bool markers = false;
    int markerSize = 3;          // 1..10
    int soilProfileScale = 100;  // 50..150, code 5040
    int iconScaleStep = 1;       // icon codes: 1 down, 2 up
    int seaStateScale = 3;       // 1..10, codes 2011..2013
    int previewSize = 100;       // 50..150, upper-air codes 139, 140
    int fontSize = 8;            // on the font ladder
};
void StepSizeSpin(SizeSpinState& s, DataMode dataMode, int surfaceCode, int upperAirCode, bool up);
// Next size on the font ladder 8..48; a size off the ladder moves to its neighbour.
int FontLadderStep(int size, bool up);


}  // namespace nv
