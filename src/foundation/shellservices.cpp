/*
 * Forwards requests from the lower layers to the one ShellServices object registered at start-up,
 * held in a file-local pointer. Every forwarder tests that pointer first, so before registration
 * the calls do nothing, and those with a result give false or a fallback. Process-wide state also
 * lives here: the upper-air wind level, the flag that gates ProcessPendingMessages and the single
 * help string.
 */
#include "foundation/shellservices.h"

#include <QCoreApplication>
#include <atomic>
#include <cmath>

#include "foundation/numeric.h"

namespace nv {

int UpperAirWindLevel = 0;

namespace {
ShellServices* services = nullptr;
}  // namespace

void SetShellServices(ShellServices& s) { services = &s; }
bool ShellServicesSet() { return services != nullptr; }

void Progress(int position, int maximum) {
    if (services) services->Progress(position, maximum);
}

namespace {
// Atomic, so setting it and reading it from different threads is no data race.
std::atomic<bool> pendingMessagesProcessed{false};
}  // namespace

void SetPendingMessagesProcessed(bool on) { pendingMessagesProcessed = on; }

// Does nothing unless SetPendingMessagesProcessed(true) was called and a QCoreApplication exists.
void ProcessPendingMessages() {
    // User input waits until the long work ends.
    if (pendingMessagesProcessed && QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ShiftScrollbars(double lat, double lon) {
    if (services) services->ShiftScrollbars(lat, lon);
}

void BeginStationSearch(bool retry, const std::string& text, int displayIndex) {
    if (services) services->BeginStationSearch(retry, text, displayIndex);
}

bool MainWindowSize(int& width, int& height) { return services && services->MainWindowSize(width, height); }

bool FetchServerFiles(std::string& currentFile, const std::string& pattern, const std::string& serverDir,
                      int flag, int hourStep, double from, double to) {
    return services && services->FetchServerFiles(currentFile, pattern, serverDir, flag, hourStep, from, to);
}

// The source is not read. Only the letters D and M produce a caption; any other letter gives an
// empty string.
std::string ForecastSourceCaption(const ForecastSource&, char letter, int leadHours) {
    std::string name;
    if (letter == 'D')
        name = "DWD-Direct Model Output";
    else if (letter == 'M')
        name = "DWD-Model Output Statistics";
    else
        return {};
    return " " + name + " T+" + Int2StrPad(leadHours, '0', 3) + "h";
}

bool DocFormActive() {
    return services && services->DocFormActive();
}

// A function-local static: one string shared by every caller, created on first use.
std::string& HelpBrowser() {
    static std::string page;
    return page;
}

void AssignIfNotEmpty(std::string& target, const std::string& text) {
    if (!text.empty()) target = text;
}

void ShowHelpPage(std::string& anchor, const std::string& page, bool modal) {
    AssignIfNotEmpty(anchor, page);
    // An empty page with an empty anchor falls back to the index page.
    if (services) services->ShowHelpPage(anchor.empty() ? std::string("index.htm") : anchor, modal);
}

bool PrintDiagramPage(const std::function<void(Canvas&, int, int)>& draw) {
    return services && services->PrintDiagramPage(draw);
}

bool ShowFirstStartDialog() { return services && services->FirstStartDialog(); }

bool PrintDiagramText(const std::vector<std::string>& lines) { return services && services->PrintDiagramText(lines); }

bool PrintMapBatch() { return services && services->PrintMapBatch(); }

std::string PictureFolder() {
    const std::string folder = services ? services->PictureFolder() : std::string();
    // With no shell, or an empty folder from it, a lone backslash is returned.
    return folder.empty() ? std::string("\\") : folder;
}

}  // namespace nv
