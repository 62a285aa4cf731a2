#pragma once
// The checks the levels of a sounding pass once their section is read (order,
// repeated pressures, levels below the ground, heights and temperatures that
// contradict the levels next to them, "G" winds out of place), and the log line
// the reader writes for a level it skips or drops.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "upperair/ttemps.h"

namespace nv::levelcheck {

// Why a level line was not stored (a language text), with the word at fault.
inline constexpr int kStored = 0;
inline constexpr int kUnreadableWord = 6101;
inline constexpr int kMissingValue = 6102;
inline constexpr int kSectionLimit = 6103;
inline constexpr int kSortedLevels = 6104;
inline constexpr int kTooFewWords = 6105;
inline constexpr int kWindOutOfRange = 7100;
inline constexpr int kDewpointUnreadable = 7101;
inline constexpr int kOutsideSections = 7102;
inline constexpr int kPressureBounds = 7600;
inline constexpr int kHeightBounds = 7601;
inline constexpr int kTempBounds = 7602;
inline constexpr int kDewpointAboveTemp = 7603;
inline constexpr int kDewpointLowered = 7604;
inline constexpr int kDewpointBelowBounds = 7605;
inline constexpr int kRepeatedPressure = 7606;
inline constexpr int kCutLastLine = 7607;
inline constexpr int kBelowGround = 7608;
inline constexpr int kHeightContradicts = 8150;
inline constexpr int kTempContradicts = 8151;
inline constexpr int kLevelContradicts = 8152;
inline constexpr int kMoreWords = 8153;
inline constexpr int kPressureNotPlain = 8154;
inline constexpr int kTempSpike = 8450;
inline constexpr int kWindHeightOutOfPlace = 8654;
inline constexpr int kTempSpikeUndecided = 9300;
inline constexpr int kWindSpeedSpike = 9301;
inline constexpr int kRepeatedPressureUndecided = 9302;
inline constexpr int kLevelsUndecided = 9303;
inline constexpr int kRepeatedPressureAfter = 9374;
inline constexpr int kGroundPressureContradicts = kLevelContradicts;

// Where a stored temperature level came from.
struct LevelSource {
    bool integrated = false;  // height from the reader, not from the file
    double pressure = 0;      // as written
    double pressureStep = 0.5;  // half a unit of its last written digit
    std::string word;         // the pressure word
    std::string heightWord, tempWord;
    std::int64_t position = 0;  // of its line
};

// Where a stored wind level came from.
struct WindSource {
    std::int64_t position = 0;                                   // of its line
    double height = std::numeric_limits<double>::quiet_NaN();  // written after "G"; none for a pressure
    std::string word;                                            // the level's first word
    double pressure = 0;                                         // as written, or of its height
};

inline bool Within(double v, double low, double high) { return v >= low && v <= high; }

// Height (gpm) of the standard atmosphere at pressure p.
double StandardHeightOf(double p);
// Height of stored level i from the level below it, as the reader integrates it.
double IntegratedHeight(const TTemp& t, int i);
// Height of a lowest level without one: the station's, unless its pressure lies aloft.
double LowestLevelHeight(const TTemp& t, double p);
// "path line N: reason "word" (header)" in the program's log.
void LogReaderLine(const std::string& path, const TTemp& t, std::int64_t position, int reason,
                   const std::string& word);
// The temperature levels once their section is read: levels out of pressure
// order are sorted; a level repeating the pressure written for the one before
// it is dropped (and logged when its values differ); levels below the ground
// and levels whose height or temperature contradicts the levels next to them
// are dropped and logged;
// the heights the reader integrated are integrated
// again over what is left. The ground is the lowest level whose height, as
// written, is the station's; below it lies every level of higher pressure and
// every level written more than kGroundToleranceM under the station. The
// positions of the levels dropped for contradicting their neighbours go to
// contradicted when given.
// Two levels of one pressure written in whole units that agree within that
// rounding are one level; their pressures (as written) go to merged when given.
void SettleTempLevels(const std::string& path, TTemp& t, std::vector<LevelSource>& src, std::int64_t sectionAt,
                      std::vector<std::int64_t>* contradicted = nullptr, std::vector<double>* merged = nullptr);
// The wind levels at the end of the entry: a "G" level out of place among the
// levels written around it is dropped and logged; the rest are sorted by
// pressure; a level repeating the pressure of the one before it is dropped
// (and logged when its wind differs); with the ground known, those more than
// kGroundWindToleranceHpa below it are dropped and logged.
// Of two winds of one such merged pressure (temperatureTwins) that lie close
// together both stay: two levels less than a unit apart, as the temperature
// section shows.
void SettleWindLevels(const std::string& path, TTemp& t, std::vector<WindSource>& src, std::int64_t sectionAt,
                      const std::vector<double>& temperatureTwins = {});

}  // namespace nv::levelcheck
