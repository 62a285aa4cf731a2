/*
 * Tests the weather-course diagrams, the statistics classes and the ship-voyage listing. The
 * diagram tests fill a TObsCourseList through Add, run ObsRangeScan where axis ranges matter, and
 * draw pages onto a RecordingCanvas whose recorded primitives HasPixel and FindText search.
 * Expected coordinates are recomputed with ObsPanelFrame, ObsTimeX and ObsValueY, so the
 * expectations follow the drawing's own geometry. The VoyageFile fixture writes synthetic ship
 * records into a temporary directory, answers name prompts through a scripted prompter, runs
 * ShipVoyageReport and reads back the listing, wave, pressure and picture files. Shell settings
 * are saved in SetUp and restored in TearDown.
 */
#include <gtest/gtest.h>

#include "gif/gifcodec.h"
#include <QDir>
#include <QFile>
#include <cmath>
#include <fstream>

#include "archive/cloudtexts.h"
#include "archive/dcbcontents.h"
#include "archive/fdcbutil.h"
#include "foundation/display.h"
#include "foundation/dtime.h"
#include "foundation/gifservices.h"
#include "foundation/shellsettings.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "program_language.h"
#include "surface/obsdiagram.h"
#include "surface/voyage.h"
#include "archive/wettertext.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "test_support.h"

using namespace nv;

namespace {

// Times are day numbers with the time of day as a fraction, so 0.75 is 18 UTC and 0.125 is three
// hours, as the listing tests below confirm.
constexpr double kDay = 45000.0;  // 15 March 2023, 00 UTC

// Appends one report whose other values are fixed. 9999 marks a value as missing, and a real wave
// height also fills the next sea value with half of it.
void Add(TObsCourseList& l, double t, double airT, double wave = 9999, double pressure = 1010, double lat = 50,
         double vis = 20, double dir = 180) {
    ObsListAdd(l, 5, dir, wave, wave < 9999 ? wave / 2 : 9999, airT, 9999, vis, 20, 4, pressure, lat, 0, t);
}

// Only a single-pixel primitive at exactly (x, y) in that colour counts; lines or rectangles
// passing through the point do not.
bool HasPixel(const RecordingCanvas& c, int x, int y, Rgb colour) {
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Pixel && p.points[0] == Point{x, y} && p.pixel == colour) return true;
    return false;
}

// Matches the whole string, not a substring, and returns the first match or nullptr.
const Primitive* FindText(const RecordingCanvas& c, const std::string& text) {
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Text && p.text == text) return &p;
    return nullptr;
}

}  // namespace

// Each case builds a fresh list with reports six hours apart and checks only the temperature
// bounds; the streamed first temperature tells which case failed.
TEST(ObsDiagram, RangeScanKeepsZeroOnTheTemperatureAxis) {
    struct {
        std::vector<double> temps;
        double min, max;
    } cases[] = {
        {{3.4, 12.6}, -2, 14},    // all above 0: the axis starts at -2
        {{-3.4, -12.6}, -14, 2},  // all below 0: it ends at +2
        {{-1.2, 7.5}, -2, 9},     // nint(7.5) is 8 (ties to even)
    };
    for (const auto& c : cases) {
        TObsCourseList l;
        ObsListInit(l);
        for (std::size_t i = 0; i < c.temps.size(); ++i) Add(l, kDay + 0.25 * double(i), c.temps[i]);
        ObsRangeScan(l);
        EXPECT_EQ(l.MinTemperature, c.min) << c.temps[0];
        EXPECT_EQ(l.MaxTemperature, c.max) << c.temps[0];
    }
    // Two reports given in reverse time order also exercise the time, wave and pressure ranges;
    // the pressure bounds 998 and 1032 lie beyond the reported 1003.4 and 1021.6, so the scan
    // widens that axis.
    TObsCourseList l;
    ObsListInit(l);
    Add(l, kDay + 1.5, 5, 2.4, 1003.4);
    Add(l, kDay + 0.5, 5, 9999, 1021.6);  // out of order: the span is taken positive
    ObsRangeScan(l);
    EXPECT_DOUBLE_EQ(l.TimeSpan, 0.5);  // from the first day's start to the last report, swapped
    EXPECT_DOUBLE_EQ(l.FirstTime, kDay + 0.5);
    EXPECT_DOUBLE_EQ(l.LastTime, kDay + 1.0);
    EXPECT_DOUBLE_EQ(l.MaxWaveHeight, 2.4);
    EXPECT_EQ(l.MinPressure, 998);
    EXPECT_EQ(l.MaxPressure, 1032);
    EXPECT_EQ(l.NodeCount, 2);
    // Only the first report has a wave height below 9999, so one valid wave is counted.
    EXPECT_EQ(l.ValidWaveHeight, 1);
}

// ObsPanelOrder maps display slots to panel numbers and is read from the list as it stands, with
// no range scan.
TEST(ObsDiagram, PanelsTradePlacesWithoutWavesOrPressure) {
    TObsCourseList l;
    ObsListInit(l);
    Add(l, kDay, 5, 9999, 9999);
    std::array<int, 9> order = ObsPanelOrder(l);
    EXPECT_EQ(order[3], 8);  // no waves: temperature third, waves last
    EXPECT_EQ(order[8], 3);
    EXPECT_EQ(order[4], 4);
    Add(l, kDay + 1, 5, 2.0, 9999);
    order = ObsPanelOrder(l);
    EXPECT_EQ(order[4], 8);  // waves but no pressure
    EXPECT_EQ(order[8], 4);
    EXPECT_EQ(order[3], 3);
}

// On a 700 by 1000 page the wind panel starts 50 in and is 600 wide; its top is 225 below the
// first panel's top at 80, leaving 185 pixels of height and 40 between panels. Time runs from the
// start of the first day to the last report, here 2.5 days.
TEST(ObsDiagram, CoordinatesOfLinearAndLogarithmicPanels) {
    TObsCourseList l;
    ObsListInit(l);
    Add(l, kDay + 0.5, 5, 3.0);
    Add(l, kDay + 2.5, 5, 3.0);
    ObsRangeScan(l);
    const int W = 700, H = 1000;
    const TObsPanelFrame wind = ObsPanelFrame(l, 2, 2, W, H);
    EXPECT_EQ(wind.left, 50);
    EXPECT_EQ(wind.width, 600);
    EXPECT_EQ(wind.top, 80 + 225);
    EXPECT_EQ(wind.height, 185);
    EXPECT_EQ(ObsTimeX(l, wind, kDay), 50);
    EXPECT_EQ(ObsTimeX(l, wind, kDay + 1.25), 50 + 300);  // half of the 2.5-day span
    // Direction 0 is the panel bottom, and 180 rises 185 * 180 / 360 = 92.5 pixels.
    EXPECT_EQ(ObsValueY(wind, 0), wind.Bottom());
    EXPECT_EQ(ObsValueY(wind, 180), wind.Bottom() - 92);  // 92.5 rounds to even
    // Panel 5 is visibility, the first panel of page 2 and so at top 80; its log axis runs from
    // log 0.1 at the bottom to log 51 at the top.
    const TObsPanelFrame vis = ObsPanelFrame(l, 5, 5, W, H);
    EXPECT_TRUE(vis.logarithmic);
    EXPECT_EQ(vis.top, 80);
    EXPECT_EQ(ObsValueY(vis, std::log(0.1)), vis.Bottom());
    EXPECT_EQ(ObsValueY(vis, std::log(51.0)), vis.top);

    // A single report at midnight has no span: it is measured against one day.
    TObsCourseList one;
    ObsListInit(one);
    Add(one, kDay, 5);
    ObsRangeScan(one);
    EXPECT_EQ(one.TimeSpan, 0);
    // With no span the width stands for one day, so half a day lands at 50 + 600 / 2.
    EXPECT_EQ(ObsTimeX(one, wind, kDay + 0.5), 350);
    // Both pages go onto one canvas, so every panel is drawn with a zero span; the title carries
    // the given name.
    RecordingCanvas c(W, H);
    DrawObsDiagramPage(one, c, 1, "ONE");
    DrawObsDiagramPage(one, c, 2, "ONE");
    EXPECT_NE(FindText(c, "Wetterverlauf ONE"), nullptr);
}

// Visibilities below 0.1 are drawn as black dots on the 0.1 line, the others as bars from the
// panel bottom coloured by class.
TEST(ObsDiagram, VisibilityDotsAndBarsByClass) {
    TObsCourseList l;
    ObsListInit(l);
    Add(l, kDay + 0.25, 5, 9999, 1010, 50, 0.05);
    Add(l, kDay + 0.75, 5, 9999, 1010, 50, 0.11);
    Add(l, kDay + 1.25, 5, 9999, 1010, 50, 150);  // beyond every class: the lightest grey
    RecordingCanvas c(700, 1000);
    DrawObsDiagramPage(l, c, 2, "X");
    // visibility is panel 5, first on page 2
    const TObsPanelFrame f = ObsPanelFrame(l, 5, 5, 700, 1000);
    const int x1 = ObsTimeX(l, f, kDay + 0.25), y01 = ObsValueY(f, std::log(0.1));
    EXPECT_TRUE(HasPixel(c, x1, y01, Rgb{0, 0, 0}));  // a black dot at the 0.1 line
    EXPECT_TRUE(HasPixel(c, x1 + 2, y01 + 2, Rgb{0, 0, 0}));
    int bars = 0;
    const int x2 = ObsTimeX(l, f, kDay + 0.75), x3 = ObsTimeX(l, f, kDay + 1.25);
    // A bar is recognised by its left edge one pixel before the report's x and its lower edge one
    // above the panel bottom. The 150 bar must also reach the top, because 150 lies beyond the
    // axis end at 51.
    for (const Primitive& p : c.primitives) {
        if (p.kind != Primitive::Kind::FillRect) continue;
        if (p.points[0].x == x2 - 1 && p.points[1].y == f.Bottom() - 1) {
            ++bars;
            EXPECT_EQ(p.brush.color, (Rgb{0, 0, 0}));
            EXPECT_EQ(p.points[1].x - p.points[0].x, 3);  // under three weeks: bars 3 wide
        }
        if (p.points[0].x == x3 - 1 && p.points[1].y == f.Bottom() - 1 && p.points[0].y <= f.top + 1) {
            ++bars;
            EXPECT_EQ(p.brush.color, (Rgb{210, 210, 210}));
        }
    }
    EXPECT_EQ(bars, 2);
}

// An altimeter setting standing in for a missing QFF is a dot of its own under the QFF
// panel, marked "QNH", never a point of the QFF curve.
TEST(ObsDiagram, TheAltimeterSettingIsNoPointOfTheQffCurve) {
    TObsCourseList l;
    ObsListInit(l);
    Add(l, kDay + 0.25, 5, 9999, 1010);
    // The middle report passes 1002 as its pressure and true as the final argument, which marks it
    // as an altimeter setting.
    ObsListAdd(l, 5, 180, 9999, 9999, 5, 9999, 20, 20, 4, 1002, 50, 0, kDay + 0.5, true);
    Add(l, kDay + 0.75, 5, 9999, 1011);
    RecordingCanvas c(700, 1000);
    DrawObsDiagramPage(l, c, 1, "X");
    // Pressure is panel 4, drawn on page 1.
    const TObsPanelFrame f = ObsPanelFrame(l, 4, 4, 700, 1000);
    const int xQnh = ObsTimeX(l, f, kDay + 0.5), yQnh = ObsValueY(f, 1002);
    EXPECT_TRUE(HasPixel(c, xQnh, yQnh, Rgb{127, 0, 127}));
    int qffLines = 0;
    // Blue lines inside the pressure panel form the QFF curve; a single segment joining the first
    // and third reports shows that the middle value was left out.
    for (const Primitive& p : c.primitives) {
        if (p.kind != Primitive::Kind::Line || p.pen.color != Rgb{0, 0, 255} || p.points[0].y < f.top ||
            p.points[0].y > f.Bottom())
            continue;
        ++qffLines;
        EXPECT_EQ(p.points[0].x, ObsTimeX(l, f, kDay + 0.25));
        EXPECT_EQ(p.points[1].x, ObsTimeX(l, f, kDay + 0.75));
    }
    EXPECT_EQ(qffLines, 1);
    ASSERT_NE(FindText(c, "QNH"), nullptr);
}

// A report at half a day and another 5 or 30 days later give spans on either side of the test's
// split at 22 days; DecodeDate yields the day-of-month texts to count.
TEST(ObsDiagram, DayLabelsThinOutOnLongVoyages) {
    for (int days : {5, 30}) {
        TObsCourseList l;
        ObsListInit(l);
        Add(l, kDay + 0.5, 5);
        Add(l, kDay + days, 5);
        RecordingCanvas c(700, 1000);
        DrawObsDiagramPage(l, c, 1, "X");
        int y = 0, m = 0, d3 = 0, d4 = 0;
        DecodeDate(kDay + 2, y, m, d3);  // day number 3 of the voyage
        DecodeDate(kDay + 3, y, m, d4);  // day number 4
        int third = 0, fourth = 0;
        for (const Primitive& p : c.primitives) {
            if (p.kind != Primitive::Kind::Text) continue;
            third += p.text == std::to_string(d3);
            fourth += p.text == std::to_string(d4);
        }
        if (days < 22) {
            EXPECT_EQ(third, 4);  // every panel of the page
            EXPECT_EQ(fourth, 4);
        } else {
            EXPECT_EQ(third, 0);  // odd day numbers lose their labels
            EXPECT_EQ(fourth, 4);
        }
    }
}

// Near the pole the direction panel switches to grid north: the report at 88 degrees keeps
// direction 90 in blue, the one at 89.5 is drawn half a turn on at 270 in red, and a red label
// warns of it.
TEST(ObsDiagram, GridNorthNearThePole) {
    TObsCourseList l;
    ObsListInit(l);
    Add(l, kDay + 0.2, 5, 9999, 1010, 88.0, 20, 90);
    Add(l, kDay + 0.8, 5, 9999, 1010, 89.5, 20, 90);
    RecordingCanvas c(700, 1000);
    DrawObsDiagramPage(l, c, 1, "POLAR");
    const TObsPanelFrame f = ObsPanelFrame(l, 2, 2, 700, 1000);
    EXPECT_TRUE(HasPixel(c, ObsTimeX(l, f, kDay + 0.2), ObsValueY(f, 90), Rgb{0, 0, 255}));
    EXPECT_TRUE(HasPixel(c, ObsTimeX(l, f, kDay + 0.8), ObsValueY(f, 270), Rgb{255, 0, 0}));
    const Primitive* label = FindText(c, "!Grid Nord!");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font.color, (Rgb{255, 0, 0}));
}

// The panels' names and legends speak the language of the run.
TEST(ObsDiagram, PanelTextsInTheLanguageOfTheRun) {
    TObsCourseList l;
    ObsListInit(l);
    // waves and pressure, near the pole: every panel and legend is drawn
    Add(l, kDay + 0.2, 5, 2.0, 1010, 89.5);
    Add(l, kDay + 0.8, 6, 3.0, 1012, 89.6);
    const struct {
        int language;
        std::vector<std::string> shown, foreign;
    } cases[] = {
        {1,
         {"Windgeschwindigkeit", "Bodendruck QFF", "Bedeckungsgrad", "T,Luft", "Hs,Windsee", "!Grid Nord!"},
         {"Wind speed", "Cloud cover", "T,air"}},
        {2,
         {"Wind speed", "Wind direction", "Surface pressure QFF", "Visibility", "Cloud cover", "Temperature", "T,air",
          "T,water", "Hs,wind sea", "!Grid north!"},
         {"Windgeschwindigkeit", "Windrichtung", "Sichtweite", "Bedeckungsgrad", "Temperatur", "T,Luft", "!Grid Nord!"}},
    };
    for (const auto& c : cases) {
        // Drawing picks up the texts of the ProgramLanguage object in scope, so each case loads
        // its own before drawing both pages.
        const test::ProgramLanguage texts(c.language);
        ASSERT_TRUE(texts.loaded());
        RecordingCanvas canvas(700, 1000);
        DrawObsDiagramPage(l, canvas, 1, "X");
        DrawObsDiagramPage(l, canvas, 2, "X");
        for (const std::string& t : c.shown) EXPECT_NE(FindText(canvas, t), nullptr) << c.language << ": " << t;
        for (const std::string& t : c.foreign) EXPECT_EQ(FindText(canvas, t), nullptr) << c.language << ": " << t;
    }
}

// From the examples, the stem keeps the first word, drops slashes and a leading "../", and appends
// "_Wetterverlauf".
TEST(ObsDiagram, PictureNamesStayInTheirDirectory) {
    EXPECT_EQ(ObsDiagramBaseName("ABCD MARINER"), "ABCD_Wetterverlauf");
    EXPECT_EQ(ObsDiagramBaseName("../x"), "x_Wetterverlauf");
    EXPECT_EQ(ObsDiagramBaseName("ANT-XVII/2 Leg"), "ANT-XVII2_Wetterverlauf");
}

// Course and speed arrive as single code characters. From the cases, speed digit d reads as 5d - 2
// knots (1 gives 3, 5 gives 23), 9 as over 40, '/' or course 9 as unknown, and course 0 with speed
// 0 as a stationary ship. Every text is eight characters.
TEST(Voyage, CourseAndSpeedTexts) {
    struct {
        char course, speed;
        const char* text;
    } cases[] = {{'0', '0', "Station "}, {'1', '1', "NE  3kt "}, {'8', '9', "N >40kt "},
                 {'/', '/', "?   ?kt "}, {'9', '5', "?  23kt "}, {'4', '3', "S  13kt "}};
    for (const auto& c : cases) EXPECT_EQ(ShipCourseSpeedText(c.course, c.speed), c.text) << c.course << c.speed;
}

TEST(Voyage, StatisticsClasses) {
    // direction: 990 is variable (VRB), 9999 missing (NIL)
    const std::pair<int, int> dirs[] = {{0, 0},   {20, 0},  {350, 0}, {360, 0}, {30, 1},   {110, 2},   {150, 3},
                                        {200, 4}, {240, 5}, {250, 6}, {330, 7}, {990, 8}, {9999, 9}, {25, 9}};
    // Only directions on the ten-degree grid are valued; 25 falls into class 9 with the missing
    // value.
    for (auto [d, cls] : dirs) EXPECT_EQ(WindDirectionClass(d), cls) << d;
    const std::pair<int, int> knots[] = {{0, 0}, {3, 1}, {4, 2}, {27, 6}, {64, 12}, {120, 12}, {121, 13}, {-1, 13}};
    // Speeds above 120 knots and negative speeds share class 13, past force 12.
    for (auto [k, cls] : knots) EXPECT_EQ(BeaufortClass(k), cls) << k;
    struct {
        int wave, swell, cls;
    } seas[] = {{0, 9999, 0}, {10, 9999, 1}, {9999, 30, 3}, {30, 40, 5}, {120, 9999, 12}, {300, 9999, 12},
                {320, 9999, 13}, {9999, 9999, 13}};
    // When both heights are 9999 or a height reaches 320, the result is class 13.
    for (const auto& s : seas) EXPECT_EQ(SeaHeightClass(s.wave, s.swell), s.cls) << s.wave << " " << s.swell;
    const std::pair<int, int> ww[] = {{45, 0}, {53, 1}, {63, 2}, {66, 3}, {77, 4}, {73, 5}, {81, 6}, {95, 7}, {2, 8}};
    for (auto [w, cls] : ww) EXPECT_EQ(SignificantWeatherClass(w), cls) << w;
    const std::pair<double, int> vis[] = {{0.4, 0}, {1.9, 1}, {3.5, 2}, {7.9, 3}, {10, 4}, {20, 5}, {80, 6},
                                          {81, 7},  {-1, 7},  {9999, 7}};
    // Class 7 collects visibilities above 80, negative values and 9999.
    for (auto [v, cls] : vis) EXPECT_EQ(VisibilityClass(v), cls) << v;
    const std::pair<int, int> cig[] = {{0, 0},     {5, 1},     {10, 2},    {20, 3}, {50, 4}, {100, 5},
                                       {kCeilingClear, 6}, {kCeilingNone, 6}, {kCeilingNoSig, 6}, {9999, 7}, {101, 7}, {-3, 7}};
    // The three ceiling sentinels share class 6; other out-of-range heights go to class 7.
    for (auto [c, cls] : cig) EXPECT_EQ(CeilingClass(c), cls) << c;
    EXPECT_EQ(CoverClass(9), 9);
    EXPECT_EQ(CoverClass(255), 10);
    EXPECT_EQ(CoverClass(-1), 10);
}

TEST(Voyage, StatisticsBlockLines) {
    // Counts 2, 1, 0 and a last NIL column of 1 give a header, four rows of six-character figures
    // and two blank lines. Valued percentages use the 3 valued reports, so 2 gives 66.7; NIL uses
    // all 4, giving 25.0.
    const auto lines = VoyageStatisticsBlock("HDR", {2, 1, 0, 1}, 6);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "HDR");
    EXPECT_EQ(lines[1], "     2     1     0     1 ABS");
    EXPECT_EQ(lines[2], "     2     3     3     4 SUM");
    EXPECT_EQ(lines[3], "  66.7  33.3   0.0  25.0 %");  // NIL of all reports, the rest of the valued ones
    EXPECT_EQ(lines[4], "  66.7 100.0 100.0 125.0 SUM");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "");
    // all NIL: no division by zero
    EXPECT_EQ(VoyageStatisticsBlock("H", {0, 0, 3}, 6)[3], "   0.0   0.0 100.0 %");
}

namespace {

// A synthetic ship track written with the record writer.
class VoyageFile : public ::testing::Test {
protected:
    // The weather text file points at a name that is never created in the temporary directory, and
    // the prompter answers name requests from its files queue, empty unless a test fills it.
    void SetUp() override {
        savedSettings_ = Settings();
        Settings().killdubs = false;
        Settings().WXT_file = dir_.path().toStdString() + "/none.wxt";
        platform::SetCurrentPrompter(&prompter_);
        gif::RegisterGifCodec();  // as the program does at start
        TDisplayForm::SetScreenSizeForTests(QSize(1000, 800));
    }
    // The display form is closed so the next test starts without a shown window.
    void TearDown() override {
        Settings() = savedSettings_;
        platform::SetCurrentPrompter(nullptr);
        DisplayForm().CloseNow();
    }
    // Every call writes the same file name, so a later call replaces the earlier track; the report
    // files are named after this stem.
    std::string Write(const std::vector<TObs>& obs) {
        const std::string path = dir_.path().toStdString() + "/abwstdat_dbbh.dcb";
        TOBSbuffer w;
        EXPECT_TRUE(DcbOpenWrite(w, path, false));
        for (const TObs& o : obs) DcbEncodeObs(w, o);
        DcbWriteFlagsAndClose(w);
        return path;
    }
    static TObs Ship(double t, double lat, double lon, bool waves) {
        TObs o;
        TObsClear(o);
        o.dateTime = t;
        o.kindDigit = 2;
        o.ship = true;
        o.station.name = "DBBH";
        o.station.number = 0;
        o.station.latitude = lat;
        o.station.longitude = lon;
        o.station.elevation = 0;
        o.unitLetter = 'D';
        // The listing prints this as 270 degrees, so the field holds tens of degrees.
        o.windDirection = 27;
        o.windSpeed = 103;  // 10.3 m/s = 20 kt
        o.temperatures[0] = -35;
        o.temperatures[1] = -61;
        o.temperatures[10] = -17;  // water
        o.pressures[1] = 1004.2;
        o.cloud.visibility = 10;
        o.cloud.weatherWord = 71;
        o.cloud.totalCover = 8;
        // With waves, the first value is what goes into the wave file; without them, every marine
        // value is missing and the listing shows "/".
        if (waves) o.marineValues = {15, 6, 270, 20, 9, 9999, 9999, 9999, 9999, 9999};
        else o.marineValues = {9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999};
        // Course digit 8 and speed digit 2 appear in the listing as "N   8kt " (5 * 2 - 2 = 8).
        o.codes[0] = '8';
        o.codes[1] = '2';
        return o;
    }
    std::string Read(const std::string& path) const { return nv::test::ReadFileBytes(path); }

    nv::test::TempDir dir_;
    platform::ScriptedPrompter prompter_;
    ShellSettings savedSettings_;
    const test::ProgramLanguage german_{1};  // the listing's words come from the language of the run
};

}  // namespace

TEST_F(VoyageFile, ListingTablesAndPictures) {
    std::vector<TObs> obs;
    // Eight reports three hours apart from 18 UTC climb towards the pole; only the first four
    // carry waves.
    for (int i = 0; i < 8; ++i) obs.push_back(Ship(kDay + 0.75 + i * 0.125, 88.4 + 0.2 * i, 10, i < 4));
    const std::string path = Write(obs);
    // The queued name becomes the listing's second line.
    prompter_.files.push_back("DBBH TEST");
    ASSERT_TRUE(ShipVoyageReport(path));
    // The report files sit next to the input, sharing its stem, with extensions SWA, WAV and DCH.
    const std::string stem = dir_.path().toStdString() + "/abwstdat_dbbh";
    const std::string swa = Read(stem + ".SWA");
    EXPECT_EQ(swa.rfind("Fahrt und Wetterverlauf\r\nDBBH TEST\r\n\r\nTagTT.MM.JJ UT", 0), 0u);
    // the report at 00 UTC repeats the header before its line
    const std::size_t midnight = swa.find("16.03.23 00");
    ASSERT_NE(midnight, std::string::npos);
    // The second header is found by searching again after the first one.
    const std::size_t header2 = swa.find("TagTT.MM.JJ", swa.find("TagTT.MM.JJ") + 1);
    EXPECT_LT(header2, midnight);
    EXPECT_GT(header2, swa.find("15.03.23 21"));
    EXPECT_NE(swa.find("27020"), std::string::npos);  // 270 degrees, 20 kt
    EXPECT_NE(swa.find("N   8kt "), std::string::npos);
    EXPECT_NE(swa.find("   / m"), std::string::npos);  // no waves in the second half
    EXPECT_NE(swa.find("     Anzahl der Obse          8 Obse"), std::string::npos);
    EXPECT_NE(swa.find("     Zeitinkrement           3 Std"), std::string::npos);
    // All eight directions of 270 fall into wind-direction class 6, the seventh column.
    EXPECT_NE(swa.find("     0     0     0     0     0     0     8     0     0     0 ABS"), std::string::npos);
    // snow: class SN of the significant weather
    EXPECT_NE(swa.find("     0     0     0     0     0     8     0     0     0 ABS"), std::string::npos);
    // The wave file starts with the first wave report's time as year, month, day, hour and minute.
    EXPECT_EQ(Read(stem + ".WAV").substr(0, 12), "202303151800");
    EXPECT_NE(Read(stem + ".DCH").find("1004.2"), std::string::npos);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(dir_.path().toStdString() + "/DBBH_Wetterverlauf(1).gif")));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(dir_.path().toStdString() + "/DBBH_Wetterverlauf(2).gif")));
    // Pictures are written only as GIF, leaving no bitmap behind.
    EXPECT_TRUE(QDir(dir_.path()).entryList({"*.bmp"}).isEmpty());
    EXPECT_EQ(DisplayForm().Caption().rfind("Reisestatistik ", 0), 0u);
    EXPECT_EQ(DisplayForm().Status2(), "Statistik (8 Obse) auf " + stem + ".SWA");
}

// The listing, its statistics and the window speak the language of the run, their
// values in the same columns in every language.
TEST_F(VoyageFile, ListingAndWindowInTheLanguageOfTheRun) {
    std::vector<TObs> obs;
    for (int i = 0; i < 8; ++i) obs.push_back(Ship(kDay + 0.75 + i * 0.125, 88.4 + 0.2 * i, 10, i < 4));
    const std::string path = Write(obs);
    const std::string stem = dir_.path().toStdString() + "/abwstdat_dbbh";
    const struct {
        int language;
        const char *title, *header, *line, *first, *count, *increment, *caption, *status2;
    } cases[] = {
        {1, "Fahrt und Wetterverlauf", "TagTT.MM.JJ UT", "Mi 15.03.23 18",
         "     Erstes  Obs          15.03.2023 18:00", "     Anzahl der Obse          8 Obse",
         "     Zeitinkrement           3 Std", "Reisestatistik ", "Statistik (8 Obse) auf "},
        {2, "Voyage and weather course", "DayDD.MM.YY UT", "We 15.03.23 18",
         "     First obs            15.03.2023 18:00", "     Number of obs            8 obs",
         "     Time increment          3 h", "Voyage statistics ", "Statistics (8 obs) in "},
    };
    std::vector<std::string> headers;
    for (const auto& c : cases) {
        const test::ProgramLanguage texts(c.language);
        ASSERT_TRUE(texts.loaded());
        prompter_.files.push_back("DBBH TEST");
        ASSERT_TRUE(ShipVoyageReport(path));
        const std::string swa = Read(stem + ".SWA");
        // Each run overwrites the same SWA file, so the expected head is checked against the
        // current case's output.
        const std::string head = std::string(c.title) + "\r\nDBBH TEST\r\n\r\n";
        ASSERT_EQ(swa.rfind(head + c.header, 0), 0u) << swa.substr(0, 120);
        // The header line is kept for the column comparison after the loop.
        headers.push_back(swa.substr(head.size(), swa.find("\r\n", head.size()) - head.size()));
        for (const char* line : {c.line, c.first, c.count, c.increment})
            EXPECT_NE(swa.find(std::string("\r\n") + line), std::string::npos) << line << "\n" << swa;
        EXPECT_EQ(DisplayForm().Caption(), c.caption + stem + ".SWA");
        EXPECT_EQ(DisplayForm().Status2(), c.status2 + stem + ".SWA");
    }
    // every column word of the header begins where it does in the other language
    auto starts = [](const std::string& h) {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < h.size(); ++i)
            if (h[i] != ' ' && (i == 0 || h[i - 1] == ' ')) at.push_back(i);
        return at;
    };
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(starts(headers[0]), starts(headers[1])) << headers[0] << "\n" << headers[1];
}

TEST_F(VoyageFile, NothingWrittenOnBadInput) {
    // missing file
    EXPECT_FALSE(ShipVoyageReport(dir_.path().toStdString() + "/missing.dcb"));
    // a cancelled name, and a name the Windows-1252 listing cannot hold, refused with its letters
    const std::string path = Write({Ship(kDay, 50, 10, true), Ship(kDay + 0.25, 50, 11, true)});
    // No name is queued, so the prompt returns cancelled and the report stops without a message.
    EXPECT_FALSE(ShipVoyageReport(path));
    prompter_.files.push_back("\xC5\x81\xC3\xB3" "d\xC5\xBA");  // "Łódź" as typed
    EXPECT_FALSE(ShipVoyageReport(path));
    // The cancelled prompt added no message, so the one message is the refusal.
    ASSERT_EQ(prompter_.messages.size(), 1u);
    EXPECT_EQ(prompter_.messages[0], Cp1252Refusal("\xC5\x81\xC3\xB3" "d\xC5\xBA"));
    EXPECT_NE(prompter_.messages[0].find("U+0141"), std::string::npos) << prompter_.messages[0];
    // Neither refusal left a listing, wave file, pressure file or picture.
    EXPECT_TRUE(QDir(dir_.path()).entryList({"*.SWA", "*.WAV", "*.DCH", "*.gif"}).isEmpty());
    // a header-only file
    TOBSbuffer w;
    const std::string empty = dir_.path().toStdString() + "/empty.dcb";
    ASSERT_TRUE(DcbOpenWrite(w, empty, false));
    DcbWriteFlagsAndClose(w);
    prompter_.files.push_back("EMPTY");
    EXPECT_FALSE(ShipVoyageReport(empty));
    EXPECT_TRUE(QDir(dir_.path()).entryList({"*.SWA", "*.gif"}).isEmpty());
}

// The listing's Beaufort column follows the statistics' classes, and a long weather
// text leaves every later column in its place.
TEST_F(VoyageFile, ListingColumnsAgreeWithTheStatistics) {
    TWetterTextList texts;
    WeatherTextListCreate(texts);
    for (int code = 0; code < 100; ++code)
        texts.lines.push_back(Int2StrPad(code, '0', 3) + (code == 71 ? " leichter Schneefall mit Unterbrechungen" : " Wetter"));
    std::string shortLine;
    struct Case {
        int knots, weather;
    };
    // The speeds sit at and around Beaufort class limits, 0 among them, and alternate short and
    // long weather texts.
    for (const Case& c : {Case{20, 10}, Case{21, 71}, Case{22, 10}, Case{27, 71}, Case{28, 10}, Case{0, 71}}) {
        TObs o = Ship(kDay + 0.5, 54, 10, true);
        // With unit letter K the speed is given in knots; the expected class comes from the stored
        // speed converted back with Mps10ToKt, not from c.knots, so rounding cannot split the two.
        o.unitLetter = 'K';
        o.windSpeed = static_cast<std::int16_t>(c.knots);
        o.cloud.weatherWord = static_cast<std::int16_t>(c.weather);
        TOBSbuffer h;
        DcbBuildRecord(h, o);
        // The freshly built record is set as record 1 of the buffer before the listing line is
        // read.
        DcbSetRecord(h, h.record, 1);
        const std::string line = VoyageListingLine(h, texts);
        const int kt = Mps10ToKt(DcbGetWindSpeed(h));
        // the Beaufort number stands right after direction and speed: "DDDFF" + six places
        const std::size_t at = line.find(Int2StrPad(270, '0', 3) + Int2StrPad(kt, '0', 2));
        ASSERT_NE(at, std::string::npos) << line;
        EXPECT_EQ(std::stoi(line.substr(at + 5, 6)), BeaufortClass(kt)) << c.knots << " kt: " << line;
        // The first line, with a short text, sets the pressure column every later line must match.
        if (shortLine.empty()) shortLine = line;
        // the pressure keeps its column
        EXPECT_EQ(line.find("1004.2"), shortLine.find("1004.2")) << line;
    }
    // an altimeter setting without QFF: whole hPa and a "Q" in the same column
    TObs qnh = Ship(kDay + 0.5, 54, 10, true);
    // QFF is marked missing and the altimeter setting sits in the next pressure slot.
    qnh.pressures[1] = 9999.0;
    qnh.pressures[2] = 1002.7;
    TOBSbuffer h;
    DcbBuildRecord(h, qnh);
    DcbSetRecord(h, h.record, 1);
    const std::string line = VoyageListingLine(h, texts);
    EXPECT_EQ(line.find(" 1002Q"), shortLine.find("1004.2")) << line;
}
