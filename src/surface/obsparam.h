#pragma once
// The value of one map-parameter code for the record in the plotter's reader:
// texts and colours, barb direction and speed, icon, style mark and the two
// numbers that the highs/lows search and the hit list rank.
#include <cstdint>
#include <optional>
#include <string>

#include "surface/synopmap.h"

namespace nv {

// False when the station fails the station-type filter (nothing is drawn). A given
// `listed` receives whether the report is of a kind-B station of the catalogue, so
// that a drawing looks the station up once.
// term: the day of the sun codes (9101-9103, 9107). `value` (and its fallback `secondValue`)
// is what the highs/lows search and the hit list rank: empty when the code has none.
bool ObsParamValue(TOBSPlotter& plotter, std::uint16_t code, double term, int& dotSize, int& windDirection,
                   int& windSpeed, int& iconNumber, std::optional<double>& value, std::optional<double>& secondValue, int& styleMark,
                   int& colourValue, bool* listed = nullptr);

bool StationInPlotSelection(const TOBSPlotter& plotter);

// The values of the codes 5001 to 9209 and of the weather family's 4016 and 4017;
// a missing value leaves "/".
void GroupValues5to9(TOBSPlotter& p, int code, double term, bool mountain, int& dotSize, int& windSpeed,
                     int& icon, std::optional<double>& value, std::optional<double>& second, int& colourValue);

// Sea-level pressure of the record in hand (9999 when it is not a valid one) and its map text.
double SeaLevelPressure(TOBSPlotter& p);
// The record's sea-level pressure hpa as the map shows and ranks it: an altimeter setting in
// its place (the record's alternative pressure) in whole hPa, rounded down once.
double ShownSeaLevelPressure(const TOBSbuffer& h, double hpa);
// Its map text, an altimeter setting marked "Q" in tenths mode.
std::string SeaLevelPressureText(const TOBSbuffer& h, double hpa);

// Icon of a mobile station by its type (codes 1023, 1024).
int MobileTypeIcon(const TOBSbuffer& h);

// The plotter's default colours of texts and barbs.
Rgb DefaultTextColour();
Rgb DefaultWindColour();

}  // namespace nv
