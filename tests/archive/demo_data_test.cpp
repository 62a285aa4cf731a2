// The sample home directory read back through the program's own readers:
// the catalogue, and every hourly file against values taken from the source
// observations (sfc_obs.csv, 12 March 1993).
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <map>
#include <string>

#include "archive/dcbcontents.h"
#include "archive/fdcbutil.h"
#include "archive/mwetter.h"
#include "archive/stations.h"
#include "foundation/dfiles.h"
#include "foundation/termfiles.h"
#include "test_support.h"

namespace nv {
namespace {

std::string DemoPath(const std::string& relative) { return std::string(NUBIVANE_SOURCE_DIR) + "/demo/" + relative; }

TStationCatalogue& DemoCatalogue() {
    static TStationCatalogue cat;
    static const bool loaded = LoadStationList(cat, test::SourceCopy("demo/wmo/stations.wmo"));
    EXPECT_TRUE(loaded);
    return cat;
}

double DayNumber(int hour, int minute) {
    return QDate(1899, 12, 30).daysTo(QDate(1993, 3, 12)) + (hour * 60 + minute) / 1440.0;
}

TEST(DemoData, CatalogueFindsStationsByIndexAndLocator) {
    TStationCatalogue& cat = DemoCatalogue();
    EXPECT_EQ(cat.Count(), 9287);  // two stations are listed twice
    struct Case {
        const char* id;
        int number;
        const char* locator;
        const char* name;
    };
    // WMO stations by index and locator; stations without index by locator
    const Case cases[] = {
        {"72530", 725300, "KORD", "CHICAGO O'HARE"}, {"KORD", 725300, "KORD", "CHICAGO O'HARE"},
        {"CYOW", 716280, "CYOW", "OTTAWA INTL"},     {"KTXK", 903722, "KTXK", "TEXARKANA"},
        {"KBKF", 901496, "KBKF", "BUCKLEY ANGB/DEN"}, {"70454", 704540, "PADK", "ADAK NAS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const TStationRecord r = FindStation(cat, c.id);
        EXPECT_EQ(r.used, 1);
        EXPECT_EQ(r.number, c.number);
        EXPECT_EQ(r.locator, c.locator);
        EXPECT_EQ(r.name, c.name);
    }
    // A station without index shows its locator, not its local number
    EXPECT_EQ(StationIdText(FindStation(cat, "KTXK")), "      ");
    EXPECT_NEAR(FindStation(cat, "PADK").longitude, -(176 + 39 / 60.0), 0.0001);
}

// Every hour of the source day: the records of its file, one per station and
// time (hour 13 had two reports of 91178 at 12:12).
const std::map<int, int> kRecordsPerHour = {{6, 852},  {7, 823},  {8, 632},  {9, 807},   {10, 812}, {11, 861},
                                            {12, 956}, {13, 992}, {14, 1057}, {15, 1081}, {16, 1024}};

std::string HourFile(int hour) {
    return DemoPath(QString("dcb/1993/03/12/19930312%1.dcb").arg(hour, 2, 10, QChar('0')).toStdString());
}

TEST(DemoData, EveryHourFileHoldsItsTermsReportsOfListedStations) {
    TStationCatalogue& cat = DemoCatalogue();
    FileLockAge = 0;
    const QStringList files = QDir(QString::fromStdString(DemoPath("dcb/1993/03/12"))).entryList(QDir::Files);
    EXPECT_EQ(files.size(), static_cast<int>(kRecordsPerHour.size()));
    for (const auto& [hour, expected] : kRecordsPerHour) {
        SCOPED_TRACE(hour);
        TOBSbuffer h;
        ASSERT_TRUE(DcbOpenRead(h, HourFile(hour)));
        EXPECT_EQ(h.count, expected);
        EXPECT_TRUE(h.duplicatesRemoved);  // stored cleaned: reading never rewrites it
        int specials = 0;
        for (int i = 1; i <= h.count; ++i) {
            ASSERT_TRUE(DcbReadRecord(h, i, 1));
            EXPECT_NEAR(GetAssignedDate(h.dateTime, 1.0 / 24.0), DayNumber(hour, 0), 1e-6) << h.identifier;
            EXPECT_EQ(FindStation(cat, h.identifier).used, 1) << h.identifier;
            const bool onTheHour = std::fabs(h.dateTime - DayNumber(hour, 0)) < 1e-6;
            EXPECT_EQ(h.stationKind, onTheHour ? 4 : 6) << h.identifier;
            if (!onTheHour) ++specials;
        }
        EXPECT_GT(specials, 0);
        DcbClose(h);
    }
}

// The repeated report: the later one is kept, and it already carries every
// value of the earlier one, so the merge leaves it as it was.
TEST(DemoData, RepeatedReportIsMergedIntoTheLaterOne) {
    FileLockAge = 0;
    TOBSbuffer h;
    ASSERT_TRUE(DcbOpenRead(h, HourFile(13)));
    int found = 0;
    for (int i = 1; i <= h.count; ++i) {
        ASSERT_TRUE(DcbReadRecord(h, i, 1));
        if (h.identifier != "91178") continue;
        ++found;
        EXPECT_EQ(DcbGetByte(h, 22), 5);   // the later report's wind direction (the earlier: 36)
        EXPECT_EQ(DcbGetWord(h, 23), 10);  // and speed (the earlier: 57)
        EXPECT_EQ(DcbGetByte(h, 15), 2);
    }
    EXPECT_EQ(found, 1);
    DcbClose(h);
}

TEST(DemoData, ValuesMatchTheSourceReports) {
    FileLockAge = 0;
    struct Case {
        int file;          // hour of the term file
        int hour, minute;  // report time
        const char* id;
        int temperature, dewPoint;  // tenths of degC
        int direction, speed;       // degrees, tenths of m/s
        int gust;                   // 10-minute gust, tenths of m/s
        double pressure;            // main pressure or its replacement, hPa
        bool altimeter;             // the replacement was taken
        double visibility;          // km
        int weather;                // ww
        int totalCover;
        int precipitation;          // last hour, tenths of mm
    };
    const Case cases[] = {
        // ORD 12:00 12.92F/10.04F 310/6kt SLP 1027.4 10mi SCT060 SCT090: scattered in all
        {12, 12, 0, "72530", -106, -122, 310, 31, 9999, 1027.4, false, 16.1, 0, 4, 9999},
        // MWN 12:00 -18.94F/-22F 270/62kt 45mi, no pressure at all
        {12, 12, 0, "72613", -283, -300, 270, 319, 9999, 9999.0, true, 72.4, 0, 0, 9999},
        // TXK 06:00 43.88F/24.98F 060/12G22kt alti 30.17 10mi -RA OVC060
        {6, 6, 0, "KTXK", 66, -39, 60, 62, 113, 1021.7, true, 16.1, 61, 8, 9999},
        // PADQ 06:00 39.92F/37.94F 050/25G30kt SLP 1009.6 7mi -RA OVC010 0.06in
        {6, 6, 0, "70350", 44, 33, 50, 129, 154, 1009.6, false, 11.3, 61, 8, 15},
        // BKF special 10:46 (term 11), no temperatures, 350/4kt 4mi -SN FG SCT005 BKN020 OVC050
        {11, 10, 46, "KBKF", 9999, 9999, 350, 21, 9999, 1028.8, true, 6.4, 71, 8, 9999},
        // DDC special 08:25 24.98F/20.84F 060/7kt SLP 1030.0 1.75mi -SN FG
        {8, 8, 25, "72451", -39, -62, 60, 36, 9999, 1030.0, false, 2.8, 71, 8, 9999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const double when = DayNumber(c.hour, c.minute);
        TOBSbuffer h;
        ASSERT_TRUE(DcbOpenRead(h, HourFile(c.file)));
        bool found = false;
        for (int i = 1; i <= h.count && !found; ++i) {
            ASSERT_TRUE(DcbReadRecord(h, i, 1));
            if (h.identifier != c.id || std::fabs(h.dateTime - when) > 1e-6) continue;
            found = true;
            EXPECT_EQ(DcbGetGroup9Word0(h), c.temperature);
            EXPECT_EQ(DcbGetGroup9Word2(h), c.dewPoint);
            EXPECT_EQ(DcbGetWindDirection(h), c.direction);
            EXPECT_EQ(DcbGetWindSpeed(h), c.speed);
            EXPECT_EQ(DcbGetGroup8Word7(h), c.gust);
            EXPECT_NEAR(DcbGetGroup10Value(h), c.pressure, 0.051);
            EXPECT_EQ(h.pressureAlternative, c.altimeter);
            EXPECT_NEAR(h.cloud.visibility, c.visibility, 0.051);
            EXPECT_EQ(h.cloud.weatherWord, c.weather);
            EXPECT_EQ(h.cloud.totalCover, c.totalCover);
            EXPECT_EQ(DcbGetGroup12Word5(h), c.precipitation);
        }
        EXPECT_TRUE(found);
        DcbClose(h);
    }
}

// Weather texts of the source reports and how often each occurs (tests/tools/wxcodes_histogram.py),
// less the one repeated report without weather that the duplicates remover drops (91178, 13 UTC).
const std::map<std::string, int> kWeatherTexts = {
    {"", 8428},
    {"+SN FG", 1},
    {"+TSRA FG", 2},
    {"-BLSN", 12},
    {"-DZ", 16},
    {"-DZ FG", 14},
    {"-RA", 117},
    {"-RA FG", 35},
    {"-RAPL", 1},
    {"-RAPL FG", 5},
    {"-RASN", 5},
    {"-RASN FG", 2},
    {"-RASNPL FG", 1},
    {"-SHRA", 56},
    {"-SHRA FG", 17},
    {"-SHRASN", 1},
    {"-SHSN", 197},
    {"-SHSN -BLSN", 6},
    {"-SHSN FG", 19},
    {"-SHSNIC", 2},
    {"-SN", 321},
    {"-SN -BLSN", 7},
    {"-SN FG", 214},
    {"-SNIC", 2},
    {"-TSDZRA", 2},
    {"-TSRA", 21},
    {"-TSRA FG", 8},
    {"DZ", 65},
    {"FG", 230},
    {"FU", 1},
    {"IC", 2},
    {"PL", 1},
    {"PL FG", 1},
    {"RA", 3},
    {"RA FG", 4},
    {"RAPL", 1},
    {"SG", 4},
    {"SG FG", 1},
    {"SHRA", 7},
    {"SHRA FG", 3},
    {"SHSN", 2},
    {"SN", 6},
    {"SN FG", 15},
    {"SNPL", 2},
    {"TS", 4},
    {"TSRA", 30},
    {"TSRA FG", 2},
    {"TSRAPLGR", 1},
};

TEST(DemoData, EveryReportReadsBackItsWeatherText) {
    FileLockAge = 0;
    std::map<std::string, int> found;
    for (const auto& [hour, expected] : kRecordsPerHour) {
        TOBSbuffer h;
        ASSERT_TRUE(DcbOpenRead(h, HourFile(hour)));
        for (int i = 1; i <= h.count; ++i) {
            ASSERT_TRUE(DcbReadRecord(h, i, 1));
            std::string text = h.cloud.weatherText;
            std::replace(text.begin(), text.end(), '_', ' ');
            ++found[text];
        }
        DcbClose(h);
    }
    EXPECT_EQ(found, kWeatherTexts);
}

}  // namespace
}  // namespace nv
