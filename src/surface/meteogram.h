#pragma once
// The meteogram: one station's series as a time diagram (temperatures with
// the climatological band, symbol rows, wind, pressure, sunshine and
// precipitation).
#include <string>

#include "foundation/dtime.h"
#include "platform/canvas.h"
#include "surface/synopsta.h"

namespace nv {

class TDisplayForm;

// Drawing size without a main window.
inline constexpr int kMeteogramDefaultWidth = 1000;
inline constexpr int kMeteogramDefaultHeight = 700;

// Prepares the output window's page (9/10 by 8/10 of the main window), draws
// and shows it under the caption title + " " + text 947.
void DrawMeteogram(TSeriesList& list, TDisplayForm& window, const std::string& title, double period, int dayCount,
                   TDateTime end);
// Draws on a canvas of the diagram's size.
void DrawMeteogram(TSeriesList& list, Canvas& canvas, double period, int dayCount, TDateTime end);

}  // namespace nv
