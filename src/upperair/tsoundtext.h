#pragma once
// Text sections of the sounding analysis: lapse rates and inversions, wind
// shear, the flight-level and full level tables, the stability block, the
// gust estimate, condensation level and level of free convection, sun times.
// Everything goes into the global output window.
#include <functional>
#include <string>

#include "upperair/ttemps.h"

namespace nv {

class Canvas;

// Inversions are looked for from the ground up to the first falling step above
// 700 hPa; a sounding that starts higher says so in place of "no inversion".
void LapseRateText(const TTemp& t);
// Why the sounding holds nothing of the layer the inversions are looked for in
// (it starts above 700 hPa); empty when it holds some of it.
std::string LapseRateLayerProblem(const TTemp& t);
inline constexpr double kLapseRateTopHpa = 700;
inline constexpr int kLapseRateLayerMissingText = 8680, kNoGustLevelsText = 8681;

// The strongest shear (kt/kft) of the counted layers whose bottom lies above
// 10000 ft and the flight level of the layer's middle; both 0 when none.
void MaxWindShear(const TTemp& t, double& shear, int& flightLevel);
// "FL123 " from 5000 ft, else "2300ft".
std::string FormatShearHeight(double ft);
// Mode 3 computes only.
void WindShearText(const TTemp& t, int mode);

void LevelTableText(const TTemp& t);
void FullLevelTableText(const TTemp& t, int mode);
// The stability block needs the temperature and dew point at 850 hPa and the temperature at 500 hPa.
bool StabilityIndicesPossible(const TTemp& t);
void StabilityIndicesText(const TTemp& t, int mode);
// The gust estimate needs the temperatures at 850 and 500 hPa; without them it says so.
bool GustEstimatePossible(const TTemp& t);
void MaxWindText(const TTemp& t);

// Condensation level of the surface parcel (pressure, temperature, height
// above ground in metres); false without a surface dew point.
bool SurfaceCondensationLevel(const TTemp& t, double& p, double& temp, double& heightM);
void CondensationLevelText(const TTemp& t);
// Where the moist parcel from the condensation level first becomes warmer
// than the sounding; false when it never does.
bool LevelOfFreeConvection(const TTemp& t, double& p, double& temp);
void LfcText(TTemp& t, Canvas* canvas, int mode);

void SunshineText(const TTemp& t, int mode);
void SunshineDurationText(const TTemp& t, int mode);

}  // namespace nv
