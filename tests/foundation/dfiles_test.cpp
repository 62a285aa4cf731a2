/*
 * Runs the file helpers against a real temporary directory: expanding date patterns into paths,
 * finding dated files and folders, unpacking gzip twins, path strings, copy, move, rename and
 * delete, guarded text reads, logs, lock files across threads and processes, running programs and
 * disk space. The Dfiles fixture points the platform home, clock and prompter at per-test objects,
 * resets the global FileLockAge, and clears them all afterwards. Paths are given to the code in
 * backslash form relative to the home and checked through native paths built by H().
 */
#include <gtest/gtest.h>

#include <future>

#include <thread>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "foundation/datedfiles.h"
#include "foundation/dfiles.h"
#include "foundation/filedialogs.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "program_language.h"
#include "support/test_support.h"

using namespace nv;
using nv::test::ReadFileBytes;
using nv::test::WriteFileBytes;

namespace {

// A home directory of its own, a fixed clock and a scripted prompter per test.
class Dfiles : public ::testing::Test {
protected:
    // The test stops if the temporary home could not be made; a FileLockAge of 0 leaves lock files
    // off unless a test sets an age.
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        platform::SetHomeDirectory(home_.path().toStdString());
        platform::SetCurrentClock(&clock_);
        platform::SetCurrentPrompter(&prompter_);
        FileLockAge = 0;
    }
    // Clears the globals so a later test cannot reach this test's deleted directory, clock or
    // prompter.
    void TearDown() override {
        platform::SetHomeDirectory({});
        platform::SetCurrentClock(nullptr);
        platform::SetCurrentPrompter(nullptr);
        FileLockAge = 0;
    }
    // Native path of a home-relative name, joined with a forward slash.
    std::string H(const std::string& rel) const { return home_.path().toStdString() + "/" + rel; }
    // An ASSERT inside a void helper ends only the helper, not the calling test.
    void Touch(const std::string& rel, const std::string& bytes = "x") { ASSERT_TRUE(WriteFileBytes(H(rel), bytes)); }
    // Back-dates the modification time by the given seconds from the real clock, not the fixed
    // one; a negative value dates the file into the future.
    static void SetAge(const std::string& native, int seconds) {
        QFile f(QString::fromStdString(native));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds), QFileDevice::FileModificationTime));
    }

    nv::test::TempDir home_;
    // The fixed time behind relative dates: an empty date string expands to this day, cut to the
    // hour, giving 2004030510.
    platform::FixedClock clock_{QDateTime(QDate(2004, 3, 5), QTime(10, 30, 12), Qt::UTC)};
    platform::ScriptedPrompter prompter_;
};

// Shorthand for a DateiName built from directory, name and extension.
DateiName Rec(const std::string& dir, const std::string& name, const std::string& ext) {
    return DateiName{dir, name, ext};
}

using test::Gzip;

}  // namespace

// Only upper-case Y, M, D and H are placeholders: in SAMMLUNG the MM becomes month 07 and the rest
// is lower-cased, and a name of * takes the date text itself. Against the fixed clock, GG07 gives
// the previous day at 07, hh23 the same day and VV00 two days back.
TEST_F(Dfiles, ExpandDatedPathFillsUpperCasePlaceholders) {
    const DateiName dcb = Rec("dcb\\YYYY\\MM\\DD\\", "YYYYMMDDHH", ".DCB");
    struct {
        std::string date;
        DateiName pattern;
        std::string dir, name;
    } cases[] = {
        {"GG07", dcb, "dcb\\2004\\03\\04\\", "2004030407"},
        {"hh23", dcb, "dcb\\2004\\03\\05\\", "2004030523"},
        {"VV00", dcb, "dcb\\2004\\03\\03\\", "2004030300"},
        {"", dcb, "dcb\\2004\\03\\05\\", "2004030510"},  // now, cut to the hour
        {"20040305123456", dcb, "dcb\\2004\\03\\05\\", "2004030512"},
        {"20040305", dcb, "dcb\\2004\\03\\05\\", "2004030500"},
        // only upper-case placeholders are filled; text keeps its letters
        {"2004071512", Rec("Archiv\\YY\\", "sammlung_YYMMDD", ".txt"), "archiv\\04\\", "sammlung_040715"},
        {"2004071512", Rec("x\\", "SAMMLUNG", ".txt"), "x\\", "sa07lung"},
        {"2004071512", Rec("x\\", "YYYY_YYYY_HH", ".txt"), "x\\", "2004_2004_12"},
        {"aktuell", Rec("wx\\", "*", ".txt"), "wx\\", "aktuell"},
    };
    for (const auto& c : cases) {
        DateiName out;
        // The home is empty, so every case returns false while out still receives the expanded
        // path.
        EXPECT_FALSE(ExpandDatedPath(c.date, c.pattern, out)) << c.date;
        EXPECT_EQ(out.dir, c.dir) << c.date;
        EXPECT_EQ(out.name, c.name) << c.date;
        EXPECT_EQ(out.ext, c.pattern.ext) << "the extension keeps its case";
    }
}

// Files are created under mixed-case folders and extensions yet found through the lower-case
// pattern with .DCB.
TEST_F(Dfiles, DatedFilesAreFoundInRealTreesWhateverTheCase) {
    Touch("DCB/2004/03/04/2004030406.dcb");
    Touch("DCB/2004/03/04/2004030409.DCB");
    Touch("DCB/2004/03/05/2004030501.Dcb");
    Touch("DCB/2004/03/07/2004030706.dcb");
    const DateiName pattern = Rec("dcb\\YYYY\\MM\\DD\\", "YYYYMMDDHH", ".DCB");
    DateiName out;
    EXPECT_TRUE(ExpandDatedPath("2004030406", pattern, out));
    EXPECT_TRUE(ExpandDatedPath("GG09", pattern, out));
    EXPECT_FALSE(ExpandDatedPath("2004030407", pattern, out));
    // For a missing file out still carries the expanded path in backslash form, with the pattern's
    // extension.
    EXPECT_EQ(out.Path(), "dcb\\2004\\03\\04\\2004030407.DCB");

    // A date 0 is 30.12.1899; 2004-03-04 06:00 is day 38050.25.
    const double d0406 = 38050.25;
    // DatedFileExists takes a day number instead of a date string.
    EXPECT_TRUE(DatedFileExists(pattern, out, d0406));
    EXPECT_FALSE(DatedFileExists(Rec("tlp\\YYYY\\MM\\DD\\", "YYYYMMDDHH", ".TLP"), out, d0406));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(H("tlp")))) << "no directory is created";

    // On an hourly name, steps below one day count in hours; the start itself is not tried.
    struct {
        double start, end, step;
        bool found;
        std::string name;
    } steps[] = {
        {d0406, d0406 + 2, 1, true, "2004030409"},
        {d0406 + 3.0 / 24, d0406 - 1, -1, true, "2004030406"},
        {d0406 + 4.0 / 24, d0406 + 1, 1, true, "2004030501"},
        {d0406, d0406 - 1, -1, false, ""},
        {d0406, d0406 + 2, 3, true, "2004030706"},
        {d0406, d0406 + 1, 0.0001, false, ""},
    };
    // Traced on the first rows: from 06 stepping one hour, 07 and 08 are missing and 09 exists, so
    // 2004030409 is found; going back from 09 skips 09 itself and finds 06. A step of 3 is whole
    // days and jumps from the 4th to the 7th, and a step of 0.0001 finds nothing.
    for (const auto& s : steps) {
        double date = s.start;
        EXPECT_EQ(FindDatedFile(date, pattern, out, s.end, s.step), s.found) << s.start;
        if (s.found) {
            EXPECT_EQ(out.name, s.name);
        }
    }
}

TEST_F(Dfiles, LatestDatedDirectory) {
    // Folders are created in mixed case; the search matches them whatever their case.
    for (const char* d : {"Obs/20040303", "obs/20040304", "dcb/2004/03/04", "dcb/2004/03/06", "run/2004030509",
                          "run/2004030510", "x/04/02"})
        QDir().mkpath(QString::fromStdString(H(d)));
    const double mar5 = 38051.4;  // 5 March 2004, 09:36
    struct {
        const char* pattern;
        double date;
        const char* found;
    } cases[] = {
        {"obs\\YYYYMMDD", mar5, "obs\\20040304\\"},
        {"obs\\YYYYMMDD", 38070.0, "obs\\yyyymmdd"},  // more than ten days later
        // folder placeholders as the file's path has them; the next day's folder is not taken
        {"dcb\\YYYY\\MM\\DD\\", mar5, "dcb\\2004\\03\\04\\"},
        {"dcb\\YYYY\\MM\\DD\\", mar5 + 1, "dcb\\2004\\03\\06\\"},
        {"dcb\\YYYY\\MM\\DD\\", mar5 - 2, "dcb\\yyyy\\mm\\dd\\"},
        {"run\\YYYYMMDDHH\\", mar5, "run\\2004030509\\"},
        {"x\\YY\\MM\\", mar5, "x\\04\\02\\"},
        {"plain\\", mar5, "plain\\"},
    };
    for (const auto& c : cases) {
        std::string out;
        FindLatestDatedFile(c.pattern, out, c.date);
        EXPECT_EQ(out, c.found) << c.pattern << " " << c.date;
    }
    // The folder found is handed to the next search of the same load; none found empties it.
    std::string known, out;
    // known receives the folder found for this load.
    FindLatestDatedFile("dcb\\YYYY\\MM\\DD\\", out, mar5 + 1, &known);
    EXPECT_EQ(known, "dcb\\2004\\03\\06\\");
    // With known set, a later search of the same load gives that folder back.
    FindLatestDatedFile("dcb\\YYYY\\MM\\DD\\", out, mar5 + 1 + 2.0 / 24, &known);
    EXPECT_EQ(out, "dcb\\2004\\03\\06\\");
    // A date with no folder found empties known.
    FindLatestDatedFile("dcb\\YYYY\\MM\\DD\\", out, mar5 - 2, &known);
    EXPECT_TRUE(known.empty());
}

TEST_F(Dfiles, GzipTwinIsUnpackedInPlace) {
    // A non-trivial payload, so a partly written unpack would not match.
    std::string payload(100000, '\0');
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7 % 251);
    Touch("dcb/2004/03/04/2004030407.dcb.gz", Gzip(payload));
    // A non-zero age turns locking on, so the unpack must also remove its lock file.
    FileLockAge = 60;
    DateiName out;
    ASSERT_TRUE(ExpandDatedPath("2004030407", Rec("dcb\\YYYY\\MM\\DD\\", "YYYYMMDDHH", ".DCB"), out));
    EXPECT_EQ(ReadFileBytes(H("dcb/2004/03/04/2004030407.dcb")), payload);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(H("dcb/2004/03/04/2004030407.dcb.gz"))));
    EXPECT_EQ(QDir(QString::fromStdString(H("dcb/2004/03/04"))).entryList(QDir::Files).size(), 1)
        << "neither a lock nor a temporary file stays behind";

    // A truncated twin leaves nothing half-written.
    const std::string gz = Gzip(payload);
    // Half of the gzip stream: the expansion fails, and the folder keeps only the file unpacked
    // above and the truncated twin.
    Touch("dcb/2004/03/04/2004030408.dcb.gz", gz.substr(0, gz.size() / 2));
    EXPECT_FALSE(ExpandDatedPath("2004030408", Rec("dcb\\YYYY\\MM\\DD\\", "YYYYMMDDHH", ".DCB"), out));
    EXPECT_EQ(QDir(QString::fromStdString(H("dcb/2004/03/04"))).entryList(QDir::Files).size(), 2);
}

// GuessDatePattern replaces digit runs of a sample path with placeholders, e.g. a ten-digit run
// becomes YYYYMMDDHH, and a URL only gains a trailing slash. NameToDatePattern cuts twelve digits
// to YYYYMMDDHH, turns an empty name into * and keeps a name without digits.
TEST_F(Dfiles, DatePatternsFromExamples) {
    struct {
        const char* in;
        const char* out;
    } guesses[] = {{"dcb\\2004\\03\\04\\", "dcb\\YYYY\\MM\\DD\\"},
                   {"\\\\server\\obs\\04\\0715\\", "\\\\server\\obs\\YY\\MMMM\\"},
                   {"x\\2004071512\\", "x\\YYYYMMDDHH\\"},
                   {"x\\98071512\\040715\\", "x\\YYMMDDHH\\YYMMDD\\"},
                   {"https://host/_dcb", "https://host/_dcb/"}};
    for (const auto& g : guesses) EXPECT_EQ(GuessDatePattern(g.in), g.out) << g.in;
    struct {
        const char* in;
        const char* out;
    } names[] = {{"", "*"},           {"200407151230", "YYYYMMDDHH"}, {"98071512", "YYMMDDHH"},
                 {"15JUL04", "DDMMMYY"}, {"station", "station"},      {"19980715", "YYYYMMDD"}};
    for (const auto& n : names) EXPECT_EQ(NameToDatePattern(n.in), n.out) << n.in;

    // A two-digit year 98 is read as 1998, and the result always has twelve digits with minutes
    // 00; a name without placeholders gives all zeros.
    EXPECT_EQ(DateStrFromPatternName("obs_98071512", "obs_YYMMDDHH"), "199807151200");
    EXPECT_EQ(DateStrFromPatternName("2004071512", "YYYYMMDDHH"), "200407151200");
    EXPECT_EQ(DateStrFromPatternName("station", "station"), "000000000000");
    // 29 February 2004 is day 38046 from the 1899 epoch; a 31st in a 28-day month is clamped.
    EXPECT_DOUBLE_EQ(DateFromPatternName("20040229", "YYYYMMDD"), 38046.0);
    EXPECT_DOUBLE_EQ(DateFromPatternName("20050231", "YYYYMMDD"), DateFromPatternName("20050228", "YYYYMMDD"))
        << "the day is clamped to the month";
    std::string s = "YYYY\\MM\\x_YYMMDDHH";
    // A date without an hour fills HH with 00.
    FillDatePattern(s, "20040715");
    EXPECT_EQ(s, "2004\\07\\x_04071500");
    // Text is lower-cased and placeholders are kept or made upper-case, even when written
    // lower-case.
    EXPECT_EQ(DatePatternLower("DCB\\YYYY\\MM\\DD\\YYYYMMDDHH.DCB"), "dcb\\YYYY\\MM\\DD\\YYYYMMDDHH.dcb");
    EXPECT_EQ(DatePatternLower("Obs\\yymmddhh"), "obs\\YYMMDDHH");
}

TEST_F(Dfiles, PathStrings) {
    struct {
        const char* in;
        const char* ext;
        const char* base;
        const char* dir;
    } cases[] = {
        {"C:\\data\\file.txt", ".txt", "FILE", "C:\\data\\"},
        {"C:\\my.dir\\file.txt", ".txt", "FILE", "C:\\my.dir\\"},
        {"dcb\\2004\\x.tar.gz", ".gz", "X", "dcb\\2004\\"},
        {"C:\\data\\dcb", "", "", "C:\\data\\dcb"},
        {"C:file.txt", ".txt", "FILE", "C:"},
        {"station", "", "station", ""},
        {"/tmp/a.b/c", "", "", "/tmp/a.b/c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractExt(c.in), c.ext) << c.in;
        EXPECT_EQ(ExtractBaseName(c.in), c.base) << c.in;
        EXPECT_EQ(ExtractDirPart(c.in), c.dir) << c.in;
    }
    // The extension is dropped and the rest upper-cased.
    EXPECT_EQ(ChangeFileExtUpper("icn\\small.icb"), "ICN\\SMALL");
    EXPECT_EQ(ExcludeBackslash("dcb\\"), "dcb");
    std::string p = "dcb";
    IncludeBackslash(p);
    EXPECT_EQ(p, "dcb\\");

    // SanitizeFileName edits in place and returns the result: ':' becomes '-', '.' becomes ';',
    // '"' becomes an apostrophe, angle brackets become braces, and '*' and '|' are dropped.
    struct {
        const char* in;
        const char* out;
    } names[] = {{"12:00 Uhr.", "12-00 Uhr;"}, {"a\"b\"<c>*|", "a'b'{c}"}};
    for (const auto& n : names) {
        std::string s = n.in;
        EXPECT_EQ(SanitizeFileName(s), n.out);
        EXPECT_EQ(s, n.out);
    }
    // FileNameToText turns ';' back into '.' and apostrophes into quotes, and capitalises words,
    // while '-' stays.
    EXPECT_EQ(FileNameToText("12-00 uhr; wetter_karte'x'"), "12-00 Uhr. Wetter_Karte\"X\"");
    EXPECT_EQ(FileNameToText("obs_yymmdd"), "OBS_YYMMDD");
}

TEST_F(Dfiles, FileRecordsAndDirectories) {
    Touch("wmo/stations.wmo");
    DateiName rec{"wmo\\", "old", ".WMO"};
    // The name is resolved against the record's folder and extension and stored upper-case; the
    // folder and extension are kept.
    EXPECT_EQ(SplitAndResolveFileName("stations", rec, 0), 2);
    EXPECT_EQ(rec.name, "STATIONS");
    EXPECT_EQ(rec.dir, "wmo\\");
    EXPECT_EQ(rec.ext, ".WMO");
    // The home prefix is replaced by a backslash and the rest upper-cased.
    EXPECT_EQ(FileRecToRelPath(DateiName{platform::HomeDirectory() + "wmo/", "x", ".y"}), "\\WMO/X.Y");

    std::string out;
    // An existing folder returns 1 and a trailing backslash; a missing one with mode 2 returns -1
    // and leaves out unchanged; mode 1 creates it in lower case and returns 0.
    EXPECT_EQ(CheckDirectory("wmo", out, 0), 1);
    EXPECT_EQ(out, "wmo\\");
    EXPECT_EQ(CheckDirectory("wmo\\a\\b", out, 2), -1);
    EXPECT_EQ(out, "wmo\\");
    EXPECT_EQ(CheckDirectory("New\\Sub", out, 1), 0);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(H("new/sub"))).isDir()) << "new directories are lower case";
    EXPECT_FALSE(ForceDirs("dcb\\yyyymmddhh\\"));

    Touch("lst/00000007.txt");
    Touch("lst/notes.txt");
    DateiName numbered{"lst\\", "", ".txt"};
    // The highest eight-digit name, 00000007, gives 00000008; notes.txt is ignored.
    NextNumberedFileName(numbered);
    EXPECT_EQ(numbered.name, "00000008");
    // Touch writes one byte, so the mask matching these files yields 1; a missing file gives -1.
    EXPECT_EQ(FileSizeByName("LST\\*.TXT"), 1);
    EXPECT_EQ(FileSizeByName("lst\\none.txt"), -1);
}

TEST_F(Dfiles, CopyMoveRename) {
    Touch("a.txt", std::string(20000, 'a'));
    // Ageing the source by an hour makes a kept date differ from a fresh copy's.
    SetAge(H("a.txt"), 3600);
    const QDateTime srcTime = QFileInfo(QString::fromStdString(H("a.txt"))).lastModified();
    EXPECT_FALSE(CopyFileKeepDate("a.txt", "target\\"));  // a missing directory is no target
    QDir().mkpath(QString::fromStdString(H("target")));
    // The target folder matches whatever its case.
    ASSERT_TRUE(CopyFileKeepDate("a.txt", "Target\\"));
    EXPECT_EQ(ReadFileBytes(H("target/a.txt")), std::string(20000, 'a'));
    EXPECT_EQ(QFileInfo(QString::fromStdString(H("target/a.txt"))).lastModified(), srcTime);
    EXPECT_FALSE(CopyFileKeepDate("missing.txt", "target\\"));

    // Rename replaces the target in one step; names equal but for case are refused.
    Touch("b.txt", "new");
    Touch("c.txt", "old");
    // A rename to a name that differs only in case is refused, and a rename onto an existing file
    // replaces its content.
    EXPECT_FALSE(RenameFileLogged("b.txt", "B.TXT"));
    EXPECT_TRUE(RenameFileLogged("b.txt", "c.txt"));
    EXPECT_EQ(ReadFileBytes(H("c.txt")), "new");
    Touch("empty.txt", "");
    // An empty source file is refused.
    EXPECT_FALSE(RenameFileLogged("empty.txt", "d.txt"));

    EXPECT_TRUE(MoveFileSafe("c.txt", "target\\moved.txt"));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(H("c.txt"))));
    EXPECT_EQ(ReadFileBytes(H("target/moved.txt")), "new");
    // The source is gone, so the second move fails.
    EXPECT_FALSE(MoveFileSafe("c.txt", "target\\moved.txt"));
    EXPECT_TRUE(MoveFileSafe("target\\moved.txt", "TARGET\\MOVED.TXT"));
    EXPECT_EQ(ReadFileBytes(H("target/moved.txt")), "new") << "a move onto itself keeps the file";
    // Deletion matches case-insensitively; the second delete finds nothing.
    EXPECT_TRUE(DeleteFileLogged("TARGET\\MOVED.TXT"));
    EXPECT_FALSE(DeleteFileLogged("target\\moved.txt"));
    Touch("m/1.zip");
    Touch("m/2.ZIP");
    Touch("m/3.txt");
    // The mask matches .zip and .ZIP alike, and the .txt file stays.
    DeleteFilesByMask("m\\*.zip");
    EXPECT_EQ(QDir(QString::fromStdString(H("m"))).entryList(QDir::Files), QStringList{"3.txt"});
}

// A text file that is no data file is refused with the reason, before it is
// opened (a pipe would keep the open waiting) or read (a huge file the reading).
TEST_F(Dfiles, TextReadsRefuseWhatIsNoDataFile) {
    // Loads the language the English reasons below come from; the test stops if it is missing.
    const test::ProgramLanguage english(2);
    ASSERT_TRUE(english.loaded());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(H("folder.txt"))));
    ASSERT_EQ(::mkfifo(H("pipe.txt").c_str(), 0600), 0);
    // Held open for writing, so that an open that wrongly went ahead would not block.
    const int writer = ::open(H("pipe.txt").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    Touch("huge.txt", "line\n");
    // Truncate sets the size one byte over kMaxDataFileBytes without writing the data.
    ASSERT_EQ(::truncate(H("huge.txt").c_str(), kMaxDataFileBytes + 1), 0);
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"folder.txt", "(a folder, not a file)"},
        {"pipe.txt", "(a pipe, not a file)"},
        {"huge.txt", "(larger than 256 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompter_.messages.clear();
        std::ifstream f;
        EXPECT_FALSE(OpenTextRead(f, H(c.name)));
        EXPECT_FALSE(f.is_open());
        ASSERT_EQ(prompter_.messages.size(), 1u);
        // The message names the full path, then the reason.
        EXPECT_NE(prompter_.messages[0].find(H(c.name) + " " + c.reason), std::string::npos) << prompter_.messages[0];
    }
    ::close(writer);
    {
        // the reason in the user's language
        const test::ProgramLanguage german(1);
        prompter_.messages.clear();
        std::ifstream f;
        EXPECT_FALSE(OpenTextRead(f, H("folder.txt")));
        ASSERT_EQ(prompter_.messages.size(), 1u);
        EXPECT_NE(prompter_.messages[0].find("(ein Ordner, keine Datei)"), std::string::npos) << prompter_.messages[0];
    }
    // An ordinary small file opens without any message.
    Touch("plain.txt", "line\n");
    prompter_.messages.clear();
    std::ifstream f;
    EXPECT_TRUE(OpenTextRead(f, H("plain.txt")));
    EXPECT_TRUE(prompter_.messages.empty());
}

TEST_F(Dfiles, LogLinesAndFreshStarts) {
    // The real time, so SetAge and the log's own dating agree.
    clock_.Set(QDateTime::currentDateTimeUtc());
    QDir().mkpath(QString::fromStdString(H("log")));
    // With mode 1 the line is appended; each line has a 17-character stamp whose third character
    // is a dot, then two spaces and the text.
    AppendLogLine("log\\test.log", "first", 1);  // a missing log is created
    AppendLogLine("log\\test.log", "second", 1);
    std::string log = ReadFileBytes(H("log/test.log"));
    ASSERT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
    EXPECT_EQ(log.substr(17, 8), "  first\n");
    EXPECT_EQ(log[2], '.');
    AppendLogLine("log\\test.log", "third", -1);  // written today: appended
    log = ReadFileBytes(H("log/test.log"));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3);
    SetAge(H("log/test.log"), 2 * 86400);
    // With mode -1 a log last written two days ago is started afresh, leaving one line.
    AppendLogLine("log\\test.log", "fresh", -1);  // last written two days ago
    log = ReadFileBytes(H("log/test.log"));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    EXPECT_NE(log.find("fresh"), std::string::npos);
    // The program's one log, not a second one beside the home.
    QDir(QString::fromStdString(H("log"))).removeRecursively();
    // An empty name writes to the program's log under log/, recreating the folder just removed.
    EXPECT_TRUE(AppendLogLine("", "own log", 1));
    EXPECT_NE(ReadFileBytes(H("log/nubivane.log")).find("  own log\n"), std::string::npos);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(H("nubivane.log"))));
}

TEST_F(Dfiles, LockFilesBasics) {
    Touch("dcb/2004030407.dcb");
    const DateiName data{"dcb\\", "2004030407", ".DCB"};
    const std::string lock = H("dcb/2004030407.dc~");
    // The lock lives beside the data file, with the extension's last character replaced by '~' in
    // lower case.
    EXPECT_EQ(LockFilePath(data), lock);

    // Locking off: nothing is written or checked.
    Touch("dcb/2004030407.dc~", "foreign");
    EXPECT_EQ(LockFileWait(data, true), 0);
    EXPECT_EQ(ReadFileBytes(lock), "foreign");

    // A stale lock is replaced by the caller's own.
    clock_.Set(QDateTime::currentDateTimeUtc());
    FileLockAge = 120;
    SetAge(lock, 200);
    // A lock older than FileLockAge, 200 s against 120, is replaced by one whose content names the
    // data file.
    EXPECT_EQ(LockFileWait(data, true), 0);
    EXPECT_EQ(ReadFileBytes(lock), "dcb\\2004030407.DCB locked\r\n");
    UnlockFile(data);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(lock)));

    // A fresh foreign lock: the interactive caller is asked and may decline.
    Touch("dcb/2004030407.dc~", "foreign");
    prompter_.answers = {platform::Answer::No};
    // The answer No makes the wait return 1; the question starts with the data path and ends with
    // an age in seconds.
    EXPECT_EQ(LockFileWait(data, false), 1);
    ASSERT_EQ(prompter_.questions.size(), 1u);
    EXPECT_EQ(prompter_.questions[0].substr(0, 19), "dcb\\2004030407.DCB ");
    EXPECT_NE(prompter_.questions[0].find(" sec ?"), std::string::npos);
    // Unlocking what we do not hold leaves the other's lock alone.
    UnlockFile(data);
    EXPECT_EQ(ReadFileBytes(lock), "foreign");

    // A new data file is locked as well, under its lower-case name.
    const DateiName fresh{"dcb\\", "2004030408", ".DCB"};
    EXPECT_EQ(LockFileWait(fresh, true), 0);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(H("dcb/2004030408.dc~"))));
    UnlockFile(fresh);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(H("dcb/2004030408.dc~"))));
}

// A lock dated ahead of the clock (a decoder on a machine whose clock runs
// ahead) is waited for as long as a fresh one, not until the clock reaches its
// date: silent or asked, the caller goes on once it has seen it for the age.
TEST_F(Dfiles, ALockFromTheFutureIsWaitedForAsAFreshOne) {
    Touch("dcb/2004030407.dcb");
    const DateiName data{"dcb\\", "2004030407", ".DCB"};
    const std::string lock = H("dcb/2004030407.dc~");
    // The real clock, since the wait is measured in real time.
    platform::SetCurrentClock(nullptr);  // the wait is measured by the clock
    FileLockAge = 1;
    for (const bool silent : {true, false}) {
        SCOPED_TRACE(silent ? "silent" : "asked");
        Touch("dcb/2004030407.dc~", "foreign");
        // Dated one day ahead.
        SetAge(lock, -86400);
        prompter_.questions.clear();
        // Enough Yes answers to keep waiting if the prompter is asked several times.
        prompter_.answers = {platform::Answer::Yes, platform::Answer::Yes, platform::Answer::Yes};
        // Run on another thread so a wait that never ends can be bounded to 60 seconds.
        auto taken = std::async(std::launch::async, [&] { return LockFileWait(data, silent); });
        const bool ended = taken.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        if (!ended) AbortFlag = true;  // ends the wait, so that the test can go on
        EXPECT_TRUE(ended);
        EXPECT_EQ(taken.get(), 0);
        AbortFlag = false;
        EXPECT_EQ(ReadFileBytes(lock), "dcb\\2004030407.DCB locked\r\n");
        // Each question reports the one-second age.
        for (const std::string& q : prompter_.questions) EXPECT_NE(q.find(" 1 sec ?"), std::string::npos) << q;
        UnlockFile(data);
    }
}

// A lock the calling thread holds (a reader still open while the same thread
// rewrites the file) is not waited for, nor asked about: taken again at once,
// it stays until its first taker lets it go. Another thread's is waited for.
TEST_F(Dfiles, ALockOfTheThreadItselfIsTakenAgainNotWaitedFor) {
    Touch("dcb/2004030407.dcb");
    const DateiName data{"dcb\\", "2004030407", ".DCB"};
    const std::string lock = H("dcb/2004030407.dc~");
    clock_.Set(QDateTime::currentDateTimeUtc());
    FileLockAge = 120;
    // The first take is silent; the second, by the same thread, returns 0 without asking.
    ASSERT_EQ(LockFileWait(data, true), 0);
    EXPECT_EQ(LockFileWait(data, false), 0);
    EXPECT_TRUE(prompter_.questions.empty());
    UnlockFile(data);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(lock)));
    int other = -1;
    prompter_.answers = {platform::Answer::No};
    // Another thread sees the lock as foreign, is asked and declines with 1; the second UnlockFile
    // then removes the lock.
    std::thread([&] { other = LockFileWait(data, false); }).join();
    EXPECT_EQ(other, 1);
    UnlockFile(data);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(lock)));
}

// Runs in a child process started by LockFilesTwoProcesses: increments a counter
// file under the lock, and proves that nobody else is inside at the same time.
TEST(DfilesLockWorker, DISABLED_Work) {
    // Reads the home and round count from the environment set by LockFilesTwoProcesses; without a
    // home the worker stops.
    const QString home = qEnvironmentVariable("NV_LOCK_HOME");
    ASSERT_FALSE(home.isEmpty());
    platform::SetHomeDirectory(home.toStdString());
    FileLockAge = 30;
    const DateiName data{"Data\\", "COUNTER", ".DCB"};
    const std::string inside = home.toStdString() + "/data/inside";
    const std::string counter = home.toStdString() + "/data/counter.dcb";
    const int rounds = qEnvironmentVariableIntValue("NV_LOCK_ROUNDS");
    for (int i = 0; i < rounds; ++i) {
        ASSERT_EQ(LockFileWait(data, true), 0);
        // O_EXCL creation fails if the marker already exists, that is, if another holder is inside
        // at the same time.
        const int fd = ::open(inside.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << "two holders of one lock";
        ::close(fd);
        // A read-then-write increment, so a lost update shows in the final count.
        const int n = std::stoi(ReadFileBytes(counter));
        ASSERT_TRUE(WriteFileBytes(counter, std::to_string(n + 1)));
        ::unlink(inside.c_str());
        UnlockFile(data);
    }
}

TEST_F(Dfiles, LockFilesTwoProcesses) {
    Touch("data/counter.dcb", "0");
    // The processes start on a stale lock: one of them takes it over.
    Touch("data/counter.dc~", "left by a crash");
    // 1000 s is far past the workers' FileLockAge of 30.
    SetAge(H("data/counter.dc~"), 1000);
    constexpr int kProcesses = 4;
    constexpr int kRounds = 40;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < kProcesses; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NV_LOCK_HOME", home_.path());
        env.insert("NV_LOCK_ROUNDS", QString::number(kRounds));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        // Starts this same test binary, filtered to the disabled worker, which the flag lets run.
        p->start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=DfilesLockWorker.DISABLED_Work", "--gtest_also_run_disabled_tests"});
        procs.push_back(std::move(p));
    }
    for (auto& p : procs) {
        // Each process gets up to 120 seconds; its merged output is shown if it fails.
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    // Four processes of 40 rounds each must leave 160.
    EXPECT_EQ(ReadFileBytes(H("data/counter.dcb")), std::to_string(kProcesses * kRounds)) << "an increment was lost";
    // Only the counter remains: no lock and no marker.
    EXPECT_EQ(QDir(QString::fromStdString(H("data"))).entryList(QDir::Files), QStringList{"counter.dcb"})
        << "every lock is gone";
}

TEST_F(Dfiles, ProgramsAndDiskSpace) {
    // The working folder is the home, so out.txt is written there.
    EXPECT_TRUE(RunProgram("/bin/sh", {"-c", "echo hi > out.txt"}, home_.path().toStdString(), true));
    EXPECT_EQ(ReadFileBytes(H("out.txt")), "hi\n");
    // An unknown program gives one message that names it.
    EXPECT_FALSE(RunProgram("no-such-program-here", {}, {}, true));
    ASSERT_EQ(prompter_.messages.size(), 1u);
    EXPECT_NE(prompter_.messages[0].find("no-such-program-here!"), std::string::npos);

    double freeMB = -1;
    // A missing path still yields a percentage within 0..100 and a non-negative free size.
    const double pct = DiskFreePercent("dcb\\not\\there", freeMB);
    EXPECT_GE(pct, 0);
    EXPECT_LE(pct, 100);
    EXPECT_GE(freeMB, 0);
    EXPECT_EQ(DiskFreePercent("/proc/self", freeMB), 100) << "a file system without a size";
    // The warning is bracketed text ending in "% free)".
    const std::string w = DiskSpaceWarning("dcb");
    EXPECT_EQ(w.front(), '(');
    EXPECT_NE(w.find("% free)"), std::string::npos);
}
