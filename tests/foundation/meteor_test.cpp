#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/meteor.h"
#include "support/test_support.h"

using namespace nv;

namespace {

std::vector<std::vector<double>> ReadTable(const std::string& name) {
    std::ifstream in(test::DataPath("formulas/" + name));
    std::vector<std::vector<double>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        for (char& c : line)
            if (c == ',') c = ' ';
        std::istringstream ls(line);
        std::vector<double> row;
        double v;
        while (ls >> v) row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

// Swapped quantities must not compile.
static_assert(!std::is_invocable_v<decltype(&MixingRatio), Hpa, Celsius>);
static_assert(!std::is_invocable_v<decltype(&MixingRatio), double, double>);
static_assert(!std::is_invocable_v<decltype(&PotentialTemp), Hpa, Celsius, Celsius>);
static_assert(!std::is_invocable_v<decltype(&Refractivity), Hpa, Celsius, Celsius>);
static_assert(!std::is_invocable_v<decltype(&CalcLCL), KgPerKg&, Hpa&, Celsius&, Celsius, Hpa, Celsius>);
static_assert(!std::is_invocable_v<decltype(&MoistAdiabat), Celsius, Hpa, Hpa>);

}  // namespace

TEST(Units, SpeedConversionsAndLabels) {
    EXPECT_EQ(KtToMps(10), 5);
    EXPECT_EQ(MpsToKt(5), 10);
    EXPECT_EQ(KmhToKt(25), 14);   // 13.5 -> even
    EXPECT_EQ(MpsToKmh(5), 18);
    EXPECT_EQ(Mps10ToKt(9999), 9999);
    EXPECT_EQ(TenthsToInt(9999), 9999);
    EXPECT_EQ(TenthsToInt(25), 2);  // halves to even
    EXPECT_EQ(TenthsToInt(35), 4);
    EXPECT_EQ(Mps10ToKt(100), 19);  // 10.0 m/s: 194 tenths of kt
    EXPECT_NEAR(KtToBeaufort(64), 11.58, 0.01);
    EXPECT_EQ(KtToBeaufort(70), 12);
    // every wind from 64 kt on is a hurricane, however strong: no mark at 200 kt
    for (double kt : {199.9, 200.0, 250.0, 400.0}) EXPECT_EQ(KtToBeaufort(kt), 12) << kt;
    EXPECT_EQ(KtToBeaufort(-1), 0);
    EXPECT_NEAR(FahrToCelsius(CelsiusToFahr(-40)), -40, 1e-12);

    TUnitSettings s;
    EXPECT_EQ(s.windUnit, 'K');
    EXPECT_EQ(s.pressureMode, 1);
    const char* shortTexts[] = {"\xB0" "C", "\xB0" "C", "\xB0" "C/10", "\xB0" "F", " K"};
    for (int mode = 0; mode <= 4; ++mode) {
        s.temperatureMode = mode;
        EXPECT_EQ(TempUnitShortText(s), shortTexts[mode]) << mode;
    }
    EXPECT_EQ(TempUnitText(s), " Kelvin");
    EXPECT_EQ(WindUnitText(s, 'd'), "mps/10");
    EXPECT_EQ(WindUnitText(s, 'X'), "");
    EXPECT_EQ(PressUnitText(s), "hPa/10");

    s.windUnit = 'M';
    SaveWindUnit(s, 'K');
    EXPECT_EQ(s.savedWindUnit, ' ');
    SaveWindUnit(s, 'M');
    s.windUnit = 'K';
    RestoreWindUnit(s);
    EXPECT_EQ(s.windUnit, 'M');
    EXPECT_EQ(s.savedWindUnit, ' ');
}

TEST(Moisture, VapourPressureAndHumidity) {
    // 99 is the missing mark of formula results, not a temperature.
    EXPECT_EQ(SatVaporPressure(Celsius(99)), 0);
    EXPECT_EQ(SatVaporPressure(Celsius(-99)), 0);
    EXPECT_NEAR(SatVaporPressure(Celsius(0)), 6.1078, 1e-12);
    EXPECT_EQ(RelHumidity(Celsius(10), Celsius(12)), 100);
    // the cold of a polar night has a humidity too; beyond the formula's range there is
    // none, not a dry 0 %
    EXPECT_NEAR(RelHumidity(Celsius(-81), Celsius(-90)).value_or(-1), 19.6, 0.1);
    EXPECT_FALSE(RelHumidity(Celsius(-20), Celsius(-99)));
    EXPECT_FALSE(RelHumidityIce(Celsius(-99.5), Celsius(-99.5)));
    EXPECT_NEAR(*RelHumidity(Celsius(20), Celsius(10)), 52.6, 0.2);
    EXPECT_NEAR(*RelHumidity(Celsius(20), Celsius(-60)), 0.07, 0.01);  // very dry air is a value
    // Too little vapour has no dew point.
    EXPECT_EQ(DewPointFromVapor(Hpa(0.00001)), 99);
    EXPECT_EQ(DewPointFromVapor(Hpa(0)), 99);
    for (int set = 1; set <= 3; ++set) {
        SetVaporFormula(set);
        for (double t : {-40.0, -5.0, 0.0, 12.5, 35.0})
            EXPECT_NEAR(DewPointFromVapor(Hpa(SatVaporPressure(Celsius(t)))), t, 1e-9) << set << " " << t;
    }
    SetVaporFormula(1);
    // Over ice the saturation pressure is lower, so the humidity is higher; set 1 is back afterwards.
    EXPECT_GT(*RelHumidityIce(Celsius(-10), Celsius(-12)), *RelHumidity(Celsius(-10), Celsius(-12)));
    EXPECT_NEAR(SatVaporPressure(Celsius(0)), 6.1078, 1e-12);
    EXPECT_NEAR(DewPointFromRH(Celsius(20), 0.5), 9.3, 0.1);
    // Mixing ratio and its Magnus inverse meet.
    const MagnusSaturation m = MagnusDewPoint(Celsius(15), Hpa(850));
    EXPECT_NEAR(MagnusDewPoint(Hpa(850), KgPerKg(m.ws)), 15, 1e-9);
    EXPECT_EQ(MagnusDewPoint(Hpa(850), KgPerKg(0)), 9999);
    EXPECT_NEAR(MixingRatio(Celsius(10), Hpa(1000)), 0.00766, 0.0001);
}

// Desert heat of 50-54 degrees against Hyland-Wexler (tests/tools/extreme_refs.py).
TEST(Moisture, HeatOfDesertStations) {
    struct {
        double t, td, es, rh;
    } cases[] = {
        {49.9, 40.0, 122.887, 60.08}, {50.0, 45.0, 123.499, 77.68}, {51.0, 20.0, 129.759, 18.02},
        {52.0, 30.0, 136.290, 31.15}, {54.0, 10.0, 150.199, 8.18},  {54.0, 50.0, 150.199, 82.22},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(SatVaporPressure(Celsius(c.t)), c.es, c.es * 0.003) << c.t;
        EXPECT_NEAR(RelHumidity(Celsius(c.t), Celsius(c.td)).value_or(-1), c.rh, 0.5) << c.t << " " << c.td;
        // a report with the humidity in place of the dew point
        EXPECT_NEAR(DewPointFromRH(Celsius(c.t), c.rh / 100), c.td, 0.1) << c.t << " " << c.td;
    }
}

TEST(Moisture, WetBulbLiesBetweenAndInvertsThePsychrometer) {
    struct {
        double t, td, p;
    } cases[] = {{20, 10, 1000}, {30, 25, 1010}, {5, -5, 900}, {-5, -8, 850}, {15, 15, 1000}};
    for (auto& c : cases) {
        const double tw = WetBulbTemp(Celsius(c.t), Celsius(c.td), Hpa(c.p));
        ASSERT_NE(tw, 99) << c.t << " " << c.td;
        EXPECT_GE(tw, c.td - 1e-9);
        EXPECT_LE(tw, c.t + 1e-9);
        EXPECT_NEAR(PsychrometerDewPoint(Celsius(tw), Celsius(c.t), Hpa(c.p)), c.td, 0.05);
    }
    // A dew point above the temperature: within rounding the air is saturated, beyond it
    // there is no wet bulb, never one warmer than the air.
    EXPECT_NEAR(WetBulbTemp(Celsius(20), Celsius(20.1), Hpa(1000)), 20, 0.05);
    EXPECT_EQ(WetBulbTemp(Celsius(20), Celsius(21), Hpa(1000)), 99);
}

TEST(Temperatures, EdgeCasesAndSimpleForms) {
    EXPECT_FALSE(PotentialTemp(Celsius(10), Celsius(0), Hpa(100)));
    EXPECT_NEAR(*PotentialTemp(Celsius(-50), Celsius(0), Hpa(100.5)), 157.35, 0.01);
    EXPECT_NEAR(*PotentialTemp(Celsius(15), Celsius(0), Hpa(1000)), 15, 1e-12);
    EXPECT_FALSE(EquivalentTemp(Celsius(10), Celsius(0), Hpa(10)));
    EXPECT_FALSE(ThetaESimple(Celsius(10), Celsius(0), Hpa(9)));
    // Results at and beyond 99 degrees are results: a humid Gulf-coast afternoon, a hot
    // plateau's potential temperature.
    EXPECT_GT(*EquivalentTemp(Celsius(35), Celsius(30), Hpa(1005)), 99);
    EXPECT_GT(*ThetaESimple(Celsius(35), Celsius(30), Hpa(1005)), 99);
    EXPECT_GT(*ThetaE(Celsius(38), Celsius(27), Hpa(1008)), 99);
    EXPECT_GT(*PotentialTemp(Celsius(40), Celsius(0), Hpa(500)), 99);
    EXPECT_NEAR(VirtualTemp(Celsius(30), Celsius(25), Hpa(1000)), 33.7, 0.1);
    // A dry column of 0 degrees: 29.2653 * ln 2 * 273.15.
    EXPECT_NEAR(Thickness(Hpa(1000), Celsius(0), Celsius(-98.9), Hpa(500), Celsius(0), Celsius(-98.9)),
                29.2653 * std::log(2.0) * 273.15, 0.05);
}

// Bolton (1980): LCL temperature eq. 15, theta-e eq. 43.
TEST(Temperatures, ThetaEAndLclAgainstBolton) {
    const auto rows = ReadTable("bolton.csv");
    ASSERT_GT(rows.size(), 100u);
    for (const auto& r : rows) {
        const Celsius t(r[0]), td(r[1]);
        const Hpa p(r[2]);
        KgPerKg w(0);
        Hpa pl(0);
        Celsius tl(0);
        CalcLCL(w, pl, tl, p, t, td);
        // The search stops within 1 % of the mixing ratio (about 0.15 K of dew point) and
        // uses its own Magnus set and kappa 0.286 (Bolton 0.2854): 0.35 K.
        EXPECT_NEAR(tl.v, r[3], 0.35) << r[0] << " " << r[1] << " " << r[2];
        // The closed form lacks Bolton's factors (1 - 0.28e-3 r) in the exponent and
        // (1 + 0.81e-3 r) on the moisture term and fits L differently: up to 3 % of the
        // moisture part theta-e - theta at r up to 35 g/kg. Its kappa 0.28574 for 0.2854 and
        // the rounding of the table add below 0.15 K.
        const double theta = (r[0] + 273.15) * std::pow(1000 / r[2], 0.2854) - 273.15;
        EXPECT_NEAR(ThetaE(t, td, p).value_or(-999), r[4], 0.15 + 0.03 * (r[4] - theta))
            << r[0] << " " << r[1] << " " << r[2];
    }
}

TEST(Levels, CalcLclRejectsNonsense) {
    KgPerKg w(1);
    Hpa pl(0);
    Celsius tl(0);
    CalcLCL(w, pl, tl, Hpa(1000), Celsius(20), Celsius(99));
    EXPECT_EQ(pl.v, 1);
    EXPECT_EQ(tl.v, -100);
    CalcLCL(w, pl, tl, Hpa(1000), Celsius(20), Celsius(20));
    EXPECT_NEAR(pl.v, 1000, 10);
    EXPECT_NEAR(tl.v, 20, 1);
}

TEST(Levels, MoistAdiabatAgainstScipyPseudoAdiabat) {
    const auto rows = ReadTable("pseudoadiabat.csv");
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) {
        const double got = MoistAdiabat(Hpa(r[0]), Celsius(r[1]), Hpa(r[2]));
        // The routine's latent heat (4060 J/cal) and kappa 0.286 against a modern
        // pseudo-adiabat: within 1 K at 900-500 hPa, 2.5 K up to 200 hPa for warm parcels.
        const double tol = r[2] >= 500 ? 1.0 : 2.5;
        EXPECT_NEAR(got, r[3], tol) << r[0] << " " << r[1] << " " << r[2];
    }
}

// Same integration in 1-hPa steps, as an estimate of the error of 10-hPa steps.
double FineMoistAdiabat(double p0, double t0, double p1) {
    double p = p0, t = t0 + 273.15;
    while (p > p1) {
        const double next = std::max(p1, p - 1);
        t = MoistAdiabatStep(Kelvin(t), Hpa(next), (next - p) / ((next + p) / 2));
        p = next;
    }
    return t - 273.15;
}

TEST(Levels, MoistAdiabatMatchesTheDiagramCurves) {
    const auto rows = ReadTable("moist_adiabats.txt");
    ASSERT_EQ(rows.size(), 16u);
    const double p[32] = {1000, 950, 900, 850, 800, 750, 700, 650, 600, 550, 500, 450, 400, 375, 350, 325,
                          300,  275, 250, 225, 200, 175, 150, 125, 100, 75,  50,  40,  30,  20,  15,  10};
    for (std::size_t c = 0; c < rows.size(); ++c) {
        ASSERT_EQ(rows[c].size(), 32u);
        const double t0 = rows[c][0] / 10;
        for (int i = 0; i < 32; ++i) {
            const double got = MoistAdiabat(Hpa(1000), Celsius(t0), Hpa(p[i]));
            // The curves are tenths (0.05) of the same 10-hPa integration settled to 0.01 K,
            // but were built level by level with the old stop rule, which overshoots levels
            // such as 375 or 15 hPa and comes back. Each such detour runs the step error
            // twice; it is negligible for the cool curves down to 20 hPa and grows where
            // 10 hPa is a large part of the pressure or the air holds much vapour.
            const double tol = 0.06 + 2 * std::fabs(got - FineMoistAdiabat(1000, t0, p[i]));
            EXPECT_NEAR(got, rows[c][i] / 10, tol) << "curve " << c + 1 << " at " << p[i];
        }
    }
}

TEST(Levels, MoistAdiabatEndsAtTheTargetPressure) {
    const double direct = MoistAdiabat(Hpa(1000), Celsius(20), Hpa(503));
    const double twoLegs = MoistAdiabat(Hpa(510), Celsius(MoistAdiabat(Hpa(1000), Celsius(20), Hpa(510))), Hpa(503));
    EXPECT_NEAR(direct, twoLegs, 1e-9);
    EXPECT_GT(direct - MoistAdiabat(Hpa(1000), Celsius(20), Hpa(500)), 0.1);
    EXPECT_EQ(MoistAdiabat(Hpa(700), Celsius(5), Hpa(700)), 5);
    // Air hotter than its pressure can hold vapour for: the estimates never settle.
    EXPECT_EQ(MoistAdiabatStep(Kelvin(340), Hpa(100), -0.1), 99);
    EXPECT_EQ(MoistAdiabat(Hpa(110), Celsius(66.85), Hpa(100)), 99);
    // Pressures that are no pressures end at once instead of stepping forever.
    EXPECT_EQ(MoistAdiabat(Hpa(1000), Celsius(10), Hpa(0)), 99);
    EXPECT_EQ(MoistAdiabat(Hpa(1000), Celsius(10), Hpa(std::nan(""))), 99);
    EXPECT_EQ(MoistAdiabat(Hpa(1e9), Celsius(10), Hpa(500)), 99);
}

TEST(Levels, PressureAltitudeAgainstIcaoAtmosphere) {
    Hpa p(1013.2);
    double ft = -1;
    PressureAltitudeFt(p, ft, false);
    EXPECT_EQ(ft, 0);
    // Low ground under high pressure: to the table's first point of -2000 ft.
    for (double hpa : {1050.0, 1060.0, 1070.0, 1080.0}) {
        p = Hpa(hpa);
        PressureAltitudeFt(p, ft, false);
        // ICAO: 1080 hPa lies at -1777 ft
        const double icao = (1 - std::pow(hpa / 1013.25, 0.190263)) * 44330.8 / 0.3048;
        EXPECT_NEAR(ft, icao, 15) << hpa;
    }
    p = Hpa(1090);
    PressureAltitudeFt(p, ft, false);
    EXPECT_EQ(ft, 0);
    ft = 200000;
    PressureAltitudeFt(p, ft, true);
    EXPECT_EQ(p.v, 0);
    for (const auto& r : ReadTable("icao.csv")) {
        ft = r[0];
        PressureAltitudeFt(p, ft, true);
        // Straight lines between table points 1000-5000 ft apart bow off the exponential
        // by up to 0.8 %. The table's own points agree with the standard to 0.02 % up to
        // 50000 ft; above it they lie up to 3.1 % low (95000 ft: 13.3 for 13.72 hPa).
        const double tol = r[0] <= 50000 ? 0.008 : 0.008 + 0.031;
        EXPECT_NEAR(p.v, r[1], r[1] * tol) << r[0];
        double back = 0;
        PressureAltitudeFt(p, back, false);
        EXPECT_NEAR(back, r[0], 1e-6 * std::max(1.0, std::fabs(r[0]))) << r[0];
        if (r[0] >= 0 && r[0] <= 30000) {
            // Same standard atmosphere in metres. The routine's 0.02257/km for 0.0065/288.15
            // shifts ln p by 5.2561 * 1.3e-5 * h / (1 - 0.02257 h), h in km; integer metres
            // move it by up to 0.06 hPa.
            const double km = r[0] * 0.3048 / 1000;
            const double tol = r[1] * 5.2561 * 1.3e-5 * km / (1 - 0.02257 * km) + 0.06;
            EXPECT_NEAR(QnhToQfe(static_cast<int>(r[0] * 0.3048 + 0.5), Hpa(1013.25)), r[1], tol) << r[0];
        }
    }
    EXPECT_EQ(QnhToQfe(9999, Hpa(1000)), 1000);
    EXPECT_EQ(QnhToQfe(500, Hpa(1100)), 1100);
    EXPECT_FALSE(IsValidQFF(Hpa(869)));
    EXPECT_TRUE(IsValidQFF(Hpa(869.1)));
    EXPECT_FALSE(IsValidQFF(Hpa(1100)));
    EXPECT_FALSE(IsValidQFE(Hpa(500)));
    EXPECT_TRUE(IsValidQFE(Hpa(500.1)));
}

TEST(WindAndOther, ChillGeostrophicRefractivity) {
    EXPECT_EQ(WindChill(Celsius(10.1), 20), 99);
    EXPECT_EQ(WindChill(Celsius(-10), 2), 99);
    // The index holds up to 10 degrees (tests/tools/extreme_refs.py).
    struct {
        double t, kt, index;
    } mild[] = {{5.5, 10, 1.879}, {8.0, 20, 3.481}, {10.0, 30, 5.252}, {6.0, 40, -1.055}};
    for (const auto& m : mild) EXPECT_NEAR(WindChill(Celsius(m.t), m.kt), m.index, 0.01) << m.t << " " << m.kt;
    // Environment Canada table: -10 degrees at 20 km/h gives -17.9.
    EXPECT_NEAR(WindChill(Celsius(-10), 20 * 0.54), -17.9, 0.05);
    EXPECT_FALSE(GeostrophicWind(Hpa(1000), Celsius(10), 0, Hpa(4), 300));
    EXPECT_FALSE(GeostrophicWind(Hpa(1000), Celsius(10), 50, Hpa(4), 0));
    // 400 Pa over 555.6 km at 50 N in air of 1.2305 kg/m3: 5.24 m/s; 99 kt is a wind.
    EXPECT_NEAR(*GeostrophicWind(Hpa(1000), Celsius(10), 50, Hpa(4), 300), 5.24 / 0.5147, 0.02);
    EXPECT_NEAR(*GeostrophicWind(Hpa(1000), Celsius(10), 50, Hpa(4), 300 * 5.24 / 0.5147 / 99), 99, 0.2);
    EXPECT_NEAR(SoundSpeed(Celsius(15)), 340.1, 0.1);
    EXPECT_NEAR(RefractivityDry(Celsius(15), Hpa(1013.25)), 272.9, 0.1);
    // Humid air adds the wet term: e = 17.02 hPa at a dew point of 15.
    EXPECT_NEAR(Refractivity(Celsius(20), Celsius(15), Hpa(1013.25)) - RefractivityDry(Celsius(20), Hpa(1013.25)),
                77.6 * 4810 * 17.02 / (293.15 * 293.15), 0.02);
    EXPECT_NEAR(IsaDeviation(1000, 2, Celsius(8.5)), 2, 1e-12);
}

TEST(WindSea, GivenRowsComeOutExactlyAndTablesAreMonotonic) {
    const double durations[] = {0.1, 0.5, 1, 2, 3, 6, 9, 12, 18, 24, 36, 48, 72, 96};
    const double rows[2][14] = {{0.8, 2.0, 2.8, 4.3, 5.4, 8.0, 10.0, 12.0, 14.0, 16.0, 18.0, 20.0, 21.0, 21.0},
                                {0.6, 1.5, 2.3, 3.4, 4.2, 6.0, 7.5, 9.0, 11.0, 11.5, 13.0, 14.0, 15.0, 15.0}};
    const double winds[2] = {60, 50};
    double h = 0, t = 0;
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < 14; ++i) {
            ASSERT_TRUE(WaveFromFetch(h, t, 4000, durations[i], winds[w]));
            EXPECT_DOUBLE_EQ(h, rows[w][i]) << winds[w] << " kt " << durations[i] << " h";
        }
    ASSERT_TRUE(WaveFromFetch(h, t, 0.6, 96, 60));
    EXPECT_DOUBLE_EQ(h, 0.8);
    EXPECT_DOUBLE_EQ(t, 2.3);
    ASSERT_TRUE(WaveFromFetch(h, t, 4000, 0.1, 60));
    EXPECT_DOUBLE_EQ(t, 2.5);

    // Never less sea for more wind, time or fetch, on a grid between the axis points.
    const double fetches[] = {0.6, 0.8, 2, 7, 25, 80, 250, 700, 2500, 4000};
    const double times[] = {0.1, 0.3, 1.5, 5, 15, 40, 96};
    for (double f : fetches)
        for (double d : times) {
            double ph = -1, pt = -1;
            for (double w = 10; w <= 60; w += 2.5) {
                ASSERT_TRUE(WaveFromFetch(h, t, f, d, w));
                EXPECT_GE(h, ph) << f << " " << d << " " << w;
                EXPECT_GE(t, pt) << f << " " << d << " " << w;
                double hf, tf, hd, td;
                WaveFromFetch(hf, tf, std::min(4000.0, f * 1.5), d, w);
                WaveFromFetch(hd, td, f, std::min(96.0, d * 1.5), w);
                EXPECT_GE(hf, h);
                EXPECT_GE(tf, t);
                EXPECT_GE(hd, h);
                EXPECT_GE(td, t);
                ph = h, pt = t;
            }
        }

    struct {
        double f, d, w;
    } outside[] = {{10, 10, 9}, {10, 10, 61}, {10, 0.09, 20}, {10, 97, 20}, {0.5, 10, 20}, {4001, 10, 20}};
    for (auto& o : outside) EXPECT_FALSE(WaveFromFetch(h, t, o.f, o.d, o.w)) << o.f << " " << o.d << " " << o.w;
}

TEST(Comfort, TempHumidityClassIsTheApparentTemperature) {
    // Steadman's apparent temperature on the scale 10..35 degrees = 0..100 %
    // (tests/tools/extreme_refs.py), over the whole range of heat, humidity and wind: humid
    // air above 23 hPa and heat from 40 degrees read their class like any other.
    struct {
        double t, e, wind, steadman;
    } refs[] = {{30, 20, 7, 80.3},  {30, 20, 8, 78.9},   {30, 20, 9, 77.4},   {30, 20, 10, 76.0},
                {30, 20, 11, 74.6}, {30, 3, 5, 60.8},    {30, 6.9, 0, 73.1},  {39.9, 5, 0, 100.0},
                {35, 0, 12, 66.7},  {20, 4, 2, 26.4},    {21, 23.07, 20, 29.6}, {21, 22.67, 20, 29.1},
                {40, 20, 0, 100.0}, {40, 20, 30, 87.2},  {45, 60, 25, 100.0}, {14, 16, 0, 21.1}};
    for (const auto& r : refs)
        EXPECT_NEAR(TempHumidityClass(0, Celsius(r.t), Hpa(r.e), r.wind).value_or(-1), r.steadman, 1)
            << r.t << " " << r.e << " " << r.wind;
    // n from 5 up adds n - 4 degrees: 7 adds 3 (12 %)
    EXPECT_NEAR(*TempHumidityClass(7, Celsius(30), Hpa(20), 10) - *TempHumidityClass(0, Celsius(30), Hpa(20), 10), 12, 1);
    EXPECT_FALSE(TempHumidityClass(0, Celsius(NAN), Hpa(20), 10));
}
