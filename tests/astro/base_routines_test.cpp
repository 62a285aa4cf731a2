#include <gtest/gtest.h>

#include <cmath>

#include "astro/matlib.h"
#include "astro/moolib.h"
#include "astro/sunlib.h"
#include "astro/timlib.h"
#include "reference_table.h"

using namespace nv;

namespace {

// Difference of two right ascensions in degrees of arc on the sky.
double RaDiffDeg(double raA, double raB, double dec) {
    double d = std::fabs(raA - raB);
    if (d > 12.0) d = 24.0 - d;
    return d * 15.0 * std::cos(dec * kAstroRad);
}

}  // namespace

TEST(AstroMath, ArcSinDegFracAndIntPart) {
    EXPECT_EQ(ArcSinDeg(1.0), 90.0);
    EXPECT_EQ(ArcSinDeg(-1.0), -90.0);
    EXPECT_DOUBLE_EQ(ArcSinDeg(5e-8), 5e-8 / kAstroRad);
    EXPECT_NEAR(ArcSinDeg(0.5), 30.0, 1e-12);
    // a caller's rounding can go just beyond 1
    EXPECT_EQ(ArcSinDeg(1.0000001), 90.0);
    EXPECT_EQ(ArcSinDeg(-1.0000001), -90.0);
    EXPECT_DOUBLE_EQ(Frac(-0.25), 0.75);
    EXPECT_DOUBLE_EQ(Frac(2.25), 0.25);
    EXPECT_EQ(IntPart(-2.7), -2.0);
    EXPECT_NEAR(SinDeg(30.0), 0.5, 1e-15);
    EXPECT_NEAR(CosDeg(60.0), 0.5, 1e-15);
}

TEST(AstroMath, QuadInterpolateRootsAndExtremum) {
    struct Case {
        double yMinus, y0, yPlus;
        int nz;
        double zero1, zero2, xe, ye;
    };
    // y = x^2 - 0.25: two roots at -0.5 and 0.5, minimum at 0
    // y = (x - 0.5)(x - 3): one root inside at 0.5, which is zero1
    // y = -(x + 3)(x + 0.5): one root inside at -0.5 (the upper one), moved into zero1
    // y = x + 0.5 (a straight line): its crossing -0.5
    const Case cases[] = {
        {0.75, -0.25, 0.75, 2, -0.5, 0.5, 0.0, -0.25},
        {6.0, 1.5, -1.0, 1, 0.5, 3.0, 1.75, -1.5625},
        {1.0, -1.5, -6.0, 1, -0.5, -0.5, -1.75, 1.5625},
        {-0.5, 0.5, 1.5, 1, -0.5, -0.5, 0.0, 0.5},
    };
    for (const Case& c : cases) {
        double xe = 7, ye = 7, z1 = 7, z2 = 7;
        int nz = -1;
        QuadInterpolate(c.yMinus, c.y0, c.yPlus, xe, ye, z1, z2, nz);
        EXPECT_EQ(nz, c.nz) << c.yMinus << " " << c.y0 << " " << c.yPlus;
        EXPECT_NEAR(z1, c.zero1, 1e-12) << c.yMinus;
        EXPECT_NEAR(z2, c.zero2, 1e-12) << c.yMinus;
        EXPECT_NEAR(xe, c.xe, 1e-12) << c.yMinus;
        EXPECT_NEAR(ye, c.ye, 1e-12) << c.yMinus;
    }
}

TEST(AstroMath, QuadInterpolateWithoutRootsLeavesThemAlone) {
    struct Case {
        double yMinus, y0, yPlus;
    };
    // a parabola above the axis, a flat line, a line crossing far outside the interval
    const Case cases[] = {{2.0, 1.0, 2.0}, {0.3, 0.3, 0.3}};
    for (const Case& c : cases) {
        double xe = 0, ye = 0, z1 = 42, z2 = 43;
        int nz = -1;
        QuadInterpolate(c.yMinus, c.y0, c.yPlus, xe, ye, z1, z2, nz);
        EXPECT_EQ(nz, 0);
        EXPECT_EQ(z1, 42);
        EXPECT_EQ(z2, 43);
        EXPECT_TRUE(std::isfinite(xe) && std::isfinite(ye));
    }
    double xe = 0, ye = 0, z1 = 0, z2 = 0;
    int nz = -1;
    QuadInterpolate(9.0, 10.0, 11.0, xe, ye, z1, z2, nz);  // the line y = x + 10
    EXPECT_EQ(nz, 0);
    EXPECT_DOUBLE_EQ(z1, -10.0);
}

TEST(AstroTime, CalendarDatesAndTheCalendarSwitch) {
    struct Case {
        int day, month, year;
        double hour, mjd;
    };
    const Case cases[] = {
        {1, 1, 2000, 12.0, 51544.5},   // J2000
        {17, 11, 1858, 0.0, 0.0},      // MJD zero
        {4, 10, 1582, 0.0, -100841.0}, // last Julian day
        {15, 10, 1582, 0.0, -100840.0},// first Gregorian day, the next day
        {1, 3, 2000, 6.0, 51604.25},   // leap year, after February
        {28, 2, 1900, 0.0, 15078.0},   // 1900 is no leap year in the Gregorian calendar
        {1, 3, 1900, 0.0, 15079.0},
        {1, 1, 1000, 0.0, -313693.0},  // Julian
        {31, 12, 2099, 18.0, 88068.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.day << "." << c.month << "." << c.year);
        EXPECT_DOUBLE_EQ(MjdFromDate(c.day, c.month, c.year, c.hour), c.mjd);
        std::uint16_t d = 0, m = 0, y = 0;
        double h = -1;
        CalendarFromMjd(c.mjd, d, m, y, h);
        EXPECT_EQ(d, c.day);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(y, c.year);
        EXPECT_NEAR(h, c.hour, 1e-6);
    }
}

TEST(AstroTime, SiderealTime) {
    // Greenwich mean sidereal time at 2000-01-01 0h UT is 6h 39m 52.27s
    EXPECT_NEAR(LocalMeanSiderealTime(51544.0, 0.0), 6.0 + 39.0 / 60 + 52.27 / 3600, 1e-5);
    // west longitudes are earlier, by an hour per 15 degrees, and the result stays in 0..24
    const double g = LocalMeanSiderealTime(60000.3, 0.0);
    EXPECT_NEAR(LocalMeanSiderealTime(60000.3, 15.0), g - 1.0 + (g < 1.0 ? 24.0 : 0.0), 1e-9);
    for (double lambda : {-180.0, -90.0, 0.0, 97.5, 180.0}) {
        for (double mjd : {-100000.0, 0.25, 51544.99, 70000.5}) {
            const double t = LocalMeanSiderealTime(mjd, lambda);
            EXPECT_GE(t, 0.0);
            EXPECT_LT(t, 24.0);
        }
    }
}

// Geocentric positions against PyEphem at 300 instants of 1960-2040. The series are good to
// about 0.01 degree for the Sun and a few hundredths for the Moon; the test allows 0.03 and 0.1.
TEST(AstroPosition, SunAndMoonAgreeWithReference) {
    const auto rows = test::ReadAstroTable("positions.txt");
    ASSERT_GE(rows.size(), 300u);
    for (const auto& r : rows) {
        ASSERT_EQ(r.size(), 5u);
        const double t = (r[0] - 51544.5) / 36525.0;
        double ra = -1, dec = -1;
        SunPosLowPrec(t, ra, dec);
        EXPECT_GE(ra, 0.0);
        EXPECT_LT(ra, 24.0);
        EXPECT_LT(RaDiffDeg(ra, r[1], dec), 0.03) << "sun ra at mjd " << r[0];
        EXPECT_NEAR(dec, r[2], 0.03) << "sun dec at mjd " << r[0];
        MoonPosLowPrec(t, ra, dec);
        EXPECT_GE(ra, 0.0);
        EXPECT_LT(ra, 24.0);
        EXPECT_LT(RaDiffDeg(ra, r[3], dec), 0.1) << "moon ra at mjd " << r[0];
        EXPECT_NEAR(dec, r[4], 0.1) << "moon dec at mjd " << r[0];
    }
}
