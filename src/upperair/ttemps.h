#pragma once
// The sounding engine's record of one upper-air sounding, its level lists,
// the reader of TEMP file entries, interpolation over the levels, standard
// levels, maximum wind, and the diagram coordinates of a temperature and
// pressure. Level numbers are 1-based; a level outside a list reads as 0.
#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "archive/fm35d0.h"
#include "foundation/dfiles.h"

namespace nv {

// One list of scaled integer values (pressure hPa, height gpm, tenths of a
// degree, whole degrees, speed units).
using TLevelList = std::vector<std::int32_t>;

// Results of one pass of the convection analysis.
struct TCloudTextBlock {
    std::array<std::string, 6> ClassTexts{std::string(12, ' '), std::string(12, ' '), std::string(12, ' '),
                                          std::string(12, ' '), std::string(12, ' '), std::string(12, ' ')};
    std::string ConvTempText = std::string(14, ' ');
    std::string CclHeightText = std::string(14, ' ');
    std::string TopHeightText = std::string(14, ' ');
    std::string HailAloftText = std::string(14, ' ');
    std::string HailGroundText = std::string(14, ' ');
    std::uint8_t ConvectionClass = 0;
    // The convection (trigger) temperature; none where the analysis found none.
    std::optional<double> ConvectionTemp;
    double UpdraftFactor = 0.0;
    // J/kg; none where no parcel rose, or it rose into a gap.
    std::optional<double> Cape;
    // The gap (hPa, its lower and upper level) the ascent rose into: its top,
    // CAPE, class and hail are unknown. 0 when it met none.
    double GapBelow = 0.0, GapAbove = 0.0;
};

// Standard pressures of StdT/StdTd and of StdHeight/StdWind.
inline constexpr std::array<double, 8> kStdTempPressures{1000, 925, 850, 700, 500, 300, 250, 200};
inline constexpr std::array<double, 7> kStdWindPressures{925, 850, 700, 500, 300, 250, 200};
// StdHeight of a level the sounding did not reach.
inline constexpr double kStdHeightMissing = -9999.0;

struct TTemp {
    std::string Header;  // at most 74 characters
    std::string Name;
    std::string Id;
    std::string Remark;
    DateiName FileName;
    double Lat = 999.0, Lon = 999.0;
    double Elevation = 0.0;
    double DateTime = 0.0;
    double DayOfYear = 0.0;
    double Sunrise = 99.0, Sunset = 99.0, DayLength = 99.0;  // hh.mm
    double SunValue3 = 9999.0;  // forecast maximum temperature; 9999 = none
    double SurfaceDewpoint = 0.0;
    double TropopausePressure = 9999.0;
    double SunValue5 = 9999.0;
    std::string CloudLine = "NClhCmCh NIL";
    std::int32_t LevelCount = 0;
    std::int32_t HeightCount = 0;
    std::int32_t WindCount = 0;
    std::int32_t CloudLayerCount = 0;
    double CloudBase = 9999.0, CloudTop = 9999.0;
    std::uint16_t LowCover = 0, MiddleCover = 0, HighCover = 0;
    std::string CloudText;
    double FreezingLevelFt = 9999.0, FreezingLevelGndFt = 9999.0;
    double FreezingLevelLowFt = 9999.0, FreezingLevelLowGndFt = 9999.0;  // the lowest crossing
    double TfLevelFt = 9999.0, TfLevelGndFt = 9999.0;
    std::uint8_t FreezingCount = 0;
    std::uint8_t TfCount = 0;
    // Whether the highest and the lowest 0 degC level (or that there is none)
    // and the highest 1.2 degC level are known: a gap in the levels may hide one.
    bool FreezingLevelKnown = false, FreezingLevelLowKnown = false, TfLevelKnown = false;
    std::optional<double> ForecastMaxTemp;  // daytime heating forecast, degC; none without a forecast
    std::string ConvectionRemark;      // hour the convection temperature is reached, "hh.00"
    double MixedLayerMixingRatio = 9999.0;
    double MixingHeightPercent = 10.0;
    std::int32_t SunshineFactor = 100;  // let through by the diagnosed cloud layers
    // The insolation the heating forecast starts from (%): the user's (the
    // convection panel), full sunshine otherwise. The diagnosed cloud layers
    // lower it only when the user asked for the stratiform clouds.
    std::int32_t InsolationPercent = 100;
    bool UseStratiformClouds = false;
    std::array<TCloudTextBlock, 2> CloudTexts;
    std::array<double, 8> StdT{}, StdTd{};
    double SurfaceT = 9999.0, SurfaceTd = 9999.0, SurfacePressure = 9999.0;
    std::array<std::array<std::int32_t, 2>, 7> StdWind{};  // direction, speed
    std::int32_t SurfaceDir = 9999, SurfaceSpeed = 9999;
    std::array<double, 7> StdHeight{};
    std::int32_t MaxWindSpeed = 9999, MaxWindDir = 9999;
    char ForecastMarker = '0';
    // The file ended before the entry did (no "9999", no next entry, or a last
    // line without its end): the sounding is still being written.
    bool Unfinished = false;
    // Temperature levels, wind levels and diagnosed cloud layers.
    TLevelList Pressure, Height, Temp, Dewpoint;
    TLevelList WindPressure, WindDir, WindSpeed;
    TLevelList CloudA, CloudB;
    std::int32_t PlotWidth = 0, PlotHeight = 0, PlotX0 = 0, PlotY0 = 0;
    double DiagramB = 0, DiagramA = 0, DiagramScale = 0, DiagramZMax = 0, DiagramXRange = 0, DiagramSkew = 0;

    TTemp();
};

// List primitives.
void AppendLevelValue(std::int16_t factor, TLevelList& list, double value);
double GetLevelValueScaled(int index, const TLevelList& list, double divisor);
std::int32_t GetLevelValueInt(int index, const TLevelList& list);
void FreeLevelList(TLevelList& list);

double GetLevelPressure(const TTemp& t, int i);
double GetLevelHeight(const TTemp& t, int i);
double GetLevelTemp(const TTemp& t, int i);
double GetLevelDewpoint(const TTemp& t, int i);
double GetLevelVirtualTemp(const TTemp& t, int i);
double GetWindLevelPressure(const TTemp& t, int i);
std::int32_t GetWindLevelDir(const TTemp& t, int i);
std::int32_t GetWindLevelSpeed(const TTemp& t, int i);
std::int32_t GetCloudLayerValueA(const TTemp& t, int i);
std::int32_t GetCloudLayerValueB(const TTemp& t, int i);

void AddLevelPressure(TTemp& t, double v);
void AddLevelHeight(TTemp& t, double v);
void AddLevelTemp(TTemp& t, double v);
void AddLevelDewpoint(TTemp& t, double v);
void AddWindPressure(TTemp& t, double v);
void AddWindDir(TTemp& t, double v);
void AddWindSpeed(TTemp& t, double v);

// A dew point stored as missing (T - 99) or interpolated next to one.
bool DewpointMissing(double t, double td);

// The ground of a sounding. Level 1 is the ground when its height lies within
// kGroundToleranceM of the station's elevation and its pressure is not more
// than kGroundPressureToleranceHpa below the standard atmosphere's pressure at
// that elevation (deep lows stay well inside it; a level 1000 m above a
// station lies beyond it). A first level line without a height is put at the
// station by the reader unless its pressure lies aloft by that rule. A
// sounding whose lowest level lies aloft has no ground, and nothing that
// starts from the ground (surface values, parcels, the heating forecast,
// precipitable water) is computed for it.
inline constexpr double kGroundToleranceM = 30.0;
inline constexpr double kGroundPressureToleranceHpa = 100.0;
bool SoundingHasGround(const TTemp& t);
// True when pressure p (hPa) lies plainly above a station at this elevation (m).
bool PressureAloft(double p, double elevation);
// Wind level 1 is the ground wind when the sounding has its ground and the
// wind level lies at most kGroundWindToleranceHpa above it.
inline constexpr double kGroundWindToleranceHpa = 3.0;
bool GroundWindLevel(const TTemp& t);

// A sounding still being written (Unfinished: the file ends before its entry
// does) is not evaluated on any path, not even up to where it is whole: the
// levels still to come may change what its first ones give (a wind aloft, a
// cloud top, the ground's CAPE). Why it is not evaluated (language text
// kStillBeingWrittenText); empty for a whole sounding. Every path that draws,
// lists or evaluates a sounding asks this.
inline constexpr int kStillBeingWrittenText = 9305;
// The same in short, beside the sounding's header (a label, a list entry).
inline constexpr int kStillBeingWrittenShortText = 9370;
std::string UnfinishedProblem(const TTemp& t);
// Station identifier and name of soundings still being written, by their
// headers: the first few, then how many more (" 10002 BUSY, 10003 HALF, +4").
std::string UnfinishedNamesText(const std::vector<std::string>& headers);

void InitSounding(TTemp& t);
void FreeSoundingLevels(TTemp& t);
// The insolation (%) the heating forecast starts from.
void SetSoundingOption(TTemp& t, std::int32_t insolationPercent);
void SetDiagramGeometry(TTemp& t, std::int32_t width, std::int32_t height, std::int32_t x0, std::int32_t y0, double b,
                        double a, double scale, double zmax, double xrange, double skew);
void GetSoundingStationInfo(const TTemp& t, std::string& text);
bool SoundingIsCurrent(const TTemp& t);

// ---- Reader --------------------------------------------------------------------------------

// Physical bounds of a level line; a line outside them is skipped and logged.
// A dew point up to kDewpointExcessK above the temperature is lowered to it,
// one further above drops the level; a dew point below kMinDewpointC leaves
// the level without one, as "/" does.
inline constexpr double kMinPressureHpa = 1.0, kMaxPressureHpa = 1100.0;
inline constexpr double kMinHeightM = -1000.0, kMaxHeightM = 60000.0;
inline constexpr double kMinTempC = -100.0, kMaxTempC = 60.0;
inline constexpr double kDewpointExcessK = 2.0;
inline constexpr double kMinDewpointC = -120.0;
inline constexpr double kMaxWindSpeed = 300.0;
// Levels whose heights the file gives are checked against their neighbours:
// the height difference of a layer between two of them must rise and lie
// within kThicknessSlackM + kThicknessSlackShare x the hypsometric thickness
// (from the virtual temperatures of the levels in the layer) + the height that
// half a unit of each pressure's last written digit makes. 3 % of the
// thickness is some 7 to 9 K of the layer's mean temperature; real soundings
// stay within about half of the whole tolerance. The most levels whose layers
// fit stay; the others are dropped and logged.
inline constexpr double kThicknessSlackM = 10.0;
inline constexpr double kThicknessSlackShare = 0.03;
// A layer that loses more than kSpikeThetaK of potential temperature (an
// absolutely unstable layer) holds a temperature off by some 5 to 10 K: real
// soundings lose at most half a kelvin across a layer aloft. Above the lowest
// level the bound is kGroundThetaFallK: a desert's surface layer loses some
// 6 K in its lowest tens of metres, a ground temperature a digit too warm
// 10 K. Of the layer's two ends the one whose removal leaves the levels around
// consistent (and, where both do, fits the heights of the file clearly better)
// is dropped and logged; where that cannot be told both stay and the
// contradiction is logged.
inline constexpr double kSpikeThetaK = 5.0;
inline constexpr double kGroundThetaFallK = 8.0;
// A wind speed more than this many units above (or below) the speeds of both
// wind levels next to it is a typo (a digit too many or too few): low-level
// jets and jet streams rise and fall over several levels.
inline constexpr double kWindSpikeSpeed = 100.0;

// An open TEMP file: a header that ends an entry stays for the next search.
struct TTempFile {
    std::string path;  // the file opened last (program path form)
    std::ifstream stream;
    std::string held;
    bool holding = false;
    std::int64_t heldPosition = 0;
    std::int64_t offset = 0;  // of the next line in the stream
    // The last line had no line end (the file is still being written): it was not read.
    bool cut = false;
    std::string cutText;
};

// Opens the TEMP file (program path form); false when it cannot be read.
bool TempFileOpen(TTempFile& f, const std::string& path);
void TempFileClose(TTempFile& f);
bool TempFileEof(TTempFile& f);
// Offset of the next line to be read, for an index of headers; TempFileSeek goes back to one.
std::int64_t TempFilePosition(TTempFile& f);
bool TempFileSeek(TTempFile& f, std::int64_t position);

bool ReadTempHeader(TTempFile& f, std::string& line);
// A header (without "Temp ") is the wanted one when it equals it or, upper-cased, holds it.
bool TempHeaderMatches(const std::string& header, const std::string& wanted);
bool MatchTempHeader(TTempFile& f, const std::string& wanted, std::string& line);
// The first sounding of the file whose header holds wanted; the file is closed again.
bool TempFileFind(TTempFile& f, const std::string& path, const std::string& wanted, TTemp& t);
bool TempFileFindNext(TTempFile& f, const std::string& wanted, TTemp& t);
bool ReadSoundingFile(TTemp& t, const std::string& header, TTempFile& f);
// Of the temperature levels of one sounding as the archive's reader gives them
// (in file order), those that the reader above drops because they contradict
// the levels next to them (0-based, rising): a wrong height or temperature.
std::vector<std::size_t> ContradictingTempLevels(const TTempData& sounding);
// The TEMP file a name stands for as the file layer resolves it: a name without a
// folder lies in the home directory, the extension is upper-cased.
std::string ResolveTempFileName(const std::string& name);

// ---- Interpolation, standard levels, maximum wind -----------------------------------------

// The standard levels a report always gives (hPa), from the ground up. A layer
// between two adjacent levels that reaches past more than one of them (past a
// standard level and its neighbour) lost levels on the way: it is a gap, and a
// value inside it (a warm layer aloft, a cloud, a 0 degC level) would be
// invented. So a standard level is interpolated only from levels that lie
// within its neighbouring standard levels (850 hPa from levels between 925 and
// 700 hPa, 250 hPa between 300 and 200 hPa); the ground is the neighbour below
// the lowest standard level above it, the sounding's top the one above 10 hPa.
inline constexpr std::array<double, 16> kReportStandardPressures{1000, 925, 850, 700, 500, 400, 300, 250,
                                                                 200,  150, 100, 70,  50,  30,  20,  10};

// Interpolation over the levels between them only: a pressure (or height)
// below the lowest level, above the highest or inside a gap gives false, and
// nothing is extrapolated. A level at p itself is always found.
bool TempAtPressure(const TTemp& s, double& t, double& td, double p);
bool WindAtPressure(const TTemp& s, std::int32_t& dir, std::int32_t& speed, double p);
// z is the standard atmosphere's height of p where the sounding gives none.
bool HeightAtPressure(const TTemp& s, double& z, double p);
// p is the standard atmosphere's pressure of z where the sounding gives none.
bool PressureAtHeight(const TTemp& s, double& p, double z);
// Whether the layer between two adjacent levels (pressures, hPa) was observed:
// it holds at most one standard level inside it. False for a gap.
bool LayerBridgeable(double below, double above);
// Whether p lies inside a gap of the temperature levels; below and above
// receive the pressures of the levels around it.
bool TemperatureGapAt(const TTemp& t, double p, double& below, double& above);
// The lowest gap of a level list (pressures, count levels): the pressures of
// its two levels; false when the list has none.
bool FirstLevelGap(const TLevelList& pressures, int count, double& below, double& above);
// "No levels in the layer 925-601 hPa": where a gap leaves a value unknown.
std::string LevelGapText(double below, double above);
inline constexpr int kLevelGapText = 9400;
// Standard levels the levels do not reach, or that lie in a gap, stay missing.
void StandardLevels(TTemp& t);
void MaxWindLevel(TTemp& t);
std::int32_t MaxWindSpeedOfSounding(const TTemp& t);
void ComputeSoundingHeights(TTemp& t);
// Height text of pressure p (mode 1 above ground, else above sea level);
// heightFt is the true height in feet whatever the text shows.
void FormatHeightText(const TTemp& t, int mode, double p, std::string& text, double& heightFt);

// ---- Diagram coordinates -------------------------------------------------------------------

// The diagram the engine draws into: its kind (1 Skew T, 2 Stueve) and its
// current pressure limits; the configured ones come from the settings.
struct TDiagramState {
    int kind = 1;
    double lowerPressure = 1080.0;  // p0, hPa
    double upperPressure = 100.0;
};
TDiagramState& DiagramState();
// Kind and limits from the [TLOGP] settings.
void ResetDiagramState();

double PressureCoordinate(double p0, double p);
void SoundingToXY(const TTemp& t, std::int32_t& x, std::int32_t& y, double temp, double p);

}  // namespace nv
