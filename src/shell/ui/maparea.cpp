/*
 * Runs the map's zoom. Mouse presses, moves and releases draw a rubber band on the selection
 * overlay, and the current map view zooms to the rectangle drawn. On a picture map (MapSelected),
 * a press instead zooms the picture one step around the point. ZoomArmed in the shared MapClick is
 * set by the zoom-in item and cleared by each path that zooms or ends the zoom. ClickX/ClickY keep
 * the last click for the pop-up items that act on it. Each step that changes the view ends with
 * the host's RefreshMap.
 */
#include "shell/ui/maparea.h"

#include <QMainWindow>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/ui/widgethelpers.h"
#include "settings/metini.h"
#include "shell/mapview.h"
#include "shell/ui/configdlg.h"
#include "shell/ui/buttonpanels.h"
#include "shell/ui/mapoverlay.h"
#include "surface/dmaps.h"
#include "surface/mapdefs.h"
#include "surface/polygons.h"
#include "platform/nativefile.h"

namespace nv {

namespace {
using MapSender = MapArea::Sender;
using ui::Q;
}  // namespace

// The point is stored even when nothing follows, so the pop-up's step, neighbour and zoom-in items
// act on it later.
void MapArea::MapMouseDown(int x, int y, Qt::MouseButton button) {
    click_.ClickX = x;
    click_.ClickY = y;
    // Only a left press with an armed zoom goes on. A picture map zooms at once and disarms; a
    // polygon map starts the band and stays armed until the release.
    if (button != Qt::LeftButton || !click_.ZoomArmed) return;
    if (MapSelected(MapList())) {
        click_.ZoomArmed = false;
        ZoomPictureMap(x, y, 1);
        return;
    }
    StartRubberBand(x, y);
}

void MapArea::StartRubberBand(int x, int y) {
    // The bounds before the first zoom step are kept for the way back.
    CurrentMap().StartMapSelection(x, y, CurrentMapView().zoomLevel >= 1);
    selecting_ = true;
    // The overlay covers the whole picture. shown stays false until the first move draws a
    // rectangle.
    panels_.SelectionOverlay->setGeometry(0, 0, panels_.Image->width(), panels_.Image->height());
    static_cast<MapOverlayWidget*>(panels_.SelectionOverlay)->shown = false;
    panels_.SelectionOverlay->show();
}

void MapArea::MapMouseMove(int x, int y) {
    if (!selecting_) return;
    CurrentMap().DrawSelectionRect(nullptr, x, y);
    // A move counts only after StartRubberBand has set selecting_; each one redraws the rectangle
    // and repaints the overlay.
    static_cast<MapOverlayWidget*>(panels_.SelectionOverlay)->shown = true;
    panels_.SelectionOverlay->update();
}

void MapArea::MapMouseUp(int x, int y) {
    if (!selecting_) return;
    selecting_ = false;
    // The release disarms too, so a further zoom needs the zoom item again.
    click_.ZoomArmed = false;
    panels_.SelectionOverlay->hide();
    window_.statusBar()->clearMessage();
    CurrentMapView().ZoomToSelection(x, y);
    host_.RefreshMap();
}

void MapArea::EndZoom() {
    if (selecting_) {
        selecting_ = false;
        panels_.SelectionOverlay->hide();
    }
    // A half-drawn band is hidden even when no zoom is armed, as with a rectangle of another tool.
    if (!click_.ZoomArmed) return;
    click_.ZoomArmed = false;
    // The zoom's instruction goes with it; another message of the status line stays.
    QStatusBar* bar = window_.statusBar();
    // 558 and 559 are the two instructions ZoomInMNClick shows; only those are cleared.
    for (const int text : {558, 559})
        if (bar->currentMessage() == Q(GetLangText(text))) bar->clearMessage();
}

void MapArea::ZoomPictureMap(int x, int y, int direction) {
    // The click's lat/lon is taken before ReadZoomBitMap changes the frame, then turned back into
    // pixels of the new picture. When the read fails, nothing is refreshed or scrolled.
    double lon = 0, lat = 0;
    CurrentMap().XY2LatLon(lon, lat, x, y);
    if (!CurrentMapView().ReadZoomBitMap(x, y, direction)) return;
    host_.RefreshMap();
    // The point comes to the middle of the view.
    int px = 0, py = 0;
    CurrentMap().LatLon2XY(px, py, lon, lat);
    // Example: the point at px 800 in a 600-wide viewport gives a scroll value of 500; at px 200,
    // max keeps the value at 0.
    panels_.ScrollBox->horizontalScrollBar()->setValue(
        std::max(0, px - panels_.ScrollBox->viewport()->width() / 2));
    panels_.ScrollBox->verticalScrollBar()->setValue(
        std::max(0, py - panels_.ScrollBox->viewport()->height() / 2));
}

void MapArea::ZoomOutMNClick(MapSender) {
    if (MapSelected(MapList())) {
        // On a picture map the zoom out centres on the picture's middle, which also becomes the
        // stored click, e.g. width 1000 gives ClickX 500.
        click_.ClickX = CurrentMap().width() / 2;
        click_.ClickY = CurrentMap().height() / 2;
        ZoomPictureMap(click_.ClickX, click_.ClickY, -1);
        return;
    }
    CurrentMapView().ZoomOut();
    host_.RefreshMap();
}

void MapArea::ZoomInMNClick(MapSender sender) {
    // The zoom is armed in every case. From the pop-up on a picture map it zooms at once at the
    // point where the menu opened, and MapMouseDown disarms it again. Otherwise it waits for a
    // click (559) or, on a polygon map, for a rectangle (558).
    click_.ZoomArmed = true;
    if (MapSelected(MapList())) {
        if (sender == MapSender::ZoomInPopMN) {
            MapMouseDown(click_.ClickX, click_.ClickY, Qt::LeftButton);
            return;
        }
        window_.statusBar()->showMessage(Q(GetLangText(559)));
        return;
    }
    window_.statusBar()->showMessage(Q(GetLangText(558)));
}

void MapArea::StepInMNClick(MapSender sender) {
    // Picture maps have no step: nothing changes.
    if (MapSelected(MapList())) return;
    CurrentMap().StartMapSelection(click_.ClickX, click_.ClickY, CurrentMapView().zoomLevel >= 1);
    // A click without a rectangle zooms around the point; elsewhere one step out.
    if (sender == MapSender::StepInMN)
        CurrentMapView().ZoomToSelection(click_.ClickX, click_.ClickY);
    else
        CurrentMapView().ZoomToSelection(9999, 9999);
    host_.RefreshMap();
}

void MapArea::AutoZoomBtnClick() {
    std::string name = platform::TextOfFileName(platform::NativeNameOf(CurrentPolygons().polygonFile));
    // rfind gives npos when there is no dot, and min with the size keeps the whole name:
    // "europa.pol" gives "europa", "europa" stays "europa".
    name = name.substr(0, std::min(name.rfind('.'), name.size()));
    if (!panels_.AutoZoomBtn->isChecked())
        panels_.CursorPanel->setText(Q(name + " ( " + GetLangText(557) + " )"));
    else
        panels_.CursorPanel->setText(Q(name + "     ( " + CurrentMap().ProjectionName() + " )"));
}

void MapArea::ReadKarteMNClick(MapSender sender) {
    MapView& view = CurrentMapView();
    // The neighbour item acts only on polygon maps, at the last click, and refreshes only when
    // NeighbourMap reports a change.
    if (sender == MapSender::NachbarMN) {
        if (MapSelected(MapList())) return;
        if (view.NeighbourMap(click_.ClickX, click_.ClickY)) host_.RefreshMap();
        return;
    }
    if (!IsInteractive()) return;
    // Only the cursor panel and the map's pop-up pass true to SelectMapPage.
    const bool askFolder = sender == MapSender::CursorPanel || sender == MapSender::KartePopMN;
    if (!SelectMapPage(askFolder)) return;
    // The old map's zoom level and zoomed picture are dropped before the new map is read, so they
    // don't carry over.
    view.zoomLevel = 0;
    view.zoomImage = QImage();
    if (Program().autosave) host_.SaveINIBtnClick();
    if (MapSelected(MapList())) {
        // When the picture can't be read, the method returns without refreshing; a new picture
        // starts scrolled to its top left.
        if (!view.ReadBitMap()) return;
        panels_.ScrollBox->horizontalScrollBar()->setValue(0);
        panels_.ScrollBox->verticalScrollBar()->setValue(0);
    } else {
        // A polygon map starts with projection 1, adjusted to its polygons before the redraw.
        CurrentMap().SetProjection(1);
        AdjustProjection(CurrentPolygons(), CurrentMap());
        view.RedrawAndStoreMap(true);
    }
    host_.RefreshMap();
}

}  // namespace nv
