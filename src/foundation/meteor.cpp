/*
 * Weather formulas and unit conversions. Two pieces of state are shared. The unit settings
 * returned by UnitSettings are read by the unit-text functions. The selected set of
 * vapour-pressure constants is changed by SetVaporFormula and read by SatVaporPressure,
 * DewPointFromVapor and everything built on them. Inputs outside a formula's domain give
 * kMissingFormula, kMissing or an empty optional, depending on the function. The wet-bulb,
 * condensation-level and moist-adiabat solvers limit their rounds and report missing when they run
 * out.
 */
#include "foundation/meteor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/numeric.h"

namespace nv {

namespace {

#include "foundation/wavetables.inc"

constexpr double kKelvin = 273.15;
constexpr double kEps = 0.622;
constexpr double kCp = 1004.64;
constexpr double kKappa = 0.286;
constexpr double kPi = 3.14159;

TUnitSettings gUnits;

struct MagnusSet {
    double a, b, c;
};
// Constants of e = a·exp(b·t/(c+t)). gMagnus holds the 0-based index of the selected set, the
// first by default.
constexpr MagnusSet kMagnus[3] = {{6.1078, 17.08085, 234.175}, {6.1078, 17.84362, 245.425}, {6.10714, 22.44294, 272.44}};
int gMagnus = 0;

// Halves and reverses the step whenever a and b change sides; the flag remembers the side.
void BisectStep(double& step, bool& side, double a, double b) {
    if (a > b && side) {
        step = -step / 2;
        side = false;
    } else if (a <= b && !side) {
        step = -step / 2;
        side = true;
    }
}

double Finite(double v) { return std::isfinite(v) ? v : kMissingFormula; }
std::optional<double> FiniteOrEmpty(double v) { return std::isfinite(v) ? std::optional<double>(v) : std::nullopt; }

// Position of v between two neighbours of a monotonic axis: index of the first and the fraction.
template <std::size_t N>
void Bracket(const double (&axis)[N], double v, std::size_t& i, double& f) {
    const bool ascending = axis[N - 1] > axis[0];
    i = 0;
    while (i + 2 < N && (ascending ? v > axis[i + 1] : v < axis[i + 1])) ++i;
    f = (v - axis[i]) / (axis[i + 1] - axis[i]);
}

template <std::size_t R, std::size_t K>
double Bilinear(const double (&table)[R][K], std::size_t i, double fi, std::size_t j, double fj) {
    const double top = table[i][j] + (table[i][j + 1] - table[i][j]) * fj;
    const double bottom = table[i + 1][j] + (table[i + 1][j + 1] - table[i + 1][j]) * fj;
    return top + (bottom - top) * fi;
}

}  // namespace

TUnitSettings& UnitSettings() { return gUnits; }

std::string WindUnitText(const TUnitSettings&, char letter) {
    // Upper-cased by hand so that 'k' and 'K' give the same text; an unknown letter gives an empty
    // text.
    switch (letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter) {
        case 'B': return "Bft";
        case 'C': return "kt/10";
        case 'D': return "mps/10";
        case 'H': return "km/h";
        case 'K': return "kt";
        case 'M': return "mps";
        case 'S': return "mph";
        default: return "";
    }
}

std::string VisUnitText(const TUnitSettings& s) {
    switch (s.visibilityMode) {
        case 1: return "sm";
        case 2: return "nm";
        default: return "km";
    }
}

std::string PressUnitText(const TUnitSettings& s) { return s.pressureMode == 1 ? "hPa/10" : "hPa"; }
std::string PrecipUnitText(const TUnitSettings& s) { return s.precipitationMode == 1 ? "in" : "mm"; }
std::string SnowUnitText(const TUnitSettings& s) { return s.precipitationMode == 1 ? "in" : "cm"; }

std::string TempUnitText(const TUnitSettings& s) {
    switch (s.temperatureMode) {
        case 2: return "\xB0" "Celsius/10";
        case 3: return "\xB0" "Fahrenheit";
        case 4: return " Kelvin";
        default: return "\xB0" "Celsius";
    }
}

std::string TempUnitShortText(const TUnitSettings& s) {
    // The first two bytes of the long text, with "/10" added back for tenths; mode 4 gives " K".
    std::string t = TempUnitText(s).substr(0, 2);
    if (s.temperatureMode == 2) t += "/10";
    return t;
}

std::string TempDiffUnitText(const TUnitSettings& s) { return s.temperatureMode == 3 ? "\xB0" "F" : " K"; }

// The unit is remembered only when letter is the current one; otherwise the slot is cleared to a
// blank and RestoreWindUnit then does nothing.
void SaveWindUnit(TUnitSettings& s, char letter) { s.savedWindUnit = s.windUnit == letter ? s.windUnit : ' '; }

void RestoreWindUnit(TUnitSettings& s) {
    if (s.savedWindUnit != ' ' && s.savedWindUnit != '\0') {
        s.windUnit = s.savedWindUnit;
        s.savedWindUnit = ' ';
    }
}

int KmhToKt(int v) { return RoundHalfEven(v * 0.54); }
int KtToKmh(int v) { return RoundHalfEven(v / 0.54); }
int MpsToKt(int v) { return RoundHalfEven(v * 1.944); }
int MpsToKmh(int v) { return RoundHalfEven(v * 3.6); }
int KtToMps(int v) { return RoundHalfEven(v / 1.944); }
int KtToMph(int v) { return RoundHalfEven(v * 1.852 / 1.609); }
int MphToKt(int v) { return RoundHalfEven(v * 1.609 / 1.852); }
int MphToMps(int v) { return RoundHalfEven(v * 1.609 / 3.6); }
int MpsToMph(int v) { return RoundHalfEven(v * 3.6 / 1.609); }

// kMissing passes through. Otherwise whole units are converted first and the tenths rounded again:
// 25 goes through MpsToKt(25) = 49 to 4.9 and gives 5.
int Mps10ToKt(int v) { return v == kMissing ? v : RoundHalfEven(MpsToKt(v) / 10.0); }
int Mps10ToMph(int v) { return v == kMissing ? v : RoundHalfEven(MpsToMph(v) / 10.0); }
int Mps10ToKmh(int v) { return v == kMissing ? v : RoundHalfEven(MpsToKmh(v) / 10.0); }
int TenthsToInt(int v) { return v == kMissing ? v : RoundHalfEven(v / 10.0); }
int MpsToKtMissing(int v) { return v == kMissing ? v : MpsToKt(v); }

double KtToBeaufort(double v) {
    // Zero, negative and NaN speeds give 0. Example: 10 kt gives 6.157 to the power 2/3, about
    // 3.36.
    if (!(v > 0)) return 0;
    // From 64 kt on every wind is a hurricane: 12, however strong.
    return std::min(12.0, std::pow(0.5147 * v / 0.836, 2.0 / 3.0));
}

char TypedSpeedUnit(char windUnit) {
    switch (windUnit >= 'a' && windUnit <= 'z' ? static_cast<char>(windUnit - 'a' + 'A') : windUnit) {
        case 'H': return 'H';
        case 'M':
        case 'D': return 'M';
        case 'S': return 'S';
        default: return 'K';  // knots, tenths of knots and Beaufort take a typed speed as knots
    }
}

double SpeedToKnots(double speed, char windUnit) {
    switch (TypedSpeedUnit(windUnit)) {
        case 'H': return speed / 1.852;
        case 'M': return speed * 1.944;
        case 'S': return speed * 1.609 / 1.852;
        default: return speed;
    }
}

double CelsiusToFahr(double t) { return 1.8 * t + 32; }
double FahrToCelsius(double f) { return (f - 32) / 1.8; }
double MmToInch(double mm) { return mm / 25.4; }

void SetVaporFormula(int set) {
    // Sets are numbered 1 to 3 here; any other number leaves the selection as it is.
    if (set >= 1 && set <= 3) gMagnus = set - 1;
}

double SatVaporPressure(Celsius t) {
    // Desert air reaches 54 degrees: the formula holds up to the boiling point; 99 is the
    // missing mark of formula results and stays outside.
    if (!(t.v > -99 && t.v < kMissingFormula)) return 0;
    const auto& m = kMagnus[gMagnus];
    return m.a * std::exp(m.b * t.v / (m.c + t.v));
}

double DewPointFromVapor(Hpa e) {
    // Below this there is no vapour to speak of; the logarithm would run away.
    if (!(e.v > 0.00001)) return kMissingFormula;
    const auto& m = kMagnus[gMagnus];
    const double x = std::log(e.v / m.a);
    return Finite(m.c * x / (m.b - x));
}

double MixingRatio(Celsius td, Hpa p) {
    const double e = SatVaporPressure(td);
    return kEps * e / (p.v - e);
}

// Both pressures from the formula's whole range: the air of a polar night or of the
// tropopause (a dew point of -90 degrees) has a humidity too, not a dry 0 %.
std::optional<double> RelHumidity(Celsius t, Celsius td) {
    const double es = SatVaporPressure(t), e = SatVaporPressure(td);
    // A 0 from SatVaporPressure means out of range, so either bad temperature gives an empty
    // result; supersaturation is capped at 100.
    if (!(es > 0 && e > 0)) return std::nullopt;
    return std::min(100.0, 100 * e / es);
}

std::optional<double> RelHumidityIce(Celsius t, Celsius td) {
    std::optional<double> result;
    // The dew point always uses set 1, and t uses set 3 when it is at or below 0. At the end set 1
    // is selected, whatever was selected before the call.
    SetVaporFormula(1);
    const double e = SatVaporPressure(td);
    if (t.v <= 0) SetVaporFormula(3);
    const double es = SatVaporPressure(t);
    if (es > 0 && e > 0) result = std::min(100.0, 100 * e / es);
    SetVaporFormula(1);
    return result;
}

double DewPointFromRH(Celsius t, double rhFraction) { return DewPointFromVapor(Hpa(SatVaporPressure(t) * rhFraction)); }

double LatentHeat(Celsius t) { return (597.6 - 0.5835 * t.v) * 4187; }
double LatentHeatAdiabat(Celsius t) { return (597.6 - 0.5835 * t.v) * 4060; }

double PsychrometerDewPoint(Celsius tw, Celsius t, Hpa p) {
    const double e = SatVaporPressure(tw) - (t.v - tw.v) * kCp * p.v / (kEps * LatentHeat(t));
    return DewPointFromVapor(Hpa(e));
}

double WetBulbTemp(Celsius t, Celsius td, Hpa p) {
    // Air cannot hold more vapour than saturation: a dew point above the temperature is
    // rounding within the tolerance (the air is saturated) and an impossible pair beyond it.
    if (td.v > t.v + kDewPointTolerance) return kMissingFormula;
    if (td.v > t.v) td = Celsius(t.v);
    // Looks for x between td and t where x + k·es(x) equals t + k·es(td). Each round keeps one or
    // two thirds of the interval, depending on which of four sample points fits best.
    const double k = LatentHeat(t) * kEps / kCp / p.v;
    const double target = t.v + k * SatVaporPressure(td);
    double lo = td.v, hi = t.v;
    for (int iter = 0; iter < 100; ++iter) {
        const double x1 = lo + (hi - lo) / 3, x2 = lo + 2 * (hi - lo) / 3;
        const double pts[4] = {lo, x1, x2, hi};
        double best = 999;
        int bi = 0;
        for (int i = 0; i < 4; ++i) {
            const double d = std::fabs(target - pts[i] - k * SatVaporPressure(Celsius(pts[i])));
            if (d < best) best = d, bi = i;
        }
        const double x = pts[bi];
        switch (bi) {
            case 0: hi = x1; break;
            case 1: hi = x2; break;
            case 2: lo = x1; break;
            default: lo = x2; break;
        }
        // A point is accepted only when it fits within 0.05 and PsychrometerDewPoint gives td back
        // within 0.05 degrees.
        if (best < 0.05 && std::fabs(td.v - PsychrometerDewPoint(Celsius(x), t, p)) < 0.05) return x;
    }
    return kMissingFormula;
}

double MagnusDewPoint(Hpa p, KgPerKg w) {
    // Vapour pressure from the mixing ratio, then the base-10 Magnus inverse; pressures outside
    // 0..1100 hPa give kMissing.
    const double e = p.v * w.v / (0.623 + w.v);
    if (!(e > 0 && e < 1100)) return kMissing;
    const double x = std::log10(e) - std::log10(6.107);
    return 237 * x / (7.5 - x);
}

MagnusSaturation MagnusDewPoint(Celsius t, Hpa p) {
    MagnusSaturation r;
    // The saturation mixing ratio at t and p, with its derivatives by pressure and by temperature,
    // as MoistAdiabatStep needs them.
    const double es = 6.107 * std::pow(10.0, 7.5 * t.v / (237 + t.v));
    r.ws = 0.623 * es / (p.v - es);
    r.dwsDp = -r.ws / (p.v - es);
    r.dwsDt = std::log(10.0) * 7.5 * (r.ws * r.ws + r.ws) * (1 - t.v / (237 + t.v)) / (237 + t.v);
    return r;
}

double VirtualTemp(Celsius t, Celsius td, Hpa p) {
    const double w = MixingRatio(td, p);
    return (1 + 0.608 * w / (1 + w)) * (t.v + kKelvin) - kKelvin;
}

std::optional<double> PotentialTemp(Celsius t, Celsius, Hpa p) {
    // Pressures of 100 hPa or less give no result; the dew point is not used.
    if (!(p.v > 100)) return std::nullopt;
    return FiniteOrEmpty((t.v + kKelvin) * std::pow(1000 / p.v, kKappa) - kKelvin);
}

std::optional<double> EquivalentTemp(Celsius t, Celsius td, Hpa p) {
    if (!(p.v > 10)) return std::nullopt;
    return FiniteOrEmpty(t.v + LatentHeat(t) * MixingRatio(td, p) / kCp);
}

std::optional<double> ThetaESimple(Celsius t, Celsius td, Hpa p) {
    if (!(p.v > 10)) return std::nullopt;
    const double w = MixingRatio(td, p);
    return FiniteOrEmpty((t.v + kKelvin + LatentHeat(t) * w / kCp) * std::pow(1000 / p.v, kKappa) - kKelvin);
}

std::optional<double> ThetaE(Celsius t, Celsius td, Hpa p) {
    const double tl = td.v - (0.001296 * td.v + 0.1963) * (t.v - td.v);
    const double pl = std::pow(std::pow(p.v, 0.28574) * (kKelvin + tl) / (kKelvin + t.v), 3.4996850283);
    const double es = 6.107 * std::exp(17.27 * tl / (237.7 + tl));
    const double w = kEps * es / (pl - es);
    const double l = 597.26 - 0.56 * tl;
    double theta = std::pow(1000 / pl, 0.28574) * (kKelvin + tl) * (1 + 0.45832696 * w) *
                       std::exp(w * l / ((kKelvin + tl) * 0.24)) -
                   kKelvin;
    // The correction term is added only while tl lies within 70 degrees of zero.
    if (std::fabs(tl) < 70) theta += std::pow(0.0117 * (tl + 70), 8.8);
    return FiniteOrEmpty(theta);
}

double IsaDeviation(int h, double x, Celsius t) {
    // Example: h 1000 and t 10.5 give (10.5 - 8.5)·1·0.444 = 0.888, plus x.
    return (t.v - (15 - 6.5 * h / 1000.0)) * (h / 1000.0) * 4 * 0.111 + x;
}

void CalcLCL(KgPerKg& w, Hpa& pLcl, Celsius& tLcl, Hpa p0, Celsius t0, Celsius td0) {
    w = KgPerKg(0);
    // Dew points above 98 or more than 98 below t give the marker level of 1 hPa and -100 degrees,
    // with w of 0.
    if (!(t0.v - 98 <= td0.v && td0.v <= 98)) {
        pLcl = Hpa(1);
        tLcl = Celsius(-100);
        return;
    }
    w = KgPerKg(MixingRatio(td0, p0));
    pLcl = p0;
    // pLcl walks down from p0 in 10 hPa steps, and the parcel is lifted dry-adiabatically until
    // the saturation mixing ratio is within 1 % of w. BisectStep turns and halves the step
    // whenever w - ws changes sign.
    double step = 10;
    bool side = true;
    // The bisection settles long before this; a parcel that does not is reported missing.
    for (int iter = 0; iter < 1000; ++iter) {
        pLcl.v -= step;
        if (pLcl.v <= 0) return;
        tLcl = Celsius(std::pow(pLcl.v / p0.v, kKappa) * (t0.v + kKelvin) - kKelvin);
        const double ws = MixingRatio(tLcl, pLcl);
        BisectStep(step, side, w.v, ws);
        // A non-positive w ends the search here, before the relative test divides by it.
        if (w.v <= 0) return;
        if (std::fabs(w.v - ws) / w.v < 0.01) return;
    }
    pLcl = Hpa(kMissingFormula);
    tLcl = Celsius(kMissingFormula);
}

// Iterates the end temperature of one step in ln p, taking the slope at the mean of start and
// guess. It settles when two guesses differ by 0.01 K or less, else gives kMissingFormula after
// 100 rounds or a non-finite value.
double MoistAdiabatStep(Kelvin t0, Hpa p, double dlnp) {
    double guess = t0.v;
    for (int iter = 0; iter < 100; ++iter) {
        const double tm = (t0.v + guess) / 2;
        const MagnusSaturation m = MagnusDewPoint(Celsius(tm - kKelvin), p);
        const double l = LatentHeatAdiabat(Celsius(tm - kKelvin));
        const double next = t0.v + (kKappa * tm - l * p.v * m.dwsDp / kCp) * dlnp / (1 + l * m.dwsDt / kCp);
        if (!std::isfinite(next)) break;
        const bool settled = std::fabs(guess - next) <= 0.01;
        guess = next;
        if (settled) return next;
    }
    return kMissingFormula;
}

double MoistAdiabat(Hpa p0, Celsius t0, Hpa p1) {
    // Steps of 10 hPa; the last one is shortened so that the curve ends at p1 itself.
    if (!(p0.v > 0 && p1.v > 0 && std::isfinite(p0.v) && std::isfinite(p1.v) && std::isfinite(t0.v)))
        return kMissingFormula;
    // Example: p0 1000 and p1 975 step to 990 and 980, then a shortened step to 975. dlnp is each
    // step's change over its mean pressure.
    const double step = p1.v < p0.v ? 10 : -10;
    double p = p0.v, t = t0.v + kKelvin;
    for (int steps = 0; p != p1.v; ++steps) {
        // More than 1000 steps, a span beyond 10000 hPa, give kMissingFormula.
        if (steps == 1000) return kMissingFormula;
        double next = p - step;
        if ((step > 0 && next < p1.v) || (step < 0 && next > p1.v)) next = p1.v;
        const double dlnp = (next - p) / ((next + p) / 2);
        p = next;
        t = MoistAdiabatStep(Kelvin(t), Hpa(p), dlnp);
        if (t == kMissingFormula) return kMissingFormula;
    }
    return t - kKelvin;
}

double Thickness(Hpa p1, Celsius t1, Celsius td1, Hpa p2, Celsius t2, Celsius td2) {
    const double tv = (VirtualTemp(t1, td1, p1) + VirtualTemp(t2, td2, p2)) / 2;
    return 29.2653 * std::log(p1.v / p2.v) * (tv + kKelvin);
}

namespace {
// ICAO standard atmosphere; the first point reaches high pressures at low ground (1050-1088 hPa).
constexpr double kAltP[] = {1088.7, 1049.8, 1013.2, 977.2, 942.1, 908.1, 875.1, 843.1, 812.0, 781.9, 752.6,
                            724.3,  696.8,  670.2, 644.4, 619.4, 595.2, 571.8, 549.2, 506.0, 465.6,
                            427.9,  392.7,  359.9, 329.3, 300.9, 238.4, 187.5, 147.5, 116.0, 91.0,
                            71.7,   56.3,   43.8,  34.8,  27.4,  21.5,  16.9,  13.3,  10.0};
constexpr double kAltFt[] = {-2000, -984,  0,     1000,  2000,  3000,  4000,  5000,  6000,  7000,  8000,
                             9000,  10000, 11000, 12000, 13000, 14000, 15000, 16000, 18000, 20000,
                             22000, 24000, 26000, 28000, 30000, 35000, 40000, 45000, 50000, 55000,
                             60000, 65000, 70000, 75000, 80000, 85000, 90000, 95000, 101389};
constexpr int kAltN = sizeof(kAltP) / sizeof(kAltP[0]);
}  // namespace

// Linear interpolation in the table, its direction chosen by toPressure. Pressures above 1088.7 or
// at or below 10 hPa leave ft at 0, and heights below -2000 or from 101389 ft on leave p at 0.
// Example: 995.2 hPa lies halfway between 1013.2 and 977.2 and gives 500 ft.
void PressureAltitudeFt(Hpa& p, double& ft, bool toPressure) {
    if (!toPressure) {
        ft = 0;
        for (int i = 0; i + 1 < kAltN; ++i) {
            if (kAltP[i] >= p.v && p.v > kAltP[i + 1]) {
                ft = kAltFt[i] - (kAltFt[i] - kAltFt[i + 1]) * (kAltP[i] - p.v) / (kAltP[i] - kAltP[i + 1]);
                return;
            }
        }
    } else {
        p = Hpa(0);
        for (int i = 0; i + 1 < kAltN; ++i) {
            if (kAltFt[i] <= ft && ft < kAltFt[i + 1]) {
                p = Hpa(kAltP[i] - (kAltP[i] - kAltP[i + 1]) * (ft - kAltFt[i]) / (kAltFt[i + 1] - kAltFt[i]));
                return;
            }
        }
    }
}

double StandardAltitudeFt(double p) {
    Hpa hp(p);
    double ft = 0;
    PressureAltitudeFt(hp, ft, false);
    return ft;
}

namespace {
// Pressure at h metres over the pressure at sea level in the ICAO standard atmosphere.
constexpr double kStandardLapse = 0.02257, kStandardExponent = 5.2561;
double StandardPressureRatio(double h) { return std::pow(1 - kStandardLapse * h / 1000.0, kStandardExponent); }
}  // namespace

double StandardHeight(Hpa p, Hpa seaLevel) {
    return (1 - std::pow(p.v / seaLevel.v, 1 / kStandardExponent)) / kStandardLapse * 1000.0;
}

double QnhToQfe(int h, Hpa p) {
    // Pressures from 1100 on and heights from kMissing on are returned unchanged.
    if (p.v >= 1100 || h >= kMissing) return p.v;
    return p.v * StandardPressureRatio(h);
}

double QnhFromQff(int h, Hpa qff, Celsius t) {
    // 29.2653 = 286.8 / 9.8 as in Thickness; the column's mean temperature lies half its
    // standard lapse below the station.
    const double column = t.v + kKelvin + 0.0065 * h / 2;
    // QFF is brought down to station pressure over the column's mean temperature, then raised to
    // sea level again by the standard atmosphere.
    const double qfe = qff.v * std::exp(-h / (29.2653 * column));
    return qfe / StandardPressureRatio(h);
}

bool IsValidQFF(Hpa p) { return p.v > 869 && p.v < 1100; }
bool IsValidQFE(Hpa p) { return p.v > 500 && p.v < 1100; }

std::optional<double> GeostrophicWind(Hpa p, Celsius t, double lat, Hpa dp, double distNm) {
    const double r = p.v / 286.8 / (kKelvin + t.v);
    // The latitude's sign is dropped, so both hemispheres give a wind of the same sign.
    const double f = std::sin(std::fabs(lat) * kPi / 180) * 0.0001458423;
    const double g = dp.v / distNm / 1852;
    // No wind at the equator or over no distance: the formula divides by zero there.
    if (f == 0 || r == 0 || distNm == 0) return std::nullopt;
    return FiniteOrEmpty(g / f / r / 0.5147);
}

double WindChill(Celsius t, double speedKt) {
    // The index is taken in km/h, above 5 km/h only and only when it lies below the air
    // temperature. Example: -10 degrees at 20 km/h gives about -17.9.
    const double v = speedKt / 0.54;
    // The index is defined up to 10 degrees.
    if (t.v <= 10 && v > 5) {
        const double p = std::pow(v, 0.16);
        const double wc = 13.12 + 0.6215 * t.v - 11.37 * p + 0.3965 * t.v * p;
        if (wc < t.v) return wc;
    }
    return kMissingFormula;
}

double SoundSpeed(Celsius t) { return std::sqrt((t.v + kKelvin) * 401.52); }

double RefractivityDry(Celsius t, Hpa p) { return 77.6 * p.v / (t.v + kKelvin); }

double Refractivity(Celsius t, Celsius td, Hpa p) {
    const double tk = t.v + kKelvin;
    const double e = 6.107 * std::pow(10.0, 7.5 * td.v / (237.7 + td.v));
    return 77.6 / tk * (p.v + 4810 * e / tk);
}

bool WaveFromFetch(double& height, double& period, double fetchKm, double durationH, double windKt) {
    // Outside these bounds nothing is written and the result is false.
    if (!(windKt >= 10 && windKt <= 60 && durationH >= 0.1 && durationH <= 96 && fetchKm >= 0.6 && fetchKm <= 4000))
        return false;
    std::size_t iw, id, jf;
    double fw, fd, ff;
    Bracket(kWaveWindKt, windKt, iw, fw);
    Bracket(kWaveDurationH, durationH, id, fd);
    Bracket(kWaveFetchKm, fetchKm, jf, ff);
    // Height and period are each the smaller of the value limited by duration and the one limited
    // by fetch.
    height = std::min(Bilinear(kWaveHeightByDuration, iw, fw, id, fd), Bilinear(kWaveHeightByFetch, iw, fw, jf, ff));
    period = std::min(Bilinear(kWavePeriodByDuration, iw, fw, id, fd), Bilinear(kWavePeriodByFetch, iw, fw, jf, ff));
    return true;
}

std::optional<int> TempHumidityClass(int n, Celsius t, Hpa e, double windKt) {
    if (!(std::isfinite(t.v) && std::isfinite(e.v) && std::isfinite(windKt))) return std::nullopt;
    // Steadman's apparent temperature in the shade (1994, as the Australian Bureau of
    // Meteorology publishes it), AT = T + 0.33 e - 0.70 ws - 4 with ws in m/s, taken as it
    // is rather than from a table in whole degrees and four wind classes: a small step of
    // any input moves the class by a small step, in the heat and humidity of every climate.
    double sum = t.v + 0.33 * e.v - 0.70 * windKt * 0.514444 - 4.0;
    // From n 5 on, n - 4 degrees are added; below 5, n has no effect.
    if (n >= 5) sum += n - 4;
    // The scale runs from 10 to 35 degrees of apparent temperature.
    const double percent = std::clamp((sum - 10) / 25.0 * 100, 0.0, 100.0);
    return TruncToInt(percent);
}

}  // namespace nv
