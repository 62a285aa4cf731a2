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
// reason is given back (empty when the kind was evaluated).
std::string SoundingAnalysisReport(TTemp& t, int kind, int header, int marked);
// Why the sounding gives no report of this kind: the levels the kind's
// evaluation needs and the sounding lacks (no temperature levels, none aloft,
// no ground, no ground dew point, no 850 and 500 hPa values, fewer than two
// winds). Empty when it can be made; a kind of several sections can be made
// when its main part can.
std::string ReportKindProblem(const TTemp& t, int kind);
inline constexpr int kNoTemperatureLevelsText = 8650, kNoTemperaturesAloftText = 8651, kNoStabilityLevelsText = 8652,
                     kTooFewWindsText = 8653;

// The lifted-parcel curve; draws nothing without a canvas.
void DrawConvectionCurve(TTemp& t, Canvas* canvas);
// The surface parcel lifted: dry adiabat to its condensation level, then the
// moist adiabat to the diagram's top; drawn with the sounding's diagram geometry.
void DrawLiftedParcel(const TTemp& t, Canvas& canvas);

}  // namespace nv
