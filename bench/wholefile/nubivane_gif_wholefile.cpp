// "enc in.raw width height out.gif": a raw picture (768 bytes of palette, then
// width x height colour indices) written as a GIF; "dec in.gif out.raw": the
// indices of a GIF's first frame written out. The task of giflib_gif_wholefile.c.
#include <QFile>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gif/gifpicture.h"

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "enc" && argc == 6) {
        QFile in(argv[2]);
        const int w = std::atoi(argv[3]), h = std::atoi(argv[4]);
        if (!in.open(QIODevice::ReadOnly) || in.size() != 768 + static_cast<qint64>(w) * h) return 1;
        const uchar* raw = in.map(0, in.size());
        if (!raw) return 1;
        // The pixels as they lie in the file, without a copy.
        QImage picture(raw + 768, w, h, w, QImage::Format_Indexed8);
        QList<QRgb> table;
        for (int i = 0; i < 256; ++i) table.append(qRgb(raw[3 * i], raw[3 * i + 1], raw[3 * i + 2]));
        picture.setColorTable(table);
        try {
            nv::gif::SaveImageAsGif(picture, argv[5]);
        } catch (const nv::gif::GIFException& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (mode == "dec" && argc == 4) {
        nv::gif::TGifPicture gif;
        try {
            gif.LoadFromFile(argv[2]);
        } catch (const nv::gif::GIFException& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        if (gif.Images.empty()) return 1;
        const auto& data = gif.Images[0]->Data;
        QFile out(argv[3]);
        if (!out.open(QIODevice::WriteOnly)) return 1;
        return out.write(reinterpret_cast<const char*>(data.data()), static_cast<qint64>(data.size())) ==
                       static_cast<qint64>(data.size())
                   ? 0
                   : 1;
    }
    std::fprintf(stderr, "usage: %s enc in.raw width height out.gif | dec in.gif out.raw\n", argv[0]);
    return 2;
}
