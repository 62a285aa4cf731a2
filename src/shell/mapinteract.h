#pragma once
// The geometry and rules behind the mouse on the map: where the station panel goes,
// which map-menu items show, how a position is brought into the map, how a raw message
// is broken into lines and which period a report series covers. The window only
// applies them.
#include <string>
#include <vector>

#include "surface/dmaps.h"

namespace nv {

struct TOBSbuffer;

struct PanelRect {
    int left = 0, top = 0, width = 0, height = 0;
};

// The cursor status panel for a text of `lines` lines whose longest has `chars`
// characters, at the bottom left of the visible map (visLeft, visBottom in map pixels);
// it moves up by the preview size when the point (px, py) would lie under it.
PanelRect StatusPanelGeometry(int fontSize, int chars, int lines, int visLeft, int visBottom, int px, int py,
                              int previewSize);
// Longest line and number of lines of a text ("\n" separated, a trailing newline ignored).
void TextExtent(const std::string& text, int& chars, int& lines);

struct CosmeticInputs {
    int projection = 0;
    double latitude = 0;  // of the clicked point
    bool polygonMap = true;
    bool neighbourSwitch = false;
    int x = 0, y = 0, width = 0, height = 0;  // point and map size in pixels
    bool mapTexts = false;
    bool surfaceMode = true;
    bool mapAllows = true;  // the map may be shown as plate carree and stereographic
    double north = 80, south = -80;
};

struct CosmeticItems {
    bool StepInMN = false, StepOutMN = false, NachbarMN = false;
    bool EditTextMN = false, DeleteTextMN = false, SaveTextMN = false;
    bool ChangeDateMN = false, MeridianMN = false;
    bool PlattkarteMN = false, MercatorMN = false, StereoMN = false, PolarMN = false, ProjektionMN = false;
};

CosmeticItems CosmeticMenuItems(const CosmeticInputs& in);

// Bounds centred on the position with the spans of b; latitudes kept within 85 degrees.
MapBounds CentredBounds(const MapBounds& b, double latitude, double longitude);

// Puts the map into the projection around the position, with the spans of the map
// as it is: the position's hemisphere and meridian become the map's, and the
// latitude bounds are chosen so that the position lies in the middle of the picture
// (on a polar map, straight below the pole), as far as 85 degrees allow. A map
// that then runs over the date line keeps its east beyond 180. The caller draws.
void CentreMapOn(MapFrame& frame, int projection, double latitude, double longitude);

// The lines of an OBS file that belong to the station, as the raw-message window shows them.
std::string RawMessageText(const std::vector<std::string>& lines, const std::string& identifier);

// The items of the report series.
enum class SeriesItem { TSSymbolMN, TSAlphanumMN, TSdia1mn, TSdia3mn, TSdia6mn, TSdia12mn, TSdia24mn, TSDia10MN, TSDia0MN };

struct SeriesPeriod {
    double from = 0, to = 0;  // TDateTime
    double stepHours = 0;     // 0: every report
};

// Period and step of a series item around the term. beforeDays/afterDays and termStepDays
// are the time-series settings; alignment 0 ends at the term, 1 centres, 2 begins at it.
// The listing's period comes from the interval dialog: it ends at the term here with no length.
// The identifier a report series asks for: "~" before a ship's call sign, "|" before another
// mobile station's, "+" before stations of kinds 4 to 7.
std::string SeriesIdentifier(const TOBSbuffer& h);

SeriesPeriod SynopSeriesPeriod(SeriesItem item, double term, int alignment, double beforeDays, double afterDays,
                               double termStepDays);

// The soundings inside the map rectangle (x1, y1)-(x2, y2) into a file the user chooses:
// a new file, or an existing one replaced after a Yes, else appended to.
void ExportTempsOfSelection(int x1, int y1, int x2, int y2);

}  // namespace nv
