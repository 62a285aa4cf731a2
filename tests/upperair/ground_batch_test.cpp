// Soundings without their ground level through the real program: the sample's
// term of 14 March 1993 holds upper levels only (500 and 300 hPa). The map
// batch draws nothing for the codes that start at the ground, and the diagram
// batch's complete evaluation prints no ground value and says why.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <sys/stat.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/numeric.h"
#include "platform/canvas.h"
#include "platform/paths.h"
#include "support/test_support.h"
#include "diagram_test_support.h"
#include "upperair/diagrameval.h"
#include "upperair/tdiagram.h"
#include "upperair/tempselect.h"
#include "upperair/ttemps.h"
#include "upperair/ui/diagramform.h"
#include "upperair/ui/tempselectform.h"

namespace nv {
namespace {

const QString kGroundTerm = "/tlp/1993/03/14/1993031400.tlp";

// The parts of the sample home a map or diagram run reads, copied from the
// source tree (no run-time files), with the compiled English tables.
class GroundlessTermRun : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = tmp_.path() + "/home";
        const QString demo = QString(NUBIVANE_SOURCE_DIR) + "/demo";
        for (const char* dir : {"bln", "map", "wmo"}) {
            QDir().mkpath(home_ + "/" + dir);
            for (const QFileInfo& f : QDir(demo + "/" + dir).entryInfoList(QDir::Files))
                if (f.suffix() != "cache") {
                    ASSERT_TRUE(QFile::copy(f.absoluteFilePath(), home_ + "/" + dir + "/" + f.fileName()));
                }
        }
        ASSERT_TRUE(QFile::copy(demo + "/nubivane.ini", home_ + "/nubivane.ini"));
        for (const char* t : {"NUBIVANE.En1", "NUBIVANE.En2"})
            ASSERT_TRUE(QFile::copy(QString(NUBIVANE_BINARY_DIR) + "/lang/" + t, home_ + "/" + t));
        demoTerm_ = test::ReadFileBytes((demo + kGroundTerm).toStdString());
        ASSERT_FALSE(demoTerm_.empty());
    }
    int Run(const QStringList& args) { return test::RunProgram(home_, args); }
    // The map of code over the term file text (exit status 0: the picture was written); a
    // null picture when no sounding has a value of the code (the run then ends with 1 and says so).
    QImage Map(int code, const std::string& term) {
        EXPECT_TRUE(test::WriteFileBytes((home_ + kGroundTerm).toStdString(), term));
        const QString name = "k" + QString::number(code);
        QFile::remove(home_ + "/out/1993031400_" + name + ".bmp");
        QFile::remove(home_ + "/log/nubivane_batch.log");
        const int status =
            Run({"-X", "synop", "-K", QString::number(code), "-T", "199303140000", "-P", "BMP", "-D", name});
        const QImage map(home_ + "/out/1993031400_" + name + ".bmp");
        if (status != 0) {
            EXPECT_EQ(status, 1);
            EXPECT_NE(test::ReadFileBytes((home_ + "/log/nubivane_batch.log").toStdString())
                          .find("no sounding has a value of code " + std::to_string(code)),
                      std::string::npos);
            EXPECT_TRUE(map.isNull());
        }
        return map;
    }
    // The term with every entry's level sections taken out (its place and header kept).
    std::string WithoutLevels() const {
        std::string out;
        bool levels = false;
        for (std::size_t at = 0; at < demoTerm_.size();) {
            std::size_t end = demoTerm_.find('\n', at);
            end = end == std::string::npos ? demoTerm_.size() : end + 1;
            const std::string line = demoTerm_.substr(at, end - at);
            at = end;
            if (line.rfind("1111", 0) == 0 || line.rfind("2222", 0) == 0) levels = true;
            if (line.rfind("9999", 0) == 0) levels = false;
            if (!levels) out += line;
        }
        return out;
    }
    // Norman's evening sounding of 4 May as the term's only one.
    static std::string StableTerm() {
        std::string t = test::ReadFileBytes(std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/1993/05/04/1993050400.tlp");
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"04.05.93", "14.03.93"},
                                       {"199305040000", "199303140000"}})
            t.replace(t.find(from), from.size(), to);
        return t;
    }
    // The term with Edmonton (766 m) given its ground level at the station's height.
    std::string EdmontonOnTheGround() const {
        std::string t = demoTerm_;
        // the sample's files end their lines with CR LF
        const std::string eol = t.find("\r\n") != std::string::npos ? "\r\n" : "\n";
        const std::size_t entry = t.find("Temp 71119 ");
        const std::size_t temps = t.find("1111" + eol, entry);
        EXPECT_NE(temps, std::string::npos);
        // and 700 hPa: no gap from the ground to 500 hPa that could hide a warm layer
        t.insert(temps + 4 + eol.size(), "925 766.0 -2.0 -6.0" + eol + "700 2936.0 -12.0 -18.0" + eol);
        const std::size_t winds = t.find("2222" + eol, entry);
        EXPECT_NE(winds, std::string::npos);
        t.insert(winds + 4 + eol.size(), "925 200 10" + eol);
        return t;
    }

    // The lines of a text, without their line ends.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> out;
        for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            out.push_back(text.substr(at, end - at));
            if (!out.back().empty() && out.back().back() == '\r') out.back().pop_back();
        }
        return out;
    }
    // The diagram batch over a job list (one job a line): its exit status and its run log's lines.
    std::vector<std::string> RunJobs(const QString& name, const std::string& jobs, int& status) {
        EXPECT_TRUE(test::WriteFileBytes((home_ + "/" + name + ".prm").toStdString(), jobs));
        status = Run({"-X", "tlogp", "-I", name + ".prm"});
        return Lines(test::ReadFileBytes((home_ + "/log/" + name + ".log").toStdString()));
    }

    nv::test::TempDir tmp_;
    QString home_;
    std::string demoTerm_;
};

// A sounding whose lowest level lies aloft draws the same map as one without
// levels: no "SFC", no reduced pressure, no maximum temperature. Given its
// ground level, the same sounding draws its value.
TEST_F(GroundlessTermRun, MapBatchDrawsNoGroundValue) {
    const std::string bare = WithoutLevels();
    const std::string grounded = EdmontonOnTheGround();
    for (int code : {131, 133, 138, 221}) {
        SCOPED_TRACE(code);
        const QImage demo = Map(code, demoTerm_);  // null: no value at all, nothing written
        EXPECT_TRUE(demo == Map(code, bare)) << "a value drawn from a level aloft";
        EXPECT_FALSE(demo == Map(code, grounded)) << "the grounded sounding shows its value";
    }
    // The levels the soundings hold still show.
    EXPECT_FALSE(Map(225, demoTerm_) == Map(225, bare));
}

// Edmonton's complete evaluation ("-K C"): no parcel, no heating forecast, no
// thunderstorm class, no ground frost, no surface row and no flight-level row
// below its first level (500 hPa, FL178); the sections say the ground level is missing.
TEST_F(GroundlessTermRun, DiagramBatchCompleteEvaluationPrintsNoGroundValue) {
    ASSERT_TRUE(test::WriteFileBytes((home_ + kGroundTerm).toStdString(), demoTerm_));
    ASSERT_EQ(Run({"-X", "tlogp", "-I", "1993031400", "-S", "71119", "-K", "C", "-O", "edmonton", "-P", "edmonton.gif"}), 0);
    const std::string text = test::ReadFileBytes((home_ + "/out/edmonton.out").toStdString());
    ASSERT_NE(text.find("71119 14.03.93 00 UTC"), std::string::npos) << text;
    for (const char* ground : {"GND", "SFC", "LGT", "MOD", "SEV", "TS", "frost", "T max", "J/Kg", "LFC", "FL140", "FL050",
                               " 3000 "})
        EXPECT_EQ(text.find(ground), std::string::npos) << ground << "\n" << text;
    std::size_t said = 0;
    for (std::size_t p = text.find("No ground level: the sounding starts at 500 hPa"); p != std::string::npos;
         p = text.find("No ground level", p + 1))
        ++said;
    EXPECT_GE(said, 3u) << text;  // condensation level, convection, heating forecast
    EXPECT_TRUE(QFile::exists(home_ + "/out/edmonton.gif"));

    // Below its first level nothing was looked at: no claim of a clear sky there.
    ASSERT_EQ(Run({"-X", "tlogp", "-I", "1993031400", "-S", "71119", "-K", "16", "-O", "clouds"}), 0);
    const std::string clouds = test::ReadFileBytes((home_ + "/out/clouds.out").toStdString());
    EXPECT_NE(clouds.find("no stratiform cloud above the lowest level of the sounding, which starts at 500 hPa"),
              std::string::npos)
        << clouds;
}

// Norman's position line without its elevation: the station catalogue gives
// it on every way in, so the diagram batch, the sounding tool and the map
// batch all evaluate the ground the sounding starts at.
TEST_F(GroundlessTermRun, EveryWayInTakesTheElevationFromTheCatalogue) {
    const QString may = "/tlp/1993/05/04/1993050400.tlp";
    std::string term = test::ReadFileBytes(std::string(NUBIVANE_SOURCE_DIR) + "/demo" + may.toStdString());
    const std::string position = "  35.15  -97.28  345 199305040000  124.00";
    const std::size_t at = term.find(position);
    ASSERT_NE(at, std::string::npos);
    term.replace(at, position.size(), "  35.15  -97.28");
    ASSERT_TRUE(test::WriteFileBytes((home_ + may).toStdString(), term));

    ASSERT_EQ(Run({"-X", "tlogp", "-I", "1993050400", "-S", "72357", "-K", "C", "-O", "norman"}), 0);
    const std::string text = test::ReadFileBytes((home_ + "/out/norman.out").toStdString());
    EXPECT_EQ(text.find("No ground level"), std::string::npos) << text;

    std::string values;
    QString err;
    ASSERT_EQ(test::RunBuiltProgram("tools/sounding/nubivane_sounding", home_, {"convection", home_ + may, "72357"},
                                    &values, &err),
              0)
        << err.toStdString();
    const std::string key = "block1.convection_temp=";
    const std::size_t v = values.find(key);
    ASSERT_NE(v, std::string::npos) << values;
    const double convection = std::stod(values.substr(v + key.size()));
    ASSERT_LT(convection, 90) << values;
    EXPECT_NE(text.find(FormatFixed(convection, 1) + " \xB0" "C"), std::string::npos) << convection << "\n" << text;

    EXPECT_EQ(Run({"-X", "synop", "-K", "131", "-T", "199305040000", "-P", "BMP", "-D", "k131"}), 0);
}

// Norman without its ground dew point: the diagram batch and the sounding tool
// say there is no parcel; the tool given the dew point evaluates as it does the
// whole sounding.
TEST_F(GroundlessTermRun, MissingGroundDewpointGivesNoParcelUnlessGiven) {
    const QString may = "/tlp/1993/05/04/1993050400.tlp";
    const std::string whole = test::ReadFileBytes(std::string(NUBIVANE_SOURCE_DIR) + "/demo" + may.toStdString());
    std::string term = whole;
    const std::string ground = "959 345.0 22.2 19.0";
    const std::size_t at = term.find(ground);
    ASSERT_NE(at, std::string::npos);
    term.replace(at, ground.size(), "959 345.0 22.2 /");
    ASSERT_TRUE(test::WriteFileBytes((home_ + may).toStdString(), term));
    ASSERT_TRUE(test::WriteFileBytes((home_ + "/whole.tlp").toStdString(), whole));

    ASSERT_EQ(Run({"-X", "tlogp", "-I", "1993050400", "-S", "72357", "-K", "C", "-O", "norman"}), 0);
    const std::string text = test::ReadFileBytes((home_ + "/out/norman.out").toStdString());
    EXPECT_NE(text.find("No dew point at the ground: no parcel"), std::string::npos) << text;
    EXPECT_EQ(text.find("J/Kg"), std::string::npos) << text;

    const auto tool = [&](const QString& file, QStringList options) {
        std::string out;
        QString err;
        EXPECT_EQ(test::RunBuiltProgram("tools/sounding/nubivane_sounding", home_,
                                        QStringList{"convection", home_ + file, "72357"} + options, &out, &err),
                  0)
            << err.toStdString();
        return out;
    };
    const std::string none = tool(may, {});
    EXPECT_NE(none.find("thunderstorm_result=0\n"), std::string::npos) << none;
    EXPECT_NE(none.find("block1.convection_temp=/\n"), std::string::npos) << none;
    const std::string reference = tool("/whole.tlp", {});
    ASSERT_NE(reference.find("thunderstorm_result=1\n"), std::string::npos) << reference;
    EXPECT_EQ(tool(may, {"--dewpoint", "19"}), reference);
    // a dew point no air has is refused, not evaluated
    for (const char* bad : {"500", "-100"}) {
        std::string out;
        QString err;
        EXPECT_EQ(test::RunBuiltProgram("tools/sounding/nubivane_sounding", home_,
                                        {"convection", home_ + may, "72357", "--dewpoint", bad}, &out, &err),
                  2)
            << bad;
        EXPECT_TRUE(err.contains("--dewpoint")) << err.toStdString();
        EXPECT_TRUE(out.empty()) << out;
    }
}

// Runs that evaluate nothing end with 1 and say why in their log: a map code
// no sounding of the term has a value of, an evaluation the diagram batch does
// not know, a sounding without levels, a TEMP name without its term, a TEMP
// file that is a folder, a pipe or too large to read.
TEST_F(GroundlessTermRun, EmptyOutcomesEndWithOneAndSayWhy) {
    const QString folder = home_ + "/tlp/1993/03/15/1993031500.tlp";
    const QString pipe = home_ + "/tlp/1993/03/16/1993031600.tlp";
    const QString huge = home_ + "/tlp/1993/03/17/1993031700.tlp";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(pipe).path()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(huge).path()));
    {
        QFile f(huge);  // sparse: no disk is spent on it
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(257LL << 20));
    }
    const auto tlogp = [](const QString& file, const QString& k, const QString& station = "71119") {
        return QStringList{"-X", "tlogp", "-I", file, "-S", station, "-K", k, "-O", "empty"};
    };
    const std::string drawnOnly = "shown in the diagram only: without a picture (\"-P\") it is not evaluated";
    const struct {
        const char* what;
        QStringList args;
        std::string term;  // the term file of 14 March, 00 UTC
        const char* log;
        std::string said;
        bool text = false;  // the text is written, saying why in place of the evaluation
    } cases[] = {
        {"Total Totals without 850 hPa", {"-X", "synop", "-K", "161", "-T", "199303140000", "-P", "BMP", "-D", "k161"},
         demoTerm_, "nubivane_batch.log", "no sounding has a value of code 161"},
        {"CAPE without the ground", {"-X", "synop", "-K", "167", "-T", "199303140000", "-P", "BMP", "-D", "k167"},
         demoTerm_, "nubivane_batch.log", "no sounding has a value of code 167"},
        // in the evening the day's heating is over: a CAPE of 0 J/kg, below what the map draws
        {"CAPE of a stable sounding", {"-X", "synop", "-K", "167", "-T", "199303140000", "-P", "BMP", "-D", "k167"},
         StableTerm(), "nubivane_batch.log", "values of code 167 for 14.03.93 00:00 lie below what the map draws"},
        {"updraft of a stable sounding", {"-X", "synop", "-K", "168", "-T", "199303140000", "-P", "BMP", "-D", "k168"},
         StableTerm(), "nubivane_batch.log", "values of code 168 for 14.03.93 00:00 lie below what the map draws"},
        {"-K abc", tlogp("1993031400", "abc"), demoTerm_, "tlogp_run.log", "refused: unknown evaluation \"ABC\""},
        {"-K 5x", tlogp("1993031400", "5,5x"), demoTerm_, "tlogp_run.log", "refused: unknown evaluation \"5X\""},
        {"-K 5C", tlogp("1993031400", "5C"), demoTerm_, "tlogp_run.log", "refused: unknown evaluation \"5C\""},
        {"-K 99", tlogp("1993031400", "99"), demoTerm_, "tlogp_run.log", "refused: unknown evaluation \"99\""},
        {"-K 1,,2", tlogp("1993031400", "1,,2"), demoTerm_, "tlogp_run.log", "refused: empty field in -K 1,,2"},
        // a blank for the comma
        {"-K 5 C", tlogp("1993031400", "5 C"), demoTerm_, "tlogp_run.log", "refused: unknown evaluation \"5 C\""},
        // of a switch given twice only the first would count
        {"-K 5 -K C", tlogp("1993031400", "5") + QStringList{"-K", "C"}, demoTerm_, "tlogp_run.log",
         "refused: -K 5 and -K C: a switch is given once"},
        // what the diagram alone shows: the parcel, the 0 degC levels drawn
        {"-K 8 without -P", tlogp("1993031400", "8", "72357"), StableTerm(), "tlogp_run.log",
         "72357 14.03.93 00 UTC  not evaluated: -K 8 (" + drawnOnly + ")", true},
        {"-K 11 without -P", tlogp("1993031400", "11", "72357"), StableTerm(), "tlogp_run.log",
         "72357 14.03.93 00 UTC  not evaluated: -K 11 (" + drawnOnly + ")", true},
        // whole lines, no winds and no "9999" yet
        {"a sounding still being written", tlogp("1993031400", "5"),
         demoTerm_.substr(0, demoTerm_.find("300 8910.0 -53.5 -59.5\r\n") + 24), "tlogp_run.log",
         "71119 14.03.93 00 UTC  still being written, not evaluated"},
        {"a sounding without levels", tlogp("1993031400", "5"), WithoutLevels(), "tlogp_run.log",
         "71119 14.03.93 00 UTC  no levels ("},
        {"a name without date and hour", tlogp("NODATE.TLP", "5"), demoTerm_, "tlogp_run.log",
         "UTC  missing (no date and hour in the name NODATE)"},
        {"a folder", tlogp("1993031500", "5"), demoTerm_, "tlogp_run.log",
         "1993031500.tlp: a folder, not a file)"},
        {"a pipe", tlogp("1993031600", "5"), demoTerm_, "tlogp_run.log", "1993031600.tlp: a pipe, not a file)"},
        {"too large", tlogp("1993031700", "5"), demoTerm_, "tlogp_run.log", "1993031700.tlp: larger than 256 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(test::WriteFileBytes((home_ + kGroundTerm).toStdString(), c.term));
        const QString log = home_ + "/log/" + c.log;
        QFile::remove(log);
        QFile::remove(home_ + "/out/empty.out");
        EXPECT_EQ(Run(c.args), 1);
        const std::string text = test::ReadFileBytes(log.toStdString());
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_EQ(text.find(" OK"), std::string::npos) << text;
        EXPECT_EQ(QFile::exists(home_ + "/out/empty.out"), c.text);
        if (c.text) {
            const std::string written = test::ReadFileBytes((home_ + "/out/empty.out").toStdString());
            EXPECT_NE(written.find("\n" + drawnOnly), std::string::npos) << written;
        }
    }
    // with a picture they are evaluated
    ASSERT_TRUE(test::WriteFileBytes((home_ + kGroundTerm).toStdString(), StableTerm()));
    EXPECT_EQ(Run(tlogp("1993031400", "8,11", "72357") + QStringList{"-P", "k8.gif"}), 0);
}

// Norman's sounding as the term's only one, its file ending before the sounding
// does in three ways: no "9999" yet, cut after a temperature level, cut inside
// a wind line. Every way in says it is still being written and evaluates
// nothing (exit 1): the sounding tool's report, convection and levels, the map
// batch, the diagram batch and the diagram window. The whole sounding evaluates
// on each of them. Beside whole soundings the map draws those and names it.
TEST_F(GroundlessTermRun, ASoundingStillBeingWrittenIsNotEvaluatedOnAnyPath) {
    const std::string whole = StableTerm();
    const std::string unfinished = "still being written";
    const struct {
        const char* what;
        std::string term;
    } cuts[] = {
        {"whole", whole},
        {"no 9999", whole.substr(0, whole.rfind("9999"))},
        {"cut after a level", whole.substr(0, whole.find("700 3028.0 7.0 -10.0\r\n") + 22)},
        {"cut inside a line", whole.substr(0, whole.find("655 220 37") + 6)},
    };
    const QString file = home_ + kGroundTerm;
    const std::string header = "72357 14.03.93 00 UTC NORMAN";
    test::SavedDiagramWorld saved;
    const TLanguage language = Language();
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.what);
        const bool cut = std::string(c.what) != "whole";
        ASSERT_TRUE(test::WriteFileBytes(file.toStdString(), c.term));
        const struct {
            QStringList args;
            const char* values;  // what an evaluation prints
        } tool[] = {{{"report", file, "72357", "5"}, "TotalTotals"},
                    {{"convection", file, "72357"}, "block1."},
                    {{"levels", file, "72357"}, "std.500="}};
        for (const auto& t : tool) {
            SCOPED_TRACE(t.args.front().toStdString());
            std::string out;
            QString err;
            EXPECT_EQ(test::RunBuiltProgram("tools/sounding/nubivane_sounding", home_, t.args, &out, &err), cut ? 1 : 0);
            EXPECT_EQ(err.toStdString().find(unfinished) != std::string::npos, cut) << err.toStdString();
            EXPECT_EQ(out.find(t.values) == std::string::npos, cut) << out;
        }
        // the map batch: the only sounding of the term is not drawn
        QFile::remove(home_ + "/log/nubivane_batch.log");
        EXPECT_EQ(Run({"-X", "synop", "-K", "161", "-T", "199303140000", "-P", "BMP", "-D", "k161"}), cut ? 1 : 0);
        const std::string mapLog = test::ReadFileBytes((home_ + "/log/nubivane_batch.log").toStdString());
        EXPECT_EQ(mapLog.find("every sounding of 14.03.93 00:00 inside the map is " + unfinished) != std::string::npos,
                  cut)
            << mapLog;
        // the diagram batch
        QFile::remove(home_ + "/out/job.out");
        EXPECT_EQ(Run({"-X", "tlogp", "-I", "1993031400", "-S", "72357", "-K", "5", "-O", "job"}), cut ? 1 : 0);
        const std::string runLog = test::ReadFileBytes((home_ + "/log/tlogp_run.log").toStdString());
        EXPECT_EQ(runLog.find("72357 14.03.93 00 UTC  " + unfinished) != std::string::npos, cut) << runLog;
        EXPECT_EQ(QFile::exists(home_ + "/out/job.out"), !cut);
        // the diagram window: the curves so far, the label says it, the indices say why not
        platform::SetHomeDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
        ASSERT_TRUE(LoadLanguage(Language(), "NUBIVANE", 2));
        platform::SetHomeDirectory({});
        DiagramReset(GlobalDiagram());
        ASSERT_TRUE(DiagramAddTemp(GlobalDiagram(), header, file.toStdString()));
        TDiagramForm form;
        form.SetUnattended(true);
        form.resize(900, 700);
        form.DrawDiagram();
        form.SetUnattended(false);
        EXPECT_EQ(form.findChild<QLabel*>("Label1")->text().contains("(" + QString::fromStdString(unfinished) + ")"),
                  cut);
        DisplayForm().Reset();
        form.findChild<QAction*>("GewitterMN")->trigger();
        const std::vector<std::string> window = DisplayForm().MemoLines();
        ASSERT_GE(window.size(), 3u);
        EXPECT_EQ(window[2].rfind(unfinished, 0) == 0, cut) << window[2];
        EXPECT_EQ(window.size() == 3, cut);
        // the selection list and a profile's value list say it too
        EXPECT_EQ(SelectEntryShown(SelectEntry(header, file.toStdString())).find("(" + unfinished + ")") !=
                      std::string::npos,
                  cut);
        RecordingCanvas canvas(400, 700);
        DiagramSetSize(GlobalDiagram(), 400, 700);
        DiagramDrawProfile(GlobalDiagram(), canvas, 8);
        ASSERT_FALSE(GlobalDiagram().valueLists[0].empty());
        EXPECT_EQ(GlobalDiagram().valueLists[0].front().rfind(unfinished, 0) == 0, cut);
        DiagramReset(GlobalDiagram());
        TTempSelectForm::SelectEntries().clear();
        Language() = language;
    }
    saved.Restore();

    // beside the term's whole soundings, the one still being written is named and not drawn
    std::string beside = cuts[3].term;
    beside.replace(0, beside.find("Temp 72357"), "");
    ASSERT_TRUE(test::WriteFileBytes(file.toStdString(), demoTerm_ + beside));
    QFile::remove(home_ + "/log/nubivane_batch.log");
    EXPECT_EQ(Run({"-X", "synop", "-K", "225", "-T", "199303140000", "-P", "BMP", "-D", "k225"}), 0);
    const std::string log = test::ReadFileBytes((home_ + "/log/nubivane_batch.log").toStdString());
    EXPECT_NE(log.find("Still being written, not drawn: 72357 NORMAN:"), std::string::npos) << log;
}

// Edmonton in the late afternoon, its ground already warmer than the dry
// adiabats of the air above: the day's heating lies behind the sounding. The
// heating forecast of the diagram batch and of the sounding tool is no outcome:
// each says why and ends with 1, and the tool prints no value it did not compute.
TEST_F(GroundlessTermRun, HeatingForecastAfterTheDaysHeatingIsNoOutcome) {
    std::string term = demoTerm_;
    const std::string aloft = "1111\r\n500 5420.0 -28.3 -39.3";
    ASSERT_NE(term.find(aloft), std::string::npos);
    term.replace(term.find(aloft), aloft.size(), "1111\r\n925 30.0 5.0\r\n850 17.8 0.0\r\n700 -2.0 -10.0\r\n"
                                                 "500 5420.0 -28.3 -39.3");
    ASSERT_TRUE(test::WriteFileBytes((home_ + kGroundTerm).toStdString(), term));
    const std::string why = "No heating forecast: the ground is already warmer";
    ASSERT_EQ(Run({"-X", "tlogp", "-I", "1993031400", "-S", "71119", "-K", "3", "-O", "tmax"}), 1);
    const std::string log = test::ReadFileBytes((home_ + "/log/tlogp_run.log").toStdString());
    EXPECT_NE(log.find("71119 14.03.93 00 UTC  not evaluated: -K 3 (" + why), std::string::npos) << log;
    EXPECT_NE(test::ReadFileBytes((home_ + "/out/tmax.out").toStdString()).find(why), std::string::npos);
    // the complete evaluation says it under the heating forecast's title
    ASSERT_EQ(Run({"-X", "tlogp", "-I", "1993031400", "-S", "71119", "-K", "C", "-O", "all"}), 0);
    const std::string all = test::ReadFileBytes((home_ + "/out/all.out").toStdString());
    EXPECT_NE(all.find("Thermals\n" + why), std::string::npos) << all;

    std::string out;
    QString err;
    EXPECT_EQ(test::RunBuiltProgram("tools/sounding/nubivane_sounding", home_,
                                    {"convection", home_ + kGroundTerm, "71119", "--code", "131"}, &out, &err),
              1);
    EXPECT_NE(err.toStdString().find("not evaluated: " + why), std::string::npos) << err.toStdString();
    EXPECT_NE(out.find("forecast_maximum=/\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("=99."), std::string::npos) << out;
}

// Every "-K" evaluation on a sounding of winds only and on one whose only
// temperature level is the ground's: what the sounding lacks the levels for is
// not evaluated, its job says why in the run log and in the text, and the run
// ends with 1; the evaluations it can make are written. The sounding tool's
// report says the same.
TEST_F(GroundlessTermRun, EvaluationsASoundingLacksTheLevelsForAreNotOutcomes) {
    const std::string may = std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/1993/05/04/1993050400.tlp";
    const std::string whole = test::ReadFileBytes(may);
    const std::size_t temps = whole.find("1111\r\n") + 6, winds = whole.find("2222\r\n");
    ASSERT_LT(temps, winds);
    const std::size_t ground = whole.find("\r\n", temps) + 2;  // the ground level's line kept
    std::string surfaceOnly = whole.substr(0, ground) + whole.substr(winds);
    surfaceOnly.replace(surfaceOnly.find("72357"), 5, "72358");
    const std::string term = whole.substr(0, temps) + whole.substr(winds) + surfaceOnly;
    ASSERT_TRUE(test::WriteFileBytes((home_ + "/tlp/1993/05/04/1993050400.tlp").toStdString(), term));

    const std::string noTemps = "No temperature levels", notAloft = "No temperatures aloft: the only temperature "
                                                                    "level lies at 959 hPa",
                      noIndices = "Not enough data for the stability indices";
    const struct {
        const char* station;
        const char* k;
        std::string lacks;  // empty: evaluated
    } cases[] = {
        {"72357", "0", noTemps},  {"72357", "1", noTemps},  {"72357", "2", noTemps},   {"72357", "3", noTemps},
        {"72357", "4", noTemps},  {"72357", "5", noIndices}, {"72357", "6", noTemps},  {"72357", "7", noTemps},
        {"72357", "8", noTemps},  {"72357", "9", ""},        {"72357", "10", noTemps}, {"72357", "11", noTemps},
        {"72357", "12", noTemps}, {"72357", "16", noTemps},  {"72357", "C", noTemps},  {"72357", "W", ""},
        {"72357", "T", noTemps},
        {"72358", "0", notAloft}, {"72358", "1", ""},        {"72358", "2", notAloft}, {"72358", "3", notAloft},
        {"72358", "4", notAloft}, {"72358", "5", noIndices}, {"72358", "6", notAloft}, {"72358", "7", notAloft},
        {"72358", "8", notAloft}, {"72358", "9", ""},        {"72358", "10", ""},      {"72358", "11", notAloft},
        {"72358", "12", ""},      {"72358", "16", notAloft}, {"72358", "C", notAloft}, {"72358", "W", ""},
        {"72358", "T", notAloft},
    };
    std::string jobs;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        jobs += std::string("-I 1993050400 -S ") + cases[i].station + " -K " + cases[i].k + " -O job" +
                std::to_string(i) + "\n";
    int status = 0;
    const std::vector<std::string> outcomes = RunJobs("lacking", jobs, status);
    EXPECT_EQ(status, 1);
    ASSERT_GE(outcomes.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(std::string(c.station) + " -K " + c.k);
        const std::string key = std::string(c.station) + " 04.05.93 00 UTC  ";
        const std::string text = test::ReadFileBytes((home_ + "/out/job" + QString::number(i) + ".out").toStdString());
        if (c.lacks.empty()) {
            EXPECT_EQ(outcomes[i], key + "OK");
        } else {
            EXPECT_EQ(outcomes[i].rfind(key + "not evaluated: -K " + c.k + " (" + c.lacks, 0), 0u) << outcomes[i];
            EXPECT_NE(text.find("\n" + c.lacks), std::string::npos) << text;  // in place of what it cannot say
        }
    }

    // the sounding tool's report and its heating forecast ("convection", which
    // starts from the ground) say the same and end with 1
    const struct {
        QStringList args;  // after the file
        int status;
        std::string lacks;
    } tool[] = {
        {{"72357", "report", "5"}, 1, noIndices},
        {{"72357", "report", "9"}, 0, ""},
        {{"72357", "convection"}, 1, noTemps},
        {{"72357", "convection", "--code", "131", "--text"}, 1, noTemps},
        {{"72358", "convection"}, 1, notAloft},
    };
    for (const auto& c : tool) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QStringList args{c.args[1], home_ + "/tlp/1993/05/04/1993050400.tlp", c.args[0]};
        args += c.args.mid(2);
        std::string out;
        QString error;
        EXPECT_EQ(test::RunBuiltProgram("tools/sounding/nubivane_sounding", home_, args, &out, &error), c.status);
        const std::string err = error.toStdString();
        if (c.lacks.empty()) EXPECT_EQ(err.find("not evaluated"), std::string::npos) << err;
        else EXPECT_NE(err.find("not evaluated: " + c.lacks), std::string::npos) << err;
    }
}

// The diagram window's evaluations and the diagram batch's "-K" on a sounding of
// winds only and on Edmonton's, which starts at 500 hPa: each evaluation either
// evaluates on both ways in or writes the same reason on both; none says "no
// inversion" (nothing below 700 hPa was looked at), and a missing ground always
// says where the sounding starts. The sounding tool's inversions say the same.
TEST_F(GroundlessTermRun, WindowAndBatchEvaluateOrSayTheSameWhy) {
    const std::string may = std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/1993/05/04/1993050400.tlp";
    const std::string whole = test::ReadFileBytes(may);
    const std::size_t temps = whole.find("1111\r\n") + 6, winds = whole.find("2222\r\n");
    ASSERT_LT(temps, winds);
    const QString windsFile = home_ + "/tlp/1993/05/04/1993050400.tlp";
    ASSERT_TRUE(test::WriteFileBytes(windsFile.toStdString(), whole.substr(0, temps) + whole.substr(winds)));
    ASSERT_TRUE(test::WriteFileBytes((home_ + kGroundTerm).toStdString(), demoTerm_));

    const std::string noTemps = "No temperature levels", noGround = "No ground level: the sounding starts at 500 hPa",
                      noIndices = "Not enough data for the stability indices: they need the temperature and dew "
                                  "point at 850 hPa and the temperature at 500 hPa",
                      noLayer = "The layer looked at for inversions, below 700 hPa, is not in the sounding: it "
                                "starts at 500 hPa";
    const struct Station {
        const char* id;
        const char* term;
        std::string header;
        QString file;
    } stations[] = {{"72357", "1993050400", "72357 04.05.93 00 UTC NORMAN", windsFile},
                    {"71119", "1993031400", "71119 14.03.93 00 UTC EDMONTON", home_ + kGroundTerm}};
    const struct {
        const char* k;
        const char* item;  // the window's menu item; null: the code is run as the batch page runs it
        int code;
        std::string lacks[2];  // what each station lacks for it; empty: evaluated
    } cases[] = {
        {"C", "AuswertungMN", 100, {noTemps, ""}},     {"1", "WindflaechenMN", 142, {noTemps, ""}},
        {"2", "CumulusMN", 151, {noTemps, noGround}},  {"2", "FreeConvectionMN", 152, {noTemps, noGround}},
        {"3", "TGoldMN", 131, {noTemps, noGround}},    {"4", "ThermikMN", 132, {noTemps, noGround}},
        {"5", "GewitterMN", 153, {noIndices, noIndices}}, {"6", "TFRZLevelMN", 133, {noTemps, noGround}},
        {"7", "TInversionMN", 135, {noTemps, noLayer}}, {"8", "WFogFormMN", 157, {noTemps, noGround}},
        {"9", "WindShearMN", 141, {"", ""}},           {"10", "AllLevelsplusMN", 147, {noTemps, ""}},
        {"11", "WIcingMN", 156, {noTemps, noGround}},  {"12", "AllLevelsMN", 146, {noTemps, ""}},
        {"16", "WStratusMN", 15, {noTemps, ""}},       {"W", nullptr, 101, {"", ""}},
        {"T", nullptr, 102, {noTemps, ""}},
    };
    std::string jobs;
    for (const Station& s : stations)
        for (const auto& c : cases)
            jobs += std::string("-I ") + s.term + " -S " + s.id + " -K " + c.k + " -O " + s.id + "_" + c.k + "\n";
    int status = 0;
    const std::vector<std::string> outcomes = RunJobs("both", jobs, status);
    EXPECT_EQ(status, 1);
    ASSERT_GE(outcomes.size(), std::size(stations) * std::size(cases));

    // The window over the program's diagram, in English, put back afterwards.
    test::SavedDiagramWorld saved;
    const TLanguage language = Language();
    platform::SetHomeDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
    ASSERT_TRUE(LoadLanguage(Language(), "NUBIVANE", 2));
    platform::SetHomeDirectory({});
    const auto saysNothingFalse = [](const std::vector<std::string>& lines) {
        for (const std::string& l : lines) {
            EXPECT_NE(l, GetLangText(1571)) << "no inversion where nothing was looked at";
            if (l.find(GetLangText(7110)) != std::string::npos) {
                EXPECT_TRUE(std::regex_search(l, std::regex(GetLangText(7110) + " [0-9]+ hPa"))) << l;
            }
        }
    };
    std::size_t job = 0;
    for (std::size_t s = 0; s < std::size(stations); ++s) {
        const Station& st = stations[s];
        DiagramReset(GlobalDiagram());
        ASSERT_TRUE(DiagramAddTemp(GlobalDiagram(), st.header, st.file.toStdString())) << st.header;
        TDiagramForm form;
        form.SetUnattended(true);
        form.resize(900, 700);
        form.DrawDiagram();
        form.SetUnattended(false);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(st.id) + " -K " + c.k + " / " + std::to_string(c.code));
            const std::string& lacks = c.lacks[s];
            const std::string key = st.header.substr(0, 17) + " UTC  ";
            const std::string& outcome = outcomes[job++];
            EXPECT_EQ(outcome, lacks.empty() ? key + "OK" : key + "not evaluated: -K " + c.k + " (" + lacks + ")");
            const std::vector<std::string> batch =
                Lines(test::ReadFileBytes((home_ + "/out/" + st.id + "_" + c.k + ".out").toStdString()));
            saysNothingFalse(batch);

            DisplayForm().Reset();
            if (c.item) {
                form.findChild<QAction*>(c.item)->trigger();
                if (c.code == 131 || c.code == 132 || c.code == 151)
                    form.findChild<QPushButton*>("ConvectionOK")->click();  // the panel as it opens
            } else {
                form.Evaluate(c.code);
            }
            const std::vector<std::string> window = DisplayForm().MemoLines();
            saysNothingFalse(window);
            // under the sounding's header and the item's title: the reason alone, or the evaluation
            // (whose sections may each say what they lack, as the batch's do)
            const std::size_t first = EvaluationTitle(c.code).empty() ? 1 : 2;
            if (window.size() <= first) {
                ADD_FAILURE() << "nothing written";
                continue;
            }
            if (lacks.empty()) {
                for (const std::string& why : {noTemps, noGround, noIndices, noLayer}) EXPECT_NE(window[first], why);
            } else {
                EXPECT_EQ(window[first], lacks);
                EXPECT_EQ(window.size(), first + 1);
                EXPECT_NE(std::find(batch.begin(), batch.end(), lacks), batch.end()) << lacks;
            }
        }
    }
    DiagramReset(GlobalDiagram());
    TTempSelectForm::SelectEntries().clear();
    Language() = language;
    saved.Restore();

    std::string out;
    QString err;
    EXPECT_EQ(test::RunBuiltProgram("tools/sounding/nubivane_sounding", home_, {"report", home_ + kGroundTerm, "71119", "7"},
                                    &out, &err),
              1);
    EXPECT_NE(err.toStdString().find("not evaluated: " + noLayer), std::string::npos) << err.toStdString();
    EXPECT_EQ(out.find("no inversion"), std::string::npos) << out;
}

// What the diagram batch draws into the page for the complete evaluation: nothing
// for a sounding without its ground, the parcels for one with it.
TEST(GroundlessEvaluation, CompleteEvaluationDrawsNothingWithoutTheGround) {
    test::SavedDiagramWorld saved;
    const std::string term = std::string(NUBIVANE_SOURCE_DIR) + "/demo" + kGroundTerm.toStdString();
    const std::string may = std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/1993/05/04/1993050400.tlp";
    const struct {
        const char* header;
        const std::string& file;
        bool drawn;
    } cases[] = {{"71119 14.03.93 00 UTC EDMONTON", term, false}, {"72357 04.05.93 00 UTC NORMAN", may, true}};
    for (const auto& c : cases) {
        DiagramReset(GlobalDiagram());
        DiagramInit(GlobalDiagram(), 0, 0, 600, 600);
        ASSERT_TRUE(DiagramAddTemp(GlobalDiagram(), c.header, c.file)) << c.header;
        DiagramComputeScales(GlobalDiagram());
        EXPECT_EQ(SoundingHasGround(*DiagramSoundingAt(1)), c.drawn) << c.header;
        RecordingCanvas canvas(600, 600);
        int profile = 0;
        DisplayForm().Reset();
        EvaluateCode(100, &canvas, false, profile);
        EXPECT_EQ(!canvas.primitives.empty(), c.drawn) << c.header;
    }
    DiagramReset(GlobalDiagram());
    saved.Restore();
}

}  // namespace
}  // namespace nv
