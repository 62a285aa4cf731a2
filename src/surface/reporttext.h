#pragma once
// One surface report as plain-language lines: station and time, wind,
// weather, clouds, temperature and pressure, then extremes and precipitation,
// snow and ground, the marine part and cloud details.
#include <string>
#include <vector>

#include "archive/fdcbutil.h"

namespace nv {

class TDisplayForm;

// The three gust texts of a report (period, last hour, ten minutes); empty ones included.
std::vector<std::string> GustTexts(TOBSbuffer& h, int unitMode);

// The one report text list of the run.
std::vector<std::string>& ReportTextListCreate();

// Appends the report's lines; empty or blank lines are left out.
void ReportToText(std::vector<std::string>& lines, const TOBSbuffer& h);
// The lines into the output window, a blank line after them; the list is emptied.
void StationImageText(TDisplayForm& window, const TOBSbuffer& h);
// The lines joined by line breaks.
std::string StationInfoText(const TOBSbuffer& h);

}  // namespace nv
