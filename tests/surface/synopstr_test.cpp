// Observation values as texts in the display units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/dcolor.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/meteor.h"
#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"
#include "surface/synopstr.h"
#include "program_language.h"
#include "synop_fixture.h"

namespace nv {
namespace {

// Precipitation arrives in tenths of a millimetre, so 100 gives "10" and 5 gives "0.5"; -1 gives
// "~0" and 9999 gives an empty text rather than the "/" that the temperature and wind texts use.
TEST(ElementTexts, PrecipitationSnowAndBytes) {
    test::SynopFixture fx;
    for (const auto& [v, t] : std::vector<std::pair<int, std::string>>{
             {100, "10"}, {5, "0.5"}, {-1, "~0"}, {0, "0"}, {9999, ""}, {125, "12.5"}, {10, "1"}})
        EXPECT_EQ(PrecipToStr(v), t) << v;
    // Mode 1 converts to inches: 254 tenths are 25.4 mm, which is exactly "1.0". 3 tenths are
    // 0.0118 in, which shows as "0.01".
    UnitSettings().precipitationMode = 1;
    EXPECT_EQ(PrecipToStr(254), "1.0");
    EXPECT_EQ(PrecipToStr(1), "0.004");  // 0.1 mm = 0.0039 in
    EXPECT_EQ(PrecipToStr(3), "0.01");
    // In mode 1 the code 499 gives ">150", while in mode 0 (below) the same code gives ">400".
    EXPECT_EQ(SnowDepthToStr(499), ">150");
    EXPECT_EQ(SnowDepthToStr(993), "<0.4");
    // The mode goes back to 0 before the next cases, which expect the mode-0 texts: "/" for 999
    // and 9999, and "<1" for both 991 and 997.
    UnitSettings().precipitationMode = 0;
    for (const auto& [v, t] : std::vector<std::pair<int, std::string>>{
             {999, "/"}, {9999, "/"}, {499, ">400"}, {991, "<1"}, {997, "<1"}, {35, "35"}})
        EXPECT_EQ(SnowDepthToStr(v), t) << v;
    // Code 998 gives a letter that depends on the language. The language number is saved and
    // restored so that later checks see the language the fixture set.
    const std::uint8_t saved = Language().number;
    Language().number = 1;
    EXPECT_EQ(SnowDepthToStr(998), "F");
    Language().number = 2;
    EXPECT_EQ(SnowDepthToStr(998), "P");
    Language().number = saved;

    EXPECT_EQ(ByteToStrOrSlash(255), "/");
    EXPECT_EQ(ByteToStrOrSlash(7), "7");
    EXPECT_EQ(GroundStateText(255), "/       ");
    // ValueClass7 buckets a 16-bit value into classes 0 to 7: 0 is class 0, 1–4 class 1, 5–9 class
    // 2, 10–19 class 3, 20–49 class 4, 50–99 class 5, 100–199 class 6, and 200 up to 65535 class
    // 7.
    for (const auto& [v, c] : std::vector<std::pair<int, int>>{
             {0, 0}, {1, 1}, {4, 1}, {5, 2}, {9, 2}, {10, 3}, {19, 3}, {20, 4}, {49, 4}, {50, 5}, {99, 5}, {100, 6},
             {199, 6}, {200, 7}, {65535, 7}})
        EXPECT_EQ(ValueClass7(static_cast<std::uint16_t>(v)), c) << v;
}

TEST(ElementTexts, TemperaturesByMode) {
    test::SynopFixture fx;
    Settings().temperature_plusminus = true;
    struct Case {
        int mode, tenths;
        std::string text;
    };
    // Mode 0 rounds half away from zero, so 25 gives "3" and -25 gives "-3". Mode 1 keeps the
    // tenth, mode 2 prints the raw tenths, and mode 3 gives Fahrenheit: 10.0 °C is "50" and -40.0
    // °C is "-40".
    for (const Case& c : std::vector<Case>{{0, -3, "-0"}, {0, 25, "3"}, {0, -25, "-3"}, {0, 9999, "/"},
                                           {1, -3, "-0.3"}, {2, 125, "125"}, {3, 100, "50"}, {3, -400, "-40"}}) {
        UnitSettings().temperatureMode = c.mode;
        EXPECT_EQ(TempToStr(c.tenths), c.text) << c.mode << " " << c.tenths;
    }
    // A difference: no offset of 32 (10 K is 18 F), and no "-0", which marks a temperature
    // just below freezing: a difference that rounds to zero is 0.
    for (const Case& c : std::vector<Case>{{3, 100, "18"}, {3, -2, "0"}, {0, -3, "0"}, {0, -4, "0"},
                                           {0, -5, "-1"}, {0, 3, "0"}, {1, -3, "-0.3"}, {0, 9999, "/"}}) {
        // The cases trace the rounding edge: -4 tenths (-0.4) gives "0", but -5 tenths (-0.5)
        // rounds away from zero to "-1".
        UnitSettings().temperatureMode = c.mode;
        EXPECT_EQ(TempToStrUnit(c.tenths), c.text) << c.mode << " " << c.tenths;
    }
    UnitSettings().temperatureMode = 3;
    // TempToStrWidth right-aligns the converted text to the width: 10.0 °C in mode 3 becomes "50"
    // padded to "  50".
    EXPECT_EQ(TempToStrWidth(100, 4, ""), "  50");
    UnitSettings().temperatureMode = 0;
    Settings().temperature_plusminus = false;
    EXPECT_EQ(TempToStr(-3), "0");
    // For a missing value the fill text is right-aligned, so "/" at width 6 becomes five blanks
    // and a slash, and an empty fill gives blanks only. The fill "n.a." comes back unpadded.
    EXPECT_EQ(TempToStrWidth(9999, 6, "/"), "     /");
    EXPECT_EQ(TempToStrWidth(9999, 3, ""), "   ");
    EXPECT_EQ(TempToStrWidth(9999, 6, "n.a."), "n.a.");
    // Unlike TempToStr in mode 0, the width form keeps the tenth: -15 tenths at width 6 gives "
    // -1.5".
    EXPECT_EQ(TempToStrWidth(-15, 6, "/"), "  -1.5");
    Rgb c{1, 2, 3};
    // A missing temperature leaves the caller's colour untouched. A valid one sets it from the
    // -19..35 scale in whole degrees, so 300 tenths use 30.0.
    EXPECT_EQ(TempToStrColor(9999, c), "/");
    EXPECT_EQ(c, (Rgb{1, 2, 3}));
    TempToStrColor(300, c);
    EXPECT_EQ(c, ColorScaleMinus19To35(30.0));
}

TEST(ElementTexts, WindSpeedsByUnit) {
    test::SynopFixture fx;
    struct Case {
        char unit;
        int mps10;
        std::string text;
    };
    // Speeds come in tenths of m/s. With unit 'K', 50 (5 m/s, about 9.7 kt) gives "10". Both 9999
    // and a negative speed give "/".
    for (const Case& c : std::vector<Case>{{'D', 50, "50"}, {'M', 50, "05"}, {'K', 50, "10"}, {'H', 100, "36"},
                                           {'S', 100, "22"}, {'K', 0, "0"}, {'K', 9999, "/"}, {'K', -5, "/"},
                                           {'B', 100, " 5"}}) {
        UnitSettings().windUnit = c.unit;
        Rgb colour;
        EXPECT_EQ(WindSpeedToStrColor(c.mps10, colour), c.text) << c.unit << c.mps10;
        // Valid positive speeds take their colour from the knot value whatever the display unit. A
        // missing speed gets the default value colour, and zero speed has no colour check.
        if (c.text != "/" && c.mps10 > 0) {
            EXPECT_EQ(colour, WindSpeedColor(Mps10ToKt(c.mps10)));
        }
        if (c.text == "/") {
            EXPECT_EQ(colour, DefaultValueColour());
        }
    }
}

TEST(ElementTexts, PressuresTendenciesAndHeights) {
    test::SynopFixture fx;
    struct Case {
        bool marker;
        int width, decimals;
        double hpa;
        std::string text;
    };
    // Width 3 with one decimal keeps the last three digits of the tenths: 1013.2 gives "132", and
    // with the marker the last digit becomes "Q". 850.0 and 1100.0 give empty texts, while 999.5
    // at width 4 with no decimals rounds to "1000".
    for (const Case& c : std::vector<Case>{{false, 3, 1, 1013.2, "132"}, {true, 3, 1, 1013.2, "13Q"},
                                           {false, 3, 1, 850.0, ""},     {false, 6, 1, 1013.2, "1013.2"},
                                           {true, 6, 1, 1013.2, "1013.Q"}, {false, 2, 0, 1013.4, "13"},
                                           {false, 4, 0, 999.5, "1000"}, {false, 3, 1, 1100.0, ""}})
        EXPECT_EQ(FloatToStrWidth(c.marker, c.width, c.decimals, c.hpa), c.text) << c.hpa << " " << c.width;

    Rgb colour{1, 1, 1};
    // Positive values get a leading "+" and a colour from ColorScaleInt. 9999 gives an empty text
    // and leaves the colour as it was.
    EXPECT_EQ(SignedIntToStrColor(12, colour), "+12");
    EXPECT_EQ(colour, ColorScaleInt(12));
    EXPECT_EQ(SignedIntToStrColor(-7, colour), "-7");
    EXPECT_EQ(SignedIntToStrColor(0, colour), "0");
    colour = Rgb{1, 1, 1};
    EXPECT_EQ(SignedIntToStrColor(9999, colour), "");
    EXPECT_EQ(colour, (Rgb{1, 1, 1}));

    // Code 4001 shows 3012.4 rounded to "3012" on the 2700–3200 scale but blanks 1500. Code 4002
    // shows 1500 but blanks 2000.
    EXPECT_EQ(UpperValueToStrColor(4001, 3012.4, colour), "3012");
    EXPECT_EQ(colour, ColorScale2700To3200(3012.4));
    EXPECT_EQ(UpperValueToStrColor(4001, 1500, colour), "");
    EXPECT_EQ(UpperValueToStrColor(4002, 1500, colour), "1500");
    EXPECT_EQ(UpperValueToStrColor(4002, 2000, colour), "");

    // The height unit follows the heights setting, and for metres also the language: language 1
    // gives "m NN", language 2 gives "m MSL".
    Settings().heights = "feet";
    EXPECT_EQ(HeightUnitText(), "ft MSL");
    Settings().heights = "meters";
    const std::uint8_t saved = Language().number;
    Language().number = 1;
    EXPECT_EQ(HeightUnitText(), "m NN");
    Language().number = 2;
    EXPECT_EQ(HeightUnitText(), "m MSL");
    Language().number = saved;
}

TEST(ElementTexts, DayLengthAndSunTimes) {
    Rgb c;
    // Day length in hours: 12.5 is written as hours and minutes, "1230". The full day (24) is
    // coloured ylo, no day (0) amb, and other lengths blu.
    EXPECT_EQ(DayLengthToStr(24.0, c), "24");
    EXPECT_EQ(c, AviationColourSet().ylo);
    EXPECT_EQ(DayLengthToStr(0.0, c), "0");
    EXPECT_EQ(c, AviationColourSet().amb);
    EXPECT_EQ(DayLengthToStr(12.5, c), "1230");
    EXPECT_EQ(c, AviationColourSet().blu);

    c = Rgb{9, 9, 9};
    // Here the fraction is written as two decimal digits, not minutes: 6.25 gives "625" and 0.5
    // gives "050". Ordinary times leave the colour unchanged.
    EXPECT_EQ(SunTimeToStr(12.0, 6.25, c), "625");
    EXPECT_EQ(SunTimeToStr(12.0, 0.5, c), "050");
    EXPECT_EQ(c, (Rgb{9, 9, 9}));
    // A time of 99.0 yields a marker text whose choice depends on the day length: 24 hours gives
    // "MS" with ylo, 0 hours gives "PN" with noSunrise.
    EXPECT_EQ(SunTimeToStr(24.0, 99.0, c), "MS");
    EXPECT_EQ(c, AviationColourSet().ylo);
    EXPECT_EQ(SunTimeToStr(0.0, 99.0, c), "PN");
    EXPECT_EQ(c, AviationColourSet().noSunrise);
}

}  // namespace
}  // namespace nv

namespace nv {
namespace {

TEST(MapCaptions, LeadingBlankUnitsAndMslNote) {
    test::SynopFixture fx;
    UnitSettings().windUnit = 'K';
    // Every listed caption starts with exactly one blank; the second character is checked to be
    // non-blank.
    for (int code : {1001, 3001, 4011, 5001, 7009, 9002, 9205}) {
        const std::string c = MapParamCaption(code, fx.Term().term);
        ASSERT_FALSE(c.empty()) << code;
        EXPECT_EQ(c[0], ' ') << code;
        EXPECT_NE(c[1], ' ') << "one blank only: " << code;
    }
    EXPECT_NE(MapParamCaption(3001, fx.Term().term).find("10 min-"), std::string::npos);
    EXPECT_EQ(MapParamCaption(3001, fx.Term().term).substr(MapParamCaption(3001, fx.Term().term).size() - 5),
              " / kt");
    EXPECT_NE(MapParamCaption(4011, fx.Term().term).find(" QFF/QNH / "), std::string::npos);
    // With the MSL note on, the QFE caption for 4013 ends in " MSL)".
    WindowSwitches().mslNote = true;
    const std::string msl = MapParamCaption(4013, fx.Term().term);
    EXPECT_EQ(msl.substr(msl.size() - 5), " MSL)");
    EXPECT_NE(msl.find(" QFE"), std::string::npos);

    // At wind level 0 the upper-air captions carry no wind suffix. Level 500 appends ", 500 hPa
    // Wind", and the level is reset to 0 at the end.
    UpperAirWindLevel = 0;
    EXPECT_EQ(UpperAirParamCaption(144), "MAXWIND");
    EXPECT_EQ(UpperAirParamCaption(161), "TotalTotals");
    UpperAirWindLevel = 500;
    EXPECT_EQ(UpperAirParamCaption(161), "TotalTotals, 500 hPa Wind");
    // cp1252 like every caption: one byte for the degree sign
    EXPECT_NE(UpperAirParamCaption(223).find("850 hPa/FL050 (ISA 146 gpdm 5\xB0" "C)"), std::string::npos);
    UpperAirWindLevel = 0;
}

TEST(MapCaptions, EachNamesItsQuantityAndUnit) {
    test::SynopFixture fx;
    // Language 2 gives the English captions compared below, which is why the test stops if it
    // fails to load.
    test::ProgramLanguage english(2);
    ASSERT_TRUE(english.loaded());
    UnitSettings().temperatureMode = 0;
    UnitSettings().pressureMode = 1;  // the map prints the pressure coded, in tenths
    Settings().heights = "feet";
    const struct {
        int code;
        const char* caption;
    } cases[] = {
        {1004, " AMDA identifier"},
        {1024, " Station elevation / ft MSL"},
        {4001, " Geopotential 700 hPa / gpm"},
        {4101, " Pressure and tendency dp/3h"},
        {5008, " Extreme temperatures / \xB0" "Celsius"},
        // elevations in metres, whatever the height unit
        {5026, " Freezing level / m MSL"},
        {5027, " Wet-bulb freezing level / m MSL"},
        {5051, " Minimum temperature, departure from climate / K"},
        {8004, " Probability: Fog / %"},
        {9202, " Hourly sum Global radiation / J/cm\xB2"},
    };
    for (const auto& c : cases) EXPECT_EQ(MapParamCaption(c.code, fx.Term().term), c.caption) << c.code;
    Settings().heights = "meters";
    // A hit list ranks pressures in hPa, and says so over them; the QNH map writes whole hPa.
    const std::string map = MapParamCaption(4011, fx.Term().term);
    // The map caption ends " / hPa/10". The hit-list caption is the same text without its last
    // three characters, "/10". Code 4014 already reads whole hPa, so its two captions are equal.
    EXPECT_EQ(map.substr(map.size() - 9), " / hPa/10");
    EXPECT_EQ(HitListCaption(4011, fx.Term().term), map.substr(0, map.size() - 3));
    EXPECT_EQ(MapParamCaption(4014, fx.Term().term), HitListCaption(4014, fx.Term().term));
    EXPECT_TRUE(HitListCaption(4014, fx.Term().term).ends_with("QNH / hPa")) << HitListCaption(4014, fx.Term().term);
}

TEST(MapLegends, LinesInTheColoursOfTheMap) {
    test::SynopFixture fx;
    TDisplayForm w;
    // Each call replaces the form's lines: after 1001 has written nine lines, code 3003 leaves
    // none.
    MapLegendText(6002, w);
    // heading text, empty line, the table heading and six colour states
    ASSERT_EQ(w.MemoLines().size(), 9u);
    EXPECT_EQ(w.MemoLines()[3], "BLU(+) >=8   km");
    EXPECT_EQ(w.MemoLines()[8], "RED    < 0.8 km");

    MapLegendText(4013, w);
    ASSERT_GE(w.MemoLines().size(), 3u);
    // The QFE legend ends with the threshold line; only its last line is fixed here.
    EXPECT_EQ(w.MemoLines().back(), " >100m/<980 hPa");

    MapLegendText(1001, w);  // station names: the elevation scale
    ASSERT_EQ(w.MemoLines().size(), 9u);
    EXPECT_EQ(w.MemoLines()[1], "  >2750 m 9020 ft");

    MapLegendText(3003, w);  // a code without a legend writes nothing
    EXPECT_TRUE(w.MemoLines().empty());
}

}  // namespace
}  // namespace nv
