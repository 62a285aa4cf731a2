/*
 * Computes the layout and rules that the map's mouse handlers apply. StatusPanelGeometry and
 * TextExtent size and place the hover panel. CosmeticMenuItems decides which popup items show.
 * CentredBounds and CentreMapOn move the map onto a position. RawMessageText splits a station's
 * OBS lines into sections, SynopSeriesPeriod turns a series item into a period and a step, and
 * ExportTempsOfSelection writes the soundings inside a dragged rectangle to a file.
 */
#include "shell/mapinteract.h"

#include <algorithm>
#include <cmath>

#include "archive/dcbcontents.h"
#include "archive/stations.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "shell/termmodel.h"
#include "platform/nativefile.h"
#include "platform/prompter.h"
#include "surface/dmaps.h"
#include "upperair/tempmap.h"
#include "upperair/tempselect.h"
#include "surface/meteogram.h"
#include "surface/reporttext.h"
#include "surface/stationplot.h"
#include "surface/synopmap.h"
#include "surface/synopsta.h"

namespace nv {

PanelRect StatusPanelGeometry(int fontSize, int chars, int lines, int visLeft, int visBottom, int px, int py,
                              int previewSize) {
    PanelRect r;
    r.width = fontSize * 85 * chars / 100;
    r.height = fontSize * 2 * lines;
    r.left = visLeft + 2;
    // The panel sits with its bottom on the visible map's bottom edge.
    r.top = visBottom - r.height;
    // The cursor would hide under the panel and its preview: move both out of the way.
    if (py > r.top - previewSize / 2 && px < r.left + r.width) r.top -= previewSize;
    return r;
}

void TextExtent(const std::string& text, int& chars, int& lines) {
    chars = 0;
    lines = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t len = end - start;
        // A CR before the newline is not counted in the width.
        if (len > 0 && text[end - 1] == '\r') --len;
        chars = std::max(chars, static_cast<int>(len));
        ++lines;
        start = end + 1;
    }
}

CosmeticItems CosmeticMenuItems(const CosmeticInputs& in) {
    CosmeticItems m;
    const int p = in.projection;
    const double lat = std::fabs(in.latitude);
    m.StepInMN = m.StepOutMN = p == 0 || p == 1;
    // The neighbour item needs the point at least 200 pixels from every edge of the map.
    m.NachbarMN = in.polygonMap && in.neighbourSwitch && (p == 0 || p == 1) && in.x > 200 && in.y > 200 &&
                  in.x < in.width - 200 && in.y < in.height - 200;
    m.EditTextMN = m.DeleteTextMN = m.SaveTextMN = in.mapTexts;
    m.ChangeDateMN = in.surfaceMode;
    m.MeridianMN = p == 2 || p == 3;
    m.PlattkarteMN = (p == 2 || p == 3) && in.mapAllows;
    // Mercator is not offered from projection 1, or when a bound reaches beyond 89 degrees.
    m.MercatorMN = p != 1 && in.north <= 89 && in.south >= -89;
    m.StereoMN = p == 3 || (p == 0 && lat >= 40) || (p != 2 && in.mapAllows);
    m.PolarMN = lat >= 70 && p != 3;
    m.ProjektionMN = m.PlattkarteMN || m.MercatorMN || m.StereoMN || m.PolarMN;
    return m;
}

MapBounds CentredBounds(const MapBounds& b, double latitude, double longitude) {
    double lonSpan = b.east - b.west;
    // A span of zero or less means the map crosses the date line: west 170 and east -170 give -340
    // + 360 = 20.
    if (lonSpan <= 0) lonSpan += 360;
    const double latSpan = b.north - b.south;
    MapBounds r;
    // Each side is clamped on its own, so near the pole the span shrinks instead of shifting:
    // latitude 80 with span 20 gives 85 to 70.
    r.north = std::min(85.0, latitude + latSpan / 2);
    r.south = std::max(-85.0, latitude - latSpan / 2);
    r.west = longitude - lonSpan / 2;
    r.east = longitude + lonSpan / 2;
    // Wrapped back into -180..180: longitude 175 with span 20 gives west 165 and east 185, which
    // becomes -175.
    if (r.west < -180) r.west += 360;
    if (r.east > 180) r.east -= 360;
    return r;
}

void CentreMapOn(MapFrame& f, int projection, double latitude, double longitude) {
    MapBounds b = CentredBounds({f.west(), f.east(), f.north(), f.south()}, latitude, longitude);
    // After the wrap, east can lie below west; -175 becomes 185, so east stays greater than west.
    if (b.east <= b.west) b.east += 360;  // over the date line
    // A latitude of 0 counts as the northern hemisphere.
    const int s = latitude < 0 ? -1 : 1;
    f.setHemisphere(s);
    f.setCentreMeridian(longitude);
    // a regional plate carree is drawn as Mercator (the background's rule)
    const bool mercator =
        projection == kMercator || (projection == kPlatt && b.north < 80 && b.south > -80);
    if (projection == kStereo) {
        // References, so that the assignment below changes b itself.
        double& nearPole = s == 1 ? b.north : b.south;
        double& farBound = s == 1 ? b.south : b.north;
        farBound = f.StereoFarBound(nearPole, latitude, 0.5);
    } else if (mercator) {
        // the same picture height, the stretch spread evenly on both sides
        const double half = (MercatorY(b.north) - MercatorY(b.south)) / 2;
        b.north = std::min(85.0, MercatorLat(MercatorY(latitude) + half));
        b.south = std::max(-85.0, MercatorLat(MercatorY(latitude) - half));
    }
    f.SetBoundsOnly(b.west, b.east, b.north, b.south);
    f.setReferenceEast(b.east);
    f.SetProjection(projection);
}

namespace {

std::string LeftTrimmed(const std::string& s) {
    const std::size_t i = s.find_first_not_of(' ');
    return i == std::string::npos ? std::string() : s.substr(i);
}

}  // namespace

std::string RawMessageText(const std::vector<std::string>& lines, const std::string& identifier) {
    static const char* const kBreaks[] = {" 222", " 333 ", " 444 ", " 555 ", " 666 ", " 999 "};
    std::string out;
    // An empty identifier would match every line, so nothing is returned.
    if (identifier.empty()) return out;
    for (std::string line : lines) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only lines that start with the identifier are used, and the identifier is removed from
        // them.
        if (line.compare(0, identifier.size(), identifier) != 0) continue;
        line = line.substr(identifier.size());
        // A line containing "_" is taken whole, with blanks for the underscores, and is not split
        // into sections.
        if (line.find('_') != std::string::npos) {
            std::replace(line.begin(), line.end(), '_', ' ');
            out += line + "\n";
            continue;
        }
        line = LeftTrimmed(line);
        if (line.compare(0, 4, "AAXX") == 0) {
            // The section header: "AAXX ddhhi" on a line of its own.
            std::size_t end = line.find(' ');
            if (end != std::string::npos) end = line.find_first_not_of(' ', end);
            if (end != std::string::npos) end = line.find(' ', end);
            out += line.substr(0, end) + "\n";
            line = end == std::string::npos ? std::string() : LeftTrimmed(line.substr(end));
        }
        // One line per section: break before each section group.
        std::size_t from = 0;
        while (from < line.size()) {
            std::size_t next = std::string::npos;
            for (const char* b : kBreaks) {
                // The search starts at from + 1 so that the marker the piece begins with is not
                // found again; the earliest marker of all wins.
                const std::size_t at = line.find(b, from + 1);
                if (at != std::string::npos && at < next) next = at;
            }
            // With no further marker, npos makes substr take the rest of the line.
            const std::string piece = LeftTrimmed(line.substr(from, next == std::string::npos ? next : next - from));
            if (!piece.empty()) out += piece + "\n";
            from = next;
        }
        // A blank line separates the blocks of consecutive matching lines.
        out += "\n";
    }
    return out;
}

SeriesPeriod SynopSeriesPeriod(SeriesItem item, double term, int alignment, double beforeDays, double afterDays,
                               double termStepDays) {
    SeriesPeriod s;
    double days = 0;
    switch (item) {
        case SeriesItem::TSSymbolMN:
            s.from = term - beforeDays;
            s.to = term + afterDays;
            // The step is at least one hour: termStepDays 0.125 gives 3 hours.
            s.stepHours = std::max(1.0, 24 * termStepDays);
            return s;
        case SeriesItem::TSAlphanumMN:
            s.from = s.to = term;
            s.stepHours = 0;
            return s;
        case SeriesItem::TSdia1mn: s.stepHours = 1; break;
        case SeriesItem::TSdia3mn: s.stepHours = 3; break;
        case SeriesItem::TSdia6mn: s.stepHours = 6; break;
        case SeriesItem::TSdia12mn: s.stepHours = 12; break;
        case SeriesItem::TSdia24mn: s.stepHours = 24; break;
        // These two items leave stepHours at 0, so days keeps 0.25 or 1/3.
        case SeriesItem::TSDia10MN: days = 0.25; break;
        case SeriesItem::TSDia0MN: days = 1.0 / 3; break;
    }
    // A diagram covers as many days as its step has hours.
    if (s.stepHours > 0) days = s.stepHours;
    switch (alignment) {
        // Centred: term T with 6 days gives T-3 to T+3; every alignment other than 1 and 2 ends at
        // the term.
        case 1: s.from = term - days / 2; s.to = term + days / 2; break;
        case 2: s.from = term; s.to = term + days; break;
        default: s.from = term - days; s.to = term; break;
    }
    return s;
}

std::string SeriesIdentifier(const TOBSbuffer& h) {
    const std::string& id = h.identifier;
    // The mobile check comes first, so a mobile station gets "~" or "|" and not "+".
    if (DcbIsMobileStation(h)) return (DcbIsShip(h) ? "~" : "|") + id;
    if (DcbIsKind4or5(h) || DcbIsKind6or7(h)) return "+" + id;
    return id;
}

void ExportTempsOfSelection(int x1, int y1, int x2, int y2) {
    MapFrame& f = CurrentMap();
    double west = 0, east = 0, north = 0, south = 0;
    f.StartMapSelection(x1, y1, true);
    f.SetSelectionCorner(x2, y2);
    // Turns the two corners into the geographic bounds of the selection.
    f.DrawMapSelection(west, east, north, south);
    platform::Prompter& prompter = platform::CurrentPrompter();
    const std::string source = CurrentTerm().CurrentTempFile;
    const std::string ext = ExtractExt(source);
    // The file filter uses the source's extension, or ".*" when it has none.
    const std::string file = prompter.ChooseFile(GetLangText(1902), NativePath(ExtractDirPart(source)),
                                                 "TEMP (*" + (ext.empty() ? std::string(".*") : ext) + ")", true, "*");
    if (file.empty()) return;
    // An existing file is replaced only when the user agrees; else the soundings are appended.
    const bool append = platform::FileInfoOf(file).exists &&
                        prompter.Ask(GetLangText(1900), platform::Answer::No) != platform::Answer::Yes;
    std::string error;
    std::vector<std::string> leftOut;
    // A failure shows the error text; the list of left-out soundings is shown only when the export
    // succeeds.
    if (!ExportTempsInRect(TheTempMap(), f, west, east, south, north, source, file, append, error, &leftOut))
        prompter.Message(GetLangText(1901) + error, platform::MessageKind::Error);
    else if (!leftOut.empty())
        prompter.Message(TempCopyLeftOutText(leftOut), platform::MessageKind::Warning);
}

}  // namespace nv
