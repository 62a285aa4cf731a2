/*
 * Checks the navigation and wind helpers: unit conversion to knots, the distance, travel and
 * arrival texts of FormatNavLabel, great-circle distance, and the surface wind derived from a
 * geostrophic wind. The second group compares the distance line with a reference table in every
 * unit. It also writes an ISO DCB file from a catalogue swapped in for the test. That test fixes
 * the global clock and replaces the global station records, and puts both back before it reads the
 * file, so a failed assertion cannot leave them changed.
 */
#include <gtest/gtest.h>

#include "foundation/dtime.h"
#include "shell/maptools.h"
#include "surface/dnav.h"

using namespace nv;

namespace {

// Each case gives a unit letter, a speed in that unit and the knots expected. For example, 'H'
// 18.52 gives 10 kt (18.52 / 1.852), 'M' 10 gives 19.44 kt, and 'K' passes through unchanged.
TEST(MapTools, SpeedUnitsTurnIntoKnots) {
    struct Case {
        char unit;
        double speed, knots;
    } cases[] = {{'K', 12, 12}, {'H', 18.52, 10}, {'M', 10, 19.44}, {'S', 18.52, 16.09}};
    for (const Case& c : cases) EXPECT_NEAR(SpeedToKnots(c.speed, c.unit), c.knots, 1e-9) << c.unit;
}

// Mode 0 gives km, 1 gives sm and 2 gives nm. 60 nm is 111.12 km, shown as "111 km" with no
// decimal from 100 on. 10 nm is 18.52 km, shown as "18.5 km". 99.94 rounds to "99.9" and keeps its
// decimal.
TEST(MapTools, DistanceInTheVisibilityUnitWithOneDecimalBelowHundred) {
    struct Case {
        double nm;
        int mode;
        const char* text;
    } cases[] = {{99.94, 2, "99.9 nm"}, {100, 2, "100 nm"}, {60, 0, "111 km"},
                 {10, 0, "18.5 km"},    {10, 1, "11.5 sm"}, {90, 1, "104 sm"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatNavLabel(c.nm, 10, c.mode, EncodeDate(2026, 6, 1)).distance, c.text) << c.nm;
}

TEST(MapTools, ArrivalCrossesMidnightIntoTheNextYear) {
    // The term is 23:00 on the last day of the year. 125 nm at 50 kt takes 2.5 h, shown as
    // "2:30h", so arrival is 01:30 the next day, in the next year.
    const TDateTime term = EncodeDate(2026, 12, 31) + 23.0 / 24;
    const NavLabelText t = FormatNavLabel(125, 50, 2, term);
    EXPECT_EQ(t.travel, "2:30h");
    EXPECT_EQ(t.arrival, "01:30z");
    EXPECT_EQ(t.date, "01.01.2027");
}

TEST(MapTools, NoSpeedLeavesTravelAndArrivalOpen) {
    // At zero speed the distance is still formatted, but travel and arrival get the placeholder
    // and the date stays empty.
    const NavLabelText t = FormatNavLabel(42, 0, 2, EncodeDate(2026, 6, 1));
    EXPECT_EQ(t.distance, "42.0 nm");
    EXPECT_EQ(t.travel, "--:--");
    EXPECT_EQ(t.arrival, "--:--");
    EXPECT_TRUE(t.date.empty());
}

TEST(MapTools, OneDegreeOfMeridianIsSixtyMiles) {
    double d = 0, course = 0;
    // From 50N to 51N along 8E is one degree of latitude, which is 60 nm on the 60-nm sphere.
    GreatCircle(d, course, 50, 8, 51, 8);
    EXPECT_NEAR(d, 60, 0.05);
}

TEST(MapTools, SurfaceWindsFromTheGeostrophicWindInBothHemispheres) {
    // Over sea the factor is 0.8 - 0.02 x the Beaufort number of the geostrophic speed,
    // as in the gradient-wind calculator. Friction turns the wind towards low pressure:
    // back in the north, veered in the south.
    struct Case {
        // The kind selects the conversion: unchanged, over sea, or over land.
        int kind;
        double latitude, direction, speed, wantDirection, wantSpeed;
        const char* text;
    } cases[] = {
        {kGeostrophicWind, 50, 270, 30, 270, 30, "270/30kt"},
        {kGeostrophicWind, -50, 270, 30, 270, 30, "270/30kt"},
        {kSeaWind, 50, 5, 40, 355, 25.228338, "355/25kt"},   // Bft 8.46
        {kSeaWind, 50, 200, 20, 190, 13.867060, "190/14kt"}, // Bft 5.33
        {kSeaWind, 50, 100, 60, 90, 34.689920, "090/35kt"},  // Bft 11.09
        {kLandWind, 50, 20, 25, 345, 10, "345/10kt"},
        {kLandWind, 50, 90, 5, 55, 2, "055/02kt"},
        {kLandWind, 50, 35, 5, 0, 2, "000/02kt"},
        {kLandWind, -50, 270, 25, 305, 10, "305/10kt"},
        {kSeaWind, -50, 270, 25, 280, 16.906178, "280/17kt"},   // Bft 6.19
        {kLandWind, -50, 340, 25, 15, 10, "015/10kt"},       // across north
        {kSeaWind, -5, 355, 40, 5, 25.228338, "005/25kt"},
        {kLandWind, 5, 10, 25, 335, 10, "335/10kt"},
    };
    for (const Case& c : cases) {
        // The direction and speed are copied because SurfaceWindFromGeostrophic rewrites both in
        // place.
        double d = c.direction, s = c.speed;
        SurfaceWindFromGeostrophic(c.kind, c.latitude, d, s);
        EXPECT_NEAR(d, c.wantDirection, 1e-9) << c.text;
        // Speeds are compared to 1e-3 because the expected sea-wind speeds are given to six
        // decimals, e.g. 40 x (0.8 - 0.02 x 8.46) = 25.228.
        EXPECT_NEAR(s, c.wantSpeed, 1e-3) << c.text;
        // The text pads the direction to three digits and the rounded speed to two, e.g. 2 kt from
        // 55 degrees gives "055/02kt".
        EXPECT_EQ(PointWindText(d, s), c.text);
    }
}

}  // namespace

#include <QDateTime>
#include <QFile>
#include <QDir>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "archive/dcbcontents.h"
#include "archive/fdcbutil.h"
#include "archive/stations.h"
#include "platform/clock.h"
#include "support/test_support.h"

namespace {

// Distances of station pairs on the 60-nm sphere, computed once by tests/tools/nav_reference.py.
TEST(MapTools, DistanceLineAgreesWithTheReferenceInEveryUnit) {
    // The reference rows are read from the source tree, not from the build folder.
    std::ifstream in(std::string(NUBIVANE_SOURCE_DIR) + "/tests/data/nav/distances.csv");
    ASSERT_TRUE(in);
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with '#' are not counted as rows.
        if (line.empty() || line[0] == '#') continue;
        std::stringstream s(line);
        std::string f[9];
        // A row has nine comma fields. A missing field stays empty and atof reads it as 0.
        for (auto& x : f) std::getline(s, x, ',');
        const double lat1 = std::atof(f[2].c_str()), lon1 = std::atof(f[3].c_str());
        const double lat2 = std::atof(f[4].c_str()), lon2 = std::atof(f[5].c_str());
        // The array is ordered by mode: km (field 7), sm (field 8), nm (field 6).
        const double want[3] = {std::atof(f[7].c_str()), std::atof(f[8].c_str()), std::atof(f[6].c_str())};
        double d = 0, course = 0;
        GreatCircle(d, course, lat1, lon1, lat2, lon2);
        for (int mode = 0; mode < 3; ++mode) {
            // Only the distance text is checked, so the speed and date are arbitrary.
            const NavLabelText t = FormatNavLabel(d, 10, mode, 0);
            const double shown = std::atof(t.distance.c_str());
            // one decimal below 100, none from 100 on
            EXPECT_NEAR(shown, want[mode], want[mode] < 100 ? 0.1 : 0.5) << line << " mode " << mode;
            // A decimal point appears exactly when the shown value is below 100.
            EXPECT_EQ(t.distance.find('.') != std::string::npos, shown < 100) << t.distance;
        }
        ++rows;
    }
    // A fixed row count catches a file that was read short or not at all.
    EXPECT_EQ(rows, 7);
}

TEST(MapTools, IsoFileHasEveryCatalogueStationAtItsPlaceWithTodaysDate) {
    nv::test::TempDir dir;
    // The clock is set to 12:40 UTC, yet each record must carry only the date at midnight.
    platform::FixedClock clock(QDateTime(QDate(1993, 3, 12), QTime(12, 40), Qt::UTC));
    platform::SetCurrentClock(&clock);
    TStationCatalogue& catalogue = StationCatalogue();
    // The global records are copied so they can be restored for later tests.
    const auto saved = catalogue.records;
    catalogue.records.clear();
    const struct {
        int number;
        double lat, lon;
    } stations[] = {{725300, 41.9833, -87.9333}, {103840, 52.4667, 13.4}, {947670, -33.95, 151.1667}};
    for (const auto& s : stations) {
        TStationRecord r;
        r.used = 1;
        r.number = s.number;
        r.latitude = s.lat;
        r.longitude = s.lon;
        catalogue.records.push_back(r);
    }
    // The ISO path keeps the folder of the term file and replaces its name with ISO.dcb.
    const std::string target = IsoDcbPath(dir.path().toStdString() + "/1993031212.dcb");
    EXPECT_EQ(target, dir.path().toStdString() + "/ISO.dcb");
    // A file already exists at the target, so the write has to replace it.
    std::ofstream(target) << "an earlier ISO file";
    std::string error;
    // The return value is the number of stations written.
    EXPECT_EQ(WriteIsoDcbFile(target, error), 3) << error;
    // The globals are restored before the ASSERTs below, which may leave the test early.
    platform::SetCurrentClock(nullptr);
    catalogue.records = saved;

    TOBSbuffer h;
    ASSERT_TRUE(DcbOpenRead(h, target));
    ASSERT_EQ(h.count, 3);
    for (int i = 0; i < 3; ++i) {
        // Records are numbered from 1.
        ASSERT_TRUE(DcbReadRecord(h, i + 1, 0));
        // The identifier is the catalogue number divided by 10, e.g. 725300 gives "72530".
        EXPECT_EQ(h.identifier, std::to_string(stations[i].number / 10));
        EXPECT_NEAR(DcbGetLatitude(h), stations[i].lat, 0.01);
        EXPECT_NEAR(DcbGetLongitude(h), stations[i].lon, 0.01);
        EXPECT_DOUBLE_EQ(h.dateTime, EncodeDate(1993, 3, 12));
    }
    DcbClose(h);
    // nothing left beside it but the file itself
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

}  // namespace
