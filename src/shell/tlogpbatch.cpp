/*
 * Runs the diagram batch from the program settings and the command line under a watchdog, then
 * writes one batch-log line and turns the result into an exit status. When TerminateAutoexecution
 * reports another run, nothing is started and busy is returned. The busy file is removed, the
 * watchdog disarmed and the keyword cleared only after the log line is written.
 */
#include "shell/tlogpbatch.h"

#include "foundation/dstring.h"
#include "foundation/shellsettings.h"
#include "shell/batch.h"
#include "settings/metini.h"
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
    setup.stationFile = Settings().WMO_file;
    const DiagramBatchResult result = DiagramBatchPlot(setup);
    // The run log holds the jobs' reasons; when it could not be written, this
    // line says so and gives the first of them.
    std::string runLog;
    if (!result.runLogError.empty()) {
        runLog = result.runLogError;
        // The first result line that neither ends in " OK" nor starts with "cannot write " is
        // taken as the first job reason and put in front of the log-write error.
        for (const std::string& line : result.lines)
            if (!(line.size() >= 3 && line.compare(line.size() - 3, 3, " OK") == 0) &&
                line.rfind("cannot write ", 0) != 0) {
                runLog = Trim(line) + "; " + runLog;
                break;
            }
    }
    if (!result.refused.empty())
        BatchLog("no job run (" + result.refused + "):" + CommandLineStr());
    else if (result.failed == 0)
        BatchLog(runLog.empty() ? CommandLineStr() : runLog + ":" + CommandLineStr());
    else
        BatchLog(std::to_string(result.failed) + " of " + std::to_string(result.jobs) + " jobs without all their output" +
                 (runLog.empty() ? std::string() : " (" + runLog + ")") + ":" + CommandLineStr());
    RemoveBusyFile();
    watchdog.Disarm();
    BatchKeyword.clear();
    // Done only when no job failed and nothing was refused; a refused run counts as failed even
    // when its failure count is zero.
    return result.failed == 0 && result.refused.empty() ? kBatchDone : kBatchFailed;
}

}  // namespace nv
