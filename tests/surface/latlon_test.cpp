/*
 * Tests the latitude and longitude entry helpers, the position dialog with its stored positions
 * file, and two surface map drawing routines. LatLon2Edit and Edit2LatLon convert between a signed
 * degree value and the degree, minute, tenth, decimal and hemisphere fields, carrying and capping
 * as they go; PositionLine and ParsePositionLine write and read the lines of positions.txt. The
 * dialog tests queue an action with OnNextLatLonDlg and then make the blocking call that opens the
 * dialog, so the action runs inside its modal loop. They change PositionFormat, HomeDir and the
 * platform home directory, and set them back at the end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <cmath>
#include <fstream>
#include <sstream>

#include "astro/ui/dsunmoon.h"
#include "foundation/dstring.h"
#include "map_test_frame.h"
#include "platform/paths.h"
#include "astro/dlatlon.h"
#include "surface/dnav.h"
#include "surface/mapdefs.h"
#include "astro/ui/latlondlg.h"
#include "test_support.h"

namespace nv {
namespace {

// Queues a zero-delay single shot that fires once the modal dialog's event loop is running. It
// must be queued before the blocking call that opens the dialog. The action runs on the first
// visible TLatLonDlg among the top-level widgets; if none is visible when the timer fires, the
// test records a failure.
template <class F>
void OnNextLatLonDlg(F action) {
    QTimer::singleShot(0, [action] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TLatLonDlg*>(w); d && d->isVisible()) {
                action(*d);
                return;
            }
        ADD_FAILURE() << "no dialog";
    });
}

TEST(LatLonDialog, ShowAndCarryRules) {
    // 0.999 degrees: with tenths 0 deg 59.9 min, without 1 deg 0 min; the decimal edit 999.
    TCoordEdit e;
    // 0.999 degrees is 59.94 minutes. With notation 2 that shows as 59 minutes and 9 tenths. With
    // notation 1 the minutes round to 60, which carries into 1 degree 0 minutes.
    LatLon2Edit(0.999, true, 2, e);
    EXPECT_EQ(e.degrees, 0);
    EXPECT_EQ(e.minutes, 59);
    EXPECT_EQ(e.tenths, 9);
    EXPECT_EQ(e.decimal, "999");
    LatLon2Edit(0.999, true, 1, e);
    EXPECT_EQ(e.degrees, 1);
    EXPECT_EQ(e.minutes, 0);
    // 12.9999 degrees is 59.994 minutes, whose tenths round up to a full minute. The degree field
    // holds the magnitude and the sign goes to the hemisphere.
    LatLon2Edit(-12.9999, false, 2, e);  // tenths round to 10: a minute, then a degree
    EXPECT_EQ(e.degrees, 13);
    EXPECT_EQ(e.minutes, 0);
    EXPECT_EQ(e.tenths, 0);
    EXPECT_EQ(e.hemisphere, "W");

    // Each case gives the typed fields, whether the value is a latitude, the notation, the fields
    // expected after Edit2LatLon normalises them, and the signed result. A lower-case "n" still
    // counts as north, and south or west makes the value negative.
    const struct {
        int deg, min, tenth;
        const char* hem;
        bool lat;
        int notation;
        int wantDeg, wantMin, wantTenth;
        double value;
    } cases[] = {
        {10, 60, 0, "N", true, 1, 11, 0, 0, 11.0},          // 60 minutes: the next degree
        {10, -1, 0, "n", true, 1, 9, 59, 0, 9 + 59 / 60.0},  // -1 borrows a degree
        {10, 30, 10, "S", true, 2, 10, 31, 0, -(10 + 31 / 60.0)},
        {10, 30, -1, "N", true, 2, 10, 29, 9, 10 + 29.9 / 60.0},
        {91, 10, 0, "N", true, 1, 90, 0, 0, 90.0},  // latitude capped at 90
        {181, 0, 0, "W", false, 1, 180, 0, 0, -180.0},
        {-1, 20, 5, "E", false, 2, 0, 0, 0, 0.0},
        {89, 60, 0, "N", true, 1, 90, 0, 0, 90.0},
    };
    for (const auto& c : cases) {
        TCoordEdit in;
        in.degrees = c.deg;
        in.minutes = c.min;
        in.tenths = c.tenth;
        in.hemisphere = c.hem;
        // Edit2LatLon writes the normalised fields back into its argument, which the next three
        // checks read.
        const double v = Edit2LatLon(in, c.lat, c.notation);
        EXPECT_EQ(in.degrees, c.wantDeg) << c.deg << " " << c.min << " " << c.tenth;
        EXPECT_EQ(in.minutes, c.wantMin) << c.deg << " " << c.min << " " << c.tenth;
        EXPECT_EQ(in.tenths, c.wantTenth) << c.deg << " " << c.min << " " << c.tenth;
        EXPECT_NEAR(v, c.value, 1e-12) << c.deg << " " << c.min << " " << c.tenth;
    }
    // Decimal notation: the digits are the fraction; a malformed text reads 0.
    TCoordEdit d;
    // In notation 0 the decimal text supplies the fraction digits, so 54 with "25" gives 54.25.
    // With "2x" only the whole degrees count, and the field is reset to "0".
    d.degrees = 54;
    d.decimal = "25";
    EXPECT_NEAR(Edit2LatLon(d, true, 0), 54.25, 1e-12);
    d.decimal = "2x";
    EXPECT_NEAR(Edit2LatLon(d, true, 0), 54.0, 1e-12);
    EXPECT_EQ(d.decimal, "0");
}

TEST(LatLonDialog, StoredPositionsRoundTrip) {
    // The coordinates are written with three decimals, so 54.1833 becomes 54.183, padded on the
    // left and followed by two blanks and the name.
    EXPECT_EQ(PositionLine(54.1833, -7.9, "Kiel Leuchtturm"), "   54.183    -7.900  Kiel Leuchtturm");
    TStoredPosition p;
    // The parser skips the blank runs around the numbers, keeps the double blank inside the name
    // and drops the trailing carriage return.
    ASSERT_TRUE(ParsePositionLine("   54.183    -7.900    Kiel  Leuchtturm\r", p));
    EXPECT_EQ(p.latitude, 54.183);
    EXPECT_EQ(p.longitude, -7.9);
    EXPECT_EQ(p.name, "Kiel  Leuchtturm");
    EXPECT_FALSE(ParsePositionLine("north 7.9 x", p));

    // The positions file is read from and written to a fresh temporary home, so the first run
    // starts with an empty list.
    nv::test::TempDir home;
    platform::SetHomeDirectory(home.path().toStdString());
    const int savedFormat = PositionFormat;
    // First run: a named position is stored on OK.
    OnNextLatLonDlg([](TLatLonDlg& d) {
        EXPECT_TRUE(d.Lat.tenth->isVisible());  // notation 2
        d.Lat.deg->setValue(54);
        d.Lat.min->setValue(11);
        d.Lat.tenth->setValue(0);
        d.NameEdit->setText("Kiel Leuchtturm");
        d.accept();
    });
    PositionFormat = 2;
    double lat = 0, lon = 7.9;
    std::string name = "x";
    // The call blocks until the queued action accepts. On OK it returns the edited latitude, keeps
    // the untouched longitude 7.9 and returns the typed name.
    ASSERT_TRUE(DlgLatLon(lat, lon, name));
    EXPECT_NEAR(lat, 54 + 11 / 60.0, 1e-12);
    EXPECT_NEAR(lon, 7.9, 1e-12);
    EXPECT_EQ(name, "Kiel Leuchtturm");
    // The file holds exactly the one formatted line, ending with CR LF.
    EXPECT_EQ(test::ReadFileBytes(home.path().toStdString() + "/positions.txt"),
              PositionLine(lat, lon, name) + "\r\n");

    // Second run: the list holds it; a click loads it; cancel gives 99 / 999.
    OnNextLatLonDlg([](TLatLonDlg& d) {
        // The click loads the stored value 54.183, not 54 + 11/60, because the file keeps three
        // decimals.
        ASSERT_EQ(d.PositionList->count(), 1);
        emit d.PositionList->itemClicked(d.PositionList->item(0));
        EXPECT_NEAR(d.latitude, 54.183, 1e-9);
        EXPECT_EQ(d.NameEdit->text(), "Kiel Leuchtturm");
        d.reject();
    });
    // On cancel the call returns false and sets the position to 99 and 999.
    ASSERT_FALSE(DlgLatLon(lat, lon, name));
    EXPECT_EQ(lat, 99);
    EXPECT_EQ(lon, 999);

    // The sun-and-moon window's position panel opens the dialog and takes what it gives.
    const std::string savedHomeDir = HomeDir;
    HomeDir = home.path().toStdString() + "\\";
    {
        TSunMoonForm sunMoon;
        OnNextLatLonDlg([](TLatLonDlg& d) {
            ASSERT_EQ(d.PositionList->count(), 1);
            emit d.PositionList->itemClicked(d.PositionList->item(0));
            d.accept();
        });
        sunMoon.LatLonPanel->click();
        // 54.183 degrees is 54 degrees 10.98 minutes, which the edits show as 11.0 minutes. The
        // form reads back 54 + 11/60.
        EXPECT_NEAR(sunMoon.latitude, 54 + 11 / 60.0, 1e-9);  // the edits in minutes
        EXPECT_EQ(sunMoon.name, "Kiel Leuchtturm");
    }
    HomeDir = savedHomeDir;
    PositionFormat = savedFormat;
    platform::SetHomeDirectory({});
}

TEST(RangeCircle, PointsAtTheDistanceAndASecondCallErases) {
    std::ifstream in(test::DataPath("surface/range_circle_reference.csv"));
    ASSERT_TRUE(in.good());
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream ss(line);
        double lat0, lon0, dist, course, lat, lon;
        ss >> lat0 >> lon0 >> dist >> course >> lat >> lon;
        double plat = 0, plon = 0;
        PointAtCourseDistance(plat, plon, lat0, lon0, dist, course);
        double d = 0, c = 0;
        GreatCircle(d, c, lat0, lon0, plat, plon);
        // The tolerance grows with the distance: at 1000 it is 0.01 + 0.02 = 0.03.
        const double tol = 0.01 + 2e-5 * dist;
        EXPECT_NEAR(d, dist, tol) << line;
        if (std::fmod(course, 180.0) != 0.0) {  // 0 and 180 are moved by 0.1 degree on purpose
            GreatCircle(d, c, lat, lon, plat, plon);
            EXPECT_LT(d, tol) << line;
        }
        ++n;
    }
    // The reference file must yield exactly 400 data rows, so a shortened file fails here.
    EXPECT_EQ(n, 400);

    const MapFrame f = test::MakeFrame(kPlatt, -20, 40, 70, 35, 600, 400);
    QImage img(600, 400, QImage::Format_RGB32);
    img.fill(qRgb(200, 220, 255));
    // The sparse green diagonal gives the image content that must come back unchanged after the
    // second draw.
    for (int x = 0; x < 600; x += 7) img.setPixel(x, x % 400, qRgb(0, 128, 0));
    const QImage before = img.copy();
    ImageCanvas canvas(&img);
    DrawRangeCircle(f, canvas, Rgb{255, 0, 0}, 8.0, 54.0, 250.0);
    EXPECT_NE(img, before);
    EXPECT_EQ(canvas.Pen().mode, RasterOp::Copy);
    // Drawing the same circle a second time restores every pixel of the earlier image.
    DrawRangeCircle(f, canvas, Rgb{255, 0, 0}, 8.0, 54.0, 250.0);
    EXPECT_EQ(img, before);
}

TEST(GeoLine, StopsAtLandOfThePictureMap) {
    const MapFrame f = test::MakeFrame(kPlatt, 0, 60, 60, 0, 600, 600);
    QImage picture(600, 600, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    // With this frame and image size, x 400 is where the land begins.
    for (int y = 0; y < 600; ++y)
        for (int x = 400; x < 600; ++x) picture.setPixel(x, y, qRgb(0, 128, 0));  // land east of 40 E
    TBitmaps list;
    list.index = 1;
    TMapColours colours;
    colours.land = Rgb{0, 128, 0};
    const LandCheck land{list, colours, picture};
    RecordingCanvas rc(600, 600);
    double d = 0, c = 0;
    // With 55 as the last argument the line reaches the land and stops there, returning true. Its
    // last point lies between x 398 and 440. With 35 it stays on water and returns false, and with
    // no LandCheck it returns false as well.
    EXPECT_TRUE(DrawGeoLine(f, kRhumbLine, d, c, 0xFF, rc, 10, 30, 10, 30, 55, &land));
    ASSERT_FALSE(rc.primitives.empty());
    const Point end = rc.primitives.back().points.back();
    EXPECT_GE(end.x, 398);
    EXPECT_LE(end.x, 440);
    rc.Clear();
    EXPECT_FALSE(DrawGeoLine(f, kRhumbLine, d, c, 0xFF, rc, 10, 30, 10, 30, 35, &land));
    EXPECT_FALSE(DrawGeoLine(f, kRhumbLine, d, c, 0xFF, rc, 10, 30, 10, 30, 55));  // no check asked
}

}  // namespace
}  // namespace nv
