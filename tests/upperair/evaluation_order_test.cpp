// One sounding evaluated in different orders gives one answer: the maximum
// temperature, the insolation it used and the thunderstorm lines do not depend
// on what ran before, in the diagram batch and in the diagram window. The
// sounding is Norman's of 4 May 1993 (the sample's levels) at the morning term,
// so that the day's heating lies ahead of it; its moist layers give a cloud
// analysis that would let through a fifth of the sunshine.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "diagram_test_support.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "platform/paths.h"
#include "support/test_support.h"
#include "upperair/diagrameval.h"
#include "upperair/tconvect.h"
#include "upperair/tdiagram.h"
#include "upperair/tempselect.h"
#include "upperair/treport.h"
#include "upperair/ttemps.h"
#include "upperair/ui/diagramform.h"
#include "upperair/ui/tempselectform.h"

namespace nv {
namespace {

const std::string kMorning = "72357 04.05.93 12 UTC NORMAN";

// The sample's Norman sounding moved to 12 UTC (6 in the morning there).
std::string MorningSounding() {
    std::string text = test::ReadFileBytes(std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/1993/05/04/1993050400.tlp");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"04.05.93 00 UTC", "04.05.93 12 UTC"},
                                   {"199305040000", "199305041200"}}) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
}

// The lines from the heating forecast's heading up to the section's closing "#".
std::vector<std::string> HeatingSection(const std::string& text, const std::string& heading) {
    std::vector<std::string> lines;
    bool in = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == heading) in = true;
        if (in && line == "#") break;
        if (in) lines.push_back(line);
    }
    return lines;
}

bool Holds(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// "-K 16,3" and "-K 3,16" (and "-K 3" alone): the cloud analysis before the
// maximum temperature changes nothing in it; full sunshine, and the text says
// so. The thermals ("-K 4") note the sounding's clouds in their outlook whether
// or not the cloud analysis ran before them.
TEST(EvaluationOrder, DiagramBatchGivesOneAnswerWhateverTheOrderOfK) {
    test::TempDir home;
    ASSERT_TRUE(test::CopyDemoHome(home.path()));
    ASSERT_TRUE(test::WriteFileBytes((home.path() + "/tlp/1993/05/04/1993050412.tlp").toStdString(), MorningSounding()));
    const struct {
        const char* heading;
        std::vector<const char*> orders;
        std::vector<std::string> holds;
    } cases[] = {
        {"Convection and daily maximum", {"16,3", "3,16", "3"},
         {"30.2 \xB0" "C", "100 % GOLD (full sunshine, stratiform clouds not chosen)"}},
        {"Thermals", {"4", "16,4", "4,16"}, {"Outlook gusty cloudy"}},
    };
    for (const auto& c : cases) {
        std::optional<std::vector<std::string>> first;
        for (const char* k : c.orders) {
            SCOPED_TRACE(k);
            const QString out = QString("k") + QString(k).replace(',', '_');
            ASSERT_EQ(
                test::RunProgram(home.path(), {"-X", "tlogp", "-I", "1993050412.tlp", "-S", "72357", "-K", k, "-O", out}),
                0);
            const std::string text = test::ReadFileBytes((home.path() + "/out/" + out + ".out").toStdString());
            const std::vector<std::string> section = HeatingSection(text, c.heading);
            ASSERT_FALSE(section.empty()) << text;
            for (const std::string& part : c.holds) EXPECT_TRUE(Holds(section, part)) << text;
            if (!first) first = section;
            else EXPECT_EQ(section, *first);
        }
    }
}

class EvaluationOrderWindow : public ::testing::Test {
protected:
    void SetUp() override {
        saved_.emplace();
        language_ = Language();
        platform::SetHomeDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
        ASSERT_TRUE(LoadLanguage(Language(), "NUBIVANE", 2));  // English
        platform::SetHomeDirectory({});
        file_ = dir_.path().toStdString() + "/1993050412.tlp";
        ASSERT_TRUE(test::WriteFileBytes(file_, MorningSounding()));
        DiagramReset(GlobalDiagram());
        ResetDiagramState();
        TTempSelectForm::SelectEntries().clear();
    }
    void TearDown() override {
        DiagramReset(GlobalDiagram());
        TTempSelectForm::SelectEntries().clear();
        Language() = language_;
        saved_->Restore();
    }
    // The window as the user meets it, the sounding freshly held.
    void Open(TDiagramForm& form) {
        DiagramReset(GlobalDiagram());
        ASSERT_TRUE(DiagramAddTemp(GlobalDiagram(), kMorning, file_));
        form.SetUnattended(true);
        form.resize(900, 700);
        form.DrawDiagram();
        form.SetUnattended(false);
    }
    // Evaluation > Maximum temperature (GOLD) (or another item of the panel),
    // the panel as it opens (or with "use stratiform clouds" ticked), OK: what
    // the output window shows.
    static std::vector<std::string> Gold(TDiagramForm& form, int& insolationShown, bool stratus = false,
                                         const char* item = "TGoldMN") {
        form.findChild<QAction*>(item)->trigger();
        insolationShown = static_cast<int>(form.findChild<QDoubleSpinBox*>("SunEdit")->value());
        if (stratus) form.findChild<QCheckBox*>("StratusBox")->setChecked(true);
        form.findChild<QPushButton*>("ConvectionOK")->click();
        return DisplayForm().MemoLines();
    }

    std::string file_;

private:
    nv::test::TempDir dir_;
    std::optional<test::SavedDiagramWorld> saved_;
    TLanguage language_;
};

// GOLD alone, after "Free convection" (whose parcel from the LFC brings hail),
// after the stratiform cloud analysis and after GOLD and Thermals through the
// panel: the same text, line for line.
TEST_F(EvaluationOrderWindow, GoldGivesTheSameTextWhateverRanBefore) {
    std::optional<std::vector<std::string>> alone;
    for (const std::vector<int>& before : std::vector<std::vector<int>>{{}, {152}, {15}, {131, 132}}) {
        SCOPED_TRACE(before.empty() ? 0 : before.back());
        TDiagramForm form;
        Open(form);
        for (int code : before) {
            int shown = 0;
            if (code == 131 || code == 132) Gold(form, shown, false, code == 131 ? "TGoldMN" : "ThermikMN");
            else form.Evaluate(code);
            if (code == 152) {
                ASSERT_TRUE(Holds(DisplayForm().MemoLines(), GetLangText(1651)));  // hail
            }
        }
        int insolation = 0;
        const std::vector<std::string> gold = Gold(form, insolation);
        EXPECT_EQ(insolation, 100);
        EXPECT_TRUE(Holds(gold, "30.2 \xB0" "C"));
        EXPECT_TRUE(Holds(gold, "100 % GOLD (" + GetLangText(kInsolationFullText) + ")"));
        EXPECT_FALSE(Holds(gold, GetLangText(1651)));  // the CCL parcel brings no hail
        if (!alone) alone = gold;
        else EXPECT_EQ(gold, *alone);
    }
}

// Thermals alone and after the stratiform cloud analysis or the complete
// evaluation (both of which report the clouds): one text, which notes the clouds.
TEST_F(EvaluationOrderWindow, ThermalsGiveTheSameTextWhateverRanBefore) {
    std::optional<std::vector<std::string>> alone;
    for (int before : {0, 15, 100}) {
        SCOPED_TRACE(before);
        TDiagramForm form;
        Open(form);
        if (before != 0) form.Evaluate(before);
        int insolation = 0;
        const std::vector<std::string> thermals = Gold(form, insolation, false, "ThermikMN");
        EXPECT_TRUE(Holds(thermals, GetLangText(1683) + GetLangText(1684) + GetLangText(1685)));
        if (!alone) alone = thermals;
        else EXPECT_EQ(thermals, *alone);
    }
}

// Ticked, "use stratiform clouds" lets the diagnosed clouds lower the
// insolation, says so, and holds for the evaluations that follow; unticked
// again, the full sunshine is back.
TEST_F(EvaluationOrderWindow, StratiformCloudsLowerTheInsolationWhenAskedFor) {
    TDiagramForm form;
    Open(form);
    int insolation = 0;
    const std::vector<std::string> clouds = Gold(form, insolation, true);
    const TTemp& held = *DiagramSoundingAt(1);
    EXPECT_EQ(held.SunshineFactor, 20);
    EXPECT_TRUE(Holds(clouds, "20 % GOLD (" + GetLangText(kInsolationCloudsText) + " Cl 7/8 Cm 4/8 Ch 8/8)"));
    EXPECT_TRUE(Holds(clouds, "25.1 \xB0" "C"));
    EXPECT_EQ(Gold(form, insolation), clouds);
    EXPECT_EQ(insolation, 100);  // the panel shows what the user gave, not the clouds' share
    EXPECT_TRUE(form.findChild<QCheckBox*>("StratusBox")->isChecked());

    form.findChild<QAction*>("TGoldMN")->trigger();
    form.findChild<QCheckBox*>("StratusBox")->setChecked(false);
    form.findChild<QDoubleSpinBox*>("SunEdit")->setValue(60);
    form.findChild<QPushButton*>("ConvectionOK")->click();
    EXPECT_TRUE(Holds(DisplayForm().MemoLines(), "60 % GOLD (" + GetLangText(kInsolationGivenText) + ")"));
}

// The window's complete evaluation writes the sounding's header and the
// sunshine block once, at its top; the cloud analysis follows in its place.
TEST_F(EvaluationOrderWindow, CompleteEvaluationWritesItsHeaderAndSunshineOnce) {
    TDiagramForm form;
    Open(form);
    DisplayForm().Reset();
    form.findChild<QAction*>("AuswertungMN")->trigger();
    const std::vector<std::string> lines = DisplayForm().MemoLines();
    const auto count = [&](const std::string& line) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return Trim(l) == Trim(line); });
    };
    EXPECT_EQ(count(kMorning), 1);
    EXPECT_EQ(count(GetLangText(1631)), 1);  // the sunshine block's title
    EXPECT_EQ(count(GetLangText(1656)), 1);  // the cloud analysis's
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), kMorning);
}

// "Cumulus convection" gives the level of free convection and the thunderstorm
// analysis as the diagram batch ("-K 2") and the sounding tool's report give
// them: no CAPE of a parcel of its own from the LFC (that is "Free convection"'s).
TEST_F(EvaluationOrderWindow, CumulusConvectionPrintsWhatTheBatchAndTheToolPrint) {
    TDiagramForm form;
    Open(form);
    int shown = 0;
    const std::vector<std::string> window = Gold(form, shown, false, "CumulusMN");

    test::TempDir home;
    ASSERT_TRUE(test::CopyDemoHome(home.path()));
    const QString file = home.path() + "/tlp/1993/05/04/1993050412.tlp";
    ASSERT_TRUE(test::WriteFileBytes(file.toStdString(), MorningSounding()));
    ASSERT_EQ(test::RunProgram(home.path(), {"-X", "tlogp", "-I", "1993050412.tlp", "-S", "72357", "-K", "2", "-O", "k2"}), 0);
    ASSERT_EQ(test::RunBuiltProgram("tools/sounding/nubivane_sounding", home.path(),
                                    {"report", file, "72357", "2", "--marked", "--out", home.path() + "/tool.txt"}),
              0);
    // from the condensation level on, without the separator lines
    const auto convection = [](const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if ((!out.empty() || l.rfind(Trim(GetLangText(1630)), 0) == 0) && l != "#") out.push_back(l);
        return out;
    };
    const auto fileLines = [](const QString& path) {
        std::vector<std::string> lines;
        const std::string text = test::ReadFileBytes(path.toStdString());
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            lines.push_back(text.substr(at, end - at));
            if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
        }
        return lines;
    };
    const std::vector<std::string> expected = convection(window);
    ASSERT_TRUE(Holds(expected, GetLangText(1639))) << "the thunderstorm analysis";
    EXPECT_EQ(convection(fileLines(home.path() + "/out/k2.out")), expected);
    EXPECT_EQ(convection(fileLines(home.path() + "/tool.txt")), expected);
}

// The complete evaluation ("-K C", the tool's report kind 0, the window's
// complete evaluation) of a winter sounding without a 0 degC level, a tropical
// one and the sample's: the same text alone and after every other evaluation of
// the report on the same sounding (nothing of the one before carries over), and
// the batch's text equals the tool's line for line.
TEST(EvaluationOrder, CompleteEvaluationGivesOneTextWhateverRanBefore) {
    const TLanguage language = Language();
    platform::SetHomeDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
    ASSERT_TRUE(LoadLanguage(Language(), "NUBIVANE", 2));
    platform::SetHomeDirectory({});
    const std::string src = NUBIVANE_SOURCE_DIR, built = src + "/tests/data/upperair/extreme_profiles.tlp";
    const struct {
        std::string file, key;
    } soundings[] = {
        {built, "ARCTIC"}, {built, "TROPICAL"}, {src + "/demo/tlp/1993/05/04/1993050400.tlp", "NORMAN"},
        {src + "/demo/tlp/1993/01/20/1993012000.tlp", "NORMAN"},
    };
    const auto complete = [](TTemp& t) {
        DisplayForm().Reset();
        DisplayForm().ClearMemo();
        SoundingAnalysisReport(t, 100, 1, 1);
        return DisplayForm().MemoLines();
    };
    for (const auto& s : soundings) {
        SCOPED_TRACE(s.key);
        TTempFile f;
        TTemp fresh;
        ASSERT_TRUE(TempFileFind(f, s.file, s.key, fresh));
        TTemp t = fresh;
        const std::vector<std::string> alone = complete(t);
        ASSERT_TRUE(Holds(alone, GetLangText(1639))) << "the thunderstorm analysis";
        for (int before : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16, 101, 102}) {
            SCOPED_TRACE(before);
            t = fresh;
            DisplayForm().ClearMemo();
            SoundingAnalysisReport(t, before, 1, 1);
            EXPECT_EQ(complete(t), alone);
        }
    }
    Language() = language;

    // the winter sounding through the batch and the tool
    test::TempDir home;
    ASSERT_TRUE(test::CopyDemoHome(home.path()));
    const std::string arctic = [&] {
        const std::string text = test::ReadFileBytes(built);
        return text.substr(0, text.find("Temp 99102"));
    }();
    const QString file = home.path() + "/tlp/2020/01/15/2020011500.tlp";
    ASSERT_TRUE(test::WriteFileBytes(file.toStdString(), arctic));
    for (const char* k : {"C", "6,C", "T,C"}) {
        SCOPED_TRACE(k);
        ASSERT_EQ(test::RunProgram(home.path(), {"-X", "tlogp", "-I", "2020011500.tlp", "-S", "99101", "-K", k, "-O", "kc"}), 0);
        ASSERT_EQ(test::RunBuiltProgram("tools/sounding/nubivane_sounding", home.path(),
                                        {"report", file, "99101", "0", "--header", "1", "--marked", "--out",
                                         home.path() + "/tool.txt"}),
                  0);
        // the complete evaluation is the last part of the batch's text
        const std::string batch = test::ReadFileBytes((home.path() + "/out/kc.out").toStdString());
        const std::string tool = test::ReadFileBytes((home.path() + "/tool.txt").toStdString());
        ASSERT_FALSE(tool.empty());
        // after the header block, whose last line is "#"
        const std::size_t block = tool.find("=\n#\n") != std::string::npos ? tool.find("=\n#\n") + 4
                                                                             : tool.find("=\r\n#\r\n") + 6;
        const std::string body = tool.substr(block);
        ASSERT_GE(batch.size(), body.size());
        EXPECT_EQ(batch.substr(batch.size() - body.size()), body);
    }
}

}  // namespace
}  // namespace nv
