// Map-parameter values for one record.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "archive/cloudtexts.h"
#include "archive/dcbcontents.h"
#include "foundation/dcolor.h"
#include "archive/mwetter.h"
#include "foundation/dtime.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "surface/obsparam.h"
#include "surface/synopstr.h"
#include "synop_fixture.h"

namespace nv {
namespace {

struct Value {
    bool ok = false;
    std::string t1, t2;
    Rgb c1, wind;
    int dir = 0, speed = 0, icon = 0, style = 0;
    std::optional<double> value;
};

Value Eval(TOBSPlotter& p, const TObs& o, int code, double term = test::FixtureTerm()) {
    TOBSbuffer b;
    EXPECT_TRUE(DcbBuildRecord(b, o));
    DcbSetRecord(p.Reader, b.record, 1);
    Value v;
    int dot = 0, colourValue = 0;
    std::optional<double> second;
    v.ok = ObsParamValue(p, static_cast<std::uint16_t>(code), term, dot, v.dir, v.speed, v.icon, v.value,
                         second, v.style, colourValue);
    v.t1 = p.Text1;
    v.t2 = p.Text2;
    v.c1 = p.Colour1;
    v.wind = p.WindColour;
    return v;
}

TObs Full() {
    TObs o = test::FixtureObs(10001, 50, 10);
    o.windDirection = 27;
    o.windSpeed = 100;  // 10 m/s
    o.temperatures[0] = 125;
    o.temperatures[1] = 80;
    o.pressures = {950.4, 1013.2, 1013.0};
    o.pressureWord = 12;
    o.pressureCode = 255;
    o.station.elevation = 250;
    return o;
}

TEST(ObsParamValue, CodesOfGroupsOneToFour) {
    test::SynopFixture fx;
    TStationRecord st = test::CatalogueStation(10001, 50, 10, "ZUGSPITZE", "-B-A-L-");
    st.locator = "EDDZ";
    st.iatCode = "ZSP";
    st.kind = 3;
    st.country = "BY ";
    fx.AddStation(st);
    TOBSPlotter p;
    struct Case {
        int code;
        std::string text;
        double value;
    };
    const std::vector<Case> cases = {
        {1001, "ZUGSPITZE", 9999},
        {1002, "10001", 9999},
        {1003, "EDDZ", 9999},
        {1004, "EDDZ", 9999},  // an airfield
        {1005, "3", 9999},
        {1007, "ZSP", 9999},
        {1008, "BY", 9999},
        {1006, "10001", 9999},
        {1011, "202601", 9999},
        {1012, "0101", 9999},
        {1013, "12:00", 9999},
        {1024, "250", 250},
        {3001, "19", 19},
        {4011, "132", 1013.2},
        {4013, "950", 950.4},
        {4014, "13", 1013},
        {4021, "+12?", 12},
        {4101, "14", 10144},
        {4016, "", 1013.2},  // weather family without weather or cover: the pressure beside an empty symbol
        {5001, "13", 125},
    };
    for (const Case& c : cases) {
        const Value v = Eval(p, Full(), c.code);
        EXPECT_TRUE(v.ok);
        EXPECT_EQ(v.t1, c.text) << c.code;
        if (c.value == kMissing) {
            EXPECT_FALSE(v.value) << c.code;  // nothing to rank
        } else {
            EXPECT_NEAR(v.value.value_or(NAN), c.value, 0.01) << c.code;
        }
        // a mountain station is underlined for identity codes and the wind and pressure codes
        EXPECT_EQ(v.style, c.code < 5000 ? 1 : 0) << c.code;
    }
    EXPECT_EQ(Eval(p, Full(), 3001).dir, 270);

    // without a locator or code the texts are empty; without the airfield flag there is nothing
    StationCatalogue().records.back() = test::CatalogueStation(10001, 50, 10, "PLAIN");
    for (int code : {1003, 1007}) EXPECT_EQ(Eval(p, Full(), code).t1, "") << code;
    EXPECT_EQ(Eval(p, Full(), 1004).t1, "/");
}

TEST(ObsParamValue, MissingAndImplausibleValuesStayMissing) {
    test::SynopFixture fx;
    TOBSPlotter p;
    TObs o = Full();
    o.pressures = {400.0, 860.0, 9999.0};
    o.pressureWord = 9999;
    o.windSpeed = 9999;
    for (int code : {3001, 4011, 4013, 4014, 4015, 4021, 4101, 4036}) EXPECT_EQ(Eval(p, o, code).t1, "/") << code;
    TObs calm = Full();
    calm.windSpeed = 0;
    calm.windDirection = 0;
    EXPECT_EQ(Eval(p, calm, 3001).t1, "NULL");
    Settings().marker_mode = true;
    EXPECT_EQ(Eval(p, Full(), 4011).t1, "\xB5");
    EXPECT_EQ(Eval(p, o, 4011).t1, "/");
}

TEST(ObsParamValue, SeaStateOfAShip) {
    test::SynopFixture fx;
    TOBSPlotter p;
    TObs o = Full();
    o.kindDigit = 2;
    o.ship = true;
    o.station.name = "DBBH";
    o.marineValues = {10, 6, 200, 20, 9, 9999, 9999, 9999, 9999, 9999};  // waves 10, swell 20 from 200
    o.codes[0] = '4';  // course: south-east
    o.codes[1] = '3';  // speed code
    Value v = Eval(p, o, 2011);
    EXPECT_NEAR(v.value.value_or(NAN), 22.36, 0.01);
    EXPECT_EQ(v.speed, 22);
    EXPECT_EQ(v.t1, "8/22~");  // period weighted by the squared heights
    EXPECT_EQ(v.dir, 200);
    v = Eval(p, o, 2012);
    EXPECT_EQ(v.t1, "6/10~");
    v = Eval(p, o, 2013);
    EXPECT_EQ(v.t1, "9/20");
    v = Eval(p, o, 2021);
    EXPECT_EQ(v.t1, "DBBH");
    EXPECT_EQ(v.dir, (4 * 45 + 180) % 360);
    EXPECT_EQ(v.speed, 13);
    // station type filter
    p.Selection.ids = {"BUOY"};
    EXPECT_FALSE(Eval(p, o, 2011).ok);
    p.Selection.ids = {"SHIP"};
    EXPECT_TRUE(Eval(p, o, 2011).ok);
}

TEST(ObsParamValue, ConvectiveCloudBaseInGaforCeilingClasses) {
    test::SynopFixture fx;
    TOBSPlotter p;
    struct {
        int t, td;           // tenths of a degree
        int lowHft, highHft;  // where the base lies, hundreds of feet
        char gafor;
    } cases[] = {
        {200, 190, 1, 4, 'X'},
        {200, 185, 5, 9, 'M'},
        {125, 80, 10, 19, 'D'},
        {200, 120, 20, 49, 'O'},
    };
    for (auto& c : cases) {
        TObs o = Full();
        o.temperatures[0] = static_cast<std::int16_t>(c.t);
        o.temperatures[1] = static_cast<std::int16_t>(c.td);
        const Value v = Eval(p, o, 4102);
        ASSERT_EQ(v.t1.size(), 2u) << c.t << "/" << c.td;
        const int hft = std::stoi(v.t1);
        EXPECT_GE(hft, c.lowHft) << v.t1;
        EXPECT_LE(hft, c.highHft) << v.t1;
        EXPECT_EQ(v.c1, GaforClassColour(c.gafor)) << v.t1;
    }
    TObs wet = Full();
    wet.temperatures[1] = 130;  // dew point above the temperature
    EXPECT_EQ(Eval(p, wet, 4102).t1, "/");
}

TEST(ObsParamValue, ColoursOfGustsLevelHeightsAndMarineCodes) {
    test::SynopFixture fx;
    TOBSPlotter p;
    TObs o = Full();
    o.furtherSpeeds[3] = 200;  // 20 m/s: 39 kt
    o.furtherSpeeds[4] = 40;   // 4 m/s: 8 kt, too weak to show
    Value v = Eval(p, o, 4036);
    EXPECT_EQ(v.t1, "39");
    EXPECT_EQ(v.speed, 39);
    EXPECT_EQ(v.c1, WindSpeedColor(39));
    v = Eval(p, o, 4037);
    EXPECT_EQ(v.t1, "");
    EXPECT_EQ(v.speed, 8);

    // Gust peaks: the wind field of 4031, the further gust field of 4034; a
    // missing gust shows nothing while arrows are drawn for it.
    o.furtherSpeeds[0] = 150;  // 29 kt
    o.furtherSpeeds[2] = 300;  // 58 kt
    v = Eval(p, o, 4031);
    EXPECT_EQ(v.t1, "29/6hr");
    EXPECT_EQ(v.wind, WindSpeedColor(29));
    v = Eval(p, o, 4034);
    EXPECT_EQ(v.t1, "58/10min");
    EXPECT_EQ(v.speed, 58);
    EXPECT_EQ(v.c1, WindSpeedColor(58));
    TObs calmGust = Full();
    Settings().wind_arrows_if_gust_nil = true;
    EXPECT_EQ(Eval(p, calmGust, 4031).t1, "");
    Settings().wind_arrows_if_gust_nil = false;
    Settings().show_items_with_wind_arrows = false;
    EXPECT_EQ(Eval(p, calmGust, 4031).t1, "/");

    // Each gust code reads its own field: period, last hour, 10 minutes.
    TObs gusts = Full();
    gusts.furtherSpeeds[0] = 150;  // period: 29 kt
    gusts.furtherSpeeds[1] = 250;  // last hour: 49 kt
    gusts.furtherSpeeds[2] = 300;  // 10 minutes: 58 kt
    struct {
        int code, kt, barb;  // barb: the speed drawn, the gust for 4034/4035, else the wind
        const char* period;
    } gustCases[] = {{4031, 29, 19, "/6hr"},
                     {4032, 49, 19, "/1hr"},
                     {4033, 58, 19, "/10min"},
                     {4034, 58, 58, "/10min"},
                     {4035, 49, 49, "/1hr"}};
    for (auto& g : gustCases) {
        v = Eval(p, gusts, g.code);
        EXPECT_EQ(v.t1, std::to_string(g.kt) + g.period) << g.code;
        EXPECT_EQ(v.c1, WindSpeedColor(g.kt)) << g.code;
        EXPECT_EQ(v.wind, WindSpeedColor(g.kt)) << g.code;
        EXPECT_EQ(v.speed, g.barb) << g.code;
        EXPECT_NEAR(v.value.value_or(NAN), g.kt, 0.01) << g.code;
    }
    for (int code : {4032, 4033, 4035}) {  // missing gust, arrows off: no value
        v = Eval(p, calmGust, code);
        EXPECT_EQ(v.t1, "/") << code;
        EXPECT_EQ(v.c1, DefaultTextColour()) << code;
    }

    // Heights of the 700 and 850 hPa levels, each only in its own range.
    struct {
        double gpm;
        int code;
        std::string text;
        Rgb colour;
    } levels[] = {
        {3012, 4001, "3012", ColorScale2700To3200(3012)},
        {3012, 4002, "/", DefaultTextColour()},
        {1450, 4002, "1450", ColorScale1300To1550(1450)},
        {1450, 4001, "/", DefaultTextColour()},
    };
    for (auto& l : levels) {
        TObs level = Full();
        level.pressures[2] = l.gpm;
        v = Eval(p, level, l.code);
        EXPECT_EQ(v.t1, l.text) << l.code << " " << l.gpm;
        EXPECT_EQ(v.c1, l.colour) << l.code << " " << l.gpm;
    }

    TObs ship = Full();
    ship.kindDigit = 2;
    ship.ship = true;
    ship.station.name = "DBBH";
    ship.codes[0] = '4';  // course
    ship.codes[1] = '3';  // speed
    for (auto [code, text] : {std::pair{2022, "3"}, std::pair{2023, "4"}}) {
        v = Eval(p, ship, code);
        EXPECT_EQ(v.t1, text) << code;
        EXPECT_EQ(v.c1, BaseColors().aqua) << code;
    }
    ship.marineValues = {10, 6, 200, 20, 9, 9999, 9999, 9999, 35, 9999};  // measured waves 35 dm
    v = Eval(p, ship, 2014);
    EXPECT_EQ(v.t1, "35");
    EXPECT_EQ(v.c1, ColorScale1To12(3.5));
    EXPECT_EQ(v.wind, v.c1);
}

// Pressure tendency corrected for the ship's own movement.
TEST(ObsParamValue, ShipCorrectedTendency) {
    test::SynopFixture fx;
    TOBSPlotter p;
    struct {
        int tendency;
        char course, speed;
        std::string text, tendencyText;
        Rgb colour;
        int dir, barb;
    } cases[] = {
        // 19 kt from 270 at 50 N, course SE at 13 kt: 12 - sin(105) * 19 * sin(50)/8 * 13 = -10.8
        {12, '4', '3', "-11", "12", AviationColourSet().blu, 0, 13},
        {-5, '2', '/', "-5", "-5", AviationColourSet().red, 270, 0},  // speed unknown: nothing to correct
    };
    for (auto& c : cases) {
        TObs o = Full();
        o.kindDigit = 2;
        o.ship = true;
        o.station.name = "DBBH";
        o.pressureWord = static_cast<std::int16_t>(c.tendency);
        o.codes[0] = c.course;
        o.codes[1] = c.speed;
        const Value v = Eval(p, o, 4022);
        EXPECT_EQ(v.t1, c.text) << c.tendency;
        EXPECT_EQ(v.t2, c.tendencyText) << c.tendency;
        EXPECT_EQ(v.c1, c.colour) << c.tendency;
        EXPECT_EQ(v.wind, AviationColourSet().grn) << c.tendency;
        EXPECT_EQ(v.dir, c.dir) << c.tendency;
        EXPECT_EQ(v.speed, c.barb) << c.tendency;
    }
    TObs none = Full();
    none.pressureWord = 9999;
    const Value v = Eval(p, none, 4022);
    EXPECT_EQ(v.t1, "/");
    EXPECT_EQ(v.c1, DefaultTextColour());
}

TEST(ObsParamValue, StationKindIcons) {
    test::SynopFixture fx;
    fx.AddStation(test::CatalogueStation(10001, 50, 10, "R", "--R--L-"));
    TOBSPlotter p;
    struct Case {
        int kind;
        bool automatic;
        int icon;
    };
    for (const Case& c : std::vector<Case>{{1, false, 402}, {3, true, 406}, {4, false, 403}, {5, false, 405},
                                           {6, false, 404}, {7, false, 405}, {9, false, 410}}) {
        TObs o = Full();
        o.kindDigit = static_cast<std::uint8_t>(c.kind);
        o.automatic = c.automatic;
        const Value v = Eval(p, o, 1023);
        EXPECT_EQ(v.icon, c.icon) << c.kind;
        EXPECT_EQ(v.t1, "");
    }
    EXPECT_EQ(Eval(p, Full(), 1021).t1, "10001");  // flagged "R" in the catalogue
}

// Groups 5 to 9 on one record; the edge cases of the value rules.
TEST(ObsParamValue, CodesOfGroupsFiveToNine) {
    test::SynopFixture fx;
    fx.AddStation(test::CatalogueStation(10001, 50, 10, "PLAIN"));
    WwRankingRead(WwRanking(), "no ranking file");
    TOBSPlotter p;
    TObs o = Full();
    o.temperatures[4] = 123;   // word 8
    o.cloud.weatherWord = 61;  // -RA, ranked above the minimum
    o.cloud.totalCover = 6;
    o.cloud.stateBytes = {4, 15};
    o.group14Values[0] = 0;  // the two bytes of group 14
    o.group14Values[1] = 0;
    struct Case {
        int code;
        std::string t1, t2;
        double value;
        int icon;
    };
    const std::vector<Case> cases = {
        {5001, "13", "", 125, 0},      {5002, "8", "", 80, 0},
        {5041, "5", "", 45, 0},        {5042, "0", "", -2, 0},  // a difference: no "-0"
        {5060, "74", "", 74, 0},       {5006, "61 -RA", "13", 125, 61},
        {7005, "61 -RA", "", 0, 61},   {7001, "132", "+12", 0, 61},
        {7003, "61", "", 0, 0},        {7008, "4/15", "", 324, 324335},
        {9104, "NULL", "", 0, 0},
    };
    for (const Case& c : cases) {
        const Value v = Eval(p, o, c.code);
        EXPECT_EQ(v.t1, c.t1) << c.code;
        EXPECT_EQ(v.t2, c.t2) << c.code;
        if (c.code < 7000) {
            EXPECT_NEAR(v.value.value_or(NAN), c.value, 0.5) << c.code;
        }
        if (c.icon) {
            EXPECT_EQ(v.icon, c.icon) << c.code;
        }
    }
    // 5042: below -0.1 degrees the second default colour, up to 0 another
    Eval(p, o, 5042);
    const Rgb belowZero = p.Colour1;
    o.temperatures[4] = 125;
    Eval(p, o, 5042);
    EXPECT_NE(p.Colour1, belowZero);

    // 8001: rounded up to a multiple of five, multiples kept (a stored 10 shows "10", not "15")
    TObs special = Full();
    special.kindDigit = 9;
    const int stored[] = {5, 7, 10, 100};
    const char* shown[] = {"/", "10", "10", "100"};
    for (int k = 0; k < 4; ++k) {
        special.specialBytes[0] = static_cast<std::uint8_t>(stored[k]);
        TOBSbuffer b;
        ASSERT_TRUE(DcbBuildRecord(b, special));
        b.record[12] = 'M';  // special records carry the marker "M"
        DcbSetRecord(p.Reader, b.record, 1);
        int dot = 0, dir = 0, speed = 0, icon = 0, style = 0, colourValue = 0;
        std::optional<double> value, second;
        ObsParamValue(p, 8001, test::FixtureTerm(), dot, dir, speed, icon, value, second, style, colourValue);
        EXPECT_EQ(p.Text1, shown[k]) << stored[k];
    }
}

// Sunrise and sunset of Chicago O'Hare on 12 March 1993 against PyEphem (python3-ephem,
// horizon -0:50, no refraction model): 12:06:58 and 23:56:18 UTC. The texts are hhmm.
TEST(ObsParamValue, SunTimesAreHoursAndMinutes) {
    test::SynopFixture fx;
    fx.AddStation(test::CatalogueStation(72530, 41.98, -87.90, "ORD"));
    const double term = EncodeDate(1993, 3, 12) + 0.5;
    TOBSPlotter p;
    const TObs o = test::FixtureObs(72530, 41.98, -87.90);
    struct Case {
        int code;
        int minutes;  // UTC
    };
    for (const Case& c : {Case{9101, 12 * 60 + 7}, Case{9102, 23 * 60 + 56}}) {
        const Value v = Eval(p, o, c.code, term);
        ASSERT_TRUE(v.value);
        const int hh = static_cast<int>(*v.value);
        const int minutes = hh * 60 + RoundHalfEven((*v.value - hh) * 100);
        EXPECT_NEAR(minutes, c.minutes, 2) << c.code;
        EXPECT_EQ(v.t1.size(), 4u) << v.t1;
        EXPECT_EQ(std::stoi(v.t1), hh * 100 + (minutes - hh * 60)) << c.code;
    }
}

}  // namespace
}  // namespace nv
