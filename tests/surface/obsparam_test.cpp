// Map-parameter values of groups 1 to 4 for one record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/cloudtexts.h"
#include "archive/dcbcontents.h"
#include "foundation/dcolor.h"
#include "surface/obsparam.h"
#include "synop_fixture.h"

namespace nv {
namespace {

struct Value {
    bool ok = false;
    std::string t1, t2;
    Rgb c1, wind;
    int dir = 0, speed = 0, icon = 0, style = 0;
    double value = 0;
};

Value Eval(TOBSPlotter& p, const TObs& o, int code) {
    TOBSbuffer b;
    EXPECT_TRUE(DcbBuildRecord(b, o));
    DcbSetRecord(p.Reader, b.record, 1);
    Value v;
    int dot = 0, colourValue = 0;
    double second = 0;
    v.ok = ObsParamValue(p, static_cast<std::uint16_t>(code), dot, v.dir, v.speed, v.icon, v.value, second, v.style,
                         colourValue);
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
        {4016, "/", 9999},  // weather family: a later group
        {5001, "/", 9999},
    };
    for (const Case& c : cases) {
        const Value v = Eval(p, Full(), c.code);
        EXPECT_TRUE(v.ok);
        EXPECT_EQ(v.t1, c.text) << c.code;
        EXPECT_NEAR(v.value, c.value, 0.01) << c.code;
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
    EXPECT_NEAR(v.value, 22.36, 0.01);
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
    EXPECT_EQ(v.t1, "29");
    EXPECT_EQ(v.wind, WindSpeedColor(29));
    v = Eval(p, o, 4034);
    EXPECT_EQ(v.t1, "58");
    EXPECT_EQ(v.speed, 58);
    EXPECT_EQ(v.c1, WindSpeedColor(58));
    TObs calmGust = Full();
    Settings().wind_arrows_if_gust_nil = true;
    EXPECT_EQ(Eval(p, calmGust, 4031).t1, "");
    Settings().wind_arrows_if_gust_nil = false;
    Settings().show_items_with_wind_arrows = false;
    EXPECT_EQ(Eval(p, calmGust, 4031).t1, "/");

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

}  // namespace
}  // namespace nv
