// Freezing levels, the convective condensation level, the parcel ascent and the thunderstorm analysis.
#include <gtest/gtest.h>


#include <algorithm>
#include "gif/gifcodec.h"
#include <cmath>
#include <string>
#include <vector>

#include "astro/dastro.h"
#include "foundation/display.h"
#include "foundation/dmath.h"
#include "foundation/dstring.h"
#include "foundation/dtimezone.h"
#include "foundation/dtime.h"
#include "foundation/gifservices.h"
#include "foundation/dlingua.h"
#include "foundation/meteor.h"
#include "foundation/shellsettings.h"
#include "platform/canvas.h"
#include "support/test_support.h"
#include "upperair/convection_reference.h"
#include "upperair/tconvchart.h"
#include "upperair/sounding_fixture.h"
#include "upperair/tconvect.h"
#include "upperair/tstability.h"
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
        EXPECT_NEAR(t.CloudTexts[0].ConvectionTemp.value_or(NAN), c.tconv, 0.1) << c.file;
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
    EXPECT_TRUE(t.CloudTexts[1].ConvectionTemp.has_value());
    t.MixingHeightPercent = 0;  // the panel's zero ends after pass 1
    EXPECT_FALSE(ThunderstormForecast(t, nullptr, 3, 2));
    EXPECT_FALSE(t.CloudTexts[1].ConvectionTemp.has_value());
}

// Norman without its ground dew point: no parcel until one is given; the value
// given stands for the ground in both parcels, and a dew point missing inside
// the mixed layer leaves the second parcel unknown rather than dry.
TEST(ThunderstormForecast, GroundDewpointGivenForAMissingOne) {
    const std::string file = std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/1993/05/04/1993050400.tlp";
    const auto read = [](const std::string& path) {
        TTempFile f;
        TTemp t;
        EXPECT_TRUE(TempFileOpen(f, path));
        EXPECT_TRUE(TempFileFindNext(f, "72357", t));
        TempFileClose(f);
        return t;
    };
    TTemp whole = read(file);
    ASSERT_TRUE(ThunderstormForecast(whole, nullptr, 3, 2));
    ASSERT_LT(whole.CloudTexts[1].ConvectionTemp.value_or(NAN), 90);
    const std::string text = test::ReadFileBytes(file);
    const auto blanked = [&](std::vector<std::string> levels) {
        std::string out = text;
        for (const std::string& l : levels) {
            const std::size_t at = out.find(l);
            EXPECT_NE(at, std::string::npos) << l;
            out.replace(at, l.size(), l.substr(0, l.rfind(' ')) + " /");
        }
        return out;
    };
    const std::string ground = "959 345.0 22.2 19.0";
    const struct {
        const char* what;
        std::vector<std::string> blank;
        double given;  // 9999: none
        bool result, first, second;  // the parcels equal to the whole sounding's
    } cases[] = {
        {"nothing given", {ground}, 9999, false, false, false},
        {"the sounding's own value given", {ground}, 19.0, true, true, true},
        {"missing inside the mixed layer", {ground, "931 610.0 20.2 17.5"}, 19.0, false, true, false},
        {"missing above the mixed layer", {ground, "850 1397.0 17.0 12.5"}, 19.0, true, true, true},
    };
    nv::test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.path().toStdString() + "/norman.tlp";
        ASSERT_TRUE(test::WriteFileBytes(path, blanked(c.blank)));
        TTemp t = read(path);
        ASSERT_TRUE(DewpointMissing(GetLevelTemp(t, 1), GetLevelDewpoint(t, 1)));
        if (c.given != 9999) t.SurfaceDewpoint = c.given;
        EXPECT_EQ(ThunderstormForecast(t, nullptr, 3, 2), c.result);
        const auto& a = t.CloudTexts;
        const auto& b = whole.CloudTexts;
        EXPECT_EQ(a[0].ConvectionTemp, c.first ? b[0].ConvectionTemp : std::nullopt);
        EXPECT_EQ(a[0].CclHeightText, c.first ? b[0].CclHeightText : std::string(14, ' '));
        EXPECT_EQ(a[1].ConvectionTemp, c.second ? b[1].ConvectionTemp : std::nullopt);
        EXPECT_EQ(t.MixedLayerMixingRatio, c.second ? whole.MixedLayerMixingRatio : 9999.0);
        if (c.first && !c.second) {
            EXPECT_EQ(a[1].CclHeightText, "   nil       ");
        }
    }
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
    EXPECT_NEAR(inv.CloudTexts[0].Cape.value_or(-99), 0, 1.0);
}

TEST(ConvectionClassTexts, RowsMetInOrder) {
    // the top at -30 degC between 12000 and 17000 ft above the 0 degC level: class 4
    TTemp t = Build({{1000, 20, 10}, {300, -30, -40}, {200, -50, -60}});
    t.FreezingLevelFt = 8000;
    t.FreezingLevelKnown = true;
    ConvectionClassTexts(t, 1, 300, 8000 + 15000);
    EXPECT_EQ(t.CloudTexts[0].ConvectionClass, 4);
    EXPECT_EQ(t.CloudTexts[0].ClassTexts[0], "   LGT TS   ");
    EXPECT_EQ(t.CloudTexts[0].ClassTexts[5], " 30-35 kt   ");
    ConvectionClassTexts(t, 2, 100, 40000);  // outside the sounding: no class, texts stay
    EXPECT_EQ(t.CloudTexts[1].ConvectionClass, 0);
    EXPECT_EQ(t.CloudTexts[1].ClassTexts[0], std::string(12, ' '));
    // a 0 degC level a gap hides leaves the depth above it unknown: no class
    t.FreezingLevelKnown = false;
    ConvectionClassTexts(t, 2, 300, 8000 + 15000);
    EXPECT_EQ(t.CloudTexts[1].ConvectionClass, 0);
}

TEST(HailSizeTexts, EstimateAndMelting) {
    // crossing of 263 K where the sounding has -15 degC, 4000 m above the start
    TTemp t = Build({{1000, 20, 10}, {600, -15, -20}, {500, -15, -25}});
    double z0 = 0, zx = 0;
    HeightAtPressure(t, z0, 1000);
    HeightAtPressure(t, zx, 550);
    t.FreezingLevelGndFt = 0;
    t.FreezingLevelKnown = true;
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
        u.FreezingLevelKnown = true;
        HailSizeTexts(u, 1, 1000, 551, 263.5, 550, 262.5);
        EXPECT_EQ(u.CloudTexts[0].HailAloftText, "     " + std::string(Real2Str(c[0], 5, 1)) + " cm ") << c[0];
        EXPECT_EQ(u.CloudTexts[0].HailGroundText, "     " + std::string(Real2Str(c[1], 5, 1)) + " cm ") << c[0];
        // what melts on the way down is unknown where a gap hides the 0 degC level
        u.CloudTexts[0] = TCloudTextBlock{};
        u.FreezingLevelKnown = false;
        HailSizeTexts(u, 1, 1000, 551, 263.5, 550, 262.5);
        EXPECT_EQ(u.CloudTexts[0].HailAloftText, "     " + std::string(Real2Str(c[0], 5, 1)) + " cm ") << c[0];
        EXPECT_EQ(u.CloudTexts[0].HailGroundText, std::string(14, ' ')) << c[0];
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
        EXPECT_EQ(lines[5].rfind(Trim(GetLangText(1644)), 0), 0u) << c.cape;
        EXPECT_NE(lines[5].find(" " + c.updraft), std::string::npos) << c.cape;
    }
    // a sounding that does not reach 850 hPa shows class text 2 under text 1647;
    // every label stands apart from its values, which start in one column
    TTemp high = Build({{700, 5, 0}, {500, -20, -30}});
    high.CloudTexts[0].TopHeightText = "not found";
    high.CloudTexts[0].ClassTexts = {"   LGT TS   ", "   3-5 km   ", " < 0.5 km   ", "   3-5 mm   ",
                                     std::string(12, ' '), " 30-35 kt   "};
    high.CloudTexts[1].ClassTexts = {"   MOD TS   ", "   2-3 km   ", "   0.0 km   ", "  5-10 mm   ",
                                     "   < 1 cm   ", " 35-45 kt   "};
    DisplayForm().Reset();
    CapeText(high, 2);
    const auto& lines = DisplayForm().MemoLines();
    // the first value column starts where the cloud-top row's value starts
    const auto top = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.find("not found") != std::string::npos; });
    ASSERT_NE(top, lines.end());
    const std::size_t column = top->find("not found");
    std::vector<std::string> rows;
    for (const auto& l : lines)
        if (l.rfind("FROESTL-", 0) == 0) {
            ASSERT_GT(l.size(), column + 27) << l;
            EXPECT_EQ(l[column - 1], ' ') << l;  // the label stands apart
            rows.push_back(l.substr(column, 12) + "|" + l.substr(column + 15, 12));
        }
    const std::vector<std::string> expected{"   LGT TS   |   MOD TS   ", "   3-5 km   |   2-3 km   ",
                                            "   3-5 mm   |  5-10 mm   ", "            |   < 1 cm   ",
                                            " 30-35 kt   | 35-45 kt   "};
    EXPECT_EQ(rows, expected);
    const auto distance = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("   3-5 km   ") != std::string::npos;
    });
    ASSERT_NE(distance, lines.end());
    EXPECT_EQ(distance->rfind("FROESTL-" + Trim(GetLangText(1647)), 0), 0u);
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

// A gap in the levels that hides the convective condensation level, the air
// the parcel rises through or the top of the heated layer leaves that value
// unknown: no trigger temperature, CAPE or forecast maximum across it, and
// the report says where the levels are missing.
TEST(ThunderstormForecast, GapsLeaveWhatLiesInThemUnknown) {
    // the ground, then nothing up to 500 hPa: the condensation level is hidden
    TTemp hidden = Build({{1000, 20, 15}, {500, -15, -25}, {400, -25, -40}});
    DisplayForm().Reset();
    EXPECT_FALSE(ThunderstormForecast(hidden, nullptr, 0, 2));
    EXPECT_FALSE(hidden.CloudTexts[0].ConvectionTemp.has_value());
    EXPECT_EQ(DisplayForm().MemoLines().at(1), LevelGapText(1000, 500));
    EXPECT_FALSE(SoundingCape(hidden).has_value());

    // the condensation level observed near 880 hPa, then levels lost from 850 to 400 hPa
    TTemp aloft = Build({{1000, 25, 18}, {925, 19, 14}, {850, 14, 10}, {400, -20, -35}, {300, -40, -50}});
    EXPECT_TRUE(ThunderstormForecast(aloft, nullptr, 3, 1));
    EXPECT_LT(aloft.CloudTexts[0].ConvectionTemp.value_or(NAN), 90);
    EXPECT_EQ(aloft.CloudTexts[0].GapBelow, 850);
    EXPECT_EQ(aloft.CloudTexts[0].GapAbove, 400);
    EXPECT_FALSE(SoundingCape(aloft).has_value());
    DisplayForm().Reset();
    CapeText(aloft, 1);
    const auto& lines = DisplayForm().MemoLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), LevelGapText(850, 400)), lines.end());

    // a June morning whose levels from 1000 to 700 hPa were lost: the heated layer's top is hidden
    TTemp morning = Morning(45, 10, EncodeDate(2021, 6, 10) + 6.0 / 24);
    TTemp lost = Build({{1000, 12, 10}, {700, -1, -10}, {500, -18, -30}, {300, -45, -55}, {200, -55, -70}});
    morning.Pressure = lost.Pressure;
    morning.Temp = lost.Temp;
    morning.Dewpoint = lost.Dewpoint;
    morning.Height = lost.Height;
    morning.LevelCount = morning.HeightCount = lost.LevelCount;
    DisplayForm().Reset();
    EXPECT_FALSE(ConvectionForecast(morning, nullptr, 0, 132));
    EXPECT_FALSE(morning.ForecastMaxTemp.has_value());
    EXPECT_EQ(DisplayForm().MemoLines().back(), LevelGapText(1000, 700));

    // the sounding tool prints such a CAPE as not computed, the trigger temperature below the gap as computed
    nv::test::TempDir dir;
    const QString file = dir.path() + "/gap.tlp";
    ASSERT_TRUE(test::WriteFileBytes(file.toStdString(),
                                     "Temp 99999 10.06.21 06 UTC GAP\n0000\n  45.00   10.00  100 2106100600\n1111\n"
                                     "1000 100 25.0 18.0\n925 19.0 14.0\n850 14.0 10.0\n400 -20.0 -35.0\n"
                                     "300 -40.0 -50.0\n9999\n"));
    std::string out;
    test::RunBuiltProgram("tools/sounding/nubivane_sounding", dir.path(), {"convection", file, "."}, &out);
    EXPECT_NE(out.find("block1.cape=/\n"), std::string::npos) << out;
    EXPECT_NE(out.find("block1.convection_temp=2"), std::string::npos) << out;
    EXPECT_NE(out.find("freezing_level_ft=/\n"), std::string::npos) << out;

    // nothing observed between the ground and 500 hPa: no parcel rises, and no CAPE of 0 stands for one
    const QString none = dir.path() + "/none.tlp";
    ASSERT_TRUE(test::WriteFileBytes(none.toStdString(),
                                     "Temp 99999 10.01.21 00 UTC GAP\n0000\n  45.00   10.00  100 2101100000\n1111\n"
                                     "1000 100 5.0 2.0\n500 -20.0 -35.0\n300 -40.0 -50.0\n9999\n"));
    test::RunBuiltProgram("tools/sounding/nubivane_sounding", dir.path(), {"convection", none, "."}, &out);
    for (const char* line : {"block1.cape=/\n", "block2.cape=/\n", "block2.convection_temp=/\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
}

TEST(ConvectionForecast, SameLocalMorningGivesTheSameMaximum) {
    const double day = EncodeDate(2021, 6, 10);
    TTemp a = Morning(45, 10, day + 6.0 / 24);
    TTemp b = Morning(45, -97.5, day + (13 + 10.0 / 60) / 24);
    TTemp c = Morning(45, 120, day - 1 + (22 + 40.0 / 60) / 24);
    for (TTemp* t : {&a, &b, &c}) ASSERT_TRUE(ConvectionForecast(*t, nullptr, 3, 0));
    EXPECT_GT(a.ForecastMaxTemp.value_or(NAN), 20);
    EXPECT_NEAR(b.ForecastMaxTemp.value_or(NAN), a.ForecastMaxTemp.value_or(NAN), 0.3);
    EXPECT_NEAR(c.ForecastMaxTemp.value_or(NAN), a.ForecastMaxTemp.value_or(NAN), 0.3);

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
    TTempFile f;
    TTemp norman;
    ASSERT_TRUE(TempFileOpen(f, std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/1993/05/04/1993050400.tlp"));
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
    EXPECT_GT(storm.ForecastMaxTemp.value_or(NAN), storm.CloudTexts[0].ConvectionTemp.value_or(NAN));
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
    TTemp frost = Build({{1000, -5, -8}, {850, -12, -15}, {700, -20, -25}, {500, -30, -40}});
    DisplayForm().Reset();
    FreezingLevelsText(frost, 0);
    EXPECT_EQ(frost.FreezingCount, 0);
    ASSERT_EQ(DisplayForm().MemoLines().size(), 3u);  // title, none found, ground frost
    EXPECT_EQ(DisplayForm().MemoLines()[1], "        " + GetLangText(1559) + "        ");
    IcingLevelsText(t, 3);
    EXPECT_EQ(t.TfCount, 1);  // 1 degC at 850 hPa stays below 1.2
}

// Levels lost where a 0 degC level may lie hide it: the levels that a gap
// below (above) them may hide make the lowest (highest) unknown, and a gap
// never reads as "no freezing level". A gap whose ends both lie more than
// 10 K below 0 degC hides none.
TEST(FreezingLevels, GapsHideTheLevelsInThem) {
    const struct {
        const char* what;
        TTemp t;
        int count;
        bool lowKnown, highKnown;
        double gapBelow, gapAbove;  // the gap line written; 0: none
    } rows[] = {
        {"925 and 850 hPa lost", Build({{1000, 5, 0}, {700, -10, -20}, {500, -25, -35}}), 0, false, false, 1000,
         700},
        {"the warm layer of freezing rain lost", Build({{1000, -3, -4}, {700, -10, -12}, {500, -25, -30}}), 0,
         false, false, 1000, 700},
        {"lost above the lowest",
         Build({{1000, 5, 0}, {925, 1, -2}, {850, -3, -6}, {400, -8, -20}, {300, -40, -50}}), 1, true, false, 850,
         400},
        {"lost where it is far below 0 degC",
         Build({{1000, 5, 0}, {925, 1, -2}, {850, -3, -6}, {700, -12, -20}, {300, -45, -55}}), 1, true, true, 0,
         0},
    };
    for (auto c : rows) {
        SCOPED_TRACE(c.what);
        DisplayForm().Reset();
        FreezingLevelsText(c.t, 0);
        EXPECT_EQ(c.t.FreezingCount, c.count);
        EXPECT_EQ(c.t.FreezingLevelLowKnown, c.lowKnown);
        EXPECT_EQ(c.t.FreezingLevelKnown, c.highKnown);
        EXPECT_EQ(c.t.FreezingLevelFt == 9999.0, !c.highKnown);
        const auto& lines = DisplayForm().MemoLines();
        const bool gapLine =
            std::find(lines.begin(), lines.end(), LevelGapText(c.gapBelow, c.gapAbove)) != lines.end();
        EXPECT_EQ(gapLine, c.gapBelow > 0);
        const std::string none = "        " + GetLangText(1559) + "        ";
        EXPECT_EQ(std::find(lines.begin(), lines.end(), none), lines.end());
        IcingLevelsText(c.t, 3);
        EXPECT_EQ(c.t.TfLevelKnown, c.highKnown);
    }
}

}  // namespace
}  // namespace nv

namespace nv {
namespace {

// A moist June morning at 45 N 10 E with winds, analysed as the diagram window does.
TTemp StormMorning(double hourUtc) {
    TTemp t = Morning(45, 10, EncodeDate(2021, 6, 10) + hourUtc / 24);
    const TTemp moist = Build({{1000, 14, 13}, {950, 16, 12}, {850, 10, 8}, {700, -1, -4}, {500, -18, -25},
                               {300, -45, -55}, {200, -55, -70}});
    t.Temp = moist.Temp;
    t.Dewpoint = moist.Dewpoint;
    t.Height = moist.Height;
    t.SurfaceDewpoint = moist.SurfaceDewpoint;
    for (double p : {1000.0, 850.0, 700.0, 500.0, 300.0}) {
        AddWindPressure(t, p);
        AddWindDir(t, 270);
        AddWindSpeed(t, 25);
    }
    t.WindCount = 5;
    FreezingLevelsText(t, 3);
    ThunderstormForecast(t, nullptr, 3, 2);
    return t;
}

TEST(ThermalEntry, DepthUpdraftAndSymbol) {
    // the dry adiabat of 25 degC meets the inversion at about 798 hPa, 1.9 km up
    TTemp t = Build({{1000, 20, 10}, {900, 12.9, 5.3}, {800, 5, 0}, {790, 15, -5}, {500, -10, -30}});
    t.CloudTexts[0].UpdraftFactor = 1.5;
    t.CloudTexts[1].UpdraftFactor = 1.3;
    const struct {
        int trigger;
        double temp, mlmr, factor;
        const char* symbol;
    } cases[] = {
        {0, 25, 9999, 1.0, "  b+"},   // no cloud yet: blue thermal
        {1, 25, 9999, 1.5, "  ++"},   // surface parcel's factor
        {2, 25, 0.001, 1.0, "  b+"},  // mixed-layer air too dry for a cloud
        {2, 25, 0.02, 1.3, "   +"},   // mixed-layer parcel's factor
        {1, 20.5, 9999, 1.5, "    "},  // shallower than 600 m: no symbol however strong
    };
    double deep = 0;
    for (const auto& c : cases) {
        t.MixedLayerMixingRatio = c.mlmr;
        double depth = 0, up = 0;
        std::string symbol;
        ThermalEntry(t, c.trigger, c.temp, depth, up, symbol);
        EXPECT_DOUBLE_EQ(up, depth * c.factor) << c.trigger << " " << c.temp;
        EXPECT_EQ(symbol, c.symbol) << c.trigger << " " << c.temp;
        if (c.temp == 25) {
            EXPECT_NEAR(depth, 1.9, 0.1);
            deep = depth;
        } else {
            EXPECT_LT(depth, 0.6);
        }
    }
    t.Elevation = 500;  // depth above the station
    double depth = 0, up = 0;
    std::string symbol;
    ThermalEntry(t, 0, 25, depth, up, symbol);
    EXPECT_NEAR(depth, deep - 0.5, 1e-9);
    ThermalEntry(t, 0, 60, depth, up, symbol);  // no crossing: nothing
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(symbol, "    ");
}

TEST(ConvectionForecast, HourlyEntriesAndThermalReport) {
    TTemp t = StormMorning(5);
    DisplayForm().Reset();
    ASSERT_TRUE(ConvectionForecast(t, nullptr, 0, 132));
    const TConvectionRun& run = ConvectionRun();
    EXPECT_EQ(run.Sounding, nullptr);  // only while the run lasts
    ASSERT_GE(run.Entries.size(), 4u);
    EXPECT_NEAR(run.Entries[0].Hour, 5.0, 1e-6);
    EXPECT_DOUBLE_EQ(run.Entries[0].Temp, 14.0);
    for (std::size_t i = 1; i + 1 < run.Entries.size(); ++i) {
        const TThermalEntry& e = run.Entries[i];
        EXPECT_EQ(e.Hour, std::round(e.Hour));
        EXPECT_GT(e.Hour, run.Entries[i - 1].Hour);
        EXPECT_LT(e.Temp, t.ForecastMaxTemp.value_or(NAN));
        EXPECT_EQ(e.Symbol.find('b'), std::string::npos);
        EXPECT_EQ(e.Symbol.size(), 4u);
    }
    const TThermalEntry& last = run.Entries.back();
    EXPECT_DOUBLE_EQ(last.Hour, run.Entries[run.Entries.size() - 2].Hour + 2);
    EXPECT_DOUBLE_EQ(last.Temp, t.ForecastMaxTemp.value_or(NAN));
    EXPECT_EQ(run.LayerWind, 25);
    EXPECT_FALSE(run.ClassName.empty());
    EXPECT_GE(last.Picture, 4);

    const auto& lines = DisplayForm().MemoLines();
    auto has = [&](const std::string& start, const std::string& part) {
        for (const auto& l : lines)
            if (l.rfind(start, 0) == 0 && l.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has(UTCLabel("", ""), "   T max"));
    EXPECT_TRUE(has(GetLangText(1679) + " : ", Real2Str(t.ForecastMaxTemp.value_or(NAN), 6, 1) + " \xB0" "C"));
    EXPECT_TRUE(has(GetLangText(1681), " *100m GND"));
    EXPECT_TRUE(has(GetLangText(1683) + GetLangText(1684), ""));  // 25 kt in the thermal layer
    EXPECT_TRUE(has(GetLangText(1686), run.ClassName));
    EXPECT_TRUE(has(GetLangText(1688), t.ConvectionRemark));
    EXPECT_TRUE(has(GetLangText(1693), "% GOLD"));

    // code 131: the lines are built but not shown, no maximum entry, no class, no pictures
    const std::size_t hourly = run.Entries.size() - 1;
    DisplayForm().Reset();
    ASSERT_TRUE(ConvectionForecast(t, nullptr, 0, 131));
    EXPECT_EQ(run.Entries.size(), hourly);
    EXPECT_TRUE(run.ClassName.empty());
    for (const TThermalEntry& e : run.Entries) EXPECT_EQ(e.Picture, 0);
    EXPECT_FALSE(has("", " *100m GND"));

    // no share of the summer maximum within the tropics
    TTemp tropics = StormMorning(5);
    tropics.Lat = 20;
    DisplayForm().Reset();
    ConvectionForecast(tropics, nullptr, 0, 131);
    EXPECT_FALSE(has("", "% GOLD"));
}

TEST(ConvectionForecast, ClassOfTheParcelThatIsReached) {
    TTemp t = StormMorning(5);
    ASSERT_TRUE(ConvectionForecast(t, nullptr, 3, 0));
    // the surface parcel is never triggered, the mixed-layer one is
    t.CloudTexts[0].ConvectionTemp = t.ForecastMaxTemp.value_or(NAN) + 5;
    t.CloudTexts[0].ConvectionClass = 2;
    t.CloudTexts[1].ConvectionTemp = t.ForecastMaxTemp.value_or(NAN) - 3;
    t.CloudTexts[1].ConvectionClass = 5;
    ASSERT_TRUE(ConvectionForecast(t, nullptr, 3, 132));
    EXPECT_EQ(ConvectionRun().ClassName, "MOD TS");
    const auto& entries = ConvectionRun().Entries;
    EXPECT_EQ(entries.back().Picture, 6);
    // pictures grow from the first cloud to the last entry
    int previous = 0;
    bool cloud = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        cloud = cloud || entries[i].CloudBase > 0;
        if (!cloud) {
            EXPECT_EQ(entries[i].Picture, 0) << i;
        }
        EXPECT_GE(entries[i].Picture, previous) << i;
        previous = entries[i].Picture;
    }
    EXPECT_TRUE(t.ConvectionRemark.empty());  // surface convection temperature never reached

    // a first degree that needs more than the day gives: no heating, the table still runs
    TTemp dull = StormMorning(5);
    dull.InsolationPercent = 0;
    ASSERT_TRUE(ConvectionForecast(dull, nullptr, 3, 132));
    EXPECT_EQ(dull.ForecastMaxTemp, 14.0);
    ASSERT_EQ(ConvectionRun().Entries.size(), 2u);
    EXPECT_EQ(ConvectionRun().Entries[1].Hour, ConvectionRun().Entries[0].Hour + 2);
}

TEST(ThunderstormAlarm, SoundNameByClass) {
    const std::pair<int, const char*> cases[] = {{0, ""}, {3, ""}, {4, "ts"}, {5, "xts"}, {6, "xxts"}, {7, "xxts"}};
    for (const auto& [cls, name] : cases) EXPECT_EQ(ThunderstormAlarm(cls), name) << cls;
}

// A diagram geometry in the sounding, as the diagram window hands it over.
void Geometry(TTemp& t) {
    ResetDiagramState();
    SetDiagramGeometry(t, 400, 400, 10, 10, 60, 1, 1, PressureCoordinate(DiagramState().lowerPressure, 100), 120, 0.5);
}

TEST(DiagramLabels, FreezingLevelsAndConstructionLines) {
    TTemp t = Build({{1000, 5, 0}, {900, -2, -5}, {850, 1, -4}, {700, -10, -20}, {500, -25, -35}});
    Geometry(t);
    RecordingCanvas c(420, 420);
    DrawFreezingLevels(t, &c, 1, 8.0);
    std::vector<std::string> labels;
    int lines = 0;
    for (const Primitive& p : c.primitives) {
        if (p.kind == Primitive::Kind::Line) ++lines;
        if (p.kind == Primitive::Kind::Text) labels.push_back(p.text);
    }
    EXPECT_EQ(lines, 3);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[2].rfind(GetLangText(1563), 0), 0u);  // the highest is the freezing level
    EXPECT_NE(labels[2].find(GetLangText(1562)), std::string::npos);
    c.Clear();
    DrawFreezingLevels(t, &c, 3, 8.0);  // picture mode: lines only
    for (const Primitive& p : c.primitives) EXPECT_EQ(p.kind, Primitive::Kind::Line);
    DrawFreezingLevels(t, nullptr, 1, 8.0);

    // "A" below the convection temperature of the surface parcel, "X" below the forecast maximum
    TTemp s = StormMorning(5);
    Geometry(s);
    c.Clear();
    ThunderstormForecast(s, &c, 3, 2);
    ConvectionForecast(s, &c, 1, 0);
    std::vector<std::string> marks;
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Text) marks.push_back(p.text);
    EXPECT_EQ(marks, (std::vector<std::string>{"A", "X"}));
}

TConvectionRun RunOf(std::initializer_list<TThermalEntry> entries) {
    TConvectionRun run;
    run.Entries = entries;
    return run;
}

const Primitive* TextPrimitive(const RecordingCanvas& c, const std::string& text) {
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Text && p.text == text) return &p;
    return nullptr;
}

TEST(ConvectionChart, ScalesLabelsAndPictures) {
    TTemp t;
    t.Header = "10868 Muenchen 10.06.2021 05 UTC";
    t.ForecastMaxTemp = 20.0;
    const TConvectionRun single = RunOf({{9, 20, 0, 0, "", 0}});
    EXPECT_EQ(ChartTimeToX(single, 9), 275);
    EXPECT_EQ(ChartTempToY(single, 20), 150);
    EXPECT_EQ(ChartCloudBaseToY(single, 29), 60);
    RecordingCanvas c(550, 300);
    DrawConvectionChart(c, t, single, "");
    for (const Primitive& p : c.primitives)
        EXPECT_FALSE(p.kind == Primitive::Kind::Line && p.pen.color == (Rgb{0, 0, 127}));  // no curve segment
    const Primitive* label = TextPrimitive(c, "20.0\xB0" "C");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font.color, (Rgb{0, 0, 127}));
    EXPECT_NEAR(label->points[0].x + c.TextWidth(label->text) / 2, 275, 1);

    const std::string savedHome = HomeDir;
    HomeDir = test::SourceCopy("demo") + "/";
    gif::RegisterGifCodec();  // the moon pictures are GIFs
    t.ForecastMaxTemp = 26.0;
    const TConvectionRun day = RunOf({{20, 12, 0, 0, "", 0},
                                      {21, 14, 0, 0.1, "   -", 0},
                                      {22, 17, 0, 0.5, "   -", 0},
                                      {23, 20, 8, 1.5, "   +", 3},
                                      {24, 23, 10, 2.6, "  ++", 6},
                                      {26, 26, 12, 3.0, "  ++", 9}});
    c.Clear();
    DrawConvectionChart(c, t, day, "");
    EXPECT_NE(TextPrimitive(c, "00"), nullptr);  // hour 24
    EXPECT_NE(TextPrimitive(c, "02"), nullptr);
    EXPECT_EQ(TextPrimitive(c, "0.1"), nullptr);  // 0.1 m/s or less is not written
    const std::pair<const char*, Rgb> colours[] = {
        {"0.5", {191, 191, 191}}, {"1.5", {255, 0, 0}}, {"2.6", {191, 0, 0}}};
    for (const auto& [text, colour] : colours) {
        const Primitive* p = TextPrimitive(c, text);
        ASSERT_NE(p, nullptr) << text;
        EXPECT_EQ(p->font.color, colour) << text;
    }
    std::vector<std::vector<Point>> pictures;
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Image) pictures.push_back(p.points);
    // cumed1 (64 x 44) at 8 and cb (120 x 140) at 10 hundred metres; picture 9 does not exist
    const int x4 = ChartTimeToX(day, 23), x5 = ChartTimeToX(day, 24);
    const int y4 = ChartCloudBaseToY(day, 8), y5 = ChartCloudBaseToY(day, 10);
    EXPECT_EQ(pictures, (std::vector<std::vector<Point>>{{{x4 - 16, y4 - 33}, {x4 + 16, y4}},
                                                         {{x5 - 30, y5 - 105}, {x5 + 30, y5}}}));

    ImageCanvas image(550, 300);
    t.ConvectionRemark = "10.00";
    t.CloudTexts[0].ConvectionTemp = 19.5;
    TConvectionRun noted = day;
    noted.LayerWind = 25;
    noted.ClassName = "MOD TS";
    DrawConvectionChart(image, t, noted, "");
    const std::string out = test::OutputPath("upperair/convection_chart.png");
    EXPECT_TRUE(image.Image().save(QString::fromStdString(out)));
    HomeDir = std::string(NUBIVANE_SOURCE_DIR) + "/tests/data/";  // no pictures there
    c.Clear();
    DrawConvectionChart(c, t, day, "");
    for (const Primitive& p : c.primitives) EXPECT_NE(p.kind, Primitive::Kind::Image);
    HomeDir = savedHome;
}

TEST(ConvectionReference, CapeOfAPseudoAdiabatFromOurCcl) {
    for (const auto& row : convection_ref::kCape) {
        TTemp t = ReadFixture(row.file);
        const double r = MagnusDewPoint(Celsius(GetLevelDewpoint(t, 1)), Hpa(GetLevelPressure(t, 1))).ws;
        double pc = 0, tc = 0, top = 0;
        ASSERT_TRUE(ConvectiveCondensationLevel(t, r, pc, tc)) << row.file;
        EXPECT_NEAR(pc, row.pc, 0.1) << row.file;
        ASSERT_TRUE(ParcelAscent(t, nullptr, 3, pc, tc, 1, top, true)) << row.file;
        // our moist adiabat runs colder than the pseudo-adiabat: the moister the air, the more CAPE it loses
        EXPECT_LT(t.CloudTexts[0].Cape, row.cape) << row.file;
        EXPECT_GT(t.CloudTexts[0].Cape, 0.8 * row.cape) << row.file;
    }
}

TEST(ConvectionReference, ForecastMaximumOfTheSameEnergy) {
    for (const auto& row : convection_ref::kEnergy) {
        TTemp t = ReadFixture(row.file);
        t.Lat = 999;  // the fit of 50 degrees, unscaled
        t.DateTime = row.dateTime;
        t.Sunrise = 4.0;
        t.DayLength = 16.0;
        t.SunValue3 = 9999.0;
        t.InsolationPercent = row.sunshine;
        ASSERT_TRUE(ConvectionForecast(t, nullptr, 3, 0)) << row.sunshine;
        EXPECT_NEAR(t.ForecastMaxTemp.value_or(NAN), row.tmax, 0.3) << row.sunshine;
    }
}

}  // namespace
}  // namespace nv
