#include "upperair/tempmap.h"
#include "shell/ui/mapoverlay.h"
#include "shell/ui/metview.h"
#include "shell/configs.h"
#include "shell/serversync.h"
#include "shell/menutexts.h"
#include "shell/ui/aboutbox.h"
#include "shell/ui/configdlg.h"
#include "shell/ui/mfavour.h"

#include <QAbstractButton>
#include <QAction>
#include <QHash>
#include <QButtonGroup>
#include <QRadioButton>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

#include <cmath>
#include <functional>

#include "foundation/datedfiles.h"
#include "foundation/dfiles.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/dtimezone.h"
#include "foundation/filedialogs.h"
#include "foundation/numeric.h"
#include "foundation/shellservices.h"
#include "foundation/ui/dialogs.h"
#include "foundation/ui/displaywindow.h"
#include "platform/cp1252.h"
#include "platform/prompter.h"
#include "foundation/meteor.h"
#include "archive/icons.h"
#include "shell/buttonrules.h"
#include "shell/iconsetup.h"
#include "shell/helpcontext.h"
#include "shell/ui/docform.h"
#include "shell/hitlist.h"
#include "astro/ui/dsunmoon.h"
#include "surface/stationtools.h"
#include "surface/voyage.h"
#include "upperair/temptimeseries.h"
#include "surface/climate.h"
#include "shell/mapprint.h"
#include "shell/mapview.h"
#include "shell/paramtable.h"
#include "shell/ui/captions.h"
#include "shell/ui/parammenu.h"
#include "shell/ui/printoption.h"
#include "settings/metini.h"
#include "upperair/settingsfile.h"
#include "shell/sethelpers.h"
#include "shell/startup.h"
#include "shell/termmodel.h"
#include "surface/dmaps.h"
#include "surface/extremes.h"
#include "surface/gtsstats.h"
#include "surface/mapdefs.h"
#include "surface/plotcells.h"
#include "surface/maplabels.h"
#include "surface/stationtools.h"
#include "surface/polygons.h"
#include "surface/synopmap.h"
#include "surface/synopsta.h"
#include "surface/synopstr.h"
#include "upperair/ui/diagramform.h"

namespace nv {

namespace {
// The main window of the run, for the lower layers' progress, scrolling and search.
TMetViewForm* currentForm = nullptr;
}  // namespace


QToolButton* Tool(QWidget* parent, const char* name, const QString& text, bool checkable) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setCheckable(checkable);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

namespace {

QString Q(const std::string& cp1252) { return platform::FromCp1252(cp1252); }

// This program's temporary files in the folder it shares with the decoder.
const char* const kOwnIncomingTemporaries = "incoming\\~nubivane*.tmp";
const char* const kGtsRangeFile = "wmo\\block.lst";

// Surface codes offered until the full parameter menu is wired in.

// The window's widgets and actions by name, each the one findChild finds first (the
// children of an object before their own children): one walk over the window for
// all the controls the button rules name, not one per control.
struct NamedControls {
    QHash<QString, QWidget*> widgets;
    QHash<QString, QAction*> actions;
    explicit NamedControls(const QObject* root) { Walk(root); }
    void Walk(const QObject* parent) {
        for (QObject* c : parent->children()) {
            const QString name = c->objectName();
            if (name.isEmpty()) continue;
            if (auto* w = qobject_cast<QWidget*>(c)) {
                if (!widgets.contains(name)) widgets.insert(name, w);
            } else if (auto* a = qobject_cast<QAction*>(c)) {
                if (!actions.contains(name)) actions.insert(name, a);
            }
        }
        for (QObject* c : parent->children()) Walk(c);
    }
};

}  // namespace

TMetViewForm::TMetViewForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName("MetViewForm");
    BuildControls();
    BuildMenus();
    BuildMapInteraction();
    BuildMapTools();
    BuildUpperAirControls();
    ApplyLanguage();
    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &TMetViewForm::TimerTimer);
    LogoTimer = new QTimer(this);
    LogoTimer->setObjectName("LogoTimer");
    LogoTimer->setSingleShot(true);
    LogoTimer->setInterval(5000);
    FollowTimer = new QTimer(this);
    FollowTimer->setObjectName("FollowTimer");
    FollowTimer->setSingleShot(true);
    FollowTimer->setInterval(150);
    connect(FollowTimer, &QTimer::timeout, this, &TMetViewForm::FollowWindow);

    // Long loops report here; user input waits until the drawing ends.
    currentForm = this;
    SetPendingMessagesProcessed(true);

    // Creation: the term starts at the current UTC hour.
    CurrentTerm().TermDateTime = std::floor(NowUTC() * 24 + 1e-9) / 24;
    View().surfaceCode = Program().startkeySurface;
    View().upperAirCode = Program().startkeyUpperAir;
    View().climateCode = Program().startkeyClimate;
    resize(1100, 820);
}

TMetViewForm::~TMetViewForm() {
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

void TMetViewForm::BuildControls() {
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    SpeedButtonPanel = new QWidget(central);
    SpeedButtonPanel->setObjectName("SpeedButtonPanel");
    SpeedButtonPanel->setFixedWidth(76);
    auto* col = new QVBoxLayout(SpeedButtonPanel);
    col->setContentsMargins(2, 2, 2, 2);
    NowBtn = Tool(SpeedButtonPanel, "NowBtn", "Now", true);
    decTimeBtn = Tool(SpeedButtonPanel, "decTimeBtn", "<");
    incTimeBtn = Tool(SpeedButtonPanel, "incTimeBtn", ">");
    TimeStepPanel = new QPushButton(SpeedButtonPanel);
    TimeStepPanel->setObjectName("TimeStepPanel");
    TimeStepPanel->setFocusPolicy(Qt::NoFocus);
    SynopBtn = Tool(SpeedButtonPanel, "SynopBtn", "SYNOP", true);
    TempBtn = Tool(SpeedButtonPanel, "TempBtn", "TEMP", true);
    KlimaBtn = Tool(SpeedButtonPanel, "KlimaBtn", "Klima", true);
    ZoomInBtn = Tool(SpeedButtonPanel, "ZoomInBtn", "+");
    ZoomOutBtn = Tool(SpeedButtonPanel, "ZoomOutBtn", "-");
    AutoZoomBtn = Tool(SpeedButtonPanel, "AutoZoomBtn", "Auto", true);
    DiskSpaceBtn = Tool(SpeedButtonPanel, "DiskSpaceBtn", "Disk");
    HelpBtn = Tool(SpeedButtonPanel, "HelpBtn", "?");
    SettingsBtn = Tool(SpeedButtonPanel, "SettingsBtn", "...");
    HelpBtn->setToolTip(Q(GetLangText(358)));
    DiskSpaceBtn->hide();
    HiBtn = Tool(SpeedButtonPanel, "HiBtn", "Hi", true);
    LoBtn = Tool(SpeedButtonPanel, "LoBtn", "Lo", true);
    HitListBtn = Tool(SpeedButtonPanel, "HitListBtn", "Hit", true);
    HitListBtn->hide();
    auto* steps = new QHBoxLayout;
    steps->addWidget(decTimeBtn);
    steps->addWidget(incTimeBtn);
    col->addWidget(NowBtn);
    col->addLayout(steps);
    col->addWidget(TimeStepPanel);
    col->addSpacing(8);
    col->addWidget(SynopBtn);
    col->addWidget(TempBtn);
    col->addWidget(KlimaBtn);
    col->addSpacing(8);
    auto* zoom = new QHBoxLayout;
    zoom->addWidget(ZoomInBtn);
    zoom->addWidget(ZoomOutBtn);
    col->addLayout(zoom);
    col->addWidget(AutoZoomBtn);
    col->addWidget(HelpBtn);
    col->addWidget(SettingsBtn);
    col->addSpacing(8);
    auto* hiLo = new QHBoxLayout;
    hiLo->addWidget(HiBtn);
    hiLo->addWidget(LoBtn);
    col->addLayout(hiLo);
    col->addWidget(HitListBtn);
    col->addStretch(1);
    col->addWidget(DiskSpaceBtn);
    row->addWidget(SpeedButtonPanel);

    ScrollBox = new QScrollArea(central);
    ScrollBox->setObjectName("ScrollBox");
    Image = new QLabel;
    Image->setObjectName("Image");
    Image->setMouseTracking(true);
    Image->installEventFilter(this);
    ScrollBox->setWidget(Image);
    // The zoom rectangle lies over the map, so the map itself stays untouched.
    SelectionOverlay = new MapOverlayWidget(Image, [](ImageCanvas& canvas) {
        MapFrame& frame = CurrentMap();
        const Point corner = frame.SelectionCorner();
        frame.DrawSelectionRect(&canvas, corner.x, corner.y);
    });
    SelectionOverlay->setObjectName("SelectionOverlay");
    SelectionOverlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    SelectionOverlay->hide();
    // Configuration and unit panels stack above the map in their order.
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    TopPanel = new QWidget(central);
    TopPanel->setObjectName("TopPanel");
    auto* top = new QVBoxLayout(TopPanel);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    ConfigPanel = new RadioGroup(TopPanel, "ConfigPanel", Q(GetLangText(355)), {"A", "B", "C", "D"}, Qt::Horizontal);
    // No configuration is chosen until the first show takes the setting.
    ConfigPanel->Buttons()->setExclusive(false);
    ConfigPanel->Item(0)->setChecked(false);
    ConfigPanel->Buttons()->setExclusive(true);
    auto* configRow = new QHBoxLayout;
    configRow->addWidget(ConfigPanel);
    configRow->addStretch(1);
    top->addLayout(configRow);
    BuildUnitPanels();
    right->addWidget(TopPanel);
    right->addWidget(ScrollBox, 1);
    row->addLayout(right, 1);
    setCentralWidget(central);

    // The invisible edit holds the keyboard focus for the map's keys.
    InvisibleEdit = new QLineEdit(central);
    InvisibleEdit->setObjectName("InvisibleEdit");
    InvisibleEdit->setGeometry(-100, -100, 10, 10);
    InvisibleEdit->installEventFilter(this);

    // The SYNOP and TEMP time boxes lie over the map, hidden until asked for.
    auto timeBox = [this](QWidget*& panel, QListWidget*& box, const char* panelName, const char* boxName) {
        panel = new QWidget(ScrollBox);
        panel->setObjectName(panelName);
        auto* tl = new QVBoxLayout(panel);
        tl->setContentsMargins(0, 3, 0, 3);
        box = new QListWidget(panel);
        box->setObjectName(boxName);
        box->setFont(QFont("DejaVu Sans Mono", 9));
        tl->addWidget(box);
        panel->hide();
    };
    timeBox(SynopTimePanel, SynopTimeBox, "SynopTimePanel", "SynopTimeBox");
    timeBox(TempTimeBoxPanel, TempTimeBox, "TempTimeBoxPanel", "TempTimeBox");

    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    TERMINPanel = new QPushButton(bar);
    TERMINPanel->setObjectName("TERMINPanel");
    TERMINPanel->setFocusPolicy(Qt::NoFocus);
    TimePanel = new QLabel(bar);
    TimePanel->setObjectName("TimePanel");
    OBSCountPanel = new QLabel(bar);
    OBSCountPanel->setObjectName("OBSCountPanel");
    SpeciPanel = new QLabel(bar);
    SpeciPanel->setObjectName("SpeciPanel");
    CursorPanel = new QLabel(bar);
    CursorPanel->setObjectName("CursorPanel");
    Gauge = new QProgressBar(bar);
    Gauge->setObjectName("Gauge");
    Gauge->setMaximumWidth(150);
    Gauge->hide();
    updategauge = new QProgressBar(bar);
    updategauge->setObjectName("updategauge");
    updategauge->setMaximumWidth(60);
    updategauge->setTextVisible(false);
    updategauge->hide();
    bar->addWidget(TERMINPanel);
    bar->addWidget(OBSCountPanel);
    bar->addWidget(SpeciPanel);
    bar->addWidget(CursorPanel, 1);
    bar->addPermanentWidget(Gauge);
    bar->addPermanentWidget(updategauge);
    bar->addPermanentWidget(TimePanel);
    BuildDisplayPanel();  // under the unit panels; the report count is one of its switches

    connect(NowBtn, &QToolButton::clicked, this, [this] { GetTERMIN(Sender::NowBtn); });
    connect(decTimeBtn, &QToolButton::clicked, this, [this] { GetTERMIN(Sender::decTimeBtn); });
    connect(incTimeBtn, &QToolButton::clicked, this, [this] { GetTERMIN(Sender::incTimeBtn); });
    connect(TERMINPanel, &QPushButton::clicked, this, [this] { GetTERMIN(Sender::TERMINPanel); });
    connect(ZoomInBtn, &QToolButton::clicked, this, [this] { ZoomInMNClick(MapSender::ZoomInBtn); });
    connect(ZoomOutBtn, &QToolButton::clicked, this, [this] { ZoomOutMNClick(MapSender::ZoomOutBtn); });
    connect(AutoZoomBtn, &QToolButton::clicked, this, &TMetViewForm::AutoZoomBtnClick);
    connect(HelpBtn, &QToolButton::clicked, this, [this] { HilfeMNClick(false); });
    connect(SettingsBtn, &QToolButton::clicked, this, [this] { ConfigMNClick("SettingsBtn"); });
    // A click switches; the first show sets the index without one.
    connect(ConfigPanel->Buttons(), &QButtonGroup::idClicked, this, [this] { ConfigPanelClick(true); });
    connect(HiBtn, &QToolButton::clicked, this, [this] { HiLoBtnClick("HiBtn"); });
    connect(LoBtn, &QToolButton::clicked, this, [this] { HiLoBtnClick("LoBtn"); });
    connect(HitListBtn, &QToolButton::clicked, this, [this] { HitListBtnClick(true); });
    connect(SynopTimeBox, &QListWidget::itemClicked, this, [this] { GetTERMIN(Sender::SynopTimeBox); });
    connect(TimeStepPanel, &QPushButton::clicked, this,
            [this] { TimeScrollMenu->popup(mapToGlobal(QPoint(TERMINPanel->mapTo(this, QPoint(0, 0)).x(), height() - 100))); });
    connect(SynopBtn, &QToolButton::clicked, this, [this] {
        SetDataMode(DataMode::Synop);
        View().RedrawAndStoreMap(true, false);
        if (!FirstShow) RefreshMap();
        // A term with flagged reports shows the next of them.
        TOBSPlotter& p = OBSPlotter();
        if (!FirstShow && p.Labels.flaggedReports && SelectNextFlaggedObs(p)) ShowStationImage(5);
    });
    // Right-button presses open the time-step and file menus.
    for (QWidget* b : {static_cast<QWidget*>(NowBtn), static_cast<QWidget*>(decTimeBtn),
                       static_cast<QWidget*>(incTimeBtn), static_cast<QWidget*>(TERMINPanel)})
        b->installEventFilter(this);
    connect(KlimaBtn, &QToolButton::clicked, this, [this] { KlimaMNClick(View().climateCode); });
    connect(TempBtn, &QToolButton::clicked, this, [this] {
        SetDataMode(DataMode::Temp);
        View().RedrawAndStoreMap(true, false);
        if (!FirstShow) RefreshMap();
    });
}

void TMetViewForm::BuildMenus() {
    FileMenu = menuBar()->addMenu("&Datei");
    FileMenu->setObjectName("FileMenu");
    QAction* save = FileMenu->addAction("Einstellungen speichern");
    save->setObjectName("SaveINIMN");
    save->setShortcut(QKeySequence("Ctrl+S"));
    connect(save, &QAction::triggered, this, &TMetViewForm::SaveINIBtnClick);
    struct FileItem {
        const char* name;
        const char* text;
        Sender sender;
    };
    for (const FileItem& it : {FileItem{"OpenFileMN", "Datei öffnen ...", Sender::OpenFileMN},
                               FileItem{"OpenSynopMN", "SYNOP-Datei öffnen ...", Sender::OpenSynopMN},
                               FileItem{"SingleDateMN", "Termin ...", Sender::SingleDateMN},
                               FileItem{"ServerThisDateMN", "Server: dieser Termin", Sender::ServerThisDateMN},
                               FileItem{"ServerSingleDateMN", "Server: Termin ...", Sender::ServerSingleDateMN},
                               FileItem{"ServerTimeSpanMN", "Server: Zeitraum ...", Sender::ServerTimeSpanMN},
                               FileItem{"Server24hMN", "Server: 24 Stunden", Sender::Server24hMN}}) {
        QAction* a = FileMenu->addAction(QString::fromUtf8(it.text));
        a->setObjectName(it.name);
        const Sender sender = it.sender;
        connect(a, &QAction::triggered, this, [this, sender] { GetTERMIN(sender); });
    }
    FileMenu->addSeparator();
    QAction* showFile = FileMenu->addAction(Q(GetLangText(480)));
    showFile->setObjectName("ShowFileMN");
    showFile->setCheckable(true);
    connect(showFile, &QAction::triggered, this, [this] { ShowFileMNClick(); });
    QAction* voyage = FileMenu->addAction(Q(GetLangText(481)));
    voyage->setObjectName("SeeReiseStatMN");
    connect(voyage, &QAction::triggered, this, [this] { SeeReiseStatMNClick(); });
    QAction* n4 = FileMenu->addSeparator();
    n4->setObjectName("N4");
    QAction* print = FileMenu->addAction("Drucken / Hardcopy...");
    print->setObjectName("PrintMN");
    connect(print, &QAction::triggered, this, [this] {
        Timer->stop();
        RunMapPrint(this, View());
        if (!ExtremeListNotEmpty(ExtremeList())) View().highs = View().lows = false;  // a hardcopy ends the ranking
        InitButtons();
        ShowImage();
        SetHeader();
        Timer->start();
    });
    QAction* asMap = FileMenu->addAction("Als Bildkarte speichern...");
    asMap->setObjectName("SaveMapMN");
    connect(asMap, &QAction::triggered, this, [this] { SaveAsPictureMap(View(), platform::CurrentPrompter()); });
    QAction* diagram = FileMenu->addAction(Q(GetLangText(362)));
    diagram->setObjectName("DiagramMN");
    connect(diagram, &QAction::triggered, this, &TMetViewForm::DiagramMNClick);
    QAction* exitItem = FileMenu->addAction("Beenden");
    exitItem->setObjectName("ExitMN");
    connect(exitItem, &QAction::triggered, this, &QWidget::close);

    SettingsMenu = menuBar()->addMenu("&Einstellungen");
    SettingsMenu->setObjectName("SettingsMenu");
    const char* const pageItems[] = {"PresentCfgMN", "SearchSettingsMN", "PathCFGMN", "PolygonCfgMN", "BitmapCFGMN"};
    for (int page = 0; page < 5; ++page) {
        QAction* a = SettingsMenu->addAction(pageItems[page]);
        a->setObjectName(pageItems[page]);
        connect(a, &QAction::triggered, this, [this, a] { ConfigMNClick(a->objectName().toStdString()); });
    }
    SettingsMenu->addSeparator();
    SettingsMenu->addAction(save);
    QAction* abcd = SettingsMenu->addAction("SaveasABCD");
    abcd->setObjectName("SaveasABCD");
    connect(abcd, &QAction::triggered, this, [this] { SaveasABCD(true, [this] { SetInitialConditions(); }); });
    QAction* fav = SettingsMenu->addAction("SaveFavoriteMN");
    fav->setObjectName("SaveFavoriteMN");
    connect(fav, &QAction::triggered, this, [this] {
        DateiName rec = PathRecord(Program().favourites);
        rec.name = "*";
        if (FileSaveDialog("INI|*.ini", rec) == 0) SaveFavourite(rec, [this] { SetInitialConditions(); });
    });
    QAction* favWindow = SettingsMenu->addAction("MyFavoriteWindowMN");
    favWindow->setObjectName("MyFavoriteWindowMN");
    connect(favWindow, &QAction::triggered, this, [this] { ShowFavourites(); });

    ParamMenu = menuBar()->addMenu("&Parameter");
    ParamMenu->setObjectName("ParamMenu");
    BuildParamMenus(
        ParamMenu, [this] { return Periods(); }, [this](int code) { SelectMapParameter(code); },
        [this](const std::string& control) { TempMNClick(control); });
    if (QMenu* climate = ParamMenu->findChild<QMenu*>("ParamClimateMenu")) {
        climate->addSeparator();
        QAction* values = climate->addAction(Q(GetLangText(365)));
        values->setObjectName("KlimawerteMN");
        connect(values, &QAction::triggered, this, &TMetViewForm::ShowClimateData);
    }

    MapMenu = menuBar()->addMenu("&Karte");
    MapMenu->setObjectName("MapMenu");
    MapPopMenu = new QMenu(this);
    MapPopMenu->setObjectName("MapPopMenu");
    struct MapItem {
        QMenu* menu;
        const char* name;
        const char* text;
        std::function<void()> run;
    };
    const MapItem mapItems[] = {
        {MapMenu, "KarteMN", "Karte wählen ...", [this] { ReadKarteMNClick(MapSender::KarteMN); }},
        {MapMenu, "ZoomInMN", "Vergrößern", [this] { ZoomInMNClick(MapSender::KarteMN); }},
        {MapMenu, "ZoomOutMN", "Ganze Karte", [this] { ZoomOutMNClick(MapSender::KarteMN); }},
        {MapMenu, "StepInMN", "Schrittweise vergrößern", [this] { StepInMNClick(MapSender::StepInMN); }},
        {MapPopMenu, "ZoomInPopMN", "Vergrößern", [this] { ZoomInMNClick(MapSender::ZoomInPopMN); }},
        {MapPopMenu, "ZoomOutPopMN", "Ganze Karte", [this] { ZoomOutMNClick(MapSender::KarteMN); }},
        {MapPopMenu, "NachbarMN", "Nachbarkarte", [this] { ReadKarteMNClick(MapSender::NachbarMN); }},
        {MapPopMenu, "KartePopMN", "Karte wählen ...", [this] { ReadKarteMNClick(MapSender::KartePopMN); }},
    };
    for (const MapItem& it : mapItems) {
        QAction* a = it.menu->addAction(QString::fromUtf8(it.text));
        a->setObjectName(it.name);
        connect(a, &QAction::triggered, this, it.run);
    }
    MapMenu->addSeparator();
    ShowHiddenMN = MapMenu->addAction(Q(GetLangText(367)));
    ShowHiddenMN->setObjectName("ShowHiddenMN");
    ShowHiddenMN->setCheckable(true);
    ShowHiddenMN->setVisible(false);
    connect(ShowHiddenMN, &QAction::triggered, this, [this](bool on) {
        View().showHidden = on;
        RefreshMap();
    });
    GTSmn = MapMenu->addAction("GTS-Statistik");
    GTSmn->setObjectName("GTSmn");
    connect(GTSmn, &QAction::triggered, this, &TMetViewForm::GTSmnClick);
    QAction* highs = MapMenu->addAction(Q(GetLangText(368)));
    highs->setObjectName("HiListMN");
    connect(highs, &QAction::triggered, this, [this] { HiLoBtnClick("HiListMN"); });

    TimeScrollMenu = menuBar()->addMenu("&Zeitschritt");
    TimeScrollMenu->setObjectName("TimeScrollMenu");
    for (const TimeStepItem& it : TimeStepMenu()) {
        QAction* a = TimeScrollMenu->addAction(it.name);
        a->setObjectName(it.name);
        a->setCheckable(true);
        const double step = it.step;
        connect(a, &QAction::triggered, this, [this, step] { TimeScrollMNClick(step); });
    }

    QMenu* help = menuBar()->addMenu(Q(GetLangText(412)));
    help->setObjectName("HelpMenu");
    QAction* mapHelp = help->addAction(Q(GetLangText(356)));
    mapHelp->setObjectName("HilfeMN");
    connect(mapHelp, &QAction::triggered, this, [this] { HilfeMNClick(false); });
    QAction* contents = help->addAction(Q(GetLangText(357)));
    contents->setObjectName("HilfeInhaltMN");
    connect(contents, &QAction::triggered, this, [this] { HilfeMNClick(true); });
    QAction* about = help->addAction(Q(GetLangText(361)));
    about->setObjectName("AboutMN");
    connect(about, &QAction::triggered, this, [this] { AboutMNClick(); });
}

void TMetViewForm::AboutMNClick() {
    ShowAboutBox();
}

void TMetViewForm::HilfeMNClick(bool contents) {
    // The contents leave the topic of the window alone for the next help.
    std::string page = contents ? std::string("index.htm") : HelpBrowser();
    ShowHelpPage(page, "", false);
}

void TMetViewForm::ApplyLanguage() {
    if (TDocForm* doc = DocForm()) {
        doc->SetCaption("Nubivane-" + Q(GetLangText(160)));
        doc->ApplyLanguage();
    }
    ApplyCaptions(this, ParamMenu);
    ApplyCaption(ParamMenu);
    RetitleParamMenus(ParamMenu);
    // The settings menu shares its captions with the dialog's title and pages.
    if (const std::string t = GetLangText(718); !t.empty()) SettingsMenu->setTitle(Q(t));
    const char* const pageItems[] = {"PresentCfgMN", "SearchSettingsMN", "PathCFGMN", "PolygonCfgMN", "BitmapCFGMN"};
    for (int i = 0; i < 5; ++i)
        if (const std::string t = GetLangText(719 + i); !t.empty())
            if (auto* a = findChild<QAction*>(pageItems[i])) a->setText(Q(t));
    // What the window built from texts before: the step hints and the caption of the map shown.
    SetTimeScrollHint();
    if (!View().caption.empty()) {
        View().caption = View().Caption();
        SetHeader();
    }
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
        view.RedrawAndStoreMap(true, false);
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
        View().RedrawAndStoreMap(true, false);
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
    if (f.View()) f.View()->Show(f, f.Geometry());
}

void TMetViewForm::showEvent(QShowEvent* e) {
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
    // "incoming\" is shared with the decoder and downloads: only this
    // program's own temporary files go, once at start.
    DeleteFilesByMask(kOwnIncomingTemporaries);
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
    std::string message;
    if (MapSelected(MapList()) && view.ReadBitMap()) {
        // A picture map is the background.
    } else if (!PrepareMap(message)) {
        TPolygones& poly = CurrentPolygons();
        if (!SelectBlnDir(poly, CurrentMap(), platform::CurrentPrompter(), "bln") || !PrepareMap(message)) {
            platform::CurrentPrompter().Message(message, platform::MessageKind::Error);
            startFailed_ = true;
            close();
            return;
        }
    }
    SetUnitButtons();
    const int storedMode = static_cast<int>(Settings().datamode);
    view.dataMode = storedMode >= 1 && storedMode <= 5 ? Settings().datamode : DataMode::Synop;
    SetTimeScrollMenu();
    SetTimeScrollHint();
    // Without a set the settings window's icon chooser asks, as often as a chosen file fails.
    LoadIconSets(true, [] {
        TConfigDlg* d = ConfigDlg();
        if (!d) return std::string();
        d->ICNLabel->setText(Q(Program().ICB_file));
        return d->ICNBtnClick() ? NativePath(platform::ToCp1252(d->ICNLabel->text())) : std::string();
    });

    // The switches of the command line, in their order.
    const FirstShowSwitches sw = ParseFirstShowSwitches(NowUTC());
    if (sw.surfaceCode) view.surfaceCode = *sw.surfaceCode;
    if (sw.upperAirCode) {
        view.upperAirCode = *sw.upperAirCode;
        view.dataMode = DataMode::Temp;
    }
    if (sw.precipPeriod) {
        WindowSwitches().precipPeriod = *sw.precipPeriod;
        WindowSwitches().precipClass = 1;
        WindowSwitches().allPrecipPeriods = false;
    }
    std::string switchNotice;  // shown after the first drawing, which clears the status line
    if (sw.badPrecipPeriod) switchNotice = "-K " + SwitchValue("K") + " : " + GetLangText(7413);
    if (sw.overlap) Settings().overlapping = *sw.overlap;
    if (sw.fontSize) Settings().Font_Size = *sw.fontSize;
    if (sw.windArrows) Settings().show_items_with_wind_arrows = *sw.windArrows;
    if (sw.language) {
        LoadLanguage(Language(), ProgramName, *sw.language);
        ApplyLanguage();
    }
    if (!sw.iniFile.empty()) Program().ini = PathRecord(sw.iniFile);

    SetDataMode(view.dataMode);
    view.RedrawAndStoreMap(true, false);
    AutoZoomBtn->setChecked(true);
    if (sw.termGiven && sw.term >= 1.0) {
        CurrentTerm().TermDateTime = sw.term;
        GetTERMIN(Sender::None);
    } else {
        GetTERMIN(Sender::NowBtn);
    }
    // "-H HI" / "-H LO" rank the loaded term, so they follow its load.
    if (sw.surfaceCode && sw.hiLo != FirstShowSwitches::HiLo::None && IsSurface(view.dataMode))
        HiLoBtnClick(sw.hiLo == FirstShowSwitches::HiLo::Hi ? "HiBtn" : "LoBtn");
    ScrollBox->horizontalScrollBar()->setValue(MapWindow().hScroll);
    ScrollBox->verticalScrollBar()->setValue(MapWindow().vScroll);
    if (!switchNotice.empty()) statusBar()->showMessage(Q(switchNotice));
    FirstShow = false;
    FollowTimer->start();  // the window's free space once its layout is done
    InvisibleEdit->setFocus();
    if (sw.showHelp) HilfeMNClick(false);
}

void TMetViewForm::SetDataMode(DataMode mode) {
    MapView& view = View();
    const bool climate = ClimateFileExists();
    KlimaBtn->setEnabled(climate);
    if (mode == DataMode::Climate && !climate) mode = DataMode::None;
    const DataMode previous = view.dataMode;
    view.dataMode = DataModeForTerm(mode, CurrentTerm().TermDateTime, NowUTC());
    // The hover text and pictures belong to the stations of the mode left.
    if (view.dataMode != previous && CursorStatus) {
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
    SetTimeScrollMenu();
    if (IsSurface(view.dataMode)) EnableForecastMenu();
}

void TMetViewForm::EnableForecastMenu() {
    const ForecastMenuState f = ForecastMenuFor(View().dataMode, CurrentTerm().TermDateTime, NowUTC());
    for (const auto& [name, state] : f.items) {
        QAction* a = findChild<QAction*>(QString::fromStdString(name));
        if (!a)
            if (QMenu* m = findChild<QMenu*>(QString::fromStdString(name))) a = m->menuAction();
        if (!a) continue;
        a->setVisible(state.visible);
        a->setEnabled(state.enabled);
    }
    if (f.riskShown && View().surfaceCode >= 8001 && View().surfaceCode <= 8017) View().surfaceCode = 7005;
}

void TMetViewForm::UpdateShowHiddenMN() {
    const bool offered = View().hiddenCount >= 1;
    ShowHiddenMN->setVisible(offered);
    if (!offered && ShowHiddenMN->isChecked()) {
        ShowHiddenMN->setChecked(false);
        View().showHidden = false;
    }
}

void TMetViewForm::LoadTerm() {
    MapView& view = View();
    const TDateTime now = NowUTC();
    const TDateTime term = CurrentTerm().TermDateTime;
    view.dataMode = DataModeForTerm(view.dataMode, term, now);
    SetClimateMonth(ClimateData(), term);
    // The file for term + 15 minutes is drawn, then the current file is filled for the term itself.
    const std::string pattern = view.WorkingSynopPattern();
    const double lead = 15.0 / 1440;
    std::string folder;  // the term's dated folder, looked up once for both files
    std::string first = TermFilePath(
        ResolveDataPattern(view.dataMode, pattern, Settings().fcs_file, std::string(), term + lead, now, &folder),
        term + lead);
    auto show = [&] {
        view.LoadTermFileAs(first);
        UpdateSynopTimeBox(-1);
        UpdateTempTimeBox(-1);
        ShowModeTimeBox();
        RefreshMap();
        view.LoadTermFileAs(TermFilePath(
            ResolveDataPattern(view.dataMode, pattern, Settings().fcs_file, std::string(), term, now, &folder), term));
    };
    // At start-up the archive's map comes first and the servers are asked with
    // it on the screen (a silent server must not keep the window empty); it is
    // drawn again when a file came. Otherwise the current files come from the
    // servers first, so that what is drawn is complete.
    const bool archiveFirst = FirstShow;
    if (archiveFirst) show();
    // What the servers may bring, as it was (size and time; a copy keeps the server's time).
    auto stamp = [](const std::string& file) {
        const QFileInfo f(QString::fromStdString(NativePath(file)));
        return f.exists() ? std::make_pair(f.size(), f.lastModified()) : std::make_pair(qint64{-1}, QDateTime());
    };
    std::vector<std::pair<std::string, decltype(stamp(first))>> files;
    auto sync = [&](std::string file, const std::string& filePattern, const std::string& server) {
        if (server.empty()) return file;
        files.emplace_back(file, stamp(file));
        serversync::SyncDataDirectory(file, filePattern, server, 0);
        return file;
    };
    bool moved = false;
    {
        serversync::FetchScope fetch;  // one Esc, or a term asked for meanwhile, ends every pass
        if (IsObserved(view.dataMode) && term <= now) {
            const std::string synop = sync(first, pattern, Settings().DCB_server);
            // A file the server brought into a folder that did not exist before is drawn.
            if (synop != first && !FileExists(first) && FileExists(synop)) {
                first = synop;
                moved = true;
            }
            sync(TermFilePath(Program().TLP_file, term), Program().TLP_file, Program().TLP_server);
        } else if (IsForecast(view.dataMode)) {
            // Forecast terms come from the forecast sources instead.
            const TForecastSource& fcs = Program().surfaceForecast;
            const TForecastSource& fct = Program().upperAirForecast;
            if (!fcs.server.empty()) sync(TermFilePath(fcs.pattern, term + lead), fcs.pattern, ForecastSourceDir(fcs));
            if (!fct.server.empty()) sync(TermFilePath(fct.pattern, term), fct.pattern, ForecastSourceDir(fct));
        }
    }
    const bool came =
        moved || std::any_of(files.begin(), files.end(), [&](const auto& f) { return stamp(f.first) != f.second; });
    if (!archiveFirst || came) show();
}

bool TMetViewForm::OpenDataFile(const std::string& serverDir, std::string& currentFile, const std::string& pattern) {
    static const int captions[] = {587, 588, 589, 590};
    const DataMode mode = View().dataMode;
    const int m = static_cast<int>(mode);  // the captions in mode order
    if (m >= 1 && m <= 4) setWindowTitle(Q(GetLangText(captions[m - 1])));
    DateiName rec = PathRecord(currentFile);
    if (ExtractDirPart(currentFile).empty() || ExtractDirPart(currentFile) == "\\")
        rec = PathRecord(TermFilePath(pattern, CurrentTerm().TermDateTime));
    const bool chosen = FileSelectDialog(GetLangText(captions[std::clamp(m, 1, 4) - 1]), rec);
    SetHeader();
    if (!chosen) return false;
    std::string dirPattern = GuessDatePattern(rec.dir);
    std::string server = serverDir;
    for (std::string* t : {&dirPattern, &server})
        for (char& c : *t)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!server.empty() && dirPattern == server) {
        platform::CurrentPrompter().Message(GetLangText(591), platform::MessageKind::Warning);
        currentFile = pattern;
        return false;
    }
    currentFile = rec.Path();
    // Later terms are looked for next to the chosen file.
    DateiName datePattern = rec;
    MakeDatePatterns(datePattern);
    if (mode == DataMode::Synop && datePattern.Path() != rec.Path()) CurrentTerm().synopPattern = datePattern.Path();
    if (IsUpperAir(mode)) View().tempPattern = datePattern.Path();
    const std::string digits = NormalizeDateStr(rec.name);
    CurrentTerm().TermDateTime = digits.size() >= 8 ? YYYYMMDDhhnnToDateTime((digits + "0000").substr(0, 12)) : 0.0;
    TERMINPanel->setText(Q(TimeLabelText(CurrentTerm().TermDateTime, ClimateData().Month)));
    if (View().dataMode != DataMode::Climate) {
        decTimeBtn->setText("<");
        incTimeBtn->setText(">");
    }
    NowBtn->setChecked(false);
    return true;
}

int TMetViewForm::AutoStep(int dir) {
    return AutoStep(dir, SynopTimeBox, View().WorkingSynopPattern(), CurrentTerm().CurrentSynopFile);
}

int TMetViewForm::AutoStep(int dir, QListWidget* box, const std::string& pattern, std::string& currentFile) {
    const int index = (box->currentRow() < 0 ? -1 : box->currentRow()) + dir;
    if (box->currentRow() >= 0 && index >= 0 && index < box->count()) {
        box->setCurrentRow(index);
        return -1;
    }
    if (!StepToArchiveFile(dir, pattern, CurrentTerm().TermDateTime, currentFile, NowUTC())) return -1;
    return dir > 0 ? 0 : 999;
}

void TMetViewForm::GetTERMIN(Sender sender) {
    // One term at a time. A user request that comes meanwhile is remembered
    // (the latest one) and runs when this one is done.
    if (!navigator_.Begin(sender)) return;
    ManualFileFlag = false;
    Timer->stop();
    updategauge->hide();
    updategauge->setValue(0);
    TermModel& tm = CurrentTerm();
    MapView& view = View();
    const double step = Settings().timestep;
    const TDateTime now = NowUTC();
    const bool synopMode = IsSurface(view.dataMode);
    auto fetch = [&](double from, double to, int hourStep) {
        return serversync::FetchServerFiles(tm.CurrentSynopFile, view.WorkingSynopPattern(),
                                            Settings().DCB_server, 0, hourStep, from, to);
    };
    try {
        if (!TempTermRequest(sender)) switch (sender) {
            case Sender::TempTimeBox:
            case Sender::OpenTempsMN:
            case Sender::OpenFCTMN:
            case Sender::OpenFCSMN: break;  // TempTermRequest
            case Sender::NowBtn:
                tm.TermDateTime = NowSlot(now, step);
                CurrentTerm().synopPattern.clear();
                view.tempPattern.clear();
                [[fallthrough]];
            case Sender::None:
                SynopTimePanel->hide();
                SynopTimeBox->clear();
                SetDataMode(ObservedOf(view.dataMode));
                view.RedrawAndStoreMap(true, false);
                OBSPlotter().CurrentFile.clear();
                LoadTerm();
                break;
            case Sender::Timer: LoadTerm(); break;
            case Sender::decTimeBtn:
            case Sender::incTimeBtn: {
                const int dir = sender == Sender::decTimeBtn ? -1 : 1;
                if (view.dataMode == DataMode::Climate) {
                    ChangeMonth(dir);
                    break;
                }
                NowBtn->setChecked(false);
                if (step < 0.0001) {
                    const int index = AutoStep(dir);
                    if (index >= 0) {
                        view.LoadTermFileAs(tm.CurrentSynopFile);
                        UpdateSynopTimeBox(index);
                    }
                    double t = 0;
                    if (SynopTimeBox->currentItem() &&
                        TimeBoxEntryDate(platform::ToCp1252(SynopTimeBox->currentItem()->text()), t))
                        tm.TermDateTime = t;
                    RefreshMap();
                    break;
                }
                const TermStep next = StepTerm(tm.TermDateTime, dir, step, now);
                tm.TermDateTime = next.term;
                if (next.toNow) {
                    navigator_.SetBusy(false);
                    GetTERMIN(Sender::NowBtn);
                    return;
                }
                LoadTerm();
                break;
            }
            case Sender::SynopTimeBox:
                tm.TermDateTime = TimeBox2DateTime();
                RefreshMap();
                break;
            case Sender::TERMINPanel:
            case Sender::OpenFileMN: {
                ManualFileFlag = true;
                if (SynopTimeBox->count() > 1 && !SynopTimePanel->isVisible()) {
                    ShowTimeBox();
                    break;
                }
                OBSPlotter().CurrentFile.clear();
                if (tm.TermDateTime < now && !termUnknown_)
                    tm.CurrentSynopFile = TermFilePath(view.WorkingSynopPattern(), tm.TermDateTime);
                std::string file = tm.CurrentSynopFile;
                const TDateTime before = tm.TermDateTime;
                if (OpenDataFile(Settings().DCB_server, file, view.WorkingSynopPattern())) {
                    termUnknown_ = tm.TermDateTime == 0;
                    view.LoadTermFileAs(file);
                    UpdateSynopTimeBox(-1);
                    if (SynopTimeBox->count() > 1) ShowTimeBox();
                    if (SynopTimeBox->count() == 0) {
                        // A file without a report: the term stays, the map of the file says why it is empty.
                        if (tm.TermDateTime == 0) tm.TermDateTime = before;
                        RefreshMap();
                    }
                }
                if (SynopTimeBox->count() == 1) LoadTerm();
                break;
            }
            case Sender::OpenSynopMN: {
                SetDataMode(DataMode::Synop);
                std::string file = lastOpenedSynop_.empty() ? tm.CurrentSynopFile : lastOpenedSynop_;
                const TDateTime before = tm.TermDateTime;
                if (OpenDataFile(Settings().DCB_server, file, view.WorkingSynopPattern())) {
                    lastOpenedSynop_ = file;
                    // A name without a date: the term of the file's first report.
                    termUnknown_ = tm.TermDateTime == 0;
                    view.LoadTermFileAs(file);
                    view.RedrawAndStoreMap(true, false);
                    UpdateSynopTimeBox(-1);
                    if (tm.TermDateTime == 0) tm.TermDateTime = before;  // none either: the term stays
                    RefreshMap();
                }
                break;
            }
            case Sender::SingleDateMN: {
                TDateTime start = tm.TermDateTime, end = tm.TermDateTime;
                int hours = 0;
                if (!IsInteractive()) break;  // a batch run opens no dialog
                if (DlgTimeInterval(start, end, hours, false)) {
                    tm.TermDateTime = start;
                    LoadTerm();
                }
                break;
            }
            case Sender::Server24hMN:
                OBSPlotter().CurrentFile.clear();
                if (synopMode && fetch(tm.TermDateTime - 1, tm.TermDateTime, 1)) UpdateSynopTimeBox(-1);
                RefreshMap();
                break;
            case Sender::ServerThisDateMN:
            case Sender::ServerSingleDateMN:
            case Sender::ServerTimeSpanMN: {
                ManualFileFlag = true;
                const ServerPeriod period = ServerPeriodFor(sender, tm.TermDateTime, step);
                TDateTime from = period.from, to = period.to;
                int hourStep = period.hourStep;
                if (sender != Sender::ServerThisDateMN &&
                    (!IsInteractive() || !DlgTimeInterval(from, to, hourStep, true)))
                    break;
                if (synopMode) {
                    OBSPlotter().CurrentFile.clear();
                    bool came = false;
                    if (to < now) {
                        came = fetch(from, to, hourStep);
                    } else if (from > now) {
                        ForecastSource fcs;
                        fcs.pattern = Settings().fcs_file;
                        const std::string before = tm.CurrentSynopFile;
                        serversync::FetchServerFiles(tm.CurrentSynopFile, fcs.pattern,
                                                     ConfiguredForecastSourceDir(fcs), 0, hourStep, from, to);
                        came = tm.CurrentSynopFile != before;
                    } else {
                        tm.TermDateTime = now;
                        came = fetch(from, now, hourStep);
                    }
                    if (!came) {
                        navigator_.SetBusy(false);
                        GetTERMIN(Sender::NowBtn);
                        navigator_.SetBusy(true);
                    }
                    UpdateSynopTimeBox(-1);
                } else if (IsUpperAir(view.dataMode)) {
                    FetchTempPeriod(from, to, hourStep);
                }
                tm.TermDateTime = from;
                LoadTerm();
                break;
            }
        }
    } catch (const std::exception& e) {
        // With "master" on a failure is logged and the window goes on; else it is shown.
        if (MasterMode || !IsInteractive())
            AppendLogLine(std::string(), std::string("GetTERMIN: ") + e.what(), 1);
        else
            platform::CurrentPrompter().Message(e.what(), platform::MessageKind::Error);
    }
    EnableForecastMenu();
    LastUpdateTime = NowUTC();
    Gauge->hide();
    Timer->start();
    if (const std::optional<Sender> next = navigator_.End()) GetTERMIN(*next);
}

bool TMetViewForm::UpdateSynopTimeBox(int index) {
    TOBSPlotter& p = OBSPlotter();
    const bool reload = p.CurrentFile != CurrentTerm().CurrentSynopFile || p.LastCode == 0;
    SynopTimeList(p, reload);
    if (reload) p.LastCode = 1;
    SynopTimeBox->clear();
    for (const std::string& entry : p.TermList) {
        SynopTimeBox->addItem(Q(entry));
        if (termUnknown_) break;
    }
    if (termUnknown_ && SynopTimeBox->count() > 0) {
        double t = 0;
        if (TimeBoxEntryDate(platform::ToCp1252(SynopTimeBox->item(0)->text()), t)) CurrentTerm().TermDateTime = t;
        TERMINPanel->setText(Q(TimeLabelText(CurrentTerm().TermDateTime, ClimateData().Month)));
        if (View().dataMode != DataMode::Climate) {
            decTimeBtn->setText("<");
            incTimeBtn->setText(">");
        }
    }
    if (index >= 0 && SynopTimeBox->count() > 0) {
        SynopTimeBox->setCurrentRow(index == 999 ? SynopTimeBox->count() - 1 : std::min(index, SynopTimeBox->count() - 1));
        return true;
    }
    return SetTimeBoxIndex();
}

bool TMetViewForm::SetTimeBoxIndex(QListWidget* box) {
    if (!box) box = SynopTimeBox;
    bool selected = false;
    for (int i = 0; i < box->count(); ++i) {
        QListWidgetItem* item = box->item(i);
        const std::string text = WeekdayPrefixed(platform::ToCp1252(item->text()));
        item->setText(Q(text));
        double t = 0;
        if (TimeBoxEntryDate(text, t) && std::fabs(t - CurrentTerm().TermDateTime) < 0.0001) {
            box->setCurrentRow(i);
            selected = true;
        }
    }
    return selected;
}

void TMetViewForm::ShowTimeBox(QListWidget* box) {
    if (!box) box = SynopTimeBox;
    QWidget* panel = box == TempTimeBox ? TempTimeBoxPanel : SynopTimePanel;
    const int n = box->count();
    if (n == 0) return;
    // The entry of the term shown on the term panel, else the first.
    const QString label = TERMINPanel->text();
    int row = 0;
    for (int i = 0; i < n; ++i) {
        double t = 0;
        if (box->item(i)->text() == label ||
            (TimeBoxEntryDate(platform::ToCp1252(box->item(i)->text()), t) &&
             std::fabs(t - CurrentTerm().TermDateTime) < 0.0001))
            row = i;
    }
    box->setCurrentRow(row);
    if (n == 1) {
        GetTERMIN(box == TempTimeBox ? Sender::TempTimeBox : Sender::SynopTimeBox);
        return;
    }
    QFont fixed("DejaVu Sans Mono", 9);
    fixed.setStyleHint(QFont::TypeWriter);
    box->setFont(fixed);
    const int itemHeight = std::max(box->sizeHintForRow(0), 1);
    const int rows = TimeBoxRows(n);
    const int boxHeight = itemHeight * rows + (n >= 9 ? 2 : 5);
    box->setVerticalScrollBarPolicy(n >= 9 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    box->setFixedHeight(boxHeight);
    const int width = box->sizeHintForColumn(0) + 30;
    // The panel's bottom touches the status bar.
    const int panelHeight = boxHeight + 6;
    panel->setGeometry(4, std::max(0, ScrollBox->height() - panelHeight), width, panelHeight);
    panel->show();
    panel->raise();
}

int TMetViewForm::TimeBox2count(const QListWidget* box) const {
    const QListWidgetItem* item = (box ? box : SynopTimeBox)->currentItem();
    return item ? TimeBoxEntryCount(platform::ToCp1252(item->text())) : 0;
}

double TMetViewForm::TimeBox2DateTime(QListWidget* box) {
    if (!box) box = SynopTimeBox;
    (box == TempTimeBox ? TempTimeBoxPanel : SynopTimePanel)->hide();
    double t = 0;
    if (box->currentItem() && TimeBoxEntryDate(platform::ToCp1252(box->currentItem()->text()), t))
        return t;
    return NowUTC();
}

void TMetViewForm::TimeScrollMNClick(double step) {
    Settings().timestep = step;
    SetTimeScrollMenu();
    SetTimeScrollHint();
    if (IsSurface(View().dataMode)) {
        UpdateSynopTimeBox(-1);
        if (SynopTimeBox->count() > 1) ShowTimeBox();
    } else if (IsUpperAir(View().dataMode)) {
        UpdateTempTimeBox(-1);
        if (TempTimeBox->count() > 1) ShowTimeBox(TempTimeBox);
    }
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
    HelpBrowser() =
        GetHelpContext(View().dataMode,
                       IsUpperAir(View().dataMode) ? View().upperAirCode : View().surfaceCode, HelpBrowser());
    SetHeader();
    UpdateShowHiddenMN();
    OBSCountPanel->setText(Q(View().countCaption));
    const Rgb c = View().countColour;
    OBSCountPanel->setStyleSheet(QString("color: rgb(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b));
    SpeciPanel->setText(Q(View().speciCaption));
    SpeciPanel->setVisible(!View().speciCaption.empty());
    // A map without values says why (a TEMP term without soundings also where the nearest ones are).
    const std::string emptyNotice = View().EmptyMapNotice();
    if (!emptyNotice.empty()) {
        statusBar()->showMessage(Q(emptyNotice));
        emptyNoticeShown_ = true;
    } else if (emptyNoticeShown_) {
        statusBar()->clearMessage();
        emptyNoticeShown_ = false;
    }
    CheckNowBtn();
    InitButtons();
    ShowImage();
}

ButtonInputs CurrentButtonInputs() {
    const MapView& view = CurrentMapView();
    ButtonInputs in;
    in.dataMode = view.dataMode;
    in.surfaceCode = view.surfaceCode;
    in.upperAirCode = view.upperAirCode;
    in.climateCode = view.climateCode;
    in.synopCount = OBSPlotter().LastTotal;
    // The soundings the last drawing of the term's TEMP file read.
    in.tempCount = FileExists(CurrentTerm().CurrentTempFile) ? TheTempMap().ReadCount : 0;
    in.level = view.level;
    in.upperWindLevel = view.upperWindLevel;
    in.polygonMap = !MapSelected(MapList());
    // the layer buttons: offered when the polygon file has the layer, down while it is drawn
    const TPolygones& poly = CurrentPolygons();
    for (int i = 0; i < 4; ++i) in.layerSwitch[static_cast<std::size_t>(i)] = poly.layerSeen[i];
    in.layerShown = {poly.rivers, poly.boundaries, poly.secondBoundaries, poly.thirdBoundaries};
    in.selection = SelectionNotEmpty(OBSPlotter().Selection);
    in.termWithin30Minutes = CurrentTerm().TermDateTime <= NowUTC() + kForecastLead;
    in.forecastFileExists = view.dataMode == DataMode::Synop && !Settings().fcs_file.empty() &&
                            FileExists(TermFilePath(Settings().fcs_file, CurrentTerm().TermDateTime));
    in.showFileMN = CurrentTerm().ShowFileMN;
    in.overlapping = Settings().overlapping;
    in.markers = Settings().marker_mode;
    in.windBarbs = Settings().show_items_with_wind_arrows;
    in.positionOffset = WindowSwitches().minuteOffset;
    in.wwLow = WindowSwitches().wwLow;
    in.wwHigh = WindowSwitches().wwHigh;
    in.weatherFrame = (IconTable().frameFlags & 1) != 0;
    in.highs = view.highs;
    in.lows = view.lows;
    in.gtsList = FileExists(kGtsRangeFile);
    const TUnitSettings& units = UnitSettings();
    in.windUnit = units.windUnit;
    in.beaufortPlus = Settings().beaufort_plusminus != 0;
    in.tempMode = units.temperatureMode;
    in.precipUnit = units.precipitationMode;
    in.visUnit = units.visibilityMode;
    in.pressureUnit = units.pressureMode;
    const MainWindowSwitches& sw = WindowSwitches();
    in.heightUnit = sw.heightFeet ? 1 : 0;
    in.gustReference = Settings().wind_ref;
    in.sunshineReference = Program().ssd_ref;
    in.precipPeriod = sw.precipPeriod;
    in.precipClass = sw.precipClass;
    in.allPrecipPeriods = sw.allPrecipPeriods;
    in.extremePeriod = sw.extremePeriod;
    in.sigWxClass = sw.sigwxMinRank;
    return in;
}

void TMetViewForm::InitButtons() {
    ButtonInputs inputs = CurrentButtonInputs();
    inputs.soilDepth = SoilDepth;
    inputs.colourCode = ColourCode;
    inputs.nilReports = NilReports;
    const ButtonRules rules = InitButtonRules(inputs);
    // Only controls this window has are set; the rules name more.
    const NamedControls named(this);
    for (const auto& [name, state] : rules.controls) {
        const QString objectName = QString::fromStdString(name);
        if (QWidget* w = named.widgets.value(objectName)) {
            w->setVisible(state.visible);
            w->setEnabled(state.enabled);
            if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) b->setChecked(state.down);
        } else if (QAction* a = named.actions.value(objectName)) {
            a->setVisible(state.visible);
            a->setEnabled(state.enabled);
            if (a->isCheckable()) a->setChecked(state.down);
        }
    }
    ApplyDisplayRules(rules);
    // the climate map needs the climate file
    if (!ClimateFileExists()) KlimaBtn->setEnabled(false);
}

void TMetViewForm::ShowImage() {
    Image->setPixmap(QPixmap::fromImage(View().image));
    Image->resize(View().image.size());
}

void TMetViewForm::SetHeader() {
    std::string caption = View().caption;
    if (Program().favourite) {
        // The favourite's INI file ends the header, right-aligned before the key.
        std::string ini = Program().ini.Path();
        for (char& c : ini)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        const std::string tail = "(" + ini + ")";
        const auto key = caption.rfind("(KEY=");
        std::string head = key == std::string::npos ? caption : caption.substr(0, key);
        while (!head.empty() && head.back() == ' ') head.pop_back();
        const int chars = width() / std::max(1, QFontInfo(font()).pixelSize());
        const int pad = std::max(1, chars - static_cast<int>(head.size() + tail.size()));
        caption = head + std::string(static_cast<size_t>(pad), ' ') + tail +
                  (key == std::string::npos ? std::string() : std::string(40, ' ') + caption.substr(key));
    }
    setWindowTitle(Q(caption));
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
    view.RedrawAndStoreMap(true, view.zoomLevel >= 1);
    RefreshMap();
}

void TMetViewForm::RestoreWindowGeometry() {
    const TMapWindow& w = MapWindow();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (w.width > 0 && w.height > 0) resize(std::min(w.width, room.width()), std::min(w.height, room.height()));
    const int left = std::clamp(w.left, room.left(), std::max(room.left(), room.right() - 50));
    const int top = std::clamp(w.top, room.top(), std::max(room.top(), room.bottom() - 50));
    move(left, top);
}

void TMetViewForm::CheckNowBtn() {
    NowBtn->setChecked(NowButtonDown(CurrentTerm().TermDateTime, NowUTC(), Settings().timestep));
}

void TMetViewForm::SetTimeScrollMenu() {
    const std::string name = TimeStepMenuItemFor(Settings().timestep);
    for (QAction* a : TimeScrollMenu->actions()) a->setChecked(a->objectName().toStdString() == name);
}

void TMetViewForm::SetTimeScrollHint() {
    const TimeScrollHint h = MakeTimeScrollHint(Settings().timestep);
    TimeStepPanel->setText(Q(h.panel));
    decTimeBtn->setToolTip(Q(h.decHint));
    incTimeBtn->setToolTip(Q(h.incHint));
}

void TMetViewForm::TimerTimer() {
    TermModel& tm = CurrentTerm();
    const TDateTime now = NowUTC();
    // The term follows the clock while the Now button is down; a moved term is
    // loaded at once, so that what is shown names what is drawn. Batch runs
    // never step the term by the clock.
    const TDateTime followed = FollowClock(tm.TermDateTime, now, Settings().timestep, NowBtn->isChecked());
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDateTime(now, y, mo, d, h, mi, s, ms);
    TimePanel->setText(QString("%1:%2").arg(h, 2, 10, QChar('0')).arg(mi, 2, 10, QChar('0')));
    if (!IsInteractive()) return;
    if (followed != tm.TermDateTime) {
        tm.TermDateTime = followed;
        GetTERMIN(Sender::Timer);
        return;
    }
    const int update = Program().auto_update;
    if (std::abs(update) < 1) {
        updategauge->hide();
        return;
    }
    const int elapsed = RoundHalfEven((now - LastUpdateTime) * 86400, 0);
    updategauge->setMaximum(std::abs(update) * 60);
    updategauge->setValue(std::clamp(elapsed, 0, std::abs(update) * 60));
    updategauge->show();
    if (elapsed / 60 < std::abs(update)) return;
    if (navigator_.Busy()) return;  // a term request is fetching; the next tick tries again
    LastUpdateTime = now;
    if (update < 0 || isMinimized()) return;
    // The window answers while the files come; a term asked for meanwhile waits for the fetch.
    navigator_.SetBusy(true);
    bool stopped = false, synopCame = false, tempCame = false;
    {
        serversync::FetchScope fetch;  // one Esc ends both passes
        std::string synop = tm.CurrentSynopFile;
        synopCame = serversync::FetchServerFiles(synop, View().WorkingSynopPattern(), Settings().DCB_server, 0, 1,
                                                 now - 0.125, now);
        std::string temp = tm.CurrentTempFile;
        tempCame = serversync::FetchServerFiles(temp, Program().TLP_file, Program().TLP_server, 0, 1, now - 0.5, now);
        stopped = fetch.Stopped();
    }
    if (const std::optional<Sender> next = navigator_.End()) {
        GetTERMIN(*next);
    } else if ((synopCame || tempCame) && !stopped) {  // after Esc nothing more is asked of the servers
        GetTERMIN(Sender::None);
    }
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

void TMetViewForm::MapMouseDown(int x, int y, Qt::MouseButton button) {
    ClickX = x;
    ClickY = y;
    if (button != Qt::LeftButton || !ZoomArmed) return;
    if (MapSelected(MapList())) {
        ZoomArmed = false;
        ZoomPictureMap(x, y, 1);
        return;
    }
    StartRubberBand(x, y);
}

void TMetViewForm::StartRubberBand(int x, int y) {
    // The bounds before the first zoom step are kept for the way back.
    CurrentMap().StartMapSelection(x, y, View().zoomLevel >= 1);
    selecting_ = true;
    SelectionOverlay->setGeometry(0, 0, Image->width(), Image->height());
    static_cast<MapOverlayWidget*>(SelectionOverlay)->shown = false;
    SelectionOverlay->show();
}

void TMetViewForm::MapMouseMove(int x, int y) {
    if (!selecting_) return;
    CurrentMap().DrawSelectionRect(nullptr, x, y);
    static_cast<MapOverlayWidget*>(SelectionOverlay)->shown = true;
    SelectionOverlay->update();
}

void TMetViewForm::MapMouseUp(int x, int y) {
    if (!selecting_) return;
    selecting_ = false;
    ZoomArmed = false;
    SelectionOverlay->hide();
    statusBar()->clearMessage();
    View().ZoomToSelection(x, y);
    RefreshMap();
}

void TMetViewForm::ZoomPictureMap(int x, int y, int direction) {
    double lon = 0, lat = 0;
    CurrentMap().XY2LatLon(lon, lat, x, y);
    if (!View().ReadZoomBitMap(x, y, direction)) return;
    RefreshMap();
    // The point comes to the middle of the view.
    int px = 0, py = 0;
    CurrentMap().LatLon2XY(px, py, lon, lat);
    ScrollBox->horizontalScrollBar()->setValue(std::max(0, px - ScrollBox->viewport()->width() / 2));
    ScrollBox->verticalScrollBar()->setValue(std::max(0, py - ScrollBox->viewport()->height() / 2));
}

void TMetViewForm::ZoomOutMNClick(MapSender) {
    if (MapSelected(MapList())) {
        ClickX = CurrentMap().width() / 2;
        ClickY = CurrentMap().height() / 2;
        ZoomPictureMap(ClickX, ClickY, -1);
        return;
    }
    View().ZoomOut();
    RefreshMap();
}

void TMetViewForm::ZoomInMNClick(MapSender sender) {
    ZoomArmed = true;
    if (MapSelected(MapList())) {
        if (sender == MapSender::ZoomInPopMN) {
            MapMouseDown(ClickX, ClickY, Qt::LeftButton);
            return;
        }
        statusBar()->showMessage(Q(GetLangText(559)));
        return;
    }
    statusBar()->showMessage(Q(GetLangText(558)));
}

void TMetViewForm::StepInMNClick(MapSender sender) {
    if (MapSelected(MapList())) return;
    CurrentMap().StartMapSelection(ClickX, ClickY, View().zoomLevel >= 1);
    // A click without a rectangle zooms around the point; elsewhere one step out.
    if (sender == MapSender::StepInMN)
        View().ZoomToSelection(ClickX, ClickY);
    else
        View().ZoomToSelection(9999, 9999);
    RefreshMap();
}

void TMetViewForm::AutoZoomBtnClick() {
    const std::string name = QFileInfo(QString::fromStdString(CurrentPolygons().polygonFile)).completeBaseName().toStdString();
    if (!AutoZoomBtn->isChecked())
        CursorPanel->setText(Q(name + " ( " + GetLangText(557) + " )"));
    else
        CursorPanel->setText(Q(name + "     ( " + CurrentMap().ProjectionName() + " )"));
}

void TMetViewForm::ReadKarteMNClick(MapSender sender) {
    MapView& view = View();
    if (sender == MapSender::NachbarMN) {
        if (MapSelected(MapList())) return;
        if (view.NeighbourMap(ClickX, ClickY)) RefreshMap();
        return;
    }
    if (!IsInteractive()) return;
    const bool askFolder = sender == MapSender::CursorPanel || sender == MapSender::KartePopMN;
    if (!SelectMapPage(askFolder)) return;
    view.zoomLevel = 0;
    view.zoomImage = QImage();
    if (Program().autosave) SaveINIBtnClick();
    if (MapSelected(MapList())) {
        if (!view.ReadBitMap()) return;
        ScrollBox->horizontalScrollBar()->setValue(0);
        ScrollBox->verticalScrollBar()->setValue(0);
    } else {
        CurrentMap().SetProjection(1);
        AdjustProjection(CurrentPolygons(), CurrentMap());
        view.RedrawAndStoreMap(true, false);
    }
    RefreshMap();
}

void TMetViewForm::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Escape: SetAbortFlag(); break;
        case Qt::Key_Left:
        case Qt::Key_Up: GetTERMIN(Sender::decTimeBtn); break;
        case Qt::Key_Right:
        case Qt::Key_Down: GetTERMIN(Sender::incTimeBtn); break;
        default: QMainWindow::keyPressEvent(e); return;
    }
    e->accept();
}

void TMetViewForm::closeEvent(QCloseEvent* e) {
    if (IsInteractive() && !startFailed_) {
        if (platform::CurrentPrompter().Ask(GetLangText(545), platform::Answer::Yes) != platform::Answer::Yes) {
            e->ignore();
            return;
        }
        SetAbortFlag();
        if (Program().exitsave &&
            platform::CurrentPrompter().Ask(GetLangText(546), platform::Answer::No) == platform::Answer::Yes) {
            SetInitialConditions();
            SaveSettings();
        }
    }
    Timer->stop();
    TempMapClear(TheTempMap());
    e->accept();
}

void TMetViewForm::HiLoBtnClick(const char* control) {
    MapView& view = View();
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
    out.ShowMemo(-1, -1, width() * 4 / 5, 0, GetLangText(593) + " : " + MapParamCaption(view.surfaceCode), "", "");
}

void TMetViewForm::HitListBtnClick(bool fromButton) {
    TExtremeList& list = ExtremeList();
    if (fromButton) {
        const int entry = ExtremeListCurrent(list);
        if (entry > 0) {
            SetSelectedObs(OBSPlotter(), entry);
            // The window shows the list (the station picture when the list has no lines), sized to it.
            const std::string caption = ExtremeList().textCount > 0
                                            ? GetLangText(593) + " : " + MapParamCaption(View().surfaceCode)
                                            : GetLangText(594);
            ShowStationImage(0, caption);
        }
    }
    ResetHitList();
    View().highs = View().lows = false;
    HitListBtn->setChecked(false);
    HitListBtn->hide();
}

void TMetViewForm::ShowFileMNClick() {
    CurrentTerm().ShowFileMN = !CurrentTerm().ShowFileMN;
    if (QAction* a = findChild<QAction*>("ShowFileMN")) a->setChecked(CurrentTerm().ShowFileMN);
    InitButtons();
    RefreshMap();
}

void TMetViewForm::SeeReiseStatMNClick() {
    Timer->stop();
    ShipVoyageReport();
    Timer->start();
}

void TMetViewForm::GTSmnClick() {
    if (!FileExists(kGtsRangeFile)) return;
    TDisplayForm& out = DisplayForm();
    GTSStatistics(OBSPlotter(), kGtsRangeFile);
    out.ShowMemo(-1, -1, 0, 0, GetLangText(400), "", "");
}

void TMetViewForm::ConfigMNClick(const std::string& control) {
    TConfigDlg* d = ConfigDlg();
    if (!d) return;
    QWidget* page = nullptr;  // any other control keeps the page last shown
    if (control == "SettingsBtn" || control == "PresentCfgMN") page = d->Darstellung;
    else if (control == "SearchSettingsMN") page = d->Stationen;
    else if (control == "PathCFGMN") page = d->Dateipfade;
    else if (control == "PolygonCfgMN") page = d->PolygonePage;
    else if (control == "BitmapCFGMN") page = d->BitMapPage;
    if (!d->Execute(page)) {
        ApplyLanguage();  // Cancel may have taken a language change back
        return;
    }
    QWidget* shown = d->PageControl->currentWidget();
    const bool mapPage = shown == d->PolygonePage || shown == d->BitMapPage;
    if (mapPage) {
        View().zoomLevel = 0;
        View().DrawBackground();
    }
    if (Program().autosave) SaveINIBtnClick();
    // The map texts stay as loaded and edited: asking for a label file on every OK loses them.
    ApplyLanguage();
    InitButtons();
    SetDataMode(View().dataMode);
    if (mapPage) RefreshMap();
}

void TMetViewForm::ConfigPanelClick(bool fromPanel) {
    View().zoomLevel = 0;
    const TDateTime term = CurrentTerm().TermDateTime;
    // A favourite stands outside A-D: it carries no letter.
    SelectConfiguration(fromPanel ? ConfigPanel->ItemIndex() : -1, fromPanel, Program().ini);
    ApplyLanguage();
    FirstShow = true;
    FormShow();
    if (IsInteractive()) {
        CurrentTerm().TermDateTime = term;
        GetTERMIN(Sender::None);
    }
    ScrollBox->horizontalScrollBar()->setValue(MapWindow().hScroll);
    ScrollBox->verticalScrollBar()->setValue(MapWindow().vScroll);
}

void TMetViewForm::SaveINIBtnClick() {
    SaveINI(ConfigPanel->ItemIndex(), [this] { SetInitialConditions(); });
}

PeriodChoice TMetViewForm::Periods() const {
    return PeriodChoice{Settings().wind_ref, Program().ssd_ref, SoilDepth};
}

void TMetViewForm::BuildUnitPanels() {
    using F = ParamFamily;
    struct PanelDef {
        QWidget** panel;
        const char* name;
        std::vector<F> families;
    };
    const PanelDef panels[] = {
        {&WindRefPanel, "WindRefPanel", {F::GustRefButton}},
        {&SSDRefPanel, "SSDRefPanel", {F::SunshineRefButton}},
        {&BOTPanel, "BOTPanel", {F::SoilDepthButton}},
        {&SigWxPanel, "SigWxPanel", {F::SigWxButton}},
        {&QFFPanel, "QFFPanel", {F::PressureUnitButton}},
        {&RRRpanel, "RRRpanel", {F::PrecipPeriodButton, F::PrecipClassButton, F::AllPrecipButton}},
        {&WindUnitPanel, "WindUnitPanel", {F::WindUnitButton}},
        {&TempUnitPanel, "TempUnitPanel", {F::TempUnitButton}},
        {&PrecipUnitPanel, "PrecipUnitPanel", {F::PrecipUnitButton}},
        {&VisUnitPanel, "VisUnitPanel", {F::VisUnitButton}},
        {&TmaxPanel, "TmaxPanel", {F::ExtremePeriodButton}},
        {&GLevelPanel, "GLevelPanel", {F::LevelButton}},
        {&UpperWindPanel, "UpperWindPanel", {F::UpperWindButton}},
        {&HeightUnitPanel, "HeightUnitPanel", {F::HeightUnitButton}},
    };
    auto* top = static_cast<QVBoxLayout*>(TopPanel->layout());
    for (const PanelDef& def : panels) {
        auto* panel = new QWidget(TopPanel);
        panel->setObjectName(def.name);
        auto* line = new QHBoxLayout(panel);
        line->setContentsMargins(2, 1, 2, 1);
        line->setSpacing(2);
        for (const ParamItem& item : ParamItems()) {
            if (std::find(def.families.begin(), def.families.end(), item.family) == def.families.end()) continue;
            const std::string_view name(item.objectName);
            if (name.ends_with("MN")) continue;  // a menu item of the same family
            QString caption = QString::fromLatin1(item.objectName);
            for (const FixedLabel& f : FixedLabels())
                if (name == f.objectName) caption = QString::fromUtf8(f.caption);
            QToolButton* b = Tool(panel, item.objectName, caption, true);
            b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            const char* objectName = item.objectName;
            connect(b, &QToolButton::clicked, this, [this, objectName] { UnitButtonClick(objectName); });
            line->addWidget(b);
        }
        line->addStretch(1);
        panel->hide();
        top->addWidget(panel);
        *def.panel = panel;
    }
}

void TMetViewForm::UnitButtonClick(const char* button) {
    const ParamItem* item = FindParamItem(button);
    if (!item) return;
    MainWindowSwitches& sw = WindowSwitches();
    TUnitSettings& units = UnitSettings();
    const int code = View().surfaceCode;
    const char* choose = nullptr;  // the item whose code the period changes
    switch (item->family) {
        case ParamFamily::WindUnitButton:
            units.windUnit = static_cast<char>(item->value);
            if (item->value == 'B') Settings().beaufort_plusminus = std::string_view(button) == "bftplusbtn" ? 1 : 0;
            break;
        case ParamFamily::TempUnitButton: units.temperatureMode = item->value; break;
        case ParamFamily::PrecipUnitButton: units.precipitationMode = item->value; break;
        case ParamFamily::VisUnitButton: units.visibilityMode = item->value; break;
        case ParamFamily::PressureUnitButton: units.pressureMode = item->value; break;
        case ParamFamily::SigWxButton: sw.sigwxMinRank = item->value; break;
        case ParamFamily::GustRefButton:
            Settings().wind_ref = item->value;
            choose = GustReChoiceItem(code);
            break;
        case ParamFamily::SunshineRefButton:
            Program().ssd_ref = item->value;
            choose = SunshineReChoiceItem(code);
            break;
        case ParamFamily::PrecipPeriodButton:
            sw.precipPeriod = item->value;
            choose = "RRRMN";
            break;
        case ParamFamily::PrecipClassButton:
            sw.precipClass = item->value;
            choose = "RRRMN";
            break;
        case ParamFamily::AllPrecipButton:
            sw.allPrecipPeriods = !sw.allPrecipPeriods;
            choose = "RRRMN";
            break;
        case ParamFamily::ExtremePeriodButton:
            sw.extremePeriod = item->value;
            choose = ExtremeReChoiceItem(code);
            break;
        case ParamFamily::SoilDepthButton:
            SoilDepth = item->value;
            choose = "Bot000MN";
            break;
        case ParamFamily::LevelButton: GeoPotBtnClick(button); return;
        case ParamFamily::UpperWindButton: FF300btnClick(button); return;
        case ParamFamily::HeightUnitButton: MeterBtnClick(button); return;
        default: return;
    }
    if (item->family == ParamFamily::PrecipPeriodButton) {
        const Rgb c = PrecipPeriodColour(sw.precipPeriod);
        RRRpanel->setStyleSheet(QString("QWidget#RRRpanel { background: rgb(%1,%2,%3); }").arg(c.r).arg(c.g).arg(c.b));
    }
    if (settingUpButtons_) return;
    if (choose)
        if (const ParamItem* it = FindParamItem(choose, ParamFamily::SurfaceItem)) {
            SelectMapParameter(SurfaceItemCode(*it, Periods()));
            return;
        }
    RefreshMap();
}

void TMetViewForm::SetUnitButtons() {
    settingUpButtons_ = true;
    auto press = [this](const char* name) { UnitButtonClick(name); };
    switch (UnitSettings().windUnit) {
        case 'B': press(Settings().beaufort_plusminus ? "bftplusbtn" : "BftBtn"); break;
        case 'H': press("KmhBtn"); break;
        case 'K': press("ktsBtn"); break;
        case 'M': press("MpsBtn"); break;
        case 'S': press("mphBtn"); break;
        default: break;  // "C" and "D" have no button
    }
    const int gust = Settings().wind_ref;
    press(gust == 0 ? "WindRef1btn" : gust == 1 ? "WindRef2btn" : "WindRef3btn");
    const int sun = Program().ssd_ref;
    press(sun == 0 ? "SSDRef0Btn" : sun == 1 ? "SSDRef1Btn" : "SSDRef24Btn");
    const MainWindowSwitches& sw = WindowSwitches();
    switch (sw.precipPeriod) {
        case 0: press("TRRR10btn"); break;
        case 1: press("TRRR1btn"); break;
        case 3: press("TRRR3btn"); break;
        case 6: press("TRRR6btn"); break;
        case 9: press("TRRRotherbtn"); break;
        case 12: press("TRRR12btn"); break;
        default: press("TRRR24btn"); break;
    }
    if (sw.precipClass >= 1 && sw.precipClass <= 3)
        press(sw.precipClass == 1 ? "RRR0btn" : sw.precipClass == 2 ? "RRR1btn" : "RRR10btn");
    if (sw.extremePeriod == 1 || sw.extremePeriod == 6 || sw.extremePeriod == 12)
        press(sw.extremePeriod == 1 ? "TX1btn" : sw.extremePeriod == 6 ? "TX6btn" : "TX12btn");
    static const char* const kTemperature[] = {"CelsiusBtn", "CelsiusPointBtn", "Celsius10Btn", "FahrenheitBtn"};
    if (const int t = UnitSettings().temperatureMode; t >= 0 && t <= 3) press(kTemperature[t]);
    press(UnitSettings().precipitationMode == 1 ? "inchBtn" : "MillimeterBtn");
    // the weather-symbol level: the lowest is 1 or 2
    if (sw.sigwxMinRank <= 2 || sw.sigwxMinRank == 8 || sw.sigwxMinRank == 17)
        press(sw.sigwxMinRank <= 2 ? "SigwxBtn1" : sw.sigwxMinRank == 8 ? "SigwxBtn2" : "SigwxBtn3");
    settingUpButtons_ = false;
}

void TMetViewForm::ShowFavourites() {
    if (!favourites_) {
        favourites_ = new TFavouriteForm(this);
        favourites_->configPanelClick = [this] { ConfigPanelClick(); };
    }
    favourites_->FormShow();
    favourites_->show();
}

}  // namespace nv
