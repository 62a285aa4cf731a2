#include <gtest/gtest.h>

#include "foundation/dtime.h"
#include "shell/maptools.h"
#include "surface/dnav.h"

using namespace nv;

namespace {

TEST(MapTools, SpeedUnitsTurnIntoKnots) {
    struct Case {
        char unit;
        double speed, knots;
    } cases[] = {{'K', 12, 12}, {'H', 18.52, 10}, {'M', 10, 19.44}, {'S', 18.52, 16.09}};
    for (const Case& c : cases) EXPECT_NEAR(SpeedToKnots(c.speed, c.unit), c.knots, 1e-9) << c.unit;
}

TEST(MapTools, DistanceInTheVisibilityUnitWithOneDecimalBelowHundred) {
    struct Case {
        double nm;
        int mode;
        const char* text;
    } cases[] = {{99.94, 2, "99.9 nm"}, {100, 2, "100 nm"}, {60, 0, "111 km"},
                 {10, 0, "18.5 km"},    {10, 1, "11.5 sm"}, {90, 1, "104 sm"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatNavLabel(c.nm, 10, c.mode, EncodeDate(2026, 6, 1)).distance, c.text) << c.nm;
}

TEST(MapTools, ArrivalCrossesMidnightIntoTheNextYear) {
    const TDateTime term = EncodeDate(2026, 12, 31) + 23.0 / 24;
    const NavLabelText t = FormatNavLabel(125, 50, 2, term);
    EXPECT_EQ(t.travel, "2:30h");
    EXPECT_EQ(t.arrival, "01:30z");
    EXPECT_EQ(t.date, "01.01.2027");
}

TEST(MapTools, NoSpeedLeavesTravelAndArrivalOpen) {
    const NavLabelText t = FormatNavLabel(42, 0, 2, EncodeDate(2026, 6, 1));
    EXPECT_EQ(t.distance, "42.0 nm");
    EXPECT_EQ(t.travel, "--:--");
    EXPECT_EQ(t.arrival, "--:--");
    EXPECT_TRUE(t.date.empty());
}

TEST(MapTools, OneDegreeOfMeridianIsSixtyMiles) {
    double d = 0, course = 0;
    GreatCircle(d, course, 50, 8, 51, 8);
    EXPECT_NEAR(d, 60, 0.05);
}

TEST(MapTools, SurfaceWindsFromTheGeostrophicWind) {
    struct Case {
        int kind;
        double direction, speed, latitude, wantDirection, wantSpeed;
        const char* text;
    } cases[] = {
        {kGeostrophicWind, 270, 30, 50, 270, 30, "270/30kt"},
        {kSeaWind, 5, 40, 50, 355, 28, "355/28kt"},       // 0.8 - 0.02 * 5
        {kSeaWind, 200, 40, -30, 190, 29.6, "190/30kt"},  // southern latitudes count by size
        {kLandWind, 20, 25, 50, 345, 10, "345/10kt"},
        {kLandWind, 90, 5, 10, 55, 2, "055/02kt"},
    };
    for (const Case& c : cases) {
        double d = c.direction, s = c.speed;
        SurfaceWindFromGeostrophic(c.kind, c.latitude, d, s);
        EXPECT_NEAR(d, c.wantDirection, 1e-9) << c.text;
        EXPECT_NEAR(s, c.wantSpeed, 1e-9) << c.text;
        EXPECT_EQ(PointWindText(d, s), c.text);
    }
}

}  // namespace
