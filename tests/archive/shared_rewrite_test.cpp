// Rewrites of archive files beside an outside decoder that takes no lock:
// put off while the file is being written or held open for writing, undone
// when a writer opens it during the work, and nothing lost in a soak against
// lockless writers of every habit.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "archive/dcbmaint.h"
#include "archive/decodelog.h"
#include "archive/fdcbutil.h"
#include "archive/fm35d0.h"
#include "archive/sharedrewrite.h"
#include "foundation/dfiles.h"
#include "foundation/shellsettings.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "archive_home_fixture.h"
#include "outside_writer.h"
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

// Runs work; a rewrite that does not end within the bound ends the test
// program with a message, instead of keeping the run waiting.
void RewriteWithin(std::chrono::seconds bound, const std::string& what, const std::function<void()>& work) {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread watch([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (ended.wait_for(lock, bound, [&] { return done; })) return;
        std::fprintf(stderr, "%s: a rewrite did not end within %lld s\n", what.c_str(),
                     static_cast<long long>(bound.count()));
        std::_Exit(3);
    });
    work();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    ended.notify_one();
    watch.join();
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
    static bool Upper(const std::string& in, std::string& out) {
        out = in;
        std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
        return true;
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
    struct Case {
        const char* what;
        bool quiet;
        int lockAge;
        bool heldByWriter;       // an outside writer holds it open (and wrote nothing for a minute)
        bool openedDuringWork;   // an outside writer opens it while the rewrite is at work
        bool leave;
        RewriteResult result;
        const char* after;
        const char* logged;
    };
    const Case cases[] = {
        {"a decoder wrote it just now", false, 0, false, false, false, RewriteResult::PutOff, "a\nb\n",
         "rewrite put off, the file changed"},
        {"lock files on: their owner is not writing", false, 60, false, false, false, RewriteResult::Done, "A\nB\n",
         nullptr},
        {"a decoder holds it open", true, 0, true, false, false, RewriteResult::PutOff, "a\nb\nc\n",
         "rewrite put off, the file is open for writing"},
        {"a decoder holds it open, lock files on", true, 60, true, false, false, RewriteResult::PutOff, "a\nb\nc\n",
         "rewrite put off, the file is open for writing"},
        {"opened while the work was done", true, 0, false, true, false, RewriteResult::PutOff, "a\nb\nc\n",
         "rewrite put off, the file was opened for writing"},
        {"opened while the work was done, lock files on", true, 60, false, true, false, RewriteResult::PutOff,
         "a\nb\nc\n", "rewrite put off, the file was opened for writing"},
        {"the contents ask to be left", true, 0, false, false, true, RewriteResult::Unchanged, "a\nb\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(QString::fromStdString(log));
        FileLockAge = c.lockAge;
        ASSERT_TRUE(c.quiet ? test::WriteQuietFile(f, "a\nb\n") : test::WriteFileBytes(f, "a\nb\n"));
        const FileHandle held(c.heldByWriter ? ::open(f.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC) : -1);
        std::thread writer;
        const RewriteResult r = RewriteSharedFile(f, [&](const std::string& in, std::string& out) {
            if (c.openedDuringWork) {
                // its open waits for the rewrite to let go, then it writes
                writer = std::thread([&] { AppendOutside(f, "c\n"); });
                EXPECT_TRUE(test::WaitForLeaseBreak(f));
            }
            return !c.leave && Upper(in, out);
        });
        if (writer.joinable()) writer.join();
        if (c.heldByWriter) {
            ASSERT_EQ(::write(held.get(), "c\n", 2), 2);
        }
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(test::ReadFileBytes(f), c.after);
        const std::string logged = test::ReadFileBytes(log);
        if (c.logged) {
            EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        } else {
            EXPECT_EQ(logged.find("put off"), std::string::npos) << logged;
        }
        EXPECT_EQ(Files(), QStringList{"x.obs"});
    }
    // The program's own rewrite does not make the next one wait.
    FileLockAge = 0;
    ASSERT_TRUE(test::WriteQuietFile(f, "a\n"));
    EXPECT_EQ(RewriteSharedFile(f, Upper), RewriteResult::Done);
    EXPECT_EQ(RewriteSharedFile(f, [](const std::string& in, std::string& out) {
                  out = in + "B\n";
                  return true;
              }),
              RewriteResult::Done);
    EXPECT_EQ(test::ReadFileBytes(f), "A\nB\n");
}

// A writer that had the file open when the new contents took its name writes
// into the old file whenever it likes: what it writes reaches the new file,
// also when it waits much longer than a moment, alone or within a batch.
TEST_F(SharedRewriteTest, AWriterHoldingTheReplacedFileIsFollowedUntilItLetsGo) {
    const std::string f = Path("x.obs");
    for (const bool inBatch : {false, true}) {
        SCOPED_TRACE(inBatch ? "within a batch" : "alone");
        QFile::remove(QString::fromStdString(log));
        ASSERT_TRUE(test::WriteQuietFile(f, "a\n"));
        const FileHandle old(::open(f.c_str(), O_RDONLY | O_CLOEXEC));
        int held = ::open(f.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_TRUE(test::WriteFileBytes(Path("x.new"), "A\n"));
        ASSERT_EQ(::rename(Path("x.new").c_str(), f.c_str()), 0);  // the swap
        // the writer waits for its input, writes and lets go
        std::thread writer([&held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            EXPECT_EQ(::write(held, "b\n", 2), 2);
            ::close(held);
        });
        {
            std::unique_ptr<LateTailBatch> batch(inBatch ? new LateTailBatch : nullptr);
            CarryOverLateTail(old.get(), 2, f);
        }
        writer.join();
        EXPECT_EQ(test::ReadFileBytes(f), "A\nb\n");
    }
}

// A replaced file that a run cannot follow to its end (the file it feeds
// stays locked, or a writer holds the old one on) does not keep the run: the
// carry-over returns within its bounds, and what comes later still arrives.
TEST_F(SharedRewriteTest, WhatARunCannotWaitForIsCarriedOverBesideIt) {
    const std::string f = Path("x.obs");
    SetDcbLockWaitBound(std::chrono::milliseconds(50));
    SetLateTailFollowBound(std::chrono::milliseconds(200));
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "the file stays locked" : "a writer holds the old file on");
        QFile::remove(QString::fromStdString(log));
        ASSERT_TRUE(test::WriteQuietFile(f, "a\n"));
        const FileHandle old(::open(f.c_str(), O_RDONLY | O_CLOEXEC));
        FileHandle writer(::open(f.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
        ASSERT_TRUE(test::WriteFileBytes(Path("x.new"), "A\n"));
        ASSERT_EQ(::rename(Path("x.new").c_str(), f.c_str()), 0);  // the swap
        // another program's appender holds the new file locked
        FileHandle holder(locked ? ::open(f.c_str(), O_RDWR | O_CLOEXEC) : -1);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (locked) {
            ASSERT_EQ(::fcntl(holder.get(), F_OFD_SETLK, &lock), 0);
            ASSERT_EQ(::write(writer.get(), "b\n", 2), 2);
            writer.Close();
        }
        RewriteWithin(std::chrono::seconds(60), "carry-over", [&] { CarryOverLateTail(old.get(), 2, f); });
        EXPECT_EQ(test::ReadFileBytes(f), "A\n");
        if (locked)
            holder.Close();
        else {
            ASSERT_EQ(::write(writer.get(), "b\n", 2), 2);
            writer.Close();
        }
        // the follower's last word on the file
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (test::ReadFileBytes(log).find("carried over (2 bytes)") == std::string::npos &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(test::ReadFileBytes(f), "A\nb\n");
        EXPECT_NE(test::ReadFileBytes(log).find("carried over beside the run"), std::string::npos);
    }
    SetDcbLockWaitBound(std::chrono::milliseconds(0));
    SetLateTailFollowBound(std::chrono::milliseconds(0));
}

// A writer opens the file while the new contents take its name, so that the
// swap is undone, and a second one reaches the new contents in that instant.
// With lock files on, every rewrite that meets them (alone or within a batch)
// ends, and what both wrote is in the file once: the second line is carried
// over from the new file before the rewrite returns.
TEST_F(SharedRewriteTest, AWriterInTheNewFileOfAnUndoneSwapLosesNothing) {
    const std::string dcb = test::ReadFileBytes(test::DataPath("dcbmaint/norepeat.dcb"));
    const std::string record = dcb.substr(kDcbHeaderSize, kRs);
    const auto dcbRecord = [&](const char* id) { return std::string(record).replace(5, 7, id); };
    const auto sounding = [](int id) {
        return "Temp " + std::to_string(id) + " 04.05.21 12 UTC X\r\n0000\r\n  10.00    6.58 150 202105041200  "
               "124.50\r\nELEV 492ft CLOUDS NIL\r\n 0345 1900 99.0 //// ////\r\n1111\r\n1000 100.0 15.0 "
               "10.0\r\n9999\r\n";
    };
    struct Kind {
        const char* name;
        const char* file;
        std::string start, first, second;  // the contents, and the lines of the two writers
        std::function<void(const std::string&)> rewrite;
    };
    const Kind kinds[] = {
        {"raw messages", "2026010112.obs", "b\r\na\r\n", "c\r\n", "d\r\n",
         [this](const std::string&) { ObsArchiveSort(Path("2026010112.dcb")); }},
        {"TEMP merge", "1993050400.tlp", sounding(10001) + sounding(10001), sounding(10002), sounding(10003),
         [](const std::string& f) {
             TSoundingList list;
             TempFileRemoveDuplicates(f, list);
         }},
        {"DCB duplicates", "2026010112.dcb", dcb, dcbRecord("QA0001 "), dcbRecord("QB0001 "),
         [](const std::string& f) { DcbRemoveDuplicates(f); }},
        {"DCB sort", "2026010112.dcb", dcb, dcbRecord("QA0001 "), dcbRecord("QB0001 "),
         [](const std::string& f) { DcbSortFile(f); }},
    };
    Settings().killdubs = false;
    FileLockAge = 60;
    for (const Kind& k : kinds) {
        for (const bool inBatch : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (inBatch ? ", within a batch" : ", alone"));
            QDir(dir.path()).removeRecursively();
            QDir().mkpath(dir.path());
            const std::string f = Path(k.file);
            ASSERT_TRUE(test::WriteQuietFile(f, k.start));
            std::vector<std::thread> writers;
            const auto write = [](const std::string& path, const std::string& line) {
                return std::thread([path, line] { AppendOutside(path, line); });
            };
            SetRewriteSwapHook([&] {
                if (!writers.empty()) return;
                // the old file under its second name, then the new one under the file's name:
                // each open waits for the rewrite to let go
                writers.push_back(write(f + ".old", k.first));
                EXPECT_TRUE(test::WaitForLeaseBreak(f + ".old"));
                writers.push_back(write(f, k.second));
                EXPECT_TRUE(test::WaitForLeaseBreak(f));
            });
            std::string after;
            RewriteWithin(std::chrono::seconds(60), k.name, [&] {
                std::unique_ptr<LateTailBatch> batch(inBatch ? new LateTailBatch : nullptr);
                k.rewrite(f);
                batch.reset();
                after = test::ReadFileBytes(f);
            });
            SetRewriteSwapHook({});
            for (std::thread& w : writers) w.join();
            ASSERT_EQ(writers.size(), 2u);
            EXPECT_EQ(after.substr(0, k.start.size()), k.start);
            const std::string added = after.substr(std::min(after.size(), k.start.size()));
            EXPECT_TRUE(added == k.first + k.second || added == k.second + k.first) << added.size();
            const std::string logged = test::ReadFileBytes(log);
            EXPECT_EQ(logged.find("could not be carried over"), std::string::npos) << logged;
            EXPECT_EQ(logged.find("stays locked"), std::string::npos) << logged;
            EXPECT_EQ(Files(), QStringList{QString::fromStdString(k.file)});
        }
    }
}

// Outside writers of each habit add unique records while the real rewrites
// run again and again, with lock files off and on; afterwards, once the file
// is quiet, one more run rewrites it. Every record is there once and whole,
// and no work file stays.
class SharedRewriteSoak : public SharedRewriteTest,
                          public ::testing::WithParamInterface<std::tuple<test::WriterHabit, int>> {};

TEST_P(SharedRewriteSoak, OutsideWritersLoseNothing) {
    const auto [habit, lockAge] = GetParam();
    const int n = SoakRecords();
    const std::string base = test::ReadFileBytes(test::DataPath("dcbmaint/norepeat.dcb")).substr(kDcbHeaderSize, kRs);
    ASSERT_EQ(base.size(), static_cast<std::size_t>(kRs));
    // The records a file holds, by a key that names each record once.
    using Seen = std::map<std::string, int>;
    struct Kind {
        const char* name;
        const char* file;
        std::string start;
        std::function<std::string(int)> record;  // record i as the writer appends it
        std::function<std::string(int)> key;     // its key in what the file holds
        std::function<void(const std::string&)> rewrite;
        std::function<Seen(const std::string&)> seen;
    };
    const auto dcbId = [](int i) {
        char id[16];
        std::snprintf(id, sizeof id, "Q%05d ", i);
        return std::string(id, 7);
    };
    const auto tempId = [](int i) { return std::to_string(10000 + i); };
    const Kind kinds[] = {
        // out of order, so that each rewrite sorts them
        {"raw messages", "2026010112.obs", "AAXX 01121 10400 = \r\n",
         [](int i) { return "SMDL" + std::to_string(100000 + (i * 7919) % 100000) + " 11/// 0\r\n"; },
         [](int i) { return "SMDL" + std::to_string(100000 + (i * 7919) % 100000) + " 11/// 0\r\n"; },
         [this](const std::string&) { ObsArchiveSort(Path("2026010112.dcb")); },
         [](const std::string& out) {
             Seen seen;
             std::size_t from = 0;
             for (std::size_t nl; (nl = out.find('\n', from)) != std::string::npos; from = nl + 1)
                 ++seen[out.substr(from, nl + 1 - from)];
             if (from != out.size()) ++seen["a torn last line"];
             return seen;
         }},
        {"DCB file", "2026010112.dcb", test::ReadFileBytes(test::DataPath("dcbmaint/identical.dcb")),
         [&](int i) { return std::string(base).replace(5, 7, dcbId(i)); },
         [&](int i) { return std::string(base).replace(5, 7, dcbId(i)); },
         [](const std::string& f) {
             DcbRemoveDuplicates(f);
             DcbSortFile(f);
         },
         [](const std::string& out) {
             Seen seen;
             for (std::size_t at = kDcbHeaderSize; at + kRs <= out.size(); at += kRs)
                 ++seen[out.substr(at, kRs)];
             if ((out.size() - kDcbHeaderSize) % kRs != 0) ++seen["a torn last record"];
             return seen;
         }},
        {"TEMP file", "1993050400.tlp", "",
         [&](int i) {
             char position[32];  // a place of its own (degrees.minutes): soundings of one time and place are merged
             std::snprintf(position, sizeof position, "%4d.%02d    6.58", 10 + i / 60, i % 60);
             return "Temp " + tempId(i) + " 04.05.21 12 UTC X\r\n0000\r\n" + position +
                    " 150 202105041200  124.50\r\nELEV 492ft CLOUDS NIL\r\n 0345 1900 99.0 //// ////\r\n1111\r\n"
                    "1000 100.0 15.0 10.0\r\n9999\r\n";
         },
         tempId,
         [](const std::string& f) {
             TSoundingList list;
             TempFileRemoveDuplicates(f, list);
         },
         [](const std::string& out) {
             Seen seen;
             std::istringstream in(out);
             TSoundingList list;
             TempListRead(in, list);
             for (const TTempData& t : list.items) ++seen[t.ident];
             return seen;
         }},
    };
    Settings().killdubs = true;
    FileLockAge = lockAge;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        const std::string f = Path(k.file);
        ASSERT_TRUE(test::WriteQuietFile(f, k.start));
        // Writers that open and wait before they write come three at a time,
        // each with its share of the records.
        const int writers = habit == test::WriterHabit::OpenWaitWrite ? 3 : 1;
        const int count = habit == test::WriterHabit::OpenWaitWrite ? n / 5 : n;
        std::vector<pid_t> pids;
        for (int w = 0; w < writers; ++w) {
            std::vector<std::string> records;
            for (int i = w; i < count; i += writers) records.push_back(k.record(i));
            pids.push_back(test::StartOutsideWriter(f, records, habit, 200));
            ASSERT_GT(pids.back(), 0);
        }
        int running = writers;
        while (running > 0) {
            RewriteWithin(std::chrono::seconds(60), k.name, [&] { k.rewrite(f); });
            for (pid_t& pid : pids) {
                bool ok = false;
                if (pid > 0 && test::AppenderEnded(pid, ok)) {
                    EXPECT_TRUE(ok);
                    pid = 0;
                    --running;
                }
            }
        }
        ASSERT_TRUE(test::AgeFile(f));
        k.rewrite(f);
        const std::string out = test::ReadFileBytes(f);
        if (std::string(k.name) == "DCB file") {
            EXPECT_EQ(static_cast<unsigned char>(out[4]) & 0xC0, 0xC0);  // cleaned and sorted at last
        }
        Seen seen = k.seen(out);
        int lost = 0, doubled = 0;
        for (int i = 0; i < count; ++i) {
            const int times = seen[k.key(i)];
            lost += times == 0 ? 1 : 0;
            doubled += times > 1 ? 1 : 0;
        }
        EXPECT_EQ(lost, 0);
        EXPECT_EQ(doubled, 0);
        EXPECT_EQ(seen.count("a torn last line") + seen.count("a torn last record"), 0u);
        EXPECT_EQ(Files(), QStringList{QString::fromStdString(k.file)});
    }
}

std::string SoakName(const ::testing::TestParamInfo<std::tuple<test::WriterHabit, int>>& info) {
    static const char* const kHabit[] = {"OpenPerRecord", "HeldThroughout", "HeldForBursts", "OpenWaitWrite"};
    return std::string(kHabit[static_cast<int>(std::get<0>(info.param))]) +
           (std::get<1>(info.param) > 0 ? "_LockFilesOn" : "_LockFilesOff");
}

INSTANTIATE_TEST_SUITE_P(HabitsAndLockFiles, SharedRewriteSoak,
                         ::testing::Combine(::testing::Values(test::WriterHabit::OpenPerRecord,
                                                              test::WriterHabit::HeldThroughout,
                                                              test::WriterHabit::HeldForBursts,
                                                              test::WriterHabit::OpenWaitWrite),
                                            ::testing::Values(0, 60)),
                         SoakName);

}  // namespace
}  // namespace nv
