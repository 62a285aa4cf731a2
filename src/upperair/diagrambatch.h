#pragma once
// The diagram batch: a list of jobs, each loading one sounding of one term and
// station, writing evaluation texts to a text file and the diagram (with an
// optional profile) to a picture file or the printer. Nothing here needs a
// display; the output window is used as its model only.
#include <functional>
#include <string>
#include <vector>

#include "upperair/diagrampage.h"

namespace nv {

// The switches of one job line; a switch that does not occur is empty. The
// names of the files written ("-O", "-A", "-P") are as the line gives them,
// letter for letter; the other values upper-cased.
struct TlogpJob {
    std::string I, T, S, K, H, V, O, A, P;
    bool append = false;  // "-A" occurs in the line
    // A switch the line gives more than once, with its values ("-K 5 and -K C");
    // empty when none is. Only its first would count: the job is refused.
    std::string repeated;
};

// The first word after "-" + name in an upper-cased line; empty when the
// switch is absent or followed by another switch.
std::string JobSwitchValue(const std::string& line, const std::string& name);
// Reads the switches of a job line (in any case; values upper-cased by German
// rules, the names of files written as given).
TlogpJob ReadJobLine(std::string line);

// A resolved file of a job: a native path, or the reason the job refuses it.
struct BatchFile {
    std::string path;
    std::string refused;
    bool ok() const { return refused.empty() && !path.empty(); }
};

// Refuses names that could leave the places the batch writes to or reads
// from: a ".." component or a drive form ("C:").
std::string BatchNameProblem(const std::string& value);
// The text output: empty gives "out\tlogp.out"; relative names lie under
// "out\"; ".out" when there is no extension; new names are lower case.
BatchFile BatchTextFile(const std::string& value);

// The TEMP file of a job and its term (12 digits "yyyymmddhhnn"; empty when
// the name is no term). archivePattern is the TEMP archive pattern
// ("TLP\YYYY\MM\DD\YYYYMMDDHH.TLP"); its directory takes the name's date.
struct BatchTempFile {
    BatchFile file;
    std::string name;  // base name after the "-T" and day rules
    std::string term;
};
BatchTempFile BatchTempFileOf(const std::string& i, const std::string& t, const std::string& archivePattern);

// The picture file: relative names lie under pictureDir; ".bmp" when there is
// no extension; date placeholders filled from the TEMP base name.
BatchFile BatchPictureFile(const std::string& value, const std::string& pictureDir, const std::string& tempName);
// A "-P" value beginning with "P" means the printer.
bool BatchToPrinter(const std::string& p);

// The codes of a "-K" list as they are passed to the report: numbers, "C" 100,
// "W" 101, "T" 102, anything else -1, after which the list ends; an empty field ends it too.
std::vector<int> BatchEvaluationCodes(const std::string& k);
// Why a "-K" list is refused: a field that names no evaluation (neither a
// number nor "C", "W" or "T"; a number that is neither a section of the report
// nor one the diagram shows) or an empty field before others. Empty when every
// field names one.
std::string BatchEvaluationProblem(const std::string& k);
// A code whose evaluation the diagram shows and the text does not (8 the
// lifted parcel, 11 the 0 degC levels drawn): without a picture it gives nothing.
bool BatchCodeDrawnOnly(int code);
inline constexpr int kDrawnOnlyText = 9371;
// Header mode of the index-th code (0-based): -1 / 1 for the first ("-H off"
// or not), 0 for all later ones.
int BatchHeaderMode(int index, const std::string& h);
// The evaluation of the diagram window that shows a "-K" code; 0 for none.
int BatchSelectionItem(int code);
// The profile of a "-V" value; 0 for none.
int BatchProfile(const std::string& v);

// The size of the diagram window's picture, recorded at each of its drawings;
// false while the window was never drawn.
void SetDiagramPictureSize(int width, int height);
bool DiagramPictureSize(int& width, int& height);

// Picture size when the diagram window was never shown.
inline constexpr int kBatchPictureWidth = 1024, kBatchPictureHeight = 768;

struct DiagramBatchSetup {
    std::string jobFile;         // the job list; when it does not exist, commandLine is the one job
    std::string commandLine;     // the program's parameters joined with blanks
    std::string archivePattern;  // TEMP archive pattern
    std::string pictureDir;      // folder of picture files ("OUT\")
    std::string stationFile;     // the station catalogue ("WMO\STATIONS.WMO"); empty: the one loaded
};

struct DiagramBatchResult {
    int jobs = 0;      // non-comment lines
    int failed = 0;    // jobs that did not write everything they were asked for
    int searches = 0;  // soundings looked for in a file
    std::string runLog;              // native path of the run log
    std::string runLogError;         // why the run log could not be written; empty when it was
    std::string refused;             // why the job list was not run (no file to read, no line); empty when it was
    std::vector<std::string> lines;  // the run's progress lines
};

// Runs the job list.
DiagramBatchResult DiagramBatchPlot(const DiagramBatchSetup& setup);

}  // namespace nv
