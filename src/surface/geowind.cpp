/*
 * Estimates the wind at a centre from the pressures of up to ten stations in a ring around it, by
 * fitting a plane p = gradientX·x + gradientY·y + meanPressure and converting its slope to u and v
 * through rhoF. The calls run GeoWindInit, GeoWindAddObs for each station, then GeoWindSolve.
 * ComputeGradientWind turns a pressure difference over a distance into geostrophic, gradient, sea
 * and land wind speeds.
 */
#include "surface/geowind.h"

#include <cmath>

#include "foundation/dmath.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "surface/dnav.h"

namespace nv {

namespace {
// 60 nm of 1852 m, one degree of latitude in metres.
constexpr double kMetresPerDegree = 111120.0;
}  // namespace

void GeoWindInit(TGeoWindFit& fit, double centreLatitude, double centreLongitude, double innerRadius,
                 double outerRadius) {
    fit = TGeoWindFit{};
    fit.centreLatitude = centreLatitude;
    fit.centreLongitude = centreLongitude;
    fit.innerRadius = innerRadius;
    fit.outerRadius = outerRadius;
    // rhoF scales with the sine of the centre latitude and links slope and wind as gradientX =
    // rhoF·v, gradientY = -rhoF·u; at the equator it is zero.
    fit.rhoF = 15.70795 * SinD(centreLatitude) / 86164.0;
}

void GeoWindAddObs(TGeoWindFit& fit, double latitude, double longitude, double pressureHpa) {
    // The first ten accepted points are kept, later ones ignored; the ring bounds are exclusive,
    // in nm.
    if (fit.count >= 10) return;
    double d = 0.0, course = 0.0;
    DistanceCourse(kGreatCircle, d, course, fit.centreLatitude, fit.centreLongitude, latitude, longitude);
    if (!(d > fit.innerRadius && d < fit.outerRadius)) return;
    TGeoWindPoint& p = fit.points[static_cast<std::size_t>(fit.count++)];
    // Pressure goes to Pa and the position to metres on a local plane, x east scaled by cos of the
    // mean latitude; 1 degree east at 60 N gives 55560 m.
    p.pressure = pressureHpa * 100.0;
    p.x = CosD((latitude + fit.centreLatitude) / 2.0) * (longitude - fit.centreLongitude) * kMetresPerDegree;
    p.y = (latitude - fit.centreLatitude) * kMetresPerDegree;
}

double PlaneValue(const TGeoWindFit& fit, double x, double y) {
    return fit.gradientX * x + fit.gradientY * y + fit.meanPressure;
}

void GeoWindFirstGuess(TGeoWindFit& fit, double u, double v) {
    fit.gradientX = fit.rhoF * v;
    fit.gradientY = -fit.rhoF * u;
    double sum = 0.0;
    for (int i = 0; i < fit.count; ++i) sum += fit.points[static_cast<std::size_t>(i)].pressure;
    // With no points the mean defaults to 100000 Pa.
    fit.meanPressure = fit.count > 0 ? sum / fit.count : 100000.0;
}

// Sum of squared plane errors; note the argument order mean, gradientY, gradientX.
double GeoWindResidual(const TGeoWindFit& fit, double mean, double gradientY, double gradientX) {
    double r = 0.0;
    for (int i = 0; i < fit.count; ++i) {
        const TGeoWindPoint& p = fit.points[static_cast<std::size_t>(i)];
        const double e = gradientX * p.x + gradientY * p.y + mean - p.pressure;
        r += e * e;
    }
    return r;
}

bool GeoWindGridSearch(TGeoWindFit& fit, double step, double mean, double gradientY, double gradientX) {
    (void)step;
    (void)mean;
    (void)gradientY;
    (void)gradientX;
    // Fewer than three points cannot fix a plane, and the first guess stays in the fit.
    if (fit.count < 3) return false;
    // The minimum of the residual, solved exactly: centred sums give the gradient from
    // a 2 x 2 system, the plane then passes through the mean point.
    double mx = 0.0, my = 0.0, mp = 0.0;
    for (int i = 0; i < fit.count; ++i) {
        const TGeoWindPoint& p = fit.points[static_cast<std::size_t>(i)];
        mx += p.x;
        my += p.y;
        mp += p.pressure;
    }
    mx /= fit.count;
    my /= fit.count;
    mp /= fit.count;
    double sxx = 0.0, syy = 0.0, sxy = 0.0, sxp = 0.0, syp = 0.0;
    for (int i = 0; i < fit.count; ++i) {
        const TGeoWindPoint& p = fit.points[static_cast<std::size_t>(i)];
        const double dx = p.x - mx, dy = p.y - my, dp = p.pressure - mp;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
        sxp += dx * dp;
        syp += dy * dp;
    }
    const double det = sxx * syy - sxy * sxy;
    // A near-zero determinant relative to sxx·syy means collinear stations; the first guess is
    // then kept.
    if (!(det > 1e-9 * sxx * syy) || sxx <= 0.0 || syy <= 0.0) return false;  // stations on one line
    fit.gradientX = (sxp * syy - syp * sxy) / det;
    fit.gradientY = (syp * sxx - sxp * sxy) / det;
    // The intercept makes the plane pass through the mean point.
    fit.meanPressure = mp - fit.gradientX * mx - fit.gradientY * my;
    return true;
}

bool GeoWindSolve(TGeoWindFit& fit, double& u, double& v) {
    GeoWindFirstGuess(fit, u, v);
    // Near the equator the routine returns false with u and v untouched.
    if (std::fabs(fit.rhoF) <= 1e-11) return false;
    const bool ok = GeoWindGridSearch(fit, 2.0, fit.meanPressure, fit.gradientY, fit.gradientX);
    // The first-guess relations inverted; when the fit failed they hand back the caller's u and v.
    u = -fit.gradientY / fit.rhoF;
    v = fit.gradientX / fit.rhoF;
    return ok;
}

// The factor falls 0.02 per Beaufort step, from 0.8 at Beaufort 0.
double SeaWindFactor(double knots) { return 0.8 - 0.02 * KtToBeaufort(knots); }

bool GeostrophicLatitude(double latitude) { return std::fabs(latitude) >= kGeostrophicMinLatitude; }

TGradientWind ComputeGradientWind(double latitude, double pressureDiffHpa, double temperatureC, double distanceNm,
                                  double pressureHpa, double radiusDeg) {
    TGradientWind r;
    // Negative radius is anticyclonic, positive cyclonic; zero means straight flow and no label.
    if (radiusDeg != 0.0) r.curvature = radiusDeg < 0.0 ? "antizyklonal" : "zyklonal";
    // Below the geostrophic minimum latitude only the nearEquator flag is set.
    if (!GeostrophicLatitude(latitude)) {
        r.nearEquator = true;
        return r;
    }
    r.geostrophic = GeostrophicWind(Hpa{pressureHpa}, Celsius{temperatureC}, latitude, Hpa{pressureDiffHpa}, distanceNm);
    if (!r.geostrophic) return r;
    const double f = SinD(std::fabs(latitude)) * 0.0001458423471519428;
    double v = *r.geostrophic;
    if (radiusDeg != 0.0) {
        const double radius = radiusDeg * 1852.0 * 60.0;
        double x1 = 0.0, x2 = 0.0;
        // Solves v²/(R·f) + v - 0.5147·Vg = 0 with R in metres; for anticyclonic flow x1 is
        // dropped so x2 is taken if positive, and the root is divided back by 0.5147.
        SolveQuadratic(x1, x2, 1.0 / (radius * f), 1.0, -0.5147 * *r.geostrophic);
        if (radiusDeg < 0.0) x1 = 0.0;
        v = x1 > 0.0 ? x1 / 0.5147 : (x2 > 0.0 ? x2 / 0.5147 : 0.0);
    }
    // A flow without a gradient wind has no 10 m wind either: the geostrophic one is no stand-in.
    if (!(v > 0.0)) return r;
    r.gradient = v;
    // Sea and land winds are rounded half-even to whole numbers; a gradient wind of 20 gives a
    // land wind of 8.
    r.sea = RoundHalfEven(SeaWindFactor(v) * v, 0);
    r.land = RoundHalfEven(0.4 * v, 0);
    return r;
}

}  // namespace nv
