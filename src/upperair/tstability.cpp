/*
 * Computes the stability indices of the standard levels held in StdT and StdTd, each as a value
 * text, a rating text and a colour, and rates every index on the text as it is printed. The two
 * CAPE ratings first run the cloud, freezing-level and thunderstorm passes in compute-only mode,
 * then read the CAPE of cloud block 0. The wind shear part builds a layer around each wind level
 * and takes the heights of its ends from the sounding or from the standard atmosphere. From that
 * layer it derives the shear and a Richardson number; WindShearProfile looks the heights up once
 * for the whole profile. PrecipitableWater sums the mixing ratio over the temperature levels.
 */
#include "upperair/tstability.h"

#include <algorithm>
#include <cmath>

#include "foundation/dcolor.h"
#include "foundation/dlingua.h"
#include "foundation/dmath.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "upperair/tclouds.h"
#include "upperair/tconvect.h"

namespace nv {

namespace {

// Standard-level values start as 9999 (InitSounding), so any value below this bound counts as
// present.
constexpr double kMissingStd = 9000.0;
// Indexes into StdT, StdTd and kStdTempPressures.
constexpr std::size_t k1000 = 0, k850 = 2, k700 = 3, k500 = 4;

}  // namespace

bool HaveStdT(const TTemp& t, std::size_t k) { return t.StdT[k] < kMissingStd; }
// A dew point needs its temperature as well, and a dew point stored as the temperature minus 99 is
// caught by DewpointMissing.
bool HaveStdTd(const TTemp& t, std::size_t k) {
    return HaveStdT(t, k) && t.StdTd[k] < kMissingStd && !DewpointMissing(t.StdT[k], t.StdTd[k]);
}

namespace {

// The levels that Steinbeck, S and KO all need.
bool HaveAll(const TTemp& t) {
    return HaveStdTd(t, k850) && HaveStdTd(t, k700) && HaveStdTd(t, k500);
}

const std::string kNoValue = kMissingIndexValue;

std::string Value(double v) { return Real2Str(v, 2, 0); }

// The number a value text shows: every index is rated as printed, so that a
// value shown as 0 is not rated as below 0.
double Printed(const std::string& value) {
    // A '*' marks a KO value computed without 1000 hPa; it is removed so that the rest parses as a
    // number.
    double v = 0;
    std::string digits = value;
    digits.erase(std::remove(digits.begin(), digits.end(), '*'), digits.end());
    ParseDouble(Trim(digits), v);
    return v;
}

// Potential temperature in kelvin from a Celsius temperature, with the exponent 0.286 against 1000
// hPa.
double Theta(double tc, double p) { return (273.15 + tc) * std::pow(1000.0 / p, 0.286); }

}  // namespace

void Tpspot850Text(const TTemp& t, Rgb& color, std::string& rating, std::string& value) {
    (void)rating;
    // The 500 hPa temperature is checked although only 850 hPa enters the value.
    if (!HaveStdTd(t, k850) || !HaveStdT(t, k500)) {
        value = kNoValue;
        return;
    }
    const std::optional<double> theta = ThetaE(Celsius(t.StdT[k850]), Celsius(t.StdTd[k850]), Hpa(850));
    if (!theta) {
        value = kNoValue;
        return;
    }
    value = Value(*theta);
    const double v = Printed(value);
    // Palette slot by band of the printed value: 35 lies in 30..40 and takes slot 1, and 55 takes
    // slot 12. The rating is never touched.
    const int slot = v < 20 ? 15 : v < 30 ? 14 : v < 40 ? 1 : v < 50 ? 2 : 12;
    color = PaletteColor(slot, color);
}

void TotalTotalsText(const TTemp& t, Rgb& color, std::string& rating, std::string& value) {
    if (!HaveStdTd(t, k850) || !HaveStdT(t, k500)) {
        value = kNoValue;
        return;
    }
    // Example: T850 15, Td850 10, T500 -20 gives 15 + 10 + 40 = 65, which lies in the top band (55
    // and more), with text 1600 and RatingColor4.
    value = Value(t.StdT[k850] + t.StdTd[k850] - 2 * t.StdT[k500]);
    const double tt = Printed(value);
    int text = 1600;
    color = RatingColor4();
    if (tt < 46) text = 1597, color = RatingColor1();
    else if (tt < 53) text = 1598, color = RatingColor2();
    else if (tt < 55) text = 1599, color = RatingColor3();
    rating = GetLangText(text) + " " + GetLangText(1601);
}

// Lifts the 850 hPa parcel to its condensation level with CalcLCL, then on to 500 hPa; 9999 marks
// every case without a result.
double ShowalterIndex(const TTemp& t) {
    if (!HaveStdTd(t, k850) || !HaveStdT(t, k500)) return 9999.0;
    KgPerKg w(0);
    Hpa pl(0);
    Celsius tl(0);
    CalcLCL(w, pl, tl, Hpa(850), Celsius(t.StdT[k850]), Celsius(t.StdTd[k850]));
    // No usable condensation pressure (the formula's missing mark, zero, negative or NaN) ends the
    // computation here.
    if (pl.v == kMissingFormula || !(pl.v > 0)) return 9999.0;
    // a condensation level above 500 hPa leaves the parcel dry up to there
    const double tp = pl.v <= 500 ? Theta(t.StdT[k850], 850) * std::pow(500.0 / 1000.0, 0.286) - 273.15
                                  : MoistAdiabat(pl, tl, Hpa(500));
    // MoistAdiabat can return the formula's missing mark.
    if (tp == kMissingFormula) return 9999.0;
    // Positive when the parcel is colder than the air at 500 hPa: T500 -18 against a parcel at -23
    // gives 5, which ShowalterText rates with RatingColor1.
    return t.StdT[k500] - tp;
}

void ShowalterText(const TTemp& t, Rgb& color, std::string& rating, std::string& value) {
    // The index is computed twice, once for the check and once for the value.
    if (ShowalterIndex(t) == 9999.0) {
        value = kNoValue;
        return;
    }
    value = Value(ShowalterIndex(t));
    const double si = Printed(value);
    // Above 4 the two texts are joined in the other order. The values 4, 0 and -2 each fall into
    // the next band down.
    if (si > 4) {
        color = RatingColor1();
        rating = GetLangText(1603) + " " + GetLangText(1602);
    } else {
        int text = 1606;
        color = RatingColor4();
        if (si > 0) text = 1604, color = RatingColor2();
        else if (si > -2) text = 1605, color = RatingColor3();
        rating = GetLangText(1602) + " " + GetLangText(text);
    }
}

void DarkowIndexText(const TTemp& t, Rgb& color, std::string& rating, std::string& value) {
    if (!HaveStdTd(t, k850) || !HaveStdTd(t, k500)) {
        value = kNoValue;
        return;
    }
    const double w5 = MixingRatio(Celsius(t.StdTd[k500]), Hpa(500));
    const double w8 = MixingRatio(Celsius(t.StdTd[k850]), Hpa(850));
    // Example: T500 -15 and T850 10 with equal mixing ratios give (-25 + 40.5) * 0.24 = 3.72,
    // which is rated above 0 (text 1607, RatingColor1).
    value = Value((t.StdT[k500] - t.StdT[k850] + 2500 * (w5 - w8) + 40.5) * 0.24);
    const double di = Printed(value);
    int text = 1610;
    color = RatingColor4();
    if (di > 0) text = 1607, color = RatingColor1();
    else if (di > -1) text = 1608, color = RatingColor2();
    else if (di > -2) text = 1609, color = RatingColor3();
    rating = GetLangText(text) + " " + GetLangText(1611);
}

void SteinbeckText(const TTemp& t, Rgb& color, std::string& rating, std::string& value) {
    if (!HaveAll(t)) {
        value = kNoValue;
        return;
    }
    const double d = t.StdT[k850] - t.StdT[k500];
    const double s8 = t.StdT[k850] - t.StdTd[k850], s7 = t.StdT[k700] - t.StdTd[k700];
    // Example: T850 12 and T500 -14 give d 26. With spreads of 3 at 850 and 5 at 700 and Td850 9,
    // the result is "+". A d of 24.9, or a spread of exactly 7, gives "-".
    if (d >= 25 && s8 < 7 && s7 < 7 && t.StdTd[k850] >= -2) {
        value = "+";
        color = RatingColor3();
        rating = GetLangText(1612) + " " + GetLangText(1613);
    } else {
        value = "-";
        color = RatingColor1();
        rating = GetLangText(1614) + " " + GetLangText(1615);
    }
}

void SIndexText(const TTemp& t, Rgb& color, std::string& rating, std::string& value) {
    if (!HaveAll(t)) {
        value = kNoValue;
        return;
    }
    const double d = t.StdT[k850] - t.StdT[k500];
    const double s8 = t.StdT[k850] - t.StdTd[k850], s7 = t.StdT[k700] - t.StdTd[k700];
    // Lapse correction: d of 22 and less subtracts 6, d up to 25 subtracts 2, and d above 25
    // subtracts nothing.
    const double a = d <= 22 ? 6 : d <= 25 ? 2 : 0;
    // Example: d 26 with spreads 3 and 5 gives 52 - 3 - 5 - 0 = 44, in the 39..46 band (text
    // 1617).
    value = Value(2 * d - s8 - s7 - a);
    const double s = Printed(value);
    int text = 1618;
    color = RatingColor4();
    if (s < 39) text = 1616, color = RatingColor1();
    else if (s <= 46) text = 1617, color = RatingColor2();
    rating = GetLangText(text) + " " + GetLangText(1619);
}

void KOIndexText(const TTemp& t, Rgb& color, std::string& rating, std::string& value) {
    if (!HaveAll(t)) {
        value = kNoValue;
        return;
    }
    // Equivalent potential temperature at standard level k, computed at that level's standard
    // pressure.
    auto te = [&](std::size_t k) {
        return ThetaESimple(Celsius(t.StdT[k]), Celsius(t.StdTd[k]), Hpa(kStdTempPressures[k]));
    };
    const auto t700 = te(k700), t500 = te(k500), t850 = te(k850);
    // Without 1000 hPa, the 850 hPa value counts twice in place of the 850 and 1000 hPa pair, and
    // the value carries a "*".
    const auto t1000 = HaveStdTd(t, k1000) ? te(k1000) : std::nullopt;
    if (!t700 || !t500 || !t850) {
        value = kNoValue;
        return;
    }
    double ko = 0;
    std::string mark;
    if (t1000) {
        ko = (*t700 + *t500 - *t850 - *t1000) / 2;
    } else {
        ko = (*t700 + *t500 - 2 * *t850) / 2;
        mark = "*";
    }
    value = Value(ko) + mark;
    // Rated on the printed number, after Printed has removed the star.
    ko = Printed(value);
    int text = 1622;
    color = RatingColor4();
    if (ko > 6) text = 1620, color = RatingColor1();
    else if (ko > 2) text = 1621, color = RatingColor2();
    rating = GetLangText(text) + " " + GetLangText(1623);
}

// The passes below fill t.CloudTexts, and ThunderstormForecast runs after the cloud layers and
// freezing levels it reads.
std::optional<double> SoundingCape(TTemp& t) {
    // both parcels start at the ground
    if (!SoundingHasGround(t)) return std::nullopt;
    CloudLayersText(t, 3);
    FreezingLevelsText(t, 3);
    // a parcel that rose into a gap in the levels has no CAPE known
    if (!ThunderstormForecast(t, nullptr, 3, 1) || t.CloudTexts[0].GapBelow > 0) return std::nullopt;
    // Read from block 0 as the thunderstorm analysis left it.
    return t.CloudTexts[0].Cape;
}

void CapeClassOf(std::optional<double> cape, Rgb& color, std::string& rating, std::string& value) {
    if (!cape) {
        rating.clear();
        value.clear();
        return;
    }
    const double raw = *cape;
    // Rounded to tens, half to even: 1234 J/kg gives 123.4, then 123, then 1230; 1235 gives 123.5,
    // then 124, then 1240. A CAPE of 10 or less leaves the value empty and rates the raw CAPE.
    value = raw > 10 ? std::to_string(RoundHalfEven(raw / 10.0, 0) * 10) : std::string();
    const double shown = value.empty() ? raw : Printed(value);
    if (shown < 100) rating = "Stable", color = RatingColor1();
    else if (shown < 1000) rating = "Marginally Unstable", color = RatingColor2();
    else if (shown < 2500) rating = "Moderately Unstable", color = RatingColor3();
    else if (shown < 3500) rating = "Very Unstable", color = RatingColor4();
    else rating = "Extremely Unstable", color = RatingColor5();
}

void UpdraftSpeedOf(std::optional<double> cape, Rgb& color, std::string& value) {
    if (!cape) {
        value.clear();
        return;
    }
    // Speed from sqrt(2 CAPE), with a negative CAPE counting as 0: 1000 J/kg gives sqrt(2000) =
    // 44.7, divided by 0.5147 gives 86.9, rounded to 87.
    const int w = RoundHalfEven(std::sqrt(2 * std::max(0.0, *cape)) / 0.5147, 0);
    color = WindSpeedColor(w);
    // Below 22 the value text is empty, yet the colour is still set from the speed.
    value = w < 22 ? std::string() : std::to_string(w);
}

void CapeClass(TTemp& t, Rgb& color, std::string& rating, std::string& value) {
    CapeClassOf(SoundingCape(t), color, rating, value);
}

void UpdraftSpeedText(TTemp& t, Rgb& color, std::string& rating, std::string& value) {
    (void)rating;
    UpdraftSpeedOf(SoundingCape(t), color, value);
}

// ---- Wind shear ----------------------------------------------------------------------------

namespace {

// Heights (ft) of wind levels: from the sounding when found, else from the
// standard atmosphere; a layer with one end not found uses the standard
// atmosphere at both ends.
struct WindHeight {
    // ft is the sounding height (or the standard height HeightAtPressure falls back to), stdFt is
    // the standard atmosphere at the level's pressure, and found tells which of the two is meant.
    double ft = 0, stdFt = 0;
    bool found = false;
};

WindHeight WindLevelHeight(const TTemp& t, int n) {
    WindHeight h;
    const double p = GetWindLevelPressure(t, n);
    double z = 0;
    // A level without a positive pressure is never found and gets stdFt 0.
    h.found = p > 0 && HeightAtPressure(t, z, p);
    h.ft = 3.2808 * z;
    h.stdFt = p > 0 ? StandardAltitudeFt(p) : 0;
    return h;
}

// Both ends come from the same source, so a sounding height is never mixed with a standard one.
double Thickness(const WindHeight& lo, const WindHeight& up, double& lowerFt, double& upperFt) {
    lowerFt = lo.found && up.found ? lo.ft : lo.stdFt;
    upperFt = lo.found && up.found ? up.ft : up.stdFt;
    return upperFt - lowerFt;
}

template <class HeightOf>
int LayerWidth(const TTemp& t, int i, HeightOf height) {
    // Fewer than 100 wind levels always give 0, the layer of two neighbouring levels.
    if (t.WindCount < 100) return 0;
    double a = 0, b = 0;
    for (int k = 1; k <= 100; ++k)
        if (i - k >= 1 && i + k <= t.WindCount && Thickness(height(i - k), height(i + k), a, b) >= 2000) return k;
    return 0;
}

// k 0 stands for the layer from the level below up to level i, so level 1 has no such layer.
void LayerEnds(int i, int k, int& lower, int& upper) {
    lower = k == 0 ? i - 1 : i - k;
    upper = k == 0 ? i : i + k;
}

template <class HeightOf>
double ShearOf(const TTemp& t, int i, int k, HeightOf height, double& bottomFt, double& topFt) {
    int lo = 0, up = 0;
    LayerEnds(i, k, lo, up);
    // Ends outside the wind levels, such as lo 0 for level 1 with k 0, give no shear.
    if (lo < 1 || up > t.WindCount) return 9999.0;
    // across a gap in the winds the shear is not known, however thick the layer
    for (int n = lo + 1; n <= up; ++n)
        if (!LayerBridgeable(GetWindLevelPressure(t, n - 1), GetWindLevelPressure(t, n))) return 9999.0;
    const double dz = Thickness(height(lo), height(up), bottomFt, topFt);
    // A zero or negative thickness (levels reversed, or at one height) gives no shear rather than
    // a division by zero.
    if (!(dz > 0)) return 9999.0;
    auto comp = [&](int n, double& u, double& v) {
        const double dir = GetWindLevelDir(t, n), ff = GetWindLevelSpeed(t, n);
        // Components are taken from the direction the wind blows from. Only their difference is
        // used, so the sign convention cancels.
        u = ff * SinD(dir);
        v = ff * CosD(dir);
    };
    double u1 = 0, v1 = 0, u2 = 0, v2 = 0;
    comp(lo, u1, v1);
    comp(up, u2, v2);
    // Vector difference per 1000 ft: 20 kt and 40 kt, both from 270, over 2000 ft give 20 * 1000 /
    // 2000 = 10 kt per 1000 ft.
    return std::hypot(u2 - u1, v2 - v1) * 1000.0 / dz;
}

}  // namespace

double WindLayerThicknessFt(const TTemp& t, int lower, int upper, double& lowerFt, double& upperFt) {
    return Thickness(WindLevelHeight(t, lower), WindLevelHeight(t, upper), lowerFt, upperFt);
}

int WindShearLayerWidth(const TTemp& t, int i) {
    return LayerWidth(t, i, [&](int n) { return WindLevelHeight(t, n); });
}

// Looks up each level's height anew for every layer tried, whereas WindShearProfile reads the
// heights from one table.
double WindShearAt(const TTemp& t, int i) {
    auto height = [&](int n) { return WindLevelHeight(t, n); };
    double a = 0, b = 0;
    return ShearOf(t, i, LayerWidth(t, i, height), height, a, b);
}

// Uses the same layer ends as ShearOf and rejects the 9999 no-shear value.
std::optional<double> RichardsonNumber(const TTemp& t, int i, int k, double shear) {
    int lo = 0, up = 0;
    LayerEnds(i, k, lo, up);
    if (lo < 1 || up > t.WindCount || shear >= 9999.0) return std::nullopt;
    const double p1 = GetWindLevelPressure(t, lo), p2 = GetWindLevelPressure(t, up);
    double t1 = 0, t2 = 0, td = 0, z1 = 0, z2 = 0;
    if (!(p1 > 0.1 && p2 > 0.1)) return std::nullopt;
    if (!TempAtPressure(t, t1, td, p1) || !TempAtPressure(t, t2, td, p2)) return std::nullopt;
    // A height that is not found falls back to the standard height HeightAtPressure gives.
    HeightAtPressure(t, z1, p1);
    HeightAtPressure(t, z2, p2);
    const double dz = z2 - z1;
    // The wind difference over the layer, from the shear (kt per 1000 ft) and the thickness in ft
    // (metres times 3.2808), scaled by 0.5147. Below 0.1 no number is returned.
    const double dv = 0.5147 * shear * 3.2808 * dz / 1000.0;
    if (!(dv > 0.1)) return std::nullopt;
    const double tm = (t1 + t2) / 2 + 273.15;
    // Computed as g times the potential temperature difference times the thickness, divided by the
    // mean temperature in kelvin and by the squared wind difference.
    return 9.806 * dz * (Theta(t2, p2) - Theta(t1, p1)) / tm / (dv * dv);
}

std::vector<TWindShearLayer> WindShearProfile(const TTemp& t) {
    std::vector<WindHeight> heights;
    heights.reserve(static_cast<std::size_t>(std::max(0, t.WindCount)));
    for (int n = 1; n <= t.WindCount; ++n) heights.push_back(WindLevelHeight(t, n));
    // Level n reads the table at n - 1. The value is returned by copy, so ShearOf sees the same
    // values it would get from WindLevelHeight.
    auto height = [&](int n) { return heights[static_cast<std::size_t>(n - 1)]; };
    std::vector<TWindShearLayer> out(heights.size());
    for (int i = 1; i <= t.WindCount; ++i) {
        TWindShearLayer& l = out[static_cast<std::size_t>(i - 1)];
        l.k = LayerWidth(t, i, height);
        l.shear = ShearOf(t, i, l.k, height, l.bottomFt, l.topFt);
        l.ri = RichardsonNumber(t, i, l.k, l.shear);
    }
    return out;
}

double PrecipitableWater(const TTemp& t) {
    // the column from the ground up: a sounding that starts aloft misses its wettest part
    if (!SoundingHasGround(t)) return 9999.0;
    // nor is there one without the moisture at the ground
    if (DewpointMissing(GetLevelTemp(t, 1), GetLevelDewpoint(t, 1))) return 9999.0;
    // nor with a part of the column in a gap of the levels
    double below = 0, above = 0;
    if (FirstLevelGap(t.Pressure, t.LevelCount, below, above)) return 9999.0;
    // Sets the vapour formula that MixingRatio uses; the setting stays in force for later callers.
    SetVaporFormula(1);
    auto w = [&](int i) {
        const double tc = GetLevelTemp(t, i), td = GetLevelDewpoint(t, i);
        // A level without its dew point adds no water.
        return DewpointMissing(tc, td) ? 0.0 : MixingRatio(Celsius(td), Hpa(GetLevelPressure(t, i)));
    };
    auto z = [&](int i) {
        if (i <= std::min(t.HeightCount, t.LevelCount)) return GetLevelHeight(t, i);
        // Levels beyond the stored heights take the standard altitude, converted from ft to m.
        return StandardAltitudeFt(GetLevelPressure(t, i)) / 3.2808;
    };
    double sum = 0;
    for (int i = 2; i <= t.LevelCount; ++i) {
        const double p1 = GetLevelPressure(t, i - 1), p2 = GetLevelPressure(t, i);
        // Mean density of the layer: the two pressures summed in Pa, divided by 286.8 times the
        // two temperatures summed in kelvin. The factors of two cancel.
        const double rho = (p1 + p2) * 100 / 286.8 / (GetLevelTemp(t, i - 1) + GetLevelTemp(t, i) + 546.3);
        // Trapezoid step: mean mixing ratio times density times the layer depth in metres.
        sum += (w(i - 1) + w(i)) / 2 * rho * (z(i) - z(i - 1));
    }
    return sum;
}

}  // namespace nv
