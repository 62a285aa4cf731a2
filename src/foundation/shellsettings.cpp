/*
 * Gives each caller the same settings record and main-window switches, built once as
 * function-local statics on first use, and derives the feet switch and the log file path from
 * those settings.
 */
#include "foundation/shellsettings.h"

#include "foundation/dstring.h"

namespace nv {

ShellSettings& Settings() {
    static ShellSettings s;
    return s;
}

bool HeightsInFeet() { return Lower(Trim(Settings().heights)) == "feet"; }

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

}  // namespace nv
