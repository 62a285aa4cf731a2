// The projection items and "Change the date line" of the map's pop-up menu, on
// the sample home through the real window: a right click on the map, the item,
// and the map that comes out of it.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cmath>

#include "demo_window_fixture.h"
#include "shell/mapview.h"
#include "shell/ui/metview.h"
#include "surface/dmaps.h"
#include "surface/polygons.h"
#include "surface/synopmap.h"

namespace nv {
namespace {

class ProjectionWindowTest : public test::DemoWindowTest {
protected:
    static QPoint Pixel(double lat, double lon) {
        int x = 0, y = 0;
        CurrentMap().LatLon2XY(x, y, lon, lat);
        return {x, y};
    }
    static void Press(TMetViewForm& w, QPoint p, Qt::MouseButton button) {
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(p), w.Image->mapToGlobal(QPointF(p)), button, button,
                         Qt::NoModifier);
        QApplication::sendEvent(w.Image, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(p), w.Image->mapToGlobal(QPointF(p)), button,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w.Image, &up);
    }
    // A right click at the position and the map menu's item, as the user does it.
    static void MapMenuItem(TMetViewForm& w, double lat, double lon, const char* item) {
        const QPoint p = Pixel(lat, lon);
        ASSERT_TRUE(CurrentMap().PointInMap(p.x(), p.y(), 0)) << lat << " " << lon << " lies off the map";
        Press(w, p, Qt::RightButton);
        ASSERT_TRUE(w.CosmeticMenu->isVisible());
        QAction* a = w.CosmeticMenu->findChild<QAction*>(item);
        ASSERT_TRUE(a != nullptr) << item;
        EXPECT_TRUE(a->isVisible()) << item << " is offered at " << lat << " " << lon;
        w.CosmeticMenu->hide();
        a->trigger();
    }
    // The geographic position under a pixel, its longitude between -180 and 180.
    static void Under(QPoint p, double& lat, double& lon) {
        CurrentMap().XY2LatLon(lon, lat, p.x(), p.y());
        lon = std::remainder(lon, 360.0);
    }
    static QPoint Middle() { return {CurrentMap().width() / 2, CurrentMap().height() / 2}; }
};

TEST_F(ProjectionWindowTest, EachProjectionItemCentresTheClickedPointAndDrawsTheStations) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    struct Step {
        const char* item;  // null: "Whole map"
        double lat, lon;
        int projection;  // a regional plate carree is drawn as Mercator
    } steps[] = {
        {"StereoMN", 28, -90, kStereo},       // the Gulf of Mexico on the start map
        {"PlattkarteMN", 35, -100, kMercator},
        {"StereoMN", 45, -80, kStereo},
        {nullptr, 0, 0, kMercator},           // back to the whole polygon map
        {"PolarMN", 72, -100, kPolar},
        {"MercatorMN", 55, -110, kMercator},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.item ? s.item : "whole map");
        if (s.item)
            MapMenuItem(w, s.lat, s.lon, s.item);
        else
            w.CosmeticMenu->findChild<QAction*>("ZoomOutPopMN")->trigger();
        const MapFrame& f = CurrentMap();
        EXPECT_EQ(f.projection(), s.projection);
        EXPECT_GT(OBSPlotter().LastPlotted, 20) << "stations drawn";
        EXPECT_FALSE(w.OBSCountPanel->text().isEmpty());
        if (!s.item) continue;
        const QPoint at = Pixel(s.lat, s.lon);
        if (s.projection == kPolar) {
            // The pole is the middle; the clicked meridian runs straight down from it.
            EXPECT_NEAR(at.x(), f.width() / 2, 1);
            EXPECT_GT(at.y(), f.height() / 2);
            EXPECT_NEAR(f.centreMeridian(), s.lon, 0.1);
        } else {
            EXPECT_NEAR(at.x(), f.width() / 2, 2);
            EXPECT_NEAR(at.y(), f.height() / 2, 2);
        }
        // The cursor read-out gives the position of the point under it.
        double lat = 0, lon = 0;
        Under(at, lat, lon);
        EXPECT_NEAR(lat, s.lat, 0.1);
        EXPECT_NEAR(lon, s.lon, 0.1);
    }
}

TEST_F(ProjectionWindowTest, ZoomRectangleOnTheStereographicMapLandsWhereItWasDrawn) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    MapMenuItem(w, 28, -90, "StereoMN");
    const QPoint a = Pixel(36, -102), b = Pixel(29, -88);
    double lat = 0, lon = 0;
    Under({(a.x() + b.x()) / 2, (a.y() + b.y()) / 2}, lat, lon);
    const double span = std::hypot(a.x() - b.x(), a.y() - b.y());
    w.Map().ZoomInMNClick(TMetViewForm::MapSender::ZoomInPopMN);
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(a), w.Image->mapToGlobal(QPointF(a)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.Image, &down);
    QMouseEvent move(QEvent::MouseMove, QPointF(b), w.Image->mapToGlobal(QPointF(b)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w.Image, &move);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(b), w.Image->mapToGlobal(QPointF(b)), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.Image, &up);
    EXPECT_EQ(CurrentMapView().zoomLevel, 1);
    EXPECT_EQ(CurrentMap().projection(), kStereo);
    // The middle of the rectangle is the middle of the map, and the map is larger.
    const QPoint middle = Pixel(lat, lon);
    EXPECT_NEAR(middle.x(), CurrentMap().width() / 2, 3);
    EXPECT_NEAR(middle.y(), CurrentMap().height() / 2, 3);
    const QPoint a2 = Pixel(36, -102), b2 = Pixel(29, -88);
    EXPECT_GT(std::hypot(a2.x() - b2.x(), a2.y() - b2.y()), 1.5 * span);
    EXPECT_GT(OBSPlotter().LastPlotted, 20);
    // "Whole map" twice: the map before the zoom, then the whole polygon map, flat again.
    QAction* whole = w.CosmeticMenu->findChild<QAction*>("ZoomOutPopMN");
    whole->trigger();
    EXPECT_EQ(CurrentMap().projection(), kStereo);
    EXPECT_EQ(CurrentMapView().zoomLevel, 0);
    whole->trigger();
    EXPECT_EQ(CurrentMap().projection(), kMercator);
    EXPECT_GT(OBSPlotter().LastPlotted, 20);
}

// Counts the pixels of a colour in the columns from x1 to x2 of a picture.
int ColourCount(const QImage& image, Rgb colour, int x1, int x2) {
    const QRgb c = qRgb(colour.r, colour.g, colour.b);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, x1); x < std::min(image.width(), x2); ++x) n += image.pixel(x, y) == c;
    return n;
}

TEST_F(ProjectionWindowTest, ChangeTheDateLineDrawsTheMapOverIt) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    MapMenuItem(w, 38, -100, "StepOutMN");
    MapMenuItem(w, 45, -148, "ChangeDateMN");
    const MapFrame& f = CurrentMap();
    ASSERT_GT(f.east(), 180) << "the map runs over the date line";
    double lat = 0, lon = 0;
    Under(Middle(), lat, lon);
    EXPECT_NEAR(lon, -148, 0.5);
    // Coastlines and stations on both sides of 180 degrees: Alaska and the Aleutians
    // west of it on the screen lie east of it on the globe.
    const int dateLine = Pixel(50, 180).x();
    ASSERT_GT(dateLine, 0);
    ASSERT_LT(dateLine, f.width());
    const Rgb coast = CurrentPolygons().current.coast;
    EXPECT_GT(ColourCount(CurrentMapView().freshImage, coast, dateLine, f.width()), 2000);
    EXPECT_GT(OBSPlotter().LastPlotted, 100);
    const QPoint anchorage = Pixel(61.17, -150.0);
    EXPECT_TRUE(f.PointInMap(anchorage.x(), anchorage.y(), 0));
    EXPECT_GT(anchorage.x(), dateLine);
    // A second change back to the Atlantic side leaves the date line again.
    MapMenuItem(w, 45, -60, "ChangeDateMN");
    Under(Middle(), lat, lon);
    EXPECT_NEAR(lon, -60, 0.5);
    EXPECT_GT(OBSPlotter().LastPlotted, 100);
}

}  // namespace
}  // namespace nv
