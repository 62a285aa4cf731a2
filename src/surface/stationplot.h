#pragma once
// The enlarged station plot of one report, and a page of up to twelve of them
// for a station series.
#include <string>

#include "archive/fdcbutil.h"
#include "platform/canvas.h"
#include "surface/synopsta.h"

namespace nv {

class TDisplayForm;

// Draws the report as a station model in the box (left, top, width, height)
// on a grid of s pixels.
void DrawStationPlotDetail(Canvas& canvas, int left, int top, int width, int height, int s, Rgb background,
                           const TOBSbuffer& h);

// Panel width 13 s + s/2, height 15 s + s/2.
void ObsPanelSize(int fontSize, int& width, int& height);
// The page of the series from start (clamped) on a canvas of the page size;
// returns the number of panels drawn.
int DrawStationPanels(TSeriesList& list, Canvas& canvas, int fontSize, int& start);
// The page in the output window, then the next start index by its paging buttons.
void DrawStationPanels(TSeriesList& list, const std::string& caption, TDisplayForm& window, int& start);

}  // namespace nv
