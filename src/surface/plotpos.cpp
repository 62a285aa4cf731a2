#include "surface/plotpos.h"

#include <algorithm>
#include <cstdlib>

namespace nv {

namespace {
constexpr int kMaxBitValue = 1 << 24;
}

void PlotPosList::InitPlotList() {
    nodes_.clear();
    grid_.clear();
    seen_.clear();
    otherValues_.clear();
}

void PlotPosList::AddPlotPos(int x, int y, int value) {
    const int index = static_cast<int>(nodes_.size());
    nodes_.push_back(FeldTyp{x, y, {}, value});
    grid_[Key(CellOf(x), CellOf(y))].push_back(index);
    if (value >= 0 && value < kMaxBitValue) {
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
    if (cellsX * cellsY > static_cast<long long>(nodes_.size())) {
        for (const auto& n : nodes_)
            if (std::abs(static_cast<long long>(x) - n.x) < dx && std::abs(static_cast<long long>(y) - n.y) < dy)
                return true;
        return false;
    }
    const int cx1 = CellOf(x - dx + 1), cx2 = CellOf(x + dx - 1);
    const int cy1 = CellOf(y - dy + 1), cy2 = CellOf(y + dy - 1);
    for (int cx = cx1; cx <= cx2; ++cx)
        for (int cy = cy1; cy <= cy2; ++cy) {
            const auto it = grid_.find(Key(cx, cy));
            if (it == grid_.end()) continue;
            for (int i : it->second) {
                const auto& n = nodes_[static_cast<std::size_t>(i)];
                if (std::abs(x - n.x) < dx && std::abs(y - n.y) < dy) return true;
            }
        }
    return false;
}

int PlotPosList::NearestPlotPos(int x, int y) const {
    long long best = 100;
    int bestIndex = -1;
    for (int cx = CellOf(x - 9); cx <= CellOf(x + 9); ++cx)
        for (int cy = CellOf(y - 9); cy <= CellOf(y + 9); ++cy) {
            const auto it = grid_.find(Key(cx, cy));
            if (it == grid_.end()) continue;
            for (int i : it->second) {
                const auto& n = nodes_[static_cast<std::size_t>(i)];
                const long long ddx = static_cast<long long>(x) - n.x, ddy = static_cast<long long>(y) - n.y;
                const long long d = ddx * ddx + ddy * ddy;
                if (d < best || (d == best && bestIndex >= 0 && i < bestIndex)) {
                    best = d;
                    bestIndex = i;
                }
            }
        }
    return bestIndex < 0 ? 0 : nodes_[static_cast<std::size_t>(bestIndex)].value;
}

bool PlotPosList::FindPlotPosByValue(int value) const {
    if (value >= 0 && value < kMaxBitValue)
        return static_cast<std::size_t>(value) < seen_.size() && seen_[static_cast<std::size_t>(value)];
    return std::find(otherValues_.begin(), otherValues_.end(), value) != otherValues_.end();
}

}  // namespace nv
