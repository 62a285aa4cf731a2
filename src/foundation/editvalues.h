#pragma once
// The rules of the value editors, apart from their windows.
#include <string>

namespace nv {

// Real-number field with up and down buttons.
class RealEditModel {
public:
    RealEditModel(double value, double max, double min, double step);
    // Decimals shown: 0 for a step of 1 or more, else what the step needs (at most 8).
    static int DecimalsForStep(double step);
    int Decimals() const { return decimals_; }
    std::string Text() const;
    double Value() const { return value_; }
    // Reads a typed text: false when it does not convert or had to be clipped to the bounds.
    bool Read(const std::string& text);
    void Up();
    void Down();

private:
    double value_, max_, min_, step_;
    int decimals_;
};

// Integer editor: the value is taken only when it lies within min..max.
bool AcceptIntegerValue(int candidate, int min, int max, int& value);

// Steps of the interval picker: the box entries and their hour values.
int TimeStepIndexForHours(int hours);  // 0, 1, 6, 12, 24 select their entry, anything else "3h"
int TimeStepHoursForIndex(int index);  // "1min" 0, "1h" 1, "3h" 3, "6h" 6, "12h" 12, else 24
extern const char* const kTimeStepNames[6];

// Counts calls and tells when the gauge advances: on every (divider + 1)-th call.
class GaugeCounter {
public:
    void Start(int divider, int max) {
        divider_ = divider;
        max_ = max;
        count_ = 0;
        position_ = 0;
    }
    // True when the gauge advanced with this call.
    bool Step();
    int Position() const { return position_; }

private:
    int divider_ = 0, max_ = 100, count_ = 0, position_ = 0;
};

}  // namespace nv
