#pragma once
// The language text database: every caption, hint and message is fetched by
// number from the two files of the current language beside the program
// (base name + "." + code + "1" for the characters, "2" for the index).
#include <cstdint>
#include <string>
#include <vector>

namespace nv {

inline constexpr int kLanguageCount = 7;

struct TLanguage {
    std::string characters;  // the character file, bytes as stored
    std::string index;       // the index file, 8-byte records
    bool open = false;
    std::string baseName;      // program name given to LoadLanguage
    std::string languageName;  // name of the loaded language
    std::uint8_t number = 1;   // 1..7
    bool changed = false;      // the last successful load switched the language
};

// The one language database of the program.
TLanguage& Language();

// "Deutsch", "English", ... for 1..7, else empty.
std::string LanguageName(int n);
// Number of the language whose name begins with the same two letters (any case); 1 when none.
int LanguageIndexOf(const std::string& name);
// Two-letter code of language n ("De", "En", ...), empty outside 1..7.
std::string LanguageCode(int n);

void CloseLanguageFiles(TLanguage& lang);
// Opens the files of language n. When they are missing, the first language
// whose character file exists is taken instead (once).
bool LoadLanguage(TLanguage& lang, const std::string& baseName, int n);

// Names of the languages whose two files exist, in table order, and the
// position of the current language among them (-1 when absent). False when none exists.
bool FillLanguageList(const TLanguage& lang, std::vector<std::string>& items, int& itemIndex,
                      const std::string& baseName);

// Text number n as cp1252 bytes: "nil" while no database is open, empty for a
// number outside the index or an index record that points outside the file.
void GetLangText(const TLanguage& lang, int n, std::string& text);
std::string GetLangText(const TLanguage& lang, int n);
// Text number n of the program's language.
std::string GetLangText(int n);

}  // namespace nv
