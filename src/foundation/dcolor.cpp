#include "foundation/dcolor.h"

#include <algorithm>
#include <map>

#include "foundation/numeric.h"

namespace nv {

namespace {

BaseColorSet gBase;
ColorSchemeState gScheme;
DiagramColorSet gDiagram{};
bool gProductBuild = true;

constexpr Rgb C(int r, int g, int b) {
    return Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

template <std::size_t N>
void Fill(std::array<Rgb, N>& dst, const std::array<Rgb, N>& bright, const std::array<Rgb, N>& dark, bool isBright) {
    dst = isBright ? bright : dark;
}

void SetScaleColors(int cls) {
    const bool bright = cls <= 1;
    auto& s = gScheme;
    Fill<11>(s.t,
             {C(0, 127, 255), C(0, 255, 255), C(255, 255, 255), C(0, 191, 0), C(127, 255, 0), C(255, 255, 0),
              C(255, 191, 0), C(255, 127, 0), C(255, 0, 0), C(255, 0, 127), C(255, 0, 255)},
             {C(0, 0, 127), C(0, 63, 127), C(0, 127, 127), C(0, 127, 0), C(127, 127, 0), C(127, 0, 0),
              C(191, 63, 0), C(191, 127, 0), C(191, 0, 0), C(191, 0, 63), C(191, 0, 191)},
             bright);
    Fill<7>(s.p,
            {C(255, 0, 127), C(255, 0, 0), C(255, 127, 0), C(255, 255, 0), C(0, 255, 0), C(0, 255, 255), C(0, 0, 255)},
            {C(191, 0, 127), C(191, 0, 0), C(127, 127, 0), C(255, 255, 0), C(0, 191, 0), C(0, 191, 191), C(0, 0, 191)},
            bright);
    Fill<8>(s.h,
            {C(191, 191, 191), C(0, 191, 0), C(127, 255, 0), C(255, 255, 0), C(0, 255, 255), C(0, 0, 255),
             C(255, 127, 0), C(255, 255, 255)},
            {C(127, 127, 127), C(63, 191, 0), C(0, 127, 0), C(127, 127, 0), C(0, 127, 255), C(0, 0, 127),
             C(191, 0, 0), C(191, 0, 191)},
            bright);
    Fill<5>(s.q, {C(0, 255, 255), C(0, 255, 0), C(255, 255, 0), C(255, 128, 0), C(255, 0, 127)},
            {C(0, 0, 191), C(0, 127, 0), C(127, 127, 0), C(191, 63, 0), C(191, 0, 127)}, bright);
    Fill<3>(s.r, {C(255, 255, 255), C(0, 255, 255), C(0, 0, 255)}, {C(0, 0, 0), C(0, 191, 191), C(0, 0, 127)},
            bright);
    Fill<4>(s.u, {C(255, 191, 0), C(255, 255, 0), C(127, 255, 0), C(0, 191, 0)},
            {C(191, 64, 0), C(127, 127, 0), C(63, 127, 0), C(0, 127, 0)}, bright);
    Fill<4>(s.v, {C(255, 0, 0), C(255, 128, 0), C(255, 255, 0), C(0, 255, 0)},
            {C(191, 0, 0), C(191, 128, 0), C(191, 191, 0), C(0, 191, 0)}, bright);
    Fill<4>(s.w, {C(0, 255, 0), C(255, 255, 0), C(255, 127, 0), C(255, 0, 0)},
            {C(0, 191, 0), C(191, 191, 0), C(191, 127, 0), C(191, 0, 0)}, bright);
    Fill<6>(s.c,
            {C(255, 255, 255), C(0, 255, 255), C(0, 255, 0), C(255, 255, 0), C(255, 127, 0), C(255, 0, 0)},
            {C(0, 0, 0), C(0, 191, 191), C(0, 191, 0), C(191, 191, 0), C(191, 128, 0), C(191, 0, 0)}, bright);
    // Rating colours run from calm green to alarming magenta, like the wind-sea scale.
    Fill<5>(s.rating, {C(0, 255, 0), C(255, 255, 0), C(255, 127, 0), C(255, 0, 0), C(255, 0, 255)},
            {C(0, 127, 0), C(127, 127, 0), C(191, 127, 0), C(191, 0, 0), C(127, 0, 127)}, bright);

    if (gProductBuild) {
        Fill<12>(s.beaufort,
                 {C(127, 255, 127), C(0, 255, 0), C(0, 191, 255), C(0, 255, 255), C(255, 255, 255), C(255, 255, 127),
                  C(255, 255, 0), C(255, 191, 0), C(255, 0, 0), C(255, 0, 127), C(191, 0, 191), C(255, 0, 255)},
                 {C(127, 191, 0), C(0, 127, 0), C(0, 127, 127), C(0, 127, 191), C(0, 0, 0), C(127, 63, 0),
                  C(191, 127, 0), C(191, 63, 0), C(191, 0, 0), C(191, 0, 63), C(127, 0, 127), C(191, 0, 191)},
                 bright);
    } else {
        const auto& b = gBase;
        if (cls <= 1) {
            const Rgb fourth = cls == 0 ? b.aqua : b.blue;
            s.beaufort = {b.lime, b.lime, b.lime, fourth, b.white, b.yellow, b.yellow, b.rose, b.rose, b.red, b.red, b.red};
        } else {
            s.beaufort = {b.green,  b.green,   b.green,   b.navy,   b.black,  b.purple,
                          b.purple, b.darkRed, b.darkRed, b.maroon, b.maroon, b.maroon};
        }
    }
}

void SetSchemeFor(Rgb bg) {
    const auto& b = gBase;
    auto& s = gScheme;
    s.background = bg;
    const int cls = ColorBrightnessClass(bg);
    if (cls == 0) {
        s.foreground = b.white;
        s.accent = b.red;
        s.palette = {b.black, b.navy, b.lime, b.teal, b.maroon, b.purple, b.darkRed, b.silver,
                     b.grey,  b.blue, b.lime, b.aqua, b.red,    b.rose,   b.yellow,  b.white};
    } else if (cls <= 2) {
        s.foreground = b.grey;
        s.accent = b.red;
        s.palette = {b.white, b.navy, b.green, b.teal, b.maroon, b.purple, b.darkRed, b.silver,
                     b.grey,  b.lime, b.aqua,  b.blue, b.red,    b.rose,   b.yellow,  b.grey};
    } else {
        s.foreground = b.black;
        s.accent = b.maroon;
        s.palette = {b.white, b.blue,  b.green,  b.teal,   b.red,     b.aqua,    b.rose,    b.grey,
                     b.silver, b.navy, b.green, b.purple, b.maroon, b.darkRed, b.darkRed, b.black};
    }
    SetScaleColors(cls);
}

struct ColorInit {
    ColorInit() {
        InitBaseColors();
        SetSchemeFor(gBase.black);
        DiagramColorSet ignored;
        SetDiagramColors(ignored, gBase.black);
    }
};
const ColorInit gInit;

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

}  // namespace

const BaseColorSet& BaseColors() { return gBase; }
const ColorSchemeState& CurrentColors() { return gScheme; }
void SetColorProductBuild(bool product) { gProductBuild = product; }

void InitBaseColors() {
    gBase = BaseColorSet{C(0, 0, 0),       C(0, 0, 127),     C(0, 127, 0),     C(0, 191, 191), C(191, 0, 0),
                         C(127, 0, 255),   C(127, 0, 0),     C(191, 191, 191), C(127, 127, 127), C(0, 0, 255),
                         C(0, 255, 0),     C(0, 255, 255),   C(255, 0, 0),     C(255, 0, 127), C(255, 255, 0),
                         C(255, 255, 255), C(255, 127, 0)};
}

std::string ByteToHex(int b) {
    static const char* digits = "0123456789ABCDEF";
    b &= 0xFF;
    return std::string{digits[b >> 4], digits[b & 15]};
}

std::string ColorToHex(Rgb c) { return ByteToHex(c.r) + ByteToHex(c.g) + ByteToHex(c.b); }

int HexByteToInt(const std::string& s) {
    if (s.size() != 2) return 0;
    const int hi = HexDigit(s[0]), lo = HexDigit(s[1]);
    if (hi < 0 || lo < 0) return 0;
    return hi * 16 + lo;
}

Rgb HexToColor(const std::string& s) {
    const std::string u = s.size() >= 6 ? s.substr(0, 6) : s + std::string(6 - s.size(), ' ');
    return C(HexByteToInt(u.substr(0, 2)), HexByteToInt(u.substr(2, 2)), HexByteToInt(u.substr(4, 2)));
}

std::optional<Rgb> StrToColorValue(const std::string& s) {
    if (s.size() == 6 && std::all_of(s.begin(), s.end(), [](char ch) { return HexDigit(ch) >= 0; }))
        return HexToColor(s);
    std::vector<std::string> words;
    std::string cur;
    for (char ch : s) {
        if (ch == ' ') {
            if (!cur.empty()) words.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.empty()) words.push_back(cur);
    if (words.size() != 3) return std::nullopt;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        if (!ParseInt(words[i], v[i]) || v[i] < 0 || v[i] > 255) return std::nullopt;
    }
    return C(v[0], v[1], v[2]);
}

int ColorBrightnessClass(Rgb c) { return (c.r + c.g + c.b) / 255; }
bool IsGreyColor(Rgb c) { return c.r == c.g && c.g == c.b; }

void SetColorScheme(Rgb& old, Rgb bg) {
    if (!(bg == gScheme.background)) old = gScheme.background;
    SetSchemeFor(bg);
}

void GetColorScheme(Rgb& c) { c = gScheme.background; }

void ReapplyColorScheme(Rgb& c) { SetColorScheme(c, c); }

void ResetColorScheme(Rgb& old) {
    old = gScheme.background;
    gScheme.background = gBase.white;
    gScheme.foreground = gBase.black;
    gScheme.accent = gBase.black;
    gScheme.palette.fill(gBase.black);
    gScheme.beaufort.fill(gBase.black);
}

Rgb PaletteColor(int i, Rgb fallback) {
    if (i < 0 || i > 15) return fallback;
    return gScheme.palette[static_cast<std::size_t>(i)];
}

Rgb RampColor(int step, Rgb bg) {
    static const std::array<Rgb, 12> light = {C(0, 0, 255),   C(0, 127, 255), C(0, 255, 255), C(255, 255, 255),
                                              C(0, 191, 0),   C(127, 255, 0), C(255, 255, 0), C(255, 191, 0),
                                              C(255, 127, 0), C(255, 0, 0),   C(255, 0, 127), C(255, 0, 255)};
    static const std::array<Rgb, 12> dark = {C(0, 0, 191),   C(0, 0, 127),   C(0, 63, 127), C(0, 127, 127),
                                             C(0, 127, 0),   C(127, 127, 0), C(127, 0, 0),  C(191, 63, 0),
                                             C(191, 127, 0), C(191, 0, 0),   C(191, 0, 63), C(191, 0, 191)};
    const auto& t = ColorBrightnessClass(bg) <= 1 ? light : dark;
    if (step < 0 || step > 10) return t[11];
    return t[static_cast<std::size_t>(step)];
}

Rgb RatingColor1() { return gScheme.rating[0]; }
Rgb RatingColor2() { return gScheme.rating[1]; }
Rgb RatingColor3() { return gScheme.rating[2]; }
Rgb RatingColor4() { return gScheme.rating[3]; }
Rgb RatingColor5() { return gScheme.rating[4]; }

const DiagramColorSet& DiagramColors() { return gDiagram; }
Rgb DiagramColor(int i) { return i >= 0 && i < kDiagramColorCount ? gDiagram[static_cast<std::size_t>(i)] : Rgb{}; }
void SetDiagramColor(int i, Rgb c) {
    if (i >= 0 && i < kDiagramColorCount) gDiagram[static_cast<std::size_t>(i)] = c;
}
Rgb MixingRatioColor() { return gDiagram[kMixingRatioColorIndex]; }

void SetDiagramColors(DiagramColorSet& saved, Rgb bg) {
    saved = gDiagram;
    const auto& b = gBase;
    const Rgb grey100 = C(100, 100, 100), grey180 = C(180, 180, 180);
    if (ColorBrightnessClass(bg) >= 2)
        gDiagram = {bg, b.maroon, b.black, grey100, grey180, b.maroon, b.darkRed, b.darkRed, b.green, b.green, b.red, b.navy, b.black};
    else
        gDiagram = {bg, b.yellow, b.black, grey100, grey180, b.red, b.darkRed, b.darkRed, b.green, b.lime, b.red, b.blue, b.white};
}

void SaveDiagramColors(DiagramColorSet& saved) { saved = gDiagram; }
void RestoreDiagramColors(const DiagramColorSet& saved) { gDiagram = saved; }

void ClearDiagramColors(DiagramColorSet& saved) {
    saved = gDiagram;
    gDiagram.fill(gBase.black);
    gDiagram[kDiagramBackground] = gBase.white;
}

void MonoDiagramColors() {
    gDiagram[1] = gBase.black;
    gDiagram[2] = C(100, 100, 100);
    gDiagram[3] = C(180, 180, 180);
}

void DrawColorLine(Canvas& canvas, Rgb colour, int x, int y) {
    PenSpec pen = canvas.Pen();
    pen.color = colour;
    canvas.SetPen(pen);
    canvas.LineTo(x, y);
}

bool ColorListHas(const std::vector<std::string>& list, Rgb c) {
    const std::string hex = ColorToHex(c);
    return std::find(list.begin(), list.end(), hex) != list.end();
}

Rgb DominantCanvasColor(Canvas& canvas, int width, int height) {
    width = std::min(width, canvas.Width());
    height = std::min(height, canvas.Height());
    if (width <= 0 || height <= 0) return gBase.white;
    // About 100 x 100 samples are plenty to find a background.
    const int sx = std::max(1, width / 100), sy = std::max(1, height / 100);
    std::map<std::string, int> counts;
    for (int y = 0; y < height; y += sy)
        for (int x = 0; x < width; x += sx) ++counts[ColorToHex(canvas.GetPixel(x, y))];
    std::string best;
    int bestCount = -1;
    for (const auto& [hex, n] : counts)
        if (n > bestCount) best = hex, bestCount = n;
    const Rgb background = HexToColor(best);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            canvas.SetPixel(x, y, canvas.GetPixel(x, y) == background ? gBase.white : gBase.black);
    return background;
}

std::optional<Rgb> ColorFromSpec(const std::string& text) {
    std::size_t n = 0;
    while (n < text.size() && n < 4 && text[n] >= '0' && text[n] <= '9') ++n;
    if (n == 0 || (n < text.size() && text[n] >= '0' && text[n] <= '9')) return std::nullopt;
    int slot = 0;
    if (!ParseInt(text.substr(0, n), slot) || slot > 15) return std::nullopt;
    return gScheme.palette[static_cast<std::size_t>(slot)];
}

Rgb WindSpeedColor(double knots) {
    static const double limits[] = {3, 6, 10, 16, 21, 27, 33, 40, 47, 55, 63};
    for (int i = 0; i < 11; ++i)
        if (knots <= limits[i]) return gScheme.beaufort[static_cast<std::size_t>(i)];
    return gScheme.beaufort[11];
}

Rgb ColorScale1To12(double v) {
    const auto& b = gScheme.beaufort;
    if (v < 1) return b[1];
    if (v < 2) return b[3];
    if (v < 4) return b[4];
    if (v < 6) return b[6];
    if (v < 8) return b[7];
    if (v < 10) return b[8];
    if (v < 12) return b[9];
    return b[11];
}

Rgb ColorScalePercent(int v) {
    const auto& b = gScheme.beaufort;
    if (v < 10) return b[1];
    if (v >= 100) return b[11];
    return b[static_cast<std::size_t>(v / 10 + 1)];
}

Rgb ColorScale250To2750(int v, bool flag) {
    const auto& h = gScheme.h;
    if (flag) return h[0];
    if (v < 250) return h[1];
    if (v < 750) return h[2];
    if (v < 1250) return h[3];
    if (v < 1750) return h[4];
    if (v < 2250) return h[5];
    if (v < 2750) return h[6];
    if (v < 9999) return h[7];
    return gScheme.palette[7];
}

Rgb ColorScale5To30(double v) {
    const auto& t = gScheme.t;
    if (v >= 30) return t[10];
    if (v >= 27) return t[9];
    if (v >= 25) return t[8];
    if (v >= 20) return t[7];
    if (v >= 15) return t[6];
    if (v >= 10) return t[5];
    if (v >= 5) return t[4];
    if (v >= 0) return t[3];
    return t[2];
}

Rgb ColorScaleMinus19To35(double v) {
    const auto& t = gScheme.t;
    if (v >= 35) return t[10];
    if (v >= 30) return t[9];
    if (v >= 25) return t[8];
    if (v >= 20) return t[7];
    if (v >= 15) return t[6];
    if (v >= 10) return t[5];
    if (v >= 5) return t[4];
    if (v >= 0) return t[3];
    if (v > -9.5) return t[2];
    if (v > -19.5) return t[1];
    return t[0];
}

Rgb ColorScaleMinus10To10(double v) {
    const auto& t = gScheme.t;
    if (v > 10) return t[10];
    if (v > 8) return t[9];
    if (v > 6) return t[8];
    if (v > 4) return t[7];
    if (v > 2) return t[6];
    if (v > 0.5) return t[5];
    if (v >= -0.5) return t[4];
    if (v >= -2) return t[3];
    if (v >= -4) return t[2];
    if (v >= -6) return t[1];
    return t[0];
}

Rgb ColorScale10To95(double v) {
    static const double limits[] = {95.5, 90.5, 80.5, 70.5, 60.5, 50.5, 40.5, 32.5, 20.5, 10.5};
    for (int i = 0; i < 10; ++i)
        if (v >= limits[i]) return gScheme.t[static_cast<std::size_t>(10 - i)];
    return gScheme.t[0];
}

Rgb TemperatureColor(double v) {
    const auto& t = gScheme.t;
    if (v >= 70) return t[10];
    if (v >= 60) return t[9];
    if (v >= 50) return t[8];
    if (v >= 40) return t[7];
    if (v >= 30) return t[6];
    if (v >= 20) return t[5];
    if (v >= 10) return t[4];
    if (v >= 0) return t[3];
    if (v > -10.5) return t[2];
    if (v > -20.5) return t[1];
    return t[0];
}

Rgb ColorScaleMinus5To25(double v) {
    const auto& t = gScheme.t;
    if (v >= 25) return t[10];
    if (v >= 20) return t[8];
    if (v >= 15) return t[7];
    if (v >= 10) return t[6];
    if (v >= 5) return t[5];
    if (v >= 0) return t[3];
    if (v > -5.5) return t[2];
    return t[0];
}

Rgb ColorScale10To76(double v) {
    const auto& q = gScheme.q;
    if (v < 10) return q[0];
    if (v < 26) return q[1];
    if (v < 51) return q[2];
    if (v < 76) return q[3];
    return q[4];
}

Rgb ColorScale0To19(double v) {
    if (v < 0.5) return gScheme.palette[7];
    if (v < 9.5) return gScheme.r[0];
    if (v < 19.5) return gScheme.r[1];
    return gScheme.r[2];
}

Rgb PressureColor(double hpa) {
    const auto& p = gScheme.p;
    if (hpa >= 1020) return p[5];
    if (hpa >= 1010) return p[4];
    if (hpa >= 1000) return p[3];
    if (hpa >= 990) return p[2];
    if (hpa >= 980) return p[1];
    return p[0];
}

Rgb ColorScaleInt(int v) {
    if (v > 0) return gScheme.p[5];
    if (v == 0) return gScheme.p[2];
    return gScheme.p[1];
}

Rgb ColorScale2700To3200(double v) {
    const auto& p = gScheme.p;
    if (v > 3200) return p[6];
    if (v > 3100) return p[5];
    if (v > 3000) return p[4];
    if (v > 2900) return p[3];
    if (v > 2800) return p[2];
    if (v > 2700) return p[1];
    return p[0];
}

Rgb ColorScale1300To1550(double v) {
    const auto& p = gScheme.p;
    if (v > 1550) return p[6];
    if (v > 1500) return p[5];
    if (v > 1450) return p[4];
    if (v > 1400) return p[3];
    if (v > 1350) return p[2];
    if (v > 1300) return p[1];
    return p[0];
}

Rgb ColorScale50To90(double v) {
    const auto& u = gScheme.u;
    if (v > 90) return u[3];
    if (v > 70) return u[2];
    if (v > 50) return u[1];
    return u[0];
}

Rgb ColorScale1To10(double v) {
    const auto& c = gScheme.v;
    if (v <= 1) return c[0];
    if (v < 6) return c[1];
    if (v < 10) return c[2];
    return c[3];
}

Rgb ColorScale35To70(double v) {
    if (v < 35) return gScheme.palette[7];
    if (v < 70) return gScheme.palette[15];
    return gScheme.palette[14];
}

Rgb ColorOfPair(double a, double b) { return a > b ? gScheme.palette[11] : gScheme.palette[12]; }

Rgb ColorOfPair2(double v) {
    if (v > 1) return gScheme.palette[11];
    if (v > 0) return gScheme.palette[12];
    return gScheme.palette[14];
}

Rgb ColorScale1To50(double v) {
    const auto& w = gScheme.w;
    if (v < 1) return w[0];
    if (v < 10) return w[1];
    if (v < 50) return w[2];
    return w[3];
}

Rgb ColorScaleCode(int v) {
    const auto& c = gScheme.c;
    if (v > 990) return c[0];
    if (v < 11) return c[1];
    if (v < 51) return c[2];
    if (v < 101) return c[3];
    if (v < 301) return c[4];
    return c[5];
}

}  // namespace nv
