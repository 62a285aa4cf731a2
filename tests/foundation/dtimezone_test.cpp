/*
 * Checks TTimeZone daylight-saving rules: the switch instants, conversion between UTC and local
 * time, zone names and labels in each language, the current time under both clock modes, and
 * reading and writing the zone's ini file. A rule is an offset plus a begin and an end, each given
 * as the nth Sunday of a month and an hour in UTC. Zone builds such a rule from its parts, and
 * Europe and Usa give the two rules that the reference tables cover. Tests that swap the clock,
 * the date language, the home directory, the TZ variable or GlobalTimeZone set them back before
 * they end.
 */
#include "foundation/dtimezone.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "date_tables.h"
#include "foundation/dtime.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "support/test_support.h"

using namespace nv;

namespace {

// The offset is set through TZSetOffsetHours, which takes hours. The other fields are copied as
// given.
TTimeZone Zone(double hours, bool dst, int bs, int bm, int bh, int es, int em, int eh) {
    TTimeZone tz;
    TZSetOffsetHours(tz, hours);
    tz.daylightSaving = dst;
    tz.beginSunday = bs;
    tz.beginMonth = bm;
    tz.beginHour = bh;
    tz.endSunday = es;
    tz.endMonth = em;
    tz.endHour = eh;
    return tz;
}

// The rules as configured for Berlin and New York (switch hours in UTC).
TTimeZone Europe() {
    // Offset +1 and the 5th Sunday of March and October at 01:00. A 5 means the last Sunday:
    // February 2009 has only four, and the 5th comes out as the 22nd.
    return Zone(1, true, 5, 3, 1, 5, 10, 1);
}
TTimeZone Usa() {
    // Offset -5, switching on the second Sunday of March at 07:00 and back on the first Sunday of
    // November at 06:00.
    return Zone(-5, true, 2, 3, 7, 1, 11, 6);
}

double Key(const std::string& key) {
    return YYYYMMDDhhnnToDateTime(key);
}
double Utc(int y, int m, int d, int h = 0) {
    return EncodeDate(y, m, d) + h / 24.0;
}

// One second as a fraction of a day, used to probe the instant just before a switch.
constexpr double kSecond = 1 / 86400.0;

}  // namespace

// Switch instants of the European and US rules against zdump.
TEST(TimeZone, SwitchInstantsAgainstZdump) {
    const auto rows = nv::test::ReadDateTable("dst_transitions.tsv");
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) {
        SCOPED_TRACE(r[0] + " " + r[1]);
        // Column 0 picks the rule, and columns 2 and 3 hold the begin and end instants for the
        // year.
        const TTimeZone tz = r[0] == "europe" ? Europe() : Usa();
        const double begin = Key(r[2]), end = Key(r[3]);
        // NthSundayOfMonth returns midnight of that Sunday, so it must equal the switch instant
        // cut to its day.
        EXPECT_EQ(NthSundayOfMonth(tz.beginSunday, tz.beginMonth, begin), std::trunc(begin));
        EXPECT_EQ(NthSundayOfMonth(tz.endSunday, tz.endMonth, end), std::trunc(end));
        // Summer time includes its begin instant and excludes its end instant.
        EXPECT_FALSE(IsDaylightSaving(tz, begin - kSecond));
        EXPECT_TRUE(IsDaylightSaving(tz, begin));
        EXPECT_TRUE(IsDaylightSaving(tz, end - kSecond));
        EXPECT_FALSE(IsDaylightSaving(tz, end));
    }
}

// UTC <-> local around every switch and at random instants, against dateutil.
TEST(TimeZone, ConversionsAgainstDateutil) {
    const auto rows = nv::test::ReadDateTable("dst_samples.tsv");
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) {
        SCOPED_TRACE(r[0] + " " + r[1]);
        const TTimeZone tz = r[0] == "europe" ? Europe() : Usa();
        EXPECT_EQ(DateTimeToYYYYMMDDhhnnss(UTCToLocal(tz, Key(r[1]))), r[2]);
        // Column 3 marks local times that map back to a single UTC instant. Times in the repeated
        // or the skipped hour are checked one way only.
        if (r[3] == "1") {
            EXPECT_EQ(DateTimeToYYYYMMDDhhnnss(LocalToUTC(tz, Key(r[2]))), r[1]);
        }
    }
}

TEST(TimeZone, LocalTimesAtTheSwitches) {
    const TTimeZone tz = Europe();
    // the repeated hour of the autumn switch is read as daylight-saving time
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(LocalToUTC(tz, Key("200410310230"))), "200410310030");
    // 03:00 local is past the repeated hour, so standard time (+1) applies and gives 02:00 UTC.
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(LocalToUTC(tz, Key("200410310300"))), "200410310200");
    // the hour skipped in spring is taken as daylight-saving time
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(LocalToUTC(tz, Key("200403280230"))), "200403280030");
}

TEST(TimeZone, RulesAndOffsets) {
    // daylight saving off: the offset alone, summer or winter
    const TTimeZone plain = Zone(-5, false, 5, 3, 1, 5, 10, 1);
    for (double t : {Utc(2004, 1, 15, 12), Utc(2004, 7, 15, 12)}) {
        EXPECT_DOUBLE_EQ(UTCToLocal(plain, t), t - 5 / 24.0);
        EXPECT_DOUBLE_EQ(LocalToUTC(plain, t - 5 / 24.0), t);
    }
    // default rule
    TTimeZone def;
    def.daylightSaving = true;
    EXPECT_FALSE(IsDaylightSaving(def, Utc(2004, 3, 1)));
    EXPECT_TRUE(IsDaylightSaving(def, Utc(2004, 7, 1)));
    // a period across the turn of the year
    const TTimeZone south = Zone(10, true, 1, 10, 16, 1, 4, 16);
    EXPECT_TRUE(IsDaylightSaving(south, Utc(2004, 12, 15)));
    EXPECT_TRUE(IsDaylightSaving(south, Utc(2004, 2, 15)));
    EXPECT_FALSE(IsDaylightSaving(south, Utc(2004, 7, 15)));
    // half-hour zone
    const TTimeZone india = Zone(5.5, false, 5, 3, 1, 5, 10, 1);
    // 12:00 UTC plus 5.5 hours is 17:30.
    EXPECT_NEAR(UTCToLocal(india, Utc(2004, 7, 15, 12)), Utc(2004, 7, 15, 17) + 0.5 / 24, 1e-9);
}

TEST(TimeZone, NthSundayOfMonth) {
    // 1 June 2008 and 1 February 2009 were Sundays: the first day counts
    struct {
        int n, month;
        double in, out;
    } cases[] = {
        {1, 6, Utc(2008, 3, 3), Utc(2008, 6, 1)},    {2, 6, Utc(2008, 1, 1), Utc(2008, 6, 8)},
        {3, 6, Utc(2008, 12, 31), Utc(2008, 6, 15)}, {1, 2, Utc(2009, 5, 5), Utc(2009, 2, 1)},
        {5, 2, Utc(2009, 5, 5), Utc(2009, 2, 22)},   {4, 2, Utc(2009, 5, 5), Utc(2009, 2, 15)},
        {5, 12, Utc(2004, 1, 1), Utc(2004, 12, 26)}, {5, 10, Utc(2004, 1, 1), Utc(2004, 10, 31)},
        {1, 7, Utc(2004, 1, 1), Utc(2004, 7, 4)},
    };
    for (auto& c : cases) EXPECT_EQ(NthSundayOfMonth(c.n, c.month, c.in), c.out) << c.n << "/" << c.month;

    platform::FixedClock clock(QDateTime(QDate(2004, 7, 15), QTime(12, 0), Qt::UTC));
    platform::SetCurrentClock(&clock);
    // n of 0 or 6 is outside 1-5 and returns the current time, which the fixed clock makes exact.
    EXPECT_EQ(NthSundayOfMonth(0, 6, Utc(2008, 1, 1)), GetNow());
    EXPECT_EQ(NthSundayOfMonth(6, 6, Utc(2008, 1, 1)), GetNow());
    platform::SetCurrentClock(nullptr);
}

TEST(TimeZone, Labels) {
    const int saved = DateLanguage();
    const double winter = Utc(2004, 1, 15), summer = Utc(2004, 7, 15);
    struct {
        int lang;
        TTimeZone tz;
        double t;
        const char *name, *label;
    } cases[] = {
        {1, Europe(), winter, "MEZ", "MEZ=UTC+1h"},
        {1, Europe(), summer, "MESZ", "MESZ=UTC+2h"},
        {2, Europe(), summer, "CEST", "CEST=UTC+2h"},
        {2, Zone(-5, false, 5, 3, 1, 5, 10, 1), summer, "LT", "LT=UTC-5h"},
        {1, Zone(-5, false, 5, 3, 1, 5, 10, 1), summer, "GZ", "GZ=UTC-5h"},
        {2, Usa(), summer, "LDST", "LDST=UTC-4h"},
        {2, Zone(0, false, 5, 3, 1, 5, 10, 1), summer, "UTC", ""},
        {2, Zone(-1, true, 5, 3, 1, 5, 10, 1), summer, "LDST", ""},
        {2, Zone(5.5, false, 5, 3, 1, 5, 10, 1), summer, "LT", "LT=UTC+5.5h"},
    };
    // The name depends on the language and on whether t falls in summer time. An effective offset
    // of zero gives an empty label, as for -1 with summer time in July.
    for (auto& c : cases) {
        SetDateLanguage(c.lang);
        EXPECT_EQ(TZZoneName(c.tz, c.t), c.name);
        EXPECT_EQ(TZZoneLabel(c.tz, c.t), c.label);
    }
    SetDateLanguage(1);
    // LMTLabel puts the name between the two strings given, and the name follows the language.
    EXPECT_EQ(LMTLabel("(", ")"), "(MOZ)");
    EXPECT_EQ(UTCLabel(" ", ""), " UTC");
    SetDateLanguage(3);
    EXPECT_EQ(LMTLabel("(", ")"), "(LMT)");
    SetDateLanguage(saved);
}

TEST(TimeZone, CurrentTimeFollowsTheClockMode) {
    platform::FixedClock clock(QDateTime(QDate(2004, 7, 15), QTime(23, 30, 5), Qt::UTC));
    platform::SetCurrentClock(&clock);
    const double pc = GetNow();
    TTimeZone tz = Europe();
    // Mode 0 reads the computer clock as UTC and works out local time; mode 1 reads it as local
    // time and works out UTC.
    tz.clockMode = 0;
    EXPECT_DOUBLE_EQ(NowUTC(tz), pc);
    EXPECT_DOUBLE_EQ(NowLocal(tz), UTCToLocal(tz, pc));
    EXPECT_EQ(TodayUTC(tz), std::trunc(pc));
    EXPECT_EQ(UTCTimeStamp(tz), DateTimeToYYYYMMDDhhnnss(pc));
    // 23:30 on 15 July plus one day gives the 8-digit key 20040716.
    EXPECT_EQ(UTCDateStrPlusDays(tz, 1), DateTimeToYYYYMMDDhhnn(pc + 1).substr(0, 8));
    tz.clockMode = 1;
    EXPECT_DOUBLE_EQ(NowLocal(tz), pc);
    EXPECT_NEAR(NowUTC(tz), LocalToUTC(tz, pc), 1e-9);

    // the program's record
    const TTimeZone saved = GlobalTimeZone();
    // GlobalTimeZone returns a reference, which the overloads without a zone read.
    GlobalTimeZone() = tz;
    EXPECT_NEAR(NowUTC(), LocalToUTC(tz, pc), 1e-9);
    EXPECT_DOUBLE_EQ(NowLocal(), pc);
    // 23:30:05 local minus the two summer hours is 21:30:05 UTC, still on the 15th.
    EXPECT_EQ(TodayUTC(), std::trunc(LocalToUTC(tz, pc)));
    GlobalTimeZone() = saved;
    platform::SetCurrentClock(nullptr);
}

TEST(TimeZone, IniFile) {
    nv::test::TempDir dir;
    TTimeZone tz;
    tz.iniFile = dir.filePath("daylight.ini").toStdString();
    TZSetOffsetHours(tz, -3.5);
    tz.daylightSaving = true;
    tz.beginSunday = 2;
    tz.endHour = 6;

    // a missing file is written with the current values
    LoadTimeZoneIni(tz);
    EXPECT_EQ(nv::test::ReadFileBytes(tz.iniFile),
              "[TIMEZONE]\r\nzone=-3.5\r\ndaylight_saving=on\r\n\r\n[BEGIN_DAYLIGHT_SAVING]\r\nsunday=2\r\n"
              "month=3\r\ntime=1\r\n\r\n[END_DAYLIGHT_SAVING]\r\nsunday=5\r\nmonth=10\r\ntime=6\r\n\r\n"
              "[EOI]\r\n");
    TTimeZone back;
    back.iniFile = tz.iniFile;
    LoadTimeZoneIni(back);
    EXPECT_DOUBLE_EQ(back.offset, tz.offset);
    EXPECT_TRUE(back.daylightSaving);
    EXPECT_EQ(back.beginSunday, 2);
    EXPECT_EQ(back.endHour, 6);

    // case, comments, bad values and everything after [EOI]
    ASSERT_TRUE(nv::test::WriteFileBytes(tz.iniFile,
                                         "REM zone settings\n[TimeZone]\n  Zone=2\nDAYLIGHT_SAVING=ON\n"
                                         "[Begin_Daylight_Saving]\nsunday=9\nmonth=4\ntime=x\n"
                                         "[end_daylight_saving]\r\nmonth=9\r\n[eoi]\r\n[TIMEZONE]\nzone=7"));
    TTimeZone read;
    read.iniFile = tz.iniFile;
    LoadTimeZoneIni(read);
    // Section and key names match in any case and after leading spaces, REM lines are skipped, and
    // the zone=7 after [eoi] is never read.
    EXPECT_EQ(TZOffsetHours(read), 2);
    EXPECT_TRUE(read.daylightSaving);
    // sunday=9 and time=x are rejected, so the defaults 5 and 1 stay.
    EXPECT_EQ(read.beginSunday, 5);
    EXPECT_EQ(read.beginMonth, 4);
    EXPECT_EQ(read.beginHour, 1);
    EXPECT_EQ(read.endMonth, 9);
}

// The zone's name (the title of the zone dialog) in the language of the program, not of
// the system.
TEST(TimeZone, TheSystemZoneIsNamedInTheProgramsLanguage) {
    // isNull tells an unset TZ from an empty one, so the variable can be restored as it was.
    const QByteArray savedTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    const int savedLanguage = DateLanguage();
    SetDateLanguage(1);
    const std::string german = SystemZoneName();
    SetDateLanguage(2);
    const std::string english = SystemZoneName();
    SetDateLanguage(savedLanguage);
    if (savedTz.isNull()) qunsetenv("TZ");
    else qputenv("TZ", savedTz);
    // Only parts of the names are checked, because the full wording comes from the system's zone
    // data.
    EXPECT_NE(german.find("Mitteleurop"), std::string::npos) << german;
    EXPECT_NE(english.find("Central European"), std::string::npos) << english;
}

TEST(TimeZone, InitTakesTheSystemZone) {
    nv::test::TempDir dir;
    // InitTimeZone places the ini file in the home directory, under the given name with ".ini"
    // added.
    platform::SetHomeDirectory(dir.path().toStdString());
    TTimeZone tz;
    InitTimeZone(tz, "daylight");
    EXPECT_EQ(tz.iniFile, dir.filePath("daylight.ini").toStdString());
    EXPECT_FALSE(SystemZoneName().empty());
    EXPECT_FALSE(tz.daylightSaving);
    EXPECT_EQ(tz.beginMonth, 3);
    EXPECT_EQ(tz.endMonth, 10);
    // The clock mode is 1 when the system zone has an offset from UTC and 0 when it has none.
    EXPECT_EQ(tz.clockMode, std::fabs(tz.offset) > 0.001 ? 1 : 0);
    platform::SetHomeDirectory("");
}
