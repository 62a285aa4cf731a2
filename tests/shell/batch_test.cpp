#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include <QThread>
#include <fcntl.h>
#include <map>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "archive/decodelog.h"
#include "archive/stations.h"
#include "demo_term_fixture.h"
#include "foundation/dcolor.h"
#include "foundation/dfiles.h"
#include "foundation/dtime.h"
#include "platform/clock.h"
#include "platform/filecache.h"
#include "platform/paths.h"
#include "shell/batch.h"
#include "shell/hardcopy.h"
#include "test_support.h"
#include "foundation/datamode.h"

using namespace nv;

namespace {

struct HomeGuard {
    explicit HomeGuard(const QString& dir) { platform::SetHomeDirectory(dir.toStdString()); }
    ~HomeGuard() { platform::SetHomeDirectory({}); }
};

std::string Slurp(const QString& path) { return nv::test::ReadFileBytes(path.toStdString()); }

int Lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// Holds the advisory lock on a directory; WaitForWaiters returns when that many
// processes wait for it (as the kernel lists them), or after some seconds.
class HomeDirectoryHeld {
public:
    explicit HomeDirectoryHeld(const QString& dir) : fd_(::open(dir.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        struct stat st {};
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0) inode_ = ":" + std::to_string(st.st_ino) + " ";
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~HomeDirectoryHeld() {
        if (fd_ >= 0) ::close(fd_);
    }
    void WaitForWaiters(int count) const {
        for (int tries = 0; tries < 250; ++tries) {
            std::istringstream locks(nv::test::ReadFileBytes("/proc/locks"));
            int waiting = 0;
            for (std::string line; std::getline(locks, line);)
                waiting += line.find("->") != std::string::npos && line.find(inode_) != std::string::npos;
            if (waiting >= count) return;
            QThread::msleep(20);
        }
    }

private:
    int fd_;
    std::string inode_;
};
// What happens to one file of a directory, in the order the kernel saw it:
// "W" when it is written into place (created or renamed there), "D" when it
// goes. Read after the fact, so the order does not depend on anyone's speed.
class FileHistory {
public:
    FileHistory(const QString& dir, std::string name)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name)) {
        if (fd_ >= 0)
            ::inotify_add_watch(fd_, dir.toLocal8Bit().constData(), IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM);
    }
    ~FileHistory() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Watching() const { return fd_ >= 0; }
    std::string Read() const {
        std::string history;
        alignas(inotify_event) char buf[64 * 1024];
        for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if (e->len > 0 && name_ == e->name) history += (e->mask & (IN_CREATE | IN_MOVED_TO)) ? "W" : "D";
                if (e->mask & IN_Q_OVERFLOW) history += "?";
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        return history;
    }

private:
    int fd_;
    std::string name_;
};

// The map batch of the 12 UTC demo term for a map code; the exit code.
int RunDemoBatch(const QString& exe, const QString& home, const QString& code, const QString& name) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NUBIVANE_HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(exe, {"-X", "synop", "-K", code, "-T", "199303121200", "-P", "GIF", "-D", name});
    EXPECT_TRUE(p.waitForFinished(60000));
    return p.exitCode();
}

}  // namespace

TEST(Hardcopy, DestinationTitleAndFileName) {
    struct {
        const char* p;
        int expected;
    } dest[] = {{"", kHardcopyBmp}, {"GIF", kHardcopyGif}, {"gif", kHardcopyGif}, {"xbmpx", kHardcopyBmp},
                {"Printer", kHardcopyPrinter}, {"PNG", kHardcopyPrinter}, {"jpeg", kHardcopyNone}};
    for (auto& c : dest) EXPECT_EQ(HardcopyDestinationFor(c.p, kHardcopyBmp), c.expected) << c.p;

    EXPECT_EQ(HardcopyTitle("", "Surface observations : Pressure QFF / hPa/10" + std::string(40, ' ') + "(KEY=4011)"),
              "Pressure QFF / hPa/10");
    EXPECT_EQ(HardcopyTitle("", "No colon here"), "");
    EXPECT_EQ(HardcopyTitle("My legend", "A : B"), "My legend");

    const TDateTime term = EncodeDate(1993, 3, 12) + 0.5;
    struct {
        const char *d, *h, *title, *name;
    } names[] = {
        {"test", "", "", "1993031212_test"},
        {"", "hi", "Temperature \xB0" "C / max", "1993031212_HI_Temperature_C_max"},
        {"", "", "Wind, gusts ", "1993031212_Wind_gusts"},
        {"../../etc/passwd", "", "", "1993031212_._._etc_passwd"},
        {"", "", "", "1993031212"},
    };
    for (auto& c : names) EXPECT_EQ(HardcopyFileName(term, DataMode::Synop, "", c.d, c.h, c.title), c.name) << c.d << "|" << c.title;
    for (auto& c : names) {
        const std::string n = HardcopyFileName(term, DataMode::Synop, "", c.d, c.h, c.title);
        EXPECT_EQ(n.find('/'), std::string::npos);
        EXPECT_EQ(n.find(".."), std::string::npos);
    }

    const std::string stamp = HardcopyStampLine(term, DataMode::Synop, false, true, "QFF");
    EXPECT_NE(stamp.find("12.03.1993 12:00 UTC  QFF"), std::string::npos) << stamp;
    EXPECT_EQ(HardcopyStampLine(term, DataMode::Climate, false, false, "x"), "");
    EXPECT_EQ(HardcopyStampLine(term, DataMode::None, false, true, "only title"), "only title");
}

TEST(Hardcopy, StampsLeaveTheirMarks) {
    QImage map(400, 300, QImage::Format_RGB32);
    map.fill(qRgb(200, 230, 255));
    StampHardcopy(map, "FRI 12.03.1993 12:00 UTC  ", "410/881", "Nubivane", qRgb(200, 230, 255));
    EXPECT_EQ(map.pixel(1, 150) & 0xFFFFFF, 0xFFFFFFu);  // white at inset 1
    EXPECT_EQ(map.pixel(2, 150) & 0xFFFFFF, 0u);         // black at inset 2
    int dark = 0;
    for (int y = 270; y < 295; ++y)
        for (int x = 6; x < 150; ++x) dark += qGray(map.pixel(x, y)) < 100;
    EXPECT_GT(dark, 50);  // the stamp line
}

TEST(Hardcopy, ALongStampKeepsItsEndAndTheCountMovesUp) {
    // An upper-air caption as long as the map is wide, degree sign included.
    const std::string stamp = "SUN 14.03.1993 00:00 UTC  500 hPa/FL180 (ISA 558 gpdm -21\xB0" "C)";
    QFont big("Arial");
    big.setPixelSize(20 * 96 / 72);
    const int th = QFontMetrics(big).height();
    const int width = QFontMetrics(big).horizontalAdvance(QString::fromLatin1(stamp.c_str())) + 10;
    const auto stamped = [&](const std::string& count) {
        QImage map(width, 300, QImage::Format_RGB32);
        map.fill(qRgb(200, 230, 255));
        StampHardcopy(map, stamp, count, "Nubivane", qRgb(200, 230, 255));
        return map;
    };
    const QImage alone = stamped(""), counted = stamped(" 64/97 ");
    // The stamp's line is the same with and without the count; the count sits above it.
    EXPECT_EQ(alone.copy(0, 300 - th, width, th), counted.copy(0, 300 - th, width, th));
    EXPECT_NE(alone.copy(0, 300 - 2 * th, width, th), counted.copy(0, 300 - 2 * th, width, th));
}

TEST(BusyFile, AgeDecidesAndTheLogTellsWhy) {
    nv::test::TempDir tmp;
    HomeGuard home(tmp.path());
    platform::FixedClock clock(QDateTime(QDate(2026, 12, 12), QTime(12, 0), Qt::UTC));
    platform::SetCurrentClock(&clock);
    const QString busy = tmp.path() + "/nubivane.bsy";
    struct {
        int minutesAgo;
        bool blocked;
    } cases[] = {{14, true}, {15, false}, {0, true}, {60, false}};
    for (auto& c : cases) {
        QFile::remove(busy);
        const TDateTime started = EncodeDate(2026, 12, 12) + 0.5 - c.minutesAgo / 1440.0;
        ASSERT_TRUE(nv::test::WriteFileBytes(busy.toStdString(), DateTimeToDDMMYYhhnnss(started) + "\n"));
        EXPECT_EQ(TerminateAutoexecution(), c.blocked) << c.minutesAgo;
        EXPECT_TRUE(QFile::exists(busy));
    }
    QFile::remove(busy);
    EXPECT_FALSE(TerminateAutoexecution());  // no busy file: this run takes it
    EXPECT_TRUE(Slurp(busy).find("12.12.26 12:00:00") == 0);
    RemoveBusyFile();
    EXPECT_FALSE(QFile::exists(busy));
    const std::string log = Slurp(tmp.path() + "/log/nubivane_batch.log");
    EXPECT_EQ(Lines(log), 2);
    EXPECT_NE(log.find("Nubivane-Batch ist busy!"), std::string::npos);
    platform::SetCurrentClock(nullptr);
}

// The batch log and the program's log move to "<log>.1" once full, so that a run three
// times an hour for years keeps at most twice the bound; a full log loses no line.
TEST(BatchLog, BothLogsStayBounded) {
    nv::test::TempDir tmp;
    HomeGuard home(tmp.path());
    SetDecodeLogFile(tmp.path().toStdString() + "/log/nubivane.log");
    const std::string full = std::string(static_cast<std::size_t>(kLogFileBytes) - 1, 'x') + "\n";
    for (const std::string& log : {BatchLogPath(), DecodeLogFile()}) {
        ASSERT_TRUE(platform::MakeParentFolder(log));
        ASSERT_TRUE(nv::test::WriteFileBytes(log, full.substr(1)));  // one byte short: no move yet
        if (log == BatchLogPath())
            BatchLog("first");
        else
            DecodeLog("first");
        EXPECT_FALSE(QFile::exists(QString::fromStdString(log + ".1"))) << log;
        if (log == BatchLogPath())
            BatchLog("second");
        else
            DecodeLog("second");
        const std::string kept = Slurp(QString::fromStdString(log + ".1"));
        EXPECT_EQ(kept.substr(0, full.size() - 1), full.substr(1)) << log;
        EXPECT_NE(kept.find("first"), std::string::npos) << log;
        const std::string now = Slurp(QString::fromStdString(log));
        EXPECT_EQ(Lines(now), 1) << log;
        EXPECT_NE(now.find("second"), std::string::npos) << log;
    }
    SetDecodeLogFile({});
    // A link in the log's place is written through, never moved.
    const std::string target = tmp.path().toStdString() + "/elsewhere.log";
    ASSERT_TRUE(nv::test::WriteFileBytes(target, full));
    QFile::remove(QString::fromStdString(BatchLogPath()));
    ASSERT_EQ(::symlink(target.c_str(), BatchLogPath().c_str()), 0);
    BatchLog("third");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(BatchLogPath())).isSymLink());
    EXPECT_NE(Slurp(QString::fromStdString(target)).find("third"), std::string::npos);
}

// A run that an error ends gives the failed status, says so in the batch log
// and leaves no busy file to block the next runs.
TEST(BusyFile, ARunEndedByAnErrorLeavesNoBusyFile) {
    nv::test::TempDir tmp;
    HomeGuard home(tmp.path());
    const QString busy = tmp.path() + "/nubivane.bsy";
    const std::function<int()> runs[] = {
        []() -> int { throw std::bad_alloc(); },
        []() -> int { throw 5; },
    };
    for (const auto& run : runs) {
        ASSERT_FALSE(TerminateAutoexecution());
        ASSERT_TRUE(QFile::exists(busy));
        EXPECT_EQ(RunGuardedBatch(run), kBatchFailed);
        EXPECT_FALSE(QFile::exists(busy));
    }
    const std::string log = Slurp(tmp.path() + "/log/nubivane_batch.log");
    EXPECT_NE(log.find("ended by an error (std::bad_alloc)"), std::string::npos) << log;
    EXPECT_NE(log.find("ended by an error:"), std::string::npos) << log;
    // a run that ends by itself keeps its status
    EXPECT_EQ(RunGuardedBatch([] { return kBatchDone; }), kBatchDone);
}

TEST(BusyFile, OfTwoRunsStartedTogetherExactlyOneGoesOn) {
    nv::test::TempDir tmp;
    HomeGuard home(tmp.path());
    for (int round = 0; round < 5; ++round) {
        QFile::remove(tmp.path() + "/nubivane.bsy");
        // Each run stays until all have decided: a busy file of a run that has ended may be taken over.
        int fds[2], told[2], release[2];
        ASSERT_EQ(pipe(fds), 0);
        ASSERT_EQ(pipe(told), 0);
        ASSERT_EQ(pipe(release), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < 4; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                char go;
                (void)!read(fds[0], &go, 1);
                const bool busy = TerminateAutoexecution();
                (void)!write(told[1], busy ? "b" : "w", 1);
                (void)!read(release[0], &go, 1);
                _exit(busy ? 1 : 0);
            }
            children.push_back(pid);
        }
        (void)!write(fds[1], "gggg", 4);
        int winners = 0;
        for (int i = 0; i < 4; ++i) {
            char said = 0;
            ASSERT_EQ(read(told[0], &said, 1), 1);
            winners += said == 'w';
        }
        (void)!write(release[1], "rrrr", 4);
        for (pid_t pid : children) waitpid(pid, nullptr, 0);
        for (const int fd : {fds[0], fds[1], told[0], told[1], release[0], release[1]}) close(fd);
        EXPECT_EQ(winners, 1) << "round " << round;
    }
}

// A run that keeps the home folder locked (stopped, or on a hung file
// system) is waited for up to the bound only: the next run counts it as busy.
TEST(BusyFile, AHomeFolderLockedForTooLongCountsAsBusy) {
    nv::test::TempDir tmp;
    HomeGuard home(tmp.path());
    const QByteArray path = tmp.path().toLocal8Bit();
    int locked[2], go[2];  // the child says it holds the lock; the test lets it go
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        const int dir = open(path.constData(), O_RDONLY | O_DIRECTORY);
        if (dir < 0 || flock(dir, LOCK_EX) != 0) _exit(1);
        (void)!write(locked[1], "l", 1);
        char byte;
        (void)!read(go[0], &byte, 1);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(locked[0], &byte, 1), 1);
    EXPECT_TRUE(TerminateAutoexecution(std::chrono::milliseconds(100)));
    EXPECT_FALSE(QFile::exists(tmp.path() + "/nubivane.bsy"));
    EXPECT_NE(Slurp(tmp.path() + "/log/nubivane_batch.log").find("busy! (another run kept the home folder locked"),
              std::string::npos);
    (void)!write(go[1], "g", 1);
    int status = 0;
    waitpid(pid, &status, 0);
    for (const int fd : {locked[0], locked[1], go[0], go[1]}) close(fd);
    EXPECT_FALSE(TerminateAutoexecution(std::chrono::seconds(60)));
    RemoveBusyFile();
}

// A busy file names its process: one whose process has ended on this machine is
// taken over at once, with a log line; a live run's, or one of another machine, is respected.
TEST(BusyFile, ABusyFileOfAnEndedProcessIsTakenOver) {
    nv::test::TempDir tmp;
    HomeGuard home(tmp.path());
    const QString busy = tmp.path() + "/nubivane.bsy";
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::string host = QSysInfo::machineHostName().toStdString();
    const std::string stamp = DateTimeToDDMMYYhhnnss(QDateTimeToDays(QDateTime::currentDateTimeUtc())) + "\n";
    struct {
        std::string second;  // the busy file's line after its stamp
        bool blocked;
    } cases[] = {
        {"process " + std::to_string(gone) + " on " + host, false},
        {"process " + std::to_string(getppid()) + " on " + host, true},
        {"process " + std::to_string(gone) + " on another-" + host, true},
        {"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        QFile::remove(tmp.path() + "/log/nubivane_batch.log");
        ASSERT_TRUE(nv::test::WriteFileBytes(busy.toStdString(), stamp + c.second + "\n"));
        EXPECT_EQ(TerminateAutoexecution(), c.blocked);
        const std::string log = Slurp(tmp.path() + "/log/nubivane_batch.log");
        EXPECT_EQ(log.find("busy file of process " + std::to_string(gone) + ", which no longer runs, taken over") !=
                      std::string::npos,
                  !c.blocked)
            << log;
        // The run that took it names itself.
        if (!c.blocked) {
            EXPECT_NE(Slurp(busy).find("process " + std::to_string(getpid()) + " on " + host), std::string::npos);
        }
        RemoveBusyFile();
    }
}

TEST(Watchdog, EndsARunThatHangsOutsideTheEventLoop) {
    nv::test::TempDir tmp;
    HomeGuard home(tmp.path());
    ASSERT_FALSE(TerminateAutoexecution());
    const pid_t pid = fork();
    if (pid == 0) {
        BatchWatchdog dog(std::chrono::milliseconds(200));
        for (;;) pause();  // hangs, no event loop
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_FALSE(QFile::exists(tmp.path() + "/nubivane.bsy"));
    EXPECT_NE(Slurp(tmp.path() + "/log/nubivane_batch.log").find("Maximum execution time exceeded"), std::string::npos);
    // A disarmed watchdog does nothing.
    { BatchWatchdog quiet(std::chrono::milliseconds(50)); }
}

// The sample home copied into a temporary folder, and runs of the real program on it.
class MapBatchRun : public ::testing::Test {
protected:
    void SetUp() override {
        home = tmp.path() + "/home";
        ASSERT_TRUE(nv::test::CopyDemoHome(home));
        ASSERT_TRUE(QFile::exists(exe));
    }
    QProcessEnvironment Env(const QString& homeDir) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NUBIVANE_HOME", homeDir);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }
    int Run(const QStringList& args, QString* err = nullptr) { return RunIn(home, args, err); }
    int RunIn(const QString& homeDir, const QStringList& args, QString* err = nullptr) {
        return nv::test::RunProgram(homeDir, args, err);
    }
    std::string Log() const { return Slurp(home + "/log/nubivane_batch.log"); }

    nv::test::TempDir tmp;
    QString home;
    const QString exe = QString(NUBIVANE_BINARY_DIR) + "/app/nubivane";
};

// The awkward TEMP entries as the upper-air term of the sample home. A station
// whose value is missing draws nothing: its map equals the map where the entry
// is replaced by one without levels at the same place (the station count stays).
TEST_F(MapBatchRun, UpperAirMapDrawsNoNumberForAMissingValue) {
    const std::string fixture = nv::test::ReadFileBytes(nv::test::DataPath("upperair/missing_values.tlp"));
    std::vector<std::string> entries;
    for (std::size_t at = fixture.find("Temp "); at != std::string::npos;) {
        const std::size_t next = fixture.find("Temp ", at + 5);
        entries.push_back(fixture.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    ASSERT_EQ(entries.size(), 7u);
    const QString tlp = home + "/tlp/1993/03/14/1993031400.tlp";
    // the map of code with the entry named `without` (if any) replaced by an empty one;
    // a map where no station has a value is not written and its run fails
    const auto map = [&](int code, const std::string& without, int status = kBatchDone) {
        std::string text;
        for (const std::string& e : entries) {
            if (without.empty() || e.find(" UTC " + without + "\n") == std::string::npos) {
                text += e;
                continue;
            }
            const std::size_t position = e.find("0000\n") + 5;
            text += "Temp 99199 14.03.93 00 UTC EMPTY\n0000\n" + e.substr(position, e.find('\n', position) - position + 1) +
                    "9999\n";
        }
        EXPECT_TRUE(nv::test::WriteFileBytes(tlp.toStdString(), text));
        const QString name = QString::number(code) + QString::fromStdString(without);
        EXPECT_EQ(Run({"-X", "synop", "-K", QString::number(code), "-T", "199303140000", "-P", "BMP", "-D", name}),
                  status);
        if (status != kBatchDone) {
            EXPECT_NE(Log().find("no sounding has a value of code " + std::to_string(code)), std::string::npos);
        }
        return QImage(home + "/out/1993031400_" + name + ".bmp");
    };
    const struct {
        int code;
        const char* station;
        bool same;
        int replacedStatus;
    } cases[] = {
        {227, "TOP300", true, kBatchDone},    // 250 hPa above its top
        {222, "TOP300", true, kBatchDone},    // 925 hPa below its ground
        {133, "WARM", true, kBatchDone},      // never below 0 degC
        {227, "NOSUN", false, kBatchFailed},  // the only one that reaches 250 hPa: without it no value shows
    };
    for (const auto& c : cases) {
        const QImage all = map(c.code, ""), replaced = map(c.code, c.station, c.replacedStatus);
        ASSERT_FALSE(all.isNull()) << c.code;
        EXPECT_EQ(all == replaced, c.same) << c.code << " " << c.station;
    }
}

TEST_F(MapBatchRun, TheCommandWritesTheGifMapAndCleansUp) {
    const QStringList args{"-X", "synop", "-K", "4011", "-T", "199303121200", "-P", "GIF", "-D", "test"};
    EXPECT_EQ(Run(args), kBatchDone);
    const QString gif = home + "/out/1993031212_test.gif";
    QImage img(gif, "GIF");
    ASSERT_FALSE(img.isNull());
    EXPECT_GE(img.width(), 640);
    EXPECT_FALSE(QFile::exists(home + "/out/1993031212_test.bmp"));
    EXPECT_FALSE(QFile::exists(home + "/nubivane.bsy"));
    const std::string log = Log();
    EXPECT_EQ(Lines(log), 1) << log;
    // The stamp area at the bottom left is not blank, and the map holds many coloured values.
    int dark = 0, coloured = 0;
    for (int y = img.height() - 25; y < img.height() - 6; ++y)
        for (int x = 6; x < 200; ++x) dark += qGray(img.pixel(x, y)) < 80;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) {
            const QRgb c = img.pixel(x, y);
            coloured += std::abs(qRed(c) - qGreen(c)) > 60 || std::abs(qGreen(c) - qBlue(c)) > 60;
        }
    EXPECT_GT(dark, 100);
    EXPECT_GT(coloured, 500);

    // A second run while a fresh busy file exists writes nothing, says why and
    // ends with a status of its own.
    QFile::remove(gif);
    ASSERT_TRUE(nv::test::WriteFileBytes((home + "/nubivane.bsy").toStdString(),
                                         DateTimeToDDMMYYhhnnss(QDateTimeToDays(QDateTime::currentDateTimeUtc())) + "\n"));
    EXPECT_EQ(Run(args), kBatchBusy);
    EXPECT_FALSE(QFile::exists(gif));
    // with its command line: which job was skipped
    EXPECT_NE(Log().find("Nubivane-Batch ist busy!: " + args.join(' ').toStdString() + "\n"), std::string::npos)
        << Log();
}

// "-Map" names the polygon map of the picture, over its whole area; a name without a
// folder is one of the polygon maps' folder, ".bln" its default extension.
TEST_F(MapBatchRun, TheMapSwitchNamesThePolygonMap) {
    const QStringList args{"-X", "synop", "-K", "4011", "-T", "199303121200", "-P", "BMP"};
    ASSERT_EQ(Run(args + QStringList{"-D", "section"}), kBatchDone);
    const QImage section(home + "/out/1993031212_section.bmp");
    ASSERT_FALSE(section.isNull());
    const struct {
        const char* map;
        int status;
        std::string logged;
    } cases[] = {
        {"world", kBatchDone, ""},
        {"world.bln", kBatchDone, ""},
        {"nothere", kBatchFailed, "-Map nothere: No map file " + (home + "/bln/nothere.bln").toStdString()},
        {"cli/klima.dat", kBatchFailed,
         "-Map cli/klima.dat: " + (home + "/cli/klima.dat").toStdString() + " is no polygon map"},
    };
    QImage world;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        QFile::remove(home + "/log/nubivane_batch.log");
        const QString name = QString(c.map).replace('/', '_');
        EXPECT_EQ(Run(args + QStringList{"-Map", c.map, "-D", name}), c.status);
        const QImage picture(home + "/out/1993031212_" + name + ".bmp");
        const std::string log = Log();
        EXPECT_EQ(Lines(log), 1) << log;
        if (c.status != kBatchDone) {
            EXPECT_TRUE(picture.isNull());
            EXPECT_NE(log.find("no output (" + c.logged + "): -X synop"), std::string::npos) << log;
            continue;
        }
        ASSERT_FALSE(picture.isNull());
        EXPECT_NE(picture, section);  // the whole world, not the section of the settings
        if (world.isNull()) {
            world = picture;
        } else {
            EXPECT_EQ(picture, world);
        }
    }
}

TEST_F(MapBatchRun, ARunThatWritesNothingFailsWithOneLineSayingWhy) {
    struct {
        const char* what;
        QStringList args;
        bool outIsFile;
        int status;
        const char* logged;
        const char* pipe = nullptr;  // a settings file that is a pipe, not a file
    } cases[] = {
        {"no term file", {"-X", "synop", "-K", "4011", "-T", "199303130600", "-P", "GIF"}, false, kBatchFailed,
         "no data file for 13.03.93 06:00"},
        {"unwritable output", {"-X", "synop", "-K", "4011", "-T", "199303121200", "-P", "GIF"}, true, kBatchFailed,
         "Cannot write"},
        {"bad destination", {"-X", "synop", "-K", "4011", "-T", "199303121200", "-P", "jpeg"}, false, kBatchFailed,
         "no destination for -P jpeg"},
        {"unknown keyword", {"-X", "nonsense"}, false, kBatchBadCall, "batch keyword NONSENSE is not available"},
        {"a parameter that is no number", {"-X", "synop", "-K", "abc", "-T", "199303121200", "-P", "GIF"}, false,
         kBatchFailed, "-K abc is no map parameter"},
        {"a number with more after it", {"-X", "synop", "-K", "5001abc", "-T", "199303121200", "-P", "GIF"}, false,
         kBatchFailed, "-K 5001abc is no map parameter"},
        {"a favourite that is not there", {"-X", "synop", "-F", "Txeas", "-K", "4011", "-T", "199303121200", "-P", "GIF"},
         false, kBatchFailed, "/fav/Txeas.ini"},
        {"a settings file that is not there", {"-X", "synop", "-C", "Txeas.ini", "-K", "4011", "-P", "GIF"}, false,
         kBatchFailed, "/Txeas.ini"},
        {"a favourite that cannot be read", {"-X", "synop", "-F", "Pipe", "-K", "4011", "-P", "GIF"}, false,
         kBatchFailed, "/fav/pipe.ini (a pipe, not a file)", "fav/pipe.ini"},
        {"home settings that cannot be read", {"-X", "synop", "-K", "4011", "-P", "GIF"}, false, kBatchFailed,
         "/nubivane.ini (", "nubivane.ini"},
    };
    const std::string settings = nv::test::ReadFileBytes((home + "/nubivane.ini").toStdString());
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(home + "/log/nubivane_batch.log");
        QDir(home + "/out").removeRecursively();
        QFile::remove(home + "/out");
        if (c.outIsFile) {
            ASSERT_TRUE(nv::test::WriteFileBytes((home + "/out").toStdString(), "x"));
        }
        const std::string pipe = c.pipe ? home.toStdString() + "/" + c.pipe : std::string();
        if (c.pipe) {
            QDir().mkpath(home + "/fav");
            ::unlink(pipe.c_str());
            ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
        }
        EXPECT_EQ(Run(c.args), c.status);
        if (c.pipe) {
            ::unlink(pipe.c_str());
            ASSERT_TRUE(nv::test::WriteFileBytes((home + "/nubivane.ini").toStdString(), settings));
        }
        const std::string log = Log();
        EXPECT_EQ(Lines(log), 1) << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(log.find(c.args.join(' ').toStdString()), std::string::npos) << log;  // the command line
        EXPECT_TRUE(QDir(home + "/out").isEmpty()) << "nothing half-written";
        EXPECT_FALSE(QFile::exists(home + "/nubivane.bsy"));
    }
    QFile::remove(home + "/out");
}

// "-L" asks for the language of every line the run writes, the first included:
// a station catalogue that is missing is told in English although the
// settings speak German.
TEST_F(MapBatchRun, TheLanguageAskedForSpeaksFromTheFirstLine) {
    std::string ini = Slurp(home + "/nubivane.ini");
    const std::size_t at = ini.find("language=English");
    ASSERT_NE(at, std::string::npos);
    ini.replace(at, 16, "language=Deutsch");
    ASSERT_TRUE(nv::test::WriteFileBytes((home + "/nubivane.ini").toStdString(), ini));
    ASSERT_TRUE(QFile::remove(home + "/wmo/stations.wmo"));
    Run({"-X", "synop", "-K", "4011", "-T", "199303121200", "-P", "BMP", "-L", "E"});
    EXPECT_NE(Log().find("STATIONS.WMO does not exist!"), std::string::npos) << Log();
}

TEST_F(MapBatchRun, AnUnreadableTermIsLoggedAndTheCurrentOneUsed) {
    // "HH99" names no hour: the current slot, for which the sample home holds no file.
    // Near midnight the current term may lie on the day before the run or on the day after its start.
    const auto day = [](double shift) {
        return DateTimeToDDMMYYhhnnss(QDateTimeToDays(QDateTime::currentDateTimeUtc()) + shift).substr(0, 8);
    };
    const std::string dayBefore = day(-1), before = day(0);
    EXPECT_EQ(Run({"-X", "synop", "-K", "4011", "-T", "HH99", "-P", "BMP"}), kBatchFailed);
    const std::string after = day(0);
    const std::string log = Log();
    EXPECT_NE(log.find("-T HH99 is no valid term: the current term is used"), std::string::npos) << log;
    EXPECT_TRUE(log.find("no data file for " + before) != std::string::npos ||
                log.find("no data file for " + after) != std::string::npos ||
                log.find("no data file for " + dayBefore) != std::string::npos)
        << log;
}

TEST_F(MapBatchRun, APrecipitationPeriodThatIsNoneIsLoggedAndTheSettingUsed) {
    const struct {
        const char* code;
        bool told;
    } cases[] = {{"9001/x", true}, {"9002/5", true}, {"9002/6", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        QFile::remove(home + "/log/nubivane_batch.log");
        Run({"-X", "synop", "-K", c.code, "-T", "199303121200", "-P", "BMP"});
        const std::string log = Log();
        const std::size_t at = log.find(std::string("-K ") + c.code + ": \"");
        EXPECT_EQ(at != std::string::npos, c.told) << log;
        if (c.told) {
            EXPECT_NE(log.find("is no precipitation period", at), std::string::npos) << log;
        }
    }
}

TEST_F(MapBatchRun, WithoutUsableSettingsTheMapHasItsBackground) {
    struct {
        const char* what;
        const char* ini;  // null: no settings file
    } cases[] = {{"no settings file", nullptr},
                 {"an empty settings file, as none", ""},
                 {"garbage", "\x01\x02 not a settings file\n[MAP\nnorth=abc\n"},
                 {"background that is not there", "[MAP]\nBLN_file=nowhere\\gone.bln\n"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(home + "/nubivane.ini");
        if (c.ini) {
            ASSERT_TRUE(nv::test::WriteFileBytes((home + "/nubivane.ini").toStdString(), c.ini));
        }
        QFile::remove(home + "/log/nubivane_batch.log");
        ASSERT_EQ(Run({"-X", "synop", "-K", "4011", "-T", "199303121200", "-P", "BMP", "-D", "bg"}), kBatchDone);
        // The batch log says that the built-in settings were used (in the program's first language).
        EXPECT_EQ(Log().find("warning: ") != std::string::npos && Log().find("/nubivane.ini (") != std::string::npos,
                  !c.ini || !*c.ini)
            << Log();
        const QImage img(home + "/out/1993031212_bg.bmp");
        ASSERT_FALSE(img.isNull());
        // The country borders of the home directory's world map are drawn in red.
        int borders = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                borders += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
            }
        EXPECT_GT(borders, 1000);
    }
}

TEST_F(MapBatchRun, AChosenPictureMapIsTheBackground) {
    // The second definition of the sample home's map list: the world picture.
    std::string ini = Slurp(home + "/nubivane.ini");
    const std::string from = "MAP_file=map\\*.bmp";
    ASSERT_NE(ini.find(from), std::string::npos);
    ini.replace(ini.find(from), from.size(), "MapIndex=2\nMAP_file=map\\world.gif");
    ASSERT_TRUE(nv::test::WriteFileBytes((home + "/nubivane.ini").toStdString(), ini));
    ASSERT_EQ(Run({"-X", "synop", "-K", "4011", "-T", "199303121200", "-P", "BMP", "-D", "pic"}), kBatchDone);
    const QImage img(home + "/out/1993031212_pic.bmp");
    const QImage picture(home + "/map/world.gif", "GIF");
    ASSERT_FALSE(img.isNull());
    ASSERT_FALSE(picture.isNull());
    ASSERT_GE(img.width(), picture.width());
    ASSERT_GE(img.height(), picture.height());
    // Most of the map is the picture's own pixels; the plotted values cover a little of it.
    int same = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) same += (img.pixel(x, y) & 0xFFFFFF) == (picture.pixel(x, y) & 0xFFFFFF);
    EXPECT_GT(same, picture.width() * picture.height() * 7 / 10);
}

TEST_F(MapBatchRun, ASectionOverTheDateLineIsDrawnAsWritten) {
    // 160 E to 150 W on the world background, written both ways a user writes it.
    const std::string ini = Slurp(home + "/nubivane.ini");
    const auto picture = [&](const char* east) {
        std::string text = ini;
        const auto set = [&text](const std::string& from, const std::string& to) {
            const std::size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        };
        set("BLN_file=bln\\namerica_europe.bln", "BLN_file=bln\\world.bln");
        set("north= 55.00", "north=70");
        set("south= 20.00", "south=10");
        set("east= -60.00", std::string("east=") + east);
        set("west=-130.00", "west=160");
        EXPECT_TRUE(nv::test::WriteFileBytes((home + "/nubivane.ini").toStdString(), text));
        EXPECT_EQ(Run({"-X", "synop", "-K", "5001", "-T", "199303121200", "-P", "BMP", "-D", east}), kBatchDone);
        return QImage(home + "/out/1993031212_" + east + ".bmp");
    };
    const QImage written = picture("-150"), continued = picture("210");
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written, continued);
}

// Bounds that cannot be drawn (swapped, equal, no number) write nothing: the
// run fails with one line naming them, instead of a map upside down or one
// without a station.
TEST_F(MapBatchRun, MapBoundsThatCannotBeDrawnAreNamed) {
    const std::string ini = Slurp(home + "/nubivane.ini");
    const struct {
        const char* north;
        const char* south;
        const char* named;
    } cases[] = {
        {"20", "55", "north=20.00 south=55.00 west=-130.00 east=-60.00"},
        {"40", "40", "north=40.00 south=40.00"},
        {"fifty", "20", "north=fifty south=20.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        std::string text = ini;
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"north= 55.00", std::string("north=") + c.north},
                                       {"south= 20.00", std::string("south=") + c.south}}) {
            const std::size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        }
        ASSERT_TRUE(nv::test::WriteFileBytes((home + "/nubivane.ini").toStdString(), text));
        QFile::remove(home + "/log/nubivane_batch.log");
        QFile::remove(home + "/out/1993031212_bounds.gif");
        EXPECT_EQ(Run({"-X", "synop", "-K", "4011", "-T", "199303121200", "-P", "GIF", "-D", "bounds"}), kBatchFailed);
        const std::string log = Log();
        EXPECT_EQ(Lines(log), 1) << log;
        EXPECT_NE(log.find(c.named), std::string::npos) << log;
        EXPECT_FALSE(QFile::exists(home + "/out/1993031212_bounds.gif"));
    }
}

TEST_F(MapBatchRun, TheReadmeCommandLeavesTheSampleHomeClean) {
    const QString git = QStandardPaths::findExecutable("git");
    if (git.isEmpty()) GTEST_SKIP() << "no git";
    ASSERT_TRUE(QFile::copy(QString(NUBIVANE_SOURCE_DIR) + "/demo/.gitignore", home + "/.gitignore"));
    auto gitOut = [&](const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(home);
        p.start(git, QStringList{"-c", "user.name=t", "-c", "user.email=t@localhost"} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    };
    gitOut({"init", "-q"});
    gitOut({"add", "-A"});
    gitOut({"commit", "-q", "-m", "sample home"});
    ASSERT_EQ(gitOut({"status", "--porcelain"}), "");
    EXPECT_EQ(Run({"-X", "synop", "-K", "4011", "-T", "199303121200", "-P", "GIF", "-D", "test"}), kBatchDone);
    ASSERT_TRUE(QFile::exists(home + "/out/1993031212_test.gif"));
    EXPECT_EQ(gitOut({"status", "--porcelain", "--untracked-files=all"}), "");
}

TEST_F(MapBatchRun, AClimateCodeDrawsTheClimateMapNamedByItsMonth) {
    EXPECT_EQ(Run({"-X", "synop", "-K", "10004", "-T", "199303121200", "-P", "GIF", "-D", "clim"}), kBatchDone);
    QImage img(home + "/out/March_clim.gif", "GIF");
    EXPECT_FALSE(img.isNull());
    // without a climate file the run fails with a line saying why
    ASSERT_TRUE(QFile::remove(home + "/cli/klima.clb"));
    EXPECT_EQ(Run({"-X", "synop", "-K", "10004", "-T", "199303121200", "-P", "GIF", "-D", "none"}), kBatchFailed);
    EXPECT_NE(Log().find("(-K 10004: No climate file: " + (home + "/cli/").toStdString()), std::string::npos) << Log();
}

// The GIF of a map and of a climate map shows the colours of the same map as a
// bitmap, read back by Qt's own reader: the base colours and every colour
// covering an area or a line exactly, the blends of smoothed letters close by
// (through the 216-colour cube 8.5 % of the pixels changed, off by 17 on average).
TEST_F(MapBatchRun, TheGifMapKeepsTheColoursOfItsBitmap) {
    const BaseColorSet& b = BaseColors();
    std::set<QRgb> base;
    for (const Rgb c : {b.black, b.navy, b.green, b.teal, b.maroon, b.purple, b.darkRed, b.silver, b.grey, b.blue,
                        b.lime, b.aqua, b.red, b.rose, b.yellow, b.white, b.orange})
        base.insert(qRgb(c.r, c.g, c.b) & 0xFFFFFF);
    for (const char* code : {"4011", "10004"}) {
        SCOPED_TRACE(code);
        const QString out = home + "/out/";
        ASSERT_EQ(Run({"-X", "synop", "-K", code, "-T", "199303121200", "-P", "BMP", "-D", "colours"}), kBatchDone);
        ASSERT_EQ(Run({"-X", "synop", "-K", code, "-T", "199303121200", "-P", "GIF", "-D", "colours"}), kBatchDone);
        const QString name = QString(code) == "4011" ? "1993031212_colours" : "March_colours";
        const QImage bmp = QImage(out + name + ".bmp", "BMP").convertToFormat(QImage::Format_RGB32);
        const QImage gif = QImage(out + name + ".gif", "GIF").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(bmp.isNull());
        ASSERT_EQ(gif.size(), bmp.size());
        std::map<QRgb, int> counts;
        for (int y = 0; y < bmp.height(); ++y)
            for (int x = 0; x < bmp.width(); ++x) ++counts[bmp.pixel(x, y) & 0xFFFFFF];
        EXPECT_GT(counts.size(), 256u) << "a map of few colours shows nothing here";
        const int pixels = bmp.width() * bmp.height();
        int changed = 0, baseShown = 0;
        long long error = 0;
        for (int y = 0; y < bmp.height(); ++y)
            for (int x = 0; x < bmp.width(); ++x) {
                const QRgb a = bmp.pixel(x, y) & 0xFFFFFF, g = gif.pixel(x, y) & 0xFFFFFF;
                if (base.count(a) || counts[a] * 5000 >= pixels) {
                    baseShown += base.count(a) > 0;
                    ASSERT_EQ(g, a) << x << "," << y << " of a colour on " << counts[a] << " pixels";
                }
                changed += a != g;
                error += std::abs(qRed(a) - qRed(g)) + std::abs(qGreen(a) - qGreen(g)) + std::abs(qBlue(a) - qBlue(g));
            }
        EXPECT_GT(baseShown, pixels / 2);
        EXPECT_LT(changed * 100, pixels * 3) << changed;
        EXPECT_LT(static_cast<double>(error) / std::max(changed, 1), 12.0);
    }
}

TEST_F(MapBatchRun, AnUnusableHomeIsToldOnStandardError) {
    const QString file = tmp.path() + "/plainfile";
    ASSERT_TRUE(nv::test::WriteFileBytes(file.toStdString(), "x"));
    const QString blocked = file + "/home";  // below a file: cannot be created
    for (const QString& h : {file, blocked}) {
        QString err;
        EXPECT_EQ(RunIn(h, {"-X", "synop", "-K", "4011", "-T", "199303121200"}, &err), kBatchHomeUnusable) << h.toStdString();
        EXPECT_TRUE(err.contains(h)) << err.toStdString();
    }
    EXPECT_EQ(Slurp(file), "x");
}

// Runs that find a stale busy file together: exactly one takes it over, and no
// run draws while another holds it. A run that gets its turn only after the
// taker has finished and removed the file finds none and may draw in its turn:
// runs one after the other are no overlap.
TEST_F(MapBatchRun, OfSixRunsOverAStaleBusyFileExactlyOneTakesItOver) {
    const QStringList args{"-X", "synop", "-K", "4011", "-T", "199303121200", "-P", "BMP", "-D", "race"};
    const QString busy = home + "/nubivane.bsy";
    const QString picture = home + "/out/1993031212_race.bmp";
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        QFile::remove(picture);
        QFile::remove(home + "/log/nubivane_batch.log");
        const TDateTime stale = QDateTimeToDays(QDateTime::currentDateTimeUtc()) - 20.0 / 1440.0;
        ASSERT_TRUE(nv::test::WriteFileBytes(busy.toStdString(), DateTimeToDDMMYYhhnnss(stale) + "\n"));
        const FileHistory history(home, "nubivane.bsy");
        ASSERT_TRUE(history.Watching());
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < 6; ++i) {
            runs.push_back(std::make_unique<QProcess>());
            runs.back()->setProcessEnvironment(Env(home));
        }
        {
            // The runs decide under a lock on the home directory: holding it
            // here lines them up at the stale file, so that they contend for it.
            HomeDirectoryHeld hold(home);
            for (auto& p : runs) p->start(exe, args);
            hold.WaitForWaiters(6);
        }
        int done = 0, busyRuns = 0;
        for (auto& p : runs) {
            ASSERT_TRUE(p->waitForFinished(60000));
            done += p->exitCode() == kBatchDone;
            busyRuns += p->exitCode() == kBatchBusy;
        }
        EXPECT_EQ(done + busyRuns, 6);
        EXPECT_GE(done, 1);
        // Each drawing run wrote the busy file and removed it before the next
        // one wrote it: the first write replaced the stale file, and two writes
        // in a row would be two runs holding it at once.
        std::string alternating;
        for (int i = 0; i < done; ++i) alternating += "WD";
        EXPECT_EQ(history.Read(), alternating);
        EXPECT_TRUE(QFile::exists(picture));
        const std::string log = Log();
        EXPECT_EQ(Lines(log), 6) << log;
        int busyLines = 0;
        for (std::size_t at = 0; (at = log.find("Nubivane-Batch ist busy!", at)) != std::string::npos; ++at) ++busyLines;
        EXPECT_EQ(busyLines, busyRuns) << log;
        EXPECT_FALSE(QFile::exists(busy));
    }
}

// Weather symbols on the map: drawn from the demo icon set, or as their
// captions when the set is missing.
TEST(MapBatch, WeatherMapDrawsIconsOrCaptionsWithoutTheSet) {
    nv::test::TempDir tmp;
    const QString home = tmp.path() + "/home";
    ASSERT_TRUE(nv::test::CopyDemoHome(home));
    const QString exe = QString(NUBIVANE_BINARY_DIR) + "/app/nubivane";
    auto run = [&] {
        EXPECT_EQ(RunDemoBatch(exe, home, "7005", "icons"), 0);
        QImage img(home + "/out/1993031212_icons.gif", "GIF");
        QFile::remove(home + "/out/1993031212_icons.gif");
        return img;
    };
    // the cover symbols of the set are drawn in the "no weather" colour (purple on white);
    // their captions are grey
    auto purple = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                n += qBlue(c) > 200 && qGreen(c) < 50;
            }
        return n;
    };
    const QImage withIcons = run();
    ASSERT_FALSE(withIcons.isNull());
    EXPECT_EQ(Slurp(home + "/log/nubivane_batch.log").find("SMALL.ICB"), std::string::npos);

    ASSERT_TRUE(QDir(home + "/icn").removeRecursively());
    const QImage captions = run();
    ASSERT_FALSE(captions.isNull());
    EXPECT_NE(Slurp(home + "/log/nubivane_batch.log").find("SMALL.ICB"), std::string::npos);
    EXPECT_GT(purple(withIcons), 1000);
    EXPECT_LT(purple(captions), 100);
}

namespace {

// Values of the ranked lines of a hit-list file (its first six characters).
std::vector<double> RankedValues(const std::string& text) {
    std::vector<double> values;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line))
        if (line.size() > 6) values.push_back(std::stod(line.substr(0, 6)));
    return values;
}

}  // namespace

TEST_F(MapBatchRun, HighsAndLowsWriteTheMapAndTheirHitList) {
    for (const char* h : {"LO", "hi"}) {
        SCOPED_TRACE(h);
        const QString name = QString("1993031212_") + h;
        ASSERT_EQ(Run({"-X", "synop", "-K", "4011", "-H", h, "-T", "199303121200", "-P", "GIF", "-D", h}), kBatchDone)
            << Log();
        EXPECT_FALSE(QImage(home + "/out/" + name + ".gif", "GIF").isNull());
        const std::string out = Slurp(home + "/out/" + name + ".out");
        EXPECT_EQ(out.rfind("Hit list 12.03.93 12:00:00 UTC", 0), 0u) << out;  // the sample home is English
        const std::vector<double> values = RankedValues(out);
        ASSERT_EQ(values.size(), 20u) << out;  // hitlist_table= default
        EXPECT_GT(values.front(), 900.0);
        EXPECT_TRUE(h[0] == 'L' ? std::is_sorted(values.begin(), values.end())
                                : std::is_sorted(values.rbegin(), values.rend()));
    }
    // A text count of 0: the map, but no hit-list file.
    QFile ini(home + "/nubivane.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    QString text = QString::fromLatin1(ini.readAll());
    ini.close();
    text.replace("[SYNOP]\n", "[SYNOP]\nhitlist_table=0\n");
    text.replace("[SYNOP]\r\n", "[SYNOP]\r\nhitlist_table=0\r\n");
    ASSERT_TRUE(nv::test::WriteFileBytes((home + "/nubivane.ini").toStdString(), text.toStdString()));
    ASSERT_EQ(Run({"-X", "synop", "-K", "4011", "-H", "LO", "-T", "199303121200", "-P", "GIF", "-D", "quiet"}),
              kBatchDone);
    EXPECT_TRUE(QFile::exists(home + "/out/1993031212_quiet.gif"));
    EXPECT_FALSE(QFile::exists(home + "/out/1993031212_quiet.out"));
}


// A forecast comparison ranks the stations that have a forecast (a station without one has no
// difference, not a difference of 0), with the difference the map writes.
TEST_F(MapBatchRun, AForecastComparisonRanksOnlyStationsWithAForecast) {
    {
        HomeGuard guard(home);
        ASSERT_TRUE(LoadStationList(StationCatalogue(), (home + "/wmo/stations.wmo").toStdString()));
    }
    TObs ohare = nv::test::DemoReport("72530", 0), other = nv::test::DemoReport("72534", 0);
    ohare.temperatures[0] = other.temperatures[0] = -106;
    TObs forecast = ohare;
    forecast.temperatures[0] = -80;
    forecast.windSpeed = 22;
    ASSERT_TRUE(nv::test::WriteTerm(home + "/dcb/1993/03/12/1993031212.dcb", {ohare, other}));
    ASSERT_TRUE(QDir().mkpath(home + "/forecast/MOS"));
    ASSERT_TRUE(nv::test::WriteTerm(home + "/forecast/MOS/1993031212.dcb", {forecast}));
    struct {
        const char* code;
        const char* value;  // as the map writes it
    } cases[] = {{"8101", "    -3"}, {"8104", "   -10"}};  // -2.6 K, -5.1 m/s in whole kelvin and knots
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QString name = QString("fc") + c.code;
        ASSERT_EQ(Run({"-X", "synop", "-K", c.code, "-H", "LO", "-T", "199303121200", "-P", "GIF", "-D", name}),
                  kBatchDone)
            << Log();
        const std::string out = Slurp(home + "/out/1993031212_" + name + ".out");
        std::istringstream lines(out);
        std::string header, first, second;
        std::getline(lines, header);
        ASSERT_TRUE(std::getline(lines, first)) << out;
        EXPECT_NE(first.find("CHICAGO O'HARE"), std::string::npos) << out;
        EXPECT_EQ(first.substr(0, 6), c.value) << out;
        EXPECT_FALSE(std::getline(lines, second)) << out;
    }
}

// Terms of a few reports, written with the program's own record writer over the
// sample's 12 UTC file, each drawn by the batch: a map whose code has values, a
// ranking of real values only, and a reason in the log for everything else.
TEST_F(MapBatchRun, CraftedTermsPlotRankOrSayWhy) {
    {
        HomeGuard guard(home);
        ASSERT_TRUE(LoadStationList(StationCatalogue(), (home + "/wmo/stations.wmo").toStdString()));
    }
    auto with = [](TObs o, const std::function<void(TObs&)>& fill) {
        fill(o);
        return o;
    };
    using nv::test::DemoReport;
    using nv::test::Layer;
    const TObs tops = with(DemoReport("72530", 0), [](TObs& o) {
        o.cloud.group15[0] = {5, 6, 12, 4};  // 5/8 SC, tops 1200 m, waved
        o.cloud.group15[1] = {3, 3, 30, 1};
    });
    const TObs broken = with(DemoReport("72530", 0), [](TObs& o) {
        o.cloud.layers[0] = Layer(2, 4);
        o.cloud.layers[1] = Layer(6, 8);
        o.cloud.layerCount = 2;
        o.cloud.baseValue = 4;
    });
    const TObs clear = with(DemoReport("72534", 0), [](TObs& o) { o.cloud.code = 100; });
    const TObs nsc = with(DemoReport("72543", 0), [](TObs& o) { o.cloud.code = 110; });
    const TObs few = with(DemoReport("72547", 0), [](TObs& o) {
        o.cloud.code = 101;
        o.cloud.totalCover = 2;
        o.cloud.lowCover = 2;
    });
    const TObs speci = with(DemoReport("72549", -10), [](TObs& o) { o.pressures[1] = 1031.0; });
    const TObs morning = DemoReport("72530", -360);
    const TObs gust = with(DemoReport("72530", 0), [](TObs& o) { o.furtherSpeeds[0] = 41; });
    const TObs rain = with(DemoReport("72530", 0), [](TObs& o) { o.group12Words[1] = 25; });
    struct {
        const char* what;
        std::vector<TObs> term;
        QStringList args;  // after "-K"
        int status;
        const char* ranked;  // the first ranked line begins with it; nullptr: no hit list
        const char* logged;  // in the log line of a failed run
    } cases[] = {
        {"two cloud tops", {tops}, {"7017"}, kBatchDone, nullptr, nullptr},
        {"ceiling markers stay out of the ranking", {broken, clear, nsc, few}, {"7011", "-H", "HI"}, kBatchDone,
         "     8   ", nullptr},
        {"no ceiling to rank", {clear, nsc, few}, {"7011", "-H", "LO"}, kBatchFailed, nullptr,
         "code 7011 has no numeric value to rank for -H LO"},
        {"a SPECI before the hour", {speci}, {"4011", "-H", "HI"}, kBatchDone, "", nullptr},
        {"no report of the hour", {morning}, {"4011"}, kBatchFailed, nullptr, "no observations for 12.03.93 12:00"},
        {"a code without numeric values", {broken}, {"6001", "-H", "HI"}, kBatchFailed, nullptr,
         "code 6001 has no numeric value to rank for -H HI"},
        {"a code no report has", {broken}, {"5005"}, kBatchFailed, nullptr, "no value of code 5005 for 12.03.93 12:00"},
        {"cloud types no report names", {broken, clear}, {"7015"}, kBatchFailed, nullptr,
         "no value of code 7015 for 12.03.93 12:00"},
        {"gust with unit and period", {gust}, {"4031", "-H", "HI"}, kBatchDone, "41kt/6hr", nullptr},
        {"last hour's rain", {rain}, {"9001/1", "-H", "HI"}, kBatchDone, "   2.5 mm/h", nullptr},
    };
    const QString termFile = home + "/dcb/1993/03/12/1993031212.dcb";
    int n = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(nv::test::WriteTerm(termFile, c.term));
        QFile::remove(home + "/log/nubivane_batch.log");
        const QString name = "case" + QString::number(++n);
        const QStringList args =
            QStringList{"-X", "synop", "-K"} + c.args + QStringList{"-T", "199303121200", "-P", "GIF", "-D", name};
        EXPECT_EQ(Run(args), c.status);
        const std::string log = Log();
        EXPECT_EQ(Lines(log), 1) << log;
        if (c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        }
        EXPECT_EQ(QFile::exists(home + "/out/1993031212_" + name + ".gif"), c.status == kBatchDone);
        const std::string out = Slurp(home + "/out/1993031212_" + name + ".out");
        for (const char* marker : {"10001", "10002", "10003", "22222", "33333", "44444"})
            EXPECT_EQ(out.find(marker), std::string::npos) << out;
        if (!c.ranked) {
            EXPECT_TRUE(out.empty()) << out;
            continue;
        }
        std::istringstream lines(out);
        std::string header, first, second;
        std::getline(lines, header);
        std::getline(lines, first);
        EXPECT_EQ(first.rfind(c.ranked, 0), 0u) << out;
        EXPECT_FALSE(std::getline(lines, second)) << "one ranked report: " << out;
    }
}
