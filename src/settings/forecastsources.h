#pragma once
// Where the files of a forecast source lie: the configured sources' server directories.
#include <string>

#include "foundation/shellservices.h"
#include "settings/metini.h"

namespace nv {

// Local directory or address of a forecast source's files.
std::string ForecastSourceDir(const TForecastSource& source);
// The server directory of a forecast source named by the lower layers: the configured
// source with the same server, else the source as given.
std::string ConfiguredForecastSourceDir(const ForecastSource& source);
inline std::string ForecastSourceDir(const ForecastSource& source) {
    return ConfiguredForecastSourceDir(source);
}

}  // namespace nv
