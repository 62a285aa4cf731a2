// The selection lists of a TEMP file, the selection entries, copying one
// sounding and rewriting its remarks.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "archive/decodelog.h"
#include "foundation/dfiles.h"
#include "foundation/display.h"
#include "platform/prompter.h"
#include "support/test_support.h"
#include "upperair/tempselect.h"

namespace nv {
namespace {

std::string Entry(const std::string& header, double t850, const std::string& remark = {}) {
    std::ostringstream s;
    s << "Temp " << header << "\r\n";
    if (!remark.empty()) s << "REM " << remark << "\r\n";
    s << "0000\r\n  50.00   10.00  100 199301010000\r\n1111\r\n"
      << "1000 100.0 10.0 5.0\r\n850 1500.0 " << t850 << " -2.0\r\n500 5600.0 -20.0 -30.0\r\n9999\r\n";
    return s.str();
}

// Three stations on two dates, written date by date.
std::vector<std::string> kHeaders = {
    "10410 02.01.93 12 UTC ESSEN", "10035 02.01.93 12 UTC SCHLESWIG", "10868 02.01.93 12 UTC MUENCHEN",
    "10410 01.01.93 00 UTC ESSEN", "10035 01.01.93 00 UTC SCHLESWIG", "10868 01.01.93 00 UTC MUENCHEN",
};

TEST(TempSelection, StationAndDateListsInBothOrders) {
    const auto stations = ReduceStationList(kHeaders, "");
    ASSERT_EQ(stations.size(), 3u);
    EXPECT_EQ(stations[0], "10410 ESSEN");
    const auto dates = ReduceDateTimeList(kHeaders, "");
    ASSERT_EQ(dates.size(), 2u);
    EXPECT_EQ(dates[0], "01.01.93 00 UTC  (3)");  // sorted by time, counted
    EXPECT_EQ(dates[1], "02.01.93 12 UTC  (3)");
    // station first: the dates of one station
    const auto essen = ReduceDateTimeList(kHeaders, stations[0]);
    EXPECT_EQ(essen, (std::vector<std::string>{"01.01.93 00 UTC  (1)", "02.01.93 12 UTC  (1)"}));
    // date first: the stations of one date
    EXPECT_EQ(ReduceStationList(kHeaders, dates[1]).size(), 3u);
    EXPECT_EQ(SelectHeaderOf(stations[1], dates[1]), "10035 02.01.93 12 UTC SCHLESWIG");
    // a header shorter than the fixed columns gives short pieces, no crash
    const auto shortOnes = ReduceStationList({"1041"}, "");
    ASSERT_EQ(shortOnes.size(), 1u);
    EXPECT_EQ(shortOnes[0], "1041");
    EXPECT_TRUE(ReduceDateTimeList({"1041"}, "").empty());
}

TEST(TempSelection, AtMostThreeEntriesEachOnce) {
    std::vector<std::string> list;
    EXPECT_TRUE(AddToSelectList(list, kHeaders[0], "tlp\\a.tlp"));
    EXPECT_FALSE(AddToSelectList(list, kHeaders[0], "tlp\\a.tlp"));
    EXPECT_TRUE(AddToSelectList(list, kHeaders[0], "tlp\\b.tlp"));  // same header, other file
    EXPECT_TRUE(AddToSelectList(list, kHeaders[1], "tlp\\a.tlp"));
    EXPECT_FALSE(AddToSelectList(list, kHeaders[2], "tlp\\a.tlp"));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].size(), 80u + 9u);
    std::string header, path;
    GetSelectedHeader(list, 2, header, path);
    EXPECT_EQ(header, kHeaders[0]);
    EXPECT_EQ(path, "tlp\\b.tlp");
    GetSelectedHeader(list, 4, header, path);
    EXPECT_TRUE(header.empty() && path.empty());
}

class TempFileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.path().toStdString() + "/three.tlp";
        bytes_ = Entry(kHeaders[0], 1.5, "old") + Entry(kHeaders[1], 2.5) + Entry(kHeaders[2], 3.5);
        ASSERT_TRUE(test::WriteQuietFile(path_, bytes_));
    }
    nv::test::TempDir dir_;
    std::string path_, bytes_;
};

TEST_F(TempFileFixture, HeaderListAndMissingFile) {
    TTempFile f;
    std::vector<std::string> headers{"stale"};
    EXPECT_EQ(TempHeaderList(f, path_, headers), 3);
    EXPECT_EQ(headers[1], kHeaders[1]);
    EXPECT_EQ(TempHeaderList(f, dir_.path().toStdString() + "/none.tlp", headers), 0);
    EXPECT_TRUE(headers.empty());
}

TEST_F(TempFileFixture, CopyAppendsOneEntryWithRemarks) {
    const std::string dest = dir_.path().toStdString() + "/copy.tlp";
    TTempFile f;
    ASSERT_TRUE(TempFileCopySounding(f, path_, "10035", dest, {"note"}));
    ASSERT_TRUE(TempFileCopySounding(f, path_, "10868", dest, {}));
    const std::string copy = test::ReadFileBytes(dest);
    EXPECT_EQ(copy.find("Temp " + kHeaders[1] + "\r\nREM note\r\n0000"), 0u);
    EXPECT_NE(copy.find("Temp " + kHeaders[2]), std::string::npos);
    EXPECT_EQ(copy.find("ESSEN"), std::string::npos);
    EXPECT_FALSE(TempFileCopySounding(f, path_, "99999", dest, {}));
}

TEST_F(TempFileFixture, RemarkRewriteKeepsOtherEntriesAndRespectsLocks) {
    ASSERT_EQ(TempFileReplaceRemarks(path_, kHeaders[0], {"first", "second"}), RewriteResult::Done);
    const std::string after = test::ReadFileBytes(path_);
    EXPECT_EQ(after, Entry(kHeaders[0], 1.5, "first\r\nREM second") + Entry(kHeaders[1], 2.5) +
                         Entry(kHeaders[2], 3.5));
    ASSERT_EQ(TempFileReplaceRemarks(path_, kHeaders[1], {"mid"}), RewriteResult::Done);
    EXPECT_EQ(test::ReadFileBytes(path_), Entry(kHeaders[0], 1.5, "first\r\nREM second") +
                                              Entry(kHeaders[1], 2.5, "mid") + Entry(kHeaders[2], 3.5));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"three.tlp"});  // no scratch left
    // a lock of another process stays and the file is untouched
    const int savedAge = FileLockAge;
    FileLockAge = 3600;
    const std::string lock = LockFilePath(DateiNameOfPath(path_));
    ASSERT_TRUE(test::WriteFileBytes(lock, "other"));
    const std::string before = test::ReadFileBytes(path_);
    platform::ScriptedPrompter prompter;
    prompter.answers = {platform::Answer::No};  // do not wait for the other process
    platform::SetCurrentPrompter(&prompter);
    EXPECT_EQ(TempFileReplaceRemarks(path_, kHeaders[2], {"x"}), RewriteResult::Failed);
    platform::SetCurrentPrompter(nullptr);
    EXPECT_EQ(test::ReadFileBytes(path_), before);
    EXPECT_EQ(test::ReadFileBytes(lock), "other");
    FileLockAge = savedAge;
    EXPECT_EQ(TempFileReplaceRemarks(path_, "00000 nothing", {"x"}), RewriteResult::Unchanged);
}

// A decoder appends soundings without any lock while the remarks of one are
// saved again and again: a save is done or put off, never a loss; once the
// file is quiet the save goes through. Every appended sounding is there once.
TEST_F(TempFileFixture, RemarkSavingBesideAnOutsideAppenderLosesNothing) {
    const char* env = std::getenv("NUBIVANE_SOAK_RECORDS");
    const int n = env && std::atoi(env) > 0 ? std::atoi(env) : 100;
    std::vector<std::string> soundings;
    for (int i = 0; i < n; ++i)
        soundings.push_back(Entry(std::to_string(20000 + i) + " 02.01.93 12 UTC APPENDED", 0.5 * i));
    nv::test::TempDir logDir;
    SetDecodeLogFile(logDir.path().toStdString() + "/decode.log");
    const int pid = test::StartOutsideAppender(path_, soundings, 300);
    ASSERT_GT(pid, 0);
    bool ok = false;
    int saves = 0;
    while (!test::AppenderEnded(pid, ok)) {
        const RewriteResult r = TempFileReplaceRemarks(path_, kHeaders[1], {"note " + std::to_string(saves++)});
        ASSERT_TRUE(r == RewriteResult::Done || r == RewriteResult::PutOff) << static_cast<int>(r);
    }
    EXPECT_TRUE(ok);
    ASSERT_TRUE(test::AgeFile(path_));
    ASSERT_EQ(TempFileReplaceRemarks(path_, kHeaders[1], {"final"}), RewriteResult::Done);
    const std::string after = test::ReadFileBytes(path_);
    EXPECT_EQ(after.rfind(Entry(kHeaders[0], 1.5, "old") + Entry(kHeaders[1], 2.5, "final") + Entry(kHeaders[2], 3.5), 0),
              0u);
    for (const std::string& s : soundings) {
        const std::size_t at = after.find(s);
        ASSERT_NE(at, std::string::npos) << s.substr(0, 40);
        EXPECT_EQ(after.find(s, at + 1), std::string::npos) << s.substr(0, 40);
    }
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"three.tlp"});
    SetDecodeLogFile({});
}

// A decoder is writing the last sounding: its last line has no line end yet.
// The listing leaves that line out, the copy leaves the sounding out and says
// so, and saving the sounding's remarks keeps it at the end as it was, for the
// decoder to finish.
TEST_F(TempFileFixture, ALastLineStillBeingWrittenIsNeitherListedNorCopiedAndARemarkSaveKeepsIt) {
    const std::string head = Entry(kHeaders[0], 1.5) + "Temp " + kHeaders[1] + "\r\n";
    const std::string levels = "0000\r\n  50.00   10.00  100 199301010000\r\n1111\r\n1000 100.0 10.0 5.0\r\n";
    const struct {
        const char* what;
        std::string unfinished;  // after the header of the last sounding
        const char* cut;         // its last line, without a line end
    } cases[] = {
        {"a level line", levels + "850 1500.0 -2", "850 1500.0 -2"},
        {"a remark line", "REM decoded at 12", "REM decoded at 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(test::WriteQuietFile(path_, head + c.unfinished));
        TTempFile f;
        ASSERT_TRUE(TempFileReadSounding(f, kHeaders[1], path_));
        for (const std::string& line : DisplayForm().MemoLines()) EXPECT_EQ(line.find(c.cut), std::string::npos);
        const std::string dest = dir_.path().toStdString() + "/copy.tlp";
        QFile::remove(QString::fromStdString(dest));
        std::string why;
        std::vector<std::string> unfinished;
        EXPECT_FALSE(TempFileCopySounding(f, path_, kHeaders[1], dest, {}, &why, &unfinished));
        EXPECT_EQ(why, TempCopyLeftOutText({kHeaders[1]}));
        EXPECT_EQ(unfinished, std::vector<std::string>{kHeaders[1]});
        EXPECT_FALSE(QFile::exists(QString::fromStdString(dest)));
        ASSERT_EQ(TempFileReplaceRemarks(path_, kHeaders[1], {"note"}), RewriteResult::Done);
        EXPECT_EQ(test::ReadFileBytes(path_), head + "REM note\r\n" + c.unfinished);
        // nor is a sounding copied into a file whose last line is being written
        ASSERT_TRUE(test::WriteQuietFile(dest, Entry(kHeaders[2], 3.5)));
        TTempFile g;
        EXPECT_FALSE(TempFileCopySounding(g, dest, kHeaders[2], path_, {}, &why));
        EXPECT_EQ(why, "being written by another program");
        EXPECT_EQ(test::ReadFileBytes(path_), head + "REM note\r\n" + c.unfinished);
    }
}

}  // namespace
}  // namespace nv
