#pragma once
// Day computation of Sun and Moon for one place: rise, set and twilight times, day length,
// and the daily insolation at the top of the atmosphere.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/dtime.h"
#include "foundation/dtimezone.h"

namespace nv {

inline constexpr double kNoAstroEvent = 99.0;  // an event that does not happen that day

// One event slot in hours of the local day; Duration = Set - Rise (the day length for the Sun).
struct TRiseSet {
    double Rise = kNoAstroEvent;
    double Set = kNoAstroEvent;
    double Duration = 0.0;
};

// Sun and moon record of one place and day.
struct TSunMoon {
    double Latitude = 0.0;   // degrees, north positive
    double Longitude = 0.0;  // degrees; west positive when filled by SunMoonDayEvents
    std::uint16_t Day = 0, Month = 0, Year = 0;  // the local date of the computation
    // Half-hourly courses from 0:00; slot 48 holds 23:55. Azimuth is hour angle + 180.
    std::array<double, 49> MoonAzimuth{}, MoonElevation{}, SunAzimuth{}, SunElevation{};
    // True azimuths of the same times (0 = north, clockwise): the hour angle + 180 above
    // is not an azimuth, so the diagrams use these.
    std::array<double, 49> MoonTrueAzimuth{}, SunTrueAzimuth{};
    // Slots 1..5 (index 0 is unused so that the slots keep their numbers).
    // SunMoonDayEvents fills 1 (Sun at -50') and 2 (civil twilight, -6 degrees).
    std::array<TRiseSet, 6> Events{};
    double SunDeclination = 0.0;
    TTimeZone TimeZone;  // the zone rule the table used
};

enum class TAstroBody { Sun, Moon };

// Altitude thresholds of the event search (sines).
double SinH0Sun();            // -50': refraction and semi-diameter
double SinH0CivilTwilight();  // -6 degrees
double SinH0Moon();           // +8': parallax, refraction and semi-diameter of the geocentric Moon

struct TBodyPosition {
    double sinAltitude = 0.0;
    double hourAnglePlus180 = 0.0;  // 0..360
    double trueAzimuth = 0.0;       // 0 = north, clockwise, 0..360
};
// Position of the body at hour h after the day start mjd0 (UT) at a west-positive longitude
// lambda and a latitude given by its sine and cosine.
TBodyPosition BodyPosition(TAstroBody body, double mjd0, double hour, double lambda, double sinPhi,
                           double cosPhi);

// Sine of the body's altitude at hour h after the day start mjd0 (UT) at a west-positive
// longitude lambda (degrees) and a latitude given by its sine and cosine.
double SinAltitude(TAstroBody body, double mjd0, double hour, double lambda, double sinPhi,
                   double cosPhi);

// Rise and set of the body through the altitude whose sine is sinH0 during the 24 hours
// from mjd0; times are hours after mjd0, 99 when the event does not happen. Without either
// event Duration is 24 when the body stays above, else 0.
TRiseSet DayRiseSet(TAstroBody body, double mjd0, double lambda, double latitude, double sinH0);

// Sunrise/sunset (slot 1) and civil twilight (slot 2) of the local day of `date` at a place
// (longitude east positive); zoneHours is the offset of local time from UTC (0 gives UTC hours).
void SunMoonDayEvents(TSunMoon& rec, double longitude, double latitude, double zoneHours,
                      TDateTime date);

// Sunrise, sunset and day length in hours of the UTC day (99 = none).
void SunRiseSetTimes(TSunMoon& rec, double& rise, double& set, TDateTime date, double latitude,
                     double longitude, double& dayLength);

// Language text by number.
using TLangTextLookup = std::function<std::string(int)>;

// Status-line text of sunrise, sunset and day length of the UTC day (texts 686-690).
// On a day with only one of the two events the caller's text is left unchanged.
void SunRiseSetText(TSunMoon& rec, std::string& text, TDateTime date, double latitude,
                    double longitude, const TLangTextLookup& langText);

// A second, independent sunrise/sunset formula (zenith 90 degrees 50'): rise and set in UTC
// hours, 99 when the event does not happen; day length 24 or 0 for polar day or night beyond
// 65 degrees, 99 when it cannot be computed. Longitude east positive.
void SunRiseSetDayLength(double& rise, double& set, double& dayLength, double dayOfYear,
                         double latitude, double longitude);

// Day length (hours, centre of the Sun at the geometric horizon) and insolation at the top of
// the atmosphere (kJ/m2 per day) for a latitude and day of the year.
void DailyInsolation(double& insolation, double& dayLength, double latitude, double dayOfYear);

// ---- Sun-and-moon table and course diagram ----

class Canvas;
class TDisplayForm;

// Hours as " hh:mm " (6.5 gives "  6:30 ").
std::string TimeToHourMinText(double hours);
// Hours as a clock reading "hh:mm" (13.72 gives "13:43", 6.2 gives "06:12"): the times and
// day lengths of the sun-and-moon window, never a decimal-looking "13.43".
std::string HourMinClockText(double hours);

// Rise and set of Moon, Sun and the three twilights for `days` days from `date` at a place
// (longitude east positive) in the local time of the zone; the first day also fills the
// half-hourly courses, the event slots and the five-minute elevation tables. Lines are
// appended to `lines` (cp1252).
void SunMoonTable(TSunMoon& rec, std::vector<std::string>& lines, int days, double longitude,
                  double latitude, TDateTime date, const TTimeZone& zone);

// Phase of the Moon in eighths, 0 (new) .. 8 (new again), from the courses of the record.
int MoonPhaseIndex(const TSunMoon& rec);
void MoonPhaseText(const TSunMoon& rec, std::string& text);

// Courses of Sun and Moon over local time (kind 0) or azimuth (kind 1), with grid, event
// table and phase picture. The canvas form draws on any canvas; `window`, when given,
// receives the text lines of a single day.
// False when the phase picture is missing (the rest is drawn).
bool DrawSunMoonDiagram(TSunMoon& rec, Canvas& canvas, TDisplayForm* window, int width, int height,
                        const std::string& name, bool singleDay, int kind);
bool DrawSunMoonDiagram(TSunMoon& rec, TDisplayForm& window, int width, int height,
                        const std::string& name, bool singleDay, int kind);

}  // namespace nv
