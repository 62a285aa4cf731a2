#pragma once
// The program's settings block and its INI file: defaults, reading, writing,
// configurations A-D and favourites.
//
// Values that the lower layers read (ShellSettings, the unit settings, the
// lock age, the station-name options, the print records) stay where those
// layers keep them; ProgramSettings holds the rest, so every value has one home.
// Paths are held in the program's path form relative to the home directory
// (or as absolute native paths) and keep the case they were written in.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "foundation/dfiles.h"
#include "foundation/dprint.h"
#include "platform/canvas.h"

namespace nv {

struct TSelection;

struct TForecastSource {
    std::string name;        // "MOS", "TLP": also the sub-directory on the server
    std::string server;      // server path or URL ([NETWORK] FCS_server / FCT_server)
    std::string pattern;     // file pattern
    double runDate = 0.0;    // model run, days; 0 or less = today
    int VVmax = 0;           // [FORECAST] vvmax
    int VVstep = 0;          // [FORECAST] vvstep
    int kind = 0;            // 4 puts the run date into the directory
};

struct ProgramSettings {
    // The INI file in use and the favourite state.
    DateiName ini;
    bool favourite = false;

    // [GENERAL]
    int language = 1;
    std::string favourites = "FAV\\*.INI";
    bool autosave = false;
    bool exitsave = false;
    bool quitunconfirmed = false;
    char config = ' ';  // A-D, blank = none
    bool sound = true;
    int log_hours = 24;
    double log_time = 1.0;      // days
    bool reportSeries = false;  // command-line switch "B"

    // [STATIONS]
    std::string selectionPattern = "WMO\\*.SEL";
    bool list_decoded_obs = false;
    bool list_failed_obs = false;
    bool list_nil_stations = false;
    std::string sgr_file;

    // [NETWORK]
    int auto_update = 5;  // minutes; negative = paused, 0 = off
    std::string TLP_server;
    // The online update's FTP server; empty = the installation's own value.
    std::string update_server, update_folder, update_user, update_password;

    // [DIRECTORIES]
    std::string ICB_file = "ICN\\SMALL.ICB";
    std::string IBM_file = "ICN\\WW.IBM";
    std::string TLP_file = "TLP\\YYYY\\MM\\DD\\YYYYMMDDHH.TLP";
    std::string obs_file = "OBS\\YYYYMMDDHH.OBS";
    std::string tab_file = "TAB\\YYYYMMDDHH.TAB";
    std::string wlc_file = "WXT\\DEFAULT.WLC";
    // Files the patterns give for now, and the ones last used.
    DateiName dcbCurrent, tlpCurrent, dcbLastUsed, tlpLastUsed;
    DateiName obsLastUsed, tabLastUsed, selectedStationsLastUsed;
    std::string batchJobFile;  // diagram batch job list (command-line "I" with ".PRM")

    // [MAPPRINT] / [TEMPPRINT]
    TPrintSettings mapPrint;
    TPrintSettings tempPrint;
    std::string mapPrintHeader;
    // Output folder of map hardcopies (the hit lists go to "OUT\" as well).
    std::string hardcopyDir = "OUT\\";

    // [SYNOP] values the surface plotter has no home for yet.
    int startkeySurface = 7005;
    int startkeyClimate = 10004;
    int iconColor = -1;  // packed 0xRRGGBB; -1 = the icons' own colours
    bool fixedTextColour = false;  // "adjust_to_background_color=off"
    Rgb plainTextColour{0, 0, 0};
    Rgb textColour{0, 0, 0};
    Rgb textBackground{255, 255, 255};
    Rgb borderColour{0, 0, 0};
    double windArrowScale = 1.0;
    bool mountainFrames = false;
    Rgb upperWindColour{0, 0, 255};
    Rgb arrowFillColour{255, 255, 255};
    Rgb arrowBorderColour{0, 0, 0};
    int arrowSize = 10;
    int temp_preview_size = 100;
    int ssd_ref = 1;
    bool normalized_visiblity_tag = false;
    int timeseries_dir = 0;

    // [TLOGP]
    int startkeyUpperAir = 1002;
    // The colours live in the diagram colour set, the other diagram values in ShellSettings.
    int profil = 1;

    // Read-only sections of the decoder product.
    struct Fm12 {
        std::vector<std::string> urls;
        bool append = false;
        bool delete_after_decoding = false;
        bool sort = false, csv = false, xml = false;
        bool sm = false, si = false, sn = false, sa = false;
        bool createlist = false;
        int climfiles = 0;
        bool wmoautoupdate = false;
        int do_not_decode_older_than = 999;
        std::string selected_stations;
        bool download = false;
        int downloadtimestep = 3;
        int downloadperiod = 6;
    } fm12;
    struct Fm35 {
        std::vector<std::string> urls;
        bool overwrite = false;
        int do_not_decode_older_than = 999;
        bool delete_after_decoding = false;
        bool killdubs = true;
        bool predate = false;
        bool savebackup = false;
        std::string selected_stations;
        int name_index = 1;
        bool download = false;
        int downloadtimestep = 3;
        int downloadperiod = 6;
    } fm35;
    int write_outfile = 0;  // [FM94]

    TForecastSource surfaceForecast{"MOS", "", "forecast\\MOS\\YYYYMMDDHH.dcb"};
    TForecastSource upperAirForecast{"TLP", "", "forecast\\TLP\\YYYYMMDDHH.tlp"};

};

ProgramSettings& Program();
// The file an archive pattern names for the current time (the current-file record).
void SetCurrentFromPattern(const std::string& pattern, DateiName& current);
// Stations plotted first ([SYNOP] priority_list).
TSelection& PriorityStations();

// ---- key tables ------------------------------------------------------------

enum class IniMatch { Exact, Contains, First16 };
enum class IniType { OnOff, Integer, Real, Text, Path, Colour, Letter, Keyword, Special };
enum class IniWrite { Always, Never, When };

struct IniKeyRow {
    std::string key;        // as written
    IniMatch match = IniMatch::Exact;
    std::string matchText;  // lower case, compared with the key read
    IniType type = IniType::Text;
    std::string defaultValue;  // as the value reads after SetDefaultSettings
    std::function<void(ProgramSettings&, const std::string&)> read;
    std::function<std::string(const ProgramSettings&)> value;
    IniWrite write = IniWrite::Always;
    std::function<bool(const ProgramSettings&)> writeWhen;
    std::string keyWhenOn;  // a different spelling of the key for the value "on"
};

struct IniSectionTable {
    std::string name;  // as written, e.g. "[GENERAL]"
    std::vector<IniKeyRow> rows;
};

// Every section this unit reads, in writing order, then the read-only ones.
const std::vector<IniSectionTable>& IniSectionTables();
const IniSectionTable* FindIniSection(const std::string& name);  // any case
// The row that takes a key (lower case, blanks removed); null when none does.
const IniKeyRow* FindIniRow(const IniSectionTable& section, const std::string& key);
// Applies one key (lower case, blanks removed) of a section; false when no row takes it.
bool ApplyIniKey(const IniSectionTable& section, ProgramSettings& s, const std::string& key,
                 const std::string& value);
// Writes the section line, its keys and one empty line.
void WriteIniSection(std::ostream& f, const IniSectionTable& section, const ProgramSettings& s);

// ---- the file ----------------------------------------------------------------

void SetDefaultSettings();

// The [MAP] section and the map list belong to the map library above this unit:
// the settings file reads and writes them through these steps.
struct IniMapSection {
    void (*read)(const std::string& key, const std::string& value);  // one key of [MAP]
    void (*afterRead)();                                              // once the file was read
    void (*write)(std::ostream& f);  // the section with its header line, ending in an empty line
};
// What became of reading a settings file.
struct SettingsRead {
    enum class Outcome {
        Read,        // read (a file chosen instead of a missing one counts too)
        NotRead,     // not there: nothing was read, the settings stay as they were
        Unreadable,  // there, but it cannot be read
    };
    Outcome outcome = Outcome::Read;
    std::string file;    // the file as the user knows it (text)
    std::string reason;  // why it cannot be read, in the user's language
    bool Read() const { return outcome == Outcome::Read; }
};
// The line that says why a settings file was not read.
std::string SettingsReadProblem(const SettingsRead& r);

// The file of Program().ini; LoadSettings and SaveSettings (upperair/settingsfile.h)
// pass the map's steps and add the diagram's. A file that is missing or empty
// leads to the first start's dialogs (a batch run keeps the settings and says
// so); one that is there but cannot be read is not read and Unreadable.
SettingsRead ReadSettingsFile(const IniMapSection& map);
// False when the file could not be written (the user has been told; the old file is kept).
bool WriteSettingsFile(const IniMapSection& map);
// The settings file's text as a save would write it now, before the lines kept from the file.
std::string SettingsText(const IniMapSection& map);
// The user cancelled the settings of the first start (no settings file): the program ends.
bool FirstStartDeclined();
bool IsFullConfiguration();
// True when the directory below the home directory contains "fav".
bool IsFavouritePath(const DateiName& ini);
// The settings file path the INI record gives: dir + name + ".ini". The
// program's own names are lower case; a name the user gave is kept letter
// for letter.
std::string IniFilePath(const DateiName& ini);
// The main INI file: home directory + the program name in lower case + ".ini".
DateiName MainIniFile();
// The settings file as the title and the messages name it, in its native form (as on
// disk): its path below the home directory, or its whole path when it lies elsewhere.
std::string SettingsFileShownPath(const DateiName& ini);
// The language number a settings file names ([GENERAL] language=), without reading
// the rest of it; 0 when the file or the key is not there.
int SettingsFileLanguage(const DateiName& ini);

// Section readers: one key line each.
void ReadUserSection(const std::string& key, const std::string& value);
void ReadGeneralSection(const std::string& key, const std::string& value);
void ReadPrinterSection(const std::string& key, const std::string& value);
void ReadTempPrintSection(const std::string& key, const std::string& value);
void ReadNetworkSection(const std::string& key, const std::string& value);
void ReadDirectoriesSection(const std::string& key, const std::string& value);
void ReadStationsSection(const std::string& key, const std::string& value);
void ReadSynopSection(const std::string& key, const std::string& value);
void ReadFM94Section(const std::string& key, const std::string& value);
void ReadFM12Section(const std::string& key, const std::string& value);
void ReadForecastSection(const std::string& key, const std::string& value);
void ReadTlogpSection(const std::string& key, const std::string& value);
void ReadFM35Section(const std::string& key, const std::string& value);

// Section writers.
void WriteIniHeader(std::ostream& f);
void WriteGeneralSection(std::ostream& f);
void WriteStationsSection(std::ostream& f);
void WriteNetworkSection(std::ostream& f);
void WriteMapPrintSection(std::ostream& f);
void WriteTempPrintSection(std::ostream& f);
void WriteDirectoriesSection(std::ostream& f);
void WriteSynopSection(std::ostream& f);
void WriteTlogpSection(std::ostream& f);

// A pattern path as a name record (the program's path form is kept).
DateiName PathRecord(const std::string& path);

}  // namespace nv
