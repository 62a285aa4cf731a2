/*
 * Tests the map frame's conversion between degrees and pixels and how it handles bounds, offsets
 * and points it cannot show. A reference table read from a CSV file drives the main check: each
 * row builds a frame through MakeFrame, projects one point, compares it with the stored pixel and
 * then converts it back and forward again. Other tests build small frames by hand to check several
 * behaviours: clamping to kUnshown, default bounds, the projection that SetMapBounds picks, strict
 * visibility tests with date-line normalisation, polar rotation, local-time text and the selection
 * rectangle with its undo. Frame state such as the offset, bounds and projection is changed in
 * sequence within a test, and the global PositionFormat is saved and put back.
 */
#include "surface/dmaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "foundation/dstring.h"
#include "map_test_frame.h"
#include "support/test_support.h"

namespace nv {
namespace {

using test::MakeFrame;

struct RefRow {
    std::string frame;
    int proj, width, height, hemi;
    double w, e, n, s, centre, lon, lat, x, y;
};

// Skips blank lines and lines starting with '#', turns commas into spaces, then reads the columns
// in the file's fixed order. That order is frame, proj, w, e, n, s, width, height, hemi, centre,
// lon, lat, x, y, which is not the struct's field order. An unopened file yields no rows, and the
// test then fails on its non-empty assertion.
std::vector<RefRow> LoadReference() {
    std::ifstream in(test::DataPath("surface/projection_reference.csv"));
    std::vector<RefRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        for (char& c : line)
            if (c == ',') c = ' ';
        std::istringstream ss(line);
        RefRow r;
        ss >> r.frame >> r.proj >> r.w >> r.e >> r.n >> r.s >> r.width >> r.height >> r.hemi >> r.centre >> r.lon >>
            r.lat >> r.x >> r.y;
        rows.push_back(r);
    }
    return rows;
}

TEST(MapFrame, AgreesWithProjWithinHalfAPixelAndInvertsWithinAPixel) {
    const auto rows = LoadReference();
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) {
        const MapFrame f = MakeFrame(r.proj, r.w, r.e, r.n, r.s, r.width, r.height, r.hemi, r.centre);
        int x = 0, y = 0;
        f.LatLon2XY(x, y, r.lon, r.lat);
        SCOPED_TRACE(r.frame + " " + std::to_string(r.lon) + " " + std::to_string(r.lat));
        // The tolerance is 0.51 rather than 0.5 so that a reference value ending exactly in .5
        // passes whichever way the frame rounds it.
        EXPECT_LE(std::fabs(x - r.x), 0.51);
        EXPECT_LE(std::fabs(y - r.y), 0.51);
        // back to degrees, then to pixels again
        double lon = 0, lat = 0;
        // The round trip goes pixel to degrees to pixel. Rounding on each leg may move the point
        // by one pixel, but by no more than that.
        f.XY2LatLon(lon, lat, x, y);
        int x2 = 0, y2 = 0;
        f.LatLon2XY(x2, y2, lon, lat);
        EXPECT_LE(std::abs(x2 - x), 1);
        EXPECT_LE(std::abs(y2 - y), 1);
    }
}

// In an 800 by 400 Platt frame spanning 360 by 160 degrees, longitude 0 and latitude 0 land at the
// centre (400,200), and the north-west corner lands at (0,0). SetMapOffset adds its values to both
// coordinates.
TEST(MapFrame, AnchorsOffsetAndClamping) {
    MapFrame f = MakeFrame(kPlatt, -180, 180, 80, -80, 800, 400);
    int x, y;
    f.LatLon2XY(x, y, 0, 0);
    EXPECT_EQ(Point(x, y), Point(400, 200));
    f.LatLon2XY(x, y, -180, 80);
    EXPECT_EQ(Point(x, y), Point(0, 0));

    f.SetMapOffset(30, 30);
    f.LatLon2XY(x, y, -180, 80);
    EXPECT_EQ(Point(x, y), Point(30, 30));
    f.SetMapOffset(0, 0);

    // far outside: clamped with the sign kept
    MapFrame z = MakeFrame(kPlatt, 0, 1, 51, 50, 1000, 1000);
    z.LatLon2XY(x, y, 170, 50.5);
    EXPECT_EQ(Point(x, y), Point(kUnshown, 500));
    z.LatLon2XY(x, y, -170, 50.5);
    EXPECT_EQ(Point(x, y), Point(-kUnshown, 500));
    // Point 0.5 is inside the frame at x 500, but the offset of 16000 still gives kUnshown.
    // Clamping is therefore applied after the offset is added.
    z.SetMapOffset(16000, 0);
    z.LatLon2XY(x, y, 0.5, 50.5);
    EXPECT_EQ(x, kUnshown);
}

TEST(MapFrame, PointsThatCannotBeProjectedGive16384) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        MapFrame frame;
        double lon, lat;
    } cases[] = {
        {"non-finite lon", MakeFrame(kPlatt, -180, 180, 80, -80, 800, 400), nan, 0},
        {"infinite lat", MakeFrame(kMercator, -30, 40, 72, 30, 800, 400), 0, inf},
        {"mercator beyond the pole", MakeFrame(kMercator, -30, 40, 72, 30, 800, 400), 0, 91},
        {"zero latitude span", MakeFrame(kPlatt, -30, 40, 50, 50, 800, 400), 0, 50},
        {"south of the equator on a northern polar map", MakeFrame(kPolar, -180, 180, 90, 30, 800, 800), 10, -5},
        {"far pole on a southern polar map", MakeFrame(kPolar, -180, 180, -30, -90, 800, 800, -1), 10, 90},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        int x = 0, y = 0;
        c.frame.LatLon2XY(x, y, c.lon, c.lat);
        // Either coordinate may carry the marker. With margin -100, PointInMap still rejects the
        // point.
        EXPECT_TRUE(std::abs(x) == kUnshown || std::abs(y) == kUnshown) << x << "," << y;
        EXPECT_FALSE(c.frame.PointInMap(x, y, -100));
    }
    MapFrame m = MakeFrame(kMercator, -30, 40, 72, 30, 800, 400);
    int x, y;
    m.LatLon2XY(x, y, 0, -90);
    // A Mercator point at the south pole has no finite y, and the frame marks both coordinates.
    EXPECT_EQ(Point(x, y), Point(kUnshown, kUnshown));
}

// Equal west and east bounds are replaced by the default frame: -180 to 180 with north 80, and
// referenceEast follows the new east bound.
TEST(MapFrame, ZeroLongitudeSpanTakesTheDefaultBounds) {
    MapFrame f = MakeFrame(kPlatt, 10, 10, 50, 40, 800, 400);
    EXPECT_EQ(f.west(), -180);
    EXPECT_EQ(f.east(), 180);
    EXPECT_EQ(f.north(), 80);
    EXPECT_EQ(f.referenceEast(), 180);
}

// SetMapBounds can override the projection that was set before it. A 360-degree band reaching
// latitude 90 or -90 becomes polar, and a north bound past 90 gives stereographic. A whole-world
// Mercator box of ±89 becomes Platt, while an ordinary Mercator box keeps Mercator.
TEST(MapFrame, BoundsChooseTheProjection) {
    struct Case {
        double w, e, n, s;
        int before, after;
    } cases[] = {
        {-180, 180, 90, 30, kMercator, kPolar},  {-180, 180, -30, -90, kPlatt, kPolar},
        {-60, 60, 95, 30, kPlatt, kStereo},      {-180, 180, 89, -89, kMercator, kPlatt},
        {-30, 40, 72, 30, kMercator, kMercator},
    };
    for (const auto& c : cases) {
        MapFrame f;
        f.SetProjection(c.before);
        f.SetMapBounds(c.w, c.e, c.n, c.s);
        EXPECT_EQ(f.projection(), c.after) << c.w << " " << c.n;
    }
}

// With bounds 100 to 260, longitude -170 normalises to 190 and counts as inside. Points exactly on
// the west edge (100) or the north edge (70) count as outside. A negative margin widens the pixel
// area: -99 is inside, while -100 is not.
TEST(MapFrame, VisibilityTestsAreStrictAndNormaliseOverTheDateLine) {
    MapFrame f = MakeFrame(kPlatt, 100, 260, 70, -10, 1000, 500);
    EXPECT_TRUE(f.LatLonInMap(-170, 10));
    double lon = -170;
    f.NormalizeLon(lon);
    EXPECT_EQ(lon, 190);
    EXPECT_FALSE(f.LatLonInMap(100, 10));
    EXPECT_FALSE(f.LatLonInMap(120, 70));

    EXPECT_FALSE(f.PointInMap(0, 100, 0));
    EXPECT_TRUE(f.PointInMap(1, 1, 0));
    EXPECT_FALSE(f.PointInMap(999, 500, 0));
    EXPECT_TRUE(f.PointInMap(-99, -99, -100));
    EXPECT_FALSE(f.PointInMap(-100, 10, -100));

    MapFrame g = MakeFrame(kPlatt, -180, 180, 80, -80, 800, 400);
    lon = 190;
    g.NormalizeLon(lon);
    EXPECT_EQ(lon, 190);  // reference east 180: unchanged
}

// The polar frame here is centred at longitude 10. The same second argument gives offsets of
// opposite sign when the first argument changes sign. A Mercator frame always returns 0 for the
// same arguments.
TEST(MapFrame, RotationOffsetOnPolarMapsOnly) {
    MapFrame p = MakeFrame(kPolar, -180, 180, 90, 30, 800, 800, 1, 10);
    EXPECT_EQ(p.RotationOffset(60, 40), -30);
    EXPECT_EQ(p.RotationOffset(-60, 40), 30);
    EXPECT_EQ(p.RotationOffset(60, 10.5), 0);  // half to even
    MapFrame m = MakeFrame(kMercator, -30, 40, 72, 30, 800, 400);
    EXPECT_EQ(m.RotationOffset(60, 40), 0);
    EXPECT_STREQ(p.ProjectionName(), "Polar");
    const MapFrame w = MakeFrame(kPlatt, -180, 180, 80, -80, 800, 400);
    // On the world Platt frame, pixel (600,200) is longitude 90, latitude 0, so local mean time is
    // 23:50 UTC plus 6 hours, 05:50. Pixel (200,100) is longitude -90, latitude 40, giving 17:50.
    const QDateTime utc(QDate(2026, 3, 1), QTime(23, 50), Qt::UTC);
    const int style = PositionFormat;
    PositionFormat = 0;
    EXPECT_EQ(w.LatLonTimeText(600, 200, utc, "LMT"), PositionToStr(0, 90) + "  LMT 05:50");
    EXPECT_EQ(w.LatLonTimeText(200, 100, utc, "LMT"), PositionToStr(40, -90) + "  LMT 17:50");
    PositionFormat = style;
    EXPECT_STREQ(m.ProjectionName(), "Mercator");
}

// At 0.1 degree per pixel (70 degrees over 700 pixels), a selection from x 100 to x 300 gives west
// -30+10 = -20 and east -30+30 = 0. RestoreMapBounds then undoes both the later SetMapBounds and
// the SetProjection call.
TEST(MapFrame, SelectionComputesBoundsAndUndoRestores) {
    MapFrame f = MakeFrame(kMercator, -30, 40, 72, 30, 700, 420);
    f.StartMapSelection(100, 100, false);
    RecordingCanvas overlay(700, 420);
    f.DrawSelectionRect(&overlay, 300, 200);
    // the rectangle goes to the overlay as four blue lines in copy mode
    ASSERT_EQ(overlay.primitives.size(), 4u);
    EXPECT_EQ(overlay.primitives[0].pen.mode, RasterOp::Copy);
    EXPECT_EQ(overlay.primitives[0].pen.color, Rgb::FromBgr(0xFF0000));
    double w, e, n, s;
    f.DrawMapSelection(w, e, n, s);
    EXPECT_NEAR(w, -20, 1e-9);
    EXPECT_NEAR(e, 0, 1e-9);
    EXPECT_GT(n, s);
    // a corner above or left of the start becomes a 50-pixel square
    f.SetSelectionCorner(50, 50);
    f.DrawMapSelection(w, e, n, s);
    EXPECT_NEAR(e - w, 5, 1e-9);

    f.SetMapBounds(w, e, n, s);
    f.SetProjection(kPlatt);
    f.RestoreMapBounds();
    EXPECT_EQ(f.west(), -30);
    EXPECT_EQ(f.north(), 72);
    EXPECT_EQ(f.projection(), kMercator);
}

}  // namespace
}  // namespace nv
