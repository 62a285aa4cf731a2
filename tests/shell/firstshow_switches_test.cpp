// The command-line switches that change the map, through the real main window's
// first show and through the map batch of the built program.
#include <QFile>
#include <QImage>
#include <QToolButton>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include "archive/icons.h"
#include "archive/stations.h"
#include "foundation/numeric.h"
#include "foundation/dtime.h"
#include "platform/cp1252.h"
#include "foundation/shellsettings.h"
#include "shell/batch.h"
#include "shell/ui/metview.h"
#include "surface/climate.h"
#include "surface/polygons.h"
#include "demo_window_fixture.h"

using namespace nv;

namespace firstshow_switches {

int ChangedPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

class FirstShowSwitchesTest : public nv::test::DemoWindowTest {
protected:
    struct Shown {
        QImage map;
        std::string title;
        bool selectionDown = false;
        std::vector<std::string> messages;
        std::string earlier;  // the caption of the step back
    };
    // A first show with the term and parameter of the fixture and the switches added;
    // the settings read afresh, so that no case keeps what an earlier one set.
    Shown Show(const QStringList& switches) {
        // the first of a switch given twice counts: the case's before the fixture's
        std::vector<std::string> params;
        for (const QString& p : switches) params.push_back(p.toStdString());
        for (const char* p : {"-T", "199303121200", "-K", "4011"}) params.push_back(p);
        SetProgramParameters(params);
        LoadStartupSettings();
        nv::test::ForgetMap();
        ClearSelectionList(OBSPlotter().Selection);
        prompter.messages.clear();
        TMetViewForm w;
        w.show();
        w.FormShow();
        Shown s{CurrentMapView().image.copy(), w.windowTitle().toStdString(), w.SelBtn->isChecked(),
                prompter.messages, w.decTimeBtn->text().toStdString()};
        w.close();
        return s;
    }
    std::string Home() const { return (tmp.path() + "/home").toStdString(); }
};

TEST_F(FirstShowSwitchesTest, EachSwitchChangesTheMapOfTheFirstShow) {
    std::ofstream(Home() + "/wmo/two.sel") << "72530\n72503\n";
    const Shown plain = Show({});
    ASSERT_FALSE(plain.map.isNull());
    ASSERT_TRUE(plain.messages.empty());
    // The spacing given for a map 28 cm wide at 96 pixels per inch, scaled to this map's width.
    const auto spacing = [](int n) { return RoundHalfEven(n * CurrentMapView().image.width() * 2.54 / 28 / 96, 0); };
    const struct {
        QStringList switches;
        std::function<void(const Shown&)> check;
    } cases[] = {
        {{"-K", "10004"},
         [](const Shown& s) {
             EXPECT_EQ(CurrentMapView().dataMode, DataMode::Climate);
             EXPECT_NE(s.title.find("(KEY=10004)"), std::string::npos) << s.title;
             EXPECT_EQ(ClimateData().Month, 3);  // of the term
             EXPECT_EQ(s.earlier, platform::FromCp1252(MonthName(2, 0, 3)).toStdString());
         }},
        {{"-K", "500"},
         [](const Shown& s) {
             EXPECT_EQ(CurrentMapView().dataMode, DataMode::Temp);
             EXPECT_EQ(CurrentMapView().upperAirCode, 500);
             EXPECT_NE(s.title.find("(KEY=500)"), std::string::npos) << s.title;
         }},
        {{"-Map", "world"},
         [this](const Shown&) {
             EXPECT_EQ(CurrentPolygons().polygonFile, Home() + "/bln/world.bln");
         }},
        {{"-all", "40"},
         [&](const Shown&) {
             EXPECT_TRUE(Settings().overlapping);
             EXPECT_EQ(Settings().relative_overlap, spacing(40));
             EXPECT_GT(Settings().relative_overlap, 20);
         }},
        {{"-few", "40"},
         [&](const Shown&) {
             EXPECT_FALSE(Settings().overlapping);
             EXPECT_EQ(Settings().relative_overlap, spacing(40));
             EXPECT_EQ(WindowSwitches().stationSpacing, spacing(40));
         }},
        {{"-font", "18"}, [](const Shown&) { EXPECT_EQ(Settings().Font_Size, 18); }},
        {{"-W", "yes"}, [](const Shown&) { EXPECT_TRUE(Settings().show_items_with_wind_arrows); }},
        {{"-S", "two"},
         [](const Shown& s) {
             EXPECT_TRUE(s.selectionDown);
             EXPECT_TRUE(SelectionContains(OBSPlotter().Selection, "72530"));
             EXPECT_EQ(OBSPlotter().Selection.ids.size(), 2u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switches.join(' ').toStdString());
        const Shown s = Show(c.switches);
        EXPECT_TRUE(s.messages.empty()) << s.messages.front();
        EXPECT_GT(ChangedPixels(s.map, plain.map), 100);
        c.check(s);
    }

    // The icon size is the table's before the map is drawn (code 4011 draws no icon).
    for (const auto& [value, size] : {std::pair{"L", 2}, {"small", 1}}) {
        Show({"-icon", value});
        EXPECT_EQ(Settings().Icon_size, size) << value;
        EXPECT_EQ(IconTable().scale, size) << value;
    }
}

// A file that a switch names and that cannot be used is said, naming the switch and
// the file; the window shows the map of the other switches.
TEST_F(FirstShowSwitchesTest, AFileThatCannotBeUsedIsNamed) {
    ASSERT_TRUE(QFile::remove(tmp.path() + "/home/cli/klima.clb"));
    const Shown s = Show({"-Map", "nothere", "-S", "absent", "-font", "18", "-K", "10004"});
    ASSERT_EQ(s.messages.size(), 1u);
    const std::string& m = s.messages.front();
    EXPECT_NE(m.find("-Map nothere: " + GetLangText(9800) + " " + Home() + "/bln/nothere.bln"), std::string::npos) << m;
    EXPECT_NE(m.find("-S absent: " + GetLangText(9802) + " " + Home() + "/wmo/absent.sel"), std::string::npos) << m;
    EXPECT_NE(m.find("-K 10004: " + GetLangText(7326) + " " + ClimateFilePath()), std::string::npos) << m;
    EXPECT_FALSE(s.selectionDown);
    EXPECT_NE(CurrentMapView().dataMode, DataMode::Climate);
    EXPECT_EQ(Settings().Font_Size, 18);
    EXPECT_EQ(CurrentPolygons().polygonFile, Home() + "/bln/namerica_europe.bln");

    const Shown notAMap = Show({"-Map", "wmo/stations.wmo"});
    ASSERT_EQ(notAMap.messages.size(), 1u);
    EXPECT_EQ(notAMap.messages.front(), "-Map wmo/stations.wmo: " + Home() + "/wmo/stations.wmo " + GetLangText(9801));
}

// The map batch takes the same switches: each changes the picture written; a file
// it cannot use fails the run with the line that names it.
class MapBatchSwitches : public ::testing::Test {
protected:
    void SetUp() override {
        home = tmp.path() + "/home";
        ASSERT_TRUE(nv::test::CopyDemoHome(home));
    }
    QImage Map(const QStringList& switches, const QString& name, int status = kBatchDone) {
        const QStringList args =
            QStringList{"-X", "synop", "-K", "4011", "-T", "199303121200", "-P", "BMP", "-D", name} + switches;
        EXPECT_EQ(nv::test::RunProgram(home, args), status) << name.toStdString();
        return QImage(home + "/out/1993031212_" + name + ".bmp");
    }
    std::string Log() const { return nv::test::ReadFileBytes((home + "/log/nubivane_batch.log").toStdString()); }
    nv::test::TempDir tmp;
    QString home;
};

TEST_F(MapBatchSwitches, EachSwitchChangesThePictureOrNamesItsFile) {
    std::ofstream((home + "/wmo/two.sel").toStdString()) << "72530\n72503\n";
    const QImage plain = Map({}, "plain");
    ASSERT_FALSE(plain.isNull());
    const struct {
        QStringList switches;
        const char* name;
    } cases[] = {
        {{"-few", "40"}, "few"}, {{"-all", "0"}, "all"},   {{"-font", "18"}, "font"},
        {{"-W", "yes"}, "wind"}, {{"-S", "two"}, "select"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = Map(c.switches, c.name);
        ASSERT_FALSE(picture.isNull());
        EXPECT_GT(ChangedPixels(picture, plain), 100);
    }
    // The same picture as the window's spacing: "-few 0" is the spacing of the settings (0).
    EXPECT_EQ(ChangedPixels(Map({"-few", "0"}, "few0"), plain), 0);

    QFile::remove(home + "/log/nubivane_batch.log");
    EXPECT_TRUE(Map({"-S", "absent"}, "absent", kBatchFailed).isNull());
    const std::string log = Log();
    EXPECT_NE(log.find("no output (-S absent: No selection file " + (home + "/wmo/absent.sel").toStdString() + "):"),
              std::string::npos)
        << log;
}

}  // namespace firstshow_switches
