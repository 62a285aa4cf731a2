#pragma once
// Highs and lows of the current map: the stations ranked by the value of a
// map-parameter code, and the hit list of the first of them as text.
#include <cstdint>
#include <string>
#include <vector>

namespace nv {

struct TOBSPlotter;
struct TermFiles;

// Fills the extreme list with the values of every report inside the map and
// the term (sign +1 highs, -1 lows); the caller ranks it with ShowHighsLows. The
// reports deleted on the map take no part unless showMarked.
void FindHighsLows(TOBSPlotter& plotter, const TermFiles& term, std::uint16_t code, int sign, bool showMarked);
// The hit list lines: a header and one line per ranked station (no repeats);
// empty when the text count is 0.
std::vector<std::string> HitListLines(TOBSPlotter& plotter, std::uint16_t code, const TermFiles& term);
// Writes the hit list into the output window; nothing happens when the text count is 0.
void HitListText(TOBSPlotter& plotter, std::uint16_t code, const TermFiles& term);

}  // namespace nv
