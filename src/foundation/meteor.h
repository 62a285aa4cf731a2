#pragma once
// Display units of observation values and the meteorological formulas shared by
// the surface, upper-air and calculator code. Temperatures, pressures and
// mixing ratios travel in small wrapper types so that a call with swapped
// arguments does not compile. A result that cannot be computed is 99 (or 9999
// where stated) where no real result comes near it; where one can (a theta-e of
// 108 degC, a geostrophic wind of 99 kt, a humidity of 0 %), the result is an
// std::optional that is empty.
#include <optional>
#include <string>

namespace nv {

// A double that carries its unit in its type.
template <class Unit>
struct Quantity {
    double v;
    constexpr explicit Quantity(double x) : v(x) {}
};
using Celsius = Quantity<struct CelsiusUnit>;  // temperature in degrees Celsius
using Kelvin = Quantity<struct KelvinUnit>;    // temperature in kelvin
using Hpa = Quantity<struct HpaUnit>;          // pressure, vapour pressure or pressure difference in hPa
using KgPerKg = Quantity<struct KgPerKgUnit>;  // mixing ratio

inline constexpr double kMissingFormula = 99.0;
// The strongest wind (kt) taken as an observation; anything above is no wind on earth.
inline constexpr double kMaxWindKt = 300.0;
// How far (K) a dew point may lie above its temperature from rounding alone: two values
// each rounded to tenths. Within it the dew point is the temperature; beyond it no dew point.
inline constexpr double kDewPointTolerance = 0.1;

struct TUnitSettings {
    char windUnit = 'K';       // B Beaufort, C kt/10, D m/s/10, H km/h, K kt, M m/s, S mph
    char savedWindUnit = '\0';  // remembered letter or blank
    int temperatureMode = 0;   // 0, 1 Celsius, 2 tenths, 3 Fahrenheit, 4 Kelvin
    int precipitationMode = 0; // 0 mm (snow cm), 1 inches
    int visibilityMode = 0;    // 0 km, 1 statute miles, 2 nautical miles
    int pressureMode = 1;      // 0 hPa, 1 tenths of hPa
    int coordinateFormat = 0;
};

TUnitSettings& UnitSettings();

// Labels (cp1252 texts).
std::string WindUnitText(const TUnitSettings& s, char letter);
std::string VisUnitText(const TUnitSettings& s);
std::string PressUnitText(const TUnitSettings& s);
std::string PrecipUnitText(const TUnitSettings& s);
std::string SnowUnitText(const TUnitSettings& s);
std::string TempUnitText(const TUnitSettings& s);
std::string TempUnitShortText(const TUnitSettings& s);
std::string TempDiffUnitText(const TUnitSettings& s);
void SaveWindUnit(TUnitSettings& s, char letter);
void RestoreWindUnit(TUnitSettings& s);

// Speed conversions on integers, halves to even.
int KmhToKt(int v);
int KtToKmh(int v);
int MpsToKt(int v);
int MpsToKmh(int v);
int KtToMps(int v);
int KtToMph(int v);
int MphToKt(int v);
int MphToMps(int v);
int MpsToMph(int v);
// Tenths; 9999 passes through.
int Mps10ToKt(int v);
int Mps10ToMph(int v);
int Mps10ToKmh(int v);
int TenthsToInt(int v);
int MpsToKtMissing(int v);
double KtToBeaufort(double v);
// A speed typed in a wind unit (letter of the unit settings) in knots, decimals kept: km/h,
// m/s (also for m/s/10) and mph are converted, every other letter is taken as knots.
double SpeedToKnots(double speed, char windUnit);
// The unit letter a typed speed of the wind unit windUnit is read in: 'H', 'M', 'S' or 'K'.
char TypedSpeedUnit(char windUnit);
double CelsiusToFahr(double t);
double FahrToCelsius(double f);
double MmToInch(double mm);

// Moisture. The vapour-pressure coefficient set (1 water, 2, 3 ice) is global.
void SetVaporFormula(int set);
double SatVaporPressure(Celsius t);
double DewPointFromVapor(Hpa e);
double MixingRatio(Celsius td, Hpa p);  // kg/kg
// Relative humidity in %, at most 100; empty where a saturation pressure is not defined
// (at -99 degC and below, at 99 and above).
std::optional<double> RelHumidity(Celsius t, Celsius td);
std::optional<double> RelHumidityIce(Celsius t, Celsius td);
double DewPointFromRH(Celsius t, double rhFraction);
double PsychrometerDewPoint(Celsius tw, Celsius t, Hpa p);
// 99 when the search does not settle or the dew point lies above the temperature
// beyond kDewPointTolerance (within it the air counts as saturated).
double WetBulbTemp(Celsius t, Celsius td, Hpa p);
double LatentHeat(Celsius t);
double LatentHeatAdiabat(Celsius t);
// Dew point of a mixing ratio at a pressure; 9999 when the vapour pressure is out of range.
double MagnusDewPoint(Hpa p, KgPerKg w);
// Saturation mixing ratio (kg/kg) of a temperature at a pressure and its derivatives.
struct MagnusSaturation {
    double ws = 0, dwsDp = 0, dwsDt = 0;
};
MagnusSaturation MagnusDewPoint(Celsius t, Hpa p);

// Temperatures.
double VirtualTemp(Celsius t, Celsius td, Hpa p);
// Empty at pressures too low for the formula (and for results that are not finite).
std::optional<double> PotentialTemp(Celsius t, Celsius td, Hpa p);
std::optional<double> EquivalentTemp(Celsius t, Celsius td, Hpa p);
std::optional<double> ThetaESimple(Celsius t, Celsius td, Hpa p);
std::optional<double> ThetaE(Celsius t, Celsius td, Hpa p);
double IsaDeviation(int h, double x, Celsius t);

// Levels and pressure.
void CalcLCL(KgPerKg& w, Hpa& pLcl, Celsius& tLcl, Hpa p0, Celsius t0, Celsius td0);
// Temperature (degrees Celsius) reached along the moist adiabat from (p0, t0) to p1; 99 when it does not settle.
double MoistAdiabat(Hpa p0, Celsius t0, Hpa p1);
// One step: temperature (K) at pressure p after the relative pressure step dlnp from t0; 99 when it does not settle.
double MoistAdiabatStep(Kelvin t0, Hpa p, double dlnp);
double Thickness(Hpa p1, Celsius t1, Celsius td1, Hpa p2, Celsius t2, Celsius td2);
void PressureAltitudeFt(Hpa& p, double& ft, bool toPressure);
// Height (ft) of the pressure p in the standard atmosphere; 0 outside the table.
double StandardAltitudeFt(double p);
double QnhToQfe(int h, Hpa p);
// Height (m) of the pressure p in the ICAO standard atmosphere over the sea-level pressure
// seaLevel: the inverse of QnhToQfe.
double StandardHeight(Hpa p, Hpa seaLevel);
// The QNH of a station h metres high from its sea-level pressure and temperature: the
// station pressure under the QFF's column (the station temperature with the standard
// lapse rate), brought back to sea level through the ICAO standard atmosphere.
double QnhFromQff(int h, Hpa qff, Celsius t);
bool IsValidQFF(Hpa p);
bool IsValidQFE(Hpa p);

// Wind and other.
// Knots; empty at the equator and over no distance.
std::optional<double> GeostrophicWind(Hpa p, Celsius t, double lat, Hpa dp, double distNm);
double WindChill(Celsius t, double speedKt);
double SoundSpeed(Celsius t);
double RefractivityDry(Celsius t, Hpa p);
double Refractivity(Celsius t, Celsius td, Hpa p);
bool WaveFromFetch(double& height, double& period, double fetchKm, double durationH, double windKt);
// Percentage 0..100 of a comfort class from temperature, vapour pressure (hPa) and
// wind (kt); n from 5 up raises the class by n - 4. Empty for inputs that are not finite.
std::optional<int> TempHumidityClass(int n, Celsius t, Hpa e, double windKt);

}  // namespace nv
