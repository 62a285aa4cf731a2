/*
 * Draws weather-station symbols on a canvas: wind barbs, wind arrows, framed or plain value
 * labels, and the placing of labels beside a barb. Shared state lives in file globals: three
 * symbol scales with one step of undo, a label style whose colours can be swapped for black on
 * white and back, the wind label mode and the arrow fill flag. The AtLatLon functions project
 * through a MapFrame, turn the direction by the frame's rotation offset and pass pixels on. The
 * drawing routines then use a filled arrow and a framed label when the label style is nonzero, and
 * otherwise a barb and a plain label. Barb and arrow directions snap to 32 sectors of a sine
 * table.
 */
#include "surface/dmeticon.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/dcolor.h"
#include "foundation/dstring.h"
#include "foundation/dmath.h"
#include "foundation/numeric.h"
#include "surface/dmaps.h"

namespace nv {

namespace {

// One full turn in 32 steps, with index 8 the peak of 1; the 33rd entry repeats index 0, so sector
// 32 from SectorOf is a valid index.
constexpr std::array<double, 33> kSine = {
    0,       0.1951,  0.3827,  0.5556,  0.7071,  0.8315,  0.9239,  0.9808,  1,       0.9808,  0.9239,
    0.8315,  0.7071,  0.5556,  0.3827,  0.1951,  0,       -0.1951, -0.3827, -0.5556, -0.7071, -0.8315,
    -0.9239, -0.9808, -1,      -0.9808, -0.9239, -0.8315, -0.7071, -0.5556, -0.3827, -0.1951, 0};

// Indexed by SymbolScaleKind cast to int.
SymbolScale gScales[3];
LabelStyle gLabel;
int gWindLabelMode = 1;
bool gFillArrows = false;

// TruncToInt with 0 places; every pixel value in this file passes through it.
int T(double v) { return TruncToInt(v, 0); }
// Colour integers here are given in BGR order.
Rgb Bgr(int c) { return Rgb::FromBgr(static_cast<std::uint32_t>(c)); }


int SectorOf(double direction) {
    // Rounds to the nearest 11.25-degree sector: 100/5.625 = 17.78 truncates to 17, and (17 + 1)/2
    // = 9, which is 101.25 degrees.
    int n = (T(direction / 5.625) + 1) / 2;
    while (n < 0) n += 32;
    while (n > 32) n -= 32;
    return n;
}

// Restores pen width 1 on every way out of the barb routine.
struct PenWidthOne {
    Canvas& c;
    ~PenWidthOne() {
        PenSpec p = c.Pen();
        p.width = 1;
        c.SetPen(p);
    }
};

// Frame of a label: rectangle of half sizes (rx, ry), rounded rectangle of
// half sizes (qx, qy) with corner (qx, qy), or ellipse of half axes (ex, ey), by label style.
void DrawLabelFrame(Canvas& canvas, int x, int y, int rx, int ry, int qx, int qy, int ex, int ey) {
    canvas.SetBrush(gLabel.frameFill, BrushStyle::Solid);
    canvas.SetPen(gLabel.framePen, 2, PenStyle::Solid);
    if (gLabel.style == 1)
        canvas.Rectangle(x - rx, y - ry, x + rx, y + ry);
    else if (gLabel.style == 2)
        canvas.RoundRect(x - qx, y - qy, x + qx, y + qy, qx, qy);
    else
        canvas.Ellipse(x - ex, y - ey, x + ex, y + ey);
}

}  // namespace

void SetSymbolScale(SymbolScaleKind k, double value) {
    auto& s = gScales[static_cast<int>(k)];
    // Only one step is kept: two calls in a row lose the first value for RestoreSymbolScale.
    s.previous = s.current;
    s.current = value;
}
void RestoreSymbolScale(SymbolScaleKind k) {
    auto& s = gScales[static_cast<int>(k)];
    s.current = s.previous;
}
double GetSymbolScale(SymbolScaleKind k) { return gScales[static_cast<int>(k)].current; }
void ResetSymbolScales() {
    // Each scale goes back to a default SymbolScale.
    for (auto& s : gScales) s = SymbolScale{};
}

LabelStyle& CurrentLabelStyle() { return gLabel; }

void SaveLabelColours() {
    // Calling it twice overwrites the saved colours with black and white, so RestoreLabelColours
    // can no longer bring back the first set.
    LabelStyle& l = gLabel;
    l.saved[0] = l.arrowOutline;
    l.saved[1] = l.arrowFill;
    l.saved[2] = l.framedText;
    l.saved[3] = l.plainText;
    l.saved[4] = l.frameFill;
    l.saved[5] = l.framePen;
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    l.arrowOutline = black;
    l.arrowFill = white;
    l.framedText = black;
    l.plainText = black;
    l.frameFill = white;
    l.framePen = black;
}

void RestoreLabelColours() {
    LabelStyle& l = gLabel;
    l.arrowOutline = l.saved[0];
    l.arrowFill = l.saved[1];
    l.framedText = l.saved[2];
    l.plainText = l.saved[3];
    l.frameFill = l.saved[4];
    l.framePen = l.saved[5];
}

void SetWindLabelMode(int mode) { gWindLabelMode = mode; }
int WindLabelMode() { return gWindLabelMode; }
void SetFillArrows(bool on) { gFillArrows = on; }

// n must lie in 0 to 32.
double SectorSine(int n) { return kSine[static_cast<std::size_t>(n)]; }
// A quarter-turn shift of 8 sectors, wrapped at 32: sector 32 reads index 8.
double SectorCosine(int n) { return kSine[static_cast<std::size_t>((n + 8) % 32)]; }

void DrawWindBarb(Canvas& canvas, Rgb colour, int x, int y, double direction, int speed, double latitude) {
    double s = GetSymbolScale(SymbolScaleKind::Barb);
    // Large fonts make the barb 1.5 times bigger; the pen width then follows the scale, so s = 2.0
    // gives width 2.
    if (canvas.Font().size >= 14) s *= 1.5;
    const int width = s < 1.5 ? 1 : s < 2.5 ? 2 : s < 3.5 ? 3 : 4;
    canvas.SetPen(colour, width, PenStyle::Solid);
    PenWidthOne restore{canvas};
    // A calm wind draws nothing; the guard above still resets the pen width.
    if (speed < 1) return;

    const int n = SectorOf(direction);
    // (ux, uy) is one step of 5·s along the shaft, and (fx, fy) a feather of 10·s across it.
    const int ux = T(5 * s * SectorSine(n)), uy = T(5 * s * SectorCosine(n));
    int fx = T(10 * s * SectorCosine(n)), fy = T(10 * s * SectorSine(n));
    // Feathers go on the other side of the shaft south of the equator.
    if (latitude < 0) {
        fx = -fx;
        fy = -fy;
    }
    // Pennants of 50 with a margin of 2.5: speed 48 gives 1, speed 47 gives 0.
    const int p = T((speed + 2.5) / 50);
    // Shaft half-length in steps: p + 2.5 with pennants, 3 without.
    const double m = p > 0 ? p + 2.5 : 3;
    // k steps from point (px, py) toward the station
    auto back = [&](double px, double py, double k) { return std::pair<double, double>{px - k * ux, py + k * uy}; };

    int ex, ey;
    // Mode 1 centres the shaft on the station; any other mode starts it at the station with the
    // same length.
    if (gWindLabelMode == 1) {
        ex = x + T(ux * m);
        ey = y - T(uy * m);
        canvas.Line(x - T(ux * m), y + T(uy * m), ex, ey);
    } else {
        ex = x + 2 * T(ux * m);
        ey = y - 2 * T(uy * m);
        canvas.Line(x, y, ex, ey);
    }

    double ePx = ex, ePy = ey;
    int lastBx = ex, lastBy = ey;
    if (p > 0) {
        canvas.SetBrush(colour, BrushStyle::Solid);
        for (int i = 1; i <= p; ++i) {
            // Each pennant is a triangle two steps long, set back from the tip by two steps per
            // earlier pennant, with its point one step in and one feather out.
            const auto [bx, by] = back(ex, ey, 2.0 * (i - 1));
            const auto [b2x, b2y] = back(bx, by, 2);
            const auto [tx0, ty0] = back(bx, by, 1);
            const Point b{T(bx), T(by)}, b2{T(b2x), T(b2y)}, t{T(tx0 + fx), T(ty0 + fy)};
            canvas.Polygon({b, t, b2});
            lastBx = b2.x;
            lastBy = b2.y;
        }
        // Feathers begin three quarters of a step behind the last pennant.
        const auto [qx, qy] = back(lastBx, lastBy, 0.75);
        ePx = T(qx);
        ePy = T(qy);
    }

    // Speeds 1 and 2 get a single half feather, one step behind the tip.
    if (speed == 1 || speed == 2) {
        const auto [sx, sy] = back(ePx, ePy, 1);
        canvas.Line(T(sx), T(sy), T(ePx + fx / 2.0), T(ePy + fy / 2.0));
    }
    // Remaining speed in fives, rounded: speed 65 gives p 1 and r 3, so one full and one half
    // feather.
    const int r = T((speed - 50 * p + 2.5) / 5);
    const int q = r / 2;
    // With a pennant and an odd r of 9 (speed 95: p 1, r 9) a zigzag line of 0.55 and 0.65 feather
    // steps is drawn in place of the feathers.
    if (p > 0 && q == 4 && r % 2 == 1) {
        const auto [p1x, p1y] = back(lastBx, lastBy, 0.65);
        const double P1x = p1x + 0.55 * fx, P1y = p1y + 0.55 * fy;
        const auto [P2x, P2y] = back(P1x, P1y, 0.65);
        const auto [endx, endy] = back(lastBx, lastBy, 2);
        canvas.Polyline({{lastBx, lastBy}, {T(P1x), T(P1y)}, {T(P2x), T(P2y)}, {T(endx), T(endy)}});
        return;
    }
    for (int i = 1; i <= q; ++i) {
        // Full feathers one step apart, starting at the feather start point.
        const auto [ax, ay] = back(ePx, ePy, i - 1);
        canvas.Line(T(ax), T(ay), T(ax + fx), T(ay + fy));
    }
    if (r % 2 == 1) {
        const auto [ax, ay] = back(ePx, ePy, q);
        canvas.Line(T(ax), T(ay), T(ax + fx / 2.0), T(ay + fy / 2.0));
    }
}

void WindLabelOffset(double direction, int speed, double distance, double latitude, int mode, int& dx, int& dy) {
    dx = dy = 0;
    if (speed < 1) return;
    // The label sits across the wind direction, on the side chosen by hemisphere; callers subtract
    // dy from the row.
    const double a = latitude > 0 ? direction - 90 : direction + 90;
    dx = T(distance * SinD(a));
    dy = T(distance * CosD(a));
    // Mode 2 also moves the label a further distance along the direction.
    if (mode == 2) {
        dx -= T(distance * SinD(direction - 180));
        dy -= T(distance * CosD(direction - 180));
    }
}

void RotateByDirection(int& x, int& y, double px, double py, double direction) {
    // NaN or an angle outside [0, 360) is treated as 0.
    if (!(direction >= 0 && direction < 360)) direction = 0;
    int n = (T(direction / 5.625) + 1) / 2;
    if (n >= 33) n = 0;
    // Rotates (px, py) by the sector angle, rounding half to even.
    x = RoundHalfEven(px * SectorCosine(n) - py * SectorSine(n), 0);
    y = RoundHalfEven(px * SectorSine(n) + py * SectorCosine(n), 0);
}

namespace {

// Scales the eight template points by unit, rotates them by the direction and moves them to (x,
// y); the last point repeats the first, so a Polyline is closed.
std::vector<Point> ArrowOutline(int x, int y, double direction, double unit, const int (*pts)[2]) {
    std::vector<Point> out;
    for (int i = 0; i < 8; ++i) {
        int rx, ry;
        RotateByDirection(rx, ry, pts[i][0] * unit, pts[i][1] * unit, direction);
        out.push_back(Point{x + rx, y + ry});
    }
    return out;
}

// Both templates point along +y with the tip at (0, 8) or (0, 3).
constexpr int kLongArrow[8][2] = {{-1, -7}, {-1, 6}, {-2, 6}, {0, 8}, {2, 6}, {1, 6}, {1, -7}, {-1, -7}};
constexpr int kShortArrow[8][2] = {{-1, -3}, {-1, 1}, {-2, 1}, {0, 3}, {2, 1}, {1, 1}, {1, -3}, {-1, -3}};

}  // namespace

void DrawFilledArrow(Canvas& canvas, int x, int y, double direction, Rgb outline, Rgb fill, int size) {
    // The arrow size follows the font: a text height of 15 with size 0 gives unit 4.
    const int unit = canvas.TextHeight("1") / 3 - 1 + size;
    const auto pts = ArrowOutline(x, y, direction, unit, kLongArrow);
    canvas.SetPen(fill, 2, PenStyle::Solid);
    canvas.SetBrush(fill, BrushStyle::Solid);
    canvas.Polygon(pts);
    // The outline is drawn only when its colour differs from the fill.
    if (!(outline == fill)) {
        canvas.SetPen(outline, 2, PenStyle::Solid);
        canvas.Polyline(pts);
    }
}

double ArrowScaleForValue(double value) {
    // Steps by value: 5 gives 1.0, 10 or more gives 1.6.
    if (value < 1) return 0.4;
    if (value < 2) return 0.6;
    if (value < 4) return 0.8;
    if (value < 6) return 1.0;
    if (value < 8) return 1.2;
    if (value < 10) return 1.4;
    return 1.6;
}

void DrawWindArrow(Canvas& canvas, int x, int y, double value, double value2, double direction, double size,
                   Rgb fontColour) {
    // Nothing is drawn unless both values are positive, NaN included.
    if (!(value > 0 && value2 > 0)) return;
    const Rgb penColour = ColorScale1To12(value);
    FontSpec font = canvas.Font();
    font.color = fontColour;
    canvas.SetFont(font);
    canvas.SetPen(penColour, 1, PenStyle::Solid);
    // f sets the scale against a font size of 8.
    const double f = font.size / 8.0;
    double sz;
    // A size below 1 picks the arrow size from the value; a larger size is used as given, with a
    // thicker pen from 10 up.
    if (size < 1) {
        sz = ArrowScaleForValue(value) * f * GetSymbolScale(SymbolScaleKind::Arrow);
    } else {
        sz = GetSymbolScale(SymbolScaleKind::Arrow) * size;
        if (sz >= 10) canvas.SetPen(penColour, 3, PenStyle::Solid);
    }
    // A direction of 9999 or more draws no arrow, though the value text below may still be drawn.
    if (direction < 9999) {
        const auto pts = ArrowOutline(x, y, direction, sz, kShortArrow);
        if (gFillArrows) {
            canvas.SetBrush(penColour, BrushStyle::Solid);
            canvas.Polygon(pts);
        } else {
            canvas.Polyline(pts);
        }
    }
    // Text only for unfilled arrows with size exactly 0 and a value of at least 0.5; a size
    // between 0 and 1 sizes by value but writes no text.
    if (gFillArrows || size != 0 || value < 0.5) return;
    canvas.SetTextTransparent(true);
    const int h = canvas.TextHeight("1");
    // Large arrows get two lines (value with "m", value2 with "s"), middle ones the value alone,
    // and small ones none.
    if (sz > 7 * f) {
        const std::string a = FormatFixed(value, 0) + "m", b = FormatFixed(value2, 0) + "s";
        canvas.TextOut(x - canvas.TextWidth(a) / 2, y - h / 2 - h / 2, a);
        canvas.TextOut(x - canvas.TextWidth(b) / 2, y + h / 2 - h / 2, b);
    } else if (sz > 4 * f) {
        const std::string a = FormatFixed(value, 0);
        canvas.TextOut(x - canvas.TextWidth(a) / 2, y - h / 2, a);
    }
}

void DrawStationValues(Canvas& canvas, int x, int y, const std::string& t1, const std::string& t2,
                       const std::string& t3, const std::string& t4, int c1, int c2, int c3, int c4,
                       int background) {
    struct Item {
        std::string text;
        Rgb colour;
    };
    std::vector<Item> items;
    int widest = 0;
    const std::string* texts[4] = {&t1, &t2, &t3, &t4};
    const int colours[4] = {c1, c2, c3, c4};
    for (int i = 0; i < 4; ++i) {
        // Empty texts are skipped, so up to four lines are stacked.
        if (texts[i]->empty()) continue;
        items.push_back({*texts[i], background < 0 ? gLabel.plainText : Bgr(colours[i])});
        widest = std::max(widest, canvas.TextWidth(*texts[i]));
    }
    if (items.empty()) return;
    const FontSpec oldFont = canvas.Font();
    const int n = static_cast<int>(items.size());
    // At least the width of "-20", so short values keep a common frame size.
    const int w = std::max(widest, canvas.TextWidth("-20"));
    const int h = canvas.TextHeight("1");
    const int hh = ((h - 3) * n) / 2, w2 = w / 2;
    const bool framed = gLabel.style != 0;
    if (framed) {
        // The ellipse axes grow by 2 per extra line.
        DrawLabelFrame(canvas, x, y, w2 + 3, hh + 3, w2 + 4, hh + 4, 2 * (n - 1) + 5 + w2, 2 * (n - 1) + 5 + hh);
        canvas.SetBrush(canvas.Brush().color, BrushStyle::Clear);
        canvas.SetTextTransparent(true);
    } else if (background >= 0) {
        canvas.SetBrush(Bgr(background), BrushStyle::Solid);
        canvas.SetTextTransparent(false);
    } else {
        canvas.SetBrush(canvas.Brush().color, BrushStyle::Clear);
        canvas.SetTextTransparent(true);
    }
    FontSpec bold = oldFont;
    bold.bold = true;
    // Centres the block on y: two lines start at y − h + 1.
    int top = n == 1 ? y - h / 2 : n == 2 ? y - h + 1 : n == 3 ? y - h - h / 2 + 3 : y - 2 * h + 4;
    for (const auto& it : items) {
        bold.color = framed ? gLabel.framedText : it.colour;
        canvas.SetFont(bold);
        canvas.TextOut(x - canvas.TextWidth(it.text) / 2, top, it.text);
        // Lines are set h − 2 apart, a little tighter than the text height.
        top += h - 2;
    }
    canvas.SetFont(oldFont);
    // The font is restored, but text is left transparent whatever it was before.
    canvas.SetTextTransparent(true);
}

void TextInFrame(Canvas& canvas, int x, int y, const std::string& text) {
    const int w = std::max(canvas.TextWidth(text), canvas.TextWidth("-20"));
    const int h = canvas.TextHeight("1");
    const int hm = (h - 1) / 2, a = (w + 4) / 2;
    const int L = static_cast<int>(text.size());
    // For texts longer than 3 characters the ellipse widens with length: L 5 with a = 20 gives 10
    // + 20 − 1 = 29. Shorter texts get a circle of radius a + 3.
    const int ex = L > 3 ? 2 * L + a - (L * L) / 25 : a + 3;
    const int ey = L > 3 ? hm + 6 : a + 3;
    DrawLabelFrame(canvas, x, y, a + 3, hm + 3, a + 5, hm + 5, ex, ey);
    const FontSpec old = canvas.Font();
    FontSpec f = old;
    f.bold = true;
    f.color = gLabel.framedText;
    canvas.SetFont(f);
    canvas.SetTextTransparent(true);
    canvas.TextOut(x - canvas.TextWidth(text) / 2, y - h / 2, text);
    canvas.SetFont(old);
}

void TextOutCentred(Canvas& canvas, int x, int y, const std::string& raw, int textColour, int background) {
    // a map draws tens of thousands of labels, nearly all without blanks around them
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::string trimmed;
    // Trimming only padded texts avoids a copy for most labels.
    const bool padded = !raw.empty() && (blank(raw.front()) || blank(raw.back()));
    if (padded) trimmed = Trim(raw);
    const std::string& text = padded ? trimmed : raw;
    // A framed style ignores the colours and background given.
    if (gLabel.style != 0) {
        TextInFrame(canvas, x, y, text);
        return;
    }
    // Brush, font colour and transparency are saved here and restored after drawing.
    const BrushSpec brush = canvas.Brush();
    const Rgb colour = canvas.Font().color;
    const bool transparent = canvas.TextTransparent();
    // A negative background means transparent text in the style's plain text colour; otherwise the
    // given colours on a solid box.
    if (background < 0) {
        canvas.SetFontColor(gLabel.plainText);
        canvas.SetBrush(brush.color, BrushStyle::Clear);
        canvas.SetTextTransparent(true);
    } else {
        canvas.SetFontColor(Bgr(textColour));
        canvas.SetBrush(Bgr(background), BrushStyle::Solid);
        canvas.SetTextTransparent(false);
    }
    canvas.TextOut(x - canvas.TextWidth(text) / 2, y - canvas.TextHeight(text) / 2, text);
    canvas.SetBrush(brush);
    canvas.SetFontColor(colour);
    canvas.SetTextTransparent(transparent);
}

void TextAtLatLon(Canvas& canvas, const MapFrame& frame, const std::string& text, int textColour, double longitude,
                  double latitude, int background) {
    int x, y;
    // No visibility check: a point that cannot be shown arrives at kUnshown coordinates.
    frame.LatLon2XY(x, y, longitude, latitude);
    TextOutCentred(canvas, x, y, text, textColour, background);
}

void DrawStationSymbol(Canvas& canvas, int x, int y, double latitude, const std::string& raw, double direction,
                       int speed, int textColour, int barbColour, int background) {
    const std::string text = Trim(raw);
    if (gLabel.style != 0) {
        // The arrow is drawn only for a direction below 360 with some wind.
        if (speed > 0 && direction < 360)
            DrawFilledArrow(canvas, x, y, direction, gLabel.arrowOutline, gLabel.arrowFill, gLabel.arrowSize);
        TextInFrame(canvas, x, y, text);
        return;
    }
    if (speed > 0)
        DrawWindBarb(canvas, background < -1 ? gLabel.plainText : Bgr(barbColour), x, y, direction, speed, latitude);
    if (text.empty()) return;
    const int w = canvas.TextWidth(text), h = canvas.TextHeight(text);
    // Offset distance is the text width, or the height less 4 when the height is larger: width 30,
    // height 14 gives 30.
    const double d = h < w ? w : h - 4;
    int dx, dy;
    WindLabelOffset(direction, speed, d, latitude, gWindLabelMode, dx, dy);
    TextOutCentred(canvas, x + dx, y - dy, text, textColour, background);
}

void DrawStationSymbolEx(Canvas& canvas, int x, int y, double latitude, const std::string& upper,
                         const std::string& lower, double direction, int speed, int upperColour, int lowerColour,
                         int barbColour, int background) {
    if (gLabel.style != 0) {
        if (speed > 0 && direction < 360)
            DrawFilledArrow(canvas, x, y, direction, gLabel.arrowOutline, gLabel.arrowFill, gLabel.arrowSize);
        DrawStationValues(canvas, x, y, upper, lower, "", "", upperColour, lowerColour, 0, 0, background);
        return;
    }
    const int th = canvas.TextHeight(upper);
    // Two text heights plus 2, always in label mode 1 whatever the global mode.
    const double d = 2 * th + 2;
    int dx, dy;
    WindLabelOffset(direction, speed, d, latitude, 1, dx, dy);
    // The two texts sit half a line above and below the offset point.
    const int half = th / 2 + 1;
    TextOutCentred(canvas, x + dx, y - dy - half, upper, upperColour, background);
    TextOutCentred(canvas, x + dx, y - dy + half, lower, lowerColour, background);
    // Speeds of 999 or more draw no barb; the barb is drawn over the texts.
    if (speed >= 1 && speed < 999) DrawWindBarb(canvas, Bgr(barbColour), x, y, direction, speed, latitude);
}

void StationSymbolAtLatLon(Canvas& canvas, const MapFrame& frame, double longitude, double latitude,
                           const std::string& text, double direction, int speed, int textColour, int barbColour,
                           int background) {
    int x, y;
    frame.LatLon2XY(x, y, longitude, latitude);
    // A direction of 361 or more marks a missing direction: the speed is zeroed so no barb or
    // arrow is drawn.
    if (direction >= 361) speed = 0;
    else direction += frame.RotationOffset(latitude, longitude);
    DrawStationSymbol(canvas, x, y, latitude, text, direction, speed, textColour, barbColour, background);
}

void StationTextsAtLatLon(Canvas& canvas, const MapFrame& frame, double longitude, double latitude,
                          const std::string& upper, const std::string& lower, double direction, int speed,
                          int upperColour, int lowerColour, int barbColour, int background) {
    int x, y;
    frame.LatLon2XY(x, y, longitude, latitude);
    // Directions are not checked here; DrawStationSymbolEx skips the barb for speeds of 999 or
    // more.
    direction += frame.RotationOffset(latitude, longitude);
    DrawStationSymbolEx(canvas, x, y, latitude, upper, lower, direction, speed, upperColour, lowerColour, barbColour,
                        background);
}

void DrawDot(Canvas& canvas, int x, int y, int r, Rgb colour) {
    // Fills a square of (2r + 1)² pixels, one SetPixel each.
    for (int i = x - r; i <= x + r; ++i)
        for (int j = y - r; j <= y + r; ++j) canvas.SetPixel(i, j, colour);
}

void DrawCircle(Canvas& canvas, int x, int y, int r, int penWidth, Rgb colour) {
    // Uses the canvas's current brush for the inside.
    canvas.SetPen(colour, penWidth, PenStyle::Solid);
    canvas.Ellipse(x - r, y - r, x + r, y + r);
}

void DrawFrameRect(Canvas& canvas, int x1, int y1, int x2, int y2) {
    // Closes back at the start, so the pen position ends at (x1, y1).
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y1);
    canvas.LineTo(x2, y2);
    canvas.LineTo(x1, y2);
    canvas.LineTo(x1, y1);
}

}  // namespace nv
