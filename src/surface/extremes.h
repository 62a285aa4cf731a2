#pragma once
// The extreme list: the stations of the plotted map ranked by the value of
// the current map parameter, highest first (sign +1) or lowest first (-1).
// The map then shows its first map-count stations, the hit list its first
// text-count ones.
#include <cstdint>
#include <optional>
#include <vector>

namespace nv {

struct TExtremeNode {
    std::int32_t station = 0;  // index in the plotter's station table
    double value = 0.0;
};

struct TExtremeList {
    std::vector<TExtremeNode> nodes;
    std::size_t cursor = 0;    // index into nodes; nodes.size() = no cursor
    std::optional<double> limit;  // entry limit while collecting (a pressure in tenths reaches 9999)
    std::int32_t count = 0;
    std::int32_t mapCount = 0;
    std::int32_t textCount = 0;
};

// The list of the run.
TExtremeList& ExtremeList();

void ExtremeListInit(TExtremeList& list);
void ExtremeListClear(TExtremeList& list);
// Keeps the value unless a limit is set and the value is less extreme.
void ExtremeListAdd(TExtremeList& list, std::int32_t station, int sign, double value);
void ExtremeListRecomputeLimit(TExtremeList& list, int sign);
void ExtremeListRewind(TExtremeList& list);
bool ExtremeListSeek(TExtremeList& list, int n);
void ExtremeListNext(TExtremeList& list);
std::int32_t ExtremeListCurrent(const TExtremeList& list);
bool ExtremeListNotEmpty(const TExtremeList& list);
// Ranks the list (equal values keep their order) and sets the map and text
// counts from "hitlist_map=" and "hitlist_table=".
void ShowHighsLows(TExtremeList& list, int sign);

}  // namespace nv
