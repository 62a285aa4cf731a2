/*
 * Returns the installed clock when one is set, and otherwise a static system clock shared by every
 * caller.
 */
#include "platform/clock.h"

namespace nv::platform {

namespace {
const SystemClock g_system;
const Clock* g_current = nullptr;
}  // namespace

const Clock& CurrentClock() { return g_current ? *g_current : g_system; }

void SetCurrentClock(const Clock* clock) { g_current = clock; }

}  // namespace nv::platform
