/*
 * Turns dated name patterns into real paths, and reads dates back out of names. ExpandDatedPath
 * takes a date text (or now, or a day-relative hour) and fills directory and name through FillDir
 * and FillName. It lower-cases the result and checks the file, unpacking a .gz twin under a lock
 * when only that exists. DatedFileExists and FindDatedFile walk dates through it, while
 * FindLatestDatedFile searches folders hour by hour. The remaining functions read a date from a
 * name, or derive a pattern from an example path or name.
 */
#include "foundation/datedfiles.h"

#include <QDateTime>

#include <unistd.h>

#include <cmath>

#include "foundation/dstring.h"
#include "foundation/filesdetail.h"
#include "platform/nativefile.h"
#include "platform/paths.h"

namespace nv {

using namespace files_detail;

namespace {

// "yyyymmddhhnnss" of a UTC instant.
std::string Text14(const QDateTime& t) {
    return S(t.toUTC().toString("yyyyMMddHHmmss"));
}

void UnpackTwin(const DateiName& out) {
    // ".gz" is added before resolving, so cutting the last three characters gives the resolved
    // path of the plain file.
    const std::string gz = platform::ResolvePath(out.Path() + ".gz");
    if (!platform::IsNativeFile(gz)) return;
    const std::string target = gz.substr(0, gz.size() - 3);
    const DateiName lockName = SplitPathName(target, "/");
    // A nonzero result means no lock was obtained. The twin then stays packed, and the caller's
    // second look-up finds nothing.
    if (LockFileWait(lockName, true) != 0) return;
    // Another process may have unpacked it while we waited.
    std::string error;
    // The twin is deleted only after a successful unpack. A failed unpack leaves it for a later
    // try.
    if (!platform::IsNativeFile(target) && GunzipInto(gz, target, error, kMaxDataFileBytes)) ::unlink(gz.c_str());
    UnlockFile(lockName);
}

// Replaces the placeholders of a dated directory ("YYYY\" else "YY\", "\MM", "\DD", "\HH").
void FillDir(std::string& dir, const std::string& d10) {
    // YY is filled only when no YYYY folder was. Both separators are tried, and the || four after
    // the call keeps trying after the first hit.
    bool four = false;
    for (const char* sep : {"\\", "/"}) four = ReplaceAll(dir, std::string("YYYY") + sep, d10.substr(0, 4) + sep) || four;
    if (!four)
        for (const char* sep : {"\\", "/"}) ReplaceAll(dir, std::string("YY") + sep, d10.substr(2, 2) + sep);
    for (const char* sep : {"\\", "/"}) {
        // Only placeholders right after a separator are replaced, unlike FillName, which replaces
        // them anywhere in the name.
        ReplaceAll(dir, std::string(sep) + "MM", sep + d10.substr(4, 2));
        ReplaceAll(dir, std::string(sep) + "DD", sep + d10.substr(6, 2));
        ReplaceAll(dir, std::string(sep) + "HH", sep + d10.substr(8, 2));
    }
}

void FillName(std::string& name, const std::string& d10) {
    // YYYY is tried first so that its YY halves are never filled as a two-digit year.
    if (!ReplaceAll(name, "YYYY", d10.substr(0, 4))) ReplaceAll(name, "YY", d10.substr(2, 2));
    ReplaceAll(name, "MM", d10.substr(4, 2));
    ReplaceAll(name, "DD", d10.substr(6, 2));
    ReplaceAll(name, "HH", d10.substr(8, 2));
}

// Cuts or pads with '0' to n characters, so a date text without an hour gets hour 00.
std::string PadCut(std::string s, size_t n) {
    if (s.size() > n) s.resize(n);
    while (s.size() < n) s.push_back('0');
    return s;
}


}  // namespace

bool ExpandDatedPath(std::string dateText, const DateiName& pattern, DateiName& out) {
    out = pattern;
    const QDateTime now = NowUtc();
    if (dateText.empty()) dateText = Text14(now);
    // Upper-casing lets "hh07" work like "HH07". Any other two letters leave the text as it is.
    if (dateText.size() >= 4 && IsDigit(dateText[2]) && IsDigit(dateText[3])) {
        const std::string key = Upper(dateText.substr(0, 2));
        const int back = key == "HH" ? 0 : key == "GG" ? 1 : key == "VV" ? 2 : -1;
        // The day is taken from the UTC date of now, and the two given digits are kept as the
        // hour, giving ten digits.
        if (back >= 0) dateText = S(now.date().addDays(-back).toString("yyyyMMdd")) + dateText.substr(2, 2);
    }
    // A non-numeric date text is not expanded for wildcard or yymm names. The text itself becomes
    // the name, and false comes back without a look-up.
    if (!AllDigits(dateText) && (pattern.name.find('*') != std::string::npos || ContainsNoCase(pattern.name, "yymm"))) {
        out.dir = Lower(out.dir);
        out.name = dateText;
        return false;
    }
    const std::string d10 = PadCut(dateText, 10);
    FillDir(out.dir, d10);
    FillName(out.name, d10);
    // Lower-casing comes only after filling, because FillDir and FillName look for upper-case
    // placeholders.
    out.dir = Lower(out.dir);
    out.name = Lower(out.name);
    if (FileExists(out.Path())) return true;
    // Only a missing file triggers unpacking, after which the look-up repeats.
    UnpackTwin(out);
    return FileExists(out.Path());
}

bool DatedFileExists(const DateiName& pattern, DateiName& out, TDateTime date) {
    return ExpandDatedPath(DateTimeToYYYYMMDDhhnn(date), pattern, out);
}

bool FindDatedFile(TDateTime& date, const DateiName& pattern, DateiName& out, TDateTime endDate,
                   TDateTime step) {
    // A step this close to zero could never reach endDate.
    if (std::abs(step) < 0.001) return false;
    // Day-sized steps become hours for hourly names: a step of 1 becomes 1/24.
    if (ContainsNoCase(pattern.name, "YYMMDDHH") && std::abs(step) < 1.001) step /= 24.0;
    BusyCursor cursor;
    for (;;) {
        // The end test runs before stepping, so date itself is never tried, and the last date
        // tried can lie one step past endDate.
        if ((step < 0 && date < endDate) || (step > 0 && date > endDate)) return false;
        date += step;
        if (DatedFileExists(pattern, out, date)) return true;
    }
}

void FindLatestDatedFile(const std::string& pattern, std::string& out, TDateTime date, std::string* known) {
    if (pattern.find("YY") == std::string::npos) {
        out = Lower(pattern);
        return;
    }
    // From the date's own hour back: an hourly walk meets the folder of a day 24 times
    // in a row, and each folder is looked up once.
    const TDateTime start = std::floor(date * 24 + 1e-9) / 24;
    std::string last;
    // About 240 hourly candidates reach back to date - 10.
    for (int h = 0; start - h / 24.0 >= date - 10.0; ++h) {
        const std::string t = DateTimeToYYYYMMDDhhnn(start - h / 24.0);
        std::string cand = pattern;
        // Joined forms are tried longest first, and only the first that matches is filled, so
        // YYMMDD is never found inside a longer form.
        if (!ReplaceAll(cand, "YYYYMMDDHH", t.substr(0, 10)) && !ReplaceAll(cand, "YYYYMMDD", t.substr(0, 8)) &&
            !ReplaceAll(cand, "YYMMDDHH", t.substr(2, 8)))
            ReplaceAll(cand, "YYMMDD", t.substr(2, 6));
        // the folder placeholders as the file's path fills them
        FillDir(cand, t.substr(0, 10));
        cand = Lower(cand);
        IncludeBackslash(cand);
        // A daily folder repeats for up to 24 hours in a row; the repeats are skipped without a
        // look-up.
        if (cand == last) continue;
        // known stands in for the look-up only at h = 0, date's own hour.
        const bool exists = (h == 0 && known && *known == cand) || DirExists(cand);
        if (exists) {
            out = cand;
            if (known) *known = cand;
            return;
        }
        last = cand;
    }
    if (known) known->clear();
    out = Lower(pattern);
}

std::string DateStrFromPatternName(const std::string& name, const std::string& pattern) {
    const std::string p = Upper(pattern);
    struct Form {
        const char* key;
        size_t digits;
        bool twoDigitYear;
    };
    for (const Form& f : {Form{"YYYYMMDDHH", 10, false}, Form{"YYYYMMDD", 8, false}, Form{"YYMMDDHH", 8, true},
                          Form{"YYMMDD", 6, true}}) {
        // The key's position in the pattern is used as the position in name, so both must line up
        // character for character before the key.
        const size_t pos = p.find(f.key);
        if (pos == std::string::npos) continue;
        // A key found without digits behind it in name ends the search; the shorter keys are not
        // tried.
        if (pos + f.digits > name.size()) break;
        std::string d = name.substr(pos, f.digits);
        if (!AllDigits(d)) break;
        // Two-digit years go through ExpandedYear, and the text is then padded with zeros to
        // twelve digits.
        if (f.twoDigitYear) d = std::to_string(ExpandedYear(std::stoi(d.substr(0, 2)))) + d.substr(2);
        return PadCut(d, 12);
    }
    // Twelve zeros when no key is in the pattern or its digits were missing.
    return "000000000000";
}

TDateTime DateFromPatternName(const std::string& name, const std::string& pattern) {
    if (!ContainsNoCase(pattern, "YYMMDD")) return 0;
    return YYYYMMDDhhnnToDateTime(DateStrFromPatternName(name, pattern));
}

void FillDatePattern(std::string& s, const std::string& dateText) {
    const std::string d = PadCut(dateText, 10);
    // Unlike FillName, YY is replaced even after YYYY. Since YYYY is gone by then, only separate
    // YY remain.
    ReplaceAll(s, "YYYY", d.substr(0, 4));
    ReplaceAll(s, "YY", d.substr(2, 2));
    ReplaceAll(s, "MM", d.substr(4, 2));
    ReplaceAll(s, "DD", d.substr(6, 2));
    ReplaceAll(s, "HH", d.substr(8, 2));
}

std::string GuessDatePattern(const std::string& examplePath) {
    std::string path = examplePath;
    // Any path containing "http" is taken as a URL and only given a trailing slash.
    if (path.find("http") != std::string::npos) {
        if (path.empty() || path.back() != '/') path += '/';
        return path;
    }
    std::string result;
    size_t pos = 0;
    // A UNC prefix of two backslashes, or a single leading separator, is kept as it is.
    if (path.compare(0, 2, "\\\\") == 0) {
        result = "\\\\";
        pos = 2;
    } else if (!path.empty() && IsSep(path[0])) {
        result = path.substr(0, 1);
        pos = 1;
    }
    static const char* const kLetters = "YMDH";
    int k = 0;
    while (pos < path.size()) {
        size_t end = path.find_first_of("\\/", pos);
        const bool last = end == std::string::npos;
        if (last) end = path.size();
        std::string part = path.substr(pos, end - pos);
        // The last segment is closed with a backslash too, so a result with segments always ends
        // in a separator.
        const char sep = last ? '\\' : path[end];
        if (AllDigits(part)) {
            const size_t n = part.size();
            // Each 2- or 4-digit folder takes the next letter of YMDH: a four-, two-, two-digit
            // chain becomes YYYY, MM, DD. After the fourth such folder, the digits stay.
            if (n == 2 || n == 4) {
                if (k < 4) part = std::string(n, kLetters[k]);
                ++k;
            } else if (n == 10 && part[0] == '2') {
                part = "YYYYMMDDHH";
            } else if (n == 8) {
                part = part[0] == '2' ? "YYYYMMDD" : "YYMMDDHH";
            } else if (n == 6) {
                part = "YYMMDD";
            }
        }
        result += part;
        result += sep;
        pos = end + 1;
    }
    return result;
}

std::string NameToDatePattern(const std::string& exampleName) {
    const std::string& n = exampleName;
    if (n.empty()) return "*";
    // Two digits, three non-digits, two digits: a day, a month abbreviation and a year.
    if (n.size() >= 7 && IsDigit(n[0]) && IsDigit(n[1]) && IsDigit(n[5]) && IsDigit(n[6]) && !IsDigit(n[2]) &&
        !IsDigit(n[3]) && !IsDigit(n[4]))
        return "DDMMMYY";
    if (!AllDigits(n)) return n;
    // A leading 198, 199 or 20 is read as a four-digit year. The template is cut to the name's
    // length, so an 8-digit name starting with 20 gives YYYYMMDD, and a 6-digit name starting with
    // 99 gives YYMMDD.
    const bool fourDigitYear = n.rfind("198", 0) == 0 || n.rfind("199", 0) == 0 || n.rfind("20", 0) == 0;
    const std::string tmpl = fourDigitYear ? "YYYYMMDDHH" : "YYMMDDHH";
    return tmpl.substr(0, std::min(n.size(), tmpl.size()));
}

void MakeDatePatterns(DateiName& rec) {
    rec.dir = GuessDatePattern(rec.dir);
    rec.name = NameToDatePattern(rec.name);
}

}  // namespace nv
