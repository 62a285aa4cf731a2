#pragma once
// What the lower layers need from the application shell: its settings, the
// term model of the main window, and the services of its windows, set once at
// start-up.
#include <functional>
#include <string>
#include <vector>

#include "foundation/dstring.h"

namespace nv {

class Canvas;

// What the main map shows. The INI row `datamode` holds the number, so the values stay fixed;
// None is the INI default, the window starts in Synop then.
enum class DataMode : int { None = 0, Synop = 1, SynopForecast = 2, Temp = 3, TempForecast = 4, Climate = 5 };
constexpr bool IsSurface(DataMode m) { return m == DataMode::Synop || m == DataMode::SynopForecast; }
constexpr bool IsUpperAir(DataMode m) { return m == DataMode::Temp || m == DataMode::TempForecast; }
constexpr bool IsForecast(DataMode m) { return m == DataMode::SynopForecast || m == DataMode::TempForecast; }
constexpr bool IsObserved(DataMode m) { return m == DataMode::Synop || m == DataMode::Temp; }
// The observation mode of a forecast mode; other modes unchanged.
constexpr DataMode ObservedOf(DataMode m) {
    return m == DataMode::SynopForecast ? DataMode::Synop : m == DataMode::TempForecast ? DataMode::Temp : m;
}

// ---- Settings ------------------------------------------------------------------
// Plain values with their defaults; the shell fills them from the INI file.
// Paths are in the program's path form, relative to the home directory.
struct ShellSettings {
    // [DIRECTORIES] / [NETWORK] / [STATIONS]
    std::string DCB_file = "DCB\\YYYY\\MM\\DD\\YYYYMMDDHH.DCB";
    std::string DCB_server;  // empty = none
    std::string CLB_file = "CLI\\KLIMA.CLB";
    std::string WXT_file = "WXT\\WXDEU.WXT";
    std::string WMO_file = "WMO\\STATIONS.WMO";  // ".SEL" loads a selection instead
    std::string fcs_file = "forecast\\MOS\\YYYYMMDDHH.dcb";
    int Name_Index = 1;
    int Length_of_Names = 30;
    bool name_affix = true;

    // [FM12]
    bool killdubs = true;
    bool buoytimeshift = false;
    bool savebackup = false;
    bool archive_after_decoding = false;

    // [GENERAL]
    bool progress = true;

    // [SYNOP]
    DataMode datamode = DataMode::None;
    int ceiling_cover = 4;
    int gafor_class = 0;
    bool gust_thresholt_25kt = true;
    bool show_all_gusts = true;
    int wind_ref = 6;
    bool temperature_plusminus = true;
    signed char beaufort_plusminus = 0;
    double timestep = 6.0 / 144.0;  // days; the INI holds tens of minutes
    double timeseries_past = 30.0;  // days
    double timeseries_future = 3.0;
    int metar_offset = 8;
    int relative_overlap = 0;
    bool marker_mode = false;
    bool overlapping = false;
    bool show_items_with_wind_arrows = false;
    bool wind_arrows_if_gust_nil = true;
    int waveSize = 3;
    int diagram_size = 100;
    int marker_size = 3;
    int Icon_size = 0;          // the icon set's own size until the shell sets one
    std::string priority_list;  // empty = no priority passes
    std::string Text_presentation = "normal";
    std::string Font_Name = "ms sans serif";
    int Font_Size = 8;
    std::string Font_Style = "[bold]";
    int hitlist_map = 1000;
    int hitlist_table = 20;

    // [TLOGP]
    std::string heights = "meters";  // "feet" shows elevations in feet
    int diagram_type = 1;            // 1 Skew T, 2 Stueve
    double lower_pressure = 1080.0;  // hPa, bottom of the diagram
    double upper_pressure = 100.0;   // hPa, top of the diagram
    std::string tlogpFontName = "ms sans serif";
    int tlogpFontSize = 8;
    std::string tlogpFontStyle = "[bold]";
    int diagramRelSize = 100;
    bool dryAdiabats = true;
    bool wetAdiabats = true;
    bool windNumeric = false;  // winds beside the diagram as numbers, else barbs

    // The program's log file; empty = home directory + "log\" + program name + ".log".
    std::string logFile;
};

// Switches of the main window that have no INI key.
struct MainWindowSwitches {
    bool minuteOffset = false;
    bool missingValueIcon = false;  // icon 410 for a missing value
    bool stationHeightColours = false;
    int tendencyPeriod = 3;  // hours: 1, 3, 6 or 12
    int precipPeriod = 6;    // hours; 0 stands for 10 minutes
    int precipClass = 1;     // precipitation threshold class 1..3
    bool allPrecipPeriods = false;
    bool alternativePrecip = false;
    int precipMinimum = 1;   // 1: an amount of 0 shows "NULL"; 2: below 0.1 mm and 3: below 1 mm show nothing
    bool heightFeet = false;  // "hft"
    bool mslNote = false;
    bool automaticMarker = false;  // "N" before the cloud text of automatic reports
    int sigwxMinRank = 17;         // 2, 8 or 17
    int wwLow = 0, wwHigh = 999;   // accepted weather code range
    bool missingCloudType = false;
    double mapPeriod = 0.0;  // days, caption of code 9005
    int extremePeriod = 12;  // hours: 1, 6 or 12
    int stationSpacing = 0;  // pixels added to the overlap box
    bool allStations = false;
};

ShellSettings& Settings();
MainWindowSwitches& WindowSwitches();

// Log file of the program: the setting, or home directory + "log\" + program name + ".log".
std::string LogFilePath();

// ---- Term model ------------------------------------------------------------------

struct TermModel {
    double TermDateTime = 0.0;     // current term, days (UTC)
    bool ShowFileMN = false;       // "Alle Termine anzeigen": every record belongs to the term
    std::string CurrentSynopFile;  // DCB file of the current term (program path form)
    std::string CurrentTempFile;   // TEMP file of the current term
    // Pattern of the hourly files the main window works on when it differs from
    // the "DCB_file=" setting (a dated folder it found); empty: the setting.
    std::string synopPattern;
};

TermModel& CurrentTerm();

// Term slot of an observation time for a time step (days).
double GetAssignedDate(double t, double timeStep);
// The same with the configured time step.
double GetAssignedDate(double t);
// True when date + time falls in the slot of the current term, or every term is shown.
bool WithinTimeRange(double date, double time);

// ---- Upper air -------------------------------------------------------------------

// Pressure level (hPa) of the upper-air map's wind; 0 or less = none chosen.
extern int UpperAirWindLevel;

// ---- Services the shell installs -------------------------------------------------

struct ForecastSource {
    std::string server;       // server directory or address
    std::string currentFile;  // current forecast file
    std::string pattern;      // path pattern of the forecast files
};

// What the layers below reach in the application shell above them: its main
// window, its other windows, its server synchronisation and its printers. The
// program sets one implementation at start-up (SetShellServices, checked by
// UnsetUpwardHooks before anything else runs). The free functions below call it;
// without it they behave as a run without a main window: nothing to show, false
// where a caller could mistake silence for success.
class ShellServices {
public:
    virtual ~ShellServices() = default;
    // The main window's progress gauge.
    virtual void Progress(int position, int maximum) = 0;
    // The main window's map scrolled to a position.
    virtual void ShiftScrollbars(double lat, double lon) = 0;
    // The main window's station search, started from the search dialog.
    virtual void BeginStationSearch(bool retry, const std::string& text, int displayIndex) = 0;
    // The main window's size; false when there is none.
    virtual bool MainWindowSize(int& width, int& height) = 0;
    // The shell's server synchronisation (it needs the transfer library), for the
    // station and sounding series.
    virtual bool FetchServerFiles(std::string& currentFile, const std::string& pattern, const std::string& serverDir,
                                  int flag, int hourStep, double from, double to) = 0;
    // The documentation window: whether it exists, and showing a page in it.
    virtual bool DocFormActive() = 0;
    virtual void ShowHelpPage(const std::string& page, bool modal) = 0;
    // The first start's configuration dialog; true when it closed with OK.
    virtual bool FirstStartDialog() = 0;
    // The batch printers (printing needs the window libraries): one diagram page
    // drawn by draw(canvas, width, height), text lines, and the current map.
    virtual bool PrintDiagramPage(const std::function<void(Canvas&, int, int)>& draw) = 0;
    virtual bool PrintDiagramText(const std::vector<std::string>& lines) = 0;
    virtual bool PrintMapBatch() = 0;
};

// Once, at start-up; the services live as long as the program.
void SetShellServices(ShellServices& services);
bool ShellServicesSet();

// Shows (position >= 1) or hides the progress gauge of the main window.
void Progress(int position, int maximum);
// Lets pending window messages through during a long loop, while the
// interactive program's main window allows it (SetPendingMessagesProcessed).
void ProcessPendingMessages();
void SetPendingMessagesProcessed(bool on);
// Brings a geographic position into view on the map.
void ShiftScrollbars(double lat, double lon);
void BeginStationSearch(bool retry, const std::string& text, int displayIndex);
// The main window's size; false when there is none.
bool MainWindowSize(int& width, int& height);
// True when at least one server file was fetched or attempted.
bool FetchServerFiles(std::string& currentFile, const std::string& pattern, const std::string& serverDir,
                      int flag, int hourStep, double from, double to);
std::string ForecastSourceCaption(const ForecastSource& source, char letter, int leadHours);
bool DocFormActive();
// The one help record: the documentation page and anchor of what is on screen.
std::string& HelpBrowser();
void AssignIfNotEmpty(std::string& target, const std::string& text);
// Stores a non-empty page in the anchor, then shows the page (the stored one
// when page is empty).
void ShowHelpPage(std::string& anchor, const std::string& page, bool modal);
// The first start's configuration dialog; false when it was cancelled or there is none.
bool ShowFirstStartDialog();
// The batch printers; false when nothing was printed.
bool PrintDiagramPage(const std::function<void(Canvas&, int, int)>& draw);
bool PrintDiagramText(const std::vector<std::string>& lines);
bool PrintMapBatch();

}  // namespace nv
