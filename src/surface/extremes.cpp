/*
 * Keeps one run-wide ranked list of station values. While collecting, ExtremeListAdd appends
 * values, and once the list reaches the larger of the previous request's map and text counts it
 * sets an entry limit at the least extreme value held, so later values less extreme are dropped.
 * ShowHighsLows sorts the list and sets the counts for the next request; Rewind, Seek, Next and
 * Current walk it with a cursor.
 */
#include "surface/extremes.h"

#include <algorithm>

#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"

namespace nv {

namespace {
// The value passed to Progress cycles 1001, 2001, ... 99001, then 1 again, one report per thousand
// comparisons.
constexpr int kProgressMaximum = 100000;
constexpr int kProgressStep = 1000;  // comparisons between two gauge updates
}  // namespace

TExtremeList& ExtremeList() {
    static TExtremeList list;
    return list;
}

void ExtremeListInit(TExtremeList& list) {
    list.nodes.clear();
    list.cursor = 0;
    list.count = 0;
    list.limit.reset();
}

void ExtremeListClear(TExtremeList& list) {
    // Init keeps mapCount and textCount, so the previous request's counts still govern the next
    // collection.
    if (list.count > 0 || !list.nodes.empty()) ExtremeListInit(list);
}

void ExtremeListAdd(TExtremeList& list, std::int32_t station, int sign, double value) {
    // Highs drop values below the limit, lows values above it; with limit 1020 and sign +1 a value
    // of 1015 is dropped. Before the first ShowHighsLows both counts are zero, so no limit is set
    // and every value is kept.
    if (list.limit && (sign > 0 ? value < *list.limit : value > *list.limit)) return;
    list.nodes.push_back({station, value});
    list.count = static_cast<std::int32_t>(list.nodes.size());
    // The collection size is the larger of the two counts of the previous
    // request, so that a hit list longer than the map still gets its values.
    if (list.count == std::max(list.mapCount, list.textCount)) ExtremeListRecomputeLimit(list, sign);
}

void ExtremeListRecomputeLimit(TExtremeList& list, int sign) {
    if (list.nodes.empty()) return;
    auto less = [](const TExtremeNode& a, const TExtremeNode& b) { return a.value < b.value; };
    // The limit is the least extreme value held: the minimum when ranking highs, the maximum for
    // lows.
    list.limit = sign > 0 ? std::min_element(list.nodes.begin(), list.nodes.end(), less)->value
                          : std::max_element(list.nodes.begin(), list.nodes.end(), less)->value;
}

void ExtremeListRewind(TExtremeList& list) { list.cursor = 0; }

bool ExtremeListSeek(TExtremeList& list, int n) {
    // n is 1-based; out of range parks the cursor at the end, where Current returns 0.
    if (n < 1 || static_cast<std::size_t>(n) > list.nodes.size()) {
        list.cursor = list.nodes.size();
        return false;
    }
    list.cursor = static_cast<std::size_t>(n - 1);
    return true;
}

void ExtremeListNext(TExtremeList& list) {
    if (list.cursor < list.nodes.size()) ++list.cursor;
}

std::int32_t ExtremeListCurrent(const TExtremeList& list) {
    return list.cursor < list.nodes.size() ? list.nodes[list.cursor].station : 0;
}

bool ExtremeListNotEmpty(const TExtremeList& list) { return list.count > 0; }

void ShowHighsLows(TExtremeList& list, int sign) {
    // s = -1 turns the descending sort into an ascending one; counts are capped at the list size
    // and negative settings count as zero, so 50 stations with hitlist_table 100 give a text count
    // of 50.
    const double s = sign > 0 ? 1.0 : -1.0;
    long comparisons = 0;
    std::stable_sort(list.nodes.begin(), list.nodes.end(), [&](const TExtremeNode& a, const TExtremeNode& b) {
        if (++comparisons % kProgressStep == 0) Progress(static_cast<int>(comparisons % kProgressMaximum) + 1, kProgressMaximum);
        return s * a.value > s * b.value;
    });
    Progress(0, 0);
    list.cursor = 0;
    list.count = static_cast<std::int32_t>(list.nodes.size());
    list.mapCount = std::min(list.count, std::max(0, Settings().hitlist_map));
    list.textCount = std::min(list.count, std::max(0, Settings().hitlist_table));
}

}  // namespace nv
