/*
 * Turns a report's cloud and visibility facts into short texts, class letters, colours, cover
 * codes and icon indices. Cover codes 100..111 (plain 0..11 are lifted by CoverCode), with 255 for
 * missing, run through most functions, and layers are read 1-based through Layer. CloudLayerTextOf
 * derives the ceiling that GaforCeilingClass and MetarColourStateOf grade, and visibility passes
 * through VisibilityKm, which turns codes 90..99 into kilometres. CloudSelectCodeOf is the only
 * function here that writes into the facts, filling missing cloud types from the layers.
 */
#include "archive/cloudtexts.h"

#include <algorithm>
#include <cmath>

#include "archive/textlines.h"
#include "foundation/dcolor.h"
#include "foundation/meteor.h"
#include "foundation/dstring.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"

namespace nv {

using namespace nv::textlines;

namespace {

Rgb Slot(int slot) { return PaletteColor(slot, Rgb{}); }
// GaforClassColour uses entries 1 to 5 of the current scale.
Rgb Scale(int n) { return CurrentColors().c[static_cast<std::size_t>(n)]; }

// Visibility codes 90..99: lower and upper bound in km (upper 0 for "above").
constexpr double kCodeLower[10] = {0.0, 0.05, 0.2, 0.5, 1.0, 2.0, 4.0, 10.0, 20.0, 50.0};
constexpr double kCodeUpper[10] = {0.05, 0.2, 0.5, 1.0, 2.0, 4.0, 10.0, 20.0, 50.0, 0.0};

// As "%0*d" for a width of 0 and more; without the formatter, since a map
// asks for a weather code per report.
std::string ZeroPadded(int v, int width) {
    // Negating as long long keeps the lowest int from overflowing. For v = -5 and width 3 the
    // padding is 3 - 1 - 1 = 1, giving "-05"; a short width neither pads nor cuts, so (1234, 2)
    // stays "1234".
    const bool negative = v < 0;
    const std::string digits = std::to_string(negative ? -static_cast<long long>(v) : static_cast<long long>(v));
    std::string s = negative ? "-" : "";
    const int padding = width - static_cast<int>(digits.size()) - (negative ? 1 : 0);
    if (padding > 0) s.append(static_cast<std::size_t>(padding), '0');
    return s + digits;
}

// A visibility code 90..99 is stored as its whole number; a value with tenths
// there, or one above 99, is kilometres (a clear day: 60 statute miles are 96.6 km).
bool IsVisibilityCode(double v) { return v >= 90.0 && v < 100.0 && v == std::floor(v); }

// Visibility in km for the classes; a code 90..99 counts as the lower bound of
// its range. Negative for missing.
double VisibilityKm(double v) {
    // Non-finite values and magnitudes above 999 count as missing.
    if (!std::isfinite(v) || std::fabs(v) > 999.0) return -1.0;
    // Code 93, for example, gives kCodeLower[3] = 0.5 km; any other value loses its sign.
    if (IsVisibilityCode(v)) return kCodeLower[TruncToInt(v, 99) - 90];
    return std::fabs(v);
}

// Plain codes 0..99 become 100..199, so 6 and 106 name the same cover; 255 and values from 100 up
// pass unchanged.
int CoverCode(int code) { return code >= 0 && code < 100 ? code + 100 : code; }

// Layer amounts of 10 and more are cover codes.
int LayerOctas(int amount) {
    // Codes 110 and 111, the NSC and CAVOK rows of MetarCloudText, count as 2 octas; other codes
    // from 10 lose 100, so 106 gives 6, while 0..9 and 255 pass unchanged.
    if (amount == 110 || amount == 111) return 2;
    if (amount >= 10 && amount != 255) return amount - 100;
    return amount;
}

// A layer reported without its base keeps its amount; only the base is missing.
bool BaseKnown(const TCloudFacts::Layer& l) { return l.height != 9999 && l.height >= 0; }

// Layers are numbered from 1 and are limited both to four and to layerCount; any other number
// gives nullptr.
const TCloudFacts::Layer* Layer(const TCloudFacts& f, int layer) {
    if (layer < 1 || layer > f.layerCount || layer > 4) return nullptr;
    return &f.layers[static_cast<std::size_t>(layer - 1)];
}

std::string NumberText(double x, int mode, int decimals) {
    // A mode above 1 goes straight to Real2Str. Otherwise values of 5 and more print as whole
    // numbers, a whole number under 5 in mode 0 prints without decimals, and anything else goes
    // through Real2Str in mode 3.
    if (mode > 1) return Real2Str(x, mode, decimals);
    // whole km by the one rounding rule: the record's tenths are a rounding already,
    // and 14.5 (9 sm) pushed up again would read 15
    if (x >= 5.0) return std::to_string(RoundHalfEven(x));
    if (mode == 0 && x == std::floor(x)) return FormatFixed(x, 0);
    return Real2Str(x, 3, decimals);
}

// Magnitudes under 0.1 get two decimals, other negative values none, and the rest one.
int Decimals(double v) {
    if (std::fabs(v) < 0.1) return 2;
    if (v < 0) return 0;
    return 1;
}

}  // namespace

// These three sentinels mean there is no ceiling at all; kCeilingMissing, which marks an unknown
// ceiling, is not among them.
bool IsCeilingMarker(int ceiling) {
    return ceiling == kCeilingClear || ceiling == kCeilingNoSig || ceiling == kCeilingNone;
}

// Rows follow the octas from cover 100: FEW for 1-2, SCT for 3-4, BKN for 5-7, then OVC, obscured,
// NSC and CAVOK. Mode 3 gives three letters, mode 2 two, mode 0 the long word, and any other mode
// "/" except in the SKC, NSC and CAVOK rows. For example, (6, 3) becomes 106 and gives "BKN".
std::string MetarCloudText(int coverCode, int mode) {
    const int c = CoverCode(coverCode);
    if (c == 255) return "/ ";
    if (c < 100 || c > 111) return {};
    struct Row {
        const char* m3;
        const char* m2;
        const char* m0;
        const char* other;
    };
    static const Row kRows[12] = {
        {"SKC", "SK", "SKYCLEAR", "SKYCLEAR"}, {"FEW", "FE", "FEW", "/"},        {"FEW", "FE", "FEW", "/"},
        {"SCT", "SC", "SCATTERED", "/"},       {"SCT", "SC", "SCATTERED", "/"},  {"BKN", "BK", "BROKEN", "/"},
        {"BKN", "BK", "BROKEN", "/"},          {"BKN", "BK", "BROKEN", "/"},     {"OVC", "OV", "OVERCAST", "/"},
        {"OBS", "VV", "OBSCURED", "/"},        {"NSC", "NC", "NOSIGCL", "NOSIGCL"}, {"CAV", "OK", "CAVOK", "CAVOK"},
    };
    const Row& r = kRows[c - 100];
    switch (mode) {
        case 3: return r.m3;
        case 2: return r.m2;
        case 0: return r.m0;
        default: return r.other;
    }
}

// Codes 0..9 give a two-letter genus, four codes above 9 give their own text, and anything else
// gives an empty string.
std::string CloudGenusText(int code) {
    static const char* const kGenus[10] = {"CI", "CC", "CS", "AC", "AS", "NS", "SC", "ST", "CU", "CB"};
    if (code >= 0 && code <= 9) return kGenus[code];
    switch (code) {
        case 31: return "A!";
        case 71: return "FG";
        case 72: return "SF";
        case 81: return "TC";
        default: return {};
    }
}

std::string CloudTypeDigit(int code) { return code >= 0 && code < 10 ? std::to_string(code) : std::string(); }

// Any other letter, such as the ' ' of a missing visibility or the '/' of a missing ceiling, is
// drawn in white.
Rgb GaforClassColour(char letter) {
    switch (letter) {
        case 'C': return Scale(1);
        case 'O': return Scale(2);
        case 'D': return Scale(3);
        case 'M': return Scale(4);
        case 'X': return Scale(5);
        default: return Slot(kSlotWht);
    }
}

// If either letter is unknown, the text is empty and the colour is the missing colour. An X in
// either gives "X ", which is checked first because the table holds only C, D, M and O. Otherwise
// the visibility selects the row and the ceiling the column: 'D' with 'M' gives "M5", coloured as
// M.
std::string StateCodeText(char vis, char ceil, Rgb& colour) {
    auto idx = [](char c) {
        switch (c) {
            case 'C': return 0;
            case 'D': return 1;
            case 'M': return 2;
            case 'O': return 3;
            case 'X': return 4;
            default: return -1;
        }
    };
    const int a = idx(vis);
    const int b = idx(ceil);
    std::string s;
    if (a < 0 || b < 0) {
        colour = Slot(kSlotMissing);
        return s;
    }
    static const char* const kTable[4][4] = {
        {"C ", "D1", "M2", "O "}, {"D3", "D4", "M5", "D3"}, {"M6", "M7", "M8", "M6"}, {"O ", "D1", "M2", "O "}};
    s = (a == 4 || b == 4) ? "X " : kTable[a][b];
    colour = GaforClassColour(s[0]);
    return s;
}

// With gafor_class 1 the scale has four steps and no 'C'. Code 95 counts as 2 km and gives 'M' on
// both scales; 12 km gives 'C' only on the five-step scale.
char GaforVisibilityClass(double v) {
    const double km = VisibilityKm(v);
    if (km < 0) return ' ';
    if (Settings().gafor_class == 1) return km >= 8 ? 'O' : km >= 5 ? 'D' : km >= 2 ? 'M' : 'X';
    return km >= 10 ? 'C' : km >= 8 ? 'O' : km >= 5 ? 'D' : km >= 1.5 ? 'M' : 'X';
}

char GaforCeilingClass(int ceiling, int baseValue) {
    // A marker, meaning no ceiling at all, gets the best class of the active scale.
    if (ceiling == kCeilingMissing) return '/';
    if (IsCeilingMarker(ceiling)) return Settings().gafor_class == 1 ? 'O' : 'C';  // no ceiling at all
    if (Settings().gafor_class == 1) return ceiling >= 20 ? 'O' : ceiling >= 15 ? 'D' : ceiling >= 10 ? 'M' : 'X';
    // 'C' needs both a ceiling of 50 or more and a base value above 50, so a ceiling of 60 with a
    // base value of 30 stays 'O'.
    if (ceiling >= 50 && baseValue > 50) return 'C';
    return ceiling >= 20 ? 'O' : ceiling >= 10 ? 'D' : ceiling >= 5 ? 'M' : 'X';
}

// The level letter may be in either case; level & ~0x20 turns an ASCII letter to upper case for
// the label. Only codes 0..10 get a label; a width below 1 pads it to 15 characters, and any other
// width cuts it.
std::string CloudTypeTextOf(const TCloudFacts& f, char level, int width) {
    int code = 255;
    if (level == 'L' || level == 'l') code = f.types[0];
    if (level == 'M' || level == 'm') code = f.types[1];
    if (level == 'H' || level == 'h') code = f.types[2];
    const std::string label = code >= 0 && code <= 10 ? CloudGenusLabel(static_cast<char>(level & ~0x20), code) : "";
    if (width < 1) return PadRight(label, 15);
    return label.substr(0, static_cast<std::size_t>(width));
}

// Each level adds its label padded to two characters plus its digit, so three missing types give
// six spaces.
std::string CloudTypesTextOf(const TCloudFacts& f) {
    std::string s;
    const char levels[3] = {'L', 'M', 'H'};
    for (int i = 0; i < 3; ++i)
        s += PadRight(CloudTypeTextOf(f, levels[i], 2), 2) + CloudTypeDigit(f.types[static_cast<std::size_t>(i)]);
    return s;
}

// A height of 255, or a style other than 1 or 2, gives nothing. With amount 3, genus 6, height 12
// and form 1, style 1 gives "3SC12-" and style 2 gives "3SC Tops1200m flach, geschlossen".
std::string CloudLayerEntryTextOf(const TCloudFacts& f, int entry, int style) {
    if (entry < 1 || entry > 4) return {};
    const auto& e = f.entries[static_cast<std::size_t>(entry - 1)];
    if (e.height == 255 || (style != 1 && style != 2)) return {};
    static const char* const kSymbols[10] = {"..", "-", "--", "- -", "~", "~~", "~ ~", "w", "ww", "_-_"};
    static const char* const kTexts[10] = {"vereinzelte Wolken",
                                           "flach, geschlossen",
                                           "flach, kleine Durchbr\xfc" "che",
                                           "flach, gro\xdf" "e Durchbr\xfc" "che",
                                           "gewellt, geschlossen",
                                           "gewellt, kleine Durchbr\xfc" "che",
                                           "gewellt, gro\xdf" "e Durchbr\xfc" "che",
                                           "geschlossene Wogenwolkendecke",
                                           "Gruppen von Wogenwolken",
                                           "mehrere Wolkenschichten in verschiedenen H\xf6" "hen"};
    const std::string amount = e.amount == 255 ? "/" : std::to_string(e.amount);
    const std::string genus = e.genus == 255 ? "//" : CloudGenusText(e.genus);
    const bool formKnown = e.form >= 0 && e.form <= 9;
    if (style == 1)
        return amount + genus + ZeroPadded(e.height, 2) + (formKnown ? kSymbols[e.form] : "");
    return amount + genus + " Tops" + std::to_string(e.height * 100) + "m " + (formKnown ? kTexts[e.form] : "");
}

// The amount prints as a number when it is 1..8 or a genus is known, and as the METAR word when
// the genus is missing (105 gives "BKN"). Amount 5, genus 8 and height 12 give "5CU012"; heights
// of 999, 9999 or below 0 print "///".
std::string CloudLayerShortTextOf(const TCloudFacts& f, int layer) {
    const TCloudFacts::Layer* l = Layer(f, layer);
    if (!l) return {};
    std::string amount;
    if (l->amount == 255)
        amount = "/";
    else if (l->amount >= 1 && l->amount <= 8)
        amount = std::to_string(l->amount);
    else if (l->type == 255)
        amount = TrimRight(MetarCloudText(l->amount, 3));
    else
        amount = std::to_string(l->amount);
    const std::string genus = l->type == 255 ? "//" : CloudGenusText(l->type);
    const std::string height = (l->height == 999 || l->height == 9999 || l->height < 0) ? "///" : ZeroPadded(l->height, 3);
    return amount + genus + height;
}

std::string CloudGroupTextOf(const TCloudFacts& f) {
    // Each layer's text is followed by a space, including the last one.
    if (f.layerCount > 0) {
        std::string s;
        for (int i = 1; i <= f.layerCount; ++i) s += CloudLayerShortTextOf(f, i) + " ";
        return s;
    }
    const int code = CoverCode(f.code);
    if (code == 100 || code == 110 || code == 111) return {};
    const std::string low = CloudTypeTextOf(f, 'L', 2);
    const int amount = f.lowCover != 255 ? f.lowCover : f.totalCover;
    std::string amountText;
    if (amount == 255)
        amountText = "/";
    else if (low.empty())
        amountText = TrimRight(MetarCloudText(amount, 3));
    else
        amountText = std::to_string(amount);
    // The base counts only when it is below 100 and the total cover is 1..254.
    const bool baseKnown = f.baseValue < 100 && f.totalCover >= 1 && f.totalCover <= 254;
    const std::string base = baseKnown ? ZeroPadded(f.baseValue, 3) : "///";
    if (base == "000") return "OBSCURED";
    std::string s = amountText + low + base;
    // The four-slash pass must run first: a missing amount followed by a missing base gives
    // "////", which the three-slash pass would cut to a stray "/". For example, amount 5, low "CU"
    // and base 15 give "5CU015" before the middle and high labels are added.
    for (std::size_t p; (p = s.find("////")) != std::string::npos;) s.replace(p, 4, "CLOUDS NIL");
    for (std::size_t p; (p = s.find("SKC///")) != std::string::npos;) s.erase(p, 6);
    for (std::size_t p; (p = s.find("///")) != std::string::npos;) s.erase(p, 3);
    s += " " + CloudTypeTextOf(f, 'M', 2) + " " + CloudTypeTextOf(f, 'H', 2);
    return Trim(s);
}

// Amount 106 at height 25 gives "6/025", 0 octas gives "SKC/025", an unknown height gives "6/",
// and an unknown amount gives "/025".
std::string CloudLayerPairTextOf(const TCloudFacts& f, int layer) {
    const TCloudFacts::Layer* l = Layer(f, layer);
    if (!l) return {};
    const bool amountKnown = l->amount != 255;
    const bool heightKnown = l->height != 9999 && l->height >= 0;
    if (!amountKnown && !heightKnown) return {};
    std::string s;
    if (amountKnown) {
        const int octas = LayerOctas(l->amount);
        s = octas == 0 ? std::string("SKC") : std::to_string(octas);
    }
    s += "/";
    if (heightKnown) s += ZeroPadded(l->height, 3);
    return s;
}

// With layers, each pair is coloured by the ceiling class of its own height. Without layers there
// are two entries: the base, coloured the same way, and the type string in white.
std::vector<TColouredText> CloudLayerValuesOf(const TCloudFacts& f) {
    std::vector<TColouredText> out;
    if (f.layerCount > 0) {
        for (int i = 1; i <= f.layerCount; ++i) {
            const TCloudFacts::Layer* l = Layer(f, i);
            const int h = l->height == 9999 ? kCeilingMissing : l->height;
            out.push_back({CloudLayerPairTextOf(f, i), GaforClassColour(GaforCeilingClass(h, f.baseValue))});
        }
        return out;
    }
    const int h = f.baseValue == 9999 ? kCeilingMissing : f.baseValue;
    out.push_back({"h=" + ObsBaseTextOf(f, 2), GaforClassColour(GaforCeilingClass(h, f.baseValue))});
    out.push_back({CloudTypesTextOf(f), Slot(kSlotWht)});
    return out;
}

// Without layers, only cover codes 100 and 109 yield 0 and 9 octas; anything else gives 255.
int CloudCodeOf(const TCloudFacts& f, int heightLimit) {
    if (f.layerCount <= 0) {
        const int code = CoverCode(f.code);
        if (code == 100) return 0;
        if (code == 109) return 9;
        return 255;
    }
    // A METAR's layer amounts are cumulative, so its cover is the largest of them; the
    // layer groups of a SYNOP are independent layers, each leaving part of the sky clear.
    double clear = 1.0;
    int largest = 0;
    bool maybeBelow = false;  // a layer without its base may lie below the limit
    for (int i = 1; i <= f.layerCount; ++i) {
        const TCloudFacts::Layer* l = Layer(f, i);
        if (l->amount == 255) continue;
        int octas = LayerOctas(l->amount);
        if (octas < 0) octas = 0;
        if (octas > 8) octas = 8;
        if (!BaseKnown(*l)) {
            // it covers the sky all the same; only below a limit it is not known
            if (heightLimit < 9999) {
                maybeBelow = maybeBelow || octas > 0;
                continue;
            }
        } else if (l->height >= heightLimit) {
            continue;
        }
        clear *= 1.0 - octas / 8.0;
        largest = std::max(largest, octas);
    }
    // Two SYNOP layers of 4 octas leave 0.5 * 0.5 = 0.25 of the sky clear, which gives 6 octas;
    // with cumulative amounts the cover is the largest, 4. Layers at or above heightLimit are left
    // out.
    const int cover = f.cumulative ? largest : RoundHalfEven((1.0 - clear) * 8.0, 255);
    // A baseless layer that may lie under the limit makes any cover short of 8 unknown, giving
    // 255.
    return maybeBelow && cover < 8 ? 255 : cover;
}

// Only types still set to 255 are filled. In each pass, a layer whose amount exceeds all earlier
// ones sets the type if its genus maps, so the last such layer wins. The result reports whether
// any layer has genus 9.
bool CloudSelectCodeOf(TCloudFacts& f) {
    bool hasCb = false;
    for (int i = 1; i <= f.layerCount; ++i)
        if (Layer(f, i)->type == 9) hasCb = true;
    if (f.layerCount <= 0) return false;
    auto scan = [&f](int typeIndex, auto pick) {
        if (f.types[static_cast<std::size_t>(typeIndex)] != 255) return;
        int maxAmount = 0;
        for (int i = 1; i <= f.layerCount; ++i) {
            const TCloudFacts::Layer* l = Layer(f, i);
            if (l->amount == 255 || l->amount <= maxAmount) continue;
            maxAmount = l->amount;
            const int t = pick(l->type);
            if (t != 255) f.types[static_cast<std::size_t>(typeIndex)] = t;
        }
    };
    scan(2, [](int g) { return g == 0 ? 1 : g == 1 ? 9 : g == 2 ? 7 : 255; });
    scan(1, [](int g) { return g == 3 ? 3 : g == 4 ? 1 : g == 5 ? 2 : g == 31 ? 8 : 255; });
    if (f.types[0] == 255) {
        int maxAmount = 0;
        bool cbMet = false;
        for (int i = 1; i <= f.layerCount; ++i) {
            const TCloudFacts::Layer* l = Layer(f, i);
            const bool raises = l->amount != 255 && l->amount > maxAmount;
            if (raises) maxAmount = l->amount;
            const bool cb = l->type == 9;
            // Genus 9 always takes part and raises the bar to 108, and code 81 stops counting
            // after it. CU 3 then SC 5 gives 5; CB 2 then CU 6 gives 9.
            const bool takesPart = raises || cb || (l->type == 81 && !cbMet);
            if (cb) {
                cbMet = true;
                maxAmount = 108;
            }
            if (!takesPart) continue;
            int t = 255;
            switch (l->type) {
                case 6: t = 5; break;
                case 7: t = 6; break;
                case 8: t = 1; break;
                case 9: t = 9; break;
                case 71: t = 6; break;
                case 72: t = 7; break;
                case 81: t = 2; break;
                default: break;
            }
            if (t != 255) f.types[0] = t;
        }
    }
    return hasCb;
}

int ObsWeatherCodeSelectOf(const TCloudFacts& f) {
    if (f.totalCover != 255) {
        // The cover above the low cloud is weighted by the high type: 0.3 for types 1, 4, 5 and 7,
        // 0.8 for types 2, 3, 6, 8 and 9, and 1.0 otherwise. Total 8, low 2 and high 1 give 2 +
        // round(1.8) = 4, so 104; any cover keeps at least 1 octa.
        if (f.lowCover != 255 && f.totalCover > f.lowCover && f.types[2] < 255) {
            const int high = f.types[2];
            double w = 1.0;
            if (high == 1 || high == 4 || high == 5 || high == 7) w = 0.3;
            if (high == 2 || high == 3 || high == 6 || high == 8 || high == 9) w = 0.8;
            int r = f.lowCover + RoundHalfEven((f.totalCover - f.lowCover) * w, 0);
            if (r == 0 && f.totalCover > 0) r = 1;
            return r + 100;
        }
        return f.totalCover + 100;
    }
    // Without a total cover, only the words CAVOK, NSC and SKC give a code.
    const std::string t = Trim(f.weatherText);
    if (t == "CAVOK") return 111;
    if (t == "NSC") return 110;
    if (t == "SKC") return 100;
    return 255;
}

// Returns the ceiling in hundreds of feet, a marker or kCeilingMissing, and sets the text and
// colour to match.
int CloudLayerTextOf(const TCloudFacts& f, int elevation, int offset, std::string& text, Rgb& colour) {
    const bool elevationGiven = elevation != 0 && elevation != 9999;
    const int code = CoverCode(f.code);
    int ceiling = kCeilingMissing;
    bool adjust = true;
    if (code == 100) {
        ceiling = kCeilingClear;
    } else if (code == 109) {
        // The elevation in metres is multiplied by 3.2808 feet per metre and divided by 100, so
        // 500 m gives 16; this ceiling skips the offset adjustment below.
        ceiling = elevationGiven ? RoundHalfEven(elevation * 3.2808 / 100.0) : 0;
        adjust = false;
    } else if (code == 110) {
        ceiling = kCeilingNoSig;
    } else if (code == 101 || code == 102 || code == 111) {
        ceiling = kCeilingNone;
    } else {
        bool baseMissing = false;  // a layer thick enough for a ceiling, reported without its base
        for (int i = 1; i <= f.layerCount; ++i) {
            const TCloudFacts::Layer* l = Layer(f, i);
            // The ceiling is the lowest base among layers with at least ceiling_cover octas. A
            // qualifying layer without a base blocks the fallbacks below.
            if (l->amount == 255 || LayerOctas(l->amount) < Settings().ceiling_cover) continue;
            if (!BaseKnown(*l))
                baseMissing = true;
            else if (ceiling == kCeilingMissing || l->height < ceiling)
                ceiling = l->height;
        }
        if (ceiling == kCeilingMissing && !baseMissing) {
            if (f.baseValue != 9999) {
                // The low cover stands in for layers a report does not give. Of its own
                // layers none is broken or overcast: scattered ones add up to no ceiling.
                ceiling = (f.layerCount == 0 && f.lowCover != 255 && f.lowCover >= Settings().ceiling_cover &&
                           f.baseValue < 100)
                              ? f.baseValue
                              : kCeilingNone;
            } else if (f.visibility >= 1.0) {
                // Only a known total cover of none is a clear sky. No low cloud says nothing of
                // the cloud above it, and a report without any sky group is stored so too.
                if (f.totalCover == 0)
                    ceiling = kCeilingClear;
                else
                    ceiling = f.totalCover == 255 && f.lowCover == 0 ? kCeilingMissing : kCeilingNone;
            } else {
                // Fog lays the ceiling on the ground only under a sky the report tells of: one
                // without any sky group (no cover at all) has no known ceiling.
                const bool noSky = f.totalCover == 255 && (f.lowCover == 0 || f.lowCover == 255);
                ceiling = noSky ? kCeilingMissing : 0;
            }
        }
    }
    // With ceiling 20, offset 5 and an elevation of 300 m, 984 / 100 rounds to 10, giving 25.
    if (adjust && !IsCeilingMarker(ceiling) && ceiling != kCeilingMissing && offset != 0 && elevationGiven)
        ceiling = ceiling - offset + RoundHalfEven(elevation * 3.2808 / 100.0);

    if (ceiling == kCeilingMissing)
        text = "/";
    else if (ceiling == kCeilingClear)
        text = "SKC";
    else if (ceiling == kCeilingNoSig)
        text = "NSC";
    else if (ceiling == kCeilingNone) {
        // When there is no low cloud and the total is known, the text reads "HGH"; a missing low
        // cover gives "/", and otherwise the METAR word of the low cover is used.
        if (f.lowCover == 0 && f.totalCover != 255)
            text = "HGH";
        else if (f.lowCover == 255)
            text = "/";
        else
            text = TrimRight(MetarCloudText(f.lowCover, 3));
    } else if (ceiling == 999)
        text = "HGH";
    else
        text = ZeroPadded(ceiling, 2);
    colour = GaforClassColour(GaforCeilingClass(ceiling, f.baseValue));
    return ceiling;
}

Rgb MetarColourStateOf(const TCloudFacts& f, bool fixedVisibility, bool noCloud, std::string& text,
                              bool shortText) {
    // A fixed visibility counts as 10 km, and noCloud leaves the ceiling at kCeilingNoSig so that
    // visibility alone decides. The ceiling is taken without elevation or offset.
    const double v = fixedVisibility ? 10.0 : VisibilityKm(f.visibility);
    int b = kCeilingNoSig;
    if (!noCloud) {
        std::string t;
        Rgb c;
        b = CloudLayerTextOf(f, 0, 0, t, c);
    }
    Rgb colour;
    if (v < 0 || b == kCeilingMissing) {
        text = "/";
        colour = Slot(kSlotMissing);
    } else {
        const bool marker = IsCeilingMarker(b);
        // A marker never counts as below a limit. For example, 3 km with a ceiling of 10 passes
        // the RED and AMB tests and falls in YLO because 3 < 3.7.
        auto below = [&](int limit) { return !marker && b < limit; };
        if (v < 0.8 || below(2)) {
            text = "RED";
            colour = Slot(kSlotRed);
        } else if (v < 1.6 || below(3)) {
            text = "AMB";
            colour = Slot(kSlotAmb);
        } else if (v < 3.7 || below(7)) {
            text = "YLO";
            colour = Slot(kSlotYlo);
        } else if (v < 5 || below(15)) {
            text = "GRN";
            colour = Slot(kSlotGrn);
        } else if (v < 8 || below(25)) {
            text = "WHT";
            colour = Slot(kSlotWht);
        } else if (marker) {
            text = "+";
            colour = Slot(kSlotBlu);
        } else {
            text = "BLU";
            colour = Slot(kSlotBlu);
        }
    }
    if (shortText) text = text.substr(0, 1);
    return colour;
}

std::string ObsTextLineOf(const TCloudFacts& f, int mode, bool withUnit) {
    const double v = f.visibility;
    if (!std::isfinite(v) || std::fabs(v) > 999.0) return {};
    // Kilometres are divided by 1.609344 for statute miles (mode 1) or by 1.852 for nautical miles
    // (mode 2).
    const double div = UnitSettings().visibilityMode == 1 ? 1.609344 : UnitSettings().visibilityMode == 2 ? 1.852 : 1.0;
    std::string s;
    if (!IsVisibilityCode(v)) {
        s = NumberText(std::fabs(v) / div, mode, Decimals(v));
        // Values below -1 print their magnitude followed by "+".
        if (v < -1.0) s += "+";
    } else {
        const int code = TruncToInt(v, 99) - 90;
        const double lo = kCodeLower[code] / div;
        const double hi = kCodeUpper[code] / div;
        // Code 90 prints "<" with its upper bound, code 99 prints ">" with its lower bound, and
        // the others print a range. Code 97 in statute miles gives 6.2 and 12.4, both 5 or more,
        // so modes 0 and 1 print "6-12".
        if (code == 0)
            s = "<" + NumberText(hi, mode, Decimals(hi));
        else if (code == 9)
            s = ">" + NumberText(lo, mode, Decimals(lo));
        else
            s = NumberText(lo, mode, Decimals(lo)) + "-" + NumberText(hi, mode, Decimals(hi));
    }
    if (withUnit) s += " " + VisUnitText(UnitSettings());
    return s;
}

char CloudHeightScaledOf(const TCloudFacts& f, int ceiling) { return GaforCeilingClass(ceiling, f.baseValue); }

Rgb CloudCoverScaledOf(const TCloudFacts& f) { return GaforClassColour(GaforVisibilityClass(f.visibility)); }

char ObsValueCheckOf(const TCloudFacts& f, Rgb& colour) {
    const char c = GaforVisibilityClass(f.visibility);
    colour = GaforClassColour(c);
    return c;
}

// Selector 1 reads state[0] and any other selector reads state[1]. The values 10 and 255 give "/",
// values under 4 give "-", and the rest give their number.
std::string ObsCodeTextOf(const TCloudFacts& f, int selector) {
    const int e = selector == 1 ? f.state[0] : f.state[1];
    if (e == 10 || e == 255) return "/";
    if (e < 4) return "-";
    return std::to_string(e);
}

int CoverIconIndexOf(const TCloudFacts& f, int selector, int temperature, bool variant) {
    const int e1 = f.state[0];
    const int e2 = f.state[1];
    int e = e1;
    // Other selectors prefer state[1] when it is above 2 and neither 10 nor 255.
    if (selector != 1 && e2 > 2 && e2 != 10 && e2 != 255) e = e2;
    // States 0..2 give the base plus 2, 4 or 6, and the variant moves the base from 300 to 310.
    // State 3 gives 323 for a temperature of 0 or more and 322 otherwise. States 4..9 and 11..19
    // give 320 plus the state, so 5 gives 325.
    const int base = variant ? 310 : 300;
    switch (e) {
        case 0: return base + 2;
        case 1: return base + 4;
        case 2: return base + 6;
        case 3: return temperature >= 0 ? 323 : 322;
        case 10: return 0;
        default: break;
    }
    if ((e >= 4 && e <= 9) || (e >= 11 && e <= 19)) return 320 + e;
    return 9999;
}

std::string ObsBaseTextOf(const TCloudFacts& f, int width) {
    if (f.baseValue >= 100 || f.baseValue < 0) return "///";
    return ZeroPadded(f.baseValue, width);
}

std::string CloudBaseTextOf(const TCloudFacts& f) {
    const std::string total = f.totalCover == 255 ? "/" : std::to_string(f.totalCover);
    const std::string low = f.lowCover == 255 ? "/" : std::to_string(f.lowCover);
    // Total 8, low 3 and base 5 give "8 3 h=05".
    return total + " " + low + " h=" + ObsBaseTextOf(f, 2);
}

std::string PresentWeatherCodeTextOf(const TCloudFacts& f) {
    const int w = f.weather[0];
    // The code shows only when its rank exceeds 7. A value of 9999 or more shows "/" only when the
    // cover code is missing too.
    if (w < 9999 && WwRank(WwRanking(), w, 0) > 7) return ZeroPadded(w, 2);
    return w >= 9999 && CoverCode(f.code) == 255 ? "/" : "";
}

std::string WeatherCodeTextOf(const TCloudFacts& f, int mode) { return WeatherCodeTextFor(f.weather, f.code, mode); }

std::string WeatherCodeTextFor(const std::array<int, 5>& weather, int code, int mode) {
    const int w = weather[0];
    std::string s;
    // Mode 0 and below add the METAR text of all five words. Without a ranked code the cover
    // code's word stands, and TrimRight turns the "/ " for a missing cover into "/".
    if (w < 9999 && WwRank(WwRanking(), w, 0) > 7) {
        s = ZeroPadded(w, 2);
        if (mode < 1) {
            s += ' ';
            s += MetarWeatherText(weather[0], weather[1], weather[2], weather[3], weather[4]);
        }
    } else {
        s = MetarCloudText(code, mode);
    }
    return TrimRight(s);
}

}  // namespace nv
