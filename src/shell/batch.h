#pragma once
// Unattended runs: the busy file that keeps two runs apart, the batch log and
// the watchdog that ends a run that takes too long.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace nv {

// "nubivane.bsy" in the home directory and "log\nubivane_batch.log".
std::string BusyFilePath();
std::string BatchLogPath();
void BatchLog(const std::string& text);

// True when another batch run is active (its busy file is younger than 15
// minutes): the line "Nubivane-Batch ist busy!" is logged. Otherwise this run
// takes the busy file and the result is false. The file is taken with an
// exclusive create, so of two runs started together exactly one goes on.
bool TerminateAutoexecution();
// Deletes the busy file of this run.
void RemoveBusyFile();

// Ends the process when a run exceeds its time: logs "Maximum execution time
// exceeded", deletes the busy file and exits. It runs on a thread of its own,
// so it fires wherever the run hangs, in the event loop or not.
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
