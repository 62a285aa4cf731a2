/*
 * Collects one station's soundings over a period from dated TEMP files and shows them as a text
 * table and as a six-panel chart. CollectTempTimeSeries fills Entries with sorted "path header"
 * strings and sets the temperature, pressure and 500 hPa height ranges as it scans. The table and
 * the chart then reread each sounding through LoadEntry, so they show only the entries their files
 * still hold. A sounding still being written keeps its column or time point but has no values:
 * blank cells and a note in the table, and a break in every chart curve. TempTimeSeries and
 * TempSources each return one shared static instance.
 */
#include "upperair/temptimeseries.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/datedfiles.h"
#include "foundation/display.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/shellservices.h"
#include "platform/canvas.h"
#include "upperair/tdiagram.h"
#include "upperair/tstability.h"

namespace nv {

namespace {

// The marker for a missing value in the series and in the chart curves.
constexpr double kMiss = 9999.0;

// NaN and infinities also count as missing, so an overflowing index text (strtod gives HUGE_VAL)
// never reaches the chart.
bool Missing(double v) { return v == kMiss || !std::isfinite(v); }

// The header after "path " of an entry; the path is the first word.
void SplitEntry(const std::string& entry, std::string& path, std::string& header) {
    // Only the first blank splits the entry, so a header keeps its inner blanks; with no blank the
    // whole entry is the path and the header is empty.
    const std::size_t blank = entry.find(' ');
    path = entry.substr(0, blank);
    header = blank == std::string::npos ? std::string() : entry.substr(blank + 1);
}

// Reads the sounding of an entry again.
bool LoadEntry(const std::string& entry, TTemp& t) {
    // Each call opens its own TTempFile; false when the header is no longer found in that file.
    std::string path, header;
    SplitEntry(entry, path, header);
    TTempFile f;
    return TempFileFind(f, path, header, t);
}

// A stability index through the report routines; its value text as a number.
template <typename IndexText>
double IndexValue(IndexText fn, TTemp& t, std::string& text) {
    // text keeps the routine's output for the table; a text with no leading number ("" or "---",
    // say) gives kMiss instead of 0.
    text.clear();
    Rgb colour{};
    std::string rating;
    fn(t, colour, rating, text);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? kMiss : v;
}

// Table columns: the widest value ("-21.5", "325/13") and blanks between neighbours.
constexpr int kColumn = 7;

std::string Blank() { return std::string(kColumn, ' '); }
// Pads on the left to kColumn and then keeps only the first kColumn characters, so a longer text
// loses its tail.
std::string Right(const std::string& text) { return PadLeftChar(text, ' ', kColumn).substr(0, kColumn); }
// A missing value still takes a full blank column, so later columns stay aligned.
std::string Cell(double v, int decimals) { return Missing(v) ? Blank() : Real2Str(v, kColumn, decimals); }

// The caption column: at least 18 characters, as wide as the longest caption.
constexpr std::size_t kCaptionWidth = 18;
std::string Caption(const std::string& text, std::size_t width) {
    // Padded on the right to width and cut to width, so every row's values start in the same
    // column.
    return PadRightBlank(text, static_cast<int>(width)).substr(0, width);
}

// The maximum wind of the table: the one near the tropopause, else (no
// tropopause given, or none found near it) the strongest wind of the sounding.
// 9999 for both without winds.
void SeriesMaxWind(const TTemp& t, std::int32_t& dir, std::int32_t& speed) {
    // A reported maximum wind counts only when its speed lies strictly between 0 and 9999.
    // Otherwise the wind levels are scanned; speed starts at 9999, so level 1 is always taken
    // first and later levels replace it only when stronger.
    dir = speed = 9999;
    if (t.MaxWindSpeed > 0 && t.MaxWindSpeed < 9999) {
        dir = t.MaxWindDir;
        speed = t.MaxWindSpeed;
        return;
    }
    for (int i = 1; i <= t.WindCount; ++i)
        if (speed == 9999 || GetWindLevelSpeed(t, i) > speed) {
            speed = GetWindLevelSpeed(t, i);
            dir = GetWindLevelDir(t, i);
        }
}

// A panel's range: its usual one, widened in steps to the values it shows.
void WidenToValues(const std::vector<double>& values, double step, double& low, double& high) {
    // This only widens the range: values inside it leave it as it is. CAPE 3240 with step 500
    // gives ceil(6.48)*500 = 3500 as the new high.
    for (double v : values) {
        if (Missing(v)) continue;
        low = std::min(low, std::floor(v / step) * step);
        high = std::max(high, std::ceil(v / step) * step);
    }
}

}  // namespace

TTempTimeSeries& TempTimeSeries() {
    static TTempTimeSeries s;
    return s;
}

TempFileSources& TempSources() {
    static TempFileSources s;
    return s;
}

// A half-step margin: 983 with step 10 gives floor(97.8)*10 = 970, and 980 itself gives 970 too;
// SeriesRangeUp(23, 5) gives ceil(5.1)*5 = 30.
double SeriesRangeDown(double v, double step) { return std::floor(v / step - 0.5) * step; }
double SeriesRangeUp(double v, double step) { return std::ceil(v / step + 0.5) * step; }

TDateTime SeriesStart(TDateTime start) {
    const double day = std::floor(start);
    // Rounds the day fraction to halves: 07:12 (0.3) gives nearbyint(0.6) = 1, so 12 UTC; 19:12
    // (0.8) gives 2, so 00 UTC of the next day.
    return day + std::nearbyint(2.0 * (start - day)) * 0.5;
}

bool CollectTempTimeSeries(TTempTimeSeries& s, const std::string& header, TDateTime start, TDateTime end,
                           const std::string& termFile) {
    s.Entries.clear();
    start = SeriesStart(start);
    // The pressure and height minima start at 980 hPa and 5520 gpm, so no panel starts above
    // these. The temperature limits start inverted, so the first value sets them; with no values
    // they stay inverted through the rounding (995 above -995).
    s.PressureMin = 980.0;
    s.HeightMin = 5520.0;
    s.TempMin = 999.0;
    s.TempMax = -999.0;
    const TempFileSources& src = TempSources();
    // Whole days, rounded up, for the server fetches.
    const int days = static_cast<int>(std::ceil(end - start));
    if (!src.serverDir.empty()) {
        std::string current = termFile;
        FetchServerFiles(current, src.archivePattern, src.serverDir, 0, days, start, end);
    }
    // The forecast server is fetched only outside the observed mode and only when both its
    // directory and its pattern are set.
    if (!src.observed && !src.forecastServerDir.empty() && !src.forecastPattern.empty()) {
        std::string current = termFile;
        FetchServerFiles(current, src.forecastPattern, src.forecastServerDir, 0, days, start, end);
    }
    // The first five header characters, or fewer for a shorter header, are the key that selects
    // the station's soundings.
    const std::string key = header.substr(0, std::min<std::size_t>(5, header.size()));
    std::vector<DateiName> patterns;
    // The forecast pattern comes first; the archive pattern is searched only when the forecast
    // files added no entry (see the break below).
    if (!src.observed && !src.forecastPattern.empty()) patterns.push_back(DateiNameOfPath(src.forecastPattern));
    patterns.push_back(DateiNameOfPath(src.archivePattern));
    const TDateTime step = 1.0;  // hours for an hourly pattern
    for (const DateiName& pattern : patterns) {
        // The search begins an hour before the period start and stops when no dated file is found
        // or the date passes end.
        TDateTime date = start - 1.0 / 24.0;
        DateiName file;
        const std::size_t before = s.Entries.size();
        while (date < end && FindDatedFile(date, pattern, file, end, step)) {
            if (date > end) break;
            const std::string path = file.Path();
            TTempFile f;
            // A file that cannot be opened is skipped.
            if (!TempFileOpen(f, path)) continue;
            TTemp t;
            while (TempFileFindNext(f, key, t)) {
                const std::string entry = path + " " + t.Header;
                // The same path and header seen again adds nothing.
                if (std::find(s.Entries.begin(), s.Entries.end(), entry) != s.Entries.end()) continue;
                // A sounding that is not current gets no column at all, unlike one still being
                // written.
                if (!SoundingIsCurrent(t)) continue;
                s.Entries.push_back(entry);
                GetSoundingStationInfo(t, s.Station);
                Progress(static_cast<int>(s.Entries.size()), 24);
                // a sounding still being written has its column, and no value in it
                if (!UnfinishedProblem(t).empty()) continue;
                // StdT[4] is the 500 hPa temperature and StdT[2] the 850 hPa one (see the chart
                // curves). The minimum comes from 500 hPa; the maximum from the surface and 850
                // hPa.
                const double t5 = t.StdT[4], t8 = t.StdT[2];
                if (!Missing(t5) && t5 < s.TempMin) s.TempMin = t5;
                if (!Missing(t.SurfaceT) && t.SurfaceT > s.TempMax) s.TempMax = t.SurfaceT;
                if (!Missing(t8) && t8 > s.TempMax) s.TempMax = t8;
                if (!Missing(t.SurfacePressure) && t.SurfacePressure < s.PressureMin)
                    s.PressureMin = t.SurfacePressure;
                // StdHeight[3] is the 500 hPa height in gpm; only positive heights count.
                const double h5 = t.StdHeight[3];
                if (h5 > 0 && !Missing(h5) && h5 < s.HeightMin) s.HeightMin = h5;
            }
            TempFileClose(f);
        }
        if (s.Entries.size() > before) break;  // the forecast files found some
    }
    Progress(0, 0);
    s.PressureMin = SeriesRangeDown(s.PressureMin, 10);
    // gpm to decametres with an extra 10 dam below: 5520 gives 552, floor(54.7)*10 = 540, then
    // 530. The G 500 panel spans 60 dam up from here.
    s.HeightMin = SeriesRangeDown(s.HeightMin / 10.0, 10) - 10;
    s.TempMin = SeriesRangeDown(s.TempMin, 5);
    s.TempMax = SeriesRangeUp(s.TempMax, 5);
    // String order sorts by path, then header. With date-named files this puts the columns in time
    // order, which the chart's time axis expects.
    std::sort(s.Entries.begin(), s.Entries.end());
    return true;
}

std::vector<std::string> TempTimeSeriesTable(const TTempTimeSeries& s) {
    // Row captions (after the station and the time rows), the two surface rows apart.
    const std::vector<std::string> captions{
        GetLangText(7120),  // tropopause
        GetLangText(7121),  // maximum wind direction
        GetLangText(7122),  // maximum wind speed
        GetLangText(7123),  // 500 hPa height
        GetLangText(1696), GetLangText(1694),
        GetLangText(7124),  // surface temperature
        "Total-Totals", "CAPE J/Kg", "Tpspot 850"};
    const std::vector<std::string> surface{GetLangText(7125), GetLangText(7126)};  // pressure, wind
    // At least 18 characters, and one more than the longest caption so that a blank separates
    // caption and values.
    std::size_t width = kCaptionWidth;
    for (const auto* list : {&captions, &surface})
        for (const std::string& c : *list) width = std::max(width, c.size() + 1);
    // Row 0 is the station and days, 1 the hours, 2 a rule, and 3 to 12 the ten captions. The two
    // surface rows are kept apart until the end.
    std::vector<std::string> rows(13);
    rows[0] = Caption(s.Station, width);
    rows[1] = Caption("UTC", width);
    rows[2] = std::string(width, '-');
    for (std::size_t i = 0; i < captions.size(); ++i) rows[3 + i] = Caption(captions[i], width);
    std::vector<std::string> extra{Caption(surface[0], width), Caption(surface[1], width)};
    std::vector<std::string> notes;  // the soundings still being written, under the table
    int lastDay = -1;
    for (const std::string& entry : s.Entries) {
        TTemp t;
        if (!LoadEntry(entry, t)) continue;
        int y, m, d, h, n, sec, ms;
        DecodeDateTime(t.DateTime, y, m, d, h, n, sec, ms);
        // The day number is shown only where it differs from the previous column.
        rows[0] += d != lastDay ? Int2Str(d, kColumn) : Blank();
        lastDay = d;
        rows[1] += Int2Str(h, kColumn);
        rows[2] += std::string(kColumn, '-');
        // Every value row gets a blank cell, and the note gives "dd.mm.yy hh" (the first 11
        // characters) with the reason.
        if (const std::string why = UnfinishedProblem(t); !why.empty()) {
            for (std::size_t r = 3; r < rows.size(); ++r) rows[r] += Blank();
            for (std::string& row : extra) row += Blank();
            notes.push_back(DateTimeToDDMMYYhhnnss(t.DateTime).substr(0, 11) + " UTC  " + why);
            continue;
        }
        rows[3] += Cell(t.TropopausePressure, 0);
        // No maximum wind leaves both wind rows blank.
        std::int32_t maxDir = 9999, maxSpeed = 9999;
        SeriesMaxWind(t, maxDir, maxSpeed);
        rows[4] += maxSpeed == 9999 ? Blank() : Int2Str(maxDir, kColumn);
        rows[5] += maxSpeed == 9999 ? Blank() : Int2Str(maxSpeed, kColumn);
        // The 500 hPa height, shown in decametres.
        rows[6] += t.StdHeight[3] > 0 && !Missing(t.StdHeight[3]) ? Real2Str(t.StdHeight[3] / 10.0, kColumn, 0) : Blank();
        rows[7] += Cell(t.StdT[4], 1);
        rows[8] += Cell(t.StdT[2], 1);
        rows[9] += Cell(t.SurfaceT, 1);
        extra[0] += Cell(t.SurfacePressure, 0);
        // A sounding without a ground wind has no wind to show; calm is a wind below 1.
        if (t.SurfaceSpeed == 9999)
            extra[1] += Blank();
        else if (t.SurfaceSpeed < 1)
            extra[1] += Right("C");
        else
            extra[1] += Right(Int2StrPad(t.SurfaceDir, '0', 3) + "/" + std::to_string(t.SurfaceSpeed));
        std::string text;
        // Only the text is used here; the parsed number is dropped.
        IndexValue(TotalTotalsText, t, text);
        rows[10] += Right(text);
        IndexValue(CapeClass, t, text);
        rows[11] += Right(text);
        IndexValue(Tpspot850Text, t, text);
        rows[12] += Right(text);
    }
    // The surface pressure and wind rows go in after the surface temperature (row 9) and before
    // Total-Totals.
    rows.insert(rows.begin() + 10, extra.begin(), extra.end());
    // With no entries the table is captions only, plus a line of text.
    if (s.Entries.empty()) rows.push_back(GetLangText(548));
    rows.insert(rows.end(), notes.begin(), notes.end());
    return rows;
}

void ListTempTimeSeries(const TTempTimeSeries& s) { ListTempTimeSeries(s, DisplayForm()); }

void ListTempTimeSeries(const TTempTimeSeries& s, TDisplayForm& out) {
    // The window's text is cleared first, so a new series replaces the old one.
    out.ClearTextPuffer();
    for (const std::string& line : TempTimeSeriesTable(s)) out.StoreText(line, 0);
}

std::vector<std::vector<double>> TempTimeSeriesValues(const TTempTimeSeries& s, std::vector<TDateTime>& times) {
    // Eight curves in the header's order; each one gets exactly one value per loaded entry, so
    // values[c][k] belongs to times[k].
    std::vector<std::vector<double>> v(8);
    times.clear();
    for (const std::string& entry : s.Entries) {
        TTemp t;
        if (!LoadEntry(entry, t)) continue;
        times.push_back(t.DateTime);
        if (!UnfinishedProblem(t).empty()) {
            for (auto& curve : v) curve.push_back(kMiss);  // the pen lifts there
            continue;
        }
        std::string text;
        v[0].push_back(t.SurfaceT);
        v[1].push_back(t.StdT[2]);
        v[2].push_back(t.StdT[4]);
        v[3].push_back(IndexValue(TotalTotalsText, t, text));
        v[4].push_back(IndexValue(CapeClass, t, text));
        v[5].push_back(IndexValue(Tpspot850Text, t, text));
        v[6].push_back(t.StdHeight[3] > 0 && !Missing(t.StdHeight[3]) ? t.StdHeight[3] / 10.0 : kMiss);
        v[7].push_back(t.SurfacePressure);
    }
    return v;
}

void DrawTempTimeSeries(const TTempTimeSeries& s, Canvas& canvas, int width, int height) {
    canvas.SetBrush(Rgb{255, 255, 255});
    canvas.FillRect(0, 0, width, height);
    std::vector<TDateTime> times;
    const auto values = TempTimeSeriesValues(s, times);
    if (times.empty() || s.TempMin > s.TempMax) return;  // an empty period has inverted ranges
    struct Panel {
        const char* title;
        std::vector<int> curves;
        double low, high;
    };
    // The index panels keep their usual ranges and widen to the values they show.
    double totalsLow = 30, totalsHigh = 65, capeLow = 0, capeHigh = 3000, thetaLow = 0, thetaHigh = 60;
    WidenToValues(values[3], 5, totalsLow, totalsHigh);
    WidenToValues(values[4], 500, capeLow, capeHigh);
    WidenToValues(values[5], 10, thetaLow, thetaHigh);
    const std::vector<Panel> panels{
        {"T/\xB0" "C", {0, 1, 2}, s.TempMin, s.TempMax},
        {"Totals", {3}, totalsLow, totalsHigh},
        {"CAPE", {4}, capeLow, capeHigh},
        {"Tpsp 850", {5}, thetaLow, thetaHigh},
        {"G 500", {6}, s.HeightMin, s.HeightMin + 60},
        {"P/hPa", {7}, s.PressureMin, s.PressureMin + 60},
    };
    static const char* const names[8] = {"T SFC", "T 850", "T 500", "Totals", "CAPE", "Tpsp 850", "G 500", "SFC"};
    static const Rgb colours[8] = {{200, 0, 0}, {0, 140, 0}, {0, 0, 200}, {128, 0, 128}, {200, 100, 0},
                                   {0, 128, 128}, {100, 60, 0}, {0, 0, 0}};
    // The left margin holds the panel titles and scale labels; the bottom margin holds two lines
    // for hours and dates.
    const int left = 70, right = width - 20, top = 10, bottom = height - 44;
    // Panels share the height equally; y1 leaves a 4-pixel gap under each panel.
    const int ph = (bottom - top) / static_cast<int>(panels.size());
    const double t0 = times.front(), t1 = times.back();
    auto xOf = [&](double t) {
        // With one sounding, or all at one time, every point sits in the middle.
        return t1 > t0 ? left + static_cast<int>((t - t0) / (t1 - t0) * (right - left)) : (left + right) / 2;
    };
    FontSpec font;
    font.size = 8;
    canvas.SetFont(font);
    canvas.SetTextTransparent(true);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const Panel& p = panels[i];
        const int y0 = top + static_cast<int>(i) * ph, y1 = y0 + ph - 4;
        canvas.SetPen(Rgb{0, 0, 0}, 1);
        canvas.SetBrush(Rgb{255, 255, 255}, BrushStyle::Clear);
        canvas.Rectangle(left, y0, right, y1);
        canvas.TextOut(4, y0 + 2, p.title);
        canvas.TextOut(4, y0 + 14, Real2Str(p.high, 0, 0));
        canvas.TextOut(4, y1 - 12, Real2Str(p.low, 0, 0));
        auto yOf = [&](double v) {
            // Values are clamped to the panel, so one outside the range is drawn on its edge; a
            // zero-height range puts every value in the middle.
            const double f = p.high > p.low ? (v - p.low) / (p.high - p.low) : 0.5;
            return y1 - static_cast<int>(std::clamp(f, 0.0, 1.0) * (y1 - y0));
        };
        // Legend names run left to right along the panel's top, each in its curve's colour.
        int legendX = left + 4;
        for (int c : p.curves) {
            canvas.SetPen(colours[c], 2);
            std::vector<Point> line;
            // A value without neighbours still shows: as a dot.
            auto flush = [&] {
                if (line.size() > 1) canvas.Polyline(line);
                if (line.size() == 1) {
                    canvas.SetBrush(colours[c], BrushStyle::Solid);
                    // The dot is centred on the point and about 7 pixels wide.
                    canvas.Ellipse(line[0].x - 3, line[0].y - 3, line[0].x + 4, line[0].y + 4);
                }
                line.clear();
            };
            for (std::size_t k = 0; k < times.size(); ++k) {
                const double v = values[static_cast<std::size_t>(c)][k];
                if (Missing(v)) {  // the pen lifts
                    flush();
                    continue;
                }
                line.push_back(Point{xOf(times[k]), yOf(v)});
            }
            flush();
            FontSpec f = font;
            f.color = colours[c];
            canvas.SetFont(f);
            canvas.TextOut(legendX, y0 + 2, names[c]);
            legendX += canvas.TextWidth(names[c]) + 10;
            // The plain font is restored so titles and axis labels stay black.
            canvas.SetFont(font);
        }
    }
    // Time axis: the hour at each sounding, the date below where the day changes.
    canvas.SetPen(Rgb{0, 0, 0}, 1);
    const int line = canvas.TextHeight("0") + 2;
    int lastX = -1000, lastDay = -1, lastDateEnd = -1000;
    for (TDateTime t : times) {
        const int x = xOf(t);
        // A tick closer than 30 pixels to the last one drawn is skipped, together with its hour
        // and date.
        if (x - lastX < 30) continue;
        lastX = x;
        canvas.Line(x, bottom - 4, x, bottom);
        const std::string hour = TimeToHHNN(t).substr(0, 2);
        canvas.TextOut(x - canvas.TextWidth(hour) / 2, bottom + 2, hour);
        const int day = static_cast<int>(std::floor(t));
        const std::string date = DateTimeToDDMMYYhhnnss(t).substr(0, 5);
        const int dx = x - canvas.TextWidth(date) / 2;
        // A date is drawn only at a day change and only where it cannot overlap the previous date.
        // lastDay changes only when a date is drawn, so a day change that did not fit is tried
        // again at the next tick.
        if (day != lastDay && dx > lastDateEnd) {
            canvas.TextOut(dx, bottom + 2 + line, date);
            lastDateEnd = dx + canvas.TextWidth(date) + 4;
            lastDay = day;
        }
    }
    canvas.TextOut(4, bottom + 2, "UTC");
}

bool SelectTempListEntry(const std::vector<std::string>& list, int n) {
    // n is 1-based; an index out of range adds nothing and returns false.
    if (n < 1 || n > static_cast<int>(list.size())) return false;
    std::string path, header;
    SplitEntry(list[static_cast<std::size_t>(n - 1)], path, header);
    return DiagramAddTemp(GlobalDiagram(), header, path);
}

}  // namespace nv
