#pragma once
// Picture maps: the map definitions of the "*.cfg" files in the picture
// directory, the choice of neighbouring and zoomed maps among them, reading a
// picture map and the sea and land colours sampled from it, and the "[MAP]"
// section of the main INI file (map window, picture-map choice and the
// polygon background settings).
#include <QImage>
#include <QSize>
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/dfiles.h"
#include "platform/canvas.h"
#include "platform/prompter.h"
#include "surface/dmaps.h"
#include "surface/polygons.h"

namespace nv {

// Directions of the neighbour indices, 1 to 8.
enum MapDirection : int { kNorth = 1, kNorthEast, kEast, kSouthEast, kSouth, kSouthWest, kWest, kNorthWest };

// One map definition.
struct TBMPmap {
    std::string name;  // blanks allowed
    DateiName file;    // the picture
    double west = 0, east = 0, north = 0, south = 0;
    double centre = 0;  // centre meridian
    int width = 0, height = 0;
    int projection = kPlatt;
    // Definition numbers (1-based) of the neighbours towards N, NE, E, SE, S, SW, W, NW; 0 none.
    std::array<std::int16_t, 8> neighbours{};
    // Nautical miles of the great circle from the north-west to the south-east corner, per pixel.
    double scale = 0;
};

// The list of map definitions and the picture-map choice.
struct TBitmaps {
    std::string mapName;                // name of the selected map
    std::vector<TBMPmap> maps;          // in file order; definition n is maps[n - 1]
    int cursor = 0;                     // definition the cursor stands on, 1-based; 0 none
    DateiName file;                     // picture directory, name and extension; name "*" = none chosen
    int sizeWidth = 0, sizeHeight = 0;  // size class of the selected map
    int index = 0;                      // selected definition; 0 = the polygon background is used

    int count() const { return static_cast<int>(maps.size()); }
};

// Sea and land colours of the picture map on show.
struct TMapColours {
    Rgb sea{255, 255, 255};
    Rgb land{0, 128, 0};
};

// Position and size of the map window and the scroll positions of the map.
struct TMapWindow {
    int top = 0, left = 0, height = 0, width = 0;
    int hScroll = 0, vScroll = 0;
};

// The run's records.
TBitmaps& MapList();
TMapColours& MapColours();
TMapWindow& MapWindow();

// Default map window size for a screen width; other widths keep the screen size.
void InitMapSizeForScreen(QSize screen, int& width, int& height);

// ---- The list --------------------------------------------------------------
void InitMapList(TBitmaps& list);
void ClearMapIndex(TBitmaps& list);
void SetMapIndex(TBitmaps& list, int n);
bool MapSelected(const TBitmaps& list);
int GetMapIndex(const TBitmaps& list);
// Cursor on definition n (from 1), stopping at the last; null for an empty list.
const TBMPmap* GotoMapNode(TBitmaps& list, int n);
// Cursor one definition on; null after the last.
const TBMPmap* NextMapNode(TBitmaps& list);
// The selected definition; null when none or the index is out of the list.
const TBMPmap* SelectedMap(const TBitmaps& list);

// Parses one definition line and appends it. False (nothing appended) for an
// empty line, a name already in the list (case and "_" against blank do not
// matter) or a picture found in none of the formats.
bool AddMapDefinition(TBitmaps& list, const std::string& line);
// The definition line of a map, as the list file holds it.
std::string MapDefinitionLine(const std::string& name, const std::string& picture, double west, double east,
                              double north, double south, int projection, double centre, int width,
                              int height);
// Reads every "*.cfg" file of the picture directory ("map.cfg" first) into the
// list and keeps or makes the selection; the list stays as it was when the
// directory holds none.
void LoadMapList(TBitmaps& list);
// Asks for a name (default: the polygon file's name) and appends the current
// map as a definition to "map.cfg", also writing it to a file named after the
// picture; then reloads the list. False when cancelled or not written; why then
// names the file and the reason (empty when cancelled).
bool SaveMapList(TBitmaps& list, const MapFrame& frame, const TPolygones& polygons,
                 platform::Prompter& prompter, const std::string& caption, const std::string& prompt,
                 std::string* why = nullptr);
bool SelectMapByName(TBitmaps& list, const std::string& name);
// Distinct size classes "wwww*hhhh" of all definitions and the item of the
// selected size class (0 when none matches).
void FillMapRadioGroup(const TBitmaps& list, std::vector<std::string>& items, int& itemIndex);
// Puts the selected definition into the map frame (the caller then sets the
// projection). False when nothing valid is selected.
bool ActivateMap(TBitmaps& list, MapFrame& frame);
// Neighbours of every definition.
void ArrangeMapList(TBitmaps& list);
// Selects another definition that covers the point for zooming in (direction
// > 0) or out; false when there is none.
bool MapCoversArea(TBitmaps& list, const MapFrame& frame, int direction, double latitude, double longitude);

// ---- Pictures ------------------------------------------------------------------
// Reads a picture map: GIF through the GIF codec, other formats through the
// picture loader. False with a reason when it cannot be read.
bool LoadMapPicture(const DateiName& file, QImage& picture, std::string& error);
// Samples up to 1000 pixels of the picture's width x height area for the sea
// (first with blue) and land (first with green) colours and sets the colour
// scheme for the sea. The generator is seeded from the clock unless a seed is given.
void DetectMapColours(TMapColours& colours, const QImage& bitmap, int width, int height,
                      std::optional<std::uint32_t> seed = std::nullopt);
// True when a pixel of the square x-n..x+n, y-n..y+n has the land colour or white.
bool PixelNearColour(const TBitmaps& list, const TMapColours& colours, const QImage& bitmap, int x, int y,
                     int n);
// Activates the selected definition and reads its picture; on success samples
// its colours and sets the map size and projection of the definition. A missing
// or unreadable picture is reported through the prompter and leaves picture as it was.
bool ReadPictureMap(TBitmaps& list, MapFrame& frame, TMapColours& colours, QImage& picture,
                    platform::Prompter& prompter, std::optional<std::uint32_t> seed = std::nullopt);

// ---- The "[MAP]" section -------------------------------------------------------
struct MapSettings {
    TPolygones& polygons;
    MapFrame& frame;
    TBitmaps& list;
    TMapWindow& window;
    QSize screen;
};
// One key (lower case, without "=") and its value as written.
void ReadMapConfig(MapSettings& s, const std::string& key, const std::string& value);
// After the section: the map frame's values for the bounds and projection read, in
// whatever order the keys stood.
void FinishMapConfig(MapFrame& frame);
// Why the frame's bounds cannot be drawn, naming the four as the settings give them
// (north not above south, a bound that is no number); empty when they can. (West
// equal to east takes the polygon configuration's bounds, see SetProjection.)
std::string MapBoundsProblem(const MapFrame& frame);
// The section with its header line, ending in an empty line.
void WriteMapIniSection(const MapSettings& s, std::ostream& f);
// The same on the run's records and the screen.
void ReadMapConfig(const std::string& key, const std::string& value);
void WriteMapIniSection(std::ostream& f);

}  // namespace nv
