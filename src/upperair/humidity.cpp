/*
 * Turns a temperature, a pressure and one humidity input (dew point, relative humidity or wet
 * bulb) into a dew point. From that it derives vapour pressures, mixing ratios, specific and
 * absolute humidity, the wet bulb, virtual, potential and equivalent temperatures and the
 * condensation level, each as a labelled text line. The vapour formula is global state: it is
 * switched during the run and put back to 1 by a scoped guard on every return. Input out of range,
 * or a dew point that cannot be computed, gives an empty list.
 */
#include "upperair/humidity.h"

#include <algorithm>
#include <cmath>

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"

namespace nv {

namespace {

// Ratio of the gas constants of dry air and water vapour, used in the specific and absolute
// humidity.
constexpr double kEpsilon = 0.622;
constexpr double kGasDry = 286.8;  // J/(kg K)

std::string Line(int text, double value, int decimals, const std::string& unit) {
    return PadRightBlank(GetLangText(text), 40) + Real2Str(value, 9, decimals) + unit;
}

// A formula that found no result shows the missing mark, never its 99.
std::string ResultLine(int text, const std::optional<double>& value, int decimals, const std::string& unit) {
    if (value && std::isfinite(*value)) return Line(text, *value, decimals, unit);
    // Eight blanks and "/" fill the nine columns of the value field, so the mark sits where the
    // last digit would.
    return PadRightBlank(GetLangText(text), 40) + std::string(8, ' ') + "/" + unit;
}
// The wet bulb's and the condensation level's 99 lie beyond any air they are computed for.
std::string ResultLine(int text, double value, int decimals, const std::string& unit) {
    return ResultLine(text, value != kMissingFormula ? std::optional<double>(value) : std::nullopt, decimals, unit);
}

// The vapour formula is global: every computation here puts water back.
struct VaporFormula {
    // The destructor also runs on each early return after construction, so no path leaves the
    // formula switched.
    explicit VaporFormula(int set) { SetVaporFormula(set); }
    ~VaporFormula() { SetVaporFormula(1); }
};

}  // namespace

// 0 °C counts as above freezing and uses set 1.
int HumidityConstantsFor(double t) { return t >= 0 ? 1 : 2; }

std::vector<std::string> HumidityQuantities(double t, double p, double input, HumidityInput kind, int constants) {
    // The negated comparisons also reject NaN input.
    if (!(p > 10) || !(t > -90 && t < 60)) return {};
    const VaporFormula formula(constants >= 1 && constants <= 3 ? constants : HumidityConstantsFor(t));
    double td = 0;
    switch (kind) {
    case HumidityInput::DewPoint:
        td = input;
        break;
    case HumidityInput::RelativeHumidity: {
        // For 50 % at 20 °C the vapour pressure is half the saturation pressure at 20 °C, and the
        // dew point is taken from that.
        if (!(input > 0 && input <= 100)) return {};
        td = DewPointFromVapor(Hpa(input / 100.0 * SatVaporPressure(Celsius(t))));
        break;
    }
    case HumidityInput::WetBulb:
        if (input > t) return {};
        td = PsychrometerDewPoint(Celsius(input), Celsius(t), Hpa(p));
        break;
    }
    // A dew point at most 0.05 above the temperature is accepted as rounding and clamped to the
    // temperature on the next line.
    if (!std::isfinite(td) || td == kMissingFormula || td > t + 0.05 || td < -99) return {};
    td = std::min(td, t);
    const double e = SatVaporPressure(Celsius(td));
    const double es = SatVaporPressure(Celsius(t));
    const double w = MixingRatio(Celsius(td), Hpa(p));
    const double ws = MixingRatio(Celsius(t), Hpa(p));
    const double q = kEpsilon * e / (p - (1 - kEpsilon) * e);
    // Vapour density from e in hPa times 100 (Pa), divided by the dry gas constant times
    // temperature, with ε; times 1000 below gives g/m³.
    const double absolute = kEpsilon * e * 100 / (kGasDry * (t + 273.15));
    KgPerKg lclW{0};
    Hpa lclP{0};
    Celsius lclT{0};
    CalcLCL(lclW, lclP, lclT, Hpa(p), Celsius(t), Celsius(td));
    const std::string deg = " \xB0" "C";
    std::vector<std::string> out;
    out.push_back(Line(135, p, 1, " hPa"));
    out.push_back(Line(136, t, 1, deg));
    out.push_back(Line(137, td, 1, deg));
    // Relative humidity over water uses the set for the sign of t and over ice uses set 3; the
    // formula is then set back to the caller's choice for the lines after.
    SetVaporFormula(HumidityConstantsFor(t));
    const double esWater = SatVaporPressure(Celsius(t));
    SetVaporFormula(3);
    const double esIce = SatVaporPressure(Celsius(t));
    out.push_back(Line(138, esWater > 0 ? std::min(100.0, 100 * e / esWater) : 0.0, 1, " %"));
    out.push_back(Line(139, esIce > 0 ? 100 * e / esIce : 0.0, 1, " %"));
    SetVaporFormula(constants >= 1 && constants <= 3 ? constants : HumidityConstantsFor(t));
    out.push_back(Line(140, e, 2, " hPa"));
    out.push_back(Line(141, es, 2, " hPa"));
    out.push_back(Line(142, w * 1000, 2, " g/kg"));
    out.push_back(Line(143, ws * 1000, 2, " g/kg"));
    out.push_back(Line(144, q * 1000, 2, " g/kg"));
    out.push_back(Line(145, absolute * 1000, 2, " g/m**3"));
    out.push_back(ResultLine(146, WetBulbTemp(Celsius(t), Celsius(td), Hpa(p)), 1, deg));
    out.push_back(Line(147, VirtualTemp(Celsius(t), Celsius(td), Hpa(p)), 1, deg));
    // Potential temperature referred to 1000 hPa: 20 °C at 900 hPa gives 293.15 × 1.0306 − 273.15
    // ≈ 29.0 °C.
    out.push_back(Line(148, (t + 273.15) * std::pow(1000 / p, 0.286) - 273.15, 1, deg));
    out.push_back(ResultLine(149, ThetaESimple(Celsius(t), Celsius(td), Hpa(p)), 1, deg));
    out.push_back(ResultLine(150, EquivalentTemp(Celsius(t), Celsius(td), Hpa(p)), 1, deg));
    out.push_back(ResultLine(151, lclT.v, 1, deg));
    out.push_back(ResultLine(152, lclP.v, 1, " hPa"));
    out.push_back(Line(153, t - td, 1, deg));
    return out;
}

}  // namespace nv
