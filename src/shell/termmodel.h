#pragma once
// The term model of the main window: stepping terms, the time-step menu, the
// data modes and the Now button, apart from the window.
#include <string>
#include <vector>

#include "foundation/datamode.h"
#include "foundation/termfiles.h"

namespace nv {

using TDateTime = double;

// The main window's term: the term shown and the files it was found in.
struct TermModel {
    double TermDateTime = 0.0;     // current term, days (UTC)
    bool ShowFileMN = false;       // "Alle Termine anzeigen": every record belongs to the term
    std::string CurrentSynopFile;  // DCB file of the current term (program path form)
    std::string CurrentTempFile;   // TEMP file of the current term
    // Pattern of the hourly files the main window works on when it differs from
    // the "DCB_file=" setting (a dated folder it found); empty: the setting.
    std::string synopPattern;
};

TermModel& CurrentTerm();

// The current term as the libraries below the shell take it.
TermFiles CurrentTermFiles();

// A step below this many days means "auto": step through the terms of the archive files.
// Set when the user opened a file or asked for server data by hand; cleared by every term request.
extern bool ManualFileFlag;

inline constexpr double kAutoStep = 1e-5;

// Thirty minutes in days: a term further ahead of now is a forecast term.
inline constexpr double kForecastLead = 30.0 / 1440.0;
// A term's SYNOP map draws the file of the term plus this lead (days).
inline constexpr double kSynopFileLead = 15.0 / 1440.0;

struct TimeStepItem {
    const char* name;  // object name of the menu item
    double step;       // days
};
// The time-step menu, in menu order.
const std::vector<TimeStepItem>& TimeStepMenu();
// Name of the item whose step equals the step (auto below 1e-5 days); empty when none does.
std::string TimeStepMenuItemFor(double step);

// The term dir steps (+1, -1) away from date.
TDateTime StepDateTime(TDateTime date, double dir, double step);
// The step onto the slots of the day (multiples of step): from between two slots the
// first step lands on the nearest one in that direction.
TDateTime StepDateTimeOnSlots(TDateTime date, double dir, double step);

// The slot of the Now button: now rounded down to 24, 48 or 144 slots a day by the step.
TDateTime NowSlot(TDateTime now, double step);

// Observed or forecast SYNOP/TEMP mode by the term's position against now; other modes unchanged.
DataMode DataModeForTerm(DataMode mode, TDateTime term, TDateTime now);

// Whether the Now button is down: now - s < term <= now, s the step (0 or more than an hour: one hour).
bool NowButtonDown(TDateTime term, TDateTime now, double step);

// The term while the Now button is down and the clock has moved past term + step.
TDateTime FollowClock(TDateTime term, TDateTime now, double step, bool nowDown);

// Texts of the time-step panel and the step buttons' hints.
struct TimeScrollHint {
    std::string panel;
    std::string decHint;
    std::string incHint;
};
TimeScrollHint MakeTimeScrollHint(double step);

// The pattern of the file to load for date. Observation modes (Synop, Temp) up to
// 30 minutes ahead of now: pattern with its directory replaced by the newest
// existing dated directory at or before date; further ahead sourcePattern
// resolved the same way. Forecast modes: sourcePattern in the
// directory of sourceFile. A directory that cannot be resolved keeps its pattern.
// knownFolder: shared by the resolutions of one term load, so that the folder of the
// term is looked up once (FindLatestDatedFile).
std::string ResolveDataPattern(DataMode mode, const std::string& pattern, const std::string& sourcePattern,
                               const std::string& sourceFile, TDateTime date, TDateTime now,
                               std::string* knownFolder = nullptr);

// The report count of a time-box entry: the whole number between "(" and ")", 0 when there is none.
int TimeBoxEntryCount(const std::string& entry);

// A time-box entry with the upper-case weekday in front when it begins with a digit or "/".
std::string WeekdayPrefixed(const std::string& entry);

// The date of a time-box entry ("WDY dd.mm.yy hh:nn (count)"); false when it holds none.
bool TimeBoxEntryDate(const std::string& entry, TDateTime& t);

// Rows a time box shows for its entry count (at most 8).
int TimeBoxRows(int count);

}  // namespace nv
