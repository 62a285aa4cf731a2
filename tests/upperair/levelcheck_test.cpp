// The reader's level checks against typos: every temperature, height, pressure
// and wind line of the repository's real soundings and of built extreme
// profiles (an arctic radiation inversion, a subsidence inversion, a tropical
// tropopause, a desert surface layer) is mistyped in turn. A check may drop the
// mistyped level or log it; it never drops a right level.
#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "archive/decodelog.h"
#include "foundation/dlingua.h"
#include "foundation/numeric.h"
#include "platform/paths.h"
#include "support/test_support.h"
#include "upperair/ttemps.h"

namespace nv {
namespace {

using Level = std::tuple<std::int32_t, std::int32_t, std::int32_t>;  // what the lists store

struct Levels {
    std::multiset<Level> temps, winds;
    std::string log;
};

// The first sounding of text as the reader stores it, and the reader's log.
Levels ReadEntryText(const std::string& dir, const std::string& text) {
    const std::string path = dir + "/x.tlp", log = dir + "/reader.log";
    test::WriteFileBytes(path, text);
    test::WriteFileBytes(log, "");
    SetDecodeLogFile(log);
    TTempFile f;
    TTemp t;
    const bool found = TempFileFind(f, path, "", t);
    SetDecodeLogFile({});
    Levels out;
    if (!found) return out;
    for (std::size_t i = 0; i < t.Pressure.size(); ++i) out.temps.insert({t.Pressure[i], t.Temp[i], t.Dewpoint[i]});
    for (std::size_t i = 0; i < t.WindPressure.size(); ++i)
        out.winds.insert({t.WindPressure[i], t.WindDir[i], t.WindSpeed[i]});
    out.log = test::ReadFileBytes(log);
    return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

// The entries of a TEMP file, each as its own lines (at most `most`).
std::vector<std::vector<std::string>> Entries(const std::string& path, std::size_t most) {
    std::vector<std::vector<std::string>> out;
    for (const std::string& l : SplitLines(test::ReadFileBytes(path))) {
        if (l.rfind("Temp ", 0) == 0) {
            if (out.size() == most) break;
            out.emplace_back();
        }
        if (!out.empty()) out.back().push_back(l);
    }
    return out;
}

std::string Fixed(double v, int decimals) { return FormatFixed(v, decimals); }

int Decimals(const std::string& w) {
    const std::size_t point = w.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(w.size() - point - 1);
}

// A temperature line with one word mistyped; empty when the typo does not apply.
std::string Mistyped(const std::vector<std::string>& words, const std::string& kind, const std::string& nextPressure) {
    std::vector<std::string> w = words;
    const std::size_t ti = w.size() >= 4 ? 2 : 1;
    double temp = 0;
    if (!ParseDouble(w[ti], temp)) return {};
    const int d = Decimals(w[ti]);
    if (kind == "+5 K" || kind == "-5 K" || kind == "+10 K" || kind == "-10 K") {
        const double by = kind[0] == '+' ? std::stod(kind.substr(1)) : -std::stod(kind.substr(1));
        w[ti] = Fixed(temp + by, d);
    } else if (kind == "sign") {
        if (std::fabs(temp) < 2.0) return {};
        w[ti] = Fixed(-temp, d);
    } else if (kind == "height digit") {
        double z = 0;
        if (w.size() < 4 || !ParseDouble(w[1], z) || z < 100) return {};
        w[1] = Fixed(z + std::pow(10.0, std::floor(std::log10(z))), Decimals(w[1]));  // the first digit one up
    } else if (kind == "neighbour's pressure") {
        if (nextPressure.empty()) return {};
        w[0] = nextPressure;
    }
    std::string line;
    for (const std::string& x : w) line += (line.empty() ? "" : " ") + x;
    return line;
}

bool Logged(const std::string& log, int line) {
    return log.find(" " + GetLangText(6100) + " " + std::to_string(line) + ":") != std::string::npos;
}

class LevelChecks : public ::testing::Test {
protected:
    void SetUp() override {
        language_ = Language();
        platform::SetHomeDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
        ASSERT_TRUE(LoadLanguage(Language(), "NUBIVANE", 2));
        platform::SetHomeDirectory({});
    }
    void TearDown() override { Language() = language_; }
    TLanguage language_;
};

// Every line of every sounding mistyped in turn: the other levels all stay, and
// the figures of what was caught are printed. The typos a forecaster sees in
// the profiles built for this (and those the checks were made for) are caught.
TEST_F(LevelChecks, MistypedLinesNeverCostARightLevel) {
    nv::test::TempDir dir;
    const std::string src = NUBIVANE_SOURCE_DIR;
    const std::vector<std::pair<std::string, std::size_t>> files = {
        {src + "/demo/tlp/1993/05/04/1993050400.tlp", 1},      {src + "/demo/tlp/1993/01/20/1993012000.tlp", 1},
        {src + "/demo/tlp/1993/03/14/1993031400.tlp", 2},      {src + "/tests/data/upperair/wyoming_may4.tlp", 1},
        {src + "/tests/data/upperair/wyoming_jan20.tlp", 1},   {src + "/tests/data/upperair/metpy_showalter.tlp", 1},
        {src + "/tests/data/upperair/metpy_total_totals.tlp", 1}, {src + "/tests/data/upperair/extreme_profiles.tlp", 4},
    };
    const std::vector<std::string> kinds = {"+5 K",  "-5 K",         "+10 K", "-10 K",
                                            "sign", "height digit", "neighbour's pressure"};
    std::map<std::string, std::pair<int, int>> caught;  // kind: caught, tried
    for (const auto& [file, most] : files) {
        for (const std::vector<std::string>& entry : Entries(file, most)) {
            SCOPED_TRACE(file + " " + entry[0]);
            const Levels clean = ReadEntryText(dir.path().toStdString(), JoinLines(entry));
            ASSERT_FALSE(clean.temps.empty());
            EXPECT_TRUE(clean.log.empty()) << clean.log;
            enum { None, Temps, Winds } section = None;
            for (std::size_t n = 0; n < entry.size(); ++n) {
                const std::string& line = entry[n];
                if (line == "1111" || line == "2222" || line == "9999") {
                    section = line == "1111" ? Temps : line == "2222" ? Winds : None;
                    continue;
                }
                if (section == None) continue;
                std::vector<std::string> words;
                std::istringstream in(line);
                for (std::string w; in >> w;) words.push_back(w);
                if (words.size() < 3) continue;
                std::vector<std::pair<std::string, std::string>> typos;  // kind, line
                if (section == Temps) {
                    std::string next;
                    if (n + 1 < entry.size() && entry[n + 1] != "2222" && entry[n + 1] != "9999")
                        next = entry[n + 1].substr(0, entry[n + 1].find(' '));
                    for (const std::string& kind : kinds) typos.emplace_back(kind, Mistyped(words, kind, next));
                } else if (words[0][0] != 'G') {
                    // a digit too many before the speed
                    typos.emplace_back("wind speed digit", words[0] + " " + words[1] + " 2" + words[2]);
                }
                // the right levels: all the reader stores without the mistyped line
                std::vector<std::string> without = entry;
                without.erase(without.begin() + static_cast<std::ptrdiff_t>(n));
                const Levels one = ReadEntryText(dir.path().toStdString(), JoinLines(without));
                for (const auto& [kind, typo] : typos) {
                    if (typo.empty() || typo == line) continue;
                    SCOPED_TRACE(kind + ": " + line + " -> " + typo);
                    std::vector<std::string> lines = entry;
                    lines[n] = typo;
                    const Levels got = ReadEntryText(dir.path().toStdString(), JoinLines(lines));
                    const auto& right = section == Temps ? one.temps : one.winds;
                    const auto& kept = section == Temps ? got.temps : got.winds;
                    for (const Level& l : right)
                        EXPECT_GE(kept.count(l), right.count(l))
                            << "lost " << std::get<0>(l) << " " << std::get<1>(l) << " " << std::get<2>(l) << "\n"
                            << got.log;
                    const bool stored = kept.size() > right.size();
                    auto& [hit, tried] = caught[kind];
                    ++tried;
                    if (!stored || Logged(got.log, static_cast<int>(n + 1))) ++hit;
                }
            }
        }
    }
    for (const auto& [kind, counts] : caught)
        std::printf("%-22s caught %3d of %3d\n", kind.c_str(), counts.first, counts.second);
}

// The typos a forecaster met: the mistyped level goes, named in the log, and
// the right one next to it stays. Winds a few tenths of a hectopascal apart are
// two levels. Two temperature levels of one pressure in whole hectopascals
// that agree within its rounding are one level, and two close winds of that
// pressure two levels. None of these is logged.
TEST_F(LevelChecks, TheMistypedLevelGoesAndItsRightNeighbourStays) {
    nv::test::TempDir dir;
    const std::string src = NUBIVANE_SOURCE_DIR;
    const std::string norman = src + "/demo/tlp/1993/05/04/1993050400.tlp",
                      jan20 = src + "/demo/tlp/1993/01/20/1993012000.tlp",
                      built = src + "/tests/data/upperair/extreme_profiles.tlp";
    // Norman of 20 January with 700.5 and 700.0 hPa written as 700 in its temperature section
    const std::string twins = dir.path().toStdString() + "/twins.tlp";
    std::string twinText = test::ReadFileBytes(jan20);
    twinText.replace(twinText.find("701 3048.0 0.2 -5.8"), 19, "700 3048.0 0.2 -5.8\r\n700 3051.0 0.2 -5.8");
    ASSERT_TRUE(test::WriteFileBytes(twins, twinText));
    const struct {
        std::string file;
        std::size_t entry;
        std::string from, to;
        int reason;
        std::string word;
        Level stays, goes;  // as the lists store them
        bool temps;
    } cases[] = {
        // an inversion of 19 K under the typo
        {built, 0, "950 610 -22.4 -36.0", "950 610 -32.4 -36.0", 8450, "-32.4", {1000, -190, -220}, {950, -324, -360}, true},
        // a subsidence inversion's top typed 10 K too cold leaves a layer no check
        // can tell from a real one: nothing goes
        {built, 1, "895 1077 18.6 -2.0", "895 1077 8.6 -2.0", 0, "", {905, 136, 128}, {}, true},
        // a ground temperature a digit too warm
        {norman, 0, "959 345.0 22.2 19.0", "959 345.0 32.2 19.0", 8450, "32.2", {931, 202, 175}, {959, 322, 190}, true},
        // a pressure typed onto the level above's: the right level of that pressure comes after it
        {norman, 0, "300 9330.0 -43.5 -47.6", "269 9330.0 -43.5 -47.6", 9374, "269", {269, -490, -532},
         {269, -435, -476}, true},
        // a digit too many before a wind speed
        {norman, 0, "814 204 37", "814 204 237", 9301, "237", {850, 195, 38}, {814, 204, 237}, false},
        // ... before the ground's and the top's wind speed
        {norman, 0, "959 160 18", "959 160 210", 9301, "210", {931, 165, 40}, {959, 160, 210}, false},
        {norman, 0, "269 245 73", "269 245 273", 9301, "273", {300, 245, 38}, {269, 245, 273}, false},
        // a ground pressure typed a digit low: the right levels of the pressures between stay
        {norman, 0, "959 345.0 22.2 19.0", "929 345.0 22.2 19.0", 8152, "929", {931, 202, 175}, {929, 222, 190}, true},
        {norman, 0, "959 345.0 22.2 19.0", "899 345.0 22.2 19.0", 8152, "899", {899, 184, 169}, {899, 222, 190}, true},
        // 700.5 and 700.0 hPa written in whole hectopascals
        {jan20, 0, "701 3048.0 0.2 -5.8", "700 3048.0 0.2 -5.8\r\n700 3051.0 0.2 -5.8", 0, "", {700, 2, -58}, {}, true},
        {twins, 0, "701 275 31", "700 275 31\r\n700 280 31", 0, "", {700, 280, 31}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from + " -> " + c.to);
        std::vector<std::string> lines = Entries(c.file, c.entry + 1).at(c.entry);
        const auto at = std::find(lines.begin(), lines.end(), c.from);
        ASSERT_NE(at, lines.end());
        *at = c.to;
        const Levels got = ReadEntryText(dir.path().toStdString(), JoinLines(lines));
        const auto& levels = c.temps ? got.temps : got.winds;
        EXPECT_EQ(levels.count(c.stays), 1u) << got.log;
        if (c.reason == 0) {
            EXPECT_TRUE(got.log.empty()) << got.log;
            // every other level of the file stays
            const Levels whole = ReadEntryText(dir.path().toStdString(), JoinLines(Entries(c.file, c.entry + 1).at(c.entry)));
            EXPECT_GE(levels.size(), (c.temps ? whole.temps : whole.winds).size());
            continue;
        }
        EXPECT_EQ(levels.count(c.goes), 0u) << got.log;
        const std::string logged = " " + GetLangText(6100) + " " + std::to_string(at - lines.begin() + 1) + ": " +
                                   GetLangText(c.reason) + " \"" + c.word + "\"";
        EXPECT_NE(got.log.find(logged), std::string::npos) << logged << "\n" << got.log;
    }
    const Levels winds = ReadEntryText(dir.path().toStdString(),
                                       "Temp 72357 04.05.93 00 UTC NORMAN\r\n2222\r\n300 240 60\r\n269.0 245 73\r\n"
                                       "268.6 250 70\r\n250 250 75\r\n9999\r\n");
    EXPECT_EQ(winds.winds.size(), 4u) << winds.log;
    EXPECT_TRUE(winds.log.empty()) << winds.log;
}

}  // namespace
}  // namespace nv
