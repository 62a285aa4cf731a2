// TEMP sounding text files of the archive: reader, writer, cloud texts and the duplicate merge.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <sstream>
#include <string>
#include <sys/resource.h>

#include "archive/decodelog.h"
#include "archive/fm35d0.h"
#include "foundation/dfiles.h"
#include "foundation/dtime.h"
#include "platform/prompter.h"
#include "support/program_language.h"
#include "support/test_support.h"

namespace nv {
namespace {

// Wraps the text in a string stream for TempListRead, so tests can parse literal text and the
// bytes of written files the same way. Empty text gives an empty list.
TSoundingList ReadText(const std::string& text) {
    std::istringstream in(text);
    TSoundingList list;
    TempListRead(in, list);
    return list;
}

// Writes one sounding with TempFileWrite into a string stream and returns the text. The write
// counts are copied out only when a pointer is given, so callers that do not check them can pass
// nothing.
std::string Write(const TTempData& t, TTempWriteCounts* counts = nullptr) {
    std::ostringstream out;
    const TTempWriteCounts c = TempFileWrite(out, t);
    if (counts) *counts = c;
    return out.str();
}

// The level lines of the written text (between "1111"/"2222" and the next marker).
std::string Section(const std::string& text, const std::string& marker) {
    // Looks for the marker followed by CRLF, so "1111" inside a value does not match. Without the
    // marker the result is empty. The scan stops only at "2222" or "9999"; a "1111" marker after
    // "2222" would be read as a level. Example: "1111\r\n1000 / 15.0 10.0\r\n2222\r\n" gives "1000
    // / 15.0 10.0|".
    const std::size_t b = text.find(marker + "\r\n");
    if (b == std::string::npos) return {};
    // Skips the marker and its two-byte CRLF, so the first line read is the first level line.
    std::string rest = text.substr(b + marker.size() + 2);
    std::string out;
    std::istringstream in(rest);
    std::string line;
    while (std::getline(in, line)) {
        // getline splits at LF only, so the CR of a CRLF line end is dropped here before the line
        // is compared or joined.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "2222" || line == "9999") break;
        out += line + "|";
    }
    return out;
}

// One complete entry. There are two REM lines, and the reader keeps only the last one. The 700 hPa
// line has three words, so it has no height. The wind section has a plain pressure line and a "G"
// height line.
const char* const kEntry =
    "Temp 10410 04.05.21 12 UTC ESSEN\r\n"
    "REM first\r\n"
    "REM second\r\n"
    "0000\r\n"
    "  51.24    6.58  150 202105041200  124.50\r\n"
    "ELEV   492ft SKY CLEAR\r\n"
    " 0345 1900 17.5 3 Cu\r\n"
    "1111\r\n"
    "1000 150.0 12.0 8.0\r\n"
    "850 1500.0 2.0 /\r\n"
    "700 0.0 -5.0\r\n"
    "2222\r\n"
    "1000 270 10\r\n"
    "G1500 280 20\r\n"
    "9999\r\n";

TEST(TempFileReader, ReadsEveryPartOfAnEntry) {
    const TSoundingList list = ReadText(kEntry);
    ASSERT_EQ(list.Count(), 1);
    const TTempData& t = list.items[0];
    EXPECT_EQ(t.ident, "10410");
    EXPECT_TRUE(t.numericId);
    EXPECT_EQ(t.name, "ESSEN");
    // Of the two REM lines, only the later "second" remains.
    EXPECT_EQ(t.remark, "second");
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(t.headerTime), "202105041200");
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(t.positionTime), "202105041200");
    // The position is degrees and minutes: 51.24 means 51 + 24/60 = 51.4.
    EXPECT_NEAR(t.lat, 51.4, 1e-9);
    EXPECT_NEAR(t.lon, 6.0 + 58.0 / 60.0, 1e-9);
    EXPECT_EQ(t.elevation, 150);
    EXPECT_EQ(t.cloudGroup, "00900");  // "SKY CLEAR"
    EXPECT_EQ(t.value, 17.5);
    EXPECT_EQ(t.cloudCode, 3);
    EXPECT_EQ(t.codeText, "Cu");
    // Level indexes start at 1, so 1 to 3 are the three lines in file order.
    ASSERT_EQ(LevelListCount(t.temps), 3);
    EXPECT_EQ(LevelListGet(t.temps, 2).b, kTempLevelMissing);  // "/" dew point
    EXPECT_EQ(LevelListGet(t.temps, 3).z, kTempLevelMissing);  // three words: no height
    EXPECT_EQ(LevelListGet(t.temps, 3).a, 0.0);
    EXPECT_EQ(LevelListGet(t.temps, 3).b, -5.0);
    ASSERT_EQ(LevelListCount(t.winds), 2);
    EXPECT_EQ(LevelListGet(t.winds, 2).p, kTempLevelMissing);  // "G" line keeps its height
    EXPECT_EQ(LevelListGet(t.winds, 2).z, 1500);
    EXPECT_EQ(LevelListGet(t.winds, 0).p, kTempLevelMissing);  // outside the list
}

// Four entries, each with a different fault. The first uses LF only and has no "9999"; the next
// "Temp" line ends it. The second has a height of -1e6. The third starts with a lowercase "temp"
// and has pressure 0. The fourth ends part-way through a level line.
TEST(TempFileReader, BadWordsAreMissingValuesAndNoEntryIsLost) {
    const std::string text =
        "Temp 10410 04.05.21 12 UTC A\n0000\n1111\n1000 150 12 8\n850 x 2 1\n700 3000 -5 -9\n"
        "Temp 10411 04.05.21 12 UTC B\r\n0000\r\n1111\r\n1000 100 10 5\r\n900 -1e6 1 1\r\n9999\r\n"
        "temp 10412 04.05.21 12 UTC C\n1111\n0 100 1 1\n"
        "Temp 10413 04.05.21 12 UTC D\n1111\n1000 1";
    std::istringstream in(text);
    TSoundingList list;
    std::vector<TTempReadProblem> problems;
    TempListRead(in, list, &problems);
    ASSERT_EQ(list.Count(), 4);
    ASSERT_EQ(LevelListCount(list.items[0].temps), 3);  // "x" is a missing height, no "9999" needed
    EXPECT_EQ(LevelListGet(list.items[0].temps, 2).z, kTempLevelMissing);
    EXPECT_EQ(LevelListGet(list.items[0].temps, 2).a, 2);
    // The out-of-range height becomes missing, but the 900 hPa level is kept.
    EXPECT_EQ(LevelListCount(list.items[1].temps), 2);  // beyond +-100000: missing
    EXPECT_EQ(LevelListCount(list.items[2].temps), 0);  // pressure 0
    EXPECT_EQ(LevelListCount(list.items[3].temps), 0);  // truncated
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0].line, 5);
    EXPECT_EQ(problems[0].word, "x");
    EXPECT_TRUE(problems[0].kept);
    EXPECT_EQ(problems[1].line, 11);
    EXPECT_EQ(problems[2].word, "0");
    EXPECT_FALSE(problems[2].kept);
    // For a cut level line, the whole remaining line is reported as the word.
    EXPECT_EQ(problems[3].word, "1000 1");
    EXPECT_EQ(ReadText("").Count(), 0);
}

// Cloud groups map to the texts in the table. "/////" and "=" both mean no clouds, and each
// decoded group repeats the group before its text.
TEST(TempCloudText, Groups) {
    const struct {
        const char* group;
        const char* text;
    } cases[] = {
        {"/////", "CLOUDS NIL"},
        {"=", "CLOUDS NIL"},
        {"00900", "SKY CLEAR"},
        {"00901", "00901 CL NIL, CM NIL, CH1 Ci fib"},
        {"85416", "85416 8/8 CL5 Sc 1000/2000ft CM1 As tr CH6 Ci/Cs >45"},
        {"90///", "90/// CL NIL, Nh? CM? h=?ft CH?"},
        {"3/9//", "3/9// 3/8 CL? >8000ft CM? CH?"},
    };
    // Streaming the group names the failing case in the message.
    for (const auto& c : cases) EXPECT_EQ(TempCloudText(c.group), c.text) << c.group;
}

// A base sounding with no levels or clouds. Adding 0.5 adds half a day, so the time is 12 UTC,
// matching the header's "12 UTC".
TTempData Sounding() {
    TTempData t;
    t.ident = "SHIPX";
    t.name = "NIL";
    t.headerTime = t.positionTime = EncodeDate(2021, 6, 21) + 0.5;
    t.lat = 50.5;
    t.lon = -10.25;
    t.elevation = 10;
    return t;
}

// Five temperature levels and four winds go in, but only two lines come out of each section.
// Temperatures are written in falling pressure, and the height-only wind is written as a "G" line.
TEST(TempFileWriter, PressureRuleMissingValuesAndGLines) {
    TTempData t = Sounding();
    t.temps.nodes = {{850.0, 1500, 2.0, kTempLevelMissing},
                     {1085.0, 0, 20.0, 15.0},
                     {850.4, 1480, 2.5, 1.0},
                     {1000.0, kTempLevelMissing, 15.0, 10.0},
                     {700.0, 3000, kTempLevelMissing, -20}};
    t.winds.nodes = {{1000.0, kTempLevelMissing, 270, 10},
                     {kTempLevelMissing, 1500, 280, 20},
                     {kTempLevelMissing, 1500.5, 290, 30},
                     {850.0, kTempLevelMissing, kTempLevelMissing, 5}};
    TTempWriteCounts counts;
    // The expected text here is the contract; the counts are checked as they come, without a rule
    // drawn from them.
    const std::string text = Write(t, &counts);
    EXPECT_EQ(Section(text, "1111"), "1000 / 15.0 10.0|850.4 1480.0 2.5 1.0|");  // each value as it came
    EXPECT_EQ(Section(text, "2222"), "1000 270 10|G1500 280 20|");
    EXPECT_EQ(counts.temps, 1);
    EXPECT_EQ(counts.winds, 1);
    // Fixed columns of the header; no name and a position: "NIL" and the position
    EXPECT_EQ(text.substr(0, 31), "Temp SHIPX 21.06.21 12 UTC NIL ");
    EXPECT_NE(text[31], '\r');
    // 50.5 is written as 50.30 and -10.25 as -10.15 in degrees and minutes. The last field is day
    // 172 of the year plus 0.50 for 12 UTC, the same form as 124.50 in kEntry.
    EXPECT_NE(text.find("\r\n  50.30  -10.15   10 202106211200  172.50\r\n"), std::string::npos);
    // The elevation of 10 m is written in feet: 10 × 3.28 = 32.8, rounded to 33.
    EXPECT_NE(text.find("\r\nELEV    33ft CLOUDS NIL\r\n"), std::string::npos);
    EXPECT_NE(text.find(" 99.0 //// ////\r\n"), std::string::npos);  // no forecast maximum
}

// Every field that the writer puts into the text is set. Reading it back must restore the levels
// value for value, including the missing markers, and the position within 1e-9 after the
// degrees-and-minutes conversion.
TEST(TempFileWriter, RoundTripKeepsEverything) {
    TTempData t = Sounding();
    t.remark = "test";
    t.cloudGroup = "85416";
    t.value = 23.5;
    t.cloudCode = 7;
    t.codeText = "Sc";
    t.temps.nodes = {{1000, 100, 15.2, 10.1}, {850, 1500, 5.0, kTempLevelMissing}, {700, kTempLevelMissing, -3, -9}};
    t.winds.nodes = {{1000, kTempLevelMissing, 270, 10}, {kTempLevelMissing, 2500, 300, 40}};
    const TSoundingList back = ReadText(Write(t));
    ASSERT_EQ(back.Count(), 1);
    const TTempData& r = back.items[0];
    EXPECT_EQ(r.remark, "test");
    EXPECT_EQ(r.cloudGroup, "85416");
    EXPECT_EQ(r.value, 23.5);
    EXPECT_EQ(r.cloudCode, 7);
    EXPECT_EQ(r.codeText, "Sc");
    EXPECT_NEAR(r.lat, 50.5, 1e-9);
    EXPECT_NEAR(r.lon, -10.25, 1e-9);
    EXPECT_EQ(r.headerTime, t.headerTime);
    ASSERT_EQ(LevelListCount(r.temps), 3);
    for (int i = 1; i <= 3; ++i) {
        const TTempLevel a = LevelListGet(t.temps, i), b = LevelListGet(r.temps, i);
        EXPECT_EQ(a.p, b.p);
        EXPECT_EQ(a.z, b.z);
        EXPECT_EQ(a.a, b.a);
        EXPECT_EQ(a.b, b.b);
    }
    ASSERT_EQ(LevelListCount(r.winds), 2);
    EXPECT_EQ(LevelListGet(r.winds, 2).z, 2500);
    EXPECT_EQ(LevelListGet(r.winds, 2).a, 300);
}

// Each test gets its own temporary directory. The archive file there is named like an hour file,
// and the decode log is redirected into the same directory. TearDown clears the log target and
// FileLockAge, so a test that sets a lock age leaves later tests unaffected.
class TempMerge : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.path().toStdString() + "/1993050400.tlp";
        log_ = dir_.path().toStdString() + "/log.txt";
        SetDecodeLogFile(log_);
    }
    void TearDown() override {
        SetDecodeLogFile({});
        FileLockAge = 0;
    }
    std::string Log() const {
        std::string l = test::ReadFileBytes(log_);
        // A log shorter than the stamp is returned whole.
        return l.size() > 19 ? l.substr(19) : l;  // without the time stamp
    }
    // Builds one entry for station 10410 with a fixed position line and clouds. The wind section
    // is added only when winds are given, and the entry always ends with "9999".
    static std::string Entry(const std::string& time, const std::string& pos, const std::string& levels,
                             const std::string& winds = {}) {
        return "Temp 10410 " + time + " UTC X\r\n0000\r\n" + pos + " 150 202105041200  124.50\r\nELEV 492ft CLOUDS NIL\r\n" +
               " 0345 1900 99.0 //// ////\r\n1111\r\n" + levels + (winds.empty() ? "" : "2222\r\n" + winds) + "9999\r\n";
    }
    nv::test::TempDir dir_;
    std::string path_, log_;
};

// Entries one, three and five share the time and position, so they merge. Entry two differs in
// latitude and entry four in hour, so three entries remain, with the merged one first.
TEST_F(TempMerge, JoinsLevelsOfTheSameTimeAndPlace) {
    const std::string a = "  51.24    6.58";
    const std::string file =
        Entry("04.05.21 12", a, "1000 100.0 15.0 10.0\r\n850 /  5.0 /\r\n", "G1500 280 20\r\n") +
        Entry("04.05.21 12", "  52.00    6.58", "900 900 9 9\r\n") +
        Entry("04.05.21 12", a, "850 1500.0 4.0 1.0\r\n700 3000.0 -3.0 -9.0\r\n", "G1500 / /\r\nG3000 300 40\r\n") +
        Entry("04.05.21 18", a, "1000 100 1 1\r\n") +
        Entry("04.05.21 12", a, "500 5500 -20 -30\r\n400 7000 / /\r\n", "400 / 30\r\n");
    ASSERT_TRUE(test::WriteQuietFile(path_, file));
    TSoundingList list;
    {
        // The log words come from the loaded language. The scope ends before the log is read, so
        // later tests run without it.
        test::ProgramLanguage german(1);  // the log's words come from the language of the run
        ASSERT_TRUE(german.loaded());
        ASSERT_TRUE(TempFileRemoveDuplicates(path_, list));
    }
    const std::string log = Log();
    EXPECT_EQ(log.substr(0, log.find("\r\n")), path_ + " : 3 TEMPs (2 eingef\xFCgt/gel\xF6scht)");
    const TSoundingList back = ReadText(test::ReadFileBytes(path_));
    ASSERT_EQ(back.Count(), 3);
    const TTempData& m = back.items[0];
    // every level stays, the one without temperature too
    ASSERT_EQ(LevelListCount(m.temps), 5);
    const double ps[] = {1000, 850, 700, 500, 400};
    // The merged levels come from three entries: 1000 and 850 from the first, 700 from the third,
    // and 500 and 400 from the fifth. They are ordered by falling pressure.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(LevelListGet(m.temps, i).p, ps[i - 1]);
    // 850 hPa keeps its temperature and takes the missing height and dew point
    EXPECT_EQ(LevelListGet(m.temps, 2).z, 1500);
    EXPECT_EQ(LevelListGet(m.temps, 2).a, 5.0);
    EXPECT_EQ(LevelListGet(m.temps, 2).b, 1.0);
    EXPECT_EQ(LevelListGet(m.temps, 5).a, kTempLevelMissing);
    ASSERT_EQ(LevelListCount(m.winds), 3);  // merged by height, sorted by pressure and height
    EXPECT_EQ(LevelListGet(m.winds, 1).z, 1500);
    EXPECT_EQ(LevelListGet(m.winds, 1).a, 280);
    EXPECT_EQ(LevelListGet(m.winds, 2).z, 3000);
    EXPECT_EQ(LevelListGet(m.winds, 3).p, 400);
    EXPECT_EQ(LevelListGet(m.winds, 3).a, kTempLevelMissing);
    EXPECT_EQ(LevelListGet(m.winds, 3).b, 30);
}

// The demo sounding with one word changed: a value word that is not a number
// is kept as a missing value; a pressure that is not one leaves the file.
TEST_F(TempMerge, UnreadableWordKeepsTheLevelOrLeavesTheFile) {
    // The demo sounding is read from the source tree, so this test needs the demo data in place.
    const std::string demo = test::ReadFileBytes(std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/1993/05/04/1993050400.tlp");
    const TSoundingList original = ReadText(demo);
    ASSERT_EQ(original.Count(), 1);
    const int temps = LevelListCount(original.items[0].temps), winds = LevelListCount(original.items[0].winds);
    ASSERT_EQ(temps, 29);
    struct Case {
        const char* line;
        const char* word;
        bool merged;
        const char* logged;
    };
    const Case cases[] = {
        {"850 1397.0 17.0 x12.5", "x12.5", true, "line 14 : unreadable word \"x12.5\" kept as a missing value"},
        {"850 1397.0 1,7 12.5", "1,7", true, "line 14 : unreadable word \"1,7\" kept as a missing value"},
        {"85O 1397.0 17.0 12.5", "85O", false, "line 14 : unreadable word \"85O\", the level cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        QFile::remove(QString::fromStdString(log_));
        std::string file = demo;
        // The searched line is 20 characters long, so the replace swaps exactly that line for the
        // changed one.
        const std::size_t at = file.find("850 1397.0 17.0 12.5");
        ASSERT_NE(at, std::string::npos);
        file.replace(at, 20, c.line);
        ASSERT_TRUE(test::WriteQuietFile(path_, file));
        TSoundingList list;
        TTempMergeReport report;
        // A bad value word still merges and returns true. A bad pressure word makes the merge
        // return false.
        EXPECT_EQ(TempFileRemoveDuplicates(path_, list, &report), c.merged);
        const std::string log = test::ReadFileBytes(log_);
        EXPECT_NE(log.find(path_ + " : " + c.logged), std::string::npos) << log;
        // On failure the file keeps its exact bytes and no TEMP count is logged.
        if (!c.merged) {
            EXPECT_EQ(test::ReadFileBytes(path_), file);
            EXPECT_NE(log.find(" : 1 unreadable level lines, left as it is"), std::string::npos);
            EXPECT_EQ(log.find("TEMPs"), std::string::npos);
            continue;
        }
        EXPECT_NE(log.find(path_ + " : 1 TEMPs\r\n"), std::string::npos) << log;
        EXPECT_NE(log.find(" : 1 unreadable words written as missing values"), std::string::npos);
        EXPECT_EQ(report.wordsMissing, 1);
        const TSoundingList back = ReadText(test::ReadFileBytes(path_));
        ASSERT_EQ(back.Count(), 1);
        EXPECT_EQ(LevelListCount(back.items[0].temps), temps);
        EXPECT_EQ(LevelListCount(back.items[0].winds), winds);
        bool found = false;
        for (const TTempLevel& l : back.items[0].temps.nodes)
            if (l.p == 850) found = (l.a == kTempLevelMissing) != (l.b == kTempLevelMissing);
        EXPECT_TRUE(found);  // the other value of the level is still there
    }
}

// The test has two parts: a lock file that the user declines to wait for, and a write cut off by a
// size limit. Both must leave the file byte for byte as it was.
TEST_F(TempMerge, LockedOrUnwritableFileStaysAsItWas) {
    const std::string file = Entry("04.05.21 12", "  51.24    6.58", "1000 100 1 1\r\n") +
                             Entry("04.05.21 12", "  51.24    6.58", "850 1500 1 1\r\n");
    ASSERT_TRUE(test::WriteQuietFile(path_, file));
    TSoundingList list;

    // held by another program: the user declines to wait
    FileLockAge = 3600;
    // LockFilePath takes the split name of the archive file. Writing that lock file, together with
    // a lock age of an hour, makes the file look held by another program.
    DateiName name{dir_.path().toStdString() + "/", "1993050400", ".tlp"};
    ASSERT_TRUE(test::WriteFileBytes(LockFilePath(name), "other\r\n"));
    platform::ScriptedPrompter prompter;
    prompter.answers.push_back(platform::Answer::No);
    // The scripted No answers the wait question. The prompter is cleared afterwards so that no
    // later call reaches an object that has gone.
    platform::SetCurrentPrompter(&prompter);
    EXPECT_FALSE(TempFileRemoveDuplicates(path_, list));
    platform::SetCurrentPrompter(nullptr);
    EXPECT_EQ(test::ReadFileBytes(path_), file);
    EXPECT_NE(Log().find("locked"), std::string::npos);
    QFile::remove(QString::fromStdString(LockFilePath(name)));
    FileLockAge = 0;

    // a write that fails half-way (file size limit) replaces nothing
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process. The two entries are well over 100 bytes, so the rewrite fails part-way.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool ok = TempFileRemoveDuplicates(path_, list);
    // The limit and signal are restored right after the call, so the rest of the run writes
    // without them.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(ok);
    EXPECT_EQ(test::ReadFileBytes(path_), file);
    // The two files are the archive file and log.txt.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 2);  // no temporary file left
}

// A decoder still writing the last sounding: the merge joins the soundings
// before it and leaves that entry as it is, for the decoder to finish.
TEST_F(TempMerge, ASoundingStillBeingWrittenStaysAsItIs) {
    const std::string a = Entry("04.05.21 12", "  51.24    6.58", "1000 100 1 1\r\n");
    const std::string last = Entry("04.05.21 18", "  51.24    6.58", "1000 100 2 2\r\n");
    // The last entry with "9999" and what follows cut off: a sounding whose decoder has not
    // finished it.
    const std::string open = last.substr(0, last.rfind("9999"));
    const struct {
        const char* what;
        std::string tail;
    } cases[] = {
        {"no 9999 yet", open},
        {"its 9999 without a line end", last.substr(0, last.size() - 2)},
        {"a level line cut", open.substr(0, open.size() - 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(test::WriteQuietFile(path_, a + a + c.tail));
        TSoundingList list;
        TTempMergeReport report;
        // read is 2 and written is 1: the two equal entries before the tail become one, and the
        // tail is not counted.
        ASSERT_TRUE(TempFileRemoveDuplicates(path_, list, &report));
        EXPECT_EQ(report.read, 2);
        EXPECT_EQ(report.written, 1);
        const std::string after = test::ReadFileBytes(path_);
        ASSERT_GT(after.size(), c.tail.size());
        // The tail must come through byte for byte at the end, and the text before it must read as
        // one entry.
        EXPECT_EQ(after.substr(after.size() - c.tail.size()), c.tail);
        EXPECT_EQ(ReadText(after.substr(0, after.size() - c.tail.size())).Count(), 1);
    }
}

// With no file the merge returns false and leaves the list empty.
TEST_F(TempMerge, MissingFileIsFalse) {
    TSoundingList list;
    EXPECT_FALSE(TempFileRemoveDuplicates(path_, list));
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace nv
