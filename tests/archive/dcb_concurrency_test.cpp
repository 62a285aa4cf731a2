// A reader and an appending process on one file at once: every appended
// record is read intact and none is lost.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>
#include <string>
#include <thread>

#include "archive/dcbcontents.h"
#include "archive/fdcbutil.h"
#include "foundation/dfiles.h"
#include "platform/prompter.h"
#include "support/test_support.h"

namespace nv {
namespace {

constexpr int kBatches = 40;
constexpr int kPerBatch = 10;
constexpr int kTotal = kBatches * kPerBatch;

// Record n carries n in several groups, so a torn or shifted record shows.
TObs Numbered(int n) {
    TObs o;
    o.dateTime = 46023.0 + n / 1440.0;
    o.station.number = 100000 + n * 10 + 1;
    o.station.elevation = 100;
    o.windSpeed = static_cast<std::int16_t>(n);
    o.temperatures[0] = static_cast<std::int16_t>(-n);
    o.group14Values[11] = static_cast<std::int16_t>(n + 7);
    return o;
}

bool Intact(TOBSbuffer& h, int n) {
    return h.identifier == std::to_string(100000 + n * 10 + 1) && std::abs(h.dateTime - (46023.0 + n / 1440.0)) < 1e-9 &&
           DcbGetWindSpeed(h) == n && DcbGetGroup9Word0(h) == -n && DcbGetGroup14Word20(h) == n + 7;
}

void Appender(const std::string& path) {
    int n = 0;
    for (int batch = 0; batch < kBatches; ++batch) {
        TOBSbuffer w;
        while (!DcbOpenWrite(w, path, true)) {
            DcbClose(w);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int k = 0; k < kPerBatch; ++k)
            if (!DcbEncodeObs(w, Numbered(++n))) ::_exit(2);
        DcbClose(w);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    ::_exit(0);
}

class DcbConcurrency : public ::testing::TestWithParam<int> {};

TEST_P(DcbConcurrency, ReaderSeesEveryAppendedRecordIntact) {
    nv::test::TempDir dir;
    const std::string path = dir.path().toStdString() + "/2026010112.dcb";
    {
        TOBSbuffer w;
        ASSERT_TRUE(DcbOpenWrite(w, path, false));
        DcbClose(w);
    }
    FileLockAge = GetParam();
    platform::ScriptedPrompter prompter;  // a locked file is not waited for: both sides retry
    prompter.answers.assign(1000000, platform::Answer::No);
    platform::SetCurrentPrompter(&prompter);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) Appender(path);

    int seen = 0;
    bool torn = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (seen < kTotal && !torn && std::chrono::steady_clock::now() < deadline) {
        TOBSbuffer h;
        if (DcbOpenRead(h, path)) {
            for (int i = 1; i <= h.count; ++i) {
                if (!DcbReadRecord(h, i, 1) || !Intact(h, i)) {
                    torn = true;
                    ADD_FAILURE() << "record " << i << " of " << h.count << " damaged";
                    break;
                }
            }
            if (h.count > seen) seen = h.count;
        }
        DcbClose(h);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    platform::SetCurrentPrompter(nullptr);
    FileLockAge = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(seen, kTotal);

    TOBSbuffer h;
    ASSERT_TRUE(DcbOpenRead(h, path));
    ASSERT_EQ(h.count, kTotal);
    for (int i = 1; i <= kTotal; ++i) {
        ASSERT_TRUE(DcbReadRecord(h, i, 1));
        ASSERT_TRUE(Intact(h, i)) << i;
    }
    DcbClose(h);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path.substr(0, path.size() - 1) + "~")));
}

// lock files on (age limit 30 s) and off
INSTANTIATE_TEST_SUITE_P(LockAges, DcbConcurrency, ::testing::Values(30, 0));

// The whole-file lock is not waited for where this thread holds it itself
// through another descriptor (that wait could only end with its bound); held
// by another thread, it is waited for up to the bound, and had once let go.
TEST(DcbWholeFileLock, NoWaitOnTheThreadsOwnLockAndABoundOnEveryOther) {
    nv::test::TempDir dir;
    const std::string f = dir.path().toStdString() + "/x.dcb";
    ASSERT_TRUE(test::WriteFileBytes(f, "DCB\x01\x00"));
    SetDcbLockWaitBound(std::chrono::milliseconds(100));
    const auto fromAnotherThread = [&] {
        int result = 0, error = 0;
        std::thread([&] {
            const int fd = DcbOpenLocked(f);
            result = fd >= 0 ? 1 : -1;
            error = errno;
            DcbCloseLocked(fd);
        }).join();
        return std::make_pair(result, error);
    };
    const int held = DcbOpenLocked(f);
    ASSERT_GE(held, 0);
    errno = 0;
    EXPECT_EQ(DcbOpenLocked(f), -1);
    EXPECT_EQ(errno, EDEADLK);
    EXPECT_EQ(fromAnotherThread(), std::make_pair(-1, ETIMEDOUT));
    DcbCloseLocked(held);
    EXPECT_EQ(fromAnotherThread().first, 1);
    const int again = DcbOpenLocked(f);  // nothing of the closed descriptor is remembered
    EXPECT_GE(again, 0);
    // closed without DcbCloseLocked, its number then given to a reader of the file
    const int reader = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(::dup2(reader, again), again);
    const int third = DcbOpenLocked(f);
    EXPECT_GE(third, 0);
    DcbCloseLocked(third);
    ::close(again);
    ::close(reader);
    SetDcbLockWaitBound(std::chrono::milliseconds(0));
}

}  // namespace
}  // namespace nv
