/*
 * Tests map labels. Each label is stored as one text line holding longitude, latitude, font, size,
 * style, colours, alignment and text, and is parsed when used. A TTextList serves both as one
 * parsed label and as the label list with its lines and listExists flag. The tests cover
 * formatting and parsing lines, reading and writing label files, finding the nearest label,
 * editing through a replaceable editor callback, and drawing on recording and image canvases under
 * two projections.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "map_test_frame.h"
#include "surface/maplabels.h"
#include "test_support.h"

namespace nv {
namespace {

// A label with the given position and text and every other field left at its default.
TTextList Entry(double lon, double lat, const std::string& text) {
    TTextList e;
    e.longitude = lon;
    e.latitude = lat;
    e.text = text;
    return e;
}

TEST(MapLabels, LinesRoundTrip) {
    TTextList e = Entry(-7.5, 54.25, "Deutsche Bucht  Nord");
    e.fontName = "Times New Roman";
    e.size = 12;
    e.style.bold = e.style.underline = true;
    e.colour = Rgb{255, 0, 16};
    e.alignment = 2;
    e.transparent = false;
    e.background = Rgb{0, 255, 255};
    const std::string line = MapLabelLine(e);
    // Longitude and latitude each take eight characters with two decimals.
    EXPECT_EQ(line.substr(0, 16), "   -7.50   54.25");
    TTextList back;
    ASSERT_TRUE(ParseMapLabelLine(line, back));
    EXPECT_EQ(back.fontName, "Times New Roman");
    EXPECT_EQ(back.size, 12);
    EXPECT_EQ(back.style, e.style);
    EXPECT_EQ(back.colour, e.colour);
    EXPECT_EQ(back.background, e.background);
    EXPECT_FALSE(back.transparent);
    EXPECT_EQ(back.alignment, 2);
    EXPECT_EQ(back.text, "Deutsche Bucht  Nord");
    EXPECT_EQ(MapLabelLine(back), line);

    e.transparent = true;
    ASSERT_TRUE(ParseMapLabelLine(MapLabelLine(e), back));
    EXPECT_TRUE(back.transparent);
    // A transparent label reads back with a white background whatever background it had.
    EXPECT_EQ(back.background, (Rgb{255, 255, 255}));
    EXPECT_FALSE(ParseMapLabelLine("  1.00  2.00 Arial 8 [] 000000 /", back));  // seven words
    // Nine words are accepted; the unreadable longitude does not refuse the line.
    ASSERT_TRUE(ParseMapLabelLine("  x.00  2.00 Arial 8 [] 000000 / 1 Ort", back));
    EXPECT_EQ(back.longitude, 0.0);  // a malformed number reads 0

    nv::test::TempDir dir;
    const std::string path = dir.path().toStdString() + "/lbl/test.lbl";
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/lbl"));
    // CRLF and LF lines mixed; the line too short to parse is skipped and reported through the
    // optional list.
    ASSERT_TRUE(test::WriteFileBytes(path, MapLabelLine(Entry(1, 2, "a")) + "\r\nshort line\r\n" +
                                               MapLabelLine(Entry(3, 4, "b b")) + "\n"));
    TTextList list;
    std::vector<std::string> skipped;
    ASSERT_TRUE(ReadMapLabelFile(list, path, &skipped));
    EXPECT_TRUE(list.listExists);
    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_EQ(skipped, std::vector<std::string>{"short line"});
    ASSERT_TRUE(WriteMapLabelFile(list, path));
    TTextList again;
    ASSERT_TRUE(ReadMapLabelFile(again, path));
    EXPECT_EQ(again.lines, list.lines);
    EXPECT_FALSE(ReadMapLabelFile(again, path + ".missing"));
}

// An empty list has no nearest label (-1). Mode 1 adds a label at the pixel with text from the
// editor. Mode -1 removes the nearest label, and mode 0 on an empty list does nothing.
TEST(MapLabels, NearestEditAndDraw) {
    const MapFrame platt = test::MakeFrame(kPlatt, -20, 40, 70, 30, 600, 400);
    TTextList list;
    EXPECT_EQ(FindNearestLabel(list, platt, 10, 10), -1);
    int calls = 0;
    SetMapLabelEditor([&](TTextList& e, int, int, bool) {
        ++calls;
        e.text = "Helgoland";
        return true;
    });
    EditMapLabel(list, platt, 100, 100, 0);  // nothing to edit
    EditMapLabel(list, platt, 100, 100, -1);
    EXPECT_EQ(calls, 0);
    EditMapLabel(list, platt, 300, 200, 1);
    ASSERT_EQ(list.lines.size(), 1u);
    TTextList e;
    ASSERT_TRUE(ParseMapLabelLine(list.lines[0], e));
    double lon = 0, lat = 0;
    platt.XY2LatLon(lon, lat, 300, 200);
    // 0.006 allows for the two-decimal rounding of the stored position, at most 0.005.
    EXPECT_NEAR(e.longitude, lon, 0.006);
    EXPECT_NEAR(e.latitude, lat, 0.006);
    // Two labels at the same place: the first one wins.
    list.lines.push_back(list.lines[0]);
    EXPECT_EQ(FindNearestLabel(list, platt, 290, 190), 0);
    EditMapLabel(list, platt, 290, 190, -1);
    EXPECT_EQ(list.lines.size(), 1u);
    // The lambda captures the local calls by reference, so it is removed before the test ends.
    SetMapLabelEditor({});

    // Transparent labels draw text only; coloured ones with a solid background.
    list.lines.clear();
    TTextList a = Entry(8.0, 54.0, "Nordsee");
    a.alignment = 1;
    TTextList b = Entry(10.0, 50.0, "Mitte");
    b.transparent = false;
    b.background = Rgb{255, 255, 0};
    b.alignment = 2;
    list.lines = {MapLabelLine(a), MapLabelLine(b)};
    list.listExists = false;
    RecordingCanvas rc(600, 400);
    DrawMapLabels(list, platt, rc);
    EXPECT_TRUE(rc.primitives.empty());  // the list does not exist yet
    list.listExists = true;
    DrawMapLabels(list, platt, rc);
    ASSERT_EQ(rc.primitives.size(), 2u);
    int x = 0, y = 0;
    platt.LatLon2XY(x, y, 8.0, 54.0);
    // A size-8 label is 8*96/72 = 10 pixels high, and each character counts 6/10 of that.
    // "Nordsee" is 7*10*6/10 = 42 pixels wide, so alignment 1 puts its corner 21 left and 5 above
    // the anchor.
    const int w = static_cast<int>(std::string("Nordsee").size()) * (8 * 96 / 72) * 6 / 10;
    EXPECT_EQ(rc.primitives[0].points[0], (Point{x - w / 2, y - (8 * 96 / 72) / 2}));
    EXPECT_EQ(rc.primitives[0].brush.style, BrushStyle::Clear);
    EXPECT_EQ(rc.primitives[1].brush.style, BrushStyle::Solid);
    EXPECT_EQ(rc.primitives[1].brush.color, (Rgb{255, 255, 0}));

    // The anchor stays geographic: another projection puts the label at its new pixel.
    const MapFrame polar = test::MakeFrame(kPolar, -20, 40, 70, 30, 600, 400);
    RecordingCanvas rp(600, 400);
    DrawMapLabels(list, polar, rp);
    ASSERT_EQ(rp.primitives.size(), 2u);
    polar.LatLon2XY(x, y, 8.0, 54.0);
    EXPECT_EQ(rp.primitives[0].points[0], (Point{x - w / 2, y - (8 * 96 / 72) / 2}));
    // Renders both projections into PNG files in the test output directory; nothing is asserted on
    // them.
    for (const auto& [frame, name] : {std::pair{&platt, "labels_platt.png"}, std::pair{&polar, "labels_polar.png"}}) {
        QImage img(600, 400, QImage::Format_RGB32);
        img.fill(Qt::white);
        ImageCanvas c(&img);
        DrawMapLabels(list, *frame, c);
        QDir().mkpath(QString::fromStdString(test::OutputPath("surface")));
        img.save(QString::fromStdString(test::OutputPath(std::string("surface/") + name)));
    }
}

}  // namespace
}  // namespace nv
