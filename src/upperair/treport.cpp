/*
 * Decides whether a sounding has the levels that a report or drawing needs, and writes the report.
 * LevelNeedProblem turns a LevelNeed into the language text of the first thing the sounding lacks,
 * or into an empty string. ReportKindNeed maps a report kind number onto such a need.
 * SoundingAnalysisReport uses both: it writes either that text in red or the kind's sections into
 * the display form, with separator lines between them. DrawLiftedParcel draws the path of a parcel
 * lifted from level 1 onto a canvas.
 */
#include "upperair/treport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "foundation/dcolor.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/meteor.h"
#include "platform/canvas.h"
#include "upperair/tclouds.h"
#include "upperair/tconvect.h"
#include "upperair/tsoundtext.h"

namespace nv {

// Draws only when a canvas is given; a null canvas returns at once.
void DrawConvectionCurve(TTemp& t, Canvas* canvas) {
    if (canvas) DrawLiftedParcel(t, *canvas);
}

void DrawLiftedParcel(const TTemp& t, Canvas& canvas) {
    // the parcel rises from the ground
    if (!SoundingHasGround(t) || t.PlotWidth <= 0 || t.PlotHeight <= 0) return;
    // The parcel starts from level 1, the level whose presence SoundingHasGround has just
    // confirmed, using its pressure, temperature and dew point.
    const double p0 = GetLevelPressure(t, 1), t0 = GetLevelTemp(t, 1), td0 = GetLevelDewpoint(t, 1);
    if (!(p0 > 0) || DewpointMissing(t0, td0)) return;
    KgPerKg w{0};
    Hpa pc{0};
    Celsius tc{0};
    CalcLCL(w, pc, tc, Hpa(p0), Celsius(t0), Celsius(td0));
    // CalcLCL fills pc and tc with the condensation level. No curve is drawn if that pressure is
    // not positive, if it is higher than the starting pressure, or if its temperature is not
    // finite.
    if (!(pc.v > 0) || pc.v > p0 || !std::isfinite(tc.v)) return;
    // The curve ends at the diagram's upper pressure, but never higher than 100 hPa.
    const double top = std::max(DiagramState().upperPressure, 100.0);
    std::vector<Point> pts;
    // Converts each temperature and pressure pair to diagram pixels and appends it to the
    // polyline.
    auto add = [&](double temp, double p) {
        std::int32_t x = 0, y = 0;
        SoundingToXY(t, x, y, temp, p);
        pts.push_back({x, y});
    };
    // Dry adiabat to the condensation level, then the saturated ascent.
    for (double p = p0; p > pc.v; p -= 10) add((t0 + 273.15) * std::pow(p / p0, 0.286) - 273.15, p);
    // The dry leg above runs in 10 hPa steps while p stays above pc and keeps potential
    // temperature. From 1000 hPa at 20 degC, p = 900 gives 293.15 * 0.9^0.286 - 273.15 ≈ 11.3
    // degC. The condensation point itself then joins the dry leg to the saturated one.
    add(tc.v, pc.v);
    // The saturated leg starts on the whole 10 hPa at or below the condensation pressure, so pc =
    // 853.4 starts at 850. It ends early if MoistAdiabat returns kMissingFormula.
    for (double p = std::floor(pc.v / 10) * 10; p >= top; p -= 10) {
        const double temp = MoistAdiabat(pc, tc, Hpa(p));
        if (temp == kMissingFormula) break;
        add(temp, p);
    }
    // Draws a dashed line in the mixing-ratio colour, then a filled dot 7 pixels across at the
    // condensation level.
    canvas.SetPen(MixingRatioColor(), 1, PenStyle::Dash);
    canvas.Polyline(pts);
    std::int32_t x = 0, y = 0;
    SoundingToXY(t, x, y, tc.v, pc.v);
    canvas.SetBrush(MixingRatioColor(), BrushStyle::Solid);
    canvas.Ellipse(x - 3, y - 3, x + 4, y + 4);
}

namespace {

void DrawFreezing(TTemp& t) {
    DrawFreezingLevels(t, nullptr, 2, 8.0);
}

// No levels and a single level give different texts, and the single-level text also carries
// LowestLevelText.
std::string TemperaturesProblem(const TTemp& t) {
    if (t.LevelCount < 1) return GetLangText(kNoTemperatureLevelsText);
    if (t.LevelCount < 2)
        return GetLangText(kNoTemperaturesAloftText) + " " + LowestLevelText(t);
    return {};
}

// The ground is checked only after the temperature levels, so a sounding with fewer than two
// levels reports that instead of a missing ground.
std::string GroundProblem(const TTemp& t) {
    if (std::string why = TemperaturesProblem(t); !why.empty()) return why;
    return SoundingHasGround(t) ? std::string() : GroundMissingText(t);
}

// A parcel lifted from the ground needs its dew point there.
std::string ParcelProblem(const TTemp& t) {
    if (std::string why = GroundProblem(t); !why.empty()) return why;
    return DewpointMissing(GetLevelTemp(t, 1), GetLevelDewpoint(t, 1)) ? GetLangText(7609) : std::string();
}

// Without the ground a sounding shows its 0 degC (or 1.2 degC) levels only where it crosses them.
std::string CrossingProblem(const TTemp& t, bool snowfall) {
    if (std::string why = TemperaturesProblem(t); !why.empty()) return why;
    if (SoundingHasGround(t)) return {};
    // The crossing search runs on a copy, so the counts it sets in probe leave t unchanged. For
    // snowfall it counts TfCount from IcingLevelsText, otherwise FreezingCount from
    // FreezingLevelsText. If nothing is found, the missing ground is reported.
    TTemp probe = t;
    if (snowfall) IcingLevelsText(probe, 3);
    else FreezingLevelsText(probe, 3);
    return (snowfall ? probe.TfCount : probe.FreezingCount) > 0 ? std::string() : GroundMissingText(t);
}

// Wind shear needs at least two wind levels.
std::string WindsProblem(const TTemp& t) { return t.WindCount < 2 ? GetLangText(kTooFewWindsText) : std::string(); }

}  // namespace

std::string LevelNeedProblem(const TTemp& t, LevelNeed need) {
    // a sounding still being written has nothing to give yet, whatever is asked of it
    if (std::string why = UnfinishedProblem(t); !why.empty()) return why;
    switch (need) {
        case LevelNeed::Nothing: return {};
        case LevelNeed::TemperatureLevel:
            return t.LevelCount < 1 ? GetLangText(kNoTemperatureLevelsText) : std::string();
        case LevelNeed::TemperaturesAloft: return TemperaturesProblem(t);
        case LevelNeed::InversionLayer: {
            std::string why = TemperaturesProblem(t);
            return why.empty() ? LapseRateLayerProblem(t) : why;
        }
        case LevelNeed::Ground: return GroundProblem(t);
        // Even with the ground present, the forecast is refused with kGroundAlreadyHeatedText when
        // SuperadiabaticBelow700 holds.
        case LevelNeed::HeatingForecast: {
            std::string why = GroundProblem(t);
            if (why.empty() && SuperadiabaticBelow700(t)) why = GetLangText(kGroundAlreadyHeatedText);
            return why;
        }
        case LevelNeed::GroundParcel: return ParcelProblem(t);
        case LevelNeed::StabilityLevels:
            return StabilityIndicesPossible(t) ? std::string() : GetLangText(kNoStabilityLevelsText);
        case LevelNeed::GustLevels: return GustEstimatePossible(t) ? std::string() : GetLangText(kNoGustLevelsText);
        case LevelNeed::FreezingLevels: return CrossingProblem(t, false);
        case LevelNeed::SnowfallLevels: return CrossingProblem(t, true);
        case LevelNeed::Winds: return WindsProblem(t);
        case LevelNeed::TemperaturesAndWinds: {
            std::string why = TemperaturesProblem(t);
            return why.empty() ? WindsProblem(t) : why;
        }
        // Either half is enough. When both are missing, the text joins the no-levels text and the
        // wind text with a semicolon.
        case LevelNeed::LevelsOrWinds:
            // the level table or the wind shear
            if (t.LevelCount >= 1 || t.WindCount >= 2) return {};
            return GetLangText(kNoTemperatureLevelsText) + "; " + WindsProblem(t);
    }
    // Reached only for a LevelNeed value outside the listed cases.
    return {};
}

// Kind 100 and kinds above 102 count as kind 0, just as SoundingAnalysisReport normalizes them, so
// both pick the same need; for example, kind 150 needs TemperaturesAloft. Kinds without a case,
// such as 13 or 50, need nothing.
LevelNeed ReportKindNeed(int kind) {
    if (kind < 0) return LevelNeed::Nothing;
    if (kind == 100 || kind > 102) kind = 0;
    switch (kind) {
        case 0:
        case 16:
        case 102: return LevelNeed::TemperaturesAloft;
        case 7: return LevelNeed::InversionLayer;
        case 1:
        case 10:
        case 12: return LevelNeed::TemperatureLevel;
        case 2:
        case 8: return LevelNeed::GroundParcel;
        case 3:
        case 4: return LevelNeed::HeatingForecast;
        case 5: return LevelNeed::StabilityLevels;
        case 6:
        case 11: return LevelNeed::FreezingLevels;
        case 9: return LevelNeed::Winds;
        case 101: return LevelNeed::LevelsOrWinds;
        default: return LevelNeed::Nothing;
    }
}

std::string ReportKindProblem(const TTemp& t, int kind) { return LevelNeedProblem(t, ReportKindNeed(kind)); }

// Returns the problem text when the sections were not written, and an empty string once they are
// stored; a negative kind stores nothing. notEvaluated is used when the levels suffice, so a
// non-empty notEvaluated also stops the sections.
std::string SoundingAnalysisReport(TTemp& t, int kind, int header, int marked, const std::string& notEvaluated) {
    if (kind < 0) return {};
    std::string problem = ReportKindProblem(t, kind);
    if (problem.empty()) problem = notEvaluated;
    if (kind == 100 || kind > 102) kind = 0;
    TDisplayForm& w = DisplayForm();
    // With marked at 1 or more, every separator is "#" and kind 0 starts with a form feed;
    // otherwise separators are empty strings.
    const std::string sep = marked >= 1 ? "#" : "";
    if (kind == 0 && marked >= 1) w.StoreText(std::string(1, '\f'), 0);
    if (header > 0) {
        w.StoreText(t.Header, 0);
        w.StoreText(sep + std::string(72, '='), 0);
        w.StoreText(sep, 0);
    } else {
        // Without a header flag, the header is cut to 75 characters behind a "#" and no rule line
        // follows.
        w.StoreText("#" + t.Header.substr(0, 75), 0);
    }
    // Each step is a section; false: no separator after it.
    using Step = std::pair<std::function<void()>, bool>;
    if (!problem.empty()) {
        // what the kind needs and the sounding lacks, in place of sections that would say nothing true
        SoundingTextRed(problem, 0);
        w.StoreText(sep, 0);
        return problem;
    }
    // Steps are collected first and run after the switch, so the separator loop can tell which
    // step is last.
    std::vector<Step> steps;
    auto add = [&](std::function<void()> f, bool separated = true) { steps.emplace_back(std::move(f), separated); };
    // The inner lambdas copy mode, passes and code because they run after these helpers have
    // returned. They hold t by reference, so t must outlive the loop below.
    auto sunshine = [&](int mode) { add([&t, mode] { SunshineText(t, mode); }); };
    auto freezingSilent = [&] { add([&t] { FreezingLevelsText(t, 3); }); };
    auto storm = [&](int mode, int passes) { add([&t, mode, passes] { ThunderstormForecast(t, nullptr, mode, passes); }); };
    auto heating = [&](int code) { add([&t, code] { ConvectionForecast(t, nullptr, 0, code); }); };
    auto lfc = [&](bool separated) { add([&t] { LfcText(t, nullptr, 0); }, separated); };
    switch (kind) {
        case 0:
            sunshine(0);
            lfc(false);  // runs straight into the thunderstorm analysis
            storm(0, 2);
            heating(132);
            add([&t] { StabilityIndicesText(t, 0); });
            add([&t] { MaxWindText(t); });
            freezingSilent();
            add([&t] { LapseRateText(t); });
            add([&t] { DrawFreezing(t); });
            add([&t] { DrawConvectionCurve(t, nullptr); });
            add([&t] { LevelTableText(t); });
            add([&t] { WindShearText(t, 0); });
            break;
        case 1: add([&t] { LevelTableText(t); }); break;
        case 2:
            freezingSilent();
            lfc(true);
            storm(0, 2);
            sunshine(0);
            break;
        case 3:
            freezingSilent();
            storm(3, 1);
            heating(131);
            sunshine(1);
            break;
        case 4:
            freezingSilent();
            storm(0, 2);
            heating(132);
            sunshine(0);
            break;
        case 5:
            add([&t] { StabilityIndicesText(t, 0); });
            add([&t] { MaxWindText(t); });
            break;
        case 6:
            add([&t] { FreezingLevelsText(t, 0); });
            add([&t] { DrawFreezing(t); });
            break;
        case 7: add([&t] { LapseRateText(t); }); break;
        case 8: add([&t] { DrawConvectionCurve(t, nullptr); }); break;
        case 9: add([&t] { WindShearText(t, 0); }); break;
        case 10: add([&t] { FullLevelTableText(t, 1); }); break;
        case 12: add([&t] { FullLevelTableText(t, 0); }); break;
        case 16: add([&t] { CloudLayersText(t, 0); }); break;
        case 101:
            add([&t] { LevelTableText(t); });
            add([&t] { WindShearText(t, 0); });
            break;
        case 102:
            add([&t] { LapseRateText(t); });
            add([&t] {
                FreezingLevelsText(t, 0);
                DrawFreezing(t);
            });
            add([&t] { IcingLevelsText(t, 0); });
            break;
        default: break;
    }
    // kind 0 separates every section, kinds 5, 6, 101 and 102 theirs too; the
    // others have one section before the closing line
    const bool between = kind == 0 || kind == 5 || kind == 6 || kind == 101 || kind == 102;
    // Kind 0 has twelve steps and writes eleven separators, since lfc(false) runs straight into
    // the storm step. Kind 2 has four steps and writes one separator, after the last, because
    // lfc(true) matters only when between is set.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i].first();
        const bool last = i + 1 == steps.size();
        if (last || (between && steps[i].second)) w.StoreText(sep, 0);
    }
    // Kinds that reach here with no steps, such as 11, still close with one separator.
    if (steps.empty()) w.StoreText(sep, 0);
    return {};
}

}  // namespace nv
