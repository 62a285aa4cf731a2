#pragma once
// Trigonometry in degrees and the three-point parabola used to find rise and set times.

namespace nv {

inline constexpr double kAstroRad = 0.0174532925199433;  // degrees to radians

double SinDeg(double x);
double CosDeg(double x);

// Arcsine in degrees; arguments beyond +-1 (rounding in a caller) are clamped to +-90.
double ArcSinDeg(double x);

// Fractional part in 0 <= f < 1 (also for negative x: Frac(-0.25) = 0.75).
double Frac(double x);

// Parabola through (-1, yMinus), (0, y0), (+1, yPlus): its extremum (xe, ye), its roots
// zero1 <= zero2 and the number nz of roots within -1..+1. A single root inside the
// interval is always in zero1. With no real root, zero1 and zero2 are left as they were.
// Three points on a straight line give the line's crossing in zero1 and zero2 (nz at most 1),
// xe = 0 and ye = y0; a flat line has no crossing.
void QuadInterpolate(double yMinus, double y0, double yPlus, double& xe, double& ye,
                     double& zero1, double& zero2, int& nz);

}  // namespace nv
