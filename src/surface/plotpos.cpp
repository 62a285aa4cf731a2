/*
 * Keeps plotted positions in a bucket grid, each bucket a chain of node indices through `head_`
 * and `next_`, and keeps each position's value in a separate membership set. `AddPlotPos` feeds
 * both; `PlotPosOccupied` and `NearestPlotPos` read the grid, and `FindPlotPosByValue` reads the
 * set. `InitPlotList` empties both between maps.
 */
#include "surface/plotpos.h"

#include <algorithm>
#include <cstdlib>

namespace nv {

namespace {
// Values in [0, kMaxBitValue) are marked in the `seen_` bit vector; any other value goes to the
// linear `otherValues_` list.
constexpr int kMaxBitValue = 1 << 24;
}

PlotPosList::PlotPosList() : head_(static_cast<std::size_t>(kSide) * kSide, -1) {}

void PlotPosList::InitPlotList() {
    nodes_.clear();
    std::fill(head_.begin(), head_.end(), -1);
    next_.clear();
    seen_.clear();
    otherValues_.clear();
}

void PlotPosList::AddPlotPos(int x, int y, int value) {
    const int index = static_cast<int>(nodes_.size());
    nodes_.push_back(FeldTyp{x, y, {}, value});
    // The new node becomes the head of its bucket's chain, and `next_` (parallel to `nodes_`)
    // keeps the old head.
    int& head = head_[static_cast<std::size_t>(Bucket(CellOf(x), CellOf(y)))];
    next_.push_back(head);
    head = index;
    if (value >= 0 && value < kMaxBitValue) {
        // Growing to twice the value plus 64 means rising values resize only now and then.
        if (static_cast<std::size_t>(value) >= seen_.size()) seen_.resize(static_cast<std::size_t>(value) * 2 + 64);
        seen_[static_cast<std::size_t>(value)] = true;
    } else {
        otherValues_.push_back(value);
    }
}

bool PlotPosList::PlotPosOccupied(int x, int y, int dx, int dy) const {
    if (nodes_.empty() || dx <= 0 || dy <= 0) return false;
    // Very large cells would visit many empty buckets: scan the list then.
    const long long cellsX = (2LL * dx) / kCell + 2, cellsY = (2LL * dy) / kCell + 2;
    // When the cells to visit outnumber the stored nodes, one pass over all nodes costs less.
    if (cellsX * cellsY > static_cast<long long>(nodes_.size())) {
        for (const auto& n : nodes_)
            if (std::abs(static_cast<long long>(x) - n.x) < dx && std::abs(static_cast<long long>(y) - n.y) < dy)
                return true;
        return false;
    }
    // At most kSide cells each way: more would fold onto buckets already visited.
    const int cx1 = CellOf(x - dx + 1), cy1 = CellOf(y - dy + 1);
    const int cx2 = std::min(CellOf(x + dx - 1), cx1 + kSide - 1), cy2 = std::min(CellOf(y + dy - 1), cy1 + kSide - 1);
    for (int cy = cy1; cy <= cy2; ++cy)
        for (int cx = cx1; cx <= cx2; ++cx)
            for (int i = head_[static_cast<std::size_t>(Bucket(cx, cy))]; i >= 0; i = next_[static_cast<std::size_t>(i)]) {
                const auto& n = nodes_[static_cast<std::size_t>(i)];
                // The test is strict, so a node exactly dx or dy away does not occupy the cell.
                if (std::abs(x - n.x) < dx && std::abs(y - n.y) < dy) return true;
            }
    return false;
}

int PlotPosList::NearestPlotPos(int x, int y, long long* squaredDistance) const {
    // Only nodes with a squared distance below 100 count, which the ±9 scan covers. A node at
    // (x+3, y+4) gives 25. On equal distances the lower index, the earlier added node, wins.
    long long best = 100;
    int bestIndex = -1;
    for (int cy = CellOf(y - 9); cy <= CellOf(y + 9); ++cy)
        for (int cx = CellOf(x - 9); cx <= CellOf(x + 9); ++cx)
            for (int i = head_[static_cast<std::size_t>(Bucket(cx, cy))]; i >= 0; i = next_[static_cast<std::size_t>(i)]) {
                const auto& n = nodes_[static_cast<std::size_t>(i)];
                const long long ddx = static_cast<long long>(x) - n.x, ddy = static_cast<long long>(y) - n.y;
                const long long d = ddx * ddx + ddy * ddy;
                if (d < best || (d == best && i < bestIndex)) {
                    best = d;
                    bestIndex = i;
                }
            }
    if (squaredDistance) *squaredDistance = best;
    // With no node found this returns 0 and `squaredDistance` stays 100.
    return bestIndex < 0 ? 0 : nodes_[static_cast<std::size_t>(bestIndex)].value;
}

bool PlotPosList::FindPlotPosByValue(int value) const {
    if (value >= 0 && value < kMaxBitValue)
        return static_cast<std::size_t>(value) < seen_.size() && seen_[static_cast<std::size_t>(value)];
    return std::find(otherValues_.begin(), otherValues_.end(), value) != otherValues_.end();
}

}  // namespace nv
