#pragma once
// Icons at a geographic place of the current map.
#include "archive/icons.h"

namespace nv {

// Icon 0 at the map position of the place.
void DrawIconScaledA(const TIconTable& t, Canvas& canvas, double latitude, double longitude);
// Icon 409 at the map position of the place.
void DrawIconScaledB(const TIconTable& t, Canvas& canvas, double latitude, double longitude);

}  // namespace nv
