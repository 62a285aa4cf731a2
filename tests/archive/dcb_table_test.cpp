// The in-memory station table of a DCB file.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "archive/dcbcontents.h"
#include "archive/dcbtable.h"
#include "archive/decodelog.h"
#include "archive/fdcbutil.h"
#include "foundation/shellsettings.h"
#include "support/test_support.h"
#include "bounds_log_fixture.h"

namespace nv {
namespace {

TEST(DcbStationTable, DisplayClassesByFirstRuleThatApplies) {
    struct Case {
        int kind;
        bool automatic, sigwx, selected;
        int displayClass;
    };
    const std::vector<Case> cases = {
        {3, false, false, true, 6}, {4, true, true, true, 5},  {9, true, true, false, 4},
        {1, true, true, false, 3},  {3, true, false, false, 2}, {1, false, false, false, 1},
        {1, true, false, false, 0},
    };
    for (const Case& c : cases) {
        TObs o;
        o.dateTime = 46023.5;
        o.station.number = 103840;
        o.kindDigit = static_cast<std::uint8_t>(c.kind);
        o.automatic = c.automatic;
        o.significantWeather = c.sigwx;
        TOBSbuffer h;
        ASSERT_TRUE(DcbBuildRecord(h, o));
        DcbTableFilter filter;
        filter.selected = [&](const std::string& id) { return c.selected && id == "10384"; };
        EXPECT_EQ(DcbDisplayClass(h, filter), c.displayClass) << c.kind << c.automatic << c.sigwx << c.selected;
    }
}

TEST(DcbStationTable, LoadsAppendsAndFiltersByMap) {
    const std::string path = test::DataPath("dcb/sample.dcb");
    TDcbStationTable table;
    TOBSbuffer h;
    ASSERT_TRUE(DcbLoadStationTable(table, h, path, true));
    ASSERT_EQ(table.count, 3);
    EXPECT_EQ(table.entries[0].displayClass, 4);  // significant weather, kind 3
    EXPECT_EQ(table.entries[1].displayClass, 2);
    EXPECT_EQ(DcbStationTableFirst(table, 4), 1);
    EXPECT_EQ(DcbStationTableFirst(table, 2), 2);
    EXPECT_EQ(DcbStationTableFirst(table, 0), 0);
    EXPECT_TRUE(h.buoyTimeShift);
    EXPECT_TRUE(DcbStationTableHasKind(table, 3, 0));
    EXPECT_TRUE(DcbStationTableHasKind(table, 3, 2));
    EXPECT_FALSE(DcbStationTableHasKind(table, 3, 4));

    DcbRecord r{};
    DcbStationTableGet(table, 2, r);
    TOBSbuffer b;
    DcbSetRecord(b, r, 1);
    EXPECT_EQ(b.identifier, "62001");
    EXPECT_EQ(DcbGetWaveHeight(b), 20);

    // the load appends; outside the map records are skipped but still counted
    DcbTableFilter filter;
    filter.inMap = [](double lat, double) { return lat >= 0; };
    ASSERT_TRUE(DcbLoadStationTable(table, h, path, false, filter));
    ASSERT_EQ(table.count, 5);
    EXPECT_EQ(table.entries[3].recordNumber, 1);
    EXPECT_EQ(table.entries[4].recordNumber, 3);

    table.selected = 2;
    DcbStationTableFree(table);
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(table.selected, 0);  // no stale selection into the next load
    EXPECT_EQ(DcbStationTableFirst(table, 4), 0);
    EXPECT_FALSE(DcbLoadStationTable(table, h, path + ".missing", true));
    EXPECT_EQ(table.count, 0);
}

TEST(DcbStationTable, IndexesOutsideTheTableAreRefused) {
    TDcbStationTable table;
    TOBSbuffer h;
    ASSERT_TRUE(DcbLoadStationTable(table, h, test::DataPath("dcb/sample.dcb"), true));
    DcbRecord sentinel{};
    sentinel.fill(0xAB);
    for (int i : {0, -1, -30000, 4, 30001, INT_MAX, INT_MIN}) {
        DcbRecord out = sentinel;
        DcbStationTableGet(table, i, out);
        EXPECT_EQ(out, sentinel) << i;
        DcbStationTableToggleMark(table, i);
        EXPECT_FALSE(DcbStationTableMarked(table, i)) << i;
        EXPECT_FALSE(DcbStationTableHasKind(table, i, 0)) << i;
    }
    DcbStationTableToggleMark(table, 3);
    EXPECT_TRUE(DcbStationTableMarked(table, 3));
    DcbStationTableToggleMark(table, 3);
    EXPECT_FALSE(DcbStationTableMarked(table, 3));
}

TEST(DcbStationTable, HoldsMoreThanThirtyThousandRecords) {
    nv::test::TempDir dir;
    const std::string path = dir.path().toStdString() + "/big.dcb";
    TOBSbuffer w;
    ASSERT_TRUE(DcbOpenWrite(w, path, false));
    TObs o;
    o.dateTime = 46023.5;
    for (int i = 1; i <= 30005; ++i) {
        o.station.number = i * 10;
        ASSERT_TRUE(DcbEncodeObs(w, o));
    }
    w.duplicatesRemoved = true;  // read as written, without the cleaning step
    DcbWriteFlagsAndClose(w);
    TDcbStationTable table;
    TOBSbuffer h;
    ASSERT_TRUE(DcbLoadStationTable(table, h, path, true));
    EXPECT_EQ(table.count, 30005);
    EXPECT_EQ(h.count, 30005);
    DcbRecord r{};
    DcbStationTableGet(table, 30005, r);
    TOBSbuffer b;
    DcbSetRecord(b, r, 0);
    EXPECT_EQ(b.identifier, "30005");
}

// A value no instrument gives (a misread group, a decoder fault) is no
// observation: every reader of the table takes it as missing, as it takes 9999,
// and the load says which station's value was dropped.
TEST(DcbStationTable, ValuesOutsidePhysicalBoundsReadAsMissingAndAreLogged) {
    struct Case {
        int t, td, speed;
        int readT, readTd, readSpeed;
        const char* logged;  // empty: nothing
    } cases[] = {
        {223, 180, 51, 223, 180, 51, ""},
        {-880, -1000, 1500, -880, -1000, 1500, ""},   // near the records: kept
        {1000, 180, 51, 9999, 180, 51, "T 100.0 degC"},
        {223, -1289, 2058, 223, 9999, 9999, "Td -128.9 degC, wind 205.8 m/s"},
        {-9999, 9999, -5, 9999, 9999, 9999, "wind -0.5 m/s"},  // -9999 is missing, not a value
    };
    const test::BoundsLogFile file(10000, std::size(cases), [&](TObs& o, std::size_t n) {
        o.temperatures[0] = static_cast<std::int16_t>(cases[n].t);
        o.temperatures[1] = static_cast<std::int16_t>(cases[n].td);
        o.windSpeed = static_cast<std::int16_t>(cases[n].speed);
    });
    ASSERT_TRUE(file.Loaded());
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        SCOPED_TRACE(n);
        const Case& c = cases[n];
        TOBSbuffer b;
        file.Record(n, b);
        EXPECT_EQ(DcbGetGroup9Word0(b), c.readT);
        EXPECT_EQ(DcbGetGroup9Word2(b), c.readTd);
        EXPECT_EQ(DcbGetWindSpeed(b), c.readSpeed);
        file.ExpectLogged(n, c.logged);
    }
}

// A batch run reads the same hourly file many times: each bad record is logged once,
// one appended later once more, and a file written anew counts as new.
TEST(DcbStationTable, EachBadRecordIsLoggedOncePerFile) {
    nv::test::TempDir dir;
    const std::string path = dir.path().toStdString() + "/term.dcb";
    const std::string log = dir.path().toStdString() + "/decode.log";
    SetDecodeLogFile(log);
    auto write = [&](bool append, std::vector<int> temperatures, int firstStation) {
        TOBSbuffer w;
        ASSERT_TRUE(DcbOpenWrite(w, path, append));
        for (int t : temperatures) {
            TObs o;
            o.dateTime = 46023.5;
            o.station.number = firstStation++ * 10;
            o.kindDigit = 3;
            o.temperatures[0] = static_cast<std::int16_t>(t);
            ASSERT_TRUE(DcbEncodeObs(w, o));
        }
        w.duplicatesRemoved = true;
        DcbWriteFlagsAndClose(w);
    };
    auto load = [&] {
        TDcbStationTable table;
        TOBSbuffer h;
        EXPECT_TRUE(DcbLoadStationTable(table, h, path, true));
        return table.count;
    };
    auto count = [&](const std::string& id) {
        const std::string text = test::ReadFileBytes(log);
        int n = 0;
        for (std::size_t at = text.find(id + " 01.01.26"); at != std::string::npos; at = text.find(id + " 01.01.26", at + 1))
            ++n;
        return n;
    };
    write(false, {1000, 200, 1100}, 20001);
    for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(load(), 3);
    EXPECT_EQ(count("20001"), 1);
    EXPECT_EQ(count("20003"), 1);
    EXPECT_EQ(count("20002"), 0);
    // the decoder appends a bad record: only that one is new
    write(true, {1200}, 20004);
    for (int pass = 0; pass < 2; ++pass) EXPECT_EQ(load(), 4);
    EXPECT_EQ(count("20001"), 1);
    EXPECT_EQ(count("20004"), 1);
    // written anew (a new file in the old one's place): a record it held before is no
    // news, another one is
    const std::string kept = dir.path().toStdString() + "/old.dcb";
    ASSERT_EQ(std::rename(path.c_str(), kept.c_str()), 0);
    write(false, {1000, 1300}, 20001);
    EXPECT_EQ(load(), 2);
    EXPECT_EQ(load(), 2);
    EXPECT_EQ(count("20001"), 1);
    EXPECT_EQ(count("20002"), 1);
    SetDecodeLogFile({});
}

// A month of hourly files as a decoder fills them and cron-like map runs read them:
// the decoder appends new reports and repeats of earlier ones, each run's load first
// rewrites the file without its duplicates (in another order, under a new inode).
// Every bad record is logged once all the same.
TEST(DcbStationTable, EachBadRecordIsLoggedOnceThroughAppendsAndRewrites) {
    nv::test::TempDir dir;
    const std::string log = dir.path().toStdString() + "/decode.log";
    SetDecodeLogFile(log);
    const bool killdubs = Settings().killdubs;
    Settings().killdubs = true;
    auto append = [&](const std::string& path, int station, int temperature) {
        TOBSbuffer w;
        ASSERT_TRUE(DcbOpenWrite(w, path, true));
        TObs o;
        o.dateTime = 46023.5;
        o.station.number = station * 10;
        o.kindDigit = 3;
        o.temperatures[0] = static_cast<std::int16_t>(temperature);
        ASSERT_TRUE(DcbEncodeObs(w, o));
        DcbClose(w);
    };
    std::vector<int> bad;
    int station = 30000;
    for (int round = 0; round < 6; ++round)
        for (int hour = 0; hour < 4; ++hour) {
            const std::string path = dir.path().toStdString() + "/2026010" + std::to_string(hour) + ".dcb";
            bad.push_back(++station);
            append(path, station, 1000 + station % 100);  // a new bad report
            append(path, ++station, 150);                 // a good one
            if (round > 0) append(path, bad[bad.size() - 5], 1000 + bad[bad.size() - 5] % 100);  // a repeat
            for (int run = 0; run < 2; ++run) {
                TDcbStationTable table;
                TOBSbuffer h;
                EXPECT_TRUE(DcbLoadStationTable(table, h, path, true));
                EXPECT_EQ(table.count, 2 * (round + 1));  // the repeat merged into its first
            }
        }
    Settings().killdubs = killdubs;
    SetDecodeLogFile({});
    const std::string text = test::ReadFileBytes(log);
    for (const int id : bad) {
        int n = 0;
        for (std::size_t at = text.find(std::to_string(id) + " 01.01.26"); at != std::string::npos;
             at = text.find(std::to_string(id) + " 01.01.26", at + 1))
            ++n;
        EXPECT_EQ(n, 1) << id;
    }
    EXPECT_EQ(bad.size(), 24u);
}

}  // namespace
}  // namespace nv
