#include "upperair/ui/tempseriesview.h"

#include <QApplication>

#include <algorithm>

#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/ui/displaywindow.h"
#include "upperair/temptimeseries.h"

namespace nv {

TDisplayForm& TempSeriesOutput() {
    static TDisplayForm form;
    static TDisplayWindow* window = new TDisplayWindow(form);
    (void)window;
    return form;
}

bool ShowTempTimeSeries(int item, const std::string& header, TDateTime end, const std::string& termFile) {
    if (header.size() < 5) return false;
    TTempTimeSeries& s = TempTimeSeries();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CollectTempTimeSeries(s, header, end - kTempSeriesDays, end, termFile);
    QApplication::restoreOverrideCursor();
    TDisplayForm& out = TempSeriesOutput();
    out.Reset();
    const std::string caption = s.Station.empty() ? header.substr(0, 5) : s.Station;
    ListTempTimeSeries(s, out);
    if (s.Entries.empty()) {
        if (IsInteractive()) out.ShowText(-1, -1, 0xFFFFFF, caption);
        return false;
    }
    if (item == 0) {
        out.EnableButtonPanel(true);
        if (IsInteractive()) out.ShowText(-1, -1, 0xFFFFFF, caption);
        return true;
    }
    // The chart on the page, as large as the screen lets it show whole with the
    // window's title and bars (its date row at the bottom included); the table
    // stays in the window's text mode.
    const QSize screen = TDisplayForm::ScreenSize();
    const int width = std::clamp(screen.width() - 40, 400, 900);
    const int height = std::clamp(screen.height() - 120, 300, 760);
    out.EnableButtonPanel(true);
    out.init(-1, -1, 0xFFFFFF, "", "", caption, height, width, height, width);
    DrawTempTimeSeries(s, out.PageCanvas(), width, height);
    if (out.View() != nullptr && IsInteractive()) out.View()->Show(out, out.Geometry());
    return true;
}

}  // namespace nv
