// Meteogram on the recording canvas: axes, time grid, curves and their gaps,
// the now-line, Fahrenheit labels, and the demo station drawn for inspection.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "archive/dcbcontents.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "foundation/termfiles.h"
#include "platform/clock.h"
#include "surface/meteogram.h"
#include "surface/synopsta.h"
#include "series_archive_fixture.h"
#include "text_layout.h"
#include "synop_fixture.h"
#include "test_support.h"

namespace nv {
namespace {

// Tests the meteogram drawn onto a RecordingCanvas: temperature axis labels and dotted levels, the
// hourly or daily time grid, the breaking of the temperature curve at a gap, the red now-line, and
// text layout on half-hourly and demo data. The helpers below only filter the canvas's primitive
// list by kind, colour, pen style and position, so each assertion reads drawn geometry, not
// internal state. Tests that need data write reports into the fixture's archive under root_, build
// list_ with BuildStationSeries and then call DrawMeteogram; tests without reports draw the empty
// list_.
TDateTime At(int y, int m, int d, int hh, int nn = 0) { return EncodeDate(y, m, d) + (hh * 60 + nn) / 1440.0; }

constexpr int kW = 1000, kH = 700;
// The layout of a 1000 x 700 drawing with text 10 pixels high.
constexpr int kTop = 33, kTempBase = 233, kTempH = 200, kPlotW = 880;

// Maps a time onto the plot, which runs from x = 100 at start to x = kPlotW at start + span, 780
// pixels in all; half the span, for example, gives 390 + 100 = 490.
int XOf(double t, double start, double span) { return RoundHalfEven((t - start) * (kPlotW - 100) / span) + 100; }

// Navy is the air temperature (its dots and lines), silver dotted lines are the temperature
// levels, and a red dashed line is the now-line.
constexpr Rgb kNavy{0, 0, 127}, kSilver{191, 191, 191}, kRed{255, 0, 0};

// The pointers point into c.primitives, so they hold only while the canvas lives and draws nothing
// more.
std::vector<const Primitive*> Lines(const RecordingCanvas& c, Rgb colour, PenStyle style) {
    std::vector<const Primitive*> out;
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Line && p.pen.color == colour && p.pen.style == style) out.push_back(&p);
    return out;
}

// Vertical grid lines through the temperature panel.
std::vector<int> GridXs(const RecordingCanvas& c) {
    // Only black lines running exactly from kTop to kTempBase count, so other vertical strokes are
    // not mistaken for grid lines; the order is the drawing order, which TimeGridByDayCount
    // compares hour by hour.
    std::vector<int> xs;
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Line && p.pen.color == Rgb{} && p.points[0].x == p.points[1].x &&
            p.points[0].y == kTop && p.points[1].y == kTempBase)
            xs.push_back(p.points[0].x);
    return xs;
}

// Texts anchored left of x = 50 and between the panel's top and base are the axis labels; the set
// drops repeats and ignores order.
std::set<std::string> TextsLeftOfPlot(const RecordingCanvas& c) {
    std::set<std::string> s;
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Text && p.points[0].x < 50 && p.points[0].y > kTop - 10 &&
            p.points[0].y < kTempBase)
            s.insert(p.text);
    return s;
}

class MeteogramTest : public test::SeriesArchiveTest {
protected:
    MeteogramTest() : SeriesArchiveTest(2) {}

    // Writes one report that has only the air temperature set, into the file named by its own hour
    // (the first 10 digits, YYYYMMDDhh). A failing ASSERT here leaves only this helper, not the
    // test.
    void Write(TDateTime t, int temp) {
        TObs o = test::FixtureObs(10001, 50, 10);
        o.kindDigit = 3;
        o.dateTime = t;
        o.temperatures[0] = static_cast<std::int16_t>(temp);
        TOBSbuffer w;
        ASSERT_TRUE(DcbOpenWrite(w, root_ + DateTimeToYYYYMMDDhhnn(t).substr(0, 10) + ".dcb", true));
        ASSERT_TRUE(DcbEncodeObs(w, o));
        DcbClose(w);
    }

};

TEST_F(MeteogramTest, WithoutTemperaturesTheAxisRunsFromMinus20To30) {
    RecordingCanvas c(kW, kH);
    DrawMeteogram(list_, c, 1, 1, At(2026, 2, 1, 12));
    const std::set<std::string> labels = TextsLeftOfPlot(c);
    for (const char* v : {"-20", "-10", "0", "10", "20", "30"}) EXPECT_TRUE(labels.count(v)) << v;
    EXPECT_FALSE(labels.count("-15"));
    // The scale is 200 pixels for 50 degrees, 4 pixels per degree: -20 lies on kTempBase, 20 at
    // kTempBase - 160, and 30 at kTempBase - 200 = kTop, which the check y > kTop leaves out.
    std::vector<int> ys;
    for (const Primitive* p : Lines(c, kSilver, PenStyle::Dot))
        if (p->points[0].y > kTop && p->points[0].y <= kTempBase) ys.push_back(p->points[0].y);
    // every 10 degrees; the line of 30 would lie on the frame
    EXPECT_EQ(ys, (std::vector<int>{kTempBase, kTempBase - 40, kTempBase - 80, kTempBase - 120, kTempBase - 160}));
}

TEST_F(MeteogramTest, FahrenheitLabelsKeepTheCelsiusScale) {
    UnitSettings().temperatureMode = 3;
    RecordingCanvas c(kW, kH);
    DrawMeteogram(list_, c, 1, 1, At(2026, 2, 1, 12));
    const std::set<std::string> labels = TextsLeftOfPlot(c);
    for (const char* v : {"0", "10", "40", "80"}) EXPECT_TRUE(labels.count(v)) << v;
    // -20 F would be -28.9 C and 90 F 32.2 C, both off the -20..30 C axis, so neither may be
    // labelled.
    EXPECT_FALSE(labels.count("-20"));
    EXPECT_FALSE(labels.count("90"));
    // 80 F = 26.7 C on the -20..30 scale
    const auto dotted = Lines(c, kSilver, PenStyle::Dot);
    // 26.7 C lies 46.7 degrees above -20; at 4 pixels per degree that is 186.7, rounded to 187.
    EXPECT_TRUE(std::any_of(dotted.begin(), dotted.end(),
                            [](const Primitive* p) { return p->points[0].y == kTempBase - 187; }));
}

TEST_F(MeteogramTest, TimeGridByDayCount) {
    struct Case {
        int days;
        TDateTime end;
        int lines;
    };
    // A day count of 24 gives the 25 hourly lines when the end falls at 00 UTC but none at 06 UTC;
    // day counts 6 and 3 give 7 lines each.
    for (const Case& k : {Case{1, At(2026, 2, 1, 12), 25}, Case{24, At(2026, 2, 1, 0), 25},
                          Case{24, At(2026, 2, 1, 6), 0}, Case{6, At(2026, 2, 1, 0), 7}, Case{3, At(2026, 2, 1, 0), 7}}) {
        RecordingCanvas c(kW, kH);
        DrawMeteogram(list_, c, 1, k.days, k.end);
        const std::vector<int> xs = GridXs(c);
        EXPECT_EQ(static_cast<int>(xs.size()), k.lines) << k.days;
        if (k.days == 1 && xs.size() == 25) {
            // On a one-day plot, line i must stand at hour i after end - 1, so the first lies at x
            // = 100 and the last at kPlotW.
            for (int i = 0; i < 25; ++i) EXPECT_EQ(xs[static_cast<std::size_t>(i)], XOf(k.end - 1 + i / 24.0, k.end - 1, 1));
        }
    }
    // a span of 0 or less draws one day
    RecordingCanvas c(kW, kH);
    DrawMeteogram(list_, c, 0, 0, At(2026, 2, 1, 12));
    EXPECT_EQ(GridXs(c).size(), 25u);
}

TEST_F(MeteogramTest, AGapBreaksTheCurve) {
    // hourly reports, then three hours without one
    for (int hh : {9, 10, 11, 14}) Write(At(2026, 2, 1, hh), 10 * hh);
    TDateTime end = At(2026, 2, 1, 18), start = end - 1;
    ASSERT_TRUE(BuildStationSeries(list_, fixture_.Term(), "10001", end, start, 1));
    RecordingCanvas c(kW, kH);
    DrawMeteogram(list_, c, 1, 1, end);
    int dots = 0;
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Ellipse && p.brush.color == kNavy) ++dots;
    // One dot per report, 4 in all, missing hours or not.
    EXPECT_EQ(dots, 4);
    const auto navy = Lines(c, kNavy, PenStyle::Solid);
    ASSERT_EQ(navy.size(), 2u);  // newest first: 14 -> 11 is not joined, 11 -> 10 -> 9 is
    // The first navy segment is 11 -> 10, drawn from the newer point to the older one.
    EXPECT_EQ(navy[0]->points[0].x, XOf(At(2026, 2, 1, 11), end - 1, 1));
    EXPECT_EQ(navy[0]->points[1].x, XOf(At(2026, 2, 1, 10), end - 1, 1));
}

TEST_F(MeteogramTest, NowLineOnlyInDataMode1InsideThePlot) {
    struct Case {
        int mode;
        QTime now;
        bool line;
    };
    // Only data mode 1 with the clock inside the plotted day draws the line; 19:00 lies after the
    // 18:00 end. Each case sets both the mode and the clock, since both settings persist into the
    // next case.
    for (const Case& k : {Case{1, QTime(15, 0), true}, Case{2, QTime(15, 0), false}, Case{1, QTime(19, 0), false}}) {
        Settings().datamode = DataMode(k.mode);
        clock_.Set(QDateTime(QDate(2026, 2, 1), k.now, Qt::UTC));
        RecordingCanvas c(kW, kH);
        DrawMeteogram(list_, c, 1, 1, At(2026, 2, 1, 18));
        const auto dashed = Lines(c, kRed, PenStyle::Dash);
        ASSERT_EQ(dashed.size(), k.line ? 1u : 0u) << k.mode;
        if (k.line) {
            EXPECT_EQ(dashed[0]->points[0].x, XOf(At(2026, 2, 1, 15), At(2026, 1, 31, 18), 1));
        }
    }
}

// ---- layout: no text over another, every text on the picture -------------------------------

TEST_F(MeteogramTest, HalfHourlyReportsLeaveRoomForEveryText) {
    // A day of half-hourly airport reports: gusts, ceilings, visibilities, no weather,
    // extremes at 06 and 18, the altimeter setting in place of the sea-level pressure.
    const TDateTime end = At(2026, 2, 1, 18);
    for (int k = 0; k < 48; ++k) {
        const TDateTime t = end - k / 48.0;
        int hh = 0, nn = 0;
        {
            // Derives the report's hour and minute from the fraction of the day, rounded to the
            // minute, so the extremes go only to the 06:00 and 18:00 reports (k = 24 and k = 0).
            const int minutes = RoundHalfEven((t - std::floor(t)) * 1440);
            hh = minutes / 60;
            nn = minutes % 60;
        }
        TObs o = test::FixtureObs(10001, 50, 10);
        o.kindDigit = 4;
        o.dateTime = t;
        o.unitLetter = 'K';
        o.windDirection = 27;
        o.windSpeed = 14;
        o.furtherSpeeds[0] = 26;
        o.temperatures[0] = static_cast<std::int16_t>(-144 + k);
        o.temperatures[1] = static_cast<std::int16_t>(-139 - k);
        if (nn == 0 && (hh == 6 || hh == 18)) {
            o.temperatures[5] = -139;
            o.temperatures[6] = -144;
        }
        o.pressures[2] = 1015.0;  // QNH only
        o.cloud.weatherWord = 0;
        o.cloud.visibility = 10;
        o.cloud.totalCover = 8;
        o.cloud.layerCount = 1;
        o.cloud.layers[0] = {8, 255, 13};
        TOBSbuffer w;
        ASSERT_TRUE(DcbOpenWrite(w, root_ + DateTimeToYYYYMMDDhhnn(GetAssignedDate(t, 1.0 / 24)).substr(0, 10) + ".dcb", true));
        ASSERT_TRUE(DcbEncodeObs(w, o));
        DcbClose(w);
    }
    struct Case {
        const char* what;
        double period;
        int dayCount;
    };
    // Periods shorter than a day use day count 0, as in the curve tests; list_ is built anew for
    // each case.
    for (const Case& k : {Case{"one day", 1, 1}, Case{"six hours", 0.25, 0}, Case{"eight hours", 1.0 / 3, 0}}) {
        TDateTime e = end, s = end - k.period;
        ASSERT_TRUE(BuildStationSeries(list_, fixture_.Term(), "+10001", e, s, k.dayCount));
        RecordingCanvas c(kW, kH);
        DrawMeteogram(list_, c, k.period, k.dayCount, e);
        EXPECT_EQ(test::LayoutFaults(c), std::vector<std::string>{}) << k.what;
        int gusts = 0, qnh = 0;
        for (const test::TextBox& b : test::TextBoxes(c)) {
            // The gust row has its top at kTempBase + 55; more than three boxes there means gusts
            // are shown at several reports and not all suppressed.
            gusts += b.y1 == kTempBase + 15 + 40;  // the gust row
            qnh += b.text == "QNH";
            // "no weather" draws nothing in the weather row (its label stands left of the plot)
            EXPECT_FALSE(b.x1 >= 50 && b.y1 >= kTempBase + 15 + 20 && b.y1 < kTempBase + 15 + 30) << k.what << " '" << b.text << "' " << b.x1 << "," << b.y1;
        }
        EXPECT_GT(gusts, 3) << k.what;
        // The label "QNH" must appear exactly once, however many reports carry it.
        EXPECT_EQ(qnh, 1) << k.what;
    }
}

using MeteogramDemo = test::DemoArchiveTest;

TEST_F(MeteogramDemo, ClimateBandStaysInsideTheTemperaturePanel) {
    UseDemoArchive("cli/klima.clb");
    for (const char* id : {"+72509", "+72530"}) {
        TSeriesList list;
        ASSERT_TRUE(BuildDay(list, id));
        ASSERT_TRUE(list.climateStationFound) << id;
        RecordingCanvas c(kW, kH);
        DrawMeteogram(list, c, 1, 1, At(1993, 3, 12, 18));
        int band = 0;
        for (const Primitive& p : c.primitives)
            if (p.kind == Primitive::Kind::Ellipse && p.brush.color == Rgb{127, 127, 127}) {
                ++band;
                EXPECT_GE(p.points[0].y + 2, kTop) << id;
                EXPECT_LE(p.points[0].y + 2, kTempBase) << id;
            }
        EXPECT_GT(band, 0) << id;
        EXPECT_EQ(test::LayoutFaults(c), std::vector<std::string>{}) << id;
    }
}

TEST_F(MeteogramDemo, BostonTemperatureDotsSitOnTheScales) {
    TSeriesList list;
    const TDateTime end = At(1993, 3, 12, 18);  // the day's end rounded up to a main hour
    ASSERT_TRUE(BuildDay(list, "+72509"));

    // the reference table: time, temperature and dew point in tenths
    std::istringstream in(test::ReadFileBytes(test::DataPath("surface/series_72509.txt")));
    std::set<std::pair<int, int>> expected;
    double lowest = 0, highest = 0;
    // Lines starting with '#' and empty lines are skipped; the "range" line sets the axis ends,
    // and every other line gives a time and a temperature in tenths, of which only the first
    // integer is read.
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream l(line);
        std::string first;
        l >> first;
        if (first == "range") {
            l >> lowest >> highest;
            continue;
        }
        int t = 0;
        l >> t;
        const double when = YYYYMMDDhhnnToDateTime(first);
        // With a range of -10..10, a value of 50 tenths gives (5 + 10) * 200 / 20 = 150, so y =
        // kTempBase - 150 = 83.
        const int y = kTempBase - RoundHalfEven((t / 10.0 - lowest) * kTempH / (highest - lowest));
        expected.insert({XOf(when, end - 1, 1), y});
    }
    RecordingCanvas c(kW, kH);
    DrawMeteogram(list, c, 1, 1, end);
    std::set<std::pair<int, int>> dots;
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Ellipse && p.brush.color == kNavy)
            dots.insert({p.points[0].x + 2, p.points[0].y + 2});
    // Compared as sets, so draw order is ignored and two dots on the same pixel count once.
    EXPECT_EQ(dots, expected);

    // the output window: its caption, and the picture for inspection
    TDisplayForm& form = DisplayForm();
    DrawMeteogram(list, form, "BOSTON", 1, 1, end);
    // The caption is the given name followed by the language text 947.
    EXPECT_EQ(form.Caption(), "BOSTON " + GetLangText(947));
    EXPECT_EQ(form.Page().width(), kMeteogramDefaultWidth);
    EXPECT_TRUE(form.Page().save(QString::fromStdString(test::OutputPath("station/meteogram_72509.png"))));
    form.Reset();
}

}  // namespace
}  // namespace nv
