#pragma once
// Highs and lows of the current map as the main window and the map batch run
// them: the ranking of the surface code, its hit list in the output window
// and the hit-list file of a hardcopy.
#include <string>

namespace nv {

class MapView;

// Ranks the current term's reports by the map's surface code (sign +1 highs,
// -1 lows) and writes the hit list into the output window. The term must
// have been plotted, so that its table is loaded.
void RankHighsLows(MapView& view, int sign);
// What highs and lows say on an upper-air map, which has no ranking.
inline constexpr int kUpperAirNotRankedText = 9375;
// Ends the ranking: the next map shows every station again.
void ResetHitList();
// The hit list of the current ranking written atomically as "OUT\" + name +
// ".out" under the home directory. The path written; empty when the ranking
// is empty, the text count is 0 or the file cannot be written (failure then
// naming the file and why).
std::string SaveHitList(const MapView& view, const std::string& name, std::string* failure = nullptr);

}  // namespace nv
