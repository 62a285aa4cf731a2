#include "surface/synopsta.h"

#include <QByteArray>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

#include "archive/dcbcontents.h"
#include "archive/cloudtexts.h"
#include "archive/dcbmaint.h"
#include "archive/textlines.h"
#include "foundation/dfiles.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dmath.h"
#include "foundation/dstring.h"
#include "foundation/dtimezone.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellservices.h"
#include "platform/paths.h"
#include "surface/synopstr.h"

namespace nv {

namespace {

constexpr double kSameTime = 0.0001;   // days: reports closer than 8.64 s are one
constexpr double kDateSlack = 1e-7;    // days: sums of hour steps are not exact
constexpr double kHour = 1.0 / 24.0;

void RebuildDateIndex(TSeriesList& list) {
    list.dateIndex.clear();
    for (std::int32_t i = 0; i < list.count(); ++i)
        list.dateIndex.emplace(list.entries[static_cast<std::size_t>(i)].dateTime, i);
}

// Ordinal key of a record as the sorted files order them.
std::string RecordKey(const TOBSbuffer& h) {
    if (!DcbIsMobileStation(h)) return h.identifier;
    return (DcbIsShip(h) ? "~" : "|") + h.identifier;
}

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

void SplitPath(const std::string& path, std::string& dir, std::string& name) {
    const std::size_t sep = path.find_last_of("\\/");
    dir = sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
    name = sep == std::string::npos ? path : path.substr(sep + 1);
}

void WriteSeriesDates(const TSeriesList& list) {
    const std::string path = NewNativePath(HomeDir + "timeser.out");
    QSaveFile f(QString::fromStdString(path));
    QByteArray bytes;
    for (const TSeries& e : list.entries) bytes += QByteArray::fromStdString(DateTimeToDDMMYYhhnnss(e.dateTime) + "\r\n");
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        AppendLogLine(std::string(), "cannot write : " + path, 1);
}

}  // namespace

const TSeries* TSeriesList::Current() const {
    return cursor >= 1 && cursor <= count() ? &entries[static_cast<std::size_t>(cursor - 1)] : nullptr;
}

TSeriesList& StationSeries() {
    static TSeriesList list;
    return list;
}

SeriesOptions& SeriesSettings() {
    static SeriesOptions o;
    return o;
}

void SeriesListInit(TSeriesList& list) {
    Settings().timeseries_past = 30.0;
    Settings().timeseries_future = 3.0;
    SeriesListReset(list);
}

void SeriesListReset(TSeriesList& list) {
    list.entries.clear();
    list.dateIndex.clear();
    list.cursor = 0;
}

void SeriesListClear(TSeriesList& list) {
    list.entries = {};
    SeriesListReset(list);
}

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
    first = std::max<std::int32_t>(1, std::min(mid - 5, runFirst));
    last = std::min(h.count, std::max(mid + 5, runLast));
    return true;
}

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
    SortRange(list.entries, 1, list.count());
    RebuildDateIndex(list);
}

std::string SeriesEntryPath(const TSeries& e) { return platform::ResolvePath(e.directory + e.fileName); }

bool BuildStationSeries(TSeriesList& list, std::string identifier, TDateTime& end, TDateTime& start, int days) {
    BusyCursor busy;
    SeriesListClear(list);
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
    const int dataMode = Settings().datamode;
    const auto& working = SeriesSettings().dcbPattern;
    const std::string pattern = working && !working().empty() ? working() : Settings().DCB_file;
    const DateiName dcbPattern = DateiNameOfPath(pattern);
    ForecastSource fcs;
    fcs.pattern = Settings().fcs_file;
    const DateiName fcsPattern = DateiNameOfPath(fcs.pattern);

    // Our own file name: the main window's term file stays as it is.
    const std::string termFile = CurrentTerm().CurrentSynopFile;
    const std::string termName = DateiNameOfPath(termFile).name;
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
        if (now > end) {
            FetchServerFiles(fetched, pattern, Settings().DCB_server, 0, days, start, end);
        } else if (now >= start) {
            FetchServerFiles(fetched, pattern, Settings().DCB_server, 0, days, start, end);
            FetchServerFiles(fetched, fcs.pattern, ForecastSourceDir(fcs), 0, days, start, end);
        } else {
            FetchServerFiles(fetched, fcs.pattern, ForecastSourceDir(fcs), 0, days, start, end);
        }
        progressMax = static_cast<int>(std::trunc((end - start) * 24.0 + 1e-6));
    } else {
        file = termFile;
    }

    TOBSbuffer h;
    bool forecastDone = false;
    const TDateTime limit = start - kDateSlack;
    for (;;) {
        ProcessPendingMessages();
        if (TestAndClearAbort()) break;
        if (Settings().killdubs) DcbRemoveDuplicates(file);
        if (DcbOpenRead(h, file)) {
            std::int32_t first = 1, last = h.count;
            if (!dated || SeriesLocateStation(h, identifier, first, last)) {
                std::string dir, name;
                SplitPath(file, dir, name);
                for (std::int32_t i = first; i <= last; ++i) {
                    if (!DcbReadRecord(h, i, 0)) continue;
                    const bool mobile = DcbIsMobileStation(h);
                    const bool take = mobileRequest
                                          ? mobile && !h.identifier.empty() && identifier.find(h.identifier) == 1
                                          : !mobile && h.identifier.compare(0, identifier.size(), identifier) == 0;
                    if (!take) continue;
                    const int td = DcbGetGroup9Word2(h), tn = DcbGetGroup9Word12(h);
                    const int t = DcbGetGroup9Word0(h), tx = DcbGetGroup9Word10(h);
                    if (InOpenInterval(td, -300, 300)) list.lowestTemperature = std::min<double>(list.lowestTemperature, td);
                    if (InOpenInterval(tn, -500, 300)) list.lowestTemperature = std::min<double>(list.lowestTemperature, tn);
                    if (InOpenInterval(t, -500, 500)) list.highestTemperature = std::max<double>(list.highestTemperature, t);
                    if (InOpenInterval(tx, -500, 500)) list.highestTemperature = std::max<double>(list.highestTemperature, tx);
                    list.lowestPressure = std::min(list.lowestPressure, DcbGetGroup10Value(h));

                    const int kind = h.stationKind;
                    const bool accepted = ((kind == 3 || kind == 9 || kind == 2) && !aviation) ||
                                          (kind >= 4 && kind <= 7 && !synop);
                    if (!accepted) continue;
                    if (SeriesHasDate(list, h.dateTime) || !DcbRecordAccepted(h) || h.dateTime > now + 30.0 / 1440.0)
                        continue;
                    if (days > 1 && DateTimeToYYYYMMDDhhnn(h.dateTime).substr(10, 2) != "00") continue;
                    list.cursor = list.count();  // always appended at the end
                    SeriesListAdd(list, dir, name, h.dateTime, i);
                    Progress(list.count(), progressMax);
                }
            }
            DcbClose(h);
        }
        if (!dated) break;

        // The next older file of the period.
        DateiName found;
        bool ok = false;
        const bool archiveHour = date < now && dataMode == 1;
        if (!forecastDone && !archiveHour) {
            // In data mode 1 the forecast source only serves the hours after now.
            const TDateTime fcsLimit = dataMode == 1 ? std::max(limit, now) : limit;
            ok = FindDatedFile(date, fcsPattern, found, fcsLimit, -1) && date >= fcsLimit;
            if (!ok) {
                forecastDone = true;
                // the archive from the hour of now, or from the end of a past period
                date = std::min(end, now + kHour);
                ok = FindDatedFile(date, dcbPattern, found, limit, -1);
            }
        } else {
            ok = FindDatedFile(date, dcbPattern, found, limit, -1);
        }
        if (!ok || date < limit) break;
        file = found.Path();
    }
    Progress(0, 0);

    if (list.count() == 0) return false;
    SeriesSortByDate(list);
    if (SeriesSettings().writeDates) WriteSeriesDates(list);
    list.lowestTemperature /= 10.0;
    list.highestTemperature /= 10.0;
    TClimateData& climate = ClimateData();
    list.climateStationFound = FindClimateStation(climate, identifier, false);
    if (list.climateStationFound) {
        list.climate = climate.Record;
        double upper = 99.0, lower = 99.0;
        ClimateValuesAtDate(climate, (start + end) / 2.0, upper, lower);
        // a missing normal (99) would stretch the axis towards 50 degrees
        if (upper < 99.0) list.highestTemperature = std::max(list.highestTemperature, upper - 5.0);
        if (lower < 99.0) list.lowestTemperature = std::min(list.lowestTemperature, lower - 5.0);
    }
    list.highestTemperature = RoundUpToStep(list.highestTemperature, 2);
    list.lowestTemperature = RoundDownToStep(list.lowestTemperature, 2);
    list.lowestPressure = RoundDownToStep(list.lowestPressure, 10);
    return true;
}

// ---- reading entries ---------------------------------------------------------------

int ReportHour(TDateTime t) {
    const std::int64_t m = RoundHalfEven64((t + 15.0 / 1440.0) * 1440.0);
    return static_cast<int>((((m % 1440) + 1440) % 1440) / 60);
}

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

bool SeriesReadEntry(const TSeries& e, TOBSbuffer& h, std::string& openFile) {
    const std::string path = SeriesEntryPath(e);
    if (path != openFile) {
        if (h.open) DcbClose(h);
        openFile = DcbOpenRead(h, path) ? path : std::string();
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

}  // namespace nv
