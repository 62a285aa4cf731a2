#pragma once
// Small operations of the surface plotter on the drawn map: selecting the station under
// the mouse, stepping to flagged reports, searching a station by text, the deleted mark,
// and the geostrophic wind at a map point from the term's station pressures.
#include <functional>
#include <string>

#include "surface/synopmap.h"

namespace nv {

void SetSelectedObs(TOBSPlotter& p, int index);
int GetSelectedObs(const TOBSPlotter& p);
// Copies the selected record into the reader; false without a selection.
bool LoadSelectedObs(TOBSPlotter& p);
bool ToggleObsDeleteMark(TOBSPlotter& p);
// Selects the station plotted nearest to the pixel; text := its name, empty for none.
void StationInfoAt(TOBSPlotter& p, int x, int y, std::string& text);
// The next report with flag bit 6 after SearchCursor; false (and the cursor back to the
// start) after the last one.
bool SelectNextFlaggedObs(TOBSPlotter& p);
// The search line of the record in the reader: class markers, identifier, locator, name.
std::string StationSearchLine(const TOBSbuffer& h);
// The next station whose search line holds the text; mapAreaOnly keeps to the map.
bool SearchStationOnMap(TOBSPlotter& p, const std::string& text, bool continueSearch, bool mapAreaOnly = false);
// Geostrophic wind at a point from the sea-level pressures of the term table: the fit
// ring grows from 50 to 1050 nm until a fit succeeds. Direction in degrees (5-degree
// steps), speed in knots.
bool PlotGeostrophicWind(TOBSPlotter& p, double& radius, double& direction, double& speed, double latitude,
                         double longitude);

}  // namespace nv
