#include "surface/plotpos.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace nv {
namespace {

TEST(PlotPosList, EdgesOfTheStrictRules) {
    PlotPosList l;
    l.ClearPlotList();
    EXPECT_EQ(l.count(), 0);
    EXPECT_FALSE(l.PlotPosOccupied(5, 5, 10, 10));
    EXPECT_EQ(l.NearestPlotPos(5, 5), 0);

    l.AddPlotPos(100, 100, 7);
    EXPECT_FALSE(l.PlotPosOccupied(120, 100, 20, 10));  // exactly dx aside
    EXPECT_TRUE(l.PlotPosOccupied(119, 100, 20, 10));
    EXPECT_TRUE(l.PlotPosOccupied(81, 91, 20, 10));
    EXPECT_FALSE(l.PlotPosOccupied(81, 90, 20, 10));
    EXPECT_EQ(l.NearestPlotPos(110, 100), 0);  // exactly 10 pixels
    EXPECT_EQ(l.NearestPlotPos(106, 108), 0);  // 6-8-10
    EXPECT_EQ(l.NearestPlotPos(109, 100), 7);
    EXPECT_TRUE(l.FindPlotPosByValue(7));
    EXPECT_FALSE(l.FindPlotPosByValue(8));

    // tie: the earlier node wins even though it sits in another bucket
    l.AddPlotPos(-4, 0, 1);
    l.AddPlotPos(4, 0, 2);
    EXPECT_EQ(l.NearestPlotPos(0, 0), 1);
    l.AddPlotPos(40, 40, -5);
    EXPECT_TRUE(l.FindPlotPosByValue(-5));
    EXPECT_EQ(l.At(1).value, 7);
    EXPECT_EQ(l.At(4).value, -5);

    l.ClearPlotList();
    EXPECT_EQ(l.count(), 0);
    EXPECT_FALSE(l.FindPlotPosByValue(7));
}

// The bucket grid must give the answers of the plain list scan, also where positions
// far apart share buckets (spread far beyond a map) and where a cell spans more buckets than the grid has.
TEST(PlotPosList, MatchesTheLinearScanOnRandomPlots) {
    std::mt19937 rng(42);
    const struct {
        int dx, dy, spread;
    } cells[] = {{1, 1, 2200}, {10, 6, 2200}, {33, 33, 2200}, {64, 20, 2200}, {900, 700, 2200},
                 {33, 33, 40000}, {64, 20, 300000}, {5000, 3, 40000}};
    for (const auto& c : cells) {
        std::uniform_int_distribution<int> pos(-200, c.spread);
        PlotPosList l;
        std::vector<FeldTyp> plain;
        for (int i = 0; i < 3000; ++i) {
            const int x = pos(rng), y = pos(rng) / 2;
            bool expect = false;
            for (const auto& n : plain)
                if (std::abs(x - n.x) < c.dx && std::abs(y - n.y) < c.dy) expect = true;
            ASSERT_EQ(l.PlotPosOccupied(x, y, c.dx, c.dy), expect) << c.dx << " at " << x << "," << y;
            int bestValue = 0;
            long long best = 100;
            for (const auto& n : plain) {
                const long long ddx = x - n.x, ddy = y - n.y;
                const long long d = ddx * ddx + ddy * ddy;
                if (d < best) {
                    best = d;
                    bestValue = n.value;
                }
            }
            ASSERT_EQ(l.NearestPlotPos(x, y), bestValue);
            if (!expect) {
                l.AddPlotPos(x, y, i + 1);
                plain.push_back(FeldTyp{x, y, {}, i + 1});
            }
        }
    }
}

}  // namespace
}  // namespace nv
