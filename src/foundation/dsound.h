#pragma once
// Wave files of the program's alarms, played through the platform layer.
#include <string>

namespace nv {

// Sounds are on at start.
extern bool SoundsEnabled;
// Plays file (program path form) when sounds are on and the file exists;
// waits for the end when wait is set. False when nothing was played.
bool PlaySoundFile(const std::string& file, bool wait);

}  // namespace nv
