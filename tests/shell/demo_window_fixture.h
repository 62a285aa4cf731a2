#pragma once
// The real main window's world: a copy of the sample home at 1993-03-12 12 UTC,
// a fixed clock half an hour later and scripted answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimer>

#include <memory>
#include <string>

#include "astro/ui/dsunmoon.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "gif/gifcodec.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "shell/mapview.h"
#include "settings/metini.h"
#include "upperair/settingsfile.h"
#include "shell/sethelpers.h"
#include "shell/startup.h"
#include "shell/ui/programsetup.h"
#include "surface/dmaps.h"
#include "surface/dnav.h"
#include "surface/mapdefs.h"
#include "surface/synopmap.h"
#include "test_support.h"

namespace nv::test {

// The map chosen and drawn by a test stays in the process otherwise, and so does the
// window geometry a save took: the next window would open at that size and scroll.
inline void ForgetMap() {
    SetMapIndex(MapList(), 0);
    CurrentMapView() = MapView{};
    CurrentMap() = MapFrame{};
    MapWindow() = TMapWindow{};
}

class DemoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CopyDemoHome(tmp.path() + "/home"));
        platform::SetHomeDirectory((tmp.path() + "/home").toStdString());
        InitProgramGlobals((tmp.path() + "/home/nubivane").toStdString());
        ProgramName = "NUBIVANE";
        platform::SetCurrentClock(&clock);
        platform::SetCurrentPrompter(&prompter);
        InstallUpwardHooks();  // as the program does at start
        SetProgramParameters({"-T", "199303121200", "-K", "4011"});
        LoadLanguage(Language(), ProgramName, 1);
        InitSettingsUnit();
        LoadStartupSettings();
        OBSPlotter().TermReloadDue = true;
    }
    void TearDown() override {
        ForgetMap();
        // Windows the program keeps (a series window, say) would be found by the next test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->hide();
        SetProgramParameters({});
        platform::SetCurrentPrompter(nullptr);
        platform::SetCurrentClock(nullptr);
        platform::SetHomeDirectory({});
    }
    // What the sun-and-moon window that the next command opens shows; the window is then closed.
    struct SunMoonShown {
        bool opened = false;
        std::string name;
        double date = 0, latitude = 0, longitude = 0;
    };
    // Great-circle distance between two points of the map on screen.
    static double MapDistance(QPoint a, QPoint b) {
        double lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0, d = 0, course = 0;
        CurrentMap().XY2LatLon(lon1, lat1, a.x(), a.y());
        CurrentMap().XY2LatLon(lon2, lat2, b.x(), b.y());
        GreatCircle(d, course, lat1, lon1, lat2, lon2);
        return d;
    }
    static std::shared_ptr<SunMoonShown> CatchSunMoonWindow() {
        auto shown = std::make_shared<SunMoonShown>();
        QTimer::singleShot(0, [shown] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<TSunMoonForm*>(w); f && f->isVisible()) {
                    *shown = {true, f->name, f->date, f->latitude, f->longitude};
                    f->reject();
                    return;
                }
        });
        return shown;
    }
    TempDir tmp;
    platform::FixedClock clock{QDateTime(QDate(1993, 3, 12), QTime(12, 30), Qt::UTC)};
    platform::ScriptedPrompter prompter;
};

}  // namespace nv::test
