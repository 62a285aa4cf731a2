/*
 * Checks the pure layout and menu helpers behind map interaction: the status panel's size and
 * position, the text extent that feeds it, which context-menu items show for a given projection,
 * latitude and map state, re-centred map bounds, the raw-message layout and the period and step of
 * each synop series item. Each test calls a helper with plain numbers and compares fields, so no
 * window is needed.
 */
#include "shell/mapinteract.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

TEST(StatusPanelTest, SizeFromFontAndTextAndMovesUpOverTheCursor) {
    // 9 pt, 40 characters, 4 lines: 9*85*40/100 = 306 wide, 72 high.
    PanelRect r = StatusPanelGeometry(9, 40, 4, 100, 700, 600, 100, 150);
    EXPECT_EQ(r.width, 306);
    EXPECT_EQ(r.height, 72);
    EXPECT_EQ(r.left, 102);
    EXPECT_EQ(r.top, 628);
    // Cursor in the lower-left corner: the panel gets out of the way.
    r = StatusPanelGeometry(9, 40, 4, 100, 700, 120, 690, 150);
    EXPECT_EQ(r.top, 628 - 150);
    // Below but right of the panel: it stays.
    r = StatusPanelGeometry(9, 40, 4, 100, 700, 500, 690, 150);
    EXPECT_EQ(r.top, 628);

    int chars = 0, lines = 0;
    // The longest line, "abcdef", gives 6, so the "\r" is not counted; the trailing newline adds
    // no fourth line.
    TextExtent("ab\nabcdef\r\nx\n", chars, lines);
    EXPECT_EQ(chars, 6);
    EXPECT_EQ(lines, 3);
}

TEST(CosmeticMenuTest, VisibilityRules) {
    struct Case {
        int projection;
        double lat;
        bool allows;
        bool stereo, polar, platt, mercator, meridian, stepIn;
    };
    // Each row's fields follow the order of Case: projection, latitude, mapAllows, then the
    // expected stereo, polar, platt, mercator, meridian and stepIn.
    const Case cases[] = {
        {0, 50, false, true, false, false, true, false, true},
        {0, 30, false, false, false, false, true, false, true},
        {1, 70, true, true, true, false, false, false, true},
        {2, 70, true, false, true, true, true, true, false},
        {3, 70, false, true, false, false, true, true, false},
        {2, 40, false, false, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        CosmeticInputs in;
        in.projection = c.projection;
        in.latitude = c.lat;
        in.mapAllows = c.allows;
        const CosmeticItems m = CosmeticMenuItems(in);
        // The trace label joins projection and latitude, e.g. 2 and 70 give 2070.
        SCOPED_TRACE(c.projection * 1000 + c.lat);
        EXPECT_EQ(m.StereoMN, c.stereo);
        EXPECT_EQ(m.PolarMN, c.polar);
        EXPECT_EQ(m.PlattkarteMN, c.platt);
        EXPECT_EQ(m.MercatorMN, c.mercator);
        EXPECT_EQ(m.MeridianMN, c.meridian);
        EXPECT_EQ(m.StepInMN, c.stepIn);
        EXPECT_EQ(m.ProjektionMN, c.stereo || c.polar || c.platt || c.mercator);
    }
    // Mercator needs the map within 89 degrees; neighbour maps only well inside a polygon map.
    CosmeticInputs in;
    in.north = 90;
    EXPECT_FALSE(CosmeticMenuItems(in).MercatorMN);
    in = {};
    in.neighbourSwitch = true;
    in.width = 1000;
    in.height = 800;
    in.x = 500;
    in.y = 400;
    EXPECT_TRUE(CosmeticMenuItems(in).NachbarMN);
    // At x 150 of a width of 1000 the point is too near the edge for neighbour maps.
    in.x = 150;
    EXPECT_FALSE(CosmeticMenuItems(in).NachbarMN);
    in.x = 500;
    in.polygonMap = false;
    EXPECT_FALSE(CosmeticMenuItems(in).NachbarMN);
    in.mapTexts = true;
    in.surfaceMode = false;
    EXPECT_TRUE(CosmeticMenuItems(in).EditTextMN);
    EXPECT_FALSE(CosmeticMenuItems(in).ChangeDateMN);
}

TEST(CentredBoundsTest, KeepsSpansAndStopsAt85) {
    MapBounds b{0, 40, 60, 40};
    // The latitude span of 20 centred on 80 would reach 90, so north stops at 85 and south stays
    // 70; the longitude span of 40 centred on 10 gives -10 to 30.
    MapBounds r = CentredBounds(b, 80, 10);
    EXPECT_DOUBLE_EQ(r.north, 85);
    EXPECT_DOUBLE_EQ(r.south, 70);
    EXPECT_DOUBLE_EQ(r.west, -10);
    EXPECT_DOUBLE_EQ(r.east, 30);
    // Centred on 170, the span wraps past 180: west 150 and east -170.
    r = CentredBounds(b, -30, 170);
    EXPECT_DOUBLE_EQ(r.north, -20);
    EXPECT_DOUBLE_EQ(r.south, -40);
    EXPECT_DOUBLE_EQ(r.west, 150);
    EXPECT_DOUBLE_EQ(r.east, -170);
}

TEST(RawMessageTest, SectionsOnTheirOwnLines) {
    const std::vector<std::string> lines = {
        "10384 AAXX 12121 10384 32970 80604 10056 20012 30150 40220 52008 333 10094 20031",
        "10385 AAXX 12121 10385 32970",
        "10384 ___ BERLIN ___\r",
    };
    // Only lines of the given station are used; its section groups, such as "333", start their own
    // lines, and the "___" line becomes spaces after a blank line.
    EXPECT_EQ(RawMessageText(lines, "10384"),
              "AAXX 12121\n"
              "10384 32970 80604 10056 20012 30150 40220 52008\n"
              "333 10094 20031\n"
              "\n"
              "     BERLIN    \n");
    // A lone group still gets a line plus a closing blank line; an empty identifier matches
    // nothing.
    EXPECT_EQ(RawMessageText({"10384 AAXX"}, "10384"), "AAXX\n\n");
    EXPECT_EQ(RawMessageText(lines, ""), "");
}

TEST(SeriesPeriodTest, PeriodAndStepPerItemAndAlignment) {
    const double t = 1000;
    // The spans run back 2 and forward 1 from t; a step of half an hour becomes 1.
    SeriesPeriod s = SynopSeriesPeriod(SeriesItem::TSSymbolMN, t, 0, 2, 1, 1.0 / 24 / 2);
    EXPECT_DOUBLE_EQ(s.from, t - 2);
    EXPECT_DOUBLE_EQ(s.to, t + 1);
    EXPECT_DOUBLE_EQ(s.stepHours, 1);  // half an hour rounds up to one
    struct Case {
        SeriesItem item;
        int alignment;
        double from, to, step;
    };
    // Alignment 0 ends the span at t, 1 centres it on t (3 gives t - 1.5 to t + 1.5) and 2 starts
    // it at t.
    const Case cases[] = {
        {SeriesItem::TSdia1mn, 0, t - 1, t, 1},       {SeriesItem::TSdia3mn, 1, t - 1.5, t + 1.5, 3},
        {SeriesItem::TSdia6mn, 2, t, t + 6, 6},       {SeriesItem::TSdia12mn, 0, t - 12, t, 12},
        {SeriesItem::TSdia24mn, 0, t - 24, t, 24},    {SeriesItem::TSDia10MN, 0, t - 0.25, t, 0},
        {SeriesItem::TSDia0MN, 2, t, t + 1.0 / 3, 0},
    };
    for (const Case& c : cases) {
        s = SynopSeriesPeriod(c.item, t, c.alignment, 0, 0, 0);
        SCOPED_TRACE(static_cast<int>(c.item));
        EXPECT_DOUBLE_EQ(s.from, c.from);
        EXPECT_DOUBLE_EQ(s.to, c.to);
        EXPECT_DOUBLE_EQ(s.stepHours, c.step);
    }
}

}  // namespace
}  // namespace nv
