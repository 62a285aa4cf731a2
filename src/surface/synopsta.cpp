/*
 * Builds the time series of one station's reports across the dated DCB files, then prints it as a
 * line listing or as a table of parameters. BuildStationSeries finds the files of the period,
 * newest first, and reads the station's records from each. It stores a reference to each report it
 * keeps (directory, file name, record number, time), sorts the list newest first, and derives the
 * axis ranges from per-record samples. The listings walk that list from its last entry to its
 * first, so they print oldest first, and read each report back through SeriesReadEntry, which
 * keeps one file open across consecutive entries. The list's cursor is 1-based, and 0 means no
 * current entry; dateIndex maps each time to a 0-based position in entries and must be rebuilt
 * whenever positions shift.
 */
#include "surface/synopsta.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <limits>

#include "archive/cloudtexts.h"
#include "archive/dcbcontents.h"
#include "archive/dcbmaint.h"
#include "archive/textlines.h"
#include "foundation/datedfiles.h"
#include "foundation/dfiles.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dmath.h"
#include "foundation/dstring.h"
#include "foundation/dtimezone.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"
#include "platform/filecache.h"
#include "platform/paths.h"
#include "settings/forecastsources.h"
#include "surface/reporttext.h"
#include "surface/synopmap.h"
#include "surface/synopstr.h"

namespace nv {

namespace {

constexpr double kSameTime = 0.0001;   // days: reports closer than 8.64 s are one
constexpr double kDateSlack = 1e-7;    // days: sums of hour steps are not exact
constexpr double kHour = 1.0 / 24.0;

// The index stores 0-based positions, so it goes stale after any insertion before the end, any
// removal and any sort.
void RebuildDateIndex(TSeriesList& list) {
    list.dateIndex.clear();
    for (std::int32_t i = 0; i < list.count(); ++i)
        list.dateIndex.emplace(list.entries[static_cast<std::size_t>(i)].dateTime, i);
}

// Ordinal key of a record as the sorted files order them.
std::string RecordKey(const TOBSbuffer& h) {
    // Fixed stations are keyed by their bare identifier; a ship gets the prefix "~" and any other
    // mobile station "|". A mobile request passes its identifier with the same prefix, so it
    // compares directly with these keys.
    if (!DcbIsMobileStation(h)) return h.identifier;
    return (DcbIsShip(h) ? "~" : "|") + h.identifier;
}

// A record that cannot be read yields an empty key, which compares below every identifier, so a
// binary search treats it as lying before the station.
std::string KeyAt(TOBSbuffer& h, std::int32_t i) {
    if (!DcbReadRecord(h, i, 0)) return {};
    return RecordKey(h);
}

// Quicksort of entries lo..hi (1-based), newest first; the larger part is
// looped so that the depth stays small.
void SortRange(std::vector<TSeries>& e, std::int32_t lo, std::int32_t hi) {
    while (lo < hi) {
        auto at = [&](std::int32_t n) -> TSeries& { return e[static_cast<std::size_t>(n - 1)]; };
        std::swap(at(lo), at((lo + hi) / 2));
        const double pivot = at(lo).dateTime;
        std::int32_t last = lo;
        for (std::int32_t i = lo + 1; i <= hi; ++i)
            if (at(i).dateTime > pivot) std::swap(at(++last), at(i));
        std::swap(at(lo), at(last));
        if (last - lo < hi - last) {
            SortRange(e, lo, last - 1);
            lo = last + 1;
        } else {
            SortRange(e, last + 1, hi);
            hi = last - 1;
        }
    }
}

// dir keeps its trailing separator, so dir + name gives back the path; a path without a separator
// gives an empty dir.
void SplitPath(const std::string& path, std::string& dir, std::string& name) {
    const std::size_t sep = path.find_last_of("\\/");
    dir = sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
    name = sep == std::string::npos ? path : path.substr(sep + 1);
}

// One line per entry, in list order, ended by CR LF. The whole file is replaced at once, and a
// failed write is only logged.
void WriteSeriesDates(const TSeriesList& list) {
    const std::string path = NewNativePath(HomeDir + "timeser.out");
    std::string bytes;
    for (const TSeries& e : list.entries) bytes += DateTimeToDDMMYYhhnnss(e.dateTime) + "\r\n";
    std::string why;
    if (!platform::SaveFileAtomically(path, bytes, &why))
        AppendLogLine(std::string(), "cannot write : " + path + " (" + why + ")", 1);
}

}  // namespace

// cursor counts from 1; 0 or anything past the count gives nullptr.
const TSeries* TSeriesList::Current() const {
    return cursor >= 1 && cursor <= count() ? &entries[static_cast<std::size_t>(cursor - 1)] : nullptr;
}

// One list for the whole run, built on the first call and shared by every caller.
TSeriesList& StationSeries() {
    static TSeriesList list;
    return list;
}

SeriesOptions& SeriesSettings() {
    static SeriesOptions o;
    return o;
}

// Sets the settings' default period to 30 days back and 3 days ahead before emptying the list.
void SeriesListInit(TSeriesList& list) {
    Settings().timeseries_past = 30.0;
    Settings().timeseries_future = 3.0;
    SeriesListReset(list);
}

// termReport -1 means no term report (SeriesIsTermReport requires a value of 0 or more). entries
// keeps its storage here; SeriesListClear frees it.
void SeriesListReset(TSeriesList& list) {
    list.entries.clear();
    list.dateIndex.clear();
    list.rangeSamples.clear();
    list.cursor = 0;
    list.termReport = -1;
}

void SeriesListClear(TSeriesList& list) {
    list.entries = {};
    SeriesListReset(list);
}

// The entry is inserted after the current one, or at the end when there is none, and becomes
// current. Example: with 3 entries and cursor 1 it goes to 0-based position 1 and the cursor
// becomes 2. Only an append can just add its own index entry; any other insert shifts later
// positions, so the whole index is rebuilt.
void SeriesListAdd(TSeriesList& list, const std::string& directory, const std::string& fileName, TDateTime dateTime,
                   std::int32_t recordNumber) {
    const std::int32_t at = list.Current() ? list.cursor : list.count();
    const bool atEnd = at == list.count();
    list.entries.insert(list.entries.begin() + at, TSeries{recordNumber, dateTime, directory, fileName});
    if (atEnd)
        list.dateIndex.emplace(dateTime, at);
    else
        RebuildDateIndex(list);
    list.cursor = at + 1;
}

// Below 1 the cursor goes to the first entry (0 when the list is empty); past the count it goes to
// 0. Both cases return false.
bool SeriesListSeek(TSeriesList& list, std::int32_t n) {
    if (n < 1) {
        list.cursor = list.count() > 0 ? 1 : 0;
        return false;
    }
    if (n > list.count()) {
        list.cursor = 0;
        return false;
    }
    list.cursor = n;
    return true;
}

// Past the last entry the cursor becomes 0; with no current entry nothing changes.
void SeriesListNext(TSeriesList& list) {
    if (list.cursor < 1) return;
    list.cursor = list.cursor < list.count() ? list.cursor + 1 : 0;
}

bool InOpenInterval(double value, double low, double high) { return low < value && value < high; }

TDateTime SeriesRoundEnd(TDateTime t) {
    const double day = std::floor(t);
    double r = day + RoundHalfEven((t - day) * 4.0) * 0.25;
    if (r < t - 1e-6) r += 0.25;
    return r;
}

// In an unsorted file the whole file is the range, found when it has any record. In a sorted file,
// identifiers outside the first and last keys are rejected before a binary search for an exact key
// match. first and last are set to 1..count even when false is returned.
bool SeriesLocateStation(TOBSbuffer& h, const std::string& identifier, std::int32_t& first, std::int32_t& last) {
    first = 1;
    last = h.count;
    if (!h.sorted) return h.count > 0;
    if (h.count < 1 || identifier < KeyAt(h, 1) || identifier > KeyAt(h, h.count)) return false;
    std::int32_t low = 1, high = h.count, mid = 0;
    bool found = false;
    while (low <= high && !found) {
        mid = (low + high) / 2;
        const int c = identifier.compare(KeyAt(h, mid));
        if (c > 0)
            low = mid + 1;
        else if (c < 0)
            high = mid - 1;
        else
            found = true;
    }
    if (!found) return false;
    // The station's whole run, and at least the five records on either side.
    std::int32_t runFirst = mid, runLast = mid;
    while (runFirst > 1 && KeyAt(h, runFirst - 1) == identifier) --runFirst;
    while (runLast < h.count && KeyAt(h, runLast + 1) == identifier) ++runLast;
    // Example: a match at 100 in a run 98..101 gives first = min(95, 98) = 95 and last = max(105,
    // 101) = 105, clamped to 1..count.
    first = std::max<std::int32_t>(1, std::min(mid - 5, runFirst));
    last = std::min(h.count, std::max(mid + 5, runLast));
    return true;
}

// Of all entries within kSameTime of t, the lowest position is taken, and the cursor goes to it
// (1-based). On a miss the cursor goes to the last entry, or to 0 when the list is empty.
bool SeriesHasDate(TSeriesList& list, TDateTime t) {
    std::int32_t best = -1;
    for (auto it = list.dateIndex.lower_bound(t - kSameTime); it != list.dateIndex.end() && it->first < t + kSameTime;
         ++it)
        if (std::abs(it->first - t) < kSameTime && (best < 0 || it->second < best)) best = it->second;
    if (best >= 0) {
        list.cursor = best + 1;
        return true;
    }
    list.cursor = list.count();
    return false;
}

void SeriesSortByDate(TSeriesList& list) {
    // After sorting, entry 1 is the newest.
    SortRange(list.entries, 1, list.count());
    RebuildDateIndex(list);
}

namespace {

// The ranges from the samples of from..to, in degrees C, widened by the station's normals
// at the middle of the period and rounded to the axis steps.
void SetSeriesRanges(TSeriesList& list, TDateTime from, TDateTime to, TDateTime middle) {
    // Samples are in tenths of a degree, hence the division by 10 below. With no sample in the
    // period the temperatures end at 999.9 and -999.9. Pressure starts at 980, so the lowest
    // pressure is never above 980.
    list.lowestPressure = 980.0;
    list.lowestTemperature = 9999.0;
    list.highestTemperature = -9999.0;
    for (const TSeriesRangeSample& s : list.rangeSamples) {
        if (s.dateTime < from || s.dateTime > to) continue;
        list.lowestTemperature = std::min(list.lowestTemperature, s.lowestTemperature);
        list.highestTemperature = std::max(list.highestTemperature, s.highestTemperature);
        list.lowestPressure = std::min(list.lowestPressure, s.pressure);
    }
    list.lowestTemperature /= 10.0;
    list.highestTemperature /= 10.0;
    if (list.climateStationFound) {
        TClimateData climate;
        climate.Record = list.climate;
        double upper = 99.0, lower = 99.0;
        // 99 is the value meaning no normal; each normal that is present widens the range to 5
        // degrees beyond it.
        ClimateValuesAtDate(climate, middle, upper, lower);
        // a missing normal (99) would stretch the axis towards 50 degrees
        if (upper < 99.0) list.highestTemperature = std::max(list.highestTemperature, upper - 5.0);
        if (lower < 99.0) list.lowestTemperature = std::min(list.lowestTemperature, lower - 5.0);
    }
    list.highestTemperature = RoundUpToStep(list.highestTemperature, 2);
    list.lowestTemperature = RoundDownToStep(list.lowestTemperature, 2);
    list.lowestPressure = RoundDownToStep(list.lowestPressure, 10);
}

}  // namespace

// The slack of 0.001 day (86.4 s) keeps reports at the period edges. rangeSamples are not trimmed,
// only filtered when the ranges are set, so a later wider period still has its samples.
void SeriesKeepPeriod(TSeriesList& list, TDateTime from, TDateTime to) {
    constexpr double kSlack = 0.001;
    std::erase_if(list.entries,
                  [&](const TSeries& e) { return e.dateTime < from - kSlack || e.dateTime > to + kSlack; });
    // The cursor is clamped to the new count, so it never points past the shortened list.
    list.cursor = std::min(list.cursor, list.count());
    RebuildDateIndex(list);
    SetSeriesRanges(list, from - kSlack, to + kSlack, (from + to) / 2.0);
}

// Resolves the stored directory and name on every call.
std::string SeriesEntryPath(const TSeries& e) { return platform::ResolvePath(e.directory + e.fileName); }

namespace {

// The start of the hour whose file holds a report at t (the hour of ReportHour).
TDateTime ReportFileHour(TDateTime t) {
    // The time plus 15 minutes in whole minutes (rounded half to even), floored to the hour. The
    // double modulo keeps the floor right for negative minute counts. Example: 13:50 becomes
    // 14:05, and the file hour is 14:00.
    const std::int64_t m = RoundHalfEven64((t + 15.0 / 1440.0) * 1440.0);
    const std::int64_t hourStart = m - (((m % 60) + 60) % 60);
    return static_cast<double>(hourStart) / 1440.0;
}

}  // namespace

// A leading '+' asks for aviation reports only (station kinds 4-7); otherwise only synoptic kinds
// 2, 3 and 9. With days < 1 both flags are cleared, so every kind is accepted. end is rounded in
// place to a 6-hour boundary. Returns false for an empty identifier, start after end, or when no
// report was taken.
bool BuildStationSeries(TSeriesList& list, const TermFiles& term, std::string identifier, TDateTime& end,
                        TDateTime& start, int days, TDateTime termReport,
                        const std::vector<DcbRecord>& deleted) {
    BusyCursor busy;
    SeriesListClear(list);
    list.termReport = termReport;
    list.lowestPressure = 980.0;
    list.lowestTemperature = 9999.0;
    list.highestTemperature = -9999.0;
    list.climateStationFound = false;

    bool aviation = false, synop = false;
    if (!identifier.empty() && identifier[0] == '+') {
        identifier.erase(0, 1);
        aviation = true;
    } else {
        synop = true;
    }
    if (days < 1) {
        days = 1;
        aviation = synop = false;
    }
    if (identifier.empty() || start > end) return false;
    const bool mobileRequest = identifier[0] == '~' || identifier[0] == '|';

    end = SeriesRoundEnd(end);

    const TDateTime now = DcbNowDays();
    const DataMode dataMode = Settings().datamode;
    // The hourly files the main window works on.
    const std::string& working = term.synopPattern;
    const std::string pattern = !working.empty() ? working : Settings().DCB_file;
    const DateiName dcbPattern = DateiNameOfPath(pattern);
    ForecastSource fcs;
    fcs.pattern = Settings().fcs_file;
    const DateiName fcsPattern = DateiNameOfPath(fcs.pattern);
    // a report counts for the hour of its time plus 15 minutes and lies in that hour's file:
    // a period that begins at 14:30 reads (and fetches) the 14 UTC file
    const TDateTime firstHour = ReportFileHour(start);

    // Our own file name: the main window's term file stays as it is.
    const std::string& termFile = term.synop;
    const std::string termName = DateiNameOfPath(termFile).name;
    // A term file with an all-digit name, or no term file, means dated hourly files: they are
    // found from the patterns and searched by station. Any other term file is read alone and in
    // full.
    const bool dated = termFile.empty() || (!termName.empty() && IsAllDigits(termName));
    std::string file;
    TDateTime date = -1;
    int progressMax = 1;
    if (dated) {
        date = end;
        DateiName name;
        DatedFileExists(dcbPattern, name, end);
        file = name.Path();
        std::string fetched = file;
        // A period wholly past fetches from the archive server only. A period containing now
        // fetches from both the archive and the forecast source. A period wholly ahead fetches
        // from the forecast source only. fetched is a copy, so file keeps the found name.
        if (now > end) {
            FetchServerFiles(fetched, pattern, Settings().DCB_server, 0, days, firstHour, end);
        } else if (now >= start) {
            FetchServerFiles(fetched, pattern, Settings().DCB_server, 0, days, firstHour, end);
            FetchServerFiles(fetched, fcs.pattern, ForecastSourceDir(fcs), 0, days, firstHour, end);
        } else {
            FetchServerFiles(fetched, fcs.pattern, ForecastSourceDir(fcs), 0, days, firstHour, end);
        }
        // The number of hours in the period is the progress maximum; the 1e-6 keeps a product such
        // as 23.9999 from truncating to 23.
        progressMax = static_cast<int>(std::trunc((end - start) * 24.0 + 1e-6));
    } else {
        file = termFile;
    }

    // The files of the period, newest first.
    std::vector<std::string> files{file};
    bool forecastDone = false;
    const TDateTime limit = firstHour - kDateSlack;
    while (dated) {
        // The next older file of the period.
        DateiName found;
        bool ok = false;
        // In synop data mode hours before now are archive hours, and the forecast pattern is not
        // searched for them.
        const bool archiveHour = date < now && dataMode == DataMode::Synop;
        if (!forecastDone && !archiveHour) {
            // In data mode 1 the forecast source only serves the hours after now.
            const TDateTime fcsLimit = dataMode == DataMode::Synop ? std::max(limit, now) : limit;
            ok = FindDatedFile(date, fcsPattern, found, fcsLimit, -1) && date >= fcsLimit;
            if (!ok) {
                // Once the forecast source gives nothing more, the search switches to the archive
                // for good. It restarts at the hour after now, or at the period's end when that is
                // earlier.
                forecastDone = true;
                // the archive from the hour of now, or from the end of a past period
                date = std::min(end, now + kHour);
                ok = FindDatedFile(date, dcbPattern, found, limit, -1);
            }
        } else {
            ok = FindDatedFile(date, dcbPattern, found, limit, -1);
        }
        // The loop ends at the first missing file or at the first date below the hour that holds
        // the period's start.
        if (!ok || date < limit) break;
        files.push_back(found.Path());
    }

    // Duplicates go first, on a few threads when there are many files. After
    // an abort the files cleaned by then are read.
    std::size_t ready = files.size();
    if (Settings().killdubs) {
        // The callback reports progress and returns false on an abort. The returned count limits
        // the reading below to the files already processed.
        ready = DcbRemoveDuplicatesOfFiles(files, [&](std::size_t done) {
            ProcessPendingMessages();
            Progress(static_cast<int>(done), static_cast<int>(files.size()));
            return !TestAndClearAbort();
        });
        Progress(0, 0);
    }

    TOBSbuffer h;
    for (std::size_t k = 0; k < ready; ++k) {
        const std::string& file = files[k];
        ProcessPendingMessages();
        if (TestAndClearAbort()) break;
        if (DcbOpenRead(h, file)) {
            std::int32_t first = 1, last = h.count;
            // When the file is not dated, first and last stay 1..count and every record is
            // examined.
            if (!dated || SeriesLocateStation(h, identifier, first, last)) {
                std::string dir, name;
                SplitPath(file, dir, name);
                for (std::int32_t i = first; i <= last; ++i) {
                    if (!DcbReadRecord(h, i, 0)) continue;
                    const bool mobile = DcbIsMobileStation(h);
                    // A mobile request matches when its identifier, after the prefix character,
                    // begins with the record's identifier. A fixed request matches every record
                    // whose identifier begins with the requested one.
                    const bool take = mobileRequest
                                          ? mobile && !h.identifier.empty() && identifier.find(h.identifier) == 1
                                          : !mobile && h.identifier.compare(0, identifier.size(), identifier) == 0;
                    // Reports the user deleted give neither a range sample nor an entry.
                    if (!take || IsDeletedRecord(deleted, h.record, h.recordSize)) continue;
                    const int td = DcbGetGroup9Word2(h), tn = DcbGetGroup9Word12(h);
                    const int t = DcbGetGroup9Word0(h), tx = DcbGetGroup9Word10(h);
                    TSeriesRangeSample sample;
                    sample.dateTime = h.dateTime;
                    // Out-of-bounds values are ignored; the bounds are in tenths of a degree, for
                    // example -30 to 30 degrees for the dew point. The sample is stored before the
                    // kind filter, so the axis ranges include records of kinds that are not
                    // listed.
                    if (InOpenInterval(td, -300, 300)) sample.lowestTemperature = std::min<double>(sample.lowestTemperature, td);
                    if (InOpenInterval(tn, -500, 300)) sample.lowestTemperature = std::min<double>(sample.lowestTemperature, tn);
                    if (InOpenInterval(t, -500, 500)) sample.highestTemperature = std::max<double>(sample.highestTemperature, t);
                    if (InOpenInterval(tx, -500, 500)) sample.highestTemperature = std::max<double>(sample.highestTemperature, tx);
                    sample.pressure = DcbGetGroup10Value(h);
                    list.rangeSamples.push_back(sample);

                    const int kind = h.stationKind;
                    // Kinds 2, 3 and 9 are taken unless only aviation reports were asked for;
                    // kinds 4-7 unless only synoptic ones were.
                    const bool accepted = ((kind == 3 || kind == 9 || kind == 2) && !aviation) ||
                                          (kind >= 4 && kind <= 7 && !synop);
                    if (!accepted) continue;
                    // A time already in the list is skipped, so the newest file read first wins.
                    // Records DcbRecordAccepted rejects and times more than 30 minutes after now
                    // are dropped too.
                    if (SeriesHasDate(list, h.dateTime) || !DcbRecordAccepted(h) || h.dateTime > now + 30.0 / 1440.0)
                        continue;
                    // Multi-day series keep only on-the-hour reports (the minutes, characters
                    // 10-11 of YYYYMMDDhhnn, equal to "00") plus the term report itself.
                    if (days > 1 && DateTimeToYYYYMMDDhhnn(h.dateTime).substr(10, 2) != "00" &&
                        std::abs(h.dateTime - termReport) >= kSameTime)
                        continue;
                    list.cursor = list.count();  // always appended at the end
                    SeriesListAdd(list, dir, name, h.dateTime, i);
                    // After SeriesListAdd the cursor points at the new entry, so this marks that
                    // entry.
                    list.entries[static_cast<std::size_t>(list.cursor - 1)].special = DcbIsKind6or7(h);
                    Progress(list.count(), progressMax);
                }
            }
            DcbClose(h);
        }
    }
    Progress(0, 0);

    if (list.count() == 0) return false;
    SeriesSortByDate(list);
    if (SeriesSettings().writeDates) WriteSeriesDates(list);
    TClimateData& climate = ClimateData();
    // The climate station is looked up with the '+' already removed but with any mobile prefix
    // kept.
    list.climateStationFound = FindClimateStationByAnyId(climate, identifier, false);
    if (list.climateStationFound) list.climate = climate.Record;
    // every record read counts, whatever its time
    constexpr double kAll = std::numeric_limits<double>::max();
    SetSeriesRanges(list, -kAll, kAll, (start + end) / 2.0);
    return true;
}

// ---- reading entries ---------------------------------------------------------------

int ReportHour(TDateTime t) {
    // Hour 0-23 of t plus 15 minutes, so a report from :45 counts for the next hour. Example:
    // 11:50 becomes 12:05, giving 12. The double modulo keeps negative minute counts in range.
    const std::int64_t m = RoundHalfEven64((t + 15.0 / 1440.0) * 1440.0);
    return static_cast<int>((((m % 1440) + 1440) % 1440) / 60);
}

// n <= 0 keeps every report, and n below 12 keeps hours that are multiples of n. n = 12 keeps the
// 06/18 or the 00/12 pair that holds the reference hour. n = 24 keeps only the reference hour. Any
// other n keeps nothing. The reference is shifted back 15 minutes, so its own clock hour is used:
// a reference of 12:00 gives 12.
bool SeriesReportKept(TDateTime t, int n, TDateTime reference) {
    if (n <= 0) return true;
    const int h = ReportHour(t), r = ReportHour(reference - 15.0 / 1440.0);
    if (n < 12) return h % n == 0;
    const auto sixes = [](int x) { return x == 6 || x == 18; };
    const auto zeros = [](int x) { return x == 0 || x == 12; };
    if (n == 12) return (sixes(r) && sixes(h)) || (zeros(r) && zeros(h));
    if (n == 24) return h == r;
    return false;
}

bool SeriesIsTermReport(const TSeriesList& list, TDateTime t) {
    // Reports within kSameTime of the term time count as the term report.
    return list.termReport >= 0 && std::abs(t - list.termReport) < kSameTime;
}

bool SeriesReportKept(const TSeriesList& list, TDateTime t, int n, TDateTime reference) {
    // The term report is kept whatever the step.
    return SeriesIsTermReport(list, t) || SeriesReportKept(t, n, reference);
}

// The unresolved name is compared with openFile, so the path is resolved only when the file
// changes. A failed open leaves openFile empty, so the next entry of that file tries again. On any
// failure h holds a blank record with the entry's time and false is returned.
bool SeriesReadEntry(const TSeries& e, TOBSbuffer& h, std::string& openFile) {
    // resolved once per run of entries: the case-blind lookup costs a stat per component
    const std::string name = e.directory + e.fileName;
    if (name != openFile) {
        if (h.open) DcbClose(h);
        openFile = DcbOpenRead(h, platform::ResolvePath(name)) ? name : std::string();
    }
    if (!openFile.empty() && DcbReadRecord(h, e.recordNumber, 1)) return true;
    // never the previous report's values under this report's time
    TObs blank;
    blank.dateTime = e.dateTime;
    DcbBuildRecord(h, blank);
    DcbSetRecord(h, h.record, 1);
    h.dateTime = e.dateTime;
    return false;
}

// ---- listings ----------------------------------------------------------------------

namespace {

// Cut or padded with blanks to width.
std::string Fit(const std::string& s, int width) {
    // Cuts to width, then pads; a negative width gives an empty string.
    return PadRightChar(s.substr(0, static_cast<std::size_t>(std::max(width, 0))), ' ', width);
}

std::string Right(const std::string& s, int width) { return PadLeftChar(s, ' ', width); }

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), ' '); }

std::string RemoveBlanks(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// Converts to the user's wind unit; the colour is not used.
std::string Wind(int mps10) {
    Rgb colour;
    return WindSpeedToStrColor(mps10, colour);
}

// Shortens the unit texts so that a column head takes three places.
std::string WindUnitShort() {
    std::string u = WindUnitText(UnitSettings(), UnitSettings().windUnit);
    ReplaceString(u, "km/h", "kph", 1);
    ReplaceString(u, "mps/10", "ms1", 1);
    return Right(u, 3);
}

std::string TempUnitListing() {
    std::string u = TempUnitShortText(UnitSettings());
    ReplaceString(u, "\xB0" "C/10", "Cc", 1);
    return u;
}

std::string DateLine(TDateTime t) {
    const std::string d = DateTimeToYYYYMMDDhhnn(t);
    return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2) + " " + d.substr(8, 2) + ":" + d.substr(10, 2) +
           " " + Upper(DayName(0, 2, t));
}

// One line of the listing. Mobile stations get a position column, no group-5 wind and the Word20
// temperature in the third temperature column. For them the sea fields (wave, swell, course and
// speed) close the line early instead of the extreme temperatures, precipitation, sunshine and
// snow.
std::string ObsListingLine(TOBSbuffer& h) {
    const TCloud& c = h.cloud;
    const bool mobile = DcbIsMobileStation(h);
    std::string s = DateLine(h.dateTime);
    if (mobile) s += " " + PositionToDegMinStr(DcbGetLatitude(h), DcbGetLongitude(h)) + " ";
    s += IntFieldOrSlash(DcbGetWindDirection(h), 3, kMissing);
    s += TextFieldOrSlash(Wind(DcbGetWindSpeed(h)), 3);
    s += TextFieldOrSlash(Wind(DcbGetGroup8Word3(h)), 3);
    if (!mobile) s += TextFieldOrSlash(Wind(DcbGetWindGroup5(h)), 3);
    s += TextFieldOrSlash(Wind(DcbGetGroup8Word9(h)), 3);
    s += TempToStrWidth(DcbGetGroup9Word0(h), 6, "/") + TempToStrWidth(DcbGetGroup9Word2(h), 6, "/");
    s += TempToStrWidth(mobile ? DcbGetGroup9Word20(h) : DcbGetGroup9Word8(h), 6, "/");
    s += TextFieldOrSlash(ObsTextLine(c, 5, false), 5);
    s += " " + ObsByte17Text(c) + " " + ObsByte18Text(c);
    std::string ceiling;
    Rgb colour;
    CloudLayerTextShort(c, ceiling, colour);
    s += TextFieldOrSlash(Trim(ceiling), 3);
    // the present weather alone: the cloud cover has its own columns
    const std::string ww = PresentWeatherCodeText(c);
    s += ww.empty() ? Blanks(3) : TextFieldOrSlash(ww, 2);
    s += " " + ObsCodeText(c, 1) + ObsCodeText(c, 2);
    const double qff = DcbGetGroup10Value(h);
    // The altimeter setting of a report without sea-level pressure carries a Q.
    if (!IsValidQFF(Hpa(qff))) s += Blanks(6) + "/";
    else if (h.pressureAlternative) s += Int2Str(QnhWholeHpa(h, qff), 6) + "Q";
    else s += Real2Str(qff, 7, 1);
    const int tendency = DcbGetGroup10Word6(h);
    s += tendency < kMissing ? TextFieldOrSlash((tendency > 0 ? "+" : "") + std::to_string(tendency), 4)
                             : Blanks(4) + "/";
    if (mobile) {
        s += RatioFieldOrSlash(DcbGetWaveHeight(h), 10, 4, kMissing);
        s += IntFieldOrSlash(DcbGetSwellDirection(h), 4, kMissing);
        s += RatioFieldOrSlash(DcbGetSwellHeight(h), 10, 4, kMissing);
        s += std::string("  ") + DcbGetShipCourseCode(h) + DcbGetShipSpeedCode(h);
        return s;
    }
    s += TempToStrWidth(DcbGetGroup9Word10(h), 6, "/") + TempToStrWidth(DcbGetGroup9Word12(h), 6, "/");
    s += TextFieldOrSlash(PrecipToStr(DcbGetGroup12Word5(h)), 4);
    const int period = DcbGetGroup12Byte4(h);
    const std::string amount = TextFieldOrSlash(PrecipToStr(DcbGetGroup12Word2(h)), 5);
    // A period of 6 puts the amount in the first of the two columns and a period of 12 in the
    // second; any other period leaves both empty.
    if (period == 6) s += amount + Blanks(5) + "/";
    else if (period == 12) s += Blanks(5) + "/" + amount;
    else s += Blanks(5) + "/" + Blanks(5) + "/";
    s += TextFieldOrSlash(PrecipToStr(DcbGetGroup12Word0(h)), 5);
    s += RatioFieldOrSlash(DcbGetGroup14Word2(h), 60, 4, kMissing);
    s += IntFieldOrSlash(DcbGetGroup14Byte1(h), 3, kMissing);
    s += "  " + SnowDepthToStr(DcbGetGroup13Word0(h));
    s += "  " + SnowDepthToStr(DcbGetGroup13Word2(h));
    return s;
}

// The size of a listing window: nine tenths by eight tenths of the main window.
void ListingSize(int& width, int& height) {
    int w = 0, h = 0;
    // Falls back to the screen size when the main window's size is unknown.
    if (!MainWindowSize(w, h) || w < 1 || h < 1) {
        const QSize screen = TDisplayForm::ScreenSize();
        w = screen.width();
        h = screen.height();
    }
    width = w * 9 / 10;
    height = h * 8 / 10;
}

std::string SnowCell(int code) {
    // Missing and 999 are left empty, 991-997 show as "<1", 998 is shown through SnowDepthToStr,
    // and any other code appears as its number.
    if (code == kMissing || code == 999) return Blanks(5);
    if (code >= 991 && code <= 997) return "   <1";
    if (code == 998) return Right(SnowDepthToStr(code), 5);
    return Right(std::to_string(code), 5);
}

}  // namespace

// Both branches give width + 1 characters (blanks and "/", or a blank and the value), so a missing
// value never shifts the columns after it.
std::string IntFieldOrSlash(int value, int width, int missing) {
    if (value == missing) return Blanks(width) + "/";
    return " " + Right(std::to_string(value), width);
}

std::string RatioFieldOrSlash(int value, double divisor, int width, int missing) {
    if (value == missing) return Blanks(width) + "/";
    return " " + Real2Str(value / divisor, width, 1);
}

std::string TextFieldOrSlash(const std::string& text, int width) {
    // An empty text and "-" both count as missing.
    if (text.empty() || text == "-") return Blanks(width) + "/";
    return Right(text, width + 1);
}

// Kind 2 gives the sea layout. For other kinds, " ----" is dropped from the name, and a part
// before a '/' within the first 19 characters is used alone. The line is both stored in the window
// and returned.
std::string ObsListingHeader(TDisplayForm& window, const std::string& name, int kind) {
    const std::string wind = WindUnitShort(), temp = TempUnitListing(), vis = VisUnitText(UnitSettings());
    std::string line;
    if (kind != 2) {
        std::string n = name;
        ReplaceString(n, " ----", "", 1000);
        const std::size_t slash = n.find('/');
        n = slash != std::string::npos && slash < 19 ? Fit(n.substr(0, slash), 20) : Fit(n, 19);
        line = n.substr(0, 19) + " DDD " + wind + " 3FG 5FG 3FX    Tl " + temp + " Td  T5cm V/" + vis +
               " N L CLG ww WW    ppp appp  Tmax  Tmin  RR1   RR6  RR12  RR24" + " SD24 SD1 TSN NSN";
    } else {
        line = PadRightChar(name, ' ', 35) + " DDD " + wind + " 3FG 3FX    Tl " + temp + " Td    Tw  V/" + vis +
               " N L CLG ww WW    ppp appp   HW  DW1  HW1 ICE";
    }
    window.StoreText(line, 0);
    return line;
}

void ObsListing(TSeriesList& list, TDisplayForm& window, const std::string& title, int n, TDateTime reference,
                int kind) {
    if (list.count() == 0) return;
    TOBSbuffer h;
    std::string openFile, name;
    // Starting at 23, the first kept report reaches 24 and, since lastDay is 0, prints a header.
    // Later headers come only at a new day after at least 24 lines.
    int counter = 23;
    double lastDay = 0;
    bool qnh = false;
    // Entries run from the last to the first, which in the newest-first list is oldest to newest.
    for (std::int32_t i = list.count(); i >= 1; --i) {
        const TSeries& e = list.entries[static_cast<std::size_t>(i - 1)];
        if (!SeriesReportKept(list, e.dateTime, n, reference)) continue;
        ++counter;
        SeriesReadEntry(e, h, openFile);
        name = DcbStationIdText(h);
        const double day = std::floor(e.dateTime);
        if (day != lastDay && counter >= 24) {
            counter = 0;
            ObsListingHeader(window, name, kind);
        }
        lastDay = day;
        window.StoreText(ObsListingLine(h), 0);
        qnh = qnh || h.pressureAlternative;
    }
    if (h.open) DcbClose(h);
    // The closing header repeats the head below the data, using the name of the last report read.
    ObsListingHeader(window, name, kind);
    if (qnh) window.StoreText("Q: " + GetLangText(6401), 0);
    int width = 0, height = 0;
    ListingSize(width, height);
    window.ShowMemo(-1, -1, width, height, GetLangText(912) + " " + title, "", "");
}

namespace {

// Row labels of the parameter table: the text, then its unit at the end of the
// label column. The column widens as far as its longest label needs (a blank
// between text and unit), so that no text is cut and every row's values stand in line.
struct RowLabels {
    // Each label number with the unit printed at the end of its row.
    struct Label {
        int number;
        std::string unit;
    };
    std::vector<Label> labels;
    int extra = 0;
    int column = 21;

    // The text is cut or padded to the column minus the unit's width, so every unit ends at the
    // column's edge.
    std::string L(const std::string& text, const std::string& unit) const {
        return Fit(text, column - static_cast<int>(unit.size())) + unit;
    }
    // A number not in labels gets no unit.
    std::string LN(int number) const {
        for (const Label& l : labels)
            if (l.number == number) return L(GetLangText(number), l.unit);
        return L(GetLangText(number), "");
    }
};

// sea picks other text numbers and units for the rows that differ between land and sea.
RowLabels MakeRowLabels(bool sea) {
    const TUnitSettings& units = UnitSettings();
    const std::string wind = WindUnitText(units, units.windUnit), temp = TempUnitShortText(units),
                      precip = PrecipUnitText(units);
    RowLabels r;
    const std::string vis = " " + VisUnitText(units);
    r.labels = {
        {913, "  \xB0"}, {914, wind}, {915, wind}, {916, wind}, {917, wind}, {918, wind}, {919, temp},
        {sea ? 920 : 921, temp}, {922, "  %"}, {923, vis}, {924, ""}, {925, ""}, {926, ""}, {927, ""},
        {928, "hPa"}, {929, "hPa/10"}, {sea ? 930 : 935, sea ? "  m" : temp}, {sea ? 931 : 936, sea ? "  \xB0" : temp},
        {sea ? 932 : 937, sea ? "  m" : precip + "/1h"}, {938, precip + "/3/6/12h"}, {sea ? 933 : 939, ""},
        {940, precip + "/24h"}, {945, "cm"}, {946, "cm"}, {sea ? 934 : 941, sea ? "" : GetLangText(942)},
        {943, GetLangText(944)}};
    // extra is how far the longest text, a blank and its unit run past 21 places. Example: a
    // 22-character text with a 3-character unit needs 26, so extra is 5 and the column is 26.
    for (const RowLabels::Label& l : r.labels)
        r.extra = std::max(r.extra, static_cast<int>(GetLangText(l.number).size() + 1 + l.unit.size()) - 21);
    r.column = 21 + r.extra;
    return r;
}

// The kept reports of the next block (up to 12, going back from i), oldest first.
std::vector<const TSeries*> NextBlock(const TSeriesList& list, std::int32_t& i, int n, TDateTime from,
                                      TDateTime reference) {
    std::vector<const TSeries*> block;
    while (i >= 1 && block.size() < 12) {
        const TSeries& e = list.entries[static_cast<std::size_t>(i - 1)];
        --i;
        if (!SeriesReportKept(list, e.dateTime, n, reference)) continue;
        if (n == 24 && (e.dateTime < from - 0.001 || e.dateTime > reference + 0.001)) continue;
        block.push_back(&e);
    }
    return block;
}

// The label column of a block: its date range and time heads, the rows' labels, the heads again below.
std::vector<std::string> BlockRowLabels(const RowLabels& r, bool sea, const std::string& range) {
    std::vector<std::string> rows = {
        Fit(range, 23 + r.extra),
        r.L("", UTCLabel("", "")),
        std::string(static_cast<std::size_t>(r.column), '-'),
        Blanks(r.column),
        r.LN(913),
        r.LN(914),
        r.LN(915),
        r.LN(916),
        r.LN(917),
        r.LN(918),
        r.LN(919),
        r.LN(sea ? 920 : 921),
        r.LN(922),
        r.LN(923),
        r.LN(924),
        r.LN(925),
        r.L("Ceiling", "hft"),
        r.LN(926),
        r.LN(927),
        r.LN(928),
        r.LN(929),
        r.LN(sea ? 930 : 935),
        r.LN(sea ? 931 : 936),
        r.LN(sea ? 932 : 937),
        r.LN(938),
        r.LN(sea ? 933 : 939),
        r.LN(940),
        r.LN(945),
        r.LN(946),
        r.LN(sea ? 934 : 941),
        r.LN(943),
    };
    rows.push_back(rows[2]);
    rows.push_back(rows[1]);
    rows.push_back(rows[0]);
    return rows;
}

// The column of the report in h (of entry time t): one cell per row; sets qnh
// when its pressure is an altimeter setting.
std::vector<std::string> ReportCells(TOBSbuffer& h, TDateTime t, int n, bool& qnh) {
    const TCloud& c = h.cloud;
    const bool mobile = DcbIsMobileStation(h);
    const std::string hhnn = DateTimeToYYYYMMDDhhnn(t).substr(8, 4);
    const int hour = std::stoi(hhnn.substr(0, 2));
    const int mainStep = n == 1 ? 3 : n == 3 ? 6 : n == 6 ? 12 : 1;
    int y = 0, m = 0, d = 0;
    DecodeDate(t, y, m, d);
    const std::string date = hour % mainStep == 0 ? DayName(0, 2, t) + Int2StrPad(d, '0', 2) + " " : Blanks(5);
    const std::string time = " " + hhnn;
    const int dir = DcbGetWindDirection(h), speed = DcbGetWindSpeed(h);
    // A zero speed shows "CALM" and a missing speed "NIL"; in either case, or with a missing
    // direction, the degrees cell stays empty.
    const bool calm = speed <= 0 || speed >= kMissing || dir >= kMissing;
    std::string dirName;
    if (speed <= 0) dirName = " CALM";
    else if (speed >= kMissing) dirName = "  NIL";
    else {
        dirName = WindDirName(dir);
        std::replace(dirName.begin(), dirName.end(), '/', ' ');
        dirName = Right(textlines::TrimRight(dirName), 5);
    }
    const std::vector<std::string> gusts = GustTexts(h, 0);
    const int t0 = DcbGetGroup9Word0(h), td = DcbGetGroup9Word2(h);
    std::string rh = Blanks(5);
    // The relative humidity needs both temperatures, and stays empty when RelHumidity gives no
    // value.
    if (t0 < kMissing && td < kMissing)
        if (const auto r = RelHumidity(Celsius(t0 / 10.0), Celsius(td / 10.0))) rh = Int2Str(RoundHalfEven(*r), 5);
    std::string ceiling;
    Rgb colour;
    CloudLayerTextShort(c, ceiling, colour);
    // This weather byte is shown only above 2 and when it is not 255.
    const int w2 = c.stateBytes[1];
    const int tendency = DcbGetGroup10Word6(h);
    const double pressure = DcbGetGroup10Value(h);  // sets the altimeter-setting flag first
    qnh = qnh || (h.pressureAlternative && IsValidQFF(Hpa(pressure)));
    // Mobile stations leave the precipitation cells empty.
    const auto amount = [&](int tenths) { return mobile ? Blanks(5) : Right(Trim(PrecipToStr(tenths)), 5); };
    std::vector<std::string> cells = {
        date,
        time,
        "-----",
        dirName,
        calm ? Blanks(5) : "  " + Int2StrPad(dir, '0', 3),
        Right(Wind(speed), 5),
        Right(gusts[0], 5),
        Right(gusts[1], 5),
        Right(gusts[2], 5),
        Right(Wind(DcbGetGroup8Word9(h)), 5),
        TempToStrWidth(t0, 5, ""),
        TempToStrWidth(mobile ? DcbGetGroup9Word20(h) : td, 5, ""),
        rh,
        Right(ObsTextLineLong(c, false), 5),
        "    " + ByteToStrOrSlash(static_cast<std::uint8_t>(c.cloudTypes[0] & 0xFF)),
        "    " + ByteToStrOrSlash(static_cast<std::uint8_t>(c.cloudTypes[1] & 0xFF)),
        Right(Trim(ceiling), 5),
        Right(PresentWeatherCodeText(c), 5),
        w2 > 2 && w2 != 255 ? Int2Str(w2, 5) : Blanks(5),
        // An altimeter setting keeps its three digits and gets its "Q" after them.
        Right(FloatToStrWidth(false, 3, 1, pressure) + (h.pressureAlternative && IsValidQFF(Hpa(pressure)) ? "Q" : ""),
              5),
        tendency < kMissing ? Right((tendency > 0 ? "+" : "") + std::to_string(tendency), 5) : Blanks(5),
    };
    // Ten sea cells take the places of the ten land cells that follow, keeping the count at 34:
    // wave, swell direction and height, then the latitude and the longitude among empty cells.
    if (mobile) {
        const int wave = DcbGetWaveHeight(h), swellDir = DcbGetSwellDirection(h), swell = DcbGetSwellHeight(h);
        cells.push_back(wave < kMissing ? Real2Str(wave / 10.0, 5, 1) : Blanks(5));
        cells.push_back(swellDir < kMissing ? Right(textlines::TrimRight(WindDirName(swellDir)), 5) : Blanks(5));
        cells.push_back(swell < kMissing ? Real2Str(swell / 10.0, 5, 1) : Blanks(5));
        cells.push_back(Blanks(5));
        cells.push_back(Right(RemoveBlanks(LatToStr(0, DcbGetLatitude(h))), 5));
        cells.push_back(Blanks(5));
        cells.push_back(Blanks(5));
        cells.push_back(Blanks(5));
        cells.push_back(Right(RemoveBlanks(LonToStr(0, DcbGetLongitude(h))), 5));
        cells.push_back(Blanks(5));
    } else {
        const int sun = DcbGetGroup14Word2(h), sunHour = DcbGetGroup14Byte1(h);
        cells.push_back(TempToStrWidth(DcbGetGroup9Word10(h), 5, ""));
        cells.push_back(TempToStrWidth(DcbGetGroup9Word12(h), 5, ""));
        cells.push_back(amount(DcbGetGroup12Word5(h)));
        cells.push_back(amount(DcbGetGroup12Word2(h)));
        cells.push_back(Right(DcbGroup12Text(h), 5));
        cells.push_back(amount(DcbGetGroup12Word0(h)));
        cells.push_back(SnowCell(DcbGetGroup13Word2(h)));
        cells.push_back(SnowCell(DcbGetGroup13Word0(h)));
        cells.push_back(sun < kMissing ? Real2Str(sun / 60.0, 5, 1) : Blanks(5));
        cells.push_back(sunHour < kMissing ? Int2Str(sunHour, 5) : Blanks(5));
    }
    cells.push_back("-----");
    cells.push_back(time);
    cells.push_back(date);
    return cells;
}

}  // namespace

void ObsParameterTable(TSeriesList& list, TDisplayForm& window, const std::string& title, int n,
                       TDateTime reference, int kind) {
    if (list.count() == 0) return;
    // n <= 0 means a half-day window with every report, since n = 1 keeps every hour. For n = 24,
    // NextBlock keeps entries from n days before the reference up to the reference.
    TDateTime from = reference - n;
    if (n <= 0) {
        from = reference - 0.5;
        n = 1;
    }
    const bool sea = kind == 2;
    const RowLabels labels = MakeRowLabels(sea);
    TOBSbuffer h;
    std::string openFile;
    bool qnh = false;
    std::int32_t i = list.count();
    for (;;) {
        const std::vector<const TSeries*> block = NextBlock(list, i, n, from, reference);
        if (block.empty()) break;

        const std::string range = DateRangeLabel(0, 3, block.front()->dateTime, block.back()->dateTime);
        std::vector<std::string> rows = BlockRowLabels(labels, sea, range);

        std::string stationTitle = title;
        for (const TSeries* e : block) {
            SeriesReadEntry(*e, h, openFile);
            // A title beginning with a blank is printed as given. Any other title is replaced by
            // the identifier, position and elevation read from each block's first report.
            if (e == block.front() && (title.empty() || title[0] != ' ')) {
                stationTitle = DcbStationIdText(h) + " " + PositionToDegMinStr(DcbGetLatitude(h), DcbGetLongitude(h));
                const int elevation = DcbGetGroup7Word4(h);
                if (elevation < kMissing) stationTitle += " " + std::to_string(elevation) + MetresAboveSeaText();
            }
            const std::vector<std::string> cells = ReportCells(h, e->dateTime, n, qnh);
            // A blank between the columns, so that values filling all five places stay apart.
            for (std::size_t r = 0; r < rows.size() && r < cells.size(); ++r)
                rows[r] += (cells[r] == "-----" ? "-" : " ") + Fit(cells[r], 5);
        }
        window.StoreText(stationTitle, 0);
        for (const std::string& r : rows) window.StoreText(r, 0);
        // A form feed separates the blocks; none follows the last block, whose end is reached once
        // i drops below 1.
        if (i < 1) break;
        window.StoreText("\f", 0);
    }
    if (h.open) DcbClose(h);
    if (qnh) window.StoreText("Q: " + GetLangText(6401), 0);
}

}  // namespace nv
