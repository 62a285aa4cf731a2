/*
 * Runs term requests one at a time and makes the step decisions that need no window: the next
 * term, the period a server request starts with, and the next archive file by pattern. A caller
 * runs a request only when Begin returns true, and calls End once when it is done; End hands back
 * the user request that came in meanwhile, which the caller then starts.
 */
#include "shell/termnavigator.h"

#include <cmath>

#include "foundation/datedfiles.h"
#include "foundation/dfiles.h"
#include "foundation/numeric.h"
#include "settings/metini.h"
#include "shell/serversync.h"

namespace nv {

bool TermNavigator::Begin(TermRequest request) {
    if (busy_) {
        if (request != TermRequest::Timer) {
            pending_ = request;
            serversync::InterruptFetch();  // the request need not wait for a download's time-out
        }
        return false;
    }
    busy_ = true;
    return true;
}

std::optional<TermRequest> TermNavigator::End() {
    busy_ = false;
    const std::optional<TermRequest> next = pending_;
    pending_.reset();
    return next;
}

TermStep StepTerm(TDateTime term, int dir, double step, TDateTime now, bool upperAir) {
    TermStep s;
    // Only the upper-air map with a half-day step (0.5 days) steps onto the day's slots; every
    // other case uses the plain step. toNow is set when the old term lay after now and the new one
    // lies before it.
    s.term = upperAir && std::abs(step - 0.5) < 1e-9 ? StepDateTimeOnSlots(term, dir, step) : StepDateTime(term, dir, step);
    s.toNow = term > now && s.term < now;
    return s;
}

ServerPeriod ServerPeriodFor(TermRequest request, TDateTime term, double step) {
    ServerPeriod p{term, term, 0};
    if (request == TermRequest::ServerTimeSpanMN) {
        p.from = std::floor(term);
        // The time-span request starts at midnight of the term's day. A step under an hour gives a
        // one-hour step; otherwise the step in hours is rounded, e.g. a step of 0.25 days gives 6.
        p.hourStep = step < 1.0 / 24 ? 1 : RoundHalfEven(step * 24);
    }
    return p;
}

bool StepToArchiveFile(int dir, const std::string& pattern, TDateTime& term, std::string& file, TDateTime now) {
    TDateTime date = term;
    const TDateTime end = dir > 0 ? now : term - 365;
    DateiName found;
    // An hour step for hourly names.
    if (!FindDatedFile(date, PathRecord(pattern), found, end, dir)) return false;
    file = found.Path();
    term = date;
    return true;
}

}  // namespace nv
