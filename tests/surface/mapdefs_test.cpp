/*
 * Tests the map-definition list against a temporary home directory. The tests cover parsing and
 * writing definition lines, loading and saving the list files, reading picture maps, sampling sea
 * and land colours, neighbours and zoom, size classes and selection, and the [MAP] settings
 * section. The PictureHome fixture points the program's home at a fresh directory with a "map/"
 * subdirectory and resets the list. Each test writes the pictures and cfg files it needs there,
 * calls the list functions and checks the resulting TBitmaps state. MapSection adds "bln/" polygon
 * files and a MapSettings that joins polygons, frame, list and window for ini round trips.
 */
#include "surface/mapdefs.h"

#include <gtest/gtest.h>

#include "gif/gifcodec.h"
#include <QDir>
#include <sstream>

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/gifservices.h"
#include "gif/gifpicture.h"
#include "map_test_frame.h"
#include "platform/paths.h"
#include "support/program_language.h"
#include "support/test_support.h"
#include "surface/dnav.h"

namespace nv {
namespace {

using test::DataPath;
using test::MakeFrame;
using test::ReadFileBytes;
using test::WriteFileBytes;

// A home directory of its own with a picture directory "map/".
class PictureHome : public ::testing::Test {
  protected:
    // The home is set first so the pictures written under "map/" and the definitions that look for
    // them resolve inside this test's directory; InitMapList then resets list_ so no test sees
    // definitions left by another.
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        root_ = home_.path().toStdString() + "/";
        platform::SetHomeDirectory(root_);
        QDir(home_.path()).mkpath("map");
        gif::RegisterGifCodec();  // as the program does at start
        InitMapList(list_);
    }
    // The home is cleared again so code run after this test does not look for files in this test's
    // directory.
    void TearDown() override {
        platform::SetHomeDirectory("");
    }
    // root_ already ends in a slash, so "alps.gif" becomes <root>/map/alps.gif.
    std::string MapPath(const std::string& name) const { return root_ + "map/" + name; }
    void Write(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(WriteFileBytes(MapPath(name), bytes));
    }
    // Names the pictures exist for (content does not matter to the definitions).
    void Pictures(std::initializer_list<const char*> names) {
        for (const char* n : names) Write(n, "x");
    }

    // Temporary directory serving as the program's home; its path is the base of root_.
    nv::test::TempDir home_;
    std::string root_;
    // The definition list under test, reset in SetUp and filled by each test.
    TBitmaps list_;
};

// Builds an RGB32 picture whose columns 0 to w/2-1 are `left` and the rest `right`; with the 16 x
// 8 default that is columns 0-7 and 8-15, a picture whose sea and land colours are known.
QImage Halves(QRgb left, QRgb right, int w = 16, int h = 8) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(left);
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x) img.setPixel(x, y, right);
    return img;
}

// Underscores in the name become spaces, and the picture is found by its base name with the
// extension taken from the file. Unreadable numbers ("x", "y", "z" in the Sea line) read as 0, and
// projection 7 reads as kPlatt.
TEST_F(PictureHome, EveryFieldOfADefinitionLine) {
    // alps.gif and alps.bmp both exist; the expected extension for "alps" is .gif.
    Pictures({"alps.gif", "alps.bmp", "north.bmp", "sea.jpg", "isle.JPEG"});
    struct Case {
        const char* line;
        const char* name;
        const char* ext;
        double west, east, north, south;
        int projection;
        double centre;
        int width, height;
    };
    const Case cases[] = {
        {"The_Alps alps 5.5 17.25 49 43.5 1 10 640 480", "The Alps", ".gif", 5.5, 17.25, 49, 43.5, 1, 10, 640,
         480},
        {"North north -30 50 85 30 2 -10 0 600", "North", ".bmp", -30, 50, 85, 30, 2, -10, 800, 600},
        {"Sea sea x 12 y 40 3 z 1024 768", "Sea", ".jpg", 0, 12, 0, 40, 3, 0, 1024, 768},
        {"Isle isle 1 2 3 4 7 0 300 200", "Isle", ".jpeg", 1, 2, 3, 4, kPlatt, 0, 300, 200},
        // east of the west bound over the date line: 160 E to 150 W
        {"Bering north 160 -150 70 50 1 0 800 600", "Bering", ".bmp", 160, 210, 70, 50, 1, 0, 800, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The cases share one list, so each line must be accepted for maps.back() to be its entry;
        // the ASSERT stops the loop otherwise.
        ASSERT_TRUE(AddMapDefinition(list_, c.line));
        const TBMPmap& m = list_.maps.back();
        EXPECT_EQ(m.name, c.name);
        // "isle.JPEG" on disk gives the extension ".jpeg" in lower case.
        EXPECT_EQ(m.file.ext, c.ext);
        EXPECT_EQ(FileExists(m.file.Path()), true);
        EXPECT_DOUBLE_EQ(m.west, c.west);
        // For Bering an east bound of -150 west of the west bound 160 is stored as -150 + 360 =
        // 210, a map 50 degrees wide.
        EXPECT_DOUBLE_EQ(m.east, c.east);
        EXPECT_DOUBLE_EQ(m.north, c.north);
        EXPECT_DOUBLE_EQ(m.south, c.south);
        EXPECT_EQ(m.projection, c.projection);
        EXPECT_DOUBLE_EQ(m.centre, c.centre);
        // The North line gives width 0, which reads as 800.
        EXPECT_EQ(m.width, c.width);
        EXPECT_EQ(m.height, c.height);
    }
    // The first definition set the size class.
    EXPECT_EQ(list_.sizeWidth, 640);
    // Ten degrees of the equator are 600 nautical miles.
    ASSERT_TRUE(AddMapDefinition(list_, "Equator alps 0 10 0 0 0 0 600 300"));
    // Scale is distance over pixel width: 600 nautical miles across 600 pixels gives 1.0 mile per
    // pixel.
    EXPECT_NEAR(list_.maps.back().scale, 1.0, 0.001);
}

// Once a name is in the list, later lines with the same name in other case are refused. Lines
// whose picture does not exist are refused, and so are empty or blank lines.
TEST_F(PictureHome, FirstDefinitionWinsAndLinesWithoutPictureAreSkipped) {
    Pictures({"a.gif", "b.bmp"});
    EXPECT_TRUE(AddMapDefinition(list_, "Great_Lakes a 1 2 3 4 0 0 0 400"));
    // A width of 0 reads as 800, and this first definition sets the size class to it.
    EXPECT_EQ(list_.sizeWidth, 800);
    const char* refused[] = {"great_lakes b 5 6 7 8 0 0 700 500", "GREAT LAKES",
                             "Other missing 1 2 3 4 0 0 600 400", "", "   "};
    for (const char* line : refused) EXPECT_FALSE(AddMapDefinition(list_, line)) << line;
    // The refused "great_lakes" line with picture b left the first entry untouched.
    ASSERT_EQ(list_.count(), 1);
    EXPECT_EQ(list_.maps[0].file.name, "a");
    EXPECT_DOUBLE_EQ(list_.maps[0].west, 1);
}

// MapDefinitionLine writes the numbers right-aligned in fixed columns with three decimals. A width
// of 12345, wider than its column, still keeps a separating space, so the line parses back field
// by field.
TEST_F(PictureHome, DefinitionLineWrittenIsReadBackAlike) {
    Pictures({"alps.gif"});
    const std::string line =
        MapDefinitionLine("My Alps", "alps", -5.5, 17.25, 49, -43.125, 2, -10, 12345, 480);
    EXPECT_EQ(line, "My_Alps alps    -5.500   17.250  49.000 -43.125  2  -10 12345  480");
    ASSERT_TRUE(AddMapDefinition(list_, line));
    const TBMPmap& m = list_.maps.back();
    EXPECT_EQ(m.name, "My Alps");
    // -43.125 is exact in binary and in three decimals, so the round trip compares exactly.
    EXPECT_DOUBLE_EQ(m.south, -43.125);
    EXPECT_EQ(m.width, 12345);
    EXPECT_EQ(m.height, 480);
}

// LoadMapList reads map.cfg and then extra.CFG, taking both CRLF and LF endings; "second"
// duplicates "Second" in another case and is dropped, leaving three maps. Index 0 stays 0 with no
// map name. An index whose map uses the named picture is kept. An index whose map does not use it,
// or one beyond the list, gives way to map 1.
TEST_F(PictureHome, LoadingTheListKeepsOrMakesTheSelection) {
    Pictures({"a.gif", "b.gif", "c.bmp"});
    Write("map.cfg", "First a 0 10 50 40 0 0 600 400\r\nSecond b 10 20 50 40 0 0 600 400\r\n");
    Write("extra.CFG", "second c 1 2 3 4 0 0 600 400\nThird c 20 30 50 40 0 0 600 400\n");
    struct Case {
        int index;
        const char* fileName;
        int wantIndex;
        const char* wantFile;
        const char* wantName;
    };
    const Case cases[] = {
        {0, "b", 0, "b", ""},
        {2, "b", 2, "b", "Second"},
        {3, "*", 1, "a", "First"},
        {9, "c", 1, "a", "First"},  // stale index beyond the list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Each case starts from a reset list so the selection comes only from the index and file
        // name set next.
        InitMapList(list_);
        list_.index = c.index;
        list_.file.name = c.fileName;
        LoadMapList(list_);
        ASSERT_EQ(list_.count(), 3);
        EXPECT_EQ(list_.maps[2].name, "Third");
        EXPECT_EQ(list_.index, c.wantIndex);
        EXPECT_EQ(list_.file.name, c.wantFile);
        EXPECT_EQ(list_.mapName, c.wantName);
    }
    // The neighbours are arranged after loading.
    EXPECT_EQ(list_.maps[0].neighbours[kEast - 1], 2);

    // The language's own list goes into "map.cfg": a map the user added stays,
    // one of another language's list is the program's and goes; start after
    // start the file stays as it is. A directory without lists keeps the list.
    const std::string lang = LanguageName(Language().number).substr(0, 2);
    Write("map_" + lang + ".cf_", "Only a 0 10 50 40 0 0 600 400\n");
    // The other list takes the code "De" when the current one is "En", and "En" otherwise, so the
    // two files never coincide.
    Write("map_" + std::string(lang == "En" ? "De" : "En") + ".cf_", "Second b 10 20 50 40 0 0 600 400\n");
    for (int start = 0; start < 2; ++start) {
        LoadMapList(list_);
        EXPECT_EQ(list_.maps[0].name, "Only");
        // Second appears in the other language's list and goes; First is in no list and stays
        // after the language's lines. The CRLF endings of the old map.cfg come back as LF.
        EXPECT_EQ(ReadFileBytes(MapPath("map.cfg")), "Only a 0 10 50 40 0 0 600 400\nFirst a 0 10 50 40 0 0 600 400\n");
    }
    QDir(home_.path()).mkpath("empty");
    // The list directory is given relative to the home and ends in a backslash; "empty" holds no
    // list files.
    list_.file.dir = "empty\\";
    LoadMapList(list_);
    EXPECT_EQ(list_.maps[0].name, "Only");
}

// With no name given, SaveMapList returns false and map.cfg is unchanged. With a name, the current
// frame's definition line is appended to map.cfg and written to a cfg named after the picture,
// then the list is reloaded.
TEST_F(PictureHome, SavingAppendsTheCurrentMapAndReloads) {
    Pictures({"a.gif", "snap.bmp"});
    Write("map.cfg", "First a 0 10 50 40 0 0 600 400\r\n");
    MapFrame frame = MakeFrame(kMercator, -10, 30, 60, 35, 800, 600);
    TPolygones polygons;
    polygons.name = "europa.bln";
    list_.file.name = "snap";
    platform::ScriptedPrompter cancel;
    // This prompter has no answers queued, so the name prompt gets none; the later map.cfg check
    // shows nothing was written by this call.
    EXPECT_FALSE(SaveMapList(list_, frame, polygons, cancel, "Map", "Name"));
    platform::ScriptedPrompter prompter;
    prompter.files.push_back("My snap");
    ASSERT_TRUE(SaveMapList(list_, frame, polygons, prompter, "Map", "Name"));
    // Bounds and size come from the frame (-10, 30, 60, 35 at 800 x 600). The name's space becomes
    // an underscore, kMercator is written as projection 1, and the line ends in CRLF.
    const std::string line = "My_snap snap   -10.000   30.000  60.000  35.000  1    0  800  600\r\n";
    EXPECT_EQ(ReadFileBytes(MapPath("map.cfg")), "First a 0 10 50 40 0 0 600 400\r\n" + line);
    EXPECT_EQ(ReadFileBytes(MapPath("snap.cfg")), line);
    // The reload sees this line in map.cfg and snap.cfg, and the duplicate name keeps only one of
    // them.
    ASSERT_EQ(list_.count(), 2);  // the same line in both files counts once
    EXPECT_EQ(list_.maps[1].name, "My snap");
    EXPECT_EQ(list_.maps[1].file.ext, ".bmp");
}

// Five definitions, numbered 1 to 5 in the order added: BMP saved by Qt, GIF by the program's
// codec, a JPEG data file as .jpg and .jpeg, and that JPEG cut short by 100 bytes. Only the last
// must fail to read.
TEST_F(PictureHome, PictureMapsOfEveryFormat) {
    const QImage picture = Halves(qRgb(0, 0, 200), qRgb(0, 150, 0));
    ASSERT_TRUE(picture.save(QString::fromStdString(MapPath("b.bmp")), "BMP"));
    gif::SaveImageAsGif(picture, MapPath("g.gif"));
    Write("j.jpg", ReadFileBytes(DataPath("mapdefs/halves.jpg")));
    Write("k.jpeg", ReadFileBytes(DataPath("mapdefs/halves.jpg")));
    const std::string jpeg = ReadFileBytes(DataPath("mapdefs/halves.jpg"));
    Write("t.jpg", jpeg.substr(0, jpeg.size() - 100));
    for (const char* line : {"B b 0 10 50 40 0 0 16 8", "G g 0 10 50 40 1 0 16 8", "J j 0 10 50 40 0 0 16 8",
                             "K k 0 10 50 40 0 0 16 8", "T t 0 10 50 40 0 0 16 8"})
        ASSERT_TRUE(AddMapDefinition(list_, line)) << line;

    struct Case {
        int index;
        bool ok;
    };
    // Indexes are 1-based: index c.index selects maps[c.index - 1].
    const Case cases[] = {{1, true}, {2, true}, {3, true}, {4, true}, {5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        list_.index = c.index;
        // A fresh frame with other bounds each time, so width 16, north 50 and the projection can
        // only come from the definition read.
        MapFrame frame = MakeFrame(kPlatt, -180, 180, 80, -80, 600, 400);
        TMapColours colours;
        QImage shown(2, 2, QImage::Format_RGB32);
        platform::ScriptedPrompter prompter;
        // With language 1 loaded the failure message starts with German text.
        test::ProgramLanguage german(1);
        ASSERT_TRUE(german.loaded());
        EXPECT_EQ(ReadPictureMap(list_, frame, colours, shown, prompter, 7u), c.ok);
        if (!c.ok) {
            // A failed read leaves the shown image at its old 2 x 2 size and gives exactly one
            // message.
            EXPECT_EQ(shown.size(), QSize(2, 2));
            ASSERT_EQ(prompter.messages.size(), 1u);
            EXPECT_EQ(prompter.messages[0].rfind("Bildkarte nicht lesbar: ", 0), 0u) << prompter.messages[0];
            continue;
        }
        EXPECT_TRUE(prompter.messages.empty());
        // The shown image and the frame take the picture's 16 x 8 size.
        EXPECT_EQ(shown.size(), QSize(16, 8));
        EXPECT_EQ(frame.width(), 16);
        EXPECT_EQ(frame.projection(), list_.maps[static_cast<size_t>(c.index - 1)].projection);
        EXPECT_DOUBLE_EQ(frame.north(), 50);
        if (c.index == 1) {  // sampled from the picture, not the defaults
            // Only the BMP case checks exact colours; they equal the two halves written into it.
            EXPECT_EQ(colours.sea, (Rgb{0, 0, 200}));
            EXPECT_EQ(colours.land, (Rgb{0, 150, 0}));
        }
    }
    // A definition whose picture went away since the list was read: a batch run only logs it.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(MapPath("b.bmp"))));
    list_.index = 1;
    MapFrame frame;
    TMapColours colours;
    QImage shown;
    std::vector<std::string> log;
    // The batch prompter passes each message to this callback instead of asking, so the one
    // failure ends up as one log line.
    platform::BatchPrompter batch([&log](const std::string& line) { log.push_back(line); });
    test::ProgramLanguage english(2);
    ASSERT_TRUE(english.loaded());
    EXPECT_FALSE(ReadPictureMap(list_, frame, colours, shown, batch, 7u));
    ASSERT_EQ(log.size(), 1u);
    // With language 2 loaded the message is in English and names the missing file.
    EXPECT_NE(log[0].find("Picture map not found: "), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("b.bmp"), std::string::npos);
}

// When nothing qualifies, sea and land become 0000BF and 00BF00, as for the all-black picture and
// the zero-width area. Red and blue give blue sea but no land. An area larger than the picture
// samples it as if the size matched.
TEST(MapColours, SampledWithAFixedSeed) {
    struct Case {
        const char* what;
        QImage picture;
        int w, h;
        Rgb sea, land;
    };
    const Case cases[] = {
        {"blue sea, green land", Halves(qRgb(0, 0, 200), qRgb(0, 150, 0)), 16, 8, {0, 0, 200}, {0, 150, 0}},
        {"black: the defaults", Halves(qRgb(0, 0, 0), qRgb(0, 0, 0)), 16, 8, {0, 0, 191}, {0, 191, 0}},
        {"red and blue: no land", Halves(qRgb(255, 0, 0), qRgb(0, 0, 255)), 16, 8, {0, 0, 255}, {0, 191, 0}},
        {"area larger than the picture",
         Halves(qRgb(0, 0, 200), qRgb(0, 150, 0)),
         5000,
         5000,
         {0, 0, 200},
         {0, 150, 0}},
        {"empty area", Halves(qRgb(0, 0, 200), qRgb(0, 150, 0)), 0, 8, {0, 0, 191}, {0, 191, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMapColours colours;
        // 42 is the sampling seed; a fixed seed makes the sampled pixels, and so the expected
        // colours, repeatable.
        DetectMapColours(colours, c.picture, c.w, c.h, 42u);
        EXPECT_EQ(colours.sea, c.sea);
        EXPECT_EQ(colours.land, c.land);
    }
    // The same seed samples the same pixels: a white pixel is both sea and land.
    QImage dots(50, 50, QImage::Format_RGB32);
    dots.fill(Qt::black);
    // 50 distinct colours on black, one per column at row i*7 mod 50, so different samples would
    // give different colours.
    for (int i = 0; i < 50; ++i) dots.setPixel(i, (i * 7) % 50, qRgb(i + 1, i + 2, i + 3));
    TMapColours a, b;
    DetectMapColours(a, dots, 50, 50, 3u);
    DetectMapColours(b, dots, 50, 50, 3u);
    EXPECT_EQ(a.sea, b.sea);
    EXPECT_EQ(a.land, b.land);
}

// The neighbourhood is a square of half-width n around (x, y). (12,12) with n 2 reaches the land
// pixel at (10,10), but (13,10) is 3 columns away. (-5,25) with n 6 lies off the picture yet
// reaches the white pixel at (0,19). A negative n, or no map selected, gives false.
TEST(MapColours, PixelNearLandOrWhite) {
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 200));
    img.setPixel(10, 10, qRgb(0, 128, 0));
    img.setPixel(0, 19, qRgb(255, 255, 255));
    TBitmaps list;
    list.index = 1;
    const TMapColours colours;  // land 008000
    struct Case {
        int x, y, n;
        bool want;
    };
    const Case cases[] = {{10, 10, 0, true}, {12, 12, 2, true},    {13, 10, 2, false}, {1, 18, 1, true},
                          {-5, 25, 6, true}, {100, 100, 3, false}, {10, 10, -1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(PixelNearColour(list, colours, img, c.x, c.y, c.n), c.want)
            << c.x << "," << c.y << " n=" << c.n;
    list.index = 0;
    EXPECT_FALSE(PixelNearColour(list, colours, img, 10, 10, 1));
}

// Definitions without pictures, for the geometry of the list.
TBMPmap Def(double west, double east, double north, double south, int width = 600) {
    TBMPmap m;
    // Height is fixed at 400; only width sets the size class in these tests.
    m.west = west, m.east = east, m.north = north, m.south = south, m.width = width, m.height = 400;
    double d = 0, c = 0;
    // d is the great-circle distance from (north, west) to (south, east); dividing by width gives
    // miles per pixel, as the definition parser does.
    GreatCircle(d, c, north, west, south, east);
    m.scale = d / width;
    return m;
}

// Neighbours run clockwise from north, N, NE, E, SE, S, SW, W, NW, as 1-based map numbers with 0
// for none. Maps are numbered 1-3 in the north row, 4-6 in the middle and 7-9 in the south.
TEST(MapList, NeighboursOfAGridOfMaps) {
    TBitmaps list;
    list.sizeWidth = 600;
    // 3 x 3 maps of 10 x 10 degrees, north row first, west to east; number 5 in the middle.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            list.maps.push_back(Def(col * 10.0, col * 10.0 + 10, 60 - row * 10.0, 50 - row * 10.0));
    // Map 10 lies north of map 2 but is 800 wide, so map 2's north entry stays 0.
    list.maps.push_back(Def(10, 20, 70, 60, 800));  // north of the top middle, other size class
    ArrangeMapList(list);
    const std::array<std::int16_t, 8> middle{2, 3, 6, 9, 8, 7, 4, 1};
    EXPECT_EQ(list.maps[4].neighbours, middle);
    const std::array<std::int16_t, 8> topMiddle{0, 0, 3, 6, 5, 4, 1, 0};
    EXPECT_EQ(list.maps[1].neighbours, topMiddle);
}

// Direction +1 moves to the next smaller map containing (lat, lon), and -1 to the next larger.
// When none exists the call returns false and the index is kept. Map 5 covers the same area as map
// 2 but is 800 wide, so it is never chosen.
TEST(MapList, ZoomChoosesTheMapAroundThePoint) {
    TBitmaps list;
    list.sizeWidth = 600;
    list.maps = {Def(-30, 50, 75, 25), Def(0, 20, 55, 40), Def(5, 10, 50, 45), Def(30, 40, 40, 30),
                 Def(0, 20, 55, 40, 800)};
    struct Case {
        int from, direction;
        double lat, lon;
        bool found;
        int to;
    };
    const Case cases[] = {
        {1, +1, 47, 8, true, 2},  // the next smaller map, not the smallest
        {2, +1, 47.5, 7.5, true, 3}, {3, -1, 47.5, 7.5, true, 2},
        {2, -1, 47, 8, true, 1},     {1, -1, 47, 8, false, 1},    // nothing larger
        {1, +1, 35, 35, true, 4},    {1, +1, 60, -20, false, 1},  // no smaller map there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " " << c.direction);
        list.index = c.from;
        const TBMPmap& m = list.maps[static_cast<size_t>(c.from - 1)];
        // The frame shows the starting map's bounds and size.
        const MapFrame frame = MakeFrame(kPlatt, m.west, m.east, m.north, m.south, m.width, m.height);
        EXPECT_EQ(MapCoversArea(list, frame, c.direction, c.lat, c.lon), c.found);
        EXPECT_EQ(list.index, c.to);
    }
}

// One radio item per width, formatted as width*height in four-character columns. The item is the
// position of sizeWidth among them, or 0 when no map has that width (640). Names match
// case-sensitively. GotoMapNode clamps 9 to the last map, after which NextMapNode returns null.
TEST(MapList, SizeClassesCursorAndNames) {
    TBitmaps list;
    list.maps = {Def(0, 1, 1, 0, 800), Def(0, 1, 1, 0, 1024), Def(0, 1, 1, 0, 800)};
    list.maps[0].name = "One";
    list.maps[1].name = "Two";
    list.maps[2].name = "two";
    list.sizeWidth = 1024;
    std::vector<std::string> items;
    int item = -1;
    FillMapRadioGroup(list, items, item);
    EXPECT_EQ(items, (std::vector<std::string>{" 800* 400", "1024* 400"}));
    EXPECT_EQ(item, 1);
    list.sizeWidth = 640;
    FillMapRadioGroup(list, items, item);
    EXPECT_EQ(item, 0);

    EXPECT_TRUE(SelectMapByName(list, "two"));
    EXPECT_EQ(GetMapIndex(list), 3);
    EXPECT_FALSE(SelectMapByName(list, "TWO"));
    EXPECT_EQ(GotoMapNode(list, 9), &list.maps[2]);
    EXPECT_EQ(NextMapNode(list), nullptr);
    EXPECT_EQ(GotoMapNode(list, 1), &list.maps[0]);
    EXPECT_EQ(NextMapNode(list), &list.maps[1]);
    ClearMapIndex(list);
    EXPECT_FALSE(MapSelected(list));
    MapFrame frame;
    EXPECT_FALSE(ActivateMap(list, frame));
    SetMapIndex(list, 2);
    list.maps[1].projection = kStereo;
    list.maps[1].centre = -20;
    // Activation copies the map's name, projection and centre into the frame and takes the east
    // bound (1) as reference east.
    ASSERT_TRUE(ActivateMap(list, frame));
    EXPECT_EQ(list.mapName, "Two");
    EXPECT_EQ(frame.projection(), kStereo);
    EXPECT_DOUBLE_EQ(frame.centreMeridian(), -20);
    EXPECT_DOUBLE_EQ(frame.referenceEast(), 1);
    SetMapIndex(list, 4);
    // Index 4 lies beyond the three maps, so nothing is activated.
    EXPECT_FALSE(ActivateMap(list, frame));
}

TEST(MapWindowSize, DefaultsForTheScreen) {
    // Each row is screen width, screen height, then the expected default map width and height.
    const int table[][4] = {{640, 480, 600, 400},
                            {800, 600, 640, 480},
                            {1024, 768, 800, 600},
                            {1280, 1024, 1024, 1024},
                            {1920, 1080, 1920, 1080}};
    for (const auto& r : table) {
        int w = 0, h = 0;
        InitMapSizeForScreen(QSize(r[0], r[1]), w, h);
        EXPECT_EQ(w, r[2]);
        EXPECT_EQ(h, r[3]);
    }
}

// Adds two polygon files under "bln/" and saves the global PositionFormat, which a LatLonFormat
// entry changes, so it is restored after each test.
class MapSection : public PictureHome {
  protected:
    void SetUp() override {
        PictureHome::SetUp();
        QDir(home_.path()).mkpath("bln");
        ASSERT_TRUE(WriteFileBytes(root_ + "bln/europa.bln", "-30 50 75 25 0\n2 9\n0 50\n1 51\n"));
        ASSERT_TRUE(WriteFileBytes(root_ + "bln/world.bln", "-180 180 90 -90 0\n"));
        savedFormat_ = PositionFormat;
    }
    void TearDown() override {
        PositionFormat = savedFormat_;
        PictureHome::TearDown();
    }
    // Feeds each key=value entry to ReadMapConfig and skips other lines such as "[MAP]". The loop
    // ends only at an empty line with the text used up, so input must end in a newline.
    // FinishMapConfig then completes the frame, and the section is written back.
    std::string RoundTrip(const std::string& text) {
        std::istringstream in(text);
        std::string line, key, value;
        for (;;) {
            const bool isKey = ReadIniEntry(in, line, key, value);
            if (isKey)
                ReadMapConfig(s_, key, value);
            else if (line.empty() && AtEndOfText(in))
                break;
        }
        FinishMapConfig(frame_);
        std::ostringstream out;
        WriteMapIniSection(s_, out);
        return out.str();
    }
    TPolygones polygons_;
    MapFrame frame_;
    TMapWindow window_;
    // Declared after the four objects it is given, so they are constructed first; the 1024 x 768
    // screen size limits window positions and fills in a malformed width.
    MapSettings s_{polygons_, frame_, list_, window_, QSize(1024, 768)};
    int savedFormat_ = 1;
};

// The writer fixes key spelling, key order and number formats (two decimals right-aligned,
// "MapSize= 800* 600"), so an input already in that form comes back byte for byte.
TEST_F(MapSection, ReadThenWriteGivesTheSameLines) {
    const std::string section =
        "[MAP]\n"
        "windowtop=10\n"
        "windowleft=20\n"
        "windowheight=600\n"
        "windowwidth=800\n"
        "hscroll=5\n"
        "vscroll=7\n"
        "MapIndex=2\n"
        "MapSize= 800* 600\n"
        "MAP_file=map\\alps.gif\n"
        "BLN_file=bln\\europa.bln\n"
        "width=900\n"
        "height=700\n"
        "north= 70.00\n"
        "south= 30.50\n"
        "east=  40.25\n"
        "west=-120.00\n"
        "projection=2\n"
        "center= -10.00\n"
        "AutoZoom=off\n"
        "Linewidth=thick\n"
        "Tickmarks=off\n"
        "Background_colour=FFFFFF C0C0C0\n"
        "Tickmark_colour=808080 000000\n"
        "Coast_colour=808080 FF0000\n"
        "Rivers=off\n"
        "Boundaries=on\n"
        "Second_Boundaries=off\n"
        "Third_Boundaries=on\n"
        "River_colour=000080 0000FF\n"
        "Boundary_colour=FF0000 00FF00\n"
        "Second_boundary_colour=008000 FFFF00\n"
        "Third_boundary_colour=00FF00 123456\n"
        "LatLonFormat=2\n"
        "\n";
    EXPECT_EQ(RoundTrip(section), section);
    EXPECT_EQ(polygons_.name, "europa.bln");
    EXPECT_EQ(polygons_.count(), 2);  // the index was built for the directory
    EXPECT_EQ(list_.file.name, "alps");
    EXPECT_EQ(PositionFormat, 2);
}

// Keys are case-insensitive and values are normalised on writing. The cases share s_, so each
// later case reads over the values left by earlier ones.
TEST_F(MapSection, ReaderRules) {
    struct Case {
        const char* line;
        const char* written;  // the line written back, or the key that is not written
        bool present;
    };
    const Case cases[] = {
        {"windowleft=1000", "windowleft=0", true},  // beyond the screen
        {"WindowLeft=974", "windowleft=974", true},
        {"width=abc", "width=", false},  // malformed: the screen width, which is not written
        {"height=500", "height=500", true},
        {"north=bad", "north=  0.00", false},  // not read as 0: named when the map is prepared (below)
        {"projection=9", "projection=0", true},  // no such projection: the current one stays
        {"projection=3", "projection=3", true},
        {"center=15", "center=  15.00", true},
        {"autozoom=ON", "AutoZoom=on", true},
        {"Linewidth=Thin", "Linewidth=thin", true},
        {"Coast_colour=00ff00", "Coast_colour=00FF00 00FF00", true},  // one colour sets both
        {"River_colour=0 0 255", "River_colour=0000FF 0000FF", true},
        {"Boundary_colour=nonsense", "Boundary_colour=FF0000 FF0000", true},
        {"mapsize=1024*768", "MapSize=", false},  // only with a picture map
        {"map_file=\\map\\*.bmp", "MAP_file=map\\*.bmp", true},
    };
    // A known boundary colour, so the unreadable Boundary_colour case shows the current value is
    // kept.
    polygons_.set1.boundary = polygons_.set2.boundary = Rgb{255, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string out = RoundTrip(std::string("[MAP]\n") + c.line + "\n");
        if (c.present)
            EXPECT_NE(out.find(std::string("\n") + c.written + "\n"), std::string::npos) << out;
        else
            EXPECT_EQ(out.find(std::string("\n") + c.written), std::string::npos) << out;
    }
    // The malformed width left the screen width 1024, and "mapsize=1024*768" was read even though
    // it is not written back.
    EXPECT_EQ(polygons_.windowWidth, 1024);
    EXPECT_EQ(list_.sizeWidth, 1024);
    EXPECT_EQ(list_.sizeHeight, 768);
}

// Bounds the map cannot be drawn with are named as the settings give them; a
// readable value in their place, or bounds set anew, clear an unreadable one.
TEST_F(MapSection, BoundsThatCannotBeDrawnAreNamed) {
    // The named text is GetLangText(9462) and the four bounds, readable ones with two decimals and
    // unreadable ones as given ("x20"). North below south and north equal to south are both named,
    // and a later readable south clears the unreadable one.
    const struct {
        const char* section;
        const char* named;  // empty: the bounds can be drawn
    } cases[] = {
        {"north=55\nsouth=20\nwest=-130\neast=-60\n", ""},
        {"north=20\nsouth=55\nwest=-130\neast=-60\n", "north=20.00 south=55.00 west=-130.00 east=-60.00"},
        {"north=40\nsouth=40\nwest=-130\neast=-60\n", "north=40.00 south=40.00 west=-130.00 east=-60.00"},
        {"north=55\nsouth=x20\nwest=-130\neast=-60\n", "north=55.00 south=x20 west=-130.00 east=-60.00"},
        {"north=55\nsouth=x20\nwest=-130\neast=-60\nsouth=20\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        // A fresh frame per case so bounds from the previous case cannot mask a problem.
        frame_ = MapFrame{};
        RoundTrip(std::string("[MAP]\n") + c.section);
        const std::string problem = MapBoundsProblem(frame_);
        EXPECT_EQ(problem, *c.named ? GetLangText(9462) + " " + c.named : std::string());
    }
    frame_.SetMapBounds(-130, -60, 55, 20);
    EXPECT_EQ(MapBoundsProblem(frame_), "");
}

// An east bound of -150 with a west bound of 160 becomes 210 (160 to 210 is 50 degrees), whichever
// key comes first and with projection in between. The next case's -60 and -130 are taken as given,
// and 190 is kept.
TEST_F(MapSection, AnEastBoundWestOfTheWestBoundRunsOverTheDateLine) {
    // Each section is read over the map of the one before, as a configuration switch does.
    struct Case {
        const char* bounds;
        const char *east, *west;
    } cases[] = {
        {"east=-150\nwest=160\n", "east= 210.00", "west= 160.00"},
        {"west=-130\neast=-60\n", "east= -60.00", "west=-130.00"},
        {"east=-150\nprojection=1\nwest=160\n", "east= 210.00", "west= 160.00"},
        {"east=-60\nprojection=1\nwest=-130\n", "east= -60.00", "west=-130.00"},
        {"west=170\neast=190\n", "east= 190.00", "west= 170.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bounds);
        const std::string out = RoundTrip(std::string("[MAP]\nnorth=70\nsouth=10\n") + c.bounds);
        EXPECT_NE(out.find(std::string("\n") + c.east + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find(std::string("\n") + c.west + "\n"), std::string::npos) << out;
        // 180 degrees lies inside the map, west of 150 W
        int x180 = 0, x150w = 0, y = 0;
        frame_.LatLon2XY(x180, y, 180, 50);
        frame_.LatLon2XY(x150w, y, -150, 50);
        // Only a map past 180 contains the date line, where 180 lies left of 150 W (x180 < x150w).
        const bool overDateLine = frame_.east() > 180;
        EXPECT_EQ(frame_.PointInMap(x180, y, 0), overDateLine);
        if (overDateLine) {
            EXPECT_LT(x180, x150w);
        }
    }
}

// With a wildcard polygon file the written BLN_file is europa.bln, and with no picture chosen
// MAP_file is written as map\*.bmp.
TEST_F(MapSection, UnchosenPolygonFileIsWrittenAsTheEuropeanOne) {
    polygons_.polygonFile = root_ + "bln/*.bln";
    std::ostringstream out;
    WriteMapIniSection(s_, out);
    EXPECT_NE(out.str().find("\nBLN_file=bln\\europa.bln\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\nMAP_file=map\\*.bmp\n"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace nv
