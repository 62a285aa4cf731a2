#pragma once
// The weather along a series of reports of one station, ship or buoy: two
// portrait pages of four stacked time panels each, saved as GIF pictures.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace nv {

// One report; 9999 marks a missing value.
struct TObsCourseNode {
    double WindSpeed = 9999;          // m/s
    double WindDirection = 9999;      // degrees
    double WaveHeightTotal = 9999;    // m
    double WaveHeightWindSea = 9999;  // m
    double AirTemperature = 9999;     // degC
    double WaterTemperature = 9999;   // degC
    double Visibility = 9999;         // km
    double Ceiling = 9999;            // hundreds of feet
    double CloudCover = 255;          // octas, 255 and more missing, 9 reads as 8
    double Pressure = 9999;           // QFF, hPa
    bool PressureIsQnh = false;       // Pressure is an altimeter setting standing in for a missing QFF
    double Latitude = 0, Longitude = 0;
    double Time = 0;                  // UTC days
};

struct TObsCourseList {
    std::vector<TObsCourseNode> Nodes;
    int Current = 0;  // 1-based cursor; the last node while appending
    double MaxWindSpeed = 0;
    double MaxWaveHeight = 0;
    double MinTemperature = 9999, MaxTemperature = -9999;
    double MinPressure = 1100, MaxPressure = 0;
    double FirstTime = 0, LastTime = 0;
    double TimeSpan = 0;  // days
    std::int16_t NodeCount = 0;
    std::int16_t ValidWaveHeight = 0, ValidAirTemperature = 0, ValidWaterTemperature = 0, ValidPressure = 0;
    bool NearPole = false;
};

void ObsListInit(TObsCourseList& list);
void ObsListClear(TObsCourseList& list);
void ObsListAdd(TObsCourseList& list, double windSpeed, double windDirection, double waveHeightTotal,
                double waveHeightWindSea, double airTemperature, double waterTemperature, double visibility,
                double ceiling, double cloudCover, double pressure, double latitude, double longitude,
                double time, bool pressureIsQnh = false);

// Value ranges of the list, run before each page is drawn.
void ObsRangeScan(TObsCourseList& list);

// Panel 1..8 shown at positions 1..8 (index 0 unused); an empty or missing
// curve trades places with the temperature panel.
std::array<int, 9> ObsPanelOrder(const TObsCourseList& list);

// Where a panel lies on a page of the given size, and its value axis.
struct TObsPanelFrame {
    int left = 0, width = 0, top = 0, height = 0;
    double lower = 0, span = 1;
    bool logarithmic = false;
    int Bottom() const { return top + height; }
};
TObsPanelFrame ObsPanelFrame(const TObsCourseList& list, int panel, int position, int pageWidth, int pageHeight);
int ObsTimeX(const TObsCourseList& list, const TObsPanelFrame& f, double t);
int ObsValueY(const TObsPanelFrame& f, double v);

// Page size: 9/10 of the screen height, A4 portrait proportion.
void ObsDiagramPageSize(int& width, int& height);
// Draws page 1 or 2 (ranges scanned first).
void DrawObsDiagramPage(TObsCourseList& list, Canvas& canvas, int page, const std::string& name);
// The picture base name of a station or voyage name: its first word + "_Wetterverlauf",
// reduced to letters, digits, "-" and "_" so that it stays in its directory.
std::string ObsDiagramBaseName(const std::string& name);
// Draws and saves both pages as directory + base + "(n).gif"; name returns the
// base. False when a picture could not be written.
bool SaveObsDiagramImages(TObsCourseList& list, std::string& name, const std::string& directory);

}  // namespace nv
