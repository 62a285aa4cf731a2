/*
 * Draws the weather course of a list of reports as two pages of four stacked time panels and saves
 * each page as a GIF picture. ObsListAdd appends reports and counts their valid values.
 * DrawObsDiagramPage first runs ObsRangeScan, which rewrites the list's extremes and time range.
 * It then takes the panel order from ObsPanelOrder and hands each panel's frame from ObsPanelFrame
 * to DrawPanel. ObsTimeX and ObsValueY map times and values into a frame's pixels from those
 * scanned fields, so frames and positions only hold after a scan. SaveObsDiagramImages reuses one
 * form page, clearing, drawing and encoding it once for each page.
 */
#include "surface/obsdiagram.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/display.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/gifservices.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "surface/dmeticon.h"

namespace nv {

namespace {

// Values at or above this count as missing in the scan and the drawing. Only the wind direction is
// tested for equality with it instead.
constexpr double kMiss = 9999;
constexpr Rgb kBlack{0, 0, 0}, kBlue{0, 0, 255}, kRed{255, 0, 0}, kGrey{127, 127, 127}, kSilver{191, 191, 191};
// the colour of altimeter settings, as the meteogram draws them
constexpr Rgb kQnh{127, 0, 127};

int Nint(double v) { return RoundHalfEven(v, 0); }

// Folds one node into the running extremes and skips missing values. The water temperature can
// only raise MaxTemperature and never lowers MinTemperature, so the lower temperature bound comes
// from the air alone.
void UpdateRanges(TObsCourseList& l, const TObsCourseNode& n) {
    if (n.WindSpeed < kMiss) l.MaxWindSpeed = std::max(l.MaxWindSpeed, n.WindSpeed);
    if (n.WaveHeightTotal < kMiss) l.MaxWaveHeight = std::max(l.MaxWaveHeight, n.WaveHeightTotal);
    if (n.AirTemperature < kMiss) {
        l.MinTemperature = std::min(l.MinTemperature, n.AirTemperature);
        l.MaxTemperature = std::max(l.MaxTemperature, n.AirTemperature);
    }
    if (n.WaterTemperature < kMiss) l.MaxTemperature = std::max(l.MaxTemperature, n.WaterTemperature);
    if (n.Pressure < kMiss) {
        l.MinPressure = std::min(l.MinPressure, n.Pressure);
        l.MaxPressure = std::max(l.MaxPressure, n.Pressure);
    }
}

// Grey of a visibility (km) or ceiling (hundreds of feet) by its whole part;
// the classes end at 80, higher values keep the lightest grey.
Rgb ClassGrey(double v, const int (&limits)[4]) {
    // The whole part is cut toward zero, so with kVisLimits 4.9 km gives 4 and the 130 grey, and
    // 0.5 km gives 0 and black.
    const int w = static_cast<int>(std::trunc(v));
    if (w <= limits[0]) return kBlack;
    if (w <= limits[1]) return Rgb{130, 130, 130};
    if (w <= limits[2]) return Rgb{160, 160, 160};
    if (w <= limits[3]) return Rgb{190, 190, 190};
    return Rgb{210, 210, 210};
}
// A value above a limit falls into the next lighter class; a ceiling of 12 (hundreds of feet)
// passes 5 and 10 and gets the 160 grey.
constexpr int kVisLimits[4] = {1, 4, 10, 20};
constexpr int kCeilLimits[4] = {5, 10, 20, 50};

FontSpec Arial(int size, bool bold, Rgb colour = kBlack) {
    FontSpec f;
    f.name = "Arial";
    f.size = size;
    f.bold = bold;
    f.color = colour;
    return f;
}

// Names in the language of the run; the German ones where the table lacks them.
struct PanelText {
    // The language-table number passed to GetLangTextOr; the name field is the fallback when the
    // table has no entry.
    int text;
    const char* name;
    const char* unit;
};
// Indexed directly by panel number 1..8. Entry 0 only fills the unused index so that
// kPanels[panel] needs no offset.
constexpr PanelText kPanels[9] = {{0, "", ""},
                                  {8950, "Windgeschwindigkeit", "[m/s]"},
                                  {8951, "Windrichtung", "[deg]"},
                                  {8952, "Signifikante Wellenh\xF6he", "[m]"},
                                  {8953, "Bodendruck QFF", "[hPa]"},
                                  {8954, "Sichtweite", "[km]"},
                                  {8955, "Bedeckungsgrad", "[/8]"},
                                  {8956, "Ceiling", "[hft]"},
                                  {8957, "Temperatur", "[\xB0" "C]"}};

// A column of the given width centred on x, from the value's y down to two pixels above the frame
// bottom. The min keeps at least a one-pixel-tall bar when the value maps at or below that line;
// with x 100 and width 3 it starts at column 99.
void Bar(Canvas& c, int x, int y, int bottom, int width, Rgb colour) {
    c.SetPen(colour);
    c.SetBrush(colour, BrushStyle::Solid);
    const int x1 = x - width / 2;
    c.FillRect(x1, std::min(y, bottom - 2), x1 + width, bottom - 2 + 1);
}

// Joins the drawn values of one curve; a segment needs both ends at or above the bottom.
void Curve(Canvas& c, const std::vector<Point>& pts, int bottom, Rgb colour) {
    // A value below the axis maps below the bottom (greater y), and the segments touching it are
    // left out rather than clipped, which leaves a gap in the curve.
    c.SetPen(colour);
    for (std::size_t i = 1; i < pts.size(); ++i)
        if (pts[i - 1].y <= bottom && pts[i].y <= bottom) c.Line(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y);
}

// Draws the frame, title and unit, then the time axis and value axis, then the data of one panel
// in node order. Curves and legends come last, once all nodes are seen.
void DrawPanel(TObsCourseList& l, Canvas& c, int panel, const TObsPanelFrame& f) {
    const int bottom = f.Bottom(), right = f.left + f.width;
    c.SetPen(kBlack);
    c.SetBrush(Rgb{255, 255, 255}, BrushStyle::Clear);
    DrawFrameRect(c, f.left, f.top, right, bottom);
    c.SetFont(Arial(10, false));
    c.SetTextTransparent(true);
    const int th = c.TextHeight("1");
    c.TextOut(f.left + 3, f.top + 2, GetLangTextOr(kPanels[panel].text, kPanels[panel].name));
    // The unit sits to the left of the frame and one text height above its top, pushed right to x
    // 0 if it would leave the page.
    c.TextOut(std::max(0, f.left - c.TextWidth(kPanels[panel].unit) - 4), f.top - th - 2, kPanels[panel].unit);
    const std::string windSea = GetLangTextOr(8960, "Hs,Windsee");
    // All legend rows start at the x where the wind-sea text, the widest legend here, ends flush
    // with the frame's right edge.
    const int legendX = right - c.TextWidth(windSea + " ");
    // Each legend row switches to its colour and then back to black, so the following axis text is
    // not coloured.
    auto legend = [&](int row, const std::string& text, Rgb colour) {
        c.SetFont(Arial(10, false, colour));
        c.TextOut(legendX, f.top + 2 + row * th, text);
        c.SetFont(Arial(10, false));
    };

    // time axis
    const int days = Nint(l.TimeSpan);
    // d runs one past days so that the midnight after the last report also gets a tick; with a
    // span of 3.4 days, d runs 1..4.
    for (int d = 1; d <= days + 1; ++d) {
        const int x = ObsTimeX(l, f, l.FirstTime + d - 1);
        // Ticks on or outside the frame edges are left out; the first midnight is exactly
        // FirstTime, which maps to f.left, so it never gets one.
        if (x <= f.left || x >= right) continue;
        c.SetPen(kBlack);
        c.Line(x, bottom, x, bottom + 4);
        // From 22 days on, only the even d get a date; the tick itself has already been drawn.
        if (days >= 22 && d % 2 != 0) continue;
        int y = 0, m = 0, dd = 0;
        DecodeDate(l.FirstTime + d - 1, y, m, dd);
        DrawTextLabel(c, x, bottom + 5, std::to_string(dd), 1, 0, -1);
    }
    // Bars narrow to one pixel once the days no longer leave room for three-pixel columns.
    const int barWidth = days <= 21 ? 3 : 1;

    // value axis
    auto valueLabel = [&](int y, const std::string& text) {
        c.SetPen(kBlack);
        c.Line(f.left - 4, y, f.left, y);
        // The tick is always drawn, but a label that would reach above the frame top is dropped.
        if (y - th / 2 < f.top) return;
        c.TextOut(f.left - 6 - c.TextWidth(text), y - th / 2, text);
    };
    if (f.logarithmic) {
        static const double kTicks[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 20};
        // Log panels put ticks at the logarithm of fixed values, which is where ObsValueY places
        // their logarithmic data; the first three (0.1, 0.2, 0.5) are passed 1 as Real2Str's last
        // argument, the rest 0.
        for (int i = 0; i < 8; ++i) valueLabel(ObsValueY(f, std::log(kTicks[i])), Real2Str(kTicks[i], 1, i < 3 ? 1 : 0));
    } else {
        // Linear ticks fall on whole values from f.lower. With a span of 15 the step is 2,
        // labelling lower, lower+2 … lower+14; the last labelled value is lower+n-1.
        const int n = Nint(f.span);
        int step = n <= 6 ? 1 : n <= 20 ? 2 : n <= 50 ? 4 : 10;
        // Pressure is labelled every 10 hPa and wind direction every 45°, giving 0, 45 … 315.
        if (panel == 4) step = 10;
        if (panel == 2) step = 45;
        for (int i = 1; i <= n; ++i) {
            if ((i - 1) % step != 0) continue;
            const double v = f.lower + i - 1;
            valueLabel(ObsValueY(f, v), Real2Str(v, 1, 0));
        }
    }

    // data
    std::vector<Point> first, second;
    // Set once any altimeter dot has been drawn, so the QNH legend appears only when one is on the
    // panel.
    bool qnh = false;
    for (const TObsCourseNode& n : l.Nodes) {
        const int x = ObsTimeX(l, f, n.Time);
        switch (panel) {
            case 1:
                if (n.WindSpeed < kMiss) first.push_back({x, ObsValueY(f, n.WindSpeed)});
                break;
            case 2: {
                if (n.WindDirection == kMiss) break;
                double d = n.WindDirection;
                Rgb colour = kBlue;
                // Near either pole the direction is mirrored and drawn red, so 90 becomes 270; 0
                // and 360 stay as they are and keep the blue.
                if (std::fabs(n.Latitude) >= 89 && d > 0 && d < 360) {
                    d = 360 - d;  // grid north near the pole
                    colour = kRed;
                }
                DrawDot(c, x, ObsValueY(f, d), 1, colour);
                break;
            }
            case 3:
                if (n.WaveHeightTotal < kMiss) Bar(c, x, ObsValueY(f, n.WaveHeightTotal), bottom, barWidth, kBlue);
                if (n.WaveHeightWindSea < kMiss) Bar(c, x, ObsValueY(f, n.WaveHeightWindSea), bottom, barWidth, kRed);
                break;
            case 4:
                // an altimeter setting is another quantity: a dot of its own, never on the QFF curve
                if (n.Pressure < kMiss && n.PressureIsQnh) {
                    DrawDot(c, x, ObsValueY(f, n.Pressure), 1, kQnh);
                    qnh = true;
                } else if (n.Pressure < kMiss) {
                    first.push_back({x, ObsValueY(f, n.Pressure)});
                }
                break;
            case 5:
            case 7: {
                double v = panel == 5 ? n.Visibility : n.Ceiling;
                // Negative and missing values are skipped, so the logarithm below never sees them.
                if (v >= kMiss || v < 0) break;
                const Rgb grey = ClassGrey(v, panel == 5 ? kVisLimits : kCeilLimits);
                // Values below 0.1 are raised to 0.1 so that the logarithm stays finite; a 0 lands
                // on the panel bottom, where log(0.1) is the lower end.
                const int y = ObsValueY(f, std::log(std::max(v, 0.1)));
                // From 0.11 up a bar is drawn; smaller values would give a bar of almost no
                // height, so they get a size-2 dot instead.
                if (v >= 0.11)
                    Bar(c, x, y, bottom, barWidth, grey);
                else
                    DrawDot(c, x, y, 2, grey);
                break;
            }
            case 6: {
                // 255 and above mean missing. A reported 9 is clamped to 8 so it stays on the
                // 0..8.5 axis.
                if (n.CloudCover >= 255 || n.CloudCover < 0) break;
                const double v = std::min(n.CloudCover, 8.0);
                // Up to 2 octas blue, up to 5 silver, up to 7 grey, 8 black.
                const Rgb colour = v <= 2 ? kBlue : v <= 5 ? kSilver : v <= 7 ? kGrey : kBlack;
                DrawDot(c, x, ObsValueY(f, v), 1, colour);
                break;
            }
            case 8:
                if (n.AirTemperature < kMiss) first.push_back({x, ObsValueY(f, n.AirTemperature)});
                if (n.WaterTemperature < kMiss) second.push_back({x, ObsValueY(f, n.WaterTemperature)});
                break;
            default: break;
        }
    }
    // Curves are joined only after every node has been placed, because a segment needs its two
    // neighbouring points.
    switch (panel) {
        case 1: Curve(c, first, bottom, kBlue); break;
        case 4:
            Curve(c, first, bottom, kBlue);
            if (qnh) legend(0, "QNH", kQnh);
            break;
        case 2:
            if (l.NearPole) legend(0, GetLangTextOr(8961, "!Grid Nord!"), kRed);
            break;
        case 3:
            legend(0, "Hs,total", kBlue);
            legend(1, windSea, kRed);
            break;
        case 8: {
            // The grey zero line is drawn before the curves so that they stay on top of it.
            c.SetPen(kGrey);
            const int y0 = ObsValueY(f, 0);
            c.Line(f.left, y0, right, y0);
            Curve(c, first, bottom, kRed);
            Curve(c, second, bottom, kBlue);
            legend(0, GetLangTextOr(8958, "T,Luft"), kRed);
            legend(1, GetLangTextOr(8959, "T,Wasser"), kBlue);
            break;
        }
        default: break;
    }
}

}  // namespace

// Assigning a default-constructed list empties Nodes as well and restores every extreme and
// counter to its starting value.
void ObsListInit(TObsCourseList& list) { list = TObsCourseList{}; }

void ObsListClear(TObsCourseList& list) { ObsListInit(list); }

void ObsListAdd(TObsCourseList& list, double windSpeed, double windDirection, double waveHeightTotal,
                double waveHeightWindSea, double airTemperature, double waterTemperature, double visibility,
                double ceiling, double cloudCover, double pressure, double latitude, double longitude,
                double time, bool pressureIsQnh) {
    TObsCourseNode n;
    n.WindSpeed = windSpeed;
    n.WindDirection = windDirection;
    n.WaveHeightTotal = waveHeightTotal;
    n.WaveHeightWindSea = waveHeightWindSea;
    n.AirTemperature = airTemperature;
    n.WaterTemperature = waterTemperature;
    n.Visibility = visibility;
    n.Ceiling = ceiling;
    n.CloudCover = cloudCover;
    n.Pressure = pressure;
    n.PressureIsQnh = pressureIsQnh;
    n.Latitude = latitude;
    n.Longitude = longitude;
    n.Time = time;
    list.Nodes.push_back(n);
    // Current is 1-based, so after an append it points at the new last node.
    list.Current = static_cast<int>(list.Nodes.size());
    ++list.NodeCount;
    // These counts decide in ObsPanelOrder whether the wave or pressure panel gives its place to
    // the temperature panel.
    if (waveHeightTotal < kMiss) ++list.ValidWaveHeight;
    if (airTemperature < kMiss) ++list.ValidAirTemperature;
    if (waterTemperature < kMiss) ++list.ValidWaterTemperature;
    if (pressure < kMiss) ++list.ValidPressure;
}

// Sets each extreme to a starting value that any real value replaces, then walks the nodes once,
// and finally pads the ranges so that the curves do not touch the frame edges.
void ObsRangeScan(TObsCourseList& l) {
    l.MaxWindSpeed = 0;
    l.MaxWaveHeight = 0;
    l.MinTemperature = 9999;
    l.MaxTemperature = -9999;
    l.MinPressure = 1100;
    l.MaxPressure = 0;
    l.NearPole = false;
    for (std::size_t i = 0; i < l.Nodes.size(); ++i) {
        const TObsCourseNode& n = l.Nodes[i];
        if (i == 0) {
            // FirstTime is cut to the midnight of the first report, so the time axis starts on a
            // day boundary.
            l.FirstTime = std::trunc(n.Time);
            l.LastTime = n.Time;  // a single report ends where it starts
            // This runs before the first node's values are folded in, so the wave maximum starts
            // at 1 m; a course whose highest wave is 0.6 m keeps 1.
            l.MaxWaveHeight = Nint(l.MaxWaveHeight) + 1;
        } else {
            l.LastTime = n.Time;
        }
        // Only northern latitudes set the flag that brings up the grid-north legend on the
        // direction panel.
        if (n.Latitude >= 89) l.NearPole = true;
        UpdateRanges(l, n);
    }
    // The span runs from the truncated first day to the last node, not to the latest time, so
    // nodes are taken in time order; a list in reverse order gives a negative span and is turned
    // around here. For a first report at 10.75 and a last at 13.25, FirstTime is 10 and the span
    // 3.25.
    l.TimeSpan = l.LastTime - l.FirstTime;
    if (l.TimeSpan < 0) {
        l.TimeSpan = -l.TimeSpan;
        std::swap(l.FirstTime, l.LastTime);
    }
    // Pressure is padded 10 hPa above and 5 below: 1002.4..1018.6 becomes 997..1029.
    l.MaxPressure = Nint(l.MaxPressure) + 10;
    l.MinPressure = Nint(l.MinPressure) - 5;
    // The temperature range always includes 0 with at least 2 degrees to spare: 3..12 °C becomes
    // -2..13, and a list without temperatures, whose starting values are never replaced, gets
    // -2..2.
    l.MinTemperature = l.MinTemperature > 0 ? -2 : Nint(l.MinTemperature) - 1;
    l.MaxTemperature = l.MaxTemperature < 0 ? 2 : Nint(l.MaxTemperature) + 1;
}

// Position i shows panel order[i]. At most one swap takes place: without wave heights the
// temperature panel moves up to position 3 and waves go to 8 on the second page; otherwise,
// without pressures, positions 4 and 8 trade.
std::array<int, 9> ObsPanelOrder(const TObsCourseList& l) {
    std::array<int, 9> order{0, 1, 2, 3, 4, 5, 6, 7, 8};
    if (l.ValidWaveHeight == 0)
        std::swap(order[3], order[8]);
    else if (l.ValidPressure == 0)
        std::swap(order[4], order[8]);
    return order;
}

void ObsDiagramPageSize(int& width, int& height) {
    height = TDisplayForm::ScreenSize().height() * 9 / 10;
    // 21/30 of the height is the width, so a 1000-pixel page is 700 wide.
    width = height * 21 / 30;
}

TObsPanelFrame ObsPanelFrame(const TObsCourseList& l, int panel, int position, int pageWidth, int pageHeight) {
    TObsPanelFrame f;
    // The page less a 50-pixel margin at top and bottom is split into four slots, each frame 40
    // pixels shorter than its slot. For a 900-pixel page, slots are 200 apart and frames 160 high,
    // with the first frame top at 80.
    const int slot = (pageHeight - 100) / 4;
    f.left = 50;
    f.width = pageWidth - 100;
    f.height = slot - 40;
    // Positions 5..8 give the same rows as 1..4, so page 2 reuses the layout of page 1.
    f.top = 50 + 30 + ((position - 1) % 4) * slot;
    switch (panel) {
        // The wind axis runs to 110% of the highest speed, rounded.
        case 1: f.lower = 0; f.span = Nint(1.1 * l.MaxWindSpeed); break;
        case 2: f.lower = 0; f.span = 360; break;
        // MaxWaveHeight is already at least 1 after the scan, so this axis spans at least 2 m.
        case 3: f.lower = 0; f.span = Nint(l.MaxWaveHeight) + 1; break;
        case 4:
            // The lower end is the padded minimum cut down to a multiple of ten, so the pressure
            // ticks every 10 hPa fall on round values; a minimum of 997 gives 990.
            f.lower = 10 * std::trunc(l.MinPressure / 10);
            f.span = Nint(l.MaxPressure - l.MinPressure);
            break;
        case 5:
            // Visibility and ceiling are drawn against the logarithm of the value, from 0.1 up to
            // 51 and 66 respectively.
            f.logarithmic = true;
            f.lower = std::log(0.1);
            f.span = std::log(51.0) - std::log(0.1);
            break;
        // Cloud cover gets half an octa of headroom above 8.
        case 6: f.lower = 0; f.span = 8.5; break;
        case 7:
            f.logarithmic = true;
            f.lower = std::log(0.1);
            f.span = std::log(66.0) - std::log(0.1);
            break;
        default:
            // Panel 8 and any other number take the padded temperature range.
            f.lower = Nint(l.MinTemperature);
            f.span = Nint(l.MaxTemperature - l.MinTemperature);
            break;
    }
    // a flat range would put every value at the page top
    if (std::fabs(f.span) < 1e-9) f.span = 1;
    return f;
}

int ObsTimeX(const TObsCourseList& l, const TObsPanelFrame& f, double t) {
    // reports all at one time are measured against one day
    const double span = l.TimeSpan > 1e-9 ? l.TimeSpan : 1.0;
    // A linear map from the truncated first day: with a 600-pixel width and a span of 3.25 days,
    // FirstTime+1 lies at 600/3.25 ≈ 184.6, rounded to 185 pixels right of f.left.
    return f.left + Nint(f.width * (t - l.FirstTime) / span);
}

// Screen y grows downward, so f.lower sits on the bottom and lower+span on the top; for top 80,
// height 160, lower 0 and span 20, the value 5 lands at 240-40 = 200.
int ObsValueY(const TObsPanelFrame& f, double v) { return f.Bottom() - Nint((v - f.lower) * f.height / f.span); }

void DrawObsDiagramPage(TObsCourseList& l, Canvas& c, int page, const std::string& name) {
    // The ranges are scanned again on every page, so changes to the list between the two calls are
    // picked up.
    ObsRangeScan(l);
    const int W = c.Width(), H = c.Height();
    c.SetPen(kBlack);
    c.SetTextTransparent(true);
    const int firstTop = 80;
    c.SetFont(Arial(14, true));
    int th = c.TextHeight("1");
    // Title and date line sit above the first panel top at 80, stacked by text height; the second
    // line uses the smaller font's height.
    c.TextOut(50, firstTop - (3 * th + 4), GetLangTextOr(8300, "Wetterverlauf") + " " + name);
    c.SetFont(Arial(12, true));
    th = c.TextHeight("1");
    const std::string from = DateTimeToDDMMYYYYhhnn(l.FirstTime).substr(0, 13);
    const std::string to = DateTimeToDDMMYYYYhhnn(l.LastTime).substr(0, 13);
    c.TextOut(50, firstTop - (5 * th) / 2,
              GetLangTextOr(8301, "vom") + " " + from + " UTC " + GetLangTextOr(8302, "bis") + " " + to + " UTC");
    const std::array<int, 9> order = ObsPanelOrder(l);
    // Page 1 draws positions 1 to 4; any other page number draws 5 to 8.
    for (int pos = page == 1 ? 1 : 5; pos <= (page == 1 ? 4 : 8); ++pos) {
        const int panel = order[static_cast<std::size_t>(pos)];
        DrawPanel(l, c, panel, ObsPanelFrame(l, panel, pos, W, H));
    }
}

std::string ObsDiagramBaseName(const std::string& name) {
    // Only the first word of the trimmed name is kept; "Hamburg Airport" gives "Hamburg".
    std::string word = Trim(name);
    const auto blank = word.find(' ');
    if (blank != std::string::npos) word.erase(blank);
    std::string base;
    // The language text of the title is appended after an underscore and filtered with the name,
    // so with the fallback "Hamburg" becomes "Hamburg_Wetterverlauf".
    for (char ch : word + "_" + GetLangTextOr(8300, "Wetterverlauf")) {
        const unsigned char u = static_cast<unsigned char>(ch);
        // Bytes of 128 and above never reach isalnum, so letters outside ASCII are dropped rather
        // than judged by the current locale.
        if ((u < 128 && std::isalnum(u)) || ch == '-' || ch == '_') base += ch;
        if (ch == ' ') base += '_';  // "Weather course" names "..._Weather_course"
    }
    return base;
}

bool SaveObsDiagramImages(TObsCourseList& list, std::string& name, const std::string& directory) {
    // The caller's name is kept for the captions, because name itself is replaced by the file base
    // name for the caller.
    const std::string title = name;
    name = ObsDiagramBaseName(title);
    int W = 0, H = 0;
    ObsDiagramPageSize(W, H);
    TDisplayForm form;
    form.init(-1, -1, 0xFFFFFF, "", "", GetLangTextOr(8300, "Wetterverlauf") + " " + title, H, W, 0, 0);
    bool ok = true;
    for (int page = 1; page <= 2; ++page) {
        // Both pages are drawn onto one form page, so it is cleared to white before each drawing.
        form.Page().fill(Qt::white);
        DrawObsDiagramPage(list, form.PageCanvas(), page, title);
        // Encoded from memory: no bitmap of that name is written or removed beside it.
        const std::string base = directory + name + "(" + std::to_string(page) + ")";
        try {
            ConvertPictureToGif(form.Page(), base);
        } catch (const GifError& e) {
            AppendLogLine(LogFilePath(), std::string("weather-course picture not written: ") + e.what(), 1);
            ok = false;
        }
    }
    return ok;
}

}  // namespace nv
