/*
 * Text and number helpers of the program in cp1252. They cover number formatting, strict parsing
 * that reports the failing position in ValError, German-aware case and umlaut mapping, padding,
 * cutting and INI line reading, position and wind texts, and a (string, integer) list with a
 * cursor and an abortable sort. InitProgramGlobals sets the program globals. The command-line
 * parameters are those given to SetProgramParameters, or else the Qt arguments, read anew on each
 * call. Sorting steps a progress gauge through GaugeStepper and checks AbortFlag, which
 * TestAndClearAbort reads and clears.
 */
#include "foundation/dstring.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <mutex>
#include <optional>

#include <unistd.h>

#include "foundation/dmath.h"
#include "foundation/listsort.h"
#include "foundation/numeric.h"
#include "foundation/shellservices.h"
#include "platform/cp1252.h"
#include "platform/nativefile.h"
#include "platform/paths.h"

namespace nv {

std::string HomeDir;
std::string GzipPath;
std::string ProgramName;
std::string BatchKeyword;
bool ProductBuildFlag = false;
bool DecoderBuildFlag = false;
// Atomic so that a request set while a sort runs is seen by the sort's abort callback.
std::atomic<bool> AbortFlag{false};
// Chooses the form of PositionToStr: 1 gives degrees and whole minutes, 2 gives minutes with one
// decimal, and any other value gives decimal degrees.
int PositionFormat = 1;
bool MasterMode = false;
// The 1-based position of the character where the last TryStrToInt or StrToRealDef stopped, or 0
// after success.
int ValError = 0;

namespace {

std::mutex g_paramMutex;
std::optional<std::vector<std::string>> g_params;

// A list given to SetProgramParameters wins. Without one, the Qt arguments are converted again on
// every call, skipping the program itself, and there are none before a QCoreApplication exists.
// The result is a copy, so no caller holds the lock.
std::vector<std::string> Params() {
    {
        std::lock_guard<std::mutex> lock(g_paramMutex);
        if (g_params) return *g_params;
    }
    std::vector<std::string> out;
    if (QCoreApplication::instance()) {
        const QStringList args = QCoreApplication::arguments();
        // As typed names become text: a letter cp1252 cannot hold keeps its name whole.
        for (int i = 1; i < args.size(); ++i) out.push_back(platform::TextOfFileName(args[i].toStdString()));
    }
    return out;
}

std::string UpperAscii(std::string s) {
    for (char& c : s) c = UpCaseDE(c);
    return s;
}

}  // namespace

void InitProgramGlobals(const std::string& programPath) {
    std::string path = programPath;
    // An empty path means the running program's own file.
    if (path.empty() && QCoreApplication::instance())
        path = QCoreApplication::applicationFilePath().toStdString();
    // The bytes as they are: the program may lie in a folder named in cp1252.
    std::string dir = platform::AbsoluteNativePath(platform::NativeFolderOf(path));
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    const std::string file = platform::NativeNameOf(path);
    // gzip is looked for beside the program file, not in the home directory.
    GzipPath = dir + "gzip.exe";
    // The home directory follows the platform rule (program directory or NUBIVANE_HOME).
    std::string home = platform::HomeDirectory();
    if (!home.empty() && home.back() == '/') home.pop_back();
    // Text like every other path of the program, so that messages show it as it reads.
    HomeDir = platform::TextOfFileName(home) + "\\";
    // The name without its last extension, upper-cased: "nubivane.exe" gives "NUBIVANE", which
    // sets ProductBuildFlag. A name without a point stays whole, because npos is larger than the
    // size.
    ProgramName = UpperAscii(file.substr(0, std::min(file.rfind('.'), file.size())));
    ProductBuildFlag = ProgramName.find("NUBIVANE") != std::string::npos;
    DecoderBuildFlag = ProgramName.find("PARSOLIN") != std::string::npos;
    // The mode globals start over, so a repeated call begins in interactive mode with no pending
    // abort.
    BatchKeyword.clear();
    AbortFlag = false;
    MasterMode = false;
    PositionFormat = 1;
}

void SetProgramParameters(const std::vector<std::string>& params) {
    std::lock_guard<std::mutex> lock(g_paramMutex);
    g_params = params;
}

int ParamCount() {
    return static_cast<int>(Params().size());
}

std::string ParamStr(int index) {
    const auto p = Params();
    // Numbers are 1-based like the command line, and 0 or an out-of-range number gives empty text.
    if (index < 1 || index > static_cast<int>(p.size())) return {};
    return p[static_cast<std::size_t>(index - 1)];
}

// ---- Numbers as text ---------------------------------------------------------

std::string Real2Str(double value, int width, int decimals) {
    // Values within 0.01 of kMissing print as "/" at the right edge, so width 5 gives four blanks
    // and "/".
    if (std::fabs(value - kMissing) <= 0.01) {
        if (width <= 1) return "/";
        return std::string(static_cast<std::size_t>(width - 1), ' ') + "/";
    }
    return FixedText(value, width, decimals);
}

// PadLeftChar only widens, so a number longer than width is kept whole.
std::string FixedText(double value, int width, int decimals) {
    return PadLeftChar(FormatFixed(value, decimals), ' ', width);
}

std::string Int2Str(int value, int width) {
    return PadLeftChar(std::to_string(value), ' ', width);
}

std::string Int2StrPad(int value, char pad, int width) {
    return PadLeftChar(std::to_string(value), pad, width);
}

void MinusForNegZero(std::string& text, double value) {
    // Such a value formatted with no decimals shows "0", and the added minus keeps its sign
    // visible: -0.3 becomes "-0".
    if (value > -0.5 && value < 0) text = "-" + text;
}

// Accepts leading blanks, one sign and digits up to the end, and trailing blanks fail. On failure
// value is left untouched: "12a" stops at index 2 and sets ValError to 3.
bool TryStrToInt(const std::string& s, int& value) {
    std::size_t p = 0;
    while (p < s.size() && s[p] == ' ') ++p;
    std::size_t q = p;
    bool neg = false;
    if (q < s.size() && (s[q] == '+' || s[q] == '-')) {
        neg = s[q] == '-';
        ++q;
    }
    const std::size_t firstDigit = q;
    long long v = 0;
    while (q < s.size() && s[q] >= '0' && s[q] <= '9') {
        v = v * 10 + (s[q] - '0');
        // The bound is checked at each digit, and 2147483648 is allowed only with a minus, so
        // "-2147483648" parses while "2147483648" fails.
        if (v > 2147483648LL || (!neg && v > 2147483647LL)) {
            ValError = static_cast<int>(q) + 1;
            return false;
        }
        ++q;
    }
    // An empty string or a lone sign also fails here, since no digit was read.
    if (q == firstDigit || q < s.size()) {
        ValError = static_cast<int>(q) + 1;
        return false;
    }
    ValError = 0;
    value = static_cast<int>(neg ? -v : v);
    return true;
}

// Unreadable or out-of-range text gives the limit itself, so ("300", 255) and ("-1", 255) both
// give 255.
int ValIntInRange(const std::string& s, unsigned char limit) {
    int v = 0;
    if (TryStrToInt(s, v) && v >= 0 && v <= limit) return v;
    return limit;
}

double StrToRealDef(const std::string& s, double def) {
    std::size_t p = 0;
    while (p < s.size() && s[p] == ' ') ++p;
    std::size_t q = p;
    if (q < s.size() && s[q] == '+') ++q;
    // Only plain decimal notation: digits, one point, an exponent.
    bool digits = false;
    std::size_t k = q;
    if (k < s.size() && s[k] == '-' && q == p) ++k;
    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k, digits = true;
    if (k < s.size() && s[k] == '.') {
        ++k;
        while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k, digits = true;
    }
    if (digits && k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
        std::size_t e = k + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        const std::size_t ed = e;
        while (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) ++e;
        if (e > ed) k = e;
    }
    if (!digits || k != s.size()) {
        ValError = static_cast<int>(k) + 1;
        return def;
    }
    double v = 0;
    // from_chars takes no leading plus, so conversion starts after it. An out-of-range or infinite
    // result also returns def.
    const std::string t = s.substr(q);
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) {
        ValError = static_cast<int>(q + static_cast<std::size_t>(end - t.data())) + 1;
        return def;
    }
    ValError = 0;
    return v;
}

std::string BoolToOnOff(bool b) {
    return b ? "on" : "off";
}

// ---- Character and case ----------------------------------------------------------

char UpCaseDE(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Handles the ASCII letters plus the three umlauts that have capitals in the win column of
    // kUmlauts. ß has no capital and, like every other byte, is returned unchanged.
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
    switch (u) {
        case 0xE4:
            return static_cast<char>(0xC4);
        case 0xF6:
            return static_cast<char>(0xD6);
        case 0xFC:
            return static_cast<char>(0xDC);
        default:
            return c;
    }
}

char LowCaseDE(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
    switch (u) {
        case 0xC4:
            return static_cast<char>(0xE4);
        case 0xD6:
            return static_cast<char>(0xF6);
        case 0xDC:
            return static_cast<char>(0xFC);
        default:
            return c;
    }
}

// Changes s in place and also returns the changed copy. Upper and Lower take their argument by
// value, so they leave the caller's string alone.
std::string UpperCaseDE(std::string& s) {
    for (char& c : s) c = UpCaseDE(c);
    return s;
}

std::string Upper(std::string s) { return UpperCaseDE(s); }

std::string Lower(std::string s) { return LowerCaseDE(s); }

std::string LowerCaseDE(std::string& s) {
    for (char& c : s) c = LowCaseDE(c);
    return s;
}

namespace {

struct Umlaut {
    unsigned char win;
    unsigned char dos;
    const char* ascii;
    const char* html;
};

// Each umlaut with its cp1252 byte, its DOS code page byte, a two-letter ASCII spelling and an
// HTML entity.
constexpr std::array<Umlaut, 7> kUmlauts{{
    {0xE4, 0x84, "ae", "&auml;"},
    {0xF6, 0x94, "oe", "&ouml;"},
    {0xFC, 0x81, "ue", "&uuml;"},
    {0xC4, 0x8E, "Ae", "&Auml;"},
    {0xD6, 0x99, "Oe", "&Ouml;"},
    {0xDC, 0x9A, "Ue", "&Uuml;"},
    {0xDF, 0xE1, "ss", "&szlig;"},
}};

std::string MapUmlauts(const std::string& s, TextCoding coding, bool html) {
    std::string out;
    out.reserve(s.size() + 8);
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        const char* rep = nullptr;
        for (const Umlaut& m : kUmlauts) {
            // The coding chooses which byte column is matched, and the replacement is the same for
            // both codings.
            const unsigned char code = coding == TextCoding::Dos ? m.dos : m.win;
            if (u == code) {
                rep = html ? m.html : m.ascii;
                break;
            }
        }
        if (rep)
            out += rep;
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace

std::string UmlautsToAscii(std::string& s, TextCoding coding) {
    s = MapUmlauts(s, coding, false);
    return s;
}

std::string UmlautsToHtml(const std::string& s, TextCoding coding) {
    return MapUmlauts(s, coding, true);
}

// The result always holds the win bytes, whatever coding the source had.
std::string HtmlToUmlauts(const std::string& s) {
    std::string out = s;
    for (const Umlaut& m : kUmlauts)
        ReplaceString(out, m.html, std::string(1, static_cast<char>(m.win)), 0x7FFFFFFF);
    return out;
}

char StrChar(const std::string& s, int i) {
    if (i < 1 || i > static_cast<int>(s.size())) return '\0';
    return s[static_cast<std::size_t>(i - 1)];
}

// Position n+1 appends a character, and positions below 1 or further out are ignored.
void SetStrChar(char c, std::string& s, int i) {
    const int n = static_cast<int>(s.size());
    if (i >= 1 && i <= n)
        s[static_cast<std::size_t>(i - 1)] = c;
    else if (i == n + 1)
        s.push_back(c);
}

// ---- Filling and trimming -----------------------------------------------------------

std::string StringOfCharLen(char c, int n) {
    return n < 1 ? std::string() : std::string(static_cast<std::size_t>(n), c);
}

std::string PadRightChar(std::string s, char c, int len) {
    if (len > static_cast<int>(s.size())) s.append(static_cast<std::size_t>(len) - s.size(), c);
    return s;
}

// The do-while adds at least one leading blank, even to text already as wide as width. Leading
// blanks go first, so "ab" in width 5 gives "  ab ".
std::string CenterStr(std::string s, int width) {
    do {
        s.insert(s.begin(), ' ');
        if (static_cast<int>(s.size()) < width) s.push_back(' ');
    } while (static_cast<int>(s.size()) < width);
    return s;
}

// Likewise always appends at least one blank.
std::string PadRightBlank(std::string s, int width) {
    do s.push_back(' ');
    while (static_cast<int>(s.size()) < width);
    return s;
}

std::string PadLeftChar(std::string s, char c, int len) {
    if (len > static_cast<int>(s.size())) s.insert(0, static_cast<std::size_t>(len) - s.size(), c);
    return s;
}

// Cuts or pads to exactly len characters, and a negative len gives empty text.
std::string FitStrRight(std::string s, char c, int len) {
    if (len < 0) len = 0;
    if (static_cast<int>(s.size()) > len) s.resize(static_cast<std::size_t>(len));
    return PadRightChar(std::move(s), c, len);
}

std::string TrimLeftChar(std::string& s, char c) {
    const std::size_t p = s.find_first_not_of(c);
    s.erase(0, p == std::string::npos ? s.size() : p);
    return s;
}

std::string Trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

std::string TrimRightChar(std::string& s, char c) {
    const std::size_t p = s.find_last_not_of(c);
    s.resize(p == std::string::npos ? 0 : p + 1);
    return s;
}

std::string StripControlChars(std::string& s) {
    // Removes tabs and line ends too, as it removes every byte below 32.
    std::erase_if(s, [](char c) { return static_cast<unsigned char>(c) < 32; });
    return s;
}

// ---- Searching and cutting --------------------------------------------------------------

bool ReplaceString(std::string& s, const std::string& oldText, const std::string& newText, int maxCount) {
    // An empty oldText, or one equal to newText, changes nothing and returns false, and a maxCount
    // of 0 means 255. Each round searches again from the start, so text produced by an earlier
    // replacement can match again, and maxCount bounds the rounds.
    if (oldText == newText || oldText.empty()) return false;
    if (maxCount == 0) maxCount = 255;
    bool any = false;
    for (int n = 0; n < maxCount; ++n) {
        const std::size_t p = s.find(oldText);
        if (p == std::string::npos) break;
        s.replace(p, oldText.size(), newText);
        any = true;
    }
    return any;
}

int CountSubStr(const std::string& s, const std::string& sub) {
    if (sub.empty()) return 0;
    int n = 0;
    // Matches may overlap, so "aa" occurs twice in "aaa".
    for (std::size_t p = s.find(sub); p != std::string::npos; p = s.find(sub, p + 1)) ++n;
    return n;
}

// Leading delimiters are dropped first, so no empty field comes back while text remains: "  ab
// cd" gives "ab" and leaves " cd". Without a further delimiter the whole rest is the field and s
// becomes empty.
void CutField(std::string& s, std::string& field, char delim) {
    TrimLeftChar(s, delim);
    const std::size_t p = s.find(delim);
    if (p == std::string::npos) {
        field = s;
        s.clear();
    } else {
        field = s.substr(0, p);
        s.erase(0, p + 1);
    }
}

void CutFirstWord(std::string& s, std::string& word) {
    CutField(s, word, ' ');
}

// Works on the reversed text, so it cuts from the end: "a,b,c" with ',' gives "c" and leaves
// "a,b".
void CutLastField(std::string& s, std::string& field, char delim) {
    std::reverse(s.begin(), s.end());
    CutField(s, field, delim);
    std::reverse(s.begin(), s.end());
    std::reverse(field.begin(), field.end());
}

// Words are numbered from 1, and n below 1 or beyond the last word gives empty text.
std::string GetWordN(std::string s, int n) {
    std::string word;
    for (int i = 1; i <= n; ++i) {
        CutFirstWord(s, word);
        if (word.empty()) break;
    }
    return word;
}

void SplitWords(std::vector<std::string>& words, int& count, std::string s) {
    words.clear();
    count = 0;
    std::string word;
    // Stops after kMaxWords words, and the rest of s is dropped.
    while (!s.empty() && count < kMaxWords) {
        CutFirstWord(s, word);
        if (word.empty()) break;
        words.push_back(word);
        ++count;
    }
}

namespace {
bool IsLetterDE(unsigned char u) {
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == 0xC4 || u == 0xD6 || u == 0xDC ||
           u == 0xDF || u == 0xE4 || u == 0xF6 || u == 0xFC;
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsDateDigit(char c) {
    return IsDigit(c) || c == '/';
}
}  // namespace

int CountCharsInSet(const std::string& s) {
    return static_cast<int>(
        std::count_if(s.begin(), s.end(), [](char c) { return IsLetterDE(static_cast<unsigned char>(c)); }));
}

int CountDigits(const std::string& s) {
    return static_cast<int>(std::count_if(s.begin(), s.end(), IsDigit));
}

bool IsAllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit);
}

// Positions are 1-based and 0 means none was found. A digit or '/' belongs to the set.
int PosFirstInSet(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (IsDateDigit(s[i])) return static_cast<int>(i) + 1;
    return 0;
}

int PosFirstNotInSet(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!IsDateDigit(s[i])) return static_cast<int>(i) + 1;
    return 0;
}

// A stream in a failed or end state also counts as the end.
bool AtEndOfText(std::istream& f) {
    if (!f.good()) return true;
    return f.peek() == std::istream::traits_type::eof();
}

void ReadLineLF(std::istream& f, std::string& line) {
    line.clear();
    if (!f.good()) return;
    std::getline(f, line, '\n');
    // getline reaching the end of the file means no line feed was found.
    if (f.eof()) return;  // last line without a line feed keeps every character
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

// A last line without a line feed is discarded and reported through cut, so a half-written line is
// never taken.
bool ReadWholeLine(std::istream& f, std::string& line, bool* cut) {
    line.clear();
    if (cut) *cut = false;
    if (!std::getline(f, line, '\n')) return false;
    if (f.eof()) {
        if (cut) *cut = true;
        line.clear();
        return false;
    }
    return true;
}

bool ReadIniEntry(std::istream& f, std::string& line, std::string& key, std::string& value) {
    key.clear();
    value.clear();
    for (;;) {
        ReadLineLF(f, line);
        // A line whose first four characters read "REM " in any case is skipped. Reading stops at
        // the first line holding '=' or '[', or at the end.
        if (line.size() >= 3) {
            std::string head = line.substr(0, 4);
            if (UpperCaseDE(head) == "REM ") continue;
        }
        if (line.find('=') != std::string::npos || line.find('[') != std::string::npos) break;
        if (AtEndOfText(f)) break;
    }
    const std::size_t p = line.find('=');
    // The key is lower-cased and trimmed only on the left, and the value is kept raw, so "A = 1"
    // gives key "a " and value " 1". A line without '=' (a section header or the last line read)
    // is lower-cased in place and false is returned.
    if (p != std::string::npos) {
        key = line.substr(0, p);
        LowerCaseDE(key);
        TrimLeftChar(key, ' ');
        value = line.substr(p + 1);
        return !key.empty();
    }
    LowerCaseDE(line);
    return false;
}

// ---- Positions and directions -------------------------------------------------------------

std::string DegToDegMinStr(int degDigits, int minDecimals, double value) {
    // value is in dd.mm form, so the minutes are the fraction times 100. The sign is dropped,
    // leaving the hemisphere letter to the caller.
    const double a = std::fabs(value);
    double deg = std::trunc(a);
    const double minutes = (a - deg) * 100.0;
    std::string minText;
    if (minDecimals > 0) {
        minText = Real2Str(minutes, 4, minDecimals);
        double shown = 0;
        // A value that rounds up to 60 minutes is the next degree.
        if (ParseDouble(minText, shown) && shown >= 60.0) {
            deg += 1;
            minText = Real2Str(0.0, 4, minDecimals);
        }
        // Blanks from Real2Str become zeros, so " 5.3" turns into "05.3".
        for (char& c : minText)
            if (c == ' ') c = '0';
    } else {
        // With whole minutes, 12.596 rounds to 60 and carries into the degrees, so degDigits 2
        // gives "13 00".
        int m = RoundHalfEven(minutes, 0);
        if (m >= 60) {
            m = 0;
            deg += 1;
        }
        minText = Int2StrPad(m, '0', 2);
    }
    const int d = TruncToInt(deg, kMissing);
    return Int2StrPad(d, '0', degDigits) + " " + minText;
}

std::string LatToStr(int minDecimals, double value) {
    return (value >= 0 ? "N" : "S") + DegToDegMinStr(2, minDecimals, value);
}

std::string LonToStr(int minDecimals, double value) {
    return (value >= 0 ? "E" : "W") + DegToDegMinStr(3, minDecimals, value);
}

// Decimal degrees are converted to dd.mm first, so 53.5 and 8.25 give "N53 30 E008 15".
std::string PositionToDegMinStr(double lat, double lon) {
    return LatToStr(0, DecimalToHourMin(lat)) + " " + LonToStr(0, DecimalToHourMin(lon));
}

std::string PositionToStr(double lat, double lon) {
    switch (PositionFormat) {
        case 1:
            return PositionToDegMinStr(lat, lon);
        case 2:
            return LatToStr(1, DecimalToHourMinFrac(lat)) + " " + LonToStr(1, DecimalToHourMinFrac(lon));
        default:
            return Real2Str(lat, 7, 3) + " " + Real2Str(lon, 8, 3);
    }
}

std::string WindDirToText(int style, double dir, double speed) {
    static const std::array<const char*, 17> kPoints{"  N", "NNE", " NE", "ENE", "  E", "ESE",
                                                     " SE", "SSE", "  S", "SSW", " SW", "WSW",
                                                     "  W", "WNW", " NW", "NNW", "  N"};
    static const std::array<const char*, 17> kNames{"Nord",
                                                    "Nordnordost",
                                                    "Nordost",
                                                    "Ostnordost",
                                                    "Ost",
                                                    "Ost\xFC"
                                                    "dost",
                                                    "S\xFC"
                                                    "dost",
                                                    "S\xFC"
                                                    "ds\xFC"
                                                    "dost",
                                                    "S\xFC"
                                                    "d",
                                                    "S\xFC"
                                                    "ds\xFC"
                                                    "dwest",
                                                    "S\xFC"
                                                    "dwest",
                                                    "Wests\xFC"
                                                    "dwest",
                                                    "West",
                                                    "Westnordwest",
                                                    "Nordwest",
                                                    "Nordnordwest",
                                                    "Nord"};
    // A zero sum (calm) or a missing value gives three blanks.
    if (dir + speed == 0 || dir + speed >= kMissing) return "   ";
    // Sectors are 11.25 degrees wide, and (sector+1)/2 centres each point on its direction. 10
    // gives N, 12 gives NNE, and 355 gives the repeated N at index 16.
    const int sector = TruncToInt(dir / 11.25, -1000);
    const int k = (sector + 1) / 2;
    if (k < 0 || k > 16) return "   ";  // not a direction
    switch (style) {
        case 0:
            return kPoints[static_cast<std::size_t>(k)];
        case 1:
            return kNames[static_cast<std::size_t>(k)];
        case 3: {
            std::string t = kPoints[static_cast<std::size_t>(k)];
            // Three-letter points get a hyphen after their first letter, so "NNE" becomes "N-NE".
            // Points with a leading blank are left as they are.
            if (t[0] != ' ') t.insert(1, "-");
            return t;
        }
        default:
            return {};
    }
}

// Only multiples of ten map to a point. 99 and 990 give "VRB", and anything else gives "  /".
std::string WindDirName(int dir) {
    switch (dir) {
        case 0:
        case 10:
        case 350:
        case 360:
            return "N  ";
        case 20:
        case 30:
            return "NNE";
        case 40:
            return "NE ";
        case 50:
        case 60:
        case 70:
            return "ENE";
        case 80:
        case 90:
        case 100:
            return "E  ";
        case 110:
        case 120:
            return "ESE";
        case 130:
            return "SE ";
        case 140:
        case 150:
        case 160:
            return "SSE";
        case 170:
        case 180:
        case 190:
            return "S  ";
        case 200:
        case 210:
            return "SSW";
        case 220:
        case 230:
            return "SW ";
        case 240:
        case 250:
            return "WSW";
        case 260:
        case 270:
        case 280:
            return "W  ";
        case 290:
        case 300:
            return "WNW";
        case 310:
        case 320:
            return "NW ";
        case 330:
        case 340:
            return "NNW";
        case 99:
        case 990:
            return "VRB";
        default:
            return "  /";
    }
}

std::string DirectionCodeText(int code) {
    // Codes 1 to 8 run clockwise from NE to N.
    static const std::array<const char*, 8> kText{"NE", "E", "SE", "S", "SW", "W", "NW", "N"};
    if (code < 1 || code > 8) return {};
    return kText[static_cast<std::size_t>(code - 1)];
}

std::string KnotsToBeaufortText(int speedKt, bool withThirds) {
    struct Band {
        int upTo;
        const char* text;
    };
    static const Band kBands[] = {
        {0, " 0 "},  {3, " 1 "},  {6, " 2 "},   {10, " 3 "},  {12, " 4-"}, {14, " 4 "}, {15, " 4+"},
        {17, " 5-"}, {19, " 5 "}, {21, " 5+"},  {23, " 6-"},  {25, " 6 "}, {27, " 6+"}, {29, " 7-"},
        {31, " 7 "}, {33, " 7+"}, {35, " 8-"},  {38, " 8 "},  {40, " 8+"}, {42, " 9-"}, {45, " 9 "},
        {47, " 9+"}, {49, "10-"}, {53, "10 "},  {55, "10+"},  {57, "11-"}, {60, "11 "}, {63, "11+"},
        {66, "12-"}, {70, "12 "}, {998, "12+"}, {999, " / "},
    };
    if (speedKt < 0 || speedKt >= 1000) return {};
    // The first band whose upper bound reaches the speed wins. 13 kt gives " 4 ", or " 4" without
    // the third mark, and 999 gives " / ".
    for (const Band& b : kBands) {
        if (b.upTo >= speedKt) {
            std::string t = b.text;
            return withThirds ? t : t.substr(0, 2);
        }
    }
    return {};
}

// ---- Fonts, command line, user -------------------------------------------------------------

FontStyle StrToFontStyle(const std::string& s) {
    // Uses a case-sensitive substring search, so order and separators don't matter and the output
    // of FontStyleToStr reads back.
    FontStyle f;
    f.bold = s.find("bold") != std::string::npos;
    f.italic = s.find("italic") != std::string::npos;
    f.underline = s.find("underline") != std::string::npos;
    f.strikeOut = s.find("strikeout") != std::string::npos;
    return f;
}

std::string FontStyleToStr(const FontStyle& style) {
    std::string s = "[";
    if (style.bold) s += "bold";
    if (style.italic) s += ",italic";
    if (style.underline) s += ",underline";
    if (style.strikeOut) s += ",strikeout";
    s += "]";
    ReplaceString(s, ",]", "]", 0);
    return s;
}

int FindParamSwitch(const std::string& sw) {
    const auto params = Params();
    std::string want = "-" + sw;
    UpperCaseDE(want);
    for (std::size_t i = 0; i < params.size(); ++i) {
        std::string p = params[i];
        // Compared without regard to case. The return is the index plus 2, which is the ParamStr
        // number of the argument after the switch: with "-batch job", FindParamSwitch("batch")
        // gives 2, and ParamStr(2) is "job".
        if (UpperCaseDE(p) == want) return static_cast<int>(i) + 2;
    }
    return -1;
}

std::string CommandLineStr() {
    std::string s;
    for (const std::string& p : Params()) s += " " + p;
    return s;
}

bool IsInteractive() {
    return BatchKeyword.empty();
}
bool IsBatchMode() {
    return !BatchKeyword.empty();
}
void SetAbortFlag() {
    AbortFlag = true;
}
bool TestAndClearAbort() {
    // Reads and clears in one step, so each abort request is reported once.
    return AbortFlag.exchange(false);
}

// ---- The (string, integer) list ----------------------------------------------------------

void StrIntListInit(TStrIntList& list) {
    list.items.clear();
    list.cursor = 0;
}

void StrIntListAdd(TStrIntList& list, const std::string& s, int i) {
    const bool hadCursor = list.HasCursor();
    list.items.push_back({s, i});
    // A cursor that had run off the end stays off the end.
    if (!hadCursor) list.cursor = list.items.size();
}

// n is 1-based and the cursor stops at the end, so n up to 1 gives 0 and n=3 gives 2.
void StrIntListSeek(TStrIntList& list, int n) {
    list.cursor = 0;
    for (int k = 1; k < n && list.cursor < list.items.size(); ++k) ++list.cursor;
}

bool StrIntListRead(TStrIntList& list, std::string& s, int& i) {
    if (!list.HasCursor()) return false;
    s = list.items[list.cursor].S;
    i = list.items[list.cursor].I;
    ++list.cursor;
    return true;
}

void StrIntListNext(TStrIntList& list) {
    if (list.HasCursor()) ++list.cursor;
}

void StrIntListClear(TStrIntList& list) {
    StrIntListInit(list);
}

void GaugeStepper::Step() {
    // The gauge moves only on every divider_+1-th call. Its position wraps to 0 after maximum_,
    // and pending messages are processed at each move.
    if (++count_ <= divider_) return;
    count_ = 0;
    position_ = position_ >= maximum_ ? 0 : position_ + 1;
    if (gauge_ && *gauge_) (*gauge_)(position_, maximum_);
    ProcessPendingMessages();
}

namespace {
void SortWithStepper(int lo, int hi, TStrIntList& list, GaugeStepper& stepper) {
    // lo and hi are 1-based and inclusive and become 0-based here. Elements compare by S in byte
    // order. The sort gets one callback that processes messages and reports AbortFlag, and another
    // that steps the gauge.
    PivotQuickSort(
        list.items, lo - 1, hi - 1, [](const TSortListElement& a, const TSortListElement& b) { return a.S < b.S; },
        [] {
            ProcessPendingMessages();
            return AbortFlag.load();
        },
        [&stepper] { stepper.Step(); });
}
}  // namespace

void SortStrIntList(int lo, int hi, TStrIntList& list, const ProgressGauge* gauge) {
    GaugeStepper stepper(gauge, 100, 10);
    SortWithStepper(lo, hi, list, stepper);
}

void SortStrIntListAll(TStrIntList& list, const ProgressGauge* gauge) {
    // Unlike SortStrIntList, this clears any stale abort request first. Afterwards the gauge is
    // reset with (0, 0).
    AbortFlag = false;
    GaugeStepper stepper(gauge, 100, 10);
    SortWithStepper(1, list.Count(), list, stepper);
    if (gauge && *gauge) (*gauge)(0, 0);
}

}  // namespace nv
