/*
 * Checks the degree-based maths helpers against fixed expected values. Trigonometry uses pi as
 * 3.14159, so results differ slightly from the standard library, and several helpers return fixed
 * values (0, 1, 9999, clamped angles) for input outside their domain. Cases are table-driven and
 * each failure reports its input.
 */
#include "foundation/dmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace nv;

namespace {
// NaN and infinity probe how WrapToRange and RoundAway treat non-finite input.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(DegreeMaths, TrigUsesTheShortPi) {
    // With pi as 3.14159, 90 degrees becomes 1.570795 radians, about 1.3e-6 short of a quarter
    // turn, so the sine is about 1 - 8.8e-13.
    EXPECT_LT(SinD(90), 1.0);
    EXPECT_NEAR(SinD(90), 0.9999999999991198, 1e-15);
    EXPECT_NEAR(CosD(180), std::cos(3.14159), 1e-15);
    EXPECT_NEAR(TanD(45), std::tan(3.14159 / 4), 1e-15);
    EXPECT_NEAR(ArcCos(0), 1.570795, 1e-15);
    EXPECT_NEAR(ArcSin(0.5), std::asin(0.5), 1e-15);
}

// Arguments beyond ±1 clamp to 0 and 180 degrees instead of giving NaN; 0.5 gives slightly less
// than 60 rather than exactly 60.
TEST(DegreeMaths, ArcCosDAtAndNearTheLimits) {
    struct {
        double x, out, tol;
    } cases[] = {{1, 0, 0},         {-1, 180, 0}, {1.5, 0, 0}, {-1.5, 180, 0}, {0.5, 59.99997466006264, 1e-9},
                 {0, 90.0000, 1e-4}};
    for (auto& c : cases) EXPECT_NEAR(ArcCosD(c.x), c.out, c.tol) << c.x;
}

// Per these cases, a coordinate of magnitude below 0.001 counts as zero, so (0.0005, -1) gives the
// short pi and (1, 0.0009) a quarter of it; the second and third quadrants add or subtract the
// short pi to the plain arctangent.
TEST(DegreeMaths, ArcTan2Quadrants) {
    struct {
        double y, x, out;
    } cases[] = {{0.0005, -1, 3.14159},
                 {0.0005, 1, 0},
                 {-1, 0, -1.570795},
                 {1, 0.0009, 1.570795},
                 {0.001, 0.001, std::atan(1.0)},
                 {-0.0009, -0.0009, 3.14159},
                 {1, -1, std::atan(-1.0) + 3.14159},
                 {-1, -1, std::atan(1.0) - 3.14159},
                 {-1, 1, std::atan(-1.0)}};
    for (auto& c : cases) EXPECT_DOUBLE_EQ(ArcTan2(c.y, c.x), c.out) << c.y << " " << c.x;
}

// Zero to the power zero gives 1; a negative base gives 0 rather than a real cube root; Log10
// gives 0 at 0 and divides by ln 10 rounded to 2.3025851.
TEST(DegreeMaths, PowerAndLogAtZero) {
    EXPECT_EQ(Power(0, 0), 1);
    EXPECT_EQ(Power(-8, 1.0 / 3), 0);
    EXPECT_EQ(Power(0, 2), 0);
    EXPECT_NEAR(Power(2, 10), 1024, 1e-9);
    EXPECT_EQ(Log10(0), 0);
    EXPECT_NEAR(Log10(1000), std::log(1000.0) / 2.3025851, 1e-15);
}

TEST(DegreeMaths, HourMinuteNotation) {
    struct {
        double in, out;
    } toDecimal[] = {{12.30, 12.5}, {12.60, 13}, {12.59, 12 + 0.59 / 0.6}, {-12.30, -12.5}, {0.15, 0.25}};
    for (auto& c : toDecimal) EXPECT_NEAR(HourMinToDecimal(c.in), c.out, 1e-12) << c.in;

    struct {
        double in, out;
    } toHourMin[] = {{12.9999, 13},   {12.5, 12.30},   {12.25, 12.15},
                     {-12.9999, -13}, {-12.5, -12.30}, {0.0, 0.0}};
    for (auto& c : toHourMin) EXPECT_NEAR(DecimalToHourMin(c.in), c.out, 1e-12) << c.in;

    // The Frac form keeps tenths of a minute: 0.5083 h is 30.498 min, rounded to 30.5 and written
    // as 52.3050.
    EXPECT_NEAR(DecimalToHourMinFrac(52.5083), 52.3050, 1e-9);
    EXPECT_NEAR(DecimalToHourMinFrac(52.999999), 53, 1e-12);
    EXPECT_NEAR(DecimalToHourMinFrac(-7.999999), -8, 1e-12);
}

// x moves by whole periods into the range with the top included (360 stays 360, -10 becomes 350,
// 1090 becomes 10); a zero or negative period leaves x unchanged.
TEST(DegreeMaths, WrapToRange) {
    struct {
        double x, lo, hi, period, out;
    } cases[] = {{370, 0, 360, 360, 10},   {360, 0, 360, 360, 360},     {-10, 0, 360, 360, 350},
                 {1090, 0, 360, 360, 10},  {-190, -180, 180, 360, 170}, {400, 0, 360, 0, 400},
                 {400, 0, 360, -360, 400}, {1e30, 0, 360, 360, -1}};
    for (auto& c : cases) {
        const double r = WrapToRange(c.x, c.lo, c.hi, c.period);
        // -1 marks a case checked only against the top of the range.
        if (c.out == -1)
            EXPECT_LE(r, c.hi) << c.x;  // far out: ends, below the top
        else
            EXPECT_DOUBLE_EQ(r, c.out) << c.x;
    }
    // NaN and infinite x pass through, and an infinite period leaves x unchanged.
    EXPECT_TRUE(std::isnan(WrapToRange(kNaN, 0, 360, 360)));
    EXPECT_EQ(WrapToRange(kInf, 0, 360, 360), kInf);
    EXPECT_EQ(WrapToRange(370, 0, 360, kInf), 370);
}

// An exact multiple stays only when its step count is even: 2 stays 2, while 3 goes up to 4 and
// down to 2, and -3 to -2 and -4.
TEST(DegreeMaths, StepRoundingHalvesToEven) {
    struct {
        double x, step, up, down;
    } cases[] = {{3, 1, 4, 2}, {2, 1, 2, 2}, {2.2, 1, 3, 2}, {7.5, 5, 10, 5}, {-3, 1, -2, -4}};
    for (auto& c : cases) {
        EXPECT_DOUBLE_EQ(RoundUpToStep(c.x, c.step), c.up) << c.x;
        EXPECT_DOUBLE_EQ(RoundDownToStep(c.x, c.step), c.down) << c.x;
    }
    struct {
        double x;
        int out;
    } away[] = {{2.499, 3}, {-2.499, -3}, {2.498, 2}, {0, 0}, {0.1, 0}, {0.5, 1}, {-0.5, -1}, {kNaN, 9999}};
    // Rounding switches between 2.498 and 2.499, symmetric for negatives; NaN gives 9999.
    for (auto& c : away) EXPECT_EQ(RoundAway(c.x), c.out) << c.x;
}

// The step is kept while a stays on the same side of b; when the side changes it is halved and
// reversed, so 8 becomes -4, then 2.
TEST(DegreeMaths, BisectStepHalvesAndReversesOnCrossing) {
    double step = 8;
    bool side = true;  // a <= b so far
    BisectStep(step, side, 1, 2);
    EXPECT_EQ(step, 8);
    BisectStep(step, side, 3, 2);  // crossed
    EXPECT_EQ(step, -4);
    EXPECT_FALSE(side);
    BisectStep(step, side, 2.5, 2);
    EXPECT_EQ(step, -4);
    BisectStep(step, side, 2, 2);  // equal counts as not above
    EXPECT_EQ(step, 2);
    EXPECT_TRUE(side);
}

TEST(DegreeMaths, SmallHelpers) {
    double x1 = 5, x2 = 5;
    // The larger root goes into x1: x² - 3x + 2 gives 2 and 1. No real roots, or a zero leading
    // coefficient, set both to 0.
    SolveQuadratic(x1, x2, 1, -3, 2);
    EXPECT_DOUBLE_EQ(x1, 2);
    EXPECT_DOUBLE_EQ(x2, 1);
    SolveQuadratic(x1, x2, 1, 0, 1);  // no real roots
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(x2, 0);
    SolveQuadratic(x1, x2, 0, 2, 1);  // not a quadratic
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(x2, 0);
    // Zero, including -0.0, counts as positive for both sign helpers; a difference of 0.05 is
    // inside a tolerance of 0.1, a difference of 0.1 is not.
    EXPECT_EQ(SignInt(0), 1);
    EXPECT_EQ(SignInt(-3), -1);
    EXPECT_EQ(SignReal(-0.0), 1);
    EXPECT_EQ(SignReal(-1e-300), -1);
    EXPECT_TRUE(NearlyEqual(1, 1.05, 0.1));
    EXPECT_FALSE(NearlyEqual(1, 1.1, 0.1));
    EXPECT_FALSE(InvertBool(true));
}
