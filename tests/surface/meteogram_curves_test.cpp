// The meteogram's curves over reports closer than an axis step: the points of
// one parameter are joined across reports that lack it, altimeter settings make a
// pressure curve of their own, never joined to the sea-level pressure, and a lone
// value still shows as a dot.
#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <set>
#include <vector>

#include "archive/dcbcontents.h"
#include "foundation/numeric.h"
#include "foundation/termfiles.h"
#include "platform/canvas.h"
#include "surface/meteogram.h"
#include "surface/synopsta.h"
#include "series_archive_fixture.h"

namespace nv {
namespace {

constexpr Rgb kAirTemperature{0, 0, 127}, kDewPoint{0, 127, 0}, kPressure{191, 0, 0}, kAltimeter{127, 0, 127};

TDateTime CurveTime(int y, int m, int d, int hh, int nn) { return EncodeDate(y, m, d) + (hh * 60 + nn) / 1440.0; }

struct Drawn {
    int lines = 0;  // solid lines of the colour
    int dots = 0;   // filled dots of the colour
    bool ordered = true;  // every line joins two neighbouring points, newest to oldest
};

Drawn CurveOf(const RecordingCanvas& c, Rgb colour) {
    Drawn d;
    for (const Primitive& p : c.primitives) {
        if (p.kind == Primitive::Kind::Line && p.pen.color == colour && p.pen.style == PenStyle::Solid) {
            ++d.lines;
            d.ordered = d.ordered && p.points[1].x < p.points[0].x;
        }
        if (p.kind == Primitive::Kind::Ellipse && p.brush.color == colour) ++d.dots;
    }
    return d;
}

class MeteogramCurves : public test::SeriesArchiveTest {
protected:
    MeteogramCurves() : SeriesArchiveTest(2) {}
    // A report of the airport: temperature and dew point in tenths (9999 missing), QNH and QFF in hPa.
    void Report(TDateTime t, int temperature, int dewPoint, double qnh, double qff = 9999.0, int kind = 4) {
        TObs o = test::FixtureObs(10001, 50, 10);
        o.kindDigit = static_cast<std::uint8_t>(kind);
        o.dateTime = t;
        o.unitLetter = 'K';
        o.windDirection = 27;
        o.windSpeed = 10;
        o.temperatures[0] = static_cast<std::int16_t>(temperature);
        o.temperatures[1] = static_cast<std::int16_t>(dewPoint);
        o.pressures[1] = qff;
        o.pressures[2] = qnh;
        TOBSbuffer w;
        ASSERT_TRUE(DcbOpenWrite(w, root_ + DateTimeToYYYYMMDDhhnn(GetAssignedDate(t, 1.0 / 24)).substr(0, 10) + ".dcb",
                                 true));
        ASSERT_TRUE(DcbEncodeObs(w, o));
        DcbClose(w);
    }
};

TEST_F(MeteogramCurves, HalfHourlyReportsAreJoinedAndTheAltimeterSettingIsDrawn) {
    // Six hours of reports 30 minutes apart (13 reports), and a special at 15:15
    // without temperature, dew point or pressure.
    const TDateTime end = CurveTime(2026, 2, 1, 18, 0);
    for (int k = 0; k <= 12; ++k)
        Report(end - k / 48.0, -50 + 2 * k, -80 + k, 1020.0 + 0.3 * k);
    Report(CurveTime(2026, 2, 1, 15, 15), 9999, 9999, 9999.0);
    struct Case {
        const char* what;
        double period;  // days
    };
    for (const Case& k : {Case{"six hours", 0.25}, Case{"eight hours", 1.0 / 3}}) {
        SCOPED_TRACE(k.what);
        TDateTime e = end, s = end - k.period;
        ASSERT_TRUE(BuildStationSeries(list_, fixture_.Term(), "+10001", e, s, 0));
        ASSERT_EQ(list_.count(), 14);
        RecordingCanvas c(1000, 700);
        DrawMeteogram(list_, c, k.period, 0, e);
        for (const auto& [name, colour] :
             {std::pair{"air temperature", kAirTemperature}, {"dew point", kDewPoint}, {"altimeter setting", kAltimeter}}) {
            const Drawn d = CurveOf(c, colour);
            EXPECT_EQ(d.dots, 13) << name;
            EXPECT_EQ(d.lines, 12) << name << ": the curve is broken";
            EXPECT_TRUE(d.ordered) << name;
        }
    }
}

TEST_F(MeteogramCurves, ALoneValueShowsAndAGapOfHoursIsNotBridged) {
    // One day of hourly reports: one pressure value only (15 UTC); no report
    // from 10 to 13 UTC, so the temperature curve has two pieces.
    const TDateTime end = CurveTime(2026, 2, 1, 18, 0);
    int reports = 0;
    for (int hh = 0; hh < 24; ++hh) {
        if (hh >= 5 && hh <= 8) continue;
        const TDateTime t = end - hh / 24.0;
        Report(t, 10 * hh, 9999, hh == 3 ? 1005.1 : 9999.0);
        ++reports;
    }
    TDateTime e = end, s = end - 1;
    ASSERT_TRUE(BuildStationSeries(list_, fixture_.Term(), "+10001", e, s, 1));
    RecordingCanvas c(1000, 700);
    DrawMeteogram(list_, c, 1, 1, e);
    const Drawn pressure = CurveOf(c, kAltimeter);
    EXPECT_EQ(pressure.dots, 1);
    EXPECT_EQ(pressure.lines, 0);
    const Drawn temperature = CurveOf(c, kAirTemperature);
    EXPECT_EQ(temperature.dots, reports);
    EXPECT_EQ(temperature.lines, reports - 2);
}

// An airport 1621 m up (KCPR) gives the sea-level pressure on the hour and only the
// altimeter setting in its specials, some 6 hPa lower: the QFF line joins the hourly
// values alone, without false dips, and the QNH values are a curve of their own.
TEST_F(MeteogramCurves, TheAltimeterSettingIsNotJoinedToTheSeaLevelPressure) {
    const TDateTime end = CurveTime(2026, 2, 1, 18, 0);
    for (int hh = 0; hh <= 12; ++hh) Report(end - hh / 24.0, -100, -130, 1031.0, 1037.5 - 0.2 * hh);
    for (const int hh : {1, 3}) Report(end - hh / 24.0 + 16 / 1440.0, 9999, 9999, 1030.1);
    TDateTime e = end, s = end - 1;
    ASSERT_TRUE(BuildStationSeries(list_, fixture_.Term(), "+10001", e, s, 1));
    RecordingCanvas c(1000, 700);
    DrawMeteogram(list_, c, 1, 1, e);
    const Drawn qff = CurveOf(c, kPressure), qnh = CurveOf(c, kAltimeter);
    EXPECT_EQ(qff.dots, 13);
    EXPECT_EQ(qff.lines, 12);
    EXPECT_EQ(qnh.dots, 2);
    EXPECT_EQ(qnh.lines, 1);
    // the QFF line runs from each hourly value to the next: no point of it lies 6 hPa lower
    int highest = 0, lowest = 100000;
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Line && p.pen.color == kPressure)
            for (const Point& q : p.points) highest = std::max(highest, q.y), lowest = std::min(lowest, q.y);
    EXPECT_LT(highest - lowest, 10);
}

// A station's regular reports are one curve whatever its interval, also where a
// single report is missing or specials without these values lie between them; only a
// gap longer than its interval and two axis steps breaks the curves.
TEST_F(MeteogramCurves, RegularReportsAreOneCurveWhateverTheirInterval) {
    const TDateTime end = CurveTime(2026, 2, 1, 18, 0);
    struct Case {
        const char* what;
        int hours;               // the station's reporting interval
        double period;           // days of the diagram
        int dayCount;            // 0 for the periods shorter than a day
        std::set<int> missing;   // hours before the end without a report
        int pieces;              // of each curve
        bool specials = false;   // two specials without the values in each hour
    };
    const Case cases[] = {
        {"3-hourly, one day", 3, 1, 1, {}, 1},
        {"3-hourly, all reports 6 hours", 3, 0.25, 0, {}, 1},
        {"3-hourly, all reports 8 hours", 3, 1.0 / 3, 0, {}, 1},
        {"6-hourly, three days", 6, 3, 3, {}, 1},
        {"hourly, one hour missing", 1, 1, 1, {7}, 1},
        {"3-hourly, one report missing", 3, 1, 1, {9}, 2},
        {"hourly with specials, all reports 6 hours", 1, 0.25, 0, {}, 1, true},
        {"hourly with specials, one day", 1, 1, 1, {}, 1, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QDir(QString::fromStdString(root_)).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root_)));
        int reports = 0, specials = 0;
        for (int h = 0; h <= RoundHalfEven(k.period * 24); h += k.hours) {
            if (k.missing.count(h)) continue;
            Report(end - h / 24.0, -50 + 7 * (h % 5), -90 + h % 3, 1010.0 + 0.5 * (h % 4));
            ++reports;
            if (!k.specials || h == 0) continue;
            for (const int minutes : {16, 40}) Report(end - h / 24.0 + minutes / 1440.0, 9999, 9999, 9999.0, 9999.0, 6);
            specials += 2;
        }
        TDateTime e = end, s = end - k.period;
        ASSERT_TRUE(BuildStationSeries(list_, fixture_.Term(), "+10001", e, s, k.dayCount));
        ASSERT_EQ(list_.count(), reports + specials);
        RecordingCanvas c(1000, 700);
        DrawMeteogram(list_, c, k.period, k.dayCount, e);
        for (const auto& [name, colour] :
             {std::pair{"air temperature", kAirTemperature}, {"dew point", kDewPoint}, {"altimeter setting", kAltimeter}}) {
            const Drawn d = CurveOf(c, colour);
            EXPECT_EQ(d.dots, reports) << name;
            EXPECT_EQ(d.lines, reports - k.pieces) << name;
            EXPECT_TRUE(d.ordered) << name;
        }
    }
}

}  // namespace
}  // namespace nv
