#pragma once
// The page of the thermodynamic diagram for printer, bitmap and preview:
// background, the diagram as a square, the slot headers in their colours,
// the profile beside it and the output window's lines, on any canvas.
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace nv {

struct TDiagramPage {
    int kind = 1;                 // 1 Skew T, 2 Stueve
    bool mono = false;            // print colour "S/W"
    bool contrail = false, icao = false;
    bool profileVisible = false;  // page mode 2 draws the profile too
    int profile = 1;
    bool unattended = false;      // the selected evaluations are drawn
    std::vector<int> evaluations;
    std::vector<std::string> texts;  // lines written beside the diagram
    double penFactor = 1.0;
};

// Draws the page of width x height; kind 2 bitmap, 3 printer; page mode 1
// diagram, 2 diagram with profile.
void DiagramPageDraw(Canvas& canvas, int height, int kind, int pageMode, int width, const TDiagramPage& page);

// The file a page for path goes to: path itself when it ends in ".gif" or ".bmp"
// (either case), else path + ".bmp".
std::string DiagramPictureFile(const std::string& path);

// Writes the page to path (native; a ".gif" name as GIF, else as ".bmp"); no
// other file is written or removed, and a failed write leaves the file as it
// was, error (when given) saying why.
bool DiagramPageToFile(const std::string& path, int width, int height, int pageMode, const TDiagramPage& page,
                       std::string* error = nullptr);

}  // namespace nv
