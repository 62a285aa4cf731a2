#include <gtest/gtest.h>

#include <cmath>

#include "astro/dastro.h"
#include "reference_table.h"

using namespace nv;

namespace {

// Difference of two times of day in hours, across midnight.
double ClockDiff(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 24.0);
    return d > 12.0 ? 24.0 - d : d;
}

}  // namespace

// Against PyEphem (centre of the Sun at -50', the events before and after local noon) at 360
// places up to 65 degrees, among them western and eastern places in the days around both
// solstices, where the Sun's longitude changes quadrant between morning and evening. The
// formula works with a mean year and rounded constants: events within 3 minutes, the day
// length within 5.
TEST(SunriseFormula, AgreesWithReference) {
    const auto rows = test::ReadAstroTable("almanac.txt");
    ASSERT_GE(rows.size(), 350u);
    for (const auto& r : rows) {
        ASSERT_EQ(r.size(), 6u);
        double rise = 0, set = 0, len = 0;
        SunRiseSetDayLength(rise, set, len, r[0] + 0.3, r[1], r[2]);
        SCOPED_TRACE(::testing::Message() << "day " << r[0] << " at " << r[1] << " " << r[2]);
        EXPECT_GE(rise, 0.0);
        EXPECT_LE(rise, 24.0);
        EXPECT_GE(set, 0.0);
        EXPECT_LE(set, 24.0);
        EXPECT_LT(ClockDiff(rise, r[3]) * 60.0, 3.0);
        EXPECT_LT(ClockDiff(set, r[4]) * 60.0, 3.0);
        EXPECT_NEAR(len, r[5], 5.0 / 60.0);
    }
}

TEST(SunriseFormula, PolarDayAndNight) {
    struct Case {
        double day, lat, lon;
        double rise, set, len;  // -1: an event time (not 99)
    };
    const Case cases[] = {
        {172, 70, 0, 99, 99, 24},     {172, -70, 0, 99, 99, 0},  {355, 70, 20, 99, 99, 0},
        {355, -70, -20, 99, 99, 24},  {20, 80, 100, 99, 99, 0},  {200, -80, -100, 99, 99, 0},
        {172, 64, 10, -1, -1, -1},    {355, -64, 10, -1, -1, -1},
        // exactly at an equinox day number neither season rule applies: no day length
        {90, 89, 0, 99, 99, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "day " << c.day << " at " << c.lat);
        double rise = 0, set = 0, len = 0;
        SunRiseSetDayLength(rise, set, len, c.day, c.lat, c.lon);
        if (c.rise < 0) {
            EXPECT_LT(rise, 24.0 + 1e-9);
            EXPECT_LT(set, 24.0 + 1e-9);
            EXPECT_GT(len, 0.0);
            EXPECT_LT(len, 24.0);
        } else {
            EXPECT_EQ(rise, c.rise);
            EXPECT_EQ(set, c.set);
            EXPECT_EQ(len, c.len);
        }
    }
}

// Against the insolation integrated over the UTC day from PyEphem's Sun (1353 W/m2 scaled by
// the distance) at 150 latitudes and days. The series uses a mean year: insolation within 1% of
// the daily maximum (370 kJ/m2), day length within 5 minutes up to 60 degrees and within
// 30 minutes beyond, where it changes by up to an hour from one day to the next.
TEST(Insolation, AgreesWithReference) {
    const auto rows = test::ReadAstroTable("insolation.txt");
    ASSERT_GE(rows.size(), 150u);
    for (const auto& r : rows) {
        ASSERT_EQ(r.size(), 5u);
        double q = 0, len = 0;
        DailyInsolation(q, len, r[2], r[1] + 0.5);
        SCOPED_TRACE(::testing::Message() << "day " << r[1] << " at " << r[2]);
        EXPECT_NEAR(q, r[3], 370.0);
        EXPECT_NEAR(len, r[4], (std::fabs(r[2]) <= 60.0 ? 5.0 : 30.0) / 60.0);
    }
}

TEST(Insolation, EquatorPolesAndPolarCircle) {
    struct Case {
        double lat, day, len;
        double qMin, qMax;
    };
    const Case cases[] = {
        {0, 80, 12, 37000, 38000},       {0, 172, 12, 33000, 35000},
        {90, 172, 24, 44000, 47000},     {-90, 172, 0, 0, 0},
        {90, 355, 0, 0, 0},              {-90, 355, 24, 47000, 50000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "day " << c.day << " at " << c.lat);
        double q = -1, len = -1;
        DailyInsolation(q, len, c.lat, c.day);
        EXPECT_NEAR(len, c.len, 1e-9);
        EXPECT_GE(q, c.qMin);
        EXPECT_LE(q, c.qMax);
    }
    // At the edge of polar day the cosine of the half-day arc comes out close to -1; the
    // latitudes just inside the edge still give finite values close to 24 hours.
    double lo = 60.0, hi = 89.0;
    while (std::nextafter(lo, hi) < hi) {
        const double mid = 0.5 * (lo + hi);
        if (mid <= lo || mid >= hi) break;
        double q = 0, len = 0;
        DailyInsolation(q, len, mid, 172.0);
        (len < 24.0 ? lo : hi) = mid;
    }
    double lat = hi;
    for (int i = 0; i < 200; ++i, lat = std::nextafter(lat, 0.0)) {
        double q = -1, len = -1;
        DailyInsolation(q, len, lat, 172.0);
        ASSERT_TRUE(std::isfinite(q) && std::isfinite(len)) << lat;
        EXPECT_GE(len, 23.9);
        EXPECT_LE(len, 24.0);
    }
}
