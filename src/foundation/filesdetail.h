#pragma once
// Small string and clock helpers shared by the file units (dfiles, datedfiles,
// filedialogs); not for use elsewhere.
#include <QDateTime>
#include <QString>

#include <algorithm>
#include <string>

#include "foundation/dstring.h"
#include "platform/clock.h"

namespace nv::files_detail {

inline bool IsSep(char c) {
    return c == '\\' || c == '/';
}

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

inline bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit);
}

// Native names are UTF-8: only ASCII letters change case there.
inline std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

inline bool ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    if (from.empty()) return false;
    bool found = false;
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        pos += to.size();
        found = true;
    }
    return found;
}

inline bool ContainsNoCase(const std::string& s, const std::string& what) {
    return Upper(s).find(Upper(what)) != std::string::npos;
}

inline size_t LastSep(const std::string& s) {
    const size_t p = s.find_last_of("\\/");
    return p;
}

inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

inline std::string S(const QString& s) {
    return s.toStdString();
}

// The system clock counts UTC: "now" is read from it, not from the zone record.
inline QDateTime NowUtc() {
    return platform::CurrentClock().NowUtc();
}


}  // namespace nv::files_detail
