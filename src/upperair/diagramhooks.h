#pragma once
// Routines of the diagram record, its drawing and the sounding reports that
// the diagram window, the selection and the series call. Until they are
// installed they do nothing (and report failure where a result is expected).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "upperair/ttemps.h"

namespace nv {

struct SoundingDiagramHooks {
    // The diagram record and its slots.
    std::function<void()> DiagramClearSoundings;
    std::function<bool(const std::string& header, const std::string& file)> DiagramAddTemp;
    std::function<void(int slot)> DiagramSetCurrent;
    std::function<int()> DiagramCount;    // occupied slots
    std::function<int()> DiagramCurrent;  // current slot, 0 = none
    std::function<TTemp*(int slot)> DiagramSounding;
    std::function<Rgb(int slot)> SoundingColor;
    std::function<void(int kind)> DiagramSetKind;
    std::function<void(int width, int height)> DiagramSetRange;
    std::function<void(int width, int height)> DiagramSetSize;
    std::function<void(int x0, int y0)> DiagramSetOrigin;
    std::function<void(int option)> DiagramSetOption;
    std::function<void()> DiagramComputeScales;
    std::function<void(int x, int y, double& t, double& p)> DiagramScreenToValue;
    std::function<void(int x1, int y1, int x2, int y2)> DiagramZoomToRect;
    std::function<void()> DiagramZoomReset;
    // Drawing.
    std::function<void(Canvas& canvas, double widthFactor)> DiagramDrawGrid;
    std::function<void(Canvas& canvas)> DiagramDrawAxisLabels;
    std::function<void(Canvas& canvas)> DiagramDrawSoundingCurves;
    std::function<void(Canvas& canvas, int mode, Rgb labelColour)> DiagramDrawWinds;
    std::function<void(Canvas& canvas)> DiagramDrawIcaoAtmosphere;
    std::function<void(Canvas& canvas)> DiagramDrawContrailLines;
    std::function<void(Canvas& canvas, int x, int y, int mode, bool fromSounding)> DiagramDrawIsoplethAtPoint;
    std::function<void(Canvas& canvas)> DiagramDrawHodograph;
    std::function<void(double dpMax, double pMax)> DiagramLiftSounding;
    // The thermal advection sounding of the current slot (a new slot).
    std::function<void()> DiagramAdvectionSounding;
    std::function<void(Canvas& canvas, int profile, Rgb labelColour, double penFactor)> DiagramDrawProfile;
    std::function<std::string(int profile)> DiagramProfileTitle;
    // The profile value lists of the slots and the curves per line; false until filled.
    std::function<bool(std::vector<std::vector<std::string>>& lists, int& curves)> DiagramValueLists;
    // Stability indices: colour, rating text and value text.
    std::function<void(TTemp& t, std::uint32_t& colour, std::string& rating, std::string& value)> TotalTotalsText;
    std::function<void(TTemp& t, std::uint32_t& colour, std::string& rating, std::string& value)> CapeClass;
    std::function<void(TTemp& t, std::uint32_t& colour, std::string& rating, std::string& value)> Tpspot850Text;
    // Report texts in the output window.
    std::function<void(TTemp& t, int kind)> SoundingAnalysisReport;
    std::function<void(TTemp& t, int mode)> LevelTableText;
    std::function<void(TTemp& t, int mode)> WindShearText;
    std::function<void(TTemp& t, int mode)> LapseRateText;
    std::function<void(TTemp& t, int mode)> SunshineText;
    std::function<void(TTemp& t, Canvas* canvas, int mode)> LfcText;
    std::function<void(TTemp& t, int mode)> StabilityIndicesText;
    std::function<void(TTemp& t, int mode)> FullLevelTableText;
    std::function<void(TTemp& t, int mode)> CloudLayersText;
    std::function<void(TTemp& t, int mode)> DownrushText;
    std::function<void(TTemp& t, Canvas* canvas)> DrawConvectionCurve;
};

SoundingDiagramHooks& DiagramRoutines();

// The guarded calls.
int DiagramSoundingCount();
int DiagramCurrentSlot();
TTemp* DiagramSoundingAt(int slot);

}  // namespace nv
