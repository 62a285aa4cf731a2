// The task of giflib_gif_wholefile.c through the routines the program itself writes
// and reads its GIF pictures with (the map batch's and the windows' path, Qt's
// picture library loaded): "enc in.raw width height out.gif" hands the 8-bit picture
// (768 bytes of palette, then width x height colour indices) as a picture to
// SaveImageAsGif; "dec in.gif out.raw" reads the file with DecodeGifFile and writes
// the indices of the picture it gives.
#include <fcntl.h>
#include <unistd.h>

#include <QImage>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gif/gifpicture.h"

namespace {

bool ReadAll(int fd, unsigned char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t r = ::read(fd, p, n);
        if (r <= 0) return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

bool WriteAll(int fd, const unsigned char* p, std::size_t n) {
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
    unsigned char palette[768];
    if (!ReadAll(fd, palette, sizeof palette)) return 1;
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i) table.append(qRgb(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]));
    // An 8-bit picture lies where the codec's colour reduction puts the ones it makes.
    QImage picture = nv::gif::NewPicture(w, h, QImage::Format_Indexed8);
    if (picture.isNull()) return 1;
    for (int y = 0; y < h; ++y)
        if (!ReadAll(fd, picture.scanLine(y), static_cast<std::size_t>(w))) return 1;
    ::close(fd);
    picture.setColorTable(table);
    nv::gif::SaveImageAsGif(picture, outPath);
    return 0;
}

int Decode(const char* inPath, const char* outPath) {
    const QImage picture = nv::gif::DecodeGifFile(inPath);
    if (picture.format() != QImage::Format_Indexed8) return 1;
    const int fd = ::open(outPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return 1;
    const std::size_t w = static_cast<std::size_t>(picture.width());
    bool ok = true;
    if (static_cast<std::size_t>(picture.bytesPerLine()) == w) {
        ok = WriteAll(fd, picture.constBits(), w * static_cast<std::size_t>(picture.height()));
    } else {
        for (int y = 0; y < picture.height() && ok; ++y) ok = WriteAll(fd, picture.constScanLine(y), w);
    }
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
