/*
 * Tests the drawing of base maps from .bln polygon files, and the choice, caching and export of
 * those files. Each test builds a map frame and a TPolygones setting, lets DrawBaseMap or a file
 * routine work on them, and then checks the primitives a RecordingCanvas recorded, the pixels of
 * an ImageCanvas, or the files written. Config gives every colour slot its own grey level, so a
 * primitive's pen colour shows which slot drew it. The globals BatchKeyword and the current
 * prompter are set inside a test and put back before it ends, because later tests read them too.
 */
#include "surface/polygons.h"

#include <QDir>
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/dlingua.h"
#include "program_language.h"
#include "foundation/dstring.h"
#include "map_test_frame.h"
#include "platform/prompter.h"
#include "support/test_support.h"

namespace nv {
namespace {

using K = Primitive::Kind;

// Every frame is 600 by 400 pixels unless a test asks for another size.
MapFrame Frame(int proj, double w, double e, double n, double s, int width = 600, int height = 400) {
    return test::MakeFrame(proj, w, e, n, s, width, height);
}

// The six slots get the levels 1 to 6, so a pen of {6,6,6} marks the sixth slot (the grid crosses
// in GridCrossesAndLabelsOnAFlatMap). Tick marks are off, so that only the polygons and the frame
// outline are drawn.
TPolygones Config(const std::string& file) {
    TPolygones c;
    c.polygonFile = file;
    c.tickmarks = false;
    c.set1 = c.set2 = c.current = MapColourSet{Rgb{1, 1, 1}, Rgb{2, 2, 2}, Rgb{3, 3, 3},
                                               Rgb{4, 4, 4}, Rgb{5, 5, 5}, Rgb{6, 6, 6}};
    return c;
}

// The pointers point into rc's primitives, so each test reads them before it calls rc.Clear.
std::vector<const Primitive*> Polylines(const RecordingCanvas& rc) {
    std::vector<const Primitive*> out;
    for (const auto& p : rc.primitives)
        if (p.kind == K::Polyline) out.push_back(&p);
    return out;
}

// Writes the bytes to name inside dir and returns the full path, which the tests hand to Config or
// LoadBlnFile.
std::string Temp(const nv::test::TempDir& dir, const std::string& name, const std::string& bytes) {
    const std::string path = dir.path().toStdString() + "/" + name;
    test::WriteFileBytes(path, bytes);
    return path;
}

TEST(BaseMap, LayersPensAndOneLinePerRecordOnEveryProjection) {
    struct Case {
        const char* name;
        MapFrame frame;
    } cases[] = {
        {"Platt", Frame(kPlatt, -20, 40, 89, 30)},
        {"Mercator", Frame(kMercator, -20, 40, 70, 30)},
        {"Stereo", Frame(kStereo, -20, 40, 95, 30)},
        {"Polar", Frame(kPolar, -180, 180, 90, 30)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new setting, because DrawBaseMap writes problems and layerSeen into
        // it.
        TPolygones cfg = Config(test::SourceCopy("tests/data/surface/bln/layers.bln"));
        cfg.thickLines = true;
        RecordingCanvas rc(600, 400);
        DrawBaseMap(cfg, c.frame, rc, 1);
        EXPECT_TRUE(cfg.problems.empty());
        EXPECT_EQ(c.frame.projection(), std::string(c.name) == "Platt" ? kPlatt : c.frame.projection());
        const auto lines = Polylines(rc);
        // coast ring and river; the third boundary is off and the single point never drawn
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0]->pen.color, (Rgb{1, 1, 1}));
        EXPECT_EQ(lines[0]->pen.width, 2);
        EXPECT_EQ(lines[1]->pen.color, (Rgb{2, 2, 2}));
        // The pairs are in the file's order, longitude then latitude, the same order in which
        // LatLon2XY is called here. The ring closes on its first point, so it has five points.
        const double ring[5][2] = {{0, 50}, {10, 50}, {10, 60}, {0, 60}, {0, 50}};
        ASSERT_EQ(lines[0]->points.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            int x, y;
            c.frame.LatLon2XY(x, y, ring[i][0], ring[i][1]);
            // Every vertex must land on its exactly projected pixel, so at this span no point of
            // the ring is thinned out.
            EXPECT_EQ(lines[0]->points[static_cast<std::size_t>(i)], (Point{x, y}));
        }
        EXPECT_TRUE(cfg.layerSeen[0]);
        EXPECT_FALSE(cfg.layerSeen[1]);
        EXPECT_TRUE(cfg.layerSeen[3]);
        // the frame outline closes the drawing
        EXPECT_EQ(rc.primitives.back().kind, K::Line);
        EXPECT_EQ(rc.primitives.back().points.back(), (Point{0, 0}));
    }
}

TEST(BaseMap, AnUnreadableFileGivesTheDefaultBoundsAndTellsOnlyInteractiveUsers) {
    nv::test::TempDir dir;
    const std::string path = dir.path().toStdString() + "/broken.bln";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));  // exists, but cannot be read as a file
    platform::ScriptedPrompter prompter;
    platform::SetCurrentPrompter(&prompter);
    // The first run is interactive and the second runs under a batch keyword. The single message
    // counted below proves that the batch run stays silent, while both runs fall back to the same
    // bounds.
    for (const char* batch : {"", "DOC"}) {
        BatchKeyword = batch;
        TPolygones cfg = Config(path);
        MapFrame frame = Frame(kMercator, -20, 40, 70, 30);
        RecordingCanvas rc(600, 400);
        DrawBaseMap(cfg, frame, rc, 1);
        EXPECT_EQ(cfg.north, 80);
        EXPECT_EQ(cfg.west, -180);
        EXPECT_TRUE(Polylines(rc).empty());
    }
    // Both globals are reset, so that later tests see an interactive run with no scripted
    // prompter.
    BatchKeyword.clear();
    platform::SetCurrentPrompter(nullptr);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], GetLangText(663));
}

TEST(BaseMap, ThinningByDetailAndZoom) {
    nv::test::TempDir dir;
    // The coast has 20 points from longitude 0.5 to 10 along latitude 45. After it come two
    // three-point records with the codes 19 and 1.
    std::string file = "0 10 60 30 10\n20 9\n";
    for (int i = 1; i <= 20; ++i) file += std::to_string(i * 0.5) + " 45\n";
    file += "3 19\n1 40\n2 41\n3 42\n3 1\n1 50\n2 51\n3 52\n";
    const std::string path = Temp(dir, "thin.bln", file);
    struct Case {
        double north, south;
        // The first case shows the file's own 30 degrees of latitude. The second shows 10 degrees,
        // so it is zoomed in three times.
        std::size_t coastPoints, lines;
    } cases[] = {
        {60, 30, 4, 1},   // same span as the file: every 9th point, minor features gone
        {50, 40, 20, 3},  // zoomed in three times: every point, rank-1 coast and river back
    };
    for (const auto& c : cases) {
        TPolygones cfg = Config(path);
        MapFrame f = Frame(kMercator, -10, 50, c.north, c.south);
        RecordingCanvas rc(600, 400);
        DrawBaseMap(cfg, f, rc, 1);
        const auto lines = Polylines(rc);
        ASSERT_EQ(lines.size(), c.lines) << c.north;
        EXPECT_EQ(lines[0]->points.size(), c.coastPoints);
    }
}

TEST(BaseMap, JumpLimitAndMarginBreakTheLine) {
    nv::test::TempDir dir;
    const std::string path =
        Temp(dir, "world.bln", "-180 180 89 -89 0\n4 9\n170 10\n179 10\n-179 10\n-170 10\n4 9\n30 50\n55 50\n31 55\n32 56\n");
    TPolygones cfg = Config(path);
    MapFrame f = Frame(kPlatt, -180, 180, 89, -89, 800, 400);
    RecordingCanvas rc(800, 400);
    DrawBaseMap(cfg, f, rc, 1);
    const auto lines = Polylines(rc);
    ASSERT_EQ(lines.size(), 3u);  // over the date line: two pieces, no line across the map
    EXPECT_EQ(lines[0]->points.size(), 2u);
    EXPECT_EQ(lines[1]->points.size(), 2u);
    // On an 800-pixel world map, longitude 170 lies near (170+180)/360*800, about 778, and -179
    // near 2. So the two pieces sit at opposite edges.
    EXPECT_GT(lines[0]->points[0].x, 700);
    EXPECT_LT(lines[1]->points[0].x, 100);

    // leaving the map: the line runs to the clamped border point, and the way back is not joined
    TPolygones cfg2 = Config(path);
    // Here the date-line record lies wholly outside the map, so only the second record is drawn.
    // It splits into two pieces when it leaves the map and comes back.
    MapFrame m = Frame(kMercator, -20, 40, 70, 30, 600, 400);
    rc.Clear();
    DrawBaseMap(cfg2, m, rc, 1);
    const auto l2 = Polylines(rc);
    ASSERT_EQ(l2.size(), 2u);
    EXPECT_EQ(l2[0]->points.size(), 2u);
    // Longitude 30 lies at (30+20)/60*600 = 500. The step to 55 leaves the map and ends clamped at
    // the right border, 600.
    EXPECT_EQ(l2[0]->points.back().x, 600);
    // The piece after the return starts at longitude 31: (31+20)/60*600 = 510. It is not joined to
    // the border point.
    EXPECT_EQ(l2[1]->points.front().x, 510);
}

TEST(BaseMap, APolarMapWiderThanItsSetSizeDrawsNoLineToTheCorner) {
    // A polar map shown wider than its set size reaches beyond the equator at the
    // side: a coast running south over it stops at the last point north of it.
    nv::test::TempDir dir;
    // The coast runs along longitude 90 from latitude 10 through 0.5 and -5 on to -8, then turns
    // north again to 5.
    const std::string path = Temp(dir, "world.bln", "-180 180 89 -89 0\n5 9\n90 10\n90 0.5\n90 -5\n92 -8\n95 5\n");
    TPolygones cfg = Config(path);
    // At 1000 by 400 pixels the polar map is wider than its set size, so its sides reach past the
    // equator.
    MapFrame f = Frame(kPolar, -180, 180, 90, 30, 1000, 400);
    RecordingCanvas rc(1000, 400);
    DrawBaseMap(cfg, f, rc, 1);
    const auto lines = Polylines(rc);
    ASSERT_EQ(lines.size(), 1u);
    int x = 0, y = 0;
    f.LatLon2XY(x, y, 90, 0.5);
    ASSERT_TRUE(f.PointInMap(x, y, 0)) << "the equator lies inside the map";
    // Only (90,10) and (90,0.5) are drawn. The line stops at the last point north of the equator.
    ASSERT_EQ(lines[0]->points.size(), 2u);
    EXPECT_EQ(lines[0]->points.back(), (Point{x, y}));
}

TEST(BaseMap, BadRecordsAreReportedAndTheGoodOnesDrawn) {
    // bad.bln holds both broken and usable records. The usable ones are drawn, and each broken one
    // adds a text to problems.
    TPolygones cfg = Config(test::SourceCopy("tests/data/surface/bln/bad.bln"));
    MapFrame f = Frame(kMercator, -20, 40, 70, 30);
    RecordingCanvas rc(600, 400);
    DrawBaseMap(cfg, f, rc, 1);
    EXPECT_EQ(Polylines(rc).size(), 2u);
    ASSERT_EQ(cfg.problems.size(), 4u);
    EXPECT_NE(cfg.problems[0].find("line 4"), std::string::npos);
    EXPECT_NE(cfg.problems.back().find("ends"), std::string::npos);

    // an unusable header or a missing file: default bounds, nothing drawn
    nv::test::TempDir dir;
    // The first file's header has only three numbers. The second path names a file that does not
    // exist.
    for (const std::string& path : {Temp(dir, "short.bln", "0 10 5\n2 9\n1 1\n2 2\n"), dir.path().toStdString() + "/none.bln"}) {
        TPolygones c2 = Config(path);
        MapFrame g = Frame(kMercator, -20, 40, 70, 30);
        rc.Clear();
        DrawBaseMap(c2, g, rc, 1);
        EXPECT_TRUE(rc.primitives.empty());
        EXPECT_EQ(c2.north, 80);
        // The frame itself is reset as well: a Mercator frame comes back as a Platt frame with
        // reference east 180.
        EXPECT_EQ(g.projection(), kPlatt);
        EXPECT_EQ(g.referenceEast(), 180);
    }
}

TEST(BaseMap, ParsedFilesAreCachedUntilTheyChange) {
    nv::test::TempDir dir;
    const std::string path = Temp(dir, "c.bln", "0 10 60 30 0\n2 9\n1 40\n2 41\n");
    const auto a = LoadBlnFile(path);
    ASSERT_TRUE(a);
    // An unchanged file gives back the very same parsed object.
    EXPECT_EQ(LoadBlnFile(path).get(), a.get());
    // The rewritten file holds two records of two points each. LoadBlnFile must notice the change
    // and parse again.
    test::WriteFileBytes(path, "0 10 60 30 0\n2 9\n1 40\n2 41\n2 2\n1 40\n2 41\n");
    const auto b = LoadBlnFile(path);
    EXPECT_NE(b.get(), a.get());
    EXPECT_EQ(b->records.size(), 2u);
}

TEST(BaseMap, GridCrossesAndLabelsOnAFlatMap) {
    TPolygones cfg = Config(test::SourceCopy("tests/data/surface/bln/layers.bln"));
    cfg.tickmarks = true;
    MapFrame f = Frame(kMercator, -20, 40, 70, 30, 600, 400);
    RecordingCanvas rc(600, 400);
    DrawBaseMap(cfg, f, rc, 1);
    std::vector<std::string> texts;
    int crosses = 0;
    for (const auto& p : rc.primitives) {
        if (p.kind == K::Text) texts.push_back(p.text);
        if (p.kind == K::Line && p.pen.color == Rgb{6, 6, 6}) ++crosses;
    }
    // 60 degrees of longitude: 10-degree meridians; 40 degrees of latitude: 10-degree parallels
    EXPECT_EQ(crosses, 2 * 5 * 3 + 4);  // inner intersections, then the four frame sides
    // The parallels are labelled first, from north to south. Of the meridians only -10, 10 and 30
    // get labels.
    EXPECT_EQ(texts, (std::vector<std::string>{"60N", "50N", "40N", "10W", "10E", "30E"}));
}

TEST(BaseMap, ExportKeepsPiecesApartAndLeavesThePolygonDirectoryAlone) {
    nv::test::TempDir dir, outDir;
    // The first record, code 90, jumps out of the map to longitude 100 and back in. The second
    // record, at 150 to 160, lies wholly outside.
    const std::string path = Temp(dir, "src.bln",
                                  "-20 40 70 30 10\n"
                                  "5 90\n0 50\n5 50\n100 50\n10 55\n12 56\n"
                                  "2 9\n150 10\n160 10\n");
    TPolygones cfg = Config(path);
    MapFrame f = Frame(kMercator, -20, 40, 70, 30);
    const std::string out = outDir.path().toStdString() + "/part.bln";
    ASSERT_TRUE(ExportBlnSection(cfg, f, out));
    // (beside the source only the cache of its parse)
    EXPECT_EQ(QDir(dir.path()).entryList({"*.bln"}, QDir::Files).size(), 1);
    const std::string bytes = test::ReadFileBytes(out);
    // The header keeps the source's bounds in fields eight characters wide with one decimal. Each
    // line ends with a carriage return.
    EXPECT_EQ(bytes.substr(0, bytes.find('\r')), "   -20.0    40.0    70.0    30.0  10");
    const BlnData d = ParseBln(bytes);
    EXPECT_TRUE(d.problems.empty());
    ASSERT_EQ(d.records.size(), 2u);
    EXPECT_EQ(d.records[0].code, 90);
    // The jump outside splits the record into two records. Both keep their inner points, and the
    // outside point and the outside record are dropped.
    EXPECT_EQ(d.records[0].lonLat, (std::vector<double>{0, 50, 5, 50}));
    EXPECT_EQ(d.records[1].lonLat, (std::vector<double>{10, 55, 12, 56}));

    platform::ScriptedPrompter cancel;
    // The prompter has no scripted answer, so the export that asks for a target ends with false.
    EXPECT_FALSE(ExportBlnSection(cfg, f, cancel, "export"));
}

TEST(BaseMap, ChoosesTheSmallestFileThatHoldsTheArea) {
    nv::test::TempDir dir;
    Temp(dir, "world.bln", "-180 180 89 -89 0\n");
    Temp(dir, "europe.bln", "-30 45 72 30 0\n");
    Temp(dir, "pacific.bln", "150 250 60 0 0\n");
    Temp(dir, "arctic.bln", "-180 180 90 60 0\n");
    Temp(dir, "notes.txt", "-1 1 1 -1\n");
    TPolygones cfg;
    cfg.polygonFile = dir.path().toStdString() + "/*.bln";
    ScanBlnFiles(cfg);
    // notes.txt does not match the pattern *.bln.
    EXPECT_EQ(cfg.count(), 3);
    struct Case {
        double w, e, s, n;
        const char* expect;
        double refEast;
    } cases[] = {
        {0, 20, 40, 60, "europe.bln", 45},
        {160, -170, 10, 50, "pacific.bln", 250},
        {-100, -80, 10, 20, "world.bln", 180},
    };
    for (const auto& c : cases) {
        MapFrame f = Frame(kMercator, c.w, c.e, c.n, c.s);
        // The area is passed by reference, so it is copied rather than taken from the case itself.
        double w = c.w, e = c.e, s = c.s, n = c.n;
        ASSERT_TRUE(BlnFilesInArea(cfg, f, w, e, s, n)) << c.expect;
        EXPECT_EQ(cfg.name, c.expect);
        EXPECT_EQ(f.referenceEast(), c.refEast);
        EXPECT_TRUE(cfg.fileChosen);
    }
    MapFrame polar = Frame(kPolar, -180, 180, 90, 30);
    double w = 0, e = 20, s = 40, n = 60;
    // A polar frame gets no file from the scan.
    EXPECT_FALSE(BlnFilesInArea(cfg, polar, w, e, s, n));
    cfg.name = "World.bln";
    // The world-map test ignores case here: World.bln counts as a world map.
    EXPECT_TRUE(IsWorldMap(cfg));
    cfg.name = "europe.bln";
    EXPECT_FALSE(IsWorldMap(cfg));
}

TEST(BaseMap, WorldBackgroundPicture) {
    const std::string world = test::SourceCopy("tools/natural_earth/world50m.bln");
    TPolygones cfg;
    cfg.polygonFile = world;
    // FromBgr reads a blue-green-red value, so 0x800000 is dark blue and 0x0000FF is red. The grey
    // 0x808080 is the same in either order.
    cfg.set1 = cfg.current = MapColourSet{Rgb::FromBgr(0x808080), Rgb::FromBgr(0x800000), Rgb::FromBgr(0x0000FF),
                                          Rgb::FromBgr(0x008000), Rgb::FromBgr(0x00FF00), Rgb::FromBgr(0x808080)};
    MapFrame f = Frame(kPlatt, -180, 180, 89, -89, 1920, 1080);
    ImageCanvas canvas(1920, 1080);
    DrawBaseMap(cfg, f, canvas, 1);
    EXPECT_TRUE(cfg.problems.empty());
    const std::string out = test::OutputPath("surface/background_world_platt.png");
    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    EXPECT_TRUE(canvas.Image().save(QString::fromStdString(out)));
    // somewhere in Europe a coast was drawn in grey
    int x, y, grey = 0;
    f.LatLon2XY(x, y, 10, 50);
    // The pixels are counted in a box of 600 by 400 pixels around longitude 10, latitude 50.
    for (int i = x - 300; i < x + 300; ++i)
        for (int j = y - 200; j < y + 200; ++j)
            if (canvas.GetPixel(i, j) == Rgb::FromBgr(0x808080)) ++grey;
    EXPECT_GT(grey, 500);

    // the northern polar view, for people to look at
    MapFrame polar = test::MakeFrame(kPolar, -180, 180, 90, 30, 1080, 1080);
    ImageCanvas pc(1080, 1080);
    DrawBaseMap(cfg, polar, pc, 1);
    EXPECT_TRUE(pc.Image().save(QString::fromStdString(test::OutputPath("surface/background_world_polar.png"))));
}

TEST(BaseMap, ChoosingThePolygonDirectory) {
    const test::ProgramLanguage english(2);
    ASSERT_TRUE(english.loaded());
    nv::test::TempDir a, b;
    Temp(b, "europe.bln", "-30 45 72 30 0\n");
    TPolygones cfg;
    cfg.polygonFile = a.path().toStdString() + "/world.bln";
    MapFrame f;
    platform::ScriptedPrompter prompter;
    // The empty first answer stands for a cancelled chooser. The second answer is folder b, which
    // holds only europe.bln.
    prompter.files = {"", b.path().toStdString()};
    EXPECT_FALSE(SelectBlnDir(cfg, f, prompter));
    // A cancelled choice leaves the file setting as it was.
    EXPECT_EQ(cfg.polygonFile, a.path().toStdString() + "/world.bln");
    EXPECT_TRUE(SelectBlnDir(cfg, f, prompter));
    EXPECT_TRUE(f.polygonSetChanged());
    ASSERT_EQ(cfg.count(), 1);
    EXPECT_EQ(cfg.index[0].fileName, "europe.bln");
    // the chooser says what to choose
    ASSERT_EQ(prompter.choices.size(), 2u);
    // Language 2 is loaded above, so that the prompt text can be compared in English.
    EXPECT_EQ(prompter.choices[0], "Choose the directory of the background maps");
}

// The map of a chosen folder is a file that is there: the one of the name in use (in any
// case), else the folder's world map, else its first map; a folder without any is refused
// with a warning, and the chooser asks again.
TEST(BaseMap, AChosenFolderGivesAMapThatIsThere) {
    const test::ProgramLanguage english(2);
    ASSERT_TRUE(english.loaded());
    nv::test::TempDir home, none, upper, worlds, others;
    Temp(none, "readme.txt", "no maps\n");
    // Only the name's case differs from world.bln, the name in use, and this file is chosen.
    Temp(upper, "WORLD.BLN", "-180 180 90 -90 0\n");
    Temp(worlds, "america.bln", "-170 -30 80 -60 0\n");
    // This folder has no world.bln, but world_coarse.bln spans the whole globe and is taken as the
    // world map.
    Temp(worlds, "world_coarse.bln", "-180 180 90 -90 0\n");
    Temp(others, "europe.bln", "-30 45 72 30 0\n");
    // Neither map here is a world map, and asia.bln is expected as the folder's first map.
    Temp(others, "asia.bln", "40 180 80 0 0\n");
    const struct {
        const nv::test::TempDir& folder;
        const char* map;
    } cases[] = {{upper, "WORLD.BLN"}, {worlds, "world_coarse.bln"}, {others, "asia.bln"}};
    for (const auto& c : cases) {
        TPolygones cfg;
        cfg.polygonFile = home.path().toStdString() + "/world.bln";
        MapFrame f;
        platform::ScriptedPrompter prompter;
        // The folder without maps is refused first. The chooser then asks again and gets the
        // folder of the case.
        prompter.files = {none.path().toStdString(), c.folder.path().toStdString()};
        ASSERT_TRUE(SelectBlnDir(cfg, f, prompter)) << c.map;
        EXPECT_EQ(cfg.polygonFile, c.folder.path().toStdString() + "/" + c.map);
        EXPECT_EQ(cfg.name, c.map);
        ASSERT_EQ(prompter.messages.size(), 1u) << c.map;
        EXPECT_EQ(prompter.messages[0], "No background maps (*.bln) in the folder\n" + none.path().toStdString());
    }
    // cancelled after a refusal: the old file stays
    TPolygones cfg;
    cfg.polygonFile = home.path().toStdString() + "/world.bln";
    MapFrame f;
    platform::ScriptedPrompter prompter;
    prompter.files = {none.path().toStdString()};
    // The only answer is refused and the chooser gets no further answer, so the call returns
    // false.
    EXPECT_FALSE(SelectBlnDir(cfg, f, prompter));
    EXPECT_EQ(cfg.polygonFile, home.path().toStdString() + "/world.bln");
    EXPECT_FALSE(f.polygonSetChanged());
}

}  // namespace
}  // namespace nv

namespace nv {
namespace {

TEST(MapZoom, ClickHalvesEnlargeDoublesAndFallsBackToTheSetBounds) {
    TPolygones cfg;
    cfg.west = -100;
    cfg.east = 100;
    cfg.north = 85;
    cfg.south = -85;
    MapFrame f = Frame(kMercator, -30, 40, 72, 30, 700, 420);
    // The selection starts and ends at the same point, the centre pixel (350,210), which makes it
    // a click.
    f.StartMapSelection(350, 210, false);
    DrawSelectionOutline(cfg, f, nullptr, 350, 210);
    // The centre pixel is longitude -30 + 350/700*70 = 5. Halving the span of 70 to 35 gives 5 ±
    // 17.5, which is -12.5 to 22.5.
    EXPECT_NEAR(f.west(), -12.5, 1e-9);
    EXPECT_NEAR(f.east(), 22.5, 1e-9);
    EXPECT_EQ(f.projection(), kMercator);

    f.StartMapSelection(350, 210, false);
    // An end point far outside the map doubles the span from 35 back to 70.
    DrawSelectionOutline(cfg, f, nullptr, 9999, 9999);
    EXPECT_NEAR(f.east() - f.west(), 70, 1e-9);
    EXPECT_LE(f.north(), 89);
    // RestoreMapBounds brings back the bounds from before the enlargement, the halved view.
    f.RestoreMapBounds();
    EXPECT_NEAR(f.west(), -12.5, 1e-9);

    // a world set: an enlarged area outside its bounds takes the set's bounds
    cfg.west = -180;
    cfg.east = 180;
    cfg.north = 60;
    cfg.south = -60;
    f.StartMapSelection(350, 210, false);
    DrawSelectionOutline(cfg, f, nullptr, 9999, 9999);
    EXPECT_EQ(f.west(), -180);
    EXPECT_EQ(f.north(), 60);

    // a Platt map becomes Mercator after a zoom
    MapFrame p = Frame(kPlatt, -180, 180, 89, -89, 720, 360);
    // On a 720-pixel map of 360 degrees each pixel is half a degree, so x 100 is longitude -180 +
    // 50 = -130.
    p.StartMapSelection(100, 100, false);
    DrawSelectionOutline(cfg, p, nullptr, 200, 150);
    EXPECT_EQ(p.projection(), kMercator);
    EXPECT_NEAR(p.west(), -130, 1e-9);
}

TEST(MapColours, PrintModeAndBack) {
    MapFrame f;
    TPolygones cfg;
    // With true the current colours are the ones shown here: grey coasts, red boundaries and
    // dark-blue rivers.
    InitMapConfig(cfg, f, true);
    EXPECT_EQ(cfg.current.coast, Rgb::FromBgr(0x808080));
    EXPECT_EQ(cfg.current.boundary, Rgb::FromBgr(0x0000FF));
    EXPECT_EQ(cfg.current.river, Rgb::FromBgr(0x800000));
    cfg.set2.coast = Rgb{9, 9, 9};
    SetMapColourMode(cfg, 2);
    EXPECT_EQ(cfg.current.coast, (Rgb{9, 9, 9}));
    EXPECT_EQ(cfg.mapBackground, (Rgb{192, 192, 192}));
    SetMapColourMode(cfg, 0);
    EXPECT_EQ(cfg.current.river, (Rgb{0, 0, 0}));
    EXPECT_EQ(cfg.mapBackground, (Rgb{255, 255, 255}));
    // With -1 the mode reads 2 again, and the coast colour of set2 is back.
    SetMapColourMode(cfg, -1);
    EXPECT_EQ(cfg.mode, 2);
    EXPECT_EQ(cfg.current.coast, (Rgb{9, 9, 9}));
}

}  // namespace
}  // namespace nv
