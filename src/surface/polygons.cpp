/*
 * Reads BLN polygon files, caches the parsed result in memory and on disk, and draws it as the
 * base map of a MapFrame with a grid and labels. A BLN file has a header line with west, east,
 * north, south and detail, then records made of a point count and a code followed by that many
 * longitude/latitude lines. TPolygones is the shared map configuration: file, bounds, colours,
 * layer switches and an index of the folder's files; CurrentPolygons gives one process-wide
 * instance. InitMapConfig sets defaults, ScanBlnFiles fills the index, BlnFilesInArea and
 * MatchPolygonSetToMap pick the smallest indexed file that covers the map, and DrawBaseMap loads
 * and draws it. ExportBlnSection writes the points near the map to a new BLN file.
 */
#include "surface/polygons.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "foundation/dcolor.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/numeric.h"
#include "platform/filecache.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "surface/dmeticon.h"
#include "surface/dnav.h"

namespace nv {

namespace fs = std::filesystem;

namespace {

// Starting colour set that InitMapConfig copies into set1, set2 and current; each value is
// converted with Rgb::FromBgr.
constexpr MapColourSet kStartColours{Rgb::FromBgr(0x808080), Rgb::FromBgr(0x800000), Rgb::FromBgr(0x0000FF),
                                     Rgb::FromBgr(0x008000), Rgb::FromBgr(0x00FF00), Rgb::FromBgr(0x808080)};

// File names are native (UTF-8): only ASCII letters change case, so that the
// bytes of a multi-byte letter stay as they are.
std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Newline is absent because lines are already split at '\n'. '\r' counts as blank so the last word
// of a CRLF line ends cleanly.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits one line into its blank-separated words (views into the line).
int Words(const char* b, const char* e, std::string_view* out, int max) {
    // Stops after max words and ignores the rest of the line, so out needs room for max views. For
    // example "  12  9\r" gives the two words "12" and "9" and returns 2.
    int n = 0;
    while (b < e && n < max) {
        while (b < e && IsBlank(*b)) ++b;
        if (b >= e) break;
        const char* s = b;
        while (b < e && !IsBlank(*b)) ++b;
        out[n++] = std::string_view(s, static_cast<std::size_t>(b - s));
    }
    return n;
}

bool Number(std::string_view w, double& v) {
    // from_chars does not accept a leading '+', so it is dropped first.
    if (!w.empty() && w.front() == '+') w.remove_prefix(1);
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    // The whole word must be consumed and the value finite, so "1.5x", "inf" and "nan" are all
    // refused.
    return r.ec == std::errc() && r.ptr == w.data() + w.size() && std::isfinite(v);
}

// Used for the header fields, so an unreadable header number becomes 0 instead of failing the
// file.
double NumberOrZero(std::string_view w) {
    double v = 0;
    return Number(w, v) ? v : 0.0;
}

// A single shift of 360: 190 becomes -170 and -200 becomes 160, while 180 stays 180. Values beyond
// ±540 are not brought into range.
double Normalize180(double v) {
    if (v > 180) v -= 360;
    if (v < -180) v += 360;
    return v;
}

std::string Ln(int line) { return "line " + std::to_string(line) + ": "; }

std::string FileBase(const std::string& path) { return fs::path(path).stem().string(); }

// Grid step in degrees from the span shown: a latitude span of 20 gives 5, a longitude span of 8
// gives 2.
int LatStep(double span) { return span > 30 ? 10 : span > 15 ? 5 : span > 6 ? 2 : 1; }
int LonStep(double span) {
    return span > 60 ? 20 : span > 30 ? 10 : span > 12 ? 5 : span > 6 ? 2 : span > 2 ? 1 : 30;
}

std::string DegreeLabel(double v, char pos, char neg, bool noLetterAt180) {
    // The absolute value is rounded half-even; the letter comes from the sign. For example -45.4
    // gives "45" plus the negative letter. A value that rounds to 0 gets no letter, and neither
    // does 180 when noLetterAt180 is set (for longitudes).
    const int a = RoundHalfEven(std::fabs(v), 0);
    std::string s = std::to_string(a);
    if (a == 0 || (noLetterAt180 && a == 180)) return s;
    return s + (v > 0 ? pos : neg);
}

}  // namespace

// Never throws on bad data: each fault is appended to problems and parsing goes on. A record with
// any bad point, or one cut short by the end of the file, is dropped whole, while the records
// around it stay. usable turns true only when the header line is long enough.
BlnData ParseBln(const std::string& bytes) {
    BlnData d;
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    int lineNo = 0;
    // Returns the next line without its '\n' (a '\r' stays and is later treated as blank) and
    // counts lines from 1. A last line without a newline is still returned.
    auto nextLine = [&](const char*& b, const char*& e) {
        if (p >= end) return false;
        b = p;
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        e = nl ? nl : end;
        p = nl ? nl + 1 : end;
        ++lineNo;
        return true;
    };
    const char *b, *e;
    // Empty input gives a default BlnData: not usable and with no problems.
    if (!nextLine(b, e)) return d;
    const char* he = e;
    while (he > b && IsBlank(he[-1])) --he;
    // Trailing blanks do not count toward the minimum length. "0 10 60 50" has exactly 10
    // characters and passes.
    if (he - b < 10) {
        d.problems.push_back(Ln(1) + "header too short");
        return d;
    }
    std::string_view w[8];
    const int n = Words(b, he, w, 5);
    d.west = n > 0 ? NumberOrZero(w[0]) : 0;
    d.east = n > 1 ? NumberOrZero(w[1]) : 0;
    d.north = n > 2 ? NumberOrZero(w[2]) : 0;
    d.south = n > 3 ? NumberOrZero(w[3]) : 0;
    // Missing header words read as 0, and so do unreadable ones; the fifth word becomes the detail
    // level.
    d.detail = n > 4 ? TruncToInt(NumberOrZero(w[4]), 0) : 0;
    // Set even when the header numbers could not be read; only a short header line stops the file.
    d.usable = true;

    while (nextLine(b, e)) {
        const int k = Words(b, e, w, 3);
        if (k == 0) continue;  // blank line between records
        double cnt = 0, code = 0;
        const int headerLine = lineNo;
        // A header needs two numeric words and a count from 0 to 1e8. A bad header line is skipped
        // on its own, and the following lines are then tried as headers in turn.
        if (k < 2 || !Number(w[0], cnt) || !Number(w[1], code) || cnt < 0 || cnt > 1e8) {
            d.problems.push_back(Ln(headerLine) + "not a record header");
            continue;
        }
        BlnPolyline rec;
        rec.code = TruncToInt(code, 0);
        rec.firstLine = headerLine;
        // A fractional count such as 3.7 passes the check above and becomes 3 here.
        const int count = static_cast<int>(cnt);
        // Reserving is capped at 2^20 points, so a huge announced count cannot allocate far ahead
        // of the data that is actually present.
        rec.lonLat.reserve(static_cast<std::size_t>(std::min(count, 1 << 20)) * 2);
        bool bad = false;
        int read = 0;
        // A bad point line still counts toward read, so the record consumes exactly count lines.
        // Only its first bad point is reported.
        for (; read < count; ++read) {
            if (!nextLine(b, e)) break;
            double lon = 0, lat = 0;
            if (Words(b, e, w, 2) < 2 || !Number(w[0], lon) || !Number(w[1], lat)) {
                if (!bad) d.problems.push_back(Ln(lineNo) + "point of the record of line " +
                                               std::to_string(headerLine) + " is not two numbers");
                bad = true;
                continue;
            }
            rec.lonLat.push_back(lon);
            rec.lonLat.push_back(lat);
        }
        // The file ended before the announced count was reached; the record is reported and
        // dropped.
        if (read < count) {
            d.problems.push_back(Ln(headerLine) + "record announces " + std::to_string(count) + " points, file ends after " +
                                 std::to_string(read));
            bad = true;
        }
        if (!bad) d.records.push_back(std::move(rec));
    }
    return d;
}

namespace {

// Version of the polygon cache: raise it with every change of BlnData or the parser.
constexpr std::uint32_t kBlnCacheVersion = 1;

// The field order here must match ReadBlnPayload exactly; any change needs kBlnCacheVersion
// raised.
std::string BlnPayload(const BlnData& d) {
    platform::CacheWriter w;
    w.U32(d.usable ? 1 : 0);
    for (double v : {d.west, d.east, d.north, d.south}) w.F64(v);
    w.I32(d.detail);
    w.U32(static_cast<std::uint32_t>(d.records.size()));
    for (const BlnPolyline& r : d.records) {
        w.I32(r.code);
        w.I32(r.firstLine);
        w.Doubles(r.lonLat);
    }
    w.U32(static_cast<std::uint32_t>(d.problems.size()));
    for (const std::string& p : d.problems) w.Str(p);
    return w.Bytes();
}

// Returns false on any short or failed read. It also returns false when bytes are left over, since
// AtEnd is required. On false, d may be partly filled and the caller discards it.
bool ReadBlnPayload(const std::string& payload, BlnData& d) {
    platform::CacheReader r(payload);
    d.usable = r.U32() != 0;
    for (double* v : {&d.west, &d.east, &d.north, &d.south}) *v = r.F64();
    d.detail = r.I32();
    const std::uint32_t n = r.U32();
    // A count larger than the payload's byte size cannot be genuine, so it is refused before
    // resize can allocate for it.
    if (!r.Ok() || n > payload.size()) return false;
    d.records.resize(n);
    for (BlnPolyline& rec : d.records) {
        rec.code = r.I32();
        rec.firstLine = r.I32();
        rec.lonLat = r.Doubles();
        if (!r.Ok()) return false;
    }
    const std::uint32_t problems = r.U32();
    if (!r.Ok() || problems > payload.size()) return false;
    d.problems.resize(problems);
    for (std::string& p : d.problems) p = r.Str();
    return r.AtEnd();
}

// The parsed file from its cache beside it while that matches, else parsed and
// cached; null when the file cannot be read.
std::shared_ptr<const BlnData> ParseBlnCached(const std::string& path) {
    std::string payload;
    BlnData d;
    // Cache hit: no parsing. A miss or an unreadable payload falls through and the source is
    // parsed again.
    if (platform::ReadFileCache(path, "bln", kBlnCacheVersion, payload) && ReadBlnPayload(payload, d))
        return std::make_shared<const BlnData>(std::move(d));
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) return nullptr;
    auto parsed = std::make_shared<const BlnData>(ParseBln(bytes));
    // The cache is written even when the parse found problems, so those problems come back from
    // the cache as well.
    platform::WriteFileCache(path, "bln", kBlnCacheVersion, bytes, BlnPayload(*parsed));
    return parsed;
}

}  // namespace

// Keeps a process-wide in-memory cache keyed by the path string. An entry is reused only while the
// file's modification time and size both match. A file whose time or size cannot be read gives
// null. Entries are replaced, never removed.
std::shared_ptr<const BlnData> LoadBlnFile(const std::string& path) {
    struct Entry {
        fs::file_time_type time;
        std::uintmax_t size = 0;
        std::shared_ptr<const BlnData> data;
    };
    static std::mutex mutex;
    static std::map<std::string, Entry> cache;
    std::error_code ec;
    const auto time = fs::last_write_time(path, ec);
    if (ec) return nullptr;
    const auto size = fs::file_size(path, ec);
    if (ec) return nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Only the lookup holds the lock. Parsing runs unlocked, so two threads may parse the same
        // file at once and the later store wins. Returned pointers stay valid even after their
        // entry is replaced.
        const auto it = cache.find(path);
        if (it != cache.end() && it->second.time == time && it->second.size == size) return it->second.data;
    }
    auto data = ParseBlnCached(path);
    if (!data) return nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    cache[path] = Entry{time, size, data};
    return data;
}

// Function-local static, built on first call. Access to its fields is not locked.
TPolygones& CurrentPolygons() {
    static TPolygones config;
    return config;
}

// Whole-world bounds of ±180 longitude and ±80 latitude, with centre meridian 0 and the kPlatt
// projection.
void DefaultMapBounds(TPolygones& config, MapFrame& frame) {
    config.west = -180;
    config.east = 180;
    config.north = 80;
    config.south = -80;
    config.detail = 0;
    frame.SetDefaultBounds(MapBounds{-180, 180, 80, -80});
    frame.setCentreMeridian(0);
    frame.setReferenceEast(180);
    frame.SetProjection(kPlatt);
}

bool UseHomeBlnFolder(TPolygones& config) { return UseBlnFolder(config, platform::ResolvePath("bln")); }

bool UseBlnFolder(TPolygones& config, const std::string& dir) {
    // The folder pattern is set first, so a folder without a world file leaves config naming just
    // the pattern, whose FileBase is "*".
    config.polygonFile = (fs::path(dir) / "*.bln").string();
    std::error_code ec;
    std::vector<std::string> worlds;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // Only the name's prefix and extension are compared case-blind. An unreadable folder sets
        // ec and yields no entries, so the function returns false.
        if (LowerAscii(name).rfind("world", 0) == 0 && LowerAscii(e.path().extension().string()) == ".bln")
            worlds.push_back(e.path().string());
    }
    // The sort is byte order, so "World2.bln" comes before "world.bln".
    std::sort(worlds.begin(), worlds.end());
    if (worlds.empty()) return false;
    config.polygonFile = worlds.front();
    config.name = fs::path(worlds.front()).filename().string();
    return true;
}

// Resets the switches and colours. An existing concrete polygonFile is kept with the bounds
// untouched; otherwise the home bln folder is searched and default bounds are applied. mode is
// assigned directly, so mapBackground is not updated here.
void InitMapConfig(TPolygones& config, MapFrame& frame, bool whiteBackground) {
    config.autoChoice = true;
    config.thickLines = false;
    config.tickmarks = true;
    config.rivers = config.boundaries = config.secondBoundaries = true;
    config.thirdBoundaries = false;
    config.index.clear();
    config.windowWidth = frame.width();
    config.windowHeight = frame.height();
    config.detail = 0;
    if (whiteBackground) {
        config.background1 = Rgb{255, 255, 255};
        config.background2 = Rgb{192, 192, 192};
    } else {
        config.background1 = config.background2 = Rgb{0, 0, 0};
    }
    config.set1 = config.set2 = kStartColours;
    config.current = kStartColours;
    const std::string base = FileBase(config.polygonFile);
    if (!config.polygonFile.empty() && base != "*") {
        config.mode = 1;
        return;
    }
    UseHomeBlnFolder(config);
    DefaultMapBounds(config, frame);
    frame.SetMapBounds(config.west, config.east, config.north, config.south);
    config.mode = 1;
}

void SetMapColourMode(TPolygones& config, int mode) {
    // A negative mode restores the mode saved by the last switch to mode 0. For example, going 2 →
    // 0 → -1 returns to set2.
    if (mode < 0) mode = config.savedMode;
    if (mode == 0) {
        config.savedMode = config.mode;
        // Mode 0 is black on white: every colour in the set becomes black.
        config.mapBackground = Rgb{255, 255, 255};
        const Rgb k{0, 0, 0};
        config.current = MapColourSet{k, k, k, k, k, k};
    } else if (mode == 2) {
        config.mapBackground = config.background2;
        config.current = config.set2;
    } else {
        // Any mode other than 0 or 2 is treated as 1.
        mode = 1;
        config.mapBackground = config.background1;
        config.current = config.set1;
    }
    Rgb old;
    // The previous colour scheme returned in old is not used.
    SetColorScheme(old, config.mapBackground);
    config.mode = mode;
}

void GetMapWindowSize(const TPolygones& config, int& width, int& height) {
    width = config.windowWidth;
    height = config.windowHeight;
}

// Rebuilds the index from the folder of polygonFile, up to kMaxFiles files, in directory iteration
// order. Files named antar*, arktis or arctic (case-blind) are left out. So is any file whose
// first line lacks four numbers.
void ScanBlnFiles(TPolygones& config) {
    config.index.clear();
    const fs::path dir = fs::path(config.polygonFile).parent_path();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (static_cast<int>(config.index.size()) >= TPolygones::kMaxFiles) break;
        if (LowerAscii(e.path().extension().string()) != ".bln") continue;
        const std::string base = LowerAscii(e.path().stem().string());
        if (base.rfind("antar", 0) == 0 || base == "arktis" || base == "arctic") continue;
        // getline keeps a trailing '\r', which Words then treats as blank.
        std::ifstream in(e.path(), std::ios::binary);
        std::string line;
        if (!in || !std::getline(in, line)) continue;
        std::string_view w[4];
        double v[4];
        if (Words(line.data(), line.data() + line.size(), w, 4) < 4) continue;
        bool ok = true;
        for (int i = 0; i < 4; ++i) ok = ok && Number(w[i], v[i]);
        if (!ok) continue;
        BLNRecord r;
        r.fileName = e.path().filename().string();
        // Both longitudes are shifted into ±180 once; rawEast keeps the file's own east for
        // setReferenceEast.
        r.west = Normalize180(v[0]);
        r.rawEast = v[1];
        r.east = Normalize180(v[1]);
        r.north = v[2];
        r.south = v[3];
        config.index.push_back(r);
    }
}

// Picks the indexed file with the smallest box that contains the requested area. On success it
// points config at that file and normalizes the in/out longitudes through the frame. It returns
// false, with fileChosen false, when autoChoice is off, the projection is kPolar, or no file fits.
bool BlnFilesInArea(TPolygones& config, MapFrame& frame, double& west, double& east, double& south,
                    double& north) {
    config.fileChosen = false;
    if (!config.autoChoice || frame.projection() == kPolar) return false;
    // Unlike Normalize180, 180 maps to -180 here.
    auto into180 = [](double v) {
        if (v >= 180) v -= 360;
        if (v < -180) v += 360;
        return v;
    };
    const double w = into180(west), e = into180(east);
    // longitudes continued over 180 so that a range over the date line is increasing
    const double aw = w, ae = e < w ? e + 360 : e;
    double best = 9999999999.0;
    const BLNRecord* pick = nullptr;
    for (const auto& f : config.index) {
        if (!(f.north >= north && f.south <= south)) continue;
        const double fw = f.west, fe = f.east < f.west ? f.east + 360 : f.east;
        // A file from 160 to -160 (fw 160, fe 200) contains 170..190 by the first test. The
        // shifted tests cover requests on the other side: -175..-165 fits the same file because
        // 185..195 lies inside 160..200.
        bool contains = (fw <= aw && ae <= fe) || (fw <= aw + 360 && ae + 360 <= fe) ||
                        (fw + 360 <= aw && ae <= fe + 360);
        if (!contains) continue;
        // Box size is longitude span times latitude extent: 160..-160 spanning 40 degrees over
        // 50..30 gives 800.
        double span = f.east - f.west;
        if (span < 0) span += 360;
        const double size = span * (f.north - f.south);
        if (size < best) {
            best = size;
            pick = &f;
        }
    }
    if (pick == nullptr) return false;
    config.polygonFile = (fs::path(config.polygonFile).parent_path() / pick->fileName).string();
    config.west = pick->west;
    config.east = pick->east;
    config.north = pick->north;
    config.south = pick->south;
    frame.setReferenceEast(pick->rawEast);
    frame.NormalizeLon(config.west);
    frame.NormalizeLon(config.east);
    frame.NormalizeLon(west);
    frame.NormalizeLon(east);
    config.name = pick->fileName;
    config.fileChosen = true;
    return true;
}

// Takes the name, or else the file's stem, and cuts it at the first space or dot. It then
// upper-cases ASCII letters and tests for a non-empty substring of "WELTWORLD". So "world.bln" and
// "Welt 2" qualify, while "europe.bln" does not.
bool IsWorldMap(const TPolygones& config) {
    std::string first = config.name.empty() ? FileBase(config.polygonFile) : config.name;
    const auto cut = first.find_first_of(" .");
    first = first.substr(0, cut);
    for (char& c : first)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return !first.empty() && std::string("WELTWORLD").find(first) != std::string::npos;
}

// If the frame's bounds differ from the polygon set's bounds in any way (exact comparison), the
// frame takes the set's bounds and nothing else happens. Otherwise the area grown by 0.1 degrees
// is offered to BlnFilesInArea, and the grown copies are then discarded. If no file is chosen and
// the set spans more than 359 degrees of longitude, the projection becomes kPlatt.
void MatchPolygonSetToMap(TPolygones& config, MapFrame& frame) {
    if (frame.west() != config.west || frame.east() != config.east || frame.north() != config.north ||
        frame.south() != config.south) {
        frame.SetMapBounds(config.west, config.east, config.north, config.south);
        return;
    }
    double w = frame.west() - 0.1, e = frame.east() + 0.1, s = frame.south() - 0.1, n = frame.north() + 0.1;
    if (config.autoChoice && BlnFilesInArea(config, frame, w, e, s, n)) return;
    if (config.east - config.west > 359) frame.SetProjection(kPlatt);
}

// kStereo and kPolar are replaced by kPlatt for a world file and by kMercator for any other file.
void AdjustProjection(TPolygones& config, MapFrame& frame) {
    MatchPolygonSetToMap(config, frame);
    if (frame.projection() == kStereo || frame.projection() == kPolar)
        frame.SetProjection(IsWorldMap(config) ? kPlatt : kMercator);
}

namespace {

// The polygon map of a folder the user chose: the one of the name in use, else its
// first "world*" map, else its first map in name order (case-blind); empty without one.
std::string PolygonMapInFolder(const std::string& dir, const std::string& name) {
    std::error_code ec;
    std::vector<std::string> maps;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        // Only regular files with a .bln extension (case-blind) count.
        if (LowerAscii(e.path().extension().string()) != ".bln" || !e.is_regular_file(ec)) continue;
        const std::string file = e.path().filename().string();
        // An exact (case-blind) match with the current name ends the search before any sorting.
        if (LowerAscii(file) == LowerAscii(name)) return e.path().string();
        maps.push_back(file);
    }
    if (maps.empty()) return {};
    // Byte-order sort, then the first name starting with "world" in any case.
    std::sort(maps.begin(), maps.end());
    const auto world = std::find_if(maps.begin(), maps.end(),
                                    [](const std::string& m) { return LowerAscii(m).rfind("world", 0) == 0; });
    return (fs::path(dir) / (world != maps.end() ? *world : maps.front())).string();
}

}  // namespace

// Loops until the user cancels, which returns false, or chooses a usable folder. On success it
// marks the polygon set as changed, so the next DrawBaseMap runs MatchPolygonSetToMap. The index
// is rebuilt only when the folder differs from the old one (lexical path comparison).
bool SelectBlnDir(TPolygones& config, MapFrame& frame, platform::Prompter& prompter) {
    const fs::path oldDir = fs::path(config.polygonFile).parent_path();
    const std::string name = fs::path(config.polygonFile).filename().string();
    // A folder without a polygon map is refused, and the chooser asks again.
    std::string dir = oldDir.string(), map;
    for (;;) {
        dir = prompter.ChooseDirectory(GetLangText(662), dir);
        if (dir.empty()) return false;
        // The folder goes into the settings file, which holds Windows-1252 text only.
        if (const std::string why = Cp1252Refusal(platform::ToProgramPath(dir)); !why.empty()) {
            prompter.Message(why, platform::MessageKind::Warning);
            continue;
        }
        map = PolygonMapInFolder(dir, name);
        if (!map.empty()) break;
        prompter.Message(GetLangText(8350) + "\n" + dir, platform::MessageKind::Warning);
    }
    frame.setPolygonSetChanged(true);
    config.polygonFile = map;
    config.name = fs::path(map).filename().string();
    if (fs::path(dir) != oldDir) ScanBlnFiles(config);
    return true;
}

void DrawSelectionOutline(TPolygones& config, MapFrame& frame, Canvas* overlay, int x, int y) {
    (void)overlay;  // the overlay is simply cleared by the window; nothing to erase on the map
    // The call is told apart by (x, y). The pair 9999, 9999 widens the selection to twice the map
    // size around its start. A click on the start point itself narrows it to half the map size.
    // Any other pair is the dragged corner.
    const Point s = frame.SelectionStart();
    const int w = frame.width(), h = frame.height();
    if (x == 9999 && y == 9999) {
        frame.StartMapSelection(s.x - w, s.y - h, true);
        frame.SetSelectionCorner(s.x + w, s.y + h);
        double we, ea, no, so;
        frame.DrawMapSelection(we, ea, no, so);
        const double span = ea - we;
        const bool inside = we >= config.west && ea <= config.east && no <= config.north && so >= config.south;
        // For a polygon set wider than 350 degrees, the new area must stay within the set's
        // bounds, and its longitude span must lie between 1 and 360; otherwise the frame falls
        // back to the set's bounds.
        if ((config.east - config.west > 350 && !inside) || !(span >= 1 && span <= 360)) {
            frame.SetMapBounds(config.west, config.east, config.north, config.south);
            return;
        }
    } else if (x == s.x && y == s.y) {
        frame.StartMapSelection(s.x - w / 4, s.y - h / 4, true);
        frame.SetSelectionCorner(s.x + w / 4, s.y + h / 4);
    } else {
        frame.SetSelectionCorner(x, y);
    }
    double we, ea, no, so;
    frame.DrawMapSelection(we, ea, no, so);
    // Latitudes are clamped to ±89 for these two projections.
    if (frame.projection() == kPlatt || frame.projection() == kMercator) {
        no = std::min(no, 89.0);
        so = std::max(so, -89.0);
    }
    const int p = frame.projection();
    if (p == kStereo) {
        // The middle of the rectangle becomes the middle of the map; its edge nearer
        // the pole the map's edge there, its far edge the opposite edge.
        const Point a = frame.SelectionStart(), b = frame.SelectionCorner();
        const int xm = (a.x + b.x) / 2, top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
        // A hemisphere of -1 means south; any other value is treated as north.
        const bool north = frame.hemisphere() != -1;
        double lon = 0, lat = 0, nearLat = 0, farLat = 0;
        frame.XY2LatLon(lon, nearLat, xm, north ? top : bottom);
        frame.XY2LatLon(lon, farLat, xm, north ? bottom : top);
        frame.XY2LatLon(lon, lat, xm, (top + bottom) / 2);
        // The bounds change only when all three converted values are finite.
        if (std::isfinite(lon) && std::isfinite(nearLat) && std::isfinite(farLat)) {
            frame.setCentreMeridian(lon);
            (north ? no : so) = nearLat;
            (north ? so : no) = frame.StereoFarBound(nearLat, farLat, 1);
        }
    }
    // The bounds are stored first, then the same projection is applied again to them, and then a
    // file for the new area is looked for.
    frame.SetBoundsOnly(we, ea, no, so);
    frame.setReferenceEast(ea);
    frame.SetProjection(p);
    BlnFilesInArea(config, frame, we, ea, so, no);
    if (frame.projection() == kPlatt) frame.SetProjection(kMercator);
}

namespace {

struct LayerPen {
    bool draw = true;
    Rgb colour;
};

// The last digit of |code| chooses the layer: 9 is coast, 1 to 4 are rivers, boundaries, second
// and third boundaries. Other digits keep the colour left by the previous record. The tens digit
// hides finer features once the thinning step t grows; for example code 14 is hidden when t > 3.
// Layers 1 to 4 draw only when there is no detail level (d is 0) or t < d-1: with d=5 and t=4 they
// are hidden.
void SetBlnLayerPen(TPolygones& config, int code, int t, int d, LayerPen& pen) {
    pen.draw = true;
    const int last = std::abs(code) % 10;
    const int rank = (std::abs(code) / 10) % 10;
    const bool allowed = d == 0 || t < d - 1;
    switch (last) {
        case 9:
            pen.colour = config.current.coast;
            break;
        case 1:
        case 2:
        case 3:
        case 4: {
            // Recorded even when the layer is switched off, so layerSeen tells which layers the
            // file holds.
            config.layerSeen[last - 1] = true;
            const bool on[4] = {config.rivers, config.boundaries, config.secondBoundaries, config.thirdBoundaries};
            const Rgb colours[4] = {config.current.river, config.current.boundary, config.current.second,
                                    config.current.third};
            if (on[last - 1] && allowed)
                pen.colour = colours[last - 1];
            else
                pen.draw = false;
            break;
        }
        default:
            break;
    }
    if (d > 0 && ((rank == 1 && t > 3) || (rank == 2 && t > 2) || (rank == 3 && t >= 2))) pen.draw = false;
}

void DrawGrid(TPolygones& config, MapFrame& frame, Canvas& canvas) {
    const int proj = frame.projection();
    const bool polar = proj == kStereo || proj == kPolar;
    // kPolar always uses 30-degree meridians and 10-degree parallels.
    const int lonStep = proj == kPolar ? 30 : LonStep(frame.lonSpan());
    const int latStep = proj == kPolar ? 10 : LatStep(std::fabs(frame.latSpan()));
    canvas.SetPen(config.current.tickmark, 1, PenStyle::Solid);
    std::vector<double> lats;
    // Parallels run from near config.north down to config.south; values beyond ±90 are dropped.
    for (double lat = latStep * TruncToInt(config.north / latStep, 0); lat >= config.south; lat -= latStep)
        if (std::fabs(lat) <= 90) lats.push_back(lat);
    std::vector<double> lons;
    if (polar) {
        // 180 is left out because it would repeat -180. A 30-degree step gives 12 meridians.
        for (double lon = -180; lon < 179; lon += lonStep) lons.push_back(lon);
    } else {
        // East is continued over the date line, and values beyond 180 are folded back: west 170
        // and east -170 with step 5 give 170, 175, 180, -175, -170.
        const double eastEnd = config.east < config.west ? config.east + 360 : config.east;
        for (double lon = lonStep * TruncToInt(config.west / lonStep, 0); lon <= eastEnd; lon += lonStep)
            lons.push_back(lon > 180 ? lon - 360 : lon);
    }
    double dist, course;
    if (polar) {
        for (double lat : lats) {
            if (std::fabs(lat) >= 90) continue;
            // Each parallel is drawn as four 90-degree rhumb-line pieces.
            for (int q = 0; q < 4; ++q)
                DrawGeoLine(frame, kRhumbLine, dist, course, static_cast<int>(config.current.tickmark.ToBgr()), canvas,
                            10, lat, q * 90.0, lat, (q + 1) * 90.0);
        }
        for (double lon : lons) {
            double a, b;
            // Meridians cover the set's latitudes on kStereo. On kPolar they cover the southern
            // half when the map's north is at most 60, else the northern half.
            if (proj == kStereo) {
                a = std::clamp(config.south, -90.0, 90.0);
                b = std::clamp(config.north, -90.0, 90.0);
            } else if (frame.north() <= 60) {
                a = -89.9;
                b = 0;
            } else {
                a = 0;
                b = 89.9;
            }
            DrawGeoLine(frame, kRhumbLine, dist, course, static_cast<int>(config.current.tickmark.ToBgr()), canvas, 10,
                        a, lon, b, lon);
        }
    } else {
        // Crosses mark the grid intersections inside the map. For example, width 800 with a
        // 10-degree step gives c 150 and half 6, a cross 13 pixels wide.
        const int c = lonStep <= 2 ? 100 : lonStep == 5 ? 125 : lonStep == 10 ? 150 : lonStep == 20 ? 175 : 200;
        const int half = 1 + frame.width() / c;
        for (double lat : lats)
            for (double lon : lons) {
                int x, y;
                frame.LatLon2XY(x, y, lon, lat);
                if (!frame.PointInMap(x, y, 0)) continue;
                canvas.Line(x - half, y, x + half + 1, y);
                canvas.Line(x, y - half, x, y + half + 1);
            }
    }

    // labels
    const int size = lonStep <= 5 ? 16 : lonStep == 10 ? 14 : lonStep == 20 ? 10 : 8;
    FontSpec font = canvas.Font();
    const FontSpec oldFont = font;
    font.name = "Times New Roman";
    font.size = size;
    font.bold = false;
    font.color = config.current.tickmark;
    canvas.SetFont(font);
    const int bg = static_cast<int>(config.mapBackground.ToBgr());
    if (!polar) {
        std::vector<std::pair<int, double>> rows, cols;
        for (double lat : lats) {
            int x, y;
            frame.LatLon2XY(x, y, frame.west() + frame.lonSpan() / 2, lat);
            // A parallel is labelled only when its row, taken at the map's middle longitude, lies
            // inside the map at the left edge. Meridian labels are placed the same way along the
            // top.
            if (frame.PointInMap(frame.offsetX() + 1, y, 0)) rows.push_back({y, lat});
        }
        for (double lon : lons) {
            int x, y;
            frame.LatLon2XY(x, y, lon, (frame.north() + frame.south()) / 2);
            if (frame.PointInMap(x, frame.offsetY() + 1, 0)) cols.push_back({x, lon});
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // With five or more labels every second one is skipped. The equator is never labelled,
            // while meridian 0 is, as "0".
            if (rows.size() >= 5 && i % 2 == 1) continue;
            if (rows[i].second == 0) continue;
            DrawTextLabel(canvas, frame.offsetX() + size, rows[i].first, DegreeLabel(rows[i].second, 'N', 'S', false),
                          0, 1, bg);
        }
        for (std::size_t i = 0; i < cols.size(); ++i) {
            if (cols.size() >= 5 && i % 2 == 1) continue;
            DrawTextLabel(canvas, cols[i].first, frame.offsetY() + 2 * size,
                          DegreeLabel(cols[i].second, 'E', 'W', true), 1, 1, bg);
        }
    } else {
        for (std::size_t r = 0; r < lats.size(); ++r)
            for (std::size_t c = 0; c < lons.size(); ++c) {
                // Checkerboard by 1-based row and column: kStereo puts latitude labels on even
                // columns of odd rows and longitude labels on odd columns of even rows. kPolar
                // does the reverse.
                const bool evenCol = (c + 1) % 2 == 0, evenRow = (r + 1) % 2 == 0;
                int x, y;
                frame.LatLon2XY(x, y, lons[c], lats[r]);
                if (!frame.PointInMap(x, y, 0)) continue;
                if ((proj == kStereo && evenCol && !evenRow) || (proj == kPolar && !evenCol && evenRow))
                    DrawTextLabel(canvas, x, y, DegreeLabel(lats[r], 'N', 'S', false), 1, 1, bg);
                else if ((proj == kPolar && evenCol && !evenRow) || (proj == kStereo && !evenCol && evenRow))
                    DrawTextLabel(canvas, x, y, DegreeLabel(lons[c], 'E', 'W', true), 1, 1, bg);
            }
    }
    // Restores the caller's font, which was changed for the labels.
    canvas.SetFont(oldFont);
}

}  // namespace

// Loads the current polygon file and takes its header bounds and detail into config. It chooses a
// projection from the header's latitudes and matches the frame to the set. It then draws every
// visible record as polylines, followed by the grid and the frame rectangle. A missing or unusable
// file only resets to the default bounds.
void DrawBaseMap(TPolygones& config, MapFrame& frame, Canvas& canvas, int penWidth) {
    for (bool& s : config.layerSeen) s = false;
    config.problems.clear();
    if (frame.projection() == kPlatt && frame.north() < 80 && frame.south() > -80) frame.SetProjection(kMercator);
    // Consecutive points more than a quarter of the map width apart are not joined, so lines do
    // not cross the map at the date line.
    const int jump = frame.width() / 4;

    const auto data = LoadBlnFile(config.polygonFile);
    if (!data || !data->usable) {
        // A warning appears only when the named file exists but cannot be read; the "*" pattern
        // and missing files stay silent.
        if (!data && FileBase(config.polygonFile) != "*" && fs::exists(config.polygonFile)) {
            config.problems.push_back("cannot read " + config.polygonFile);
            if (IsInteractive()) platform::CurrentPrompter().Message(GetLangText(663), platform::MessageKind::Warning);
        }
        else if (data)
            config.problems = data->problems;
        DefaultMapBounds(config, frame);
        return;
    }
    config.problems = data->problems;
    config.west = data->west;
    config.east = data->east;
    config.north = data->north;
    config.south = data->south;
    config.detail = data->detail;
    // A map moved over the date line keeps its own east: the file's longitudes are
    // taken around the map's middle then.
    const double mapEast = frame.east();
    frame.setReferenceEast(mapEast > data->east && mapEast < 999 ? mapEast : data->east);
    const bool polarFile = data->north >= 90 || data->south <= -90;
    // A header latitude of exactly ±90 selects kPolar; one beyond ±90 selects kStereo.
    if (data->north == 90 || data->south == -90)
        frame.SetProjection(kPolar);
    else if (data->north > 90 || data->south < -90)
        frame.SetProjection(kStereo);
    // Only a polar file names the hemisphere: a world file (south -89) would
    // otherwise turn every northern polar map into a southern one.
    if (polarFile && (frame.projection() == kPolar || frame.projection() == kStereo))
        frame.setHemisphere(data->south < 0 ? -1 : 1);

    // World-wide files get projection-specific bounds: polar sets keep only their hemisphere's
    // cap, down to 55 north or -20 south for a polar file.
    if (data->east - data->west > 350) {
        const bool north = frame.hemisphere() != -1;
        switch (frame.projection()) {
            case kPlatt:
                frame.setPolygonSetChanged(true);
                break;
            case kMercator:
                if (frame.north() == 89 || frame.south() == -89)
                    frame.SetProjection(kPlatt);
                else if (polarFile)
                    frame.SetBoundsOnly(frame.west(), frame.east(), 80, -80);
                break;
            case kStereo:
                if (north) {
                    config.north = 95;
                    config.south = polarFile ? 55 : 30;
                } else {
                    config.south = -95;
                    config.north = polarFile ? -20 : -10;
                }
                break;
            case kPolar:
                if (north) {
                    config.north = 90;
                    config.south = polarFile ? 55 : 30;
                } else {
                    config.south = -90;
                    config.north = polarFile ? -20 : -30;
                }
                break;
        }
    }
    frame.SetDefaultBounds(MapBounds{-180, 180, 80, -80});
    if (!config.autoChoice && (frame.north() > config.north || frame.south() < config.south))
        frame.SetMapBounds(config.west, config.east, config.north, config.south);
    if (frame.polygonSetChanged()) MatchPolygonSetToMap(config, frame);
    frame.setPolygonSetChanged(false);
    frame.SetProjection(frame.projection());

    const int d = config.detail;
    int t = 1;
    if (d > 0) {
        // Thinning step from the zoom: a file 180 degrees tall with detail 5 on a map 60 degrees
        // tall gives r 3 and t max(1, 5-9) = 1, which keeps every point. On a map 180 degrees
        // tall, r is 1 and t is 4.
        const int r = RoundHalfEven((data->north - data->south) / (frame.north() - frame.south()), 0);
        t = std::max(1, d - r * r);
    }

    const int width = penWidth * (config.thickLines ? 2 : 1);
    LayerPen pen;
    pen.colour = config.current.coast;
    std::vector<Point> run;
    run.reserve(4096);
    auto flush = [&]() {
        if (run.size() > 1) canvas.Polyline(run);
        run.clear();
    };
    const int W = frame.width(), H = frame.height(), ox = frame.offsetX(), oy = frame.offsetY();
    for (const auto& rec : data->records) {
        SetBlnLayerPen(config, rec.code, t, d, pen);
        const int count = rec.size();
        // A record with no more points than t is skipped: with t=4, a three-point record is not
        // drawn.
        if (!pen.draw || count <= t) continue;
        canvas.SetPen(pen.colour, width, PenStyle::Solid);
        bool down = false;
        // Starts beyond kUnshown so the first point can never equal it.
        Point prev{kUnshown + 1, kUnshown + 1};
        for (int i = 1; i <= count; ++i) {
            // Keeps every t-th point plus the first and the last: with t=4 and 10 points, that is
            // points 1, 4, 8 and 10.
            if (!(i % t == 0 || i == 1 || i == count)) continue;
            double lon = rec.lonLat[static_cast<std::size_t>(2 * (i - 1))];
            const double lat = rec.lonLat[static_cast<std::size_t>(2 * (i - 1) + 1)];
            frame.NormalizeLon(lon);
            int x, y;
            frame.LatLon2XY(x, y, lon, lat);
            if (std::abs(x) >= kUnshown || std::abs(y) >= kUnshown) {
                // beyond the equator of a polar map: no place to draw to, clamped it
                // would be a corner of the map (the pen goes up)
                flush();
                down = false;
                prev = Point{x, y};
                continue;
            }
            const bool inside = frame.PointInMap(x, y, -100);
            // An outside point that follows a drawn point is clamped to the map's frame, so the
            // line ends at the edge.
            if (!inside && down) {
                x = std::clamp(x, ox, ox + W);
                y = std::clamp(y, oy, oy + H);
            }
            // Repeated pixels are skipped, except in two-point records so that they still draw.
            if (x == prev.x && y == prev.y && count != 2) continue;
            if (!down || std::abs(x - prev.x) > jump) flush();
            run.push_back(Point{x, y});
            // A run that reached an outside point ends with it. The next inside point starts a new
            // run without a line back from the edge; a lone unclamped outside point is flushed
            // with fewer than two points and draws nothing.
            if (!inside) {
                // the pen goes up: keep what was drawn, start over at the next point
                flush();
            }
            down = inside;
            prev = Point{x, y};
        }
        flush();
    }
    if (config.tickmarks) DrawGrid(config, frame, canvas);
    canvas.SetPen(config.current.tickmark, 1, PenStyle::Solid);
    DrawFrameRect(canvas, ox, oy, ox + W - 1, oy + H - 1);
}

// Writes the points within the map grown by a twentieth of its span on each side. A map from 0 to
// 20 degrees of longitude keeps longitudes strictly between -1 and 21. Each record is split into
// runs of consecutive points inside that area, and runs of two or more points become records of
// their own. The header holds the map's unmargined bounds and the detail divided by the zoom ratio
// r.
bool ExportBlnSection(const TPolygones& config, const MapFrame& frame, const std::string& outputPath) {
    const auto data = LoadBlnFile(config.polygonFile);
    if (!data || !data->usable || outputPath.empty()) return false;
    const double lonMargin = (frame.east() - frame.west()) / 20, latMargin = (frame.north() - frame.south()) / 20;
    const double w = frame.west() - lonMargin, e = frame.east() + lonMargin;
    const double n = frame.north() + latMargin, s = frame.south() - latMargin;
    const int r = RoundHalfEven((data->north - data->south) / (frame.north() - frame.south()), 0);
    const int detail = r != 0 ? data->detail / r : data->detail;
    // Left-pads to the width and never cuts a longer value.
    auto pad = [](std::string v, std::size_t width) { return v.size() < width ? std::string(width - v.size(), ' ') + v : v; };
    std::string out = pad(FormatFixed(frame.west(), 1), 8) + pad(FormatFixed(frame.east(), 1), 8) +
                      pad(FormatFixed(frame.north(), 1), 8) + pad(FormatFixed(frame.south(), 1), 8) +
                      pad(std::to_string(detail), 4) + "\r\n";
    for (const auto& rec : data->records) {
        // Codes up to 100 get one decimal in 6 columns, codes up to 200 two decimals in 7 columns,
        // and higher codes three decimals in 8 columns.
        const int decimals = rec.code <= 100 ? 1 : rec.code <= 200 ? 2 : 3;
        const std::size_t fw = rec.code <= 100 ? 6 : rec.code <= 200 ? 7 : 8;
        std::vector<std::string> runLines;
        auto flushRun = [&]() {
            if (runLines.size() > 1) {
                std::string code = pad(std::to_string(rec.code), 4);
                // Code 1009 becomes " 1009", so a count of 12 gives the header "12 1009".
                if (code.front() != ' ') code = " " + code;  // keep count and code apart
                out += pad(std::to_string(runLines.size()), 2) + code + "\r\n";
                for (const auto& l : runLines) out += l;
            }
            runLines.clear();
        };
        for (int i = 0; i < rec.size(); ++i) {
            double lon = rec.lonLat[static_cast<std::size_t>(2 * i)];
            const double lat = rec.lonLat[static_cast<std::size_t>(2 * i + 1)];
            frame.NormalizeLon(lon);
            if (w < lon && lon < e && s < lat && lat < n && lat < 90) {
                // a latitude below 90 never fills its field, so the two numbers stay apart
                runLines.push_back(pad(FormatFixed(lon, decimals), fw) + pad(FormatFixed(lat, decimals), fw) +
                                   "\r\n");
            } else {
                flushRun();  // leaving the area ends the piece: no line across the gap
            }
        }
        flushRun();
    }
    // Returns false when the file cannot be saved; nothing is written when the data cannot be
    // loaded or the path is empty.
    return platform::SaveFileAtomically(outputPath, out);
}

bool ExportBlnSection(const TPolygones& config, const MapFrame& frame, platform::Prompter& prompter,
                      const std::string& caption) {
    // Opens the chooser in the polygon file's folder; an empty answer (cancel) returns false.
    const std::string dir = fs::path(config.polygonFile).parent_path().string();
    const std::string out = prompter.ChooseFile(caption, dir, "bln (*.bln)", true, "*");
    if (out.empty()) return false;
    return ExportBlnSection(config, frame, out);
}

}  // namespace nv
