#pragma once
// The files of one term, as the shell chose them for the main window's term:
// what a routine that works on "the current term" reads, passed as a value.
#include <string>

namespace nv {

struct TermFiles {
    double term = 0.0;      // the term, days (UTC)
    bool allTimes = false;  // "Alle Termine anzeigen": every record of the file belongs to the term
    // The files in the program's path form. An empty DCB or forecast file: the file
    // of the "DCB_file=" or "fcs_file=" pattern for the term.
    std::string synop;     // DCB file of the term
    std::string temp;      // TEMP file of the term
    std::string forecast;  // surface forecast file of the term
    // Pattern of the hourly files the main window works on when it differs from
    // the "DCB_file=" setting (a dated folder it found); empty: the setting.
    std::string synopPattern;
};

// Term slot of an observation time for a time step (days).
double GetAssignedDate(double t, double timeStep);
// The same with the configured time step.
double GetAssignedDate(double t);
// True when date + time falls in the slot of the term, or every term is shown.
bool WithinTimeRange(const TermFiles& term, double date, double time);

}  // namespace nv
