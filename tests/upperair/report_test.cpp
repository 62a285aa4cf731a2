// Cloud-layer diagnosis, condensation level and level of free convection, and
// the analysis report: its kinds, separators, golden layout and the driver.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "astro/ui/dsunmoon.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/shellsettings.h"
#include "platform/paths.h"
#include "support/test_support.h"
#include "upperair/sounding_fixture.h"
#include "upperair/tclouds.h"
#include "upperair/tconvect.h"
#include "upperair/treport.h"
#include "upperair/tsoundtext.h"
#include "upperair/ttemps.h"

namespace nv {
namespace {

using test::Build;
using test::ReadFixture;

std::vector<std::string> Lines() { return DisplayForm().MemoLines(); }

// The German texts of the build, so that sections can be told apart by their titles.
class SoundingReport : public testing::Test {
protected:
    void SetUp() override {
        platform::SetHomeDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
        ASSERT_TRUE(LoadLanguage(Language(), "NUBIVANE", 1));
        platform::SetHomeDirectory({});
        Settings().heights = "meters";
    }
    void TearDown() override { Language() = TLanguage{}; }
};

TEST(CloudLayers, DiagnosisCases) {
    const struct {
        const char* name;
        TTemp t;
        std::vector<std::pair<int, int>> entries;
        double base, top;
        int low, middle, high, sunshine;
        std::string text;
    } cases[] = {
        {"dry column", Build({{1000, 20, -20}, {850, 10.6, -29.4}, {700, -0.6, -40.6}, {500, -20, -60}}),
         {{1000, 4}}, 9999, 9999, 0, 0, 0, 100, ""},
        {"saturated 900 to 850",
         Build({{1000, 20, 0}, {901, 12, -5}, {900, 12, 12}, {850, 9, 9}, {849, 9, -8}, {500, -20, -40}}),
         {{900, 3}, {849, 0}},
         900,
         850,
         76,  // 3 x 51 of 200 levels, halves to even
         0,
         0,
         54,
         "Cl 6/8 "},
        {"low cover alone",
         Build({{1000, 10, 10}, {900, 5.7, 5.7}, {801, 1, 1}, {800, 0, -30}, {500, -19.2, -49.2},
                {300, -40, -70}}),
         {{1000, 3}, {800, 0}}, 1000, 801, 100, 0, 0, 40, "Cl 8/8 "},
        // the scan ends at -90 degC although moist levels lie above
        {"stops at -90",
         Build({{1000, 10, -20}, {850, -3.5, -30.8}, {700, -19.6, -43.7}, {500, -47.6, -66.1},
                {300, -90, -100}, {200, -60, -60}}),
         {{1000, 4}}, 9999, 9999, 0, 0, 0, 100, ""},
        // levels lost from 850 to 400 hPa: neither cloud nor clear air there, and
        // the middle range has no cover it could tell
        {"gap from 850 to 400 hPa", Build({{1000, 10, 9.9}, {850, 2, 1.9}, {400, -30, -60}, {300, -45, -75}}),
         {{1000, 3}, {849, kCloudKindUnknown}, {400, 0}}, 1000, 850, 100, 0, 0, 40, "Cl 8/8 "},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        CloudLayersText(c.t, 3);
        ASSERT_EQ(c.t.CloudLayerCount, static_cast<int>(c.entries.size()));
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(GetCloudLayerValueA(c.t, static_cast<int>(i) + 1), c.entries[i].first);
            EXPECT_EQ(GetCloudLayerValueB(c.t, static_cast<int>(i) + 1), c.entries[i].second);
        }
        EXPECT_EQ(c.t.CloudBase, c.base);
        EXPECT_EQ(c.t.CloudTop, c.top);
        EXPECT_EQ(c.t.LowCover, c.low);
        EXPECT_EQ(c.t.MiddleCover, c.middle);
        EXPECT_EQ(c.t.HighCover, c.high);
        EXPECT_EQ(c.t.SunshineFactor, c.sunshine);
        EXPECT_EQ(c.t.CloudText, c.text);
    }
}

TEST_F(SoundingReport, CloudsComputedOnceReportedOnEveryCall) {
    TTemp t = Build({{1000, 20, 0}, {901, 12, -5}, {900, 12, 12}, {850, 9, 9}, {849, 9, -8}, {500, -20, -40}});
    DisplayForm().Reset();
    CloudLayersText(t, 3);
    EXPECT_TRUE(Lines().empty());
    // a changed level no longer changes the stored diagnosis
    t.Temp[0] = 300;
    CloudLayersTextDefault(t);
    EXPECT_EQ(t.CloudLayerCount, 2);
    const auto first = Lines();
    ASSERT_GE(first.size(), 4u);
    EXPECT_EQ(first[1], GetLangText(1656));
    EXPECT_EQ(first[2].rfind(GetLangText(1658), 0), 0u);
    EXPECT_NE(first[2].find("Cl 6/8"), std::string::npos);
    CloudLayersText(t, 0);
    EXPECT_EQ(Lines().size(), 2 * first.size());
}

TEST(CloudLayers, KindLetters) {
    EXPECT_TRUE(CloudKindAt('O', 5, 5));
    EXPECT_TRUE(CloudKindAt('B', 5, 3));   // 87 %
    EXPECT_FALSE(CloudKindAt('O', 5, 3));
    EXPECT_TRUE(CloudKindAt('S', 5, 1));   // 76 %
    EXPECT_FALSE(CloudKindAt('B', 5, 1));
    EXPECT_FALSE(CloudKindAt('S', 5, -10));
    EXPECT_FALSE(CloudKindAt('X', 5, 5));
    EXPECT_TRUE(CloudKindAt('O', -20, -21.8));  // saturated over ice
}

// MetPy finds the LFC of its excerpt of the Norman sounding of 4 May 1993 at
// 727.4 hPa and 9.7 degC; the whole sounding has it there too. The excerpt
// jumps from 959 to 779 hPa across the condensation level: what the parcel
// meets there is not known, and it gets no LFC.
TEST(FreeConvection, MetPyLfc) {
    const TTemp t = ReadFixture("wyoming_may4.tlp");
    double p = 0, tp = 0;
    ASSERT_TRUE(LevelOfFreeConvection(t, p, tp));
    EXPECT_NEAR(p, 727.371, 10);
    EXPECT_NEAR(tp, 9.705, 1);
    EXPECT_FALSE(LevelOfFreeConvection(ReadFixture("metpy_lfc_basic.tlp"), p, tp));
}

TEST(FreeConvection, TextsAndMissingInputs) {
    TTemp t = ReadFixture("wyoming_may4.tlp");
    Settings().heights = "meters";
    DisplayForm().Reset();
    LfcText(t, nullptr, 0);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("  m GND  "), std::string::npos);
    EXPECT_EQ(lines[1].rfind(GetLangText(6107) + "  LFC", 0), 0u);
    // the two heights and pressures stand in one column
    EXPECT_EQ(lines[0].find(" m GND"), lines[1].find(" m GND"));
    EXPECT_EQ(lines[0].find(" hPa"), lines[1].find(" hPa"));
    EXPECT_NE(lines[1].find(" hPa"), std::string::npos);
    EXPECT_EQ(lines[2], " ");  // the empty line

    // without a surface dew point nothing at all
    TTemp dry = Build({{1000, 20, 20 - 99}, {500, -20, -40}});
    DisplayForm().Reset();
    LfcText(dry, nullptr, 0);
    EXPECT_TRUE(Lines().empty());
    // a stable column: only the condensation level
    TTemp stable = Build({{1000, 10, 5}, {900, 12, 0}, {700, 10, -20}, {500, 0, -40}});
    DisplayForm().Reset();
    LfcText(stable, nullptr, 0);
    EXPECT_EQ(Lines().size(), 1u);
    // a gap above the condensation level: the LFC line says where levels are missing
    TTemp excerpt = ReadFixture("metpy_lfc_basic.tlp");
    DisplayForm().Reset();
    LfcText(excerpt, nullptr, 0);
    lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].rfind(GetLangText(6107) + "  LFC", 0), 0u);
    EXPECT_NE(lines[1].find(LevelGapText(959, 779)), std::string::npos);
}

TEST_F(SoundingReport, MissingDataGiveDefinedTexts) {
    TTemp t = Build({{1000, 10, 5}, {900, 5, 0}});  // no 850/700/500 hPa
    DisplayForm().Reset();
    StabilityIndicesText(t, 0);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], GetLangText(1626));
    DisplayForm().Reset();
    MaxWindText(t);
    ASSERT_EQ(Lines().size(), 2u);  // no gusts would be an answer: the estimate says why there is none
    EXPECT_EQ(Lines()[1], GetLangText(kNoGustLevelsText));
    DisplayForm().Reset();
    SunshineDurationText(t, 0);  // unknown sun times
    EXPECT_EQ(Lines().back(), "NIL");
    const TTemp empty;
    DisplayForm().Reset();
    LapseRateText(empty);
    WindShearText(empty, 0);
    FullLevelTableText(empty, 0);
    EXPECT_EQ(Lines()[1], GetLangText(1571));
}

TEST(SoundingTexts, StabilityBlockLayout) {
    TTemp t = ReadFixture("wyoming_may4.tlp");
    DisplayForm().Reset();
    StabilityIndicesText(t, 0);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2].substr(0, 21), " 500  -14.9   47.0   ");
    EXPECT_EQ(lines[2].substr(21, 18), "   S-Index        ");
    EXPECT_EQ(lines[1].substr(21), "   TotalTotals    59 : " + GetLangText(1600) + " " + GetLangText(1601));
    EXPECT_EQ(lines[5].substr(0, 21), std::string(21, ' '));  // 1000 hPa lies below the station
}

TEST(SoundingTexts, GustEstimate) {
    TTemp t = ReadFixture("wyoming_may4.tlp");
    DisplayForm().Reset();
    MaxWindText(t);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    const double t1 = (273.15 + 17.0) * std::pow(1000.0 / 850.0, 0.286) - 273.15;
    const double t2 = std::stod(lines[1].substr(GetLangText(1628).size(), 5));
    ASSERT_GT(t1 - t2, 10);  // large differences count nine tenths
    EXPECT_NEAR(3.88 * 0.9 * (t1 - t2), std::stod(lines[2].substr(GetLangText(1629).size(), 3)), 0.6);
}

// Lines of a report of the small fixture.
std::vector<std::string> Report(int kind, int header, int marked) {
    TTemp t = ReadFixture("report_small.tlp");
    DisplayForm().Reset();
    SoundingAnalysisReport(t, kind, header, marked);
    return Lines();
}

TEST_F(SoundingReport, ReportKindsAndSeparators) {
    const auto full = Report(0, 0, 1);
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(full[0], "\f");
    EXPECT_EQ(full[1], "#99001 15.06.21 12 UTC SMALL");
    // every section but the level of free convection ends in "#"
    EXPECT_EQ(std::count(full.begin(), full.end(), "#"), 11);
    EXPECT_EQ(full.back(), "#");
    const auto lfc = std::find_if(full.begin(), full.end(),
                                  [](const std::string& l) { return l.rfind(GetLangText(6107), 0) == 0; });
    ASSERT_NE(lfc, full.end());
    EXPECT_EQ(*(lfc + 1), " ");
    EXPECT_EQ(*(lfc + 2), GetLangText(1639));  // straight into the thunderstorm analysis

    EXPECT_EQ(Report(100, 0, 1), full);
    EXPECT_EQ(Report(0, 0, 0)[0], "#99001 15.06.21 12 UTC SMALL");  // no form feed unmarked
    EXPECT_EQ(Report(11, 0, 1), (std::vector<std::string>{"#99001 15.06.21 12 UTC SMALL", "#"}));
    EXPECT_EQ(Report(11, 1, 0),
              (std::vector<std::string>{"99001 15.06.21 12 UTC SMALL", std::string(72, '='), " ", " "}));
    EXPECT_TRUE(Report(-1, 1, 1).empty());

    auto has = [](const std::vector<std::string>& lines, const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    const auto w = Report(101, 0, 1);
    EXPECT_TRUE(has(w, GetLangText(1572)));
    EXPECT_FALSE(has(w, GetLangText(1624)));
    EXPECT_EQ(std::count(w.begin(), w.end(), "#"), 2);
    const auto temps = Report(102, 0, 1);
    EXPECT_TRUE(has(temps, GetLangText(1568)));
    EXPECT_TRUE(has(temps, GetLangText(1558)));
    EXPECT_FALSE(has(temps, GetLangText(1572)));
    EXPECT_EQ(std::count(temps.begin(), temps.end(), "#"), 3);
    const auto five = Report(5, 0, 1);
    EXPECT_EQ(std::count(five.begin(), five.end(), "#"), 2);
    const auto two = Report(2, 0, 1);
    EXPECT_EQ(std::count(two.begin(), two.end(), "#"), 1);
}

TEST(AnalysisReport, BadSoundingsGiveDefinedTexts) {
    std::vector<std::pair<const char*, TTemp>> soundings;
    soundings.emplace_back("empty", TTemp{});
    soundings.emplace_back("one level", Build({{1000, 10, 5}}));
    soundings.emplace_back("no dew points", Build({{1000, 10, 10 - 99}, {850, 2, 2 - 99}, {700, -5, -5 - 99},
                                                   {500, -20, -20 - 99}, {300, -45, -45 - 99}}));
    TTemp high = Build({{1000, 10, 5}, {500, -20, -30}, {100, -60, -80}, {20, -50, -90}, {5, -40, -95}});
    for (int i = 0; i < 150; ++i) {
        AddWindPressure(high, 1000 - i * 6.6);
        AddWindDir(high, (i * 37) % 360);
        AddWindSpeed(high, i % 90);
    }
    high.WindCount = 150;
    soundings.emplace_back("up to 5 hPa, many winds", high);
    TTemp noHeights = Build({{1000, 10, 5}, {850, 5, 0}, {700, -5, -10}, {500, -20, -30}});
    noHeights.HeightCount = 0;
    soundings.emplace_back("no heights", noHeights);
    for (auto& [name, t] : soundings) {
        for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16, 101, 102}) {
            SCOPED_TRACE(std::string(name) + " kind " + std::to_string(kind));
            TTemp copy = t;
            DisplayForm().Reset();
            SoundingAnalysisReport(copy, kind, 1, 1);
            ASSERT_FALSE(Lines().empty());
            EXPECT_EQ(Lines().back(), "#");
        }
    }
}

// Regenerate after a deliberate layout change:
//   NUBIVANE_HOME=build/lang build/tools/sounding/nubivane_sounding report
//     tests/data/upperair/report_small.tlp . 0 --marked --header 1 --out tests/data/upperair/report_small.golden.txt
TEST_F(SoundingReport, ReportGoldenLayout) {
    TTemp t = ReadFixture("report_small.tlp");
    DisplayForm().Reset();
    SoundingAnalysisReport(t, 0, 1, 1);
    nv::test::TempDir dir;
    const std::string out = dir.path().toStdString() + "/report.txt";
    ASSERT_TRUE(DisplayForm().SaveToFile(out, 0));
    EXPECT_EQ(test::ReadFileBytes(out), test::ReadFileBytes(test::DataPath("upperair/report_small.golden.txt")));
}

// The demo sounding's report from the driver, German and English, against reviewed copies:
// the language is the home's (German without settings; the English home holds both
// tables and chooses English). Regenerate after a deliberate change:
//   NUBIVANE_HOME=build/lang build/tools/sounding/nubivane_sounding report
//     demo/tlp/1993/05/04/1993050400.tlp 72357 0 --marked --out tests/data/upperair/report_demo.de.txt
TEST(AnalysisReport, DriverWritesTheDemoReportInEachLanguage) {
    nv::test::TempDir english;
    for (const char* table : {"NUBIVANE.De1", "NUBIVANE.De2", "NUBIVANE.En1", "NUBIVANE.En2"})
        ASSERT_TRUE(QFile::copy(QString(NUBIVANE_BINARY_DIR) + "/lang/" + table, english.path() + "/" + table));
    ASSERT_TRUE(test::WriteFileBytes((english.path() + "/nubivane.ini").toStdString(),
                                     "[NUBIVANE]\r\n\r\n[GENERAL]\r\nlanguage=English\r\n"));
    const struct {
        QString home;
        const char* golden;
    } cases[] = {{QString(NUBIVANE_BINARY_DIR) + "/lang", "upperair/report_demo.de.txt"},
                 {english.path(), "upperair/report_demo.en.txt"}};
    for (const auto& c : cases) {
        nv::test::TempDir dir;
        const QString out = dir.path() + "/report.txt";
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NUBIVANE_HOME", c.home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QString(NUBIVANE_BINARY_DIR) + "/tools/sounding/nubivane_sounding",
                {"report", QString(NUBIVANE_SOURCE_DIR) + "/demo/tlp/1993/05/04/1993050400.tlp", "72357", "0",
                 "--marked", "--out", out});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const std::string bytes = test::ReadFileBytes(out.toStdString());
        EXPECT_EQ(bytes.rfind("\f\n#72357 04.05.93 00 UTC NORMAN\n", 0), 0u) << c.golden;
        EXPECT_EQ(bytes.find("\xC2\xB0"), std::string::npos) << c.golden;  // cp1252, not UTF-8
        EXPECT_EQ(bytes, test::ReadFileBytes(test::DataPath(c.golden))) << c.golden;
    }
}

}  // namespace
}  // namespace nv
