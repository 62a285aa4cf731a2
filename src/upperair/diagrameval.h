#pragma once
// The evaluations of the diagram window: the selection of codes, their titles
// and help anchors, and the dispatcher that writes and draws them for the
// soundings the diagram holds.
#include <string>
#include <vector>

namespace nv {

class Canvas;
struct TTemp;

// At most 10 evaluation codes, in the order chosen.
struct TTempSelection {
    std::vector<int> codes;
    bool Add(int code);
    void Clear() { codes.clear(); }
};
inline constexpr std::size_t kMaxEvaluations = 10;

struct TEvaluationInfo {
    int code;
    const char* title;   // empty: no title line
    const char* anchor;  // empty: help unchanged
};
// The table entry of code; nullptr for a code the dispatcher does not know.
const TEvaluationInfo* FindEvaluation(int code);

// What the window must do besides writing and drawing.
enum class EvaluationAction { None, Profile, ConvectionPanel, LiftPanel, FogPanel, MarkLfc, Unsupported };

// Runs one code for the held soundings: texts into the output window when
// writeText, drawing on canvas when given. profile receives the profile of
// codes 7, 15 and 141. Nothing runs without a sounding.
EvaluationAction EvaluateCode(int code, Canvas* canvas, bool writeText, int& profile);

// The soundings the program's diagram holds: their count, the current slot
// (0 = none) and slot 1..3 (nullptr when not held).
int DiagramSoundingCount();
int DiagramCurrentSlot();
TTemp* DiagramSoundingAt(int slot);

// The text of a code that is not supported.
inline constexpr const char* kUnsupportedEvaluation = "Auswahl leider noch nicht unterst\xFCtzt";

}  // namespace nv
