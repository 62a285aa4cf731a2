#include "settings/forecastsources.h"

#include <cmath>

#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "platform/clock.h"
#include "platform/paths.h"

namespace nv {

std::string ConfiguredForecastSourceDir(const ForecastSource& source) {
    const ProgramSettings& s = Program();
    // A source named by its files alone (no server) is the configured one of those files.
    for (const TForecastSource* f : {&s.surfaceForecast, &s.upperAirForecast})
        if (source.server.empty() ? f->pattern == source.pattern : f->server == source.server)
            return ForecastSourceDir(*f);
    TForecastSource other;
    other.server = source.server;
    other.pattern = source.pattern;
    return ForecastSourceDir(other);
}

std::string ForecastSourceDir(const TForecastSource& source) {
    // Addresses and paths are used as written.
    if (Lower(source.server).find("https") != std::string::npos) return source.server;
    std::string path = source.server;
    // A leading backslash is the program's form of a path under the home directory.
    if (!platform::IsAbsoluteNativePath(path)) {
        if (!path.empty() && path[0] == '\\') path.erase(0, 1);
        path = HomeDir + path;
    }
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    double run = source.runDate;
    if (run <= 0) run = std::floor(QDateTimeToDays(platform::CurrentClock().NowUtc()));
    path += Upper(source.name) + "\\";
    if (source.kind == 4) path += DateTimeToYYYYMMDDhhnn(run).substr(0, 10) + "\\";
    return path;
}

}  // namespace nv
