#include "upperair/tlevelcheck.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <tuple>

#include "archive/decodelog.h"
#include "archive/textlines.h"
#include "foundation/dlingua.h"
#include "foundation/dmath.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"

namespace nv::levelcheck {

namespace {

using textlines::TrimRight;

constexpr double kReaderGasFactor = 29.26530612244898;      // Rd / g of the reader

// Line number (1-based) of the line that starts at byte offset pos.
std::int64_t LineNumberAt(const std::string& nativePath, std::int64_t pos) {
    std::ifstream in(nativePath, std::ios::binary);
    std::int64_t line = 1;
    char buffer[65536];
    while (pos > 0 && in) {
        in.read(buffer, static_cast<std::streamsize>(std::min<std::int64_t>(pos, sizeof buffer)));
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        line += std::count(buffer, buffer + got, '\n');
        pos -= got;
    }
    return line;
}

}  // namespace

double StandardHeightOf(double p) { return StandardAltitudeFt(p) / 3.2808; }

// Height of stored level i from the level below it, as the reader integrates it.
double IntegratedHeight(const TTemp& t, int i) {
    const double pl = GetLevelPressure(t, i - 1), zl = GetLevelHeight(t, i - 1);
    const double tv = (GetLevelVirtualTemp(t, i - 1) + GetLevelVirtualTemp(t, i)) / 2.0;
    return zl - kReaderGasFactor * (tv + 273.15) * std::log(GetLevelPressure(t, i) / pl);
}

// Height of a lowest level without one: the station's, unless its pressure lies aloft.
double LowestLevelHeight(const TTemp& t, double p) {
    return PressureAloft(p, t.Elevation) ? StandardHeightOf(p) : t.Elevation;
}

// "path line N: reason "word" (header)" in the program's log.
void LogReaderLine(const std::string& path, const TTemp& t, std::int64_t position, int reason,
                   const std::string& word) {
    if (path.empty()) return;  // a sounding judged, not read from a file
    std::string text = path + " " + GetLangText(6100) + " " + std::to_string(LineNumberAt(NativePath(path), position)) +
                       ": " + GetLangText(reason);
    if (!word.empty()) text += " \"" + word + "\"";
    DecodeLog(text + " (" + TrimRight(t.Header) + ")");
}

namespace {

// The order that puts the levels in falling pressure, keeping levels of equal
// pressure as they came; empty when they already are in that order.
template <typename Pressures>
std::vector<std::size_t> PressureOrder(const Pressures& pressures) {
    bool sorted = true;
    for (std::size_t i = 1; i < pressures.size() && sorted; ++i) sorted = pressures[i] <= pressures[i - 1];
    if (sorted) return {};
    std::vector<std::size_t> order(pressures.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return pressures[a] > pressures[b]; });
    return order;
}

template <typename List>
void Reorder(List& list, const std::vector<std::size_t>& order) {
    List sorted;
    sorted.reserve(list.size());
    for (std::size_t i : order) sorted.push_back(list[i]);
    list = std::move(sorted);
}

template <typename List>
void EraseAt(List& list, std::size_t i) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

void EraseTempLevel(TTemp& t, std::vector<LevelSource>& src, std::size_t i) {
    for (TLevelList* l : {&t.Pressure, &t.Height, &t.Temp, &t.Dewpoint}) EraseAt(*l, i);
    EraseAt(src, i);
    t.LevelCount = t.HeightCount = static_cast<std::int32_t>(t.Pressure.size());
}

// The height that half a unit of the last written digit of level i's pressure
// leaves open (some 6 m at 700 hPa for a pressure in whole hPa).
double OpenHeight(const TTemp& t, const std::vector<LevelSource>& src, std::size_t i) {
    const Hpa p(src[i].pressure);
    const double tv = VirtualTemp(Celsius(t.Temp[i] / 10.0), Celsius(t.Dewpoint[i] / 10.0), p);
    return kReaderGasFactor * (tv + 273.15) * src[i].pressureStep / p.v;
}

// How the height difference of a layer fits its hypsometric thickness.
struct LayerFit {
    double misfit = 0;  // height difference less thickness, m
    double tolerance = 0;
    double ratio = 0;   // |misfit| in tolerances
    bool fits = true;
};

// The layer from level a up to level b (0-based, b above a), through the
// levels between them whose heights the reader integrated (their temperatures
// count; levels between with heights of the file are left out). Pressures as written.
LayerFit FitLayer(const TTemp& t, const std::vector<LevelSource>& src, std::size_t a, std::size_t b) {
    const auto at = [&](std::size_t i) {
        return std::tuple{Hpa(src[i].pressure), Celsius(t.Temp[i] / 10.0), Celsius(t.Dewpoint[i] / 10.0)};
    };
    double thickness = 0;
    std::size_t low = a;
    for (std::size_t i = a + 1; i <= b; ++i) {
        if (i != b && !src[i].integrated) continue;
        const auto [p1, t1, d1] = at(low);
        const auto [p2, t2, d2] = at(i);
        thickness += Thickness(p1, t1, d1, p2, t2, d2);
        low = i;
    }
    const double rise = t.Height[b] - t.Height[a];
    const double tolerance =
        kThicknessSlackM + kThicknessSlackShare * std::fabs(thickness) + OpenHeight(t, src, a) + OpenHeight(t, src, b);
    LayerFit f;
    f.misfit = rise - thickness;
    f.tolerance = tolerance;
    f.ratio = std::fabs(f.misfit) / tolerance;
    f.fits = rise >= 0 && f.ratio <= 1.0;
    return f;
}

// A chain of levels may step over this many levels less one.
constexpr std::size_t kChainStep = 8;

// The levels (0-based) whose heights the file gives and that contradict the
// others: the longest chain of them whose layers all fit stays, of chains of
// one length the one that fits best. When no two of them fit, which are wrong
// cannot be told: none is named, and undecided is set.
std::vector<std::size_t> ContradictingLevels(const TTemp& t, const std::vector<LevelSource>& src, bool& undecided) {
    undecided = false;
    std::vector<std::size_t> given;
    for (std::size_t i = 0; i < src.size(); ++i)
        if (!src[i].integrated) given.push_back(i);
    const std::size_t n = given.size();
    bool all = true;
    for (std::size_t k = 1; k < n && all; ++k) all = FitLayer(t, src, given[k - 1], given[k]).fits;
    if (all) return {};
    std::vector<std::size_t> length(n, 1);
    std::vector<double> cost(n, 0.0);
    std::vector<std::ptrdiff_t> from(n, -1);
    for (std::size_t m = 1; m < n; ++m) {
        for (std::size_t j = m > kChainStep ? m - kChainStep : 0; j < m; ++j) {
            const LayerFit f = FitLayer(t, src, given[j], given[m]);
            if (!f.fits) continue;
            if (length[j] + 1 > length[m] || (length[j] + 1 == length[m] && cost[j] + f.ratio < cost[m])) {
                length[m] = length[j] + 1;
                cost[m] = cost[j] + f.ratio;
                from[m] = static_cast<std::ptrdiff_t>(j);
            }
        }
    }
    std::size_t best = 0;
    for (std::size_t m = 1; m < n; ++m)
        if (length[m] > length[best] || (length[m] == length[best] && cost[m] < cost[best])) best = m;
    if (length[best] <= 1) {
        undecided = true;
        return {};
    }
    std::vector<bool> keep(n, false);
    for (std::ptrdiff_t k = static_cast<std::ptrdiff_t>(best); k >= 0; k = from[static_cast<std::size_t>(k)])
            keep[static_cast<std::size_t>(k)] = true;
    std::vector<std::size_t> out;
    for (std::size_t k = 0; k < n; ++k)
        if (!keep[k]) out.push_back(given[k]);
    return out;
}

// Why level i does not fit, with its word. A wrong height moves the layers
// below and above it by the same metres in opposite senses; a wrong
// temperature makes both too thick or both too thin. A level at either end
// has one layer only, which cannot tell.
int ContradictionReason(const TTemp& t, const std::vector<LevelSource>& src, const std::vector<std::size_t>& dropped,
                        std::size_t i, std::string& word) {
    const auto kept = [&](std::size_t k) {
        return !src[k].integrated && std::find(dropped.begin(), dropped.end(), k) == dropped.end();
    };
    std::ptrdiff_t below = static_cast<std::ptrdiff_t>(i) - 1;
    while (below >= 0 && !kept(static_cast<std::size_t>(below))) --below;
    std::size_t above = i + 1;
    while (above < src.size() && !kept(above)) ++above;
    word = src[i].word;
    if (below < 0 || above >= src.size()) return kLevelContradicts;
    const LayerFit lo = FitLayer(t, src, static_cast<std::size_t>(below), i);
    const LayerFit hi = FitLayer(t, src, i, above);
    if (std::fabs(lo.misfit + hi.misfit) <= std::min(lo.tolerance, hi.tolerance)) {
        word = src[i].heightWord;
        return kHeightContradicts;
    }
    if ((lo.misfit > 0) == (hi.misfit > 0)) {
        word = src[i].tempWord;
        return kTempContradicts;
    }
    return kLevelContradicts;
}

// Levels whose heights or temperatures contradict the levels next to them are
// dropped and logged (their positions go to contradicted when given); true when
// any was. Where no two levels fit, all stay, logged and counted as contradicted.
bool DropContradictingLevels(const std::string& path, TTemp& t, std::vector<LevelSource>& src,
                             std::vector<std::int64_t>* contradicted) {
    // of two levels of one pressure kept for want of telling which is wrong, neither goes here
    const auto twin = [&](std::size_t i) {
        return (i > 0 && src[i - 1].pressure == src[i].pressure) ||
               (i + 1 < src.size() && src[i + 1].pressure == src[i].pressure);
    };
    bool undecided = false;
    std::vector<std::size_t> dropped = ContradictingLevels(t, src, undecided);
    if (undecided) {
        // every level with a height of the file stays; the merge may take another copy's
        std::string words;
        for (std::size_t i = 0; i < src.size(); ++i) {
            if (src[i].integrated) continue;
            words += (words.empty() ? "" : " / ") + src[i].word + " " + src[i].heightWord;
            if (contradicted) contradicted->push_back(src[i].position);
        }
        LogReaderLine(path, t, src.front().position, kLevelsUndecided, words.substr(0, 60));
    }
    dropped.erase(std::remove_if(dropped.begin(), dropped.end(), twin), dropped.end());
    for (std::size_t i : dropped) {
        std::string word;
        const int reason = ContradictionReason(t, src, dropped, i, word);
        LogReaderLine(path, t, src[i].position, reason, word);
        if (contradicted) contradicted->push_back(src[i].position);
    }
    for (auto i = dropped.rbegin(); i != dropped.rend(); ++i) EraseTempLevel(t, src, *i);
    return !dropped.empty();
}

// Potential temperature of a stored level, K, from its pressure as written.
double LevelTheta(const TTemp& t, const std::vector<LevelSource>& src, std::size_t i) {
    return (t.Temp[i] / 10.0 + 273.15) * std::pow(1000.0 / src[i].pressure, 0.286);
}

// True when the layer from level j up to level j + 1 loses more potential
// temperature than a real sounding does: more than kSpikeThetaK aloft, more
// than kGroundThetaFallK above the lowest level (a desert's surface layer).
bool UnstableLayer(const TTemp& t, const std::vector<LevelSource>& src, std::size_t j) {
    if (src[j].pressure == src[j + 1].pressure) return false;  // two levels of one pressure are judged as such
    const double fall = LevelTheta(t, src, j) - LevelTheta(t, src, j + 1);
    return fall > (j == 0 ? kGroundThetaFallK : kSpikeThetaK);
}

// The first unstable layer from level `from` on; src.size() when none.
std::size_t FirstUnstableLayer(const TTemp& t, const std::vector<LevelSource>& src, std::size_t from) {
    for (std::size_t j = from; j + 1 < src.size(); ++j)
        if (UnstableLayer(t, src, j)) return j;
    return src.size();
}

// What is left of the levels without level i, one end of the layer from level
// j up: clean when no layer near the end left is unstable any more; misfit sums
// the thickness misfits (in tolerances) of the layers between the levels with
// heights of the file from the one below that end to the one above it; NaN when
// fewer than two such levels are there.
struct Removal {
    bool clean = false;
    bool fits = true;
    double misfit = std::numeric_limits<double>::quiet_NaN();
};

Removal TryRemoval(const TTemp& t, const std::vector<LevelSource>& src, std::size_t i, std::size_t j) {
    TTemp rest = t;
    std::vector<LevelSource> restSrc = src;
    EraseTempLevel(rest, restSrc, i);
    Removal r;
    const std::size_t n = restSrc.size();
    r.clean = true;
    for (std::size_t k = j > 2 ? j - 2 : 0; k + 1 < n && k <= j + 1 && r.clean; ++k)
        r.clean = !UnstableLayer(rest, restSrc, k);
    std::size_t a = j > 0 ? j - 1 : 0;
    while (a > 0 && restSrc[a].integrated) --a;
    std::size_t b = std::min(j + 1, n - 1);
    while (b + 1 < n && restSrc[b].integrated) ++b;
    std::size_t prev = n;
    for (std::size_t k = a; k <= b; ++k) {
        if (restSrc[k].integrated) continue;
        if (prev != n) {
            const LayerFit f = FitLayer(rest, restSrc, prev, k);
            r.misfit = (std::isnan(r.misfit) ? 0.0 : r.misfit) + f.ratio;
            r.fits = r.fits && f.fits;
        }
        prev = k;
    }
    return r;
}

// Which of levels j and j + 1, the two ends of an unstable layer, is wrong:
// the one whose removal leaves the layers around consistent where the other's
// does not, or, where both do, the one whose removal fits the heights of the
// file clearly better. src.size() when that cannot be told.
std::size_t WrongEnd(const TTemp& t, const std::vector<LevelSource>& src, std::size_t j) {
    const Removal lower = TryRemoval(t, src, j, j);
    const Removal upper = TryRemoval(t, src, j + 1, j);
    if (lower.clean != upper.clean) return lower.clean ? j : j + 1;
    if (!lower.clean || std::isnan(lower.misfit) || std::isnan(upper.misfit)) return src.size();
    const auto clearlyBetter = [](const Removal& a, const Removal& b) {
        return a.fits && (!b.fits || b.misfit > 2.0 * a.misfit + 0.5);
    };
    if (clearlyBetter(lower, upper)) return j;
    if (clearlyBetter(upper, lower)) return j + 1;
    return src.size();
}

// The levels j and j + 1 for the log: pressure and temperature of each, as written.
std::string BothLevels(const std::vector<LevelSource>& src, std::size_t j) {
    return src[j].word + " " + src[j].tempWord + " / " + src[j + 1].word + " " + src[j + 1].tempWord;
}

// A temperature that alone makes a layer lose potential temperature (an
// absolutely unstable layer, which real soundings do not hold) contradicts the
// levels next to it, whatever the thickness (in a thin layer a wrong
// temperature moves it by less than the pressures' rounding). Of the layer's
// two ends the wrong one is dropped and logged; where that cannot be told both
// stay, the contradiction is logged naming both, and both count as
// contradicted. True when a level was dropped.
bool DropTemperatureSpikes(const std::string& path, TTemp& t, std::vector<LevelSource>& src,
                           std::vector<std::int64_t>* contradicted) {
    bool dropped = false;
    for (std::size_t j = FirstUnstableLayer(t, src, 0); j < src.size(); j = FirstUnstableLayer(t, src, j)) {
        const std::size_t wrong = WrongEnd(t, src, j);
        if (wrong == src.size()) {
            LogReaderLine(path, t, src[j + 1].position, kTempSpikeUndecided, BothLevels(src, j));
            if (contradicted) {
                contradicted->push_back(src[j].position);
                contradicted->push_back(src[j + 1].position);
            }
            ++j;
            continue;
        }
        LogReaderLine(path, t, src[wrong].position, kTempSpike, src[wrong].tempWord);
        if (contradicted) contradicted->push_back(src[wrong].position);
        EraseTempLevel(t, src, wrong);
        dropped = true;
        j = j > 1 ? j - 2 : 0;
    }
    return dropped;
}

// Two levels of one pressure written in whole units (or coarser) that agree
// within what that rounding leaves open: their heights no further apart than
// the two pressures' last digits allow, their temperatures and dew points
// within kTwinTempK. Real soundings give such pairs where two levels less than
// a unit apart (700.5 and 700.0 hPa) were written with one pressure: one
// level, merged quietly.
constexpr double kTwinTempK = 0.5;

bool RoundedTwins(const TTemp& t, const std::vector<LevelSource>& src, std::size_t a) {
    const std::size_t b = a + 1;
    if (src[a].pressure != src[b].pressure || src[a].pressureStep < 0.5 || src[b].pressureStep < 0.5) return false;
    const bool heights = src[a].integrated || src[b].integrated ||
                         std::fabs(t.Height[b] - t.Height[a]) <= OpenHeight(t, src, a) + OpenHeight(t, src, b);
    const double ta = t.Temp[a] / 10.0, tb = t.Temp[b] / 10.0, da = t.Dewpoint[a] / 10.0, db = t.Dewpoint[b] / 10.0;
    const bool noDewA = DewpointMissing(ta, da), noDewB = DewpointMissing(tb, db);
    const bool dew = noDewA == noDewB && (noDewA || std::fabs(da - db) <= kTwinTempK);
    return heights && std::fabs(ta - tb) <= kTwinTempK && dew;
}

// The ground: the lowest level whose height, as written, is the station's (not aloft); src.size() for none.
std::size_t GroundIndex(const TTemp& t, const std::vector<LevelSource>& src) {
    for (std::size_t i = 0; i < src.size(); ++i)
        if (!src[i].integrated && std::fabs(t.Height[i] - t.Elevation) <= kGroundToleranceM &&
            !PressureAloft(t.Pressure[i], t.Elevation))
            return i;
    return src.size();
}

// A ground pressure typed too low (966 hPa as 946) puts the right levels of
// the pressures between below the ground. When every level of a higher
// pressure than the ground's is written above the station, and those levels
// fit the thickness to each other and to the first level above the ground,
// the ground's pressure is the wrong one. Levels written below the station (a
// report's levels under the ground) or whose heights the reader integrated
// leave the ground as it is.
bool GroundPressureContradicted(const TTemp& t, const std::vector<LevelSource>& src, std::size_t ground) {
    if (ground == 0) return false;
    for (std::size_t i = 0; i < ground; ++i)
        if (src[i].integrated || t.Height[i] <= t.Elevation + kGroundToleranceM) return false;
    std::size_t above = ground + 1;
    while (above < src.size() && src[above].integrated) ++above;
    if (above >= src.size()) return false;
    for (std::size_t i = 0; i < ground; ++i)
        if (!FitLayer(t, src, i, i + 1 < ground ? i + 1 : above).fits) return false;
    return true;
}

// Of two levels written with one pressure and other values, the one the levels
// next to them show wrong is dropped and logged; where they cannot tell, both
// stay and the contradiction is logged naming both. True when one was dropped.
bool DropRepeatedPressures(const std::string& path, TTemp& t, std::vector<LevelSource>& src) {
    bool dropped = false;
    for (std::size_t i = 1; i < src.size(); ++i) {
        if (src[i].pressure != src[i - 1].pressure) continue;
        const std::size_t wrong = WrongEnd(t, src, i - 1);
        if (wrong == src.size()) {
            LogReaderLine(path, t, src[i].position, kRepeatedPressureUndecided, BothLevels(src, i - 1));
            continue;
        }
        // the other level of this pressure stands before it in the file or after it
        const std::size_t other = wrong == i ? i - 1 : i;
        LogReaderLine(path, t, src[wrong].position,
                      src[other].position < src[wrong].position ? kRepeatedPressure : kRepeatedPressureAfter,
                      src[wrong].word);
        EraseTempLevel(t, src, wrong);
        dropped = true;
        --i;
    }
    return dropped;
}

}  // namespace

void SettleTempLevels(const std::string& path, TTemp& t, std::vector<LevelSource>& src, std::int64_t sectionAt,
                      std::vector<std::int64_t>* contradicted, std::vector<double>* merged) {
    bool changed = false;
    std::vector<double> written(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) written[i] = src[i].pressure;
    if (const std::vector<std::size_t> order = PressureOrder(written); !order.empty()) {
        for (TLevelList* l : {&t.Pressure, &t.Height, &t.Temp, &t.Dewpoint}) Reorder(*l, order);
        Reorder(src, order);
        LogReaderLine(path, t, sectionAt, kSortedLevels, "");
        changed = true;
    }
    // A level repeating the pressure written for the one before it with the same
    // values is a copy; with other values one of the two is wrong, and both stay
    // until the levels next to them can tell which.
    for (std::size_t i = 1; i < src.size();) {
        const bool same = src[i].pressure == src[i - 1].pressure && t.Temp[i] == t.Temp[i - 1] &&
                          t.Dewpoint[i] == t.Dewpoint[i - 1] &&
                          (src[i].integrated || src[i - 1].integrated || t.Height[i] == t.Height[i - 1]);
        if (!same && !RoundedTwins(t, src, i - 1)) {
            ++i;
            continue;
        }
        if (!same && merged) merged->push_back(src[i].pressure);
        EraseTempLevel(t, src, i);
        changed = true;
    }
    std::size_t ground = GroundIndex(t, src);
    if (ground < src.size() && GroundPressureContradicted(t, src, ground)) {
        LogReaderLine(path, t, src[ground].position, kGroundPressureContradicts, src[ground].word);
        if (contradicted) contradicted->push_back(src[ground].position);
        EraseTempLevel(t, src, ground);
        changed = true;
        ground = GroundIndex(t, src);
    }
    const double groundP = ground < src.size() ? t.Pressure[ground] : 0.0;
    while (!src.empty() && ((groundP > 0 && t.Pressure.front() > groundP) ||
                            (!src.front().integrated && t.Height.front() < t.Elevation - kGroundToleranceM))) {
        LogReaderLine(path, t, src.front().position, kBelowGround, src.front().word);
        EraseTempLevel(t, src, 0);
        changed = true;
    }
    if (DropRepeatedPressures(path, t, src)) changed = true;
    if (DropContradictingLevels(path, t, src, contradicted)) changed = true;
    if (DropTemperatureSpikes(path, t, src, contradicted)) changed = true;
    if (!changed) return;
    for (int i = 1; i <= t.LevelCount; ++i) {
        if (!src[static_cast<std::size_t>(i - 1)].integrated) continue;
        const double z = i == 1 ? LowestLevelHeight(t, GetLevelPressure(t, 1)) : IntegratedHeight(t, i);
        if (std::isfinite(z) && Within(z, kMinHeightM, kMaxHeightM))
            t.Height[static_cast<std::size_t>(i - 1)] = RoundHalfEven(z, 0);
    }
}

namespace {

void EraseWindLevel(TTemp& t, std::vector<WindSource>& src, std::size_t i) {
    for (TLevelList* l : {&t.WindPressure, &t.WindDir, &t.WindSpeed}) EraseAt(*l, i);
    EraseAt(src, i);
    t.WindCount = static_cast<std::int32_t>(t.WindPressure.size());
}

// Height (gpm) of wind level i (0-based): a "G" level's as written, a
// pressure's where the temperature levels reach it; NaN elsewhere.
double WindLevelHeight(const TTemp& t, const std::vector<WindSource>& src, std::size_t i) {
    if (!std::isnan(src[i].height)) return src[i].height;
    const int n = std::min(t.HeightCount, t.LevelCount);
    const double p = t.WindPressure[i];
    double z = 0;
    if (n < 2 || p > GetLevelPressure(t, 1) || p < GetLevelPressure(t, n) || !HeightAtPressure(t, z, p))
        return std::numeric_limits<double>::quiet_NaN();
    return z;
}

// A "G" level whose height lies outside the heights of the wind levels written
// just before and after it, where those two rise, by more than the reader's
// thickness tolerance of the layer between them: a mistyped height that
// sorting by pressure would hide. Such levels are dropped and logged. The
// levels written around a pressure are found on the temperature levels; where
// these do not reach, nothing is checked. Parts of a report written one after
// the other (the levels falling back at a seam) are left as they are.
bool DropMisplacedHeightWinds(const std::string& path, TTemp& t, std::vector<WindSource>& src) {
    const std::size_t n = src.size();
    std::vector<double> height(n);
    for (std::size_t i = 0; i < n; ++i) height[i] = WindLevelHeight(t, src, i);
    std::vector<bool> misplaced(n, false);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double below = height[i - 1], above = height[i + 1], z = height[i];
        if (std::isnan(src[i].height) || std::isnan(below) || std::isnan(above) || below > above) continue;
        const double tolerance = kThicknessSlackM + kThicknessSlackShare * (above - below);
        misplaced[i] = z > above + tolerance || z < below - tolerance;
    }
    bool dropped = false;
    for (std::size_t i = n; i-- > 0;) {
        if (!misplaced[i]) continue;
        LogReaderLine(path, t, src[i].position, kWindHeightOutOfPlace, src[i].word);
        EraseWindLevel(t, src, i);
        dropped = true;
    }
    return dropped;
}

// Two wind levels of one pressure written in whole units whose winds differ,
// by no more than kTwinWindKt (as vectors); the same wind twice is a copy.
constexpr double kTwinWindKt = 10.0;

bool RoundedWindTwins(const TTemp& t, const std::vector<WindSource>& src, std::size_t a) {
    const std::size_t b = a + 1;
    const auto whole = [&](std::size_t i) {
        return std::isnan(src[i].height) && src[i].word.find('.') == std::string::npos;
    };
    if (!whole(a) || !whole(b) || (t.WindDir[a] == t.WindDir[b] && t.WindSpeed[a] == t.WindSpeed[b])) return false;
    const double du = t.WindSpeed[a] * SinD(t.WindDir[a]) - t.WindSpeed[b] * SinD(t.WindDir[b]);
    const double dv = t.WindSpeed[a] * CosD(t.WindDir[a]) - t.WindSpeed[b] * CosD(t.WindDir[b]);
    return std::hypot(du, dv) <= kTwinWindKt;
}

// A wind speed above (or below) the speeds of both wind levels next to it by
// more than kWindSpikeSpeed is a typo: dropped and logged. The lowest and the
// highest level, with neighbours on one side only, are judged by the two
// levels next to them.
void DropWindSpeedSpikes(const std::string& path, TTemp& t, std::vector<WindSource>& src) {
    const std::size_t n = src.size();
    std::vector<bool> spike(n, false);
    for (std::size_t i = 0; i < n && n >= 3; ++i) {
        // the lowest and the highest level by the two levels next to them on their one side
        const std::size_t a = i == 0 ? 1 : i + 1 == n ? n - 2 : i - 1;
        const std::size_t b = i == 0 ? 2 : i + 1 == n ? n - 3 : i + 1;
        const double v = t.WindSpeed[i], one = t.WindSpeed[a], other = t.WindSpeed[b];
        spike[i] = v - std::max(one, other) > kWindSpikeSpeed || std::min(one, other) - v > kWindSpikeSpeed;
    }
    for (std::size_t i = src.size(); i-- > 0;) {
        if (!spike[i]) continue;
        LogReaderLine(path, t, src[i].position, kWindSpeedSpike, std::to_string(t.WindSpeed[i]));
        EraseWindLevel(t, src, i);
    }
}

}  // namespace

void SettleWindLevels(const std::string& path, TTemp& t, std::vector<WindSource>& src, std::int64_t sectionAt,
                      const std::vector<double>& temperatureTwins) {
    DropMisplacedHeightWinds(path, t, src);
    // by the pressures as written: levels a few tenths of a hectopascal apart are two levels
    std::vector<double> written(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) written[i] = src[i].pressure;
    if (const std::vector<std::size_t> order = PressureOrder(written); !order.empty()) {
        for (TLevelList* l : {&t.WindPressure, &t.WindDir, &t.WindSpeed}) Reorder(*l, order);
        Reorder(src, order);
        LogReaderLine(path, t, sectionAt, kSortedLevels, "");
    }
    // As with the temperature levels, a repeated pressure keeps its first wind;
    // two close winds of a pressure whose temperature levels were two are two
    // real levels less than a unit apart, as those a few tenths apart are.
    for (std::size_t i = 1; i < src.size();) {
        const bool twins = std::find(temperatureTwins.begin(), temperatureTwins.end(), src[i].pressure) !=
                           temperatureTwins.end();
        if (src[i].pressure != src[i - 1].pressure || (twins && RoundedWindTwins(t, src, i - 1))) {
            ++i;
            continue;
        }
        if (t.WindDir[i] != t.WindDir[i - 1] || t.WindSpeed[i] != t.WindSpeed[i - 1])
            LogReaderLine(path, t, src[i].position, kRepeatedPressure, src[i].word);
        EraseWindLevel(t, src, i);
    }
    DropWindSpeedSpikes(path, t, src);
    if (!SoundingHasGround(t)) return;
    const double ground = GetLevelPressure(t, 1);
    while (!t.WindPressure.empty() && t.WindPressure.front() > ground + kGroundWindToleranceHpa) {
        LogReaderLine(path, t, src.front().position, kBelowGround, std::to_string(t.WindPressure.front()));
        EraseWindLevel(t, src, 0);
    }
}

}  // namespace nv::levelcheck
