// Icon sets: the ASCII and record files, the bitmap indexes, the drawing of
// one icon, our own set against the published symbols, and the weather and
// cloud symbols of a station.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "archive/cloudsymbols.h"
#include "archive/icons.h"
#include "foundation/dcolor.h"
#include "foundation/display.h"
#include "foundation/shellsettings.h"
#include "platform/canvas.h"
#include "platform/prompter.h"
#include "test_support.h"

namespace nv {
namespace {

// The demo set under the source tree, used by the tests that check real icons.
std::string DemoIcb() { return std::string(NUBIVANE_SOURCE_DIR) + "/demo/icn/small.icb"; }

// Restores the run's icon table and prompter after each test.
class IconTest : public ::testing::Test {
protected:
    platform::ScriptedPrompter prompter;
    nv::test::TempDir dir;
    // SetUp and TearDown both reinitialise the shared icon table; TearDown also removes the
    // scripted prompter and turns off the missing-cloud-type switch that one test sets.
    void SetUp() override {
        platform::SetCurrentPrompter(&prompter);
        IconTableInit(IconTable());
    }
    void TearDown() override {
        platform::SetCurrentPrompter(nullptr);
        IconTableInit(IconTable());
        WindowSwitches().missingCloudType = false;
    }
    // Maps a bare file name into this test's temporary directory.
    std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
};

std::string Row(const std::string& s) { return s + "\n"; }

TEST_F(IconTest, IcaConvertsToIcbRecordsColumnByColumn) {
    // Each header line gives an icon number and then its first slots; the 15 lines after it are
    // the icon's rows, each character's column giving its position.
    std::string ica = Row("5 1 77 3");  // slot 77 is stored as 13; the fourth slot stays 0
    ica += Row("1.............2");
    for (int r = 1; r < 14; ++r) ica += Row("x..............");  // other characters leave 0
    ica += Row("...4");                                          // a short line reads 0 beyond its end
    ica += Row("411 5");                                         // line 17: outside the set
    for (int r = 0; r < 15; ++r) ica += Row("111111111111111");
    ica += Row("410 12");
    ica += Row("3");  // the file ends inside the icon: the missing rows stay 0
    ASSERT_TRUE(test::WriteFileBytes(Path("set.ica"), ica));

    // The upper-case extension still finds set.ica written above, and the result goes to set.icb
    // beside it.
    ASSERT_TRUE(IconFileLoadICA(Path("set.ICA")));
    std::string expected(static_cast<std::size_t>(kIconCount) * kIconRecordSize, '\0');
    // Each icon has kIconRecordSize bytes: four header slots, then 15 columns of 15 rows, so
    // column c, row r sits at 4 + c * 15 + r.
    auto at = [&](int n, int offset) -> char& { return expected[static_cast<std::size_t>(n * kIconRecordSize + offset)]; };
    at(5, 0) = 1;
    at(5, 1) = 13;
    at(5, 2) = 3;
    at(5, 4 + 0 * 15 + 0) = 1;
    at(5, 4 + 14 * 15 + 0) = 2;
    // The 4 in column 3 of the fifteenth grid row lands at 4 + 3 * 15 + 14 = 53.
    at(5, 4 + 3 * 15 + 14) = 4;
    // Icon 410's header has a single value, so only slot 0 is set; its one grid row "3" puts 3 at
    // offset 4.
    at(410, 0) = 12;
    at(410, 4) = 3;
    EXPECT_EQ(test::ReadFileBytes(Path("set.icb")), expected);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].substr(prompter.messages[0].size() - 2), "17");

    TIconTable& t = IconTable();
    EXPECT_TRUE(IconTableLoad(t, Path("set.txt")));  // the extension is replaced
    EXPECT_TRUE(t.loaded);
    EXPECT_EQ(t.icons[5][1], 13);
}

TEST_F(IconTest, MissingIcaAsksForOneAndCancelWritesNothing) {
    EXPECT_FALSE(IconFileLoadICA(Path("none.ica")));  // the scripted chooser cancels
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("none.icb"))));
}

TEST_F(IconTest, ShortOrMissingIcbLeavesTheTableUnloaded) {
    TIconTable& t = IconTable();
    // 410 records are too few, since the set includes icon 410 and so needs at least 411; the
    // short file is refused without marking the table loaded.
    ASSERT_TRUE(test::WriteFileBytes(Path("short.icb"), std::string(410 * kIconRecordSize, '\1')));
    EXPECT_FALSE(IconTableLoad(t, Path("short.icb")));
    EXPECT_FALSE(t.loaded);
    EXPECT_FALSE(IconTableLoad(t, Path("absent.icb")));
    EXPECT_FALSE(t.loaded);
}

TEST_F(IconTest, IbmListsBecomeIndexesAndPictures) {
    // Lines are "number:name"; the CR ending the first line does not become part of the name.
    ASSERT_TRUE(test::WriteFileBytes(Path("ww.ibm"),
                                     "7:rain\r\n121:x\n0:zero\n3:0ab\n12:../up\n13:longername9\nnot a line\n"));
    QImage pic(4, 2, QImage::Format_RGB32);
    pic.fill(Qt::black);
    pic.setPixel(1, 0, qRgb(255, 0, 0));
    ASSERT_TRUE(pic.save(QString::fromStdString(Path("ab.bmp")), "BMP"));
    IconTableLoadIndexed(dir.path().toStdString());

    const std::string idx = test::ReadFileBytes(Path("ww.idx"));
    // Entry n starts at (n - 1) * 9: a length byte, then the name padded with blanks to eight;
    // entries never named keep length 8 and blanks.
    ASSERT_EQ(idx.size(), static_cast<std::size_t>(kBitmapIconCount * kIdxRecordSize));
    EXPECT_EQ(idx.substr(6 * 9, 9), std::string("\x04rain    ", 9));
    EXPECT_EQ(idx.substr(12 * 9, 9), std::string("\x08longerna", 9));  // eight characters count
    EXPECT_EQ(idx.substr(0, 9), std::string("\x08        ", 9));  // "0:" would lie before the file
    EXPECT_EQ(idx.substr(119 * 9, 9), std::string("\x08        ", 9));

    const std::string index = Path("ww.idx");
    EXPECT_EQ(IconBitmapPath(3, index), Path("ab.bmp"));  // "0ab" falls back to "ab"
    EXPECT_EQ(IconBitmapPath(7, index), "");              // no picture file
    EXPECT_EQ(IconBitmapPath(12, index), "");             // a path in the name draws nothing
    EXPECT_EQ(IconBitmapPath(0, index), "");
    EXPECT_EQ(IconBitmapPath(121, index), "");

    RecordingCanvas c(100, 100);
    // The 4 × 2 picture is centred on x 10, y 20: left = 10 - 4 / 2 = 8, top = 20 - 2 / 2 = 19, so
    // its red pixel at (1, 0) lands on (9, 19).
    ASSERT_TRUE(IconFileLoadBitmap(c, 3, index, 20, 10));
    ASSERT_EQ(c.primitives.size(), 1u);  // black pixels are not copied
    EXPECT_EQ(c.primitives[0].points[0], (Point{10 - 2 + 1, 20 - 1}));
    EXPECT_EQ(c.primitives[0].pixel, (Rgb{255, 0, 0}));
    // Icon 7 has a name in the index but no picture, so nothing is drawn and the call fails.
    EXPECT_FALSE(IconFileLoadBitmap(c, 7, index, 20, 10));
}

// Pixels set on the recording canvas, by position.
std::map<std::pair<int, int>, Rgb> Pixels(const RecordingCanvas& c) {
    std::map<std::pair<int, int>, Rgb> out;
    // A later pixel at the same position replaces an earlier one, so each position holds the last
    // colour drawn there.
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Pixel) out[{p.points[0].x, p.points[0].y}] = p.pixel;
    return out;
}

TEST_F(IconTest, DrawIconScalesFramesAndColours) {
    TIconTable& t = IconTable();
    t.loaded = true;
    for (int n : {61, 305}) {
        TIconRecord& r = t.icons[static_cast<std::size_t>(n)];
        // Slot 0 gives the colour of grid value 1 and slot 1 that of value 2, read as palette
        // entries 10 and 12.
        r[0] = 10;
        r[1] = 12;
        r[4 + 7 * 15 + 7] = 1;  // centre, value 1
        r[4 + 0 * 15 + 0] = 2;  // top-left, value 2
    }
    const Rgb slot10 = PaletteColor(10, {}), slot12 = PaletteColor(12, {}), frame = PaletteColor(8, {});
    const int x = 50, y = 60;
    struct Case {
        int n, scale, frameRequest;
        std::size_t pixels;                   // icon pixels + frame pixels
        std::pair<int, int> centreBlock[2];   // first and last pixel of the centre's block
        std::pair<int, int> cornerBlock;      // first pixel of the top-left block
        bool framed;
    };
    // At scale 1 the frame is a square ring from -9 to +9 around the centre, 4 * 18 = 72 pixels;
    // at scale 2 it is two rings, -19..+18 (4 * 37 = 148) and -18..+17 (4 * 35 = 140), beside 2 *
    // 4 = 8 icon pixels. At scale 3 each cell becomes a 3 × 3 block, 18 pixels, with no frame even
    // though one is asked for.
    const Case cases[] = {
        {61, 1, 1, 2 + 72, {{x, y}, {x, y}}, {x - 7, y - 7}, true},
        {305, 1, 1, 2, {{x, y}, {x, y}}, {x - 7, y - 7}, false},  // ground and cover icons go unframed
        {61, 1, 0, 2, {{x, y}, {x, y}}, {x - 7, y - 7}, false},
        {61, 2, 1, 8 + 148 + 140, {{x - 1, y - 1}, {x, y}}, {x - 15, y - 15}, true},
        {61, 3, 1, 18, {{x - 1, y - 1}, {x + 1, y + 1}}, {x - 22, y - 22}, false},
    };
    // Each block starts scale / 2 before its cell's scaled offset from the centre: cell (0, 0) at
    // scale 3 starts at x - 7 * 3 - 1 = x - 22.
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.n << " scale " << k.scale);
        t.scale = k.scale;
        RecordingCanvas c(200, 200);
        // The arguments after the number are the frame request, the colour (-1 for the icon's own
        // slots), the caption, then y before x.
        DrawIcon(t, c, k.n, k.frameRequest, -1, "", y, x);
        const auto px = Pixels(c);
        EXPECT_EQ(px.size(), k.pixels);
        EXPECT_EQ(px.at(k.centreBlock[0]), slot10);
        EXPECT_EQ(px.at(k.centreBlock[1]), slot10);
        EXPECT_EQ(px.at(k.cornerBlock), slot12);
        if (k.scale == 1) {
            EXPECT_EQ(px.count({x - 9, y - 9}) && px.at({x - 9, y - 9}) == frame, k.framed);
            EXPECT_EQ(px.count({x + 9, y + 9}) > 0, k.framed);
        } else if (k.scale == 2) {
            for (auto p : {std::pair{x - 19, y - 19}, {x - 18, y + 17}, {x + 18, y + 18}, {x + 17, y - 18}})
                EXPECT_EQ(px.at(p), frame);
            EXPECT_EQ(px.count({x + 19, y}), 0u);
        }
    }
    t.scale = 1;
    RecordingCanvas argument(100, 100);
    // A colour argument, given as a BGR integer, paints every pixel of the icon in that colour.
    DrawIcon(t, argument, 61, 0, static_cast<int>(Rgb{0, 200, 0}.ToBgr()), "", y, x);
    for (const auto& [pos, colour] : Pixels(argument)) EXPECT_EQ(colour, (Rgb{0, 200, 0}));

    // A selected override colour wins over the argument, and IconCount reports the selected value.
    IconTableSelect(t, static_cast<int>(Rgb{9, 8, 7}.ToBgr()));
    EXPECT_EQ(IconCount(t), static_cast<int>(Rgb{9, 8, 7}.ToBgr()));
    RecordingCanvas overridden(100, 100);
    DrawIcon(t, overridden, 61, 0, static_cast<int>(Rgb{0, 200, 0}.ToBgr()), "", y, x);
    for (const auto& [pos, colour] : Pixels(overridden)) EXPECT_EQ(colour, (Rgb{9, 8, 7}));
    // Restoring previousOverride brings IconCount back to kIconColourUnset.
    IconTableSelect(t, t.previousOverride);
    EXPECT_EQ(IconCount(t), kIconColourUnset);

    RecordingCanvas outside(100, 100);
    // Numbers outside the set, 411 and -1, draw nothing at all.
    DrawIcon(t, outside, 411, 1, -1, "", y, x);
    DrawIcon(t, outside, -1, 1, -1, "", y, x);
    EXPECT_TRUE(outside.primitives.empty());
}

TEST_F(IconTest, WithoutASetIconsAreDrawnAsTheirCaptions) {
    TIconTable& t = IconTable();
    RecordingCanvas c(200, 200);
    // With no set loaded an icon is drawn as text centred horizontally on x, in the colour
    // WeatherIconColour gives its number; "-SHRA" appears as "-S", and an empty caption falls back
    // to the number.
    DrawIcon(t, c, 61, 1, -1, "-SHRA", 50, 40);
    DrawIcon(t, c, 95, 1, -1, "", 50, 40);
    std::vector<std::string> texts;
    for (const Primitive& p : c.primitives) {
        if (p.kind != Primitive::Kind::Text) continue;
        texts.push_back(p.text);
        EXPECT_EQ(p.font.color, WeatherIconColour(t, p.text == "95" ? 95 : 61));
        EXPECT_EQ(p.points[0].x + c.TextWidth(p.text) / 2, 40);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"-S", "95"}));
    EXPECT_EQ(WeatherIconColour(t, 61), PaletteColor(10, {}));
    EXPECT_EQ(WeatherIconColour(t, 95), PaletteColor(12, {}));
}

// 8-connected groups of drawn pixels of an icon.
int Marks(const TIconRecord& r) {
    // Cells holding a non-zero value, as (column, row) pairs.
    std::set<std::pair<int, int>> left;
    for (int c = 0; c < 15; ++c)
        for (int row = 0; row < 15; ++row)
            if (r[static_cast<std::size_t>(4 + c * 15 + row)] != 0) left.insert({c, row});
    int groups = 0;
    // Each pass takes a cell still left and flood-fills through its eight neighbours, so cells
    // touching only diagonally still form one mark.
    while (!left.empty()) {
        ++groups;
        std::vector<std::pair<int, int>> todo{*left.begin()};
        left.erase(left.begin());
        while (!todo.empty()) {
            const auto [c, row] = todo.back();
            todo.pop_back();
            for (int dc = -1; dc <= 1; ++dc)
                for (int dr = -1; dr <= 1; ++dr)
                    if (left.erase({c + dc, row + dr})) todo.push_back({c + dc, row + dr});
        }
    }
    return groups;
}

bool Empty(const TIconRecord& r) {
    // Only the grid counts; the four header slots are ignored.
    return std::all_of(r.begin() + 4, r.end(), [](std::uint8_t v) { return v == 0; });
}

TEST_F(IconTest, OurSetFollowsThePublishedSymbols) {
    TIconTable& t = IconTable();
    ASSERT_TRUE(IconTableLoad(t, DemoIcb()));
    // intermittent/continuous, slight to heavy: 1, 2, 2, 3, 3, 4 separate marks
    const int marks[6] = {1, 2, 2, 3, 3, 4};
    // Icons 50–55, 60–65 and 70–75 must show 1, 2, 2, 3, 3 and 4 separate marks in that order.
    for (int base : {50, 60, 70})
        for (int k = 0; k < 6; ++k) EXPECT_EQ(Marks(t.icons[static_cast<std::size_t>(base + k)]), marks[k]) << base + k;
    for (int n = 0; n < 100; ++n) EXPECT_FALSE(Empty(t.icons[static_cast<std::size_t>(n)])) << n;
    for (int n = 300; n <= 321; ++n) EXPECT_FALSE(Empty(t.icons[static_cast<std::size_t>(n)])) << n;
    // automatic-station codes share the symbol of the same phenomenon
    EXPECT_EQ(t.icons[161], t.icons[61]);
    EXPECT_EQ(t.icons[199], t.icons[19]);
    for (int n = 0; n < kIconCount; ++n) {
        const TIconRecord& r = t.icons[static_cast<std::size_t>(n)];
        if (!Empty(r)) {
            // Slot 0 of every icon that draws anything must equal WeatherIconGroupSlot of its
            // number.
            EXPECT_EQ(r[0], WeatherIconGroupSlot(n)) << n;
        }
    }
}

TEST_F(IconTest, DrawnPixelsMatchAnIndependentReadingOfTheFile) {
    TIconTable& t = IconTable();
    ASSERT_TRUE(IconTableLoad(t, DemoIcb()));
    const QImage ref(QString::fromStdString(test::DataPath("icons/small_icb.png")));
    ASSERT_FALSE(ref.isNull());
    const Rgb paper{255, 255, 255};
    ImageCanvas canvas(ref.width(), ref.height(), paper);
    // Icons are laid 20 to a row at a 16-pixel pitch, centred 7 pixels in: icon 45 is centred at x
    // = 5 * 16 + 7 = 87, y = 2 * 16 + 7 = 39.
    for (int n = 0; n < kIconCount; ++n) DrawIcon(t, canvas, n, 0, -1, "", (n / 20) * 16 + 7, (n % 20) * 16 + 7);
    int differing = 0;
    for (int y = 0; y < ref.height(); ++y)
        for (int x = 0; x < ref.width(); ++x) {
            const int v = qGray(ref.pixel(x, y));
            // A grey value of 0 in the reference means paper; any other value v means palette
            // entry v - 1.
            const Rgb want = v == 0 ? paper : PaletteColor(v - 1, {});
            if (!(canvas.GetPixel(x, y) == want)) ++differing;
        }
    EXPECT_EQ(differing, 0);

    // The catalogue is drawn onto the display form's page, saved for inspection, and the form's
    // caption must end with the set's file name.
    IconCatalogue(t);
    const QString out = QString::fromStdString(test::OutputPath("archive/icon_catalogue.png"));
    QDir().mkpath(QFileInfo(out).path());
    EXPECT_TRUE(DisplayForm().Page().save(out));
    const std::string caption = DisplayForm().Caption();
    EXPECT_EQ(caption.substr(caption.size() - 9), "small.icb");
}

// Icons drawn as captions (no set loaded): caption -> centre.
std::multimap<std::string, Point> Captions(const RecordingCanvas& c) {
    std::multimap<std::string, Point> out;
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Text)
            out.insert({p.text, {p.points[0].x + c.TextWidth(p.text) / 2, p.points[0].y + c.TextHeight(p.text) / 2}});
    return out;
}

TEST_F(IconTest, CloudSymbolsStandAroundTheStation) {
    const int x = 100, y = 100;
    TCloudFacts f;
    f.totalCover = 6;
    f.types = {5, 3, 2};
    struct Case {
        int fontSize, offset;
        std::multimap<std::string, Point> drawn;
    };
    // The cover symbol is offset + totalCover (300 + 6 = 306), and type t at level i is 340 + 10 *
    // i + t, giving 345, 353 and 362. At 8 pt they stand at y + 7, y - 12 and y - 21 with the
    // cover at y - 1; at 14 pt at y + 14, y - 24 and y - 42. With offset 0 no cover is drawn and
    // the low symbol moves onto the station.
    const Case cases[] = {
        {8, 300, {{"306", {x, y - 1}}, {"345", {x, y + 7}}, {"353", {x, y - 12}}, {"362", {x, y - 21}}}},
        {14, 310, {{"316", {x, y - 1}}, {"345", {x, y + 14}}, {"353", {x, y - 24}}, {"362", {x, y - 42}}}},
        {8, 0, {{"345", {x, y}}, {"353", {x, y - 12}}, {"362", {x, y - 21}}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.fontSize << " pt, offset " << k.offset);
        RecordingCanvas c(300, 300);
        FontSpec font;
        font.size = k.fontSize;
        c.SetFont(font);
        DrawWeatherSymbolOf(f, c, x, k.offset, y, false);
        EXPECT_EQ(Captions(c), k.drawn);
    }
    RecordingCanvas c(300, 300);
    TCloudFacts partly = f;
    partly.types = {0, 255, 9};  // only codes 1..254 are drawn
    // Types 0 and 255 are skipped, while the cover symbol and the high type 9, drawn as 369, still
    // appear.
    DrawWeatherSymbolOf(partly, c, x, 300, y, false);
    EXPECT_EQ(Captions(c), (std::multimap<std::string, Point>{{"306", {x, y - 1}}, {"369", {x, y - 21}}}));

    TCloudFacts clear = f;
    clear.totalCover = 0;
    c.Clear();
    DrawWeatherSymbolOf(clear, c, x, 310, y, false);
    // With no cover only offset + 0 is drawn, at the station itself, and no type symbols.
    EXPECT_EQ(Captions(c), (std::multimap<std::string, Point>{{"310", {x, y}}}));

    TCloudFacts unknown = f;
    unknown.types = {255, 255, 255};
    c.Clear();
    DrawWeatherSymbolOf(unknown, c, x, 300, y, false);
    // With every type unknown nothing is drawn, not even the cover, until the missingCloudType
    // switch asks for symbol 410 at the station.
    EXPECT_TRUE(c.primitives.empty());
    WindowSwitches().missingCloudType = true;
    DrawWeatherSymbolOf(unknown, c, x, 300, y, false);
    EXPECT_EQ(Captions(c), (std::multimap<std::string, Point>{{"410", {x, y}}}));
}

TEST_F(IconTest, MarkedReportsAreGreyAndTheOverrideComesBack) {
    TIconTable& t = IconTable();
    t.loaded = true;
    t.icons[345] = {};  // a set loaded by an earlier test may still be in the table
    t.icons[345][0] = 10;
    t.icons[345][4 + 7 * 15 + 7] = 1;
    IconTableSelect(t, static_cast<int>(Rgb{1, 2, 3}.ToBgr()));
    TCloudFacts f;
    f.totalCover = 4;
    f.types = {5, 255, 255};
    RecordingCanvas c(100, 100);
    // The last argument marks the report: its one pixel is grey 0x80 in spite of the override, and
    // the override is back in place afterwards.
    DrawWeatherSymbolOf(f, c, 50, 0, 50, true);
    ASSERT_EQ(Pixels(c).size(), 1u);
    EXPECT_EQ(Pixels(c).begin()->second, (Rgb{0x80, 0x80, 0x80}));
    EXPECT_EQ(IconCount(t), static_cast<int>(Rgb{1, 2, 3}.ToBgr()));
}

TEST_F(IconTest, FurtherWeatherAtTheCorners) {
    const int x = 100, y = 100, d = 13;
    struct Case {
        std::array<int, 5> words;
        bool all;
        std::multimap<std::string, Point> drawn;
    };
    const Case cases[] = {
        // only what is worse than a present weather of 30 or more, and funnel clouds always
        {{61, 95, 45, 19, 9999}, false, {{"-R", {x, y}}, {"TS", {x + d, y - d}}, {"FC", {x - d, y - d}}}},
        {{61, 95, 45, 19, 10}, true,
         {{"-R", {x, y}}, {"TS", {x + d, y - d}}, {"FG", {x + d, y + d}}, {"FC", {x - d, y - d}}, {"BR", {x - d, y + d}}}},
        {{20, 61, 9999, 9999, 219}, false, {{"RE", {x, y}}, {"TO", {x - d, y + d}}}},
    };
    // The first word is drawn at the station and words two to five at the top-right, bottom-right,
    // top-left and bottom-left corners, d = 13 pixels out; in the third case the 61 in the second
    // slot is left out while the 219 in the fifth is drawn.
    for (const Case& k : cases) {
        RecordingCanvas c(300, 300);
        DrawCloudSymbol(k.words, c, x, y, k.all);
        EXPECT_EQ(Captions(c), k.drawn);
    }
}

}  // namespace
}  // namespace nv
