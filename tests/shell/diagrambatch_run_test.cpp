#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPrinter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "demo_window_fixture.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "platform/process.h"
#include "shell/batch.h"
#include "shell/tlogpbatch.h"
#include "shell/ui/tlogpprint.h"
#include "test_support.h"
#include "upperair/diagrambatch.h"

using namespace nv;

namespace {

std::string Slurp(const QString& path) { return nv::test::ReadFileBytes(path.toStdString()); }

int Count(const std::string& s, const std::string& what) {
    int n = 0;
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// Both decoders of the build machine read the picture, with the page size.
void ExpectGifOfSize(const QString& path, int width, int height, const QString& work) {
    const std::string rgb = (work + "/g.rgb").toStdString();
    auto r = platform::RunProgram("gif2rgb", {"-1", "-o", rgb, path.toStdString()}, 30000);
    ASSERT_TRUE(r.started && r.exitCode == 0) << r.err;
    EXPECT_EQ(nv::test::ReadFileBytes(rgb).size(), static_cast<std::size_t>(width * height * 3));
    r = platform::RunProgram("/usr/bin/python3",
                             {"-c", "import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
                                    "print(im.size[0], im.size[1])",
                              path.toStdString()},
                             30000);
    ASSERT_TRUE(r.started && r.exitCode == 0) << r.err;
    EXPECT_EQ(Trimmed(r.out), std::to_string(width) + " " + std::to_string(height));
}

// Ten jobs over both Norman soundings and stations of 14 March 1993, with a
// comment, CR LF line ends, an umlaut and one unknown station asked twice.
const char* const kTenJobs =
    "# Diagramme f\xfcr den Morgen\r\n"
    "-I 1993050400.tlp -S 72357 -K 5 -O norman -P may.gif\r\n"
    "-I 19930120 -T 00 -S 72357 -K C,W,T -A norman -P jan.gif\r\n"
    "-I 1993031400 -S 71119 -V 3 -O neu\\gr\xe4" "fe -P edmonton_v3.gif\r\n"
    "-I 1993031400 -S 99999 -K 5\r\n"
    "-I 1993031400 -S 71823 -K 1 -A list -V 7 -P lagrande.gif\r\n"
    "-I 1993031400 -S 99999 -P unknown.gif\r\n"
    "-I 1993031400 -S 71925 -K W -A list\r\n"
    "-I 1993050400 -S 72357 -V X -P noprofile.gif\r\n"
    "-I 1993012000.tlp -S 72357 -K 3,4,X,5 -O codes -P codes_YYYYMMDDHH.gif\r\n"
    "-I 1993031400 -S 71957 -V 18 -P sonic.gif\r\n";

// The sample home in a temporary folder, and runs of the real program on it.
class DiagramBatchRun : public ::testing::Test {
protected:
    void SetUp() override {
        home = tmp.path() + "/home";
        ASSERT_TRUE(nv::test::CopyDemoHome(home));
        ASSERT_TRUE(QFile::exists(exe));
    }
    int Run(const QStringList& args) { return nv::test::RunProgram(home, args); }
    std::string File(const QString& relative) const { return Slurp(home + "/" + relative); }
    QStringList OutFiles() const { return QDir(home + "/out").entryList(QDir::Files); }

    nv::test::TempDir tmp;
    QString home;
    const QString exe = QString(NUBIVANE_BINARY_DIR) + "/app/nubivane";
};

}  // namespace

TEST_F(DiagramBatchRun, TheReadmeCommandWritesPictureTextAndLogs) {
    const QStringList args{"-X", "tlogp", "-I", "1993050400.tlp", "-S", "72357", "-K", "5", "-P", "skewt_72357.gif"};
    ASSERT_EQ(Run(args), kBatchDone);
    ExpectGifOfSize(home + "/out/skewt_72357.gif", kBatchPictureWidth, kBatchPictureHeight, tmp.path());
    const QImage img(home + "/out/skewt_72357.gif");
    ASSERT_FALSE(img.isNull());
    int dark = 0;  // the stability block written beside the diagram
    for (int y = 0; y < img.height(); ++y)
        for (int x = img.width() * 2 / 3; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 60;
    EXPECT_GT(dark, 500);
    // The diagram with the Norman sounding fills the left part of the page.
    const QRgb background = img.pixel(img.width() / 2, img.height() - 3);
    int drawn = 0;
    for (int y = img.height() / 10; y < img.height() - 10; ++y)
        for (int x = 10; x < img.width() * 2 / 3; ++x) drawn += img.pixel(x, y) != background;
    EXPECT_GT(drawn, 20000);

    const std::string text = File("out/tlogp.out");
    EXPECT_EQ(text.rfind("72357 04.05.93 00 UTC  OK\n", 0), 0u) << text;
    EXPECT_NE(text.find("72357 04.05.93 00 UTC NORMAN"), std::string::npos);
    for (const char* index : {"TotalTotals", "Showalter", "KO-Index"}) EXPECT_NE(text.find(index), std::string::npos) << index;

    const std::string jobs = File("log/tlogp.log");
    EXPECT_NE(jobs.find("  1 72357 04.05.93 00 UTC NORMAN Auswertung ---> \\out\\tlogp.out"), std::string::npos) << jobs;
    EXPECT_NE(jobs.find("  1 72357 04.05.93 00 UTC NORMAN Diagramm ---> \\out\\skewt_72357.gif"), std::string::npos) << jobs;
    EXPECT_NE(File("log/nubivane_batch.log").find(args.join(' ').toStdString()), std::string::npos);
    EXPECT_EQ(File("log/tlogp_run.log"), "72357 04.05.93 00 UTC  OK\n");
    EXPECT_FALSE(QFile::exists(home + "/nubivane.bsy"));
    EXPECT_EQ(OutFiles(), (QStringList{"skewt_72357.gif", "tlogp.out"}));  // no ".bmp", no scratch file
    EXPECT_FALSE(QFile::exists(home + "/memo.txt"));
}

// A bitmap and then a GIF of one name: both pictures stay, each of its kind;
// the files the jobs name are written under those names, letter for letter.
// A name of another kind gets ".bmp", and the job log names the file written.
TEST_F(DiagramBatchRun, ABitmapAndAGifOfOneNameBothStay) {
    ASSERT_TRUE(nv::test::WriteFileBytes((home + "/two.prm").toStdString(),
                                         "-I 1993050400.tlp -S 72357 -K 5 -P SkewT.bmp -O Indices.txt\n"
                                         "-I 1993050400.tlp -S 72357 -K 5 -P SkewT.gif\n"
                                         "-I 1993050400.tlp -S 72357 -K 5 -P Skew.txt\n"
                                         "-I 1993050400.tlp -S 72357 -K 5 -P Chart.GIF\n"
                                         "-I 1993050400.tlp -S 72357 -K 5 -P Chart.Bmp\n"));
    EXPECT_EQ(Run({"-X", "tlogp", "-I", "two.prm"}), kBatchDone);
    EXPECT_EQ(Count(File("log/two.log"), " UTC  OK\n"), 5);
    EXPECT_EQ(QImageReader(home + "/out/SkewT.bmp").format(), "bmp");
    EXPECT_EQ(QImageReader(home + "/out/SkewT.gif").format(), "gif");
    EXPECT_EQ(QImageReader(home + "/out/Skew.txt.bmp").format(), "bmp");
    EXPECT_EQ(QImageReader(home + "/out/Chart.GIF").format(), "gif");
    EXPECT_EQ(QImageReader(home + "/out/Chart.Bmp").format(), "bmp");
    EXPECT_EQ(OutFiles(), (QStringList{"Chart.Bmp", "Chart.GIF", "Indices.txt", "Skew.txt.bmp", "SkewT.bmp", "SkewT.gif",
                                       "tlogp.out"}));
    const std::string jobs = File("log/tlogp.log");
    EXPECT_NE(jobs.find("  3 72357 04.05.93 00 UTC NORMAN Diagramm ---> \\out\\Skew.txt.bmp\n"), std::string::npos) << jobs;
    EXPECT_NE(jobs.find("  4 72357 04.05.93 00 UTC NORMAN Diagramm ---> \\out\\Chart.GIF\n"), std::string::npos) << jobs;
}

// A job list is the user's own file: a last line saved without its line end
// is a job like the others.
TEST_F(DiagramBatchRun, AJobListsLastLineWithoutItsLineEndIsAJob) {
    ASSERT_TRUE(nv::test::WriteFileBytes((home + "/late.prm").toStdString(),
                                         "-I 1993050400.tlp -S 72357 -K 5 -O done.txt\r\n"
                                         "-I 1993050400.tlp -S 72357 -K 5 -O last.txt"));
    EXPECT_EQ(Run({"-X", "tlogp", "-I", "late.prm"}), kBatchDone);
    EXPECT_EQ(OutFiles(), (QStringList{"done.txt", "last.txt"}));
    EXPECT_EQ(Count(File("log/late.log"), " UTC  OK\n"), 2);
}

TEST_F(DiagramBatchRun, TenJobsFromAJobList) {
    ASSERT_TRUE(nv::test::WriteFileBytes((home + "/jobs.prm").toStdString(), kTenJobs));
    EXPECT_EQ(Run({"-X", "tlogp", "-I", "jobs.prm"}), kBatchFailed);  // the unknown station

    const std::string run = File("log/jobs.log");
    // the line names the file searched
    EXPECT_EQ(Count(run, "99999 14.03.93 00 UTC  missing ("), 2) << run;
    EXPECT_EQ(Count(run, "1993031400.tlp)\n"), 2) << run;
    EXPECT_EQ(Count(run, " UTC  OK\n"), 7) << run;
    // an evaluation the batch does not know refuses its job: nothing is left out quietly
    EXPECT_NE(run.find("  9 refused: unknown evaluation \"X\" in -K"), std::string::npos) << run;
    EXPECT_EQ(File("log/tlogp_run.log"), "");  // the run log has its own name

    // "-A" appends: both Norman soundings in one file, the two listings in another.
    const std::string norman = File("out/norman.out");
    const std::size_t may = norman.find("72357 04.05.93 00 UTC NORMAN"), jan = norman.find("#72357 20.01.93 00 UTC");
    EXPECT_NE(may, std::string::npos) << norman;
    EXPECT_NE(jan, std::string::npos) << norman;
    EXPECT_LT(may, jan);
    const std::string list = File("out/list.out");
    EXPECT_LT(list.find("71823 14.03.93 00 UTC  OK"), list.find("71925 14.03.93 00 UTC  OK")) << list;
    EXPECT_NE(list.find("71925 14.03.93 00 UTC  OK"), std::string::npos) << list;
    // "-V" alone: no evaluation text; a folder that is not there is made under "out".
    EXPECT_EQ(File("out/neu/gr\xc3\xa4" "fe.out"), "71119 14.03.93 00 UTC  OK\n");
    EXPECT_FALSE(QFile::exists(home + "/out/codes.out"));

    const QStringList pictures{"edmonton_v3.gif", "jan.gif", "lagrande.gif", "may.gif", "noprofile.gif", "sonic.gif"};
    for (const QString& p : pictures) {
        const QImage img(home + "/out/" + p);
        EXPECT_EQ(img.size(), QSize(kBatchPictureWidth, kBatchPictureHeight)) << p.toStdString();
    }
    EXPECT_FALSE(QFile::exists(home + "/out/unknown.gif"));
    EXPECT_FALSE(QFile::exists(home + "/out/codes_1993012000.gif"));
    const std::string jobs = File("log/tlogp.log");
    EXPECT_EQ(Count(jobs, " Diagramm ---> "), 6) << jobs;
    EXPECT_EQ(Count(jobs, " Auswertung ---> "), 7) << jobs;
    EXPECT_NE(jobs.find("  9 refused: unknown evaluation"), std::string::npos) << jobs;
    for (const QString& f : OutFiles()) EXPECT_FALSE(f.endsWith(".bmp")) << f.toStdString();
    EXPECT_FALSE(QFile::exists(home + "/nubivane.bsy"));
}

TEST_F(DiagramBatchRun, RefusedBlockedAndEmptyRuns) {
    // A ".." name refuses the job before anything is read or written.
    EXPECT_EQ(Run({"-X", "tlogp", "-I", "1993050400.tlp", "-S", "72357", "-K", "5", "-O", "..\\..\\escaped"}),
              kBatchFailed);
    EXPECT_NE(File("log/tlogp.log").find("refused"), std::string::npos);
    EXPECT_FALSE(QFile::exists(tmp.path() + "/escaped.out"));
    EXPECT_TRUE(OutFiles().isEmpty());

    // A job list of comments only: no job, no output, success.
    ASSERT_TRUE(nv::test::WriteFileBytes((home + "/notes.prm").toStdString(), "# nothing today\n#\n"));
    EXPECT_EQ(Run({"-X", "tlogp", "-I", "notes.prm"}), kBatchDone);
    EXPECT_TRUE(QFile::exists(home + "/log/notes.log"));
    EXPECT_TRUE(OutFiles().isEmpty());

    // Bad input is refused with its reason, the run fails and leaves no busy
    // file: a job list that is a folder or holds no line, a TEMP file that is
    // a pipe (whose open would never return) or far too large.
    const std::string tlp = (home + "/tlp/1993/05/04/1993050400.tlp").toStdString();
    const std::string sounding = File("tlp/1993/05/04/1993050400.tlp");
    const QStringList job{"-X", "tlogp", "-I", "1993050400.tlp", "-S", "72357", "-K", "5", "-P", "x.gif"};
    const struct {
        const char* what;
        std::function<bool()> make;
        QStringList args;
        const char* logged;
    } bad[] = {
        {"a job list that is a folder", [&] { return QDir().mkpath(home + "/folder.prm"); },
         {"-X", "tlogp", "-I", "folder.prm"}, "folder.prm: a folder, not a file"},
        {"an empty job list", [&] { return nv::test::WriteFileBytes((home + "/empty.prm").toStdString(), " \r\n"); },
         {"-X", "tlogp", "-I", "empty.prm"}, "empty.prm: empty"},
        {"a TEMP file that is a pipe", [&] { return std::remove(tlp.c_str()) == 0 && ::mkfifo(tlp.c_str(), 0600) == 0; },
         job, "1993050400.tlp (a pipe, not a file)"},
        {"a TEMP file of 64 GB", [&] { return std::remove(tlp.c_str()) == 0 && nv::test::WriteFileBytes(tlp, sounding) &&
                                              ::truncate(tlp.c_str(), std::int64_t{64} << 30) == 0; },
         job, "1993050400.tlp (larger than 256 MB"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        QFile::remove(home + "/log/nubivane_batch.log");
        ASSERT_TRUE(c.make());
        EXPECT_EQ(Run(c.args), kBatchFailed);
        const std::string log = File("log/nubivane_batch.log");
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_TRUE(OutFiles().isEmpty());
        EXPECT_FALSE(QFile::exists(home + "/nubivane.bsy"));
    }
    ASSERT_EQ(std::remove(tlp.c_str()), 0);
    ASSERT_TRUE(nv::test::WriteFileBytes(tlp, sounding));

    // A fresh busy file: nothing is written, the status says why.
    QDir(home + "/log").removeRecursively();
    ASSERT_TRUE(nv::test::WriteFileBytes((home + "/nubivane.bsy").toStdString(),
                                         DateTimeToDDMMYYhhnnss(QDateTimeToDays(QDateTime::currentDateTimeUtc())) + "\n"));
    EXPECT_EQ(Run({"-X", "tlogp", "-I", "1993050400.tlp", "-S", "72357", "-K", "5", "-P", "x.gif"}), kBatchBusy);
    EXPECT_TRUE(OutFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(home + "/log/tlogp.log"));
    EXPECT_NE(File("log/nubivane_batch.log").find("Nubivane-Batch ist busy!"), std::string::npos);
}

// In the program's own process: counts, the printer path and the watchdog.
class DiagramBatchInProcess : public nv::test::DemoWindowTest {
protected:
    void SetUp() override {
        nv::test::DemoWindowTest::SetUp();
        systemPrinter_ = BatchPrinterTarget();
    }
    void TearDown() override {
        BatchPrinterTarget() = systemPrinter_;
        nv::test::DemoWindowTest::TearDown();
    }
    std::function<bool(QPrinter&, const char*)> systemPrinter_;
    std::string Home() const { return (tmp.path() + "/home").toStdString(); }
    DiagramBatchResult Plot(const std::string& jobFile, const std::string& commandLine = {}) {
        DiagramBatchSetup s;
        s.jobFile = jobFile;
        s.commandLine = commandLine;
        s.archivePattern = "TLP\\YYYY\\MM\\DD\\YYYYMMDDHH.TLP";
        s.pictureDir = "OUT\\";
        return DiagramBatchPlot(s);
    }
};

TEST_F(DiagramBatchInProcess, AMissingSoundingIsSearchedOnce) {
    ASSERT_TRUE(nv::test::WriteFileBytes(Home() + "/jobs.prm", kTenJobs));
    const DiagramBatchResult r = Plot("jobs.prm");
    EXPECT_EQ(r.jobs, 10);
    EXPECT_EQ(r.failed, 3);    // the unknown station twice, the unknown evaluation
    EXPECT_EQ(r.searches, 8);  // the refused job searches nothing
    ASSERT_GE(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[r.lines.size() - 2], "COMPLETED");
    EXPECT_EQ(r.lines.back(), "--> ..\\log\\jobs.log");

    // A job list of comments only still completes; "-I" naming no file makes the
    // command line the one job, whose sounding is then missing: its name has no term.
    ASSERT_TRUE(nv::test::WriteFileBytes(Home() + "/none.prm", "#a\r\n#b\r\n"));
    const DiagramBatchResult empty = Plot("none.prm");
    EXPECT_EQ(empty.jobs, 0);
    EXPECT_EQ(empty.lines, (std::vector<std::string>{"COMPLETED", "--> ..\\log\\none.log"}));
    const DiagramBatchResult noFile = Plot("gone.prm", " -X tlogp -I gone.prm -S 72357");
    EXPECT_EQ(noFile.jobs, 1);
    EXPECT_EQ(noFile.failed, 1);
    EXPECT_EQ(noFile.lines.front().substr(0, 6), "72357 ");
    EXPECT_NE(noFile.lines.front().find("UTC  missing (" + GetLangText(7623) + " GONE)"), std::string::npos)
        << noFile.lines.front();
    EXPECT_EQ(noFile.runLog, Home() + "/log/tlogp_run.log");

    // No station, or a "-T" that is no number (the name has then no term): the sounding is missing.
    const struct {
        const char* line;
        const char* missing;
        int reason;
    } bad[] = {{" -X tlogp -I 1993050400.tlp -K 5", " 04.05.93 00 UTC  missing", 7622},
               {" -X tlogp -I 1993050400 -T 0X -S 72357 -K 5", "72357 1993050400 UTC  missing", 7623},
               {" -X tlogp -I 19930504 -T 0X -S 72357 -K 5", "72357 19930504 UTC  missing", 7623}};
    for (auto& c : bad) {
        const DiagramBatchResult r = Plot("", c.line);
        EXPECT_EQ(r.failed, 1) << c.line;
        EXPECT_EQ(r.searches, 0) << c.line;
        EXPECT_EQ(r.lines.front().rfind(std::string(c.missing) + " (" + GetLangText(c.reason), 0), 0u)
            << c.line << "\n" << r.lines.front();
    }
}

TEST_F(DiagramBatchInProcess, ThePrinterGetsOneBlackAndWhitePage) {
    // The printer is a PDF file per print.
    const std::string pdf = tmp.path().toStdString() + "/page.pdf", textPdf = tmp.path().toStdString() + "/text.pdf";
    BatchPrinterTarget() = [&](QPrinter& printer, const char* what) {
        printer.setOutputFileName(QString::fromStdString(std::string(what) == "text" ? textPdf : pdf));
        return true;
    };
    const DiagramBatchResult r = Plot("", " -X tlogp -I 1993050400.tlp -S 72357 -K 5 -O printout -P PRINTER");
    EXPECT_EQ(r.failed, 0);
    auto text = platform::RunProgram("pdftotext", {"-layout", textPdf, "-"}, 30000);
    ASSERT_TRUE(text.started && text.exitCode == 0) << text.err;
    EXPECT_NE(text.out.find("72357 04.05.93 00 UTC"), std::string::npos) << text.out;
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Home() + "/out/printout.out")));
    EXPECT_TRUE(QDir(QString::fromStdString(Home() + "/out")).entryList({"t1m2p3*"}).isEmpty());
    EXPECT_NE(Slurp(QString::fromStdString(Home() + "/log/tlogp.log")).find("Diagramm ---> printer"), std::string::npos);

    auto info = platform::RunProgram("pdfinfo", {pdf}, 30000);
    ASSERT_TRUE(info.started && info.exitCode == 0) << info.err;
    const std::size_t pages = info.out.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info.out;
    std::string count = info.out.substr(pages + 6, info.out.find('\n', pages) - pages - 6);
    count.erase(std::remove(count.begin(), count.end(), ' '), count.end());
    EXPECT_EQ(count, "1") << info.out;
    const std::string png = tmp.path().toStdString() + "/page";
    auto ppm = platform::RunProgram("pdftoppm", {"-r", "40", "-png", "-singlefile", pdf, png}, 30000);
    ASSERT_TRUE(ppm.started && ppm.exitCode == 0) << ppm.err;
    const QImage page(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(page.isNull());
    page.save(QString::fromStdString(nv::test::OutputPath("diagram_batch_printer.png")));
    int dark = 0, coloured = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            dark += qGray(c) < 128;
            coloured += std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) > 40;
        }
    EXPECT_GT(dark, 50);
    EXPECT_EQ(coloured, 0);

    // Without a printer the job fails and says so.
    BatchPrinterTarget() = [](QPrinter&, const char*) { return false; };
    const DiagramBatchResult none = Plot("", " -X tlogp -I 1993050400.tlp -S 72357 -P PRINTER");
    EXPECT_EQ(none.failed, 1);
    EXPECT_NE(Slurp(QString::fromStdString(Home() + "/log/tlogp.log")).find("Diagramm: no printout"), std::string::npos);
}

TEST_F(DiagramBatchInProcess, AHangingJobIsEndedByTheWatchdog) {
    // A printer that never answers.
    const pid_t pid = fork();
    if (pid == 0) {
        BatchPrinterTarget() = [](QPrinter&, const char*) {
            for (;;) ::pause();
            return false;
        };
        SetProgramParameters({"-X", "tlogp", "-I", "1993050400.tlp", "-S", "72357", "-P", "PRINTER"});
        std::_Exit(RunDiagramBatch(std::chrono::milliseconds(300)));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kBatchTimedOut);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Home() + "/nubivane.bsy")));
    // the line names the run it ended
    EXPECT_NE(Slurp(QString::fromStdString(Home() + "/log/nubivane_batch.log"))
                  .find("Maximum execution time exceeded: -X tlogp -I 1993050400.tlp -S 72357 -P PRINTER"),
              std::string::npos);
}
