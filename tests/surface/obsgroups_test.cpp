// Values of groups 5 to 9 that need more than one record field: gust windows,
// precipitation periods, freezing levels, comparison and forecast terms, the soil profile.
#include <gtest/gtest.h>

#include <QDir>
#include <fstream>
#include <map>
#include <sstream>
#include <cmath>
#include <functional>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include "archive/cloudtexts.h"
#include "archive/dcbcontents.h"
#include "archive/mwetter.h"
#include "foundation/dcolor.h"
#include "foundation/dtime.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "surface/obsparam.h"
#include "surface/plotcells.h"
#include "surface/synopstr.h"
#include "synop_fixture.h"
#include "support/test_support.h"

namespace nv {
namespace {

struct Result {
    std::string t1, t2;
    Rgb c1, c2;
    int speed = 0, dot = 0;
    std::optional<double> value;
};

Result Eval(TOBSPlotter& p, const TObs& o, int code, double term = test::FixtureTerm()) {
    TOBSbuffer b;
    EXPECT_TRUE(DcbBuildRecord(b, o));
    DcbSetRecord(p.Reader, b.record, 1);
    DcbDecodeCloud(p.Reader);
    Result r;
    int dir = 0, icon = 0, style = 0, colourValue = 0;
    std::optional<double> second;
    ObsParamValue(p, static_cast<std::uint16_t>(code), term, r.dot, dir, r.speed, icon, r.value, second,
                  style, colourValue);
    r.t1 = p.Text1;
    r.t2 = p.Text2;
    r.c1 = p.Colour1;
    r.c2 = p.Colour2;
    return r;
}

TObs At(int hour) {
    TObs o = test::FixtureObs(10001, 50, 10);
    o.dateTime = std::floor(o.dateTime) + hour / 24.0;
    o.windDirection = 27;
    o.windSpeed = 50;  // 10 kt
    return o;
}

// Gust fields: the period gust (6 h at 06, 3 h at 09, 1 h at 10 UTC), the last
// hour's and the 10-minute gust; with fallback the others stand in.
TEST(GustWindowText, PeriodTextsFallbacksAndStrongGustThreshold) {
    test::SynopFixture fx;
    constexpr std::int16_t n = kMissing;
    struct Case {
        int hour, period, lastHour, tenMinutes, code;
        bool fallback, threshold;
        int unitMode;
        std::string text;
        bool ownColour;
    };
    const std::vector<Case> cases = {
        {6, 150, n, n, 4031, true, true, 0, "29/6hr", true},
        {9, 150, n, n, 4031, true, true, 0, "29/3hr", true},
        {10, 150, n, n, 4031, true, true, 0, "29/1hr", true},
        {6, n, 250, n, 4031, true, true, 0, "49/1hr", false},  // last hour stands in
        {6, n, 250, n, 4031, false, true, 0, "", false},       // no fallback: nothing
        {6, n, n, 300, 4031, true, true, 0, "58/10min", false},
        {9, 150, n, 300, 4032, true, true, 0, "58/10min", false},
        {10, 150, n, n, 4032, true, true, 0, "29/1hr", true},  // at 10 UTC the period gust is the last hour's
        {6, 150, 250, 300, 4033, true, true, 0, "58/10min", true},
        {6, 150, 250, n, 4033, true, true, 0, "49/1hr", false},
        {6, 70, n, n, 4031, true, true, 0, "", false},  // 14 kt: neither 25 kt nor 10 kt above the mean
        {6, 70, n, n, 4031, true, false, 0, "14/6hr", true},
        {6, 150, n, n, 4031, true, true, 1, "29kt/6hr", true},
        {6, 150, n, n, 4031, true, true, -1, "29 /6hr", true},
    };
    TOBSPlotter p;
    for (const Case& c : cases) {
        Settings().gust_thresholt_25kt = c.threshold;
        TObs o = At(c.hour);
        o.furtherSpeeds[0] = static_cast<std::int16_t>(c.period);
        o.furtherSpeeds[1] = static_cast<std::int16_t>(c.lastHour);
        o.furtherSpeeds[2] = static_cast<std::int16_t>(c.tenMinutes);
        TOBSbuffer b;
        ASSERT_TRUE(DcbBuildRecord(b, o));
        DcbSetRecord(p.Reader, b.record, 1);
        int gust = 0;
        Rgb colour;
        const std::string text = DcbTimeWindowText(p.Reader, c.code, c.fallback, c.unitMode, gust, colour);
        const std::string what = std::to_string(c.hour) + " UTC " + std::to_string(c.code) + " " + c.text;
        EXPECT_EQ(text, c.text) << what;
        EXPECT_EQ(gust == kMissing, c.text.empty()) << what;
        if (!c.text.empty()) {
            EXPECT_EQ(colour, c.ownColour ? WindSpeedColor(Mps10ToKt(gust)) : DefaultValueColour()) << what;
        }
    }

    // 4017: the gust of the configured window as Text2; the barb shows the gust
    Settings().gust_thresholt_25kt = true;
    TObs o = At(6);
    o.furtherSpeeds = {150, 250, 300, n, n};
    for (auto [ref, text, kt] : {std::tuple{0, "58/10min", 58}, std::tuple{1, "49/1hr", 49}, std::tuple{6, "29/6hr", 29}}) {
        Settings().wind_ref = ref;
        const Result r = Eval(p, o, 4017);
        EXPECT_EQ(r.t2, text) << ref;
        EXPECT_EQ(r.speed, kt) << ref;
    }
}

TEST(ObsParamValue, EdgeCasesOfGroupsFiveToNine) {
    test::SynopFixture fx;
    TStationRecord st = test::CatalogueStation(10001, 50, 10, "PLAIN");
    st.value = 0;
    fx.AddStation(st);
    struct Case {
        const char* what;
        int code;
        std::function<void(TObs&)> set;
        std::string t1;
        double value = kMissing;
    };
    auto precip = [](int tenths, int minutes) {
        return [=](TObs& o) {
            o.group12Words[1] = static_cast<std::int16_t>(tenths);  // word 5
            o.group12Bytes[1] = static_cast<std::uint8_t>(minutes);  // byte 7
        };
    };
    const std::vector<Case> cases = {
        {"freezing level at 730 m, 0.8 degC", 5026, [](TObs& o) { o.station.elevation = 730, o.temperatures[0] = 8; }, "700", 700},
        {"freezing level at 730 m, 1.2 degC", 5026, [](TObs& o) { o.station.elevation = 730, o.temperatures[0] = 12; }, "/"},
        {"freezing level at 310 m, 0.4 degC", 5026, [](TObs& o) { o.station.elevation = 310, o.temperatures[0] = 4; }, "300", 300},
        {"freezing level at 310 m, 0.6 degC", 5026, [](TObs& o) { o.station.elevation = 310, o.temperatures[0] = 6; }, "/"},
        {"freezing level below 200 m", 5026, [](TObs& o) { o.station.elevation = 150, o.temperatures[0] = 0; }, "/"},
        {"wet-bulb freezing level not reached", 5027,
         [](TObs& o) { o.station.elevation = 730, o.temperatures[0] = 80, o.temperatures[1] = 20, o.pressures[0] = 930; }, "."},
        {"2.4 mm over 30 minutes", 9001, precip(24, 30), "4.8", 4.8},
        {"2.4 mm over 0 minutes: as given", 9001, precip(24, 0), "2.4*", 2.4},
        {"2.4 mm without minutes", 9001, precip(24, 255), "2.4*", 2.4},
        {"one hour", 9002, precip(24, 60), "2.4", 2.4},
        {"below one mm", 9002, precip(4, 60), ".4", 0.4},
        {"no precipitation", 9002, precip(0, 60), "NULL", 0},
        {"missing amount", 9002, precip(kMissing, 60), "/"},
        {"soil and ground missing", 5037, [](TObs&) {}, "/"},
        {"soil only", 5037, [](TObs& o) { o.keyedTemperatures[1] = -15; }, "-2"},
        {"water minus air", 5052, [](TObs& o) { o.temperatures[0] = 125, o.temperatures[10] = 100; }, "-2.5", -25},
        {"water minus dew point", 5053, [](TObs& o) { o.temperatures[1] = 80, o.temperatures[10] = 100; }, "2.0", 20},
        {"soil depth outside the table", 5030, [](TObs& o) { o.keyedTemperatures[0] = kMissing; }, "/"},
        {"alternative sea-level pressure", 4011, [](TObs& o) { o.pressures = {950.0, 9999.0, 1013.0}; }, "13Q", 1013},
        {"snow depth as a marker", 9006, [](TObs& o) { o.group13Words[0] = 30; }, "\xB5", 30},
        // values as a forecaster reads them
        {"QNH of 30.40 inHg: whole hPa, rounded down", 4014, [](TObs& o) { o.pressures = {9999.0, 9999.0, 1029.46}; },
         "29", 1029},
        // QNH 1016.7 from QFF 1010 at 1000 m and 25 degC (column 28.25 degC mean, ICAO standard),
        // rounded down once
        {"substitute QNH of a warm station", 4014,
         [](TObs& o) { o.station.elevation = 1000, o.temperatures[0] = 250, o.pressures = {9999.0, 1010.0, 9999.0}; },
         "16", 1016},
        // a hot plateau: QFF 1013 at 2000 m and 25 degC is QNH 1031.8, where the station's
        // linear correction of the same QFF read 1033
        {"substitute QNH of a hot plateau station", 4014,
         [](TObs& o) { o.station.elevation = 2000, o.temperatures[0] = 250, o.pressures = {9999.0, 1013.0, 9999.0}; },
         "31", 1031},
        // a dew point above the temperature: within the rounding of two tenths the air is
        // saturated, beyond it the dew point is dropped (and logged) and no wet bulb warmer
        // than the air is shown
        {"dew point 0.1 K above the temperature", 5004,
         [](TObs& o) { o.temperatures[0] = 200, o.temperatures[1] = 201, o.pressures[0] = 1000; }, "20", 20},
        {"dew point 1 K above the temperature", 5004,
         [](TObs& o) { o.temperatures[0] = 200, o.temperatures[1] = 210, o.pressures[0] = 1000; }, "/"},
        {"dew point 1 K above the temperature, itself", 5002,
         [](TObs& o) { o.temperatures[0] = 200, o.temperatures[1] = 210; }, "/"},
        // a METAR without any sky group in fog: its ceiling is not known, not at the ground
        {"no sky group in fog", 7011,
         [](TObs& o) { o.kindDigit = 4, o.cloud.visibility = 0.8, o.cloud.layerCount = 0; }, "/"},
        {"no sky group in fog, above the station", 7012,
         [](TObs& o) { o.kindDigit = 4, o.cloud.visibility = 0.8, o.cloud.layerCount = 0; }, "/"},
        {"the same QNH in place of the sea-level pressure", 4011,
         [](TObs& o) { o.pressures = {9999.0, 9999.0, 1029.46}; }, "29Q", 1029},
        {"a scattered layer is no ceiling", 7011,
         [](TObs& o) { o.cloud.totalCover = o.cloud.lowCover = 4, o.cloud.layers[0] = {4, 255, 250}, o.cloud.layerCount = 1; },
         "SCT", kCeilingNone},
        {"visibility of 80 statute miles", 7009, [](TObs& o) { o.cloud.visibility = 128.7; }, "129", 128.7},
        {"cloud types: none reported", 7015, [](TObs& o) { o.cloud.totalCover = 0; }, "/"},
        {"cloud symbols of a low cloud type", 7016, [](TObs& o) { o.cloud.totalCover = 3, o.cloud.cloudTypes[0] = 5; }, ""},
    };
    TOBSPlotter p;
    WindowSwitches().precipPeriod = 1;
    for (const Case& c : cases) {
        TObs o = test::FixtureObs(10001, 50, 10);
        c.set(o);
        const Result r = Eval(p, o, c.code);
        EXPECT_EQ(r.t1, c.t1) << c.what;
        if (c.value != kMissing) {
            EXPECT_NEAR(r.value.value_or(NAN), c.value, 1e-6) << c.what;
        }
    }

    // Settings that change what an amount shows
    TObs o = test::FixtureObs(10001, 50, 10);
    precip(5, 60)(o);
    WindowSwitches().precipMinimum = 3;  // below 1 mm: nothing
    EXPECT_EQ(Eval(p, o, 9002).t1, "/");
    WindowSwitches().precipMinimum = 1;
    o.group12Words[0] = 50;  // word 2: 5 mm over the block's period
    o.group12Bytes[0] = 12;  // byte 4: of 12 hours
    WindowSwitches().precipPeriod = 6;
    Result r = Eval(p, o, 9002);
    EXPECT_EQ(r.t1, "5");
    EXPECT_EQ(r.c1, DefaultWindColour());  // another period than the chosen one
    WindowSwitches().precipPeriod = 12;
    EXPECT_EQ(Eval(p, o, 9002).c1, ColorScale1To50(5.0));
    o.group12Words[2] = 123;  // word 0: 24 hours
    WindowSwitches().precipPeriod = 24;
    EXPECT_EQ(Eval(p, o, 9002).t1, "12.3");

    // Soil frost: the depths of the frozen layer joined by "-"
    TObs soil = test::FixtureObs(10001, 50, 10);
    soil.keyedTemperatures = {-20, -10, 10, 20, 30, 40, 50};
    EXPECT_EQ(Eval(p, soil, 5039).t1.substr(0, 2), "0-");
    // GAFOR of a station with a height and a catalogue value: ceiling class "/" visibility class
    TObs gafor = test::FixtureObs(10001, 50, 10);
    gafor.cloud.visibility = 20;
    gafor.cloud.code = 100;
    r = Eval(p, gafor, 6005);
    ASSERT_EQ(r.t1.size(), 3u) << r.t1;
    EXPECT_EQ(r.t1[1], '/');
    // Without the catalogue value 6004-6006 give nothing
    StationCatalogue().records.front().value = 255;
    EXPECT_EQ(Eval(p, gafor, 6005).t1, "/");
}

// Mountain stations (1500-2300 m) and desert heat: the derived temperatures take the
// station pressure. References from tests/tools/extreme_refs.py (Hyland-Wexler, Bolton).
TEST(ObsParamValue, MountainStationsAndDesertHeat) {
    test::SynopFixture fx;
    fx.AddStation(test::CatalogueStation(10001, 50, 10, "PLAIN"));
    struct {
        int elevation;
        double p, t, td, wetBulb, equivalent, thetaESimple, theta, thetaE;
    } cases[] = {
        {1619, 835.0, 20.0, 0.0, 9.468, 31.190, 47.280, 35.498, 50.011},
        {1850, 810.0, 10.0, -5.0, 3.295, 18.021, 36.089, 27.570, 37.713},
        {2300, 770.0, 2.5, -3.0, 0.036, 12.387, 34.525, 23.871, 35.952},
        {1500, 850.0, 30.0, 12.0, 18.049, 55.214, 70.820, 44.408, 77.580},
    };
    TOBSPlotter p;
    for (const auto& c : cases) {
        TObs o = test::FixtureObs(10001, 50, 10);
        o.station.elevation = c.elevation;
        o.temperatures[0] = static_cast<std::int16_t>(RoundHalfEven(c.t * 10));
        o.temperatures[1] = static_cast<std::int16_t>(RoundHalfEven(c.td * 10));
        o.pressures[0] = c.p;
        const struct {
            int code;
            double expected, tolerance;
        } codes[] = {{5004, c.wetBulb, 0.1},     {5020, c.equivalent, 0.5}, {5021, c.thetaESimple, 0.6},
                     {5022, c.theta, 0.05},      {5023, c.thetaE, 0.5}};
        for (const auto& k : codes) {
            const Result r = Eval(p, o, k.code);
            EXPECT_NE(r.t1, "/") << c.elevation << " m, code " << k.code;
            EXPECT_NEAR(r.value.value_or(NAN), k.expected, k.tolerance) << c.elevation << " m, code " << k.code;
        }
        // Without the station pressure, the QFE of the sea-level pressure stands in.
        o.pressures = {9999.0, 9999.0, 1015.0};
        EXPECT_NE(Eval(p, o, 5022).t1, "/") << c.elevation;
    }
    // The wet bulb near 0 degrees marks the freezing level at the station's height.
    TObs crest = test::FixtureObs(10001, 50, 10);
    crest.station.elevation = 2300;
    crest.temperatures[0] = 25;
    crest.temperatures[1] = -30;
    crest.pressures[0] = 770.0;
    EXPECT_EQ(Eval(p, crest, 5027).t1, "2300");
    // 50 degrees with a dew point of 45: 77.7 % (Hyland-Wexler), not 0.
    TObs desert = test::FixtureObs(10001, 50, 10);
    desert.temperatures[0] = 500;
    desert.temperatures[1] = 450;
    EXPECT_EQ(Eval(p, desert, 5060).t1, "78");
}

// Over the forecaster's whole range of weather (-60..55 degC, dew points up to the
// temperature, station pressures of 500-1085 hPa, calm to 150 kt) every code that computes
// a value from temperature, dew point, pressure and wind has one: no result is lost to a
// missing mark (a theta-e of 108 degC, a comfort class of 99 %), and each keeps to what
// it is. The comfort class moves by a few percent for a small step of any input.
TEST(ObsParamValue, ComputedValuesOverTheWholeRangeOfWeather) {
    test::SynopFixture fx;
    fx.AddStation(test::CatalogueStation(10001, 50, 10, "PLAIN"));
    TOBSPlotter p;
    auto obs = [](double t, double td, double pressure, int knots) {
        TObs o = test::FixtureObs(10001, 50, 10);
        o.temperatures[0] = static_cast<std::int16_t>(RoundHalfEven(t * 10));
        o.temperatures[1] = static_cast<std::int16_t>(RoundHalfEven(td * 10));
        o.pressures = {pressure, 1013.2, 9999.0};
        o.unitLetter = 'K';
        o.windDirection = 27;
        o.windSpeed = static_cast<std::int16_t>(knots);
        return o;
    };
    auto value = [&](const TObs& o, int code) {
        const Result r = Eval(p, o, code);
        return r.t1.empty() || r.t1[0] == '/' ? std::nullopt : r.value;
    };
    for (double t : {-60.0, -45.0, -30.0, -15.0, 0.0, 10.0, 20.0, 30.0, 40.0, 50.0, 55.0})
        for (double spread : {0.0, 2.0, 10.0, 30.0})
            for (double pressure : {500.1, 700.0, 850.0, 1013.2, 1085.0})
                for (int knots : {0, 3, 20, 60, 150}) {
                    const double td = t - spread;
                    const TObs o = obs(t, td, pressure, knots);
                    SCOPED_TRACE(std::to_string(t) + "/" + std::to_string(td) + " degC, " + std::to_string(pressure) +
                                 " hPa, " + std::to_string(knots) + " kt");
                    const auto wet = value(o, 5004), equivalent = value(o, 5020), simple = value(o, 5021),
                               theta = value(o, 5022), thetaE = value(o, 5023), comfort = value(o, 5025),
                               humidity = value(o, 5060), spreadValue = value(o, 5041);
                    const std::pair<int, const std::optional<double>*> all[] = {
                        {5004, &wet},    {5020, &equivalent}, {5021, &simple},   {5022, &theta},
                        {5023, &thetaE}, {5025, &comfort},    {5060, &humidity}, {5041, &spreadValue}};
                    bool complete = true;
                    for (const auto& [code, v] : all) {
                        EXPECT_TRUE(v->has_value()) << code;
                        complete = complete && v->has_value();
                    }
                    if (!complete) continue;
                    EXPECT_NE(Eval(p, o, 5007).t2, "");  // the wet bulb beside the weather
                    EXPECT_GE(*wet, td - 0.06);
                    EXPECT_LE(*wet, t + 0.06);
                    EXPECT_GE(*equivalent, t - 0.05);
                    EXPECT_GE(*simple, *theta - 0.05);
                    EXPECT_GE(*thetaE, *theta - 0.5);
                    EXPECT_TRUE(*comfort >= 0 && *comfort <= 100);
                    EXPECT_TRUE(*humidity >= 0 && *humidity <= 100);
                    // the wind chill wherever the index holds: up to 10 degC, above 5 km/h
                    if (t <= 10 && knots >= 3) {
                        EXPECT_TRUE(value(o, 5024));
                    }
                    if (pressure == 1013.2) {
                        EXPECT_TRUE(value(o, 4102));  // the convective cloud base from the QFF
                        // a small step of the temperature, the dew point or the wind
                        const TObs steps[] = {obs(t + 0.1, td, pressure, knots), obs(t, td - 0.1, pressure, knots),
                                              obs(t, td, pressure, knots + 1)};
                        for (const TObs& s : steps) EXPECT_NEAR(value(s, 5025).value_or(-99), *comfort, 3);
                    }
                }
}

// Comparison codes read the same station in the term before; forecast codes the forecast file.
TEST(ObsParamValue, ComparisonAndForecastTerms) {
    test::SynopFixture fx;
    nv::test::TempDir dir;
    const std::string base = dir.path().toStdString() + "/";
    Settings().DCB_file = base + "YYYYMMDDHH.DCB";
    Settings().fcs_file = base + "fcs/YYYYMMDDHH.dcb";
    Settings().timestep = 1.0 / 24.0;
    const double term = test::FixtureTerm();
    auto write = [](const std::string& path, const std::vector<TObs>& obs) {
        TOBSbuffer w;
        ASSERT_TRUE(DcbOpenWrite(w, path, false));
        for (const TObs& o : obs) DcbEncodeObs(w, o);
        DcbClose(w);
    };
    TObs a = test::FixtureObs(10001, 50, 10), b = test::FixtureObs(10002, 51, 10);
    a.temperatures[0] = 130;
    a.group13Words[0] = 30;
    a.cloud.totalCover = 6;
    a.pressures[1] = 1013.2;
    b.temperatures[0] = 100;
    TObs before = a;
    before.dateTime = term - 1.0 / 24.0;
    before.temperatures[0] = 100;
    before.group13Words[0] = 999;  // a special code counts as 0
    TObs early = b;  // b's record two hours before: no match for a one-hour step
    early.dateTime = term - 2.0 / 24.0;
    // a special ten minutes before the hour comes first in the file: the nearest report counts
    TObs special = before;
    special.dateTime = term - 70.0 / 1440.0;
    special.kindDigit = 6;
    special.temperatures[0] = 90;
    write(base + "2026010111.DCB", {early, special, before});

    TOBSPlotter p;
    ASSERT_TRUE(LoadCompareTableForCode(p, fx.Term(), 5044, false));
    Result r = Eval(p, a, 5044);
    EXPECT_EQ(r.t1, "3");
    EXPECT_EQ(r.value, 30);
    EXPECT_EQ(r.c1, ColorScaleMinus10To10(3.0));
    EXPECT_EQ(Eval(p, b, 5044).t1, "/");  // only a record of another time
    r = Eval(p, a, 9005);
    EXPECT_EQ(r.t1, "+30");
    before.group13Words[0] = 30;
    write(base + "2026010111.DCB", {before});
    LoadCompareTableForCode(p, fx.Term(), 9005, false);
    EXPECT_EQ(Eval(p, a, 9005).t1, "NULL");

    // no forecast file: "/" and no difference to rank
    ASSERT_TRUE(LoadCompareTableForCode(p, fx.Term(), 8101, false));
    r = Eval(p, a, 8101);
    EXPECT_EQ(r.t1, "/");
    EXPECT_FALSE(r.value);
    QDir().mkpath(QString::fromStdString(base + "fcs"));
    TObs fc = a;
    fc.temperatures[0] = 100;
    fc.cloud.totalCover = 2;
    fc.pressures[1] = 1010.0;
    TObs slight = test::FixtureObs(10003, 52, 10), slightFc = slight;  // 0.3 K above the forecast
    slight.temperatures[0] = 103;
    slightFc.temperatures[0] = 100;
    write(base + "fcs/2026010112.dcb", {fc, slightFc});
    LoadCompareTableForCode(p, fx.Term(), 8101, false);
    struct Case {
        int code;
        std::string text;
        double value;
    };
    for (const Case& c : {Case{8101, "+3", 30}, Case{8106, "+3", 3}, Case{8107, "+4", 4}}) {
        r = Eval(p, a, c.code);
        EXPECT_EQ(r.t1, c.text) << c.code;
        EXPECT_EQ(r.value, c.value) << c.code;
    }
    EXPECT_EQ(Eval(p, slight, 8101).t1, "0") << "a rise that rounds to nothing";
    EXPECT_EQ(Eval(p, b, 8101).t1, "/");  // station missing in the forecast
    FreeCompareTable(p);
}

// The soil profile: a dot per present value on its row of the table, none for a missing one.
TEST(SoilProfile, DotsOnTheRowsOfTheTable) {
    test::SynopFixture fx;
    TObs o = test::FixtureObs(10001, 50, 10);
    o.temperatures[0] = 50;    // 2 m
    o.temperatures[4] = -30;   // 5 cm above the ground
    o.keyedTemperatures = {10, 20, static_cast<std::int16_t>(kMissing), 40, 50, 60, 70};
    TOBSbuffer b, h;
    ASSERT_TRUE(DcbBuildRecord(b, o));
    DcbSetRecord(h, b.record, 1);
    RecordingCanvas canvas(200, 200);
    DcbValueWithUnitText(h, canvas, 50, 50, 100);
    std::vector<int> rows;
    for (const Primitive& pr : canvas.primitives)
        if (pr.kind == Primitive::Kind::Ellipse) rows.push_back((pr.points[0].y + pr.points[1].y - 1) / 2);
    std::vector<int> expected;
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) expected.push_back(100 - kProfileRows[i] * 48 / 240);
    EXPECT_EQ(rows, expected);
    // a warm value to the right of the 0 degC line, a cold one to the left
    int warmX = 0, coldX = 0;
    for (const Primitive& pr : canvas.primitives) {
        if (pr.kind != Primitive::Kind::Ellipse) continue;
        const int y = (pr.points[0].y + pr.points[1].y - 1) / 2, x = (pr.points[0].x + pr.points[1].x - 1) / 2;
        if (y == 100 - 240 * 48 / 240) warmX = x;
        if (y == 100 - 20 * 48 / 240) coldX = x;
    }
    EXPECT_GT(warmX, 100);
    EXPECT_LT(coldX, 100);
}

// The demo term against values computed independently from the observations it was
// built from (tests/tools/make_surface_refs.py): temperatures within the archive's
// tenths, humidity within 2 %, sun times within 2.5 minutes.
TEST(SurfaceReferences, DemoTermAgreesWithTheObservations) {
    test::SynopFixture fx;
    const std::string demo = std::string(NUBIVANE_SOURCE_DIR) + "/demo/";
    ASSERT_TRUE(LoadStationList(StationCatalogue(), test::SourceCopy("demo/wmo/stations.wmo")));
    WwRankingRead(WwRanking(), "no ranking file");
    Settings().timestep = 1.0 / 24.0;
    Settings().DCB_file = demo + "dcb/YYYY/MM/DD/YYYYMMDDHH.dcb";
    Settings().ceiling_cover = 4;
    WindowSwitches().precipPeriod = 1;
    fx.Term().term = EncodeDate(1993, 3, 12) + 0.5;
    fx.Term().synop = demo + "dcb/1993/03/12/1993031212.dcb";
    MapFrame& f = CurrentMap();
    f.SetMapSize(1800, 900);
    f.SetBoundsOnly(-180, -40, 80, 10);
    f.SetProjection(kPlatt);

    std::ifstream in(std::string(NUBIVANE_SOURCE_DIR) + "/tests/data/surface_refs_1993031212.csv");
    ASSERT_TRUE(in.good());
    std::map<std::string, std::vector<std::string>> refs;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> cols;
        std::stringstream ss(line);
        std::string c;
        while (std::getline(ss, c, ',')) cols.push_back(c);
        cols.resize(13);
        refs[cols[0]] = cols;
    }
    auto ref = [](const std::vector<std::string>& r, int col, double& v) {
        if (r[static_cast<std::size_t>(col)].empty()) return false;
        v = std::stod(r[static_cast<std::size_t>(col)]);
        return true;
    };

    TOBSPlotter p;
    LoadSynopTerm(p, fx.Term());
    ASSERT_GT(p.TermTable.count, 500);
    ASSERT_TRUE(LoadCompareTableForCode(p, fx.Term(), 5044, false));
    std::map<int, int> compared;
    for (std::int32_t i = 1; i <= p.TermTable.count; ++i) {
        TOBSbuffer& h = p.Reader;
        DcbSetRecord(h, p.TermTable.entries[static_cast<std::size_t>(i - 1)].record, 0);
        if (RoundHalfEven((h.dateTime - std::floor(h.dateTime)) * 1440.0) != 720) continue;  // the 12:00 reports
        const TStationRecord* st = PlotterStation(h);
        if (!st) continue;
        auto it = refs.find(st->iatCode);
        if (it == refs.end()) it = refs.find(st->locator);
        if (it == refs.end()) continue;
        const std::vector<std::string>& r = it->second;
        if (std::fabs(std::stod(r[1]) - DcbGetLatitude(h)) > 0.5) continue;
        const std::string id = r[0];
        DcbDecodeCloud(h);
        auto eval = [&](int code) {
            int dot = 0, dir = 0, speed = 0, icon = 0, style = 0, cv = 0;
            std::optional<double> value, second;
            ObsParamValue(p, static_cast<std::uint16_t>(code), fx.Term().term, dot, dir, speed, icon, value,
                          second, style, cv);
            return std::pair{p.Text1, value.value_or(NAN)};
        };
        double want = 0;
        struct Tenths {
            int code, col;
            double tolerance;
        };
        for (const Tenths& t : {Tenths{5001, 3, 1}, Tenths{5002, 4, 1}, Tenths{5041, 5, 2}, Tenths{5044, 7, 2}}) {
            if (!ref(r, t.col, want)) continue;
            const auto [text, value] = eval(t.code);
            ASSERT_NE(text, "/") << id << " " << t.code;
            EXPECT_NEAR(value, want * 10, t.tolerance) << id << " " << t.code;
            ++compared[t.code];
        }
        if (ref(r, 6, want)) {
            const auto [text, value] = eval(5060);
            if (text != "/") {  // a dew point from the humidity above the temperature gives none
                EXPECT_NEAR(value, want, 2) << id;
                ++compared[5060];
            }
        }
        if (ref(r, 8, want)) {
            EXPECT_NEAR(eval(9002).second, want, 0.051) << id;
            ++compared[9002];
        }
        {
            const auto [text, value] = eval(5024);
            const bool known = ref(r, 9, want);
            if (text != "/") {
                ASSERT_TRUE(known) << id << " wind chill outside the published range";
                EXPECT_NEAR(value, want, 0.3) << id;
                ++compared[5024];
            }
        }
        if (!r[10].empty()) {
            std::string state = eval(6001).first;
            if (state == "+") state = "BLU";  // blue without a ceiling
            EXPECT_EQ(state, r[10]) << id;
            ++compared[6001];
        }
        // events of the UTC day; a western sunset after 24 UTC belongs to the next one. Within
        // 2 minutes plus the half minute of the shown minute, south of 55 N; further north the
        // sun routine differs by up to about 3 minutes.
        if (std::stod(r[1]) < 55) {
            for (auto [code, col] : {std::pair{9101, 11}, std::pair{9102, 12}}) {
                const double hhmm = eval(code).second;
                const bool none = std::isnan(hhmm);  // no event in the UTC day: nothing to rank
                if (r[static_cast<std::size_t>(col)] == "none") {
                    EXPECT_TRUE(none || hhmm >= 23.57 || hhmm <= 0.03) << id << " " << code << " " << hhmm;
                } else {
                    ASSERT_TRUE(ref(r, col, want)) << id;
                    if (none && (want < 2 || want > 1438)) continue;  // at the edge of the day: either day's
                    const int hh = static_cast<int>(hhmm);
                    const double d = std::fmod(std::fabs(hh * 60 + (hhmm - hh) * 100 - want), 1440.0);
                    EXPECT_LE(std::min(d, 1440.0 - d), 2.5) << id << " " << code << " " << hhmm;
                }
                ++compared[code];
            }
        }
    }
    for (int code : {5001, 5002, 5041, 5044, 5060, 9002, 5024, 6001, 9101, 9102})
        EXPECT_GT(compared[code], 10) << code;
    FreeCompareTable(p);
    StationCatalogue().records.clear();
    StationCatalogue().locators.clear();
}

}  // namespace
}  // namespace nv
