// Reading GIF data into the picture model, the LZW decoder and the drawing bitmap.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "gif/gifextensions.h"
#include "gif/gifpicture.h"

namespace nv::gif {

namespace {

bool paletteDisplay = false;

std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

int MulDiv(long long a, long long b, long long c) {
    if (c == 0) return 0;
    return static_cast<int>((a * b + c / 2) / c);
}

// The string table of one image: every string already stands whole in the output
// (a new one is the previous code's string, followed there by the first byte of the
// code after it), so a code only needs where and how long. A single index gets its
// place the first time it is written. Two narrow arrays instead of one entry of
// bytes and place: the table stays in the first-level cache beside the streams.
struct LzwTable {
    std::uint32_t at[4096];
    std::uint16_t length[4096];  // 0: a single index not yet written
};

// The bytes of the data sub-blocks, read in place from the stream.
class SubBlockReader {
public:
    SubBlockReader(GifInputStream& in, const TGIFItem& item) : in_(in), item_(item), p_(in.Current()), end_(p_) {
        MoveWindow();
    }
    // The bytes of the current block not yet read, for a caller that reads them itself
    // and hands back where it stopped.
    const std::uint8_t* Data() const { return p_; }
    const std::uint8_t* BlockEnd() const { return p_ + left_; }
    void ReadUpTo(const std::uint8_t* p) {
        left_ -= static_cast<int>(p - p_);
        p_ = p;
    }
    // False at the block terminator or the end of the stream.
    bool Next(std::uint8_t& byte) {
        if (left_ > 0) {
            --left_;
            byte = *p_++;
            return true;
        }
        return NextBlock(byte);
    }
    bool NextBlock(std::uint8_t& byte) {
        while (left_ == 0) {
            if (end_ - p_ < kBlockRoom) MoveWindow();
            if (done_ || p_ >= end_) return false;
            const int n = *p_++;
            if (n == 0) {
                done_ = true;
                return false;
            }
            left_ = n;
            if (end_ - p_ < n) {
                item_.Warning(1, "Premature end of data");
                left_ = static_cast<int>(end_ - p_);
            }
        }
        --left_;
        byte = *p_++;
        return true;
    }
    // Tops the bit buffer up from the current block, eight bytes in one load while
    // the block has them. The buffer's bits above count stay zero or hold the
    // stream's own next bits.
    void Refill(std::uint64_t& acc, int& count) {
        if (left_ >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p_, 8);
            if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
            const int take = (64 - count) >> 3;
            acc |= word << count;
            p_ += take;
            left_ -= take;
            count += take * 8;
            return;
        }
        std::uint8_t byte;
        while (count <= 56 && Next(byte)) {
            acc |= static_cast<std::uint64_t>(byte) << count;
            count += 8;
        }
    }
    // Skips what is left up to the terminator and moves the stream behind it.
    void Finish() {
        p_ += left_;
        left_ = 0;
        while (!done_) {
            if (end_ - p_ < kBlockRoom) MoveWindow();
            if (p_ >= end_) break;
            const int n = *p_++;
            if (n == 0) break;
            if (end_ - p_ < n) {
                item_.Warning(1, "Premature end of data");
                p_ = end_;
                break;
            }
            p_ += n;
        }
        in_.Skip(static_cast<std::size_t>(p_ - in_.Current()));
    }

private:
    // A block's length byte and its bytes.
    static constexpr std::ptrdiff_t kBlockRoom = 256;
    // Puts the stream where reading stands and takes the bytes that lie together from
    // there: a whole block, unless the data end sooner (only then is end_ - p_ short).
    void MoveWindow() {
        in_.Skip(static_cast<std::size_t>(p_ - in_.Current()));
        const std::size_t n = in_.Contiguous(kBlockRoom);
        p_ = in_.Current();
        end_ = p_ + n;
    }
    GifInputStream& in_;
    const TGIFItem& item_;
    const std::uint8_t* p_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    int left_ = 0;
    bool done_ = false;
};

}  // namespace

bool PaletteDisplay() { return paletteDisplay; }
void SetPaletteDisplay(bool palette) { paletteDisplay = palette; }

GifInputStream::GifInputStream(int fd, std::size_t size)
    : data_(nullptr), size_(0), total_(size), fd_(fd), window_(new std::uint8_t[kWindowBytes]) {
    data_ = window_.get();
}

GifInputStream::~GifInputStream() = default;

bool GifInputStream::Fill() {
    if (fd_ < 0) return pos_ < size_;
    std::uint8_t* const w = window_.get();
    const std::size_t keep = size_ - pos_;
    if (keep > 0 && pos_ > 0) std::memmove(w, w + pos_, keep);
    base_ += pos_;
    pos_ = 0;
    size_ = keep;
    while (size_ < kWindowBytes && base_ + size_ < total_) {
        const std::size_t want = std::min(kWindowBytes - size_, total_ - base_ - size_);
        const ssize_t n = ::pread(fd_, w + size_, want, static_cast<off_t>(base_ + size_));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {  // shorter than it was, or unreadable: the data end here
            total_ = base_ + size_;
            break;
        }
        size_ += static_cast<std::size_t>(n);
    }
    return pos_ < size_;
}

std::size_t GifInputStream::Read(std::uint8_t* dst, std::size_t n) {
    std::size_t got = 0;
    while (got < n && (pos_ < size_ || Fill())) {
        const std::size_t k = std::min(n - got, size_ - pos_);
        std::memcpy(dst + got, data_ + pos_, k);
        pos_ += k;
        got += k;
    }
    return got;
}

void GifInputStream::ReadExact(std::uint8_t* dst, std::size_t n) {
    if (Read(dst, n) < n) throw GIFException("Premature end of data");
}

// ---- Colour maps, header, trailer ------------------------------------------------

void TGIFColorMap::LoadFromStream(GifInputStream& in, int count) {
    Clear();
    std::uint8_t rgb[768];
    in.ReadExact(rgb, static_cast<std::size_t>(count) * 3);
    for (int i = 0; i < count; ++i) Add(TGIFColor{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
}


void TGIFHeader::LoadFromStream(GifInputStream& in) {
    const std::size_t start = in.Position();
    std::uint8_t sig[6] = {};
    auto isGif = [&] {
        return std::toupper(sig[0]) == 'G' && std::toupper(sig[1]) == 'I' && std::toupper(sig[2]) == 'F';
    };
    if (in.Read(sig, 6) < 6 || !isGif()) {
        // Some writers put 4 bytes before the signature.
        in.Seek(start + 4);
        std::memset(sig, 0, sizeof sig);
        if (in.Read(sig, 6) < 6 || !isGif()) throw GIFException("Invalid GIF signature");
    }
    std::uint8_t d[7];
    in.ReadExact(d, 7);
    Width = Word(d);
    Height = Word(d + 2);
    Packed = d[4];
    Background = d[5];
    AspectRatio = d[6];
    // The drawing bitmap has the size of the screen: refuse it before anything is allocated.
    if (static_cast<std::uint64_t>(Width) * Height > kMaxFramePixels) throw GIFException("Image too large");
    if (Packed & 0x80)
        ColorMap.LoadFromStream(in, 2 << (Packed & 7));
    else
        ColorMap.Clear();
}

void TGIFTrailer::LoadFromStream(GifInputStream& in) {
    const int b = in.ReadByte();
    if (b >= 0 && b != 0x3B) Warning(1, "Invalid Image trailer");
}

// ---- Sub-image ------------------------------------------------------------------

void TGIFSubImage::LoadFromStream(GifInputStream& in) {
    Clear();
    int b = in.ReadByte();
    while (b >= 0 && b != ',' && b != ';') {
        if (b != kExtensionIntroducer) {
            Warning(1, "Invalid extension introducer");
            break;
        }
        in.Seek(in.Position() - 1);
        if (std::unique_ptr<TGIFExtension> ext = CreateExtensionFor(in, this)) {
            ext->LoadFromStream(in);
            AddExtension(std::move(ext));
        } else {
            SkipExtension(in);
        }
        b = in.ReadByte();
    }
    if (b >= 0) in.Seek(in.Position() - 1);

    const int next = in.PeekByte();
    if (next < 0 || next == ';' || next == 0) return;  // extensions only

    std::uint8_t d[10];
    in.ReadExact(d, 10);
    Separator = d[0];
    Left = Word(d + 1);
    Top = Word(d + 3);
    width_ = Word(d + 5);
    height_ = Word(d + 7);
    Packed = d[9];
    if (width_ == 0 || height_ == 0) {
        if (image_) {
            width_ = image_->Header.Width;
            height_ = image_->Header.Height;
        }
        Warning(1, "Image exceeds Logical Screen size");
    }
    if (Packed & 0x80) ColorMap.LoadFromStream(in, 2 << (Packed & 7));
    Decode(in);
}

namespace {

// Decodes the code stream into [out, end); out is left behind the last pixel written.
// Kept out of line: its loop has its registers to itself.
[[gnu::noinline]] void DecodeLzw(SubBlockReader& blocks, const TGIFItem& item, int minCodeSize, std::uint8_t* const begin,
                                 std::uint8_t*& outRef, std::uint8_t* const end) {
    const std::unique_ptr<LzwTable> table(new LzwTable);  // no zeroing: entries are set before use
    const int clear = 1 << minCodeSize;
    std::uint32_t* const at = table->at;
    std::uint16_t* const length = table->length;
    std::fill(length, length + clear, std::uint16_t{0});

    // The loop works on copies that stay in registers; the caller's output pointer and
    // the reader follow on every way out.
    std::uint8_t* out = outRef;
    const std::uint8_t* in = blocks.Data();
    const std::uint8_t* blockEnd = blocks.BlockEnd();
    struct Follow {
        std::uint8_t*& outTo;
        std::uint8_t*& out;
        SubBlockReader& blocks;
        const std::uint8_t*& in;
        ~Follow() {
            outTo = out;
            blocks.ReadUpTo(in);
        }
    } follow{outRef, out, blocks, in};

    std::uint64_t acc = 0;  // the next bits of the stream, lowest first
    int bits = 0;
    int width = minCodeSize + 1;
    std::uint32_t mask = (1u << width) - 1;  // also the last code of the width
    int nextFree = clear + 2;
    // The next code, -1 when the data end. While the block has eight bytes the buffer
    // is topped up on every code, without a test of its fill.
    auto nextCode = [&]() __attribute__((always_inline)) -> int {
        if (blockEnd - in >= 8) {
            std::uint64_t word;
            std::memcpy(&word, in, 8);
            if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
            acc |= word << bits;
            in += (63 - bits) >> 3;
            bits |= 56;
        } else if (bits < width) {
            // through copies: the loop's own stay in registers
            std::uint64_t a = acc;
            int n = bits;
            blocks.ReadUpTo(in);
            blocks.Refill(a, n);
            acc = a;
            bits = n;
            in = blocks.Data();
            blockEnd = blocks.BlockEnd();
            if (bits < width) {
                if (bits == 0) item.Warning(1, "Decoder bit buffer under-run");
                return -1;
            }
        }
        const int c = static_cast<int>(acc & mask);
        acc >>= width;
        bits -= width;
        return c;
    };
    // Writes the string of code c (a single index the first time on its own); false
    // when the image is full.
    auto put = [&](int c) __attribute__((always_inline)) {
        const std::size_t len = length[c];
        const auto room = static_cast<std::size_t>(end - out);
        if (len == 0) {
            *out = static_cast<std::uint8_t>(c);
            at[c] = static_cast<std::uint32_t>(out - begin);
            length[c] = 1;
            ++out;
        } else if (len <= 16 && room >= 16) {
            // One fixed-size copy; what it writes beyond the string is overwritten later.
            std::uint8_t tmp[16];
            std::memcpy(tmp, begin + at[c], 16);
            std::memcpy(out, tmp, 16);
            out += len;
        } else {
            // The last string may reach beyond the image: keep what fits.
            const std::size_t n = std::min(len, room);
            std::memcpy(out, begin + at[c], n);
            out += n;
        }
        return out < end;
    };

    while (out < end) {
        // Right after a clear (or at the start): a single index.
        int c = nextCode();
        if (c < 0) return;
        if (c == clear) {
            nextFree = clear + 2;
            width = minCodeSize + 1;
            mask = (1u << width) - 1;
            continue;
        }
        if (c == clear + 1) return;
        if (c > clear) {
            item.Warning(1, "Invalid GIF data");
            return;
        }
        std::uint32_t prevAt = static_cast<std::uint32_t>(out - begin);  // where the previous string stands
        std::size_t prevLength = 1;
        if (!put(c)) return;
        for (;;) {
            c = nextCode();
            if (c < 0) return;
            const auto here = static_cast<std::uint32_t>(out - begin);
            if (c < nextFree) {
                // the common case: a known code
                if (static_cast<unsigned>(c - clear) < 2) {
                    if (c == clear + 1) return;
                    nextFree = clear + 2;
                    width = minCodeSize + 1;
                    mask = (1u << width) - 1;
                    break;
                }
                if (nextFree < 4096) {
                    // the previous string and the first byte of this one, which follows it
                    at[nextFree] = prevAt;
                    length[nextFree] = static_cast<std::uint16_t>(prevLength + 1);
                    if (++nextFree > static_cast<int>(mask) && mask < 4095) {
                        ++width;
                        mask = (mask << 1) | 1u;
                    }
                }
                if (!put(c)) return;
            } else {
                // c == nextFree: the previous string and its own first byte, written
                // right behind it
                if (c > nextFree || nextFree >= 4096) {
                    item.Warning(1, "Invalid GIF data");
                    return;
                }
                const std::size_t len = prevLength + 1;
                at[nextFree] = prevAt;
                length[nextFree] = static_cast<std::uint16_t>(len);
                if (++nextFree > static_cast<int>(mask) && mask < 4095) {
                    ++width;
                    mask = (mask << 1) | 1u;
                }
                const std::uint8_t* const src = begin + prevAt;  // src + len - 1 == out
                const std::uint8_t first = *src;
                const auto room = static_cast<std::size_t>(end - out);
                if (len <= 16 && room >= 16) {
                    std::uint8_t tmp[16];
                    std::memcpy(tmp, src, 16);
                    std::memcpy(out, tmp, 16);
                    out[len - 1] = first;
                    out += len;
                } else if (room >= len) {
                    std::memcpy(out, src, len - 1);
                    out[len - 1] = first;
                    out += len;
                } else {
                    std::memcpy(out, src, room);
                    out = end;
                }
                if (out >= end) return;
            }
            prevAt = here;
            prevLength = length[c];
        }
    }
}

}  // namespace

void TGIFSubImage::Decode(GifInputStream& in) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(height_);
    if (pixels > kMaxFramePixels) throw GIFException("Image too large");
    if (image_) {
        image_->decodedPixels_ += pixels;
        if (image_->decodedPixels_ > kMaxFilePixels) throw GIFException("Image too large");
    }
    int fill = 0;
    if (Transparent()) {
        const int count = ActiveColorMap().Count();
        if (GraphicControlExtension->TransparentColorIndex >= count && count > 0) {
            Warning(1, "Invalid color index");
            GraphicControlExtension->TransparentColorIndex = 0;
        }
        fill = GraphicControlExtension->TransparentColorIndex;
    }
    // Every pixel is written once: by the decoder, or with the fill colour where the data end early.
    Data.clear();
    Data.resize(static_cast<std::size_t>(pixels));

    // An interlaced image is decoded in pass order and its rows put in place afterwards.
    const bool interlaced = Interlaced() && height_ > 1;
    PixelBuffer passOrder;
    if (interlaced) passOrder.resize(static_cast<std::size_t>(pixels));
    std::uint8_t* const begin = interlaced ? passOrder.data() : Data.data();
    std::uint8_t* const end = begin + pixels;
    std::uint8_t* out = begin;
    struct FillRest {
        std::uint8_t*& from;
        std::uint8_t* to;
        std::uint8_t value;
        ~FillRest() { std::fill(from, to, value); }
    };

    {
        FillRest rest{out, end, static_cast<std::uint8_t>(fill)};
        // Data that end before the code size leave the whole frame to the fill.
        const int minCodeSize = in.ReadByte();
        if (minCodeSize > 11) throw GIFException("Invalid GIF data");
        if (minCodeSize >= 0) {
            SubBlockReader blocks(in, *this);
            if (pixels > 0) DecodeLzw(blocks, *this, minCodeSize, begin, out, end);
            blocks.Finish();
        }
        // pixels missing because the file ends here: it was cut, not written short
        if (out < end && in.Left() == 0 && image_) image_->Incomplete = true;
    }

    if (interlaced) {
        static const int kStart[4] = {0, 4, 2, 1};
        static const int kStep[4] = {8, 8, 4, 2};
        const std::size_t w = static_cast<std::size_t>(width_);
        const std::uint8_t* row = passOrder.data();
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < height_; y += kStep[pass]) {
                std::memcpy(Data.data() + static_cast<std::size_t>(y) * w, row, w);
                row += w;
            }
    }
}

// ---- The picture ----------------------------------------------------------------

void TGifPicture::LoadFromStream(GifInputStream& in) {
    Progress(ProgressStage::Starting, 0, "Loading...");
    Clear();
    const std::size_t start = in.Position();
    decodedPixels_ = 0;
    Incomplete = false;
    try {
        Header.LoadFromStream(in);
        for (;;) {
            int b = in.ReadByte();
            while (b == 0) b = in.ReadByte();
            // The data may end without the trailer (or with zero bytes in its
            // place): every frame read whole is a whole picture.
            if (b < 0) break;
            if (b == ';') {
                in.Seek(in.Position() - 1);
                break;
            }
            if (b != '!' && b != ',') {
                Header.Warning(1, "Unknown GIF block type");
                break;
            }
            in.Seek(in.Position() - 1);
            auto sub = std::make_unique<TGIFSubImage>(this);
            sub->LoadFromStream(in);
            Images.push_back(std::move(sub));
            Progress(ProgressStage::Running, MulDiv(static_cast<long long>(in.Position()), 100, static_cast<long long>(in.Size())),
                     "Loading...");
        }
        TGIFTrailer trailer(this);
        trailer.LoadFromStream(in);
    } catch (...) {
        in.Seek(start);
        Changed();
        Progress(ProgressStage::Ending, 0, "Loading...");
        throw;
    }
    Changed();
    Progress(ProgressStage::Ending, 100, "Loading...");
}

void TGifPicture::LoadFromFile(const std::string& nativePath) {
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw GIFException("Cannot open " + nativePath);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st{};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        GifInputStream in(fd, static_cast<std::size_t>(st.st_size));
        LoadFromStream(in);
        return;
    }
    // Anything else (a pipe, an empty file) is read to its end.
    ByteStream bytes;
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    GifInputStream in(bytes);
    LoadFromStream(in);
}

}  // namespace nv::gif
