/*
 * Holds one shared table of hook functions and wraps the three slot queries so that an uninstalled
 * hook gives 0 or nullptr.
 */
#include "upperair/diagramhooks.h"

namespace nv {

SoundingDiagramHooks& DiagramRoutines() {
    static SoundingDiagramHooks hooks;
    return hooks;
}

int DiagramSoundingCount() { return DiagramRoutines().DiagramCount ? DiagramRoutines().DiagramCount() : 0; }

int DiagramCurrentSlot() { return DiagramRoutines().DiagramCurrent ? DiagramRoutines().DiagramCurrent() : 0; }

TTemp* DiagramSoundingAt(int slot) {
    return DiagramRoutines().DiagramSounding ? DiagramRoutines().DiagramSounding(slot) : nullptr;
}

}  // namespace nv
