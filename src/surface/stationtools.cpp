/*
 * Station tools over the plotter's term table. They select stations by pointer position, by flag
 * or by a text search, toggle the delete mark, copy the selected report, export the term's reports
 * in a map rectangle to a new DCB file, summarise one parameter of the selected report and fit a
 * geostrophic wind around a point. Table access is 1-based through Entry. Most steps load a record
 * into p.Reader with DcbSetRecord, so the reader holds whichever record was touched last. The
 * selection lives in TermTable.selected and the search position in SearchCursor. Exports collect
 * records in memory, write them in one step and refuse to overwrite the term file.
 */
#include "surface/stationtools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "archive/dcbcontents.h"
#include "archive/fdcbutil.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "foundation/termfiles.h"
#include "foundation/shellservices.h"
#include "surface/dmaps.h"
#include "surface/dnav.h"
#include "surface/geowind.h"
#include "surface/obsparam.h"
#include "surface/plotcells.h"
#include "platform/nativefile.h"
#include "platform/filecache.h"
#include "platform/paths.h"
#include "platform/prompter.h"

namespace nv {

namespace {

TDcbStationEntry* Entry(TOBSPlotter& p, int index) {
    // Null for an index below 1 or beyond either the count or the vector size, so callers test for
    // null instead of checking ranges.
    if (index < 1 || index > p.TermTable.count || index > static_cast<int>(p.TermTable.entries.size())) return nullptr;
    return &p.TermTable.entries[static_cast<std::size_t>(index - 1)];
}

void Select(TOBSPlotter& p, int index) {
    SetSelectedObs(p, index);
    p.SearchCursor = index;
    // The caller has just loaded the matched record into the reader, so its position is read from
    // there.
    const double lat = DcbGetLatitude(p.Reader), lon = DcbGetLongitude(p.Reader);
    ShiftScrollbars(lat, lon);
    // a map moved to the station is drawn again through the reader, and the pointer may
    // pass other stations meanwhile: the station found stays the selected one
    SetSelectedObs(p, index);
    LoadSelectedObs(p);
}

}  // namespace

void SetSelectedObs(TOBSPlotter& p, int index) { p.TermTable.selected = index; }
int GetSelectedObs(const TOBSPlotter& p) { return p.TermTable.selected; }

bool LoadSelectedObs(TOBSPlotter& p) {
    // With no valid selection the result is false and the reader keeps its record.
    TDcbStationEntry* e = Entry(p, p.TermTable.selected);
    if (!e) return false;
    DcbSetRecord(p.Reader, e->record, 0);
    return true;
}

bool ToggleObsDeleteMark(TOBSPlotter& p) {
    TDcbStationEntry* e = Entry(p, p.TermTable.selected);
    if (!e) return false;
    // The mark toggles between 0 and 1; any other nonzero value also becomes 0.
    e->marked = e->marked ? 0 : 1;
    return true;
}

void StationInfoAt(TOBSPlotter& p, int x, int y, std::string& text) {
    // the nearest station drawn, a missing-value circle as well as a plotted value
    long long plotted = 0, missing = 0;
    int index = p.PlotPositions.NearestPlotPos(x, y, &plotted);
    const int circle = p.MissingMarks.NearestPlotPos(x, y, &missing);
    // The missing-value circle wins when no plotted value is found or when the circle is strictly
    // nearer; distances come back through the pointers.
    if (circle >= 1 && (index < 1 || missing < plotted)) index = circle;
    // The selection is cleared first, so a click that finds no station leaves nothing selected and
    // the text empty.
    SetSelectedObs(p, 0);
    text.clear();
    if (index < 1 || !Entry(p, index)) return;
    SetSelectedObs(p, index);
    LoadSelectedObs(p);
    text = DcbStationNameOnly(p.Reader);
}

bool SelectNextFlaggedObs(TOBSPlotter& p, const TermFiles& term, bool showMarked) {
    // a flagged special beside its station's report of the term is not what the map shows
    const std::vector<char> superseded = SupersededReports(p, term, showMarked);
    for (int i = p.SearchCursor + 1; i <= p.TermTable.count; ++i) {
        TDcbStationEntry* e = Entry(p, i);
        if (!e) break;
        // The superseded vector is indexed directly by the 1-based table index.
        if (superseded[static_cast<std::size_t>(i)]) continue;
        DcbSetRecord(p.Reader, e->record, 0);
        if (DcbFlagBit6(p.Reader)) {
            Select(p, i);
            return true;
        }
    }
    // With no further flagged report the cursor goes back to 0, so the next search starts at the
    // first entry; this search does not wrap.
    p.SearchCursor = 0;
    return false;
}

std::string StationSearchLine(const TOBSbuffer& h) {
    std::string line;
    // Marker characters come first, so they can be searched for like the identifier, locator and
    // list text that follow.
    if (DcbIsKind3or9(h)) line += "\xB0";
    if (DcbIsMobileStation(h)) line += "~";
    if (DcbIsKind4or5(h)) line += "+";
    if (DcbIsKind6or7(h)) line += "!";
    if (DcbIsAutomatic(h)) line += "\\";
    if (const TStationRecord* s = PlotterStation(h)) {
        if (s->flags.find('B') != std::string::npos) line += "*";
        if (s->flags.find('R') != std::string::npos) line += "%";
    }
    std::string id = h.identifier;
    while (!id.empty() && id.back() == ' ') id.pop_back();
    line += " " + id + " " + DcbStationLocator(h) + " " + DcbStationListText(h);
    return UpperCaseDE(line);
}

bool SearchStationOnMap(TOBSPlotter& p, const TermFiles& term, const std::string& text, bool continueSearch,
                        bool mapAreaOnly, bool showMarked) {
    std::string wanted = text;
    UpperCaseDE(wanted);
    // Continuing goes on after the last match; after the last one it starts over, so that
    // the only match is found again.
    const int start = continueSearch && p.SearchCursor + 1 <= p.TermTable.count ? p.SearchCursor + 1 : 1;
    const MapFrame& frame = CurrentMap();
    // a station found is the one the map shows: its report of the term, not a special beside it
    const std::vector<char> superseded = SupersededReports(p, term, showMarked);
    const auto matches = [&](int i) {
        TDcbStationEntry* e = Entry(p, i);
        if (!e || superseded[static_cast<std::size_t>(i)]) return false;
        DcbSetRecord(p.Reader, e->record, 0);
        if (mapAreaOnly) {
            int x = 0, y = 0;
            frame.LatLon2XY(x, y, DcbGetLongitude(p.Reader), DcbGetLatitude(p.Reader));
            if (!frame.PointInMap(x, y, 0)) return false;
        }
        // The time check includes the buoy offset of the record.
        if (!WithinTimeRange(term, p.Reader.dateTime, DcbBuoyOffset(p.Reader))) return false;
        return StationSearchLine(p.Reader).find(wanted) != std::string::npos;
    };
    // Both bounds are kept so that Entry never fails inside the loop.
    const int count = std::min<int>(p.TermTable.count, static_cast<int>(p.TermTable.entries.size()));
    for (int n = 0; n < count; ++n) {
        // The search wraps around: with start 8 and count 10, i runs through 8, 9, 10, 1 and on to
        // 7.
        const int i = (start - 1 + n) % count + 1;
        if (matches(i)) {
            Select(p, i);
            return true;
        }
    }
    p.SearchCursor = 0;
    return false;
}

namespace {

// Records gathered in memory and saved as a new file in one step: the old
// file stays whole when the disk cannot take them, the reason told.
// The path is native: a file the user named is written under that name, letter for letter.
class DcbRecordsFile {
public:
    explicit DcbRecordsFile(const std::string& nativePath) : path_(nativePath) {}
    // Appends the first kDcbRecordSize1 bytes of the record to the buffer.
    void Add(const DcbRecord& r) { records_.append(reinterpret_cast<const char*>(r.data()), kDcbRecordSize1); }
    bool Save(std::string* why) {
        // The parent folder is created first, and the file is written only when that succeeds; the
        // failing step fills why.
        return platform::MakeParentFolder(path_, why) && DcbSaveNewFile(path_, records_, why);
    }

private:
    std::string path_;
    std::string records_;
};

bool SameFile(const std::string& a, const std::string& b) {
    // Both paths are resolved first, so two spellings of the same file count as one.
    return platform::SameNativeFile(platform::ResolvePath(a), platform::ResolvePath(b));
}

}  // namespace

// Returns the number of reports written, or -1 with why set. Records are read until the first one
// that cannot be read; deletions and superseded reports are applied; then each report in the
// term's time range whose position falls in the box is written. Reports left out for being deleted
// or superseded are counted into leftOut only on success.
int ExportSynopsToFile(const TermFiles& term, const std::string& target, double west, double east,
                       double north, double south, std::string& why, const std::vector<DcbRecord>& deleted,
                       ExportLeftOut* leftOut) {
    const std::string& termFile = term.synop;
    // Writing the export over the term file would replace the file being read, so this is refused.
    if (SameFile(termFile, target)) {
        why = GetLangText(6502);
        return -1;
    }
    TOBSbuffer r;
    if (!DcbOpenRead(r, termFile)) {
        why = GetLangText(1974) + " " + termFile;
        return -1;
    }
    DcbRecordsFile out(target);
    const MapFrame& frame = CurrentMap();
    // each station's report of the term, as the map shows it
    TDcbStationTable table;
    for (std::int32_t i = 1; i <= r.count; ++i) {
        if (!DcbReadRecord(r, i, 0)) break;
        DcbStationTableAdd(table, i, r.record, 0);
    }
    MarkDeletedRecords(table, deleted, r.recordSize);
    const std::vector<char> superseded = SupersededReports(table, r, term, false);
    ExportLeftOut left;
    int n = 0;
    for (std::int32_t i = 1; i <= table.count; ++i) {
        DcbSetRecord(r, table.entries[static_cast<std::size_t>(i - 1)].record, 0);
        if (!WithinTimeRange(term, r.dateTime, DcbBuoyOffset(r))) continue;
        double lon = DcbGetLongitude(r);
        const double lat = DcbGetLatitude(r);
        frame.NormalizeLon(lon);
        // The box is half-open: with west -10 and east 10, longitude -10 is kept and 10 is not;
        // longitudes are normalised first.
        if (lon < west || lon >= east || lat < south || lat >= north) continue;
        const char choice = superseded[static_cast<std::size_t>(i)];
        if (choice != kTermReport) {
            ++(choice == kDeletedReport ? left.deleted : left.superseded);
            continue;
        }
        out.Add(r.record);
        ++n;
    }
    // The source file is closed before the new file is written.
    DcbClose(r);
    std::string notSaved;
    if (!out.Save(&notSaved)) {
        why = GetLangText(1972) + " " + target + " (" + notSaved + ")";
        return -1;
    }
    if (leftOut) *leftOut = left;
    return n;
}

int ExportSynopsInRect(const TermFiles& term, int x1, int y1, int x2, int y2,
                       const std::vector<DcbRecord>& deleted) {
    const std::string chosen = platform::CurrentPrompter().ChooseFileToSave(GetLangText(8622), NativePath(HomeDir),
                                                                            "DCB (*.dcb)", "dcb", "*");
    // An empty choice means the dialog was cancelled, which is reported as -1.
    if (chosen.empty()) return -1;
    const MapFrame& frame = CurrentMap();
    double west = 0, north = 0, east = 0, south = 0;
    // The corner with the smaller x and y gives west and north, the other corner east and south,
    // whichever way the rectangle was dragged.
    frame.XY2LatLon(west, north, std::min(x1, x2), std::min(y1, y2));
    frame.XY2LatLon(east, south, std::max(x1, x2), std::max(y1, y2));
    std::string why;
    ExportLeftOut left;
    const int n = ExportSynopsToFile(term, chosen, west, east, north, south, why, deleted, &left);
    // A message appears on failure, or when reports were left out; a complete export gives no
    // message.
    if (n < 0) {
        platform::CurrentPrompter().Message(why, platform::MessageKind::Warning);
    } else if (left.superseded > 0 || left.deleted > 0) {
        // a copy that holds fewer reports than the hour's file says why
        std::string text = std::to_string(n) + " " + GetLangText(9310) + " " + chosen;
        if (left.superseded > 0) text += "\n" + std::to_string(left.superseded) + " " + GetLangText(9311);
        if (left.deleted > 0) text += "\n" + std::to_string(left.deleted) + " " + GetLangText(9312);
        platform::CurrentPrompter().Message(text, platform::MessageKind::Information);
    }
    return n;
}

std::string SelectionCopyPath(const std::string& termFile) {
    // The copy goes next to the term file, named "select" with the term file's extension.
    return platform::ResolvePath(ExtractDirPart(termFile) + "select" + ExtractExt(termFile));
}

bool CopySingleObs(TOBSPlotter& p, const std::string& termFile, std::string* why) {
    TDcbStationEntry* e = Entry(p, p.TermTable.selected);
    // With no selection the result is false and why is left untouched.
    if (!e) return false;
    const std::string target = SelectionCopyPath(termFile);
    if (SameFile(termFile, target)) {
        if (why) *why = GetLangText(6502);
        return false;
    }
    DcbRecordsFile out(NewNativePath(target));
    out.Add(e->record);
    std::string notSaved;
    if (out.Save(&notSaved)) return true;
    if (why) *why = GetLangText(1972) + " " + target + " (" + notSaved + ")";
    return false;
}

bool SelectedObsSummary(TOBSPlotter& p, const TermFiles& term, std::uint16_t code, bool showMarked,
                        std::string& text, int& y, int& x) {
    if (!LoadSelectedObs(p)) return false;
    TOBSbuffer& h = p.Reader;
    double lat = DcbGetLatitude(h), lon = DcbGetLongitude(h);
    if (DcbIsKind4or5(h) || DcbIsKind6or7(h)) {
        // Reports between the hours stand around the station as on the map.
        const int minute = RoundHalfEven((h.dateTime - std::floor(h.dateTime)) * 1440.0, 0) % 60;
        lon += std::sin(6.28318 * minute / 60.0) / 60.0;
        lat += std::cos(6.28318 * minute / 60.0) / 60.0;
    }
    CurrentMap().LatLon2XY(x, y, lon, lat);
    const bool compare = LoadCompareTableForCode(p, term, code, showMarked);
    int dot = 0, dir = 0, speed = 0, icon = 0, style = 0, colour = 0;
    std::optional<double> value, second;
    ObsParamValue(p, code, term.term, dot, dir, speed, icon, value, second, style, colour);
    // A compare table loaded for this code is freed again right after the value is computed.
    if (compare) FreeCompareTable(p);
    text = p.Text1;
    for (char& c : text)
        if (c == '(' || c == ')' || c == '|') c = ' ';
    if (text.empty()) text = "  ";
    return true;
}

void StationNameOfReport(TOBSPlotter& p, std::string& text) {
    const char marker = DcbGetFieldChar4(p.Reader);
    // The lead value is clamped to 0..255 before it goes into the caption.
    const int lead = std::clamp<int>(DcbStationValueA(p.Reader), 0, 255);
    ForecastSource source;
    source.pattern = Settings().fcs_file;
    text = ForecastSourceCaption(source, marker, lead);
}

bool PlotGeostrophicWind(TOBSPlotter& p, double& radius, double& direction, double& speed, double latitude,
                         double longitude) {
    // Points where GeostrophicLatitude fails give no fit at all.
    if (!GeostrophicLatitude(latitude)) return false;
    // The stations with a valid pressure, decoded once for all rings.
    struct Station {
        double latitude, longitude, pressure, distance;
        bool alternative;
    };
    std::vector<Station> stations;
    for (int i = 1; i <= p.TermTable.count; ++i) {
        TDcbStationEntry* e = Entry(p, i);
        if (!e) break;
        if (e->marked) continue;  // deleted by the user
        DcbSetRecord(p.Reader, e->record, 0);
        const double qff = DcbGetGroup10Value(p.Reader);
        if (!IsValidQFF(Hpa(qff))) continue;
        Station s{DcbGetLatitude(p.Reader), DcbGetLongitude(p.Reader), qff, 0.0, p.Reader.pressureAlternative};
        double course = 0.0;
        DistanceCourse(kGreatCircle, s.distance, course, latitude, longitude, s.latitude, s.longitude);
        stations.push_back(s);
    }
    // Rings of 50, 100 and 150, then every 100 up to 1050. The first ring that solves gives the
    // result and leaves radius at that ring; if none solves, the result is false with radius at
    // 1150.
    for (radius = 50.0; radius < 1100.0; radius += radius >= 150.0 ? 100.0 : 50.0) {
        TGeoWindFit fit;
        GeoWindInit(fit, latitude, longitude, 0.0, radius);
        for (const Station& s : stations) {
            if (s.distance >= radius + 1.0) continue;  // the fit itself decides at the ring
            // Stations with an alternative pressure are left out of the 50 ring only.
            if (s.alternative && radius <= 50.0) continue;
            GeoWindAddObs(fit, s.latitude, s.longitude, s.pressure);
        }
        double u = 0.0, v = 0.0;
        if (!GeoWindSolve(fit, u, v)) continue;
        // The direction the wind comes from, in 5-degree steps: a west wind is 270.
        double d = std::atan2(u, v) / 0.017453277777777776 - 180.0;
        d = RoundHalfEven(d / 5.0, 0) * 5.0;
        d = std::fmod(d + 720.0, 360.0);
        direction = d;
        // The speed is the vector length times 1.944, rounded to a whole number: u = 3 and v = 4
        // give 9.72, so 10.
        speed = RoundHalfEven(std::sqrt(u * u + v * v) * 1.944, 0);
        return true;
    }
    return false;
}

}  // namespace nv
