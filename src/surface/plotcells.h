#pragma once
// The cell one plot occupies for the overlap avoidance, the term list of the
// main window's term box, and the loaders of the comparison table.
#include <cstdint>
#include <string>

#include "foundation/dfiles.h"
#include "foundation/termfiles.h"
#include "surface/synopmap.h"

namespace nv {

// The overlap margin of a drawing of this code: the setting, raised for the
// symbol codes. Only the drawing sees the raised value.
int OverlapMargin(std::uint16_t code);

void PlotCellSize(TOBSPlotter& plotter, Canvas& canvas, std::uint16_t code, int& height, int& width);
// Reads the term's DCB file (the term's file, or the file of the "DCB_file=" pattern
// for the term) into TermTable, then lists the table's terms; the reload is no longer
// due. A file unchanged since its last read keeps its table, the marks dropped.
void LoadSynopTerm(TOBSPlotter& plotter, const TermFiles& term);
// The terms of the table in hand, with their report counts (the main window's term box).
void SynopTimeList(TOBSPlotter& plotter);
// The comparison term is the term minus the period.
void LoadCompareTermTable(TOBSPlotter& plotter, double term, double periodDays);
// The comparison table of the forecast codes: the term's forecast file.
void LoadMainTermTable(TOBSPlotter& plotter, const TermFiles& term);
void FreeCompareTable(TOBSPlotter& plotter);

// First CompareTable index with this identifier, 0 when none.
std::int32_t CompareTableFind(const TOBSPlotter& plotter, const std::string& identifier);

// Splits a program-form path pattern into directory, name and extension.
DateiName SplitPattern(const std::string& path);
// The term file of a date-time for a path pattern (program form).
std::string TermFilePath(const std::string& pattern, double dateTime);

}  // namespace nv
