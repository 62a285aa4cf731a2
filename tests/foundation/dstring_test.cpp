/*
 * Tests the foundation string helpers: number formatting with 9999 as the missing mark, parsing
 * that reports bad positions in ValError, umlaut conversion in Windows and DOS coding, padding,
 * trimming, word and field cutting, line and INI reading, position and wind texts, command-line
 * switches, program globals and the TStrIntList with its cursor and sort. Many helpers use 1-based
 * positions and change their string arguments in place, so cases check both the returned value and
 * the argument. Tests that change PositionFormat, the home directory, the program parameters or
 * BatchKeyword set them back at the end.
 */
#include "foundation/dstring.h"
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <QDir>

#include <limits>
#include <random>
#include <sstream>
#include "support/test_support.h"

using namespace nv;

// Values of 9999 and above, and NaN, print as "/" right-aligned in the width; 9998.98 still
// prints, rounding to 9999.0. Halves round away from zero (-2.5 gives -3), and a width too small
// is widened, never cut.
TEST(Strings, Real2StrMissingAndWidth) {
    struct {
        double v;
        int width, decimals;
        const char* out;
    } cases[] = {{9999.005, 6, 1, "     /"},
                 {9998.98, 6, 1, "9999.0"},
                 {9999, 1, 0, "/"},
                 {9999, 0, 2, "/"},
                 {3.14159, 8, 2, "    3.14"},
                 {-2.5, 2, 0, "-3"},
                 {12345.678, 4, 1, "12345.7"},
                 {0.05, 3, 1, "0.1"},
                 {std::numeric_limits<double>::quiet_NaN(), 3, 1, "  /"}};
    for (auto& c : cases) EXPECT_EQ(Real2Str(c.v, c.width, c.decimals), c.out) << c.v;
    // Int2Str pads on the left to the width and keeps all digits when the number is longer.
    EXPECT_EQ(Int2Str(42, 5), "   42");
    EXPECT_EQ(Int2Str(-123456, 3), "-123456");
    EXPECT_EQ(Int2StrPad(7, '0', 3), "007");
    EXPECT_EQ(Int2StrPad(1234, '0', 3), "1234");
}

// Only values strictly between -0.5 and 0 get the minus, since their text "0" would hide the sign;
// -0.5 itself keeps "0".
TEST(Strings, MinusForNegZero) {
    struct {
        double v;
        const char* out;
    } cases[] = {{-0.5, "0"}, {-0.4, "-0"}, {0.0, "0"}, {-0.0001, "-0"}, {0.3, "0"}};
    for (auto& c : cases) {
        std::string t = "0";
        MinusForNegZero(t, c.v);
        EXPECT_EQ(t, c.out) << c.v;
    }
}

// On failure v keeps 99 and ValError holds the 1-based position of the first bad character: ""
// gives 1, three blanks give 4, "-" gives 2, and the overflowing "2147483648" gives 10, its last
// digit. Success sets ValError to 0.
TEST(Strings, IntegerConversionReportsBadPosition) {
    struct {
        const char* s;
        bool ok;
        int value, err;
    } cases[] = {{"123", true, 123, 0},
                 {"  -45", true, -45, 0},
                 {"+7", true, 7, 0},
                 {"12a", false, 99, 3},
                 {"12 ", false, 99, 3},
                 {"", false, 99, 1},
                 {"   ", false, 99, 4},
                 {"-", false, 99, 2},
                 {"2147483647", true, 2147483647, 0},
                 {"-2147483648", true, -2147483647 - 1, 0},
                 {"2147483648", false, 99, 10}};
    for (auto& c : cases) {
        int v = 99;
        ValError = -1;
        EXPECT_EQ(TryStrToInt(c.s, v), c.ok) << c.s;
        EXPECT_EQ(v, c.value) << c.s;
        EXPECT_EQ(ValError, c.err) << c.s;
    }
    // The parsed value is returned only while in range; -1, 10 and unparsable text all give 9.
    EXPECT_EQ(ValIntInRange("7", 9), 7);
    EXPECT_EQ(ValIntInRange("10", 9), 9);
    EXPECT_EQ(ValIntInRange("-1", 9), 9);
    EXPECT_EQ(ValIntInRange("x", 9), 9);
}

// Leading blanks, a sign, an exponent and a leading dot are accepted; a comma, a trailing blank,
// nan, inf, overflow and a double sign give the default.
TEST(Strings, RealConversionWithDefault) {
    struct {
        const char* s;
        double out;
    } cases[] = {{"1.5", 1.5}, {"  -2.25", -2.25}, {"1e3", 1000}, {".5", 0.5}, {"+3", 3},     {"1,5", -1},
                 {"1.5 ", -1}, {"", -1},           {"nan", -1},   {"inf", -1}, {"1e999", -1}, {"--1", -1}};
    for (auto& c : cases) EXPECT_EQ(StrToRealDef(c.s, -1), c.out) << c.s;
    EXPECT_EQ(BoolToOnOff(true), "on");
    EXPECT_EQ(BoolToOnOff(false), "off");
}

// The upper-case umlauts of the German coding are produced from the lower-case ones, while \xDF
// stays as it is.
TEST(Strings, GermanCase) {
    std::string s =
        "Gr\xFC\xDF"
        "e \xE4\xF6 xY";
    EXPECT_EQ(UpperCaseDE(s),
              "GR\xDC\xDF"
              "E \xC4\xD6 XY");
    EXPECT_EQ(s,
              "GR\xDC\xDF"
              "E \xC4\xD6 XY");  // changed in place too
    EXPECT_EQ(LowerCaseDE(s),
              "gr\xFC\xDF"
              "e \xE4\xF6 xy");
    EXPECT_EQ(UpCaseDE('\xE9'), '\xE9');  // other accented letters stay
}

// Windows coding expands umlauts and \xDF to two ASCII letters and passes other high bytes
// through; in DOS coding the same letters have other byte values, so \xE1 there means \xDF-style
// ss.
TEST(Strings, UmlautsToAsciiByCoding) {
    std::string win =
        "\xC4rger \xFC"
        "ber Stra\xDF"
        "e, caf\xE1 \x84quote\x94";
    EXPECT_EQ(UmlautsToAscii(win), "Aerger ueber Strasse, caf\xE1 \x84quote\x94");
    std::string dos =
        "\x8Erger \x81"
        "ber Stra\xE1"
        "e \x99l \x9A";
    EXPECT_EQ(UmlautsToAscii(dos, TextCoding::Dos), "Aerger ueber Strasse Oel Ue");
    EXPECT_EQ(UmlautsToHtml("\xE4\xDF\xE1"), "&auml;&szlig;\xE1");
    // HtmlToUmlauts turns umlaut and szlig entities back into bytes and leaves &amp; untouched.
    EXPECT_EQ(UmlautsToHtml("\x84\xE1", TextCoding::Dos), "&auml;&szlig;");
    EXPECT_EQ(HtmlToUmlauts("&Auml;&ouml;&uuml; &szlig;&amp;"), "\xC4\xF6\xFC \xDF&amp;");
}

// Positions are 1-based and out-of-range reads give '\0'; SetStrChar appends at length + 1 but
// ignores positions below 1 or further out.
TEST(Strings, CharacterAccess) {
    EXPECT_EQ(StrChar("abc", 1), 'a');
    EXPECT_EQ(StrChar("abc", 0), '\0');
    EXPECT_EQ(StrChar("abc", 4), '\0');
    struct {
        int i;
        const char* out;
    } cases[] = {{1, "Xbc"}, {3, "abX"}, {4, "abcX"}, {5, "abc"}, {0, "abc"}, {-1, "abc"}};
    for (auto& c : cases) {
        std::string s = "abc";
        SetStrChar('X', s, c.i);
        EXPECT_EQ(s, c.out) << c.i;
    }
}

// CenterStr puts the odd extra blank on the left; a text already too long gets one leading blank,
// and PadRightBlank one trailing blank. FitStrRight cuts or pads to exactly the width.
TEST(Strings, FillingAndTrimming) {
    EXPECT_EQ(StringOfCharLen('-', 3), "---");
    EXPECT_EQ(StringOfCharLen('-', 0), "");
    EXPECT_EQ(StringOfCharLen('-', -2), "");
    EXPECT_EQ(PadRightChar("ab", '.', 4), "ab..");
    EXPECT_EQ(PadRightChar("abcde", '.', 4), "abcde");
    EXPECT_EQ(CenterStr("ab", 6), "  ab  ");
    EXPECT_EQ(CenterStr("ab", 5), "  ab ");
    EXPECT_EQ(CenterStr("abcd", 2), " abcd");
    EXPECT_EQ(PadRightBlank("ab", 4), "ab  ");
    EXPECT_EQ(PadRightBlank("abcd", 2), "abcd ");
    EXPECT_EQ(PadLeftChar("7", '0', 3), "007");
    EXPECT_EQ(FitStrRight("abcdef", '*', 4), "abcd");
    EXPECT_EQ(FitStrRight("ab", '*', 4), "ab**");
    struct {
        const char* in;
        char c;
        const char* left;
        const char* right;
    } trims[] = {{"   ", ' ', "", ""},
                 {"  a b  ", ' ', "a b  ", "  a b"},
                 {"00100", '0', "100", "001"},
                 {"", 'x', "", ""}};
    for (auto& t : trims) {
        std::string l = t.in, r = t.in;
        EXPECT_EQ(TrimLeftChar(l, t.c), t.left);
        EXPECT_EQ(l, t.left);
        EXPECT_EQ(TrimRightChar(r, t.c), t.right);
    }
    // Bytes below 32 are removed, byte 127 is kept.
    std::string ctl =
        "a\tb\r\nc\x1F"
        "d\x7F";
    EXPECT_EQ(StripControlChars(ctl), "abcd\x7F");
}

// Each replacement restarts the search from the start, so "a" to "aa" would never end; the result
// stops growing at 256 characters. A zero maximum is unlimited, "aaa" collapses to "a", and a
// negative maximum, an empty or missing old text, or new equal to old return false.
TEST(Strings, ReplaceStringRestartsFromTheBeginning) {
    std::string s = "a";
    EXPECT_TRUE(ReplaceString(s, "a", "aa", 0));
    EXPECT_EQ(s, std::string(256, 'a'));
    struct {
        const char* in;
        const char* oldT;
        const char* newT;
        int max;
        bool result;
        const char* out;
    } cases[] = {{"x.y.z", ".", "\\", 0, true, "x\\y\\z"}, {"x.y.z", ".", "", 1, true, "xy.z"},
                 {"abc", "b", "b", 0, false, "abc"},       {"abc", "q", "r", 0, false, "abc"},
                 {"abc", "", "r", 0, false, "abc"},        {"aaa", "aa", "a", 0, true, "a"},
                 {"abc", "b", "x", -1, false, "abc"}};
    for (auto& c : cases) {
        std::string t = c.in;
        EXPECT_EQ(ReplaceString(t, c.oldT, c.newT, c.max), c.result) << c.in;
        EXPECT_EQ(t, c.out) << c.in;
    }
    // Overlapping matches count: "aaaa" holds "aa" three times.
    EXPECT_EQ(CountSubStr("aaaa", "aa"), 3);
    EXPECT_EQ(CountSubStr("abcabc", "bc"), 2);
    EXPECT_EQ(CountSubStr("abc", ""), 0);
}

TEST(Strings, CuttingWordsAndFields) {
    struct {
        const char* in;
        const char* word;
        const char* rest;
    } words[] = {{"  one two  three", "one", "two  three"},
                 {"single", "single", ""},
                 {"   ", "", ""},
                 {"a ", "a", ""}};
    // The word is taken after leading blanks, and the rest loses the blanks right after the word
    // but keeps inner ones.
    for (auto& c : words) {
        std::string s = c.in, w = "junk";
        CutFirstWord(s, w);
        EXPECT_EQ(w, c.word) << c.in;
        EXPECT_EQ(s, c.rest) << c.in;
    }
    // Empty fields are skipped, so the leading ";;" yields "a" first.
    std::string s = ";;a;b;;c", f;
    CutField(s, f, ';');
    EXPECT_EQ(f, "a");
    EXPECT_EQ(s, "b;;c");
    CutField(s, f, ';');
    CutField(s, f, ';');
    EXPECT_EQ(f, "c");
    EXPECT_EQ(s, "");

    struct {
        const char* in;
        const char* field;
        const char* rest;
    } last[] = {{"dir\\sub\\name.ext", "name.ext", "dir\\sub"}, {"name", "name", ""}, {"a\\b\\\\", "b", "a"}};
    for (auto& c : last) {
        std::string t = c.in, fld;
        CutLastField(t, fld, '\\');
        EXPECT_EQ(fld, c.field) << c.in;
        EXPECT_EQ(t, c.rest) << c.in;
    }

    // Word numbers are 1-based; 0 or past the last word give "".
    EXPECT_EQ(GetWordN(" a bb  ccc ", 2), "bb");
    EXPECT_EQ(GetWordN(" a bb  ccc ", 3), "ccc");
    EXPECT_EQ(GetWordN(" a bb  ccc ", 4), "");
    EXPECT_EQ(GetWordN("a b", 0), "");

    std::vector<std::string> w = {"stale", "old"};
    int count = -1;
    // SplitWords replaces the old contents and sets count.
    SplitWords(w, count, "  x  y z  ");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(w, (std::vector<std::string>{"x", "y", "z"}));
    std::string many;
    for (int i = 0; i < 305; ++i) many += "w" + std::to_string(i) + " ";
    SplitWords(w, count, many);
    // Splitting stops after kMaxWords words: of 305 words the last kept is w299, the 300th.
    EXPECT_EQ(count, kMaxWords);
    EXPECT_EQ(w.back(), "w299");
}

TEST(Strings, CharacterClasses) {
    EXPECT_EQ(CountCharsInSet("Ab1 \xC4\xDF\xE9-"), 4);
    EXPECT_EQ(CountDigits("a1b22"), 3);
    EXPECT_TRUE(IsAllDigits("0123"));
    EXPECT_FALSE(IsAllDigits(""));
    EXPECT_FALSE(IsAllDigits("12 "));
    // Per these cases '/' is in the set and letters are not; digits and '/' are in the set, and 0
    // means no match.
    EXPECT_EQ(PosFirstInSet("abc/12"), 4);
    EXPECT_EQ(PosFirstInSet("abc"), 0);
    EXPECT_EQ(PosFirstNotInSet("20//12x"), 7);
    EXPECT_EQ(PosFirstNotInSet("2026"), 0);
}

// "\r\n" and "\n" end a line, a lone "\r" stays in the text, and reads past the end give "".
TEST(Strings, ReadLineLFStripsOnlyLineEnds) {
    std::istringstream in("one\r\ntwo\n\nthree\rx\nlast\r");
    const char* expected[] = {"one", "two", "", "three\rx", "last\r", "", ""};
    for (const char* e : expected) {
        std::string line = "junk";
        ReadLineLF(in, line);
        EXPECT_EQ(line, e);
    }
    std::istringstream plain("abc");
    std::string line;
    ReadLineLF(plain, line);
    EXPECT_EQ(line, "abc");
    EXPECT_TRUE(AtEndOfText(plain));
}

// Section headers come back lower-cased with false; REM lines in any case, plain text and blank
// lines are skipped. The key is lower-cased but not trimmed ("colour "), and the value is
// everything after the first '=', blanks included. An empty key gives false with the value still
// set, and reads past the end give false with empty fields.
TEST(Strings, ReadIniEntryWalksSectionsAndKeys) {
    std::istringstream in(
        "REM [MAP]\r\n"
        "rem x=1\n"
        "[MAP]\n"
        "  Colour = 12 \n"
        "just text\n"
        "\n"
        "Path=C:\\A=B\n"
        "a[1]=x\n"
        "=orphan\n"
        "[Tail]");
    struct {
        bool result;
        const char* line;
        const char* key;
        const char* value;
    } expected[] = {
        {false, "[map]", "", ""},
        {true, "  Colour = 12 ", "colour ", " 12 "},
        {true, "Path=C:\\A=B", "path", "C:\\A=B"},
        {true, "a[1]=x", "a[1]", "x"},
        {false, "=orphan", "", "orphan"},
        {false, "[tail]", "", ""},
        {false, "", "", ""},
        {false, "", "", ""},
    };
    for (auto& e : expected) {
        std::string line, key = "k", value = "v";
        EXPECT_EQ(ReadIniEntry(in, line, key, value), e.result) << e.line;
        EXPECT_EQ(line, e.line);
        EXPECT_EQ(key, e.key);
        EXPECT_EQ(value, e.value);
    }
}

// Only skipped lines before the end: false with an empty line.
TEST(Strings, ReadIniEntryStopsAtEndAfterPlainLines) {
    std::istringstream in("no key here\nREM last");
    std::string line, key, value;
    EXPECT_FALSE(ReadIniEntry(in, line, key, value));
    EXPECT_EQ(line, "");
}

// Input is in degree.minute notation: 52.30 is 52 degrees 30 minutes, and 52.596 has 59.6 minutes,
// which round to 60 and carry to "53 00". The sign is dropped; Lat/Lon add N/S or E/W, longitude
// with three degree digits.
TEST(Strings, PositionTexts) {
    struct {
        int degDigits, minDecimals;
        double v;
        const char* out;
    } degmin[] = {{2, 0, 52.30, "52 30"},     {3, 0, 7.05, "007 05"},     {2, 0, 52.596, "53 00"},
                  {2, 1, 52.3050, "52 30.5"}, {2, 1, 52.0550, "52 05.5"}, {2, 1, 52.59996, "53 00.0"},
                  {2, 0, -13.45, "13 45"}};
    for (auto& c : degmin) EXPECT_EQ(DegToDegMinStr(c.degDigits, c.minDecimals, c.v), c.out) << c.v;
    EXPECT_EQ(LatToStr(0, -13.45), "S13 45");
    EXPECT_EQ(LonToStr(0, 8.30), "E008 30");
    EXPECT_EQ(LonToStr(1, -0.301), "W000 30.1");

    // PositionToStr takes decimal degrees: 52.5 becomes 52 degrees 30 minutes in format 1, and
    // format 0 prints decimals in fixed columns.
    const int saved = PositionFormat;
    struct {
        int format;
        double lat, lon;
        const char* out;
    } positions[] = {{0, 52.5, -13.25, " 52.500  -13.250"},
                     {1, 52.5, -13.25, "N52 30 W013 15"},
                     {2, 52.5083, 13.9999, "N52 30.5 E014 00.0"},
                     {1, -33.9999, 151.2, "S34 00 E151 12"}};
    for (auto& p : positions) {
        PositionFormat = p.format;
        EXPECT_EQ(PositionToStr(p.lat, p.lon), p.out) << p.format;
    }
    PositionFormat = saved;
}

// Sectors are 22.5 degrees wide with their boundary halfway, so 11.24 is still N and 11.25 NNE.
// Zero speed, 9990, and directions outside 0..360 give blanks; style 1 gives German names, style 3
// hyphenated ones, and style 2 "".
TEST(Strings, WindDirectionTexts) {
    struct {
        int style;
        double dir, speed;
        const char* out;
    } cases[] = {{0, 0, 0, "   "},
                 {0, 354, 5, "  N"},
                 {0, 5, 5, "  N"},
                 {0, 11.24, 5, "  N"},
                 {0, 11.25, 5, "NNE"},
                 {0, 22.5, 5, "NNE"},
                 {0, 225, 5, " SW"},
                 {0, 360, 5, "  N"},
                 {0, 9990, 9, "   "},
                 {1, 100, 5, "Ost"},
                 {1, 150, 5,
                  "S\xFC"
                  "ds\xFC"
                  "dost"},
                 {3, 22.5, 5, "N-NE"},
                 {3, 45, 5, " NE"},
                 {2, 45, 5, ""},
                 {0, 400, 5, "   "},
                 {0, -100, 5, "   "}};
    for (auto& c : cases) EXPECT_EQ(WindDirToText(c.style, c.dir, c.speed), c.out) << c.style << " " << c.dir;

    struct {
        int dir;
        const char* out;
    } names[] = {{0, "N  "},   {360, "N  "}, {40, "NE "},  {100, "E  "}, {200, "SSW"},
                 {340, "NNW"}, {99, "VRB"},  {990, "VRB"}, {45, "  /"},  {370, "  /"}};
    // Only multiples of 10 from 0 to 360 are named; 45 and 370 give "  /", while 99 and 990 mean
    // variable.
    for (auto& c : names) EXPECT_EQ(WindDirName(c.dir), c.out) << c.dir;
    // Codes run 1 to 8 with 8 as north; 0 and 9 give "".
    EXPECT_EQ(DirectionCodeText(1), "NE");
    EXPECT_EQ(DirectionCodeText(8), "N");
    EXPECT_EQ(DirectionCodeText(0), "");
    EXPECT_EQ(DirectionCodeText(9), "");
}

// With the flag, speeds in the upper or lower part of a class get "+" or "-"; 999 gives " / " and
// 1000 or more give "". Without the flag the suffix is dropped.
TEST(Strings, BeaufortClasses) {
    struct {
        int kt;
        const char* out;
    } cases[] = {{0, " 0 "},  {3, " 1 "},  {4, " 2 "},  {10, " 3 "},  {11, " 4-"},  {15, " 4+"}, {38, " 8 "},
                 {39, " 8+"}, {70, "12 "}, {71, "12+"}, {998, "12+"}, {999, " / "}, {1000, ""},  {65535, ""}};
    for (auto& c : cases) EXPECT_EQ(KnotsToBeaufortText(c.kt, true), c.out) << c.kt;
    EXPECT_EQ(KnotsToBeaufortText(15, false), " 4");
    EXPECT_EQ(KnotsToBeaufortText(1000, false), "");
}

// Fields are bold, italic, underline, strikeout; the text form keeps an empty slot for a missing
// earlier style ("[,italic]"), and parsing also accepts an unbracketed list.
TEST(Strings, FontStyleWords) {
    EXPECT_EQ(StrToFontStyle("underline,bold"), (FontStyle{true, false, true, false}));
    EXPECT_EQ(StrToFontStyle("[]"), FontStyle{});
    struct {
        FontStyle f;
        const char* out;
    } cases[] = {{{}, "[]"},
                 {{false, true, false, false}, "[,italic]"},
                 {{true, true, true, true}, "[bold,italic,underline,strikeout]"}};
    for (auto& c : cases) {
        EXPECT_EQ(FontStyleToStr(c.f), c.out);
        EXPECT_EQ(StrToFontStyle(c.out), c.f);
    }
}

// Switch names match without case and the result is the 1-based index of the argument after the
// switch: "-c" is parameter 1, so 2 points at "file.ini". A switch given last gives an index past
// the end, where ParamStr returns ""; not found gives -1.
TEST(Strings, CommandLineSwitches) {
    SetProgramParameters({"-c", "file.ini", "-cx", "-Xsynop", "-L"});
    EXPECT_EQ(FindParamSwitch("C"), 2);
    EXPECT_EQ(ParamStr(FindParamSwitch("C")), "file.ini");
    EXPECT_EQ(FindParamSwitch("cx"), 4);
    EXPECT_EQ(FindParamSwitch("xsynop"), 5);
    EXPECT_EQ(FindParamSwitch("l"), 6);
    EXPECT_EQ(ParamStr(6), "");
    EXPECT_EQ(FindParamSwitch("q"), -1);
    EXPECT_EQ(ParamStr(-1), "");
    EXPECT_EQ(CommandLineStr(), " -c file.ini -cx -Xsynop -L");
    SetProgramParameters({});
    EXPECT_EQ(FindParamSwitch("C"), -1);
    EXPECT_EQ(CommandLineStr(), "");
}

// ProgramName is the file name without extension in upper case, gzip is looked for next to the
// executable, and HomeDir ends with a backslash. Batch mode holds only while BatchKeyword is
// non-empty.
TEST(Strings, ProgramGlobalsAndAbort) {
    InitProgramGlobals("/opt/Some Dir/NubiVane.bin");
    EXPECT_EQ(ProgramName, "NUBIVANE");
    EXPECT_TRUE(ProductBuildFlag);
    EXPECT_FALSE(DecoderBuildFlag);
    EXPECT_EQ(GzipPath, "/opt/Some Dir/gzip.exe");
    ASSERT_FALSE(HomeDir.empty());
    EXPECT_EQ(HomeDir.back(), '\\');
    EXPECT_EQ(PositionFormat, 1);
    EXPECT_TRUE(IsInteractive());
    BatchKeyword = "SYNOP";
    EXPECT_TRUE(IsBatchMode());
    EXPECT_FALSE(IsInteractive());
    BatchKeyword.clear();

    SetAbortFlag();
    EXPECT_TRUE(TestAndClearAbort());
}

// HomeDir keeps the case and blanks of the platform home; ResolvePath turns backslashes into
// slashes and finds "log" for "LOG".
TEST(Strings, HomeDirKeepsCaseAndResolves) {
    nv::test::TempDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ASSERT_TRUE(QDir(tmp.path()).mkpath("Home Dir/log"));
    const std::string home = tmp.path().toStdString() + "/Home Dir";
    platform::SetHomeDirectory(home);
    InitProgramGlobals("/usr/bin/nubivane");
    EXPECT_EQ(HomeDir, home + "\\");
    EXPECT_EQ(platform::ResolvePath(HomeDir + "LOG\\x.log"), home + "/log/x.log");
    platform::SetHomeDirectory("");
    // The abort flag cleared in the previous test is still clear.
    EXPECT_FALSE(TestAndClearAbort());
}

// An empty list leaves the outputs untouched. Seek 0 and 1 both reach the first item, and each
// read moves the cursor on: the second read gives 2.
TEST(StrIntList, AddSeekReadWithCursor) {
    TStrIntList list;
    StrIntListInit(list);
    std::string s = "untouched";
    int i = -7;
    EXPECT_FALSE(StrIntListRead(list, s, i));
    EXPECT_EQ(s, "untouched");
    StrIntListAdd(list, "a", 1);
    StrIntListAdd(list, "b", 2);
    StrIntListAdd(list, "c", 3);
    EXPECT_EQ(list.Count(), 3);
    for (int n : {0, 1}) {
        StrIntListSeek(list, n);
        ASSERT_TRUE(StrIntListRead(list, s, i));
        EXPECT_EQ(s, "a");
    }
    ASSERT_TRUE(StrIntListRead(list, s, i));
    EXPECT_EQ(i, 2);
    StrIntListNext(list);
    EXPECT_FALSE(StrIntListRead(list, s, i));
    // Seeking past the count clears the cursor; seeking to 4 reaches the newly added "d".
    StrIntListAdd(list, "d", 4);  // a cursor that ran off the end stays there
    EXPECT_FALSE(list.HasCursor());
    StrIntListSeek(list, 10);
    EXPECT_FALSE(list.HasCursor());
    StrIntListSeek(list, 4);
    ASSERT_TRUE(StrIntListRead(list, s, i));
    EXPECT_EQ(s, "d");
    StrIntListClear(list);
    EXPECT_EQ(list.Count(), 0);
}

namespace {
// The list sort as it has always worked, node by node, for comparison.
void ReferenceSort(std::vector<TSortListElement>& v, int lo, int hi) {
    // Quicksort with the middle element swapped to the front as pivot and only strictly smaller
    // keys moved left; this fixes one exact order of equal keys, which is not their insertion
    // order.
    if (lo >= hi) return;
    const int mid = (lo + hi) / 2;
    std::swap(v[lo], v[mid]);
    const std::string pivot = v[lo].S;
    int last = lo;
    for (int k = lo + 1; k <= hi; ++k)
        if (pivot > v[k].S) std::swap(v[++last], v[k]);
    std::swap(v[lo], v[last]);
    ReferenceSort(v, lo, last - 1);
    ReferenceSort(v, last + 1, hi);
}
}  // namespace

TEST(StrIntList, SortKeepsTheLongStandingOrderOfEqualKeys) {
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        const int n = 1 + static_cast<int>(rng() % 200);
        const int distinct = 1 + static_cast<int>(rng() % 6);
        TStrIntList list;
        for (int k = 0; k < n; ++k)
            StrIntListAdd(list, std::string(1, static_cast<char>('a' + rng() % distinct)), k);
        std::vector<TSortListElement> expected = list.items;
        ReferenceSort(expected, 0, n - 1);
        SortStrIntListAll(list, nullptr);
        ASSERT_EQ(list.Count(), n);
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(list.items[k].S, expected[k].S);
            EXPECT_EQ(list.items[k].I, expected[k].I) << "round " << round << " at " << k;
        }
    }
}

TEST(StrIntList, SortOfManyEqualKeysAndPartialRanges) {
    TStrIntList list;
    // With all keys equal the reference partition leaves one side empty each time, which would
    // recurse 200000 deep.
    for (int k = 0; k < 200000; ++k) StrIntListAdd(list, "same", k);
    SortStrIntListAll(list, nullptr);  // must neither overflow the stack nor take quadratic time
    EXPECT_EQ(list.Count(), 200000);

    TStrIntList part;
    for (const char* s : {"d", "c", "b", "a", "\xE4", "Z"}) StrIntListAdd(part, s, 0);
    // Bounds are 1-based and inclusive: items 2..4 ("c", "b", "a") are sorted and the rest stay
    // put.
    SortStrIntList(2, 4, part, nullptr);
    std::vector<std::string> got;
    for (auto& e : part.items) got.push_back(e.S);
    EXPECT_EQ(got, (std::vector<std::string>{"d", "a", "b", "c", "\xE4", "Z"}));
    SortStrIntListAll(part, nullptr);
    got.clear();
    for (auto& e : part.items) got.push_back(e.S);
    EXPECT_EQ(got,
              (std::vector<std::string>{"Z", "a", "b", "c", "d", "\xE4"}));  // ordinal: bytes above 127 last
}

// While sorting, the gauge is called with a position of at most 100 out of 100; a final call with
// (0, 0) hides it. The result must be in ascending byte order.
TEST(StrIntList, SortStepsTheGaugeAndHidesIt) {
    TStrIntList list;
    for (int k = 0; k < 2000; ++k) StrIntListAdd(list, std::to_string((k * 7919) % 2000), k);
    std::vector<std::pair<int, int>> calls;
    ProgressGauge gauge = [&](int pos, int max) { calls.emplace_back(pos, max); };
    AbortFlag = true;  // cleared at the start of a whole-list sort
    SortStrIntListAll(list, &gauge);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.back(), std::make_pair(0, 0));
    for (std::size_t k = 0; k + 1 < calls.size(); ++k) {
        EXPECT_EQ(calls[k].second, 100);
        EXPECT_LE(calls[k].first, 100);
    }
    for (int k = 1; k < list.Count(); ++k) EXPECT_LE(list.items[k - 1].S, list.items[k].S);
}
