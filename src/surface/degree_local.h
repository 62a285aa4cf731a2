#pragma once
// Degree trigonometry with the program's pi of 3.14159. Kept here until the
// shared degree helpers of the foundation layer are in; same formulas.
#include <cmath>

namespace nv::surface_detail {

inline constexpr double kPi = 3.14159;
inline constexpr double kHalfPi = 1.570795;
inline constexpr double kDegToRad = 3.14159 / 180.0;

inline double SinD(double x) { return std::sin(x * kDegToRad); }
inline double CosD(double x) { return std::cos(x * kDegToRad); }
inline double TanD(double x) { return std::sin(x * kDegToRad) / std::cos(x * kDegToRad); }

// Four-quadrant arctangent in radians; |v| < 0.001 counts as zero.
inline double ArcTan2(double y, double x) {
    const bool yZero = std::fabs(y) < 0.001;
    const bool xZero = std::fabs(x) < 0.001;
    if (yZero) return x < 0 ? kPi : 0.0;
    if (y < 0) {
        if (xZero) return -kHalfPi;
        return x < 0 ? std::atan(y / x) - kPi : std::atan(y / x);
    }
    if (xZero) return kHalfPi;
    return x < 0 ? std::atan(y / x) + kPi : std::atan(y / x);
}

inline double ArcCosD(double x) {
    if (std::fabs(x) < 0.9999999999) return (kHalfPi - std::atan(x / std::sqrt(1 - x * x))) / kDegToRad;
    return 0.0;
}

}  // namespace nv::surface_detail
