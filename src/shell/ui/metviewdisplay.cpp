// The main window's display switches: which stations and how close, markers or
// wind barbs, the weather sources, frames, offsets and the size spin. Each
// handler writes the setting the drawing reads and redraws the map.
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <QEvent>

#include <algorithm>
#include <functional>
#include <string_view>

#include "archive/icons.h"
#include "foundation/shellsettings.h"
#include "shell/buttonrules.h"
#include "shell/hitlist.h"
#include "shell/mapview.h"
#include "shell/menutexts.h"
#include "settings/metini.h"
#include "shell/paramtable.h"
#include "shell/ui/metview.h"

namespace nv {

namespace {

// Looks the object name up in the FixedLabels table and returns the first matching caption. When
// no entry matches, the fallback glyph or text is used, so "AllBtn" with no entry shows "All".
QString CaptionOf(const char* objectName, const char* fallback) {
    for (const FixedLabel& f : FixedLabels())
        if (std::string_view(objectName) == f.objectName) return QString::fromUtf8(f.caption);
    return QString::fromUtf8(fallback);
}

// Builds the button through Tool and fixes its vertical size so it keeps the panel line's height.
// It then appends the button to the given layout and returns it so the caller can keep the
// pointer.
QToolButton* SmallTool(QWidget* parent, QHBoxLayout* line, const char* name, const char* fallback, bool checkable) {
    QToolButton* b = Tool(parent, name, CaptionOf(name, fallback), checkable);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    line->addWidget(b);
    return b;
}

// A pair of up/down buttons under one name, as a spin button.
QWidget* SpinPair(QWidget* parent, QHBoxLayout* line, const char* name, QToolButton*& up, QToolButton*& down) {
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    auto* box = new QHBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // The halves are named by appending "Down" or "Up", for example "FontSizeSpinButtonDown", and
    // these names also key the caption lookup. Down is added first, so it sits on the left.
    down = SmallTool(w, box, (std::string(name) + "Down").c_str(), "\u25BC", false);
    up = SmallTool(w, box, (std::string(name) + "Up").c_str(), "\u25B2", false);
    line->addWidget(w);
    return w;
}

// A click on the report count toggles all stations.
class CountPanelClick : public QObject {
public:
    // Holds the callback for as long as the filter object lives. Its parent, the form, owns and
    // deletes it.
    CountPanelClick(QObject* parent, std::function<void()> click) : QObject(parent), click_(std::move(click)) {}

protected:
    // Fires the callback on a mouse-button release of any button on the watched widget. It returns
    // the base result, so the event still reaches the panel.
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) click_();
        return QObject::eventFilter(obj, e);
    }

private:
    std::function<void()> click_;
};

}  // namespace

// Needs TopPanel, with a QVBoxLayout, and OBSCountPanel to exist already, because the filter
// install and the final addWidget dereference them. ApplyDisplayRules stays a no-op until
// DisplayPanel is set here.
void TMetViewForm::BuildDisplayPanel() {
    DisplayPanel = new QWidget(TopPanel);
    DisplayPanel->setObjectName("DisplayPanel");
    auto* line = new QHBoxLayout(DisplayPanel);
    line->setContentsMargins(2, 1, 2, 1);
    line->setSpacing(2);
    AllBtn = SmallTool(DisplayPanel, line, "AllBtn", "All", true);
    FewBtn = SmallTool(DisplayPanel, line, "FewBtn", "Few", true);
    PlusMinusPanel = new QWidget(DisplayPanel);
    PlusMinusPanel->setObjectName("PlusMinusPanel");
    auto* spacing = new QHBoxLayout(PlusMinusPanel);
    spacing->setContentsMargins(0, 0, 0, 0);
    spacing->setSpacing(0);
    PlusBtn = SmallTool(PlusMinusPanel, spacing, "PlusBtn", "+", false);
    MinusBtn = SmallTool(PlusMinusPanel, spacing, "MinusBtn", "-", false);
    ResetOverlapBtn = SmallTool(PlusMinusPanel, spacing, "ResetOverlapBtn", "0", false);
    line->addWidget(PlusMinusPanel);
    MarkerBtn = SmallTool(DisplayPanel, line, "MarkerBtn", "\u2022", true);
    WindBtn = SmallTool(DisplayPanel, line, "WindBtn", "\u2197", true);
    FontSizeSpinButton = SpinPair(DisplayPanel, line, "FontSizeSpinButton", FontSizeUpBtn, FontSizeDownBtn);
    PositionOffsetBtn = SmallTool(DisplayPanel, line, "PositionOffsetBtn", "\u21C4", true);
    PositionOffsetSpin = SpinPair(DisplayPanel, line, "PositionOffsetSpin", PositionOffsetUpBtn, PositionOffsetDownBtn);
    wxobsbtn = SmallTool(DisplayPanel, line, "wxobsbtn", "ww", true);
    wxautbtn = SmallTool(DisplayPanel, line, "wxautbtn", "wa", true);
    WxFrameBtn = SmallTool(DisplayPanel, line, "WxFrameBtn", "\u25A1", true);
    ww96Btn = SmallTool(DisplayPanel, line, "ww96Btn", "ww+", true);
    FCSdifBtn = SmallTool(DisplayPanel, line, "FCSdifBtn", "\u0394", true);
    NilBtn = SmallTool(DisplayPanel, line, "NilBtn", "NIL", true);
    FarbCodeMSLbtn = SmallTool(DisplayPanel, line, "FarbCodeMSLbtn", "\u25A0", true);
    line->addStretch(1);

    connect(AllBtn, &QToolButton::clicked, this, [this] { AllBtnClick("AllBtn"); });
    connect(FewBtn, &QToolButton::clicked, this, [this] { AllBtnClick("FewBtn"); });
    connect(PlusBtn, &QToolButton::clicked, this, [this] { ChangeOverLap("PlusBtn"); });
    connect(MinusBtn, &QToolButton::clicked, this, [this] { ChangeOverLap("MinusBtn"); });
    connect(ResetOverlapBtn, &QToolButton::clicked, this, [this] { ChangeOverLap("ResetOverlapBtn"); });
    connect(MarkerBtn, &QToolButton::clicked, this, [this] { MarkerOrWindBtnClick("MarkerBtn"); });
    connect(WindBtn, &QToolButton::clicked, this, [this] { MarkerOrWindBtnClick("WindBtn"); });
    connect(FontSizeUpBtn, &QToolButton::clicked, this, [this] { FontSizeSpinButtonClick(true); });
    connect(FontSizeDownBtn, &QToolButton::clicked, this, [this] { FontSizeSpinButtonClick(false); });
    // The offset spin moves metar_offset by one per click in either direction.
    connect(PositionOffsetUpBtn, &QToolButton::clicked, this, [this] { PositionOffsetSpinClick(1); });
    connect(PositionOffsetDownBtn, &QToolButton::clicked, this, [this] { PositionOffsetSpinClick(-1); });
    connect(wxobsbtn, &QToolButton::clicked, this, [this] { wxobsbtnClick(); });
    // Both weather-source buttons share one handler because the range is worked out from the
    // checked states of the two together.
    connect(wxautbtn, &QToolButton::clicked, this, [this] { wxobsbtnClick(); });
    connect(ww96Btn, &QToolButton::clicked, this, [this] { ww96BtnClick(); });
    connect(FCSdifBtn, &QToolButton::clicked, this, [this] { FCSdifBtnClick(true); });
    // These four buttons share ToggleBtnClick. Each is found again by the object name it was
    // created with, and that name is passed on so the handler can tell them apart.
    for (const char* name : {"WxFrameBtn", "FarbCodeMSLbtn", "NilBtn", "PositionOffsetBtn"})
        connect(findChild<QToolButton*>(name), &QToolButton::clicked, this, [this, name] { ToggleBtnClick(name); });
    // A release on the report count acts like the All button, with "OBSCountPanel" passed as the
    // control.
    OBSCountPanel->installEventFilter(new CountPanelClick(this, [this] { AllBtnClick("OBSCountPanel"); }));
    static_cast<QVBoxLayout*>(TopPanel->layout())->addWidget(DisplayPanel);
}

void TMetViewForm::ApplyDisplayRules(const ButtonRules& rules) {
    // Returns early when called before BuildDisplayPanel, since every button used below would
    // still be null.
    if (!DisplayPanel) return;
    if (rules.clearColourCode) ColourCode = false;
    // Another control that changed the code released the ww button.
    if (View().surfaceCode != 7024) Ww96Remembered = 0;
    // The ww+ button's checked state is taken from the remembered code rather than from its own
    // last click.
    ww96Btn->setChecked(Ww96Remembered != 0);
    // the forecast difference does not belong to the model panel or the second surface mode
    if (rules.switchOffForecastDifference) FCSdifBtnClick(false);
    FCSdifBtn->setChecked(IsForecastDifferenceCode(View().surfaceCode));
    OBSCountPanel->setToolTip(findChild<QToolButton*>(rules.obsCountHintOf)->toolTip());
}

// Packs the overlap setting and the view's highs and lows into one StationDisplay. ChooseStations
// adjusts them according to the control that was clicked. The results are written back to both the
// settings and the view, and the hit list is reset because the set of drawn stations has changed.
void TMetViewForm::AllBtnClick(const char* control) {
    MapView& view = View();
    StationDisplay d{Settings().overlapping, view.highs, view.lows};
    ChooseStations(d, control);
    Settings().overlapping = d.allStations;
    WindowSwitches().allStations = d.allStations;  // the climate map's own copy
    view.highs = d.highs;
    view.lows = d.lows;
    ResetHitList();
    RefreshMap();
}

void TMetViewForm::ChangeOverLap(const char* button) {
    // The new spacing comes from the current relative_overlap and the button's name. It is stored
    // in both the settings and the window switches.
    const int spacing = ChangeOverlap(Settings().relative_overlap, button);
    Settings().relative_overlap = spacing;
    WindowSwitches().stationSpacing = spacing;
    // Clears any pressed look left on the three non-checkable buttons.
    for (QToolButton* b : {PlusBtn, MinusBtn, ResetOverlapBtn}) b->setDown(false);
    RefreshMap();
}

void TMetViewForm::MarkerOrWindBtnClick(const char* button) {
    // Only the clicked button's checked state is read. PressMarkerOrWind receives the current
    // marker and barb settings and decides how the two interact.
    const bool down = std::string_view(button) == "MarkerBtn" ? MarkerBtn->isChecked() : WindBtn->isChecked();
    const MarkersAndBarbs m =
        PressMarkerOrWind({Settings().marker_mode, Settings().show_items_with_wind_arrows}, button, down);
    Settings().marker_mode = m.markers;
    Settings().show_items_with_wind_arrows = m.barbs;
    RefreshMap();
}

void TMetViewForm::ToggleBtnClick(const char* button) {
    const std::string_view name = button;
    const bool down = findChild<QToolButton*>(button)->isChecked();
    if (name == "WxFrameBtn") {
        TIconTable& icons = IconTable();
        // Sets or clears only bit 0 of frameFlags: flags 6 with the button down become 7, and
        // flags 7 with it up become 6. The other bits stay as they were.
        icons.frameFlags = static_cast<std::uint8_t>(down ? icons.frameFlags | 1 : icons.frameFlags & ~1);
    } else if (name == "FarbCodeMSLbtn") {
        ColourCode = down;
    } else if (name == "NilBtn") {
        NilReports = down;
    } else if (name == "PositionOffsetBtn") {
        WindowSwitches().minuteOffset = down;
    }
    // A name that matches no branch changes nothing but still redraws.
    RefreshMap();
}

void TMetViewForm::PositionOffsetSpinClick(int step) {
    // The offset is changed with no bound applied in this method.
    Settings().metar_offset += step;
    RefreshMap();
}

void TMetViewForm::wxobsbtnClick() {
    // Both checked states together give the low and high limits of the present-weather codes that
    // are drawn.
    const WeatherRange r = PresentWeatherRange(wxobsbtn->isChecked(), wxautbtn->isChecked());
    WindowSwitches().wwLow = r.low;
    WindowSwitches().wwHigh = r.high;
    RefreshMap();
}

void TMetViewForm::ww96BtnClick() {
    // Passes the checked state, the current surface code and the remembered value to Ww96Toggle.
    // Both the code and the memory are replaced with what it returns.
    const CodeMemory m = Ww96Toggle(ww96Btn->isChecked(), {View().surfaceCode, Ww96Remembered});
    View().surfaceCode = m.code;
    Ww96Remembered = m.remembered;
    RefreshMap();
}

void TMetViewForm::FCSdifBtnClick(bool control) {
    // With control false, as ApplyDisplayRules calls it, the code is swapped without a redraw.
    View().surfaceCode = ForecastDifferenceSwap(View().surfaceCode);
    if (control) RefreshMap();
}

void TMetViewForm::FontSizeSpinButtonClick(bool up) {
    ShellSettings& s = Settings();
    TIconTable& icons = IconTable();
    // Takes a snapshot of every size the spin can change, so StepSizeSpin can decide which one to
    // step from the data mode and the codes.
    SizeSpinState spin{s.marker_mode,  s.marker_size, s.diagram_size, icons.scale,
                       s.waveSize,     Program().temp_preview_size,    s.Font_Size};
    // The icon step is saved beforehand so that Icon_size and the icon table's scale are written
    // only when the step actually changed it.
    const int iconStep = spin.iconScaleStep;
    StepSizeSpin(spin, View().dataMode, View().surfaceCode, View().upperAirCode, up);
    s.marker_size = spin.markerSize;
    s.diagram_size = spin.soilProfileScale;
    s.waveSize = spin.seaStateScale;
    Program().temp_preview_size = spin.previewSize;
    s.Font_Size = spin.fontSize;
    if (spin.iconScaleStep != iconStep) {
        s.Icon_size = spin.iconScaleStep;
        icons.scale = spin.iconScaleStep;
    }
    RefreshMap();
}

}  // namespace nv
