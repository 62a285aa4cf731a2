/*
 * Prints the diagram batch's output without a dialog. BatchPrinterTarget holds a replaceable
 * function that readies the printer, or refuses when there is none. The one-page overload builds a
 * high-resolution printer, sets its orientation from the settings and passes it to the device
 * overload. That overload scales the painter so drawing works in 96-per-inch units on a monochrome
 * canvas. Text lines go to the same target through PrintLines.
 */
#include "shell/ui/tlogpprint.h"

#include <QPainter>
#include <QPrinter>

#include "foundation/dprint.h"
#include "foundation/ui/printforms.h"
#include "platform/canvas.h"
#include "platform/cp1252.h"
#include "shell/batch.h"
#include "settings/metini.h"

namespace nv {

std::function<bool(QPrinter&, const char*)>& BatchPrinterTarget() {
    // Nobody is there to choose: the default printer or nothing.
    static std::function<bool(QPrinter&, const char*)> target = [](QPrinter& printer, const char* what) {
        // Only a native printer with a name counts: any other output format, or an empty printer
        // name, is refused and logged.
        if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty()) {
            BatchLog(std::string("no printer for the ") + what);
            return false;
        }
        return true;
    };
    return target;
}

bool PrintDiagramBatchPage(QPagedPaintDevice& device, const std::function<void(Canvas&, int, int)>& draw) {
    QPainter painter;
    if (!BeginPrintedPage(painter, &device)) return false;
    const QRect vp = painter.viewport();
    // Example: a 600 dpi device gives a scale of 6.25, so a 4800-pixel viewport is drawn as 768
    // units wide; below 96 dpi the scale stays 1.
    const double scale = std::max(1.0, device.logicalDpiX() / 96.0);
    painter.scale(scale, scale);
    const int w = static_cast<int>(vp.width() / scale), h = static_cast<int>(vp.height() / scale);
    PainterCanvas canvas(&painter, w, h);
    canvas.SetMonochrome(true);
    draw(canvas, w, h);
    return painter.end();
}

bool PrintDiagramBatchPage(const std::function<void(Canvas&, int, int)>& draw) {
    QPrinter printer(QPrinter::HighResolution);
    if (!BatchPrinterTarget()(printer, "diagram")) return false;
    printer.setPageOrientation(Program().tempPrint.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    BatchLog("printing the diagram on " + platform::ToCp1252(printer.printerName()));
    return PrintDiagramBatchPage(printer, draw);
}

bool PrintDiagramBatchText(const std::vector<std::string>& lines) {
    QPrinter printer(QPrinter::HighResolution);
    if (!BatchPrinterTarget()(printer, "text")) return false;
    return PrintLines(printer, lines, TextPrintSettings());
}

}  // namespace nv
