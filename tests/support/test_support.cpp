/*
 * Shared helpers for the tests. They build paths into the test data and test output folders, read
 * and write files by raw byte paths, and copy folders of the source tree while honouring the
 * .gitignore files along the way. They also make temporary folders that delete themselves, append
 * to a file from a forked child process, gzip bytes in memory, run built programs against a given
 * home, and run work while no file may grow. The copy helpers build on each other: CopyDemoHome
 * calls CopyTree, which chooses between the ignore-aware copy and a plain one.
 */
#include "test_support.h"

#include <QProcess>

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include <atomic>
#include <cctype>
#include <csignal>
#include <fstream>
#include <iterator>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace nv::test {

std::string DataPath(const std::string& relative) {
    return std::string(NUBIVANE_TEST_DATA) + "/" + relative;
}

// Creates only the parent folder of the name. For "voyage" that is test-output itself; the caller
// makes the named folder.
std::string OutputPath(const std::string& name) {
    QDir dir(QString::fromUtf8(NUBIVANE_BINARY_DIR) + "/test-output");
    const QString path = dir.absoluteFilePath(QString::fromStdString(name));
    dir.mkpath(QFileInfo(path).absolutePath());
    return path.toStdString();
}

// Paths are bytes here (a name may be no UTF-8): std::fstream, not QFile.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!f) return {};
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

namespace {

// One line of a .gitignore, with the folder (relative to the root) that holds it.
struct IgnorePattern {
    QByteArray glob;
    QString base;
    bool negated = false, dirOnly = false, anchored = false;
};

// A folder without a .gitignore adds no patterns.
void ReadIgnoreFile(const QString& dir, const QString& base, std::vector<IgnorePattern>& patterns) {
    QFile f(dir + "/.gitignore");
    if (!f.open(QIODevice::ReadOnly)) return;
    for (QByteArray line : f.readAll().split('\n')) {
        while (line.endsWith('\r') || (line.endsWith(' ') && !line.endsWith("\\ "))) line.chop(1);
        if (line.isEmpty() || line.startsWith('#')) continue;
        IgnorePattern p;
        p.base = base;
        if (line.startsWith('!')) {
            p.negated = true;
            line.remove(0, 1);
        }
        if (line.endsWith('/')) {
            p.dirOnly = true;
            line.chop(1);
        }
        // a slash at the start or in the middle ties the pattern to the file's folder
        p.anchored = line.contains('/');
        if (line.startsWith('/')) line.remove(0, 1);
        // A line that was only "/" or "!" leaves nothing to match and is skipped.
        if (line.isEmpty()) continue;
        p.glob = line;
        patterns.push_back(p);
    }
}

// relative: the entry's path from the root. The last pattern that matches decides.
bool Ignored(const std::vector<IgnorePattern>& patterns, const QString& relative, bool isDir) {
    bool ignored = false;
    for (const IgnorePattern& p : patterns) {
        if (p.dirOnly && !isDir) continue;
        // An anchored pattern is matched against the path below its .gitignore's folder; any other
        // pattern against the entry's last name only. With base "demo", the entry
        // "demo/maps/x.bmp" is matched as "maps/x.bmp" or as "x.bmp".
        const QString subject = p.anchored ? (p.base.isEmpty() ? relative : relative.mid(p.base.size() + 1))
                                           : relative.section('/', -1);
        // "**" may cross folders; anything else stops at a slash
        const int flags = p.glob.contains("**") ? 0 : FNM_PATHNAME;
        // A later match overrides an earlier one, so a negated pattern placed after a broader one
        // brings an entry back.
        if (::fnmatch(p.glob.constData(), QFile::encodeName(subject).constData(), flags) == 0) ignored = !p.negated;
    }
    return ignored;
}

// The patterns are taken by value, so a subfolder's .gitignore applies only below that subfolder.
// An ignored folder is never entered, so nothing inside it can be brought back. The first failed
// copy stops the walk and leaves a partial copy behind. Because QFile::copy refuses an existing
// target, copying onto existing files fails.
bool CopyFolder(const QString& from, const QString& relative, std::vector<IgnorePattern> patterns, const QString& to,
                bool withIgnoreFiles) {
    QDir src(from);
    if (!src.exists() || !QDir().mkpath(to)) return false;
    if (withIgnoreFiles) ReadIgnoreFile(from, relative, patterns);
    for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString entry = relative.isEmpty() ? fi.fileName() : relative + "/" + fi.fileName();
        if (withIgnoreFiles && Ignored(patterns, entry, fi.isDir())) continue;
        const QString target = to + "/" + fi.fileName();
        if (fi.isDir() ? !CopyFolder(fi.absoluteFilePath(), entry, patterns, target, withIgnoreFiles)
                       : !QFile::copy(fi.absoluteFilePath(), target))
            return false;
    }
    return true;
}

}  // namespace

bool CopyTreeWithoutIgnored(const QString& root, const QString& from, const QString& to) {
    // Canonical paths resolve links and are empty for paths that do not exist. That is why both
    // are compared only after this step.
    const QString top = QFileInfo(root).canonicalFilePath();
    const QString start = QFileInfo(from).canonicalFilePath();
    if (top.isEmpty() || start.isEmpty()) return false;
    if (start != top && !start.startsWith(top + "/")) return false;
    // the .gitignore files of the folders above from
    std::vector<IgnorePattern> patterns;
    const QString relative = start.mid(top.size() + 1);
    QString dir = top, base;
    // The .gitignore files of top and of each folder down to the parent of start are read here;
    // start's own file is read by CopyFolder. For "demo/maps", the files read are top's (base ""),
    // then demo's (base "demo"). When start is top, relative is empty and nothing is read here.
    for (const QString& part : relative.split('/', Qt::SkipEmptyParts)) {
        ReadIgnoreFile(dir, base, patterns);
        dir += "/" + part;
        base = base.isEmpty() ? part : base + "/" + part;
    }
    return CopyFolder(start, relative, patterns, to, true);
}

bool CopyTree(const QString& from, const QString& to) {
    const QString source = QFileInfo(QString(NUBIVANE_SOURCE_DIR)).canonicalFilePath();
    const QString start = QFileInfo(from).canonicalFilePath();
    // Only a folder inside the source tree has .gitignore rules to honour; anything else is copied
    // whole.
    if (!start.isEmpty() && (start == source || start.startsWith(source + "/")))
        return CopyTreeWithoutIgnored(source, from, to);
    return CopyFolder(from, {}, {}, to, false);
}

bool CopyDemoHome(const QString& to) {
    if (!CopyTree(QString(NUBIVANE_SOURCE_DIR) + "/demo", to)) return false;
    const QDir lang(QString(NUBIVANE_BINARY_DIR) + "/lang");
    const QStringList tables = lang.entryList({"NUBIVANE.*"}, QDir::Files);
    // A home without any language tables counts as a failed copy.
    if (tables.isEmpty()) return false;
    for (const QString& t : tables)
        if (!QFile::copy(lang.filePath(t), to + "/" + t)) return false;
    return true;
}

std::string SourceCopy(const std::string& relative) {
    // One temporary folder for the whole process. Each call first removes its earlier copy of the
    // same relative path, so every copy starts fresh.
    static const TempDir copies;
    const QString from = QString(NUBIVANE_SOURCE_DIR) + "/" + QString::fromStdString(relative);
    const QString to = copies.path() + "/" + QString::fromStdString(relative);
    const QFileInfo info(from);
    if (!copies.isValid() || !info.exists()) return {};
    if (info.isDir()) {
        QDir(to).removeRecursively();
        if (!CopyTree(from, to)) return {};
    } else {
        QFile::remove(to);
        if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !QFile::copy(from, to)) return {};
    }
    return to.toStdString();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    // Each prefix that ends before a '/' is created. The search starts at index 1 so a leading '/'
    // gives no empty name. Errors, including folders that already exist, are ignored; a real
    // failure shows when the file is opened.
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        ::mkdir(path.substr(0, at).c_str(), 0777);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    return f.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && f.flush();
}

bool WriteRawNamedFile(const std::string& nativePath, const std::string& bytes) {
    for (size_t sep = nativePath.find('/', 1); sep != std::string::npos; sep = nativePath.find('/', sep + 1))
        ::mkdir(nativePath.substr(0, sep).c_str(), 0777);
    std::ofstream out(nativePath, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out.flush());
}

bool AgeFile(const std::string& path) {
    // Only the modification time moves back 60 seconds; the access time is written back unchanged.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    struct timespec times[2];
    times[0] = st.st_atim;
    times[1] = st.st_mtim;
    times[1].tv_sec -= 60;
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool WriteQuietFile(const std::string& path, const std::string& bytes) {
    return WriteFileBytes(path, bytes) && AgeFile(path);
}

int StartOutsideAppender(const std::string& path, const std::vector<std::string>& records, int pauseMicros) {
    // The parent gets the child's pid, or -1 if fork fails. The child opens the file anew for each
    // record, and O_APPEND puts each record at the current end. Exit code 1 means the open failed
    // and 2 a short write. _exit skips the exit handlers the child inherited from the test
    // process.
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    for (const std::string& r : records) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) ::_exit(1);
        const bool whole = ::write(fd, r.data(), r.size()) == static_cast<ssize_t>(r.size());
        ::close(fd);
        if (!whole) ::_exit(2);
        if (pauseMicros > 0) ::usleep(static_cast<useconds_t>(pauseMicros));
    }
    ::_exit(0);
}

bool AppenderEnded(int pid, bool& ok) {
    int status = 0;
    // WNOHANG returns at once. While the child runs this returns false and ok is left unchanged.
    // Once it has been reaped, the pid cannot be waited for again.
    if (::waitpid(pid, &status, WNOHANG) != pid) return false;
    ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return true;
}

bool AppenderSucceeded(int pid) {
    int status = 0;
    // Waits until the child ends. Only an exit code of 0 counts as success.
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Gzip(const std::string& bytes) {
    // The extra 64 bytes leave room for the gzip header and trailer, so the single Z_FINISH call
    // can write everything into this buffer.
    uLongf size = compressBound(static_cast<uLong>(bytes.size())) + 64;
    std::string out(size, '\0');
    z_stream zs{};
    // A window size of 15 + 16 makes zlib write a gzip wrapper instead of a zlib one.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::set<QString> LanguageSourceTexts(const char* file) {
    std::ifstream in(std::string(NUBIVANE_SOURCE_DIR) + "/tools/lang/" + file);
    std::set<QString> texts;
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        // Only lines that begin with a digit and contain '=' count. The text after the first '='
        // is kept, with '&' removed and surrounding space trimmed: "9461=&Save " gives "Save". The
        // set drops duplicates, and a missing file gives an empty set.
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) && eq != std::string::npos)
            texts.insert(QString::fromStdString(line.substr(eq + 1)).remove('&').trimmed());
    }
    return texts;
}

TempDir::TempDir() {
    static std::atomic<unsigned> serial{0};
    const QString base = QDir::tempPath() + "/nv-" + QString::number(::getpid()) + "-";
    // Names are <temp>/nv-<pid>-<serial>, with an atomic serial shared by all instances. mkdir
    // fails on a name that already exists, so the next serial is tried, at most 1000 times. If all
    // fail, path_ stays empty.
    for (int attempt = 0; attempt < 1000 && path_.isEmpty(); ++attempt) {
        const QString candidate = base + QString::number(serial++);
        if (::mkdir(QFile::encodeName(candidate).constData(), 0700) == 0) path_ = candidate;
    }
}

TempDir::~TempDir() {
    if (!path_.isEmpty()) QDir(path_).removeRecursively();
}

std::vector<std::string> PdfImageEncodings(const std::string& pdf) {
    QProcess p;
    p.start("pdfimages", {"-list", QString::fromStdString(pdf)});
    std::vector<std::string> encodings;
    // If the tool fails or takes more than 30 seconds, the result is an empty list.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return encodings;
    // page num type width height color comp bpc enc ...; the listing starts below a line of dashes
    bool rows = false;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (line.startsWith("---")) {
            rows = true;
            continue;
        }
        const QList<QByteArray> words = line.simplified().split(' ');
        if (rows && words.size() > 8) encodings.push_back(words[8].toStdString());
    }
    return encodings;
}

int RunProgram(const QString& home, const QStringList& args, QString* err) {
    return RunBuiltProgram("app/nubivane", home, args, nullptr, err);
}

int RunBuiltProgram(const QString& program, const QString& home, const QStringList& args, std::string* out,
                    QString* err) {
    QProcess p;
    // The program reads its home from NUBIVANE_HOME and runs without a display on Qt's offscreen
    // platform.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NUBIVANE_HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QString(NUBIVANE_BINARY_DIR) + "/" + program, args);
    // After two minutes the child is killed and -1 is returned. A crash also returns -1.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (out) *out = p.readAllStandardOutput().toStdString();
    if (err) *err = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void WithoutFileGrowth(const std::function<void()>& work) {
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit none = old;
    // Lowering only the soft limit to 0 makes every write that would grow a file fail. Ignoring
    // SIGXFSZ makes such writes return an error instead of ending the process. Both the limit and
    // the signal handler are restored afterwards.
    none.rlim_cur = 0;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &none);
    work();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
}

}  // namespace nv::test
