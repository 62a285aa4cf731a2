// Where the language tables come from when the home directory has none: the
// installation beside the program, else the English texts built into it; and
// the copy of the installed tables into a new home.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <string>
#include <vector>

#include "foundation/dlingua.h"
#include "platform/paths.h"
#include "support/test_support.h"

using namespace nv;
using nv::test::ReadFileBytes;
using nv::test::WriteFileBytes;

namespace {

const std::string kBuiltTables = std::string(NUBIVANE_BINARY_DIR) + "/lang";

class LinguaFallback : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        home = tmp.path().toStdString() + "/home";
        installation = tmp.path().toStdString() + "/installation";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home)));
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(installation)));
        platform::SetHomeDirectory(home);
        SetLanguageInstallDirectory(installation);
    }
    void TearDown() override {
        SetLanguageInstallDirectory({});
        platform::SetHomeDirectory({});
    }
    void Install(const std::string& dir, const std::vector<std::string>& files) {
        for (const std::string& f : files)
            ASSERT_TRUE(WriteFileBytes(dir + "/" + f, ReadFileBytes(kBuiltTables + "/" + f))) << f;
    }
    nv::test::TempDir tmp;
    std::string home, installation;
};

}  // namespace

TEST_F(LinguaFallback, TheHomeFirstThenTheInstallationThenTheBuiltInEnglish) {
    const std::vector<std::string> both = {"NUBIVANE.De1", "NUBIVANE.De2", "NUBIVANE.En1", "NUBIVANE.En2"};
    std::vector<std::string> items;
    int selected = -2;

    // Nothing anywhere: the built-in English texts, for any language asked for.
    for (int n : {1, 2}) {
        TLanguage lang;
        ASSERT_TRUE(LoadLanguage(lang, "NUBIVANE", n));
        EXPECT_TRUE(lang.builtIn);
        EXPECT_EQ(lang.number, 2);
        EXPECT_EQ(GetLangText(lang, 160), "Documentation");
        EXPECT_EQ(GetLangText(lang, 545), "Quit the program?");
        ASSERT_TRUE(FillLanguageList(lang, items, selected, "NUBIVANE"));
        EXPECT_EQ(items, std::vector<std::string>{"English"});
        EXPECT_EQ(selected, 0);
    }
    TLanguage none;
    EXPECT_FALSE(LoadLanguage(none, "NUBIVANE", 8));
    EXPECT_EQ(GetLangText(none, 160), "nil");

    // The installation's tables when the home holds none.
    Install(installation, both);
    TLanguage lang;
    ASSERT_TRUE(LoadLanguage(lang, "NUBIVANE", 1));
    EXPECT_FALSE(lang.builtIn);
    EXPECT_EQ(lang.directory, installation);
    EXPECT_EQ(GetLangText(lang, 160), "Dokumentation");
    ASSERT_TRUE(FillLanguageList(lang, items, selected, "NUBIVANE"));
    EXPECT_EQ(items, (std::vector<std::string>{"Deutsch", "English"}));

    // A home with a table of its own keeps to it: English falls back to its German.
    Install(home, {"NUBIVANE.De1", "NUBIVANE.De2"});
    ASSERT_TRUE(LoadLanguage(lang, "NUBIVANE", 2));
    EXPECT_EQ(lang.directory + "/", platform::HomeDirectory());
    EXPECT_EQ(lang.number, 1);
    EXPECT_EQ(GetLangText(lang, 160), "Dokumentation");
}

TEST_F(LinguaFallback, ANewHomeGetsWholePairsOfTheInstalledTables) {
    // An English pair and half a German one in the installation.
    Install(installation, {"NUBIVANE.En1", "NUBIVANE.En2", "NUBIVANE.De1"});
    ASSERT_TRUE(QDir(QString::fromStdString(home)).removeRecursively());
    ASSERT_TRUE(CopyLanguageTablesToHome("NUBIVANE"));
    const QStringList copied = QDir(QString::fromStdString(home)).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(copied, (QStringList{"NUBIVANE.En1", "NUBIVANE.En2"}));
    EXPECT_EQ(ReadFileBytes(home + "/NUBIVANE.En2"), ReadFileBytes(kBuiltTables + "/NUBIVANE.En2"));
    // A home that has tables is left as it is.
    ASSERT_TRUE(WriteFileBytes(home + "/NUBIVANE.En1", "own"));
    Install(installation, {"NUBIVANE.De2"});
    EXPECT_TRUE(CopyLanguageTablesToHome("NUBIVANE"));
    EXPECT_EQ(ReadFileBytes(home + "/NUBIVANE.En1"), "own");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(home + "/NUBIVANE.De1")));
    // Nothing installed: nothing to copy.
    SetLanguageInstallDirectory(tmp.path().toStdString() + "/empty");
    ASSERT_TRUE(QDir(QString::fromStdString(home)).removeRecursively());
    EXPECT_FALSE(CopyLanguageTablesToHome("NUBIVANE"));
}

TEST(LinguaSource, TheBuiltInTextsAreTheShippedEnglishTable) {
    const std::string source = ReadFileBytes(std::string(NUBIVANE_SOURCE_DIR) + "/tools/lang/en.txt");
    std::string chars, index;
    std::vector<std::string> problems;
    ASSERT_TRUE(CompileLanguageSource(source, chars, index, problems));
    EXPECT_EQ(chars, ReadFileBytes(kBuiltTables + "/NUBIVANE.En1"));
    EXPECT_EQ(index, ReadFileBytes(kBuiltTables + "/NUBIVANE.En2"));

    // Lines the compiler cannot take are named; the others still count.
    struct Case {
        const char* source;
        std::vector<std::string> problems;
    } cases[] = {
        {"# comment\n1=a\r\n\n3=c\n", {}},
        {"1=a\nx=b\n=c\n", {"line 2: expected number=text", "line 3: expected number=text"}},
        {"1=a\n1=b\n", {"line 2: text 1 given twice"}},
        {"2=\xE2\x82\xAC ok\n3=\xE2\x88\x9A\n", {"line 2: text 3 holds a character that cp1252 cannot store"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompileLanguageSource(c.source, chars, index, problems), c.problems.empty()) << c.source;
        EXPECT_EQ(problems, c.problems) << c.source;
    }
    ASSERT_TRUE(CompileLanguageSource("# comment\n1=a\r\n\n3=c\n", chars, index, problems));
    TLanguage lang;
    lang.characters = chars;
    lang.index = index;
    lang.open = true;
    EXPECT_EQ(GetLangText(lang, 1), "a");
    EXPECT_EQ(GetLangText(lang, 2), "");
    EXPECT_EQ(GetLangText(lang, 3), "c");
}
