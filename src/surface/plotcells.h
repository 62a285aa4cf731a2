#pragma once
// The cell one plot occupies for the overlap avoidance, the term list of the
// main window's term box, and the loaders of the comparison table.
#include <cstdint>
#include <string>

#include "foundation/dfiles.h"
#include "surface/synopmap.h"

namespace nv {

// The overlap margin of a drawing of this code: the setting, raised for the
// symbol codes. Only the drawing sees the raised value.
int OverlapMargin(std::uint16_t code);

void PlotCellSize(TOBSPlotter& plotter, Canvas& canvas, std::uint16_t code, int& height, int& width);
void SynopTimeList(TOBSPlotter& plotter, bool reload);
// The comparison term is the current term minus the period.
void LoadCompareTermTable(TOBSPlotter& plotter, double periodDays);
void LoadMainTermTable(TOBSPlotter& plotter);
void FreeCompareTable(TOBSPlotter& plotter);

// First CompareTable index with this identifier, 0 when none.
std::int32_t CompareTableFind(const TOBSPlotter& plotter, const std::string& identifier);

// Splits a program-form path pattern into directory, name and extension.
DateiName SplitPattern(const std::string& path);
// The term file of a date-time for a path pattern (program form).
std::string TermFilePath(const std::string& pattern, double dateTime);

}  // namespace nv
