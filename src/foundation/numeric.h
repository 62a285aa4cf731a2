#pragma once
// The one place where the program rounds and turns floats into integers.
// Halves round to even wherever the program rounds; a float that is not finite
// or does not fit is never converted: the missing value comes back instead.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace nv {

inline constexpr int kMissing = 9999;      // missing number
inline constexpr int kMissingByte = 255;   // missing byte code
inline constexpr int kMissingAstro = 99;   // astronomical quantity that cannot be computed
inline constexpr char kMissingChar = '/';  // missing code character

// Nearest integer, halves to even; missing for NaN, infinity or out of int range.
inline int RoundHalfEven(double v, int missing = kMissing) {
    if (!std::isfinite(v)) return missing;
    const double r = std::nearbyint(v);
    if (r < static_cast<double>(std::numeric_limits<int>::min()) ||
        r > static_cast<double>(std::numeric_limits<int>::max()))
        return missing;
    return static_cast<int>(r);
}

inline std::int64_t RoundHalfEven64(double v, std::int64_t missing = kMissing) {
    if (!std::isfinite(v)) return missing;
    const double r = std::nearbyint(v);
    if (r < -9.2e18 || r > 9.2e18) return missing;
    return static_cast<std::int64_t>(r);
}

// Nearest whole number as a double, halves to even; NaN and infinity pass through.
inline double NearestEven(double v) {
    return std::nearbyint(v);
}

// Truncation toward zero, with the same checks. The truncated value fits an int
// exactly when v lies strictly between INT_MIN - 1 and INT_MAX + 1 (NaN and the
// infinities do not); the conversion itself truncates. Barbs and symbols call
// this many times per station.
inline int TruncToInt(double v, int missing = kMissing) {
    constexpr double kBelow = static_cast<double>(std::numeric_limits<int>::min()) - 1.0;
    constexpr double kAbove = static_cast<double>(std::numeric_limits<int>::max()) + 1.0;
    if (v > kBelow && v < kAbove) return static_cast<int>(v);
    return missing;
}

// Largest integer not above v, with the same checks.
inline int FloorToInt(double v, int missing = kMissing) {
    if (!std::isfinite(v)) return missing;
    return TruncToInt(std::floor(v), missing);
}

// v with a fixed number of decimals in the C locale; halves away from zero
// ("0.125" with 2 decimals is "0.13", "-2.5" with 0 is "-3").
std::string FormatFixed(double v, int decimals);

// Parses a decimal number in the C locale (leading/trailing blanks allowed, "," not a decimal point).
// False when the text is not entirely a number.
bool ParseDouble(const std::string& text, double& out);
bool ParseInt(const std::string& text, int& out);
// A number typed into a field or written by a person: as ParseDouble, and the decimal
// mark may also be a comma, as German writes it ("-5,5", "-14,8"). A text with both a
// comma and a point, or with more than one comma, is no number (digit grouping cannot
// be told from decimals).
bool ParseDecimal(const std::string& text, double& out);

}  // namespace nv
