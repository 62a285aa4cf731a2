/*
 * Cuts polygon files into polar caps and makes copies with longitudes in 0..360. ReadSource parses
 * through LoadBlnFile and fails on an unreadable or unusable file. SplitPolygons runs CutAt over
 * every record at 60 and -30 degrees. TransformPolygons360 converts longitudes and breaks records
 * where the conversion makes them jump. BlnFileText renders either result, and WriteTarget saves
 * it beside the source unless the target resolves to the source; the two file tools chain these
 * steps and report paths, parser problems and point counts in a BlnToolResult.
 */
#include "surface/blntools.h"

#include <cmath>
#include <filesystem>

#include "foundation/numeric.h"
#include "platform/filecache.h"

namespace nv {

namespace fs = std::filesystem;

namespace {

// The cap limits; the headers repeat them as the files' bounds in the order west, east, north,
// south, each with 95 as the outer latitude.
constexpr double kArcticLimit = 60.0;
constexpr double kAntarcticLimit = -30.0;
const char* const kArcticHeader = "-179.9   179.9   95.0    60.0";
const char* const kAntarcticHeader = "-179.9   179.9  -30.0   -95.0";

struct Pt {
    double lon, lat;
};

// Cuts one polyline into the pieces on the kept side of a latitude; the cut points
// lie exactly on the latitude, so the pieces end where the source crossed it.
void CutAt(const BlnPolyline& line, double limit, bool north, std::vector<BlnPolyline>& out) {
    // A point exactly on the limit counts as kept, so a line that only touches the latitude keeps
    // that point.
    auto inside = [&](double lat) { return north ? lat >= limit : lat <= limit; };
    const int n = line.size();
    if (n == 0) return;
    auto at = [&](int i) {
        return Pt{line.lonLat[static_cast<std::size_t>(2 * i)], line.lonLat[static_cast<std::size_t>(2 * i + 1)]};
    };
    std::vector<std::vector<Pt>> runs;
    std::vector<Pt> run;
    // Marks that the first run begins at point 0; only then may the last run be joined to it
    // below.
    bool firstRunAtStart = false;
    auto flush = [&] {
        if (!run.empty()) runs.push_back(std::move(run));
        run.clear();
    };
    auto crossing = [&](Pt a, Pt b) {
        // t is the fraction from a to b at which the latitude equals limit. For example, a at 50,
        // b at 70 and limit 60 give t = 0.5 and the middle longitude. The two latitudes always
        // differ here, because one point is inside and the other is not. Across the date line, the
        // longitude of whichever end is inside is used instead.
        const double t = (limit - a.lat) / (b.lat - a.lat);
        // across the date line the straight interpolation would run round the world
        const double lon = std::fabs(b.lon - a.lon) > 180 ? (inside(a.lat) ? a.lon : b.lon) : a.lon + t * (b.lon - a.lon);
        return Pt{lon, limit};
    };
    Pt prev = at(0);
    if (inside(prev.lat)) {
        run.push_back(prev);
        firstRunAtStart = true;
    }
    for (int i = 1; i < n; ++i) {
        const Pt cur = at(i);
        const bool wasIn = inside(prev.lat), isIn = inside(cur.lat);
        if (wasIn && !isIn) {
            // A point lying on the limit is already the last point of the run, so no crossing is
            // added before the run closes.
            if (prev.lat != limit) run.push_back(crossing(prev, cur));
            flush();
        } else if (!wasIn && isIn && cur.lat != limit) {
            // On entry the crossing starts the new run, unless cur lies on the limit and so starts
            // the run itself.
            run.push_back(crossing(prev, cur));
        }
        if (isIn) run.push_back(cur);
        prev = cur;
    }
    flush();
    // A closed ring that starts inside: its last piece runs on into the first.
    const Pt first = at(0), last = at(n - 1);
    // Example: a closed ring that starts inside and dips out once gives the runs [start..exit] and
    // [entry..end]. The second run is placed ahead of the first, without the first's repeated
    // start point, so one piece remains.
    if (firstRunAtStart && runs.size() > 1 && first.lon == last.lon && first.lat == last.lat && inside(last.lat)) {
        std::vector<Pt>& tail = runs.back();
        tail.insert(tail.end(), runs.front().begin() + 1, runs.front().end());
        runs.front() = std::move(tail);
        runs.pop_back();
    }
    for (const auto& r : runs) {
        // a lone point only when it is really inside, not one that touches the limit
        if (r.size() == 1 && r[0].lat == limit) continue;
        BlnPolyline piece;
        piece.code = line.code;
        piece.firstLine = line.firstLine;
        piece.lonLat.reserve(r.size() * 2);
        for (const Pt& p : r) {
            piece.lonLat.push_back(p.lon);
            piece.lonLat.push_back(p.lat);
        }
        out.push_back(std::move(piece));
    }
}

// Only negative longitudes move: -10 becomes 350, and 180 stays 180.
double To360(double lon) { return lon < 0 ? lon + 360 : lon; }

// Paths match when the filesystem finds them equivalent, or else when their weakly canonical forms
// are equal; the second test also covers a target that does not exist yet.
bool SamePath(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) || fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

// Reads and parses; false (with the reason) when the file is no polygon file.
bool ReadSource(const std::string& path, BlnData& data, BlnToolResult& r) {
    const auto parsed = LoadBlnFile(path);
    if (!parsed) {
        r.error = "cannot read " + path;
        return false;
    }
    // The parser's problems are reported even when the file then proves unusable.
    data = *parsed;
    r.problems = data.problems;
    if (!data.usable) {
        r.error = "not a polygon file: " + path;
        return false;
    }
    return true;
}

// A path joins the written list only after its save succeeded; a target resolving to the source is
// refused before anything is written.
bool WriteTarget(const std::string& source, const std::string& target, const std::string& text, BlnToolResult& r) {
    if (SamePath(source, target)) {
        r.error = "target is the source: " + target;
        return false;
    }
    if (!platform::SaveFileAtomically(target, text)) {
        r.error = "cannot write " + target;
        return false;
    }
    r.written.push_back(target);
    return true;
}

long long PointCount(const BlnData& d) {
    long long n = 0;
    for (const auto& rec : d.records) n += rec.size();
    return n;
}

}  // namespace

// Example: "/maps/world.bln" with "_360" gives "/maps/world_360.bln"; a name without an extension
// gets the insert at its end.
std::string BlnNameWith(const std::string& path, const std::string& insert) {
    const fs::path p(path);
    return (p.parent_path() / (p.stem().string() + insert + p.extension().string())).string();
}

BlnSplit SplitPolygons(const BlnData& source) {
    BlnSplit s;
    // Both caps span the whole longitude range and keep the source's detail value; only their
    // latitude bounds differ.
    for (BlnData* d : {&s.arctic, &s.antarctic}) {
        d->usable = true;
        d->west = -179.9;
        d->east = 179.9;
        d->detail = source.detail;
    }
    s.arctic.north = 95;
    s.arctic.south = kArcticLimit;
    s.antarctic.north = kAntarcticLimit;
    s.antarctic.south = -95;
    // Every record is cut at both limits, so one polyline can give pieces in both caps and several
    // pieces in one cap.
    for (const auto& rec : source.records) {
        CutAt(rec, kArcticLimit, true, s.arctic.records);
        CutAt(rec, kAntarcticLimit, false, s.antarctic.records);
    }
    return s;
}

BlnData TransformPolygons360(const BlnData& source) {
    BlnData d;
    d.usable = true;
    d.north = source.north;
    d.south = source.south;
    d.detail = source.detail;
    d.west = To360(source.west);
    d.east = To360(source.east);
    // Converted bounds that cross, e.g. west -20 and east 30 becoming 340 and 30, make the file
    // cover all of 0..360.
    if (d.east <= d.west) {
        d.west = 0;
        d.east = 360;
    }
    for (const auto& rec : source.records) {
        BlnPolyline piece;
        piece.code = rec.code;
        piece.firstLine = rec.firstLine;
        for (int i = 0; i < rec.size(); ++i) {
            const double lon = rec.lonLat[static_cast<std::size_t>(2 * i)];
            const double lat = rec.lonLat[static_cast<std::size_t>(2 * i + 1)];
            // A new piece starts only where a step exceeds 180 degrees after conversion but not
            // before. For example, -1 to 1 becomes 359 to 1 and breaks, while a step across the
            // date line was already a jump and stays joined.
            if (i > 0) {
                const double before = rec.lonLat[static_cast<std::size_t>(2 * i - 2)];
                // a line across the Greenwich meridian would now jump across the map
                if (std::fabs(To360(lon) - To360(before)) > 180 && std::fabs(lon - before) <= 180) {
                    d.records.push_back(std::move(piece));
                    piece = BlnPolyline{};
                    piece.code = rec.code;
                    piece.firstLine = rec.firstLine;
                }
            }
            piece.lonLat.push_back(To360(lon));
            piece.lonLat.push_back(lat);
        }
        // An empty source record gives no piece.
        if (!piece.lonLat.empty()) d.records.push_back(std::move(piece));
    }
    return d;
}

std::string BlnFileText(const std::string& header, const BlnData& data) {
    // Lines end in CRLF; the reservation assumes about 18 characters per point and 10 per record
    // header.
    std::string out = header + "\r\n";
    out.reserve(out.size() + static_cast<std::size_t>(PointCount(data)) * 18 + data.records.size() * 10);
    for (const auto& rec : data.records) {
        out += std::to_string(rec.size()) + " " + std::to_string(rec.code) + "\r\n";
        for (int i = 0; i < rec.size(); ++i) {
            out += FormatFixed(rec.lonLat[static_cast<std::size_t>(2 * i)], 3);
            out += ' ';
            out += FormatFixed(rec.lonLat[static_cast<std::size_t>(2 * i + 1)], 3);
            out += "\r\n";
        }
    }
    return out;
}

BlnToolResult SplitWorldFile(const std::string& path) {
    BlnToolResult r;
    BlnData source;
    if (!ReadSource(path, source, r)) return r;
    const BlnSplit s = SplitPolygons(source);
    // The ANT file is written only if the ARK file was, yet pointsWritten counts both caps either
    // way.
    r.ok = WriteTarget(path, BlnNameWith(path, "ARK"), BlnFileText(kArcticHeader, s.arctic), r) &&
           WriteTarget(path, BlnNameWith(path, "ANT"), BlnFileText(kAntarcticHeader, s.antarctic), r);
    r.pointsWritten = PointCount(s.arctic) + PointCount(s.antarctic);
    return r;
}

BlnToolResult TransformWorldFile(const std::string& path) {
    BlnToolResult r;
    BlnData source;
    if (!ReadSource(path, source, r)) return r;
    const BlnData d = TransformPolygons360(source);
    // The header carries the converted bounds with one decimal, then the detail value.
    const std::string header = FormatFixed(d.west, 1) + "   " + FormatFixed(d.east, 1) + "   " +
                               FormatFixed(d.north, 1) + "   " + FormatFixed(d.south, 1) + "   " +
                               std::to_string(d.detail);
    r.ok = WriteTarget(path, BlnNameWith(path, "_360"), BlnFileText(header, d), r);
    r.pointsWritten = PointCount(d);
    return r;
}

}  // namespace nv
