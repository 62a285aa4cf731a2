#pragma once
// The thermodynamic diagram: up to three soundings over one background, as
// Skew T-log P (kind 1) or Stueve (kind 2). Geometry and pixel mapping, the
// background, isopleths through a point, slots and the rubber-band zoom; the
// sounding curves, winds, hodograph, derived soundings and the vertical
// profiles. Everything draws on a Canvas, so the diagram window, the map's
// mini diagrams and the diagram batch share it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "upperair/ttemps.h"

namespace nv {

struct TTempDiagram {
    std::array<TTemp, 3> soundings;  // slot 1 first
    std::int32_t penFactor = 1;
    Rgb LabelBackColor{255, 255, 255};
    std::int32_t current = 0;  // 1..3, 0 = none
    std::int32_t count = 0;
    std::int32_t profileCurves = 1;
    std::int32_t profileTicks = 0;
    std::int32_t addOption = 0;
    std::int32_t W = 0, H = 0;
    double b = 0, cA = 0.54, cT = -43.65, a = 0, s = 0, zmax = 23.8, xrange = 30.0, skew = 0.91955;
    std::int32_t x0 = 0, y0 = 0;
    std::int32_t profileVmin = 0, profileTick = 10, profileVrange = 100, Wp = 0, Hp = 0;
    std::array<std::vector<std::string>, 3> valueLists;
    bool valueListFilled = false;
    // Rubber band of the zoom.
    Point bandStart, bandCorner;
};

// The one diagram of the program: origin (0, 0), 639 x 479 at start.
TTempDiagram& GlobalDiagram();

TTemp& DiagramSlot(TTempDiagram& d, int slot);
const TTemp& DiagramSlot(const TTempDiagram& d, int slot);

// ---- Geometry -------------------------------------------------------------------------

void DiagramInit(TTempDiagram& d, std::int32_t x0, std::int32_t y0, std::int32_t H, std::int32_t W);
void DiagramSetKind(TTempDiagram& d, int kind);
void DiagramSetRange(TTempDiagram& d, std::int32_t W, std::int32_t H);
void DiagramSetSize(TTempDiagram& d, std::int32_t Wp, std::int32_t Hp);
void DiagramSetOrigin(TTempDiagram& d, std::int32_t x0, std::int32_t y0);
bool DiagramIsSmall(const TTempDiagram& d);
double DiagramPressureCoordinate(double p0, double p);
void DiagramComputeScales(TTempDiagram& d);
void DiagramValueToScreen(const TTempDiagram& d, double T, double p, std::int32_t& x, std::int32_t& y);
void DiagramScreenToValue(const TTempDiagram& d, std::int32_t x, std::int32_t y, double& T, double& p);
std::int32_t DiagramPressureToY(const TTempDiagram& d, double p);
double DiagramYToPressure(const TTempDiagram& d, std::int32_t y);
double DiagramCoordinateToPressure(const TTempDiagram& d, double z);
void ProfileValueToScreen(const TTempDiagram& d, double v, double p, std::int32_t& x, std::int32_t& y);
void ProfileScreenToValue(const TTempDiagram& d, std::int32_t x, std::int32_t y, double& v, double& p);

// ---- Background -----------------------------------------------------------------------

// The 16 tabulated moist adiabats (tenths of a degree at kMoistPressures).
extern const std::array<double, 32> kMoistPressures;
extern const std::array<std::array<std::int16_t, 32>, 16> kMoistAdiabatTable;
extern const std::array<double, 24> kDryPressures;

// Isobars from 1000 hPa upwards while above the upper limit.
std::vector<double> DiagramIsobarPressures(double upper);

void DiagramDrawIsotherms(TTempDiagram& d, Canvas& c, int w);
void DiagramDrawIsobars(TTempDiagram& d, Canvas& c);
void DiagramDrawAdiabats(TTempDiagram& d, Canvas& c);
void DiagramDrawGrid(TTempDiagram& d, Canvas& c, int w);
void DiagramDrawIsothermLabels(TTempDiagram& d, Canvas& c, Rgb labelColour);
void DiagramDrawIsobarLabels(TTempDiagram& d, Canvas& c);
void DiagramDrawHeightScale(TTempDiagram& d, Canvas& c, int scaleX);
void DiagramDrawAxisLabels(TTempDiagram& d, Canvas& c, Rgb labelColour, int scaleX);
void DiagramDrawIcaoAtmosphere(TTempDiagram& d, Canvas& c);
void DiagramDrawContrailLines(TTempDiagram& d, Canvas& c);
// The point of a psychrometer mark, for the window's humidity panel.
struct PsychroSample {
    bool set = false;
    double t = 0, p = 0, td = -999.0;
};
// Mode 0 psychrometer mark, 1 dry adiabat, 2 moist adiabat, 3 saturation
// mixing ratio, 4 isotherm, 5 isobar through the point.
void DiagramDrawIsoplethAtPoint(TTempDiagram& d, Canvas& c, std::int32_t x, std::int32_t y, int mode,
                                bool fromSounding, PsychroSample* sample = nullptr);

// ---- Slots ----------------------------------------------------------------------------

// The sounding of a header into the next slot: from a file named by a selection or a
// series entry (resolved as the file layer resolves a name), or straight from a TEMP file.
bool DiagramAddTemp(TTempDiagram& d, const std::string& header, const std::string& file);
bool DiagramLoadTemp(TTempDiagram& d, const std::string& header, const std::string& file);
// The diagram emptied, then the sounding loaded and reported.
bool DiagramLoadNew(TTempDiagram& d, const std::string& header, const std::string& file);
void DiagramClearSoundings(TTempDiagram& d);
void DiagramReset(TTempDiagram& d);
void DiagramSetCurrent(TTempDiagram& d, int slot);
void DiagramSetOption(TTempDiagram& d, int addOption);
bool DiagramHasCurrent(const TTempDiagram& d);
// The current sounding's file; without one the term's TEMP file.
std::string DiagramCurrentFileName(const TTempDiagram& d, const std::string& termFile);
std::string DiagramCurrentHeader(const TTempDiagram& d);
double DiagramCurrentDateTime(const TTempDiagram& d);
void DiagramCurrentPosition(const TTempDiagram& d, double& lat, double& lon, double& elevation);
std::string DiagramCurrentRemarks(const TTempDiagram& d);
void DiagramSetSunshineFactor(TTempDiagram& d, std::int32_t factor);
void DiagramSetMixingHeight(TTempDiagram& d, double percent);
void DiagramSetForecastMax(TTempDiagram& d, std::optional<double> t);

// ---- Zoom -----------------------------------------------------------------------------
// The band's two lines go onto an overlay canvas the window lays over the
// picture; each move clears the overlay and draws them anew.

void DiagramXorCursorStart(TTempDiagram& d, std::int32_t x, std::int32_t y);
void DiagramXorCursorMove(TTempDiagram& d, Canvas& overlay, std::int32_t x, std::int32_t y);
bool DiagramZoomToRect(TTempDiagram& d, Canvas& overlay, std::int32_t x, std::int32_t y);
void DiagramZoomReset();

// ---- Soundings, winds, hodograph --------------------------------------------------------

// Slot colour after adapting the five colours to the background (stored back).
Rgb SoundingColor(const TTempDiagram& d, int slot);
// The colour of the slot's dew-point curve: its own, apart from the temperature curves.
Rgb DewpointColor(const TTempDiagram& d, int slot);
// Slots in drawing order: the current one last.
std::vector<int> DiagramDrawOrder(const TTempDiagram& d);
void DiagramDrawSoundingCurves(TTempDiagram& d, Canvas& c, int w, Rgb labelColour);
// Where the winds beside the diagram go: slot, wind level and the point.
struct WindMark {
    int slot, level;
    std::int32_t x, y;
};
std::vector<WindMark> DiagramWindMarks(const TTempDiagram& d, int textHeight, double scale, bool numeric);
void DiagramDrawWinds(TTempDiagram& d, Canvas& c, int mode, Rgb labelColour);
int HodographRadius(std::int32_t maxSpeed);
void DiagramDrawHodograph(TTempDiagram& d, Canvas& c, int size, bool showHeader, Rgb background);
void DiagramCopyToBitmap(TTempDiagram& d, QImage& image);
// Header fields, cloud line and wind levels of src into dst.
void CopySoundingHeader(TTemp& dst, const TTemp& src);
// The current sounding lifted by a layer whose lift peaks at pMax with dpMax
// hPa; false when three slots are held or the lift cannot be formed.
bool DiagramLiftSounding(TTempDiagram& d, double dpMax, double pMax);
// The current sounding changed by six hours of thermal advection from its winds,
// headed by language text kAdvectionHeaderText before the source's header; its
// heights are the station's (its lowest level lies above the ground).
bool DiagramAdvectionSounding(TTempDiagram& d);
inline constexpr int kAdvectionHeaderText = 8105;

// ---- Profiles -------------------------------------------------------------------------

inline constexpr int kProfileCount = 18;
void ProfilePen(TTempDiagram& d, Canvas& c, int curve, Rgb colour);
// Draws profile no (1..18) into the profile area; false for an unknown number.
bool DiagramDrawProfile(TTempDiagram& d, Canvas& c, int no);
std::string ProfileTitle(int no);
void DiagramStratusAnalysis(TTempDiagram& d, Canvas& c);

}  // namespace nv
