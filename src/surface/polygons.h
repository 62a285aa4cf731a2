#pragma once
// Background of the map from polygon ("bln") files: the configuration with the
// index of polygon files, the choice of the file that fits the map, drawing of
// coastlines, rivers, boundaries, grid and labels, and export of a section.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/prompter.h"
#include "surface/dmaps.h"

namespace nv {

struct BLNRecord {
    std::string fileName;  // with extension
    double north = 0, south = 0, west = 0, east = 0;
    double rawEast = 0;  // east as written in the file
};

// Coast, river, boundary, second boundary, third boundary, tickmark.
struct MapColourSet {
    Rgb coast, river, boundary, second, third, tickmark;
    bool operator==(const MapColourSet&) const = default;
};

struct TPolygones {
    static constexpr int kMaxFiles = 200;
    std::string name;
    std::vector<BLNRecord> index;
    int windowWidth = 1024, windowHeight = 768;
    int detail = 0;
    double west = -180, east = 180, north = 80, south = -80;
    std::string polygonFile;  // native path; a name of "*.bln" means no file chosen
    bool autoChoice = true;
    bool fileChosen = false;
    bool thickLines = false;
    bool tickmarks = true;
    bool rivers = true, boundaries = true, secondBoundaries = true, thirdBoundaries = false;
    bool layerSeen[4] = {false, false, false, false};
    MapColourSet current, set1, set2;
    Rgb background1{255, 255, 255}, background2{192, 192, 192};  // map background of colour modes 1 and 2
    Rgb mapBackground{255, 255, 255};
    int savedMode = 1, mode = 1;
    // What went wrong while reading the polygon file in use (bad records are skipped).
    std::vector<std::string> problems;

    int count() const { return static_cast<int>(index.size()); }
};

// One polygon file as parsed (shared by drawing and export; cached by path and time).
struct BlnPolyline {
    int code = 0;
    int firstLine = 0;  // line number of its header in the file
    std::vector<double> lonLat;  // lon, lat, lon, lat, ...
    int size() const { return static_cast<int>(lonLat.size() / 2); }
};
struct BlnData {
    bool usable = false;  // header line of at least 10 characters
    double west = -180, east = 180, north = 80, south = -80;
    int detail = 0;
    std::vector<BlnPolyline> records;
    std::vector<std::string> problems;
};
// Parsed file from the cache; reparsed when its modification time or size changed.
// Null when the file cannot be read.
std::shared_ptr<const BlnData> LoadBlnFile(const std::string& path);
BlnData ParseBln(const std::string& bytes);

void InitMapConfig(TPolygones& config, MapFrame& frame, bool whiteBackground);
// Points the polygon file at "bln\*.bln" of the home directory, named by its
// first "world*" file; false when there is none.
bool UseHomeBlnFolder(TPolygones& config);
// The same for the polygon files of another folder.
bool UseBlnFolder(TPolygones& config, const std::string& dir);
void DefaultMapBounds(TPolygones& config, MapFrame& frame);
void SetMapColourMode(TPolygones& config, int mode);
void GetMapWindowSize(const TPolygones& config, int& width, int& height);
void ScanBlnFiles(TPolygones& config);
// Lets the user pick the folder of the polygon maps, asking again while the folder
// holds none; false on cancel (the old file stays). The file of the name in use is
// taken, else the folder's world map or first map.
bool SelectBlnDir(TPolygones& config, MapFrame& frame, platform::Prompter& prompter);
bool BlnFilesInArea(TPolygones& config, MapFrame& frame, double& west, double& east, double& south, double& north);
bool IsWorldMap(const TPolygones& config);
void MatchPolygonSetToMap(TPolygones& config, MapFrame& frame);
void AdjustProjection(TPolygones& config, MapFrame& frame);
// Applies the selection rectangle (or the enlarge request 9999, 9999) to the map.
void DrawSelectionOutline(TPolygones& config, MapFrame& frame, Canvas* overlay, int x, int y);
void DrawBaseMap(TPolygones& config, MapFrame& frame, Canvas& canvas, int penWidth);
// Writes the part of the polygon file in use that lies in the map to outputPath.
bool ExportBlnSection(const TPolygones& config, const MapFrame& frame, const std::string& outputPath);
// The same after a save dialog (default name "*"); false when cancelled.
bool ExportBlnSection(const TPolygones& config, const MapFrame& frame, platform::Prompter& prompter,
                      const std::string& caption);

TPolygones& CurrentPolygons();

}  // namespace nv
