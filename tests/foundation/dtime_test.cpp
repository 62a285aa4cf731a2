/*
 * Checks the date helpers on day numbers, where the whole part counts days and the fraction is the
 * time of day (0.25 is 06:00). Most cases come in loops, either over a reference table read
 * through ReadDateTable or over an inline array, and each case is named in its failure message.
 * The date language and the current clock are process-wide, so tests that change them set them
 * back before they end. The wait tests fire QTimer single shots while the wait is still running,
 * so each of them passes only if the wait functions process events.
 */
#include "foundation/dtime.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "date_tables.h"
#include "foundation/dstring.h"
#include "platform/clock.h"
#include "support/test_support.h"

using namespace nv;

namespace {

// atoi gives 0 for a cell that is not a number, so a bad cell shows up as a mismatch instead of a
// crash.
int Int(const std::string& s) {
    return std::atoi(s.c_str());
}
double Dbl(const std::string& s) {
    return std::strtod(s.c_str(), nullptr);
}

}  // namespace

// Day numbers, text forms, weekdays and day of year against Python's datetime.
TEST(DateTime, CalendarAgainstReference) {
    // Columns as used below: 0 day number, 1-6 year to second, 7 the 14-digit key, 8 and 9 the
    // dotted day-first forms, 10 weekday, 11 day of year; the assertion keeps a missing table from
    // passing with no rows.
    const auto rows = nv::test::ReadDateTable("calendar.tsv");
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) {
        const double t = Dbl(r[0]);
        SCOPED_TRACE(r[7]);
        EXPECT_NEAR(SafeEncodeDateTime(Int(r[1]), Int(r[2]), Int(r[3]), Int(r[4]), Int(r[5]), Int(r[6])), t,
                    1e-9);
        EXPECT_EQ(DateTimeToYYYYMMDDhhnnss(t), r[7]);
        // The first 12 characters of the key drop the seconds.
        EXPECT_EQ(DateTimeToYYYYMMDDhhnn(t), r[7].substr(0, 12));
        EXPECT_EQ(DateTimeToDDMMYYhhnnss(t), r[8]);
        EXPECT_EQ(DateTimeToDDMMYYYYhhnn(t), r[9]);
        // Column 9 reads like "29.12.1899 06:00": the ten-character date and a space come before
        // index 11, where the time starts.
        EXPECT_EQ(TimeToHHNN(t), r[9].substr(11));
        EXPECT_EQ(DayOfWeek(t), Int(r[10]));
        EXPECT_NEAR(DateTimeToDayOfYear(t), Dbl(r[11]), 1e-9);
        EXPECT_EQ(HourOfDateTime(t), Int(r[4]));
        // texts read back where their year is unambiguous
        if (Int(r[1]) < 1980 || Int(r[1]) > 2079) continue;
        // The 12-digit key has no seconds, so the expected value drops them: a row with 30 seconds
        // expects t minus 30/86400 of a day.
        EXPECT_NEAR(YYYYMMDDhhnnToDateTime(r[7].substr(0, 12)), t - Int(r[6]) / 86400.0, 1e-9);
        EXPECT_NEAR(StrToDateTimeDMY(r[8]), t, 1e-9);
    }
}

TEST(DateTime, NegativeAndAlmostWholeDates) {
    // Any negative value gives an all-zero key of the full width.
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(-0.5), "000000000000");
    EXPECT_EQ(DateTimeToYYYYMMDDhhnnss(-3), "00000000000000");
    EXPECT_EQ(HourOfDateTime(-1.5), 0);
    // a hair below midnight is midnight of the next day, not hour 24
    const double t = EncodeDate(2004, 7, 15) - 1e-10;
    EXPECT_EQ(DateTimeToYYYYMMDDhhnnss(t), "20040715000000");
    // negative day numbers keep the fraction as the time of day
    EXPECT_EQ(DateTimeToDDMMYYYYhhnn(-1.25), "29.12.1899 06:00");
}

TEST(DateTime, CalendarHelpers) {
    struct {
        int y, m, days;
    } months[] = {{1900, 2, 28}, {2000, 2, 29}, {0, 2, 29},    {4, 2, 29},  {99, 2, 28},
                  {2100, 2, 28}, {2004, 4, 30}, {2004, 13, 0}, {2004, 0, 0}};
    // Year 0 and year 4 count as leap years, 1900, 99 and 2100 do not, and months 0 and 13 give 0
    // instead of failing.
    for (auto& c : months) EXPECT_EQ(DaysOfMonth(c.y, c.m), c.days) << c.y << "-" << c.m;

    struct {
        int in, out;
    } years[] = {{0, 2000}, {79, 2079}, {80, 1980}, {99, 1999}, {100, 100}, {2004, 2004}};
    // Values 0-79 go to the 2000s, 80-99 go to the 1900s, and 100 and above pass through
    // unchanged.
    for (auto& c : years) EXPECT_EQ(ExpandedYear(c.in), c.out) << c.in;

    EXPECT_FALSE(IsValidDay(0, 1, 1));
    EXPECT_FALSE(IsValidDay(2004, 1, 0));
    EXPECT_FALSE(IsValidDay(2005, 2, 29));
    EXPECT_TRUE(IsValidDay(2004, 2, 29));
    // An impossible day encodes to 0, and year 4 is widened to 2004 before it is encoded.
    EXPECT_EQ(SafeEncodeDate(2005, 2, 29), 0);
    EXPECT_EQ(SafeEncodeDate(4, 7, 15), EncodeDate(2004, 7, 15));
    EXPECT_EQ(SafeEncodeTime(24, 60, 60), 0);
    // Hour 24 makes the whole time 0. A minute of 60 counts as 0 while the hour and the seconds
    // are kept, giving 06:00:30.
    EXPECT_DOUBLE_EQ(SafeEncodeTime(6, 60, 30), (6 * 3600 + 30) / 86400.0);
    // Month 0 gives the mean year, and February gives 28.25, which spreads the leap day over four
    // years.
    EXPECT_EQ(MeanMonthLength(0), 365.25);
    EXPECT_EQ(MeanMonthLength(2), 28.25);
    EXPECT_EQ(MeanMonthLength(13), 0);
    // In 2004, 31 + 29 days come before 1 March, so that day is 61 and 12:30 adds 12.5/24. In 2005
    // there are 31 + 28 days before it, so 1 March is day 60.
    EXPECT_DOUBLE_EQ(DecimalDayOfYear(2004, 3, 1, 12, 30), 61 + 12.5 / 24);
    EXPECT_DOUBLE_EQ(DecimalDayOfYear(2005, 3, 1, 0, 0), 60);
}

TEST(DateTime, ComposeAndSplitKeys) {
    // Hour 99 cuts the key after the day and minute 99 cuts it after the hour. Hour 24 is written
    // as given, and year 85 becomes 1985.
    EXPECT_EQ(ComponentsToYYYYMMDDhhnn(4, 7, 5, 99, 99), "20040705");
    EXPECT_EQ(ComponentsToYYYYMMDDhhnn(2004, 7, 5, 6, 99), "2004070506");
    EXPECT_EQ(ComponentsToYYYYMMDDhhnn(85, 12, 31, 24, 5), "198512312405");

    int y, m, d, h, n, s;
    // Parts the text lacks come back as 0, and digits past the 14th are ignored (the 99 after the
    // seconds below). Separators or an empty string give false.
    ASSERT_TRUE(SplitYYYYMMDDhhnnss("2004071512", y, m, d, h, n, s));
    EXPECT_EQ(std::vector<int>({y, m, d, h, n, s}), std::vector<int>({2004, 7, 15, 12, 0, 0}));
    ASSERT_TRUE(SplitYYYYMMDDhhnnss("2004071512304599", y, m, d, h, n, s));
    EXPECT_EQ(s, 45);
    EXPECT_FALSE(SplitYYYYMMDDhhnnss("2004-07-15", y, m, d, h, n, s));
    EXPECT_FALSE(SplitYYYYMMDDhhnnss("", y, m, d, h, n, s));
}

TEST(DateTime, ExpandDateStrYear) {
    struct {
        const char *in, *out;
    } cases[] = {
        {"0407151200", "200407151200"},
        {"9912311800", "199912311800"},
        {"2004071512", "2004071512"},
        {"1999123118", "1999123118"},
        {"200402000000", "200402000000"},
        // two-digit years after 2012 are expanded as well
        {"2107151200", "202107151200"},
        {"1312311800", "201312311800"},
        {"1912311800", "201912311800"},
        {"790101", "20790101"},
        {"800101", "19800101"},
        {"040715", "20040715"},
        {"20790101", "20790101"},
        {"20801301", "2020801301"},
        {"x1", "x1"},
    };
    // Six-digit dates follow the 80 pivot: 79 gains "20" and 80 gains "19". Text with no year to
    // widen, such as "x1", comes back as it was.
    for (auto& c : cases) EXPECT_EQ(ExpandDateStrYear(c.in), c.out) << c.in;
}

TEST(DateTime, TermKeyToDateTime) {
    struct {
        const char* in;
        double out;
    } cases[] = {
        {"200407151200", EncodeDate(2004, 7, 15) + 0.5},
        {"0407151200", EncodeDate(2004, 7, 15) + 0.5},
        // a day past the month's end is clamped to its last day
        {"200404310600", EncodeDate(2004, 4, 30) + 0.25},
        {"20050229", EncodeDate(2005, 2, 28)},
        {"200402000000", EncodeDate(2004, 2, 1)},
        {"19991315", 0},
        {"2004071a", 0},
        {"", 0},
        {"20040715", EncodeDate(2004, 7, 15)},
    };
    // Day 0 becomes the 1st of the month. Month 13, a non-digit or empty text give 0, and an
    // 8-digit key is that day at midnight.
    for (auto& c : cases) EXPECT_DOUBLE_EQ(YYYYMMDDhhnnToDateTime(c.in), c.out) << c.in;
}

TEST(DateTime, NormalizeDateStr) {
    struct {
        const char *in, *out;
    } cases[] = {
        {"15JUL04", "20040715"},
        {"15jul04", "20040715"},
        {"01DEZ99", "19991201"},
        {"15XYZ04", "15XYZ04"},
        {"report 040715 12", "20040715"},
        {"a12 b0407151200.dcb", "200407151200"},
        {"S2004071512.txt", "2004071512"},
        {"no date 12345", "no date 12345"},
        {"040715", "20040715"},
    };
    // A day/month-abbreviation/year form is read in either case, and a date run of digits is
    // picked out of surrounding text. Text with no date is returned unchanged.
    for (auto& c : cases) EXPECT_EQ(NormalizeDateStr(c.in), c.out) << c.in;
}

TEST(DateTime, StrToDateTimeDMY) {
    const double jul15 = EncodeDate(2004, 7, 15);
    struct {
        const char* in;
        double out;
    } cases[] = {
        {"15.07.2004 12:30:15", jul15 + (12 * 3600 + 30 * 60 + 15) / 86400.0},
        {"15.07.04 12:30", jul15 + 12.5 / 24},
        {"15.07.04-12", jul15 + 0.5},
        {"15.07.04", jul15},
        {"15.07.85 06:00:00", EncodeDate(1985, 7, 15) + 0.25},
        {"1.7.2004 00:00", EncodeDate(2004, 7, 1)},
        {"00.00.00 00:00", 0},
        {"15.07.0", 0},
        {"31.02.2004 10:00", 0},
        {"15.07.2004 25:00", 0},
        {"hello world", 0},
    };
    // A lone hour after a dash counts as whole hours. A one-digit year, 31 February, hour 25 or an
    // all-zero date give 0.
    for (auto& c : cases) EXPECT_NEAR(StrToDateTimeDMY(c.in), c.out, 1e-9) << c.in;
}

TEST(DateTime, HourModStep) {
    // 17:00 on 15 July.
    const double t = EncodeDate(2004, 7, 15) + 17.0 / 24;
    // The remainder of the hour by the step: 17 mod 6 is 5, and a step of 0 returns the hour
    // itself.
    EXPECT_EQ(HourModStep(6, t), 5);
    EXPECT_EQ(HourModStep(1, t), 0);
    EXPECT_EQ(HourModStep(0, t), 17);
}

TEST(DateTime, NamesInTheLanguages) {
    struct {
        int lang, month;
        const char* name;
    } months[] = {{1, 3, "M\xE4rz"}, {2, 5, "May"},      {6, 12, "December"}, {3, 9, "Septiembr"},
                  {4, 1, "Janvier"}, {4, 2, "February"}, {5, 7, "Iuglio"},    {7, 3, "Mar\xE7o"}};
    // The arguments are month, case flag, length and language. A length of 0 gives the whole name,
    // a case flag of 1 gives capitals, and months outside 1-12 give an empty string.
    for (auto& c : months) EXPECT_EQ(MonthName(c.month, 0, 0, c.lang), c.name) << c.lang << "/" << c.month;
    EXPECT_EQ(MonthName(3, 1, 3, 1), "M\xC4R");
    EXPECT_EQ(MonthName(0, 0, 0, 1), "");
    EXPECT_EQ(MonthName(13, 0, 0, 1), "");

    // 18 July 2004 was a Sunday, which makes 21 July a Wednesday.
    const double sunday = EncodeDate(2004, 7, 18), wednesday = EncodeDate(2004, 7, 21);
    EXPECT_EQ(DayName(0, 0, sunday, 1), "Sonntag");
    EXPECT_EQ(DayName(1, 2, sunday, 2), "SU");
    EXPECT_EQ(DayName(0, 0, wednesday, 3), "Mi\xE9rcoles");
    EXPECT_EQ(DayName(1, 0, wednesday, 3), "MI\xC9RCOLES");
    EXPECT_EQ(DayName(0, 0, EncodeDate(2004, 7, 20), 7),
              "Ter\xE7"
              "a-f.");
    EXPECT_EQ(DayName(0, 0, wednesday, 4), "Mercredi");
    EXPECT_EQ(DayName(0, 0, wednesday, 5), "Mercoledi");
}

TEST(DateTime, MonthLabelsFollowTheCurrentLanguage) {
    // The language is shared by the whole process, so it is saved here and restored at the end.
    // The three-argument MonthName below uses it.
    const int saved = DateLanguage();
    SetDateLanguage(2);
    EXPECT_EQ(MonthName(7, 0, 3), "Jul");
    EXPECT_EQ(MonthYearLabel(0, 3, EncodeDate(2004, 7, 3)), "Jul04");
    struct {
        double a, b;
        int upper;
        const char* out;
    } cases[] = {
        {EncodeDate(2004, 7, 3), EncodeDate(2004, 7, 30), 0, "Jul04"},
        {EncodeDate(2004, 1, 3), EncodeDate(2004, 2, 3), 0, "Jan/Feb04"},
        {EncodeDate(2003, 12, 3), EncodeDate(2004, 1, 3), 1, "DEC03/JAN04"},
    };
    for (auto& c : cases) EXPECT_EQ(DateRangeLabel(c.upper, 3, c.a, c.b), c.out);
    SetDateLanguage(1);
    EXPECT_EQ(MonthYearLabel(0, 3, EncodeDate(2004, 3, 3)),
              "M\xE4r"
              "04");
    SetDateLanguage(saved);
}

TEST(DateTime, WaitUntilEndsWhenAbortIsSetDuringTheWait) {
    AbortFlag = true;  // a request left from earlier work is cleared on entry
    bool fired = false;
    // The flag is set from inside the wait, 30 ms in, which can only happen if WaitUntil runs the
    // event loop.
    QTimer::singleShot(30, [&fired] {
        fired = true;
        SetAbortFlag();
    });
    WaitUntil(GetNow() + 1.0);  // a day ahead: only the flag can end it
    EXPECT_TRUE(fired);
    // The flag stays set after the wait returns, so it is cleared here for later tests.
    EXPECT_TRUE(AbortFlag);
    AbortFlag = false;
}

TEST(DateTime, WaitUntilFollowsTheClock) {
    // The fixed clock never moves on its own: the wait ends only because the timer puts it 61
    // seconds ahead, past a target that is 60 seconds ahead.
    platform::FixedClock clock(QDateTime(QDate(2004, 7, 15), QTime(12, 0), Qt::UTC));
    platform::SetCurrentClock(&clock);
    const double target = GetNow() + 60 / 86400.0;
    bool abort = false;
    QTimer::singleShot(20, [&clock] { clock.AdvanceSeconds(61); });
    // The abort variable given to WaitUntil ends the wait after five seconds if the clock fails
    // to. The check below shows the clock ended it, not this timer.
    QTimer::singleShot(5000, [&abort] { abort = true; });  // safety net only
    WaitUntil(target, abort);
    EXPECT_FALSE(abort);
    EXPECT_GE(GetNow(), target);
    // nullptr puts the real clock back for later tests.
    platform::SetCurrentClock(nullptr);
}

TEST(DateTime, WaitsProcessEvents) {
    bool fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    // A zero-delay timer runs only when the event loop runs, so this shows that WaitMilliseconds
    // processes events.
    WaitMilliseconds(30);
    EXPECT_TRUE(fired);
    WaitSeconds(0);  // returns at once
}
