#pragma once
// The shell's settings values: the INI rows the lower layers read, and the
// switches of the main window that have no INI key. The shell fills them.
#include <string>

#include "foundation/datamode.h"

namespace nv {

// Plain values with their defaults; the shell fills them from the INI file.
// Paths are in the program's path form, relative to the home directory.
struct ShellSettings {
    // [DIRECTORIES] / [NETWORK] / [STATIONS]
    std::string DCB_file = "DCB\\YYYY\\MM\\DD\\YYYYMMDDHH.DCB";
    std::string DCB_server;  // empty = none
    int ftp_max_mb = 512;    // an FTP download of which no size was announced stops past this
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
    int ceiling_cover = 5;  // octas: a broken or overcast layer is a ceiling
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
// Heights and elevations in feet (the "heights" setting): the one switch that the
// main window's, the diagram's and the settings' controls all set.
bool HeightsInFeet();

// Log file of the program: the setting, or home directory + "log\" + program name + ".log".
std::string LogFilePath();

}  // namespace nv
