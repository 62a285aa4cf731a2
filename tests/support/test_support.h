#pragma once
#include <QString>
#include <QTemporaryDir>
#include <set>
#include <string>

namespace nv::test {

// Path of a file under tests/data.
std::string DataPath(const std::string& relative);

// Path under the build directory where tests leave pictures for people to look at.
std::string OutputPath(const std::string& name);

// Reads a whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// Copies a directory tree (the sample home into a temporary folder); false on failure.
bool CopyTree(const QString& from, const QString& to);

// Writes bytes to a file, creating its directory; false on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);

// The bytes of a gzip file holding bytes.
std::string Gzip(const std::string& bytes);

// The texts of a language source (tools/lang/<file>, "number=text" lines, UTF-8),
// trimmed and without accelerator marks, as captions show them.
std::set<QString> LanguageSourceTexts(const char* file);

}  // namespace nv::test
