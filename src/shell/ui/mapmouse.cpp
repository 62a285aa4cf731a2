// The mouse on the map: hover information, panning, clicks and their menus, the
// station search and bringing a position into view.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "archive/dcbcontents.h"
#include "archive/stations.h"
#include "astro/dastro.h"
#include "astro/ui/dsunmoon.h"
#include "foundation/datedfiles.h"
#include "foundation/dfiles.h"
#include "foundation/display.h"
#include "foundation/dtime.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"
#include "shell/termmodel.h"
#include "platform/nativefile.h"
#include "platform/cp1252.h"
#include "platform/filecache.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "foundation/ui/dialogs.h"
#include "foundation/ui/displaywindow.h"
#include "foundation/numeric.h"
#include "foundation/dtimezone.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "shell/hitlist.h"
#include "shell/mapinteract.h"
#include "shell/ui/captions.h"
#include "surface/climate.h"
#include "surface/extremes.h"
#include "surface/highlow.h"
#include "shell/mapview.h"
#include "settings/metini.h"
#include "surface/mapdefs.h"
#include "surface/meteogram.h"
#include "surface/polygons.h"
#include "shell/ui/metview.h"
#include "foundation/ui/widgethelpers.h"
#include "surface/maplabels.h"
#include "surface/reporttext.h"
#include "surface/stationplot.h"
#include "surface/stationtools.h"
#include "surface/synopmap.h"
#include "surface/synopsta.h"
#include "surface/ui/searchdlg.h"
#include "upperair/tdiagram.h"
#include "upperair/tempmap.h"

namespace nv {

namespace {

using ui::Q;

// The same size goes to StatusPanelGeometry, which sizes the hover panel from it.
constexpr int kStatusFontSize = 9;

// The climate map, or a surface map of the climate differences.
bool ClimateMode(DataMode mode, int code) {
    return mode == DataMode::Climate || code == 5050 || code == 5051;
}

// The report-series items in the order of SeriesItem.
constexpr int kSeriesItemCount = 9;
// A name's index is the item number that ShowSynopTimeSeries casts to SeriesItem, so the order
// must follow that enum.
const char* const kSeriesItemNames[kSeriesItemCount] = {"TSSymbolMN", "TSAlphanumMN", "TSdia1mn",
                                                        "TSdia3mn",   "TSdia6mn",     "TSdia12mn",
                                                        "TSdia24mn",  "TSDia10MN",    "TSDia0MN"};

}  // namespace

void TMetViewForm::BuildMapInteraction() {
    // The hover panel, cursor marker, preview and detail labels are children of the map picture,
    // so their geometry is in picture coordinates. All but CursorImage let the mouse through to
    // the map. CursorImage gets the event filter, because a click on it opens the report menu
    // (CursorImageMouseDown). The mouse handlers use these pointers, so this must run before them.
    CursorStatus = new QLabel(Image);
    CursorStatus->setObjectName("CursorStatus");
    CursorStatus->setFont(QFont("Courier New", kStatusFontSize));
    CursorStatus->setAutoFillBackground(true);
    CursorStatus->setAttribute(Qt::WA_TransparentForMouseEvents);
    CursorStatus->hide();
    CursorImage = new QLabel(Image);
    CursorImage->setObjectName("CursorImage");
    CursorImage->installEventFilter(this);
    CursorImage->hide();
    PreviewImage = new QLabel(Image);
    PreviewImage->setObjectName("PreviewImage");
    PreviewImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    PreviewImage->hide();
    DetailImage = new QLabel(Image);
    DetailImage->setObjectName("DetailImage");
    DetailImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    DetailImage->hide();
    // StationInfo starts this single-shot timer, DelayTimerTimer shows the hover 500 ms later, and
    // HideHover stops it.
    DelayTimer = new QTimer(this);
    DelayTimer->setObjectName("DelayTimer");
    DelayTimer->setInterval(500);
    DelayTimer->setSingleShot(true);
    connect(DelayTimer, &QTimer::timeout, this, &TMetViewForm::DelayTimerTimer);

    SearchBtn = new QToolButton(SpeedButtonPanel);
    SearchBtn->setObjectName("SearchBtn");
    SearchBtn->setText("?");
    SearchBtn->setFocusPolicy(Qt::NoFocus);
    SpeedButtonPanel->layout()->addWidget(SearchBtn);
    connect(SearchBtn, &QToolButton::clicked, this, &TMetViewForm::SearchBtnClick);
    RefreshBtn = new QToolButton(SpeedButtonPanel);
    RefreshBtn->setObjectName("RefreshBtn");
    RefreshBtn->setText("R");
    RefreshBtn->setFocusPolicy(Qt::NoFocus);
    SpeedButtonPanel->layout()->addWidget(RefreshBtn);
    connect(RefreshBtn, &QToolButton::clicked, this, &TMetViewForm::RefreshBtnClick);
    SearchBtn->setToolTip(Q(GetLangText(468)));
    RefreshBtn->setToolTip(Q(GetLangText(469)));
    SearchDialog = new TSearchDlg(this);
    SearchDialog->setWindowFlag(Qt::Tool);
    // SearchBtnClick disables the button while the dialog shows; closing the dialog enables it
    // again.
    SearchDialog->onClose = [this] { SearchBtn->setEnabled(true); };

    // An item's text is its object name until ApplyCaptions at the end sets the captions. An item
    // given no action here gets no connection.
    auto item = [this](QMenu* menu, const char* name, std::function<void()> run) {
        QAction* a = menu->addAction(QString::fromLatin1(name));
        a->setObjectName(name);
        if (run) connect(a, &QAction::triggered, this, run);
        return a;
    };
    TimeSeriesMenu = new QMenu(this);
    TimeSeriesMenu->setObjectName("TimeSeriesMenu");
    item(TimeSeriesMenu, "OriginalmeldungMN", [this] { OriginalmeldungMNClick(); });
    QMenu* series = TimeSeriesMenu->addMenu("TimeSeriesMN");
    series->menuAction()->setObjectName("TimeSeriesMN");
    for (int i = 0; i < kSeriesItemCount; ++i)
        item(series, kSeriesItemNames[i], [this, i] { ShowSynopTimeSeries(i); });
    item(TimeSeriesMenu, "KlimawerteMN", [this] { ShowClimateData(); });
    item(TimeSeriesMenu, "DeleteCopiesMN", [this] { DeleteCopiesMNClick(); });
    item(TimeSeriesMenu, "DeleteObsMN", [this] {
        // The map is redrawn only when both the clicked report loads and its delete mark toggles.
        if (LoadClickedObs() && ToggleObsDeleteMark(OBSPlotter())) RefreshMap();
    });
    TempTimeSeriesMenu = new QMenu(this);
    TempTimeSeriesMenu->setObjectName("TempTimeSeriesMenu");
    item(TempTimeSeriesMenu, "TempTableMN", [this] { TempTimeSeriesMenuClick(0); });
    item(TempTimeSeriesMenu, "TempSeriesMN", [this] { TempTimeSeriesMenuClick(1); });
    item(TempTimeSeriesMenu, "DiagramAppendMN", [this] { AddSelectedTempToDiagram(); });
    item(TempTimeSeriesMenu, "SunMoonTMN", [this] { SonneundMondMNClick("SunMoonTMN"); });
    CursorPanelMenu = new QMenu(this);
    CursorPanelMenu->setObjectName("CursorPanelMenu");
    const char* const degItems[] = {"Deg10MN", "DegMinMN", "DegMin10MN", "PixelMN"};
    // Indexes 0 to 2 are the degree formats and 3 is pixels, as DegMNClick and StationInfo read
    // DegreeDisplay.
    for (int i = 0; i < 4; ++i) {
        QAction* a = item(CursorPanelMenu, degItems[i], [this, i] { DegMNClick(i); });
        a->setCheckable(true);
    }
    CursorPanelMenu->addSeparator();
    item(CursorPanelMenu, "CursorKarteMN", [this] { mapArea_.ReadKarteMNClick(MapSender::CursorPanel); });
    CursorPanel->installEventFilter(this);
    CursorPanel->setMouseTracking(true);
    CursorPanel->setFrameShape(QFrame::Panel);
    TimeStepPanel->installEventFilter(this);

    // The map's own pop-up menu gets the projection items.
    CosmeticMenu = MapPopMenu;
    const char* const stepNames[] = {"StepOutMN", "ChangeDateMN", "MeridianMN", "EditTextMN", "DeleteTextMN",
                                     "SaveTextMN"};
    for (const char* n : stepNames) item(CosmeticMenu, n, nullptr);
    QMenu* projections = CosmeticMenu->addMenu("ProjektionMN");
    projections->menuAction()->setObjectName("ProjektionMN");
    item(projections, "PlattkarteMN", [this] { ProjektionClick(0); });
    item(projections, "MercatorMN", [this] { ProjektionClick(1); });
    item(projections, "StereoMN", [this] { ProjektionClick(2); });
    item(projections, "PolarMN", [this] { ProjektionClick(3); });
    for (QMenu* m : {TimeSeriesMenu, TempTimeSeriesMenu, CursorPanelMenu, CosmeticMenu}) ApplyCaptions(m, nullptr);
    // The start format is clamped to the degree formats, so pixels are never the saved start
    // setting.
    DegMNClick(std::clamp(PositionFormat, 0, 2));
}

void TMetViewForm::MouseDown(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    // Any press ends a shown hit list.
    if (ExtremeListNotEmpty(ExtremeList())) {
        HitListBtn->hide();
        ResetHitList();
    }
    ClickX = x;
    ClickY = y;
    // The press point is kept in viewport coordinates, because panning scrolls the picture under
    // the mouse and picture coordinates would move with it.
    const QPoint inView = Image->mapTo(ScrollBox->viewport(), QPoint(x, y));
    panX_ = inView.x();
    panY_ = inView.y();
    // Ctrl+left only pans: the scroll values at the press are kept and nothing else happens.
    if ((modifiers & Qt::ControlModifier) && button == Qt::LeftButton) {
        panning_ = true;
        panStartH_ = ScrollBox->horizontalScrollBar()->value();
        panStartV_ = ScrollBox->verticalScrollBar()->value();
        return;
    }
    CursorImage->hide();
    SynopTimePanel->hide();
    InvisibleEdit->setFocus();  // the arrow keys step the term again, whatever had the keys
    if (ZoomArmed) {
        // A copy selection or a polygon map needs a rectangle. A picture map's armed zoom goes to
        // MapArea, which zooms at the point at once.
        if (SelectionWanted || !MapSelected(MapList())) {
            HinweisHide();
            mapArea_.StartRubberBand(x, y);
        } else {
            mapArea_.MapMouseDown(x, y, button);
        }
        return;
    }
    const DataMode mode = View().dataMode;
    const bool climate = ClimateMode(mode, View().surfaceCode);
    // A press counts as on a station only while the hover panel shows, that is after
    // DelayTimerTimer has shown it.
    const bool station = CursorStatus->isVisible();
    if (button == Qt::LeftButton) {
        if (NavMode) {
            navDrawing_ = true;
            ResetNavLabel(x, y);
        } else if (climate) {
            if (!ClimateStationInfo(ClimateData(), x, y).empty()) ShowClimateData();
        } else if (IsUpperAir(mode)) {
            AddSelectedTempToDiagram();
        } else {
            ShowStationImage(5);
        }
        // In wind mode a left press also plots at the point, unless a navigation line is being
        // drawn.
        if (WindMode && !NavMode) PlotVG(x, y);
        return;
    }
    if (button != Qt::RightButton) return;
    const QPoint global = Image->mapToGlobal(QPoint(x, y));
    if (station && !IsUpperAir(mode)) {
        if (climate) {
            if (!ClimateStationInfo(ClimateData(), x, y).empty()) ShowClimateData();
            return;
        }
        TOBSPlotter& p = OBSPlotter();
        LoadSelectedObs(p);
        RememberClickedObs();
        // The climate item shows only for a fixed station that has an entry in an existing climate
        // file.
        TimeSeriesMenu->findChild<QAction*>("KlimawerteMN")->setVisible(
            !DcbIsMobileStation(p.Reader) && ClimateFileExists() &&
            FindClimateStationByAnyId(ClimateData(), p.Reader.identifier, false));
        // The selection file lies beside the term file.
        const std::string copies = SelectionCopyPath(CurrentTerm().CurrentSynopFile);
        TimeSeriesMenu->findChild<QAction*>("DeleteCopiesMN")
            ->setVisible(platform::FileInfoOf(copies).exists);
        // selected is 1-based and checked against the entries before indexing: 3 reads entries[2],
        // while 0 or a number past the end counts as not deleted. A marked entry gets text 570,
        // any other 571.
        const int sel = p.TermTable.selected;
        const bool deleted = sel >= 1 && sel <= static_cast<int>(p.TermTable.entries.size()) &&
                             p.TermTable.entries[static_cast<std::size_t>(sel - 1)].marked;
        TimeSeriesMenu->findChild<QAction*>("DeleteObsMN")->setText(Q(GetLangText(deleted ? 570 : 571)));
        TimeSeriesMenu->popup(global);
        return;
    }
    if (station && IsUpperAir(mode)) {
        // A sounding can be added only while the diagram holds fewer than three.
        TempTimeSeriesMenu->findChild<QAction*>("DiagramAppendMN")->setEnabled(GlobalDiagram().count < 3);
        TempTimeSeriesMenu->popup(global);
        return;
    }
    const MapFrame& f = CurrentMap();
    double lon = 0, lat = 0;
    f.XY2LatLon(lon, lat, x, y);
    // The map pop-up's items depend on the clicked position and the map's frame; CosmeticMenuItems
    // turns these inputs into each item's visibility.
    CosmeticInputs in;
    in.projection = f.projection();
    in.latitude = lat;
    in.polygonMap = !MapSelected(MapList());
    in.neighbourSwitch = f.mapSwitch() != 0;
    in.x = x;
    in.y = y;
    in.width = f.width();
    in.height = f.height();
    in.mapTexts = !MapLabels().lines.empty();
    in.surfaceMode = IsSurface(mode);
    in.north = f.north();
    in.south = f.south();
    const CosmeticItems m = CosmeticMenuItems(in);
    const std::pair<const char*, bool> shown[] = {
        {"StepInMN", m.StepInMN},         {"StepOutMN", m.StepOutMN},       {"NachbarMN", m.NachbarMN},
        {"EditTextMN", m.EditTextMN},     {"DeleteTextMN", m.DeleteTextMN}, {"SaveTextMN", m.SaveTextMN},
        {"ChangeDateMN", m.ChangeDateMN}, {"MeridianMN", m.MeridianMN},     {"PlattkarteMN", m.PlattkarteMN},
        {"MercatorMN", m.MercatorMN},     {"StereoMN", m.StereoMN},         {"PolarMN", m.PolarMN},
        {"ProjektionMN", m.ProjektionMN}};
    // Items are found by object name among the menu's children, including the step and neighbour
    // items not made here. A name with no item changes nothing.
    for (const auto& [name, visible] : shown)
        for (QAction* a : CosmeticMenu->findChildren<QAction*>(name)) a->setVisible(visible);
    CosmeticMenu->popup(global);
}

void TMetViewForm::MouseMove(int x, int y) {
    if (panning_) {
        const QPoint inView = Image->mapTo(ScrollBox->viewport(), QPoint(x, y));
        // The map follows at half the mouse's speed.
        ScrollBox->horizontalScrollBar()->setValue(panStartH_ - (panX_ - inView.x()) / 2);
        ScrollBox->verticalScrollBar()->setValue(panStartV_ - (panY_ - inView.y()) / 2);
        return;
    }
    // While a navigation line is drawn, the moves extend it and no hover runs.
    if (navDrawing_) {
        LineToWP(x, y);
        return;
    }
    if (mapArea_.Selecting()) {
        mapArea_.MapMouseMove(x, y);
        return;
    }
    if (SelectionWanted) return;  // a copy rectangle is wanted: no hover until it is drawn
    StationInfo(x, y);
}

void TMetViewForm::MouseUp(int x, int y, Qt::MouseButton button) {
    // A panning release ends only the panning.
    if (panning_) {
        panning_ = false;
        return;
    }
    if (mapArea_.Selecting()) {
        // A finished band is either a copy selection or the zoom's rectangle.
        if (SelectionWanted)
            FinishSelection(x, y);
        else
            mapArea_.MapMouseUp(x, y);
    }
    if (button != Qt::LeftButton) return;
    // A left release hides the hover panel and closes a navigation line with its last segment.
    CursorStatus->hide();
    if (navDrawing_) {
        navDrawing_ = false;
        LineToWP(x, y);
        InitNavLabel();
    }
}

void TMetViewForm::FinishSelection(int x, int y) {
    mapArea_.EndSelecting();
    ZoomArmed = false;
    SelectionWanted = false;
    SelectionOverlay->hide();
    HinweisHide();
    MapFrame& f = CurrentMap();
    f.SetSelectionCorner(x, y);
    const Point a = f.SelectionStart();
    // The corners are sorted, so a drag in any direction works: a start at (200,150) with a
    // release at (120,300) gives x1=120, y1=150, x2=200, y2=300.
    int x1 = std::min(a.x, x), y1 = std::min(a.y, y), x2 = std::max(a.x, x), y2 = std::max(a.y, y);
    // A click without a drag takes a 50-pixel square.
    if (x2 <= x1 || y2 <= y1) {
        x2 = x1 + 50;
        y2 = y1 + 50;
    }
    // CopyKind is read and reset before the copy runs, so the next selection starts with none.
    const int kind = CopyKind;
    CopyKind = 0;
    // Kind 1 exports the surface reports in the rectangle, kind 2 the soundings, and kind 3 the
    // catalogue stations within the rectangle's lat/lon bounds. Any other kind only redraws the
    // map.
    if (kind == 1) {
        ExportSynopsInRect(CurrentTermFiles(), x1, y1, x2, y2,
                           DeletedRecords(OBSPlotter().TermTable, View().showHidden));
    } else if (kind == 2) {
        ExportTempsOfSelection(x1, y1, x2, y2);
    } else if (kind == 3) {
        double west = 0, east = 0, north = 0, south = 0;
        // The selection is set again on the sorted corners, so DrawMapSelection gives the bounds
        // of the final rectangle.
        f.StartMapSelection(x1, y1, true);
        f.SetSelectionCorner(x2, y2);
        f.DrawMapSelection(west, east, north, south);
        WriteStationCopies(west, east, north, south);
    }
    RefreshMap();
}

void TMetViewForm::StationInfo(int x, int y) {
    std::string text;
    const DataMode mode = View().dataMode;
    const int code = View().surfaceCode;
    QString fontName = "Courier New";
    bool newDetail = false;
    // Each mode finds its own nearest station. An empty text means no station is near, which hides
    // the hover and the marker.
    if (IsUpperAir(mode)) {
        fontName = "MS Sans Serif";
        text = TempMapNearestStation(TheTempMap(), CurrentMap(), x, y);
    } else if (ClimateMode(mode, code)) {
        fontName = "MS Sans Serif";
        text = ClimateStationInfo(ClimateData(), x, y);
        DetailImage->hide();  // a surface report's picture has no place beside a climate station
    } else if (IsSurface(mode)) {
        TOBSPlotter& p = OBSPlotter();
        std::string name;
        StationInfoAt(p, x, y, name);
        // When the report can't be loaded, or gives no text, the station's name alone is shown.
        if (!name.empty() && LoadSelectedObs(p)) {
            text = StationInfoText(p.Reader);
            // The detail picture is drawn again only when the hovered entry changes, not on each
            // move over the same station.
            newDetail = p.TermTable.selected != detailEntry_;
            detailEntry_ = p.TermTable.selected;
        }
        if (text.empty()) text = name;
    }
    CursorText = text;
    if (text.empty()) {
        HideHover();
        CursorImage->hide();
    } else {
        int chars = 0, lines = 0;
        TextExtent(text, chars, lines);
        const int visLeft = ScrollBox->horizontalScrollBar()->value();
        // The visible bottom is limited to the picture's height when the picture is shorter than
        // the viewport.
        const int visBottom =
            std::min(Image->height(), ScrollBox->verticalScrollBar()->value() + ScrollBox->viewport()->height());
        const int preview = Program().temp_preview_size;
        const PanelRect r = StatusPanelGeometry(kStatusFontSize, chars, lines, visLeft, visBottom, x, y, preview);
        // The font changes only when the mode changes the family, not on every move.
        if (CursorStatus->font().family() != fontName) CursorStatus->setFont(QFont(fontName, kStatusFontSize));
        CursorStatus->setText(Q(text));
        CursorStatus->setGeometry(r.left, r.top, r.width, r.height);
        // The sounding preview is drawn only for a new station name; LastPreviewName stops redraws
        // while the mouse stays on the same station.
        if (IsUpperAir(mode) && View().upperAirCode != 139 && text != LastPreviewName) {
            ImageCanvas canvas(preview, preview);
            DrawTempPreview(TheTempMap(), canvas, preview / 2, text, CurrentTerm().CurrentTempFile,
                            preview / 2);
            PreviewImage->setPixmap(QPixmap::fromImage(canvas.Image()));
            PreviewImage->resize(preview, preview);
            LastPreviewName = text;
        }
        if (IsSurface(mode) && newDetail) {
            TOBSPlotter& p = OBSPlotter();
            QImage picture;
            // For one range of surface codes, the picture is the value with its unit at preview
            // size. Otherwise it is the station plot at the settings' font size. When ObsPanelSize
            // gives no area, the picture stays empty and DelayTimerTimer won't show it.
            if (code >= 5030 && code <= 5039) {
                ImageCanvas canvas(preview, preview);
                DcbValueWithUnitText(p.Reader, canvas, 0, 0, preview);
                picture = canvas.Image();
            } else {
                const int s = Settings().Font_Size;
                int w = 0, ph = 0;
                ObsPanelSize(s, w, ph);
                if (w > 0 && ph > 0) {
                    ImageCanvas canvas(w, ph);
                    DrawStationPlotDetail(canvas, 0, 0, w, ph, s, Rgb{255, 255, 255}, p.Reader);
                    picture = canvas.Image();
                }
            }
            DetailImage->setPixmap(QPixmap::fromImage(picture));
            DetailImage->resize(picture.size());
        }
        PlacePictures(QRect(r.left, r.top, r.width, r.height));
        // The timer is not restarted by further moves, so the panel shows 500 ms after the first
        // hover, not after the mouse stops.
        if (!DelayTimer->isActive()) DelayTimer->start();
        // Hints only while the panel shows.
        const QString hint = CursorStatus->isVisible() ? Q(text) : QString();
        Image->setToolTip(hint);
        CursorImage->setToolTip(hint);
    }
    // The cursor position in the chosen format.
    if (DegreeDisplay >= 0 && DegreeDisplay <= 2) {
        const double term = CurrentTerm().TermDateTime;
        UpdateCursorPanel(CurrentMap().LatLonTimeText(x, y, DaysToQDateTimeUtc(term), LMTLabel("", "")), false);
    } else {
        UpdateCursorPanel(" X" + std::to_string(x) + " Y" + std::to_string(y), false);
    }
}

void TMetViewForm::HideHover() {
    CursorText.clear();
    // The timer stops and CursorText clears, so a timer already running shows nothing.
    DelayTimer->stop();
    CursorStatus->hide();
    PreviewImage->hide();
    DetailImage->hide();
    Image->setToolTip({});
    CursorImage->setToolTip({});
}

void TMetViewForm::PlacePictures(const QRect& panel) {
    // Both pictures stand above the status panel, on the map's visible part.
    PreviewImage->move(panel.left(), std::max(0, panel.top() - PreviewImage->height()));
    DetailImage->move(panel.left(), std::max(0, panel.top() - DetailImage->height()));
}

void TMetViewForm::DelayTimerTimer() {
    DelayTimer->stop();
    if (CursorText.empty()) return;
    CursorStatus->show();
    CursorStatus->raise();
    const DataMode mode = View().dataMode;
    // The preview shows only for soundings with a drawn pixmap, and the detail only for surface
    // reports outside the climate display with a pixmap. The tooltips get the text only now.
    if (IsUpperAir(mode) && View().upperAirCode != 139 && !PreviewImage->pixmap().isNull()) {
        PreviewImage->show();
        PreviewImage->raise();
    }
    if (IsSurface(mode) && !ClimateMode(mode, View().surfaceCode) && !DetailImage->pixmap().isNull()) {
        DetailImage->show();
        DetailImage->raise();
    }
    Image->setToolTip(Q(CursorText));
    CursorImage->setToolTip(Q(CursorText));
}

void TMetViewForm::ShowCursorImage(int x, int y, const std::string& text) {
    const QFontMetrics fm(font());
    // The marker is text width + 8 px wide, at least 12, or 12×12 without text. Example: an
    // advance of 30 gives w = 38, so at x = 100 its left edge is 81.
    const int w = std::max(12, text.empty() ? 12 : fm.horizontalAdvance(Q(text)) + 8);
    const int h = std::max(12, fm.height() + 4);
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::red);
    {
        QPainter p(&img);
        p.setPen(Qt::red);
        p.drawRect(0, 0, w - 1, h - 1);
        if (!text.empty()) {
            p.setPen(Qt::white);
            p.drawText(img.rect(), Qt::AlignCenter, Q(text));
        }
    }
    CursorImage->setPixmap(QPixmap::fromImage(img));
    // The box is centred on the point, and its text is kept in CursorImageText.
    CursorImage->setGeometry(x - w / 2, y - h / 2, w, h);
    CursorImage->show();
    CursorImage->raise();
    CursorImageText = text;
}

void TMetViewForm::RelabelCursorImage() {
    if (!CursorImage->isVisible()) return;
    TOBSPlotter& p = OBSPlotter();
    const DataMode mode = View().dataMode;
    const int i = SelectedEntry;
    // The marker stays only while the remembered clicked record still sits at SelectedEntry in the
    // term table. The four-iterator std::equal also compares lengths. Then its text and position
    // are computed anew; in every other case it is hidden.
    const bool listed = IsSurface(mode) && !clickedRecord_.empty() && i >= 1 && i <= p.TermTable.count &&
                        static_cast<std::size_t>(i) <= p.TermTable.entries.size() &&
                        std::equal(clickedRecord_.begin(), clickedRecord_.end(),
                                   p.TermTable.entries[static_cast<std::size_t>(i - 1)].record.begin(),
                                   p.TermTable.entries[static_cast<std::size_t>(i - 1)].record.end());
    std::string text;
    int sx = 0, sy = 0;
    if (listed) {
        SetSelectedObs(p, i);
        if (SelectedObsSummary(p, CurrentTermFiles(), static_cast<std::uint16_t>(View().surfaceCode),
                               View().showHidden, text, sy, sx)) {
            ShowCursorImage(sx, sy, text);
            return;
        }
    }
    CursorImage->hide();
}

void TMetViewForm::CursorImageMouseDown(Qt::MouseButton button) {
    // Any button but the left one shows the station's text; the left one opens the report menu
    // below the marker.
    if (button != Qt::LeftButton) {
        ShowStationImage(5);
        return;
    }
    TOBSPlotter& p = OBSPlotter();
    if (!LoadClickedObs()) return;
    TimeSeriesMenu->findChild<QAction*>("KlimawerteMN")->setVisible(
        ClimateFileExists() && FindClimateStationByAnyId(ClimateData(), p.Reader.identifier, false));
    TimeSeriesMenu->popup(CursorImage->mapToGlobal(QPoint(0, CursorImage->height())));
}

bool TMetViewForm::ShowStationImage(int h) { return ShowStationImage(h, std::string()); }

bool TMetViewForm::ShowStationImage(int h, const std::string& caption) {
    TOBSPlotter& p = OBSPlotter();
    std::string text;
    int sx = 0, sy = 0;
    // Returns false, showing nothing, when the selected report gives no summary.
    if (!SelectedObsSummary(p, CurrentTermFiles(), static_cast<std::uint16_t>(View().surfaceCode),
                            View().showHidden, text, sy, sx))
        return false;
    RememberClickedObs();
    ShowCursorImage(sx, sy, text);
    TDisplayForm& out = DisplayForm();
    // The display window is closed before it is filled again.
    out.CloseNow();
    // With a hit list the window shows the list (a closed window has let go of it, so it
    // is written again); otherwise, or when the list has no lines, the station's text.
    const bool hitList = ExtremeListNotEmpty(ExtremeList());
    HelpBrowser() = hitList ? "synhit.htm" : "synstation.htm";
    std::vector<std::string> lines;
    if (hitList) {
        lines = HitListLines(p, static_cast<std::uint16_t>(View().surfaceCode), CurrentTermFiles());
        LoadSelectedObs(p);
    }
    // Beside the map's left panel; lower when the station lies near the top.
    const QPoint left = mapToGlobal(QPoint(SpeedButtonPanel->width(), 0));
    const int stationTop = Image->mapTo(this, QPoint(sx, sy)).y();
    // Example: a station 100 px below the window's top gives top = y() + 200; at 200 px it gives
    // y() + 50.
    const int top = y() + 50 + (stationTop < 150 ? 150 : 0);
    // With neither hit-list lines nor a caption, the report path runs. Otherwise the window shows
    // the list lines, or the report's text under the given caption.
    if (lines.empty() && caption.empty()) {
        // The station's report; a language switch writes it again in the new language.
        const DcbRecord record = p.Reader.record;
        // The lambda keeps a copy of the record and of itself. Each run registers a rebuild that
        // calls it again, so each rebuild shows the same report and registers itself again.
        auto show = [&out, record, x = left.x(), top, h](auto& self) -> void {
            TOBSbuffer shown;
            DcbSetRecord(shown, record, 0);
            out.Reset();
            StationImageText(out, shown);
            out.EnableButtonPanel(false);
            out.ShowMemo(x, top, 0, h, DcbGetStationName(record), "", "");
            out.SetRebuild([self] { self(self); });
        };
        show(show);
        return true;
    }
    out.Reset();
    for (const std::string& line : lines) out.StoreText(line, 0);
    if (lines.empty()) StationImageText(out, p.Reader);
    out.EnableButtonPanel(false);
    out.ShowMemo(left.x(), top, 0, h, caption.empty() ? DcbGetStationName(p.Reader) : caption, "", "");
    return true;
}

void TMetViewForm::OriginalmeldungMNClick() {
    TOBSPlotter& p = OBSPlotter();
    if (!LoadClickedObs()) return;
    // The decoder keeps the raw messages of an hour in a file named like the term file.
    std::string pattern = Program().obs_file.empty() ? Settings().DCB_file : Program().obs_file;
    // The pattern gets the report's time + 15 minutes (15/1440 of a day): a report at 11:50 uses
    // 12:05.
    FillDatePattern(pattern, DateTimeToYYYYMMDDhhnn(p.Reader.dateTime + 15.0 / 1440));
    const std::size_t dot = pattern.rfind('.');
    const std::size_t slash = pattern.find_last_of("\\/");
    // An extension is cut only when the last dot follows the last slash: "data.d/obs" keeps its
    // name whole. Then ".OBS" is appended.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) pattern.erase(dot);
    std::vector<std::string> lines;
    const std::string path = platform::ResolvePath(pattern + ".OBS");
    QFile file;
    const bool opened = platform::OpenNativeFile(file, path, QIODevice::ReadOnly);
    if (opened) {
        while (!file.atEnd()) {
            QByteArray line = file.readLine();
            // a last message without its line end is still being written
            if (!line.endsWith('\n')) break;
            while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
            lines.emplace_back(line.constData(), static_cast<std::size_t>(line.size()));
        }
    }
    TDisplayForm& out = DisplayForm();
    out.Reset();
    std::string text = RawMessageText(lines, p.Reader.identifier);
    // A window without a line says why there is nothing to show.
    if (!opened)
        text = GetLangText(7411) + " " + path;
    else if (text.find_first_not_of(" \n") == std::string::npos)
        text = GetLangText(7412) + " " + path;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        // For the last piece, find gives npos, so substr takes the rest and the loop ends at the
        // text's size.
        out.StoreText(text.substr(from, end - from), 0);
        from = end == std::string::npos ? text.size() : end + 1;
    }
    // Top left, as wide and high as the messages (within the screen).
    out.ShowMemo(0, 0, 0, 0, GetLangText(567) + " " + DcbGetStationName(p.Reader), "", "");
}

void TMetViewForm::SearchBtnClick() {
    // The button stays disabled until the dialog closes.
    SearchBtn->setDown(false);
    SearchBtn->setEnabled(false);
    SearchDialog->show();
    SearchDialog->raise();
}

// action 0 shows the station's text, 1 its series, 2 its climate data and 3 sun and moon. The wait
// cursor is restored on each path: action 2 restores it early and returns; the rest restore it
// after the search.
void TMetViewForm::BeginStationSearch(bool retry, const std::string& text, int action) {
    const std::string id = Upper(text);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Area group index 1 limits the search to the map.
    const bool inArea = SearchDialog && SearchDialog->AreaGroup.ItemIndex() == 1;
    const DataMode mode = View().dataMode;
    bool found = false;
    if (action == 2) {
        // The climate file's answer, whatever the catalogue knows of the station: its
        // climate data, or why there are none.
        ClimateSearchGlobal() = !inArea;
        const bool file = ClimateFileExists();
        found = file && FindClimateStationByAnyId(ClimateData(), id, retry);
        QApplication::restoreOverrideCursor();
        if (found)
            ShowClimateData();
        else if (!file)
            platform::CurrentPrompter().Message(GetLangText(7326) + " " + ClimateFilePath());
        else
            platform::CurrentPrompter().Message(GetLangText(8051) + " " + Trim(text) + " (" + ClimateFilePath() + ")");
        HideHover();
        return;
    } else if (IsUpperAir(mode)) {
        found = TempMapFindStation(TheTempMap(), CurrentMap(), id, retry, TheTempMap().SearchInMapOnly,
                                   [this](double lat, double lon) { ShiftScrollbars(lat, lon); });
        if (found && action == 3) SunMoonForSelectedTemp();
        if (found && action == 1) TempTimeSeriesMenuClick(1);
    } else if (IsSurface(mode)) {
        TOBSPlotter& p = OBSPlotter();
        const int before = p.SearchCursor;
        found = SearchStationOnMap(p, CurrentTermFiles(), id, retry, inArea, View().showHidden);
        // searching again found the same station: it is the only one
        if (found && retry && before >= 1 && p.SearchCursor == before)
            statusBar()->showMessage(Q(GetLangText(9313) + ": " + DcbGetStationName(p.Reader)), 10000);
        if (found) {
            // The station found is the one every display shows, as if it had been
            // clicked; the hover panel and picture of the one before go.
            RememberClickedObs();
            HideHover();
            int x = 0, y = 0;
            // The marker goes to the station's map position with no text.
            CurrentMap().LatLon2XY(x, y, DcbGetLongitude(p.Reader), DcbGetLatitude(p.Reader));
            ShowCursorImage(x, y, "");
        }
        if (found && action == 3 && LoadSelectedObs(p)) {
            const double term = CurrentTerm().TermDateTime;
            // Without a term (0), the current UTC time stands for the date.
            ShowSunMoonDialog(DcbGetStationName(p.Reader), term != 0 ? term : QDateTimeToDays(platform::CurrentClock().NowUtc()), DcbGetLatitude(p.Reader),
                              DcbGetLongitude(p.Reader));
        }
        if (found && action == 1) ShowSynopTimeSeries(static_cast<int>(SeriesItem::TSdia1mn));
        if (found && action == 0) ShowStationImage(5);
    }
    QApplication::restoreOverrideCursor();
    if (found) {
        HideHover();
        return;
    }
    platform::Prompter& prompter = platform::CurrentPrompter();
    // When a station isn't found, a retry only reports that there is no further one. Otherwise the
    // catalogue is asked: an unknown station gives 566, and one outside the map during an area
    // search gives 565.
    if (retry) {
        prompter.Message(GetLangText(564));
        return;
    }
    const TStationRecord st = FindStationByIdOrName(StationCatalogue(), id);
    if (!st.used) {
        prompter.Message(GetLangText(566));
        return;
    }
    if (inArea && !CurrentMap().LatLonInMap(st.longitude, st.latitude)) {
        prompter.Message(GetLangText(565));
        return;
    }
    // A catalogue station is brought into view and marked. It gets the sun-and-moon dialog for
    // action 3; for any other action, its catalogue line and sunrise and sunset.
    ShiftScrollbars(st.latitude, st.longitude);
    int x = 0, y = 0;
    CurrentMap().LatLon2XY(x, y, st.longitude, st.latitude);
    ShowCursorImage(x, y, "");
    const double term = CurrentTerm().TermDateTime;
    const TDateTime date = term != 0 ? term : QDateTimeToDays(platform::CurrentClock().NowUtc());
    if (action == 3) {
        ShowSunMoonDialog(st.name, date, st.latitude, st.longitude);
        return;
    }
    TDisplayForm& out = DisplayForm();
    out.Reset();
    out.StoreText(StationInfoLine(st), 0);
    TSunMoon sun;
    std::string sunText;
    SunRiseSetText(sun, sunText, date, st.latitude, st.longitude, [](int n) { return GetLangText(n); });
    out.StoreText(sunText, 0);
    out.ShowMemo(pos().x(), pos().y(), 0, 0, st.name, "", "");
}

void TMetViewForm::ShiftScrollbars(double latitude, double longitude) {
    MapFrame& f = CurrentMap();
    // A picture map cannot follow: its frame stays that of its picture.
    if (!f.LatLonInMap(longitude, latitude) && !MapSelected(MapList())) {
        MapBounds b = CentredBounds({f.west(), f.east(), f.north(), f.south()}, latitude, longitude);
        // Example: west 170 with east −170 gives east 190.
        if (b.east <= b.west) b.east += 360;  // over the date line
        f.SetBoundsOnly(b.west, b.east, b.north, b.south);
        f.setReferenceEast(b.east);
        // Setting the same projection again applies the new bounds. The redraw is skipped before
        // the window's first show.
        f.SetProjection(f.projection());
        if (!FirstShow) {
            View().RedrawAndStoreMap(true);
            RefreshMap();
        }
    }
    int x = 0, y = 0;
    f.LatLon2XY(x, y, longitude, latitude);
    // Values past a scroll bar's range are clamped by QScrollBar, so a point near an edge scrolls
    // as far as it can.
    ScrollBox->horizontalScrollBar()->setValue(x - ScrollBox->viewport()->width() / 2);
    ScrollBox->verticalScrollBar()->setValue(y - ScrollBox->viewport()->height() / 2);
}

void TMetViewForm::ProjektionClick(int projection) {
    MapFrame& f = CurrentMap();
    double lon = 0, lat = 0;
    // The point is the last click, where the pop-up opened. A point that gives no finite lat/lon
    // changes nothing.
    f.XY2LatLon(lon, lat, ClickX, ClickY);
    if (!std::isfinite(lon) || !std::isfinite(lat)) return;
    CentreMapOn(f, projection, lat, lon);
    View().RedrawAndStoreMap(true);
    // The redrawn map is also stored as the zoom's map.
    View().StoreZoomMap();
    RefreshMap();
    ShiftScrollbars(lat, lon);  // the point in the middle of the view too
}

void TMetViewForm::UpdateCursorPanel(const std::string& text, bool bold) {
    QFont font = CursorPanel->font();
    // The bold setting applies even when the text is empty. An empty text shows the polygon file
    // in upper case with the projection's name.
    font.setBold(bold);
    CursorPanel->setFont(font);
    if (!text.empty()) {
        CursorPanel->setText(Q(text));
        return;
    }
    std::string name = Upper(CurrentPolygons().polygonFile);
    CursorPanel->setText(Q(name + "   (" + CurrentMap().ProjectionName() + ")"));
}

void TMetViewForm::DegMNClick(int item) {
    DegreeDisplay = item;
    // The pixel format (3) leaves PositionFormat at the last degree format. The check mark goes to
    // one item only, with the item clamped to 0..3.
    if (item >= 0 && item <= 2) PositionFormat = item;
    const char* const items[] = {"Deg10MN", "DegMinMN", "DegMin10MN", "PixelMN"};
    for (int i = 0; i < 4; ++i)
        if (QAction* a = CursorPanelMenu->findChild<QAction*>(items[i]))
            a->setChecked(i == std::clamp(item, 0, 3));
}

void TMetViewForm::HinweisShow(const std::string& text) {
    // A second note replaces the first: the caption under both stays the map's.
    if (hint_.empty()) savedCaption_ = windowTitle();
    hint_ = text;
    setWindowTitle(Q(text));
}

void TMetViewForm::HinweisHide() {
    if (hint_.empty()) return;
    hint_.clear();
    setWindowTitle(savedCaption_);
}

bool TMetViewForm::ShowSynopTimeSeries(int item) {
    TOBSPlotter& p = OBSPlotter();
    const double term = CurrentTerm().TermDateTime;
    // No term (0), an item outside the names, or a clicked report that can't be loaded gives false
    // with nothing shown.
    if (term == 0 || item < 0 || item >= kSeriesItemCount || !LoadClickedObs()) return false;
    HitListBtn->hide();
    const SeriesItem which = static_cast<SeriesItem>(item);
    std::string id = SeriesIdentifier(p.Reader);
    if (View().dataMode == DataMode::SynopForecast) {
        // A forecast keeps its lead, "T+hhh", after the identifier.
        const std::string name = DcbGetStationName(p.Reader);
        if (const std::size_t lead = name.find("T+"); lead != std::string::npos) id += " " + name.substr(lead);
    }
    SeriesPeriod period = SynopSeriesPeriod(which, term, Program().timeseries_dir, Settings().timeseries_past,
                                            Settings().timeseries_future, Settings().timestep);
    std::string file = CurrentTerm().CurrentSynopFile;
    // With no separator the whole path stays; the base name ends at the first dot.
    file = file.substr(file.find_last_of("\\/") == std::string::npos ? 0 : file.find_last_of("\\/") + 1);
    file = file.substr(0, file.find('.'));
    // A base name of digits only, like "1200" from "1200.syn", counts as dated. For any other
    // name, and for the table, the user picks the interval, and without interaction no series is
    // made.
    const bool dated = !file.empty() && std::all_of(file.begin(), file.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!dated || which == SeriesItem::TSAlphanumMN) {
        // The table starts at least one day before the term.
        if (which == SeriesItem::TSAlphanumMN) period.from = term - std::max(1.0, Settings().timeseries_past);
        int step = 0;
        if (!IsInteractive() || !DlgTimeInterval(period.from, period.to, step, false)) return false;
    }
    // The series counts its length in whole days for the diagrams, in hours of the step otherwise.
    int days = 0;
    // Example: a timestep of 0.125 day gives 24 × 0.125 = 3. A timestep of 0.01 gives 0.24, which
    // rounds to 0 and becomes 1.
    if (which == SeriesItem::TSSymbolMN || which == SeriesItem::TSAlphanumMN)
        days = std::max(1, RoundHalfEven(24 * Settings().timestep));
    else
        days = static_cast<int>(period.stepHours);
    // The map shows the report of the term's hour nearest the term, up to hh:59: a period
    // that ends at the term holds it.
    const TDateTime shown = p.Reader.dateTime;
    // The period must end at the term, within 0.001 day. Example: a term of 12:00 with the shown
    // report at 12:20 keeps the series to 12:20.
    const bool shownAfterEnd = std::abs(period.to - term) < 0.001 && shown > period.to && shown < period.to + 1.0 / 24;
    TDateTime end = period.to, start = period.from;
    // end and start may be changed by the collection, so end is set back to the period's end
    // below.
    bool any = BuildStationSeries(StationSeries(), CurrentTermFiles(), id, end, start, days, shown,
                                  DeletedRecords(p.TermTable, View().showHidden));
    // The collection reaches on to the next main hour; what is shown, and its axes, end with the period.
    end = period.to;
    const TDateTime keptTo = shownAfterEnd ? shown : end;
    if (any) SeriesKeepPeriod(StationSeries(), start, keptTo);
    // A series whose kept period holds no entries counts as none.
    any = any && StationSeries().count() > 0;
    AppendLogLine(LogFilePath(), "time series " + id + " " + DateTimeToYYYYMMDDhhnn(start) + " - " + DateTimeToYYYYMMDDhhnn(end), 1);
    if (!any) {
        platform::CurrentPrompter().Message(GetLangText(7700) + ": " + DcbGetStationName(p.Reader) + " " +
                                                DateTimeToDDMMYYYYhhnn(start) + " - " + DateTimeToDDMMYYYYhhnn(end),
                                            platform::MessageKind::Information);
        return false;
    }
    // Ships get kind 2, other stations kind 1.
    const int kind = DcbIsShip(p.Reader) ? 2 : 1;
    const std::string dates = DateTimeToYYYYMMDDhhnn(start) + " - " + DateTimeToYYYYMMDDhhnn(end);
    const std::string title = DcbGetStationName(p.Reader) + " " + dates;
    const DcbRecord shownRecord = p.Reader.record;
    // A private window per series, with a window of its own to show it.
    seriesView_.reset();
    seriesWindow_ = std::make_unique<TDisplayForm>();
    seriesView_ = std::make_unique<TDisplayWindow>(*seriesWindow_);
    TDisplayForm& out = *seriesWindow_;
    if (which == SeriesItem::TSSymbolMN) {
        HelpBrowser() = "synstation.htm#film";
        // The paging buttons step through the series until the window closes another way.
        int first = 1;
        while (first >= 1 && StationSeries().count() > 0) {
            out.EnableButtonPanel(true);
            out.EnableScrollPanel(true);
            out.SetHelpContext(1);  // the window's help shows the page above
            DrawStationPanels(StationSeries(), GetLangText(568) + " " + title, out, first);
        }
        // The symbol series returns true once the paging loop ends.
        return true;
    }
    HelpBrowser() = which == SeriesItem::TSAlphanumMN ? "synstation.htm#tabelle" : "synstation.htm#serie";
    // The series as it was collected: a language switch draws it again in the new language.
    auto series = std::make_shared<TSeriesList>(StationSeries());
    const double span = period.to - period.from;
    // out refers to the window kept in seriesWindow_, which stays until the next series replaces
    // it.
    auto show = [&out, series, which, shownRecord, dates, days, end, keptTo, kind, span](auto& self) -> void {
        // the station's name with its height in the words of the language of now
        const std::string title = DcbGetStationName(shownRecord) + " " + dates;
        out.Reset();
        out.EnableButtonPanel(true);
        out.SetHelpContext(1);
        if (which == SeriesItem::TSAlphanumMN) {
            ObsListing(*series, out, title, days, keptTo, kind);
        } else {
            // The table stays in the window's text mode behind the meteogram.
            ObsParameterTable(*series, out, title, days, keptTo, kind);
            DrawMeteogram(*series, out, title, span, days, end);
        }
        out.SetRebuild([self] { self(self); });
    };
    show(show);
    return true;
}

void TMetViewForm::WriteStationCopies(double west, double east, double north, double south) {
    platform::Prompter& prompter = platform::CurrentPrompter();
    const std::string dir = platform::ResolvePath(CatalogueDirectory());
    // One question for an existing file: append to it (below), not the dialog's replace.
    const std::string file =
        prompter.ChooseFileToWrite(GetLangText(572), dir, GetLangText(7477) + " (*.lst)");
    if (file.empty()) return;
    const bool exists = platform::FileInfoOf(file).exists;
    // An existing file is kept only when the question is answered Yes; the default is No.
    if (exists && prompter.Ask(GetLangText(573), platform::Answer::No) != platform::Answer::Yes) return;
    const auto notSaved = [&](const std::string& why) {
        prompter.Message(GetLangText(7200) + " " + file + " (" + why + ")", platform::MessageKind::Error);
    };
    std::string why;
    if (!exists) {
        // A new file is written directly.
        if (!WriteStationsInArea(StationCatalogue(), south, north, west, east, file, &why)) notSaved(why);
        return;
    }
    // Written beside the file first, so that a failed write leaves the old stations intact.
    const std::string part = file + ".part";
    if (!WriteStationsInArea(StationCatalogue(), south, north, west, east, part, &why)) return notSaved(why);
    QFile added, old;
    // When either file can't be opened, the old file stays as it was and the part file is removed.
    if (platform::OpenNativeFile(added, part, QIODevice::ReadOnly) &&
        platform::OpenNativeFile(old, file, QIODevice::ReadOnly)) {
        QByteArray all = old.readAll();
        // A missing line end after the old stations gets CR LF, so the first appended station
        // starts its own line.
        if (!all.isEmpty() && !all.endsWith('\n')) all += "\r\n";
        all += added.readAll();
        old.close();
        if (!platform::SaveFileAtomically(file, all.toStdString(), &why, platform::SaveSync::Yes)) notSaved(why);
    }
    added.close();
    platform::RemoveNativeFile(part);
}

void TMetViewForm::ShowSASU(int x, int y) {
    double lon = 0, lat = 0;
    CurrentMap().XY2LatLon(lon, lat, x, y);
    const double term = CurrentTerm().TermDateTime;
    const TDateTime date = term != 0 ? term : QDateTimeToDays(platform::CurrentClock().NowUtc());
    TSunMoon sun;
    std::string text;
    SunRiseSetText(sun, text, date, lat, lon, [](int n) { return GetLangText(n); });
    text = PositionToStr(lat, lon) + " " + text;
    CursorStatus->setFont(QFont("Courier New", 8));
    CursorStatus->setText(Q(text));
    // The width allows 9 px per character, so 40 characters give 360 px; the height allows two
    // lines of 8.
    const int w = 9 * static_cast<int>(text.size());
    const int h = 8 * 2;
    const int bottom =
        std::min(Image->height(), ScrollBox->verticalScrollBar()->value() + ScrollBox->viewport()->height());
    // The panel sits at the bottom left of the map's visible part.
    CursorStatus->setGeometry(ScrollBox->horizontalScrollBar()->value(), bottom - h, w, h);
    CursorStatus->show();
    CursorStatus->raise();
}

void TMetViewForm::DrawNewMap() {
    MapView& view = View();
    // A picture map is read again and a polygon map redrawn, then stored.
    if (MapSelected(MapList()))
        view.ReadBitMap();
    else
        view.RedrawAndStoreMap(true);
    view.StoreMap();
    // The view starts in the middle: a maximum of 800 gives a value of 400.
    ScrollBox->horizontalScrollBar()->setValue(ScrollBox->horizontalScrollBar()->maximum() / 2);
    ScrollBox->verticalScrollBar()->setValue(ScrollBox->verticalScrollBar()->maximum() / 2);
    RefreshMap();
}

void TMetViewForm::RefreshBtnClick() { RefreshMap(); }

void TMetViewForm::UpdateBevels() {
    // Both panels lose their hover marks first, so only the panel under the mouse shows one.
    for (QWidget* w : {static_cast<QWidget*>(CursorPanel), static_cast<QWidget*>(TimeStepPanel)}) {
        QFont f = w->font();
        f.setUnderline(false);
        w->setFont(f);
    }
    CursorPanel->setFrameShadow(QFrame::Plain);
}

void TMetViewForm::CursorPanelMouseMove() {
    UpdateBevels();
    CursorPanel->setFrameShadow(QFrame::Raised);
}

void TMetViewForm::TimeStepPanelMouseMove() {
    UpdateBevels();
    QFont f = TimeStepPanel->font();
    f.setUnderline(true);
    TimeStepPanel->setFont(f);
}

void TMetViewForm::CursorPanelMouseDown(Qt::MouseButton button) {
    if (button != Qt::LeftButton) return;
    const QPoint panel = CursorPanel->mapTo(this, QPoint(0, 0));
    // The menu opens 50 px right of the panel's left edge, 150 px above the window's bottom.
    CursorPanelMenu->popup(mapToGlobal(QPoint(panel.x() + 50, height() - 150)));
}

void TMetViewForm::SetDefaultFont(Canvas& canvas) { canvas.SetFont(MapFontFromSettings(canvas.Font())); }

void TMetViewForm::InvisibleEditKeyPress(char key) {
    if (key == 19) SaveINIBtnClick();  // Ctrl+S
}

}  // namespace nv
