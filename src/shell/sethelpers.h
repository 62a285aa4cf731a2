#pragma once
// Small routines of the settings unit used by the main window, the favourites
// window, the plotter and the configuration dialog.
#include <string>
#include <vector>

#include "settings/forecastsources.h"
#include "settings/metini.h"

namespace nv {

// Start of the settings unit: language 1, the defaults, the map's start values.
void InitSettingsUnit();

// True when the current archive file differs in directory or name from the one
// last used; the current one then becomes the last used.
bool DcbPathChanged();
bool TlpPathChanged();

bool IsDataMode12();
bool IsDataMode34();
std::string GetProductName();

// Text of the main window's time label: "FRI 15.03.24 12:30", or in data mode 5
// the name of the climate month (1..12).
std::string TimeLabelText(double t, int climateMonth = 0);
// Back from such a text; false when it holds no date.
bool TimeStampToDateTime(const std::string& text, double& t);

// Upper-cased base names of the favourite files whose first line is a settings header.
void ScanFavourites(std::vector<std::string>& list);

// The archive patterns and their servers (program form) the clean-up works on.
struct ArchivePatterns {
    std::string dcb, dcbServer, tlp, tlpServer;
};
// Those of the settings in use.
ArchivePatterns SavedArchivePatterns();

// The local archive files of days strictly older than `days` days, whatever
// their age (none of an archive whose server is the archive itself; never the
// current term's files, nor a file whose day neither its folder nor its name
// gives), the dated folders of that time, and the first and last day (UTC day
// numbers) that files were found for.
struct OldLocalData {
    struct Root {
        std::string path;  // native: the undated folder an archive lies in
        bool exists = false;
    };
    std::vector<Root> roots;         // the folders looked in
    std::vector<std::string> files;  // native paths
    std::vector<std::string> dirs;   // deepest first, removed when left empty
    double oldest = 0, newest = 0;
};
OldLocalData FindOldLocalData(int days, const ArchivePatterns& archives);
// Removes what FindOldLocalData found; the number of files removed.
int RemoveOldLocalData(const OldLocalData& old);
// Both at once, on the saved patterns.
int DeleteOldLocalData(int days);

// "yyyymmddhh" of a date; empty for a negative date.
std::string RecordDateText(double date);

// Report-age filter of the decoder settings.
bool IsTimeInPeriod(bool ignoreFuture, double date);

}  // namespace nv
