#pragma once
// The wind-profile and wind-sea calculators apart from their windows.
#include <string>
#include <vector>

namespace nv {

// Output heights of the profile table, top to bottom (metres).
inline constexpr int kProfileHeights[9] = {200, 150, 100, 75, 50, 40, 30, 20, 10};
inline constexpr int kSurfaceClassCount = 10;

// Roughness length of the sea from the wind by the Charnock relation; u in m/s, zr in metres.
double CharnockRoughness(double uMps, double zr);
// Roughness length (metres) of surface class 0..9; class 1 takes it from the wind.
double SurfaceRoughness(int classIndex, double speedKt, double zr);

// Mean wind (knots) at height h for a wind speedKt measured at zr over roughness z0 and
// stratification s (1 stable, 0 neutral, -1 unstable); never below 0. The measured wind
// keeps its decimals: 20.4 kt is not 20 kt.
int ProfileMeanWind(double h, double z0, double zr, int s, double speedKt);
// Gust (knots) at height h from the mean wind u there; never below u's floor of 0.
int ProfileGust(int u, double h, double z0, int s);

// Smallest divisor ln(zr / z0) - s of the profile. Closer to the roughness length the
// logarithmic profile does not hold and the divisor multiplies the measured wind many
// times (20 kt at 5 m over a conurbation in stable air, divisor 0.14: 550 kt at 200 m).
// At 1 the neutral profile starts e times z0 up, the stable one e^2 times.
inline constexpr double kMinProfileDivisor = 1.0;

// The table of the window. False (lines untouched) for a negative speed or one above
// kMaxWindKt (no wind on earth; the table's columns hold the profiles of real winds) and
// where the reference height is too close to the roughness length (divisor below
// kMinProfileDivisor).
bool WindProfileLines(std::vector<std::string>& lines, double speedKt, double zr, int classIndex, int s);

// Wind-sea field texts: height "2.4m" and period "7s", or "-" in both when the inputs lie
// outside the tables (the return value then is false).
bool WindSeaTexts(double fetchKm, double durationH, double windKt, std::string& heightText,
                  std::string& periodText);
// Step of the fetch field after its value moved from previous to v.
int FetchStep(int v, int previous);

}  // namespace nv
