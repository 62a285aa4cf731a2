#pragma once
// The sounding series of one station in an output window of its own: the
// table, or the table with the chart. The upper-air map's series menu and the
// station search call it.
#include <string>

#include "foundation/dtime.h"

namespace nv {

class TDisplayForm;

// Days of the period that ends at the given time: 24 soundings at 00 and 12 UTC.
inline constexpr double kTempSeriesDays = 12.0;

// The series of the station of header (its first five characters) over the
// period ending at end: item 0 the table, any other item the table and the
// chart; termFile is the TEMP file in use. False when no sounding of the station was found.
bool ShowTempTimeSeries(int item, const std::string& header, TDateTime end, const std::string& termFile);

// The series' own output window.
TDisplayForm& TempSeriesOutput();

}  // namespace nv
