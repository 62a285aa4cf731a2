#pragma once
// The archive routines' log file and the progress of their long passes.
#include <functional>
#include <string>

namespace nv {

// Appends "dd.mm.yy hh:nn:ss  text" (UTC) to the program's log file, with the
// home directory written as "..\".
void DecodeLog(const std::string& text);

// The log file of the decode log; empty (the default) selects the program's log file.
void SetDecodeLogFile(const std::string& path);
std::string DecodeLogFile();

// Where progress goes: start (caption, maximum), set position, stop. The
// gauge window installs itself here; without one only the cursor changes.
struct DecodeGauge {
    std::function<void(const std::string& caption, int maximum)> start;
    std::function<void(int position)> position;
    std::function<void()> stop;
};
void SetDecodeGauge(const DecodeGauge& gauge);

void DecodeStartProgress(const std::string& caption, int step, int maximum);
// Advances the gauge by one on every (step + 2)-th call, wrapping at its maximum.
void DecodeStepProgress();
void DecodeStopProgress();
int DecodeProgressPosition();

}  // namespace nv
