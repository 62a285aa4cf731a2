/*
 * Wraps POSIX calls for files named by native byte paths kept in std::string, so names that are
 * not UTF-8 keep working. Queries use stat, lstat, statvfs and realpath. Opening calls open with
 * flags derived from a Qt open mode and hands the descriptor to a QFile. Removal, timestamps,
 * directory listings and file URLs work on the same byte paths. Most functions refuse an empty
 * path. Wildcard matching uses the ShownName text, but the names returned stay native.
 */
#include "platform/nativefile.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cerrno>
#include <cstdio>

#include "platform/filecache.h"
#include "platform/paths.h"

namespace nv::platform {

namespace {

// Maps Qt modes to open flags. For example, WriteOnly gives O_WRONLY|O_CREAT|O_TRUNC, and
// ReadWrite gives O_RDWR|O_CREAT without truncation. ExistingOnly drops O_CREAT, and NewOnly adds
// O_EXCL. O_CLOEXEC keeps the descriptor out of child processes.
int OpenFlags(QIODevice::OpenMode mode) {
    const bool read = mode & QIODevice::ReadOnly;
    const bool write = mode & (QIODevice::WriteOnly | QIODevice::Append);
    int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
    if (write && !(mode & QIODevice::ExistingOnly)) flags |= O_CREAT;
    if (mode & QIODevice::NewOnly) flags |= O_CREAT | O_EXCL;
    if (mode & QIODevice::Append) flags |= O_APPEND;
    // As QFile: writing alone starts the file afresh unless it appends.
    if ((mode & QIODevice::Truncate) || (write && !read && !(mode & QIODevice::Append))) flags |= O_TRUNC;
    return flags;
}

}  // namespace

NativeFileInfo FileInfoOf(const std::string& native) {
    NativeFileInfo info;
    struct stat st {};
    if (native.empty()) return info;
    // lstat notes a symbolic link; stat then follows it, so the remaining fields describe the
    // link's target.
    if (::lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) info.isSymLink = true;
    if (::stat(native.c_str(), &st) != 0) {
        info.exists = info.isSymLink;  // a link whose target is gone is there all the same
        return info;
    }
    info.exists = true;
    info.isFile = S_ISREG(st.st_mode);
    info.isDir = S_ISDIR(st.st_mode);
    info.writable = ::access(native.c_str(), W_OK) == 0;
    // Keeps the permission bits together with the setuid, setgid and sticky bits.
    info.mode = st.st_mode & 07777;
    info.size = static_cast<std::int64_t>(st.st_size);
    // Nanosecond modification time is cut to milliseconds in UTC; for example, 5 s and 999999999
    // ns become 5999 ms.
    info.modified = QDateTime::fromMSecsSinceEpoch(
        static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::UTC);
    return info;
}

bool IsNativeFile(const std::string& native) {
    struct stat st {};
    return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsNativeDir(const std::string& native) {
    struct stat st {};
    return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameNativeFile(const std::string& a, const std::string& b) {
    if (a == b) return true;
    char ca[PATH_MAX], cb[PATH_MAX];
    // Both paths must resolve, so a path that does not exist gives false unless the two strings
    // are equal.
    return ::realpath(a.c_str(), ca) && ::realpath(b.c_str(), cb) && std::string(ca) == cb;
}

bool OpenNativeFile(QFile& f, const std::string& native, QIODevice::OpenMode mode) {
    if (f.isOpen()) f.close();
    // The umask narrows 0666 when the file is created.
    const int fd = native.empty() ? -1 : ::open(native.c_str(), OpenFlags(mode), 0666);
    if (fd < 0) return false;
    // On success the QFile owns the descriptor and closes it; on failure it is closed here.
    if (!f.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool RemoveNativeFile(const std::string& native) {
    // unlink is not attempted on a directory.
    return !native.empty() && !IsNativeDir(native) && ::unlink(native.c_str()) == 0;
}

bool RemoveNativeDir(const std::string& native) {
    return !native.empty() && ::rmdir(native.c_str()) == 0;
}

bool RemoveNativeTree(const std::string& native) {
    // A link to a folder is refused, so the walk never empties the folder it points to.
    if (native.empty() || !IsNativeDir(native) || FileInfoOf(native).isSymLink) return false;
    const auto remove = [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); };
    // FTW_DEPTH visits a folder's entries before the folder itself, so each folder is empty when
    // remove reaches it. FTW_PHYS removes links inside instead of following them. 16 caps the
    // descriptors nftw holds open. The first nonzero return stops the walk.
    return ::nftw(native.c_str(), remove, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

bool MakeNativeDirs(const std::string& native) {
    if (native.empty()) return false;
    // "a/b" and "a/b/" are handled alike. Success also needs IsNativeDir to find the folder
    // afterwards.
    const std::string dir = native.back() == '/' ? native : native + '/';
    return MakeParentFolder(dir) && IsNativeDir(dir);
}

bool SetNativeModified(const std::string& native, const QDateTime& time) {
    const qint64 ms = time.toMSecsSinceEpoch();
    // The access time is left untouched. The milliseconds are split into seconds and nanoseconds,
    // so 1500 ms becomes 1 s and 500000000 ns.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000}};
    return !native.empty() && ::utimensat(AT_FDCWD, native.c_str(), times, 0) == 0;
}

bool LoadNativeImage(QImage& image, const std::string& native, const char* format) {
    QFile f;
    QImage read;
    // Loads into a local image, so the caller's image changes only on success; a null format is
    // refused.
    if (!format || !OpenNativeFile(f, native, QIODevice::ReadOnly) || !read.load(&f, format)) return false;
    image = std::move(read);
    return true;
}

bool NativeDiskSpace(const std::string& native, std::int64_t& freeBytes, std::int64_t& totalBytes) {
    // Zeroed first, so a failure reports 0 for both.
    freeBytes = totalBytes = 0;
    std::string p = native.empty() ? std::string(".") : native;
    // Walks up to the nearest path that exists. For example, "/data/new/sub/" loses its trailing
    // slash and becomes "/data/new", and so on. A bare name becomes ".", and "/x" becomes "/".
    while (p.size() > 1 && !FileInfoOf(p).exists) {
        while (p.size() > 1 && p.back() == '/') p.pop_back();
        const std::size_t slash = p.rfind('/');
        p = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : p.substr(0, slash);
    }
    struct statvfs fs {};
    // A filesystem reporting no blocks at all counts as a failure.
    if (::statvfs(p.c_str(), &fs) != 0 || fs.f_blocks == 0) return false;
    // f_bavail counts the blocks open to unprivileged processes, and each block is f_frsize bytes.
    freeBytes = static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
    totalBytes = static_cast<std::int64_t>(fs.f_blocks) * static_cast<std::int64_t>(fs.f_frsize);
    return true;
}

std::string NativeFolderOf(const std::string& native) {
    const std::size_t slash = native.rfind('/');
    // Keeps the trailing slash: "a/b.txt" gives "a/", and a bare name gives "".
    return slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
}

std::string NativeNameOf(const std::string& native) {
    const std::size_t slash = native.rfind('/');
    return slash == std::string::npos ? native : native.substr(slash + 1);
}

std::vector<std::string> NativeEntries(const std::string& nativeDir, EntryKind kind,
                                       const std::vector<std::string>& masks) {
    std::vector<QRegularExpression> patterns;
    for (const std::string& m : masks)
        patterns.emplace_back(QRegularExpression::wildcardToRegularExpression(ShownName(m)),
                              QRegularExpression::CaseInsensitiveOption);
    std::string dir = nativeDir.empty() ? std::string("./") : nativeDir;
    if (dir.back() != '/') dir += '/';
    std::vector<std::string> out;
    for (const std::string& name : DirectoryNames(dir)) {
        // With no masks every name passes this step.
        if (!patterns.empty()) {
            const QString text = ShownName(name);
            if (std::none_of(patterns.begin(), patterns.end(),
                             [&](const QRegularExpression& p) { return p.match(text).hasMatch(); }))
                continue;
        }
        // stat follows links, so a link to a file counts as a file. Any other kind keeps every
        // name.
        if (kind == EntryKind::Files && !IsNativeFile(dir + name)) continue;
        if (kind == EntryKind::Dirs && !IsNativeDir(dir + name)) continue;
        out.push_back(name);
    }
    // Sorted by the bytes of the native names.
    std::sort(out.begin(), out.end());
    return out;
}

QUrl NativeFileUrl(const std::string& native) {
    // Percent-encoded bytes keep a name that is no UTF-8 (QUrl::fromLocalFile would lose it).
    return QUrl::fromEncoded("file://" + QByteArray::fromStdString(native).toPercentEncoding("/"));
}

std::string NativeOfFileUrl(const QUrl& url) {
    if (!url.isLocalFile()) return {};
    // Decodes the percent-encoded path back to the original bytes; a URL that is not a local file
    // gives an empty string.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

QString ShownName(const std::string& name) {
    return QString::fromStdString(FileNameOfText(name));
}

}  // namespace nv::platform
