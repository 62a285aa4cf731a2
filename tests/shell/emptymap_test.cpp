// A map that shows no value says why: the main window in its status line, the
// map batch in its log line with exit status 1.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "demo_window_fixture.h"
#include "foundation/dlingua.h"
#include "platform/cp1252.h"
#include "program_language.h"
#include "shell/batch.h"
#include "shell/mapview.h"
#include "shell/paramtable.h"
#include "shell/termmodel.h"
#include "shell/ui/configdlg.h"
#include "shell/ui/metview.h"
#include "surface/climate.h"
#include "test_support.h"
#include "upperair/tempmap.h"

namespace nv {
namespace {

// The climate file's stations without a relative humidity: code 10008 has no value.
bool DropHumidity(const std::string& clb) {
    const std::string normals = test::ReadFileBytes(clb);
    std::string dry;
    for (std::size_t at = 0; at + kClimateRecordSize <= normals.size(); at += kClimateRecordSize) {
        ClimateRecordBytes b{};
        std::copy_n(normals.begin() + static_cast<std::ptrdiff_t>(at), kClimateRecordSize, b.begin());
        TClimateRecord r = ClimateRecordFromBytes(b);
        for (auto& block : r.Block) block[7] = 0;
        b = ClimateRecordToBytes(r);
        dry.append(b.begin(), b.end());
    }
    return !dry.empty() && test::WriteFileBytes(clb, dry);
}

class EmptyMapWindowTest : public test::DemoWindowTest {
protected:
    std::string Status(const TMetViewForm& w) const { return platform::ToCp1252(w.statusBar()->currentMessage()); }
    std::string home() const { return (tmp.path() + "/home").toStdString(); }
};

TEST_F(EmptyMapWindowTest, TheStatusLineSaysWhyNothingIsDrawn) {
    test::ProgramLanguage english(2);
    ASSERT_TRUE(english.loaded());
    TMetViewForm w;
    w.show();
    w.FormShow();
    ASSERT_TRUE(Status(w).empty());
    const std::string garbage = home() + "/dcb/copied.dcb";
    ASSERT_TRUE(test::WriteFileBytes(garbage, std::string(3000, 'x')));
    const std::string before = w.TERMINPanel->text().toStdString();
    struct Case {
        const char* what;
        std::function<void()> act;
        int text;              // the reason's language text
        std::string names;     // and what else the line names
    } cases[] = {
        {"a term without a file",
         [&] {
             CurrentTerm().TermDateTime = EncodeDate(1993, 3, 12) + 4.0 / 24;  // before the first file
             w.Terms().GetTERMIN(TMetViewForm::Sender::None);
         },
         7320, "1993031204"},
        // The archive's last day folder is the 12th: the file is named where the term's
        // own folder puts it, not in the folder of the 12th the load fell back to.
        {"a term past the last day folder",
         [&] {
             clock.AdvanceSeconds(3 * 86400);
             CurrentTerm().TermDateTime = EncodeDate(1993, 3, 13) + 1.0 / 24;
             w.Terms().GetTERMIN(TMetViewForm::Sender::None);
             clock.AdvanceSeconds(-3 * 86400);
         },
         7320, home() + "/dcb/1993/03/13/1993031301."},
        {"the Now button beyond the archive",
         [&] {
             clock.AdvanceSeconds(33LL * 365 * 86400);
             w.Terms().GetTERMIN(TMetViewForm::Sender::NowBtn);
         },
         7320, "/dcb/2026/"},
        {"a file of no reports from the File menu",
         [&] {
             clock.AdvanceSeconds(-33LL * 365 * 86400);
             w.Terms().GetTERMIN(TMetViewForm::Sender::NowBtn);
             prompter.files.push_back(garbage);
             w.Terms().GetTERMIN(TMetViewForm::Sender::OpenSynopMN);
         },
         7321, garbage},
        {"an upper-air level no sounding reaches",
         [&] {
             clock.AdvanceSeconds(2 * 86400);
             CurrentTerm().TermDateTime = EncodeDate(1993, 3, 14);
             w.TempBtn->click();
             for (const auto& i : ParamItems())
                 if (i.family == ParamFamily::UpperAirItem && i.value == 222) w.TempMNClick(i.objectName);
         },
         7325, "14.03.1993 00:00"},
        {"a climate map without values",
         [&] {
             ASSERT_TRUE(DropHumidity(home() + "/cli/klima.clb"));
             w.KlimaMNClick(10008);
         },
         7328, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        const std::string status = Status(w);
        EXPECT_EQ(status.rfind(GetLangText(c.text), 0), 0u) << status;
        EXPECT_NE(status.find(c.names), std::string::npos) << status;
        if (c.text == 7321) {
            // the term panel keeps the term: a file without reports gives none
            EXPECT_EQ(w.TERMINPanel->text().toStdString(), before);
        }
    }
    // A map with values clears the line.
    w.KlimaMNClick(10004);
    EXPECT_TRUE(Status(w).empty()) << Status(w);
}

// The upper-air map leaves out a sounding still being written and names it
// in the status line; a term whose soundings all are says so; a count that is
// short only of soundings without a value stays grey; highs and lows, which
// rank the stations of a surface map, say so and change nothing.
TEST_F(EmptyMapWindowTest, SoundingsStillBeingWrittenAreNamedAndNotDrawn) {
    test::ProgramLanguage english(2);
    ASSERT_TRUE(english.loaded());
    const std::string term = home() + "/tlp/1993/03/14/1993031400.tlp";
    const std::string whole = test::ReadFileBytes(term);
    // Norman's sounding of 4 May at this term, its file ending inside a wind line
    std::string norman = test::ReadFileBytes(std::string(NUBIVANE_SOURCE_DIR) + "/demo/tlp/1993/05/04/1993050400.tlp");
    norman.replace(norman.find("04.05.93"), 8, "14.03.93");
    norman.replace(norman.find("199305040000"), 12, "199303140000");
    norman = norman.substr(0, norman.find("655 220 37") + 6);
    TMetViewForm w;
    w.show();
    w.FormShow();
    clock.AdvanceSeconds(2 * 86400);
    CurrentTerm().TermDateTime = EncodeDate(1993, 3, 14);
    w.TempBtn->click();
    const auto show = [&](int code) {
        for (const auto& i : ParamItems())
            if (i.family == ParamFamily::UpperAirItem && i.value == code) w.TempMNClick(i.objectName);
    };
    ASSERT_TRUE(test::WriteFileBytes(term, whole + norman));
    show(225);
    EXPECT_NE(Status(w).find(GetLangText(9372) + " 72357 NORMAN"), std::string::npos) << Status(w);
    EXPECT_EQ(TheTempMap().Unfinished.size(), 1u);
    // no sounding of the term has a 925 hPa value: the count is short, not red
    show(222);
    EXPECT_EQ(w.OBSCountPanel->styleSheet(), "color: rgb(128,128,128)");
    ASSERT_TRUE(test::WriteFileBytes(term, norman));
    show(225);
    EXPECT_EQ(Status(w).rfind(GetLangText(9373), 0), 0u) << Status(w);
    prompter.messages.clear();
    w.Menus().Item("HiListMN")->trigger();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages.front(), GetLangText(9375));
    EXPECT_FALSE(CurrentMapView().highs || CurrentMapView().lows);
}

// A new SYNOP archive path in the settings is followed at once: a path without the
// term's file says so in the status line, one with it draws its reports.
TEST_F(EmptyMapWindowTest, ANewArchivePathIsFollowedAtOnce) {
    test::ProgramLanguage english(2);
    ASSERT_TRUE(english.loaded());
    InstallConfigDialog(nullptr);
    TMetViewForm w;
    w.show();
    w.FormShow();
    ASSERT_TRUE(Status(w).empty());
    ASSERT_GT(OBSPlotter().TermTable.count, 0);
    const QString shown = w.OBSCountPanel->text();
    auto choosePath = [&](const char* pattern) {
        QTimer::singleShot(0, [pattern] {
            TConfigDlg* d = ConfigDlg();
            ASSERT_TRUE(d && d->isVisible());
            d->DCBFileEdit->setText(pattern);
            d->OKBtn->click();
        });
        w.Menus().ConfigMNClick("PathCFGMN");
    };

    choosePath("ELSEWHERE\\YYYYMMDDHH.DCB");
    const std::string status = Status(w);
    EXPECT_EQ(status.rfind(GetLangText(7320), 0), 0u) << status;
    EXPECT_NE(status.find("elsewhere"), std::string::npos) << status;
    EXPECT_EQ(OBSPlotter().TermTable.count, 0);

    // the term's file (of 12 UTC) in another folder
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home() + "/copy")));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(home() + "/dcb/1993/03/12/1993031212.dcb"),
                            QString::fromStdString(home() + "/copy/1993031212.dcb")));
    choosePath("COPY\\YYYYMMDDHH.DCB");
    EXPECT_TRUE(Status(w).empty()) << Status(w);
    EXPECT_NE(CurrentTerm().CurrentSynopFile.find("copy"), std::string::npos) << CurrentTerm().CurrentSynopFile;
    EXPECT_EQ(w.OBSCountPanel->text(), shown);
    RemoveConfigDialog();
}

// Runs of the real program on a copy of the sample home.
class EmptyMapBatchTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::CopyTree(QString(NUBIVANE_SOURCE_DIR) + "/demo", home)); }
    int Run(const QStringList& args) { return test::RunProgram(home, args); }
    test::TempDir tmp;
    const QString home = tmp.path() + "/home";
};

TEST_F(EmptyMapBatchTest, AMapWithoutValuesIsNotWrittenAndTheLogSaysWhy) {
    const QString garbage = home + "/dcb/1993/03/12/1993031213.dcb";
    ASSERT_TRUE(test::WriteFileBytes(garbage.toStdString(), std::string(3000, 'x')));
    const QString folder = home + "/tlp/1993/03/16/1993031600.tlp";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(DropHumidity((home + "/cli/klima.clb").toStdString()));
    struct Case {
        const char* what;
        QStringList args;
        std::string logged;
        int status = kBatchFailed;
    } cases[] = {
        {"an upper-air level no sounding reaches", {"-K", "222", "-T", "199303140000"},
         "no sounding has a value of code 222 for 14.03.93 00:00"},
        {"an upper-air term without a file", {"-K", "225", "-T", "199303150000"}, "no TEMP file for 15.03.93 00:00"},
        {"an upper-air term whose file is a folder", {"-K", "225", "-T", "199303160000"},
         "no sounding for 16.03.93 00:00 in " + folder.toStdString() + " (a folder, not a file)"},
        {"a climate code without values", {"-K", "10008", "-T", "199303121200"},
         "no climate station has a value of code 10008"},
        {"a term file of no reports", {"-K", "4011", "-T", "199303121300"},
         "no readable report in " + garbage.toStdString()},
        {"a ranking of an upper-air code", {"-K", "225", "-T", "199303140000", "-H", "HI"},
         "-H HI ranks surface map values only; 225 is an upper-air code"},
        {"an upper-air code the map does not know", {"-K", "777", "-T", "199303140000"},
         "-K 777: unknown parameter", kBatchBadCall},
        {"a climate code below the first", {"-K", "10000", "-T", "199303121200"}, "-K 10000: unknown parameter",
         kBatchBadCall},
        {"a climate code above the last", {"-K", "10014", "-T", "199303121200"}, "-K 10014: unknown parameter",
         kBatchBadCall},
        // only the first would count
        {"a second -K", {"-K", "225", "-K", "500", "-T", "199303140000"},
         "-K 225 and -K 500: a switch is given once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(home + "/log/nubivane_batch.log");
        const QStringList args = QStringList{"-X", "synop"} + c.args + QStringList{"-P", "GIF", "-D", "empty"};
        EXPECT_EQ(Run(args), c.status);
        const std::string log = test::ReadFileBytes((home + "/log/nubivane_batch.log").toStdString());
        EXPECT_NE(log.find("no output (" + c.logged), std::string::npos) << log;
        EXPECT_TRUE(QDir(home + "/out").entryList(QDir::Files).isEmpty());
    }
}

}  // namespace
}  // namespace nv
