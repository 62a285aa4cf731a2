// The documentation window follows a language switch of the settings at once:
// caption, buttons, search prompt and the page on screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include "demo_window_fixture.h"
#include "shell/ui/configdlg.h"
#include "shell/ui/printoption.h"
#include "shell/ui/docform.h"
#include "shell/ui/metview.h"

namespace nv {
namespace {

// Adds nothing to the demo window fixture; the test runs in the setting it prepares.
class DocLanguage : public test::DemoWindowTest {};

TEST_F(DocLanguage, SwitchingToEnglishShowsTheOpenDocumentationInEnglishAtOnce) {
    // The sample home's settings say English: the run starts in German here.
    Program().language = 1;
    ASSERT_TRUE(LoadLanguage(Language(), ProgramName, 1));
    DocForms forms;
    // The settings dialog is installed before the menu call that opens it, and removed only after
    // the window's scope has ended.
    InstallConfigDialog(nullptr);
    {
        TMetViewForm w;
        w.show();
        w.FormShow();
        w.Menus().HilfeMNClick(false);
        TDocForm* doc = DocForm();
        ASSERT_TRUE(doc->isVisible());
        EXPECT_EQ(doc->windowTitle(), "Nubivane-Dokumentation");
        EXPECT_EQ(doc->SearchBox->currentText(), "<SUCHEN>");
        // Kept to show later that the English page is the same page in the other folder.
        const QString german = doc->Browser->source().toLocalFile();
        EXPECT_TRUE(german.endsWith("/doc/welcome.htm")) << german.toStdString();

        bool chosen = false;
        // A zero-delay timer fires only once an event loop runs, here the loop of the dialog that
        // ConfigMNClick opens below, so it can pick English and press OK inside it.
        QTimer::singleShot(0, [&chosen] {
            TConfigDlg* d = ConfigDlg();
            for (QAbstractButton* b : d->LanguageGroup->Buttons()->buttons())
                if (b->property("language").toInt() == 2) {
                    b->click();
                    chosen = true;
                }
            d->OKBtn->click();
        });
        w.Menus().ConfigMNClick("SettingsBtn");
        // Fails if no button carried language 2, rather than going on to test an unchanged window.
        ASSERT_TRUE(chosen);
        ASSERT_EQ(Language().number, 2);
        EXPECT_EQ(doc->windowTitle(), "Nubivane-Documentation");
        EXPECT_EQ(doc->SearchBox->currentText(), "<SEARCH>");
        EXPECT_EQ(doc->SearchBtn->text(), QString::fromStdString(GetLangText(910)));
        EXPECT_TRUE(doc->isVisible());
        // Only the folder changes: a German .../doc/welcome.htm must now be shown as
        // .../doce/welcome.htm.
        EXPECT_EQ(doc->Browser->source().toLocalFile(), QString(german).replace("/doc/", "/doce/"));

        // A search without hits says so, in English.
        doc->SearchBox->setEditText("xyzzy");
        doc->SearchBtn->click();
        EXPECT_TRUE(doc->Browser->toPlainText().contains("Search results"));
        EXPECT_TRUE(doc->Browser->toPlainText().contains("Nothing found."));
        doc->close();
    }
    RemoveConfigDialog();
}

}  // namespace
}  // namespace nv
