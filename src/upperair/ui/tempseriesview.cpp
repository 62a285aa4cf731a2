#include "upperair/ui/tempseriesview.h"

#include <QApplication>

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

bool ShowTempTimeSeries(int item, const std::string& header, TDateTime end) {
    if (header.size() < 5) return false;
    TTempTimeSeries& s = TempTimeSeries();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CollectTempTimeSeries(s, header, end - kTempSeriesDays, end);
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
    // The chart on the page; the table stays in the window's text mode.
    constexpr int kWidth = 900, kHeight = 760;
    out.EnableButtonPanel(true);
    out.init(-1, -1, 0xFFFFFF, "", "", caption, kHeight, kWidth, kHeight, kWidth);
    DrawTempTimeSeries(s, out.PageCanvas(), kWidth, kHeight);
    if (out.View() != nullptr && IsInteractive()) out.View()->Show(out, out.Geometry());
    return true;
}

}  // namespace nv
