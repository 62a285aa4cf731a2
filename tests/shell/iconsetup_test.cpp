// Loading the icon sets of the settings when the main window first shows and
// at the start of a batch run.
#include <gtest/gtest.h>

#include <QDir>

#include "archive/icons.h"
#include "foundation/dlingua.h"
#include "foundation/shellsettings.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "shell/iconsetup.h"
#include "settings/metini.h"
#include "surface/synopmap.h"
#include "test_support.h"

namespace nv {
namespace {

// Each test gets an empty temporary home and a scripted prompter. TearDown restores the program
// settings and icon size, resets the icon table and clears the picture index, so no test sees a
// set another test loaded.
class IconSetupTest : public ::testing::Test {
protected:
    nv::test::TempDir home;
    platform::ScriptedPrompter prompter;
    // Copied when the fixture is built, before SetUp changes the home directory.
    ProgramSettings saved = Program();
    int savedSize = Settings().Icon_size;
    void SetUp() override {
        platform::SetHomeDirectory(home.path().toStdString());
        platform::SetCurrentPrompter(&prompter);
        // Resets the table so each test starts with no set loaded.
        IconTableInit(IconTable());
    }
    void TearDown() override {
        platform::SetCurrentPrompter(nullptr);
        platform::SetHomeDirectory({});
        Program() = saved;
        Settings().Icon_size = savedSize;
        IconTableInit(IconTable());
        OBSPlotter().PictureIndex.clear();
    }
    std::string InHome(const std::string& rel) const { return home.filePath(QString::fromStdString(rel)).toStdString(); }
};

std::string OneIconIca() {
    std::string s = "61 10\n";
    for (int r = 0; r < 15; ++r) s += "......1........\n";
    return s;
}

TEST_F(IconSetupTest, SetOfTheSettingsLoadsWithItsScaleAndPictureIndex) {
    const std::string demoIcn = std::string(NUBIVANE_SOURCE_DIR) + "/demo/icn";
    ASSERT_TRUE(test::CopyTree(QString::fromStdString(demoIcn), home.filePath("icn")));
    Settings().Icon_size = 2;
    // true means an interactive run; the demo set loads without any message.
    EXPECT_TRUE(LoadIconSets(true));
    EXPECT_TRUE(IconTable().loaded);
    EXPECT_EQ(IconTable().scale, 2);
    EXPECT_TRUE(prompter.messages.empty());
    // Loading writes the picture index file ww.idx beside the sets.
    EXPECT_TRUE(QFile::exists(home.filePath("icn/ww.idx")));
    EXPECT_FALSE(IconBitmapPath(61, OBSPlotter().PictureIndex).empty());
}

TEST_F(IconSetupTest, InteractiveRunConvertsAChosenIcaFile) {
    ASSERT_TRUE(test::WriteFileBytes(InHome("mine/own.ica"), OneIconIca()));
    prompter.files = {InHome("nothing.ica"), InHome("mine/own.ica")};  // a missing file, then a good one
    EXPECT_TRUE(LoadIconSets(true));
    EXPECT_TRUE(IconTable().loaded);
    EXPECT_EQ(IconTable().icons[61][0], 10);
    // The chosen set is stored relative to home, with backslashes and the .icb extension.
    EXPECT_EQ(Program().ICB_file, "mine\\own.icb");
}

// The question names the set that is missing; a cancel says that the map shows code numbers.
TEST_F(IconSetupTest, InteractiveRunAsksForTheMissingSetAndSaysACancel) {
    // The question is language text 1788 followed by the configured set file.
    const std::string missing = GetLangText(1788) + Program().ICB_file;
    EXPECT_FALSE(LoadIconSets(true));
    EXPECT_EQ(prompter.choices, std::vector<std::string>{missing});
    EXPECT_EQ(prompter.messages, std::vector<std::string>{missing + "\n" + GetLangText(9553)});
}

TEST_F(IconSetupTest, BatchRunLogsAndDrawsCaptions) {
    prompter.files = {InHome("never.ica")};
    // false means a batch run: nobody is asked, so the single scripted file stays unused and
    // ICB_file stays unchanged.
    EXPECT_FALSE(LoadIconSets(false));
    EXPECT_FALSE(IconTable().loaded);
    EXPECT_EQ(prompter.files.size(), 1u);  // nobody was asked
    EXPECT_EQ(Program().ICB_file, saved.ICB_file);
}

}  // namespace
}  // namespace nv
