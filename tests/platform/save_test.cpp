// The platform's checked saves beside what QSaveFile did for its users: a
// symbolic link keeps pointing at the file it names, an existing file keeps
// its permissions; a write that fails half-way (a file size limit) keeps the
// old file, an append is cut back to what the file held.
#include <gtest/gtest.h>


#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

#include "platform/filecache.h"
#include "support/test_support.h"

namespace nv::platform {
namespace {

std::string ReadBack(const std::string& path) {
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

// Runs work while no file may grow past limit bytes.
template <class Work>
void WithSizeLimit(rlim_t limit, Work work) {
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = limit;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    work();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
}

TEST(CheckedSave, ALinkStaysAndTheFileKeepsItsPermissions) {
    nv::test::TempDir dir;
    const std::string target = dir.path().toStdString() + "/settings.ini";
    const std::string link = dir.path().toStdString() + "/link.ini";
    ASSERT_TRUE(SaveFileAtomically(target, "old\n"));
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    std::string why;
    ASSERT_TRUE(SaveFileAtomically(link, "new\n", &why, SaveSync::Yes)) << why;
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadBack(target), "new\n");
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 2);
}

TEST(CheckedSave, AWriteThatFailsHalfWayKeepsTheOldFile) {
    nv::test::TempDir dir;
    const std::string path = dir.path().toStdString() + "/out.txt";
    const std::string old(300, 'o');
    ASSERT_TRUE(SaveFileAtomically(path, old));
    bool saved = true, appended = true;
    std::string whySaved, whyAppended;
    WithSizeLimit(400, [&] {
        saved = SaveFileAtomically(path, std::string(1000, 'n'), &whySaved);
        appended = AppendFileChecked(path, std::string(500, 'a'), &whyAppended);
    });
    EXPECT_FALSE(saved);
    EXPECT_FALSE(appended);
    EXPECT_EQ(whySaved, std::strerror(EFBIG));
    EXPECT_EQ(whyAppended, std::strerror(EFBIG));
    EXPECT_EQ(ReadBack(path), old);  // no part of the text stays behind
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// A sweep takes only the work files of runs that are gone, by their names
// with the process number; a user's file stays whatever it is called, and so
// does a live run's.
TEST(DeadRunSweep, OnlyWorkFilesOfEndedRunsGo) {
    nv::test::TempDir dir;
    const std::string d = dir.path().toStdString() + "/";
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone), alive = std::to_string(::getpid());
    const struct {
        std::string name;
        bool goes;
    } cases[] = {
        {"skewt_72357.bmp.part", false},  // a user's, though earlier versions wrote such names
        {"map.gif.tmp" + dead + "-0", true},
        {"tlogp.out.sv" + dead + "_3", true},
        {"~nubivane" + dead + "-Ab3xYz.tmp", true},
        {"1993031210.dcb.srv" + dead, true},  // a killed server copy's
        {"1993031210.dcb.srv" + alive, false},
        {"notes.srv", false},
        {"map.gif.tmp" + alive + "-0", false},
        {"~nubivane" + alive + "-Ab3xYz.tmp", false},
        {"~nubivaneAb3xYz.tmp", false},  // no process number: nothing proves it a run's
        {"notes.tmp", false},
        {"report.sv", false},
    };
    for (const auto& c : cases) ASSERT_TRUE(SaveFileAtomically(d + c.name, "x"));
    RemoveLeftoversOfDeadRuns(d);
    for (const auto& c : cases) EXPECT_NE(::access((d + c.name).c_str(), F_OK) == 0, c.goes) << c.name;
}

}  // namespace
}  // namespace nv::platform
