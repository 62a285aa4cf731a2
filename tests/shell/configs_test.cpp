/*
 * Tests the configuration files A to D and favourites on a settings fixture: their names and
 * letters, which files a save writes, what a failed or cancelled save leaves behind, and switching
 * between configurations and favourites. The fixture's scripted prompter gives the answers to
 * questions and records the questions and messages in place of dialogs. Saves take a callback, and
 * the fixture's count lambda counts how often it runs. Files are checked on disk through Native
 * paths into the fixture's home.
 */
#include "shell/configs.h"

#include <gtest/gtest.h>

#include <QDir>

#include "foundation/shellsettings.h"
#include "settings_fixture.h"
#include "settings/metini.h"
#include "upperair/settingsfile.h"
#include "test_support.h"

namespace nv {
namespace {

class Configs : public test::SettingsTest {
  protected:
    bool Exists(const std::string& rel) const {
        return QFileInfo::exists(QString::fromStdString(Native(rel)));
    }
    // Raised by count, which tests pass where a save takes its InitialConditions callback, so they
    // can check whether and how often it ran.
    int calls = 0;
    InitialConditions count = [this] { ++calls; };
};

TEST_F(Configs, FileNamesAndLetters) {
    EXPECT_EQ(ConfigLetter(0), 'A');
    EXPECT_EQ(ConfigLetter(3), 'D');
    // Any index past D gives a blank letter, the mark used for the main file.
    EXPECT_EQ(ConfigLetter(4), ' ');
    EXPECT_EQ(ConfigurationFile('B').Path(), HomeDir + "nubivane_b.ini");  // made by the program: lower case
    // The fresh home holds no configuration file yet.
    EXPECT_FALSE(AnyConfigurationFile());
    // A name that differs only in letter case still counts as a configuration file.
    ASSERT_TRUE(test::WriteFileBytes(Native("Nubivane_c.Ini"), "[EOI]\n"));
    EXPECT_TRUE(AnyConfigurationFile()) << "found in any case";
}

TEST_F(Configs, FirstSaveWritesTheMainFileAndAllFourWithoutAQuestion) {
    // With no configuration present, the save writes the main file and all of A to D without a
    // question.
    ASSERT_TRUE(SaveINI(1, count));
    for (const char* f :
         {"nubivane.ini", "nubivane_a.ini", "nubivane_b.ini", "nubivane_c.ini", "nubivane_d.ini"})
        EXPECT_TRUE(Exists(f)) << f;
    EXPECT_TRUE(prompter_.questions.empty());
    EXPECT_EQ(Program().ini, MainIniFile()) << "the main file stays in use";
    // At least once, because a save may run the callback more than once.
    EXPECT_GE(calls, 1);
}

// A save of the settings that cannot write a file (here a folder stands in
// its place) says so once, with the file and the reason, and goes no further.
TEST_F(Configs, AFailedSaveSaysWhyOnce) {
    // A folder at the file's path makes its write fail.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Native("nubivane.ini"))));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Native("nubivane_a.ini"))));
    // Each failing save gives one message; SaveasABCD stops at A, so B is never written.
    EXPECT_FALSE(SaveINI(1, count));
    EXPECT_FALSE(SaveasABCD(false, count));
    ASSERT_EQ(prompter_.messages.size(), 2u);
    // Each message names the file, with the reason in brackets after it.
    EXPECT_NE(prompter_.messages[0].find("nubivane.ini ("), std::string::npos) << prompter_.messages[0];
    EXPECT_NE(prompter_.messages[1].find("nubivane_a.ini ("), std::string::npos) << prompter_.messages[1];
    EXPECT_FALSE(Exists("nubivane_b.ini"));
}

TEST_F(Configs, LaterSavesWriteTheMainFileAndThePanelsConfiguration) {
    ASSERT_TRUE(SaveINI(0, count));
    Settings().Font_Size = 14;
    // This save of index 2 writes C and switches to it, and B keeps the old font size.
    ASSERT_TRUE(SaveINI(2, count));
    EXPECT_EQ(Program().ini, ConfigurationFile('C'));
    EXPECT_EQ(Program().config, 'C');
    EXPECT_NE(test::ReadFileBytes(Native("nubivane_c.ini")).find("Font_Size=14"), std::string::npos);
    EXPECT_EQ(test::ReadFileBytes(Native("nubivane_b.ini")).find("Font_Size=14"), std::string::npos);
}

TEST_F(Configs, CancelSavesNothing) {
    // The one queued Cancel answers the question that SaveasABCD asks when given true; nothing is
    // written and the callback never runs.
    prompter_.answers.push_back(platform::Answer::Cancel);
    EXPECT_FALSE(SaveasABCD(true, count));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Exists("nubivane_a.ini"));
    EXPECT_FALSE(Exists("nubivane.ini"));
    ASSERT_EQ(prompter_.questions.size(), 1u);

    // Yes on a second try writes the files.
    prompter_.answers.push_back(platform::Answer::Yes);
    EXPECT_TRUE(SaveasABCD(true, count));
    EXPECT_TRUE(Exists("nubivane_d.ini"));
}

TEST_F(Configs, SwitchingToBAndBackRestoresTheSettings) {
    Settings().Font_Size = 10;
    ASSERT_TRUE(SaveINI(0, {}));  // main and A to D with size 10
    Settings().Font_Size = 24;
    // Saving while Program().ini names B makes B differ from A in font size only.
    Program().ini = ConfigurationFile('B');
    ASSERT_TRUE(SaveSettings());

    SelectConfiguration(1, true, {});
    EXPECT_EQ(Settings().Font_Size, 24);
    EXPECT_EQ(Program().config, 'B');
    SelectConfiguration(0, true, {});
    EXPECT_EQ(Settings().Font_Size, 10);
    // Back on A, the file in use is A's own, not the main one.
    EXPECT_EQ(Program().ini.name, "nubivane_a");
}

TEST_F(Configs, AFavouriteBecomesTheSettingsFile) {
    const DateiName fav{HomeDir + "fav\\", "Alps", ".INI"};
    ASSERT_TRUE(ForceDirs(HomeDir + "fav\\"));
    Program().config = 'B';
    Settings().Font_Size = 18;
    ASSERT_TRUE(SaveFavourite(fav, count));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Program().config, ' ');
    EXPECT_TRUE(Program().favourite);
    EXPECT_TRUE(Exists("fav/Alps.ini"));  // the name the user gave

    Settings().Font_Size = 8;
    // With a favourite given, that file loads; index 2 does not select C here.
    SelectConfiguration(2, false, fav);
    EXPECT_EQ(Settings().Font_Size, 18);
}

// Save settings with a favourite in use asks before its settings replace the
// start-up settings: Yes replaces them, No saves into the favourite, Cancel
// saves nothing.
TEST_F(Configs, SaveWithAFavouriteInUseAsksFirst) {
    const DateiName fav{HomeDir + "fav\\", "Alps", ".ini"};
    ASSERT_TRUE(ForceDirs(HomeDir + "fav\\"));
    ASSERT_TRUE(SaveINI(0, count));  // the start-up settings and A-D, with font size 10
    const std::string startup = test::ReadFileBytes(Native("nubivane.ini"));
    // saved is SaveINI's result; startupReplaced means the main file and A got the new size;
    // favouriteSaved means Alps.ini got it.
    const struct {
        platform::Answer answer;
        bool saved, startupReplaced, favouriteSaved;
    } cases[] = {
        {platform::Answer::Cancel, false, false, false},
        {platform::Answer::No, true, false, true},
        {platform::Answer::Yes, true, true, false},
    };
    // Each case saves a new size (21, 22, then 23), so a file that holds it can only have got it
    // from that case's save.
    int size = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        Settings().Font_Size = 18;
        // Saving the favourite again each round puts it back in use, so the save below asks its
        // question.
        ASSERT_TRUE(SaveFavourite(fav, count));
        Settings().Font_Size = ++size;
        // Cleared so that the size check below sees only this save's question.
        prompter_.questions.clear();
        prompter_.answers = {c.answer};
        EXPECT_EQ(SaveINI(0, count), c.saved);
        ASSERT_EQ(prompter_.questions.size(), 1u);
        EXPECT_NE(prompter_.questions[0].find("Alps"), std::string::npos) << prompter_.questions[0];
        const std::string font = "Font_Size=" + std::to_string(size);
        EXPECT_EQ(test::ReadFileBytes(Native("nubivane.ini")).find(font) != std::string::npos, c.startupReplaced);
        EXPECT_EQ(test::ReadFileBytes(Native("nubivane_a.ini")).find(font) != std::string::npos, c.startupReplaced);
        EXPECT_EQ(test::ReadFileBytes(Native("fav/Alps.ini")).find(font) != std::string::npos, c.favouriteSaved);
        if (!c.startupReplaced) {
            // Byte for byte as after the first save: No and Cancel leave the start-up file as it
            // was.
            EXPECT_EQ(test::ReadFileBytes(Native("nubivane.ini")), startup);
        }
    }
}

}  // namespace
}  // namespace nv
