#include "shell/tlogpbatch.h"

#include "foundation/dstring.h"
#include "shell/batch.h"
#include "shell/metini.h"
#include "upperair/diagrambatch.h"

namespace nv {

int RunDiagramBatch(std::chrono::milliseconds limit) {
    if (TerminateAutoexecution()) return kBatchBusy;
    BatchWatchdog watchdog(limit);
    DiagramBatchSetup setup;
    setup.jobFile = Program().batchJobFile;
    setup.commandLine = CommandLineStr();
    setup.archivePattern = Program().TLP_file;
    setup.pictureDir = Program().hardcopyDir;
    const DiagramBatchResult result = DiagramBatchPlot(setup);
    if (result.failed == 0)
        BatchLog(CommandLineStr());
    else
        BatchLog(std::to_string(result.failed) + " of " + std::to_string(result.jobs) +
                 " jobs without all their output:" + CommandLineStr());
    RemoveBusyFile();
    watchdog.Disarm();
    BatchKeyword.clear();
    return result.failed == 0 ? kBatchDone : kBatchFailed;
}

}  // namespace nv
