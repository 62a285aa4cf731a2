/*
 * Reads, writes and merges TEMP sounding text files. TempListRead starts an entry at each "TEMP "
 * header and reads REM lines up to "0000". It then reads the position, cloud and sun lines, and
 * after that temperature levels under "1111" and wind levels under "2222", until "9999" or the
 * next header. TempFileWrite writes one sounding back in the same layout, with its levels sorted
 * by falling pressure and filtered. TempFileRemoveDuplicates passes the file text through
 * RewriteSharedFile to MergeTempText. MergeTempText joins entries that share header time and
 * position, and leaves an unfinished last entry untouched.
 */
#include "archive/fm35d0.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "archive/decodelog.h"
#include "archive/sharedrewrite.h"
#include "archive/textlines.h"
#include "astro/dastro.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dmath.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "platform/nativefile.h"

namespace nv {

// "TEMP " in any letter case starts an entry, and a line holding only "9999" between blanks ends
// one. For "  9999\r", b is 2 and e is 5, so the span has length 4 and the line is an End.
TempEntryLine TempEntryLineKind(std::string_view line) {
    if (line.size() >= 5 && (line[0] == 'T' || line[0] == 't') && (line[1] == 'E' || line[1] == 'e') &&
        (line[2] == 'M' || line[2] == 'm') && (line[3] == 'P' || line[3] == 'p') && line[4] == ' ')
        return TempEntryLine::NextEntry;
    const std::size_t b = line.find_first_not_of(" \t");
    const std::size_t e = line.find_last_not_of(" \t\r");
    if (b != std::string_view::npos && e - b + 1 == 4 && line.substr(b, 4) == "9999") return TempEntryLine::End;
    return TempEntryLine::Inside;
}

using textlines::EqualsNoCase;
using textlines::SplitWords;
using textlines::Trim;
using textlines::TrimRight;
using textlines::Upper;

namespace {

// The comparison is exact against the marker that LevelField and the level readers store.
bool IsMissing(double v) { return v == kTempLevelMissing; }

bool StartsNoCase(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    SplitWords(line, words);
    return words;
}

std::string JoinWords(const std::vector<std::string>& w) {
    std::string s;
    for (const std::string& x : w) s += (s.empty() ? "" : " ") + x;
    return s;
}

bool IsSlashes(const std::string& w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c == '/'; });
}

// A level field: a number, or "/" for a missing value. False for anything else.
bool LevelField(const std::string& word, double& v) {
    if (IsSlashes(word)) {
        v = kTempLevelMissing;
        return true;
    }
    return TempLevelNumber(word, v);
}

// A level without pressure sorts by the standard-atmosphere pressure of its height. A level with
// neither gets -1e9, so a descending sort puts it last.
double SortKey(const TTempLevel& l) {
    if (!IsMissing(l.p)) return l.p;
    if (!IsMissing(l.z)) return StandardPressureOfHeight(l.z);
    return -1.0e9;
}

// Lines with one line of look-ahead: a header that ends an entry stays for the next one.
class LineSource {
public:
    explicit LineSource(std::istream& in) : in_(in) {}
    // A pushed-back line is handed out once before reading goes on, and it does not advance the
    // line number. A trailing CR is cut, so CRLF files read the same as LF files.
    bool Next(std::string& line) {
        if (pending_) {
            pending_ = false;
            line = std::move(held_);
            return true;
        }
        if (AtEndOfText(in_)) return false;
        ReadLineLF(in_, line);
        ++number_;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }
    // Only one line can be held; a second push before Next replaces the first.
    void PushBack(std::string line) {
        held_ = std::move(line);
        pending_ = true;
    }
    // 1-based number of the line Next gave last (a pushed-back line keeps its number).
    int Number() const { return number_; }

private:
    std::istream& in_;
    std::string held_;
    bool pending_ = false;
    int number_ = 0;
};

bool IsHeader(const std::string& line) { return TempEntryLineKind(line) == TempEntryLine::NextEntry; }

// The name is the 40 columns from column 28, the identifier is the second word, and the time is
// the 11 characters from column 12, read day first. An all-digit identifier is looked up in the
// station catalogue. Any other identifier, except the bare "MOBIL" and "SHIP", takes its name from
// the ship list first and the MOBIL list second, provided the entry text is not just the list's
// own word.
void ReadHeader(const std::string& line, TTempData& t) {
    if (line.size() > 27) t.name = TrimRight(line.substr(27, 40));
    const std::vector<std::string> w = Words(line);
    t.ident = w.size() > 1 ? w[1] : std::string();
    t.numericId = !t.ident.empty() && IsAllDigits(t.ident);
    if (t.numericId) {
        t.station = FindStation(StationCatalogue(), t.ident);
    } else if (!t.ident.empty() && t.ident != "MOBIL" && t.ident != "SHIP") {
        const std::string ship = ShipEntryText(ShipList("SHIP"), t.ident);
        const std::string mobil = ShipEntryText(ShipList("MOBIL"), t.ident);
        if (!ship.empty() && ship != "SHIP")
            t.name = ship;
        else if (!mobil.empty() && mobil != "MOBIL")
            t.name = mobil;
    }
    if (line.size() > 11) t.headerTime = StrToDateTimeDMY(line.substr(11, 11));
}

void ReadPositionLine(const std::string& line, TTempData& t) {
    const std::vector<std::string> w = Words(line);
    double v = 0;
    // Latitude and longitude are taken only as a pair, and only within 90.6 and 180.6 in
    // magnitude. HourMinToDecimal converts them, undoing the DecimalToHourMin that TempFileWrite
    // applies.
    if (w.size() > 1 && TempLevelNumber(w[0], v) && std::fabs(v) <= 90.6) {
        double lon = 0;
        if (TempLevelNumber(w[1], lon) && std::fabs(lon) <= 180.6) {
            t.lat = HourMinToDecimal(v);
            t.lon = HourMinToDecimal(lon);
        }
    }
    if (w.size() > 2 && TempLevelNumber(w[2], v)) t.elevation = v;
    if (w.size() > 3 && (w[3].size() == 10 || w[3].size() == 12) && IsAllDigits(w[3])) {
        std::string d = w[3];
        // A 10-digit date gets its century from its first two digits: 80 to 99 become 19xx and the
        // rest 20xx, so "9906151200" becomes "199906151200".
        if (d.size() == 10) d = (std::stoi(d.substr(0, 2)) >= 80 ? "19" : "20") + d;
        t.positionTime = YYYYMMDDhhnnToDateTime(d);
    }
}

// The line is "ELEV <feet>ft <cloud text>". After "ELEV" and the feet word are dropped, text
// starting "SKY" stands for the group 00900 and "CLO" for "/////", matching TempCloudText's "SKY
// CLEAR" and "CLOUDS NIL". Otherwise the first five characters are the group. A shorter rest
// leaves the group as it was.
void ReadCloudLine(const std::string& line, TTempData& t) {
    std::string rest = textlines::TrimLeft(line);
    if (StartsNoCase(rest, "ELEV")) rest = rest.substr(4);
    std::size_t pos = 0;
    textlines::NextWord(rest, pos);  // elevation in feet
    rest = textlines::TrimLeft(rest.substr(std::min(pos, rest.size())));
    if (StartsNoCase(rest, "SKY"))
        t.cloudGroup = "00900";
    else if (StartsNoCase(rest, "CLO"))
        t.cloudGroup = "/////";
    else if (rest.size() >= 5)
        t.cloudGroup = rest.substr(0, 5);
}

// The first two words are the sunrise and sunset that TempFileWrite derives from the position, so
// they are not read back. A value of 99 or 9999, or a code of 99 or outside 0 to 9998, leaves the
// field as it was.
void ReadSunLine(const std::string& line, TTempData& t) {
    const std::vector<std::string> w = Words(line);
    double v = 0;
    if (w.size() > 2 && TempLevelNumber(w[2], v) && v != 99.0 && v != 9999.0) t.value = v;
    int code = 0;
    if (w.size() > 3 && ParseInt(w[3], code) && code != 99 && code >= 0 && code < 9999) t.cloudCode = code;
    if (w.size() > 4) t.codeText = w[4];
}

// A value word of a level; an unreadable one is a missing value, noted for the log.
void ValueField(const std::string& word, double& v, int line, std::vector<TTempReadProblem>* problems) {
    // An unreadable word still yields a level; its problem entry is marked kept.
    if (LevelField(word, v)) return;
    v = kTempLevelMissing;
    if (problems) problems->push_back({line, word, true});
}

// False (noted) when the line gives no level: too few words or no pressure (height for "G").
bool ReadTempLevel(const std::vector<std::string>& w, TTempLevel& l, int line,
                   std::vector<TTempReadProblem>* problems) {
    // A temperature line needs at least three words and a positive pressure first. With four words
    // the second is the height. With three, the height is missing and the words are the two
    // values, so "850 1457 12.4 -3.0" and "850 12.4 -3.0" both give one level at 850.
    if (w.size() < 3 || !TempLevelNumber(w[0], l.p) || l.p <= 0) {
        if (problems) problems->push_back({line, w.size() < 3 ? JoinWords(w) : w[0], false});
        return false;
    }
    if (w.size() >= 4) {
        ValueField(w[1], l.z, line, problems);
        ValueField(w[2], l.a, line, problems);
        ValueField(w[3], l.b, line, problems);
        return true;
    }
    l.z = kTempLevelMissing;
    ValueField(w[1], l.a, line, problems);
    ValueField(w[2], l.b, line, problems);
    return true;
}

bool ReadWindLevel(const std::vector<std::string>& w, TTempLevel& l, int line,
                   std::vector<TTempReadProblem>* problems) {
    bool placed = w.size() >= 3;
    // A first word "G<height>" places the level by height alone, so "G1500 270 15" sets z to 1500
    // and leaves p missing. The height itself is not checked for sign.
    if (placed && (w[0][0] == 'G' || w[0][0] == 'g')) {
        l.p = kTempLevelMissing;
        placed = TempLevelNumber(w[0].substr(1), l.z);
    } else if (placed) {
        l.z = kTempLevelMissing;
        placed = TempLevelNumber(w[0], l.p) && l.p > 0;
    }
    if (!placed) {
        if (problems) problems->push_back({line, w.size() < 3 ? JoinWords(w) : w[0], false});
        return false;
    }
    ValueField(w[1], l.a, line, problems);
    ValueField(w[2], l.b, line, problems);
    return true;
}

// hhmm of decimal hours.
std::string HhmmText(double hours) {
    // Minutes are rounded half to even and wrapped at a day. For example, 6.5 h gives 390 minutes,
    // written " 0630", and 23.9999 h rounds to 1440 and wraps to " 0000".
    const int minutes = RoundHalfEven(hours * 60.0, 0) % 1440;
    return " " + Int2StrPad(minutes / 60 * 100 + minutes % 60, '0', 4);
}

// A level value as the file had it: the fewest decimals (at least `least`) that
// give the value back, so that a rewrite changes no number (904.5 hPa stays 904.5).
std::string AsWritten(double v, int least) {
    if (IsMissing(v)) return "/";
    constexpr int kMostDecimals = 4;
    // Decimals are tried from least up to three, and the first text that parses back within a
    // relative 1e-9 is taken. With least 0, 904.5 fails at 0 decimals and passes at 1. A value
    // needing more decimals is written with four.
    for (int d = least; d < kMostDecimals; ++d) {
        const std::string text = FormatFixed(v, d);
        double back = 0;
        if (ParseDouble(text, back) && std::fabs(back - v) <= 1e-9 * std::max(1.0, std::fabs(v))) return text;
    }
    return FormatFixed(v, kMostDecimals);
}

}  // namespace

// ---- Level lists ----------------------------------------------------------------------------

void LevelListClear(TTempLevelList& list) { list.nodes.clear(); }

void LevelListFree(TTempLevelList& list) {
    list.nodes.clear();
    list.nodes.shrink_to_fit();
}

int LevelListCount(const TTempLevelList& list) { return static_cast<int>(list.nodes.size()); }

TTempLevel LevelListGet(const TTempLevelList& list, int i) {
    // An index outside 1..count gives a default-constructed level rather than failing.
    if (i < 1 || i > LevelListCount(list)) return {};
    return list.nodes[static_cast<std::size_t>(i - 1)];
}

// A level whose pressure is already listed, or a pressureless level whose height matches a
// pressureless one listed, is not added again. It only fills the height and values still missing
// in the level already there. A level with neither pressure nor height is always appended.
void LevelListAdd(TTempLevelList& list, const TTempLevel& level) {
    for (TTempLevel& n : list.nodes) {
        const bool same = IsMissing(level.p) ? (IsMissing(n.p) && !IsMissing(level.z) && n.z == level.z)
                                             : n.p == level.p;
        if (!same) continue;
        if (IsMissing(n.z)) n.z = level.z;
        if (IsMissing(n.a)) n.a = level.a;
        if (IsMissing(n.b)) n.b = level.b;
        return;
    }
    list.nodes.push_back(level);
}

void LevelListSort(TTempLevelList& list) {
    // The stable sort keeps file order among equal keys and puts the highest pressure first.
    std::stable_sort(list.nodes.begin(), list.nodes.end(),
                     [](const TTempLevel& x, const TTempLevel& y) { return SortKey(x) > SortKey(y); });
}

double StandardPressureOfHeight(double metres) {
    Hpa p(0);
    // Metres are turned into feet for PressureAltitudeFt, which fills p.
    double ft = metres * 3.2808;
    PressureAltitudeFt(p, ft, true);
    return p.v;
}

bool TempLevelNumber(const std::string& word, double& value) {
    double v = 0;
    // On failure value is left untouched. Magnitudes over 100000 and non-finite numbers count as
    // unreadable.
    if (word.empty() || !ParseDouble(word, v) || !std::isfinite(v) || std::fabs(v) > 100000.0) return false;
    value = v;
    return true;
}

// ---- Sounding list and reader ----------------------------------------------------------------

void TempListClear(TSoundingList& list) {
    list.items.clear();
    list.cursor = 0;
}

void TempListAdd(TSoundingList& list, const TTempData& sounding) { list.items.push_back(sounding); }

void TempListRead(std::istream& in, TSoundingList& list, std::vector<TTempReadProblem>* problems) {
    LineSource src(in);
    std::string line, trimmed;
    std::vector<std::string> w;
    while (src.Next(line)) {
        // Text before the first header, and between a "9999" and the next header, is skipped.
        if (!IsHeader(line)) continue;
        TTempData t;
        ReadHeader(line, t);
        enum class Section { None, Temps, Winds } section = Section::None;
        // Until "0000" or a section marker only REM lines are taken. If "1111" or "2222" comes
        // first, the position block is never read.
        bool inHeaderBlock = true;
        // After "0000": position line, then cloud line, then sun line.
        int blockLine = 0;
        while (src.Next(line)) {
            const TempEntryLine bound = TempEntryLineKind(line);
            if (bound == TempEntryLine::NextEntry) {
                // The next header goes back to the source so that the outer loop starts its entry
                // from it. An entry cut short this way is still kept.
                src.PushBack(line);
                break;
            }
            if (bound == TempEntryLine::End) break;
            // reuses its buffer: this loop runs once per level
            const std::size_t b = line.find_first_not_of(" \t");
            const std::size_t e = line.find_last_not_of(" \t\r");
            if (b == std::string::npos) trimmed.clear();
            else trimmed.assign(line, b, e - b + 1);
            // A section marker also resets blockLine, so it ends a three-line block early.
            if (trimmed == "1111" || trimmed == "2222") {
                section = trimmed == "1111" ? Section::Temps : Section::Winds;
                inHeaderBlock = false;
                blockLine = 0;
                continue;
            }
            if (inHeaderBlock && trimmed == "0000") {
                inHeaderBlock = false;
                blockLine = 1;
                continue;
            }
            if (inHeaderBlock) {
                // The test runs on the untrimmed line, so an indented REM line is not taken. The
                // remark is everything from the fifth character.
                if (StartsNoCase(line, "REM")) t.remark = line.size() > 4 ? line.substr(4) : std::string();
                continue;
            }
            if (blockLine > 0) {
                if (blockLine == 1) ReadPositionLine(line, t);
                else if (blockLine == 2) ReadCloudLine(line, t);
                else ReadSunLine(line, t);
                blockLine = blockLine == 3 ? 0 : blockLine + 1;
                continue;
            }
            // Level lines before any section marker are dropped.
            if (trimmed.empty() || section == Section::None) continue;
            TTempLevel l;
            SplitWords(trimmed, w);
            // A line that gives no level is skipped alone; the levels after it stay.
            const bool ok = section == Section::Temps ? ReadTempLevel(w, l, src.Number(), problems)
                                                      : ReadWindLevel(w, l, src.Number(), problems);
            if (!ok) continue;
            // Levels are pushed as read, not through LevelListAdd, so repeated pressures within
            // one entry stay.
            if (section == Section::Temps)
                t.temps.nodes.push_back(l);
            else
                t.winds.nodes.push_back(l);
        }
        // Every header yields an entry, even one with no levels or no "9999".
        list.items.push_back(std::move(t));
    }
}

bool TempFileRead(const std::string& nativePath, TSoundingList& list) {
    std::ifstream f;
    // False only when the file cannot be opened; read problems are not collected here.
    if (!OpenTextRead(f, nativePath)) return false;
    TempListRead(f, list);
    return true;
}

// ---- Writer -----------------------------------------------------------------------------------

TTempWriteCounts TempFileWrite(std::ostream& out, const TTempData& s, bool keepMissing) {
    TTempWriteCounts counts;
    const std::string eol = "\r\n";
    // A position counts only inside ±90 and ±180. Without one, 9999 is written for both
    // coordinates and the rise and set stay "   99".
    const bool havePosition = std::fabs(s.lat) <= 90.0 && std::fabs(s.lon) <= 180.0;
    const double when = s.positionTime != 0.0 ? s.positionTime : s.headerTime;
    const double dayOfYear = DateTimeToDayOfYear(when);

    std::string rise = "   99", set = "   99";
    if (havePosition) {
        double r = 0, st = 0, len = 0;
        SunRiseSetDayLength(r, st, len, dayOfYear, s.lat, s.lon);
        // Rise and set are written only when both are non-negative and neither is 99.
        if (r >= 0 && st >= 0 && r != 99.0 && st != 99.0) {
            rise = HhmmText(r);
            set = HhmmText(st);
        }
    }

    std::string name = s.name;
    if (s.numericId && s.station.used) name = StationNameText(s.station);
    // An empty or "NIL" name is replaced by "NIL " and the position, when there is one.
    if ((name.empty() || name.compare(0, 3, "NIL") == 0) && havePosition)
        name = "NIL " + PositionToDegMinStr(s.lat, s.lon);
    // The identifier is cut or padded to five characters, which keeps ReadHeader's columns: "Temp
    // " plus 5 plus a space puts the time at column 12, and 11 characters plus " UTC " put the
    // name at column 28.
    std::string ident = s.ident.substr(0, 5);
    ident.resize(5, ' ');
    out << "Temp " << ident << ' ' << DateTimeToDDMMYYhhnnss(s.headerTime).substr(0, 11) << " UTC " << name << eol;
    if (!s.remark.empty()) out << "REM " << s.remark << eol;
    out << "0000" << eol;
    out << Real2Str(havePosition ? DecimalToHourMin(s.lat) : 9999.0, 7, 2)
        << Real2Str(havePosition ? DecimalToHourMin(s.lon) : 9999.0, 8, 2) << Real2Str(s.elevation, 5, 0) << ' '
        << DateTimeToYYYYMMDDhhnn(when) << Real2Str(dayOfYear, 8, 2) << eol;
    out << "ELEV" << Real2Str(s.elevation * 3.2808, 6, 0) << "ft " << TempCloudText(s.cloudGroup) << eol;
    out << rise << set << Real2Str(s.value >= 9999.0 ? 99.0 : s.value, 5, 1) << ' '
        << (s.cloudCode < 9999 ? std::to_string(s.cloudCode) : std::string("////")) << ' '
        << (s.codeText.empty() ? std::string("////") : s.codeText) << eol;

    // The level lists are copied and sorted, so s stays as given.
    TTempLevelList temps = s.temps, winds = s.winds;
    LevelListSort(temps);
    LevelListSort(winds);
    // A level passes when its pressure is below 1080 hPa and at least 1 hPa from the one before.
    auto passes = [](double p, double& last) {
        if (IsMissing(p) || p <= 0 || p >= 1080.0 || (last > 0 && std::fabs(last - p) < 1.0)) return false;
        last = p;
        return true;
    };
    bool first = true;
    double last = -1;
    for (const TTempLevel& l : temps.nodes) {
        // Without keepMissing, a level without a temperature is dropped and counted under temps
        // before its pressure is checked.
        if (IsMissing(l.a) && !keepMissing) {
            ++counts.temps;
            continue;
        }
        if (!passes(l.p, last)) {
            ++counts.pressure;
            continue;
        }
        if (first) out << "1111" << eol;
        first = false;
        out << AsWritten(l.p, 0) << ' ' << AsWritten(l.z, 1) << ' ' << AsWritten(l.a, 1) << ' ' << AsWritten(l.b, 1)
            << eol;
    }
    first = true;
    last = -1;
    double lastHeight = -1.0e9;
    for (const TTempLevel& l : winds.nodes) {
        if ((IsMissing(l.a) || IsMissing(l.b)) && !keepMissing) {
            ++counts.winds;
            continue;
        }
        std::string row;
        // A wind level whose pressure fails can still be written by height as "G<z>", when z lies
        // between 0 and 9999 and differs by more than 1 from the last height written.
        if (passes(l.p, last))
            row = AsWritten(l.p, 0);
        else if (!IsMissing(l.z) && l.z > 0 && l.z < 9999 && std::fabs(l.z - lastHeight) > 1.0) {
            row = "G" + AsWritten(l.z, 0);
            lastHeight = l.z;
        } else {
            ++counts.pressure;
            continue;
        }
        // Each section marker is written only once a level passes, so an entry with no such level
        // gets no "1111" or "2222".
        if (first) out << "2222" << eol;
        first = false;
        out << row << ' ' << AsWritten(l.a, 0) << ' ' << AsWritten(l.b, 0) << eol;
    }
    out << "9999" << eol;
    return counts;
}

// ---- Cloud group text -----------------------------------------------------------------------

std::string TempCloudText(const std::string& group) {
    // The group is read as amount, low cloud type, height code, middle type and high type. It is
    // padded with '/' to five characters. "71520" gives "71520 7/8 CL1 Cu hum/fra 2000/3000ft CM2
    // As op/Ns CH NIL". An amount outside 0 to 8 gives "Nh?".
    if (group == "/////" || group == "=") return "CLOUDS NIL";
    std::string g = group;
    g.resize(5, '/');
    static const char* const kLow[] = {"1 Cu hum/fra", "2 Cu med/con", "3 Cb cal", "4 Sc cugen", "5 Sc",
                                       "6 St neb/fra", "7 St fra",     "8 Cu/Sc",  "9 Cb cap"};
    static const char* const kMid[] = {"1 As tr",   "2 As op/Ns", "3 Ac tr",    "4 Ac lent",   "5 Ac frontal",
                                       "6 Ac cugen", "7 Ac tr/op", "8 Ac cas/flo", "9 Ac (chaot)"};
    static const char* const kHigh[] = {"1 Ci fib",    "2 Ci spi",    "3 Ci cbgen", "4 Ci unc", "5 Ci/Cs <45",
                                        "6 Ci/Cs >45", "7 Cs",        "8 Cs",       "9 Cc"};
    static const char* const kHeights[] = {"<160",      "160/330",   "330/650",   "650/1000",  "1000/2000",
                                           "2000/3000", "3000/5000", "5000/6500", "6500/8000", ">8000"};
    auto type = [](const char* prefix, char c, const char* const* table) {
        std::string t = prefix;
        if (c == '0') return t + " NIL";
        if (c >= '1' && c <= '9') return t + table[c - '1'];
        return t + "?";
    };
    std::string amount = "Nh?";
    if (g[0] == '0') amount = "0/8";
    else if (g[0] >= '1' && g[0] <= '8') amount = std::string(1, g[0]) + "/8";
    std::string height = "h=?";
    if (g[2] >= '0' && g[2] <= '9') height = kHeights[g[2] - '0'];
    height += "ft";
    const std::string cl = type("CL", g[1], kLow), cm = type("CM", g[3], kMid), ch = type("CH", g[4], kHigh);

    // A group starting "0090" has no amount or height. With a final '0' it is "SKY CLEAR", which
    // ReadCloudLine reads back as 00900.
    if (g.compare(0, 4, "0090") == 0) {
        if (g[4] == '0') return "SKY CLEAR";
        return g + " " + cl + ", " + cm + ", " + ch;
    }
    if (g[1] != '0') return g + " " + amount + " " + cl + " " + height + " " + cm + " " + ch;
    // Without low cloud, the amount and height go with the middle cloud.
    return g + " " + cl + ", " + amount + " " + cm + " " + height + " " + ch;
}

// ---- Duplicate merge ----------------------------------------------------------------------------

namespace {

// Where the text's last entry begins when it has no "9999" line yet, or when
// the text ends inside a line (a decoder is still writing it); the text's size
// otherwise.
std::size_t UnfinishedEntryStart(const std::string& text) {
    std::size_t lastHeader = std::string::npos;
    bool ended = true;
    // For "TEMP A..9999\nTEMP B..\n1111\n" the result is where "TEMP B" starts. When the text ends
    // inside a line after a finished entry, or before any header, the result is that line's start.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t eol = text.find('\n', at);
        // a line without its end is still being written, and so is its entry
        if (eol == std::string::npos) return ended || lastHeader == std::string::npos ? at : lastHeader;
        const TempEntryLine bound = TempEntryLineKind(std::string_view(text).substr(at, eol - at));
        if (bound == TempEntryLine::NextEntry) {
            lastHeader = at;
            ended = false;
        } else if (bound == TempEntryLine::End) {
            ended = true;
        }
        at = eol + 1;
    }
    return lastHeader == std::string::npos || ended ? text.size() : lastHeader;
}

// Which temperature levels of a sounding contradict their neighbours.
std::vector<bool> Contradicting(const TempLevelJudge& judge, const TTempData& s) {
    std::vector<bool> flags(s.temps.nodes.size(), false);
    // Without a judge no level is flagged. Indices the judge gives beyond the level count are
    // ignored.
    if (!judge) return flags;
    for (std::size_t i : judge(s))
        if (i < flags.size()) flags[i] = true;
    return flags;
}

// Joins a temperature level of another copy (contradicting its neighbours
// there when itsOwnBad) into the levels of the sounding kept, whose flags say
// which contradict theirs. Of two levels of one pressure the one kept gives
// way whole to the other only when it contradicts its neighbours and the
// other does not; a contradicting level fills in nothing. True when a level
// gave way.
bool JoinTempLevel(TTempLevelList& list, std::vector<bool>& bad, const TTempLevel& level, bool itsOwnBad) {
    for (std::size_t n = 0; n < list.nodes.size(); ++n) {
        TTempLevel& have = list.nodes[n];
        // Only the first listed level of that pressure is compared. A level without pressure skips
        // this loop and is added by height.
        if (IsMissing(level.p) || have.p != level.p) continue;
        if (bad[n] && !itsOwnBad) {
            have = level;
            bad[n] = false;
            return true;
        }
        // When neither level is flagged, or both are, the new level fills the kept level's missing
        // height and values. A flagged new level beside an unflagged kept one changes nothing.
        if (!itsOwnBad || bad[n]) LevelListAdd(list, level);
        return false;
    }
    LevelListAdd(list, level);
    // An appended level carries its own flag. When LevelListAdd merged it by height instead, the
    // list does not grow and bad stays the same size.
    bad.resize(list.nodes.size(), itsOwnBad);
    return false;
}

// The merged text of a TEMP file; false when it cannot be written without
// losing a level (the reasons are in the report and the list of problems).
// An unfinished last entry is left out of the merge and stays as it is, so
// that what its decoder appends later still belongs to it.
bool MergeTempText(const std::string& text, TSoundingList& list, std::vector<TTempReadProblem>& problems,
                   TTempMergeReport& r, std::string& merged, const TempLevelJudge& judge) {
    TempListClear(list);
    problems.clear();
    const TTempMergeReport fresh;
    r = fresh;
    const std::size_t unfinished = UnfinishedEntryStart(text);
    std::istringstream in(text.substr(0, unfinished));
    TempListRead(in, list, &problems);
    r.read = list.Count();
    for (const TTempData& t : list.items) r.levelsRead += LevelListCount(t.temps) + LevelListCount(t.winds);
    for (const TTempReadProblem& p : problems) (p.kept ? r.wordsMissing : r.linesUnreadable)++;
    // Any line that gave no level stops the merge, so that no level is lost by rewriting. Words
    // kept as missing values do not stop it.
    if (r.linesUnreadable > 0) return false;
    std::ostringstream out;
    const int n = list.Count();
    std::vector<bool> merged_(static_cast<std::size_t>(n), false);
    for (int i = 0; i < n; ++i) {
        if (merged_[static_cast<std::size_t>(i)]) continue;
        TTempData s = list.items[static_cast<std::size_t>(i)];
        std::vector<bool> bad;  // per temperature level of s, once another copy joins it
        for (int j = i + 1; j < n; ++j) {
            const TTempData& o = list.items[static_cast<std::size_t>(j)];
            // Copies count as one sounding when header time, latitude and longitude are exactly
            // equal. The first copy keeps its place and header, and each later copy is marked so
            // it is not written on its own.
            if (merged_[static_cast<std::size_t>(j)] || o.headerTime != s.headerTime || o.lat != s.lat ||
                o.lon != s.lon)
                continue;
            DecodeStepProgress();
            merged_[static_cast<std::size_t>(j)] = true;
            // Present cloud, code and value fields of later copies override earlier ones, so the
            // last copy that has one wins.
            if (o.cloudGroup != "/////") s.cloudGroup = o.cloudGroup;
            if (o.codeText != "////" && !o.codeText.empty()) s.codeText = o.codeText;
            if (o.cloudCode < 9999) s.cloudCode = o.cloudCode;
            if (o.value < 9999) s.value = o.value;
            const int before = LevelListCount(s.temps) + LevelListCount(s.winds);
            // The kept sounding's flags are judged once, before its first join. After that
            // JoinTempLevel keeps them in step with the list.
            if (bad.empty()) bad = Contradicting(judge, s);
            const std::vector<bool> theirs = Contradicting(judge, o);
            for (std::size_t k = 0; k < o.temps.nodes.size(); ++k)
                if (JoinTempLevel(s.temps, bad, o.temps.nodes[k], theirs[k])) ++r.levelsReplaced;
            for (const TTempLevel& l : o.winds.nodes) LevelListAdd(s.winds, l);
            // Levels that vanished into others are counted: with 10 kept levels and 10 from the
            // copy leaving 12, 8 were joined.
            r.levelsJoined += before + LevelListCount(o.temps) + LevelListCount(o.winds) -
                              LevelListCount(s.temps) - LevelListCount(s.winds);
        }
        LevelListSort(s.temps);
        LevelListSort(s.winds);
        // Missing values are written as "/": every level read is written again.
        r.levelsLeftOut += TempFileWrite(out, s, true).pressure;
        ++r.written;
    }
    // The unfinished tail is appended byte for byte after the merged entries.
    merged = out.str() + text.substr(unfinished);
    return true;
}

}  // namespace

bool TempFileRemoveDuplicates(const std::string& path, TSoundingList& list, TTempMergeReport* report,
                              const TempLevelJudge& contradicting) {
    const std::string native = NativePath(path);
    TTempMergeReport local;
    TTempMergeReport& r = report ? *report : local;
    r = TTempMergeReport{};
    std::vector<TTempReadProblem> problems;
    TempListClear(list);
    // The lines in the program's language (the sounding tool prints them), in
    // English where no language is loaded.
    const auto text = [](int n, const char* english) { return GetLangTextOr(n, english); };
    const auto say = [&](const std::string& line) { DecodeLog(path + " : " + line); };
    // The file is checked before any rewrite is tried. A missing file gets its own message.
    const std::string problem = platform::FileInfoOf(native).exists
                                    ? DataFileProblemOfPath(native, true)
                                    : text(8121, "no such file");
    if (!problem.empty()) {
        say(text(8110, "cannot be read") + " (" + problem + ")");
        r.result = RewriteResult::Failed;
        return false;
    }
    bool readable = true;
    // readable holds the merge's own answer, so a file with unreadable lines can be told apart
    // from one with no sounding, though both make the callback return false.
    r.result = RewriteSharedFile(native, [&](const std::string& fileText, std::string& out) {
        readable = MergeTempText(fileText, list, problems, r, out, contradicting);
        return readable && r.read > 0;
    });
    // Problems are logged whatever the outcome, including the words that were kept.
    for (const TTempReadProblem& p : problems)
        say(text(8111, "line") + " " + std::to_string(p.line) + " : " + text(8112, "unreadable word") + " \"" + p.word +
            "\"" + (p.kept ? " " + text(8113, "kept as a missing value") : ", " + text(8114, "the level cannot be read")));
    // On PutOff the list is cleared, so the caller gets no soundings from a merge that did not
    // happen.
    if (r.result == RewriteResult::PutOff) {
        TempListClear(list);
        say(text(8115, "not merged now, the file is being written"));
        return false;
    }
    if (!readable) {
        say(std::to_string(r.linesUnreadable) + " " + text(8116, "unreadable level lines, left as it is"));
        return false;
    }
    if (r.result == RewriteResult::Failed) {
        say(text(8117, "cannot be written, not merged"));
        return false;
    }
    if (r.read == 0) {
        // empty, or no sounding in it: nothing was merged
        say(text(8118, "no TEMP read, left as it is"));
        return false;
    }
    std::string merged = std::to_string(r.written) + " TEMPs";
    // Copies merged away are read minus written: 12 read and 9 written gives "9 TEMPs (3 ...)".
    if (r.written < r.read) merged += " (" + std::to_string(r.read - r.written) + " " + GetLangText(7409) + ")";
    say(merged);
    if (r.levelsReplaced > 0)
        say(std::to_string(r.levelsReplaced) + " " +
            text(8570, "levels that contradicted their neighbours replaced by the level of the same pressure of another copy"));
    if (r.wordsMissing > 0)
        say(std::to_string(r.wordsMissing) + " " + text(8119, "unreadable words written as missing values"));
    if (r.levelsLeftOut > 0)
        say(std::to_string(r.levelsLeftOut) + " " +
            text(8120, "levels of 1080 hPa or more or within 1 hPa of the level above not written"));
    return true;
}

}  // namespace nv
