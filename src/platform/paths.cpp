#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cctype>
#include <mutex>

#include <sys/stat.h>

namespace nv::platform {

namespace {

std::mutex g_homeMutex;
std::string g_homeOverride;

std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
}

// Finds the entry of dir whose name equals name without regard to case;
// an exact match wins over a case-blind one.
QString MatchEntry(const QDir& dir, const QString& name) {
    if (QFileInfo::exists(dir.filePath(name))) return name;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
    return name;
}

}  // namespace

std::string HomeDirectory() {
    {
        std::lock_guard<std::mutex> lock(g_homeMutex);
        if (!g_homeOverride.empty()) return g_homeOverride;
    }
    const QByteArray env = qgetenv("NUBIVANE_HOME");
    if (!env.isEmpty()) {
        const QString abs = QFileInfo(QString::fromLocal8Bit(env)).absoluteFilePath();
        return WithSlash(QDir::cleanPath(abs).toStdString());
    }
    QString dir;
    if (QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
    else
        dir = QDir::currentPath();
    return WithSlash(QDir::cleanPath(dir).toStdString());
}

void SetHomeDirectory(const std::string& nativeDir) {
    std::lock_guard<std::mutex> lock(g_homeMutex);
    if (nativeDir.empty()) {
        g_homeOverride.clear();
        return;
    }
    g_homeOverride = WithSlash(QDir::cleanPath(QFileInfo(QString::fromStdString(nativeDir)).absoluteFilePath()).toStdString());
}

bool IsAbsoluteNativePath(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

std::string ResolvePath(const std::string& programPath) {
    std::string p = programPath;
    for (char& c : p)
        if (c == '\\') c = '/';
    // A drive letter ("C:/...") has no meaning here: keep the rest under home.
    if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) p.erase(0, 2);

    QString base;
    QString rest;
    // Only a path written with slashes from the start is a native absolute path;
    // a program-form path with a leading backslash is under the home directory.
    if (!programPath.empty() && programPath.front() == '/') {
        base = "/";
        rest = QString::fromStdString(p.substr(1));
    } else {
        base = QString::fromStdString(HomeDirectory());
        while (!p.empty() && p.front() == '/') p.erase(0, 1);
        rest = QString::fromStdString(p);
    }
    const bool trailingSlash = !rest.isEmpty() && rest.endsWith('/');
    const QStringList parts = rest.split('/', Qt::SkipEmptyParts);
    // A path that exists as written is its own answer (every component is an
    // exact match): one look instead of one per component.
    {
        QString direct = base;
        for (const QString& part : parts) {
            if (!direct.endsWith('/')) direct += '/';
            direct += part;
        }
        if (trailingSlash && !direct.endsWith('/')) direct += '/';
        struct stat st {};
        const QByteArray native = QFile::encodeName(direct);
        if (!parts.isEmpty() && ::stat(native.constData(), &st) == 0) return direct.toStdString();
    }
    QString current = base;
    bool exists = QFileInfo(current).isDir();
    for (const QString& part : parts) {
        QString name = part;
        if (exists && part != "." && part != "..") name = MatchEntry(QDir(current), part);
        if (!current.endsWith('/')) current += '/';
        current += name;
        exists = exists && QFileInfo::exists(current);
    }
    if (trailingSlash && !current.endsWith('/')) current += '/';
    return current.toStdString();
}

std::string ToProgramPath(const std::string& nativePath) {
    const std::string home = HomeDirectory();
    std::string rel = nativePath;
    if (rel.compare(0, home.size(), home) == 0) {
        rel = rel.substr(home.size());
        for (char& c : rel)
            if (c == '/') c = '\\';
    }
    return rel;
}

}  // namespace nv::platform
