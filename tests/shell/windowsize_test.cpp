// The main window's size and place and the map's size on the sample home: what
// the settings keep, what the configuration shows, and the map that follows a
// larger window.
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "archive/stations.h"
#include "demo_window_fixture.h"
#include "shell/mapview.h"
#include "settings/metini.h"
#include "shell/ui/configdlg.h"
#include "shell/ui/metview.h"
#include "surface/dmaps.h"
#include "surface/mapdefs.h"
#include "surface/polygons.h"

namespace nv {
namespace {

class WindowSizeTest : public test::DemoWindowTest {
protected:
    void TearDown() override {
        RemoveConfigDialog();
        DemoWindowTest::TearDown();
    }
    static QPoint At(const std::string& id) {
        const TStationRecord st = FindStationByIdOrName(StationCatalogue(), id);
        int x = 0, y = 0;
        CurrentMap().LatLon2XY(x, y, st.longitude, st.latitude);
        return {x, y};
    }
    // The map picture has the size the window asks for: the set size or the free space.
    static bool Settled(TMetViewForm& w) {
        const QSize free = w.ScrollBox->maximumViewportSize();
        const QSize set(CurrentPolygons().windowWidth, CurrentPolygons().windowHeight);
        return CurrentMapView().image.size() == free.expandedTo(set) && !w.FollowTimer->isActive();
    }
    static std::string IniValue(const std::string& key) {
        std::ifstream f(platform::ResolvePath(IniFilePath(Program().ini)), std::ios::binary);
        for (std::string line; std::getline(f, line);)
            if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
        return {};
    }
};

TEST_F(WindowSizeTest, TheConfigurationNamesTheSetMapSize) {
    InstallConfigDialog(nullptr);
    TConfigDlg* dlg = ConfigDlg();
    ASSERT_NE(dlg, nullptr);
    const struct {
        int width, height;
        const char* shown;  // empty: no entry of the list
    } cases[] = {{1024, 768, "1024*768"}, {800, 600, "800*600"}, {640, 480, "640*480"}, {777, 555, ""}};
    for (const auto& c : cases) {
        CurrentPolygons().windowWidth = c.width;
        CurrentPolygons().windowHeight = c.height;
        dlg->FormShow();
        EXPECT_EQ(dlg->BitmapSizeBox->currentText().toStdString(), c.shown) << c.width;
        EXPECT_EQ(dlg->XSpin->value(), c.width);
        EXPECT_EQ(dlg->YSpin->value(), c.height);
    }
}

TEST_F(WindowSizeTest, TheWindowReopensWhereAndAsLargeAsItWasSaved) {
    {
        TMetViewForm w;
        w.show();
        w.FormShow();
        w.resize(700, 520);
        w.move(40, 30);
        // Once the start's check of the window frame has ended, a window the user
        // moved meanwhile stays where the user put it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.findChild<QTimer*>("FrameCheck") == nullptr; }, 60000));
        EXPECT_EQ(w.pos(), QPoint(40, 30));
        w.SaveINIBtnClick();
        w.close();
    }
    EXPECT_EQ(IniValue("windowwidth"), "700");
    EXPECT_EQ(IniValue("windowheight"), "520");
    test::ForgetMap();
    LoadStartupSettings();
    TMetViewForm again;
    again.show();
    again.FormShow();
    EXPECT_EQ(again.size(), QSize(700, 520));
    EXPECT_EQ(again.pos(), QPoint(40, 30));
}

TEST_F(WindowSizeTest, TheMapFollowsALargerWindowAtTheSameScale) {
    CurrentPolygons().windowWidth = 700;
    CurrentPolygons().windowHeight = 450;
    TMetViewForm w;
    w.resize(300, 250);
    w.show();
    w.FormShow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(w); }, 10000));
    ASSERT_EQ(CurrentMapView().image.size(), QSize(700, 450)) << "a small window keeps the set size";
    const MapFrame& f = CurrentMap();
    const MapBounds atSetSize{f.west(), f.east(), f.north(), f.south()};
    const QPoint a = At("72530"), b = At("72259");  // Chicago and Dallas
    double midLon = 0, midLat = 0;
    f.XY2LatLon(midLon, midLat, 350, 225);

    w.resize(1300, 900);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(w); }, 10000));
    const QSize big = CurrentMapView().image.size();
    EXPECT_GT(big.width(), 700);
    EXPECT_GT(big.height(), 450);
    EXPECT_EQ(f.width(), big.width());
    // the same scale: stations as far apart; the same middle; more of the map
    const QPoint a2 = At("72530"), b2 = At("72259");
    EXPECT_NEAR(std::hypot(a2.x() - b2.x(), a2.y() - b2.y()), std::hypot(a.x() - b.x(), a.y() - b.y()), 1.5);
    double lon = 0, lat = 0;
    f.XY2LatLon(lon, lat, big.width() / 2, big.height() / 2);
    EXPECT_NEAR(lon, midLon, 0.2);
    EXPECT_NEAR(lat, midLat, 0.2);
    EXPECT_GT(f.east() - f.west(), atSetSize.east - atSetSize.west);

    // The settings keep the map as it is at its set size.
    w.SaveINIBtnClick();
    EXPECT_NEAR(std::stod(IniValue("west")), atSetSize.west, 0.02);
    EXPECT_NEAR(std::stod(IniValue("east")), atSetSize.east, 0.02);
    EXPECT_NEAR(std::stod(IniValue("north")), atSetSize.north, 0.02);
    EXPECT_NEAR(std::stod(IniValue("south")), atSetSize.south, 0.02);

    // Smaller again: back to the set size and its bounds.
    w.resize(300, 250);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(w); }, 10000));
    EXPECT_EQ(CurrentMapView().image.size(), QSize(700, 450));
    EXPECT_NEAR(f.west(), atSetSize.west, 0.02);
    EXPECT_NEAR(f.north(), atSetSize.north, 0.02);
}

}  // namespace
}  // namespace nv
