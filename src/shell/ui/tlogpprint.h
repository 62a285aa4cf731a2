#pragma once
// The printer of the diagram batch: the default printer, never a dialog.
#include <functional>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QPrinter;

namespace nv {

class Canvas;

// Draws one page through draw(canvas, width, height) on device, in black and
// white at 96 pixels per inch; false when the device cannot be painted on.
bool PrintDiagramBatchPage(QPagedPaintDevice& device, const std::function<void(Canvas&, int, int)>& draw);
// The diagram batch's printouts on the printer BatchPrinterTarget readies: one
// page drawn by draw(canvas, width, height), or text lines. False when nothing was printed.
bool PrintDiagramBatchPage(const std::function<void(Canvas&, int, int)>& draw);
bool PrintDiagramBatchText(const std::vector<std::string>& lines);
// Readies the printer of a batch print ("diagram" or "text"); false: no printer.
// The default takes the system's default printer; tests point it at a PDF file.
std::function<bool(QPrinter&, const char* what)>& BatchPrinterTarget();

}  // namespace nv
