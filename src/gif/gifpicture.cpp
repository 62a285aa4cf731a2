#include "gif/gifpicture.h"

#include <QFile>
#include <QSaveFile>
#include <map>

#include "gif/colorreduce.h"
#include "gif/gifextensions.h"
#include "gif/gifpainter.h"
#include "platform/paths.h"

namespace nv::gif {

namespace {

void PutWord(ByteStream& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Rounded row * 100 / height, halves away from zero.
int MulDivPercent(int num, int den) {
    if (den <= 0) return 0;
    return static_cast<int>((static_cast<long long>(num) * 200 + den) / (2LL * den));
}

constexpr int kHashSize = 8192;  // a power of two: the probe is a mask, not a division
constexpr std::uint32_t kEmptySlot = 0xFFFFFFFFu;

// LZW string table: open addressing with linear probing, each slot
// (key << 12) | code; small enough to stay in the first-level cache. It holds
// at most 4096 - 258 strings, so a probe always ends at an empty slot.
class THashTable {
public:
    void Clear() { slots_.fill(kEmptySlot); }
    THashTable() { Clear(); }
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
    }

private:
    std::array<std::uint32_t, kHashSize> slots_;
};

// Packs codes least significant bit first and cuts the bytes into sub-blocks.
class TGIFWriter {
public:
    explicit TGIFWriter(ByteStream& out) : out_(out) {}
    void PutCode(int code, int width) {
        acc_ |= static_cast<std::uint32_t>(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            PutByte(static_cast<std::uint8_t>(acc_ & 0xFF));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    void Finish() {
        if (bits_ > 0) PutByte(static_cast<std::uint8_t>(acc_ & 0xFF));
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
    }
    ByteStream& out_;
    std::array<std::uint8_t, 255> block_{};
    int fill_ = 0;
    std::uint32_t acc_ = 0;
    int bits_ = 0;
};

}  // namespace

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

void TGIFSubImage::SetHeight(int h) {
    if (h < 0 || h > 0xFFFF) throw GIFException("Invalid image dimensions");
    if (h != height_) {
        height_ = h;
        Data.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    }
    GrowScreen();
}

void TGIFSubImage::Assign(const QImage& source) {
    Clear();
    if (source.isNull() || source.width() == 0 || source.height() == 0) return;
    if (source.width() > 0xFFFF || source.height() > 0xFFFF) throw GIFException("Invalid image dimensions");
    SetWidth(source.width());
    SetHeight(source.height());

    QImage work;
    if (source.format() == QImage::Format_Indexed8 || source.format() == QImage::Format_Mono ||
        source.format() == QImage::Format_MonoLSB) {
        work = source;
    } else {
        const GifDefaults& s = image_ ? image_->Settings : DefaultGifSettings();
        work = ReduceColors(source, s.ReductionMode, s.DitherKind, s.PaletteBits, nullptr);
        if (work.isNull()) return;  // no such mode or ditherer: the sub-image stays empty
    }

    if (image_) image_->Progress(ProgressStage::Starting, 0, "Converting...");
    try {
        const bool indexed = work.format() == QImage::Format_Indexed8 || work.format() == QImage::Format_Mono ||
                             work.format() == QImage::Format_MonoLSB;
        if (indexed) {
            const QList<QRgb> table = work.colorTable();
            for (int i = 0; i < static_cast<int>(table.size()) && i < 256; ++i)
                ColorMap.Add(TGIFColor{static_cast<std::uint8_t>(qRed(table[i])), static_cast<std::uint8_t>(qGreen(table[i])),
                                       static_cast<std::uint8_t>(qBlue(table[i]))});
        } else {
            work = work.convertToFormat(QImage::Format_RGB32);
        }
        // The 8 most recent colours and their indices save most searches of a 24-bit picture.
        std::array<std::pair<QRgb, int>, 8> ring;
        ring.fill({0, -1});
        int ringHead = 0;
        const int w = width_;
        const int h = height_;
        for (int y = 0; y < h; ++y) {
            std::uint8_t* dst = Data.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
            if (work.format() == QImage::Format_Indexed8) {
                const uchar* src = work.constScanLine(y);
                std::copy(src, src + w, dst);
            } else if (indexed) {
                for (int x = 0; x < w; ++x) dst[x] = static_cast<std::uint8_t>(work.pixelIndex(x, y));
            } else {
                const QRgb* src = reinterpret_cast<const QRgb*>(work.constScanLine(y));
                for (int x = 0; x < w; ++x) {
                    const QRgb p = src[x] & 0xFFFFFF;
                    int index = -1;
                    for (int k = 0; k < 8 && index < 0; ++k) {
                        const auto& e = ring[static_cast<size_t>((ringHead + 8 - k) & 7)];
                        if (e.second >= 0 && e.first == p) index = e.second;
                    }
                    if (index < 0) {
                        const TGIFColor c{static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                                          static_cast<std::uint8_t>(qBlue(p))};
                        index = ColorMap.IndexOf(c);
                        if (index < 0) index = ColorMap.Add(c);
                        ringHead = (ringHead + 1) & 7;
                        ring[static_cast<size_t>(ringHead)] = {p, index};
                    }
                    dst[x] = static_cast<std::uint8_t>(index);
                }
            }
            if (image_ && y % 32 == 0) image_->Progress(ProgressStage::Running, MulDivPercent(y, h), "Converting...");
        }
    } catch (...) {
        if (image_) image_->Progress(ProgressStage::Ending, 0, "Converting...");
        throw;
    }
    if (image_) image_->Progress(ProgressStage::Ending, 100, "Converting...");
}

int TGIFSubImage::Version() const {
    return (ColorMap.Sorted() || ExtensionCount() > 0) ? 2 : 1;
}

void TGIFSubImage::SaveToStream(ByteStream& out) {
    for (const auto& ext : Extensions) ext->SaveToStream(out);
    if (Empty()) return;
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
    if (Interlaced() && height_ > 1) {
        std::vector<std::uint8_t> ordered;
        ordered.reserve(Data.size());
        static const int kStart[4] = {0, 4, 2, 1};
        static const int kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < height_; y += kStep[pass])
                ordered.insert(ordered.end(), Data.begin() + static_cast<long>(y) * width_,
                               Data.begin() + static_cast<long>(y + 1) * width_);
        encode(ordered.data(), ordered.size(), minCodeSize, n, out);
    } else {
        encode(Data.data(), Data.size(), minCodeSize, n, out);
    }
}

void EncodeLzw(const std::uint8_t* pixels, std::size_t count, int minCodeSize, int colorCount, ByteStream& out) {
    out.push_back(static_cast<std::uint8_t>(minCodeSize));
    TGIFWriter writer(out);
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
        int prefix = pixels[0];
        for (std::size_t i = 1; i < count; ++i) {
            const int c = pixels[i];
            const std::uint32_t key = (static_cast<std::uint32_t>(prefix) << 8) + static_cast<std::uint32_t>(c);
            int slot = 0;
            const int code = table.Lookup(key, slot);
            if (code >= 0) {
                prefix = code;
                continue;
            }
            putCode(prefix);
            prefix = c;
            if (nextFree < 4095) {
                table.Insert(slot, key, nextFree++);
            } else {
                putCode(clearCode);
                table.Clear();
                nextFree = clearCode + 2;
            }
        }
        putCode(prefix);
    }
    putCode(endCode);
    writer.Finish();
}

// ---- Run-length encoder ------------------------------------------------------------------

void EncodeRle(const std::uint8_t* pixels, std::size_t count, int minCodeSize, int colorCount, ByteStream& out) {
    if (colorCount < 256)
        for (std::size_t i = 0; i < count; ++i)
            if (pixels[i] >= colorCount) throw GIFException("Color not in color table");
    out.push_back(static_cast<std::uint8_t>(minCodeSize));
    TGIFWriter packer(out);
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

QImage ReduceToColorCube(const QImage& source) { return ReduceColors(source, 6, 0, 8, nullptr); }

TGifPicture::TGifPicture() : Settings(DefaultGifSettings()), Header(this) {}

TGifPicture::~TGifPicture() { StopPainters(); }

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

void TGifPicture::Assign(const QImage* source) {
    Clear();
    if (!source) return;
    auto sub = std::make_unique<TGIFSubImage>(this);
    Images.push_back(std::move(sub));
    Images.back()->Assign(*source);
}

int TGifPicture::Version() const {
    int v = 0;
    for (const auto& sub : Images) v = std::max(v, sub->Version());
    return v;
}

void TGifPicture::Progress(ProgressStage stage, int percent, const std::string& msg) const {
    if (OnProgress) OnProgress(stage, percent, msg);
}

void TGifPicture::SaveToStream(ByteStream& out) {
    Progress(ProgressStage::Starting, 0, "Saving...");
    try {
        Header.SaveToStream(out);
        const int n = static_cast<int>(Images.size());
        for (int i = 0; i < n; ++i) {
            Images[static_cast<size_t>(i)]->SaveToStream(out);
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

void SaveImageAsGif(const QImage& image, const std::string& path, const ProgressEvent& progress) {
    TGifPicture gif;
    gif.OnProgress = progress;
    gif.Assign(&image);
    // Room for the worst case (noise codes to about 1.4 bytes a pixel): the stream never
    // moves while it grows, and pages it does not use are never touched.
    ByteStream bytes;
    bytes.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()) * 3 / 2 + 4096);
    gif.SaveToStream(bytes);
    // A failure leaves no partial file: the new picture replaces the old one only when complete.
    QSaveFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly)) throw GIFException("Cannot create " + path);
    if (f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !f.commit())
        throw GIFException("Cannot write " + path);
}

void ConvertBmpFileToGif(const std::string& nameWithoutExtension, const ProgressEvent& progress) {
    const std::string bmp = platform::ResolvePath(nameWithoutExtension + ".bmp");
    QImage image;
    if (!image.load(QString::fromStdString(bmp), "BMP")) throw GIFException("Cannot read bitmap " + bmp);
    const std::string bmpResolved = bmp;
    const std::string gifPath = bmpResolved.substr(0, bmpResolved.size() - 4) + ".gif";
    SaveImageAsGif(image, gifPath, progress);
}

}  // namespace nv::gif
