/*
 * Loads the program's text tables, one pair of files per language: kind '1' holds the characters
 * and kind '2' an index of 8-byte records (first and last 1-based position of each text,
 * little-endian). LoadLanguage asks TableDirectory where to look (home, else installation, else
 * nothing), reads the pair through OpenFrom and lets Opened fill the TLanguage; for the global
 * Language() it also switches date names and Qt's own translations. Without any table files it
 * uses the built-in English source, which CompileLanguageSource turns into the same two byte
 * strings with each byte stored one lower, and GetLangText adds the one back. The installation
 * directory is shared state guarded by a mutex.
 */
#include "foundation/dlingua.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QString>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "foundation/dfiles.h"
#include "foundation/dtime.h"
#include "platform/cp1252.h"
#include "platform/filecache.h"
#include "platform/nativefile.h"
#include "platform/paths.h"

namespace nv {

namespace {

// Language number n is entry n-1, and its code is the first two letters, e.g. 6 gives "Ne"; the
// order must match the locales table in SetQtLanguage and kBuiltInLanguage.
const char* const kNames[kLanguageCount] = {"Deutsch", "English", "Espanol", "Francais",
                                            "Italiano", "Nederlands", "Portugues"};
constexpr int kBuiltInLanguage = 2;  // the texts compiled into the program are the English ones

// Guards g_installDir, which SetLanguageInstallDirectory writes and LanguageInstallDirectory
// reads.
std::mutex g_installMutex;
std::string g_installDir;

// A table file, or the source compiled into the program (a resource of Qt's).
bool ReadWhole(const std::string& nativePath, std::string& out) {
    // Paths starting with ":/" are Qt resources and go through QFile; every other path goes to the
    // platform reader.
    if (nativePath.rfind(":/", 0) != 0) return platform::ReadWholeFile(nativePath, out);
    QFile f(QString::fromStdString(nativePath));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray b = f.readAll();
    // A read error after a successful open counts as failure, so a partly read table is never
    // used.
    if (f.error() != QFileDevice::NoError) return false;
    out.assign(b.constData(), static_cast<size_t>(b.size()));
    return true;
}

bool SameCode(const QString& code, int n) {
    const std::string c = LanguageCode(n);
    // Only a two-character code can match, compared without case, e.g. "eN" matches n = 2.
    return code.size() == 2 && code.compare(QString::fromStdString(c), Qt::CaseInsensitive) == 0;
}

// The table files of baseName in a directory, by language number and kind ('1'
// or '2'); names are matched without regard to case.
using TableFileMap = std::map<int, std::map<char, std::string>>;

// Native paths: the home may lie in a folder named in cp1252 bytes.
TableFileMap TableFiles(const std::string& dir, const std::string& baseName) {
    TableFileMap found;
    if (dir.empty()) return found;
    const QString prefix = QString::fromStdString(baseName) + ".";
    const std::string folder = dir.back() == '/' ? dir : dir + "/";
    std::vector<std::pair<QString, std::string>> entries;
    // The readable name is kept for matching, the raw native name for the path that is returned.
    for (const std::string& e : platform::NativeEntries(folder, platform::EntryKind::Files))
        entries.emplace_back(platform::ShownName(e), e);
    // emplace below keeps the first entry, so when two files differ only in case, the one first in
    // this order wins.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    for (const auto& [e, raw] : entries) {
        // The name must be the prefix plus exactly three characters, a two-letter code and the
        // kind, e.g. baseName "nv" matches "nv.en1" (3 + 3 characters).
        if (e.size() != prefix.size() + 3 || !e.startsWith(prefix, Qt::CaseInsensitive)) continue;
        const QChar kind = e.back();
        if (kind != '1' && kind != '2') continue;
        for (int n = 1; n <= kLanguageCount; ++n)
            if (SameCode(e.mid(prefix.size(), 2), n)) found[n].emplace(kind.toLatin1(), folder + raw);
    }
    return found;
}

bool HasPair(const TableFileMap& files, int n) {
    const auto it = files.find(n);
    // A language counts only when both kinds are present.
    return it != files.end() && it->second.count('1') && it->second.count('2');
}

bool HasAnyPair(const TableFileMap& files) {
    for (int n = 1; n <= kLanguageCount; ++n)
        if (HasPair(files, n)) return true;
    return false;
}

std::string WithoutSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// Where the tables of baseName are read from: the home directory when it holds
// any, else the installation when it does; empty for the built-in texts.
std::string TableDirectory(const std::string& baseName) {
    const std::string home = platform::HomeDirectory();
    // Home wins as soon as it holds any complete pair, even without the requested language;
    // LoadLanguage then falls back inside home and never to the installation.
    if (HasAnyPair(TableFiles(home, baseName))) return WithoutSlash(home);
    const std::string installed = LanguageInstallDirectory();
    if (HasAnyPair(TableFiles(installed, baseName))) return WithoutSlash(installed);
    return {};
}

// Qt's own texts (standard buttons, file and colour dialogs) in language n, from the
// translations of the Qt installation; Qt speaks English without one.
void SetQtLanguage(int n) {
    static std::unique_ptr<QTranslator> installed;
    static int current = 2;
    // Without an application instance current is not updated, so a later call tries again; a call
    // for the current language does nothing.
    if (n == current || !QCoreApplication::instance()) return;
    static const char* const locales[kLanguageCount] = {"de", "en", "es", "fr", "it", "nl", "pt"};
    if (installed) QCoreApplication::removeTranslator(installed.get());
    installed.reset();
    current = n;
    auto t = std::make_unique<QTranslator>();
    // English needs no translator; when loading fails Qt stays English while current still records
    // n, so the same n is not retried.
    if (n != 2 && t->load(QLocale(QString::fromLatin1(locales[n - 1])), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(t.get());
        installed = std::move(t);
    }
}

void Opened(TLanguage& lang, int n, std::string chars, std::string index, const std::string& directory,
            bool builtIn) {
    lang.characters = std::move(chars);
    lang.index = std::move(index);
    lang.open = true;
    lang.languageName = kNames[n - 1];
    // Compared before number is overwritten; CloseLanguageFiles leaves number as it was, so this
    // tells whether the language really changed.
    lang.changed = n != lang.number;
    lang.number = static_cast<std::uint8_t>(n);
    lang.directory = directory;
    lang.builtIn = builtIn;
    // Month and weekday names follow the program's language.
    if (&lang == &Language()) {
        SetDateLanguage(n);
        SetQtLanguage(n);
    }
}

bool OpenFrom(TLanguage& lang, const TableFileMap& files, const std::string& dir, int n) {
    if (!HasPair(files, n)) return false;
    std::string chars;
    std::string index;
    const auto& pair = files.at(n);
    // If either file cannot be read the language stays closed, as LoadLanguage left it.
    if (!ReadWhole(pair.at('1'), chars) || !ReadWhole(pair.at('2'), index)) return false;
    Opened(lang, n, std::move(chars), std::move(index), dir, false);
    return true;
}

// The English source compiled into the program, compiled once.
struct BuiltInTable {
    std::string characters, index;
    bool ok = false;
};

const BuiltInTable& BuiltIn() {
    // Compiled once by the static initialiser; ok is also true when the source had problems but
    // gave an index, so a bad line does not lose the good texts.
    static const BuiltInTable table = [] {
        BuiltInTable t;
        std::string source;
        std::vector<std::string> problems;
        if (ReadWhole(":/nubivane/lang/en.txt", source))
            t.ok = CompileLanguageSource(source, t.characters, t.index, problems) || !t.index.empty();
        return t;
    }();
    return table;
}

void WarnBuiltInOnce(const std::string& baseName) {
    static std::atomic<bool> warned{false};
    // exchange lets only the first caller, from any thread, print the warning.
    if (warned.exchange(true)) return;
    const std::string install = LanguageInstallDirectory();
    std::fprintf(stderr, "nubivane: no language tables %s.??1/%s.??2 in %s%s; the built-in English texts are used\n",
                 baseName.c_str(), baseName.c_str(), platform::HomeDirectory().c_str(),
                 install.empty() ? "" : (" or " + install).c_str());
}

std::int64_t Int32At(const std::string& bytes, size_t pos) {
    std::uint32_t v = 0;
    // Bytes are read least significant first and the result is taken as signed, e.g. 01 00 00 00
    // gives 1; the caller must keep pos + 4 within bytes.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[pos + static_cast<size_t>(i)]);
    return static_cast<std::int32_t>(v);
}

void PutInt32(std::string& out, long v) {
    const auto u = static_cast<unsigned long>(v);
    // Writes the low four bytes least significant first, the layout Int32At reads.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

}  // namespace

TLanguage& Language() {
    // The one program-wide language; Opened compares addresses with it to decide whether to switch
    // date and Qt languages.
    static TLanguage lang;
    return lang;
}

std::string LanguageName(int n) {
    // Numbers outside 1..kLanguageCount give an empty name, and so an empty code.
    if (n < 1 || n > kLanguageCount) return {};
    return kNames[n - 1];
}

std::string LanguageCode(int n) {
    return LanguageName(n).substr(0, 2);
}

int LanguageIndexOf(const std::string& name) {
    // Only the first two letters decide, without case, e.g. "english" gives 2; names that are
    // shorter or unknown give 1.
    if (name.size() < 2) return 1;
    for (int n = 1; n <= kLanguageCount; ++n) {
        const std::string code = LanguageCode(n);
        if (std::tolower(static_cast<unsigned char>(name[0])) == std::tolower(static_cast<unsigned char>(code[0])) &&
            std::tolower(static_cast<unsigned char>(name[1])) == std::tolower(static_cast<unsigned char>(code[1])))
            return n;
    }
    return 1;
}

void CloseLanguageFiles(TLanguage& lang) {
    // number and baseName are kept, so a following load can still see whether the language
    // changed.
    lang.open = false;
    lang.characters.clear();
    lang.index.clear();
    lang.directory.clear();
    lang.builtIn = false;
}

bool LoadLanguage(TLanguage& lang, const std::string& baseName, int n) {
    lang.baseName = baseName;
    CloseLanguageFiles(lang);
    // Reset first so a failing load never reports a change.
    lang.changed = false;
    if (n < 1 || n > kLanguageCount) return false;
    const std::string dir = TableDirectory(baseName);
    if (!dir.empty()) {
        const auto files = TableFiles(dir, baseName);
        if (OpenFrom(lang, files, dir, n)) return true;
        // Language n is not there: the first language whose files are (once).
        for (int m = 1; m <= kLanguageCount; ++m) {
            if (!HasPair(files, m)) continue;
            if (OpenFrom(lang, files, dir, m)) return true;
            // Only the first language with a pair is tried; if it cannot be read the loop stops
            // and the built-in texts are used.
            break;
        }
    }
    // Tables that cannot be read count as missing.
    const BuiltInTable& t = BuiltIn();
    // With no tables and no usable built-in source the language is left closed.
    if (!t.ok) return false;
    WarnBuiltInOnce(baseName);
    Opened(lang, kBuiltInLanguage, t.characters, t.index, std::string(), true);
    return true;
}

std::string LanguageInstallDirectory() {
    {
        std::lock_guard<std::mutex> lock(g_installMutex);
        // The lock is released before Qt is asked; an explicitly set directory always wins over
        // the application directory.
        if (!g_installDir.empty()) return g_installDir;
    }
    // Without an application instance no installation directory is known, so only home is
    // searched.
    if (!QCoreApplication::instance()) return {};
    return QCoreApplication::applicationDirPath().toStdString();
}

void SetLanguageInstallDirectory(const std::string& nativeDir) {
    std::lock_guard<std::mutex> lock(g_installMutex);
    g_installDir = nativeDir;
}

bool CopyLanguageTablesToHome(const std::string& baseName) {
    const std::string home = platform::HomeDirectory();
    // Nothing is copied when home already holds a complete pair; that counts as success.
    if (HasAnyPair(TableFiles(home, baseName))) return true;
    const std::string installed = LanguageInstallDirectory();
    if (installed.empty()) return false;
    // The same folder by another name (a link) holds no tables either.
    char a[PATH_MAX], b[PATH_MAX];
    // Resolving both paths catches the same folder reached through a link; copying onto itself
    // would give nothing new.
    if (::realpath(installed.c_str(), a) && ::realpath(home.c_str(), b) && std::string(a) == b) return false;
    if (!platform::MakeNativeDirs(home)) return false;
    bool any = false;
    for (const auto& [n, pair] : TableFiles(installed, baseName)) {
        if (!pair.count('1') || !pair.count('2')) continue;
        std::vector<std::string> written;
        bool ok = true;
        for (const auto& [kind, path] : pair) {
            // New files of the program are lower case.
            const std::string target = WithoutSlash(home) + "/" + platform::NativeNameOf(path);
            ok = CopyNativeKeepDate(path, target);
            if (!ok) break;
            written.push_back(target);
        }
        // If one file of a language fails, the files already copied for it are removed, so home
        // never keeps half a pair.
        if (!ok)
            for (const std::string& w : written) platform::RemoveNativeFile(w);
        // True when at least one language was copied completely.
        any = any || ok;
    }
    return any;
}

bool CompileLanguageSource(const std::string& utf8, std::string& characters, std::string& index,
                           std::vector<std::string>& problems) {
    characters.clear();
    index.clear();
    problems.clear();
    std::map<long, std::string> texts;
    int lineNo = 0;
    std::size_t at = 0;
    while (at < utf8.size()) {
        std::size_t end = utf8.find('\n', at);
        if (end == std::string::npos) end = utf8.size();
        std::string raw = utf8.substr(at, end - at);
        at = end + 1;
        ++lineNo;
        while (!raw.empty() && (raw.back() == '\r' || raw.back() == '\n')) raw.pop_back();
        // Blank lines and lines starting with '#' are skipped without a problem.
        if (raw.empty() || raw[0] == '#') continue;
        const std::size_t eq = raw.find('=');
        long n = 0;
        // One to nine digits before '=', so n fits in a long; "0=..." is rejected by the n < 1
        // check.
        bool numOk = eq != std::string::npos && eq > 0 && eq <= 9;
        for (std::size_t i = 0; numOk && i < eq; ++i) {
            if (raw[i] < '0' || raw[i] > '9') numOk = false;
            else n = n * 10 + (raw[i] - '0');
        }
        if (!numOk || n < 1) {
            problems.push_back("line " + std::to_string(lineNo) + ": expected number=text");
            continue;
        }
        const QString text = QString::fromUtf8(raw.data() + eq + 1, static_cast<qsizetype>(raw.size() - eq - 1));
        const std::string bytes = platform::ToCp1252(text);
        // A character cp1252 cannot hold is reported, but the converted text is stored anyway.
        if (platform::FromCp1252(bytes) != text)
            problems.push_back("line " + std::to_string(lineNo) + ": text " + std::to_string(n) +
                               " holds a character that cp1252 cannot store");
        // For a repeated number the first text is kept and the later one only reported.
        if (!texts.emplace(n, bytes).second)
            problems.push_back("line " + std::to_string(lineNo) + ": text " + std::to_string(n) + " given twice");
    }
    // Record count is the highest number; missing numbers get empty records.
    const long count = texts.empty() ? 0 : texts.rbegin()->first;
    for (long n = 1; n <= count; ++n) {
        const auto it = texts.find(n);
        const std::string& t = it == texts.end() ? std::string() : it->second;
        // Positions count from 1, e.g. texts 1 = "Hi", 3 = "Yo" give records (1,2), (3,2) empty,
        // (3,4).
        const long first = static_cast<long>(characters.size()) + 1;
        for (char c : t) characters.push_back(static_cast<char>(static_cast<unsigned char>(c) - 1));
        PutInt32(index, first);
        PutInt32(index, first + static_cast<long>(t.size()) - 1);  // last < first: empty
    }
    // Even on false both outputs are filled with every text that could be read.
    return problems.empty();
}

bool FillLanguageList(const TLanguage& lang, std::vector<std::string>& items, int& itemIndex,
                      const std::string& baseName) {
    items.clear();
    itemIndex = -1;
    const std::string dir = TableDirectory(baseName);
    const auto files = TableFiles(dir, baseName);
    for (int n = 1; n <= kLanguageCount; ++n) {
        // With no table directory only the built-in English is listed, and only when it compiled.
        const bool there = dir.empty() ? n == kBuiltInLanguage && BuiltIn().ok : HasPair(files, n);
        if (!there) continue;
        // itemIndex stays -1 when the open language is not in the list.
        if (n == lang.number) itemIndex = static_cast<int>(items.size());
        items.push_back(kNames[n - 1]);
    }
    return !items.empty();
}

void GetLangText(const TLanguage& lang, int n, std::string& text) {
    text.clear();
    if (!lang.open) {
        // "nil" marks a closed language; GetLangTextOr treats it like a missing text.
        text = "nil";
        return;
    }
    // Each record takes 8 bytes; a trailing partial record is ignored.
    const std::int64_t count = static_cast<std::int64_t>(lang.index.size() / 8);
    if (n < 1 || n > count) return;
    const size_t at = 8 * static_cast<size_t>(n - 1);
    const std::int64_t first = Int32At(lang.index, at);
    const std::int64_t last = Int32At(lang.index, at + 4);
    // Positions count from 1; a record pointing outside the file gives an empty text.
    const std::int64_t size = static_cast<std::int64_t>(lang.characters.size());
    // Keeps every index into characters in range; an empty or broken record gives "".
    if (last < first || first < 1 || last > size) return;
    text.reserve(static_cast<size_t>(last - first + 1));
    for (std::int64_t p = first; p <= last; ++p)
        text.push_back(static_cast<char>(static_cast<unsigned char>(lang.characters[static_cast<size_t>(p - 1)]) + 1));
}

std::string GetLangText(const TLanguage& lang, int n) {
    std::string t;
    GetLangText(lang, n, t);
    return t;
}

std::string GetLangText(int n) {
    return GetLangText(Language(), n);
}

std::string GetLangTextOr(int n, const char* fallback) {
    std::string t = GetLangText(n);
    // An empty text and the "nil" of a closed language both give the fallback, and so does a text
    // that is literally "nil".
    return t.empty() || t == "nil" ? std::string(fallback) : t;
}

}  // namespace nv
