#pragma once
// Unattended runs: the busy file that keeps two runs apart, the batch log and
// the watchdog that ends a run that takes too long.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace nv {

// "nubivane.bsy" in the home directory and "log\nubivane_batch.log".
std::string BusyFilePath();
std::string BatchLogPath();
void BatchLog(const std::string& text);

// Exit statuses of a batch run.
enum BatchStatus : int {
    kBatchDone = 0,          // the run wrote its output
    kBatchFailed = 1,        // nothing written: no data for the term, output not writable, bad destination
    kBatchBadCall = 2,       // unknown keyword, or one this build cannot run
    kBatchTimedOut = 3,      // ended by the watchdog
    kBatchHomeUnusable = 4,  // the home directory is a file, cannot be created or is not writable
    kBatchBusy = 5,          // skipped: another run holds the busy file
};

// Empty when the home directory exists (it is created when missing) and can be
// written; otherwise a message that names the directory and the fault.
std::string HomeDirectoryProblem();

// True when another batch run is active (its busy file is younger than 15
// minutes): the line "Nubivane-Batch ist busy!" is logged with the command line. Otherwise this run
// takes the busy file and the result is false. Runs decide one after the other
// under a lock on the home directory, so of runs started together exactly one
// goes on, also when a stale busy file lies there. A run that cannot have that
// lock within lockWait counts as busy too (logged with the reason).
bool TerminateAutoexecution(std::chrono::milliseconds lockWait = std::chrono::seconds(10));
// Deletes the busy file when it is still the one this run wrote.
void RemoveBusyFile();
// Runs a batch run: one that an error ends (an exception) logs it in one line
// with the command line, leaves no busy file behind and ends kBatchFailed.
int RunGuardedBatch(const std::function<int()>& run);

// Ends the process when a run exceeds its time: logs "Maximum execution time
// exceeded" with the command line, deletes the busy file and exits. It runs on
// a thread of its own, so it fires wherever the run hangs, in the event loop or not.
class BatchWatchdog {
public:
    explicit BatchWatchdog(std::chrono::milliseconds limit);
    ~BatchWatchdog();  // disarms
    void Disarm();

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool disarmed_ = false;
    std::thread thread_;
};

}  // namespace nv
