/*
 * Keeps the one term model that the shell shares and does the time arithmetic around it: stepping
 * a date by year, month or day slots, snapping the clock to a slot, and choosing observed or
 * forecast data for a term. The Now button's state and the clock-following step both compare the
 * term with the current time. Scroll hints, pattern resolution into dated folders and the parsing
 * of time-box entries build on these helpers.
 */
#include "shell/termmodel.h"

#include <algorithm>
#include <cmath>

#include "foundation/datedfiles.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "shell/sethelpers.h"
#include "surface/plotcells.h"

namespace nv {

bool ManualFileFlag = false;

// A function-local static, built on the first call; every caller gets the same model, so a change
// made through one reference is seen by all.
TermModel& CurrentTerm() {
    static TermModel t;
    return t;
}

// The forecast path is built from the settings pattern for the term; every other field is copied
// from the shared model.
TermFiles CurrentTermFiles() {
    const TermModel& tm = CurrentTerm();
    TermFiles f;
    f.term = tm.TermDateTime;
    f.allTimes = tm.ShowFileMN;
    f.synop = tm.CurrentSynopFile;
    f.temp = tm.CurrentTempFile;
    f.forecast = TermFilePath(Settings().fcs_file, tm.TermDateTime);
    f.synopPattern = tm.synopPattern;
    return f;
}

// Steps are in days, so 365 is a year and 1.0/24 an hour; the auto entry carries step 0.
const std::vector<TimeStepItem>& TimeStepMenu() {
    static const std::vector<TimeStepItem> items = {
        {"autoTimeScrollMN", 0},       {"TimeScrollyearMN", 365},   {"TimeScrollmonthMN", 30},
        {"TimeScrollweekMN", 7},       {"TimeScroll72MN", 3},       {"TimeScroll48MN", 2},
        {"TimeScroll24MN", 1},         {"TimeScroll12MN", 0.5},     {"TimeScroll6MN", 0.25},
        {"TimeScroll3MN", 0.125},      {"TimeScroll1MN", 1.0 / 24}, {"TimeScroll30MN", 1.0 / 48},
        {"TimeScroll10MN", 1.0 / 144}};
    return items;
}

// Otherwise it returns the entry whose step matches within 1e-9, or an empty name when none does,
// for example for a 5-hour step.
std::string TimeStepMenuItemFor(double step) {
    if (step < kAutoStep) return "autoTimeScrollMN";
    for (const TimeStepItem& it : TimeStepMenu())
        if (it.step >= kAutoStep && std::fabs(it.step - step) < 1e-9) return it.name;
    return {};
}

// A dir near zero leaves the date as it is; otherwise dir is rounded to whole steps, and year and
// month steps keep the time of day.
TDateTime StepDateTime(TDateTime date, double dir, double step) {
    if (std::fabs(dir) < 0.0001) return date;
    const int d = RoundHalfEven(dir, 0);
    const double whole = std::floor(date);
    const double frac = date - whole;
    if (step == 365 || step == 30) {
        int y = 0, m = 0, day = 0;
        DecodeDate(date, y, m, day);
        if (step == 365) {
            y += d;
        } else {
            m += d;
            // Month arithmetic wraps the year, so month 1 stepped by -1 becomes month 12 of the
            // year before.
            while (m < 1) {
                m += 12;
                --y;
            }
            while (m > 12) {
                m -= 12;
                ++y;
            }
        }
        // A day the target month lacks becomes its last day.
        day = std::min(day, DaysOfMonth(y, m));
        return EncodeDate(y, m, day) + frac;
    }
    // Steps up to 0.49 days move on the day's slots; longer steps first cut the date to its whole
    // hour, so 100.52 stepped one day forward gives 100.5 + 1 = 101.5.
    if (step <= 0.49) return StepDateTimeOnSlots(date, dir, step);
    return std::floor(date * 24 + 1e-9) / 24 + dir * step;
}

TDateTime StepDateTimeOnSlots(TDateTime date, double dir, double step) {
    const double whole = std::floor(date);
    const double frac = date - whole;
    // k is the nearest slot of the day, so with a 6-hour step (0.25) and frac 0.2 it is round(0.8)
    // = 1.
    int k = step <= kAutoStep ? 0 : RoundHalfEven(frac / step, 0);
    double dd = dir;
    // Only slots longer than 2.4 hours get this correction: with a frac of 0.2 and a forward step,
    // r is -0.05, so the result is slot 1 at 0.25 and not 0.5.
    if (step > 0.1) {
        const double r = frac - k * step;
        // From between two slots the first step lands on the nearest slot in that direction.
        if ((dir > 0 && r < -1e-9) || (dir < 0 && r > 1e-9)) dd = 0;
    }
    return whole + (k + dd) * step;
}

// A step of 0 or less keeps hour slots; otherwise hour, half-hour or 10-minute slots follow the
// step, and 1e-9 keeps a value just below a boundary on it.
TDateTime NowSlot(TDateTime now, double step) {
    int n = 24;
    if (step > 0.0333)
        n = 24;
    else if (step > 0.02)
        n = 48;
    else if (step > 0)
        n = 144;
    return std::floor(now * n + 1e-9) / n;
}

DataMode DataModeForTerm(DataMode mode, TDateTime term, TDateTime now) {
    // A term counts as observed up to kForecastLead days after now; modes that are neither surface
    // nor upper air are returned unchanged.
    const bool observed = now + kForecastLead + 1e-9 >= term;
    if (IsSurface(mode)) return observed ? DataMode::Synop : DataMode::SynopForecast;
    if (IsUpperAir(mode)) return observed ? DataMode::Temp : DataMode::TempForecast;
    return mode;
}

bool NowButtonDown(TDateTime term, TDateTime now, double step) {
    // The window is one step wide but never more than an hour, so with a day step the button is
    // down only when the term lies within the last hour up to now.
    const double s = (step <= 0 || step > 1.0 / 24) ? 1.0 / 24 : step;
    return now - s < term && term <= now;
}

TDateTime FollowClock(TDateTime term, TDateTime now, double step, bool nowDown) {
    const double s = step <= 0 ? 1.0 / 24 : step;
    // Moves by one step per call, and only once a whole step lies between the term and now.
    if (nowDown && term + s < now) return term + s;
    return term;
}

TimeScrollHint MakeTimeScrollHint(double step) {
    TimeScrollHint h;
    if (step < kAutoStep) {
        h.panel = "auto";
        h.decHint = GetLangText(579);
        h.incHint = GetLangText(580);
        return h;
    }
    const double hours = step * 24;
    std::string unit;
    // Below 0.4 hours the unit is 10 minutes, and below 0.9 hours it is 30; week, month and year
    // need the exact step, and every other step is given in hours.
    if (hours < 0.4) {
        unit = "10 " + GetLangText(581);
        h.panel = "<10>";
    } else if (hours < 0.9) {
        unit = "30 " + GetLangText(582);
        h.panel = "<30>";
    } else if (step == 7) {
        unit = "1 " + GetLangText(583);
        h.panel = "<7 d>";
    } else if (step == 30) {
        unit = "1 " + GetLangText(584);
        h.panel = "<1 M>";
    } else if (step == 365) {
        unit = "1 " + GetLangText(585);
        h.panel = "<1 Y>";
    } else {
        const std::string n = Real2Str(hours, 2, 0);
        unit = n + " " + GetLangText(586);
        h.panel = "<" + n + " h>";
    }
    h.decHint = "-" + unit;
    h.incHint = "+" + unit;
    return h;
}

namespace {

// pattern's directory as the newest existing dated directory at or before date.
std::string LatestDirectory(const std::string& pattern, TDateTime date, std::string* knownFolder) {
    // A pattern without a directory is returned as it is; otherwise the newest dated folder
    // replaces the directory part and the file part is kept.
    const std::string full = PathUnderHome(pattern);
    const std::string dir = ExtractDirPart(full);
    if (dir.empty()) return pattern;
    std::string found;
    FindLatestDatedFile(dir, found, date, knownFolder);
    // Nothing found comes back as the lower-cased pattern, which has lost its placeholders.
    auto lower = [](std::string v) {
        for (char& c : v)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return v;
    };
    // The comparison ignores only ASCII case.
    if (found.empty() || lower(found) == lower(dir)) return pattern;
    return found + full.substr(dir.size());
}

}  // namespace

std::string ResolveDataPattern(DataMode mode, const std::string& pattern, const std::string& sourcePattern,
                               const std::string& sourceFile, TDateTime date, TDateTime now,
                               std::string* knownFolder) {
    // Observed modes use the source pattern for terms after now plus the lead; forecast modes with
    // a known file take that file's folder and the pattern's remainder.
    if (IsObserved(mode)) {
        if (date <= now + kForecastLead + 1e-9) return LatestDirectory(pattern, date, knownFolder);
        return LatestDirectory(sourcePattern, date, knownFolder);
    }
    if (IsForecast(mode) && !sourceFile.empty()) {
        const std::string full = PathUnderHome(sourcePattern);
        return ExtractDirPart(sourceFile) + full.substr(ExtractDirPart(full).size());
    }
    return pattern;
}

// Reads the number between the first parentheses with its spaces trimmed, so "... ( 12 )" gives
// 12; it gives 0 without parentheses or a number.
int TimeBoxEntryCount(const std::string& entry) {
    const auto open = entry.find('(');
    if (open == std::string::npos) return 0;
    const auto close = entry.find(')', open);
    if (close == std::string::npos) return 0;
    std::string inner = entry.substr(open + 1, close - open - 1);
    TrimLeftChar(inner, ' ');
    while (!inner.empty() && inner.back() == ' ') inner.pop_back();
    int n = 0;
    return ParseInt(inner, n) ? n : 0;
}

bool TimeBoxEntryDate(const std::string& entry, TDateTime& t) {
    // Without '(' the whole entry is taken as the date.
    std::string date = entry.substr(0, entry.find('('));
    while (!date.empty() && date.back() == ' ') date.pop_back();
    return TimeStampToDateTime(date, t);
}

std::string WeekdayPrefixed(const std::string& entry) {
    // Only entries that start with a digit or '/' and hold a readable date get DayName's prefix;
    // all others come back unchanged.
    if (entry.empty() || !((entry[0] >= '0' && entry[0] <= '9') || entry[0] == '/')) return entry;
    double t = 0;
    if (!TimeBoxEntryDate(entry, t)) return entry;
    return DayName(1, 3, t) + " " + entry;
}

// Nine or more entries are capped at eight rows; fewer show one row each.
int TimeBoxRows(int count) { return count >= 9 ? 8 : count; }

}  // namespace nv
