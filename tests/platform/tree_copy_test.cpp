// The tests' copies of the sample home hold what git keeps in demo/, whatever
// earlier runs of the program and the build left there.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <set>

#include "test_support.h"

namespace {

std::set<QString> FilesBelow(const QString& dir) {
    std::set<QString> files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files.insert(QDir(dir).relativeFilePath(it.next()));
    return files;
}

// A work tree with the repository's ignore files and a sample home after a
// user's runs: the copy leaves out what they wrote, and only that.
TEST(TreeCopy, LeavesOutWhatRunsAndBuildsWroteIntoTheSampleHome) {
    nv::test::TempDir tmp;
    const QString root = tmp.path() + "/tree";
    const QString source(NUBIVANE_SOURCE_DIR);
    ASSERT_TRUE(nv::test::WriteFileBytes((root + "/.gitignore").toStdString(),
                                         nv::test::ReadFileBytes((source + "/.gitignore").toStdString())));
    ASSERT_TRUE(nv::test::WriteFileBytes((root + "/demo/.gitignore").toStdString(),
                                         nv::test::ReadFileBytes((source + "/demo/.gitignore").toStdString())));
    const std::set<QString> kept = {
        "nubivane.ini", "wmo/stations.wmo", "bln/world.bln", "icn/ww.ica", "map/map.cfg",
        "dcb/1993/03/12/1993031212.dcb", "doc/index.htm",
        // the patterns of the sample home's root name nothing further down
        "dcb/log/1993.dcb", "icn/set/ww.idx", "doc/out/page.htm"};
    const char* written[] = {"NUBIVANE.De1", "NUBIVANE.En2", "daylight.ini", "nubivane.bsy", "nubivane.bsy.1",
                             "job.tmp", "log/nubivane_batch.log", "log/tlogp.log", "out/1993031212_test.gif",
                             "fav/a.fav", "obs/1993/03/12/x.obs", "forecast/f.fcs", "grf/g.grf", "tab/t.tab",
                             "txt/t.txt", "icn/ww.idx", "wmo/stations.wmo.cache", "bln/world.bln.cache",
                             "dcb/1993/03/12/x.cache"};
    for (const QString& f : kept) ASSERT_TRUE(nv::test::WriteFileBytes((root + "/demo/" + f).toStdString(), "k"));
    for (const char* f : written)
        ASSERT_TRUE(nv::test::WriteFileBytes((root + "/demo/" + f).toStdString(), "w"));

    ASSERT_TRUE(nv::test::CopyTreeWithoutIgnored(root, root + "/demo", tmp.path() + "/home"));
    EXPECT_EQ(FilesBelow(tmp.path() + "/home"), kept);
    // a folder further down takes the ignore files above it
    ASSERT_TRUE(nv::test::CopyTreeWithoutIgnored(root, root + "/demo/wmo", tmp.path() + "/wmo"));
    EXPECT_EQ(FilesBelow(tmp.path() + "/wmo"), std::set<QString>{"stations.wmo"});
}

// The real sample home: the copy holds the files git lists there (tracked, or
// new and not ignored), and the language tables of this build.
TEST(TreeCopy, SampleHomeCopyHoldsWhatGitListsAndTheBuiltTables) {
    const QString git = QStandardPaths::findExecutable("git");
    if (git.isEmpty()) GTEST_SKIP() << "no git";
    QProcess p;
    p.setWorkingDirectory(NUBIVANE_SOURCE_DIR);
    p.start(git, {"ls-files", "--cached", "--others", "--exclude-per-directory=.gitignore", "--", "demo"});
    ASSERT_TRUE(p.waitForFinished(60000));
    if (p.exitCode() != 0) GTEST_SKIP() << "not a git work tree";
    std::set<QString> listed;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QString relative = line.mid(QString("demo/").size());
        // hidden files are not copied; a file deleted in the work tree is not there to copy
        if (!relative.section('/', -1).startsWith('.') && QFile::exists(QString(NUBIVANE_SOURCE_DIR) + "/" + line))
            listed.insert(relative);
    }
    ASSERT_FALSE(listed.empty());
    for (const QString& t : QDir(QString(NUBIVANE_BINARY_DIR) + "/lang").entryList({"NUBIVANE.*"}, QDir::Files))
        listed.insert(t);

    nv::test::TempDir tmp;
    ASSERT_TRUE(nv::test::CopyDemoHome(tmp.path() + "/home"));
    EXPECT_EQ(FilesBelow(tmp.path() + "/home"), listed);
    for (const char* t : {"NUBIVANE.De1", "NUBIVANE.De2", "NUBIVANE.En1", "NUBIVANE.En2"})
        EXPECT_EQ(nv::test::ReadFileBytes((tmp.path() + "/home/" + t).toStdString()),
                  nv::test::ReadFileBytes(std::string(NUBIVANE_BINARY_DIR) + "/lang/" + t))
            << t;
}

}  // namespace
