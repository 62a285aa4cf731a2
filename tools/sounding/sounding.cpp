// Test driver of the sounding engine: prints what the engine reads and derives
// from a TEMP file as key=value lines.
//   nubivane_sounding levels FILE KEY   every sounding whose header holds KEY ("." = all); a sounding
//                                       still being written gives its levels so far and no derived
//                                       value, and the exit status 1
//   nubivane_sounding dedup FILE        merges duplicate soundings and prints the log lines;
//                                       exit 0 merged (or nothing to merge), 1 left as it is
//                                       (no file, not readable), 3 put off (being written)
//   nubivane_sounding convection FILE KEY [--mixing N] [--dewpoint T] [--code C] [--text]
//                                       freezing levels, thunderstorm analysis and heating forecast;
//                                       exit 1 when the sounding has no ground level to heat or its
//                                       ground is already heated (an afternoon sounding); a value
//                                       that was not computed prints as "/"; a sounding still being
//                                       written is not evaluated (exit 1, no value)
//   nubivane_sounding report FILE KEY KIND [--header N] [--marked] [--out FILE]
//                                       the analysis report's lines, to stdout (UTF-8) or a file (cp1252);
//                                       exit 1 when the sounding lacks the levels the kind needs or
//                                       is still being written
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "archive/decodelog.h"
#include "archive/fm35d0.h"
#include "archive/stations.h"
#include "foundation/dstring.h"
#include "foundation/shellsettings.h"
#include "foundation/dtime.h"
#include "foundation/numeric.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "platform/cp1252.h"
#include "platform/paths.h"
#include "settings/metini.h"
#include "upperair/tconvchart.h"
#include "upperair/tconvect.h"
#include "upperair/settingsfile.h"
#include "upperair/treport.h"
#include "upperair/ttemps.h"

namespace {

using namespace nv;

std::string Num(double v, int decimals) { return FormatFixed(v, decimals); }

// A value an evaluation computes: "/" where it computed none. Any number is a
// value (a freezing level of 9999 ft, a trigger temperature of 99 degC).
std::string Computed(std::optional<double> v, int decimals) { return v ? FormatFixed(*v, decimals) : "/"; }

// The engine's texts are Windows-1252; a terminal reads UTF-8. Bytes that already
// form UTF-8 (a folder name in a log line, say) stay as they are.
std::string TerminalText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 1;
        bool utf8 = n > 1 && i + n <= text.size();
        for (std::size_t k = 1; utf8 && k < n; ++k) utf8 = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (c < 0x80 || utf8) {
            out.append(text, i, c < 0x80 ? 1 : n);
            i += c < 0x80 ? 1 : n;
        } else {
            out += platform::FromCp1252(text.substr(i, 1)).toStdString();
            ++i;
        }
    }
    return out;
}

// printf to the terminal: the engine's texts written as UTF-8.
[[gnu::format(printf, 2, 3)]] void Print(std::FILE* to, const char* format, ...) {
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(static_cast<std::size_t>(std::max(0, size)) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.resize(static_cast<std::size_t>(std::max(0, size)));
    const std::string shown = TerminalText(text);
    std::fwrite(shown.data(), 1, shown.size(), to);
}

void PrintSounding(const TTemp& t) {
    Print(stdout, "header=%s\n", t.Header.c_str());
    Print(stdout, "id=%s\nname=%s\n", t.Id.c_str(), t.Name.c_str());
    Print(stdout, "time=%s\n", DateTimeToYYYYMMDDhhnn(t.DateTime).c_str());
    Print(stdout, "lat=%s\nlon=%s\nelevation=%s\n", Num(t.Lat, 4).c_str(), Num(t.Lon, 4).c_str(),
                Num(t.Elevation, 0).c_str());
    Print(stdout, "sunrise=%s\nsunset=%s\ndaylength=%s\n", Num(t.Sunrise, 2).c_str(), Num(t.Sunset, 2).c_str(),
                Num(t.DayLength, 2).c_str());
    Print(stdout, "levels=%d\nheights=%d\nwinds=%d\n", t.LevelCount, t.HeightCount, t.WindCount);
    for (int i = 1; i <= t.LevelCount; ++i)
        Print(stdout, "level.%d=%s %s %s %s\n", i, Num(GetLevelPressure(t, i), 0).c_str(),
                    Num(GetLevelHeight(t, i), 0).c_str(), Num(GetLevelTemp(t, i), 1).c_str(),
                    Num(GetLevelDewpoint(t, i), 1).c_str());
    for (int i = 1; i <= t.WindCount; ++i)
        Print(stdout, "wind.%d=%s %d %d\n", i, Num(GetWindLevelPressure(t, i), 0).c_str(), GetWindLevelDir(t, i),
                    GetWindLevelSpeed(t, i));
    // what a sounding still being written will give is not known yet: no derived value
    if (const std::string why = UnfinishedProblem(t); !why.empty()) {
        Print(stdout, "not_evaluated=%s\n", why.c_str());
        return;
    }
    Print(stdout, "surface=%s %s %s %d %d\n", Num(t.SurfacePressure, 0).c_str(), Num(t.SurfaceT, 1).c_str(),
                Num(t.SurfaceTd, 1).c_str(), t.SurfaceDir, t.SurfaceSpeed);
    for (std::size_t k = 0; k < kStdTempPressures.size(); ++k) {
        std::string line = Num(t.StdT[k], 1) + " " + Num(t.StdTd[k], 1);
        if (k > 0) {
            const std::size_t w = k - 1;
            line += " " + Num(t.StdHeight[w], 0) + " " + std::to_string(t.StdWind[w][0]) + " " +
                    std::to_string(t.StdWind[w][1]);
        }
        Print(stdout, "std.%s=%s\n", Num(kStdTempPressures[k], 0).c_str(), line.c_str());
    }
    Print(stdout, "tropopause=%s\n", Num(t.TropopausePressure, 0).c_str());
    Print(stdout, "maxwind=%d %d\n", t.MaxWindDir, t.MaxWindSpeed);
}

// The file as the reader takes it: absolute, so that it does not depend on the home directory.
std::string AbsoluteFile(const std::string& file) { return platform::AbsoluteNativePath(file); }

int Levels(const std::string& file, const std::string& key) {
    TTempFile f;
    if (!TempFileOpen(f, AbsoluteFile(file))) {
        Print(stderr, "cannot read %s\n", file.c_str());
        return 1;
    }
    const std::string wanted = key == "." ? std::string() : key;
    TTemp t;
    int n = 0;
    bool allEvaluated = true;
    while (TempFileFindNext(f, wanted, t)) {
        if (n++ > 0) Print(stdout, "\n");
        PrintSounding(t);
        if (const std::string why = UnfinishedProblem(t); !why.empty()) {
            Print(stderr, "not evaluated: %s: %s\n", t.Header.c_str(), why.c_str());
            allEvaluated = false;
        }
    }
    TempFileClose(f);
    if (n == 0) {
        Print(stderr, "no sounding matches %s\n", key.c_str());
        return 1;
    }
    return allEvaluated ? 0 : 1;
}

int Dedup(const std::string& file) {
    QTemporaryDir dir;
    const std::string log = dir.path().toStdString() + "/dedup.log";
    SetDecodeLogFile(log);
    TSoundingList list;
    TTempMergeReport report;
    const bool ok = TempFileRemoveDuplicates(AbsoluteFile(file), list, &report, ContradictingTempLevels);
    SetDecodeLogFile({});
    std::ifstream in(log, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // without the time stamp "dd.mm.yy hh:nn:ss  "
        Print(stdout, "%s\n", line.size() > 19 ? line.substr(19).c_str() : line.c_str());
    }
    if (ok) return 0;
    return report.result == RewriteResult::PutOff ? 3 : 1;
}

void PrintBlock(int k, const TCloudTextBlock& b) {
    const std::string p = "block" + std::to_string(k) + ".";
    Print(stdout, "%sconvection_temp=%s\n", p.c_str(), Computed(b.ConvectionTemp, 2).c_str());
    Print(stdout, "%sccl_height=%s\n", p.c_str(), b.CclHeightText.c_str());
    Print(stdout, "%stop_height=%s\n", p.c_str(), b.TopHeightText.c_str());
    // none where no parcel rose, or it rose into a gap in the levels
    Print(stdout, "%scape=%s\n", p.c_str(), b.Cape ? Num(*b.Cape, 1).c_str() : "/");
    Print(stdout, "%supdraft_factor=%s\n", p.c_str(), Num(b.UpdraftFactor, 2).c_str());
    Print(stdout, "%sclass=%d\n", p.c_str(), b.ConvectionClass);
    Print(stdout, "%sclass_texts=%s|%s|%s|%s|%s|%s\n", p.c_str(), b.ClassTexts[0].c_str(), b.ClassTexts[1].c_str(),
                b.ClassTexts[2].c_str(), b.ClassTexts[3].c_str(), b.ClassTexts[4].c_str(), b.ClassTexts[5].c_str());
    Print(stdout, "%shail_aloft=%s\n%shail_ground=%s\n", p.c_str(), b.HailAloftText.c_str(), p.c_str(),
                b.HailGroundText.c_str());
}

// The first sounding of FILE (args[1]) whose header holds KEY (args[2], "." = any).
bool ReadFirstSounding(const std::vector<std::string>& args, TTemp& t) {
    TTempFile f;
    const bool found = TempFileOpen(f, AbsoluteFile(args[1])) &&
                       TempFileFindNext(f, args[2] == "." ? std::string() : args[2], t);
    TempFileClose(f);
    if (!found) Print(stderr, "no sounding matches %s in %s\n", args[2].c_str(), args[1].c_str());
    return found;
}

int Convection(const std::vector<std::string>& args) {
    TTemp t;
    if (!ReadFirstSounding(args, t)) return 1;
    int code = 132;
    bool text = false;
    for (std::size_t i = 3; i < args.size(); ++i) {
        double v = 0;
        const bool hasValue = i + 1 < args.size() && ParseDouble(args[i + 1], v);
        if (args[i] == "--text") text = true;
        else if ((args[i] == "--mixing" || args[i] == "--dewpoint") && hasValue) {
            // the window's panel takes no other values
            const bool mixing = args[i] == "--mixing";
            if (mixing ? v < 0 || v > 100 : v <= -100 || v > 40) {
                Print(stderr, "%s %s is outside %s\n", args[i].c_str(), args[i + 1].c_str(),
                             mixing ? "0 to 100 %" : "-99.9 to 40 \xC2\xB0" "C");
                return 2;
            }
            (mixing ? t.MixingHeightPercent : t.SurfaceDewpoint) = v;
            ++i;
        }
        else if (args[i] == "--code" && hasValue) code = static_cast<int>(v), ++i;
        else {
            Print(stderr, "unknown option %s\n", args[i].c_str());
            return 2;
        }
    }
    // a sounding still being written is not evaluated at all: no value is printed
    if (const std::string why = UnfinishedProblem(t); !why.empty()) {
        Print(stderr, "not evaluated: %s\n", why.c_str());
        if (text) Print(stdout, "%s\n", why.c_str());
        return 1;
    }
    // the heating starts from the ground, and not after the day's heating: without
    // that (or without levels) the run is no outcome, as in the report
    const std::string notEvaluated = LevelNeedProblem(t, LevelNeed::HeatingForecast);
    const int status = notEvaluated.empty() ? 0 : 1;
    const int mode = text ? 0 : 3;
    DisplayForm().Reset();
    FreezingLevelsText(t, mode);
    const bool storm = ThunderstormForecast(t, nullptr, mode, 2);
    const std::size_t written = DisplayForm().MemoLines().size();
    // the report, kept for the reason of an early end when only values are printed
    const bool forecast = ConvectionForecast(t, nullptr, 0, code);
    if (!notEvaluated.empty()) Print(stderr, "not evaluated: %s\n", notEvaluated.c_str());
    if (text) {
        for (const std::string& l : DisplayForm().MemoLines()) Print(stdout, "%s\n", l.c_str());
        return status;
    }
    Print(stdout, "freezing_level_ft=%s\nfreezing_count=%d\n", Computed(t.FreezingLevelKnown ? std::optional<double>(t.FreezingLevelFt) : std::nullopt, 0).c_str(),
          t.FreezingCount);
    Print(stdout, "thunderstorm_result=%d\n", storm ? 1 : 0);
    Print(stdout, "mixed_layer_mixing_ratio=%s\n", Computed(t.MixedLayerMixingRatio == 9999.0 ? std::nullopt : std::optional<double>(t.MixedLayerMixingRatio), 5).c_str());
    PrintBlock(1, t.CloudTexts[0]);
    PrintBlock(2, t.CloudTexts[1]);
    Print(stdout, "forecast_maximum=%s\nforecast_result=%d\nconvection_remark=%s\n",
          Computed(t.ForecastMaxTemp, 2).c_str(), forecast ? 1 : 0, t.ConvectionRemark.c_str());
    const auto& lines = DisplayForm().MemoLines();
    Print(stdout, "forecast_end=%s\n", forecast ? "done" : lines.size() > written ? lines.back().c_str() : "");
    if (forecast) {
        const TConvectionRun& run = ConvectionRun();
        for (std::size_t i = 0; i < run.Entries.size(); ++i) {
            const TThermalEntry& e = run.Entries[i];
            Print(stdout, "entry.%zu=%s %s %s %s '%s' %d\n", i + 1, Num(e.Hour, 2).c_str(), Num(e.Temp, 1).c_str(),
                        Num(e.CloudBase, 1).c_str(), Num(e.Updraft, 1).c_str(), e.Symbol.c_str(), e.Picture);
        }
        Print(stdout, "layer_wind=%d\nthunderstorm_class=%s\n", run.LayerWind, run.ClassName.c_str());
    }
    return status;
}

int Report(const std::vector<std::string>& args) {
    int kind = 0, header = 0, marked = 0;
    std::string out;
    if (!TryStrToInt(args[3], kind)) {
        Print(stderr, "KIND must be a number: %s\n", args[3].c_str());
        return 2;
    }
    for (std::size_t i = 4; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--marked") marked = 1;
        else if (args[i] == "--header" && hasValue && TryStrToInt(args[i + 1], header)) ++i;
        else if (args[i] == "--out" && hasValue) out = AbsoluteFile(args[++i]);
        else {
            Print(stderr, "unknown option %s\n", args[i].c_str());
            return 2;
        }
    }
    TTemp t;
    if (!ReadFirstSounding(args, t)) return 1;
    DisplayForm().Reset();
    // a kind the sounding lacks the levels for writes why, and is no outcome
    const std::string notEvaluated = SoundingAnalysisReport(t, kind, header, marked);
    if (!notEvaluated.empty()) Print(stderr, "not evaluated: %s\n", notEvaluated.c_str());
    const int status = notEvaluated.empty() ? 0 : 1;
    if (!out.empty()) {
        if (DisplayForm().SaveToFile(out, 0)) return status;
        Print(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    for (const std::string& l : DisplayForm().MemoLines()) Print(stdout, "%s\n", l.c_str());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The home's settings, so that a sounding reads and evaluates as in the program:
    // its language (the home's table, else the installed one, else the built-in
    // English texts), its units, and the station catalogue for an elevation the
    // position line leaves out.
    InitProgramGlobals();
    ProgramName = "NUBIVANE";
    Program().ini = MainIniFile();
    LoadSettings();
    LoadLanguage(Language(), ProgramName, Program().language);
    LoadStationList(StationCatalogue(), Settings().WMO_file);
    if (args.size() == 3 && args[0] == "levels") return Levels(args[1], args[2]);
    if (args.size() == 2 && args[0] == "dedup") return Dedup(args[1]);
    if (args.size() >= 3 && args[0] == "convection") return Convection(args);
    if (args.size() >= 4 && args[0] == "report") return Report(args);
    std::fprintf(stderr,
                 "usage: nubivane_sounding levels FILE KEY   (KEY \".\" = every sounding)\n"
                 "       nubivane_sounding dedup FILE\n"
                 "       nubivane_sounding convection FILE KEY [--mixing N] [--dewpoint T] [--code C] [--text]\n"
                 "       nubivane_sounding report FILE KEY KIND [--header N] [--marked] [--out FILE]\n");
    return 2;
}
