#pragma once
// Weather texts of the present-weather codes and the cloud-cover words, read
// from the weather text file ("WXT_file=") of the program's language, for the
// voyage listing.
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

// Empty list with the cover words of the program's language.
void WeatherTextListCreate(TWetterTextList& list);
// The file to read in language n: the German default file ("WXDEU...") stands for its
// twin of the language beside it ("WXENG..." in English) when that exists; any other
// file is read as the setting names it.
std::string WeatherTextFileOfLanguage(const std::string& setting, int language);
// The default cover words, then the file; false when it could not be read or
// stopped at a code out of order (the texts so far are kept).
bool WeatherTextListLoad(TWetterTextList& list, const std::string& fileName);
// The text of the report's present weather code (codes 4 and above), else the
// word of its effective cloud cover.
void WeatherTextOfReport(const TWetterTextList& list, const TOBSbuffer& h, std::string& text);
// The word of cover 0..9 or of a cover code 100..109; empty otherwise.
std::string CoverWord(const TWetterTextList& list, int index);

}  // namespace nv
