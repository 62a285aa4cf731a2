// Rewrites of archive files beside an outside decoder that takes no lock:
// put off while the file is being written, rebuilt from what was appended
// during the work, and nothing lost in a soak against a lockless appender.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "archive/dcbmaint.h"
#include "archive/decodelog.h"
#include "archive/fdcbutil.h"
#include "archive/sharedrewrite.h"
#include "foundation/dfiles.h"
#include "foundation/shellservices.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "archive_home_fixture.h"
#include "support/test_support.h"

namespace nv {
namespace {

constexpr int kRs = kDcbRecordSize1;

// Records of the soak: a few hundred in the test run; NUBIVANE_SOAK_RECORDS
// sets more for a run by hand.
int SoakRecords() {
    const char* n = std::getenv("NUBIVANE_SOAK_RECORDS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 300;
}

class SharedRewriteTest : public test::ArchiveHomeTest {
  protected:
    void SetUp() override {
        ArchiveHomeTest::SetUp();
        log = Path("decode.log");
        SetDecodeLogFile(log);
        SetDcbRenamePause([] {});
    }
    void TearDown() override {
        SetDecodeLogFile({});
        SetDcbRenamePause({});
        ArchiveHomeTest::TearDown();
    }
    // The directory without the decode log.
    QStringList Files() const {
        QStringList l = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        l.removeAll("decode.log");
        return l;
    }
    static void AppendOutside(const std::string& path, const std::string& bytes) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }

    std::string log;
};

TEST_F(SharedRewriteTest, PutOffRebuiltOrLeftAsTheFileAndTheWorkAsk) {
    const std::string f = Path("x.obs");
    const auto upper = [](const std::string& in, std::string& out) {
        out = in;
        std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
        return true;
    };
    struct Case {
        const char* what;
        bool quiet;
        int lockAge;
        bool appendDuringWork;
        bool leave;
        RewriteResult result;
        const char* after;
        bool putOffLogged;
    };
    const Case cases[] = {
        {"a decoder wrote it just now", false, 0, false, false, RewriteResult::PutOff, "a\nb\n", true},
        {"lock files on: their owner is not writing", false, 60, false, false, RewriteResult::Done, "A\nB\n", false},
        {"appended while the work was done", true, 0, true, false, RewriteResult::Done, "A\nB\nC\n", false},
        {"the contents ask to be left", true, 0, false, true, RewriteResult::Unchanged, "a\nb\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(QString::fromStdString(log));
        FileLockAge = c.lockAge;
        ASSERT_TRUE(c.quiet ? test::WriteQuietFile(f, "a\nb\n") : test::WriteFileBytes(f, "a\nb\n"));
        int calls = 0;
        const RewriteResult r = RewriteSharedFile(f, [&](const std::string& in, std::string& out) {
            if (++calls == 1 && c.appendDuringWork) AppendOutside(f, "c\n");
            return !c.leave && upper(in, out);
        });
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(test::ReadFileBytes(f), c.after);
        EXPECT_EQ(test::ReadFileBytes(log).find("rewrite put off") != std::string::npos, c.putOffLogged);
        EXPECT_EQ(Files(), QStringList{"x.obs"});
        if (c.appendDuringWork) {
            EXPECT_EQ(calls, 2);
        }
    }
    // The program's own rewrite does not make the next one wait.
    FileLockAge = 0;
    ASSERT_TRUE(test::WriteQuietFile(f, "a\n"));
    EXPECT_EQ(RewriteSharedFile(f, upper), RewriteResult::Done);
    EXPECT_EQ(RewriteSharedFile(f, [](const std::string& in, std::string& out) {
                  out = in + "B\n";
                  return true;
              }),
              RewriteResult::Done);
    EXPECT_EQ(test::ReadFileBytes(f), "A\nB\n");
}

// A lockless appender adds unique records while the real rewrites run again
// and again; afterwards, once the file is quiet, one more run rewrites it.
// Every record is there once and whole, and no work file stays.
TEST_F(SharedRewriteTest, OutsideAppenderLosesNothing) {
    const int n = SoakRecords();
    const std::string base = test::ReadFileBytes(test::DataPath("dcbmaint/norepeat.dcb")).substr(kDcbHeaderSize, kRs);
    ASSERT_EQ(base.size(), static_cast<std::size_t>(kRs));
    struct Kind {
        const char* name;
        const char* file;
        std::string start;
        std::function<std::string(int)> record;
        std::function<void(const std::string&)> rewrite;
    };
    const auto dcbRecord = [&](int i) {
        std::string r = base;
        char id[16];
        std::snprintf(id, sizeof id, "Q%05d ", i);
        r.replace(5, 7, id, 7);
        return r;
    };
    const Kind kinds[] = {
        {"raw messages", "2026010112.obs", "AAXX 01121 10400 = \r\n",
         [](int i) { return "SMDL" + std::to_string(10000 + i) + " 11/// 0\r\n"; },
         [this](const std::string&) { ObsArchiveSort(Path("2026010112.dcb")); }},
        {"DCB file", "2026010112.dcb", test::ReadFileBytes(test::DataPath("dcbmaint/identical.dcb")), dcbRecord,
         [](const std::string& f) {
             DcbRemoveDuplicates(f);
             DcbSortFile(f);
         }},
    };
    Settings().killdubs = true;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        const std::string f = Path(k.file);
        ASSERT_TRUE(test::WriteQuietFile(f, k.start));
        std::vector<std::string> records;
        for (int i = 0; i < n; ++i) records.push_back(k.record(i));
        const int pid = test::StartOutsideAppender(f, records, 200);
        ASSERT_GT(pid, 0);
        bool ok = false;
        int runs = 0;
        while (!test::AppenderEnded(pid, ok)) {
            k.rewrite(f);
            ++runs;
        }
        EXPECT_TRUE(ok);
        ASSERT_TRUE(test::AgeFile(f));
        k.rewrite(f);
        const std::string out = test::ReadFileBytes(f);
        std::map<std::string, int> seen;
        if (std::string(k.name) == "DCB file") {
            EXPECT_EQ(static_cast<unsigned char>(out[4]) & 0xC0, 0xC0);  // cleaned and sorted at last
            for (std::size_t at = kDcbHeaderSize; at + kRs <= out.size(); at += kRs) ++seen[out.substr(at, kRs)];
            EXPECT_EQ((out.size() - kDcbHeaderSize) % kRs, 0u);
        } else {
            std::size_t from = 0;
            for (std::size_t nl; (nl = out.find('\n', from)) != std::string::npos; from = nl + 1)
                ++seen[out.substr(from, nl + 1 - from)];
            EXPECT_EQ(from, out.size());  // ends with a whole line
        }
        for (const std::string& r : records) EXPECT_EQ(seen[r], 1) << r.substr(0, 12);
        EXPECT_EQ(Files(), QStringList{QString::fromStdString(k.file)});
        RecordProperty(std::string(k.name) == "DCB file" ? "dcb_runs" : "obs_runs", runs);
    }
}

}  // namespace
}  // namespace nv
