/*
 * Checks the shipped documentation pages and the viewer forms that show them. The page tests scan
 * the German doc and English doce folders of the demo. Every target the program opens must exist
 * in both folders, every internal link must resolve, and the page maker and tidy, when installed,
 * must accept the pages. The viewer tests copy both folders and the language files into a
 * temporary home, drive ShowHelpPage, the search box, history buttons and the browser form, and
 * read back the pages the viewer writes.
 */
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStandardPaths>
#include <QToolButton>
#include <gtest/gtest.h>

#include <set>

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtimezone.h"
#include "foundation/shellservices.h"
#include "foundation/ui/daylight_form.h"
#include "platform/paths.h"
#include "shell/helpcontext.h"
#include "shell/ui/docform.h"
#include "shell/ui/programsetup.h"
#include "test_support.h"

using namespace nv;

namespace {

// Both the page tests and SetUp read the pages from the demo folder of the source tree.
const QString kDemo = QString(NUBIVANE_SOURCE_DIR) + "/demo";

// An unreadable file gives an empty string, which callers treat like an empty page.
QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// ---- the shipped pages -------------------------------------------------------------

// Pages the viewer writes itself.
const std::set<QString> kGenerated = {"welcome.htm", "seek.htm", "keywords.htm"};

// Splits a target such as synmap.htm#druck into the file synmap.htm and the anchor druck. A
// generated page counts only without an anchor, as it is written at run time and not read here.
// Any other file must be readable and, if an anchor is asked, hold the exact text <a
// name="druck">.
bool HasAnchor(const QString& folder, const QString& target) {
    const QString file = target.section('#', 0, 0);
    const QString anchor = target.section('#', 1);
    if (kGenerated.count(file)) return anchor.isEmpty();
    const QString text = ReadText(folder + "/" + file);
    if (text.isEmpty()) return false;
    return anchor.isEmpty() || text.contains("<a name=\"" + anchor + "\">");
}

TEST(DocPages, EveryPageAndAnchorTheProgramOpensExistsInBothLanguages) {
    QStringList targets;
    for (const std::string& a : HelpAnchors()) targets << QString::fromStdString(a);
    // Page literals handed to ShowHelpPage anywhere in the program.
    const QRegularExpression call(R"re(ShowHelpPage\([^,;]*,\s*"([^"]+)")re");
    // Scans every .cpp under src and adds the second, literal argument of each ShowHelpPage call,
    // so ShowHelpPage(anchor, "synmap.htm#druck", false) adds synmap.htm#druck.
    QDirIterator it(QString(NUBIVANE_SOURCE_DIR) + "/src", {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString text = ReadText(it.next());
        for (auto m = call.globalMatch(text); m.hasNext();) targets << m.next().captured(1);
    }
    // A known target must be among them, so a scan that finds nothing cannot pass.
    ASSERT_TRUE(targets.contains("general.htm#timezone"));
    for (const char* folder : {"doc", "doce"})
        for (const QString& t : targets) EXPECT_TRUE(HasAnchor(kDemo + "/" + folder, t)) << folder << " " << t.toStdString();
}

TEST(DocPages, EveryInternalLinkResolvesAndThePagesAreAsTheirMakerWritesThem) {
    const QRegularExpression ref(R"re((?:href|src)="([^"]+)")re", QRegularExpression::CaseInsensitiveOption);
    for (const char* folder : {"doc", "doce"}) {
        const QString dir = kDemo + "/" + folder;
        const QStringList pages = QDir(dir).entryList({"*.htm"}, QDir::Files);
        // An empty or missing folder fails here instead of passing with no links to check.
        ASSERT_GT(pages.size(), 15) << folder;
        for (const QString& page : pages) {
            const QString text = ReadText(dir + "/" + page);
            EXPECT_TRUE(text.contains("<title>")) << page.toStdString();
            for (auto m = ref.globalMatch(text); m.hasNext();) {
                QString link = m.next().captured(1);
                // Web links are left out; a link to #druck on page synmap.htm is checked as
                // synmap.htm#druck.
                if (link.startsWith("http://") || link.startsWith("https://")) continue;
                if (link.startsWith('#')) link = page + link;
                const QString file = link.section('#', 0, 0);
                // Pages need the anchor as well; images and other files only need to exist.
                if (file.endsWith(".htm"))
                    EXPECT_TRUE(HasAnchor(dir, link)) << folder << "/" << page.toStdString() << " -> " << link.toStdString();
                else
                    EXPECT_TRUE(QFile::exists(dir + "/" + file)) << folder << "/" << page.toStdString() << " -> " << link.toStdString();
            }
        }
    }
    const QString python = QStandardPaths::findExecutable("python3");
    // The skip comes after the link checks, so those still run where the interpreter is missing.
    if (python.isEmpty()) GTEST_SKIP() << "python3 missing";
    QProcess maker;
    // The page maker's check mode must exit with 0 on the demo folder; its error output becomes
    // the failure message.
    maker.start(python, {QString(NUBIVANE_SOURCE_DIR) + "/tools/demo/make_docs.py", "--check", kDemo});
    ASSERT_TRUE(maker.waitForFinished(60000));
    EXPECT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();
}

TEST(DocPages, TidyFindsNoErrors) {
    const QString tidy = QStandardPaths::findExecutable("tidy");
    if (tidy.isEmpty()) GTEST_SKIP() << "tidy missing";
    for (const char* folder : {"doc", "doce"}) {
        const QString dir = kDemo + "/" + folder;
        for (const QString& page : QDir(dir).entryList({"*.htm"}, QDir::Files)) {
            QProcess p;
            // -e reports only errors and warnings, and -q leaves out the summary.
            p.start(tidy, {"-e", "-q", dir + "/" + page});
            ASSERT_TRUE(p.waitForFinished(60000));
            // Exit code 2 means errors; 1 only warnings.
            EXPECT_LT(p.exitCode(), 2) << folder << "/" << page.toStdString() << "\n"
                                       << p.readAllStandardError().toStdString();
        }
    }
}

// ---- the viewer --------------------------------------------------------------------

class DocFormTest : public ::testing::Test {
protected:
    // Builds a temporary home with both page folders and the four language files, points the
    // platform and program globals at it, and loads language 1, so the viewer uses the German
    // folder doc.
    void SetUp() override {
        home = tmp.path() + "/home";
        ASSERT_TRUE(QDir().mkpath(home));
        for (const char* folder : {"doc", "doce"})
            ASSERT_TRUE(test::CopyTree(kDemo + "/" + folder, home + "/" + folder));
        for (const char* f : {"NUBIVANE.De1", "NUBIVANE.De2", "NUBIVANE.En1", "NUBIVANE.En2"})
            ASSERT_TRUE(QFile::copy(QString(NUBIVANE_BINARY_DIR) + "/lang/" + f, home + "/" + f));
        platform::SetHomeDirectory(home.toStdString());
        InitProgramGlobals((home + "/nubivane").toStdString());
        ProgramName = "NUBIVANE";
        ASSERT_TRUE(LoadLanguage(Language(), ProgramName, 1));
        HelpBrowser().clear();
        InstallUpwardHooks();  // as the program does at start
    }
    void TearDown() override {
        // Some tests switch to language 2; resetting the number keeps the next test German.
        Language().number = 1;
        HelpBrowser().clear();
        platform::SetHomeDirectory({});
    }
    // The shown file without its fragment; tests read the fragment from source() directly.
    QString Shown(TDocForm* doc) { return doc->Browser->source().toLocalFile(); }
    nv::test::TempDir tmp;
    QString home;
};

// ShowHelpPage does not open the asked page itself but welcome.htm, which it writes with a link to
// that page; it also writes keywords.htm.
TEST_F(DocFormTest, HelpPageOpensTheWelcomeLinkToTheSectionAndBrowsesBackAndForth) {
    DocForms forms;
    EXPECT_TRUE(DocFormActive());
    std::string anchor;
    ShowHelpPage(anchor, "synmap.htm#druck", false);
    TDocForm* doc = DocForm();
    ASSERT_TRUE(doc->isVisible());
    EXPECT_EQ(Shown(doc).toStdString(), (home + "/doc/welcome.htm").toStdString());
    EXPECT_TRUE(doc->Browser->toHtml().contains("Hilfethema."));
    EXPECT_TRUE(QFile::exists(home + "/doc/keywords.htm"));
    EXPECT_FALSE(doc->GoBackBtn->isEnabled());

    // Emitting the signal acts as a click on the link; it adds a history entry, which enables
    // Back.
    emit doc->Browser->anchorClicked(QUrl("synmap.htm#druck"));
    EXPECT_EQ(Shown(doc), home + "/doc/synmap.htm");
    EXPECT_EQ(doc->Browser->source().fragment(), "druck");
    EXPECT_TRUE(doc->StatusBar->currentMessage().endsWith("synmap.htm#druck"));
    EXPECT_TRUE(doc->GoBackBtn->isEnabled());
    EXPECT_FALSE(doc->GoForWardBtn->isEnabled());
    doc->GoBackBtn->click();
    EXPECT_EQ(Shown(doc), home + "/doc/welcome.htm");
    EXPECT_TRUE(doc->GoForWardBtn->isEnabled());

    // Links out of the folder go nowhere.
    emit doc->Browser->anchorClicked(QUrl("../../outside.htm"));
    EXPECT_EQ(Shown(doc), home + "/doc/welcome.htm");
    doc->close();
    // After close, the form is either inactive or still reachable through DocForm.
    EXPECT_FALSE(DocFormActive() && !DocForm());
}

// The placeholder <SUCHEN> is shown until SearchEditEnter clears it; the same text searched twice
// adds only one history entry.
TEST_F(DocFormTest, SearchBoxWritesAndShowsTheResultsAndKeepsTheHistory) {
    DocForms forms;
    TDocForm* doc = DocForm();
    doc->SetCaption("Nubivane-Dokumentation");
    std::string anchor;
    ShowHelpPage(anchor, "", false);
    EXPECT_EQ(doc->SearchBox->currentText(), "<SUCHEN>");
    doc->SearchEditEnter();
    EXPECT_TRUE(doc->SearchBox->currentText().isEmpty());

    for (int i = 0; i < 2; ++i) {
        doc->SearchBox->setEditText("Luftdruck");
        doc->SearchBtn->click();
    }
    EXPECT_EQ(doc->SearchBox->count(), 1);
    EXPECT_EQ(Shown(doc), home + "/doc/seek.htm");
    const QString seek = ReadText(home + "/doc/seek.htm");
    // The results are written to seek.htm, which begins with the head that SeekPage builds.
    EXPECT_TRUE(seek.startsWith("<HTML><HEAD></style>"));
    EXPECT_TRUE(seek.contains("href=\"synmap.htm#druck\""));
    EXPECT_TRUE(seek.contains("Nubivane-Dokumentation"));
    EXPECT_TRUE(doc->Browser->toPlainText().contains("Suchergebnisse"));
    EXPECT_FALSE(doc->Browser->toPlainText().contains("top.location"));
    doc->close();
    // The history is saved on close, one text per line, in the home.
    EXPECT_EQ(ReadText(home + "/search.txt"), "Luftdruck\n");

    // Deleting the history empties the box and brings the placeholder back.
    doc->deletelistMNClick();
    EXPECT_EQ(doc->SearchBox->count(), 0);
    EXPECT_EQ(doc->SearchBox->currentText(), "<SUCHEN>");
}

// Language 2 selects the doce folder, and welcome.htm links the anchor in English. Once doce is
// removed, the viewer shows a notice from memory that names the missing folder.
TEST_F(DocFormTest, EnglishUsersGetTheEnglishFolderAndAMissingFolderGivesANotice) {
    DocForms forms;
    Language().number = 2;
    std::string anchor = "general.htm#timezone";
    ShowHelpPage(anchor, "", false);
    EXPECT_EQ(Shown(DocForm()), home + "/doce/welcome.htm");
    EXPECT_TRUE(ReadText(home + "/doce/welcome.htm").contains("href=\"general.htm#timezone\">help topic."));
    DocForm()->close();

    ASSERT_TRUE(QDir(home + "/doce").removeRecursively());
    ShowHelpPage(anchor, "", false);
    EXPECT_TRUE(DocForm()->Browser->FromMemory());
    EXPECT_TRUE(DocForm()->Browser->toPlainText().contains(home + "/doce/")) << DocForm()->Browser->toPlainText().toStdString();
    DocForm()->close();
}

// The help button is visible only while a DocForms object is alive; it opens welcome.htm with a
// link to general.htm#timezone.
TEST_F(DocFormTest, DaylightHelpButtonShowsOnlyWhileTheViewerLives) {
    TTimeZone tz;
    {
        DocForms forms;
        TDayLightForm withViewer(tz);
        EXPECT_FALSE(withViewer.findChild<QPushButton*>("HelpBtn")->isHidden());
        withViewer.findChild<QPushButton*>("HelpBtn")->click();
        EXPECT_EQ(DocForm()->Browser->source().toLocalFile(), home + "/doc/welcome.htm");
        EXPECT_TRUE(ReadText(home + "/doc/welcome.htm").contains("href=\"general.htm#timezone\""));
        DocForm()->close();
    }
    TDayLightForm without(tz);
    EXPECT_TRUE(without.findChild<QPushButton*>("HelpBtn")->isHidden());
}

// The plain browser form shows files by path, sets the caption and the address line, and its Back
// button returns to the earlier file.
TEST_F(DocFormTest, BrowserFormShowsLocalFilesAndKeepsItsHistory) {
    DocForms forms;
    TBrowserForm* browser = BrowserForm();
    browser->ShowFile("Seite", home + "/doc/general.htm");
    EXPECT_EQ(browser->windowTitle(), "Seite");
    EXPECT_EQ(browser->UrlEdit->text(), home + "/doc/general.htm");
    browser->ShowFile("Seite", home + "/doc/synmap.htm");
    EXPECT_TRUE(browser->GoBackBtn->isEnabled());
    browser->GoBackBtnClick();
    EXPECT_EQ(browser->Browser->source().toLocalFile(), home + "/doc/general.htm");
    browser->close();
}

}  // namespace
