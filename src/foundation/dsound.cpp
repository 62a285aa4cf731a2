/*
 * Plays program-path wave files through the platform layer unless SoundsEnabled is cleared.
 */
#include "foundation/dsound.h"

#include "platform/paths.h"
#include "platform/sound.h"

namespace nv {

bool SoundsEnabled = true;

bool PlaySoundFile(const std::string& file, bool wait) {
    if (!SoundsEnabled) return false;
    return platform::PlayWaveFile(platform::ResolvePath(file), wait);
}

}  // namespace nv
