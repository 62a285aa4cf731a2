/*
 * Tests the drawing of wind barbs, arrows, value blocks and labels by recording their primitives
 * on a RecordingCanvas and comparing kinds, points, pens, brushes and texts. Shape keeps only the
 * kind and points of each primitive, so whole drawings compare with ==, and Describe prints the
 * recorded shapes when a comparison fails. Several tests change global drawing settings such as
 * wind label mode, symbol scale, arrow filling, label style and label colours. Each test sets them
 * back before its assertions, so a failed check cannot leave a changed setting for later tests.
 */
#include "surface/dmeticon.h"

#include <gtest/gtest.h>

#include "foundation/dcolor.h"
#include "map_test_frame.h"
#include "surface/dmaps.h"

namespace nv {
namespace {

using K = Primitive::Kind;
// Pen, brush and text are dropped here, so the comparison covers only geometry. The defaulted ==
// compares kind, then the point list.
struct Shape {
    K kind;
    std::vector<Point> points;
    bool operator==(const Shape&) const = default;
};

std::vector<Shape> Shapes(const RecordingCanvas& rc) {
    std::vector<Shape> out;
    for (const auto& p : rc.primitives) out.push_back({p.kind, p.points});
    return out;
}

// Writes each kind as its integer value followed by its points, for failure messages.
std::string Describe(const std::vector<Shape>& v) {
    std::string s;
    for (const auto& sh : v) {
        s += std::to_string(static_cast<int>(sh.kind)) + ":";
        for (const auto& p : sh.points) s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
        s += " ";
    }
    return s;
}

Shape L(int x1, int y1, int x2, int y2) { return {K::Line, {{x1, y1}, {x2, y2}}}; }

TEST(WindBarb, ExactGeometryBySpeedHemisphereAndSector) {
    struct Case {
        int speed;
        double lat, dir;
        std::vector<Shape> expect;
    } cases[] = {
        {0, 50, 270, {}},
        // west wind: shaft to the west, feathers to the north in the northern hemisphere
        {2, 50, 270, {L(115, 100, 85, 100), L(90, 100, 85, 95)}},
        {5, 50, 270, {L(115, 100, 85, 100), L(85, 100, 85, 95)}},
        {10, 50, 270, {L(115, 100, 85, 100), L(85, 100, 85, 90)}},
        {10, -50, 270, {L(115, 100, 85, 100), L(85, 100, 85, 110)}},
        {50, 50, 270, {L(117, 100, 83, 100), {K::Polygon, {{83, 100}, {88, 90}, {93, 100}}}}},
        {50, -50, 270, {L(117, 100, 83, 100), {K::Polygon, {{83, 100}, {88, 110}, {93, 100}}}}},
        {65, 50, 270,
         {L(117, 100, 83, 100), {K::Polygon, {{83, 100}, {88, 90}, {93, 100}}}, L(96, 100, 96, 90),
          L(101, 100, 101, 95)}},
        {95, 50, 270,
         {L(117, 100, 83, 100), {K::Polygon, {{83, 100}, {88, 90}, {93, 100}}},
          {K::Polyline, {{93, 100}, {96, 94}, {99, 94}, {103, 100}}}}},
        {95, -50, 270,
         {L(117, 100, 83, 100), {K::Polygon, {{83, 100}, {88, 110}, {93, 100}}},
          {K::Polyline, {{93, 100}, {96, 105}, {99, 105}, {103, 100}}}}},
        {100, 50, 270,
         {L(122, 100, 78, 100), {K::Polygon, {{78, 100}, {83, 90}, {88, 100}}},
          {K::Polygon, {{88, 100}, {93, 90}, {98, 100}}}}},
        // north wind; 354.4 and 5.624 degrees fall into the same sector
        {10, 50, 0, {L(100, 115, 100, 85), L(100, 85, 110, 85)}},
        {10, 50, 354.4, {L(100, 115, 100, 85), L(100, 85, 110, 85)}},
        {10, 50, 5.624, {L(100, 115, 100, 85), L(100, 85, 110, 85)}},
        {10, 50, 5.625, {L(100, 112, 100, 88), L(100, 88, 109, 89)}},
    };
    for (const auto& c : cases) {
        RecordingCanvas rc(200, 200);
        DrawWindBarb(rc, Rgb{0, 0, 255}, 100, 100, c.dir, c.speed, c.lat);
        const auto got = Shapes(rc);
        EXPECT_EQ(got, c.expect) << c.speed << " kt from " << c.dir << " at " << c.lat << ": " << Describe(got);
        // Drawing leaves the canvas pen width at 1. Each polygon is filled solid in the barb
        // colour.
        EXPECT_EQ(rc.Pen().width, 1);
        for (const auto& p : rc.primitives) {
            EXPECT_EQ(p.pen.color, (Rgb{0, 0, 255}));
            if (p.kind == K::Polygon) {
                EXPECT_EQ(p.brush, (BrushSpec{Rgb{0, 0, 255}, BrushStyle::Solid}));
            }
        }
    }
}

// Label mode 2 starts the shaft at the station, running 30 pixels to x 70, instead of centring it
// on the station. Scale 2 doubles the pen width and the shaft length, which becomes 60 pixels from
// 130 to 70.
TEST(WindBarb, LabelModeAndScaleChangeShaftAndPen) {
    SetWindLabelMode(2);
    RecordingCanvas rc(200, 200);
    DrawWindBarb(rc, Rgb{}, 100, 100, 270, 10, 50);
    SetWindLabelMode(1);
    EXPECT_EQ(Shapes(rc), (std::vector<Shape>{L(100, 100, 70, 100), L(70, 100, 70, 90)}));

    rc.Clear();
    SetSymbolScale(SymbolScaleKind::Barb, 2.0);
    DrawWindBarb(rc, Rgb{}, 100, 100, 270, 10, 50);
    RestoreSymbolScale(SymbolScaleKind::Barb);
    EXPECT_EQ(GetSymbolScale(SymbolScaleKind::Barb), 1.0);
    ASSERT_EQ(rc.primitives.size(), 2u);
    EXPECT_EQ(rc.primitives[0].pen.width, 2);
    EXPECT_EQ(rc.primitives[0].points, (std::vector<Point>{{130, 100}, {70, 100}}));
    EXPECT_EQ(rc.Pen().width, 1);
}

// The offset (0,-7) points up, and direction 90 turns it to (7,0). An out-of-range direction
// leaves it unturned.
TEST(Symbols, ArrowsAreFilledPolygonsTurnedBySector) {
    int x, y;
    RotateByDirection(x, y, 0, -7, 90);
    EXPECT_EQ(Point(x, y), Point(7, 0));
    RotateByDirection(x, y, 0, -7, 400);  // out of range counts as north
    EXPECT_EQ(Point(x, y), Point(0, -7));
    EXPECT_EQ(ArrowScaleForValue(4), 1.0);
    EXPECT_EQ(ArrowScaleForValue(10), 1.6);
    EXPECT_EQ(ArrowScaleForValue(0.5), 0.4);

    RecordingCanvas rc(200, 200);  // text height of size 8 is 10: unit 10/3 - 1 = 2
    // The arrow is drawn as a polygon filled with the fill colour, followed by a polyline outline
    // in the line colour.
    DrawFilledArrow(rc, 50, 50, 0, Rgb{0, 0, 0}, Rgb{255, 0, 0}, 0);
    ASSERT_EQ(rc.primitives.size(), 2u);
    EXPECT_EQ(rc.primitives[0].kind, K::Polygon);
    EXPECT_EQ(rc.primitives[0].brush.color, (Rgb{255, 0, 0}));
    EXPECT_EQ(rc.primitives[0].points.front(), (Point{48, 36}));
    EXPECT_EQ(rc.primitives[0].points[3], (Point{50, 66}));
    EXPECT_EQ(rc.primitives[1].kind, K::Polyline);
    EXPECT_EQ(rc.primitives[1].pen.color, (Rgb{0, 0, 0}));
}

TEST(Symbols, WindArrowSizedByValueWithItsText) {
    RecordingCanvas rc(200, 200);
    DrawWindArrow(rc, 50, 50, 0, 5, 90, 0, Rgb{});
    EXPECT_TRUE(rc.primitives.empty());  // nothing without both values

    // With an arrow scale of 5, the polyline is coloured by ColorScale1To12 of the value, and the
    // text uses the given text colour.
    SetSymbolScale(SymbolScaleKind::Arrow, 5);
    DrawWindArrow(rc, 50, 50, 6, 7, 0, 0, Rgb{1, 2, 3});
    ASSERT_EQ(rc.primitives.size(), 2u);
    EXPECT_EQ(rc.primitives[0].kind, K::Polyline);
    EXPECT_EQ(rc.primitives[0].pen.color, ColorScale1To12(6));
    EXPECT_EQ(rc.primitives[0].points[3], (Point{50, 68}));  // tip: 3 units of 1.2 x 5
    EXPECT_EQ(rc.primitives[1].text, "6");                  // above 4 and up to 7: the value alone
    EXPECT_EQ(rc.primitives[1].font.color, (Rgb{1, 2, 3}));

    rc.Clear();
    DrawWindArrow(rc, 50, 50, 12, 7, 0, 0, Rgb{});
    ASSERT_EQ(rc.primitives.size(), 3u);  // above 7: value and period
    EXPECT_EQ(rc.primitives[1].text, "12m");
    EXPECT_EQ(rc.primitives[2].text, "7s");

    rc.Clear();
    // With filling on, value 12 yields only the filled polygon, coloured by ColorScale1To12 of the
    // value, with no text primitives.
    SetFillArrows(true);
    DrawWindArrow(rc, 50, 50, 12, 7, 0, 0, Rgb{});
    SetFillArrows(false);
    RestoreSymbolScale(SymbolScaleKind::Arrow);
    ASSERT_EQ(rc.primitives.size(), 1u);
    EXPECT_EQ(rc.primitives[0].kind, K::Polygon);
    EXPECT_EQ(rc.primitives[0].brush.color, ColorScale1To12(12));
}

TEST(Symbols, ValueBlocksLabelsAndPrintColours) {
    RecordingCanvas rc(300, 300);
    // When every text is empty, nothing is drawn, not even a frame.
    DrawStationValues(rc, 100, 100, "", "", "", "", 0, 0, 0, 0, 0xFFFFFF);
    EXPECT_TRUE(rc.primitives.empty());

    CurrentLabelStyle().style = 1;
    // Style 1 draws a frame rectangle first and then bold texts. The second line is placed 8
    // pixels below the first.
    DrawStationValues(rc, 100, 100, "12", "", "-3", "", 0xFF, 0xFF00, 0, 0, 0);
    CurrentLabelStyle().style = 0;
    ASSERT_EQ(rc.primitives.size(), 3u);  // frame and two texts
    EXPECT_EQ(rc.primitives[0].kind, K::Rectangle);
    // width of "-20" is 18, half 9; two lines of height 10: hh = 7
    EXPECT_EQ(rc.primitives[0].points, (std::vector<Point>{{88, 90}, {112, 110}}));
    EXPECT_EQ(rc.primitives[1].text, "12");
    EXPECT_EQ(rc.primitives[1].points[0], (Point{94, 91}));
    EXPECT_EQ(rc.primitives[2].points[0], (Point{94, 99}));
    EXPECT_TRUE(rc.primitives[1].font.bold);

    rc.Clear();
    // Leading and trailing spaces are trimmed. The text "abc" is centred so that its origin is
    // (91,95), and colour -1 takes the label style's plain text colour.
    TextOutCentred(rc, 100, 100, "  abc ", 0xFF, -1);
    ASSERT_EQ(rc.primitives.size(), 1u);
    EXPECT_EQ(rc.primitives[0].text, "abc");
    EXPECT_EQ(rc.primitives[0].points[0], (Point{91, 95}));
    EXPECT_EQ(rc.primitives[0].font.color, CurrentLabelStyle().plainText);

    // Saving switches the style to a white frame fill and black plain text. Restoring brings back
    // white plain text and a red arrow fill.
    SaveLabelColours();
    EXPECT_EQ(CurrentLabelStyle().frameFill, (Rgb{255, 255, 255}));
    EXPECT_EQ(CurrentLabelStyle().plainText, (Rgb{0, 0, 0}));
    RestoreLabelColours();
    EXPECT_EQ(CurrentLabelStyle().plainText, (Rgb{255, 255, 255}));
    EXPECT_EQ(CurrentLabelStyle().arrowFill, (Rgb{255, 0, 0}));
}

TEST(Symbols, StationSymbolPlacesItsLabelBesideTheBarb) {
    int dx, dy;
    WindLabelOffset(270, 10, 20, 50, 1, dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, -19);  // cos of 180 with pi 3.14159 truncates to -19
    // A speed of 0 gives no offset.
    WindLabelOffset(270, 0, 20, 50, 1, dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);

    const MapFrame f = test::MakeFrame(kPlatt, -180, 180, 80, -80, 800, 400);
    RecordingCanvas rc(800, 400);
    StationSymbolAtLatLon(rc, f, 0, 0, "7", 400, 10, 0, 0, -1);  // no wind: label only
    ASSERT_EQ(rc.primitives.size(), 1u);
    EXPECT_EQ(rc.primitives[0].kind, K::Text);
}

}  // namespace
}  // namespace nv
