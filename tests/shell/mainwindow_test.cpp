#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/shellservices.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "shell/mapview.h"
#include "shell/metini.h"
#include "shell/sethelpers.h"
#include "shell/startup.h"
#include "shell/ui/metview.h"
#include "surface/synopmap.h"
#include "test_support.h"

using namespace nv;

namespace {

bool CopyTree(const QString& from, const QString& to) {
    QDir src(from);
    if (!src.exists()) return false;
    QDir().mkpath(to);
    for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + fi.fileName();
        if (fi.isDir()) {
            if (!CopyTree(fi.absoluteFilePath(), target)) return false;
        } else if (!QFile::copy(fi.absoluteFilePath(), target)) {
            return false;
        }
    }
    return true;
}

// The real main window on a copy of the sample home, a fixed clock and scripted answers.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CopyTree(QString(NUBIVANE_SOURCE_DIR) + "/demo", tmp.path() + "/home"));
        platform::SetHomeDirectory((tmp.path() + "/home").toStdString());
        InitProgramGlobals((tmp.path() + "/home/nubivane").toStdString());
        ProgramName = "NUBIVANE";
        platform::SetCurrentClock(&clock);
        platform::SetCurrentPrompter(&prompter);
        SetProgramParameters({"-T", "199303121200", "-K", "4011"});
        LoadLanguage(Language(), ProgramName, 1);
        InitSettingsUnit();
        InstallMapSettingsHooks();
        LoadStartupSettings();
        OBSPlotter().LastCode = 0;
    }
    void TearDown() override {
        SetProgramParameters({});
        platform::SetCurrentPrompter(nullptr);
        platform::SetCurrentClock(nullptr);
        platform::SetHomeDirectory({});
    }
    QTemporaryDir tmp;
    platform::FixedClock clock{QDateTime(QDate(1993, 3, 12), QTime(12, 30), Qt::UTC)};
    platform::ScriptedPrompter prompter;
};

int DifferentPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); y += 2)
        for (int x = 0; x < std::min(a.width(), b.width()); x += 2) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

}  // namespace

TEST_F(MainWindowTest, FirstShowDrawsTheTermAndStepsWithButtonsAndKeys) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    EXPECT_FALSE(w.FirstShow);
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(CurrentTerm().TermDateTime), "199303121200");
    EXPECT_TRUE(w.windowTitle().contains("(KEY=4011)"));
    ASSERT_FALSE(CurrentMapView().image.isNull());
    // Stations were drawn over the background.
    EXPECT_GT(DifferentPixels(CurrentMapView().image, CurrentMapView().freshImage), 500);
    EXPECT_FALSE(w.OBSCountPanel->text().isEmpty());
    EXPECT_GT(w.SynopTimeBox->count(), 0);
    const QString term12 = w.TERMINPanel->text();

    w.incTimeBtn->click();
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(CurrentTerm().TermDateTime), "199303121300");
    EXPECT_NE(w.TERMINPanel->text(), term12);
    QTest::keyClick(w.InvisibleEdit, Qt::Key_Left);
    QTest::keyClick(w.InvisibleEdit, Qt::Key_Left);
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(CurrentTerm().TermDateTime), "199303121100");

    // The Now button goes back to the slot of the clock.
    w.NowBtn->click();
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(CurrentTerm().TermDateTime), "199303121200");
    EXPECT_TRUE(w.NowBtn->isChecked());

    // Another parameter redraws with its key in the caption.
    w.SelectMapParameter(1001);
    EXPECT_TRUE(w.windowTitle().contains("(KEY=1001)"));

    // The clock moves on: the term follows and is loaded again.
    clock.AdvanceSeconds(3600);
    w.TimerTimer();
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(CurrentTerm().TermDateTime), "199303121300");
    EXPECT_EQ(w.TERMINPanel->text().toStdString(), TimeLabelText(CurrentTerm().TermDateTime));

    const QImage shot = w.grab().toImage();
    shot.save(QString::fromStdString(nv::test::OutputPath("main_window.png")));
    w.close();
}

TEST_F(MainWindowTest, DataModeFollowsTheTermAgainstNow) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    CurrentTerm().TermDateTime = EncodeDate(1993, 3, 12) + 14.0 / 24;  // more than 30 minutes ahead
    w.SetDataMode(1);
    EXPECT_EQ(CurrentMapView().dataMode, 2);
    w.NowBtn->click();
    EXPECT_EQ(CurrentMapView().dataMode, 1);
    w.close();
}
