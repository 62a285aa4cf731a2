#pragma once
// Date-time routines. A date-time is a day number counted from 30.12.1899 with
// the time of day as fraction (12:00 on 1.1.1900 is 2.5). Negative day numbers
// keep the time of day as the absolute fraction (-1.25 is 29.12.1899 06:00).
// All texts are cp1252 byte strings.
#include <functional>
#include <string>

class QDateTime;

namespace nv {

using TDateTime = double;

inline constexpr double kHoursPerDay = 24.0;
inline constexpr double kMinutesPerDay = 1440.0;
inline constexpr double kSecondsPerDay = 86400.0;

// ---- language of names and labels -------------------------------------
// Number (1..7) of the language whose month and weekday names are used; the
// language table sets it when it loads a language. 1 (German) at start.
void SetDateLanguage(int languageNumber);
int DateLanguage();

// ---- encoding and decoding ---------------------------------------------
// Day number of a calendar date (no checks; callers validate first).
TDateTime EncodeDate(int year, int month, int day);
// Calendar parts of a date-time; the time is rounded to whole milliseconds.
void DecodeDateTime(TDateTime t, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& msec);
void DecodeDate(TDateTime t, int& year, int& month, int& day);
// Day of week, 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime t);
// Wall-clock components of a QDateTime as a day number, and back (UTC).
TDateTime QDateTimeToDays(const QDateTime& dt);
QDateTime DaysToQDateTimeUtc(TDateTime t);

// ---- waiting -------------------------------------------------------------
// Each wait processes pending events (user input excluded) on every pass and
// sleeps between passes instead of spinning.
void WaitSeconds(double seconds);
void WaitMilliseconds(double milliseconds);
// The current PC time (the system's local wall clock, read through the Clock).
void GetNow(TDateTime& t);
TDateTime GetNow();

namespace detail {
void WaitUntilOrStopped(TDateTime t, const std::function<bool()>& stopped);
}
// Clears the abort flag, then waits until the PC clock is past t or the flag
// is set (by an event handler run during the wait).
void WaitUntil(TDateTime t);  // with the program's AbortFlag
template <class Flag>
void WaitUntil(TDateTime t, Flag& abortFlag) {
    abortFlag = false;
    detail::WaitUntilOrStopped(t, [&abortFlag] { return static_cast<bool>(abortFlag); });
}

// ---- calendar -------------------------------------------------------------
// y < 80 -> 2000 + y; 80 <= y < 100 -> 1900 + y; other values stay.
void ExpandYear(int& year);
int ExpandedYear(int year);
bool IsLeapYear(int year);
// 0 for a month outside 1..12.
int DaysOfMonth(int year, int month);
bool IsValidDay(int year, int month, int day);
// Index 0 is the year (365.25), 1..12 the months; 0 outside.
double MeanMonthLength(int index);
double DecimalDayOfYear(int year, int month, int day, int hour, int minute);
double DateTimeToDayOfYear(TDateTime t);
// 0 when the date is not valid; two-digit years are expanded.
TDateTime SafeEncodeDate(int year, int month, int day);
// Parts out of range (hour >= 24, minute or second >= 60, negative) count as 0.
TDateTime SafeEncodeTime(int hour, int minute, int second);
TDateTime SafeEncodeDateTime(int year, int month, int day, int hour, int minute, int second);

// ---- texts ---------------------------------------------------------------
// "yyyymmddhhnn"; "000000000000" for a negative date.
std::string DateTimeToYYYYMMDDhhnn(TDateTime t);
// "yyyymmddhhnnss"; "00000000000000" for a negative date.
std::string DateTimeToYYYYMMDDhhnnss(TDateTime t);
// "dd.mm.yy hh:nn:ss"
std::string DateTimeToDDMMYYhhnnss(TDateTime t);
// "dd.mm.yyyy hh:nn"
std::string DateTimeToDDMMYYYYhhnn(TDateTime t);
// "hh:nn"
std::string TimeToHHNN(TDateTime t);
// Year (expanded) with 4 digits, month, day, hour, minute with 2; an hour of 25
// or more and a minute of 60 or more are left out.
std::string ComponentsToYYYYMMDDhhnn(int year, int month, int day, int hour, int minute);
// False when s is not all digits; otherwise s padded with "0" (or cut) to 14
// characters and split 4-2-2-2-2-2.
bool SplitYYYYMMDDhhnnss(const std::string& s, int& year, int& month, int& day, int& hour, int& minute,
                         int& second);
// A date text with a two-digit year gets its century: a text is taken as
// having a four-digit year when it is at least 8 digits long, begins with a
// year 1980..2079 and continues with a month 01..12 and a day 00..31;
// otherwise its first two digits are a two-digit year (below 80 -> 20xx).
std::string ExpandDateStrYear(const std::string& s);
// 0 for a text that is not all digits or has no valid month; a day beyond the
// month's end is clamped to its last day, day 0 becomes 1.
TDateTime YYYYMMDDhhnnToDateTime(const std::string& s);
// The date digits found in a text (file names, report headers).
std::string NormalizeDateStr(const std::string& s);
int HourOfDateTime(TDateTime t);
// The hour modulo step (the hour itself for a step of 0 or less).
int HourModStep(int step, TDateTime t);
// "dd.mm.yyyy hh:nn:ss", "dd.mm.yy" with an optional time "hh", "hh:nn",
// "hh:nn:ss", "-" allowed as the separator; 0 when the text is not a date.
TDateTime StrToDateTimeDMY(const std::string& s);

// ---- names ----------------------------------------------------------------
// Month name of the current language; cut to len characters when len > 0,
// upper-cased when upper is 1. Empty for a month outside 1..12.
std::string MonthName(int month, int upper, int len);
std::string MonthName(int month, int upper, int len, int language);
// Weekday name of t in the same way.
std::string DayName(int upper, int len, TDateTime t);
std::string DayName(int upper, int len, TDateTime t, int language);
// Month name and two-digit year, e.g. "Jul04".
std::string MonthYearLabel(int upper, int len, TDateTime t);
// "Jul04"; "Jan/Feb04" within one year; "Dec03/Jan04" across years.
std::string DateRangeLabel(int upper, int len, TDateTime t1, TDateTime t2);
// "JAN".."DEZ" of "DDMMMYY" dates; 0 when not found.
int MonthAbbreviationIndex(const std::string& abbreviation);

}  // namespace nv
