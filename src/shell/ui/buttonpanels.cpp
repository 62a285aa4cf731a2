#include "shell/ui/buttonpanels.h"

#include "upperair/tempmap.h"
#include "shell/ui/mapoverlay.h"
#include "shell/ui/metview.h"
#include "foundation/ui/widgethelpers.h"
#include "shell/configs.h"
#include "shell/menutexts.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/meteor.h"
#include "archive/icons.h"
#include "shell/buttonrules.h"
#include "astro/ui/dsunmoon.h"
#include "shell/mapview.h"
#include "shell/paramtable.h"
#include "shell/ui/printoption.h"
#include "shell/sethelpers.h"
#include "surface/mapdefs.h"
#include "surface/plotcells.h"
#include "surface/stationtools.h"
#include "surface/synopsta.h"
#include "shell/termmodel.h"
#include "foundation/shellsettings.h"

namespace nv {

namespace {
using Sender = TermRequest;
using MapSender = TMetViewForm::MapSender;
using ui::Q;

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

QToolButton* Tool(QWidget* parent, const char* name, const QString& text, bool checkable) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setCheckable(checkable);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void ButtonPanels::Build() {
    auto* central = new QWidget(&w_);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    w_.SpeedButtonPanel = new QWidget(central);
    w_.SpeedButtonPanel->setObjectName("SpeedButtonPanel");
    w_.SpeedButtonPanel->setFixedWidth(76);
    auto* col = new QVBoxLayout(w_.SpeedButtonPanel);
    col->setContentsMargins(2, 2, 2, 2);
    w_.NowBtn = Tool(w_.SpeedButtonPanel, "NowBtn", "Now", true);
    w_.decTimeBtn = Tool(w_.SpeedButtonPanel, "decTimeBtn", "<");
    w_.incTimeBtn = Tool(w_.SpeedButtonPanel, "incTimeBtn", ">");
    w_.TimeStepPanel = new QPushButton(w_.SpeedButtonPanel);
    w_.TimeStepPanel->setObjectName("TimeStepPanel");
    w_.TimeStepPanel->setFocusPolicy(Qt::NoFocus);
    w_.SynopBtn = Tool(w_.SpeedButtonPanel, "SynopBtn", "SYNOP", true);
    w_.TempBtn = Tool(w_.SpeedButtonPanel, "TempBtn", "TEMP", true);
    w_.KlimaBtn = Tool(w_.SpeedButtonPanel, "KlimaBtn", "Klima", true);
    w_.ZoomInBtn = Tool(w_.SpeedButtonPanel, "ZoomInBtn", "+");
    w_.ZoomOutBtn = Tool(w_.SpeedButtonPanel, "ZoomOutBtn", "-");
    w_.AutoZoomBtn = Tool(w_.SpeedButtonPanel, "AutoZoomBtn", "Auto", true);
    w_.DiskSpaceBtn = Tool(w_.SpeedButtonPanel, "DiskSpaceBtn", "Disk");
    w_.HelpBtn = Tool(w_.SpeedButtonPanel, "HelpBtn", "?");
    w_.SettingsBtn = Tool(w_.SpeedButtonPanel, "SettingsBtn", "...");
    w_.HelpBtn->setToolTip(Q(GetLangText(358)));
    w_.DiskSpaceBtn->hide();
    w_.HiBtn = Tool(w_.SpeedButtonPanel, "HiBtn", "Hi", true);
    w_.LoBtn = Tool(w_.SpeedButtonPanel, "LoBtn", "Lo", true);
    w_.HitListBtn = Tool(w_.SpeedButtonPanel, "HitListBtn", "Hit", true);
    w_.HitListBtn->hide();
    auto* steps = new QHBoxLayout;
    steps->addWidget(w_.decTimeBtn);
    steps->addWidget(w_.incTimeBtn);
    col->addWidget(w_.NowBtn);
    col->addLayout(steps);
    col->addWidget(w_.TimeStepPanel);
    col->addSpacing(8);
    col->addWidget(w_.SynopBtn);
    col->addWidget(w_.TempBtn);
    col->addWidget(w_.KlimaBtn);
    col->addSpacing(8);
    auto* zoom = new QHBoxLayout;
    zoom->addWidget(w_.ZoomInBtn);
    zoom->addWidget(w_.ZoomOutBtn);
    col->addLayout(zoom);
    col->addWidget(w_.AutoZoomBtn);
    col->addWidget(w_.HelpBtn);
    col->addWidget(w_.SettingsBtn);
    col->addSpacing(8);
    auto* hiLo = new QHBoxLayout;
    hiLo->addWidget(w_.HiBtn);
    hiLo->addWidget(w_.LoBtn);
    col->addLayout(hiLo);
    col->addWidget(w_.HitListBtn);
    col->addStretch(1);
    col->addWidget(w_.DiskSpaceBtn);
    row->addWidget(w_.SpeedButtonPanel);

    w_.ScrollBox = new QScrollArea(central);
    w_.ScrollBox->setObjectName("ScrollBox");
    w_.Image = new QLabel;
    w_.Image->setObjectName("Image");
    w_.Image->setMouseTracking(true);
    w_.Image->installEventFilter(&w_);
    w_.ScrollBox->setWidget(w_.Image);
    // The zoom rectangle lies over the map, so the map itself stays untouched.
    w_.SelectionOverlay = new MapOverlayWidget(w_.Image, [](ImageCanvas& canvas) {
        MapFrame& frame = CurrentMap();
        const Point corner = frame.SelectionCorner();
        frame.DrawSelectionRect(&canvas, corner.x, corner.y);
    });
    w_.SelectionOverlay->setObjectName("SelectionOverlay");
    w_.SelectionOverlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    w_.SelectionOverlay->hide();
    // Configuration and unit panels stack above the map in their order.
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    w_.TopPanel = new QWidget(central);
    w_.TopPanel->setObjectName("TopPanel");
    auto* top = new QVBoxLayout(w_.TopPanel);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    w_.ConfigPanel = new RadioGroup(w_.TopPanel, "ConfigPanel", Q(GetLangText(355)), {"A", "B", "C", "D"}, Qt::Horizontal);
    // No configuration is chosen until the first show takes the setting.
    w_.ConfigPanel->Buttons()->setExclusive(false);
    w_.ConfigPanel->Item(0)->setChecked(false);
    w_.ConfigPanel->Buttons()->setExclusive(true);
    auto* configRow = new QHBoxLayout;
    configRow->addWidget(w_.ConfigPanel);
    configRow->addStretch(1);
    top->addLayout(configRow);
    BuildUnitPanels();
    right->addWidget(w_.TopPanel);
    right->addWidget(w_.ScrollBox, 1);
    row->addLayout(right, 1);
    w_.setCentralWidget(central);

    // The invisible edit holds the keyboard focus for the map's keys.
    w_.InvisibleEdit = new QLineEdit(central);
    w_.InvisibleEdit->setObjectName("InvisibleEdit");
    w_.InvisibleEdit->setGeometry(-100, -100, 10, 10);
    w_.InvisibleEdit->installEventFilter(&w_);

    QStatusBar* bar = w_.statusBar();
    bar->setObjectName("StatusBar");
    w_.TERMINPanel = new QPushButton(bar);
    w_.TERMINPanel->setObjectName("TERMINPanel");
    w_.TERMINPanel->setFocusPolicy(Qt::NoFocus);
    w_.TimePanel = new QLabel(bar);
    w_.TimePanel->setObjectName("TimePanel");
    w_.OBSCountPanel = new QLabel(bar);
    w_.OBSCountPanel->setObjectName("OBSCountPanel");
    w_.SpeciPanel = new QLabel(bar);
    w_.SpeciPanel->setObjectName("SpeciPanel");
    w_.CursorPanel = new QLabel(bar);
    w_.CursorPanel->setObjectName("CursorPanel");
    w_.Gauge = new QProgressBar(bar);
    w_.Gauge->setObjectName("Gauge");
    w_.Gauge->setMaximumWidth(150);
    w_.Gauge->hide();
    w_.updategauge = new QProgressBar(bar);
    w_.updategauge->setObjectName("updategauge");
    w_.updategauge->setMaximumWidth(60);
    w_.updategauge->setTextVisible(false);
    w_.updategauge->hide();
    bar->addWidget(w_.TERMINPanel);
    bar->addWidget(w_.OBSCountPanel);
    bar->addWidget(w_.SpeciPanel);
    bar->addWidget(w_.CursorPanel, 1);
    bar->addPermanentWidget(w_.Gauge);
    bar->addPermanentWidget(w_.updategauge);
    bar->addPermanentWidget(w_.TimePanel);
    w_.BuildDisplayPanel();  // under the unit panels; the report count is one of its switches

    connect(w_.NowBtn, &QToolButton::clicked, &w_, [this] { w_.GetTERMIN(Sender::NowBtn); });
    connect(w_.decTimeBtn, &QToolButton::clicked, &w_, [this] { w_.GetTERMIN(Sender::decTimeBtn); });
    connect(w_.incTimeBtn, &QToolButton::clicked, &w_, [this] { w_.GetTERMIN(Sender::incTimeBtn); });
    connect(w_.TERMINPanel, &QPushButton::clicked, &w_, [this] { w_.GetTERMIN(Sender::TERMINPanel); });
    connect(w_.ZoomInBtn, &QToolButton::clicked, &w_, [this] { w_.ZoomInMNClick(MapSender::ZoomInBtn); });
    connect(w_.ZoomOutBtn, &QToolButton::clicked, &w_, [this] { w_.ZoomOutMNClick(MapSender::ZoomOutBtn); });
    connect(w_.AutoZoomBtn, &QToolButton::clicked, &w_, &TMetViewForm::AutoZoomBtnClick);
    connect(w_.HelpBtn, &QToolButton::clicked, &w_, [this] { w_.HilfeMNClick(false); });
    connect(w_.SettingsBtn, &QToolButton::clicked, &w_, [this] { w_.ConfigMNClick("SettingsBtn"); });
    // A click switches; the first show sets the index without one.
    connect(w_.ConfigPanel->Buttons(), &QButtonGroup::idClicked, &w_, [this] { ConfigPanelClick(true); });
    connect(w_.HiBtn, &QToolButton::clicked, &w_, [this] { w_.HiLoBtnClick("HiBtn"); });
    connect(w_.LoBtn, &QToolButton::clicked, &w_, [this] { w_.HiLoBtnClick("LoBtn"); });
    connect(w_.HitListBtn, &QToolButton::clicked, &w_, [this] { w_.HitListBtnClick(true); });
    connect(w_.TimeStepPanel, &QPushButton::clicked, &w_,
            [this] { w_.TimeScrollMenu->popup(w_.mapToGlobal(QPoint(w_.TERMINPanel->mapTo(&w_, QPoint(0, 0)).x(), w_.height() - 100))); });
    connect(w_.SynopBtn, &QToolButton::clicked, &w_, [this] {
        w_.SetDataMode(DataMode::Synop);
        w_.View().RedrawAndStoreMap(true, false);
        if (!w_.FirstShow) w_.RefreshMap();
        // A term with flagged reports shows the next of them.
        TOBSPlotter& p = OBSPlotter();
        if (!w_.FirstShow && p.Labels.flaggedReports && SelectNextFlaggedObs(p)) w_.ShowStationImage(5);
    });
    // Right-button presses open the time-step and file menus.
    for (QWidget* b : {static_cast<QWidget*>(w_.NowBtn), static_cast<QWidget*>(w_.decTimeBtn),
                       static_cast<QWidget*>(w_.incTimeBtn), static_cast<QWidget*>(w_.TERMINPanel)})
        b->installEventFilter(&w_);
    connect(w_.KlimaBtn, &QToolButton::clicked, &w_, [this] { w_.KlimaMNClick(w_.View().climateCode); });
    connect(w_.TempBtn, &QToolButton::clicked, &w_, [this] {
        w_.SetDataMode(DataMode::Temp);
        w_.View().RedrawAndStoreMap(true, false);
        if (!w_.FirstShow) w_.RefreshMap();
    });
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

void ButtonPanels::InitButtons() {
    ButtonInputs inputs = CurrentButtonInputs();
    inputs.soilDepth = SoilDepth;
    inputs.colourCode = w_.ColourCode;
    inputs.nilReports = w_.NilReports;
    const ButtonRules rules = InitButtonRules(inputs);
    // Only controls this window has are set; the rules name more.
    const NamedControls named(&w_);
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
    w_.ApplyDisplayRules(rules);
    // the climate map needs the climate file
    if (!ClimateFileExists()) w_.KlimaBtn->setEnabled(false);
}

void ButtonPanels::ConfigPanelClick(bool fromPanel) {
    w_.View().zoomLevel = 0;
    const TDateTime term = CurrentTerm().TermDateTime;
    // A favourite stands outside A-D: it carries no letter.
    SelectConfiguration(fromPanel ? w_.ConfigPanel->ItemIndex() : -1, fromPanel, Program().ini);
    w_.ApplyLanguage();
    w_.FirstShow = true;
    w_.FormShow();
    if (IsInteractive()) {
        CurrentTerm().TermDateTime = term;
        w_.GetTERMIN(Sender::None);
    }
    w_.ScrollBox->horizontalScrollBar()->setValue(MapWindow().hScroll);
    w_.ScrollBox->verticalScrollBar()->setValue(MapWindow().vScroll);
}

void ButtonPanels::BuildUnitPanels() {
    using F = ParamFamily;
    struct PanelDef {
        QWidget** panel;
        const char* name;
        std::vector<F> families;
    };
    const PanelDef panels[] = {
        {&w_.WindRefPanel, "WindRefPanel", {F::GustRefButton}},
        {&w_.SSDRefPanel, "SSDRefPanel", {F::SunshineRefButton}},
        {&w_.BOTPanel, "BOTPanel", {F::SoilDepthButton}},
        {&w_.SigWxPanel, "SigWxPanel", {F::SigWxButton}},
        {&w_.QFFPanel, "QFFPanel", {F::PressureUnitButton}},
        {&w_.RRRpanel, "RRRpanel", {F::PrecipPeriodButton, F::PrecipClassButton, F::AllPrecipButton}},
        {&w_.WindUnitPanel, "WindUnitPanel", {F::WindUnitButton}},
        {&w_.TempUnitPanel, "TempUnitPanel", {F::TempUnitButton}},
        {&w_.PrecipUnitPanel, "PrecipUnitPanel", {F::PrecipUnitButton}},
        {&w_.VisUnitPanel, "VisUnitPanel", {F::VisUnitButton}},
        {&w_.TmaxPanel, "TmaxPanel", {F::ExtremePeriodButton}},
        {&w_.GLevelPanel, "GLevelPanel", {F::LevelButton}},
        {&w_.UpperWindPanel, "UpperWindPanel", {F::UpperWindButton}},
        {&w_.HeightUnitPanel, "HeightUnitPanel", {F::HeightUnitButton}},
    };
    auto* top = static_cast<QVBoxLayout*>(w_.TopPanel->layout());
    for (const PanelDef& def : panels) {
        auto* panel = new QWidget(w_.TopPanel);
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
            connect(b, &QToolButton::clicked, &w_, [this, objectName] { UnitButtonClick(objectName); });
            line->addWidget(b);
        }
        line->addStretch(1);
        panel->hide();
        top->addWidget(panel);
        *def.panel = panel;
    }
}

void ButtonPanels::UnitButtonClick(const char* button) {
    const ParamItem* item = FindParamItem(button);
    if (!item) return;
    MainWindowSwitches& sw = WindowSwitches();
    TUnitSettings& units = UnitSettings();
    const int code = w_.View().surfaceCode;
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
        case ParamFamily::LevelButton: w_.GeoPotBtnClick(button); return;
        case ParamFamily::UpperWindButton: w_.FF300btnClick(button); return;
        case ParamFamily::HeightUnitButton: w_.MeterBtnClick(button); return;
        default: return;
    }
    if (item->family == ParamFamily::PrecipPeriodButton) {
        const Rgb c = PrecipPeriodColour(sw.precipPeriod);
        w_.RRRpanel->setStyleSheet(QString("QWidget#RRRpanel { background: rgb(%1,%2,%3); }").arg(c.r).arg(c.g).arg(c.b));
    }
    if (settingUp_) return;
    if (choose)
        if (const ParamItem* it = FindParamItem(choose, ParamFamily::SurfaceItem)) {
            w_.SelectMapParameter(SurfaceItemCode(*it, w_.Periods()));
            return;
        }
    w_.RefreshMap();
}

void ButtonPanels::SetUnitButtons() {
    settingUp_ = true;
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
    settingUp_ = false;
}

}  // namespace nv
