#include "astro/dastro.h"

#include <algorithm>
#include <cmath>

#include "astro/matlib.h"
#include "astro/moolib.h"
#include "astro/sunlib.h"
#include "astro/timlib.h"
#include "foundation/dmath.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/numeric.h"

namespace nv {

namespace {

// Local date of a date-time.
void SplitDate(TDateTime date, std::uint16_t& day, std::uint16_t& month, std::uint16_t& year) {
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    day = static_cast<std::uint16_t>(d);
    month = static_cast<std::uint16_t>(m);
    year = static_cast<std::uint16_t>(y);
}

// The parabolas over two hours place an event within seconds where the body climbs or
// sinks fast, but up to two minutes off where it only grazes the altitude (at high
// latitudes, the Sun at midnight or noon): the time is refined on the altitude itself,
// from the parabola's time towards the side where the sign changes. A sign change that is
// not found within half an hour of it, or inside the day, leaves the parabola's time.
template <class F>
double RefineEvent(const F& y, double t0, bool rise) {
    double a = t0, ya = y(t0);
    if (ya == 0.0) return t0;
    // before a rise the body is below: below at t0 puts the rise later
    const double dir = (ya < 0.0) == rise ? 1.0 : -1.0;
    double b = t0, yb = ya;
    bool bracketed = false;
    for (double step = 1.0 / 60.0; step < 0.6 && !bracketed; step *= 2.0) {
        b = std::clamp(t0 + dir * step, 0.0, 24.0);
        yb = y(b);
        bracketed = (yb < 0.0) != (ya < 0.0) || yb == 0.0;
        if (!bracketed) {
            if (b == 0.0 || b == 24.0) return t0;
            a = b;
            ya = yb;
        }
    }
    if (!bracketed) return t0;
    // regula falsi, Illinois variant, to a few milliseconds
    double c = b;
    for (int i = 0; i < 60 && std::abs(b - a) > 1e-6; ++i) {
        c = (a * yb - b * ya) / (yb - ya);
        const double yc = y(c);
        if (yc == 0.0) return c;
        if ((yc < 0.0) != (yb < 0.0)) {
            a = b;
            ya = yb;
        } else {
            ya /= 2.0;
        }
        b = c;
        yb = yc;
    }
    return c;
}

}  // namespace

double SinH0Sun() { return SinDeg(-50.0 / 60.0); }
double SinH0CivilTwilight() { return SinDeg(-6.0); }
double SinH0Moon() { return SinDeg(8.0 / 60.0); }

TBodyPosition BodyPosition(TAstroBody body, double mjd0, double hour, double lambda, double sinPhi,
                           double cosPhi) {
    const double mjd = mjd0 + hour / 24.0;
    const double t = (mjd - 51544.5) / 36525.0;
    double ra = 0.0, dec = 0.0;
    if (body == TAstroBody::Sun)
        SunPosLowPrec(t, ra, dec);
    else
        MoonPosLowPrec(t, ra, dec);
    const double tau = 15.0 * (LocalMeanSiderealTime(mjd, lambda) - ra);
    TBodyPosition p;
    p.sinAltitude = sinPhi * SinDeg(dec) + cosPhi * CosDeg(dec) * CosDeg(tau);
    p.hourAnglePlus180 = tau + 180.0 - 360.0 * std::floor((tau + 180.0) / 360.0);
    const double az = std::atan2(-CosDeg(dec) * SinDeg(tau),
                                 SinDeg(dec) * cosPhi - CosDeg(dec) * CosDeg(tau) * sinPhi) /
                      0.0174532925199433;
    p.trueAzimuth = az < 0.0 ? az + 360.0 : az;
    if (p.trueAzimuth >= 360.0) p.trueAzimuth -= 360.0;
    return p;
}

double SinAltitude(TAstroBody body, double mjd0, double hour, double lambda, double sinPhi,
                   double cosPhi) {
    return BodyPosition(body, mjd0, hour, lambda, sinPhi, cosPhi).sinAltitude;
}

TRiseSet DayRiseSet(TAstroBody body, double mjd0, double lambda, double latitude, double sinH0) {
    const double sinPhi = SinDeg(latitude);
    const double cosPhi = CosDeg(latitude);
    auto y = [&](double hour) { return SinAltitude(body, mjd0, hour, lambda, sinPhi, cosPhi) - sinH0; };

    double hour = 1.0;
    double yMinus = y(hour - 1.0);
    const bool above = yMinus > 0.0;
    bool riseFound = false, setFound = false;
    double rise = 0.0, set = 0.0;
    // Twelve parabolas over two hours each cover the day.
    do {
        const double y0 = y(hour);
        const double yPlus = y(hour + 1.0);
        double xe = 0.0, ye = 0.0, zero1 = 0.0, zero2 = 0.0;
        int nz = 0;
        QuadInterpolate(yMinus, y0, yPlus, xe, ye, zero1, zero2, nz);
        if (nz == 1) {
            if (yMinus < 0.0) {
                rise = hour + zero1;
                riseFound = true;
            } else {
                set = hour + zero1;
                setFound = true;
            }
        } else if (nz == 2) {
            if (ye < 0.0) {
                rise = hour + zero2;
                set = hour + zero1;
            } else {
                rise = hour + zero1;
                set = hour + zero2;
            }
            riseFound = setFound = true;
        }
        yMinus = yPlus;
        hour += 2.0;
    } while (hour != 25.0 && !(riseFound && setFound));

    TRiseSet r;
    if (!riseFound && !setFound) {
        r.Duration = above ? 24.0 : 0.0;
        return r;
    }
    if (riseFound) rise = RefineEvent(y, rise, true);
    if (setFound) set = RefineEvent(y, set, false);
    if (riseFound) r.Rise = rise;
    if (setFound) r.Set = set;
    if (riseFound && setFound) r.Duration = set - rise;
    else if (riseFound) r.Duration = 24.0 - rise;
    else r.Duration = set;
    if (r.Duration < 0.0) r.Duration += 24.0;
    return r;
}

void SunMoonDayEvents(TSunMoon& rec, double longitude, double latitude, double zoneHours,
                      TDateTime date) {
    rec.Latitude = latitude;
    rec.Longitude = -longitude;
    SplitDate(date, rec.Day, rec.Month, rec.Year);
    const double mjd0 = MjdFromDate(rec.Day, rec.Month, rec.Year, 0.0) - zoneHours / 24.0;
    double hour = 0.0;
    CalendarFromMjd(mjd0 + zoneHours / 24.0, rec.Day, rec.Month, rec.Year, hour);
    rec.Events[1] = DayRiseSet(TAstroBody::Sun, mjd0, rec.Longitude, latitude, SinH0Sun());
    rec.Events[2] = DayRiseSet(TAstroBody::Sun, mjd0, rec.Longitude, latitude, SinH0CivilTwilight());
}

void SunRiseSetTimes(TSunMoon& rec, double& rise, double& set, TDateTime date, double latitude,
                     double longitude, double& dayLength) {
    SunMoonDayEvents(rec, longitude, latitude, 0.0, date);
    rise = rec.Events[1].Rise;
    set = rec.Events[1].Set;
    dayLength = rec.Events[1].Duration;
}

void SunRiseSetText(TSunMoon& rec, std::string& text, TDateTime date, double latitude,
                    double longitude, const TLangTextLookup& langText) {
    SunMoonDayEvents(rec, longitude, latitude, 0.0, date);
    auto lang = [&](int n) { return langText ? langText(n) : std::string(); };
    const TRiseSet& sun = rec.Events[1];
    if (sun.Rise < 24.0 && sun.Set < 24.0) {
        text = lang(686) + Real2Str(DecimalToHourMin(sun.Rise), 4, 2) + "z " + lang(687) +
               Real2Str(DecimalToHourMin(sun.Set), 4, 2) + "z " + lang(688) +
               Real2Str(DecimalToHourMin(sun.Duration), 4, 2);
        std::replace(text.begin(), text.end(), '.', ':');
        return;
    }
    // Only a day without either event is polar night or day; a day with one event (a first
    // sunrise late in the day, a last sunset early in it) keeps the caller's text.
    if (sun.Rise != kNoAstroEvent || sun.Set != kNoAstroEvent) return;
    const int hours = RoundHalfEven(sun.Duration);
    if (hours == 0) text = lang(689);
    else if (hours == 24) text = lang(690);
}

void SunRiseSetDayLength(double& rise, double& set, double& dayLength, double dayOfYear,
                         double latitude, double longitude) {
    constexpr double kRad = 0.01745;  // this formula's own, shorter degree factor
    const double sinPhi = std::sin(latitude * kRad);
    const double cosPhi = std::cos(latitude * kRad);

    // dayFraction 0.25 looks for the morning event, 0.75 for the evening one.
    auto event = [&](double dayFraction, bool isRise) {
        const double t = IntPart(dayOfYear) + dayFraction - longitude / 360.0;
        const double m = 0.9856 * t - 3.289;
        double l = m + 1.916 * std::sin(m * kRad) + 0.020 * std::sin(2.0 * m * kRad) + 282.634;
        l -= 360.0 * std::floor(l / 360.0);
        const double x = std::clamp(0.91746 * std::tan(l * kRad), -200.0, 200.0);
        double ra = std::atan(x) / kRad;
        // The arctangent loses the half-turn: the right ascension lies within a few degrees
        // of the longitude (near 90 and 270 degrees the rounded radian factor moves the pole
        // of the tangent, so the quadrant is taken by nearness, not by the quadrant number).
        ra += 180.0 * std::floor((l - ra) / 180.0 + 0.5);
        const double sinDec = 0.39782 * std::sin(l * kRad);
        const double cosDec = std::cos(std::asin(sinDec));
        const double cosH = (-0.01454 - sinDec * sinPhi) / (cosDec * cosPhi);
        if (!(std::fabs(cosH) < 1.0)) return kNoAstroEvent;
        const double arcCosH = (kHalfPi - std::atan(cosH / std::sqrt(1.0 - cosH * cosH))) / kRad;
        const double h = isRise ? 360.0 - arcCosH : arcCosH;
        const double localT = h / 15.0 + ra / 15.0 - 0.06571 * t - 6.622;
        return WrapToRange(localT - longitude / 15.0, 0.0, 24.0, 24.0);
    };
    rise = event(0.25, true);
    set = event(0.75, false);

    if (rise == kNoAstroEvent || set == kNoAstroEvent) {
        // Beyond 65 degrees a missing event means polar day or night by the season;
        // elsewhere there is no meaningful day length.
        const bool summerNorth = dayOfYear > 90.0 && dayOfYear < 270.0;
        const bool winterNorth = dayOfYear > 270.0 || dayOfYear < 90.0;
        dayLength = kNoAstroEvent;
        if (latitude > 65.0) {
            if (summerNorth) dayLength = 24.0;
            else if (winterNorth) dayLength = 0.0;
        } else if (latitude < -65.0) {
            if (summerNorth) dayLength = 0.0;
            else if (winterNorth) dayLength = 24.0;
        }
        return;
    }
    dayLength = set - rise;
    if (dayLength < 0.0) dayLength += 24.0;
}

void DailyInsolation(double& insolation, double& dayLength, double latitude, double dayOfYear) {
    constexpr double kDeg = kDegToRad;
    constexpr double kE = 0.01672;
    constexpr double kE3 = 4.674216448e-06;
    constexpr double kPerihelion = 282.0;
    constexpr double kTol = 0.0001;
    constexpr double kS = 37210.202477089624;  // 1353 W/m2 over a day, kJ/m2, divided by pi

    const double meanLongitude = (dayOfYear - 80.0) * 0.9856262833675564 - 1.8691476717;
    const double m = (meanLongitude - kPerihelion) * kDeg;
    const double nu = m + std::sin(m) * (0.03344 - kE3 / 4.0) + std::sin(2.0 * m) * 0.000349448 +
                      std::sin(3.0 * m) * (13.0 / 12.0) * kE3;
    const double trueLongitude = nu / kDeg + kPerihelion;
    const double rho = (1.0 - kE * kE) / (1.0 + kE * std::cos(nu));
    const double q0 = kS / (rho * rho);

    const double sinDelta = std::sin(trueLongitude * kDeg) * std::sin(23.446 * kDeg);
    const double cosDelta = std::sqrt(1.0 - sinDelta * sinDelta);
    const double delta = std::atan(sinDelta / cosDelta) / kDeg;
    const double phi = latitude;
    const double ss = std::sin(phi * kDeg) * sinDelta;
    const double cc = std::cos(phi * kDeg) * cosDelta;

    if (std::fabs(std::fabs(phi) - 90.0) <= kTol && std::fabs(delta) <= kTol) {
        dayLength = 0.0;
        insolation = 0.0;
    } else if (std::fabs(delta) <= kTol) {
        dayLength = 12.0;
        insolation = std::cos(phi * kDeg) * q0;
    } else if (std::fabs(phi) <= kTol) {
        dayLength = 12.0;
        insolation = cosDelta * q0;
    } else if (std::fabs(phi) <= 90.0 - std::fabs(delta) || phi * delta == 0.0) {
        // Rounding can push the cosine of the half-day arc just beyond +-1.
        const double x = std::clamp(-ss / cc, -1.0, 1.0);
        const double h0 = std::acos(x);
        dayLength = std::min(24.0, 24.0 * h0 / kPi);
        insolation = (h0 * ss + cc * std::sqrt(1.0 - x * x)) * q0;
    } else if (phi * delta < 0.0) {
        dayLength = 0.0;
        insolation = 0.0;
    } else {
        dayLength = 24.0;
        insolation = kPi * q0 * ss;
    }
}

}  // namespace nv
