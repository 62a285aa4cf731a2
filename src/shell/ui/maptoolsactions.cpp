// The rest of the main window's tools: copies of reports, free map texts, the
// station selection, the map layers, disk space, full screen, central meridian,
// direction arrows, logo, time zone, abort, print header, the hidden functions
// and the map-file tools.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <filesystem>

#include "archive/icons.h"
#include "archive/stations.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtimezone.h"
#include "foundation/filedialogs.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "shell/termmodel.h"
#include "foundation/ui/daylight_form.h"
#include "foundation/ui/dialogs.h"
#include "platform/nativefile.h"
#include "platform/canvas.h"
#include "platform/cp1252.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "shell/maptools.h"
#include "shell/mapview.h"
#include "settings/metini.h"
#include "foundation/dtime.h"
#include "shell/ui/captions.h"
#include "shell/ui/metview.h"
#include "foundation/ui/widgethelpers.h"
#include "surface/blntools.h"
#include "surface/dmaps.h"
#include "surface/maplabels.h"
#include "surface/plotcells.h"
#include "surface/polygons.h"
#include "surface/reporttext.h"
#include "surface/stationtools.h"
#include "surface/synopmap.h"

namespace nv {

namespace {

using ui::Q;

// Calls a routine on a left press of a control, and lets the press go on.
class PressFilter : public QObject {
public:
    // Keeps the routine to run; the filter object is parented to the watched control, so it is
    // destroyed together with that control.
    PressFilter(QObject* parent, std::function<void()> run) : QObject(parent), run_(std::move(run)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Fires on every mouse-button press, whichever button, and returns false so the watched
        // object still receives and handles the press itself.
        if (e->type() == QEvent::MouseButtonPress) run_();
        return false;
    }

private:
    std::function<void()> run_;
};

// Builds one of the speed-panel buttons: it never takes keyboard focus, and its object name is the
// one the caption and button rules look up.
QToolButton* SmallButton(QWidget* parent, const char* name, const char* text, bool checkable) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setCheckable(checkable);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Asks for a polygon file, runs the tool on it and says what it wrote.
void RunPolygonFileTool(BlnToolResult (*tool)(const std::string& path)) {
    // The file dialog opens in the folder of the polygon file currently loaded.
    const std::string dir = std::filesystem::path(CurrentPolygons().polygonFile).parent_path().string();
    const std::string file =
        platform::CurrentPrompter().ChooseFile(GetLangText(7479), dir, "bln (*.bln)", false);
    // An empty result means the dialog was cancelled, so the tool is not run.
    if (file.empty()) return;
    const BlnToolResult r = tool(file);
    std::string text;
    if (!r.written.empty()) {
        text = GetLangText(1971);
        for (const std::string& f : r.written) text += "\n" + f;
    }
    // The error block gets a blank line before it only when a list of written files precedes it.
    if (!r.ok) text += (text.empty() ? "" : "\n\n") + GetLangText(1972) + "\n" + r.error;
    // Only the number of problems is reported, not the problems themselves.
    if (!r.problems.empty()) text += "\n\n" + GetLangText(1973) + " " + std::to_string(r.problems.size());
    platform::CurrentPrompter().Message(text, r.ok ? platform::MessageKind::Information
                                                   : platform::MessageKind::Error);
}

}  // namespace

void TMetViewForm::BuildToolButtons() {
    auto* grid = new QGridLayout;
    grid->setSpacing(1);
    SelBtn = SmallButton(SpeedButtonPanel, "SelBtn", "Sel", true);
    AllSelBtn = SmallButton(SpeedButtonPanel, "AllSelBtn", "All", false);
    RIVBtn = SmallButton(SpeedButtonPanel, "RIVBtn", "RIV", true);
    BDYBtn = SmallButton(SpeedButtonPanel, "BDYBtn", "BDY", true);
    BDY2Btn = SmallButton(SpeedButtonPanel, "BDY2Btn", "BD2", true);
    BDY3Btn = SmallButton(SpeedButtonPanel, "BDY3Btn", "BD3", true);
    PrintHdrBtn = SmallButton(SpeedButtonPanel, "PrintHdrBtn", "UTC", true);
    BreakBtn = SmallButton(SpeedButtonPanel, "BreakBtn", "Esc", false);
    HiddenFunctionsBtn = SmallButton(SpeedButtonPanel, "HiddenFunctionsBtn", "...", false);
    QToolButton* cells[] = {SelBtn, AllSelBtn, RIVBtn, BDYBtn, BDY2Btn, BDY3Btn, PrintHdrBtn, BreakBtn, HiddenFunctionsBtn};
    // Nine buttons in two columns: index i goes to row i/2, column i%2, so the last button (i=8)
    // sits alone in row 4, column 0.
    for (int i = 0; i < 9; ++i) grid->addWidget(cells[i], i / 2, i % 2);
    // The grid is added only when the panel's layout is a box layout; otherwise the buttons are
    // created but never placed in a layout.
    if (auto* box = qobject_cast<QBoxLayout*>(SpeedButtonPanel->layout())) box->addLayout(grid);
    for (QToolButton* layer : {RIVBtn, BDYBtn, BDY2Btn, BDY3Btn}) {
        layer->hide();  // the button rules show them for a polygon map with that layer
        // All four layer buttons share one handler, which reads the state of all four, so the
        // order of clicks does not matter.
        connect(layer, &QToolButton::clicked, this, [this] { RIVBtnClick(); });
    }
    connect(SelBtn, &QToolButton::clicked, this, [this] { SelBtnClick("SelBtn"); });
    connect(AllSelBtn, &QToolButton::clicked, this, [this] { SelBtnClick("AllSelBtn"); });
    connect(PrintHdrBtn, &QToolButton::clicked, this, [this] { PrintHdrBtnClick(); });
    connect(BreakBtn, &QToolButton::clicked, this, [this] { BreakBtnClick(); });
    connect(HiddenFunctionsBtn, &QToolButton::clicked, this, [this] { HiddenFunctionsBtnClick(); });
    connect(DiskSpaceBtn, &QToolButton::clicked, this, [this] { DiskSpaceBtnClick(); });
    // Checked means local time: a '#' anywhere in the print header is read the same way
    // PrintHdrBtnClick toggles it.
    PrintHdrBtn->setChecked(Program().mapPrintHeader.find('#') != std::string::npos);
    PrintHdrBtn->setText(Q(PrintHdrBtn->isChecked() ? LTLabel("", "") : UTCLabel("", "")));

    // The filter is parented to TimePanel, so it is destroyed together with the panel.
    TimePanel->installEventFilter(new PressFilter(TimePanel, [this] { TimePanelClick(); }));
    // A click on the map closes the logo; the map's own handling goes on.
    Image->installEventFilter(new PressFilter(Image, [this] { LogoTimerTimer(); }));

    // Adds an action whose text and object name are both the given identifier, and moves the
    // handler into the connection.
    auto item = [this](QMenu* menu, const char* name, std::function<void()> f) {
        QAction* a = menu->addAction(name);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [f = std::move(f)] { f(); });
        return a;
    };
    ToolsMenu->addSeparator();
    // The three copy items share one handler; the name passed tells OBScopyMNClick which kind of
    // copy is wanted.
    for (const char* name : {"OBScopyMN", "TempCopyMN", "StationCopyMN"})
        item(ToolsMenu, name, [this, name] { OBScopyMNClick(name); });
    item(ToolsMenu, "CopySingleOBSMN", [this] { CopySingleOBSMNClick(); });
    item(ToolsMenu, "DeleteCopiesMN", [this] { DeleteCopiesMNClick(); });
    ToolsMenu->addSeparator();
    item(ToolsMenu, "LoadTextMN", [this] { LoadTextMNClick(); });
    item(ToolsMenu, "SaveTextMN", [this] { SaveTextMNClick(); });
    item(ToolsMenu, "DeleteAllTextMN", [this] { DeleteTextMNClick("DeleteAllTextMN"); });
    ToolsMenu->addSeparator();
    item(ToolsMenu, "VollbildMN", [this] { VollbildMNClick(); });

    // The map's pop-up menu: its text and meridian items, an insert item and the arrows.
    auto wire = [this](QMenu* menu, const char* name, std::function<void()> f) {
        // Acts only on an action that already exists in the menu: every earlier receiver of its
        // signal is dropped first, so the new handler is the only one. A missing name is skipped
        // without notice.
        if (QAction* a = menu->findChild<QAction*>(name)) {
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, [f = std::move(f)] { f(); });
        }
    };
    wire(CosmeticMenu, "MeridianMN", [this] { MeridianMNClick(); });
    wire(CosmeticMenu, "EditTextMN", [this] { InsertTextMNClick("EditTextMN"); });
    // Any name other than "DeleteAllTextMN" removes only the text at the click, so this item
    // deletes a single text.
    wire(CosmeticMenu, "DeleteTextMN", [this] { DeleteTextMNClick("DeleteOneTextMN"); });
    wire(CosmeticMenu, "SaveTextMN", [this] { SaveTextMNClick(); });
    wire(CosmeticMenu, "StepOutMN", [this] { mapArea_.StepInMNClick(MapSender::StepOutMN); });
    wire(CosmeticMenu, "ChangeDateMN", [this] { ChangeDateMNClick(); });
    item(CosmeticMenu, "InsertTextMN", [this] { InsertTextMNClick("InsertTextMN"); });
    QMenu* arrows = CosmeticMenu->addMenu("ArrowMN");
    arrows->menuAction()->setObjectName("ArrowMN");
    for (int d = 0; d < 360; d += 45) {
        // Zero-pads to three digits: 0 gives "D000", 45 gives "D045", 180 gives "D180"; the loop
        // makes eight items, one every 45 degrees.
        const std::string name = "D" + std::string(d < 100 ? "0" : "") + std::string(d < 10 ? "0" : "") + std::to_string(d);
        QAction* a = arrows->addAction(QString::number(d) + QChar(0xB0));
        a->setObjectName(QString::fromStdString(name));
        connect(a, &QAction::triggered, this, [this, d] { D000Click(d); });
    }

    // The icon catalogues of the loaded set, from the help menu.
    if (auto* help = findChild<QMenu*>("HelpMenu")) {
        QMenu* icons = help->addMenu("IconCatalogueMN");
        icons->menuAction()->setObjectName("IconCatalogueMN");
        item(icons, "IconAllMN", [] { IconCatalogue(IconTable()); });
        item(icons, "IconWeatherMN", [] { IconCatalogueWeather(IconTable()); });
        item(icons, "IconGroundMN", [] { IconCatalogueGround(IconTable()); });
        item(icons, "IconCloudsMN", [] { IconCatalogueClouds(IconTable()); });
        ApplyCaptions(help, nullptr);
    }

    // Parented to the form; it is shown only by HiddenFunctionsBtnClick.
    HiddenFunctionsMenu = new QMenu(this);
    HiddenFunctionsMenu->setObjectName("HiddenFunctionsMenu");
    item(HiddenFunctionsMenu, "SplitWorldMN", [this] { SplitWorldMNClick(); });
    item(HiddenFunctionsMenu, "TransformWorldMN", [this] { TransformWorldMNClick(); });
    item(HiddenFunctionsMenu, "CreateIsoDCBMN", [this] { CreateIsoDCBMNClick(); });
    for (QObject* o : {static_cast<QObject*>(ToolsMenu), static_cast<QObject*>(CosmeticMenu),
                       static_cast<QObject*>(HiddenFunctionsMenu), static_cast<QObject*>(SpeedButtonPanel)})
        ApplyCaptions(o, nullptr);
}

void TMetViewForm::OBScopyMNClick(const char* item) {
    const std::string name = item;
    // "TempCopyMN" maps to 2, "StationCopyMN" to 3, and any other name to 1. Kind 3 passes the
    // data-mode check below in every mode.
    const int kind = name == "TempCopyMN" ? 2 : name == "StationCopyMN" ? 3 : 1;
    const DataMode mode = View().dataMode;
    // Reports from a surface map, soundings from an upper-air map; the wrong map says why.
    if ((kind == 1 && !IsSurface(mode)) || (kind == 2 && !IsUpperAir(mode))) {
        platform::CurrentPrompter().Message(GetLangText(kind == 2 ? 6711 : 6712), platform::MessageKind::Information);
        return;
    }
    // Any running tool is ended before the copy is armed, so only one tool mode is active at a
    // time.
    EndToolModes();
    CopyKind = kind;
    SelectionWanted = true;
    ZoomArmed = true;
    HinweisShow(GetLangText(597));
}

void TMetViewForm::CopySingleOBSMNClick() {
    TOBSPlotter& p = OBSPlotter();
    // Stops when the map is not a surface map, or when LoadClickedObs finds no report to load.
    if (!IsSurface(View().dataMode) || !LoadClickedObs()) return;
    std::string why;
    // An error is shown only when the copy fails and gives a reason; the station text goes to the
    // clipboard whether the copy succeeded or not.
    if (!CopySingleObs(p, CurrentTerm().CurrentSynopFile, &why) && !why.empty())
        platform::CurrentPrompter().Message(why, platform::MessageKind::Error);
    QApplication::clipboard()->setText(Q(StationInfoText(p.Reader)));
}

void TMetViewForm::DeleteCopiesMNClick() {
    platform::RemoveNativeFile(SelectionCopyPath(CurrentTerm().CurrentSynopFile));
}

bool TMetViewForm::LoadClickedObs() {
    TOBSPlotter& p = OBSPlotter();
    // The pointer passes other stations (or none) on its way to a menu: the
    // station items act on the report that was clicked, while it is still in the table.
    const int i = SelectedEntry;
    // Entries are numbered from 1. The index must fit both the table's count and its vector before
    // it is used, or the old selection is kept.
    if (i >= 1 && i <= p.TermTable.count && static_cast<std::size_t>(i) <= p.TermTable.entries.size()) {
        const DcbRecord& r = p.TermTable.entries[static_cast<std::size_t>(i - 1)].record;
        // The remembered entry is selected again only if its record still matches byte for byte;
        // after a reload the same number may name another report.
        if (std::equal(r.begin(), r.end(), clickedRecord_.begin(), clickedRecord_.end())) SetSelectedObs(p, i);
    }
    return LoadSelectedObs(p);
}

void TMetViewForm::RememberClickedObs() {
    TOBSPlotter& p = OBSPlotter();
    // Stores the selected index and a copy of its record for LoadClickedObs; an index out of range
    // leaves the earlier values untouched.
    const int i = p.TermTable.selected;
    if (i < 1 || i > p.TermTable.count || static_cast<std::size_t>(i) > p.TermTable.entries.size()) return;
    SelectedEntry = i;
    const DcbRecord& r = p.TermTable.entries[static_cast<std::size_t>(i - 1)].record;
    clickedRecord_.assign(r.begin(), r.end());
}

void TMetViewForm::PlaceNavPanel() {
    // The panel is sized to its contents first, so the clamping below uses its real width and
    // height.
    NavPanel->adjustSize();
    // Beside the button panel at the top of the map, always inside the window.
    const QPoint beside = SpeedButtonPanel->mapTo(this, QPoint(SpeedButtonPanel->width() + 4, 0));
    // Clamped into the window. With a width of 800, a panel 200 wide and a spot at x=700, x
    // becomes min(700, 600) = 600. A window narrower than the panel gives 0.
    const int x = std::max(0, std::min(beside.x(), width() - NavPanel->width()));
    const int y = std::max(0, std::min(beside.y(), height() - NavPanel->height()));
    NavPanel->move(x, y);
}

void TMetViewForm::ChangeDateMNClick() {
    MapFrame& frame = CurrentMap();
    // Stereographic and polar maps have no date line to move, so they take a new central meridian
    // instead.
    if (frame.projection() == kStereo || frame.projection() == kPolar) {
        MeridianMNClick();
        return;
    }
    double lon = 0, lat = 0;
    frame.XY2LatLon(lon, lat, ClickX, ClickY);
    // A click that yields a non-finite longitude leaves the map unchanged.
    if (!std::isfinite(lon)) return;
    // The clicked longitude becomes the middle of the map; the map then runs over
    // the date line where it must.
    const double span = frame.east() - frame.west();
    // The span is kept and west is wrapped into [-180, 180). With lon = -175 and a span of 60,
    // west is -205, which wraps to 155, so east becomes 215.
    double west = RoundHalfEven(lon, 0) - span / 2;
    while (west < -180) west += 360;
    while (west >= 180) west -= 360;
    frame.SetBoundsOnly(west, west + span, frame.north(), frame.south());
    // The reference east is west + span and may go past 180, as in the 215 above.
    frame.setReferenceEast(west + span);
    frame.SetProjection(frame.projection());
    View().RedrawAndStoreMap(true);
    RefreshMap();
    // the new middle in the middle of the view; the latitudes stay where they were
    ScrollBox->horizontalScrollBar()->setValue(frame.width() / 2 - ScrollBox->viewport()->width() / 2);
}

void TMetViewForm::InsertTextMNClick(const char* item) {
    // The menu item picks the mode passed to EditMapLabel: 1 for "InsertTextMN", 0 for editing,
    // and -1 (in DeleteTextMNClick) for deleting the text at the click.
    EditMapLabel(MapLabels(), CurrentMap(), ClickX, ClickY, std::string(item) == "InsertTextMN" ? 1 : 0);
    RefreshMap();
}

void TMetViewForm::DeleteTextMNClick(const char* item) {
    if (std::string(item) == "DeleteAllTextMN")
        ClearMapLabels(MapLabels());
    else
        EditMapLabel(MapLabels(), CurrentMap(), ClickX, ClickY, -1);
    RefreshMap();
}

void TMetViewForm::LoadTextMNClick() {
    // The dialog starts in the LBL folder under HomeDir, with a wildcard name and the .LBL
    // extension.
    DateiName rec{HomeDir + "LBL\\", "*", ".LBL"};
    if (!FileSelectDialog(GetLangText(1546), rec)) return;
    // Read into a copy, so that a file that cannot be read leaves the texts as they are.
    TTextList loaded = MapLabels();
    if (!ReadMapLabelFile(loaded, rec.Path())) {
        platform::CurrentPrompter().Message(GetLangText(1974) + "\n" + rec.Path(), platform::MessageKind::Error);
        return;
    }
    loaded.labelFile = rec;
    // The texts are replaced only after a successful read, together with the name of the file they
    // came from.
    MapLabels() = std::move(loaded);
    RefreshMap();
}

void TMetViewForm::SaveTextMNClick() {
    SaveMapLabels(MapLabels());
    RefreshMap();
}

void TMetViewForm::SelBtnClick(const char* button) {
    TSelection& selection = OBSPlotter().Selection;
    // "All" empties the selection and unchecks Sel, so every station is plotted again.
    if (std::string(button) == "AllSelBtn") {
        SelBtn->setChecked(false);
        ClearSelectionList(selection);
        RefreshMap();
        return;
    }
    const std::string dir = platform::ResolvePath(Program().dcbCurrent.dir.empty() ? "" : Program().dcbCurrent.dir);
    const std::string file =
        platform::CurrentPrompter().ChooseFile(GetLangText(598), dir, "Selection (*.sel);;* (*)", false);
    // A cancelled dialog or a file that fails to load keeps the current selection; in both cases
    // the Sel check state is set again from the selection.
    if (!file.empty()) {
        TSelection loaded;
        if (LoadSelectionFile(loaded, file)) {
            selection = std::move(loaded);
        } else {
            platform::CurrentPrompter().Message(GetLangText(1974) + "\n" + file, platform::MessageKind::Error);
        }
    }
    SelBtn->setChecked(SelectionNotEmpty(selection));
    RefreshMap();
}

void TMetViewForm::RIVBtnClick() {
    TPolygones& poly = CurrentPolygons();
    // All four flags are set from the buttons on each click, then the map is redrawn and stored so
    // the change shows.
    poly.rivers = RIVBtn->isChecked();
    poly.boundaries = BDYBtn->isChecked();
    poly.secondBoundaries = BDY2Btn->isChecked();
    poly.thirdBoundaries = BDY3Btn->isChecked();
    View().RedrawAndStoreMap(true);
    RefreshMap();
}

void TMetViewForm::DiskSpaceBtnClick() {
    const std::string synop =
        ExtractDirPart(CurrentTerm().CurrentSynopFile.empty() ? Settings().DCB_file : CurrentTerm().CurrentSynopFile);
    const std::string temp = ExtractDirPart(Program().TLP_file);
    const std::string text = DiskSpaceText(synop, temp, GetLangText(604), GetLangText(605));
    // The default answer is No; only a Yes opens the path settings.
    if (platform::CurrentPrompter().Ask(text, platform::Answer::No) == platform::Answer::Yes)
        menus_.ConfigMNClick("PathCFGMN");
}

void TMetViewForm::VollbildMNClick() {
    // Does nothing while no map picture exists.
    if (!View().image.isNull()) ShowImageFullScreen(View().image);
}

void TMetViewForm::MeridianMNClick() {
    MapFrame& frame = CurrentMap();
    double lon = 0, lat = 0;
    frame.XY2LatLon(lon, lat, ClickX, ClickY);
    if (!std::isfinite(lon)) return;
    // The rounded click longitude becomes the central meridian; the projection is then set again
    // before the map is redrawn.
    frame.setCentreMeridian(RoundHalfEven(lon, 0));
    frame.SetProjection(frame.projection());
    View().RedrawAndStoreMap(true);
    RefreshMap();
}

void TMetViewForm::D000Click(int degrees) {
    // On the picture shown, like the wind at a point: the next refresh removes it.
    QImage picture = Image->pixmap().toImage();
    if (picture.isNull()) return;
    picture = picture.convertToFormat(QImage::Format_RGB32);
    {
        ImageCanvas canvas(&picture);
        const double rad = degrees * 3.14159265358979 / 180;
        // Screen y grows downward, so 0 degrees points up and 90 degrees points right: with 90 the
        // shaft ends at (ClickX+20, ClickY).
        const double dx = std::sin(rad), dy = -std::cos(rad);
        const int x2 = ClickX + RoundHalfEven(20 * dx, 0), y2 = ClickY + RoundHalfEven(20 * dy, 0);
        canvas.SetPen(Rgb{0, 0, 0}, 2);
        canvas.Line(ClickX, ClickY, x2, y2);
        // the head: two strokes of 6 pixels, 30 degrees off the shaft
        for (double side : {-1.0, 1.0}) {
            // Each stroke points back along the shaft, turned 30 degrees to one side. For 0
            // degrees the strokes run from the tip to about (x2-3, y2+5) and (x2+3, y2+5).
            const double a = rad + 3.14159265358979 + side * 3.14159265358979 / 6;
            canvas.Line(x2, y2, x2 + RoundHalfEven(6 * std::sin(a), 0), y2 - RoundHalfEven(6 * std::cos(a), 0));
        }
    }
    Image->setPixmap(QPixmap::fromImage(picture));
}

void TMetViewForm::SetLogoWindow(QWidget* logo) {
    LogoWindow = logo;
    // Any earlier timeout connection to this form is dropped first, so repeated calls do not close
    // the logo more than once per timeout.
    disconnect(LogoTimer, &QTimer::timeout, this, nullptr);
    connect(LogoTimer, &QTimer::timeout, this, &TMetViewForm::LogoTimerTimer);
    // The timer starts only for a logo that is visible; a null or hidden logo leaves it stopped.
    if (logo && logo->isVisible()) LogoTimer->start();
}

void TMetViewForm::LogoTimerTimer() {
    // Stopping first means a click that closes the logo early leaves no timeout pending; a null or
    // already hidden logo is ignored.
    LogoTimer->stop();
    if (LogoWindow && LogoWindow->isVisible()) LogoWindow->close();
}

void TMetViewForm::TimePanelClick() { TZToForm(GlobalTimeZone(), this); }

void TMetViewForm::BreakBtnClick() { SetAbortFlag(); }

void TMetViewForm::HiddenFunctionsBtnClick() {
    HiddenFunctionsMenu->popup(SpeedButtonPanel->mapToGlobal(QPoint(0, 544)));
}

void TMetViewForm::PrintHdrBtnClick() {
    std::string& header = Program().mapPrintHeader;
    // Toggles one '#': when one exists, the first is erased; otherwise a '#' is put at the front.
    // "abc" becomes "#abc" and the button shows local time.
    const auto hash = header.find('#');
    if (hash != std::string::npos)
        header.erase(hash, 1);
    else
        header.insert(0, "#");
    // Local time is shown when no '#' was present before the toggle, which means the header now
    // has one.
    const bool local = hash == std::string::npos;
    PrintHdrBtn->setChecked(local);
    PrintHdrBtn->setText(Q(local ? LTLabel("", "") : UTCLabel("", "")));
}

void TMetViewForm::SplitWorldMNClick() { RunPolygonFileTool(SplitWorldFile); }

void TMetViewForm::TransformWorldMNClick() { RunPolygonFileTool(TransformWorldFile); }

void TMetViewForm::CreateIsoDCBMNClick() {
    MapView& view = View();
    // Without a loaded synop file, the path is built from the working synop pattern and the
    // current term time.
    const std::string current = CurrentTerm().CurrentSynopFile.empty()
                                    ? TermFilePath(view.WorkingSynopPattern(), CurrentTerm().TermDateTime)
                                    : CurrentTerm().CurrentSynopFile;
    const std::string target = IsoDcbPath(current);
    std::string error;
    // A negative result means the write failed; the term and the map stay as they were.
    if (WriteIsoDcbFile(target, error) < 0) {
        platform::CurrentPrompter().Message(GetLangText(1972) + "\n" + error, platform::MessageKind::Error);
        return;
    }
    // The station catalogue is read again before the new file is shown.
    LoadStationList(StationCatalogue(), Settings().WMO_file);
    // Show it: today's stations by name.
    CurrentTerm().TermDateTime = std::floor(NowUTC());
    CurrentTerm().CurrentSynopFile = target;
    SetDataMode(DataMode::Synop);
    view.surfaceCode = 1001;
    // The term file is loaded before the redraw, so the redraw uses the new data.
    view.LoadTermFileAs(target);
    view.RedrawAndStoreMap(true);
    timeBoxes_.UpdateSynopTimeBox(-1);
    RefreshMap();
}

}  // namespace nv
