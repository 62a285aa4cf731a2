#include "upperair/tempmap.h"
#include "shell/ui/metview.h"
#include "foundation/ui/widgethelpers.h"
#include "shell/configs.h"
#include "shell/serversync.h"
#include "shell/ui/aboutbox.h"
#include "shell/ui/configdlg.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <memory>
#include <QToolButton>
#include <QVBoxLayout>
#include <QResizeEvent>

#include "foundation/datedfiles.h"
#include "foundation/filedialogs.h"
#include "foundation/numeric.h"
#include "platform/filecache.h"
#include "platform/nativefile.h"
#include "foundation/ui/dialogs.h"
#include "foundation/ui/displaywindow.h"
#include "foundation/ui/helpkey.h"
#include "platform/ui/screenfit.h"
#include "shell/iconsetup.h"
#include "shell/helpcontext.h"
#include "shell/ui/docform.h"
#include "shell/hitlist.h"
#include "astro/ui/dsunmoon.h"
#include "shell/mapview.h"
#include "shell/paramtable.h"
#include "shell/ui/printoption.h"
#include "upperair/settingsfile.h"
#include "shell/sethelpers.h"
#include "shell/startup.h"
#include "surface/extremes.h"
#include "surface/highlow.h"
#include "surface/gtsstats.h"
#include "surface/mapdefs.h"
#include "surface/plotcells.h"
#include "surface/stationtools.h"
#include "surface/synopmap.h"
#include "surface/synopsta.h"
#include "surface/synopstr.h"
#include "shell/termmodel.h"
#include "foundation/shellsettings.h"
#include "shell/buttonrules.h"
#include "shell/ui/parammenu.h"
#include "surface/voyage.h"

namespace nv {

namespace {
using ui::Q;

// The main window of the run, for the lower layers' progress, scrolling and search.
TMetViewForm* currentForm = nullptr;

}  // namespace

TMetViewForm::TMetViewForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName("MetViewForm");
    panels_.Build();
    BuildDisplayPanel();  // under the unit panels; the report count is one of its switches
    timeBoxes_.Build();
    menus_.Build();
    ConnectParts();
    BuildMapInteraction();
    BuildMapTools();
    BuildUpperAirControls();
    menus_.ApplyLanguage();
    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, [this] { termView_.TimerTimer(); });
    ClockTimer = new QTimer(this);
    ClockTimer->setObjectName("ClockTimer");
    ClockTimer->setInterval(1000);
    connect(ClockTimer, &QTimer::timeout, this, [this] { termView_.ShowClock(); });
    ClockTimer->start();
    LogoTimer = new QTimer(this);
    LogoTimer->setObjectName("LogoTimer");
    LogoTimer->setSingleShot(true);
    LogoTimer->setInterval(5000);
    FollowTimer = new QTimer(this);
    FollowTimer->setObjectName("FollowTimer");
    FollowTimer->setSingleShot(true);
    FollowTimer->setInterval(150);
    connect(FollowTimer, &QTimer::timeout, this, &TMetViewForm::FollowWindow);

    InstallHelpKey();
    // Long loops report here; user input waits until the drawing ends.
    currentForm = this;
    SetPendingMessagesProcessed(true);

    // Creation: the term starts at the current UTC hour.
    CurrentTerm().TermDateTime = std::floor(NowUTC() * 24 + 1e-9) / 24;
    View().surfaceCode = Program().startkeySurface;
    View().upperAirCode = Program().startkeyUpperAir;
    View().climateCode = Program().startkeyClimate;
    platform::FitWindow(this, QSize(1100, 820));
}

TMetViewForm::~TMetViewForm() {
    DisplayForm().SetRebuild(nullptr);  // it would call this window
    RemoveAboutBox();
    if (currentForm == this) currentForm = nullptr;
    SetPendingMessagesProcessed(false);
}

MapView& TMetViewForm::View() { return CurrentMapView(); }

TMetViewForm* TMetViewForm::Current() { return currentForm; }

void TMetViewForm::Progress(int position, int maximum) {
    if (position < 1 || maximum < 1) {
        Gauge->hide();
        return;
    }
    // Loops report hundreds of times a second, and every move of the bar paints it at
    // once: it moves when it shows up and then a few times a second.
    const bool shown = Gauge->isVisible();
    if (!shown || !gaugeMoved_.isValid() || gaugeMoved_.hasExpired(kGaugeMoveMs)) {
        if (!shown) Gauge->reset();  // a new run starts from its own first position
        Gauge->setMaximum(maximum);
        Gauge->setValue(std::min(position, maximum));
        if (!shown) Gauge->show();
        gaugeMoved_.start();
    }
    if (position % 200 == 0) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TMetViewForm::SelectMapParameter(int code) {
    if (code > 9999) {
        KlimaMNClick(code);
        return;
    }
    if (IsUpperAir(View().dataMode)) {
        UpperAirLabelClick(code);
        return;
    }
    View().surfaceCode = code;
    if (!IsSurface(View().dataMode)) SetDataMode(DataMode::Synop);
    RefreshMap();
}

void TMetViewForm::TempMNClick(const std::string& control) {
    MapView& view = View();
    MapChoice m;
    m.dataMode = view.dataMode;
    m.upperAirCode = view.upperAirCode;
    m.level = view.level;
    ChooseUpperAirItem(m, control.c_str());
    view.upperAirCode = m.upperAirCode;
    view.level = m.level;
    if (!IsUpperAir(view.dataMode)) {
        SetDataMode(DataMode::Temp);
        view.RedrawAndStoreMap(true);
    }
    RefreshMap();
}

void TMetViewForm::KlimaMNClick(int code) {
    KlimaBtn->setChecked(false);
    if (!ClimateFileExists()) return;
    View().climateCode = code;
    if (View().dataMode != DataMode::Climate) {
        SetClimateMonth(ClimateData(), CurrentTerm().TermDateTime);
        SetDataMode(DataMode::Climate);
        View().RedrawAndStoreMap(true);
    }
    ChangeMonth(0);
}

void TMetViewForm::ChangeMonth(int step) {
    TClimateData& c = ClimateData();
    c.Month = static_cast<std::uint16_t>(StepMonth(c.Month, step));
    decTimeBtn->setText(Q(MonthName(StepMonth(c.Month, -1), 0, 3)));
    incTimeBtn->setText(Q(MonthName(StepMonth(c.Month, 1), 0, 3)));
    RefreshMap();
}

void TMetViewForm::ShowClimateData() {
    TClimateData& c = ClimateData();
    // The current record is the station of the last search or of the last map click;
    // the search index stays where the search left it, for the next search.
    if (c.Record.Ident.empty()) return;
    TDisplayForm& f = DisplayForm();
    f.Reset();
    ClimateTable(c);
    f.init(-1, -1, 0xFFFFFF, std::string(), std::string(), GetLangText(595), 640, 900, 640, 900);
    DrawClimateDiagram(c, f);
    // The window's help button (and F1) opens the page of the station's year of climate values.
    HelpBrowser() = "synclimat.htm#jahr";
    f.SetHelpContext(1);
    f.EnableButtonPanel(true);
    if (f.View()) f.View()->Show(f, f.Geometry());
    f.SetRebuild([this] { ShowClimateData(); });
}

void TMetViewForm::showEvent(QShowEvent* e) {
    // Placed before the window system maps the window: its frame then goes where the
    // settings put it. Placed after, the client area would, and every restart would
    // open the window higher by its title bar.
    if (FirstShow && !e->spontaneous()) {
        RestoreWindowGeometry();
        // Some window managers put the client area where the frame was asked for: once
        // framed (checked for two seconds), the frame is moved where it belongs. Only
        // then: a window the user has moved meanwhile stays where the user put it.
        // Others place a new window themselves, as far as past the screen's edge: it
        // is moved back into the room.
        const QPoint wanted = pos();
        auto tries = std::make_shared<int>(20);
        auto* check = new QTimer(this);
        check->setObjectName("FrameCheck");
        check->setInterval(100);
        connect(check, &QTimer::timeout, this, [this, check, tries, wanted] {
            const bool framed = frameGeometry() != geometry();
            if (framed && geometry().topLeft() == wanted && pos() != wanted)
                platform::FitWindow(this, size(), wanted);
            else if (framed && !platform::WindowRoom(this).contains(frameGeometry()))
                platform::KeepWindowOnScreen(this);
            if (framed || --*tries <= 0) {
                check->stop();
                check->deleteLater();
            }
        });
        check->start();
    }
    QMainWindow::showEvent(e);
    if (FirstShow) QTimer::singleShot(0, this, &TMetViewForm::FormShow);
}

void TMetViewForm::FormShow() {
    if (!FirstShow) return;
    if (TDocForm* doc = DocForm()) {
        doc->SetCaption("Nubivane-" + Q(GetLangText(160)));
        doc->SetStylesheet("nubivane.css");
    }
    MapView& view = View();
    // Free space of the archive's disks.
    double freeMB = 0;
    const std::string synopDir =
        ExtractDirPart(CurrentTerm().CurrentSynopFile.empty() ? Settings().DCB_file : CurrentTerm().CurrentSynopFile);
    const std::string tempDir = ExtractDirPart(Program().TLP_file);
    auto low = [&freeMB](const std::string& dir) {
        const double percent = DiskFreePercent(dir, freeMB);
        return percent >= 0 && percent < 1;
    };
    DiskSpaceBtn->setVisible(low(synopDir) || low(tempDir));
    // "incoming\" is shared with the decoder and downloads: only the
    // temporary files of this program's ended runs go, once at start.
    platform::RemoveLeftoversOfDeadRuns(NativePath("incoming\\"));
    LoadTimeZoneIni();
    if (ConfigPanel->ItemIndex() < 0) {
        char& letter = Program().config;
        if (letter < 'A' || letter > 'D') letter = 'A';
        ConfigPanel->SetItemIndex(letter - 'A');  // no click: nothing is loaded
    }

    // The window's size and place of the settings; the map is drawn for its free space.
    RestoreWindowGeometry();
    if (layout()) layout()->activate();  // the free space of the new size now, not after the next events
    view.sizeKnown = false;
    view.followSize = MapSelected(MapList()) ? QSize() : ScrollBox->maximumViewportSize();
    // The language of the command line speaks from the first message on (the
    // station catalogue's, say); the other switches follow the map's set-up.
    const FirstShowSwitches sw = ParseFirstShowSwitches(NowUTC());
    if (sw.language) {
        LoadLanguage(Language(), ProgramName, *sw.language);
        menus_.ApplyLanguage();
    }
    std::string message;
    if (MapSelected(MapList()) && view.ReadBitMap()) {
        // A picture map is the background.
    } else {
        if (!PrepareMap(message)) {
            TPolygones& poly = CurrentPolygons();
            if (!SelectBlnDir(poly, CurrentMap(), platform::CurrentPrompter()) || !PrepareMap(message)) {
                platform::CurrentPrompter().Message(message, platform::MessageKind::Error);
                startFailed_ = true;
                close();
                return;
            }
        }
        // Bounds that cannot be drawn are named and not used: the world map stands in for them.
        if (const std::string bad = MapBoundsProblem(CurrentMap()); !bad.empty()) {
            platform::CurrentPrompter().Message(bad, platform::MessageKind::Warning);
            TPolygones& poly = CurrentPolygons();
            DefaultMapBounds(poly, CurrentMap());
            CurrentMap().SetMapBounds(poly.west, poly.east, poly.north, poly.south);
        }
    }
    panels_.SetUnitButtons();
    const int storedMode = static_cast<int>(Settings().datamode);
    view.dataMode = storedMode >= 1 && storedMode <= 5 ? Settings().datamode : DataMode::Synop;
    timeBoxes_.SetTimeScrollMenu();
    timeBoxes_.SetTimeScrollHint();
    // Without a set the user is asked for one, naming the set that is missing, as often
    // as a chosen file fails; a cancel is said. The set chosen is the settings' from now
    // on, saved at once when the settings say so (else the question would come again).
    const std::string iconsBefore = Program().ICB_file;
    LoadIconSets(true);
    if (Program().ICB_file != iconsBefore && Program().autosave) SaveINIBtnClick();

    // The switches of the command line that change the map, as the map batch takes them.
    std::string switchNotice;  // shown after the first drawing, which clears the status line
    if (sw.badPrecipPeriod) switchNotice = "-K " + SwitchValue("K") + " : " + GetLangText(7413);
    std::string switchProblems;
    for (const std::string& p : ApplyMapSwitches(sw, view)) switchProblems += (switchProblems.empty() ? "" : "\n") + p;
    if (!sw.selectionFile.empty()) SelBtn->setChecked(SelectionNotEmpty(OBSPlotter().Selection));
    // "C": the start made its file the settings file already; a first show again after
    // a switch keeps the settings file switched to.

    SetDataMode(view.dataMode);
    view.RedrawAndStoreMap(true);
    AutoZoomBtn->setChecked(true);
    if (sw.termGiven && sw.term >= 1.0) {
        CurrentTerm().TermDateTime = sw.term;
        termView_.GetTERMIN(Sender::None);
    } else {
        termView_.GetTERMIN(Sender::NowBtn);
    }
    // A climate map steps by months: the step buttons name them.
    if (view.dataMode == DataMode::Climate) ChangeMonth(0);
    // "-H HI" / "-H LO" rank the loaded term, so they follow its load.
    if (sw.surfaceCode && sw.hiLo != FirstShowSwitches::HiLo::None && IsSurface(view.dataMode))
        HiLoBtnClick(sw.hiLo == FirstShowSwitches::HiLo::Hi ? "HiBtn" : "LoBtn");
    ScrollBox->horizontalScrollBar()->setValue(MapWindow().hScroll);
    ScrollBox->verticalScrollBar()->setValue(MapWindow().vScroll);
    if (!switchNotice.empty()) statusBar()->showMessage(Q(switchNotice));
    if (!switchProblems.empty()) platform::CurrentPrompter().Message(switchProblems, platform::MessageKind::Warning);
    FirstShow = false;
    MarkSettingsSaved();  // what the quit question compares with
    FollowTimer->start();  // the window's free space once its layout is done
    InvisibleEdit->setFocus();
    if (sw.showHelp) menus_.HilfeMNClick(false);
}

void TMetViewForm::SetDataMode(DataMode mode) {
    MapView& view = View();
    const bool climate = ClimateFileExists();
    KlimaBtn->setEnabled(climate);
    if (mode == DataMode::Climate && !climate) mode = DataMode::None;
    const DataMode previous = view.dataMode;
    view.dataMode = DataModeForTerm(mode, CurrentTerm().TermDateTime, NowUTC());
    // The tools and the hover text and pictures belong to the stations of the mode left.
    if (view.dataMode != previous && CursorStatus) {
        // a step into the forecast hours keeps the map's kind and its tool
        if (ObservedOf(view.dataMode) != ObservedOf(previous)) EndToolModes();
        DelayTimer->stop();
        CursorText.clear();
        for (QWidget* w : {static_cast<QWidget*>(CursorStatus), static_cast<QWidget*>(CursorImage),
                           static_cast<QWidget*>(PreviewImage), static_cast<QWidget*>(DetailImage)})
            w->hide();
    }
    Settings().datamode = view.dataMode;
    SynopBtn->setChecked(IsSurface(view.dataMode));
    TempBtn->setChecked(IsUpperAir(view.dataMode));
    KlimaBtn->setChecked(view.dataMode == DataMode::Climate);
    timeBoxes_.SetTimeScrollMenu();
    if (IsSurface(view.dataMode)) menus_.EnableForecastMenu();
}

void TMetViewForm::RefreshMap() {
    // The output window may keep itself open; then nothing is redrawn.
    InvisibleEdit->setFocus();
    TERMINPanel->setText(Q(TimeLabelText(CurrentTerm().TermDateTime, ClimateData().Month)));
    if (View().dataMode != DataMode::Climate) {
        decTimeBtn->setText("<");
        incTimeBtn->setText(">");
    }
    OBSCountPanel->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TestAndClearAbort();  // an Esc of an earlier drawing does not stop this one
    // A ranking belongs to the term and code it was made for: any other refresh ends it.
    if (!hiLoRefresh_ && (View().highs || View().lows)) {
        View().highs = View().lows = false;
        ResetHitList();
    }
    View().RefreshMap();
    RelabelCursorImage();
    QApplication::restoreOverrideCursor();
    std::string& topic = menus_.HelpTopic();
    topic = GetHelpContext(View().dataMode, IsUpperAir(View().dataMode) ? View().upperAirCode : View().surfaceCode,
                           topic.empty() ? HelpBrowser() : topic);
    HelpBrowser() = topic;
    SetHeader();
    menus_.UpdateShowHiddenMN();
    OBSCountPanel->setText(Q(View().countCaption));
    const Rgb c = View().countColour;
    OBSCountPanel->setStyleSheet(QString("color: rgb(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b));
    SpeciPanel->setText(Q(View().speciCaption));
    SpeciPanel->setVisible(!View().speciCaption.empty());
    // A map without values says why (a TEMP term without soundings also where the nearest ones are);
    // an upper-air map names the soundings it left out as still being written.
    const std::string emptyNotice = View().StatusNotice();
    if (!pinnedStatus_.empty()) {
        statusBar()->showMessage(Q(pinnedStatus_));
        emptyNoticeShown_ = true;
    } else if (!emptyNotice.empty()) {
        statusBar()->showMessage(Q(emptyNotice));
        emptyNoticeShown_ = true;
    } else if (emptyNoticeShown_) {
        statusBar()->clearMessage();
        emptyNoticeShown_ = false;
    }
    termView_.CheckNowBtn();
    InitButtons();
    ShowImage();
}

void TMetViewForm::ShowImage() {
    Image->setPixmap(QPixmap::fromImage(View().image));
    Image->resize(View().image.size());
}

void TMetViewForm::SetHeader() {
    const std::string caption = View().caption;
    QString title = Q(caption);
    if (!StartupSettingsInUse()) {
        // The settings file in use (a favourite, one of "-F" or "-C") ends the header,
        // right-aligned before the key, named as it is on disk.
        const QString tail = "(" + platform::ShownName(SettingsFileShownPath(Program().ini)) + ")";
        const auto key = caption.rfind("(KEY=");
        QString head = Q(key == std::string::npos ? caption : caption.substr(0, key));
        while (head.endsWith(' ')) head.chop(1);
        const int chars = width() / std::max(1, QFontInfo(font()).pixelSize());
        const int pad = std::max(1, chars - static_cast<int>(head.size() + tail.size()));
        title = head + QString(pad, ' ') + tail +
                (key == std::string::npos ? QString() : QString(40, ' ') + Q(caption.substr(key)));
    }
    // A tool's note stays in the caption until the tool ends; the header waits under it.
    if (!hint_.empty()) {
        savedCaption_ = title;
        setWindowTitle(Q(hint_));
        return;
    }
    setWindowTitle(title);
}

void TMetViewForm::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    SetHeader();
    if (!FirstShow) FollowTimer->start();
}

void TMetViewForm::FollowWindow() {
    // A picture map keeps its picture; a polygon map fills the window's free space
    // when that is larger than the set map size.
    if (FirstShow || MapSelected(MapList())) return;
    MapView& view = View();
    view.followSize = ScrollBox->maximumViewportSize();
    if (view.PictureSize() == view.image.size()) return;
    view.RedrawAndStoreMap(true);
    RefreshMap();
}

void TMetViewForm::RestoreWindowGeometry() {
    const TMapWindow& w = MapWindow();
    platform::FitWindow(this, w.width > 0 && w.height > 0 ? QSize(w.width, w.height) : size(), QPoint(w.left, w.top));
}

void TMetViewForm::UpdateON() {
    Program().auto_update = std::abs(Program().auto_update);
    updategauge->setStyleSheet("QProgressBar::chunk { background: rgb(0,255,0); }");
}

void TMetViewForm::UpdateOFF() {
    Program().auto_update = -std::abs(Program().auto_update);
    updategauge->setStyleSheet("QProgressBar::chunk { background: rgb(255,0,0); }");
}

void TMetViewForm::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            UpdateON();
        else
            UpdateOFF();
    }
    QMainWindow::changeEvent(e);
}

void TMetViewForm::SetInitialConditions() {
    TMapWindow& w = MapWindow();
    w.top = y();
    w.left = x();
    w.height = height();
    w.width = width();
    w.hScroll = ScrollBox->horizontalScrollBar()->value();
    w.vScroll = ScrollBox->verticalScrollBar()->value();
    Program().startkeySurface = View().surfaceCode;
    Program().startkeyUpperAir = View().upperAirCode;
    Program().startkeyClimate = View().climateCode;
}

namespace {

// Calls back once at the user's next key press, mouse press or wheel turn in
// any window of the program.
class UserActsWatch : public QObject {
public:
    explicit UserActsWatch(std::function<void()> acted) : acted_(std::move(acted)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (acted_ && (t == QEvent::KeyPress || t == QEvent::MouseButtonPress || t == QEvent::Wheel)) {
            QCoreApplication::instance()->removeEventFilter(this);
            std::function<void()> acted = std::move(acted_);
            acted_ = nullptr;
            acted();
        }
        return false;
    }

private:
    std::function<void()> acted_;
};

}  // namespace

void TMetViewForm::PinStatus(const std::string& text) {
    pinnedStatus_ = text;
    statusBar()->showMessage(Q(text));
    emptyNoticeShown_ = true;  // a redraw after the user has acted takes it away
    userActs_ = std::make_unique<UserActsWatch>([this] { pinnedStatus_.clear(); });
}

bool TMetViewForm::eventFilter(QObject* obj, QEvent* e) {
    if (obj == InvisibleEdit && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if ((ke->modifiers() & Qt::ControlModifier) && ke->key() == Qt::Key_S)
            InvisibleEditKeyPress(19);
        else
            keyPressEvent(ke);
        return true;
    }
    if (e->type() == QEvent::MouseButtonPress &&
        (obj == NowBtn || obj == decTimeBtn || obj == incTimeBtn || obj == TERMINPanel)) {
        Gauge->hide();
        if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            const QPoint left = TERMINPanel->mapTo(this, QPoint(0, 0));
            if (obj == TERMINPanel)
                FileMenu->popup(mapToGlobal(QPoint(left.x() + 50, height() - 50)));
            else
                TimeScrollMenu->popup(mapToGlobal(QPoint(left.x(), height() - 100)));
            return true;
        }
    }
    if (obj == CursorImage && e->type() == QEvent::MouseButtonPress) {
        CursorImageMouseDown(static_cast<QMouseEvent*>(e)->button());
        return true;
    }
    if (obj == CursorPanel && e->type() == QEvent::MouseButtonPress) {
        CursorPanelMouseDown(static_cast<QMouseEvent*>(e)->button());
        return true;
    }
    if (obj == CursorPanel && e->type() == QEvent::Enter) CursorPanelMouseMove();
    if (obj == TimeStepPanel && e->type() == QEvent::Enter) TimeStepPanelMouseMove();
    if ((obj == CursorPanel || obj == TimeStepPanel) && e->type() == QEvent::Leave) UpdateBevels();
    if (obj == Image) {
        switch (e->type()) {
            case QEvent::MouseButtonPress: {
                auto* me = static_cast<QMouseEvent*>(e);
                MouseDown(me->pos().x(), me->pos().y(), me->button(), me->modifiers());
                return true;
            }
            case QEvent::MouseMove: {
                const QPoint pos = static_cast<QMouseEvent*>(e)->pos();
                MouseMove(pos.x(), pos.y());
                break;
            }
            case QEvent::MouseButtonRelease: {
                auto* me = static_cast<QMouseEvent*>(e);
                MouseUp(me->pos().x(), me->pos().y(), me->button());
                return true;
            }
            case QEvent::Leave: HideHover(); break;
            default: break;
        }
    }
    return QMainWindow::eventFilter(obj, e);
}

void TMetViewForm::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Escape:
            SetAbortFlag();
            EndToolModes();
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
            termView_.GetTERMIN(Sender::decTimeBtn);
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            termView_.GetTERMIN(Sender::incTimeBtn);
            break;
        default: QMainWindow::keyPressEvent(e); return;
    }
    e->accept();
}

void TMetViewForm::closeEvent(QCloseEvent* e) {
    if (IsInteractive() && !startFailed_) {
        platform::Prompter& prompter = platform::CurrentPrompter();
        // Settings changed since the last save are not dropped unasked.
        if (!Program().exitsave && SettingsUnsaved()) {
            const platform::Answer a = prompter.Ask(GetLangText(545) + "\n" + GetLangText(8313),
                                                    platform::Answer::Yes, true);
            if (a == platform::Answer::Cancel) {
                e->ignore();
                return;
            }
            SetAbortFlag();
            if (a == platform::Answer::Yes) {
                SetInitialConditions();
                SaveSettings();
            }
        } else {
            if (prompter.Ask(GetLangText(545), platform::Answer::Yes) != platform::Answer::Yes) {
                e->ignore();
                return;
            }
            SetAbortFlag();
            if (Program().exitsave && prompter.Ask(GetLangText(546), platform::Answer::No) == platform::Answer::Yes) {
                SetInitialConditions();
                SaveSettings();
            }
        }
    }
    Timer->stop();
    TempMapClear(TheTempMap());
    e->accept();
}

void TMetViewForm::HiLoBtnClick(const char* control) {
    MapView& view = View();
    // only the stations of a surface map are ranked: an upper-air map says so and stays as it is
    if (IsUpperAir(view.dataMode)) {
        platform::CurrentPrompter().Message(GetLangText(kUpperAirNotRankedText));
        return;
    }
    TDisplayForm& out = DisplayForm();
    out.CloseNow();
    StationDisplay d{Settings().overlapping, view.highs, view.lows};
    const int sign = ChooseHighsLows(d, control);
    Settings().overlapping = d.allStations;
    view.highs = d.highs;
    view.lows = d.lows;
    InitButtons();
    RankHighsLows(view, sign);
    if (control != nullptr) {
        hiLoRefresh_ = true;
        RefreshMap();
        hiLoRefresh_ = false;
    }
    // A text count of 0 leaves the output window as it was.
    if (ExtremeList().textCount <= 0 || out.MemoLines().empty()) return;
    ShowHitList();
}

void TMetViewForm::ShowHitList() {
    TDisplayForm& out = DisplayForm();
    // As wide as the ranking's lines, not as the main window.
    out.ShowMemo(-1, -1, 0, 0, GetLangText(593) + " : " + MapParamCaption(View().surfaceCode, CurrentTerm().TermDateTime),
                 "", "");
    out.SetRebuild([this] {
        if (!ExtremeListNotEmpty(ExtremeList())) return;
        HitListText(OBSPlotter(), static_cast<std::uint16_t>(View().surfaceCode), CurrentTermFiles());
        ShowHitList();
    });
}

void TMetViewForm::HitListBtnClick(bool fromButton) {
    TExtremeList& list = ExtremeList();
    if (fromButton) {
        const int entry = ExtremeListCurrent(list);
        if (entry > 0) {
            SetSelectedObs(OBSPlotter(), entry);
            // The window shows the list (the station picture when the list has no lines), sized to it.
            const std::string caption =
                ExtremeList().textCount > 0
                    ? GetLangText(593) + " : " +
                          MapParamCaption(View().surfaceCode, CurrentTerm().TermDateTime)
                    : GetLangText(594);
            ShowStationImage(0, caption);
        }
    }
    ResetHitList();
    View().highs = View().lows = false;
    HitListBtn->setChecked(false);
    HitListBtn->hide();
}

void TMetViewForm::GTSmnClick() {
    if (!FileExists(kGtsRangeFile)) return;
    TDisplayForm& out = DisplayForm();
    GTSStatistics(OBSPlotter(), CurrentTermFiles(), kGtsRangeFile, View().showHidden);
    out.ShowMemo(-1, -1, 0, 0, GetLangText(400), "", "");
    out.SetRebuild([this] { GTSmnClick(); });
}

void TMetViewForm::SaveINIBtnClick() {
    SaveINI(ConfigPanel->ItemIndex(), [this] { SetInitialConditions(); });
    SetHeader();  // a Yes makes the start-up settings the ones in use
}

void TMetViewForm::InitButtons() {
    ButtonInputs inputs = CurrentButtonInputs();
    inputs.soilDepth = panels_.SoilDepth;
    inputs.colourCode = ColourCode;
    inputs.nilReports = NilReports;
    const ButtonRules rules = InitButtonRules(inputs);
    ApplyButtonRules(*this, rules);
    ApplyDisplayRules(rules);
    // the climate map needs the climate file
    if (!ClimateFileExists()) KlimaBtn->setEnabled(false);
}

bool TMetViewForm::ConfigPanelClick(bool fromPanel) { return SwitchSettings(fromPanel, Program().ini); }

bool TMetViewForm::FavouriteClick(const DateiName& file) { return SwitchSettings(false, file); }

bool TMetViewForm::SwitchSettings(bool fromPanel, const DateiName& favourite) {
    const char letter = Program().config;
    // A favourite stands outside A-D: it carries no letter.
    if (!SelectConfiguration(fromPanel ? ConfigPanel->ItemIndex() : -1, fromPanel, favourite)) {
        if (letter >= 'A' && letter <= 'D') ConfigPanel->SetItemIndex(letter - 'A');  // no click: nothing loads
        return false;
    }
    View().zoomLevel = 0;
    const TDateTime term = CurrentTerm().TermDateTime;
    menus_.ApplyLanguage();
    FirstShow = true;
    FormShow();
    if (IsInteractive()) {
        CurrentTerm().TermDateTime = term;
        termView_.GetTERMIN(Sender::None);
    }
    ScrollBox->horizontalScrollBar()->setValue(MapWindow().hScroll);
    ScrollBox->verticalScrollBar()->setValue(MapWindow().vScroll);
    return true;
}

void TMetViewForm::ReloadTerm() { termView_.GetTERMIN(Sender::None); }

void TMetViewForm::RelabelTerm() {
    TERMINPanel->setText(Q(TimeLabelText(CurrentTerm().TermDateTime, ClimateData().Month)));
    if (!FirstShow && View().dataMode == DataMode::Climate) ChangeMonth(0);
}

void TMetViewForm::ConnectParts() {
    // The term buttons and panel, the map's zoom buttons, help and settings.
    for (const auto& [button, sender] :
         {std::pair{NowBtn, Sender::NowBtn}, std::pair{decTimeBtn, Sender::decTimeBtn},
          std::pair{incTimeBtn, Sender::incTimeBtn}})
        connect(button, &QToolButton::clicked, this, [this, sender] { termView_.GetTERMIN(sender); });
    connect(TERMINPanel, &QPushButton::clicked, this, [this] { termView_.GetTERMIN(Sender::TERMINPanel); });
    connect(ZoomInBtn, &QToolButton::clicked, this, [this] { mapArea_.ZoomInMNClick(MapSender::ZoomInBtn); });
    connect(ZoomOutBtn, &QToolButton::clicked, this,
            [this] { mapArea_.ZoomOutMNClick(MapSender::ZoomOutBtn); });
    connect(AutoZoomBtn, &QToolButton::clicked, this, [this] { mapArea_.AutoZoomBtnClick(); });
    connect(HelpBtn, &QToolButton::clicked, this, [this] { menus_.HilfeMNClick(false); });
    connect(SettingsBtn, &QToolButton::clicked, this, [this] { menus_.ConfigMNClick("SettingsBtn"); });
    // A click switches; the first show sets the index without one.
    connect(ConfigPanel->Buttons(), &QButtonGroup::idClicked, this, [this] { ConfigPanelClick(true); });
    connect(HiBtn, &QToolButton::clicked, this, [this] { HiLoBtnClick("HiBtn"); });
    connect(LoBtn, &QToolButton::clicked, this, [this] { HiLoBtnClick("LoBtn"); });
    connect(HitListBtn, &QToolButton::clicked, this, [this] { HitListBtnClick(true); });
    connect(TimeStepPanel, &QPushButton::clicked, this, [this] {
        TimeScrollMenu->popup(
            mapToGlobal(QPoint(TERMINPanel->mapTo(this, QPoint(0, 0)).x(), height() - 100)));
    });
    // The data modes.
    connect(SynopBtn, &QToolButton::clicked, this, [this] {
        SetDataMode(DataMode::Synop);
        View().RedrawAndStoreMap(true);
        if (!FirstShow) RefreshMap();
        // A term with flagged reports shows the next of them.
        TOBSPlotter& p = OBSPlotter();
        if (!FirstShow && p.Labels.flaggedReports && SelectNextFlaggedObs(p, CurrentTermFiles(), View().showHidden))
            ShowStationImage(5);
    });
    connect(KlimaBtn, &QToolButton::clicked, this, [this] { KlimaMNClick(View().climateCode); });
    connect(TempBtn, &QToolButton::clicked, this, [this] {
        SetDataMode(DataMode::Temp);
        View().RedrawAndStoreMap(true);
        if (!FirstShow) RefreshMap();
    });

    // The menu items of the term, the window and the map.
    for (const TermMenuItem& it : TermMenuItems()) {
        const Sender sender = it.request;
        connect(menus_.Item(it.name), &QAction::triggered, this,
                [this, sender] { termView_.GetTERMIN(sender); });
    }
    connect(menus_.Item("SaveINIMN"), &QAction::triggered, this, &TMetViewForm::SaveINIBtnClick);
    connect(menus_.Item("SeeReiseStatMN"), &QAction::triggered, this, [this] {
        Timer->stop();
        ShipVoyageReport(CurrentTerm().CurrentSynopFile,
                         DeletedRecords(OBSPlotter().TermTable, View().showHidden));
        Timer->start();
    });
    connect(menus_.Item("PrintMN"), &QAction::triggered, this, [this] {
        Timer->stop();
        RunMapPrint(this, View());
        if (!ExtremeListNotEmpty(ExtremeList()))
            View().highs = View().lows = false;  // a hardcopy ends the ranking
        InitButtons();
        ShowImage();
        SetHeader();
        Timer->start();
    });
    connect(menus_.Item("DiagramMN"), &QAction::triggered, this, &TMetViewForm::DiagramMNClick);
    connect(menus_.Item("SaveasABCD"), &QAction::triggered, this,
            [this] { SaveasABCD(true, [this] { SetInitialConditions(); }); });
    connect(menus_.Item("SaveFavoriteMN"), &QAction::triggered, this, [this] {
        DateiName rec = PathRecord(Program().favourites);
        rec.name.assign(1, '*');
        if (FileSaveDialog("INI|*.ini", rec) == 0) SaveFavourite(rec, [this] { SetInitialConditions(); });
        SetHeader();
    });
    BuildParamMenus(
        ParamMenu, [this] { return panels_.Periods(); }, [this](int code) { SelectMapParameter(code); },
        [this](const std::string& control) { TempMNClick(control); });
    if (QMenu* climate = ParamMenu->findChild<QMenu*>("ParamClimateMenu")) {
        climate->addSeparator();
        QAction* values = climate->addAction(Q(GetLangText(365)));
        values->setObjectName("KlimawerteMN");
        connect(values, &QAction::triggered, this, &TMetViewForm::ShowClimateData);
    }
    for (const MapMenuItem& it : MapMenuItems()) {
        const MapSender sender = it.sender;
        std::function<void()> run;
        switch (it.command) {
            case MapMenuItem::Command::Choose:
                run = [this, sender] { mapArea_.ReadKarteMNClick(sender); };
                break;
            case MapMenuItem::Command::ZoomIn:
                run = [this, sender] { mapArea_.ZoomInMNClick(sender); };
                break;
            case MapMenuItem::Command::ZoomOut:
                run = [this, sender] { mapArea_.ZoomOutMNClick(sender); };
                break;
            case MapMenuItem::Command::StepIn:
                run = [this, sender] { mapArea_.StepInMNClick(sender); };
                break;
        }
        connect(menus_.Item(it.name), &QAction::triggered, this, run);
    }
    connect(GTSmn, &QAction::triggered, this, &TMetViewForm::GTSmnClick);
    connect(menus_.Item("HiListMN"), &QAction::triggered, this, [this] { HiLoBtnClick("HiListMN"); });
}

}  // namespace nv
