/*
 * Builds the main window's button column, the map area with its configuration and unit panels, and
 * the status bar, and ties the unit buttons to the settings they change. CurrentButtonInputs
 * collects the map, term, polygon and settings state that the button rules read. ApplyButtonRules
 * then writes the rules' visibility, enabled state and down state onto the controls it finds by
 * object name. SetUnitButtons replays the current settings through UnitButtonClick with settingUp_
 * raised, so the settings and the precipitation panel colour are rewritten without selecting or
 * redrawing a map.
 */
#include "shell/ui/buttonpanels.h"

#include "upperair/tempmap.h"
#include "shell/ui/mapoverlay.h"
#include "foundation/ui/widgethelpers.h"
#include "shell/configs.h"
#include "shell/menutexts.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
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
using ui::Q;

// The window's widgets and actions by name, each the one findChild finds first (the
// children of an object before their own children): one walk over the window for
// all the controls the button rules name, not one per control.
struct NamedControls {
    // One entry per name: the first widget and the first action found for it, in the order Walk
    // visits them.
    QHash<QString, QWidget*> widgets;
    QHash<QString, QAction*> actions;
    explicit NamedControls(const QObject* root) { Walk(root); }
    // A parent's direct children are all recorded before any of them is walked. Unnamed objects
    // are skipped for recording but still walked, so named controls inside unnamed containers are
    // found.
    void Walk(const QObject* parent) {
        for (QObject* c : parent->children()) {
            const QString name = c->objectName();
            if (name.isEmpty()) continue;
            if (auto* w = qobject_cast<QWidget*>(c)) {
                // The first entry wins, so a control with the same name deeper in the tree never
                // replaces it.
                if (!widgets.contains(name)) widgets.insert(name, w);
            } else if (auto* a = qobject_cast<QAction*>(c)) {
                if (!actions.contains(name)) actions.insert(name, a);
            }
        }
        for (QObject* c : parent->children()) Walk(c);
    }
};

}  // namespace

// Expanding width lets buttons share a row evenly, and NoFocus keeps clicks from taking the
// keyboard focus.
QToolButton* Tool(QWidget* parent, const char* name, const QString& text, bool checkable) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setCheckable(checkable);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Replaces the window's central widget and fills the status bar. The object names set here are the
// ones ApplyButtonRules later looks up.
void ButtonPanels::Build() {
    auto* central = new QWidget(&window_);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    c_.SpeedButtonPanel = new QWidget(central);
    c_.SpeedButtonPanel->setObjectName("SpeedButtonPanel");
    c_.SpeedButtonPanel->setFixedWidth(76);
    auto* col = new QVBoxLayout(c_.SpeedButtonPanel);
    col->setContentsMargins(2, 2, 2, 2);
    // "Now" and the climate button take their captions from the language table with the
    // window's menus (ApplyCaptions), at the start and at every switch.
    c_.NowBtn = Tool(c_.SpeedButtonPanel, "NowBtn", QString(), true);
    c_.decTimeBtn = Tool(c_.SpeedButtonPanel, "decTimeBtn", "<");
    c_.incTimeBtn = Tool(c_.SpeedButtonPanel, "incTimeBtn", ">");
    c_.TimeStepPanel = new QPushButton(c_.SpeedButtonPanel);
    c_.TimeStepPanel->setObjectName("TimeStepPanel");
    c_.TimeStepPanel->setFocusPolicy(Qt::NoFocus);
    c_.SynopBtn = Tool(c_.SpeedButtonPanel, "SynopBtn", "SYNOP", true);
    c_.TempBtn = Tool(c_.SpeedButtonPanel, "TempBtn", "TEMP", true);
    c_.KlimaBtn = Tool(c_.SpeedButtonPanel, "KlimaBtn", QString(), true);
    c_.ZoomInBtn = Tool(c_.SpeedButtonPanel, "ZoomInBtn", "+");
    c_.ZoomOutBtn = Tool(c_.SpeedButtonPanel, "ZoomOutBtn", "-");
    c_.AutoZoomBtn = Tool(c_.SpeedButtonPanel, "AutoZoomBtn", "Auto", true);
    c_.DiskSpaceBtn = Tool(c_.SpeedButtonPanel, "DiskSpaceBtn", "Disk");
    c_.HelpBtn = Tool(c_.SpeedButtonPanel, "HelpBtn", "?");
    c_.SettingsBtn = Tool(c_.SpeedButtonPanel, "SettingsBtn", "...");
    c_.HelpBtn->setToolTip(Q(GetLangText(358)));
    // The disk-space and hit-list buttons start hidden and stay hidden until ApplyButtonRules sets
    // their visibility, if the rules name them.
    c_.DiskSpaceBtn->hide();
    c_.HiBtn = Tool(c_.SpeedButtonPanel, "HiBtn", "Hi", true);
    c_.LoBtn = Tool(c_.SpeedButtonPanel, "LoBtn", "Lo", true);
    c_.HitListBtn = Tool(c_.SpeedButtonPanel, "HitListBtn", "Hit", true);
    c_.HitListBtn->hide();
    auto* steps = new QHBoxLayout;
    steps->addWidget(c_.decTimeBtn);
    steps->addWidget(c_.incTimeBtn);
    col->addWidget(c_.NowBtn);
    col->addLayout(steps);
    col->addWidget(c_.TimeStepPanel);
    col->addSpacing(8);
    col->addWidget(c_.SynopBtn);
    col->addWidget(c_.TempBtn);
    col->addWidget(c_.KlimaBtn);
    col->addSpacing(8);
    auto* zoom = new QHBoxLayout;
    zoom->addWidget(c_.ZoomInBtn);
    zoom->addWidget(c_.ZoomOutBtn);
    col->addLayout(zoom);
    col->addWidget(c_.AutoZoomBtn);
    col->addWidget(c_.HelpBtn);
    col->addWidget(c_.SettingsBtn);
    col->addSpacing(8);
    auto* hiLo = new QHBoxLayout;
    hiLo->addWidget(c_.HiBtn);
    hiLo->addWidget(c_.LoBtn);
    col->addLayout(hiLo);
    col->addWidget(c_.HitListBtn);
    col->addStretch(1);
    col->addWidget(c_.DiskSpaceBtn);
    row->addWidget(c_.SpeedButtonPanel);

    c_.ScrollBox = new QScrollArea(central);
    c_.ScrollBox->setObjectName("ScrollBox");
    c_.Image = new QLabel;
    c_.Image->setObjectName("Image");
    // With tracking on, the window's event filter also sees mouse moves over the map when no
    // button is pressed.
    c_.Image->setMouseTracking(true);
    c_.Image->installEventFilter(&window_);
    c_.ScrollBox->setWidget(c_.Image);
    // The zoom rectangle lies over the map, so the map itself stays untouched.
    c_.SelectionOverlay = new MapOverlayWidget(c_.Image, [](ImageCanvas& canvas) {
        MapFrame& frame = CurrentMap();
        const Point corner = frame.SelectionCorner();
        frame.DrawSelectionRect(&canvas, corner.x, corner.y);
    });
    c_.SelectionOverlay->setObjectName("SelectionOverlay");
    // Mouse events pass through the overlay to the map label below it.
    c_.SelectionOverlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    c_.SelectionOverlay->hide();
    // Configuration and unit panels stack above the map in their order.
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    c_.TopPanel = new QWidget(central);
    c_.TopPanel->setObjectName("TopPanel");
    auto* top = new QVBoxLayout(c_.TopPanel);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    c_.ConfigPanel =
        new RadioGroup(c_.TopPanel, "ConfigPanel", Q(GetLangText(355)), {"A", "B", "C", "D"}, Qt::Horizontal);
    // No configuration is chosen until the first show takes the setting.
    c_.ConfigPanel->Buttons()->setExclusive(false);
    // The group is made non-exclusive for a moment, because an exclusive group does not let its
    // checked button be unchecked. Exclusivity is then restored with no button checked.
    c_.ConfigPanel->Item(0)->setChecked(false);
    c_.ConfigPanel->Buttons()->setExclusive(true);
    auto* configRow = new QHBoxLayout;
    configRow->addWidget(c_.ConfigPanel);
    configRow->addStretch(1);
    top->addLayout(configRow);
    // BuildUnitPanels appends to TopPanel's layout, so it must run after that layout exists and
    // before TopPanel is placed in the right column.
    BuildUnitPanels();
    right->addWidget(c_.TopPanel);
    right->addWidget(c_.ScrollBox, 1);
    row->addLayout(right, 1);
    window_.setCentralWidget(central);

    // The invisible edit holds the keyboard focus for the map's keys.
    c_.InvisibleEdit = new QLineEdit(central);
    c_.InvisibleEdit->setObjectName("InvisibleEdit");
    // Placed outside the visible area so it can hold the focus without being seen.
    c_.InvisibleEdit->setGeometry(-100, -100, 10, 10);
    c_.InvisibleEdit->installEventFilter(&window_);

    QStatusBar* bar = window_.statusBar();
    bar->setObjectName("StatusBar");
    c_.TERMINPanel = new QPushButton(bar);
    c_.TERMINPanel->setObjectName("TERMINPanel");
    c_.TERMINPanel->setFocusPolicy(Qt::NoFocus);
    c_.TimePanel = new QLabel(bar);
    c_.TimePanel->setObjectName("TimePanel");
    c_.OBSCountPanel = new QLabel(bar);
    c_.OBSCountPanel->setObjectName("OBSCountPanel");
    c_.SpeciPanel = new QLabel(bar);
    c_.SpeciPanel->setObjectName("SpeciPanel");
    c_.CursorPanel = new QLabel(bar);
    c_.CursorPanel->setObjectName("CursorPanel");
    c_.Gauge = new QProgressBar(bar);
    c_.Gauge->setObjectName("Gauge");
    c_.Gauge->setMaximumWidth(150);
    c_.Gauge->hide();
    c_.updategauge = new QProgressBar(bar);
    c_.updategauge->setObjectName("updategauge");
    c_.updategauge->setMaximumWidth(60);
    c_.updategauge->setTextVisible(false);
    c_.updategauge->hide();
    // Items added with addWidget sit on the left, and CursorPanel takes the spare width by its
    // stretch of 1. Permanent widgets stay at the right end.
    bar->addWidget(c_.TERMINPanel);
    bar->addWidget(c_.OBSCountPanel);
    bar->addWidget(c_.SpeciPanel);
    bar->addWidget(c_.CursorPanel, 1);
    bar->addPermanentWidget(c_.Gauge);
    bar->addPermanentWidget(c_.updategauge);
    bar->addPermanentWidget(c_.TimePanel);
    // Right-button presses on the term buttons open the time-step and file menus.
    for (QWidget* b : {static_cast<QWidget*>(c_.NowBtn), static_cast<QWidget*>(c_.decTimeBtn),
                       static_cast<QWidget*>(c_.incTimeBtn), static_cast<QWidget*>(c_.TERMINPanel)})
        b->installEventFilter(&window_);
}

// Reads every value the button rules depend on into one struct and changes no state.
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
    // True when no map of the map list is selected.
    in.polygonMap = !MapSelected(MapList());
    // the layer buttons: offered when the polygon file has the layer, down while it is drawn
    const TPolygones& poly = CurrentPolygons();
    // layerSwitch tells, for each of the four layers, whether the polygon file has it.
    for (int i = 0; i < 4; ++i) in.layerSwitch[static_cast<std::size_t>(i)] = poly.layerSeen[i];
    in.layerShown = {poly.rivers, poly.boundaries, poly.secondBoundaries, poly.thirdBoundaries};
    in.selection = SelectionNotEmpty(OBSPlotter().Selection);
    // True up to 30 minutes ahead of now, e.g. a term 20 minutes ahead counts and one 40 minutes
    // ahead does not.
    in.termWithin30Minutes = CurrentTerm().TermDateTime <= NowUTC() + kForecastLead;
    // Set only in SYNOP mode with an fcs_file setting, and only when the file for the term exists.
    in.forecastFileExists = view.dataMode == DataMode::Synop && !Settings().fcs_file.empty() &&
                            FileExists(TermFilePath(Settings().fcs_file, CurrentTerm().TermDateTime));
    in.showFileMN = CurrentTerm().ShowFileMN;
    in.overlapping = Settings().overlapping;
    in.markers = Settings().marker_mode;
    in.windBarbs = Settings().show_items_with_wind_arrows;
    in.positionOffset = WindowSwitches().minuteOffset;
    in.wwLow = WindowSwitches().wwLow;
    in.wwHigh = WindowSwitches().wwHigh;
    // Bit 0 of the icon table's frame flags.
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
    // 1 for feet, 0 for metres.
    in.heightUnit = HeightsInFeet() ? 1 : 0;
    in.gustReference = Settings().wind_ref;
    in.sunshineReference = Program().ssd_ref;
    in.precipPeriod = sw.precipPeriod;
    in.precipClass = sw.precipClass;
    in.allPrecipPeriods = sw.allPrecipPeriods;
    in.extremePeriod = sw.extremePeriod;
    in.sigWxClass = sw.sigwxMinRank;
    return in;
}

void ApplyButtonRules(const QObject& window, const ButtonRules& rules) {
    // Only controls this window has are set; the rules name more.
    const NamedControls named(&window);
    // The lookup table is built once per call, and each rule then costs two hash lookups.
    for (const auto& [name, state] : rules.controls) {
        const QString objectName = QString::fromStdString(name);
        if (QWidget* w = named.widgets.value(objectName)) {
            w->setVisible(state.visible);
            w->setEnabled(state.enabled);
            // Only checkable buttons and actions take the down state.
            if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) b->setChecked(state.down);
        } else if (QAction* a = named.actions.value(objectName)) {
            a->setVisible(state.visible);
            a->setEnabled(state.enabled);
            if (a->isCheckable()) a->setChecked(state.down);
        }
    }
}

// The gust and sunshine references come from the settings, the soil depth from this object's own
// field.
PeriodChoice ButtonPanels::Periods() const {
    return PeriodChoice{Settings().wind_ref, Program().ssd_ref, SoilDepth};
}

void ButtonPanels::BuildUnitPanels() {
    using F = ParamFamily;
    // Each unit panel lists the parameter families whose buttons it holds; the precipitation panel
    // combines three families.
    struct PanelDef {
        QWidget** panel;
        const char* name;
        std::vector<F> families;
    };
    const PanelDef panels[] = {
        {&c_.WindRefPanel, "WindRefPanel", {F::GustRefButton}},
        {&c_.SSDRefPanel, "SSDRefPanel", {F::SunshineRefButton}},
        {&c_.BOTPanel, "BOTPanel", {F::SoilDepthButton}},
        {&c_.SigWxPanel, "SigWxPanel", {F::SigWxButton}},
        {&c_.QFFPanel, "QFFPanel", {F::PressureUnitButton}},
        {&c_.RRRpanel, "RRRpanel", {F::PrecipPeriodButton, F::PrecipClassButton, F::AllPrecipButton}},
        {&c_.WindUnitPanel, "WindUnitPanel", {F::WindUnitButton}},
        {&c_.TempUnitPanel, "TempUnitPanel", {F::TempUnitButton}},
        {&c_.PrecipUnitPanel, "PrecipUnitPanel", {F::PrecipUnitButton}},
        {&c_.VisUnitPanel, "VisUnitPanel", {F::VisUnitButton}},
        {&c_.TmaxPanel, "TmaxPanel", {F::ExtremePeriodButton}},
        {&c_.GLevelPanel, "GLevelPanel", {F::LevelButton}},
        {&c_.UpperWindPanel, "UpperWindPanel", {F::UpperWindButton}},
        {&c_.HeightUnitPanel, "HeightUnitPanel", {F::HeightUnitButton}},
    };
    // The cast depends on Build giving TopPanel a QVBoxLayout before this runs.
    auto* top = static_cast<QVBoxLayout*>(c_.TopPanel->layout());
    for (const PanelDef& def : panels) {
        auto* panel = new QWidget(c_.TopPanel);
        panel->setObjectName(def.name);
        auto* line = new QHBoxLayout(panel);
        line->setContentsMargins(2, 1, 2, 1);
        line->setSpacing(2);
        // Buttons appear in ParamItems order. Items of a listed family whose name ends in "MN" are
        // skipped.
        for (const ParamItem& item : ParamItems()) {
            if (std::find(def.families.begin(), def.families.end(), item.family) == def.families.end()) continue;
            const std::string_view name(item.objectName);
            if (name.ends_with("MN")) continue;  // a menu item of the same family
            QString caption = QString::fromLatin1(item.objectName);
            // The caption defaults to the object name. A FixedLabels entry with the same name
            // replaces it, and the last match wins.
            for (const FixedLabel& f : FixedLabels())
                if (name == f.objectName) caption = QString::fromUtf8(f.caption);
            QToolButton* b = Tool(panel, item.objectName, caption, true);
            b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            const char* objectName = item.objectName;
            // The handler passes the item's object name, which UnitButtonClick looks up again.
            connect(b, &QToolButton::clicked, &window_, [this, objectName] { UnitButtonClick(objectName); });
            line->addWidget(b);
        }
        line->addStretch(1);
        // Panels start hidden until ApplyButtonRules sets their visibility by name.
        panel->hide();
        top->addWidget(panel);
        *def.panel = panel;
    }
}

// Writes the clicked button's item value into its setting. It then selects the surface parameter
// that the changed period belongs to, or refreshes the map. Level, upper-wind and height buttons
// go straight to the host instead.
void ButtonPanels::UnitButtonClick(const char* button) {
    const ParamItem* item = FindParamItem(button);
    if (!item) return;
    MainWindowSwitches& sw = WindowSwitches();
    TUnitSettings& units = UnitSettings();
    const int code = CurrentMapView().surfaceCode;
    const char* choose = nullptr;  // the item whose code the period changes
    switch (item->family) {
        case ParamFamily::WindUnitButton:
            units.windUnit = static_cast<char>(item->value);
            // Both Beaufort buttons carry 'B'. Only "bftplusbtn" sets beaufort_plusminus to 1;
            // "BftBtn" sets it to 0.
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
            // This button toggles the flag and does not use its item value.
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
        case ParamFamily::LevelButton:
            host_.GeoPotBtnClick(button);
            return;
        case ParamFamily::UpperWindButton:
            host_.FF300btnClick(button);
            return;
        case ParamFamily::HeightUnitButton:
            host_.MeterBtnClick(button);
            return;
        // Items of any other family change nothing.
        default: return;
    }
    // The precipitation panel takes the colour of the chosen period, also while settingUp_ is
    // raised.
    if (item->family == ParamFamily::PrecipPeriodButton) {
        const Rgb c = PrecipPeriodColour(sw.precipPeriod);
        c_.RRRpanel->setStyleSheet(
            QString("QWidget#RRRpanel { background: rgb(%1,%2,%3); }").arg(c.r).arg(c.g).arg(c.b));
    }
    // While SetUnitButtons replays the settings, only the settings and the panel colour change.
    if (settingUp_) return;
    // A period change selects the surface item it belongs to, coded with the current periods; for
    // example, a precipitation button selects "RRRMN". When that item is not found, the map is
    // only refreshed.
    if (choose)
        if (const ParamItem* it = FindParamItem(choose, ParamFamily::SurfaceItem)) {
            host_.SelectMapParameter(SurfaceItemCode(*it, Periods()));
            return;
        }
    host_.RefreshMap();
}

// Feeds the current settings through UnitButtonClick by button name, with settingUp_ raised so no
// map change follows. Its mappings from setting values to button names must match the values
// UnitButtonClick writes back.
void ButtonPanels::SetUnitButtons() {
    settingUp_ = true;
    auto press = [this](const char* name) { UnitButtonClick(name); };
    switch (UnitSettings().windUnit) {
        // The Beaufort button is picked by beaufort_plusminus, so the flag is written back
        // unchanged.
        case 'B': press(Settings().beaufort_plusminus ? "bftplusbtn" : "BftBtn"); break;
        case 'H': press("KmhBtn"); break;
        case 'K': press("ktsBtn"); break;
        case 'M': press("MpsBtn"); break;
        case 'S': press("mphBtn"); break;
        default: break;  // "C" and "D" have no button
    }
    const int gust = Settings().wind_ref;
    // Any gust reference other than 0 or 1 presses the third button, e.g. 2 and 5 both map to
    // "WindRef3btn".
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
        // Periods other than those listed fall to the 24-hour button, e.g. 2 or 18.
        default: press("TRRR24btn"); break;
    }
    // Class values outside 1 to 3, and extreme periods other than 1, 6 and 12, press nothing.
    if (sw.precipClass >= 1 && sw.precipClass <= 3)
        press(sw.precipClass == 1 ? "RRR0btn" : sw.precipClass == 2 ? "RRR1btn" : "RRR10btn");
    if (sw.extremePeriod == 1 || sw.extremePeriod == 6 || sw.extremePeriod == 12)
        press(sw.extremePeriod == 1 ? "TX1btn" : sw.extremePeriod == 6 ? "TX6btn" : "TX12btn");
    static const char* const kTemperature[] = {"CelsiusBtn", "CelsiusPointBtn", "Celsius10Btn", "FahrenheitBtn"};
    // Temperature modes 0 to 3 index the four buttons; other modes press nothing.
    if (const int t = UnitSettings().temperatureMode; t >= 0 && t <= 3) press(kTemperature[t]);
    press(UnitSettings().precipitationMode == 1 ? "inchBtn" : "MillimeterBtn");
    // the weather-symbol level: the lowest is 1 or 2
    if (sw.sigwxMinRank <= 2 || sw.sigwxMinRank == 8 || sw.sigwxMinRank == 17)
        press(sw.sigwxMinRank <= 2 ? "SigwxBtn1" : sw.sigwxMinRank == 8 ? "SigwxBtn2" : "SigwxBtn3");
    // Lowered only after every press, so none of the replayed clicks selects or refreshes the map.
    settingUp_ = false;
}

}  // namespace nv
