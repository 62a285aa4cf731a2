#include "upperair/tconvect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "astro/dastro.h"
#include "foundation/dcolor.h"
#include "foundation/dtime.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dmath.h"
#include "foundation/dsound.h"
#include "foundation/dstring.h"
#include "foundation/dtimezone.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "platform/canvas.h"
#include "platform/prompter.h"
#include "settings/metini.h"
#include "upperair/tclouds.h"
#include "upperair/tconvchart.h"

namespace nv {

namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kGreen = 0x008000;  // BGR
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kGrey = 0x808080;
constexpr double kHailLevelK = 263.0;
constexpr int kMaxAscentSteps = 20000;

std::string Cut(std::string s, std::size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}

double SaturationRatio(double t, double p) { return MagnusDewPoint(Celsius(t), Hpa(p)).ws; }

// Crossings of the temperature tx between consecutive levels, written unless
// mode 3. A gap in the levels hides what lies in it: a crossing there is not
// counted, and the lowest (highest) crossing is unknown when such a gap lies
// below (above) it.
struct Crossings {
    double highFt = 0, highGndFt = 0, lowFt = 9999.0, lowGndFt = 9999.0;
    int count = 0;
    bool lowHidden = false, highHidden = false;
    std::vector<std::array<double, 3>> levels;  // pressure, ft MSL, ft GND of each crossing counted
};

// A gap whose ends both lie more than this on one side of the temperature
// looked for would need an inversion (or a warm dip) of as much inside it, and
// hides no crossing.
constexpr double kHiddenCrossingK = 10.0;

// Feet rounded to hundreds or metres rounded to tens, with the unit.
std::string LevelHeightText(double ft, bool feet, int width) {
    const int v = feet ? RoundHalfEven(ft / 100.0, 0) * 100 : RoundHalfEven(ft / 3.2808 / 10.0, 0) * 10;
    return (width > 0 ? Int2Str(v, width) : std::to_string(v)) + (feet ? " ft" : " m");
}

Crossings FindCrossings(const TTemp& t, double tx, int mode, bool feet) {
    Crossings c;
    int lastHundreds = -1000000;
    for (int i = 2; i <= t.LevelCount; ++i) {
        double ta = GetLevelTemp(t, i - 1) - tx, tb = GetLevelTemp(t, i) - tx;
        if (!LayerBridgeable(GetLevelPressure(t, i - 1), GetLevelPressure(t, i))) {
            const bool hides = !((ta < -kHiddenCrossingK && tb < -kHiddenCrossingK) ||
                                 (ta > kHiddenCrossingK && tb > kHiddenCrossingK));
            if (!hides) continue;
            if (c.count == 0) c.lowHidden = true;
            c.highHidden = true;
            if (mode != 3)
                DisplayForm().StoreText(LevelGapText(GetLevelPressure(t, i - 1), GetLevelPressure(t, i)),
                                        kRed);
            continue;
        }
        const bool down = (ta >= 0 && tb < 0) || (ta > 0 && tb <= 0);
        const bool up = (ta <= 0 && tb > 0) || (ta < 0 && tb >= 0);
        if (!down && !up) continue;
        double la = Log10(GetLevelPressure(t, i - 1)), lb = Log10(GetLevelPressure(t, i));
        double tm = 0, lm = 0;
        for (int n = 0; n < 60; ++n) {
            tm = (ta + tb) / 2;
            lm = (la + lb) / 2;
            if (std::fabs(tm) < 0.01) break;
            if ((tm >= 0) == (ta >= 0)) {
                ta = tm;
                la = lm;
            } else {
                tb = tm;
                lb = lm;
            }
        }
        const double p = std::pow(10.0, lm);
        double z = 0;
        const double ft = HeightAtPressure(t, z, p) ? 3.2808 * z : StandardAltitudeFt(p);
        const double gnd = ft - 3.2808 * t.Elevation;
        const int hundreds = RoundHalfEven(ft / 100.0, 0);
        if (hundreds == lastHundreds) continue;  // the same level as the crossing before
        lastHundreds = hundreds;
        ++c.count;
        c.highHidden = false;
        c.levels.push_back({p, ft, gnd});
        c.highFt = ft;
        c.highGndFt = gnd;
        if (c.count == 1) {
            c.lowFt = ft;
            c.lowGndFt = gnd;
        }
        if (mode == 3) continue;
        std::string line = LevelHeightText(ft, feet, 5) + " MSL  " + LevelHeightText(gnd, feet, 0) + " GND";
        if (up) line += " (Inversion)";
        DisplayForm().StoreText(line, kBlack);
    }
    return c;
}

}  // namespace

void SoundingTextBlue(const std::string& text) {
    TDisplayForm& w = DisplayForm();
    w.SetFontStyle(fsBold);
    w.StoreText(text, kBlue);
    w.SetFontStyle(0);
}

void SoundingTextRed(const std::string& text, int mode) {
    if (mode == 1 && IsInteractive())
        platform::CurrentPrompter().Message(text, platform::MessageKind::Warning);
    else
        DisplayForm().StoreText(text, kRed);
}

void WriteTitleLine(const std::string& text) {
    TDisplayForm& w = DisplayForm();
    w.SetFontStyle(fsBold);
    w.StoreText(text, kBlack);
    w.SetFontStyle(0);
}

std::string LowestLevelText(const TTemp& t) { return Trim(Real2Str(GetLevelPressure(t, 1), 4, 0)) + " hPa"; }

std::string GroundMissingText(const TTemp& t) {
    if (t.LevelCount < 1) return GetLangText(kNoTemperatureLevelsText);
    return GetLangText(7110) + " " + LowestLevelText(t);
}

bool GroundMissing(const TTemp& t, int mode) {
    if (SoundingHasGround(t)) return false;
    if (mode != 3) DisplayForm().StoreText(GroundMissingText(t), kRed);
    return true;
}

void FreezingLevelsText(TTemp& t, int mode) {
    const bool feet = Settings().heights == "feet";
    if (mode != 3) SoundingTextBlue(GetLangText(1558));
    t.FreezingLevelFt = t.FreezingLevelGndFt = 0;
    t.FreezingCount = 0;
    const Crossings c = FindCrossings(t, 0.0, mode, feet);
    t.FreezingCount = static_cast<std::uint8_t>(std::min(c.count, 255));
    t.FreezingLevelKnown = !c.highHidden;
    t.FreezingLevelLowKnown = !c.lowHidden;
    t.FreezingLevelFt = c.highHidden ? 9999.0 : c.highFt;
    t.FreezingLevelGndFt = c.highHidden ? 9999.0 : c.highGndFt;
    t.FreezingLevelLowFt = c.lowHidden ? 9999.0 : c.lowFt;
    t.FreezingLevelLowGndFt = c.lowHidden ? 9999.0 : c.lowGndFt;
    if (mode == 3) return;
    if (!SoundingHasGround(t)) {
        if (c.count == 0) GroundMissing(t, mode);
        return;
    }
    // without a crossing a gap may hide one: not "none"
    if (c.count == 0 && !c.lowHidden)
        DisplayForm().StoreText("        " + GetLangText(1559) + "        ", kRed);
    if (GetLevelTemp(t, 1) < 0) DisplayForm().StoreText(" " + GetLangText(1560) + " !", kRed);
}

void IcingLevelsText(TTemp& t, int mode) {
    const bool feet = Settings().heights == "feet";
    if (mode != 3) SoundingTextBlue(GetLangText(1564) + " (Tf " + Real2Str(1.2, 3, 1) + "\xB0" "C) ");
    const Crossings c = FindCrossings(t, 1.2, mode, feet);
    t.TfCount = static_cast<std::uint8_t>(std::min(c.count, 255));
    t.TfLevelKnown = !c.highHidden;
    t.TfLevelFt = c.highHidden ? 9999.0 : c.highFt;
    t.TfLevelGndFt = c.highHidden ? 9999.0 : c.highGndFt;
    if (mode == 3) return;
    if (!SoundingHasGround(t)) {
        if (c.count == 0) GroundMissing(t, mode);
        return;
    }
    if (c.count == 0 && !c.lowHidden)
        DisplayForm().StoreText("        " + GetLangText(1567) + "        ", kRed);
    if (GetLevelTemp(t, 1) < 1.2) DisplayForm().StoreText(" " + GetLangText(1565) + " !", kRed);
}

std::string DiagramFontName() {
    return Settings().tlogpFontName;
}

std::string ThunderstormAlarm(int convectionClass) {
    // below class 4 there is nothing to warn of
    if (convectionClass < 4) return {};
    const std::string name = convectionClass >= 6 ? "xxts" : convectionClass == 5 ? "xts" : "ts";
    if (Program().sound) PlaySoundFile("WAV\\" + name + ".wav", false);
    return name;
}

void DrawFreezingLevels(TTemp& t, Canvas* canvas, int mode, double fontSize) {
    if (canvas == nullptr || t.LevelCount < 2) return;
    const bool feet = Settings().heights == "feet";
    const Crossings c = FindCrossings(t, 0.0, 3, feet);
    const PenSpec pen = canvas->Pen();
    const FontSpec font = canvas->Font();
    FontSpec f = font;
    f.size = std::max(1, RoundHalfEven(fontSize, 8));
    f.color = Rgb{0, 0, 255};
    canvas->SetFont(f);
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
        const auto& [p, ft, gnd] = c.levels[i];
        std::int32_t x = 0, y = 0;
        SoundingToXY(t, x, y, 0.0, p);
        canvas->SetPen(Rgb{0, 0, 255}, 1, PenStyle::Dash);
        canvas->Line(t.PlotX0, y, t.PlotX0 + t.PlotWidth, y);
        if (mode == 3) continue;
        // the highest crossing is the freezing level the reports give
        const bool highest = i + 1 == c.levels.size();
        const std::string label = highest ? GetLangText(1563) + " " + LevelHeightText(ft, feet, 0) + ", " + GetLangText(1562) +
                                                " " + LevelHeightText(gnd, feet, 0)
                                          : GetLangText(1561) + " " + LevelHeightText(ft, feet, 0);
        canvas->TextOut(t.PlotX0 + 2, y - canvas->TextHeight(label) - 1, label);
    }
    canvas->SetPen(pen);
    canvas->SetFont(font);
}

void ConvectionClassTexts(TTemp& t, int k, double pEnd, double topFt) {
    static const char* const kTexts[7][6] = {
        {"  XSEV TS   ", "   < 1 km   ", "            ", "30-100 mm   ", "   2-5 cm   ", "  > 60 kt   "},
        {"   SEV TS   ", "   1-2 km   ", "            ", " 10-30 mm   ", "   1-2 cm   ", " 45-60 kt   "},
        {"   MOD TS   ", "   2-3 km   ", "   0.0 km   ", "  5-10 mm   ", "   < 1 cm   ", " 35-45 kt   "},
        {"   LGT TS   ", "   3-5 km   ", " < 0.5 km   ", "   3-5 mm   ", "            ", " 30-35 kt   "},
        {"   SEV SH   ", "   4-6 km   ", " 0.5-1 km   ", "   2-3 mm   ", "            ", " 25-35 kt   "},
        {"   MOD SH   ", "   6-8 km   ", "   1-3 km   ", "   1-2 mm   ", "            ", " 20-25 kt   "},
        {"   LGT SH   ", "   > 8 km   ", "   3-6 km   ", "   < 1 mm   ", "            ", "  < 20 kt   "},
    };
    static const double kRows[7][2] = {{-10, 5000},  {-15, 7000},  {-20, 9000}, {-25, 12000},
                                       {-35, 17000}, {-45, 22000}, {-55, 27000}};
    double tTop = 9999.0, td = 0;
    if (!TempAtPressure(t, tTop, td, pEnd)) tTop = 9999.0;
    const double depth = topFt - t.FreezingLevelFt;
    int m = 0;
    // the depth above the 0 degC level is unknown where a gap hides that level
    while (t.FreezingLevelKnown && m < 7 && tTop < kRows[m][0] && depth > kRows[m][1]) ++m;
    TCloudTextBlock& b = t.CloudTexts[static_cast<std::size_t>(k - 1)];
    b.ConvectionClass = static_cast<std::uint8_t>(m);
    if (m == 0) return;
    for (int j = 0; j < 6; ++j) b.ClassTexts[static_cast<std::size_t>(j)] = kTexts[7 - m][j];
}

void HailSizeTexts(TTemp& t, int k, double p0, double pOld, double tkOld, double p, double tkNew) {
    const double lo = Log10(pOld), ln = Log10(p);
    const double lx = tkOld == tkNew ? ln : lo - (lo - ln) * (tkOld - kHailLevelK) / (tkOld - tkNew);
    const double px = std::pow(10.0, lx);
    double dz = (StandardAltitudeFt(px) - StandardAltitudeFt(p0)) / 3.2808;
    double zx = 0, z0 = 0;
    if (t.HeightCount > 0 && HeightAtPressure(t, zx, px) && HeightAtPressure(t, z0, p0)) dz = zx - z0;
    double te = 0, td = 0;
    double v = TempAtPressure(t, te, td, px) ? (-10.15 - te) * 9.6e-07 * 100 * dz : 0.0;
    if (!(v > 1.0)) return;
    TCloudTextBlock& b = t.CloudTexts[static_cast<std::size_t>(k - 1)];
    b.HailAloftText = "     " + Real2Str(v, 5, 1) + " cm ";
    // what melts on the way down needs the 0 degC level
    if (!t.FreezingLevelKnown) return;
    const double x = t.FreezingLevelGndFt / 3.2808;
    if (x > 1000) {
        const double a = 0.739159 - 0.00116722 * x + 3.71334e-07 * x * x - 7.28996e-11 * x * x * x;
        const double bb = 0.634856 + 0.000633319 * x - 2.09592e-07 * x * x + 3.77192e-11 * x * x * x;
        const double c = 0.0483532 - 8.80852e-05 * x + 2.80313e-08 * x * x - 4.82201e-12 * x * x * x;
        v = std::max(0.0, a + bb * v + c * v * v);
    }
    b.HailGroundText = "     " + Real2Str(v, 5, 1) + " cm ";
}

bool ParcelAscent(TTemp& t, Canvas* canvas, int mode, double p0, double t0, int k, double& topFt, bool accumulate) {
    // the class and the hail need this sounding's 0 degC levels, whatever ran before
    FreezingLevelsText(t, 3);
    double te = 0, td = 0;
    if (!TempAtPressure(t, te, td, p0)) return false;
    if (t0 < te) t0 = te + 0.01;
    bool warm = true;
    double dp = 1.0, p = p0, tk = t0 + 273.15, s = 0;
    const bool draw = canvas != nullptr && accumulate;
    if (draw) {
        canvas->SetPen(MixingRatioColor());
        std::int32_t x = 0, y = 0;
        SoundingToXY(t, x, y, t0, p0);
        canvas->MoveTo(x, y);
    }
    // The end level is narrowed by halving the step; a bounded walk guards
    // against soundings that never let the parcel settle.
    for (int step = 0; step < kMaxAscentSteps; ++step) {
        p -= dp;
        if (!(p > 0)) break;
        const double w = -dp / (p + dp / 2);
        const double tNew = MoistAdiabatStep(Kelvin(tk), Hpa(p), w);
        if (tNew == kMissingFormula) break;  // the step did not settle
        if (tNew <= kHailLevelK && tk > kHailLevelK) HailSizeTexts(t, k, p0, p + dp, tk, p, tNew);
        tk = tNew;
        const double tp = tk - 273.15;
        // the parcel left the sounding, or rose into a gap, where the air it meets is unknown
        if (!TempAtPressure(t, te, td, p)) {
            TCloudTextBlock& b = t.CloudTexts[static_cast<std::size_t>(k - 1)];
            if (TemperatureGapAt(t, p, b.GapBelow, b.GapAbove)) {
                b.Cape.reset();
                b.UpdraftFactor = 1.2;
                b.TopHeightText = std::string(14, ' ');
                b.ConvectionClass = 0;
                return true;
            }
            b.GapBelow = b.GapAbove = 0;
            break;
        }
        BisectStep(dp, warm, te, tp);
        if (warm && accumulate) {
            s += (tp - te) * w;
            if (canvas) {
                std::int32_t x = 0, y = 0, xe = 0, ye = 0;
                SoundingToXY(t, x, y, tp, p);
                canvas->LineTo(x, y);
                if (k == 2) {
                    SoundingToXY(t, xe, ye, te, p);
                    canvas->SetPen(MixingRatioColor(), t.PlotWidth > 150 ? 3 : 1);
                    canvas->LineTo(xe + 2, y);
                    canvas->MoveTo(x, y);
                    canvas->SetPen(MixingRatioColor(), 1);
                }
            }
        }
        if (!warm && std::fabs(tp - te) < 0.1) break;
        if (std::fabs(dp) < 1e-4) break;
    }
    TCloudTextBlock& b = t.CloudTexts[static_cast<std::size_t>(k - 1)];
    b.Cape = -286.8 * s;
    std::string text;
    FormatHeightText(t, 0, p, text, topFt);
    b.TopHeightText = Cut(text, 14);
    double f = 1.2 + 0.3 * (topFt - t.FreezingLevelFt) / 5000.0;
    f = std::clamp(f, 1.2, 1.5);
    if (std::fabs(p - p0) < 1.0 || !t.FreezingLevelKnown) f = 1.2;
    b.UpdraftFactor = f;
    ConvectionClassTexts(t, k, p, topFt);
    (void)mode;
    return true;
}

bool FreeParcelAscent(TTemp& t, Canvas* canvas, int mode, double p0, double t0) {
    t.CloudTexts[0] = TCloudTextBlock{};
    double top = 0;
    if (!ParcelAscent(t, canvas, mode, p0, t0, 1, top, true)) return false;
    CapeText(t, 1, kLfcParcelCapeText);
    return true;
}

bool ConvectiveCondensationLevel(const TTemp& t, double r, double& pc, double& tc, int* gapLevel) {
    int bracket = 0;
    if (gapLevel) *gapLevel = 0;
    for (int i = 2; i <= t.LevelCount && bracket == 0; ++i) {
        // a gap at or below the crossing may hide a colder layer it reaches first
        if (!LayerBridgeable(GetLevelPressure(t, i - 1), GetLevelPressure(t, i))) {
            if (gapLevel) *gapLevel = i;
            return false;
        }
        if (SaturationRatio(GetLevelTemp(t, i), GetLevelPressure(t, i)) < r) bracket = i;
    }
    if (bracket == 0) return false;
    double tLow = GetLevelTemp(t, bracket - 1), lLow = Log10(GetLevelPressure(t, bracket - 1));
    double tUp = GetLevelTemp(t, bracket), lUp = Log10(GetLevelPressure(t, bracket));
    // ten halvings; when they miss the tolerance the last midpoint stands
    for (int h = 0; h < 10; ++h) {
        tc = (tLow + tUp) / 2;
        const double lm = (lLow + lUp) / 2;
        pc = std::pow(10.0, lm);
        const double rs = SaturationRatio(tc, pc);
        if (std::fabs(rs - r) < 1e-5) break;
        if (rs < r) {
            tUp = tc;
            lUp = lm;
        } else {
            tLow = tc;
            lLow = lm;
        }
    }
    return true;
}

bool SuperadiabaticBelow700(const TTemp& t) {
    if (t.LevelCount < 1) return false;
    const double p1 = GetLevelPressure(t, 1), tsK = GetLevelTemp(t, 1) + 273.15;
    for (int i = 2; i <= t.LevelCount; ++i) {
        const double p = GetLevelPressure(t, i);
        if (p < 700) return false;
        if ((GetLevelTemp(t, i) + 273.15) * std::pow(p1 / p, 0.286) <= tsK - 5) return true;
    }
    return false;
}

void DryAdiabatCrossing(const TTemp& t, double tk, double& p, double& temp, int& n) {
    n = 0;
    const double p1 = GetLevelPressure(t, 1);
    auto theta = [&](double tc, double pp) { return (tc + 273.15) * std::pow(p1 / pp, 0.286); };
    for (int i = 2; i <= t.LevelCount - 1; ++i) {
        // a gap may hide where the dry adiabat meets the air
        if (!LayerBridgeable(GetLevelPressure(t, i - 1), GetLevelPressure(t, i))) {
            n = -i;
            return;
        }
        if (!(theta(GetLevelTemp(t, i), GetLevelPressure(t, i)) > tk)) continue;
        const double la = Log10(GetLevelPressure(t, i - 1)), lb = Log10(GetLevelPressure(t, i));
        const double ta = GetLevelTemp(t, i - 1), tb = GetLevelTemp(t, i);
        double lo = la, hi = lb;
        for (int h = 0; h < 20; ++h) {
            const double lm = (lo + hi) / 2;
            p = std::pow(10.0, lm);
            temp = lb == la ? ta : ta + (tb - ta) * (lm - la) / (lb - la);
            const double th = theta(temp, p);
            if (std::fabs(th - tk) < 0.1) break;
            if (th > tk) hi = lm;
            else lo = lm;
        }
        n = i;
        return;
    }
}

namespace {

constexpr double kDayAngle = 0.017202409308692677;
constexpr double kHeatingPi = 3.14159;  // the value of the heating curve

// Daily energy at 50 degrees latitude (J/m2), signs of the hemisphere.
double DailyEnergyFit(double x, bool south) {
    const double s = south ? -1.0 : 1.0;
    return 4823115 + s * 525627 * std::sin(x) - s * 3286658 * std::cos(x);
}

void ForecastText(int mode, const std::string& text, std::uint32_t colour) {
    if (mode != 3) DisplayForm().StoreText(text, colour);
}

// Pictures of the entries: the last by the class, the ones from the first
// cloud on growing towards it; none before the first cloud.
void AssignCumulusPictures(std::vector<TThermalEntry>& entries, int cls) {
    if (entries.empty()) return;
    const int e = static_cast<int>(entries.size());
    const int last = cls >= 3 ? 6 : cls == 2 ? 5 : cls == 1 ? 4 : 3;
    int j = e;
    for (int i = 1; i < e; ++i)
        if (entries[static_cast<std::size_t>(i - 1)].CloudBase > 0) {
            j = i;
            break;
        }
    for (int i = 1; i <= j; ++i) entries[static_cast<std::size_t>(i - 1)].Picture = 0;
    if (j == e) return;
    entries.back().Picture = static_cast<std::uint8_t>(last);
    for (int i = j; i < e; ++i)
        entries[static_cast<std::size_t>(i - 1)].Picture =
            static_cast<std::uint8_t>(std::max(1, RoundHalfEven(static_cast<double>((i - j + 1) * last) / (e - j), 0)));
}

// The day's heating of the ground from the ascent's time on: the energy the sun
// still gives and the surface temperatures it reaches, hour by hour.
struct Heating {
    double ts = 0;       // the ground temperature of the ascent
    double eDay = 0;     // the day's energy (J/m2)
    double sun = 0;      // the insolation (%) the heating starts from
    bool haveSunrise = false;
    double tRise = 0, half = 0, tNoon = 0, tObs = 0;
    double p1 = 0;       // the ground pressure
    double tk = 0;       // the forecast maximum (K) where the heating ends
    double pc = 0, tcross = 0;  // where its dry adiabat crosses the sounding
    int steps = 0;
    double gapBelow = 0, gapAbove = 0;  // the gap that hides the heated layer's top (hPa)
    bool tooMuch = false;  // the first degree already needs more than the day gives
    // heating table: the time at which the surface reaches each further degree
    std::vector<std::array<double, 2>> rows;
    int m = 1;
};

// The heating of t's ground (h.ts and the insolation h.sun set); 0, or the
// number of the text that says why there is no forecast.
int HeatTheGround(const TTemp& t, Heating& h) {
    const bool haveLat = std::fabs(t.Lat) <= 90.0;
    const bool south = haveLat && t.Lat < 0;
    const double doy = DateTimeToDayOfYear(t.DateTime);
    double q = 0, d = 0, ratio = 1.0;
    if (haveLat) {
        double q50 = 0, d50 = 0;
        DailyInsolation(q, d, t.Lat, doy);
        DailyInsolation(q50, d50, south ? -50.0 : 50.0, doy);
        ratio = q50 > 0 ? q / q50 : 1.0;
    } else {
        DailyInsolation(q, d, 50.0, doy);
    }
    h.eDay = DailyEnergyFit(kDayAngle * t.DateTime, south) * ratio;
    if (d < 0.1) return 1668;
    h.tRise = 0;
    h.half = d / 2;
    h.haveSunrise = t.Sunrise != 99.0 && t.DayLength != 99.0;
    if (h.haveSunrise) {
        h.tRise = HourMinToDecimal(t.Sunrise);
        h.half = HourMinToDecimal(t.DayLength) / 2;
    }
    const double tRise = h.tRise, half = h.half;
    h.tNoon = tRise + half;
    const double tEnd = h.tNoon + 1;
    // the ascent's time of day, moved by whole days next to this day's heating
    double tObs = (t.DateTime - std::floor(t.DateTime)) * 24.0;
    while (tObs < h.tNoon - 14) tObs += 24;
    while (tObs >= h.tNoon + 10) tObs -= 24;
    if (tObs < tRise) tObs = tRise;
    h.tObs = tObs;
    if (tObs >= tEnd) return 1669;
    auto S = [&](double x) { return kHeatingPi * (x - tRise) / (2 * half); };
    const double k = h.eDay / (1 - std::cos(S(tEnd)));
    const double sun = h.sun;
    const double eAvail = sun * k * (std::cos(S(tObs)) - std::cos(S(tEnd))) / 100;
    const double p1 = GetLevelPressure(t, 1);
    h.p1 = p1;
    double tk = h.ts + 273.15, step = 1.0;
    bool below = true;
    int steps = 0;
    double pc = 0, tcross = 0;
    auto& rows = h.rows;
    rows.assign(24, {0.0, 0.0});
    rows[0] = {tObs, h.ts};
    int m = 1;
    for (;;) {
        ++steps;
        tk += step;
        int n = 0;
        DryAdiabatCrossing(t, tk, pc, tcross, n);
        if (n == 0) return 1670;
        if (n < 0) {
            h.gapBelow = GetLevelPressure(t, -n - 1);
            h.gapAbove = GetLevelPressure(t, -n);
            return kLevelGapText;
        }
        // energy between the dry adiabat of tk and the sounding up to the crossing
        double need = 0;
        for (int j = 2; j <= n; ++j) {
            const double pj = j == n ? pc : GetLevelPressure(t, j), pl = GetLevelPressure(t, j - 1);
            const double tj = (j == n ? tcross : GetLevelTemp(t, j)) + 273.15, tl = GetLevelTemp(t, j - 1) + 273.15;
            need += ((std::pow(pj / p1, 0.286) + std::pow(pl / p1, 0.286)) * tk - tj - tl) * (pl - pj) * 100 *
                    102.45156026922292 / 2;
        }
        BisectStep(step, below, need, eAvail);
        if (need > eAvail && steps == 1) {
            h.tooMuch = true;
            rows[0] = {h.tNoon, h.ts};
            break;
        }
        const double c = std::cos(S(tObs)) - 100 * need / (k * sun);
        if (std::fabs(c) < 1 && m < 24) rows[static_cast<std::size_t>(m)] = {tRise + std::acos(c) * 2 * half / kHeatingPi, tk - 273.15};
        if (need < eAvail && step == 1.0) ++m;
        if (!(eAvail > 0) || std::fabs(need - eAvail) / eAvail < 0.01 || std::fabs(step) < 0.05 || steps >= 50) break;
    }
    h.tk = tk;
    h.pc = pc;
    h.tcross = tcross;
    h.steps = steps;
    h.m = m;
    return 0;
}

// The heating's line in the diagram: from the forecast maximum at the ground up
// its dry adiabat to the crossing.
void DrawHeatingLine(TTemp& t, Canvas& canvas, const Heating& h) {
    std::int32_t x = 0, y = 0;
    SoundingToXY(t, x, y, t.ForecastMaxTemp.value_or(h.ts), h.p1);
    canvas.MoveTo(x, y);
    const std::int32_t x0 = x, y0 = y;
    SoundingToXY(t, x, y, h.tcross, h.pc);
    canvas.LineTo(x, y);
    DrawTextLabel(canvas, x0, y0 + 8, "X", 1, 1, -1);
}

// The text table of the hourly pass: one line per row, the rows' labels in one column.
struct ThermalTable {
    std::string hourLine, tempLine, heading;
    std::string symbolLine, baseLine, updraftLine;
    std::size_t labelWidth = 0;
    std::string RowLabel(const std::string& text) const {
        return PadRightChar(Trim(text), ' ', static_cast<int>(labelWidth)) + " : ";
    }
};

// Table heading: the hour line and the temperature line start with the start of the heating.
ThermalTable TableHeading(const TTemp& t, const Heating& h) {
    ThermalTable tb;
    if (!h.haveSunrise) {
        tb.heading = GetLangText(1676) + " " + GetLangText(6110);
    } else if (h.tObs == h.tRise) {
        tb.heading = UTCLabel("", "") + "      " + GetLangText(1677);
        tb.hourLine = Real2Str(t.Sunrise, 4, 2);
        tb.tempLine = h.m == 1 ? std::string(4, ' ') : Int2Str(RoundHalfEven(h.rows[0][1], 0), 4);
    } else {
        tb.heading = UTCLabel("", "");
        tb.hourLine = h.m == 1 ? std::string(5, ' ') : Real2Str(DecimalToHourMin(std::fmod(h.tObs, 24.0)), 5, 0);
        tb.tempLine = h.m == 1 ? std::string(5, ' ') : Int2Str(RoundHalfEven(h.rows[0][1], 0), 5);
    }
    // The table's rows share one label column.
    tb.labelWidth = Trim(tb.heading).size();
    for (int text : {1679, 1680, 1681, 1682}) tb.labelWidth = std::max(tb.labelWidth, Trim(GetLangText(text)).size());
    return tb;
}

// One entry of the run; a symbol marked "b" (blue sky) has no cloud base.
void AddThermalEntry(TConvectionRun& run, double hour, double temp, double depth, double up, const std::string& symbol) {
    const bool blue = symbol.find('b') != std::string::npos;
    std::string shown = symbol;
    std::replace(shown.begin(), shown.end(), 'b', ' ');
    run.Entries.push_back(TThermalEntry{hour, temp, blue ? 0.0 : 10 * depth, up, shown, 0});
}

// Trigger state: 1 from the first convection temperature on, 2 from the second.
void RaiseTrigger(int& trigger, double temp, std::optional<double> tc, std::optional<double> tc2) {
    if (tc && temp >= *tc) trigger = std::max(trigger, 1);
    if (trigger >= 1 && tc2 && temp >= *tc2) trigger = 2;
}

// Hourly pass: the convection hour (t's remark), the trigger state and one
// entry (and table cell) per whole hour; gives the trigger state.
int HourlyPass(TTemp& t, const Heating& h, TConvectionRun& run, ThermalTable& tb) {
    const auto& rows = h.rows;
    run.Entries.push_back(TThermalEntry{rows[0][0], rows[0][1], 0, 0, "", 0});
    t.ConvectionRemark.clear();
    const std::optional<double> tc = t.CloudTexts[0].ConvectionTemp, tc2 = t.CloudTexts[1].ConvectionTemp;
    int trigger = 0;
    const int m = std::min(h.m, 23);
    if (m <= 1) RaiseTrigger(trigger, rows[0][1], tc, tc2);
    for (int r = 1; r < m + 1 && m > 1; ++r) {
        const auto& [tk1, tt1] = rows[static_cast<std::size_t>(r)];
        const auto& [tk0, tt0] = rows[static_cast<std::size_t>(r - 1)];
        if (tc && tt1 >= *tc && tt0 < *tc && tt1 != tt0) {
            int hour = RoundHalfEven(tk1 - (tt1 - *tc) * (tk1 - tk0) / (tt1 - tt0), 0);
            if (hour > 23) hour -= 24;
            std::string remark = Real2Str(DecimalToHourMin(hour), 5, 2);
            remark[4] = '0';
            t.ConvectionRemark = remark;
        }
        RaiseTrigger(trigger, tt1, tc, tc2);
        if (r >= m || RoundHalfEven(tk0, 0) == RoundHalfEven(tk1, 0) || run.Entries.size() >= kMaxThermalEntries ||
            tk1 == tk0)
            continue;
        const double hour = RoundHalfEven(tk1, 0);
        const double temp = tt0 + (tt1 - tt0) * (hour - tk0) / (tk1 - tk0);
        double depth = 0, up = 0;
        std::string symbol;
        ThermalEntry(t, trigger, temp, depth, up, symbol);
        tb.hourLine += Real2Str(std::fmod(hour, 24.0), 4, 0);
        tb.tempLine += Int2Str(RoundHalfEven(temp, 0), 4);
        tb.symbolLine += symbol;
        tb.baseLine += Real2Str(10 * depth, 4, 0);
        tb.updraftLine += Real2Str(up, 4, 1);
        AddThermalEntry(run, hour, temp, depth, up, symbol);
    }
    return trigger;
}

// Table lines: the hours (with sunset) and the temperatures up to the forecast maximum.
void WriteTableLines(TDisplayForm& w, const TTemp& t, ThermalTable& tb, bool report) {
    tb.hourLine += "   T max";
    if (t.Sunset != 99.0 && tb.hourLine.size() < 60)
        tb.hourLine += "     " + GetLangText(1678) + ": " + Real2Str(t.Sunset, 4, 2);
    tb.tempLine += Real2Str(t.ForecastMaxTemp.value_or(kMissing), 6, 1) + " \xB0" "C";
    if (report) {
        w.AppendText(tb.hourLine, kBlack);
        w.StoreText(tb.RowLabel(GetLangText(1679)), kBlack);
        w.SetFontStyle(fsBold);
        w.AppendText(tb.tempLine, kGreen);
        w.SetFontStyle(0);
    }
}

// Thermal part: the forecast-maximum entry, the layer wind, the thunderstorm class and the pictures.
void ThermalPart(TDisplayForm& w, TTemp& t, int mode, int trigger, TConvectionRun& run, ThermalTable& tb,
                 const std::string& startBlank, bool report) {
    const std::optional<double> tc = t.CloudTexts[0].ConvectionTemp, tc2 = t.CloudTexts[1].ConvectionTemp;
    // the part follows a heating that gave its maximum
    const double tmax = t.ForecastMaxTemp.value_or(0.0);
    double depth = 0, up = 0;
    std::string symbol;
    ThermalEntry(t, trigger, tmax, depth, up, symbol);
    // the forecast maximum's cells stand under "T max"
    tb.symbolLine += "    " + symbol;
    tb.baseLine += Real2Str(10 * depth, 8, 0) + " *100m GND";
    tb.updraftLine += Real2Str(up, 8, 1) + " m/s";
    AddThermalEntry(run, run.Entries.back().Hour + 2, tmax, depth, up, symbol);
    if (report) {
        w.StoreText(tb.RowLabel(GetLangText(1680)), kBlack);
        w.AppendText(startBlank + tb.symbolLine, kGreen);
        w.StoreText(tb.RowLabel(GetLangText(1681)), kBlack);
        w.AppendText(startBlank + tb.baseLine, kGreen);
        w.StoreText(tb.RowLabel(GetLangText(1682)), kBlack);
        w.AppendText(startBlank + tb.updraftLine, kGreen);
    }
    ForecastText(mode, GetLangText(1683), kBlack);
    // wind in the middle of the thermal layer
    const double z = (t.Elevation == 9999.0 ? 0.0 : t.Elevation) + 500 * depth;
    double pz = 0;
    std::int32_t dir = 0, speed = 0;
    run.LayerWind = PressureAtHeight(t, pz, z) && WindAtPressure(t, dir, speed, pz) ? speed : 9999;
    if (mode != 3) {
        if (run.LayerWind >= 20 && run.LayerWind != 9999) w.AppendText(GetLangText(1684), kGreen);
        if (!t.CloudText.empty()) w.AppendText(GetLangText(1685), kGrey);
    }
    const int c1 = !tc || *tc > tmax ? 0 : t.CloudTexts[0].ConvectionClass;
    const int c2 = !tc2 || *tc2 > tmax ? 0 : t.CloudTexts[1].ConvectionClass;
    const int cls = std::max(c1, c2);
    if (cls > 0) {
        static const char* const kNames[7] = {"LGT SH", "MOD SH", "SEV SH", "LGT TS", "MOD TS", "SEV TS", "XSEV TS"};
        run.ClassName = kNames[std::min(cls, 7) - 1];
        // no alarm from the map's silent runs
        if (mode != 3) ThunderstormAlarm(cls);
        ForecastText(mode, GetLangText(1686) + run.ClassName, kRed);
    }
    AssignCumulusPictures(run.Entries, cls);
}

// Closing texts: when the convection starts (or why not), and the day's energy.
void ClosingTexts(TDisplayForm& w, const TTemp& t, const Heating& h, int trigger, const std::string& why) {
    const std::optional<double> tc = t.CloudTexts[0].ConvectionTemp;
    const std::string percent = Trim(Real2Str(h.sun, 3, 0)) + " %", reason = " (" + why + ")";
    if (!t.ConvectionRemark.empty()) {
        w.StoreText(Trim(GetLangText(1688)) + ": ", kBlack);
        w.SetFontStyle(fsBold);
        w.AppendText(Trim(GetLangText(1689)) + " " + Trim(t.ConvectionRemark) +
                         (t.ConvectionRemark.size() < 8 ? UTCLabel(" ", "") : std::string()) + " " +
                         Trim(GetLangText(1690)) + " " + Trim(Real2Str(tc.value_or(kMissing), 4, 1)) + " \xB0" "C",
                     kGreen);
        w.SetFontStyle(0);
    } else if (!tc) {
        w.StoreText(GetLangText(1691), kRed);
    } else if (trigger == 0) {
        w.StoreText(GetLangText(1692), kGreen);
    }
    if (!(std::fabs(t.Lat) <= 23.6)) {
        const double summer = DailyEnergyFit(kDayAngle * (t.Lat < 0 ? 353 : 172), t.Lat < 0);
        w.StoreText(Trim(GetLangText(1693)) + ": ", kBlack);
        w.SetFontStyle(fsBold);
        w.AppendText(Trim(Real2Str(100 * h.eDay / summer, 3, 0)) + " % " + GetLangText(6109) + ", " + percent +
                         " GOLD" + reason,
                     kGreen);
        w.SetFontStyle(0);
    } else {
        // no share of the summer maximum here, but the insolation used is told all the same
        w.StoreText(GetLangText(kInsolationLabelText) + ": ", kBlack);
        w.SetFontStyle(fsBold);
        w.AppendText(percent + reason, kGreen);
        w.SetFontStyle(0);
    }
}

}  // namespace

int HeatingInsolation(TTemp& t, std::string* why) {
    const int given = std::clamp(t.InsolationPercent, 0, 100);
    int percent = given, text = given < 100 ? kInsolationGivenText : kInsolationFullText;
    std::string clouds;
    if (t.UseStratiformClouds) {
        CloudLayersText(t, 3);  // diagnosed once per sounding, silently
        if (t.SunshineFactor < given) {
            percent = std::max(0, t.SunshineFactor);
            text = kInsolationCloudsText;
            clouds = Trim(t.CloudText);
        } else if (given == 100) {
            text = kInsolationNoCloudsText;
        }
    }
    if (why) *why = GetLangText(text) + (clouds.empty() ? "" : " " + clouds);
    return percent;
}

bool ConvectionForecast(TTemp& t, Canvas* canvas, int mode, int code) {
    // nothing of an earlier forecast stays
    t.ForecastMaxTemp.reset();
    t.ConvectionRemark.clear();
    // The heating starts from the ground: without it there is no forecast.
    if (t.LevelCount >= 1 && !SoundingHasGround(t)) {
        if (code != 0 && (mode == 0 || mode == 1)) {
            SoundingTextBlue(GetLangText(code == 132 ? 1672 : 1673));
            GroundMissing(t, mode);
        }
        return false;
    }
    if (t.LevelCount <= 1) return false;
    if (SuperadiabaticBelow700(t)) {
        if (code != 0 && (mode == 0 || mode == 1)) {
            SoundingTextBlue(GetLangText(code == 132 ? 1672 : 1673));
            DisplayForm().StoreText(GetLangText(kGroundAlreadyHeatedText), kRed);
        }
        return false;
    }
    Heating h;
    h.ts = GetLevelTemp(t, 1);
    if (t.SunValue3 < 9999.0) {
        ForecastText(mode, GetLangText(1667) + Real2Str(t.SunValue3, 1, 1), kBlack);
        t.ForecastMaxTemp = t.SunValue3;
        return false;
    }
    std::string insolationWhy;
    h.sun = HeatingInsolation(t, &insolationWhy);
    if (const int why = HeatTheGround(t, h); why != 0) {
        // behind a gap the heating's end is unknown, not the temperature of the ascent
        const bool gap = why == kLevelGapText;
        ForecastText(mode, gap ? LevelGapText(h.gapBelow, h.gapAbove) : GetLangText(why), kRed);
        if (gap) t.ForecastMaxTemp.reset();
        else t.ForecastMaxTemp = h.ts;
        return false;
    }
    if (h.tooMuch) {
        t.ForecastMaxTemp = h.ts;
    } else {
        t.ForecastMaxTemp = h.tk - 273.15;
        if (canvas && mode == 1) DrawHeatingLine(t, *canvas, h);
        if (code == 0) return true;
        if (mode == 0 || mode == 1) {
            SoundingTextBlue(GetLangText(code == 132 ? 1672 : 1673));
            if (h.steps >= 50) DisplayForm().StoreText(GetLangText(1674) + " : " + GetLangText(1675), kRed);
        }
    }
    TDisplayForm& w = DisplayForm();
    const bool report = mode == 0 || mode == 1;
    ThermalTable tb = TableHeading(t, h);
    // the rows without a start cell leave it blank
    const std::string startBlank(tb.hourLine.size(), ' ');
    if (mode != 3) w.StoreText(tb.RowLabel(tb.heading), kBlack);

    TConvectionRun& run = ConvectionRun();
    run = TConvectionRun{};
    run.Sounding = &t;
    const int trigger = HourlyPass(t, h, run, tb);
    WriteTableLines(w, t, tb, report);
    // The outlook and the chart note the sounding's own clouds, whether or not
    // a cloud analysis ran before.
    if (mode != 3) CloudLayersText(t, 3);
    if (code == 132 && t.CloudTexts[0].ConvectionTemp && run.Entries.size() < kMaxThermalEntries)
        ThermalPart(w, t, mode, trigger, run, tb, startBlank, report);
    if (report) ClosingTexts(w, t, h, trigger, insolationWhy);
    if (mode == 1 && IsInteractive()) ConvectionChart();
    run.Sounding = nullptr;
    return true;
}

bool ThunderstormForecast(TTemp& t, Canvas* canvas, int mode, int passes) {
    if (t.LevelCount < 1) return false;
    // Both parcels start at the ground: without it no CAPE, no class, no hail.
    if (!SoundingHasGround(t)) {
        for (TCloudTextBlock& b : t.CloudTexts) b = TCloudTextBlock{};
        t.ForecastMaxTemp.reset();
        t.MixedLayerMixingRatio = 9999.0;
        if (mode != 3) {
            SoundingTextBlue(GetLangText(1639));
            GroundMissing(t, mode);
        }
        return false;
    }
    const int n = passes <= 1 ? 1 : 2;
    ConvectionForecast(t, nullptr, 3, 0);
    const std::optional<double> tmax = t.ForecastMaxTemp;
    // Each run reports only what its own parcels give: nothing of an earlier
    // evaluation (a free-convection parcel, say) stays in the blocks.
    for (TCloudTextBlock& b : t.CloudTexts) b = TCloudTextBlock{};
    const double p1 = GetLevelPressure(t, 1), t1 = GetLevelTemp(t, 1);
    // The ground's dew point is the sounding's own unless the user gave one for
    // this evaluation (the diagram window's panel, the sounding tool's option).
    const double td1 = t.SurfaceDewpoint;
    // Without the ground's moisture there is no parcel: a missing dew point is not a dry one.
    if (DewpointMissing(t1, td1)) {
        SoundingTextRed(GetLangText(7609), mode);
        return false;
    }
    if (t1 - td1 > 50) {
        SoundingTextRed(GetLangText(1654), mode);
        return false;
    }
    double pc1 = p1;
    int shown = n;  // blocks in the report: up to a pass that ended early
    bool ok = true;
    for (int k = 1; k <= n; ++k) {
        double r = 0;
        if (k == 1) {
            t.MixedLayerMixingRatio = 9999.0;
            r = SaturationRatio(td1, p1);
        } else {
            const int pct = RoundHalfEven(t.MixingHeightPercent, 0);
            if (pct == 0) return false;
            const double pml = p1 - (p1 - pc1) * pct / 100.0;
            double sum = 0;
            bool closed = false, failed = false;
            // The layer's mean starts from the ground dew point of this evaluation; a
            // level whose dew point is missing leaves the mean unknown, never dry.
            for (int i = 2; i <= t.LevelCount; ++i) {
                const double lLow = Log10(GetLevelPressure(t, i - 1));
                const double dLow = i == 2 ? td1 : GetLevelDewpoint(t, i - 1);
                double lUp = Log10(GetLevelPressure(t, i)), dUp = GetLevelDewpoint(t, i);
                double f = 1.0;  // how far up to level i the layer reaches
                if (!(GetLevelPressure(t, i) > pml)) {
                    f = lUp == lLow ? 1.0 : (Log10(pml) - lLow) / (lUp - lLow);
                    lUp = Log10(pml);
                }
                // nor is it known across a gap in the levels
                if (f < 0 ||
                    (f > 0 && (DewpointMissing(GetLevelTemp(t, i), dUp) ||
                               !LayerBridgeable(GetLevelPressure(t, i - 1), GetLevelPressure(t, i))))) {
                    failed = true;
                    break;
                }
                dUp = dLow + (dUp - dLow) * f;
                sum += (dLow + dUp) * (lLow - lUp);
                if (!(GetLevelPressure(t, i) >= pml)) {
                    closed = true;
                    break;
                }
            }
            if (failed) t.CloudTexts[1].CclHeightText = "   nil       ";
            if (!closed || failed) {
                ok = false;
                shown = k;
                break;
            }
            const double tdMean = sum / Log10(p1 / pml) / 2;
            const double pm = std::pow(10.0, Log10(p1 * pml) / 2);
            r = SaturationRatio(tdMean, pm);
            t.MixedLayerMixingRatio = r;
        }
        double tc = 0, pc = 0;
        int gapLevel = 0;
        if (!ConvectiveCondensationLevel(t, r, pc, tc, &gapLevel)) {
            // a gap may hide the level: neither it nor anything above it is known
            if (gapLevel > 0) {
                TCloudTextBlock& b = t.CloudTexts[static_cast<std::size_t>(k - 1)];
                b.GapBelow = GetLevelPressure(t, gapLevel - 1);
                b.GapAbove = GetLevelPressure(t, gapLevel);
                ok = false;
            }
            shown = k;
            break;
        }
        if (k == 1) pc1 = pc;
        const double tdS = MagnusDewPoint(Hpa(p1), KgPerKg(r));
        const double tconv = (tc + 273.15) * std::pow(p1 / pc, 0.286) - 273.15;
        if (canvas) {
            std::int32_t x = 0, y = 0;
            canvas->SetPen(MixingRatioColor());
            SoundingToXY(t, x, y, tdS, p1);
            canvas->MoveTo(x, y);
            SoundingToXY(t, x, y, tc, pc);
            canvas->LineTo(x, y);
            SoundingToXY(t, x, y, tconv, p1);
            canvas->LineTo(x, y);
            if (k == 1) DrawTextLabel(*canvas, x, y + 8, "A", 1, 1, -1);
        }
        TCloudTextBlock& b = t.CloudTexts[static_cast<std::size_t>(k - 1)];
        b.ConvectionTemp = tconv;
        b.ConvTempText = Cut("  " + Real2Str(tconv, 5, 1) + " \xB0" "C        ", 14);
        std::string text;
        double ft = 0;
        FormatHeightText(t, 1, pc, text, ft);
        b.CclHeightText = Cut(text, 14);
        double top = 0;
        ParcelAscent(t, canvas, mode, pc, tc, k, top, tmax && tconv <= *tmax);
    }
    if (mode != 3) CapeText(t, shown);
    return ok;
}

void CapeText(const TTemp& t, int n, int capeLabel) {
    n = std::clamp(n, 0, 2);
    TDisplayForm& w = DisplayForm();
    SoundingTextBlue(GetLangText(1639));
    // a gap that hides the first parcel's condensation level leaves nothing to tabulate
    if (n >= 1 && t.CloudTexts[0].GapBelow > 0 && !t.CloudTexts[0].ConvectionTemp) {
        w.StoreText(LevelGapText(t.CloudTexts[0].GapBelow, t.CloudTexts[0].GapAbove), kRed);
        w.Leerzeile();
        return;
    }
    const std::string classPrefix = "FROESTL-";
    // every value column starts where the longest label ends
    std::size_t width = 0;
    for (int label : {1640, 1641, 1642, capeLabel, 1644, 1652, 1653})
        width = std::max(width, Trim(GetLangText(label)).size());
    for (int label = 1645; label <= 1650; ++label)
        width = std::max(width, classPrefix.size() + Trim(GetLangText(label)).size());
    const auto label = [&](const std::string& text) {
        return PadRightChar(Trim(text), ' ', static_cast<int>(width) + 1);
    };
    const auto cell = [](const std::string& value) { return PadRightChar(value, ' ', 14) + " "; };
    auto row = [&](int text, auto value, std::uint32_t colour, bool bold) {
        w.StoreText(label(GetLangText(text)), kBlack);
        if (bold) w.SetFontStyle(fsBold);
        for (int k = 0; k < n; ++k) w.AppendText(cell(value(t.CloudTexts[static_cast<std::size_t>(k)])), colour);
        if (bold) w.SetFontStyle(0);
    };
    row(1640, [](const TCloudTextBlock& b) { return b.TopHeightText; }, kGreen, true);
    row(1641, [](const TCloudTextBlock& b) { return b.CclHeightText; }, kGreen, true);
    row(1642, [](const TCloudTextBlock& b) { return b.ConvTempText; }, kGreen, true);
    // no parcel rose, or it rose into a gap: no CAPE known
    row(capeLabel,
        [](const TCloudTextBlock& b) {
            return !b.Cape ? std::string(14, ' ') : "   " + FixedText(*b.Cape, 4, 0) + " J/Kg  ";
        },
        kGreen, true);
    row(1644,
        [](const TCloudTextBlock& b) {
            const double up = b.Cape ? std::sqrt(2 * std::max(0.0, *b.Cape)) / 0.5147 : 0.0;
            return up > 21 ? "   " + Real2Str(up, 4, 0) + " kt    " : std::string(14, ' ');
        },
        kGreen, true);
    for (int k = 0; k < n; ++k) {
        const TCloudTextBlock& b = t.CloudTexts[static_cast<std::size_t>(k)];
        if (b.GapBelow > 0 && (k == 0 || b.GapBelow != t.CloudTexts[0].GapBelow))
            w.StoreText(LevelGapText(b.GapBelow, b.GapAbove), kRed);
    }
    w.Leerzeile();
    const std::string blank12(12, ' '), blank14(14, ' ');
    auto any = [&](auto pred) {
        for (int k = 0; k < n; ++k)
            if (pred(t.CloudTexts[static_cast<std::size_t>(k)])) return true;
        return false;
    };
    // the labels name the columns of the class table: intensity, distance, precipitation, hail, gusts
    auto classRow = [&](int text, int index, std::uint32_t colour) {
        w.StoreText(label(classPrefix + GetLangText(text)), kBlack);
        w.SetFontStyle(fsBold);
        for (int k = 0; k < n; ++k)
            w.AppendText(cell(t.CloudTexts[static_cast<std::size_t>(k)].ClassTexts[static_cast<std::size_t>(index)]),
                         colour);
        w.SetFontStyle(0);
    };
    if (any([&](const TCloudTextBlock& b) { return b.ClassTexts[0] != blank12; })) {
        classRow(1645, 0, kGreen);
        double t850 = 9999, td = 0;
        if (!TempAtPressure(t, t850, td, 850)) t850 = 9999;
        if (t850 <= -4 && any([&](const TCloudTextBlock& b) { return b.ClassTexts[2] != blank12; }))
            classRow(1646, 2, kGreen);
        else
            classRow(1647, 1, kGreen);
        classRow(1648, 3, kGreen);
        if (any([&](const TCloudTextBlock& b) { return b.ClassTexts[4] != blank12; })) classRow(1649, 4, kRed);
        classRow(1650, 5, kRed);
    }
    if (any([&](const TCloudTextBlock& b) { return b.HailGroundText != blank14; })) {
        w.Leerzeile();
        SoundingTextBlue(GetLangText(1651));
        w.StoreText(label(GetLangText(1652)), kBlack);
        for (int k = 0; k < n; ++k) w.AppendText(cell(t.CloudTexts[static_cast<std::size_t>(k)].HailAloftText), kGreen);
        w.StoreText(label(GetLangText(1653)), kBlack);
        for (int k = 0; k < n; ++k) w.AppendText(cell(t.CloudTexts[static_cast<std::size_t>(k)].HailGroundText), kGreen);
    }
    w.Leerzeile();
}

}  // namespace nv
