#pragma once
// Reader of the tab-separated reference tables under tests/data/dates.
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace nv::test {

// Rows of a table, comment lines ("#") skipped.
inline std::vector<std::vector<std::string>> ReadDateTable(const std::string& name) {
    std::istringstream in(ReadFileBytes(DataPath("dates/" + name)));
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::istringstream ls(line);
        for (std::string cell; std::getline(ls, cell, '\t');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace nv::test
