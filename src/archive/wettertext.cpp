/*
 * Builds the list of weather texts for the voyage listing: ten cover words from the language texts
 * (German defaults), then the weather text file's lines stored at the index of their three-digit
 * code. WeatherTextListLoad calls WeatherTextListCreate first, so each load starts from the
 * defaults and no lines. WeatherTextOfReport takes the file's text for the report's weather word
 * and falls back to the cover word that ObsWeatherCodeSelect's code 100..109 picks.
 */
#include "archive/wettertext.h"

#include <fstream>

#include "archive/cloudtexts.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "platform/paths.h"
#include "platform/prompter.h"

namespace nv {

namespace {

// One word per cover 0..9; neighbouring covers share a word.
const std::array<std::string, 10> kDefaultCoverWords = {
    "wolkenlos",         "leicht bew\xF6lkt", "leicht bew\xF6lkt", "heiter bis wolkig", "heiter bis wolkig",
    "wolkig",            "stark bew\xF6lkt",  "stark bew\xF6lkt",  "bedeckt",           "neblig tr\xFC" "b"};

// Only the first three bytes are checked, so "123 text" gives 123 and "12x" fails.
bool ThreeDigits(const std::string& s, int& code) {
    if (s.size() < 3) return false;
    code = 0;
    for (int i = 0; i < 3; ++i) {
        const char c = s[static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') return false;
        code = code * 10 + (c - '0');
    }
    return true;
}

}  // namespace

void WeatherTextListCreate(TWetterTextList& list) {
    list.lines.clear();
    // The cover words of the program's language (texts 8303-8312).
    for (std::size_t i = 0; i < list.coverWords.size(); ++i)
        list.coverWords[i] = GetLangTextOr(8303 + static_cast<int>(i), kDefaultCoverWords[i].c_str());
    list.created = true;
}

std::string WeatherTextFileOfLanguage(const std::string& setting, int language) {
    static const char* const kCodes[kLanguageCount] = {"DEU", "ENG", "SPA", "FRA", "ITA", "NLD", "POR"};
    // Language 1 and languages out of range read the setting as it is; language 2 takes kCodes[1],
    // "ENG".
    if (language <= 1 || language > kLanguageCount) return setting;
    const std::size_t slash = setting.find_last_of("\\/");
    const std::size_t at = slash == std::string::npos ? 0 : slash + 1;
    if (Upper(setting.substr(at, 5)) != "WXDEU") return setting;
    std::string twin = setting;
    // Example: "\data\WXDEU.TXT" in language 2 becomes "\data\WXENG.TXT", the three letters after
    // "WX" being replaced, and is used only if that file exists.
    twin.replace(at + 2, 3, kCodes[language - 1]);
    return FileExists(twin) ? twin : setting;
}

bool WeatherTextListLoad(TWetterTextList& list, const std::string& fileName) {
    WeatherTextListCreate(list);
    // Binary mode keeps CR bytes, so each line's CR is dropped by hand below.
    std::ifstream f(platform::ResolvePath(fileName), std::ios::binary);
    if (!f) return false;
    std::string line;
    while (std::getline(f, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Example: "N= 3 heiter" sets cover word 3 to "heiter"; a word that is not a single digit
        // is ignored without a message.
        if (line.rfind("N=", 0) == 0) {
            std::string rest = Trim(line.substr(2)), word;
            CutFirstWord(rest, word);
            int index = -1;
            if (word.size() == 1 && word[0] >= '0' && word[0] <= '9') index = word[0] - '0';
            if (index >= 0) list.coverWords[static_cast<std::size_t>(index)] = Trim(rest);
            continue;
        }
        int code = 0;
        // Lines that do not start with three digits, such as blank lines, are skipped.
        if (!ThreeDigits(line, code)) continue;
        const int position = static_cast<int>(list.lines.size());
        // A code below the next free index is a repeat or out of order: two lines with code 005
        // stop the load at the second, keeping the lines read so far.
        if (code < position) {
            platform::CurrentPrompter().Message(GetLangText(7473) + " " + fileName,
                                                platform::MessageKind::Error);
            return false;
        }
        while (static_cast<int>(list.lines.size()) < code) list.lines.push_back("nil");
        list.lines.push_back(line);
    }
    return true;
}

std::string CoverWord(const TWetterTextList& list, int index) {
    // Cover codes 100..109 map onto covers 0..9.
    if (index >= 100) index -= 100;
    if (index < 0 || index > 9) return {};
    return list.coverWords[static_cast<std::size_t>(index)];
}

void WeatherTextOfReport(const TWetterTextList& list, const TOBSbuffer& h, std::string& text) {
    text.clear();
    const int ww = h.cloud.weatherWord;
    // Codes 0..3 never take a file text; a "nil" filler has nothing after its three bytes, so it
    // too falls back to the cover word.
    if (ww >= 4 && ww < static_cast<int>(list.lines.size())) {
        const std::string& line = list.lines[static_cast<std::size_t>(ww)];
        text = line.size() > 3 ? Trim(line.substr(3)) : std::string();
    }
    if (text.empty()) {
        const int cover = ObsWeatherCodeSelect(h.cloud);
        // A cover code outside 100..109 leaves the text empty.
        if (cover >= 100 && cover <= 109) text = CoverWord(list, cover);
    }
}

}  // namespace nv
