#pragma once
// The surface plotter: draws the observations of the current term as a map
// for one map-parameter code, in class order so that the important stations
// keep their places, and counts what it plotted.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/dcbcontents.h"
#include "archive/dcbtable.h"
#include "archive/fdcbutil.h"
#include "archive/stations.h"
#include "foundation/termfiles.h"
#include "platform/canvas.h"
#include "surface/plotpos.h"

namespace nv {

class MapFrame;

// What the main window shows after a drawing (its count and SPECI labels and
// two flags the drawing raises).
struct SynopMapLabels {
    std::string countCaption;
    Rgb countColour{0x80, 0x80, 0x80};
    bool countSet = false;  // false: the drawing returned before counting (labels unchanged)
    std::string speciCaption;
    bool speciVisible = false;
    bool flaggedReports = false;
    bool cloudLayers = false;
    double forecastRunTime = 0.0;  // run time of a forecast file (0 = none seen)
};

// What tells whether a table's file is still the one that was read: the same path,
// inode, size, modification and change time, read with the same duplicate setting.
struct TableSource {
    std::string path;
    std::uint64_t inode = 0, size = 0, mtime = 0, ctime = 0;
    bool killdubs = false;
    bool operator==(const TableSource&) const = default;
};

struct TOBSPlotter {
    PlotPosList PlotPositions;
    // Stations drawn as the missing-value circle without taking a place: the hover and a
    // click find them as they find the plotted ones.
    PlotPosList MissingMarks;
    char ForecastMarker = '0';
    std::uint8_t ForecastLead = 0;
    std::vector<std::string> TermList;
    TOBSbuffer Reader;
    TDcbStationTable TermTable;
    TableSource TermSource;  // the file TermTable was read from; empty path: none or changed during the read
    bool TermBuoyTimeShift = false;
    TDcbStationTable CompareTable;
    // identifier -> CompareTable indices in table order; the first is the one a lookup takes
    std::unordered_map<std::string, std::vector<std::int32_t>> CompareIndex;
    // The comparison term last read from its file, kept for the next drawing while
    // the file is unchanged.
    struct KeptCompare {
        TableSource source;
        TDcbStationTable table;
        std::unordered_map<std::string, std::vector<std::int32_t>> index;
        bool filled = false;
    };
    KeptCompare CompareKept;
    bool CompareFromKept = false;  // CompareTable holds what CompareKept describes
    // The reports the user deleted on the map (DeletedRecords), set with CompareTable: a
    // comparison file that holds the term's own reports offers none of them (IsDeletedRecord).
    std::vector<DcbRecord> CompareDeleted;
    TSelection Selection;
    std::uint16_t LastCode = 1;  // the code of the last drawing; 0 after a comparison code
    // The term's DCB file is read again before the next drawing: a new term file,
    // or a comparison code drew last (PrepareSynopTerm).
    bool TermReloadDue = false;
    std::int32_t SearchCursor = 0;
    std::string Text1, Text2, Text3, Text4;
    Rgb Colour1, Colour2, Colour3, Colour4;
    Rgb WindColour;

    SynopMapLabels Labels;
    std::string CurrentFile;  // path of the term file last loaded
    std::string LoadProblem;  // why that file gave no table ("not a DCB file : path"); empty when it did
    bool Busy = false;        // a drawing is running; a second request is refused
    int LastPlotted = 0, LastTotal = 0, LastSpeci = 0;
    std::string PictureIndex;  // ".idx" of the picture set of code 7007; empty: none
};

// The plotter of the run.
TOBSPlotter& OBSPlotter();

// The period (days) between a record and its comparison record for a comparison
// code: 0 for the forecast codes 8101-8107, -1 for codes without a comparison.
double ComparePeriodDays(std::uint16_t code);
// Loads the comparison table a map-parameter code needs for the term; false for the codes without one.
// The reports deleted on the map are no comparison report unless showMarked.
bool LoadCompareTableForCode(TOBSPlotter& plotter, const TermFiles& term, std::uint16_t code, bool showMarked);

// Station in the catalogue for the record in the reader; nullptr when not listed.
const TStationRecord* PlotterStation(const TOBSbuffer& h);
// The station's list entry text (its name, or the identifier for unlisted and mobile stations).
// Catalogue flag "B" (mountain station).

// The map text font of the settings ([SYNOP] Font_Name, Font_Size, Font_Style) over base.
FontSpec MapFontFromSettings(FontSpec base = {});

// Before a drawing: the term's DCB file is read when a reload is due (it stays due
// while the table is empty); nothing while a drawing runs.
void PrepareSynopTerm(TOBSPlotter& plotter, const TermFiles& term);
// Draws the reports of the term that TermTable holds (PrepareSynopTerm reads it).
// Returns false when nothing was drawn (busy, or no term file entries).
bool DrawSynopMap(TOBSPlotter& plotter, Canvas& canvas, Rgb background, bool showMarked, int& markedCount,
                  std::uint16_t code, const TermFiles& term);
// One report in the choice of a station's report nearest a time.
struct NearReport {
    long long seconds = 0;  // from the time wanted
    bool special = false;   // of station kind 6 or 7
    double time = 0;
    const DcbRecord* record = nullptr;
};
// Whether a is chosen before b: the nearer the time; at equal distance the regular report
// before a special, the earlier before the later, and then the record's bytes, so that the
// file's order never decides. Every choice of a station's report at a time takes it: the
// report of the term (SupersededReports) and the report a change code compares with.
bool NearerReport(const NearReport& a, const NearReport& b);
// The report in h described for the choice of the report nearest the time wanted (days).
NearReport NearReportOf(const TOBSbuffer& h, const DcbRecord& record, double wanted, double offset = 0);

// What SupersededReports says of a table entry.
enum : char {
    kTermReport = 0,        // a candidate: its station's report of the term (or a ship's, a buoy's)
    kSupersededReport = 1,  // another report of its station lies nearer the term
    kDeletedReport = 2,     // the user deleted it and deleted reports are hidden
};
// The station's report of the term, chosen here for every path that shows a station at
// the term (map, count, hit list, hover, click, search, flagged-report step, series, export;
// the GTS statistics take its deleted reports only):
// per table entry (1..count; [0] unused) anything but kTermReport is passed over. A report
// of a fixed station is superseded when another of its reports lies nearer the term (the
// on-the-hour one before a later special), whatever the order of the file. An entry that
// carries the deleted mark is kDeletedReport unless showMarked, on every path and also while
// all times are shown, so that its station's next report takes its place; ships and buoys
// are never superseded, nor is anything while all times are shown. h is the reader used
// for decoding.
std::vector<char> SupersededReports(const TDcbStationTable& table, TOBSbuffer& h, const TermFiles& term,
                                    bool showMarked);
std::vector<char> SupersededReports(TOBSPlotter& plotter, const TermFiles& term, bool showMarked);
// The reports of the term table that the user deleted, for the paths that read the term's
// files themselves (series, copy of reports, departures from the normals, voyage listing,
// comparison reports); none when deleted reports are shown.
std::vector<DcbRecord> DeletedRecords(const TDcbStationTable& table, bool showMarked);
// Whether a record read from a file (its first size bytes) is one of them.
bool IsDeletedRecord(const std::vector<DcbRecord>& deleted, const DcbRecord& record, int size);
// Marks the entries of a table read from the term's file that are among deleted, so that
// SupersededReports passes them over there as on the map.
void MarkDeletedRecords(TDcbStationTable& table, const std::vector<DcbRecord>& deleted, int size);
// The counting pass: the reports inside the map and the term, one per station, and
// the SPECI among all of them but the deleted ones; superseded as SupersededReports gives it.
void CountMapReports(TOBSPlotter& plotter, const MapFrame& frame, const TermFiles& term, bool showMarked,
                     int& total, int& speci, std::vector<char>& superseded);
void FreeSynopMap(TOBSPlotter& plotter);

}  // namespace nv
