#include "foundation/shellservices.h"

#include <QCoreApplication>
#include <atomic>
#include <cmath>

#include "foundation/numeric.h"

namespace nv {

int UpperAirWindLevel = 0;

ShellSettings& Settings() {
    static ShellSettings s;
    return s;
}

MainWindowSwitches& WindowSwitches() {
    static MainWindowSwitches s;
    return s;
}

std::string LogFilePath() {
    const std::string& configured = Settings().logFile;
    if (!configured.empty()) return configured;
    std::string name = ProgramName;
    return HomeDir + "log\\" + LowerCaseDE(name) + ".log";
}

TermModel& CurrentTerm() {
    static TermModel t;
    return t;
}

double GetAssignedDate(double t, double timeStep) {
    int n = 24;
    if (!(timeStep < 0.000001 || timeStep >= 0.04165666666666667)) n = RoundHalfEven(1.0 / timeStep, 24);
    const double lead = n == 144 ? 0.003482222222222222 : 0.010426666666666667;
    const double u = t + lead;
    const double whole = std::trunc(u);
    return whole + std::trunc((u - whole) * n) / n;
}

double GetAssignedDate(double t) {
    return GetAssignedDate(t, Settings().timestep);
}

bool WithinTimeRange(double date, double time) {
    const TermModel& term = CurrentTerm();
    if (std::fabs(term.TermDateTime - GetAssignedDate(date + time)) < 0.000000001) return true;
    return term.ShowFileMN;
}

namespace {
ShellServices* services = nullptr;
}  // namespace

void SetShellServices(ShellServices& s) { services = &s; }
bool ShellServicesSet() { return services != nullptr; }

void Progress(int position, int maximum) {
    if (services) services->Progress(position, maximum);
}

namespace {
std::atomic<bool> pendingMessagesProcessed{false};
}  // namespace

void SetPendingMessagesProcessed(bool on) { pendingMessagesProcessed = on; }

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

std::string& HelpBrowser() {
    static std::string page;
    return page;
}

void AssignIfNotEmpty(std::string& target, const std::string& text) {
    if (!text.empty()) target = text;
}

void ShowHelpPage(std::string& anchor, const std::string& page, bool modal) {
    AssignIfNotEmpty(anchor, page);
    if (services) services->ShowHelpPage(anchor.empty() ? std::string("index.htm") : anchor, modal);
}

bool PrintDiagramPage(const std::function<void(Canvas&, int, int)>& draw) {
    return services && services->PrintDiagramPage(draw);
}

bool ShowFirstStartDialog() { return services && services->FirstStartDialog(); }

bool PrintDiagramText(const std::vector<std::string>& lines) { return services && services->PrintDiagramText(lines); }

bool PrintMapBatch() { return services && services->PrintMapBatch(); }

}  // namespace nv
