// GIF encoder and decoder against giflib on 4000x3000 pictures, and the colour
// reductions.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>
#include <QRandomGenerator>
#include <array>
#include <cstring>

#include "gif/colorreduce.h"
#include "gif/gifpicture.h"

#ifdef NUBIVANE_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace {

// Built once on first call and identical on every run because the generator is seeded. It is pale
// cyan with green blocks where (x/300 + y/200) mod 3 is 0, black lines on every 97th row and 131st
// column, and about one pixel in 400 red, drawn last. Example: (300, 400) gives 1 + 2 = 3, so it
// is green.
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

// The 8-bit pictures both encoders are handed: 0 the reduced map-like picture, 1 noise
// (every index random, the table clears often).
const QImage& IndexedPicture(int kind) {
    // Both pictures are built on first use and kept. The noise picture starts from the reduced
    // map, so it keeps that palette and format. It then overwrites every index with a random byte
    // from a fixed seed.
    static const QImage pictures[2] = {nv::gif::ReduceToColorCube(MapPicture()), [] {
                                           QImage noise = nv::gif::ReduceToColorCube(MapPicture());
                                           QRandomGenerator rng(5);
                                           for (int y = 0; y < noise.height(); ++y) {
                                               uchar* row = noise.scanLine(y);
                                               for (int x = 0; x < noise.width(); ++x) row[x] = static_cast<uchar>(rng.bounded(256));
                                           }
                                           return noise;
                                       }()};
    return pictures[kind];
}

// Handed the same 8-bit picture as giflib below; the reduction has rows of its own.
void BM_NubivaneGif(benchmark::State& state) {
    // state.range(0) picks the picture, 0 or 1, as registered below.
    const QImage& img = IndexedPicture(static_cast<int>(state.range(0)));
    // Each iteration encodes into a new picture object and a new stream with 4 MiB (1 << 22)
    // reserved up front. The bytes counter is overwritten each time, so it ends with the last
    // size.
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
BENCHMARK(BM_NubivaneGif)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

#ifdef NUBIVANE_HAVE_GIFLIB
// giflib's write callback. It appends each chunk to the vector given to EGifOpen as user data and
// reports every byte as written.
int WriteToVector(GifFileType* f, const GifByteType* data, int len) {
    auto* v = static_cast<std::vector<unsigned char>*>(f->UserData);
    v->insert(v->end(), data, data + len);
    return len;
}

// giflib gets the same reduced 8-bit picture, so both encode identical pixels.
void BM_Giflib(benchmark::State& state) {
    // Copies all 256 palette entries into a colour map. It then writes a screen descriptor with
    // colour resolution 8 and no global map, and an image descriptor that carries the map as a
    // local table without interlace. Every row follows in order, and the map is freed only after
    // the file is closed.
    const QImage& reduced = IndexedPicture(static_cast<int>(state.range(0)));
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
BENCHMARK(BM_Giflib)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Our LZW encoder alone on the same reduced pixels, like for like with giflib.
void BM_NubivaneLzwOnly(benchmark::State& state) {
    // The rows are gathered into one contiguous buffer before timing, so only the EncodeLzw call
    // itself is measured.
    const QImage& reduced = IndexedPicture(static_cast<int>(state.range(0)));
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
BENCHMARK(BM_NubivaneLzwOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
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

// The encoding happens in the first call, before the loop. Each iteration decodes the cached bytes
// into a new picture through a new input stream.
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
// A read position into one cached byte stream, handed to giflib as user data.
struct ReadSource {
    const nv::gif::ByteStream* bytes;
    std::size_t pos = 0;
};

// giflib's read callback. It copies up to len bytes from the current position, fewer near the end,
// and advances the position. It returns the count copied, which is 0 once the stream is used up.
int ReadFromVector(GifFileType* f, GifByteType* data, int len) {
    auto* src = static_cast<ReadSource*>(f->UserData);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(len), src->bytes->size() - src->pos);
    std::memcpy(data, src->bytes->data() + src->pos, n);
    src->pos += n;
    return static_cast<int>(n);
}

// A new reader from position 0 each iteration. A failed open or read marks the run as errored. The
// first image's raster is touched only when the file opened.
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

// ---- Whole process ----------------------------------------------------------------
// One run of ours and one of giflib's per iteration, on the same files, the order
// changing from pair to pair: 8-bit pixels with a 256-colour palette to a GIF file
// (encode) and a GIF file to its 8-bit pixels (decode, of the file our encoder wrote).
// Ours is either the program's own picture path (nubivane_gif_picture: Qt's picture
// library loaded, SaveImageAsGif and DecodeGifFile) or the codec on raw indices
// (nubivane_gif_wholefile). The counters: the medians of the wall times, "ratio" the
// median of the pairs' ratios ours/giflib, "cpu_ratio" the same of user plus system time.
#if defined(NUBIVANE_HAVE_GIFLIB) && defined(NUBIVANE_WHOLEFILE_DIR)
struct RunTimes {
    // -1 in both fields marks a run that could not be spawned or waited for, or that did not exit
    // with status 0.
    double wall = -1, cpu = -1;
};

// Spawns args[0] by path with this process's environment and waits with wait4 to collect the
// child's resource usage. Wall time runs from just before the spawn to the end of the wait. CPU
// time is user plus system, for example 1 s 200000 µs user and 0 s 300000 µs system give 1.5 s.
// argv points into args, so args must outlive the spawn.
RunTimes Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return {};
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return {};
    RunTimes t;
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return t;
}

// Sorts a copy; an empty list gives 0 instead of an index past the end. An even count averages the
// two middle values, so {1, 2, 3, 4} gives 2.5.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return 0;
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The raw input of a kind (0 map-like, 1 noisy), written once per run into a
// directory of this run.
std::string WholeFileInput(int kind) {
    static QTemporaryDir dir;
    const std::string raw = dir.path().toStdString() + (kind == 0 ? "/map.raw" : "/noisy.raw");
    if (!QFile::exists(QString::fromStdString(raw))) {
        std::string bytes(768 + 4000 * 3000, '\0');
        if (kind == 0) {
            const QImage reduced = nv::gif::ReduceToColorCube(MapPicture());
            for (int i = 0; i < 256 && i < reduced.colorCount(); ++i) {
                bytes[3 * i] = static_cast<char>(qRed(reduced.color(i)));
                bytes[3 * i + 1] = static_cast<char>(qGreen(reduced.color(i)));
                bytes[3 * i + 2] = static_cast<char>(qBlue(reduced.color(i)));
            }
            // Each row is copied separately at its offset of 768 + y * 4000 instead of copying the
            // image memory in one piece.
            for (int y = 0; y < 3000; ++y) std::memcpy(&bytes[768 + y * 4000], reduced.constScanLine(y), 4000);
        } else {
            QRandomGenerator rng(5);
            for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(rng.bounded(256));
        }
        QFile f(QString::fromStdString(raw));
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    return raw;
}

// The arguments are kind, decode and the picture path. Before timing, the raw-index program
// encodes the input into raw + ".gif". That file is the decode input for every pair, and the step
// fails early if the input is unusable.
void BM_WholeProcess(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const bool decode = state.range(1) == 1;
    const bool picturePath = state.range(2) == 1;
    const std::string dir = NUBIVANE_WHOLEFILE_DIR;
    const std::string ours = dir + (picturePath ? "/nubivane_gif_picture" : "/nubivane_gif_wholefile");
    const std::string peer = dir + "/giflib_gif_wholefile";
    const std::string raw = WholeFileInput(kind);
    const std::string gif = raw + ".gif";
    if (raw.empty() || Run({dir + "/nubivane_gif_wholefile", "enc", raw, "4000", "3000", gif}).wall < 0) {
        state.SkipWithError("cannot prepare the input");
        return;
    }
    const std::string out = raw + ".out";
    auto task = [&](const std::string& program) {
        return decode ? Run({program, "dec", gif, out}) : Run({program, "enc", raw, "4000", "3000", out});
    };
    std::vector<double> a, b, ratio, cpuRatio;
    for (auto _ : state) {
        // Ours goes first when an even number of pairs has finished, so the order alternates from
        // pair to pair.
        const bool oursFirst = a.size() % 2 == 0;
        const RunTimes first = task(oursFirst ? ours : peer);
        const RunTimes second = task(oursFirst ? peer : ours);
        const RunTimes& t1 = oursFirst ? first : second;
        const RunTimes& t2 = oursFirst ? second : first;
        if (t1.wall < 0 || t2.wall < 0) {
            state.SkipWithError("a program failed");
            return;
        }
        a.push_back(t1.wall);
        b.push_back(t2.wall);
        ratio.push_back(t1.wall / t2.wall);
        // The CPU ratio is 0 when giflib's child reports no CPU time, which avoids a division by
        // zero.
        cpuRatio.push_back(t2.cpu > 0 ? t1.cpu / t2.cpu : 0);
    }
    // The medians are taken over per-pair values, so "ratio" is the median of the ratios, not the
    // quotient of the two time medians.
    state.counters["ours_ms"] = Median(a) * 1000;
    state.counters["giflib_ms"] = Median(b) * 1000;
    state.counters["ratio"] = Median(ratio);
    state.counters["cpu_ratio"] = Median(cpuRatio);
}
// kind (0 map-like, 1 noisy), task (0 encode, 1 decode), ours (0 codec on raw indices, 1 the program's picture path)
BENCHMARK(BM_WholeProcess)
    ->ArgsProduct({{0, 1}, {0, 1}, {1, 0}})
    ->ArgNames({"kind", "decode", "picture"})
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
