/*
 * Checks the navigation routines against a reference table and fixed cases. GreatCircle and
 * DistanceCourse must match each CSV row's great-circle and rhumb-line distance and course.
 * DestinationPoint, given that distance and course, must land back on the row's end point by
 * either method. Further cases pin the conventions: due north is reported as 360, coincident
 * points give course 180, an unknown method code yields zeros, and DrawGeoLine draws onto a
 * recording canvas.
 */
#include "surface/dnav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "support/test_support.h"
#include "map_test_frame.h"
#include "surface/dmaps.h"

namespace nv {
namespace {

TEST(Navigation, DistancesAndCoursesAgreeWithGeographicLib) {
    std::ifstream in(test::DataPath("surface/navigation_reference.csv"));
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        // Blank lines and '#' comment lines are skipped, and commas become spaces so stream
        // extraction reads the eight numbers of each row.
        if (line.empty() || line[0] == '#') continue;
        for (char& c : line)
            if (c == ',') c = ' ';
        std::istringstream ss(line);
        double la1, lo1, la2, lo2, gcC, gcD, rhC, rhD;
        ss >> la1 >> lo1 >> la2 >> lo2 >> gcC >> gcD >> rhC >> rhD;
        ++rows;
        SCOPED_TRACE(line);
        double d, c;
        GreatCircle(d, c, la1, lo1, la2, lo2);
        // The tolerance is relative plus absolute: a reference distance of 3000 nm allows 0.03 +
        // 0.01 = 0.04 nm.
        EXPECT_NEAR(d, gcD, 1e-5 * gcD + 0.01);
        // fmod folds a course of 360 down to 0 before it is compared with the reference course.
        EXPECT_NEAR(std::fmod(c, 360.0), gcC, 0.01);
        DistanceCourse(kRhumbLine, d, c, la1, lo1, la2, lo2);
        EXPECT_NEAR(d, rhD, 1e-5 * rhD + 0.01);
        EXPECT_NEAR(std::fmod(c, 360.0), rhC, 0.02);
        // going the distance along the course ends at the second position
        for (int method : {kGreatCircle, kRhumbLine}) {
            double dd, cc, lat, lon;
            DistanceCourse(method, dd, cc, la1, lo1, la2, lo2);
            DestinationPoint(method, lat, lon, la1, lo1, dd, cc);
            EXPECT_NEAR(lat, la2, 0.01) << method;
            // Wraps the longitude error into [-180, 180): lon 179.99 against lo2 -180 gives
            // fmod(899.99, 360) - 180 = -0.01 rather than 359.99.
            double dl = std::fmod(lon - lo2 + 540.0, 360.0) - 180.0;
            EXPECT_NEAR(dl, 0, 0.02) << method;
        }
    }
    // Fails if the data file was missing or held no rows, rather than passing with nothing
    // checked.
    EXPECT_GT(rows, 0);
}

// A destination due north or south stays on its meridian, also across the pole.
TEST(Navigation, DueNorthAndSouthStayOnTheMeridian) {
    struct {
        double lat0, lon0, distance, course, lat, lon;
    } cases[] = {{50, 10, 600, 0, 60, 10},     {50, 10, 600, 360, 60, 10}, {50, 10, 600, 180, 40, 10},
                 {-30, -70, 1200, 180, -50, -70}, {80, 10, 1200, 0, 80, -170}, {0, 0, 60, 180, -1, 0}};
    for (const auto& c : cases) {
        double lat = 0, lon = 0;
        // In the case {80, 10, 1200, 0}, 1200 nm is 20 degrees of arc, so the track runs 10
        // degrees to the pole and 10 down the far side, ending at 80 N on longitude 10 - 180 =
        // -170.
        DestinationPoint(kGreatCircle, lat, lon, c.lat0, c.lon0, c.distance, c.course);
        // within what 3437.747 nm to the radian and a pi of 3.14159 leave (a metre or two)
        EXPECT_NEAR(lat, c.lat, 2e-4) << c.lat0 << " " << c.course;
        EXPECT_NEAR(std::fmod(lon - c.lon + 540.0, 360.0) - 180.0, 0, 2e-4) << c.lat0 << " " << c.course;
    }
}

TEST(Navigation, NorthIs360AndUnknownMethodsGiveZero) {
    double d, c;
    GreatCircle(d, c, 10, 5, 20, 5);
    // Due north comes back as 360, not 0.
    EXPECT_EQ(c, 360);
    GreatCircle(d, c, 20, 5, 10, 5);
    EXPECT_EQ(c, 180);
    GreatCircle(d, c, 20, 5, 20, 5);
    // Coincident points give distance 0 and, as the next check shows, course 180.
    EXPECT_EQ(d, 0);
    EXPECT_EQ(c, 180);
    // Method 9 is neither kGreatCircle nor kRhumbLine, and both outputs come back as zero.
    DistanceCourse(9, d, c, 10, 5, 20, 5);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(c, 0);
    double lat, lon;
    DestinationPoint(9, lat, lon, 10, 5, 100, 30);
    EXPECT_EQ(lat, 0);
    EXPECT_EQ(lon, 0);
}

TEST(Navigation, GeoLineFollowsTheCurveAndBreaksAtTheDateLine) {
    // The Platt frame spans the whole globe across 800 px, so 400 px equals 180 degrees of
    // longitude.
    const MapFrame f = test::MakeFrame(kPlatt, -180, 180, 80, -80, 800, 400);
    RecordingCanvas rc(800, 400);
    double d, c;
    // Rhumb line along 40 N from 170 E to 170 W, which crosses the date line over 20 degrees of
    // longitude.
    DrawGeoLine(f, kRhumbLine, d, c, 0x0000FF, rc, 10, 40, 170, 40, -170);
    ASSERT_FALSE(rc.primitives.empty());
    for (const auto& p : rc.primitives)
        for (std::size_t i = 1; i < p.points.size(); ++i) {
            // No step may jump half the map width, so the crossing must split the line instead of
            // drawing across the map.
            EXPECT_LE(std::abs(p.points[i].x - p.points[i - 1].x), 400);
            EXPECT_EQ(p.points[i].y, p.points[0].y);  // a parallel stays on its row
        }
    EXPECT_EQ(rc.primitives.size(), 2u);  // one piece on each side of the date line
    // Along a parallel, distance = dlon * cos(lat) * 60 nm, here 20 * 0.766 * 60 ≈ 919 nm.
    EXPECT_NEAR(d, 20 * std::cos(40 * 3.14159 / 180) * 60, 0.01);
    rc.Clear();
    // With colour -1 nothing is drawn, but the distance is still computed.
    DrawGeoLine(f, kGreatCircle, d, c, -1, rc, 10, 50, 0, 40, 60);
    EXPECT_TRUE(rc.primitives.empty());
    EXPECT_GT(d, 0);
}

}  // namespace
}  // namespace nv
