/*
 * Finds the term slot of an observation time by cutting the day into n equal slots, taking its
 * step from the settings unless one is passed, and matches a term against that slot.
 */
#include "foundation/termfiles.h"

#include <cmath>

#include "foundation/numeric.h"
#include "foundation/shellsettings.h"

namespace nv {

double GetAssignedDate(double t, double timeStep) {
    int n = 24;
    // A step near zero, or one at least this large, keeps n at 24 slots per day; the default step
    // of 6/144 days lies on this side.
    if (!(timeStep < 0.000001 || timeStep >= 0.04165666666666667)) n = RoundHalfEven(1.0 / timeStep, 24);
    const double lead = n == 144 ? 0.003482222222222222 : 0.010426666666666667;
    const double u = t + lead;
    const double whole = std::trunc(u);
    // The fraction of the day is cut down to whole slots, so with n = 24 a u of 10.55 gives 10 +
    // trunc(13.2)/24 = 10 + 13/24.
    return whole + std::trunc((u - whole) * n) / n;
}

double GetAssignedDate(double t) {
    return GetAssignedDate(t, Settings().timestep);
}

bool WithinTimeRange(const TermFiles& term, double date, double time) {
    // Terms are day numbers, so equality is tested within a 1e-9 day tolerance rather than
    // exactly.
    if (std::fabs(term.term - GetAssignedDate(date + time)) < 0.000000001) return true;
    return term.allTimes;
}

}  // namespace nv
