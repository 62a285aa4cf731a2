// Sounding curves, winds, hodograph, derived soundings, profiles and the pictures of the diagram.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "diagram_test_support.h"
#include "foundation/dcolor.h"
#include "foundation/dlingua.h"
#include "foundation/dmath.h"
#include "foundation/meteor.h"
#include "foundation/shellsettings.h"
#include "foundation/dstring.h"
#include "foundation/numeric.h"
#include "support/test_support.h"
#include "surface/dmeticon.h"
#include "upperair/tdiagram.h"
#include "upperair/tempselect.h"

namespace nv {
namespace {

using test::DiagramTest;
using test::MakeSounding;

// Returns pointers into `c.primitives` in recorded order, so they stay valid only until the
// canvas's primitive list changes, e.g. by `Clear`.
std::vector<const Primitive*> Of(const RecordingCanvas& c, Primitive::Kind k) {
    std::vector<const Primitive*> out;
    for (const auto& p : c.primitives)
        if (p.kind == k) out.push_back(&p);
    return out;
}

// Text strings in the order they were drawn, so a whole legend can be compared to an expected
// list.
std::vector<std::string> Texts(const RecordingCanvas& c) {
    std::vector<std::string> out;
    for (const auto* p : Of(c, Primitive::Kind::Text)) out.push_back(p->text);
    return out;
}

// Sets the shared pressure limits to 1050/100 hPa on every call, so a limit changed by an earlier
// case never carries into a new diagram. `DiagramInit` takes the height before the width.
TTempDiagram Hold(const std::vector<TTemp>& soundings, int current, int kind = 1, int W = 1000, int H = 1000) {
    DiagramState().lowerPressure = 1050;
    DiagramState().upperPressure = 100;
    TTempDiagram d;
    DiagramSetKind(d, kind);
    DiagramInit(d, 0, 0, H, W);
    // Slots are 1-based: `soundings[0]` goes into slot 1, so `current` = 1 means the first
    // sounding.
    for (std::size_t i = 0; i < soundings.size(); ++i) DiagramSlot(d, static_cast<int>(i) + 1) = soundings[i];
    d.count = static_cast<int>(soundings.size());
    d.current = current;
    // Scales are computed last, once limits, size, slots, count and current are all set.
    DiagramComputeScales(d);
    return d;
}

// ---- Curves --------------------------------------------------------------------------------

TEST_F(DiagramTest, MissingDewPointLeavesBothSegmentsOut) {
    // A dew point 99 below the temperature is the missing mark, as in the "dry" case below; here
    // it is at 800 hPa, the third level.
    const TTemp t = MakeSounding({{1000, 20, 15}, {900, 14, 10}, {800, 8, 8 - 99}, {700, 2, -5}, {600, -5, -12}});
    TTempDiagram d = Hold({t}, 1);
    RecordingCanvas c(1000, 1000);
    // With width argument 2, both the temperature polyline and the dew-point segments come out 4
    // pixels wide.
    DiagramDrawSoundingCurves(d, c, 2, Rgb{255, 255, 255});
    const auto polylines = Of(c, Primitive::Kind::Polyline);
    ASSERT_EQ(polylines.size(), 1u);
    // All five temperatures are present, so the temperature stays one unbroken polyline.
    EXPECT_EQ(polylines[0]->points.size(), 5u);
    EXPECT_EQ(polylines[0]->pen.width, 4);
    const auto lines = Of(c, Primitive::Kind::Line);
    ASSERT_EQ(lines.size(), 2u);  // 1-2 and 4-5; 2-3 and 3-4 are gaps
    std::int32_t x, y;
    // The first segment ends at the 900 hPa dew point of 10 degC.
    DiagramValueToScreen(d, 10, 900, x, y);
    EXPECT_EQ(lines[0]->points[1], (Point{x, y}));
    // The second segment starts at the 700 hPa dew point, 2 - 7 = -5 degC.
    DiagramValueToScreen(d, 2 - 7, 700, x, y);
    EXPECT_EQ(lines[1]->points[0], (Point{x, y}));
    // as plain as the temperature, in a colour of its own
    EXPECT_EQ(lines[0]->pen.style, PenStyle::Solid);
    EXPECT_EQ(lines[0]->pen.width, 4);
    EXPECT_NE(lines[0]->pen.color, polylines[0]->pen.color);
    EXPECT_TRUE(Texts(c).empty());  // no forecast maximum
}

// Slot 2 is current. Its `SunValue3` of 25 gives the one "W" text, while 9999 in slot 3 counts as
// none and draws nothing.
TEST_F(DiagramTest, CurrentSlotIsDrawnLastAndTheWMark) {
    TTemp a = MakeSounding({{1000, 20, 10}, {500, -20, -30}});
    TTemp b = MakeSounding({{1000, 10, 0}, {500, -25, -35}});
    TTemp c3 = MakeSounding({{1000, 0, -10}, {500, -30, -40}});
    b.SunValue3 = 25.0;
    c3.SunValue3 = 9999.0;  // the reader's "none"
    TTempDiagram d = Hold({a, b, c3}, 2);
    RecordingCanvas c(1000, 1000);
    DiagramDrawSoundingCurves(d, c, 1, Rgb{255, 255, 255});
    const auto polylines = Of(c, Primitive::Kind::Polyline);
    ASSERT_EQ(polylines.size(), 3u);
    // The non-current slots are drawn first in slot order, each in its own colour entry: 2 for
    // slot 1, 4 for slot 3, and 1 for the current sounding.
    EXPECT_EQ(polylines[0]->pen.color, DiagramColor(2));  // slot 1 in Temp1_Color
    EXPECT_EQ(polylines[1]->pen.color, DiagramColor(4));  // slot 3 in Temp3_Color
    EXPECT_EQ(polylines[2]->pen.color, DiagramColor(1));  // current in Temp_Color, on top
    const auto texts = Of(c, Primitive::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "W");
    EXPECT_EQ(texts[0]->font.color, DiagramColor(1));
}

// Each row sets the background and the four sounding colours. For example, on white, yellow
// becomes navy and black becomes grey 63, while (1, 2, 3) is kept.
TEST_F(DiagramTest, SoundingColoursFollowTheBackground) {
    const Rgb yellow{255, 255, 0}, navy{0, 0, 127}, red{255, 0, 0};
    const struct {
        Rgb background, temp, temp1, temp2, temp3;
        Rgb wantTemp, want1, want2, want3;
    } cases[] = {
        {{255, 255, 255}, yellow, {0, 0, 0}, {9, 9, 9}, {1, 2, 3}, navy, {63, 63, 63}, {127, 127, 127}, {1, 2, 3}},
        {{255, 255, 255}, red, {0, 0, 255}, {200, 200, 200}, {5, 5, 5}, red, {0, 0, 255}, {127, 127, 127}, {191, 191, 191}},
        {{0, 0, 0}, navy, {0, 0, 0}, {0, 255, 0}, {50, 50, 50}, yellow, {100, 100, 100}, {0, 255, 0}, {230, 230, 230}},
        {{128, 128, 128}, yellow, {7, 7, 7}, {8, 8, 8}, {9, 9, 9}, yellow, {100, 100, 100}, {180, 180, 180}, {230, 230, 230}},
        {{0, 0, 0}, red, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, red, {100, 100, 100}, {180, 180, 180}, {230, 230, 230}},
    };
    // Only colours are asked for, so the diagram needs no size or soundings. Slot 3 is current and
    // is coloured from entry 1.
    TTempDiagram d;
    d.count = 3;
    d.current = 3;
    for (const auto& cs : cases) {
        // Entry 0 is the background the other colours are judged against.
        DiagramColorRef(0) = cs.background;
        DiagramColorRef(1) = cs.temp;
        DiagramColorRef(2) = cs.temp1;
        DiagramColorRef(3) = cs.temp2;
        DiagramColorRef(4) = cs.temp3;
        // Slot 3 is the current slot here, so its Temp3 colour is only seen through entry 4 after
        // these calls.
        EXPECT_EQ(SoundingColor(d, 3), cs.wantTemp);
        EXPECT_EQ(SoundingColor(d, 1), cs.want1);
        EXPECT_EQ(SoundingColor(d, 2), cs.want2);
        // Written back into the one home of the settings.
        EXPECT_EQ(DiagramColor(4), cs.want3);
        EXPECT_EQ(DiagramColor(1), cs.wantTemp);
    }
}

// ---- Winds ---------------------------------------------------------------------------------

std::vector<std::array<double, 3>> WindLevels(int n, double dir) {
    // Builds n wind levels from 1000 hPa down in steps of 850/n hPa, at 25 kt from `dir`. For
    // example, n = 150 steps about 5.67 hPa and ends near 156 hPa.
    std::vector<std::array<double, 3>> w;
    for (int i = 0; i < n; ++i) w.push_back({1000.0 - i * (850.0 / n), dir, 25});
    return w;
}

TEST_F(DiagramTest, BarbsPlacementAndSpacing) {
    // Winds at 1000, 999, 850 and 500 hPa. The 999 hPa wind is too close to 1000 hPa to get a mark
    // of its own.
    const TTemp t = MakeSounding({{1000, 20, 10}, {200, -50, -60}}, {{1000, 270, 25}, {999, 270, 25}, {850, 270, 25}, {500, 270, 40}});
    TTempDiagram d = Hold({t}, 1);
    // x = W - (W div 20) * (slot + 1) + 20; 999 hPa lies within the spacing of 1000 hPa.
    const auto marks = DiagramWindMarks(d, 10, 1.0, false);
    ASSERT_EQ(marks.size(), 3u);
    const int levels[] = {1, 3, 4};
    for (std::size_t i = 0; i < 3; ++i) {
        // W = 1000, W div 20 = 50, slot 1 gives 1000 - 50 * 2 + 20 = 920 for every mark of this
        // sounding.
        EXPECT_EQ(marks[i].x, 1000 - 50 * 2 + 20);
        // `level` is the 1-based index of the wind level; the skipped 999 hPa wind is index 2.
        EXPECT_EQ(marks[i].level, levels[i]);
        EXPECT_EQ(marks[i].y, DiagramPressureToY(d, GetWindLevelPressure(t, levels[i])));
    }
    RecordingCanvas c(1000, 1000);
    DiagramDrawWinds(d, c, 2, Rgb{255, 255, 255});
    // Looks for a drawn line whose midpoint lies within a pixel of (920, y of the first mark).
    bool atLevel = false;  // the first staff is centred on the first mark
    for (const auto* l : Of(c, Primitive::Kind::Line)) {
        const int mx = (l->points[0].x + l->points[1].x) / 2, my = (l->points[0].y + l->points[1].y) / 2;
        atLevel = atLevel || (std::abs(mx - 920) <= 1 && std::abs(my - marks[0].y) <= 1);
    }
    EXPECT_TRUE(atLevel);
    // Drawing changes the barb symbol scale only for its own duration; afterwards it reads 1.0
    // again.
    EXPECT_EQ(GetSymbolScale(SymbolScaleKind::Barb), 1.0);           // restored

    // Numbers instead of barbs, one column per slot.
    Settings().windNumeric = true;
    // Two copies of the sounding, slot 2 current. Each has three marks, giving six texts.
    TTempDiagram d2 = Hold({t, t}, 2);
    RecordingCanvas c2(1000, 1000);
    DiagramDrawWinds(d2, c2, 1, Rgb{255, 255, 255});
    const auto texts = Of(c2, Primitive::Kind::Text);
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0]->text, "270/25");
    const int h = c2.TextHeight("1");
    // Each text is centred on a column (3h + h/2) pixels in from the right per slot, where h is
    // the text height: the second slot is twice as far in.
    EXPECT_EQ(texts[0]->points[0].x + c2.TextWidth("270/25") / 2, 1000 - (3 * h + h / 2));
    EXPECT_EQ(texts[3]->points[0].x + c2.TextWidth("270/25") / 2, 1000 - (3 * h + h / 2) * 2);
    // `texts[3]` is the first text of slot 2, the current one, so it takes colour entry 1.
    EXPECT_EQ(texts[3]->font.color, DiagramColor(1));
}

TEST_F(DiagramTest, ManyWindLevelsAlternate) {
    // 150 levels from the north: they alternate between two columns 2F apart, 1.5 L apart in height.
    TTempDiagram d = Hold({MakeSounding({{1000, 20, 10}, {100, -50, -60}}, WindLevels(150, 0))}, 1, 1, 1000, 3000);
    const auto marks = DiagramWindMarks(d, 10, 1.0, false);
    ASSERT_GT(marks.size(), 4u);
    const int x = 1000 - 50 * 2 + 20;
    // North winds alternate: even marks shift 14 pixels left of x = 920, odd marks stay on it.
    for (std::size_t i = 0; i < marks.size(); ++i) EXPECT_EQ(marks[i].x, i % 2 == 0 ? x - 14 : x) << i;
    for (std::size_t i = 1; i < marks.size(); ++i) EXPECT_GT(std::abs(marks[i].y - marks[i - 1].y), 15);
    // Westerlies need no room of their own; with 100 levels nothing alternates.
    TTempDiagram w = Hold({MakeSounding({{1000, 20, 10}, {100, -50, -60}}, WindLevels(150, 270))}, 1, 1, 1000, 3000);
    const auto west = DiagramWindMarks(w, 10, 1.0, false);
    for (const auto& m : west) EXPECT_EQ(m.x, x);
    // Westerly marks all stay in the column, still more than 10 pixels apart.
    for (std::size_t i = 1; i < west.size(); ++i) EXPECT_GT(std::abs(west[i].y - west[i - 1].y), 10);
    // 100 levels are spaced 8.5 hPa instead of about 5.67 hPa, and do not alternate.
    TTempDiagram few = Hold({MakeSounding({{1000, 20, 10}, {100, -50, -60}}, WindLevels(100, 0))}, 1, 1, 1000, 3000);
    for (const auto& m : DiagramWindMarks(few, 10, 1.0, false)) EXPECT_EQ(m.x, x);
    // Scale 1.5 (mode 2): barbs 15 pixels, so fewer fit.
    EXPECT_LT(DiagramWindMarks(w, 10, 1.5, false).size(), west.size());
}

// ---- Hodograph -----------------------------------------------------------------------------

TEST_F(DiagramTest, HodographRingsTraceAndLegend) {
    // Ring radius in knots, from the table: never below 40, the next ten above the speed (45 gives
    // 50, 50 gives 60), and 130 gives 120.
    for (const auto& [speed, radius] : std::vector<std::pair<int, int>>{{7, 40}, {40, 40}, {45, 50}, {50, 60}, {130, 120}})
        EXPECT_EQ(HodographRadius(speed), radius) << speed;

    const TTemp t = MakeSounding({{1000, 20, 10}, {700, 0, -5}, {500, -20, -30}, {300, -45, -55}},
                                 {{1000, 270, 7}, {950, 270, 5}});
    TTempDiagram d = Hold({t}, 1);
    RecordingCanvas c(300, 300);
    // Canvas 300 pixels, so the centre is (150, 150).
    DiagramDrawHodograph(d, c, 300, true, Rgb{255, 255, 255});
    const auto rings = Of(c, Primitive::Kind::Ellipse);
    ASSERT_EQ(rings.size(), 4u);  // 7 kt: R = 40
    // With R = 40, rings are 10 kt apart and number four; the outer ring's box starts at (2, 2), a
    // radius of 148 pixels.
    EXPECT_EQ(rings[3]->points[0], (Point{150 - 148, 150 - 148}));
    const auto lines = Of(c, Primitive::Kind::Line);
    ASSERT_EQ(lines.size(), 3u);  // two axes and one trace segment
    // A westerly blows towards the east: right of the centre, on the axis.
    EXPECT_EQ(lines[2]->points[0], (Point{150 + RoundHalfEven(150.0 * 7 / 40), 150}));
    // The second wind, 5 kt from 270 at 950 hPa, also lies right of the centre.
    EXPECT_GT(lines[2]->points[1].x, 150);
    EXPECT_EQ(lines[2]->pen.width, 2);

    // Rings of 130 kt: every fifth in the second ring colour; legend up to the last wind's class.
    const TTemp strong = MakeSounding({{1000, 20, 10}, {500, -20, -30}, {200, -55, -65}},
                                      {{1000, 180, 20}, {850, 200, 40}, {500, 250, 130}});
    TTempDiagram d2 = Hold({strong}, 1);
    RecordingCanvas c2(300, 300);
    DiagramDrawHodograph(d2, c2, 300, true, Rgb{255, 255, 255});
    const auto rings2 = Of(c2, Primitive::Kind::Ellipse);
    // R = 120 kt gives 12 rings of 10 kt.
    ASSERT_EQ(rings2.size(), 12u);
    EXPECT_EQ(rings2[4]->pen.color, RingColorB());
    EXPECT_EQ(rings2[3]->pen.color, RingColorA());
    double z500 = 0;
    // The legend's classes are whole kilometres, up to the rounded height of the 500 hPa level,
    // where the last wind lies.
    ASSERT_TRUE(HeightAtPressure(strong, z500, 500));
    const int k = RoundHalfEven(z500 / 1000);
    std::vector<std::string> want;
    // One "<" class per kilometre below k, then ">=k", then the sounding's header.
    for (int i = 1; i < k; ++i) want.push_back(" <" + Int2Str(i, 2) + "km");
    want.push_back(">=" + std::to_string(k) + "km");
    want.push_back(strong.Header);
    EXPECT_EQ(Texts(c2), want);
    // Without the header: only the station name.
    RecordingCanvas c3(300, 300);
    DiagramDrawHodograph(d2, c3, 300, false, Rgb{255, 255, 255});
    // "TEST" is the station name `MakeSounding` gives.
    EXPECT_EQ(Texts(c3), std::vector<std::string>{"TEST"});
}

// ---- Lifted and advection soundings --------------------------------------------------------

TEST_F(DiagramTest, LiftedSounding) {
    // 700 hPa is dry, 900 hPa saturated; the lift peaks at 700 hPa with 50 hPa.
    const TTemp t = MakeSounding({{1000, 20, 19.5}, {900, 15, 15}, {700, 5, 5 - 99}, {500, -15, -40}}, {{1000, 200, 10}});
    TTempDiagram d = Hold({t}, 1);
    // The selection list is emptied first, so the lifted sounding's entry is the only one
    // afterwards.
    DiagramSelectEntries().clear();
    // Peak displacement 50 hPa at 700 hPa. The result goes into the next free slot, slot 2.
    ASSERT_TRUE(DiagramLiftSounding(d, 50, 700));
    ASSERT_EQ(d.count, 2);
    const TTemp& l = DiagramSlot(d, 2);
    EXPECT_EQ(l.Header.substr(0, 5), "50hPa");
    std::string listed, path;
    GetSelectedHeader(DiagramSelectEntries(), 1, listed, path);
    EXPECT_EQ(DiagramSelectEntries().size(), 1u);
    EXPECT_EQ(listed, l.Header);
    // Winds are copied unchanged: one wind level in, one out.
    EXPECT_EQ(l.WindCount, 1);
    ASSERT_EQ(l.LevelCount, 4);
    // The dry level goes up the dry adiabat; its dew point stays missing.
    EXPECT_NEAR(GetLevelPressure(l, 3), 650, 0.01);
    // Poisson's law with exponent 0.286: 278.15 K * (650/700)^0.286 is about 272.3 K, i.e. about
    // -0.84 degC.
    EXPECT_NEAR(GetLevelTemp(l, 3), (5 + 273.15) * std::pow(650.0 / 700, 0.286) - 273.15, 0.051);
    EXPECT_TRUE(GetLevelTemp(l, 3) - GetLevelDewpoint(l, 3) > 98);
    // The saturated level follows the moist adiabat from its condensation level.
    const double xm = 700.0 / 1100, k = -kPi * std::cos(kPi * xm) / std::sin(kPi * xm);
    const double A = 50 / (std::sin(kPi * xm) * std::exp(k * xm));
    // For 900 hPa: k is about 1.435 and A about 22.06, so the lift is about 38.6 hPa and the level
    // ends near 861.4 hPa.
    const double p900 = 900 - A * std::sin(kPi * 900 / 1100) * std::exp(k * 900 / 1100);
    EXPECT_NEAR(GetLevelPressure(l, 2), p900, 0.5);  // whole hPa in the level list
    KgPerKg w(0);
    Hpa pc(0);
    Celsius tc(0);
    // The moist adiabat starts from the condensation level of the original 900 hPa air at 15/15
    // degC.
    CalcLCL(w, pc, tc, Hpa(900), Celsius(15), Celsius(15));
    const double moist = MoistAdiabat(pc, tc, Hpa(p900));
    EXPECT_NEAR(GetLevelTemp(l, 2), moist, 0.051);
    // A saturated level stays saturated: its dew point equals its temperature.
    EXPECT_EQ(GetLevelDewpoint(l, 2), GetLevelTemp(l, 2));

    // A peak at the ends has no shape: nothing is added, nothing non-finite drawn.
    EXPECT_FALSE(DiagramLiftSounding(d, 50, 0));
    EXPECT_FALSE(DiagramLiftSounding(d, 50, 1100));
    EXPECT_EQ(d.count, 2);
    // One wind level gives no advection: no empty sounding takes the slot.
    EXPECT_FALSE(DiagramAdvectionSounding(d));
    EXPECT_EQ(d.count, 2);
    // A smaller lift still fits, filling slot 3.
    ASSERT_TRUE(DiagramLiftSounding(d, 30, 700));
    EXPECT_EQ(d.count, 3);
    // Three held: neither adds.
    EXPECT_FALSE(DiagramLiftSounding(d, 50, 700));
    EXPECT_FALSE(DiagramAdvectionSounding(d));
    EXPECT_EQ(d.count, 3);

    // Derived from a sounding whose lowest level lies aloft, neither gains a ground level.
    TTemp aloft = MakeSounding({{700, 5, 0}, {500, -15, -40}, {300, -40, -50}}, {{700, 200, 10}, {500, 250, 30}});
    // Heights raised by 3000 m over an elevation of 200 m put the lowest level well above the
    // ground.
    aloft.Elevation = 200;
    for (std::int32_t& h : aloft.Height) h += 3000;
    ASSERT_FALSE(SoundingHasGround(aloft));
    TTempDiagram high = Hold({aloft}, 1);
    ASSERT_TRUE(DiagramLiftSounding(high, 30, 500));
    ASSERT_TRUE(DiagramAdvectionSounding(high));
    for (int slot : {2, 3}) {
        const TTemp& derived = DiagramSlot(high, slot);
        ASSERT_GT(derived.LevelCount, 0) << slot;
        EXPECT_FALSE(SoundingHasGround(derived)) << slot;
        double z = 0;
        ASSERT_TRUE(HeightAtPressure(aloft, z, GetLevelPressure(derived, 1)));
        // The derived first level keeps the height the parent has at that pressure, within 1 m.
        EXPECT_NEAR(GetLevelHeight(derived, 1), z, 1.0) << slot;
    }
}

TEST_F(DiagramTest, AdvectionFromVeeringAndBackingWinds) {
    const std::vector<std::array<double, 3>> levels{{1000, 15, 10}, {850, 8, 2}, {700, 0, -8}, {500, -18, -30}};
    const struct {
        std::vector<std::array<double, 3>> winds;
        double lat;
        int sign;
    } cases[] = {
        {{{1000, 180, 20}, {850, 225, 25}, {700, 270, 30}}, 50, +1},   // veering: warm
        {{{1000, 270, 20}, {850, 225, 25}, {700, 180, 30}}, 50, -1},   // backing: cold
        {{{1000, 180, 20}, {850, 225, 25}, {700, 270, 30}}, -40, -1},  // southern hemisphere turns it round
    };
    for (const auto& cs : cases) {
        TTemp t = MakeSounding(levels, cs.winds);
        // The latitude's sign decides the sign of the advection: the same veering winds at 40 S
        // give cold instead of warm.
        t.Lat = cs.lat;
        TTempDiagram d = Hold({t}, 1);
        ASSERT_TRUE(DiagramAdvectionSounding(d));
        const TTemp& a = DiagramSlot(d, 2);
        // Three wind levels form two layers, and each layer gives one advection level.
        ASSERT_EQ(a.LevelCount, 2);
        EXPECT_EQ(a.Header, GetLangText(kAdvectionHeaderText) + " " + t.Header);  // headed as derived
        for (int i = 1; i <= 2; ++i) {
            double T = 0, Td = 0;
            ASSERT_TRUE(TempAtPressure(t, T, Td, GetLevelPressure(a, i)));
            // The new temperature must differ from the parent's, at the same pressure, by more
            // than 0.05 in the expected direction.
            EXPECT_GT((GetLevelTemp(a, i) - T) * cs.sign, 0.05) << cs.lat << " " << i;
        }
    }
    // Equal pressures are skipped, not divided by.
    TTempDiagram d = Hold({MakeSounding(levels, {{850, 180, 20}, {850, 270, 30}, {700, 270, 30}})}, 1);
    ASSERT_TRUE(DiagramAdvectionSounding(d));
    EXPECT_EQ(DiagramSlot(d, 2).LevelCount, 1);
}

TEST_F(DiagramTest, AdvectionHasNoSpikeAtNearCoincidentWindLevels) {
    // Wind levels held in whole hPa: 873.6 and 873.3 become 874 and 873. Their 10 degrees
    // and 2 kt over 1 hPa would mean hundreds of kelvin in 6 h; these winds veer a few K worth.
    const TTemp t =
        MakeSounding({{1000, 15, 10}, {850, 8, 2}, {700, 0, -8}, {500, -18, -30}}, {{1000, 190, 25},
                                                                                    {925, 200, 30},
                                                                                    {874, 208, 32},
                                                                                    {873, 218, 30},
                                                                                    {850, 215, 33},
                                                                                    {700, 230, 40},
                                                                                    {500, 240, 50}});
    TTempDiagram d = Hold({t}, 1);
    ASSERT_TRUE(DiagramAdvectionSounding(d));
    const TTemp& a = DiagramSlot(d, 2);
    // Seven winds make six layers, each with a level, including the 874-873 hPa one.
    ASSERT_EQ(a.LevelCount, t.WindCount - 1);  // the thin layer keeps its level
    for (int i = 1; i <= a.LevelCount; ++i) {
        double T = 0, Td = 0;
        ASSERT_TRUE(TempAtPressure(t, T, Td, GetLevelPressure(a, i)));
        const double dT = GetLevelTemp(a, i) - T;
        EXPECT_GT(dT, 0) << GetLevelPressure(a, i);  // veering: warm, also in the thin layer
        // Under 15 K bounds the thin layer too, well below the hundreds a per-hPa division would
        // give.
        EXPECT_LT(dT, 15) << GetLevelPressure(a, i);
    }
}

// ---- Bad input -----------------------------------------------------------------------------

void ExpectFinitePicture(const RecordingCanvas& c, const std::string& what) {
    for (const auto& p : c.primitives)
        for (const auto& pt : p.points) {
            EXPECT_LT(std::abs(pt.x), 9000) << what;
            EXPECT_LT(std::abs(pt.y), 9000) << what;
        }
}

TEST_F(DiagramTest, BadSoundingsDrawOnlyWhatTheyCan) {
    std::vector<std::array<double, 3>> many, manyWinds;
    for (int i = 0; i < 1200; ++i) {
        // 1200 levels, 0.8 hPa apart, run from 1050 down to about 90.8 hPa. The wind directions
        // cycle through 0-359 degrees.
        many.push_back({1050.0 - i * 0.8, 20.0 - i * 0.05, 10.0 - i * 0.05});
        manyWinds.push_back({1050.0 - i * 0.8, double(i % 360), 30});
    }
    const struct {
        const char* name;
        TTemp t;
    } cases[] = {
        {"none", MakeSounding({})},
        {"one", MakeSounding({{850, 5, 0}}, {{850, 90, 10}})},
        {"outside", MakeSounding({{1100, 30, 20}, {5, -60, -70}}, {{5, 10, 10}})},
        {"dry", MakeSounding({{1000, 20, 20 - 99}, {500, -20, -20 - 99}})},
        {"wind at 0 hPa", MakeSounding({{1000, 20, 10}, {500, -20, -30}}, {{0, 270, 30}, {500, 270, 30}})},
        {"many", MakeSounding(many, manyWinds)},
    };
    for (const auto& cs : cases) {
        // The 0.5 hPa upper limit stretches the pressure axis far beyond the usual top.
        for (const double upper : {100.0, 0.5}) {
            TTempDiagram d = Hold({cs.t}, 1);
            DiagramState().upperPressure = upper;
            RecordingCanvas c(800, 800);
            DiagramDrawGrid(d, c, 1);
            DiagramDrawAxisLabels(d, c, Rgb{255, 255, 255}, 800);
            DiagramDrawSoundingCurves(d, c, 1, Rgb{255, 255, 255});
            DiagramDrawWinds(d, c, 2, Rgb{255, 255, 255});
            DiagramDrawHodograph(d, c, 200, true, Rgb{255, 255, 255});
            for (int mode = 0; mode <= 5; ++mode) DiagramDrawIsoplethAtPoint(d, c, 400, 400, mode, true);
            // Profiles are drawn at a new size, 400 x 800.
            DiagramSetSize(d, 400, 800);
            for (int no = 1; no <= kProfileCount; ++no) DiagramDrawProfile(d, c, no);
            // The derivations may fail for these soundings. Their results are ignored, and the
            // redraw below must still stay within bounds.
            DiagramLiftSounding(d, 50, 700);
            DiagramAdvectionSounding(d);
            DiagramDrawSoundingCurves(d, c, 1, Rgb{255, 255, 255});
            ExpectFinitePicture(c, cs.name);
        }
    }
    // A diagram of no size draws nothing.
    TTempDiagram empty = Hold({cases[1].t}, 1, 1, 0, 0);
    RecordingCanvas c(10, 10);
    DiagramDrawGrid(empty, c, 1);
    DiagramDrawSoundingCurves(empty, c, 1, Rgb{});
    DiagramDrawWinds(empty, c, 1, Rgb{});
    // No grid, curve or wind primitive at all is recorded for a zero-size diagram.
    EXPECT_TRUE(c.primitives.empty());
}

// ---- Profiles ------------------------------------------------------------------------------

class ProfileTest : public DiagramTest {
protected:
    void SetUp() override {
        DiagramTest::SetUp();
        UseDemoFile("1993/05/04/1993050400.tlp");
        // An empty diagram (count 0, current 0) of 600 x 600 to load into.
        d_ = Hold({}, 0, 1, 600, 600);
        // `tempFile_` is the fixture's path after `UseDemoFile`; station 72357 fills slot 1.
        ASSERT_TRUE(DiagramLoadTemp(d_, "72357", tempFile_));
        // Size and scales are set again after the load so profiles draw on a 600 x 600 frame.
        DiagramSetSize(d_, 600, 600);
        DiagramComputeScales(d_);
    }
    TTempDiagram d_;
};

TEST_F(ProfileTest, CompassLabelsAndValueLists) {
    RecordingCanvas c(600, 600);
    ASSERT_TRUE(DiagramDrawProfile(d_, c, 2));
    std::vector<std::string> ticks;
    for (const auto* t : Of(c, Primitive::Kind::Text))
        if (t->points[0].y <= 1) ticks.push_back(t->text);
    // Seven compass labels lie between the ends of the direction axis; N itself is not among them.
    EXPECT_EQ(ticks, (std::vector<std::string>{"NE", "E", "SE", "S", "SW", "W", "NW"}));
    const TTemp& t = DiagramSlot(d_, 1);
    // Profile 2 lists one line per wind level and sets `valueListFilled`.
    ASSERT_EQ(d_.valueLists[0].size(), static_cast<std::size_t>(t.WindCount));
    EXPECT_TRUE(d_.valueListFilled);

    c.Clear();
    ASSERT_TRUE(DiagramDrawProfile(d_, c, 8));
    // Profile 8 lists one line per temperature level; the first is the 959 hPa ground level.
    ASSERT_EQ(d_.valueLists[0].size(), static_cast<std::size_t>(t.LevelCount));
    EXPECT_EQ(d_.valueLists[0][0], "  959   3.2");
    // Profiles with signed axes: "00" and a plus sign.
    c.Clear();
    ASSERT_TRUE(DiagramDrawProfile(d_, c, 3));
    const auto texts = Texts(c);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "00"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "+20"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "[m/s]"), texts.end());
    // Signed-axis lines are 5 characters of pressure plus 12 of values.
    EXPECT_EQ(d_.valueLists[0][0].size(), 5u + 12u);
}

TEST_F(ProfileTest, MixingRatioRangeAndRefractivityEnd) {
    RecordingCanvas c(600, 600);
    ASSERT_TRUE(DiagramDrawProfile(d_, c, 11));
    const double rs1 = MixingRatio(Celsius(22.2), Hpa(959)) * 1000;  // first level of the sounding
    // The range is the next ten above the ground's saturation mixing ratio: about 17.9 g/kg would
    // give 20, a tick of 5, and 3 ticks.
    const int range = 10 * static_cast<int>(rs1 / 10) + 10;
    EXPECT_EQ(d_.profileVrange, range);
    EXPECT_EQ(d_.profileTick, range < 15 ? 1 : range < 50 ? 5 : 10);
    EXPECT_EQ(d_.profileTicks, range / d_.profileTick - 1);

    c.Clear();
    ASSERT_TRUE(DiagramDrawProfile(d_, c, 17));
    const auto& list = d_.valueLists[0];
    ASSERT_FALSE(list.empty());
    EXPECT_LE(list.size(), 100u);
    for (const auto& line : list) {
        // Each line has 17 characters of whole numbers: pressure then two values.
        ASSERT_EQ(line.size(), 17u) << line;
        EXPECT_EQ(line.find('.'), std::string::npos) << line;
    }
    // The moist curve passes 375 first and ends there; the dry one goes on.
    EXPECT_GT(std::stoi(list.back().substr(11, 6)), 375);
    EXPECT_LE(std::stoi(list.back().substr(5, 6)), 375);
    const auto polylines = Of(c, Primitive::Kind::Polyline);
    ASSERT_EQ(polylines.size(), 2u);
    // The second polyline stops early, so it has fewer points than the first, which has one point
    // per list line.
    EXPECT_LT(polylines[1]->points.size(), polylines[0]->points.size());
    EXPECT_EQ(polylines[0]->points.size(), list.size());
}

TEST_F(ProfileTest, StratusClassesAndFreezing) {
    // Layers diagnosed before are kept by the cloud diagnosis.
    TTemp& t = DiagramSlot(d_, 1);
    for (const auto& [p, cls] : std::vector<std::pair<int, int>>{{850, 1}, {600, 2}, {400, 3}, {700, 0}}) {
        // Cloud layers go in as pressure (`CloudA`) and class (`CloudB`) pairs; classes 1, 2, 3
        // and 0 read as SCT, BKN, OVC and CLR below.
        AppendLevelValue(1, t.CloudA, p);
        AppendLevelValue(1, t.CloudB, cls);
    }
    t.CloudLayerCount = 4;
    RecordingCanvas c(600, 600);
    ASSERT_TRUE(DiagramDrawProfile(d_, c, 15));
    const auto& list = d_.valueLists[0];
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].substr(23), " SCT");
    EXPECT_EQ(list[1].substr(23), " BKN FRZ");  // -4.2 degC at 600 hPa
    EXPECT_EQ(list[2].substr(23), " OVC");      // -26.7 degC is too cold
    EXPECT_EQ(list[3].substr(23), " CLR");
    // The isobars run across the profile; the cloud lines are short.
    std::vector<const Primitive*> lines;
    int isobars = 0;
    for (const Primitive* l : Of(c, Primitive::Kind::Line)) {
        // Lines at least 500 pixels wide are isobars across the 600-pixel profile; the rest are
        // the short cloud lines.
        if (std::abs(l->points[1].x - l->points[0].x) >= 500) ++isobars;
        else lines.push_back(l);
    }
    EXPECT_GT(isobars, 5);
    ASSERT_EQ(lines.size(), 3u + 2u);
    EXPECT_EQ(lines[0]->pen.style, PenStyle::Dot);
    EXPECT_EQ(lines[2]->pen.color, FreezingColor());
    EXPECT_EQ(lines[4]->pen.width, 2);
    // The first short line is dotted and lies at the 850 hPa layer's height.
    EXPECT_EQ(lines[0]->points[0].y, DiagramPressureToY(d_, 850));
}

TEST_F(ProfileTest, PicturesOfEveryProfile) {
    for (int no = 1; no <= kProfileCount; ++no) {
        ImageCanvas c(600, 600, DiagramColor(kDiagramBackground));
        c.SetFont(FontSpec{"DejaVu Sans", 8});
        ASSERT_TRUE(DiagramDrawProfile(d_, c, no));
        // Profile numbers below 10 get a leading zero, e.g. `upperair/profile_07.png`.
        const std::string name = std::string("upperair/profile_") + (no < 10 ? "0" : "") + std::to_string(no) + ".png";
        EXPECT_TRUE(c.Image().save(QString::fromStdString(test::OutputPath(name))));
    }
    // Profile number 19 is refused, and no picture is drawn for it.
    EXPECT_FALSE(DiagramDrawProfile(d_, *std::make_unique<RecordingCanvas>(1, 1), 19));
}

// ---- Pictures ------------------------------------------------------------------------------

// Geometry: kind as given, 1000 x 1000 pixels, origin (0, 0), limits 1050 / 100 hPa.
void SavePicture(TTempDiagram& d, const std::string& name, int size, bool sounding) {
    // Background, grid and axis labels are always drawn, and curves and winds only with `sounding`
    // set; each is drawn with pen width 1.
    ImageCanvas c(size, size, DiagramColor(kDiagramBackground));
    c.SetFont(FontSpec{"DejaVu Sans", 8});
    DiagramDrawGrid(d, c, 1);
    DiagramDrawAxisLabels(d, c, DiagramColor(kDiagramBackground), size);
    if (sounding) {
        DiagramDrawSoundingCurves(d, c, 1, DiagramColor(kDiagramBackground));
        DiagramDrawWinds(d, c, 1, DiagramColor(kDiagramBackground));
    }
    EXPECT_TRUE(c.Image().save(QString::fromStdString(test::OutputPath("upperair/" + name))));
}

TEST_F(DiagramTest, PicturesOfTheDiagram) {
    TTempDiagram skew = Diagram(1, 1000, 1000, 1050, 100);
    SavePicture(skew, "skewt_background.png", 1000, false);
    TTempDiagram stueve = Diagram(2, 1000, 1000, 1050, 100);
    SavePicture(stueve, "stueve_background.png", 1000, false);
    UseDemoFile("1993/05/04/1993050400.tlp");
    TTempDiagram norman = Diagram(1, 1000, 1000, 1050, 100);
    ASSERT_TRUE(DiagramLoadTemp(norman, "72357", tempFile_));
    SavePicture(norman, "skewt_72357_1993050400.png", 1000, true);
    // Hodograph: size 300.
    ImageCanvas h(300, 300, DiagramColor(kDiagramBackground));
    DiagramDrawHodograph(norman, h, 300, true, DiagramColor(kDiagramBackground));
    EXPECT_TRUE(h.Image().save(QString::fromStdString(test::OutputPath("upperair/hodograph_72357.png"))));
    // Station picture: 100 x 100, the diagram released afterwards.
    TTempDiagram mini = Diagram(1, 100, 100, 1050, 100);
    ASSERT_TRUE(DiagramLoadTemp(mini, "72357", tempFile_));
    QImage image(100, 100, QImage::Format_RGB32);
    DiagramCopyToBitmap(mini, image);
    // Copying to the bitmap leaves the diagram with no soundings.
    EXPECT_EQ(mini.count, 0);
    EXPECT_TRUE(image.save(QString::fromStdString(test::OutputPath("upperair/station_72357.png"))));
}

}  // namespace
}  // namespace nv
