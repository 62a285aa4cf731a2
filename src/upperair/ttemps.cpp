#include "upperair/ttemps.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <tuple>

#include "archive/decodelog.h"
#include "archive/fm35d0.h"
#include "archive/stations.h"
#include "archive/textlines.h"
#include "astro/dastro.h"
#include "foundation/dlingua.h"
#include "foundation/dmath.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/dtimezone.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"

namespace nv {

namespace {

using textlines::Trim;
using textlines::TrimRight;

constexpr double kReaderGasFactor = 29.26530612244898;      // Rd / g of the reader
constexpr double kHeightsGasFactor = 29.247399551295125;    // Rd / g of the height rebuild
constexpr double kWindDegToRad = 0.01745327777777778;           // 3.14159 / 180
constexpr int kMaxSectionLines = 1000;

bool StartsNoCase(const std::string& s, const char* prefix) {
    const std::size_t n = std::char_traits<char>::length(prefix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (UpCaseDE(s[i]) != UpCaseDE(prefix[i])) return false;
    return true;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> w;
    textlines::SplitWords(line, w);
    return w;
}

std::string Sub(const std::string& s, std::size_t from, std::size_t len) {
    return from < s.size() ? s.substr(from, len) : std::string();
}

bool IsEndMarker(const std::string& line) { return Trim(line) == "9999" || StartsNoCase(line, "Temp "); }

bool ReadLine(TTempFile& f, std::string& line) {
    if (f.holding) {
        f.holding = false;
        line = std::move(f.held);
        return true;
    }
    if (AtEndOfText(f.stream)) {
        line.clear();
        return false;
    }
    std::getline(f.stream, line, '\n');
    if (f.stream.eof()) {
        // No line end: the line is still being written and is left for a later read.
        f.cut = true;
        f.cutText = std::move(line);
        line.clear();
        return false;
    }
    f.offset += static_cast<std::int64_t>(line.size()) + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

void HoldLine(TTempFile& f, std::string line, std::int64_t position) {
    f.held = std::move(line);
    f.holding = true;
    f.heldPosition = position;
}

double LogWeight(double p, double p1, double p2) {
    const double d = Log10(p2) - Log10(p1);
    return d == 0 ? 0.0 : (Log10(p) - Log10(p1)) / d;
}

double StandardHeightOf(double p) { return StandardAltitudeFt(p) / 3.2808; }

// Sun line: rise, set, forecast maximum, tropopause, fifth value.
void ReadSunLine(TTemp& t, const std::string& line) {
    const std::vector<std::string> w = Words(line);
    auto number = [&](std::size_t i, double& v) { return i < w.size() && TempLevelNumber(w[i], v); };
    double rise = 99, set = 99, v = 0;
    if (!number(0, rise)) rise = 99;
    if (!number(1, set)) set = 99;
    t.SunValue3 = (number(2, v) && v != 99.0 && v != 9999.0) ? v : 9999.0;
    // Below 50 the word is the archive's cloud code number, not a tropopause.
    t.TropopausePressure = (number(3, v) && v != 99.0 && v >= 50.0) ? v : 9999.0;
    t.SunValue5 = (number(4, v) && v != 99.0) ? v : 9999.0;
    if (rise == 99 || set == 99 || rise < 0 || set < 0 || rise >= 2400 || set >= 2400) {
        t.Sunrise = t.Sunset = t.DayLength = 99.0;
        return;
    }
    t.Sunrise = rise / 100.0;
    t.Sunset = set / 100.0;
    const double r = HourMinToDecimal(t.Sunrise), s = HourMinToDecimal(t.Sunset);
    t.DayLength = DecimalToHourMin(s > r ? s - r : 24.0 - r + s);
}

void ComputeSunTimes(TTemp& t) {
    if (std::fabs(t.Lat) > 90.0 || std::fabs(t.Lon) > 180.0) return;
    double rise = 99, set = 99, len = 99;
    SunRiseSetDayLength(rise, set, len, t.DayOfYear, t.Lat, t.Lon);
    t.Sunrise = DecimalToHourMin(rise);
    t.Sunset = DecimalToHourMin(set);
    t.DayLength = DecimalToHourMin(len);
}

// False ends the entry.
bool ReadPositionLine(TTemp& t, const std::string& line) {
    const std::vector<std::string> w = Words(line);
    double lat = 0, lon = 0, elev = 0;
    if (w.size() < 2 || !TempLevelNumber(w[0], lat) || !TempLevelNumber(w[1], lon)) return true;
    const std::size_t dot = w[1].find('.');
    if (dot != std::string::npos && w[1].size() - dot - 1 >= 2) {
        lat = HourMinToDecimal(lat);
        lon = HourMinToDecimal(lon);
    }
    if (std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0) {
        t.Lat = lat;
        t.Lon = lon;
    }
    if (w.size() > 2 && TempLevelNumber(w[2], elev) && std::fabs(elev) < 9999.0) t.Elevation = elev;
    if (w.size() > 3) {
        std::string d = TrimRight(w[3]);
        if ((d.size() == 10 || d.size() == 12) && IsAllDigits(d)) {
            if (d.size() == 10) d = (std::stoi(d.substr(0, 2)) >= 80 ? "19" : "20") + d;
            const double when = YYYYMMDDhhnnToDateTime(d);
            if (when != 0) {
                t.DateTime = when;
                t.DayOfYear = DateTimeToDayOfYear(when);
            }
        }
    }
    return true;
}

// A word of a level line: a number, "/" where the caller allows it (missing).
enum class Word { Number, Slash, Bad };
Word LevelWord(const std::string& w, double& v) {
    if (w == "/") return Word::Slash;
    return TempLevelNumber(w, v) ? Word::Number : Word::Bad;
}

// Why a level line was not stored (a language text), with the word at fault.
constexpr int kStored = 0;
constexpr int kUnreadableWord = 6101;
constexpr int kMissingValue = 6102;
constexpr int kSectionLimit = 6103;
constexpr int kSortedLevels = 6104;
constexpr int kTooFewWords = 6105;
constexpr int kWindOutOfRange = 7100;
constexpr int kDewpointUnreadable = 7101;
constexpr int kOutsideSections = 7102;
constexpr int kPressureBounds = 7600;
constexpr int kHeightBounds = 7601;
constexpr int kTempBounds = 7602;
constexpr int kDewpointAboveTemp = 7603;
constexpr int kDewpointLowered = 7604;
constexpr int kDewpointBelowBounds = 7605;
constexpr int kRepeatedPressure = 7606;
constexpr int kCutLastLine = 7607;
constexpr int kBelowGround = 7608;
constexpr int kHeightContradicts = 8150;
constexpr int kTempContradicts = 8151;
constexpr int kLevelContradicts = 8152;
constexpr int kMoreWords = 8153;
constexpr int kPressureNotPlain = 8154;
constexpr int kTempSpike = 8450;
constexpr int kWindHeightOutOfPlace = 8654;

// Reasons that still store the level (its dew point noted).
bool LevelKept(int reason) {
    return reason == kStored || reason == kDewpointUnreadable || reason == kDewpointLowered ||
           reason == kDewpointBelowBounds;
}

int Refuse(int reason, std::string word, std::string& fault) {
    fault.swap(word);
    return reason;
}

bool Within(double v, double low, double high) { return v >= low && v <= high; }

// A line's text for the log: its words, at most 40 characters.
std::string LoggedLine(const std::string& line) {
    std::string s = Trim(line);
    std::replace(s.begin(), s.end(), '\t', ' ');
    return s.substr(0, 40);
}

// A pressure as level lines write it: digits with at most one point, no sign
// and no exponent.
bool PlainPressureWord(const std::string& w) {
    bool digit = false;
    int points = 0;
    for (char c : w) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c == '.') ++points;
        else return false;
    }
    return digit && points <= 1;
}

// Half a unit of the last digit a number is written with.
double WrittenStep(const std::string& word) {
    const std::size_t point = word.find('.');
    const std::size_t decimals = point == std::string::npos ? 0 : std::min<std::size_t>(word.size() - point - 1, 6);
    return 0.5 * std::pow(10.0, -static_cast<double>(decimals));
}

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

// Where a stored temperature level came from.
struct LevelSource {
    bool integrated = false;  // height from the reader, not from the file
    double pressure = 0;      // as written
    double pressureStep = 0.5;  // half a unit of its last written digit
    std::string word;         // the pressure word
    std::string heightWord, tempWord;
    std::int64_t position = 0;  // of its line
};

// A temperature level; kStored, a kept reason (a note on its dew point), or
// the reason it was skipped, with the word at fault.
int ReadTempLevelLine(TTemp& t, const std::string& line, int n, LevelSource& src, std::string& fault) {
    const std::vector<std::string> w = Words(line);
    if (w.size() < 3) return Refuse(kTooFewWords, Trim(line), fault);
    // A blank or tab too many splits a value in two: no word of such a line can be trusted.
    if (w.size() > 4) return Refuse(kMoreWords, LoggedLine(line), fault);
    double p = 0, z = 0, temp = 0, td = 0;
    const auto need = [&](const std::string& word, double& v) {
        const Word k = LevelWord(word, v);
        return k == Word::Number ? kStored : k == Word::Slash ? kMissingValue : kUnreadableWord;
    };
    if (const int r = need(w[0], p)) return Refuse(r, w[0], fault);
    if (!PlainPressureWord(w[0])) return Refuse(kPressureNotPlain, w[0], fault);
    if (!Within(p, kMinPressureHpa, kMaxPressureHpa)) return Refuse(kPressureBounds, w[0], fault);
    const bool withHeight = w.size() >= 4;
    bool integrate = true;
    if (withHeight) {
        const Word wz = LevelWord(w[1], z);
        if (wz == Word::Bad) return Refuse(kUnreadableWord, w[1], fault);
        if (wz == Word::Number && !Within(z, kMinHeightM, kMaxHeightM)) return Refuse(kHeightBounds, w[1], fault);
        integrate = wz == Word::Slash;
    }
    const std::string& tw = w[withHeight ? 2 : 1];
    const std::string& dw = w[withHeight ? 3 : 2];
    if (const int r = need(tw, temp)) return Refuse(r, tw, fault);
    if (!Within(temp, kMinTempC, kMaxTempC)) return Refuse(kTempBounds, tw, fault);
    // A dew point that cannot be read, or lies below any the air holds, leaves
    // the level without one, as "/" does; one plainly above the temperature
    // says the line is wrong.
    int reason = kStored;
    const Word wd = LevelWord(dw, td);
    if (wd == Word::Bad) {
        reason = Refuse(kDewpointUnreadable, dw, fault);
    } else if (wd == Word::Number && td > temp + kDewpointExcessK) {
        return Refuse(kDewpointAboveTemp, dw, fault);
    } else if (wd == Word::Number && td < kMinDewpointC) {
        reason = Refuse(kDewpointBelowBounds, dw, fault);
    } else if (wd == Word::Number && td > temp) {
        reason = Refuse(kDewpointLowered, dw, fault);
    }
    if (wd != Word::Number || reason == kDewpointBelowBounds) td = temp - 99.0;
    if (td > temp) td = temp;
    // Heights are integrated over the levels as stored, so that rounding does not add up.
    const int below = t.LevelCount;
    AddLevelPressure(t, p);
    AddLevelTemp(t, temp);
    AddLevelDewpoint(t, td);
    if (integrate) {
        if (n == 1 || below < 1) {
            z = LowestLevelHeight(t, p);
        } else {
            z = IntegratedHeight(t, below + 1);
            if (!std::isfinite(z) || !Within(z, kMinHeightM, kMaxHeightM)) {
                t.Pressure.pop_back();
                t.Temp.pop_back();
                t.Dewpoint.pop_back();
                return Refuse(kHeightBounds, w[0], fault);
            }
        }
    }
    AddLevelHeight(t, z);
    t.LevelCount = static_cast<std::int32_t>(t.Pressure.size());
    t.HeightCount = t.LevelCount;
    src.integrated = integrate;
    src.pressure = p;
    src.pressureStep = WrittenStep(w[0]);
    src.word = w[0];
    if (withHeight) src.heightWord = w[1];
    src.tempWord = tw;
    return reason;
}

// Where a stored wind level came from.
struct WindSource {
    std::int64_t position = 0;                                   // of its line
    double height = std::numeric_limits<double>::quiet_NaN();  // written after "G"; none for a pressure
    std::string word;                                            // the level's first word
};

// A wind level; kStored, or the reason it was skipped and the word. A
// direction of 361 or more (or a negative value) drops the line without
// counting it.
int ReadWindLevelLine(TTemp& t, const std::string& line, bool& dropped, WindSource& src, std::string& fault) {
    dropped = false;
    const std::vector<std::string> w = Words(line);
    if (w.size() < 3) return Refuse(kTooFewWords, Trim(line), fault);
    if (w.size() > 3) return Refuse(kMoreWords, LoggedLine(line), fault);
    double p = 0, dir = 0, speed = 0;
    if (w[0][0] == 'G' || w[0][0] == 'g') {
        double z = 0;
        if (!TempLevelNumber(w[0].substr(1), z)) return Refuse(kUnreadableWord, w[0], fault);
        if (!Within(z, kMinHeightM, kMaxHeightM)) return Refuse(kHeightBounds, w[0], fault);
        PressureAtHeight(t, p, z);
        src.height = z;
    } else if (w[0] == "/") {
        return Refuse(kMissingValue, w[0], fault);
    } else if (!TempLevelNumber(w[0], p)) {
        return Refuse(kUnreadableWord, w[0], fault);
    } else if (!PlainPressureWord(w[0])) {
        return Refuse(kPressureNotPlain, w[0], fault);
    }
    if (!Within(p, kMinPressureHpa, kMaxPressureHpa)) return Refuse(kPressureBounds, w[0], fault);
    for (std::size_t i : {std::size_t{1}, std::size_t{2}}) {
        double& v = i == 1 ? dir : speed;
        const Word k = LevelWord(w[i], v);
        if (k != Word::Number) return Refuse(k == Word::Slash ? kMissingValue : kUnreadableWord, w[i], fault);
    }
    if (dir >= 361 || dir < 0 || !Within(speed, 0, kMaxWindSpeed)) {
        dropped = true;
        return Refuse(kWindOutOfRange, dir >= 361 || dir < 0 ? w[1] : w[2], fault);
    }
    AddWindPressure(t, p);
    AddWindDir(t, dir);
    AddWindSpeed(t, speed);
    t.WindCount = static_cast<std::int32_t>(t.WindPressure.size());
    src.word = w[0];
    return kStored;
}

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

// "path line N: reason "word" (header)" in the program's log.
void LogReaderLine(const std::string& path, const TTemp& t, std::int64_t position, int reason,
                   const std::string& word) {
    if (path.empty()) return;  // a sounding judged, not read from a file
    std::string text = path + " " + GetLangText(6100) + " " + std::to_string(LineNumberAt(NativePath(path), position)) +
                       ": " + GetLangText(reason);
    if (!word.empty()) text += " \"" + word + "\"";
    DecodeLog(text + " (" + TrimRight(t.Header) + ")");
}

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
    // the height a pressure's last written digit leaves open
    const auto open = [&](std::size_t i) {
        const auto [p, temp, td] = at(i);
        return kReaderGasFactor * (VirtualTemp(temp, td, p) + 273.15) * src[i].pressureStep / p.v;
    };
    const double rise = t.Height[b] - t.Height[a];
    const double tolerance = kThicknessSlackM + kThicknessSlackShare * std::fabs(thickness) + open(a) + open(b);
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
// one length the one that fits best; when no two of them fit, none stays.
std::vector<std::size_t> ContradictingLevels(const TTemp& t, const std::vector<LevelSource>& src) {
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
    std::vector<bool> keep(n, false);
    if (length[best] > 1)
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
// dropped and logged (their positions go to contradicted when given); true when any was.
bool DropContradictingLevels(const std::string& path, TTemp& t, std::vector<LevelSource>& src,
                             std::vector<std::int64_t>* contradicted) {
    const std::vector<std::size_t> dropped = ContradictingLevels(t, src);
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

// A temperature that alone makes an inversion on one side and an absolutely
// unstable layer on the other contradicts the levels next to it, whatever the
// thickness (in a thin layer a wrong temperature moves it by less than the
// pressures' rounding). Real soundings are never unstable by more than a
// fraction of kSpikeThetaK; the level is dropped and logged; true when any was.
bool DropTemperatureSpikes(const std::string& path, TTemp& t, std::vector<LevelSource>& src,
                           std::vector<std::int64_t>* contradicted) {
    bool dropped = false;
    for (std::size_t i = 1; i + 1 < src.size();) {
        const double below = LevelTheta(t, src, i) - LevelTheta(t, src, i - 1);
        const double above = LevelTheta(t, src, i + 1) - LevelTheta(t, src, i);
        if (!((below > kSpikeThetaK && above < -kSpikeThetaK) || (below < -kSpikeThetaK && above > kSpikeThetaK))) {
            ++i;
            continue;
        }
        LogReaderLine(path, t, src[i].position, kTempSpike, src[i].tempWord);
        if (contradicted) contradicted->push_back(src[i].position);
        EraseTempLevel(t, src, i);
        dropped = true;
    }
    return dropped;
}

// The temperature levels once their section is read: levels out of pressure
// order are sorted; a level repeating the pressure written for the one before
// it is dropped (and logged when its values differ); levels below the ground
// and levels whose height or temperature contradicts the levels next to them
// are dropped and logged;
// the heights the reader integrated are integrated
// again over what is left. The ground is the lowest level whose height, as
// written, is the station's; below it lies every level of higher pressure and
// every level written more than kGroundToleranceM under the station. The
// positions of the levels dropped for contradicting their neighbours go to
// contradicted when given.
void SettleTempLevels(const std::string& path, TTemp& t, std::vector<LevelSource>& src, std::int64_t sectionAt,
                      std::vector<std::int64_t>* contradicted = nullptr) {
    bool changed = false;
    std::vector<double> written(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) written[i] = src[i].pressure;
    if (const std::vector<std::size_t> order = PressureOrder(written); !order.empty()) {
        for (TLevelList* l : {&t.Pressure, &t.Height, &t.Temp, &t.Dewpoint}) Reorder(*l, order);
        Reorder(src, order);
        LogReaderLine(path, t, sectionAt, kSortedLevels, "");
        changed = true;
    }
    for (std::size_t i = 1; i < src.size();) {
        if (src[i].pressure != src[i - 1].pressure) {
            ++i;
            continue;
        }
        const bool same = t.Temp[i] == t.Temp[i - 1] && t.Dewpoint[i] == t.Dewpoint[i - 1] &&
                          (src[i].integrated || src[i - 1].integrated || t.Height[i] == t.Height[i - 1]);
        if (!same) LogReaderLine(path, t, src[i].position, kRepeatedPressure, src[i].word);
        EraseTempLevel(t, src, i);
        changed = true;
    }
    double groundP = 0;
    for (std::size_t i = 0; i < src.size() && groundP == 0; ++i)
        if (!src[i].integrated && std::fabs(t.Height[i] - t.Elevation) <= kGroundToleranceM &&
            !PressureAloft(t.Pressure[i], t.Elevation))
            groundP = t.Pressure[i];
    while (!src.empty() && ((groundP > 0 && t.Pressure.front() > groundP) ||
                            (!src.front().integrated && t.Height.front() < t.Elevation - kGroundToleranceM))) {
        LogReaderLine(path, t, src.front().position, kBelowGround, src.front().word);
        EraseTempLevel(t, src, 0);
        changed = true;
    }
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

// The wind levels at the end of the entry: a "G" level out of place among the
// levels written around it is dropped and logged; the rest are sorted by
// pressure; a level repeating the pressure of the one before it is dropped
// (and logged when its wind differs); with the ground known, those more than
// kGroundWindToleranceHpa below it are dropped and logged.
void SettleWindLevels(const std::string& path, TTemp& t, std::vector<WindSource>& src, std::int64_t sectionAt) {
    DropMisplacedHeightWinds(path, t, src);
    if (const std::vector<std::size_t> order = PressureOrder(t.WindPressure); !order.empty()) {
        for (TLevelList* l : {&t.WindPressure, &t.WindDir, &t.WindSpeed}) Reorder(*l, order);
        Reorder(src, order);
        LogReaderLine(path, t, sectionAt, kSortedLevels, "");
    }
    // As with the temperature levels, a repeated pressure keeps its first wind.
    for (std::size_t i = 1; i < t.WindPressure.size();) {
        if (t.WindPressure[i] != t.WindPressure[i - 1]) {
            ++i;
            continue;
        }
        if (t.WindDir[i] != t.WindDir[i - 1] || t.WindSpeed[i] != t.WindSpeed[i - 1])
            LogReaderLine(path, t, src[i].position, kRepeatedPressure, std::to_string(t.WindPressure[i]));
        EraseWindLevel(t, src, i);
    }
    if (!SoundingHasGround(t)) return;
    const double ground = GetLevelPressure(t, 1);
    while (!t.WindPressure.empty() && t.WindPressure.front() > ground + kGroundWindToleranceHpa) {
        LogReaderLine(path, t, src.front().position, kBelowGround, std::to_string(t.WindPressure.front()));
        EraseWindLevel(t, src, 0);
    }
}

}  // namespace

// ---- Record and lists ----------------------------------------------------------------------

TTemp::TTemp() { InitSounding(*this); }

void AppendLevelValue(std::int16_t factor, TLevelList& list, double value) {
    list.push_back(RoundHalfEven(value * factor, 0));
}

double GetLevelValueScaled(int index, const TLevelList& list, double divisor) {
    return GetLevelValueInt(index, list) / divisor;
}

std::int32_t GetLevelValueInt(int index, const TLevelList& list) {
    if (index < 1 || index > static_cast<int>(list.size())) return 0;
    return list[static_cast<std::size_t>(index - 1)];
}

void FreeLevelList(TLevelList& list) {
    list.clear();
    list.shrink_to_fit();
}

double GetLevelPressure(const TTemp& t, int i) { return GetLevelValueScaled(i, t.Pressure, 1.0); }
double GetLevelHeight(const TTemp& t, int i) { return GetLevelValueScaled(i, t.Height, 1.0); }
double GetLevelTemp(const TTemp& t, int i) { return GetLevelValueScaled(i, t.Temp, 10.0); }
double GetLevelDewpoint(const TTemp& t, int i) { return GetLevelValueScaled(i, t.Dewpoint, 10.0); }
double GetLevelVirtualTemp(const TTemp& t, int i) {
    return VirtualTemp(Celsius(GetLevelTemp(t, i)), Celsius(GetLevelDewpoint(t, i)), Hpa(GetLevelPressure(t, i)));
}
double GetWindLevelPressure(const TTemp& t, int i) { return GetLevelValueScaled(i, t.WindPressure, 1.0); }
std::int32_t GetWindLevelDir(const TTemp& t, int i) { return GetLevelValueInt(i, t.WindDir); }
std::int32_t GetWindLevelSpeed(const TTemp& t, int i) { return GetLevelValueInt(i, t.WindSpeed); }
std::int32_t GetCloudLayerValueA(const TTemp& t, int i) { return GetLevelValueInt(i, t.CloudA); }
std::int32_t GetCloudLayerValueB(const TTemp& t, int i) { return GetLevelValueInt(i, t.CloudB); }

void AddLevelPressure(TTemp& t, double v) { AppendLevelValue(1, t.Pressure, v); }
void AddLevelHeight(TTemp& t, double v) { AppendLevelValue(1, t.Height, v); }
void AddLevelTemp(TTemp& t, double v) { AppendLevelValue(10, t.Temp, v); }
void AddLevelDewpoint(TTemp& t, double v) { AppendLevelValue(10, t.Dewpoint, v); }
void AddWindPressure(TTemp& t, double v) { AppendLevelValue(1, t.WindPressure, v); }
void AddWindDir(TTemp& t, double v) { AppendLevelValue(1, t.WindDir, v); }
void AddWindSpeed(TTemp& t, double v) { AppendLevelValue(1, t.WindSpeed, v); }

bool DewpointMissing(double t, double td) { return t - td > 98.0; }

bool PressureAloft(double p, double elevation) {
    return p < StandardPressureOfHeight(elevation) - kGroundPressureToleranceHpa;
}

bool SoundingHasGround(const TTemp& t) {
    if (t.LevelCount < 1 || std::min(t.HeightCount, t.LevelCount) < 1) return false;
    return std::fabs(GetLevelHeight(t, 1) - t.Elevation) <= kGroundToleranceM &&
           !PressureAloft(GetLevelPressure(t, 1), t.Elevation);
}

bool GroundWindLevel(const TTemp& t) {
    return t.WindCount >= 1 && SoundingHasGround(t) &&
           GetWindLevelPressure(t, 1) >= GetLevelPressure(t, 1) - kGroundWindToleranceHpa;
}

void InitSounding(TTemp& t) {
    t.Name.clear();
    t.Id.clear();
    t.Remark.clear();
    t.FileName = DateiName{};
    t.Lat = t.Lon = 999.0;
    t.Elevation = 0.0;
    t.DateTime = 0.0;
    t.DayOfYear = 0.0;
    t.Sunrise = t.Sunset = t.DayLength = 99.0;
    t.SunValue3 = 9999.0;  // no sun line: no given maximum
    t.CloudLine = "NClhCmCh NIL";
    t.LevelCount = t.HeightCount = t.WindCount = t.CloudLayerCount = 0;
    t.CloudText.clear();
    t.ForecastMaxTemp = 99.0;
    t.ConvectionRemark.clear();
    t.MixedLayerMixingRatio = 9999.0;
    t.MixingHeightPercent = 10.0;
    t.SunshineFactor = 100;
    t.InsolationPercent = 100;
    t.UseStratiformClouds = false;
    for (TCloudTextBlock& b : t.CloudTexts) {
        for (std::string& s : b.ClassTexts) s = std::string(12, ' ');
        for (std::string* s : {&b.ConvTempText, &b.CclHeightText, &b.TopHeightText, &b.HailAloftText,
                               &b.HailGroundText})
            *s = std::string(14, ' ');
        b.ConvectionClass = 0;
        b.ConvectionTemp = 99.0;
    }
    t.StdT.fill(9999.0);
    t.StdTd.fill(9999.0);
    t.SurfaceT = t.SurfaceTd = t.SurfacePressure = 9999.0;
    for (auto& w : t.StdWind) w = {9999, 9999};
    t.SurfaceDir = t.SurfaceSpeed = 9999;
    t.StdHeight.fill(kStdHeightMissing);
    t.MaxWindSpeed = t.MaxWindDir = 9999;
    t.ForecastMarker = '0';
    // A record owns its lists, so starting afresh empties them.
    for (TLevelList* l : {&t.Pressure, &t.Height, &t.Temp, &t.Dewpoint, &t.WindPressure, &t.WindDir,
                          &t.WindSpeed, &t.CloudA, &t.CloudB})
        l->clear();
}

void FreeSoundingLevels(TTemp& t) {
    if (t.LevelCount > 0) {
        for (TLevelList* l : {&t.Temp, &t.Dewpoint, &t.Pressure, &t.Height}) FreeLevelList(*l);
        t.LevelCount = 0;
    }
    if (t.WindCount > 0) {
        for (TLevelList* l : {&t.WindPressure, &t.WindDir, &t.WindSpeed}) FreeLevelList(*l);
        t.WindCount = 0;
    }
    if (t.CloudLayerCount > 0) {
        FreeLevelList(t.CloudA);
        FreeLevelList(t.CloudB);
        t.CloudLayerCount = 0;
    }
}

void SetSoundingOption(TTemp& t, std::int32_t insolationPercent) { t.InsolationPercent = insolationPercent; }

void SetDiagramGeometry(TTemp& t, std::int32_t width, std::int32_t height, std::int32_t x0, std::int32_t y0, double b,
                        double a, double scale, double zmax, double xrange, double skew) {
    t.PlotWidth = width;
    t.PlotHeight = height;
    t.PlotX0 = x0;
    t.PlotY0 = y0;
    t.DiagramB = b;
    t.DiagramA = a;
    t.DiagramScale = scale;
    t.DiagramZMax = zmax;
    t.DiagramXRange = xrange;
    t.DiagramSkew = skew;
}

void GetSoundingStationInfo(const TTemp& t, std::string& text) {
    const std::string id = Trim(t.Id);
    if (!id.empty() && IsAllDigits(id))
        text = StationInfoLine(FindStation(StationCatalogue(), id));
    else
        text = ShipCallSignWithName(ShipList("SHIP"), id);
}

bool SoundingIsCurrent(const TTemp& t) {
    if (t.ForecastMarker == '0') return true;
    if (Settings().datamode == DataMode::TempForecast) return true;
    return t.DateTime > NowUTC() - 1.0 / 24.0;
}

// ---- Reader ----------------------------------------------------------------------------------

bool TempFileOpen(TTempFile& f, const std::string& path) {
    TempFileClose(f);
    f.path = path;
    if (!path.empty() && OpenTextRead(f.stream, NativePath(path))) return true;
    UnlockFile(DateiNameOfPath(path));
    return false;
}

void TempFileClose(TTempFile& f) {
    if (f.stream.is_open()) f.stream.close();
    f.stream.clear();
    f.holding = false;
    f.held.clear();
    f.offset = 0;
    f.cut = false;
    f.cutText.clear();
}

bool TempFileEof(TTempFile& f) { return !f.holding && AtEndOfText(f.stream); }

std::int64_t TempFilePosition(TTempFile& f) {
    return f.holding ? f.heldPosition : f.offset;
}

bool TempFileSeek(TTempFile& f, std::int64_t position) {
    f.holding = false;
    f.held.clear();
    f.cut = false;
    f.cutText.clear();
    f.stream.clear();
    f.stream.seekg(position);
    f.offset = position;
    return static_cast<bool>(f.stream);
}

bool ReadTempHeader(TTempFile& f, std::string& line) {
    ReadLine(f, line);
    if (!StartsNoCase(line, "Temp ")) return false;
    line = TrimRight(line.substr(5));
    return true;
}

bool MatchTempHeader(TTempFile& f, const std::string& wanted, std::string& line) {
    if (!ReadTempHeader(f, line)) return false;
    if (line == wanted) return true;
    std::string w = wanted, h = line;
    UpperCaseDE(w);
    UpperCaseDE(h);
    return h.find(w) != std::string::npos;
}

bool TempFileFindNext(TTempFile& f, const std::string& wanted, TTemp& t) {
    std::string line;
    while (!TempFileEof(f)) {
        if (MatchTempHeader(f, wanted, line) && ReadSoundingFile(t, line, f)) return true;
    }
    return false;
}

std::string ResolveTempFileName(const std::string& name) {
    DateiName rec = DateiNameOfPath(name);
    SplitAndResolveFileName(name, rec, 0);
    return rec.Path();
}

bool TempFileFind(TTempFile& f, const std::string& path, const std::string& wanted, TTemp& t) {
    InitSounding(t);
    if (!TempFileOpen(f, path)) return false;
    const bool found = TempFileFindNext(f, wanted, t);
    TempFileClose(f);
    return found;
}

std::vector<std::size_t> ContradictingTempLevels(const TTempData& sounding) {
    TTemp t;
    // The station's elevation as the reader takes it: the position line's, else the catalogue's.
    if (sounding.lat != 9999.0 && std::fabs(sounding.elevation) < 9999.0) t.Elevation = sounding.elevation;
    else if (sounding.numericId && sounding.station.used && sounding.station.elevation != 9999)
        t.Elevation = sounding.station.elevation;
    const auto word = [](double v) {
        if (v == kTempLevelMissing) return std::string("/");
        char buffer[64];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
        return ec == std::errc() ? std::string(buffer, end) : std::string("/");
    };
    // Each level as a line of the file, read and settled as the reader does, without a log.
    std::vector<LevelSource> sources;
    std::string fault;
    int n = 0;
    for (std::size_t i = 0; i < sounding.temps.nodes.size(); ++i) {
        const TTempLevel& l = sounding.temps.nodes[i];
        LevelSource src;
        src.position = static_cast<std::int64_t>(i);
        const std::string line = word(l.p) + " " + word(l.z) + " " + word(l.a) + " " + word(l.b);
        if (LevelKept(ReadTempLevelLine(t, line, ++n, src, fault))) sources.push_back(std::move(src));
    }
    std::vector<std::int64_t> contradicted;
    SettleTempLevels(std::string(), t, sources, 0, &contradicted);
    std::vector<std::size_t> out(contradicted.begin(), contradicted.end());
    std::sort(out.begin(), out.end());
    return out;
}

bool ReadSoundingFile(TTemp& t, const std::string& header, TTempFile& f) {
    InitSounding(t);
    t.FileName = DateiNameOfPath(f.path);
    t.Header = header.substr(0, 74);
    t.Name = Sub(header, 22, 15);
    t.Id = Sub(header, 0, 5);
    t.ForecastMarker = (t.Name.find("T+") != std::string::npos && !t.Name.empty()) ? t.Name[0] : '0';
    t.DateTime = StrToDateTimeDMY(Sub(header, 6, 11));
    t.DayOfYear = DateTimeToDayOfYear(t.DateTime);
    // The catalogue's elevation of the station until the position line gives its own.
    const std::string id = Trim(t.Id);
    if (!id.empty() && IsAllDigits(id)) {
        const TStationRecord r = FindStation(StationCatalogue(), id);
        if (r.elevation != 9999) t.Elevation = r.elevation;
    }

    enum class Section { None, Temps, Winds } section = Section::None;
    int counter = 0;
    std::string line;
    std::int64_t linePosition = 0;
    const auto next = [&] {
        linePosition = TempFilePosition(f);
        return ReadLine(f, line);
    };
    const auto isMarker = [](const std::string& l) {
        const std::string x = Trim(l);
        return x == "0000" || x == "1111" || x == "2222" || IsEndMarker(l);
    };
    // Lines past the limit of a section are counted and logged once.
    int overflow = 0;
    std::int64_t overflowPosition = 0;
    std::vector<LevelSource> sources;      // per stored temperature level
    std::vector<WindSource> windSources;   // per stored wind level
    std::string fault;                     // the word of a line that was skipped
    std::int64_t tempsAt = 0, windsAt = 0;  // the section lines, for the log
    // Temperature levels are settled before "G" wind lines look up heights in them.
    const auto closeSection = [&] {
        if (overflow > 0) LogReaderLine(f.path, t, overflowPosition, kSectionLimit, std::to_string(overflow));
        overflow = 0;
        if (section == Section::Temps) SettleTempLevels(f.path, t, sources, tempsAt);
    };
    bool have = false;  // line already read and not yet handled
    for (;;) {
        if (!have && !next()) break;
        have = false;
        if (StartsNoCase(line, "Temp ")) {
            // the next entry's header stays for the next search
            HoldLine(f, line, linePosition);
            break;
        }
        if (StartsNoCase(line, "REM")) {
            t.Remark += "\\" + Sub(line, 4, std::string::npos);
            continue;
        }
        const std::string trimmed = Trim(line);
        if (trimmed == "0000") {
            if (!next()) break;
            if (isMarker(line)) {
                have = true;
                continue;
            }
            ReadPositionLine(t, line);
            bool sunLine = false;
            if (next() && !isMarker(line)) {
                if (line.compare(0, 6, "Modell") == 0 && line.size() >= 8) t.ForecastMarker = line[7];
                t.CloudLine = line.substr(0, 80);
                if (next() && !isMarker(line)) {
                    ReadSunLine(t, line);
                    sunLine = true;
                }
            }
            if (!sunLine) ComputeSunTimes(t);
            if (sunLine || line.empty()) continue;
            have = isMarker(line);
            continue;
        }
        if (trimmed == "1111" || trimmed == "2222") {
            closeSection();
            section = trimmed == "1111" ? Section::Temps : Section::Winds;
            (section == Section::Temps ? tempsAt : windsAt) = linePosition;
            counter = 0;
            continue;
        }
        if (trimmed == "9999") break;
        if (section == Section::None) {
            if (!trimmed.empty())
                LogReaderLine(f.path, t, linePosition, kOutsideSections, trimmed.substr(0, 40));
            continue;
        }
        if (++counter > kMaxSectionLines) {
            if (overflow++ == 0) overflowPosition = linePosition;
            continue;
        }
        if (trimmed.empty()) continue;  // nothing to keep, nothing lost
        fault.clear();
        int reason = kStored;
        if (section == Section::Temps) {
            LevelSource src;
            src.position = linePosition;
            reason = ReadTempLevelLine(t, line, counter, src, fault);
            if (LevelKept(reason)) sources.push_back(std::move(src));
        } else {
            bool dropped = false;
            WindSource src;
            src.position = linePosition;
            reason = ReadWindLevelLine(t, line, dropped, src, fault);
            if (dropped) --counter;
            if (reason == kStored) windSources.push_back(std::move(src));
        }
        // the rest of the entry is still read
        if (reason != kStored) LogReaderLine(f.path, t, linePosition, reason, fault);
    }
    closeSection();
    // A line without its end is still being written: what stands before it is the sounding so far.
    if (f.cut && !f.cutText.empty()) {
        LogReaderLine(f.path, t, linePosition, kCutLastLine, Trim(f.cutText).substr(0, 40));
        f.cutText.clear();
    }
    SettleWindLevels(f.path, t, windSources, windsAt);
    t.SurfaceDewpoint = GetLevelDewpoint(t, 1);
    StandardLevels(t);
    return true;
}

// ---- Interpolation ------------------------------------------------------------------------

bool TempAtPressure(const TTemp& s, double& t, double& td, double p) {
    t = td = 9999.0;
    if (s.LevelCount < 1 || p > GetLevelPressure(s, 1)) return false;
    if (s.LevelCount == 1) {
        // a single level is known at its own pressure only
        if (p != GetLevelPressure(s, 1)) return false;
        t = GetLevelTemp(s, 1);
        td = DewpointMissing(t, GetLevelDewpoint(s, 1)) ? t - 99.0 : GetLevelDewpoint(s, 1);
        return true;
    }
    // a level at exactly p (the top included) is used
    for (int i = 2; i <= s.LevelCount; ++i) {
        if (GetLevelPressure(s, i) > p) continue;
        const double f = LogWeight(p, GetLevelPressure(s, i - 1), GetLevelPressure(s, i));
        const double t1 = GetLevelTemp(s, i - 1), t2 = GetLevelTemp(s, i);
        const double d1 = GetLevelDewpoint(s, i - 1), d2 = GetLevelDewpoint(s, i);
        t = t1 + (t2 - t1) * f;
        // next to a missing dew point the result is missing as well
        const bool missing = (f < 1.0 && DewpointMissing(t1, d1)) || (f > 0.0 && DewpointMissing(t2, d2));
        td = missing ? t - 99.0 : d1 + (d2 - d1) * f;
        return true;
    }
    return false;
}

bool WindAtPressure(const TTemp& s, std::int32_t& dir, std::int32_t& speed, double p) {
    dir = speed = 9999;
    if (s.WindCount < 1 || s.LevelCount < 1 || p > GetLevelPressure(s, 1)) return false;
    if (s.WindCount == 1) {
        if (p != GetWindLevelPressure(s, 1)) return false;
        dir = GetWindLevelDir(s, 1);
        speed = GetWindLevelSpeed(s, 1);
        return true;
    }
    for (int i = 2; i <= s.WindCount; ++i) {
        if (GetWindLevelPressure(s, i) > p) continue;
        const double f = LogWeight(p, GetWindLevelPressure(s, i - 1), GetWindLevelPressure(s, i));
        auto comp = [&](int k, double& u, double& v) {
            const double a = GetWindLevelDir(s, k) * kWindDegToRad, sp = GetWindLevelSpeed(s, k);
            u = sp * std::sin(a);
            v = sp * std::cos(a);
        };
        double u1, v1, u2, v2;
        comp(i - 1, u1, v1);
        comp(i, u2, v2);
        const double u = u1 + (u2 - u1) * f, v = v1 + (v2 - v1) * f;
        int d = (u == 0.0 && v == 0.0) ? 0 : RoundHalfEven(ArcTan2(u, v) / kWindDegToRad, 0);
        if (d < 0) d += 360;
        if (d > 360) d -= 360;
        dir = d;
        speed = RoundHalfEven(std::sqrt(u * u + v * v), 0);
        return true;
    }
    return false;
}

bool HeightAtPressure(const TTemp& s, double& z, double p) {
    z = -9999.0;
    const int n = std::min(s.HeightCount, s.LevelCount);
    if (n > 1 && p <= GetLevelPressure(s, 1)) {
        for (int i = 2; i <= n; ++i) {
            if (GetLevelPressure(s, i) > p) continue;
            const double f = LogWeight(p, GetLevelPressure(s, i - 1), GetLevelPressure(s, i));
            z = GetLevelHeight(s, i - 1) + (GetLevelHeight(s, i) - GetLevelHeight(s, i - 1)) * f;
            return true;
        }
    } else if (n >= 1 && p >= GetLevelPressure(s, 1)) {
        // below the lowest level, or at the only one
        z = GetLevelHeight(s, 1);
        return true;
    }
    // above the top, or no heights at all
    z = StandardHeightOf(p);
    return false;
}

bool PressureAtHeight(const TTemp& s, double& p, double z) {
    p = -9999.0;
    const int n = std::min(s.HeightCount, s.LevelCount);
    if (n >= 2) {
        for (int i = 2; i <= n; ++i) {
            const double z1 = GetLevelHeight(s, i - 1), z2 = GetLevelHeight(s, i);
            if (z2 <= z) continue;
            const double p1 = GetLevelPressure(s, i - 1), p2 = GetLevelPressure(s, i);
            p = z2 - z1 <= 0 ? p1 : p1 + (p2 - p1) * (z - z1) / (z2 - z1);
            return true;
        }
    }
    p = StandardPressureOfHeight(z);
    return false;
}

bool LayerBridgeable(double below, double above) { return std::log(below / above) <= kMaxBridgedLayerLnP; }

bool LayerBridged(const TLevelList& pressures, int count, double p) {
    for (int i = 2; i <= count; ++i) {
        const double below = GetLevelValueScaled(i - 1, pressures, 1.0), above = GetLevelValueScaled(i, pressures, 1.0);
        if (above > p) continue;
        if (p >= below) return true;  // at the level, or below the first one
        return p == above || LayerBridgeable(below, above);
    }
    return true;  // at or outside the ends: the routines that interpolate decide
}

void StandardLevels(TTemp& t) {
    for (std::size_t k = 0; k < kStdTempPressures.size(); ++k) {
        const double p = kStdTempPressures[k];
        if (LayerBridged(t.Pressure, t.LevelCount, p)) TempAtPressure(t, t.StdT[k], t.StdTd[k], p);
        else t.StdT[k] = t.StdTd[k] = 9999.0;
    }
    for (std::size_t k = 0; k < kStdWindPressures.size(); ++k) {
        // a level below the ground or above the top was not reached
        const double p = kStdWindPressures[k];
        double z = kStdHeightMissing;
        const bool inside = t.LevelCount >= 1 && p <= GetLevelPressure(t, 1) &&
                            LayerBridged(t.Pressure, std::min(t.HeightCount, t.LevelCount), p);
        t.StdHeight[k] = inside && HeightAtPressure(t, z, p) ? z : kStdHeightMissing;
        if (LayerBridged(t.WindPressure, t.WindCount, p)) WindAtPressure(t, t.StdWind[k][0], t.StdWind[k][1], p);
        else t.StdWind[k][0] = t.StdWind[k][1] = 9999;
    }
    // Surface values come from the ground only, never from a lowest level aloft.
    if (SoundingHasGround(t)) {
        t.SurfaceT = GetLevelTemp(t, 1);
        t.SurfaceTd = GetLevelDewpoint(t, 1);
        t.SurfacePressure = GetLevelPressure(t, 1);
    } else {
        t.SurfaceT = t.SurfaceTd = t.SurfacePressure = 9999.0;
    }
    if (GroundWindLevel(t)) {
        t.SurfaceDir = GetWindLevelDir(t, 1);
        t.SurfaceSpeed = GetWindLevelSpeed(t, 1);
    } else {
        t.SurfaceDir = t.SurfaceSpeed = 9999;
    }
    MaxWindLevel(t);
}

void MaxWindLevel(TTemp& t) {
    t.MaxWindSpeed = t.MaxWindDir = 0;
    if (t.WindCount <= 1 || !(t.TropopausePressure < 900.0)) return;
    for (int i = 2; i <= t.WindCount - 1; ++i) {
        const int v = GetWindLevelSpeed(t, i);
        if (v > t.MaxWindSpeed && v >= GetWindLevelSpeed(t, i - 1) && v >= GetWindLevelSpeed(t, i + 1) &&
            std::fabs(GetWindLevelPressure(t, i) - t.TropopausePressure) < 100.0) {
            t.MaxWindSpeed = v;
            t.MaxWindDir = GetWindLevelDir(t, i);
        }
    }
}

std::int32_t MaxWindSpeedOfSounding(const TTemp& t) {
    std::int32_t m = 0;
    for (int i = 1; i <= t.WindCount; ++i) m = std::max(m, GetWindLevelSpeed(t, i));
    return m;
}

void ComputeSoundingHeights(TTemp& t) {
    FreeLevelList(t.Height);
    t.HeightCount = t.LevelCount;
    if (t.LevelCount < 1) return;
    double z = t.Elevation;
    AddLevelHeight(t, z);
    for (int i = 2; i <= t.LevelCount; ++i) {
        const double tv = (GetLevelVirtualTemp(t, i - 1) + GetLevelVirtualTemp(t, i)) / 2.0 + 273.15;
        z -= std::log(GetLevelPressure(t, i) / GetLevelPressure(t, i - 1)) * kHeightsGasFactor * tv;
        if (!std::isfinite(z)) z = 0.0;
        AddLevelHeight(t, z);
    }
}

void FormatHeightText(const TTemp& t, int mode, double p, std::string& text, double& heightFt) {
    text = GetLangText(6106);
    double z = 0;
    const bool found = HeightAtPressure(t, z, p);
    if (mode == 1) z -= t.Elevation;
    heightFt = z * 3.2808;
    if (!found) return;
    const std::string where = mode == 1 ? "GND" : "MSL";
    if (Settings().heights == "feet") {
        const double ft = heightFt;
        if (ft > 10000.0) {
            Hpa hp(p);
            double pa = 0;
            PressureAltitudeFt(hp, pa, false);
            text = "   FL" + Int2Str(TruncToInt(pa / 100.0, 0), 3) + "      ";
            return;
        }
        const double step = ft <= 1000.0 ? 50.0 : 100.0;
        const int cut = TruncToInt(std::trunc(ft / step) * step, 0);
        text = (ft < 100.0 ? std::string("<100 ft ") : "  " + Int2Str(cut, 5) + " ft ") + where + " ";
        return;
    }
    const double step = z <= 100.0 ? 10.0 : z <= 1000.0 ? 50.0 : 100.0;
    const int cut = TruncToInt(std::trunc(z / step) * step, 0);
    text = (z < 50.0 ? std::string("<50 m ") : "  " + std::to_string(cut) + " m ") + where + "  ";
}

// ---- Diagram coordinates ----------------------------------------------------------------------

TDiagramState& DiagramState() {
    static TDiagramState state;
    return state;
}

void ResetDiagramState() {
    TDiagramState& d = DiagramState();
    d.kind = Settings().diagram_type;
    d.lowerPressure = Settings().lower_pressure;
    d.upperPressure = Settings().upper_pressure;
}

double PressureCoordinate(double p0, double p) {
    switch (DiagramState().kind) {
        case 1:
            return Log10(p / p0);
        case 2:
            return Power(p, 0.286) - Power(p0, 0.286);
        default:
            return 0.0;
    }
}

void SoundingToXY(const TTemp& t, std::int32_t& x, std::int32_t& y, double temp, double p) {
    const double z = PressureCoordinate(DiagramState().lowerPressure, p) * t.DiagramScale;
    const double X = t.DiagramA * temp + t.DiagramB + z * t.DiagramSkew;
    y = t.DiagramZMax != 0 ? RoundHalfEven(t.PlotHeight * (t.DiagramZMax - z) / t.DiagramZMax, 0) + t.PlotY0
                           : t.PlotHeight + t.PlotY0;
    x = t.DiagramXRange != 0 ? RoundHalfEven(t.PlotWidth * X / t.DiagramXRange, 0) + t.PlotX0 : t.PlotX0;
}

}  // namespace nv
