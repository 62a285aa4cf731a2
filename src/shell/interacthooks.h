#pragma once
// Routines the map's mouse handlers call that live with the station texts, the report
// series, the upper-air map and the map tools. The station and series entries are
// the program's own from the start (tests put stand-ins there); the upper-air and
// map-tool entries do nothing until their owners set them.
#include <functional>
#include <string>

#include "foundation/dtime.h"

namespace nv {

class Canvas;
class TDisplayForm;
struct TOBSPlotter;

struct MapInteractionHooks {
    // Station texts and pictures of the loaded selected report.
    std::function<std::string(TOBSPlotter& p)> StationInfoText;  // the four-line hover text
    std::function<void(TDisplayForm& out, TOBSPlotter& p)> StationImageText;
    std::function<void(int fontSize, int& width, int& height)> ObsPanelSize;
    std::function<void(Canvas& canvas, TOBSPlotter& p, int x, int y, int fontSize, int width, int height)>
        DrawStationPlotDetail;
    std::function<void(Canvas& canvas, TOBSPlotter& p, int size)> DrawSoilProfile;

    // Report series: days as the series wants them; kind 2 for sea stations.
    std::function<bool(const std::string& identifier, TDateTime& end, TDateTime& start, int days)>
        BuildStationSeries;
    std::function<void(TDisplayForm& out, const std::string& title, int n, TDateTime reference, int kind)> ObsListing;
    std::function<void(TDisplayForm& out, const std::string& title, int n, TDateTime reference, int kind)>
        ObsParameterTable;
    std::function<void(TDisplayForm& out, const std::string& title, int period, int days, TDateTime end)>
        DrawMeteogram;
    std::function<void(TDisplayForm& out, const std::string& caption)> DrawStationPanels;

    // Upper-air map and diagram.
    std::function<void(int x, int y, std::string& name)> TempMapNearestStation;
    std::function<void(Canvas& canvas, int x, const std::string& header, int y)> DrawTempPreview;
    std::function<void()> AddSelectedTempToDiagram;
    std::function<int()> TempDiagramCount;  // soundings the diagram holds
    std::function<void(int x1, int y1, int x2, int y2)> ExportTempsInRect;
    std::function<bool(const std::string& name, bool fromCurrent)> TempMapFindStation;
    std::function<void()> SunMoonForSelectedTemp;
    std::function<void(int item)> ShowTempTimeSeries;  // 0 table, 1 diagrams

    // Map tools: the distance line and the wind at a point.
    std::function<void(int x, int y)> ResetNavLabel;  // a line starts at the point
    std::function<void(int x, int y)> DrawNavLine;    // the line follows the mouse
    std::function<void()> InitNavLabel;               // after the release
    std::function<void(int x, int y)> PlotVG;
};

// The hooks, with the station texts, pictures and report series installed.
MapInteractionHooks& InteractionHooks();
// Sets the station and series entries to the program's own routines.
void InstallStationRoutines(MapInteractionHooks& h);
// Sets the upper-air entries to the upper-air map's routines.
void InstallUpperAirRoutines(MapInteractionHooks& h);

}  // namespace nv
