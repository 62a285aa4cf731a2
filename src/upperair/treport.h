#pragma once
// The analysis report of one sounding in the output window: complete
// (kind 0) or one chosen section, with a header block and separators.
#include "upperair/ttemps.h"

namespace nv {

class Canvas;

// kind < 0 writes nothing; 100 is the complete report, 101 the level table
// and wind shear, 102 lapse rates, 0 degC and icing levels, any other kind
// above 99 the complete report. marked >= 1 puts "#" lines between sections;
// header > 0 writes a header block, else one "#" title line.
void SoundingAnalysisReport(TTemp& t, int kind, int header, int marked);

// The lifted-parcel curve; draws nothing without a canvas.
void DrawConvectionCurve(TTemp& t, Canvas* canvas);
// The surface parcel lifted: dry adiabat to its condensation level, then the
// moist adiabat to the diagram's top; drawn with the sounding's diagram geometry.
void DrawLiftedParcel(const TTemp& t, Canvas& canvas);

}  // namespace nv
