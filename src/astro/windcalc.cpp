/*
 * Computes the wind-profile table and the wind-sea texts behind the two calculator windows.
 * WindProfileLines gets a roughness length from SurfaceRoughness; for class 1 this is iterated
 * from the wind by CharnockRoughness. For each output height it takes the mean wind from
 * ProfileMeanWind and the gust from ProfileGust, and writes both in four units. WindSeaTexts
 * formats the result of WaveFromFetch, and FetchStep gives the fetch field's step.
 */
#include "astro/windcalc.h"

#include <algorithm>
#include <cmath>

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"

namespace nv {

namespace {
// Roughness lengths in metres by class. The 0.0 at index 1 is never read, because SurfaceRoughness
// computes that class from the wind.
constexpr double kRoughness[kSurfaceClassCount] = {0.0002, 0.0, 0.0024, 0.03, 0.055,
                                                   0.1,    0.2, 0.4,    0.8,  1.6};
constexpr double kCharnock = 0.00030185600652661636;  // 0.0185 * 0.4^2 / 9.806
}  // namespace

double CharnockRoughness(double uMps, double zr) {
    // Starting value, returned unchanged for winds below 1 m/s.
    double z0 = 2e-05;
    if (uMps < 1) return z0;
    // z0 sits on both sides through the logarithm, so this is a fixed-point iteration. It stops
    // once the change relative to the mean of old and new value is under 1 %, or after 101 passes.
    for (int pass = 0; pass < 101; ++pass) {
        const double l = std::log(zr / z0);
        const double next = kCharnock * (uMps / l) * (uMps / l);
        const double change = std::fabs(z0 - next) * 2.0 / (z0 + next);
        z0 = next;
        if (change < 0.01) break;
    }
    return z0;
}

double SurfaceRoughness(int classIndex, double speedKt, double zr) {
    classIndex = std::clamp(classIndex, 0, kSurfaceClassCount - 1);
    // Dividing by 1.944 turns knots into m/s: 20 kt gives about 10.3 m/s.
    if (classIndex == 1) return CharnockRoughness(speedKt / 1.944, zr);
    return kRoughness[classIndex];
}

int ProfileMeanWind(double h, double z0, double zr, int s, double speedKt) {
    // Neutral example (s = 0) with h = 200, zr = 10, z0 = 0.1 and 20 kt: ln 2000 / ln 100 = 7.60 /
    // 4.61 = 1.65, giving 33 kt. With s = 1, the term s*h/150 adds 1 kt at 150 m.
    const double u = (std::log(h / z0) - s) * speedKt / (std::log(zr / z0) - s) + s * h / 150.0;
    return std::max(0, RoundHalfEven(u, 0));
}

int ProfileGust(int u, double h, double z0, int s) {
    // Below 5 kt the gust equals the mean; this also keeps u - 4 positive inside the logarithm
    // below.
    if (u < 5) return u;
    const double g = 1.0 + (0.3013 * std::log(990.0 / (u - 4)) + 1.42) / std::log(h / z0);
    // The gust factor g falls with height as ln(h/z0) grows. The last factor lowers the gust by
    // s/10 times (60 - u)/60 in stable air and raises it in unstable air.
    return std::max(0, RoundHalfEven(g * u * (1.0 - (s / 10.0) * (60.0 - u) / 60.0), 0));
}

bool WindProfileLines(std::vector<std::string>& lines, double speedKt, double zr, int classIndex, int s) {
    // The negated range test also rejects a NaN speed.
    if (!(speedKt >= 0 && speedKt <= kMaxWindKt)) return false;
    const double z0 = SurfaceRoughness(classIndex, speedKt, zr);
    if (!(std::log(zr / z0) - s >= kMinProfileDivisor)) return false;
    const std::string header = " m      km/h      m/s      kt      mph";
    lines.push_back(GetLangText(1711));
    lines.push_back(header);
    lines.push_back(" ");
    for (int h : kProfileHeights) {
        const int u = ProfileMeanWind(h, z0, zr, s, speedKt);
        const int g = ProfileGust(u, h, z0, s);
        std::string line = Int2Str(h, 4);
        // The null entry stands for knots, written unconverted. Each cell is mean and gust joined
        // by a slash.
        for (int (*conv)(int) : {KtToKmh, KtToMps, static_cast<int (*)(int)>(nullptr), KtToMph}) {
            const int cu = conv ? conv(u) : u, cg = conv ? conv(g) : g;
            line += Int2Str(cu, 5) + "/" + Int2Str(cg, 3);
        }
        lines.push_back(line);
    }
    lines.push_back(" ");
    lines.push_back(header);
    return true;
}

bool WindSeaTexts(double fetchKm, double durationH, double windKt, std::string& heightText,
                  std::string& periodText) {
    double height = 0.0, period = 0.0;
    if (!WaveFromFetch(height, period, fetchKm, durationH, windKt)) {
        heightText = periodText = "-";
        return false;
    }
    periodText = std::to_string(RoundHalfEven(period, 0)) + "s";
    heightText = Real2Str(height, 3, 1) + "m";
    return true;
}

// Steps grow with the value. Moving up tests strict limits and moving down inclusive ones, so at
// 100 the field steps up by 20 to 120 but down by 10 to 90. An unchanged value counts as moving
// down.
int FetchStep(int v, int previous) {
    if (v > previous) {
        if (v < 50) return 5;
        if (v < 100) return 10;
        if (v < 200) return 20;
        if (v < 500) return 50;
        if (v < 1000) return 100;
        return 500;
    }
    if (v <= 10) return 5;
    if (v <= 100) return 10;
    if (v <= 200) return 20;
    if (v <= 500) return 50;
    if (v <= 1000) return 100;
    return 500;
}

}  // namespace nv
