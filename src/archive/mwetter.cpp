/*
 * Converts between weather code numbers, METAR present-weather text and a compact coded form in
 * which each token is one character, and formats such coded lists for display. A code book read
 * from a text file gives exact text-to-number matches, and MetarWeatherToWW falls back to built-in
 * rules when none matches. A ranking list, built in or read from a file, gives each code the rank
 * that WwRank returns. Book and ranking are single objects shared by the run, and
 * WeatherCodeBooksStart fills them together with the icon table. In a coded string each character
 * stands for the index of the character minus 33, which WwMetarTableParse and WwMetarTableAdd use
 * in both directions.
 */
#include "archive/mwetter.h"

#include "archive/icons.h"

#include <algorithm>

#include "archive/stations.h"
#include "archive/textlines.h"
#include "foundation/dstring.h"
#include "foundation/numeric.h"
#include "foundation/shellsettings.h"
#include "platform/paths.h"

namespace nv {

using namespace nv::textlines;

namespace {

// Present-weather text of each weather code number, indexed by code; "/" marks a code with no
// text, and MetarWeatherText strips such trailing slashes.
const char* const kCodeTexts[kWeatherCodeCount] = {
    "/", "/", "/", "/", "FU/VA", "HZ", "DU/SA", "BLDU/SA", "VCPO", "VCDS/SS",
    "BR", "MIFG", "MIFG", "LTNG", "VIRG", "VCSH", "VCSH", "VCTS", "SQ", "FC",
    "REDZ", "RERA", "RESN", "RERASN", "REFZRA", "RESHRA", "RESHSN", "REGR", "REFG", "RETS",
    "-DS/SS", "-DS/SS", "-DS/SS", "+DS/SS", "+DS/SS", "+DS/SS", "DRSN", "+DRSN", "BLSN", "+BLSN",
    "VCFG", "BCFG", "-FG", "-FG", "FG", "FG", "+FG", "+FG", "FZFG", "FZFG",
    "-DZ", "-DZ", "DZ", "DZ", "+DZ", "+DZ", "FZDZ", "+FZDZ", "DZRA", "+DZRA",
    "-RA", "-RA", "RA", "RA", "+RA", "+RA", "FZRA", "+FZRA", "-RASN", "+RASN",
    "-SN", "-SN", "SN", "SN", "+SN", "+SN", "IC", "SG", "+IC", "PE",
    "-SHRA", "SHRA", "+SHRA", "-SHRASN", "+SHRASN", "-SHSN", "+SHSN", "-SHGS", "+SHGS", "-SHGR",
    "+SHGR", "-RARETS", "+RARETS", "-GSRETS", "+GRRETS", "TSRA", "TSGS", "+TSRA", "TSDS", "+TSGR",
    "/", "/", "/", "/", "HZ", "+HZ", "/", "/", "/", "/",
    "BR", "IC", "LTNG", "/", "/", "/", "/", "/", "SQ", "/",
    "REFG", "REPN", "REDZ", "RERA", "RESN", "REFZRA", "RETS", "-BLSN/SA", "BLSN/SA", "+BLSN/SA",
    "FG", "BCFG", "-FG", "FG", "+FG", "FZFG", "/", "/", "/", "/",
    "PN", "PN", "+PN", "LQPN", "+LQPN", "SDPN", "+SDPN", "FZPN", "+FZPN", "/",
    "DZ", "-DZ", "DZ", "+DZ", "-FZDZ", "FZDZ", "+FZDZ", "DZRA", "+DZRA", "/",
    "RA", "-RA", "RA", "+RA", "-FZRA", "FZRA", "+FZRA", "RASN", "+RASN", "/",
    "SN", "-SN", "SN", "+SN", "-PE", "PE", "+PE", "SG", "IC", "/",
    "SH", "-SHRA", "SHRA", "+SHRA", "+SHRA", "-SHSN", "SHSN", "+SHSN", "/", "TSGR",
    "TS", "-TS", "TSPN", "TSGR", "+TS", "+TSPN", "+TSGR", "/", "/", "TO",
    "/", "/", "/", "/", "VO", "/", "+HZ", "BLSP", "BLDU", "+VCDS",
    "HZSN", "WO", "/", "LTNG", "/", "/", "TS", "/", "/", "TO",
    "DPVO", "DPDU", "DPDW", "DPSN", "DPSR", "DPHR", "DPHF", "DPGZ", "DPCR", "/",
    "FZDS", "/", "/", "/", "/", "/", "/", "/", "/", "BLSN",
    "BRVL", "FGSE", "FGVL", "SM", "STFG", "STFG", "FG", "+FG", "+FG", "+FG",
    "-DZ", "-DZ", "DZ", "DZ", "DZ", "+DZ", "+DZ", "+DZ", "/", "+DZSN",
    "-RA", "-RA", "RA", "RA", "RA", "+RA", "+RA", "+RA", "/", "/",
    "-SN", "-SN", "SN", "SN", "PE", "+SN", "+SN", "+SN", "+IC", "/",
    "RA", "FZRA", "RASN", "SN", "GS", "GSRA", "GSRASN", "GSSN", "GR", "GRRA",
    "GRRASN", "GRSN", "SH", "SH", "/", "/", "/", "/", "/", "/",
};

// Token vocabulary of the coded form, where a token's index plus 33 is its character. Index 0
// doubles as the result for unknown tokens, and index 3 (two spaces) separates groups, which
// WwMetarTableAdd turns back into '_'.
const char* const kTokens[kTokenCount] = {
    "/",  "+",  "-",  "  ", "BC", "BL", "BR", "CR", "DR", "DS", "DU", "DZ", "FC", "FG", "FU", "FZ", "GR", "GS", "GZ",
    "HF", "HR", "HZ", "IC", "LT", "LQ", "MI", "PE", "PL", "PN", "PO", "PR", "PY", "RA", "RE", "SA", "SD", "SG", "SH",
    "SM", "SN", "SQ", "SR", "SS", "ST", "TO", "TS", "UP", "VA", "VC", "VI", "VL", "VV", "CAVOK", "SKC", "NSC", "CLR"};

// Built-in ranking order of weather codes; WwRanking and WwRankingRead give the code at position k
// the rank k+1, and entries outside 1..300 get no rank.
const std::array<int, kRankingSize> kBuiltInRanking = {
    100, 101, 1,   102, 2,   103, 3,   104, 206, 105, 207, 220, 204, 4,   110, 5,   6,   7,   8,   9,   10,  11,
    12,  112, 13,  14,  15,  16,  118, 18,  19,  221, 209, 208, 230, 30,  31,  32,  33,  34,  35,  127, 128, 129,
    239, 210, 211, 36,  37,  38,  39,  120, 28,  130, 241, 242, 243, 244, 245, 246, 222, 40,  131, 41,  132, 42,
    43,  133, 134, 44,  45,  46,  47,  247, 248, 249, 227, 228, 135, 48,  49,  121, 122, 20,  140, 150, 250, 251,
    252, 253, 254, 255, 151, 50,  51,  143, 141, 152, 52,  53,  142, 144, 153, 54,  55,  256, 257, 157, 58,  59,
    158, 123, 21,  160, 280, 260, 161, 60,  61,  162, 261, 262, 263, 264, 62,  63,  163, 64,  65,  265, 266, 267,
    23,  167, 259, 282, 168, 68,  69,  224, 225, 226, 278, 111, 76,  77,  78,  79,  283, 223, 124, 22,  270, 271,
    272, 273, 274, 275, 276, 277, 170, 171, 145, 70,  71,  172, 72,  73,  146, 173, 74,  75,  279, 174, 284, 285,
    286, 287, 175, 176, 177, 178, 25,  180, 181, 182, 183, 184, 80,  81,  82,  83,  84,  26,  185, 186, 187, 189,
    85,  86,  87,  88,  89,  125, 24,  281, 154, 56,  147, 155, 57,  66,  67,  164, 165, 156, 148, 166, 126, 27,
    29,  213, 217, 17,  190, 191, 192, 193, 194, 195, 196, 288, 289, 290, 291, 292, 293, 90,  91,  92,  93,  94,
    95,  96,  97,  98,  99,  199, 219};

// Cloud genus labels per level, indexed 0..10 through CloudGenusLabel.
const char* const kHighLabels[11] = {"Ch",        "Ci fib",    "Ci spi", "Ci cbgen", "Ci unc", "Ci/Cs <45",
                                     "Ci/Cs >45", "Cs",        "Cs",     "Cc",       "//"};
const char* const kMiddleLabels[11] = {"Cm",       "As tr",    "As op/Ns",   "Ac tr",       "Ac lent", "Ac tr,Aufzg",
                                       "Ac cugen", "Ac tr/op", "A! cas/flo", "Ac (chaot.)", "//"};
const char* const kLowLabels[11] = {"Cl",         "Cu hum/fra", "Cu med/con", "Cb cal", "Sc cugen", "Sc",
                                    "St neb/fra", "St fra",     "Cu/sc",      "Cb cap", "//"};

// Maps a token index to its character; e.g. 45 ("TS") gives 'N'.
char Coded(int index) { return static_cast<char>(33 + index); }

// Case-insensitive exact lookup; an unknown token gives 0, the same index as "/".
int TokenIndex(const std::string& token) {
    const std::string t = Upper(token);
    for (int i = 0; i < kTokenCount; ++i)
        if (t == kTokens[i]) return i;
    return 0;
}

std::string TwoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// Codes of a coded string, one per character.
std::vector<int> CodesOf(const std::string& s) {
    std::vector<int> out;
    for (const char ch : s) {
        // The unsigned conversion keeps bytes above 127 as codes 95 and up, so codes of 100 or
        // more (used by CodeListText2Of) survive; characters below '!' are dropped.
        const int c = static_cast<unsigned char>(ch) - 33;
        if (c >= 0) out.push_back(c);
    }
    return out;
}

// Position tests of a two-letter token in a METAR group (after the intensity).
struct GroupTests {
    std::string g;
    // 1-based position of the first occurrence only, 0 when absent; later occurrences are never
    // seen.
    int First(const char* t) const {
        const std::size_t p = g.find(t);
        return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
    }
    // Slot 1 covers positions 1 and 2, slot 2 positions 3 and 4: in "TSRA" the pair "RA" sits at
    // 3, and (3+1)/2 = 2.
    bool At(const char* t, int slot) const {
        const int p = First(t);
        return p != 0 && (p + 1) / 2 == slot;
    }
    // True when the first occurrence starts on a two-letter boundary (odd 1-based position),
    // whichever slot that is.
    bool Aligned(const char* t) const { return First(t) % 2 == 1; }
    bool Anywhere(const char* t) const { return First(t) != 0; }
};

}  // namespace

std::string WeatherCodeMetarText(int code) {
    // Out-of-range codes give "/" like an empty table entry.
    if (code < 0 || code >= kWeatherCodeCount) return "/";
    return kCodeTexts[code];
}

TWeatherCodeBook& WeatherCodeBook() {
    // One book for the whole run, created on the first call.
    static TWeatherCodeBook book;
    return book;
}

void WwMetarTableLoad(TWeatherCodeBook& book) { WwMetarTableLoadFrom(book, "icn\\ww_metar.txt"); }

void WwMetarTableLoadFrom(TWeatherCodeBook& book, const std::string& fileName) {
    // Tokens are reset to the built-in list and numbers and texts emptied before reading, so an
    // unreadable file leaves a book with tokens only and MetarWeatherToWW then relies on its
    // rules.
    book.tokens.assign(std::begin(kTokens), std::end(kTokens));
    book.numbers.clear();
    book.texts.clear();
    std::vector<std::string> lines;
    if (!ReadLines(platform::ResolvePath(fileName), lines)) return;
    struct Entry {
        std::string text;
        std::string number;
        std::string key;
    };
    std::vector<Entry> work;
    for (const auto& line : lines) {
        std::size_t pos = 0;
        // Each line is a code number followed by its METAR text; lines without a first word are
        // skipped.
        const std::string number = NextWord(line, pos);
        if (number.empty()) continue;
        const std::string text = TrimRight(TrimLeft(line.substr(pos)));
        work.push_back({text, number, Upper(text + ";" + number)});
    }
    // The stable sort on the uppercase "text;number" key keeps numbers and texts in parallel order
    // sorted by text, with equal keys left in file order.
    std::stable_sort(work.begin(), work.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    for (const auto& e : work) {
        book.numbers.push_back(e.number);
        book.texts.push_back(e.text);
    }
}

int CodeBookTokenIndex(const TWeatherCodeBook& book, const std::string& token) {
    // Case-insensitive; an unknown token gives 0, the same as the first token.
    const std::string t = Upper(token);
    for (std::size_t i = 0; i < book.tokens.size(); ++i)
        if (Upper(book.tokens[i]) == t) return static_cast<int>(i);
    return 0;
}

std::string CodeBookToken(const TWeatherCodeBook& book, int index) {
    // Empty string for an index outside the token vocabulary or beyond the book's list.
    if (index < 0 || index >= kTokenCount || index >= static_cast<int>(book.tokens.size())) return {};
    return book.tokens[static_cast<std::size_t>(index)];
}

// A leading '+', '-' or '/' becomes its own character; an even remainder is then cut into
// two-letter tokens, while an odd one is looked up whole (so "CAVOK" gives index 52) and an
// unknown odd remainder gives index 0. E.g. "+TSRA" gives the characters for indexes 1, 45 and 32.
std::string MetarGroupEncode(const std::string& group) {
    std::string g = group;
    std::string out;
    if (!g.empty() && (g[0] == '+' || g[0] == '-' || g[0] == '/')) {
        out += Coded(TokenIndex(g.substr(0, 1)));
        g.erase(0, 1);
    }
    if (g.size() % 2 == 1) {
        out += Coded(TokenIndex(g));
    } else {
        for (std::size_t i = 0; i + 1 < g.size(); i += 2) out += Coded(TokenIndex(g.substr(i, 2)));
    }
    return out;
}

std::string WwMetarTableParse(const std::string& field) {
    // An empty field gives eight bytes of value 255 instead of an encoded group.
    if (field.empty()) return std::string(8, static_cast<char>(255));
    std::string out;
    std::size_t start = 0;
    // Groups are separated by '_' in the field and by the two-space token (index 3) in the output;
    // "-RA_BR" encodes as indexes 2, 32, 3, 6, which WwMetarTableAdd turns back into "-RA_BR".
    for (bool first = true;; first = false) {
        const std::size_t p = field.find('_', start);
        if (!first) out += Coded(3);
        out += MetarGroupEncode(field.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

// Inverse of WwMetarTableParse: characters outside the token range are skipped and each two-space
// pair becomes '_'.
std::string WwMetarTableAdd(const std::string& coded) {
    std::string s;
    for (const char ch : coded) {
        const int i = static_cast<unsigned char>(ch) - 33;
        if (i >= 0 && i < kTokenCount) s += kTokens[i];
    }
    for (std::size_t p; (p = s.find("  ")) != std::string::npos;) s.replace(p, 2, "_");
    return s;
}

// Codes outside the table are skipped; the second and third follow after a space, the recent ones
// after " RE". Trailing '/' characters are removed, so present 5 with recent1 61 gives "HZ RE-RA",
// while a lone code whose text is "/" gives an empty string.
std::string MetarWeatherText(int present, int second, int third, int recent1, int recent2) {
    auto ok = [](int c) { return c >= 0 && c < kWeatherCodeCount; };
    std::string s;
    if (ok(present)) s += kCodeTexts[present];
    for (const int c : {second, third})
        if (ok(c)) (s += ' ') += kCodeTexts[c];
    for (const int c : {recent1, recent2})
        if (ok(c)) (s += " RE") += kCodeTexts[c];
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

int MetarWeatherToWW(const TWeatherCodeBook& book, const std::string& group, bool automatic) {
    // An exact, case-insensitive match against the book's texts wins, with "AUTO " put in front
    // for automatic reports; a number that cannot be parsed gives 0.
    const std::string key = Upper(automatic ? "AUTO " + group : group);
    for (std::size_t i = 0; i < book.texts.size() && i < book.numbers.size(); ++i) {
        if (Upper(book.texts[i]) == key) {
            int n = 0;
            return ParseInt(book.numbers[i], n) ? n : 0;
        }
    }
    // With no match the group is classified by rules; a leading '+' or '-' sets the intensity that
    // lmh uses to pick one of three codes.
    std::string g = Upper(Trim(group));
    int intensity = 1;  // 0 light, 1 moderate, 2 heavy
    if (!g.empty() && (g[0] == '+' || g[0] == '-')) {
        intensity = g[0] == '+' ? 2 : 0;
        g.erase(0, 1);
    }
    auto lmh = [intensity](int l, int m, int h) { return intensity == 0 ? l : intensity == 1 ? m : h; };
    // The tests below run in a fixed order and the first match wins, so "TO" anywhere outranks
    // every other token. E.g. "+SHRA": intensity 2, SH in slot 1 and RA in slot 2, giving 82.
    const GroupTests t{g};

    if (t.Anywhere("TO")) return 219;
    if (t.At("FU", 1)) return 4;
    if (t.At("HZ", 1)) return 5;
    if (t.At("BR", 1)) return 10;
    if (t.At("FG", 1)) return lmh(42, 44, 46);
    if (t.At("FG", 2)) {
        int r = 0;
        if (t.At("MI", 1))
            r = 11;
        else if (t.At("PR", 1))
            r = 42;
        else if (t.At("BC", 1))
            r = 41;
        else if (t.At("VC", 1))
            r = 40;  // fog in the vicinity
        else if (t.At("RE", 1))
            r = 28;  // recent fog
        // Freezing overrides whichever descriptor was found above.
        if (t.At("FZ", 1)) r = lmh(48, 49, 49);
        return r;
    }
    if (t.At("LT", 1)) return 13;
    if (t.At("VI", 1)) return 14;
    // In recent-weather groups only the tokens after RE decide, and an unmatched group gives 0.
    if (t.At("RE", 1)) {
        if (t.At("FC", 2)) return 19;
        if (t.At("TS", 2)) return 29;
        if (t.At("FG", 2)) return 28;
        if (t.At("GR", 2) || t.At("GS", 2)) return 27;
        if (t.At("SH", 2)) return t.At("SN", 3) ? 26 : 25;
        if (t.At("FZ", 2)) return 24;
        // RA and SN both on pair boundaries give 23, tested before plain SN and RA.
        if (t.Aligned("RA") && t.Aligned("SN")) return 23;
        if (t.At("UP", 2)) return 121;
        if (t.At("SN", 2)) return 22;
        if (t.At("RA", 2)) return 21;
        if (t.At("DZ", 2)) return 20;
        return 0;
    }
    if (t.At("VC", 1)) {
        if (t.At("TS", 2)) return 17;
        if (t.At("FG", 2)) return 40;
        if (t.At("SH", 2)) return 16;
        if (t.At("SG", 2)) return 77;
        if (t.At("PO", 2)) return 8;
        if (t.At("SS", 2) || t.At("DS", 2)) return 9;
        return 0;
    }
    if (t.At("FZ", 1)) {
        if (t.At("FG", 2)) return lmh(48, 49, 49);
        if (t.At("DZ", 2)) return lmh(56, 56, 57);
        if (t.At("RA", 2)) return lmh(66, 66, 67);
        return 0;
    }
    if (t.At("TS", 1)) {
        if (t.At("RA", 2) || t.At("SN", 2)) return lmh(95, 95, 97);
        if (t.At("GS", 2)) return 96;
        if (t.At("GR", 2)) return 99;
        return 17;
    }
    if (t.At("SH", 1)) {
        if (t.At("RA", 2)) return lmh(80, 81, 82);
        if (t.At("SN", 2)) return lmh(85, 86, 86);
        return 0;
    }
    if (t.At("GS", 1)) return t.Aligned("TS") ? 96 : lmh(87, 88, 88);
    if (t.At("GR", 1)) return t.Aligned("TS") ? 99 : lmh(89, 90, 90);
    // Rain with snow, drizzle or thunder on a pair boundary beats plain rain; "-RA" alone gives
    // 61.
    if (t.At("RA", 1)) {
        if (t.Aligned("SN")) return lmh(68, 69, 69);
        if (t.Aligned("DZ")) return lmh(58, 58, 59);
        if (t.Aligned("TS")) return lmh(91, 91, 92);
        return lmh(61, 63, 65);
    }
    // Snow only sets r, so a later drizzle, ice-pellet or other match still returns first. "SN"
    // gives 73 and "BLSN" gives 38 through the BL branch; with no match at all the result is r,
    // possibly 0.
    int r = 0;
    if (t.At("SN", 1)) r = t.Aligned("TS") ? lmh(93, 93, 94) : lmh(71, 73, 75);
    if (t.At("SN", 2)) {
        if (t.At("DR", 1))
            r = lmh(36, 36, 37);
        else if (t.At("BL", 1))
            r = lmh(38, 38, 39);
    }
    if (t.At("DZ", 1)) return lmh(51, 53, 55);
    if (t.At("UP", 1)) return 140;
    if (t.At("SG", 1)) return 77;
    if (t.At("PE", 1) || t.At("PL", 1)) return 79;
    if (t.At("DS", 1)) return lmh(30, 31, 32);
    if (t.At("SS", 1)) return lmh(33, 34, 35);
    if (t.At("DU", 1) || t.At("SA", 1)) return 6;
    if ((t.At("DU", 2) || t.At("SA", 2)) && t.At("BL", 1)) return 7;
    if (t.At("PO", 1)) return 8;
    if (t.At("SQ", 1)) return 18;
    if (t.At("FC", 1)) return 19;
    return r;
}

TWwRanking& WwRanking() {
    // Built once, on the first call, from the built-in list; codes 1..300 get their position plus
    // one, and a code listed twice keeps its last position.
    static TWwRanking ranking = [] {
        TWwRanking r;
        r.list = kBuiltInRanking;
        for (int k = 0; k < kRankingSize; ++k)
            if (r.list[k] >= 1 && r.list[k] <= 300) r.rank[static_cast<std::size_t>(r.list[k])] = k + 1;
        return r;
    }();
    return ranking;
}

const std::array<int, kRankingSize>& BuiltInWwRanking() { return kBuiltInRanking; }

void WwRankingRead(TWwRanking& ranking, const std::string& fileName) {
    // Starts again from the built-in list and zero ranks. Line k of the file, when present,
    // replaces list entry k with its leading integer (optional minus sign, at most nine
    // characters); text that ParseInt rejects becomes 0 and is then left unranked. Entries past
    // the file's last line keep their built-in values.
    ranking.list = kBuiltInRanking;
    ranking.rank.fill(0);
    std::vector<std::string> lines;
    if (ReadLines(platform::ResolvePath(fileName), lines)) {
        for (std::size_t k = 0; k < lines.size() && k < static_cast<std::size_t>(kRankingSize); ++k) {
            const std::string l = TrimLeft(lines[k]);
            std::size_t n = 0;
            if (n < l.size() && l[n] == '-') ++n;
            while (n < l.size() && l[n] >= '0' && l[n] <= '9' && n < 9) ++n;
            int v = 0;
            if (!ParseInt(l.substr(0, n), v)) v = 0;
            ranking.list[k] = v;
        }
    }
    for (int k = 0; k < kRankingSize; ++k)
        if (ranking.list[k] >= 1 && ranking.list[k] <= 300) ranking.rank[static_cast<std::size_t>(ranking.list[k])] = k + 1;
}

void WeatherCodeBooksStart() {
    // The code book comes first, then the icon table, then the ranking; the first WwRanking call
    // builds the built-in ranking, which WwRankingRead then replaces.
    WwMetarTableLoad(WeatherCodeBook());
    IconTableInit(IconTable());
    WwRankingRead(WwRanking(), "icn\\ww_ranking.txt");
}

int WwRank(const TWwRanking& ranking, int code, int defaultRank) {
    // 9999 and codes outside 1..300 give 0. Codes below 200 that fall outside the wwLow..wwHigh
    // window of the main window switches get defaultRank, while codes 200..300 are always looked
    // up; after WwRankingRead an unlisted code ranks 0.
    if (code == 9999 || code < 1 || code > 300) return 0;
    const MainWindowSwitches& sw = WindowSwitches();
    if (code < 200 && (code < sw.wwLow || code > sw.wwHigh)) return defaultRank;
    return ranking.rank[static_cast<std::size_t>(code)];
}

std::string SpecialPhenomenonText(int code) {
    // Any code without its own case gives the fixed unknown-phenomenon text.
    switch (code) {
        case 1: return "Kondensstreifen, Lebensdauer <1 Min.";
        case 2: return "Kondensstreifen, Lebensdauer 1-14 Min.";
        case 3: return "Kondensstreifen, Lebensdauer 15+ Min.";
        case 4: return "Kondensstreifen, nicht mehr erkennbar";
        case 5: return "Strahlungsreif";
        case 6: return "Advektionsreif";
        case 7: return "Raureif";
        case 8: return "Raueis";
        case 9: return "Klareis";
        case 15: return "Decke aus Griesel";
        case 16: return "Decke aus Eisk\xf6rnern";
        case 17: return "Decke aus Graupel";
        case 18: return "Decke aus Hagel";
        case 23: return "nach Eisk\xf6rnern";
        case 24: return "nach Glatteisbildung";
        case 31: return "Sandfegen";
        case 32: return "Sandtreiben";
        case 33: return "Sandverwehungen";
        case 36: return "Schneeverwehungen";
        case 45: return "Nebeln\xe4sse";
        case 71: return "Reifgl\xe4tte";
        case 75: return "Schneegl\xe4tte";
        case 76: return "Eisgl\xe4tte";
        case 77: return "Glatteis";
        case 81: return "gefrierender Regenschauer";
        // The literal is split so that the hex escape ends before 'e', which would otherwise be
        // read as a further hex digit.
        case 99: return "B\xf6" "enwalze";
        default: return "? unbekannte Erscheinung";
    }
}

std::string CloudGenusLabel(char level, int index) {
    // The level letter is case-insensitive; other letters, or indexes outside 0..10, give an empty
    // string.
    if (index < 0 || index > 10) return {};
    switch (level) {
        case 'H': case 'h': return kHighLabels[index];
        case 'M': case 'm': return kMiddleLabels[index];
        case 'L': case 'l': return kLowLabels[index];
        default: return {};
    }
}

std::string CodeListTextOf(const std::string& codes) {
    // Only codes below 100 appear, as two digits joined by '|': "!+" (codes 0 and 10) gives
    // "00|10". Empty input gives "/", but input holding only codes of 100 or more gives an empty
    // result.
    if (codes.empty()) return "/";
    std::string s;
    for (const int c : CodesOf(codes))
        if (c < 100) s += TwoDigits(c) + "|";
    if (!s.empty()) s.pop_back();
    return s;
}

std::string CodeListText2Of(const std::string& codes) {
    // Only codes of 100 or more appear, reduced by 100 and joined by '/'; a character of value 138
    // (code 105) gives "5".
    std::string s;
    for (const int c : CodesOf(codes))
        if (c >= 100) s += std::to_string(c - 100) + "/";
    if (!s.empty()) s.pop_back();
    return s;
}

std::string CodeListText3Of(const std::string& codes) {
    // Each code below 100 becomes " NN text /", and only the final '/' is removed, so a single
    // code 7 gives " 07 Raureif " with a trailing space.
    std::string s;
    for (const int c : CodesOf(codes))
        if (c < 100) s += " " + TwoDigits(c) + " " + SpecialPhenomenonText(c) + " /";
    if (!s.empty()) s.pop_back();
    return s;
}

std::string CodeListText4Of(const std::string& codes) {
    // The tens digit becomes a direction through DirectionCodeText and the units digit follows it;
    // entries are joined without a separator, and empty input gives "/".
    if (codes.empty()) return "/";
    std::string s;
    for (const int c : CodesOf(codes)) s += DirectionCodeText(c / 10) + std::to_string(c % 10);
    return s;
}

std::string CloudCoverTextOf(const std::string& codes, int stationNumber) {
    // The station number divided by 10 and zero-padded to five digits names the station group,
    // e.g. 104870 gives "10487". For each code the tens digit picks a mountain station name and
    // the units digit is the cover in eighths; every entry, the last included, ends with '|'.
    std::string s;
    char id[16];
    std::snprintf(id, sizeof id, "%05d", stationNumber / 10);
    for (const int c : CodesOf(codes))
        s += MountainStationName(PicList(), id, c / 10) + ": Bedeckung " + std::to_string(c % 10) + "/8|";
    return s;
}

}  // namespace nv
