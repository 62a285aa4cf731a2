#pragma once
// External programs run with an argument list, never through a shell, and
// with a time limit.
#include <functional>
#include <string>
#include <vector>

namespace nv::platform {

struct ProcessResult {
    bool started = false;
    bool timedOut = false;  // killed at the limit
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs program with args and waits up to timeoutMs (0 or less: 60 s). While it
// waits, pending events of a running Qt application are processed, so that a
// window stays responsive. A process still running at the limit is killed.
// input is written to its standard input, which is then closed (so a program
// reading commands from it sees their end).
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args, int timeoutMs,
                         const std::string& workingDir = {}, const std::string& input = {});

// Starts a program and does not wait for it; false when it could not be started.
bool StartProgramDetached(const std::string& program, const std::vector<std::string>& args,
                          const std::string& workingDir = {});

// Replaces the detached start (tests record the call instead); unset: the real start.
using DetachedStarter = std::function<bool(const std::string& program, const std::vector<std::string>& args,
                                           const std::string& workingDir)>;
DetachedStarter& DetachedStarterHook();

// Freed memory stays with the process instead of going back to the system: the
// program allocates and frees pictures and files of some megabytes again and
// again, and fresh pages (or shrinking the heap under other threads) cost more
// than the work done in them. What is kept is bounded: the threads share two
// pools of memory (the allocator's default makes up to eight per processor,
// and each download's network thread would leave its freed pages in one more;
// the window's automatic update grew pass after pass). Called once at the
// start of main().
void KeepFreedMemory();

}  // namespace nv::platform
