#pragma once
// Stability indices of the standard levels (value text, rating text and
// rating colour), the wind shear and Richardson number over the wind levels,
// and the precipitable water of a sounding.
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "upperair/ttemps.h"

namespace nv {

// The temperature of standard level k (an index of StdT) is there; HaveStdTd:
// its dew point too (one stored as T - 99 is missing as well).
bool HaveStdT(const TTemp& t, std::size_t k);
bool HaveStdTd(const TTemp& t, std::size_t k);

// The value text of an index whose input is missing.
inline constexpr const char* kMissingIndexValue = " /";

// Each index gives the rating colour, the rating text and the value text; a
// missing input (also a missing dew point) gives the value " /" and leaves
// colour and rating as they were. Each needs only its own levels, and each is
// rated on the value it prints.
void Tpspot850Text(const TTemp& t, Rgb& color, std::string& rating, std::string& value);
void TotalTotalsText(const TTemp& t, Rgb& color, std::string& rating, std::string& value);
void ShowalterText(const TTemp& t, Rgb& color, std::string& rating, std::string& value);
void DarkowIndexText(const TTemp& t, Rgb& color, std::string& rating, std::string& value);
void SteinbeckText(const TTemp& t, Rgb& color, std::string& rating, std::string& value);
void SIndexText(const TTemp& t, Rgb& color, std::string& rating, std::string& value);
void KOIndexText(const TTemp& t, Rgb& color, std::string& rating, std::string& value);
// These two run the cloud diagnosis, the freezing levels and the thunderstorm
// analysis silently first (SoundingCape), then rate the conditional CCL CAPE of
// block 1; a sounding without a CAPE gives empty texts.
void CapeClass(TTemp& t, Rgb& color, std::string& rating, std::string& value);
void UpdraftSpeedText(TTemp& t, Rgb& color, std::string& rating, std::string& value);
// The conditional CCL CAPE (J/kg) the two rate; none without a parcel from
// the ground (no ground level, no dew point there) or one that rose into a gap.
// Any number is a CAPE (9999 J/kg too).
std::optional<double> SoundingCape(TTemp& t);
// The two ratings of a CAPE value; none leaves the texts empty.
void CapeClassOf(std::optional<double> cape, Rgb& color, std::string& rating, std::string& value);
void UpdraftSpeedOf(std::optional<double> cape, Rgb& color, std::string& value);

// Showalter index itself; 9999 when an input is missing.
double ShowalterIndex(const TTemp& t);

// Thickness (ft) between two wind levels; both heights are given out.
double WindLayerThicknessFt(const TTemp& t, int lower, int upper, double& lowerFt, double& upperFt);
// Half width k of the shear layer i-k .. i+k (0: levels i-1 .. i).
int WindShearLayerWidth(const TTemp& t, int i);
// Shear (kt per 1000 ft) of the layer of wind level i; 9999 when none.
double WindShearAt(const TTemp& t, int i);
// Richardson number of the layer of wind level i with half width k and its shear; none when
// it cannot be computed (a very stable layer with little shear has one of 9999 and more).
std::optional<double> RichardsonNumber(const TTemp& t, int i, int k, double shear);

// Shear of every wind level at once (index i - 1 for level i), with its layer
// (half width k, bottom and top in ft) and Richardson number; the heights of
// the wind levels are looked up once.
struct TWindShearLayer {
    double shear = 9999.0, bottomFt = 0, topFt = 0;
    std::optional<double> ri;
    int k = 0;
};
std::vector<TWindShearLayer> WindShearProfile(const TTemp& t);

// Water of the column (kg/m2 = mm) over the temperature levels; 9999 for a
// sounding without its ground level, its dew point there, or with a gap in its levels.
double PrecipitableWater(const TTemp& t);

}  // namespace nv
