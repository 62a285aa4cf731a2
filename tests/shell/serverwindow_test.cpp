// The main window with the real server roads: the automatic update brings new
// terms from a directory server and from a Swirlcast-like service, and loading
// a term first fetches its file (from the forecast source for a future term).
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QProcess>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "demo_window_fixture.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dtime.h"
#include "foundation/dstring.h"
#include "settings/metini.h"
#include "shell/serversync.h"
#include "shell/termmodel.h"
#include "shell/ui/metview.h"
#include "transfer/peers.h"
#include "foundation/shellsettings.h"
#include "platform/cp1252.h"
#include "platform/process.h"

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
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ServerWindowTest, AutomaticUpdateBringsANewTermFromADirectoryServer) {
    const std::string server = (tmp.path() + "/server/").toStdString();
    Copy(DemoDcb("11"), server + "1993031210.DCB");
    // The home's own, smaller file of that hour, as a decoder wrote it: it
    // keeps every record and gains those of the server.
    const std::string own = Bytes(DemoDcb("10")), served = Bytes(DemoDcb("11"));
    ASSERT_LT(own.size(), served.size());
    TMetViewForm w;
    w.show();
    w.FormShow();
    Settings().DCB_server = server;
    Program().auto_update = 1;
    w.UpdateON();
    clock.AdvanceSeconds(61);
    w.Terms().TimerTimer();
    ASSERT_TRUE(Exists("DCB\\1993\\03\\12\\1993031210.DCB"));
    const std::string after = Bytes(NativePath("DCB\\1993\\03\\12\\1993031210.DCB"));
    EXPECT_EQ(after.substr(0, 4), own.substr(0, 4));
    EXPECT_TRUE(after.substr(5) == own.substr(5) + served.substr(5)) << after.size() << " bytes";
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
    w.Terms().GetTERMIN(TMetViewForm::Sender::None);
    EXPECT_TRUE(Exists("DCB\\1993\\03\\12\\1993031210.DCB"));
    // A term after now is a forecast term: its file comes from the forecast source.
    CurrentTerm().TermDateTime = SafeEncodeDateTime(1993, 3, 12, 15, 0, 0);
    w.Terms().GetTERMIN(TMetViewForm::Sender::None);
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
    // The home's own file of that hour, as a decoder wrote it: it keeps every
    // record and gains those of the server.
    const std::string own = Bytes(DemoDcb("10")), served = Bytes(DemoDcb("11"));
    TMetViewForm w;
    ShowWithDownloadService(w, port);
    // The term is loaded again (and the update gauge starts anew) only when reports came.
    auto* gauge = w.findChild<QProgressBar*>("updategauge");
    ASSERT_NE(gauge, nullptr);
    clock.AdvanceSeconds(61);
    w.Terms().TimerTimer();
    ASSERT_TRUE(Exists("DCB\\1993\\03\\12\\1993031210.DCB"));
    const std::string after = Bytes(NativePath("DCB\\1993\\03\\12\\1993031210.DCB"));
    EXPECT_EQ(after.substr(0, 4), own.substr(0, 4));
    EXPECT_TRUE(after.substr(5) == own.substr(5) + served.substr(5)) << after.size() << " bytes";
    EXPECT_FALSE(gauge->isVisible()) << "reports came: the term was loaded again";
    clock.AdvanceSeconds(61);
    w.Terms().TimerTimer();
    EXPECT_TRUE(gauge->isVisible()) << "nothing new came: no reload";
    EXPECT_EQ(Bytes(NativePath("DCB\\1993\\03\\12\\1993031210.DCB")), after);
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
    w.Terms().TimerTimer();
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

// A silent download service for both passes of the automatic update (DCB,
// then TLP): each request it takes is answered by the test's keys, one at a
// time as the connections come; the log holds every request with its end.
class SilentServiceTest : public ServerWindowTest {
protected:
    void SetUp() override {
        ServerWindowTest::SetUp();
        listener = LoopbackListener(8, port);
        ASSERT_GE(listener, 0);
        saved = serversync::SwirlcastLimits();
        // A wait that is not ended by a key ends by these limits, with its own reason in the log.
        serversync::SwirlcastLimits().idleMs = 20000;
        serversync::SwirlcastLimits().passMs = 2000;
        incoming = std::make_unique<QSocketNotifier>(listener, QSocketNotifier::Read);
        QObject::connect(incoming.get(), &QSocketNotifier::activated, [this] {
            held.push_back(::accept(listener, nullptr, nullptr));
            if (onRequest) onRequest(held.size());
        });
    }
    void TearDown() override {
        incoming.reset();
        serversync::SwirlcastLimits() = saved;
        for (int s : held) ::close(s);
        ::close(listener);
        ServerWindowTest::TearDown();
    }
    void UseService() {
        Settings().DCB_server = Service("_dcb");
        Program().TLP_server = Service("_tlp");
        Program().auto_update = 1;
    }
    std::string Service(const char* kind) const {
        return "http://127.0.0.1:" + std::to_string(port) + "/swirlcast/" + kind + "/";
    }
    std::vector<std::string> Requests() const {
        std::vector<std::string> lines;
        std::istringstream in(test::ReadFileBytes(NativePath("log\\wget.log")));
        for (std::string l; std::getline(in, l);)
            if (!l.empty()) lines.push_back(l);
        return lines;
    }
    int listener = -1, port = 0;
    serversync::SwirlcastLimitSet saved;
    std::unique_ptr<QSocketNotifier> incoming;
    std::vector<int> held;
    std::function<void(size_t)> onRequest;  // called with the number of requests taken so far
};

// One Esc ends the whole automatic update: the DCB pass, the TLP pass after
// it, and the term's reload that a finished update would bring.
TEST_F(SilentServiceTest, OneEscEndsTheWholeFetch) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    UseService();
    w.UpdateON();
    onRequest = [&](size_t) { QTest::keyClick(&w, Qt::Key_Escape); };
    clock.AdvanceSeconds(61);
    w.Terms().TimerTimer();
    const std::vector<std::string> requests = Requests();
    ASSERT_EQ(requests.size(), 1u) << test::ReadFileBytes(NativePath("log\\wget.log"));
    EXPECT_NE(requests[0].find("/_dcb/"), std::string::npos) << requests[0];
    EXPECT_NE(requests[0].find("-> failed (cancelled)"), std::string::npos) << requests[0];
    EXPECT_EQ(held.size(), 1u);
    w.close();
}

// At start-up the archive's map is on the screen before the servers are
// asked; a silent server delays nothing that is drawn.
TEST_F(SilentServiceTest, StartUpShowsTheArchiveMapBeforeTheServersAnswer) {
    TMetViewForm w;
    w.show();
    UseService();
    QString countShown, termShown;
    onRequest = [&](size_t n) {
        if (n == 1) {
            countShown = w.OBSCountPanel->text();
            termShown = w.TERMINPanel->text();
        }
        QTest::keyClick(&w, Qt::Key_Escape);
    };
    w.FormShow();
    ASSERT_FALSE(held.empty());
    EXPECT_FALSE(countShown.isEmpty());  // the reports of the term were counted and drawn
    EXPECT_EQ(termShown, w.TERMINPanel->text());
    EXPECT_EQ(w.OBSCountPanel->text(), countShown);
    w.close();
}

// A term asked for while a download waits does not wait for that download's
// limits: the download ends at once and the new term is loaded.
TEST_F(SilentServiceTest, ATermStepDuringADownloadEndsIt) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    UseService();
    w.UpdateON();
    const TDateTime before = CurrentTerm().TermDateTime;
    onRequest = [&](size_t n) { QTest::keyClick(&w, n == 1 ? Qt::Key_Up : Qt::Key_Escape); };
    clock.AdvanceSeconds(61);
    w.Terms().TimerTimer();
    EXPECT_LT(CurrentTerm().TermDateTime, before);  // the step was taken
    const std::string log = test::ReadFileBytes(NativePath("log\\wget.log"));
    ASSERT_GE(Requests().size(), 1u);
    for (const std::string& r : Requests()) EXPECT_NE(r.find("-> failed (cancelled)"), std::string::npos) << r;
    EXPECT_EQ(log.find("no data for"), std::string::npos) << log;
    EXPECT_EQ(log.find("still running"), std::string::npos) << log;
    w.close();
}

// The clock panel goes on while a fetch by hand waits on a silent server; the
// wait ends by its bound.
TEST_F(SilentServiceTest, TheClockRunsWhileAFetchByHandWaits) {
    serversync::SwirlcastLimits().idleMs = 60000;  // ended by the test's key, or by this bound
    TMetViewForm w;
    w.show();
    w.FormShow();
    UseService();
    Program().auto_update = 0;
    QString during;
    onRequest = [&](size_t n) {
        if (n != 1) return;
        clock.AdvanceSeconds(3600);  // an hour later while the request waits
        const QString later = QString::fromStdString(DateTimeToDDMMYYhhnnss(NowUTC()).substr(9, 5));
        (void)QTest::qWaitFor([&] { return w.TimePanel->text() == later; }, 20000);  // checked below
        during = w.TimePanel->text();
        QTest::keyClick(&w, Qt::Key_Escape);
    };
    w.Terms().GetTERMIN(TMetViewForm::Sender::Server24hMN);
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(during, "13:30");
    w.close();
}

}  // namespace

// A server fetch asked for by hand that fails says so in the status line, in
// one line: a server folder that is not there, a download service that refuses.
TEST_F(ServerWindowTest, AFailedFetchByHandSaysSoInTheWindow) {
    struct Case {
        const char* what;
        std::string server;
        std::string said;  // in the status line after the window's own words
    };
    const std::string missing = (tmp.path() + "/nowhere/").toStdString();
    const int port = FreePort();
    const Case cases[] = {
        {"missing folder", missing, missing + ": " + GetLangText(8262)},
        {"refused", "http://127.0.0.1:" + std::to_string(port) + "/swirlcast/_dcb/",
         "http://127.0.0.1:" + std::to_string(port) + "/swirlcast/_dcb/index.txt: "},
    };
    TMetViewForm w;
    w.show();
    w.FormShow();
    Program().auto_update = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings().DCB_server = c.server;
        w.statusBar()->clearMessage();
        w.Terms().GetTERMIN(TMetViewForm::Sender::Server24hMN);
        const std::string line = w.statusBar()->currentMessage().toStdString();
        EXPECT_EQ(line.rfind(GetLangText(8260) + " " + c.said, 0), 0u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
    w.close();
}

// A fetch by hand runs with the automatic update off, says how many hours came
// and how many the server lacks, or why nothing was asked; the line stays
// through a redraw until the user acts.
TEST_F(ServerWindowTest, AFetchByHandRunsWithTheUpdateOffAndSaysWhatCame) {
    const std::string server = (tmp.path() + "/server/").toStdString();
    // 11 hours of the day before the term; the term's own day is only at home.
    for (int h = 13; h <= 23; ++h) Copy(DemoDcb("06"), server + "19930311" + std::to_string(h) + ".DCB");
    TMetViewForm w;
    w.show();
    w.FormShow();
    Program().auto_update = 0;
    const auto status = [&w] { return platform::ToCp1252(w.statusBar()->currentMessage()); };

    Settings().DCB_server.clear();
    w.Terms().GetTERMIN(TMetViewForm::Sender::Server24hMN);
    EXPECT_EQ(status(), GetLangText(8260) + " " + GetLangText(9505));

    Settings().DCB_server = server;
    w.Terms().GetTERMIN(TMetViewForm::Sender::Server24hMN);
    // term - 1 day to the term, both ends: 25 hours, 11 on the server, which lacks the other 14
    const std::string said = GetLangText(9501) + " 11 " + GetLangText(9502) + " 25, " + GetLangText(9504) + " 14";
    EXPECT_EQ(status(), said);
    EXPECT_TRUE(Exists("dcb\\1993\\03\\11\\1993031113.dcb"));
    EXPECT_TRUE(Exists("dcb\\1993\\03\\11\\1993031123.dcb"));

    // A redraw of a term without a file would say so in the status line.
    CurrentTerm().TermDateTime = SafeEncodeDateTime(1993, 3, 20, 12, 0, 0);
    w.RefreshMap();
    ASSERT_FALSE(CurrentMapView().EmptyMapNotice().empty());
    EXPECT_EQ(status(), said);
    QTest::mouseClick(w.statusBar(), Qt::LeftButton);
    w.RefreshMap();
    EXPECT_EQ(status(), CurrentMapView().EmptyMapNotice());
    w.close();
}

// A fetch by hand from the download service that brings some hours and then
// fails leads with what came; the failure ends the line as the rest's reason.
TEST_F(ServerWindowTest, APartialFetchByHandLeadsWithWhatCame) {
    if (!QFile::exists("/usr/bin/python3") || !HasProgram("gzip")) GTEST_SKIP() << "python3 or gzip missing";
    const std::string root = (tmp.path() + "/www/").toStdString();
    const std::string dir = root + "swirlcast/_dcb/";
    // Three hours of the day before the term; the service has none of the others.
    for (const char* hour : {"13", "14", "15"}) {
        Copy(DemoDcb("06"), dir + "19930311" + hour + ".DCB");
        QProcess gz;
        gz.start("gzip", {QString::fromStdString(dir + "19930311" + hour + ".DCB")});
        ASSERT_TRUE(gz.waitForFinished(10000));
    }
    Peer peer;
    const int port = peer.StartScript("http_peer.py", {QString::fromStdString(root), tmp.path() + "/server.log"});
    ASSERT_GT(port, 0);
    TMetViewForm w;
    w.show();
    w.FormShow();
    Program().auto_update = 0;
    Settings().DCB_server = "http://127.0.0.1:" + std::to_string(port) + "/swirlcast/_dcb/";
    w.Terms().GetTERMIN(TMetViewForm::Sender::Server24hMN);
    EXPECT_TRUE(Exists("dcb\\1993\\03\\11\\1993031115.dcb"));
    const std::string line = platform::ToCp1252(w.statusBar()->currentMessage());
    EXPECT_EQ(line.rfind(GetLangText(9501) + " 3 " + GetLangText(9502) + " 25", 0), 0u) << line;
    EXPECT_NE(line.find("; " + GetLangText(9460) + " http://127.0.0.1:"), std::string::npos) << line;
    EXPECT_EQ(line.find(GetLangText(8260)), std::string::npos) << line;
    w.close();
}

// The window's automatic update against hostile download services, pass after
// pass: once the first pass has set up what lives for the whole run, nothing
// is kept per pass (objects of the window and the application, descriptors,
// threads). NV_UPDATE_PASSES=n runs n rounds, a silent server among them, and
// prints the process's resident memory after each, for measuring by hand.
TEST_F(ServerWindowTest, AutomaticUpdatePassesKeepNothing) {
    const char* passesEnv = std::getenv("NV_UPDATE_PASSES");
    const int rounds = passesEnv ? std::atoi(passesEnv) : 2;
    if (passesEnv) platform::KeepFreedMemory();  // measured as the program allocates
    const auto saved = serversync::SwirlcastLimits();
    serversync::SwirlcastLimits().idleMs = 300;
    serversync::SwirlcastLimits().passMs = 100;
    serversync::SwirlcastLimits().downloadBytes = 1 << 20;
    serversync::SwirlcastLimits().indexBytes = 1 << 16;
    Peer silent, endless, eof;
    const int silentPort = silent.StartScript("http_peer.py", {"--silent"});
    const int endlessPort = endless.StartScript("http_peer.py", {"--endless", "length"});
    const int eofPort = eof.StartScript("http_peer.py", {"--endless", "eof"});
    ASSERT_TRUE(silentPort > 0 && endlessPort > 0 && eofPort > 0);
    std::vector<int> ports = {endlessPort, eofPort, FreePort()};
    if (passesEnv) ports.push_back(silentPort);  // seconds a pass: only when measuring
    TMetViewForm w;
    w.show();
    w.FormShow();
    Program().auto_update = 1;
    w.UpdateON();
    auto round = [&] {
        for (const int port : ports) {
            Settings().DCB_server = "http://127.0.0.1:" + std::to_string(port) + "/swirlcast/_dcb/";
            Program().TLP_server = "http://127.0.0.1:" + std::to_string(port) + "/swirlcast/_tlp/";
            clock.AdvanceSeconds(61);
            w.Terms().TimerTimer();
            // What a pass leaves for later deletion goes now, as in the running window.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    };
    struct Census {
        qsizetype children = 0, appObjects = 0, widgets = 0, fds = 0, threads = 0;
    };
    auto entries = [](const char* dir) { return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(); };
    auto census = [&] {
        return Census{w.findChildren<QObject*>().size(), qApp->findChildren<QObject*>().size(),
                      QApplication::allWidgets().size(), entries("/proc/self/fd"), entries("/proc/self/task")};
    };
    auto rss = [] {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0) return line.substr(6);
        return std::string();
    };
    round();
    const Census before = census();
    for (int n = 0; n < rounds; ++n) {
        round();
        if (passesEnv) std::printf("round %d RSS%s children %lld\n", n + 1, rss().c_str(),
                                   static_cast<long long>(census().children));
    }
    // What ends a moment after its pass (a download's network thread and
    // sockets, the animation of the tool bar's layout when the update gauge
    // shows) is waited for, within a generous bound.
    Census after = census();
    const auto more = [&] {
        return after.children > before.children || after.appObjects > before.appObjects ||
               after.widgets > before.widgets || after.threads > before.threads || after.fds > before.fds;
    };
    QDeadlineTimer bound(10000);
    while (more() && !bound.hasExpired()) {
        QThread::msleep(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        after = census();
    }
    EXPECT_LE(after.children, before.children);
    EXPECT_LE(after.appObjects, before.appObjects);
    EXPECT_LE(after.widgets, before.widgets);
    EXPECT_LE(after.fds, before.fds);
    EXPECT_LE(after.threads, before.threads);
    serversync::SwirlcastLimits() = saved;
    w.close();
}
