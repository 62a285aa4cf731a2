#pragma once
// The sounding time series of one station: the soundings of a period
// collected from the hourly TEMP files, listed as a table and drawn as a chart.
#include <string>
#include <vector>

#include "foundation/dtime.h"
#include "upperair/ttemps.h"

namespace nv {

class Canvas;
class TDisplayForm;

struct TTempTimeSeries {
    std::vector<std::string> Entries;  // path + " " + header, sorted
    std::string Station;
    double PressureMin = 980.0;
    double HeightMin = 5520.0;  // gpm while collecting, decametres after
    double TempMin = 999.0;
    double TempMax = -999.0;
};
TTempTimeSeries& TempTimeSeries();

// Where the TEMP files are: the shell sets these from its settings.
struct TempFileSources {
    std::string archivePattern = "TLP\\YYYY\\MM\\DD\\YYYYMMDDHH.TLP";
    std::string serverDir;          // "TLP_server="; empty = none
    std::string forecastPattern;    // forecast source's pattern; used first unless observed data
    std::string forecastServerDir;  // ForecastSourceDir of the forecast source
    bool observed = true;           // the observed upper-air data mode
};
TempFileSources& TempSources();

// Series ranges: lower = floor(v/step - 0.5)*step, upper = ceil(v/step + 0.5)*step.
double SeriesRangeDown(double v, double step);
double SeriesRangeUp(double v, double step);
// The start of a period moved to the nearest 00 or 12 UTC.
TDateTime SeriesStart(TDateTime start);

// The station's soundings of start..end from the dated TEMP files of the sources;
// termFile: the TEMP file in use, where a server fetch starts.
bool CollectTempTimeSeries(TTempTimeSeries& s, const std::string& header, TDateTime start, TDateTime end,
                           const std::string& termFile);
// The table lines (black) in the given output lines; the private window shows them.
std::vector<std::string> TempTimeSeriesTable(const TTempTimeSeries& s);
void ListTempTimeSeries(const TTempTimeSeries& s);
// The same into another output window (the series has a window of its own).
void ListTempTimeSeries(const TTempTimeSeries& s, TDisplayForm& out);
// The value of one curve of the chart per entry (9999 = missing): 0 T SFC,
// 1 T 850, 2 T 500, 3 Totals, 4 CAPE, 5 Tpsp 850, 6 G 500, 7 P SFC.
std::vector<std::vector<double>> TempTimeSeriesValues(const TTempTimeSeries& s, std::vector<TDateTime>& times);
void DrawTempTimeSeries(const TTempTimeSeries& s, Canvas& canvas, int width, int height);
// Entry n of a series list into the diagram, from the file the entry names.
bool SelectTempListEntry(const std::vector<std::string>& list, int n);

}  // namespace nv
