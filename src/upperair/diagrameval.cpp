/*
 * Runs the diagram window's evaluations from one table that gives each code its caption text,
 * whether that caption also titles the output, a help anchor, the levels a sounding must hold, and
 * whether every held sounding or only the current one is evaluated. FindEvaluation searches the
 * table, and the caption, title and dispatcher functions all go through it. EvaluateCode takes the
 * held soundings from the global diagram, current first, checks their levels and writes the title
 * and help anchor. It then calls the report and drawing routines for the code. It returns an
 * action that tells the window what else to show.
 */
#include "upperair/diagrameval.h"

#include <algorithm>
#include <array>

#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/shellservices.h"
#include "upperair/tclouds.h"
#include "upperair/tconvect.h"
#include "upperair/tdiagram.h"
#include "upperair/treport.h"
#include "upperair/tsoundtext.h"

namespace nv {

namespace {

// The final all-zero entry ends the table; FindEvaluation never returns it because it refuses code
// 0. A caption of 0 means the code has no menu text.
constexpr std::array<TEvaluationInfo, 26> kEvaluations{{
    {7, 6230, false, "profile.htm#tdif", LevelNeed::Nothing, false},
    {15, 6251, true, "tlprofile.htm#top", LevelNeed::TemperaturesAloft, true},
    {100, 6206, true, "", LevelNeed::TemperaturesAloft, false},
    {101, 0, false, "", LevelNeed::LevelsOrWinds, false},
    {102, 0, false, "", LevelNeed::TemperaturesAloft, false},
    {131, 6231, true, "tlevaluate.htm#tmax", LevelNeed::HeatingForecast, false},
    {132, 6232, true, "tlconvect.htm#thermik", LevelNeed::HeatingForecast, false},
    {133, 6233, true, "tlevaluate.htm#frz", LevelNeed::FreezingLevels, true},
    {134, 6234, false, "tlevaluate.htm#tadv", LevelNeed::TemperaturesAndWinds, false},
    {135, 6235, true, "tlevaluate.htm#inv", LevelNeed::InversionLayer, true},
    {136, 6236, false, "tlconvect.htm#lift", LevelNeed::TemperaturesAloft, false},
    {138, 6237, true, "tlevaluate.htm#snow", LevelNeed::SnowfallLevels, true},
    {141, 6238, true, "profile.htm#shear", LevelNeed::Winds, true},
    {142, 6239, true, "tlevaluate.htm#wind", LevelNeed::TemperatureLevel, true},
    {146, 6240, true, "tlevaluate.htm#list", LevelNeed::TemperatureLevel, false},
    {147, 6241, true, "tlevaluate.htm#plus", LevelNeed::TemperatureLevel, false},
    {151, 6242, true, "tlconvect.htm#cumulus", LevelNeed::GroundParcel, false},
    {152, 6243, true, "tlconvect.htm#freeconv", LevelNeed::GroundParcel, false},
    {153, 6244, true, "tlconvect.htm#indices", LevelNeed::StabilityLevels, true},
    {154, 6245, true, "", LevelNeed::GustLevels, true},
    {155, 6246, true, "tlevaluate.htm#cloud", LevelNeed::Nothing, true},
    {156, 6247, false, "", LevelNeed::FreezingLevels, false},
    {157, 6248, true, "tlevaluate.htm#fogfrm", LevelNeed::GroundParcel, false},
    {158, 6249, false, "tlevaluate.htm#fogslv", LevelNeed::Nothing, false},
    {166, 6250, false, "tlconvect.htm#freeconv", LevelNeed::TemperaturesAloft, false},
    {0, 0, false, "", LevelNeed::Nothing, false},  // end
}};

// Report routines get kWrite when text is wanted and kSilent otherwise, so one call path serves
// both visible and silent runs.
constexpr int kWrite = 0;  // text mode of the report routines
constexpr int kSilent = 3;

// The held soundings, the current one first.
std::vector<TTemp*> HeldSoundings() {
    std::vector<TTemp*> out;
    const int current = DiagramCurrentSlot();
    if (TTemp* t = DiagramSoundingAt(current)) out.push_back(t);
    for (int slot = 1; slot <= DiagramSoundingCount(); ++slot)
        if (slot != current)
            if (TTemp* t = DiagramSoundingAt(slot)) out.push_back(t);
    return out;
}

}  // namespace

// Clamping keeps slot loops within 0..3 whatever count the diagram record holds.
int DiagramSoundingCount() { return std::clamp(GlobalDiagram().count, 0, 3); }

// A current slot outside 1..count is reported as 0, meaning none.
int DiagramCurrentSlot() {
    const TTempDiagram& d = GlobalDiagram();
    return d.current >= 1 && d.current <= DiagramSoundingCount() ? d.current : 0;
}

// Out-of-range slots give nullptr, so callers can test one pointer instead of checking the bounds
// themselves.
TTemp* DiagramSoundingAt(int slot) {
    if (slot < 1 || slot > DiagramSoundingCount()) return nullptr;
    return &DiagramSlot(GlobalDiagram(), slot);
}

// Refuses a duplicate code or an eleventh code, and keeps the order in which codes were added.
bool TTempSelection::Add(int code) {
    if (codes.size() >= kMaxEvaluations || std::find(codes.begin(), codes.end(), code) != codes.end()) return false;
    codes.push_back(code);
    return true;
}

const TEvaluationInfo* FindEvaluation(int code) {
    for (const TEvaluationInfo& e : kEvaluations)
        if (e.code == code && code != 0) return &e;
    return nullptr;
}

int EvaluationCaptionText(int code) {
    const TEvaluationInfo* info = FindEvaluation(code);
    return info ? info->caption : 0;
}

// Unknown and untitled codes both give an empty title. Ampersands are removed, so "&Wind" becomes
// "Wind".
std::string EvaluationTitle(int code) {
    const TEvaluationInfo* info = FindEvaluation(code);
    if (!info || !info->titled) return {};
    // a menu caption's accelerator mark is no part of the title
    std::string title = GetLangText(info->caption);
    title.erase(std::remove(title.begin(), title.end(), '&'), title.end());
    return title;
}

// With no held sounding it returns None before the code is looked up, so even an unknown code is
// then silent.
EvaluationAction EvaluateCode(int code, Canvas* canvas, bool writeText, int& profile) {
    const std::vector<TTemp*> held = HeldSoundings();
    if (held.empty()) return EvaluationAction::None;
    TTemp& cur = *held.front();
    const int mode = writeText ? kWrite : kSilent;
    const TEvaluationInfo* info = FindEvaluation(code);
    // Only an unknown code reaches this branch. The message goes out only when text is wanted.
    if (!info) {
        if (writeText) DisplayForm().StoreText(GetLangText(kUnsupportedEvaluationText), 0);
        return EvaluationAction::Unsupported;
    }
    if (writeText && info->titled) WriteTitleLine(EvaluationTitle(code));
    // The help anchor is set even in a silent run. An empty anchor leaves help where it was.
    if (info->anchor[0] != '\0') HelpBrowser() = info->anchor;
    // The LFC and the pure text sections always write: in a silent run they are left out.
    // Only "Free convection" lifts its own parcel from the LFC (its path drawn, its CAPE
    // written); the other evaluations give the LFC as the batch and the tool do, and the
    // CAPE of the thunderstorm analysis that follows.
    auto lfc = [&](TTemp& t, int lfcMode = 0) {
        if (writeText) LfcText(t, canvas, lfcMode);
    };
    // A sounding that lacks the levels the code needs is not evaluated: the text says why,
    // in the words of the diagram batch, in place of lines that would say nothing true.
    auto notEvaluated = [&](const std::string& why) {
        if (writeText) SoundingTextRed(why, 0);
    };
    // For codes that evaluate only the current sounding, the levels are checked here once. Codes
    // that evaluate every held sounding check each sounding inside eachHeld instead.
    if (!info->everyHeld)
        if (const std::string why = LevelNeedProblem(cur, info->need); !why.empty()) {
            notEvaluated(why);
            return EvaluationAction::NotEvaluated;
        }
    // Every held sounding in turn; each block after the first is headed by its sounding
    // (fn heads its own when headsItself).
    auto eachHeld = [&](auto fn, bool headsItself = false) {
        for (std::size_t i = 0; i < held.size(); ++i) {
            const std::string why = LevelNeedProblem(*held[i], info->need);
            // If the second of three soundings lacks levels, its header is still written and then
            // the reason. With headsItself, a sounding that can be evaluated writes its own
            // header.
            if (writeText && i > 0 && !(headsItself && why.empty())) WriteTitleLine(held[i]->Header);
            if (why.empty()) fn(*held[i]);
            else notEvaluated(why);
        }
    };
    switch (code) {
    case 7:
        profile = 7;
        return EvaluationAction::Profile;
    case 15:
        // the report once here; the profile only draws
        if (writeText) eachHeld([&](TTemp& t) { CloudLayersText(t, mode); }, true);
        profile = 15;
        return EvaluationAction::Profile;
    // Summary of code 100: a silent run stops after the convection forecast, so the stability and
    // wind lines appear only in text.
    case 100:
        if (writeText) SunshineText(cur, mode);
        FreezingLevelsText(cur, mode);
        // under the title and the sunshine line written above
        CloudLayersText(cur, writeText ? kCloudSection : mode);
        lfc(cur);
        ThunderstormForecast(cur, canvas, mode, 2);
        ConvectionForecast(cur, canvas, mode, 132);
        if (!writeText) break;
        StabilityIndicesText(cur, mode);
        MaxWindText(cur);
        break;
    case 101:
        if (writeText) SoundingAnalysisReport(cur, 101, 0, 0);
        break;
    case 102:
        if (writeText) SoundingAnalysisReport(cur, 102, 0, 0);
        // Freezing levels are drawn for every held sounding, but only the current one was checked
        // for levels.
        for (TTemp* t : held) DrawFreezingLevels(*t, canvas, 0, 8);
        break;
    // The three codes share one path. Code 131 skips the LFC, code 151 skips the convection
    // forecast, and the code itself tells ConvectionForecast which variant to run.
    case 131:
    case 132:
    case 151:
        FreezingLevelsText(cur, mode);
        if (code != 131) lfc(cur);
        ThunderstormForecast(cur, canvas, mode, 2);
        if (code != 151) ConvectionForecast(cur, canvas, mode, code);
        if (writeText) SunshineText(cur, mode);
        break;
    case 133:
        eachHeld([&](TTemp& t) { FreezingLevelsText(t, mode); });
        break;
    case 134:
        // The advection sounding takes a new slot, so it is made only while fewer than three slots
        // are used.
        if (DiagramSoundingCount() < 3) DiagramAdvectionSounding(GlobalDiagram());
        break;
    case 135:
        if (writeText) eachHeld([](TTemp& t) { LapseRateText(t); });
        break;
    case 136:
        // The lift panel does the work itself, so nothing is written or drawn here.
        return EvaluationAction::LiftPanel;
    case 138:
        eachHeld([&](TTemp& t) { IcingLevelsText(t, mode); });
        break;
    case 141:
        eachHeld([&](TTemp& t) { WindShearText(t, mode); });
        // Wind shear is shown with profile 4, not with the code's own number.
        profile = 4;
        return EvaluationAction::Profile;
    case 142:
        if (writeText) eachHeld([](TTemp& t) { LevelTableText(t); });
        break;
    case 146:
        if (writeText) FullLevelTableText(cur, 0);
        break;
    case 147:
        if (writeText) FullLevelTableText(cur, 1);
        break;
    case 152:
        lfc(cur, 1);
        break;
    case 153:
        if (writeText) eachHeld([&](TTemp& t) { StabilityIndicesText(t, mode); });
        break;
    case 154:
        if (writeText) eachHeld([](TTemp& t) { MaxWindText(t); });
        break;
    case 155:
        if (writeText) eachHeld([&](TTemp& t) { SunshineText(t, mode); });
        break;
    case 156:
        DrawFreezingLevels(cur, canvas, 0, 8);
        break;
    case 157:
        DrawConvectionCurve(cur, canvas);
        break;
    case 158:
        return EvaluationAction::FogPanel;
    // Freezing levels are computed without text before drawing, and then the window is asked to
    // mark the LFC.
    case 166:
        FreezingLevelsText(cur, kSilent);
        DrawFreezingLevels(cur, canvas, 0, 8);
        return EvaluationAction::MarkLfc;
    default:
        break;
    }
    return EvaluationAction::None;
}

}  // namespace nv
