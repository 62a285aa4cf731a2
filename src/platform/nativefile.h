#pragma once
// Files by their native names. A native name is bytes: UTF-8 as this system
// writes it, or cp1252 as a folder copied from another system may hold it.
// Qt's file classes read every name as UTF-8 and so miss such a file (Qt does
// not even list it), so every file call on a native name goes through these,
// which hand the bytes to the system as they are.
#include <QFile>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/paths.h"

class QImage;

namespace nv::platform {

struct NativeFileInfo {
    bool exists = false;
    bool isFile = false;     // a regular file (a link is followed)
    bool isDir = false;
    bool isSymLink = false;  // the name itself is a link
    bool writable = false;   // this user may write it
    unsigned mode = 0;       // the permission bits (S_IWUSR, ...)
    std::int64_t size = -1;
    QDateTime modified;      // UTC
};
NativeFileInfo FileInfoOf(const std::string& native);
bool IsNativeFile(const std::string& native);
bool IsNativeDir(const std::string& native);

// Whether two native paths name one file (the same path, or links to one file).
bool SameNativeFile(const std::string& a, const std::string& b);

// Opens f on the file, in the modes of QFile::open; false (f's error set) when it cannot.
bool OpenNativeFile(QFile& f, const std::string& native, QIODevice::OpenMode mode);
bool RemoveNativeFile(const std::string& native);
// An empty folder.
bool RemoveNativeDir(const std::string& native);
// A folder with everything in it; a link in it goes, never what it points to.
bool RemoveNativeTree(const std::string& native);
// The folder and those above it that are missing; true when it is a folder afterwards.
bool MakeNativeDirs(const std::string& native);
bool SetNativeModified(const std::string& native, const QDateTime& time);
// A picture file of the format ("BMP", ...): never another that its data claim to be.
bool LoadNativeImage(QImage& image, const std::string& native, const char* format);

// Free space (for this user) and size of the file system that holds the path,
// or its nearest existing level; false when there is none.
bool NativeDiskSpace(const std::string& native, std::int64_t& freeBytes, std::int64_t& totalBytes);

// The folder of a native path with its "/" (empty for a bare name), and its last component.
std::string NativeFolderOf(const std::string& native);
std::string NativeNameOf(const std::string& native);

// The names in a native folder of the kind asked for that match one of masks
// ("*.ini", "?"; without regard to case, as the resolver matches names; none:
// every name), sorted; empty when the folder cannot be read.
enum class EntryKind { Files, Dirs, Any };
std::vector<std::string> NativeEntries(const std::string& nativeDir, EntryKind kind,
                                       const std::vector<std::string>& masks = {});

// The "file:" address of a native path (its bytes percent-encoded), and back.
QUrl NativeFileUrl(const std::string& native);
std::string NativeOfFileUrl(const QUrl& url);

// A native name, or a name in the settings' text, as the screen shows it.
QString ShownName(const std::string& name);

}  // namespace nv::platform
