/*
 * Converts between Windows-1252 bytes and QString, using a table for the 0x80..0x9F range; every
 * other byte maps to the code point of the same value. ShownText reads text that may mix both
 * encodings by splitting it into words at spaces and slashes. It classes each word as plain ASCII,
 * surely Windows-1252, surely UTF-8, or either, and decodes each word by its class.
 */
#include "platform/cp1252.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/paths.h"

namespace nv::platform {

namespace {
// 0x80..0x9F; 0 marks the five unassigned bytes, which map to themselves.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

QString FromCp1252(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char c : bytes) {
        char16_t u = c;
        // Bytes outside 0x80..0x9F, and the unassigned bytes inside it, keep their own value as
        // the code point.
        if (c >= 0x80 && c <= 0x9F && kHigh[c - 0x80] != 0) u = kHigh[c - 0x80];
        out.append(QChar(u));
    }
    return out;
}

std::string ToCp1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (QChar qc : text) {
        const char16_t u = qc.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        // A character with no byte becomes '?'; code point 0x80+i of an unassigned slot maps back
        // to byte 0x80+i, so such bytes survive a round trip.
        char mapped = '?';
        for (size_t i = 0; i < kHigh.size(); ++i) {
            if (kHigh[i] == u || (kHigh[i] == 0 && u == 0x80 + i)) {
                mapped = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.push_back(mapped);
    }
    return out;
}

namespace {

enum class WordKind { Ascii, Cp1252, Either, Utf8 };

WordKind KindOf(std::string_view word) {
    bool beyondAscii = false;
    for (unsigned char c : word) beyondAscii = beyondAscii || c >= 0x80;
    if (!beyondAscii) return WordKind::Ascii;
    // High bytes that do not form valid UTF-8 can only be read as Windows-1252.
    if (!IsValidUtf8(word)) return WordKind::Cp1252;
    const QString text = QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
    const std::string back = ToCp1252(text);
    // Valid UTF-8 whose characters all convert to Windows-1252 without adding a '?' could be
    // either encoding; one extra '?' shows a character only UTF-8 can carry.
    return std::count(back.begin(), back.end(), '?') == text.count('?') ? WordKind::Either : WordKind::Utf8;
}

}  // namespace

QString ShownText(std::string_view text) {
    struct Word {
        std::size_t from, size;
        WordKind kind;
    };
    std::vector<Word> words;
    // The bound includes text.size(), so a trailing separator yields a final empty word: "a/"
    // gives "a" and "", and empty text gives one empty word.
    for (std::size_t from = 0; from <= text.size();) {
        std::size_t end = text.find_first_of(" /\\", from);
        if (end == std::string_view::npos) end = text.size();
        words.push_back({from, end - from, KindOf(text.substr(from, end - from))});
        from = end + 1;
    }
    // A word that may be either is UTF-8 when the next sure word on either side is.
    const auto nextSure = [&words](std::size_t i, int step) {
        // Starts at i itself and skips ASCII and either-words; running off the end returns Ascii,
        // meaning there is no sure word on that side.
        for (auto k = static_cast<std::ptrdiff_t>(i); k >= 0 && k < static_cast<std::ptrdiff_t>(words.size()); k += step)
            if (words[static_cast<std::size_t>(k)].kind == WordKind::Cp1252 ||
                words[static_cast<std::size_t>(k)].kind == WordKind::Utf8)
                return words[static_cast<std::size_t>(k)].kind;
        return WordKind::Ascii;
    };
    QString out;
    std::size_t at = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const Word& w = words[i];
        out += FromCp1252(text.substr(at, w.from - at));  // the separator before it
        const std::string_view word = text.substr(w.from, w.size);
        // An either-word with no sure UTF-8 word on either side, including one with no sure word
        // at all, is decoded as Windows-1252.
        const bool utf8 = w.kind == WordKind::Utf8 ||
                          (w.kind == WordKind::Either && (nextSure(i, -1) == WordKind::Utf8 || nextSure(i, 1) == WordKind::Utf8));
        out += utf8 ? QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size())) : FromCp1252(word);
        at = w.from + w.size;
    }
    return out;
}

}  // namespace nv::platform
