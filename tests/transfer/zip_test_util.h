/*
 * Gives ZIP and update-list tests shared tools. RunProgramFor drives an external program and
 * reports its exit code and output, and Tree snapshots a directory as a map from relative path to
 * content, so whole trees compare in one expectation. SampleText and SampleNoise build repeatable
 * data from a seed, and RawZip lays out an archive byte by byte from RawEntry records, writing any
 * method, flags and payload unchecked.
 */
#pragma once
// Helpers of the ZIP and update-list tests: running Info-ZIP, reading trees,
// and a writer of raw archives for hand-made entries.
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "test_support.h"
#include "transfer/unzip.h"

namespace nv::ziptest {

struct RunResult {
    // Stays -1 when the program does not start or does not exit normally; out holds standard
    // output only.
    int exitCode = -1;
    QByteArray out;
};

// Runs a program with an argument list (no shell), feeding input on stdin.
inline RunResult RunProgramFor(const QString& program, const QStringList& args, const QString& dir,
                     const QByteArray& input = {}) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    RunResult r;
    if (!p.waitForStarted(10000)) return r;
    if (!input.isEmpty()) p.write(input);
    // Closing stdin lets a program that reads to end of input finish, even when no input was
    // given.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    return r;
}

// Every plain file below dir: relative path -> content.
inline std::map<std::string, std::string> Tree(const QString& dir) {
    std::map<std::string, std::string> files;
    // Only files become keys; hidden and system files are included, while empty folders leave no
    // trace.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are relative to dir and use '/', such as "doc/pics/logo.gif".
        files[QDir(dir).relativeFilePath(path).toStdString()] = test::ReadFileBytes(path.toStdString());
    }
    return files;
}

// Text that compresses, and bytes that do not.
inline std::string SampleText(std::size_t size, unsigned seed) {
    static const char* const words[] = {"cloud ", "wind ", "gust ", "dew point ", "pressure\n", "visibility ",
                                        "rain ",  "snow ", "fog ",  "thunder, ",  "sky clear.\n"};
    std::string s;
    // The seed is spread by a multiplicative hash, then a linear congruential step picks each word
    // from bits 16 and up, modulo the 11 words.
    std::uint32_t x = seed * 2654435761u + 1;
    while (s.size() < size) {
        x = x * 1103515245u + 12345u;
        s += words[(x >> 16) % 11];
    }
    // Cuts the last word, so the size is exact.
    s.resize(size);
    return s;
}

inline std::string SampleNoise(std::size_t size, unsigned seed) {
    std::string s(size, '\0');
    std::uint32_t x = seed + 7;
    for (auto& c : s) {
        // An xorshift generator with shifts 13, 17 and 5; each byte is the low byte of the state.
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    return s;
}

// An archive of raw entries (any method, compressed bytes as given).
struct RawEntry {
    std::string name;
    std::uint16_t method;
    std::uint16_t flags;
    std::string compressed;
    // Used only for the CRC and the uncompressed size; compressed is written as given.
    std::string plain;
};

inline std::string RawZip(const std::vector<RawEntry>& entries) {
    auto u16 = [](std::string& s, unsigned v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    };
    auto u32 = [&](std::string& s, std::uint32_t v) {
        u16(s, v & 0xFFFF);
        u16(s, v >> 16);
    };
    std::string out, central;
    for (const auto& e : entries) {
        const std::uint32_t crc = ZipCrc32(0, reinterpret_cast<const unsigned char*>(e.plain.data()), e.plain.size());
        // Each entry's start, written into its central directory record.
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        out += "PK\x03\x04";
        for (unsigned v : {20u, unsigned{e.flags}, unsigned{e.method}, 0u, 0x5221u}) u16(out, v);
        u32(out, crc);
        u32(out, static_cast<std::uint32_t>(e.compressed.size()));
        u32(out, static_cast<std::uint32_t>(e.plain.size()));
        u16(out, static_cast<unsigned>(e.name.size()));
        u16(out, 0);
        out += e.name + e.compressed;
        central += "PK\x01\x02";
        for (unsigned v : {20u, 20u, unsigned{e.flags}, unsigned{e.method}, 0u, 0x5221u}) u16(central, v);
        u32(central, crc);
        u32(central, static_cast<std::uint32_t>(e.compressed.size()));
        u32(central, static_cast<std::uint32_t>(e.plain.size()));
        u16(central, static_cast<unsigned>(e.name.size()));
        // Extra length, comment length, disk number and internal attributes, all zero, then zero
        // external attributes.
        for (int i = 0; i < 4; ++i) u16(central, 0);
        u32(central, 0);
        u32(central, offset);
        central += e.name;
    }
    const std::uint32_t start = static_cast<std::uint32_t>(out.size());
    out += central;
    out += "PK\x05\x06";
    for (int i = 0; i < 2; ++i) u16(out, 0);
    // Entries on this disk and in total; 16-bit counts and 32-bit sizes and offsets, with no ZIP64
    // records.
    u16(out, static_cast<unsigned>(entries.size()));
    u16(out, static_cast<unsigned>(entries.size()));
    u32(out, static_cast<std::uint32_t>(central.size()));
    u32(out, start);
    u16(out, 0);
    return out;
}

}  // namespace nv::ziptest
