/*
 * Reads sounding entries from a line-based archive text file into a TTemp, and answers
 * interpolation queries on the result. A TTempFile wraps the stream with a running byte offset,
 * one held-back line (the next entry's header) and the text of a last line that has no end yet.
 * ReadSoundingFile takes an entry's position, cloud and sun lines, then its "1111" temperature and
 * "2222" wind sections. It settles the temperature levels before the wind lines so that "G"
 * heights can be looked up, and fills the standard levels last. Values are stored as rounded
 * integers in 1-based lists (temperatures in tenths). Interpolation is linear in log pressure and
 * refuses layers that skip more than one reporting standard pressure.
 */
#include "upperair/ttemps.h"

#include "upperair/tlevelcheck.h"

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

using namespace levelcheck;

namespace {

using textlines::Trim;
using textlines::TrimRight;

constexpr double kHeightsGasFactor = 29.247399551295125;    // Rd / g of the height rebuild
constexpr double kWindDegToRad = 0.01745327777777778;           // 3.14159 / 180
// A section line beyond this count is not read; the number of such lines is logged once, when the
// section closes.
constexpr int kMaxSectionLines = 1000;

bool StartsNoCase(const std::string& s, const char* prefix) {
    const std::size_t n = std::char_traits<char>::length(prefix);
    // A line shorter than the prefix never matches.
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
    // A start beyond the end gives an empty text, and substr cuts len to whatever is left.
    return from < s.size() ? s.substr(from, len) : std::string();
}

// Any line other than one inside an entry, that is, the next entry's header or the entry's end.
bool IsEndMarker(const std::string& line) { return TempEntryLineKind(line) != TempEntryLine::Inside; }

bool ReadLine(TTempFile& f, std::string& line) {
    // A held line is returned first; the offset was already moved past it when it was first read.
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
    // getline sets eof only when it met the end of the stream before a '\n'.
    if (f.stream.eof()) {
        // No line end: the line is still being written and is left for a later read.
        f.cut = true;
        f.cutText = std::move(line);
        line.clear();
        return false;
    }
    // The '\n' is counted before any '\r' is dropped, so offset stays the byte position of the
    // next raw line.
    f.offset += static_cast<std::int64_t>(line.size()) + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// position is where the held line began, so TempFilePosition and a later seek point at it and not
// past it.
void HoldLine(TTempFile& f, std::string line, std::int64_t position) {
    f.held = std::move(line);
    f.holding = true;
    f.heldPosition = position;
}

double LogWeight(double p, double p1, double p2) {
    // Equal pressures give weight 0, which selects the lower level's value.
    const double d = Log10(p2) - Log10(p1);
    // Fraction of the way from p1 to p2 in log pressure: from 850 to 700 hPa, 775 hPa gives 0.0401
    // / 0.0843, about 0.48, a little under the 0.5 that plain pressure would give.
    return d == 0 ? 0.0 : (Log10(p) - Log10(p1)) / d;
}

// Sun line: rise, set, forecast maximum, tropopause, fifth value.
void ReadSunLine(TTemp& t, const std::string& line) {
    const std::vector<std::string> w = Words(line);
    auto number = [&](std::size_t i, double& v) { return i < w.size() && TempLevelNumber(w[i], v); };
    double rise = 99, set = 99, v = 0;
    if (!number(0, rise)) rise = 99;
    if (!number(1, set)) set = 99;
    // Both 99 and 9999 count as no value here.
    t.SunValue3 = (number(2, v) && v != 99.0 && v != 9999.0) ? v : 9999.0;
    // Below 50 the word is the archive's cloud code number, not a tropopause.
    t.TropopausePressure = (number(3, v) && v != 99.0 && v >= 50.0) ? v : 9999.0;
    t.SunValue5 = (number(4, v) && v != 99.0) ? v : 9999.0;
    // A missing, negative, or 2400-and-later time leaves all three sun values at 99.
    if (rise == 99 || set == 99 || rise < 0 || set < 0 || rise >= 2400 || set >= 2400) {
        t.Sunrise = t.Sunset = t.DayLength = 99.0;
        return;
    }
    // A word such as 1830 becomes 18.30, hours with the minutes after the point, which
    // HourMinToDecimal then reads.
    t.Sunrise = rise / 100.0;
    t.Sunset = set / 100.0;
    const double r = HourMinToDecimal(t.Sunrise), s = HourMinToDecimal(t.Sunset);
    // The span runs through midnight when sunset is not later than sunrise: rise 2200 and set 0600
    // give 24 - 22 + 6 = 8 hours.
    t.DayLength = DecimalToHourMin(s > r ? s - r : 24.0 - r + s);
}

void ComputeSunTimes(TTemp& t) {
    // Without a valid position (999 after InitSounding), the 99 values stay.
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
    // A line without two numbers leaves the position and everything after it untouched.
    if (w.size() < 2 || !TempLevelNumber(w[0], lat) || !TempLevelNumber(w[1], lon)) return true;
    const std::size_t dot = w[1].find('.');
    // A longitude written with two or more decimals is read as degrees.minutes, and both
    // coordinates are converted.
    if (dot != std::string::npos && w[1].size() - dot - 1 >= 2) {
        lat = HourMinToDecimal(lat);
        lon = HourMinToDecimal(lon);
    }
    // Out-of-range coordinates are dropped, while the elevation and the date are still read.
    if (std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0) {
        t.Lat = lat;
        t.Lon = lon;
    }
    if (w.size() > 2 && TempLevelNumber(w[2], elev) && std::fabs(elev) < 9999.0) t.Elevation = elev;
    if (w.size() > 3) {
        std::string d = TrimRight(w[3]);
        if ((d.size() == 10 || d.size() == 12) && IsAllDigits(d)) {
            // A 10-digit date gets its century from its year: 80 to 99 become 19xx, and 00 to 79
            // become 20xx.
            if (d.size() == 10) d = (std::stoi(d.substr(0, 2)) >= 80 ? "19" : "20") + d;
            const double when = YYYYMMDDhhnnToDateTime(d);
            // A date that does not convert (0) leaves the date taken from the header.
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

// Reasons that still store the level (its dew point noted).
bool LevelKept(int reason) {
    return reason == kStored || reason == kDewpointUnreadable || reason == kDewpointLowered ||
           reason == kDewpointBelowBounds;
}

// The word at fault is moved into fault and the reason is passed through, so every refusal names
// its word.
int Refuse(int reason, std::string word, std::string& fault) {
    fault.swap(word);
    return reason;
}

// A line's text for the log: its words, at most 40 characters.
std::string LoggedLine(const std::string& line) {
    std::string s = Trim(line);
    std::replace(s.begin(), s.end(), '\t', ' ');
    // substr keeps at most 40 characters, fewer when the line is shorter.
    return s.substr(0, 40);
}

// A pressure as level lines write it: digits with at most one point, no sign
// and no exponent.
bool PlainPressureWord(const std::string& w) {
    // "850", "850.5" and "850." pass; "-850", "8.5e2", "85.0.0" and "." are refused.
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
    // Counts the decimals after the point, capped at 6: "850" gives 0.5 and "850.25" gives 0.005.
    const std::size_t decimals = point == std::string::npos ? 0 : std::min<std::size_t>(word.size() - point - 1, 6);
    return 0.5 * std::pow(10.0, -static_cast<double>(decimals));
}

// A temperature level; kStored, a kept reason (a note on its dew point), or
// the reason it was skipped, with the word at fault.
int ReadTempLevelLine(TTemp& t, const std::string& line, int n, LevelSource& src, std::string& fault) {
    const std::vector<std::string> w = Words(line);
    // The words are pressure, temperature and dew point, with a height after the pressure when
    // there are four.
    if (w.size() < 3) return Refuse(kTooFewWords, Trim(line), fault);
    // A blank or tab too many splits a value in two: no word of such a line can be trusted.
    if (w.size() > 4) return Refuse(kMoreWords, LoggedLine(line), fault);
    double p = 0, z = 0, temp = 0, td = 0;
    const auto need = [&](const std::string& word, double& v) {
        const Word k = LevelWord(word, v);
        // The callers test the result as true for a refusal, which requires kStored to be 0.
        return k == Word::Number ? kStored : k == Word::Slash ? kMissingValue : kUnreadableWord;
    };
    if (const int r = need(w[0], p)) return Refuse(r, w[0], fault);
    // Checked after the number has been read, so an unreadable word is logged as unreadable rather
    // than as a badly written pressure.
    if (!PlainPressureWord(w[0])) return Refuse(kPressureNotPlain, w[0], fault);
    if (!Within(p, kMinPressureHpa, kMaxPressureHpa)) return Refuse(kPressureBounds, w[0], fault);
    const bool withHeight = w.size() >= 4;
    bool integrate = true;
    if (withHeight) {
        const Word wz = LevelWord(w[1], z);
        if (wz == Word::Bad) return Refuse(kUnreadableWord, w[1], fault);
        if (wz == Word::Number && !Within(z, kMinHeightM, kMaxHeightM)) return Refuse(kHeightBounds, w[1], fault);
        // A "/" height is integrated from the levels below; a number is taken as given.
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
    // An unreadable dew point keeps the level, with the reason noted.
    if (wd == Word::Bad) {
        reason = Refuse(kDewpointUnreadable, dw, fault);
    } else if (wd == Word::Number && td > temp + kDewpointExcessK) {
        return Refuse(kDewpointAboveTemp, dw, fault);
    } else if (wd == Word::Number && td < kMinDewpointC) {
        reason = Refuse(kDewpointBelowBounds, dw, fault);
    } else if (wd == Word::Number && td > temp) {
        reason = Refuse(kDewpointLowered, dw, fault);
    }
    // A missing dew point is stored as the temperature minus 99, which DewpointMissing sees as a
    // spread above 98 even after rounding to tenths.
    if (wd != Word::Number || reason == kDewpointBelowBounds) td = temp - 99.0;
    // A dew point a little above the temperature is lowered to it.
    if (td > temp) td = temp;
    // Heights are integrated over the levels as stored, so that rounding does not add up.
    const int below = t.LevelCount;
    AddLevelPressure(t, p);
    AddLevelTemp(t, temp);
    AddLevelDewpoint(t, td);
    if (integrate) {
        // The first line of the section, or the first level stored, starts from LowestLevelHeight.
        if (n == 1 || below < 1) {
            z = LowestLevelHeight(t, p);
        } else {
            // below + 1 is the index of the level just appended.
            z = IntegratedHeight(t, below + 1);
            if (!std::isfinite(z) || !Within(z, kMinHeightM, kMaxHeightM)) {
                // The three lists are taken back before any height is added, so all four lists
                // stay the same length.
                t.Pressure.pop_back();
                t.Temp.pop_back();
                t.Dewpoint.pop_back();
                return Refuse(kHeightBounds, w[0], fault);
            }
        }
    }
    AddLevelHeight(t, z);
    // Both counts follow the lists and stay equal after each stored level.
    t.LevelCount = static_cast<std::int32_t>(t.Pressure.size());
    t.HeightCount = t.LevelCount;
    src.integrated = integrate;
    src.pressure = p;
    // Records how exactly the pressure word was written (half a step of its last digit) for the
    // settling step.
    src.pressureStep = WrittenStep(w[0]);
    src.word = w[0];
    if (withHeight) src.heightWord = w[1];
    src.tempWord = tw;
    return reason;
}

// A wind level; kStored, or the reason it was skipped and the word. A
// direction of 361 or more (or a negative value) drops the line without
// counting it.
int ReadWindLevelLine(TTemp& t, const std::string& line, bool& dropped, WindSource& src, std::string& fault) {
    dropped = false;
    const std::vector<std::string> w = Words(line);
    if (w.size() < 3) return Refuse(kTooFewWords, Trim(line), fault);
    if (w.size() > 3) return Refuse(kMoreWords, LoggedLine(line), fault);
    double p = 0, dir = 0, speed = 0;
    // A "G" word carries a height in metres. It is turned into a pressure through the temperature
    // levels already settled, or through the standard atmosphere where they hold none.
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
    // Direction and speed must both be numbers; a "/" in either refuses the line.
    for (std::size_t i : {std::size_t{1}, std::size_t{2}}) {
        double& v = i == 1 ? dir : speed;
        const Word k = LevelWord(w[i], v);
        if (k != Word::Number) return Refuse(k == Word::Slash ? kMissingValue : kUnreadableWord, w[i], fault);
    }
    // An out-of-range direction is reported with its own word; otherwise the speed's word is
    // reported.
    if (dir >= 361 || dir < 0 || !Within(speed, 0, kMaxWindSpeed)) {
        dropped = true;
        return Refuse(kWindOutOfRange, dir >= 361 || dir < 0 ? w[1] : w[2], fault);
    }
    AddWindPressure(t, p);
    AddWindDir(t, dir);
    AddWindSpeed(t, speed);
    t.WindCount = static_cast<std::int32_t>(t.WindPressure.size());
    src.word = w[0];
    src.pressure = p;
    return kStored;
}

}  // namespace

// ---- Record and lists ----------------------------------------------------------------------

TTemp::TTemp() { InitSounding(*this); }

void AppendLevelValue(std::int16_t factor, TLevelList& list, double value) {
    // Rounds half to even after scaling: 12.34 °C with factor 10 is stored as 123 and read back as
    // 12.3.
    list.push_back(RoundHalfEven(value * factor, 0));
}

double GetLevelValueScaled(int index, const TLevelList& list, double divisor) {
    return GetLevelValueInt(index, list) / divisor;
}

std::int32_t GetLevelValueInt(int index, const TLevelList& list) {
    // Indices are 1-based; outside 1..size the value is 0.
    if (index < 1 || index > static_cast<int>(list.size())) return 0;
    return list[static_cast<std::size_t>(index - 1)];
}

void FreeLevelList(TLevelList& list) {
    list.clear();
    // shrink_to_fit also asks the list to release its memory.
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

// A spread above 98 counts as missing, which is what the minus-99 encoding produces.
bool DewpointMissing(double t, double td) { return t - td > 98.0; }

bool PressureAloft(double p, double elevation) {
    // True when the pressure is lower than the standard pressure at the station's elevation by
    // more than the tolerance, so the level lies above the ground.
    return p < StandardPressureOfHeight(elevation) - kGroundPressureToleranceHpa;
}

bool SoundingHasGround(const TTemp& t) {
    // Requires at least one level with a height, that height near the elevation, and its pressure
    // not aloft.
    if (t.LevelCount < 1 || std::min(t.HeightCount, t.LevelCount) < 1) return false;
    return std::fabs(GetLevelHeight(t, 1) - t.Elevation) <= kGroundToleranceM &&
           !PressureAloft(GetLevelPressure(t, 1), t.Elevation);
}

bool GroundWindLevel(const TTemp& t) {
    // The first wind level counts as ground only in a grounded sounding, and only at a pressure no
    // more than the tolerance below the first level's pressure.
    return t.WindCount >= 1 && SoundingHasGround(t) &&
           GetWindLevelPressure(t, 1) >= GetLevelPressure(t, 1) - kGroundWindToleranceHpa;
}

void InitSounding(TTemp& t) {
    t.Name.clear();
    t.Id.clear();
    t.Remark.clear();
    t.FileName = DateiName{};
    // Sentinels: 999 for no position, 99 for no sun times, and 9999 for missing standard and
    // surface values.
    t.Lat = t.Lon = 999.0;
    t.Elevation = 0.0;
    t.DateTime = 0.0;
    t.DayOfYear = 0.0;
    t.Sunrise = t.Sunset = t.DayLength = 99.0;
    t.SunValue3 = 9999.0;  // no sun line: no given maximum
    t.CloudLine = "NClhCmCh NIL";
    t.LevelCount = t.HeightCount = t.WindCount = t.CloudLayerCount = 0;
    t.CloudText.clear();
    t.ForecastMaxTemp.reset();
    t.ConvectionRemark.clear();
    t.MixedLayerMixingRatio = 9999.0;
    t.MixingHeightPercent = 10.0;
    t.SunshineFactor = 100;
    t.InsolationPercent = 100;
    t.UseStratiformClouds = false;
    for (TCloudTextBlock& b : t.CloudTexts) {
        // Text fields start as blanks of fixed width (12 and 14) rather than empty.
        for (std::string& s : b.ClassTexts) s = std::string(12, ' ');
        for (std::string* s : {&b.ConvTempText, &b.CclHeightText, &b.TopHeightText, &b.HailAloftText,
                               &b.HailGroundText})
            *s = std::string(14, ' ');
        b.ConvectionClass = 0;
        b.ConvectionTemp.reset();
    }
    t.StdT.fill(9999.0);
    t.StdTd.fill(9999.0);
    t.SurfaceT = t.SurfaceTd = t.SurfacePressure = 9999.0;
    for (auto& w : t.StdWind) w = {9999, 9999};
    t.SurfaceDir = t.SurfaceSpeed = 9999;
    t.StdHeight.fill(kStdHeightMissing);
    t.MaxWindSpeed = t.MaxWindDir = 9999;
    t.ForecastMarker = '0';
    t.Unfinished = false;
    // A record owns its lists, so starting afresh empties them.
    for (TLevelList* l : {&t.Pressure, &t.Height, &t.Temp, &t.Dewpoint, &t.WindPressure, &t.WindDir,
                          &t.WindSpeed, &t.CloudA, &t.CloudB})
        l->clear();
}

// A list whose count is 0 is left as it is.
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
    // An all-digit id is looked up in the station catalogue; any other id is looked up as a ship
    // call sign.
    const std::string id = Trim(t.Id);
    if (!id.empty() && IsAllDigits(id))
        text = StationInfoLine(FindStation(StationCatalogue(), id));
    else
        text = ShipCallSignWithName(ShipList("SHIP"), id);
}

std::string UnfinishedProblem(const TTemp& t) {
    return t.Unfinished ? GetLangText(kStillBeingWrittenText) : std::string();
}

std::string UnfinishedNamesText(const std::vector<std::string>& headers) {
    constexpr std::size_t kNamed = 5;
    std::string text;
    // At most five headers are named, each by its first five characters and, for a longer header,
    // by the part from character 22 on.
    for (std::size_t i = 0; i < headers.size() && i < kNamed; ++i) {
        const std::string& h = headers[i];
        text += (i == 0 ? " " : ", ") + Trim(h.substr(0, 5)) + (h.size() > 22 ? " " + Trim(h.substr(22)) : "");
    }
    // The remaining headers are counted: seven headers end in ", +2".
    if (headers.size() > kNamed) text += ", +" + std::to_string(headers.size() - kNamed);
    return text;
}

bool SoundingIsCurrent(const TTemp& t) {
    // '0' stands for no forecast marker, and such an entry is always current.
    if (t.ForecastMarker == '0') return true;
    if (Settings().datamode == DataMode::TempForecast) return true;
    // DateTime counts in days, so 1/24 is one hour: a forecast stays current while its time is at
    // most an hour in the past.
    return t.DateTime > NowUTC() - 1.0 / 24.0;
}

// ---- Reader ----------------------------------------------------------------------------------

bool TempFileOpen(TTempFile& f, const std::string& path) {
    // Any open file is closed and all read state is reset first.
    TempFileClose(f);
    f.path = path;
    if (!path.empty() && OpenTextRead(f.stream, NativePath(path))) return true;
    // On failure the file's lock is released.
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

// A held line means the file is not at its end, even when the stream is.
bool TempFileEof(TTempFile& f) { return !f.holding && AtEndOfText(f.stream); }

std::int64_t TempFilePosition(TTempFile& f) {
    return f.holding ? f.heldPosition : f.offset;
}

bool TempFileSeek(TTempFile& f, std::int64_t position) {
    // Seeking drops the held line and the cut line, so both are read again from the stream.
    f.holding = false;
    f.held.clear();
    f.cut = false;
    f.cutText.clear();
    f.stream.clear();
    f.stream.seekg(position);
    f.offset = position;
    // The stream's state after seekg is the result.
    return static_cast<bool>(f.stream);
}

bool ReadTempHeader(TTempFile& f, std::string& line) {
    // Exactly one line is consumed whether or not it is a header, so the search loop moves on one
    // line per turn.
    ReadLine(f, line);
    if (TempEntryLineKind(line) != TempEntryLine::NextEntry) return false;
    // The header text is what follows the first five characters.
    line = TrimRight(line.substr(5));
    return true;
}

bool TempHeaderMatches(const std::string& header, const std::string& wanted) {
    if (header == wanted) return true;
    std::string w = wanted, h = header;
    UpperCaseDE(w);
    UpperCaseDE(h);
    // Case-blind substring match; an empty wanted text matches any header.
    return h.find(w) != std::string::npos;
}

bool MatchTempHeader(TTempFile& f, const std::string& wanted, std::string& line) {
    return ReadTempHeader(f, line) && TempHeaderMatches(line, wanted);
}

bool TempFileFindNext(TTempFile& f, const std::string& wanted, TTemp& t) {
    std::string line;
    while (!TempFileEof(f)) {
        // Each turn reads one line, and a matching header starts reading its entry.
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
    // The record is reset even when nothing is found.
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
        // Missing values become "/" as in the file. Fixed notation keeps PlainPressureWord from
        // refusing an exponent.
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
        // The node index is kept as the position, so the positions reported as contradicted are
        // node indices.
        src.position = static_cast<std::int64_t>(i);
        const std::string line = word(l.p) + " " + word(l.z) + " " + word(l.a) + " " + word(l.b);
        // n counts every node from 1, as the reader's counter does, so a first node with a "/"
        // height starts from LowestLevelHeight.
        if (LevelKept(ReadTempLevelLine(t, line, ++n, src, fault))) sources.push_back(std::move(src));
    }
    std::vector<std::int64_t> contradicted;
    // Called with an empty path; contradicted collects the positions of levels that contradict the
    // others.
    SettleTempLevels(std::string(), t, sources, 0, &contradicted);
    std::vector<std::size_t> out(contradicted.begin(), contradicted.end());
    std::sort(out.begin(), out.end());
    return out;
}

bool ReadSoundingFile(TTemp& t, const std::string& header, TTempFile& f) {
    InitSounding(t);
    t.FileName = DateiNameOfPath(f.path);
    // Header columns: 0-4 hold the id, 6-16 the date, and 22-36 the name. The header itself is
    // kept to 74 characters.
    t.Header = header.substr(0, 74);
    t.Name = Sub(header, 22, 15);
    t.Id = Sub(header, 0, 5);
    // A name that holds "T+" is a forecast, and its first character becomes the marker.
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
    // linePosition is taken before reading, so it is where the line just read begins, or the held
    // line's position.
    const auto next = [&] {
        linePosition = TempFilePosition(f);
        return ReadLine(f, line);
    };
    // A section marker, the entry's end, or the next header: these are the lines that end the 0000
    // block early.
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
    std::vector<double> temperatureTwins;   // pressures of two levels written as one
    // Temperature levels are settled before "G" wind lines look up heights in them.
    const auto closeSection = [&] {
        if (overflow > 0) LogReaderLine(f.path, t, overflowPosition, kSectionLimit, std::to_string(overflow));
        overflow = 0;
        // Settling runs only when a temperature section closes.
        if (section == Section::Temps) SettleTempLevels(f.path, t, sources, tempsAt, nullptr, &temperatureTwins);
    };
    bool have = false;  // line already read and not yet handled
    bool ended = false;  // by "9999" or the next entry's header
    for (;;) {
        // have means line still holds a line not yet handled, so no new line is read.
        if (!have && !next()) break;
        have = false;
        const TempEntryLine bound = TempEntryLineKind(line);
        if (bound == TempEntryLine::NextEntry) {
            // the next entry's header stays for the next search
            HoldLine(f, line, linePosition);
            ended = true;
            break;
        }
        if (bound == TempEntryLine::End) {
            ended = true;
            break;
        }
        if (StartsNoCase(line, "REM")) {
            // Each remark is appended after a backslash, with its first four characters dropped.
            t.Remark += "\\" + Sub(line, 4, std::string::npos);
            continue;
        }
        const std::string trimmed = Trim(line);
        if (trimmed == "0000") {
            // The 0000 block holds the position, cloud and sun lines in that order. A marker in
            // place of any of them ends the block and is handled on the next turn.
            if (!next()) break;
            if (isMarker(line)) {
                have = true;
                continue;
            }
            ReadPositionLine(t, line);
            bool sunLine = false;
            if (next() && !isMarker(line)) {
                // A "Modell" cloud line carries the forecast marker in its eighth character.
                if (line.compare(0, 6, "Modell") == 0 && line.size() >= 8) t.ForecastMarker = line[7];
                t.CloudLine = line.substr(0, 80);
                if (next() && !isMarker(line)) {
                    ReadSunLine(t, line);
                    sunLine = true;
                }
            }
            if (!sunLine) ComputeSunTimes(t);
            // After a sun line, or a failed read, nothing is left to handle; otherwise line is the
            // marker that cut the block short.
            if (sunLine || line.empty()) continue;
            have = isMarker(line);
            continue;
        }
        if (trimmed == "1111" || trimmed == "2222") {
            // The section being left is closed, which settles its temperatures, before the next
            // one begins.
            closeSection();
            section = trimmed == "1111" ? Section::Temps : Section::Winds;
            (section == Section::Temps ? tempsAt : windsAt) = linePosition;
            // The counter restarts in each section and numbers every line, blank lines included.
            counter = 0;
            continue;
        }
        if (section == Section::None) {
            // Lines before any section are logged and skipped.
            if (!trimmed.empty())
                LogReaderLine(f.path, t, linePosition, kOutsideSections, trimmed.substr(0, 40));
            continue;
        }
        // Blank lines count toward the limit; dropped wind lines do not, because the counter is
        // taken back below.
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
            // Kept dew point reasons also store the level, so their sources are kept as well.
            if (LevelKept(reason)) sources.push_back(std::move(src));
        } else {
            bool dropped = false;
            WindSource src;
            src.position = linePosition;
            reason = ReadWindLevelLine(t, line, dropped, src, fault);
            // A dropped wind line gives its number back.
            if (dropped) --counter;
            if (reason == kStored) windSources.push_back(std::move(src));
        }
        // the rest of the entry is still read
        if (reason != kStored) LogReaderLine(f.path, t, linePosition, reason, fault);
    }
    // The last section is closed too, since an entry may end without another marker.
    closeSection();
    // A line without its end is still being written: what stands before it is the sounding so far.
    if (f.cut && !f.cutText.empty()) {
        LogReaderLine(f.path, t, linePosition, kCutLastLine, Trim(f.cutText).substr(0, 40));
        f.cutText.clear();
    }
    // Unfinished when no end or next header was met, or when the last line had no end.
    t.Unfinished = !ended || f.cut;
    // Winds are settled last, together with the pressures of temperature levels that were written
    // as one.
    SettleWindLevels(f.path, t, windSources, windsAt, temperatureTwins);
    // Dew point of the first level; 0 when there is no level.
    t.SurfaceDewpoint = GetLevelDewpoint(t, 1);
    // The standard levels need the settled lists.
    StandardLevels(t);
    return true;
}

// ---- Interpolation ------------------------------------------------------------------------

namespace {

// The level i >= 2 whose layer (i-1, i) holds p: the first whose pressure is p
// or lower. 0 when p lies below the first level or above the last, or inside
// a gap; a level at p itself is found whatever lies around it.
int ObservedLayer(const TLevelList& pressures, int count, double p) {
    // A p above the first level's pressure lies below the sounding.
    if (count < 2 || p > GetLevelValueScaled(1, pressures, 1.0)) return 0;
    for (int i = 2; i <= count; ++i) {
        const double below = GetLevelValueScaled(i - 1, pressures, 1.0),
                     above = GetLevelValueScaled(i, pressures, 1.0);
        if (above > p) continue;
        // Example: levels 1000, 850 and 700 with p 775 give i 3 when 850..700 is bridgeable.
        return p == above || p == below || LayerBridgeable(below, above) ? i : 0;
    }
    return 0;
}

}  // namespace

bool LayerBridgeable(double below, double above) {
    const double high = std::max(below, above), low = std::min(below, above);
    int inside = 0;
    // Counts the reporting standard pressures strictly inside the layer; an end that lies exactly
    // on one does not count.
    for (double s : kReportStandardPressures)
        if (s < high && s > low) ++inside;
    // A layer with two or more standard pressures inside it skips a standard level and counts as a
    // gap.
    return inside <= 1;
}

bool TemperatureGapAt(const TTemp& t, double p, double& below, double& above) {
    for (int i = 2; i <= t.LevelCount; ++i) {
        below = GetLevelPressure(t, i - 1);
        above = GetLevelPressure(t, i);
        // The first layer whose top lies below p is the one that holds p; p exactly on the lower
        // level is never a gap.
        if (above >= p) continue;
        return p < below && !LayerBridgeable(below, above);
    }
    return false;
}

bool FirstLevelGap(const TLevelList& pressures, int count, double& below, double& above) {
    for (int i = 2; i <= count; ++i) {
        below = GetLevelValueScaled(i - 1, pressures, 1.0);
        above = GetLevelValueScaled(i, pressures, 1.0);
        // below and above keep the first gap's pressures for LevelGapText.
        if (!LayerBridgeable(below, above)) return true;
    }
    return false;
}

std::string LevelGapText(double below, double above) {
    return GetLangText(kLevelGapText) + " " + std::to_string(RoundHalfEven(below, 0)) + "-" +
           std::to_string(RoundHalfEven(above, 0)) + " hPa";
}

bool TempAtPressure(const TTemp& s, double& t, double& td, double p) {
    t = td = 9999.0;
    // Pressures above the first level's lie below the sounding.
    if (s.LevelCount < 1 || p > GetLevelPressure(s, 1)) return false;
    if (s.LevelCount == 1) {
        // a single level is known at its own pressure only
        if (p != GetLevelPressure(s, 1)) return false;
        t = GetLevelTemp(s, 1);
        td = DewpointMissing(t, GetLevelDewpoint(s, 1)) ? t - 99.0 : GetLevelDewpoint(s, 1);
        return true;
    }
    // a level at exactly p (the top included) is used
    const int i = ObservedLayer(s.Pressure, s.LevelCount, p);
    if (i == 0) return false;
    const double f = LogWeight(p, GetLevelPressure(s, i - 1), GetLevelPressure(s, i));
    const double t1 = GetLevelTemp(s, i - 1), t2 = GetLevelTemp(s, i);
    const double d1 = GetLevelDewpoint(s, i - 1), d2 = GetLevelDewpoint(s, i);
    // Example: 850 hPa at 10 °C and 700 hPa at 0 °C give, at 775 hPa, f of about 0.48 and t of
    // about 5.2 °C.
    t = t1 + (t2 - t1) * f;
    // next to a missing dew point the result is missing as well
    const bool missing = (f < 1.0 && DewpointMissing(t1, d1)) || (f > 0.0 && DewpointMissing(t2, d2));
    td = missing ? t - 99.0 : d1 + (d2 - d1) * f;
    return true;
}

bool WindAtPressure(const TTemp& s, std::int32_t& dir, std::int32_t& speed, double p) {
    dir = speed = 9999;
    // Also requires a temperature level, with p not below the first one.
    if (s.WindCount < 1 || s.LevelCount < 1 || p > GetLevelPressure(s, 1)) return false;
    if (s.WindCount == 1) {
        if (p != GetWindLevelPressure(s, 1)) return false;
        dir = GetWindLevelDir(s, 1);
        speed = GetWindLevelSpeed(s, 1);
        return true;
    }
    // below the lowest wind level nothing is known, whatever the ground's pressure
    const int i = ObservedLayer(s.WindPressure, s.WindCount, p);
    if (i == 0) return false;
    const double f = LogWeight(p, GetWindLevelPressure(s, i - 1), GetWindLevelPressure(s, i));
    auto comp = [&](int k, double& u, double& v) {
        const double a = GetWindLevelDir(s, k) * kWindDegToRad, sp = GetWindLevelSpeed(s, k);
        // Components come from the direction in degrees, converted with kWindDegToRad.
        u = sp * std::sin(a);
        v = sp * std::cos(a);
    };
    double u1, v1, u2, v2;
    comp(i - 1, u1, v1);
    comp(i, u2, v2);
    const double u = u1 + (u2 - u1) * f, v = v1 + (v2 - v1) * f;
    // Interpolating components keeps the direction right across north: 350° and 010° at 20 kt
    // each, halfway, give u 0 and v 19.7, so 0° at 20 kt rather than 180°. A calm gives 0.
    int d = (u == 0.0 && v == 0.0) ? 0 : RoundHalfEven(ArcTan2(u, v) / kWindDegToRad, 0);
    // A negative direction is moved up by 360.
    if (d < 0) d += 360;
    if (d > 360) d -= 360;
    dir = d;
    speed = RoundHalfEven(std::sqrt(u * u + v * v), 0);
    return true;
}

bool HeightAtPressure(const TTemp& s, double& z, double p) {
    // Only levels that have both a pressure and a height count.
    const int n = std::min(s.HeightCount, s.LevelCount);
    if (n == 1 && p == GetLevelPressure(s, 1)) {
        z = GetLevelHeight(s, 1);
        return true;
    }
    if (const int i = ObservedLayer(s.Pressure, n, p); i > 0) {
        const double f = LogWeight(p, GetLevelPressure(s, i - 1), GetLevelPressure(s, i));
        z = GetLevelHeight(s, i - 1) + (GetLevelHeight(s, i) - GetLevelHeight(s, i - 1)) * f;
        return true;
    }
    // below the lowest level, above the top, inside a gap, or no heights at all
    z = StandardHeightOf(p);
    return false;
}

bool PressureAtHeight(const TTemp& s, double& p, double z) {
    const int n = std::min(s.HeightCount, s.LevelCount);
    // Heights are interpolated linearly in height, not in log pressure.
    for (int i = 2; i <= n; ++i) {
        const double z1 = GetLevelHeight(s, i - 1), z2 = GetLevelHeight(s, i);
        if (z2 <= z) continue;
        const double p1 = GetLevelPressure(s, i - 1), p2 = GetLevelPressure(s, i);
        // below the lowest level, or inside a gap
        if (z < z1 || (z > z1 && !LayerBridgeable(p1, p2))) break;
        p = p1 + (p2 - p1) * (z - z1) / (z2 - z1);
        return true;
    }
    // Also used above the top level.
    p = StandardPressureOfHeight(z);
    return false;
}

void StandardLevels(TTemp& t) {
    for (std::size_t k = 0; k < kStdTempPressures.size(); ++k)
        TempAtPressure(t, t.StdT[k], t.StdTd[k], kStdTempPressures[k]);
    for (std::size_t k = 0; k < kStdWindPressures.size(); ++k) {
        const double p = kStdWindPressures[k];
        double z = 0;
        // A standard height is taken only where the sounding holds one, otherwise
        // kStdHeightMissing; the standard atmosphere is not used here.
        t.StdHeight[k] = HeightAtPressure(t, z, p) ? z : kStdHeightMissing;
        // Standard wind direction and speed, both 9999 when not found.
        WindAtPressure(t, t.StdWind[k][0], t.StdWind[k][1], p);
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
    // Needs TropopausePressure, which the sun line sets.
    MaxWindLevel(t);
}

void MaxWindLevel(TTemp& t) {
    // 0, not 9999, when there is no maximum.
    t.MaxWindSpeed = t.MaxWindDir = 0;
    // Needs at least two wind levels and a known tropopause below 900 hPa; the 9999 default fails
    // this test.
    if (t.WindCount <= 1 || !(t.TropopausePressure < 900.0)) return;
    // The first and last levels are never candidates, because each candidate needs a neighbour on
    // both sides.
    for (int i = 2; i <= t.WindCount - 1; ++i) {
        const int v = GetWindLevelSpeed(t, i);
        // Picks a level at least as fast as both neighbours, faster than any found before, and
        // within 100 hPa of the tropopause.
        if (v > t.MaxWindSpeed && v >= GetWindLevelSpeed(t, i - 1) && v >= GetWindLevelSpeed(t, i + 1) &&
            std::fabs(GetWindLevelPressure(t, i) - t.TropopausePressure) < 100.0) {
            t.MaxWindSpeed = v;
            t.MaxWindDir = GetWindLevelDir(t, i);
        }
    }
}

std::int32_t MaxWindSpeedOfSounding(const TTemp& t) {
    std::int32_t m = 0;
    // 0 for a sounding without winds.
    for (int i = 1; i <= t.WindCount; ++i) m = std::max(m, GetWindLevelSpeed(t, i));
    return m;
}

void ComputeSoundingHeights(TTemp& t) {
    // Heights are rebuilt for every level, starting with the first at the station's elevation.
    FreeLevelList(t.Height);
    t.HeightCount = t.LevelCount;
    if (t.LevelCount < 1) return;
    double z = t.Elevation;
    AddLevelHeight(t, z);
    for (int i = 2; i <= t.LevelCount; ++i) {
        const double tv = (GetLevelVirtualTemp(t, i - 1) + GetLevelVirtualTemp(t, i)) / 2.0 + 273.15;
        // Each step adds the mean virtual temperature times ln(p(i-1)/p(i)), scaled by the factor:
        // at 0 °C from 1000 to 850 hPa that is 29.247 * 273.15 * 0.1625, about 1298 m.
        z -= std::log(GetLevelPressure(t, i) / GetLevelPressure(t, i - 1)) * kHeightsGasFactor * tv;
        // A non-finite height (from a zero pressure, say) becomes 0, and the levels above build on
        // it.
        if (!std::isfinite(z)) z = 0.0;
        AddLevelHeight(t, z);
    }
}

void FormatHeightText(const TTemp& t, int mode, double p, std::string& text, double& heightFt) {
    // This is the text for a height that is not found; heightFt is still set from the standard
    // height.
    text = GetLangText(6106);
    double z = 0;
    const bool found = HeightAtPressure(t, z, p);
    // Mode 1 gives the height above ground; other modes give the height above sea level.
    if (mode == 1) z -= t.Elevation;
    heightFt = z * 3.2808;
    if (!found) return;
    const std::string where = mode == 1 ? "GND" : "MSL";
    if (Settings().heights == "feet") {
        const double ft = heightFt;
        // Above 10000 ft the text is a flight level from the pressure altitude, cut down to
        // hundreds of feet: 18350 ft gives FL183.
        if (ft > 10000.0) {
            Hpa hp(p);
            double pa = 0;
            PressureAltitudeFt(hp, pa, false);
            text = "   FL" + Int2Str(TruncToInt(pa / 100.0, 0), 3) + "      ";
            return;
        }
        // Up to 1000 ft the step is 50 ft and above it 100 ft, always cut down: 1234 ft shows 1200
        // and 980 ft shows 950.
        const double step = ft <= 1000.0 ? 50.0 : 100.0;
        const int cut = TruncToInt(std::trunc(ft / step) * step, 0);
        text = (ft < 100.0 ? std::string("<100 ft ") : "  " + Int2Str(cut, 5) + " ft ") + where + " ";
        return;
    }
    // Metres go in steps of 10 up to 100 m, 50 up to 1000 m, and 100 above that; heights under 50
    // m show "<50 m".
    const double step = z <= 100.0 ? 10.0 : z <= 1000.0 ? 50.0 : 100.0;
    const int cut = TruncToInt(std::trunc(z / step) * step, 0);
    text = (z < 50.0 ? std::string("<50 m ") : "  " + std::to_string(cut) + " m ") + where + "  ";
}

// ---- Diagram coordinates ----------------------------------------------------------------------

TDiagramState& DiagramState() {
    // A single state shared by every sounding and every plot.
    static TDiagramState state;
    return state;
}

void ResetDiagramState() {
    TDiagramState& d = DiagramState();
    // Copies the diagram settings; coordinates follow the current settings only after this has
    // run.
    d.kind = Settings().diagram_type;
    d.lowerPressure = Settings().lower_pressure;
    d.upperPressure = Settings().upper_pressure;
}

double PressureCoordinate(double p0, double p) {
    switch (DiagramState().kind) {
        case 1:
            // Kind 1 is the log of the pressure ratio, kind 2 the difference of p to the power
            // 0.286, and any other kind puts every pressure at 0.
            return Log10(p / p0);
        case 2:
            return Power(p, 0.286) - Power(p0, 0.286);
        default:
            return 0.0;
    }
}

void SoundingToXY(const TTemp& t, std::int32_t& x, std::int32_t& y, double temp, double p) {
    const double z = PressureCoordinate(DiagramState().lowerPressure, p) * t.DiagramScale;
    // Temperature runs along x, shifted by the skew times the vertical coordinate.
    const double X = t.DiagramA * temp + t.DiagramB + z * t.DiagramSkew;
    // y counts down from the top: z equal to ZMax lands on PlotY0, and z 0 lands on PlotY0 +
    // PlotHeight. A zero ZMax puts every point at the bottom.
    y = t.DiagramZMax != 0 ? RoundHalfEven(t.PlotHeight * (t.DiagramZMax - z) / t.DiagramZMax, 0) + t.PlotY0
                           : t.PlotHeight + t.PlotY0;
    // A zero x range puts every point at PlotX0.
    x = t.DiagramXRange != 0 ? RoundHalfEven(t.PlotWidth * X / t.DiagramXRange, 0) + t.PlotX0 : t.PlotX0;
}

}  // namespace nv
