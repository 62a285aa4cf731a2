#pragma once
// The hourly entries of a thermal forecast (one run of ConvectionForecast):
// the rating of one hour, the entry list, and the convection chart drawn from it.
#include <cstdint>
#include <string>
#include <vector>

#include "upperair/ttemps.h"

namespace nv {

class Canvas;

struct TThermalEntry {
    double Hour = 0;       // may exceed 23
    double Temp = 0;       // degC
    double CloudBase = 0;  // hundreds of metres above ground; 0 for a blue thermal
    double Updraft = 0;    // m/s
    std::string Symbol;    // four characters, "b" replaced by a blank
    std::uint8_t Picture = 0;  // cumulus picture 1..6, 0 = none
};

inline constexpr std::size_t kMaxThermalEntries = 20;

// What one run of the heating forecast leaves for the chart.
struct TConvectionRun {
    const TTemp* Sounding = nullptr;  // set only while the run lasts
    std::vector<TThermalEntry> Entries;
    std::int32_t LayerWind = 0;  // kt in the middle of the thermal layer; 9999 = none found
    std::string ClassName;       // "LGT SH" ... "XSEV TS"; empty = none
};
TConvectionRun& ConvectionRun();

// Depth (km above ground), updraft (m/s) and symbol of a surface temperature
// (degC) in trigger state 0, 1 or 2. No crossing of its dry adiabat: all zero, blank symbol.
void ThermalEntry(const TTemp& t, int trigger, double temp, double& depth, double& updraft, std::string& symbol);

// Scale mappings of the chart's plot (60, 60)-(490, 240).
int ChartTimeToX(const TConvectionRun& run, double hour);
int ChartTempToY(const TConvectionRun& run, double temp);
int ChartCloudBaseToY(const TConvectionRun& run, double base);

// File name (without extension) of cumulus picture 1..6; empty otherwise.
std::string CumulusPictureName(int picture);

// The chart of run (at least one entry) on a 550 x 300 canvas; fontName is the diagram's font.
void DrawConvectionChart(Canvas& canvas, const TTemp& t, const TConvectionRun& run, const std::string& fontName);
// Draws the running forecast's chart into the output window.
void ConvectionChart();

}  // namespace nv
