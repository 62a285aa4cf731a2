#pragma once
// Windows that the sounding reports open: installed once at the program's start-up.

namespace nv {

// The sun-and-moon window of a sounding's place and date.
void InstallSoundingReportWindows();

}  // namespace nv
