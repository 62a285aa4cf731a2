/*
 * Checks the Beaufort table text: the plain table's knot ranges must join without gaps and agree
 * with the Beaufort formula, and the extended table adds rows such as CAT 1 and F-0 and wave
 * columns. The extended table is also shown in a display window, and its lines are written to an
 * output file for inspection.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <sstream>

#include "foundation/display.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "surface/windscales.h"
#include "test_support.h"

namespace nv {
namespace {

// Lower and upper knots of a row; ">64" has no upper bound, "<1" no lower.
void KnotRange(const std::string& line, int& lo, int& hi) {
    // Only the first four whitespace-separated columns are read; the knot column is the fourth.
    // Unbounded ends stay -1, so "<1" gives hi 0 and lo -1.
    std::istringstream in(line);
    std::string ms, kmh, mph, kt;
    in >> ms >> kmh >> mph >> kt;
    lo = hi = -1;
    if (kt[0] == '>') lo = std::stoi(kt.substr(1));
    else if (kt[0] == '<') hi = std::stoi(kt.substr(1)) - 1;
    else {
        const auto dash = kt.find('-');
        lo = std::stoi(kt.substr(0, dash));
        hi = std::stoi(kt.substr(dash + 1));
    }
}

TEST(WindScales, BeaufortTableFollowsThePublishedScale) {
    const auto plain = BeaufortTableLines(false);
    ASSERT_EQ(plain.size(), 15u);
    EXPECT_EQ(plain[0].text, " m/s    km/h     mph      kt   Bft  ");
    // Forces 12 .. 0: contiguous knot ranges, each force's range inside its band of the
    // Beaufort formula v = 0.836 B^1.5 m/s.
    int prevLo = -1;
    // Rows 1 to 13 hold forces 12 down to 0. Each row's upper knot plus one must equal the lower
    // knot of the row above, and the middle of a row's lowest knot must convert to within half a
    // force of that row.
    for (int i = 1; i <= 13; ++i) {
        const int force = 13 - i;
        int lo = 0, hi = 0;
        KnotRange(plain[static_cast<std::size_t>(i)].text, lo, hi);
        if (i > 1) {
            EXPECT_EQ(hi + 1, prevLo) << force;
        }
        // The force 0 row has no lower bound, so the formula check is skipped.
        if (lo >= 0) {
            EXPECT_NEAR(KtToBeaufort(lo + 0.5), force, 0.5) << force;
        }
        prevLo = lo;
        EXPECT_NE(plain[static_cast<std::size_t>(i)].text.find(" " + std::to_string(force)), std::string::npos);
    }
    const auto extra = BeaufortTableLines(true);
    ASSERT_EQ(extra.size(), 15u + 15u);
    EXPECT_EQ(extra[1].text.substr(0, 33), "      >70    >252    >157    >137");
    int lo = 0, hi = 0;
    KnotRange(extra[5].text, lo, hi);  // CAT 1
    EXPECT_EQ(lo, 64);
    EXPECT_EQ(hi, 82);
    KnotRange(extra[13].text, lo, hi);  // F-0
    EXPECT_EQ(lo, 35);
    EXPECT_NE(extra[16].text.find("14   >20"), std::string::npos);  // force 12 waves
    EXPECT_NE(extra[28].text.find("0     0"), std::string::npos);

    // Showing the table with the extended option fills the memo with all 30 lines.
    TDisplayForm window;
    ShowBeaufortTable(window, true);
    EXPECT_EQ(window.MemoLines().size(), 30u);
    std::string review;
    for (const std::string& l : window.MemoLines()) review += l + "\n";
    QDir().mkpath(QString::fromStdString(test::OutputPath("surface")));
    test::WriteFileBytes(test::OutputPath("surface/beaufort_table.txt"), review);
}

}  // namespace
}  // namespace nv
