// Windows on a small screen: the main window and the sun-and-moon window's text
// view lie wholly within the room the screen leaves for windows, frame, button
// rows and status line included. CTest runs these once more on a 1024x768 screen
// (SmallScreenWindows in CMakeLists.extra); NUBIVANE_SCREEN names the size it set.
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QToolButton>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "astro/ui/dsunmoon.h"
#include "demo_window_fixture.h"
#include "foundation/display.h"
#include "foundation/ui/displaywindow.h"
#include "shell/ui/configdlg.h"
#include "shell/ui/metview.h"
#include "upperair/tdiagram.h"
#include "upperair/ui/diagramform.h"

namespace nv {
namespace {

QRect Room() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The widget, as it stands on the screen, lies in the room.
void ExpectOnScreen(const QWidget* w, const char* what) {
    const QRect shown(w->mapToGlobal(QPoint(0, 0)), w->size());
    EXPECT_TRUE(Room().contains(shown)) << what << " at " << shown.x() << "," << shown.y() << " " << shown.width()
                                        << "x" << shown.height();
}

void ExpectWindowFits(const QWidget* w, const char* what) {
    const QRect f = w->frameGeometry();
    EXPECT_TRUE(Room().contains(f)) << what << " at " << f.x() << "," << f.y() << " " << f.width() << "x"
                                    << f.height() << " on a room of " << Room().width() << "x" << Room().height();
}

// The window as it stands leaves room for a usual title bar and border (those of
// the offscreen screen are thinner than a desktop's).
void ExpectRoomForAFrame(const QWidget* w, const char* what) {
    EXPECT_LE(w->width() + 8, Room().width()) << what;
    EXPECT_LE(w->height() + 36, Room().height()) << what << " " << w->height() << " high";
}

class SmallScreenTest : public test::DemoWindowTest {
protected:
    void SetUp() override {
        DemoWindowTest::SetUp();
        if (const QByteArray want = qgetenv("NUBIVANE_SCREEN"); !want.isEmpty()) {
            const QSize s = QGuiApplication::primaryScreen()->size();
            ASSERT_EQ(QString("%1x%2").arg(s.width()).arg(s.height()), QString::fromLatin1(want));
        }
    }
};

TEST_F(SmallScreenTest, TheMainWindowFitsFirstAndWithASavedLargerSize) {
    const struct {
        const char* what;
        TMapWindow saved;
    } cases[] = {{"first start", TMapWindow{}},
                 {"saved larger than the screen", TMapWindow{-40, -30, 1400, 1100, 0, 0}},
                 {"saved beyond the right and bottom", TMapWindow{900, 700, 700, 500, 0, 0}}};
    for (const auto& c : cases) {
        MapWindow() = c.saved;
        TMetViewForm w;
        w.show();
        w.FormShow();
        QApplication::processEvents();
        ExpectWindowFits(&w, c.what);
        // what tells the term and the count of stations
        ExpectOnScreen(w.TERMINPanel, c.what);
        ExpectOnScreen(w.OBSCountPanel, c.what);
        ExpectOnScreen(w.statusBar(), c.what);
        w.close();
    }
}

// A window manager that places the new window itself, at an offset as for a
// cascade, would push the window that fills the room past its edges: it comes back.
TEST_F(SmallScreenTest, TheMainWindowPlacedPastTheEdgeComesBack) {
    MapWindow() = TMapWindow{};
    TMetViewForm w;
    w.show();
    w.FormShow();
    w.move(50, 50);  // the window manager's own place, before the window has looked at its frame
    QDeadlineTimer bound(30000);
    while (!Room().contains(w.frameGeometry()) && !bound.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    ExpectWindowFits(&w, "placed by the window manager");
    ExpectOnScreen(w.statusBar(), "placed by the window manager");
    w.close();
}

TEST_F(SmallScreenTest, TheSunAndMoonTextViewKeepsItsButtonsOnTheScreen) {
    TSunMoonForm f;
    f.name = "Sylt";
    f.latitude = 54.9;
    f.longitude = 8.3;
    f.setWindowModality(Qt::ApplicationModal);
    f.show();
    f.SpinEdit->setValue(60);  // a table far longer than the screen
    bool seen = false;
    QTimer::singleShot(0, [&] {
        TDisplayWindow* out = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TDisplayWindow*>(w); d && d->isVisible()) out = d;
        ASSERT_NE(out, nullptr);
        ExpectWindowFits(out, "picture");
        out->SwitchBtn->click();
        QApplication::processEvents();
        seen = out->Memo->isVisible();
        ExpectWindowFits(out, "text");
        ExpectOnScreen(out->SwitchBtn, "the way back to the picture");
        ExpectOnScreen(out->CloseBtn, "close button");
        ExpectOnScreen(out->RightBtn, "paging buttons");
        out->close();
    });
    f.StartBtnClick();
    f.hide();
    EXPECT_TRUE(seen);
}

// The voyage statistics: long lines, and long paths in both status panels.
TEST_F(SmallScreenTest, TheVoyageStatisticsKeepTheirCloseButtonOnTheScreen) {
    TDisplayForm::SetScreenSizeForTests(QSize());
    TDisplayWindow* out = &DisplayWindow();  // the output window, as the program makes it at start
    TMetViewForm w;
    w.show();
    w.FormShow();
    w.findChild<QAction*>("ShowFileMN")->trigger();
    prompter.files.push_back("ABCD MARINER");
    w.findChild<QAction*>("SeeReiseStatMN")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(out->isVisible());
    ASSERT_FALSE(DisplayForm().Status2().empty());
    ExpectWindowFits(out, "voyage statistics");
    ExpectRoomForAFrame(out, "voyage statistics");
    ExpectOnScreen(out->CloseBtn, "close button");
    // the status cut to the window says all of itself on the panel's tip
    EXPECT_EQ(out->InfoPanel2->toolTip().toStdString(), DisplayForm().Status2());
    out->close();
}

// Every page of the settings, with OK and Cancel in sight: the pages scroll where
// the screen is too low for them.
TEST_F(SmallScreenTest, TheSettingsFitUnderATitleBar) {
    InstallConfigDialog(nullptr);
    TMetViewForm w;
    w.show();
    w.FormShow();
    for (const char* page : {"PresentCfgMN", "SearchSettingsMN", "PathCFGMN", "PolygonCfgMN", "BitmapCFGMN"}) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            TConfigDlg* d = ConfigDlg();
            ASSERT_TRUE(d->isVisible());
            seen = true;
            ExpectWindowFits(d, page);
            ExpectRoomForAFrame(d, page);
            ExpectOnScreen(d->OKBtn, page);
            ExpectOnScreen(d->CancelBtn, page);
            // where the screen has room for a page's width beside the bar, it scrolls down only
            QApplication::processEvents();
            const auto* area = qobject_cast<QScrollArea*>(d->PageControl->parentWidget()->parentWidget());
            ASSERT_NE(area, nullptr);
            const int needed = area->widget()->minimumSizeHint().width() + area->verticalScrollBar()->sizeHint().width() +
                               d->width() - area->width() + 8;
            if (needed <= Room().width()) {
                EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << page << " " << d->width() << " wide";
            }
            d->CancelBtn->click();
        });
        w.Menus().ConfigMNClick(page);
        EXPECT_TRUE(seen) << page;
    }
    w.close();
    RemoveConfigDialog();
}

// The diagram window's panels open under its buttons: the window keeps its size.
TEST_F(SmallScreenTest, TheDiagramWindowKeepsItsSizeWithItsPanelsOpen) {
    DiagramReset(GlobalDiagram());
    ASSERT_TRUE(DiagramAddTemp(GlobalDiagram(), "72357 04.05.93 00 UTC NORMAN",
                               (tmp.path() + "/home/tlp/1993/05/04/1993050400.tlp").toStdString()));
    {
        TDiagramForm form;
        form.Open();
        QApplication::processEvents();
        const QSize first = form.size();
        ExpectWindowFits(&form, "first show");
        ExpectRoomForAFrame(&form, "first show");
        form.ShowFogPanel();
        form.ShowLiftPanel();
        form.ShowConvectionPanel();
        form.findChild<QToolButton*>("RemarkBtn")->click();
        form.findChild<QToolButton*>("PrintBtn")->click();
        form.findChild<QGroupBox*>("PsychroPanel")->show();
        QApplication::processEvents();
        EXPECT_EQ(form.size(), first);
        ExpectWindowFits(&form, "panels open");
        form.close();
    }
    DiagramReset(GlobalDiagram());
    DiagramInit(GlobalDiagram(), 0, 0, 479, 639);
}

}  // namespace
}  // namespace nv
