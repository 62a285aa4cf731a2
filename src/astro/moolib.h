#pragma once
// Low-precision geocentric position of the Moon (about a tenth of a degree).

namespace nv {

// t: Julian centuries since J2000. ra in hours (0 <= ra < 24), dec in degrees.
void MoonPosLowPrec(double t, double& ra, double& dec);

}  // namespace nv
