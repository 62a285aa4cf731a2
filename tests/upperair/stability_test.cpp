// Stability indices, wind shear and Richardson number, precipitable water, and
// the level tables checked against published and independent references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/dcolor.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dmath.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "support/test_support.h"
#include "upperair/sounding_fixture.h"
#include "upperair/stability_reference.h"
#include "upperair/tsoundtext.h"
#include "upperair/tstability.h"
#include "upperair/ttemps.h"

namespace nv {
namespace {

using test::Build;
using test::ReadFixture;

// Standard levels only: 1000, 850, 700, 500 hPa (T, Td); 9999 = missing.
TTemp Std(double t10, double td10, double t8, double td8, double t7, double td7, double t5, double td5) {
    // Builds a sounding that holds only the standard-level arrays: slots 0, 2, 3 and 4 take the
    // 1000, 850, 700 and 500 hPa values, and every other slot, slot 1 included, keeps the 9999
    // fill.
    TTemp t;
    // Filling with 9999 first means any level a caller passes as 9999 reads exactly like one never
    // set.
    t.StdT.fill(9999.0);
    t.StdTd.fill(9999.0);
    t.StdT[0] = t10, t.StdTd[0] = td10;
    t.StdT[2] = t8, t.StdTd[2] = td8;
    t.StdT[3] = t7, t.StdTd[3] = td7;
    t.StdT[4] = t5, t.StdTd[4] = td5;
    return t;
}

// Sentinel start values: colour {1,2,3} and rating "unset" let a test tell whether an index
// function wrote its outputs or left them alone.
struct IndexOut {
    Rgb color{1, 2, 3};
    std::string rating = "unset", value;
};

// Works with any callable of the shape (TTemp, Rgb&, string&, string&), so plain index functions
// and the table's function pointers share one runner.
template <class F>
IndexOut RunIndex(F f, const TTemp& t) {
    IndexOut o;
    f(t, o.color, o.rating, o.value);
    return o;
}

TEST(StabilityIndices, MetPyTotalTotalsAndShowalter) {
    TTemp tt = ReadFixture("metpy_total_totals.tlp");
    // Total Totals is computed here straight from the fixture's 850 and 500 hPa values, T850 +
    // Td850 − 2·T500; the text function must round that 45.10 to "45".
    EXPECT_NEAR(tt.StdT[2] + tt.StdTd[2] - 2 * tt.StdT[4], 45.10, 0.05);
    EXPECT_EQ(RunIndex(TotalTotalsText, tt).value, "45");
    TTemp sw = ReadFixture("metpy_showalter.tlp");
    EXPECT_NEAR(ShowalterIndex(sw), 7.6024, 0.05);
}

TEST(StabilityIndices, WyomingMaySounding) {
    TTemp t = ReadFixture("wyoming_may4.tlp");
    EXPECT_DOUBLE_EQ(t.StdT[2] + t.StdTd[2] - 2 * t.StdT[4], 59.3);
    // Only the reference summary named "may4" applies; the others are skipped, and Showalter may
    // differ from it by half a kelvin.
    for (const auto& s : wyoming::kSummaries) {
        if (std::string(s.sounding) != "may4") continue;
        EXPECT_NEAR(ShowalterIndex(t), s.showalter, 0.5);
    }
}

TEST(StabilityIndices, DryParcelAbove500) {
    // condensation far above 500 hPa: the parcel stays on the dry adiabat
    const TTemp t = Std(9999, 9999, 30, -40, 10, -30, -10, -40);
    // Dry-adiabatic parcel from 850 hPa at 30 °C: 303.15·(500/850)^0.286 ≈ 260.46 K, about −12.69
    // °C, so the expected Showalter is −10 − (−12.69) ≈ 2.7.
    const double dry = 303.15 * std::pow(500.0 / 850.0, 0.286) - 273.15;
    EXPECT_NEAR(ShowalterIndex(t), -10 - dry, 1e-9);
}

TEST(StabilityIndices, RatingsAndValues) {
    // Each case pairs one index function with the value string and rating colour it must give. For
    // example, TT 55 is 10 + 5 − 2·(−20), and TT 45 is 10 + 5 − 2·(−15).
    const struct {
        const char* name;
        TTemp t;
        void (*f)(const TTemp&, Rgb&, std::string&, std::string&);
        const char* value;
        Rgb color;
    } cases[] = {
        {"TT 55 is severe", Std(9999, 9999, 10, 5, 0, -5, -20, -30), TotalTotalsText, "55", RatingColor4()},
        {"TT 45", Std(9999, 9999, 10, 5, 0, -5, -15, -30), TotalTotalsText, "45", RatingColor1()},
        // d = 22, 22.5, 25.5: A = 6, 2, 0; S = 2d - s8 - s7 - A with s8 = s7 = 2
        {"S d=22", Std(9999, 9999, 10, 8, 0, -2, -12, -30), SIndexText, "34", RatingColor1()},
        {"S d=22.5", Std(9999, 9999, 10, 8, 0, -2, -12.5, -30), SIndexText, "39", RatingColor2()},
        {"S d=25.5", Std(9999, 9999, 10, 8, 0, -2, -15.5, -30), SIndexText, "47", RatingColor4()},
        {"Steinbeck met", Std(9999, 9999, 10, 5, 0, -5, -16, -30), SteinbeckText, "+", RatingColor3()},
        {"Steinbeck dry 850", Std(9999, 9999, 10, 2, 0, -5, -16, -30), SteinbeckText, "-", RatingColor1()},
        {"KO without 1000 hPa", Std(9999, 9999, 10, 5, 0, -5, -20, -30), KOIndexText, "-2*", RatingColor4()},
    };
    // Beyond value and colour, each case only requires that some rating text was written, not
    // which one.
    for (const auto& c : cases) {
        const IndexOut o = RunIndex(c.f, c.t);
        EXPECT_EQ(o.value, c.value) << c.name;
        EXPECT_EQ(o.color, c.color) << c.name;
        EXPECT_NE(o.rating, "unset") << c.name;
    }
    // With 1000 hPa T and Td present, KO is computed without the asterisk that marks the fallback
    // in "-2*".
    const IndexOut ko = RunIndex(KOIndexText, Std(20, 15, 10, 5, 0, -5, -20, -30));
    EXPECT_EQ(ko.value.find('*'), std::string::npos);
}

TEST(StabilityIndices, MissingInputsGiveSlash) {
    // a dew point stored as missing (T - 99) counts as missing
    const TTemp noDew = Std(9999, 9999, 10, 10 - 99, 0, -5, -20, -30);
    const TTemp no500 = Std(9999, 9999, 10, 5, 0, -5, 9999, 9999);
    // For both inputs, every listed index must print " /" and leave the rating and colour
    // sentinels untouched.
    for (const TTemp* t : {&noDew, &no500}) {
        for (auto f : {TotalTotalsText, ShowalterText, DarkowIndexText, SteinbeckText, SIndexText, KOIndexText,
                       Tpspot850Text}) {
            const IndexOut o = RunIndex(f, *t);
            EXPECT_EQ(o.value, " /");
            EXPECT_EQ(o.rating, "unset");
            EXPECT_EQ(o.color, (Rgb{1, 2, 3}));
        }
    }
}

// Each index needs its own levels: a missing 700 hPa dew point takes the
// indices that use it (Steinbeck, S-Index, KO) and leaves the others.
TEST(StabilityIndices, OneMissingDewPointTakesOnlyTheIndicesThatNeedIt) {
    const struct {
        const char* what;
        TTemp t;
        // The flags follow the order of the indices array below; a true flag means the value is
        // anything but " /".
        std::vector<bool> computed;  // TT, Showalter, Darkow, Steinbeck, S, KO
    } cases[] = {
        {"700 hPa dew point", Std(20, 15, 10, 5, 0, 0 - 99, -20, -30), {true, true, true, false, false, false}},
        {"500 hPa dew point", Std(20, 15, 10, 5, 0, -5, -20, -20 - 99), {true, true, false, false, false, false}},
        {"1000 hPa dew point", Std(20, 20 - 99, 10, 5, 0, -5, -20, -30), {true, true, true, true, true, true}},
    };
    using Fn = void (*)(const TTemp&, Rgb&, std::string&, std::string&);
    const Fn indices[] = {TotalTotalsText, ShowalterText, DarkowIndexText, SteinbeckText, SIndexText, KOIndexText};
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(RunIndex(indices[i], c.t).value != " /", c.computed[i]) << c.what << " index " << i;
        // the stability block is written with what can be computed
        DisplayForm().Reset();
        StabilityIndicesText(c.t, 0);
        const std::vector<std::string>& lines = DisplayForm().MemoLines();
        ASSERT_EQ(lines.size(), 7u) << c.what;
        EXPECT_NE(lines[1].find("TotalTotals    55"), std::string::npos) << c.what << ": " << lines[1];
        EXPECT_EQ(lines[3].find(" /"), std::string::npos) << c.what << ": " << lines[3];  // Showalter
    }
}

// Every index is rated on the value it prints: across a sweep of the 500 hPa
// temperature, two cases that print the same value get the same rating.
TEST(StabilityIndices, RatedOnThePrintedValue) {
    using Fn = void (*)(const TTemp&, Rgb&, std::string&, std::string&);
    // Tpspot is swept through the 850 hPa temperature, from 10 to 40 °C as t5 runs from −30 to 0.
    // The other indices are swept through T500 with every other level fixed.
    const std::pair<const char*, Fn> indices[] = {{"TT", TotalTotalsText}, {"Showalter", ShowalterText},
                                                  {"Darkow", DarkowIndexText}, {"S", SIndexText},
                                                  {"KO", KOIndexText}, {"Tpspot", Tpspot850Text}};
    for (const auto& [name, f] : indices) {
        // Maps each printed value to the rating and colour it first got; any later step printing
        // the same value must repeat both.
        std::map<std::string, std::pair<std::string, Rgb>> seen;
        int boundaries = 0;
        // About 600 steps of 0.05 K; float accumulation can shift the last step, which does not
        // matter here.
        for (double t5 = -30; t5 <= 0; t5 += 0.05) {
            const TTemp t = name == std::string("Tpspot") ? Std(9999, 9999, 10 + (t5 + 30), 5, 0, -5, -20, -30)
                                                          : Std(20, 15, 10, 5, 0, -5, t5, -35);
            const IndexOut o = RunIndex(f, t);
            const auto [it, fresh] = seen.emplace(o.value, std::make_pair(o.rating, o.color));
            if (fresh) continue;
            EXPECT_EQ(it->second.first, o.rating) << name << " " << o.value << " at " << t5;
            EXPECT_EQ(it->second.second, o.color) << name << " " << o.value << " at " << t5;
        }
        // Counts distinct (rating, colour as BGR) pairs across the sweep. At least two show that
        // the sweep crossed a class limit and did not stay in one class.
        std::set<std::pair<std::string, std::string>> ratings;
        for (const auto& [value, r] : seen) ratings.insert({r.first, std::to_string(r.second.ToBgr())});
        boundaries = static_cast<int>(ratings.size());
        EXPECT_GE(boundaries, 2) << name << ": the sweep crosses a class limit";
    }
}

// A conditionally unstable column: 8 K/km, the dew point 2 K/km, from 1000 hPa.
TTemp Unstable(double tSurface, double tdSurface) {
    TTemp t;
    // 35 levels, 25 hPa apart, from 1000 to 150 hPa. z is the standard-atmosphere height of p, and
    // the dew point is capped at the temperature so no level is supersaturated.
    for (int p = 1000; p >= 150; p -= 25) {
        const double z = 44330.8 * (1 - std::pow(p / 1013.25, 0.190263));
        AddLevelPressure(t, p);
        AddLevelTemp(t, tSurface - 8 * z / 1000);
        AddLevelDewpoint(t, std::min(tdSurface - 2 * z / 1000, tSurface - 8 * z / 1000));
        ++t.LevelCount;
    }
    // Heights must be integrated before StandardLevels reads the column; the surface dew point is
    // set afterwards from the argument.
    ComputeSoundingHeights(t);
    StandardLevels(t);
    t.SurfaceDewpoint = tdSurface;
    return t;
}

TEST(StabilityIndices, CapeClassRatesTheStoredCape) {
    TTemp t = Unstable(30, 18);
    t.SunValue3 = 45;  // a hot afternoon: the conditional CAPE counts
    IndexOut o;
    CapeClass(t, o.color, o.rating, o.value);
    ASSERT_TRUE(t.CloudTexts[0].Cape);
    const double cape = *t.CloudTexts[0].Cape;
    ASSERT_GT(cape, 100);
    // CAPE is printed rounded to tens, e.g. 1234 J/kg gives lround(123.4)·10 = "1230".
    EXPECT_EQ(o.value, std::to_string(static_cast<int>(std::lround(cape / 10) * 10)));
    EXPECT_NE(o.rating, "Stable");
    IndexOut u;
    UpdraftSpeedText(t, u.color, u.rating, u.value);
    // The updraft is sqrt(2·CAPE) in m/s converted to knots at 0.5147 m/s each, e.g. CAPE 1250
    // gives 50 m/s, 97 kt. It gets no rating.
    EXPECT_EQ(u.value, std::to_string(static_cast<int>(std::lround(std::sqrt(2 * cape) / 0.5147))));
    EXPECT_EQ(u.rating, "unset");

    TTemp evening = Unstable(30, 18);
    evening.SunValue3 = 0;  // the maximum stays below the convective temperature
    CapeClass(evening, o.color, o.rating, o.value);
    EXPECT_EQ(o.rating, "Stable");
    EXPECT_EQ(o.value, "");
    EXPECT_EQ(o.color, RatingColor1());
}

// Winds (p, dir, speed kt) on a sounding of constant lapse rate; heights integrated.
TTemp WindSounding(const std::vector<std::array<double, 3>>& winds, double lapse = 6.5) {
    // 17 levels every 50 hPa from 1000 to 200 hPa, with the dew point 10 K below the temperature.
    // Wind entries are added separately and need not lie on those pressures.
    TTemp t;
    for (int p = 1000; p >= 200; p -= 50) {
        AddLevelPressure(t, p);
        const double z = 44330.8 * (1 - std::pow(p / 1013.25, 0.190263));
        AddLevelTemp(t, 15 - lapse * z / 1000);
        AddLevelDewpoint(t, 15 - lapse * z / 1000 - 10);
        ++t.LevelCount;
    }
    ComputeSoundingHeights(t);
    for (const auto& w : winds) {
        AddWindPressure(t, w[0]);
        AddWindDir(t, w[1]);
        AddWindSpeed(t, w[2]);
        ++t.WindCount;
    }
    return t;
}

TEST(WindShear, NeighbouringLevelsBelow100Winds) {
    // 180° at 20 kt to 270° at 20 kt gives a vector difference of sqrt(20² + 20²) ≈ 28.3 kt,
    // expressed per 1000 ft of the layer's thickness.
    const TTemp t = WindSounding({{850, 180, 20}, {700, 270, 20}});
    double lo = 0, up = 0;
    const double dz = WindLayerThicknessFt(t, 1, 2, lo, up);
    EXPECT_GT(dz, 4000);
    EXPECT_EQ(WindShearLayerWidth(t, 2), 0);
    EXPECT_NEAR(WindShearAt(t, 2), std::sqrt(800.0) * 1000 / dz, 1e-4);
    EXPECT_EQ(WindShearAt(t, 1), 9999.0);  // no level below
}

TEST(WindShear, LayerWidthWithDenseWinds) {
    std::vector<std::array<double, 3>> winds;
    // 150 winds 1 hPa apart: single steps are far thinner than 2000 ft, so the layer around wind
    // 75 must widen symmetrically.
    for (int i = 0; i < 150; ++i) winds.push_back({1000.0 - i, 200, 10.0 + i * 0.2});
    const TTemp t = WindSounding(winds);
    const int i = 75;
    // k is the smallest half-width whose layer from i−k to i+k reaches 2000 ft; the two checks
    // below bracket it from both sides.
    const int k = WindShearLayerWidth(t, i);
    ASSERT_GT(k, 1);
    double a = 0, b = 0;
    EXPECT_GE(WindLayerThicknessFt(t, i - k, i + k, a, b), 2000);
    EXPECT_LT(WindLayerThicknessFt(t, i - k + 1, i + k - 1, a, b), 2000);
    EXPECT_EQ(WindShearLayerWidth(t, 2), 0);  // no room below
}

TEST(WindShear, RichardsonNumberFollowsStabilityAndShear) {
    // The lapse rate sets the static stability: 3 K/km is stable, while 9.76 K/km is close to dry
    // adiabatic and gives a Richardson number near zero.
    const TTemp stable = WindSounding({{850, 180, 20}, {800, 270, 30}}, 3.0);
    const TTemp neutral = WindSounding({{850, 180, 20}, {800, 270, 30}}, 9.76);
    const double s = WindShearAt(stable, 2);
    const double ri = RichardsonNumber(stable, 2, 0, s).value_or(NAN);
    EXPECT_GT(ri, 0);
    // Ri scales with 1/shear², so doubling the shear must quarter it exactly.
    EXPECT_NEAR(RichardsonNumber(stable, 2, 0, 2 * s).value_or(NAN), ri / 4, 1e-9);
    EXPECT_NEAR(RichardsonNumber(neutral, 2, 0, WindShearAt(neutral, 2)).value_or(NAN), 0, 0.05);
    EXPECT_FALSE(RichardsonNumber(stable, 2, 0, 0.0).has_value());  // no shear
}

TEST(WindShear, MaximumAbove10000Ft) {
    // strong shear low down, weaker but counted shear above 10000 ft
    const TTemp t = WindSounding({{1000, 180, 10}, {900, 180, 10}, {850, 270, 60}, {700, 270, 60}, {600, 270, 60},
                                  {500, 90, 40}, {400, 90, 40}});
    double shear = 0;
    int fl = 0;
    MaxWindShear(t, shear, fl);
    EXPECT_NEAR(shear, WindShearAt(t, 6), 1e-9);
    double lo = 0, up = 0;
    WindLayerThicknessFt(t, 5, 6, lo, up);
    // The flight level is the layer's mid-height rounded to thousands of feet, times ten. For
    // example, lo 14000 and up 18600 give 32600/2000 = 16.3, so FL160.
    EXPECT_EQ(fl, static_cast<int>(std::lround((lo + up) / 2000)) * 10);
    // Equal winds give no shear; both outputs must then be zero, not left as they were.
    const TTemp calm = WindSounding({{850, 180, 10}, {700, 180, 10}});
    MaxWindShear(calm, shear, fl);
    EXPECT_EQ(shear, 0);
    EXPECT_EQ(fl, 0);
}

TEST(WindShear, ShearHeightTexts) {
    // At 5000 ft and above, the hundreds of feet are truncated into a three-digit FL. Lower
    // heights are rounded to hundreds of feet, so 2349 gives 2300 and 980 gives 1000.
    EXPECT_EQ(FormatShearHeight(12345), "FL123 ");
    EXPECT_EQ(FormatShearHeight(5000), "FL050 ");
    EXPECT_EQ(FormatShearHeight(2349), "2300ft");
    EXPECT_EQ(FormatShearHeight(980), "1000ft");
}

TEST(PrecipitableWater, MaySoundingAgainstTheMixingRatioIntegral) {
    const TTemp t = ReadFixture("wyoming_may4.tlp");
    for (const auto& s : wyoming::kSummaries) {
        if (std::string(s.sounding) != "may4") continue;
        // The tolerance is relative: 3 % of the reference column water.
        EXPECT_NEAR(PrecipitableWater(t), s.precipitableWater, 0.03 * s.precipitableWater);
    }
}

// Column value of a full-table row at [from, from + width).
double Column(const std::string& row, std::size_t from, std::size_t width) {
    // std::stod throws on a blank field, so a column that must stay blank cannot be read through
    // this.
    return std::stod(row.substr(from, width));
}

TEST(FullLevelTable, WyomingColumns) {
    for (const char* name : {"may4", "jan20"}) {
        TTemp t = ReadFixture(std::string("wyoming_") + name + ".tlp");
        DisplayForm().Reset();
        FullLevelTableText(t, 0);
        const auto& lines = DisplayForm().MemoLines();
        // Three header lines come before one row per level, so row i+3 is level i+1.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(t.LevelCount) + 3);
        std::map<int, std::string> rows;
        // Rows are keyed by the integer pressure in columns 14 to 19, so reference rows can be
        // matched by rounded pressure.
        for (std::size_t i = 3; i < lines.size(); ++i) rows[std::stoi(lines[i].substr(14, 6))] = lines[i];
        int checked = 0;
        for (const auto& r : wyoming::kColumns) {
            if (std::string(r.sounding) != name) continue;
            const auto it = rows.find(static_cast<int>(std::lround(r.p)));
            if (it == rows.end()) continue;
            const std::string& row = it->second;
            SCOPED_TRACE(std::string(name) + " " + std::to_string(r.p));
            EXPECT_NEAR(Column(row, 48, 5), r.relh, 2.5);
            // Mixing ratios of 1 or less are not checked.
            if (r.mixr > 1) {
                EXPECT_NEAR(Column(row, 95, 6), r.mixr, 0.03 * r.mixr + 0.05);
            }
            EXPECT_NEAR(Column(row, 65, 6) + 273.15, r.thta, 0.0015 * r.thta + 0.05);
            EXPECT_NEAR(Column(row, 71, 6) + 273.15, r.thte, 0.8 + 0.05);
            // Column 59 is turned into virtual potential temperature with the Poisson exponent
            // 0.286, so it can be compared with the reference thtv.
            const double tv = (Column(row, 59, 6) + 273.15) * std::pow(1000 / r.p, 0.286);
            EXPECT_NEAR(tv, r.thtv, 0.0015 * r.thtv + 0.05);
            ++checked;
        }
        // More than 20 matched rows ensure the loop did not pass by skipping unmatched pressures.
        EXPECT_GT(checked, 20) << name;
    }
}

TEST(FullLevelTable, MissingDewPointLeavesHumidityBlank) {
    TTemp t;
    for (auto [p, tt, td] : {std::array<double, 3>{1000, 10, 5}, {900, 5, 5 - 99}, {800, 0, -5}}) {
        AddLevelPressure(t, p);
        AddLevelTemp(t, tt);
        AddLevelDewpoint(t, td);
        ++t.LevelCount;
    }
    ComputeSoundingHeights(t);
    DisplayForm().Reset();
    FullLevelTableText(t, 0);
    // Row 4 is the 900 hPa level, the second level after three header lines, whose dew point is
    // stored as T − 99.
    const std::string row = DisplayForm().MemoLines().at(4);
    EXPECT_EQ(row.substr(35, 18), std::string(18, ' '));  // Td, spread, humidity
    EXPECT_NE(row.substr(65, 6), std::string(6, ' '));     // theta stays
}

// Flight-level table rows by label.
std::map<std::string, std::string> LevelRows(const TTemp& t) {
    // Rows are keyed by their first five characters, such as "FL100", " 1500" or "  SFC"; shorter
    // lines are skipped.
    DisplayForm().Reset();
    LevelTableText(t);
    std::map<std::string, std::string> rows;
    for (const auto& l : DisplayForm().MemoLines())
        if (l.size() > 5) rows[l.substr(0, 5)] = l;
    return rows;
}

TEST(LevelTable, ThermalWind) {
    // the wind turns by 30 degrees between 10000 and 14000 ft at 40 kt
    auto sounding = [](double dirLow, double dirHigh) {
        std::vector<std::array<double, 3>> w;
        for (int p = 1000; p >= 300; p -= 10) {
            // The direction turns linearly between 700 and 590 hPa and is constant outside, at a
            // steady 40 kt.
            const double f = std::clamp((700.0 - p) / (700.0 - 590.0), 0.0, 1.0);
            w.push_back({double(p), dirLow + f * (dirHigh - dirLow), 40});
        }
        TTemp t = WindSounding(w);
        t.Lat = 45;
        return t;
    };
    const auto veer = LevelRows(sounding(180, 210));
    const auto back = LevelRows(sounding(210, 180));
    ASSERT_TRUE(veer.count("FL100") && veer.count("FL140"));
    // Veering with height must give a positive value in column 51 and backing a negative one.
    const double adv = Column(veer.at("FL100"), 51, 7);
    EXPECT_GT(adv, 0);
    EXPECT_LT(Column(back.at("FL100"), 51, 7), 0);
    // Grad-T against f * dv / (R * ln(p1 / p2)) per 100 nm, the rows' pressures
    const double p1 = Column(veer.at("FL100"), 5, 5), p2 = Column(veer.at("FL140"), 5, 5);
    double d1 = 0, s1 = 0, d2 = 0, s2 = 0;
    const TTemp t = sounding(180, 210);
    std::int32_t dd = 0, ff = 0;
    Hpa h1(0), h2(0);
    double ft = 10000;
    // Here h1 and h2 receive the pressures of 10000 and 14000 ft, which then select the winds at
    // those pressures.
    PressureAltitudeFt(h1, ft, true);
    ft = 14000;
    PressureAltitudeFt(h2, ft, true);
    WindAtPressure(t, dd, ff, h1.v), d1 = dd, s1 = ff;
    WindAtPressure(t, dd, ff, h2.v), d2 = dd, s2 = ff;
    const double du = s1 * SinD(d1) - s2 * SinD(d2), dv = s1 * CosD(d1) - s2 * CosD(d2);
    const double f = 2 * 7.292e-5 * std::sin(45 * kDegToRad);
    // f = 2Ω·sin 45° ≈ 1.031e-4 s⁻¹; the knots are converted to m/s, R is 286.8, and the result is
    // scaled by 185300 m to give kelvin per 100 nm.
    const double expected = f * std::hypot(du, dv) * 0.5147 / (286.8 * std::log(p1 / p2)) * 185300;
    EXPECT_NEAR(Column(veer.at("FL100"), 58, 7), expected, 0.03 * expected);
}

TEST(LevelTable, RowsAboveTheStation) {
    TTemp t = WindSounding({{1000, 180, 10}, {500, 270, 50}});
    t.Elevation = 700;  // 2297 ft: the 1500 and 2000 ft rows are gone
    ComputeSoundingHeights(t);  // the lowest level is the ground at the station
    const auto rows = LevelRows(t);
    EXPECT_EQ(rows.count(" 1500"), 0u);
    EXPECT_EQ(rows.count(" 2000"), 0u);
    EXPECT_EQ(rows.count(" 3000"), 1u);
    EXPECT_EQ(rows.count("  SFC"), 1u);
    // A sounding with no levels yields only the three header lines.
    const TTemp none;
    DisplayForm().Reset();
    LevelTableText(none);  // headers only
    EXPECT_EQ(DisplayForm().MemoLines().size(), 3u);
}

}  // namespace
}  // namespace nv
