#include "gif/gifpicture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <map>

#include "gif/gifextensions.h"
#include "platform/filecache.h"

namespace nv::gif {

namespace {

void PutWord(ByteStream& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}


constexpr int kHashSize = 8192;  // a power of two: the probe is a mask, not a division
constexpr std::uint32_t kEmptySlot = 0xFFFFFFFFu;

// LZW string table: open addressing with linear probing, each slot
// (key << 12) | code; small enough to stay in the first-level cache. It holds
// at most 4096 - 258 strings, so a probe always ends at an empty slot.
class THashTable {
public:
    THashTable() {
        slots_.fill(kEmptySlot);
        used_.reserve(4096);
    }
    // Only the slots in use: on busy pictures the table is cleared every few thousand pixels.
    void Clear() {
        for (const std::uint16_t at : used_) slots_[at] = kEmptySlot;
        used_.clear();
    }
    // Code for key, or -1; slot receives where the key is or would go.
    int Lookup(std::uint32_t key, int& slot) const {
        std::uint32_t s = ((key >> 12) ^ key) & (kHashSize - 1);
        for (;;) {
            const std::uint32_t v = slots_[s];
            if (v == kEmptySlot) break;
            if ((v >> 12) == key) {
                slot = static_cast<int>(s);
                return static_cast<int>(v & 0xFFF);
            }
            s = (s + 1) & (kHashSize - 1);
        }
        slot = static_cast<int>(s);
        return -1;
    }
    void Insert(int slot, std::uint32_t key, int code) {
        slots_[static_cast<size_t>(slot)] = (key << 12) | static_cast<std::uint32_t>(code);
        used_.push_back(static_cast<std::uint16_t>(slot));
    }

private:
    std::array<std::uint32_t, kHashSize> slots_;
    std::vector<std::uint16_t> used_;
};

// The strings of two indices, a root code followed by one more pixel, looked up
// directly: on busy pictures nearly every look-up is of this kind, and a direct
// slot spares the probing. Only the slots in use are cleared on a reset.
class TPairTable {
public:
    explicit TPairTable(int roots) : codes_(static_cast<std::size_t>(roots) * 256, 0) { used_.reserve(4096); }
    std::uint16_t* Slot(int root, int c) { return &codes_[(static_cast<std::size_t>(root) << 8) + static_cast<std::size_t>(c)]; }
    void Set(std::uint16_t* slot, int code) {
        *slot = static_cast<std::uint16_t>(code);
        used_.push_back(static_cast<std::uint32_t>(slot - codes_.data()));
    }
    void Clear() {
        for (const std::uint32_t at : used_) codes_[at] = 0;
        used_.clear();
    }

private:
    std::vector<std::uint16_t> codes_;  // 0: no string yet (every code here is above the roots)
    std::vector<std::uint32_t> used_;
};

// The strings of one repeated index (v, vv, vvv, ...) that the string table holds.
// The table keeps every prefix of its strings, so from v^k a run of r more v's
// ends at v^min(k + r, longest): a flat area is crossed in one step instead of
// one table lookup per pixel.
class TRunStrings {
public:
    explicit TRunStrings(int clearCode) : firstCode_(clearCode + 2) {
        length_.fill(0);
        for (int v = 0; v < std::min(clearCode, 256); ++v) {
            length_[static_cast<std::size_t>(v)] = 1;
            colour_[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(v);
        }
        Reset();
    }
    // After a clear only the single indices are left; the strings added after it are
    // none until Added says otherwise.
    void Reset() {
        longest_.fill(1);
        std::fill(length_.begin() + firstCode_, length_.end(), std::uint16_t{0});
    }
    // Length of the run string code stands for, 0 when it is none.
    int Length(int code) const { return length_[static_cast<std::size_t>(code)]; }
    int Colour(int code) const { return colour_[static_cast<std::size_t>(code)]; }
    int Longest(int v) const { return longest_[static_cast<std::size_t>(v)]; }
    // The code of v repeated length (2 up to Longest(v)) times.
    int Code(int v, int length) const { return codes_[static_cast<std::size_t>(v)][static_cast<std::size_t>(length - 2)]; }
    // Code was added to the table as prefix followed by c, where the last index of
    // prefix is c (any other string is no run, as Reset left it).
    void Added(int prefix, int c, int code) {
        const std::size_t p = static_cast<std::size_t>(prefix);
        if (length_[p] > 0 && colour_[p] == c) {
            const int n = length_[p] + 1;
            length_[static_cast<std::size_t>(code)] = static_cast<std::uint16_t>(n);
            colour_[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(c);
            std::vector<std::uint16_t>& list = codes_[static_cast<std::size_t>(c)];
            const std::size_t at = static_cast<std::size_t>(n - 2);
            if (list.size() <= at) list.resize(at + 1);
            list[at] = static_cast<std::uint16_t>(code);
            longest_[static_cast<std::size_t>(c)] = n;
        } else {
            length_[static_cast<std::size_t>(code)] = 0;
        }
    }

private:
    int firstCode_;
    std::array<std::uint16_t, 4096> length_;
    std::array<std::uint8_t, 4096> colour_{};
    std::array<int, 256> longest_;
    // per index its run strings by length from 2 on, each list as long as it ever grew:
    // memory is only touched where an index forms runs
    std::array<std::vector<std::uint16_t>, 256> codes_;
};

// Room for the longest code stream of count pixels (a 12-bit code for each, in
// sub-blocks of 255 bytes): a stream kept whole in memory grows once, instead of
// being copied into ever larger buffers.
void ReserveCodeStream(ByteStream& out, std::size_t count, const ByteSink& sink) {
    if (sink) return;  // drained as it goes
    out.reserve(out.size() + count / 2 * 3 + count / 170 + 64);
}

// How many of the first max bytes at p equal v (eight at a time).
std::size_t RunLength(const std::uint8_t* p, std::size_t max, int v) {
    const std::uint64_t pattern = 0x0101010101010101ULL * static_cast<std::uint8_t>(v);
    std::size_t n = 0;
    while (n + 8 <= max) {
        std::uint64_t word;
        std::memcpy(&word, p + n, 8);
        if (word != pattern) break;
        n += 8;
    }
    while (n < max && p[n] == v) ++n;
    return n;
}

// Packs codes least significant bit first and cuts the bytes into sub-blocks.
class TGIFWriter {
public:
    TGIFWriter(ByteStream& out, const ByteSink& sink) : out_(out), sink_(sink) {}
    // Whole bytes leave four at a time.
    void PutCode(int code, int width) {
        acc_ |= static_cast<std::uint64_t>(code) << bits_;
        bits_ += width;
        if (bits_ < 32) return;
        if (fill_ <= 251) {
            std::uint32_t word = static_cast<std::uint32_t>(acc_);
            if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
            std::memcpy(block_.data() + fill_, &word, 4);
            fill_ += 4;
            if (fill_ == 255) FlushBlock();
        } else {
            for (int i = 0; i < 4; ++i) PutByte(static_cast<std::uint8_t>(acc_ >> (8 * i)));
        }
        acc_ >>= 32;
        bits_ -= 32;
    }
    void Finish() {
        for (; bits_ > 0; bits_ -= 8, acc_ >>= 8) PutByte(static_cast<std::uint8_t>(acc_ & 0xFF));
        acc_ = 0;
        bits_ = 0;
        if (fill_ > 0) FlushBlock();
        out_.push_back(0);
    }

private:
    void PutByte(std::uint8_t b) {
        block_[static_cast<size_t>(fill_++)] = b;
        if (fill_ == 255) FlushBlock();
    }
    void FlushBlock() {
        out_.push_back(static_cast<std::uint8_t>(fill_));
        out_.insert(out_.end(), block_.begin(), block_.begin() + fill_);
        fill_ = 0;
        if (sink_ && out_.size() >= kDrainBytes) sink_(out_);
    }
    static constexpr std::size_t kDrainBytes = 1 << 16;
    ByteStream& out_;
    const ByteSink& sink_;
    std::array<std::uint8_t, 255> block_{};
    int fill_ = 0;
    std::uint64_t acc_ = 0;
    int bits_ = 0;
};

}  // namespace

void* AllocatePixels(std::size_t bytes) {
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    if (bytes < 2 * kHugePage) {
        void* p = std::malloc(bytes > 0 ? bytes : 1);
        if (!p) throw std::bad_alloc();
        return p;
    }
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* p = std::aligned_alloc(kHugePage, rounded);
    if (!p) throw std::bad_alloc();
    ::madvise(p, rounded, MADV_HUGEPAGE);  // advice only: without huge pages it stays a plain block
    return p;
}

void FreePixels(void* p) noexcept { std::free(p); }

const GifDefaults& DefaultGifSettings() {
    static const GifDefaults d;
    return d;
}

int ColorMapBits(int count) {
    if (count <= 0) return 0;
    if (count <= 2) return 1;
    int k = 1;
    while ((1 << k) < count) ++k;
    return k;
}

int TGIFColorMap::IndexOf(TGIFColor c) const {
    if (sorted_) {
        for (int i = 0; i < Count(); ++i)
            if (colors_[static_cast<size_t>(i)] == c) return i;
        return -1;
    }
    for (int i = Count() - 1; i >= 0; --i)
        if (colors_[static_cast<size_t>(i)] == c) return i;
    return -1;
}

int TGIFColorMap::Add(TGIFColor c) {
    if (colors_.size() >= 256) throw GIFException("Color table overflow");
    sorted_ = false;
    colors_.push_back(c);
    const int n = Count();
    capacity_ = n <= 16 ? std::max(capacity_, 16) : std::min(256, std::max(capacity_, (n + 31) / 32 * 32));
    return n - 1;
}

void TGIFColorMap::Clear() {
    colors_.clear();
    capacity_ = 0;
    sorted_ = false;
}

void TGIFColorMap::SaveToStream(ByteStream& out) const {
    if (colors_.empty()) return;
    for (const TGIFColor& c : colors_) {
        out.push_back(c.r);
        out.push_back(c.g);
        out.push_back(c.b);
    }
    for (int i = Count(); i < (1 << Bits()); ++i) out.insert(out.end(), {0, 0, 0});
}

void TGIFItem::Warning(int severity, const std::string& msg) const {
    if (image_ && image_->OnWarning) image_->OnWarning(severity, msg);
}

void TGIFHeader::Clear() {
    ColorMap.Clear();
    Width = Height = 0;
    Packed = Background = AspectRatio = 0;
}

void TGIFHeader::SaveToStream(ByteStream& out) {
    const int version = image_->Version();
    if (version == 0) throw GIFException("Unsupported GIF version");
    const char* sig = version >= 2 ? "GIF89a" : "GIF87a";
    out.insert(out.end(), sig, sig + 6);
    int c = ColorMap.Bits() - 1;
    int p = ColorMap.Bits();
    for (const auto& sub : image_->Images) {
        c = std::max(c, sub->ColorMap.Bits() - 1);
        p = std::max(p, sub->ColorMap.Bits());
    }
    std::uint8_t packed = 0;
    if (ColorMap.Count() > 0) packed |= 0x80 | (ColorMap.Sorted() ? 0x08 : 0);
    packed |= static_cast<std::uint8_t>((c << 4) & 0x70);
    packed |= static_cast<std::uint8_t>((p - 1) & 7);
    Packed = packed;
    PutWord(out, Width);
    PutWord(out, Height);
    out.push_back(Packed);
    out.push_back(Background);
    out.push_back(AspectRatio);
    if (Packed & 0x80) ColorMap.SaveToStream(out);
}

TGIFSubImage::TGIFSubImage(TGifPicture* image) : TGIFItem(image), ColorMap(this) {}
TGIFSubImage::~TGIFSubImage() = default;

void TGIFSubImage::Clear() {
    Data.clear();
    lent_ = nullptr;
    ColorMap.Clear();
    Extensions.clear();
    GraphicControlExtension = nullptr;
    width_ = height_ = 0;
    Changed();
}

void TGIFSubImage::Changed() {
    if (image_) image_->Changed();
}

void TGIFSubImage::AddExtension(std::unique_ptr<TGIFExtension> ext) {
    if (!GraphicControlExtension)
        if (auto* gce = dynamic_cast<TGIFGraphicControlExtension*>(ext.get())) GraphicControlExtension = gce;
    Extensions.push_back(std::move(ext));
    Changed();
}

bool TGIFSubImage::Transparent() const { return GraphicControlExtension && GraphicControlExtension->Transparent(); }

int TGIFSubImage::TransparentIndex() const {
    return Transparent() ? GraphicControlExtension->TransparentColorIndex : -1;
}

const TGIFColorMap& TGIFSubImage::ActiveColorMap() const {
    if (ColorMap.Count() > 0 || !image_) return ColorMap;
    return image_->Header.ColorMap;
}

void TGIFSubImage::GrowScreen() {
    if (!image_) return;
    bool warned = false;
    if (image_->Header.Width < Left + width_) {
        if (image_->Header.Width > 0) {
            Warning(1, "Image width too small for contained frames");
            warned = true;
        }
        image_->Header.Width = static_cast<std::uint16_t>(Left + width_);
    }
    if (image_->Header.Height < Top + height_) {
        if (image_->Header.Height > 0) {
            Warning(1, "Image height too small for contained frames");
            warned = true;
        }
        image_->Header.Height = static_cast<std::uint16_t>(Top + height_);
    }
    if (warned) Warning(1, "Image exceeds Logical Screen size");
}

void TGIFSubImage::SetWidth(int w) {
    if (w < 0 || w > 0xFFFF) throw GIFException("Invalid image dimensions");
    if (w != width_) {
        width_ = w;
        Data.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    }
    GrowScreen();
}

void TGIFSubImage::SetSize(int w, int h) {
    if (w < 0 || w > 0xFFFF || h < 0 || h > 0xFFFF) throw GIFException("Invalid image dimensions");
    width_ = w;
    GrowScreen();
    height_ = h;
    Data.clear();
    Data.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    GrowScreen();
}

void TGIFSubImage::SetHeight(int h) {
    if (h < 0 || h > 0xFFFF) throw GIFException("Invalid image dimensions");
    if (h != height_) {
        height_ = h;
        Data.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    }
    GrowScreen();
}


int TGIFSubImage::Version() const {
    return (ColorMap.Sorted() || ExtensionCount() > 0) ? 2 : 1;
}

void TGIFSubImage::SaveToStream(ByteStream& out) { SaveToStream(out, {}); }

void TGIFSubImage::SaveToStream(ByteStream& out, const ByteSink& sink) {
    for (const auto& ext : Extensions) ext->SaveToStream(out);
    const std::uint8_t* const pixels = lent_ ? lent_ : Data.data();
    if ((Data.empty() && !lent_) || width_ == 0 || height_ == 0) return;
    if (ColorMap.Count() > 0)
        Packed = static_cast<std::uint8_t>(0x80 | (ColorMap.Sorted() ? 0x20 : 0) | ((ColorMap.Bits() - 1) & 7));
    else
        Packed &= 0x58;
    out.push_back(Separator);
    PutWord(out, Left);
    PutWord(out, Top);
    PutWord(out, static_cast<std::uint16_t>(width_));
    PutWord(out, static_cast<std::uint16_t>(height_));
    out.push_back(Packed);
    ColorMap.SaveToStream(out);

    int bits = 0;
    int n = 0;
    if (ColorMap.Count() > 0) {
        n = ColorMap.Count();
        bits = ColorMap.Bits();
    } else {
        bits = image_ ? image_->Header.ColorMap.Bits() : 0;
        if (image_)
            for (const auto& sub : image_->Images) bits = std::max(bits, sub->ColorMap.Bits());
        n = 1 << bits;
    }
    const int minCodeSize = std::max(bits, 2);
    auto* encode = image_ && image_->Settings.CompressionKind == 1 ? &EncodeRle : &EncodeLzw;
    const std::size_t count = lent_ ? static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) : Data.size();
    if (Interlaced() && height_ > 1) {
        std::vector<std::uint8_t> ordered;
        ordered.reserve(count);
        static const int kStart[4] = {0, 4, 2, 1};
        static const int kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < height_; y += kStep[pass])
                ordered.insert(ordered.end(), pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_),
                               pixels + static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(width_));
        encode(ordered.data(), ordered.size(), minCodeSize, n, out, sink);
    } else {
        encode(pixels, count, minCodeSize, n, out, sink);
    }
}

void EncodeLzw(const std::uint8_t* pixels, std::size_t count, int minCodeSize, int colorCount, ByteStream& out,
               const ByteSink& sink) {
    ReserveCodeStream(out, count, sink);
    out.push_back(static_cast<std::uint8_t>(minCodeSize));
    TGIFWriter writer(out, sink);
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    int nextFree = clearCode + 2;
    int width = minCodeSize + 1;
    int maxCode = (1 << width) - 1;
    THashTable table;

    auto putCode = [&](int code) {
        writer.PutCode(code, width);
        if (code == clearCode) {
            width = minCodeSize + 1;
            maxCode = (1 << width) - 1;
        } else if (nextFree > maxCode && width < 12) {
            ++width;
            maxCode = width == 12 ? 4096 : (1 << width) - 1;
        }
    };

    // Checked once up front, so that the hot loop below has no test per pixel.
    if (colorCount < 256)
        for (std::size_t i = 0; i < count; ++i)
            if (pixels[i] >= colorCount) throw GIFException("Color not in color table");

    putCode(clearCode);
    if (count > 0) {
        TRunStrings runs(clearCode);
        TPairTable pairs(std::min(clearCode, 256));
        int prefix = pixels[0];
        int last = prefix;  // the pixel before c, the last of prefix's string
        std::size_t i = 1;
        while (i < count) {
            const int c = pixels[i];
            // Only a pixel like the one before can extend a run string: for the others
            // the run table is not touched.
            const bool same = c == last;
            if (same) {
                const int k = runs.Length(prefix);
                if (k > 0 && runs.Colour(prefix) == c && runs.Longest(c) > k) {
                    const std::size_t r =
                        RunLength(pixels + i, std::min(static_cast<std::size_t>(runs.Longest(c) - k), count - i), c);
                    prefix = runs.Code(c, k + static_cast<int>(r));
                    i += r;
                    continue;
                }
            }
            ++i;
            last = c;
            std::uint16_t* pairSlot = nullptr;
            std::uint32_t key = 0;
            int slot = 0;
            if (prefix < clearCode) {
                pairSlot = pairs.Slot(prefix, c);
                if (*pairSlot != 0) {
                    prefix = *pairSlot;
                    continue;
                }
            } else {
                key = (static_cast<std::uint32_t>(prefix) << 8) + static_cast<std::uint32_t>(c);
                const int code = table.Lookup(key, slot);
                if (code >= 0) {
                    prefix = code;
                    continue;
                }
            }
            putCode(prefix);
            if (nextFree < 4095) {
                if (pairSlot)
                    pairs.Set(pairSlot, nextFree);
                else
                    table.Insert(slot, key, nextFree);
                if (same) runs.Added(prefix, c, nextFree);
                ++nextFree;
            } else {
                putCode(clearCode);
                table.Clear();
                pairs.Clear();
                runs.Reset();
                nextFree = clearCode + 2;
            }
            prefix = c;
        }
        putCode(prefix);
    }
    putCode(endCode);
    writer.Finish();
}

// ---- Run-length encoder ------------------------------------------------------------------

void EncodeRle(const std::uint8_t* pixels, std::size_t count, int minCodeSize, int colorCount, ByteStream& out,
               const ByteSink& sink) {
    if (colorCount < 256)
        for (std::size_t i = 0; i < count; ++i)
            if (pixels[i] >= colorCount) throw GIFException("Color not in color table");
    ReserveCodeStream(out, count, sink);
    out.push_back(static_cast<std::uint8_t>(minCodeSize));
    TGIFWriter packer(out, sink);
    const int clear = 1 << minCodeSize;
    int width = minCodeSize + 1;
    int nextFree = clear + 2;
    bool afterClear = true;
    int prevColour = -1, prevLength = 0;
    // runCode[c][m]: the code the decoder holds for m pixels of colour c (0: none yet).
    std::map<int, std::vector<int>> runCode;

    auto restart = [&] {
        packer.PutCode(clear, width);
        width = minCodeSize + 1;
        nextFree = clear + 2;
        afterClear = true;
        runCode.clear();
    };
    restart();
    std::size_t i = 0;
    while (i < count) {
        if (nextFree >= 4094) restart();
        const int c = pixels[i];
        std::size_t run = 1;
        while (i + run < count && pixels[i + run] == c) ++run;
        std::vector<int>& codes = runCode[c];
        int m = static_cast<int>(std::min<std::size_t>(run, codes.empty() ? 1 : codes.size() - 1));
        while (m > 1 && codes[static_cast<size_t>(m)] == 0) --m;
        const int code = m == 1 ? c : codes[static_cast<size_t>(m)];
        packer.PutCode(code, width);
        if (!afterClear) {
            // The decoder now adds the previous string followed by this one's first pixel.
            if (prevColour == c) {
                const size_t len = static_cast<size_t>(prevLength) + 1;
                if (codes.size() <= len) codes.resize(len + 1, 0);
                if (codes[len] == 0) codes[len] = nextFree;
            }
            ++nextFree;
            if (nextFree >= (1 << width) && width < 12) ++width;
        }
        afterClear = false;
        prevColour = c;
        prevLength = m;
        i += static_cast<std::size_t>(m);
    }
    packer.PutCode(clear + 1, width);
    packer.Finish();
}

int CubeLevel(int component) {
    // Nearest of the six levels 0, 51, ..., 255.
    return (std::clamp(component, 0, 255) + 25) / 51;
}

TGifPicture::TGifPicture() : Settings(DefaultGifSettings()), Header(this) {}

// Each painter stops when it is destroyed.
TGifPicture::~TGifPicture() = default;

void TGifPicture::SetWidth(int w) {
    for (const auto& sub : Images)
        if (w < sub->Left + sub->Width()) throw GIFException("Image width too small for contained frames");
    Header.Width = static_cast<std::uint16_t>(w);
}

void TGifPicture::SetHeight(int h) {
    for (const auto& sub : Images)
        if (h < sub->Top + sub->Height()) throw GIFException("Image height too small for contained frames");
    Header.Height = static_cast<std::uint16_t>(h);
}

void TGifPicture::Clear() {
    Images.clear();
    Header.Clear();
    Changed();
}


int TGifPicture::Version() const {
    int v = 0;
    for (const auto& sub : Images) v = std::max(v, sub->Version());
    return v;
}

void TGifPicture::Progress(ProgressStage stage, int percent, const std::string& msg) const {
    if (OnProgress) OnProgress(stage, percent, msg);
}

void TGifPicture::SaveToStream(ByteStream& out, const ByteSink& sink) {
    Progress(ProgressStage::Starting, 0, "Saving...");
    try {
        Header.SaveToStream(out);
        const int n = static_cast<int>(Images.size());
        for (int i = 0; i < n; ++i) {
            Images[static_cast<size_t>(i)]->SaveToStream(out, sink);
            Progress(ProgressStage::Running, (i + 1) * 100 / n, "Saving...");
        }
        TGIFTrailer trailer(this);
        trailer.SaveToStream(out);
    } catch (...) {
        Progress(ProgressStage::Ending, 0, "Saving...");
        throw;
    }
    Progress(ProgressStage::Ending, 100, "Saving...");
}


namespace {

bool WriteAll(int fd, const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w == 0) errno = EIO;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// A temporary file beside the target that is removed unless it was renamed into place.
class TTempFile {
public:
    explicit TTempFile(const std::string& target) {
        static std::atomic<unsigned> serial{0};
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            name_ = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
            fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        // A replaced picture keeps the permissions it had.
        struct stat st{};
        if (fd_ >= 0 && ::stat(target.c_str(), &st) == 0) ::fchmod(fd_, st.st_mode & 07777);
    }
    ~TTempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!name_.empty()) ::unlink(name_.c_str());
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    int Fd() const { return fd_; }
    bool CloseAndRename(const std::string& target) {
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        if (!closed || ::rename(name_.c_str(), target.c_str()) != 0) return false;
        name_.clear();
        return true;
    }

private:
    std::string name_;
    int fd_ = -1;
};

}  // namespace

void TGifPicture::SaveToFile(const std::string& path) {
    // A link keeps pointing at the picture; a device, pipe or folder is never
    // replaced by a file of its name.
    const std::string nativePath = platform::SaveTarget(path);
    struct stat st {};
    if (::stat(nativePath.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw GIFException("Cannot write " + path + " (not a regular file)");
    TTempFile file(nativePath);
    if (file.Fd() < 0) throw GIFException("Cannot write " + nativePath + " (" + std::strerror(errno) + ")");
    int failed = 0;
    auto drain = [&](ByteStream& bytes) {
        if (failed == 0 && !WriteAll(file.Fd(), bytes.data(), bytes.size())) failed = errno;
        bytes.clear();
    };
    ByteStream bytes;
    bytes.reserve(2 << 16);
    SaveToStream(bytes, drain);
    drain(bytes);
    if (failed == 0 && !file.CloseAndRename(nativePath)) failed = errno;
    if (failed != 0) throw GIFException("Cannot write " + nativePath + " (" + std::strerror(failed) + ")");
}

}  // namespace nv::gif
