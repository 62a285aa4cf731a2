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

namespace nv::platform {

// The whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& nativePath, std::string& bytes);
// Writes the file through a temporary file and a rename: a reader sees the old
// contents or the new ones whole. False (the old file kept) when that failed.
bool SaveFileAtomically(const std::string& nativePath, const std::string& bytes);
// The file holds bytes afterwards: saved as above, or left as it is when it
// holds them already. False when writing failed.
bool WriteFileIfChanged(const std::string& nativePath, const std::string& bytes);

// The payload cached for the source file as it is now, or false.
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
