// The diagram window with a stand-in diagram record: size steps, diagram
// kinds, the rubber band, the slot labels, the evaluation dispatcher and the page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include "foundation/shellservices.h"
#include "platform/canvas.h"
#include "support/test_support.h"
#include "upperair/diagramhooks.h"
#include "upperair/diagrampage.h"
#include "upperair/tempselect.h"
#include "upperair/ui/diagramform.h"
#include "upperair/ui/profilform.h"
#include "upperair/ui/tempselectform.h"

namespace nv {
namespace {

// A diagram that holds soundings by header and draws a line per kind.
struct FakeDiagram {
    std::vector<TTemp> held;
    int current = 0, kind = 1, zooms = 0, width = 0, height = 0;
    FakeDiagram() {
        auto& h = DiagramRoutines();
        h = SoundingDiagramHooks{};
        h.DiagramClearSoundings = [this] { held.clear(); current = 0; };
        h.DiagramAddTemp = [this](const std::string& header, const std::string&) {
            if (held.size() >= 3) return false;
            TTemp t;
            t.Header = header;
            held.push_back(t);
            current = static_cast<int>(held.size());
            return true;
        };
        h.DiagramSetCurrent = [this](int s) { current = s; };
        h.DiagramCount = [this] { return static_cast<int>(held.size()); };
        h.DiagramCurrent = [this] { return current; };
        h.DiagramSounding = [this](int s) {
            return s >= 1 && s <= static_cast<int>(held.size()) ? &held[static_cast<std::size_t>(s - 1)] : nullptr;
        };
        h.DiagramSetKind = [this](int k) { kind = k; };
        h.DiagramSetRange = [this](int w, int hh) { width = w; height = hh; };
        h.DiagramZoomToRect = [this](int, int, int, int) { ++zooms; };
        h.DiagramDrawGrid = [this](Canvas& c, double) {
            c.SetPen(Rgb{200, 0, 0}, 3);
            if (kind == 1) c.Line(0, 0, width, height);
            else c.Line(0, height, width, 0);
        };
    }
    ~FakeDiagram() { DiagramRoutines() = SoundingDiagramHooks{}; }
};

TEST(DiagramWindow, RelSizeStaysInStepsWithinBounds) {
    FakeDiagram fake;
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

TEST(DiagramWindow, StueveThenSkewTGivesTheSamePicture) {
    FakeDiagram fake;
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

TEST(DiagramWindow, BandDraggedUpOrLeftChangesNothing) {
    FakeDiagram fake;
    TDiagramForm form;
    form.SetUnattended(true);
    form.ZoomBand({100, 100}, {50, 150});
    form.ZoomBand({100, 100}, {150, 50});
    EXPECT_EQ(fake.zooms, 0);
    form.ZoomBand({100, 100}, {150, 150});
    EXPECT_EQ(fake.zooms, 1);
}

TEST(DiagramWindow, ConvectionPanelInteractiveDirectInBatch) {
    FakeDiagram fake;
    DiagramRoutines().DiagramAddTemp("10410 01.01.93 00 UTC ESSEN", "x.tlp");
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

TEST(DiagramWindow, DispatcherTitlesAndAnchors) {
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
    FakeDiagram fake;
    int profile = 0;
    EXPECT_EQ(EvaluateCode(141, nullptr, false, profile), EvaluationAction::None);  // nothing held
    DiagramRoutines().DiagramAddTemp("h", "x.tlp");
    EXPECT_EQ(EvaluateCode(141, nullptr, false, profile), EvaluationAction::Profile);
    EXPECT_EQ(profile, 4);
    EXPECT_EQ(EvaluateCode(999, nullptr, false, profile), EvaluationAction::Unsupported);
}

TEST(DiagramWindow, DeletingASlotReloadsTheSelection) {
    FakeDiagram fake;
    auto& entries = TTempSelectForm::SelectEntries();
    entries.clear();
    AddToSelectList(entries, "10410 01.01.93 00 UTC ESSEN", "a.tlp");
    AddToSelectList(entries, "10035 01.01.93 00 UTC SCHLESWIG", "a.tlp");
    TDiagramForm form;
    form.SetUnattended(true);
    TempSelectForm().AllSelectedTempsToDiagram();
    ASSERT_EQ(fake.held.size(), 2u);
    form.DeleteSlot(1);
    ASSERT_EQ(fake.held.size(), 1u);
    EXPECT_EQ(fake.held[0].Header, "10035 01.01.93 00 UTC SCHLESWIG");
    EXPECT_EQ(fake.current, 1);
    entries.clear();
}

TEST(DiagramPage, BitmapAndGifFilesAndMonochrome) {
    FakeDiagram fake;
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

TEST(ProfileWindow, ActivationAnchorsAndTextColumns) {
    FakeDiagram fake;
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
