#pragma once
// The weather code space (0-99 ww, 100-199 100 + wawa, 200-299 200 + w1w1),
// its METAR texts, the 56-token code book that packs METAR groups into coded
// strings, the conversion of a METAR group to a code and the significance
// ranking. Routines over a cloud record are templates so that they take the
// observation's TCloud as it is.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/shellsettings.h"

namespace nv {

inline constexpr int kWeatherCodeCount = 300;
inline constexpr int kTokenCount = 56;
inline constexpr int kRankingSize = 249;

// METAR-style text of a code of the space; "/" for codes without one or outside.
std::string WeatherCodeMetarText(int code);

struct TWeatherCodeBook {
    std::vector<std::string> tokens;   // the 56 tokens in index order
    std::vector<std::string> numbers;  // codes of "ww_metar.txt", as text
    std::vector<std::string> texts;    // METAR texts aligned with numbers
};

// The one code book of the run.
TWeatherCodeBook& WeatherCodeBook();

// Fills the tokens and reads "icn\ww_metar.txt" under the home directory.
void WwMetarTableLoad(TWeatherCodeBook& book);
// As above from another file (program-form or native path).
void WwMetarTableLoadFrom(TWeatherCodeBook& book, const std::string& fileName);

int CodeBookTokenIndex(const TWeatherCodeBook& book, const std::string& token);
std::string CodeBookToken(const TWeatherCodeBook& book, int index);
std::string MetarGroupEncode(const std::string& group);
std::string WwMetarTableParse(const std::string& field);
std::string WwMetarTableAdd(const std::string& coded);
std::string MetarWeatherText(int present, int second, int third, int recent1, int recent2);
int MetarWeatherToWW(const TWeatherCodeBook& book, const std::string& group, bool automatic);

struct TWwRanking {
    std::array<int, kRankingSize> list{};  // most significant last
    std::array<int, 301> rank{};           // rank of codes 1..300; 0 when not listed
};

// The one ranking of the run.
TWwRanking& WwRanking();
const std::array<int, kRankingSize>& BuiltInWwRanking();

void WwRankingRead(TWwRanking& ranking, const std::string& fileName);
// Start-up: the code book from "icn\ww_metar.txt", then the ranking from
// "icn\ww_ranking.txt" (the icon table is cleared in between by its own unit).
void WeatherCodeBooksStart();
int WwRank(const TWwRanking& ranking, int code, int defaultRank);

// The ww range and the minimum rank are the main window's switches, read at each call.

std::string SpecialPhenomenonText(int code);

// Cloud-genus labels: level 'H', 'M' or 'L', index 0 (heading) to 10 (missing "//").
std::string CloudGenusLabel(char level, int index);

// Code lists of coded strings (one code per character, 33 + code).
std::string CodeListTextOf(const std::string& codes);
std::string CodeListText2Of(const std::string& codes);
std::string CodeListText3Of(const std::string& codes);
std::string CodeListText4Of(const std::string& codes);
std::string CloudCoverTextOf(const std::string& codes, int stationNumber);

template <class Cloud>
void TCloudClear(Cloud& cloud) {
    cloud = Cloud{};
}

template <class Cloud>
std::string MetarWeatherText(const Cloud& c) {
    return MetarWeatherText(c.weatherWord, c.words[0], c.words[1], c.words[2], c.word);
}

template <class Cloud>
bool IsSignificantWeather(const Cloud& c) {
    return c.weatherWord < 9999 && WwRank(WwRanking(), c.weatherWord, 0) > 7;
}

template <class Cloud>
bool IsWeatherAboveRank(const Cloud& c) {
    return WwRank(WwRanking(), c.weatherWord, 0) >= WindowSwitches().sigwxMinRank;
}

template <class Cloud>
std::string CodeListText(const Cloud& c) {
    return CodeListTextOf(c.weatherCodeText);
}
template <class Cloud>
std::string CodeListText2(const Cloud& c) {
    return CodeListText2Of(c.weatherCodeText);
}
template <class Cloud>
std::string CodeListText3(const Cloud& c) {
    return CodeListText3Of(c.weatherCodeText);
}
template <class Cloud>
std::string CodeListText4(const Cloud& c) {
    return CodeListText4Of(c.group15Text);
}
template <class Cloud>
std::string CloudCoverText(const Cloud& c, int stationNumber) {
    return CloudCoverTextOf(c.group15Text, stationNumber);
}

}  // namespace nv
