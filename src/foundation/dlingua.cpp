#include "foundation/dlingua.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>

#include "foundation/dtime.h"
#include "platform/paths.h"

namespace nv {

namespace {

const char* const kNames[kLanguageCount] = {"Deutsch", "English", "Espanol", "Francais",
                                            "Italiano", "Nederlands", "Portugues"};

bool ReadWhole(const std::string& nativePath, std::string& out) {
    QFile f(QString::fromStdString(nativePath));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray b = f.readAll();
    if (f.error() != QFileDevice::NoError) return false;
    out.assign(b.constData(), static_cast<size_t>(b.size()));
    return true;
}

std::string LanguageFile(const std::string& baseName, int n, char kind) {
    return platform::ResolvePath(baseName + "." + LanguageCode(n) + kind);
}

bool FilesExist(const std::string& baseName, int n) {
    return QFileInfo(QString::fromStdString(LanguageFile(baseName, n, '1'))).isFile() &&
           QFileInfo(QString::fromStdString(LanguageFile(baseName, n, '2'))).isFile();
}

bool OpenLanguage(TLanguage& lang, const std::string& baseName, int n) {
    lang.baseName = baseName;
    CloseLanguageFiles(lang);
    lang.changed = false;
    if (n < 1 || n > kLanguageCount) return false;
    lang.languageName = kNames[n - 1];
    std::string chars;
    std::string index;
    if (!ReadWhole(LanguageFile(baseName, n, '1'), chars) || !ReadWhole(LanguageFile(baseName, n, '2'), index))
        return false;
    lang.characters = std::move(chars);
    lang.index = std::move(index);
    lang.open = true;
    lang.changed = n != lang.number;
    lang.number = static_cast<std::uint8_t>(n);
    // Month and weekday names follow the program's language.
    if (&lang == &Language()) SetDateLanguage(n);
    return true;
}

std::int64_t Int32At(const std::string& bytes, size_t pos) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[pos + static_cast<size_t>(i)]);
    return static_cast<std::int32_t>(v);
}

}  // namespace

TLanguage& Language() {
    static TLanguage lang;
    return lang;
}

std::string LanguageName(int n) {
    if (n < 1 || n > kLanguageCount) return {};
    return kNames[n - 1];
}

std::string LanguageCode(int n) {
    return LanguageName(n).substr(0, 2);
}

int LanguageIndexOf(const std::string& name) {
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
    lang.open = false;
    lang.characters.clear();
    lang.index.clear();
}

bool LoadLanguage(TLanguage& lang, const std::string& baseName, int n) {
    if (OpenLanguage(lang, baseName, n)) return true;
    if (n < 1 || n > kLanguageCount) return false;
    // Fall back to the first language whose character file lies beside the program.
    const QString home = QString::fromStdString(platform::HomeDirectory());
    QStringList entries = QDir(home).entryList(QDir::Files);
    entries.sort(Qt::CaseInsensitive);
    const QString prefix = QString::fromStdString(baseName) + ".";
    for (const QString& e : entries) {
        if (e.size() != prefix.size() + 3 || !e.startsWith(prefix, Qt::CaseInsensitive) || e.back() != '1') continue;
        const std::string code = e.mid(prefix.size(), 2).toStdString();
        for (int m = 1; m <= kLanguageCount; ++m) {
            const std::string c = LanguageCode(m);
            if (std::tolower(static_cast<unsigned char>(code[0])) == std::tolower(static_cast<unsigned char>(c[0])) &&
                std::tolower(static_cast<unsigned char>(code[1])) == std::tolower(static_cast<unsigned char>(c[1])))
                return OpenLanguage(lang, baseName, m);
        }
        return false;
    }
    return false;
}

bool FillLanguageList(const TLanguage& lang, std::vector<std::string>& items, int& itemIndex,
                      const std::string& baseName) {
    items.clear();
    itemIndex = -1;
    for (int n = 1; n <= kLanguageCount; ++n) {
        if (!FilesExist(baseName, n)) continue;
        if (n == lang.number) itemIndex = static_cast<int>(items.size());
        items.push_back(kNames[n - 1]);
    }
    return !items.empty();
}

void GetLangText(const TLanguage& lang, int n, std::string& text) {
    text.clear();
    if (!lang.open) {
        text = "nil";
        return;
    }
    const std::int64_t count = static_cast<std::int64_t>(lang.index.size() / 8);
    if (n < 1 || n > count) return;
    const size_t at = 8 * static_cast<size_t>(n - 1);
    const std::int64_t first = Int32At(lang.index, at);
    const std::int64_t last = Int32At(lang.index, at + 4);
    // Positions count from 1; a record pointing outside the file gives an empty text.
    const std::int64_t size = static_cast<std::int64_t>(lang.characters.size());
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

}  // namespace nv
