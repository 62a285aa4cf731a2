// Saves and batch runs that cannot write: on a full disk every save keeps the
// old file whole and says why; a batch run says why in one line, on standard
// error when its log cannot take it; a term file that cannot be read is named
// with its reason; files half written by killed runs go at the next run.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/dcbtable.h"
#include "archive/icons.h"
#include "archive/textlines.h"
#include "foundation/dfiles.h"
#include "foundation/display.h"
#include "foundation/dtimezone.h"
#include "foundation/termfiles.h"
#include "foundation/shellservices.h"
#include "platform/filecache.h"
#include "settings_fixture.h"
#include "shell/batch.h"
#include "shell/maptools.h"
#include "settings/metini.h"
#include "upperair/settingsfile.h"
#include "upperair/tempselect.h"
#include "surface/climate.h"
#include "astro/dlatlon.h"
#include "surface/maplabels.h"
#include "surface/stationtools.h"
#include "test_support.h"
#include "foundation/shellsettings.h"

namespace nv::savefailures {
namespace {

// A full disk under dir (an empty folder): a small tmpfs mounted there in this
// thread's own mount namespace (gone with the process), filled up by Fill
// once the test has made its old files. Where mounting is refused (no
// privileges, a container), no file may grow while Run runs instead, also in
// the programs it starts.
class FullDisk {
  public:
    explicit FullDisk(const std::string& dir) : dir_(dir) {
        mounted_ = ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=2m") == 0;
    }
    ~FullDisk() {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    void Fill() {
        if (!mounted_) return;
        const int fd = ::open((dir_ + "/.fill").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const std::string block(4096, 'f');
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }
    void Run(const std::function<void()>& work) {
        if (mounted_)
            work();
        else
            test::WithoutFileGrowth(work);
    }

  private:
    std::string dir_;
    bool mounted_ = false;
};

// The folder's files but the filler.
QStringList FilesIn(const std::string& dir) {
    QStringList l = QDir(QString::fromStdString(dir)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    l.removeAll(".fill");
    return l;
}

class SaveOnAFullDisk : public test::SettingsTest {};

// Each save routine of the program on a full disk: false (or the window told),
// the reason given, the old file as it was, no temporary file left.
TEST_F(SaveOnAFullDisk, EverySaveKeepsTheOldFileAndSaysWhy) {
    FullDisk disk(root_);
    const std::string old = std::string(698, 'o') + "\r\n";  // whole lines: an append is allowed
    const std::string big(6000, 'n');  // more than a page: an append finds no room in the old file's last one
    // How the caller is told: by the result alone, the result and a reason,
    // or a message in the window naming the file and the reason.
    enum class Told { Result, Reason, Window };
    struct Case {
        const char* what;
        const char* file;
        Told told;
        std::function<bool(std::string& why)> save;
    };
    const Case cases[] = {
        {"settings", "nubivane.ini", Told::Window, [&](std::string&) { return SaveSettings(); }},
        {"time zone settings", "daylight.ini", Told::Result,
         [&](std::string&) {
             TTimeZone tz;
             tz.iniFile = Native("daylight.ini");
             return SaveTimeZoneIni(tz);
         }},
        {"text output", "report.txt", Told::Reason,
         [&](std::string& why) {
             DisplayForm().ClearMemo();
             DisplayForm().StoreText(big, 0);
             return DisplayForm().SaveToFile(Native("report.txt"), 0, &why);
         }},
        {"text output appended", "report.txt", Told::Reason,
         [&](std::string& why) {
             DisplayForm().ClearMemo();
             DisplayForm().StoreText(big, 0);
             return DisplayForm().SaveToFile(Native("report.txt"), 1, &why);
         }},
        {"climate file", "klima.clb", Told::Window,
         [&](std::string&) {
             Settings().CLB_file = Native("klima.clb");
             TClimateData c;
             const TClimateImport r = ImportClimateData(c);
             return r.kept == 0 || r.files > 0;
         }},
        {"text-line file", "list.txt", Told::Result,
         [&](std::string&) { return textlines::WriteLinesAtomic(Native("list.txt"), {big, big}); }},
        {"icon file", "icons.icb", Told::Result, [&](std::string&) { return IconFileLoadICA(Native("icons.ica")); }},
        {"write-if-changed file", "index.idx", Told::Reason,
         [&](std::string& why) { return platform::WriteFileIfChanged(Native("index.idx"), big, &why); }},
        {"map labels", "labels.lbl", Told::Result,
         [&](std::string&) {
             TTextList labels;
             labels.lines = {big};
             return WriteMapLabelFile(labels, Native("labels.lbl"));
         }},
        {"positions", "positions.txt", Told::Result,
         [&](std::string&) { return SavePositionLines(Native("positions.txt"), {big}); }},
        {"log line", "x.log", Told::Reason, [&](std::string& why) { return AppendLogLine(Native("x.log"), big, 1, &why); }},
        {"ISO test file", "iso.dcb", Told::Reason, [&](std::string& why) { return WriteIsoDcbFile(Native("iso.dcb"), why) >= 0; }},
        {"reports copied out of the map", "copy.dcb", Told::Reason,
         [&](std::string& why) {
             const TermFiles term{.allTimes = true, .synop = Native("term.dcb")};
             return ExportSynopsToFile(term, Native("copy.dcb"), -180, 180, 90, -90, why) >= 0;
         }},
        {"single report copied", "select.dcb", Told::Reason,
         [&](std::string& why) {
             const auto p = std::make_unique<TOBSPlotter>();
             if (!DcbLoadStationTable(p->TermTable, p->Reader, Native("term.dcb"), true)) return true;
             SetSelectedObs(*p, 1);
             return CopySingleObs(*p, Native("term.dcb"), &why);
         }},
        {"sounding copied", "copy.tlp", Told::Reason,
         [&](std::string& why) {
             TTempFile f;
             return TempFileCopySounding(f, Native("sounding.tlp"), "10035", Native("copy.tlp"), {big}, &why);
         }},
    };
    for (const Case& c : cases) ASSERT_TRUE(test::WriteFileBytes(Native(c.file), old));
    ASSERT_TRUE(test::WriteFileBytes(Native("sounding.tlp"), "Temp 10035 02.01.93 12 UTC SCHLESWIG\r\n0000\r\n"
                                                             "  54.53    9.55   43 199301021200\r\n1111\r\n"
                                                             "1000 100.0 10.0 5.0\r\n850 1500.0 2.5 -2.0\r\n9999\r\n"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(test::DataPath("climate/klima.dat")),
                            QString::fromStdString(Native("klima.dat"))));
    ASSERT_TRUE(test::WriteFileBytes(Native("icons.ica"), "0 icon\r\n"));
    ASSERT_TRUE(test::WriteFileBytes(Native("term.dcb"), test::ReadFileBytes(test::DataPath("dcbmaint/norepeat.dcb"))));
    const QStringList before = FilesIn(root_);
    disk.Fill();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompter_.messages.clear();
        std::string why;
        bool saved = true;
        disk.Run([&] { saved = c.save(why); });
        EXPECT_FALSE(saved);
        EXPECT_EQ(test::ReadFileBytes(Native(c.file)), old);
        if (c.told == Told::Reason) {
            EXPECT_FALSE(why.empty());
        }
        if (c.told == Told::Window) {
            ASSERT_EQ(prompter_.messages.size(), 1u);
            const std::string& said = prompter_.messages.back();
            EXPECT_NE(said.find(Native(c.file) + " ("), std::string::npos) << said;  // the file and the reason
        }
        EXPECT_EQ(FilesIn(root_), before);  // no temporary file stays
    }
}

// The sample home's files as git holds them, and the built language tables.
bool CopySampleHome(const std::string& to) {
    QProcess git;
    git.start("git", {"-C", NUBIVANE_SOURCE_DIR, "ls-files", "-z", "demo"});
    if (!git.waitForFinished(60000) || git.exitStatus() != QProcess::NormalExit || git.exitCode() != 0) return false;
    for (const QByteArray& file : git.readAllStandardOutput().split('\0')) {
        if (file.isEmpty()) continue;
        const std::string rel = file.toStdString().substr(5);  // without "demo/"
        if (!test::WriteFileBytes(to + "/" + rel, test::ReadFileBytes(std::string(NUBIVANE_SOURCE_DIR) + "/" + file.toStdString())))
            return false;
    }
    const QDir lang(QString(NUBIVANE_BINARY_DIR) + "/lang");
    for (const QString& table : lang.entryList({"NUBIVANE.*"}, QDir::Files))
        if (!QFile::copy(lang.filePath(table), QString::fromStdString(to + "/") + table)) return false;
    return true;
}

// Runs of the real program on a copy of the sample home.
class BatchCannotWrite : public ::testing::Test {
  protected:
    void SetUp() override {
        home = tmp.path().toStdString() + "/home";
        if (!CopySampleHome(home)) GTEST_SKIP() << "the sample home cannot be copied from git";
    }
    int Run(const std::string& homeDir, const QStringList& args, std::string* err = nullptr) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NUBIVANE_HOME", QString::fromStdString(homeDir));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QString(NUBIVANE_BINARY_DIR) + "/app/nubivane", args);
        EXPECT_TRUE(p.waitForFinished(120000));
        if (err) {
            // Qt's own notes are not ours
            for (const QString& line : QString::fromLocal8Bit(p.readAllStandardError()).split('\n'))
                if (line.startsWith("nubivane")) *err += line.toStdString() + "\n";
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    std::string BatchLogText() const { return test::ReadFileBytes(home + "/log/nubivane_batch.log"); }

    nv::test::TempDir tmp;
    std::string home;
    const QStringList tlogp{"-X", "tlogp", "-I", "1993050400.tlp", "-S", "72357", "-K", "5", "-P", "skewt_72357.gif"};
    const QStringList synop{"-X", "synop", "-K", "4011", "-T", "199303121200", "-P", "GIF", "-D", "full"};
};

// A full output folder: the outputs of the earlier run stay whole, the run
// fails, and the logs say why.
TEST_F(BatchCannotWrite, AFullOutputFolderKeepsTheEarlierOutputs) {
    ASSERT_EQ(Run(home, tlogp), kBatchDone);
    const std::string out = home + "/out";
    const std::string text = test::ReadFileBytes(out + "/tlogp.out");
    const std::string picture = test::ReadFileBytes(out + "/skewt_72357.gif");
    ASSERT_FALSE(text.empty());
    ASSERT_FALSE(picture.empty());
    // the earlier outputs on the full disk
    const std::string kept = tmp.path().toStdString() + "/kept";
    ASSERT_TRUE(QDir().rename(QString::fromStdString(out), QString::fromStdString(kept)));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(out)));
    FullDisk disk(out);
    ASSERT_TRUE(test::WriteFileBytes(out + "/tlogp.out", text));
    ASSERT_TRUE(test::WriteFileBytes(out + "/skewt_72357.gif", picture));
    disk.Fill();
    int tlogpStatus = 0, synopStatus = 0;
    std::string err;
    disk.Run([&] {
        tlogpStatus = Run(home, tlogp, &err);
        synopStatus = Run(home, synop, &err);
    });
    EXPECT_EQ(tlogpStatus, kBatchFailed);
    EXPECT_EQ(synopStatus, kBatchFailed);
    EXPECT_EQ(test::ReadFileBytes(out + "/tlogp.out"), text);
    EXPECT_EQ(test::ReadFileBytes(out + "/skewt_72357.gif"), picture);
    EXPECT_EQ(FilesIn(out), QStringList({"skewt_72357.gif", "tlogp.out"}));
    // where the logs could be written they say why; else standard error does
    const std::string said = BatchLogText() + test::ReadFileBytes(home + "/log/tlogp.log") + err;
    EXPECT_NE(said.find(out + "/tlogp.out ("), std::string::npos) << said;  // the file and the reason
    EXPECT_NE(said.find("1 of 1 jobs without all their output"), std::string::npos) << said;
    EXPECT_NE(said.find("no output (Cannot write " + out + "/1993031212_full.gif ("), std::string::npos) << said;
}

// A ranked map whose hit list cannot be written (a folder in its place) fails
// the run with the file and the reason, and the earlier picture stays.
TEST_F(BatchCannotWrite, AHitListThatCannotBeWrittenFailsTheRun) {
    QStringList ranked = synop;
    ranked << "-H" << "HI";
    ASSERT_EQ(Run(home, ranked), kBatchDone);
    const std::string list = home + "/out/1993031212_full.out";
    const std::string picture = test::ReadFileBytes(home + "/out/1993031212_full.gif");
    ASSERT_FALSE(test::ReadFileBytes(list).empty());
    ASSERT_FALSE(picture.empty());
    ASSERT_TRUE(QFile::remove(QString::fromStdString(list)));
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(list)));
    EXPECT_EQ(Run(home, ranked), kBatchFailed);
    EXPECT_EQ(test::ReadFileBytes(home + "/out/1993031212_full.gif"), picture);
    const std::string said = BatchLogText();
    EXPECT_NE(said.find("no output (Cannot write " + list + " (" + std::strerror(EISDIR) + "))"), std::string::npos)
        << said;
}

// A fresh home on a full disk: each run fails with one line on standard
// error that says why, and that the batch log could not take it.
TEST_F(BatchCannotWrite, AFreshHomeOnAFullDiskSaysWhyOnStandardError) {
    const std::string fresh = tmp.path().toStdString() + "/fresh";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(fresh)));
    FullDisk disk(fresh);
    disk.Fill();
    for (const QStringList& args : {synop, tlogp}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        std::string err;
        int status = 0;
        disk.Run([&] { status = Run(fresh, args, &err); });
        EXPECT_EQ(status, kBatchFailed);
        std::string last;
        for (std::size_t at = 0; at < err.size();) {
            const std::size_t nl = err.find('\n', at);
            if (err.compare(at, 10, "nubivane: ") == 0 && err.find(args.join(' ').toStdString(), at) < nl)
                last = err.substr(at, nl - at);
            at = nl + 1;
        }
        EXPECT_NE(last.find(args[1] == "synop" ? "no output (no data file for" : "jobs without all their output ("),
                  std::string::npos)
            << err;
        EXPECT_NE(last.find("nubivane_batch.log not written: "), std::string::npos) << err;
    }
}

// A term file that cannot be read: the batch log line gives the reason.
TEST_F(BatchCannotWrite, AnUnreadableTermFileIsNamedWithItsReason) {
    const std::string term = home + "/dcb/1993/03/12/1993031212.dcb";
    std::string random;
    for (int i = 0; i < 4000; ++i) random += static_cast<char>((i * 7919 + 13) % 251);
    std::string kind2 = test::ReadFileBytes(term);
    ASSERT_GT(kind2.size(), 5u);
    kind2[3] = 2;
    const std::string header = kind2.substr(0, 3) + '\x01' + '\x00';
    enum class Kind { File, Folder, Pipe, Sparse64G, Packed };
    const struct {
        const char* what;
        std::string bytes;  // the file's bytes; the start of a sparse file
        Kind kind;
        const char* reason;
    } cases[] = {
        {"random bytes", random, Kind::File, "(not a DCB file)"},
        {"three bytes", "DCB", Kind::File, "(not a DCB file)"},
        {"empty", "", Kind::File, "(empty, not a DCB file)"},
        {"record kind 2", kind2, Kind::File, "(DCB record kind 2 is not supported)"},
        {"a folder", "", Kind::Folder, "(a folder, not a file)"},
        {"a pipe", "", Kind::Pipe, "(a pipe, not a file)"},
        {"64 GB, nearly all of it a hole", header, Kind::Sparse64G, "(larger than 256 MB"},
        {"300 MB packed as its .gz twin", "", Kind::Packed, "unpacks to more than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool packed = c.kind == Kind::Packed;
        QFile::remove(QString::fromStdString(term));
        QFile::remove(QString::fromStdString(term + ".gz"));
        QDir(QString::fromStdString(term)).removeRecursively();
        QFile::remove(QString::fromStdString(home + "/log/nubivane_batch.log"));
        switch (c.kind) {
            case Kind::Folder: ASSERT_TRUE(QDir().mkpath(QString::fromStdString(term))); break;
            case Kind::Pipe: ASSERT_EQ(::mkfifo(term.c_str(), 0600), 0); break;
            case Kind::Sparse64G:
                ASSERT_TRUE(test::WriteQuietFile(term, c.bytes));
                ASSERT_EQ(::truncate(term.c_str(), std::int64_t{64} << 30), 0);
                break;
            case Kind::File: ASSERT_TRUE(test::WriteQuietFile(term, c.bytes)); break;
            case Kind::Packed: {
                // zeros pack a thousand to one: a twin of 300 kB unpacks to 300 MB
                gzFile gz = gzopen((term + ".gz").c_str(), "wb1");
                ASSERT_NE(gz, nullptr);
                const std::string zeros(1 << 20, '\0');
                for (int mb = 0; mb < 300; ++mb) ASSERT_EQ(gzwrite(gz, zeros.data(), zeros.size()), 1 << 20);
                ASSERT_EQ(gzclose(gz), Z_OK);
                break;
            }
        }
        EXPECT_EQ(Run(home, synop), kBatchFailed);
        const std::string log = BatchLogText();
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        if (!packed) {
            EXPECT_NE(log.find("no readable report in " + term + " " + c.reason), std::string::npos) << log;
        }
        EXPECT_FALSE(QFile::exists(QString::fromStdString(home + "/nubivane.bsy")));
    }
    QFile::remove(QString::fromStdString(term + ".gz"));
}

// Files a killed run left half written beside its outputs go at the next
// run; a live process's stay, and so does a user's file of a name that a run
// cannot prove its own.
TEST_F(BatchCannotWrite, LeftoversOfKilledRunsGoAtTheNextRun) {
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone), alive = std::to_string(::getpid());
    for (const QStringList& args : {synop, tlogp}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        // beside the outputs, the busy file and the station catalogue's cache
        const std::vector<std::string> leftovers = {
            "out/1993031212_full.gif.tmp" + dead + "-0", "out/tlogp.out.sv" + dead + "_3",
            "nubivane.bsy.sv" + dead + "_0", "wmo/stations.wmo.cache.sv" + dead + "_2"};
        const std::vector<std::string> live = {"out/x.gif.tmp" + alive + "-0", "nubivane.bsy.sv" + alive + "_0",
                                               "out/skewt_72357.bmp.part"};
        for (const std::string& name : leftovers) ASSERT_TRUE(test::WriteFileBytes(home + "/" + name, "half"));
        for (const std::string& name : live) ASSERT_TRUE(test::WriteFileBytes(home + "/" + name, "busy"));
        EXPECT_EQ(Run(home, args), kBatchDone);
        for (const std::string& name : leftovers)
            EXPECT_FALSE(QFile::exists(QString::fromStdString(home + "/" + name))) << name;
        for (const std::string& name : live) EXPECT_TRUE(QFile::exists(QString::fromStdString(home + "/" + name))) << name;
    }
}

}  // namespace
}  // namespace nv::savefailures
