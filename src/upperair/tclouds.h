#pragma once
// Cloud-layer diagnosis from the humidity over ice: where cloud of which
// kind begins, the covers of the low, middle and high range, the sunshine
// factor they let through, and the short report.
#include <string>

#include "upperair/ttemps.h"

namespace nv {

// True when the humidity over ice reaches the letter's threshold ("O" 99 %,
// "B" 85 %, "S" 75 %); false for any other letter.
bool CloudKindAt(char letter, double temp, double dewpoint);

// The kind of the cloud-layer list where a gap in the levels begins: what lies
// in it is not known, neither cloud nor clear air.
inline constexpr int kCloudKindUnknown = -1;
// Whether the diagnosed layers hold a gap.
bool CloudLayersHaveGap(const TTemp& t);

// Diagnoses once (while CloudLayerCount is 0); every call in a mode other
// than 3 writes the report from the stored result. Mode kCloudSection writes
// it as a section of a longer text whose title and sunshine line stand
// above it already: without them.
inline constexpr int kCloudSection = 2;
void CloudLayersText(TTemp& t, int mode);
void CloudLayersTextDefault(TTemp& t);

}  // namespace nv
