// The main window's configuration panel A-D, its unit, reference and period
// panels, and the icon chooser of its first show.
#include <QButtonGroup>
#include <QDir>
#include <QListWidget>
#include <QFile>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>

#include "archive/icons.h"
#include "foundation/dfiles.h"
#include "foundation/dtime.h"
#include "foundation/meteor.h"
#include "shell/configs.h"
#include "shell/ui/configdlg.h"
#include "shell/ui/mfavour.h"
#include "shell/ui/metview.h"
#include "shell/ui/printoption.h"
#include "demo_window_fixture.h"
#include "shell/termmodel.h"
#include "foundation/shellsettings.h"

using namespace nv;

namespace {

// Adds two things to the sample-home window fixture: a lookup of a tool button by object name, and
// an in-place edit of a settings file, so a test can make two configurations differ in one key.
class ConfigPanelTest : public nv::test::DemoWindowTest {
protected:
    // A missing button is recorded as a non-fatal failure that names it, and the null pointer is
    // returned, so the test goes on.
    QToolButton* Button(TMetViewForm& w, const char* name) {
        auto* b = w.findChild<QToolButton*>(name);
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // Replaces one line of a settings file of the home directory.
    void ReplaceLine(const std::string& file, const std::string& from, const std::string& to) {
        // ResolvePath turns the program-style name into a path in the home the fixture set, so
        // backslash names such as "FAV\\my fav.ini" reach the copied files.
        QFile f(QString::fromStdString(platform::ResolvePath(file)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        // The old text must be there, so a changed sample file fails here rather than later as a
        // wrong unit; replace() changes every occurrence.
        ASSERT_TRUE(text.contains(QByteArray::fromStdString(from))) << file;
        text.replace(QByteArray::fromStdString(from), QByteArray::fromStdString(to));
        // Truncate drops the old content so a shorter replacement leaves no tail; f closes when it
        // goes out of scope.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
};

// A and B differ only in wind unit (B gets metres per second); clicks on the panel switch between
// them, and each switch must reload that file's units and buttons while the term stays where the
// time button moved it.
TEST_F(ConfigPanelTest, AClickSwitchesConfigurationAndKeepsTheTerm) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    // A blank letter becomes A at the first show, and nothing was loaded for it.
    EXPECT_EQ(w.ConfigPanel->ItemIndex(), 0);
    EXPECT_EQ(Program().config, 'A');
    EXPECT_EQ(IniFilePath(Program().ini), IniFilePath(MainIniFile()));

    // With false the configuration files are written without the question that true asks, and with
    // an empty callback; B is then edited to differ from A.
    ASSERT_TRUE(SaveasABCD(false, {}));
    ReplaceLine(IniFilePath(ConfigurationFile('B')), "wind_unit=K", "wind_unit=M");
    // Plotting 3001 shows the wind unit panel; one click of the time button moves the term an
    // hour, from the command line's 1200 to 1300.
    w.SelectMapParameter(3001);
    w.incTimeBtn->click();
    ASSERT_EQ(DateTimeToYYYYMMDDhhnn(CurrentTerm().TermDateTime), "199303121300");

    // Item 1 is B, as ConfigLetter maps index 1 after 'A' at 0.
    w.ConfigPanel->Item(1)->click();
    EXPECT_EQ(IniFilePath(Program().ini), IniFilePath(ConfigurationFile('B')));
    EXPECT_EQ(UnitSettings().windUnit, 'M');
    // The switch loads the term shown before it, not the command line's.
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(CurrentTerm().TermDateTime), "199303121300");
    // Chosen again after the switch, so the panel is shown for the code before its buttons are
    // checked.
    w.SelectMapParameter(3001);
    EXPECT_TRUE(w.WindUnitPanel->isVisibleTo(&w));
    EXPECT_TRUE(Button(w, "MpsBtn")->isChecked());
    EXPECT_FALSE(Button(w, "ktsBtn")->isChecked());

    w.ConfigPanel->Item(0)->click();
    EXPECT_EQ(IniFilePath(Program().ini), IniFilePath(ConfigurationFile('A')));
    EXPECT_EQ(UnitSettings().windUnit, 'K');
    w.SelectMapParameter(3001);
    EXPECT_TRUE(Button(w, "ktsBtn")->isChecked());
    EXPECT_FALSE(Button(w, "MpsBtn")->isChecked());

    // Saving with configurations present writes the main file and the panel's one.
    UnitSettings().windUnit = 'H';
    w.SaveINIBtnClick();
    EXPECT_EQ(IniFilePath(Program().ini), IniFilePath(ConfigurationFile('A')));
    // Each file is loaded back in turn: B, not saved with A selected, keeps 'M'; A and the main
    // file both got 'H'.
    Program().ini = ConfigurationFile('B');
    LoadSettings();
    EXPECT_EQ(UnitSettings().windUnit, 'M');
    // The blank letter stands for the main file.
    for (char letter : {'A', ' '}) {
        Program().ini = letter == ' ' ? MainIniFile() : ConfigurationFile(letter);
        LoadSettings();
        EXPECT_EQ(UnitSettings().windUnit, 'H') << letter;
    }
    w.close();
}

// A favourite saved from the window's settings and then edited to metres per second is picked from
// the favourites list; row 0 returns to the home settings.
TEST_F(ConfigPanelTest, AFavouriteLoadsIntoTheWindowAndHomeGoesBack) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    // SaveFavourite needs the folder to exist.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(platform::ResolvePath("fav"))));
    ASSERT_TRUE(SaveFavourite(PathRecord("FAV\\my fav.ini"), {}));
    ReplaceLine("FAV\\my fav.ini", "wind_unit=K", "wind_unit=M");
    // The window goes back on the main file, with no favourite in use, before the list opens.
    Program().ini = MainIniFile();
    Program().favourite = false;
    // Moves the term to 1300, so loading the favourite can be checked to keep it.
    w.incTimeBtn->click();

    w.Menus().ShowFavourites();
    auto* form = static_cast<TFavouriteForm*>(w.findChild<QWidget*>("FavouriteForm"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Favourites");
    // Two rows: the home entry, then the one favourite.
    ASSERT_EQ(form->ListBox->count(), 2);
    ASSERT_TRUE(form->ListBoxClick(1));
    EXPECT_TRUE(Program().favourite);
    EXPECT_EQ(UnitSettings().windUnit, 'M');
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(CurrentTerm().TermDateTime), "199303121300");
    // The title names the favourite by its path from home, in lower case with forward slashes.
    EXPECT_TRUE(w.windowTitle().contains("(fav/my fav.ini)")) << w.windowTitle().toStdString();

    ASSERT_TRUE(form->ListBoxClick(0));
    EXPECT_FALSE(Program().favourite);
    EXPECT_EQ(IniFilePath(Program().ini), IniFilePath(MainIniFile()));
    EXPECT_EQ(UnitSettings().windUnit, 'K');
    w.close();
}

// A favourite named in any letters is saved through the save dialog under the
// name as typed (a UTF-8 file name), listed, and loaded by a click and by "-F".
TEST_F(ConfigPanelTest, FavouritesNamedInAnyLetters) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    const std::string home = (tmp.path() + "/home").toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home + "/fav")));
    // typed goes to the save dialog, listed is the row as the list shows it (upper case), and font
    // is a size unique to each case, so it shows which file was loaded.
    struct Case {
        const char* typed;
        const char* listed;
        int font;
    } cases[] = {
        {"Wärme Karte", "WÄRME KARTE", 11},
        {"Crème brûlée", "CRÈME BRÛLÉE", 12},
        {"Ærø Øst", "ÆRØ ØST", 13},
        {"Straße", "STRAßE", 14},
        {"Łódź", "ŁÓDŹ", 15},  // letters outside cp1252
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Settings().Font_Size = c.font;
        // The scripted prompter answers the save action's file dialog with this path.
        prompter.files.push_back(home + "/fav/" + c.typed + ".ini");
        w.Menus().Item("SaveFavoriteMN")->trigger();
        EXPECT_TRUE(QFile::exists(QString::fromStdString(home + "/fav/" + c.typed + ".ini")));
    }
    const QStringList written = QDir(QString::fromStdString(home + "/fav")).entryList(QDir::Files);
    // Five files: no two names collided or were folded onto one.
    EXPECT_EQ(written.size(), 5) << written.join(", ").toStdString();

    Program().ini = MainIniFile();
    Program().favourite = false;
    w.Menus().ShowFavourites();
    auto* form = static_cast<TFavouriteForm*>(w.findChild<QWidget*>("FavouriteForm"));
    ASSERT_NE(form, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto rows = form->ListBox->findItems(QString::fromUtf8(c.listed), Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        // Reset to 8 before each load, so the expected size can only come from that favourite.
        Settings().Font_Size = 8;
        ASSERT_TRUE(form->ListBoxClick(form->ListBox->row(rows.front())));
        EXPECT_EQ(Settings().Font_Size, c.font);

        // The command line as the program takes it.
        Settings().Font_Size = 8;
        // -F names the favourite by its bare name, turned into text the way the platform reads a
        // file name.
        SetProgramParameters({"-F", platform::TextOfFileName(c.typed)});
        EXPECT_TRUE(LoadStartupSettings().Read());
        EXPECT_EQ(Settings().Font_Size, c.font);
    }
    SetProgramParameters({});
    w.close();
}

TEST_F(ConfigPanelTest, UnitAndPeriodButtonsSetTheirSettingAndRechooseTheCode) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    struct Case {
        int code;            // plotted before the click
        const char* button;  // on a panel shown for that code
        // The code plotted after the click; the same code when the button only changes a unit.
        int codeAfter;
        // The setting the button must leave; bot020Btn's always returns true, so only its code,
        // title and checked state are tested.
        std::function<bool()> setting;
    };
    const Case cases[] = {
        {3001, "KmhBtn", 3001, [] { return UnitSettings().windUnit == 'H'; }},
        {3001, "bftplusbtn", 3001, [] { return UnitSettings().windUnit == 'B' && Settings().beaufort_plusminus; }},
        {3001, "BftBtn", 3001, [] { return UnitSettings().windUnit == 'B' && !Settings().beaufort_plusminus; }},
        {4031, "WindRef1btn", 4033, [] { return Settings().wind_ref == 0; }},
        {4034, "WindRef2btn", 4035, [] { return Settings().wind_ref == 1; }},
        {4035, "WindRef3btn", 4034, [] { return Settings().wind_ref == 6; }},
        {9104, "SSDRef0Btn", 9105, [] { return Program().ssd_ref == 0; }},
        {9201, "SSDRef24Btn", 9203, [] { return Program().ssd_ref == 24; }},
        {5010, "TX1btn", 5010, [] { return WindowSwitches().extremePeriod == 1; }},
        {5030, "bot020Btn", 5033, [] { return true; }},
        {5001, "FahrenheitBtn", 5001, [] { return UnitSettings().temperatureMode == 3; }},
        {4011, "hpaBtn", 4011, [] { return UnitSettings().pressureMode == 0; }},
        {7020, "SigwxBtn2", 7020, [] { return WindowSwitches().sigwxMinRank == 8; }},
        {9003, "inchBtn", 9003, [] { return UnitSettings().precipitationMode == 1; }},
        {7009, "NauticalMileBtn", 7009, [] { return UnitSettings().visibilityMode == 2; }},
    };
    for (const Case& c : cases) {
        w.SelectMapParameter(c.code);
        QToolButton* b = Button(w, c.button);
        ASSERT_NE(b, nullptr);
        // isVisibleTo checks visibility inside the window: the button's panel is shown for this
        // code.
        ASSERT_TRUE(b->isVisibleTo(&w)) << c.button << " at " << c.code;
        b->click();
        EXPECT_TRUE(c.setting()) << c.button;
        // For example WindRef1btn at 4031 moves the map to 4033, and WindRef3btn at 4035 moves it
        // to 4034.
        EXPECT_EQ(CurrentMapView().surfaceCode, c.codeAfter) << c.button;
        EXPECT_TRUE(w.windowTitle().contains(QString("(KEY=%1)").arg(c.codeAfter))) << c.button;
        EXPECT_TRUE(b->isChecked()) << c.button;
    }
    w.SelectMapParameter(4031);  // two panels: gust period and wind unit
    // The two-panel view is saved as a picture in the test output folder for a look by eye.
    w.grab().toImage().save(QString::fromStdString(nv::test::OutputPath("unit_panels.png")));
    w.close();
}

TEST_F(ConfigPanelTest, FirstShowSetsTheButtonsFromTheSettings) {
    UnitSettings().windUnit = 'B';
    Settings().beaufort_plusminus = 1;
    Settings().wind_ref = 3;  // no button: the period of the report
    WindowSwitches().precipPeriod = 7;
    WindowSwitches().extremePeriod = 6;
    UnitSettings().temperatureMode = 2;
    TMetViewForm w;
    w.show();
    w.FormShow();
    // A wind_ref of 3 has no button and becomes 6, WindRef3btn's value; a precipPeriod of 7
    // becomes 24, so TRRR24btn is down.
    EXPECT_EQ(Settings().wind_ref, 6);
    EXPECT_EQ(WindowSwitches().precipPeriod, 24);
    EXPECT_EQ(UnitSettings().windUnit, 'B');
    w.SelectMapParameter(4031);
    for (const char* down : {"bftplusbtn", "WindRef3btn", "TX6btn", "Celsius10Btn", "TRRR24btn"})
        EXPECT_TRUE(Button(w, down)->isChecked()) << down;
    for (const char* up : {"BftBtn", "WindRef1btn", "TX12btn", "CelsiusBtn"})
        EXPECT_FALSE(Button(w, up)->isChecked()) << up;
    w.close();
}

// An icon set file that does not exist makes the first show ask for one through the settings
// dialog installed for the window; the scripted prompter gives the small set.
TEST_F(ConfigPanelTest, WithoutAnIconSetTheSettingsChooserAsks) {
    Program().ICB_file = "ICN\\MISSING.ICB";
    TMetViewForm w;
    InstallConfigDialog(&w);
    prompter.files = {platform::ResolvePath("ICN\\SMALL.ICB")};
    w.show();
    w.FormShow();
    EXPECT_TRUE(IconTable().loaded);
    // Compared in lower case, so the check does not depend on the letter case of the stored name.
    EXPECT_EQ(Lower(Program().ICB_file), "icn\\small.icb");
    // The one scripted file was taken.
    EXPECT_TRUE(prompter.files.empty());
    w.close();
    // Removed after the close, so later windows show without this dialog installed.
    RemoveConfigDialog();
}

}  // namespace
