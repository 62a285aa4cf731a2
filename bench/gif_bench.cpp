// GIF encoder and decoder against giflib on 4000x3000 pictures, and the colour
// reductions.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QRandomGenerator>
#include <array>
#include <cstring>

#include "gif/colorreduce.h"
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

// ---- Decoding ----------------------------------------------------------------------

// 0: map-like, 1: noisy (every pixel random, the table clears often), 2: map-like interlaced.
const nv::gif::ByteStream& EncodedPicture(int kind) {
    static nv::gif::ByteStream cache[3];
    nv::gif::ByteStream& out = cache[kind];
    if (out.empty()) {
        QImage img;
        if (kind == 1) {
            img = QImage(4000, 3000, QImage::Format_RGB32);
            QRandomGenerator rng(3);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, rng.generate() | 0xFF000000u);
        } else {
            img = MapPicture();
        }
        nv::gif::TGifPicture gif;
        gif.Assign(&img);
        if (kind == 2) {
            // Interlacing is kept only without a local table.
            for (int i = 0; i < gif.Images[0]->ColorMap.Count(); ++i) gif.Header.ColorMap.Add(gif.Images[0]->ColorMap[i]);
            gif.Images[0]->ColorMap.Clear();
            gif.Images[0]->Packed |= 0x40;
        }
        gif.SaveToStream(out);
    }
    return out;
}

void BM_NubivaneDecode(benchmark::State& state) {
    const nv::gif::ByteStream& bytes = EncodedPicture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        nv::gif::TGifPicture gif;
        nv::gif::GifInputStream in(bytes);
        gif.LoadFromStream(in);
        benchmark::DoNotOptimize(gif.Images[0]->Data.data());
    }
}
BENCHMARK(BM_NubivaneDecode)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

#ifdef NUBIVANE_HAVE_GIFLIB
struct ReadSource {
    const nv::gif::ByteStream* bytes;
    std::size_t pos = 0;
};

int ReadFromVector(GifFileType* f, GifByteType* data, int len) {
    auto* src = static_cast<ReadSource*>(f->UserData);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(len), src->bytes->size() - src->pos);
    std::memcpy(data, src->bytes->data() + src->pos, n);
    src->pos += n;
    return static_cast<int>(n);
}

void BM_GiflibDecode(benchmark::State& state) {
    const nv::gif::ByteStream& bytes = EncodedPicture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ReadSource src{&bytes};
        int err = 0;
        GifFileType* f = DGifOpen(&src, ReadFromVector, &err);
        if (!f || DGifSlurp(f) != GIF_OK) state.SkipWithError("giflib failed");
        if (f) benchmark::DoNotOptimize(f->SavedImages[0].RasterBits);
        DGifCloseFile(f, &err);
    }
}
BENCHMARK(BM_GiflibDecode)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
#endif

// ---- Colour reduction -------------------------------------------------------------

void BM_ReduceColors(benchmark::State& state) {
    const QImage& img = MapPicture();
    const int mode = static_cast<int>(state.range(0));
    const int dither = static_cast<int>(state.range(1));
    for (auto _ : state) {
        const QImage out = nv::gif::ReduceColors(img, mode, dither, 8, nullptr);
        benchmark::DoNotOptimize(out.constBits());
    }
}
// The per-component table loop the writer used before ReduceColors, as the yardstick.
void BM_CubeTableLoop(benchmark::State& state) {
    const QImage& img = MapPicture();
    std::array<std::uint8_t, 256> level{};
    for (int c = 0; c < 256; ++c) level[static_cast<size_t>(c)] = static_cast<std::uint8_t>(nv::gif::CubeLevel(c));
    for (auto _ : state) {
        const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
        QImage out(rgb.width(), rgb.height(), QImage::Format_Indexed8);
        for (int y = 0; y < rgb.height(); ++y) {
            const QRgb* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            uchar* dst = out.scanLine(y);
            for (int x = 0; x < rgb.width(); ++x)
                dst[x] = static_cast<uchar>(36 * level[qRed(src[x])] + 6 * level[qGreen(src[x])] + level[qBlue(src[x])]);
        }
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_CubeTableLoop)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ReduceColors)->Args({6, 0})->Args({6, 1})->Args({7, 0})->Args({7, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
