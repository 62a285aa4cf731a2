/*
 * Keeps a process-wide list of picture maps, each read from a definition line in the .cfg files of
 * the picture folder: name, picture file, bounds, projection, centre meridian and pixel size. The
 * list's 1-based index selects the map that ActivateMap and ReadPictureMap apply to the map frame
 * and load. ArrangeMapList links every map to neighbours in eight directions, and MapCoversArea
 * picks a map to zoom to; both consider only maps of the list's chosen width. LoadMapList rebuilds
 * the list and its neighbours, and SaveMapList appends the current frame as a new definition and
 * reloads. ReadMapConfig and WriteMapIniSection read and write the "[MAP]" section of the INI
 * file.
 */
#include "surface/mapdefs.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "foundation/dcolor.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/gifservices.h"
#include "foundation/mapcfgjoin.h"
#include "foundation/numeric.h"
#include "platform/nativefile.h"
#include "platform/clock.h"
#include "platform/jpeg.h"
#include "platform/filecache.h"
#include "platform/paths.h"
#include "surface/dnav.h"

namespace nv {

namespace fs = std::filesystem;

namespace {

// Picture formats of a definition, in the order they are looked for.
constexpr const char* kPictureExtensions[] = {".gif", ".bmp", ".jpg", ".jpeg"};


// Empty or non-numeric text reads as 0, so a missing word of a definition line gives 0.
int IntOr0(const std::string& s) {
    int v = 0;
    return TryStrToInt(Trim(s), v) ? v : 0;
}

// Blank-separated field of fixed width; a number that fills its width still
// gets a blank in front, so that the line splits into the same words again.
std::string Field(const std::string& text, int width) {
    std::string f = PadLeftChar(text, ' ', width);
    // Field("12345", 5) gives " 12345", six characters.
    if (f.empty() || f.front() != ' ') f.insert(f.begin(), ' ');
    return f;
}

// Fixed(-10.5, 9, 3) gives "  -10.500".
std::string Fixed(double v, int width, int decimals) {
    return Field(FormatFixed(v, decimals), width);
}

// Names compare case-blind with underscores as blanks, so "North_Sea" and "north sea" are the same
// map.
std::string NameKey(std::string name) {
    std::replace(name.begin(), name.end(), '_', ' ');
    return Lower(name);
}

// Points on a bound count as outside.
bool StrictlyInside(const TBMPmap& m, double latitude, double longitude) {
    return m.west < longitude && longitude < m.east && m.south < latitude && latitude < m.north;
}

// The great-circle distance between the north-west and south-east corners; the course is
// discarded.
double Diagonal(double north, double west, double south, double east) {
    double distance = 0, course = 0;
    GreatCircle(distance, course, north, west, south, east);
    return distance;
}

// Part of range a covered by range b.
double CoveredFraction(double a1, double a2, double b1, double b2) {
    // An empty or reversed range a gives 0 instead of dividing by zero.
    const double len = a2 - a1;
    if (len <= 0) return 0;
    // a = 0..10 and b = 5..20 overlap by 5, giving 0.5.
    const double overlap = std::min(a2, b2) - std::max(a1, b1);
    return overlap > 0 ? overlap / len : 0;
}

// Splits at the last slash or backslash. "maps/europe.gif" gives dir "maps/", name "europe" and
// ext ".gif"; without a separator the old dir is kept, and without a dot ext is empty.
DateiName SplitProgramPath(const std::string& path, const DateiName& old) {
    DateiName rec = old;
    const size_t sep = path.find_last_of("\\/");
    std::string file = path;
    if (sep != std::string::npos) {
        rec.dir = path.substr(0, sep + 1);
        file = path.substr(sep + 1);
    }
    const size_t dot = file.rfind('.');
    rec.name = dot == std::string::npos ? file : file.substr(0, dot);
    rec.ext = dot == std::string::npos ? std::string() : file.substr(dot);
    return rec;
}

// A native path or a program path as the INI file writes it: relative to the home directory.
// A map path as the settings keep it: under the home directory relative to it; a
// folder that exists in its true case (a chosen "mapsE" stays "mapsE").
std::string IniPath(const std::string& path) {
    return platform::ToProgramPath(NewNativePath(path));
}

std::string PictureDir(const TBitmaps& list) {
    // An empty directory means the default folder "map\\".
    return list.file.dir.empty() ? std::string("map\\") : list.file.dir;
}

std::vector<std::string> CfgFiles(const std::string& nativeDir) {
    std::vector<std::string> names;
    for (const std::string& name : platform::NativeEntries(nativeDir, platform::EntryKind::Files, {"*.cfg"}))
        names.push_back(name);
    // "map.cfg" first: its names win over those of the single-map files.
    std::stable_partition(names.begin(), names.end(),
                          [](const std::string& n) { return Lower(n) == "map.cfg"; });
    return names;
}

// Only the exact word "on" is true; ReadMapConfig passes lowered values, so "On" also counts.
bool OnOff(const std::string& v) {
    return v == "on";
}

// One word or three words set both colours alike, and two or six words set them separately. Any
// other word count changes nothing, and a colour StrToColorValue cannot read leaves its target
// unchanged.
void ReadColourPair(const std::string& value, Rgb& first, Rgb& second) {
    std::vector<std::string> words;
    int n = 0;
    SplitWords(words, n, value);
    std::optional<Rgb> a, b;
    if (n == 1) {
        a = b = StrToColorValue(words[0]);
    } else if (n == 3) {
        a = b = StrToColorValue(words[0] + " " + words[1] + " " + words[2]);
    } else if (n == 2) {
        a = StrToColorValue(words[0]);
        b = StrToColorValue(words[1]);
    } else if (n == 6) {
        a = StrToColorValue(words[0] + " " + words[1] + " " + words[2]);
        b = StrToColorValue(words[3] + " " + words[4] + " " + words[5]);
    }
    if (a) first = *a;
    if (b) second = *b;
}

// Two hex words, a form ReadColourPair reads back as two colours.
std::string ColourPair(Rgb a, Rgb b) {
    return ColorToHex(a) + " " + ColorToHex(b);
}

}  // namespace

TBitmaps& MapList() {
    // Built once on the first call and shared from then on.
    static TBitmaps list = [] {
        TBitmaps l;
        InitMapList(l);
        return l;
    }();
    return list;
}

TMapColours& MapColours() {
    static TMapColours colours;
    return colours;
}

TMapWindow& MapWindow() {
    static TMapWindow window;
    return window;
}

// The four listed screen widths get a smaller map (1024 gives 800 x 600, 1280 gives 1024 x 1024);
// any other width uses the full screen size.
void InitMapSizeForScreen(QSize screen, int& width, int& height) {
    width = screen.width();
    height = screen.height();
    switch (screen.width()) {
        case 640:
            width = 600, height = 400;
            break;
        case 800:
            width = 640, height = 480;
            break;
        case 1024:
            width = 800, height = 600;
            break;
        case 1280:
            width = 1024, height = 1024;
            break;
        default:
            break;
    }
}

// ---- The list ------------------------------------------------------------------

void InitMapList(TBitmaps& list) {
    // Everything is reset to defaults, then the file pattern is set to "map\\*.BMP".
    list = TBitmaps{};
    list.file = DateiName{"map\\", "*", ".BMP"};
}

// index is 1-based into maps, and 0 means no map is selected.
void ClearMapIndex(TBitmaps& list) {
    list.index = 0;
}
void SetMapIndex(TBitmaps& list, int n) {
    list.index = n;
}
bool MapSelected(const TBitmaps& list) {
    return list.index >= 1;
}
int GetMapIndex(const TBitmaps& list) {
    return list.index;
}

// n is clamped into 1..count, so 0 on a three-map list gives map 1; an empty list sets the cursor
// to 0 and returns null.
const TBMPmap* GotoMapNode(TBitmaps& list, int n) {
    if (list.maps.empty()) {
        list.cursor = 0;
        return nullptr;
    }
    list.cursor = std::clamp(n, 1, list.count());
    return &list.maps[static_cast<size_t>(list.cursor - 1)];
}

// At the last map, or with no cursor, the cursor resets to 0 and null is returned, so a walk
// starts with GotoMapNode.
const TBMPmap* NextMapNode(TBitmaps& list) {
    if (list.cursor < 1 || list.cursor >= list.count()) {
        list.cursor = 0;
        return nullptr;
    }
    ++list.cursor;
    return &list.maps[static_cast<size_t>(list.cursor - 1)];
}

// Null whenever index lies outside 1..count, including 0.
const TBMPmap* SelectedMap(const TBitmaps& list) {
    if (list.index < 1 || list.index > list.count()) return nullptr;
    return &list.maps[static_cast<size_t>(list.index - 1)];
}

// The words are name, picture, west, east, north, south, projection, centre, width and height.
// Only the first two are required: resize turns missing words into empty strings that read as 0.
bool AddMapDefinition(TBitmaps& list, const std::string& line) {
    std::vector<std::string> w;
    int n = 0;
    SplitWords(w, n, line);
    if (n < 2) return false;
    w.resize(10);
    TBMPmap m;
    m.name = w[0];
    std::replace(m.name.begin(), m.name.end(), '_', ' ');
    const std::string key = NameKey(m.name);
    // The first definition of a name wins and later ones are refused, which is why map.cfg is read
    // first.
    for (const TBMPmap& other : list.maps)
        if (NameKey(other.name) == key) return false;

    const std::string dir = PictureDir(list);
    bool found = false;
    // Each extension is tried in order under the picture folder; a definition whose picture file
    // is absent is dropped.
    for (const char* ext : kPictureExtensions) {
        if (FileExists(dir + w[1] + ext)) {
            m.file = DateiName{dir, w[1], ext};
            found = true;
            break;
        }
    }
    if (!found) return false;

    m.west = StrToRealDef(w[2], 0);
    m.east = StrToRealDef(w[3], 0);
    m.north = StrToRealDef(w[4], 0);
    m.south = StrToRealDef(w[5], 0);
    if (m.east < m.west) m.east += 360;  // a section over the date line, as the map frame takes it
    m.projection = IntOr0(w[6]);
    // The map frame knows four projections; anything else is read like a malformed number.
    if (m.projection < kPlatt || m.projection > kPolar) m.projection = kPlatt;
    m.centre = StrToRealDef(w[7], 0);
    m.width = IntOr0(w[8]);
    m.height = IntOr0(w[9]);
    // A width of 0 becomes 800, so the scale below never divides by zero; a height of 0 stays.
    if (m.width == 0) m.width = 800;
    // Distance along the diagonal per pixel of width; ArrangeMapList and MapCoversArea compare
    // maps by it.
    m.scale = Diagonal(m.north, m.west, m.south, m.east) / m.width;
    // The first accepted map sets the list's size when none is set; neighbours and zooming
    // consider only maps of that width.
    if (list.sizeWidth == 0) {
        list.sizeWidth = m.width;
        list.sizeHeight = m.height;
    }
    list.maps.push_back(std::move(m));
    return true;
}

// Writes the line that AddMapDefinition reads back: blanks in the name become underscores, and the
// fields are kept blank-separated by Field.
std::string MapDefinitionLine(const std::string& name, const std::string& picture, double west, double east,
                              double north, double south, int projection, double centre, int width,
                              int height) {
    std::string n = name;
    std::replace(n.begin(), n.end(), ' ', '_');
    return n + " " + picture + " " + Fixed(west, 9, 3) + Fixed(east, 9, 3) + Fixed(north, 8, 3) +
           Fixed(south, 8, 3) + Field(std::to_string(projection), 3) + Fixed(centre, 5, 0) +
           Field(std::to_string(width), 5) + Field(std::to_string(height), 5);
}

namespace {

// The list file takes the maps of the language's copy ("map_xx.cf_"); the
// maps the user added to it stay (a map of another language's copy is the
// program's, not the user's).
void TakeLanguageMaps(const std::string& dir, const std::string& nativeDir) {
    // The first two letters of the language's name; an empty prefix leaves the list file alone.
    const std::string lang = LanguageName(Language().number).substr(0, 2);
    const std::string translated = dir + "map_" + lang + ".cf_";
    if (lang.empty() || !FileExists(translated)) return;
    std::string copy, installed, others;
    if (!platform::ReadWholeFile(platform::ResolvePath(translated), copy)) return;
    const std::string list = NewNativePath(dir + "map.cfg");
    // The return value is ignored, so a missing list file leaves installed empty.
    platform::ReadWholeFile(list, installed);  // none yet: the copy alone
    // A trailing slash is added so that file names can be appended directly.
    const std::string folder = nativeDir.empty() || nativeDir.back() == '/' ? nativeDir : nativeDir + "/";
    for (const std::string& raw : platform::NativeEntries(folder, platform::EntryKind::Files, {"map_??.cf_"})) {
        const std::string name = Lower(raw);
        // The language's own copy is already passed as copy, so only the other languages' copies
        // are gathered.
        if (name != Lower("map_" + lang + ".cf_")) {
            std::string text;
            if (platform::ReadWholeFile(folder + raw, text)) others += text + "\n";
        }
    }
    std::string why;
    // A failed write is only logged; loading goes on with the files as they are.
    if (!platform::WriteFileIfChanged(list, JoinMapDefinitions(installed, copy, nullptr, others), &why))
        AppendLogLine("", list + " not written (" + why + ")", 1);
}

}  // namespace

// Rebuilds maps from the .cfg files, restores or resets the selection, then recomputes the
// neighbours.
void LoadMapList(TBitmaps& list) {
    const std::string dir = PictureDir(list);
    const std::string nativeDir = platform::ResolvePath(dir);
    TakeLanguageMaps(dir, nativeDir);

    const std::vector<std::string> files = CfgFiles(nativeDir);
    // Without any .cfg file the list, its maps and its selection stay as they were.
    if (files.empty()) return;
    // The index is saved before maps are cleared so that it can be restored afterwards.
    const int previous = list.index;
    list.maps.clear();
    list.cursor = 0;
    for (const std::string& name : files) {
        std::ifstream in(fs::path(nativeDir) / name, std::ios::binary);
        std::string line;
        // Lines AddMapDefinition rejects are skipped without notice.
        while (in && !AtEndOfText(in)) {
            ReadLineLF(in, line);
            AddMapDefinition(list, line);
        }
    }
    // A previous index is kept only with a real picture name and while it still exists; otherwise
    // the first map is selected and its picture adopted. For example, index 5 on a three-map list
    // becomes 1.
    if (previous >= 1) {
        // An index beyond the list (a stale setting) is treated like no picture name.
        if (!list.file.name.empty() && list.file.name != "*" && previous <= list.count()) {
            list.index = previous;
        } else if (list.count() >= 1) {
            list.index = 1;
            list.file = list.maps.front().file;
        } else {
            list.index = 0;
        }
    } else {
        list.index = 0;
    }
    if (const TBMPmap* m = SelectedMap(list)) list.mapName = m->name;
    // Neighbours hold list positions, so they are recomputed after every reload.
    ArrangeMapList(list);
}

bool SaveMapList(TBitmaps& list, const MapFrame& frame, const TPolygones& polygons,
                 platform::Prompter& prompter, const std::string& caption, const std::string& prompt,
                 std::string* why) {
    bool ok = false;
    std::string def = polygons.name;
    const size_t dot = def.rfind('.');
    if (dot != std::string::npos) def.erase(dot);
    // The default name is the polygon file's name without its extension; cancelling or giving a
    // blank name returns false and leaves why unset.
    const std::string name = Trim(prompter.AskText(caption, prompt, def, ok));
    if (!ok || name.empty()) return false;
    // The list is Windows-1252 text: a name it cannot hold is refused, not mangled.
    for (const std::string& text : {name, list.file.name})
        if (const std::string refused = Cp1252Refusal(text); !refused.empty()) {
            if (why) *why = refused;
            return false;
        }
    // The line records the picture's name, not its folder, and ends in CRLF.
    const std::string line =
        MapDefinitionLine(name, list.file.name, frame.west(), frame.east(), frame.north(), frame.south(),
                          frame.projection(), frame.centreMeridian(), frame.width(), frame.height()) +
        "\r\n";
    const std::string dir = PictureDir(list);
    const auto notWritten = [why](const std::string& file, const std::string& error) {
        if (why) *why = GetLangText(1972) + " " + file + " (" + error + ")";
        return false;
    };
    std::string error;
    const std::string listFile = NewNativePath(dir + "map.cfg");
    // If appending to map.cfg fails, the picture's own file is not written.
    if (!platform::AppendFileChecked(listFile, line, &error)) return notWritten(listFile, error);
    // The picture's own file; "map" would be the list file itself.
    if (Lower(list.file.name) != "map" && !list.file.name.empty() && list.file.name != "*") {
        // The picture's own file is rewritten whole and then holds only this line.
        const std::string own = platform::ResolvePath(dir + Lower(list.file.name) + ".cfg");
        if (!platform::SaveFileAtomically(own, line, &error)) return notWritten(own, error);
    }
    // Saving a name that already exists appends a line, but the earlier definition of that name
    // still wins on reload.
    LoadMapList(list);
    return true;
}

// An exact, case-sensitive match, unlike the duplicate test of AddMapDefinition.
bool SelectMapByName(TBitmaps& list, const std::string& name) {
    for (int i = 0; i < list.count(); ++i) {
        if (list.maps[static_cast<size_t>(i)].name == name) {
            list.index = i + 1;
            return true;
        }
    }
    return false;
}

// Gives one "wwww*hhhh" item per distinct size in first-seen order; itemIndex is the first item
// whose width equals sizeWidth, or 0 when none does.
void FillMapRadioGroup(const TBitmaps& list, std::vector<std::string>& items, int& itemIndex) {
    items.clear();
    itemIndex = 0;
    std::vector<int> widths;
    for (const TBMPmap& m : list.maps) {
        const std::string item = Int2Str(m.width, 4) + "*" + Int2Str(m.height, 4);
        if (std::find(items.begin(), items.end(), item) != items.end()) continue;
        items.push_back(item);
        widths.push_back(m.width);
    }
    for (size_t i = 0; i < widths.size(); ++i) {
        if (widths[i] == list.sizeWidth) {
            itemIndex = static_cast<int>(i);
            break;
        }
    }
}

// Copies the selected map's picture, bounds, reference east, centre meridian and projection into
// the list and frame; without a selection nothing changes.
bool ActivateMap(TBitmaps& list, MapFrame& frame) {
    const TBMPmap* m = SelectedMap(list);
    if (!m) return false;
    list.file = m->file;
    frame.SetBoundsOnly(m->west, m->east, m->north, m->south);
    frame.setReferenceEast(m->east);
    frame.setCentreMeridian(m->centre);
    frame.SetProjection(m->projection);
    list.mapName = m->name;
    return true;
}

// For each map and each of eight directions, points beyond its edge are probed at growing
// distances. The position of the best same-width map containing a probe is stored, or 0.
void ArrangeMapList(TBitmaps& list) {
    static constexpr double kFactors[] = {1.1, 1.35, 1.6, 1.85};
    for (TBMPmap& node : list.maps) {
        const double cLat = (node.north + node.south) / 2, cLon = (node.west + node.east) / 2;
        const double halfLat = (node.north - node.south) / 2, halfLon = (node.east - node.west) / 2;
        // Both diagonal offsets come from the latitude extent: north 60 and south 40 give diagLat
        // 10 and diagLon about 15.09.
        const double diagLat = 0.55 * (node.north - node.south) / 1.1;
        const double diagLon = 0.83 * (node.north - node.south) / 1.1;
        for (int d = kNorth; d <= kNorthWest; ++d) {
            double dLat = 0, dLon = 0;
            switch (d) {
                case kNorth:
                case kSouth:
                    dLat = halfLat;
                    break;
                case kEast:
                case kWest:
                    dLon = halfLon;
                    break;
                default:
                    dLat = diagLat, dLon = diagLon;
                    break;
            }
            // The south directions probe below the centre, and the west directions (below) probe
            // left of it.
            if (d == kSouthEast || d == kSouth || d == kSouthWest) dLat = -dLat;
            if (d == kSouthWest || d == kWest || d == kNorthWest) dLon = -dLon;
            int best = 0;
            // Factors are tried in order, and the first one with any match stops the search: a
            // half-height of 10 around 50 probes at 61, 63.5, 66 and 68.5.
            for (double f : kFactors) {
                const double pLat = cLat + f * dLat, pLon = cLon + f * dLon;
                double bestScale = 0;
                for (int j = 1; j <= list.count(); ++j) {
                    const TBMPmap& other = list.maps[static_cast<size_t>(j - 1)];
                    if (&other == &node || other.width != list.sizeWidth) continue;
                    // A candidate must contain the probe but not this map's centre, so a larger
                    // map around this one is no neighbour.
                    if (!StrictlyInside(other, pLat, pLon) || StrictlyInside(other, cLat, cLon)) continue;
                    // Among the candidates, the one with the largest scale is kept.
                    if (best == 0 || other.scale > bestScale) {
                        best = j;
                        bestScale = other.scale;
                    }
                }
                if (best != 0) break;
            }
            // Neighbours are stored at direction minus 1, as 1-based list positions.
            node.neighbours[static_cast<size_t>(d - 1)] = static_cast<std::int16_t>(best);
        }
    }
}

// With direction > 0 it looks for a map with a smaller scale than the frame, otherwise a larger
// one. The point must lie inside the map, clear of a margin, and the candidate with the largest
// overlap below 0.999 is selected.
bool MapCoversArea(TBitmaps& list, const MapFrame& frame, int direction, double latitude, double longitude) {
    if (frame.width() <= 0) return false;
    const double scale = Diagonal(frame.north(), frame.west(), frame.south(), frame.east()) / frame.width();
    int found = 0;
    // k = 4 demands a margin of a quarter of the map's extent; each further k narrows it, up to a
    // tenth, until a map is found.
    for (int k = 4; k <= 10 && found == 0; ++k) {
        double best = 0;
        for (int j = 1; j <= list.count(); ++j) {
            if (j == list.index) continue;
            const TBMPmap& m = list.maps[static_cast<size_t>(j - 1)];
            if (m.width != list.sizeWidth) continue;
            if (direction > 0 ? !(scale > m.scale) : !(scale < m.scale)) continue;
            const double lonIn = (m.east - m.west) / k, latIn = (m.north - m.south) / k;
            if (!(m.west + lonIn < longitude && longitude < m.east - lonIn && m.south + latIn < latitude &&
                  latitude < m.north - latIn))
                continue;
            // Zooming in measures the part of the frame the map covers; zooming out measures the
            // part of the map the frame covers.
            double o = 0;
            if (direction > 0)
                o = CoveredFraction(frame.west(), frame.east(), m.west, m.east) *
                    CoveredFraction(frame.south(), frame.north(), m.south, m.north);
            else
                o = CoveredFraction(m.west, m.east, frame.west(), frame.east()) *
                    CoveredFraction(m.south, m.north, frame.south(), frame.north());
            // A fraction of 0.999 or more, a map covering the same area, is never chosen. Frame
            // longitudes 0..20 against a map 5..25 give 0.75 for that axis.
            if (o < 0.999 && o > best) {
                best = o;
                found = j;
            }
        }
    }
    if (found == 0) return false;
    // The index changes only when a map was found.
    list.index = found;
    return true;
}

// ---- Pictures --------------------------------------------------------------------

bool LoadMapPicture(const DateiName& file, QImage& picture, std::string& error) {
    // GIF files go through LoadGifFile, whose GifError becomes the error text; all other formats
    // use the platform loader.
    if (Lower(file.ext) == ".gif") {
        try {
            QImage loaded;
            LoadGifFile(loaded, file.dir + file.name);
            if (loaded.isNull()) {
                error = "cannot read " + file.Path();
                return false;
            }
            picture = loaded;
            return true;
        } catch (const GifError& e) {
            error = e.what();
            return false;
        }
    }
    return platform::LoadPicture(platform::ResolvePath(file.Path()), picture, error);
}

void DetectMapColours(TMapColours& colours, const QImage& bitmap, int width, int height,
                      std::optional<std::uint32_t> seed) {
    // These defaults remain for any colour no sampled pixel supplies.
    colours.sea = Rgb{0, 0, 191};
    colours.land = Rgb{0, 191, 0};
    // Only pixels that exist are sampled, whatever size the caller names.
    width = std::min(width, bitmap.width());
    height = std::min(height, bitmap.height());
    if (width > 0 && height > 0) {
        // A given seed makes the sampling repeatable; otherwise the current clock seeds it.
        const std::uint32_t s =
            seed ? *seed : static_cast<std::uint32_t>(platform::CurrentClock().NowUtc().toMSecsSinceEpoch());
        std::mt19937 random(s);
        bool sea = false, land = false;
        // Up to 1000 random pixels are sampled. The first with nonzero blue becomes the sea colour
        // and the first with nonzero green the land colour, and one pixel may set both.
        for (int i = 0; i < 1000 && !(sea && land); ++i) {
            const int x = static_cast<int>(random() % static_cast<std::uint32_t>(width));
            const int y = static_cast<int>(random() % static_cast<std::uint32_t>(height));
            const QRgb p = bitmap.pixel(x, y);
            const Rgb c{static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                        static_cast<std::uint8_t>(qBlue(p))};
            if (!sea && c.b != 0) {
                colours.sea = c;
                sea = true;
            }
            if (!land && c.g != 0) {
                colours.land = c;
                land = true;
            }
        }
    }
    Rgb old;
    // The previous colour scheme returned in old is discarded.
    SetColorScheme(old, colours.sea);
}

bool PixelNearColour(const TBitmaps& list, const TMapColours& colours, const QImage& bitmap, int x, int y,
                     int n) {
    // True when any pixel in the square of half-side n around (x, y), clipped to the image, is the
    // land colour or white; n = 0 tests the pixel alone.
    if (!MapSelected(list) || n < 0) return false;
    const QRgb land = qRgb(colours.land.r, colours.land.g, colours.land.b);
    const QRgb white = qRgb(255, 255, 255);
    for (int yy = std::max(0, y - n); yy <= std::min(bitmap.height() - 1, y + n); ++yy) {
        for (int xx = std::max(0, x - n); xx <= std::min(bitmap.width() - 1, x + n); ++xx) {
            // Alpha is forced opaque so that the pixel compares equal to the opaque qRgb values.
            const QRgb p = bitmap.pixel(xx, yy) | 0xFF000000u;
            if (p == land || p == white) return true;
        }
    }
    return false;
}

bool ReadPictureMap(TBitmaps& list, MapFrame& frame, TMapColours& colours, QImage& picture,
                    platform::Prompter& prompter, std::optional<std::uint32_t> seed) {
    // The frame takes the selected map's bounds first, and keeps them even when the picture then
    // turns out missing or unreadable.
    if (!ActivateMap(list, frame)) return false;
    // Non-null here because ActivateMap just succeeded.
    const TBMPmap& m = *SelectedMap(list);
    if (!FileExists(m.file.Path())) {
        prompter.Message(GetLangText(8626) + " " + m.file.Path(), platform::MessageKind::Warning);
        return false;
    }
    QImage loaded;
    std::string error;
    if (!LoadMapPicture(m.file, loaded, error)) {
        prompter.Message(GetLangText(8627) + " " + error, platform::MessageKind::Warning);
        return false;
    }
    picture = loaded;
    DetectMapColours(colours, picture, picture.width(), picture.height(), seed);
    frame.SetMapSize(m.width, m.height);
    frame.SetProjection(m.projection);
    return true;
}

// ---- The "[MAP]" section -----------------------------------------------------------

void ReadMapConfig(MapSettings& s, const std::string& rawKey, const std::string& value) {
    // Keys are lowered, blanks are removed and a trailing "=" is dropped, so "Map Index=" matches
    // "mapindex". Values are lowered too.
    std::string key = Lower(rawKey);
    key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
    if (!key.empty() && key.back() == '=') key.pop_back();
    const std::string v = Lower(value);
    TPolygones& p = s.polygons;
    MapFrame& frame = s.frame;
    auto real = [&v] {
        double d = 0;
        return ParseDouble(v, d) ? d : 0.0;
    };
    if (key == "windowtop") {
        s.window.top = IntOr0(v);
    } else if (key == "windowleft") {
        s.window.left = IntOr0(v);
        // A left edge within 50 pixels of the screen's right side, or beyond it, is reset to 0.
        if (s.window.left > s.screen.width() - 50) s.window.left = 0;
    } else if (key == "windowheight") {
        s.window.height = IntOr0(v);
    } else if (key == "windowwidth") {
        s.window.width = IntOr0(v);
    } else if (key == "hscroll") {
        s.window.hScroll = IntOr0(v);
    } else if (key == "vscroll") {
        s.window.vScroll = IntOr0(v);
    } else if (key == "mapindex") {
        s.list.index = IntOr0(v);
    } else if (key == "mapsize") {
        // The value is "wwww*hhhh"; without a star it is ignored.
        const size_t star = v.find('*');
        if (star != std::string::npos) {
            s.list.sizeWidth = IntOr0(v.substr(0, star));
            s.list.sizeHeight = IntOr0(v.substr(star + 1));
        }
    } else if (key == "map_file") {
        if (!Trim(v).empty()) s.list.file = SplitProgramPath(Trim(v), s.list.file);
    } else if (key == "bln_file") {
        if (Trim(v).empty()) return;
        const std::string native = platform::ResolvePath(Trim(v));
        const fs::path oldDir = fs::path(p.polygonFile).parent_path();
        p.polygonFile = native;
        const std::string name = fs::path(native).filename().string();
        if (!name.empty() && name.front() != '*') p.name = name;
        // The polygon files are scanned again when no index exists yet or the file's folder
        // changed.
        if (p.index.empty() || fs::path(native).parent_path() != oldDir) ScanBlnFiles(p);
    } else if (key == "width") {
        int w = 0;
        // An unreadable width falls back to the screen width (the height below likewise falls back
        // to the screen height).
        p.windowWidth = TryStrToInt(Trim(v), w) ? w : s.screen.width();
    } else if (key == "height") {
        int h = 0;
        p.windowHeight = TryStrToInt(Trim(v), h) ? h : s.screen.height();
    } else if (key == "north" || key == "south" || key == "east" || key == "west") {
        // A bound that is no number is kept to be named when the map is prepared, not drawn as 0.
        double d = 0;
        if (!ParseDouble(v, d) || !std::isfinite(d)) {
            frame.SetUnreadableBound(key, Trim(value));
            return;
        }
        frame.SetUnreadableBound(key, {});
        if (key == "north") frame.SetBoundsOnly(frame.west(), frame.east(), d, frame.south());
        if (key == "south") frame.SetBoundsOnly(frame.west(), frame.east(), frame.north(), d);
        if (key == "west") frame.SetBoundsOnly(d, frame.east(), frame.north(), frame.south());
        if (key == "east") {
            frame.SetBoundsOnly(frame.west(), d, frame.north(), frame.south());
            // The reference east always follows a newly read east bound.
            frame.setReferenceEast(frame.east());
        }
    } else if (key == "projection") {
        // Only the four projections the frame has; another number keeps the current one.
        const int pr = IntOr0(v);
        // The bounds may follow: FinishMapConfig computes the map once the section is read.
        if (pr >= kPlatt && pr <= kPolar) frame.SelectProjection(pr);
    } else if (key == "center") {
        // An unreadable center reads as 0.
        frame.setCentreMeridian(real());
    } else if (key == "autozoom") {
        p.autoChoice = OnOff(v);
    } else if (key == "linewidth") {
        p.thickLines = v == "thick";
    } else if (key == "tickmarks") {
        p.tickmarks = OnOff(v);
    } else if (key == "background_colour") {
        ReadColourPair(v, p.background1, p.background2);
    } else if (key == "tickmark_colour") {
        ReadColourPair(v, p.set1.tickmark, p.set2.tickmark);
    } else if (key == "coast_colour") {
        ReadColourPair(v, p.set1.coast, p.set2.coast);
    } else if (key == "rivers") {
        p.rivers = OnOff(v);
    } else if (key == "boundaries") {
        p.boundaries = OnOff(v);
    } else if (key == "second_boundaries") {
        p.secondBoundaries = OnOff(v);
    } else if (key == "third_boundaries") {
        p.thirdBoundaries = OnOff(v);
    } else if (key == "river_colour") {
        ReadColourPair(v, p.set1.river, p.set2.river);
    } else if (key == "boundary_colour") {
        ReadColourPair(v, p.set1.boundary, p.set2.boundary);
    } else if (key == "second_boundary_colour") {
        ReadColourPair(v, p.set1.second, p.set2.second);
    } else if (key == "third_boundary_colour") {
        ReadColourPair(v, p.set1.third, p.set2.third);
    } else if (key == "latlonformat") {
        PositionFormat = IntOr0(v);
    }
}

// Empty when every bound is readable and either some bound is unset (999) or north lies above
// south. Otherwise text 9462 is followed by all four bounds, with unreadable ones shown as
// written, e.g. north=40.00 south=50.00 gives a message.
std::string MapBoundsProblem(const MapFrame& frame) {
    const std::pair<const char*, double> bounds[] = {
        {"north", frame.north()}, {"south", frame.south()}, {"west", frame.west()}, {"east", frame.east()}};
    bool unreadable = false;
    std::string named;
    for (const auto& [key, value] : bounds) {
        const std::string text = frame.UnreadableBound(key);
        unreadable = unreadable || !text.empty();
        const std::string shown = text.empty() ? Trim(FormatFixed(value, 2)) : text;
        named += (named.empty() ? "" : " ") + std::string(key) + "=" + shown;
    }
    const bool unset =
        frame.west() == 999 || frame.east() == 999 || frame.north() == 999 || frame.south() == 999;
    if (!unreadable && (unset || frame.north() > frame.south())) return {};
    return GetLangText(9462) + " " + named;
}

void FinishMapConfig(MapFrame& frame) {
    // The map is computed only when all four bounds are set, so bounds read in any order work.
    if (frame.west() != 999 && frame.east() != 999 && frame.north() != 999 && frame.south() != 999)
        frame.SetProjection(frame.projection());
}

void WriteMapIniSection(const MapSettings& s, std::ostream& f) {
    const TPolygones& p = s.polygons;
    const MapFrame& frame = s.frame;
    const TBitmaps& list = s.list;
    f << "[MAP]\n";
    f << "windowtop=" << s.window.top << "\n";
    f << "windowleft=" << s.window.left << "\n";
    f << "windowheight=" << s.window.height << "\n";
    f << "windowwidth=" << s.window.width << "\n";
    f << "hscroll=" << s.window.hScroll << "\n";
    f << "vscroll=" << s.window.vScroll << "\n";
    // MapIndex and MapSize are written only with a selection, so reading back leaves index and
    // size at their defaults.
    if (MapSelected(list)) {
        f << "MapIndex=" << list.index << "\n";
        f << "MapSize=" << Int2Str(list.sizeWidth, 4) << "*" << Int2Str(list.sizeHeight, 4) << "\n";
    }
    DateiName pic = list.file;
    // Empty parts are written as the defaults "*" and "map\\", which LoadMapList treats as no
    // picture name.
    if (pic.name.empty()) pic.name = "*";
    if (pic.dir.empty()) pic.dir = "map\\";
    f << "MAP_file=" << IniPath(pic.Path()) << "\n";

    std::string bln = p.polygonFile;
    // A placeholder "*" outline file is written as the first "europ?.bln" in its folder, if there
    // is one.
    if (fs::path(bln).stem().string() == "*") {
        const std::string dir = fs::path(bln).parent_path().string() + "/";
        const std::vector<std::string> maps = platform::NativeEntries(dir, platform::EntryKind::Files, {"europ?.bln"});
        if (!maps.empty()) bln = dir + maps.front();
    }
    f << "BLN_file=" << IniPath(bln) << "\n";
    // width and height are written only when smaller than the screen; when they are absent,
    // reading leaves the fields unchanged.
    if (s.screen.width() > p.windowWidth) f << "width=" << p.windowWidth << "\n";
    if (s.screen.height() > p.windowHeight) f << "height=" << p.windowHeight << "\n";
    f << "north=" << PadLeftChar(FormatFixed(frame.north(), 2), ' ', 6) << "\n";
    f << "south=" << PadLeftChar(FormatFixed(frame.south(), 2), ' ', 6) << "\n";
    f << "east=" << PadLeftChar(FormatFixed(frame.east(), 2), ' ', 7) << "\n";
    f << "west=" << PadLeftChar(FormatFixed(frame.west(), 2), ' ', 7) << "\n";
    f << "projection=" << frame.projection() << "\n";
    // The centre meridian is written only for kStereo and kPolar.
    if (frame.projection() == kStereo || frame.projection() == kPolar)
        f << "center=" << PadLeftChar(FormatFixed(frame.centreMeridian(), 2), ' ', 7) << "\n";
    f << "AutoZoom=" << (p.autoChoice ? "on" : "off") << "\n";
    f << "Linewidth=" << (p.thickLines ? "thick" : "thin") << "\n";
    f << "Tickmarks=" << (p.tickmarks ? "on" : "off") << "\n";
    f << "Background_colour=" << ColourPair(p.background1, p.background2) << "\n";
    f << "Tickmark_colour=" << ColourPair(p.set1.tickmark, p.set2.tickmark) << "\n";
    f << "Coast_colour=" << ColourPair(p.set1.coast, p.set2.coast) << "\n";
    f << "Rivers=" << (p.rivers ? "on" : "off") << "\n";
    f << "Boundaries=" << (p.boundaries ? "on" : "off") << "\n";
    f << "Second_Boundaries=" << (p.secondBoundaries ? "on" : "off") << "\n";
    f << "Third_Boundaries=" << (p.thirdBoundaries ? "on" : "off") << "\n";
    f << "River_colour=" << ColourPair(p.set1.river, p.set2.river) << "\n";
    f << "Boundary_colour=" << ColourPair(p.set1.boundary, p.set2.boundary) << "\n";
    f << "Second_boundary_colour=" << ColourPair(p.set1.second, p.set2.second) << "\n";
    f << "Third_boundary_colour=" << ColourPair(p.set1.third, p.set2.third) << "\n";
    f << "LatLonFormat=" << PositionFormat << "\n";
    f << "\n";
}

void ReadMapConfig(const std::string& key, const std::string& value) {
    // Binds the shared polygons, map frame, map list, window and screen size, so the call works on
    // the program's live state.
    MapSettings s{CurrentPolygons(), CurrentMap(), MapList(), MapWindow(), TDisplayForm::ScreenSize()};
    ReadMapConfig(s, key, value);
}

void WriteMapIniSection(std::ostream& f) {
    const MapSettings s{CurrentPolygons(), CurrentMap(), MapList(), MapWindow(), TDisplayForm::ScreenSize()};
    WriteMapIniSection(s, f);
}

}  // namespace nv
