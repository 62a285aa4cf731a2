#include "platform/paths.h"

#include "platform/cp1252.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <mutex>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nv::platform {

namespace {

std::mutex g_homeMutex;
std::string g_homeOverride;

std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
}

// An absolute, clean native path of dir, its bytes as they are (a folder named
// in cp1252 stays found): "." and empty components go, ".." climbs.
std::string AbsoluteClean(const std::string& dir) {
    return CleanNativePath(AbsoluteNativePath(dir));
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + n >= s.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            const unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        // overlong forms, surrogates and beyond Unicode
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

namespace {

// Applies f to each component between separators, the separators kept.
template <class F>
std::string EachComponent(std::string_view path, F f) {
    std::string out;
    out.reserve(path.size());
    size_t start = 0;
    for (;;) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        out += f(path.substr(start, end - start));
        if (end >= path.size()) break;
        out += path[end];
        start = end + 1;
    }
    return out;
}

// What a name on disk reads as, whichever of the two forms it was written in.
QString NameAsText(std::string_view raw) {
    return IsValidUtf8(raw) ? QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())) : FromCp1252(raw);
}

bool Exists(const std::string& native) {
    struct stat st {};
    return ::stat(native.c_str(), &st) == 0;
}

bool IsDir(const std::string& native) {
    struct stat st {};
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Finds the entry of dir whose name equals name without regard to case;
// an exact match wins over a case-blind one.
std::string MatchEntry(const std::string& dir, const std::string& name) {
    const std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + '/';
    if (Exists(prefix + name)) return name;
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    for (const std::string& e : DirectoryNames(dir))
        if (NameAsText(e).compare(wanted, Qt::CaseInsensitive) == 0) return e;
    return name;
}

}  // namespace

std::string HomeDirectory() {
    {
        std::lock_guard<std::mutex> lock(g_homeMutex);
        if (!g_homeOverride.empty()) return g_homeOverride;
    }
    const QByteArray env = qgetenv("NUBIVANE_HOME");
    if (!env.isEmpty()) return WithSlash(AbsoluteClean(env.toStdString()));
    if (QCoreApplication::instance()) {
        // The program's folder in its bytes (Qt's own answer reads them as UTF-8).
        char exe[4096];
        const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n > 0) {
            const std::string file(exe, static_cast<size_t>(n));
            return WithSlash(AbsoluteClean(file.substr(0, file.rfind('/') + 1)));
        }
        return WithSlash(AbsoluteClean(QCoreApplication::applicationDirPath().toStdString()));
    }
    return WithSlash(AbsoluteClean("."));
}

void SetHomeDirectory(const std::string& nativeDir) {
    std::lock_guard<std::mutex> lock(g_homeMutex);
    if (nativeDir.empty()) {
        g_homeOverride.clear();
        return;
    }
    g_homeOverride = WithSlash(AbsoluteClean(nativeDir));
}

bool IsAbsoluteNativePath(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

std::string AbsoluteNativePath(const std::string& path) {
    if (IsAbsoluteNativePath(path)) return path;
    char cwd[4096];
    return (::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string()) + "/" + path;
}

std::string FileNameOfText(std::string_view text) {
    return EachComponent(text, [](std::string_view c) {
        return IsValidUtf8(c) ? std::string(c) : FromCp1252(c).toUtf8().toStdString();
    });
}

std::string TextOfFileName(std::string_view nativeName) {
    return EachComponent(nativeName, [](std::string_view c) {
        if (!IsValidUtf8(c)) return std::string(c);
        const QString name = QString::fromUtf8(c.data(), static_cast<qsizetype>(c.size()));
        const std::string text = ToCp1252(name);
        // A letter cp1252 cannot hold would become "?": such a name stays as it is on disk.
        return std::count(text.begin(), text.end(), '?') == name.count('?') ? text : std::string(c);
    });
}

std::string TextOfTyped(const QString& typed) {
    return TextOfFileName(typed.toUtf8().toStdString());
}

namespace {
// A part that stayed UTF-8 in a text: valid UTF-8 with a byte beyond ASCII.
bool StayedUtf8(std::string_view part) {
    return IsValidUtf8(part) && std::any_of(part.begin(), part.end(), [](char c) { return c & 0x80; });
}
}  // namespace

bool FitsCp1252(std::string_view text) {
    bool fits = true;
    EachComponent(text, [&fits](std::string_view c) {
        if (StayedUtf8(c)) fits = false;
        return std::string();
    });
    return fits;
}

std::string LettersBeyondCp1252(std::string_view text) {
    QStringList letters;
    EachComponent(text, [&letters](std::string_view c) {
        if (!StayedUtf8(c)) return std::string();
        const QString part = QString::fromUtf8(c.data(), static_cast<qsizetype>(c.size()));
        for (const char32_t u : part.toUcs4()) {
            const QString one = QString::fromUcs4(&u, 1);
            if (u == '?' || ToCp1252(one).find('?') == std::string::npos) continue;
            const QString code = "U+" + QString("%1").arg(static_cast<uint>(u), 4, 16, QChar('0')).toUpper();
            if (!letters.contains(code)) letters << code;
        }
        return std::string();
    });
    return letters.join(' ').toStdString();
}

std::vector<std::string> DirectoryNames(const std::string& nativeDir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(nativeDir.empty() ? "." : nativeDir.c_str());
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    return names;
}

std::string CleanNativePath(const std::string& nativePath) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= nativePath.size()) {
        size_t end = nativePath.find('/', from);
        if (end == std::string::npos) end = nativePath.size();
        const std::string part = nativePath.substr(from, end - from);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = end + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    return out.empty() ? std::string("/") : out;
}

std::string ResolvePath(const std::string& programPath) {
    std::string p = programPath;
    for (char& c : p)
        if (c == '\\') c = '/';
    // A drive letter ("C:/...") has no meaning here: keep the rest under home.
    if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) p.erase(0, 2);

    std::string base;
    std::string rest;
    // Only a path written with slashes from the start is a native absolute path;
    // a program-form path with a leading backslash is under the home directory.
    if (!programPath.empty() && programPath.front() == '/') {
        base = "/";
        rest = p.substr(1);
    } else {
        base = HomeDirectory();
        while (!p.empty() && p.front() == '/') p.erase(0, 1);
        rest = p;
    }
    const bool trailingSlash = !rest.empty() && rest.back() == '/';
    std::vector<std::string> parts;
    for (size_t start = 0; start < rest.size();) {
        size_t end = rest.find('/', start);
        if (end == std::string::npos) end = rest.size();
        if (end > start) parts.push_back(FileNameOfText(std::string_view(rest).substr(start, end - start)));
        start = end + 1;
    }
    const auto join = [](std::string a, const std::string& b) {
        if (!a.empty() && a.back() != '/') a += '/';
        return a + b;
    };
    // A path that exists as written is its own answer (every component is an
    // exact match): one look instead of one per component.
    {
        std::string direct = base;
        for (const std::string& part : parts) direct = join(direct, part);
        if (trailingSlash && direct.back() != '/') direct += '/';
        if (!parts.empty() && Exists(direct)) return direct;
    }
    std::string current = base;
    bool exists = IsDir(current);
    for (const std::string& part : parts) {
        std::string name = part;
        if (exists && part != "." && part != "..") name = MatchEntry(current, part);
        current = join(current, name);
        exists = exists && Exists(current);
    }
    if (trailingSlash && current.back() != '/') current += '/';
    return current;
}

std::string ToProgramPath(const std::string& nativePath) {
    const std::string home = HomeDirectory();
    std::string rel = FileNameOfText(nativePath);
    if (rel.compare(0, home.size(), home) == 0) {
        rel = rel.substr(home.size());
        for (char& c : rel)
            if (c == '/') c = '\\';
    }
    return TextOfFileName(rel);
}

}  // namespace nv::platform
