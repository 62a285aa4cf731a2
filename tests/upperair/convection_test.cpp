// Freezing levels, the convective condensation level, the parcel ascent and the thunderstorm analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "astro/dastro.h"
#include "foundation/display.h"
#include "foundation/dmath.h"
#include "foundation/dtime.h"
#include "foundation/dlingua.h"
#include "foundation/meteor.h"
#include "foundation/shellservices.h"
#include "support/test_support.h"
#include "upperair/sounding_fixture.h"
#include "upperair/tconvect.h"
#include "upperair/ttemps.h"

namespace nv {
namespace {

using test::Build;
using test::ReadFixture;

TEST(ConvectiveCondensationLevel, MetPyProfiles) {
    const struct {
        const char* file;
        double pc, tc, tconv;
    } cases[] = {
        {"metpy_ccl_ilx_2022061700.tlp", 763.006048, 15.429946, 37.991498},
        {"metpy_ccl_buf_2022051812.tlp", 886.835325, 3.500840, 12.5020423},
    };
    for (const auto& c : cases) {
        TTemp t = ReadFixture(c.file);
        const double r = MagnusDewPoint(Celsius(GetLevelDewpoint(t, 1)), Hpa(GetLevelPressure(t, 1))).ws;
        double pc = 0, tc = 0;
        ASSERT_TRUE(ConvectiveCondensationLevel(t, r, pc, tc)) << c.file;
        EXPECT_NEAR(pc, c.pc, 0.5) << c.file;
        EXPECT_NEAR(tc, c.tc, 0.1) << c.file;
        ASSERT_TRUE(ThunderstormForecast(t, nullptr, 3, 1));
        EXPECT_NEAR(t.CloudTexts[0].ConvectionTemp, c.tconv, 0.1) << c.file;
        EXPECT_EQ(t.CloudTexts[0].Cape, 0);  // a 00 UTC ascent in America: the heating is over
        EXPECT_EQ(t.CloudTexts[0].ConvTempText.size(), 14u);
    }
    TTemp t = ReadFixture("metpy_ccl_ilx_2022061700.tlp");
    ThunderstormForecast(t, nullptr, 3, 1);
    EXPECT_EQ(t.CloudTexts[0].ConvTempText, "   38.0 \xB0" "C    ");
}

TEST(ThunderstormForecast, DrySurfaceAirAndMissingLevels) {
    DisplayForm().Reset();
    TTemp dry = Build({{1000, 30, -21}, {850, 20, -30}, {500, -10, -40}});
    EXPECT_FALSE(ThunderstormForecast(dry, nullptr, 0, 2));
    ASSERT_FALSE(DisplayForm().MemoLines().empty());
    EXPECT_EQ(DisplayForm().MemoLines().back(), GetLangText(1654));
    TTemp edge = Build({{1000, 30, -20}, {850, 20, -30}, {500, -10, -40}});  // spread 50: runs
    EXPECT_TRUE(ThunderstormForecast(edge, nullptr, 3, 2));
    TTemp none;
    EXPECT_FALSE(ThunderstormForecast(none, nullptr, 3, 2));
}

TEST(ThunderstormForecast, MixedLayerOfTheConfiguredDepth) {
    TTemp t = ReadFixture("metpy_ccl_ilx_2022061700.tlp");
    ASSERT_TRUE(ThunderstormForecast(t, nullptr, 3, 2));
    EXPECT_LT(t.MixedLayerMixingRatio, 0.1);
    EXPECT_NE(t.CloudTexts[1].ConvectionTemp, 99.0);
    t.MixingHeightPercent = 0;  // the panel's zero ends after pass 1
    EXPECT_FALSE(ThunderstormForecast(t, nullptr, 3, 2));
    EXPECT_EQ(t.CloudTexts[1].ConvectionTemp, 99.0);
}

TEST(ParcelAscent, CapeTopUpdraftAndClasses) {
    // conditionally unstable: a lapse rate near the dry adiabat above a moist surface layer
    TTemp t = Build({{1000, 30, 22}, {850, 16, 12}, {700, 3, -10}, {500, -17, -30}, {300, -45, -55}, {200, -57, -70}, {150, -50, -75}, {100, -45, -80}});
    double top = 0;
    t.FreezingLevelFt = 14000;
    ASSERT_TRUE(ParcelAscent(t, nullptr, 0, 900, 21, 1, top, true));
    EXPECT_GT(t.CloudTexts[0].Cape, 1000);
    EXPECT_GT(top, 30000);
    EXPECT_DOUBLE_EQ(t.CloudTexts[0].UpdraftFactor, 1.5);
    EXPECT_GE(t.CloudTexts[0].ConvectionClass, 4);
    double tEnd = 0, tdEnd = 0, pTop = 0;
    PressureAtHeight(t, pTop, top / 3.2808);
    TempAtPressure(t, tEnd, tdEnd, pTop);
    EXPECT_LT(tEnd, -35);
    EXPECT_FALSE(ParcelAscent(t, nullptr, 0, 1100, 20, 1, top, true));  // below the surface

    // colder than the sounding right above the start: ends within 1 hPa
    TTemp inv = Build({{1000, 10, 5}, {950, 20, 0}, {500, -20, -30}});
    ASSERT_TRUE(ParcelAscent(inv, nullptr, 0, 1000, 10, 1, top, true));
    EXPECT_DOUBLE_EQ(inv.CloudTexts[0].UpdraftFactor, 1.2);
    EXPECT_NEAR(inv.CloudTexts[0].Cape, 0, 1.0);
}

TEST(ConvectionClassTexts, RowsMetInOrder) {
    // the top at -30 degC between 12000 and 17000 ft above the 0 degC level: class 4
    TTemp t = Build({{1000, 20, 10}, {300, -30, -40}, {200, -50, -60}});
    t.FreezingLevelFt = 8000;
    ConvectionClassTexts(t, 1, 300, 8000 + 15000);
    EXPECT_EQ(t.CloudTexts[0].ConvectionClass, 4);
    EXPECT_EQ(t.CloudTexts[0].ClassTexts[0], "   LGT TS   ");
    EXPECT_EQ(t.CloudTexts[0].ClassTexts[5], " 30-35 kt   ");
    ConvectionClassTexts(t, 2, 100, 40000);  // outside the sounding: no class, texts stay
    EXPECT_EQ(t.CloudTexts[1].ConvectionClass, 0);
    EXPECT_EQ(t.CloudTexts[1].ClassTexts[0], std::string(12, ' '));
}

TEST(HailSizeTexts, EstimateAndMelting) {
    // crossing of 263 K where the sounding has -15 degC, 4000 m above the start
    TTemp t = Build({{1000, 20, 10}, {600, -15, -20}, {500, -15, -25}});
    double z0 = 0, zx = 0;
    HeightAtPressure(t, z0, 1000);
    HeightAtPressure(t, zx, 550);
    t.FreezingLevelGndFt = 0;
    const double v = (-10.15 + 15) * 9.6e-5 * (zx - z0);
    HailSizeTexts(t, 1, 1000, 551, 263.5, 550, 262.5);
    EXPECT_EQ(t.CloudTexts[0].HailAloftText, "     " + std::string(Real2Str(v, 5, 1)) + " cm ");
    EXPECT_EQ(t.CloudTexts[0].HailGroundText, t.CloudTexts[0].HailAloftText);  // 0 degC level at the ground
    // without heights the depth is the standard atmosphere's; the sounding's
    // temperature at the crossing is chosen to give estimates of 3.0 and 1.5 cm
    Hpa p1000(1000), p550(550);
    double ft1000 = 0, ft550 = 0;
    PressureAltitudeFt(p1000, ft1000, false);
    PressureAltitudeFt(p550, ft550, false);
    const double depth = (ft550 - ft1000) / 3.2808;
    const double cases[][2] = {{3.0, 2.8}, {1.5, 0.9}};
    for (const auto& c : cases) {
        const double te = -10.15 - c[0] / (9.6e-5 * depth);
        TTemp u = Build({{1000, 20, 10}, {600, te, te - 5}, {500, te, te - 5}});
        u.HeightCount = 0;
        u.FreezingLevelGndFt = 3000 * 3.2808;  // 0 degC level 3000 m above ground
        HailSizeTexts(u, 1, 1000, 551, 263.5, 550, 262.5);
        EXPECT_EQ(u.CloudTexts[0].HailAloftText, "     " + std::string(Real2Str(c[0], 5, 1)) + " cm ") << c[0];
        EXPECT_EQ(u.CloudTexts[0].HailGroundText, "     " + std::string(Real2Str(c[1], 5, 1)) + " cm ") << c[0];
    }
}

TEST(CapeText, UpdraftColumnAndClassRows) {
    const struct {
        double cape;
        std::string updraft;
    } cases[] = {{200, "     39 kt    "}, {50, std::string(14, ' ')}, {60, "     21 kt    "}};
    for (const auto& c : cases) {
        TTemp t;
        t.CloudTexts[0].Cape = c.cape;
        DisplayForm().Reset();
        CapeText(t, 1);
        const auto& lines = DisplayForm().MemoLines();
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(lines[5], GetLangText(1644) + c.updraft) << c.cape;
    }
    // a sounding that does not reach 850 hPa shows class text 2 under text 1647
    TTemp high = Build({{700, 5, 0}, {500, -20, -30}});
    high.CloudTexts[0].ClassTexts = {"   LGT TS   ", "   3-5 km   ", " < 0.5 km   ", "   3-5 mm   ",
                                     std::string(12, ' '), " 30-35 kt   "};
    DisplayForm().Reset();
    CapeText(high, 1);
    const auto& lines = DisplayForm().MemoLines();
    bool found = false;
    for (const auto& l : lines) found = found || l == "FROESTL-" + GetLangText(1647) + "   3-5 km     ";
    EXPECT_TRUE(found);
}

// A morning sounding with a ground inversion at a place and time.
TTemp Morning(double lat, double lon, double when) {
    TTemp t = Build({{1000, 12, 10}, {950, 16, 8}, {850, 10, 2}, {700, -1, -10}, {500, -18, -30}, {300, -45, -55},
                     {200, -55, -70}});
    t.Lat = lat;
    t.Lon = lon;
    t.DateTime = when;
    t.DayOfYear = DateTimeToDayOfYear(when);
    double rise = 0, set = 0, len = 0;
    SunRiseSetDayLength(rise, set, len, t.DayOfYear, lat, lon);
    t.Sunrise = DecimalToHourMin(rise);
    t.Sunset = DecimalToHourMin(set);
    t.DayLength = DecimalToHourMin(len);
    t.SunValue3 = 9999.0;
    return t;
}

TEST(ConvectionForecast, SameLocalMorningGivesTheSameMaximum) {
    const double day = EncodeDate(2021, 6, 10);
    TTemp a = Morning(45, 10, day + 6.0 / 24);
    TTemp b = Morning(45, -97.5, day + (13 + 10.0 / 60) / 24);
    TTemp c = Morning(45, 120, day - 1 + (22 + 40.0 / 60) / 24);
    for (TTemp* t : {&a, &b, &c}) ASSERT_TRUE(ConvectionForecast(*t, nullptr, 3, 0));
    EXPECT_GT(a.ForecastMaxTemp, 20);
    EXPECT_NEAR(b.ForecastMaxTemp, a.ForecastMaxTemp, 0.3);
    EXPECT_NEAR(c.ForecastMaxTemp, a.ForecastMaxTemp, 0.3);

    // after the heating: the surface temperature; a stored maximum is taken as it is
    TTemp late = Morning(45, 10, day + 15.0 / 24);
    DisplayForm().Reset();
    EXPECT_FALSE(ConvectionForecast(late, nullptr, 0, 132));
    EXPECT_EQ(late.ForecastMaxTemp, 12.0);
    EXPECT_EQ(DisplayForm().MemoLines().back(), GetLangText(1669));
    TTemp given = Morning(45, 10, day + 6.0 / 24);
    given.SunValue3 = 24.5;
    ConvectionForecast(given, nullptr, 3, 0);
    EXPECT_EQ(given.ForecastMaxTemp, 24.5);

    // the demo's 00 UTC ascent at Norman comes after the day's heating
    CurrentTerm().CurrentTempFile = std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/1993/05/04/1993050400.tlp";
    TTempFile f;
    TTemp norman;
    ASSERT_TRUE(TempFileOpen(f));
    ASSERT_TRUE(TempFileFindNext(f, "72357", norman));
    TempFileClose(f);
    DisplayForm().Reset();
    EXPECT_FALSE(ConvectionForecast(norman, nullptr, 0, 132));
    EXPECT_EQ(DisplayForm().MemoLines().back(), GetLangText(1669));

    // with the morning maximum the thunderstorm analysis sums energy
    TTemp storm = Morning(45, 10, day + 6.0 / 24);
    const TTemp moist = Build({{1000, 14, 13}, {950, 16, 12}, {850, 10, 8}, {700, -1, -4}, {500, -18, -25},
                               {300, -45, -55}, {200, -55, -70}});
    storm.Temp = moist.Temp;
    storm.Dewpoint = moist.Dewpoint;
    storm.Height = moist.Height;
    storm.SurfaceDewpoint = moist.SurfaceDewpoint;
    ASSERT_TRUE(ThunderstormForecast(storm, nullptr, 3, 2));
    EXPECT_GT(storm.ForecastMaxTemp, storm.CloudTexts[0].ConvectionTemp);
    EXPECT_GT(storm.CloudTexts[0].Cape, 0);

    // the hour the convection temperature is reached, local morning at 10 degrees east
    ASSERT_TRUE(ConvectionForecast(storm, nullptr, 3, 132));
    ASSERT_EQ(storm.ConvectionRemark.size(), 5u);
    EXPECT_EQ(storm.ConvectionRemark.substr(2), ".00");
    const int hour = std::stoi(storm.ConvectionRemark);
    EXPECT_GE(hour, 6);
    EXPECT_LE(hour, 12);
}

TEST(FreezingLevels, CrossingsInversionAndUnits) {
    TTemp t = Build({{1000, 5, 0}, {900, -2, -5}, {850, 1, -4}, {700, -10, -20}, {500, -25, -35}});
    Settings().heights = "feet";
    DisplayForm().Reset();
    FreezingLevelsText(t, 0);
    EXPECT_EQ(t.FreezingCount, 3);
    EXPECT_GT(t.FreezingLevelFt, t.FreezingLevelLowFt);  // highest and lowest kept
    const auto& lines = DisplayForm().MemoLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[2].find(" (Inversion)"), std::string::npos);
    EXPECT_NE(lines[1].find(" ft MSL  "), std::string::npos);
    Settings().heights = "meters";
    DisplayForm().Reset();
    FreezingLevelsText(t, 3);  // computes only
    EXPECT_TRUE(DisplayForm().MemoLines().empty());
    TTemp frost = Build({{1000, -5, -8}, {500, -30, -40}});
    DisplayForm().Reset();
    FreezingLevelsText(frost, 0);
    EXPECT_EQ(frost.FreezingCount, 0);
    EXPECT_EQ(DisplayForm().MemoLines().size(), 3u);  // title, none found, ground frost
    IcingLevelsText(t, 3);
    EXPECT_EQ(t.TfCount, 1);  // 1 degC at 850 hPa stays below 1.2
}

}  // namespace
}  // namespace nv
