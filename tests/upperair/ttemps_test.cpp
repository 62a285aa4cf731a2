// The sounding record, the reader of TEMP entries, interpolation, standard
// levels, maximum wind, height texts and diagram coordinates.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "archive/decodelog.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dtime.h"
#include "foundation/shellsettings.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "support/test_support.h"
#include "upperair/tconvect.h"
#include "upperair/tempmap.h"
#include "upperair/tsoundtext.h"
#include "upperair/tstability.h"
#include "upperair/ttemps.h"
#include "upperair/wyoming_reference.h"

namespace nv {
namespace {

// Every sounding of a file, in order.
std::vector<TTemp> ReadAll(const std::string& path, const std::string& key = {}) {
    TTempFile f;
    std::vector<TTemp> out;
    if (!TempFileOpen(f, path)) return out;
    TTemp t;
    while (TempFileFindNext(f, key, t)) out.push_back(t);
    TempFileClose(f);
    return out;
}

std::vector<TTemp> ReadText(const std::string& text) {
    nv::test::TempDir dir;
    const std::string path = dir.path().toStdString() + "/x.tlp";
    test::WriteFileBytes(path, text);
    return ReadAll(path);
}

// This build's language tables, language n (1 German, 2 English).
bool LoadBuiltLanguage(int n) {
    platform::SetHomeDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
    const bool ok = LoadLanguage(Language(), "NUBIVANE", n);
    platform::SetHomeDirectory({});
    return ok;
}

// A sounding from (p, z, T, Td) levels and (p, dir, speed) winds.
TTemp Build(std::initializer_list<std::array<double, 4>> levels, std::initializer_list<std::array<double, 3>> winds = {}) {
    TTemp t;
    for (const auto& l : levels) {
        AddLevelPressure(t, l[0]);
        AddLevelHeight(t, l[1]);
        AddLevelTemp(t, l[2]);
        AddLevelDewpoint(t, l[3]);
    }
    for (const auto& w : winds) {
        AddWindPressure(t, w[0]);
        AddWindDir(t, w[1]);
        AddWindSpeed(t, w[2]);
    }
    t.LevelCount = t.HeightCount = static_cast<int>(levels.size());
    t.WindCount = static_cast<int>(winds.size());
    return t;
}

TEST(SoundingRecord, LevelListsScaleRoundAndStayInBounds) {
    TTemp t;
    AddLevelTemp(t, 12.35);  // tenths, half to even
    AddLevelPressure(t, 850.5);
    t.LevelCount = 1;
    EXPECT_EQ(GetLevelValueInt(1, t.Temp), 124);
    EXPECT_DOUBLE_EQ(GetLevelTemp(t, 1), 12.4);
    EXPECT_EQ(GetLevelPressure(t, 1), 850);
    EXPECT_EQ(GetLevelTemp(t, 0), 0);
    EXPECT_EQ(GetLevelTemp(t, 2), 0);
    EXPECT_EQ(GetWindLevelDir(t, 1), 0);

    // counts of 0 free nothing
    TTemp u = t;
    u.LevelCount = 0;
    FreeSoundingLevels(u);
    EXPECT_EQ(u.Temp.size(), 1u);
    FreeSoundingLevels(t);
    EXPECT_EQ(t.LevelCount, 0);
    EXPECT_TRUE(t.Temp.empty());

    // a copy owns its levels
    TTemp a = Build({{1000, 100, 10, 5}, {850, 1500, 2, 0}});
    TTemp b = a;
    FreeSoundingLevels(a);
    EXPECT_EQ(GetLevelTemp(b, 2), 2.0);
}

TEST(SoundingReader, ReadsTheEntriesOfAFile) {
    const std::vector<TTemp> all = ReadAll(test::DataPath("upperair/reader.tlp"));
    ASSERT_EQ(all.size(), 3u);

    const TTemp& a = all[0];
    EXPECT_EQ(a.Id, "10410");
    EXPECT_EQ(a.Name, "ESSEN");
    EXPECT_EQ(a.Remark, "\\one\\two");
    EXPECT_NEAR(a.Lat, 51.4, 1e-9);  // degrees and minutes
    EXPECT_NEAR(a.Lon, 6.0 + 58.0 / 60.0, 1e-9);
    EXPECT_EQ(a.Elevation, 150);
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(a.DateTime), "202105041200");
    EXPECT_DOUBLE_EQ(a.Sunrise, 3.45);
    EXPECT_DOUBLE_EQ(a.Sunset, 19.0);
    EXPECT_NEAR(a.DayLength, 15.15, 1e-9);
    EXPECT_EQ(a.SunValue3, 17.5);
    EXPECT_EQ(a.TropopausePressure, 9999.0);  // a cloud code number, not a pressure
    EXPECT_DOUBLE_EQ(GetLevelDewpoint(a, 2), -93.8);  // "/": T - 99
    ASSERT_EQ(a.WindCount, 4);                          // direction 999 skipped
    EXPECT_EQ(GetWindLevelPressure(a, 3), 500);         // G5600 at the height of 500 hPa
    EXPECT_EQ(GetWindLevelDir(a, 3), 250);
    EXPECT_EQ(a.SurfaceDewpoint, 8.0);
    EXPECT_EQ(a.StdT[2], 5.2);  // 850 hPa

    const TTemp& b = all[1];  // no "9999": ends before the next header
    EXPECT_NEAR(b.Lat, 47.3, 1e-9);  // decimal degrees
    EXPECT_NEAR(b.Lon, 8.5, 1e-9);
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(b.DateTime), "198005041200");
    EXPECT_NE(b.Sunrise, 99.0);  // no sun line: computed
    ASSERT_EQ(b.LevelCount, 2);
    EXPECT_EQ(GetLevelHeight(b, 1), 400);  // three words: elevation, then integrated
    EXPECT_NEAR(GetLevelHeight(b, 2), 400 + 29.2653 * 281.5 * std::log(950.0 / 850.0), 15);
    EXPECT_EQ(GetLevelDewpoint(b, 2), 5.2);  // lowered to T

    const TTemp& c = all[2];
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(c.DateTime), "207905041200");
    EXPECT_EQ(c.SunValue3, 9999.0);
    EXPECT_EQ(c.TropopausePressure, 250.0);
    EXPECT_EQ(c.SunValue5, 9999.0);

    // a key picks entries anywhere in the header, without regard to case
    const std::vector<TTemp> third = ReadAll(test::DataPath("upperair/reader.tlp"), "third");
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].Id, "10412");
}

TEST(SoundingReader, BadEntriesGiveDefinedResults) {
    std::string many = "Temp 10410 04.05.21 12 UTC MANY\n1111\n";
    for (int i = 0; i < 1100; ++i) many += std::to_string(1000 - i * 0.5) + " 10 5\n";
    const struct {
        std::string text;
        int levels, winds;
    } cases[] = {
        {"", -1, 0},
        {"Temp 10410 04.05.21 12 UTC X\n", 0, 0},                                          // no "0000", no levels
        {"Temp 10410 04.05.21 12 UTC X\n1111\n1000 100 10 5\n850 1,5 2 1\n", 1, 0},       // not a C number
        {"Temp 10410 04.05.21 12 UTC X\n1111\n1000 100 10 5\n-850 1500 2 1\n", 1, 0},     // pressure below 0
        {"Temp 10410 04.05.21 12 UTC X\n1111\n1000 100 10 5\n850 1500 2e6 1\n", 1, 0},    // out of range
        {"Temp 10410 04.05.21 12 UTC X\n1111\n1000 100 10 5\n1000 120 9 5\n", 2, 0},      // the pressure again, both kept
        {"Temp 10410 04.05.21 12 UTC X\n2222\n1000 361 5\n900 10 5\n800 20\n", 0, 1},      // direction 361; short line
        {many, 1000, 0},                                                                    // 1000 lines per section
    };
    for (const auto& c : cases) {
        const std::vector<TTemp> all = ReadText(c.text);
        if (c.levels < 0) {
            EXPECT_TRUE(all.empty());
            continue;
        }
        ASSERT_EQ(all.size(), 1u) << c.text.substr(0, 60);
        EXPECT_EQ(all[0].LevelCount, c.levels) << c.text.substr(0, 60);
        EXPECT_EQ(all[0].WindCount, c.winds) << c.text.substr(0, 60);
        EXPECT_EQ(all[0].Lat, 999.0);
        if (c.levels == 0) {
            EXPECT_EQ(all[0].StdT[0], 9999.0);
        }
    }
    TTempFile f;
    TTemp t;
    EXPECT_FALSE(TempFileFind(f, "/nonexistent/dir/none.tlp", "X", t));
    EXPECT_EQ(t.LevelCount, 0);
}

// Entries a forecaster may meet: no sun line, never below 0 degC, a top at
// 300 hPa above a high station, levels out of order, an unreadable word and a
// "/" temperature. Missing values stay missing, what can be read is kept, and
// every line skipped or reordered is logged with its file line.
TEST(SoundingReader, MissingValuesStayMissingAndSkippedLinesAreLogged) {
    ASSERT_TRUE(LoadBuiltLanguage(1));
    nv::test::TempDir dir;
    const std::string log = dir.path().toStdString() + "/reader.log";
    SetDecodeLogFile(log);
    const std::string file = test::DataPath("upperair/missing_values.tlp");
    const auto read = [&](const std::string& key) {
        const std::vector<TTemp> all = ReadAll(file, key);
        EXPECT_EQ(all.size(), 1u) << key;
        return all.empty() ? TTemp() : all[0];
    };
    const auto pressures = [](const TTemp& t, bool winds) {
        std::vector<int> p;
        for (int i = 1; i <= (winds ? t.WindCount : t.LevelCount); ++i)
            p.push_back(static_cast<int>(winds ? GetWindLevelPressure(t, i) : GetLevelPressure(t, i)));
        return p;
    };

    TTemp noSun = read("NOSUN");
    EXPECT_EQ(noSun.SunValue3, 9999.0);  // no given maximum
    EXPECT_NE(noSun.Sunrise, 99.0);      // computed for the place
    ConvectionForecast(noSun, nullptr, 3, 0);
    EXPECT_EQ(noSun.ForecastMaxTemp, 18.0);  // evening: the surface temperature, not a given 99

    TTemp warm = read("WARM");
    FreezingLevelsText(warm, 3);
    IcingLevelsText(warm, 3);
    EXPECT_EQ(warm.FreezingCount, 0);
    EXPECT_EQ(FreezingLevelMapText(warm, true), "");
    EXPECT_EQ(TfLevelMapText(warm, false), "");

    const TTemp top = read("TOP300");
    EXPECT_EQ(top.StdT[1], 9999.0);                   // 925 hPa below the ground
    EXPECT_EQ(top.StdHeight[0], kStdHeightMissing);
    EXPECT_EQ(top.StdT[5], -42.0);                    // the top itself
    EXPECT_EQ(top.StdTd[5], -55.0);
    EXPECT_EQ(top.StdHeight[4], 9250.0);
    EXPECT_EQ(top.StdWind[4][0], 260);
    EXPECT_EQ(top.StdT[6], 9999.0);                   // above the top
    EXPECT_EQ(top.StdHeight[5], kStdHeightMissing);
    EXPECT_EQ(top.StdWind[5][1], 9999);

    const TTemp order = read("ORDER");
    EXPECT_EQ(pressures(order, false), (std::vector<int>{1000, 925, 850, 814, 700, 500}));
    EXPECT_EQ(pressures(order, true), (std::vector<int>{1000, 850, 500}));
    EXPECT_EQ(GetWindLevelDir(order, 2), 200);
    for (int i = 2; i <= order.LevelCount; ++i) EXPECT_GT(GetLevelHeight(order, i), GetLevelHeight(order, i - 1)) << i;
    EXPECT_EQ(order.StdT[2], 15.0);
    EXPECT_EQ(order.StdTd[2], 11.0);

    const TTemp bad = read("BADWORD");
    EXPECT_EQ(pressures(bad, false), (std::vector<int>{1000, 850, 500, 300}));
    EXPECT_EQ(bad.WindCount, 5);  // the winds after it are kept
    const TTemp slash = read("SLASH");
    EXPECT_EQ(pressures(slash, false), (std::vector<int>{1000, 700, 500}));
    EXPECT_EQ(slash.WindCount, 4);
    // the skipped 850 hPa line leaves a gap from 1000 to 700 hPa: 850 hPa is not guessed
    EXPECT_EQ(slash.StdT[2], 9999.0);

    // a section holds at most 1000 lines: the rest is counted in one log line
    std::string many = "Temp 10410 04.05.21 12 UTC MANY\n1111\n";
    for (int i = 0; i < 1003; ++i) many += std::to_string(1000 - i * 0.5) + " 10 5\n";
    EXPECT_EQ(ReadText(many).at(0).LevelCount, 1000);
    SetDecodeLogFile({});

    const std::string text = test::ReadFileBytes(log);
    const auto logged = [&](int line, int reason, const std::string& word) {
        std::string s = " " + GetLangText(6100) + " " + std::to_string(line) + ": " + GetLangText(reason);
        if (!word.empty()) s += " \"" + word + "\"";
        return text.find(s) != std::string::npos;
    };
    EXPECT_TRUE(logged(54, 6104, "")) << text;        // ORDER: temperature levels sorted
    EXPECT_TRUE(logged(61, 6104, "")) << text;        // and its winds
    EXPECT_TRUE(logged(74, 6101, "3O50")) << text;    // BADWORD
    EXPECT_TRUE(logged(91, 6102, "/")) << text;       // SLASH
    EXPECT_TRUE(logged(1003, 6103, "3")) << text;     // past the limit
    EXPECT_NE(text.find("missing_values.tlp"), std::string::npos);
    EXPECT_NE(text.find("(99105 14.03.93 00 UTC BADWORD)"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
    Language() = TLanguage{};
}

// Crafted entries: every line the reader drops is logged with its line and the
// word at fault; a level whose temperature is readable is kept without the dew
// point it cannot read, as "/" keeps it.
TEST(SoundingReader, EveryDroppedLineIsLogged) {
    ASSERT_TRUE(LoadBuiltLanguage(1));
    nv::test::TempDir dir;
    const std::string log = dir.path().toStdString() + "/reader.log";
    const std::string head = "Temp 10410 04.05.21 12 UTC X\n0000\n  51.24    6.58  150 2105041200\n";
    const struct {
        const char* what;
        std::string body;
        int levels, winds;
        int reason;        // 0: nothing logged
        int line;          // of the logged line
        const char* word;  // at fault
        int missingDew;    // level kept without its dew point, 0 none
    } cases[] = {
        {"direction 361", "2222\n1000 180 10\n850 361 20\n700 250 30\n", 0, 2, 7100, 6, "361", 0},
        {"direction 999", "2222\n1000 999 10\n850 200 20\n", 0, 1, 7100, 5, "999", 0},
        {"negative speed", "2222\n1000 180 -5\n850 200 20\n", 0, 1, 7100, 5, "-5", 0},
        {"dew point word", "1111\n1000 150 12.0 8.0\n850 1460 5.2 x9\n700 3000 -5.0 -9.0\n", 3, 0, 7101, 6, "x9", 2},
        {"dew point, no height", "1111\n1000 12.0 8.0\n850 5.2 ??\n", 2, 0, 7101, 6, "??", 2},
        {"dew point /", "1111\n1000 150 12.0 8.0\n850 1460 5.2 /\n", 2, 0, 0, 0, "", 2},
        {"temperature word", "1111\n1000 150 12.0 8.0\n850 1460 5,2 1.0\n", 1, 0, 6101, 6, "5,2", 0},
        {"outside the sections", "ELEV 492ft\n 0345 1900 17.5 3 Cu\nstray words\n1111\n1000 150 12.0 8.0\n", 1, 0, 7102, 6,
         "stray words", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(QString::fromStdString(log));
        SetDecodeLogFile(log);
        const std::vector<TTemp> all = ReadText(head + c.body + "9999\n");
        SetDecodeLogFile({});
        ASSERT_EQ(all.size(), 1u);
        const TTemp& t = all[0];
        EXPECT_EQ(t.LevelCount, c.levels);
        EXPECT_EQ(t.WindCount, c.winds);
        for (int i = 1; i <= t.LevelCount; ++i)
            EXPECT_EQ(DewpointMissing(GetLevelTemp(t, i), GetLevelDewpoint(t, i)), i == c.missingDew) << i;
        if (c.missingDew > 0) {
            EXPECT_EQ(GetLevelTemp(t, c.missingDew), 5.2);  // the temperature stays
            EXPECT_GT(GetLevelHeight(t, c.missingDew), 1000);
        }
        const std::string text = test::ReadFileBytes(log);
        if (c.reason == 0) {
            EXPECT_TRUE(text.empty()) << text;
            continue;
        }
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        const std::string logged = " " + GetLangText(6100) + " " + std::to_string(c.line) + ": " + GetLangText(c.reason) +
                                   " \"" + c.word + "\" (10410 04.05.21 12 UTC X)";
        EXPECT_NE(text.find(logged), std::string::npos) << text;
    }
    Language() = TLanguage{};
}

// Crafted soundings a decoder may leave behind, each through the reader and
// one evaluation: a last line still being written, values no atmosphere
// holds, a sounding without heights that starts aloft, a level below the
// ground, a missing dew point at the ground. What is dropped is logged with
// its word; nothing out of bounds reaches an evaluation.
TEST(SoundingReader, ImpossibleCutAndBelowGroundLevelsAreDroppedAndLogged) {
    ASSERT_TRUE(LoadBuiltLanguage(2));
    nv::test::TempDir dir;
    const std::string log = dir.path().toStdString() + "/reader.log";
    const std::string norman = "Temp 72357 04.05.93 00 UTC NORMAN\n0000\n  35.15  -97.28  345 199305040000\n"
                               "CLOUDS NIL\n 1136 0118 99.0 //// ////\n1111\n";
    const std::string aloft = "700 3028.0 7.0 -10.0\n500 5670.0 -14.9 -18.9\n300 9420.0 -43.5 -47.6\n";
    struct Logged {
        int reason;
        const char* word;
    };
    const struct {
        const char* what;
        std::string text;
        std::vector<int> pressures;
        std::vector<Logged> logged;
        bool ground;
        std::function<void(TTemp&)> check;
    } cases[] = {
        {"last line without its end", norman + "959 345.0 22.2 19.0\n925 671.0 19.8 17.1\n850 1397.0 17", {959, 925},
         {{7607, "850 1397.0 17"}}, true, [](TTemp& t) { EXPECT_EQ(t.StdT[2], 9999.0); }},
        {"values no atmosphere holds",
         norman + "959 345.0 22.2 19.0\n925 671.0 999.9 17.1\n920 720 -300.0 -310.0\n850 1397.0 17.0 25.0\n"
                  "800 1900 15.5 15.6\n700 3028.0 7.0 -10.0\n700 3030.0 6.0 -12.0\n500 5670.0 -14.9 -18.9\n"
                  "300 9420.0 -43.5 -47.6\n400 99999 -26.7 -30.1\n0.001 50000 -60 -70\n2222\n959 180 10\n"
                  "850 200 400\n",
         // two 700 hPa levels whose heights both fit: which is wrong cannot be told, both stay
         {959, 800, 700, 700, 500, 300},
         {{7602, "999.9"}, {7602, "-300.0"}, {7603, "25.0"}, {7604, "15.6"}, {7601, "99999"}, {7600, "0.001"},
          {9302, "700 7.0 / 700 6.0"}, {7100, "400"}},
         true,
         [](TTemp& t) {
             EXPECT_EQ(GetLevelDewpoint(t, 2), 15.5);  // lowered to the temperature
             EXPECT_EQ(GetLevelTemp(t, 3), 7.0);       // the first 700 hPa level stays
             EXPECT_EQ(t.WindCount, 1);
         }},
        {"no heights, first level aloft",
         "Temp 71119 14.03.93 00 UTC EDMONTON\n0000\n  53.32 -114.05  766 199303140000\n1111\n"
         "500 -28.3 -39.3\n300 -53.5 -59.5\n2222\n500 290 44\n300 300 96\n",
         {500, 300}, {}, false,
         [](TTemp& t) {
             EXPECT_NEAR(GetLevelHeight(t, 1), 5574, 30);  // the standard atmosphere's, not the station's
             EXPECT_NEAR(GetLevelHeight(t, 2), 9100, 150);
             EXPECT_EQ(t.SurfaceT, 9999.0);
             EXPECT_EQ(t.SurfaceSpeed, 9999);
             DisplayForm().Reset();
             LevelTableText(t);
             for (const std::string& l : DisplayForm().MemoLines()) EXPECT_EQ(l.find("SFC"), std::string::npos) << l;
         }},
        {"no heights, on the ground", norman + "959 22.2 19.0\n850 17.0 12.5\n700 7.0 -10.0\n500 -14.9 -18.9\n",
         {959, 850, 700, 500}, {}, true, [](TTemp& t) { EXPECT_EQ(GetLevelHeight(t, 1), 345); }},
        {"a level below the ground",
         norman + "1000 111 25.0 20.0\n959 345.0 22.2 19.0\n850 1397.0 17.0 12.5\n" + aloft +
             "2222\n1000 170 8\n959 180 10\n850 200 20\n",
         {959, 850, 700, 500, 300}, {{7608, "1000"}, {7608, "1000"}}, true,
         [](TTemp& t) {
             EXPECT_EQ(t.StdT[0], 9999.0);  // 1000 hPa is not reached: no index takes it
             EXPECT_EQ(t.SurfaceSpeed, 10);
         }},
        {"no dew point at the ground", norman + "959 345.0 22.2 /\n850 1397.0 17.0 12.5\n" + aloft,
         {959, 850, 700, 500, 300}, {}, true,
         [](TTemp& t) {
             DisplayForm().Reset();
             EXPECT_FALSE(ThunderstormForecast(t, nullptr, 0, 2));
             const auto& lines = DisplayForm().MemoLines();
             EXPECT_NE(std::find(lines.begin(), lines.end(), GetLangText(7609)), lines.end());
             EXPECT_EQ(PrecipitableWater(t), 9999.0);  // not the column without its wettest part
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(QString::fromStdString(log));
        SetDecodeLogFile(log);
        std::vector<TTemp> all = ReadText(c.text);
        SetDecodeLogFile({});
        ASSERT_EQ(all.size(), 1u);
        TTemp& t = all[0];
        std::vector<int> pressures;
        for (int i = 1; i <= t.LevelCount; ++i) pressures.push_back(static_cast<int>(GetLevelPressure(t, i)));
        EXPECT_EQ(pressures, c.pressures);
        EXPECT_EQ(SoundingHasGround(t), c.ground);
        const std::string text = test::ReadFileBytes(log);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(c.logged.size())) << text;
        for (const Logged& l : c.logged)
            EXPECT_NE(text.find(": " + GetLangText(l.reason) + " \"" + l.word + "\""), std::string::npos)
                << l.word << "\n" << text;
        // One evaluation: every value it gives lies within the bounds of the air.
        FreezingLevelsText(t, 3);
        ThunderstormForecast(t, nullptr, 3, 2);
        for (const TCloudTextBlock& b : t.CloudTexts)
            EXPECT_TRUE(!b.ConvectionTemp || (*b.ConvectionTemp > -60 && *b.ConvectionTemp < 60)) << *b.ConvectionTemp;
        for (double v : t.StdT) EXPECT_TRUE(v == 9999.0 || (v >= kMinTempC && v <= kMaxTempC)) << v;
        c.check(t);
    }
    Language() = TLanguage{};
}

// Single-line corruptions of a clean sounding: each value lies within the
// bounds of the air, only the levels next to it or the line's layout give it
// away. The level is dropped and logged, and what the sounding shows equals
// the clean file without that line.
TEST(SoundingReader, LevelsThatContradictTheirNeighboursAreDroppedAndLogged) {
    ASSERT_TRUE(LoadBuiltLanguage(2));
    nv::test::TempDir dir;
    const std::string log = dir.path().toStdString() + "/reader.log";
    const std::string clean =
        test::ReadFileBytes(std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/1993/05/04/1993050400.tlp");
    ASSERT_FALSE(clean.empty());
    // the file with each line of `from` replaced by the one of `to` ("" leaves it out)
    const auto edited = [&](const std::vector<std::pair<std::string, std::string>>& lines) {
        std::string text = clean;
        for (const auto& [from, to] : lines) {
            const std::size_t at = text.find("\n" + from + "\r\n");
            EXPECT_NE(at, std::string::npos) << from;
            text.replace(at + 1, from.size() + 2, to.empty() ? "" : to + "\r\n");
        }
        return text;
    };
    // what a user sees of the levels: the level lists and the flight-level table
    const auto shown = [](const TTemp& t) {
        std::vector<std::string> out;
        for (int i = 1; i <= t.LevelCount; ++i)
            out.push_back(std::to_string(GetLevelPressure(t, i)) + " " + std::to_string(GetLevelHeight(t, i)) + " " +
                          std::to_string(GetLevelTemp(t, i)) + " " + std::to_string(GetLevelDewpoint(t, i)));
        for (int i = 1; i <= t.WindCount; ++i)
            out.push_back(std::to_string(GetWindLevelPressure(t, i)) + " " + std::to_string(GetWindLevelDir(t, i)) +
                          "/" + std::to_string(GetWindLevelSpeed(t, i)));
        DisplayForm().Reset();
        LevelTableText(t);
        for (const std::string& l : DisplayForm().MemoLines()) out.push_back(l);
        return out;
    };
    struct Logged {
        int line, reason;
        const char* word;
    };
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> lines;  // clean line, corrupted line
        std::vector<Logged> logged;
    } cases[] = {
        {"height mistyped", {{"850 1397.0 17.0 12.5", "850 14570 17.0 12.5"}}, {{14, 8150, "14570"}}},
        {"a tab splits the height", {{"269 10049.0 -49.0 -53.2", "269 1\t0049.0 -49.0 -53.2"}},
         {{36, 8153, "269 1 0049.0 -49.0 -53.2"}}},
        {"pressure with a sign", {{"555 4877.0 -9.7 -15.0", "+5 4877.0 -9.7 -15.0"}}, {{25, 8154, "+5"}}},
        {"pressure mistyped, sorted to the top", {{"555 4877.0 -9.7 -15.0", "5 4877.0 -9.7 -15.0"}},
         {{7, 6104, ""}, {25, 8152, "5"}}},
        {"temperature far from its neighbours", {{"336 8534.0 -36.8 -40.6", "336 8534.0 36.8 -40.6"}},
         {{32, 8151, "36.8"}}},
        // in thin layers the thickness cannot tell; the inversion and the
        // unstable layer on its two sides can
        {"temperature 20 K too warm", {{"850 1397.0 17.0 12.5", "850 1397.0 37.0 12.5"}}, {{14, 8450, "37.0"}}},
        {"temperature 10 K too cold", {{"700 3028.0 7.0 -10.0", "700 3028.0 -3.0 -10.0"}}, {{21, 8450, "-3.0"}}},
        {"two heights wrong by the same", {{"700 3028.0 7.0 -10.0", "700 2028.0 7.0 -10.0"},
                                           {"655 3568.0 2.2 -16.8", "655 2568.0 2.2 -16.8"}},
         {{21, 8150, "2028.0"}, {22, 8150, "2568.0"}}},
        {"a wind line with a word too many", {{"850 195 38", "850 195 38 12"}}, {{44, 8153, "850 195 38 12"}}},
        {"a wind line copied over the next", {{"814 204 37", "850 195 38"}}, {}},
        {"a wind with the pressure of the one before", {{"814 204 37", "850 204 37"}}, {{45, 7606, "850"}}},
        // a wind given by its height, mistyped: sorting by pressure would put it into place
        {"a wind height a digit too many", {{"700 220 37", "G13028 220 37"}}, {{51, 8654, "G13028"}}},
        {"a wind height a digit short", {{"700 220 37", "G302 220 37"}}, {{51, 8654, "G302"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, std::string>> removed;
        for (const auto& l : c.lines) removed.emplace_back(l.first, "");
        const std::vector<TTemp> expected = ReadText(edited(removed));
        QFile::remove(QString::fromStdString(log));
        SetDecodeLogFile(log);
        const std::vector<TTemp> got = ReadText(edited(c.lines));
        SetDecodeLogFile({});
        ASSERT_EQ(got.size(), 1u);
        ASSERT_EQ(expected.size(), 1u);
        EXPECT_EQ(shown(got[0]), shown(expected[0]));
        const std::string text = test::ReadFileBytes(log);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(c.logged.size())) << text;
        for (const Logged& l : c.logged) {
            std::string line = " " + GetLangText(6100) + " " + std::to_string(l.line) + ": " + GetLangText(l.reason);
            if (*l.word) line += " \"" + std::string(l.word) + "\"";
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        }
    }
    Language() = TLanguage{};
}

// A wind given by its height is checked where the heights of the winds written
// around it are known: from their "G" or from the temperature levels. Without
// temperature levels a pressure has no height to check against, and where the
// written heights fall back (a second part of a report) nothing is out of place.
TEST(SoundingReader, WindHeightsAreCheckedWhereTheHeightsAroundThemAreKnown) {
    ASSERT_TRUE(LoadBuiltLanguage(2));
    nv::test::TempDir dir;
    const std::string log = dir.path().toStdString() + "/reader.log";
    std::string norman = test::ReadFileBytes(std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/1993/05/04/1993050400.tlp");
    norman.replace(norman.find("\n700 220 37\r\n"), 13, "\nG3028 220 37\r\n");
    const std::string head = "Temp 10001 04.05.93 00 UTC WINDS\n2222\n";
    const struct {
        const char* what;
        std::string text;
        int winds;
        std::vector<int> logged;  // reasons
    } cases[] = {
        {"a height in place among pressures", norman, 29, {}},
        {"no temperature levels around pressures", head + "850 195 38\nG13028 220 37\n700 220 37\n9999\n", 3, {6104}},
        {"heights only", head + "G1000 195 38\nG13028 220 37\nG3000 220 37\n9999\n", 2, {8654}},
        {"two parts, one after the other",
         head + "G1000 195 38\nG5000 220 37\nG9000 230 50\nG2000 200 30\nG7000 225 45\n9999\n", 5, {6104}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(QString::fromStdString(log));
        SetDecodeLogFile(log);
        const std::vector<TTemp> got = ReadText(c.text);
        SetDecodeLogFile({});
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].WindCount, c.winds);
        const std::string text = test::ReadFileBytes(log);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(c.logged.size())) << text;
        for (int reason : c.logged) EXPECT_NE(text.find(GetLangText(reason)), std::string::npos) << text;
    }
    Language() = TLanguage{};
}

// Every sounding the repository holds keeps every level that the reader's
// neighbour and layout checks look at: the sample home's files give no log
// line at all, the test files none of those checks.
TEST(SoundingReader, EveryRepositorySoundingKeepsItsLevels) {
    ASSERT_TRUE(LoadBuiltLanguage(2));
    nv::test::TempDir dir;
    const std::string log = dir.path().toStdString() + "/reader.log";
    int files = 0;
    for (const QString& root : {QString(NUBIVANE_SOURCE_DIR) + "/demo", QString(NUBIVANE_SOURCE_DIR) + "/tests/data"}) {
        QDirIterator it(root, {"*.tlp", "*.TLP"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const std::string path = it.next().toStdString();
            SCOPED_TRACE(path);
            ++files;
            QFile::remove(QString::fromStdString(log));
            SetDecodeLogFile(log);
            const std::vector<TTemp> all = ReadAll(path);
            SetDecodeLogFile({});
            EXPECT_FALSE(all.empty());
            const std::string text = test::ReadFileBytes(log);
            if (root.endsWith("/demo")) {
                EXPECT_TRUE(text.empty()) << text;
            }
            for (int reason : {8150, 8151, 8152, 8153, 8154, 8450, 8654, 9300, 9301, 9302, 9303})
                EXPECT_EQ(text.find(GetLangText(reason)), std::string::npos) << text;
        }
    }
    EXPECT_GE(files, 4);
    Language() = TLanguage{};
}

TEST(SoundingReader, KeysMatchCp1252NamesWithoutRegardToCase) {
    const std::string text = "Temp 10865 04.05.21 12 UTC M\xFCnchen\r\n1111\r\n1000 100 10 5\r\n9999\r\n"
                             "TEMP 10410 04.05.21 12 UTC ESSEN\r\n9999\r\n";
    nv::test::TempDir dir;
    const std::string path = dir.path().toStdString() + "/x.tlp";
    test::WriteFileBytes(path, text);
    const std::vector<TTemp> m = ReadAll(path, "M\xDCNCHEN");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].Name, "M\xFCnchen");
    EXPECT_EQ(ReadAll(path, "essen").size(), 1u);
}

TEST(SoundingReader, HeaderPositionIndexesEntries) {
    TTempFile f;
    ASSERT_TRUE(TempFileOpen(f, test::DataPath("upperair/reader.tlp")));
    std::vector<std::int64_t> starts;
    std::string line;
    while (!TempFileEof(f)) {
        const std::int64_t at = TempFilePosition(f);
        if (ReadTempHeader(f, line)) starts.push_back(at);
    }
    ASSERT_EQ(starts.size(), 3u);
    ASSERT_TRUE(TempFileSeek(f, starts[2]));
    TTemp t;
    ASSERT_TRUE(TempFileFindNext(f, "", t));
    EXPECT_EQ(t.Id, "10412");
    TempFileClose(f);
}

TEST(Interpolation, TemperatureWindAndHeight) {
    TTemp t = Build({{1000, 100, 15.0, 10.0}, {850, 1500, 5.0, -94.0}, {700, 3000, -5.0, -15.0}, {300, 9000, -45, -55}},
                    {{1000, 270, 20}, {850, 270, 40}, {500, 250, 80}, {300, 240, 60}});
    double T = 0, Td = 0;
    ASSERT_TRUE(TempAtPressure(t, T, Td, 1000));  // weight 0 at the surface
    EXPECT_EQ(T, 15.0);
    EXPECT_EQ(Td, 10.0);
    ASSERT_TRUE(TempAtPressure(t, T, Td, 900));
    EXPECT_TRUE(DewpointMissing(T, Td));  // next to a missing dew point
    ASSERT_TRUE(TempAtPressure(t, T, Td, 775));
    EXPECT_NEAR(T, 5.0 - 10.0 * std::log10(775.0 / 850.0) / std::log10(700.0 / 850.0), 1e-9);
    EXPECT_FALSE(TempAtPressure(t, T, Td, 500));  // in the gap from 700 to 300 hPa
    EXPECT_EQ(T, 9999.0);
    EXPECT_FALSE(TempAtPressure(t, T, Td, 1010));
    EXPECT_FALSE(TempAtPressure(t, T, Td, 250));
    EXPECT_EQ(T, 9999.0);

    std::int32_t d = 0, s = 0;
    ASSERT_TRUE(WindAtPressure(t, d, s, 925));
    EXPECT_EQ(d, 270);
    EXPECT_GT(s, 20);
    EXPECT_LT(s, 40);
    EXPECT_FALSE(WindAtPressure(t, d, s, 200));
    EXPECT_EQ(d, 9999);

    double z = 0;
    EXPECT_FALSE(HeightAtPressure(t, z, 1013));  // below the lowest level: standard atmosphere
    EXPECT_NEAR(z, 0, 5);
    EXPECT_FALSE(HeightAtPressure(t, z, 250));  // above the top: standard atmosphere
    EXPECT_NEAR(z, 10363, 60);
    EXPECT_FALSE(HeightAtPressure(t, z, 500));  // in the gap
    ASSERT_TRUE(HeightAtPressure(t, z, 300));   // the level above it
    EXPECT_EQ(z, 9000);

    double p = 0;
    ASSERT_TRUE(PressureAtHeight(t, p, 2250));
    EXPECT_NEAR(p, 775, 1e-9);
    EXPECT_FALSE(PressureAtHeight(t, p, 12000));
    EXPECT_FALSE(PressureAtHeight(t, p, 6000));  // in the gap
    EXPECT_FALSE(PressureAtHeight(t, p, 50));    // below the lowest level
    TTemp flat = Build({{1000, 100, 15, 10}, {900, 100, 10, 5}, {800, 2000, 5, 0}});
    ASSERT_TRUE(PressureAtHeight(flat, p, 100));  // height not rising: the level above
    EXPECT_EQ(p, 900);

    t.Elevation = 100;  // level 1 is the ground
    StandardLevels(t);
    EXPECT_EQ(t.StdT[4], 9999.0);  // 500 hPa lies in the gap from 700 to 300 hPa
    EXPECT_EQ(t.StdT[5], -45.0);  // the top itself is held
    EXPECT_EQ(t.StdTd[5], -55.0);
    EXPECT_EQ(t.StdT[6], 9999.0);
    EXPECT_EQ(t.StdT[7], 9999.0);
    EXPECT_EQ(t.StdHeight[4], 9000.0);
    EXPECT_EQ(t.StdHeight[5], kStdHeightMissing);  // above the top: not reached
    EXPECT_EQ(t.StdWind[4][0], 240);
    EXPECT_EQ(t.StdWind[4][1], 60);
    EXPECT_EQ(t.StdWind[5][1], 9999);
    EXPECT_EQ(t.StdWind[1][0], 270);
    EXPECT_EQ(t.SurfaceDir, 270);
    EXPECT_EQ(t.MaxWindSpeed, 0);  // no tropopause
    t.TropopausePressure = 450;
    MaxWindLevel(t);
    EXPECT_EQ(t.MaxWindSpeed, 80);
    EXPECT_EQ(t.MaxWindDir, 250);
    EXPECT_EQ(MaxWindSpeedOfSounding(t), 80);
}

// A level at a standard pressure is that standard level even when it is the
// only one.
TEST(StandardLevels, OnlyLevels) {
    // King Salmon, 14 March 1993 00 UTC: one level and one wind, both at 500 hPa
    TTemp one = Build({{500, 5522, -29.8, -43.0}}, {{500, 104, 6}});
    StandardLevels(one);
    EXPECT_EQ(one.StdT[4], -29.8);
    EXPECT_EQ(one.StdTd[4], -43.0);
    EXPECT_EQ(one.StdHeight[3], 5522);
    EXPECT_EQ(one.StdWind[3][0], 104);
    EXPECT_EQ(one.StdWind[3][1], 6);
    EXPECT_EQ(one.StdT[5], 9999.0);
    EXPECT_EQ(one.StdHeight[2], kStdHeightMissing);  // 700 hPa lies below it
    double T = 0, Td = 0, z = 0;
    EXPECT_FALSE(TempAtPressure(one, T, Td, 499));
    EXPECT_FALSE(HeightAtPressure(one, z, 499));
    // Waycross: two levels, one wind at 500 hPa
    TTemp wind = Build({{500, 5288, -22.3, -36.1}, {300, 8937, -38.2, -49.4}}, {{500, 260, 104}});
    StandardLevels(wind);
    EXPECT_EQ(wind.StdWind[3][1], 104);
    EXPECT_EQ(wind.StdWind[4][1], 9999);

}

// Levels lost on the way leave gaps. A standard level is interpolated only
// from levels within its neighbouring standard levels (the ground below the
// lowest, nothing above the top); one inside a wider gap stays missing, and so
// does its height; a reported one is kept as reported. Winds follow the same
// rule over the wind levels and are never extrapolated below the lowest.
TEST(StandardLevels, GapsLeaveTheStandardLevelsInsideMissing) {
    struct Row {
        double p, z, T, Td, dir, speed;
    };
    const std::vector<Row> column{{1013, 100, 15, 10, 180, 10},      {1000, 210, 14, 9, 190, 12},
                                  {925, 860, 10, 6, 200, 18},        {850, 1550, 6, 2, 220, 25},
                                  {700, 3100, -2, -8, 240, 35},      {500, 5700, -18, -28, 250, 50},
                                  {400, 7300, -28, -38, 255, 60},    {300, 9300, -42, -52, 260, 75},
                                  {250, 10500, -50, -60, 265, 80},   {200, 11900, -55, -65, 270, 70},
                                  {150, 13700, -57, -70, 270, 55},   {100, 16300, -60, -75, 275, 40}};
    using Set = std::vector<double>;
    const struct {
        const char* what;
        Set lost, windsLost, missing, windsMissing;
    } cases[] = {
        {"850 lost: from 925 and 700 hPa", {850}, {850}, {}, {}},
        {"925 to 500 hPa", {850, 700}, {850, 700}, {850, 700}, {850, 700}},
        {"500 lost: from 700 and 400 hPa", {500}, {500}, {}, {}},
        {"700 to 300 hPa", {500, 400}, {500, 400}, {500}, {500}},
        {"250 lost: from 300 and 200 hPa", {250}, {250}, {}, {}},
        {"400 to 200 hPa", {300, 250}, {300, 250}, {300, 250}, {300, 250}},
        {"1000 lost: from the ground and 925 hPa", {1000}, {1000}, {}, {}},
        {"the ground to 850 hPa", {1000, 925}, {1000, 925}, {1000, 925}, {925}},
        {"the ground to 500 hPa", {1000, 925, 850, 700}, {1000, 925, 850, 700}, {1000, 925, 850, 700},
         {925, 850, 700}},
        {"200 lost below a top at 150 hPa", {200, 100}, {200, 100}, {}, {}},
        {"top at 250 hPa", {200, 150, 100}, {200, 150, 100}, {200}, {200}},
        {"winds from 700 hPa up", {}, {1013, 1000, 925, 850}, {}, {925, 850}},
    };
    const auto has = [](const Set& s, double p) { return std::find(s.begin(), s.end(), p) != s.end(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTemp t;
        t.Elevation = 100;
        for (const Row& r : column) {
            if (!has(c.lost, r.p)) {
                AddLevelPressure(t, r.p);
                AddLevelHeight(t, r.z);
                AddLevelTemp(t, r.T);
                AddLevelDewpoint(t, r.Td);
                ++t.LevelCount;
            }
            if (!has(c.windsLost, r.p)) {
                AddWindPressure(t, r.p);
                AddWindDir(t, r.dir);
                AddWindSpeed(t, r.speed);
                ++t.WindCount;
            }
        }
        t.HeightCount = t.LevelCount;
        StandardLevels(t);
        // a value from the levels around the standard level: between theirs, or its own
        const auto expect = [&](double value, double p, auto field, bool wind) {
            for (std::size_t i = 1; i < column.size(); ++i) {
                if (column[i].p > p) continue;
                const Set& lost = wind ? c.windsLost : c.lost;
                if (column[i].p == p && !has(lost, p)) {
                    EXPECT_EQ(value, field(column[i])) << p;
                    return;
                }
                std::size_t lo = i - 1, hi = i;
                while (has(lost, column[lo].p)) --lo;
                while (has(lost, column[hi].p)) ++hi;
                EXPECT_GE(value, std::min(field(column[lo]), field(column[hi]))) << p;
                EXPECT_LE(value, std::max(field(column[lo]), field(column[hi]))) << p;
                return;
            }
        };
        for (std::size_t k = 0; k < kStdTempPressures.size(); ++k) {
            const double p = kStdTempPressures[k];
            if (has(c.missing, p)) {
                EXPECT_EQ(t.StdT[k], 9999.0) << p;
                EXPECT_EQ(t.StdTd[k], 9999.0) << p;
                if (k > 0) {
                    EXPECT_EQ(t.StdHeight[k - 1], kStdHeightMissing) << p;
                }
                continue;
            }
            expect(t.StdT[k], p, [](const Row& r) { return r.T; }, false);
            if (k > 0) expect(t.StdHeight[k - 1], p, [](const Row& r) { return r.z; }, false);
        }
        for (std::size_t k = 0; k < kStdWindPressures.size(); ++k) {
            const double p = kStdWindPressures[k];
            if (has(c.windsMissing, p)) {
                EXPECT_EQ(t.StdWind[k][0], 9999) << p;
                EXPECT_EQ(t.StdWind[k][1], 9999) << p;
            } else {
                expect(t.StdWind[k][1], p, [](const Row& r) { return r.speed; }, true);
            }
        }
        // the index that needs a missing level says it is not evaluated
        Rgb colour;
        std::string rating, value;
        TotalTotalsText(t, colour, rating, value);
        EXPECT_EQ(value == kMissingIndexValue, has(c.missing, 850) || has(c.missing, 500));
    }
}

// A real report carries its standard levels, so the gap rule takes none from
// a real sounding: every standard level that lies between two of its levels
// has the value plain interpolation in ln p gives it, gap or not. (Left out:
// the files made up for the reader's faults, and MetPy's six-level excerpt,
// which jumps from 959 to 779 hPa and from 700 to 269 hPa.)
TEST(StandardLevels, EveryRepositorySoundingKeepsItsStandardLevels) {
    // the levels i - 1 and i around p, whatever lies between them; 0 outside the levels
    const auto around = [](const TLevelList& pressures, int count, double p) {
        for (int i = 2; i <= count; ++i)
            if (GetLevelValueScaled(i, pressures, 1) <= p)
                return GetLevelValueScaled(1, pressures, 1) >= p ? i : 0;
        return 0;
    };
    int soundings = 0, values = 0;
    for (const QString& root : {QString(NUBIVANE_SOURCE_DIR) + "/demo", QString(NUBIVANE_SOURCE_DIR) + "/tests/data"}) {
        QDirIterator it(root, {"*.tlp", "*.TLP"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const std::string path = it.next().toStdString();
            if (path.ends_with("/missing_values.tlp") || path.ends_with("/reader.tlp") ||
                path.ends_with("/metpy_lfc_basic.tlp"))
                continue;
            for (const TTemp& t : ReadAll(path)) {
                SCOPED_TRACE(path + ": " + t.Header);
                ++soundings;
                for (std::size_t k = 0; k < kStdTempPressures.size(); ++k) {
                    const double p = kStdTempPressures[k];
                    const int i =
                        t.LevelCount == 1 && GetLevelPressure(t, 1) == p ? 1 : around(t.Pressure, t.LevelCount, p);
                    if (i == 0) continue;
                    ++values;
                    const double lo = GetLevelPressure(t, std::max(1, i - 1)), hi = GetLevelPressure(t, i);
                    const double f = lo == hi ? 1 : std::log(p / lo) / std::log(hi / lo);
                    const double expected =
                        GetLevelTemp(t, std::max(1, i - 1)) * (1 - f) + GetLevelTemp(t, i) * f;
                    EXPECT_NEAR(t.StdT[k], expected, 1e-9) << p;
                }
                for (std::size_t k = 0; k < kStdWindPressures.size(); ++k) {
                    const double p = kStdWindPressures[k];
                    if (p > GetLevelPressure(t, 1)) continue;
                    if (around(t.WindPressure, t.WindCount, p) == 0 &&
                        !(t.WindCount == 1 && GetWindLevelPressure(t, 1) == p))
                        continue;
                    ++values;
                    EXPECT_LT(t.StdWind[k][1], 9999) << p;
                }
            }
        }
    }
    EXPECT_GT(soundings, 100);
    EXPECT_GT(values, 400);
}

TEST(Interpolation, HeightsRebuiltWithoutALimit) {
    TTemp t = Build({{1000, 0, 15, 10}, {500, 0, -20, -30}, {5, 0, -50, -80}});
    t.Elevation = 100;
    ComputeSoundingHeights(t);
    EXPECT_EQ(t.HeightCount, 3);
    EXPECT_EQ(GetLevelHeight(t, 1), 100);
    EXPECT_NEAR(GetLevelHeight(t, 2), 5600, 150);
    EXPECT_GT(GetLevelHeight(t, 3), 30000);
}

TEST(Interpolation, HeightTexts) {
    TTemp t = Build({{1000, 0, 15, 10}, {900, 308.6, 10, 5}, {500, 5600, -20, -30}});
    Settings().heights = "feet";
    std::string text;
    double ft = 0;
    FormatHeightText(t, 0, 900, text, ft);  // 1012.5 ft
    EXPECT_EQ(text, "   1000 ft MSL ");
    EXPECT_NEAR(ft, 309 * 3.2808, 1e-6);
    FormatHeightText(t, 0, 960, text, ft);
    EXPECT_EQ(text, "    350 ft MSL ");  // 392.8 ft, step 50
    FormatHeightText(t, 0, 500, text, ft);  // above 10000 ft: flight level, true feet out
    EXPECT_EQ(text, "   FL" + std::string(text.substr(5, 3)) + "      ");
    EXPECT_NEAR(ft, 5600 * 3.2808, 1e-6);
    t.Elevation = 300;
    FormatHeightText(t, 1, 900, text, ft);
    EXPECT_EQ(text, "<100 ft GND ");
    FormatHeightText(t, 0, 300, text, ft);
    EXPECT_EQ(text, GetLangText(6106));  // "not found" in the chosen language
    EXPECT_GT(ft, 20000);  // standard-atmosphere height

    Settings().heights = "meters";
    t.Elevation = 0;
    FormatHeightText(t, 0, 900, text, ft);
    EXPECT_EQ(text, "  300 m MSL  ");
    FormatHeightText(t, 1, 1000, text, ft);
    EXPECT_EQ(text, "<50 m GND  ");
    FormatHeightText(t, 0, 500, text, ft);
    EXPECT_EQ(text, "  5600 m MSL  ");
    EXPECT_NEAR(ft, 5600 * 3.2808, 1e-6);
}

TEST(WyomingSoundings, IntegratedHeightsAndInterpolatedTemperatures) {
    for (const char* name : {"may4", "jan20"}) {
        const std::vector<TTemp> all = ReadAll(test::DataPath(std::string("upperair/wyoming_") + name + ".tlp"));
        ASSERT_EQ(all.size(), 1u);
        const TTemp& t = all[0];
        int rows = 0;
        for (const auto& r : wyoming::kHeights) {
            if (std::string(r.sounding) != name) continue;
            ++rows;
            EXPECT_NEAR(GetLevelHeight(t, r.level), r.z, 30.0) << name << " " << r.p;
        }
        EXPECT_EQ(rows, t.LevelCount);
        for (const auto& r : wyoming::kTemps) {
            if (std::string(r.sounding) != name) continue;
            double T = 0, Td = 0;
            ASSERT_TRUE(TempAtPressure(t, T, Td, r.p));
            EXPECT_NEAR(T, r.t, 0.05) << name << " " << r.p;
            if (r.td != 9999.0) EXPECT_NEAR(Td, r.td, 0.05) << name << " " << r.p;
            else EXPECT_TRUE(DewpointMissing(T, Td));
        }
    }
}

TEST(WyomingSoundings, DemoFilesHoldEveryLevel) {
    const struct {
        const char* name;
        const char* file;
    } demos[] = {{"may4", "demo/tlp/1993/05/04/1993050400.tlp"}, {"jan20", "demo/tlp/1993/01/20/1993012000.tlp"}};
    for (const auto& d : demos) {
        const std::vector<TTemp> all = ReadAll(std::string(NUBIVANE_SOURCE_DIR) + "/" + d.file, "72357");
        ASSERT_EQ(all.size(), 1u);
        const TTemp& t = all[0];
        EXPECT_EQ(t.SunValue3, 9999.0);  // no forecast maximum in the file
        int level = 0;
        double last = -1;
        for (const auto& r : wyoming::kHeights) {
            if (std::string(r.sounding) != d.name || (last > 0 && std::fabs(last - r.p) < 1)) continue;
            last = r.p;
            ++level;
            EXPECT_EQ(GetLevelPressure(t, level), std::floor(r.p + 0.5)) << d.file << " " << r.p;
            EXPECT_NEAR(GetLevelTemp(t, level), r.t, 1e-9);
            EXPECT_NEAR(GetLevelHeight(t, level), r.z, 1e-9);
            EXPECT_NEAR(GetLevelDewpoint(t, level), r.td == 9999.0 ? r.t - 99 : r.td, 1e-9);
        }
        EXPECT_EQ(level, t.LevelCount) << d.file;
    }
}

TEST(SoundingRecord, CurrentForecastProfiles) {
    platform::FixedClock clock(QDateTime(QDate(2026, 5, 4), QTime(12, 0), Qt::UTC));
    platform::SetCurrentClock(&clock);
    TTemp t;
    t.DateTime = EncodeDate(2026, 5, 4) + 0.25;  // 06 UTC
    EXPECT_TRUE(SoundingIsCurrent(t));            // observed
    t.ForecastMarker = 'G';
    EXPECT_FALSE(SoundingIsCurrent(t));
    t.DateTime = EncodeDate(2026, 5, 4) + 11.5 / 24.0;
    EXPECT_TRUE(SoundingIsCurrent(t));
    t.DateTime = EncodeDate(2026, 5, 4);
    Settings().datamode = DataMode::TempForecast;
    EXPECT_TRUE(SoundingIsCurrent(t));
    Settings().datamode = DataMode::None;
    platform::SetCurrentClock(nullptr);
}

TEST(DiagramCoordinates, BottomEdgeAndKinds) {
    TTemp t;
    SetDiagramGeometry(t, 600, 400, 10, 20, 300, 5, -1, 1.0, 600, 0.5);
    DiagramState().kind = 1;
    DiagramState().lowerPressure = 1050;
    std::int32_t x = 0, y = 0;
    SoundingToXY(t, x, y, 0, 1050);
    EXPECT_EQ(y, 400 + 20);
    EXPECT_EQ(x, 300 + 10);
    SoundingToXY(t, x, y, 10, 105);  // one decade up: the top edge, tilted by the skew
    EXPECT_EQ(y, 20);
    EXPECT_EQ(x, 360);  // 350.5 rounds to even
    DiagramState().kind = 2;
    EXPECT_NEAR(PressureCoordinate(1050, 500), std::pow(500, 0.286) - std::pow(1050, 0.286), 1e-12);
    DiagramState().kind = 3;
    SoundingToXY(t, x, y, 10, 300);
    EXPECT_EQ(y, 420);
    ResetDiagramState();
    EXPECT_EQ(DiagramState().kind, Settings().diagram_type);
}

}  // namespace
}  // namespace nv
