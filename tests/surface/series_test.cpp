// Station report series: the list, the collection from fixture archives
// written by the record writer, the ranges with the climate widening, and the
// demo archive against a table computed from the observation table.
#include <gtest/gtest.h>

#include <QDir>
#include <fstream>
#include <sstream>

#include "archive/dcbcontents.h"
#include "archive/dcbmaint.h"
#include "archive/fdcbutil.h"
#include "foundation/dfiles.h"
#include "foundation/dstring.h"
#include "foundation/shellsettings.h"
#include "foundation/termfiles.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "surface/climate.h"
#include "surface/synopsta.h"
#include "synop_fixture.h"
#include "message_passes.h"
#include "test_support.h"

namespace nv {
namespace {

// Day number plus the fraction of a day, so 13:20 adds (13*60+20)/1440 = 800/1440 of a day to the
// date.
TDateTime At(int y, int m, int d, int hh, int nn = 0) { return EncodeDate(y, m, d) + (hh * 60 + nn) / 1440.0; }

// The checks compare these minute stamps rather than raw doubles, so any rounding in the day
// fraction stays out of them.
std::string Stamp(TDateTime t) { return DateTimeToYYYYMMDDhhnn(t); }

// Stamps come out in list order, so each expected vector fixes both the set of times and their
// order.
std::vector<std::string> Stamps(const TSeriesList& l) {
    std::vector<std::string> s;
    for (const TSeries& e : l.entries) s.push_back(Stamp(e.dateTime));
    return s;
}

// ---- the list ---------------------------------------------------------------------

TEST(SeriesList, SeekNextAndAddFollowTheCursor) {
    TSeriesList l;
    // Three entries whose times and record numbers are both 1, 2 and 3.
    for (int i = 1; i <= 3; ++i) SeriesListAdd(l, "d\\", "f.dcb", i, i);
    struct Case {
        std::int32_t n;
        bool result;
        std::int32_t cursor;
    };
    // Seek is 1-based. A number past the end fails and leaves the cursor off the list (0). A zero
    // or negative number also fails but puts the cursor on the first entry, even after the
    // previous case set it to 0.
    for (const Case& c : {Case{1, true, 1}, Case{3, true, 3}, Case{4, false, 0}, Case{0, false, 1},
                          Case{-2, false, 1}}) {
        EXPECT_EQ(SeriesListSeek(l, c.n), c.result) << c.n;
        EXPECT_EQ(l.cursor, c.cursor) << c.n;
    }
    // Stepping past the last entry leaves the cursor at 0 with no current entry, and further steps
    // keep it there.
    SeriesListSeek(l, 3);
    SeriesListNext(l);
    EXPECT_EQ(l.Current(), nullptr);
    SeriesListNext(l);  // stays off the list
    EXPECT_EQ(l.cursor, 0);

    // an entry added with the cursor inside the list goes behind it
    SeriesListSeek(l, 1);
    // With the cursor on entry 1, the new entry goes into the second slot and the cursor moves
    // onto it (2), so the entry with time 3 becomes the fourth.
    SeriesListAdd(l, "d\\", "f.dcb", 1.5, 9);
    EXPECT_EQ(l.cursor, 2);
    EXPECT_EQ(l.entries[1].recordNumber, 9);
    EXPECT_EQ(l.count(), 4);
    // 3.00005 is within the date tolerance of time 3; the next test puts that tolerance between
    // 0.00009 and 0.00011 of a day. The cursor is left on the match.
    EXPECT_TRUE(SeriesHasDate(l, 3.00005));
    EXPECT_EQ(l.cursor, 4);

    SeriesListReset(l);
    SeriesListAdd(l, "d\\", "g.dcb", 7, 1);
    EXPECT_EQ(l.count(), 1);
    EXPECT_EQ(l.entries[0].fileName, "g.dcb");
    SeriesListClear(l);
    EXPECT_EQ(l.count(), 0);
    // On an empty list a seek to 0 leaves the cursor at 0, not on a first entry.
    EXPECT_FALSE(SeriesListSeek(l, 0));
    EXPECT_EQ(l.cursor, 0);
}

TEST(SeriesList, HasDateAndSortByDate) {
    TSeriesList l;
    const double times[] = {5.0, 1.0, 4.0, 2.0, 3.0, 6.0};
    // Entries are added unsorted; record numbers 1..6 follow the insertion order.
    for (int i = 0; i < 6; ++i) SeriesListAdd(l, "", "f", times[i], i + 1);
    EXPECT_TRUE(SeriesHasDate(l, 4.0 + 0.00009));
    // The match for time 4.0 is the third entry added, so the cursor is 3.
    EXPECT_EQ(l.cursor, 3);
    EXPECT_FALSE(SeriesHasDate(l, 4.0 + 0.00011));
    // A miss leaves the cursor on the last entry searched, here the sixth.
    EXPECT_EQ(l.cursor, 6);  // the last entry
    // Sorting is by descending time, newest first, and the record numbers move with their entries:
    // time 6 carried record 6.
    SeriesSortByDate(l);
    std::vector<double> sorted;
    for (const TSeries& e : l.entries) sorted.push_back(e.dateTime);
    EXPECT_EQ(sorted, (std::vector<double>{6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(l.entries[0].recordNumber, 6);
    EXPECT_TRUE(SeriesHasDate(l, 2.0));
    EXPECT_EQ(l.cursor, 5);
}

TEST(SeriesList, InitGivesTheSeriesSettings) {
    // Settings() is global, so it is saved here and restored at the end.
    const ShellSettings saved = Settings();
    TSeriesList l;
    SeriesListAdd(l, "", "f", 1, 1);
    // Init overwrites the series period with 30 days back and 3 ahead whatever it held, and
    // empties the list.
    Settings().timeseries_past = 0;
    SeriesListInit(l);
    EXPECT_EQ(Settings().timeseries_past, 30.0);
    EXPECT_EQ(Settings().timeseries_future, 3.0);
    EXPECT_EQ(l.count(), 0);
    Settings() = saved;
}

TEST(SeriesList, EndIsRoundedUpToTheNextMainHour) {
    struct Case {
        TDateTime in, out;
    };
    // The end goes up to the next multiple of six hours and stays put when already on one: 13:20
    // gives 18:00, 12:00 stays, 23:59 crosses the month end to 1 February 00:00, 00:01 gives
    // 06:00.
    for (const Case& c : {Case{At(2026, 1, 31, 13, 20), At(2026, 1, 31, 18)},
                          Case{At(2026, 1, 31, 12), At(2026, 1, 31, 12)},
                          Case{At(2026, 1, 31, 23, 59), At(2026, 2, 1, 0)},
                          Case{At(2026, 1, 31, 0, 1), At(2026, 1, 31, 6)}})
        EXPECT_EQ(Stamp(SeriesRoundEnd(c.in)), Stamp(c.out)) << Stamp(c.in);
}

// ---- collection from a fixture archive ---------------------------------------------------

class SeriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary directory holds the archive patterns, the climate file and HomeDir for the
        // whole test.
        ASSERT_TRUE(home_.isValid());
        root_ = home_.path().toStdString() + "/";
        // The YYYYMMDDHH part of each pattern is what Write fills in when it names the hourly
        // files.
        Settings().DCB_file = root_ + "dcb/YYYYMMDDHH.dcb";
        Settings().fcs_file = root_ + "fcs/YYYYMMDDHH.mos";
        Settings().CLB_file = root_ + "klima.clb";
        Settings().killdubs = false;
        Settings().datamode = DataMode::Synop;
        term_.synop.clear();
        // Global series state is reset so that switches such as writeDates do not carry over from
        // another test.
        ClimateSearchGlobal() = true;
        SeriesSettings() = {};
        savedHome_ = HomeDir;
        // HomeDir is pointed at the temporary root because the dates file is written there.
        HomeDir = root_;
        // The fixed clock at 1 March 2026 puts every fixture report in the past, unless a test
        // moves the clock.
        platform::SetCurrentClock(&clock_);
        ForceDirs(root_ + "dcb");
        ForceDirs(root_ + "fcs");
    }
    void TearDown() override {
        // The global clock and HomeDir are restored, and any pending abort and the global station
        // series are cleared so the next test starts empty.
        platform::SetCurrentClock(nullptr);
        HomeDir = savedHome_;
        SeriesSettings() = {};
        TestAndClearAbort();
        SeriesListClear(StationSeries());
    }

    // Temperatures are stored in tenths of a degree, so 80 shows up as 8 in the ranges. 9999 is
    // the value left when a test gives none.
    static TObs Obs(int wmo, int kind, TDateTime t, int temp = 9999, int dew = 9999) {
        TObs o = test::FixtureObs(wmo, 50, 10);
        o.kindDigit = static_cast<std::uint8_t>(kind);
        o.dateTime = t;
        o.temperatures[0] = static_cast<std::int16_t>(temp);
        o.temperatures[1] = static_cast<std::int16_t>(dew);
        return o;
    }
    static TObs Ship(const std::string& callSign, TDateTime t) {
        // A ship has no station number; it is identified by the call sign kept in its name.
        TObs o = Obs(0, 2, t);
        o.station.number = 0;
        o.station.name = callSign;
        o.ship = true;
        return o;
    }
    // Writes the records into the hourly file of hour (name in the DCB or forecast pattern).
    std::string Write(TDateTime hour, const std::vector<TObs>& obs, bool flagged = true,
                      const std::string& dir = "dcb/", const std::string& ext = ".dcb") {
        // The first ten characters of the stamp give the YYYYMMDDHH file name, e.g. 2026020100.dcb
        // for 1 February 00 UTC.
        const std::string path = root_ + dir + Stamp(hour).substr(0, 10) + ext;
        TOBSbuffer w;
        EXPECT_TRUE(DcbOpenWrite(w, path, true));
        for (const TObs& o : obs) EXPECT_TRUE(DcbEncodeObs(w, o));
        // Only a file written with flagged false is left for the killdubs cleaning to rewrite.
        w.duplicatesRemoved = flagged;
        DcbWriteFlagsAndClose(w);
        test::AgeFile(platform::ResolvePath(path));  // written by the decoder a while ago
        return path;
    }
    // The default period is three days back from 1 February 12:00. end_ and start_ are kept in
    // members so a test can check them after the call.
    bool Build(const std::string& id, int days, TDateTime end = At(2026, 2, 1, 12), double length = 3) {
        end_ = end;
        start_ = end - length;
        return BuildStationSeries(StationSeries(), term_, id, end_, start_, days);
    }

    nv::test::TempDir home_;
    std::string root_, savedHome_;
    TermFiles term_;  // the main window's term: its file when one was opened by hand
    test::SynopFixture fixture_;
    platform::FixedClock clock_{QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC)};
    TDateTime end_ = 0, start_ = 0;
};

// Kinds 3, 4 and 6 are the SYNOP, METAR and SPECI records of the comment below. The 00 file also
// holds a second station's report.
TEST_F(SeriesTest, KindsAndMinutesByRequestAcrossAMonthEnd) {
    // SYNOP at 00 and 12, METAR every hour with a SPECI at 20 past, a second station
    Write(At(2026, 1, 31, 12), {Obs(10001, 3, At(2026, 1, 31, 12), 50, 10), Obs(10001, 4, At(2026, 1, 31, 11, 20), 80, 20)});
    Write(At(2026, 2, 1, 0), {Obs(10001, 4, At(2026, 2, 1, 0), 20, -40), Obs(10002, 3, At(2026, 2, 1, 0), 300, 200),
                              Obs(10001, 3, At(2026, 2, 1, 0), 10, -30)});
    Write(At(2026, 1, 31, 23), {Obs(10001, 6, At(2026, 1, 31, 22, 50), 25, -20), Obs(10001, 4, At(2026, 1, 31, 23))});

    struct Case {
        std::string id;
        int days;
        std::vector<std::string> times;
    };
    // A plain number lists only the SYNOP hours. The + marker lists the aviation reports with
    // their minutes. With three days it keeps only those on the hour. Every list is newest first.
    const std::vector<Case> cases = {
        {"10001", 1, {"202602010000", "202601311200"}},
        {"+10001", 1, {"202602010000", "202601312300", "202601312250", "202601311120"}},
        {"+10001", 3, {"202602010000", "202601312300"}},
        // a short period takes every kind; the newer file's report of a time wins
        {"10001", 0, {"202602010000", "202601312300", "202601312250", "202601311200", "202601311120"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Build(c.id, c.days)) << c.id << " " << c.days;
        EXPECT_EQ(Stamps(StationSeries()), c.times) << c.id << " " << c.days;
    }
    // the entry at 00 of the short period is the METAR (first in its file)
    EXPECT_EQ(StationSeries().entries[0].recordNumber, 1);
    EXPECT_EQ(Stamp(end_), "202602011200");

    // ranges cover the station's records that were not listed, never the other station's
    ASSERT_TRUE(Build("10001", 1));
    EXPECT_EQ(StationSeries().lowestTemperature, -4);   // -4.0 of the METAR at 00
    EXPECT_EQ(StationSeries().highestTemperature, 8);   // 8.0 of the SPECI
    EXPECT_EQ(StationSeries().lowestPressure, 980);
    // klima.clb is never written in this test, so no climate station is found.
    EXPECT_FALSE(StationSeries().climateStationFound);

    // An unknown station gives false, an empty list and the untouched 9999 range.
    EXPECT_FALSE(Build("10003", 1));
    EXPECT_EQ(StationSeries().count(), 0);
    EXPECT_EQ(StationSeries().lowestTemperature, 9999);
}

TEST_F(SeriesTest, SameTimeInTwoFilesKeepsTheNewerFilesReportAndSkipsMissingHours) {
    // The 10 UTC file holds a 09 report, and the 09 file holds another 09 report and an 08 report.
    Write(At(2026, 2, 1, 10), {Obs(10001, 3, At(2026, 2, 1, 9), 10)});
    // hour 11 is missing; a torn file in hour 8 is skipped
    Write(At(2026, 2, 1, 9), {Obs(10001, 3, At(2026, 2, 1, 9), 20), Obs(10001, 3, At(2026, 2, 1, 8), 20)});
    test::WriteFileBytes(root_ + "dcb/2026020108.dcb", "garbage");
    Write(At(2026, 2, 1, 12), {Obs(10001, 3, At(2026, 2, 1, 12))});
    ASSERT_TRUE(Build("10001", 1));
    // The 09 report appears once; the next line shows it came from the newer 10 UTC file. The
    // missing hour 11 and the unreadable 08 file leave no gap or error.
    EXPECT_EQ(Stamps(StationSeries()), (std::vector<std::string>{"202602011200", "202602010900", "202602010800"}));
    const TSeries& nine = StationSeries().entries[1];
    EXPECT_EQ(nine.fileName, "2026020110.dcb");
    // SeriesEntryPath rebuilds the full path from the entry's directory and file name.
    EXPECT_EQ(SeriesEntryPath(nine), platform::ResolvePath(root_ + "dcb/2026020110.dcb"));
    // the main window's file is left alone
    EXPECT_TRUE(term_.synop.empty());
}

// A report counts for the hour of its time plus 15 minutes and lies in that hour's file: a
// period that begins at 14:30 (a half-hour term) reads the 14 UTC file and holds its 14:30 report.
TEST_F(SeriesTest, APeriodBeginningInsideAnHourReadsThatHoursFile) {
    Write(At(2026, 2, 1, 14), {Obs(10001, 4, At(2026, 2, 1, 14, 30), 50)});
    Write(At(2026, 2, 1, 15), {Obs(10001, 4, At(2026, 2, 1, 15), 60)});
    // The period runs from 1 February 14:30 to 2 February 14:30, so the 14 UTC file is read for
    // its 14:30 report.
    ASSERT_TRUE(Build("+10001", 1, At(2026, 2, 2, 14, 30), 1));
    EXPECT_EQ(Stamps(StationSeries()), (std::vector<std::string>{"202602011500", "202602011430"}));
}

TEST_F(SeriesTest, SortedFilesAreSearchedAroundTheStation) {
    std::vector<TObs> obs;
    // Twelve stations at 12:00 come first, then 10020's METARs at 11:00, 11:03 … 11:57, written
    // unflagged and then sorted by DcbSortFile.
    for (int s = 1; s <= 12; ++s) obs.push_back(Obs(10000 + s, 3, At(2026, 2, 1, 12)));
    // twenty reports of one station, one every three minutes
    for (int k = 0; k < 20; ++k) obs.push_back(Obs(10020, 4, At(2026, 2, 1, 11) + k * 3 / 1440.0));
    const std::string path = Write(At(2026, 2, 1, 12), obs, false);
    DcbSortFile(path);
    TOBSbuffer h;
    ASSERT_TRUE(DcbOpenRead(h, path));
    ASSERT_TRUE(h.sorted);
    std::int32_t first = 0, last = 0;
    // The located span is a window that holds the station's records: here records 1..8 for 10003's
    // single report.
    ASSERT_TRUE(SeriesLocateStation(h, "10003", first, last));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 8);
    EXPECT_TRUE(SeriesLocateStation(h, "10020", first, last));
    EXPECT_LE(first, 13);  // the whole run of records 13..32
    EXPECT_EQ(last, 32);
    // These fail for a number below every station, one above every station, and one in the gap
    // between 10012 and 10020.
    EXPECT_FALSE(SeriesLocateStation(h, "10000", first, last));
    EXPECT_FALSE(SeriesLocateStation(h, "99999", first, last));
    EXPECT_FALSE(SeriesLocateStation(h, "10015", first, last));
    DcbClose(h);

    // With days 0 and the + marker, all twenty three-minute reports are listed.
    ASSERT_TRUE(Build("+10020", 0));
    EXPECT_EQ(StationSeries().count(), 20);
}

TEST_F(SeriesTest, MobileStationsByPrefixMarker) {
    TObs fixed = Obs(0, 3, At(2026, 2, 1, 6));
    fixed.station.number = 123451;  // identified by its locator
    fixed.station.locator = "ABC1";
    Write(At(2026, 2, 1, 6), {Ship("ABC1", At(2026, 2, 1, 6)), fixed, Ship("ABC12", At(2026, 2, 1, 5)),
                              Ship("XABC1", At(2026, 2, 1, 4)), Ship("ABC123", At(2026, 2, 1, 3))});
    // With ~ the expected list holds ABC1 (06, listed once for ship and locator) and ABC12 (05),
    // but not XABC1 or ABC123.
    ASSERT_TRUE(Build("~ABC12", 1));
    EXPECT_EQ(Stamps(StationSeries()), (std::vector<std::string>{"202602010600", "202602010500"}));
    // Without the marker only the exact identifier matches; its ship and locator reports share
    // 06:00 and give one entry.
    ASSERT_TRUE(Build("ABC1", 1));
    EXPECT_EQ(Stamps(StationSeries()), std::vector<std::string>{"202602010600"});
}

TEST_F(SeriesTest, BadRequestsGiveFalse) {
    Write(At(2026, 2, 1, 6), {Obs(10001, 3, At(2026, 2, 1, 6))});
    EXPECT_FALSE(Build("", 1));
    // A lone marker has no station; with + the only records are SYNOPs, so nothing is listed.
    EXPECT_FALSE(Build("+", 1));
    EXPECT_FALSE(Build("+10001", 1));  // SYNOP records only
    EXPECT_FALSE(Build("10001", 1, At(2026, 2, 1, 12), -1));  // start after the end
    EXPECT_TRUE(Build("10001", 1));
}

TEST_F(SeriesTest, ReportsAheadOfTheClockAndTheForecastSource) {
    // With the clock at 06:00, the report at 06:20 is listed, the one at 06:40 is not, and the
    // forecast file is not read in SYNOP mode.
    clock_.Set(QDateTime(QDate(2026, 2, 1), QTime(6, 0), Qt::UTC));
    Write(At(2026, 2, 1, 6), {Obs(10001, 3, At(2026, 2, 1, 6, 20)), Obs(10001, 3, At(2026, 2, 1, 6, 40)),
                              Obs(10001, 3, At(2026, 2, 1, 5, 50))});
    TObs forecast = Obs(10001, 3, At(2026, 2, 1, 9));
    forecast.recordMarker = 'F';
    Write(At(2026, 2, 1, 9), {forecast}, true, "fcs/", ".mos");
    ASSERT_TRUE(Build("10001", 0));
    EXPECT_EQ(Stamps(StationSeries()), (std::vector<std::string>{"202602010620", "202602010550"}));

    // data mode 2 reads the forecast file with its own extension
    Settings().datamode = DataMode::SynopForecast;
    // In forecast mode at 09:00 the forecast file comes first, then the 06 file's three reports.
    clock_.Set(QDateTime(QDate(2026, 2, 1), QTime(9, 0), Qt::UTC));
    ASSERT_TRUE(Build("10001", 0));
    ASSERT_EQ(StationSeries().count(), 4);
    EXPECT_EQ(StationSeries().entries[0].fileName, "2026020109.mos");
    EXPECT_EQ(StationSeries().entries[1].fileName, "2026020106.dcb");
}

TEST_F(SeriesTest, KilldubsCleansAnUnflaggedFile) {
    const std::string path =
        Write(At(2026, 2, 1, 6), {Obs(10001, 3, At(2026, 2, 1, 6)), Obs(10001, 3, At(2026, 2, 1, 6))}, false);
    Settings().killdubs = true;
    ASSERT_TRUE(Build("10001", 1));
    TOBSbuffer h;
    ASSERT_TRUE(DcbOpenRead(h, path));
    // Building the series rewrote the file as flagged with the duplicate removed.
    EXPECT_TRUE(h.duplicatesRemoved);
    EXPECT_EQ(h.count, 1);
    DcbClose(h);
}

TEST_F(SeriesTest, AbortKeepsWhatWasCollected) {
    for (int hh = 6; hh <= 12; ++hh) Write(At(2026, 2, 1, hh), {Obs(10001, 3, At(2026, 2, 1, hh))});
    {
        // The abort comes during the third file. Files are read newest first, so only 12 and 11
        // were collected, and Build still returns true.
        test::AbortAtMessagePass esc(3);  // Esc while the third file is read
        ASSERT_TRUE(Build("10001", 1, At(2026, 2, 1, 12), 1));
    }
    EXPECT_EQ(Stamps(StationSeries()), (std::vector<std::string>{"202602011200", "202602011100"}));
}

// Many unclean files: they are cleaned first (on a few threads); an abort
// then reads just the files cleaned by then, the newest ones.
TEST_F(SeriesTest, KilldubsOverManyFilesReadsWhatWasCleaned) {
    Settings().killdubs = true;
    // Pass 0 runs without an abort; pass 1 aborts at the first message pass.
    for (const int abortAt : {0, 1}) {
        SCOPED_TRACE(abortAt);
        QDir(QString::fromStdString(root_ + "dcb")).removeRecursively();  // new files, not appended ones
        ForceDirs(root_ + "dcb");
        std::vector<std::string> files;  // newest first
        for (int h = 0; h < 48; ++h) {
            // 48 hourly files going back from 1 February 12:00, each with a duplicated report; the
            // two-day period covers them all.
            const TDateTime t = At(2026, 2, 1, 12) - h / 24.0;
            files.push_back(Write(t, {Obs(10001, 3, t, 10 * h), Obs(10001, 3, t, 10 * h)}, false));
        }
        std::unique_ptr<test::AbortAtMessagePass> esc;
        if (abortAt > 0) esc = std::make_unique<test::AbortAtMessagePass>(abortAt);
        const bool any = Build("10001", 1, At(2026, 2, 1, 12), 2);
        esc.reset();
        // This clears the abort flag left by the pass so the next loop pass and TearDown start
        // clean.
        TestAndClearAbort();
        const std::vector<std::string> read = any ? Stamps(StationSeries()) : std::vector<std::string>{};
        if (abortAt == 0) {
            EXPECT_EQ(read.size(), files.size());
        }
        for (std::size_t k = 0; k < files.size(); ++k) {
            TOBSbuffer h;
            ASSERT_TRUE(DcbOpenRead(h, files[k]));
            // A file counts as read only if its stamp sits at its own place in the newest-first
            // list. Read files must be cleaned (one record), and unread ones keep both records.
            const bool wasRead = k < read.size() && read[k] == Stamp(At(2026, 2, 1, 12) - k / 24.0);
            EXPECT_EQ(h.duplicatesRemoved, wasRead) << k;
            EXPECT_EQ(h.count, wasRead ? 1 : 2) << k;
            DcbClose(h);
        }
    }
}

TEST_F(SeriesTest, SingleFileIsReadWhole) {
    Write(At(2026, 2, 1, 6), {Obs(10001, 3, At(2026, 2, 1, 6)), Obs(10001, 3, At(2026, 1, 1, 6))});
    const std::string single = root_ + "dcb/ship.dcb";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(root_ + "dcb/2026020106.dcb"), QString::fromStdString(single)));
    // A file opened by hand is read instead of the archive.
    term_.synop = single;
    ASSERT_TRUE(Build("10001", 1));
    // The 1 January report lies outside the period yet is listed, because the whole file is read.
    EXPECT_EQ(StationSeries().count(), 2);  // the whole file, whatever the period
    EXPECT_EQ(StationSeries().entries[0].fileName, "ship.dcb");
    EXPECT_EQ(term_.synop, single);
}

TEST_F(SeriesTest, DatesFileWithSwitchB) {
    Write(At(2026, 2, 1, 6), {Obs(10001, 3, At(2026, 2, 1, 6)), Obs(10001, 3, At(2026, 2, 1, 5, 30))});
    // Without the switch no dates file is written.
    ASSERT_TRUE(Build("10001", 1));
    EXPECT_FALSE(FileExists(root_ + "timeser.out"));
    SeriesSettings().writeDates = true;
    ASSERT_TRUE(Build("10001", 1));
    // With writeDates each listed time goes to timeser.out in HomeDir as dd.mm.yy hh:nn:ss with
    // CRLF, newest first.
    EXPECT_EQ(test::ReadFileBytes(root_ + "timeser.out"), "01.02.26 06:00:00\r\n01.02.26 05:30:00\r\n");
}

// lower normal 3.4 in every month, upper given
void WriteClimate(const std::string& path, double lower, double upper) {
    TClimateRecord r;
    // The identifier is the station number of FixtureObs(10001), which stores wmo * 10.
    r.Ident = "100010";
    r.Name = "FIXTURE";
    r.Latitude = 50;
    r.Longitude = 10;
    for (auto& b : r.Block) {
        b.fill(0.0);
        // Every block gets the same normals at indices 1 and 3, so the month of the period makes
        // no difference.
        b[1] = lower;
        b[3] = upper;
    }
    const ClimateRecordBytes bytes = ClimateRecordToBytes(r);
    ASSERT_TRUE(test::WriteFileBytes(path, std::string(bytes.begin(), bytes.end())));
}

TEST_F(SeriesTest, ClimateNormalsWidenTheRange) {
    Write(At(2026, 2, 1, 6), {Obs(10001, 3, At(2026, 2, 1, 6), 80, 50)});
    struct Case {
        double lower, upper;
        double lowest, highest;
        bool found;
    };
    // A found climate station with normals 3.4 and 10 or 20 widens the observed 4..8 range.
    // Normals of 99 leave it as is, as does a missing climate file.
    for (const Case& c : {Case{3.4, 10.0, -2, 8, true}, Case{3.4, 20.0, -2, 16, true}, Case{99, 99, 4, 8, true},
                          Case{3.4, 10.0, 4, 8, false}}) {
        WriteClimate(root_ + "klima.clb", c.lower, c.upper);
        // The file is still written when found is false, but Settings points to a name that does
        // not exist.
        Settings().CLB_file = c.found ? root_ + "klima.clb" : root_ + "none.clb";
        ASSERT_TRUE(Build("10001", 1));
        EXPECT_EQ(StationSeries().climateStationFound, c.found);
        EXPECT_DOUBLE_EQ(StationSeries().lowestTemperature, c.lowest) << c.lower;
        EXPECT_DOUBLE_EQ(StationSeries().highestTemperature, c.highest) << c.upper;
    }
}

// ---- the demo archive ----------------------------------------------------------------

struct Reference {
    // The expected range and newest-first stamps read from a reference file.
    double lowest = 0, highest = 0;
    std::vector<std::string> times;
};

// Blank lines and # lines are skipped. A line starting with "range" gives lowest and highest; any
// other line's first word is a stamp.
Reference ReadReference(const std::string& wmo) {
    Reference r;
    std::istringstream in(test::ReadFileBytes(test::DataPath("surface/series_" + wmo + ".txt")));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream l(line);
        std::string first;
        l >> first;
        if (first == "range") l >> r.lowest >> r.highest;
        else r.times.push_back(first);
    }
    return r;
}

TEST(SeriesDemo, AviationSeriesOfTheDemoDayMatchTheObservationTable) {
    test::SynopFixture fixture;
    const int savedAge = FileLockAge;
    FileLockAge = 0;  // the source tree stays untouched
    const std::string demo = std::string(NUBIVANE_SOURCE_DIR) + "/demo/";
    // The demo archive keeps its hourly files in year/month/day directories.
    Settings().DCB_file = demo + "dcb/YYYY/MM/DD/YYYYMMDDHH.dcb";
    Settings().CLB_file = demo + "none.clb";
    Settings().datamode = DataMode::Synop;
    Settings().killdubs = false;
    const TermFiles term;  // no file opened by hand
    for (const std::string wmo : {"72509", "72405"}) {
        const Reference ref = ReadReference(wmo);
        ASSERT_FALSE(ref.times.empty());
        // The period is 12 March 1993 00 to 16 UTC, read with the aviation marker and one day.
        TDateTime end = At(1993, 3, 12, 16), start = At(1993, 3, 12, 0);
        TSeriesList l;
        ASSERT_TRUE(BuildStationSeries(l, term, "+" + wmo, end, start, 1)) << wmo;
        EXPECT_EQ(Stamps(l), ref.times) << wmo;
        EXPECT_EQ(l.lowestTemperature, ref.lowest) << wmo;
        EXPECT_EQ(l.highestTemperature, ref.highest) << wmo;
        // For one station the build is run again with writeDates into a temporary home, and its
        // dates file is copied to the test output.
        if (wmo == "72509") {
            SeriesSettings().writeDates = true;
            const std::string savedHome = HomeDir;
            nv::test::TempDir out;
            HomeDir = out.path().toStdString() + "/";
            ASSERT_TRUE(BuildStationSeries(l, term, "+" + wmo, end, start, 1));
            test::WriteFileBytes(test::OutputPath("station/timeser_72509.out"),
                                 test::ReadFileBytes(HomeDir + "timeser.out"));
            HomeDir = savedHome;
            SeriesSettings() = {};
        }
    }
    // FileLockAge is global, so it is put back for later tests.
    FileLockAge = savedAge;
}

}  // namespace
}  // namespace nv
