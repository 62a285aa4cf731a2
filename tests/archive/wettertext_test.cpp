/*
 * Tests that load a weather text file into a TWetterTextList and read cover words and report texts
 * from it. The fixture writes each file into a fresh temporary directory and sends prompts to a
 * scripted prompter, so every message the loader shows can be checked. The tests cover gap
 * filling, sort errors, missing files, the fallback from report text to cover word, and the choice
 * of an English file when the language is English.
 */
#include <gtest/gtest.h>


#include "archive/fdcbutil.h"
#include "archive/wettertext.h"
#include "platform/prompter.h"
#include "program_language.h"
#include "test_support.h"

using namespace nv;

namespace {

class WeatherTexts : public ::testing::Test {
protected:
    // The prompter is set for each test and cleared afterwards, so loader messages collect in
    // prompter_.messages instead of going elsewhere.
    void SetUp() override { platform::SetCurrentPrompter(&prompter_); }
    void TearDown() override { platform::SetCurrentPrompter(nullptr); }
    // Every call writes to the same name, wx.wxt, so a second call in one test overwrites the
    // first. A failed write counts as a test failure, but the path is still returned.
    std::string File(const std::string& text) {
        const std::string path = dir_.path().toStdString() + "/wx.wxt";
        EXPECT_TRUE(nv::test::WriteFileBytes(path, text));
        return path;
    }
    nv::test::TempDir dir_;
    platform::ScriptedPrompter prompter_;
};

}  // namespace

TEST_F(WeatherTexts, GapsAreFilledAndCoverWordsReplaced) {
    TWetterTextList l;
    // Code 005 after 001 fills codes 2 to 4 with "nil", giving six lines. The lines "xy", "ab1
    // kaputt" and the N= lines add no code lines, and no message is expected.
    EXPECT_TRUE(WeatherTextListLoad(l, File("N=3 heiter\r\n000 klar\r\n001 Aufl\xF6sung\r\nxy\r\nab1 kaputt\r\n"
                                            "005 Dunst\r\nN=12 zu gro\xDF\r\nN=x nichts\r\n")));
    ASSERT_EQ(l.lines.size(), 6u);
    EXPECT_EQ(l.lines[1], "001 Aufl\xF6sung");
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(l.lines[static_cast<std::size_t>(i)], "nil") << i;
    EXPECT_EQ(l.lines[5], "005 Dunst");
    EXPECT_EQ(CoverWord(l, 3), "heiter");
    // Codes not set by an N= line still answer: 108 gives a default word, while 110 and -1 give
    // empty text.
    EXPECT_EQ(CoverWord(l, 108), "bedeckt");
    EXPECT_EQ(CoverWord(l, 110), "");
    EXPECT_EQ(CoverWord(l, -1), "");
    EXPECT_TRUE(prompter_.messages.empty());
}

TEST_F(WeatherTexts, AnOutOfOrderCodeStopsWithAMessage) {
    const test::ProgramLanguage german(1);
    TWetterTextList l;
    // 000 and 002 give three lines, with 001 filled by "nil". The 001 that follows 002 is out of
    // order and stops the load.
    const std::string path = File("000 a\n002 b\n001 c\n003 d\n");
    EXPECT_FALSE(WeatherTextListLoad(l, path));
    EXPECT_EQ(l.lines.size(), 3u);  // what came before is kept
    ASSERT_EQ(prompter_.messages.size(), 1u);
    // Language 1 makes the message German and adds the file's path.
    EXPECT_EQ(prompter_.messages[0], "Sortierfehler in Datei " + path);
    // a missing file leaves the defaults
    EXPECT_FALSE(WeatherTextListLoad(l, dir_.path().toStdString() + "/none.wxt"));
    EXPECT_TRUE(l.lines.empty());
    EXPECT_EQ(CoverWord(l, 9), "neblig tr\xFC" "b");
}

TEST_F(WeatherTexts, ReportTextFallsBackToTheCoverWord) {
    TWetterTextList l;
    ASSERT_TRUE(WeatherTextListLoad(l, File("000 a\n003 bilden\n004 Rauch\n006 \n")));
    TOBSbuffer h;
    std::string text;
    h.cloud.weatherWord = 4;
    // Weather word 4 finds the line "004 Rauch", and only the text after the code is returned.
    WeatherTextOfReport(l, h, text);
    EXPECT_EQ(text, "Rauch");
    struct {
        int ww, total;
        const char* text;
    } cases[] = {{3, 8, "bedeckt"},       // codes below 4 are not weather
                 {5, 0, "wolkenlos"},     // a "nil" line
                 {6, 5, "wolkig"},        // a line without text
                 {70, 2, "leicht bew\xF6lkt"},  // beyond the list
                 {70, 255, ""}};
    for (const auto& c : cases) {
        h.cloud.weatherWord = static_cast<std::int16_t>(c.ww);
        h.cloud.totalCover = static_cast<std::int16_t>(c.total);
        h.cloud.lowCover = static_cast<std::int16_t>(c.total == 255 ? 255 : c.total);
        WeatherTextOfReport(l, h, text);
        EXPECT_EQ(text, c.text) << c.ww;
    }
}

// In English the default cover words are English, and the German default file
// stands for its English twin beside it, when there is one.
TEST_F(WeatherTexts, EnglishTakesEnglishWordsAndTheEnglishTwinFile) {
    const test::ProgramLanguage english(2);
    TWetterTextList l;
    WeatherTextListCreate(l);
    EXPECT_EQ(CoverWord(l, 108), "overcast");
    const std::string dir = dir_.path().toStdString();
    // The setting uses backslashes and capitals, while the files are created in lowercase under
    // wxt.
    const std::string german = dir + "\\WXT\\WXDEU.WXT";
    ASSERT_TRUE(nv::test::WriteFileBytes(dir + "/wxt/wxdeu.wxt", "N=8 bedeckt\r\n"));
    // Without wxeng.wxt, the German setting comes back unchanged.
    EXPECT_EQ(WeatherTextFileOfLanguage(german, 2), german) << "no twin: the German file";
    ASSERT_TRUE(nv::test::WriteFileBytes(dir + "/wxt/wxeng.wxt", "N=8 overcast sky\r\n"));
    const struct {
        std::string setting;
        int language;
        std::string read;
    } cases[] = {{german, 2, dir + "\\WXT\\WXENG.WXT"},
                 {german, 1, german},
                 {dir + "\\wxt\\mine.wxt", 2, dir + "\\wxt\\mine.wxt"}};
    for (const auto& c : cases) EXPECT_EQ(WeatherTextFileOfLanguage(c.setting, c.language), c.read) << c.setting;
    ASSERT_TRUE(WeatherTextListLoad(l, WeatherTextFileOfLanguage(german, 2)));
    EXPECT_EQ(CoverWord(l, 8), "overcast sky");
}
