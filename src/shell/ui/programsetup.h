#pragma once
// The program's set-up: the hooks through which a lower layer reaches a higher
// one are set here, once, at start-up, and checked before anything else runs.
#include <string>
#include <vector>

namespace nv {

// Sets every upward hook of the program to the routine that serves it.
void InstallUpwardHooks();
// The upward hook entries that are not set, by name; empty when the program may start.
std::vector<std::string> UnsetUpwardHooks();

}  // namespace nv
