/*
 * Reads a file whole and splits its bytes into lines, writes lines back with CR LF through the
 * platform's atomic save, and trims, pads and splits cp1252 byte strings into words. ReadLines
 * hands its bytes to SplitLines, so both give the same lines for the same bytes. NextWord moves a
 * caller-held position, and SplitWords calls it until it returns an empty word.
 */
#include "archive/textlines.h"

#include <cstring>

#include "platform/filecache.h"

namespace nv::textlines {

// The vector is cleared first, so a file that cannot be read leaves it empty as well as returning
// false.
bool ReadLines(const std::string& nativePath, std::vector<std::string>& lines) {
    lines.clear();
    std::string all;
    if (!platform::ReadWholeFile(nativePath, all)) return false;
    SplitLines(all.data(), all.size(), lines);
    return true;
}

// Example: "a\r\nb\n\n" gives "a", "b" and ""; "a\nb" gives "a" and "b"; bytes ending in a lone
// "\r" after the last line end add no line.
void SplitLines(const char* data, std::size_t size, std::vector<std::string>& lines) {
    lines.clear();
    std::size_t start = 0;
    while (start < size) {
        const void* nl = std::memchr(data + start, '\n', size - start);
        const std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - data) : size;
        std::size_t len = end - start;
        if (len > 0 && data[start + len - 1] == '\r') --len;
        // a last line without its line end counts only when it holds something
        if (nl || len > 0) lines.emplace_back(data + start, len);
        // After the last line, end is size and start becomes size + 1, which ends the loop.
        start = end + 1;
    }
}

// Every line, the last included, gets CR LF; an empty vector writes an empty file.
bool WriteLinesAtomic(const std::string& nativePath, const std::vector<std::string>& lines, std::string* error) {
    std::string all;
    for (const auto& l : lines) {
        all += l;
        all += "\r\n";
    }
    return platform::SaveFileAtomically(nativePath, all, error);
}

std::string TrimLeft(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

// Unlike TrimLeft, this also drops a trailing CR.
std::string TrimRight(const std::string& s) {
    std::size_t n = s.size();
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r')) --n;
    return s.substr(0, n);
}


bool EqualsNoCase(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

// A string already at or over the width comes back whole, never cut.
std::string PadLeft(const std::string& s, std::size_t width, char fill) {
    return s.size() >= width ? s : std::string(width - s.size(), fill) + s;
}

std::string PadRight(const std::string& s, std::size_t width, char fill) {
    return s.size() >= width ? s : s + std::string(width - s.size(), fill);
}

std::string NextWord(const std::string& s, std::size_t& pos) {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
    const std::size_t start = pos;
    while (pos < s.size() && s[pos] != ' ' && s[pos] != '\t') ++pos;
    return s.substr(start, pos - start);
}

void SplitWords(const std::string& s, std::vector<std::string>& words) {
    words.clear();
    std::size_t pos = 0;
    for (;;) {
        std::string w = NextWord(s, pos);
        // NextWord skips blanks before reading, so an empty word only comes at the end of the
        // string.
        if (w.empty()) break;
        words.push_back(std::move(w));
    }
}

}  // namespace nv::textlines
