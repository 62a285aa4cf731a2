/*
 * Converts between calendar components, day-number TDateTime values (whole days from 30.12.1899
 * with the time of day as the fraction) and fixed date texts, gives month and weekday names per
 * language, and waits without blocking the event loop. Encoding runs through DaysFromCivil plus
 * kEpochShift; DecodeDateTime runs through SplitDays and then CivilFromDays, so non-finite or
 * out-of-range values decode as 30.12.1899 00:00. Two-digit years are widened by ExpandYear
 * wherever components are accepted, and by ExpandDateStrYear wherever date texts are. The name
 * functions without a language argument read the file-wide g_language set by SetDateLanguage.
 * Waiting sleeps in slices of at most 20 ms and lets non-input events run when called on the
 * application's thread.
 */
#include "foundation/dtime.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <QTimeZone>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "foundation/dstring.h"
#include "foundation/numeric.h"
#include "platform/clock.h"

namespace nv {

namespace {

// Language used by the name overloads that take none; it starts at 1, which NamesOf maps to
// kGerman.
int g_language = 1;

// Indexed by month 1..12, slot 0 unused; February holds 28 and DaysOfMonth adds the leap day.
constexpr std::array<int, 13> kDaysOfMonth = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Days of a common year before the first of each month, e.g. index 3 is 31 + 28 = 59;
// DecimalDayOfYear adds one for leap years after February.
constexpr std::array<int, 13> kDaysBefore = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
// Slot 0 holds the mean year length and February's 28.25 spreads the leap day over four years;
// MeanMonthLength returns these as they stand.
constexpr std::array<double, 13> kMeanLength = {365.25, 31, 28.25, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Compared by MonthAbbreviationIndex after upper-casing; the position plus one is the month
// number.
constexpr std::array<const char*, 12> kMonthAbbrev = {"JAN", "FEB", "MAR", "APR", "MAI", "JUN",
                                                      "JUL", "AUG", "SEP", "OKT", "NOV", "DEZ"};

// Names per language (cp1252). Languages 2 and 6 share the English names.
struct Names {
    std::array<const char*, 12> months;
    std::array<const char*, 7> days;  // Sunday first
};

const Names kGerman = {{"Januar", "Februar", "M\xE4rz", "April", "Mai", "Juni", "Juli", "August", "September",
                        "Oktober", "November", "Dezember"},
                       {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"}};
const Names kEnglish = {{"January", "February", "March", "April", "May", "June", "July", "August",
                         "September", "October", "November", "December"},
                        {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}};
const Names kSpanish = {{"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto",
                         "Septiembr", "Octubre", "Noviembre", "Diciembre"},
                        {"Domingo", "Lunes", "Martes", "Mi\xE9rcoles", "Jueves", "Viernes",
                         "S\xE1"
                         "bado"}};
const Names kFrench = {{"Janvier", "February", "March", "April", "May", "June", "July", "August", "September",
                        "October", "November", "December"},
                       {"Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"}};
const Names kItalian = {{"Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno", "Iuglio", "Agosto",
                         "Settembre", "Ottobre", "Novembre", "Dicembre"},
                        {"Domenica", "Lunedi", "Martedi", "Mercoledi", "Giovedi", "Venerdi", "Sabato"}};
const Names kPortuguese = {{"Janeiro", "Fevereiro", "Mar\xE7o", "Abril", "Maio", "Junho", "Julho", "Agosto",
                            "Setembro", "Outubro", "Novembro", "Dezembro"},
                           {"Domingo", "Segunda-f.",
                            "Ter\xE7"
                            "a-f.",
                            "Quarta-f.", "Quinta-f.", "Sexta-f.", "Sabado"}};

// Only 1, 3, 4, 5 and 7 have their own tables; every other number, including negatives, falls to
// the English names.
const Names& NamesOf(int language) {
    switch (language) {
        case 1:
            return kGerman;
        case 3:
            return kSpanish;
        case 4:
            return kFrench;
        case 5:
            return kItalian;
        case 7:
            return kPortuguese;
        default:
            return kEnglish;
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Upper case of a cp1252 text.
std::string UpperCp1252(std::string s) {
    // Shifts lower-case ASCII letters and the listed cp1252 codes to their upper-case codes; every
    // other byte, including 0xF7 inside the shifted range, stays.
    for (char& ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 'a' && c <= 'z')
            c -= 32;
        else if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
            c -= 32;
        else if (c == 0x9A || c == 0x9C || c == 0x9E)
            c -= 16;
        else if (c == 0xFF)
            c = 0x9F;
        ch = static_cast<char>(c);
    }
    return s;
}

// Cuts only when len is positive, so 0 keeps the whole name, and upper-cases only when upper is
// exactly 1; ("Januar", 1, 3) gives "JAN".
std::string CutAndCase(std::string s, int upper, int len) {
    if (len > 0 && static_cast<int>(s.size()) > len) s.resize(static_cast<std::size_t>(len));
    if (upper == 1) s = UpperCp1252(std::move(s));
    return s;
}

// Non-negative number with at least `width` digits.
std::string Pad(int v, int width) {
    // Negative values are written as 0 and longer numbers are never cut: Pad(-5, 2) gives "00",
    // Pad(123, 2) gives "123".
    std::string s = std::to_string(v < 0 ? 0 : v);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

// No checks: the caller must ensure that pos and pos + 1 exist and are digits.
int TwoDigits(const std::string& s, std::size_t pos) {
    return (s[pos] - '0') * 10 + (s[pos + 1] - '0');
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // Counts years from March so the leap day falls last in the year. Example 1970-01-01: y =
    // 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    // The negative branch makes the era division round downwards, so day counts before the era
    // start still decode; z = 0 gives 1970-01-01.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Added after DaysFromCivil to get a TDateTime and subtracted before CivilFromDays.
constexpr std::int64_t kEpochShift = 25569;  // days from 30.12.1899 to 1.1.1970
constexpr std::int64_t kMsPerDay = 86400000;
// Beyond this the day number no longer holds a calendar date we can write.
constexpr double kMaxDays = 2958466.0;  // 1.1.10000

// Whole days and milliseconds of the day; the fraction of a negative date is
// its time of day as it stands.
void SplitDays(TDateTime t, std::int64_t& days, std::int64_t& ms) {
    // NaN, infinities and magnitudes of kMaxDays or more all collapse to day 0 at midnight, so no
    // unwritable year reaches the decoders.
    if (!std::isfinite(t) || std::fabs(t) >= kMaxDays) {
        days = 0;
        ms = 0;
        return;
    }
    // Truncation is toward zero: -1.25 gives day -1 and 0.25 day, 21600000 ms (06:00), so a
    // negative date's fraction is read as its time of day rather than subtracted.
    const double whole = std::trunc(t);
    days = static_cast<std::int64_t>(whole);
    ms = RoundHalfEven64(std::fabs(t - whole) * static_cast<double>(kMsPerDay), 0);
    // Rounding can reach a whole day, e.g. a fraction of 0.9999999999; the milliseconds then
    // restart at 0 and the day moves one further from zero.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += t < 0 ? -1 : 1;
    }
}

// Events are processed only on the application's own thread, since processEvents belongs to that
// thread; the sleep is clamped to 1..20 ms so long waits keep handling events between slices.
void SleepAndProcess(qint64 remainingMs) {
    if (auto* app = QCoreApplication::instance(); app && app->thread() == QThread::currentThread())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(remainingMs, 1, 20)));
}

// Zero, negative and NaN durations return at once and the total is capped at 1e12 ms; the
// remainder is measured with QElapsedTimer, so time spent in event processing counts against the
// wait.
void WaitForMs(double ms) {
    if (!(ms > 0)) return;
    QElapsedTimer timer;
    timer.start();
    const auto total = static_cast<qint64>(std::min(ms, 1e12));
    for (qint64 left = total; left > 0; left = total - timer.elapsed()) SleepAndProcess(left);
}

std::string YearTo4(int y) {
    return Pad(y, 4);
}

}  // namespace

// ---- language --------------------------------------------------------------

void SetDateLanguage(int languageNumber) {
    g_language = languageNumber;
}
int DateLanguage() {
    return g_language;
}

// ---- encoding ----------------------------------------------------------------

TDateTime EncodeDate(int year, int month, int day) {
    // No range check and no year widening: month and day must be valid and the year is taken
    // literally; EncodeDate(1970, 1, 1) gives 25569.
    return static_cast<double>(DaysFromCivil(year, month, day) + kEpochShift);
}

void DecodeDateTime(TDateTime t, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& msec) {
    std::int64_t days = 0, ms = 0;
    SplitDays(t, days, ms);
    CivilFromDays(days - kEpochShift, year, month, day);
    // SplitDays keeps ms within 0..86399999, so hour stays within 0..23.
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

void DecodeDate(TDateTime t, int& year, int& month, int& day) {
    int h, n, s, ms;
    DecodeDateTime(t, year, month, day, h, n, s, ms);
}

int DayOfWeek(TDateTime t) {
    std::int64_t days = 0, ms = 0;
    // Goes through SplitDays, so the time fraction is ignored and out-of-range values count as day
    // 0; the result runs from 1 = Sunday to 7 = Saturday, matching the Sunday-first tables: day 0
    // gives (6 % 7 + 7) % 7 + 1 = 7.
    SplitDays(t, days, ms);
    // 30.12.1899 was a Saturday
    return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

// Takes dt's date and clock time as they stand, whatever its time zone; nothing is converted.
TDateTime QDateTimeToDays(const QDateTime& dt) {
    const QDate d = dt.date();
    const QTime tm = dt.time();
    return EncodeDate(d.year(), d.month(), d.day()) +
           static_cast<double>(tm.msecsSinceStartOfDay()) / static_cast<double>(kMsPerDay);
}

QDateTime DaysToQDateTimeUtc(TDateTime t) {
    int y, m, d, h, n, s, ms;
    DecodeDateTime(t, y, m, d, h, n, s, ms);
    // The decoded components are labelled UTC; no zone conversion is applied.
    return QDateTime(QDate(y, m, d), QTime(h, n, s, ms), Qt::UTC);
}

// ---- waiting -------------------------------------------------------------------

void WaitSeconds(double seconds) {
    WaitForMs(seconds * 1000.0);
}
void WaitMilliseconds(double milliseconds) {
    WaitForMs(milliseconds);
}

TDateTime GetNow() {
    // The platform clock's UTC time is turned into local time, so GetNow and the wait below follow
    // local wall time.
    return QDateTimeToDays(platform::CurrentClock().NowUtc().toLocalTime());
}
void GetNow(TDateTime& t) {
    t = GetNow();
}

namespace detail {
// Tests stopped before every slice and re-reads the clock each turn, so clock changes shorten or
// lengthen the wait; a past or NaN target returns at once.
void WaitUntilOrStopped(TDateTime t, const std::function<bool()>& stopped) {
    for (;;) {
        if (stopped()) return;
        const double left = (t - GetNow()) * static_cast<double>(kMsPerDay);
        if (!(left > 0)) return;
        SleepAndProcess(static_cast<qint64>(std::min(left, 1e9)));
    }
}
}  // namespace detail

void WaitUntil(TDateTime t) {
    WaitUntil(t, AbortFlag);
}

// ---- calendar -------------------------------------------------------------------

void ExpandYear(int& year) {
    // 0..79 become 2000..2079 and 80..99 become 1980..1999; negative years and years of 100 or
    // more are kept.
    if (year >= 0 && year < 80)
        year += 2000;
    else if (year >= 80 && year < 100)
        year += 1900;
}

int ExpandedYear(int year) {
    ExpandYear(year);
    return year;
}

bool IsLeapYear(int year) {
    ExpandYear(year);
    // The year is widened first, so IsLeapYear(0) tests 2000 and is true.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysOfMonth(int year, int month) {
    // A month outside 1..12 gives 0 days, which makes IsValidDay reject every day.
    if (month < 1 || month > 12) return 0;
    return kDaysOfMonth[static_cast<std::size_t>(month)] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

bool IsValidDay(int year, int month, int day) {
    // Year 0 is rejected before any widening, although other two-digit years pass.
    if (day <= 0 || year == 0) return false;
    return day <= DaysOfMonth(year, month);
}

double MeanMonthLength(int index) {
    if (index < 0 || index > 12) return 0;
    return kMeanLength[static_cast<std::size_t>(index)];
}

double DecimalDayOfYear(int year, int month, int day, int hour, int minute) {
    if (month < 1 || month > 12) return 0;
    // The count is 1-based: 1 January 00:00 gives 1, and 1 March 12:30 of a leap year gives 59 + 1
    // + 12.5 / 24 + 1 = 61.52.
    double r = kDaysBefore[static_cast<std::size_t>(month)] + day + (hour + minute / 60.0) / 24.0;
    if (month > 2 && IsLeapYear(year)) r += 1;
    return r;
}

double DateTimeToDayOfYear(TDateTime t) {
    int y, m, d, h, n, s, ms;
    DecodeDateTime(t, y, m, d, h, n, s, ms);
    return DecimalDayOfYear(y, m, d, h, n);
}

TDateTime SafeEncodeDate(int year, int month, int day) {
    // An invalid date gives 0, which is 30.12.1899 00:00; two-digit years are widened only after
    // the validity check.
    if (!IsValidDay(year, month, day)) return 0;
    ExpandYear(year);
    if (year < 1 || year > 9999) return 0;
    return EncodeDate(year, month, day);
}

TDateTime SafeEncodeTime(int hour, int minute, int second) {
    // Each out-of-range component is replaced by 0 instead of failing the whole time, so 25:30:00
    // becomes 00:30:00.
    if (hour < 0 || hour >= 24) hour = 0;
    if (minute < 0 || minute >= 60) minute = 0;
    if (second < 0 || second >= 60) second = 0;
    return (hour * 3600 + minute * 60 + second) / kSecondsPerDay;
}

TDateTime SafeEncodeDateTime(int year, int month, int day, int hour, int minute, int second) {
    // An invalid date leaves only the time fraction.
    return SafeEncodeDate(year, month, day) + SafeEncodeTime(hour, minute, second);
}

// ---- texts -------------------------------------------------------------------------

std::string DateTimeToYYYYMMDDhhnnss(TDateTime t) {
    // Negative and non-finite values give the all-zero text instead of a decoded date.
    if (t < 0 || !std::isfinite(t)) return "00000000000000";
    int y, m, d, h, n, s, ms;
    DecodeDateTime(t, y, m, d, h, n, s, ms);
    return YearTo4(y) + Pad(m, 2) + Pad(d, 2) + Pad(h, 2) + Pad(n, 2) + Pad(s, 2);
}

std::string DateTimeToYYYYMMDDhhnn(TDateTime t) {
    if (t < 0 || !std::isfinite(t)) return "000000000000";
    return DateTimeToYYYYMMDDhhnnss(t).substr(0, 12);
}

std::string DateTimeToDDMMYYhhnnss(TDateTime t) {
    int y, m, d, h, n, s, ms;
    DecodeDateTime(t, y, m, d, h, n, s, ms);
    // Only the last two year digits are written, via y % 100.
    return Pad(d, 2) + "." + Pad(m, 2) + "." + Pad(y % 100, 2) + " " + Pad(h, 2) + ":" + Pad(n, 2) + ":" +
           Pad(s, 2);
}

std::string DateTimeToDDMMYYYYhhnn(TDateTime t) {
    int y, m, d, h, n, s, ms;
    DecodeDateTime(t, y, m, d, h, n, s, ms);
    return Pad(d, 2) + "." + Pad(m, 2) + "." + YearTo4(y) + " " + Pad(h, 2) + ":" + Pad(n, 2);
}

std::string TimeToHHNN(TDateTime t) {
    int y, m, d, h, n, s, ms;
    DecodeDateTime(t, y, m, d, h, n, s, ms);
    return Pad(h, 2) + ":" + Pad(n, 2);
}

std::string ComponentsToYYYYMMDDhhnn(int year, int month, int day, int hour, int minute) {
    ExpandYear(year);
    std::string s = YearTo4(year) + Pad(month, 2) + Pad(day, 2);
    // An hour of 25 or more or a minute of 60 or more is left out, so the text can end after the
    // day or the hour.
    if (hour < 25) s += Pad(hour, 2);
    if (minute < 60) s += Pad(minute, 2);
    return s;
}

bool SplitYYYYMMDDhhnnss(const std::string& s, int& year, int& month, int& day, int& hour, int& minute,
                         int& second) {
    // Shorter texts are padded with '0' to 14 digits and longer ones are cut, so "2024031512"
    // gives 2024-03-15 12:00:00.
    if (!IsAllDigits(s)) return false;
    std::string p = s;
    p.resize(14, '0');
    year = TwoDigits(p, 0) * 100 + TwoDigits(p, 2);
    month = TwoDigits(p, 4);
    day = TwoDigits(p, 6);
    hour = TwoDigits(p, 8);
    minute = TwoDigits(p, 10);
    second = TwoDigits(p, 12);
    return true;
}

std::string ExpandDateStrYear(const std::string& s) {
    const auto digitsAt = [&s](std::size_t from, std::size_t count) {
        if (s.size() < from + count) return false;
        return std::all_of(s.begin() + static_cast<long>(from), s.begin() + static_cast<long>(from + count),
                           IsDigit);
    };
    // Eight leading digits with a year of 1980..2079, a month of 1..12 and a day up to 31 count as
    // a four-digit-year text and come back unchanged; day 0 passes here.
    if (digitsAt(0, 8)) {
        const int year = TwoDigits(s, 0) * 100 + TwoDigits(s, 2);
        const int month = TwoDigits(s, 4);
        const int day = TwoDigits(s, 6);
        if (year >= 1980 && year <= 2079 && month >= 1 && month <= 12 && day <= 31) return s;
    }
    // Otherwise the first two digits are a two-digit year: "240315" becomes "20240315" and
    // "990315" becomes "19990315". Texts not starting with two digits come back unchanged.
    if (!digitsAt(0, 2)) return s;
    return (TwoDigits(s, 0) < 80 ? "20" : "19") + s;
}

TDateTime YYYYMMDDhhnnToDateTime(const std::string& s) {
    int y, m, d, h, n, sec;
    if (!SplitYYYYMMDDhhnnss(ExpandDateStrYear(s), y, m, d, h, n, sec)) return 0;
    // Month and year are checked first, because DaysOfMonth gives 0 for a bad month and the clamp
    // bounds would invert.
    if (m < 1 || m > 12 || y < 1) return 0;
    // "20230231" gives 28 February 2023, and day 0 becomes 1.
    d = std::clamp(d, 1, DaysOfMonth(y, m));
    return SafeEncodeDate(y, m, d) + SafeEncodeTime(h, n, sec);
}

int MonthAbbreviationIndex(const std::string& abbreviation) {
    // Matching ignores case; an unknown abbreviation gives 0.
    const std::string u = UpperCp1252(abbreviation);
    for (std::size_t i = 0; i < kMonthAbbrev.size(); ++i)
        if (u == kMonthAbbrev[i]) return static_cast<int>(i) + 1;
    return 0;
}

std::string NormalizeDateStr(const std::string& s) {
    if (IsAllDigits(s)) return ExpandDateStrYear(s);
    // The form ddMMMyy: "15MAR24" is rebuilt as "240315" and widened to "20240315"; characters
    // after the seventh are dropped, and an unknown month returns the text unchanged.
    if (s.size() >= 7 && IsDigit(s[0]) && IsDigit(s[1]) && IsDigit(s[5]) && IsDigit(s[6]) && !IsDigit(s[2]) &&
        !IsDigit(s[3]) && !IsDigit(s[4])) {
        const int m = MonthAbbreviationIndex(s.substr(2, 3));
        if (m == 0) return s;
        return ExpandDateStrYear(s.substr(5, 2) + Pad(m, 2) + s.substr(0, 2));
    }
    // Otherwise the first run of six or more digits and slashes is passed on, e.g. "at 240315 UTC"
    // gives "20240315"; shorter runs are skipped, and with no such run the text comes back as it
    // was.
    const auto inSet = [](char c) { return IsDigit(c) || c == '/'; };
    std::size_t i = 0;
    while (i < s.size()) {
        if (!inSet(s[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && inSet(s[j])) ++j;
        if (j - i >= 6) return ExpandDateStrYear(s.substr(i, j - i));
        i = j;
    }
    return s;
}

int HourOfDateTime(TDateTime t) {
    // The hour is read from the formatted text, so negative or non-finite values give hour 0.
    return TwoDigits(DateTimeToYYYYMMDDhhnn(t), 8);
}

int HourModStep(int step, TDateTime t) {
    const int h = HourOfDateTime(t);
    // A step of zero or less returns the hour itself.
    return step > 0 ? h % step : h;
}

TDateTime StrToDateTimeDMY(const std::string& text) {
    // Texts shorter than eight characters, or starting with a zero day and month, give 0.
    if (text.size() < 8 || text.compare(0, 5, "00.00") == 0) return 0;
    std::string s = text;
    // Hyphens become blanks, so "15.03.2024-12:30" splits into date and time at the first blank.
    std::replace(s.begin(), s.end(), '-', ' ');
    const std::size_t blank = s.find(' ');
    std::string datePart = s.substr(0, blank);
    std::string timePart = blank == std::string::npos ? std::string() : s.substr(blank + 1);
    while (!timePart.empty() && timePart.front() == ' ') timePart.erase(0, 1);
    while (!timePart.empty() && timePart.back() == ' ') timePart.pop_back();
    // A missing time means midnight; "12" and "12:30" are completed with zero minutes and seconds.
    if (timePart.empty())
        timePart = "00:00:00";
    else if (timePart.size() == 2)
        timePart += ":00:00";
    else if (timePart.size() == 5)
        timePart += ":00";

    // numbers separated by one separator character, 1 to maxDigits digits each
    const auto split = [](const std::string& p, char sep, std::array<int, 3>& out, int& count,
                          std::array<int, 3>& widths) {
        // Accepts one to three fields of 1..4 digits with exactly one separator between them; an
        // empty field, a leading or trailing separator or a fourth field fails. "15.3.24" gives
        // 15, 3, 24 with widths 2, 1, 2.
        count = 0;
        std::size_t i = 0;
        while (i <= p.size()) {
            std::size_t j = i;
            while (j < p.size() && IsDigit(p[j])) ++j;
            if (j == i || j - i > 4 || count == 3) return false;
            out[static_cast<std::size_t>(count)] = std::stoi(p.substr(i, j - i));
            widths[static_cast<std::size_t>(count)] = static_cast<int>(j - i);
            ++count;
            if (j == p.size()) return true;
            if (p[j] != sep) return false;
            i = j + 1;
        }
        return false;
    };
    std::array<int, 3> date{}, dw{}, tm{}, tw{};
    int nd = 0, nt = 0;
    // Day and month take at most two digits; a time needs hour and minute, each of at most two
    // digits.
    if (!split(datePart, '.', date, nd, dw) || nd != 3 || dw[0] > 2 || dw[1] > 2) return 0;
    if (!split(timePart, ':', tm, nt, tw) || nt < 2 || tw[0] > 2 || tw[1] > 2 || tw[2] > 2) return 0;
    int year = date[2];
    // A one- or two-digit year is widened, a four-digit year is taken as written, and three digits
    // fail.
    if (dw[2] <= 2)
        ExpandYear(year);
    else if (dw[2] != 4)
        return 0;
    // "31.04.2024" fails here, and so does "29.02.23", because 2023 is not a leap year.
    if (!IsValidDay(year, date[1], date[0])) return 0;
    if (tm[0] > 23 || tm[1] > 59 || (nt == 3 && tm[2] > 59)) return 0;
    return SafeEncodeDate(year, date[1], date[0]) + SafeEncodeTime(tm[0], tm[1], nt == 3 ? tm[2] : 0);
}

// ---- names -----------------------------------------------------------------------

std::string MonthName(int month, int upper, int len, int language) {
    // Months outside 1..12 give an empty text.
    if (month < 1 || month > 12) return {};
    return CutAndCase(NamesOf(language).months[static_cast<std::size_t>(month - 1)], upper, len);
}

std::string MonthName(int month, int upper, int len) {
    return MonthName(month, upper, len, g_language);
}

std::string DayName(int upper, int len, TDateTime t, int language) {
    // DayOfWeek's 1 = Sunday indexes the Sunday-first table.
    return CutAndCase(NamesOf(language).days[static_cast<std::size_t>(DayOfWeek(t) - 1)], upper, len);
}

std::string DayName(int upper, int len, TDateTime t) {
    return DayName(upper, len, t, g_language);
}

std::string MonthYearLabel(int upper, int len, TDateTime t) {
    int y, m, d;
    DecodeDate(t, y, m, d);
    // With German names, upper = 1, len = 3 and a date in January 2024 this gives "JAN24".
    return MonthName(m, upper, len) + Pad(y % 100, 2);
}

std::string DateRangeLabel(int upper, int len, TDateTime t1, TDateTime t2) {
    const std::string a = MonthYearLabel(upper, len, t1);
    const std::string b = MonthYearLabel(upper, len, t2);
    // A shared two-digit year is written once: "JAN24" and "FEB24" give "JAN/FEB24", while "DEZ23"
    // and "JAN24" give "DEZ23/JAN24".
    if (a == b) return a;
    if (a.size() >= 2 && b.size() >= 2 && a.compare(a.size() - 2, 2, b, b.size() - 2, 2) == 0)
        return a.substr(0, a.size() - 2) + "/" + b;
    return a + "/" + b;
}

}  // namespace nv
