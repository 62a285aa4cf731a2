// Feeds arbitrary bytes to the ZIP reader: as a whole archive (directory walk
// and every entry extracted), and as the compressed data of one entry of a
// chosen method, so that every decoder sees hostile streams.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/prompter.h"
#include "transfer/unzip.h"

namespace {

std::string TempDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/unzip_fuzz_XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::string(made ? made : "/tmp") + "/";
    }();
    return dir;
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

void PutU16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void PutU32(std::string& s, std::uint32_t v) {
    PutU16(s, v & 0xFFFF);
    PutU16(s, v >> 16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static nv::platform::BatchPrompter quiet;
    nv::platform::SetCurrentPrompter(&quiet);
    const std::string dir = TempDir();
    const std::string archive = dir + "in.zip";
    const std::string out = dir + "out.bin";
    if (size > 6 && data[0] & 1) {
        // one entry: method, flags, declared size and CRC from the head, the rest as its data
        nv::ZipEntryFacts facts;
        facts.method = static_cast<std::uint16_t>(data[1] % 9);
        facts.flags = static_cast<std::uint16_t>(data[2] & 0x06);
        facts.uncompressedSize = (static_cast<std::uint32_t>(data[3]) | (data[4] << 8)) * 16u;
        facts.crc32 = data[5];
        const std::string body(reinterpret_cast<const char*>(data + 6), size - 6);
        facts.compressedSize = static_cast<std::uint32_t>(body.size());
        std::string zip = "PK\x03\x04";
        PutU16(zip, 20);
        PutU16(zip, facts.flags);
        PutU16(zip, facts.method);
        for (int i = 0; i < 2; ++i) PutU16(zip, 0);
        for (int i = 0; i < 3; ++i) PutU32(zip, 0);
        PutU16(zip, 1);
        PutU16(zip, 0);
        zip += "x" + body;
        WriteFile(archive, reinterpret_cast<const std::uint8_t*>(zip.data()), zip.size());
        nv::UnzipFile(archive, out, 0, 27, 0, facts);
        ::unlink(out.c_str());
        return 0;
    }
    WriteFile(archive, data, size);
    nv::TZipSearchRec rec;
    for (int r = nv::ZipFindFirst(archive, rec); r == 0; r = nv::ZipFindNext(rec)) {
        if (rec.nameValid) (void)nv::IsSafeZipEntryName(rec.name);
        nv::UnzipFile(archive, out, rec.attributes & 0x01, 27, rec.localHeaderOffset, rec.facts);
        ::chmod(out.c_str(), 0644);
        ::unlink(out.c_str());
    }
    nv::ZipFindClose(rec);
    return 0;
}
