#pragma once
// The language text database: every caption, hint and message is fetched by
// number from the two files of the current language beside the program
// (base name + "." + code + "1" for the characters, "2" for the index).
//
// The tables are looked for in the home directory; a home without any is
// served from the directory of the program file (the installation), and
// where neither holds one the English texts built into the program are used,
// so that no window ever shows "nil" captions.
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
    std::string directory;     // native directory the tables came from; empty for the built-in texts
    bool builtIn = false;      // the English texts compiled into the program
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
// Opens the files of language n from the home directory, or from the
// installation when the home holds no table. When language n is missing
// there, the first language whose files exist is taken instead (once); when
// no table can be read at all, the built-in English texts (a warning on
// standard error, once per run). False only for n outside 1..7.
bool LoadLanguage(TLanguage& lang, const std::string& baseName, int n);

// The directory of the installed tables: the program file's directory unless
// one has been set (an empty path returns to that rule).
std::string LanguageInstallDirectory();
void SetLanguageInstallDirectory(const std::string& nativeDir);

// A home directory without tables of its own gets copies of the installed
// ones (each pair whole or not at all). True when the home holds tables afterwards.
bool CopyLanguageTablesToHome(const std::string& baseName);

// Compiles a text source (UTF-8, one "number=text" line per text, "#" comments)
// into the images of the character and the index file. Every line that cannot
// be taken is named in problems ("line N: ..."); false when there was any.
bool CompileLanguageSource(const std::string& utf8, std::string& characters, std::string& index,
                           std::vector<std::string>& problems);

// Names of the languages whose two files exist where the tables are read
// from, in table order, and the position of the current language among them
// (-1 when absent). With only the built-in texts: "English". False when none exists.
bool FillLanguageList(const TLanguage& lang, std::vector<std::string>& items, int& itemIndex,
                      const std::string& baseName);

// Text number n as cp1252 bytes: "nil" while no database is open, empty for a
// number outside the index or an index record that points outside the file.
void GetLangText(const TLanguage& lang, int n, std::string& text);
std::string GetLangText(const TLanguage& lang, int n);
// Text number n of the program's language.
std::string GetLangText(int n);
// The same, or fallback while no database is open (a library run without tables).
std::string GetLangTextOr(int n, const char* fallback);

}  // namespace nv
