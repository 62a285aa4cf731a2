#pragma once
// Modified Julian Date (days since 1858-11-17 0h), calendar dates and local mean sidereal time.
// Dates up to 1582-10-04 are Julian, from 1582-10-15 on Gregorian.
#include <cstdint>

namespace nv {

// Integral part, truncated towards zero.
double IntPart(double x);

double MjdFromDate(int day, int month, int year, double hour);

void CalendarFromMjd(double mjd, std::uint16_t& day, std::uint16_t& month, std::uint16_t& year,
                     double& hour);

// Local mean sidereal time in hours (0 <= t < 24); lambda is the longitude in degrees,
// positive towards the WEST.
double LocalMeanSiderealTime(double mjd, double lambda);

}  // namespace nv
