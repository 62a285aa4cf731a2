#include "shell/maptools.h"

#include <cmath>
#include <cstdio>

#include "foundation/meteor.h"

namespace nv {

double SpeedToKnots(double speed, char windUnit) {
    switch (windUnit) {
        case 'H': return speed / 1.852;
        case 'M':
        case 'D': return speed * 1.944;
        case 'S': return speed * 1.609 / 1.852;
        default: return speed;  // knots, tenths of knots and Beaufort take the spin value as knots
    }
}

NavLabelText FormatNavLabel(double distanceNm, double speedKt, int visibilityMode, TDateTime term) {
    NavLabelText r;
    double d = distanceNm;
    if (visibilityMode == 0) d = distanceNm * 1.852;
    else if (visibilityMode == 1) d = distanceNm * 1.852 / 1.609;
    TUnitSettings units;
    units.visibilityMode = visibilityMode;
    char buf[64];
    std::snprintf(buf, sizeof buf, d < 100 ? "%.1f" : "%.0f", d);
    r.distance = std::string(buf) + " " + VisUnitText(units);
    if (speedKt <= 0) {
        // No speed: the travel time is undefined.
        r.travel = r.arrival = "--:--";
        return r;
    }
    const long minutes = std::lround(distanceNm / speedKt * 60.0);
    std::snprintf(buf, sizeof buf, "%ld:%02ldh", minutes / 60, minutes % 60);
    r.travel = buf;
    const TDateTime arrival = term + static_cast<double>(minutes) / 1440.0;
    int y = 0, mo = 0, da = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDateTime(arrival + 0.5 / 86400.0, y, mo, da, h, mi, s, ms);
    std::snprintf(buf, sizeof buf, "%02d:%02dz", h, mi);
    r.arrival = buf;
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", da, mo, y);
    r.date = buf;
    return r;
}

void SurfaceWindFromGeostrophic(int kind, double latitude, double& direction, double& speed) {
    if (kind == kSeaWind) {
        direction -= 10;
        speed *= 0.8 - 0.02 * std::fabs(latitude) / 10.0;
    } else if (kind == kLandWind) {
        direction -= 35;
        speed *= 0.4;
    }
    if (direction < 0) direction += 360;
}

std::string PointWindText(double direction, double speed) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%03ld/%02ldkt", std::lround(direction), std::lround(speed));
    return buf;
}

}  // namespace nv
