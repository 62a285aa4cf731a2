// Help called from a dialog that waits modally (the settings, the sun-and-moon
// dialog): the documentation window takes clicks and keys while the dialog
// waits under it, and the dialog goes on when the help is closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "astro/ui/dsunmoon.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/shellservices.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "shell/ui/configdlg.h"
#include "shell/ui/docform.h"
#include "shell/ui/programsetup.h"
#include "test_support.h"

using namespace nv;

namespace {

// Each test gets a fresh home with the demo documentation folders and the language tables from the
// build, and loads the program's language from it; TearDown restores the language and clears the
// prompter and home directory.
class HelpFromADialog : public ::testing::Test {
protected:
    void SetUp() override {
        home = tmp.path() + "/home";
        ASSERT_TRUE(QDir().mkpath(home));
        // The help pages are copied rather than used in place because the viewer's search writes a
        // page into the doc folder.
        for (const char* folder : {"doc", "doce"})
            ASSERT_TRUE(test::CopyTree(QString(NUBIVANE_SOURCE_DIR) + "/demo/" + folder, home + "/" + folder));
        for (const char* f : {"NUBIVANE.De1", "NUBIVANE.De2", "NUBIVANE.En1", "NUBIVANE.En2"})
            ASSERT_TRUE(QFile::copy(QString(NUBIVANE_BINARY_DIR) + "/lang/" + f, home + "/" + f));
        platform::SetHomeDirectory(home.toStdString());
        InitProgramGlobals((home + "/nubivane").toStdString());
        ProgramName = "NUBIVANE";
        // Language() is global, so the table in use before loading is kept here and put back in
        // TearDown for later tests.
        saved = Language();
        ASSERT_TRUE(LoadLanguage(Language(), ProgramName, 1));
        platform::SetCurrentPrompter(&prompter);
        // Cleared before and after each test so no viewer state from an earlier test carries over.
        HelpBrowser().clear();
        InstallUpwardHooks();
    }
    void TearDown() override {
        HelpBrowser().clear();
        Language() = saved;
        platform::SetCurrentPrompter(nullptr);
        platform::SetHomeDirectory({});
    }
    nv::test::TempDir tmp;
    QString home;
    TLanguage saved;
    platform::ScriptedPrompter prompter;
};

}  // namespace

TEST_F(HelpFromADialog, TheViewerAnswersWhileTheDialogWaits) {
    DocForms forms;
    InstallConfigDialog(nullptr);
    TSunMoonForm sunMoon;
    struct Case {
        const char* what;
        QDialog* dialog;
        QPushButton* help;
        std::function<void()> run;  // shows the dialog modally until it is closed
    };
    // ConfigDlg() returns the dialog installed above, so this line must follow
    // InstallConfigDialog.
    TConfigDlg* settings = ConfigDlg();
    const Case cases[] = {
        {"settings", settings, settings->HelpBtn, [settings] { settings->Execute(settings->Darstellung); }},
        {"sun and moon", &sunMoon, sunMoon.HelpBtn, [&sunMoon] { sunMoon.exec(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool ran = false, viewerOnTop = false, searched = false, closed = false, dialogWaits = false;
        // The timer only fires once c.run() has entered the dialog's modal loop, so every check
        // happens while the dialog waits. Results go into flags because an ASSERT inside the
        // lambda leaves only the lambda.
        QTimer::singleShot(0, [&] {
            ran = true;
            ASSERT_EQ(QApplication::activeModalWidget(), c.dialog);
            c.help->click();
            TDocForm* doc = DocForm();
            viewerOnTop = doc->isVisible() && QApplication::activeModalWidget() == doc;
            // A click on the search button and the Escape key, as the window system delivers them.
            doc->SearchBox->setEditText("Wind");
            // The click and the key go through the window handle, so a viewer blocked by the
            // waiting dialog would miss them, which a direct click() would not show.
            QTest::mouseClick(doc->windowHandle(), Qt::LeftButton, {},
                              doc->SearchBtn->mapTo(doc, doc->SearchBtn->rect().center()));
            searched = doc->Browser->source().toLocalFile() == home + "/doc/seek.htm";
            QTest::keyClick(doc->windowHandle(), Qt::Key_Escape);
            closed = !doc->isVisible();
            dialogWaits = c.dialog->isVisible() && QApplication::activeModalWidget() == c.dialog;
            // If Escape failed, the viewer is closed here so reject() can end the dialog's loop
            // and c.run() returns.
            if (!closed) doc->close();
            c.dialog->reject();
        });
        c.run();
        EXPECT_TRUE(ran);
        EXPECT_TRUE(viewerOnTop);
        EXPECT_TRUE(searched);
        EXPECT_TRUE(closed);
        EXPECT_TRUE(dialogWaits);
        EXPECT_TRUE(QFile::exists(home + "/doc/seek.htm"));
        // Removing the result page means the next case's search must write it again to pass.
        QFile::remove(home + "/doc/seek.htm");
    }
    // From the main window's level the viewer is an ordinary window again.
    std::string anchor;
    ShowHelpPage(anchor, "general.htm", false);
    EXPECT_TRUE(DocForm()->isVisible());
    EXPECT_EQ(DocForm()->windowModality(), Qt::NonModal);
    DocForm()->close();
    // Pairs with InstallConfigDialog at the start of the test.
    RemoveConfigDialog();
}
