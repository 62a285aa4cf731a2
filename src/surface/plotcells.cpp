#include "surface/plotcells.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "archive/dcbcontents.h"
#include "foundation/datedfiles.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "foundation/termfiles.h"
#include "platform/paths.h"
#include "surface/surfacecodes.h"

namespace nv {

namespace {

// A table's entries by station, then time, then the record's bytes: which station
// wins a map cell and how equal values of a hit list follow each other never
// depend on the order of the file (a rewrite sorts it, a decoder appends).
void OrderByStation(TDcbStationTable& table) {
    struct Key {
        std::uint64_t identifier = 0;  // its characters from the first, in the order of the text
        double time = 0;
        std::size_t at = 0;
    };
    std::vector<Key> keys(std::min(table.entries.size(), static_cast<std::size_t>(std::max(table.count, 0))));
    TOBSbuffer b;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        DcbSetRecord(b, table.entries[i].record, 0);
        Key& k = keys[i];
        for (std::size_t c = 0; c < 8; ++c)
            k.identifier = (k.identifier << 8) |
                           (c < b.identifier.size() ? static_cast<unsigned char>(b.identifier[c]) : 0u);
        k.time = b.dateTime;
        k.at = i;
    }
    const auto before = [&table](const Key& x, const Key& y) {
        if (x.identifier != y.identifier) return x.identifier < y.identifier;
        if (x.time != y.time) return x.time < y.time;
        if (table.entries[x.at].record != table.entries[y.at].record)
            return table.entries[x.at].record < table.entries[y.at].record;
        return x.at < y.at;
    };
    // a file sorted by station is left as it is
    if (std::is_sorted(keys.begin(), keys.end(), before)) return;
    std::sort(keys.begin(), keys.end(), before);
    std::vector<TDcbStationEntry> ordered;
    ordered.reserve(table.entries.size());
    for (const Key& k : keys) ordered.push_back(table.entries[k.at]);
    table.entries = std::move(ordered);
    table.firstIndex.fill(0);
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        const std::int32_t c = table.entries[i].displayClass;
        if (c >= 0 && c <= 6 && table.firstIndex[static_cast<std::size_t>(c)] == 0)
            table.firstIndex[static_cast<std::size_t>(c)] = static_cast<std::int32_t>(i) + 1;
    }
}

void BuildCompareIndex(TOBSPlotter& p) {
    p.CompareIndex.clear();
    p.CompareIndex.reserve(static_cast<std::size_t>(p.CompareTable.count));
    TOBSbuffer b;
    for (std::int32_t i = 1; i <= p.CompareTable.count; ++i) {
        DcbSetRecord(b, p.CompareTable.entries[static_cast<std::size_t>(i - 1)].record, 0);
        p.CompareIndex[b.identifier].push_back(i);
    }
}

// The file as it is now (the one the loader opens); an empty path when it cannot be seen.
TableSource SourceOf(const std::string& path) {
    struct stat st {};
    if (::stat(platform::ResolvePath(path).c_str(), &st) != 0) return {};
    auto ns = [](const timespec& t) {
        return static_cast<std::uint64_t>(t.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(t.tv_nsec);
    };
    return {path, static_cast<std::uint64_t>(st.st_ino), static_cast<std::uint64_t>(st.st_size), ns(st.st_mtim),
            ns(st.st_ctim), Settings().killdubs};
}

// The comparison table of the file: the kept one when the file is unchanged, else read
// anew (and kept when the file did not change during the read).
void LoadComparisonFile(TOBSPlotter& p, const std::string& path) {
    FreeCompareTable(p);
    TOBSPlotter::KeptCompare& kept = p.CompareKept;
    const TableSource before = SourceOf(path);
    if (!before.path.empty() && kept.filled && kept.source == before) {
        std::swap(p.CompareTable, kept.table);
        std::swap(p.CompareIndex, kept.index);
        kept.filled = false;
        p.CompareFromKept = true;
        return;
    }
    TOBSbuffer h;
    DcbLoadStationTable(p.CompareTable, h, path, true);
    OrderByStation(p.CompareTable);
    BuildCompareIndex(p);
    if (!before.path.empty() && SourceOf(path) == before) {
        kept.source = before;
        p.CompareFromKept = true;
    }
}

}  // namespace

DateiName SplitPattern(const std::string& path) {
    DateiName d;
    const auto slash = path.find_last_of("\\/");
    d.dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string rest = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = rest.rfind('.');
    if (dot != std::string::npos) {
        d.ext = rest.substr(dot);
        rest.resize(dot);
    }
    d.name = rest;
    return d;
}

std::string TermFilePath(const std::string& pattern, double dateTime) {
    DateiName out;
    ExpandDatedPath(DateTimeToYYYYMMDDhhnn(dateTime), SplitPattern(pattern), out);
    return out.Path();
}

int OverlapMargin(std::uint16_t code) {
    const int margin = Settings().relative_overlap;
    const int raised = SurfaceCodeOf(code).margin;
    return raised > 0 ? std::max(margin, raised) : margin;
}

void PlotCellSize(TOBSPlotter&, Canvas& canvas, std::uint16_t code, int& height, int& width) {
    const ShellSettings& s = Settings();
    if (s.marker_mode || (s.overlapping && code != 7007)) {
        height = width = 0;
        return;
    }
    const int u = std::max(1, canvas.TextWidth("W") / 7);
    const bool arrows = s.show_items_with_wind_arrows;
    const int tmode = UnitSettings().temperatureMode;
    int w = 16 * u, h = arrows ? 14 * u : 10 * u;  // every other code
    auto set = [&](int ww, int hh) { w = ww; h = hh; };
    switch (SurfaceCodeOf(code).cell) {
        case CodeCell::Default: break;
        case CodeCell::Name: set(60 * u, 10 * u); break;
        case CodeCell::Identifier: set(38 * u, 10 * u); break;
        case CodeCell::Word: set(33 * u, 10 * u); break;
        case CodeCell::ValueBarb: arrows ? set(25 * u, 20 * u) : set(16 * u, 10 * u); break;
        case CodeCell::Point: set(5, 5); break;
        case CodeCell::WideValueBarb: arrows ? set(30 * u, 15 * u) : set(25 * u, 10 * u); break;
        case CodeCell::Combination: arrows ? set(24 * u, 24 * u) : set(16 * u, 16 * u); break;
        case CodeCell::Small: set(10 * u, 10 * u); break;
        case CodeCell::TendencyIcon: set(23 * u, 10 * u); break;
        case CodeCell::TemperatureBarb:
            if (arrows) set(tmode == 2 ? 30 * u : tmode == 1 ? 35 * u : 25 * u, 20 * u);
            else set(tmode == 2 ? 25 * u : tmode == 1 ? 33 * u : 8 * u, 10 * u);
            break;
        case CodeCell::Temperature: set(tmode == 2 ? 25 * u : tmode == 1 ? 33 * u : 8 * u, 10 * u); break;
        case CodeCell::Square: set(24 * u, 24 * u); break;
        case CodeCell::Diagram: set(s.diagram_size, s.diagram_size); break;
        case CodeCell::Symbol: arrows ? set(35 * u, 30 * u) : set(30 * u, 30 * u); break;
        case CodeCell::Icon: arrows ? set(20 * u, 20 * u) : set(12 * u, 12 * u); break;
        case CodeCell::Picture: {
            // the picture size of the configured icon set
            const int px = s.Icon_size >= 64 ? 64 : s.Icon_size >= 32 ? 32 : 16;
            set(px, px);
            break;
        }
        case CodeCell::Tall: set(12 * u, 30 * u); break;
        case CodeCell::Values: set(15 * u, 13 * u); break;
        case CodeCell::Plain: set(16 * u, 10 * u); break;
    }

    const int margin = OverlapMargin(code);
    w += margin;
    h += margin;
    const std::string& tp = s.Text_presentation;
    const bool framed = tp == "rect" || tp == "roundrect" || tp == "ellipse" || tp == "1" || tp == "2" || tp == "3";
    if (framed) {
        w *= 2;
        h *= 2;
        if (SurfaceCodeOf(code).drawing == CodeDrawing::Wind) {  // the barbs' room
            w *= 3;
            h *= 3;
        }
    }
    width = w;
    height = h;
}

void LoadSynopTerm(TOBSPlotter& p, const TermFiles& term) {
    p.TermReloadDue = false;
    p.TermList.clear();
    p.Reader.count = 0;
    p.PlotPositions.InitPlotList();
    p.MissingMarks.InitPlotList();
    const std::string file = term.synop.empty() ? TermFilePath(Settings().DCB_file, term.term) : term.synop;
    p.CurrentFile = file;
    p.LoadProblem.clear();
    const TableSource before = SourceOf(file);
    if (!before.path.empty() && p.TermSource == before && p.TermTable.count > 0) {
        // the file is as it was read: what a new read would give, its marks dropped
        for (TDcbStationEntry& e : p.TermTable.entries) e.marked = 0;
    } else {
        // the memory stays for the new load: fresh pages would cost more than the reading
        p.TermSource = {};
        DcbStationTableClear(p.TermTable);
        TOBSbuffer h;
        if (!DcbLoadStationTable(p.TermTable, h, file, true)) {
            p.LoadProblem = h.lastError;
            return;
        }
        p.TermBuoyTimeShift = h.buoyTimeShift;
        OrderByStation(p.TermTable);
        if (!before.path.empty() && SourceOf(file) == before) p.TermSource = before;
    }
    p.Reader.count = p.TermTable.count;
    p.Reader.buoyTimeShift = p.TermBuoyTimeShift;
    SynopTimeList(p);
}

void SynopTimeList(TOBSPlotter& p) {
    p.TermList.clear();
    const double step = Settings().timestep;
    const std::string pattern = Settings().DCB_file;
    const std::string name = SplitPattern(p.CurrentFile).name;
    const double fileDate = DateFromPatternName(name, SplitPattern(pattern).name);
    std::map<std::string, int> counts;  // key -> count; sorted by key
    if (step > 0.00001) {
        const int hours = Upper(pattern).find("YYMMDDHH") != std::string::npos ? 1 : 24;
        int b = 1, n = 1;
        if (step >= 1.0 / 30.0) n = hours == 24 ? std::max(1, RoundHalfEven(1.0 / step)) : 1;
        else if (step >= 0.01) n = 2 * hours;
        else {
            b = 2;
            n = 6 * hours;
        }
        const double start = fileDate - b * step;
        for (int i = 1; i <= n; ++i) {
            const double t = start + i * step;
            if (t >= 1.0) counts.emplace(DateTimeToYYYYMMDDhhnn(t), 0);
        }
    }
    // any date a record can hold is plausible (days from 1982 to 2079)
    if (fileDate >= 30000 && fileDate < kDcbLastDay + 1.0) {
        TOBSbuffer b;
        b.buoyTimeShift = p.Reader.buoyTimeShift;
        // most reports of a term share their time: its key is made once; only the time
        // is read (and the buoy flag when buoy times are shifted), not the whole header
        const int timePos = DcbFieldPos(b, b.groupMap[0]);
        double lastTime = -1.0;
        std::string key;
        for (std::int32_t i = 1; i <= p.TermTable.count; ++i) {
            b.record = p.TermTable.entries[static_cast<std::size_t>(i - 1)].record;
            b.dateTime = DcbGetDateTime(b, timePos);
            const double when = b.dateTime + DcbBuoyOffset(b);
            if (i == 1 || when != lastTime) key = DateTimeToYYYYMMDDhhnn(GetAssignedDate(when));
            lastTime = when;
            auto it = counts.find(key);
            if (it != counts.end()) ++it->second;
            else if (counts.size() < 24) counts.emplace(key, 1);
        }
    }
    for (const auto& [key, count] : counts) {
        if (count == 0) continue;
        // "dd.mm.yy hh:nn" from the key
        const std::string text = key.substr(6, 2) + "." + key.substr(4, 2) + "." + key.substr(2, 2) + " " +
                                 key.substr(8, 2) + ":" + key.substr(10, 2);
        p.TermList.push_back(text + " (" + std::to_string(count) + ")");
    }
}

void LoadCompareTermTable(TOBSPlotter& p, double term, double periodDays) {
    if (periodDays <= 0.0001) periodDays = 1.0;
    LoadComparisonFile(p, TermFilePath(Settings().DCB_file, term - periodDays));
}

void LoadMainTermTable(TOBSPlotter& p, const TermFiles& term) {
    LoadComparisonFile(p,
                       term.forecast.empty() ? TermFilePath(Settings().fcs_file, term.term) : term.forecast);
}

void FreeCompareTable(TOBSPlotter& p) {
    if (p.CompareFromKept) {
        // handed back to the keeper; what it held before is emptied below
        std::swap(p.CompareTable, p.CompareKept.table);
        std::swap(p.CompareIndex, p.CompareKept.index);
        p.CompareKept.filled = true;
        p.CompareFromKept = false;
    }
    // emptied, its memory kept for the next comparison code's load
    DcbStationTableClear(p.CompareTable);
    p.CompareIndex.clear();
    p.CompareDeleted.clear();
}

std::int32_t CompareTableFind(const TOBSPlotter& p, const std::string& identifier) {
    const auto it = p.CompareIndex.find(identifier);
    return it == p.CompareIndex.end() || it->second.empty() ? 0 : it->second.front();
}

}  // namespace nv
