/*
 * Writes the text sections of a sounding analysis into the display form: inversions, wind-shear
 * bands, a flight-level table, the full level table, stability indices, a gust estimate, the
 * condensation level and the level of free convection, and sun times. Each section starts with a
 * blue title from SoundingTextBlue. Its lines then go through the form's StoreText, which starts a
 * new line, and AppendText, which continues the last line. Checks for the ground, standard levels
 * and gaps between levels decide whether a section writes values or a red reason. ComputeShear
 * serves both MaxWindShear and WindShearText, and SurfaceCondensationLevel is where
 * LevelOfFreeConvection and LfcText start.
 */
#include "upperair/tsoundtext.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "astro/dastro.h"
#include "foundation/dcolor.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dmath.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "platform/canvas.h"
#include "upperair/tconvect.h"
#include "upperair/treport.h"
#include "upperair/tstability.h"

namespace nv {

namespace {

// Text colours are packed with red in the low byte.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kGreen = 0x008000;  // BGR
constexpr std::uint32_t kRed = 0x0000FF;
const std::string kDeg = "\xB0";

std::uint32_t Highlight() { return CurrentColors().accent.ToBgr(); }
// Heights are printed in feet only when the setting is exactly "feet"; any other value gives
// metres.
bool Feet() { return Settings().heights == "feet"; }

// Line starts a new stored line, and Append adds to the last one in another colour.
void Line(const std::string& s, std::uint32_t c) { DisplayForm().StoreText(s, c); }
void Append(const std::string& s, std::uint32_t c) { DisplayForm().AppendText(s, c); }

void BoldLine(const std::string& s, std::uint32_t c) {
    TDisplayForm& w = DisplayForm();
    w.SetFontStyle(fsBold);
    w.StoreText(s, c);
    // The style is reset to 0, so text appended after a bold label is not bold.
    w.SetFontStyle(0);
}

// Gives the standard-atmosphere pressure (hPa) for a height in feet, which PressureAltitudeFt
// writes into hp.
double StandardPressureFt(double ft) {
    Hpa hp(0);
    PressureAltitudeFt(hp, ft, true);
    return hp.v;
}

// Height above sea level (m) of a pressure, the standard atmosphere without heights.
double HeightM(const TTemp& t, double p) {
    // The standard-atmosphere fallback is also taken when the sounding has heights but
    // HeightAtPressure finds none for p.
    double z = 0;
    if (t.HeightCount > 0 && HeightAtPressure(t, z, p)) return z;
    return StandardAltitudeFt(p) / 3.2808;
}

double LevelHeightM(const TTemp& t, int i) {
    // Levels are 1-based, so level i has a stored height only when i is within both counts. Any
    // other level gets the standard height of its pressure.
    if (i <= std::min(t.HeightCount, t.LevelCount)) return GetLevelHeight(t, i);
    return StandardAltitudeFt(GetLevelPressure(t, i)) / 3.2808;
}

int Round(double v) { return RoundHalfEven(v, 0); }

std::string Blank(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

}  // namespace

// ---- Lapse rates ----------------------------------------------------------------------------

std::string LapseRateLayerProblem(const TTemp& t) {
    // Returns empty without levels or when the lowest level is not above kLapseRateTopHpa; a NaN
    // lowest pressure also yields the reason.
    if (t.LevelCount < 1 || !(GetLevelPressure(t, 1) < kLapseRateTopHpa)) return {};
    return GetLangText(kLapseRateLayerMissingText) + " " + LowestLevelText(t);
}

void LapseRateText(const TTemp& t) {
    // Reports each run of consecutive levels where the temperature holds or rises with height,
    // working upward from the lowest level.
    SoundingTextBlue(GetLangText(1568));
    // "no inversion" would speak of a layer nothing was looked at in
    if (const std::string why = LapseRateLayerProblem(t); !why.empty()) {
        Line(why, kRed);
        return;
    }
    const int n = t.LevelCount;
    bool found = false;
    auto ground = [&](int i) {
        // Gives heights above the station; without stored heights both branches come to the
        // standard atmosphere.
        return t.HeightCount == 0 ? StandardAltitudeFt(GetLevelPressure(t, i)) / 3.2808 - t.Elevation
                                  : HeightM(t, GetLevelPressure(t, i)) - t.Elevation;
    };
    auto close = [&](int b, int top) {
        const double zb = ground(b), zt = ground(top);
        const double dz = zt - zb, dT = GetLevelTemp(t, top) - GetLevelTemp(t, b);
        // Equal heights would divide by zero, so such a run is skipped.
        if (dz == 0) return;
        const double g = 100 * dT / dz;
        // Only a rise steeper than 1 K/100m is reported. For example, 3 degC over 200 m gives 1.5
        // and is written, while an isothermal run gives 0 and is never written.
        if (!(g > 1)) return;
        found = true;
        Line(GetLangText(1569) + Int2Str(Round(GetLevelPressure(t, top)), 4) + "hPa" +
                 Real2Str(GetLevelTemp(t, top), 6, 1) + kDeg + "C " + Int2Str(Round(zt), 5) + "m, dT =" +
                 Real2Str(dT, 4, 1) + kDeg + "C, dz =" + Int2Str(Round(dz), 5) + "m, dT/dz =" + Real2Str(g, 4, 1) +
                 "K/100m",
             kBlack);
        Line(GetLangText(1570) + Int2Str(Round(GetLevelPressure(t, b)), 4) + "hPa" + Real2Str(GetLevelTemp(t, b), 6, 1) +
                 kDeg + "C " + Int2Str(Round(zb), 5) + "m  ",
             kBlack);
    };
    // After a run, i points at the first falling step, or past n. The top check only happens at
    // falling steps, so a run that crosses kLapseRateTopHpa is reported whole.
    int i = 2;
    while (i <= n) {
        if (GetLevelTemp(t, i) >= GetLevelTemp(t, i - 1)) {
            const int b = i - 1;
            while (i <= n && GetLevelTemp(t, i) >= GetLevelTemp(t, i - 1)) ++i;
            close(b, i - 1);
            if (i > n) break;
        }
        // a falling step at level i
        if (GetLevelPressure(t, i) < kLapseRateTopHpa) break;
        ++i;
    }
    if (found) return;
    // a gap in the layer looked at may hide an inversion: not "none"
    double below = 0, above = 0;
    // Only a gap whose lower edge lies below the layer top (greater pressure) replaces the "none"
    // text.
    if (FirstLevelGap(t.Pressure, t.LevelCount, below, above) && below > kLapseRateTopHpa)
        Line(LevelGapText(below, above), kRed);
    else
        Line(GetLangText(1571), kBlack);
}

// ---- Wind shear -----------------------------------------------------------------------------

std::string FormatShearHeight(double ft) {
    // Both forms are six characters wide. For example, 12345 ft gives "FL123 ", 3460 ft rounds to
    // "3500ft", and 800 ft gives "0800ft".
    if (ft >= 5000) return "FL" + Int2StrPad(Round(ft / 100.0), '0', 3) + " ";
    return Int2StrPad(Round(ft / 100.0) * 100, '0', 4) + "ft";
}

namespace {

// Bounds of nine half-open bands in hundreds of feet, from 15 to 450, so each layer falls in at
// most one band.
constexpr std::array<double, 10> kBands{15, 50, 100, 150, 200, 250, 300, 350, 400, 450};

// For each band, holds the strongest shear and its printed line; maxShear and maxFl cover layers
// whose bottom is above 10000 ft.
struct ShearResult {
    std::array<double, 9> bandShear{};
    std::array<std::string, 9> bandLine;
    double maxShear = 0;
    int maxFl = 0;
};

ShearResult ComputeShear(const TTemp& t) {
    ShearResult r;
    for (const TWindShearLayer& l : WindShearProfile(t)) {
        const double s = l.shear, bottom = l.bottomFt, top = l.topFt;
        // Skips layers without a shear value (9999), layers thinner than 2000 ft, shear not above
        // 10, a bottom at or below 1500 ft, and a top at or above 45000 ft; NaN fails the
        // comparisons.
        if (s >= 9999.0 || top - bottom < 2000 || !(s > 10) || !(bottom > 1500) || !(top < 45000)) continue;
        // This is the layer midpoint in hundreds of feet. For example, 12000-15000 ft gives 135,
        // which falls in band 100-150.
        const double mid = (bottom + top) / 200;
        for (std::size_t b = 0; b < 9; ++b) {
            if (!(mid >= kBands[b] && mid < kBands[b + 1])) continue;
            if (s > r.bandShear[b]) {
                r.bandShear[b] = s;
                // a Richardson number is any number (9999 too); "/" where there is none
                r.bandLine[b] = FormatShearHeight(bottom) + "-" + FormatShearHeight(top) + " : " + Real2Str(s, 4, 1) +
                                " ( Ri =" + (l.ri ? FixedText(*l.ri, 4, 1) : std::string("   /")) + " )" +
                                (l.ri && *l.ri < 1 ? " !" : "");
            }
        }
        if (bottom > 10000 && s > r.maxShear) {
            r.maxShear = s;
            // The midpoint is rounded to tens of flight levels. For example, 12000-15000 ft gives
            // 13.5, RoundHalfEven makes 14, and the result is 140.
            r.maxFl = Round((bottom + top) / 2000) * 10;
        }
    }
    return r;
}

}  // namespace

void MaxWindShear(const TTemp& t, double& shear, int& flightLevel) {
    const ShearResult r = ComputeShear(t);
    // Without a qualifying layer, both outputs are 0.
    shear = r.maxShear;
    flightLevel = r.maxFl;
}

void WindShearText(const TTemp& t, int mode) {
    const ShearResult r = ComputeShear(t);
    // Mode 3 writes nothing.
    if (mode == 3) return;
    SoundingTextBlue(GetLangText(1572));
    Line(GetLangText(1575) + " (dv/dz>10 kt/kft)", kBlack);
    Line(PadRightBlank(GetLangText(1573), 17) + GetLangText(1574) + " kt/kft", Highlight());
    bool any = false;
    for (std::size_t b = 0; b < 9; ++b)
        if (!r.bandLine[b].empty()) Line(r.bandLine[b], kGreen), any = true;
    // a gap in the winds may hide a shear: not "none"
    double below = 0, above = 0;
    // The gap line comes after any band lines that were found.
    if (FirstLevelGap(t.WindPressure, t.WindCount, below, above))
        Line(LevelGapText(below, above), kRed);
    else if (!any)
        Line(GetLangText(6108), kGreen);
    // A qualifying layer has its bottom above 10000 ft, so maxFl is then at least 100.
    if (r.maxFl > 0) Line("Max " + Real2Str(r.maxShear, 4, 1) + " kt/kft FL" + Int2StrPad(r.maxFl, '0', 3), kGreen);
}

// ---- Flight-level table ---------------------------------------------------------------------

void LevelTableText(const TTemp& t) {
    // Writes rows at fixed heights from high to low. Each row after the first can add the layer
    // values between it and the row above.
    SoundingTextBlue(GetLangText(1576) + "      Temp Spread  " + GetLangText(1577) + "   VWS   T-ADV Grad-T");
    Line("FL/ft  hPa  DDD/FFFkt    " + kDeg + "C   T-Td    FL/kft  dv/dz  dT/dt  dT/dx ", Highlight());
    Line(Blank(44) + " kt/kft K/6hr K/100nm", Highlight());
    if (t.LevelCount < 1) return;
    static constexpr std::array<double, 12> kRows{39000, 35000, 30000, 24000, 18000, 14000,
                                                  10000, 7000,  5000,  3000,  2000,  1500};
    // Rows are written only above the station elevation.
    const double elevFt = 3.2808 * t.Elevation;
    // A latitude beyond 90 degrees is replaced by 50.
    const double lat = std::fabs(t.Lat) <= 90 ? t.Lat : 50.0;
    // This factor turns the wind difference of a layer into a horizontal temperature gradient; it
    // grows with the sine of the latitude.
    const double c = 0.0001458423471519428 * std::sin(lat * kDegToRad) / 286.8;
    struct Row {
        // Wind components of 999 stand for no wind; the wind flag decides.
        double ft = 0, p = 0, u = 999, v = 999;
        bool wind = false;
    } prev;
    bool havePrev = false;
    auto writeRow = [&](double ft, bool surface) {
        Row row;
        row.ft = ft;
        double p = 0, pv = 0;
        if (surface) {
            // The surface row shows and looks up everything at the lowest level's pressure.
            p = pv = GetLevelPressure(t, 1);
        } else {
            if (!PressureAtHeight(t, p, ft / 3.2808)) p = StandardPressureFt(ft);
            // From 5000 ft, values are taken at the standard pressure of the flight level. The
            // pressure column still shows the sounding's own pressure at that height.
            pv = ft >= 5000 ? StandardPressureFt(ft) : p;
        }
        row.p = p;
        std::string label = surface ? "  SFC" : ft >= 5000 ? "FL" + Int2StrPad(Round(ft / 100), '0', 3) : Int2Str(Round(ft), 5);
        std::string text = label + Int2Str(Round(p), 5);
        std::int32_t dir = 0, speed = 0;
        if (WindAtPressure(t, dir, speed, pv) && dir < 9999 && speed < 9999) {
            // Rounds the speed to the nearest 5 kt: 12 gives 10, and 13 gives 15.
            const int ff = static_cast<int>((speed + 2.5) / 5) * 5;
            text += "  " + Int2StrPad(dir, '0', 3) + "/" + Int2StrPad(ff, '0', 3) + "kt";
            row.u = speed * std::sin(dir * kDegToRad);
            row.v = speed * std::cos(dir * kDegToRad);
            row.wind = true;
        } else {
            text += Blank(11);
        }
        double tt = 0, td = 0;
        if (TempAtPressure(t, tt, td, pv)) {
            text += Real2Str(tt, 6, 1);
            text += DewpointMissing(tt, td) ? Blank(7) : Real2Str(tt - td, 7, 1);
        } else {
            text += Blank(13);
        }
        // Layer values need wind in both rows and this row below the previous one. Rows go
        // downward, so prev is the upper row.
        if (havePrev && row.wind && prev.wind && p > prev.p) {
            const double du = row.u - prev.u, dv = row.v - prev.v;  // lower minus upper
            // This is the vector difference in kt per 1000 ft. For example, du=10 and dv=0 between
            // 10000 and 7000 ft gives 3.3.
            const double vws = std::hypot(du, dv) * 1000 / (prev.ft - ft);
            // 2(p-q)/(p+q) approximates ln(p/q) for the layer.
            const double d = 2 * (p - prev.p) / (p + prev.p);
            const double gx = -c * du * 0.5147 / d, gy = c * dv * 0.5147 / d;
            // 185300 m is the 100 nm of the header.
            const double grad = std::sqrt(gx * gx + gy * gy) * 185300;
            // The mean wind of the two rows is applied to the gradient; 21600 s is the header's 6
            // hours.
            const double adv = ((row.u + prev.u) * gy + (row.v + prev.v) * gx) * 0.5147 * 21600 / 2;
            const std::string layer = Int2Str(Round(prev.ft / 1000), 3) + "-" + Int2Str(Round(ft / 1000), 2);
            text += Blank(4) + PadLeftChar(layer, ' ', 6) + Real2Str(vws, 7, 1) + Real2Str(adv, 7, 1) +
                    Real2Str(grad, 7, 1);
        }
        Line(text, kGreen);
        // prev is replaced even without wind, so a row without wind gives the next row no layer
        // values.
        prev = row;
        havePrev = true;
    };
    // Without its ground the sounding says nothing below its first level.
    const bool ground = SoundingHasGround(t);
    const double lowestFt = 3.2808 * LevelHeightM(t, 1);
    for (double ft : kRows)
        if (ft > elevFt && (ground || ft >= lowestFt)) writeRow(ft, false);
    // The surface row is written last, below the lowest fixed height, and only when the sounding
    // has its ground.
    if (ground) writeRow(elevFt, true);
}

// ---- Full level table -----------------------------------------------------------------------

void FullLevelTableText(const TTemp& t, int mode) {
    (void)mode;
    SoundingTextBlue(PadRightBlank("  " + GetLangText(1578), 29) + PadRightBlank(GetLangText(1579), 108) +
                     GetLangText(1580));
    SoundingTextBlue(Blank(29) + "     T     Td" + "  T-Td" + PadLeftChar(GetLangText(6111), ' ', 5) + "   Twb" + "   Tv+" + "  Tpot" + " Tpspot/~sat" +
                     " Teqpot/~sat" + " Mix.R./~sat" + " Radar-Refr." + "    dT/dz" + "     U     V" + " dU/dz" +
                     "   Ri");
    Line("    [ft]   [m] [hPa]     [kt]  [" + kDeg + "C]   [" + kDeg + "C]  [" + kDeg + "C]  [%]  [" + kDeg + "C]  [" +
             kDeg + "C]  [" + kDeg + "C]  [" + kDeg + "C]  [" + kDeg + "C]  [" + kDeg + "C]  [" + kDeg +
             "C]   [g/kg]      dry   wet [" + kDeg + "/100m]    [m/s]    [1/s]",
         Highlight());
    const std::vector<TWindShearLayer> shears = WindShearProfile(t);
    // Writes one line per temperature level, lowest first.
    for (int i = 1; i <= t.LevelCount; ++i) {
        const double p = GetLevelPressure(t, i), tt = GetLevelTemp(t, i), td = GetLevelDewpoint(t, i);
        const double z = LevelHeightM(t, i);
        const bool dry = DewpointMissing(tt, td);
        const Celsius T(tt), Td(td);
        const Hpa P(p);
        std::string s = Int2Str(Round(z * 3.2808), 8) + Int2Str(Round(z), 6) + Int2Str(Round(p), 6);
        int wl = 0;
        // Wind columns are filled only for the first wind level within 0.1 hPa of this level's
        // pressure.
        for (int j = 1; j <= t.WindCount && wl == 0; ++j)
            if (std::fabs(GetWindLevelPressure(t, j) - p) <= 0.1) wl = j;
        if (wl > 0)
            s += "  " + Int2StrPad(GetWindLevelDir(t, wl), '0', 3) + "/" + Int2StrPad(GetWindLevelSpeed(t, wl), '0', 3);
        else
            s += Blank(9);
        s += " " + Real2Str(tt, 5, 1);
        // The dew point is hidden when it is missing or when the spread is over 48.
        s += dry || tt - td > 48 ? Blank(7) : Real2Str(td, 7, 1);
        // a formula without a result leaves its column blank
        auto value = [&](const std::optional<double>& v, int w, int dec) { return v ? Real2Str(*v, w, dec) : Blank(w); };
        auto moist = [&](const std::optional<double>& v, int w, int dec) { return dry ? Blank(w) : value(v, w, dec); };
        const double wet = WetBulbTemp(T, Td, P);
        s += moist(tt - td, 6, 1) + moist(RelHumidity(T, Td), 5, 0) +
             moist(wet != kMissingFormula ? std::optional<double>(wet) : std::nullopt, 6, 1) +
             moist(VirtualTemp(T, Td, P), 6, 1);
        // Potential temperature referred to 1000 hPa. For example, 10 degC at 850 hPa gives 23.5.
        s += Real2Str((273.15 + tt) * std::pow(1000 / p, 0.286) - 273.15, 6, 1);
        // Each saturated column passes T as the dew point.
        s += moist(ThetaE(T, Td, P), 6, 1) + value(ThetaE(T, T, P), 6, 1);
        s += moist(ThetaESimple(T, Td, P), 6, 1) + value(ThetaESimple(T, T, P), 6, 1);
        s += moist(MixingRatio(Td, P) * 1000, 6, 1) + Real2Str(MixingRatio(T, P) * 1000, 6, 1);
        s += Real2Str(RefractivityDry(T, P), 6, 0) + moist(Refractivity(T, Td, P), 6, 0);
        // Lapse rate per 100 m from the level below, positive when temperature falls with height.
        // For example, 15 degC at 500 m and 12 degC at 800 m give 1.0.
        if (i > 1 && z != LevelHeightM(t, i - 1))
            s += Real2Str((GetLevelTemp(t, i - 1) - tt) * 100 / (z - LevelHeightM(t, i - 1)), 9, 1);
        else
            s += Blank(9);
        if (wl > 0) {
            const double ff = GetWindLevelSpeed(t, wl), dd = GetWindLevelDir(t, wl);
            // 0.5147 turns knots into the m/s of the header.
            s += Real2Str(0.5147 * ff * SinD(180 + dd), 6, 1) + Real2Str(0.5147 * ff * CosD(180 + dd), 6, 1);
            // Relies on WindShearProfile giving one entry per wind level, in wind-level order.
            const TWindShearLayer& l = shears[static_cast<std::size_t>(wl - 1)];
            s += l.shear >= 9999.0 ? Blank(6) : Real2Str(l.shear, 6, 1);
            // Ri, the last column, is written only when present and below 99.9.
            if (l.ri && *l.ri < 99.9) s += FixedText(*l.ri, 5, 1);
        }
        Line(s, kBlack);
    }
}

// ---- Stability block ------------------------------------------------------------------------

// Each index needs its own levels; the block is written while any can be computed
// (Total Totals and Showalter need no 700 hPa dew point).
bool StabilityIndicesPossible(const TTemp& t) { return HaveStdTd(t, 2) && HaveStdT(t, 4); }

void StabilityIndicesText(const TTemp& t, int mode) {
    // Builds a left column of standard-level T and Teqpot. Each of the six lines is then finished
    // by one index's name, value and rating, in that index's colour.
    auto haveT = [&](std::size_t k) { return HaveStdT(t, k); };
    auto have = [&](std::size_t k) { return HaveStdTd(t, k); };
    if (!StabilityIndicesPossible(t)) {
        SoundingTextRed(GetLangText(1626), mode);
        return;
    }
    SoundingTextBlue(GetLangText(1624));
    auto row = [&](const char* label, std::size_t k) {
        // A level without a temperature gives a blank cell of the minimum width.
        if (!haveT(k)) return Blank(21);
        const std::optional<double> theta =
            have(k) ? ThetaESimple(Celsius(t.StdT[k]), Celsius(t.StdTd[k]), Hpa(kStdTempPressures[k])) : std::nullopt;
        const std::string te = theta ? Real2Str(*theta, 7, 1) : Blank(7);
        return std::string(label) + Real2Str(t.StdT[k], 6, 1) + te + "   ";
    };
    // a long caption widens the left column of every line alike
    const std::string caption = Trim(GetLangText(1625)) + " T   Teqpot";
    const int width = std::max(21, static_cast<int>(caption.size()) + 1);
    // There is one left cell per index; the sixth cell is empty.
    std::array<std::string, 6> left{caption, row(" 500 ", 4), row(" 700 ", 3), row(" 850 ", 2), row("1000 ", 0), ""};
    for (std::string& l : left) l = PadRightChar(l, ' ', width);
    using Fn = void (*)(const TTemp&, Rgb&, std::string&, std::string&);
    static const std::array<std::pair<const char*, Fn>, 6> kIndices{{
        {"   TotalTotals    ", TotalTotalsText},
        {"   S-Index        ", SIndexText},
        {"   Showalter      ", ShowalterText},
        {"   Steinbeck      ", SteinbeckText},
        {"   Darkow-Index   ", DarkowIndexText},
        {"   KO-Index       ", KOIndexText},
    }};
    for (std::size_t n = 0; n < 6; ++n) {
        Rgb color{};
        std::string rating, value;
        kIndices[n].second(t, color, rating, value);
        Line(left[n], kBlack);
        // The Steinbeck line shows only its rating; it is recognised by its function.
        const bool steinbeck = kIndices[n].second == SteinbeckText;
        Append(kIndices[n].first + (steinbeck ? rating : value + " : " + rating), color.ToBgr());
    }
}

// ---- Gust estimate --------------------------------------------------------------------------

bool GustEstimatePossible(const TTemp& t) { return HaveStdT(t, 2) && HaveStdT(t, 4); }

void MaxWindText(const TTemp& t) {
    SoundingTextBlue(GetLangText(1627));
    if (!GustEstimatePossible(t)) {
        Line(GetLangText(kNoGustLevelsText), kRed);
        return;
    }
    // Compares the 850 hPa temperature, brought dry-adiabatically to 1000 hPa, with the 500 hPa
    // temperature brought down its moist adiabat to 1000 hPa.
    const double t1 = (273.15 + t.StdT[2]) * std::pow(1000.0 / 850.0, 0.286) - 273.15;
    const double t2 = MoistAdiabat(Hpa(500), Celsius(t.StdT[4]), Hpa(1000));
    if (t2 == kMissingFormula) return;
    double dT = t1 - t2;
    // Writes nothing more unless the difference is positive.
    if (!(dT > 0)) return;
    // Differences over 10 are cut by a tenth. For example, 12 becomes 10.8, and 3.88 times 10.8
    // gives "42 kt".
    if (dT > 10) dT *= 0.9;
    Line(GetLangText(1628) + Real2Str(t2, 5, 1) + " " + kDeg + "C    ", kRed);
    Line(GetLangText(1629) + Real2Str(3.88 * dT, 3, 0) + " kt", kRed);
}

// ---- Condensation level and level of free convection ----------------------------------------

bool SurfaceCondensationLevel(const TTemp& t, double& p, double& temp, double& heightM) {
    // Fails without the ground, without a ground dew point, or without a condensation pressure
    // above 1 hPa. The height comes from Thickness between the ground and that level.
    if (!SoundingHasGround(t)) return false;
    const double t1 = GetLevelTemp(t, 1), td1 = GetLevelDewpoint(t, 1), p1 = GetLevelPressure(t, 1);
    if (DewpointMissing(t1, td1)) return false;
    KgPerKg w(0);
    Hpa pl(0);
    Celsius tl(0);
    CalcLCL(w, pl, tl, Hpa(p1), Celsius(t1), Celsius(td1));
    if (pl.v == kMissingFormula || !(pl.v > 1)) return false;
    p = pl.v;
    temp = tl.v;
    heightM = Thickness(Hpa(p1), Celsius(t1), Celsius(td1), pl, tl, tl);
    return true;
}

namespace {

// The condensation level and the level of free convection share one label column.
std::string LevelLabel(const std::string& text) {
    const std::size_t width =
        std::max(Trim(GetLangText(1630)).size(), Trim(GetLangText(6107)).size() + std::string("  LFC").size());
    return PadRightChar(text, ' ', static_cast<int>(width) + 2);
}

// The condensation level's height above ground as printed: hundreds of feet or tens of metres.
int PrintedLclHeight(double heightM) {
    // Example: 1234 m gives 4000 ft, or 1230 m.
    return Feet() ? Round(heightM * 3.2808 / 100) * 100 : Round(heightM / 10) * 10;
}

}  // namespace

void CondensationLevelText(const TTemp& t) {
    double p = 0, tl = 0, z = 0;
    // Writes nothing when there is no condensation level.
    if (!SurfaceCondensationLevel(t, p, tl, z)) return;
    BoldLine(LevelLabel(Trim(GetLangText(1630))), kBlack);
    if (Feet())
        Append(Int2Str(PrintedLclHeight(z), 5) + " ft GND  ", kGreen);
    else
        Append(Int2Str(PrintedLclHeight(z), 5) + "  m GND  ", kGreen);
    Append(Int2Str(Round(p), 4) + " hPa", kGreen);
}

bool LevelOfFreeConvection(const TTemp& t, double& p, double& temp) {
    double pl = 0, tl = 0, z = 0;
    if (!SurfaceCondensationLevel(t, pl, tl, z)) return false;
    double te = 0, td = 0;
    if (!TempAtPressure(t, te, td, pl)) return false;
    double tk = tl + 273.15, pp = pl, dp = 1.0;
    // When the sounding at the condensation level is not warmer than the parcel, that level is the
    // level of free convection.
    bool warm = te <= tl;
    if (warm) {
        p = pl;
        temp = tl;
        return true;
    }
    bool crossed = false;
    // Climbs the moist adiabat in pressure steps of dp, starting at 1 hPa. BisectStep updates dp
    // and warm from the sounding and parcel temperatures. The search ends at a crossing within 0.1
    // K, and fails on zero pressure, a missing formula, leaving the sounding, a vanishing step or
    // 20000 steps.
    for (int step = 0; step < 20000; ++step) {
        pp -= dp;
        if (!(pp > 0)) return false;
        // The relative pressure change over the step is taken at its midpoint: going from 900 to
        // 899 hPa gives -1/899.5.
        const double tNew = MoistAdiabatStep(Kelvin(tk), Hpa(pp), -dp / (pp + dp / 2));
        if (tNew == kMissingFormula) return false;
        tk = tNew;
        if (!TempAtPressure(t, te, td, pp)) return false;  // left the sounding
        const double tp = tk - 273.15;
        BisectStep(dp, warm, te, tp);
        crossed = crossed || warm;
        if (crossed && std::fabs(tp - te) < 0.1) {
            p = pp;
            temp = tp;
            return true;
        }
        if (std::fabs(dp) < 1e-6) return false;
    }
    return false;
}

void LfcText(TTemp& t, Canvas* canvas, int mode) {
    if (t.LevelCount < 1) return;
    // the surface parcel needs the ground
    if (!SoundingHasGround(t)) {
        BoldLine(LevelLabel(Trim(GetLangText(1630))), kBlack);
        Append(GroundMissingText(t), kRed);
        return;
    }
    CondensationLevelText(t);
    double p = 0, tp = 0;
    if (!LevelOfFreeConvection(t, p, tp)) {
        // the search rises from the condensation level and stops at a gap in the levels
        double pl = 0, tl = 0, zl = 0, below = 0, above = 0;
        SurfaceCondensationLevel(t, pl, tl, zl);
        // Reports the first gap that cannot be bridged and whose upper level is above the
        // condensation level; otherwise no free-convection line is written.
        for (int i = 2; i <= t.LevelCount; ++i) {
            below = GetLevelPressure(t, i - 1);
            above = GetLevelPressure(t, i);
            if (above >= pl || LayerBridgeable(below, above)) continue;
            BoldLine(LevelLabel(Trim(GetLangText(6107)) + "  LFC"), kBlack);
            Append(LevelGapText(below, above), kRed);
            DisplayForm().Leerzeile();
            break;
        }
        return;
    }
    const double gnd = HeightM(t, p) - t.Elevation;
    // The two heights come from different integrations; the free-convection
    // level is never printed below the condensation level it starts from.
    double pl = 0, tl = 0, zl = 0;
    SurfaceCondensationLevel(t, pl, tl, zl);
    BoldLine(LevelLabel(Trim(GetLangText(6107)) + "  LFC"), kBlack);
    // The height is truncated, not rounded. For example, a printed condensation level of 1200 m
    // and 1195 m here give 1200.
    if (Feet())
        Append(Int2Str(std::max(TruncToInt(gnd * 3.2808 / 100, 0) * 100, PrintedLclHeight(zl)), 5) + " ft GND  ", kGreen);
    else
        Append(Int2Str(std::max(TruncToInt(gnd / 10, 0) * 10, PrintedLclHeight(zl)), 5) + "  m GND  ", kGreen);
    Append(Int2Str(Round(p), 4) + " hPa", kGreen);
    DisplayForm().Leerzeile();
    // Only mode 1 draws and continues the ascent.
    if (mode != 1) return;
    if (canvas) {
        double pl = 0, tl = 0, zl = 0;
        SurfaceCondensationLevel(t, pl, tl, zl);
        std::int32_t x = 0, y = 0;
        canvas->SetPen(MixingRatioColor());
        SoundingToXY(t, x, y, tl, pl);
        canvas->MoveTo(x, y);
        // Draws the moist adiabat from the condensation level in 10 hPa steps, ends it at the
        // free-convection level and circles that point. FreeParcelAscent is still called when
        // there is no canvas.
        for (double q = pl - 10; q > p; q -= 10) {
            SoundingToXY(t, x, y, MoistAdiabat(Hpa(pl), Celsius(tl), Hpa(q)), q);
            canvas->LineTo(x, y);
        }
        SoundingToXY(t, x, y, tp, p);
        canvas->LineTo(x, y);
        canvas->Ellipse(x - 3, y - 3, x + 4, y + 4);
    }
    FreeParcelAscent(t, canvas, mode, p, tp);
}

// ---- Sun times ------------------------------------------------------------------------------

void SunshineText(const TTemp& t, int mode) {
    // The title is written only in modes below 2, and the cloud line only when it is longer than
    // 70 characters.
    if (mode < 2) SoundingTextBlue(GetLangText(1631));
    if (t.CloudLine.size() > 70) Line(t.CloudLine, kGreen);
    SunshineDurationText(t, 2);
}

void SunshineDurationText(const TTemp& t, int mode) {
    std::string line = "NIL";
    // the times as clock readings, the day length in hours and minutes, as the sun-and-moon window
    // writes them (the values are kept as hh.mm)
    auto clock = [](double hhmm) { return HourMinClockText(HourMinToDecimal(hhmm)); };
    // 99 marks a missing time; a day length of 24 or more also gives "NIL".
    if (t.Sunrise != 99.0 && t.Sunset != 99.0 && t.DayLength != 99.0 && t.DayLength < 24)
        line = GetLangText(1632) + " " + clock(t.Sunrise) + " UTC  " + GetLangText(1633) + " " +
               clock(t.Sunset) + " UTC  " + "SSD " + clock(t.DayLength) + GetLangText(710);
    // From mode 2 the line is appended to its own title line; otherwise it gets a line of its own.
    if (mode >= 2) {
        SoundingTextBlue(GetLangText(1635));
        Append("  " + line, kGreen);
    } else {
        SoundingTextBlue(GetLangText(1634));
        Line(line, kGreen);
    }
}


}  // namespace nv
