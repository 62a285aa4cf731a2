/*
 * Holds the program's colour state in file-level globals and derives scheme colours from a
 * background. gBase is the named-colour set, gScheme holds the palette and scale arrays for the
 * current background, and gDiagram holds the diagram colours. SetSchemeFor classes the
 * background's brightness and picks foreground, accent and the 16-entry palette. SetScaleColors
 * then fills the scale arrays with a bright or a dark variant, and the scale functions at the end
 * pick from those arrays by thresholds through Classify. A static initialiser sets everything up
 * for a black background, and hex and text helpers convert colours to and from strings.
 */
#include "foundation/dcolor.h"

#include <algorithm>
#include <initializer_list>
#include <map>

#include "foundation/numeric.h"

namespace nv {

namespace {

// Filled by InitBaseColors; the scheme and diagram sets copy from it, so it must be set before
// them.
BaseColorSet gBase;
ColorSchemeState gScheme;
// Starts value-initialised; the initialiser below gives it real colours.
DiagramColorSet gDiagram{};
// Read only by SetScaleColors, so a change through SetColorProductBuild shows only at the next
// scheme change.
bool gProductBuild = true;

constexpr Rgb C(int r, int g, int b) {
    return Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

// Copies one of two arrays of the same size, chosen by isBright.
template <std::size_t N>
void Fill(std::array<Rgb, N>& dst, const std::array<Rgb, N>& bright, const std::array<Rgb, N>& dark, bool isBright) {
    dst = isBright ? bright : dark;
}

void SetScaleColors(int cls) {
    // Classes 0 and 1 take the bright arrays, 2 and 3 the dark ones. Mid grey 127,127,127 sums to
    // 381, class 1, so it gets bright colours; silver 191,191,191 sums to 573, class 2, so it gets
    // dark ones.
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
        // Built from named base colours instead of the product tables. Entry 3 is aqua on class 0
        // and blue on class 1.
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
    // Class 0 gets white text; classes 1 and 2 get grey; class 3 gets black with a maroon accent.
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
    // The scale arrays depend on the same brightness class as the palette, so they are refilled
    // whenever the scheme changes.
    SetScaleColors(cls);
}

// Runs during static initialisation. It is defined after the globals, so within this file they are
// constructed before it runs. SetDiagramColors gets a throwaway save, and ResetTlogpColors then
// overwrites entries 0 to 4.
struct ColorInit {
    ColorInit() {
        InitBaseColors();
        SetSchemeFor(gBase.black);
        DiagramColorSet ignored;
        SetDiagramColors(ignored, gBase.black);
        ResetTlogpColors();
    }
};
const ColorInit gInit;

// Returns -1 for anything that is not a hex digit; callers test for it.
int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

}  // namespace

// Base colours come first, then background, foreground and accent, then every scheme array and the
// diagram colours, in that order; repeats are kept.
std::vector<Rgb> NamedColors() {
    const BaseColorSet& b = gBase;
    std::vector<Rgb> all = {b.black, b.navy, b.green, b.teal, b.maroon, b.purple, b.darkRed, b.silver, b.grey,
                            b.blue,  b.lime, b.aqua,  b.red,  b.rose,   b.yellow, b.white,   b.orange};
    const ColorSchemeState& s = gScheme;
    all.insert(all.end(), {s.background, s.foreground, s.accent});
    auto add = [&all](const auto& group) { all.insert(all.end(), group.begin(), group.end()); };
    add(s.palette), add(s.t), add(s.p), add(s.h), add(s.q), add(s.r), add(s.u), add(s.v), add(s.w), add(s.c);
    add(s.beaufort), add(s.rating), add(gDiagram);
    return all;
}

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
    // Masked to the low byte: 256 gives "00" and -1 gives "FF".
    b &= 0xFF;
    return std::string{digits[b >> 4], digits[b & 15]};
}

std::string ColorToHex(Rgb c) { return ByteToHex(c.r) + ByteToHex(c.g) + ByteToHex(c.b); }

// Anything other than two hex digits gives 0, with no error signalled.
int HexByteToInt(const std::string& s) {
    if (s.size() != 2) return 0;
    const int hi = HexDigit(s[0]), lo = HexDigit(s[1]);
    if (hi < 0 || lo < 0) return 0;
    return hi * 16 + lo;
}

Rgb HexToColor(const std::string& s) {
    // Short text is padded with spaces, which HexDigit rejects, so missing bytes read as 0: "ABC"
    // gives 171, 0, 0. Longer text uses its first six characters.
    const std::string u = s.size() >= 6 ? s.substr(0, 6) : s + std::string(6 - s.size(), ' ');
    return C(HexByteToInt(u.substr(0, 2)), HexByteToInt(u.substr(2, 2)), HexByteToInt(u.substr(4, 2)));
}

std::optional<Rgb> StrToColorValue(const std::string& s) {
    // Exactly six hex digits are read as RRGGBB. Otherwise three decimal words 0 to 255 are
    // expected, with any number of spaces between them, so "10 20 30" is decimal but "102030" is
    // hex.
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

// Channel sum divided by 255, from 0 to 3: white is 765 / 255 = 3.
int ColorBrightnessClass(Rgb c) { return (c.r + c.g + c.b) / 255; }
bool IsGreyColor(Rgb c) { return c.r == c.g && c.g == c.b; }

void SetColorScheme(Rgb& old, Rgb bg) {
    // old receives the previous background only when it differs; the scheme is rebuilt either way.
    if (!(bg == gScheme.background)) old = gScheme.background;
    SetSchemeFor(bg);
}

void GetColorScheme(Rgb& c) { c = gScheme.background; }

void ReapplyColorScheme(Rgb& c) { SetColorScheme(c, c); }

// A monochrome scheme: white background, with foreground, accent, palette and Beaufort entries
// black. The other scale arrays keep their colours.
void ResetColorScheme(Rgb& old) {
    old = gScheme.background;
    gScheme.background = gBase.white;
    gScheme.foreground = gBase.black;
    gScheme.accent = gBase.black;
    gScheme.palette.fill(gBase.black);
    gScheme.beaufort.fill(gBase.black);
}

// Outside 0 to 15 the caller's fallback is returned.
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
    // Steps outside 0 to 10 take entry 11, which no valid step reaches.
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
void ResetTlogpColors() {
    gDiagram[0] = C(128, 128, 128);
    gDiagram[1] = C(255, 255, 0);  // apart from the red isotherms and the green adiabats
    gDiagram[2] = C(0, 0, 255);
    gDiagram[3] = C(0, 128, 0);
    gDiagram[4] = C(255, 0, 255);
}
// An out-of-range index falls back to entry 0, so the reference always points inside the set.
Rgb& DiagramColorRef(int i) { return gDiagram[static_cast<std::size_t>(i >= 0 && i < kDiagramColorCount ? i : 0)]; }
Rgb DiagramRoleColor(DiagramRole r) { return gDiagram[static_cast<std::size_t>(kDiagramRoleMember[static_cast<std::size_t>(r)])]; }

void SetDiagramColors(DiagramColorSet& saved, Rgb bg) {
    saved = gDiagram;
    const auto& b = gBase;
    const Rgb grey100 = C(100, 100, 100), grey180 = C(180, 180, 180);
    // Backgrounds of class 2 and up get the darker line colours; entry 0 is always the background
    // itself.
    if (ColorBrightnessClass(bg) >= 2)
        gDiagram = {bg, b.maroon, b.black, grey100, grey180, b.maroon, b.darkRed, b.darkRed, b.green, b.green, b.red, b.navy, b.black};
    else
        gDiagram = {bg, b.yellow, b.black, grey100, grey180, b.red, b.darkRed, b.darkRed, b.green, b.lime, b.red, b.blue, b.white};
}

void SaveDiagramColors(DiagramColorSet& saved) { saved = gDiagram; }
void RestoreDiagramColors(const DiagramColorSet& saved) { gDiagram = saved; }

// Saves first, then sets all entries black except the background, which becomes white.
void ClearDiagramColors(DiagramColorSet& saved) {
    saved = gDiagram;
    gDiagram.fill(gBase.black);
    gDiagram[kDiagramBackground] = gBase.white;
}

// Only entries 1 to 3 change.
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

// Samples a grid of about 100 by 100 points, takes the most frequent colour as the background,
// then repaints every pixel: white where it matched, black elsewhere. A 1000 by 500 area is
// sampled every 10th column and every 5th row.
Rgb DominantCanvasColor(Canvas& canvas, int width, int height) {
    width = std::min(width, canvas.Width());
    height = std::min(height, canvas.Height());
    // An empty area returns white and leaves the canvas as it was.
    if (width <= 0 || height <= 0) return gBase.white;
    // About 100 x 100 samples are plenty to find a background.
    const int sx = std::max(1, width / 100), sy = std::max(1, height / 100);
    std::map<std::string, int> counts;
    for (int y = 0; y < height; y += sy)
        for (int x = 0; x < width; x += sx) ++counts[ColorToHex(canvas.GetPixel(x, y))];
    std::string best;
    int bestCount = -1;
    // The strict > keeps the first of tied colours in map order, which is the lowest hex text.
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

namespace {

// One class limit of a scale, tested in order; the first limit passed decides.
enum class Cmp { Lt, Le, Gt, Ge };
struct Limit {
    Cmp cmp;
    double value;
    Rgb colour;
};

// Limits are tried in list order and the first that holds wins, so each list runs from one end of
// its scale; a descending Ge list tests its highest limit first.
Rgb Classify(double v, std::initializer_list<Limit> limits, Rgb otherwise) {
    for (const Limit& l : limits) {
        const bool passed = l.cmp == Cmp::Lt   ? v < l.value
                            : l.cmp == Cmp::Le ? v <= l.value
                            : l.cmp == Cmp::Gt ? v > l.value
                                               : v >= l.value;
        if (passed) return l.colour;
    }
    return otherwise;
}

// Short names for the limit lists below.
constexpr Cmp Lt = Cmp::Lt, Le = Cmp::Le, Gt = Cmp::Gt, Ge = Cmp::Ge;

}  // namespace

Rgb WindSpeedColor(double knots) {
    const auto& b = gScheme.beaufort;
    // Upper limits are inclusive: 3 kt gives b[0], 4 kt gives b[1], and above 63 kt gives b[11].
    return Classify(knots,
                    {{Le, 3, b[0]}, {Le, 6, b[1]}, {Le, 10, b[2]}, {Le, 16, b[3]}, {Le, 21, b[4]}, {Le, 27, b[5]},
                     {Le, 33, b[6]}, {Le, 40, b[7]}, {Le, 47, b[8]}, {Le, 55, b[9]}, {Le, 63, b[10]}},
                    b[11]);
}

Rgb ColorScale1To12(double v) {
    const auto& b = gScheme.beaufort;
    // Some entries are skipped: 5 gives b[6], and 12 and above give b[11].
    return Classify(v, {{Lt, 1, b[1]}, {Lt, 2, b[3]}, {Lt, 4, b[4]}, {Lt, 6, b[6]}, {Lt, 8, b[7]}, {Lt, 10, b[8]}, {Lt, 12, b[9]}},
                    b[11]);
}

Rgb ColorScalePercent(int v) {
    const auto& b = gScheme.beaufort;
    if (v < 10) return b[1];
    if (v >= 100) return b[11];
    // The tens digit picks the entry: 35 gives b[4] and 99 gives b[10]; below 10 gives b[1], and
    // 100 and up give b[11].
    return b[static_cast<std::size_t>(v / 10 + 1)];
}

Rgb ColorScale250To2750(int v, bool flag) {
    const auto& h = gScheme.h;
    // flag takes precedence over the value.
    if (flag) return h[0];
    // 9999 and above fall to palette entry 7.
    return Classify(v,
                    {{Lt, 250, h[1]}, {Lt, 750, h[2]}, {Lt, 1250, h[3]}, {Lt, 1750, h[4]}, {Lt, 2250, h[5]},
                     {Lt, 2750, h[6]}, {Lt, 9999, h[7]}},
                    gScheme.palette[7]);
}

Rgb ColorScale5To30(double v) {
    const auto& t = gScheme.t;
    return Classify(v,
                    {{Ge, 30, t[10]}, {Ge, 27, t[9]}, {Ge, 25, t[8]}, {Ge, 20, t[7]}, {Ge, 15, t[6]}, {Ge, 10, t[5]},
                     {Ge, 5, t[4]}, {Ge, 0, t[3]}},
                    t[2]);
}

Rgb ColorScaleMinus19To35(double v) {
    const auto& t = gScheme.t;
    // The negative limits sit at half steps with Gt, so -9.5 itself goes to t[1].
    return Classify(v,
                    {{Ge, 35, t[10]}, {Ge, 30, t[9]}, {Ge, 25, t[8]}, {Ge, 20, t[7]}, {Ge, 15, t[6]}, {Ge, 10, t[5]},
                     {Ge, 5, t[4]}, {Ge, 0, t[3]}, {Gt, -9.5, t[2]}, {Gt, -19.5, t[1]}},
                    t[0]);
}

Rgb ColorScaleMinus10To10(double v) {
    const auto& t = gScheme.t;
    // t[4] covers -0.5 to 0.5, both ends included; 0.6 already gives t[5].
    return Classify(v,
                    {{Gt, 10, t[10]}, {Gt, 8, t[9]}, {Gt, 6, t[8]}, {Gt, 4, t[7]}, {Gt, 2, t[6]}, {Gt, 0.5, t[5]},
                     {Ge, -0.5, t[4]}, {Ge, -2, t[3]}, {Ge, -4, t[2]}, {Ge, -6, t[1]}},
                    t[0]);
}

Rgb ColorScale10To95(double v) {
    const auto& t = gScheme.t;
    // Half-step limits split whole numbers cleanly: 95 gives t[9] and 96 gives t[10].
    return Classify(v,
                    {{Ge, 95.5, t[10]}, {Ge, 90.5, t[9]}, {Ge, 80.5, t[8]}, {Ge, 70.5, t[7]}, {Ge, 60.5, t[6]},
                     {Ge, 50.5, t[5]}, {Ge, 40.5, t[4]}, {Ge, 32.5, t[3]}, {Ge, 20.5, t[2]}, {Ge, 10.5, t[1]}},
                    t[0]);
}

Rgb TemperatureColor(double v) {
    const auto& t = gScheme.t;
    return Classify(v,
                    {{Ge, 70, t[10]}, {Ge, 60, t[9]}, {Ge, 50, t[8]}, {Ge, 40, t[7]}, {Ge, 30, t[6]}, {Ge, 20, t[5]},
                     {Ge, 10, t[4]}, {Ge, 0, t[3]}, {Gt, -10.5, t[2]}, {Gt, -20.5, t[1]}},
                    t[0]);
}

Rgb ColorScaleMinus5To25(double v) {
    const auto& t = gScheme.t;
    // t[1], t[4] and t[9] are not used by this scale.
    return Classify(v,
                    {{Ge, 25, t[10]}, {Ge, 20, t[8]}, {Ge, 15, t[7]}, {Ge, 10, t[6]}, {Ge, 5, t[5]}, {Ge, 0, t[3]},
                     {Gt, -5.5, t[2]}},
                    t[0]);
}

Rgb ColorScale10To76(double v) {
    const auto& q = gScheme.q;
    return Classify(v, {{Lt, 10, q[0]}, {Lt, 26, q[1]}, {Lt, 51, q[2]}, {Lt, 76, q[3]}}, q[4]);
}

Rgb ColorScale0To19(double v) {
    const auto& r = gScheme.r;
    // Below 0.5, negatives included, the palette's entry 7 is used instead of the r array.
    return Classify(v, {{Lt, 0.5, gScheme.palette[7]}, {Lt, 9.5, r[0]}, {Lt, 19.5, r[1]}}, r[2]);
}

Rgb PressureColor(double hpa) {
    const auto& p = gScheme.p;
    // 1020 and above give p[5], and below 980 gives p[0]; p[6] is not used here.
    return Classify(hpa, {{Ge, 1020, p[5]}, {Ge, 1010, p[4]}, {Ge, 1000, p[3]}, {Ge, 990, p[2]}, {Ge, 980, p[1]}}, p[0]);
}

Rgb ColorScaleInt(int v) {
    const auto& p = gScheme.p;
    // Positive values give p[5], zero gives p[2], negative values give p[1].
    return Classify(v, {{Gt, 0, p[5]}, {Ge, 0, p[2]}}, p[1]);
}

Rgb ColorScale2700To3200(double v) {
    const auto& p = gScheme.p;
    return Classify(v,
                    {{Gt, 3200, p[6]}, {Gt, 3100, p[5]}, {Gt, 3000, p[4]}, {Gt, 2900, p[3]}, {Gt, 2800, p[2]},
                     {Gt, 2700, p[1]}},
                    p[0]);
}

Rgb ColorScale1300To1550(double v) {
    const auto& p = gScheme.p;
    return Classify(v,
                    {{Gt, 1550, p[6]}, {Gt, 1500, p[5]}, {Gt, 1450, p[4]}, {Gt, 1400, p[3]}, {Gt, 1350, p[2]},
                     {Gt, 1300, p[1]}},
                    p[0]);
}

Rgb ColorScale50To90(double v) {
    const auto& u = gScheme.u;
    return Classify(v, {{Gt, 90, u[3]}, {Gt, 70, u[2]}, {Gt, 50, u[1]}}, u[0]);
}

Rgb ColorScale1To10(double v) {
    const auto& c = gScheme.v;
    // Only the first limit is inclusive: 1 gives c[0], and 6 falls to c[2].
    return Classify(v, {{Le, 1, c[0]}, {Lt, 6, c[1]}, {Lt, 10, c[2]}}, c[3]);
}

Rgb ColorScale35To70(double v) {
    const auto& pal = gScheme.palette;
    return Classify(v, {{Lt, 35, pal[7]}, {Lt, 70, pal[15]}}, pal[14]);
}

// Ties go to palette entry 12.
Rgb ColorOfPair(double a, double b) { return a > b ? gScheme.palette[11] : gScheme.palette[12]; }

Rgb ColorOfPair2(double v) {
    const auto& pal = gScheme.palette;
    return Classify(v, {{Gt, 1, pal[11]}, {Gt, 0, pal[12]}}, pal[14]);
}

Rgb ColorScale1To50(double v) {
    const auto& w = gScheme.w;
    return Classify(v, {{Lt, 1, w[0]}, {Lt, 10, w[1]}, {Lt, 50, w[2]}}, w[3]);
}

Rgb ColorScaleCode(int v) {
    const auto& c = gScheme.c;
    // Above 990 is tested first, so large codes take c[0] before the rising limits; 301 to 990 get
    // c[5].
    return Classify(v, {{Gt, 990, c[0]}, {Lt, 11, c[1]}, {Lt, 51, c[2]}, {Lt, 101, c[3]}, {Lt, 301, c[4]}}, c[5]);
}

}  // namespace nv
