#pragma once
// One station's reports over a period: the series list (DCB file and record of
// each report, newest first, with the value ranges of the collection) and its
// collection from the hourly archive or from a single file.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "archive/fdcbutil.h"
#include "foundation/dtime.h"
#include "foundation/termfiles.h"
#include "surface/climate.h"

namespace nv {

class TDisplayForm;

// One report of the series.
struct TSeries {
    std::int32_t recordNumber = 0;
    TDateTime dateTime = 0.0;
    std::string directory;
    std::string fileName;  // name and extension: forecast files may carry another one
    bool special = false;  // a special (station kind 6 or 7) between the regular reports
};

// What one record of the collection gives the ranges, in tenths of a degree and hPa.
struct TSeriesRangeSample {
    TDateTime dateTime = 0.0;
    double lowestTemperature = 9999.0;
    double highestTemperature = -9999.0;
    double pressure = 9999.0;
};

// Entries are 1-based for callers (entry n is entries[n - 1]); cursor 0 = none.
struct TSeriesList {
    std::vector<TSeries> entries;
    std::int32_t cursor = 0;
    double lowestPressure = 980.0;         // hPa
    double lowestTemperature = 9999.0;     // degrees C once built
    double highestTemperature = -9999.0;   // degrees C once built
    bool climateStationFound = false;
    TClimateRecord climate;                // the station's normals when found
    // every record the ranges were taken from, listed or not: a series cut to a
    // shorter period takes its ranges from those inside it
    std::vector<TSeriesRangeSample> rangeSamples;
    // date-time -> entry index (0-based) of the entries in list order
    std::multimap<TDateTime, std::int32_t> dateIndex;
    // the time of the station's report of the term (the one the map shows); -1 for none
    TDateTime termReport = -1;

    std::int32_t count() const { return static_cast<std::int32_t>(entries.size()); }
    // The entry under the cursor; nullptr when none.
    const TSeries* Current() const;
};

// The series of the run.
TSeriesList& StationSeries();

// What the collection takes from the main window beyond the shell settings.
// The two routines reach up to the shell's main window; the program's set-up
// routine sets them once at start-up.
struct SeriesOptions {
    bool writeDates = false;      // command-line switch "B": "timeser.out"
};
SeriesOptions& SeriesSettings();

// Sets the series settings to 30 and 3 days and empties the list.
void SeriesListInit(TSeriesList& list);
void SeriesListReset(TSeriesList& list);
void SeriesListClear(TSeriesList& list);
// Links the entry behind the cursor (the end when there is none) and makes it the cursor.
void SeriesListAdd(TSeriesList& list, const std::string& directory, const std::string& fileName, TDateTime dateTime,
                   std::int32_t recordNumber);
bool SeriesListSeek(TSeriesList& list, std::int32_t n);
void SeriesListNext(TSeriesList& list);

bool InOpenInterval(double value, double low, double high);
// The end of a series: the next main synoptic hour at or after t.
TDateTime SeriesRoundEnd(TDateTime t);

// Record window [first, last] of the station in an open file; false when the
// station is not in a sorted file. Unsorted files give the whole file.
bool SeriesLocateStation(TOBSbuffer& h, const std::string& identifier, std::int32_t& first, std::int32_t& last);
// True when an entry lies closer than 0.0001 day to t; the cursor is left on the
// first such entry in list order, else on the last entry.
bool SeriesHasDate(TSeriesList& list, TDateTime t);
// Newest first.
void SeriesSortByDate(TSeriesList& list);

// Collects the station's reports of start..end (end rounded up to the next main
// hour and returned) from the hourly files the main window's term works on
// (its pattern, and the dated names beside its file); false when none was found.
// The report at termReport (the one the map shows for the term) is listed whatever
// its minute; -1 for none. The reports of deleted (the ones deleted on the map,
// DeletedRecords) are left out.
bool BuildStationSeries(TSeriesList& list, const TermFiles& term, std::string identifier, TDateTime& end,
                        TDateTime& start, int days, TDateTime termReport = -1,
                        const std::vector<DcbRecord>& deleted = {});

// Drops the entries outside from..to (within 0.001 day) and takes the ranges from the
// records inside: the collection reaches on to the next main hour, a series shown ends
// where its period does, and its axes fit what it shows.
void SeriesKeepPeriod(TSeriesList& list, TDateTime from, TDateTime to);

// The native path of an entry's file.
std::string SeriesEntryPath(const TSeries& e);
// The hour a report counts for: that of its time plus 15 minutes.
int ReportHour(TDateTime t);
// Whether a report at t is listed for the period value n and the reference time.
bool SeriesReportKept(TDateTime t, int n, TDateTime reference);
// Whether t is the time of the list's report of the term.
bool SeriesIsTermReport(const TSeriesList& list, TDateTime t);
// The same for an entry of the list: the term's report (termReport) is kept whatever its hour,
// so that every table and chart that ends at the term holds it.
bool SeriesReportKept(const TSeriesList& list, TDateTime t, int n, TDateTime reference);
// Reads an entry's record through h, which stays open on its file for the next
// entry of the same file; a report that cannot be read comes back with its time
// and every value missing (false).
bool SeriesReadEntry(const TSeries& e, TOBSbuffer& h, std::string& openFile);

// ---- listings ----------------------------------------------------------------------

// Fields of width + 1 characters; a missing value is blanks with "/" last.
std::string IntFieldOrSlash(int value, int width, int missing);
std::string RatioFieldOrSlash(int value, double divisor, int width, int missing);
std::string TextFieldOrSlash(const std::string& text, int width);

// The header line of the listing for the station name and kind (2 = sea station),
// stored in the window and returned.
std::string ObsListingHeader(TDisplayForm& window, const std::string& name, int kind);
// One line per report, oldest first, with headers; shown as text.
void ObsListing(TSeriesList& list, TDisplayForm& window, const std::string& title, int n, TDateTime reference,
                int kind);
// Blocks of up to twelve reports, one row per element; the caller shows the window.
void ObsParameterTable(TSeriesList& list, TDisplayForm& window, const std::string& title, int n,
                       TDateTime reference, int kind);

}  // namespace nv
