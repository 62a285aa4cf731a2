// The main window's display switches on the sample map: each writes what the
// drawing reads, follows the button rules and redraws the map.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "archive/icons.h"
#include "demo_window_fixture.h"
#include "foundation/dfiles.h"
#include "shell/ui/metview.h"
#include "surface/plotcells.h"
#include "shell/termmodel.h"
#include "foundation/shellsettings.h"

namespace nv {
namespace {

// Fixture for the display-switch tests: SetUp copies the shell settings and window switches, then
// forces a known start (no overlap, no markers, no barbs, spacing 0, font 8), so each test's
// expected counts and button states hold. TearDown puts both copies back.
class DisplaySwitchesTest : public test::DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        // The copies are taken before the forced values below, so TearDown restores what the
        // previous test left, not the fixture's start.
        saved = Settings();
        savedSwitches = WindowSwitches();
        // Every later expectation counts from these values: two Minus clicks from spacing 0 give
        // 10, and Font Up from 8 gives 10.
        Settings().overlapping = false;
        Settings().marker_mode = false;
        Settings().show_items_with_wind_arrows = false;
        Settings().relative_overlap = 0;
        Settings().Font_Size = 8;
    }
    void TearDown() override {
        // Both objects are restored, because the buttons write to the shell settings and to the
        // window switches.
        Settings() = saved;
        WindowSwitches() = savedSwitches;
        DemoWindowTest::TearDown();
    }
    // The tests always call show() and then FormShow() in this order before they read buttons or
    // the map image.
    static void Open(TMetViewForm& w) {
        w.show();
        w.FormShow();
    }
    // Holds the copy taken in SetUp until TearDown.
    ShellSettings saved;
    MainWindowSwitches savedSwitches;
};

TEST_F(DisplaySwitchesTest, MarkersAndBarbsExcludeEachOtherAndSpacingThinsTheStations) {
    TMetViewForm w;
    Open(w);
    ASSERT_TRUE(w.MarkerBtn->isVisible()) << "the sample term has surface reports";
    for (QToolButton* b : {w.MarkerBtn, w.WindBtn, w.AllBtn, w.PlusBtn, w.ww96Btn, w.wxobsbtn})
        EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString() << " has its hint";

    // A deep copy, so a later redraw into the view's image cannot change the reference it is
    // compared with.
    QImage before = w.View().image.copy();
    // Markers and wind barbs exclude each other: turning one on clears the other's setting and
    // unchecks its button.
    w.MarkerBtn->click();
    EXPECT_TRUE(Settings().marker_mode);
    EXPECT_FALSE(Settings().show_items_with_wind_arrows);
    EXPECT_TRUE(w.MarkerBtn->isChecked());
    EXPECT_FALSE(w.WindBtn->isChecked());
    EXPECT_NE(w.View().image, before) << "markers drawn";

    w.WindBtn->click();
    EXPECT_FALSE(Settings().marker_mode);
    EXPECT_TRUE(Settings().show_items_with_wind_arrows);
    EXPECT_FALSE(w.MarkerBtn->isChecked());
    EXPECT_TRUE(w.WindBtn->isChecked());

    // spacing: Minus leaves more room around each station, Plus less, reset none
    EXPECT_TRUE(w.PlusMinusPanel->isVisible());
    before = w.View().image.copy();
    // Each Minus click adds 5 to the relative overlap (0, 5, 10). The window switch stationSpacing
    // follows the same value.
    w.MinusBtn->click();
    w.MinusBtn->click();
    EXPECT_EQ(Settings().relative_overlap, 10);
    EXPECT_EQ(WindowSwitches().stationSpacing, 10);
    EXPECT_NE(w.View().image, before) << "fewer stations fit";
    // Plus takes 5 back (10 to 5), and reset sets 0 whatever the value.
    w.PlusBtn->click();
    EXPECT_EQ(Settings().relative_overlap, 5);
    w.ResetOverlapBtn->click();
    EXPECT_EQ(Settings().relative_overlap, 0);

    // all stations: no thinning, so no spacing panel
    before = w.View().image.copy();
    // All stations means no thinning, so the spacing panel is hidden until Few is chosen again.
    w.AllBtn->click();
    EXPECT_TRUE(Settings().overlapping);
    EXPECT_TRUE(WindowSwitches().allStations);
    EXPECT_TRUE(w.AllBtn->isChecked());
    EXPECT_FALSE(w.FewBtn->isChecked());
    EXPECT_FALSE(w.PlusMinusPanel->isVisible());
    EXPECT_NE(w.View().image, before);
    w.FewBtn->click();
    EXPECT_FALSE(Settings().overlapping);
    EXPECT_FALSE(w.AllBtn->isChecked());
    EXPECT_TRUE(w.FewBtn->isChecked());
    EXPECT_TRUE(w.PlusMinusPanel->isVisible());

    // a click on the report count toggles all stations
    QLabel* count = w.findChild<QLabel*>("OBSCountPanel");
    ASSERT_NE(count, nullptr);
    // Each click on the report count toggles all stations, so two clicks return to the thinned
    // map.
    QTest::mouseClick(count, Qt::LeftButton);
    EXPECT_TRUE(Settings().overlapping);
    EXPECT_TRUE(w.AllBtn->isChecked());
    QTest::mouseClick(count, Qt::LeftButton);
    EXPECT_FALSE(Settings().overlapping);
}

TEST_F(DisplaySwitchesTest, SizeSpinStepsFontLadderOrMarkerSize) {
    TMetViewForm w;
    Open(w);
    QImage before = w.View().image.copy();
    // Without markers the size buttons step the font in twos: 8, 10, 12. The four Down clicks
    // reach 8 after two and stay there.
    w.FontSizeUpBtn->click();
    EXPECT_EQ(Settings().Font_Size, 10);
    EXPECT_NE(w.View().image, before) << "larger text drawn";
    w.FontSizeUpBtn->click();
    EXPECT_EQ(Settings().Font_Size, 12);
    for (int i = 0; i < 4; ++i) w.FontSizeDownBtn->click();
    EXPECT_EQ(Settings().Font_Size, 8) << "the ladder stops at 8";

    w.MarkerBtn->click();
    // In marker mode Up raises marker_size by 1, capped at 10. At the cap nothing changes, so the
    // image is compared only below it.
    const int marker = Settings().marker_size;
    before = w.View().image.copy();
    w.FontSizeUpBtn->click();
    EXPECT_EQ(Settings().marker_size, std::min(marker + 1, 10));
    EXPECT_EQ(Settings().Font_Size, 8) << "with markers the font stays";
    if (marker < 10) {
        EXPECT_NE(w.View().image, before);
    }
}

TEST_F(DisplaySwitchesTest, Ww96SwapsAndRestoresTheCodeAndFlagsFollowTheirButtons) {
    TMetViewForm w;
    Open(w);
    w.SelectMapParameter(7005);
    ASSERT_TRUE(w.ww96Btn->isVisible());
    const QImage before = w.View().image.copy();
    // The ww96 button swaps code 7005 for 7024 and stays visible for 7024. A second click restores
    // 7005.
    w.ww96Btn->click();
    EXPECT_EQ(w.View().surfaceCode, 7024);
    EXPECT_TRUE(w.ww96Btn->isChecked());
    EXPECT_TRUE(w.ww96Btn->isVisible()) << "shown for its own code";
    EXPECT_NE(w.View().image, before);
    w.ww96Btn->click();
    EXPECT_EQ(w.View().surfaceCode, 7005);
    EXPECT_FALSE(w.ww96Btn->isChecked());

    // another item releases the button and forgets the code
    w.ww96Btn->click();
    // Picking another parameter while the button is checked releases it and clears the remembered
    // code to 0.
    w.SelectMapParameter(4011);
    EXPECT_FALSE(w.ww96Btn->isChecked());
    EXPECT_EQ(w.Ww96Remembered, 0);

    w.SelectMapParameter(5001);
    // the difference button needs the term's surface forecast file
    EXPECT_FALSE(w.FCSdifBtn->isVisible());
    // The forecast path comes from the fcs_file pattern and the term time. A copy of the term's
    // synop file placed there lets InitButtons show the difference button.
    const std::string forecast = NewNativePath(TermFilePath(Settings().fcs_file, CurrentTerm().TermDateTime));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(QString::fromStdString(forecast)).path()));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(NativePath(CurrentTerm().CurrentSynopFile)),
                            QString::fromStdString(forecast)));
    w.InitButtons();
    EXPECT_TRUE(w.FCSdifBtn->isVisible());
    // The difference toggles between code 8101 and the plain 5001.
    w.FCSdifBtnClick(true);
    EXPECT_EQ(w.View().surfaceCode, 8101);
    w.FCSdifBtnClick(true);
    EXPECT_EQ(w.View().surfaceCode, 5001);

    // the weather sources: automatic off leaves the observed range
    EXPECT_TRUE(w.wxautbtn->isChecked());
    // With automatic weather off, only the observed range 100–199 remains.
    w.wxautbtn->click();
    EXPECT_EQ(WindowSwitches().wwLow, 100);
    EXPECT_EQ(WindowSwitches().wwHigh, 199);
    EXPECT_FALSE(w.wxautbtn->isChecked());
    EXPECT_TRUE(w.wxobsbtn->isChecked());

    // Only bit 0 of frameFlags is read. The second click at 451 restores it.
    const bool frame = (IconTable().frameFlags & 1) != 0;
    w.WxFrameBtn->click();
    EXPECT_EQ((IconTable().frameFlags & 1) != 0, !frame);
    EXPECT_EQ(w.WxFrameBtn->isChecked(), !frame);
    w.WxFrameBtn->click();

    ASSERT_TRUE(w.NilBtn->isVisible());
    w.NilBtn->click();
    EXPECT_TRUE(w.NilReports);
    EXPECT_TRUE(w.NilBtn->isChecked());

    ASSERT_TRUE(w.PositionOffsetBtn->isVisible());
    EXPECT_FALSE(w.PositionOffsetSpin->isVisible());
    w.PositionOffsetBtn->click();
    EXPECT_TRUE(WindowSwitches().minuteOffset);
    EXPECT_TRUE(w.PositionOffsetSpin->isVisible());
    const int offset = Settings().metar_offset;
    // Each step moves metar_offset by 1: one Up and two Downs end one below the start.
    w.PositionOffsetUpBtn->click();
    EXPECT_EQ(Settings().metar_offset, offset + 1);
    w.PositionOffsetDownBtn->click();
    w.PositionOffsetDownBtn->click();
    EXPECT_EQ(Settings().metar_offset, offset - 1);
}

}  // namespace
}  // namespace nv
