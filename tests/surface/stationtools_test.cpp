#include <gtest/gtest.h>

#include "foundation/dlingua.h"

#include <QFile>
#include <QDir>
#include <cmath>
#include <sstream>

#include "archive/dcbcontents.h"
#include "archive/dcbtable.h"
#include "archive/stations.h"
#include "foundation/dmath.h"
#include "surface/stationtools.h"
#include "synop_fixture.h"
#include "test_support.h"

namespace nv {
namespace {

// A term of stations on a pressure plane around 50 N 10 E: p = 1010 hPa + a x + b y.
class StationToolsTest : public ::testing::Test {
protected:
    void Load(const std::vector<TObs>& obs) {
        const std::string path = fx.WriteTerm(obs);
        DcbStationTableClear(p.TermTable);
        ASSERT_TRUE(DcbLoadStationTable(p.TermTable, p.Reader, path, true));
    }
    static std::vector<TObs> Plane(double a, double b, double spacingDeg) {
        std::vector<TObs> obs;
        int n = 0;
        for (int i = -2; i <= 2; ++i)
            for (int j = -2; j <= 2; ++j) {
                const double lat = 50 + i * spacingDeg, lon = 10 + j * spacingDeg;
                TObs o = test::FixtureObs(10100 + n++, lat, lon);
                const double x = CosD((lat + 50) / 2) * (lon - 10) * 111120.0, y = (lat - 50) * 111120.0;
                o.pressures[1] = 1010.0 + (a * x + b * y) / 100.0;
                obs.push_back(o);
            }
        return obs;
    }
    test::SynopFixture fx;
    TOBSPlotter p;
};

TEST_F(StationToolsTest, GeostrophicWindOfAPressurePlane) {
    // Pressure falling to the north: a west wind.
    const double b = -0.002;  // Pa per metre
    Load(Plane(0.0, b, 0.5));
    double radius = 0, dir = 0, speed = 0;
    ASSERT_TRUE(PlotGeostrophicWind(p, radius, dir, speed, 50.0, 10.0));
    EXPECT_EQ(radius, 50.0);
    EXPECT_EQ(dir, 270.0);
    const double rhoF = 15.70795 * SinD(50.0) / 86164.0;
    EXPECT_EQ(speed, std::nearbyint(-b / rhoF * 1.944));
    // Stations farther out: the ring grows in its steps until three are inside.
    Load(Plane(0.001, 0.0, 3.0));
    ASSERT_TRUE(PlotGeostrophicWind(p, radius, dir, speed, 50.0, 10.0));
    EXPECT_EQ(radius, 250.0);
    EXPECT_EQ(dir, 180.0);  // pressure rising to the east: a south wind
    EXPECT_FALSE(PlotGeostrophicWind(p, radius, dir, speed, 3.0, 10.0));
    Load(Plane(0.001, 0.0, 0.5));
    EXPECT_FALSE(PlotGeostrophicWind(p, radius, dir, speed, 30.0, -60.0));  // nothing within 1050 nm
}

TEST_F(StationToolsTest, SelectionAndDeleteMark) {
    std::string text = "old";
    StationInfoAt(p, 10, 10, text);  // empty map
    EXPECT_EQ(GetSelectedObs(p), 0);
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(LoadSelectedObs(p));
    EXPECT_FALSE(ToggleObsDeleteMark(p));
    Load(Plane(0, 0, 1));
    SetSelectedObs(p, 3);
    ASSERT_TRUE(LoadSelectedObs(p));
    ASSERT_TRUE(ToggleObsDeleteMark(p));
    EXPECT_EQ(p.TermTable.entries[2].marked, 1);
    ToggleObsDeleteMark(p);
    EXPECT_EQ(p.TermTable.entries[2].marked, 0);
    // The summary gives the value text and pixel and leaves the term alone.
    const double term = fx.Term().term;
    std::string summary;
    int x = 0, y = 0;
    ASSERT_TRUE(SelectedObsSummary(p, fx.Term(), 1001, false, summary, y, x));
    EXPECT_FALSE(summary.empty());
    EXPECT_EQ(summary.find_first_of("()|"), std::string::npos);
    int wx = 0, wy = 0;
    CurrentMap().LatLon2XY(wx, wy, DcbGetLongitude(p.Reader), DcbGetLatitude(p.Reader));
    EXPECT_EQ(x, wx);
    EXPECT_EQ(y, wy);
    EXPECT_EQ(fx.Term().term, term);
    SetSelectedObs(p, 99);
    EXPECT_FALSE(ToggleObsDeleteMark(p));
    EXPECT_FALSE(SelectedObsSummary(p, fx.Term(), 1001, false, summary, y, x));
}

TEST_F(StationToolsTest, SearchByNameAndClassMarkerWraps) {
    fx.AddStation(test::CatalogueStation(10001, 50, 2, "HAMBURG"));
    fx.AddStation(test::CatalogueStation(10002, 51, 3, "BROCKEN", "B----L-"));
    fx.AddStation(test::CatalogueStation(10003, 52, 4, "ZUGSPITZE", "B----L-"));
    Load({test::FixtureObs(10001, 50, 2), test::FixtureObs(10002, 51, 3), test::FixtureObs(10003, 52, 4)});
    ASSERT_TRUE(SearchStationOnMap(p, fx.Term(), "brocken", false));
    EXPECT_EQ(GetSelectedObs(p), 2);
    // "*" steps through the mountain stations, then starts over.
    ASSERT_TRUE(SearchStationOnMap(p, fx.Term(), "*", false));
    EXPECT_EQ(GetSelectedObs(p), 2);
    ASSERT_TRUE(SearchStationOnMap(p, fx.Term(), "*", true));
    EXPECT_EQ(GetSelectedObs(p), 3);
    ASSERT_TRUE(SearchStationOnMap(p, fx.Term(), "*", true));
    EXPECT_EQ(GetSelectedObs(p), 2);
    EXPECT_FALSE(SearchStationOnMap(p, fx.Term(), "MUENCHEN", false));
    EXPECT_EQ(p.SearchCursor, 0);
    // No flagged reports: false, and the cursor goes back to the start.
    EXPECT_FALSE(SelectNextFlaggedObs(p, fx.Term(), false));
    EXPECT_EQ(p.SearchCursor, 0);
}

TEST_F(StationToolsTest, ExportKeepsTheReportsInsideTheRectangle) {
    // Stations on a grid of whole degrees, some on the bounds of the rectangle.
    std::vector<TObs> obs;
    int n = 0;
    for (int lat = 44; lat <= 48; ++lat)
        for (int lon = 4; lon <= 8; ++lon) obs.push_back(test::FixtureObs(10200 + n++, lat, lon));
    TObs old = obs[0];
    old.dateTime -= 1.0;  // another term
    obs.push_back(old);
    const std::string term = fx.WriteTerm(obs);
    const std::string target = term.substr(0, term.rfind('/')) + "/export.dcb";
    std::string why;
    // [5, 7) x [45, 47): longitudes 5, 6 and latitudes 45, 46.
    ASSERT_EQ(ExportSynopsToFile(fx.Term(), target, 5.0, 7.0, 47.0, 45.0, why), 4) << why;
    TDcbStationTable t;
    TOBSbuffer h;
    ASSERT_TRUE(DcbLoadStationTable(t, h, target, true));
    ASSERT_EQ(t.count, 4);
    for (const auto& e : t.entries) {
        DcbSetRecord(h, e.record, 0);
        EXPECT_GE(DcbGetLongitude(h), 5.0);
        EXPECT_LT(DcbGetLongitude(h), 7.0);
        EXPECT_GE(DcbGetLatitude(h), 45.0);
        EXPECT_LT(DcbGetLatitude(h), 47.0);
    }
    EXPECT_EQ(ExportSynopsToFile(fx.Term(), term, 0, 20, 60, 40, why), -1);  // never over the term file
    EXPECT_EQ(why, GetLangText(6502));
    TDcbStationTable again;
    ASSERT_TRUE(DcbLoadStationTable(again, h, term, true));
    EXPECT_EQ(again.count, static_cast<int>(obs.size()));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(target + ".tmp")));

    // The selected report goes to "select" beside the term file.
    Load(obs);
    EXPECT_FALSE(CopySingleObs(p, fx.Term().synop));
    SetSelectedObs(p, 7);
    ASSERT_TRUE(CopySingleObs(p, fx.Term().synop));
    TDcbStationTable sel;
    ASSERT_TRUE(DcbLoadStationTable(sel, h, term.substr(0, term.rfind('/')) + "/select.dcb", true));
    ASSERT_EQ(sel.count, 1);
    EXPECT_EQ(sel.entries[0].record, p.TermTable.entries[6].record);
}

}  // namespace
}  // namespace nv

namespace nv {
namespace {

// The March 1993 storm of the sample home: O'Hare by ICAO, IATA and name; the geostrophic
// wind at five points of the map (written to build/test-output/surface for review).
TEST(StationToolsDemo, SearchAndGeostrophicWindOnTheSampleTerm) {
    const std::string dcb = std::string(NUBIVANE_SOURCE_DIR) + "/demo/dcb/1993/03/12/1993031212.dcb";
    const std::string wmo = test::SourceCopy("demo/wmo/stations.wmo");
    if (!QFile::exists(QString::fromStdString(dcb))) GTEST_SKIP() << "no sample term";
    test::SynopFixture fx;
    ASSERT_TRUE(LoadStationList(StationCatalogue(), wmo));
    fx.Term().term = EncodeDate(1993, 3, 12) + 0.5;
    fx.Term().synop = dcb;
    CurrentMap() = test::MakeFrame(kPlatt, -130, -60, 55, 20, 1600, 1000);
    TOBSPlotter p;
    ASSERT_TRUE(DcbLoadStationTable(p.TermTable, p.Reader, dcb, true));
    // "ORD" is also part of other names: continuing reaches O'Hare.
    for (const char* text : {"KORD", "ORD", "chicago o'h"}) {
        bool ohare = false;
        for (int step = 0; step < 50 && !ohare; ++step) {
            ASSERT_TRUE(SearchStationOnMap(p, fx.Term(), text, step > 0)) << text;
            ASSERT_TRUE(LoadSelectedObs(p));
            ohare = StationSearchLine(p.Reader).find("CHICAGO O'HARE") != std::string::npos;
        }
        EXPECT_TRUE(ohare) << text;
    }
    std::ostringstream review;
    review << "# lat lon radius_nm direction speed_kt\n";
    const double points[5][2] = {{40, -90}, {35, -80}, {45, -75}, {30, -95}, {42, -100}};
    int found = 0;
    for (const auto& pt : points) {
        double radius = 0, dir = 0, speed = 0;
        if (PlotGeostrophicWind(p, radius, dir, speed, pt[0], pt[1])) {
            ++found;
            EXPECT_LE(radius, 1050);
            EXPECT_GE(dir, 0);
            EXPECT_LT(dir, 360);
            EXPECT_EQ(std::fmod(dir, 5.0), 0.0);
            EXPECT_LT(speed, 300);
        }
        review << pt[0] << " " << pt[1] << " " << radius << " " << dir << " " << speed << "\n";
    }
    EXPECT_GE(found, 4);
    QDir().mkpath(QString::fromStdString(test::OutputPath("surface")));
    test::WriteFileBytes(test::OutputPath("surface/geostrophic_wind_1993031212.txt"), review.str());
}

}  // namespace
}  // namespace nv
