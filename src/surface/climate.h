#pragma once
// Monthly climate normals: the binary climate file of fixed 1104-byte records,
// its import from ".dat" texts, the station lookup, the table and the climate
// map and diagram.
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "archive/fdcbutil.h"
#include "foundation/dtime.h"
#include "foundation/termfiles.h"
#include "platform/canvas.h"
#include "surface/plotpos.h"

namespace nv {

class TDisplayForm;

inline constexpr int kClimateRecordSize = 1104;
inline constexpr int kClimateFields = 10;
inline constexpr int kClimateBlocks = 13;  // 0 = the year, 1..12 the months

// One station. Strings hold at most their field's length; the byte layout is
// fixed (little-endian, length-prefixed strings) and written by offset.
struct TClimateRecord {
    std::string Ident;  // 6 characters: WMO index + one digit
    std::string Code2;  // up to 4
    std::string Code3;  // up to 3
    std::string Name;   // up to 15
    std::string Code4;  // up to 6
    double Latitude = 0, Longitude = 0;
    std::int32_t Elevation = 0;
    bool Synthetic = false;  // made-up normals (the demo's), not observed
    std::array<std::array<double, kClimateFields>, kClimateBlocks> Block{};
};

using ClimateRecordBytes = std::array<unsigned char, kClimateRecordSize>;
// Unused bytes are written as 0, so that the same record gives the same bytes.
ClimateRecordBytes ClimateRecordToBytes(const TClimateRecord& r);
TClimateRecord ClimateRecordFromBytes(const ClimateRecordBytes& b);

struct TClimateData {
    TClimateRecord Record;
    std::ifstream File;
    std::int32_t Count = 0;  // records of the open file
    std::int32_t Index = -1;
    std::uint16_t Month = 1;
    PlotPosList PlotList;
    // What the last climate map wrote into the station count panel.
    std::string CountCaption;
    Rgb CountColour{128, 128, 128};
    bool CountSet = false;
    int ValueCount = 0;  // stations of the last map drawn with a value
    // The last climate map showed made-up normals; its caption says so.
    bool SyntheticShown = false;
};

// The climate data of the run.
TClimateData& ClimateData();

// Area choice of the station search: true searches every record, false only
// those inside the map. Global until the search dialog sets it.
bool& ClimateSearchGlobal();

// Native path of the climate file setting.
std::string ClimateFilePath();

void InitClimateData(TClimateData& c);
bool ClimateFileExists();
bool OpenClimateFile(TClimateData& c);
bool CloseClimateFile(TClimateData& c);
void SetClimateMonth(TClimateData& c, TDateTime date);
bool ClimateReadRecord(TClimateData& c, std::int32_t index);
// What an import did: climate files written, stations in them, broken
// stations skipped, ".dat" files whose climate file was kept.
struct TClimateImport {
    int files = 0;
    int stations = 0;
    int skipped = 0;
    int kept = 0;
};
// Builds a climate file from each ".dat" file beside the climate file. A file
// is replaced only by one that holds at least one whole station; otherwise it
// stays and the prompter says so. A broken station (a line missing or out of
// place) is skipped and logged with its line. So is a station with a value that
// is neither a number nor a missing mark; it is never stored as missing, and the
// stations that read then replace the climate file only when the prompter's
// question, which names it, is answered yes (a batch prompter keeps the old file).
TClimateImport ImportClimateData(TClimateData& c);
bool FindClimateStation(TClimateData& c, std::string text, bool continueSearch);
// The same for any identifier the map shows of a station: the climate file's own codes
// and names, and else the WMO number the station catalogue gives for an ICAO locator,
// station number or name (a continued search takes the file's codes only).
bool FindClimateStationByAnyId(TClimateData& c, const std::string& text, bool continueSearch);
void ClimateValuesAtDate(const TClimateData& c, TDateTime date, double& upper, double& lower);
std::string ClimateStationTitle(const TClimateRecord& r);
std::string ClimateStationInfo(TClimateData& c, int x, int y);
void ClimateTable(const TClimateData& c);
// The codes the climate map draws a value for (10001 to 10013).
bool ClimateMapCodeKnown(int code);
std::string ClimateMapCaption(const TClimateData& c, int code);
// background: label background as a window-system colour value, negative for none.
// The deviation codes 5050 and 5051 compare with the term's extremes; the reports of
// deleted (the ones deleted on the map, DeletedRecords) give none.
void DrawClimateMap(TClimateData& c, Canvas& canvas, int background, int code, const TermFiles& term,
                    const std::vector<DcbRecord>& deleted = {});
// Draws on the output window's page; the canvas form serves the tests.
void DrawClimateDiagram(const TClimateData& c, TDisplayForm& form);
void DrawClimateDiagram(const TClimateData& c, Canvas& canvas);

}  // namespace nv
