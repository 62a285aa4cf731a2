/*
 * Converts between calendar dates and Modified Julian Date and computes local mean sidereal time,
 * using only truncation for whole-day arithmetic. MjdFromDate and CalendarFromMjd undo each other
 * across the Julian to Gregorian switch, and LocalMeanSiderealTime takes an MJD from either.
 */
#include "astro/timlib.h"

#include <cmath>

#include "astro/matlib.h"
#include "foundation/numeric.h"

namespace nv {

double IntPart(double x) { return std::trunc(x); }

double MjdFromDate(int day, int month, int year, double hour) {
    // a packs the date as yyyymmdd, e.g. 1582-10-04 gives 15821004, so a single comparison
    // separates Julian from Gregorian dates.
    const double a = 10000.0 * year + 100.0 * month + day;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    if (month <= 2) {
        month += 12;
        year -= 1;
    }
    double b;
    if (a <= 15821004.1)
        b = -2.0 + std::trunc((year + 4716) / 4.0) - 1179.0;
    else
        b = std::trunc(year / 400.0) - std::trunc(year / 100.0) + std::trunc(year / 4.0);
    return 365.0 * year - 679004.0 + b + std::trunc(30.6001 * (month + 1)) + day + hour / 24.0;
}

void CalendarFromMjd(double mjd, std::uint16_t& day, std::uint16_t& month, std::uint16_t& year,
                     double& hour) {
    const double jd = mjd + 2400000.5;
    const double jd0 = IntPart(jd + 0.5);
    double c;
    // JD 2299161 is the first Gregorian day; earlier days get no century correction.
    if (jd0 < 2299161.0) {
        c = jd0 + 1524.0;
    } else {
        const double b = std::trunc((jd0 - 1867216.25) / 36524.25);
        c = jd0 + (b - std::trunc(b / 4.0)) + 1525.0;
    }
    const double d = std::trunc((c - 122.1) / 365.25);
    const double e = 365.0 * d + std::trunc(d / 4.0);
    const double f = std::trunc((c - e) / 30.6001);
    const double dd = std::trunc(c - e + 0.5) - std::trunc(30.6001 * f);
    const double mm = f - 1.0 - 12.0 * std::trunc(f / 14.0);
    const double yy = d - 4715.0 - std::trunc((7.0 + mm) / 10.0);
    // The fields are 16-bit words, as the date fields of the day record.
    day = static_cast<std::uint16_t>(TruncToInt(dd));
    month = static_cast<std::uint16_t>(TruncToInt(mm));
    year = static_cast<std::uint16_t>(TruncToInt(yy));
    // The civil day starts half a day after the Julian day, hence the 0.5 before scaling the
    // fraction to hours.
    hour = 24.0 * (jd + 0.5 - jd0);
}

double LocalMeanSiderealTime(double mjd, double lambda) {
    const double mjd0 = IntPart(mjd);
    const double ut = (mjd - mjd0) * 24.0;
    // t counts Julian centuries from MJD 51544.5 to 0h UT of the day.
    const double t = (mjd0 - 51544.5) / 36525.0;
    const double gmst = 6.697374558 + 1.0027379093 * ut +
                        (8640184.812866 + (0.093104 - 6.2e-6 * t) * t) * t / 3600.0;
    // West longitudes subtract, and Frac wraps the sum into one day.
    return 24.0 * Frac((gmst - lambda / 15.0) / 24.0);
}

}  // namespace nv
