/*
 * Draws the surface map of one term: it first decides which report stands for each station, then
 * plots the stations pass by pass onto the canvas, driven by the table of surface codes.
 * SupersededReports gives each term-table index one choice: the term's report, a further report of
 * its station, or a deleted report. CountMapReports and the plotting passes both read that same
 * choice. DrawSynopMap counts the reports, sizes the plot cells, loads a compare table when the
 * code compares, plans the passes (by class or by a ranked list), and hands each station to
 * PlotStation, which places it and draws it through StationDraw's switch on the code's
 * CodeDrawing. The TOBSPlotter from OBSPlotter carries the term table, the reader record, the plot
 * positions and the captions between calls. Its Busy flag keeps a second drawing or term load from
 * starting while one runs.
 */
#include "surface/synopmap.h"

#include <algorithm>
#include <cmath>

#include "archive/cloudsymbols.h"
#include "archive/cloudtexts.h"
#include "archive/dcbcontents.h"
#include "archive/icons.h"
#include "foundation/dcolor.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "foundation/termfiles.h"
#include "foundation/shellservices.h"
#include "platform/inkcanvas.h"
#include "surface/dmaps.h"
#include "surface/dmeticon.h"
#include "surface/extremes.h"
#include "surface/obsparam.h"
#include "surface/plotcells.h"
#include "surface/surfacecodes.h"

namespace nv {

// One plotter for the whole program, built on the first call as a function-local static; every
// caller shares its tables, reader and captions.
TOBSPlotter& OBSPlotter() {
    static TOBSPlotter plotter;
    return plotter;
}

namespace {

// An empty string is not digits, so an empty identifier never reaches the station-number lookup.
bool IsDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Strips leading blanks, and trailing blanks and NUL padding, from a fixed-width identifier. For
// example, " ABCD\0\0" becomes "ABCD".
std::string TrimmedId(const std::string& id) {
    std::size_t a = 0, b = id.size();
    while (a < b && id[a] == ' ') ++a;
    while (b > a && (id[b - 1] == ' ' || id[b - 1] == '\0')) --b;
    return id.substr(a, b - a);
}

}  // namespace

// Finds the catalogue record of the station in the reader. Mobile stations have none and give
// null. An identifier of five or six digits is looked up as a number; anything else by its first
// four characters as a locator. Null also means no match.
const TStationRecord* PlotterStation(const TOBSbuffer& h) {
    if (DcbIsMobileStation(h)) return nullptr;
    const TStationCatalogue& cat = StationCatalogue();
    const std::string id = TrimmedId(h.identifier);
    // A five-digit number is scaled by ten to match six-digit numbering: "12345" is looked up as
    // 123450, while "123456" is looked up as it stands.
    if (IsDigits(id) && id.size() >= 5 && id.size() <= 6) {
        int n = 0;
        if (!ParseInt(id, n)) return nullptr;
        if (id.size() == 5) n *= 10;
        return FindStationByNumber(cat, n);
    }
    // Locators shorter than four characters cannot match the four-character key.
    if (id.size() < 4) return nullptr;
    // The key is uppercased in place, ASCII letters only, so "eddf" and "EDDF" find the same
    // entry.
    std::string key = id.substr(0, 4);
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // A binary search: it relies on cat.locators being sorted by locator.
    auto it = std::lower_bound(cat.locators.begin(), cat.locators.end(), key,
                               [](const TLocatorEntry& e, const std::string& k) { return e.locator < k; });
    // The found entry must equal the key exactly, and its record number must lie within 1..Count
    // before Record is called with it.
    if (it == cat.locators.end() || it->locator != key || it->record < 1 || it->record > cat.Count()) return nullptr;
    return &cat.Record(it->record);
}

namespace {

// Reports of kind 3 and 9 come every few minutes: an hourly map takes those on
// the full hour, a map of a shorter step those within 5 minutes of its term.
bool OutsideMinuteWindow(const TOBSbuffer& h, double term, int stepMinutes) {
    // Only reports of kind 3 and 9 are filtered; every other kind passes.
    if (!DcbIsKind3or9(h)) return false;
    // Short-step maps compare the report with the term itself. With a 10-minute step and a term of
    // 12:00, a report at 12:05 passes and one at 12:06 gives 6 > 5 and is left out.
    if (stepMinutes < 60) return RoundHalfEven(std::fabs(term - h.dateTime) * 1440.0) > 5;
    // On hourly or longer maps, the minute of the day must fall on a full hour. A report at 14:30
    // gives 870 minutes, and 870 % 60 = 30, so it is left out.
    return RoundHalfEven((h.dateTime - std::floor(h.dateTime)) * 1440.0) % 60 != 0;
}

}  // namespace

// Orders two reports of a station, nearer first. It compares, in turn: fewer seconds from the
// wanted time, then a non-special report before a special one, then the earlier time, then the
// smaller record. Two reports equal in all of these are not nearer, and a null record never makes
// a report nearer.
bool NearerReport(const NearReport& a, const NearReport& b) {
    if (a.seconds != b.seconds) return a.seconds < b.seconds;
    if (a.special != b.special) return !a.special;
    if (a.time != b.time) return a.time < b.time;
    return a.record && b.record && *a.record < *b.record;
}

NearReport NearReportOf(const TOBSbuffer& h, const DcbRecord& record, double wanted, double offset) {
    NearReport r;
    // The distance is taken in whole seconds after the buoy offset, so reports a fraction of a
    // second apart tie and the later keys decide.
    r.seconds = std::llabs(RoundHalfEven64((h.dateTime + offset - wanted) * 86400.0));
    r.special = DcbIsKind6or7(h);
    r.time = h.dateTime;
    r.record = &record;
    return r;
}

// Gives each table index 1..count one choice: kTermReport, kSupersededReport or kDeletedReport.
// Slot 0 is unused. It reads every record into h, so the reader no longer holds what it held
// before. Among the non-mobile reports that pass the time, acceptance and minute checks, each
// station keeps only its nearest report.
std::vector<char> SupersededReports(const TDcbStationTable& table, TOBSbuffer& h, const TermFiles& term,
                                    bool showMarked) {
    const std::int32_t count = table.count;
    std::vector<char> superseded(static_cast<std::size_t>(count) + 1, kTermReport);
    // a deleted report is no candidate, whatever else is chosen
    if (!showMarked)
        for (std::int32_t i = 1; i <= count; ++i)
            if (table.entries[static_cast<std::size_t>(i - 1)].marked)
                superseded[static_cast<std::size_t>(i)] = kDeletedReport;
    // all times shown: every other report stands
    if (term.allTimes) return superseded;
    // The time step, in days, converted to minutes for OutsideMinuteWindow.
    const int stepMinutes = RoundHalfEven(1440.0 * Settings().timestep);
    struct Candidate {
        std::uint64_t station = 0;  // the identifier's characters; 0: free slot
        NearReport report;
        std::int32_t index = 0;
    };
    // each station's best report so far, by open addressing (a map redraws at every term step)
    std::size_t tableSize = 16;
    while (tableSize < 2 * static_cast<std::size_t>(count)) tableSize *= 2;
    std::vector<Candidate> best(tableSize);
    for (std::int32_t i = 1; i <= count; ++i) {
        if (superseded[static_cast<std::size_t>(i)] == kDeletedReport) continue;
        const TDcbStationEntry& e = table.entries[static_cast<std::size_t>(i - 1)];
        DcbSetRecord(h, e.record, 0);
        const double offset = DcbBuoyOffset(h);
        // Reports outside the term's time range keep kTermReport here, because callers check the
        // time range themselves.
        if (!WithinTimeRange(term, h.dateTime, offset)) continue;
        // ships and buoys move, and anonymous ones share a name: each of their reports stands
        if (DcbIsMobileStation(h)) continue;
        if (!DcbRecordAccepted(h) || OutsideMinuteWindow(h, term.term, stepMinutes)) continue;
        // A report placed at 0/0 whose station-list entry is "NIL" is not a located station, and
        // does not compete.
        if (DcbGetLatitude(h) == 0 && DcbGetLongitude(h) == 0 && DcbGetStationListEntry(h) == "NIL") continue;
        Candidate c;
        c.station = 1;  // never 0, also for an empty identifier
        // The key packs up to seven identifier characters above a low byte of 1. Identifiers that
        // agree in their first seven characters count as one station.
        for (std::size_t k = 0; k < h.identifier.size() && k < 7; ++k)
            c.station |= static_cast<std::uint64_t>(static_cast<unsigned char>(h.identifier[k])) << (8 * (k + 1));
        c.report = NearReportOf(h, e.record, term.term, offset);
        c.index = i;
        // Scrambles the key by multiplying it with a fixed constant, then masks it to the
        // power-of-two table size.
        std::size_t at = static_cast<std::size_t>((c.station * 0x9E3779B97F4A7C15ull) >> 20) & (tableSize - 1);
        while (best[at].station != 0 && best[at].station != c.station) at = (at + 1) & (tableSize - 1);
        Candidate& held = best[at];
        if (held.station == 0) {
            held = c;
        } else if (NearerReport(c.report, held.report)) {
            superseded[static_cast<std::size_t>(held.index)] = kSupersededReport;
            held = c;
        } else {
            superseded[static_cast<std::size_t>(i)] = kSupersededReport;
        }
    }
    return superseded;
}

// The same choice for the plotter's term table, read through the plotter's own reader.
std::vector<char> SupersededReports(TOBSPlotter& p, const TermFiles& term, bool showMarked) {
    return SupersededReports(p.TermTable, p.Reader, term, showMarked);
}

// Collects the raw records of the marked entries. The list is empty when deleted reports are
// shown, so nothing is treated as deleted then.
std::vector<DcbRecord> DeletedRecords(const TDcbStationTable& table, bool showMarked) {
    std::vector<DcbRecord> deleted;
    if (showMarked) return deleted;
    for (std::int32_t i = 1; i <= table.count; ++i) {
        const TDcbStationEntry& e = table.entries[static_cast<std::size_t>(i - 1)];
        if (e.marked) deleted.push_back(e.record);
    }
    return deleted;
}

// Compares only the first size bytes, clamped to 0..kDcbRecordBytes. With a size of 0, every
// record matches whenever the list is not empty.
bool IsDeletedRecord(const std::vector<DcbRecord>& deleted, const DcbRecord& record, int size) {
    const auto n = static_cast<std::ptrdiff_t>(std::clamp(size, 0, kDcbRecordBytes));
    return std::any_of(deleted.begin(), deleted.end(),
                       [&](const DcbRecord& d) { return std::equal(d.begin(), d.begin() + n, record.begin()); });
}

// Sets the mark on every entry whose record matches the deleted list, and never clears a mark that
// is already set.
void MarkDeletedRecords(TDcbStationTable& table, const std::vector<DcbRecord>& deleted, int size) {
    if (deleted.empty()) return;
    for (TDcbStationEntry& e : table.entries)
        if (IsDeletedRecord(deleted, e.record, size)) e.marked = 1;
}

// Recomputes the superseded choices and returns them through superseded, for the drawing to reuse.
// total counts the term's reports that lie inside the map and the time range. speci counts the
// non-deleted kind 6/7 reports among those, including the superseded ones.
void CountMapReports(TOBSPlotter& p, const MapFrame& frame, const TermFiles& term, bool showMarked, int& total,
                     int& speci, std::vector<char>& superseded) {
    superseded = SupersededReports(p, term, showMarked);
    total = 0;
    speci = 0;
    TOBSbuffer& h = p.Reader;
    for (std::int32_t i = 1; i <= p.TermTable.count; ++i) {
        DcbSetRecord(h, p.TermTable.entries[static_cast<std::size_t>(i - 1)].record, 0);
        int x = 0, y = 0;
        // The map position is computed for every entry; stations off the map or outside the time
        // range count toward neither total.
        frame.LatLon2XY(x, y, DcbGetLongitude(h), DcbGetLatitude(h));
        if (!frame.PointInMap(x, y, 0) || !WithinTimeRange(term, h.dateTime, DcbBuoyOffset(h))) continue;
        // a station's later report beside its report of the term is no further station
        const char choice = superseded[static_cast<std::size_t>(i)];
        if (choice == kTermReport) ++total;
        if (choice != kDeletedReport && DcbIsKind6or7(h)) ++speci;
    }
}

// Releases the term table and empties the source and the reader count. A later drawing then finds
// count 0 and returns false.
void FreeSynopMap(TOBSPlotter& p) {
    DcbStationTableFree(p.TermTable);
    p.TermSource = {};
    p.Reader.count = 0;
}

namespace {

// Whether the code is one of the listed codes.
bool Any(int code, std::initializer_list<int> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}
bool In(int code, int lo, int hi) { return code >= lo && code <= hi; }

// Whether the code's table row names another term to compare with, so that a compare table has to
// be loaded and later freed.
bool IsCompareCode(int code) {
    return SurfaceCodeOf(code).compare != CodeCompare::None;
}

int Bgr(Rgb c) { return static_cast<int>(c.ToBgr()); }

// Blocks a second drawing while one runs (events are let through during it).
struct BusyGuard {
    // The flag is set for the guard's lifetime and cleared on exit, including on early returns; it
    // is set to false rather than to its earlier value.
    bool& flag;
    explicit BusyGuard(bool& f) : flag(f) { flag = true; }
    ~BusyGuard() { flag = false; }
};

// Icons are scaled by the settings' icon size, at least 1.
void SetIconScale() { IconTable().scale = std::max(1, Settings().Icon_size); }

struct StationDraw {
    TOBSPlotter& p;
    Canvas& canvas;
    int background;
    int code;
    int lineHeight;
    // Passed to DrawWeatherSymbol so that a deleted report is drawn as such.
    bool marked = false;  // the report carried the deleted mark

    void Icon(int x, int y, int icon, bool mountain, int colourValue) {
        DrawIcon(IconTable(), canvas, icon, mountain ? 1 : 0, colourValue, "", y, x);
    }
    void CloudSymbol(int x, int y, bool all, bool withPresent) {
        const TCloud& c = p.Reader.cloud;
        DrawCloudSymbol({c.weatherWord, c.words[0], c.words[1], c.words[2], c.word}, canvas, x, y, all, withPresent);
    }
    void Text(int x, int y, const std::string& t, Rgb colour) { TextOutCentred(canvas, x, y, t, Bgr(colour), background); }
    void BarbText(int x, int y, double lat, const std::string& t, Rgb textColour, Rgb barbColour, int dir, int speed,
                  const MapFrame& frame) {
        DrawStationSymbol(canvas, x, y, lat, t, dir + frame.RotationOffset(lat, DcbGetLongitude(p.Reader)), speed,
                          Bgr(textColour), Bgr(barbColour), background);
    }

    void Values(int x, int y, const std::string& t1, const std::string& t2, const std::string& t3,
                const std::string& t4, Rgb c1, Rgb c2, Rgb c3, Rgb c4) {
        DrawStationValues(canvas, x, y, t1, t2, t3, t4, Bgr(c1), Bgr(c2), Bgr(c3), Bgr(c4), background);
    }

    // Draws the value of the station in hand at (x, y) by the kind of its code.
    // `mountain`: the report is of a kind-B station (as ObsParamValue found it).
    void Draw(int x, int y, int dir, int speed, int icon, const std::optional<double>& value, int colourValue, bool mountain,
              const MapFrame& frame) {
        const TOBSbuffer& h = p.Reader;
        const double lat = DcbGetLatitude(h);
        // The wind direction is turned by the map projection's offset at the station, so barbs
        // keep their true bearing on a rotated map.
        const int rotated = dir + frame.RotationOffset(lat, DcbGetLongitude(h));
        const bool arrows = Settings().show_items_with_wind_arrows && !p.Text1.empty();
        // A direction of 990 or more, or a missing speed, means no barb can be drawn.
        const bool windKnown = dir < 990 && speed < kMissing;
        const bool mobile = DcbIsMobileStation(h);
        // Several cases change the wind label mode. The mode is restored after the switch; the
        // cases that return early have not changed it yet.
        const int labelMode = WindLabelMode();
        // Draws a barb labelled with Text1 when arrows are on and the wind is known, and Text1
        // alone otherwise.
        auto barbOrText = [&] {
            if (arrows && windKnown) BarbText(x, y, lat, p.Text1, p.Colour1, p.WindColour, dir, speed, frame);
            else Text(x, y, p.Text1, p.Colour1);
        };
        switch (SurfaceCodeOf(code).drawing) {
            case CodeDrawing::Text: {
                if (code == 1024 && mobile)
                    Icon(x, y, icon, false, -1);
                else
                    Text(x, y, p.Text1, p.Colour1);
                break;
            }
            case CodeDrawing::StationIcon: {
                Icon(x, y, icon, false, -1);
                break;
            }
            case CodeDrawing::WaveArrow: {
                // Drawn for mobile stations with a speed only. The speed is stored in tenths for
                // the arrow (speed / 10.0), and the arrow is half the wave size of the settings.
                if (!mobile || speed >= kMissing) return;
                if (arrows && speed >= 1 && dir < kMissing)
                    BarbText(x, y, lat, p.Text1, p.Colour1, p.WindColour, dir, speed, frame);
                else
                    DrawWindArrow(canvas, x, y, DcbGetWavePeriod(h), speed / 10.0, dir,
                                  Settings().waveSize / 2.0, p.Colour1);
                break;
            }
            case CodeDrawing::WaveHeight: {
                if (!mobile) return;
                if (arrows && speed >= 1 && dir < kMissing)
                    BarbText(x, y, lat, p.Text1, p.Colour1, p.WindColour, dir, speed, frame);
                else
                    Text(x, y, p.Text1, p.Colour1);
                break;
            }
            case CodeDrawing::Barb: {
                if (windKnown) BarbText(x, y, lat, p.Text1, p.Colour1, p.WindColour, dir, speed, frame);
                break;
            }
            case CodeDrawing::IceText: {
                if (p.Text1 == "/") return;
                barbOrText();
                break;
            }
            case CodeDrawing::Wind: {
                if (speed >= kMissing) return;
                // For this code the barb is drawn with no label text.
                if (code == 3003) p.Text1.clear();
                if ((code != 3001 || Settings().show_items_with_wind_arrows) && windKnown)
                    BarbText(x, y, lat, p.Text1, p.WindColour, p.WindColour, dir, speed, frame);
                else
                    Text(x, y, p.Text1, p.WindColour);
                break;
            }
            case CodeDrawing::TextOrBarb: {
                barbOrText();
                break;
            }
            case CodeDrawing::StationSymbol: {
                const bool barb = arrows && windKnown;
                DrawStationSymbolEx(canvas, x, y, lat, p.Text2, p.Text1, barb ? rotated : 0, barb ? speed : 0,
                                    Bgr(p.Colour2), Bgr(p.Colour1), Bgr(p.WindColour), background);
                break;
            }
            case CodeDrawing::Weather: {
                // Speeds of 22 or more take the speed colour; the rest take the default wind
                // colour.
                p.WindColour =
                    (speed < kMissing && speed >= 22) ? WindSpeedColor(speed) : DefaultWindColour();
                const bool barb = arrows && windKnown;
                // Outside 7003..7006, Text2 goes beside the barb or the station, with its place
                // depending on the code. Inside that range only a barb is drawn, and only when
                // arrows are on and the wind is known.
                if (!In(code, 7003, 7006)) {
                    if (speed > 0 && barb) {
                        SetWindLabelMode(2);
                        BarbText(x, y, lat, p.Text2, p.Colour2, p.WindColour, dir, speed, frame);
                    } else if (code == 7021) {
                        Text(x - 4 * lineHeight / 3, y + 1, p.Text2, p.Colour2);
                    } else {
                        Text(x, y - lineHeight, p.Text2, p.Colour2);
                    }
                } else if (barb) {
                    SetWindLabelMode(2);
                    DrawWindBarb(canvas, p.WindColour, x, y, rotated, speed, lat);
                }
                // These two codes show Text1 at the station. The others show the icon, with cloud
                // symbols added only when an icon was drawn.
                if (Any(code, {7003, 7004})) {
                    Text(x, y, p.Text1, p.Colour1);
                } else {
                    Icon(x, y, icon, mountain, colourValue);
                    if (icon >= 1) CloudSymbol(x, y, false, false);  // the icon stands at the station already
                }
                break;
            }
            case CodeDrawing::ShipTextOrBarb: {
                if (arrows && mobile && windKnown)
                    BarbText(x, y, lat, p.Text1, p.Colour1, p.WindColour, dir, speed, frame);
                else
                    Text(x, y, p.Text1, p.Colour1);
                break;
            }
            case CodeDrawing::Profile: {
                // the profile goes into a picture of its own, then onto the map centred on the station
                const int size = std::max(8, Settings().diagram_size);
                // The profile is drawn in a transparent square of the diagram size (at least 8
                // pixels) with the map's font, then pasted centred on the station.
                QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
                picture.fill(Qt::transparent);
                {
                    ImageCanvas pc(&picture);
                    pc.SetFont(canvas.Font());
                    DcbValueWithUnitText(h, pc, 0, 0, size);
                }
                canvas.DrawImage(x - size / 2, y - size / 2, picture);
                break;
            }
            case CodeDrawing::TwoValues: {
                Values(x, y, p.Text1, p.Text2, "", "", p.Colour1, p.Colour2, p.Colour3, p.Colour4);
                break;
            }
            case CodeDrawing::StationModel: {
                // The station model always uses the default text and wind colours, whatever
                // ObsParamValue set.
                p.Colour1 = DefaultTextColour();
                p.WindColour = DefaultWindColour();
                if (speed > 0 && arrows && windKnown) {
                    Icon(x, y, icon, mountain, colourValue);
                    SetWindLabelMode(2);
                    DrawStationSymbolEx(canvas, x, y, lat, p.Text2, p.Text1, rotated, speed, Bgr(p.Colour2),
                                        Bgr(p.Colour1), Bgr(p.WindColour), background);
                } else {
                    // Without a barb, the icon moves 20 pixels left so that it does not cover the
                    // station texts.
                    Icon(x - 20, y, icon, mountain, colourValue);
                    DrawStationSymbolEx(canvas, x, y, lat, p.Text2, p.Text1, 0, 0, Bgr(p.Colour2),
                                        Bgr(p.Colour1), Bgr(p.WindColour), background);
                }
                break;
            }
            case CodeDrawing::StationCombination: {
                // The four items sit one line height diagonally around the station: the barb at
                // the centre, the icon lower left, then the texts upper left, upper right and
                // lower right.
                const int hh = lineHeight;
                SetWindLabelMode(1);
                if (speed < kMissing) DrawWindBarb(canvas, p.WindColour, x, y, rotated, speed, lat);
                Icon(x - hh, y + hh, icon, mountain, colourValue);
                Text(x - hh, y - hh, p.Text4, DefaultWindColour());
                Text(x + hh, y - hh, p.Text3, DefaultTextColour());
                Text(x + hh, y + hh, p.Text2, p.Colour2);
                break;
            }
            case CodeDrawing::Picture: {
                // Pictures come from the icon files and are drawn only when a picture index is
                // set. Pending messages are handled after each picture.
                if (!p.PictureIndex.empty()) IconFileLoadBitmap(canvas, icon, p.PictureIndex, y, x);
                ProcessPendingMessages();
                break;
            }
            case CodeDrawing::Icons: {
                if (p.Text1 == "/") return;
                // An icon value of 1000 or more holds two icons, thousands and remainder, drawn
                // side by side 8 icon-size units from the station. For example, 12034 draws 12 on
                // the left and 34 on the right.
                if (icon >= 1000) {
                    const int dx = 8 * std::max(1, Settings().Icon_size);
                    Icon(x - dx, y, icon / 1000, mountain, colourValue);
                    Icon(x + dx, y, icon % 1000, mountain, colourValue);
                } else {
                    Icon(x, y, icon, mountain, colourValue);
                }
                break;
            }
            case CodeDrawing::FourValues: {
                Values(x, y, p.Text1, p.Text2, p.Text3, p.Text4, p.Colour1, p.Colour2, p.Colour3, p.Colour4);
                break;
            }
            case CodeDrawing::CeilingIcon: {
                // A missing value, one at or below the no-significance mark, or an icon below 300
                // falls back to text or a barb.
                if (!value || *value <= kCeilingNoSig || icon < 300)
                    barbOrText();
                else
                    Icon(x, y, icon, mountain, colourValue);
                break;
            }
            case CodeDrawing::PlainText: {
                Text(x, y, p.Text1, p.Colour1);
                break;
            }
            case CodeDrawing::OneColourValues: {
                Values(x, y, p.Text1, p.Text2, p.Text3, p.Text4, p.Colour1, p.Colour1, p.Colour1, p.Colour1);
                break;
            }
            case CodeDrawing::CloudValues: {
                // The texts go into the four value positions in the order Text4, Text3, Text1,
                // Text2. The first two use the default text colour.
                Values(x, y, p.Text4, p.Text3, p.Text1, p.Text2, DefaultTextColour(), DefaultTextColour(),
                       p.Colour1, p.Colour2);
                break;
            }
            case CodeDrawing::CloudSymbol: {
                // The symbol's base depends on the code and on whether the report is of a kind-B
                // station.
                const int base = code == 7015 ? 0 : (mountain ? 310 : 300);
                DrawWeatherSymbol(h.cloud, canvas, x, base, y, marked);
                break;
            }
            case CodeDrawing::CloudLayers: {
                if (HasCloudLayerValues(h.cloud)) CloudSymbol(x, y, true, true);
                break;
            }
            case CodeDrawing::Icon: {
                Icon(x, y, icon, mountain, colourValue);
                break;
            }
            case CodeDrawing::TendencyIcon: {
                int tx = x;
                if (code == 4024) {
                    barbOrText();
                    // This code draws its value first and puts the tendency icon past the text's
                    // right edge, one line height beyond it.
                    tx = x + canvas.TextWidth(p.Text1) / 2 + lineHeight;
                }
                const int ch = DcbGetGroup10Byte8(h);
                // A byte of 255 means there is no tendency, and then no icon is drawn.
                if (ch < 255) Icon(tx, y, 371 + ch, false, -1);
                break;
            }
            case CodeDrawing::Tendency: {
                if (speed != 43)
                    DrawStationSymbolEx(canvas, x, y, lat, p.Text2, p.Text1, dir, speed, Bgr(p.Colour2),
                                        Bgr(p.Colour1), Bgr(p.WindColour), background);
                break;
            }
            case CodeDrawing::Gust: {
                // With no gust text, only a barb is drawn, and only when the settings ask for
                // barbs without a gust.
                if (p.Text1.empty()) {
                    if (windKnown &&
                        (Settings().wind_arrows_if_gust_nil || Settings().show_items_with_wind_arrows))
                        DrawWindBarb(canvas, p.WindColour, x, y, rotated, speed, lat);
                } else {
                    barbOrText();
                }
                break;
            }
            case CodeDrawing::MaxWind: {
                if (!windKnown) return;
                if (Settings().show_items_with_wind_arrows)
                    BarbText(x, y, lat, p.Text1, p.Colour1, p.Colour1, dir, speed, frame);
                else
                    Text(x, y, p.Text1, p.Colour1);
                break;
            }
            case CodeDrawing::None:
                // codes without a drawing here (weather symbols, cloud symbols, report diagrams)
                if (mobile) p.Text1 = "/";
                break;
        }
        SetWindLabelMode(labelMode);
    }
};

// The order of the passes: by class (6 down to 0) or one pass; a ranking of
// highs or lows gives its first map-count stations, in rank order, in one pass.
struct MapPasses {
    // The station classes to pass over, in order.
    std::vector<int> classes;
    // The table indices in rank order. When empty, the passes run over the table in its own order.
    std::vector<int> ranked;
};

// Plans the passes for the code and term. Class passes run from 6 down to 0 on the full hour, with
// a priority list, or for a symbol code; otherwise a single pass runs. A non-empty extreme list
// overrides this with one pass over its first mapCount stations.
MapPasses PlanPasses(std::uint16_t code, double term) {
    const ShellSettings& s = Settings();
    // The minute within the hour of the term. For a term at 12:30, 750 minutes gives 750 % 60 =
    // 30, so no class passes unless one of the other conditions holds.
    const int termMinute = RoundHalfEven((term - std::floor(term)) * 1440.0) % 60;
    const bool classPasses = termMinute == 0 || !s.priority_list.empty() || SurfaceCodeOf(code).symbol;
    MapPasses passes;
    passes.classes = classPasses ? std::vector<int>{6, 5, 4, 3, 2, 1, 0} : std::vector<int>{0};
    const TExtremeList& extremes = ExtremeList();
    if (ExtremeListNotEmpty(extremes)) {
        for (std::size_t n = 0; n < extremes.nodes.size() && static_cast<int>(n) < extremes.mapCount; ++n)
            passes.ranked.push_back(extremes.nodes[n].station);
        passes.classes = {0};
    }
    return passes;
}

// What the passes over the term's stations share, and what they count.
struct MapPlot {
    TOBSPlotter& p;
    Canvas& canvas;
    const MapFrame& frame;
    const FontSpec& font;
    StationDraw& drawer;
    std::uint16_t code;
    int cellHeight, cellWidth;
    const TermFiles& term;
    int stepMinutes;
    bool minuteOffset;
    // Indexed 1..count like the table. Entries that are refused before placing stay 0, so a later
    // class pass may try them again.
    std::vector<char> handled;  // per station: placed or drawn once, not met again
    // A reference to the vector owned by DrawSynopMap, which outlives the plot.
    const std::vector<char>& superseded;  // a station's other report is its report of the term
    // The caller's out-parameter, counted into directly.
    int& markedCount;
    // Stations actually drawn, the first number of the count caption.
    int plotted = 0;
    // Shared by all passes, so the progress gauge keeps moving across passes.
    int stepCounter = 0;
};

// One station: counted when marked, placed, and drawn unless its report is
// refused or its place is taken.
void PlotStation(MapPlot& m, int i, bool& firstOfPass) {
    TOBSPlotter& p = m.p;
    Canvas& canvas = m.canvas;
    const ShellSettings& s = Settings();
    TDcbStationEntry& entry = p.TermTable.entries[static_cast<std::size_t>(i - 1)];
    TOBSbuffer& h = p.Reader;
    DcbSetRecord(h, entry.record, 0);
    if (firstOfPass) {
        firstOfPass = false;
        // The forecast run time is taken from the first record of each pass, when that record is
        // special.
        if (h.special) p.Labels.forecastRunTime = DcbStationValueB(h);
    }
    m.drawer.marked = entry.marked;
    if (entry.marked) {
        // shown: hidden reports are kept out before (SupersededReports)
        ++m.markedCount;
        // The mark is toggled in the table once the marked report has been counted.
        DcbStationTableToggleMark(p.TermTable, i);
    }
    const double lat = DcbGetLatitude(h), lon = DcbGetLongitude(h);
    int x = 0, y = 0;
    m.frame.LatLon2XY(x, y, lon, lat);
    if (!m.frame.PointInMap(x, y, 0)) {
        m.handled[static_cast<std::size_t>(i)] = 1;
        // Off-map stations are still recorded with their position, and handled, so no later pass
        // reads them again.
        p.PlotPositions.AddPlotPos(x, y, i);
        return;
    }
    const int minute = RoundHalfEven((h.dateTime - std::floor(h.dateTime)) * 1440.0) % 60;
    // When the minute offset is on, off-the-hour reports are pushed out by the metar offset along
    // a clock face. At minute 15, a = π/2, so x grows by the offset and y is unchanged. At minute
    // 30, cos = −1, so y grows and the plot moves down.
    if (minute != 0 && m.minuteOffset) {
        const double a = 6.28318 * minute / 60.0;
        x += RoundHalfEven(std::sin(a) * s.metar_offset);
        y -= RoundHalfEven(std::cos(a) * s.metar_offset);
    }
    p.ForecastMarker = DcbGetFieldChar4(h);
    // The lead time is clamped to the byte range 0..255 before it is stored.
    p.ForecastLead = static_cast<std::uint8_t>(std::clamp<int>(DcbStationValueA(h), 0, 255));
    if (!DcbRecordAccepted(h) || !WithinTimeRange(m.term, h.dateTime, DcbBuoyOffset(h))) return;
    if (DcbFlagBit6(h)) p.Labels.flaggedReports = true;
    if (lat == 0 && lon == 0 && DcbGetStationListEntry(h) == "NIL") return;
    if (OutsideMinuteWindow(h, m.term.term, m.stepMinutes)) return;
    // A station whose cell would overlap an already placed plot is skipped, and is not marked
    // handled.
    if (p.PlotPositions.PlotPosOccupied(x, y, m.cellWidth, m.cellHeight)) return;
    DcbDecodeCloud(h);
    if (h.cloud.layerCount > 0) p.Labels.cloudLayers = true;

    int dotSize = 0, dir = 0, speed = 0, icon = 0, styleMark = 0, colourValue = -1;
    std::optional<double> value, second;
    bool listed = false;
    if (!ObsParamValue(p, m.code, m.term.term, dotSize, dir, speed, icon, value, second, styleMark,
                       colourValue, &listed))
        return;
    FontSpec f = m.font;
    // Style mark 1 underlines the value text and 2 strikes it out. The map font is restored at the
    // end.
    if (styleMark == 1) f.underline = true;
    if (styleMark == 2) f.strikeOut = true;
    canvas.SetFont(f);

    // A text beginning with "/" is a missing value. With the missing-value icon, the station takes
    // its place like a plotted one. Otherwise a plain circle is drawn and kept apart in
    // MissingMarks, leaving the place free for later passes.
    if (!p.Text1.empty() && p.Text1[0] == '/') {
        if (WindowSwitches().missingValueIcon) {
            m.handled[static_cast<std::size_t>(i)] = 1;
            p.PlotPositions.AddPlotPos(x, y, i);
            m.drawer.Icon(x, y, 410, false, -1);
        } else {
            m.drawer.Icon(x, y, 0, false, -1);
            p.MissingMarks.AddPlotPos(x, y, i);
        }
    } else {
        m.handled[static_cast<std::size_t>(i)] = 1;
        bool drawn = true;
        if (p.Text1 == "NULL") {
            m.drawer.Icon(x, y, 409, false, -1);
        } else if (p.Text1 == "\xB5") {
            DrawDot(canvas, x, y, dotSize, p.Colour1);
        } else {
            // a plot that draws nothing (a weather picture the set does not hold, texts
            // that are all empty, a barb of no wind) is no plotted station
            InkCanvas ink(canvas);
            // The drawer writes through an InkCanvas that records whether any pixel was set. It
            // copies every field of the map's drawer, only with that canvas.
            StationDraw drawer{p, ink, m.drawer.background, m.drawer.code, m.drawer.lineHeight, m.drawer.marked};
            drawer.Draw(x, y, dir, speed, icon, value, colourValue, listed, m.frame);
            drawn = ink.inked();
        }
        if (drawn) {
            p.PlotPositions.AddPlotPos(x, y, i);
            ++m.plotted;
            // For compare codes, pending messages are handled every 100 plotted stations.
            if (IsCompareCode(m.code) && m.plotted % 100 == 0) ProcessPendingMessages();
        }
    }
    canvas.SetFont(m.font);
}

// The pass over the stations of class k (0: all); false when the user aborted.
bool PlotPass(MapPlot& m, int k, const std::vector<int>& ranked, int progressMax) {
    const int count = m.p.TermTable.count;
    const int first = k > 0 ? DcbStationTableFirst(m.p.TermTable, k) : 1;
    // A class with no stations has a first index below 1, and its pass ends at once as a success.
    if (first < 1) return true;
    bool firstOfPass = true;
    const int last = ranked.empty() ? count : static_cast<int>(ranked.size());
    for (int at = first; at <= last; ++at) {
        const int i = ranked.empty() ? at : ranked[static_cast<std::size_t>(at - 1)];
        if (i < 1 || i > count) continue;
        if (AbortFlag) return false;
        // the gauge moves every 64 steps: a repaint per station would cost more than the plot
        if ((++m.stepCounter & 63) == 1) Progress(m.stepCounter, std::max(progressMax, 1));
        if (m.handled[static_cast<std::size_t>(i)]) continue;
        if (!DcbStationTableHasKind(m.p.TermTable, i, k)) continue;
        const char choice = m.superseded[static_cast<std::size_t>(i)];
        if (choice == kDeletedReport) {
            ++m.markedCount;  // hidden, met once and counted once
            m.handled[static_cast<std::size_t>(i)] = 1;
            continue;
        }
        if (choice != kTermReport) continue;
        PlotStation(m, i, firstOfPass);
    }
    return true;
}

// The SPECI, count and compare captions; a compare drawing frees its table.
void FinishCaptions(TOBSPlotter& p, std::uint16_t code, int plotted, int total, int speci) {
    p.LastSpeci = speci;
    p.LastPlotted = plotted;
    p.LastTotal = total;
    if (speci >= 1) {
        p.Labels.speciVisible = true;
        p.Labels.speciCaption = std::to_string(speci) + " SPECI";
    }
    p.Labels.countCaption = " " + std::to_string(plotted) + "/" + std::to_string(total) + " ";
    p.Labels.countColour = (plotted == total || Settings().overlapping) ? Rgb{0x80, 0x80, 0x80} : Rgb{0xFF, 0, 0};
    if (SurfaceCodeOf(code).accentCount) p.Labels.countColour = CurrentColors().accent;
    p.Labels.countSet = true;

    // A compare drawing frees its compare table and sets TermReloadDue, so the next
    // PrepareSynopTerm reloads the term. LastCode 0 then records no reusable code.
    if (IsCompareCode(code)) {
        FreeCompareTable(p);
        p.LastCode = 0;
        p.TermReloadDue = true;
    } else {
        p.LastCode = code;
    }
}

}  // namespace

// Sets the name, size and four style flags from the settings, and keeps every other field of the
// base font.
FontSpec MapFontFromSettings(FontSpec base) {
    const ShellSettings& s = Settings();
    base.name = s.Font_Name;
    base.size = s.Font_Size;
    const FontStyle style = StrToFontStyle(s.Font_Style);
    base.bold = style.bold;
    base.italic = style.italic;
    base.underline = style.underline;
    base.strikeOut = style.strikeOut;
    return base;
}

// The distance back to the compare term, in days, for a code. It is −1 when there is none. The
// forecast comparison gives 0. A tendency period of 1 gives one time step, 6 gives 0.25 and 12
// gives 1.0; any other period gives −1.
double ComparePeriodDays(std::uint16_t code) {
    const double step = Settings().timestep;
    switch (SurfaceCodeOf(code).compare) {
        case CodeCompare::None:
            return -1.0;
        case CodeCompare::OneStep:
            return step;
        case CodeCompare::Tendency: {
            const int period = WindowSwitches().tendencyPeriod;
            return period == 1 ? step : period == 6 ? 0.25 : period == 12 ? 1.0 : -1.0;
        }
        case CodeCompare::HalfDay:
            return 0.5;
        case CodeCompare::Forecast:
            return 0.0;
    }
    return -1.0;
}

// False, with nothing loaded, when ComparePeriodDays gives no period. The deleted list is taken
// from TermTable after the load call.
bool LoadCompareTableForCode(TOBSPlotter& p, const TermFiles& term, std::uint16_t code, bool showMarked) {
    const double period = ComparePeriodDays(code);
    if (period < 0) return false;
    if (SurfaceCodeOf(code).compare == CodeCompare::Forecast)
        LoadMainTermTable(p, term);
    else
        LoadCompareTermTable(p, term.term, period);
    p.CompareDeleted = DeletedRecords(p.TermTable, showMarked);
    return true;
}

// Loads the term only when no drawing runs and a reload is due. A term that loaded no stations
// stays due, so it is tried again on the next call.
void PrepareSynopTerm(TOBSPlotter& p, const TermFiles& term) {
    if (p.Busy || !p.TermReloadDue) return;
    BusyGuard guard(p.Busy);
    LoadSynopTerm(p, term);
    p.TermReloadDue = p.TermTable.count == 0;
}

// Returns false when a drawing already runs or the term table is empty, after the captions and
// last counts have been reset. Otherwise it draws every pass, sets the captions and restores the
// canvas font. A code of 0 is drawn as 1001. markedCount receives the deleted reports met.
bool DrawSynopMap(TOBSPlotter& p, Canvas& canvas, Rgb backgroundColour, bool showMarked, int& markedCount,
                  std::uint16_t code, const TermFiles& term) {
    if (p.Busy) return false;
    BusyGuard guard(p.Busy);
    if (code == 0) code = 1001;
    const MapFrame& frame = CurrentMap();
    const FontSpec savedFont = canvas.Font();
    p.Labels.flaggedReports = false;
    p.Labels.speciVisible = false;
    p.Labels.countSet = false;
    p.ForecastMarker = '0';
    p.ForecastLead = 0;
    // a drawing that ends early counted nothing
    p.LastPlotted = p.LastTotal = p.LastSpeci = 0;

    if (p.TermTable.count == 0) return false;

    int total = 0, speci = 0;
    std::vector<char> superseded;
    // Runs before any pass, because the passes reuse these choices and the count caption needs the
    // totals.
    CountMapReports(p, frame, term, showMarked, total, speci, superseded);
    markedCount = 0;

    const ShellSettings& s = Settings();
    const FontSpec font = MapFontFromSettings(savedFont);
    canvas.SetFont(font);

    p.PlotPositions.InitPlotList();
    p.MissingMarks.InitPlotList();
    int cellHeight = 0, cellWidth = 0;
    // The cell size depends on the code and on the map font, so the font is set first.
    PlotCellSize(p, canvas, code, cellHeight, cellWidth);
    const int lineHeight = canvas.TextHeight("1");

    LoadCompareTableForCode(p, term, code, showMarked);

    const MapPasses passes = PlanPasses(code, term.term);
    const int count = p.TermTable.count;
    int progressMax = 0;
    for (int k : passes.classes) {
        const int first = k > 0 ? DcbStationTableFirst(p.TermTable, k) : 1;
        // The gauge's end is the largest single pass length times the number of passes. For
        // example, 1000 stations with class 6 starting at index 1 and seven passes give 7000.
        if (first >= 1) progressMax = std::max(progressMax, (count - first + 1) * static_cast<int>(passes.classes.size()));
    }
    StationDraw drawer{p, canvas, static_cast<int>(backgroundColour.ToBgr()), code, lineHeight};
    MapPlot plot{p, canvas, frame, font, drawer, code, cellHeight, cellWidth, term,
                 RoundHalfEven(1440.0 * s.timestep), WindowSwitches().minuteOffset,
                 std::vector<char>(static_cast<std::size_t>(count) + 1, 0), superseded, markedCount};
    SetIconScale();
    // Canvas drawing is batched for the lifetime of this object, which covers all the passes.
    const CanvasBatch batch(canvas);
    for (int k : passes.classes)
        if (!PlotPass(plot, k, passes.ranked, progressMax)) break;

    FinishCaptions(p, code, plot.plotted, total, speci);
    Progress(0, 0);
    canvas.SetFont(savedFont);
    return true;
}

}  // namespace nv
