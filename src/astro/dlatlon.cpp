/*
 * Converts one coordinate between a signed value and the position dialog's edit fields, and reads
 * and writes the stored position lines. LatLon2Edit splits a value into degrees, minutes, tenths,
 * a three-digit fraction and a hemisphere letter. Edit2LatLon applies the spin carries, clamps to
 * the cap and rebuilds the signed value from the fields its notation uses. ParsePositionLine reads
 * the format PositionLine writes, and LoadPositionLines and SavePositionLines move those lines
 * between memory and the file.
 */
#include "astro/dlatlon.h"

#include <QFile>
#include <cmath>
#include <algorithm>

#include "foundation/dstring.h"
#include "foundation/numeric.h"
#include "platform/nativefile.h"
#include "platform/filecache.h"

namespace nv {

// The hemisphere letter carries the sign, so every numeric field is built from the magnitude.
void LatLon2Edit(double value, bool isLatitude, int notation, TCoordEdit& e) {
    const double a = std::fabs(value);
    e.degrees = TruncToInt(a, 0);
    const double frac = a - std::trunc(a);
    double m = frac * 60.0;
    if (notation == 2) {
        // The tenths are rounded on their own. A rounding that reaches 10 carries into the minute:
        // 9.996 minutes give tenths 9.96, rounded to 10, so tenths become 0 and the minutes become
        // 10.
        e.tenths = RoundHalfEven((m - std::trunc(m)) * 10.0, 0);
        if (e.tenths == 10) {
            e.tenths = 0;
            m += 1.0;
        }
        e.minutes = TruncToInt(m, 0);
    } else {
        e.minutes = RoundHalfEven(m, 0);
        e.tenths = 0;
    }
    // The minutes can reach 60 by rounding or by the tenths carry. For example, 12.995 degrees
    // gives 59.7 minutes, which rounds to 60, so the result is 13 degrees 0 minutes.
    if (e.minutes > 59) {
        e.minutes -= 60;
        e.degrees += 1;
    }
    // The clamp keeps a fraction close to 1, such as 0.9996, at "999" rather than "1000".
    e.decimal = Int2StrPad(std::clamp(RoundHalfEven(frac * 1000.0, 0), 0, 999), '0', 3);
    // A value of exactly zero counts as north or east.
    e.hemisphere = isLatitude ? (value >= 0 ? "N" : "S") : (value >= 0 ? "E" : "W");
}

// A spin edit can step a field one past its range. The carry wraps that field and moves the next
// larger one by one: tenths of -1 become 9 and take one minute away.
double Edit2LatLon(TCoordEdit& e, bool isLatitude, int notation) {
    if (e.tenths > 9) {
        e.tenths = 0;
        e.minutes += 1;
    } else if (e.tenths < 0) {
        e.tenths = 9;
        e.minutes -= 1;
    }
    if (e.minutes >= 60) {
        e.minutes = 0;
        e.degrees += 1;
    } else if (e.minutes < 0) {
        e.minutes = 59;
        e.degrees -= 1;
    }
    const int cap = isLatitude ? 90 : 180;
    // At or above the cap the value is exactly the cap. A negative degree resets every field to
    // zero, because only the hemisphere holds the sign.
    if (e.degrees >= cap) {
        // the cap itself has no minutes
        e.degrees = cap;
        e.minutes = e.tenths = 0;
    } else if (e.degrees < 0) {
        e.degrees = e.minutes = e.tenths = 0;
    }
    double value = 0.0;
    if (notation == 0) {
        // Notation 0 reads the decimal digits as a fraction. Degrees 12 with "5" give 12.5, and
        // with "050" they give 12.05. An empty string, or one with any non-digit, is reset to "0".
        bool digits = !e.decimal.empty();
        for (char c : e.decimal) digits = digits && c >= '0' && c <= '9';
        if (!digits) e.decimal = "0";
        double f = 0.0, scale = 1.0;
        for (char c : e.decimal) {
            scale /= 10.0;
            f += (c - '0') * scale;
        }
        value = e.degrees >= cap ? cap : e.degrees + f;
    } else {
        // Notations 1 and 2 use the minutes and tenths: 30 minutes and 5 tenths add 30.5 / 60
        // degrees.
        value = (e.minutes + e.tenths / 10.0) / 60.0 + e.degrees;
    }
    // Only the first letter counts, in either case. An empty hemisphere counts as N, and any
    // letter other than S or W leaves the value positive.
    const char h = static_cast<char>(e.hemisphere.empty() ? 'N' : std::toupper(static_cast<unsigned char>(e.hemisphere[0])));
    if (h == 'S' || h == 'W') value = -value;
    return value;
}

std::string PositionLine(double latitude, double longitude, const std::string& name) {
    // Real2Str formats in the C locale, whatever the user's locale.
    return Real2Str(latitude, 9, 3) + " " + Real2Str(longitude, 9, 3) + "  " + name;
}

// The numbers are the first two words, separated by blanks only. The name keeps its inner blanks
// and loses a trailing CR or LF.
bool ParsePositionLine(const std::string& line, TStoredPosition& p) {
    std::size_t pos = 0;
    auto word = [&]() {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ') ++pos;
        return line.substr(start, pos - start);
    };
    const std::string lat = word(), lon = word();
    if (!ParseDouble(lat, p.latitude) || !ParseDouble(lon, p.longitude)) return false;
    while (pos < line.size() && line[pos] == ' ') ++pos;
    p.name = line.substr(pos);
    while (!p.name.empty() && (p.name.back() == '\r' || p.name.back() == '\n')) p.name.pop_back();
    return true;
}

// Blank lines are dropped. A file that cannot be opened gives an empty list.
std::vector<std::string> LoadPositionLines(const std::string& path) {
    std::vector<std::string> lines;
    QFile f;
    if (!platform::OpenNativeFile(f, path, QIODevice::ReadOnly)) return lines;
    while (!f.atEnd()) {
        std::string l = f.readLine().toStdString();
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        if (!l.empty()) lines.push_back(l);
    }
    return lines;
}

bool SavePositionLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    // Every line ends with CR LF, the last one included.
    for (const std::string& l : lines) text += l + "\r\n";
    return platform::SaveFileAtomically(path, text, nullptr, platform::SaveSync::Yes);
}

}  // namespace nv
