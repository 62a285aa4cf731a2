/*
 * Checks the weather code tables against fixed cases: METAR groups turned into codes by the
 * built-in rules or a table file, the token book and its coded strings, METAR texts built from
 * codes, the code ranking with its range and significance checks, and the labels of code lists and
 * cloud genera. The ranking and significance tests change the global WindowSwitches range and set
 * it back to 0..999 at their end, and the significance test resets every switch, so later tests
 * see the default state.
 */
#include <gtest/gtest.h>

#include <array>

#include "archive/mwetter.h"
#include "archive/test_cloud.h"
#include "support/test_support.h"
#include "foundation/shellsettings.h"

namespace nv {
namespace {

using test::Cloud;

// Sets the global range that WwRank and the significance checks consult.
void SetWwRange(int low, int high) {
    WindowSwitches().wwLow = low;
    WindowSwitches().wwHigh = high;
}

// Each code becomes one character, 33 + code, so Codes({5, 77}) is the characters 38 and 110; the
// coded strings below and weatherCodeText use this form.
std::string Codes(std::initializer_list<int> codes) {
    std::string s;
    for (const int c : codes) s += static_cast<char>(33 + c);
    return s;
}

// A path that does not exist leaves the book's table empty, so only the built-in rules decide.
TWeatherCodeBook PlainBook() {
    TWeatherCodeBook b;
    WwMetarTableLoadFrom(b, "/nonexistent/ww_metar.txt");
    return b;
}

TEST(WeatherCodes, MetarGroupsToCodesByEveryRule) {
    const TWeatherCodeBook book = PlainBook();
    struct Case {
        const char* group;
        int code;
    };
    const Case cases[] = {
        {"FC", 19},       {"+FC", 19},     {"TO", 219},       {"VCTO", 219},    {"FU", 4},        {"HZ", 5},
        {"BR", 10},       {"-FG", 42},     {"FG", 44},        {"+FG", 46},      {"MIFG", 11},     {"PRFG", 42},
        {"BCFG", 41},     {"VCFG", 40},    {"-FZFG", 48},     {"FZFG", 49},     {"+FZFG", 49},    {"XXFG", 0},
        {"LTNG", 13},     {"VIRG", 14},    {"REFC", 19},      {"RETS", 29},     {"REFG", 28},     {"REGR", 27},
        {"REGS", 27},     {"RESHRA", 25},  {"RESHSN", 26},    {"REFZRA", 24},   {"RERASN", 23},   {"REUP", 121},
        {"RESN", 22},     {"RERA", 21},    {"REDZ", 20},      {"REBR", 0},      {"VCTS", 17},     {"VCSH", 16},
        {"VCSG", 77},     {"VCPO", 8},     {"VCSS", 9},       {"VCDS", 9},      {"VCBR", 0},      {"-FZDZ", 56},
        {"FZDZ", 56},     {"+FZDZ", 57},   {"-FZRA", 66},     {"+FZRA", 67},    {"FZUP", 0},      {"TS", 17},
        {"-TSRA", 95},    {"TSSN", 95},    {"+TSRA", 97},     {"TSGS", 96},     {"TSGR", 99},     {"-SHRA", 80},
        {"SHRA", 81},     {"+SHRA", 82},   {"-SHSN", 85},     {"+SHSN", 86},    {"SHGR", 0},      {"GSTS", 96},
        {"-GS", 87},      {"+GS", 88},     {"GRTS", 99},      {"-GR", 89},      {"GR", 90},       {"-RASN", 68},
        {"+RASN", 69},    {"RADZ", 58},    {"+RADZ", 59},     {"RATS", 91},     {"+RATS", 92},    {"-RA", 61},
        {"RA", 63},       {"+RA", 65},     {"SNTS", 93},      {"+SNTS", 94},    {"-SN", 71},      {"SN", 73},
        {"+SN", 75},      {"DRSN", 36},    {"+DRSN", 37},     {"BLSN", 38},     {"+BLSN", 39},    {"DZSN", 53},
        {"-DZ", 51},      {"+DZ", 55},     {"UP", 140},       {"SG", 77},       {"PE", 79},       {"PL", 79},
        {"-DS", 30},      {"+SS", 35},     {"DU", 6},         {"SA", 6},        {"BLDU", 7},      {"BLSA", 7},
        {"PO", 8},        {"SQ", 18},      {"", 0},           {"XYZ", 0},       {"shra", 81},
    };
    // Unknown and empty groups give 0, and lower-case "shra" maps like "SHRA", to 81.
    for (const auto& c : cases) EXPECT_EQ(MetarWeatherToWW(book, c.group, false), c.code) << c.group;
}

TEST(WeatherCodes, TableFileComesFirst) {
    TWeatherCodeBook book;
    WwMetarTableLoadFrom(book, test::DataPath("catalogue/icn/ww_metar.txt"));
    // The file gives 56 tokens and four text entries whose numbers are kept as written, x7
    // included.
    ASSERT_EQ(book.tokens.size(), 56u);
    // sorted by text without regard to case; blank lines skipped
    const std::vector<std::string> texts = {"AUTO PL", "BR TEST", "fg", "ODD NUMBER"};
    const std::vector<std::string> numbers = {"79", "10", "45", "x7"};
    EXPECT_EQ(book.texts, texts);
    EXPECT_EQ(book.numbers, numbers);
    // With the third argument true the group is looked up with "AUTO " in front, ignoring case.
    EXPECT_EQ(MetarWeatherToWW(book, "PL", true), 79);
    EXPECT_EQ(MetarWeatherToWW(book, "pl", true), 79);
    EXPECT_EQ(MetarWeatherToWW(book, "FG", false), 45);           // table before the rules
    EXPECT_EQ(MetarWeatherToWW(book, "ODD NUMBER", false), 0);    // number that does not convert
    EXPECT_EQ(MetarWeatherToWW(book, "FG", true), 44);            // "AUTO FG" is not in the table
}

TEST(WeatherCodes, TokenBookAndCodedStrings) {
    const TWeatherCodeBook book = PlainBook();
    // Lookup ignores case, "shra" being token 0; tokens run from 0 to 55, and 56 or -1 give an
    // empty string.
    EXPECT_EQ(CodeBookTokenIndex(book, "shra"), 0);
    EXPECT_EQ(CodeBookTokenIndex(book, "sh"), 37);
    EXPECT_EQ(CodeBookTokenIndex(book, "CLR"), 55);
    EXPECT_EQ(CodeBookToken(book, 52), "CAVOK");
    EXPECT_EQ(CodeBookToken(book, 56), "");
    EXPECT_EQ(CodeBookToken(book, -1), "");

    struct Case {
        const char* field;
        std::string coded;
    };
    const Case cases[] = {
        {"-SHRA_BR", Codes({35 - 33, 70 - 33, 65 - 33, 36 - 33, 39 - 33})},
        {"CAVOK", Codes({52})},
        {"+TSRA", Codes({1, 45, 32})},
        {"XYZ", Codes({0})},
        {"VCFG_//", Codes({48, 13, 3, 0, 0})},
        {"", std::string(8, static_cast<char>(255))},
    };
    // "-SHRA_BR" becomes five codes, the underscore among them; each "/" and the unknown XYZ give
    // 0, and an empty field gives eight characters of 255.
    for (const auto& c : cases) EXPECT_EQ(WwMetarTableParse(c.field), c.coded) << c.field;
    // WwMetarTableAdd turns a coded string back into the field text; the empty field comes back as
    // "".
    EXPECT_EQ(WwMetarTableAdd(WwMetarTableParse("-SHRA_BR")), "-SHRA_BR");
    EXPECT_EQ(WwMetarTableAdd(WwMetarTableParse("")), "");
    // Only the trailing code 21 yields text here; the three bytes before it add nothing.
    EXPECT_EQ(WwMetarTableAdd(std::string("\x01\xff ", 3) + Codes({21})), "HZ");
}

TEST(WeatherCodes, MetarWeatherTexts) {
    struct Case {
        std::array<int, 5> codes;
        const char* text;
    };
    const Case cases[] = {
        {{61, 10, 9999, 9999, 9999}, "-RA BR"},
        {{9999, 9999, 9999, 9999, 9999}, ""},
        {{0, 9999, 9999, 9999, 9999}, ""},
        {{95, 9999, 9999, 60, 71}, "TSRA RE-RA RE-SN"},
        {{300, -1, 5, 9999, 9999}, " HZ"},
        {{219, 9999, 9999, 9999, 9999}, "TO"},
        {{281, 9999, 9999, 9999, 9999}, "FZRA"},
    };
    // 9999 marks an empty slot and 0 adds nothing; the codes in the fourth and fifth slots come
    // out with RE in front, and 300 gives an empty first word, hence the blank before HZ.
    for (const auto& c : cases)
        EXPECT_EQ(MetarWeatherText(c.codes[0], c.codes[1], c.codes[2], c.codes[3], c.codes[4]), c.text) << c.text;
    Cloud cl;
    cl.weatherWord = 61;
    cl.words[0] = 10;
    // The Cloud overload reads weatherWord and words[0] in the same way.
    EXPECT_EQ(MetarWeatherText(cl), "-RA BR");
    EXPECT_EQ(WeatherCodeMetarText(4), "FU/VA");
    EXPECT_EQ(WeatherCodeMetarText(299), "/");
}

TEST(WeatherCodes, RankingBuiltInAndFromFile) {
    TWwRanking r;
    WwRankingRead(r, "/nonexistent/ww_ranking.txt");
    EXPECT_EQ(r.list, BuiltInWwRanking());
    SetWwRange(0, 999);
    struct Case {
        int code;
        int rank;
    };
    // 219 ranks highest of these at 249; codes the ranking does not hold, such as 0, 9999, 301 and
    // 298, rank 0.
    const Case builtIn[] = {{219, 249}, {100, 1}, {1, 3}, {199, 248}, {0, 0}, {9999, 0}, {301, 0}, {298, 0}};
    for (const auto& c : builtIn) EXPECT_EQ(WwRank(r, c.code, 0), c.rank) << c.code;

    // the file replaces the first positions; a line without an integer gives 0
    WwRankingRead(r, test::DataPath("catalogue/icn/ww_ranking.txt"));
    EXPECT_EQ(r.list[0], 219);
    EXPECT_EQ(r.list[1], 0);
    EXPECT_EQ(r.list[2], 0);
    EXPECT_EQ(r.list[3], 100);
    EXPECT_EQ(r.list[4], BuiltInWwRanking()[4]);
    EXPECT_EQ(WwRank(r, 219, 0), 249);  // listed twice: the later position holds
    EXPECT_EQ(WwRank(r, 100, 0), 4);
    EXPECT_EQ(WwRank(r, 101, 0), 0);    // its built-in position was overwritten
    EXPECT_EQ(WwRank(r, 1, 0), 0);

    // codes below 200 outside the configured range take the caller's default
    SetWwRange(100, 199);
    EXPECT_EQ(WwRank(r, 95, 77), 77);
    // A code inside 100..199 keeps its own rank, and 219, being 200 or more, ignores the range.
    EXPECT_EQ(WwRank(r, 150, 77), r.rank[150]);
    EXPECT_EQ(WwRank(r, 219, 77), 249);
    SetWwRange(0, 999);
}

TEST(WeatherCodes, SignificanceOfTheGlobalRanking) {
    SetWwRange(0, 999);
    Cloud c;
    EXPECT_FALSE(IsSignificantWeather(c));
    c.weatherWord = 2;  // rank 5
    EXPECT_FALSE(IsSignificantWeather(c));
    c.weatherWord = 95;
    EXPECT_TRUE(IsSignificantWeather(c));
    // A minimum one above the rank of 95 stops that weather counting as above the threshold; a
    // minimum of 0 lets it count again.
    WindowSwitches().sigwxMinRank = WwRank(WwRanking(), 95, 0) + 1;
    EXPECT_FALSE(IsWeatherAboveRank(c));
    WindowSwitches().sigwxMinRank = 0;
    EXPECT_TRUE(IsWeatherAboveRank(c));
    SetWwRange(100, 199);
    EXPECT_FALSE(IsSignificantWeather(c));  // outside the range counts as not significant
    SetWwRange(0, 999);
    // Resets every switch, not just the range.
    WindowSwitches() = MainWindowSwitches{};
}

TEST(WeatherCodes, CodeListsAndLabels) {
    Cloud c;
    // An empty cloud gives "/" in the first and fourth lists and nothing in the second.
    EXPECT_EQ(CodeListText(c), "/");
    EXPECT_EQ(CodeListText2(c), "");
    EXPECT_EQ(CodeListText4(c), "/");
    c.weatherCodeText = Codes({5, 77});
    EXPECT_EQ(CodeListText(c), "05|77");
    c.weatherCodeText = Codes({5, 123, 99, 100});
    // Of the four codes 5, 123, 99 and 100, the first list keeps only 05 and 99.
    EXPECT_EQ(CodeListText(c), "05|99");
    EXPECT_EQ(CodeListText2(c), "23/0");
    EXPECT_EQ(CodeListText3(c), " 05 Strahlungsreif / 99 B\xf6" "enwalze ");
    c.group15Text = Codes({13, 85});
    EXPECT_EQ(CodeListText4(c), "NE3N5");
    EXPECT_EQ(SpecialPhenomenonText(42), "? unbekannte Erscheinung");
    EXPECT_EQ(CloudGenusLabel('M', 8), "A! cas/flo");
    EXPECT_EQ(CloudGenusLabel('L', 0), "Cl");
    EXPECT_EQ(CloudGenusLabel('H', 10), "//");
    EXPECT_EQ(CloudGenusLabel('H', 11), "");
}

}  // namespace
}  // namespace nv
