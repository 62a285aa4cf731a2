#pragma once
// The analysis report of one sounding in the output window: complete
// (kind 0) or one chosen section, with a header block and separators.
#include <string>

#include "upperair/ttemps.h"

namespace nv {

class Canvas;

// kind < 0 writes nothing; 100 is the complete report, 101 the level table
// and wind shear, 102 lapse rates, 0 degC and icing levels, any other kind
// above 99 the complete report. marked >= 1 puts "#" lines between sections;
// header > 0 writes a header block, else one "#" title line. A kind the
// sounding lacks the data for writes why in place of its sections; the
// reason is given back (empty when the kind was evaluated). notEvaluated: a
// reason of the caller's to write in place of the sections (a kind that gives
// no text where nothing is drawn).
std::string SoundingAnalysisReport(TTemp& t, int kind, int header, int marked,
                                   const std::string& notEvaluated = {});
// What an evaluation needs of the sounding's levels; the report kinds and the
// diagram window's evaluations share these checks.
enum class LevelNeed {
    Nothing,
    TemperatureLevel,   // one temperature level
    TemperaturesAloft,  // temperature levels above the lowest
    InversionLayer,     // aloft, and the layer below 700 hPa the inversions are looked for in
    Ground,             // aloft and the ground level
    HeatingForecast,    // the ground, not yet warmer than the dry adiabats of the air above
    GroundParcel,       // the ground with its dew point: a parcel lifted from it
    StabilityLevels,    // T and Td at 850 hPa, T at 500 hPa
    GustLevels,         // T at 850 and 500 hPa
    FreezingLevels,     // aloft, and the ground or a 0 degC crossing
    SnowfallLevels,     // aloft, and the ground or a 1.2 degC crossing
    Winds,              // two wind levels
    TemperaturesAndWinds,  // aloft, and two wind levels: what a sounding derived from both takes
    LevelsOrWinds,      // a temperature level or two winds
};
// Why the sounding lacks what need asks for (still being written, no
// temperature levels, none aloft, no ground, no ground dew point, ...); empty
// when it has it.
std::string LevelNeedProblem(const TTemp& t, LevelNeed need);
// What a report kind needs: a kind of several sections can be made when its main part can.
LevelNeed ReportKindNeed(int kind);
// Why the sounding gives no report of this kind; empty when it can be made.
std::string ReportKindProblem(const TTemp& t, int kind);
inline constexpr int kNoTemperaturesAloftText = 8651, kNoStabilityLevelsText = 8652, kTooFewWindsText = 8653;

// The lifted-parcel curve; draws nothing without a canvas.
void DrawConvectionCurve(TTemp& t, Canvas* canvas);
// The surface parcel lifted: dry adiabat to its condensation level, then the
// moist adiabat to the diagram's top; drawn with the sounding's diagram geometry.
void DrawLiftedParcel(const TTemp& t, Canvas& canvas);

}  // namespace nv
