#pragma once
// The evaluations of the diagram window: the selection of codes, their titles
// and help anchors, and the dispatcher that writes and draws them for the
// soundings the diagram holds.
#include <string>
#include <vector>

#include "upperair/treport.h"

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
    int caption;         // language text of the menu item; 0: none
    bool titled;         // the caption is also the title of the output
    const char* anchor;  // empty: help unchanged
    LevelNeed need;      // what a sounding must hold to be evaluated
    bool everyHeld;      // evaluates every held sounding, else the current one
};
// The table entry of code; nullptr for a code the dispatcher does not know.
const TEvaluationInfo* FindEvaluation(int code);
// Language text of the code's menu item; 0 for none.
int EvaluationCaptionText(int code);
// Title of the code's output (cp1252); empty when it has none.
std::string EvaluationTitle(int code);

// What the window must do besides writing and drawing.
// NotEvaluated: the current sounding lacks the levels the code needs; the text says why.
enum class EvaluationAction { None, Profile, ConvectionPanel, LiftPanel, FogPanel, MarkLfc, Unsupported, NotEvaluated };

// Runs one code for the held soundings: texts into the output window when
// writeText, drawing on canvas when given. profile receives the profile of
// codes 7, 15 and 141. Nothing runs without a sounding; a sounding that lacks
// the levels the code needs is not evaluated, and the text says why as the
// diagram batch's does.
EvaluationAction EvaluateCode(int code, Canvas* canvas, bool writeText, int& profile);

// The soundings the program's diagram holds: their count, the current slot
// (0 = none) and slot 1..3 (nullptr when not held).
int DiagramSoundingCount();
int DiagramCurrentSlot();
TTemp* DiagramSoundingAt(int slot);

// Language text of a code that is not supported.
inline constexpr int kUnsupportedEvaluationText = 6267;

}  // namespace nv
