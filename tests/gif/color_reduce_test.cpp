/*
 * Checks the colour reduction of the gif library: the fixed lookups (colour cube, monochrome, grey
 * scale, nearest-colour cache), the error-diffusion ditherers, and ReduceColors, which takes a
 * source image, a reduction mode, a ditherer kind, a bit depth and an optional palette. Helpers
 * build flat and noisy test pictures and measure PSNR against the source. Each mode and ditherer
 * is checked against per-pixel lookups, a hand-worked dithering and ImageMagick's output. The BMP
 * bytes written by TDIBWriter are then read back by Qt and PIL. Two tests run convert and python3
 * with PIL, and they fail rather than skip when these are missing.
 */
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

#include "gif/colorreduce.h"
#include "gif/gifpicture.h"
#include "platform/process.h"
#include "test_support.h"

using namespace nv::gif;

namespace {

// Solid image of one colour, used where every pixel should map to the same entry or where the mean
// of a dithered area is checked.
QImage Flat(int w, int h, QRgb c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Smooth sine, cosine and ramp gradients across the three channels plus small noise give many
// distinct colours, and the fixed seed 11 makes every run produce the same picture.
QImage PhotoLike(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(11);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double fx = static_cast<double>(x) / w, fy = static_cast<double>(y) / h;
            const int r = static_cast<int>(255 * (0.5 + 0.5 * std::sin(6 * fx + 2 * fy)));
            const int g = static_cast<int>(255 * fy * (1 - fx * 0.5));
            const int b = static_cast<int>(255 * (0.5 + 0.5 * std::cos(9 * fx * fy)));
            // bounded(9) yields 0..8, so n lies in -4..4; the clamps below keep each channel
            // inside 0..255 after the noise is added.
            const int n = static_cast<int>(rng.bounded(9)) - 4;
            img.setPixel(x, y, qRgb(std::clamp(r + n, 0, 255), std::clamp(g + n, 0, 255), std::clamp(b + n, 0, 255)));
        }
    return img;
}

// Peak signal-to-noise ratio in dB between two images of the same size; both are converted to
// RGB32 so indexed results are compared by colour, not by index.
double Psnr(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            const double dr = qRed(p) - qRed(q), dg = qGreen(p) - qGreen(q), db = qBlue(p) - qBlue(q);
            sum += dr * dr + dg * dg + db * db;
        }
    // The squared error is averaged over all three channels of every pixel.
    const double mse = sum / (3.0 * x.width() * x.height());
    // The 1e-9 floor keeps identical images from dividing by zero; they then score about 138 dB,
    // since 10 * log10(65025 / 1e-9) is roughly 138.
    return 10 * std::log10(255.0 * 255.0 / std::max(mse, 1e-9));
}

}  // namespace

TEST(ColorReduce, LookupsAtTheirBoundaries) {
    struct Case {
        const char* name;
        std::unique_ptr<TColorLookup> lookup;
        int r, g, b, index, out;
    };
    std::vector<Case> cases;
    // The maker is called here so each case owns its own lookup; index is the expected entry and
    // out the expected red and blue result for the grey input.
    auto add = [&](const char* n, auto make, int r, int g, int b, int index, int out) {
        cases.push_back(Case{n, make(), r, g, b, index, out});
    };
    auto cube = [] { return std::make_unique<TNetscapeColorLookup>(); };
    auto mono = [] { return std::make_unique<TMonochromeLookup>(); };
    auto grey = [] { return std::make_unique<TGrayScaleLookup>(); };
    // For a grey level the cube index is level * 36 + level * 6 + level = level * 43 and the
    // output is level * 51, so level 4 gives 172 and 204 and level 5 gives 215 and 255; 229 lies
    // below the midpoint 229.5 and stays at level 4, while 230 moves up.
    add("cube 229 stays at level 4", cube, 229, 229, 229, 4 * 43, 204);
    add("cube 230 takes level 5", cube, 230, 230, 230, 215, 255);
    add("cube 251", cube, 251, 251, 251, 215, 255);
    add("cube 252", cube, 252, 252, 252, 215, 255);
    add("cube 50", cube, 50, 50, 50, 43, 51);
    add("cube 25 rounds down", cube, 25, 25, 25, 0, 0);
    // The monochrome lookup splits at 128: 127 goes to entry 0 (black) and 128 to entry 1 (white).
    add("mono 127", mono, 127, 127, 127, 0, 0);
    add("mono 128", mono, 128, 128, 128, 1, 255);
    add("grey red", grey, 255, 0, 0, 76, 76);
    add("grey green", grey, 0, 255, 0, 149, 149);
    add("grey blue", grey, 0, 0, 255, 28, 28);
    add("grey white", grey, 255, 255, 255, 255, 255);
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        int r = -1, g = -1, b = -1;
        EXPECT_EQ(c.lookup->Lookup(c.r, c.g, c.b, r, g, b), c.index);
        EXPECT_EQ(r, c.out);
        EXPECT_EQ(b, c.out);
    }

    // Nearest colour: the first entry with the smallest distance wins, and a whole 5-5-5 cell shares it.
    TFastColorLookup fast({qRgb(0, 0, 0), qRgb(100, 100, 100), qRgb(100, 100, 100), qRgb(90, 110, 100)});
    int r, g, b;
    // Entries 1 and 2 hold the same grey, so the exact match returns the lower index, 1.
    EXPECT_EQ(fast.Lookup(100, 100, 100, r, g, b), 1);
    EXPECT_EQ(fast.Lookup(97, 109, 100, r, g, b), 3);
    // 97 and 98 share their top five bits (12), as do 109 and 110 (13) and 100 and 102 (12), so
    // both inputs fall into one cached cell.
    EXPECT_EQ(fast.Lookup(98, 110, 102, r, g, b), 3);  // same cell as the one before
    EXPECT_EQ(fast.Lookup(30, 20, 20, r, g, b), 0);
}

TEST(ColorReduce, NoDiffusionEqualsAPlainLookup) {
    const QImage src = PhotoLike(37, 23);
    // Ditherer kind 0 means no diffusion, so each output index must equal a plain lookup of its
    // source pixel; modes other than 4, 5 and 6 are checked with a nearest-colour lookup over the
    // output's own table.
    for (int mode : {1, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(mode);
        const QImage out = ReduceColors(src, mode, 0, 8, nullptr);
        ASSERT_EQ(out.format(), QImage::Format_Indexed8);
        ASSERT_EQ(out.colorCount(), 256);
        // The same lookup per pixel, whatever the scan order.
        std::unique_ptr<TColorLookup> lookup;
        if (mode == 4)
            lookup = std::make_unique<TMonochromeLookup>();
        else if (mode == 5)
            lookup = std::make_unique<TGrayScaleLookup>();
        else if (mode == 6)
            lookup = std::make_unique<TNetscapeColorLookup>();
        else
            lookup = std::make_unique<TFastColorLookup>(out.colorTable());
        int r, g, b;
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x) {
                const QRgb p = src.pixel(x, y);
                ASSERT_EQ(out.pixelIndex(x, y), lookup->Lookup(qRed(p), qGreen(p), qBlue(p), r, g, b)) << x << "," << y;
            }
    }
    // The writer's default road is mode 6 without diffusion.
    EXPECT_EQ(ReduceToColorCube(src), ReduceColors(src, 6, 0, 8, nullptr));
}

TEST(ColorReduce, DitherersKeepTheMeanOfAFlatArea) {
    const QImage grey = Flat(256, 256, qRgb(100, 100, 100));
    for (int kind = 1; kind <= 6; ++kind) {
        SCOPED_TRACE(kind);
        // A flat 100 lies between the first two greys, 0 and 128, so every ditherer kind may mix
        // only entries 0 and 1, and their average must stay within 2 of 100.
        const QImage out = ReduceColors(grey, 3, kind, 8, nullptr);  // greys 0, 128, 192, 255
        ASSERT_FALSE(out.isNull());
        double sum = 0;
        std::set<int> used;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                sum += qRed(out.pixel(x, y));
                used.insert(out.pixelIndex(x, y));
            }
        EXPECT_NEAR(sum / (256 * 256), 100.0, 2.0);
        EXPECT_EQ(used, (std::set<int>{0, 1}));
    }
}

// Floyd-Steinberg on 3 x 2 pixels onto black and white, worked out by hand: the
// second row runs right to left, so its result shows the serpentine order.
TEST(ColorReduce, FloydSteinbergByHand) {
    QImage src = Flat(3, 2, qRgb(100, 100, 100));
    src.setPixel(2, 1, qRgb(200, 200, 200));
    // Mode 4 is monochrome and kind 1 is Floyd-Steinberg. The first 100 is below 128 and turns
    // black; its error, about 7/16 of 100, carried to the right lifts the next pixel above 128, so
    // that pixel turns white.
    const QImage out = ReduceColors(src, 4, 1, 8, nullptr);
    const int expected[2][3] = {{0, 1, 0}, {1, 0, 1}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(out.pixelIndex(x, y), expected[y][x]) << x << "," << y;

    TMonochromeLookup mono;
    TFloydSteinbergDitherer fs(mono, 3);
    int r, g, b;
    EXPECT_EQ(fs.Direction(), 1);
    // A stand-alone ditherer over three columns: after one full row, NextLine flips the direction
    // to -1 and starts the next row at the last column, 2.
    for (int i = 0; i < 3; ++i) fs.Dither(100, 100, 100, r, g, b);
    fs.NextLine();
    EXPECT_EQ(fs.Direction(), -1);
    EXPECT_EQ(fs.Column(), 2);
}

TEST(ColorReduce, OctreePalettes) {
    // 200 distinct colours, each in its own cell of the lookup cache, come back exactly.
    QImage src(20, 10, QImage::Format_RGB32);
    // Red steps by 8 across 32 values and green by 8 every 32 pixels, so each colour has its own
    // 5-5-5 cell; with only 200 colours the mode 7 octree can keep every one of them exactly.
    for (int i = 0; i < 200; ++i) src.setPixel(i % 20, i / 20, qRgb(i % 32 * 8 + 3, i / 32 * 8 + 5, 200 - i % 5));
    const QImage seven = ReduceColors(src, 7, 0, 8, nullptr);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(seven.pixel(x, y), src.pixel(x, y)) << x << "," << y;

    // A picture of few colours still gets 2^bits entries of which only the used matter.
    const QImage few = ReduceColors(Flat(4, 4, qRgb(10, 20, 30)), 7, 0, 4, nullptr);
    EXPECT_EQ(few.color(0), qRgb(10, 20, 30));
    EXPECT_EQ(few.pixel(3, 3), qRgb(10, 20, 30));

    // Mode 8: 236 colours framed by the 20 static ones.
    const QImage eight = ReduceColors(PhotoLike(64, 48), 8, 0, 8, nullptr);
    // The first ten static colours fill entries 0..9 and the last ten fill 246..255, leaving 236
    // entries for the picture, of which more than 200 must be distinct.
    const TPalette& fixed = StaticColorPalette();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(eight.color(i), fixed[i]);
        EXPECT_EQ(eight.color(246 + i), fixed[10 + i]);
    }
    std::set<QRgb> middle;
    for (int i = 10; i < 246; ++i) middle.insert(eight.color(i));
    EXPECT_GT(middle.size(), 200u);
}

TEST(ColorReduce, OctreeWithDiffusionIsCloseToImageMagick) {
    nv::test::TempDir tmp;
    const QImage src = PhotoLike(160, 120);
    const QString in = tmp.path() + "/in.png", out = tmp.path() + "/out.png";
    ASSERT_TRUE(src.save(in, "PNG"));
    const auto r = nv::platform::RunProgram(
        "convert", {in.toStdString(), "-dither", "FloydSteinberg", "-colors", "256", out.toStdString()}, 60000);
    ASSERT_TRUE(r.started && r.exitCode == 0) << "ImageMagick is not installed: " << r.err;
    const QImage magick(out, "PNG");
    ASSERT_EQ(magick.size(), src.size());
    const QImage ours = ReduceColors(src, 7, 1, 8, nullptr);
    const double psnrOurs = Psnr(src, ours), psnrMagick = Psnr(src, magick);
    // Octree reduction with Floyd-Steinberg diffusion may fall at most 3 dB below ImageMagick's
    // 256-colour result on the same noisy gradient.
    EXPECT_GE(psnrOurs, psnrMagick - 3.0) << psnrOurs << " dB against " << psnrMagick << " dB";
}

TEST(ColorReduce, OutOfRangeModesGiveAnEmptyBitmap) {
    const QImage src = Flat(4, 4, qRgb(1, 2, 3));
    // Mode 10 and ditherer kind 7 lie outside the accepted ranges, and mode 9 needs a palette, so
    // each call gives a null image instead of throwing.
    EXPECT_TRUE(ReduceColors(src, 10, 0, 8, nullptr).isNull());
    EXPECT_TRUE(ReduceColors(src, 6, 7, 8, nullptr).isNull());
    EXPECT_TRUE(ReduceColors(src, 9, 0, 8, nullptr).isNull());  // no palette passed
    // Mode 0 keeps true colour, with 24-bit depth and unchanged pixels; mode 9 given a palette
    // uses that palette's colours as its table.
    const QImage copy = ReduceColors(src, 0, 0, 8, nullptr);
    EXPECT_EQ(copy.depth(), 24);
    EXPECT_EQ(copy.pixel(2, 2), src.pixel(2, 2));
    const TPalette mine = {qRgb(0, 0, 0), qRgb(0, 0, 250)};
    EXPECT_EQ(ReduceColors(src, 9, 0, 8, &mine).color(1), qRgb(0, 0, 250));
}

TEST(ColorReduce, DibWriterLayoutIsReadByQtAndPil) {
    nv::test::TempDir tmp;
    QImage target;
    const TPalette pal = {qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(1, 2, 3)};
    {
        // Each pixel takes palette index (x + y) % 3; the checks on target come after this block
        // ends and the writer is gone.
        TDIBWriter w(target, 5, 3, 8, pal);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) w.Scanline(y)[x] = static_cast<std::uint8_t>((x + y) % 3);
        const QByteArray bmp = w.Bmp();
        // Reads an unsigned 32-bit little-endian field at a byte offset, the byte order used by
        // BMP headers.
        auto le32 = [&](int at) {
            return static_cast<std::uint32_t>(static_cast<uchar>(bmp[at])) | static_cast<std::uint32_t>(static_cast<uchar>(bmp[at + 1])) << 8 |
                   static_cast<std::uint32_t>(static_cast<uchar>(bmp[at + 2])) << 16 |
                   static_cast<std::uint32_t>(static_cast<uchar>(bmp[at + 3])) << 24;
        };
        EXPECT_EQ(bmp.left(2), QByteArray("BM"));
        EXPECT_EQ(le32(2), static_cast<std::uint32_t>(bmp.size()));
        // Pixel data start after the 14-byte file header, the 40-byte info header and a 256-entry
        // palette of four-byte entries (1024 bytes), even though only three colours are given.
        EXPECT_EQ(le32(10), 14u + 40u + 1024u);
        EXPECT_EQ(le32(14 + 32), 256u);  // colours used
        EXPECT_EQ(le32(14 + 36), 3u);    // important colours
        // Each row of 5 one-byte pixels is padded to the next multiple of 4, which is 8 bytes.
        // Rows are stored bottom-up, so row 0 is the third stored row, at 14 + 40 + 1024 + 2 * 8,
        // and its pixel at x = 1 holds (1 + 0) % 3 = 1.
        EXPECT_EQ(bmp.size(), 14 + 40 + 1024 + 3 * 8);  // rows padded to 8 bytes
        // Bottom-up: the top row is the last one stored.
        EXPECT_EQ(static_cast<uchar>(bmp[14 + 40 + 1024 + 2 * 8 + 1]), 1);
        QFile f(tmp.path() + "/dib.bmp");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bmp);
    }
    ASSERT_EQ(target.size(), QSize(5, 3));
    const QImage qt(tmp.path() + "/dib.bmp", "BMP");
    ASSERT_EQ(qt.size(), QSize(5, 3));
    std::string expected;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const QRgb c = pal[(x + y) % 3];
            EXPECT_EQ(qt.pixel(x, y), c);
            EXPECT_EQ(target.pixel(x, y), c);
            expected += {static_cast<char>(qRed(c)), static_cast<char>(qGreen(c)), static_cast<char>(qBlue(c))};
        }
    const std::string pilPath = (tmp.path() + "/pil.rgb").toStdString();
    // PIL converts the BMP to RGB and writes the raw bytes, which must match the palette colours
    // in row order.
    const auto r = nv::platform::RunProgram("/usr/bin/python3",
                                            {"-c",
                                             "import sys; from PIL import Image; "
                                             "open(sys.argv[2],'wb').write(Image.open(sys.argv[1]).convert('RGB').tobytes())",
                                             (tmp.path() + "/dib.bmp").toStdString(), pilPath},
                                            20000);
    ASSERT_TRUE(r.started && r.exitCode == 0) << r.err;
    EXPECT_TRUE(nv::test::ReadFileBytes(pilPath) == expected);

    QImage unused;
    // A depth of 4 and a width of 0 are both refused with GIFException.
    EXPECT_THROW(TDIBWriter(unused, 4, 4, 4, pal), GIFException);
    EXPECT_THROW(TDIBWriter(unused, 0, 4, 8, pal), GIFException);
}
