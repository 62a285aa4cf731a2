// Settings files named in any letters, on every road that takes a name, and the
// start-up settings, which the settings of another file replace only after a question.
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "archive/stations.h"
#include "foundation/shellsettings.h"
#include "platform/cp1252.h"
#include "platform/nativefile.h"
#include "platform/ui/screenfit.h"
#include "shell/configs.h"
#include "shell/ui/configdlg.h"
#include "shell/ui/mfavour.h"
#include "shell/ui/metview.h"
#include "demo_window_fixture.h"

using namespace nv;
using nv::test::ReadFileBytes;
using nv::test::WriteFileBytes;

namespace {

class SettingsNames : public nv::test::DemoWindowTest {
protected:
    std::string Home() const { return (tmp.path() + "/home").toStdString(); }
    // A favourite (or other settings file) with its own font size and, when given,
    // its own station catalogue (a path in the settings' text).
    static std::string FileWith(int font, const std::string& catalogue = {}) {
        return "[NUBIVANE]\n" + (catalogue.empty() ? std::string() : "[STATIONS]\nWMO_file=" + catalogue + "\n") +
               "[SYNOP]\nFont_Size=" + std::to_string(font) + "\n[EOI]\n";
    }
    // The command line as the program takes it: its words become text once.
    static void Start(std::vector<std::string> params) {
        for (std::string& p : params) p = platform::TextOfFileName(p);
        SetProgramParameters(params);
    }
    TFavouriteForm* Favourites(TMetViewForm& w) {
        w.Menus().ShowFavourites();
        return static_cast<TFavouriteForm*>(w.findChild<QWidget*>("FavouriteForm"));
    }
    static int Row(TFavouriteForm* form, const QString& name) {
        for (int i = 0; i < form->ListBox->count(); ++i)
            if (form->ListBox->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
};

// Each name is read and shown as it is on disk, whether typed in another case or
// written by another system in cp1252; a name that is not there is said as typed.
TEST_F(SettingsNames, EveryNameIsReadAndShownAsItIs) {
    struct Name {
        const char* typed;
        std::string onDisk;  // the bytes of the name on disk
    } names[] = {
        {"Nord", "Nord"},
        {"wärme karte", "Wärme Karte"},  // typed in another case
        {"Küste Alt", "K\xfcste Alt"},   // written by another system in cp1252
        {"Straße", "Straße"},
        {"Łódź", "Łódź"},
        {"częstochowa", "Częstochowa"},  // "ę" begins with the byte that is "Ä" in cp1252
        {"Wąchock", "Wąchock"},
        {"Москва", "Москва"},
        {"Wetter🌧", "Wetter🌧"},
    };
    const std::string stations = ReadFileBytes(Home() + "/wmo/stations.wmo");
    ASSERT_FALSE(stations.empty());
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const Name& n = names[i];
        ASSERT_TRUE(platform::MakeNativeDirs(Home() + "/" + n.onDisk));
        ASSERT_TRUE(WriteFileBytes(Home() + "/" + n.onDisk + "/stations.wmo", stations));
        const std::string catalogue = platform::TextOfFileName(n.onDisk) + "\\stations.wmo";
        ASSERT_TRUE(WriteFileBytes(Home() + "/fav/" + n.onDisk + ".ini", FileWith(20 + int(i), catalogue)));
    }
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const Name& n = names[i];
        SCOPED_TRACE(n.typed);
        const std::string file = "fav/" + n.onDisk + ".ini";
        const std::vector<std::vector<std::string>> roads = {
            {"-F", n.typed}, {"-C", Home() + "/fav/" + n.typed + ".ini"}};
        for (const auto& road : roads) {
            Start(road);
            Settings().Font_Size = 8;
            Settings().WMO_file = "WMO\\STATIONS.WMO";
            ASSERT_TRUE(LoadStartupSettings().Read()) << road[0];
            EXPECT_EQ(Settings().Font_Size, 20 + int(i)) << road[0];
            EXPECT_EQ(SettingsFileShownPath(Program().ini), file) << road[0];
            StationCatalogue() = TStationCatalogue{};
            EXPECT_TRUE(LoadStationList(StationCatalogue(), Settings().WMO_file)) << road[0];
            EXPECT_GT(StationCatalogue().Count(), 100) << road[0];
        }
        // Not there: refused, named as typed, and no other file is read in its place.
        Start({"-F", std::string(n.typed) + " 2"});
        const SettingsRead missing = LoadStartupSettings();
        EXPECT_EQ(missing.outcome, SettingsRead::Outcome::NotRead);
        const QString typed = QString::fromUtf8(Home() + "/fav/" + n.typed + " 2.ini");
        EXPECT_EQ(platform::ShownText(missing.file), typed);
        EXPECT_TRUE(platform::ShownText(SettingsReadProblem(missing)).endsWith(typed));
    }

    // Chosen in the favourites window: read, and the title names it as it is on disk.
    Start({"-T", "199303121200", "-K", "4011"});
    ASSERT_TRUE(LoadStartupSettings().Read());
    TMetViewForm w;
    w.show();
    w.FormShow();
    TFavouriteForm* form = Favourites(w);
    ASSERT_NE(form, nullptr);
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const QString shown = platform::ShownName(names[i].onDisk);
        SCOPED_TRACE(shown.toStdString());
        const int row = Row(form, shown);
        ASSERT_GE(row, 1);
        ASSERT_TRUE(form->ListBoxClick(row));
        EXPECT_EQ(Settings().Font_Size, 20 + int(i));
        EXPECT_TRUE(w.windowTitle().contains("(fav/" + shown + ".ini)")) << w.windowTitle().toStdString();
    }
    ASSERT_TRUE(form->ListBoxClick(0));
    EXPECT_FALSE(w.windowTitle().contains("(fav/")) << "the home's settings: no file in the title";
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(prompter.choices.empty()) << "no file dialog";
}

// However the settings of another file came into use, Ctrl+S and autosave ask
// before they replace the start-up settings, and quitting saves them into their
// own file. A file that cannot be read is never made the settings file.
TEST_F(SettingsNames, TheStartupSettingsAreReplacedOnlyAfterTheQuestion) {
    const std::string mainFile = Home() + "/nubivane.ini";
    const std::string mainBytes = ReadFileBytes(mainFile);
    const std::string favourite = Home() + "/fav/K\xfcste Alt.ini";
    const std::string own = Home() + "/Eigene Einstellungen.ini";
    struct Way {
        const char* what;
        std::vector<std::string> params;
        const char* clicked;  // the favourite chosen in the window
        std::string inUse;
    } ways[] = {
        {"a favourite chosen in the window", {}, "KÜSTE ALT", favourite},
        {"-F", {"-F", "Küste Alt"}, nullptr, favourite},
        {"-C", {"-C", own}, nullptr, own},
    };
    enum class Save { CtrlS, Autosave, Quit };
    InstallConfigDialog(nullptr);
    for (const Way& way : ways) {
        for (Save save : {Save::CtrlS, Save::Autosave, Save::Quit}) {
            SCOPED_TRACE(std::string(way.what) + " " + std::to_string(int(save)));
            ASSERT_TRUE(WriteFileBytes(mainFile, mainBytes));
            for (const char* letter : {"a", "b", "c", "d"}) ::unlink((Home() + "/nubivane_" + letter + ".ini").c_str());
            ASSERT_TRUE(WriteFileBytes(favourite, FileWith(17)));
            // A whole settings file of its own, as a copy of the home's is.
            std::string ownBytes = mainBytes;
            ownBytes.insert(ownBytes.find('\n', ownBytes.find("[SYNOP]")) + 1, "Font_Size=17\n");
            ASSERT_TRUE(WriteFileBytes(own, ownBytes));
            std::vector<std::string> params = {"-T", "199303121200", "-K", "4011"};
            params.insert(params.end(), way.params.begin(), way.params.end());
            Start(params);
            SetDefaultSettings();
            ASSERT_TRUE(LoadStartupSettings().Read());
            prompter.questions.clear();
            TMetViewForm w;
            w.show();
            w.FormShow();
            if (way.clicked) {
                TFavouriteForm* form = Favourites(w);
                ASSERT_TRUE(form->ListBoxClick(Row(form, QString::fromUtf8(way.clicked))));
            }
            ASSERT_EQ(Settings().Font_Size, 17);
            const QString name = platform::ShownName(platform::NativeNameOf(way.inUse));
            EXPECT_TRUE(w.windowTitle().contains(name)) << "the title names the settings in use";
            Settings().Font_Size = 19;
            switch (save) {
                case Save::CtrlS:
                    prompter.answers = {platform::Answer::Cancel};
                    QTest::keyClick(w.InvisibleEdit, Qt::Key_S, Qt::ControlModifier);
                    ASSERT_EQ(prompter.questions.size(), 1u);
                    EXPECT_TRUE(platform::ShownText(prompter.questions[0]).contains(name));
                    EXPECT_NE(ReadFileBytes(way.inUse).find("Font_Size=17"), std::string::npos) << "Cancel: nothing";
                    break;
                case Save::Autosave:
                    Program().autosave = true;
                    prompter.answers = {platform::Answer::No};
                    QTimer::singleShot(0, [] { ConfigDlg()->OKBtn->click(); });
                    w.Menus().ConfigMNClick("SettingsBtn");
                    ASSERT_EQ(prompter.questions.size(), 1u) << testing::PrintToString(prompter.questions);
                    EXPECT_NE(ReadFileBytes(way.inUse).find("Font_Size=19"), std::string::npos) << "No: into it";
                    break;
                case Save::Quit:
                    prompter.answers = {platform::Answer::Yes};
                    w.close();
                    EXPECT_EQ(prompter.questions.size(), 1u) << "only the quit question";
                    EXPECT_NE(ReadFileBytes(way.inUse).find("Font_Size=19"), std::string::npos);
                    break;
            }
            EXPECT_EQ(ReadFileBytes(mainFile), mainBytes) << "the start-up settings stay";
            EXPECT_FALSE(platform::FileInfoOf(Home() + "/nubivane_a.ini").exists);
            // Yes replaces them, and the home's settings are in use then.
            if (save == Save::CtrlS) {
                prompter.answers = {platform::Answer::Yes};
                QTest::keyClick(w.InvisibleEdit, Qt::Key_S, Qt::ControlModifier);
                EXPECT_NE(ReadFileBytes(mainFile).find("Font_Size=19"), std::string::npos);
                EXPECT_FALSE(w.windowTitle().contains(name));
            }
            prompter.answers.clear();
        }
    }
    RemoveConfigDialog();
}

// A favourite that is there but cannot be read (here: far too large) is named
// with the reason; the settings in use, the title and their file stay, and the
// next save writes the home's file, never the favourite.
TEST_F(SettingsNames, AFavouriteThatCannotBeReadChangesNothing) {
    const std::string big = Home() + "/fav/Gross.ini";
    ASSERT_TRUE(WriteFileBytes(big, "[NUBIVANE]\n"));
    ASSERT_EQ(::truncate(big.c_str(), (std::int64_t{300} << 20)), 0);
    const auto unchanged = [&big] {
        std::ifstream in(big, std::ios::binary);
        std::string head(11, '\0');
        in.read(head.data(), 11);
        return head == "[NUBIVANE]\n" && platform::FileInfoOf(big).size == (std::int64_t{300} << 20);
    };
    const QString reason = platform::FromCp1252(GetLangText(7754));

    Start({"-F", "Gross"});
    const SettingsRead r = LoadStartupSettings();
    EXPECT_EQ(r.outcome, SettingsRead::Outcome::Unreadable);
    EXPECT_EQ(r.file, big);
    EXPECT_TRUE(platform::ShownText(r.reason).startsWith(reason)) << r.reason;
    EXPECT_NE(platform::ResolvePath(IniFilePath(Program().ini)), big);

    Start({"-T", "199303121200", "-K", "4011"});
    SetDefaultSettings();
    ASSERT_TRUE(LoadStartupSettings().Read());
    TMetViewForm w;
    w.show();
    w.FormShow();
    const QString title = w.windowTitle();
    const int font = Settings().Font_Size;
    TFavouriteForm* form = Favourites(w);
    const int row = Row(form, "GROSS");
    ASSERT_GE(row, 1);
    EXPECT_FALSE(form->ListBoxClick(row));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], SettingsReadProblem(r));
    EXPECT_TRUE(prompter.choices.empty()) << "no file dialog";
    EXPECT_EQ(w.windowTitle(), title);
    EXPECT_EQ(Settings().Font_Size, font);
    EXPECT_TRUE(StartupSettingsInUse());

    Settings().Font_Size = font + 1;
    QTest::keyClick(w.InvisibleEdit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_NE(ReadFileBytes(Home() + "/nubivane.ini").find("Font_Size=" + std::to_string(font + 1)), std::string::npos);
    EXPECT_TRUE(unchanged());
}

// The favourites window opens with its whole frame on the screen, and Esc closes it.
TEST_F(SettingsNames, TheFavouritesWindowFitsAndEscClosesIt) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    TFavouriteForm* form = Favourites(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    const QRect room = platform::WindowRoom(form);
    EXPECT_TRUE(room.contains(form->frameGeometry())) << "frame within the screen";
    EXPECT_GE(form->geometry().top() - room.top(), platform::WindowFrame(form).top()) << "room for its title bar";
    QTest::keyClick(form->ListBox, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
