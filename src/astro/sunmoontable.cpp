// The sun-and-moon table of a run of days and the course diagram of its first day.
#include <QImage>
#include <algorithm>
#include <cmath>

#include "astro/dastro.h"
#include "astro/matlib.h"
#include "astro/sunlib.h"
#include "astro/timlib.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dmath.h"
#include "foundation/dstring.h"
#include "foundation/gifservices.h"
#include "foundation/numeric.h"
#include "platform/canvas.h"
#include "platform/paths.h"

namespace nv {

namespace {

struct SlotDef {
    TAstroBody body;
    double h0;  // degrees
};
// Slot 1 Moon, 2 Sun, 3..5 astronomical, nautical and civil twilight.
constexpr SlotDef kSlots[6] = {{TAstroBody::Sun, 0.0},        {TAstroBody::Moon, 8.0 / 60.0},
                               {TAstroBody::Sun, -50.0 / 60.0}, {TAstroBody::Sun, -18.0},
                               {TAstroBody::Sun, -12.0},        {TAstroBody::Sun, -6.0}};

std::string Lang(int n) { return GetLangText(n); }

// Widths of the day table's columns: "dd.mm.yyyy ", a time "hh:mm ", the Moon's
// two times, the Sun's two times, its zone name and day length, a twilight's two times.
constexpr int kDateColumns = 12, kTimeColumns = 7, kMoonColumns = 2 * kTimeColumns, kZoneColumns = 5,
              kDayLengthColumns = kTimeColumns + 3, kSunColumns = 2 * kTimeColumns + kZoneColumns + kDayLengthColumns,
              kTwilightColumns = 2 * kTimeColumns + 1;

// Exactly width characters with the text in the middle.
std::string Centred(const std::string& s, int width) {
    const int n = static_cast<int>(s.size());
    if (n >= width) return s.substr(0, static_cast<std::size_t>(width));
    const int left = (width - n) / 2;
    return std::string(static_cast<std::size_t>(left), ' ') + s + std::string(static_cast<std::size_t>(width - n - left), ' ');
}

// A group's title over its columns: centred between dashes that run over the
// group's width, less two blanks that part it from the next group.
std::string Spanned(const std::string& title, int width) {
    const int inner = width - 2;
    const int n = static_cast<int>(title.size());
    if (n + 4 > inner) return Centred(title, inner) + "  ";
    const int left = (inner - n - 2) / 2;
    return std::string(static_cast<std::size_t>(left), '-') + " " + title + " " +
           std::string(static_cast<std::size_t>(inner - n - 2 - left), '-') + "  ";
}

std::string TrimRightBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

double WrapDeg(double a) {
    a -= 360.0 * std::floor(a / 360.0);
    return a >= 360.0 ? a - 360.0 : a;
}

// A text in a slot of the given width, where the digits of a time would start:
// a blank before it and at least one after, so that it stays apart from the
// values and texts of the slots beside it.
std::string SlotFit(const std::string& text, int width) {
    std::string s = " " + text.substr(0, static_cast<std::size_t>(std::max(0, width - 2)));
    s.resize(static_cast<std::size_t>(width), ' ');
    return s;
}

// Day-table text of one slot, exactly as wide as the slot's columns, so that
// every later value stays under its title.
std::string SlotText(int slot, const TRiseSet& ev, const std::string& zoneName) {
    std::string s;
    const bool rise = ev.Rise != kNoAstroEvent, set = ev.Set != kNoAstroEvent;
    if (rise || set) {
        // A missing time's dashes stand where a time's digits would, clear of the time before.
        s += rise ? TimeToHourMinText(ev.Rise) : " ----- ";
        s += set ? TimeToHourMinText(ev.Set) : " ----- ";
        if (slot == 2) s += PadLeftChar(zoneName, ' ', 4) + " " + TimeToHourMinText(ev.Duration) + "   ";
        else if (slot >= 3) s += " ";
        return s;
    }
    const bool above = ev.Duration > 12.0;
    if (slot == 1) return SlotFit(Lang(above ? 676 : 678), kMoonColumns);
    if (slot >= 3) return SlotFit(Lang(above ? 677 : 679), kTwilightColumns);
    // The Sun: the text over its rise and set, the day length where the times put it.
    return SlotFit(Lang(above ? 676 : 678), 2 * kTimeColumns) + std::string(kZoneColumns + 1, ' ') +
           (above ? "24:00" : "00:00") + std::string(kDayLengthColumns - 6, ' ');
}

// Five-minute elevation table of the first day; fills the course arrays.
void ElevationTable(TSunMoon& rec, std::vector<std::string>& out, TAstroBody body, double mjd0,
                    double lambda, TDateTime date) {
    const bool sun = body == TAstroBody::Sun;
    const double sinPhi = SinDeg(rec.Latitude), cosPhi = CosDeg(rec.Latitude);
    out.push_back(Lang(sun ? 683 : 682) + DateTimeToDDMMYYhhnnss(date).substr(0, 8));
    out.push_back(" ");
    out.push_back(Lang(684) + PositionToDegMinStr(rec.Latitude, rec.Longitude));
    out.push_back(" ");
    if (sun) {
        double ra = 0.0, dec = 0.0;
        SunPosLowPrec((mjd0 - 51544.5) / 36525.0, ra, dec);
        rec.SunDeclination = dec;
        out.push_back(Lang(685) + Real2Str(dec, 5, 1) + "\xB0");
    }
    out.push_back(" ");
    out.push_back(" HH/MM     0   5  10  15  20  25  30  35  40  45  50  55");
    out.push_back(" ");
    auto& elevation = sun ? rec.SunElevation : rec.MoonElevation;
    auto& azimuth = sun ? rec.SunAzimuth : rec.MoonAzimuth;
    auto& trueAz = sun ? rec.SunTrueAzimuth : rec.MoonTrueAzimuth;
    for (int hour = 0; hour < 24; ++hour) {
        std::string l1 = Int2Str(hour, 3) + "     ", l2(8, ' ');
        for (int m = 0; m < 60; m += 5) {
            const TBodyPosition p = BodyPosition(body, mjd0, hour + m / 60.0, lambda, sinPhi, cosPhi);
            const double alt = ArcSinDeg(std::clamp(p.sinAltitude, -1.0, 1.0));
            l1 += Real2Str(alt, 4, 0);
            l2 += Real2Str(p.trueAzimuth, 4, 0);
            int slot = -1;
            if (m == 0) slot = 2 * hour;
            else if (m == 30) slot = 2 * hour + 1;
            else if (hour == 23 && m == 55) slot = 48;
            if (slot >= 0) {
                elevation[slot] = alt;
                azimuth[slot] = p.hourAnglePlus180;
                trueAz[slot] = p.trueAzimuth;
            }
        }
        out.push_back(l1);
        out.push_back(l2);
        out.push_back(" ");
    }
}

}  // namespace

std::string HourMinClockText(double hours) {
    const double hm = DecimalToHourMin(hours);  // 9.9999 h carries to 10.00
    std::string s = Real2Str(hm, 4, 2);
    if (hm < 10.0) s = "0" + s;
    std::replace(s.begin(), s.end(), '.', ':');
    return s;
}

std::string TimeToHourMinText(double hours) {
    const int minutes = TruncToInt(hours * 60.0 + 0.5, 0);
    const double h = minutes / 60.0;
    const int hh = TruncToInt(h, 0);
    const int mm = TruncToInt((h - hh) * 60.0 + 0.5, 0);
    return Int2Str(hh, 3) + ":" + Int2StrPad(mm, '0', 2) + " ";
}

void SunMoonTable(TSunMoon& rec, std::vector<std::string>& lines, int days, double longitude,
                  double latitude, TDateTime date, const TTimeZone& zone) {
    rec.TimeZone = zone;
    rec.Latitude = latitude;
    rec.Longitude = longitude;
    const double lambda = -longitude;  // west positive for the sidereal time

    std::vector<std::string> table;
    const std::string pos = PositionToDegMinStr(latitude, longitude);
    table.push_back(Lang(665) + "   " + pos);
    table.push_back(" ");
    // Each title stands over the columns of its values: the date, the Moon's
    // rise and set, the Sun's rise, set, zone and day length, and the begin and
    // end of the astronomical, nautical and civil twilight. A group's title runs
    // over all its columns; two blanks part the titles of one line.
    table.push_back(TrimRightBlanks(Centred(Lang(666), kDateColumns) + Spanned(Lang(667), kMoonColumns) +
                                    Spanned(Lang(668), kSunColumns) + Spanned(Lang(670), 3 * kTwilightColumns)));
    const std::size_t zoneAt = kDateColumns + kMoonColumns + 2 * kTimeColumns;
    table.push_back(TrimRightBlanks(std::string(zoneAt, ' ') + Centred(Lang(7558), kZoneColumns) +
                                    std::string(kDayLengthColumns, ' ') + Spanned(Lang(671), kTwilightColumns) +
                                    Spanned(Lang(672), kTwilightColumns) + Spanned(Lang(673), kTwilightColumns)));
    const std::string riseSet = Centred(Lang(674), kTimeColumns) + Centred(Lang(7550), kTimeColumns);
    const std::string beginEnd = Centred(Lang(675), kTimeColumns) + Centred(Lang(7551), kTimeColumns) + " ";
    // The day length's title ends over the end of its value, clear of the zone's.
    table.push_back(TrimRightBlanks(std::string(kDateColumns, ' ') + riseSet + riseSet +
                                    PadLeftChar(Lang(669), ' ', kZoneColumns + kDayLengthColumns - 1) + " " +
                                    beginEnd + beginEnd + beginEnd));
    table.push_back(" ");

    std::array<TRiseSet, 6> first{};
    double firstMjd0 = 0.0;
    const TDateTime day0 = std::floor(date);
    // Every zone the days use, in their order, each marked when it is the summer zone.
    std::vector<std::string> zonesUsed;
    for (int d = 0; d < std::max(days, 1); ++d) {
        const TDateTime day = day0 + d;
        int y = 0, m = 0, dd = 0;
        DecodeDate(day, y, m, dd);
        // Daylight saving is decided once per day, at local noon.
        const TDateTime noonUtc = day + 0.5 - zone.offset;
        const bool dst = IsDaylightSaving(zone, noonUtc);
        const double offset = zone.offset * 24.0 + (dst ? 1.0 : 0.0);
        const double mjd0 = MjdFromDate(dd, m, y, 0.0) - offset / 24.0;
        std::uint16_t cd = 0, cm = 0, cy = 0;
        double hour = 0.0;
        CalendarFromMjd(mjd0 + offset / 24.0, cd, cm, cy, hour);
        if (d == 0) {
            rec.Day = cd;
            rec.Month = cm;
            rec.Year = cy;
            firstMjd0 = mjd0;
        }
        std::string line = Int2Str(cd, 3) + "." + Int2Str(cm, 2) + "." + Int2Str(cy, 4) + " ";
        const std::string zoneName = TZZoneName(zone, noonUtc);
        // A zone that is UTC on the day has no label of its own.
        std::string label = TZZoneLabel(zone, noonUtc);
        if (label.empty()) label = "UTC";
        if (dst) label += " (" + Lang(680) + ")";
        if (std::find(zonesUsed.begin(), zonesUsed.end(), label) == zonesUsed.end()) zonesUsed.push_back(label);
        for (int slot = 1; slot <= 5; ++slot) {
            const TRiseSet ev =
                DayRiseSet(kSlots[slot].body, mjd0, lambda, latitude, SinDeg(kSlots[slot].h0));
            if (d == 0) first[slot] = ev;
            line += SlotText(slot, ev, zoneName);
        }
        table.push_back(line);
    }
    std::string last = "  " + Lang(681);
    for (std::size_t i = 0; i < zonesUsed.size(); ++i) last += (i > 0 ? ", " : "") + zonesUsed[i];
    table.push_back(last);
    rec.Events = first;

    std::vector<std::string> elevation;
    ElevationTable(rec, elevation, TAstroBody::Sun, firstMjd0, lambda, date);
    ElevationTable(rec, elevation, TAstroBody::Moon, firstMjd0, lambda, date);

    if (days > 1) lines.insert(lines.end(), table.begin(), table.end());
    lines.insert(lines.end(), elevation.begin(), elevation.end());
}

int MoonPhaseIndex(const TSunMoon& rec) {
    int k = TruncToInt((rec.SunAzimuth[1] - rec.MoonAzimuth[1]) / 22.5, 0);
    k = k > 0 ? (k + 1) / 2 : (k - 1) / 2;
    if (k < 0) k += 8;
    return k;
}

void MoonPhaseText(const TSunMoon& rec, std::string& text) {
    const int k = MoonPhaseIndex(rec);
    if (k == 0 || k == 8) text = Lang(692);
    else if (k <= 3) text = Lang(691) + ", " + std::to_string(k) + Lang(695);
    else if (k == 4) text = Lang(693);
    else text = Lang(694) + ", " + std::to_string(k - 4) + Lang(695);
}

namespace {

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 128, 0}, kGrey{128, 128, 128}, kBlack{0, 0, 0},
    kGrid{200, 200, 200};

// Layout of the diagram inside the picture.
struct Frame {
    int x0, w, y0, h;
    int X(double a) const { return RoundHalfEven(w * a / 360.0, 0) + x0; }
    int XSlot(int i) const { return RoundHalfEven(w * i / 48.0, 0) + x0; }
    int Y(double e) const { return y0 - RoundHalfEven(SinDeg(e) * h / 2.0, 0); }
};

// Row time text of the event table: "06:32 MEZ   " or nothing.
std::string EventTime(double t, const std::string& zoneName) {
    if (t >= 98.0) return {};
    return HourMinClockText(t) + " " + zoneName + " " + "  ";
}

// What every step of the diagram needs: the canvas, the frame, the line height
// and the axis kind.
struct Diagram {
    Canvas& c;
    Frame f;
    int th = 0;   // line height
    int top = 0;  // y of 90 degrees
    int width = 0;
    bool north = false;  // north of the Sun's path: it culminates in the south
    bool azimuthAxis = false;
    std::string zoneName;
    // x of a point on the azimuth axis, mirrored where the Sun culminates in the north
    double AzX(double a) const { return north ? a : WrapDeg(180.0 - a); }
};

void DrawGrid(const Diagram& d) {
    Canvas& c = d.c;
    const Frame& f = d.f;
    c.SetPen(kGrid);
    for (int i = 1; i < 8; ++i) {
        const int x = d.azimuthAxis ? f.X(45.0 * i) : f.XSlot(6 * i);
        c.Line(x, d.top, x, f.y0);
    }
    for (int e = 10; e <= 80; e += 10) {
        c.Line(f.x0, f.Y(e), f.x0 + f.w, f.Y(e));
        if (e % 20 == 10) {
            const std::string label = std::to_string(e) + "\xB0";
            c.SetFont(FontSpec{"Arial", 8, false, false, false, false, kBlack});
            c.TextOut(f.x0 - c.TextWidth(label) - 3, f.Y(e) - d.th / 2, label);
        }
    }
    c.SetPen(kBlack);
    c.Line(f.x0, f.y0, f.x0 + f.w, f.y0);
    c.Line(f.x0, d.top, f.x0, f.y0);
}

void DrawAxisLabels(const Diagram& d) {
    Canvas& c = d.c;
    const Frame& f = d.f;
    const int th = d.th;
    c.SetFont(FontSpec{"Arial", 8, false, false, false, false, kBlack});
    if (d.azimuthAxis) {
        const bool north = d.north;
        const char* dirs[5] = {north ? "N" : "S", "E", north ? "S" : "N", "W", north ? "N" : "S"};
        for (int i = 0; i < 5; ++i) {
            const int x = f.X(90.0 * i);
            c.TextOut(x - c.TextWidth(dirs[i]) / 2, f.y0 + 2, dirs[i]);
        }
        const std::string t = Lang(698);
        c.TextOut(f.X(180.0) - c.TextWidth(t) / 2, f.y0 + th + 4, t);
    } else {
        for (int hr = 0; hr <= 24; hr += 6) {
            const std::string t = std::to_string(hr);
            c.TextOut(f.XSlot(2 * hr) - c.TextWidth(t) / 2, f.y0 + 2, t);
        }
        const std::string t = Lang(699) + " (" + d.zoneName + ")";
        c.TextOut(f.XSlot(24) - c.TextWidth(t) / 2, f.y0 + th + 4, t);
    }
    c.TextOut(f.x0 + 4, 2, Lang(700));
}

// One body's course over the day, cut at the horizon, with its hour labels (or
// direction letters) and its name in the legend row.
void DrawCourse(const Diagram& d, const std::array<double, 49>& elev, const std::array<double, 49>& az, Rgb colour,
                const std::string& label, int row) {
    Canvas& c = d.c;
    const Frame& f = d.f;
    const int th = d.th;
    const bool azimuthAxis = d.azimuthAxis;
    c.SetPen(colour);
    c.SetFont(FontSpec{"Arial", 8, false, false, false, false, colour});
    double prevP = 0.0, prevE = 0.0;
    for (int i = 0; i <= 48; ++i) {
        const double p = azimuthAxis ? d.AzX(az[i]) : 0.0;
        const int x = azimuthAxis ? f.X(p) : f.XSlot(i);
        const int y = f.Y(elev[i]);
        const bool joined = i > 0 && !(azimuthAxis && std::fabs(p - prevP) > 180.0);
        if (joined && (elev[i] >= 0.0 || prevE >= 0.0)) {
            // Below the horizon the line is cut at the horizon.
            const int px = azimuthAxis ? f.X(prevP) : f.XSlot(i - 1);
            const int py = f.Y(prevE);
            int x1 = px, y1 = py, x2 = x, y2 = y;
            if (prevE < 0.0 || elev[i] < 0.0) {
                const double s0 = SinDeg(prevE), s1 = SinDeg(elev[i]);
                const int xc = px + RoundHalfEven((x - px) * s0 / (s0 - s1), 0);
                if (prevE < 0.0) { x1 = xc; y1 = f.y0; }
                else { x2 = xc; y2 = f.y0; }
            }
            c.Line(x1, y1, x2, y2);
        }
        if (azimuthAxis && i % 6 == 0 && i < 48 && elev[i] >= 0.0 && x >= 0 && x < d.width) {
            const std::string hh = Int2StrPad(i / 2, '0', 2);
            c.TextOut(x + 2, y - th, hh);
        }
        prevP = p;
        prevE = elev[i];
    }
    if (azimuthAxis) {
        // The zone of the hour labels, once beside the highest point of the course.
        const int peak = static_cast<int>(std::max_element(elev.begin(), elev.end()) - elev.begin());
        if (elev[peak] >= 0.0) c.TextOut(f.X(d.AzX(az[peak])) + 2, f.Y(elev[peak]) - 2 * th, d.zoneName);
    } else {
        // Direction letters where the course passes the four directions.
        struct Target {
            double at;
            const char* letter;
        };
        const bool north = d.north;
        const Target targets[4] = {{90.0, "E"}, {270.0, "W"}, {0.0, north ? "N" : "S"}, {180.0, north ? "S" : "N"}};
        for (const Target& t : targets) {
            int best = -1;
            double bestDiff = 99.0;
            for (int i = 0; i <= 48; ++i) {
                double p = d.AzX(az[i]);
                if (p > 300.0) p -= 360.0;
                const double diff = std::fabs(p - t.at);
                if (diff < bestDiff) {
                    bestDiff = diff;
                    best = i;
                }
            }
            if (best >= 0 && elev[best] >= 0.0)
                c.TextOut(f.XSlot(best) - c.TextWidth(t.letter) / 2, f.Y(elev[best]) - th - 1, t.letter);
        }
    }
    c.TextOut(f.x0 + f.w + 6, d.top + row * (th + 2), label);
}

// Position line at the foot of the picture (and in the text of a single day).
void DrawPositionLine(const Diagram& d, const TSunMoon& rec, TDisplayForm* window, int height, bool singleDay) {
    Canvas& c = d.c;
    const std::string position = "              Position : " + PositionToDegMinStr(rec.Latitude, rec.Longitude) +
                                 "  " + Int2StrPad(rec.Day, '0', 2) + "." + Int2StrPad(rec.Month, '0', 2) + "." +
                                 std::to_string(rec.Year);
    c.SetFont(FontSpec{"Arial", 8, false, false, false, false, kBlack});
    c.TextOut(4, height - d.th - 4, position);
    if (singleDay && window) window->StoreText(position, 0);
}

// Event table: Sun, civil, nautical, astronomical, Moon (the Moon's row with its phase in the text).
void DrawEventTable(const Diagram& d, const TSunMoon& rec, TDisplayForm* window, bool singleDay,
                    const std::string& phase, TDateTime noonUtc) {
    Canvas& c = d.c;
    const int th = d.th;
    const std::string& zoneName = d.zoneName;
    int nameW = c.TextWidth("B\xFCrgerliche D\xE4mmerung    ");
    for (int n = 701; n <= 705; ++n) nameW = std::max(nameW, c.TextWidth(Lang(n) + "  "));
    const int timeW = c.TextWidth(" 06:32 MESZ  ");
    struct Row {
        int slot, text;
        Rgb colour;
    };
    const Row rows[5] = {{2, 702, kRed}, {5, 705, kGrey}, {4, 704, kGrey}, {3, 703, kGrey}, {1, 701, kGreen}};
    int y = d.f.y0 + 2 * th + 10;
    for (const Row& r : rows) {
        const TRiseSet& ev = rec.Events[r.slot];
        const bool body = r.slot <= 2;
        std::string dur;
        if (ev.Duration > 23.99) dur = body ? Lang(706) : (r.slot == 3 ? std::string(12, ' ') : Lang(707));
        else if (ev.Duration < 0.01) dur = Lang(body ? 708 : 709);
        else {
            dur = HourMinClockText(ev.Duration) + Lang(710);
        }
        const std::string name = Lang(r.text), rise = EventTime(ev.Rise, zoneName),
                          set = EventTime(ev.Set, zoneName);
        c.SetFont(FontSpec{"Arial", 8, false, false, false, false, r.colour});
        c.TextOut(4, y, name);
        c.TextOut(4 + nameW, y, rise);
        c.TextOut(4 + nameW + timeW, y, set);
        c.TextOut(4 + nameW + 2 * timeW, y, dur);
        std::string label;
        if (r.slot == 2) {
            label = TZZoneLabel(rec.TimeZone, noonUtc);
            c.TextOut(4 + nameW + 3 * timeW, y, label);
        }
        if (singleDay && window) {
            std::string line = PadRightBlank(name, 25) + PadRightBlank(rise, 14) + PadRightBlank(set, 14) + dur;
            if (!label.empty()) line += "  " + label;
            window->StoreText(line, r.colour.ToBgr());
            if (r.slot == 1) {
                window->StoreText(phase, 0);
                window->StoreText("", 0);
            }
        }
        y += th + 2;
    }
}

// Phase picture k with its text under it; false when the picture is missing or damaged.
bool DrawPhasePicture(const Diagram& d, int k, const std::string& phase) {
    Canvas& c = d.c;
    const Frame& f = d.f;
    QImage picture;
    const std::string base = HomeDir + "bmp\\moon" + std::to_string(k);
    try {
        LoadGifOrBmp(base, picture);
    } catch (const GifError&) {
        picture = QImage();  // a damaged picture is left out, the text still shows
    }
    const int px = f.x0 + f.w - 20, py = f.y0 + 2 * d.th + 10;
    if (!picture.isNull()) c.DrawImage(px, py, picture);
    c.SetFont(FontSpec{"Arial", 8, false, false, false, false, kGrey});
    const int textY = py + (picture.isNull() ? 0 : picture.height() + 2);
    c.TextOut(px + (picture.isNull() ? 0 : picture.width() / 2) - c.TextWidth(phase) / 2, textY, phase);
    return !picture.isNull();
}

}  // namespace

bool DrawSunMoonDiagram(TSunMoon& rec, Canvas& c, TDisplayForm* window, int width, int height,
                        const std::string& name, bool singleDay, int kind) {
    (void)name;
    const TTimeZone& zone = rec.TimeZone;
    const TDateTime day = EncodeDate(rec.Year, rec.Month, rec.Day);
    const TDateTime noonUtc = day + 0.5 - zone.offset;

    c.SetFont(FontSpec{"Arial", 8});
    c.SetTextTransparent(true);
    const int th = c.TextHeight("0");
    const Frame f{40, width - 40 - 70, height / 2, height};
    const Diagram d{c,     f,     th, f.Y(90.0), width, rec.Latitude > rec.SunDeclination, kind == 1,
                    TZZoneName(zone, noonUtc)};

    DrawGrid(d);
    DrawAxisLabels(d);
    const int k = MoonPhaseIndex(rec);
    DrawCourse(d, rec.SunElevation, rec.SunTrueAzimuth, kRed, Lang(696), 0);
    DrawCourse(d, rec.MoonElevation, rec.MoonTrueAzimuth, kGreen, Lang(697), 1);
    DrawPositionLine(d, rec, window, height, singleDay);
    std::string phase;
    MoonPhaseText(rec, phase);
    DrawEventTable(d, rec, window, singleDay, phase, noonUtc);
    return DrawPhasePicture(d, k, phase);
}

bool DrawSunMoonDiagram(TSunMoon& rec, TDisplayForm& window, int width, int height,
                        const std::string& name, bool singleDay, int kind) {
    return DrawSunMoonDiagram(rec, window.PageCanvas(), &window, width, height, name, singleDay, kind);
}

}  // namespace nv
