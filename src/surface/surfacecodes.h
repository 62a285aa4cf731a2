#pragma once
// What each surface map-parameter code is, in one table: how its station is drawn
// and how much room the plot takes, whether the drawing compares with another term,
// how the hit list ranks its value, and which unit, period and reference panels the
// main window shows with it. A row covers a run of codes that are alike; codes that
// no item chooses lie in the runs of their neighbours. The caption, the value and
// the legend of a code are one switch each (synopstr.cpp, obsparam.cpp with
// obsgroups.cpp): a new code is a row here and a case there.
#include <cstdint>

namespace nv {

// How the plot of a station is drawn (StationDraw in synopmap.cpp).
enum class CodeDrawing : std::uint8_t {
    None,  // nothing; a mobile station shows "/"
    Text,
    StationIcon,
    WaveArrow,
    WaveHeight,
    Barb,
    IceText,
    Wind,
    TextOrBarb,
    StationSymbol,
    Weather,
    ShipTextOrBarb,
    Profile,
    TwoValues,
    StationModel,
    StationCombination,
    Picture,
    Icons,
    FourValues,
    CeilingIcon,
    PlainText,
    OneColourValues,
    CloudValues,
    CloudSymbol,
    CloudLayers,
    Icon,
    TendencyIcon,
    Tendency,
    Gust,
    MaxWind,
};

// The room a plot takes against its neighbours (PlotCellSize in plotcells.cpp), in
// units of a seventh of the font's "W" unless said otherwise.
enum class CodeCell : std::uint8_t {
    Default,          // 16 x 10 (14 high beside wind barbs)
    Name,             // 60 x 10
    Identifier,       // 38 x 10
    Word,             // 33 x 10
    ValueBarb,        // 16 x 10, beside barbs 25 x 20
    Point,            // 5 x 5 pixels
    WideValueBarb,    // 25 x 10, beside barbs 30 x 15
    Combination,      // 16 square, beside barbs 24
    Small,            // 10 x 10
    TendencyIcon,     // 23 x 10
    TemperatureBarb,  // by the temperature unit, wider beside barbs
    Temperature,      // by the temperature unit
    Square,           // 24 x 24
    Diagram,          // the diagram size of the settings, in pixels
    Symbol,           // 30 x 30, beside barbs 35 x 30
    Icon,             // 12 square, beside barbs 20
    Picture,          // the picture size of the icon set, in pixels
    Tall,             // 12 x 30
    Values,           // 15 x 13
    Plain,            // 16 x 10
};

// The other term a drawing compares with.
enum class CodeCompare : std::uint8_t {
    None,
    OneStep,   // the term one time step before
    Tendency,  // the tendency period before
    HalfDay,   // twelve hours before
    Forecast,  // the term's forecast file
};

// The unit, period and reference panels (and buttons) the main window shows with a code.
enum CodePanel : std::uint32_t {
    kForecastDifference = 1u << 0,   // a forecast difference exists
    kColourCode = 1u << 1,           // the colour code
    kHeightUnit = 1u << 2,
    kWindUnit = 1u << 3,
    kWindReference = 1u << 4,        // the reference period of gusts
    kAllGusts = 1u << 5,
    kSunshineReference = 1u << 6,
    kSignificantWeather = 1u << 7,   // the weather symbol's level
    kFurtherWeather = 1u << 8,       // the further weather, without the symbol's level
    kTemperatureUnit = 1u << 9,
    kExtremePeriod = 1u << 10,
    kSoilDepth = 1u << 11,
    kPressureUnit = 1u << 12,
    kPrecipitationPeriod = 1u << 13,
    kPrecipitationUnit = 1u << 14,
    kVisibilityUnit = 1u << 15,
};

struct SurfaceCode {
    std::uint16_t first = 0, last = 0;  // the codes of the row
    CodeDrawing drawing = CodeDrawing::None;
    CodeCell cell = CodeCell::Default;
    std::uint8_t margin = 0;  // the overlap margin the drawing raises to (pixels); 0 none
    bool symbol = false;      // a symbol: drawn class by class whatever the minute of the term
    CodeCompare compare = CodeCompare::None;
    bool accentCount = false;  // the report count in the accent colour
    std::uint8_t decimals = 0;  // of the ranked value in the hit list
    bool ceiling = false;       // a ceiling: its markers (clear, no ceiling) are not ranked
    std::uint32_t panels = 0;   // CodePanel flags
};

// The row of a code; a code the table does not list has the defaults.
const SurfaceCode& SurfaceCodeOf(int code);
inline bool HasPanel(int code, CodePanel panel) { return (SurfaceCodeOf(code).panels & panel) != 0; }

}  // namespace nv
