#pragma once
// The map of the main window without the window: the stored background, the
// picture shown, the current term, data mode and map-parameter codes, and the
// refresh that plots the term on a copy of the background. The window and the
// map batch both draw through it.
#include <QImage>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/datamode.h"
#include "platform/canvas.h"
#include "surface/dmaps.h"

namespace nv {

using TDateTime = double;
struct FirstShowSwitches;

// A command-line switch's value (the parameter after "-name"), empty when absent.
std::string SwitchValue(const std::string& name);
bool SwitchGiven(const std::string& name);
// The first of names given more than once on the command line, with its values
// ("-K 225 and -K 500"); empty when each is given once at most.
std::string RepeatedSwitch(std::initializer_list<const char*> names);

class MapView {
public:
    // Map-parameter codes and data mode.
    DataMode dataMode = DataMode::Synop;
    int surfaceCode = 4011;
    int upperAirCode = 0;
    int upperAirLabel = 1002;  // station label of the upper-air map chosen from the surface items
    int upperWindLevel = 0;  // 850, 700, 500, 300 hPa; 0 none
    int level = 500;         // upper-air level, hPa
    int climateCode = 10004;
    int zoomLevel = 0;
    int hiddenCount = 0;
    bool showHidden = false;
    bool highs = false, lows = false;  // a ranking of highs or lows is shown
    TDateTime savedTerm = 0;

    QImage image;       // the picture shown
    QImage freshImage;  // stored background of the whole map
    QImage zoomImage;   // stored background of a zoomed map
    // The map frame a stored background was drawn for: the stations are plotted on a
    // background of the frame they are converted with, never on another one.
    struct FrameKey {
        int projection = -1, width = 0, height = 0, hemisphere = 0, mapSwitch = 0;
        double west = 0, east = 0, north = 0, south = 0, referenceEast = 0, centreMeridian = 0;
        bool operator==(const FrameKey&) const = default;
    };
    FrameKey freshKey, zoomKey;
    static FrameKey KeyOf(const MapFrame& frame);
    // The stored background the map is plotted on: the zoomed one from the first zoom step on.
    QImage& StoredBackground() { return zoomLevel >= 1 ? zoomImage : freshImage; }

    std::string caption;       // window caption with the key
    std::string countCaption;  // OBSCountPanel
    Rgb countColour{0x80, 0x80, 0x80};
    std::string speciCaption;
    bool noSoundings = false;  // the last TEMP map found no sounding of the term
    // Why the map just drawn shows no value.
    enum class Empty {
        None,
        NoFile,            // no observation file for the term
        NoReports,         // the file holds no readable report
        NoTermReports,     // no report of the term inside the map
        NoValue,           // no report of the term has a value of the code
        NoSoundings,       // no sounding of the term (or no TEMP file)
        NoSoundingInMap,   // soundings of the term, none inside the map
        NoUpperValue,      // no sounding has a value of the code
        UpperValuesUndrawn,  // the soundings' values of the code lie below what the map draws
        UpperUnfinished,   // every sounding of the term inside the map is still being written
        NoClimateFile,
        NoClimateStation,  // no climate station inside the map
        NoClimateValue,    // no climate station has a value of the code
    };
    Empty empty = Empty::None;
    std::string emptyFile;  // the data file the reason names
    // The soundings the last TEMP map left out as still being written (language
    // text and names); empty when none was. Beside the map's values, or its reason.
    std::string unfinishedNote;
    // The window's status line: the empty map's reason, and the soundings left out.
    std::string StatusNotice() const;
    // The reason as the window's status line says it (language texts, cp1252); empty for a map with values.
    std::string EmptyMapNotice() const;
    // The reason as the batch log says it; empty for a map with values.
    std::string EmptyMapReason() const;
    // The map is drawn once and written, then the program ends: the plot takes
    // the stored background instead of a copy, and the stamp goes onto the
    // picture itself.
    bool drawnOnce = false;

    // The least size of the polygon map's picture: the window's free space (none in
    // a batch run). A larger window shows more of the map at the same scale.
    QSize followSize;
    // The map frame's size belongs to its bounds; false: the next drawing takes the
    // set size as it is (after the settings were read).
    bool sizeKnown = false;
    // The set map size, or the window's free space where that is larger.
    QSize PictureSize() const;
    // The picture of the stored map window size with the polygon background.
    void DrawMap();
    // shared: the next drawing into image detaches it
    void StoreMap();
    void StoreZoomMap();
    // Draws the background of the current map frame and stores it as the one the map
    // is plotted on (StoredBackground).
    void RedrawAndStoreMap(bool force);
    // Fills the current DCB file for the term and makes the plotter reload it
    // when the file changed.
    void LoadTermFile();
    // Makes file the current DCB file (chosen by hand or found by stepping).
    void LoadTermFileAs(const std::string& file);
    // Fills the TEMP file of the term (observed or forecast) and empties the
    // upper-air station list when the file changes.
    void LoadTempFile();
    // The SYNOP file pattern in use: the resolved working pattern, else the configured one.
    std::string WorkingSynopPattern() const;
    // The TEMP file pattern in use: the one chosen by hand, else "TLP_file=" (mode 4: the forecast pattern).
    std::string WorkingTempPattern() const;
    std::string tempPattern;   // TEMP file pattern chosen by hand; empty: "TLP_file=" or the forecast pattern
    bool fileByHand = false;   // the current file was chosen, not filled from the pattern
    // Plots the current term on a copy of the stored background; false when
    // nothing was plotted (no file, busy plotter, mode 0).
    bool RefreshMap();
    // The caption body for the data mode ("Bodenbeobachtungen : Luftdruck ...").
    std::string Header() const;
    // The window caption: the header and the key of the map, in the current language.
    std::string Caption() const;
    // The status line for a TEMP term without soundings: that there are none
    // and the nearest earlier and later terms whose TEMP files exist (cp1252).
    std::string NoSoundingsNotice() const;
    // The map's background colour (the sea colour of a picture map).
    Rgb Background() const;

    // Picture maps: reads the selected definition's picture as the background
    // and stores it; false (picture unchanged) when it cannot be read.
    bool ReadBitMap();
    // The background of the chosen map kind: the picture map when one is
    // chosen and can be read, else the polygon map.
    void DrawBackground();
    // Selects the next picture map covering the pixel x, y towards direction
    // (+1 in, -1 out) and reads it; false when there is none.
    bool ReadZoomBitMap(int x, int y, int direction);
    // The polygon map named on the command line ("-Map"): a name without a folder is
    // looked for beside the polygon map in use, one without an extension is a ".bln".
    // It becomes the background over its whole area, a picture map no longer (the
    // caller draws it). False, with why (naming the file), when it is missing or no
    // polygon map.
    bool UseMapFile(const std::string& name, std::string& why);
    // Zoom by rectangle on a polygon map: the rectangle from the selection
    // start to x, y (9999, 9999: one step out) becomes the map.
    void ZoomToSelection(int x, int y);
    // Back to the whole map: the bounds before the first zoom step, or the
    // recomputed extents at level 0.
    void ZoomOut();
    // Neighbour map towards the edge near the pixel x, y; false when the click
    // was near no edge and no world-map exchange applied.
    bool NeighbourMap(int x, int y);
};

// Bounds moved three quarters of the map's extent towards the edge near x, y
// of a w x h map (200 pixels count as near); latitudes stay within 85 degrees.
MapBounds NeighbourBounds(MapBounds b, int x, int y, int w, int h);
// The other half of a world map by its upper-cased name; empty for another map.
std::string ExchangedWorldMap(const std::string& upperName);

MapView& CurrentMapView();


// The switches of the command line that change the map, alike for the window's first
// show and the map batch: the map parameter of "-K" (its code and the data mode it
// asks for, the precipitation period), the polygon map of "-Map", the plot spacing
// and overlap of "-all"/"-few", "-font", "-icon", "-W" and the station selection of
// "-S". What cannot be applied (a file missing or of another kind) comes back, each
// naming the switch and the file; the other switches are applied all the same.
std::vector<std::string> ApplyMapSwitches(const FirstShowSwitches& sw, MapView& view);

// Loads what the map needs once at start: the station catalogue and the polygon map.
// Returns false with a message when the polygon map is missing.
bool PrepareMap(std::string& message);

// The unattended map hardcopy of the "synop" keyword. Returns the process exit code.
int RunMapBatch();

// Makes the hardcopy of the current map as the print dialog's OK button does
// with a file destination; returns the written path, empty when nothing was written.
// Why nothing was written goes to failure when given, else to the prompter.
std::string MapImageCopy(MapView& view, int destination, bool batch, std::string* failure = nullptr);

}  // namespace nv
