// The FTP window on the offscreen platform: session editor and job progress.
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "peers.h"
#include "platform/cp1252.h"
#include "platform/prompter.h"
#include "transfer/ui/ftpdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include "support/test_support.h"

using namespace nv::transfer;
using nv::platform::Answer;

namespace {

// Converts a language-table text from CP1252 to a QString, so it can be compared with widget text.
QString Text(int n) { return nv::platform::FromCp1252(nv::GetLangText(n)); }

class FtpDlgTest : public ::testing::Test {
protected:
    // HomeDir points at a temporary directory with a trailing backslash, and a scripted prompter
    // answers the dialogs. TearDown restores both and clears the job view.
    void SetUp() override {
        savedHome = nv::HomeDir;
        nv::HomeDir = home.path().toStdString() + "\\";
        nv::platform::SetCurrentPrompter(&prompter);
        FtpInitTable(t);
    }
    void TearDown() override {
        nv::platform::SetCurrentPrompter(nullptr);
        nv::HomeDir = savedHome;
        SetFtpJobView(nullptr);
    }
    // The pyftpdlib tests are skipped when the module cannot be imported.
    bool PyFtpd() {
        QProcess probe;
        probe.start("/usr/bin/python3", {"-c", "import pyftpdlib"});
        probe.waitForFinished(10000);
        return probe.exitCode() == 0;
    }
    nv::test::TempDir home;
    std::string savedHome;
    nv::platform::ScriptedPrompter prompter;
    TFtpSessionTable t;
};

TEST_F(FtpDlgTest, EditorListsEditsStoresAndDeletesSessions) {
    // The sessions fill slots 1, 2 and 3. Clearing slot 2's name marks that slot deleted.
    FtpAddSession(t, "zeta", "z.example.org", "", "/z/", "zl", "zpw", "zed");
    FtpAddSession(t, "gone", "g", "", "", "", "", "");
    t.Sessions[2].Name.clear();  // a deleted slot is not listed
    FtpAddSession(t, "Alpha", "a.example.org", "", "/pub/", "al", "secret", "anna");
    t.Current = 1;
    TFTPDlg dlg(t);
    dlg.show();
    dlg.FormShow();
    QStringList names;
    for (int i = 0; i < dlg.SessionList->count(); ++i) names << dlg.SessionList->item(i)->text();
    // Names are listed upper-case and sorted, and the list starts on the current session, slot 1.
    EXPECT_EQ(names, QStringList({"ALPHA", "ZETA"}));
    EXPECT_EQ(dlg.SessionList->currentItem()->text(), "ZETA");
    EXPECT_EQ(dlg.HostEdit->text(), "z.example.org");

    // Selection ignores case, so "alpha" selects slot 3. The fields stay read-only and grey until
    // Edit.
    dlg.SessionClick("alpha");
    EXPECT_EQ(t.Current, 3);
    EXPECT_EQ(dlg.PasswordEdit->text(), "secret");
    // The password is masked with one # per character.
    EXPECT_EQ(dlg.PasswordEdit->displayText(), "######");
    EXPECT_TRUE(dlg.HostEdit->isReadOnly());
    EXPECT_EQ(dlg.HostEdit->palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));

    dlg.EditClick();
    EXPECT_FALSE(dlg.HostEdit->isReadOnly());
    EXPECT_TRUE(dlg.EditBtn->isHidden());
    dlg.HostEdit->setText("new.example.org");
    // OK with an unchanged name updates that slot in place, so the count stays 3.
    dlg.OKClick();
    EXPECT_TRUE(dlg.HostEdit->isReadOnly());
    EXPECT_EQ(t.Sessions[3].Host, "new.example.org");
    EXPECT_EQ(t.Count, 3);

    // A new name takes a new slot.
    dlg.EditClick();
    // The name is trimmed. A name not in the table takes the new slot 4, copying the other fields.
    dlg.NameEdit->setText("  beta ");
    dlg.OKClick();
    EXPECT_EQ(t.Count, 4);
    EXPECT_EQ(t.Current, 4);
    EXPECT_EQ(t.Sessions[4].Name, "beta");
    EXPECT_EQ(t.Sessions[4].Password, "secret");
    EXPECT_EQ(dlg.SessionList->findItems("BETA", Qt::MatchExactly).size(), 1);

    dlg.ExternalClick(true);
    EXPECT_TRUE(t.Sessions[4].External);
    prompter.files.push_back("/usr/bin/tnftp");
    dlg.ProgramClick();
    EXPECT_EQ(dlg.ProgramEdit->text(), "/usr/bin/tnftp");

    // Delete asks first; No keeps the session.
    dlg.SessionList->setCurrentItem(dlg.SessionList->findItems("ZETA", Qt::MatchExactly).front());
    // The first answer, No, keeps the session. The Delete key then asks again, and Yes clears the
    // slot's name.
    prompter.answers = {Answer::No, Answer::Yes};
    dlg.DeleteSession();
    EXPECT_EQ(t.Sessions[1].Name, "zeta");
    QTest::keyClick(dlg.SessionList, Qt::Key_Delete);
    EXPECT_EQ(t.Sessions[1].Name, "");
    EXPECT_TRUE(dlg.SessionList->findItems("ZETA", Qt::MatchExactly).isEmpty());
    ASSERT_EQ(prompter.questions.size(), 2u);
    EXPECT_EQ(prompter.questions[0], nv::GetLangText(1879));
}

TEST_F(FtpDlgTest, ShowConfigReturnsTheLastSelectedName) {
    FtpAddSession(t, "one", "h1", "", "", "", "", "");
    FtpAddSession(t, "two", "h2", "", "", "", "", "");
    QLineEdit edit;
    // ShowConfig runs modally, so a zero-delay timer acts inside its loop to pick ONE and accept.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TFTPDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->SessionClick("ONE");
        dlg->accept();
    });
    std::string name = "two";
    // The chosen name is written back both to name and to the edit.
    TFTPDlg::ShowConfig(name, &edit, t);
    EXPECT_EQ(name, "one");
    EXPECT_EQ(edit.text(), "one");
}

TEST_F(FtpDlgTest, ConnectListsTheRemoteFolderAndDisconnectLogsOut) {
    if (!PyFtpd()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
    nv::test::TempDir server;
    QDir().mkpath(server.path() + "/pub");
    Peer peer;
    const int port = peer.StartScript("ftp_server.py", {server.path()});
    ASSERT_GT(port, 0);
    FtpAddSession(t, "srv", "127.0.0.1:" + std::to_string(port), "", "pub", "", "secret", "user");
    TFTPDlg dlg(t);
    dlg.FtpClient.PassiveMode = true;
    dlg.FormShow();
    dlg.ConnectClick();
    EXPECT_FALSE(dlg.ConnectBtn->isEnabled());
    EXPECT_TRUE(dlg.DisconnectBtn->isEnabled());
    // Connecting queues the login and the listing. The wait ends when the queue is empty, the
    // client is ready, and the listing's 226 reply is shown.
    ASSERT_TRUE(WaitFor([&] { return t.Commands.empty() && dlg.FtpClient.State() == fsReady && dlg.ReplyMemo->toPlainText().contains("226"); }));
    EXPECT_TRUE(dlg.ReplyMemo->toPlainText().contains("230"));
    EXPECT_EQ(dlg.FtpClient.TransferTimeout, 1092);
    EXPECT_EQ(dlg.FtpClient.SentLines.front(), "USER user");
    // The session folder "pub" gets a trailing slash in the CWD command.
    EXPECT_NE(std::find(dlg.FtpClient.SentLines.begin(), dlg.FtpClient.SentLines.end(), "CWD pub/"),
              dlg.FtpClient.SentLines.end());
    EXPECT_EQ(dlg.FtpClient.SentLines.back(), "LIST");
    dlg.DisconnectClick();
    EXPECT_EQ(dlg.FtpClient.State(), fsClosed);
    EXPECT_TRUE(dlg.ConnectBtn->isEnabled());
    EXPECT_FALSE(dlg.DisconnectBtn->isEnabled());
}

// The job window: its caption, only status and progress bars, at the top left;
// Esc empties the queue and logs out.
TEST_F(FtpDlgTest, JobWindowShowsProgressAndEscEndsTheJob) {
    if (!PyFtpd()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
    nv::test::TempDir server, dl;
    for (int i = 0; i < 20; ++i) std::ofstream(server.path().toStdString() + "/f" + std::to_string(i) + ".dat") << i;
    Peer peer;
    const int port = peer.StartScript("ftp_server.py", {server.path()});
    ASSERT_GT(port, 0);
    FtpAddSession(t, "srv", "127.0.0.1:" + std::to_string(port), "", "", dl.path().toStdString(), "secret", "user");
    t.Aliases.push_back("update=srv");
    for (int i = 0; i < 20; ++i) FtpAddGet(t, "f" + std::to_string(i) + ".dat", "f" + std::to_string(i) + ".dat");
    InstallTransferWindows();
    TFTPDlg* seen = nullptr;
    QString caption;
    bool editorHidden = false;
    QPoint at;
    QTimer poll;
    // A 1 ms timer runs during the blocking FtpExecute. Once a job window shows the second
    // download under way, it records that window's state a single time and presses Esc.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<TFTPDlg*>(w);
            if (!d || !d->isVisible() || seen) continue;
            if (!d->Panel2->text().startsWith("get f1.dat")) continue;  // the job is under way
            seen = d;
            caption = d->windowTitle();
            editorHidden = d->EditorPanel->isHidden() && d->ReplyMemo->isHidden() && d->ProgressBar->isVisible();
            at = d->pos();
            QTest::keyClick(d, Qt::Key_Escape);
        }
    });
    poll.start(1);
    EXPECT_TRUE(FtpExecute(t, "update"));
    poll.stop();
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(editorHidden);
    EXPECT_EQ(at, QPoint(0, 0));
    // Esc emptied the queue, so some but not all of the twenty files arrived. The error file was
    // written, and no log file was.
    EXPECT_TRUE(t.Commands.empty());
    const int fetched = static_cast<int>(QDir(dl.path()).entryList(QDir::Files).size());
    EXPECT_GE(fetched, 1);
    EXPECT_LT(fetched, 20);
    EXPECT_TRUE(QFile::exists(home.path() + "/ftp.err"));
    EXPECT_FALSE(QFile::exists(home.path() + "/ftp.log"));
    EXPECT_EQ(caption, "user logged on to 127.0.0.1");

    // Before the login the window shows its own caption, half the screen wide.
    TFTPDlg window(t);
    // A window attached to a job before any login shows its own caption at half the screen width,
    // and the job saves that caption.
    TFtpJobRunner job(t, window.FtpClient);
    window.Attach(job);
    EXPECT_EQ(window.windowTitle(), Text(1871));
    EXPECT_EQ(window.width(), QGuiApplication::primaryScreen()->availableGeometry().width() / 2);
    EXPECT_EQ(job.SavedCaption, Text(1871).toStdString());
    window.Detach();
}

TEST_F(FtpDlgTest, FetchUpdateTellsWhetherANewCopyArrived) {
    if (!PyFtpd()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
    nv::test::TempDir server;
    std::ofstream(server.path().toStdString() + "/ftp.ini") << "[x]\r\n";
    Peer peer;
    const int port = peer.StartScript("ftp_server.py", {server.path()});
    ASSERT_GT(port, 0);
    FtpAddSession(t, "srv", "127.0.0.1:" + std::to_string(port), "", "", "", "secret", "user");
    // Without an "update" alias nothing is fetched, and the prompter shows one message.
    EXPECT_FALSE(FtpFetchUpdate(t));  // no alias "update"
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], "ftp.ini " + nv::GetLangText(1881));

    t.Aliases.push_back("update=srv");
    TFTPDlg dlg(t);
    dlg.show();
    const bool master = nv::MasterMode;
    nv::MasterMode = true;  // keeps the log as "ftp.lo~"
    // EmergencyClick runs the fetch and hides the window.
    dlg.EmergencyClick();
    nv::MasterMode = master;
    EXPECT_FALSE(dlg.isVisible());
    // The history lines first, then the server's replies.
    std::ifstream logFile(home.path().toStdString() + "/ftp.lo~", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    const auto history = log.find(" : Downloading ftp.ini\r\n");
    const auto reply = log.find("230 ");
    ASSERT_NE(history, std::string::npos) << log;
    ASSERT_NE(reply, std::string::npos) << log;
    EXPECT_LT(history, reply);
    // The password never appears in the log.
    EXPECT_EQ(log.find("secret"), std::string::npos);
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[1], "ftp.ini " + nv::GetLangText(1880));
    std::ifstream in(home.path().toStdString() + "/ftp.ini");
    std::string line;
    std::getline(in, line);
    // The file arrives byte for byte, with its CR kept.
    EXPECT_EQ(line, "[x]\r");

    QFile::remove(server.path() + "/ftp.ini");  // gone on the server: the old copy stays, not "fetched"
    EXPECT_FALSE(FtpFetchUpdate(t));
    EXPECT_EQ(prompter.messages.back(), "ftp.ini " + nv::GetLangText(1881));
    EXPECT_TRUE(QFile::exists(home.path() + "/ftp.ini"));
}

}  // namespace
