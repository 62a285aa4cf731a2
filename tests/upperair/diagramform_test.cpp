// The diagram window over the program's diagram and the demo soundings: size steps, diagram
// kinds, the rubber band, the slot labels, the evaluation dispatcher and the page.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <cmath>
#include <optional>
#include <utility>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>

#include <sstream>

#include "foundation/shellsettings.h"
#include "foundation/dlingua.h"
#include "foundation/meteor.h"
#include "gif/gifcodec.h"
#include "platform/canvas.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/prompter.h"
#include "upperair/humidity.h"
#include "support/test_support.h"
#include "diagram_test_support.h"
#include "foundation/dcolor.h"
#include "foundation/display.h"
#include "upperair/tdiagram.h"
#include <algorithm>
#include "foundation/dstring.h"
#include "upperair/tconvect.h"
#include "upperair/treport.h"
#include "upperair/diagrampage.h"
#include "upperair/tempselect.h"
#include "upperair/ui/diagramform.h"
#include "upperair/ui/profilform.h"
#include "upperair/ui/tempselectform.h"
#include "foundation/ui/displaywindow.h"

#include <QDir>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>

namespace nv {
namespace {

const std::string kNorman = "72357 04.05.93 00 UTC NORMAN";
const std::string kNormanJanuary = "72357 20.01.93 00 UTC NORMAN";

std::string DemoFile(const char* relative) { return std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/" + relative; }
std::string MayFile() { return DemoFile("1993/05/04/1993050400.tlp"); }
std::string JanuaryFile() { return DemoFile("1993/01/20/1993012000.tlp"); }
std::string MarchFile() { return DemoFile("1993/03/14/1993031400.tlp"); }

// The window drawn as a page run draws it: no questions, a fixed size.
void DrawUnattended(TDiagramForm& form) {
    form.SetUnattended(true);
    form.resize(900, 700);
    form.DrawDiagram();
}

// The program's diagram, emptied and its settings put back after each test.
class DiagramWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_.emplace();
        DiagramReset(GlobalDiagram());
        ResetDiagramState();
        TTempSelectForm::SelectEntries().clear();
    }
    void TearDown() override {
        DiagramReset(GlobalDiagram());
        DiagramSetOption(GlobalDiagram(), 0);
        DiagramInit(GlobalDiagram(), 0, 0, 479, 639);  // the size the program starts with
        DiagramSetSize(GlobalDiagram(), 0, 0);
        TTempSelectForm::SelectEntries().clear();
        saved_->Restore();
    }
    static void Hold(const std::string& header, const std::string& file) {
        ASSERT_TRUE(DiagramAddTemp(GlobalDiagram(), header, file)) << header;
    }
    // The window drawn and then used as the user uses it: its convection panel's dew point and OK.
    static std::pair<QDoubleSpinBox*, QPushButton*> AskedConvectionPanel(TDiagramForm& form) {
        DrawUnattended(form);
        form.SetUnattended(false);
        return {form.findChild<QDoubleSpinBox*>("DewEdit"), form.findChild<QPushButton*>("ConvectionOK")};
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
    std::optional<test::SavedDiagramWorld> saved_;
};

TEST_F(DiagramWindowTest, DrawsTheHeldSoundingsWithWindsAndProfile) {
    TDiagramForm form;
    DrawUnattended(form);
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

TEST_F(DiagramWindowTest, EvaluationsAndHodographDrawAndWrite) {
    Hold(kNorman, MayFile());
    TDiagramForm form;
    DrawUnattended(form);
    const QImage before = form.Picture();
    form.Evaluate(152);  // free convection: the parcel from the LFC is drawn and CAPE written
    EXPECT_NE(form.Picture(), before);
    EXPECT_GT(DisplayForm().MemoLines().size(), 3u);
    // the CAPE of the parcel from the LFC says so; the CCL's label stays the CCL parcel's
    const auto& lines = DisplayForm().MemoLines();
    const auto labelled = [&](int text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.rfind(Trim(GetLangText(text)), 0) == 0; });
    };
    EXPECT_TRUE(labelled(kLfcParcelCapeText));
    form.Picture().save(QString::fromStdString(test::OutputPath("upperair/diagram_lfc.png")));
    form.DrawDiagram();
    form.HodoGraph();
    ASSERT_FALSE(DisplayForm().Page().isNull());
    EXPECT_GT(Drawn(DisplayForm().Page()), 300);
    DisplayForm().Page().save(QString::fromStdString(test::OutputPath("upperair/hodograph.png")));
}

TEST_F(DiagramWindowTest, SoundingsAddedElsewhereJoinTheSelectionOnce) {
    DiagramInit(GlobalDiagram(), 0, 0, 479, 639);
    Hold(kNorman, MayFile());
    Hold(kNormanJanuary, JanuaryFile());
    auto& entries = TTempSelectForm::SelectEntries();
    ASSERT_EQ(entries.size(), 2u);
    TempSelectForm().AllSelectedTempsToDiagram();  // reloading does not list them again
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(DiagramSoundingCount(), 2);
    DiagramReset(GlobalDiagram());
    EXPECT_TRUE(entries.empty());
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

// Evaluation > Maximum temperature on Norman: the panel starts at the
// sounding's own dew point, and OK without an edit gives what the batch's
// complete evaluation gives; an edited dew point goes into the sounding.
TEST_F(DiagramWindowTest, ConvectionPanelStartsAtTheSoundingAndOkAloneChangesNothing) {
    Hold(kNorman, MayFile());
    TTemp batch = *DiagramSoundingAt(1);
    DisplayForm().Reset();
    SoundingAnalysisReport(batch, 100, 1, 1);
    ASSERT_LT(batch.CloudTexts[0].ConvectionTemp.value_or(NAN), 90);

    TDiagramForm form;
    const auto [dew, ok] = AskedConvectionPanel(form);
    ASSERT_TRUE(dew && ok);
    form.findChild<QAction*>("TGoldMN")->trigger();
    EXPECT_DOUBLE_EQ(dew->value(), 19.0);
    ok->click();
    const TTemp& held = *DiagramSoundingAt(1);
    EXPECT_DOUBLE_EQ(held.SurfaceDewpoint, 19.0);
    EXPECT_DOUBLE_EQ(held.MixingHeightPercent, 10.0);
    EXPECT_DOUBLE_EQ(held.CloudTexts[0].ConvectionTemp.value_or(NAN), batch.CloudTexts[0].ConvectionTemp.value_or(NAN));
    EXPECT_EQ(held.CloudTexts[0].CclHeightText, batch.CloudTexts[0].CclHeightText);

    form.findChild<QAction*>("TGoldMN")->trigger();
    dew->setValue(12.0);
    ok->click();
    EXPECT_DOUBLE_EQ(held.SurfaceDewpoint, 12.0);
    EXPECT_GT(held.CloudTexts[0].ConvectionTemp.value_or(NAN), batch.CloudTexts[0].ConvectionTemp.value_or(NAN) + 1);
    // the panel shows what the sounding now holds
    form.findChild<QAction*>("ThermikMN")->trigger();
    EXPECT_DOUBLE_EQ(dew->value(), 12.0);
}

// Norman without its ground dew point: the panel shows "/", OK alone gives no
// parcel, and the dew point typed in gives the parcels of the whole sounding.
TEST_F(DiagramWindowTest, ConvectionPanelGivesTheMissingGroundDewpoint) {
    const TLanguage language = Language();
    platform::SetHomeDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
    ASSERT_TRUE(LoadLanguage(Language(), "NUBIVANE", 2));
    platform::SetHomeDirectory({});
    Hold(kNorman, MayFile());
    TTemp batch = *DiagramSoundingAt(1);
    DisplayForm().Reset();
    SoundingAnalysisReport(batch, 100, 1, 1);
    ASSERT_LT(batch.CloudTexts[1].ConvectionTemp.value_or(NAN), 90);
    DiagramReset(GlobalDiagram());
    nv::test::TempDir dir;
    std::string text = test::ReadFileBytes(MayFile());
    const std::string ground = "959 345.0 22.2 19.0";
    ASSERT_NE(text.find(ground), std::string::npos);
    text.replace(text.find(ground), ground.size(), "959 345.0 22.2 /");
    const std::string file = dir.path().toStdString() + "/1993050400.tlp";
    ASSERT_TRUE(test::WriteFileBytes(file, text));
    Hold(kNorman, file);

    TDiagramForm form;
    const auto [dew, ok] = AskedConvectionPanel(form);
    ASSERT_TRUE(dew && ok);
    form.findChild<QAction*>("TGoldMN")->trigger();
    EXPECT_EQ(dew->text(), "/");
    DisplayForm().Reset();
    ok->click();
    const TTemp& held = *DiagramSoundingAt(1);
    const auto& lines = DisplayForm().MemoLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), GetLangText(7609)), lines.end());
    EXPECT_FALSE(held.CloudTexts[0].ConvectionTemp.has_value());

    form.findChild<QAction*>("ThermikMN")->trigger();
    dew->setValue(19.0);
    ok->click();
    for (std::size_t k : {0u, 1u}) {
        EXPECT_EQ(held.CloudTexts[k].ConvectionTemp, batch.CloudTexts[k].ConvectionTemp) << k;
        EXPECT_EQ(held.CloudTexts[k].CclHeightText, batch.CloudTexts[k].CclHeightText) << k;
    }
    Language() = language;
}

// The flight-level table of one sounding shows whole on a small screen, down
// to its ground row.
TEST_F(DiagramWindowTest, FlightLevelTableShowsItsGroundRow) {
    TDisplayForm::SetScreenSizeForTests(QSize(800, 600));
    TDisplayWindow output(DisplayForm());
    Hold(kNorman, MayFile());
    TDiagramForm form;
    DrawUnattended(form);
    form.SetUnattended(false);
    form.findChild<QAction*>("WindflaechenMN")->trigger();
    ASSERT_FALSE(DisplayForm().MemoLines().empty());
    EXPECT_EQ(DisplayForm().MemoLines().back().rfind("  SFC", 0), 0u) << DisplayForm().MemoLines().back();
    EXPECT_FALSE(DisplayForm().Geometry().vScroll) << DisplayForm().Page().height();
    output.close();
    TDisplayForm::SetScreenSizeForTests(QSize());
}

TEST_F(DiagramWindowTest, DispatcherTitlesAndAnchors) {
    platform::SetHomeDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
    ASSERT_TRUE(LoadLanguage(Language(), "NUBIVANE", 1));
    platform::SetHomeDirectory({});
    struct Case { int code; const char* title; const char* anchor; };
    for (const Case& c : {Case{7, "", "profile.htm#tdif"}, Case{133, "Nullgradgrenzen", "tlevaluate.htm#frz"},
                          Case{141, "Maximale vertikale Windscherung", "profile.htm#shear"},
                          Case{152, "Freie Konvektion", "tlconvect.htm#freeconv"},
                          Case{15, "Schichtwolkenanalyse", "tlprofile.htm#top"},
                          Case{158, "", "tlevaluate.htm#fogslv"}}) {
        const TEvaluationInfo* info = FindEvaluation(c.code);
        ASSERT_NE(info, nullptr) << c.code;
        EXPECT_EQ(EvaluationTitle(c.code), c.title);
        EXPECT_STREQ(info->anchor, c.anchor);
    }
    Language() = TLanguage{};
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
    nv::test::TempDir dir;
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

// The page of the diagram batch with its texts ("-K 5", the stability indices).
TEST_F(DiagramWindowTest, BatchPageShowsEveryTextLineWholeAndUsesThePage) {
    platform::SetHomeDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
    ASSERT_TRUE(LoadLanguage(Language(), "NUBIVANE", 1));
    platform::SetHomeDirectory({});
    Hold(kNorman, MayFile());
    DisplayForm().Reset();
    SoundingAnalysisReport(*DiagramSoundingAt(1), 5, 1, 1);
    Language() = TLanguage{};
    TDiagramPage page;
    page.unattended = true;
    page.texts = DisplayForm().MemoLines();
    std::vector<std::string> wanted;
    for (const std::string& l : page.texts)
        if (l.size() >= 2 && l[0] != '#') wanted.push_back(l);
    ASSERT_GT(wanted.size(), 5u);
    const bool indices = std::any_of(wanted.begin(), wanted.end(),
                                     [](const std::string& l) { return l.find("TotalTotals") != std::string::npos; });
    ASSERT_TRUE(indices);
    struct Case {
        int width, height, pageMode;
        bool profile;
    };
    for (const Case& c : {Case{1024, 768, 1, false}, Case{768, 1024, 1, false}, Case{1024, 768, 2, true},
                          Case{600, 450, 1, false}}) {
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        page.profileVisible = c.profile;
        page.profile = 4;
        RecordingCanvas canvas(c.width, c.height);
        DiagramPageDraw(canvas, c.height, 2, c.pageMode, c.width, page);
        std::string shown;
        std::vector<std::string> rows;
        int rightmost = 0, diagramSide = 0;
        bool titled = false;
        for (const Primitive& p : canvas.primitives) {
            if (p.kind == Primitive::Kind::Image) {
                rightmost = std::max(rightmost, p.points[1].x);
                if (diagramSide == 0) diagramSide = p.points[1].x - p.points[0].x;
            }
            if (p.kind != Primitive::Kind::Text) continue;
            titled = titled || p.text == ProfileTitle(4);
            RecordingCanvas metric(1, 1);
            metric.SetFont(p.font);
            if (p.points[0].y > 40) rightmost = std::max(rightmost, p.points[0].x + metric.TextWidth(p.text));
            // Nothing runs over the page's edges.
            EXPECT_GE(p.points[0].x, 0) << what << " " << p.text;
            EXPECT_LE(p.points[0].x + metric.TextWidth(p.text), c.width) << what << " " << p.text;
            EXPECT_LE(p.points[0].y + metric.TextHeight(p.text), c.height) << what << " " << p.text;
            shown += p.text;
            rows.push_back(p.text);
        }
        // Every line of the texts is on the page, whole (a line too long goes on in the next).
        auto solid = [](std::string t) {
            t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
            return t;
        };
        for (const std::string& l : wanted) EXPECT_NE(solid(shown).find(solid(l)), std::string::npos) << what << ": " << l;
        // Each line begins a row of its own with its columns as the window shows them:
        // the level table and the indices beside it keep their gaps.
        for (const std::string& l : wanted)
            EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&l](std::string r) {
                while (!r.empty() && r.back() == ' ') r.pop_back();
                return r.size() >= std::min<std::size_t>(l.size(), 20) && l.rfind(r, 0) == 0;
            })) << what << ": " << l;
        // Diagram, profile and texts fill the page; the diagram takes the larger part.
        EXPECT_GT(rightmost, c.width * 3 / 4) << what;
        EXPECT_GT(diagramSide, std::min(c.width, c.height) / 2) << what;
        EXPECT_EQ(titled, c.profile) << what;
    }
}

// A narrow profile keeps its tick labels apart; a grey background keeps its grid.
TEST_F(DiagramWindowTest, NarrowProfileLabelsStayApartAndTheGridShows) {
    Hold(kNorman, MayFile());
    TTempDiagram& d = GlobalDiagram();
    DiagramSetRange(d, 150, 600);
    DiagramSetSize(d, 150, 600);
    DiagramColorRef(kDiagramBackground) = Rgb{128, 128, 128};
    RecordingCanvas c(150, 600);
    ASSERT_TRUE(DiagramDrawProfile(d, c, 1));
    std::vector<std::pair<int, int>> spans;
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Text && p.points[0].y <= 2) {
            RecordingCanvas metric(1, 1);
            metric.SetFont(p.font);
            spans.emplace_back(p.points[0].x, p.points[0].x + metric.TextWidth(p.text));
        }
    ASSERT_GE(spans.size(), 3u);
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i) EXPECT_GT(spans[i].first, spans[i - 1].second);
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Line && p.points[0].x == p.points[1].x) {
            EXPECT_NE(p.pen.color, (Rgb{128, 128, 128}));
        }
}

// A profile's unit under its last tick stays inside the picture, on the narrow
// profile of the batch page too; the mixing-ratio profile names each
// sounding's precipitable water, or says that it lacks the ground for it.
TEST_F(DiagramWindowTest, ProfileUnitsStayInsideAndPrecipitableWaterShows) {
    platform::SetHomeDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
    ASSERT_TRUE(LoadLanguage(Language(), "NUBIVANE", 2));
    platform::SetHomeDirectory({});
    Hold(kNorman, MayFile());
    TTempDiagram& d = GlobalDiagram();
    for (int width : {120, 200, 360})
        for (int no : {1, 3, 4, 5, 18}) {
            DiagramSetRange(d, width, 600);
            DiagramSetSize(d, width, 600);
            RecordingCanvas c(width, 600);
            ASSERT_TRUE(DiagramDrawProfile(d, c, no));
            bool unit = false;
            for (const Primitive& p : c.primitives) {
                if (p.kind != Primitive::Kind::Text || p.text.empty() || p.text[0] != '[') continue;
                unit = true;
                RecordingCanvas metric(1, 1);
                metric.SetFont(p.font);
                EXPECT_GE(p.points[0].x, 0) << no << " " << width;
                EXPECT_LE(p.points[0].x + metric.TextWidth(p.text), width) << no << " " << width << " " << p.text;
            }
            EXPECT_TRUE(unit) << no;
        }
    ASSERT_TRUE(DiagramLoadTemp(d, "71119 14.03.93 00 UTC EDMONTON", MarchFile()));  // no ground level
    DisplayForm().Reset();
    DiagramSetRange(d, 360, 600);
    DiagramSetSize(d, 360, 600);
    RecordingCanvas c(360, 600);
    ASSERT_TRUE(DiagramDrawProfile(d, c, 11));
    std::vector<std::string> water;
    for (const Primitive& p : c.primitives)
        if (p.kind == Primitive::Kind::Text && p.text.rfind("Precipitable water: ", 0) == 0) water.push_back(p.text);
    ASSERT_EQ(water.size(), 2u);
    EXPECT_NE(std::find_if(water.begin(), water.end(), [](const std::string& w) { return w.find(" mm") != std::string::npos; }),
              water.end());
    EXPECT_NE(std::find(water.begin(), water.end(), "Precipitable water: no ground level"), water.end());
    EXPECT_TRUE(DisplayForm().MemoLines().empty());  // nothing goes to the output window
    Language() = TLanguage{};
}

// A wind turning across north leaves a gap, not a line across the profile.
TEST_F(DiagramWindowTest, WindDirectionAcrossNorthIsNoLineAcross) {
    TTemp t = test::MakeSounding({{1000, 10, 5}, {500, -20, -30}}, {{1000, 350, 10}, {900, 10, 12}, {800, 20, 15}});
    TTempDiagram& d = GlobalDiagram();
    DiagramSlot(d, 1) = t;
    d.count = d.current = 1;
    DiagramSetRange(d, 360, 600);
    DiagramSetSize(d, 360, 600);
    RecordingCanvas c(360, 600);
    ASSERT_TRUE(DiagramDrawProfile(d, c, 2));
    for (const Primitive& p : c.primitives) {
        if (p.kind != Primitive::Kind::Polyline) continue;
        for (std::size_t i = 1; i < p.points.size(); ++i)
            EXPECT_LT(std::abs(p.points[i].x - p.points[i - 1].x), 180) << "a segment across the width";
    }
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

TEST(HumidityQuantities, InputsGiveTheSameSampleAndBadInputsNothing) {
    // 20 degC, 1000 hPa, dew point 10 degC: about 52.6 % and 7.7 g/kg
    const auto byDew = HumidityQuantities(20, 1000, 10, HumidityInput::DewPoint, 1);
    ASSERT_EQ(byDew.size(), 19u);
    EXPECT_EQ(byDew[0].find(GetLangText(135)), 0u);
    auto value = [](const std::string& line) { return std::atof(line.substr(40, 9).c_str()); };
    EXPECT_NEAR(value(byDew[3]), 52.6, 0.5);
    EXPECT_NEAR(value(byDew[7]), 7.7, 0.1);
    EXPECT_NEAR(value(byDew[18]), 10.0, 0.05);  // spread
    EXPECT_NE(byDew[10].find(" g/m**3"), std::string::npos);
    // the same sample from its relative humidity and from its wet bulb
    const auto byRh = HumidityQuantities(20, 1000, value(byDew[3]), HumidityInput::RelativeHumidity, 1);
    const auto byWet = HumidityQuantities(20, 1000, value(byDew[11]), HumidityInput::WetBulb, 1);
    ASSERT_EQ(byRh.size(), 19u);
    ASSERT_EQ(byWet.size(), 19u);
    EXPECT_NEAR(value(byRh[2]), 10.0, 0.15);
    EXPECT_NEAR(value(byWet[2]), 10.0, 0.3);
    struct Bad { double input; HumidityInput kind; };
    for (const Bad& b : {Bad{120, HumidityInput::RelativeHumidity}, Bad{0, HumidityInput::RelativeHumidity},
                         Bad{25, HumidityInput::WetBulb}, Bad{30, HumidityInput::DewPoint}})
        EXPECT_TRUE(HumidityQuantities(20, 1000, b.input, b.kind, 1).empty()) << b.input;
    // Desert heat: 50 degC with a dew point of 45 is 77.7 % (Hyland-Wexler), its condensation
    // level a level, not the missing mark; from 31.15 % at 52 degC the dew point is 30 again.
    const auto heat = HumidityQuantities(50, 1000, 45, HumidityInput::DewPoint, 1);
    ASSERT_EQ(heat.size(), 19u);
    EXPECT_NEAR(value(heat[3]), 77.7, 0.5);
    EXPECT_NEAR(value(heat[16]), 43.7, 0.5);  // LCL, Bolton (1980) eq. 15: 43.67 degC
    EXPECT_NEAR(value(heat[17]), 933, 5);     // and by Poisson 933.1 hPa
    for (const std::string& line : heat) EXPECT_EQ(line.find(" 99.0"), std::string::npos) << line;
    const auto dry = HumidityQuantities(52, 1000, 31.15, HumidityInput::RelativeHumidity, 1);
    ASSERT_EQ(dry.size(), 19u);
    EXPECT_NEAR(value(dry[2]), 30.0, 0.1);
    // the global vapour formula is water again afterwards
    const double water = SatVaporPressure(Celsius(-10));
    HumidityQuantities(-10, 800, -15, HumidityInput::DewPoint, 3);
    EXPECT_DOUBLE_EQ(SatVaporPressure(Celsius(-10)), water);
}

TEST_F(DiagramWindowTest, PsychrometerMarkFillsTheHumidityPanel) {
    Hold(kNorman, MayFile());
    TDiagramForm form;
    DrawUnattended(form);
    form.SetPsychroData(-5, 700, -12, 0);
    auto* panel = form.findChild<QWidget*>("PsychroPanel");
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(form.findChild<QRadioButton*>("PsychroConst2")->isChecked());  // below 0 degC
    const auto& memo = DisplayForm().MemoLines();
    ASSERT_GE(memo.size(), 20u);
    EXPECT_NE(memo[0].find(GetLangText(154)), std::string::npos);
    // the context menu's first isopleth hands the clicked sample to the panel
    form.SetPsychroData(20, 1000, 10, 0);
    EXPECT_TRUE(form.findChild<QRadioButton*>("PsychroConst1")->isChecked());
    form.findChild<QWidget*>("PsychroPanel")->hide();
    DisplayForm().Reset();
    form.DrawIsopleth(0);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_FALSE(DisplayForm().MemoLines().empty());
}

TEST_F(DiagramWindowTest, SettingItemsSwitchAndSave) {
    TDiagramForm form;
    form.SetUnattended(true);
    auto trigger = [&](const char* name) { form.findChild<QAction*>(name)->trigger(); };
    Settings().dryAdiabats = true;
    Settings().wetAdiabats = false;
    trigger("AllAdiabatesMN");  // not both on: both on
    EXPECT_TRUE(Settings().dryAdiabats && Settings().wetAdiabats);
    trigger("AllAdiabatesMN");  // both on: both off
    EXPECT_FALSE(Settings().dryAdiabats || Settings().wetAdiabats);
    EXPECT_FALSE(form.findChild<QAction*>("DryAdiabatesMN")->isChecked());
    trigger("WetAdiabatesMN");
    EXPECT_TRUE(Settings().wetAdiabats);
    DiagramState().upperPressure = 400;  // zoomed in
    trigger("Top10MN");
    EXPECT_EQ(Settings().upper_pressure, 10);
    EXPECT_EQ(DiagramState().upperPressure, 10);
    EXPECT_FALSE(form.findChild<QAction*>("Top100MN")->isChecked());
    trigger("Top100MN");
    EXPECT_EQ(DiagramState().upperPressure, 100);
    trigger("feetMN");
    EXPECT_EQ(Settings().heights, "feet");
    trigger("MeterMN");
    EXPECT_EQ(Settings().heights, "meters");
    Settings().windNumeric = false;
    trigger("WindFiederMN");  // barbs off: numbers
    EXPECT_TRUE(Settings().windNumeric);
    platform::ScriptedPrompter prompter;
    platform::SetCurrentPrompter(&prompter);
    prompter.fonts.push_back(platform::FontChoice{"DejaVu Sans", 11, false});
    trigger("FontMN");
    EXPECT_EQ(Settings().tlogpFontName, "DejaVu Sans");
    EXPECT_EQ(Settings().tlogpFontSize, 11);
    platform::SetCurrentPrompter(nullptr);
}

TEST_F(DiagramWindowTest, ContextMenuIsoplethsDrawThroughTheClickedPoint) {
    Hold(kNorman, MayFile());
    TDiagramForm form;
    DrawUnattended(form);
    auto* menu = form.findChild<QMenu*>("PopupMenu1");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 6);
    const QImage clean = form.Picture();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(300, 300), QPointF(300, 300), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(form.findChild<QLabel*>("Image"), &press);  // keeps the point, opens the menu
    menu->hide();
    for (int mode = 1; mode <= 5; ++mode) {
        form.DrawDiagram();
        menu->actions()[mode]->trigger();
        EXPECT_NE(form.Picture(), clean) << mode;
        // the isopleth passes the clicked point's neighbourhood
        int near = 0;
        for (int y = 290; y <= 310; ++y)
            for (int x = 290; x <= 310; ++x) near += form.Picture().pixel(x, y) != clean.pixel(x, y);
        EXPECT_GT(near, 0) << mode;
    }
}

// Held on the diagram, the cursor gives the sounding's height above the ground
// where its levels give one; inside a gap of them (and beyond them) the flight
// level of the standard atmosphere, never a height guessed across the gap.
TEST_F(DiagramWindowTest, CursorHeightIsTheSoundingsOnlyWhereItHasLevels) {
    std::string text = test::ReadFileBytes(JanuaryFile()), kept;
    std::istringstream in(text);
    bool temps = false;
    // the Norman sounding without its levels from the ground to 500 hPa
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "1111" || line == "2222") temps = line == "1111";
        else if (temps && std::stod(line) < 978 && std::stod(line) > 500) continue;
        kept += line + "\n";
    }
    nv::test::TempDir dir;
    const std::string file = dir.path().toStdString() + "/gap.tlp";
    test::WriteFileBytes(file, kept);
    Hold(kNormanJanuary, file);
    TDiagramForm form;
    DrawUnattended(form);
    auto* image = form.findChild<QLabel*>("Image");
    auto* status = form.findChild<QLabel*>("CursorStatus");
    ASSERT_NE(image, nullptr);
    ASSERT_NE(status, nullptr);
    const auto statusAt = [&](double p) {
        const QPointF at(image->width() / 2, DiagramPressureToY(GlobalDiagram(), p));
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(image, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(image, &release);
        return status->text().toStdString();
    };
    EXPECT_NE(statusAt(700).find("FL"), std::string::npos);   // in the gap
    EXPECT_NE(statusAt(400).find("ft "), std::string::npos);  // between levels
    EXPECT_EQ(statusAt(400).find("FL"), std::string::npos);
}

TEST_F(DiagramWindowTest, ConvectionCurveIsDrawn) {
    Hold(kNorman, MayFile());
    TDiagramForm form;
    DrawUnattended(form);
    const QImage before = form.Picture();
    form.Evaluate(157);
    EXPECT_NE(form.Picture(), before);
}

// Temperature advection: the derived sounding is headed as such, and its heights
// are the station's (its lowest level lies between the two lowest winds, above
// the ground), so that its lapse rates stand under its own header.
TEST_F(DiagramWindowTest, AdvectionSoundingIsLabelledAndKeepsTheStationsGround) {
    Hold(kNorman, MayFile());
    TDiagramForm form;
    DrawUnattended(form);
    form.Evaluate(134);
    ASSERT_EQ(DiagramSoundingCount(), 2);
    const TTemp& observed = *DiagramSoundingAt(1);
    const TTemp& derived = *DiagramSoundingAt(2);
    EXPECT_EQ(derived.Header, GetLangText(kAdvectionHeaderText) + " " + observed.Header);
    EXPECT_EQ(derived.Elevation, observed.Elevation);
    double z = 0;
    ASSERT_TRUE(HeightAtPressure(observed, z, GetLevelPressure(derived, 1)));
    EXPECT_NEAR(GetLevelHeight(derived, 1), z, 1.0);
    EXPECT_GT(GetLevelHeight(derived, 1), observed.Elevation + 50);
    form.Evaluate(135);
    const auto& lines = DisplayForm().MemoLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), derived.Header), lines.end());
}

// A sounding without the levels a derived one is made of: "Temperature
// advection" and "Lift" say why and take no slot (an empty sounding stood
// there under the derived header, and nothing was said).
TEST_F(DiagramWindowTest, DerivedSoundingsWithoutTheirLevelsSayWhyAndTakeNoSlot) {
    const std::string whole = test::ReadFileBytes(MayFile());
    const std::size_t temps = whole.find("1111\r\n") + 6, winds = whole.find("2222\r\n") + 6,
                      end = whole.find("9999\r\n", winds);
    ASSERT_LT(temps, winds);
    ASSERT_NE(end, std::string::npos);
    nv::test::TempDir dir;
    const std::string windsOnly = dir.path().toStdString() + "/winds.tlp",
                      tempsOnly = dir.path().toStdString() + "/temps.tlp";
    ASSERT_TRUE(test::WriteFileBytes(windsOnly, whole.substr(0, temps) + whole.substr(winds - 6)));
    ASSERT_TRUE(test::WriteFileBytes(tempsOnly, whole.substr(0, winds) + whole.substr(end)));
    const std::string may = MayFile();
    const struct {
        const std::string& file;
        int code;
        int why;  // 0: evaluated
    } cases[] = {
        {windsOnly, 134, kNoTemperatureLevelsText},
        {windsOnly, 136, kNoTemperatureLevelsText},
        {tempsOnly, 134, kTooFewWindsText},
        {may, 134, 0},
        {may, 136, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " " + std::to_string(c.code));
        DiagramReset(GlobalDiagram());
        Hold(kNorman, c.file);
        TDiagramForm form;
        DrawUnattended(form);
        DisplayForm().Reset();
        form.Evaluate(c.code);
        // the advection is added at once; the lifted sounding after the panel's OK
        EXPECT_EQ(DiagramSoundingCount(), c.why == 0 && c.code == 134 ? 2 : 1);
        const auto& lines = DisplayForm().MemoLines();
        if (c.why != 0) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), GetLangText(c.why)), lines.end());
        }
        EXPECT_EQ(form.findChild<QWidget*>("LiftPanel")->isHidden(), c.why != 0 || c.code != 136);
    }
}

// The stratiform-cloud profile docked beside the diagram, redrawn and printed
// twice: its report stands once in the output window, and so once on each page.
TEST_F(DiagramWindowTest, PrintedPagesTakeTheProfilesReportOnce) {
    const TLanguage language = Language();
    platform::SetHomeDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
    ASSERT_TRUE(LoadLanguage(Language(), "NUBIVANE", 2));
    platform::SetHomeDirectory({});
    nv::test::TempDir dir;
    gif::RegisterGifCodec();
    Hold(kNorman, MayFile());
    TDiagramForm form;
    DrawUnattended(form);
    form.Evaluate(15);
    ASSERT_TRUE(form.Profile().ShowWhenDrawn());
    form.DrawDiagram();
    form.Profile().FormShow();
    const auto reports = [] {
        const auto& lines = DisplayForm().MemoLines();
        return std::count(lines.begin(), lines.end(), GetLangText(1656));
    };
    EXPECT_EQ(reports(), 1);
    for (const char* page : {"/page.bmp", "/page.gif"}) {
        ASSERT_TRUE(form.PrinterPreview(dir.path().toStdString() + page, 2)) << page;
        EXPECT_EQ(reports(), 1) << page;
    }
    gif::UnregisterGifCodec();
    Language() = language;
}

TEST_F(DiagramWindowTest, PageThroughPrinterToPdf) {
    Hold(kNormanJanuary, JanuaryFile());
    Hold(kNorman, MayFile());
    TDiagramForm form;
    DrawUnattended(form);
    form.show();
    form.Profile().ActivateHidden(1);
    form.Profile().FormShow();
    DisplayForm().Reset();
    DisplayForm().StoreText("#hidden", 0);
    DisplayForm().StoreText("Level of Free Convection       LFC", 0);
    nv::test::TempDir dir;
    const QString pdf = dir.path() + "/page.pdf";
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&printer);
        const QRect r = painter.viewport();
        form.PrinterDraw(painter, r.height(), 3, 2, r.width());
    }
    auto info = platform::RunProgram("pdfinfo", {pdf.toStdString()}, 30000);
    ASSERT_TRUE(info.started && info.exitCode == 0) << "pdfinfo (poppler-utils)";
    const std::size_t pages = info.out.find("Pages:");
    ASSERT_NE(pages, std::string::npos);
    EXPECT_EQ(std::atoi(info.out.c_str() + pages + 6), 1) << info.out;
    const QString prefix = dir.path() + "/page";
    auto render = platform::RunProgram(
        "pdftoppm", {"-r", "60", "-png", "-singlefile", pdf.toStdString(), prefix.toStdString()}, 30000);
    ASSERT_TRUE(render.started && render.exitCode == 0);
    const QImage page(prefix + ".png");
    ASSERT_FALSE(page.isNull());
    page.save(QString::fromStdString(test::OutputPath("upperair/diagram_page.png")));
    int inked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) inked += qGray(page.pixel(x, y)) < 220;
    EXPECT_GT(inked, 2000);
    // the window's diagram is back to its own geometry
    EXPECT_EQ(GlobalDiagram().W, form.Picture().width());
}

TEST_F(DiagramWindowTest, GifPageReadBackByGiflib) {
    Hold(kNorman, MayFile());
    nv::test::TempDir dir;
    const std::string base = dir.path().toStdString() + "/page";
    TDiagramPage page;
    gif::RegisterGifCodec();
    const bool written = DiagramPageToFile(base + ".gif", 320, 240, 1, page);
    gif::UnregisterGifCodec();
    ASSERT_TRUE(written);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(base + ".bmp")));
    const std::string rgb = dir.path().toStdString() + "/page.rgb";
    auto r = platform::RunProgram("gif2rgb", {"-1", "-o", rgb, base + ".gif"}, 30000);
    ASSERT_TRUE(r.started && r.exitCode == 0) << "gif2rgb (giflib-tools) " << r.err;
    EXPECT_EQ(test::ReadFileBytes(rgb).size(), 320u * 240u * 3u);
}

}  // namespace
}  // namespace nv

namespace nv {
namespace {

// A person at the save dialog who takes the proposed name in the proposed folder.
class AcceptingPrompter final : public platform::Prompter {
public:
    std::vector<std::string> folders, questions;
    std::deque<platform::Answer> answers;
    void Message(const std::string&, platform::MessageKind) override {}
    platform::Answer Ask(const std::string& text, platform::Answer defaultAnswer, bool) override {
        questions.push_back(text);
        if (answers.empty()) return defaultAnswer;
        const platform::Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::string ChooseFile(const std::string&, const std::string& dir, const std::string&, bool,
                           const std::string& defaultName) override {
        folders.push_back(dir);
        return dir + "/" + defaultName;
    }
    std::string ChooseDirectory(const std::string&, const std::string& dir) override { return dir; }
    std::string AskText(const std::string&, const std::string&, const std::string& value, bool& ok) override {
        ok = true;
        return value;
    }
};

// Hide and show events of a window.
class ShowCounter : public QObject {
public:
    int hides = 0, shows = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        hides += e->type() == QEvent::Hide;
        shows += e->type() == QEvent::Show;
        return false;
    }
};

// Rows of a picture drawn mostly in one colour (the isobars), as screen rows.
std::vector<int> RowsOfColour(const QImage& image, Rgb colour, int screenTop) {
    std::vector<int> rows;
    const QRgb want = QColor(colour.r, colour.g, colour.b).rgb();
    for (int y = 0; y < image.height(); ++y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == want;
        if (n > image.width() * 6 / 10) rows.push_back(screenTop + y);
    }
    return rows;
}

// The window as the forecaster meets it: opened by adding the map's soundings,
// on the screen with its status bar, staying put while soundings are added
// and a fourth is refused, the page printed to a GIF in the picture folder
// and previewed, whole texts in the output windows, the docked profile's
// isobars continuing the diagram's.
TEST_F(DiagramWindowTest, AddingPrintingAndOutputWindowsThroughTheRealWindow) {
    nv::test::TempDir home;
    platform::SetHomeDirectory(home.path().toStdString());
    AcceptingPrompter prompter;
    platform::SetCurrentPrompter(&prompter);
    gif::RegisterGifCodec();
    TDisplayWindow output(DisplayForm());
    TDiagramForm form;
    ShowCounter counter;
    form.installEventFilter(&counter);

    DiagramSetOption(GlobalDiagram(), 1);  // the map's soundings are added
    ASSERT_TRUE(form.AddSounding(kNorman, MayFile()));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_TRUE(form.isVisible());
    const QRect avail = form.screen()->availableGeometry();
    EXPECT_TRUE(avail.contains(form.frameGeometry())) << "window off the screen";
    const QRect bar(form.statusBar()->mapToGlobal(QPoint(0, 0)), form.statusBar()->size());
    EXPECT_TRUE(form.statusBar()->isVisible());
    EXPECT_TRUE(avail.contains(bar)) << "status bar below the screen edge";

    const QRect placed = form.frameGeometry();
    const int shown = counter.shows;
    ASSERT_TRUE(form.AddSounding(kNormanJanuary, JanuaryFile()));
    ASSERT_TRUE(form.AddSounding("72357 14.03.93 00 UTC NORMAN", MarchFile()));
    EXPECT_EQ(DiagramSoundingCount(), 3);
    EXPECT_TRUE(prompter.questions.empty());
    prompter.answers = {platform::Answer::No};
    EXPECT_FALSE(form.AddSounding("71119 14.03.93 00 UTC EDMONTON", MarchFile()));
    EXPECT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(DiagramSoundingCount(), 3);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(counter.hides, 0);
    EXPECT_EQ(counter.shows, shown);
    EXPECT_EQ(form.frameGeometry(), placed);
    // the three soundings in colours that stand apart from the moist adiabats
    for (int slot = 1; slot <= 3; ++slot) {
        const Rgb c = SoundingColor(GlobalDiagram(), slot), m = MoistAdiabatColor();
        EXPECT_GT(std::abs(c.r - m.r) + std::abs(c.g - m.g) + std::abs(c.b - m.b), 60) << slot;
    }

    // Print > GIF: the page goes into the picture folder under the proposed name.
    auto* dest = form.findChild<QComboBox*>("PrintDestBox");
    auto* ok = form.findChild<QPushButton*>("PrintOK");
    ASSERT_TRUE(dest && ok);
    dest->setCurrentIndex(1);
    ok->click();
    ASSERT_EQ(prompter.folders.size(), 1u);
    const QString pictures = home.path() + "/out";
    EXPECT_EQ(QDir(QString::fromStdString(prompter.folders[0])).canonicalPath(), QDir(pictures).canonicalPath());
    const QStringList gifs = QDir(pictures).entryList({"*.gif"}, QDir::Files);
    ASSERT_EQ(gifs.size(), 1) << pictures.toStdString();
    EXPECT_TRUE(gifs[0].startsWith("72357 14;03;93 00 UTC NORMAN")) << gifs[0].toStdString();
    EXPECT_TRUE(QDir(home.path()).entryList({"*.gif"}, QDir::Files).isEmpty());
    EXPECT_FALSE(QImage(pictures + "/" + gifs[0]).isNull());

    // Print > Preview: the page in the output window.
    DisplayForm().Reset();
    dest->setCurrentIndex(3);
    ok->click();
    EXPECT_TRUE(output.isVisible());
    ASSERT_FALSE(DisplayForm().Page().isNull());
    EXPECT_EQ(DisplayForm().Page().size(), form.Picture().size());
    EXPECT_GT(Drawn(DisplayForm().Page()), 10000);
    output.close();

    // The output windows of the evaluations show their whole text.
    for (int code : {133, 138, 153}) {
        form.Evaluate(code);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        ASSERT_TRUE(output.isVisible()) << code;
        const QSize view = output.ScrollBox->viewport()->size(), page = DisplayForm().Page().size();
        EXPECT_GE(view.width(), page.width()) << code;
        EXPECT_GE(view.height(), page.height()) << code;
        output.close();
    }

    // The docked profile: its isobars lie on the diagram's rows of the screen.
    TProfilForm& profile = form.Profile();
    profile.ActivateHidden(1);
    profile.FormShow();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    form.DrawDiagram();
    const QRect diagram = form.PictureScreenRect();
    const auto* profileImage = profile.findChild<QLabel*>("Image");
    ASSERT_NE(profileImage, nullptr);
    const std::vector<int> diagramRows = RowsOfColour(form.Picture(), IsobarColor(), diagram.top());
    const std::vector<int> profileRows =
        RowsOfColour(profile.Picture(), IsobarColor(), profileImage->mapToGlobal(QPoint(0, 0)).y());
    ASSERT_GE(profileRows.size(), 5u);
    for (int row : profileRows) {
        bool matched = false;
        for (int d : diagramRows) matched = matched || std::abs(d - row) <= 1;
        EXPECT_TRUE(matched) << "profile isobar at screen row " << row;
    }

    form.close();
    gif::UnregisterGifCodec();
    platform::SetCurrentPrompter(nullptr);
    platform::SetHomeDirectory({});
}

// The page the print options and the batch write shows the winds the window shows.
TEST_F(DiagramWindowTest, PageShowsTheWindBarbs) {
    Hold(kNorman, MayFile());
    nv::test::TempDir dir;
    const auto page = [&](const char* name) {
        const std::string path = dir.path().toStdString() + "/" + name + ".bmp";
        EXPECT_TRUE(DiagramPageToFile(path, 640, 480, 1, TDiagramPage{}));
        return QImage(QString::fromStdString(path));
    };
    const QImage withWinds = page("winds");
    TTemp& t = *DiagramSoundingAt(1);
    const int winds = t.WindCount;
    t.WindCount = 0;
    const QImage without = page("calm");
    t.WindCount = winds;
    ASSERT_FALSE(withWinds.isNull());
    int differing = 0;
    for (int y = 0; y < withWinds.height(); ++y)
        for (int x = 0; x < withWinds.width(); ++x) differing += withWinds.pixel(x, y) != without.pixel(x, y);
    EXPECT_GT(differing, 300) << "the wind barbs are missing from the page";
}

}  // namespace
}  // namespace nv
