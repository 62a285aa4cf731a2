#include "surface/meteogram.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "archive/cloudsymbols.h"
#include "archive/cloudtexts.h"
#include "archive/dcbcontents.h"
#include "archive/icons.h"
#include "archive/mwetter.h"
#include "astro/dastro.h"
#include "foundation/dcolor.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dmath.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"
#include "surface/dmeticon.h"
#include "surface/synopstr.h"

namespace nv {

namespace {

constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kNavy{0, 0, 127}, kGreen{0, 127, 0},
    kGrey{127, 127, 127}, kDarkRed{191, 0, 0}, kSilver{191, 191, 191}, kYellow{255, 255, 0}, kWhite{255, 255, 255};
// an altimeter setting (QNH) that stands in for a missing sea-level pressure is another quantity:
// its points are a curve of their own in this colour, never joined to the QFF line
constexpr Rgb kQnh{127, 0, 127};

// Whole minutes of a date-time, so that 11:59:59.999 counts as 12:00.
void HourMinute(TDateTime t, int& hour, int& minute) {
    const std::int64_t m = RoundHalfEven64(t * 1440.0);
    const std::int64_t ofDay = ((m % 1440) + 1440) % 1440;
    hour = static_cast<int>(ofDay / 60);
    minute = static_cast<int>(ofDay % 60);
}

struct Layout {
    int W = 0, H = 0, h = 10;
    int left = 50, right = 0, plotW = 0, top = 33;
    int tempH = 0, tempBase = 0, rowTop = 0;
    int lowerTop = 0, lowerBase = 0, lowerH = 1;
    double start = 0, end = 0, span = 1;
    double lowest = 0, highest = 0, range = 1, lowestPressure = 980;

    // a report of the end's hour after the end stays inside the frame on a short span
    int X(double t) const { return std::min(RoundHalfEven((t - start) * (plotW - 2 * 50) / span) + left + 50, right - 2); }
    // The reports drawn: those of the span and, after its end, those of the end's hour
    // (the map shows a term's report up to hh:59).
    bool Shows(double t) const { return t >= start - 0.001 && t < end + 1.0 / 24; }
    int TempY(double v) const { return tempBase - RoundHalfEven((v - lowest) * tempH / range); }
    int PressY(double p) const { return lowerBase - RoundHalfEven((p - lowestPressure) * lowerH / 80.0); }
    int BarY(double v) const { return RoundHalfEven(lowerH * v / 60.0) + lowerBase - lowerH; }
    int LogY(double v) const {
        return v > 0 ? lowerBase - RoundHalfEven((std::log10(v) + 1.5) * lowerH / 4.0) : lowerBase;
    }
    int RowY(int k) const { return rowTop + k * h; }
};

// One curve drawn piece by piece: a point is joined to the curve's previous
// point unless more than the gap lies between them, so that reports lacking
// the value (specials without a temperature, say) do not break it.
struct Curve {
    std::optional<Point> last;
    double lastTime = 0;
    void Break() { last.reset(); }
    void Add(Canvas& cv, Point p, double t, double gap, Rgb colour, int dot) {
        cv.SetPen(colour, 1);
        if (last && std::abs(t - lastTime) <= gap) cv.Line(last->x, last->y, p.x, p.y);
        if (dot > 0) {
            cv.SetBrush(colour);
            cv.Ellipse(p.x - dot, p.y - dot, p.x + dot + 1, p.y + dot + 1);
        }
        last = p;
        lastTime = t;
    }
};

// Height (hundreds of feet) of the lowest layer covering at least the ceiling amount.
int CeilingOf(const TCloud& c) {
    const int minAmount = std::max(1, Settings().ceiling_cover);
    for (int i = 0; i < c.layerCount && i < 4; ++i) {
        const TCloudLayer& l = c.layers[static_cast<std::size_t>(i)];
        if (l.amount != 255 && l.amount >= minAmount && l.amount <= 8 && l.height < kMissing) return l.height;
    }
    return kMissing;
}

// The strongest gust of the report worth showing (tenths of m/s).
int GustOf(const TOBSbuffer& h) {
    int best = kMissing;
    for (int g : {static_cast<int>(DcbGetGroup8Word3(h)), static_cast<int>(DcbGetWindGroup5(h)),
                  static_cast<int>(DcbGetGroup8Word7(h))})
        if (g < kMissing && g >= 0 && DcbWindIsStrong(h, g) && (best == kMissing || g > best)) best = g;
    return best;
}

// The diagram's small font on its canvas: texts in a colour, drawn transparent.
struct Writer {
    Canvas& cv;
    const FontSpec& font;
    void Text(int x, int y, const std::string& s, Rgb colour) const {
        FontSpec f = font;
        f.color = colour;
        cv.SetFont(f);
        cv.SetTextTransparent(true);
        cv.TextOut(x, y, s);
    }
    void TextLeftOf(int x, int y, const std::string& s, Rgb colour) const { Text(x - cv.TextWidth(s) - 2, y, s, colour); }
};

// 1. layout and scales; a period without a day count counts as one day
void ScaleLayout(Layout& L, const TSeriesList& list, double period, int& dayCount, TDateTime end) {
    const int h = L.h;
    L.plotW = L.W - 120;
    L.right = L.left + L.plotW;
    L.tempH = (L.H - 100) / 3;
    L.tempBase = L.top + L.tempH;
    L.rowTop = L.tempBase + 3 * h / 2;
    L.lowerTop = L.RowY(6) + 3 * h + 3 * h / 2;
    L.lowerBase = L.H - 100 + 33;
    L.lowerH = std::max(1, L.lowerBase - L.lowerTop);

    if (dayCount > 0) {
        L.span = dayCount;
    } else {
        L.span = period > 0 ? period : 1.0;
        dayCount = 1;
    }
    L.end = end;
    L.start = end - L.span;

    L.lowest = list.lowestTemperature;
    L.highest = list.highestTemperature;
    L.range = L.highest - L.lowest;
    if (std::abs(L.range) > 100) {
        L.highest = 30;
        L.lowest = -20;
        L.range = 50;
    } else if (L.range == 0) {
        L.highest += 2.5;
        L.lowest -= 12.5;
        L.range = L.highest - L.lowest;
    }
    L.lowestPressure = list.lowestPressure;
}

// 2. frame
void DrawFrame(Canvas& cv, const Layout& L) {
    const int h = L.h;
    cv.SetBrush(kWhite, BrushStyle::Clear);
    cv.SetPen(kBlack, 2);
    cv.Rectangle(L.left, L.top, L.right, L.lowerBase);
    cv.SetPen(kBlack, 1);
    cv.Line(L.left, L.tempBase + h, L.right, L.tempBase + h);
    cv.Line(L.left, L.lowerTop, L.right, L.lowerTop);
}

// 3. now
void DrawNowLine(Canvas& cv, const Layout& L) {
    const double now = DcbNowDays();
    if (Settings().datamode == DataMode::Synop && now > L.start && now < L.end) {
        const int x = L.X(now);
        if (x > L.left && x < L.right) {
            cv.SetPen(kRed, 1, PenStyle::Dash);
            cv.Line(x, L.top, x, L.lowerBase);
        }
    }
}

// 4. curve labels
void DrawCurveLabels(const Writer& w, const Layout& L, TDateTime end, int dayCount) {
    const int h = L.h;
    int endHour = 0, endMinute = 0;
    HourMinute(end, endHour, endMinute);

    const int mid = (L.top + L.tempBase) / 2;
    if ((endHour == 6 || endHour == 18) && dayCount > 6) {
        w.Text(L.right + 2, mid - 3 * h / 2 - h / 2, "Tx", kRed);
        w.Text(L.right + 2, mid + 3 * h / 2 - h / 2, "Tn", kBlue);
    } else {
        w.Text(L.right + 2, L.top + 2, "Tx", kRed);
        w.Text(L.right + 2, L.tempBase - 2 - h, "Tn", kBlue);
    }
    w.Text(L.right + 2, mid - 3 * h / 2 - h / 2, "Tl", kNavy);
    w.Text(L.right + 2, mid + 3 * h / 2 - h / 2, "Td", kGreen);
}

// 5. temperature axis
void DrawTemperatureAxis(const Writer& w, const Layout& L) {
    Canvas& cv = w.cv;
    const int h = L.h;
    const TUnitSettings& units = UnitSettings();
    const bool fahrenheit = units.temperatureMode == 3;
    // above the value of the top tick, which stands at the frame's top edge
    w.TextLeftOf(L.left, L.top - h - h / 2 - 3, "T/" + TempUnitShortText(units), kBlack);
    auto toUnit = [&](double c) { return fahrenheit ? c * 9.0 / 5.0 + 32.0 : c; };
    const int lower = RoundHalfEven(toUnit(L.lowest)), upper = RoundHalfEven(toUnit(L.highest));
    const int q = (upper - lower) / 4;
    const int tick = q == 0 ? 1 : q < 4 ? 2 : q < 10 ? 5 : 10;
    for (int v = lower; v <= upper; ++v) {
        if (v % tick != 0) continue;
        const double celsius = fahrenheit ? (v - 32.0) * 5.0 / 9.0 : v;
        const int y = L.TempY(celsius);
        if (y > L.top) {
            cv.SetPen(kSilver, 1, PenStyle::Dot);
            cv.Line(L.left, y, L.right, y);
        }
        w.TextLeftOf(L.left, y - h / 2, std::to_string(v), kBlack);
    }
}

// 6. row and lower-panel labels
void DrawRowLabels(const Writer& w, const Layout& L) {
    Canvas& cv = w.cv;
    const int h = L.h;
    const TUnitSettings& units = UnitSettings();
    const std::string rowLabels[7] = {"Ng", "Nl", "ww", "W1", "Fx/" + WindUnitText(units, units.windUnit), "Clg/hft",
                                      "VV/" + VisUnitText(units)};
    for (int k = 0; k < 7; ++k) w.Text(2, L.RowY(k), rowLabels[k], kBlack);
    w.Text(2, L.lowerTop - h - 2, "P/hPa ", kDarkRed);
    w.Text(L.right + 2, L.lowerTop - h - 2, "RR/" + PrecipUnitText(units), kGreen);
    w.Text(2, L.lowerBase - h, GetLangText(948), kGrey);
    w.TextLeftOf(L.left, L.lowerBase + h / 4, "UTC", kBlack);
    for (int i = 1; i <= 4; ++i) {
        const double p = L.lowestPressure - 10 + 20 * i;
        const int y = L.PressY(p);
        cv.SetPen(kSilver, 1, PenStyle::Dot);
        cv.Line(L.left, y, L.right, y);
        if (i > 3) continue;
        w.TextLeftOf(L.left, y - h / 2, Real2Str(p, 4, 0), kDarkRed);
        w.Text(L.right + 2, y - h / 2, std::to_string((4 - i) * 4 + 2), kRed);
        const double amount = std::pow(10.0, i - 2);
        const double label = units.precipitationMode == 1 ? amount / 25.4 : amount;
        w.Text(L.right + 22, L.LogY(amount) - h / 2, Trim(Real2Str(label, 1, label < 1 ? (label < 0.1 ? 3 : 1) : 0)),
               kGreen);
    }
}

// 7. time axis: hour ticks and lines, then the day labels
void DrawTimeAxis(const Writer& w, const Layout& L, double step) {
    Canvas& cv = w.cv;
    const int h = L.h;
    const int steps = 24;
    for (int k = 0; k <= steps; ++k) {
        const double t = L.start + k * step;
        const int x = L.X(t);
        int hour = 0, minute = 0;
        HourMinute(t, hour, minute);
        if (minute == 0) {
            const std::string s = Int2StrPad(hour, '0', 2);
            w.Text(x - cv.TextWidth(s) / 2, L.lowerBase + h / 4, s, kBlack);
        }
        bool line = false;
        if (step > 0.2) line = hour % 24 == 0 && minute == 0;
        else if (step > 0.1) line = hour % 12 == 0 && minute == 0;
        else if (step > 0.05) line = hour % 6 == 0 && minute == 0;
        else line = true;
        if (line) {
            cv.SetPen(kBlack, 1, hour == 12 && minute == 0 ? PenStyle::Dot : PenStyle::Solid);
            cv.Line(x, L.top, x, L.tempBase);
            cv.Line(x, L.lowerTop, x, L.lowerBase);
        }
    }
    // day labels at each midnight of the period, or under the start of a short
    // period; where the days stand closer than a label, only those with room
    std::optional<int> labelEnd;
    for (double d = std::floor(L.start + 1e-9); d <= L.end + 1e-9; d += 1.0) {
        const double at = std::max(d, L.start);
        int y = 0, m = 0, dd = 0;
        DecodeDate(at, y, m, dd);
        const std::string s = DayName(0, 2, at) + " " + Int2StrPad(dd, '0', 2) + "." + Int2StrPad(m, '0', 2) + ".";
        const int x = L.X(at);
        if (x + cv.TextWidth(s) > L.right + 50) continue;
        if (labelEnd && x + 2 < *labelEnd + cv.TextWidth(" ")) continue;
        w.Text(x + 2, L.lowerBase + h / 4 + h, s, kGrey);
        labelEnd = x + 2 + cv.TextWidth(s);
    }
}

// The station's name and the period above the frame, in a bigger font.
void DrawTitle(const Writer& w, const Layout& L, const TOBSbuffer& h2) {
    Canvas& cv = w.cv;
    const int h = L.h;
    FontSpec big = w.font;
    big.size = 12;
    cv.SetFont(big);
    const int bigH = cv.TextHeight("1");
    cv.TextOut(L.left, L.top - bigH - h - 4, DcbGetStationName(h2));
    const std::string range = L.span >= 28 ? DateRangeLabel(0, 3, L.start, L.end) : MonthYearLabel(0, 3, L.end);
    cv.TextOut(L.right - cv.TextWidth(range), L.top - bigH - h - 4, range);
    cv.SetFont(w.font);
}

// The symbol rows and the wind barb of one report at x.
void DrawSymbolRows(const Writer& w, const Layout& L, const TOBSbuffer& h2, int x) {
    Canvas& cv = w.cv;
    const int h = L.h;
    const TCloud& c = h2.cloud;
    const TCloudFacts facts = CloudFacts(c);
    if (c.totalCover >= 0 && c.totalCover <= 9) DrawIcon(IconTable(), cv, 300 + c.totalCover, 0, -1, "", L.RowY(0) + h / 2, x);
    if (c.lowCover >= 0 && c.lowCover <= 9) DrawIcon(IconTable(), cv, 300 + c.lowCover, 0, -1, "", L.RowY(1) + h / 2, x);
    // 00 to 03 tell only how the sky changed: no weather, no symbol
    if (c.weatherWord >= 4 && c.weatherWord < kWeatherCodeCount)
        DrawIcon(IconTable(), cv, c.weatherWord, 0, -1, WeatherCodeMetarText(c.weatherWord), L.RowY(2) + h / 2, x);
    DrawCoverSymbol({kMissing, facts.weather[3], kMissing, kMissing, kMissing}, cv, x, L.RowY(3) + h / 2);
    const int gust = GustOf(h2);
    if (gust < kMissing) {
        Rgb gc;
        const std::string g = WindSpeedToStrColor(gust, gc);
        w.Text(x - cv.TextWidth(g) / 2, L.RowY(4), g, gc);
    }
    const int ceiling = CeilingOf(c);
    if (ceiling < kMissing) {
        const std::string s = std::to_string(ceiling);
        w.Text(x - cv.TextWidth(s) / 2, L.RowY(5), s, kBlack);
    }
    if (c.visibility < kMissing) {
        const std::string s = Trim(ObsTextLine(c, 1, false));
        w.Text(x - cv.TextWidth(s) / 2, L.RowY(6), s, kBlack);
    }
    const int dir = DcbGetWindDirection(h2), speed = DcbGetWindSpeed(h2);
    if (dir < kMissing && speed < kMissing) {
        const int kt = Mps10ToKt(speed);
        DrawWindBarb(cv, WindSpeedColor(kt), x, L.tempBase + h / 2, dir, kt, DcbGetLatitude(h2));
    }
}

// group 14: hourly values as bars hanging from the top of the lower panel
void DrawHourlyBars(const Writer& w, const Layout& L, const TOBSbuffer& h2, int x, int stepPixels, TDateTime at,
                    TSunMoon& sun) {
    Canvas& cv = w.cv;
    const int halfBar = std::max(1, stepPixels / 3);
    cv.SetPen(kBlack, 1);
    cv.SetBrush(kYellow);
    const int b1 = DcbGetGroup14Byte1(h2), b0 = DcbGetGroup14Byte0(h2);
    if (b1 > 0 && b1 <= 60) {
        cv.Rectangle(x - halfBar, L.lowerTop, x + halfBar, L.BarY(b1));
        w.Text(x - halfBar, L.BarY(b1) + 1, std::to_string(b1), kBlack);
    }
    if (b0 > 0 && b0 <= 100) cv.Rectangle(x - halfBar / 2, L.lowerTop, x + halfBar / 2 + 1, L.BarY(b0 * 0.6));
    const int sunMinutes = DcbGetGroup14Word2(h2);
    if (sunMinutes >= 0 && sunMinutes <= 1440) {
        const double v = std::min(60.0, sunMinutes * 0.375 / 6.0);
        cv.SetBrush(kYellow);
        cv.Rectangle(x - 2 * halfBar, L.lowerTop, x + 2 * halfBar, L.BarY(v));
        std::string s = Trim(Real2Str(sunMinutes / 60.0, 1, 1)) + "h";
        double rise = 99, set = 99, dayLength = 0;
        SunRiseSetTimes(sun, rise, set, std::floor(at), DcbGetLatitude(h2), DcbGetLongitude(h2), dayLength);
        if (dayLength > 0 && dayLength < 99)
            s += " " + std::to_string(std::min(100, RoundHalfEven(sunMinutes / 60.0 / dayLength * 100.0))) + "%";
        w.Text(x - cv.TextWidth(s) / 2, L.BarY(v) + 1, s, kBlack);
    }
}

// precipitation boxes, the longest period behind
void DrawPrecipitation(const Writer& w, const Layout& L, const TOBSbuffer& h2, int x, double step, TDateTime at) {
    Canvas& cv = w.cv;
    const int h = L.h;
    struct Amount {
        int tenths;
        double hours;
    };
    const int periodHours = DcbGetGroup12Byte4(h2);
    Amount amounts[4] = {{DcbGetGroup12Word0(h2), 24},
                         {DcbGetGroup12Word2(h2), periodHours > 0 && periodHours < 255 ? periodHours : 6.0},
                         {DcbGetGroup12Word5(h2), 1},
                         {DcbGetGroup12Word8(h2), step * 24}};
    std::sort(std::begin(amounts), std::end(amounts), [](const Amount& a, const Amount& b) { return a.hours > b.hours; });
    cv.SetPen(kGreen, 1);
    cv.SetBrush(kWhite);
    for (const Amount& a : amounts) {
        if (a.tenths < 0 || a.tenths >= kMissing) continue;
        const int y = L.LogY(a.tenths / 10.0);
        const int x1 = std::max(L.left, L.X(at - a.hours / 24.0));
        cv.Rectangle(x1, y, x + 1, L.lowerBase);
        if (a.tenths > 0) {
            const std::string s = PrecipToStr(a.tenths);
            w.Text(x - cv.TextWidth(s), y - h, s, kGreen);
        }
    }
}

// Whether the chart draws a report at t: the term's report, and at a 12-hour step the
// 06 and 18 UTC reports when it ends at one of those hours, the 00 and 12 UTC ones for
// any other end.
bool ChartKeeps(const TSeriesList& list, TDateTime t, int dayCount, TDateTime end) {
    if (dayCount != 12) return SeriesReportKept(list, t, dayCount, end);
    if (SeriesIsTermReport(list, t)) return true;
    const int r = ReportHour(end - 15.0 / 1440.0), h = ReportHour(t);
    return r == 6 || r == 18 ? h == 6 || h == 18 : h == 0 || h == 12;
}

// The usual time between two regular reports of the series drawn: the median of the
// intervals between their times, so that a few missing reports do not change it, and
// specials in between (which often lack temperatures) do not shorten it; 0 with fewer
// than two reports.
double ReportingInterval(const TSeriesList& list, const Layout& L, int dayCount, TDateTime end) {
    std::vector<double> times;
    for (const TSeries& e : list.entries)
        if (!e.special && ChartKeeps(list, e.dateTime, dayCount, end) && L.Shows(e.dateTime))
            times.push_back(e.dateTime);
    std::sort(times.begin(), times.end());
    std::vector<double> intervals;
    for (std::size_t i = 1; i < times.size(); ++i)
        if (times[i] - times[i - 1] > 0.5 / 1440.0) intervals.push_back(times[i] - times[i - 1]);
    if (intervals.empty()) return 0.0;
    const auto middle = intervals.begin() + static_cast<std::ptrdiff_t>((intervals.size() - 1) / 2);
    std::nth_element(intervals.begin(), middle, intervals.end());
    return *middle;
}

// What the entries drew: some pressure is an altimeter setting; the first and last time drawn.
struct Drawn {
    bool qnh = false;
    std::optional<TDateTime> first, last;
};

// 9. the entries: curves for every kept report, symbols, texts and bars where
// there is room; interval is the station's (ReportingInterval)
Drawn DrawEntries(const Writer& w, const Layout& L, TSeriesList& list, double step, double interval, int dayCount,
                  TDateTime end) {
    Canvas& cv = w.cv;
    const int h = L.h;
    TClimateData climate;
    climate.Record = list.climate;
    Curve band[2], pressure, altimeter, temps[4];
    const Rgb tempColours[4] = {kRed, kBlue, kNavy, kGreen};
    // Points further apart than this are not joined: more than the station's
    // own reporting interval and more than two axis steps, so that 3- or
    // 6-hourly reports are a curve and a single missing report does not break it.
    const double gap = std::max(interval, 2 * step) + 0.0001;
    // Symbols, texts and bars need an axis step of room: closer reports (specials,
    // half-hourly reports) add their points to the curves only.
    std::optional<double> lastRow;
    Drawn drawn;
    bool titled = false;
    TOBSbuffer h2;
    std::string openFile;
    TSunMoon sun;
    const int stepPixels = std::max(2, L.X(L.start + step) - L.X(L.start));
    for (const TSeries& e : list.entries) {
        if (!ChartKeeps(list, e.dateTime, dayCount, end)) continue;
        if (!L.Shows(e.dateTime)) continue;
        if (!SeriesReadEntry(e, h2, openFile)) continue;

        if (!titled) {
            titled = true;
            DrawTitle(w, L, h2);
        }
        drawn.first = drawn.first ? std::min(*drawn.first, e.dateTime) : e.dateTime;
        drawn.last = drawn.last ? std::max(*drawn.last, e.dateTime) : e.dateTime;
        const int x = L.X(e.dateTime);
        const bool room = !lastRow || std::abs(*lastRow - e.dateTime) >= step - 0.0001;
        if (room) lastRow = e.dateTime;

        if (list.climateStationFound) {
            // The normals may lie beyond the axis: the band stays inside the panel.
            double up = 99, lo = 99;
            ClimateValuesAtDate(climate, e.dateTime, up, lo);
            const double normals[2] = {up, lo};
            for (int k = 0; k < 2; ++k) {
                const int y = normals[k] < 99 ? L.TempY(normals[k]) : L.top - 1;
                if (y >= L.top && y <= L.tempBase) band[k].Add(cv, {x, y}, e.dateTime, gap, kGrey, 2);
                else band[k].Break();
            }
        }

        const double qff = DcbGetGroup10Value(h2);
        // A small dot on each value: a lone one shows too.
        if (IsValidQFF(Hpa(qff))) {
            if (h2.pressureAlternative)
                altimeter.Add(cv, {x, L.PressY(qff)}, e.dateTime, gap, kQnh, 2);
            else
                pressure.Add(cv, {x, L.PressY(qff)}, e.dateTime, gap, kDarkRed, 1);
            drawn.qnh = drawn.qnh || h2.pressureAlternative;
        }

        const int values[4] = {DcbGetGroup9Word10(h2), DcbGetGroup9Word12(h2), DcbGetGroup9Word0(h2),
                               DcbGetGroup9Word2(h2)};
        for (int k = 0; k < 4; ++k) {
            if (values[k] >= 9998 || values[k] <= -9998) continue;
            const int y = L.TempY(values[k] / 10.0);
            temps[k].Add(cv, {x, y}, e.dateTime, gap, tempColours[k], 2);
            if (k < 2 && room) w.Text(x + 3, k == 0 ? y - h - 1 : y + 2, TempToStr(values[k]) + "\xB0", tempColours[k]);
        }

        if (!room) continue;
        DrawSymbolRows(w, L, h2, x);
        DrawHourlyBars(w, L, h2, x, stepPixels, e.dateTime, sun);
        if (!DcbIsMobileStation(h2)) DrawPrecipitation(w, L, h2, x, step, e.dateTime);
    }
    // Without a report drawn the station still names the diagram.
    if (!titled && !list.entries.empty()) {
        SeriesReadEntry(list.entries.front(), h2, openFile);
        DrawTitle(w, L, h2);
    }
    if (h2.open) DcbClose(h2);
    return drawn;
}

// What the archive lacks of the period, under the day labels: no report at all, or
// none over more than an axis step and the station's interval at its start or end. A
// report read but not drawn (one between the steps of the chart) is no lack.
void DrawMissingNote(const Writer& w, const Layout& L, const TSeriesList& list, Drawn drawn, double step,
                     double interval) {
    for (const TSeriesRangeSample& s : list.rangeSamples) {
        if (!L.Shows(s.dateTime)) continue;
        drawn.first = drawn.first ? std::min(*drawn.first, s.dateTime) : s.dateTime;
        drawn.last = drawn.last ? std::max(*drawn.last, s.dateTime) : s.dateTime;
    }
    const double slack = std::max(step, interval) + 0.001;
    std::string note;
    if (!drawn.first)
        note = GetLangText(7700);
    else if (*drawn.first > L.start + slack)
        note = GetLangText(7701) + " " + DateTimeToDDMMYYYYhhnn(*drawn.first);
    if (drawn.last && *drawn.last < L.end - slack)
        note += (note.empty() ? "" : ", ") + GetLangText(7702) + " " + DateTimeToDDMMYYYYhhnn(*drawn.last);
    if (note.empty()) return;
    const int x = L.left + (L.plotW - w.cv.TextWidth(note)) / 2;
    w.Text(x, L.lowerBase + L.h / 4 + 2 * L.h + 2, note, kRed);
}

}  // namespace

void DrawMeteogram(TSeriesList& list, Canvas& cv, double period, int dayCount, TDateTime end) {
    Layout L;
    L.W = cv.Width();
    L.H = cv.Height();
    cv.SetBrush(kWhite);
    cv.FillRect(0, 0, L.W, L.H);
    FontSpec font;
    font.name = Settings().Font_Name;
    font.size = 8;
    cv.SetFont(font);
    L.h = std::max(1, cv.TextHeight("1"));
    ScaleLayout(L, list, period, dayCount, end);
    const double step = L.span / 24.0;
    const Writer w{cv, font};

    DrawFrame(cv, L);
    DrawNowLine(cv, L);
    DrawCurveLabels(w, L, end, dayCount);
    DrawTemperatureAxis(w, L);
    DrawRowLabels(w, L);
    DrawTimeAxis(w, L, step);

    // 8. symbol settings of the diagram
    const int savedLabelMode = WindLabelMode();
    SetWindLabelMode(0);
    SetSymbolScale(SymbolScaleKind::Barb, 0.7);

    const double interval = ReportingInterval(list, L, dayCount, end);
    const Drawn drawn = DrawEntries(w, L, list, step, interval, dayCount, end);
    if (drawn.qnh) w.Text(2, L.lowerTop - 2 * L.h - 2, "QNH", kQnh);
    DrawMissingNote(w, L, list, drawn, step, interval);
    SetWindLabelMode(savedLabelMode);
    RestoreSymbolScale(SymbolScaleKind::Barb);
}

void DrawMeteogram(TSeriesList& list, TDisplayForm& window, const std::string& title, double period, int dayCount,
                   TDateTime end) {
    int w = 0, hgt = 0, W = kMeteogramDefaultWidth, H = kMeteogramDefaultHeight;
    if (MainWindowSize(w, hgt) && w >= 200 && hgt >= 200) {
        W = w * 9 / 10;
        H = hgt * 8 / 10;
    }
    // The caller's lines (the parameter table) stay for the window's text mode.
    window.init(-1, -1, 0xFFFFFF, "", "", title + " " + GetLangText(947), H, W, 0, 0);
    DrawMeteogram(list, window.PageCanvas(), period, dayCount, end);
    if (window.View()) window.View()->Show(window, window.Geometry());
}

}  // namespace nv
