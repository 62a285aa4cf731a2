// Map frames over the date line and the far bound of a stereographic section.
#include <gtest/gtest.h>

#include "map_test_frame.h"
#include "surface/dmaps.h"

namespace nv {
namespace {

using test::MakeFrame;

TEST(DateLineFrame, LongitudesAreTakenAroundTheMiddleOfTheMap) {
    // A whole turn from 80 W to 280 (80 W again): 0 and 180 both inside.
    const MapFrame f = MakeFrame(kMercator, -80, 280, 70, -10, 1000, 500);
    struct Case {
        double lon, expect;
    } cases[] = {{-79, -79}, {-81, 279}, {-170, 190}, {190, 190}, {0, 0}, {279, 279}};
    for (const Case& c : cases) {
        double lon = c.lon;
        f.NormalizeLon(lon);
        EXPECT_DOUBLE_EQ(lon, c.expect) << c.lon;
    }
    int west = 0, east = 0, y = 0;
    f.LatLon2XY(west, y, -79, 10);
    f.LatLon2XY(east, y, -81, 10);
    EXPECT_LT(west, 10);
    EXPECT_GT(east, 990);
}

TEST(DateLineFrame, StereographicFarBoundPutsTheLatitudeAtTheFraction) {
    struct Case {
        int hemisphere;
        double nearPole, latitude, fraction;
    } cases[] = {{1, 45.5, 28, 0.5}, {1, 60, 40, 1}, {-1, -70, -50, 0.5}, {-1, -40, -20, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.latitude);
        MapFrame f = MakeFrame(kStereo, -120, -60, 80, 20, 800, 600, c.hemisphere, -90);
        const double far = f.StereoFarBound(c.nearPole, c.latitude, c.fraction);
        if (c.hemisphere == 1)
            f.SetBoundsOnly(-120, -60, c.nearPole, far);
        else
            f.SetBoundsOnly(-120, -60, far, c.nearPole);
        f.SetProjection(kStereo);
        int x = 0, y = 0;
        f.LatLon2XY(x, y, -90, c.latitude);
        EXPECT_EQ(x, 400);
        // from the edge nearer the pole: the top of a northern map, the bottom of a southern one
        const double fromPole = c.hemisphere == 1 ? y : 600 - y;
        EXPECT_NEAR(fromPole, 600 * c.fraction, 1);
    }
}

}  // namespace
}  // namespace nv
