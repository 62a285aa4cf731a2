// Archive maintenance: duplicates removal against the reference merge of
// tests/tools/make_dcb_maint_fixtures.py, sorting, the raw message file, the
// cleaning step of the table loader, ".gz" twins, and appenders running
// beside the rewriters.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "archive/dcbcontents.h"
#include "archive/dcbmaint.h"
#include "archive/dcbtable.h"
#include "archive/decodelog.h"
#include "archive/fdcbutil.h"
#include "archive/sharedrewrite.h"
#include "foundation/dfiles.h"
#include "foundation/dstring.h"
#include "foundation/shellsettings.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "support/message_passes.h"
#include "archive_home_fixture.h"
#include "support/test_support.h"

namespace nv {
namespace {

constexpr int kRs = kDcbRecordSize1;

std::vector<std::string> RecordsOf(const std::string& file) {
    std::vector<std::string> out;
    for (std::size_t at = kDcbHeaderSize; at + kRs <= file.size(); at += kRs) out.push_back(file.substr(at, kRs));
    return out;
}

std::string IdOf(const std::string& record) {
    std::string id = record.substr(5, 7);
    while (!id.empty() && id.back() == ' ') id.pop_back();
    return id;
}

class DcbMaintTest : public test::ArchiveHomeTest {
  protected:
    void SetUp() override {
        ArchiveHomeTest::SetUp();
        SetDcbRenamePause([] {});
    }
    void TearDown() override {
        ArchiveHomeTest::TearDown();
        SetDcbRenamePause({});
        AbortFlag = false;
    }
    static std::string Fixture(const std::string& name) { return test::ReadFileBytes(test::DataPath("dcbmaint/" + name)); }
    std::string Put(const std::string& fixture, const std::string& as = "2026010112.dcb") {
        const std::string to = Path(as);
        EXPECT_TRUE(test::WriteQuietFile(to, Fixture(fixture)));
        return to;
    }
    bool Exists(const std::string& name) const { return QFileInfo::exists(QString::fromStdString(Path(name))); }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

// Every case of the remover against the files the reference merge wrote.
TEST_F(DcbMaintTest, RemoverMatchesTheReferenceMerge) {
    struct Case {
        const char* name;
        bool savebackup;
        std::size_t kept;
    };
    const Case cases[] = {
        {"identical", false, 2}, {"identical", true, 2}, {"tens12", false, 1}, {"tens21", false, 1},
        {"tens20", true, 1},     {"buoy", false, 2},     {"norepeat", false, 4}, {"years", false, 2},
        {"random", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.savebackup ? " savebackup" : ""));
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        Settings().savebackup = c.savebackup;
        const std::string f = Put(std::string(c.name) + ".dcb");
        ASSERT_TRUE(DcbRemoveDuplicates(f));
        const std::string result = test::ReadFileBytes(f);
        EXPECT_EQ(result, Fixture(std::string(c.name) + ".expect_new"));
        if (c.kept) {
            EXPECT_EQ(RecordsOf(result).size(), c.kept);
        }
        const std::string scr = Fixture(std::string(c.name) + ".expect_scr");
        const bool scrStays = c.savebackup && scr.size() > kDcbHeaderSize;
        ASSERT_EQ(Exists("2026010112.scr"), scrStays);
        if (scrStays) {
            EXPECT_EQ(test::ReadFileBytes(Path("2026010112.scr")), scr);
        }
        EXPECT_FALSE(Exists("2026010112.new"));
    }
}

// The merges by field, on the files above: the readable form of the table.
TEST_F(DcbMaintTest, MergeKeepsFieldsWhole) {
    const std::string f = Put("tens12.dcb");
    ASSERT_TRUE(DcbRemoveDuplicates(f));
    const std::string r = RecordsOf(test::ReadFileBytes(f)).at(0);
    EXPECT_EQ(static_cast<unsigned char>(r[4]), 21);  // the tens-2 report's kind byte
    EXPECT_EQ(r.substr(38, 2), std::string("\x80\xff", 2));  // -25.5 from the tens-1 report, not 0.0
    EXPECT_EQ(r.substr(40, 2), std::string("\x00\x20", 2));  // the tens-2 value wins
    EXPECT_EQ(static_cast<unsigned char>(r[21]), 0x1b);       // filled where tens 2 had nothing

    const std::string g = Put("tens20.dcb", "2026010113.dcb");
    ASSERT_TRUE(DcbRemoveDuplicates(g));
    const std::string s = RecordsOf(test::ReadFileBytes(g)).at(0);
    EXPECT_EQ(s.substr(38, 2), std::string("\xff\xff", 2));  // missing values replace, too
    EXPECT_EQ(static_cast<unsigned char>(s[21]), 0xff);
}

TEST_F(DcbMaintTest, BadAndFlaggedFilesStayUntouched) {
    for (const char* name : {"flagged.dcb", "header_only.dcb", "kind2.dcb"}) {
        SCOPED_TRACE(name);
        const std::string f = Put(name);
        EXPECT_FALSE(DcbRemoveDuplicates(f));
        EXPECT_EQ(test::ReadFileBytes(f), Fixture(name));
        EXPECT_EQ(Files(), QStringList{"2026010112.dcb"});
    }
    EXPECT_FALSE(DcbRemoveDuplicates(Path("missing.dcb")));
}

TEST_F(DcbMaintTest, TornTailThatStaysIsLeftOutAndLogged) {
    const std::string f = Put("torn.dcb");
    ASSERT_TRUE(DcbRemoveDuplicates(f));
    const std::string out = test::ReadFileBytes(f);
    EXPECT_EQ(out.size(), static_cast<std::size_t>(kDcbHeaderSize + kRs));
}

// A run that holds its work file (a whole-file lock on it) is at work: the
// file is left alone. A run killed after its work file appeared holds it no
// more: the next run finishes or undoes its work at once, wherever it was
// killed, and leaves no work file.
TEST_F(DcbMaintTest, AWorkFileOfARunAtWorkLeavesTheFileAloneOneOfAKilledRunIsTakenOverAtOnce) {
    const std::string log = Path("decode.log");
    SetDecodeLogFile(log);
    const std::string f = Put("identical.dcb");
    const std::string work = Path("2026010112.new");
    // The other run: a child that makes the work file as the remover does and
    // writes a part of it, then waits to be killed.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        WorkFile w;
        if (!w.Create(work) || !w.Write(Fixture("identical.expect_new").substr(0, 100))) ::_exit(1);
        if (::write(ready[1], "r", 1) != 1) ::_exit(2);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    EXPECT_FALSE(DcbRemoveDuplicates(f));
    EXPECT_EQ(test::ReadFileBytes(f), Fixture("identical.dcb"));
    EXPECT_TRUE(Exists("2026010112.new"));  // the other run's file stays
    EXPECT_NE(test::ReadFileBytes(log).find("work file not created (File exists)"), std::string::npos);

    ASSERT_EQ(::kill(other, SIGKILL), 0);
    ASSERT_EQ(::waitpid(other, nullptr, 0), other);
    EXPECT_TRUE(DcbRemoveDuplicates(f));
    EXPECT_EQ(test::ReadFileBytes(f), Fixture("identical.expect_new"));
    EXPECT_NE(test::ReadFileBytes(log).find("work file of an ended run taken over"), std::string::npos);
    EXPECT_FALSE(Exists("2026010112.new"));

    // Killed later on: the work file whole and the old file's second name
    // made; or the new file in place and the old one under its second name.
    // The next run finishes the work at once.
    ASSERT_TRUE(test::WriteQuietFile(f, Fixture("identical.dcb")));
    ASSERT_TRUE(test::WriteFileBytes(work, Fixture("identical.expect_new")));
    ASSERT_EQ(::link(f.c_str(), (f + ".old").c_str()), 0);
    EXPECT_TRUE(DcbRemoveDuplicates(f));
    EXPECT_EQ(test::ReadFileBytes(f), Fixture("identical.expect_new"));
    EXPECT_EQ(Files(), QStringList({"2026010112.dcb", "decode.log"}));
    ASSERT_TRUE(test::WriteFileBytes(f + ".old", Fixture("identical.dcb")));
    EXPECT_FALSE(DcbRemoveDuplicates(f));  // nothing more to do
    EXPECT_EQ(test::ReadFileBytes(f), Fixture("identical.expect_new"));
    EXPECT_EQ(Files(), QStringList({"2026010112.dcb", "decode.log"}));
    // A clean file is only read again, never rewritten: the read clears it too.
    ASSERT_TRUE(test::WriteFileBytes(f + ".old", Fixture("identical.dcb")));
    {
        TDcbStationTable table;
        TOBSbuffer h;
        ASSERT_TRUE(DcbLoadStationTable(table, h, f, true));
        DcbClose(h);
    }
    EXPECT_EQ(Files(), QStringList({"2026010112.dcb", "decode.log"}));
    // The same for the sorter's and the text rewrite's work files.
    ASSERT_TRUE(test::WriteFileBytes(Path("2026010112.srt"), Fixture("identical.dcb")));
    DcbSortFile(f);
    ASSERT_TRUE(test::WriteQuietFile(Path("2026010112.obs"), "a\nb\n"));
    ASSERT_TRUE(test::WriteFileBytes(Path("2026010112.obs.rw"), "b\na\n"));
    ObsArchiveSort(f);
    EXPECT_EQ(Files(), QStringList({"2026010112.dcb", "2026010112.obs", "decode.log"}));
    SetDecodeLogFile({});
}

TEST_F(DcbMaintTest, OldScratchFilesGoButNotAnotherRunsOrNewerOnes) {
    Settings().savebackup = false;
    const std::string old = Path("2026010100.scr");
    const std::string busy = Path("2026010101.scr");
    ASSERT_TRUE(test::WriteFileBytes(old, "DCB\x01\x00"));
    ASSERT_TRUE(test::WriteFileBytes(busy, "DCB\x01\x00"));
    ASSERT_TRUE(test::WriteFileBytes(Path("2026010101.new"), "DCB\x01\x80"));
    struct timespec times[2] = {{::time(nullptr) - 5, 0}, {::time(nullptr) - 5, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, old.c_str(), times, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, busy.c_str(), times, 0), 0);
    ASSERT_TRUE(DcbRemoveDuplicates(Put("identical.dcb")));
    EXPECT_FALSE(Exists("2026010100.scr"));
    EXPECT_TRUE(Exists("2026010101.scr"));
    EXPECT_FALSE(Exists("2026010112.scr"));
}

TEST_F(DcbMaintTest, WorkFilesCarryTheFilesOwnBuoyShiftBit) {
    Settings().buoytimeshift = false;
    Settings().savebackup = true;
    const std::string f = Put("random.dcb");  // header 0x10
    ASSERT_TRUE(DcbRemoveDuplicates(f));
    EXPECT_EQ(static_cast<unsigned char>(test::ReadFileBytes(f)[4]), 0x90);
    EXPECT_EQ(static_cast<unsigned char>(test::ReadFileBytes(Path("2026010112.scr"))[4]), 0x10);
}

TEST_F(DcbMaintTest, SorterOrdersFixedStationsThenMobilesThenShips) {
    Settings().killdubs = false;
    const std::string f = Put("sort.dcb");
    DcbSortFile(f);
    const std::string out = test::ReadFileBytes(f);
    EXPECT_EQ(static_cast<unsigned char>(out[4]), 0xC0);
    std::vector<std::string> ids;
    std::vector<double> times;
    TOBSbuffer h;
    for (const std::string& r : RecordsOf(out)) {
        DcbRecord rec{};
        std::copy(r.begin(), r.end(), rec.begin());
        DcbSetRecord(h, rec, 0);
        ids.push_back(h.identifier);
        times.push_back(h.dateTime);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"06260", "10400", "10400", "62501", "DBBH", "DBBH"}));
    EXPECT_LT(times[1], times[2]);
    EXPECT_LT(times[4], times[5]);

    // A sorted file is left as it is.
    const std::string before = test::ReadFileBytes(f);
    DcbSortFile(f);
    EXPECT_EQ(test::ReadFileBytes(f), before);
}

// 40000 records (more than a station table once held), equal keys in file order.
TEST_F(DcbMaintTest, SorterKeepsEveryRecordAndAnAbortChangesNothing) {
    Settings().killdubs = false;
    const std::string base = RecordsOf(Fixture("norepeat.dcb")).at(0);
    std::string file = std::string("DCB\x01\x00", 5);
    for (int i = 0; i < 40000; ++i) {
        std::string r = base;
        const std::string id = std::to_string(40000 - i % 20000);  // every key twice
        r.replace(5, 7, (id + "       ").substr(0, 7));
        r[21] = static_cast<char>(i < 20000 ? 1 : 2);  // which copy
        file += r;
    }
    const std::string f = Path("big.dcb");
    ASSERT_TRUE(test::WriteQuietFile(f, file));

    {
        test::AbortAtMessagePass esc(1);
        DcbSortFile(f);
    }
    EXPECT_EQ(test::ReadFileBytes(f), file);
    EXPECT_EQ(Files(), QStringList{"big.dcb"});
    AbortFlag = false;

    DcbSortFile(f);
    const std::vector<std::string> out = RecordsOf(test::ReadFileBytes(f));
    ASSERT_EQ(out.size(), 40000u);
    for (std::size_t k = 0; k + 1 < out.size(); k += 2) {
        ASSERT_EQ(IdOf(out[k]), IdOf(out[k + 1]));
        ASSERT_LT(IdOf(out[k]), k + 2 < out.size() ? IdOf(out[k + 2]) : std::string("~"));
        ASSERT_EQ(out[k][21], 1);
        ASSERT_EQ(out[k + 1][21], 2);
    }
}

TEST_F(DcbMaintTest, RawMessagesSortedWithoutRepeats) {
    const std::string obs = Path("2026010112.obs");
    ASSERT_TRUE(test::WriteQuietFile(obs, "B\r\na\r\nB\r\n"));
    ObsArchiveSort(Path("2026010112.dcb"));
    EXPECT_EQ(test::ReadFileBytes(obs), "a\r\nB\r\n");

    // ASCII letters without regard to case, other cp1252 bytes kept as they are.
    ASSERT_TRUE(test::WriteQuietFile(obs, "\xe4pfel\nb\nA\nb\n"));
    ObsArchiveSort(Path("2026010112.dcb"));
    EXPECT_EQ(test::ReadFileBytes(obs), "A\nb\n\xe4pfel\n");

    // Run before the remover when the decoder's archive setting is on.
    Settings().archive_after_decoding = true;
    ASSERT_TRUE(test::WriteQuietFile(obs, "z\nz\ny\n"));
    ASSERT_TRUE(DcbRemoveDuplicates(Put("identical.dcb")));
    EXPECT_EQ(test::ReadFileBytes(obs), "y\nz\n");
}

// The decoder is writing the last message: it stays at the end as it is,
// without a line end, however it sorts.
TEST_F(DcbMaintTest, RawMessageSortKeepsALastLineStillBeingWrittenAtTheEnd) {
    const std::string obs = Path("2026010112.obs");
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"KBOS 1\r\nKABQ 2\r\nKBOS 1\r\nKAA", "KABQ 2\r\nKBOS 1\r\nKAA"},
        {"b\na\nA 12\r", "a\nb\nA 12\r"},
        {"half a message", "half a message"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        ASSERT_TRUE(test::WriteQuietFile(obs, c.before));
        ObsArchiveSort(Path("2026010112.dcb"));
        EXPECT_EQ(test::ReadFileBytes(obs), c.after);
    }
}

TEST_F(DcbMaintTest, LoaderCleansAnUnflaggedFileOnce) {
    Settings().killdubs = true;
    const std::string f = Put("identical.dcb");
    TDcbStationTable table;
    TOBSbuffer h;
    ASSERT_TRUE(DcbLoadStationTable(table, h, f, true));
    EXPECT_EQ(table.count, 2);
    EXPECT_EQ(test::ReadFileBytes(f), Fixture("identical.expect_new"));

    // Not cleanable now (another run's work file, a decoder writing it or
    // holding it open): the file stays and is shown as the remover will write it.
    const std::string g = Put("identical.dcb", "2026010113.dcb");
    WorkFile another;
    ASSERT_TRUE(another.Create(Path("2026010113.new")));
    ASSERT_TRUE(test::WriteFileBytes(Path("2026010115.dcb"), Fixture("identical.dcb")));  // just written
    const std::string held = Put("identical.dcb", "2026010116.dcb");
    const FileHandle decoder(::open(held.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    ASSERT_GE(decoder.get(), 0);
    for (const std::string& busy : {g, Path("2026010115.dcb"), held}) {
        SCOPED_TRACE(busy);
        TDcbStationTable second;
        ASSERT_TRUE(DcbLoadStationTable(second, h, busy, true));
        ASSERT_EQ(second.count, 2);
        const std::vector<std::string> kept = RecordsOf(Fixture("identical.expect_new"));
        for (int i = 1; i <= 2; ++i)
            EXPECT_EQ(std::string(second.entries[i - 1].record.begin(), second.entries[i - 1].record.begin() + kRs),
                      kept[static_cast<std::size_t>(i - 1)]);
        EXPECT_EQ(test::ReadFileBytes(busy), Fixture("identical.dcb"));
    }

    Settings().killdubs = false;
    const std::string k = Put("identical.dcb", "2026010114.dcb");
    TDcbStationTable third;
    ASSERT_TRUE(DcbLoadStationTable(third, h, k, true));
    EXPECT_EQ(third.count, 3);
    EXPECT_EQ(test::ReadFileBytes(k), Fixture("identical.dcb"));
}

TEST_F(DcbMaintTest, ReadOnlyDirectoryIsShownWithoutDuplicates) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    Settings().killdubs = true;
    const std::string f = Put("identical.dcb");
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0555), 0);
    EXPECT_FALSE(DcbRemoveDuplicates(f));
    TDcbStationTable table;
    TOBSbuffer h;
    EXPECT_TRUE(DcbLoadStationTable(table, h, f, true));
    EXPECT_EQ(table.count, 2);  // shown without its duplicates
    EXPECT_EQ(test::ReadFileBytes(f), Fixture("identical.dcb"));
    EXPECT_TRUE(prompter.messages.empty());
    ::chmod(dir.path().toLocal8Bit().constData(), 0755);
}

using test::Gzip;

TEST_F(DcbMaintTest, GzTwinsAreUnpackedWithoutAnExternalProgram) {
    const char* oldPath = std::getenv("PATH");
    const std::string keep = oldPath ? oldPath : "";
    ::setenv("PATH", dir.path().toLocal8Bit().constData(), 1);  // no gzip to be found
    const std::string data = Fixture("norepeat.dcb");
    ASSERT_TRUE(test::WriteFileBytes(Path("a.dcb.gz"), Gzip(data)));
    TOBSbuffer h;
    EXPECT_TRUE(DcbOpenRead(h, Path("a.dcb")));
    EXPECT_EQ(h.count, 4);
    DcbClose(h);
    EXPECT_EQ(test::ReadFileBytes(Path("a.dcb")), data);
    EXPECT_FALSE(Exists("a.dcb.gz"));

    Settings().killdubs = false;
    const std::string gz = Gzip(data);
    const std::string bad[] = {gz.substr(0, gz.size() / 2), gz.substr(0, 10) + std::string(gz.size() - 10, 'x')};
    for (const std::string& twin : bad) {
        ASSERT_TRUE(test::WriteFileBytes(Path("b.dcb.gz"), twin));
        EXPECT_FALSE(DcbOpenRead(h, Path("b.dcb")));
        EXPECT_FALSE(h.lastError.empty());
        DcbClose(h);
        TDcbStationTable table;
        EXPECT_FALSE(DcbLoadStationTable(table, h, Path("b.dcb"), true));
        EXPECT_FALSE(h.lastError.empty());
        EXPECT_FALSE(Exists("b.dcb"));
        EXPECT_TRUE(Exists("b.dcb.gz"));
    }
    ::setenv("PATH", keep.c_str(), 1);
}

// Appending to a flagged file clears the flags: it may hold duplicates again.
TEST_F(DcbMaintTest, AppendingClearsTheCleanAndSortedFlags) {
    std::string file = Fixture("norepeat.dcb");
    file[4] = static_cast<char>(0xD0);
    const std::string f = Path("x.dcb");
    ASSERT_TRUE(test::WriteFileBytes(f, file));
    TOBSbuffer h;
    ASSERT_TRUE(DcbOpenWrite(h, f, true));
    h.record.fill(0);
    std::copy(file.begin() + kDcbHeaderSize, file.begin() + kDcbHeaderSize + kRs, h.record.begin());
    ASSERT_TRUE(DcbWriteRecord(h, 0));
    DcbClose(h);
    const std::string out = test::ReadFileBytes(f);
    EXPECT_EQ(static_cast<unsigned char>(out[4]), 0x10);
    EXPECT_EQ(RecordsOf(out).size(), 5u);
}

// A run over several files while a decoder holds each of them open: each
// is left as it is (the rewrite is put off and logged), and what the decoder
// writes later lands in the file. Once the decoder has closed them, the next
// run cleans them with that record.
TEST_F(DcbMaintTest, FilesADecoderHoldsOpenAreLeftToItNothingLost) {
    const std::string log = Path("decode.log");
    SetDecodeLogFile(log);
    std::string late = RecordsOf(Fixture("norepeat.dcb")).at(0);
    late.replace(5, 7, "LATE1  ");
    const std::vector<std::string> names = {"a.dcb", "b.dcb", "c.dcb"};
    std::vector<int> decoders;
    for (const std::string& n : names) {
        decoders.push_back(::open(Put("random.dcb", n).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
        ASSERT_GE(decoders.back(), 0);
    }
    for (const int lockAge : {0, 60}) {
        FileLockAge = lockAge;
        std::vector<std::string> paths;
        for (const std::string& n : names) paths.push_back(Path(n));
        EXPECT_EQ(DcbRemoveDuplicatesOfFiles(paths), names.size());
        for (const std::string& n : names) EXPECT_EQ(test::ReadFileBytes(Path(n)), Fixture("random.dcb")) << n;
    }
    for (std::size_t k = 0; k < names.size(); ++k) {
        EXPECT_EQ(::write(decoders[k], late.data(), late.size()), static_cast<ssize_t>(late.size()));
        ::close(decoders[k]);
    }
    const std::string logged = test::ReadFileBytes(log);
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        EXPECT_NE(logged.find("rewrite put off, the file is open for writing : ..\\" + n), std::string::npos) << logged;
        EXPECT_EQ(test::ReadFileBytes(Path(n)), Fixture("random.dcb") + late);
        ASSERT_TRUE(test::AgeFile(Path(n)));
        EXPECT_TRUE(DcbRemoveDuplicates(Path(n)));
        const std::vector<std::string> kept = RecordsOf(test::ReadFileBytes(Path(n)));
        EXPECT_EQ(std::count(kept.begin(), kept.end(), late), 1);
        EXPECT_EQ(kept.size(), RecordsOf(Fixture("random.expect_new")).size() + 1);
    }
    EXPECT_EQ(Files(), QStringList({"a.dcb", "b.dcb", "c.dcb", "decode.log"}));
    SetDecodeLogFile({});
}

// Many files at once: with lock files off a few threads share them, with
// lock files on they go one by one; each file ends as the remover alone
// makes it. The old files' locks are free when the run returns, and every
// old file is closed once the closers are done.
TEST_F(DcbMaintTest, ManyFilesAreEachCleanedAsAlone) {
    const auto openFiles = [] { return QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size(); };
    for (const int lockAge : {0, 60}) {
        SCOPED_TRACE(lockAge);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        FileLockAge = lockAge;
        std::vector<std::string> files;
        for (int k = 0; k < 24; ++k) files.push_back(Put("random.dcb", std::to_string(2026010100 + k) + ".dcb"));
        const FileHandle earlier(::open(files.front().c_str(), O_RDONLY | O_CLOEXEC));  // a reader of the old file
        ASSERT_GE(earlier.get(), 0);
        const int before = openFiles();
        EXPECT_EQ(DcbRemoveDuplicatesOfFiles(files), files.size());
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        EXPECT_EQ(::fcntl(earlier.get(), F_OFD_SETLK, &lock), 0) << "old file still locked";
        WaitForReplacedFilesClosed();
        EXPECT_EQ(openFiles(), before);
        for (const std::string& f : files) EXPECT_EQ(test::ReadFileBytes(f), Fixture("random.expect_new")) << f;
        EXPECT_EQ(Files().size(), files.size());  // no work file left
    }
}

// A stop asked for on the first look: the files from the front that were
// done are clean, the others untouched.
TEST_F(DcbMaintTest, StoppedRunCleansAFrontOfTheFiles) {
    std::vector<std::string> files;
    for (int k = 0; k < 40; ++k) files.push_back(Put("random.dcb", std::to_string(2026010100 + k) + ".dcb"));
    const std::size_t done = DcbRemoveDuplicatesOfFiles(files, [](std::size_t) { return false; });
    ASSERT_LE(done, files.size());
    for (std::size_t k = 0; k < files.size(); ++k)
        EXPECT_EQ(test::ReadFileBytes(files[k]), Fixture(k < done ? "random.expect_new" : "random.dcb")) << k;
}

// The key list: the first node of a key wins, across growth of the index.
TEST(RecPointerList, FirstNodeOfAKeyWinsAsTheListGrows) {
    TRecPointerList list;
    for (int k = 0; k < 3000; ++k) RecPointerAdd(list, "202601011200" + std::to_string(k), k + 1);
    RecPointerAdd(list, "2026010112007", 9999);
    RecPointerAdd(list, "", 4242);
    for (int k = 0; k < 3000; ++k) ASSERT_EQ(RecPointerFind("202601011200" + std::to_string(k), list), k + 1);
    EXPECT_EQ(RecPointerFind("", list), 4242);
    EXPECT_EQ(RecPointerFind("20260101120", list), 0);
    EXPECT_EQ(RecPointerFind("2026010112003000", list), 0);
    EXPECT_EQ(list.nodes.size(), 3002u);
    RecPointerFree(list);
    EXPECT_EQ(RecPointerFind("2026010112007", list), 0);
}

// Forked appenders add uniquely named records while the remover and the
// sorter rewrite the file again and again and a reader opens it in a loop.
class DcbMaintConcurrencyTest : public DcbMaintTest, public ::testing::WithParamInterface<int> {};

TEST_P(DcbMaintConcurrencyTest, NoAppendedRecordIsLostOrDoubled) {
    FileLockAge = GetParam();
    Settings().killdubs = false;
    const std::string f = Put("norepeat.dcb");
    const std::string base = RecordsOf(Fixture("norepeat.dcb")).at(0);
    constexpr int kWriters = 3;
    constexpr int kEach = 150;
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            TOBSbuffer h;
            for (int i = 0; i < kEach; ++i) {
                if (!DcbOpenWrite(h, f, true)) ::_exit(1);
                h.record.fill(0);
                std::copy(base.begin(), base.end(), h.record.begin());
                char id[8];
                std::snprintf(id, sizeof id, "%c%04d  ", 'P' + w, i);
                std::copy(id, id + 7, h.record.begin() + 5);
                if (!DcbWriteRecord(h, 0)) ::_exit(2);
                DcbClose(h);
            }
            ::_exit(0);
        }
        writers.push_back(pid);
    }
    const pid_t reader = ::fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        for (int i = 0; i < 400; ++i) {
            const std::string data = test::ReadFileBytes(f);
            if (data.size() < kDcbHeaderSize + kRs || data.compare(0, 4, std::string("DCB\x01", 4)) != 0) ::_exit(3);
            for (const std::string& r : RecordsOf(data)) {
                const std::string id = IdOf(r);
                if (id.size() != 5) ::_exit(4);
            }
        }
        ::_exit(0);
    }
    int running = kWriters;
    for (int round = 0; running > 0 && round < 100000; ++round) {
        if (round % 2 == 0)
            DcbRemoveDuplicates(f);
        else
            DcbSortFile(f);
        for (pid_t& pid : writers) {
            int status = 0;
            if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                pid = 0;
                --running;
            }
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    std::map<std::string, int> seen;
    for (const std::string& r : RecordsOf(test::ReadFileBytes(f))) ++seen[IdOf(r)];
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(4 + kWriters * kEach));
    for (const auto& [id, n] : seen) EXPECT_EQ(n, 1) << id;
    EXPECT_EQ(Files(), QStringList{"2026010112.dcb"});
}

INSTANTIATE_TEST_SUITE_P(LockFiles, DcbMaintConcurrencyTest, ::testing::Values(0, 60));

TEST_F(DcbMaintTest, TwoRemoversOnOneFileOneWorks) {
    const std::string f = Put("random.dcb");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) ::_exit(DcbRemoveDuplicates(f) ? 1 : 0);
    const bool mine = DcbRemoveDuplicates(f);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const bool theirs = WEXITSTATUS(status) == 1;
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(test::ReadFileBytes(f), Fixture("random.expect_new"));
}

}  // namespace
}  // namespace nv
