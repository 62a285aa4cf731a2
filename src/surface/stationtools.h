#pragma once
// Small operations of the surface plotter on the drawn map: selecting the station under
// the mouse, stepping to flagged reports, searching a station by text, the deleted mark,
// and the geostrophic wind at a map point from the term's station pressures.
#include <functional>
#include <string>
#include <vector>

#include "surface/synopmap.h"

namespace nv {

void SetSelectedObs(TOBSPlotter& p, int index);
int GetSelectedObs(const TOBSPlotter& p);
// Copies the selected record into the reader; false without a selection.
bool LoadSelectedObs(TOBSPlotter& p);
bool ToggleObsDeleteMark(TOBSPlotter& p);
// Selects the station drawn nearest to the pixel (a plotted value or a missing-value circle);
// text := its name, empty for none.
void StationInfoAt(TOBSPlotter& p, int x, int y, std::string& text);
// The next report with flag bit 6 after SearchCursor among the stations' reports the map
// shows for the term; false (and the cursor back to the start) after the last one.
bool SelectNextFlaggedObs(TOBSPlotter& p, const TermFiles& term, bool showMarked);
// The search line of the record in the reader: class markers, identifier, locator, name.
std::string StationSearchLine(const TOBSbuffer& h);
// The next station of the term whose search line holds the text, with the report the map
// shows for it (showMarked: as the map's deleted reports are shown); mapAreaOnly keeps to the map.
// Continuing after the last match starts over at the first (the only match is found again);
// false, with the cursor back to the start, when no station matches.
bool SearchStationOnMap(TOBSPlotter& p, const TermFiles& term, const std::string& text, bool continueSearch,
                        bool mapAreaOnly = false, bool showMarked = false);
// What a copy of the term's reports left out inside the rectangle and the term: a station's
// further reports beside its report of the term, and the reports the user deleted.
struct ExportLeftOut {
    int superseded = 0;
    int deleted = 0;
};
// Copies each station's report of the term (SupersededReports) of the term's DCB file inside
// [west, east) x [south, north) and within the term into a new DCB file (written beside it and
// renamed at the end), the target a native path taken letter for letter; the records of deleted
// (DeletedRecords) are left out as the map leaves them out. The term file itself is refused.
// Number of reports copied, or -1 (with the reason) when nothing was written.
int ExportSynopsToFile(const TermFiles& term, const std::string& target, double west, double east,
                       double north, double south, std::string& why,
                       const std::vector<DcbRecord>& deleted = {}, ExportLeftOut* leftOut = nullptr);
// The same for a dragged rectangle of the map, into a file the user chooses; what was left out
// is said.
int ExportSynopsInRect(const TermFiles& term, int x1, int y1, int x2, int y2,
                       const std::vector<DcbRecord>& deleted = {});
// Writes the selected report into the DCB file "select" beside the term file; false
// without a selection or when it cannot be written, which why then tells.
bool CopySingleObs(TOBSPlotter& p, const std::string& termFile, std::string* why = nullptr);
// The native path of that file, for the items that look for it or delete it.
std::string SelectionCopyPath(const std::string& termFile);

// The selected report for the station picture: its value text for the code and its
// pixel; false without a selection. The main window's term is left alone. A change code
// compares with no report deleted on the map unless showMarked.
bool SelectedObsSummary(TOBSPlotter& p, const TermFiles& term, std::uint16_t code, bool showMarked,
                        std::string& text, int& y, int& x);
// The forecast source caption of the record in hand's forecast marker and lead.
void StationNameOfReport(TOBSPlotter& p, std::string& text);

// Geostrophic wind at a point from the sea-level pressures of the term table: the fit
// ring grows from 50 to 1050 nm until a fit succeeds. Direction in degrees (5-degree
// steps), speed in knots.
bool PlotGeostrophicWind(TOBSPlotter& p, double& radius, double& direction, double& speed, double latitude,
                         double longitude);

}  // namespace nv
