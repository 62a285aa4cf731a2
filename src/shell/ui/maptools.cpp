// The main window's tools: the distance line, the wind at a point, the calculators
#include "platform/ui/screenfit.h"
// and the sun-and-moon items.
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "archive/dcbcontents.h"
#include "archive/stations.h"
#include "astro/ui/dsunmoon.h"
#include "astro/ui/mfetch.h"
#include "astro/ui/mwindprof.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/datamode.h"
#include "foundation/shellservices.h"
#include "shell/termmodel.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/prompter.h"
#include "shell/mapinteract.h"
#include "shell/maptools.h"
#include "shell/mapview.h"
#include "shell/ui/captions.h"
#include "shell/ui/mapoverlay.h"
#include "shell/ui/metview.h"
#include "foundation/ui/widgethelpers.h"
#include "surface/dmaps.h"
#include "surface/dmeticon.h"
#include "surface/dnav.h"
#include "surface/geowind.h"
#include "surface/stationtools.h"
#include "surface/synopmap.h"
#include "surface/ui/gradwind.h"
#include "surface/windscales.h"
#include "upperair/tempmap.h"

namespace nv {

namespace {

using ui::Q;

// One ink, given in BGR order, shared by the distance line, the geostrophic vector and the range
// circle.
constexpr std::uint32_t kNavLineBgr = 0x800000;

// The distance line: on an overlay, so the stored map and its hardcopies never carry it.
class NavOverlayWidget : public MapOverlayWidget {
public:
    // The lambda reads the four endpoint fields at paint time, so changing them and calling
    // update() redraws the line; the distance and course it fills in are thrown away.
    explicit NavOverlayWidget(QWidget* parent)
        : MapOverlayWidget(parent, [this](ImageCanvas& canvas) {
              double d = 0, course = 0;
              DrawGeoLine(CurrentMap(), kGreatCircle, d, course, static_cast<int>(kNavLineBgr), canvas, 10, lat1,
                          lon1, lat2, lon2);
          }) {}
    // Both endpoints are in degrees; ResetNavLabel sets all four to the press point and LineToWP
    // moves only the second.
    double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
};

// Only valid for the widget made in BuildMapTools, which is created as a NavOverlayWidget; the
// cast does no checking.
NavOverlayWidget* Overlay(QWidget* w) { return static_cast<NavOverlayWidget*>(w); }

// The unit the speed box is read in (SpeedToKnots), shown beside its number.
void ShowSpeedUnit(QSpinBox* box) {
    // The suffix follows the current wind unit, so it is set again each time the panel opens or
    // the line moves, in case the settings changed.
    const TUnitSettings& units = UnitSettings();
    box->setSuffix(" " + Q(WindUnitText(units, TypedSpeedUnit(units.windUnit))));
}

// A TermDateTime of 0 stands for no term, and then the current UTC clock is used, in days.
TDateTime NowOrTerm() {
    const double term = CurrentTerm().TermDateTime;
    return term != 0 ? term : QDateTimeToDays(platform::CurrentClock().NowUtc());
}

}  // namespace

// Builds the hidden distance panel, its overlay over the map picture and the Extras menu; it must
// run before any of the handlers below, which use these widgets without checking them.
void TMetViewForm::BuildMapTools() {
    NavPanel = new QWidget(this);
    NavPanel->setObjectName("NavPanel");
    NavPanel->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(NavPanel);
    row->setContentsMargins(4, 2, 4, 2);
    SpeedSpin = new QSpinBox(NavPanel);
    SpeedSpin->setObjectName("SpeedSpin");
    SpeedSpin->setRange(0, 999);
    // Starts at 10 in whatever wind unit is set; LineToWP converts it to knots with SpeedToKnots.
    SpeedSpin->setValue(10);
    NavLabel = new QLabel(NavPanel);
    NavLabel->setObjectName("NavLabel");
    NavDateLabel = new QLabel(NavPanel);
    NavDateLabel->setObjectName("NavDateLabel");
    auto* close = new QToolButton(NavPanel);
    close->setObjectName("CloseNavBoxBtn");
    close->setText("X");
    row->addWidget(SpeedSpin);
    row->addWidget(NavLabel);
    row->addWidget(NavDateLabel);
    row->addWidget(close);
    connect(close, &QToolButton::clicked, this, [this] { CloseNavBoxBtnClick(); });
    NavPanel->hide();

    NavOverlay = new NavOverlayWidget(Image);
    NavOverlay->setObjectName("NavOverlay");
    // Mouse presses pass through the overlay to the picture below, which drives ResetNavLabel and
    // LineToWP.
    NavOverlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    NavOverlay->hide();

    ToolsMenu = menuBar()->addMenu("E&xtras");
    ToolsMenu->setObjectName("ToolsMenu");
    // Each action gets its name as both object name and first text, and runs the given handler
    // when triggered.
    auto item = [this](const char* name, std::function<void()> f) {
        QAction* a = ToolsMenu->addAction(name);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [f = std::move(f)] { f(); });
        return a;
    };
    item("DistanzenMN", [this] { DistanzenMNClick(); });
    // The three wind items share one handler, which picks the wind kind from the item name.
    for (const char* name : {"WindMN", "VgeoMN", "TrueWindSeaMN"}) item(name, [this, name] { WindMNClick(name); });
    ToolsMenu->addSeparator();
    item("WavesMN", [this] { WavesMNClick(); });
    item("WindProfMN", [this] { WindProfMNClick(); });
    item("GradientWindMN", [this] { GradientWindMNClick(); });
    item("WindScaleMN", [this] { WindScaleMNClick(); });
    ToolsMenu->addSeparator();
    for (const char* name : {"SunMoon2MN", "SunMoonMN"}) item(name, [this, name] { SonneundMondMNClick(name); });
    ApplyCaptions(ToolsMenu, nullptr);
    ApplyCaptions(NavPanel, nullptr);
    BuildToolButtons();
}

// Other tools are ended first, then the panel shows the prompt in a small regular font;
// ResetNavLabel switches to 13-point bold once a line is started.
void TMetViewForm::DistanzenMNClick() {
    EndToolModes();
    NavMode = true;
    NavPanel->show();
    NavPanel->raise();
    QFont f = NavLabel->font();
    f.setPointSize(8);
    f.setBold(false);
    NavLabel->setFont(f);
    NavLabel->setText(Q(GetLangText(596)));
    NavDateLabel->clear();
    ShowSpeedUnit(SpeedSpin);
    PlaceNavPanel();
}

// Starts a line at the press: both ends sit on that point, and the overlay covers the whole
// picture but paints nothing until LineToWP sets shown.
void TMetViewForm::ResetNavLabel(int x, int y) {
    NavLabel->clear();
    NavDateLabel->clear();
    QFont f = NavLabel->font();
    f.setPointSize(13);
    f.setBold(true);
    NavLabel->setFont(f);
    auto* o = Overlay(NavOverlay);
    double lon = 0, lat = 0;
    CurrentMap().XY2LatLon(lon, lat, x, y);
    o->lat1 = o->lat2 = lat;
    o->lon1 = o->lon2 = lon;
    o->shown = false;
    o->setGeometry(0, 0, Image->width(), Image->height());
    o->show();
}

// Moves the line's far end and recomputes the great-circle distance; a point outside the map
// leaves the line and labels as they were.
void TMetViewForm::LineToWP(int x, int y) {
    const MapFrame& frame = CurrentMap();
    if (!frame.PointInMap(x, y, 0)) return;
    auto* o = Overlay(NavOverlay);
    frame.XY2LatLon(o->lon2, o->lat2, x, y);
    double d = 0, course = 0;
    GreatCircle(d, course, o->lat1, o->lon1, o->lat2, o->lon2);
    ShowSpeedUnit(SpeedSpin);
    // The box value is turned into knots before formatting, so the label is right whatever unit
    // the box shows.
    const NavLabelText t = FormatNavLabel(d, SpeedToKnots(SpeedSpin->value(), UnitSettings().windUnit),
                                          UnitSettings().visibilityMode, CurrentTerm().TermDateTime);
    NavLabel->setText(Q(t.Line()));
    NavDateLabel->setText(Q(t.date));
    PlaceNavPanel();
    o->shown = true;
    o->update();
}

void TMetViewForm::RelabelToolPanels() {
    // the distance line's prompt, while no line is drawn
    if (NavMode && !Overlay(NavOverlay)->shown) NavLabel->setText(Q(GetLangText(596)));
    // The station the pointer rests on is told again in the new language at the next rest.
    if (!NavMode) HideHover();
    // The stored record is copied back into a fixed-size DcbRecord only when its length matches
    // exactly, so a record of any other size is never copied.
    TWindProfilForm& profile = WindProfilForm();
    if (profile.isVisible() && !profile.caption.empty() && windProfileRecord_.size() == kDcbRecordBytes) {
        DcbRecord record{};
        std::copy(windProfileRecord_.begin(), windProfileRecord_.end(), record.begin());
        profile.caption = DcbGetStationName(record);
        profile.ApplyLanguage();
    }
}

void TMetViewForm::InitNavLabel() {
    // The line stays on the overlay until the next press or the panel closes.
    PlaceNavPanel();
}

// Shown is cleared as well as the widget hidden, so showing the overlay again paints nothing until
// a new line is drawn.
void TMetViewForm::CloseNavBoxBtnClick() {
    NavLabel->clear();
    NavDateLabel->clear();
    NavMode = false;
    navDrawing_ = false;
    Overlay(NavOverlay)->shown = false;
    NavOverlay->hide();
    // The speed box had the keys: they go back to the term steps.
    InvisibleEdit->setFocus();
    NavPanel->hide();
}

// The NavPanel check lets this run before BuildMapTools has made the panel; every tool mode is
// cleared here, including the copy selection and the hint.
void TMetViewForm::EndToolModes() {
    if (NavPanel && NavMode) CloseNavBoxBtnClick();
    WindMode = false;
    SelectionWanted = false;
    CopyKind = 0;
    // The copy rectangle rides on the zoom's: a release after Esc neither copies nor zooms.
    mapArea_.EndZoom();
    HinweisHide();
}

// Outside surface data the item does nothing; EndToolModes is called before WindMode is set
// because it clears WindMode.
void TMetViewForm::WindMNClick(const char* item) {
    const DataMode mode = View().dataMode;
    if (!IsSurface(mode)) return;
    const std::string name = item;
    // WindMN the wind over land, VgeoMN the geostrophic wind, TrueWindSeaMN the wind at sea
    PointWindKind = name == "VgeoMN" ? kGeostrophicWind : name == "TrueWindSeaMN" ? kSeaWind : kLandWind;
    EndToolModes();  // the clicks are the wind's now
    WindMode = true;
    // The hint text is picked by the same three-way choice of wind kind.
    const int hint = PointWindKind == kLandWind ? 599 : PointWindKind == kGeostrophicWind ? 600 : 601;
    HinweisShow(GetLangText(hint) + " : " + GetLangText(602));
}

// Needs WindMode, surface data and a point on the map; otherwise the click is ignored and the mode
// stays on.
void TMetViewForm::PlotVG(int x, int y) {
    const MapFrame& frame = CurrentMap();
    if (!WindMode || !IsSurface(View().dataMode) || !frame.PointInMap(x, y, 0)) return;
    // One click, one wind: the tool ends with its answer.
    EndToolModes();
    double lon = 0, lat = 0;
    frame.XY2LatLon(lon, lat, x, y);
    double radius = 0, direction = 0, speed = 0;
    // the gradient-wind calculator refuses the same latitudes with the same words
    if (!GeostrophicLatitude(lat)) {
        platform::CurrentPrompter().Message(GetLangText(9340));
        return;
    }
    // On failure only the wind name and a question mark are shown, and nothing is drawn.
    if (!PlotGeostrophicWind(OBSPlotter(), radius, direction, speed, lat, lon)) {
        platform::CurrentPrompter().Message(GetLangText(600) + ": ?");
        return;
    }
    // The geostrophic values are kept here; from the next line on, direction and speed hold the
    // surface wind used for the barb and the text.
    const double geoDirection = direction, geoSpeed = speed;
    SurfaceWindFromGeostrophic(PointWindKind, lat, direction, speed);
    LastPointWindText = PointWindText(direction, speed);
    // Drawn on the picture shown, not the stored map: the next refresh removes it.
    QImage picture = View().image.copy();
    {
        ImageCanvas canvas(&picture);
        SetDefaultFont(canvas);
        FontSpec f = canvas.Font();
        // The text is drawn at twice the default font size.
        f.size *= 2;
        canvas.SetFont(f);
        const Rgb ink{0, 0, 0};
        DrawWindBarb(canvas, ink, x, y, direction, RoundHalfEven(speed, 0), lat);
        // the geostrophic vector: one pixel per knot along the direction it blows to
        const double rad = (geoDirection + 180) * 3.14159265358979 / 180;
        canvas.SetPen(Rgb::FromBgr(kNavLineBgr), 1);
        // Direction + 180 turns where the wind comes from into where it blows; for example 270
        // gives 90, so sin is 1 and cos 0, and a 20-knot wind draws 20 pixels straight to the
        // right, the screen y growing downward.
        canvas.Line(x, y, x + RoundHalfEven(std::sin(rad) * geoSpeed, 0), y - RoundHalfEven(std::cos(rad) * geoSpeed, 0));
        canvas.TextOut(x + 12, y + 12, LastPointWindText);
        // the stations of the fit lie within this circle
        DrawRangeCircle(frame, canvas, Rgb::FromBgr(kNavLineBgr), lon, lat, radius);
    }
    // The picture is replaced only on screen; View().image keeps the map without the wind.
    Image->setPixmap(QPixmap::fromImage(picture));
    // A sea wind also feeds the open fetch calculator its speed, rounded to whole knots.
    if (PointWindKind == kSeaWind && FetchForm().isVisible()) FetchForm().SetFF(RoundHalfEven(speed, 0));
}

void TMetViewForm::WavesMNClick() {
    TFetchForm& f = FetchForm();
    f.adjustSize();
    // Beside the button panel, 50 pixels below the window top, on the screen.
    QPoint at = mapToGlobal(SpeedButtonPanel->mapTo(this, QPoint(SpeedButtonPanel->width() + 4, 0)));
    at.setY(mapToGlobal(QPoint(0, 50)).y());
    platform::FitWindow(&f, f.size(), at);
    f.show();
    f.raise();
}

// Without surface data or a loaded clicked observation the profile opens with speed 0 and no
// caption.
void TMetViewForm::WindProfMNClick() {
    TOBSPlotter& p = OBSPlotter();
    int speed = 0;
    std::string caption;
    if (IsSurface(View().dataMode) && LoadClickedObs()) {
        const int ff = DcbGetWindSpeed(p.Reader);  // tenths of m/s
        // Tenths of m/s times 1.944 gives knots: 52 becomes 10.1088, rounded to 10; values out of
        // 0 to 4999 leave 0.
        if (ff >= 0 && ff < 5000) speed = RoundHalfEven(ff * 1.944 / 10.0, 0);
        caption = DcbGetStationName(p.Reader);
        // The raw record is kept so RelabelToolPanels can read the station name again in a new
        // language.
        windProfileRecord_.assign(p.Reader.record.begin(), p.Reader.record.end());
    }
    ShowWindProfileForm(speed, caption);
}

void TMetViewForm::GradientWindMNClick() { ShowGradientWindForm(); }

void TMetViewForm::WindScaleMNClick() {
    TDisplayForm& out = DisplayForm();
    out.Reset();
    // With the wave heights, Saffir-Simpson and Fujita; as wide as its longest line.
    ShowBeaufortTable(out, true);
    out.ShowMemo(0, 0, 0, 0, GetLangText(603), "", "");
}

void TMetViewForm::SonneundMondMNClick(const char* item) {
    // The help page is set first, so every branch below opens with it.
    HelpBrowser() = "sunmoon.htm";
    const std::string name = item;
    if (name == "SunMoon2MN") {
        double lon = 0, lat = 0;
        // Uses the last clicked map point and the current UTC time, not the term.
        CurrentMap().XY2LatLon(lon, lat, ClickX, ClickY);
        ShowSunMoonDialog(MousePositionName(), QDateTimeToDays(platform::CurrentClock().NowUtc()), lat, lon);
        return;
    }
    if (name == "SunMoonMN" || name == "SunMoonTMN") {
        const DataMode mode = View().dataMode;
        // Upper-air data goes to the selected ascent's own sun-and-moon view instead of a surface
        // station.
        if (IsUpperAir(mode)) {
            SunMoonForSelectedTemp();
            return;
        }
        TOBSPlotter& p = OBSPlotter();
        if (IsSurface(mode) && LoadClickedObs()) {
            std::string title = DcbGetStationName(p.Reader);
            double lat = DcbGetLatitude(p.Reader), lon = DcbGetLongitude(p.Reader);
            // For a fixed station a catalogue entry, when found, replaces the report's name and
            // position; a mobile station keeps its reported position and gets its identifier
            // before the name.
            if (!DcbIsMobileStation(p.Reader)) {
                const TStationRecord st = FindStation(StationCatalogue(), p.Reader.identifier);
                if (st.used) {
                    title = st.name;
                    lat = st.latitude;
                    lon = st.longitude;
                }
            } else {
                title = p.Reader.identifier + " " + title;
            }
            ShowSunMoonDialog(title, NowOrTerm(), lat, lon);
            return;
        }
    }
    // When no place could be found, the dialog opens with an empty title and zero time and
    // position.
    ShowSunMoonDialog("", 0, 0, 0);
}

}  // namespace nv
