/*
 * Diagnoses a sounding's cloud layers by stepping up from the ground pressure one hPa at a time,
 * rating each step by its humidity over ice, then writes a short report. Diagnose stores the layer
 * lists, the three range covers, the sunshine factor and the cloud text in the sounding. Report
 * and GapLines only read them, so CloudLayersText diagnoses first and reuses the result while
 * CloudLayerCount stays nonzero.
 */
#include "upperair/tclouds.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "upperair/tconvect.h"
#include "upperair/tsoundtext.h"

namespace nv {

namespace {

constexpr std::uint32_t kGreen = 0x008000;  // BGR
constexpr std::uint32_t kRed = 0x0000FF;
constexpr int kNoCloudAboveText = 8750;

// Kinds 3, 2 and 1 mean the 99, 85 and 75 % thresholds. A layer entry of pressure and kind is
// appended only where the kind differs from the step before, starting from kind 0, so clear air at
// the ground adds no entry.
void Diagnose(TTemp& t) {
    FreeLevelList(t.CloudA);
    FreeLevelList(t.CloudB);
    t.CloudLayerCount = 0;
    const int surface = RoundHalfEven(GetLevelPressure(t, 1), 0);
    const double pTop = GetLevelPressure(t, t.LevelCount);
    double temp = GetLevelTemp(t, 1);
    t.CloudBase = t.CloudTop = 9999.0;
    std::array<int, 3> levels{}, sums{};
    int previous = 0;
    int p = surface;
    do {
        // Pressures above 800 hPa are the low range, above 400 hPa the middle, the rest high.
        const std::size_t range = p > 800 ? 0 : p > 400 ? 1 : 2;
        ++levels[range];
        double tt = 0, td = 0;
        int kind = 0;
        if (TempAtPressure(t, tt, td, p)) {
            temp = tt;
            kind = CloudKindAt('O', tt, td) ? 3 : CloudKindAt('B', tt, td) ? 2 : CloudKindAt('S', tt, td) ? 1 : 0;
        } else if (p < surface && p > pTop) {
            // inside a gap: counted neither as cloud nor as clear air
            kind = kCloudKindUnknown;
            // Taken out of its range's count, so a gap does not thin that range's cover.
            --levels[range];
        }
        // Kinds are summed, not counted, so a kind-3 step weighs three times; the cover computed
        // below is capped at 100 %.
        if (kind > 0) {
            if (t.CloudBase == 9999.0) t.CloudBase = p;
            t.CloudTop = p;
            sums[range] += kind;
        }
        if (kind != previous) {
            ++t.CloudLayerCount;
            AppendLevelValue(1, t.CloudA, p);
            AppendLevelValue(1, t.CloudB, kind);
            previous = kind;
        }
        --p;
    } while (temp > -90 && p >= pTop);
    // A cloudless column still gets one layer, of kind 4 at the ground, so the list is never empty
    // and the diagnosis is not repeated.
    if (t.CloudLayerCount == 0) {
        t.CloudLayerCount = 1;
        AppendLevelValue(1, t.CloudA, surface);
        AppendLevelValue(1, t.CloudB, 4);
    }
    std::array<int, 3> cover{};
    for (std::size_t r = 0; r < 3; ++r)
        cover[r] = levels[r] > 0 ? std::min(100, RoundHalfEven(100.0 * sums[r] / levels[r], 0)) : 0;
    t.LowCover = static_cast<std::uint16_t>(cover[0]);
    t.MiddleCover = static_cast<std::uint16_t>(cover[1]);
    t.HighCover = static_cast<std::uint16_t>(cover[2]);
    // Worked: covers of 50, 0 and 100 % give 70 * 100 / 100 = 70, then 70 * 70 / 100 = 49.
    t.SunshineFactor = RoundHalfEven((100 - 0.6 * cover[0]) * (100 - 0.5 * cover[1]) / 100 * (100 - 0.3 * cover[2]) / 100, 0);
    static const char* const kNames[3] = {"Cl ", "Cm ", "Ch "};
    t.CloudText.clear();
    // Oktas use integer division: 50 % is written 4/8, and 10 % is still listed, as 0/8.
    for (std::size_t r = 0; r < 3; ++r)
        if (cover[r] > 0) t.CloudText += kNames[r] + std::to_string(cover[r] * 8 / 100) + "/8 ";
}

// The gaps of the diagnosed layers, one line each.
void GapLines(const TTemp& t) {
    // Each gap line runs from one hPa below the first unknown step to where the next layer starts,
    // or to the top level when the unknown layer is the last.
    for (int i = 1; i <= t.CloudLayerCount; ++i)
        if (GetCloudLayerValueB(t, i) == kCloudKindUnknown)
            DisplayForm().StoreText(LevelGapText(GetCloudLayerValueA(t, i) + 1,
                                                 i < t.CloudLayerCount ? GetCloudLayerValueA(t, i + 1)
                                                                       : GetLevelPressure(t, t.LevelCount)),
                                    kRed);
}

void Report(const TTemp& t, bool section) {
    TDisplayForm& w = DisplayForm();
    if (!section) WriteTitleLine(t.Header);
    SoundingTextBlue(GetLangText(1656));
    if (t.CloudBase != 9999.0 && t.CloudTop != 9999.0) {
        std::string base, top;
        double ft = 0;
        // a base at the surface level is fog or cloud on the ground
        if (SoundingHasGround(t) && t.CloudBase >= RoundHalfEven(GetLevelPressure(t, 1), 0)) {
            w.StoreText(GetLangText(1657), kGreen);
        } else {
            FormatHeightText(t, 1, t.CloudBase, base, ft);
            w.StoreText(GetLangText(1658) + base, kGreen);
        }
        w.AppendText("  " + t.CloudText, kGreen);
        FormatHeightText(t, 1, t.CloudTop, top, ft);
        w.StoreText(GetLangText(1659) + top, kGreen);
    } else if (!SoundingHasGround(t)) {
        // Nothing below the lowest level was looked at: low cloud may be there all the same.
        w.StoreText(GetLangText(1660) + " " + GetLangText(kNoCloudAboveText) + " " + LowestLevelText(t), kGreen);
    } else if (!CloudLayersHaveGap(t)) {
        w.StoreText(GetLangText(1660), kGreen);
    }
    // cloud in a gap is unknown: no "no cloud" for the column
    GapLines(t);
    if (!section) SunshineText(t, 0);
}

}  // namespace

bool CloudLayersHaveGap(const TTemp& t) {
    for (int i = 1; i <= t.CloudLayerCount; ++i)
        if (GetCloudLayerValueB(t, i) == kCloudKindUnknown) return true;
    return false;
}

bool CloudKindAt(char letter, double temp, double dewpoint) {
    const std::optional<double> rh = RelHumidityIce(Celsius(temp), Celsius(dewpoint));
    // A humidity that cannot be computed gives no cloud of any kind.
    if (!rh) return false;
    switch (letter) {
        case 'O': return *rh >= 99;
        case 'B': return *rh >= 85;
        case 'S': return *rh >= 75;
        default: return false;
    }
}

void CloudLayersText(TTemp& t, int mode) {
    if (t.LevelCount < 1) return;
    if (t.CloudLayerCount == 0) Diagnose(t);
    if (mode != 3) Report(t, mode == kCloudSection);
}

void CloudLayersTextDefault(TTemp& t) { CloudLayersText(t, 1); }

}  // namespace nv
