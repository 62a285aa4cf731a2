/*
 * Tests the BLN polygon tools: splitting a world coastline file into an arctic part (points north
 * of 60) and an antarctic part (south of -30), and moving longitudes into 0..360. Each test works
 * in the fixture's own temporary folder, so output files written beside the input (its name plus
 * ARK, ANT or _360) never reach the source tree. Large files are checked by point membership and
 * counts; small hand-built data is checked record by record.
 */
#include "surface/blntools.h"

#include <QFile>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <utility>

#include "foundation/numeric.h"
#include "test_support.h"

namespace nv {
namespace {

std::string ReadAll(const std::string& path) { return test::ReadFileBytes(path); }

// Text up to the first CRLF, i.e. the header line; with no CRLF, find gives npos and substr takes
// the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find("\r\n")); }

// Points as thousandths of a degree, so that text written with three decimals compares exactly.
using Key = std::pair<long long, long long>;
// Rounds half-even to whole thousandths, so -179.9 becomes -179900 both when read back from
// three-decimal text and in the source.
Key KeyOf(double lon, double lat) { return {RoundHalfEven64(lon * 1000, 0), RoundHalfEven64(lat * 1000, 0)}; }

// Duplicate points collapse in the set, so it only answers whether a point is present, not how
// often.
std::set<Key> Points(const BlnData& d) {
    std::set<Key> s;
    for (const auto& r : d.records)
        for (int i = 0; i < r.size(); ++i) s.insert(KeyOf(r.lonLat[2 * i], r.lonLat[2 * i + 1]));
    return s;
}

class BlnToolsTest : public ::testing::Test {
protected:
    nv::test::TempDir dir;
    std::string Copy(const std::string& source, const std::string& name) {
        const std::string target = dir.path().toStdString() + "/" + name;
        // EXPECT rather than ASSERT: a failed copy still returns the target path, and the test
        // then fails on reading the missing file.
        EXPECT_TRUE(QFile::copy(QString::fromStdString(source), QString::fromStdString(target)));
        return target;
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string target = dir.path().toStdString() + "/" + name;
        // Binary mode keeps the CRLF line ends exactly as given.
        std::ofstream(target, std::ios::binary) << text;
        return target;
    }
};

TEST_F(BlnToolsTest, SplitOfTheWorldFileKeepsEveryPolarPointAndNothingElse) {
    const std::string world = Copy(std::string(NUBIVANE_SOURCE_DIR) + "/tools/natural_earth/world50m.bln", "world50m.bln");
    const std::string before = ReadAll(world);
    const BlnToolResult r = SplitWorldFile(world);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.written.size(), 2u);
    EXPECT_EQ(ReadAll(world), before);  // never touched

    const std::string arkText = ReadAll(dir.path().toStdString() + "/world50mARK.bln");
    const std::string antText = ReadAll(dir.path().toStdString() + "/world50mANT.bln");
    EXPECT_EQ(FirstLine(arkText), "-179.9   179.9   95.0    60.0");
    EXPECT_EQ(FirstLine(antText), "-179.9   179.9  -30.0   -95.0");
    const BlnData source = ParseBln(before), ark = ParseBln(arkText), ant = ParseBln(antText);
    ASSERT_TRUE(ark.problems.empty());
    ASSERT_TRUE(ant.problems.empty());
    ASSERT_FALSE(ark.records.empty());
    ASSERT_FALSE(ant.records.empty());
    for (const auto& rec : ark.records)
        for (int i = 0; i < rec.size(); ++i) ASSERT_GE(rec.lonLat[2 * i + 1], 60.0);
    for (const auto& rec : ant.records)
        for (int i = 0; i < rec.size(); ++i) ASSERT_LE(rec.lonLat[2 * i + 1], -30.0);
    const std::set<Key> arkPoints = Points(ark), antPoints = Points(ant);
    int north = 0, south = 0;
    for (const auto& rec : source.records)
        for (int i = 0; i < rec.size(); ++i) {
            const double lon = rec.lonLat[2 * i], lat = rec.lonLat[2 * i + 1];
            // Strictly above the limit: a point lying exactly on 60 need not be kept (see the
            // third record of the next test).
            if (lat > 60) {
                ++north;
                ASSERT_TRUE(arkPoints.count(KeyOf(lon, lat))) << lon << " " << lat;
            }
            if (lat < -30) {
                ++south;
                ASSERT_TRUE(antPoints.count(KeyOf(lon, lat))) << lon << " " << lat;
            }
        }
    // Guards against a source with few polar points, which would let the membership loops pass
    // without checking anything.
    EXPECT_GT(north, 1000);
    EXPECT_GT(south, 1000);
}

TEST_F(BlnToolsTest, ALineIsCutExactlyAtTheLimitAndAClosedRingStaysOnePiece) {
    BlnData d;
    d.usable = true;
    // up from 50 to 70 and down again: one piece from 60 over 70 back to 60
    d.records.push_back({2, 1, {0, 50, 10, 70, 20, 50}});
    // a closed ring around the pole that starts inside: one piece, not two
    d.records.push_back({9, 2, {0, 80, 90, 80, 180, 50, 270, 80, 0, 80}});
    // a point exactly on the limit touches it but holds nothing north of it
    d.records.push_back({9, 3, {0, 50, 5, 60, 10, 50}});
    const BlnSplit s = SplitPolygons(d);
    ASSERT_EQ(s.arctic.records.size(), 2u);
    // The segment from (0,50) to (10,70) reaches 60 halfway, at longitude 5, and the way back
    // reaches it at 15, so the piece is cut exactly there.
    EXPECT_EQ(s.arctic.records[0].lonLat, (std::vector<double>{5, 60, 10, 70, 15, 60}));
    const auto& ring = s.arctic.records[1].lonLat;
    // Five points: the ring's three northern points plus one crossing at each end, joined across
    // the ring's closing point instead of split into two pieces.
    ASSERT_EQ(ring.size(), 10u);
    EXPECT_EQ(ring[1], 60);  // the ring starts where it came back in
    EXPECT_EQ(ring[ring.size() - 1], 60);
    EXPECT_EQ(s.antarctic.records.size(), 0u);
}

TEST_F(BlnToolsTest, BadRecordsAreSkippedAndReportedTheGoodOnesWritten) {
    const std::string file = Write("bad.bln",
                                   "-180 180 90 -90 0\r\n"
                                   "2 9\r\n10 70\r\n20 75\r\n"
                                   "x y\r\n"
                                   "2 9\r\n10 nonsense\r\n20 80\r\n"
                                   "2 9\r\n30 -40\r\n40 -50\r\n");
    const BlnToolResult r = SplitWorldFile(file);
    // Bad records are reported, not fatal: the file still counts as a success.
    EXPECT_TRUE(r.ok);
    // One problem for the "x y" header and one for the "10 nonsense" point.
    EXPECT_EQ(r.problems.size(), 2u);
    const BlnData ark = ParseBln(ReadAll(dir.path().toStdString() + "/badARK.bln"));
    const BlnData ant = ParseBln(ReadAll(dir.path().toStdString() + "/badANT.bln"));
    ASSERT_EQ(ark.records.size(), 1u);
    EXPECT_EQ(ark.records[0].lonLat, (std::vector<double>{10, 70, 20, 75}));
    ASSERT_EQ(ant.records.size(), 1u);
    // Both points lie south of -30, so the record is kept whole.
    EXPECT_EQ(ant.records[0].size(), 2);
}

TEST_F(BlnToolsTest, AFileThatIsNoPolygonFileWritesNothing) {
    // A file too short to hold a header, and a file that does not exist.
    for (const std::string& file : {Write("short.bln", "1 2\r\n"), dir.path().toStdString() + "/missing.bln"}) {
        const BlnToolResult split = SplitWorldFile(file), moved = TransformWorldFile(file);
        EXPECT_FALSE(split.ok);
        EXPECT_FALSE(moved.ok);
        EXPECT_TRUE(split.written.empty());
        EXPECT_TRUE(moved.written.empty());
        EXPECT_FALSE(split.error.empty());
    }
    EXPECT_FALSE(QFile::exists(dir.path() + "/shortARK.bln"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/short_360.bln"));
}

TEST_F(BlnToolsTest, TransformKeepsEveryPointWithLongitudesFrom0To360) {
    const std::string world = Copy(std::string(NUBIVANE_SOURCE_DIR) + "/tools/natural_earth/world50m.bln", "world50m.bln");
    const BlnToolResult r = TransformWorldFile(world);
    ASSERT_TRUE(r.ok) << r.error;
    const std::string text = ReadAll(dir.path().toStdString() + "/world50m_360.bln");
    const BlnData source = ParseBln(ReadAll(world)), moved = ParseBln(text);
    ASSERT_TRUE(moved.problems.empty());
    long long before = 0, after = 0;
    for (const auto& rec : source.records) before += rec.size();
    for (const auto& rec : moved.records) {
        after += rec.size();
        for (int i = 0; i < rec.size(); ++i) {
            ASSERT_GE(rec.lonLat[2 * i], 0.0);
            ASSERT_LE(rec.lonLat[2 * i], 360.0);
        }
    }
    // The Greenwich break splits records but adds no points, so the totals must match.
    EXPECT_EQ(after, before);
    EXPECT_EQ(moved.west, 0);
    EXPECT_EQ(moved.east, 360);
}

TEST_F(BlnToolsTest, TransformBreaksALineAtGreenwichAndJoinsItAtTheDateLine) {
    BlnData d;
    d.usable = true;
    d.records.push_back({3, 1, {-2, 50, 1, 51, 3, 52}});        // crosses 0: now a jump 358 -> 1
    d.records.push_back({3, 2, {179, 10, -179, 11, -178, 12}});  // crosses 180: now continuous
    const BlnData m = TransformPolygons360(d);
    // The first record is split into two at the jump 358 -> 1; the date-line record stays whole
    // because -179 and -178 become 181 and 182.
    ASSERT_EQ(m.records.size(), 3u);
    EXPECT_EQ(m.records[0].lonLat, (std::vector<double>{358, 50}));
    EXPECT_EQ(m.records[1].lonLat, (std::vector<double>{1, 51, 3, 52}));
    EXPECT_EQ(m.records[2].lonLat, (std::vector<double>{179, 10, 181, 11, 182, 12}));
}

}  // namespace
}  // namespace nv
