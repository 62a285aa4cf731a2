/*
 * Keeps the time-zone record (offset from UTC, daylight-saving rule, PC clock mode, INI path),
 * stores it as an INI file, and converts between UTC and local time. GlobalTimeZone builds the
 * program's record on first use from the system's standard offset, and LoadTimeZoneIni then
 * overrides that record from the file. Every conversion goes through ShiftTime, which applies the
 * offset plus one hour whenever InPeriod finds daylight saving. InPeriod builds the yearly switch
 * instants with NthSundayOfMonth. NowUTC and NowLocal read the PC clock and use clockMode to
 * decide which side needs shifting.
 */
#include "foundation/dtimezone.h"

#include <QLocale>
#include <QTimeZone>
#include <cmath>
#include <sstream>

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/numeric.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/filecache.h"
#include "platform/paths.h"

namespace nv {

namespace {

// One hour as a fraction of a day, the unit of TDateTime.
constexpr double kHour = 1.0 / 24.0;


// Hours of a whole number of minutes: "1", "-5", "5.5", "5.75".
std::string HoursText(int minutes) {
    // Whole hours print as an integer. Otherwise the value is printed with two decimals and
    // trailing zeros are stripped, e.g. 330 minutes gives "5.50" and then "5.5".
    if (minutes % 60 == 0) return std::to_string(minutes / 60);
    std::string s = FormatFixed(minutes / 60.0, 2);
    while (s.back() == '0') s.pop_back();
    return s;
}

int OffsetMinutes(const TTimeZone& tz) {
    // Offset in days times 1440, rounded half-even to whole minutes, e.g. 1/24 gives 60.
    return RoundHalfEven(tz.offset * kMinutesPerDay, 0);
}

// Writes out only for a value that parses and lies in low..high, so a bad INI value keeps the
// field's previous setting.
bool ReadInt(const std::string& text, int low, int high, int& out) {
    int v = 0;
    if (!ParseInt(Trim(text), v) || v < low || v > high) return false;
    out = v;
    return true;
}

std::string Label(const std::string& prefix, const char* german, const char* other,
                  const std::string& suffix) {
    return prefix + (DateLanguage() == 1 ? german : other) + suffix;
}

}  // namespace

// The function-local static is initialised once, on the first call, and every caller then shares
// that same record.
TTimeZone& GlobalTimeZone() {
    static TTimeZone tz = [] {
        TTimeZone t;
        InitTimeZone(t, "daylight");
        return t;
    }();
    return tz;
}

void InitTimeZone(TTimeZone& tz, const std::string& name) {
    // Reset to the struct defaults first, so no earlier setting survives a re-initialisation.
    tz = TTimeZone{};
    tz.iniFile = platform::ResolvePath(name + ".ini");
    const QTimeZone system = QTimeZone::systemTimeZone();
    // The standard offset, without daylight saving, in seconds is turned into days. With no valid
    // system zone the offset stays 0.
    if (system.isValid()) tz.offset = system.standardTimeOffset(platform::CurrentClock().NowUtc()) / kSecondsPerDay;
    // A system offset beyond 0.001 day (about 86 s) marks the PC clock as running local time;
    // otherwise it is taken as UTC.
    tz.clockMode = std::fabs(tz.offset) > 0.001 ? 1 : 0;
}

std::string SystemZoneName() {
    std::string name;
    const QTimeZone system = QTimeZone::systemTimeZone();
    // in the language of the program, not of the system
    const QLocale locale(DateLanguage() == 1 ? QLocale::German : QLocale::English);
    if (system.isValid())
        name = platform::ToCp1252(
            system.displayName(platform::CurrentClock().NowUtc(), QTimeZone::LongName, locale));
    // Falls back to a language text when Qt yields no name.
    return name.empty() ? GetLangText(1446) : name;
}

void LoadTimeZoneIni(TTimeZone& tz) {
    // A missing or unreadable file is written with the current values.
    if (!ReadTimeZoneIni(tz)) SaveTimeZoneIni(tz);
}

bool ReadTimeZoneIni(TTimeZone& tz) {
    std::string bytes;
    if (!platform::ReadWholeFile(tz.iniFile, bytes)) return false;
    std::istringstream in(bytes);
    std::string section, line, key, value;
    for (;;) {
        // Values are trimmed and lower-cased before comparison, so "ON" also switches daylight
        // saving on.
        if (ReadIniEntry(in, line, key, value)) {
            value = Trim(value);
            LowerCaseDE(value);
            if (section == "[timezone]") {
                double hours = 0;
                // A zone outside ±14 hours or not numeric is ignored and the offset stays.
                if (key == "zone" && ParseDouble(value, hours) && std::fabs(hours) <= 14)
                    TZSetOffsetHours(tz, hours);
                else if (key == "daylight_saving")
                    tz.daylightSaving = value == "on";
            } else if (section == "[begin_daylight_saving]" || section == "[end_daylight_saving]") {
                // Both switch sections share one parser and differ only in which fields they fill.
                const bool begin = section == "[begin_daylight_saving]";
                if (key == "sunday")
                    ReadInt(value, 1, 5, begin ? tz.beginSunday : tz.endSunday);
                else if (key == "month")
                    ReadInt(value, 1, 12, begin ? tz.beginMonth : tz.endMonth);
                else if (key == "time")
                    ReadInt(value, 0, 23, begin ? tz.beginHour : tz.endHour);
            }
        } else if (line.find('[') != std::string::npos) {
            section = Trim(line);
            // The end marker stops reading even when more text follows.
            if (section == "[eoi]") break;
        }
        // Without an end marker, the end of the text ends the loop.
        if (AtEndOfText(in)) break;
    }
    return true;
}

void LoadTimeZoneIni() {
    LoadTimeZoneIni(GlobalTimeZone());
}

// Uses the same keys the reader expects, with CRLF line endings.
bool SaveTimeZoneIni(const TTimeZone& tz, std::string* why) {
    std::string text;
    const auto line = [&text](const std::string& s) { text += s + "\r\n"; };
    line("[TIMEZONE]");
    line("zone=" + TZOffsetHoursText(tz));
    line(std::string("daylight_saving=") + (tz.daylightSaving ? "on" : "off"));
    line("");
    line("[BEGIN_DAYLIGHT_SAVING]");
    line("sunday=" + std::to_string(tz.beginSunday));
    line("month=" + std::to_string(tz.beginMonth));
    line("time=" + std::to_string(tz.beginHour));
    line("");
    line("[END_DAYLIGHT_SAVING]");
    line("sunday=" + std::to_string(tz.endSunday));
    line("month=" + std::to_string(tz.endMonth));
    line("time=" + std::to_string(tz.endHour));
    line("");
    line("[EOI]");
    return platform::SaveFileAtomically(tz.iniFile, text, why, platform::SaveSync::Yes);
}

int TZOffsetHours(const TTimeZone& tz) {
    // Rounded to whole hours; fractional zones need TZOffsetHoursText.
    return RoundHalfEven(24 * tz.offset, 0);
}
void TZSetOffsetHours(TTimeZone& tz, double hours) {
    tz.offset = hours / 24.0;
}
std::string TZOffsetHoursText(const TTimeZone& tz) {
    return HoursText(OffsetMinutes(tz));
}

TDateTime NowUTC(const TTimeZone& tz) {
    const TDateTime pc = GetNow();
    // With clockMode 0 the PC clock already gives UTC; with 1 it gives local time and must be
    // shifted back.
    return tz.clockMode == 0 ? pc : LocalToUTC(tz, pc);
}

TDateTime NowLocal(const TTimeZone& tz) {
    const TDateTime pc = GetNow();
    return tz.clockMode == 0 ? UTCToLocal(tz, pc) : pc;
}

TDateTime TodayUTC(const TTimeZone& tz) {
    // Truncation gives 00:00 of the current UTC day.
    return std::trunc(NowUTC(tz));
}

TDateTime NowUTC() {
    return NowUTC(GlobalTimeZone());
}
TDateTime NowLocal() {
    return NowLocal(GlobalTimeZone());
}
TDateTime TodayUTC() {
    return TodayUTC(GlobalTimeZone());
}

std::string UTCDateStrPlusDays(const TTimeZone& tz, double days) {
    int y, m, d;
    DecodeDate(NowUTC(tz) + days, y, m, d);
    // Hour and minute 99 are left out by the formatter, so only "yyyymmdd" remains.
    return ComponentsToYYYYMMDDhhnn(y, m, d, 99, 99);
}

std::string UTCTimeStamp(const TTimeZone& tz) {
    return DateTimeToYYYYMMDDhhnnss(NowUTC(tz));
}

TDateTime UTCToLocal(const TTimeZone& tz, TDateTime utc) {
    return ShiftTime(tz, 1, utc);
}
TDateTime LocalToUTC(const TTimeZone& tz, TDateTime local) {
    return ShiftTime(tz, -1, local);
}

TDateTime ShiftTime(const TTimeZone& tz, int sign, TDateTime t) {
    // UTC to local judges daylight saving at the UTC instant; local to UTC judges it at the local
    // wall time.
    const bool dst = sign >= 0 ? IsDaylightSaving(tz, t) : IsDaylightSavingLocal(tz, t);
    const double s = sign >= 0 ? 1.0 : -1.0;
    // E.g. offset 1/24 in summer turns UTC 12:00 into local 14:00, and sign -1 turns 14:00 back
    // into 12:00.
    return t + s * tz.offset + (dst ? s * kHour : 0.0);
}

TDateTime NthSundayOfMonth(int n, int month, TDateTime t) {
    int year, m, d;
    DecodeDate(t, year, m, d);
    // The year bound keeps year + 1 encodable for December.
    if (n < 1 || n > 5 || month < 1 || month > 12 || year < 1 || year > 9998) return GetNow();
    if (n <= 3) {
        const TDateTime first = EncodeDate(year, month, 1);
        // Days to the first Sunday: DayOfWeek 1 (Sunday) gives 0, 4 (Wednesday) gives 4.
        return first + (8 - DayOfWeek(first)) % 7 + 7 * (n - 1);
    }
    // Last day of the month is the day before the 1st of the next month; December uses January of
    // the next year.
    const TDateTime last = month == 12 ? EncodeDate(year + 1, 1, 1) - 1 : EncodeDate(year, month + 1, 1) - 1;
    // Step back to Sunday, e.g. a Saturday (7) goes 6 days back.
    const TDateTime lastSunday = last - (DayOfWeek(last) - 1);
    return n == 5 ? lastSunday : lastSunday - 7;
}

namespace {
// Whether t lies in the daylight-saving period, with the switch instants moved
// by `beginShift` and `endShift` days into t's time scale.
bool InPeriod(const TTimeZone& tz, TDateTime t, double beginShift, double endShift) {
    if (!tz.daylightSaving) return false;
    const TDateTime begin =
        NthSundayOfMonth(tz.beginSunday, tz.beginMonth, t) + tz.beginHour * kHour + beginShift;
    const TDateTime end = NthSundayOfMonth(tz.endSunday, tz.endMonth, t) + tz.endHour * kHour + endShift;
    // Begin before end means a period inside the year. Otherwise the period wraps the year end,
    // and daylight saving holds outside the gap.
    if (begin < end) return begin <= t && t < end;
    return t >= begin || t < end;
}
}  // namespace

bool IsDaylightSaving(const TTimeZone& tz, TDateTime utc) {
    return InPeriod(tz, utc, 0, 0);
}

bool IsDaylightSavingLocal(const TTimeZone& tz, TDateTime local) {
    // the period begins in standard time and ends in daylight-saving time
    return InPeriod(tz, local, tz.offset, tz.offset + kHour);
}

std::string UTCLabel(const std::string& prefix, const std::string& suffix) {
    return Label(prefix, "UTC", "UTC", suffix);
}
std::string LTLabel(const std::string& prefix, const std::string& suffix) {
    return Label(prefix, "GZ", "LT", suffix);
}
std::string LMTLabel(const std::string& prefix, const std::string& suffix) {
    return Label(prefix, "MOZ", "LMT", suffix);
}
std::string CETLabel(const std::string& prefix, const std::string& suffix) {
    return Label(prefix, "MEZ", "CET", suffix);
}
std::string CESTLabel(const std::string& prefix, const std::string& suffix) {
    return Label(prefix, "MESZ", "CEST", suffix);
}

std::string TZZoneName(const TTimeZone& tz, TDateTime utc) {
    const int minutes = OffsetMinutes(tz);
    if (!IsDaylightSaving(tz, utc)) {
        if (minutes == 0) return "UTC";
        // An offset of exactly 60 minutes gets the CET label; any other non-zero offset gets the
        // generic local-time label.
        return minutes == 60 ? CETLabel("", "") : LTLabel("", "");
    }
    // During daylight saving, any offset other than 60 minutes, including 0, gives "LDST".
    return minutes == 60 ? CESTLabel("", "") : "LDST";
}

std::string TZZoneLabel(const TTimeZone& tz, TDateTime utc) {
    // Includes the daylight-saving hour, e.g. 60 in summer gives 120 and "MESZ=UTC+2h" in German.
    const int total = OffsetMinutes(tz) + (IsDaylightSaving(tz, utc) ? 60 : 0);
    if (total == 0) return {};
    // HoursText carries the minus sign itself, so only positive totals get "+", e.g. -300 gives
    // "LT=UTC-5h".
    return TZZoneName(tz, utc) + "=UTC" + (total > 0 ? "+" : "") + HoursText(total) + "h";
}

}  // namespace nv
