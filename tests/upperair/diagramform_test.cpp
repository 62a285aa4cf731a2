// The diagram window over the program's diagram and the demo soundings: size steps, diagram
// kinds, the rubber band, the slot labels, the evaluation dispatcher and the page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include "foundation/shellservices.h"
#include "platform/canvas.h"
#include "support/test_support.h"
#include "foundation/dcolor.h"
#include "upperair/tdiagram.h"
#include "upperair/diagrampage.h"
#include "upperair/tempselect.h"
#include "upperair/ui/diagramform.h"
#include "upperair/ui/profilform.h"
#include "upperair/ui/tempselectform.h"

namespace nv {
namespace {

const std::string kNorman = "72357 04.05.93 00 UTC NORMAN";
const std::string kNormanJanuary = "72357 20.01.93 00 UTC NORMAN";

std::string DemoFile(const char* relative) { return std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/" + relative; }
std::string MayFile() { return DemoFile("1993/05/04/1993050400.tlp"); }
std::string JanuaryFile() { return DemoFile("1993/01/20/1993012000.tlp"); }

// The program's diagram, emptied and its settings put back after each test.
class DiagramWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedState_ = DiagramState();
        savedSettings_ = Settings();
        savedTerm_ = CurrentTerm();
        SaveDiagramColors(savedColours_);
        DiagramReset(GlobalDiagram());
        ResetDiagramState();
        TTempSelectForm::SelectEntries().clear();
    }
    void TearDown() override {
        DiagramReset(GlobalDiagram());
        TTempSelectForm::SelectEntries().clear();
        DiagramState() = savedState_;
        Settings() = savedSettings_;
        CurrentTerm() = savedTerm_;
        RestoreDiagramColors(savedColours_);
    }
    static void Hold(const std::string& header, const std::string& file) {
        ASSERT_TRUE(DiagramAddTemp(GlobalDiagram(), header, file)) << header;
    }
    // Pixels that differ from the background.
    static int Drawn(const QImage& image) {
        const QRgb bg = image.pixel(image.width() - 1, image.height() - 1);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != bg;
        return n;
    }

private:
    TDiagramState savedState_;
    ShellSettings savedSettings_;
    TermModel savedTerm_;
    DiagramColorSet savedColours_{};
};

TEST_F(DiagramWindowTest, DrawsTheHeldSoundingsWithWindsAndProfile) {
    TDiagramForm form;
    form.SetUnattended(true);
    form.resize(900, 700);
    form.DrawDiagram();
    const QImage empty = form.Picture();
    Hold(kNormanJanuary, JanuaryFile());
    Hold(kNorman, MayFile());
    form.DrawDiagram();
    const QImage held = form.Picture();
    ASSERT_EQ(held.size(), empty.size());
    // the curves and the winds of both soundings add to the background
    EXPECT_GT(Drawn(held), Drawn(empty) + 1000);
    const QRgb current = QColor(SoundingColor(GlobalDiagram(), 2).r, SoundingColor(GlobalDiagram(), 2).g,
                                SoundingColor(GlobalDiagram(), 2).b).rgb();
    int currentPixels = 0;
    for (int y = 0; y < held.height(); ++y)
        for (int x = 0; x < held.width(); ++x) currentPixels += held.pixel(x, y) == current;
    EXPECT_GT(currentPixels, 200);
    TProfilForm& profile = form.Profile();
    profile.ActivateHidden(1);
    profile.FormShow();
    EXPECT_GT(Drawn(profile.Picture()), 500);
    EXPECT_EQ(profile.windowTitle(), QString::fromLatin1(ProfileTitle(1).c_str()));
    // window and dock as the forecaster sees them
    form.show();
    form.DrawDiagram();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const QImage shot = form.grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromStdString(test::OutputPath("upperair/diagram_window.png"))));
    form.close();
}

TEST_F(DiagramWindowTest, RelSizeStaysInStepsWithinBounds) {
    TDiagramForm form;
    form.SetUnattended(true);
    for (auto [in, out] : std::vector<std::pair<int, int>>{{40, 50}, {120, 100}, {77, 70}, {60, 60}}) {
        form.SetRelSize(in);
        EXPECT_EQ(form.RelSize(), out) << in;
    }
    form.SetRelSize(100);
    form.StepRelSize(10);
    EXPECT_EQ(form.RelSize(), 100);
    form.SetRelSize(50);
    form.StepRelSize(-10);
    EXPECT_EQ(form.RelSize(), 50);
}

TEST_F(DiagramWindowTest, StueveThenSkewTGivesTheSamePicture) {
    Hold(kNorman, MayFile());
    TDiagramForm form;
    form.SetUnattended(true);
    form.resize(600, 500);
    form.SetKind(1);
    const QImage skew = form.Picture();
    form.SetKind(2);
    EXPECT_NE(form.Picture(), skew);
    EXPECT_TRUE(form.windowTitle().startsWith(QString::fromUtf8("St\u00fcve-")));
    form.SetKind(1);
    EXPECT_EQ(form.Picture(), skew);
    EXPECT_TRUE(form.windowTitle().startsWith("Skew T-log P -"));
}

TEST_F(DiagramWindowTest, BandDraggedUpOrLeftChangesNothing) {
    TDiagramForm form;
    form.SetUnattended(true);
    form.resize(600, 500);
    form.DrawDiagram();
    const TDiagramState before = DiagramState();
    form.ZoomBand({100, 100}, {50, 150});
    form.ZoomBand({100, 100}, {150, 50});
    EXPECT_EQ(DiagramState().upperPressure, before.upperPressure);
    EXPECT_EQ(DiagramState().lowerPressure, before.lowerPressure);
    form.ZoomBand({100, 100}, {150, 150});
    EXPECT_GT(DiagramState().upperPressure, before.upperPressure);
    EXPECT_LT(DiagramState().lowerPressure, before.lowerPressure);
}

TEST_F(DiagramWindowTest, ConvectionPanelInteractiveDirectInBatch) {
    Hold(kNorman, MayFile());
    TDiagramForm form;
    auto* panel = form.findChild<QWidget*>("ConvectionPanel");
    ASSERT_NE(panel, nullptr);
    for (int code : {131, 132, 151}) {
        panel->hide();
        form.SetUnattended(false);
        form.Evaluate(code);
        EXPECT_FALSE(panel->isHidden()) << code;
        panel->hide();
        form.SetUnattended(true);
        form.Selection().Clear();
        form.Evaluate(code);
        EXPECT_TRUE(panel->isHidden()) << code;
        EXPECT_EQ(form.Selection().codes, std::vector<int>{code});
    }
}

TEST_F(DiagramWindowTest, DispatcherTitlesAndAnchors) {
    struct Case { int code; const char* title; const char* anchor; };
    for (const Case& c : {Case{7, "", "profile.htm#tdif"}, Case{133, "Nullgradgrenzen", "tlevaluate.htm#frz"},
                          Case{141, "Maximale vertikale Windscherung", "profile.htm#shear"},
                          Case{152, "Freie Konvektion", "tlconvect.htm#freeconv"},
                          Case{15, "Schichtwolkenanalyse", "tlprofile.htm#top"},
                          Case{158, "", "tlevaluate.htm#fogslv"}}) {
        const TEvaluationInfo* info = FindEvaluation(c.code);
        ASSERT_NE(info, nullptr) << c.code;
        EXPECT_STREQ(info->title, c.title);
        EXPECT_STREQ(info->anchor, c.anchor);
    }
    EXPECT_EQ(FindEvaluation(999), nullptr);
    TTempSelection sel;
    for (int i = 0; i < 12; ++i) sel.Add(100 + i);
    EXPECT_EQ(sel.codes.size(), kMaxEvaluations);
    int profile = 0;
    EXPECT_EQ(EvaluateCode(141, nullptr, false, profile), EvaluationAction::None);  // nothing held
    Hold(kNorman, MayFile());
    EXPECT_EQ(EvaluateCode(141, nullptr, false, profile), EvaluationAction::Profile);
    EXPECT_EQ(profile, 4);
    EXPECT_EQ(EvaluateCode(999, nullptr, false, profile), EvaluationAction::Unsupported);
}

TEST_F(DiagramWindowTest, DeletingASlotReloadsTheSelection) {
    auto& entries = TTempSelectForm::SelectEntries();
    AddToSelectList(entries, kNorman, MayFile());
    AddToSelectList(entries, kNormanJanuary, JanuaryFile());
    TDiagramForm form;
    form.SetUnattended(true);
    TempSelectForm().AllSelectedTempsToDiagram();
    ASSERT_EQ(DiagramSoundingCount(), 2);
    form.DeleteSlot(1);
    ASSERT_EQ(DiagramSoundingCount(), 1);
    EXPECT_NE(DiagramSoundingAt(1)->Header.find(kNormanJanuary), std::string::npos);
    EXPECT_EQ(DiagramCurrentSlot(), 1);
}

TEST_F(DiagramWindowTest, PageBitmapColourAndMonochrome) {
    Hold(kNorman, MayFile());
    QTemporaryDir dir;
    TDiagramPage page;
    const std::string bmp = dir.path().toStdString() + "/page.bmp";
    ASSERT_TRUE(DiagramPageToFile(bmp, 400, 300, 1, page));
    QImage read(QString::fromStdString(bmp));
    ASSERT_EQ(read.size(), QSize(400, 300));
    bool coloured = false;
    for (int y = 0; y < 300 && !coloured; ++y)
        for (int x = 0; x < 400; ++x) {
            const QColor c = read.pixelColor(x, y);
            if (c.red() != c.green() || c.green() != c.blue()) coloured = true;
        }
    EXPECT_TRUE(coloured);
    page.mono = true;
    ASSERT_TRUE(DiagramPageToFile(bmp, 400, 300, 1, page));
    read = QImage(QString::fromStdString(bmp));
    for (int y = 0; y < 300; y += 3)
        for (int x = 0; x < 400; x += 3) {
            const QColor c = read.pixelColor(x, y);
            ASSERT_TRUE(c.red() == c.green() && c.green() == c.blue()) << x << "," << y;
        }
    // a write that cannot succeed leaves nothing
    const std::string bad = dir.path().toStdString() + "/missing/dir/page.bmp";
    EXPECT_FALSE(DiagramPageToFile(bad, 100, 100, 1, TDiagramPage{}));
}

TEST_F(DiagramWindowTest, ProfileActivationAnchorsAndTextColumns) {
    TDiagramForm form;
    TProfilForm& p = form.Profile();
    p.ActivateHidden(18);
    EXPECT_TRUE(p.ShowWhenDrawn());
    EXPECT_EQ(p.Active(), 18);
    for (int off : {0, 19}) {
        p.ActivateHidden(18);
        p.ActivateHidden(off);
        EXPECT_FALSE(p.ShowWhenDrawn()) << off;
    }
    EXPECT_EQ(ProfileHelpAnchor(18), "tlprofile.htm#sonic");
    EXPECT_EQ(ProfileHelpAnchor(10), "lxtemp.htm#humid");
    EXPECT_EQ(ProfileHelpAnchor(0), "");
    const auto rows = ProfileValueColumns({{" 1000   1.0", "  900   2.0", "  800   3.0"}, {"1000 10.0"}}, 1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "  800   3.0" + std::string(11, ' '));  // top first, missing line padded
    EXPECT_EQ(rows[2], " 1000   1.0  1000 10.0");
    for (const std::string& r : rows) EXPECT_EQ(r.size(), rows[0].size());
    p.Adjust();  // the diagram window is hidden: nothing happens
}

}  // namespace
}  // namespace nv
