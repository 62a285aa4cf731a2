/*
 * Formats doubles with a fixed number of decimals and parses text that must be entirely a number.
 * Parsing goes through std::from_chars, which ignores the process locale; the comma-accepting
 * parser only rewrites one comma to a point and hands over to ParseDouble.
 */
#include "foundation/numeric.h"

#include <charconv>
#include <cstdio>

#include "foundation/dstring.h"

namespace nv {

std::string FormatFixed(double v, int decimals) {
    if (!std::isfinite(v)) return "/";
    if (decimals < 0) decimals = 0;
    if (decimals > 15) decimals = 15;
    const double scale = std::pow(10.0, decimals);
    // Away from zero at halves, with a small allowance for binary representation (0.125 * 100 = 12.5).
    double scaled = std::fabs(v) * scale;
    // The allowance lifts values stored just below a half: 1.005 is held as 1.00499..., so
    // 100.4999... plus 0.5 alone floors to 100, while with the allowance it floors to 101, giving
    // "1.01".
    double r = std::floor(scaled + 0.5 + 1e-9 * std::max(1.0, scaled));
    if (v < 0) r = -r;
    char buf[64];
    const double out = r / scale;
    // A negative value that rounds to zero gives -0.0, which would print as "-0.00".
    std::snprintf(buf, sizeof buf, "%.*f", decimals, out == 0 ? 0.0 : out);
    return buf;
}


bool ParseDouble(const std::string& text, double& out) {
    std::string t = Trim(text);
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    if (t.empty()) return false;
    double v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size()) return false;
    out = v;
    return true;
}

bool ParseTypedNumber(const std::string& text, double& out) {
    std::string t = text;
    const size_t comma = t.find(',');
    if (comma != std::string::npos) {
        if (t.find('.') != std::string::npos || t.find(',', comma + 1) != std::string::npos) return false;
        t[comma] = '.';
    }
    return ParseDouble(t, out);
}

bool ParseInt(const std::string& text, int& out) {
    std::string t = Trim(text);
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    if (t.empty()) return false;
    int v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size()) return false;
    out = v;
    return true;
}

}  // namespace nv
