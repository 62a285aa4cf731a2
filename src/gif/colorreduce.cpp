/*
 * Turns pictures into 8-bit indexed images. ReduceColors picks a palette by mode (fixed tables, an
 * octree built over the pixels by TColorQuantizer, or a given palette), pairs it with a lookup
 * that finds the index for a colour, and sends each pixel through that lookup directly or through
 * one of the error-diffusion ditherers CreateDitherer makes. TDIBReader supplies RGB32 rows, and
 * TDIBWriter fills an indexed image that Finish copies into the caller's target and Bmp can write
 * as a ".bmp" file. OwnColorsPicture keeps given and frequent colours exact and median-cuts the
 * rest, and DitherToColorCube renders a GIF sub-image on the 216-colour cube.
 */
#include "gif/colorreduce.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <unordered_map>
#include <cstdlib>

#include "gif/gifpicture.h"

namespace nv::gif {

namespace {

// Writes v lowest byte first, as the BMP header needs: 40 in 4 bytes becomes 40, 0, 0, 0.
void PutLe(char* p, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// One opaque grey per level in the given order, so a level's position is its palette index.
TPalette Greys(std::initializer_list<int> levels) {
    TPalette p;
    for (int g : levels) p.append(qRgb(g, g, g));
    return p;
}

// Pixels to indices through a lookup of known type, so that the call per
// pixel needs no dispatch. Without diffusion the scan order does not matter.
template <class Lookup>
void PlainRows(Lookup& lookup, const TDIBReader& reader, TDIBWriter& writer) {
    // r, g, b receive the chosen palette colour; only the ditherers use it, these rows do not.
    int r, g, b;
    const int w = reader.Width(), h = reader.Height();
    for (int y = 0; y < h; ++y) {
        const QRgb* src = reader.Scanline(y);
        std::uint8_t* dst = writer.Scanline(y);
        for (int x = 0; x < w; ++x) {
            const QRgb p = src[x];
            dst[x] = static_cast<std::uint8_t>(lookup.Lookup(qRed(p), qGreen(p), qBlue(p), r, g, b));
        }
    }
}

void DitherRows(TDitherEngine& engine, const TDIBReader& reader, TDIBWriter& writer) {
    int r, g, b;
    const int w = reader.Width(), h = reader.Height();
    for (int y = 0; y < h; ++y) {
        const QRgb* src = reader.Scanline(y);
        std::uint8_t* dst = writer.Scanline(y);
        for (int i = 0; i < w; ++i) {
            // The engine supplies the column of each step, so it decides the order of pixels
            // within the row and the loop only counts w steps; NextLine after each row lets the
            // engine pass on to the next row.
            const int x = engine.Column();
            const QRgb p = src[x];
            dst[x] = static_cast<std::uint8_t>(engine.Dither(qRed(p), qGreen(p), qBlue(p), r, g, b));
        }
        engine.NextLine();
    }
}

}  // namespace

// The index is 36 * r + 6 * g + b over the levels 0, 51, ... 255; (255, 0, 51) has levels 5, 0, 1
// and index 181.
TPalette CreateColorCubePalette() {
    TPalette p;
    p.reserve(216);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) p.append(qRgb(51 * r, 51 * g, 51 * b));
    return p;
}

const TPalette& StaticColorPalette() {
    static const TPalette p = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),     qRgb(0, 128, 0),     qRgb(128, 128, 0),   qRgb(0, 0, 128),
        qRgb(128, 0, 128),   qRgb(0, 128, 128),   qRgb(192, 192, 192), qRgb(192, 220, 192), qRgb(166, 202, 240),
        qRgb(255, 251, 240), qRgb(160, 160, 164), qRgb(128, 128, 128), qRgb(255, 0, 0),     qRgb(0, 255, 0),
        qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255),   qRgb(0, 255, 255),   qRgb(255, 255, 255),
    };
    return p;
}

const TPalette& HalftonePalette() {
    // The cube, the static colours and 20 greys between the cube's grey levels.
    static const TPalette p = [] {
        TPalette t = CreateColorCubePalette();
        t.append(StaticColorPalette());
        // The 20 greys run 12, 24, 36, 48, 61 and on to 244 at i = 19; with 216 cube and 20 static
        // colours the table holds 256 entries.
        for (int i = 0; i < 20; ++i) {
            const int g = 12 + i * 12 + i / 4;
            t.append(qRgb(g, g, g));
        }
        return t;
    }();
    return p;
}

// ---- Bitmaps ---------------------------------------------------------------------

TDIBReader::TDIBReader(const QImage& source)
    : TDIB(24), image_(source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32)) {}

// The palette is cut to 256 entries; bit depths other than 8 and 24 or an empty size throw
// GIFException, a failed allocation std::bad_alloc. The image reaches target only when Finish
// runs, called directly or from the destructor.
TDIBWriter::TDIBWriter(QImage& target, int width, int height, int bits, const TPalette& palette)
    : TDIB(bits), target_(target), palette_(palette.mid(0, 256)) {
    if (bits != 8 && bits != 24) throw GIFException("Unsupported PixelFormat");
    if (width <= 0 || height <= 0) throw GIFException("Invalid image dimensions");
    // BGR888 keeps the bytes of a 24-bit ".bmp" row: blue, green, red.
    image_ = NewPicture(width, height, bits == 8 ? QImage::Format_Indexed8 : QImage::Format_BGR888);
    if (image_.isNull()) throw std::bad_alloc();
    if (bits == 8) {
        TPalette table = palette_;
        while (table.size() < 256) table.append(qRgb(0, 0, 0));
        image_.setColorTable(table);
    }
}

TDIBWriter::~TDIBWriter() { Finish(); }

// Rows are written in place; a null image throws rather than giving a null pointer.
std::uint8_t* TDIBWriter::Scanline(int y) {
    if (image_.isNull()) throw GIFException("Image has no DIB");
    return image_.scanLine(y);
}

// Lays out a whole BMP file in memory: the 14-byte file header, the 40-byte info header, for 8
// bits a table of 256 four-byte entries (1024 bytes), then rows padded to multiples of 4 bytes.
// Example: width 3 at 24 bits gives stride (72 + 31) / 32 * 4 = 12 with 9 bytes used.
QByteArray TDIBWriter::Bmp() const {
    const int w = image_.width(), h = image_.height();
    const int stride = ((w * bits_ + 31) / 32) * 4;
    const int offset = 14 + 40 + (bits_ == 8 ? 1024 : 0);
    const qint64 total = offset + static_cast<qint64>(stride) * h;
    QByteArray bmp(static_cast<qsizetype>(total), '\0');
    char* p = bmp.data();
    p[0] = 'B';
    p[1] = 'M';
    PutLe(p + 2, static_cast<std::uint32_t>(total), 4);
    PutLe(p + 10, static_cast<std::uint32_t>(offset), 4);
    char* hd = p + 14;
    PutLe(hd, 40, 4);
    PutLe(hd + 4, static_cast<std::uint32_t>(w), 4);
    // A positive height means rows stored bottom-up, which is why the copy below puts row y at h -
    // 1 - y.
    PutLe(hd + 8, static_cast<std::uint32_t>(h), 4);
    PutLe(hd + 12, 1, 2);
    PutLe(hd + 14, static_cast<std::uint32_t>(bits_), 2);
    PutLe(hd + 20, static_cast<std::uint32_t>(static_cast<qint64>(stride) * h), 4);
    if (bits_ == 8) {
        // The used-colours field holds 256 and the important-colours field the palette's size;
        // table entries past the palette stay zero.
        PutLe(hd + 32, 256, 4);
        PutLe(hd + 36, static_cast<std::uint32_t>(palette_.size()), 4);
        char* t = hd + 40;
        for (int i = 0; i < palette_.size(); ++i) {
            // Each table entry is blue, green, red and a zero byte.
            t[4 * i] = static_cast<char>(qBlue(palette_[i]));
            t[4 * i + 1] = static_cast<char>(qGreen(palette_[i]));
            t[4 * i + 2] = static_cast<char>(qRed(palette_[i]));
        }
    }
    const int used = w * bits_ / 8;  // padding bytes stay 0
    for (int y = 0; y < h; ++y)
        std::memcpy(p + offset + static_cast<qint64>(h - 1 - y) * stride, image_.constScanLine(y), static_cast<std::size_t>(used));
    return bmp;
}

// Copies the built image into target once; later calls and the destructor then do nothing.
void TDIBWriter::Finish() {
    if (finished_) return;
    finished_ = true;
    target_ = image_;
}

// ---- Lookups ---------------------------------------------------------------------

TFastColorLookup::TFastColorLookup(const TPalette& palette) : palette_(palette.mid(0, 256)), cache_(32768, 0xFFFF) {
    // Keys take the top 5 bits of each channel, red lowest, hence 32768 slots, with 0xFFFF marking
    // an empty one; each palette colour fills its own key's slot, the first of equal keys winning.
    // Example: (200, 100, 50) gives 25 + 12 * 32 + 6 * 1024 = 6553.
    for (int i = 0; i < palette_.size(); ++i) {
        const QRgb c = palette_[i];
        const int key = (qRed(c) >> 3) + ((qGreen(c) >> 3) << 5) + ((qBlue(c) >> 3) << 10);
        if (cache_[static_cast<std::size_t>(key)] == 0xFFFF) cache_[static_cast<std::size_t>(key)] = static_cast<std::uint16_t>(i);
    }
}

// Scans the whole palette for the entry nearest by the sum of channel differences, the earliest
// winning on ties; the answer is stored under the key, so the 512 colours sharing those top bits
// later reuse it without a search.
int TFastColorLookup::Search(int red, int green, int blue, int key) {
    int best = 0;
    int bestDist = std::numeric_limits<int>::max();
    for (int i = 0; i < palette_.size(); ++i) {
        const QRgb c = palette_[i];
        const int d = std::abs(qRed(c) - red) + std::abs(qGreen(c) - green) + std::abs(qBlue(c) - blue);
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    cache_[static_cast<std::size_t>(key)] = static_cast<std::uint16_t>(best);
    return best;
}

TNetscapeColorLookup::TNetscapeColorLookup() {
    // CubeLevel is worked out once for each of the 256 channel values.
    for (int c = 0; c < 256; ++c) level_[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(CubeLevel(c));
}

// ---- Ditherers -------------------------------------------------------------------

TErrorDiffusionDitherer::TErrorDiffusionDitherer(TColorLookup& lookup, int width, std::vector<TDitherWeight> kernel,
                                                 int divisor)
    : TDitherEngine(lookup, width), kernel_(std::move(kernel)), divisor_(divisor) {
    // rows_ is one more than the deepest kernel row: 2 for Floyd-Steinberg, 3 for the 5-by-3
    // kernels, 4 for the kernel reaching row 3. Each row holds 3 channels of width + 6
    // accumulators, room for offsets of up to three columns past either end.
    rows_ = 1;
    for (const TDitherWeight& k : kernel_) rows_ = std::max(rows_, k.row + 1);
    errors_.assign(static_cast<std::size_t>(rows_) * 3 * static_cast<std::size_t>(width + 6), 0);
}

int TErrorDiffusionDitherer::Dither(int red, int green, int blue, int& r, int& g, int& b) {
    const int x = column_;
    // Errors are stored multiplied by the divisor; adding half before dividing rounds, so with
    // divisor 16 an accumulated 24 gives (24 + 8) / 16 = 2. The corrected channel is clamped to
    // 0..255 before the lookup.
    const int half = divisor_ / 2;
    int in[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c) in[c] = std::clamp(in[c] + (Row(0, c)[x] + half) / divisor_, 0, 255);
    const int index = lookup_.Lookup(in[0], in[1], in[2], r, g, b);
    // The error is the corrected input less the chosen colour, spread with each kernel weight;
    // offsets are multiplied by direction_, so a negative direction mirrors them.
    const int err[3] = {in[0] - r, in[1] - g, in[2] - b};
    for (const TDitherWeight& k : kernel_) {
        const int at = x + k.offset * direction_;
        for (int c = 0; c < 3; ++c) Row(k.row, c)[at] += err[c] * k.weight;
    }
    column_ += direction_;
    return index;
}

void TErrorDiffusionDitherer::NextLine() {
    // The rows move up by one; the new last row starts empty.
    const std::size_t rowSize = 3 * static_cast<std::size_t>(width_ + 6);
    // Moves rows_ - 1 rows forward one place so the next row becomes current, then clears the
    // last; with rows_ 1 nothing moves and only the current row is cleared.
    std::memmove(errors_.data(), errors_.data() + rowSize, (static_cast<std::size_t>(rows_) - 1) * rowSize * sizeof(std::int32_t));
    std::fill(errors_.end() - static_cast<long>(rowSize), errors_.end(), 0);
    TDitherEngine::NextLine();
}

// Floyd-Steinberg: 7/16 of the error to the next pixel, 3/16, 5/16 and 1/16 to the three pixels
// below.
TFloydSteinbergDitherer::TFloydSteinbergDitherer(TColorLookup& lookup, int width)
    : TErrorDiffusionDitherer(lookup, width, {{0, 1, 7}, {1, -1, 3}, {1, 0, 5}, {1, 1, 1}}, 16) {}

// In each kernel the weights add up to the divisor, so the whole error is passed on: Stucki 42,
// Sierra 32, JaJuNi 48, Steve Arche 200, Burkes 32.
TStuckiDitherer::TStuckiDitherer(TColorLookup& lookup, int width)
    : T5by3Ditherer(lookup, width,
                    {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2},
                     {2, -2, 1}, {2, -1, 2}, {2, 0, 4}, {2, 1, 2}, {2, 2, 1}},
                    42) {}

TSierraDitherer::TSierraDitherer(TColorLookup& lookup, int width)
    : T5by3Ditherer(lookup, width,
                    {{0, 1, 5}, {0, 2, 3}, {1, -2, 2}, {1, -1, 4}, {1, 0, 5}, {1, 1, 4}, {1, 2, 2},
                     {2, -1, 2}, {2, 0, 3}, {2, 1, 2}},
                    32) {}

TJaJuNiDitherer::TJaJuNiDitherer(TColorLookup& lookup, int width)
    : T5by3Ditherer(lookup, width,
                    {{0, 1, 7}, {0, 2, 5}, {1, -2, 3}, {1, -1, 5}, {1, 0, 7}, {1, 1, 5}, {1, 2, 3},
                     {2, -2, 1}, {2, -1, 3}, {2, 0, 5}, {2, 1, 3}, {2, 2, 1}},
                    48) {}

TSteveArcheDitherer::TSteveArcheDitherer(TColorLookup& lookup, int width)
    : TErrorDiffusionDitherer(lookup, width,
                              {{0, 2, 32}, {1, -3, 12}, {1, -1, 26}, {1, 1, 30}, {1, 3, 16}, {2, -2, 12},
                               {2, 0, 26}, {2, 2, 12}, {3, -3, 5}, {3, -1, 12}, {3, 1, 12}, {3, 3, 5}},
                              200) {}

TBurkesDitherer::TBurkesDitherer(TColorLookup& lookup, int width)
    : TErrorDiffusionDitherer(lookup, width, {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2}},
                              32) {}

// Kinds 0 to 6; 0 gives the base engine with no kernel, any other value null, which ReduceColors
// rules out beforehand.
std::unique_ptr<TDitherEngine> CreateDitherer(int kind, TColorLookup& lookup, int width) {
    switch (kind) {
        case 0: return std::make_unique<TDitherEngine>(lookup, width);
        case 1: return std::make_unique<TFloydSteinbergDitherer>(lookup, width);
        case 2: return std::make_unique<TStuckiDitherer>(lookup, width);
        case 3: return std::make_unique<TSierraDitherer>(lookup, width);
        case 4: return std::make_unique<TJaJuNiDitherer>(lookup, width);
        case 5: return std::make_unique<TSteveArcheDitherer>(lookup, width);
        case 6: return std::make_unique<TBurkesDitherer>(lookup, width);
        default: return nullptr;
    }
}

// ---- Octree ----------------------------------------------------------------------

TColorQuantizer::TColorQuantizer(int maxColors, int colorBits) : maxColors_(std::max(1, maxColors)), colorBits_(colorBits) {
    // Every level's reducible list starts empty (-1); the root is node 0 at level 0, and a
    // maxColors below 1 counts as 1.
    reducible_.fill(-1);
    nodes_.reserve(4096);
    NewNode(0);
}

// Nodes live in one vector and link by index, so links stay valid as it grows. A node at depth
// colorBits_ is a counted leaf; any other becomes the new head of its level's reducible list.
int TColorQuantizer::NewNode(int level) {
    const int id = static_cast<int>(nodes_.size());
    nodes_.emplace_back();
    TOctreeNode& n = nodes_.back();
    if (level >= colorBits_) {
        n.leaf = true;
        ++leafCount_;
    } else {
        n.nextReducible = reducible_[static_cast<std::size_t>(level)];
        reducible_[static_cast<std::size_t>(level)] = id;
    }
    return id;
}

void TColorQuantizer::AddColor(int red, int green, int blue) {
    int node = 0;
    // Walks down from the root, one bit of each channel per level from the top bit, making missing
    // children. Example at level 0: red 200, green 100, blue 255 give bits 1, 0, 1 and child 5.
    for (int level = 0; !nodes_[static_cast<std::size_t>(node)].leaf; ++level) {
        const int shift = 7 - level;
        const int child = (((red >> shift) & 1) << 2) | (((green >> shift) & 1) << 1) | ((blue >> shift) & 1);
        int next = nodes_[static_cast<std::size_t>(node)].children[static_cast<std::size_t>(child)];
        if (next < 0) {
            next = NewNode(level + 1);
            // Indexed again after NewNode, because emplace_back may have moved the nodes.
            nodes_[static_cast<std::size_t>(node)].children[static_cast<std::size_t>(child)] = next;
        }
        node = next;
    }
    TOctreeNode& leaf = nodes_[static_cast<std::size_t>(node)];
    // Sums are kept so a leaf's colour is the mean of its pixels; whenever the leaves outnumber
    // maxColors_, Reduce merges nodes until they do not.
    ++leaf.pixelCount;
    leaf.redSum += static_cast<std::uint64_t>(red);
    leaf.greenSum += static_cast<std::uint64_t>(green);
    leaf.blueSum += static_cast<std::uint64_t>(blue);
    while (leafCount_ > maxColors_) Reduce();
}

// Takes the deepest level below colorBits_ holding a reducible node, down to the root's level 0,
// and merges the head of its list: the children's counts and sums go into it, their slots are
// cleared and it becomes a leaf. The leaf count falls by one less than the children merged; 3
// children turn 3 leaves into 1.
void TColorQuantizer::Reduce() {
    int level = colorBits_ - 1;
    while (level > 0 && reducible_[static_cast<std::size_t>(level)] < 0) --level;
    const int id = reducible_[static_cast<std::size_t>(level)];
    if (id < 0) return;
    TOctreeNode& n = nodes_[static_cast<std::size_t>(id)];
    reducible_[static_cast<std::size_t>(level)] = n.nextReducible;
    int children = 0;
    for (int& c : n.children) {
        if (c < 0) continue;
        const TOctreeNode& child = nodes_[static_cast<std::size_t>(c)];
        n.pixelCount += child.pixelCount;
        n.redSum += child.redSum;
        n.greenSum += child.greenSum;
        n.blueSum += child.blueSum;
        c = -1;  // the child's slot in the pool is left unused
        ++children;
    }
    n.leaf = true;
    leafCount_ -= children - 1;
}

void TColorQuantizer::ProcessImage(const TDIBReader& reader) {
    const int w = reader.Width(), h = reader.Height();
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reader.Scanline(y);
        for (int x = 0; x < w; ++x) AddColor(qRed(row[x]), qGreen(row[x]), qBlue(row[x]));
    }
}

// Lists leaf colours depth first, pushing children 7 down to 0 so they come off the stack as 0 to
// 7; each leaf gives its mean rounded down, an empty leaf black. Example: sums 300, 150, 30 over 2
// pixels give (150, 75, 15).
TPalette TColorQuantizer::ColorTable() const {
    TPalette table;
    std::vector<int> stack{0};
    while (!stack.empty()) {
        const int id = stack.back();
        stack.pop_back();
        const TOctreeNode& n = nodes_[static_cast<std::size_t>(id)];
        if (n.leaf) {
            if (n.pixelCount == 0)
                table.append(qRgb(0, 0, 0));
            else
                table.append(qRgb(static_cast<int>(n.redSum / n.pixelCount), static_cast<int>(n.greenSum / n.pixelCount),
                                  static_cast<int>(n.blueSum / n.pixelCount)));
            continue;
        }
        for (int c = 7; c >= 0; --c)
            if (n.children[static_cast<std::size_t>(c)] >= 0) stack.push_back(n.children[static_cast<std::size_t>(c)]);
    }
    return table;
}

// ---- ReduceColors ----------------------------------------------------------------

QImage ExactColorPicture(const QImage& source) {
    // An indexed copy with one table entry per distinct colour in order of first appearance, alpha
    // forced opaque; a 257th colour, or a failed conversion or allocation, returns a null image.
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull()) return {};
    QList<QRgb> table;
    std::unordered_map<QRgb, int> index;
    QImage out(rgb.width(), rgb.height(), QImage::Format_Indexed8);
    if (out.isNull()) return {};
    QRgb last = 0;
    int lastIndex = -1;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = src[x] | 0xFF000000u;
            // The last colour is remembered so a run of equal pixels needs one map search;
            // lastIndex -1 forces the first search.
            if (lastIndex < 0 || c != last) {
                auto it = index.find(c);
                if (it == index.end()) {
                    if (table.size() == 256) return {};
                    it = index.emplace(c, static_cast<int>(table.size())).first;
                    table.push_back(c);
                }
                last = c;
                lastIndex = it->second;
            }
            dst[x] = static_cast<uchar>(lastIndex);
        }
    }
    out.setColorTable(table);
    return out;
}

namespace {

// A distinct colour and the number of pixels that have it.
struct ColorCount {
    QRgb color;
    std::uint64_t count;
};

// Axis 0 is red, 1 green, any other blue.
int Channel(QRgb c, int axis) { return axis == 0 ? qRed(c) : axis == 1 ? qGreen(c) : qBlue(c); }

// Splits colours (weighted by their pixels) into at most boxes boxes, each cut
// at the weighted median of its longest side; gives each box's weighted mean.
std::vector<QRgb> MedianCut(std::vector<ColorCount> colors, int boxes) {
    // A box is the span begin to end of colors, its pixel weight, and its widest channel (axis)
    // with that spread (range); range starts at -1 so that any spread, even 0, sets the axis.
    struct Box {
        std::size_t begin, end;
        std::uint64_t weight;
        int axis, range;
    };
    auto measure = [&colors](std::size_t begin, std::size_t end) {
        Box b{begin, end, 0, 0, -1};
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        for (std::size_t i = begin; i < end; ++i) {
            b.weight += colors[i].count;
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], Channel(colors[i].color, a));
                hi[a] = std::max(hi[a], Channel(colors[i].color, a));
            }
        }
        for (int a = 0; a < 3; ++a)
            if (hi[a] - lo[a] > b.range) b.range = hi[a] - lo[a], b.axis = a;
        return b;
    };
    std::vector<Box> list;
    // No colours or no boxes give no means.
    if (!colors.empty() && boxes > 0) list.push_back(measure(0, colors.size()));
    while (static_cast<int>(list.size()) < boxes) {
        // The box whose colours lie widest apart, by the pixels they cover
        // (their root: a rare blend far from its box's mean counts too).
        std::size_t pick = list.size();
        double best = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Example: range 100 over 400 pixels scores 2000, range 200 over 25 pixels 1000, so
            // the first box is cut. Boxes of one colour or zero range are never cut; when none is
            // left the loop stops with fewer boxes.
            const double score = static_cast<double>(list[i].range) * std::sqrt(static_cast<double>(list[i].weight));
            if (list[i].end - list[i].begin > 1 && list[i].range > 0 && score > best) best = score, pick = i;
        }
        if (pick == list.size()) break;
        const Box b = list[pick];
        const auto first = colors.begin() + static_cast<std::ptrdiff_t>(b.begin);
        const auto last = colors.begin() + static_cast<std::ptrdiff_t>(b.end);
        // The colour value breaks ties, so equal channels still sort in a fixed order.
        std::sort(first, last, [axis = b.axis](const ColorCount& x, const ColorCount& y) {
            const int cx = Channel(x.color, axis), cy = Channel(y.color, axis);
            return cx != cy ? cx < cy : x.color < y.color;
        });
        std::uint64_t below = 0;
        std::size_t cut = b.begin + 1;
        // Walks until the pixels below reach half the weight, stopping one short of the end so
        // both halves keep a colour. Example: counts 1, 1, 6 reach only 2 of 8 before the loop
        // ends, cut at 2: {1, 1} and {6}.
        for (std::size_t i = b.begin; i + 1 < b.end; ++i) {
            below += colors[i].count;
            cut = i + 1;
            if (2 * below >= b.weight) break;
        }
        list[pick] = measure(b.begin, cut);
        list.push_back(measure(cut, b.end));
    }
    std::vector<QRgb> means;
    for (const Box& b : list) {
        std::uint64_t sum[3] = {0, 0, 0};
        for (std::size_t i = b.begin; i < b.end; ++i)
            for (int a = 0; a < 3; ++a) sum[a] += static_cast<std::uint64_t>(Channel(colors[i].color, a)) * colors[i].count;
        // Weighted mean rounded to nearest: a sum of 510 over 4 pixels gives (510 + 2) / 4 = 128.
        auto mean = [&](int a) { return static_cast<int>((sum[a] + b.weight / 2) / std::max<std::uint64_t>(b.weight, 1)); };
        means.push_back(qRgb(mean(0), mean(1), mean(2)));
    }
    return means;
}

}  // namespace

QImage OwnColorsPicture(const QImage& source, const std::vector<QRgb>& keep) {
    // A picture of at most 256 colours needs no choice and comes back exact; otherwise pixels are
    // counted per colour in runs, alpha forced opaque.
    if (QImage exact = ExactColorPicture(source); !exact.isNull()) return exact;
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull()) return {};
    std::unordered_map<QRgb, std::uint64_t> counts;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width();) {
            const QRgb c = src[x];
            int run = 1;
            while (x + run < rgb.width() && src[x + run] == c) ++run;
            counts[c | 0xFF000000u] += static_cast<std::uint64_t>(run);
            x += run;
        }
    }
    QList<QRgb> table;
    std::unordered_map<QRgb, int> index;  // every colour of the picture, once mapped
    // A colour is added only while the table has room and only once, so duplicates are dropped and
    // the table may end with fewer than 256 entries.
    auto take = [&](QRgb c) {
        if (table.size() < 256 && index.emplace(c, static_cast<int>(table.size())).second) table.push_back(c);
    };
    // The program's own colours that the picture holds, then the colours that
    // cover the most pixels (areas, lines, the cores of letters) stay exact.
    for (const QRgb k : keep)
        if (table.size() < kOwnColorsExact && counts.count(k | 0xFF000000u)) take(k | 0xFF000000u);
    std::vector<ColorCount> byCount;
    byCount.reserve(counts.size());
    for (const auto& [c, n] : counts) byCount.push_back({c, n});
    // By descending count, ties by value, so the order is fixed.
    std::sort(byCount.begin(), byCount.end(), [](const ColorCount& a, const ColorCount& b) {
        return a.count != b.count ? a.count > b.count : a.color < b.color;
    });
    const std::uint64_t pixels = static_cast<std::uint64_t>(rgb.width()) * static_cast<std::uint64_t>(rgb.height());
    for (const ColorCount& c : byCount) {
        // A colour stays exact only while the table holds fewer than kOwnColorsExact entries and
        // it covers at least 1 / kOwnColorsShare of the pixels; the list is sorted, so the first
        // that falls short ends the loop.
        if (table.size() >= kOwnColorsExact || c.count * kOwnColorsShare < pixels) break;
        take(c.color);
    }
    // The rest (mostly the blends of anti-aliased edges) by median cut in the
    // entries left, each pixel then at its nearest entry.
    std::vector<ColorCount> rest;
    for (const ColorCount& c : byCount)
        if (!index.count(c.color)) rest.push_back(c);
    // The entries left go to median-cut means; a mean equal to a colour already in the table is
    // not added again.
    for (const QRgb m : MedianCut(rest, 256 - static_cast<int>(table.size()))) take(m);
    // Each remaining colour not yet mapped goes to its nearest table entry by squared distance, so
    // the loop below finds an index for each pixel.
    for (const ColorCount& c : rest) {
        if (index.count(c.color)) continue;
        int best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (int i = 0; i < static_cast<int>(table.size()); ++i) {
            const int dr = qRed(c.color) - qRed(table[i]), dg = qGreen(c.color) - qGreen(table[i]),
                      db = qBlue(c.color) - qBlue(table[i]);
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) bestDistance = d, best = i;
        }
        index.emplace(c.color, best);
    }
    QImage out(rgb.width(), rgb.height(), QImage::Format_Indexed8);
    if (out.isNull()) return {};
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* dst = out.scanLine(y);
        QRgb last = 0;
        int lastIndex = -1;
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = src[x] | 0xFF000000u;
            // Runs of one colour reuse the last index instead of searching the map again.
            if (lastIndex < 0 || c != last) last = c, lastIndex = index.at(c);
            dst[x] = static_cast<uchar>(lastIndex);
        }
    }
    out.setColorTable(table);
    return out;
}

// Mode 0 returns an unreduced 24-bit copy; only modes 1 to 9 and dither kinds 0 to 6 are reduced,
// anything else, or an empty source, gives a null image.
QImage ReduceColors(const QImage& source, int mode, int ditherKind, int paletteBits, const TPalette* palette) {
    QImage result;
    if (mode == 0) return source.convertToFormat(QImage::Format_RGB888);
    if (mode < 1 || mode > 9 || ditherKind < 0 || ditherKind > 6) return result;
    if (source.isNull() || source.width() == 0 || source.height() == 0) return result;
    const TDIBReader reader(source);

    TPalette pal;
    std::unique_ptr<TColorLookup> lookup;
    // Modes 4, 5 and 6 bring their own lookup; all other modes get a TFastColorLookup over their
    // palette below.
    switch (mode) {
        case 1: pal = StaticColorPalette(); break;
        case 2: pal = HalftonePalette(); break;
        case 3: pal = Greys({0, 128, 192, 255}); break;
        case 4:
            pal = Greys({0, 255});
            lookup = std::make_unique<TMonochromeLookup>();
            break;
        case 5: {
            for (int g = 0; g < 256; ++g) pal.append(qRgb(g, g, g));
            lookup = std::make_unique<TGrayScaleLookup>();
            break;
        }
        case 6:
            pal = CreateColorCubePalette();
            lookup = std::make_unique<TNetscapeColorLookup>();
            break;
        case 7: {
            // Mode 7: 2^bits octree colours, bits clamped to 1..8 and padded with black, so bits 4
            // gives 16 entries.
            const int bits = std::clamp(paletteBits, 1, 8);
            TColorQuantizer q(1 << bits);
            q.ProcessImage(reader);
            pal = q.ColorTable().mid(0, 1 << bits);
            while (pal.size() < (1 << bits)) pal.append(qRgb(0, 0, 0));
            break;
        }
        case 8: {
            // Mode 8: 236 octree colours between the first ten and the last ten static colours, 10
            // + 236 + 10 = 256 entries.
            TColorQuantizer q(236);
            q.ProcessImage(reader);
            TPalette table = q.ColorTable().mid(0, 236);
            while (table.size() < 236) table.append(qRgb(0, 0, 0));
            pal = StaticColorPalette().mid(0, 10);
            pal.append(table);
            pal.append(StaticColorPalette().mid(10, 10));
            break;
        }
        case 9:
            // Mode 9 takes up to 256 entries of the caller's palette; without one pal stays empty,
            // and a lookup reporting no colours returns the null result.
            if (palette) pal = palette->mid(0, 256);
            break;
    }
    if (!lookup) lookup = std::make_unique<TFastColorLookup>(pal);
    if (lookup->Colors() == 0) return result;

    TDIBWriter writer(result, reader.Width(), reader.Height(), 8, pal);
    if (ditherKind == 0) {
        // The cast to a concrete lookup lets PlainRows call its Lookup directly; any other lookup
        // goes through the base type.
        if (auto* cube = dynamic_cast<TNetscapeColorLookup*>(lookup.get()))
            PlainRows(*cube, reader, writer);
        else if (auto* fast = dynamic_cast<TFastColorLookup*>(lookup.get()))
            PlainRows(*fast, reader, writer);
        else
            PlainRows(*lookup, reader, writer);
    } else {
        std::unique_ptr<TDitherEngine> engine = CreateDitherer(ditherKind, *lookup, reader.Width());
        DitherRows(*engine, reader, writer);
    }
    // Finish copies the image into result before it is returned; the destructor's later call does
    // nothing.
    writer.Finish();
    return result;
}

// Renders a GIF sub-image's indices through its active colour map on the cube with Floyd-Steinberg
// and the cube lookup; transparent pixels take index 216, the first slot after the cube's 216
// colours, which becomes fully transparent only when some pixel uses it. A failed allocation
// throws GIFException.
QImage DitherToColorCube(const TGIFSubImage& sub) {
    const int w = sub.Width(), h = sub.Height();
    QImage out = NewPicture(w, h, QImage::Format_Indexed8);
    if (out.isNull()) throw GIFException("Failed to allocate memory for GIF DIB");
    TPalette table = CreateColorCubePalette();
    while (table.size() < 256) table.append(qRgb(0, 0, 0));
    const TGIFColorMap& map = sub.ActiveColorMap();
    const int transparent = sub.TransparentIndex();
    bool used = false;
    TNetscapeColorLookup cube;
    TFloydSteinbergDitherer fs(cube, w);
    int r, g, b;
    for (int y = 0; y < h; ++y) {
        // The sub-image's data is row-major, w bytes per row.
        const std::uint8_t* src = sub.Data.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        uchar* dst = out.scanLine(y);
        for (int i = 0; i < w; ++i) {
            const int x = fs.Column();
            const int index = src[x];
            if (index == transparent) {
                dst[x] = 216;
                used = true;
                // Skip keeps the engine's column in step without dithering this pixel.
                fs.Skip();
                continue;
            }
            // An index past the colour map's count takes a default-constructed colour.
            const TGIFColor c = index < map.Count() ? map[index] : TGIFColor{};
            dst[x] = static_cast<uchar>(fs.Dither(c.r, c.g, c.b, r, g, b));
        }
        fs.NextLine();
    }
    if (used) table[216] = qRgba(0, 0, 0, 0);
    out.setColorTable(table);
    return out;
}

}  // namespace nv::gif
