// The table of surface codes: its rows in code order without overlaps (the lookup
// searches them by their last code), a code between rows or beyond them a row of
// defaults, and the code runs of one row alike.
#include <gtest/gtest.h>

#include "surface/surfacecodes.h"

namespace nv {
namespace {

TEST(SurfaceCodeTable, RowsInOrderAndLookupAtTheirEdges) {
    int last = 0;
    for (int code = 0; code <= 0xFFFF; ++code) {
        const SurfaceCode& row = SurfaceCodeOf(code);
        if (row.first == 0) continue;  // no row: the defaults
        ASSERT_LE(row.first, code) << code;
        ASSERT_GE(row.last, code) << code;
        if (row.first == code) {
            ASSERT_GT(row.first, last) << "row " << row.first << " overlaps the one before";
        }
        last = row.last;
    }
    const SurfaceCode& none = SurfaceCodeOf(1000);
    EXPECT_EQ(none.drawing, CodeDrawing::None);
    EXPECT_EQ(none.cell, CodeCell::Default);
    EXPECT_EQ(none.panels, 0u);
    // a few rows as the map and the window know them
    EXPECT_EQ(SurfaceCodeOf(7007).margin, 50);
    EXPECT_EQ(SurfaceCodeOf(8103).compare, CodeCompare::Forecast);
    EXPECT_TRUE(HasPanel(5033, kSoilDepth));
    EXPECT_FALSE(HasPanel(3001, kWindReference));
    EXPECT_TRUE(HasPanel(3001, kWindUnit));
}

}  // namespace
}  // namespace nv
