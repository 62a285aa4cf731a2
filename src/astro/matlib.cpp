/*
 * Provides trigonometry in degrees, a fractional part that is never negative, and the parabola fit
 * that finds where three sampled values cross zero.
 */
#include "astro/matlib.h"

#include <cmath>

namespace nv {

double SinDeg(double x) { return std::sin(x * kAstroRad); }

double CosDeg(double x) { return std::cos(x * kAstroRad); }

double ArcSinDeg(double x) {
    if (x >= 1.0) return 90.0;
    if (x <= -1.0) return -90.0;
    // Near zero the argument itself, converted to degrees, is returned as the arcsine.
    if (std::fabs(x) <= 1e-7) return x / kAstroRad;
    // The arcsine is taken as the arctangent of x / sqrt(1 - x²); the factored product keeps
    // precision near ±1.
    return std::atan(x / std::sqrt((1.0 - x) * (1.0 + x))) / kAstroRad;
}

double Frac(double x) {
    double f = x - std::trunc(x);
    if (f < 0.0) f += 1.0;
    return f;
}

void QuadInterpolate(double yMinus, double y0, double yPlus, double& xe, double& ye,
                     double& zero1, double& zero2, int& nz) {
    nz = 0;
    // These are the coefficients of a·x² + b·x + c through the points at -1, 0 and +1. The values
    // -1, 0, 1 give a = 0 and b = 1, so they take the straight-line branch with its root at 0.
    const double a = 0.5 * (yMinus + yPlus) - y0;
    const double b = 0.5 * (yPlus - yMinus);
    const double c = y0;
    if (a == 0.0) {
        // A straight line has no extremum; its one crossing is the root.
        xe = 0.0;
        ye = c;
        if (b == 0.0) return;
        zero1 = zero2 = -c / b;
        if (std::fabs(zero1) <= 1.0) nz = 1;
        return;
    }
    xe = -b / (2.0 * a);
    ye = (a * xe + b) * xe + c;
    const double dis = b * b - 4.0 * a * c;
    if (dis < 0.0) return;
    const double dx = 0.5 * std::sqrt(dis) / std::fabs(a);
    zero1 = xe - dx;
    zero2 = xe + dx;
    if (std::fabs(zero1) <= 1.0) ++nz;
    if (std::fabs(zero2) <= 1.0) ++nz;
    // A first root left of the interval leaves only zero2 as a possible root inside it, so zero2
    // is moved into zero1.
    if (zero1 < -1.0) zero1 = zero2;
}

}  // namespace nv
