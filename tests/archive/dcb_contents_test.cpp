// Record contents: the reader against bytes written by an independent script,
// and observation records through our own writer and back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "archive/cloudtexts.h"
#include "archive/dcbcontents.h"
#include "archive/dcbtable.h"
#include "archive/decodelog.h"
#include "archive/fdcbutil.h"
#include "archive/icons.h"
#include "archive/mwetter.h"
#include "archive/obs.h"
#include "archive/stations.h"
#include "foundation/dcolor.h"
#include "foundation/shellsettings.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "support/test_support.h"
#include "bounds_log_fixture.h"

namespace nv {
namespace {

// One row of the record table: the 1-based record to read, a label for failure messages, an
// accessor that pulls one value out of the decoded buffer, and the expected value. Integer, char
// and bool results all widen to double, so one comparison with a 1e-9 tolerance serves both exact
// codes and fractional values such as latitudes and date-times.
struct Expect {
    int record;
    const char* what;
    std::function<double(TOBSbuffer&)> get;
    double value;
};

// Records are numbered from 1, so a count of 3 covers records 1 to 3. The table is grouped by
// record, and each row re-reads its record before the accessor runs.
TEST(DcbContents, FixtureRecordsReadAsWritten) {
    TOBSbuffer h;
    // ASSERT rather than EXPECT: without an open file every later read would fail, so the test
    // stops here.
    ASSERT_TRUE(DcbOpenRead(h, test::DataPath("dcb/sample.dcb")));
    // Every table row names a record in 1..3, so a different count means the rows no longer match
    // the file.
    ASSERT_EQ(h.count, 3);
    // Throughout the table, 9999 marks a missing word and 255 a missing byte, for example key 7 of
    // group 9 or the tens of a one-digit group 15 entry. Record 2's time is 650 minutes, that is
    // 10:50, and its buoy shift reads as +1 hour. The last two rows of record 3 set the global
    // data mode inside the accessor before calling DcbRecordAccepted. Their result depends on that
    // mode, so they rely on running in this order, and the mode is restored after the loop.
    const std::vector<Expect> table = {
        {1, "date-time", [](TOBSbuffer& b) { return b.dateTime; }, 46023.5},
        {1, "kind", [](TOBSbuffer& b) { return b.stationKind; }, 3},
        {1, "marine", [](TOBSbuffer& b) { return b.marine; }, 0},
        {1, "significant weather", [](TOBSbuffer& b) { return DcbFlagBit4(b); }, 1},
        {1, "automatic", [](TOBSbuffer& b) { return DcbIsAutomatic(b); }, 0},
        {1, "latitude", [](TOBSbuffer& b) { return DcbGetLatitude(b); }, 52.47},
        {1, "longitude", [](TOBSbuffer& b) { return DcbGetLongitude(b); }, 13.40},
        {1, "elevation", [](TOBSbuffer& b) { return DcbGetGroup7Word4(b); }, 49},
        {1, "wind direction with units digit", [](TOBSbuffer& b) { return DcbGetWindDirection(b); }, 273},
        {1, "wind speed", [](TOBSbuffer& b) { return DcbGetWindSpeed(b); }, 51},
        {1, "period gust", [](TOBSbuffer& b) { return DcbGetGroup8Word3(b); }, 140},
        {1, "last-hour gust", [](TOBSbuffer& b) { return DcbGetWindGroup5(b); }, 120},
        {1, "10-minute gust", [](TOBSbuffer& b) { return DcbGetGroup8Word7(b); }, 110},
        {1, "temperature", [](TOBSbuffer& b) { return DcbGetGroup9Word0(b); }, 215},
        {1, "dew point from 85 %", [](TOBSbuffer& b) { return DcbGetGroup9Word2(b); }, 189},
        {1, "ground temperature", [](TOBSbuffer& b) { return DcbGetGroup9Word8(b); }, 190},
        {1, "maximum", [](TOBSbuffer& b) { return DcbGetGroup9Word10(b); }, 260},
        {1, "minimum", [](TOBSbuffer& b) { return DcbGetGroup9Word12(b); }, -45},
        {1, "water temperature", [](TOBSbuffer& b) { return DcbGetGroup9Word20(b); }, 96},
        {1, "keyed 10", [](TOBSbuffer& b) { return DcbGetGroup9Keyed(b, 10); }, 8},
        {1, "keyed 7 (no such key)", [](TOBSbuffer& b) { return DcbGetGroup9Keyed(b, 7); }, 9999},
        {1, "zero crossing", [](TOBSbuffer& b) { return DcbGroup9Convert(b); }, -6},
        {1, "station pressure", [](TOBSbuffer& b) { return DcbGetGroup10Scaled(b); }, 1002.0},
        {1, "main pressure from its replacement", [](TOBSbuffer& b) { return DcbGetGroup10Value(b); }, 1013.2},
        {1, "pressure alternative", [](TOBSbuffer& b) { return b.pressureAlternative; }, 1},
        {1, "tendency", [](TOBSbuffer& b) { return DcbGetGroup10Word6(b); }, -14},
        {1, "tendency code", [](TOBSbuffer& b) { return DcbGetGroup10Byte8(b); }, 7},
        {1, "precipitation 24 h", [](TOBSbuffer& b) { return DcbGetGroup12Word0(b); }, -3},
        {1, "precipitation of period", [](TOBSbuffer& b) { return DcbGetGroup12Word2(b); }, 25},
        {1, "period", [](TOBSbuffer& b) { return DcbGetGroup12Byte4(b); }, 6},
        {1, "precipitation last hour", [](TOBSbuffer& b) { return DcbGetGroup12Word5(b); }, 0},
        {1, "precipitation further", [](TOBSbuffer& b) { return DcbGetGroup12Word8(b); }, 9999},
        {1, "snow depth", [](TOBSbuffer& b) { return DcbGetGroup13Word0(b); }, 12},
        {1, "ground state", [](TOBSbuffer& b) { return DcbGetGroup13Byte5(b); }, 2},
        {1, "group 14 byte 0 missing", [](TOBSbuffer& b) { return DcbGetGroup14Byte0(b); }, 9999},
        {1, "sunshine last hour", [](TOBSbuffer& b) { return DcbGetGroup14Byte1(b); }, 30},
        {1, "sunshine of the day", [](TOBSbuffer& b) { return DcbGetGroup14Word2(b); }, 480},
        {1, "waves on land", [](TOBSbuffer& b) { return DcbGetWaveHeight(b); }, 9999},
        {1, "weather", [](TOBSbuffer& b) { return b.cloud.weatherWord; }, 61},
        {1, "visibility", [](TOBSbuffer& b) { return b.cloud.visibility; }, 25.0},
        {1, "cloud base 210", [](TOBSbuffer& b) { return b.cloud.baseValue; }, 300},
        {1, "total cover", [](TOBSbuffer& b) { return b.cloud.totalCover; }, 8},
        {1, "middle cloud", [](TOBSbuffer& b) { return b.cloud.cloudTypes[1]; }, 2},
        {1, "layers", [](TOBSbuffer& b) { return b.cloud.layerCount; }, 1},
        {1, "layer height", [](TOBSbuffer& b) { return b.cloud.layers[0].height; }, 600},
        {1, "entry tens", [](TOBSbuffer& b) { return b.cloud.group15[0].tens; }, 2},
        {1, "entry units", [](TOBSbuffer& b) { return b.cloud.group15[0].units; }, 3},
        {1, "one-digit entry tens", [](TOBSbuffer& b) { return b.cloud.group15[1].tens; }, 255},
        {1, "group 15 code", [](TOBSbuffer& b) { return b.cloud.group15Code; }, 7},
        {1, "group 15 tens", [](TOBSbuffer& b) { return b.cloud.group15Tens; }, 120},
        {1, "group 15 units", [](TOBSbuffer& b) { return b.cloud.group15Units; }, 5},
        {2, "date-time", [](TOBSbuffer& b) { return b.dateTime; }, 46023.0 + 650.0 / 1440.0},
        {2, "marine", [](TOBSbuffer& b) { return b.marine; }, 1},
        {2, "latitude", [](TOBSbuffer& b) { return DcbGetLatitude(b); }, -45.12},
        {2, "wind direction at sea", [](TOBSbuffer& b) { return DcbGetWindDirection(b); }, 270},
        {2, "main pressure", [](TOBSbuffer& b) { return DcbGetGroup10Value(b); }, 1008.5},
        {2, "pressure alternative", [](TOBSbuffer& b) { return b.pressureAlternative; }, 0},
        {2, "wave height", [](TOBSbuffer& b) { return DcbGetWaveHeight(b); }, 20},
        {2, "wave period", [](TOBSbuffer& b) { return DcbGetWavePeriod(b); }, 8},
        {2, "swell direction", [](TOBSbuffer& b) { return DcbGetSwellDirection(b); }, 270},
        {2, "swell height", [](TOBSbuffer& b) { return DcbGetSwellHeight(b); }, 10},
        {2, "swell period", [](TOBSbuffer& b) { return DcbGetSwellPeriod(b); }, 11},
        {2, "group 15 byte 10", [](TOBSbuffer& b) { return DcbGetGroup15Scaled(b); }, 9},
        {2, "course code", [](TOBSbuffer& b) { return DcbGetShipCourseCode(b); }, '5'},
        {2, "buoy shift 10:50", [](TOBSbuffer& b) { return DcbBuoyOffset(b) * 24.0; }, 1.0},
        {2, "special byte", [](TOBSbuffer& b) { return DcbGetSpecialByte0(b); }, 255},
        {2, "group 15 of a marine record", [](TOBSbuffer& b) { return b.cloud.group15Tens; }, 9999},
        {3, "date-time before 1900-11", [](TOBSbuffer& b) { return b.dateTime; }, 2.0 + 5.0 / 1440.0},
        {3, "special", [](TOBSbuffer& b) { return b.special; }, 1},
        {3, "marine", [](TOBSbuffer& b) { return b.marine; }, 0},
        {3, "waves", [](TOBSbuffer& b) { return DcbGetWaveHeight(b); }, 9999},
        {3, "latitude not valid", [](TOBSbuffer& b) { return DcbGetLatitude(b); }, 99.0},
        {3, "missing wind direction", [](TOBSbuffer& b) { return DcbGetWindDirection(b); }, 9999},
        {3, "special byte 0", [](TOBSbuffer& b) { return DcbGetSpecialByte0(b); }, 1},
        {3, "special byte 16", [](TOBSbuffer& b) { return DcbGetSpecialByte16(b); }, 17},
        {3, "lead time", [](TOBSbuffer& b) { return DcbStationValueA(b); }, 4},
        {3, "visibility below 100 m", [](TOBSbuffer& b) { return b.cloud.visibility; }, 0.05},
        {3, "forecast accepted in mode 2", [](TOBSbuffer& b) { Settings().datamode = DataMode::SynopForecast; return DcbRecordAccepted(b) ? 1 : 0; }, 1},
        {3, "old forecast refused in mode 1", [](TOBSbuffer& b) { Settings().datamode = DataMode::Synop; return DcbRecordAccepted(b) ? 1 : 0; }, 0},
    };
    // Saved because the accessors of the last two rows overwrite the global data mode.
    const DataMode dataMode = Settings().datamode;
    // The record is read again for every row, so a row whose accessor changes state cannot carry
    // that change into the next row's reading.
    for (const Expect& e : table) {
        ASSERT_TRUE(DcbReadRecord(h, e.record, 1));
        // The stream message names the record and label, so a failing row can be found without
        // counting rows.
        EXPECT_NEAR(e.get(h), e.value, 1e-9) << "record " << e.record << ": " << e.what;
    }
    // Put back before any later check that might depend on the data mode.
    Settings().datamode = dataMode;
    // Text fields are checked apart from the table because its rows hold only doubles.
    ASSERT_TRUE(DcbReadRecord(h, 1, 1));
    EXPECT_EQ(h.identifier, "10384");
    EXPECT_EQ(h.cloud.weatherCodeText, "RA");
    EXPECT_EQ(h.cloud.group15Text, "AB C");
    // The position text keeps whole degrees with a hemisphere letter: 52.47 and 13.40 give "52N
    // 13E", and record 2's -45.12 gives "45S".
    EXPECT_EQ(DcbPositionText(h), "52N 13E");
    ASSERT_TRUE(DcbReadRecord(h, 2, 1));
    EXPECT_EQ(h.identifier, "62001");
    EXPECT_EQ(DcbStationTypeText(h), "BUOY");
    EXPECT_EQ(DcbPositionText(h), "45S 20W");
    // Reached only when no ASSERT above has ended the test early.
    DcbClose(h);
}

// A record with given group 8 words, land or marine, at a given time.
TOBSbuffer& WithWind(TOBSbuffer& h, int w1, int w3, int w5, int w13, double dateTime = 46023.5) {
    // Builds a fresh observation for one wind case. The station is 103840 at 50 m with direction
    // word 27. w1 goes to the mean speed, w3 and w5 to the first two further speeds, and w13 to
    // the first further wind word. The int16 casts keep every value used here, 9999 included.
    TObs obs;
    obs.dateTime = dateTime;
    obs.station.number = 103840;
    obs.station.elevation = 50;
    obs.windDirection = 27;
    obs.windSpeed = static_cast<std::int16_t>(w1);
    obs.furtherSpeeds[0] = static_cast<std::int16_t>(w3);
    obs.furtherSpeeds[1] = static_cast<std::int16_t>(w5);
    obs.furtherWindWords[0] = static_cast<std::int16_t>(w13);
    // EXPECT rather than ASSERT because the helper returns a reference; a refused build is
    // reported, and the caller goes on with whatever h holds.
    EXPECT_TRUE(DcbBuildRecord(h, obs));
    return h;
}

// The cases trace the choice between the two mean-speed words and between the two gust words. A
// second speed 5 tenths above the first is taken (120 and 125 give 125), one 10 tenths above is
// not (120 and 130 give 120), and a missing first speed leaves the second. The period gust w3
// stands in for a missing last-hour gust w5 at 13 h but not at 12 h, and a present w5 is always
// taken, as at 13 h with 150 and 140.
TEST(DcbContents, WindRules) {
    struct Case {
        int w1, w3, w5, w13;
        double dateTime;
        int speed, lastHourGust;
    };
    const std::vector<Case> cases = {
        {120, 9999, 9999, 125, 46023.5, 125, 9999},   // close second speed wins
        {120, 9999, 9999, 130, 46023.5, 120, 9999},
        {9999, 9999, 9999, 130, 46023.5, 130, 9999},
        {50, 150, 9999, 9999, 46023.0 + 13.0 / 24, 50, 150},  // 13 h: the period gust stands in
        {50, 150, 9999, 9999, 46023.0 + 12.0 / 24, 50, 9999},
        {50, 150, 140, 9999, 46023.0 + 13.0 / 24, 50, 140},
    };
    // Each case gets its own buffer, so nothing decoded for one case is left over for the next.
    for (const Case& c : cases) {
        TOBSbuffer h;
        WithWind(h, c.w1, c.w3, c.w5, c.w13, c.dateTime);
        EXPECT_EQ(DcbGetWindSpeed(h), c.speed) << c.w1 << "/" << c.w13;
        EXPECT_EQ(DcbGetWindGroup5(h), c.lastHourGust) << c.w5 << "/" << c.w3;
    }
    // The mean of 51 tenths of m/s stays fixed while the gust and the threshold setting vary.
    TOBSbuffer h;
    WithWind(h, 51, 9999, 9999, 9999);  // 51 tenths of m/s = 10 kt mean
    // With this setting off, the cases show that a missing gust is not strong while even a gust of
    // 10 tenths is.
    Settings().gust_thresholt_25kt = false;
    EXPECT_FALSE(DcbWindIsStrong(h, 9999));
    EXPECT_TRUE(DcbWindIsStrong(h, 10));
    // With it on, a gust counts at 25 kt or at 10 kt above the 10 kt mean: 100 tenths (19 kt)
    // fails both, and 103 tenths (20 kt) passes the second. The setting stays on when the test
    // ends.
    Settings().gust_thresholt_25kt = true;
    EXPECT_FALSE(DcbWindIsStrong(h, 100));  // 19 kt: neither 25 kt nor 10 kt above the mean
    EXPECT_TRUE(DcbWindIsStrong(h, 103));   // 20 kt: 10 kt above
    EXPECT_TRUE(DcbWindIsStrong(h, 129));   // 25 kt
}

// Gusts and pressures outside physical bounds read as missing, as temperatures and the
// mean wind do, and the load of the table says which value of which station it dropped;
// a station whose sea-level pressure is dropped shows its altimeter setting instead, as
// one without a sea-level pressure does, and one whose altimeter setting is dropped keeps
// its sea-level pressure. A high station may give the height (gpm) of the level next to it
// in either place: it is kept for the readers that show it where it fits the station (its
// height, the pressure beside it), and dropped where it does not.
TEST(DcbContents, GustsAndPressuresOutsidePhysicalBoundsReadAsMissingAndAreLogged) {
    // Aggregate initialisation lets rows leave out the last two fields. Such rows get a station at
    // 4 m and expect the altimeter word to read back as written. A worked row: a QFF of 850.0 with
    // a QNH of 1016.3 at 4 m drops the QFF, logs "QFF 850.0 hPa", and reads 1016.3 as the main
    // pressure with the alternative flag set.
    struct Case {
        int gust;          // tenths of m/s, the period gust (group 8 word 3)
        double qff, qnh;   // hPa
        int readGust;
        double readPressure;
        bool alternative;    // the sea-level pressure is missing: the QNH is asked for
        const char* logged;  // empty: nothing
        int elevation = 4;   // m
        double readAltimeter = -1;  // the altimeter word as read; -1: as written
    } cases[] = {
        {617, 1085.0, 9999, 617, 1085.0, false, ""},           // 120 kt and a record high: kept
        {1800, 1013.2, 9999, 9999, 1013.2, false, "gust 180.0 m/s"},  // 350 kt
        {1646, 9999, 9999, 9999, 9999, true, "gust 164.6 m/s"},       // 320 kt
        {9999, 850.0, 1016.3, 9999, 1016.3, true, "QFF 850.0 hPa"},   // its QNH stands in
        {9999, 9999, 1024.7, 9999, 1024.7, true, ""},
        // no height at a station by the sea: neither word holds anything
        {9999, 1250.0, 1450.0, 9999, 9999, true, "QFF 1250.0 hPa, QNH 1450.0 hPa", 4, 9999},
        {9999, 1500.0, 9999, 9999, 1500.0, false, "", 1500},          // 850 hPa at 1500 gpm, 1500 m up
        // Casper (1621 m) and Laramie (2216 m) under 30.47 and 30.30 inHg: no level lies at
        // 850 or 1250 gpm there, the QNH stands in
        {9999, 850.0, 1031.8, 9999, 1031.8, true, "QFF 850.0 hPa", 1621},
        {9999, 1250.0, 1031.8, 9999, 1031.8, true, "QFF 1250.0 hPa", 1621},
        {9999, 850.0, 1026.1, 9999, 1026.1, true, "QFF 850.0 hPa", 2216},
        {9999, 1250.0, 1026.1, 9999, 1026.1, true, "QFF 1250.0 hPa", 2216},
        // at Casper the 850 hPa level lies about 1600 gpm up by that QNH: 1500 gpm is a height
        {9999, 1500.0, 1031.8, 9999, 1500.0, false, "", 1621},
        // altimeter settings that are no pressure: the sea-level pressure stays
        {9999, 1013.2, 686.0, 9999, 1013.2, false, "QNH 686.0 hPa", 4, 9999},
        {9999, 1013.2, 1329.0, 9999, 1013.2, false, "QNH 1329.0 hPa", 4, 9999},
        {9999, 9999, 686.0, 9999, 9999, true, "QNH 686.0 hPa", 250, 9999},
    };
    // The filler is called once per record index n. It gives every record the same mean wind and
    // temperature, so the records differ only in elevation, period gust and the two pressures.
    // pressures[1] is the sea-level word and pressures[2] the altimeter word, as the round-trip
    // test reads them back through DcbGetGroup10Value and DcbGetGroup10Value4.
    const test::BoundsLogFile file(20000, std::size(cases), [&](TObs& o, std::size_t n) {
        o.windSpeed = 5;
        o.temperatures[0] = 100;
        o.station.elevation = static_cast<std::int16_t>(cases[n].elevation);
        o.furtherSpeeds[0] = static_cast<std::int16_t>(cases[n].gust);
        o.pressures[1] = cases[n].qff;
        o.pressures[2] = cases[n].qnh;
    });
    // The per-record checks below read the loaded records and the log, so they need a successful
    // load.
    ASSERT_TRUE(file.Loaded());
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        SCOPED_TRACE(n);
        const Case& c = cases[n];
        TOBSbuffer b;
        // Records are addressed here by the 0-based case index, unlike the 1-based DcbReadRecord
        // above.
        file.Record(n, b);
        EXPECT_EQ(DcbGetGroup8Word3(b), c.readGust);
        EXPECT_DOUBLE_EQ(DcbGetGroup10Value(b), c.readPressure);
        EXPECT_EQ(b.pressureAlternative, c.alternative);
        // The -1 default means the altimeter word should come back exactly as written; otherwise
        // the row's readAltimeter, 9999 when the word was dropped, is expected.
        EXPECT_DOUBLE_EQ(DcbGetGroup10Value4(b), c.readAltimeter < 0 ? c.qnh : c.readAltimeter);
        // An empty expected text means no log entry may exist for this record.
        file.ExpectLogged(n, c.logged);
    }
}

// Air holds no more vapour than saturation: a dew point above its temperature within the
// rounding of two values in tenths (0.1 K) is the temperature; one further above is no
// observation, read as missing and logged with the temperature it exceeds.
TEST(DcbContents, DewPointAboveTheTemperatureBeyondRoundingIsDroppedAndLogged) {
    // The dew point word takes either a temperature in tenths or 10000 plus a relative humidity in
    // hundredths of a percent. So 10000 + 10050 is 100.5 %, which reads as saturated, so the dew
    // point equals the temperature (200).
    struct Case {
        int t, td, read;     // tenths of degC
        const char* logged;  // empty: nothing
    } cases[] = {
        {200, 210, 9999, "Td 21.0 degC above T 20.0 degC"},
        {200, 201, 200, ""},
        {200, 200, 200, ""},
        {-52, -30, 9999, "Td -3.0 degC above T -5.2 degC"},
        {200, 10000 + 10050, 200, ""},  // a humidity of 100.5 %: saturated
        {9999, 210, 210, ""},           // nothing to hold it against
    };
    // The same two-word filler as above, but only the temperature and dew point vary. 201 against
    // 200 lies within rounding and reads 200, while 210 against 200 is dropped and logged.
    const test::BoundsLogFile file(30000, std::size(cases), [&](TObs& o, std::size_t n) {
        o.temperatures[0] = static_cast<std::int16_t>(cases[n].t);
        o.temperatures[1] = static_cast<std::int16_t>(cases[n].td);
    });
    ASSERT_TRUE(file.Loaded());
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        SCOPED_TRACE(n);
        TOBSbuffer b;
        file.Record(n, b);
        EXPECT_EQ(DcbGetGroup9Word2(b), cases[n].read);
        file.ExpectLogged(n, cases[n].logged);
    }
}

// The shift is held in days and multiplied by 24 to give hours. 10:50 gives +1, 10:40 gives -1,
// and 11:50 gives 0.
TEST(DcbContents, BuoyTimeShiftMovesToTheNearestThreeHourlyTerm) {
    struct Case {
        int minutes;
        double hours;
    };
    const std::vector<Case> cases = {{10 * 60 + 50, 1}, {10 * 60 + 40, -1}, {11 * 60 + 50, 0}};
    for (const Case& c : cases) {
        TObs obs;
        // The time of day is expressed as a day fraction, so 10:50 is 650 / 1440.
        obs.dateTime = 46023.0 + c.minutes / 1440.0;
        obs.buoy = true;
        obs.station.number = 620010;
        TOBSbuffer h;
        ASSERT_TRUE(DcbBuildRecord(h, obs));
        // A freshly built buoy record has the shift switched off, so its offset is 0 whatever the
        // time.
        EXPECT_EQ(DcbBuoyOffset(h), 0.0);  // shift off
        // Only this flag is changed, so the offset below comes from the record's time alone.
        h.buoyTimeShift = true;
        EXPECT_NEAR(DcbBuoyOffset(h) * 24.0, c.hours, 1e-9) << c.minutes;
    }
}

// Worked numbers from the cases: 'K' scales 100 to 514 (about 5.14 per unit), 'H' scales 36 to 100
// (divides by 3.6), 'S' scales 10 to 45, and 'D' passes 73 through unchanged. For 'K' and 'M',
// 9999 comes back as 9999 rather than being scaled.
TEST(DcbContents, WindUnitsConvertToTenthsOfMetresPerSecond) {
    struct Case {
        char unit;
        int value, tenths;
    };
    const std::vector<Case> cases = {{'K', 100, 514}, {'M', 5, 50}, {'C', 100, 51}, {'H', 36, 100},
                                     {'S', 10, 45},   {'D', 73, 73}, {'K', 9999, 9999}, {'M', 9999, 9999}};
    for (const Case& c : cases) {
        TObs obs;
        obs.unitLetter = c.unit;
        EXPECT_EQ(TObsConvertByUnit(obs, c.value), c.tenths) << c.unit << " " << c.value;
    }
}

// A six-digit number ending in 0 gives the five-digit identifier (103840 becomes "10384"). Any
// other final digit gives the locator, or, when the locator is "----", all six digits. A secondary
// number also keeps six digits, and a short number is padded with leading zeros (1230 becomes
// "001230"). Positions are stored in hundredths of a degree: 52.47 becomes 5247 and -10.0 becomes
// -1000. Latitude 91 is written as 9900 and longitude 400 as 9999.
TEST(DcbContents, IdentifierAndPositionRules) {
    struct Case {
        int number, secondary;
        const char* locator;
        double lat, lon;
        const char* identifier;
        int latWord, lonWord;
    };
    const std::vector<Case> cases = {
        {103840, 0, "EDDB", 52.47, 13.40, "10384", 5247, 1340},
        {103841, 0, "EDDB", 52.47, 13.40, "EDDB", 5247, 1340},   // suffix digit: the locator
        {103841, 0, "----", 52.47, 13.40, "103841", 5247, 1340},
        {103840, 7, "----", 52.47, 13.40, "103840", 5247, 1340}, // a secondary number keeps 6 digits
        {1230, 0, "----", 91.0, 400.0, "001230", 9900, 9999},     // invalid position: missing
        {0, 0, "EDDF", -10.0, 350.0, "", -1000, -1000},          // no number: blank; 350 E is 10 W
    };
    for (const Case& c : cases) {
        TObs obs;
        obs.dateTime = 46023.5;
        obs.station.number = c.number;
        obs.station.secondaryNumber = c.secondary;
        obs.station.locator = c.locator;
        obs.station.latitude = c.lat;
        obs.station.longitude = c.lon;
        TOBSbuffer h;
        ASSERT_TRUE(DcbBuildRecord(h, obs));
        // Every built record here has the first record size.
        EXPECT_EQ(h.recordSize, kDcbRecordSize1);
        EXPECT_EQ(h.identifier, c.identifier) << c.number;
        // Words 16 and 18 are read raw, so this checks the stored hundredths rather than a
        // converted degree value.
        EXPECT_EQ(DcbGetWord(h, 16), c.latWord) << c.number;
        EXPECT_EQ(DcbGetWord(h, 18), c.lonWord) << c.number;
    }
    // With no station number, the identifier comes from the name. Punctuation becomes underscores
    // and the text keeps seven characters, so "A-B C.D/E" becomes "A_B_C_D".
    TObs obs;
    obs.dateTime = 46023.5;
    obs.kindDigit = 2;
    obs.station.name = "A-B C.D/E";
    // Only the third code character comes back unchanged through DcbGetFieldByte4;
    // DcbGetFieldChar4 reads '0' from the same record.
    obs.codes = {'/', '/', 'x', 'y'};
    TOBSbuffer h;
    ASSERT_TRUE(DcbBuildRecord(h, obs));
    EXPECT_EQ(h.identifier, "A_B_C_D");
    EXPECT_EQ(DcbGetFieldByte4(h), 'x');
    EXPECT_EQ(DcbGetFieldChar4(h), '0');
    EXPECT_EQ(DcbStationValueB(h), -1.0);
}

// The same buffer is reused for three refused builds: a date-time of 0, a negative station number,
// and a date one day past kDcbLastDay.
TEST(DcbContents, EmptyObservationsAreNotWritten) {
    TObs obs;
    TOBSbuffer h;
    EXPECT_FALSE(DcbBuildRecord(h, obs));  // date-time 0
    obs.dateTime = 46023.5;
    obs.station.number = -5;
    EXPECT_FALSE(DcbBuildRecord(h, obs));
    obs.station.number = 10;
    obs.dateTime = kDcbLastDay + 1.0;
    EXPECT_FALSE(DcbBuildRecord(h, obs));
}

// An observation with every written field set to a value that differs from its neighbours.
TEST(DcbContents, MetarReportsGetCombinedCoversAndTheirCodedWeather) {
    // The cloud layers follow the METAR sense shown in the comment: amounts in eighths and heights
    // in hundreds of feet. So FEW020 SCT050 BKN100 becomes amounts 2, 4, 6 at heights 20, 50, 100.
    TObs o;
    o.dateTime = 34040.5;
    o.station.number = 725300;
    o.station.locator = "KORD";
    o.kindDigit = 4;
    TCloud& c = o.cloud;
    c.weatherText = "-SN FG";  // FEW020 SCT050 BKN100
    const int layers[3][2] = {{2, 20}, {4, 50}, {6, 100}};
    for (std::size_t i = 0; i < 3; ++i) {
        c.layers[i].amount = static_cast<std::uint8_t>(layers[i][0]);
        c.layers[i].height = static_cast<std::int16_t>(layers[i][1]);
    }
    c.layerCount = 3;
    c.baseValue = 20;
    TOBSbuffer h;
    ASSERT_TRUE(DcbBuildRecord(h, o));
    // Decodes the built bytes back into h's fields, so every check below reads what was written
    // rather than what was set in o.
    DcbSetRecord(h, h.record, 1);
    // a METAR layer's amount is the sky covered at and below it: broken, not 7/8
    EXPECT_EQ(h.cloud.totalCover, 6);
    // Only the layers at 20 and 50 hundred feet lie below 5100 ft; the higher of the two, amount
    // 4, becomes the low cover.
    EXPECT_EQ(h.cloud.lowCover, 4);  // the layers below 5100 ft: scattered
    EXPECT_EQ(h.cloud.code, 106);
    EXPECT_EQ(h.cloud.weatherWord, 71);  // the first group is the present weather
    // The spaces in the weather text come back as underscores.
    EXPECT_EQ(h.cloud.weatherText, "-SN_FG");

    // BKN without its base (KSAN 08 UTC): broken all the same, never a clear sky; how
    // much of it is low is not known
    TObs noBase = o;
    // The copy is taken from o before the later edits through c, so those edits do not reach it.
    noBase.cloud = TCloud{};
    noBase.cloud.layers[0].amount = 6;
    noBase.cloud.layerCount = 1;
    ASSERT_TRUE(DcbBuildRecord(h, noBase));
    DcbSetRecord(h, h.record, 1);
    EXPECT_EQ(h.cloud.totalCover, 6);
    EXPECT_EQ(h.cloud.code, 106);
    EXPECT_EQ(h.cloud.lowCover, 255);
    std::string ceiling;
    Rgb colour;
    // With the only layer lacking a height, the short layer text reports a missing ceiling and
    // writes "/" into the ceiling text.
    EXPECT_EQ(CloudLayerTextShort(h.cloud, ceiling, colour), kCeilingMissing);
    EXPECT_EQ(ceiling, "/");

    // no sky group at all: neither the total nor the low cover is known (no "0" of low cloud)
    TObs noSky = o;
    // A default cloud with no layers: the two cover texts both read "/", not a zero low cover.
    noSky.cloud = TCloud{};
    ASSERT_TRUE(DcbBuildRecord(h, noSky));
    DcbSetRecord(h, h.record, 1);
    EXPECT_EQ(ObsByte17Text(h.cloud) + " " + ObsByte18Text(h.cloud), "/ /");

    // a report of another kind keeps its covers and coded text as given
    o.kindDigit = 1;
    c.totalCover = 3;
    // The coded text is stored in the parsed form, and WwMetarTableAdd turns it back into "RA" for
    // the check.
    c.weatherCodeText = WwMetarTableParse("RA");
    ASSERT_TRUE(DcbBuildRecord(h, o));
    DcbSetRecord(h, h.record, 1);
    EXPECT_EQ(h.cloud.totalCover, 3);
    EXPECT_EQ(WwMetarTableAdd(h.cloud.weatherCodeText), "RA");
}

TEST(DcbContents, DerivedColourTellsRainFromSnowWithoutAnIconSet) {
    // The icon table is global; it is reset here and again at the end so that the loaded flag
    // changed in the loop does not stay behind for other tests.
    IconTableInit(IconTable());
    TObs o;
    o.dateTime = 34040.5;
    o.station.number = 103840;
    o.station.elevation = 0;
    o.pressures = {1000.0, 9999.0, 9999.0};
    o.cloud.weatherWord = 121;  // precipitation of unknown kind
    struct Case {
        int t, td;     // tenths of degC
        int slot;      // palette slot, -1: no colour
        bool withSet;  // an icon set is loaded
    };
    // With weather 121, the colder pair (0.5 and -1.0 degC) gives palette slot 2 and the warmer
    // pair (6.0 and 4.0 degC) gives slot 13. A loaded icon set or a missing temperature gives no
    // derived colour (-1).
    const Case cases[] = {{5, -10, 2, false}, {60, 40, 13, false}, {60, 40, -1, true}, {9999, 40, -1, false}};
    for (const Case& c : cases) {
        o.temperatures[0] = static_cast<std::int16_t>(c.t);
        o.temperatures[1] = static_cast<std::int16_t>(c.td);
        IconTable().loaded = c.withSet;
        TOBSbuffer h;
        ASSERT_TRUE(DcbBuildRecord(h, o));
        DcbSetRecord(h, h.record, 1);
        // The expected value is computed through PaletteColor and ToBgr, so the test holds
        // whatever colours the palette holds.
        const int want = c.slot < 0 ? -1 : static_cast<int>(PaletteColor(c.slot, {}).ToBgr());
        EXPECT_EQ(DcbDerivedValue(h), want) << c.t;
    }
    // A weather word of a known kind (61) gets no derived colour even without an icon set.
    o.cloud.weatherWord = 61;
    IconTable().loaded = false;
    TOBSbuffer h;
    ASSERT_TRUE(DcbBuildRecord(h, o));
    DcbSetRecord(h, h.record, 1);
    EXPECT_EQ(DcbDerivedValue(h), -1);
    IconTableInit(IconTable());
}

// Every written field gets a value different from its neighbours, so a field stored in the wrong
// slot shows up in the round trip. Ships and buoys get elevation 9999. Only layers 0 and 2 of
// group 15 and layers 0 and 1 of the cloud layers are set, leaving the others at their defaults.
TObs FullObservation(std::uint8_t kind, bool ship, bool buoy) {
    TObs o;
    o.dateTime = 46023.0 + 737.0 / 1440.0;
    o.station.number = 103840;
    o.station.latitude = -33.87;
    o.station.longitude = -151.21;
    o.station.elevation = ship || buoy ? 9999 : 1234;
    o.station.name = "SHIPNAM";
    o.ship = ship;
    o.buoy = buoy;
    o.automatic = true;
    o.flag4 = true;
    o.flag5 = false;
    o.significantWeather = true;
    o.recordMarker = '0';
    o.reportByte = 77;
    o.kindDigit = kind;
    o.kindTens = 1;
    o.windDirection = 23;
    o.windSpeed = 71;
    o.furtherSpeeds = {101, 102, 103, 104, 105};
    o.furtherWindWords = {74, -3};
    // The temperatures rise by 37 per slot from -100, so no two slots hold the same value.
    for (std::size_t k = 0; k < o.temperatures.size(); ++k) o.temperatures[k] = static_cast<std::int16_t>(-100 + 37 * k);
    o.keyedTemperatures = {-40, -20, -5, 10, 30, 60, 90};
    o.pressures = {1002.4, 1013.2, 1011.9};
    o.pressureWord = -23;
    o.pressureCode = 8;
    o.group12Words = {11, 12, 13, 14};
    o.group12Bytes = {6, 12, 21, 22};
    o.group13Words = {150, 997};
    o.group13Bytes = {3, 4};
    for (std::size_t k = 0; k < o.group14Values.size(); ++k) o.group14Values[k] = static_cast<std::int16_t>(k * 11 + 1);
    // In order, the ship branch reads these as wave height, wave period, swell direction, swell
    // height, swell period, two values stored scaled (180 read as 18 and 10 read as 2), then 7, 41
    // and 42.
    o.marineValues = {15, 6, 270, 20, 9, 180, 10, 7, 41, 42};
    o.codes = {'4', '2', '/', '/'};
    for (std::size_t k = 0; k < o.specialBytes.size(); ++k) o.specialBytes[k] = static_cast<std::uint8_t>(200 + k);
    TCloud& c = o.cloud;
    c.weatherWord = 63;
    c.words = {-1, 2, 300};
    c.word = 4000;
    c.stateBytes = {5, 6};
    c.weatherCodeText = "+SHRA";
    c.visibility = 12.3;
    c.code = 9;
    c.totalCover = 7;
    c.lowCover = 3;
    c.baseValue = 450;
    c.cloudTypes = {8, 4, 2};
    c.layers[0] = {3, 6, 900};
    c.layers[1] = {5, 8, 3000};
    c.group15Text = "WXYZ";
    c.group15[0] = {1, 4, 2, 7};
    c.group15[2] = {9, 255, 8, 3};
    c.group15Code = 17;
    c.group15Tens = 340;
    c.group15Units = 6;
    return o;
}

TEST(DcbContents, ObservationsSurviveTheRoundTrip) {
    struct Case {
        const char* name;
        std::uint8_t kind;
        bool ship, buoy;
    };
    // No case sets buoy, so DcbIsBuoy is checked only for false here.
    for (const Case& k : std::vector<Case>{{"land", 3, false, false}, {"ship", 3, true, false}, {"special", 9, false, false}}) {
        SCOPED_TRACE(k.name);
        const TObs o = FullObservation(k.kind, k.ship, k.buoy);
        TOBSbuffer built;
        ASSERT_TRUE(DcbBuildRecord(built, o));
        TOBSbuffer h;
        DcbSetRecord(h, built.record, 1);
        // Byte 12 is set to 'M' and the bytes are decoded again, so the special-record branch
        // below reads this record as special.
        if (k.kind == 9) {  // special records carry the marker "M"
            h.record[12] = 'M';
            DcbSetRecord(h, h.record, 1);
        }

        EXPECT_NEAR(h.dateTime, o.dateTime, 1e-9);
        EXPECT_EQ(h.stationKind, o.kindDigit);
        EXPECT_EQ(h.kindTens, o.kindTens);
        // A ship takes its name as identifier; a land station takes its number with the trailing 0
        // dropped.
        EXPECT_EQ(h.identifier, k.ship ? "SHIPNAM" : "10384");
        EXPECT_EQ(DcbStationValueA(h), o.reportByte);
        EXPECT_EQ(DcbIsAutomatic(h), o.automatic);
        EXPECT_EQ(DcbIsShip(h), o.ship);
        EXPECT_EQ(DcbIsBuoy(h), o.buoy);
        EXPECT_EQ(DcbFlagBit4(h), o.significantWeather);
        EXPECT_EQ(DcbGetBit(h, 15, 5), o.flag4);
        EXPECT_EQ(DcbFlagBit6(h), o.flag5);
        EXPECT_NEAR(DcbGetLatitude(h), o.station.latitude, 1e-9);
        EXPECT_NEAR(DcbGetLongitude(h), o.station.longitude, 1e-9);
        EXPECT_EQ(DcbGetGroup7Word4(h), o.station.elevation);
        EXPECT_EQ(h.marine, k.ship);
        EXPECT_EQ(DcbGetByte(h, 22), o.windDirection);
        EXPECT_EQ(DcbGetWord(h, 23), o.windSpeed);
        // Word offsets count bytes: the five further speeds lie at 25, 27, 29, 31 and 33, and the
        // eleven temperatures start at 39, two bytes apart.
        for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(DcbGetWord(h, 25 + 2 * static_cast<int>(i)), o.furtherSpeeds[i]);
        EXPECT_EQ(DcbGetGroup8Word13(h), o.furtherWindWords[0]);
        EXPECT_EQ(DcbGetWord(h, 37), o.furtherWindWords[1]);
        for (std::size_t i = 0; i < 11; ++i) EXPECT_EQ(DcbGetWord(h, 39 + 2 * static_cast<int>(i)), o.temperatures[i]);
        // The keys under which the seven keyed temperatures are read back, in the order they were
        // given.
        const int keys[7] = {0, 5, 10, 20, 50, 100, 200};
        for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(DcbGetGroup9Keyed(h, keys[i]), o.keyedTemperatures[i]);
        EXPECT_DOUBLE_EQ(DcbGetGroup10Scaled(h), 1002.4);
        EXPECT_DOUBLE_EQ(DcbGetGroup10Value(h), 1013.2);
        EXPECT_DOUBLE_EQ(DcbGetGroup10Value4(h), 1011.9);
        EXPECT_EQ(DcbGetGroup10Word6(h), o.pressureWord);
        EXPECT_EQ(DcbGetGroup10Byte8(h), o.pressureCode);
        // The group 12 words are not stored in index order: [0] reads as word 2, [1] as word 5,
        // [2] as word 0 and [3] as word 8.
        EXPECT_EQ(DcbGetGroup12Word2(h), o.group12Words[0]);
        EXPECT_EQ(DcbGetGroup12Word5(h), o.group12Words[1]);
        EXPECT_EQ(DcbGetGroup12Word0(h), o.group12Words[2]);
        EXPECT_EQ(DcbGetGroup12Word8(h), o.group12Words[3]);
        EXPECT_EQ(DcbGetGroup12Byte4(h), o.group12Bytes[0]);
        EXPECT_EQ(DcbGetGroup12Byte7(h), o.group12Bytes[1]);
        EXPECT_EQ(DcbGetByte(h, 139), o.group12Bytes[2]);
        EXPECT_EQ(DcbGetByte(h, 140), o.group12Bytes[3]);
        EXPECT_EQ(DcbGetGroup13Word0(h), o.group13Words[0]);
        EXPECT_EQ(DcbGetGroup13Word2(h), o.group13Words[1]);
        EXPECT_EQ(DcbGetByte(h, 145), o.group13Bytes[0]);
        EXPECT_EQ(DcbGetGroup13Byte5(h), o.group13Bytes[1]);
        EXPECT_EQ(DcbGetGroup14Byte1(h), o.group14Values[0]);
        EXPECT_EQ(DcbGetGroup14Byte0(h), o.group14Values[1]);
        // The same holds for group 14: values 2 to 11 lie at these byte offsets within the group,
        // not in ascending order.
        const int offsets[10] = {2, 6, 12, 18, 4, 10, 16, 8, 14, 20};
        for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(DcbGetGroup14Word(h, offsets[i]), o.group14Values[i + 2]);

        const TCloud& c = h.cloud;
        EXPECT_EQ(c.weatherWord, o.cloud.weatherWord);
        EXPECT_EQ(c.words, o.cloud.words);
        EXPECT_EQ(c.word, o.cloud.word);
        EXPECT_EQ(c.stateBytes, o.cloud.stateBytes);
        EXPECT_EQ(c.weatherCodeText, o.cloud.weatherCodeText);
        EXPECT_DOUBLE_EQ(c.visibility, o.cloud.visibility);
        EXPECT_EQ(c.code, o.cloud.code);
        EXPECT_EQ(c.totalCover, o.cloud.totalCover);
        EXPECT_EQ(c.lowCover, o.cloud.lowCover);
        EXPECT_EQ(c.baseValue, o.cloud.baseValue);
        EXPECT_EQ(c.cloudTypes, o.cloud.cloudTypes);
        // Two layers were set, so the count is 2. The loop still compares all four layers, so the
        // unset ones must read back as the defaults of a fresh observation.
        EXPECT_EQ(c.layerCount, 2);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(c.layers[i].amount, o.cloud.layers[i].amount);
            EXPECT_EQ(c.layers[i].type, o.cloud.layers[i].type);
            EXPECT_EQ(c.layers[i].height, o.cloud.layers[i].height);
        }
        if (k.ship) {
            EXPECT_EQ(DcbGetWaveHeight(h), 15);
            EXPECT_EQ(DcbGetWavePeriod(h), 6);
            EXPECT_EQ(DcbGetSwellDirection(h), 270);
            EXPECT_EQ(DcbGetSwellHeight(h), 20);
            EXPECT_EQ(DcbGetSwellPeriod(h), 9);
            // 180 is stored in tens (18) and 10 in units of 5 (2), as these divisions show.
            EXPECT_EQ(DcbGetByte(h, 174), 180 / 10);
            EXPECT_EQ(DcbGetByte(h, 175), 10 / 5);
            EXPECT_EQ(DcbGetByte(h, 176), 7);
            EXPECT_EQ(DcbGetShipCourseCode(h), '4');
            EXPECT_EQ(DcbGetShipSpeedCode(h), '2');
            EXPECT_EQ(DcbGetGroup15Scaled(h), 41);
            EXPECT_EQ(DcbGetByte(h, 180), 42);
            // The direction word 23 reads in degrees as 230 for a ship.
            EXPECT_EQ(DcbGetWindDirection(h), 230);
        } else if (k.kind == 9) {
            // The seventeen special bytes read back as 200 + i. Byte 186 was not among them and
            // reads as 255, and a special record has no waves.
            for (int i = 0; i < 17; ++i) EXPECT_EQ(DcbGetSpecialByte(h, i), 200 + i);
            EXPECT_EQ(DcbGetByte(h, 186), 255);
            EXPECT_EQ(DcbGetWaveHeight(h), 9999);
        } else {
            EXPECT_EQ(c.group15Text, "WXYZ");
            EXPECT_EQ(c.group15[0].a, 1);
            EXPECT_EQ(c.group15[0].tens, 4);
            EXPECT_EQ(c.group15[0].c, 2);
            EXPECT_EQ(c.group15[0].units, 7);
            // Entry 1 was never set and reads its first value as 255. Entry 2's tens were written
            // as 255 and come back the same.
            EXPECT_EQ(c.group15[1].a, 255);
            EXPECT_EQ(c.group15[2].tens, 255);
            EXPECT_EQ(c.group15[2].units, 3);
            EXPECT_EQ(c.group15Code, 17);
            EXPECT_EQ(c.group15Tens, 340);
            EXPECT_EQ(c.group15Units, 6);
        }
    }
}

// The extremes of the int16 range and of a byte test where writing clamps and where reading
// refuses. 32767 is stored raw at word 39, but the temperature getter calls it missing. -32768 is
// clamped to -32767 and reads as missing even raw, and 255 and -255 come through unchanged.
TEST(DcbContents, MissingAndExtremeValuesKeepTheirMeaning) {
    TObs o;
    o.dateTime = 1.0;  // 31 December 1899
    o.station.number = 103840;
    o.temperatures[0] = 32767;
    o.temperatures[1] = -32768;
    o.temperatures[2] = 255;
    o.temperatures[3] = -255;
    // The NaN altimeter setting is read back as 9999. The sea-level value 999.9 is present, so the
    // alternative flag stays clear.
    o.pressures = {-5.0, 999.9, std::numeric_limits<double>::quiet_NaN()};
    o.cloud.visibility = 9999.0;
    o.cloud.baseValue = 9999;
    TOBSbuffer h;
    ASSERT_TRUE(DcbBuildRecord(h, o));
    DcbSetRecord(h, h.record, 1);
    EXPECT_DOUBLE_EQ(h.dateTime, 1.0);
    EXPECT_EQ(DcbGetWord(h, 39), 32767);
    EXPECT_EQ(DcbGetGroup9Word0(h), 9999);  // 3276.7 degC is no temperature
    EXPECT_EQ(DcbGetWord(h, 41), 9999);  // clamped to -32767, whose first byte reads as missing
    EXPECT_EQ(DcbGetWord(h, 43), 255);
    EXPECT_EQ(DcbGetWord(h, 45), -255);
    EXPECT_DOUBLE_EQ(DcbGetGroup10Scaled(h), -5.0);
    EXPECT_DOUBLE_EQ(DcbGetGroup10Value(h), 999.9);
    EXPECT_FALSE(h.pressureAlternative);
    EXPECT_DOUBLE_EQ(DcbGetGroup10Value4(h), 9999.0);
    // everything left cleared reads back as missing
    EXPECT_EQ(DcbGetWindDirection(h), 9999);
    EXPECT_EQ(DcbGetWindSpeed(h), 9999);
    // Word 45 (temperatures[3], -255 here) stands in for the missing dew point.
    EXPECT_EQ(DcbGetGroup9Word2(h), -255);  // the missing dew point takes its replacement
    EXPECT_EQ(DcbGetGroup12Word0(h), 9999);
    EXPECT_EQ(DcbGetGroup13Byte5(h), 255);
    EXPECT_EQ(DcbGetGroup14Byte0(h), 9999);
    EXPECT_EQ(DcbGetGroup7Word4(h), 9999);
    EXPECT_DOUBLE_EQ(h.cloud.visibility, 9999.0);
    EXPECT_EQ(h.cloud.baseValue, 9999);
    EXPECT_EQ(h.cloud.layerCount, 0);
    EXPECT_EQ(h.cloud.group15Tens, 9999);
    // A cleared group 15 reads its units as -1 rather than 9999.
    EXPECT_EQ(h.cloud.group15Units, -1);
    EXPECT_EQ(DcbGroup9Convert(h), 9999);
}

TEST(DcbContents, DewPointFromHumidityAndTheNorthRule) {
    TObs o;
    o.dateTime = 46023.5;
    o.station.number = 103840;
    o.temperatures[0] = 200;
    // 10000 + 8500 is a humidity of 85 %, turned into a dew point on writing: 20.0 degC at 85 %
    // gives 17.4 degC (174).
    o.temperatures[1] = 10000 + 8500;
    o.windDirection = 0;
    o.windSpeed = 40;
    TOBSbuffer h;
    ASSERT_TRUE(DcbBuildRecord(h, o));
    EXPECT_EQ(DcbGetGroup9Word2(h), 174);  // 20.0 degC at 85 %
    // A direction of 0 with a non-zero speed is written as 36.
    EXPECT_EQ(DcbGetByte(h, 22), 36);
    // Without a temperature, the humidity cannot become a dew point, so the word is missing.
    o.temperatures[0] = 9999;
    ASSERT_TRUE(DcbBuildRecord(h, o));
    EXPECT_EQ(DcbGetGroup9Word2(h), 9999);
}

TEST(DcbContents, MetarCloudRulesApplyToMetarKindsOnly) {
    TObs o;
    o.dateTime = 46023.5;
    o.station.number = 103840;
    // A clear sky (total cover 0) given a base of 120 keeps the cover but loses the base when
    // read.
    o.cloud.totalCover = 0;
    o.cloud.lowCover = 3;
    o.cloud.baseValue = 120;
    TOBSbuffer h;
    ASSERT_TRUE(DcbBuildRecord(h, o));
    DcbSetRecord(h, h.record, 1);
    EXPECT_EQ(h.cloud.totalCover, 0);
    EXPECT_EQ(h.cloud.baseValue, 9999);  // no base with a clear sky
    // METAR kinds take their covers from the layers: a clear sky has no base of 100
    o.kindDigit = 4;
    o.cloud.code = 100;
    o.cloud.baseValue = 100;
    ASSERT_TRUE(DcbBuildRecord(h, o));
    DcbSetRecord(h, h.record, 1);
    EXPECT_EQ(h.cloud.totalCover, 0);
    EXPECT_EQ(h.cloud.lowCover, 0);
    EXPECT_EQ(h.cloud.baseValue, 9999);
    EXPECT_TRUE(h.cloud.metarKind);
}

TEST(DcbContents, IsoFileHoldsOneRecordPerStation) {
    nv::test::TempDir dir;
    // Writing takes its date-time from the current clock; the fixed clock makes the written day
    // known (46023.0, with no time of day).
    platform::FixedClock clock(QDateTime(QDate(2026, 1, 1), QTime(15, 30), Qt::UTC));
    platform::SetCurrentClock(&clock);
    std::vector<TStationRecord> stations(3);
    stations[0].number = 103840;
    stations[1].number = 108660;
    stations[2].number = 0;
    const std::string path = dir.path().toStdString() + "/iso";
    // All three stations are written, the one with number 0 included; it reads back with a blank
    // identifier.
    EXPECT_EQ(DcbWriteIsoFile(path, stations), 3);
    // The default clock is put back before the first ASSERT below, so a failed read cannot leave
    // the fixed clock installed for other tests.
    platform::SetCurrentClock(nullptr);
    TOBSbuffer h;
    ASSERT_TRUE(DcbOpenRead(h, path));
    EXPECT_EQ(h.count, 3);
    ASSERT_TRUE(DcbReadRecord(h, 2, 0));
    EXPECT_EQ(h.identifier, "10866");
    EXPECT_DOUBLE_EQ(h.dateTime, 46023.0);
    ASSERT_TRUE(DcbReadRecord(h, 3, 0));
    EXPECT_EQ(h.identifier, "");
    DcbClose(h);
}

}  // namespace
}  // namespace nv

namespace nv {
namespace {

TEST(DcbContents, ElevationTextFollowsTheFeetSettingAndTheCatalogueFlag) {
    // The catalogue is global; its records are copied and put back once the listed-station checks
    // are done.
    TStationCatalogue& catalogue = StationCatalogue();
    const auto saved = catalogue.records;
    TStationRecord st;
    st.used = 1;
    st.number = 103840;
    st.flags = "-B---L-";
    // A catalogue entry with this number, marked used and with these flags, makes the built record
    // count as listed, and the elevation text ends in '*'.
    catalogue.records = {st};
    TObs o;
    o.dateTime = 46023.5;
    o.station.number = 103840;
    o.station.elevation = 49;
    TOBSbuffer h;
    ASSERT_TRUE(DcbBuildRecord(h, o));
    EXPECT_TRUE(DcbStationListed(h));
    // Metres are right-aligned in five characters; the feet text converts 49 m to 161 ft (49 /
    // 0.3048 = 160.8, rounded).
    EXPECT_EQ(DcbElevationText(h), "   49 m NN*");
    Settings().heights = "feet";
    EXPECT_EQ(DcbElevationText(h), "  161 ft MSL*");
    // Settings().heights is set back to "meters" rather than to a value saved beforehand.
    Settings().heights = "meters";
    catalogue.records = saved;
    // A missing elevation gives an empty text.
    o.station.elevation = 9999;
    ASSERT_TRUE(DcbBuildRecord(h, o));
    EXPECT_EQ(DcbElevationText(h), "");
}

}  // namespace
}  // namespace nv
