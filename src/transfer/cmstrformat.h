#pragma once
// The "STR0" string-table format, shared by the build-time generator and the
// string-resource manager. Little-endian: magic, entry count, N entries of
// (identifier, text offset, text length in UTF-16 units), then the UTF-16LE texts.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nv::transfer::str0 {

inline void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline uint32_t GetU32(std::string_view s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

// UTF-8 -> UTF-16 (invalid bytes become U+FFFD).
inline std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        int n = 1;
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 6 && i + 1 < s.size()) cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F), n = 2;
        else if ((c >> 4) == 14 && i + 2 < s.size())
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F), n = 3;
        else if ((c >> 3) == 30 && i + 3 < s.size())
            cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F), n = 4;
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

using Entries = std::vector<std::pair<int32_t, std::u16string>>;

// Builds a table; the entries are sorted by identifier here.
inline std::string Encode(Entries entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out = "STR0";
    PutU32(out, static_cast<uint32_t>(entries.size()));
    uint32_t offset = 8 + 12 * static_cast<uint32_t>(entries.size());
    for (const auto& [id, text] : entries) {
        PutU32(out, static_cast<uint32_t>(id));
        PutU32(out, offset);
        PutU32(out, static_cast<uint32_t>(text.size()));
        offset += 2 * static_cast<uint32_t>(text.size());
    }
    for (const auto& e : entries)
        for (char16_t u : e.second) {
            out.push_back(static_cast<char>(u & 0xFF));
            out.push_back(static_cast<char>(u >> 8));
        }
    return out;
}

// Checks magic, sorting and bounds; a table that fails is not used at all.
inline bool Valid(std::string_view blob) {
    if (blob.size() < 8 || blob.substr(0, 4) != "STR0") return false;
    const uint64_t n = GetU32(blob, 4);
    if (8 + 12 * n > blob.size()) return false;
    int64_t previous = INT64_MIN;
    for (uint64_t i = 0; i < n; ++i) {
        const size_t at = static_cast<size_t>(8 + 12 * i);
        const int32_t id = static_cast<int32_t>(GetU32(blob, at));
        const uint64_t off = GetU32(blob, at + 4), len = GetU32(blob, at + 8);
        if (id <= previous || off + 2 * len > blob.size()) return false;
        previous = id;
    }
    return true;
}

}  // namespace nv::transfer::str0
