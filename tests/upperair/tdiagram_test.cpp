// The thermodynamic diagram: mapping, background, isopleths, zoom and slots.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "diagram_reference.h"
#include "diagram_test_support.h"
#include "foundation/dcolor.h"
#include "foundation/display.h"
#include "foundation/meteor.h"
#include "foundation/shellsettings.h"
#include "upperair/tdiagram.h"

namespace nv {
namespace {

using test::DiagramTest;
using test::MakeSounding;

// Each triple is passed to MakeSounding with the pressure in hPa first. "warm" runs from 1000 to
// 300 hPa, and "outside" holds only levels at 1100 and 5 hPa. Any other name returns an empty
// list, and the row then loads no sounding.
std::vector<std::array<double, 3>> ReferenceLevels(const std::string& name) {
    if (name == "warm") return {{1000, 20, 10}, {850, 10, 5}, {500, -20, -30}, {300, -45, -50}};
    if (name == "outside") return {{1100, 30, 20}, {5, -60, -70}};
    return {};
}

// Each reference row gets a fresh diagram whose limits, kind, geometry and optional current
// sounding are all set before DiagramComputeScales. It then checks the derived b, the forward
// mapping, and that screen to value to screen returns the same pixel.
TEST_F(DiagramTest, MappingMatchesReferenceTable) {
    for (const auto& r : diagram_reference::kRows) {
        TTempDiagram d;
        DiagramState().lowerPressure = r.lower;
        DiagramState().upperPressure = r.upper;
        DiagramSetKind(d, r.kind);
        // The geometry is set after the kind and before scales are computed, so the scales see the
        // row's full layout.
        DiagramInit(d, r.x0, r.y0, r.H, r.W);
        const auto levels = ReferenceLevels(r.sounding);
        if (!levels.empty()) {
            // The sounding goes into slot 1 and is made current, so ComputeScales can take its
            // levels into account for b.
            DiagramSlot(d, 1) = MakeSounding(levels);
            DiagramSetCurrent(d, 1);
        }
        DiagramComputeScales(d);
        // Every field of the row goes into this text, so a failure names the exact case among many
        // table rows.
        const std::string where = std::to_string(r.kind) + " " + std::to_string(r.W) + "x" + std::to_string(r.H) + " " +
                                  std::to_string(r.lower) + "/" + std::to_string(r.upper) + " " + r.sounding + " T=" +
                                  std::to_string(r.T) + " p=" + std::to_string(r.p);
        // An ASSERT inside the loop leaves the whole test, so a wrong b ends checking of the
        // remaining rows too.
        ASSERT_EQ(d.b, r.b) << where;
        std::int32_t x = 0, y = 0;
        DiagramValueToScreen(d, r.T, r.p, x, y);
        EXPECT_EQ(x, r.x) << where;
        EXPECT_EQ(y, r.y) << where;
        EXPECT_EQ(DiagramPressureToY(d, r.p), r.y) << where;
        // Back and forth again lands on the same pixel.
        double T = 0, p = 0;
        DiagramScreenToValue(d, x, y, T, p);
        std::int32_t x2 = 0, y2 = 0;
        DiagramValueToScreen(d, T, p, x2, y2);
        EXPECT_EQ(x2, x) << where;
        EXPECT_EQ(y2, y) << where;
        // The pressure recovered from the row alone must equal the one ScreenToValue gave, within
        // a relative 1e-9.
        EXPECT_NEAR(DiagramYToPressure(d, y), p, 1e-9 * p) << where;
    }
}

// Diagram builds kind 1 with limits 1050/100 hPa. Here s = 23.8 / log10(100/1050) = 23.8 / -1.021,
// which is about -23.3, and b is 15 with no sounding held.
TEST_F(DiagramTest, ScalesOfTheStatedCases) {
    TTempDiagram d = Diagram(1, 1000, 1000, 1050, 100);
    DiagramComputeScales(d);
    EXPECT_NEAR(d.s, 23.8 / std::log10(100.0 / 1050), 1e-6);
    EXPECT_EQ(d.b, 15.0);
    // Every level outside the limits: m stays -999.9.
    DiagramSlot(d, 1) = MakeSounding({{1100, 30, 20}, {50, -60, -70}});
    DiagramSetCurrent(d, 1);
    DiagramComputeScales(d);
    // A held sounding whose levels all lie outside 1050..100 hPa moves b to 20 for kind 1.
    // Switching to kind 2 brings b back to 15.
    EXPECT_EQ(d.b, 20.0);
    DiagramSetKind(d, 2);
    DiagramComputeScales(d);
    EXPECT_EQ(d.b, 15.0);
    // The geometry reaches the held sounding.
    EXPECT_EQ(DiagramSlot(d, 1).DiagramB, d.b);
    EXPECT_EQ(DiagramSlot(d, 1).PlotWidth, 1000);
}

// An upper limit of 0.5 hPa is below 1 hPa, so ComputeScales replaces both state limits with the
// configured 200/1000.
TEST_F(DiagramTest, LimitsBelowOneHectopascalFallBack) {
    Settings().upper_pressure = 200;
    Settings().lower_pressure = 1000;
    TTempDiagram d = Diagram(1, 500, 500, 1050, 0.5);
    DiagramComputeScales(d);
    EXPECT_EQ(DiagramState().upperPressure, 200);
    EXPECT_EQ(DiagramState().lowerPressure, 1000);
    // Configured limits that are unusable as well: the built-in defaults.
    Settings().upper_pressure = 0;
    Settings().lower_pressure = 0;
    DiagramState().lowerPressure = 0;
    DiagramComputeScales(d);
    EXPECT_EQ(DiagramState().upperPressure, 100);
    EXPECT_EQ(DiagramState().lowerPressure, 1080);
    EXPECT_TRUE(std::isfinite(d.s));
    EXPECT_TRUE(std::isfinite(d.b));
}

// Kind 2 sets zmax 23.1 and zero skew and records the kind in the shared state. Kind 7 is rejected
// without touching any field, so xrange keeps kind 2's value of 25.
TEST_F(DiagramTest, KindTableAndProfileMapping) {
    TTempDiagram d;
    DiagramSetKind(d, 2);
    EXPECT_EQ(d.zmax, 23.1);
    EXPECT_EQ(d.skew, 0.0);
    EXPECT_EQ(DiagramState().kind, 2);
    DiagramSetKind(d, 7);  // unknown: nothing changes
    EXPECT_EQ(d.xrange, 25.0);
    EXPECT_EQ(DiagramState().kind, 2);
    // This restores kind 1 in the shared state before the diagram is rebuilt.
    DiagramSetKind(d, 1);

    d = Diagram(1, 600, 500, 1050, 100);
    // The profile panel is 300 wide and 400 high. With vmin -50 and range 100, the value 10 lands
    // at x = (10 + 50) / 100 * 300 = 180. The upper limit of 100 hPa lands at row 0 and the lower
    // limit of 1050 hPa at row 400.
    DiagramSetSize(d, 300, 400);
    d.profileVmin = -50;
    d.profileVrange = 100;
    DiagramComputeScales(d);
    std::int32_t x = 0, y = 0;
    ProfileValueToScreen(d, 10, 100, x, y);
    EXPECT_EQ(x, 180);
    EXPECT_EQ(y, 0);
    ProfileValueToScreen(d, 0, 1050, x, y);
    EXPECT_EQ(y, 400);
    double v = 0, p = 0;
    // The inverse of x = 7 is 7 / 300 * 100 - 50, and row 400 maps back to the lower limit of 1050
    // hPa.
    ProfileScreenToValue(d, 7, 400, v, p);
    EXPECT_DOUBLE_EQ(v, 700.0 / 300 - 50);
    EXPECT_NEAR(p, 1050, 1e-9);
}

// ---- Background ----------------------------------------------------------------------------

TEST_F(DiagramTest, IsothermsAndIsobars) {
    // Kind 1 on a 1000 square draws 34 isotherms from -250 to +80 degC in steps of 10. Only the 0
    // degC line is 6 wide. Each line starts at its temperature on the 1050 hPa lower limit.
    TTempDiagram d = Diagram(1, 1000, 1000, 1050, 100);
    RecordingCanvas c(1000, 1000);
    DiagramComputeScales(d);
    DiagramDrawIsotherms(d, c, 3);
    ASSERT_EQ(c.primitives.size(), 34u);
    for (std::size_t i = 0; i < 34; ++i) {
        const int t = -250 + 10 * static_cast<int>(i);
        EXPECT_EQ(c.primitives[i].pen.color, IsothermColor());
        EXPECT_EQ(c.primitives[i].pen.width, t == 0 ? 6 : 1) << t;
        std::int32_t x, y;
        DiagramValueToScreen(d, t, 1050, x, y);
        EXPECT_EQ(c.primitives[i].points[0], (Point{x, y}));
    }
    // Isobars are drawn only for pressures above the upper limit, never the limit itself: with an
    // upper limit of 100 hPa the 100 hPa line is absent. Above 100 hPa the steps become 50 and 25.
    // Each isobar spans the full width at PressureToY's row.
    const struct {
        double upper;
        std::vector<double> isobars;
    } cases[] = {
        {100, {1000, 900, 800, 700, 600, 500, 400, 300, 200}},
        {10, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100, 50, 25}},
        {300, {1000, 900, 800, 700, 600, 500, 400}},
    };
    for (const auto& cs : cases) {
        DiagramState().upperPressure = cs.upper;
        DiagramComputeScales(d);
        c.Clear();
        DiagramDrawIsobars(d, c);
        ASSERT_EQ(c.primitives.size(), cs.isobars.size()) << cs.upper;
        for (std::size_t i = 0; i < cs.isobars.size(); ++i) {
            const std::int32_t y = DiagramPressureToY(d, cs.isobars[i]);
            EXPECT_EQ(c.primitives[i].points, (std::vector<Point>{{0, y}, {1000, y}})) << cs.isobars[i];
        }
    }
}

// For each upper limit there are 36 polylines: 20 dry adiabats come first, then 16 moist ones.
TEST_F(DiagramTest, AdiabatVerticesAndTheirEnd) {
    for (const double upper : {100.0, 300.0, 10.0}) {
        TTempDiagram d = Diagram(1, 800, 800, 1050, upper);
        RecordingCanvas c(800, 800);
        DiagramComputeScales(d);
        DiagramDrawAdiabats(d, c);
        ASSERT_EQ(c.primitives.size(), 36u);
        // A curve keeps every table pressure down to and including the first one below the upper
        // limit, then stops. Each line therefore reaches just past the top edge.
        auto expectedCount = [&](const auto& pressures) {
            std::size_t n = 0;
            for (const double p : pressures) {
                ++n;
                if (p < upper) break;
            }
            return n;
        };
        for (int i = 0; i < 20; ++i) {
            const Primitive& pl = c.primitives[static_cast<std::size_t>(i)];
            EXPECT_EQ(pl.pen.color, DryAdiabatColor());
            ASSERT_EQ(pl.points.size(), expectedCount(kDryPressures)) << upper;
            for (std::size_t j = 0; j < pl.points.size(); ++j) {
                const double p = kDryPressures[j];
                std::int32_t x, y;
                // Dry adiabat i starts at 248.15 + 10i K at 1000 hPa, which is -25 to +165 degC.
                // Its temperature at p is theta * (p/1000)^0.286 - 273.15.
                DiagramValueToScreen(d, std::pow(p / 1000, 0.286) * (248.15 + 10 * i) - 273.15, p, x, y);
                EXPECT_EQ(pl.points[j], (Point{x, y}));
            }
        }
        for (int i = 0; i < 16; ++i) {
            const Primitive& pl = c.primitives[static_cast<std::size_t>(20 + i)];
            EXPECT_EQ(pl.pen.color, MoistAdiabatColor());
            ASSERT_EQ(pl.points.size(), expectedCount(kMoistPressures)) << upper;
            for (std::size_t j = 0; j < pl.points.size(); ++j) {
                std::int32_t x, y;
                // Moist table entries are in tenths of a degree, hence the division by 10.
                DiagramValueToScreen(d, kMoistAdiabatTable[static_cast<std::size_t>(i)][j] / 10.0, kMoistPressures[j], x, y);
                EXPECT_EQ(pl.points[j], (Point{x, y}));
            }
        }
    }
    // The table rows start at -30 .. +45 degC in steps of 5 at 1000 hPa.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(kMoistAdiabatTable[static_cast<std::size_t>(i)][0], -300 + 50 * i);
    // With both kinds turned off in the settings nothing is drawn, even though the scales were
    // never computed.
    Settings().dryAdiabats = false;
    Settings().wetAdiabats = false;
    TTempDiagram d = Diagram(1, 800, 800, 1050, 100);
    RecordingCanvas c(800, 800);
    DiagramDrawAdiabats(d, c);
    EXPECT_TRUE(c.primitives.empty());
}

// The moist table is a fit of the moist adiabat: its worst gap to MoistAdiabat.
double TableTolerance() {
    double worst = 0;
    for (const auto& row : kMoistAdiabatTable)
        for (std::size_t j = 1; j < 24; ++j)
            worst = std::max(worst, std::fabs(MoistAdiabat(Hpa(1000), Celsius(row[0] / 10.0), Hpa(kMoistPressures[j])) -
                                              row[j] / 10.0));
    return worst;
}

// The height scale's step depends on the pressure span: 950 hPa gives 50, 500 gives 20 and 300
// gives 10. Three-character labels are collected in fl and the others in km, and consecutive km
// labels must differ by exactly 1.
TEST_F(DiagramTest, HeightScaleSteps) {
    const struct {
        double lower, upper;
        int step;
    } cases[] = {{1050, 100, 50}, {1000, 500, 20}, {1000, 700, 10}};
    for (const auto& cs : cases) {
        TTempDiagram d = Diagram(1, 1000, 1000, cs.lower, cs.upper);
        RecordingCanvas c(1000, 1000);
        DiagramComputeScales(d);
        DiagramDrawHeightScale(d, c, 1000);
        std::vector<int> fl, km;
        for (const auto& pr : c.primitives) {
            if (pr.kind != Primitive::Kind::Text) continue;
            EXPECT_EQ(pr.font.color, HeightScaleColor());
            (pr.text.size() == 3 ? fl : km).push_back(std::stoi(pr.text));
        }
        ASSERT_GE(fl.size(), 3u) << cs.lower - cs.upper;
        for (std::size_t i = 1; i < fl.size(); ++i) EXPECT_EQ(fl[i] - fl[i - 1], cs.step) << cs.lower - cs.upper;
        ASSERT_GE(km.size(), 1u);
        for (std::size_t i = 1; i < km.size(); ++i) EXPECT_EQ(km[i] - km[i - 1], 1);
    }
}

// The ICAO atmosphere is one 2-wide polyline of 15 vertices, and vertex 8 is at -21.2 degC and 500
// hPa. Two contrail lines follow, one solid and then one dotted, and the dotted one has vertex 1
// at -60.25 degC and 100 hPa.
TEST_F(DiagramTest, IcaoAtmosphereAndContrailLines) {
    TTempDiagram d = Diagram(1, 700, 700, 1050, 100);
    RecordingCanvas c(700, 700);
    DiagramDrawIcaoAtmosphere(d, c);
    ASSERT_EQ(c.primitives.size(), 1u);
    EXPECT_EQ(c.primitives[0].points.size(), 15u);
    EXPECT_EQ(c.primitives[0].pen.width, 2);
    EXPECT_EQ(c.primitives[0].pen.color, HeightScaleColor());
    std::int32_t x, y;
    DiagramValueToScreen(d, -21.2, 500, x, y);
    EXPECT_EQ(c.primitives[0].points[8], (Point{x, y}));
    c.Clear();
    DiagramDrawContrailLines(d, c);
    ASSERT_EQ(c.primitives.size(), 2u);
    EXPECT_EQ(c.primitives[0].pen.style, PenStyle::Solid);
    EXPECT_EQ(c.primitives[1].pen.style, PenStyle::Dot);
    DiagramValueToScreen(d, -60.25, 100, x, y);
    EXPECT_EQ(c.primitives[1].points[1], (Point{x, y}));
    EXPECT_EQ(c.primitives[1].pen.color, MixingRatioColor());
}

// Label texts are collected as a set, so only their presence is checked. Pressure labels carry a
// leading space, as in " 500", and no "00" label may appear.
TEST_F(DiagramTest, AxisLabelsStayInsideTheirBands) {
    TTempDiagram d = Diagram(1, 1000, 1000, 1050, 100);
    RecordingCanvas c(1000, 1000);
    DiagramDrawAxisLabels(d, c, Rgb{255, 255, 255}, 1000);
    std::set<std::string> texts;
    for (const auto& pr : c.primitives)
        if (pr.kind == Primitive::Kind::Text) texts.insert(pr.text);
    EXPECT_TRUE(texts.count("0"));  // the 0 degree isotherm reads as the others do
    EXPECT_TRUE(texts.count("-40"));
    EXPECT_TRUE(texts.count(" 500"));
    EXPECT_FALSE(texts.count("00"));
    // The centre of each isotherm label must lie between 64 and 936 inclusive, at least 64 pixels
    // in from either side.
    for (const auto& pr : c.primitives) {
        if (pr.kind != Primitive::Kind::Text || pr.font.color != IsothermColor()) continue;
        const int centre = pr.points[0].x + c.TextWidth(pr.text) / 2;
        EXPECT_GT(centre, 64 - 1);
        EXPECT_LT(centre, 1000 - 64 + 1);
    }
}

// ---- Isopleths -----------------------------------------------------------------------------

std::string LabelText(const RecordingCanvas& c) {
    for (const auto& pr : c.primitives)
        if (pr.kind == Primitive::Kind::Text) return pr.text;
    return {};
}

// A click at 500 hPa on a moist table curve, at column 10, in mode 2 must be labelled with that
// curve's 1000 hPa start temperature. The allowance is the table's fit error plus 0.3 K for pixel
// rounding.
TEST_F(DiagramTest, MoistIsoplethOnATableCurveLabelsItsStart) {
    TTempDiagram d = Diagram(1, 1000, 1000, 1050, 100);
    DiagramComputeScales(d);
    const double tol = TableTolerance();
    for (const std::size_t row : {std::size_t{4}, std::size_t{10}, std::size_t{14}}) {
        std::int32_t x, y;
        DiagramValueToScreen(d, kMoistAdiabatTable[row][10] / 10.0, 500, x, y);
        RecordingCanvas c(1000, 1000);
        DiagramDrawIsoplethAtPoint(d, c, x, y, 2, false);
        const std::string label = LabelText(c);
        ASSERT_EQ(label.substr(label.size() - 2), "\xB0" "C");
        // One pixel is about 0.1 K here.
        EXPECT_NEAR(std::stod(label), kMoistAdiabatTable[row][0] / 10.0, tol + 0.3) << row;
    }
}

// Mode 3 labels the mixing ratio as a number followed by "g/kg". Its decimal places are counted
// after the '.'.
TEST_F(DiagramTest, IsoplethModes) {
    TTempDiagram d = Diagram(1, 1000, 1000, 1050, 100);
    DiagramComputeScales(d);
    // Mixing-ratio labels: three decimals below 0.015 g/kg, two below 0.15, else one.
    const struct {
        double t, p;
        int decimals;
    } mr[] = {{-75, 200, 3}, {-50, 400, 2}, {10, 850, 1}};
    for (const auto& m : mr) {
        std::int32_t x, y;
        DiagramValueToScreen(d, m.t, m.p, x, y);
        RecordingCanvas c(1000, 1000);
        DiagramDrawIsoplethAtPoint(d, c, x, y, 3, false);
        const std::string label = LabelText(c);
        ASSERT_GE(label.size(), 5u) << m.t;
        EXPECT_EQ(label.substr(label.size() - 4), "g/kg");
        const std::string number = label.substr(0, label.size() - 4);
        EXPECT_EQ(number.size() - number.find('.') - 1, static_cast<std::size_t>(m.decimals)) << label;
        ASSERT_FALSE(c.primitives.empty());
        EXPECT_EQ(c.primitives[0].pen.color, MixingRatioColor());
    }
    std::int32_t x, y;
    DiagramValueToScreen(d, 0, 700, x, y);
    RecordingCanvas c(1000, 1000);
    // Mode 1 draws a 2-wide dry adiabat. At 0 degC and 700 hPa its label is 273.15 *
    // (1000/700)^0.286 - 273.15, about 29.3.
    DiagramDrawIsoplethAtPoint(d, c, x, y, 1, false);
    ASSERT_EQ(c.primitives[0].kind, Primitive::Kind::Polyline);
    EXPECT_EQ(c.primitives[0].pen.width, 2);
    // Dry adiabat of 0 degC at 700 hPa, labelled with its potential temperature (within a pixel).
    EXPECT_NEAR(std::stod(LabelText(c)), 273.15 * std::pow(1000.0 / 700, 0.286) - 273.15, 0.4);
    c.Clear();
    // Mode 5 draws the isobar through the click from x = 1 to the right edge and labels its
    // pressure.
    DiagramDrawIsoplethAtPoint(d, c, x, y, 5, false);
    EXPECT_EQ(c.primitives[0].points, (std::vector<Point>{{1, y}, {1000, y}}));
    EXPECT_NEAR(std::stod(LabelText(c)), 700, 2);
    c.Clear();
    PsychroSample sample;
    // Mode 0 only fills the sample: the pressure comes from the clicked row, and td holds -999.0.
    DiagramDrawIsoplethAtPoint(d, c, x, y, 0, false, &sample);
    ASSERT_TRUE(sample.set);
    EXPECT_NEAR(sample.p, 700, 2);
    EXPECT_EQ(sample.td, -999.0);
}

// ---- Zoom and slots ------------------------------------------------------------------------

TEST_F(DiagramTest, RubberBandZoom) {
    // The rubber band accepts only a drag right and down from its start point. Anything else draws
    // no overlay and DiagramZoomToRect returns false.
    TTempDiagram d = Diagram(1, 800, 800, 1050, 100);
    DiagramComputeScales(d);
    RecordingCanvas overlay(800, 800);
    const std::int32_t y850 = DiagramPressureToY(d, 850), y300 = DiagramPressureToY(d, 300);
    // Up or left: nothing moves.
    DiagramXorCursorStart(d, 400, y850);
    DiagramXorCursorMove(d, overlay, 300, y300);
    EXPECT_TRUE(overlay.primitives.empty());
    EXPECT_FALSE(DiagramZoomToRect(d, overlay, 300, y300));
    // Moving right but still upward is refused too, and the upper limit stays at 100.
    EXPECT_FALSE(DiagramZoomToRect(d, overlay, 500, y300));
    EXPECT_EQ(DiagramState().upperPressure, 100);
    // Right and down: the limits become the pressures of the two rows.
    DiagramXorCursorStart(d, 100, y300);
    // A valid drag draws two overlay primitives, the second a full-width line at the current row.
    // Zooming makes the start row's pressure the upper limit and the end row's pressure the lower
    // limit. DiagramZoomReset restores the configured limits.
    DiagramXorCursorMove(d, overlay, 500, y850);
    ASSERT_EQ(overlay.primitives.size(), 2u);
    EXPECT_EQ(overlay.primitives[1].points, (std::vector<Point>{{1, y850}, {800, y850}}));
    EXPECT_TRUE(DiagramZoomToRect(d, overlay, 500, y850));
    EXPECT_NEAR(DiagramState().upperPressure, 300, 2);
    EXPECT_NEAR(DiagramState().lowerPressure, 850, 2);
    DiagramZoomReset();
    EXPECT_EQ(DiagramState().upperPressure, Settings().upper_pressure);
    EXPECT_EQ(DiagramState().lowerPressure, Settings().lower_pressure);
}

TEST_F(DiagramTest, SlotsFromTheDemoFile) {
    // This holds a reference to the select list, so later asserts see it change as soundings are
    // loaded and reset.
    const std::vector<std::string>& listed = DiagramSelectEntries();
    UseDemoFile("1993/05/04/1993050400.tlp");
    TTempDiagram d = Diagram(1, 639, 479, 1050, 100);
    EXPECT_FALSE(DiagramHasCurrent(d));
    EXPECT_EQ(DiagramCurrentHeader(d), "");
    // With nothing loaded, the passed file name is returned unchanged.
    EXPECT_EQ(DiagramCurrentFileName(d, tempFile_), tempFile_);
    // An unknown station loads nothing and leaves count at 0.
    EXPECT_FALSE(DiagramLoadTemp(d, "99999", tempFile_));
    EXPECT_EQ(d.count, 0);
    // Each successful load fills the next slot and makes it current, so three loads give slots 1
    // to 3. A fourth is refused.
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(DiagramLoadTemp(d, "72357", tempFile_));
        EXPECT_EQ(d.current, i);
    }
    EXPECT_FALSE(DiagramLoadTemp(d, "72357", tempFile_));  // three held
    EXPECT_EQ(listed.size(), 1u);  // the same sounding is listed once
    EXPECT_EQ(DiagramCurrentHeader(d).substr(0, 5), "72357");
    double lat = 0, lon = 0, elev = 0;
    DiagramCurrentPosition(d, lat, lon, elev);
    EXPECT_NEAR(lat, 35.25, 0.01);  // 35 deg 15 min
    EXPECT_NEAR(lon, -97.4667, 0.01);
    DiagramSetCurrent(d, 2);
    EXPECT_EQ(d.current, 2);
    // Reset empties the slot count, the select list and slot 1's levels.
    DiagramReset(d);
    EXPECT_EQ(d.count, 0);
    EXPECT_TRUE(listed.empty());
    EXPECT_EQ(DiagramSlot(d, 1).LevelCount, 0);
    // A small diagram neither lists nor clears the list.
    ASSERT_TRUE(DiagramLoadTemp(d, "72357", tempFile_));
    // A diagram for which DiagramIsSmall holds loads soundings without touching the shared select
    // list.
    TTempDiagram small = Diagram(1, 100, 100, 1050, 100);
    ASSERT_TRUE(DiagramLoadTemp(small, "72357", tempFile_));
    DiagramReset(small);
    EXPECT_EQ(listed.size(), 1u);
    // A new diagram writes the sounding's complete report.
    DisplayForm().Reset();
    // DiagramLoadNew writes the full report to the display memo, headed by the slot's header line.
    // It also leaves a non-zero scale in the sounding.
    ASSERT_TRUE(DiagramLoadNew(small, "72357", tempFile_));
    EXPECT_EQ(small.W, 100);
    const std::vector<std::string> report = DisplayForm().MemoLines();
    ASSERT_GT(report.size(), 10u);
    EXPECT_EQ(report.front(), DiagramSlot(small, 1).Header);
    EXPECT_NE(DiagramSlot(small, 1).DiagramScale, 0.0);
}

TEST_F(DiagramTest, GlobalDiagramStartsAtVgaSize) {
    const TTempDiagram& g = GlobalDiagram();
    EXPECT_EQ(g.W, 639);
    EXPECT_EQ(g.H, 479);
    EXPECT_EQ(g.x0, 0);
    EXPECT_FALSE(DiagramIsSmall(g));
}

// For both demo files and both kinds, the engine's SoundingToXY places every level on the same
// pixel as DiagramValueToScreen. It relies on the geometry that ComputeScales copied into the
// slot.
TEST_F(DiagramTest, EngineAndDiagramPlaceLevelsAlike) {
    for (const char* file : {"1993/05/04/1993050400.tlp", "1993/01/20/1993012000.tlp"}) {
        for (const int kind : {1, 2}) {
            UseDemoFile(file);
            TTempDiagram d = Diagram(kind, 900, 700, 1050, 100);
            ASSERT_TRUE(DiagramLoadTemp(d, "72357", tempFile_));
            DiagramComputeScales(d);
            const TTemp& t = DiagramSlot(d, 1);
            ASSERT_GT(t.LevelCount, 10);
            // Levels are numbered from 1 to LevelCount.
            for (int i = 1; i <= t.LevelCount; ++i) {
                std::int32_t xe, ye, xd, yd;
                SoundingToXY(t, xe, ye, GetLevelTemp(t, i), GetLevelPressure(t, i));
                DiagramValueToScreen(d, GetLevelTemp(t, i), GetLevelPressure(t, i), xd, yd);
                EXPECT_EQ(xe, xd) << file << " " << i;
                EXPECT_EQ(ye, yd) << file << " " << i;
            }
        }
    }
}

}  // namespace
}  // namespace nv
