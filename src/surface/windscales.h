#pragma once
// The wind scale tables of the output window: Beaufort, and with extras Saffir-Simpson,
// Fujita and the wave heights of the Beaufort forces.
#include <string>
#include <vector>

namespace nv {

class TDisplayForm;

struct TScaleLine {
    std::string text;
    unsigned colourBgr = 0;
};
std::vector<TScaleLine> BeaufortTableLines(bool extras);
// Writes the tables into the output window in the fixed-pitch font.
void ShowBeaufortTable(TDisplayForm& window, bool extras);

}  // namespace nv
