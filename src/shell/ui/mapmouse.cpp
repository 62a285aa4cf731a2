// The mouse on the map: hover information, panning, clicks and their menus, the
// station search and bringing a position into view.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "archive/dcbcontents.h"
#include "archive/stations.h"
#include "foundation/dfiles.h"
#include "foundation/display.h"
#include "foundation/dtime.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/shellservices.h"
#include "platform/cp1252.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "shell/mapinteract.h"
#include "shell/mapview.h"
#include "shell/metini.h"
#include "surface/mapdefs.h"
#include "surface/polygons.h"
#include "shell/ui/metview.h"
#include "surface/maplabels.h"
#include "surface/stationtools.h"
#include "surface/synopmap.h"
#include "surface/ui/searchdlg.h"

namespace nv {

namespace {

QString Q(const std::string& cp1252) { return platform::FromCp1252(cp1252); }

constexpr int kPreviewSize = 150;
constexpr int kStatusFontSize = 9;

bool TempMode(int mode) { return mode == 3 || mode == 4; }

}  // namespace

void TMetViewForm::BuildMapInteraction() {
    CursorStatus = new QLabel(Image);
    CursorStatus->setObjectName("CursorStatus");
    CursorStatus->setFont(QFont("Courier New", kStatusFontSize));
    CursorStatus->setAutoFillBackground(true);
    CursorStatus->setAttribute(Qt::WA_TransparentForMouseEvents);
    CursorStatus->hide();
    CursorImage = new QLabel(Image);
    CursorImage->setObjectName("CursorImage");
    CursorImage->hide();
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
    SearchDialog = new TSearchDlg(this);
    SearchDialog->setWindowFlag(Qt::Tool);
    SearchDialog->onClose = [this] { SearchBtn->setEnabled(true); };

    TimeSeriesMenu = new QMenu(this);
    TimeSeriesMenu->setObjectName("TimeSeriesMenu");
    auto item = [this](QMenu* menu, const char* name, const char* text, std::function<void()> run) {
        QAction* a = menu->addAction(QString::fromUtf8(text));
        a->setObjectName(name);
        if (run) connect(a, &QAction::triggered, this, run);
        return a;
    };
    item(TimeSeriesMenu, "OriginalmeldungMN", "Originalmeldung", [this] { OriginalmeldungMNClick(); });
    item(TimeSeriesMenu, "KlimawerteMN", "Klimawerte", nullptr);
    item(TimeSeriesMenu, "DeleteCopiesMN", "Kopien löschen", nullptr);
    item(TimeSeriesMenu, "DeleteObsMN", "Meldung löschen", [] {
        ToggleObsDeleteMark(OBSPlotter());
    });
    TempTimeSeriesMenu = new QMenu(this);
    TempTimeSeriesMenu->setObjectName("TempTimeSeriesMenu");
    item(TempTimeSeriesMenu, "DiagramAppendMN", "Zum Diagramm", nullptr);

    // The map's own pop-up menu gets the projection items.
    CosmeticMenu = MapPopMenu;
    const char* const stepNames[] = {"StepOutMN", "ChangeDateMN", "MeridianMN", "EditTextMN", "DeleteTextMN",
                                     "SaveTextMN"};
    for (const char* n : stepNames) item(CosmeticMenu, n, n, nullptr);
    QMenu* projections = CosmeticMenu->addMenu("Projektion");
    projections->menuAction()->setObjectName("ProjektionMN");
    item(projections, "PlattkarteMN", "Platt", [this] { ProjektionClick(0); });
    item(projections, "MercatorMN", "Mercator", [this] { ProjektionClick(1); });
    item(projections, "StereoMN", "Stereo", [this] { ProjektionClick(2); });
    item(projections, "PolarMN", "Polar", [this] { ProjektionClick(3); });

    Hooks().shiftScrollbars = [this](double lat, double lon) { ShiftScrollbars(lat, lon); };
    Hooks().beginStationSearch = [this](bool retry, const std::string& text, int action) {
        BeginStationSearch(retry, text, action);
    };
}

void TMetViewForm::MouseDown(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    ClickX = x;
    ClickY = y;
    const QPoint inView = Image->mapTo(ScrollBox->viewport(), QPoint(x, y));
    panX_ = inView.x();
    panY_ = inView.y();
    double lon = 0, lat = 0;
    CurrentMap().XY2LatLon(lon, lat, x, y);
    CurrentMap().setHemisphere(lat < 0 ? -1 : 1);
    if ((modifiers & Qt::ControlModifier) && button == Qt::LeftButton) {
        panning_ = true;
        panStartH_ = ScrollBox->horizontalScrollBar()->value();
        panStartV_ = ScrollBox->verticalScrollBar()->value();
        return;
    }
    CursorImage->hide();
    if (ZoomArmed) {
        MapMouseDown(x, y, button);
        return;
    }
    const int mode = View().dataMode;
    const bool station = CursorStatus->isVisible();
    if (button == Qt::LeftButton) {
        if (!TempMode(mode) && mode != 5) ShowStationImage(5);
        return;
    }
    if (button != Qt::RightButton) return;
    const QPoint global = Image->mapToGlobal(QPoint(x, y));
    if (station && !TempMode(mode) && mode != 5) {
        TOBSPlotter& p = OBSPlotter();
        LoadSelectedObs(p);
        // The selection file lies beside the term file.
        const QString selectFile = QString::fromStdString(platform::ResolvePath(Program().dcbCurrent.dir + "select"));
        TimeSeriesMenu->findChild<QAction*>("DeleteCopiesMN")->setVisible(QFile::exists(selectFile));
        const int sel = p.TermTable.selected;
        const bool deleted = sel >= 1 && sel <= static_cast<int>(p.TermTable.entries.size()) &&
                             p.TermTable.entries[static_cast<std::size_t>(sel - 1)].marked;
        TimeSeriesMenu->findChild<QAction*>("DeleteObsMN")->setText(Q(GetLangText(deleted ? 570 : 571)));
        TimeSeriesMenu->popup(global);
        return;
    }
    if (station && TempMode(mode)) {
        TempTimeSeriesMenu->popup(global);
        return;
    }
    const MapFrame& f = CurrentMap();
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
    in.surfaceMode = mode == 1 || mode == 2;
    in.north = f.north();
    in.south = f.south();
    const CosmeticItems m = CosmeticMenuItems(in);
    const std::pair<const char*, bool> shown[] = {
        {"StepInMN", m.StepInMN},         {"StepOutMN", m.StepOutMN},       {"NachbarMN", m.NachbarMN},
        {"EditTextMN", m.EditTextMN},     {"DeleteTextMN", m.DeleteTextMN}, {"SaveTextMN", m.SaveTextMN},
        {"ChangeDateMN", m.ChangeDateMN}, {"MeridianMN", m.MeridianMN},     {"PlattkarteMN", m.PlattkarteMN},
        {"MercatorMN", m.MercatorMN},     {"StereoMN", m.StereoMN},         {"PolarMN", m.PolarMN},
        {"ProjektionMN", m.ProjektionMN}};
    for (const auto& [name, visible] : shown)
        if (auto* a = findChild<QAction*>(name)) a->setVisible(visible);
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
    if (selecting_) {
        MapMouseMove(x, y);
        return;
    }
    StationInfo(x, y);
}

void TMetViewForm::MouseUp(int x, int y, Qt::MouseButton button) {
    if (panning_) {
        panning_ = false;
        return;
    }
    if (selecting_) {
        MapMouseUp(x, y);
        return;
    }
    if (button == Qt::LeftButton) CursorStatus->hide();
}

void TMetViewForm::StationInfo(int x, int y) {
    std::string text;
    const int mode = View().dataMode;
    if (mode == 1 || mode == 2) {
        StationInfoAt(OBSPlotter(), x, y, text);
        if (!text.empty() && LoadSelectedObs(OBSPlotter())) {
            std::string name;
            StationNameOfReport(OBSPlotter(), name);
            if (!name.empty() && name != text) text += "\n" + name;
        }
    }
    CursorText = text;
    if (text.empty()) {
        DelayTimer->stop();
        CursorStatus->hide();
        CursorImage->hide();
        Image->setToolTip({});
    } else {
        int chars = 0, lines = 0;
        TextExtent(text, chars, lines);
        const int visLeft = ScrollBox->horizontalScrollBar()->value();
        const int visBottom =
            std::min(Image->height(), ScrollBox->verticalScrollBar()->value() + ScrollBox->viewport()->height());
        const PanelRect r = StatusPanelGeometry(kStatusFontSize, chars, lines, visLeft, visBottom, x, y, kPreviewSize);
        CursorStatus->setText(Q(text));
        CursorStatus->setGeometry(r.left, r.top, r.width, r.height);
        if (!DelayTimer->isActive()) DelayTimer->start();
        // Hints only while the panel shows.
        Image->setToolTip(CursorStatus->isVisible() ? Q(text) : QString());
    }
    // The cursor position in the chosen format.
    if (DegreeDisplay >= 0 && DegreeDisplay <= 2) {
        double lon = 0, lat = 0;
        CurrentMap().XY2LatLon(lon, lat, x, y);
        UpdateCursorPanel(PositionToStr(lat, lon), false);
    } else {
        UpdateCursorPanel(" X" + std::to_string(x) + " Y" + std::to_string(y), false);
    }
}

void TMetViewForm::DelayTimerTimer() {
    DelayTimer->stop();
    if (CursorText.empty()) return;
    CursorStatus->show();
    CursorStatus->raise();
    Image->setToolTip(Q(CursorText));
}

void TMetViewForm::ShowCursorImage(int x, int y, const std::string& text) {
    const QFontMetrics fm(font());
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
    CursorImage->setGeometry(x - w / 2, y - h / 2, w, h);
    CursorImage->show();
    CursorImage->raise();
}

bool TMetViewForm::ShowStationImage(int) {
    TOBSPlotter& p = OBSPlotter();
    std::string text;
    int sx = 0, sy = 0;
    if (!SelectedObsSummary(p, static_cast<std::uint16_t>(View().surfaceCode), text, sy, sx)) return false;
    ShowCursorImage(sx, sy, text);
    return true;
}

void TMetViewForm::OriginalmeldungMNClick() {
    TOBSPlotter& p = OBSPlotter();
    if (!LoadSelectedObs(p)) return;
    // The decoder keeps the raw messages of an hour in a file named like the term file.
    std::string pattern = Program().obs_file.empty() ? Settings().DCB_file : Program().obs_file;
    FillDatePattern(pattern, DateTimeToYYYYMMDDhhnn(p.Reader.dateTime + 15.0 / 1440));
    const std::size_t dot = pattern.rfind('.');
    const std::size_t slash = pattern.find_last_of("\\/");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) pattern.erase(dot);
    std::vector<std::string> lines;
    QFile file(QString::fromStdString(platform::ResolvePath(pattern + ".OBS")));
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd()) {
            QByteArray line = file.readLine();
            while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
            lines.emplace_back(line.constData(), static_cast<std::size_t>(line.size()));
        }
    }
    TDisplayForm& out = DisplayForm();
    out.Reset();
    std::string text = RawMessageText(lines, p.Reader.identifier);
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        out.StoreText(text.substr(from, end - from), 0);
        from = end + 1;
    }
    out.ShowMemo(0, 0, 80, 0, GetLangText(567) + " " + DcbGetStationName(p.Reader), "", "");
}

void TMetViewForm::SearchBtnClick() {
    SearchBtn->setDown(false);
    SearchBtn->setEnabled(false);
    SearchDialog->show();
    SearchDialog->raise();
}

void TMetViewForm::BeginStationSearch(bool retry, const std::string& text, int action) {
    const std::string id = Upper(text);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool inArea = SearchDialog && SearchDialog->AreaGroup.ItemIndex() == 1;
    const int mode = View().dataMode;
    bool found = false;
    if (action != 2 && !TempMode(mode) && mode != 5) {
        found = SearchStationOnMap(OBSPlotter(), id, retry, inArea);
        if (found) {
            if (action == 0) ShowStationImage(5);
        }
    }
    QApplication::restoreOverrideCursor();
    if (found) return;
    platform::Prompter& prompter = platform::CurrentPrompter();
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
    ShiftScrollbars(st.latitude, st.longitude);
    int x = 0, y = 0;
    CurrentMap().LatLon2XY(x, y, st.longitude, st.latitude);
    ShowCursorImage(x, y, "");
}

void TMetViewForm::ShiftScrollbars(double latitude, double longitude) {
    MapFrame& f = CurrentMap();
    if (!f.LatLonInMap(longitude, latitude)) {
        const MapBounds b = CentredBounds({f.west(), f.east(), f.north(), f.south()}, latitude, longitude);
        f.SetBoundsOnly(b.west, b.east, b.north, b.south);
        f.SetProjection(f.projection());
        if (!FirstShow) {
            View().RedrawAndStoreMap(true, false);
            RefreshMap();
        }
    }
    int x = 0, y = 0;
    f.LatLon2XY(x, y, longitude, latitude);
    ScrollBox->horizontalScrollBar()->setValue(x - ScrollBox->viewport()->width() / 2);
    ScrollBox->verticalScrollBar()->setValue(y - ScrollBox->viewport()->height() / 2);
}

void TMetViewForm::ProjektionClick(int projection) {
    MapFrame& f = CurrentMap();
    double lon = 0, lat = 0;
    f.XY2LatLon(lon, lat, ClickX, ClickY);
    f.setHemisphere(lat < 0 ? -1 : 1);
    const MapBounds b = CentredBounds({f.west(), f.east(), f.north(), f.south()}, lat, lon);
    f.SetBoundsOnly(b.west, b.east, b.north, b.south);
    f.SetProjection(projection);
    View().RedrawAndStoreMap(true, false);
    View().StoreZoomMap();
    RefreshMap();
}

void TMetViewForm::UpdateCursorPanel(const std::string& text, bool bold) {
    QFont font = CursorPanel->font();
    font.setBold(bold);
    CursorPanel->setFont(font);
    if (!text.empty()) {
        CursorPanel->setText(Q(text));
        return;
    }
    std::string name = Upper(CurrentPolygons().polygonFile);
    CursorPanel->setText(Q(name + "   (" + CurrentMap().ProjectionName() + ")"));
}

void TMetViewForm::DegMNClick(int item) { DegreeDisplay = item; }

void TMetViewForm::HinweisShow(const std::string& text) {
    savedCaption_ = platform::ToCp1252(windowTitle());
    setWindowTitle(Q(text));
}

void TMetViewForm::HinweisHide() {
    if (!savedCaption_.empty()) setWindowTitle(Q(savedCaption_));
}

}  // namespace nv
