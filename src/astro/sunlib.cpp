/*
 * Computes the Sun's right ascension and declination from the mean anomaly and the equation of
 * centre in seconds of arc. The resulting ecliptic longitude is then rotated by the obliquity.
 */
#include "astro/sunlib.h"

#include <cmath>

#include "astro/matlib.h"

namespace nv {

void SunPosLowPrec(double t, double& ra, double& dec) {
    constexpr double kP2 = 6.283185307;
    const double m = kP2 * Frac(0.993133 + 99.997361 * t);
    const double dl = 6893.0 * std::sin(m) + 72.0 * std::sin(2.0 * m);
    const double l = kP2 * Frac(0.7859453 + m / kP2 + (6191.2 * t + dl) / 1296000.0);
    const double sl = std::sin(l);
    const double x = std::cos(l);
    const double y = 0.91748 * sl;
    const double z = 0.39778 * sl;
    const double rho = std::sqrt(1.0 - z * z);
    dec = 57.29577951471995 * std::atan(z / rho);
    // Twice the arctangent of y / (x + rho) is the right ascension, and 24 / pi converts that
    // doubled angle from radians to hours.
    ra = 7.639437268629327 * std::atan(y / (x + rho));
    if (ra < 0.0) ra += 24.0;
}

}  // namespace nv
