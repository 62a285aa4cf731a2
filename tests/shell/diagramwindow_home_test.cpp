// The diagram window as an English user of the sample home meets it: every
// caption from the English table, a usable size, the configured pressure
// limits, the TEMP items of the parameter menu, the settings saved from the
// window and the word on a TEMP term without soundings.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <fstream>
#include <set>

#include "demo_window_fixture.h"
#include "foundation/dcolor.h"
#include "foundation/dfiles.h"
#include "foundation/display.h"
#include "foundation/dtime.h"
#include "foundation/ui/file_manager_form.h"
#include "settings/metini.h"
#include "upperair/settingsfile.h"
#include "shell/ui/metview.h"
#include "shell/ui/programsetup.h"
#include "upperair/diagrambatch.h"
#include "upperair/diagrameval.h"
#include "upperair/tdiagram.h"
#include "upperair/ui/diagramform.h"
#include "upperair/ui/profilform.h"
#include "shell/termmodel.h"
#include "foundation/shellsettings.h"

using namespace nv;

namespace {

const std::string kNorman = "72357 04.05.93 00 UTC NORMAN";

class DiagramWindowHome : public nv::test::DemoWindowTest {
protected:
    void SetUp() override {
        nv::test::DemoWindowTest::SetUp();
        DiagramReset(GlobalDiagram());
    }
    void TearDown() override {
        DiagramReset(GlobalDiagram());
        DiagramInit(GlobalDiagram(), 0, 0, 479, 639);
        nv::test::DemoWindowTest::TearDown();
    }
    std::string Home() const { return (tmp.path() + "/home/").toStdString(); }
    void HoldNorman() {
        ASSERT_TRUE(DiagramAddTemp(GlobalDiagram(), kNorman, Home() + "tlp/1993/05/04/1993050400.tlp"));
    }
    // Every caption, item, title and tip a window shows, accelerators removed.
    static std::vector<std::pair<QString, QString>> Captions(QWidget* root) {
        std::vector<std::pair<QString, QString>> out{{root->windowTitle(), root->objectName()}};
        for (QMenu* m : root->findChildren<QMenu*>()) out.emplace_back(m->title(), m->objectName());
        for (QAction* a : root->findChildren<QAction*>()) out.emplace_back(a->text(), a->objectName());
        for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
            out.emplace_back(b->text(), b->objectName());
            out.emplace_back(b->toolTip(), b->objectName());
        }
        for (QGroupBox* g : root->findChildren<QGroupBox*>()) out.emplace_back(g->title(), g->objectName());
        for (QLabel* l : root->findChildren<QLabel*>()) {
            out.emplace_back(l->text(), l->objectName());
            out.emplace_back(l->toolTip(), l->objectName());
        }
        for (QComboBox* c : root->findChildren<QComboBox*>())
            for (int i = 0; i < c->count(); ++i) out.emplace_back(c->itemText(i), c->objectName());
        for (auto& [caption, name] : out) caption = caption.remove('&').trimmed();
        return out;
    }
};

TEST_F(DiagramWindowHome, InEnglishNoCaptionIsGermanOrAComponentName) {
    const std::set<QString> german = nv::test::LanguageSourceTexts("de.txt"), english = nv::test::LanguageSourceTexts("en.txt");
    ASSERT_EQ(Language().number, 2) << "the sample home is English";
    auto check = [&](QWidget* window) {
        int seen = 0;
        for (const auto& [caption, name] : Captions(window)) {
            if (caption.isEmpty()) continue;
            ++seen;
            EXPECT_FALSE(german.count(caption) && !english.count(caption)) << "German caption: " << caption.toStdString();
            EXPECT_FALSE(caption.endsWith("MN") || caption.endsWith("Btn")) << "component name: " << caption.toStdString();
            if (!name.isEmpty()) {
                EXPECT_NE(caption, name);
            }
        }
        return seen;
    };

    // The TEMP items of the main window's parameter menu.
    TMetViewForm w;
    w.show();
    w.FormShow();
    QAction* totals = w.findChild<QAction*>("TotalTotalsMN");
    ASSERT_NE(totals, nullptr);
    auto* tempMenu = qobject_cast<QMenu*>(totals->parent());
    ASSERT_NE(tempMenu, nullptr);
    for (QAction* a : tempMenu->actions()) {
        if (a->isSeparator() || a->objectName().isEmpty()) continue;
        EXPECT_NE(a->text(), a->objectName());
        EXPECT_FALSE(german.count(a->text().remove('&')) && !english.count(a->text().remove('&'))) << a->text().toStdString();
    }
    EXPECT_EQ(totals->text(), "Total-Totals");
    EXPECT_EQ(w.findChild<QAction*>("capeMN")->text(), "CAPE");
    w.close();

    // The diagram window, its menus, pop-ups, panels and print box, and its profile.
    HoldNorman();
    TDiagramForm form;
    form.show();
    form.FormShow();
    form.Profile().ActivateHidden(1);
    form.Profile().FormShow();
    EXPECT_GT(check(&form), 80);
    EXPECT_EQ(form.findChild<QAction*>("GewitterMN")->text(), "Stability indices");
    EXPECT_EQ(form.findChild<QMenu*>("PopupMenu1")->actions().at(1)->text(), "Dry adiabat");
    EXPECT_EQ(form.Profile().windowTitle(), "Wind speed / kt");
    // The output of an evaluation is titled in English too.
    DisplayForm().Reset();
    form.SetUnattended(true);
    form.Evaluate(153);
    const std::vector<std::string> lines = DisplayForm().MemoLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Stability indices"), lines.end());
    form.Profile().close();
    form.close();
}

TEST_F(DiagramWindowHome, OpensAtAUsableSizeRemembersItAndTheProfileAddsAShare) {
    HoldNorman();
    Settings().diagramRelSize = 60;  // room beside it for the profile
    TDiagramForm form;
    form.show();
    form.FormShow();
    QApplication::processEvents();
    const QRect screen = form.screen()->availableGeometry();
    const QSize picture = form.Picture().size();
    // As tall as wide at least, large, and on the screen.
    EXPECT_GE(picture.height(), picture.width());
    EXPECT_GT(picture.width(), screen.height() / 3);
    EXPECT_NEAR(form.frameGeometry().height(), screen.height() * 60 / 100, 4);
    EXPECT_TRUE(screen.contains(form.frameGeometry())) << form.frameGeometry().width() << "x"
                                                         << form.frameGeometry().height();

    // The profile docks beside the diagram with a fixed share; the diagram keeps most of its width.
    const int before = form.width();
    form.findChild<QToolButton*>("ProfileBtn")->click();
    QApplication::processEvents();
    ASSERT_TRUE(form.Profile().isVisible());
    EXPECT_GT(form.width(), before);
    EXPECT_TRUE(screen.contains(form.frameGeometry()));
    EXPECT_GE(form.Profile().width(), ProfileDockShare(before) * 3 / 4);
    EXPECT_NEAR(form.Picture().width(), picture.width(), 4);
    form.grab().save(QString::fromStdString(nv::test::OutputPath("shell/diagram_window_profile.png")));
    form.Profile().close();
    QApplication::processEvents();
    EXPECT_EQ(form.width(), before);

    // A size the user gives stays when the window comes back.
    form.resize(form.width() - 40, form.height() - 40);
    const QSize chosen = form.size();
    form.hide();
    form.show();
    form.FormShow();
    EXPECT_EQ(form.size(), chosen);
    form.close();
}

TEST_F(DiagramWindowHome, ThePressureLimitsOfTheSettingsFileHoldInWindowAndBatch) {
    {
        std::ofstream ini(Home() + "nubivane.ini", std::ios::app);
        ini << "\n[TLOGP]\nlower_pressure=1000\nupper_pressure=200\n";
    }
    LoadSettings();
    EXPECT_EQ(DiagramState().lowerPressure, 1000);
    EXPECT_EQ(DiagramState().upperPressure, 200);
    // The window's bottom row is the lower limit, its top row the upper one.
    HoldNorman();
    TDiagramForm form;
    form.SetUnattended(true);
    form.resize(700, 800);
    form.DrawDiagram();
    const TTempDiagram& d = GlobalDiagram();
    EXPECT_NEAR(DiagramYToPressure(d, d.y0 + d.H), 1000, 2);
    EXPECT_NEAR(DiagramYToPressure(d, d.y0), 200, 2);

    // The batch page with these limits is another picture than with the defaults.
    DiagramBatchSetup s;
    s.archivePattern = "TLP\\YYYY\\MM\\DD\\YYYYMMDDHH.TLP";
    s.pictureDir = "OUT\\";
    s.commandLine = " -X tlogp -I 1993050400.tlp -S 72357 -P limits.bmp";
    ASSERT_EQ(DiagramBatchPlot(s).failed, 0);
    Settings().lower_pressure = 1080;
    Settings().upper_pressure = 100;
    ResetDiagramState();
    s.commandLine = " -X tlogp -I 1993050400.tlp -S 72357 -P defaults.bmp";
    ASSERT_EQ(DiagramBatchPlot(s).failed, 0);
    const QImage limited(QString::fromStdString(Home() + "out/limits.bmp"));
    const QImage wide(QString::fromStdString(Home() + "out/defaults.bmp"));
    ASSERT_FALSE(limited.isNull());
    ASSERT_EQ(limited.size(), wide.size());
    EXPECT_NE(limited, wide);
}

TEST_F(DiagramWindowHome, SavingTheSettingsWritesTheWindowsChoices) {
    EXPECT_TRUE(UnsetUpwardHooks().empty());
    TDiagramForm form;
    form.SetUnattended(true);
    form.Profile().ActivateHidden(7);
    form.SetKind(2);
    form.findChild<QAction*>("ConfigMN")->trigger();
    QFile ini(QString::fromStdString(Home() + "nubivane.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll().toLower();
    EXPECT_TRUE(text.contains("profil=7")) << text.toStdString();
    EXPECT_TRUE(text.contains("diagram_type=stueve"));
}

TEST_F(DiagramWindowHome, ATempTermWithoutSoundingsSaysWhereTheNearestAre) {
    clock.AdvanceSeconds(90 * 86400);  // every TEMP file of the sample lies in the past
    TMetViewForm w;
    w.show();
    w.FormShow();
    CurrentTerm().TermDateTime = EncodeDate(1993, 3, 12) + 0.5;  // no TEMP file at this term
    w.TempBtn->click();
    const QString status = w.statusBar()->currentMessage();
    EXPECT_TRUE(status.contains("No soundings at the term")) << status.toStdString();
    EXPECT_TRUE(status.contains("20.01.1993 00:00 UTC")) << status.toStdString();
    EXPECT_TRUE(status.contains("14.03.1993 00:00 UTC")) << status.toStdString();
    // A term with soundings clears the word.
    CurrentTerm().TermDateTime = EncodeDate(1993, 3, 14);
    w.Terms().GetTERMIN(TMetViewForm::Sender::None);
    EXPECT_FALSE(w.statusBar()->currentMessage().contains("No soundings")) << w.statusBar()->currentMessage().toStdString();
    w.close();
}

// The selection's "Open file" picker starts in the folder of the TEMP file in use,
// shows where it is, and reaches another TEMP file by the folder list or a typed path.
TEST_F(DiagramWindowHome, TheSelectionsOpenFilePickerReachesAnotherTempFile) {
    CurrentTerm().CurrentTempFile = "tlp\\1993\\03\\14\\1993031400.TLP";
    TFileManagerForm picker(GetLangText(627), DateiNameOfPath(CurrentTerm().CurrentTempFile), false);
    auto* drives = picker.findChild<QComboBox*>("DriveComboBox");
    EXPECT_EQ(drives->currentText().toStdString(), Home() + "tlp/1993/03/14/");
    // Up through the folders to the month of another file.
    auto* dirs = picker.findChild<QListWidget*>("DirectoryListBox");
    auto open = [&](const QString& name) {
        const auto found = dirs->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        emit dirs->itemDoubleClicked(found.front());
    };
    open("..");
    open("..");
    EXPECT_TRUE(!dirs->findItems("05", Qt::MatchExactly).isEmpty());
    open("05");
    EXPECT_EQ(picker.CurrentDir(), Home() + "tlp/1993/05/");
    // A typed path below the folder shown.
    auto* edit = picker.findChild<QLineEdit*>("FileEdit");
    ASSERT_TRUE(edit->isEnabled());
    edit->setText("04/1993050400");
    picker.findChild<QPushButton*>("OKBtn")->click();
    ASSERT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(NativePath(picker.Chosen().Path()), Home() + "tlp/1993/05/04/1993050400.tlp");
}

}  // namespace
