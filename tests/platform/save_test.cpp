// The platform's checked saves beside what QSaveFile did for its users: a
// symbolic link keeps pointing at the file it names, an existing file keeps
// its permissions; a write that fails half-way (a file size limit) keeps the
// old file, an append is cut back to what the file held.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

#include "platform/filecache.h"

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
    QTemporaryDir dir;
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
    QTemporaryDir dir;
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

}  // namespace
}  // namespace nv::platform
