// GIF encoder against giflib on a 4000x3000 map-like picture.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QRandomGenerator>

#include "gif/gifpicture.h"

#ifdef NUBIVANE_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace {

const QImage& MapPicture() {
    static const QImage img = [] {
        QImage i(4000, 3000, QImage::Format_RGB32);
        i.fill(qRgb(204, 255, 255));
        QRandomGenerator rng(1);
        for (int y = 0; y < i.height(); ++y)
            for (int x = 0; x < i.width(); ++x) {
                if ((x / 300 + y / 200) % 3 == 0) i.setPixel(x, y, qRgb(153, 204, 102));
                if (y % 97 == 0 || x % 131 == 0) i.setPixel(x, y, qRgb(0, 0, 0));
                if (rng.bounded(400) == 0) i.setPixel(x, y, qRgb(255, 0, 0));
            }
        return i;
    }();
    return img;
}

void BM_NubivaneGif(benchmark::State& state) {
    const QImage& img = MapPicture();
    for (auto _ : state) {
        nv::gif::TGifPicture gif;
        gif.Assign(&img);
        nv::gif::ByteStream out;
        out.reserve(1 << 22);
        gif.SaveToStream(out);
        benchmark::DoNotOptimize(out.data());
        state.counters["bytes"] = static_cast<double>(out.size());
    }
}
BENCHMARK(BM_NubivaneGif)->Unit(benchmark::kMillisecond);

#ifdef NUBIVANE_HAVE_GIFLIB
int WriteToVector(GifFileType* f, const GifByteType* data, int len) {
    auto* v = static_cast<std::vector<unsigned char>*>(f->UserData);
    v->insert(v->end(), data, data + len);
    return len;
}

// giflib gets the same reduced 8-bit picture, so both encode identical pixels.
void BM_Giflib(benchmark::State& state) {
    const QImage reduced = nv::gif::ReduceToColorCube(MapPicture());
    for (auto _ : state) {
        std::vector<unsigned char> out;
        out.reserve(1 << 22);
        int err = 0;
        GifFileType* f = EGifOpen(&out, WriteToVector, &err);
        ColorMapObject* map = GifMakeMapObject(256, nullptr);
        for (int i = 0; i < 256; ++i) {
            const QRgb c = reduced.color(i);
            map->Colors[i] = {static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                              static_cast<GifByteType>(qBlue(c))};
        }
        EGifPutScreenDesc(f, reduced.width(), reduced.height(), 8, 0, nullptr);
        EGifPutImageDesc(f, 0, 0, reduced.width(), reduced.height(), false, map);
        for (int y = 0; y < reduced.height(); ++y)
            EGifPutLine(f, const_cast<GifPixelType*>(reduced.constScanLine(y)), reduced.width());
        EGifCloseFile(f, &err);
        GifFreeMapObject(map);
        benchmark::DoNotOptimize(out.data());
        state.counters["bytes"] = static_cast<double>(out.size());
    }
}
BENCHMARK(BM_Giflib)->Unit(benchmark::kMillisecond);

// Our LZW encoder alone on the same reduced pixels, like for like with giflib.
void BM_NubivaneLzwOnly(benchmark::State& state) {
    const QImage reduced = nv::gif::ReduceToColorCube(MapPicture());
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < reduced.height(); ++y)
        pixels.insert(pixels.end(), reduced.constScanLine(y), reduced.constScanLine(y) + reduced.width());
    for (auto _ : state) {
        nv::gif::ByteStream out;
        out.reserve(1 << 22);
        nv::gif::EncodeLzw(pixels.data(), pixels.size(), 8, 256, out);
        benchmark::DoNotOptimize(out.data());
        state.counters["bytes"] = static_cast<double>(out.size());
    }
}
BENCHMARK(BM_NubivaneLzwOnly)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
