/*
 * Merges map-definition texts: the package text is kept whole, then each installed line is
 * appended whose map name is defined neither by the package, nor by programMaps, nor by an earlier
 * installed line. Names are first words in lower case; blank installed lines have an empty name
 * and are dropped.
 */
#include "foundation/mapcfgjoin.h"

#include <set>
#include <vector>

#include "foundation/dstring.h"

namespace nv {

std::string JoinMapDefinitions(const std::string& installed, const std::string& package, int* kept,
                               const std::string& programMaps) {
    // One map per line, its name the first word (compared without regard to case).
    auto name = [](const std::string& line) {
        const size_t from = line.find_first_not_of(" \t\r");
        if (from == std::string::npos) return std::string();
        return Lower(line.substr(from, line.find_first_of(" \t\r", from) - from));
    };
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        size_t from = 0;
        while (from < text.size()) {
            size_t nl = text.find('\n', from);
            if (nl == std::string::npos) nl = text.size();
            std::string line = text.substr(from, nl - from);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            out.push_back(line);
            from = nl + 1;
        }
        return out;
    };
    std::set<std::string> defined;
    for (const std::string& text : {package, programMaps})
        for (const std::string& line : lines(text))
            if (!name(line).empty()) defined.insert(name(line));
    // Line ends follow the package: CRLF when it holds any CRLF or no line break at all, else LF.
    // A package not ending in a line break gets one before the appended lines.
    const std::string eol = package.find("\r\n") != std::string::npos || package.find('\n') == std::string::npos
                                ? std::string("\r\n")
                                : std::string("\n");
    std::string out = package;
    if (!out.empty() && out.back() != '\n') out += eol;
    int n = 0;
    for (const std::string& line : lines(installed)) {
        const std::string key = name(line);
        // insert fails for a name already defined, so of two installed lines for one map only the
        // first is taken.
        if (key.empty() || !defined.insert(key).second) continue;
        out += line + eol;
        ++n;
    }
    if (kept) *kept = n;
    return out;
}

}  // namespace nv
