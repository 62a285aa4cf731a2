/*
 * Tests the language-table loader and text lookup against tables written into a temporary home
 * directory, plus one check against the tables the build produced. The fixture points the platform
 * home directory at a fresh temp dir before each test and clears it afterwards, so each
 * LoadLanguage call reads only files that test wrote. PutTable writes a table in its stored form:
 * a characters file NUBIVANE.<code>1 with every byte lowered by one, and an index file
 * NUBIVANE.<code>2 of little-endian 32-bit first/last positions counted from 1. The last test
 * scans the program's sources for text numbers and requires each to exist in the German and
 * English tables.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

#include <set>

#include "foundation/dlingua.h"
#include "foundation/dtime.h"
#include "platform/paths.h"
#include "support/test_support.h"

using namespace nv;
using nv::test::ReadFileBytes;
using nv::test::WriteFileBytes;

namespace {

// Encodes the low 32 bits of v as four bytes, low byte first: 258 gives 2, 1, 0, 0, and -5 keeps
// its two's-complement bytes, so corrupt negative positions can be written too.
std::string Int32(long v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((static_cast<unsigned long>(v) >> (8 * i)) & 0xFF));
    return s;
}

// Lowers each byte by one with unsigned wrap-around, the form the characters file holds: a text
// "H" (72) is stored as byte 71.
std::string Stored(const std::string& text) {
    std::string s;
    for (char c : text) s.push_back(static_cast<char>(static_cast<unsigned char>(c) - 1));
    return s;
}

class Lingua : public ::testing::Test {
protected:
    // Each test gets its own empty home, so tables one test writes are never seen by another.
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        platform::SetHomeDirectory(home_.path().toStdString());
    }
    // Clears the home again so later tests do not resolve paths into a temp dir that is being
    // deleted.
    void TearDown() override { platform::SetHomeDirectory({}); }
    void Put(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(WriteFileBytes(home_.path().toStdString() + "/" + name, bytes));
    }
    // A table of the given texts in order, numbers from 1.
    void PutTable(const std::string& code, const std::vector<std::string>& texts) {
        // Positions run on across texts. For {"Hallo", "", a six-byte text}: Hallo gets 1..5, the
        // empty text gets first 6 and last 5 (last before first), and the six-byte text gets
        // 6..11.
        std::string chars, index;
        for (const auto& t : texts) {
            const long first = static_cast<long>(chars.size()) + 1;
            chars += Stored(t);
            index += Int32(first) + Int32(first + static_cast<long>(t.size()) - 1);
        }
        Put("NUBIVANE." + code + "1", chars);
        Put("NUBIVANE." + code + "2", index);
    }
    nv::test::TempDir home_;
};

}  // namespace

// LanguageName covers 1..7 and gives an empty name outside; LanguageIndexOf ignores case, and
// unknown, empty or one-letter names all give 1.
TEST_F(Lingua, NamesAndNumbers) {
    EXPECT_EQ(LanguageName(7), "Portugues");
    EXPECT_EQ(LanguageName(0), "");
    EXPECT_EQ(LanguageName(8), "");
    struct {
        const char* name;
        int n;
    } cases[] = {{"english", 2}, {"FRANCAIS", 4}, {"Ne", 6}, {"xx", 1}, {"", 1}, {"e", 1}};
    for (const auto& c : cases) EXPECT_EQ(LanguageIndexOf(c.name), c.n) << c.name;
}

TEST_F(Lingua, LookupAndFallback) {
    TLanguage lang;
    EXPECT_EQ(GetLangText(lang, 1), "nil") << "nothing loaded yet";
    PutTable("De", {"Hallo", "", "Stra\xDF" "e"});
    ASSERT_TRUE(LoadLanguage(lang, "NUBIVANE", 1));
    EXPECT_FALSE(lang.changed);
    EXPECT_EQ(GetLangText(lang, 1), "Hallo");
    EXPECT_EQ(GetLangText(lang, 2), "");
    EXPECT_EQ(GetLangText(lang, 3), "Stra\xDF" "e");
    EXPECT_EQ(GetLangText(lang, 0), "");
    EXPECT_EQ(GetLangText(lang, 4), "");

    // Only German is there: asking for English falls back to it.
    ASSERT_TRUE(LoadLanguage(lang, "NUBIVANE", 2));
    // Only the German table exists, so the load succeeds with number 1, and changed stays false
    // because the table in use is the same one.
    EXPECT_EQ(lang.number, 1);
    EXPECT_EQ(lang.languageName, "Deutsch");
    EXPECT_FALSE(lang.changed);
    // Number 9 has no table: the load fails and the lookup answers "nil" again, as it does before
    // any load.
    EXPECT_FALSE(LoadLanguage(lang, "NUBIVANE", 9));
    EXPECT_EQ(GetLangText(lang, 1), "nil");

    PutTable("Es", {"Hola"});
    ASSERT_TRUE(LoadLanguage(lang, "NUBIVANE", 3));
    // Unlike the two German loads above, switching to the Spanish table sets changed.
    EXPECT_TRUE(lang.changed);
    EXPECT_EQ(GetLangText(lang, 1), "Hola");
    std::vector<std::string> items;
    int selected = -2;
    // Only languages whose tables exist are listed, German before Spanish, and selected is the
    // zero-based position of the loaded language: Espanol sits at 1.
    ASSERT_TRUE(FillLanguageList(lang, items, selected, "NUBIVANE"));
    EXPECT_EQ(items, (std::vector<std::string>{"Deutsch", "Espanol"}));
    EXPECT_EQ(selected, 1);

    // A stored byte 71 stands for "H".
    Put("NUBIVANE.De1", std::string(1, 71));
    Put("NUBIVANE.De2", Int32(1) + Int32(1));
    // Loading the same number again rereads the rewritten files rather than keeping the old texts.
    ASSERT_TRUE(LoadLanguage(lang, "NUBIVANE", 1));
    EXPECT_EQ(GetLangText(lang, 1), "H");
}

// Loading into the program-wide Language() also switches the day names DayName gives; the language
// and the date language outlive the test, so both are saved first and put back at the end.
TEST_F(Lingua, TheProgramsLanguageNamesTheDays) {
    const int saved = DateLanguage();
    const TLanguage before = Language();
    PutTable("En", {"Hello"});
    PutTable("De", {"Hallo"});
    // 13 December 2026 falls on a Sunday.
    const TDateTime sunday = EncodeDate(2026, 12, 13);
    ASSERT_TRUE(LoadLanguage(Language(), "NUBIVANE", 2));
    // The arguments (1, 3) give a three-letter upper-case name, (0, 0) the full name.
    EXPECT_EQ(DayName(1, 3, sunday), "SUN");
    ASSERT_TRUE(LoadLanguage(Language(), "NUBIVANE", 1));
    EXPECT_EQ(DayName(1, 3, sunday), "SON");
    // Another table leaves the program's names alone.
    TLanguage other;
    ASSERT_TRUE(LoadLanguage(other, "NUBIVANE", 2));
    EXPECT_EQ(DayName(0, 0, sunday), "Sonntag");
    Language() = before;
    SetDateLanguage(saved);
}

// Each case writes the same six characters with a damaged index; loading must still succeed, and a
// record pointing outside the characters, at zero, past 32-bit limits or with last before first
// must read as empty.
TEST_F(Lingua, CorruptTablesGiveEmptyTexts) {
    const std::string chars = Stored("abcdef");
    struct {
        const char* what;
        std::string index;
        int n;
        std::string text;
    } cases[] = {
        {"last beyond the file", Int32(4) + Int32(4000), 1, ""},
        {"first before the file", Int32(-5) + Int32(2), 1, ""},
        {"zero first", Int32(0) + Int32(3), 1, ""},
        {"huge positions", Int32(0x7FFFFFF0) + Int32(0x7FFFFFFF), 1, ""},
        {"last before first", Int32(3) + Int32(2), 1, ""},
        {"a cut index record", Int32(1) + Int32(6) + Int32(2), 2, ""},
        {"the record before a cut one", Int32(1) + Int32(6) + Int32(2), 1, "abcdef"},
        {"an empty index", "", 1, ""},
    };
    // Files are rewritten and a fresh TLanguage is loaded for each case, so no case sees another's
    // index.
    for (const auto& c : cases) {
        Put("NUBIVANE.De1", chars);
        Put("NUBIVANE.De2", c.index);
        TLanguage lang;
        ASSERT_TRUE(LoadLanguage(lang, "NUBIVANE", 1)) << c.what;
        EXPECT_EQ(GetLangText(lang, c.n), c.text) << c.what;
    }
}

// Every text number the program asks for exists in the German and the English table.
TEST(LinguaTables, EveryNumberUsedInTheCodeExists) {
    // Reads the tables from the build tree instead of a temp dir; the home is cleared again before
    // the source scan.
    platform::SetHomeDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
    TLanguage de, en;
    ASSERT_TRUE(LoadLanguage(de, "NUBIVANE", 1));
    ASSERT_TRUE(LoadLanguage(en, "NUBIVANE", 2));
    // A missing table falls back to another one, so the number has to be checked to know English
    // really loaded.
    ASSERT_EQ(en.number, 2) << "the English table is missing";
    platform::SetHomeDirectory({});

    // Captures a literal number passed to GetLangText or GetLangTextOr, optionally after a first
    // argument such as a language object: GetLangText(lang, 42) yields 42. Calls whose number is a
    // variable or expression are not counted here.
    const QRegularExpression call(R"(GetLangText(?:Or)?\s*\(\s*(?:[A-Za-z_][\w.]*\s*,\s*)?(\d+)\s*[,)])");
    // A wrapper of the lookup: a function or lambda whose int parameter goes
    // straight into GetLangText or GetLangTextOr ("std::string L(int n) { return GetLangText(n); }").
    const QRegularExpression wrapper(
        R"((\w+)\s*(?:=\s*\[[^\]]*\]\s*)?\(\s*int\s+(\w+)[^)]*\)[^{;]*\{[^{}]*?GetLangText(?:Or)?\s*\(\s*(?:\w+\s*,\s*)?\2\s*[,)])");
    std::set<int> used;
    std::set<QString> wrappers;
    QDirIterator it(QString(NUBIVANE_SOURCE_DIR) + "/src", {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString code = QString::fromStdString(ReadFileBytes(path.toStdString()));
        auto m = call.globalMatch(code);
        while (m.hasNext()) used.insert(m.next().captured(1).toInt());
        // Wrappers are local to their file: their calls are looked for there.
        auto w = wrapper.globalMatch(code);
        // The wrapper pattern captures a function or lambda name and its int parameter; the
        // backreference to that parameter requires the body to pass it unchanged as the text
        // number.
        while (w.hasNext()) {
            const QString name = w.next().captured(1);
            // Keyed by the last two path parts plus the name, e.g. "surface/synopstr.cpp:L", to
            // match the known list below.
            wrappers.insert(path.section('/', -2) + ":" + name);
            // The leading word boundary keeps a short name such as L from matching the end of a
            // longer identifier.
            const QRegularExpression wrapped("\\b" + name + R"(\s*\(\s*(\d+)\s*[,)])");
            auto c = wrapped.globalMatch(code);
            while (c.hasNext()) used.insert(c.next().captured(1).toInt());
        }
    }
    // The wrappers the program has today are all seen.
    for (const char* known : {"surface/synopstr.cpp:L", "archive/fdcbutil.cpp:Text", "ui/dialogs.cpp:Lang",
                              "archive/fm35d0.cpp:text"})
        EXPECT_TRUE(wrappers.count(known)) << known;
    EXPECT_TRUE(used.count(1135)) << "a number reached only through a wrapper";
    ASSERT_FALSE(used.empty());
    // Every collected number must give a non-empty text in both tables.
    for (int n : used) {
        EXPECT_FALSE(GetLangText(de, n).empty()) << "German text " << n;
        EXPECT_FALSE(GetLangText(en, n).empty()) << "English text " << n;
    }
    EXPECT_EQ(GetLangText(de, 1179), "Meeresspiegel");
    EXPECT_EQ(GetLangText(de, 609), "existiert bereits. \xDC" "berschreiben?") << "umlauts are cp1252";
}
