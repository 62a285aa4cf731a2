// The online update against pyftpdlib on 127.0.0.1: the check lists newer
// packages, the download installs them, nothing fetched is ever a program to
// run, and the password stays out of every file the program writes.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardItemModel>
#include <QTabWidget>
#include <filesystem>
#include <fstream>

#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "settings_fixture.h"
#include "test_support.h"
#include "settings/metini.h"
#include "shell/onlineupdate.h"
#include "shell/ui/aboutbox.h"
#include "transfer/ftpsessions.h"
#include "transfer/peers.h"
#include "transfer/updatelist.h"

namespace nv {
namespace {

using test::ReadFileBytes;
using test::WriteFileBytes;

// The password the local server demands. ExpectNoPasswordOnDisk searches written files for this
// exact string, so it must be distinctive enough not to turn up in any file by chance.
constexpr const char* kPassword = "Upd-Secret-4711";

class OnlineUpdateTest : public test::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        QProcess probe;
        probe.start("/usr/bin/python3", {"-c", "import pyftpdlib"});
        probe.waitForFinished(10000);
        // GTEST_SKIP inside SetUp stops the test body from running, so a host without
        // python3-pyftpdlib or the zip tool reports a skip instead of a failure; nothing after
        // this line is prepared then.
        if (probe.exitCode() != 0 || !HasProgram("zip")) GTEST_SKIP() << "python3-pyftpdlib or zip missing";
        transfer::FtpInitTable(transfer::FtpSessions());
        // folder_ is the remote folder "nubivane3" under the server root. It ends in a slash
        // because Package and the listing writes append file names to it directly.
        folder_ = Native("ftproot/nubivane3/");
        QDir().mkpath(QString::fromStdString(folder_));
        // Packages zipped from content of their own.
        Package("maps.zip", {{"europe.cfg", "map europe"}, {"sub/alps.cfg", "map alps"}});
        Package("icons.zip", {{"new.icb", "icons"}});
        Package("Nubivane-Program.zip", {{"readme.txt", "program notes"}});
        // Both files sit on the server only as bait: notzip.zip serves the broken-archive test,
        // and unpack.exe is checked never to be fetched.
        WriteFileBytes(folder_ + "notzip.zip", "this is no zip archive");
        WriteFileBytes(folder_ + "unpack.exe", "MZ not to be fetched");
        // The server's listing. Maps and Program are dated after the local version.lst and Icons
        // is equal. The two Evil lines climb out of the folder, one in the archive name and one in
        // the target directory, and the tests expect neither to reach version.lst.
        WriteFileBytes(folder_ + "update.lst",
                 "20240310 Maps maps.zip map\r\n"
                 "20240101 Icons icons.zip icn\r\n"
                 "20240312 Program Nubivane-Program.zip doc\r\n"
                 "20240312 Evil ../evil.zip\r\n"
                 "20240312 Evil2 evil2.zip ../../outside\r\n");
        // The local record of installed packages, with every entry dated 20240101, so Maps
        // (20240310) and Program (20240312) count as newer and Icons does not.
        WriteFileBytes(Native("version.lst"), "20240101 Maps maps.zip map\r\n20240101 Icons icons.zip icn\r\n"
                                        "20240101 Program Nubivane-Program.zip doc\r\n");
        Program().update_user = "upd";
        Program().update_password = kPassword;
        // Must match the directory under ftproot that folder_ names, or the server has nothing to
        // list.
        Program().update_folder = "nubivane3";
        InitVersionCheck(VersionCheck);
    }
    void TearDown() override {
        RemoveAboutBox();
        SettingsTest::TearDown();
    }
    // Writes each file under pkgsrc/<zip>/ and zips from that directory, so paths such as
    // sub/alps.cfg stay relative inside the archive. A failed ASSERT here returns only from this
    // helper, not from the test.
    void Package(const std::string& zip, const std::vector<std::pair<std::string, std::string>>& files) {
        const std::string src = Native("pkgsrc/" + zip + "/");
        QStringList names;
        for (const auto& [name, text] : files) {
            WriteFileBytes(src + name, text);
            names << QString::fromStdString(name);
        }
        QProcess z;
        z.setWorkingDirectory(QString::fromStdString(src));
        z.start("zip", QStringList{"-q", QString::fromStdString(folder_ + zip)} + names);
        ASSERT_TRUE(z.waitForFinished(10000));
        ASSERT_EQ(z.exitCode(), 0);
    }
    // Starts update_ftp_server.py serving ftproot for user upd with kPassword, logging to
    // ftpd.log, and points update_server at the port it returns. A port of zero or less means the
    // script did not start, although update_server is still set.
    bool StartServer() {
        const int port = peer_.StartScript("update_ftp_server.py", {QString::fromStdString(Native("ftproot")), "upd",
                                                                      kPassword, QString::fromStdString(Native("ftpd.log"))});
        Program().update_server = "127.0.0.1:" + std::to_string(port);
        return port > 0;
    }
    // Flattens the model to (text, ticked) pairs in row order, so a whole list compares with one
    // EXPECT_EQ.
    static std::vector<std::pair<std::string, bool>> Rows(const QStandardItemModel& m) {
        std::vector<std::pair<std::string, bool>> rows;
        for (int i = 0; i < m.rowCount(); ++i)
            rows.emplace_back(m.item(i)->text().toStdString(), m.item(i)->checkState() == Qt::Checked);
        return rows;
    }
    // No file under the home directory holds the password (the server's own log lies outside the check).
    void ExpectNoPasswordOnDisk() const {
        QDirIterator it(home_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            // The server's tree, its log and the package sources are written by the test itself
            // and may hold the password legitimately.
            if (f.contains("/ftproot/") || f.endsWith("ftpd.log") || f.contains("/pkgsrc/")) continue;
            EXPECT_EQ(ReadFileBytes(f.toStdString()).find(kPassword), std::string::npos) << f.toStdString();
        }
    }
    // Finds " name " in version.lst and returns the 8 characters before it. For "20240310 Maps
    // maps.zip map", " Maps " is found at 8, giving substr(0, 8) = "20240310". It returns empty
    // when the name is absent or too near the start to have a date.
    std::string VersionDate(const std::string& name) const {
        const std::string text = ReadFileBytes(Native("version.lst"));
        const size_t at = text.find(" " + name + " ");
        return at == std::string::npos || at < 8 ? std::string() : text.substr(at - 8, 8);
    }

    Peer peer_;
    std::string folder_;
};

TEST_F(OnlineUpdateTest, CheckAndDownloadInstallNewerPackagesOnly) {
    ASSERT_TRUE(StartServer());
    QStandardItemModel list;
    std::string error;
    ASSERT_TRUE(onlineupdate::CheckForUpdates(VersionCheck, list, error)) << error;
    // Icons is listed but unticked because its date equals the local one, and neither Evil line
    // becomes a row.
    const std::vector<std::pair<std::string, bool>> expected = {{"Maps", true}, {"Icons", false}, {"Program", true}};
    EXPECT_EQ(Rows(list), expected);

    // Only ticked rows are fetched; the returned vector names the packages that failed.
    const std::vector<std::string> failed = onlineupdate::DownloadUpdates(VersionCheck, list);
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(ReadFileBytes(NativePath("map\\europe.cfg")), "map europe");
    EXPECT_EQ(ReadFileBytes(NativePath("map\\sub\\alps.cfg")), "map alps");
    EXPECT_EQ(ReadFileBytes(NativePath("doc\\readme.txt")), "program notes");
    EXPECT_FALSE(QFileInfo(QString::fromStdString(NativePath("doc\\readme.txt"))).isExecutable());
    // Icons was never ticked, so its archive is not unpacked.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(NativePath("icn\\new.icb"))));
    EXPECT_EQ(VersionDate("Maps"), "20240310");
    EXPECT_EQ(VersionDate("Program"), "20240312");
    // An unticked package keeps its old date.
    EXPECT_EQ(VersionDate("Icons"), "20240101");
    EXPECT_EQ(ReadFileBytes(NativePath("version.lst")).find("Evil"), std::string::npos);
    // The program package is only unpacked: no unpacker is asked for or lies anywhere.
    EXPECT_EQ(ReadFileBytes(Native("ftpd.log")).find("unpack.exe"), std::string::npos);
    // unpack.exe may exist only in the server's own folder, never in any directory the download
    // wrote.
    QDirIterator it(home_.path(), {"unpack.exe"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) EXPECT_TRUE(it.next().contains("/ftproot/"));
    EXPECT_NE(ReadFileBytes(NativePath("log\\nubivane.log")).find("package manager"), std::string::npos);
    // After a successful download, every row is unticked.
    for (const auto& [name, checked] : Rows(list)) EXPECT_FALSE(checked) << name;
    ExpectNoPasswordOnDisk();
}

TEST_F(OnlineUpdateTest, MissingAndBrokenArchivesAreNamedAndKeepTheirDates) {
    // Both listings are overwritten: Maps now points at the archive that is no zip, and Gone at a
    // file never created on the server.
    WriteFileBytes(folder_ + "update.lst", "20240310 Maps notzip.zip map\r\n20240311 Gone gone.zip x\r\n");
    WriteFileBytes(Native("version.lst"), "20240101 Maps notzip.zip map\r\n20240101 Gone gone.zip x\r\n");
    ASSERT_TRUE(StartServer());
    QStandardItemModel list;
    std::string error;
    ASSERT_TRUE(onlineupdate::CheckForUpdates(VersionCheck, list, error)) << error;
    std::vector<std::string> problems;
    const std::vector<std::string> failed = onlineupdate::DownloadUpdates(VersionCheck, list, &problems);
    // Each failed package keeps its old date 20240101, and no map directory is created from the
    // broken archive.
    EXPECT_EQ(failed, (std::vector<std::string>{"Gone", "Maps"}));
    EXPECT_EQ(problems, (std::vector<std::string>{"Gone: not on the server", "Maps: Error reading Zipfile!"}));
    EXPECT_EQ(VersionDate("Maps"), "20240101");
    EXPECT_EQ(VersionDate("Gone"), "20240101");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(NativePath("map"))));
    ExpectNoPasswordOnDisk();
}

// A package whose download broke off (426) is logged and summed up as such,
// not as missing on the server; an archive that is none is named with its cause.
TEST_F(OnlineUpdateTest, BrokenDownloadsAndArchivesSayWhy) {
    Peer fault;
    const int port = fault.StartScript("ftp_fault.py", {"cut426"});
    ASSERT_GT(port, 0);
    Program().update_server = "127.0.0.1:" + std::to_string(port);
    // The listing is written into the home rather than served, and RefreshUpdateList builds the
    // rows from it without a check.
    WriteFileBytes(Native("update.lst"), "20240310 Cut cut.zip map\r\n");
    onlineupdate::InitUpdateServer();  // the check, which registers the session, is left out
    QStandardItemModel list;
    RefreshUpdateList(VersionCheck, list);
    std::vector<std::string> problems;
    EXPECT_EQ(onlineupdate::DownloadUpdates(VersionCheck, list, &problems), std::vector<std::string>{"Cut"});
    // The expected text carries the server's 426 reply, not "not on the server", which was the
    // wording for a missing file in the previous test.
    EXPECT_EQ(problems, std::vector<std::string>{"Cut: not loaded: 426 Connection closed; transfer aborted FTP Error: 426"});
    EXPECT_NE(ReadFileBytes(NativePath("log\\nubivane.log")).find("update package Cut not loaded: 426"), std::string::npos);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(NativePath("map"))));
}

// The update server went down after the check: each package says why, in
// words (no socket code), the later ones as well as the first.
TEST_F(OnlineUpdateTest, AServerDownAtTheDownloadSaysConnectionRefused) {
    // FreePort gives a port where nothing listens, so every connection to it is refused.
    Program().update_server = "127.0.0.1:" + std::to_string(FreePort());
    WriteFileBytes(Native("update.lst"), "20240310 Maps maps.zip map\r\n20240310 Icons icons.zip icn\r\n");
    onlineupdate::InitUpdateServer();
    QStandardItemModel list;
    RefreshUpdateList(VersionCheck, list);
    // No check ran here, so the rows are ticked by hand; otherwise nothing would be attempted.
    for (int i = 0; i < list.rowCount(); ++i) list.item(i)->setCheckState(Qt::Checked);
    std::vector<std::string> problems;
    EXPECT_EQ(onlineupdate::DownloadUpdates(VersionCheck, list, &problems), (std::vector<std::string>{"Maps", "Icons"}));
    const std::string refused = "not loaded: " + Program().update_server + ": connection refused";
    EXPECT_EQ(problems, (std::vector<std::string>{"Maps: " + refused, "Icons: " + refused}));
}

TEST_F(OnlineUpdateTest, AFailedCheckSaysWhy) {
    struct Case {
        const char* name;
        bool serverUp;
        const char* password;
        const char* cause;  // in the error
    };
    // One case points at a port with nothing listening; the other reaches the live server with a
    // wrong password and expects the 530 reply code in the error.
    for (const Case& c : {Case{"server down", false, kPassword, ": connection refused"},
                          Case{"wrong password", true, "wrong", " 530 "}}) {
        SCOPED_TRACE(c.name);
        if (c.serverUp) {
            ASSERT_TRUE(StartServer());
        } else {
            Program().update_server = "127.0.0.1:" + std::to_string(FreePort());
        }
        // Set after StartServer, so the server still expects kPassword while the program sends
        // c.password.
        Program().update_password = c.password;
        const std::string before = ReadFileBytes(Native("version.lst"));
        QStandardItemModel list;
        std::string error;
        EXPECT_FALSE(onlineupdate::CheckForUpdates(VersionCheck, list, error));
        EXPECT_NE(error.find(c.cause), std::string::npos) << error;
        // The file and the cause, not the job line with its local path.
        EXPECT_EQ(error.rfind(onlineupdate::CurrentUpdateServer().folder + "/update.lst: ", 0), 0u) << error;
        EXPECT_EQ(error.find(NativePath("update.lst")), std::string::npos) << error;
        EXPECT_EQ(error.find('\\'), std::string::npos) << error;
        if (!c.serverUp) {
            EXPECT_NE(error.find(Program().update_server), std::string::npos) << error;
        }
        EXPECT_EQ(list.rowCount(), 0);
        // A failed check leaves the list empty and version.lst byte for byte unchanged.
        EXPECT_EQ(ReadFileBytes(Native("version.lst")), before);
    }
}

// The installation's own password is sent to the installation's server only:
// a server the user names without a password gets none.
TEST_F(OnlineUpdateTest, TheInstallationsPasswordGoesToItsOwnServerOnly) {
    struct Case {
        const char* server;
        const char* password;
        bool installed;  // the installation's password is sent
        const char* sent;
    };
    // With neither server nor password, the installation's own password is used and must not be
    // empty. A named server without a password gets an empty one. A password the user gives is
    // sent as is, whether or not a server is named.
    for (const Case& c : {Case{"", "", true, ""}, Case{"127.0.0.1:2121", "", false, ""},
                          Case{"127.0.0.1:2121", "mine", false, "mine"}, Case{"", "mine", false, "mine"}}) {
        SCOPED_TRACE(std::string(c.server) + " / " + c.password);
        Program().update_server = c.server;
        Program().update_password = c.password;
        const onlineupdate::UpdateServer s = onlineupdate::CurrentUpdateServer();
        if (c.installed) {
            EXPECT_FALSE(s.password.empty());
        } else {
            EXPECT_EQ(s.password, c.sent);
        }
    }
}

TEST_F(OnlineUpdateTest, TheBoxChecksOnTheUpdatePageAndTellsTheOutcome) {
    ASSERT_TRUE(StartServer());
    ShowAboutBox();
    TAboutBox* box = AboutBox();
    ASSERT_NE(box, nullptr);
    // The box opens on the update page with the three listed packages, filled from the live
    // server.
    EXPECT_EQ(box->PageControl->currentWidget(), box->UpdatePage);
    ASSERT_EQ(box->Packages.rowCount(), 3);
    box->CheckBox2Click();  // nothing ticked: nothing fetched, and said so (no "update complete")
    box->DownLoadUpdates();
    ASSERT_FALSE(prompter_.messages.empty());
    // The message shown is text 9506 of the current language table.
    EXPECT_EQ(prompter_.messages.back(), GetLangText(9506));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(NativePath("map\\europe.cfg"))));
    box->PageControl->setCurrentWidget(box->VersionPage);
    // Switching to the version page sets the window title to text 1498.
    EXPECT_EQ(box->windowTitle().toStdString(), GetLangText(1498));
    box->accept();
    // After accept, version.lst still has content.
    EXPECT_FALSE(ReadFileBytes(Native("version.lst")).empty());
    ExpectNoPasswordOnDisk();
}

}  // namespace
}  // namespace nv
