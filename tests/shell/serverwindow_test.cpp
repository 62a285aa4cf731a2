// The main window with the real server roads: the automatic update brings new
// terms from a directory server and from a Swirlcast-like service, and loading
// a term first fetches its file (from the forecast source for a future term).
#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "demo_window_fixture.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dtime.h"
#include "foundation/dstring.h"
#include "shell/metini.h"
#include "shell/serversync.h"
#include "shell/termmodel.h"
#include "shell/ui/metview.h"
#include "transfer/peers.h"

using namespace nv;

namespace {

class ServerWindowTest : public nv::test::DemoWindowTest {
protected:
    void TearDown() override {
        TestAndClearAbort();  // closing the window asks running loops to stop
        DemoWindowTest::TearDown();
    }
    std::string Home(const std::string& rel) const { return (tmp.path() + "/home/").toStdString() + rel; }
    // A server copy of a demo file under another hour's name.
    static void Copy(const std::string& from, const std::string& to) {
        std::filesystem::create_directories(std::filesystem::path(to).parent_path());
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    }
    bool Exists(const std::string& rel) const { return QFile::exists(QString::fromStdString(NativePath(rel))); }
    // The window on, its automatic update every minute from the download service on port.
    static void ShowWithDownloadService(TMetViewForm& w, int port) {
        w.show();
        w.FormShow();
        Settings().DCB_server = "http://127.0.0.1:" + std::to_string(port) + "/swirlcast/_dcb/";
        Program().auto_update = 1;
        w.UpdateON();
    }
    std::string DemoDcb(const char* hour) const { return Home("dcb/1993/03/12/19930312") + hour + ".dcb"; }
};

TEST_F(ServerWindowTest, AutomaticUpdateBringsANewTermFromADirectoryServer) {
    const std::string server = (tmp.path() + "/server/").toStdString();
    Copy(DemoDcb("11"), server + "1993031210.DCB");
    TMetViewForm w;
    w.show();
    w.FormShow();
    Settings().DCB_server = server;
    Program().auto_update = 1;
    w.UpdateON();
    clock.AdvanceSeconds(61);
    w.TimerTimer();
    EXPECT_TRUE(Exists("DCB\\1993\\03\\12\\1993031210.DCB"));
    EXPECT_EQ(std::filesystem::file_size(NativePath("DCB\\1993\\03\\12\\1993031210.DCB")),
              std::filesystem::file_size(server + "1993031210.DCB"));
    ASSERT_NE(w.findChild<QAction*>("AboutMN"), nullptr);
    EXPECT_EQ(w.findChild<QAction*>("AboutMN")->text().toStdString(), GetLangText(361));
    w.close();
}

TEST_F(ServerWindowTest, LoadingATermFetchesItsFileFirst) {
    const std::string server = (tmp.path() + "/server/").toStdString();
    Copy(DemoDcb("11"), server + "1993031210.DCB");
    // The forecast source: "MOS" under its server folder.
    Copy(DemoDcb("12"), (tmp.path() + "/fcs/MOS/").toStdString() + "1993031215.dcb");
    TMetViewForm w;
    w.show();
    w.FormShow();
    Settings().DCB_server = server;
    Program().surfaceForecast.server = (tmp.path() + "/fcs/").toStdString();
    CurrentTerm().TermDateTime = SafeEncodeDateTime(1993, 3, 12, 10, 0, 0);
    w.GetTERMIN(TMetViewForm::Sender::None);
    EXPECT_TRUE(Exists("DCB\\1993\\03\\12\\1993031210.DCB"));
    // A term after now is a forecast term: its file comes from the forecast source.
    CurrentTerm().TermDateTime = SafeEncodeDateTime(1993, 3, 12, 15, 0, 0);
    w.GetTERMIN(TMetViewForm::Sender::None);
    EXPECT_TRUE(Exists(Program().surfaceForecast.pattern.substr(0, Program().surfaceForecast.pattern.rfind('\\') + 1) +
                       "1993031215.dcb"));
    w.close();
}

TEST_F(ServerWindowTest, AutomaticUpdateBringsANewTermFromTheDownloadService) {
    if (!QFile::exists("/usr/bin/python3") || !HasProgram("gzip")) GTEST_SKIP() << "python3 or gzip missing";
    const std::string root = (tmp.path() + "/www/").toStdString();
    const std::string dir = root + "swirlcast/_dcb/";
    Copy(DemoDcb("11"), dir + "1993031210.DCB");
    QProcess gz;
    gz.start("gzip", {QString::fromStdString(dir + "1993031210.DCB")});
    ASSERT_TRUE(gz.waitForFinished(10000));
    std::ofstream(dir + "index.txt") << "1993031210.DCB.gz 1993031210 "
                                     << std::filesystem::file_size(dir + "1993031210.DCB.gz") / 1000.0 << "\n";
    Peer peer;
    const int port =
        peer.StartScript("http_peer.py", {QString::fromStdString(root), tmp.path() + "/server.log"});
    ASSERT_GT(port, 0);
    TMetViewForm w;
    ShowWithDownloadService(w, port);
    clock.AdvanceSeconds(61);
    w.TimerTimer();
    ASSERT_TRUE(Exists("DCB\\1993\\03\\12\\1993031210.DCB"));
    std::ifstream a(NativePath("DCB\\1993\\03\\12\\1993031210.DCB"), std::ios::binary), b(DemoDcb("11"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), std::string(std::istreambuf_iterator<char>(b), {}));
    w.close();
}

// A download service that takes the connection and never answers: while the
// automatic update waits for it, the window goes on answering its keys, and
// Esc ends the wait.
TEST_F(ServerWindowTest, EscEndsTheWaitForASilentDownloadServer) {
    int port = 0;
    const int listener = LoopbackListener(8, port);
    ASSERT_GE(listener, 0);
    const auto saved = serversync::SwirlcastLimits();
    // Without Esc the wait would end by these limits only, with another reason in the log.
    serversync::SwirlcastLimits().idleMs = 20000;
    serversync::SwirlcastLimits().passMs = 2000;
    TMetViewForm w;
    ShowWithDownloadService(w, port);
    std::vector<int> held;
    QSocketNotifier incoming(listener, QSocketNotifier::Read);
    QObject::connect(&incoming, &QSocketNotifier::activated, [&] {
        held.push_back(::accept(listener, nullptr, nullptr));
        // A request is out and unanswered: the window takes keys now.
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    clock.AdvanceSeconds(61);
    w.TimerTimer();
    EXPECT_FALSE(held.empty());
    // Every request (the automatic update's, then the term's own) ended by Esc, none by a limit.
    const std::string requests = test::ReadFileBytes(NativePath("log\\wget.log"));
    EXPECT_NE(requests.find("-> failed (cancelled)"), std::string::npos) << requests;
    EXPECT_EQ(requests.find("no data for"), std::string::npos) << requests;
    EXPECT_EQ(requests.find("still running"), std::string::npos) << requests;
    serversync::SwirlcastLimits() = saved;
    for (int s : held) ::close(s);
    ::close(listener);
    w.close();
}

}  // namespace
