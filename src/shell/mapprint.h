#pragma once
// Printing the map: the hardcopy of the screen picture stretched onto a page,
// the map drawn anew at the device's resolution, and saving the picture as a
// new picture map. Works on any paged device (printer, PDF writer).
#include <QImage>
#include <functional>
#include <string>

class QPainter;
class QPagedPaintDevice;

namespace nv {

class MapView;
namespace platform {
class Prompter;
}

struct MapPrintChoice {
    bool redraw = false;     // "Neu zeichnen"; else the screen picture ("Hardcopy")
    bool landscape = false;  // "quer"
    bool mono = false;       // "S/W"
};

// The choice the map print settings hold (orientation, black and white), for
// runs without the option box; the screen picture is printed.
MapPrintChoice SettingsPrintChoice();

// The picture of the hardcopy: the map shown with logo, stamp line, count
// text, product name and frame. title receives the hardcopy title.
QImage StampedMapPicture(const MapView& view, bool batch, std::string* title = nullptr);
// The same stamp on a picture of the view handed over.
QImage StampMapPicture(QImage picture, const MapView& view, bool batch, std::string* title = nullptr);

// The screen picture stretched over the page width, keeping its aspect (over
// the page height instead when it would not fit); for black and white the
// picture's dominant colour becomes white, all else black.
void PrintMapPicture(QPainter& painter, int pageWidth, int pageHeight, QImage picture, bool mono);

// The map drawn anew on a page of pageWidth x pageHeight device pixels at dpi
// dots per inch, with symbols scaled to match; the page frame, caption line,
// product name and logo around it. Every setting it changes is restored and
// the screen map is rebuilt afterwards.
void PrinterDraw(MapView& view, QPainter& painter, int pageWidth, int pageHeight, int dpi, const MapPrintChoice& choice);

// One page of the map on the device (already set to the orientation wanted).
// hint shows a wait text while a black-and-white picture is worked out.
// False when the device cannot be painted on.
bool PrintMapPages(MapView& view, QPagedPaintDevice& device, const MapPrintChoice& choice, bool batch,
                   const std::function<void(const std::string&)>& hint = {});

// Saves the hardcopy picture as a new picture map: the save dialog in the
// picture directory, then the map's definition is added to the map list.
// Gives the picture written, empty when cancelled or failed.
std::string SaveAsPictureMap(const MapView& view, platform::Prompter& prompter);

}  // namespace nv
