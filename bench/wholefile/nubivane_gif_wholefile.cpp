// "enc in.raw width height out.gif": a raw picture (768 bytes of palette, then
// width x height colour indices) written as a GIF; "dec in.gif out.raw": the
// indices of a GIF's first frame written out. The task of giflib_gif_wholefile.c,
// through the codec's own model and file routines on raw indices, which need no Qt.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "gif/gifpicture.h"

namespace {

bool ReadAll(int fd, std::uint8_t* p, std::size_t n) {
    while (n > 0) {
        const ssize_t r = ::read(fd, p, n);
        if (r <= 0) return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

bool WriteAll(int fd, const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

int Encode(const char* inPath, int w, int h, const char* outPath) {
    const int fd = ::open(inPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0 || w <= 0 || h <= 0) return 1;
    nv::gif::TGifPicture gif;
    gif.Images.push_back(std::make_unique<nv::gif::TGIFSubImage>(&gif));
    nv::gif::TGIFSubImage& sub = *gif.Images.back();
    sub.SetSize(w, h);
    std::uint8_t palette[768];
    // The pixels go straight into the sub-image.
    if (!ReadAll(fd, palette, sizeof palette) || !ReadAll(fd, sub.Data.data(), sub.Data.size())) return 1;
    ::close(fd);
    for (int i = 0; i < 256; ++i) sub.ColorMap.Add({palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]});
    gif.SaveToFile(outPath);
    return 0;
}

int Decode(const char* inPath, const char* outPath) {
    nv::gif::TGifPicture gif;
    gif.LoadFromFile(inPath);
    if (gif.Images.empty()) return 1;
    const nv::gif::PixelBuffer& data = gif.Images[0]->Data;
    const int fd = ::open(outPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return 1;
    const bool ok = WriteAll(fd, data.data(), data.size());
    return ::close(fd) == 0 && ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "enc" && argc == 6) return Encode(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
        if (mode == "dec" && argc == 4) return Decode(argv[2], argv[3]);
    } catch (const nv::gif::GIFException& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: %s enc in.raw width height out.gif | dec in.gif out.raw\n", argv[0]);
    return 2;
}
