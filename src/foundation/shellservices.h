#pragma once
// What the lower layers need from the application shell: the services of its
// windows, set once at start-up.
#include <functional>
#include <string>
#include <vector>

#include "foundation/dstring.h"

namespace nv {

class Canvas;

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
    // The shell's server synchronisation, for the station and sounding series (it
    // lives with the window's term requests that end a running fetch).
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
    // The folder of the pictures the program saves (the settings' output folder).
    virtual std::string PictureFolder() = 0;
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
// The folder a picture save proposes, in the program's path form; the home
// directory when no shell is installed.
std::string PictureFolder();

}  // namespace nv
