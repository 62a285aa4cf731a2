#pragma once
// The archive routines' log file and the progress of their long passes.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nv {

// Appends "dd.mm.yy hh:nn:ss  text" (UTC) to the program's log file, with the
// home directory written as "..\".
void DecodeLog(const std::string& text);

// Which file a pass read: device, inode and size when it was read.
struct DecodeLogFileId {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0;
};

// Lines about single records of a file (record number, text), each logged once per file:
// a later pass over the same file logs only the records beyond those it held before
// (appended since); a file replaced or cut back counts as a new one. The files seen are
// kept beside the log ("<log>.seen", the latest kDecodeLogSeenFiles), so that batch runs
// that read the same hourly files again and again do not repeat themselves.
inline constexpr int kDecodeLogSeenFiles = 2000;
void DecodeLogOncePerFile(const std::string& path, const DecodeLogFileId& id, std::int32_t records,
                          const std::vector<std::pair<std::int32_t, std::string>>& lines);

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
