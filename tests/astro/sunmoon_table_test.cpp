/*
 * Checks the text and picture output of the Sun and Moon calculation. SunMoonTable fills a
 * TSunMoon record and a list of text lines for a given day count, place, start date and zone, and
 * the tests read both back. The record's half-hour elevation and azimuth arrays, its Events slots
 * and the table rows must agree with each other and, over a reference table, with positions
 * computed directly by BodyPosition. DrawSunMoonDiagram runs on a recording canvas so that line
 * points, colours and labels can be checked, and PNG copies are written for looking at. Most tests
 * create test::AstroHome before they read language texts.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <QDir>
#include <algorithm>
#include <cmath>

#include "astro/dastro.h"
#include "astro/matlib.h"
#include "astro/timlib.h"
#include "astro_home.h"
#include "foundation/display.h"
#include "foundation/dstring.h"
#include "foundation/numeric.h"
#include "platform/canvas.h"
#include "reference_table.h"
#include <sstream>

using namespace nv;

namespace {

// Builds a zone from a standard offset in hours. The dst flag only permits summer time: with
// Zone(1, true), a December day still runs on UTC+1, as the mjd0 of the course test shows.
TTimeZone Zone(double hours, bool dst) {
    TTimeZone tz;
    TZSetOffsetHours(tz, hours);
    tz.daylightSaving = dst;
    return tz;
}

// True when any line holds text as a substring at any position. An empty list gives false.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

}  // namespace

TEST(SunMoonTableText, TimeToHourMinText) {
    const struct {
        double hours;
        const char* text;
    } cases[] = {{6.5, "  6:30 "}, {0.0, "  0:00 "}, {12.25, " 12:15 "}, {23.9999, " 24:00 "}, {9.991666, "  9:59 "}};
    // Hours are rounded to the whole minute and shown as a right-aligned hour three characters
    // wide, a colon, two-digit minutes and a trailing space. 9.991666 h is 599.49996 min, so 9:59.
    // 23.9999 h is 1439.994 min, which rounds to 1440 and shows as 24:00 instead of wrapping to
    // 0:00.
    for (const auto& c : cases) EXPECT_EQ(TimeToHourMinText(c.hours), c.text) << c.hours;
}

// Times and day lengths as clock readings: two-digit hours, and a minute count that
// rounds to 60 carries into the hour.
TEST(SunMoonTableText, HourMinClockText) {
    const struct {
        double hours;
        const char* text;
    } cases[] = {{13.72, "13:43"}, {6.2, "06:12"}, {0.0, "00:00"}, {9.9999, "10:00"}, {23.9999, "24:00"}};
    // 13.72 h is 823.2 min, so 13:43. 6.2 h is exactly 372 min, so 06:12. 9.9999 h rounds to 600
    // min and becomes 10:00.
    for (const auto& c : cases) EXPECT_EQ(HourMinClockText(c.hours), c.text) << c.hours;
}

// A one-day call gives only elevation tables, starting with text 683 and without text 665. Three
// days put the day table first, with one line per date. The same elevation tables then follow,
// identical line for line to the one-day output.
TEST(SunMoonTableText, OneDayGivesOnlyElevationTablesSeveralDaysTheDayTableFirst) {
    test::AstroHome home;
    const TTimeZone berlin = Zone(1, true);
    TSunMoon rec;
    std::vector<std::string> one;
    // The arguments after the record and the lines are the day count, longitude 8.3 E, latitude
    // 54.5 N, the start date and the zone.
    SunMoonTable(rec, one, 1, 8.3, 54.5, EncodeDate(2026, 6, 21), berlin);
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(one[0].rfind(GetLangText(683), 0), 0u);  // the Sun's table comes first
    EXPECT_FALSE(Contains(one, GetLangText(665)));
    EXPECT_TRUE(Contains(one, GetLangText(682)));
    // The column header has one column per five minutes, so each hour row holds twelve values.
    EXPECT_TRUE(Contains(one, " HH/MM     0   5  10  15  20  25  30  35  40  45  50  55"));

    std::vector<std::string> three;
    TSunMoon rec3;
    SunMoonTable(rec3, three, 3, 8.3, 54.5, EncodeDate(2026, 6, 21), berlin);
    ASSERT_GT(three.size(), one.size());
    EXPECT_EQ(three[0].rfind(GetLangText(665), 0), 0u);
    // Day lines: date, then Moon, Sun with zone and day length, three twilights.
    const auto day = std::find_if(three.begin(), three.end(), [](const std::string& l) { return l.rfind(" 21. 6.2026 ", 0) == 0; });
    ASSERT_NE(day, three.end());
    EXPECT_NE(day->find("MESZ"), std::string::npos) << *day;
    // day + 2 is the 23rd, so each date takes one line. day + 3, right after the last date, is the
    // zone line.
    EXPECT_NE((day + 2)->rfind(" 23. 6.2026 ", 0), std::string::npos);
    EXPECT_EQ(*(day + 3), "  " + GetLangText(681) + "MESZ=UTC+2h (" + GetLangText(680) + ")");
    // The same elevation tables follow.
    EXPECT_TRUE(std::equal(one.begin(), one.end(), three.end() - static_cast<long>(one.size())));

    // Sunrise 04:53 local (02:53 UTC) on the longest day at 54.5 N 8.3 E; day length 17 h.
    EXPECT_NEAR(rec.Events[2].Rise, 4.85, 0.1);
    // Events[2] is the Sun's slot, in local hours. The rise check above allows 0.1 h, six minutes,
    // and the day length check allows 0.2 h.
    EXPECT_NEAR(rec.Events[2].Duration, 17.4, 0.2);
    EXPECT_NEAR(rec.SunDeclination, 23.4, 0.1);
}

// The last line names every zone the days use, daylight saving only with the summer zone.
TEST(SunMoonTableText, TheLastLineNamesEachZoneOfTheDays) {
    test::AstroHome home;
    const std::string summer = " (" + GetLangText(680) + ")";
    const struct {
        TTimeZone zone;
        int month, day, days;
        std::string zones;
    } cases[] = {
        {Zone(1, true), 1, 10, 3, "MEZ=UTC+1h"},
        {Zone(1, false), 7, 10, 3, "MEZ=UTC+1h"},
        {Zone(1, true), 3, 28, 3, "MEZ=UTC+1h, MESZ=UTC+2h" + summer},  // the switch on 29 March
        {Zone(1, true), 10, 24, 3, "MESZ=UTC+2h" + summer + ", MEZ=UTC+1h"},
        {Zone(-5, true), 7, 10, 2, "LDST=UTC-4h" + summer},
    };
    // Each case runs its day count from the start date, and the zone line lists the zones in the
    // order the days meet them. 28 to 30 March crosses the switch, giving MEZ then MESZ. 24 to 26
    // October switches back, giving MESZ then MEZ. With dst false in July only the standard zone
    // appears. UTC-5 with summer time names LDST=UTC-4h.
    for (const auto& c : cases) {
        TSunMoon rec;
        std::vector<std::string> lines;
        SunMoonTable(rec, lines, c.days, 8.3, 54.5, EncodeDate(2026, c.month, c.day), c.zone);
        // The zone line is the one that starts with two spaces and text 681. Everything after that
        // prefix is compared whole.
        const auto last = std::find_if(lines.begin(), lines.end(),
                                       [](const std::string& l) { return l.rfind("  " + GetLangText(681), 0) == 0; });
        ASSERT_NE(last, lines.end()) << c.zones;
        EXPECT_EQ(*last, "  " + GetLangText(681) + c.zones);
    }
}

TEST(SunMoonTableText, PolarDayAndNightTexts) {
    test::AstroHome home;
    const TTimeZone utc = Zone(0, false);
    const struct {
        int month;
        int bodyText, twilightText;
        const char* length;
    } cases[] = {{6, 676, 677, "24:00"}, {12, 678, 679, "00:00"}};
    for (const auto& c : cases) {
        TSunMoon rec;
        std::vector<std::string> lines;
        // At 80 N the Sun stays up on 21 June and stays down on 21 December. The day line then
        // shows body text 676 or 678, followed by the length 24:00 or 00:00, and twilight text 677
        // or 679. Rise is kNoAstroEvent and Duration is exactly 24 or 0. Two days are asked for,
        // so day + 2 is the zone line.
        SunMoonTable(rec, lines, 2, 15.0, 80.0, EncodeDate(2026, c.month, 21), utc);
        const auto day = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind(" 21.", 0) == 0; });
        ASSERT_NE(day, lines.end());
        const std::size_t text = day->find(GetLangText(c.bodyText));
        ASSERT_NE(text, std::string::npos) << *day;
        EXPECT_NE(day->find(c.length, text), std::string::npos) << *day;
        EXPECT_NE(day->find(GetLangText(c.twilightText)), std::string::npos) << *day;
        EXPECT_EQ(rec.Events[2].Rise, kNoAstroEvent);
        EXPECT_EQ(rec.Events[2].Duration, c.month == 6 ? 24.0 : 0.0);
        // The zone is UTC, and the table says so.
        EXPECT_EQ(*(day + 2), "  " + GetLangText(681) + "UTC");
    }
}

TEST(SunMoonTableText, CourseArraysAndElevationTableAgree) {
    test::AstroHome home;
    TSunMoon rec;
    std::vector<std::string> lines;
    SunMoonTable(rec, lines, 1, 8.3, 54.5, EncodeDate(2026, 12, 6), Zone(1, true));
    // This is local midnight as a UTC MJD. 6 December is outside summer time, so only the zone's
    // one hour is subtracted. SinAltitude takes the longitude with its sign turned (-8.3 here) and
    // the latitude as its sine and cosine.
    const double mjd0 = MjdFromDate(6, 12, 2026, 0.0) - 1.0 / 24.0;
    auto alt = [&](TAstroBody b, double hour) {
        return ArcSinDeg(SinAltitude(b, mjd0, hour, -8.3, SinDeg(54.5), CosDeg(54.5)));
    };
    // Index i is hour i / 2 from local midnight, so 25 is 12:30 and 7 is 03:30. The last index,
    // 48, is the one exception. The 1e-9 tolerance requires the arrays to be computed exactly as
    // SinAltitude computes.
    EXPECT_NEAR(rec.SunElevation[48], alt(TAstroBody::Sun, 23.0 + 55.0 / 60.0), 1e-9);  // 23:55, not 24:00
    EXPECT_NEAR(rec.SunElevation[25], alt(TAstroBody::Sun, 12.5), 1e-9);
    EXPECT_NEAR(rec.MoonElevation[7], alt(TAstroBody::Moon, 3.5), 1e-9);
    // Noon Sun stands in the south; the true azimuth, unlike hour angle + 180, says so at
    // sunrise too: about 128 degrees at 54.5 N in December.
    EXPECT_NEAR(rec.SunTrueAzimuth[24], 180.0, 5.0);
    // Rise in hours times two, truncated, is the half-hour slot at or before sunrise. For example,
    // a rise at 8.6 h gives slot 17, 08:30.
    const int rise = static_cast<int>(rec.Events[2].Rise * 2.0);
    EXPECT_NEAR(rec.SunTrueAzimuth[rise], 128.0, 4.0);
    // Row of 12:00 in the Sun's table: altitude then true azimuth, 4 characters each.
    const auto noon = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind(" 12     ", 0) == 0; });
    ASSERT_NE(noon, lines.end());
    // Value columns start at character 8 and are four characters wide, so 12:00 is substr(8, 4).
    // The azimuth row comes directly below the altitude row of the same hour.
    EXPECT_EQ(noon->substr(8, 4), Real2Str(rec.SunElevation[24], 4, 0));
    EXPECT_EQ((noon + 1)->substr(8, 4), Real2Str(rec.SunTrueAzimuth[24], 4, 0));
}

TEST(SunMoonTableText, MoonPhaseByDifferenceOfHourAngles) {
    test::AstroHome home;
    const struct {
        double sunMinusMoon;
        int k;
        std::string text;
    } cases[] = {{0.0, 0, GetLangText(692)},
                 {10.0, 0, GetLangText(692)},
                 {-50.0, 7, GetLangText(694) + ", 3" + GetLangText(695)},
                 {50.0, 1, GetLangText(691) + ", 1" + GetLangText(695)},
                 {95.0, 2, GetLangText(691) + ", 2" + GetLangText(695)},
                 {180.0, 4, GetLangText(693)},
                 {-180.0, 4, GetLangText(693)},
                 {-100.0, 6, GetLangText(694) + ", 2" + GetLangText(695)},
                 {350.0, 8, GetLangText(692)}};
    // MoonPhaseIndex takes Sun minus Moon from index 1 of SunAzimuth and MoonAzimuth, brings it
    // into 0..360 and rounds to eighths. -50 becomes 310, and 310 / 45 = 6.9, so 7. 95 / 45 = 2.1
    // gives 2. 350 / 45 = 7.8 gives 8, which has the same text as 0. Classes 1 to 3 append k to
    // text 691, and 5 to 7 append k - 4 to text 694, so k = 7 reads 3.
    for (const auto& c : cases) {
        TSunMoon rec;
        // A positive difference goes into the Sun's entry and a negative one into the Moon's. The
        // other entry stays 0, so only the difference is set.
        rec.SunAzimuth[1] = c.sunMinusMoon >= 0 ? c.sunMinusMoon : 0.0;
        rec.MoonAzimuth[1] = c.sunMinusMoon >= 0 ? 0.0 : -c.sunMinusMoon;
        std::string text;
        MoonPhaseText(rec, text);
        EXPECT_EQ(MoonPhaseIndex(rec), c.k) << c.sunMinusMoon;
        EXPECT_EQ(text, c.text) << c.sunMinusMoon;
    }
}

namespace {

// Lines of one colour on the recording canvas.
std::vector<const Primitive*> LinesOf(const RecordingCanvas& c, Rgb colour) {
    std::vector<const Primitive*> out;
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Line && p.pen.color == colour) out.push_back(&p);
    return out;
}

// Returns the first text primitive whose text equals text exactly, or nullptr if there is none.
const Primitive* TextAt(const RecordingCanvas& c, const std::string& text) {
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Text && p.text == text) return &p;
    return nullptr;
}

// Draws the diagram into a display form and saves its page as a PNG under the test output folder,
// creating the folder first. This is only for viewing; nothing is checked here.
void SavePng(TSunMoon& rec, int kind, const std::string& file) {
    TDisplayForm form;
    form.init(0, 0, 0xFFFFFF, "", "", "", 420, 550, 0, 0);
    DrawSunMoonDiagram(rec, form, 550, 420, "test", true, kind);
    QDir().mkpath(QString::fromStdString(test::OutputPath("astro")));
    form.Page().save(QString::fromStdString(test::OutputPath("astro/" + file)));
}

}  // namespace

TEST(SunMoonDiagram, TimeAxisPointsColoursAndLetters) {
    test::AstroHome home;
    TSunMoon rec;
    std::vector<std::string> lines;
    SunMoonTable(rec, lines, 1, 8.3, 54.5, EncodeDate(2026, 6, 21), Zone(1, true));
    RecordingCanvas c(550, 420);
    TDisplayForm window;
    // This overload draws onto the canvas and leaves the event table rows in the window's memo.
    // The last argument 0 selects the time axis.
    EXPECT_TRUE(DrawSunMoonDiagram(rec, c, &window, 550, 420, "Sylt", true, 0));

    // x = nint(w i / 48) + x0, y = h/2 - nint(sin e h/2) with the plot 440 wide from x0 = 40.
    const auto red = LinesOf(c, Rgb{255, 0, 0});
    ASSERT_FALSE(red.empty());
    // The plot is 440 px wide from x0 = 40 and 420 px high, with the horizon at y = 210. Slot 24
    // lies at 440 * 24 / 48 = 220, so x = 260. An elevation of 60 degrees gives 210 - nint(0.866 *
    // 210) = 210 - 182 = 28.
    auto x = [](int i) { return RoundHalfEven(440.0 * i / 48.0, 0) + 40; };
    auto y = [](double e) { return 210 - RoundHalfEven(std::sin(e * 3.14159265358979 / 180.0) * 210.0, 0); };
    bool found = false;
    // The noon segment joins slot 24 to slot 25, with the earlier point stored first.
    for (const Primitive* p : red)
        if (p->points[1] == Point{x(25), y(rec.SunElevation[25])} && p->points[0] == Point{x(24), y(rec.SunElevation[24])})
            found = true;
    EXPECT_TRUE(found) << "noon segment of the Sun";
    // Nothing is drawn below the horizon, and the Moon is green.
    for (const Primitive* p : red) EXPECT_LE(std::max(p->points[0].y, p->points[1].y), 210);
    // This fails only when the Moon starts the day above the horizon and no green line was drawn
    // at all.
    EXPECT_FALSE(LinesOf(c, Rgb{0, 128, 0}).empty() && rec.MoonElevation[0] > 0);
    // The Sun culminates in the south: "S" near noon, "E" in the morning, "W" in the evening.
    int sx = -1, ex = -1, wx = -1;
    for (const Primitive& p : c.primitives) {
        // Only red compass letters belong to the Sun's course.
        if (p.kind != Primitive::Kind::Text || !(p.font.color == Rgb{255, 0, 0})) continue;
        if (p.text == "S") sx = p.points[0].x;
        if (p.text == "E") ex = p.points[0].x;
        if (p.text == "W") wx = p.points[0].x;
    }
    // x(26) is nint(238.3) + 40 = 278, allowed within 12 px.
    EXPECT_NEAR(sx, x(26), 12);  // about 13:30 summer time
    EXPECT_GT(sx, ex);
    EXPECT_GT(wx, sx);
    // Rows of the event table are stored for a single day: Sun first, Moon row then phase.
    const auto& memo = window.MemoLines();
    // Row 0 is the position line. Row 1 is the Sun's row with a sunrise near 04:5x. Row 5 starts
    // with text 701, and row 6 is the phase text exactly as MoonPhaseText gives it.
    ASSERT_GE(memo.size(), 7u);
    EXPECT_EQ(memo[0].rfind("              Position : ", 0), 0u);
    EXPECT_EQ(memo[1].rfind(GetLangText(702), 0), 0u);
    EXPECT_NE(memo[1].find("04:5"), std::string::npos) << memo[1];
    // The day length in hours and minutes, written as the times are: 17 h 10 min is "17:10 h", not "17.10 h".
    const int minutes = RoundHalfEven(rec.Events[2].Duration * 60.0, 0);
    char length[16];
    std::snprintf(length, sizeof length, "%02d:%02d%s", minutes / 60, minutes % 60, GetLangText(710).c_str());
    EXPECT_NE(memo[1].find(length), std::string::npos) << memo[1];
    EXPECT_EQ(memo[5].rfind(GetLangText(701), 0), 0u);
    std::string phase;
    MoonPhaseText(rec, phase);
    EXPECT_EQ(memo[6], phase);
    const bool pictureDrawn = std::any_of(c.primitives.begin(), c.primitives.end(),
                                          [](const Primitive& p) { return p.kind == Primitive::Kind::Image; });
    EXPECT_TRUE(pictureDrawn);
    // The axis title names the summer zone in brackets.
    EXPECT_NE(TextAt(c, GetLangText(699) + " (MESZ)"), nullptr);
    SavePng(rec, 0, "sunmoon_time.png");
}

TEST(SunMoonDiagram, AzimuthAxisBreaksLinesAndMirrorsSouthOfTheSun) {
    test::AstroHome home;
    struct Place {
        double lat, lon;
        const char* left;
        const char* png;
    } places[] = {{54.5, 8.3, "N", "sunmoon_azimuth_north.png"}, {-33.9, 151.2, "S", "sunmoon_azimuth_south.png"},
                  {10.0, -80.0, "S", "sunmoon_azimuth_tropics.png"}};
    for (const Place& pl : places) {
        TSunMoon rec;
        std::vector<std::string> lines;
        // The zone is longitude / 15 rounded, without summer time: 8.3 gives 1, 151.2 gives 10,
        // and -80 gives -5.
        SunMoonTable(rec, lines, 1, pl.lon, pl.lat, EncodeDate(2026, 6, 21), Zone(std::round(pl.lon / 15), false));
        RecordingCanvas c(550, 420);
        DrawSunMoonDiagram(rec, c, nullptr, 550, 420, "", false, 1);
        // The label under azimuth 0 (x0 = 40).
        const Primitive* left = nullptr;
        // The left end label sits just below the horizon (y = 212) and left of x0. It is N where
        // the Sun culminates in the south. It is S where the Sun culminates in the north, as at
        // 33.9 S, and at 10 N in June, when the declination of about 23 degrees exceeds the
        // latitude.
        for (const Primitive& p : c.primitives)
            if (p.kind == Primitive::Kind::Text && p.points[0].y == 212 && p.points[0].x < 40 && p.text.size() == 1)
                left = &p;
        ASSERT_NE(left, nullptr) << pl.lat;
        EXPECT_EQ(left->text, pl.left) << pl.lat;
        // No course segment crosses more than half of the plot.
        for (Rgb colour : {Rgb{255, 0, 0}, Rgb{0, 128, 0}})
            for (const Primitive* p : LinesOf(c, colour)) EXPECT_LE(std::abs(p->points[1].x - p->points[0].x), 220) << pl.lat;
        // Hour labels sit on the course.
        const Primitive* twelve = nullptr;
        for (const Primitive& p : c.primitives)
            if (p.kind == Primitive::Kind::Text && p.text == "12" && p.font.color == Rgb{255, 0, 0}) twelve = &p;
        // The red 12 label is required only when the Sun is up at noon.
        if (rec.SunElevation[24] > 0) {
            ASSERT_NE(twelve, nullptr) << pl.lat;
        }
        SavePng(rec, 1, pl.png);
    }
}

namespace {

// Gives the smallest angle between two directions, in 0..180. For example, 359 and 1 give
// fmod(358, 360) = 358, which folds to 2.
double AngleDiff(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

}  // namespace

// Against PyEphem over 100 local days in a zone with summer time (switch days, polar day and
// night, southern winter, both sides of the date line): events within one minute (Moon two),
// geocentric altitude and true azimuth within 0.03 degrees (Moon 0.1), phase within one
// eighth where the reference lies at the edge of a class.
TEST(SunMoonTableText, LocalDaysAgreeWithReference) {
    test::AstroHome home;
    const auto rows = test::ReadAstroTable("sunmoon_days.txt");
    ASSERT_GE(rows.size(), 100u);
    int dstDays = 0;
    for (const auto& r : rows) {
        // Each row has 7 leading fields: year, month, day, latitude, longitude, zone hours and
        // summer-time hours. Then come 5 event slots of rise, set, duration and a flag, the phase
        // class at index 27, and 6 samples of minute, Sun altitude and azimuth, and Moon altitude
        // and azimuth.
        ASSERT_EQ(r.size(), 7u + 20u + 1u + 30u);
        const int y = static_cast<int>(r[0]), m = static_cast<int>(r[1]), d = static_cast<int>(r[2]);
        const double lat = r[3], lon = r[4];
        TTimeZone zone;
        TZSetOffsetHours(zone, r[5]);
        // Summer time is permitted on every day. The calculation decides per date, and r[6] gives
        // the hours the reference used.
        zone.daylightSaving = true;
        dstDays += r[6] != 0.0;
        std::ostringstream where;
        where << y << "-" << m << "-" << d << " at " << lat << " " << lon << " zone " << r[5];
        TSunMoon rec;
        std::vector<std::string> lines;
        SunMoonTable(rec, lines, 1, lon, lat, EncodeDate(y, m, d), zone);
        for (int slot = 1; slot <= 5; ++slot) {
            // Slot 1 starts at column 7 and slot 5 at column 23, so their flags sit at 10 and 26.
            const std::size_t col = 7 + 4 * static_cast<std::size_t>(slot - 1);
            if (r[col + 3] == 0.0) continue;  // grazing or at the day boundary
            // The tolerance is two minutes for slot 1, the Moon, and one minute for the Sun and
            // the twilights. Durations get twice that, since a duration is the difference of two
            // times.
            const double tol = (slot == 1 ? 2.0 : 1.0) / 60.0;
            const TRiseSet& ev = rec.Events[slot];
            for (int k = 0; k < 2; ++k) {
                const double want = r[col + k], got = k == 0 ? ev.Rise : ev.Set;
                // A missing event must match kNoAstroEvent exactly. Any real time is compared
                // within the tolerance.
                if (want == kNoAstroEvent) EXPECT_EQ(got, kNoAstroEvent) << where.str() << " slot " << slot;
                else EXPECT_NEAR(got, want, tol) << where.str() << " slot " << slot << (k ? " set" : " rise");
            }
            EXPECT_NEAR(ev.Duration, r[col + 2], 2 * tol) << where.str() << " slot " << slot;
        }
        const int phase = MoonPhaseIndex(rec), want = static_cast<int>(r[27]);
        // This is the circular distance between eighths: 8 and 0 are the same class, and 7 against
        // 0 differs by 1.
        const int diff = std::abs(phase % 8 - want % 8);
        EXPECT_LE(std::min(diff, 8 - diff), 1) << where.str() << " phase " << phase << " want " << want;

        // Local midnight in UTC uses the zone hours plus the reference's summer-time hours for
        // that day.
        const double offset = r[5] + r[6];
        const double mjd0 = MjdFromDate(d, m, y, 0.0) - offset / 24.0;
        // i runs 28, 33, ... 53, one step per sample of five fields.
        for (std::size_t i = 28; i + 4 < r.size(); i += 5) {
            const double minute = r[i];
            for (TAstroBody body : {TAstroBody::Sun, TAstroBody::Moon}) {
                const bool sun = body == TAstroBody::Sun;
                const double tol = sun ? 0.03 : 0.1;
                const double wantAlt = r[i + (sun ? 1 : 3)], wantAz = r[i + (sun ? 2 : 4)];
                // Each position is taken at the sample's minutes after local midnight, with the
                // longitude's sign turned as for SinAltitude.
                const TBodyPosition p = BodyPosition(body, mjd0, minute / 60.0, -lon, SinDeg(lat), CosDeg(lat));
                const double alt = ArcSinDeg(p.sinAltitude);
                EXPECT_NEAR(alt, wantAlt, tol) << where.str() << " minute " << minute << (sun ? " sun" : " moon");
                // The azimuth error is weighted by the cosine of the altitude, which gives the
                // real angle on the sky. Above 85 degrees azimuth is barely defined, so it is not
                // checked.
                if (std::fabs(wantAlt) < 85.0) {
                    EXPECT_LT(AngleDiff(p.trueAzimuth, wantAz) * std::cos(wantAlt * 3.14159265358979 / 180.0), tol)
                        << where.str() << " minute " << minute << (sun ? " sun az" : " moon az");
                }
                // The table shows the same values, rounded to degrees.
                const int hour = static_cast<int>(minute) / 60, col = (static_cast<int>(minute) % 60) / 5;
                const std::string lead = (sun ? GetLangText(683) : GetLangText(682));
                auto title = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(lead, 0) == 0; });
                ASSERT_NE(title, lines.end());
                // The search starts at the body's own title, so the Moon's row for an hour is not
                // mistaken for the Sun's row of the same hour.
                auto row = std::find_if(title, lines.end(), [&](const std::string& l) { return l.rfind(Int2Str(hour, 3) + "     ", 0) == 0; });
                ASSERT_NE(row, lines.end());
                EXPECT_EQ(row->substr(8 + 4 * static_cast<std::size_t>(col), 4), Real2Str(alt, 4, 0));
                EXPECT_EQ((row + 1)->substr(8 + 4 * static_cast<std::size_t>(col), 4), Real2Str(p.trueAzimuth, 4, 0));
            }
        }
    }
    // More than ten summer-time days ensure the switch between zones is covered.
    EXPECT_GT(dstDays, 10);
}
