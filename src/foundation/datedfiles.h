#pragma once
// Dated file names: patterns whose placeholders (YYYY, YY, MM, DD, HH) a date
// fills, the file or folder of a date, and the date of a name. A missing
// archive file whose ".gz" twin exists is unpacked when its name is looked up.
#include <string>

#include "foundation/dfiles.h"
#include "foundation/dtime.h"

namespace nv {

// Fills the upper-case placeholders of pattern from dateText ("yyyymmddhh..",
// "HH07"/"GG07"/"VV07" for that hour of today/yesterday/the day before, UTC;
// empty for now) and tells whether the file exists. A missing file whose
// ".gz" twin exists is unpacked first.
bool ExpandDatedPath(std::string dateText, const DateiName& pattern, DateiName& out);
// ExpandDatedPath for a date-time; creates no directories.
bool DatedFileExists(const DateiName& pattern, DateiName& out, TDateTime date);
// Steps date by step (hours when the name holds YYMMDDHH and |step| < 1.001)
// towards endDate; true with date and out set at the first existing file.
bool FindDatedFile(TDateTime& date, const DateiName& pattern, DateiName& out, TDateTime endDate,
                   TDateTime step);
// The newest existing directory of a dated directory pattern (joined forms such as
// "YYYYMMDD" and folders such as "YYYY\MM\DD\"), hour by hour back from date's hour
// for up to 10 days, each folder looked up once; none found: the lower-cased pattern.
// known: the folder a search of the same moment found, taken again without a look-up
// when it is date's own; set to the folder found (emptied when none was).
void FindLatestDatedFile(const std::string& pattern, std::string& out, TDateTime date, std::string* known = nullptr);
TDateTime DateFromPatternName(const std::string& name, const std::string& pattern);
std::string DateStrFromPatternName(const std::string& name, const std::string& pattern);
void FillDatePattern(std::string& s, const std::string& dateText);
std::string GuessDatePattern(const std::string& examplePath);
std::string NameToDatePattern(const std::string& exampleName);
void MakeDatePatterns(DateiName& rec);

}  // namespace nv
