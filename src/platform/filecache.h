#pragma once
// A binary cache of what was parsed from a source file, kept beside it as
// "<source>.cache". It is used only while it matches the source byte for byte
// (size, modification time and checksum of the source, and its own format
// version and checksum); otherwise the caller parses anew and writes it again
// (through a temporary file and a rename, so that no reader sees half of it).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QImage;

namespace nv::platform {

// The whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& nativePath, std::string& bytes);

// Whether a save waits until its data are on the device before the rename:
// for files that hold what the user made (settings, climate file), so that a
// crash leaves the old file or the new one, never an empty one.
enum class SaveSync { No, Yes };
// Who may read a file that a save creates: a file holding a secret is its
// owner's alone. An existing file keeps its permissions either way.
enum class NewFileAccess { Everyone, OwnerOnly };
// The file a save replaces: the target of a symbolic link, so that the link stays.
std::string SaveTarget(const std::string& path);
// Writes the file through a temporary file beside it and a rename: a reader
// sees the old contents or the new ones whole. Every write and the close are
// checked before the rename; when one fails (a full disk), the old file stays
// as it was, the temporary file goes, and error (when given) says why. A
// symbolic link keeps pointing at the file it names; an existing file keeps
// its permissions. Temporary files of the same file that saves of ended
// processes left ("<file>.sv<pid>_<n>", "<file>.tmp<pid>-<n>") go first.
bool SaveFileAtomically(const std::string& nativePath, const std::string& bytes, std::string* error = nullptr,
                        SaveSync sync = SaveSync::No, NewFileAccess access = NewFileAccess::Everyone);
// The file holds bytes afterwards: saved as above, or left as it is when it
// holds them already. False when writing failed.
bool WriteFileIfChanged(const std::string& nativePath, const std::string& bytes, std::string* error = nullptr);
// Appends bytes to the file (made when missing), every write checked. When
// that fails, the file is cut back to what it held before (unless another
// process appended meanwhile) and error says why.
bool AppendFileChecked(const std::string& nativePath, const std::string& bytes, std::string* error = nullptr);
// Appends to a log file kept to a bounded size: a log that holds maxBytes or more is first
// renamed to "<file>.1" (replacing the one before), so that the two stay near twice that.
// Failure as AppendFileChecked.
bool AppendLogBounded(const std::string& nativePath, const std::string& bytes, std::int64_t maxBytes,
                      std::string* error = nullptr);
// Makes the folders above nativePath that are missing; false (error saying
// why, such as a full disk) when one cannot be made.
bool MakeParentFolder(const std::string& nativePath, std::string* error = nullptr);
// The picture in format ("BMP", "PNG", ...), saved as SaveFileAtomically does.
bool SaveImageAtomically(const QImage& image, const std::string& nativePath, const char* format,
                         std::string* error = nullptr);
// The start of the name of a download's temporary file, which goes on with
// the process number, "-", a random tag and ".tmp".
inline constexpr const char* kDownloadTemporaryPrefix = "~nubivane";
// Writes all size bytes at the descriptor's position; false (errno set) when a write failed.
bool WriteAllAt(int fd, const char* data, std::size_t size);
// Whether no process of that number runs on this machine (one of another user still counts).
bool ProcessGone(long pid);
// Removes, from dir, the temporary files of saves whose process is gone:
// "<name>.sv<pid>_<n>" of the saves above, "<name>.tmp<pid>-<n>" of the
// picture writer, "<name>.srv<pid>" of a server copy and the downloads'
// "~nubivane<pid>-<tag>.tmp"; nothing else, whatever its name. A run calls
// it before it writes there.
void RemoveLeftoversOfDeadRuns(const std::string& nativeDir);
// The same beside one file: only those temporary files of that file, so that
// each write of a file clears what a killed write of it left, wherever it lies.
void RemoveLeftoversOf(const std::string& nativeTarget);

// The payload cached for the source file as it is now, or false. Temporary
// files of the cache that ended processes left go, as a save clears them.
bool ReadFileCache(const std::string& sourcePath, std::string_view kind, std::uint32_t version, std::string& payload);
// Best effort: a directory that cannot take the file leaves no cache.
void WriteFileCache(const std::string& sourcePath, std::string_view kind, std::uint32_t version,
                    const std::string& sourceBytes, const std::string& payload);

// Fields of a payload, little-endian, strings with their length.
class CacheWriter {
public:
    void U32(std::uint32_t v);
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F64(double v);
    void Str(std::string_view s);
    void Doubles(const std::vector<double>& v);
    const std::string& Bytes() const { return out_; }

private:
    std::string out_;
};

class CacheReader {
public:
    explicit CacheReader(std::string_view in) : in_(in) {}
    std::uint32_t U32();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    double F64();
    std::string Str();
    // A string's bytes inside the payload, valid while the payload is.
    std::string_view View();
    std::vector<double> Doubles();
    // False once a read ran past the end.
    bool Ok() const { return ok_; }
    bool AtEnd() const { return ok_ && pos_ == in_.size(); }

private:
    std::string_view in_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace nv::platform
