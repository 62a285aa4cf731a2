#pragma once
// The routines of the upper-air side that lower layers reach through their
// hook tables: the settings file and the batch printer.
#include <string>
#include <vector>

namespace nv {

// Sets every upward hook of the diagram, the upper-air map and the diagram batch; once, at start-up.
void InstallUpperAirWindowRoutines();
// The hooks still unset (empty once installed).
std::vector<std::string> MissingUpperAirWindowRoutines();

}  // namespace nv
