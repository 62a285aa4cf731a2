/*
 * Supports editing controls. RealEditModel holds a real value kept within min..max, moves it by a
 * fixed step and shows it with as many decimals as the step needs. Free helpers check integer
 * entries and map time-step hours to indices in kTimeStepNames and back. GaugeCounter advances a
 * wrapping position once per divider + 1 calls.
 */
#include "foundation/editvalues.h"

#include <cstdio>

#include "foundation/numeric.h"

namespace nv {

// Index order matches TimeStepHoursForIndex; "1min" is index 0, held as 0 hours.
const char* const kTimeStepNames[6] = {"1min", "1h", "3h", "6h", "12h", "24h"};

RealEditModel::RealEditModel(double value, double max, double min, double step)
    : value_(value), max_(max), min_(min), step_(step), decimals_(DecimalsForStep(step)) {}

int RealEditModel::DecimalsForStep(double step) {
    if (step >= 1) return 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.8f", step);
    std::string s(buf);
    const auto dot = s.find('.');
    if (dot == std::string::npos) return 0;
    std::string frac = s.substr(dot + 1);
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    return static_cast<int>(std::min<size_t>(frac.size(), 8));
}

std::string RealEditModel::Text() const { return FormatFixed(value_, decimals_); }

bool RealEditModel::Read(const std::string& text) {
    double v = 0;
    if (!ParseDecimal(text, v)) return false;  // the last valid value stays
    bool accepted = true;
    // More than half a step beyond a bound is clamped and reported as rejected, e.g. max 10, step
    // 1: 10.4 is stored as 10 and accepted, 10.6 as 10 but rejected.
    if (v > max_ + step_ / 2) {
        v = max_;
        accepted = false;
    } else if (v < min_ - step_ / 2) {
        v = min_;
        accepted = false;
    }
    // Values within half a step outside the bounds are rounded onto them.
    value_ = std::min(max_, std::max(min_, v));
    return accepted;
}

void RealEditModel::Up() {
    // A step that would pass max is skipped, so the value can stay less than one step below max.
    if (value_ + step_ <= max_) value_ += step_;
}

void RealEditModel::Down() {
    if (value_ - step_ >= min_) value_ -= step_;
}

bool AcceptIntegerValue(int candidate, int min, int max, int& value) {
    // An out-of-range candidate leaves value untouched.
    if (candidate < min || candidate > max) return false;
    value = candidate;
    return true;
}

int TimeStepIndexForHours(int hours) {
    switch (hours) {
        case 0: return 0;
        case 1: return 1;
        case 6: return 3;
        case 12: return 4;
        case 24: return 5;
        // Any hour count not listed, including 3, maps to index 2 (3h).
        default: return 2;
    }
}

int TimeStepHoursForIndex(int index) {
    static const int kHours[6] = {0, 1, 3, 6, 12, 24};
    return (index >= 0 && index < 6) ? kHours[index] : 24;
}

bool GaugeCounter::Step() {
    ++count_;
    // Only the call that pushes count past divider moves the position, e.g. divider 2 moves it on
    // every third call; the position wraps to 0 after max.
    if (count_ <= divider_) return false;
    count_ = 0;
    position_ = position_ >= max_ ? 0 : position_ + 1;
    return true;
}

}  // namespace nv
