#pragma once
// Low-precision position of the Sun (about a hundredth of a degree within 1900..2100).

namespace nv {

// t: Julian centuries since J2000, (MJD - 51544.5) / 36525.
// ra in hours (0 <= ra < 24), dec in degrees, referred to the equinox of date.
void SunPosLowPrec(double t, double& ra, double& dec);

}  // namespace nv
