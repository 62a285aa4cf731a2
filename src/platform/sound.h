#pragma once
// Sound output: a wave file played by a player program of the system
// ("aplay", "paplay" or "pw-play"), started with an argument list.
#include <string>

namespace nv::platform {

// Plays a wave file; waits for the end when wait is set. False when no player
// could be started or the file does not exist.
bool PlayWaveFile(const std::string& nativePath, bool wait);

}  // namespace nv::platform
