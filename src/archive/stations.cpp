/*
 * Loads the station catalogue text, one station per line, into records sorted by station number
 * plus an upper-case locator index, and takes that result from a file cache beside the text while
 * the cache reads back whole. Lookups by number, locator or name search the catalogue and store
 * the 1-based position of a hit in lastFound; every *ById helper searches the shared
 * StationCatalogue(). Other functions write records back as fixed-column lines, build display
 * texts from file-level name settings, and load selection, black, ship, PIC and WIGOS state lists.
 * StationCatalogueUnitStart resets the ship, PIC, WIGOS state and name settings and converts the
 * radome list.
 */
#include "archive/stations.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include <climits>
#include <cstdlib>

#include "archive/stationcache.h"
#include "archive/textlines.h"
#include "foundation/dstring.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "platform/clock.h"
#include "platform/filecache.h"
#include "platform/nativefile.h"
#include "platform/paths.h"
#include "platform/prompter.h"

namespace nv {

using namespace nv::textlines;

// Starts with "999999 " so IsTrailerLine skips it on loading, and sorts after every station line
// because station numbers stop at 999998.
const char* const kStationTrailerLine =
    "999999 9 ---- --- 99999999 999999999 9999 99999 99 AXRNVC5 ORG ISO END_DATENSATZ";

namespace {

// Selection files nested deeper than this through include lines are skipped without a message.
constexpr int kMaxIncludeDepth = 16;

// Display settings for StationNameText and StationDescription; the setters turn non-positive
// values into these defaults, and StationCatalogueUnitStart restores them.
int g_nameWidth = 25;
int g_nameIndex = 1;
bool g_nameAffix = false;

// Filled by LoadStationList, from the cache or the parse, then sorted and exposed through
// WigosIndexList.
std::vector<std::string> g_wigosIndex;
std::vector<std::string> g_wigosStates;
// Set before the file is read, so a missing state list is reported once and not again on each
// lookup until StationCatalogueUnitStart clears it.
bool g_wigosStatesLoaded = false;
std::vector<std::string> g_blackList;
std::vector<std::string> g_picList;

std::string CatalogueFile(const std::string& name) { return platform::ResolvePath(CatalogueDirectory() + name); }

void LogLine(const std::string& text) { AppendLogLine(LogFilePath(), text, 1); }

// Zero-padded to at least width digits: Digits(10384, 6) gives "010384"; wider values are not cut.
std::string Digits(long long v, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", width, v);
    return buf;
}

// Space-padded to at least width characters, as the fixed columns of a station line need.
std::string IntText(long long v, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%*lld", width, v);
    return buf;
}

// Leading run of digits (with an optional sign) as a number; false when there is none.
bool LeadingInt(const std::string& s, long long& out) {
    // Digits after the run are ignored: "12AB" gives 12.
    std::size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        // A run that has already passed 10^11 fails before the next digit, which keeps v * 10 far
        // from overflowing long long.
        if (v > 100000000000LL) return false;
        v = v * 10 + (s[i] - '0');
    }
    out = neg ? -v : v;
    return true;
}

// A coordinate token: "5232" is 52 degrees 32 minutes, "52.5333" decimal degrees.
// notation is 1 for a decimal value that is not a whole number of minutes.
bool ParseCoordinate(const std::string& token, double& deg, int& notation) {
    notation = 0;
    if (token.find('.') == std::string::npos) {
        int v = 0;
        if (!ParseInt(token, v)) return false;
        const int a = std::abs(v);
        // Integer division splits degrees from minutes: "-0030" gives v = -30, a = 30, d = 0 + 30
        // / 60 = 0.5, then -0.5.
        const double d = a / 100 + (a % 100) / 60.0;
        // The token's own sign also counts, so a negative token whose value parses as zero still
        // yields a negative result.
        deg = v < 0 || (token[0] == '-') ? -d : d;
        return true;
    }
    double v = 0;
    if (!ParseDouble(token, v) || !std::isfinite(v)) return false;
    deg = v;
    const double a = std::fabs(v);
    const double minutes = (a - std::floor(a)) * 60.0;
    // Worked case "52.51": minutes 30.6, hundredths 60, seconds 36, so notation 1; "52.5" gives
    // minutes 30.0, seconds 0 and notation 0.
    const int hundredths = RoundHalfEven((minutes - std::floor(minutes)) * 100.0, 0);
    const int seconds = RoundHalfEven(hundredths * 0.6, 0);
    notation = (seconds != 0 && seconds != 60) ? 1 : 0;
    return true;
}

bool IsHeaderLine(const std::string& line) {
    const std::string t = TrimLeft(line);
    // Matches the line StationHeaderLine writes, which starts with "000000" and holds "LOCA".
    return t.rfind("000000", 0) == 0 && (t.find("LOCA") != std::string::npos || t.find("AXRNVC5") != std::string::npos);
}

bool IsTrailerLine(const std::string& line) {
    const std::string t = TrimLeft(line);
    // Matches kStationTrailerLine by either of its two markers.
    return t.find("END_DATENSATZ") != std::string::npos || t.rfind("999999 ", 0) == 0;
}

// Log form of a skipped line: at most 60 characters, control characters shown as '?'.
std::string Shorten(const std::string& line) {
    std::string s = line.substr(0, 60);
    for (auto& c : s)
        if (static_cast<unsigned char>(c) < 32) c = '?';
    return s;
}

// Parses one station line; false (with a reason) when the line cannot be a station.
bool ParseStationLine(const std::string& line, TStationRecord& r, std::string& lastToken, std::string& why) {
    // Starts from a default record, so optional fields that do not parse keep their defaults.
    InitStationRecord(r);
    std::size_t pos = 0;
    const std::string numberText = NextWord(line, pos);
    int number = 0;
    // Only all-digit numbers 1 to 999998 are stations; 000000 and 999999 belong to the header and
    // trailer lines.
    if (!IsAllDigits(numberText) || !ParseInt(numberText, number) || number < 1 || number > 999998) {
        why = "station number";
        return false;
    }
    r.number = number;
    int kind = 0;
    // Optional fields still use up their word when they do not parse, so the columns after them
    // stay aligned.
    if (ParseInt(NextWord(line, pos), kind) && kind >= 0 && kind <= 255) r.kind = static_cast<std::uint8_t>(kind);
    const std::string loc = NextWord(line, pos);
    const std::string iat = NextWord(line, pos);
    const std::string latText = NextWord(line, pos);
    const std::string lonText = NextWord(line, pos);
    // Locator, code and both coordinates are required; a missing one ends the line as "short
    // line".
    if (loc.empty() || iat.empty() || latText.empty() || lonText.empty()) {
        why = "short line";
        return false;
    }
    r.locator = loc.substr(0, 4);
    r.iatCode = iat.substr(0, 3);
    int n1 = 0;
    int n2 = 0;
    if (!ParseCoordinate(latText, r.latitude, n1) || !ParseCoordinate(lonText, r.longitude, n2) ||
        std::fabs(r.latitude) > 90.0 || std::fabs(r.longitude) > 360.0) {
        why = "coordinates";
        return false;
    }
    r.notation = std::max(n1, n2);
    double v = 0;
    // Elevation is kept only strictly inside ±9999 and rounded to whole units.
    if (ParseDouble(NextWord(line, pos), v) && v < 9999.0 && v > -9999.0)
        r.elevation = static_cast<std::int16_t>(RoundHalfEven(v));
    const std::string heightText = NextWord(line, pos);
    if (ParseDouble(heightText, v) && std::fabs(v) < 1e8) {
        const int h = RoundHalfEven(v);
        // A height written with a decimal point is rounded, then scaled by ten: "123.4" gives
        // 1230; "1234" stays 1234.
        r.height = heightText.find('.') != std::string::npos ? h * 10 : h;
    }
    int value = 0;
    if (ParseInt(NextWord(line, pos), value) && value >= 0 && value <= 255) r.value = static_cast<std::uint8_t>(value);
    while (pos < line.size() && line[pos] == ' ') ++pos;
    // The flags are a fixed block of seven characters after the blanks, not a word, so they may
    // hold any character but must all be present.
    if (pos + 7 > line.size()) {
        why = "short line";
        return false;
    }
    r.flags = line.substr(pos, 7);
    pos += 7;
    // Flag letters are normalised on reading; FormatStationLine turns 'X' in the second flag back
    // into '-'.
    if (r.flags[1] == '*') r.flags[1] = 'B';
    if (r.flags[1] == '-') r.flags[1] = 'X';
    if (r.flags[2] == '%') r.flags[2] = 'R';
    // The sixth flag ends up as either 'L' or 'H'; any letter other than 'L' or 'l' becomes 'H'.
    r.flags[5] = (r.flags[5] == 'L' || r.flags[5] == 'l') ? 'L' : 'H';
    const std::string org = NextWord(line, pos);
    if (!org.empty()) r.orgCode = org.substr(0, 3);
    long long sec = 0;
    // A numeric ORG code becomes the secondary number: "123" gives 123; FormatStationLine later
    // rebuilds kind and ORG code from it.
    if (!r.orgCode.empty() && r.orgCode[0] >= '0' && r.orgCode[0] <= '9' && LeadingInt(r.orgCode, sec))
        r.secondaryNumber = static_cast<std::int32_t>(sec);
    const std::string country = NextWord(line, pos);
    if (!country.empty()) r.country = country.substr(0, 3);
    // The last word read before the name; ParseCatalogue joins it to the ORG code for the WIGOS
    // index line.
    lastToken = country;
    std::string rest = TrimLeft(pos < line.size() ? line.substr(pos) : std::string());
    // An optional number is taken only when the rest starts with a digit and parses; otherwise the
    // whole rest is the name.
    if (!rest.empty() && rest[0] >= '0' && rest[0] <= '9') {
        std::size_t p = 0;
        const std::string opt = NextWord(rest, p);
        int o = 0;
        if (ParseInt(opt, o)) {
            r.optionalNumber = o;
            lastToken = opt;
            rest = TrimLeft(rest.substr(p));
        }
    }
    // Names keep at most 40 characters; '$' inside separates the name variants that
    // StationNameText picks from.
    r.name = TrimRight(rest).substr(0, 40);
    r.used = 1;
    return true;
}


bool IsGermanStateCode(const std::string& c) {
    static const std::set<std::string> k = {"SH", "HH", "NI", "HB", "MV", "NW", "HE", "ST",
                                            "BB", "BE", "TH", "SN", "RP", "SL", "BW", "BY"};
    return k.count(c) > 0;
}

bool IsCanadianProvinceCode(const std::string& c) {
    static const std::set<std::string> k = {"AB", "BC", "MB", "NB", "NL", "NT", "NS",
                                            "NU", "ON", "PE", "QC", "SK", "YT"};
    return k.count(c) > 0;
}

// A two-letter country column is mapped through state codes or number ranges: "BY" gives "DEU ",
// 110500 gives "AUT ", block 72 (725300 / 10000) gives "USA ". Longer codes go through
// StationCountryCode padded to four characters.
std::string CountryColumn(const TStationRecord& r) {
    const std::string c = Upper(Trim(r.country));
    if (c.size() == 2) {
        const int blk = r.number / 10000;
        // Tested before the other ranges, so a code from IsGermanStateCode wins whatever the
        // number is.
        if (IsGermanStateCode(c) || (r.number >= 100001 && r.number <= 109999)) return "DEU ";
        if (r.number >= 110001 && r.number <= 113999) return "AUT ";
        if (blk == 70 || blk == 72 || blk == 74 || c == "US") return "USA ";
        if (IsCanadianProvinceCode(c)) return "CAN ";
        return "    ";
    }
    return PadRight(StationCountryCode(r), 4);
}

// A bare name is looked for under "wmo\": "north" becomes "wmo\north.sel"; a dot after the last
// separator keeps the given extension.
std::string ResolveSelectionName(const std::string& fileName) {
    std::string name = Trim(fileName);
    const bool hasDir = name.find('\\') != std::string::npos || name.find('/') != std::string::npos;
    if (!hasDir) name = "wmo\\" + name;
    const std::size_t slash = name.find_last_of("\\/");
    if (name.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) name += ".sel";
    return platform::ResolvePath(name);
}

void ReadSelection(TSelection& selection, const std::string& fileName, std::set<std::string>& visited, int depth) {
    const std::string path = ResolveSelectionName(fileName);
    char canonical[PATH_MAX];
    // The canonical path is the visited key, so one file reached by two spellings is read once and
    // include cycles end.
    const std::string key = ::realpath(path.c_str(), canonical) ? std::string(canonical) : path;
    // Depth is checked first, so a file cut off for depth is not marked visited.
    if (depth > kMaxIncludeDepth || !visited.insert(key).second) return;
    std::vector<std::string> lines;
    if (!ReadLines(path, lines)) return;
    for (const auto& line : lines) {
        std::size_t pos = 0;
        std::string word = NextWord(line, pos);
        if (word.empty()) continue;
        if (Lower(word) == "include") {
            const std::string inner = Trim(line.substr(pos));
            // Includes are read in place, so their ids come in the order the include line appears.
            if (!inner.empty()) ReadSelection(selection, inner, visited, depth + 1);
            continue;
        }
        // A six-digit id ending in '0' is stored as five digits: "103840" becomes "10384", the
        // form SelectionContains compares against.
        if (word.size() == 6 && word[5] == '0') word.erase(5, 1);
        selection.ids.push_back(word);
    }
}

// The three ship lists; ShipList picks one by name and LoadShipList fills each from a file named
// after listName.
TShipList g_ship{"SHIP", {}, {}, {}};
TShipList g_buoy{"BUOY", {}, {}, {}};
TShipList g_mobil{"MOBIL", {}, {}, {}};

// Case-insensitive linear search on the trimmed call sign; -1 makes the callers fall back to the
// list name.
int ShipIndex(const TShipList& list, const std::string& callSign) {
    const std::string c = Upper(Trim(callSign));
    for (std::size_t i = 0; i < list.callSigns.size(); ++i)
        if (Upper(list.callSigns[i]) == c) return static_cast<int>(i);
    return -1;
}

}  // namespace

void InitStationRecord(TStationRecord& record) { record = TStationRecord{}; }

TStationCatalogue& StationCatalogue() {
    // Function-local static: one catalogue shared by every *ById function.
    static TStationCatalogue catalogue;
    return catalogue;
}

std::string CatalogueDirectory() {
    const std::string& file = Settings().WMO_file;
    const std::size_t p = file.find_last_of("\\/");
    // The directory part of the WMO_file setting with its separator, or "WMO\" when the setting
    // has none.
    return p == std::string::npos ? std::string("WMO\\") : file.substr(0, p + 1);
}

namespace {

// The locator index of the records: upper case, sorted by locator.
void BuildLocatorIndex(TStationCatalogue& catalogue) {
    // Stored positions are 1-based (i + 1), the form LookUpStation hands on and
    // ReadCataloguePayload checks.
    for (std::size_t i = 0; i < catalogue.records.size(); ++i) {
        const std::string& loc = catalogue.records[i].locator;
        if (loc != "----" && !Trim(loc).empty())
            catalogue.locators.push_back({Upper(loc), static_cast<std::int32_t>(i + 1)});
    }
    // Records are already sorted by number here, and the stable sort keeps that order among equal
    // locators, so lower_bound finds the lowest-numbered station of a locator.
    std::stable_sort(catalogue.locators.begin(), catalogue.locators.end(),
                     [](const TLocatorEntry& a, const TLocatorEntry& b) { return a.locator < b.locator; });
}

// Records in number order, the skipped lines and the WIGOS index lines of the catalogue's text.
void ParseCatalogue(const std::string& path, const std::string& bytes, TStationCatalogue& catalogue,
                    std::vector<std::string>& wigos) {
    std::vector<std::string> lines;
    SplitLines(bytes.data(), bytes.size(), lines);
    // Lines are sorted first, so skipped-line messages and WIGOS lines come out in sorted order
    // and records of equal number keep the order of their sorted lines.
    std::sort(lines.begin(), lines.end());
    const std::string fileName = platform::TextOfFileName(platform::NativeNameOf(path));
    for (const auto& line : lines) {
        // Blank, '#', header and trailer lines are skipped without a message; TrimLeft is not
        // empty here because Trim was checked before it.
        if (Trim(line).empty() || TrimLeft(line)[0] == '#' || IsHeaderLine(line) || IsTrailerLine(line)) continue;
        TStationRecord r;
        std::string lastToken;
        std::string why;
        if (!ParseStationLine(line, r, lastToken, why)) {
            catalogue.messages.push_back(fileName + ": line skipped (" + why + "): " + Shorten(line));
            continue;
        }
        // Only records with a numeric ORG code get a line: ORG "123", last token "DEU", number
        // 10384 give "123DEU 010384".
        if (r.secondaryNumber > 0) wigos.push_back(r.orgCode + lastToken + " " + StationIdText6(r));
        catalogue.records.push_back(std::move(r));
    }
    // Records must end sorted by number: FindStationByNumber and BuildLocatorIndex depend on it.
    std::stable_sort(catalogue.records.begin(), catalogue.records.end(),
                     [](const TStationRecord& a, const TStationRecord& b) { return a.number < b.number; });
}

}  // namespace

bool LoadStationList(TStationCatalogue& catalogue, const std::string& fileName) {
    // Clears everything first, so a failed load leaves an empty catalogue rather than the previous
    // one.
    g_wigosIndex.clear();
    catalogue.records.clear();
    catalogue.locators.clear();
    catalogue.messages.clear();
    catalogue.lastFound = 0;
    InitStationRecord(catalogue.empty);
    const std::string path = platform::ResolvePath(fileName);
    const auto missing = [&path] {
        platform::CurrentPrompter().Message(path + " " + GetLangText(7450), platform::MessageKind::Error);
        return false;
    };
    if (!FileExists(path)) return missing();
    // The parsed catalogue from its cache beside the file, while that matches the file.
    std::string payload;
    // ReadFileCache is given the path plus a name and the cache version; a cache that does not
    // read or whose payload does not fit makes the text be parsed again.
    if (!platform::ReadFileCache(path, "stations", kCatalogueCacheVersion, payload) ||
        !ReadCataloguePayload(payload, catalogue, g_wigosIndex)) {
        // ReadCataloguePayload may leave a partial catalogue behind, so it is cleared before
        // parsing.
        catalogue.records.clear();
        catalogue.locators.clear();
        catalogue.messages.clear();
        g_wigosIndex.clear();
        std::string bytes;
        if (!platform::ReadWholeFile(path, bytes)) return missing();
        ParseCatalogue(path, bytes, catalogue, g_wigosIndex);
        BuildLocatorIndex(catalogue);
        // The text bytes go with the payload so the cache can be matched to this file on the next
        // load.
        platform::WriteFileCache(path, "stations", kCatalogueCacheVersion, bytes,
                                 CatalogueCachePayload(catalogue, g_wigosIndex));
    }
    // Messages are stored in the cache too, so skipped lines are logged on every load, not only
    // after a parse.
    for (const std::string& message : catalogue.messages) LogLine(message);
    if (!g_wigosIndex.empty()) {
        std::sort(g_wigosIndex.begin(), g_wigosIndex.end());
        // Written only when it changed, not on every load.
        const std::string indexPath = CatalogueFile("WIGOS_Index.lst");
        std::string text;
        for (const std::string& line : g_wigosIndex) text += line + "\r\n";
        platform::WriteFileIfChanged(indexPath, text);
    }
    // Success means at least one locator; a catalogue with records but no locators reports false.
    return !catalogue.locators.empty();
}

std::string StationHeaderLine(const std::string& writtenAt) {
    // Begins with "000000" and holds "LOCA", so IsHeaderLine skips it when the file is read back.
    return "000000 R LOCA IAT 00000000 000000000  000  0000 00 AXRNVC5 ORG ISO " + writtenAt;
}

std::string FormatStationLine(const TStationRecord& record) {
    TStationRecord r = record;
    // A station with a WIGOS issuer keeps its kind and ORG code in that number.
    if (r.secondaryNumber > 0) {
        r.kind = static_cast<std::uint8_t>((r.secondaryNumber / 100) & 0xFF);
        r.orgCode = Digits(r.secondaryNumber % 1000, 3);
        // WigosStateLookup gives "XXX" for an ORG code missing from the state list.
        if (r.country == "---") r.country = WigosStateLookup(r.orgCode);
    }
    // Flags are padded with '-' or cut to exactly seven.
    std::string flags = PadRight(r.flags, 7, '-').substr(0, 7);
    if (flags[0] == '/') flags[0] = '\\';
    if (flags[1] == 'X') flags[1] = '-';
    const std::string six = StationIdText6(r);
    static const std::set<std::string> kNational = {"00", "05", "18", "19", "39", "49", "73", "75", "77", "79", "90"};
    // The fourth flag is derived from the id: a listed two-digit prefix gives 'N', else a
    // six-digit id ending in '0' gives 'W', else a locator gives 'I'; otherwise the stored flag
    // stays.
    if (kNational.count(six.substr(0, 2)))
        flags[3] = 'N';
    else if (six.size() >= 6 && six[5] == '0')
        flags[3] = 'W';
    else if (r.locator != "----")
        flags[3] = 'I';
    // Notation decides the sixth flag, replacing whatever was read.
    flags[5] = r.notation != 0 ? 'H' : 'L';

    std::string s = six + " " + std::to_string(r.kind) + " " + PadRight(r.locator.substr(0, 4), 4) + " " +
                    PadRight(r.iatCode.substr(0, 3), 3);
    s += Real2Str(r.latitude, 9, 4);
    s += Real2Str(r.longitude, 10, 4);
    // Values equal to 9999, 22222 or 255 are written as '/' in their column, as is a height equal
    // to ten times the elevation.
    s += r.elevation == 9999 ? std::string("    /") : IntText(r.elevation, 5);
    s += (r.height == 22222 || r.height == r.elevation * 10) ? std::string("     /") : IntText(r.height, 6);
    s += r.value == 255 ? std::string("  /") : IntText(r.value, 3);
    s += " " + flags + " " + PadRight(r.orgCode.substr(0, 3), 3) + " " + PadRight(r.country.substr(0, 3), 3) + " ";
    // The optional number is written only when nonzero, as eight zero-padded digits.
    if (r.optionalNumber != 0) s += Digits(r.optionalNumber, 8) + " ";
    s += PadRight(r.name.substr(0, 40), 40);
    // Trailing padding of the name column is dropped.
    return TrimRight(s);
}

bool SaveStationList(const TStationCatalogue& catalogue, const std::string& fileName) {
    std::vector<std::string> lines;
    lines.reserve(catalogue.records.size() + 2);
    const QDateTime now = platform::CurrentClock().NowUtc();
    // The header carries the current UTC time in dd.MM.yy hh:mm:ss form.
    lines.push_back(StationHeaderLine(now.toString("dd.MM.yy hh:mm:ss").toStdString()));
    for (const auto& r : catalogue.records)
        if (r.number >= 1 && r.number <= 999998) lines.push_back(FormatStationLine(r));
    lines.push_back(kStationTrailerLine);
    // Sorting puts the "000000" header first and the "999999" trailer last, since every written
    // record lies between 000001 and 999998.
    std::sort(lines.begin(), lines.end());
    return WriteLinesAtomic(platform::ResolvePath(fileName), lines);
}

bool LoadWigosStateList() {
    g_wigosStatesLoaded = true;
    const std::string path = CatalogueFile("WIGOS_state_identifier.lst");
    if (!ReadLines(path, g_wigosStates)) {
        platform::CurrentPrompter().Message(path + GetLangTextOr(8708, " is missing!"), platform::MessageKind::Warning);
        return false;
    }
    // Sorted so WigosStateLookup can binary-search by the first three characters.
    std::sort(g_wigosStates.begin(), g_wigosStates.end());
    return true;
}

std::string WigosStateLookup(const std::string& orgCode) {
    if (!g_wigosStatesLoaded) LoadWigosStateList();
    const std::string key = orgCode.substr(0, 3);
    // Lines are compared by their first three characters only, matching the sort key
    // LoadWigosStateList relies on.
    auto it = std::lower_bound(g_wigosStates.begin(), g_wigosStates.end(), key,
                               [](const std::string& line, const std::string& k) { return line.substr(0, 3) < k; });
    // The state code is the three characters after the fourth position: a line "123 DEU" gives
    // "DEU".
    if (it != g_wigosStates.end() && it->substr(0, 3) == key && it->size() >= 5) return it->substr(4, 3);
    return "XXX";
}

const std::vector<std::string>& WigosIndexList() { return g_wigosIndex; }

const TStationRecord* FindStationByNumber(const TStationCatalogue& catalogue, int number) {
    if (number < 1 || number > 999998) return nullptr;
    const std::vector<TStationRecord>& records = catalogue.records;
    // The number index is a cache kept inside the const catalogue; it is rebuilt whenever its size
    // differs from the records'.
    std::vector<std::int32_t>& numbers = catalogue.numbers;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (numbers.size() != records.size()) {
            numbers.resize(records.size());
            for (std::size_t i = 0; i < records.size(); ++i) numbers[i] = records[i].number;
        }
        const auto at = std::lower_bound(numbers.begin(), numbers.end(), number);
        const std::size_t k = static_cast<std::size_t>(at - numbers.begin());
        // a hit is checked against the records themselves: an index left behind by a
        // change of the records is rebuilt once
        if (k < records.size() && records[k].number == number && (k == 0 || records[k - 1].number < number))
            return &records[k];
        // The index held the number but the records disagree: clearing it forces a rebuild on the
        // second pass.
        if (attempt == 0 && at != numbers.end() && *at == number) numbers.clear();
        else break;
    }
    // not in the index: the records decide
    auto it = std::lower_bound(records.begin(), records.end(), number,
                               [](const TStationRecord& r, int n) { return r.number < n; });
    if (it == records.end() || it->number != number) return nullptr;
    return &*it;
}

namespace {
// The catalogue record of an identifier, or null; a given `miss` then holds what was looked for.
const TStationRecord* LookUpStation(TStationCatalogue& catalogue, const std::string& id, TStationRecord* miss) {
    std::string s = Trim(id);
    if (s.size() > 4 && IsAllDigits(s)) {
        // A five-digit id gets a trailing '0': "10384" is looked up as 103840.
        if (s.size() == 5) s += "0";
        long long n = 0;
        if (s.size() > 9 || !LeadingInt(s, n)) n = 0;
        // Numbers up to 9999, and ids longer than nine digits or not readable (set to 0 above),
        // are not looked up and leave miss untouched.
        if (n <= 9999) return nullptr;
        if (const TStationRecord* r = FindStationByNumber(catalogue, static_cast<int>(n))) {
            // lastFound is the 1-based position of the hit.
            catalogue.lastFound = static_cast<int>(r - catalogue.records.data()) + 1;
            return r;
        }
        if (miss) miss->number = static_cast<std::int32_t>(n);
        return nullptr;
    }
    // Any other text is a locator: its first four characters, upper-cased to match
    // BuildLocatorIndex.
    const std::string key = Upper(s.substr(0, 4));
    auto it = std::lower_bound(catalogue.locators.begin(), catalogue.locators.end(), key,
                               [](const TLocatorEntry& e, const std::string& k) { return e.locator < k; });
    if (it != catalogue.locators.end() && it->locator == key) {
        catalogue.lastFound = it->record;
        return &catalogue.Record(it->record);
    }
    if (miss) miss->locator = s.substr(0, 4);
    return nullptr;
}
}  // namespace

TStationRecord FindStation(TStationCatalogue& catalogue, const std::string& id) {
    TStationRecord result;
    // On a miss, result carries the number or locator that was asked for, otherwise default
    // fields.
    if (const TStationRecord* r = LookUpStation(catalogue, id, &result)) return *r;
    return result;
}

TStationRecord FindStationByIdOrName(TStationCatalogue& catalogue, const std::string& text, bool flag) {
    const std::string t = Trim(text);
    // Four or five digits are padded to five: "6451" becomes "06451", then 064510 in
    // LookUpStation.
    if ((t.size() == 4 || t.size() == 5) && IsAllDigits(t)) return FindStation(catalogue, PadLeft(t, 5, '0'));
    // An ICAO locator ("KDFW", "EDDF"); a name of four letters is looked for after it.
    const bool locator = t.size() == 4 && std::isalpha(static_cast<unsigned char>(t[0])) &&
                         std::all_of(t.begin(), t.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    if (locator)
        if (const TStationRecord r = FindStation(catalogue, Upper(t)); r.used) return r;
    // By name: with the flag anywhere in the name, else at the start of a name variant.
    const std::string key = Upper(t);
    // The first hit in number order wins, and lastFound is set to its 1-based position.
    if (!key.empty()) {
        for (std::size_t i = 0; i < catalogue.records.size(); ++i) {
            const std::string name = Upper(catalogue.records[i].name);
            std::size_t p = 0;
            bool hit = false;
            if (flag) {
                hit = name.find(key) != std::string::npos;
            } else {
                // Each pass tests the name from p, then moves p past the next '$': "ALPHA$ BETA"
                // matches "BET" through the second variant.
                while (!hit) {
                    if (TrimLeft(name.substr(p)).rfind(key, 0) == 0) hit = true;
                    p = name.find('$', p);
                    if (p == std::string::npos) break;
                    ++p;
                }
            }
            if (hit) {
                catalogue.lastFound = static_cast<int>(i) + 1;
                return catalogue.records[i];
            }
        }
    }
    // A default record when nothing matched; lastFound is left as it was.
    return TStationRecord{};
}

bool WriteStationsInArea(const TStationCatalogue& catalogue, double latMin, double latMax, double lonMin,
                         double lonMax, const std::string& fileName, std::string* error) {
    std::vector<std::string> lines;
    for (const auto& r : catalogue.records) {
        double lon = r.longitude;
        while (lon > 180.0) lon -= 360.0;
        while (lon < -180.0) lon += 360.0;
        // All four bounds are strict, so a station exactly on an edge is left out.
        if (r.latitude > latMin && r.latitude < latMax && lon > lonMin && lon < lonMax)
            lines.push_back(StationShortId(r) + " " + PadRight(r.flags, 2).substr(0, 2) + " " + r.name);
    }
    return WriteLinesAtomic(platform::ResolvePath(fileName), lines, error);
}

std::string StationIdText6(const TStationRecord& record) { return Digits(record.number, 6); }

std::string StationIdText(const TStationRecord& record) {
    const std::string six = StationIdText6(record);
    // Six digits ending in '0' show as five digits plus a blank; otherwise six digits only when
    // there is no locator, else six blanks, so the width stays six.
    if (six.size() == 6 && six[5] == '0') return six.substr(0, 5) + " ";
    if (record.locator == "----") return six;
    return "      ";
}

std::string StationShortId(const TStationRecord& record) {
    const std::string six = StationIdText6(record);
    // Five digits unless the id starts with "00"; then the locator if there is one, else all six
    // digits.
    if (six.size() == 6 && six[5] == '0' && six.rfind("00", 0) != 0) return six.substr(0, 5);
    if (record.locator != "----") return record.locator;
    return six;
}

std::string StationCountryCode(const TStationRecord& record) {
    const std::string c = Upper(Trim(record.country));
    // "---", "ISO" and empty codes give an empty text, so JoinWords drops the column.
    if (c.empty() || c == "---" || c == "ISO") return {};
    return c;
}

std::string StationNameText(const TStationRecord& record) {
    std::string name = record.name;
    if (name.find('$') != std::string::npos) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (;;) {
            const std::size_t p = name.find('$', start);
            parts.push_back(name.substr(start, p == std::string::npos ? std::string::npos : p - start));
            if (p == std::string::npos) break;
            start = p + 1;
        }
        const int n = g_nameIndex;
        // g_nameIndex is 1-based; out of range falls back to the first variant: "A$B$C" with index
        // 2 gives "B".
        name = TrimLeft(n >= 1 && n <= static_cast<int>(parts.size()) ? parts[static_cast<std::size_t>(n - 1)]
                                                                     : parts.front());
    }
    if (!g_nameAffix) {
        const std::size_t slash = name.find('/');
        // Without the affix setting, everything from the first '/' on is cut.
        if (slash != std::string::npos) name = name.substr(0, slash);
    }
    if (Language().number >= 2) UmlautsToAscii(name);
    return TrimRight(name);
}

// Five for the locator, six for the id text, four for the country column: 25 gives 40.
int StationNameColumn() { return g_nameWidth + 15; }

std::string StationDescription(const TStationRecord& record) {
    std::string id = StationIdText(record);
    // A blank id shows as "------ ", one character wider than the others; the final cut to
    // StationNameColumn drops the last country character then.
    if (Trim(id).empty()) id = "------ ";
    std::string s = PadRight(record.locator, 5) +
                    PadRight(StationNameText(record).substr(0, static_cast<std::size_t>(g_nameWidth)),
                             static_cast<std::size_t>(g_nameWidth)) +
                    id + CountryColumn(record);
    // Padded and cut to exactly StationNameColumn characters, so the descriptions line up.
    return PadRight(s, static_cast<std::size_t>(StationNameColumn())).substr(0, static_cast<std::size_t>(StationNameColumn()));
}

std::string StationElevationText(const TStationRecord& record) {
    double h = 0;
    // Elevation first, else height divided by ten; both markers 9999 and 22222 give an empty text.
    if (record.elevation != 9999)
        h = record.elevation;
    else if (record.height != 22222)
        h = record.height / 10.0;
    else
        return {};
    const bool feet = HeightsInFeet();
    // Feet use a factor of 3.2808: 100 becomes 328.08 before formatting without decimals.
    if (feet) h *= 3.2808;
    return Real2Str(h, 4, 0) + " " + (feet ? "ft" : "m");
}

namespace {
std::string JoinWords(const std::vector<std::string>& parts) {
    std::string s;
    for (const auto& p : parts) {
        // Parts are trimmed and empty ones dropped, so a missing locator or elevation leaves no
        // double blank.
        const std::string t = Trim(p);
        if (t.empty()) continue;
        if (!s.empty()) s += ' ';
        s += t;
    }
    return s;
}
}  // namespace

std::string StationInfoLine(const TStationRecord& record) {
    const std::string loc = record.locator == "----" ? std::string() : Upper(record.locator);
    // Kind 4 puts the name before the country code; every other kind the reverse.
    if (record.kind == 4)
        return JoinWords({StationIdText(record), loc, StationNameText(record), StationCountryCode(record),
                          StationElevationText(record)});
    return JoinWords({StationIdText(record), loc, StationCountryCode(record), StationNameText(record),
                      StationElevationText(record)});
}

std::string StationShortInfo(const TStationRecord& record) {
    return JoinWords({StationShortId(record), StationNameText(record), StationElevationText(record)});
}

namespace {
TStationRecord ById(const std::string& id) { return FindStation(StationCatalogue(), id); }
char Flag(const TStationRecord& r, int letter) {
    // letter is 1-based; out of range, including an empty flags text, gives '-'.
    return letter >= 1 && letter <= static_cast<int>(r.flags.size()) ? r.flags[static_cast<std::size_t>(letter - 1)]
                                                                     : '-';
}
}  // namespace

// Number divided by ten in five digits: 103840 gives "10384".
std::string GetStationNumberTextById(const std::string& id) { return Digits(ById(id).number / 10, 5); }

std::string GetStationIcaoById(const std::string& id) {
    const TStationRecord r = ById(id);
    const char f = Flag(r, 4);
    if ((f >= 'I' && f <= 'N') || (f >= 'P' && f <= 'W')) return r.locator;
    return {};
}

std::string GetStationCountryById(const std::string& id) { return StationCountryCode(ById(id)); }

std::string GetStationAirfieldIdById(const std::string& id) {
    const TStationRecord r = ById(id);
    return Flag(r, 4) == 'A' ? r.locator : std::string();
}

std::string GetStationSubCodeById(const std::string& id) {
    const TStationRecord r = ById(id);
    return r.iatCode == "---" ? std::string() : r.iatCode;
}

std::string GetStationRawNameById(const std::string& id) { return ById(id).name; }
std::string GetStationIdText6ById(const std::string& id) { return StationIdText6(ById(id)); }
std::string GetStationNameById(const std::string& id) { return StationNameText(ById(id)); }
// A flag asks many times per map: the record is not copied.
char GetStationFlagById(const std::string& id, int letter) {
    static const TStationRecord kNone{};
    // LookUpStation returns a pointer into the catalogue; without a record the default kNone
    // yields '-' through Flag.
    const TStationRecord* r = LookUpStation(StationCatalogue(), id, nullptr);
    return Flag(r ? *r : kNone, letter);
}
bool IsStationKindBById(const std::string& id) { return GetStationFlagById(id, 2) == 'B'; }
bool IsStationKindRById(const std::string& id) { return GetStationFlagById(id, 3) == 'R'; }
std::string GetStationDescriptionById(const std::string& id) { return StationDescription(ById(id)); }
std::string GetStationInfoLineById(const std::string& id) { return StationInfoLine(ById(id)); }

// Non-positive values fall back to the defaults 25 and 1.
void SetStationNameWidth(int width) { g_nameWidth = width > 0 ? width : 25; }
void SetStationNameIndex(int index) { g_nameIndex = index > 0 ? index : 1; }
void SetStationNameAffix(bool on) { g_nameAffix = on; }
int GetStationNameWidth() { return g_nameWidth; }
int GetStationNameIndex() { return g_nameIndex; }
bool GetStationNameAffix() { return g_nameAffix; }

void CreateSelectionList(TSelection& selection) { ClearSelectionList(selection); }
void ClearSelectionList(TSelection& selection) {
    selection.ids.clear();
    // current is -1 after every clear.
    selection.current = -1;
}
void FreeSelectionList(TSelection& selection) {
    ClearSelectionList(selection);
    // Also releases the storage, unlike ClearSelectionList.
    selection.ids.shrink_to_fit();
}
bool SelectionNotEmpty(const TSelection& selection) { return !selection.ids.empty(); }

bool SelectionContains(const TSelection& selection, const std::string& id) {
    std::string key = Trim(id);
    // Digits are padded to five and case is ignored: "6451" matches a stored "06451".
    if (IsAllDigits(key)) key = PadLeft(key, 5, '0');
    key = Upper(key);
    for (const auto& s : selection.ids)
        if (Upper(s) == key) return true;
    return false;
}

bool LoadSelectionFile(TSelection& selection, const std::string& fileName) {
    ClearSelectionList(selection);
    std::set<std::string> visited;
    const std::string path = ResolveSelectionName(fileName);
    // Only the top file must exist; missing included files are skipped silently, and the
    // unresolved name is passed because ReadSelection resolves it itself.
    if (!FileExists(path)) return false;
    ReadSelection(selection, fileName, visited, 0);
    return true;
}

const std::vector<std::string>& BlackList() { return g_blackList; }

bool LoadBlackList() {
    g_blackList.clear();
    std::vector<std::string> lines;
    if (!ReadLines(CatalogueFile("BlackList"), lines)) return false;
    for (const auto& l : lines)
        if (!Trim(l).empty()) g_blackList.push_back(Trim(l));
    return true;
}

std::string BlackListLogName() {
    std::string path = LogFilePath();
    const std::size_t sep = path.find_last_of("\\/");
    const std::size_t dot = path.rfind('.');
    // Only a dot after the last separator is an extension: "logs\run.log" gives "logs\run.nil",
    // "a.dir\log" gives "a.dir\log.nil".
    if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) path.erase(dot);
    return path + ".nil";
}

TShipList& ShipList(const std::string& listName) {
    const std::string n = Upper(listName);
    if (n == "BUOY") return g_buoy;
    if (n == "MOBIL") return g_mobil;
    // Any other name, including unknown ones, gives the SHIP list.
    return g_ship;
}

bool LoadShipList(TShipList& list) {
    list.entryTypes.clear();
    list.callSigns.clear();
    list.names.clear();
    std::vector<std::string> lines;
    const bool found = ReadLines(CatalogueFile(list.listName + ".lst"), lines);
    for (std::string line : lines) {
        // Lines starting "AS" or "TBW" get the type SHIP in front, so their first word becomes the
        // call sign.
        if (line.rfind("AS", 0) == 0 || line.rfind("TBW", 0) == 0) line = "SHIP " + line;
        std::size_t pos = 0;
        const std::string type = NextWord(line, pos);
        const std::string call = NextWord(line, pos);
        // Lines without a type and a call sign are dropped, which keeps the three vectors the same
        // length.
        if (type.empty() || call.empty()) continue;
        list.entryTypes.push_back(type);
        list.callSigns.push_back(call);
        list.names.push_back(Trim(line.substr(pos)));
    }
    // A missing SHIP file gets two built-in entries, but the result still reports false.
    if (!found && list.listName == "SHIP") {
        list.entryTypes = {"SHIP", "SHIP"};
        list.callSigns = {"DBBH", "DBLK"};
        list.names = {"FS METEOR", "FS POLARSTERN"};
    }
    return found;
}

void LoadShipLists() {
    LoadShipList(g_buoy);
    LoadShipList(g_ship);
    LoadShipList(g_mobil);
}

void FreeShipLists() {
    for (TShipList* l : {&g_buoy, &g_ship, &g_mobil}) {
        l->entryTypes.clear();
        l->callSigns.clear();
        l->names.clear();
    }
}

std::string ShipEntryTypeByCallSign(const TShipList& list, const std::string& callSign) {
    const int i = ShipIndex(list, callSign);
    return i < 0 ? list.listName : list.entryTypes[static_cast<std::size_t>(i)];
}

std::string ShipLookup(const TShipList& list, const std::string& callSign) {
    const int i = ShipIndex(list, callSign);
    if (i < 0) return list.listName;
    std::string name = list.names[static_cast<std::size_t>(i)];
    const std::size_t h = name.find("/H=");
    if (h != std::string::npos) {
        // Five characters are erased from the start of the word holding "/H=": "SEA /H=12" becomes
        // "SEA".
        const std::size_t blank = name.rfind(' ', h);
        const std::size_t from = blank == std::string::npos ? h : blank + 1;
        name.erase(from, 5);
        name = TrimRight(name);
    }
    return name;
}

std::string ShipCallSignWithName(const TShipList& list, const std::string& callSign) {
    const int i = ShipIndex(list, callSign);
    if (i < 0) return list.listName + " " + callSign;
    const auto k = static_cast<std::size_t>(i);
    return list.entryTypes[k] + " " + callSign + " " + list.names[k];
}

std::string ShipEntryText(const TShipList& list, const std::string& callSign) {
    const int i = ShipIndex(list, callSign);
    if (i < 0) return list.listName + " " + PadRight(callSign, 7);
    const auto k = static_cast<std::size_t>(i);
    return list.entryTypes[k] + " " + PadRight(callSign, 7) + " " + list.names[k];
}

const std::vector<std::string>& PicList() { return g_picList; }

bool LoadPicList() { return ReadLines(CatalogueFile("PIC.lst"), g_picList); }

void FreePicList() { g_picList.clear(); }

std::string MountainStationName(const std::vector<std::string>& list, const std::string& text, int code) {
    const std::string tag = ";" + std::to_string(code) + ";";
    for (const auto& line : list) {
        // A line needs both the text and ";code;"; the part after its third ';' is returned with
        // runs of blanks collapsed to single blanks.
        if (line.find(text) == std::string::npos || line.find(tag) == std::string::npos) continue;
        std::size_t p = 0;
        for (int k = 0; k < 3 && p != std::string::npos; ++k) {
            p = line.find(';', p);
            if (p != std::string::npos) ++p;
        }
        std::string rest = p == std::string::npos ? std::string() : line.substr(p);
        for (std::size_t d; (d = rest.find("  ")) != std::string::npos;) rest.erase(d, 1);
        return rest;
    }
    // With no matching line: the word "Berg", plus "im" and a direction text for codes 1 to 8.
    std::string s = "Berg ";
    if (code >= 1 && code <= 8) s += "im " + DirectionCodeText(code);
    return s;
}

std::string IntToBase32Text(long long n) {
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    // Only the first five characters of the eight-wide field count: 103840 gives "  103", so 103 =
    // 3 * 32 + 7 becomes "37", padded to "0037".
    const std::string eight = IntText(n, 8);
    long long v = 0;
    const std::string first = Trim(eight.substr(0, 5));
    // Negative or unreadable values become 0, giving "0000".
    if (!LeadingInt(first, v) || v < 0) v = 0;
    std::string out;
    do {
        out.insert(out.begin(), kDigits[v % 32]);
        v /= 32;
    } while (v > 0);
    return PadLeft(out, 4, kDigits[0]);
}

namespace {
std::string RadomeName(const std::string& raw) {
    std::string s = Lower(raw);
    for (auto& c : s)
        if (c == '_') c = ' ';
    bool start = true;
    // Each letter after a blank or hyphen, and the first, is upper-cased: "SAINT_JEAN-DE" becomes
    // "Saint Jean-De".
    for (auto& c : s) {
        if (start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        start = c == ' ' || c == '-';
    }
    return s;
}

std::string DegMinText(double deg, int width) {
    const bool neg = deg < 0;
    const double a = std::fabs(deg);
    int d = TruncToInt(a, 0);
    int m = RoundHalfEven((a - d) * 60.0, 0);
    // Minutes rounded up to 60 carry into the degrees: 10.9999 gives 1100, not 1060.
    if (m >= 60) {
        ++d;
        m -= 60;
    }
    // The degree-minute integer form ParseCoordinate reads: 52.5 gives 5230.
    return IntText((neg ? -1LL : 1LL) * (d * 100 + m), width);
}
}  // namespace

std::string MissingStationLine(long long number, const std::string& rawName, double lat, double lon, int elevation) {
    // The line starts with '#', so ParseCatalogue skips it as a comment.
    return "#" + IntToBase32Text(number) + " #07____ 6 " + IntText(number, 9) + " --- " + RadomeName(rawName) +
           DegMinText(lat, 9) + DegMinText(lon, 10) + IntText(elevation, 5) +
           IntText(static_cast<long long>(elevation) * 10, 6) + "  / ---W--- TBR FRA ";
}

bool ConvertRadomeList() {
    const std::string src = CatalogueFile("radome.csv");
    std::vector<std::string> lines;
    if (!FileExists(src) || !ReadLines(src, lines)) return false;
    std::vector<std::string> out;
    for (const auto& line : lines) {
        std::vector<std::string> f;
        std::size_t start = 0;
        for (;;) {
            const std::size_t p = line.find(';', start);
            f.push_back(Trim(line.substr(start, p == std::string::npos ? std::string::npos : p - start)));
            if (p == std::string::npos) break;
            start = p + 1;
        }
        int number = 0;
        double lat = 0;
        double lon = 0;
        double elev = 0;
        // A row needs at least five ';' fields (number, name, latitude, longitude, elevation) that
        // parse, with the elevation within ±99999; other rows are skipped.
        if (f.size() < 5 || !ParseInt(f[0], number) || !ParseDouble(f[2], lat) || !ParseDouble(f[3], lon) ||
            !ParseDouble(f[4], elev) || std::fabs(elev) > 99999)
            continue;
        out.push_back(MissingStationLine(number, f[1], lat, lon, RoundHalfEven(elev, 0)));
    }
    // radome.wmo is rewritten even when no row passed; false only when the source is missing or
    // the write fails.
    return WriteLinesAtomic(CatalogueFile("radome.wmo"), out);
}

// The catalogue, WIGOS index and black list are not touched here.
void StationCatalogueUnitStart() {
    g_buoy = TShipList{"BUOY", {}, {}, {}};
    g_ship = TShipList{"SHIP", {}, {}, {}};
    g_mobil = TShipList{"MOBIL", {}, {}, {}};
    g_picList.clear();
    g_wigosStates.clear();
    g_wigosStatesLoaded = false;
    g_nameWidth = 25;
    g_nameIndex = 1;
    g_nameAffix = false;
    // Conversion runs on every start, rewriting radome.wmo from radome.csv.
    ConvertRadomeList();
}

bool CheckReportIdToken(std::vector<std::string>& list, const std::string& token) {
    const std::string t = TrimRight(token);
    bool accept = false;
    // "BFR" anywhere or a "000000" start is accepted before the length and prefix checks.
    if (t.find("BFR") != std::string::npos || t.rfind("000000", 0) == 0) {
        accept = true;
    } else if (t.size() < 4 || t.size() > 6 || t.rfind("00", 0) == 0 || t == "AAXX" || t == "BBXX") {
        accept = false;
    } else if (IsAllDigits(t)) {
        accept = true;
    } else if (t.size() == 4) {
        // A four-character token passes only as letters and digits: "EDDF" is accepted, "ED-F" is
        // not.
        accept = std::all_of(t.begin(), t.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        });
    }
    if (!accept) return false;
    // Each token is added once, but an accepted token already in the list still returns true.
    if (std::find(list.begin(), list.end(), t) == list.end()) list.push_back(t);
    return true;
}

}  // namespace nv
