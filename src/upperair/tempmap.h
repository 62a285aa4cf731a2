#pragma once
// The upper-air map: one plot per sounding of the term, the value of the
// chosen code at the station, and the list of plotted soundings that the
// map's queries (nearest station, name search, export) walk.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "surface/plotpos.h"
#include "upperair/ttemps.h"

namespace nv {

class MapFrame;

struct TTempMapRecord {
    double Lon = 0, Lat = 0;
    std::string Header;
    // Inside the map and not thinned out: a station the map has a place for.
    bool Placed = true;
};

struct TTempMap {
    PlotPosList PlotPositions;
    int SelectedIndex = 0;  // 1-based; 0 none
    // Every sounding of the term, placed or not: the search and the export of a
    // rectangle find those that the thinning left out as well.
    std::vector<TTempMapRecord> Entries;
    int Cursor = 0;  // 1-based walking position
    std::string SelectedHeader;
    int Count() const { return static_cast<int>(Entries.size()); }
    // Result of the last drawing.
    int ReadCount = 0, InMapCount = 0;
    int ValueCount = 0;  // soundings with something drawn for the code
    // soundings whose value the map draws as nothing (a CAPE below what it shows, say)
    int UndrawnValueCount = 0;
    // in the map but left out: for want of room beside the soundings plotted
    // before them, or still being written (their headers)
    int ThinnedCount = 0;
    std::vector<std::string> Unfinished;
    // Inputs the main window sets before drawing.
    int PreviewSize = 100;
    bool SearchInMapOnly = false;  // the search dialog's area choice
    int UpperWindLevel = 0;  // 850, 700, 500, 300 hPa; 0 none
    std::optional<FontSpec> MapFont;  // applied after the overlap box is measured
};

TTempMap& TheTempMap();

// The words before the names of the soundings a map leaves out as still being written.
inline constexpr int kUnfinishedOnMapText = 9372;
inline constexpr int kAllUnfinishedOnMapText = 9373;

// ---- List primitives -------------------------------------------------------------------------
void TempMapInit(TTempMap& m);
void TempMapClear(TTempMap& m);
void TempMapAppend(TTempMap& m, const std::string& header, double lat, double lon, bool placed = true);
void TempMapGoto(TTempMap& m, int i);
void TempMapNext(TTempMap& m);

// ---- Values of the codes ---------------------------------------------------------------------
// A whole number right-aligned in width (1: no leading blanks).
std::string WholeText(double v, int width);
// Standard wind at the upper-wind level; 9999 for both without a level.
void TempUpperWind(const TTemp& t, int level, int& dir, int& speed);
std::string CloudLevelText(const TTemp& t, double p, bool feet);
std::string CloudPlusText(const TTemp& t, int i);
// Texts 1 and 2 of codes 251/252 from the diagnosed cloud list.
void CloudLayerTexts(const TTemp& t, int code, bool feet, std::string& text1, std::string& text2);

struct LevelTexts {
    std::string value, height;
    Rgb valueColour{0, 0, 0};
    int dir = 0, speed = 0;
    bool draw = false;
};
// Codes 221 to 245.
LevelTexts TempLevelTexts(const TTemp& t, int code);
// Code 164: T850 - T500 rounded once; empty when a level is missing.
std::string ShearT850T500Text(const TTemp& t, Rgb& colour);
Rgb StabilityClassColour(double v);
// Hundreds of feet (or metres) of a height above ground in feet, width 4; " SFC" at 0.
std::string LevelHeightText(double ft, bool feet);
// Codes 133 and 138 after the level analysis: the lowest 0 degC level (the
// highest 1.2 degC level) above ground; " SFC" when the surface is colder and
// nothing is crossed; empty when the sounding never reaches the level.
std::string FreezingLevelMapText(const TTemp& t, bool feet);
std::string TfLevelMapText(const TTemp& t, bool feet);
// Code 143: tropopause flight level, "-" for 530, empty without a tropopause.
std::string TropopauseText(const TTemp& t);
// Code 1024.
std::string ElevationText(const TTemp& t, bool feet);

// Whether DrawTempValue has a drawing for the code.
bool TempMapCodeKnown(int code);
// Draws the value of code at the station (x, y); false when the sounding has
// nothing to draw for it.
bool DrawTempValue(TTempMap& m, Canvas& canvas, const MapFrame& frame, TTemp& t, int code, int background);

// ---- The map ---------------------------------------------------------------------------------
// "dd.mm.yy hh" (":nn" off the hour) of the term; "." for every sounding.
std::string TempMapKey(double termDays, bool showFile);
void TempMapPlotBox(const TTempMap& m, Canvas& canvas, int code, int& height, int& width);
// The soundings of the TEMP file (the term's) whose header holds the key. False when
// the file is missing or the key empty (nothing changes then).
bool DrawTempMap(TTempMap& m, Canvas& canvas, const MapFrame& frame, int background, int code,
                 const std::string& key, const std::string& file);
std::string TempMapCountText(const TTempMap& m);
// Red when soundings in the map were left out for want of room (and
// overlapping is off); grey otherwise, also where soundings have no value of
// the code or are still being written.
Rgb TempMapCountColour(const TTempMap& m);
// The soundings of the last drawing still being written ("72357 NORMAN, ..."
// after the language's words); empty when none is.
std::string TempMapUnfinishedText(const TTempMap& m);
void DrawTempPreview(TTempMap& m, Canvas& canvas, int x, const TTemp& t, int y);
void DrawTempPreviewFramed(TTempMap& m, Canvas& canvas, int x, const TTemp& t, int y);
// The small diagram of the sounding of header, read from the TEMP file.
void DrawTempPreview(TTempMap& m, Canvas& canvas, int x, const std::string& header, const std::string& file,
                     int y);

std::string TempMapSelectedName(const TTempMap& m);
std::string TempMapNearestStation(TTempMap& m, const MapFrame& frame, int x, int y);
// Selects the first sounding whose header holds name and shows it; with
// fromCurrent the next one after the selection (Search again). False when
// there is none (further on): the next search starts from the first again.
// onlyInMap: the search area is the map, not the whole list.
bool TempMapFindStation(TTempMap& m, const MapFrame& frame, const std::string& name, bool fromCurrent,
                        bool onlyInMap, const std::function<void(double lat, double lon)>& show);
// Copies every listed sounding (placed or not) of the TEMP file (source) inside the bounds to target;
// append or replace. A sounding still being written is not copied: its header goes to leftOut
// when given. False (target untouched) on a write error or when target is the TEMP file.
bool ExportTempsInRect(const TTempMap& m, const MapFrame& frame, double west, double east, double south,
                       double north, const std::string& source, const std::string& target, bool append,
                       std::string& error, std::vector<std::string>* leftOut = nullptr);
// The selected sounding of the map, read from the TEMP file.
bool ReadSelectedTemp(const TTempMap& m, const std::string& file, TTemp& t);
int EvaluateSelectedTemp(TTempMap& m, const std::string& file);

}  // namespace nv
