#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace nv::test {

// Path of a file under tests/data.
std::string DataPath(const std::string& relative);

// Path under the build directory where tests leave pictures for people to look at.
std::string OutputPath(const std::string& name);

// Reads a whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// How the pictures of a PDF file are stored, one word each as pdfimages lists
// them ("image": lossless, "jpeg": DCT); empty when the file holds none or
// pdfimages (poppler-utils) is missing.
std::vector<std::string> PdfImageEncodings(const std::string& pdf);

// Copies a directory tree (hidden files left out); false on failure. From the source
// tree it copies only what git keeps there: what the .gitignore files name (the
// logs, pictures and caches of earlier runs, the language tables a build puts
// into demo/) stays behind.
bool CopyTree(const QString& from, const QString& to);
// The same below any work tree root (root, then each folder down to from, may
// hold a .gitignore).
bool CopyTreeWithoutIgnored(const QString& root, const QString& from, const QString& to);

// The sample home demo/ copied as git keeps it, with the language tables of this build.
bool CopyDemoHome(const QString& to);

// This build's program run to its end on the home folder, offscreen: its exit
// status, -1 when it crashed or did not end within two minutes (then it is
// killed). With err, what it wrote to standard error.
int RunProgram(const QString& home, const QStringList& args, QString* err = nullptr);
// The same for another program of this build (a path under the build folder,
// e.g. "tools/sounding/nubivane_sounding"); with out, what it wrote to standard output.
int RunBuiltProgram(const QString& program, const QString& home, const QStringList& args, std::string* out = nullptr,
                    QString* err = nullptr);

// A copy of a file or folder of the source tree (a path relative to it, e.g.
// "demo/wmo/stations.wmo") in a folder that lasts while the test program runs:
// readers that keep a cache beside their file write it there, not into the
// source tree. Empty when it cannot be copied.
std::string SourceCopy(const std::string& relative);

// Writes bytes to a file, creating its directory; false on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
// The same for a native path taken byte for byte: a name in Windows-1252 bytes,
// as another system writes it, stays so (a QString cannot hold it).
bool WriteRawNamedFile(const std::string& nativePath, const std::string& bytes);

// Sets a file's modification time a minute back: a shared archive file that
// no other process is writing (rewrites leave a file alone that just changed).
bool AgeFile(const std::string& path);
// WriteFileBytes and AgeFile.
bool WriteQuietFile(const std::string& path, const std::string& bytes);

// An outside decoder as it runs on a station PC: a child process that
// appends each record to path with O_APPEND in one write, taking no lock of
// any kind, pauseMicros apart. Gives the child's pid; it exits 0 when every
// record went in whole.
int StartOutsideAppender(const std::string& path, const std::vector<std::string>& records, int pauseMicros);
// Waits for the appender (or any child) to end; true when it exited 0.
bool AppenderSucceeded(int pid);
// True once the child has ended (its status then goes to ok).
bool AppenderEnded(int pid, bool& ok);

// A temporary directory whose name holds no capitals: archive path patterns
// fill YY, MM, DD and HH wherever they stand, also in a home directory's name,
// so a random name (as QTemporaryDir gives) would now and then move an archive.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    bool isValid() const { return !path_.isEmpty(); }
    QString path() const { return path_; }
    QString filePath(const QString& name) const { return path_ + "/" + name; }

private:
    QString path_;
};

// The bytes of a gzip file holding bytes.
std::string Gzip(const std::string& bytes);

// Runs work while no file of this process, nor of the programs it starts, may
// grow (a full disk without a mount): every write that would grow one fails.
void WithoutFileGrowth(const std::function<void()>& work);

// The texts of a language source (tools/lang/<file>, "number=text" lines, UTF-8),
// trimmed and without accelerator marks, as captions show them.
std::set<QString> LanguageSourceTexts(const char* file);

}  // namespace nv::test
