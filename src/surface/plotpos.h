#pragma once
// Pixel positions already plotted on the current map, so that a station whose
// value would overlap an earlier one is skipped (the first plotted keeps its
// place). Tests are answered from a bucket grid, not by scanning the list.
#include <cstdint>
#include <string>
#include <vector>

namespace nv {

struct FeldTyp {
    int x = 0, y = 0;
    std::string text;
    int value = 0;
};

class PlotPosList {
public:
    PlotPosList();
    void InitPlotList();
    void ClearPlotList() { InitPlotList(); }
    void AddPlotPos(int x, int y, int value);
    // True when an earlier position lies closer than dx horizontally and dy vertically (strict).
    bool PlotPosOccupied(int x, int y, int dx, int dy) const;
    // Value of the nearest position closer than 10 pixels; the earlier one on a tie; 0 for none.
    // squaredDistance (when given) gets that position's squared distance in pixels.
    int NearestPlotPos(int x, int y, long long* squaredDistance = nullptr) const;
    bool FindPlotPosByValue(int value) const;

    int count() const { return static_cast<int>(nodes_.size()); }
    // 1-based, in plotting order.
    const FeldTyp& At(int n) const { return nodes_[static_cast<std::size_t>(n - 1)]; }
    const std::vector<FeldTyp>& nodes() const { return nodes_; }

private:
    // Cells of kCell pixels folded onto a fixed table of kSide x kSide buckets: a map
    // of a few thousand pixels has a bucket per cell, positions far off the map share
    // buckets with others, which only costs their coordinate test.
    static constexpr int kCell = 32;
    static constexpr int kSide = 128;
    static int CellOf(int v) { return v >= 0 ? v / kCell : -((-v + kCell - 1) / kCell); }
    static int Bucket(int cx, int cy) { return (cy & (kSide - 1)) * kSide + (cx & (kSide - 1)); }

    std::vector<FeldTyp> nodes_;
    std::vector<int> head_;  // bucket -> latest node index, -1 for none
    std::vector<int> next_;  // node index -> the bucket's node before it, -1 for none
    std::vector<bool> seen_;           // values 0..n handled
    std::vector<int> otherValues_;     // negative or huge values
};

}  // namespace nv
