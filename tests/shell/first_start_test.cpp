// The first start in a home directory that does not exist yet: the language
// tables come from the installation (or are the built-in English texts), the
// settings dialog and the main window show real captions, and declining the
// settings or the background map ends the program without further questions.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "settings/metini.h"
#include "shell/sethelpers.h"
#include "shell/startup.h"
#include "shell/ui/configdlg.h"
#include "shell/ui/metview.h"
#include "shell/ui/programsetup.h"
#include "surface/dmaps.h"
#include "surface/mapdefs.h"
#include "surface/polygons.h"
#include "test_support.h"

using namespace nv;

namespace {

// Every caption a window shows: title, tabs, labels, group boxes, buttons, actions.
QStringList CaptionsOf(QWidget* w) {
    QStringList texts{w->windowTitle()};
    for (auto* t : w->findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i) texts << t->tabText(i);
    for (auto* l : w->findChildren<QLabel*>()) texts << l->text();
    for (auto* g : w->findChildren<QGroupBox*>()) texts << g->title();
    for (auto* b : w->findChildren<QAbstractButton*>()) texts << b->text();
    for (auto* a : w->findChildren<QAction*>()) texts << a->text();
    for (auto* m : w->findChildren<QMenu*>()) texts << m->title();
    return texts;
}

// Runs action on the settings dialog each time it waits modally; the action
// closes it. Looks again after every event until the dialog has come times times,
// or until the count it returns is set to 0.
std::shared_ptr<int> OnSettingsDialog(int times, std::function<void(TConfigDlg&)> action) {
    auto left = std::make_shared<int>(times);
    auto look = std::make_shared<std::function<void(int)>>();
    // The look holds itself only weakly: the timer's call holds it while it runs,
    // and it goes when no further look is due.
    *look = [left, action, self = std::weak_ptr<std::function<void(int)>>(look)](int tries) {
        if (*left <= 0) return;
        TConfigDlg* d = ConfigDlg();
        if (d && d->isVisible() && QApplication::activeModalWidget() == d) {
            action(*d);
            if (--*left == 0) return;
        }
        if (tries < 100000)
            if (auto again = self.lock()) QTimer::singleShot(0, [again, tries] { (*again)(tries + 1); });
    };
    QTimer::singleShot(0, [look] { (*look)(0); });
    return left;
}

class FirstStart : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        home = tmp.path().toStdString() + "/new/home";  // not there yet
        platform::SetHomeDirectory(home);
        platform::SetCurrentPrompter(&prompter);
        platform::SetCurrentClock(&clock);
        InitProgramGlobals(home + "/nubivane");
        ProgramName = "NUBIVANE";
        SetProgramParameters({});
        saved = Language();
        InstallUpwardHooks();
        InstallConfigDialog(nullptr);
    }
    void TearDown() override {
        RemoveConfigDialog();
        SetLanguageInstallDirectory({});
        Language() = saved;
        SetMapIndex(MapList(), 0);
        CurrentMap() = MapFrame{};
        platform::SetCurrentClock(nullptr);
        platform::SetCurrentPrompter(nullptr);
        platform::SetHomeDirectory({});
    }
    // The program's start up to the settings, as main() runs it.
    void StartProgram() {
        CopyLanguageTablesToHome(ProgramName);
        InitSettingsUnit();
        LoadStartupSettings();
    }

    test::TempDir tmp;
    std::string home;
    TLanguage saved;
    platform::ScriptedPrompter prompter;
    platform::FixedClock clock{QDateTime(QDate(1993, 3, 12), QTime(12, 30), Qt::UTC)};
};

}  // namespace

TEST_F(FirstStart, CaptionsComeFromTheInstallationOrTheBuiltInTextsAndDecliningEnds) {
    const std::string emptyInstallation = tmp.path().toStdString() + "/bare";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(emptyInstallation)));
    const struct {
        const char* what;
        std::string installation;
        const char* settingsTitle;  // text 718
        bool copied;
    } cases[] = {
        {"tables beside the program", std::string(NUBIVANE_BINARY_DIR) + "/lang", "Einstellungen", true},
        {"no tables anywhere", emptyInstallation, "Settings", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(QString::fromStdString(home)).removeRecursively();
        prompter.questions.clear();
        prompter.messages.clear();
        SetLanguageInstallDirectory(c.installation);

        QStringList shown;
        int dialogs = 0;
        const auto look = OnSettingsDialog(2, [&shown, &dialogs](TConfigDlg& d) {
            ++dialogs;
            shown << CaptionsOf(&d);
            d.reject();  // the user declines
        });
        StartProgram();
        *look = 0;
        EXPECT_EQ(dialogs, 1) << "a page followed the decline";
        EXPECT_EQ(QFile::exists(QString::fromStdString(home + "/NUBIVANE.De1")), c.copied);
        ASSERT_FALSE(shown.isEmpty()) << "the settings of the first start were not shown";
        EXPECT_EQ(shown.front(), QString::fromUtf8(c.settingsTitle));
        EXPECT_FALSE(shown.contains("nil")) << shown.join(" | ").toStdString();
        // Declined: nothing saved, no question, and the program ends.
        EXPECT_TRUE(FirstStartDeclined());
        EXPECT_FALSE(QFile::exists(QString::fromStdString(home + "/nubivane.ini")));
        EXPECT_TRUE(prompter.questions.empty());

        // The main window of the new home: real captions; without a background
        // map, which the user does not choose, it closes without asking.
        TMetViewForm w;
        const QStringList captions = CaptionsOf(&w);
        EXPECT_FALSE(captions.contains("nil")) << captions.join(" | ").toStdString();
        w.show();
        w.FormShow();
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(prompter.questions.empty());
        EXPECT_FALSE(prompter.messages.empty());
        for (const std::string& m : prompter.messages) EXPECT_EQ(m.find("nil"), std::string::npos) << m;
    }
}

// A settings file read anew decides again: an earlier declined start does not stay.
TEST_F(FirstStart, AcceptedSettingsAreSavedAndTheStartGoesOn) {
    SetLanguageInstallDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
    const auto look = OnSettingsDialog(2, [](TConfigDlg& d) { d.reject(); });
    StartProgram();
    *look = 0;
    ASSERT_TRUE(FirstStartDeclined());
    QDir(QString::fromStdString(home)).removeRecursively();
    OnSettingsDialog(2, [](TConfigDlg& d) { d.OKBtn->click(); });
    StartProgram();
    EXPECT_FALSE(FirstStartDeclined());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(home + "/nubivane.ini")));
    ASSERT_FALSE(prompter.messages.empty());
    EXPECT_EQ(prompter.messages.back().rfind("Die Einstellungen sind gespeichert.", 0), 0u) << prompter.messages.back();
}

// Cancel on the first page ends the start at once, and the home directory is
// left as it was found: a new one is not there, an old one keeps exactly its files.
TEST_F(FirstStart, CancelOnTheFirstPageEndsAndLeavesTheHomeAsItWas) {
    SetLanguageInstallDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
    const QString qhome = QString::fromStdString(home);
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "a home with data" : "no home yet");
        QDir(qhome).removeRecursively();
        if (existing) {
            ASSERT_TRUE(QDir().mkpath(qhome + "/dcb/1993/03"));
            ASSERT_TRUE(test::WriteFileBytes(home + "/dcb/1993/03/1993031212.dcb", "report"));
            ASSERT_TRUE(test::WriteFileBytes(home + "/notes.txt", "mine"));
        }
        const HomeContents before = ListHomeContents(home);
        int shown = 0;
        const auto look = OnSettingsDialog(2, [&shown](TConfigDlg& d) {
            ++shown;
            EXPECT_EQ(d.PageControl->currentWidget(), d.Dateipfade);
            d.CancelBtn->click();
        });
        StartProgram();
        *look = 0;
        EXPECT_EQ(shown, 1) << "the map page followed a cancel";
        EXPECT_TRUE(FirstStartDeclined());
        ASSERT_NE(ListHomeContents(home).entries, before.entries) << "the start wrote nothing to undo";
        RemoveAddedToHome(before);
        const HomeContents after = ListHomeContents(home);
        EXPECT_EQ(after.existed, existing);
        EXPECT_EQ(after.entries, before.entries);
    }
}

// The background maps chosen at the first start lie outside the home directory:
// they are the ones kept, and the next start opens its map from them. A folder
// without maps, chosen first, is refused, and the chooser says what it wants.
TEST_F(FirstStart, MapsOutsideTheHomeAreUsedAndTheNextStartOpensTheMap) {
    SetLanguageInstallDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
    // A folder named in mixed case is written in its true case.
    const QString maps = QString::fromStdString(tmp.path().toStdString() + "/mapsE");
    const QString empty = QString::fromStdString(tmp.path().toStdString() + "/empty");
    ASSERT_TRUE(QDir().mkpath(maps));
    ASSERT_TRUE(QDir().mkpath(empty));
    ASSERT_TRUE(QFile::copy(QString(NUBIVANE_SOURCE_DIR) + "/demo/bln/world.bln", maps + "/world.bln"));
    prompter.files.push_back(empty.toStdString());  // no maps in it
    prompter.files.push_back(maps.toStdString());   // the folder of the background maps
    const auto look = OnSettingsDialog(2, [](TConfigDlg& d) { d.OKBtn->click(); });
    StartProgram();
    *look = 0;
    ASSERT_FALSE(FirstStartDeclined());
    EXPECT_TRUE(prompter.files.empty()) << "the maps were not asked for";
    EXPECT_EQ(prompter.choices, std::vector<std::string>(2, GetLangText(662)));
    const std::string refused = GetLangText(8350) + "\n" + empty.toStdString();
    EXPECT_EQ(std::count(prompter.messages.begin(), prompter.messages.end(), refused), 1);
    QFile ini(QString::fromStdString(home + "/nubivane.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString settings = QString::fromLatin1(ini.readAll());
    const qsizetype bln = settings.indexOf("BLN_file=");
    ASSERT_GE(bln, 0);
    EXPECT_TRUE(settings.mid(bln, settings.indexOf('\n', bln) - bln).contains("/mapsE/")) << settings.toStdString();

    // The next start: a new run reads the settings and its window shows the map.
    CurrentPolygons() = TPolygones{};
    prompter.messages.clear();
    StartProgram();
    ASSERT_FALSE(FirstStartDeclined());
    TMetViewForm w;
    w.show();
    w.FormShow();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(QFileInfo(QString::fromStdString(CurrentPolygons().polygonFile)).absolutePath(), maps);
    for (const std::string& m : prompter.messages) EXPECT_EQ(m.find(GetLangText(7800)), std::string::npos) << m;
    CurrentPolygons() = TPolygones{};
}

// The folder of the background maps chosen at the first start goes into the
// settings file as its Windows-1252 text, whether the folder is named in UTF-8 or
// in Windows-1252 bytes, and the next start finds it; a folder whose name that
// file cannot hold is refused with its letters, and the chooser asks again.
TEST_F(FirstStart, TheMapFolderIsWrittenAsTextOrRefusedWithItsLetters) {
    SetLanguageInstallDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
    const std::string base = tmp.path().toStdString() + "/";
    const std::string world = test::ReadFileBytes(std::string(NUBIVANE_SOURCE_DIR) + "/demo/bln/world.bln");
    const struct {
        const char* folder;
        const char* letters;  // refused with these; nullptr: taken
    } refused[] = {{"Karten \xc5\x81\xc3\xb3" "d\xc5\xba", "U+0141 U+017A"},
                   {"Karten \xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0", "U+041C U+043E U+0441 U+043A U+0432 U+0430"},
                   {"Karten \xf0\x9f\x8c\xa7", "U+1F327"}};
    for (const auto& r : refused) ASSERT_TRUE(test::WriteRawNamedFile(base + r.folder + "/world.bln", world));
    for (const std::string& taken : {std::string("Karten K\xc3\xbcste"), std::string("Karten K\xfcste")}) {
        SCOPED_TRACE(taken);
        QDir(QString::fromStdString(home)).removeRecursively();
        ASSERT_TRUE(test::WriteRawNamedFile(base + taken + "/world.bln", world));
        prompter.messages.clear();
        prompter.files.clear();
        for (const auto& r : refused) prompter.files.push_back(base + r.folder);
        prompter.files.push_back(base + taken);
        const auto look = OnSettingsDialog(2, [](TConfigDlg& d) { d.OKBtn->click(); });
        StartProgram();
        *look = 0;
        ASSERT_FALSE(FirstStartDeclined());
        EXPECT_TRUE(prompter.files.empty());
        for (const auto& r : refused)
            EXPECT_EQ(std::count(prompter.messages.begin(), prompter.messages.end(), GetLangText(9461) + " " + r.letters), 1)
                << r.letters;
        const std::string settings = test::ReadFileBytes(home + "/nubivane.ini");
        EXPECT_NE(settings.find("BLN_file=" + base + "Karten K\xfcste/world.bln"), std::string::npos) << settings;
        // The next start finds the folder as it lies on disk.
        CurrentPolygons() = TPolygones{};
        StartProgram();
        EXPECT_EQ(CurrentPolygons().polygonFile, base + taken + "/world.bln");
        CurrentPolygons() = TPolygones{};
        ::rename((base + taken).c_str(), (base + "done" + std::to_string(taken.size())).c_str());
    }
}
