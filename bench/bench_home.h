#pragma once
// Benchmarks work on copies: the files git holds under a folder of the source tree,
// copied below a temporary directory, so that what a run writes (catalogue caches,
// cleaned archive files, logs) never lands in the source tree.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace bench {

// The files below `folder` (relative to the source tree) that git holds; without git
// (an unpacked source archive) every file but what the program writes at run time.
inline QStringList TrackedFiles(const QString& folder) {
    const QString source = QStringLiteral(NUBIVANE_SOURCE_DIR);
    QProcess git;
    git.start("git", {"-C", source, "ls-files", "-z", "--", folder});
    QStringList files;
    if (git.waitForFinished(60000) && git.exitStatus() == QProcess::NormalExit && git.exitCode() == 0) {
        for (const QByteArray& f : git.readAllStandardOutput().split('\0'))
            if (!f.isEmpty()) files << QString::fromUtf8(f);
        if (!files.isEmpty()) return files;
    }
    QDirIterator it(source + "/" + folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = QDir(source).relativeFilePath(it.next());
        if (rel.endsWith(".cache") || rel.contains("/log/") || rel.contains("/out/")) continue;
        files << rel;
    }
    return files;
}

// Copies the tracked files below `folder` to `target`, keeping the paths below `folder`.
inline bool CopyTracked(const QString& folder, const QString& target) {
    const QString source = QStringLiteral(NUBIVANE_SOURCE_DIR);
    const QStringList files = TrackedFiles(folder);
    for (const QString& rel : files) {
        const QString to = target + "/" + rel.mid(folder.size() + 1);
        QDir().mkpath(QFileInfo(to).absolutePath());
        if (!QFile::copy(source + "/" + rel, to)) return false;
    }
    return !files.isEmpty();
}

// A copy of one tracked file of the source tree (relative path), made once per run
// in a directory of the run: a reader may leave its cache beside the file it reads.
inline std::string SourceCopy(const QString& file) {
    static QTemporaryDir dir;
    const QString target = dir.path() + "/" + file;
    if (!QFileInfo::exists(target)) {
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(QStringLiteral(NUBIVANE_SOURCE_DIR) + "/" + file, target);
    }
    return target.toStdString();
}

}  // namespace bench
