// The upper-air map: the value texts of the codes, the plot passes over a
// TEMP file, the station list and its queries, and the export.
#include <gtest/gtest.h>

#include "archive/stations.h"


#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "foundation/dcolor.h"
#include "foundation/display.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/meteor.h"
#include "foundation/shellsettings.h"
#include "support/test_support.h"
#include "surface/map_test_frame.h"
#include "upperair/tconvect.h"
#include "upperair/tempmap.h"
#include "upperair/treport.h"
#include "upperair/tstability.h"
#include "foundation/dlingua.h"
#include "platform/paths.h"
#include "surface/synopstr.h"

namespace nv {
namespace {

const std::string kDemo = std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/1993/03/14/1993031400.tlp";

TTemp Blank() {
    TTemp t;
    InitSounding(t);
    t.StdT.fill(9999);
    t.StdTd.fill(9999);
    t.StdHeight.fill(-9999);
    for (auto& w : t.StdWind) w = {9999, 9999};
    return t;
}

TEST(TempMapValues, LevelHeightAndValueTexts) {
    TTemp t = Blank();
    t.StdHeight[0] = 800;  // 925 hPa
    t.StdT[1] = 12.4;
    t.StdTd[1] = 11.0;
    t.StdWind[0] = {270, 15};
    LevelTexts r = TempLevelTexts(t, 222);
    EXPECT_EQ(r.height, "01");
    EXPECT_EQ(r.value, " 12");
    EXPECT_EQ(r.dir, 270);
    EXPECT_EQ(r.valueColour, ColorScale50To90(*RelHumidity(Celsius(12.4), Celsius(11.0))));

    struct {
        double p;
        const char* text;
    } sfc[] = {{1013, "13"}, {998, "98"}, {1005.4, "05"}};
    for (const auto& c : sfc) {
        TTemp s = Blank();
        s.Elevation = 0;
        s.SurfacePressure = c.p;
        s.SurfaceT = 5;
        EXPECT_EQ(TempLevelTexts(s, 221).height, c.text) << c.p;
    }
    // neither value nor height: nothing drawn; groups 23x/24x stop at 500 hPa
    EXPECT_FALSE(TempLevelTexts(Blank(), 224).draw);
    TTemp full = Blank();
    full.StdT.fill(-20);
    full.StdTd.fill(-25);
    full.StdHeight.fill(5000);
    EXPECT_FALSE(TempLevelTexts(full, 236).draw);
    EXPECT_TRUE(TempLevelTexts(full, 235).draw);
    // 300 hPa counts as dry
    EXPECT_EQ(TempLevelTexts(full, 246).value, "");
    EXPECT_EQ(TempLevelTexts(full, 226).valueColour, ColorScale50To90(0));
}

// The stamps of the upper-air map say what the codes plot: heights above the
// ground for the 0 degC and snowfall levels, the snowfall level by its name,
// the station's name or number as plotted.
TEST(TempMapValues, StampsNameWhatIsPlotted) {
    platform::SetHomeDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
    for (int language : {1, 2}) {
        ASSERT_TRUE(LoadLanguage(Language(), "NUBIVANE", language));
        for (int code : {133, 138}) {
            const std::string caption = UpperAirParamCaption(code);
            EXPECT_NE(caption.find(" GND"), std::string::npos) << caption;
            EXPECT_EQ(caption.find("MSL"), std::string::npos) << caption;
        }
        EXPECT_EQ(UpperAirParamCaption(138).rfind(GetLangText(1564), 0), 0u) << UpperAirParamCaption(138);
        EXPECT_EQ(GetLangText(1564), language == 1 ? "Schneefallgrenze" : "Snowfall level");
        EXPECT_EQ(UpperAirParamCaption(1001), GetLangText(1181));  // the name plotted
        EXPECT_EQ(UpperAirParamCaption(1002), GetLangText(1183));  // the number plotted
        // the unit of the heights is the one plotted: the setting the diagram's switch sets
        const ShellSettings saved = Settings();
        for (const char* heights : {"feet", "meters"}) {
            Settings().heights = heights;
            const bool feet = std::string(heights) == "feet";
            for (int code : {133, 138, 251, 252}) {
                const std::string caption = UpperAirParamCaption(code);
                const std::string unit = feet ? "hft GND" : code < 200 ? "100m GND" : "/m GND";
                EXPECT_NE(caption.find(unit), std::string::npos) << heights << " " << caption;
            }
        }
        Settings() = saved;
    }
    platform::SetHomeDirectory({});
    Language() = TLanguage{};
}

TEST(TempMapValues, RoundedClassTexts) {
    struct {
        double t850, t500;
        const char* text;
        Rgb colour;
    } cases[] = {{4.6, -20.0, "  25", RatingColor3()}, {4.4, -20.0, "  24", RatingColor2()},
                 {0.0, -19.6, "  20", RatingColor2()}, {10.0, -20.0, "  30", RatingColor4()}};
    for (const auto& c : cases) {
        TTemp t = Blank();
        t.StdT[2] = c.t850;
        t.StdT[4] = c.t500;
        Rgb col{1, 2, 3};
        EXPECT_EQ(ShearT850T500Text(t, col), c.text) << c.t850;
        EXPECT_EQ(col, c.colour) << c.t850;
    }
    TTemp missing = Blank();
    missing.StdT[2] = 3;
    Rgb col;
    EXPECT_EQ(ShearT850T500Text(missing, col), "");

    EXPECT_EQ(LevelHeightText(0, true), " SFC");
    EXPECT_EQ(LevelHeightText(4500, true), "  45");
    EXPECT_EQ(LevelHeightText(-3280.8, false), "  10");

    TTemp trop = Blank();
    trop.TropopausePressure = 100;  // about 53000 ft
    EXPECT_EQ(TropopauseText(trop), "-");
    trop.TropopausePressure = 250;
    EXPECT_EQ(TropopauseText(trop), "340");
    trop.TropopausePressure = 9999;
    EXPECT_EQ(TropopauseText(trop), "");

    TTemp e = Blank();
    e.Elevation = 100;
    EXPECT_EQ(ElevationText(e, true), " 328");
    EXPECT_EQ(ElevationText(e, false), " 100");
}

TEST(TempMapValues, CloudLayerTexts) {
    auto clouds = [](std::vector<std::pair<int, int>> list) {
        TTemp t = Blank();
        t.Elevation = 0;
        for (auto [p, kind] : list) {
            AppendLevelValue(1, t.CloudA, p);
            AppendLevelValue(1, t.CloudB, kind);
        }
        t.CloudLayerCount = static_cast<int>(list.size());
        return t;
    };
    std::string a, b;
    CloudLayerTexts(clouds({{1000, 0}}), 251, true, a, b);
    EXPECT_EQ(a, "DRY");
    EXPECT_EQ(b, "");

    const TTemp two = clouds({{600, 1}, {500, 0}, {400, 0}});
    EXPECT_EQ(CloudPlusText(two, 2), "+");
    EXPECT_EQ(CloudPlusText(two, 3), "");
    const TTemp three = clouds({{600, 1}, {500, 0}, {400, 0}, {300, 0}});
    EXPECT_EQ(CloudPlusText(three, 2), "++");
    CloudLayerTexts(three, 251, true, a, b);
    EXPECT_EQ(a.substr(0, 2), "FL");
    EXPECT_EQ(a.substr(a.size() - 2), "++");
    EXPECT_EQ(b, CloudLevelText(three, 300, true));
    EXPECT_EQ(CloudLevelText(three, 250, true), "FL340");
}

// A TEMP file of the given (header, lat, lon) soundings.
std::string Soundings(const std::vector<std::tuple<std::string, double, double>>& list) {
    std::ostringstream o;
    for (const auto& [h, lat, lon] : list) {
        o << "Temp " << h << "\nREM x\n0000\n  " << lat << " " << lon << "  100 199303140000   73.00\n"
          << " 1000 0138 99.0 //// ////\n1111\n500 5420.0 -28.3 -39.3\n300 8910.0 -53.5 -59.5\n2222\n500 290 44\n"
             "300 300 96\n9999\n";
    }
    return o.str();
}

class TempMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Settings();
        frame_ = test::MakeFrame(kPlatt, -180, 180, 80, -80, 1440, 640);
        TempMapClear(map_);
        file_ = kDemo;
        FontSpec f = canvas_.Font();
        f.size = 16;  // "W" 12 px wide: unit 1
        canvas_.SetFont(f);
    }
    void TearDown() override { Settings() = saved_; }
    std::string Write(const std::string& text) {
        const std::string path = dir_.path().toStdString() + "/t.tlp";
        test::WriteFileBytes(path, text);
        return path;
    }
    ShellSettings saved_;
    std::string file_;  // the term's TEMP file
    nv::test::TempDir dir_;
    MapFrame frame_;
    TTempMap map_;
    RecordingCanvas canvas_{1440, 640};
};

TEST_F(TempMapTest, DemoTermIsPlottedOncePerSounding) {
    ASSERT_TRUE(
        DrawTempMap(map_, canvas_, frame_, -2, 225, TempMapKey(EncodeDate(1993, 3, 14), false), file_));
    EXPECT_EQ(TempMapKey(EncodeDate(1993, 3, 14) + 0.5 + 30.0 / 1440, false), "14.03.93 12:30");
    EXPECT_EQ(TempMapKey(EncodeDate(1993, 3, 14), true), ".");
    EXPECT_GT(map_.Count(), 10);
    EXPECT_EQ(map_.Count(), map_.ReadCount);  // every sounding of the term is listed
    EXPECT_EQ(std::count_if(map_.Entries.begin(), map_.Entries.end(), [](const TTempMapRecord& e) { return e.Placed; }),
              map_.PlotPositions.count());
    EXPECT_FALSE(canvas_.primitives.empty());
    const int plotted = map_.Count();
    // a redraw lists each sounding once
    ASSERT_TRUE(DrawTempMap(map_, canvas_, frame_, -2, 225, "14.03.93 00", file_));
    EXPECT_EQ(map_.Count(), plotted);
    // a key of another term plots nothing, every-term key plots the whole file
    ASSERT_TRUE(DrawTempMap(map_, canvas_, frame_, -2, 0, "15.03.93 00", file_));
    EXPECT_EQ(map_.Count(), 0);
    ASSERT_TRUE(DrawTempMap(map_, canvas_, frame_, -2, 0, ".", file_));
    EXPECT_EQ(map_.ReadCount, 97);

    // a missing file changes nothing
    file_ = dir_.path().toStdString() + "/none.tlp";
    EXPECT_FALSE(DrawTempMap(map_, canvas_, frame_, -2, 0, ".", file_));
    EXPECT_EQ(map_.ReadCount, 97);
}

// Each station of the awkward entries alone: the texts its code draws. A
// level the sounding did not reach draws nothing; a 0 degC level it never
// crossed draws the station without a number.
TEST_F(TempMapTest, MissingValuesDrawNoNumber) {
    file_ = test::DataPath("upperair/missing_values.tlp");
    Settings().heights = "feet";
    const auto texts = [&](const std::string& station, int code) {
        canvas_.primitives.clear();
        EXPECT_TRUE(DrawTempMap(map_, canvas_, frame_, -2, code, station, file_));
        std::vector<std::string> out;
        for (const Primitive& p : canvas_.primitives)
            if (p.kind == Primitive::Kind::Text && !Trim(p.text).empty()) out.push_back(Trim(p.text));
        return std::make_pair(out, canvas_.primitives.size());
    };
    const struct {
        const char* station;
        int code;
        std::vector<std::string> shown;
        bool drawn;
    } cases[] = {
        {"WARM", 133, {}, false},           // never below 0 degC: no number
        {"WARM", 138, {}, false},
        {"TOP300", 133, {"52"}, true},      // 0 degC 5200 ft above the ground
        {"TOP300", 222, {}, false},         // 925 hPa below the ground
        {"TOP300", 226, {"-42", "09"}, true},  // the top itself: 9250 gpm
        {"TOP300", 227, {}, false},         // above the top
        {"NOSUN", 227, {"-48", "12"}, true},
        {"NOSUN", 245, {"26"}, true},       // humidity at 500 hPa
        {"NODEW", 245, {}, true},           // no dew point: its wind, no humidity of 0
        {"NODEW", 235, {}, true},           // nor a theta-e of dry air
    };
    for (const auto& c : cases) {
        const auto [shown, primitives] = texts(c.station, c.code);
        EXPECT_EQ(shown, c.shown) << c.station << " " << c.code;
        EXPECT_EQ(primitives > 0, c.drawn) << c.station << " " << c.code;
    }
}

// A station whose sounding holds no value of the code is not counted, so that
// a map without any value says so (and its batch ends with 1): no diagram
// without levels, no hodograph without a wind, no shear without two winds, no
// "NIL" maximum counted, no cloud layers from a sounding that starts aloft, no
// CAPE or updraft of a stable sounding. A station that draws nothing visible
// neither counts among the plotted stations nor keeps its neighbours off.
TEST_F(TempMapTest, StationsWithoutAValueOfTheCodeAreNotCounted) {
    const std::string ground = "959 345.0 22.2 19.0\n",
                      middle = "850 1384.0 17.0 12.5\n700 3014.0 7.0 -10.0\n",
                      aloft = "500 5670.0 -14.9 -18.9\n300 9330.0 -43.5 -47.6\n",
                      winds = "959 160 18\n850 175 25\n700 200 30\n500 225 36\n300 245 38\n";
    const struct {
        const char* what;
        std::string levels, winds;
        std::vector<std::pair<int, bool>> counted;  // code, counted
    } cases[] = {
        {"no levels", "", "", {{139, false}, {140, false}, {141, false}, {251, false}, {252, false}}},
        {"aloft", aloft, winds, {{139, true}, {140, true}, {141, true}, {251, false}, {252, false}}},
        {"one level at the ground, no wind", ground, "",
         {{131, false}, {139, true}, {140, false}, {141, false}, {251, true}}},
        {"from the ground", ground + middle + aloft, winds,
         {{131, true}, {140, true}, {141, true}, {251, true}, {252, true}, {167, false}, {168, false}}},
    };
    const auto visible = [&] {
        return std::any_of(canvas_.primitives.begin(), canvas_.primitives.end(), [](const Primitive& p) {
            return p.kind != Primitive::Kind::Text || !Trim(p.text).empty();
        });
    };
    DisplayForm().Reset();
    for (const auto& c : cases) {
        file_ = Write("Temp 72357 14.03.93 00 UTC NORMAN\n0000\n  35.15  -97.28  345 199303140000\n1111\n" + c.levels +
                      "2222\n" + c.winds + "9999\n");
        for (const auto& [code, counted] : c.counted) {
            canvas_.Clear();
            ASSERT_TRUE(DrawTempMap(map_, canvas_, frame_, -2, code, ".", file_));
            ASSERT_EQ(map_.Count(), 1);
            EXPECT_EQ(map_.ValueCount, counted ? 1 : 0) << c.what << " " << code;
            EXPECT_EQ(map_.PlotPositions.count(), visible() ? 1 : 0) << c.what << " " << code;
        }
    }
    // the cloud layers stand on the map; no redraw writes their reports
    EXPECT_TRUE(DisplayForm().MemoLines().empty());
}

TEST_F(TempMapTest, OverlapKeepsTheFirstAndColoursTheCount) {
    file_ = Write(Soundings({{"10001 14.03.93 00 UTC ALPHA", 50, 10},
                             {"10002 14.03.93 00 UTC BETA", 50, 10},
                             {"10003 14.03.93 00 UTC GAMMA", 999, 999},
                             {"10004 14.03.93 00 UTC DELTA", -20, 100}}));
    Settings().overlapping = false;
    ASSERT_TRUE(DrawTempMap(map_, canvas_, frame_, -2, 0, ".", file_));
    EXPECT_EQ(map_.ReadCount, 4);
    EXPECT_EQ(TempMapCountText(map_), " 2/3 ");
    EXPECT_EQ(TempMapCountColour(map_), (Rgb{255, 0, 0}));
    EXPECT_EQ(map_.Entries[0].Header, "10001 14.03.93 00 UTC ALPHA");
    Settings().overlapping = true;
    ASSERT_TRUE(DrawTempMap(map_, canvas_, frame_, -2, 0, ".", file_));
    EXPECT_EQ(TempMapCountText(map_), " 3/3 ");
    EXPECT_EQ(TempMapCountColour(map_), (Rgb{128, 128, 128}));

    Settings().overlapping = false;
    Settings().relative_overlap = 0;
    int h0 = 0, w0 = 0, h = 0, w = 0;
    TempMapPlotBox(map_, canvas_, 0, h0, w0);
    TempMapPlotBox(map_, canvas_, 225, h, w);
    EXPECT_EQ(h, 2 * h0);
    Settings().relative_overlap = 10;
    TempMapPlotBox(map_, canvas_, 0, h, w);
    EXPECT_EQ(w, w0 + 10);
    EXPECT_EQ(h, h0 + 10);
}

TEST_F(TempMapTest, NearestAndNameSearch) {
    TempMapAppend(map_, "10001 14.03.93 00 UTC ALPHA", 50, 10);
    TempMapAppend(map_, "Ship 14.03.93 00 UTC  DUTCH VESSEL", 40, 10);
    TempMapAppend(map_, "10003 14.03.93 00 UTC ALPHA TWO", 30, 10);
    // A station of the catalogue is named from it, a ship from its header.
    TStationCatalogue& catalogue = StationCatalogue();
    const auto savedStations = catalogue.records;
    TStationRecord alpha;
    alpha.used = 1;
    alpha.number = 100010;
    alpha.name = "ALPHA AIRFIELD";
    catalogue.records = {alpha};
    int x = 0, y = 0;
    frame_.LatLon2XY(x, y, 10, 50);
    const std::string line = TempMapNearestStation(map_, frame_, x + 3, y + 4);
    EXPECT_NE(line.find("10001"), std::string::npos) << line;
    EXPECT_NE(line.find("ALPHA AIRFIELD"), std::string::npos) << line;
    EXPECT_EQ(map_.SelectedIndex, 1);
    EXPECT_EQ(TempMapSelectedName(map_), "10001 14.03.93 00 UTC ALPHA");
    EXPECT_EQ(TempMapNearestStation(map_, frame_, x + 9, y + 12), "");  // 15 px away
    EXPECT_EQ(map_.SelectedIndex, 0);
    frame_.LatLon2XY(x, y, 10, 40);
    EXPECT_EQ(TempMapNearestStation(map_, frame_, x, y), "DUTCH VESSEL");
    catalogue.records = savedStations;

    // one station of a name after the other: Search again moves on, past the last it says none
    int shown = 0;
    const auto count = [&](double, double) { ++shown; };
    EXPECT_TRUE(TempMapFindStation(map_, frame_, "ALPHA", false, false, count));
    EXPECT_EQ(map_.SelectedIndex, 1);
    EXPECT_TRUE(TempMapFindStation(map_, frame_, "ALPHA", true, false, count));
    EXPECT_EQ(map_.SelectedIndex, 3);
    EXPECT_EQ(map_.SelectedHeader, "10003 14.03.93 00 UTC ALPHA TWO");
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(TempMapFindStation(map_, frame_, "ALPHA", true, false, count));
    EXPECT_TRUE(TempMapFindStation(map_, frame_, "ALPHA", true, false, count));  // from the first again
    EXPECT_EQ(map_.SelectedIndex, 1);
    EXPECT_FALSE(TempMapFindStation(map_, frame_, "alpha", false, false, nullptr));
    TTempMap empty;
    EXPECT_FALSE(TempMapFindStation(empty, frame_, "ALPHA", false, false, nullptr));
    EXPECT_EQ(TempMapNearestStation(empty, frame_, 0, 0), "");
}

// 14 March 1993 00 UTC: soundings whose only wind (or only level) lies at
// 500 hPa have it on the 500 hPa map, as the diagram draws it.
TEST_F(TempMapTest, OnlyWindOrLevelAt500hPaIsOnTheMap) {
    const struct {
        const char* station;
        int speed;
    } cases[] = {{"CAPE HATTERAS", 119}, {"WAYCROSS", 104}, {"TALLAHASSEE", 96},
                 {"WEST PALM BEACH", 94}, {"LAKE CHARLES", 73}, {"KING SALMON", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.station);
        canvas_.Clear();
        ASSERT_TRUE(DrawTempMap(map_, canvas_, frame_, -2, 225, c.station, file_));
        ASSERT_EQ(map_.ReadCount, 1);
        EXPECT_EQ(map_.ValueCount, 1);
        TTempFile f;
        TTemp t;
        ASSERT_TRUE(TempFileFind(f, file_, c.station, t));
        const LevelTexts r = TempLevelTexts(t, 225);
        EXPECT_EQ(r.speed, c.speed);
    }
    TTempFile f;
    TTemp salmon;
    ASSERT_TRUE(TempFileFind(f, file_, "KING SALMON", salmon));
    EXPECT_EQ(TempLevelTexts(salmon, 225).value, "-30");
    EXPECT_EQ(TempLevelTexts(salmon, 225).height, "-6");
}

// With "Few" the map thins the soundings out; a copy of a rectangle and the
// station search take every sounding of the term all the same.
TEST_F(TempMapTest, CopyAndSearchTakeTheThinnedSoundingsToo) {
    Settings().overlapping = false;
    Settings().relative_overlap = 60;
    ASSERT_TRUE(DrawTempMap(map_, canvas_, frame_, -2, 225, "14.03.93 00", file_));
    ASSERT_LT(map_.PlotPositions.count(), map_.InMapCount);  // thinned
    // the soundings of the file inside 130 W - 60 W, 20 N - 55 N
    TTempFile f;
    std::vector<std::string> inside;
    ASSERT_TRUE(TempFileOpen(f, file_));
    TTemp t;
    while (TempFileFindNext(f, "", t))
        if (t.Lon >= -130 && t.Lon < -60 && t.Lat >= 20 && t.Lat < 55) inside.push_back(t.Header);
    TempFileClose(f);
    ASSERT_GT(inside.size(), 40u);
    const std::string target = dir_.path().toStdString() + "/rect.tlp";
    std::string error;
    ASSERT_TRUE(ExportTempsInRect(map_, frame_, -130, -60, 20, 55, file_, target, false, error)) << error;
    const std::string out = test::ReadFileBytes(target);
    for (const std::string& h : inside) EXPECT_NE(out.find("Temp " + h), std::string::npos) << h;
    std::size_t copied = 0;
    for (std::size_t at = out.find("Temp "); at != std::string::npos; at = out.find("Temp ", at + 1)) ++copied;
    EXPECT_EQ(copied, inside.size());
    // a sounding the thinning left out is found by its name, after those whose names hold it
    // ("NORMAN WELLS" before "NORMAN", Newfoundland's "STEPHENVILLE" before the one in Texas)
    for (const TTempMapRecord& e : map_.Entries) {
        if (e.Placed) continue;
        const std::string name = e.Header.substr(22);
        bool found = TempMapFindStation(map_, frame_, name, false, false, nullptr);
        for (int again = 0; found && map_.SelectedHeader != e.Header && again < 5; ++again)
            found = TempMapFindStation(map_, frame_, name, true, false, nullptr);
        EXPECT_TRUE(found) << name;
        EXPECT_EQ(map_.SelectedHeader, e.Header);
    }
}

// The 0 degC level map: a ground below 0 degC under the level (a warm layer
// aloft, freezing rain) is underlined; a gap in the levels below the lowest
// 0 degC level leaves it unknown.
TEST_F(TempMapTest, FreezingRainIsUnderlinedAndAGapLeavesTheLevelUnknown) {
    const struct {
        const char* what;
        std::string levels;
        std::string text;
        bool underlined;
    } cases[] = {
        {"freezing rain", "1000 100 -3.0 -4.0\n950 520 2.0 1.0\n900 980 3.0 2.0\n850 1450 -2.0 -3.0\n"
                          "700 3000 -10.0 -12.0\n500 5600 -25.0 -30.0\n", "3+", true},  // 250 m, and 1350 m
        {"warm ground", "1000 100 5.0 4.0\n950 520 2.0 1.0\n900 980 -1.0 -2.0\n850 1450 -4.0 -5.0\n"
                        "700 3000 -10.0 -12.0\n500 5600 -25.0 -30.0\n", "7", false},  // 730 m
        {"gap from the ground to 500 hPa", "978 100 1.0 -1.0\n500 5600 -20.0 -30.0\n400 7250 -31 -40\n", "", false},
        // the warm layer lost: no "SFC" over it
        {"freezing rain, levels lost from 1000 to 700 hPa",
         "1000 100 -3.0 -4.0\n700 3000 -10.0 -12.0\n500 5600 -25.0 -30.0\n", "", false},
        // levels lost above the lowest 0 degC level leave that level known
        {"warm ground, levels lost from 700 to 300 hPa",
         "1000 100 5.0 4.0\n950 520 2.0 1.0\n900 980 -1.0 -2.0\n850 1450 -4.0 -5.0\n700 3000 -10.0 -12.0\n"
         "300 9200 -45.0 -50.0\n", "7", false},
    };
    Settings().heights = "meters";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        file_ = Write("Temp 72357 14.03.93 00 UTC NORMAN\n0000\n  35.15  -97.28  100 199303140000\n1111\n" +
                      c.levels + "2222\n9999\n");
        canvas_.Clear();
        ASSERT_TRUE(DrawTempMap(map_, canvas_, frame_, -2, 133, ".", file_));
        std::vector<const Primitive*> texts;
        for (const Primitive& p : canvas_.primitives)
            if (p.kind == Primitive::Kind::Text && !Trim(p.text).empty()) texts.push_back(&p);
        if (c.text.empty()) {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(Trim(texts[0]->text), Trim(c.text));
        EXPECT_EQ(texts[0]->font.underline, c.underlined);
    }
}

// The Norman sounding of 20 January 1993 with levels lost. Each derived code
// draws nothing where its layer lies in a gap, and what lies within the
// neighbouring standard levels of observations is kept: the 0 degC level,
// the snowfall level, the convection forecast, the cloud layers (never "DRY"
// for a column not observed), the indices and the level codes.
TEST_F(TempMapTest, GapsLeaveTheDerivedCodesEmpty) {
    std::string file =
        test::ReadFileBytes(std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/1993/01/20/1993012000.tlp");
    file.erase(std::remove(file.begin(), file.end(), '\r'), file.end());
    // the file without the level lines (temperatures or winds) strictly between the two pressures
    const auto without = [&](double below, double above, bool temps, bool winds) {
        std::istringstream in(file);
        std::string out, line;
        bool inTemps = false, inWinds = false;
        while (std::getline(in, line)) {
            if (line == "1111" || line == "2222" || line == "9999") {
                inTemps = line == "1111";
                inWinds = line == "2222";
            } else if ((inTemps && temps) || (inWinds && winds)) {
                const double p = std::stod(line);
                if (p < below && p > above) continue;
            }
            out += line + "\n";
        }
        return out;
    };
    // what the whole sounding draws (the 0 degC level at 935 m with a warm layer
    // above, the snowfall level at 2570 m, cloud at 1540 and 810 m, trigger 10 degC)
    const std::map<int, std::vector<std::string>> whole{
        {131, {"8", "10"}}, {133, {"9+"}},        {138, {"26"}},  {161, {"27"}},         {169, {"15"}},
        {222, {"3", "01"}}, {223, {"-1", "02"}},  {224, {"0", "11"}}, {225, {"-16", "10"}}, {233, {"21"}},
        {243, {"84"}},      {251, {"1540", "810"}}, {252, {"1410", "810"}}};
    using Codes = std::set<int>;
    const struct {
        const char* what;
        std::string text;
        Codes empty;                                        // draw no value
        std::map<int, std::vector<std::string>> changed;  // draw less than the whole sounding
        Codes noBarb;                                       // the level codes without a wind
    } cases[] = {
        {"whole", file, {}, {}, {}},
        // 925 hPa was reported, 500 hPa lies within observations; the 0 degC
        // level, the trigger temperature and the cloud lie in the gap (the
        // maximum of an ascent after the day's heating is its ground temperature)
        {"levels lost from 925 to 601 hPa", without(925, 601, true, false),
         {133, 138, 161, 169, 223, 224, 233, 243, 251, 252}, {{131, {"8"}}}, {}},
        {"nothing from the ground to 500 hPa", without(978, 500, true, true),
         {133, 138, 161, 169, 222, 223, 224, 233, 243, 251, 252}, {{131, {"8"}}}, {}},
        // no wind is drawn below the lowest wind level; 700 hPa lies between 701 and 698 hPa
        {"winds from 701 hPa up", without(2000, 701, false, true), {}, {}, {222, 223}},
    };
    Settings().heights = "meters";
    for (const auto& c : cases) {
        file_ = Write(c.text);
        for (const auto& [code, drawn] : whole) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(code));
            canvas_.Clear();
            ASSERT_TRUE(DrawTempMap(map_, canvas_, frame_, -2, code, ".", file_));
            std::vector<std::string> texts;
            bool barb = false;
            for (const Primitive& p : canvas_.primitives) {
                if (p.kind == Primitive::Kind::Text && !Trim(p.text).empty()) texts.push_back(Trim(p.text));
                barb = barb || p.kind == Primitive::Kind::Line;
            }
            if (c.empty.count(code)) {
                // at most the index's missing mark
                EXPECT_EQ(map_.ValueCount, 0);
                EXPECT_TRUE(texts.empty() || texts == std::vector<std::string>{"/"});
                continue;
            }
            EXPECT_EQ(map_.ValueCount, 1);
            EXPECT_EQ(texts, c.changed.count(code) ? c.changed.at(code) : drawn);
            if (code >= 222 && code <= 225) {
                EXPECT_EQ(barb, !c.noBarb.count(code));
            }
        }
    }
}

TEST_F(TempMapTest, ExportTakesTheWestEdgeAndCrossesTheDateLine) {
    file_ = Write(Soundings({{"10001 14.03.93 00 UTC WEST", 10, 170},
                             {"10002 14.03.93 00 UTC EAST", 10, -170},
                             {"10003 14.03.93 00 UTC MID", 10, -175},
                             {"10004 14.03.93 00 UTC OUT", 10, 0}}));
    Settings().overlapping = true;
    ASSERT_TRUE(DrawTempMap(map_, canvas_, frame_, -2, 0, ".", file_));
    ASSERT_EQ(map_.Count(), 4);
    const std::string target = dir_.path().toStdString() + "/out.tlp";
    std::string error;
    ASSERT_TRUE(ExportTempsInRect(map_, frame_, 170, -170, 0, 20, file_, target, false, error)) << error;
    const std::string out = test::ReadFileBytes(target);
    EXPECT_NE(out.find("WEST"), std::string::npos);
    EXPECT_NE(out.find("MID"), std::string::npos);
    EXPECT_EQ(out.find("EAST"), std::string::npos);
    EXPECT_EQ(out.find("OUT"), std::string::npos);
    // appending adds the same soundings behind the old text
    ASSERT_TRUE(ExportTempsInRect(map_, frame_, -10, 10, 0, 20, file_, target, true, error));
    const std::string appended = test::ReadFileBytes(target);
    EXPECT_EQ(appended.substr(0, out.size()), out);
    EXPECT_NE(appended.find("OUT"), std::string::npos);
    // the TEMP file itself and an unwritable target are refused, the file intact
    EXPECT_FALSE(ExportTempsInRect(map_, frame_, -180, 180, -90, 90, file_, file_, false, error));
    EXPECT_FALSE(ExportTempsInRect(map_, frame_, -180, 180, -90, 90, file_,
                                   dir_.path().toStdString() + "/no/dir/x.tlp", false, error));
    EXPECT_EQ(test::ReadFileBytes(target), appended);
}

// The last sounding is still being written (its last line is cut): it is not
// exported, and the export names it. Before another entry in the target it
// would read as a whole sounding.
TEST_F(TempMapTest, ExportLeavesOutASoundingStillBeingWritten) {
    const std::string text = Soundings({{"10001 14.03.93 00 UTC DONE", 10, 0}, {"10002 14.03.93 00 UTC BUSY", 12, 2}});
    const std::string cut = text.substr(0, text.rfind("300 8910.0 -5") + 13);
    file_ = Write(cut);
    Settings().overlapping = true;
    ASSERT_TRUE(DrawTempMap(map_, canvas_, frame_, -2, 0, ".", file_));
    ASSERT_EQ(map_.Count(), 2);
    const std::string target = dir_.path().toStdString() + "/out.tlp";
    std::string error;
    std::vector<std::string> leftOut;
    ASSERT_TRUE(ExportTempsInRect(map_, frame_, -10, 10, 0, 20, file_, target, false, error, &leftOut)) << error;
    EXPECT_EQ(test::ReadFileBytes(target), cut.substr(0, cut.find("Temp 10002")));
    EXPECT_EQ(leftOut, std::vector<std::string>{"10002 14.03.93 00 UTC BUSY"});
}

// A CAPE or a height is any number: at and beyond 9999 it reaches the map's
// texts, the report and the sounding tool as itself, never as missing.
TEST_F(TempMapTest, CapesAndHeightsAtAndBeyond9999ShowAsThemselves) {
    // a CAPE's texts: the map's class and updraft symbols and the report's line
    const struct {
        std::optional<double> cape;
        const char *mapValue, *rating, *updraft, *report;
    } capes[] = {
        {9999.0, "10000", "Extremely Unstable", "275", " 9999 J/Kg"},
        {12000.0, "12000", "Extremely Unstable", "301", " 12000 J/Kg"},
        {std::nullopt, "", "", "", nullptr},
    };
    for (const auto& c : capes) {
        SCOPED_TRACE(c.mapValue);
        Rgb colour{};
        std::string rating, value;
        CapeClassOf(c.cape, colour, rating, value);
        EXPECT_EQ(value, c.mapValue);
        EXPECT_EQ(rating, c.rating);
        UpdraftSpeedOf(c.cape, colour, value);
        EXPECT_EQ(value, c.updraft);
        if (!c.report) continue;
        TTemp t = Blank();
        t.CloudTexts[0].Cape = *c.cape;
        DisplayForm().Reset();
        CapeText(t, 1);
        const auto& lines = DisplayForm().MemoLines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(c.report) != std::string::npos; }));
    }

    // a sounding past the marks: 300 hPa at 9999 gpm, 145 hPa at 14700 gpm, a CAPE of some 12500 J/kg
    file_ = Write("Temp 99001 14.03.93 12 UTC EXTREME\n0000\n  10.00  100.00  216 9303141200\n"
                  "ELEV 709ft CLOUDS NIL\n 0600 1800 50.0 100 ////\n1111\n1000 45.0 29.0\n925 38.5 20.0\n"
                  "850 32.0 20.0\n700 18.0 0.0\n500 -4.0 -30.0\n400 -17.0 -45.0\n300 9999 -33.0 -60.0\n"
                  "250 -43.0 -70.0\n200 -55.0 -80.0\n150 -68.0 -85.0\n145 14700 -69.0 -85.0\n100 -80.0 -90.0\n"
                  "70 -70.0 -90.0\n50 -60.0 -90.0\n30 -50.0 -90.0\n2222\n1000 180 10\n850 200 20\n700 220 25\n"
                  "500 250 30\n400 255 40\n300 260 50\n250 265 55\n200 270 60\n100 270 20\n9999\n");
    const auto read = [&] {
        TTemp t;
        TTempFile f;
        EXPECT_TRUE(TempFileFind(f, file_, "EXTREME", t));
        return t;
    };
    TTemp t = read();
    const std::optional<double> cape = SoundingCape(t);
    ASSERT_TRUE(cape.has_value());
    ASSERT_GT(*cape, 9999);
    // the map: the CAPE class symbol, the 300 hPa temperature and height ((9999 - 9160) / 10)
    Settings().overlapping = true;
    const std::map<int, std::vector<std::string>> drawn{
        {167, {std::to_string(RoundHalfEven(*cape / 10, 0) * 10)}}, {226, {"-33", "84"}}};
    for (const auto& [code, texts] : drawn) {
        canvas_.Clear();
        ASSERT_TRUE(DrawTempMap(map_, canvas_, frame_, -2, code, ".", file_));
        std::vector<std::string> shown;
        for (const Primitive& p : canvas_.primitives)
            if (p.kind == Primitive::Kind::Text && !Trim(p.text).empty()) shown.push_back(Trim(p.text));
        EXPECT_EQ(shown, texts) << code;
    }
    // the report: the thunderstorm analysis's CAPE, the full level table's heights
    const auto reported = [&](int kind, const std::string& text) {
        TTemp r = read();
        DisplayForm().Reset();
        EXPECT_EQ(SoundingAnalysisReport(r, kind, 0, 0), "");
        const auto& lines = DisplayForm().MemoLines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(reported(2, "   " + FixedText(*cape, 4, 0) + " J/Kg"));
    EXPECT_TRUE(reported(10, Int2Str(9999, 6) + Int2Str(300, 6)));
    EXPECT_TRUE(reported(10, Int2Str(14700, 6) + Int2Str(145, 6)));
    // the sounding tool
    std::string levels, convection;
    test::RunBuiltProgram("tools/sounding/nubivane_sounding", dir_.path(), {"levels", QString::fromStdString(file_), "."},
                          &levels);
    test::RunBuiltProgram("tools/sounding/nubivane_sounding", dir_.path(),
                          {"convection", QString::fromStdString(file_), "."}, &convection);
    for (const char* line : {"level.7=300 9999 -33.0 -60.0\n", "level.11=145 14700 -69.0 -85.0\n",
                             "std.300=-33.0 -60.0 9999 260 50\n"})
        EXPECT_NE(levels.find(line), std::string::npos) << line << levels;
    EXPECT_NE(convection.find("block1.cape=" + FormatFixed(*cape, 1) + "\n"), std::string::npos) << convection;
}

// Appending to a file a decoder holds open: what the decoder writes after
// the export is in the file too. A file whose last line is still being
// written gets nothing, and stays as it is.
TEST_F(TempMapTest, ExportAppendsBesideADecoderAndNotIntoALineBeingWritten) {
    file_ = Write(Soundings({{"10001 14.03.93 00 UTC ONE", 10, 0}}));
    Settings().overlapping = true;
    ASSERT_TRUE(DrawTempMap(map_, canvas_, frame_, -2, 0, ".", file_));
    const std::string target = dir_.path().toStdString() + "/decoded.tlp";
    const std::string own = Soundings({{"20002 14.03.93 00 UTC OWN", 40, 40}});
    ASSERT_TRUE(test::WriteFileBytes(target, own + "Temp 20003 14.03.93 00 UTC HALF"));
    std::string error;
    EXPECT_FALSE(ExportTempsInRect(map_, frame_, -10, 10, 0, 20, file_, target, true, error));
    EXPECT_NE(error.find("being written"), std::string::npos) << error;
    EXPECT_EQ(test::ReadFileBytes(target), own + "Temp 20003 14.03.93 00 UTC HALF");

    ASSERT_TRUE(test::WriteFileBytes(target, own));
    std::ofstream decoder(target, std::ios::binary | std::ios::app);
    ASSERT_TRUE(ExportTempsInRect(map_, frame_, -10, 10, 0, 20, file_, target, true, error)) << error;
    decoder << "Temp 20004 14.03.93 00 UTC LATE\n" << std::flush;
    EXPECT_EQ(test::ReadFileBytes(target), own + test::ReadFileBytes(file_) + "Temp 20004 14.03.93 00 UTC LATE\n");
}

}  // namespace
}  // namespace nv
