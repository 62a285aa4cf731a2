#pragma once
// Freezing and icing levels, the parcel ascent from the convective
// condensation level with its CAPE, cloud top, hail and convection class, the
// two-pass thunderstorm analysis and its report in the output window.
#include <cstdint>
#include <functional>
#include <string>

#include "upperair/ttemps.h"

namespace nv {

class Canvas;

std::string DiagramFontName();

// The sound file name part of a convection class ("ts", "xts", "xxts"; empty
// below class 4); plays "WAV\" + name + ".wav" when the sound switch is on.
std::string ThunderstormAlarm(int convectionClass);

// The 0 degC crossings in the diagram: a line across the plot at each, labelled
// with its heights at fontSize points (mode 3: the lines only). Nothing without a canvas.
void DrawFreezingLevels(TTemp& t, Canvas* canvas, int mode, double fontSize);

// Output-window lines of the sounding reports.
void SoundingTextBlue(const std::string& text);
// A warning: a message box in mode 1 when the program runs interactively, else a red line.
void SoundingTextRed(const std::string& text, int mode);
void WriteTitleLine(const std::string& text);
// True when the sounding has no ground level (its lowest level lies aloft);
// then, unless mode 3, a red line says so and where the sounding starts.
bool GroundMissing(const TTemp& t, int mode);
// That line's text: where the sounding starts; without any temperature level,
// that there is none.
std::string GroundMissingText(const TTemp& t);
// The pressure of the sounding's lowest level, "850 hPa": where its data begin.
std::string LowestLevelText(const TTemp& t);
inline constexpr int kNoTemperatureLevelsText = 8650;

// 0 degC crossings (mode 3 computes without writing). The stored heights are
// those of the highest crossing; the lowest is kept as well. Without a ground
// level a missing crossing may lie below the sounding: it is not reported as none.
void FreezingLevelsText(TTemp& t, int mode);
// The same for the 1.2 degC level.
void IcingLevelsText(TTemp& t, int mode);

// Class texts and class byte of block k (1 or 2) for an ascent ending at pEnd with the cloud top H (ft).
void ConvectionClassTexts(TTemp& t, int k, double pEnd, double topFt);

// Hail estimate of block k for the ascent step from (pOld, tkOld) to (p, tkNew), kelvin.
void HailSizeTexts(TTemp& t, int k, double p0, double pOld, double tkOld, double p, double tkNew);

// Saturated parcel from (p0, T0) up to where it is no longer warmer than the
// sounding; CAPE summed only with accumulate. False when p0 lies outside the sounding.
bool ParcelAscent(TTemp& t, Canvas* canvas, int mode, double p0, double t0, int k, double& topFt,
                  bool accumulate);

// A parcel of its own from (p0 hPa, t0 degC) in block 1, emptied first, and
// its report (CapeText of block 1); the level of free convection and the
// point the user marks. False when p0 lies outside the sounding (no report).
bool FreeParcelAscent(TTemp& t, Canvas* canvas, int mode, double p0, double t0);

// The convective condensation level (pc hPa, tc degC) of air with the mixing
// ratio r (kg/kg): the first level whose saturation mixing ratio is below r
// brackets it, ten halvings narrow it (the last midpoint stands). False when
// none, or when a gap in the levels lies at or below it: then gapLevel (when
// given) receives the level above the gap, else 0.
bool ConvectiveCondensationLevel(const TTemp& t, double r, double& pc, double& tc, int* gapLevel = nullptr);

// A level at or below 700 hPa whose potential temperature (to the surface
// pressure) is at least 5 K below the surface temperature.
bool SuperadiabaticBelow700(const TTemp& t);
// Why such a sounding gives no heating forecast: its day's heating is behind it.
inline constexpr int kGroundAlreadyHeatedText = 9304;
// Where the dry adiabat of the surface temperature tk (K) meets the sounding:
// n is the first level (2 .. LevelCount - 1) above it, 0 for none, -i when a
// gap in the levels (from level i - 1 to i) lies below it or holds it.
void DryAdiabatCrossing(const TTemp& t, double tk, double& p, double& temp, int& n);

// The insolation (%) the heating forecast uses: the sounding's given one (full
// sunshine unless the user gave less), lowered to what the diagnosed cloud
// layers let through only when the user asked for the stratiform clouds; why
// (when given) receives the reason in words.
int HeatingInsolation(TTemp& t, std::string* why = nullptr);
inline constexpr int kInsolationFullText = 8100, kInsolationGivenText = 8101, kInsolationCloudsText = 8102,
                     kInsolationNoCloudsText = 8103, kInsolationLabelText = 8104;

// Daytime heating forecast: the maximum temperature whose dry adiabat
// encloses the day's solar energy (ForecastMaxTemp). Mode 3 writes nothing;
// code 0 computes the maximum only. True when it ran to its end.
bool ConvectionForecast(TTemp& t, Canvas* canvas, int mode, int code);

// Passes 1 (surface air) and, with passes > 1, 2 (mixed layer of
// MixingHeightPercent); mode 3 writes no report.
bool ThunderstormForecast(TTemp& t, Canvas* canvas, int mode, int passes);

// Report of blocks 1..n (n at most 2) in the output window.
// capeLabel names the parcel of the CAPE row: the CCL's, or the one lifted from
// the level of free convection (kLfcParcelCapeText).
void CapeText(const TTemp& t, int n, int capeLabel = 1643);
inline constexpr int kLfcParcelCapeText = 9306;

}  // namespace nv
