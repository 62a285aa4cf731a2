#pragma once
// Geostrophic wind from station pressures (a plane fitted to up to 10 stations in a ring
// around a point) and the gradient-wind calculator's arithmetic.
#include <array>
#include <optional>
#include <string>

#include "foundation/numeric.h"

namespace nv {

struct TGeoWindPoint {
    double pressure = 0.0;  // Pa
    double x = 0.0, y = 0.0;  // metres east and north of the centre
};

struct TGeoWindFit {
    int count = 0;
    double rhoF = 0.0;
    double centreLatitude = 0.0, centreLongitude = 0.0;
    double gradientX = 0.0, gradientY = 0.0;  // Pa per metre, east and north
    double meanPressure = 0.0;                // plane value at the centre, Pa
    double innerRadius = 0.0, outerRadius = 0.0;  // nautical miles
    std::array<TGeoWindPoint, 10> points{};
};

void GeoWindInit(TGeoWindFit& fit, double centreLatitude, double centreLongitude, double innerRadius,
                 double outerRadius);
// Stores a station strictly inside the ring; the 11th and later are ignored.
void GeoWindAddObs(TGeoWindFit& fit, double latitude, double longitude, double pressureHpa);
double PlaneValue(const TGeoWindFit& fit, double x, double y);
void GeoWindFirstGuess(TGeoWindFit& fit, double u, double v);
double GeoWindResidual(const TGeoWindFit& fit, double mean, double gradientY, double gradientX);
// Fits the plane to the stored points (least squares) and stores it in the record; false
// with fewer than 3 points or points on one line (the record then keeps its values).
bool GeoWindGridSearch(TGeoWindFit& fit, double step, double mean, double gradientY, double gradientX);
// The whole fit: u and v (m/s) are the first guess on entry and the geostrophic wind on success.
bool GeoWindSolve(TGeoWindFit& fit, double& u, double& v);

// Factor from a wind aloft (knots) to the 10 m wind over sea: 0.8 - 0.02 x its Beaufort number.
double SeaWindFactor(double knots);

// Near the equator the Coriolis force is too weak for the geostrophic balance: the map's
// fit and the gradient-wind calculator refuse latitudes within 5 degrees of it alike.
inline constexpr double kGeostrophicMinLatitude = 5.0;
bool GeostrophicLatitude(double latitude);

// The gradient-wind calculator: geostrophic wind, gradient wind (empty when the curved flow
// has no solution) and 10 m winds over sea and land (empty without a gradient wind), all in
// knots; nothing at a latitude the balance does not hold at (nearEquator).
struct TGradientWind {
    bool nearEquator = false;
    std::optional<double> geostrophic;
    std::optional<double> gradient;
    std::optional<int> sea, land;
    std::string curvature;  // "zyklonal", "antizyklonal" or empty for straight flow
};
TGradientWind ComputeGradientWind(double latitude, double pressureDiffHpa, double temperatureC, double distanceNm,
                                  double pressureHpa, double radiusDeg);

}  // namespace nv
