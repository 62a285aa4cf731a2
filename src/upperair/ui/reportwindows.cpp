/*
 * Connects the sounding reports' sun-and-moon hook to the dialog that shows it.
 */
#include "upperair/ui/reportwindows.h"

#include "astro/ui/dsunmoon.h"
#include "upperair/tsoundtext.h"

namespace nv {

void InstallSoundingReportWindows() { ReportHooks().showSunMoonDialog = ShowSunMoonDialog; }

}  // namespace nv
