#pragma once
// The command line: the switches read before the main window exists, and the
// ones its first show applies.
#include <optional>
#include <set>
#include <string>

#include "settings/metini.h"

namespace nv {

// Input file of a batch run (switch "I"); empty when none was given.
std::string& BatchInputFile();

// Chooses and reads the settings file, then applies "C", "F", "L", "B", "X", "I" and "O".
// A file that "C" or "F" names and that is not there or empty, or any settings file
// that is there but cannot be read, is not read: the result names it (with its path
// as on this machine), and the caller ends the run. A favourite of "F" stays the
// settings file in use.
SettingsRead LoadStartupSettings();

// Whether the settings file that the start reads (the main one or that of "C") holds settings.
bool StartupSettingsFileExists();

// What the home directory held before a first start, so that a first start the
// user cancels leaves it as it found it.
struct HomeContents {
    std::string home;                // native, without a trailing slash
    bool existed = false;
    std::set<std::string> entries;   // paths relative to the home
};
HomeContents ListHomeContents(const std::string& home);
// Removes what the start added: new files at the top of the home directory (the
// language tables, the time-zone file) and new folders once they are empty, the
// home directory too when it was not there. What others write further down stays.
void RemoveAddedToHome(const HomeContents& before);

// What the first show of the main window takes from the command line.
struct FirstShowSwitches {
    bool showHelp = false;  // "HELP" or "DOC"

    // "K": a map parameter; at most one of the three codes is set.
    std::optional<int> climateCode;   // data mode 5
    std::optional<int> upperAirCode;  // data mode 3
    std::optional<int> surfaceCode;   // data mode 1
    std::optional<int> precipPeriod;  // "9001/n" or "9002/n"
    std::optional<std::string> badPrecipPeriod;  // the text after the slash when it names no period of the buttons
    bool badParameter = false;  // "K" given with a text that is no whole number (the window keeps its parameter)
    enum class HiLo { None, Hi, Lo } hiLo = HiLo::None;  // "H" with a code; only surface codes are ranked

    std::string mapFile;  // "Map"

    // "all" / "few": the plot spacing for a map 28 cm wide (scaled to the map's width
    // when applied) and the overlap switch; "few" wins when both are given.
    std::optional<int> spacing;
    std::optional<bool> overlap;

    std::optional<int> fontSize;       // "font"
    std::optional<int> iconSize;       // "icon": 1 small, 2 large
    std::optional<bool> windArrows;    // "W"
    std::optional<int> language;       // "L": 2 English, 1 German
    std::string selectionFile;         // "S"
    bool termGiven = false;            // "T"
    double term = 0.0;                 // days; below 1 = the current term
    std::string iniFile;               // "C"
    bool mapBatch = false;             // batch mode "synop"
};

// Reads the program's parameters; nowUtc (days) fills the "HH"/"GG"/"VV" forms of "T".
FirstShowSwitches ParseFirstShowSwitches(double nowUtc);

}  // namespace nv
