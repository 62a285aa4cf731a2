// Highs and lows: the extreme list, its ranking on the map and as a hit list,
// and the GTS statistics of a term.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "archive/dcbcontents.h"
#include "foundation/display.h"
#include "foundation/dstring.h"
#include "foundation/shellsettings.h"
#include "platform/canvas.h"
#include "support/program_language.h"
#include "support/test_support.h"
#include "surface/dmaps.h"
#include "surface/extremes.h"
#include "surface/gtsstats.h"
#include "surface/highlow.h"
#include "surface/obsparam.h"
#include "surface/synopmap.h"
#include "synop_fixture.h"

namespace nv {
namespace {

// Copies each node's value in list order so that a ranking can be compared as one vector.
std::vector<double> Values(const TExtremeList& l) {
    std::vector<double> v;
    for (const TExtremeNode& n : l.nodes) v.push_back(n.value);
    return v;
}

// Each test runs against the global Settings and the global ExtremeList. This fixture restores the
// saved Settings after each test and empties the shared list, so changed hit-list counts and
// leftover entries do not leak into later tests.
class ExtremeListTest : public ::testing::Test {
  protected:
    void SetUp() override { saved = Settings(); }
    void TearDown() override {
        Settings() = saved;
        ExtremeList() = TExtremeList{};
    }
    ShellSettings saved;
};

TEST_F(ExtremeListTest, CollectionLimitAndRanking) {
    struct Case {
        const char* name;
        int sign, mapCount, textCount;
        std::vector<double> added;
        std::vector<double> ranked;
    };
    // In "highs", four values are added but only 9, 7, 5 remain ranked and the smallest is
    // dropped. In "lows", 12 is dropped. With both counts 0, all four stay.
    const Case cases[] = {
        {"highs", 1, 2, 2, {5, 9, 7, 4}, {9, 7, 5}},
        {"lows", -1, 2, 0, {5, 9, 7, 12}, {5, 7, 9}},
        {"first request", 1, 0, 0, {5, 9, 7, 4}, {9, 7, 5, 4}},
        // a hit list longer than the map takes its values too
        {"text count above map count", 1, 2, 4, {5, 9, 7, 4, 3}, {9, 7, 5, 4}},
    };
    // With hitlist_map at 2, every case below expects mapCount to end as 2, or as fewer when fewer
    // values are ranked.
    Settings().hitlist_map = 2;
    Settings().hitlist_table = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TExtremeList l;
        l.mapCount = c.mapCount;
        l.textCount = c.textCount;
        ExtremeListInit(l);
        // Stations are numbered 1 upward in the order added, so a station number also gives its
        // table position.
        for (std::size_t k = 0; k < c.added.size(); ++k) ExtremeListAdd(l, static_cast<int>(k + 1), c.sign, c.added[k]);
        ShowHighsLows(l, c.sign);
        EXPECT_EQ(Values(l), c.ranked);
        EXPECT_EQ(l.mapCount, std::min<int>(2, static_cast<int>(c.ranked.size())));
        // textCount always ends as the number of values ranked, whatever was requested.
        EXPECT_EQ(l.textCount, static_cast<int>(c.ranked.size()));  // fewer stations than asked
    }
}

TEST_F(ExtremeListTest, RankingAgreesWithASortAndKeepsTableOrderOfEqualValues) {
    // The fixed seed makes the draw repeatable. 30000 values from -50.0 to 50.0 in steps of 0.1
    // leave only 1001 distinct values, so ties are plentiful.
    std::mt19937 rng(21);
    std::uniform_int_distribution<int> d(-500, 500);
    TExtremeList l;
    ExtremeListInit(l);
    // Sign -1 ranks lows, so the expected order is an ascending sort.
    for (int i = 1; i <= 30000; ++i) ExtremeListAdd(l, i, -1, d(rng) / 10.0);
    std::vector<double> expected = Values(l);
    std::sort(expected.begin(), expected.end());
    ShowHighsLows(l, -1);
    EXPECT_EQ(Values(l), expected);
    // Among equal values the ranking must keep ascending station numbers, that is, table order.
    for (std::size_t k = 1; k < l.nodes.size(); ++k) {
        if (l.nodes[k].value == l.nodes[k - 1].value) {
            ASSERT_LT(l.nodes[k - 1].station, l.nodes[k].station);
        }
    }

    // Seek counts positions from 1: position 3 is nodes[2].
    ASSERT_TRUE(ExtremeListSeek(l, 3));
    EXPECT_EQ(ExtremeListCurrent(l), l.nodes[2].station);
    ExtremeListNext(l);
    EXPECT_EQ(ExtremeListCurrent(l), l.nodes[3].station);
    // Position 30001 lies beyond the 30000 entries, so the seek fails.
    EXPECT_FALSE(ExtremeListSeek(l, 30001));
    ExtremeListClear(l);
    EXPECT_FALSE(ExtremeListNotEmpty(l));
}

// Four stations with their sea-level pressures; the highs on the map and as text.
class HighLowMapTest : public ::testing::Test {
  protected:
    // Four stations along 50 N at longitudes 5, 8, 11 and 14. Two of them share 1031.0 hPa so that
    // tie order can be checked.
    void SetUp() override {
        const double pressures[] = {1010.0, 1031.0, 1024.0, 1031.0};
        const char* names[] = {"LOW", "HIGHA", "MIDDLE", "HIGHB"};
        std::vector<TObs> obs;
        for (int k = 0; k < 4; ++k) {
            fx.AddStation(test::CatalogueStation(10001 + k, 50, 5 + 3 * k, names[k]));
            TObs o = test::FixtureObs(10001 + k, 50, 5 + 3 * k, names[k]);
            o.pressures[1] = pressures[k];
            obs.push_back(o);
        }
        fx.WriteTerm(obs);
        // The map marks two highs and the hit list shows three lines.
        Settings().hitlist_map = 2;
        Settings().hitlist_table = 3;
    }
    void TearDown() override { ExtremeList() = TExtremeList{}; }
    test::SynopFixture fx;
    TOBSPlotter plotter;
};

// The first drawing loads the term. FindHighsLows and ShowHighsLows then rank code 4011 highs into
// the global list, and the second drawing marks the leading ranks.
TEST_F(HighLowMapTest, MapShowsTheFirstRankedStationsInRankOrder) {
    RecordingCanvas first(600, 400);
    int marked = 0;
    plotter.TermReloadDue = true;
    PrepareSynopTerm(plotter, fx.Term());
    ASSERT_TRUE(DrawSynopMap(plotter, first, Rgb{255, 255, 255}, false, marked, 4011, fx.Term()));
    FindHighsLows(plotter, fx.Term(), 4011, 1, false);
    ShowHighsLows(ExtremeList(), 1);
    ASSERT_EQ(ExtremeList().count, 4);
    RecordingCanvas canvas(600, 400);
    PrepareSynopTerm(plotter, fx.Term());
    ASSERT_TRUE(DrawSynopMap(plotter, canvas, Rgb{255, 255, 255}, false, marked, 4011, fx.Term()));
    std::vector<std::string> texts;
    for (const Primitive& p : canvas.primitives)
        if (p.kind == Primitive::Kind::Text) texts.push_back(p.text);
    // Only the two 1031.0 highs are written on the map, each as "310". MIDDLE at 1024.0 is not
    // marked because hitlist_map is 2.
    EXPECT_EQ(texts, (std::vector<std::string>{"310", "310"}));

    // The heading in the language of the run.
    const std::pair<int, const char*> headings[] = {{1, "Hitliste 01.01.26 12:00:00"},
                                                    {2, "Hit list 01.01.26 12:00:00"}};
    // Language 1 gives the German heading and language 2 the English one, each followed by the
    // term's time.
    for (const auto& [language, heading] : headings) {
        test::ProgramLanguage lang(language);
        ASSERT_TRUE(lang.loaded());
        const std::vector<std::string> lines = HitListLines(plotter, 4011, fx.Term());
        // A heading plus three lines: hitlist_table caps the list at three of the four stations.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].rfind(heading, 0), 0u) << lines[0];
    }
    const std::vector<std::string> lines = HitListLines(plotter, 4011, fx.Term());
    ASSERT_EQ(lines.size(), 4u);
    // equal values keep table order
    const std::pair<const char*, const char*> expected[] = {
        {"1031.0   ", "HIGHA"}, {"1031.0   ", "HIGHB"}, {"1024.0   ", "MIDDLE"}};
    // HIGHA precedes HIGHB at equal 1031.0, MIDDLE follows, and LOW is cut off.
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(lines[k + 1].rfind(expected[k].first, 0), 0u) << lines[k + 1];
        EXPECT_NE(lines[k + 1].find(expected[k].second), std::string::npos) << lines[k + 1];
    }
}

TEST_F(HighLowMapTest, NoTextCountLeavesTheOutputWindowAlone) {
    RecordingCanvas first(600, 400);
    int marked = 0;
    plotter.TermReloadDue = true;
    PrepareSynopTerm(plotter, fx.Term());
    ASSERT_TRUE(DrawSynopMap(plotter, first, Rgb{255, 255, 255}, false, marked, 4011, fx.Term()));
    DisplayForm().Reset();
    DisplayForm().StoreText("kept", 0);
    FindHighsLows(plotter, fx.Term(), 4011, 1, false);
    // The table count is set to 0 between finding and showing, so HitListText must leave the memo
    // holding only "kept".
    Settings().hitlist_table = 0;
    ShowHighsLows(ExtremeList(), 1);
    HitListText(plotter, 4011, fx.Term());
    EXPECT_EQ(DisplayForm().MemoLines(), std::vector<std::string>{"kept"});
    DisplayForm().Reset();
}

// The first value of a hit list reads as the map writes it, in the unit of the heading:
// a computed temperature (a wind chill too) in degrees, a freezing-level station's elevation in metres,
// the sun's times in hours and minutes; a station without the code's own quantity
// (a tendency, a gust) is not ranked by its weather instead.
TEST(HitListValues, ReadAsTheMapAndTheirHeading) {
    // WARM is at 20.0 C and FREEZING at 0.2 C, 300 m up, with a 30 kt wind. Both report weather
    // word 95, which a code lacking its own quantity must not rank by.
    test::SynopFixture fx;
    fx.AddStation(test::CatalogueStation(10001, 50, 5, "WARM"));
    TStationRecord freezing = test::CatalogueStation(10002, 50, 12, "FREEZING");
    freezing.elevation = 300;
    fx.AddStation(freezing);
    TObs warm = test::FixtureObs(10001, 50, 5, "WARM");
    warm.temperatures[0] = 200;
    warm.temperatures[1] = 200;
    warm.pressures = {1000.0, 1013.0, 1013.0};
    warm.pressureWord = 12;  // rising 1.2 hPa in 3 hours
    warm.cloud.weatherWord = 95;
    TObs cold = test::FixtureObs(10002, 50, 12, "FREEZING");
    cold.station.elevation = 300;
    cold.temperatures[0] = 2;
    cold.temperatures[1] = 2;
    cold.pressures = {985.0, 1020.0, 1020.0};
    cold.cloud.weatherWord = 95;
    cold.windDirection = 27;
    cold.windSpeed = 30;  // kt: a wind chill 8 K below the temperature
    cold.unitLetter = 'K';
    fx.WriteTerm({warm, cold});
    Settings().hitlist_table = 5;

    test::ProgramLanguage english(2);
    ASSERT_TRUE(english.loaded());
    struct Case {
        int code;
        // Code 5026 ranks only the freezing station. Code 4015 ranks only WARM, the one station
        // with a tendency word. Code 4017 ranks nobody. Codes 5024 and 5043 rank only the windy
        // cold station.
        int ranked;        // stations with a value
        const char* unit;  // how the heading ends
        bool asOnTheMap;   // the value text is one the map writes (pressures rank in hPa)
    } cases[] = {{5004, 2, "Celsius", true},  {5026, 1, "m MSL", true},      {9101, 2, "hhmm UTC", true},
                 {9103, 2, "hhmm", true},     {7002, 2, "Celsius", true},    {4016, 2, "/ hPa", false},
                 {4015, 1, "hPa/10 / 3", false}, {4017, 0, "", false},
                 // the wind chill and its difference to the temperature, computed in degrees
                 {5024, 1, "Celsius", true},  {5043, 1, "/ K", true}};
    // Each code gets a fresh plotter and its own map drawing, so the canvas texts belong to that
    // code.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TOBSPlotter p;
        p.TermReloadDue = true;
        PrepareSynopTerm(p, fx.Term());
        RecordingCanvas canvas(600, 400);
        int marked = 0;
        ASSERT_TRUE(DrawSynopMap(p, canvas, Rgb{255, 255, 255}, false, marked, static_cast<std::uint16_t>(c.code),
                                 fx.Term()));
        FindHighsLows(p, fx.Term(), static_cast<std::uint16_t>(c.code), 1, false);
        ShowHighsLows(ExtremeList(), 1);
        EXPECT_EQ(ExtremeList().count, c.ranked);
        const std::vector<std::string> lines = HitListLines(p, static_cast<std::uint16_t>(c.code), fx.Term());
        // The global list is cleared before any continue, so the counts of one code never carry
        // into the next.
        ExtremeList() = TExtremeList{};
        if (c.ranked == 0) continue;
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.ranked) + 1);
        std::string heading = lines[0];
        while (heading.back() == ' ') heading.pop_back();
        EXPECT_EQ(heading.substr(heading.size() - std::string(c.unit).size()), c.unit) << heading;
        if (!c.asOnTheMap) continue;
        // The value is the first six columns, trimmed. It must equal some text the map drew.
        const std::string value = Trim(lines[1].substr(0, 6));
        bool onTheMap = false;
        for (const Primitive& pr : canvas.primitives)
            onTheMap = onTheMap || (pr.kind == Primitive::Kind::Text && Trim(pr.text) == value);
        EXPECT_TRUE(onTheMap) << lines[1];
    }
}

// Ranks of the term's stations for a code (sign +1 highs) and the hit list's lines.
std::vector<std::string> RankedLines(test::SynopFixture& fx, int code, int sign) {
    // Runs the same sequence as the tests above: prepare, draw, find, show, take lines. It clears
    // the global list and returns only the ranked lines.
    TOBSPlotter p;
    p.TermReloadDue = true;
    PrepareSynopTerm(p, fx.Term());
    RecordingCanvas canvas(600, 400);
    int marked = 0;
    EXPECT_TRUE(DrawSynopMap(p, canvas, Rgb{255, 255, 255}, false, marked, static_cast<std::uint16_t>(code), fx.Term()));
    FindHighsLows(p, fx.Term(), static_cast<std::uint16_t>(code), sign, false);
    ShowHighsLows(ExtremeList(), sign);
    std::vector<std::string> lines = HitListLines(p, static_cast<std::uint16_t>(code), fx.Term());
    ExtremeList() = TExtremeList{};
    if (!lines.empty()) lines.erase(lines.begin());  // the heading
    return lines;
}

// Real values at and beyond a missing mark rank as values: theta-e of a Gulf-coast
// afternoon above 99 degC ahead of Key West's, and a pressure of 999.9 hPa, steady, which
// is 9999 in tenths.
TEST(HitListValues, ValuesAtTheMissingMarksRankAsValues) {
    // Five stations with a temperature, dew point, QFF and tendency each. CORPUS CHRISTI sits at
    // 999.9 hPa, steady, and KEY WEST at 1000.1 hPa, falling.
    test::SynopFixture fx;
    Settings().hitlist_table = 10;
    struct {
        const char* name;
        double t, td, qff;
        int tendency;
    } stations[] = {{"TAMPA", 35, 28, 1010.0, 5},     {"BROWNSVILLE", 38, 27, 1008.0, 5},
                    {"NEW ORLEANS", 34, 27, 1011.0, 5}, {"CORPUS CHRISTI", 35, 26, 999.9, 0},
                    {"KEY WEST", 31, 24, 1000.1, -2}};
    std::vector<TObs> obs;
    for (int i = 0; i < 5; ++i) {
        fx.AddStation(test::CatalogueStation(10001 + i, 45 + 2 * i, 5 + 2 * i, stations[i].name));
        TObs o = test::FixtureObs(10001 + i, 45 + 2 * i, 5 + 2 * i, stations[i].name);
        o.station.elevation = 5;
        // Temperatures are stored in tenths of a degree as int16, so 35 becomes 350.
        o.temperatures[0] = static_cast<std::int16_t>(stations[i].t * 10);
        o.temperatures[1] = static_cast<std::int16_t>(stations[i].td * 10);
        o.pressures = {stations[i].qff, stations[i].qff, 9999.0};
        o.pressureWord = static_cast<std::int16_t>(stations[i].tendency);
        obs.push_back(o);
    }
    fx.WriteTerm(obs);
    std::vector<std::string> lines = RankedLines(fx, 5023, 1);
    ASSERT_EQ(lines.size(), 5u);
    // Code 5023 ranks all five: the first four read at least 100, and KEY WEST comes last.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_GE(std::stod(lines[i].substr(0, 6)), 100) << lines[i];
    EXPECT_NE(lines.back().find("KEY WEST"), std::string::npos) << lines.back();
    // Codes 5020 and 5021 also rank all five stations.
    for (int code : {5020, 5021}) EXPECT_EQ(RankedLines(fx, code, 1).size(), 5u) << code;
    // 999.9 hPa steady and 1000.1 falling 0.2: both 9999 tenths, both ranked
    lines = RankedLines(fx, 4101, -1);
    ASSERT_EQ(lines.size(), 5u);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(Trim(lines[i].substr(0, 6)), "9999") << lines[i];
}

// An altimeter setting in inches of mercury is rounded down once, from the setting itself:
// 30.09 inHg is 1018.96 hPa, kept in the record as 1019.0, and reads 1018 on the QNH map,
// as the "Q" of the QFF/QNH map and of the weather map, and in their hit lists. A QNH given
// in hPa (Q1019) stays 1019.
TEST(HitListValues, AltimeterSettingsRoundDownOnceFromTheSetting) {
    test::SynopFixture fx;
    Settings().hitlist_table = 10;
    UnitSettings().pressureMode = 1;  // hPa/10: the "Q" stands in the tenths' place
    struct {
        double hpa;
        const char* country;
        int whole;
    } settings[] = {{30.09 * 33.8639, "US", 1018}, {30.12 * 33.8639, "US", 1019}, {30.15 * 33.8639, "CA", 1020},
                    {1019.0, "DE", 1019}};
    std::vector<TObs> obs;
    for (int i = 0; i < 4; ++i) {
        TStationRecord st = test::CatalogueStation(10001 + i, 45 + 2 * i, 5 + 2 * i, "SETTING" + std::to_string(i));
        st.country = settings[i].country;
        fx.AddStation(st);
        TObs o = test::FixtureObs(10001 + i, 45 + 2 * i, 5 + 2 * i);
        o.pressures = {9999.0, 9999.0, settings[i].hpa};
        o.cloud.totalCover = 2;  // the weather map shows its cover beside the pressure
        obs.push_back(o);
        // the map texts of the record
        TOBSPlotter p;
        TOBSbuffer b;
        // The record is built from the observation and its cloud group decoded, so ObsParamValue
        // reads the same fields the map does.
        ASSERT_TRUE(DcbBuildRecord(b, o));
        DcbSetRecord(p.Reader, b.record, 1);
        DcbDecodeCloud(p.Reader);
        // The map text is the last two digits of the whole value: 1018 gives "18". Code 4011
        // appends "Q", and code 4016 writes it into Text2.
        const std::string two = std::to_string(settings[i].whole).substr(2, 2);
        for (auto [code, text] : {std::pair{4014, two}, std::pair{4011, two + "Q"}, std::pair{4016, two + "Q"}}) {
            int dot = 0, dir = 0, speed = 0, icon = 0, style = 0, colour = 0;
            std::optional<double> value, second;
            ObsParamValue(p, static_cast<std::uint16_t>(code), fx.Term().term, dot, dir, speed, icon, value, second,
                          style, colour);
            EXPECT_EQ(code == 4016 ? p.Text2 : p.Text1, text) << code << " " << settings[i].hpa;
            // The numeric value is the whole hPa after rounding down, not the stored 1019.0.
            EXPECT_EQ(value, settings[i].whole) << code << " " << settings[i].hpa;
        }
    }
    fx.WriteTerm(obs);
    for (int code : {4014, 4011, 4016}) {
        const std::vector<std::string> lines = RankedLines(fx, code, -1);
        ASSERT_EQ(lines.size(), 4u) << code;
        // Ascending order for lows. The two 1019 readings keep table order, so the inHg station
        // (index 1) comes before the hPa one (index 3).
        const int order[] = {0, 1, 3, 2};  // 1018, 1019 (inches), 1019 (hPa), 1020
        for (int k = 0; k < 4; ++k) {
            const auto& s = settings[order[k]];
            const std::string want = std::to_string(s.whole) + (code == 4014 ? "" : "Q");
            EXPECT_EQ(Trim(lines[static_cast<std::size_t>(k)].substr(0, 6)), want) << code << " " << k;
        }
    }
}

class GtsTest : public ::testing::Test {
  protected:
    // Writes the range text into the temporary directory and returns the file's path for
    // ReadGtsRanges.
    std::string Ranges(const std::string& text) {
        const std::string path = dir.path().toStdString() + "/block.lst";
        EXPECT_TRUE(test::WriteFileBytes(path, text));
        return path;
    }
    // The plotter loads the term file at its first drawing.
    void LoadTermTable() {
        RecordingCanvas canvas(600, 400);
        int marked = 0;
        plotter.TermReloadDue = true;
        PrepareSynopTerm(plotter, fx.Term());
        DrawSynopMap(plotter, canvas, Rgb{255, 255, 255}, false, marked, 1001, fx.Term());
    }
    // The label is padded to 30 columns and each count right-aligned in 6, so six counts give 30 +
    // 36 = 66 columns, matching the dash rule.
    static std::string Row(std::string label, std::vector<int> counts) {
        label.resize(30, ' ');
        for (int n : counts) {
            const std::string t = std::to_string(n);
            label += std::string(6 - t.size(), ' ') + t;
        }
        return label;
    }
    nv::test::TempDir dir;
    test::SynopFixture fx;
    TOBSPlotter plotter;
};

TEST_F(GtsTest, CountsEachStationOnceAndEachSpeciTime) {
    fx.AddStation(test::CatalogueStation(1001, 60, 10, "A"));
    fx.AddStation(test::CatalogueStation(1999, 60, 11, "B", "-B---L-"));
    TObs a = test::FixtureObs(1001, 60, 10);
    TObs mountain = test::FixtureObs(1999, 60, 11);  // "019990": counted in 01001-01999 by its index
    TObs metar = test::FixtureObs(1001, 60, 10);
    metar.kindDigit = 4;
    TObs speci1 = metar;
    speci1.kindDigit = 6;
    // speci1 falls five minutes before the METAR and speci2 five minutes after it. speci2 is
    // written twice, yet only two SPECIs are expected.
    speci1.dateTime -= 5.0 / 1440.0;
    TObs speci2 = speci1;
    speci2.dateTime += 10.0 / 1440.0;
    TObs ship = test::FixtureObs(1500, 60, 12);
    ship.kindDigit = 2;
    ship.ship = true;
    Settings().timestep = 1.0 / 24.0;
    // Station A and speci2 each appear twice in the term. The land count of 1 shows a station
    // counted once. The ship at 01500 adds to no column checked.
    fx.WriteTerm({a, a, mountain, metar, speci1, speci2, speci2, ship});
    LoadTermTable();
    std::vector<TGtsRange> ranges;
    // Four entries result. The backwards range 02000-01000 and the last entry count nothing, as
    // checked below.
    ASSERT_TRUE(ReadGtsRanges(Ranges("01001-01999 Norway\n01001 Single\n02000-01000 Backwards\n\n"), ranges));
    CountGtsRanges(plotter, fx.Term(), ranges, false);
    ASSERT_EQ(ranges.size(), 4u);
    EXPECT_EQ(ranges[0].land, 1);
    EXPECT_EQ(ranges[0].mountain, 1);
    EXPECT_EQ(ranges[0].metar, 1);
    EXPECT_EQ(ranges[0].speci, 2);
    EXPECT_EQ(ranges[0].automatic, 0);
    EXPECT_EQ(ranges[1].land, 1);
    EXPECT_EQ(ranges[1].mountain, 0);
    EXPECT_EQ(ranges[1].speci, 2);
    // Entries 2 and 3 count no land, METAR or SPECI.
    for (std::size_t k : {2u, 3u}) EXPECT_EQ(ranges[k].land + ranges[k].metar + ranges[k].speci, 0);

    // the table in the language of the run, its columns over the counts in both
    const struct {
        int language;
        const char *title, *head;
    } languages[] = {
        {1, "GTS-Statistik ", "WMO-Kennungen                  Total  Land  Berg  Auto METAR SPECI"},
        {2, "GTS statistics ", "WMO identifiers                Total  Land  Mtn.  Auto METAR SPECI"}};
    for (const auto& c : languages) {
        const test::ProgramLanguage texts(c.language);
        ASSERT_TRUE(texts.loaded());
        const std::vector<std::string> lines = GtsTableLines(ranges, fx.Term().term);
        EXPECT_EQ(lines[0].rfind(c.title, 0), 0u) << lines[0];
        EXPECT_EQ(lines[1], c.head);
        EXPECT_EQ(lines[2], std::string(66, '-'));
        // The total is the sum of the columns: 1 land + 1 mountain + 0 auto + 1 METAR + 2 SPECI =
        // 5. For "Single" it is 1 + 0 + 0 + 1 + 2 = 4.
        EXPECT_EQ(lines[3], Row("01001-01999 Norway", {5, 1, 1, 0, 1, 2}));
        EXPECT_EQ(lines[4], Row("01001       Single", {4, 1, 0, 0, 1, 2}));
        // Every line after the title, heading and rule included, is 66 characters wide.
        for (std::size_t k = 1; k < lines.size(); ++k) EXPECT_EQ(lines[k].size(), 66u) << k;
    }
}

TEST_F(GtsTest, RangeFileLimitsAndAMissingFile) {
    std::string many;
    // 201 lines are written, but only the first 200 become ranges.
    for (int i = 0; i < 201; ++i) many += "01001 Line\n";
    std::vector<TGtsRange> ranges;
    ASSERT_TRUE(ReadGtsRanges(Ranges(many), ranges));
    EXPECT_EQ(ranges.size(), 200u);

    DisplayForm().Reset();
    DisplayForm().StoreText("kept", 0);
    // A missing range file produces no table, so the memo still holds only "kept".
    GTSStatistics(plotter, fx.Term(), dir.path().toStdString() + "/missing.lst", false);
    EXPECT_EQ(DisplayForm().MemoLines(), std::vector<std::string>{"kept"});
    DisplayForm().Reset();
}

}  // namespace
}  // namespace nv
