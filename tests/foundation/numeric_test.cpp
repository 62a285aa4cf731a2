/*
 * Tests the numeric helpers: rounding to int with halves going to the even neighbour, flooring and
 * truncating with kMissing for anything that is not a number or does not fit an int, fixed-point
 * text that rounds halves away from zero, and parsing numbers in the C locale. ParseDecimal is the
 * lenient reader for numbers a person typed: it also takes one decimal comma, but refuses anything
 * that might be digit grouping.
 */
#include "foundation/numeric.h"

#include <gtest/gtest.h>

#include <limits>

using namespace nv;

// The half cases pin the rule: 1.5 and 2.5 both give 2, and -0.5 gives 0. NaN, infinity and 1e12
// (far beyond int) all give kMissing instead of a wrapped value.
TEST(Numeric, RoundHalfEvenAndChecks) {
    struct {
        double in;
        int out;
    } cases[] = {{0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {-0.5, 0},
                 {-1.5, -2},
                 {2.4999, 2},
                 {2.5001, 3},
                 {std::numeric_limits<double>::quiet_NaN(), kMissing},
                 {std::numeric_limits<double>::infinity(), kMissing},
                 {1e12, kMissing}};
    for (auto& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
    // Flooring goes toward minus infinity, so -2.2 gives -3 where truncation gives -2.
    EXPECT_EQ(FloorToInt(-2.2), -3);
    // truncation: every value whose whole part fits, up to the edges of int, and nothing else
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // These rows pin the edges of int. 2147483647.75 still truncates to INT_MAX, but 2147483648.0
    // does not fit. -2147483648.75 truncates to INT_MIN, written as -2147483647 - 1 because the
    // literal 2147483648 is not an int.
    struct {
        double in;
        int out;
    } truncated[] = {{-2.7, -2},
                     {2.7, 2},
                     {-0.0, 0},
                     {2147483647.75, 2147483647},
                     {2147483648.0, kMissing},
                     {-2147483648.75, -2147483647 - 1},
                     {-2147483649.0, kMissing},
                     {-1e30, kMissing},
                     {nan, kMissing},
                     {inf, kMissing},
                     {-inf, kMissing}};
    for (auto& c : truncated) EXPECT_EQ(TruncToInt(c.in), c.out) << c.in;
}

TEST(Numeric, FormatFixedRoundsHalvesAwayFromZero) {
    struct {
        double v;
        int d;
        const char* out;
    } cases[] = {{0.125, 2, "0.13"}, {-2.5, 0, "-3"}, {2.5, 0, "3"},     {1013.25, 1, "1013.3"},
                 {-0.04, 1, "0.0"},  {12.0, 0, "12"}, {1.005, 2, "1.01"}};
    // The double nearest 1.005 lies just below it, yet it formats as "1.01". -0.04 at one digit
    // prints "0.0" with no minus sign.
    for (auto& c : cases) EXPECT_EQ(FormatFixed(c.v, c.d), c.out) << c.v;
}

TEST(Numeric, ParseInCLocale) {
    double d = 0;
    int i = 0;
    EXPECT_TRUE(ParseDouble(" 12.5 ", d));
    EXPECT_DOUBLE_EQ(d, 12.5);
    EXPECT_TRUE(ParseDouble("+3", d));
    // ParseDouble takes surrounding spaces and a leading plus, but not a decimal comma.
    EXPECT_FALSE(ParseDouble("12,5", d));
    EXPECT_FALSE(ParseDouble("", d));
    EXPECT_TRUE(ParseInt("-42", i));
    EXPECT_EQ(i, -42);
    EXPECT_FALSE(ParseInt("4x", i));
    // The value exceeds int and is refused rather than wrapped.
    EXPECT_FALSE(ParseInt("99999999999", i));
}

// A number a person wrote or typed: a decimal comma reads as a point; what could be
// digit grouping is no number.
TEST(Numeric, ParseDecimalTakesAPointOrOneComma) {
    const struct {
        const char* text;
        bool read;
        double value;
    } cases[] = {{"-14,8", true, -14.8}, {" 0,3 ", true, 0.3},   {"78", true, 78},       {"48.3", true, 48.3},
                 {",5", true, 0.5},      {"-5,5", true, -5.5},   {" 12,25 ", true, 12.25}, {"+3", true, 3},
                 {"1.234,5", false, 0},  {"1,234,5", false, 0},  {"1,2,3", false, 0},    {",", false, 0},
                 {"12,5x", false, 0},    {"", false, 0}};
    for (const auto& c : cases) {
        double d = -1;
        EXPECT_EQ(ParseDecimal(c.text, d), c.read) << c.text;
        // The value is compared only when parsing succeeds; what d holds after a failure is not
        // checked.
        if (c.read) {
            EXPECT_DOUBLE_EQ(d, c.value) << c.text;
        }
    }
}
