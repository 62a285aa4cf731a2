#pragma once
// The archive routines' log file and the progress of their long passes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nv {

// Appends "dd.mm.yy hh:nn:ss  text" (UTC) to the program's log file, with the
// home directory written as "..\".
void DecodeLog(const std::string& text);

// Lines about single records of a file, each logged once per file. A line is known by
// its text (the record's station, time and values and the file's name), not by the
// record's place: a later pass over the same file logs only the records that are new in
// it, whether the decoder appended them or a rewrite (duplicates removed, sorted,
// written anew) moved the old ones. The lines logged are kept beside the log
// ("<log>.seen", of the latest kDecodeLogSeenFiles files and kDecodeLogSeenLines lines),
// so that batch runs that read the same hourly files again and again do not repeat
// themselves.
inline constexpr int kDecodeLogSeenFiles = 2000;
inline constexpr int kDecodeLogSeenLines = 100000;
void DecodeLogOncePerFile(const std::string& path, const std::vector<std::string>& lines);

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
