// Directory-server sync: sizes decide, slots come from whole minutes, the
// copied-files list and the recursion into server sub-directories.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "archive/fdcbutil.h"
#include "archive/servercopy.h"
#include "foundation/dfiles.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "settings_fixture.h"
#include "settings/metini.h"
#include "shell/serversync.h"
#include "test_support.h"

namespace nv {
namespace {

using serversync::CopiedFiles;
using serversync::FetchServerFiles;
using serversync::ShowLogFile;
using serversync::SyncDataDirectory;

// A DCB file whose records are filled with the given letters, one letter a record.
std::string Dcb(const std::string& letters) {
    std::string s("DCB\x01\x00", 5);
    for (char c : letters) s += std::string(kDcbRecordSize1, c);
    return s;
}

class ServerSyncTest : public test::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        Program().auto_update = 5;
        CopiedFiles().clear();
        server_ = Native("server/");
        QDir().mkpath(QString::fromStdString(server_));
    }
    void TearDown() override {
        CopiedFiles().clear();
        FileLockAge = 0;
        TestAndClearAbort();
        SettingsTest::TearDown();
    }
    // A DCB file of that many records, any other file of that many bytes.
    static void Write(const std::string& path, size_t size, char fill = 'x') {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const bool dcb = path.size() > 4 && path.compare(path.size() - 4, 4, ".DCB") == 0;
        std::ofstream(path, std::ios::binary) << (dcb ? Dcb(std::string(size, fill)) : std::string(size, fill));
    }
    static std::string Read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    static TDateTime At(int day, int hour, int minute) { return SafeEncodeDateTime(2024, 3, day, hour, minute, 0); }
    bool Fetch(int step, TDateTime from, TDateTime to, int recurse = 0) {
        std::string current;
        return FetchServerFiles(current, kPattern, server_, recurse, step, from, to);
    }
    static constexpr const char* kPattern = "DCB\\YYYYMMDDHH.DCB";
    std::string server_;
};

// The server's file is taken when the local one is missing or smaller, and
// joined into a local file: a report only the local file has (a decoder's
// beside us) stays; contents that cannot be joined leave the local file alone.
TEST_F(ServerSyncTest, SizesDecideWhatIsTakenAndTheLocalFileLosesNothing) {
    struct Case {
        const char* name;
        std::string local;  // empty: missing
        bool attempted;
        std::string after;
    };
    const Case cases[] = {{"missing", "", true, Dcb("ab")},
                          {"smaller, with a report of its own", Dcb("c"), true, Dcb("cab")},
                          {"smaller, holding one of the server's reports", Dcb("b"), true, Dcb("ba")},
                          {"smaller, no archive file", std::string(10, 'l'), true, std::string(10, 'l')},
                          {"equal", Dcb("cd"), false, Dcb("cd")},
                          {"larger", Dcb("cde"), false, Dcb("cde")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Native("DCB"));
        std::filesystem::remove_all(Native("dcb"));
        test::WriteFileBytes(server_ + "2024031512.DCB", Dcb("ab"));
        if (!c.local.empty()) test::WriteFileBytes(Native("DCB/2024031512.DCB"), c.local);
        EXPECT_EQ(Fetch(0, At(15, 12, 0), At(15, 12, 0)), c.attempted);
        EXPECT_EQ(Read(NativePath("DCB\\2024031512.DCB")), c.after);
    }
}

// The server is still writing its file: a new local file takes its whole
// reports only, and once the server has finished, the next round brings the
// rest; the local file never holds a tail that nobody finishes.
TEST_F(ServerSyncTest, ANewLocalFileTakesTheServersWholeReportsAndTheRestFollows) {
    const std::string sounding = "Temp 72357 12.03.24 12 UTC NORMAN\r\n1111\r\n850 1397.0 17.0 12.5\r\n9999\r\n";
    const std::string late = "Temp 72451 12.03.24 12 UTC DODGE CITY\r\n1111\r\n850 1500.0 12.0 3.5\r\n9999\r\n";
    const struct {
        const char* what;
        const char* pattern;
        const char* file;
        TDateTime term;
        std::string whole, finished;  // what the server has written whole, and at the end
        std::size_t cut;              // bytes of finished the server had written at the first round
    } cases[] = {
        {"a DCB record", kPattern, "DCB\\2024031512.DCB", At(15, 12, 0), Dcb("ab"), Dcb("abc"), Dcb("ab").size() + 100},
        {"a sounding", "TLP\\YYYYMMDDHH.TLP", "TLP\\2024031212.TLP", At(12, 12, 0), sounding, sounding + late,
         sounding.size() + late.find("850") + 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = server_ + std::string(c.file).substr(4);
        ASSERT_TRUE(test::WriteFileBytes(source, c.finished.substr(0, c.cut)));
        std::string current;
        EXPECT_TRUE(FetchServerFiles(current, c.pattern, server_, 0, 0, c.term, c.term));
        EXPECT_EQ(Read(NativePath(c.file)), c.whole);
        ASSERT_TRUE(test::WriteFileBytes(source, c.finished));
        EXPECT_TRUE(FetchServerFiles(current, c.pattern, server_, 0, 0, c.term, c.term));
        EXPECT_EQ(Read(NativePath(c.file)), c.finished);
    }
}

// An entry that the next header ends without its "9999" is a sounding of its
// own in a server's copy, as the reader takes it: the whole one after it that
// the local file holds is not appended a second time, and the cut one, which
// the server never finished, is no tail of the local file.
TEST(ServerCopy, AnEntryEndedByTheNextHeaderIsASoundingOfItsOwn) {
    const std::string cut = "Temp 72357 12.03.24 12 UTC NORMAN\r\n1111\r\n850 1397.0 17.0 12.5\r\n";
    const std::string whole = "Temp 72451 12.03.24 12 UTC DODGE CITY\r\n1111\r\n850 1500.0 12.0 3.5\r\n9999\r\n";
    const std::string other = "Temp 72249 12.03.24 12 UTC FORT WORTH\r\n1111\r\n850 1450.0 14.0 9.5\r\n9999\r\n";
    test::TempDir dir;
    const std::string file = dir.path().toStdString() + "/2024031212.tlp";
    ASSERT_TRUE(test::WriteFileBytes(file, whole));
    const ServerCopyMerge same = MergeServerCopy(file, cut + whole);
    EXPECT_EQ(same.outcome, ServerCopyMerge::Outcome::NothingNew);
    EXPECT_EQ(same.leftOut, 1);  // said, not taken silently
    const ServerCopyMerge merged = MergeServerCopy(file, cut + whole + other);
    EXPECT_EQ(merged.outcome, ServerCopyMerge::Outcome::Added);
    EXPECT_EQ(merged.added, 1);
    EXPECT_EQ(merged.leftOut, 1);
    EXPECT_EQ(test::ReadFileBytes(file), whole + other);
}

TEST_F(ServerSyncTest, SlotsFromTwelveThirtyBackToNine) {
    for (int h = 7; h <= 14; ++h) Write(server_ + "20240315" + Int2StrPad(h, '0', 2) + ".DCB", 1);
    EXPECT_TRUE(Fetch(1, At(15, 9, 30), At(15, 12, 30)));
    std::vector<std::string> hours;
    for (const std::string& e : CopiedFiles()) hours.push_back(e.substr(e.find("2024031") + 8, 2));
    EXPECT_EQ(hours, (std::vector<std::string>{"12", "11", "10", "09"}));
}

TEST_F(ServerSyncTest, StepZeroTakesOnlyTheFileOfTo) {
    Write(server_ + "2024031512.DCB", 1);
    Write(server_ + "2024031511.DCB", 1);
    EXPECT_TRUE(Fetch(0, At(15, 9, 0), At(15, 12, 30)));
    ASSERT_EQ(CopiedFiles().size(), 1u);
    EXPECT_NE(CopiedFiles()[0].find("2024031512.DCB-->"), std::string::npos);
}

TEST_F(ServerSyncTest, NothingWithoutServerOrAutoUpdate) {
    Write(server_ + "2024031512.DCB", 1);
    std::string current;
    EXPECT_FALSE(FetchServerFiles(current, kPattern, "", 0, 1, At(15, 9, 0), At(15, 12, 0)));
    Program().auto_update = 0;
    EXPECT_FALSE(Fetch(1, At(15, 9, 0), At(15, 12, 0)));
    EXPECT_TRUE(CopiedFiles().empty());
}

TEST_F(ServerSyncTest, LockedSourceIsSkippedAndTheLoopGoesOn) {
    FileLockAge = 600;
    Write(server_ + "2024031512.DCB", 1);
    Write(server_ + "2024031511.DCB", 1);
    const std::string lock = LockFilePath(DateiNameOfPath(server_ + "2024031512.DCB"));
    Write(lock, 5);
    prompter_.answers.push_back(platform::Answer::No);  // do not wait for the lock
    EXPECT_TRUE(Fetch(1, At(15, 10, 30), At(15, 12, 0)));
    ASSERT_EQ(CopiedFiles().size(), 1u);
    EXPECT_NE(CopiedFiles()[0].find("2024031511.DCB"), std::string::npos);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(lock)));  // another's lock stays
}

TEST_F(ServerSyncTest, AbortStopsBetweenSteps) {
    for (int h = 9; h <= 12; ++h) Write(server_ + "20240315" + Int2StrPad(h, '0', 2) + ".DCB", 1);
    SetAbortFlag();
    EXPECT_FALSE(Fetch(1, At(15, 8, 30), At(15, 12, 0)));
    EXPECT_TRUE(CopiedFiles().empty());
}

TEST_F(ServerSyncTest, RecursionMirrorsSubDirectoriesButNoDottedNamesOrLinks) {
    Write(server_ + "north/2024031512.DCB", 1);
    Write(server_ + "north/deep/2024031512.DCB", 1);
    Write(server_ + "v1.2/2024031512.DCB", 1);
    std::filesystem::create_directory_symlink(server_, server_ + "north/loop");
    EXPECT_TRUE(Fetch(1, At(15, 11, 30), At(15, 12, 0), 1));
    EXPECT_EQ(CopiedFiles().size(), 2u);
    EXPECT_EQ(FileSizeByName("DCB\\north\\2024031512.DCB"), static_cast<std::int64_t>(Dcb("x").size()));
    EXPECT_EQ(FileSizeByName("DCB\\north\\deep\\2024031512.DCB"), static_cast<std::int64_t>(Dcb("x").size()));
    EXPECT_FALSE(DirExists("DCB\\v1.2"));
    EXPECT_FALSE(DirExists("DCB\\north\\loop"));
}

TEST_F(ServerSyncTest, SyncDataDirectoryCopiesTheObsCompanion) {
    Write(server_ + "2024031512.DCB", 2);
    Write(server_ + "2024031512.obs", 7);
    std::string current = "DCB\\2024031512.DCB";
    EXPECT_TRUE(SyncDataDirectory(current, kPattern, server_, 0));
    EXPECT_EQ(FileSizeByName("DCB\\2024031512.DCB"), static_cast<std::int64_t>(Dcb("xx").size()));
    EXPECT_EQ(FileSizeByName("DCB\\2024031512.obs"), 7);
    EXPECT_EQ(CopiedFiles().size(), 2u);
    EXPECT_FALSE(SyncDataDirectory(current, kPattern, server_, 0));  // now equal: nothing

    // A smaller local file keeps the report only it has; what a killed copy
    // of it left beside it goes.
    test::WriteFileBytes(server_ + "2024031513.DCB", Dcb("ab"));
    const std::string own = NativePath("DCB\\2024031513.DCB");
    test::WriteFileBytes(own, Dcb("c"));
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string left = own + ".srv" + std::to_string(gone);
    test::WriteFileBytes(left, "half");
    current = "DCB\\2024031513.DCB";
    EXPECT_TRUE(SyncDataDirectory(current, kPattern, server_, 0));
    EXPECT_EQ(Read(own), Dcb("cab"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(left)));
}

TEST_F(ServerSyncTest, ShowLogFileSavesAndEmptiesTheList) {
    Write(server_ + "2024031512.DCB", 1);
    Fetch(0, At(15, 12, 0), At(15, 12, 0));
    ShowLogFile("copied");
    EXPECT_TRUE(CopiedFiles().empty());
    const std::string text = Read(Native("log/copied.log"));
    EXPECT_NE(text.find("2024031512.DCB-->DCB\\"), std::string::npos) << text;
}

TEST_F(ServerSyncTest, CopiedFilesKeepTheNewestEntries) {
    Write(server_ + "2024031512.DCB", 1);
    CopiedFiles().assign(serversync::kMaxCopiedEntries, "old");
    Fetch(0, At(15, 12, 0), At(15, 12, 0));
    ASSERT_EQ(CopiedFiles().size(), serversync::kMaxCopiedEntries);
    EXPECT_NE(CopiedFiles().back().find("2024031512.DCB"), std::string::npos);
}

}  // namespace
}  // namespace nv
