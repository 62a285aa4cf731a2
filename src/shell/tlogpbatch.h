#pragma once
// The batch keyword "tlogp": the diagram batch under the busy file and a watchdog.
#include <chrono>

namespace nv {

// Runs the diagram batch of the command line's job list; the exit status of
// the run (kBatchDone only when every job wrote its outputs, kBatchBusy when
// another run holds the busy file).
int RunDiagramBatch(std::chrono::milliseconds limit = std::chrono::minutes(10));

}  // namespace nv
