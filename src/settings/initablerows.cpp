/*
 * Supplies the value conversions and row builders from which each section's INI key table is
 * assembled. Row stores a key with its lowercased match text, type and default; OnOff, Int, Real,
 * Text, Path and Colour start from it and attach a read lambda, which parses the file's text into
 * the field a Field accessor returns, and a value lambda, which turns that field back into text.
 * Contains_, NotWritten and WrittenWhen take a finished row by value and change only how it is
 * matched or when it is written, so they wrap a builder's result. Some rows keep their values in
 * the shell settings reached through Sh rather than in ProgramSettings.
 */
#include "settings/initablerows.h"

#include <QDateTime>
#include <charconv>
#include <cmath>

#include "foundation/dcolor.h"
#include "foundation/dfiles.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/numeric.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "foundation/shellsettings.h"

namespace nv::initables {

namespace {

// Date placeholders are filled only in upper case; the rest of a path keeps its case.
std::string RaiseDatePlaceholders(std::string s) {
    // Each token is rewritten with itself in upper case, so a match keeps its length; for example
    // "dcb\yyyymmddhh.dcb" becomes "dcb\YYYYMMDDHH.dcb" and only the placeholder changes.
    static const char* const kTokens[] = {"YYYYMMDDHH", "YYYYMMDD", "YYMMDDHH", "YYMMDD", "YYYYMM",
                                          "YYYY\\MM\\DD\\HH\\", "YYYY\\MM\\DD\\", "YYYY/MM/DD/"};
    for (const char* token : kTokens) {
        const std::string t(token);
        const std::string lt = Lower(t);
        // The lowercase copy is made once per token and is not refreshed after replacements; this
        // works because a replacement has the same length, so offsets found in ls stay valid in s.
        std::string ls = Lower(s);
        // The search resumes after each match, so one occurrence is rewritten once and overlapping
        // matches are skipped.
        for (std::size_t p = ls.find(lt); p != std::string::npos; p = ls.find(lt, p + t.size())) {
            s.replace(p, t.size(), t);
        }
    }
    return s;
}

}  // namespace

bool Contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

bool IsOn(const std::string& v) {
    return Lower(Trim(v)) == "on";
}

// For example, " 12 " stores 12; "x" stores 0, or with keepOnError leaves target as it was.
void ReadInt(const std::string& v, int& target, bool keepOnError) {
    int x = 0;
    if (ParseInt(Trim(v), x))
        target = x;
    else if (!keepOnError)
        target = 0;
}
void ReadReal(const std::string& v, double& target) {
    double x = 0;
    // A parse that succeeds but yields infinity or NaN also stores 0.0, so target always ends up
    // finite.
    target = ParseDouble(Trim(v), x) && std::isfinite(x) ? x : 0.0;
}
std::string RealText(double v) {
    char buf[64];
    // With no format argument to_chars writes the shortest text that reads back as the same double
    // (0.5 gives "0.5", 1.0 gives "1"); 64 bytes hold any such form. No terminator is written, so
    // the string is built from the range [buf, r.ptr).
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
std::string IntText(int v) {
    return std::to_string(v);
}

std::string ReadPath(const std::string& v) {
    std::string p = Trim(v);
    // An absolute path takes the program's form only when ToProgramPath returns a non-absolute
    // result; otherwise it is kept trimmed as written.
    if (platform::IsAbsoluteNativePath(p)) {
        const std::string rel = platform::ToProgramPath(p);
        if (!platform::IsAbsoluteNativePath(rel)) {
            p = rel;
            // Forward slashes become backslashes, so the stored form matches the program's
            // backslash paths.
            for (char& c : p)
                if (c == '/') c = '\\';
        }
    }
    return p;
}
std::string ReadPattern(const std::string& v) {
    return RaiseDatePlaceholders(ReadPath(v));
}

void EnsureDirOf(const std::string& path) {
    const std::string dir = ExtractDirPart(path);
    // A directory whose name holds "YY" in any case is a date pattern filled in later, such as
    // "DCB\YYYY\", so it is never created here.
    if (!dir.empty() && !Contains(Upper(dir), "YY") && !DirExists(dir)) ForceDirs(dir);
}

double NowUtcDays() {
    return QDateTimeToDays(platform::CurrentClock().NowUtc());
}

std::string ColourText(Rgb c) {
    return ColorToHex(c);
}
void ReadColour(const std::string& v, Rgb& c) {
    if (const auto parsed = StrToColorValue(Trim(v))) c = *parsed;
}
int PackColour(Rgb c) {
    // Red fills bits 16 to 23, green 8 to 15 and blue 0 to 7: r=1, g=2, b=3 packs to 0x010203,
    // which is 66051.
    return (c.r << 16) | (c.g << 8) | c.b;
}
Rgb UnpackColour(int v) {
    // Each byte is masked out, so bits above 23 in v are ignored.
    return Rgb{static_cast<std::uint8_t>((v >> 16) & 255), static_cast<std::uint8_t>((v >> 8) & 255),
               static_cast<std::uint8_t>(v & 255)};
}

std::string FontStyleText(const std::string& v) {
    return FontStyleToStr(StrToFontStyle(Lower(v)));
}

bool IniNameIsConfiguration() {
    // This is a substring test on the lowercased name, so the pair may stand anywhere in it.
    const std::string n = Lower(Program().ini.name);
    for (const char* s : {"_a", "_b", "_c", "_d"})
        if (Contains(n, s)) return true;
    return false;
}



IniKeyRow Row(std::string key, IniType type, std::string def) {
    IniKeyRow r;
    // Matching uses the lowercased key, while key keeps its case for writing; read and value stay
    // empty until a builder sets them.
    r.matchText = Lower(key);
    r.key = std::move(key);
    r.type = type;
    r.defaultValue = std::move(def);
    return r;
}

IniKeyRow OnOff(std::string key, std::string def, Field<bool> f) {
    IniKeyRow r = Row(std::move(key), IniType::OnOff, std::move(def));
    r.read = [f](ProgramSettings& s, const std::string& v) { f(s) = IsOn(v); };
    // Field takes a non-const ProgramSettings, so value lambdas cast away const and only read
    // through the result.
    r.value = [f](const ProgramSettings& s) { return BoolToOnOff(f(const_cast<ProgramSettings&>(s))); };
    return r;
}

IniKeyRow Int(std::string key, std::string def, Field<int> f, bool keepOnError) {
    IniKeyRow r = Row(std::move(key), IniType::Integer, std::move(def));
    r.read = [f, keepOnError](ProgramSettings& s, const std::string& v) { ReadInt(v, f(s), keepOnError); };
    r.value = [f](const ProgramSettings& s) { return IntText(f(const_cast<ProgramSettings&>(s))); };
    return r;
}

IniKeyRow Real(std::string key, std::string def, Field<double> f) {
    IniKeyRow r = Row(std::move(key), IniType::Real, std::move(def));
    r.read = [f](ProgramSettings& s, const std::string& v) { ReadReal(v, f(s)); };
    r.value = [f](const ProgramSettings& s) { return RealText(f(const_cast<ProgramSettings&>(s))); };
    return r;
}

IniKeyRow Text(std::string key, std::string def, Field<std::string> f) {
    IniKeyRow r = Row(std::move(key), IniType::Text, std::move(def));
    r.read = [f](ProgramSettings& s, const std::string& v) { f(s) = Trim(v); };
    r.value = [f](const ProgramSettings& s) { return f(const_cast<ProgramSettings&>(s)); };
    return r;
}

IniKeyRow Path(std::string key, std::string def, Field<std::string> f) {
    IniKeyRow r = Row(std::move(key), IniType::Path, std::move(def));
    // ReadPattern also raises date placeholders to upper case; the stored text is written back
    // unchanged.
    r.read = [f](ProgramSettings& s, const std::string& v) { f(s) = ReadPattern(v); };
    r.value = [f](const ProgramSettings& s) { return f(const_cast<ProgramSettings&>(s)); };
    return r;
}

IniKeyRow Colour(std::string key, std::string def, Field<Rgb> f) {
    IniKeyRow r = Row(std::move(key), IniType::Colour, std::move(def));
    r.read = [f](ProgramSettings& s, const std::string& v) { ReadColour(v, f(s)); };
    r.value = [f](const ProgramSettings& s) { return ColourText(f(const_cast<ProgramSettings&>(s))); };
    return r;
}

IniKeyRow Contains_(IniKeyRow r, std::string text) {
    r.match = IniMatch::Contains;
    // The text is stored as given and is not lowercased, unlike the match text Row derives from
    // the key.
    r.matchText = std::move(text);
    return r;
}
IniKeyRow NotWritten(IniKeyRow r) {
    r.write = IniWrite::Never;
    return r;
}
IniKeyRow WrittenWhen(IniKeyRow r, std::function<bool(const ProgramSettings&)> when) {
    r.write = IniWrite::When;
    r.writeWhen = std::move(when);
    return r;
}

ShellSettings& Sh() {
    return Settings();
}

void ReadDownload(bool& target, const std::string& v) {
    int n = 0;
    // A number decides by sign ("2" gives true, "0" gives false); any other text is read as on or
    // off.
    if (ParseInt(Trim(v), n))
        target = n > 0;
    else
        target = IsOn(v);
}

int ReadDecodeAge(const std::string& v) {
    int n = 0;
    ReadInt(v, n);
    // A stored 99 is widened to 999, and text that does not parse gives 0.
    return n == 99 ? 999 : n;
}

}  // namespace nv::initables
