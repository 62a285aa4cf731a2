/*
 * Reads a file of station-identifier ranges, counts the term's reports per range and report
 * category, and formats the counts as a table for the shared output window. GTSStatistics runs the
 * steps in order. ReadGtsRanges builds the ranges with zeroed counters, CountGtsRanges walks the
 * term table and adds to them, and GtsTableLines turns them into text. A station counts once per
 * range and station key, while specials count once per report time as well. Lines that could not
 * be parsed stay in the table with zero counts.
 */
#include "surface/gtsstats.h"

#include <cstdio>
#include <fstream>
#include <unordered_set>

#include "archive/dcbcontents.h"
#include "foundation/dfiles.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dtime.h"
#include "foundation/dtimezone.h"
#include "foundation/termfiles.h"
#include "surface/synopmap.h"

namespace nv {

namespace {

// Lines past this count are never read, so the ranges of a longer file after it drop out without
// notice.
constexpr int kMaxRangeLines = 200;
// Labels are cut or padded to this width by resize, so a long range name is truncated rather than
// shifting the columns.
constexpr std::size_t kLabelWidth = 30;

bool IsDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A six-digit station number (index x 10 + suffix) is compared by its index.
std::string ComparedId(const std::string& id) { return id.size() == 6 && IsDigits(id) ? id.substr(0, 5) : id; }

// Right-aligns a count in six characters; a larger number is printed whole and widens its column.
std::string Column(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%6d", n);
    return buf;
}

}  // namespace

bool ReadGtsRanges(const std::string& rangeFile, std::vector<TGtsRange>& ranges) {
    ranges.clear();
    std::ifstream f;
    if (!OpenTextRead(f, rangeFile)) return false;
    std::string line;
    // Each line is a first word, either "from-to" or a single identifier, followed by the name
    // after the next blanks: "06000-06999 Netherlands" gives from "06000" and to "06999", while
    // "10381 Berlin" gives from = to = "10381".
    for (int n = 0; n < kMaxRangeLines && std::getline(f, line); ++n) {
        // A CRLF file would otherwise leave a CR at the end of the name, or of the word on a line
        // without a name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        TGtsRange r;
        std::size_t at = line.find_first_not_of(' ');
        // end is npos for a blank line or when the word runs to the line's end; substr then takes
        // the rest of the line.
        const std::size_t end = at == std::string::npos ? std::string::npos : line.find(' ', at);
        const std::string word = at == std::string::npos ? std::string() : line.substr(at, end - at);
        if (end != std::string::npos) {
            const std::size_t name = line.find_first_not_of(' ', end);
            if (name != std::string::npos) r.name = line.substr(name);
        }
        const std::size_t dash = word.find('-');
        r.from = dash == std::string::npos ? word : word.substr(0, dash);
        r.to = dash == std::string::npos ? word : word.substr(dash + 1);
        // The bounds are compared as strings, not numbers: "10000-10999" is valid, but "9-10" is
        // not because "9" sorts after "10".
        r.valid = !r.from.empty() && !r.to.empty() && r.from <= r.to;
        ranges.push_back(std::move(r));
    }
    return true;
}

void CountGtsRanges(TOBSPlotter& plotter, const TermFiles& term, std::vector<TGtsRange>& ranges, bool showMarked) {
    // Each range has its own set of keys, so a station is counted once in every range it falls in,
    // even where ranges overlap.
    std::vector<std::unordered_set<std::string>> counted(ranges.size());
    // choice is read at term-table positions 1 to count, the same 1-based numbering as the loop.
    const std::vector<char> choice = SupersededReports(plotter, term, showMarked);
    TOBSbuffer& h = plotter.Reader;
    for (std::int32_t i = 1; i <= plotter.TermTable.count; ++i) {
        if (choice[static_cast<std::size_t>(i)] == kDeletedReport) continue;
        // Loads record i into the reader h; every Dcb test and field read below refers to it.
        DcbSetRecord(h, plotter.TermTable.entries[static_cast<std::size_t>(i - 1)].record, 0);
        if (!WithinTimeRange(term, h.dateTime, DcbBuoyOffset(h))) continue;
        // Mobile stations, ships and buoys count in no range.
        if (DcbIsMobileStation(h) || DcbIsShip(h) || DcbIsBuoy(h)) continue;
        const std::string id = ComparedId(h.identifier);
        // The range test uses the shortened id, but the key keeps the full identifier plus the
        // station-kind digit: "10381" with kind 1 becomes "103811", so one station's reports of
        // different kinds count separately.
        const std::string key = h.identifier + static_cast<char>('0' + h.stationKind);
        for (std::size_t k = 0; k < ranges.size(); ++k) {
            TGtsRange& r = ranges[k];
            if (!r.valid || id < r.from || id > r.to) continue;
            // The first report of a key in this range is counted. Kind 4 counts as METAR, and
            // kinds 1 and 3 split into listed (mountain), automatic and land stations. Other kinds
            // add nothing here but still claim the key.
            if (counted[k].insert(key).second) {
                if (h.stationKind == 4)
                    ++r.metar;
                else if (h.stationKind == 1 || h.stationKind == 3) {
                    if (DcbStationListed(h))
                        ++r.mountain;
                    else if (DcbIsAutomatic(h))
                        ++r.automatic;
                    else
                        ++r.land;
                }
            }
            // Kinds 6 and 7 count once per report time, with the time appended as YYYYMMDDhhnn, so
            // specials of one station at different times each count.
            if ((h.stationKind == 6 || h.stationKind == 7) &&
                counted[k].insert(key + DateTimeToYYYYMMDDhhnn(h.dateTime)).second)
                ++r.speci;
        }
    }
}

std::vector<std::string> GtsTableLines(const std::vector<TGtsRange>& ranges, double term) {
    std::vector<std::string> lines;
    lines.push_back(GetLangText(400) + " " + DateTimeToDDMMYYhhnnss(term) + UTCLabel(" ", ""));
    std::string head = GetLangText(7480);
    // The header is padded to the label width so that the column titles line up with the Column
    // fields below.
    head.resize(kLabelWidth, ' ');
    lines.push_back(head + GetLangText(7481));
    lines.push_back(std::string(66, '-'));
    for (const TGtsRange& r : ranges) {
        // A single identifier keeps its name too, so that every line says what it counts.
        std::string label = r.from == r.to ? r.from + "       " + r.name : r.from + "-" + r.to + " " + r.name;
        label.resize(kLabelWidth, ' ');
        // The total is the sum of the five columns, specials included.
        const int total = r.land + r.mountain + r.automatic + r.metar + r.speci;
        lines.push_back(label + Column(total) + Column(r.land) + Column(r.mountain) + Column(r.automatic) +
                        Column(r.metar) + Column(r.speci));
    }
    return lines;
}

void GTSStatistics(TOBSPlotter& plotter, const TermFiles& term, const std::string& rangeFile, bool showMarked) {
    std::vector<TGtsRange> ranges;
    if (!ReadGtsRanges(rangeFile, ranges)) return;
    CountGtsRanges(plotter, term, ranges, showMarked);
    TDisplayForm& out = DisplayForm();
    // The window is closed and reset before any line is stored, so the table replaces the earlier
    // contents.
    out.CloseNow();
    out.Reset();
    out.EnableButtonPanel(true);
    for (const std::string& line : GtsTableLines(ranges, term.term)) out.StoreText(line, 0);
}

}  // namespace nv
