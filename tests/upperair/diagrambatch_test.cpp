/*
 * Checks the diagram batch's helpers case by case: reading a job line of switches into a TlogpJob,
 * turning the input and "-T" values into a sounding file path and term under a date pattern,
 * placing text and picture outputs under the home directory, and mapping evaluation codes, header
 * modes, selection items and profile numbers. HomeGuard and ClockGuard fix the home directory and
 * the clock for one test's scope and clear them again on destruction. As a result, relative names
 * and names built from the current date resolve the same on every run. Each table loop streams the
 * failing input into its message.
 */
#include <QDateTime>
#include <QDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/paths.h"
#include "upperair/diagrambatch.h"
#include "support/test_support.h"

using namespace nv;

namespace {

// Relative outputs resolve under the directory set here; the destructor passes an empty path so
// later tests do not inherit the temporary directory.
struct HomeGuard {
    explicit HomeGuard(const QString& dir) { platform::SetHomeDirectory(dir.toStdString()); }
    ~HomeGuard() { platform::SetHomeDirectory({}); }
};

// The clock is a member, so the pointer handed to SetCurrentClock stays valid exactly as long as
// the guard; the destructor unsets it before the member dies.
struct ClockGuard {
    explicit ClockGuard(const QDateTime& t) : clock(t) { platform::SetCurrentClock(&clock); }
    ~ClockGuard() { platform::SetCurrentClock(nullptr); }
    platform::FixedClock clock;
};

// The size check comes first so the subtraction cannot wrap when s is shorter, e.g. "ab" against
// "abc" returns false.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The cases show YYYY, MM, DD and HH filled from the sounding name, e.g. 1993050400 gives
// TLP/1993/05/04/1993050400.TLP.
const char* const kPattern = "TLP\\YYYY\\MM\\DD\\YYYYMMDDHH.TLP";

}  // namespace

// Values are upper-cased except the picture file after -p; switches absent from the line stay
// empty and append stays false without -A.
TEST(DiagramBatchJobLine, SwitchesAreTheFirstWordAfterThem) {
    const TlogpJob j = ReadJobLine("-x tlogp -i 1993050400.tlp -s 72357 -k 5,c -h off -v 3 -p skewt_72357.gif");
    EXPECT_EQ(j.I, "1993050400.TLP");
    EXPECT_EQ(j.S, "72357");
    EXPECT_EQ(j.K, "5,C");
    EXPECT_EQ(j.H, "OFF");
    EXPECT_EQ(j.V, "3");
    EXPECT_EQ(j.P, "skewt_72357.gif");  // a file written: as given
    EXPECT_EQ(j.T, "");
    EXPECT_EQ(j.O, "");
    EXPECT_FALSE(j.append);

    struct {
        const char* line;
        const char* name;
        const char* value;
    } cases[] = {
        {"-S 10382 -A", "A", ""},                  // at the end: no value
        {"-A -O x.txt", "A", ""},                  // followed by another switch
        {"-O  Result.txt", "O", "Result.txt"},     // more blanks; a file written keeps its letters
        {"-SX 10382", "S", ""},                    // not the switch
        {"-s 10382 -s 10410", "S", "10382"},       // the first one counts
        {"-o gr\xe4" "fe.txt", "O", "gr\xe4" "fe.txt"},  // cp1252 umlaut as written, the switch in any case
        {"-s ab12", "S", "AB12"},                  // a station is upper-cased
        {"-T -5", "T", "-5"},                      // a number is a value
    };
    for (auto& c : cases) {
        std::string line = c.line;
        const TlogpJob job = ReadJobLine(line);
        // Picks the field the case names; any name other than A, O or S reads T.
        const std::string got = std::string(c.name) == "A" ? job.A : std::string(c.name) == "O" ? job.O
                                : std::string(c.name) == "S" ? job.S : job.T;
        EXPECT_EQ(got, c.value) << c.line;
    }
    // append follows -A whether it ends the line or is followed by a word, but "-AX" is another
    // switch and leaves it false.
    EXPECT_TRUE(ReadJobLine("-S 10382 -A").append);
    EXPECT_TRUE(ReadJobLine("-A out.txt -S 1").append);
    EXPECT_FALSE(ReadJobLine("-AX 1 -S 1").append);
}

TEST(DiagramBatchNames, TempFileTermAndDirectory) {
    nv::test::TempDir tmp;
    HomeGuard home(tmp.path());
    // The HH, GG and VV names and the empty input are dated against this fixed 13 December 2026:
    // HH00 gives that day's 00 UTC, GG12 the day before, VV06 two days before (2026121106).
    ClockGuard clock(QDateTime(QDate(2026, 12, 13), QTime(12, 0), Qt::UTC));
    struct {
        const char *i, *t;
        const char* name;
        const char* term;  // "" = no term
        const char* tail;  // of the lower-cased path
    } cases[] = {
        {"1993050400.TLP", "", "1993050400", "199305040000", "tlp/1993/05/04/1993050400.tlp"},
        {"19930504", "00", "1993050400", "199305040000", "tlp/1993/05/04/1993050400.tlp"},  // 8 + 2
        {"199305", "0412", "1993050412", "199305041200", "tlp/1993/05/04/1993050412.tlp"},  // 6 + 4
        {"1993", "050400", "1993050400", "199305040000", "tlp/1993/05/04/1993050400.tlp"},  // 4 + 6
        {"19930504", "0", "19930504", "", ""},              // 8 + 1: no rule, no term
        {"1993050400", "XX", "1993050400", "", ""},         // "-T" not digits
        {"19930504", "AB", "19930504", "", ""},
        {"HH00.TLP", "", "2026121300", "202612130000", "tlp/2026/12/13/2026121300.tlp"},
        {"GG12", "", "2026121212", "202612121200", "tlp/2026/12/12/2026121212.tlp"},  // archive extension
        {"VV06.TLP", "", "2026121106", "202612110600", "tlp/2026/12/11/2026121106.tlp"},
        {"", "", "2026121300", "202612130000", "tlp/2026/12/13/2026121300.tlp"},  // today's 00 UTC file
        {"/DATA/SONDE/1993050400.DAT", "", "1993050400", "199305040000", "/data/sonde/1993050400.dat"},
        {"ARCHIV\\YYYY\\1993012000", "", "1993012000", "199301200000", "archiv/1993/1993012000.tlp"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.i) + " -T " + c.t);
        const BatchTempFile f = BatchTempFileOf(c.i, c.t, kPattern);
        EXPECT_TRUE(f.file.refused.empty()) << f.file.refused;
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.term, c.term);
        std::string path = f.file.path;
        // Lower-casing before the suffix check makes it independent of the letter case the pattern
        // or input used.
        for (char& ch : path) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // An empty tail marks cases with no term, whose path is not checked.
        if (*c.tail) {
            EXPECT_TRUE(EndsWith(path, c.tail)) << path;
        }
    }
    // A name that climbs out with "..", or names a drive, must come back refused rather than
    // resolved.
    for (const char* bad : {"..\\1993050400.TLP", "TLP/../../1993050400.TLP", "C:\\TLP\\1993050400.TLP", "D:X"})
        EXPECT_FALSE(BatchTempFileOf(bad, "", kPattern).file.refused.empty()) << bad;
}

TEST(DiagramBatchNames, TextAndPictureFilesStayWhereTheyBelong) {
    nv::test::TempDir tmp;
    HomeGuard home(tmp.path());
    // Expected text and picture paths are this home prefix plus "out/...".
    const std::string h = tmp.path().toStdString() + "/";
    struct {
        const char* value;
        const char* path;  // "" = refused
    } text[] = {
        {"", "out/tlogp.out"},
        {"Result", "out/Result.out"},  // the name as given, letter for letter
        {"RESULT.TXT", "out/RESULT.TXT"},
        {"Sub\\Dir\\R.txt", "out/Sub/Dir/R.txt"},
        {"\\R.TXT", "out/R.TXT"},
        {"..\\R.TXT", ""},
        {"SUB\\..\\..\\R.TXT", ""},
        {"C:\\R.TXT", ""},
        {"X:", ""},
        {"SUB\\", ""},
    };
    for (auto& c : text) {
        // A refused value must leave path empty, so callers cannot write by mistake to a partial
        // path.
        const BatchFile f = BatchTextFile(c.value);
        if (*c.path) {
            EXPECT_TRUE(f.ok()) << c.value << ": " << f.refused;
            EXPECT_EQ(f.path, h + c.path) << c.value;
        } else {
            EXPECT_FALSE(f.ok()) << c.value << " gave " << f.path;
            EXPECT_TRUE(f.path.empty());
        }
    }
    // An absolute name is used as given.
    const std::string abs = tmp.path().toStdString() + "/ABS/R.TXT";
    EXPECT_EQ(BatchTextFile(abs).path, abs);

    struct {
        const char *value, *temp, *path;
    } pictures[] = {
        {"SkewT_72357.gif", "1993050400", "out/SkewT_72357.gif"},
        {"SkewT_YYYYMMDDHH.GIF", "1993050400", "out/SkewT_1993050400.GIF"},
        {"t_yymmdd_hh", "1993012000", "out/t_930120_00.bmp"},  // placeholders in either case; default extension
        {"Day\\DD\\X.gif", "1993050400", "out/Day/04/X.gif"},
        {"..\\X.GIF", "1993050400", ""},
        {"E:\\X.GIF", "1993050400", ""},
    };
    for (auto& c : pictures) {
        // The folder "OUT\\" resolves to out/ under home, and placeholders in the picture name are
        // filled from the temp-file name passed third, e.g. yymmdd_hh with 1993012000 gives
        // 930120_00.
        const BatchFile f = BatchPictureFile(c.value, "OUT\\", c.temp);
        if (*c.path) {
            EXPECT_EQ(f.path, h + c.path) << c.value;
        } else {
            EXPECT_FALSE(f.ok()) << c.value;
        }
    }
    // Only the words shown as PRINTER or P send the page to the printer; a file name or an empty
    // value does not.
    EXPECT_TRUE(BatchToPrinter("PRINTER"));
    EXPECT_TRUE(BatchToPrinter("P"));
    EXPECT_FALSE(BatchToPrinter("SKEWT.GIF"));
    EXPECT_FALSE(BatchToPrinter(""));
}

TEST(DiagramBatchCodes, ListHeaderModeSelectionAndProfile) {
    struct {
        const char* k;
        std::vector<int> codes;
    } lists[] = {
        {"5", {5}},
        {"3,4,X,5", {3, 4, -1}},  // -1 passed once, 5 never reached
        {"C,W,T", {100, 101, 102}},
        {"c,w,t", {100, 101, 102}},
        {"1,,2", {1}},  // an empty field ends the list
        {",5", {}},
        {"", {}},
        {"7,-2,8", {7, -2}},
        {"12,16,100", {12, 16, 100}},
        {"1,2,", {1, 2}},
    };
    // An unreadable field becomes -1 and ends the list, a negative number is kept and ends it, and
    // an empty field ends it without an entry; C, W and T read as 100, 101 and 102.
    for (auto& c : lists) EXPECT_EQ(BatchEvaluationCodes(c.k), c.codes) << c.k;
    // A list the batch runs names an evaluation in every field; any other is refused.
    for (const char* known : {"", "0,1,2,3,4,5,6,7,8,9,10,11,12,16", "C,W,T", "100,101,102,103", "1,2,"})
        EXPECT_EQ(BatchEvaluationProblem(known), "") << known;
    // Here a list is refused if any field, including an empty one before the end, names no
    // evaluation, e.g. 13, 15, 17 or "5C".
    for (const char* unknown : {"X", "3,4,X,5", "5X", "5C", "13", "15", "17", "99", "-2", "1,,2", ",5"})
        EXPECT_NE(BatchEvaluationProblem(unknown), "") << unknown;

    struct {
        int index;
        const char* h;
        int mode;
    } headers[] = {{0, "", 1}, {0, "ON", 1}, {0, "OFF", -1}, {0, "off", -1}, {1, "OFF", 0}, {1, "", 0}, {5, "", 0}};
    // Only index 0 follows the -H word, on unless OFF (mode -1); any other index gives 0 whatever
    // the word.
    for (auto& c : headers) EXPECT_EQ(BatchHeaderMode(c.index, c.h), c.mode) << c.index << c.h;

    const std::pair<int, int> items[] = {{1, 142}, {2, 151}, {3, 131},  {4, 132},  {5, 153},   {6, 133},
                                         {7, 135}, {8, 157}, {9, 141},  {10, 146}, {11, 156},  {100, 100},
                                         {101, 101}, {102, 102}, {0, 0}, {12, 0},  {-1, 0},    {99, 0},
                                         {103, 0}};
    // Codes without a selection item, such as 0, 12, -1, 99 or 103, map to 0.
    for (auto& [code, item] : items) EXPECT_EQ(BatchSelectionItem(code), item) << code;

    const std::pair<const char*, int> profiles[] = {{"1", 1}, {"18", 18}, {"0", 0}, {"19", 0},
                                                    {"X", 0}, {"", 0},    {"3A", 0}};
    // Only a plain number from 1 to 18 names a profile; 0, 19, letters, "3A" and the empty string
    // all give 0.
    for (auto& [v, n] : profiles) EXPECT_EQ(BatchProfile(v), n) << v;
}
