/*
 * Turns a reference table into rows of numbers, one row per line, skipping empty lines and lines
 * that begin with '#'.
 */
#pragma once
// Reads the whitespace-separated reference tables under tests/data/astro ('#' starts a comment).
#include <sstream>
#include <string>
#include <vector>

#include "foundation/numeric.h"
#include "support/test_support.h"

namespace nv::test {

inline std::vector<std::vector<double>> ReadAstroTable(const std::string& name) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(ReadFileBytes(DataPath("astro/" + name)));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<double> row;
        std::istringstream words(line);
        std::string w;
        while (words >> w) {
            double v = 0.0;
            // A single unparsable word discards the whole table and returns no rows, so a caller's
            // row-count assertion fails rather than checking partial data.
            if (!ParseDouble(w, v)) return {};
            row.push_back(v);
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace nv::test
