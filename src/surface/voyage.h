#pragma once
// The ship voyage report of a DCB file: the listing (".SWA"), the wave table
// (".WAV"), the pressure table (".DCH"), the voyage statistics and the
// weather-course diagrams.
#include <string>
#include <vector>

#include "archive/fdcbutil.h"

namespace nv {

// The column header, after an empty line.
std::vector<std::string> VoyageHeader();
// One statistics block: the header, absolute counts, running sums, per cent
// (the last class, NIL, of all reports; the others of the reports with a value)
// and their running sums, then two empty lines.
std::vector<std::string> VoyageStatisticsBlock(const std::string& header, const std::vector<int>& counts, int width);
// Two characters of the course and a speed text of a ship's course and speed codes.
std::string ShipCourseSpeedText(char courseCode, char speedCode);

// Class of a value in each statistics block (0-based; the last class is NIL).
int WindDirectionClass(int degrees);
int BeaufortClass(int knots);
int SeaHeightClass(int waveTenths, int swellTenths);
int SignificantWeatherClass(int ww);
int VisibilityClass(double km);
int CeilingClass(int hundredsOfFeet);
int CoverClass(int octas);

// The listing line of the current record of a handle.
struct TWetterTextList;
std::string VoyageListingLine(TOBSbuffer& h, const TWetterTextList& texts);

// The whole report of a DCB file (the term's). The reports of deleted (the ones deleted
// on the map, DeletedRecords) are left out, and the listing says how many. False when
// nothing was written: file missing or unreadable, no report left, name cancelled,
// listing not creatable.
bool ShipVoyageReport(const std::string& dcbFile, const std::vector<DcbRecord>& deleted = {});

}  // namespace nv
