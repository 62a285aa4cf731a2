#include "shell/ui/maparea.h"

#include <QFileInfo>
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
#include "shell/ui/mapoverlay.h"
#include "shell/ui/metview.h"
#include "surface/dmaps.h"
#include "surface/mapdefs.h"
#include "surface/polygons.h"

namespace nv {

namespace {
using MapSender = MapArea::Sender;
using ui::Q;
}  // namespace

void MapArea::MapMouseDown(int x, int y, Qt::MouseButton button) {
    w_.ClickX = x;
    w_.ClickY = y;
    if (button != Qt::LeftButton || !w_.ZoomArmed) return;
    if (MapSelected(MapList())) {
        w_.ZoomArmed = false;
        ZoomPictureMap(x, y, 1);
        return;
    }
    StartRubberBand(x, y);
}

void MapArea::StartRubberBand(int x, int y) {
    // The bounds before the first zoom step are kept for the way back.
    CurrentMap().StartMapSelection(x, y, w_.View().zoomLevel >= 1);
    w_.selecting_ = true;
    w_.SelectionOverlay->setGeometry(0, 0, w_.Image->width(), w_.Image->height());
    static_cast<MapOverlayWidget*>(w_.SelectionOverlay)->shown = false;
    w_.SelectionOverlay->show();
}

void MapArea::MapMouseMove(int x, int y) {
    if (!w_.selecting_) return;
    CurrentMap().DrawSelectionRect(nullptr, x, y);
    static_cast<MapOverlayWidget*>(w_.SelectionOverlay)->shown = true;
    w_.SelectionOverlay->update();
}

void MapArea::MapMouseUp(int x, int y) {
    if (!w_.selecting_) return;
    w_.selecting_ = false;
    w_.ZoomArmed = false;
    w_.SelectionOverlay->hide();
    w_.statusBar()->clearMessage();
    w_.View().ZoomToSelection(x, y);
    w_.RefreshMap();
}

void MapArea::ZoomPictureMap(int x, int y, int direction) {
    double lon = 0, lat = 0;
    CurrentMap().XY2LatLon(lon, lat, x, y);
    if (!w_.View().ReadZoomBitMap(x, y, direction)) return;
    w_.RefreshMap();
    // The point comes to the middle of the view.
    int px = 0, py = 0;
    CurrentMap().LatLon2XY(px, py, lon, lat);
    w_.ScrollBox->horizontalScrollBar()->setValue(std::max(0, px - w_.ScrollBox->viewport()->width() / 2));
    w_.ScrollBox->verticalScrollBar()->setValue(std::max(0, py - w_.ScrollBox->viewport()->height() / 2));
}

void MapArea::ZoomOutMNClick(MapSender) {
    if (MapSelected(MapList())) {
        w_.ClickX = CurrentMap().width() / 2;
        w_.ClickY = CurrentMap().height() / 2;
        ZoomPictureMap(w_.ClickX, w_.ClickY, -1);
        return;
    }
    w_.View().ZoomOut();
    w_.RefreshMap();
}

void MapArea::ZoomInMNClick(MapSender sender) {
    w_.ZoomArmed = true;
    if (MapSelected(MapList())) {
        if (sender == MapSender::ZoomInPopMN) {
            MapMouseDown(w_.ClickX, w_.ClickY, Qt::LeftButton);
            return;
        }
        w_.statusBar()->showMessage(Q(GetLangText(559)));
        return;
    }
    w_.statusBar()->showMessage(Q(GetLangText(558)));
}

void MapArea::StepInMNClick(MapSender sender) {
    if (MapSelected(MapList())) return;
    CurrentMap().StartMapSelection(w_.ClickX, w_.ClickY, w_.View().zoomLevel >= 1);
    // A click without a rectangle zooms around the point; elsewhere one step out.
    if (sender == MapSender::StepInMN)
        w_.View().ZoomToSelection(w_.ClickX, w_.ClickY);
    else
        w_.View().ZoomToSelection(9999, 9999);
    w_.RefreshMap();
}

void MapArea::AutoZoomBtnClick() {
    const std::string name = QFileInfo(QString::fromStdString(CurrentPolygons().polygonFile)).completeBaseName().toStdString();
    if (!w_.AutoZoomBtn->isChecked())
        w_.CursorPanel->setText(Q(name + " ( " + GetLangText(557) + " )"));
    else
        w_.CursorPanel->setText(Q(name + "     ( " + CurrentMap().ProjectionName() + " )"));
}

void MapArea::ReadKarteMNClick(MapSender sender) {
    MapView& view = w_.View();
    if (sender == MapSender::NachbarMN) {
        if (MapSelected(MapList())) return;
        if (view.NeighbourMap(w_.ClickX, w_.ClickY)) w_.RefreshMap();
        return;
    }
    if (!IsInteractive()) return;
    const bool askFolder = sender == MapSender::CursorPanel || sender == MapSender::KartePopMN;
    if (!SelectMapPage(askFolder)) return;
    view.zoomLevel = 0;
    view.zoomImage = QImage();
    if (Program().autosave) w_.SaveINIBtnClick();
    if (MapSelected(MapList())) {
        if (!view.ReadBitMap()) return;
        w_.ScrollBox->horizontalScrollBar()->setValue(0);
        w_.ScrollBox->verticalScrollBar()->setValue(0);
    } else {
        CurrentMap().SetProjection(1);
        AdjustProjection(CurrentPolygons(), CurrentMap());
        view.RedrawAndStoreMap(true, false);
    }
    w_.RefreshMap();
}

}  // namespace nv
