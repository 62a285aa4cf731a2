#pragma once
// The value of one map-parameter code for the record in the plotter's reader:
// texts and colours, barb direction and speed, icon, style mark and the two
// numbers that the highs/lows search and the hit list rank.
#include <cstdint>

#include "surface/synopmap.h"

namespace nv {

// False when the station fails the station-type filter (nothing is drawn).
// Codes of groups 5 to 9 give the "nothing to plot" result ("/") for now.
bool ObsParamValue(TOBSPlotter& plotter, std::uint16_t code, int& dotSize, int& windDirection, int& windSpeed,
                   int& iconNumber, double& value, double& secondValue, int& styleMark, int& colourValue);

bool StationInPlotSelection(const TOBSPlotter& plotter);

// Icon of a mobile station by its type (codes 1023, 1024).
int MobileTypeIcon(const TOBSbuffer& h);

// The plotter's default colours of texts and barbs.
Rgb DefaultTextColour();
Rgb DefaultWindColour();

}  // namespace nv
