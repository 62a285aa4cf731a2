#pragma once
// The time-zone record: all times are held in UTC, local time serves display
// and input only. The daylight-saving switch instants are hours in UTC on the
// chosen Sunday of the month.
#include <cstdint>
#include <string>

#include "foundation/dtime.h"

namespace nv {

struct TTimeZone {
    double offset = 0;     // local minus UTC in days
    int beginSunday = 5;   // 1..3 first..third, 4 second-to-last, 5 last Sunday
    int endSunday = 5;
    int beginMonth = 3;
    int endMonth = 10;
    int beginHour = 1;  // UTC hour of the switch on that Sunday
    int endHour = 1;
    std::int16_t clockMode = 0;  // 0: the PC clock runs UTC, 1: it runs local time
    bool daylightSaving = false;
    std::string iniFile;  // native path of the record's INI file
};

// The program's one record (file "daylight.ini" in the home directory),
// initialised on first use.
TTimeZone& GlobalTimeZone();

// Defaults, the system's standard offset, INI path HomeDir + name + ".ini".
void InitTimeZone(TTimeZone& tz, const std::string& name);
// The system's zone name, cp1252; asked only where it is shown (its look-up
// loads the zone names of every language).
std::string SystemZoneName();
// Reads the INI file; a file that cannot be opened is written with the current values.
void LoadTimeZoneIni(TTimeZone& tz);
// Reads the INI file and writes nothing; false when it cannot be opened (tz unchanged).
bool ReadTimeZoneIni(TTimeZone& tz);
// Reads the program record's file again.
void LoadTimeZoneIni();
// Writes the INI file (replaced atomically); false (why saying why) when it cannot be written.
bool SaveTimeZoneIni(const TTimeZone& tz, std::string* why = nullptr);

int TZOffsetHours(const TTimeZone& tz);
void TZSetOffsetHours(TTimeZone& tz, double hours);
// The offset in hours as written to the INI file and labels: "1", "-5", "5.5", "5.75".
std::string TZOffsetHoursText(const TTimeZone& tz);

TDateTime NowUTC(const TTimeZone& tz);
TDateTime NowLocal(const TTimeZone& tz);
TDateTime TodayUTC(const TTimeZone& tz);
// The same through the program's record.
TDateTime NowUTC();
TDateTime NowLocal();
TDateTime TodayUTC();
// "yyyymmdd" of NowUTC + days.
std::string UTCDateStrPlusDays(const TTimeZone& tz, double days);
// "yyyymmddhhnnss" of NowUTC.
std::string UTCTimeStamp(const TTimeZone& tz);

TDateTime UTCToLocal(const TTimeZone& tz, TDateTime utc);
TDateTime LocalToUTC(const TTimeZone& tz, TDateTime local);
// sign +1: t is UTC, gives local time; sign -1: t is local time, gives UTC.
TDateTime ShiftTime(const TTimeZone& tz, int sign, TDateTime t);

// True when daylight saving holds at the UTC instant t.
bool IsDaylightSaving(const TTimeZone& tz, TDateTime utc);
// The same for a local wall-clock time (the repeated hour counts as daylight saving).
bool IsDaylightSavingLocal(const TTimeZone& tz, TDateTime local);
// 00:00 of the n-th Sunday of the month in t's year: n = 1..3 counted from the
// first day of the month, 4 the second-to-last, 5 the last; the current PC time
// for n outside 1..5 or a month outside 1..12.
TDateTime NthSundayOfMonth(int n, int month, TDateTime t);

// prefix + label + suffix; German (language 1) or international label.
std::string UTCLabel(const std::string& prefix, const std::string& suffix);
std::string LTLabel(const std::string& prefix, const std::string& suffix);
std::string LMTLabel(const std::string& prefix, const std::string& suffix);
std::string CETLabel(const std::string& prefix, const std::string& suffix);
std::string CESTLabel(const std::string& prefix, const std::string& suffix);

// "UTC", CET, CEST, LT or "LDST" for the zone at the UTC instant t.
std::string TZZoneName(const TTimeZone& tz, TDateTime utc);
// e.g. "MEZ=UTC+1h"; empty when local time equals UTC at t.
std::string TZZoneLabel(const TTimeZone& tz, TDateTime utc);

}  // namespace nv
