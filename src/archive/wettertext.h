#pragma once
// German weather texts of the present-weather codes and the cloud-cover words,
// read from the weather text file ("WXT_file="), for the voyage listing.
#include <array>
#include <string>
#include <vector>

#include "archive/fdcbutil.h"

namespace nv {

struct TWetterTextList {
    std::vector<std::string> lines;        // one line per code, in code order, beginning with the code
    std::array<std::string, 10> coverWords;
    bool created = false;
};

void WeatherTextListCreate(TWetterTextList& list);
// The default cover words, then the file; false when it could not be read or
// stopped at a code out of order (the texts so far are kept).
bool WeatherTextListLoad(TWetterTextList& list, const std::string& fileName);
// The text of the report's present weather code (codes 4 and above), else the
// word of its effective cloud cover.
void WeatherTextOfReport(const TWetterTextList& list, const TOBSbuffer& h, std::string& text);
// The word of cover 0..9 or of a cover code 100..109; empty otherwise.
std::string CoverWord(const TWetterTextList& list, int index);

}  // namespace nv
