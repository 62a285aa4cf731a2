/*
 * Tests for the settings dialog and the favourites form, each run on a temporary copy of the
 * sample home. The fixture fixes the clock and installs a ScriptedPrompter. The prompter hands out
 * queued file names, answers and colours, and it records every message and question, so the tests
 * never wait on a person. Most tests set controls directly, call the dialog's handlers and then
 * check the program globals or the INI text that SaveSettings writes. Modal flows are driven by
 * zero-delay timers that run only once the dialog's own event loop has started.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>

#include "archive/icons.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/shellsettings.h"
#include "shell/termmodel.h"
#include "platform/clock.h"
#include "platform/httpfetch.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/prompter.h"
#include "shell/iconsetup.h"
#include "shell/mapview.h"
#include "settings/metini.h"
#include "upperair/settingsfile.h"
#include "shell/sethelpers.h"
#include "shell/startup.h"
#include "shell/ui/configdlg.h"
#include "shell/ui/mfavour.h"
#include "shell/ui/printoption.h"
#include "shell/ui/programsetup.h"
#include "surface/mapdefs.h"
#include "surface/polygons.h"
#include "test_support.h"

using namespace nv;

namespace {

// The settings dialog on a copy of the sample home with scripted answers.
class ConfigDlgTest : public ::testing::Test {
protected:
    // The order matters: the home directory and program globals come first, the clock and prompter
    // are installed before language and settings load so that startup goes through them, and the
    // dialog is installed only after the settings are in place, then fetched through ConfigDlg().
    void SetUp() override {
        ASSERT_TRUE(nv::test::CopyDemoHome(tmp.path() + "/home"));
        home = (tmp.path() + "/home").toStdString();
        platform::SetHomeDirectory(home);
        InitProgramGlobals(home + "/nubivane");
        ProgramName = "NUBIVANE";
        platform::SetCurrentClock(&clock);
        platform::SetCurrentPrompter(&prompter);
        SetProgramParameters({});
        LoadLanguage(Language(), ProgramName, 1);
        InitSettingsUnit();
        InstallUpwardHooks();  // as the program does at start
        LoadStartupSettings();
        InstallConfigDialog(nullptr);
        dlg = ConfigDlg();
        ASSERT_NE(dlg, nullptr);
    }
    // Undoes SetUp roughly in reverse, removing the dialog before unhooking the prompter, clock
    // and home, so no later test sees this test's hooks.
    void TearDown() override {
        RemoveConfigDialog();
        SetProgramParameters({});
        platform::SetCurrentPrompter(nullptr);
        platform::SetCurrentClock(nullptr);
        platform::SetHomeDirectory({});
    }
    // Reads the INI file named by Program().ini, resolved against the home, in binary so that line
    // endings stay as written; a file that cannot be opened gives an empty string.
    std::string IniText() const {
        std::ifstream f(platform::ResolvePath(IniFilePath(Program().ini)), std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Lines of b that a does not have, and the other way round.
    static std::vector<std::string> ChangedLines(const std::string& a, const std::string& b) {
        // Splits on '\n' only; a '\r' at a line end stays part of the line, which does no harm
        // because both texts are split the same way.
        auto lines = [](const std::string& t) {
            std::vector<std::string> v;
            std::stringstream ss(t);
            for (std::string l; std::getline(ss, l);) v.push_back(l);
            return v;
        };
        // Compares as sets: a line counts only if it appears nowhere in the other text, so
        // reordered or repeated lines are not reported. Added lines come first with "+", then
        // removed lines with "-". For example, a = "x=1\ny=2" and b = "x=1\ny=3" give {"+y=3",
        // "-y=2"}, which is why one changed key shows up as exactly two entries.
        const auto la = lines(a), lb = lines(b);
        std::vector<std::string> out;
        for (const auto& l : lb)
            if (std::find(la.begin(), la.end(), l) == la.end()) out.push_back("+" + l);
        for (const auto& l : la)
            if (std::find(lb.begin(), lb.end(), l) == lb.end()) out.push_back("-" + l);
        return out;
    }

    // Owns the temporary directory that holds the copied home for the whole test.
    nv::test::TempDir tmp;
    std::string home;
    // Every test sees the same current time, so age-based deletion and the term passed to new
    // instances are repeatable.
    platform::FixedClock clock{QDateTime(QDate(1993, 3, 12), QTime(12, 30), Qt::UTC)};
    platform::ScriptedPrompter prompter;
    // Borrowed from ConfigDlg(); TearDown calls RemoveConfigDialog instead of deleting it.
    TConfigDlg* dlg = nullptr;
};

// Each case sets a single control, presses OK and saves. The INI must then differ from before by
// one key only: the expected new line plus the old value of that key.
TEST_F(ConfigDlgTest, OneControlChangesExactlyItsKey) {
    struct Case {
        const char* what;
        std::function<void(TConfigDlg&)> set;
        const char* line;
    };
    const Case cases[] = {
        {"hit list", [](TConfigDlg& d) { d.MaxHitMapEdit->setValue(250); }, "hitlist_map=250"},
        {"ceiling", [](TConfigDlg& d) { d.CeilingCoverGroup->SetItemIndex(0); }, "ceiling_cover=4"},
        {"gafor", [](TConfigDlg& d) { d.GaforGroup->SetItemIndex(1); }, "gafor_class=1"},
        {"heights", [](TConfigDlg& d) { d.HscaleGroup->SetItemIndex(1); }, "heights=feet"},
        {"arrows", [](TConfigDlg& d) { d.WindFiederSpin->setValue(150); }, "relative_size_of_wind_arrows=150"},
        {"name length", [](TConfigDlg& d) { d.StationNameLengthEdit->setValue(12); }, "Length_of_Names=12"},
        {"tlp path", [](TConfigDlg& d) { d.TLPFileEdit->setText("TEMP\\YYYYMMDDHH.TLP"); },
         "TLP_file=TEMP\\YYYYMMDDHH.TLP"},
        {"dcb path under the home", [](TConfigDlg& d) { d.DCBFileEdit->setText("\\DCB\\YYYY\\YYYYMMDDHH.DCB"); },
         "DCB_file=\\DCB\\YYYY\\YYYYMMDDHH.DCB"},
        {"server", [](TConfigDlg& d) { d.DCBServerEdit->setText("\\\\srv\\dcb\\"); }, "DCB_server=\\\\srv\\dcb\\"},
        {"lock age", [](TConfigDlg& d) { d.LockAgeSpin->setValue(120); }, "file_locking=120"},
    };
    // Saving once before the loop makes the baseline match what SaveSettings itself writes, so
    // formatting that differs from the sample file does not count as a change.
    ASSERT_TRUE(SaveSettings());
    for (const Case& c : cases) {
        const std::string before = IniText();
        // FormShow reloads the controls from the current settings, so each case starts from what
        // the previous case left behind.
        dlg->FormShow();
        c.set(*dlg);
        ASSERT_TRUE(dlg->OKBtnClick()) << c.what;
        ASSERT_TRUE(SaveSettings());
        const auto changed = ChangedLines(before, IniText());
        std::string all;
        for (const auto& l : changed) all += l + " ";
        // Exactly two entries means one "+" and one "-" for the same key; any extra entry means
        // the control also touched some other key.
        ASSERT_EQ(changed.size(), 2u) << c.what << ": " << all;
        EXPECT_TRUE(std::count(changed.begin(), changed.end(), std::string("+") + c.line)) << c.what;
    }
}

// Some controls take effect at once (hit list, language). Cancel must undo all of them, and a save
// afterwards must write the INI byte for byte as before.
TEST_F(ConfigDlgTest, CancelTakesNothingBack) {
    ASSERT_TRUE(SaveSettings());
    const std::string before = IniText();
    const int language = Language().number;
    const int hits = Settings().hitlist_map;
    dlg->FormShow();
    dlg->MaxHitMapEdit->setValue(hits + 7);  // applied at once ...
    EXPECT_EQ(Settings().hitlist_map, hits + 7);
    dlg->StationNameLengthEdit->setValue(5);
    // Clicks every language button that is not the current language, so the last one clicked
    // remains selected.
    for (QAbstractButton* b : dlg->LanguageGroup->Buttons()->buttons())
        if (b->property("language").toInt() != language) b->click();
    EXPECT_NE(Language().number, language);
    dlg->AutoSaveBox->setChecked(true);
    dlg->CancelBtnClick();  // ... and taken back
    EXPECT_EQ(Language().number, language);
    EXPECT_EQ(Settings().hitlist_map, hits);
    // 30 is the value held before the dialog opened, restored by Cancel even though 5 was typed.
    EXPECT_EQ(Settings().Length_of_Names, 30);
    EXPECT_FALSE(Program().autosave);
    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(IniText(), before);
}

// Return in a path field is OK, as in every other field.
TEST_F(ConfigDlgTest, ReturnInAPathFieldIsOk) {
    // The timer fires only after Execute has started its event loop. It presses Return in a path
    // field; if Return did not accept, the reject call keeps the test from hanging, and Execute
    // then returns false.
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = dlg->isVisible();
        dlg->DCBFileEdit->setFocus();
        QTest::keyClick(dlg->DCBFileEdit, Qt::Key_Return);
        if (dlg->isVisible()) dlg->reject();
    });
    EXPECT_TRUE(dlg->Execute(dlg->Dateipfade));
    EXPECT_TRUE(shown);
}

// Copies an existing icon set under a new name so the picker returns a loadable file. ICNBtnClick
// only records the choice; the table changes on OK.
TEST_F(ConfigDlgTest, AnIconSetChosenIsLoadedOnOk) {
    ASSERT_TRUE(LoadIconSets(false));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(home + "/icn/small.icb"), QString::fromStdString(home + "/icn/other.icb")));
    dlg->FormShow();
    prompter.files = {home + "/icn/other.icb"};
    ASSERT_TRUE(dlg->ICNBtnClick());
    EXPECT_NE(QFileInfo(QString::fromStdString(IconTable().fileName)).fileName(), "other.icb");  // not before OK
    ASSERT_TRUE(dlg->OKBtnClick());
    EXPECT_EQ(QFileInfo(QString::fromStdString(IconTable().fileName)).fileName(), "other.icb");
    EXPECT_TRUE(IconTable().loaded);
    IconTableInit(IconTable());
}

// The setting is larger than the spin box allows. FormShow shows the box's maximum without
// touching the setting, and OK then writes that clamped maximum back.
TEST_F(ConfigDlgTest, SaveBoxesAndClampedValues) {
    Settings().hitlist_map = 10'000'000;  // beyond the box: shown clamped, written only on OK
    dlg->FormShow();
    EXPECT_EQ(dlg->MaxHitMapEdit->value(), dlg->MaxHitMapEdit->maximum());
    EXPECT_EQ(Settings().hitlist_map, 10'000'000);
    dlg->AutoSaveBox->setChecked(true);
    dlg->ExitSaveBox->setChecked(true);
    ASSERT_TRUE(dlg->OKBtnClick());
    EXPECT_TRUE(Program().autosave);
    EXPECT_TRUE(Program().exitsave);
    EXPECT_EQ(Settings().hitlist_map, dlg->MaxHitMapEdit->maximum());
}

// Captions are taken from the loaded language texts. The FCS box title has a fixed pattern suffix
// appended to its text.
TEST_F(ConfigDlgTest, CaptionsComeFromTheLanguage) {
    dlg->FormShow();
    EXPECT_EQ(dlg->PageControl->tabText(0).toStdString(), GetLangText(719));
    EXPECT_EQ(dlg->WAVGroup->title().toStdString(), GetLangText(8700));
    EXPECT_EQ(dlg->IconBox->title().toStdString(), GetLangText(8701));
    EXPECT_TRUE(dlg->FCSBox->title().endsWith("   (..\\MOD\\YYYYMMDDHH\\)"));
    EXPECT_EQ(dlg->windowTitle().toStdString(), GetLangText(718));
}

// DataBtnClick turns a picked file into a pattern relative to the home. If the file name has no
// date digits, the field keeps its text and one message is shown. If the name is dated, the folder
// and name digits that match its date become YYYY, MM, DD and YYYYMMDDHH, joined with backslashes.
TEST_F(ConfigDlgTest, PathButtonsMakeDatedPatterns) {
    // An archive of its own: data/2024/03/15/2024031512.dcb
    const std::string dir = home + "/data/2024/03/15/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
    std::ofstream(dir + "2024031512.dcb") << "x";
    std::ofstream(dir + "plain.dcb") << "x";
    dlg->FormShow();
    const QString old = dlg->DCBFileEdit->text();

    prompter.files = {dir + "plain.dcb"};  // no date in it: the path stays
    dlg->DataBtnClick(dlg->DCBBtn);
    EXPECT_EQ(dlg->DCBFileEdit->text(), old);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], GetLangText(824));

    prompter.files = {dir + "2024031512.dcb"};
    dlg->DataBtnClick(dlg->DCBBtn);
    EXPECT_EQ(dlg->DCBFileEdit->text().toStdString(), "data\\YYYY\\MM\\DD\\YYYYMMDDHH.dcb");

    // An empty file list acts as a cancelled picker, and the TLP field keeps the program's value.
    prompter.files = {};  // cancel
    dlg->DataBtnClick(dlg->TLPBtn);
    EXPECT_EQ(dlg->TLPFileEdit->text().toStdString(), Program().TLP_file);
}

// "Delete old data" asks first, naming the period and the number of files,
// and says afterwards what went.
TEST_F(ConfigDlgTest, DeleteOldDataAsksFirstAndTellsWhatWent) {
    // With a 365-day limit nothing in the sample is old enough, so no question is asked. Only a
    // message appears, giving the period and the folders searched.
    dlg->FormShow();
    auto* days = dlg->findChild<QSpinBox*>("DeleteTimeBox");
    auto* button = dlg->findChild<QPushButton*>("DeleteOldBtn");
    ASSERT_TRUE(days && button);
    days->setValue(365);
    button->click();  // the sample archive is of this year: nothing to delete, nothing asked
    EXPECT_TRUE(prompter.questions.empty());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], GetLangText(8259) + " 365 " + GetLangText(8253) + ".\n\n" + GetLangText(9550) +
                                        ":\n" + home + "/dcb\n" + home + "/tlp");

    // Three surface files of our own and the sample's sounding of 20.01.1993.
    days->setValue(30);

    const std::vector<std::string> old = {home + "/dcb/1993/02/01/1993020112.dcb", home + "/dcb/1993/02/01/1993020113.dcb",
                                          home + "/dcb/1993/01/20/1993012006.dcb", home + "/tlp/1993/01/20/1993012000.tlp"};
    for (const std::string& f : old) ASSERT_TRUE(nv::test::WriteFileBytes(f, "x"));
    // Counts how many of the four planted files still exist.
    auto remaining = [&] {
        return std::count_if(old.begin(), old.end(), [](const std::string& f) { return QFile::exists(QString::fromStdString(f)); });
    };
    // No runs before Yes so that the files left by No are still there for Yes to delete; one
    // answer is queued for each click.
    for (const platform::Answer answer : {platform::Answer::No, platform::Answer::Yes}) {
        prompter.questions.clear();
        prompter.messages.clear();
        prompter.answers = {answer};
        button->click();
        ASSERT_EQ(prompter.questions.size(), 1u);
        const std::string& q = prompter.questions[0];
        // The question names the date range and the number of files found, four here, counted
        // across both the DCB and the TLP archive.
        EXPECT_NE(q.find("20.01.1993 - 01.02.1993"), std::string::npos) << q;
        EXPECT_NE(q.find(GetLangText(8254) + ": 4"), std::string::npos) << q;
        if (answer == platform::Answer::No) {
            EXPECT_EQ(remaining(), 4);
            EXPECT_TRUE(prompter.messages.empty());
        } else {
            EXPECT_EQ(remaining(), 0);
            // After deleting, the emptied date folder is removed as well.
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(home + "/dcb/1993/02/01")));
            ASSERT_EQ(prompter.messages.size(), 1u);
            EXPECT_EQ(prompter.messages[0],
                      GetLangText(8256) + ": 4 " + GetLangText(8257) + " 20.01.1993 - 01.02.1993");
        }
    }
    // A sample file from the clock's own day is newer than the limit and must survive.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(home + "/dcb/1993/03/12/1993031212.dcb")));
}

// "Delete old data" works in the archive typed on the page, saved or not (here one
// without date folders), and its question names the folders it looked in.
TEST_F(ConfigDlgTest, DeleteOldDataWorksInTheTypedArchive) {
    // Only the page's edits name the archives here; they are never saved. Deletion has to use
    // these typed patterns rather than the stored ones.
    dlg->FormShow();
    dlg->findChild<QSpinBox*>("DeleteTimeBox")->setValue(14);
    const std::string flatOld = home + "/flat/1992122812.dcb";  // 74 days old
    const std::string flatNew = home + "/flat/1993031012.dcb";
    const std::string savedOld = home + "/dcb/1992/12/28/1992122812.dcb";
    for (const std::string& f : {flatOld, flatNew, savedOld}) ASSERT_TRUE(nv::test::WriteFileBytes(f, "x"));
    const std::string saved = Settings().DCB_file;
    dlg->DCBFileEdit->setText("FLAT\\YYYYMMDDHH.DCB");
    dlg->TLPFileEdit->setText("nowhere\\YYYY\\YYYYMMDDHH.tlp");
    prompter.answers = {platform::Answer::Yes};
    dlg->findChild<QPushButton*>("DeleteOldBtn")->click();
    ASSERT_EQ(prompter.questions.size(), 1u);
    const std::string& q = prompter.questions[0];
    // The question lists the folders it searched, and marks a folder that does not exist with text
    // 9551.
    EXPECT_NE(q.find(GetLangText(9550) + ":\n" + home + "/flat\n" + home + "/nowhere (" + GetLangText(9551) + ")"),
              std::string::npos)
        << q;
    EXPECT_NE(q.find("28.12.1992 - 28.12.1992"), std::string::npos) << q;
    EXPECT_NE(q.find(GetLangText(8254) + ": 1"), std::string::npos) << q;
    // Of the two flat files only the one past the 14-day limit is deleted. The older file of the
    // same name in the saved archive stays, and so does the stored setting.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(flatOld)));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(flatNew)));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(savedOld)));
    EXPECT_EQ(Settings().DCB_file, saved);
}

// OK warns about a server folder that is not there (and takes it all the same);
// a folder that is there below its date folders, and an address, are no cause.
TEST_F(ConfigDlgTest, OkWarnsAboutAServerFolderThatIsNotThere) {
    // Of the three server entries, only the missing plain folder brings a message. The dated TLP
    // path exists above its date folders, and the address is not checked. OK still succeeds and
    // stores the missing folder.
    dlg->FormShow();
    dlg->PageControl->setCurrentWidget(dlg->Dateipfade);
    const std::string nowhere = home + "/nowhere/";
    dlg->DCBServerEdit->setText(QString::fromStdString(nowhere));
    dlg->TLPServerEdit->setText(QString::fromStdString(home + "/tlp/YYYY/MM/DD/"));
    dlg->FCSServerEdit->setText("https://swirlcast.nubivane.example/_mos/");
    EXPECT_TRUE(dlg->OKBtnClick());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], GetLangText(8261) + "\n" + nowhere);
    EXPECT_EQ(Settings().DCB_server, nowhere);
}

// With no map selected on the bitmap page, OK fails with one message and the map index is left as
// it was.
TEST_F(ConfigDlgTest, BitmapPageWithoutMapAndSwirlcastButton) {
    dlg->FormShow();
    const int index = MapList().index;
    dlg->PageControl->setCurrentWidget(dlg->BitMapPage);
    dlg->UnSelectMapsBtnClick();
    EXPECT_FALSE(dlg->OKBtnClick());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], GetLangText(840));
    EXPECT_EQ(MapList().index, index);

    // The download service needs HTTPS: without it the servers stay and a note says why.
    const QString server = dlg->DCBServerEdit->text();
    // What the download-service button does depends on HTTPS support. Without it, a message is
    // added and the server fields are left as they were. With it, all three server fields are
    // filled and no further message appears.
    dlg->SwirlcastBtnClick();
    if (!platform::HttpsSupported()) {
        EXPECT_EQ(prompter.messages.back(), GetLangText(857));
        EXPECT_EQ(dlg->DCBServerEdit->text(), server);
        return;
    }
    EXPECT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(dlg->DCBServerEdit->text(), "https://swirlcast.nubivane.example/_dcb/");
    EXPECT_EQ(dlg->TLPServerEdit->text(), "https://swirlcast.nubivane.example/_tlp/");
    EXPECT_EQ(dlg->FCSServerEdit->text(), "https://swirlcast.nubivane.example/_mos/");
}

TEST_F(ConfigDlgTest, SelectMapPageShowsThePageOfTheMapKind) {
    ClearMapIndex(MapList());
    QWidget* seen = nullptr;
    // Giving dlg as the context drops the callback if the dialog is gone before the timer fires.
    QTimer::singleShot(0, dlg, [&] {
        seen = dlg->PageControl->currentWidget();
        dlg->AutoSaveBox->setChecked(true);
        dlg->CancelBtn->click();
    });
    // With no map index, the dialog opens on the polygon page. Cancel makes SelectMapPage return
    // false, yet the autosave box's new state is kept.
    EXPECT_FALSE(SelectMapPage(false));
    EXPECT_EQ(seen, dlg->PolygonePage);
    EXPECT_TRUE(Program().autosave) << "autosave follows the box";

    ASSERT_GE(MapList().count(), 1);
    SetMapIndex(MapList(), 1);
    // With a map index set, the dialog opens on the bitmap page; choosing the first row and
    // pressing OK makes SelectMapPage return true.
    QTimer::singleShot(0, dlg, [&] {
        seen = dlg->PageControl->currentWidget();
        dlg->BMPListBox->setCurrentRow(0);
        dlg->OKBtn->click();
    });
    EXPECT_TRUE(SelectMapPage(true));
    EXPECT_EQ(seen, dlg->BitMapPage);
    EXPECT_EQ(GetMapIndex(MapList()), 1);
}

// A colour picked on the polygon page takes effect only on OK. It then sets the second mode's
// coast colour, with 0x112233 split into the bytes 0x11, 0x22 and 0x33, and leaves the first mode
// alone.
TEST_F(ConfigDlgTest, MapPaletteChangesOnlyWithOkAndSavesItsKey) {
    ASSERT_TRUE(SaveSettings());
    const std::string before = IniText();
    const Rgb coast = CurrentPolygons().set2.coast;
    dlg->FormShow();
    dlg->PageControl->setCurrentWidget(dlg->PolygonePage);
    // Each click on a palette panel takes the next queued colour from the prompter.
    prompter.colours = {0x112233};
    dlg->PalettePanels[1][1]->click();  // coast, second colour mode
    dlg->CancelBtnClick();
    EXPECT_EQ(CurrentPolygons().set2.coast, coast);

    dlg->FormShow();
    dlg->PageControl->setCurrentWidget(dlg->PolygonePage);
    prompter.colours = {0x112233};
    dlg->PalettePanels[1][1]->click();
    ASSERT_TRUE(dlg->OKBtnClick());
    EXPECT_EQ(CurrentPolygons().set2.coast, (Rgb{0x11, 0x22, 0x33}));
    EXPECT_EQ(CurrentPolygons().set1.coast, coast);
    ASSERT_TRUE(SaveSettings());
    const auto changed = ChangedLines(before, IniText());
    ASSERT_EQ(changed.size(), 2u);
    // Added lines are listed first, so changed[0] is the new Coast_colour line.
    EXPECT_EQ(changed[0].rfind("+Coast_colour=", 0), 0u) << changed[0];
}

// PrepareMap builds the current map section, without which there is nothing to save. The click
// must use up the queued file name and write a polygon file larger than 40 bytes.
TEST_F(ConfigDlgTest, ZoomSaveWritesTheMapSectionAsAPolygonFile) {
    std::string message;
    ASSERT_TRUE(PrepareMap(message)) << message;
    const std::string out = home + "/bln/section.bln";
    prompter.files = {out};
    dlg->FormShow();
    dlg->ZoomSaveBtn->click();
    EXPECT_TRUE(prompter.files.empty());
    EXPECT_GT(QFileInfo(QString::fromStdString(out)).size(), 40);
}

TEST_F(ConfigDlgTest, PictureSizeFromTheListOrTheScreen) {
    dlg->FormShow();
    // Entry 1 of the size list gives 800×600.
    dlg->GetXYSize(1);
    EXPECT_EQ(dlg->XSpin->value(), 800);
    EXPECT_EQ(dlg->YSpin->value(), 600);
    // Entry 5 takes the screen width and sets the height to width*9/16; a 1920 screen gives 1080.
    dlg->GetXYSize(5);  // screen width at 16/9
    EXPECT_EQ(dlg->YSpin->value(), dlg->XSpin->value() * 9 / 16);
    dlg->GetXYSize(1);
    // Clicking the size label shows the current width and height as "X*Y".
    QTest::mouseClick(dlg->vgasize, Qt::LeftButton);
    EXPECT_EQ(dlg->vgasize->text(), QString("%1*%2").arg(dlg->XSpin->value()).arg(dlg->YSpin->value()));
}

// Deleting the main INI and setting ProductBuildFlag makes LoadSettings run the first-start flow,
// which shows the dialog twice. Both showings are answered with OK, and the flow must ask no
// question while writing the chosen patterns.
TEST_F(ConfigDlgTest, FirstStartPresetsGiveDatedPatternsAndAskNothing) {
    const struct {
        const char* name;
        int dcbItem, tlpItem;  // -1: the list as the dialog shows it
        const char* dcb;
        const char* tlp;
    } cases[] = {
        {"OK with the defaults", -1, -1, "dcb\\YYYY\\MM\\DD\\YYYYMMDDHH.dcb", "tlp\\YYYY\\MM\\DD\\YYYYMMDDHH.tlp"},
        {"other presets", 1, 0, "dcb\\YYYY\\MM\\DD\\YYYYMMDDHH.dcb", "YYYY\\MM\\DD\\YYYYMMDDHH.tlp"},
    };
    // The three texts appear together as one message, which is counted to check that it is shown
    // exactly once.
    const std::string three = GetLangText(842) + "\n" + GetLangText(843) + "\n" + GetLangText(844);
    const QString ini = QString::fromStdString(platform::ResolvePath(IniFilePath(MainIniFile())));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(ini);
        prompter.messages.clear();
        prompter.questions.clear();
        ProductBuildFlag = true;
        SetProgramParameters({});
        int shown = 0;
        // On the first showing the dialog must be on the path page with the detail panel hidden,
        // and the presets are picked there. By the second showing the INI must still not exist.
        std::function<void()> answer = [&] {
            ++shown;
            if (shown == 1) {
                EXPECT_EQ(dlg->PageControl->currentWidget(), dlg->Dateipfade);
                EXPECT_TRUE(dlg->PfadEinstellungsPanel->isHidden());
                if (c.dcbItem >= 0) dlg->DCBPathSelectList->setCurrentIndex(c.dcbItem);
                if (c.tlpItem >= 0) dlg->TLPPathSelectList->setCurrentIndex(c.tlpItem);
            } else {
                // Nothing is saved yet, so nothing may say so.
                EXPECT_FALSE(QFile::exists(ini));
                EXPECT_EQ(std::count(prompter.messages.begin(), prompter.messages.end(), three), 0);
            }
            dlg->OKBtn->click();
        };
        // Both dialogs answer OK; the background-map folder question is cancelled.
        QTimer::singleShot(0, dlg, answer);
        // Each showing is modal, so a second timer has to be queued when the first dialog
        // finishes. The connection is removed after LoadSettings returns.
        const auto again = QObject::connect(dlg, &QDialog::finished, dlg, [&] {
            if (shown == 1) QTimer::singleShot(0, dlg, answer);
        });
        Program().ini = MainIniFile();
        LoadSettings();
        QObject::disconnect(again);
        // Reset here so the flag does not reach the next case or test.
        ProductBuildFlag = false;
        EXPECT_EQ(shown, 2);
        EXPECT_TRUE(prompter.questions.empty()) << prompter.questions.front();
        EXPECT_TRUE(Program().autosave);
        EXPECT_EQ(Settings().DCB_file, c.dcb);
        EXPECT_EQ(Program().TLP_file, c.tlp);
        EXPECT_EQ(std::count(prompter.messages.begin(), prompter.messages.end(), three), 1);
        EXPECT_EQ(std::count(prompter.messages.begin(), prompter.messages.end(), GetLangText(841)), 1);
        ASSERT_TRUE(QFile::exists(ini));
        EXPECT_NE(IniText().find(std::string("DCB_file=") + c.dcb), std::string::npos);
        EXPECT_NE(IniText().find(std::string("TLP_file=") + c.tlp), std::string::npos);
    }
}

// The sample folder lists two maps. Picking a new folder through the path panel shows that folder
// relative to the home and lists the one map its map.cfg describes, named by the first word of the
// line; OK then makes that map current.
TEST_F(ConfigDlgTest, BitmapPageListsTheMapsOfTheFolderItIsGiven) {
    dlg->FormShow();
    ASSERT_EQ(dlg->BMPListBox->count(), 2);
    EXPECT_EQ(dlg->BMPListBox->item(0)->text(), "North America");
    EXPECT_EQ(dlg->BMPListBox->item(1)->text(), "World");
    ASSERT_TRUE(nv::test::WriteFileBytes(home + "/alps/map.cfg", "Alps alps 5 15 48 44 0 10 800 600\n"));
    ASSERT_TRUE(nv::test::WriteFileBytes(home + "/alps/alps.gif", "x"));
    prompter.files = {home + "/alps"};
    QTest::mouseClick(dlg->BMPPathPanel, Qt::LeftButton);
    EXPECT_EQ(dlg->BMPPathPanel->text(), "alps\\");
    ASSERT_EQ(dlg->BMPListBox->count(), 1);
    EXPECT_EQ(dlg->BMPListBox->item(0)->text(), "Alps");
    dlg->PageControl->setCurrentWidget(dlg->BitMapPage);
    dlg->BMPListBox->setCurrentRow(0);
    ASSERT_TRUE(dlg->OKBtnClick());
    EXPECT_EQ(MapList().mapName, "Alps");
}

// Every page's minimum size must fit a 768-pixel-high screen less the frame, and the dialog once
// shown must fit 1024×768.
TEST_F(ConfigDlgTest, FitsAScreenOf1024x768OnEveryPage) {
    dlg->FormShow();
    for (int i = 0; i < dlg->PageControl->count(); ++i) {
        dlg->PageControl->setCurrentIndex(i);
        // The window manager's title bar and frame take about 30 pixels of the screen.
        EXPECT_LE(dlg->minimumSizeHint().height(), 768 - 30) << dlg->PageControl->tabText(i).toStdString();
    }
    dlg->show();
    EXPECT_LE(dlg->height(), 768 - 30);
    EXPECT_LE(dlg->width(), 1024);
    dlg->hide();
}

// Disabling a RadioGroup moves its choice back to item 0 and draws the box text in grey (128, 128,
// 128). Enabling it again restores black text.
TEST(RadioGroupHelper, DisabledGroupFallsBackToItemZeroInGrey) {
    QWidget parent;
    RadioGroup g(&parent, "G", "Title", {"a", "b"});
    g.SetItemIndex(1);
    SetRadioGroupEnabled(&g, false);
    EXPECT_EQ(g.ItemIndex(), 0);
    EXPECT_FALSE(g.isEnabled());
    EXPECT_EQ(g.Box()->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    SetRadioGroupEnabled(&g, true);
    EXPECT_TRUE(g.isEnabled());
    EXPECT_EQ(g.Box()->palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

}  // namespace

namespace {

// Lists the home favourite and then each INI file in the fav folder that has a settings header,
// shown upper-cased without its extension ("my fav.ini" becomes "MY FAV").
TEST_F(ConfigDlgTest, FavouritesLoadDeleteAndStartInstances) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home + "/fav")));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(home + "/nubivane.ini"),
                            QString::fromStdString(home + "/fav/my fav.ini")));
    std::ofstream(home + "/fav/notes.ini") << "just text\n";  // no settings header: not listed
    TFavouriteForm form;
    form.FormShow();
    ASSERT_EQ(form.ListBox->count(), 2);
    EXPECT_EQ(form.ListBox->item(0)->text(), kHomeFavourite);
    EXPECT_EQ(form.ListBox->item(1)->text(), "MY FAV");

    // Nothing selected: the pop-up items are off and a click loads nothing.
    form.ListBox->setCurrentRow(-1);
    // With no row selected, the pop-up items are disabled and a click on row -1 loads nothing.
    form.ListBoxMouseDown();
    EXPECT_FALSE(form.NewSessionMN->isEnabled());
    EXPECT_FALSE(form.DeleteMN->isEnabled());
    EXPECT_FALSE(form.ListBoxClick(-1));

    int loads = 0;
    DateiName chosen;
    // Receives the file a click chooses; it always returns true, because loads is at least 1 after
    // the increment.
    form.configPanelClick = [&](const DateiName& file) {
        chosen = file;
        return ++loads > 0;
    };
    ASSERT_TRUE(form.ListBoxClick(1));
    EXPECT_TRUE(IsFavouritePath(chosen));
    EXPECT_EQ(platform::ResolvePath(IniFilePath(chosen)), home + "/fav/my fav.ini");
    ASSERT_TRUE(form.ListBoxClick(0));
    EXPECT_FALSE(IsFavouritePath(chosen));
    EXPECT_EQ(chosen, MainIniFile());
    EXPECT_EQ(loads, 2);

    // A new instance: this program, the path with its blank as one argument, the term.
    CurrentTerm().TermDateTime = SafeEncodeDateTime(1993, 3, 12, 12, 0, 0);
    std::vector<std::string> args;
    std::string program, dir;
    // Captures the detached start in place of running a process; it is cleared again right after
    // the call.
    platform::DetachedStarterHook() = [&](const std::string& p, const std::vector<std::string>& a,
                                          const std::string& d) {
        program = p;
        args = a;
        dir = d;
        return true;
    };
    form.ListBox->setCurrentRow(1);
    form.ListBoxMouseDown();
    EXPECT_TRUE(form.NewSessionMN->isEnabled());
    EXPECT_TRUE(form.NewSessionMNClick());
    platform::DetachedStarterHook() = nullptr;
    EXPECT_EQ(program, QCoreApplication::applicationFilePath().toStdString());
    EXPECT_EQ(args, (std::vector<std::string>{"-c", home + "/fav/my fav.ini", "-t", "199303121200"}));
    EXPECT_EQ(QDir(QString::fromStdString(dir)).canonicalPath(), QDir(QString::fromStdString(home)).canonicalPath());

    // Delete asks, and removes that one file.
    prompter.answers = {platform::Answer::No, platform::Answer::Yes};
    form.DeleteMNClick();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(home + "/fav/my fav.ini")));
    form.ListBox->setCurrentRow(1);
    form.DeleteMNClick();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(home + "/fav/my fav.ini")));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(home + "/fav/notes.ini")));
    ASSERT_EQ(prompter.questions.size(), 2u);
    EXPECT_EQ(prompter.questions[0], GetLangText(1731) + "MY FAV");
    EXPECT_EQ(form.ListBox->count(), 1);
}

}  // namespace

// The climate page's import button builds the climate file from the ".dat"
// file beside it, and keeps a good one when the ".dat" gives no station.
TEST_F(ConfigDlgTest, ClimateImportButtonImportsOrKeepsTheFile) {
    // The import builds the climate file from the .dat file beside it and reports the count. That
    // count equals the built file's size divided by 1104.
    dlg->FormShow();
    auto* button = dlg->findChild<QPushButton*>("CliImportBtn");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text().toStdString(), GetLangText(6004));
    const std::string clb = home + "/cli/klima.clb";  // a new file is lower case
    const std::string dat = platform::ResolvePath("cli\\klima.dat");
    // Removing the file first ensures the import writes it from nothing.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(clb)));
    button->click();
    const std::string built = nv::test::ReadFileBytes(clb);
    ASSERT_FALSE(built.empty());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], std::to_string(built.size() / 1104) + " " + GetLangText(6002));

    // as a German spreadsheet writes it: decimal commas beside whole numbers
    const std::string points = nv::test::ReadFileBytes(dat);
    std::istringstream in(points);
    std::string commas;
    // Rewrites the data lines, those starting with a digit and having a space as the third
    // character, with decimal commas; the import must still give an identical file.
    for (std::string line; std::getline(in, line);) {
        if (line.size() > 3 && std::isdigit(static_cast<unsigned char>(line[0])) && line[2] == ' ')
            std::replace(line.begin(), line.end(), '.', ',');
        commas += line + "\n";
    }
    ASSERT_NE(commas.find("-14,8 -4,7 0,3"), std::string::npos);
    ASSERT_TRUE(nv::test::WriteFileBytes(dat, commas));
    ASSERT_TRUE(QFile::remove(QString::fromStdString(clb)));
    button->click();
    EXPECT_EQ(nv::test::ReadFileBytes(clb), built);
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[1], prompter.messages[0]);

    // a word that is no number: the station is named, and without a yes the file stays
    std::string word = points;
    // Replaces the first five characters of that triple with "abc", so one station has a value
    // that is not a number.
    word.replace(word.find("-14.8 -4.7 0.3"), 5, "abc");
    ASSERT_TRUE(nv::test::WriteFileBytes(dat, word));
    // The import asks a question naming the bad station. With no Yes queued, the built file stays
    // and no message is added.
    button->click();
    EXPECT_EQ(nv::test::ReadFileBytes(clb), built);
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_NE(prompter.questions[0].find("1 " + GetLangText(6003) + ": 725300"), std::string::npos)
        << prompter.questions[0];
    EXPECT_EQ(prompter.messages.size(), 2u);

    // A .dat holding only a line end gives no station: the file is kept, and the message shown
    // starts with text 6001.
    ASSERT_TRUE(nv::test::WriteFileBytes(dat, "\r\n"));
    button->click();
    EXPECT_EQ(nv::test::ReadFileBytes(clb), built);
    ASSERT_EQ(prompter.messages.size(), 3u);
    EXPECT_EQ(prompter.messages[2].rfind(GetLangText(6001), 0), 0u);
}
