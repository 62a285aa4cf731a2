#pragma once
// Arithmetic of the main window's map tools: the distance line's label and the
// surface winds derived from the geostrophic wind at a point.
#include <string>

#include "foundation/dtime.h"

namespace nv {

// A speed in the wind unit (letter of the unit settings) in knots.
double SpeedToKnots(double speed, char windUnit);

struct NavLabelText {
    std::string distance;  // value and unit
    std::string travel;    // "h:nnh", "--:--" without a speed
    std::string arrival;   // "hh:nnz", "--:--" without a speed
    std::string date;      // arrival date, empty without a speed
    std::string Line() const { return distance + "  " + travel + "  " + arrival; }
};

// distanceNm on the 60-nm sphere; visibilityMode 0 km, 1 sm, 2 nm; term in days (UTC).
NavLabelText FormatNavLabel(double distanceNm, double speedKt, int visibilityMode, TDateTime term);

enum PointWindKind : int { kGeostrophicWind = 0, kLandWind = 1, kSeaWind = 2 };

// Turns the geostrophic wind into the wind the kind asks for, in place.
void SurfaceWindFromGeostrophic(int kind, double latitude, double& direction, double& speed);
// "ddd/ffkt"
std::string PointWindText(double direction, double speed);

}  // namespace nv
