#pragma once
// Colour reduction of true-colour pictures to at most 256 colours: palettes,
// colour lookups, error-diffusion ditherers, the octree quantiser and the
// device-independent bitmap reader and writer they work through.
#include <QByteArray>
#include <QImage>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace nv::gif {

class TGIFSubImage;

using TPalette = QList<QRgb>;

// The 216 colours 36 r + 6 g + b = (51 r, 51 g, 51 b), r, g, b in 0..5.
TPalette CreateColorCubePalette();
// Our fixed palettes of the modes 1 (20 colours) and 2 (256 halftone entries).
const TPalette& StaticColorPalette();
const TPalette& HalftonePalette();

// A bitmap being read in 24-bit colour, one row at a time (top row first).
class TDIB {
public:
    TDIB(int bits) : bits_(bits) {}
    int Bits() const { return bits_; }

protected:
    int bits_;
};

class TDIBReader : public TDIB {
public:
    explicit TDIBReader(const QImage& source);
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    const QRgb* Scanline(int y) const { return reinterpret_cast<const QRgb*>(image_.constScanLine(y)); }

private:
    QImage image_;
};

// Builds a device-independent bitmap of 8 or 24 bits and hands it to the
// target picture when finished or destroyed. Its rows are 4-byte aligned as in
// a ".bmp" file, so that Bmp() gives the file's bytes (40-byte info header, for
// 8 bits a 256-entry table, rows bottom-up) without converting the pixels.
class TDIBWriter : public TDIB {
public:
    // bits 8 or 24 ("Unsupported PixelFormat" else); width and height above 0
    // ("Invalid image dimensions" else).
    TDIBWriter(QImage& target, int width, int height, int bits, const TPalette& palette);
    ~TDIBWriter();
    // Row y (0 = top); "Image has no DIB" before the memory exists.
    std::uint8_t* Scanline(int y);
    // The whole ".bmp" image: file header, info header, colour table, rows.
    QByteArray Bmp() const;
    // Hands the bitmap to the target now.
    void Finish();

private:
    QImage& target_;
    QImage image_;
    TPalette palette_;
    bool finished_ = false;
};

// ---- Colour lookups ----------------------------------------------------------------

class TColorLookup {
public:
    virtual ~TColorLookup() = default;
    virtual int Colors() const = 0;
    // Palette index for the colour; the chosen palette colour comes back in r, g, b.
    virtual int Lookup(int red, int green, int blue, int& r, int& g, int& b) = 0;
};

// Nearest colour by the sum of component differences, cached per 5-5-5 cell.
class TFastColorLookup final : public TColorLookup {
public:
    explicit TFastColorLookup(const TPalette& palette);
    int Colors() const override { return static_cast<int>(palette_.size()); }
    int Lookup(int red, int green, int blue, int& r, int& g, int& b) override {
        const int key = (red >> 3) + ((green >> 3) << 5) + ((blue >> 3) << 10);
        int index = cache_[static_cast<std::size_t>(key)];
        if (index == 0xFFFF) index = Search(red, green, blue, key);
        const QRgb c = palette_[index];
        r = qRed(c);
        g = qGreen(c);
        b = qBlue(c);
        return index;
    }

private:
    int Search(int red, int green, int blue, int key);
    TPalette palette_;
    std::vector<std::uint16_t> cache_;
};

// The 216-colour cube, each component to its nearest level.
class TNetscapeColorLookup final : public TColorLookup {
public:
    TNetscapeColorLookup();
    int Colors() const override { return 216; }
    int Lookup(int red, int green, int blue, int& r, int& g, int& b) override {
        const int lr = level_[static_cast<std::size_t>(red)], lg = level_[static_cast<std::size_t>(green)],
                  lb = level_[static_cast<std::size_t>(blue)];
        r = 51 * lr;
        g = 51 * lg;
        b = 51 * lb;
        return 36 * lr + 6 * lg + lb;
    }

private:
    std::array<std::uint8_t, 256> level_;
};

class TGrayScaleLookup final : public TColorLookup {
public:
    int Colors() const override { return 256; }
    int Lookup(int red, int green, int blue, int& r, int& g, int& b) override {
        const int grey = (77 * red + 150 * green + 29 * blue) >> 8;
        r = g = b = grey;
        return grey;
    }
};

class TMonochromeLookup final : public TColorLookup {
public:
    int Colors() const override { return 2; }
    int Lookup(int red, int green, int blue, int& r, int& g, int& b) override {
        if (77 * red + 150 * green + 29 * blue < 32513) {
            r = g = b = 0;
            return 0;
        }
        r = g = b = 255;
        return 1;
    }
};

// ---- Ditherers ---------------------------------------------------------------------

// Nearest colour without error diffusion; walks the rows in serpentine order
// (the first row left to right).
class TDitherEngine {
public:
    TDitherEngine(TColorLookup& lookup, int width) : lookup_(lookup), width_(width) {}
    virtual ~TDitherEngine() = default;
    int Direction() const { return direction_; }
    int Column() const { return column_; }
    virtual int Dither(int red, int green, int blue, int& r, int& g, int& b) {
        const int index = lookup_.Lookup(red, green, blue, r, g, b);
        column_ += direction_;
        return index;
    }
    // Passes over a pixel that takes no part in the diffusion.
    void Skip() { column_ += direction_; }
    virtual void NextLine() {
        direction_ = -direction_;
        column_ = direction_ > 0 ? 0 : width_ - 1;
    }

protected:
    TColorLookup& lookup_;
    int width_;
    int direction_ = 1;
    int column_ = 0;
};

// One weight of an error-diffusion kernel: row 0 is the current row, offsets
// count in the scan direction.
struct TDitherWeight {
    int row, offset, weight;
};

// Error diffusion by a kernel. Errors are kept as weighted sums per component
// in rows with margins of 3 and divided (rounded, truncating) when used.
class TErrorDiffusionDitherer : public TDitherEngine {
public:
    TErrorDiffusionDitherer(TColorLookup& lookup, int width, std::vector<TDitherWeight> kernel, int divisor);
    int Dither(int red, int green, int blue, int& r, int& g, int& b) override;
    void NextLine() override;

private:
    std::vector<TDitherWeight> kernel_;
    int divisor_, rows_;
    // rows_ x 3 components x (width + 6)
    std::vector<std::int32_t> errors_;
    std::int32_t* Row(int row, int component) {
        return errors_.data() + (static_cast<std::size_t>(row) * 3 + static_cast<std::size_t>(component)) *
                                    static_cast<std::size_t>(width_ + 6) + 3;
    }
};

class TFloydSteinbergDitherer final : public TErrorDiffusionDitherer {
public:
    TFloydSteinbergDitherer(TColorLookup& lookup, int width);
};
class T5by3Ditherer : public TErrorDiffusionDitherer {
public:
    using TErrorDiffusionDitherer::TErrorDiffusionDitherer;
};
class TStuckiDitherer final : public T5by3Ditherer {
public:
    TStuckiDitherer(TColorLookup& lookup, int width);
};
class TSierraDitherer final : public T5by3Ditherer {
public:
    TSierraDitherer(TColorLookup& lookup, int width);
};
class TJaJuNiDitherer final : public T5by3Ditherer {
public:
    TJaJuNiDitherer(TColorLookup& lookup, int width);
};
class TSteveArcheDitherer final : public TErrorDiffusionDitherer {
public:
    TSteveArcheDitherer(TColorLookup& lookup, int width);
};
class TBurkesDitherer final : public TErrorDiffusionDitherer {
public:
    TBurkesDitherer(TColorLookup& lookup, int width);
};

// The ditherer of a dither kind (0..6); null for any other number.
std::unique_ptr<TDitherEngine> CreateDitherer(int kind, TColorLookup& lookup, int width);

// ---- Octree quantiser --------------------------------------------------------------

struct TOctreeNode {
    bool leaf = false;
    std::uint32_t pixelCount = 0;
    std::uint64_t redSum = 0, greenSum = 0, blueSum = 0;
    int nextReducible = -1;
    std::array<int, 8> children{-1, -1, -1, -1, -1, -1, -1, -1};
};

class TColorQuantizer {
public:
    TColorQuantizer(int maxColors, int colorBits = 8);
    void AddColor(int red, int green, int blue);
    void ProcessImage(const TDIBReader& reader);
    int LeafCount() const { return leafCount_; }
    // The leaves' mean colours, depth-first with children 0 to 7.
    TPalette ColorTable() const;

private:
    int NewNode(int level);
    void Reduce();
    std::vector<TOctreeNode> nodes_;  // node 0 is the root
    std::array<int, 9> reducible_;
    int leafCount_ = 0;
    int maxColors_, colorBits_;
};

// The picture as an 8-bit one with exactly its own colours (alpha dropped) when it
// has at most 256 of them; null when it has more.
QImage ExactColorPicture(const QImage& source);

// The picture as an 8-bit one whose table is made of its own colours: all of
// them when they are at most 256; else the colours of keep that it holds and
// those covering at least 1/kOwnColorsShare of its pixels (kOwnColorsExact at
// most) exactly, the rest (the blends of anti-aliased edges) by median cut,
// every pixel at its own or its nearest entry. Null when it cannot be made.
inline constexpr int kOwnColorsExact = 128;
inline constexpr std::uint64_t kOwnColorsShare = 20000;
QImage OwnColorsPicture(const QImage& source, const std::vector<QRgb>& keep);

// Reduces a picture: mode 0 a 24-bit copy, modes 1..9 an 8-bit picture with
// the mode's palette (256-entry table, padded with black), dithered by kind
// 0..6. An unknown mode or kind, or a lookup without colours, gives a null image.
QImage ReduceColors(const QImage& source, int mode, int ditherKind, int paletteBits, const TPalette* palette);

// The pixels of a sub-image, coloured from its table, diffused onto the
// 216-colour cube (Floyd-Steinberg); the transparent index becomes entry 216
// with alpha 0.
QImage DitherToColorCube(const TGIFSubImage& sub);

}  // namespace nv::gif
