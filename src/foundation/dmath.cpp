/*
 * Free functions for degree trigonometry, tolerant inverse functions, hh.mm notation, range
 * wrapping and step rounding. They keep no state, and the degree forms convert with the short
 * kDegToRad, so their results carry that constant's precision.
 */
#include "foundation/dmath.h"

#include <cmath>

#include "foundation/numeric.h"

namespace nv {

// The roots come from the equation divided by a, where d is the discriminant over 4a², so x1 is
// always the larger root: a=1, b=-3, c=2 gives d=0.25, x1=2, x2=1. A negative d leaves both roots
// at zero.
void SolveQuadratic(double& x1, double& x2, double a, double b, double c) {
    x1 = 0;
    x2 = 0;
    if (a == 0) return;  // not a quadratic: no roots rather than NaN
    const double d = (b / a) * (b / a) / 4 - c / a;
    if (d >= 0) {
        x1 = -b / (2 * a) + std::sqrt(d);
        x2 = -b / (2 * a) - std::sqrt(d);
    }
}

bool InvertBool(bool b) {
    return !b;
}

double SinD(double x) {
    return std::sin(x * kDegToRad);
}
double CosD(double x) {
    return std::cos(x * kDegToRad);
}
double Tan(double x) {
    return std::sin(x) / std::cos(x);
}
double TanD(double x) {
    return Tan(x * kDegToRad);
}

double ArcSin(double x) {
    return std::atan(x / std::sqrt(1 - x * x));
}
double ArcCos(double x) {
    return kHalfPi - ArcSin(x);
}

// Arguments within 1e-10 of ±1 are pinned to 180 or 0, so the square root never sees zero or a
// negative. x=0 gives exactly 90 because kHalfPi is half of the short pi.
double ArcCosD(double x) {
    constexpr double kLimit = 0.9999999999;
    if (x <= -kLimit) return 180.0;
    if (x >= kLimit) return 0.0;
    if (std::isnan(x)) return x;
    return (kHalfPi - std::atan(x / std::sqrt(1 - x * x))) / kDegToRad;
}

// Components below 0.001 count as zero. A near-zero y gives pi for negative x and 0 otherwise, and
// a near-zero x gives ±pi/2. Otherwise atan is moved by pi into the right quadrant, so y=1, x=-1
// gives about 2.35619.
double ArcTan2(double y, double x) {
    constexpr double kZero = 0.001;
    const bool xZero = std::fabs(x) < kZero;
    if (std::fabs(y) < kZero) return x < 0 ? kPi : 0.0;
    if (y < 0) {
        if (xZero) return -kHalfPi;
        return x < 0 ? std::atan(y / x) - kPi : std::atan(y / x);
    }
    if (y > 0) {
        if (xZero) return kHalfPi;
        return x < 0 ? std::atan(y / x) + kPi : std::atan(y / x);
    }
    return 0.0;  // y is NaN
}

// Only positive bases go through exp and log. 0^0 is 1, and every other zero or negative base
// gives 0, so Power(-8, 1/3.0) is 0.
double Power(double base, double exponent) {
    if (base > 0) return std::exp(std::log(base) * exponent);
    if (base == 0 && exponent == 0) return 1.0;
    return 0.0;
}

double Log10(double x) {
    if (x == 0) return 0.0;
    return std::log(x) / kLn10;
}

double HourMinToDecimal(double x) {
    const double whole = std::trunc(x);
    const double frac = x - whole;
    if (frac <= 0.595) return whole + frac / 0.6;
    return whole + 1;
}

namespace {
// Whole part plus a rounded sub-unit count; a count that reaches a full unit
// carries into the whole part, on either side of zero.
double ToSexagesimal(double x, double units, double scale) {
    const double whole = std::trunc(x);
    const double m = NearestEven((x - whole) * units);
    if (std::fabs(m) >= units) return whole + (m > 0 ? 1 : -1);
    return whole + m / scale;
}
}  // namespace

double DecimalToHourMin(double x) {
    return ToSexagesimal(x, 60.0, 100.0);
}
double DecimalToHourMinFrac(double x) {
    return ToSexagesimal(x, 6000.0, 10000.0);
}

// A period that is not positive or not finite, or a non-finite x, returns x unchanged. With low 0,
// high 360 and period 360, 370 steps once to 10.
double WrapToRange(double x, double low, double high, double period) {
    if (!(period > 0) || !std::isfinite(period) || !std::isfinite(x)) return x;
    if (x > high) {
        // Far out of range: jump close first, then step as usual.
        const double n = (x - high) / period;
        if (n > 1e6) x -= std::floor(n) * period;
        while (x > high) {
            const double next = x - period;
            if (next == x) break;
            x = next;
        }
    } else if (x < low) {
        const double n = (low - x) / period;
        if (n > 1e6) x += std::floor(n) * period;
        while (x < low) {
            const double next = x + period;
            if (next == x) break;
            x = next;
        }
    }
    return x;
}

int SignInt(int i) {
    return i < 0 ? -1 : 1;
}
int SignReal(double x) {
    return x < 0 ? -1 : 1;
}

void BisectStep(double& step, bool& side, double a, double b) {
    const bool below = a <= b;
    if (below != side) step = -step / 2;
    side = below;
}

bool NearlyEqual(double a, double b, double tol) {
    return std::fabs(a - b) < tol;
}

double RoundUpToStep(double x, double step) {
    return NearestEven(x / step + 0.5) * step;
}
double RoundDownToStep(double x, double step) {
    return NearestEven(x / step - 0.5) * step;
}

// 0.501 is added away from zero before the integer conversion, so 2.5 gives 3, 2.49 gives 2 and
// -2.5 gives -3.
int RoundAway(double x) {
    if (x > 0) return TruncToInt(x + 0.501);
    return TruncToInt(x - 0.501);
}

}  // namespace nv
