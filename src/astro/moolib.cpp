/*
 * Computes the Moon's geocentric right ascension and declination from a time in Julian centuries.
 * Mean elements feed short series of periodic terms for the ecliptic longitude and latitude. The
 * ecliptic direction is then rotated by the obliquity into equatorial coordinates.
 */
#include "astro/moolib.h"

#include <cmath>

#include "astro/matlib.h"

namespace nv {

void MoonPosLowPrec(double t, double& ra, double& dec) {
    constexpr double kP2 = 6.283185307;
    constexpr double kArc = 206264.8062;  // seconds of arc per radian
    constexpr double kCosEps = 0.91748;
    constexpr double kSinEps = 0.39778;

    // Mean elements: longitude (revolutions), anomalies of Moon and Sun, elongation,
    // argument of latitude.
    const double l0 = Frac(0.606433 + 1336.855225 * t);
    const double l = kP2 * Frac(0.374897 + 1325.552410 * t);
    const double ls = kP2 * Frac(0.993133 + 99.997361 * t);
    const double d = kP2 * Frac(0.827361 + 1236.853086 * t);
    const double f = kP2 * Frac(0.259086 + 1342.227825 * t);

    using std::sin;
    // This is the longitude correction in seconds of arc, a sum of periodic terms of the elements.
    const double dl = 22640 * sin(l) - 4586 * sin(l - 2 * d) + 2370 * sin(2 * d) +
                      769 * sin(2 * l) - 668 * sin(ls) - 412 * sin(2 * f) -
                      212 * sin(2 * l - 2 * d) - 206 * sin(l + ls - 2 * d) +
                      192 * sin(l + 2 * d) - 165 * sin(ls - 2 * d) - 125 * sin(d) -
                      110 * sin(l + ls) + 148 * sin(l - ls) - 55 * sin(2 * f - 2 * d);
    const double s = f + (dl + 412 * sin(2 * f) + 541 * sin(ls)) / kArc;
    const double h = f - 2 * d;
    const double n = -526 * sin(h) + 44 * sin(l + h) - 31 * sin(-l + h) - 23 * sin(ls + h) +
                     11 * sin(-ls + h) - 25 * sin(-2 * l + f) + 21 * sin(-l + f);

    // There are 1296000 seconds of arc in a turn, so dl / 1296000 adds the correction in
    // revolutions before the result is scaled to radians.
    const double lambda = kP2 * Frac(l0 + dl / 1296000.0);
    const double beta = (18520.0 * sin(s) + n) / kArc;

    const double cb = std::cos(beta);
    const double x = cb * std::cos(lambda);
    const double v = cb * std::sin(lambda);
    const double w = std::sin(beta);
    // This rotates about the x-axis by the obliquity, using its fixed cosine and sine.
    const double y = kCosEps * v - kSinEps * w;
    const double z = kSinEps * v + kCosEps * w;
    const double rho = std::sqrt(1.0 - z * z);
    // atan(z / rho) equals asin(z), because rho is the equatorial projection.
    dec = 57.29577951471995 * std::atan(z / rho);
    // The arctangent of y / (x + rho) is half the right ascension angle. The factor 24 / pi
    // doubles it and converts radians to hours, giving -12..12, and the negative half is wrapped
    // to 12..24.
    ra = 7.639437268629327 * std::atan(y / (x + rho));
    if (ra < 0.0) ra += 24.0;
}

}  // namespace nv
