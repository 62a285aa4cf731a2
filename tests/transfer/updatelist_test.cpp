// Update package lists and the installation of downloaded packages into a
// temporary home directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QStandardItemModel>

#include "foundation/dfiles.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "test_support.h"
#include "transfer/updatelist.h"
#include "zip_test_util.h"

namespace nv {
namespace {

using ziptest::RunProgramFor;
using ziptest::Tree;

// Wraps EncodeDate so expected dates read as year, month, day; the result is a day count, compared
// as a double and shifted by fractions of a day in the tests below.
TDateTime Day(int y, int m, int d) {
    return EncodeDate(y, m, d);
}

// Accepted lines may use tabs and runs of blanks, may end in CR or CR LF, and keep the name's
// case. Refused ones cover a date that is not eight digits or not a calendar day (month 13, 30
// February), a missing archive, an archive with a directory part, a target that climbs out with
// "..", is absolute or carries a drive, a control character in the name, and the empty line.
TEST(ParseVersionLine, SplitsValidLinesAndRefusesTheRest) {
    struct Case {
        std::string line;
        bool ok;
        std::string name, archive, target;
    };
    // The target is the rest of the line after the archive, so "icn small" keeps its inner blank
    // while the trailing CR is dropped.
    const std::vector<Case> cases = {
        {"20240315 core core.zip bin\\tools", true, "core", "core.zip", "bin\\tools"},
        {"20240315 core core.zip", true, "core", "core.zip", ""},
        {"20240315 core core.zip\r\n", true, "core", "core.zip", ""},
        {"20240315\tmaps  maps.zip   icn small\r", true, "maps", "maps.zip", "icn small"},
        {"20240315 Core core.zip doc/sub", true, "Core", "core.zip", "doc/sub"},
        {"2024031 core core.zip", false, "", "", ""},
        {"20241315 core core.zip", false, "", "", ""},
        {"20240230 core core.zip", false, "", "", ""},
        {"2024031x core core.zip", false, "", "", ""},
        {"20240315 core", false, "", "", ""},
        {"20240315 core ../core.zip", false, "", "", ""},
        {"20240315 core dir\\core.zip", false, "", "", ""},
        {"20240315 core core.zip ..\\outside", false, "", "", ""},
        {"20240315 core core.zip a\\..\\..\\outside", false, "", "", ""},
        {"20240315 core core.zip /etc", false, "", "", ""},
        {"20240315 core core.zip \\etc", false, "", "", ""},
        {"20240315 core core.zip C:\\x", false, "", "", ""},
        {"20240315 co\x01re core.zip", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const auto& c : cases) {
        std::string name, target, archive;
        TDateTime date = 0;
        EXPECT_EQ(ParseVersionLine(c.line, name, date, target, archive), c.ok) << c.line;
        // Outputs are checked only on accepted lines, and every accepted case carries 20240315, so
        // one fixed day serves as the expected date.
        if (!c.ok) continue;
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(archive, c.archive);
        EXPECT_EQ(target, c.target);
        EXPECT_DOUBLE_EQ(date, Day(2024, 3, 15));
    }
}

// Each test gets a new home under a temporary directory, registered with the platform and in the
// global HomeDir, a scripted prompter and a TVersionCheck initialised for that home.
class UpdateListTest : public ::testing::Test {
protected:
    // The home must exist and be registered before InitVersionCheck, which creates updates/tmp
    // under it.
    void SetUp() override {
        // The home one level down, so that its parent is ours to check too.
        ASSERT_TRUE(tmp_.isValid());
        ASSERT_TRUE(QDir().mkpath(Home()));
        savedHome_ = HomeDir;
        platform::SetHomeDirectory(Home().toStdString());
        // HomeDir gets a trailing backslash, matching the backslash-style relative paths, such as
        // the one Log passes to NativePath.
        HomeDir = Home().toStdString() + "\\";
        platform::SetCurrentPrompter(&prompter_);
        InitVersionCheck(vc_);
    }
    // Detaches the prompter before the fixture member it points to goes away, and restores the
    // HomeDir saved in SetUp so that later tests do not see this temporary home.
    void TearDown() override {
        platform::SetCurrentPrompter(nullptr);
        platform::SetHomeDirectory({});
        HomeDir = savedHome_;
    }
    QString Home() const { return tmp_.path() + "/home"; }
    std::string HomePath(const QString& rel) const { return (Home() + "/" + rel).toStdString(); }
    void WriteHome(const QString& rel, const std::string& bytes) {
        ASSERT_TRUE(test::WriteFileBytes(HomePath(rel), bytes));
    }
    std::string ReadHome(const QString& rel) const { return test::ReadFileBytes(HomePath(rel)); }
    // Row order is kept, so tests compare the order of the marked packages as well as which ones
    // are marked.
    std::vector<std::string> Checked(const QStandardItemModel& model) const {
        std::vector<std::string> names;
        for (int i = 0; i < model.rowCount(); ++i)
            if (model.item(i)->checkState() == Qt::Checked) names.push_back(model.item(i)->text().toStdString());
        return names;
    }
    // The program's log.
    std::string Log() const { return test::ReadFileBytes(NativePath("log\\nubivane.log")); }

    nv::test::TempDir tmp_;
    // HomeDir as it was before SetUp; TearDown puts it back.
    std::string savedHome_;
    // Collects whatever the code under test would show in message boxes; the install test expects
    // none.
    platform::ScriptedPrompter prompter_;
    TVersionCheck vc_;
    // The check list that RefreshUpdateList and MarkNewerPackages fill, one row per package.
    QStandardItemModel checks_;
};

// SetUp has already run InitVersionCheck, so this checks what it created and the list name it
// chose.
TEST_F(UpdateListTest, InitCreatesTheUpdateFolders) {
    EXPECT_TRUE(QFileInfo(Home() + "/updates/tmp").isDir());
    std::string name;
    UpdateListFileName(vc_, name);
    EXPECT_EQ(name, "update.lst");
}

// Without a version.lst nothing is marked: the server's entries become the installed list. The
// update list is consumed, and an empty target is written as an empty field, so "20240301 core
// core.zip" comes back as "20240301 core core.zip \r\n".
TEST_F(UpdateListTest, FirstCheckMarksNothingAndRecordsTheServerVersions) {
    WriteHome("update.lst", "20240301 core core.zip\r\n20240302 maps maps.zip icn\r\n");
    RefreshUpdateList(vc_, checks_);
    EXPECT_EQ(vc_.count, 2);
    EXPECT_EQ(checks_.rowCount(), 2);
    EXPECT_TRUE(Checked(checks_).empty());
    EXPECT_FALSE(QFileInfo::exists(Home() + "/update.lst"));
    EXPECT_EQ(ReadHome("version.lst"), "20240301 core core.zip \r\n20240302 maps maps.zip icn\r\n");
}

TEST_F(UpdateListTest, NewerMeansMoreThanATenthOfADayLater) {
    // the server dates lie at midnight; the installed ones are set directly
    WriteHome("version.lst", "20240301 seed seed.zip\r\n");
    WriteHome("update.lst",
              "20240310 same same.zip\r\n20240310 tenth tenth.zip\r\n20240310 older older.zip\r\n"
              "20240310 fresh fresh.zip\r\n20240310 ahead ahead.zip\r\n");
    ReadUpdateList(vc_);
    ReadVersionList(vc_);
    SetInstalledDate(vc_, "same", Day(2024, 3, 10));
    SetInstalledDate(vc_, "tenth", Day(2024, 3, 10) - 0.1);
    SetInstalledDate(vc_, "older", Day(2024, 3, 10) - 0.1001);
    SetInstalledDate(vc_, "ahead", Day(2024, 3, 11));
    // "fresh" is not in version.lst: new on the server
    EXPECT_TRUE(MarkNewerPackages(vc_, checks_));
    EXPECT_EQ(Checked(checks_), (std::vector<std::string>{"older", "fresh"}));

    QStandardItemModel none;
    SetInstalledDate(vc_, "older", Day(2024, 3, 10));
    SetInstalledDate(vc_, "fresh", Day(2024, 3, 10));
    // Once "older" and "fresh" carry the server date, nothing is marked and the call returns
    // false.
    EXPECT_FALSE(MarkNewerPackages(vc_, none));
}

TEST_F(UpdateListTest, BadLinesAndPackagesPastTheTableAreSkippedWithALogLine) {
    // The non-date line and the archive with a directory part are refused; of the 23 valid
    // packages, only those that fit the table are kept, p21 being the last.
    std::string list = "garbage line\r\n20240301 bad ../bad.zip\r\n";
    for (int i = 1; i <= 23; ++i) list += "20240301 p" + std::to_string(i) + " p" + std::to_string(i) + ".zip\r\n";
    list += std::string(3000000, '\x01');  // a binary tail without line ends
    WriteHome("version.lst", "");
    WriteHome("update.lst", list);
    ReadUpdateList(vc_);
    EXPECT_EQ(vc_.count, TVersionCheck::kMaxPackages);
    EXPECT_EQ(vc_.packages.back().name, "p21");
    const std::string log = Log();
    EXPECT_NE(log.find("garbage line"), std::string::npos);
    EXPECT_NE(log.find("p22"), std::string::npos);
    EXPECT_NE(log.find("p23"), std::string::npos);
    // Each refused line and each dropped package gets its own log line, yet the 3,000,000-byte
    // tail without a line end must not be copied into the log whole.
    EXPECT_LT(log.size(), 2000u);
}

TEST_F(UpdateListTest, WriteVersionListRecordsDeclinedButNotFailedPackages) {
    vc_.count = 0;
    // The dates written below show the order of AddPackage's arguments: the installed date (0 for
    // none), then the server date.
    AddPackage(vc_, "declined", "declined.zip", 0, Day(2024, 3, 5), "");
    AddPackage(vc_, "failednew", "failednew.zip", 0, Day(2024, 3, 5), "");
    AddPackage(vc_, "failedold", "failedold.zip", Day(2024, 2, 1), Day(2024, 3, 5), "doc");
    AddPackage(vc_, "kept", "kept.zip", Day(2024, 2, 2), Day(2024, 3, 5), "icn\\small");
    vc_.packages[1].installFailed = true;
    vc_.packages[2].installFailed = true;
    // The installed date is written where there is one; without one, a package that did not fail
    // is written with its server date and a failed one is left out, as "failednew" is.
    WriteVersionList(vc_);
    EXPECT_EQ(ReadHome("version.lst"),
              "20240305 declined declined.zip \r\n20240201 failedold failedold.zip doc\r\n"
              "20240202 kept kept.zip icn\\small\r\n");
    EXPECT_FALSE(QFileInfo::exists(Home() + "/version.lst.tmp"));
}

// Adds MakePackage, which needs Info-ZIP's zip program on the path; a missing program or a failed
// run stops the test at the assertion.
class InstallTest : public UpdateListTest {
protected:
    // Builds updates/<name> with zip from files given as path -> content.
    void MakePackage(const QString& name, const std::map<QString, std::string>& files) {
        nv::test::TempDir src;
        for (const auto& [path, content] : files)
            ASSERT_TRUE(test::WriteFileBytes((src.path() + "/" + path).toStdString(), content));
        // Run inside the source tree with "-r" on ".", so entry names are relative to it, such as
        // "a/b/c/deep.txt".
        const auto r = RunProgramFor("zip", {"-q", "-r", Home() + "/updates/" + name, "."}, src.path());
        ASSERT_EQ(r.exitCode, 0);
    }
};

TEST_F(InstallTest, PackagesGoIntoTheirTargetsAndFailuresAreOfferedAgain) {
    // Every package is installed at 20240101, so each server entry at 20240301 is newer.
    WriteHome("version.lst",
              "20240101 core core.zip\r\n20240101 docs docs.zip doc\r\n20240101 junk junk.zip\r\n"
              "20240101 missing missing.zip\r\n20240101 evil evil.zip\r\n20240101 locked locked.zip lock\r\n"
              "20240101 ro ro.zip\r\n");
    // The archive is named "Core.ZIP" while the file on disk is core.zip, and it still installs;
    // the "..\x" target makes its line unparseable.
    WriteHome("update.lst",
              "20240301 core Core.ZIP\r\n20240301 docs docs.zip doc\r\n20240301 junk junk.zip\r\n"
              "20240301 missing missing.zip\r\n20240301 evil evil.zip\r\n20240301 locked locked.zip lock\r\n"
              "20240301 ro ro.zip\r\n20240301 outside outside.zip ..\\x\r\n");
    // The archive carries "Readme.TXT": it replaces this file under the existing name, leaving no
    // second copy in another case.
    WriteHome("README.txt", "old readme");
    MakePackage("core.zip", {{"Readme.TXT", "new readme"},
                             {"prog.ini", "ini"},
                             {"a/b/c/deep.txt", "three deep"},
                             {"a/top.txt", "one deep"}});
    MakePackage("docs.zip", {{"index.htm", "<html>"}, {"pics/logo.gif", "GIF89a"}});
    WriteHome("updates/junk.zip", "this is no archive");
    // The refused archive holds a harmless ok.txt besides its unsafe names; nothing of it may be
    // installed.
    QFile::copy(QString::fromStdString(test::DataPath("zip/unsafe.zip")), Home() + "/updates/evil.zip");
    // a read-only file whose place in the target is taken by a folder cannot move
    QFile::copy(QString::fromStdString(test::DataPath("zip/dos.zip")), Home() + "/updates/locked.zip");
    // A folder takes the place of ro.txt under lock, so the read-only file from the locked package
    // cannot move there.
    QDir().mkpath(Home() + "/lock/ro.txt");
    QFile::copy(QString::fromStdString(test::DataPath("zip/dos.zip")), Home() + "/updates/ro.zip");

    RefreshUpdateList(vc_, checks_);
    EXPECT_EQ(vc_.count, 7);  // the "..\x" target is no package
    std::vector<std::string> problems;
    // Failed packages come back in list order. "missing" has no downloaded archive and does not
    // count as failed; "locked" fails without adding a problem line.
    const auto failed = InstallDownloadedUpdates(vc_, &problems);
    EXPECT_EQ(failed, (std::vector<std::string>{"junk", "evil", "locked"}));
    // One summary instead of a box per entry: each cause names its package, an entry's also the entry.
    EXPECT_TRUE(prompter_.messages.empty());
    ASSERT_FALSE(problems.empty());
    // Only junk and evil produce problem lines, each starting with the package name and ": ".
    for (const std::string& p : problems) {
        const std::string package = p.substr(0, p.find(": "));
        EXPECT_TRUE(package == "junk" || package == "evil") << p;
        if (package == "evil") {
            // The unsafe-name cause must follow an entry name ("evil: <entry>: Unsafe file name
            // skipped!"), so the first ": " is not the one before the cause.
            EXPECT_NE(p.find(": Unsafe file name skipped!"), p.find(": ")) << p;
        }
    }
    // ok.txt is a safe name and must never be reported as unsafe.
    EXPECT_EQ(std::count(problems.begin(), problems.end(), "evil: ok.txt: Unsafe file name skipped!"), 0);

    const auto home = Tree(Home());
    EXPECT_EQ(home.at("README.txt"), "new readme");
    EXPECT_FALSE(home.count("readme.txt"));
    EXPECT_EQ(home.at("prog.ini"), "ini");
    EXPECT_EQ(home.at("a/b/c/deep.txt"), "three deep");
    EXPECT_EQ(home.at("a/top.txt"), "one deep");
    EXPECT_EQ(home.at("doc/index.htm"), "<html>");
    EXPECT_EQ(home.at("doc/pics/logo.gif"), "GIF89a");
    EXPECT_FALSE(home.count("ok.txt"));  // nothing of the refused package
    EXPECT_FALSE(QFileInfo::exists(Home() + "/updates/tmp"));
    struct stat st {};
    ASSERT_EQ(::stat(HomePath("ro.txt").c_str(), &st), 0);
    // No write bit for owner, group or others: the entry's read-only attribute survives
    // installation.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    // nothing outside the home directory: its parent has only the home itself
    EXPECT_FALSE(QFileInfo::exists(Home() + "/../x"));

    // Installed packages now carry the server date and keep the server's spelling "Core.ZIP";
    // failed and missing ones keep 20240101.
    WriteVersionList(vc_);
    EXPECT_EQ(ReadHome("version.lst"),
              "20240301 core Core.ZIP \r\n20240301 docs docs.zip doc\r\n20240101 junk junk.zip \r\n"
              "20240101 missing missing.zip \r\n20240101 evil evil.zip \r\n20240101 locked locked.zip lock\r\n"
              "20240301 ro ro.zip \r\n");
    // the next check offers the failed and the missing ones again
    WriteHome("update.lst",
              "20240301 core core.zip\r\n20240301 docs docs.zip doc\r\n20240301 junk junk.zip\r\n"
              "20240301 missing missing.zip\r\n20240301 evil evil.zip\r\n20240301 locked locked.zip lock\r\n"
              "20240301 ro ro.zip\r\n");
    QStandardItemModel again;
    RefreshUpdateList(vc_, again);
    // Their recorded dates are still two months older than the server's, so the failed and the
    // missing packages are offered again while the installed ones are not.
    EXPECT_EQ(Checked(again), (std::vector<std::string>{"junk", "missing", "evil", "locked"}));
}

// Stale files, including those in a subfolder, are removed from updates/tmp before unpacking, so
// only new.txt reaches the target; a success sets the installed date to the server date.
TEST_F(InstallTest, TemporaryFolderIsEmptiedBeforeAPackage) {
    WriteHome("updates/tmp/stale.txt", "left from an earlier run");
    WriteHome("updates/tmp/old/stale2.txt", "left too");
    vc_.count = 0;
    AddPackage(vc_, "one", "one.zip", 0, Day(2024, 3, 1), "pkg");
    MakePackage("one.zip", {{"new.txt", "new"}});
    EXPECT_TRUE(InstallDownloadedUpdates(vc_).empty());
    const auto tree = Tree(Home() + "/pkg");
    EXPECT_EQ(tree, (std::map<std::string, std::string>{{"new.txt", "new"}}));
    EXPECT_DOUBLE_EQ(vc_.packages[0].installed, Day(2024, 3, 1));
}

// A "Maps" package brings its map list: the map the forecaster added to the
// installed one stays, the package's definitions win for the maps it names.
TEST_F(InstallTest, AMapsPackageKeepsTheUsersOwnMaps) {
    // The installed list defines World and the forecaster's own My_Alps.
    WriteHome("map/map.cfg", "World world  -180.000  180.000  90.000 -90.000  0    0  800  400\r\n"
                             "My_Alps alps     5.000   17.000  49.000  44.000  0   11  800  600\r\n");
    vc_.count = 0;
    AddPackage(vc_, "Maps", "maps.zip", 0, Day(2024, 3, 1), "map");
    MakePackage("maps.zip", {{"MAP.CFG", "world world  -170.000  170.000  80.000 -80.000  0    0  800  400\r\n"
                                         "Europe europe  -20.000   40.000  70.000  30.000  0   10  800  600\r\n"},
                             {"europe.gif", "GIF89a"}});
    EXPECT_TRUE(InstallDownloadedUpdates(vc_).empty());
    const auto tree = Tree(Home() + "/map");
    // The package's lines come first in their own order; World, which the package's world line
    // also names, is replaced, and My_Alps is appended.
    EXPECT_EQ(tree.at("map.cfg"), "world world  -170.000  170.000  80.000 -80.000  0    0  800  400\r\n"
                                  "Europe europe  -20.000   40.000  70.000  30.000  0   10  800  600\r\n"
                                  "My_Alps alps     5.000   17.000  49.000  44.000  0   11  800  600\r\n");
    // The archive's MAP.CFG is merged into map.cfg rather than stored beside it.
    EXPECT_FALSE(tree.count("MAP.CFG"));
    EXPECT_EQ(tree.at("europe.gif"), "GIF89a");
    // the log names the file as it lies here, not in a mix of separators
    const std::string log = Log();
    // My_Alps is the one map of its own that is kept, hence "keeps 1 maps".
    EXPECT_NE(log.find("update: " + HomePath("map/map.cfg") + " keeps 1 maps of its own"), std::string::npos) << log;
}

}  // namespace
}  // namespace nv
