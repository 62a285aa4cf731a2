#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "astro/dastro.h"
#include "astro/matlib.h"
#include "astro/timlib.h"
#include "foundation/dtime.h"
#include "reference_table.h"

using namespace nv;

namespace {

TDateTime DateOf(int year, int month, int day) { return EncodeDate(year, month, day); }

// Hours of the UTC day as the reference gives them, 99 for none.
void ExpectEvent(double got, double want, double tolMinutes, const std::string& what) {
    if (want == kNoAstroEvent) {
        EXPECT_EQ(got, kNoAstroEvent) << what;
        return;
    }
    EXPECT_NEAR(got, want, tolMinutes / 60.0) << what;
}

void ExpectSlot(const TRiseSet& got, const std::vector<double>& row, std::size_t col,
                double tolMinutes, const std::string& what) {
    if (row[col + 3] == 0.0) return;  // grazing passage or event at the day boundary
    ExpectEvent(got.Rise, row[col], tolMinutes, what + " rise");
    ExpectEvent(got.Set, row[col + 1], tolMinutes, what + " set");
    EXPECT_NEAR(got.Duration, row[col + 2], 2.0 * tolMinutes / 60.0) << what << " duration";
}

std::string LangText(int n) {
    static const std::map<int, std::string> texts = {
        {686, "Sunrise "}, {687, "Sunset "}, {688, "Day length "},
        {689, "No sunrise."}, {690, "No sunset."}};
    auto it = texts.find(n);
    return it == texts.end() ? std::string() : it->second;
}

}  // namespace

// Against PyEphem over 440 places and UTC days (latitudes to 65 degrees and polar days and
// nights beyond, both sides of the date line): the series place the Sun's events within one
// minute and the Moon's within two; a duration within the sum of its two events' tolerances.
TEST(DayEvents, SunTwilightAndMoonAgreeWithReference) {
    const auto rows = test::ReadAstroTable("events.txt");
    ASSERT_GE(rows.size(), 400u);
    for (const auto& r : rows) {
        ASSERT_EQ(r.size(), 17u);
        const int y = static_cast<int>(r[0]), m = static_cast<int>(r[1]), d = static_cast<int>(r[2]);
        const double lat = r[3], lon = r[4];
        std::ostringstream where;
        where << y << "-" << m << "-" << d << " at " << lat << " " << lon;
        TSunMoon rec;
        SunMoonDayEvents(rec, lon, lat, 0.0, DateOf(y, m, d) + 0.7);
        EXPECT_EQ(rec.Day, d);
        EXPECT_EQ(rec.Longitude, -lon);
        ExpectSlot(rec.Events[1], r, 5, 1.0, where.str() + " sun");
        ExpectSlot(rec.Events[2], r, 9, 1.0, where.str() + " civil twilight");
        const TRiseSet moon =
            DayRiseSet(TAstroBody::Moon, MjdFromDate(d, m, y, 0.0), -lon, lat, SinH0Moon());
        ExpectSlot(moon, r, 13, 2.0, where.str() + " moon");
    }
}

// Polar day and night, a day with only a sunrise, a far-east place whose UTC sunset comes
// before its sunrise, white nights, and local days of a zone; reference times from PyEphem.
TEST(DayEvents, EdgeDaysAndZones) {
    struct Case {
        const char* name;
        double lat, lon;
        int y, m, d;
        double zone;
        TRiseSet sun, civil;
        const char* text;  // SunRiseSetText of the UTC day, starting from "caller"
    };
    const Case cases[] = {
        {"polar day", 80, 0, 2024, 6, 21, 0, {99, 99, 24}, {99, 99, 24}, "No sunset."},
        {"polar night", 80, 0, 2024, 12, 21, 0, {99, 99, 0}, {99, 99, 0}, "No sunrise."},
        {"rise only", 66, -30, 2024, 5, 21, 0, {3.9304, 99, 20.0696}, {99, 99, 24}, "caller"},
        {"first sunrise late in the day", 68.5, 180, 2024, 1, 8, 0, {23.6751, 99, 0.3249},
         {21.2307, 2.9570, 5.7263}, "caller"},
        {"set before rise", 18.7026, 102.5887, 2017, 3, 14, 0, {23.3009, 11.3183, 12.0174},
         {22.9374, 11.6821, 12.7447}, "Sunrise 23:18z Sunset 11:19z Day length 12:01"},
        {"single digits", 30.2416, 8.5029, 1986, 5, 14, 0, {4.5503, 18.1989, 13.6486},
         {4.1146, 18.6356, 14.5210}, "Sunrise 4:33z Sunset 18:12z Day length 13:39"},
        {"white night", 62.0349, -168.1581, 1985, 6, 8, 0, {13.4665, 8.9156, 19.4490},
         {99, 99, 24}, nullptr},
        {"zone +10", -33.87, 151.21, 2024, 1, 1, 10, {4.7853, 19.1547, 14.3694},
         {4.3015, 19.6380, 15.3364}, nullptr},
        {"zone +1", 52.52, 13.40, 2024, 3, 31, 1, {5.7045, 18.6607, 12.9562},
         {5.1271, 19.2406, 14.1136}, nullptr},
    };
    const double tol = 1.0 / 60.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSunMoon rec;
        SunMoonDayEvents(rec, c.lon, c.lat, c.zone, DateOf(c.y, c.m, c.d) + 0.99);
        EXPECT_EQ(rec.Year, c.y);
        EXPECT_EQ(rec.Month, c.m);
        EXPECT_EQ(rec.Day, c.d);
        EXPECT_EQ(rec.Latitude, c.lat);
        for (int k : {1, 2}) {
            const TRiseSet& want = k == 1 ? c.sun : c.civil;
            const TRiseSet& got = rec.Events[k];
            if (want.Rise == 99) EXPECT_EQ(got.Rise, 99.0) << k;
            else EXPECT_NEAR(got.Rise, want.Rise, tol) << k;
            if (want.Set == 99) EXPECT_EQ(got.Set, 99.0) << k;
            else EXPECT_NEAR(got.Set, want.Set, tol) << k;
            EXPECT_NEAR(got.Duration, want.Duration, 2 * tol) << k;
        }
        if (c.zone == 0.0) {
            double rise = 0, set = 0, len = 0;
            SunRiseSetTimes(rec, rise, set, DateOf(c.y, c.m, c.d), c.lat, c.lon, len);
            EXPECT_EQ(rise, rec.Events[1].Rise);
            EXPECT_EQ(set, rec.Events[1].Set);
            EXPECT_EQ(len, rec.Events[1].Duration);
        }
        if (c.text) {
            std::string text = "caller";
            SunRiseSetText(rec, text, DateOf(c.y, c.m, c.d), c.lat, c.lon, LangText);
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST(DayEvents, TextReplacesEveryPointOfTheLine) {
    TSunMoon rec;
    std::string text;
    SunRiseSetText(rec, text, DateOf(1986, 5, 14), 30.2416, 8.5029,
                   [](int n) { return n == 688 ? std::string("Day l. ") : LangText(n); });
    EXPECT_EQ(text, "Sunrise 4:33z Sunset 18:12z Day l: 13:39");
}

// Grazing rises and sets at 49-78 degrees (PyEphem): the Sun, or a twilight's depth, climbs
// or sinks at less than 0.04 degrees a minute. At the time found the series' own altitude
// is the threshold (the two-hour parabolas alone missed it by up to 38"), and the time lies
// within a minute of the reference, or, where the Sun moves slower, within the time it
// takes for the 40" that the low-precision series may be off.
TEST(DayEvents, GrazingEventsLieOnTheThreshold) {
    const auto rows = test::ReadAstroTable("grazing.txt");
    ASSERT_GE(rows.size(), 70u);
    const double h0[] = {0.0, -50.0 / 60.0, -6.0, -12.0, -18.0};
    for (const auto& r : rows) {
        ASSERT_EQ(r.size(), 10u);
        const int kind = static_cast<int>(r[0]);
        const int y = static_cast<int>(r[1]), m = static_cast<int>(r[2]), d = static_cast<int>(r[3]);
        const double lat = r[4], lon = r[5];
        std::ostringstream where;
        where << "kind " << kind << " " << y << "-" << m << "-" << d << " at " << lat << " " << lon;
        const double mjd0 = MjdFromDate(d, m, y, 0.0);
        const TRiseSet ev = DayRiseSet(TAstroBody::Sun, mjd0, -lon, lat, SinDeg(h0[kind]));
        for (int k = 0; k < 2; ++k) {
            const double got = k == 0 ? ev.Rise : ev.Set, want = r[6 + 2 * k], rate = r[7 + 2 * k];
            const std::string what = where.str() + (k == 0 ? " rise" : " set");
            if (want == kNoAstroEvent) {
                EXPECT_EQ(got, kNoAstroEvent) << what;
                continue;
            }
            ASSERT_NE(got, kNoAstroEvent) << what;
            const double altitude =
                ArcSinDeg(SinAltitude(TAstroBody::Sun, mjd0, got, -lon, SinDeg(lat), CosDeg(lat)));
            EXPECT_NEAR(altitude, h0[kind], 0.5 / 3600.0) << what;
            const double tolMinutes = std::max(1.0, 40.0 / 3600.0 / rate);
            EXPECT_NEAR(got, want, tolMinutes / 60.0) << what << " rate " << rate;
        }
    }
}
