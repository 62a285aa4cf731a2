#pragma once
// GTS statistics: the reports of the current term counted per range of
// station identifiers (WMO blocks or regions) and report type, written as a
// table into the shared output window.
#include <string>
#include <vector>

namespace nv {

struct TOBSPlotter;
struct TermFiles;

// One range of the range file with its counters.
struct TGtsRange {
    std::string name, from, to;
    bool valid = false;  // a line without a first word or with from > to counts nothing
    int land = 0, mountain = 0, automatic = 0, metar = 0, speci = 0;
};

// The ranges of the range file (at most 200 lines); false when it cannot be read.
bool ReadGtsRanges(const std::string& rangeFile, std::vector<TGtsRange>& ranges);
// Counts the term table's reports of the term into the ranges: every report received, a
// station's later reports beside its report of the term as well, but none the user deleted
// on the map unless showMarked.
void CountGtsRanges(TOBSPlotter& plotter, const TermFiles& term, std::vector<TGtsRange>& ranges, bool showMarked);
// The table lines: header, column line, rule, one line per range.
std::vector<std::string> GtsTableLines(const std::vector<TGtsRange>& ranges, double term);
// Counts and writes the table into the output window; nothing happens when
// the range file cannot be read.
void GTSStatistics(TOBSPlotter& plotter, const TermFiles& term, const std::string& rangeFile, bool showMarked);

}  // namespace nv
