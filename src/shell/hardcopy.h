#pragma once
// The map hardcopy: destination, title, stamp line and file name, and the
// stamps drawn on the picture.
#include <QImage>
#include <string>

#include "foundation/datamode.h"

namespace nv {

using TDateTime = double;

enum HardcopyDestination { kHardcopyNone = -1, kHardcopyBmp = 0, kHardcopyGif = 1, kHardcopyPrinter = 2 };

// The destination of the "P" switch (upper-cased): "P..." printer, "...BMP..."
// BMP, "...GIF..." GIF, anything else none. An empty value keeps the default.
int HardcopyDestinationFor(const std::string& pSwitch, int settingsDestination);

// The title: the "Legend" switch when given, else the caption cut at its first
// run of five blanks, the part after the first ":" (empty without one).
std::string HardcopyTitle(const std::string& legendSwitch, const std::string& caption);

// "FRI 12.03.1993 12:00 UTC  " (modes 1 to 4; empty in 0 and 5), with local
// time and label when local is set, and the title when withTitle is set.
std::string HardcopyStampLine(TDateTime term, DataMode dataMode, bool local, bool withTitle,
                              const std::string& title);

// The file name of a hardcopy: the date part, then "_" + D, or "_" + H + "_" +
// title, cleaned so that it stays one file name in the output folder.
std::string HardcopyFileName(TDateTime term, DataMode dataMode, const std::string& climateMonth,
                             const std::string& dSwitch, const std::string& hSwitch,
                             const std::string& title);

// The stamps on the map: logo, stamp line, count text, product name and the
// nested white and black frame.
void StampHardcopy(QImage& map, const std::string& stampLine, const std::string& countText,
                   const std::string& productName, QRgb mapBackground);

// The program logo in a square of side min(pageHeight, pageWidth) / 15 at x, y on white.
void PrintLogo(QPainter& p, int x, int pageHeight, int pageWidth, int y);

}  // namespace nv
