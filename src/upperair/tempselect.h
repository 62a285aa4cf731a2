#pragma once
// The sounding selection's data: the header list of a TEMP file, the station
// and date lists derived from it, the selection entries (header padded to 80
// characters + path), and the routines that copy or list one sounding.
#include <functional>
#include <string>
#include <vector>

#include "archive/sharedrewrite.h"
#include "upperair/ttemps.h"

namespace nv {

inline constexpr std::size_t kSelectHeaderWidth = 80;
inline constexpr std::size_t kMaxSelectEntries = 3;
inline constexpr std::size_t kMaxDateEntries = 10000;

// Every header of the TEMP file, in file order; gives their number.
int TempHeaderList(TTempFile& f, const std::string& path, std::vector<std::string>& list);

// Station entries: header characters 1-6 + 23-52, once each, of every header
// that holds the date key (the first 16 characters of dateEntry; every header when empty).
std::vector<std::string> ReduceStationList(const std::vector<std::string>& headers, const std::string& dateEntry);
// Date entries "dd.mm.yy hh UTC  (n)" sorted by time, of every header that
// holds the station key (the first 6 characters of stationEntry; every header when empty).
std::vector<std::string> ReduceDateTimeList(const std::vector<std::string>& headers,
                                            const std::string& stationEntry);
// The header a station entry and a date entry stand for.
std::string SelectHeaderOf(const std::string& stationEntry, const std::string& dateEntry);

// A selection entry of a header and its file; false when it was there already
// or the list is full.
std::string SelectEntry(const std::string& header, const std::string& path);
bool AddToSelectList(std::vector<std::string>& list, const std::string& header, const std::string& path);
// An entry as the selection list shows it: a sounding still being written
// (read from the entry's file) says so after its header.
std::string SelectEntryShown(const std::string& entry);
// Header and path of entry i (1-based); both empty out of range.
void GetSelectedHeader(const std::vector<std::string>& list, int i, std::string& header, std::string& path);

// The soundings chosen for the diagram in this session: deleting a slot reloads the diagram from them.
std::vector<std::string>& DiagramSelectEntries();
// A sounding the diagram took from elsewhere (the map, the series) joins the selection once,
// with the TEMP file in use.
void ListDiagramSounding(const std::string& header, const std::string& path);

// One entry of a TEMP file as the reader bounds it (TempEntryLineKind): its
// header (without "Temp "), its lines as the file has them from the header
// line on, and why it is not copied when it is still being written
// (UnfinishedProblem; empty for a whole sounding). An entry that the next
// entry's header ended gets its "9999" line, so that its copy ends there too,
// whatever follows it in the file it goes to.
struct TempEntryText {
    std::string header;
    std::string text;
    std::string unfinished;
};
// The entries of the TEMP file (program path form) whose headers take
// accepts, in file order; false when the file cannot be read.
bool ReadTempEntryTexts(TTempFile& f, const std::string& path, const std::function<bool(const std::string&)>& take,
                        std::vector<TempEntryText>& entries);
// A copy leaves a sounding still being written out: its lines in another file,
// before another entry, would read as a whole sounding. What the copy says of
// those it left out (by header): how many and which; empty when none.
inline constexpr int kNotCopiedUnfinishedText = 9760;
std::string TempCopyLeftOutText(const std::vector<std::string>& unfinished);
// True when the file at nativePath ends inside a line (its last line has no
// line end yet: another program is writing it); nothing may be appended then.
bool EndsInALineBeingWritten(const std::string& nativePath);
// Appends the sounding of the TEMP file whose header matches to destName,
// with one "REM " line per remark line, whole or not at all. False (why
// saying why) when it was not found or not written, when destName ends in a
// line being written, or when the sounding is still being written (nothing
// is written; its header goes to unfinished when given).
bool TempFileCopySounding(TTempFile& f, const std::string& path, const std::string& header,
                          const std::string& destName, const std::vector<std::string>& remarks,
                          std::string* why = nullptr, std::vector<std::string>* unfinished = nullptr);
// Replaces the remark lines of one sounding of a TEMP file as a shared
// rewrite (a new file renamed over it); every other entry, and whatever
// another process appends meanwhile, stays byte for byte. Unchanged when the
// sounding is not there; PutOff while another process is writing the file.
RewriteResult TempFileReplaceRemarks(const std::string& path, const std::string& header,
                                     const std::vector<std::string>& remarks);
// Lists the entry of the TEMP file in the output window; note (why the
// sounding is not evaluated, say) follows its lines in red when given.
bool TempFileReadSounding(TTempFile& f, const std::string& header, const std::string& path,
                          const std::string& note = {});

}  // namespace nv
