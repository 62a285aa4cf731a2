#pragma once
// GIF picture model, reader and writer: a bitmap assigned to a TGifPicture is
// reduced to a palette of at most 256 colours, stored as one sub-image and
// written as GIF87a/GIF89a with LZW compression; GIF data are read back into
// the same model with their extension blocks.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Qt's picture types appear here only by name: code that uses the codec on raw
// indices compiles and links without any Qt library.
class QImage;
class QRect;
template <typename T>
class QList;
using QRgb = unsigned int;

namespace nv {
class Canvas;
}

namespace nv::gif {

class GIFException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Progress stages of the codec.
enum class ProgressStage { Starting = 0, Running = 1, Ending = 2 };
using ProgressEvent = std::function<void(ProgressStage stage, int percentDone, const std::string& msg)>;

// Process-wide defaults copied into every new picture.
struct GifDefaults {
    std::uint16_t DrawFlags = 0x060F;
    std::uint8_t ReductionMode = 6;  // 216-colour cube
    std::int32_t PaletteBits = 8;
    std::uint8_t DitherKind = 0;
    std::uint8_t CompressionKind = 0;  // LZW
    std::int32_t PlaybackSpeed = 100;
};
const GifDefaults& DefaultGifSettings();

using ByteStream = std::vector<std::uint8_t>;

// Memory for many pixels: a large block is asked for in huge pages, so that
// touching it costs a few page faults instead of one per 4 KiB.
void* AllocatePixels(std::size_t bytes);
void FreePixels(void* p) noexcept;
// A picture (format: a QImage::Format) whose pixels lie in such memory, rows aligned
// as Qt wants them: the pictures the codec hands out cost a few page faults, not one
// per 4 KiB. The pixels are not set; a null picture for an empty size.
QImage NewPicture(int width, int height, int format);

// Leaves new elements of a vector uninitialised when no value is given: a frame's
// pixels are all written by the decoder or the import, and zeroing megabytes first
// costs about as much as decoding them.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    using value_type = T;
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocatePixels(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) noexcept { FreePixels(p); }
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using PixelBuffer = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;
// Takes the bytes written so far out of a stream (to a file) and clears it, so that a
// long code stream needs no buffer of its own size. Unset: everything stays in the stream.
using ByteSink = std::function<void(ByteStream&)>;

// Bytes being read, with a position that a failed load puts back: a block of memory,
// or a file read through a window of its own that moves along as reading goes on
// (neither a mapping nor a buffer of the file's size: every page of those costs a fault).
class GifInputStream {
public:
    GifInputStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size), total_(size) {}
    explicit GifInputStream(const ByteStream& b) : GifInputStream(b.data(), b.size()) {}
    // The first size bytes of an open file, read with pread (the caller closes fd). A
    // file that turns out shorter ends where its data end.
    GifInputStream(int fd, std::size_t size);
    GifInputStream(const GifInputStream&) = delete;
    GifInputStream& operator=(const GifInputStream&) = delete;
    ~GifInputStream();
    std::size_t Position() const { return base_ + pos_; }
    std::size_t Size() const { return total_; }
    std::size_t Left() const { return total_ - Position(); }
    void Seek(std::size_t pos) {
        if (pos > total_) pos = total_;
        if (pos >= base_ && pos - base_ <= size_) {
            pos_ = pos - base_;
        } else {  // a file's window is read there when next needed
            base_ = pos;
            pos_ = size_ = 0;
        }
    }
    // -1 at the end.
    int ReadByte() { return pos_ < size_ || Fill() ? data_[pos_++] : -1; }
    int PeekByte() { return pos_ < size_ || Fill() ? data_[pos_] : -1; }
    // Copies up to n bytes; returns how many could be read.
    std::size_t Read(std::uint8_t* dst, std::size_t n);
    // Reads exactly n bytes or raises "Premature end of data".
    void ReadExact(std::uint8_t* dst, std::size_t n);
    // The bytes from the position on that lie together in memory: at least
    // min(want, Left()) of them for want up to kWindowBytes.
    const std::uint8_t* Current() const { return data_ + pos_; }
    std::size_t Contiguous(std::size_t want) {
        if (size_ - pos_ < want) Fill();
        return size_ - pos_;
    }
    void Skip(std::size_t n) { Seek(Position() + n); }
    static constexpr std::size_t kWindowBytes = std::size_t{1} << 17;

private:
    // A file's window moved to the position, the bytes not yet read kept; false when
    // nothing is left (or the stream is a block of memory).
    bool Fill();
    const std::uint8_t* data_;
    std::size_t size_;  // bytes at data_
    std::size_t pos_ = 0;  // in data_
    std::size_t base_ = 0;  // where data_ starts in the stream
    std::size_t total_;
    int fd_ = -1;
    std::unique_ptr<std::uint8_t[]> window_;
};

struct TGIFColor {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const TGIFColor&) const = default;
};

// Bit count of a colour map with n entries: 0 for none, 1 up to 2, else the
// smallest k with 2^k >= n.
int ColorMapBits(int count);

class TGIFItem;
class TGIFSubImage;

class TGIFColorMap {
public:
    TGIFColorMap() = default;
    TGIFColorMap(const TGIFColorMap&) = delete;
    TGIFColorMap& operator=(const TGIFColorMap&) = delete;
    virtual ~TGIFColorMap() = default;
    // Entries and sorted flag of another map.
    void CopyFrom(const TGIFColorMap& other);
    int Count() const { return static_cast<int>(colors_.size()); }
    int Capacity() const { return capacity_; }
    bool Sorted() const { return sorted_; }
    void SetSorted(bool s) { sorted_ = s; }
    const TGIFColor& operator[](int i) const { return colors_[static_cast<size_t>(i)]; }
    // Appends a colour; more than 256 raise "Color table overflow".
    int Add(TGIFColor c);
    // Searched from the last entry backwards, from the first when sorted; -1 when absent.
    int IndexOf(TGIFColor c) const;
    // The index of an equal entry, else a new one.
    int AddUnique(TGIFColor c);
    // "Invalid color index" outside the map.
    void Delete(int index);
    // Outside the map: warning "Invalid color index" and entry 0; an empty map
    // fails with "Color table is empty".
    TGIFColor Color(int index) const;
    void ImportPalette(const QList<QRgb>& palette);
    // A device-independent bitmap's table: blue, green, red, reserved per entry.
    void ImportDIBColors(const std::uint8_t* table, int count);
    QList<QRgb> ExportPalette() const;
    // Sorts the entries by falling use in the pixels of the map's images,
    // remaps those pixels and drops the entries no pixel uses.
    void Optimize();
    void Clear();
    int Bits() const { return ColorMapBits(Count()); }
    // The entries, then black triples up to 2^bits entries; nothing for an empty map.
    void SaveToStream(ByteStream& out) const;
    // Replaces the entries with count triples read from the stream.
    void LoadFromStream(GifInputStream& in, int count);
    // The entries as an opaque Qt colour table.
    QList<QRgb> ColorTable() const;

protected:
    // The item whose warnings the map reports, and the sub-images whose pixels index it.
    virtual const TGIFItem* Owner() const { return nullptr; }
    virtual std::vector<TGIFSubImage*> Users() const { return {}; }

private:
    std::vector<TGIFColor> colors_;
    int capacity_ = 0;
    bool sorted_ = false;
};

class TGIFHeader;

// The header's table: used by every sub-image without a local table.
class TGIFGlobalColorMap final : public TGIFColorMap {
public:
    explicit TGIFGlobalColorMap(TGIFHeader* header) : header_(header) {}

protected:
    const TGIFItem* Owner() const override;
    std::vector<TGIFSubImage*> Users() const override;

private:
    TGIFHeader* header_;
};

class TGIFLocalColorMap final : public TGIFColorMap {
public:
    explicit TGIFLocalColorMap(TGIFSubImage* sub) : sub_(sub) {}

protected:
    const TGIFItem* Owner() const override;
    std::vector<TGIFSubImage*> Users() const override;

private:
    TGIFSubImage* sub_;
};

class TGifPicture;
class TGIFSubImage;
class TGIFExtension;
class TGIFGraphicControlExtension;
class TGIFPainter;

class TGIFItem {
public:
    explicit TGIFItem(TGifPicture* image) : image_(image) {}
    virtual ~TGIFItem() = default;
    virtual int Version() const { return 1; }
    virtual void SaveToStream(ByteStream& out) = 0;
    void Warning(int severity, const std::string& msg) const;
    TGifPicture* Image() const { return image_; }

protected:
    TGifPicture* image_;
};

class TGIFHeader final : public TGIFItem {
public:
    explicit TGIFHeader(TGifPicture* image) : TGIFItem(image), ColorMap(this) {}
    std::uint16_t Width = 0, Height = 0;
    std::uint8_t Packed = 0, Background = 0, AspectRatio = 0;
    TGIFGlobalColorMap ColorMap;
    void Clear();
    void SaveToStream(ByteStream& out) override;
    void LoadFromStream(GifInputStream& in);
};

using TGIFExtensionList = std::vector<std::unique_ptr<TGIFExtension>>;

class TGIFSubImage final : public TGIFItem {
public:
    explicit TGIFSubImage(TGifPicture* image);
    ~TGIFSubImage() override;
    // Descriptor exactly as stored.
    std::uint8_t Separator = 0x2C;
    std::uint16_t Left = 0, Top = 0;
    std::uint8_t Packed = 0;
    TGIFLocalColorMap ColorMap;
    PixelBuffer Data;  // colour indices, rows top-down, Width bytes a row
    TGIFExtensionList Extensions;
    TGIFGraphicControlExtension* GraphicControlExtension = nullptr;  // the first one, owned by Extensions

    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetWidth(int w);
    void SetHeight(int h);
    // Both at once for a caller that writes every pixel next: the pixels are left unset.
    void SetSize(int w, int h);
    bool Empty() const { return Data.empty() || width_ == 0 || height_ == 0; }
    bool Interlaced() const { return (Packed & 0x40) != 0; }
    int ExtensionCount() const { return static_cast<int>(Extensions.size()); }
    // Takes ownership; the first graphic control extension becomes the sub-image's.
    void AddExtension(std::unique_ptr<TGIFExtension> ext);
    // True when a graphic control extension marks a transparent colour.
    bool Transparent() const;
    int TransparentIndex() const;  // -1 without transparency
    // The local map when it has entries, else the image's global map.
    const TGIFColorMap& ActiveColorMap() const;
    // Drops the image's cached drawing bitmap.
    void Changed();
    // Deep copy of another sub-image (descriptor, local map, pixels, extensions).
    void CopyFrom(const TGIFSubImage& other);
    // Delay of the graphic control extension in hundredths, 0 without one.
    int Delay() const;

    void Clear();
    // Imports a bitmap: 1-, 4- and 8-bit pictures keep their colour table,
    // deeper ones are reduced first.
    void Assign(const QImage& source);
    // As Assign of an 8-bit picture whose rows lie back to back, for a picture that is
    // written once while the source lives (SaveImageAsGif): its pixels are not copied,
    // and only writing sees them. False (and nothing changed) for any other picture.
    bool AssignForWriting(const QImage& source);
    int Version() const override;
    void SaveToStream(ByteStream& out) override;
    void SaveToStream(ByteStream& out, const ByteSink& sink);
    // Extensions, descriptor, local map and image data; the sub-image is cleared first.
    void LoadFromStream(GifInputStream& in);
    // The pixels as an 8-bit picture with the colour table in use; a transparent
    // index that some pixel uses gets alpha 0. Fails with "No global or local
    // color table defined" when neither map has entries.
    QImage Bitmap() const;
    // What Bitmap() gives, standing on the sub-image's own pixel memory, which the
    // sub-image gives up (it is empty afterwards): for a picture read only to be
    // shown (DecodeGifFile). Null, and nothing given up, where Bitmap() would
    // dither or Qt needs other rows (a width that is not a multiple of four).
    QImage TakeBitmap();

private:
    void GrowScreen();
    void Decode(GifInputStream& in);
    void ImportColorTable(const QImage& picture);
    int width_ = 0, height_ = 0;
    const std::uint8_t* lent_ = nullptr;  // the pixels of AssignForWriting, in place of Data
};

class TGIFTrailer final : public TGIFItem {
public:
    using TGIFItem::TGIFItem;
    void SaveToStream(ByteStream& out) override { out.push_back(0x3B); }
    void LoadFromStream(GifInputStream& in);
};

class TGifPicture {
public:
    TGifPicture();
    GifDefaults Settings;
    TGIFHeader Header;
    std::vector<std::unique_ptr<TGIFSubImage>> Images;
    ProgressEvent OnProgress;
    std::function<void(int severity, const std::string&)> OnWarning;  // unassigned: warnings are silent

    int Width() const { return Header.Width; }
    int Height() const { return Header.Height; }
    // Setting the screen below what a sub-image needs raises.
    void SetWidth(int w);
    void SetHeight(int h);

    void Clear();
    // Null image: clear; otherwise clear and add one sub-image made from it.
    void Assign(const QImage* source);
    // Deep copy of another picture: header, settings, sub-images with their extensions.
    void Assign(const TGifPicture& source);
    // Size optimisation: colour maps sorted and cut, unused transparency
    // dropped, frames without pixels merged into the one before.
    void Optimize();
    // The GIF data under "image/gif" plus the bitmap; "Failed to store GIF on clipboard".
    void SaveToClipboard();
    // GIF data when the clipboard has them, else its bitmap; false when it has neither.
    bool LoadFromClipboard();
    // Timer of the animation painters; unset: a main-thread QTimer.
    std::function<void(int ms, std::function<void()> fire)> PainterScheduler;
    int PainterCount() const { return static_cast<int>(painters_.size()); }
    TGIFPainter* Painter(int i) const { return painters_[static_cast<size_t>(i)].get(); }
    void StopPainters();
    ~TGifPicture();
    int Version() const;
    void SaveToStream(ByteStream& out, const ByteSink& sink = {});
    // Writes the GIF data in chunks to a temporary file beside the target and renames
    // it over the target only when complete; errors raise GIFException.
    void SaveToFile(const std::string& nativePath);
    // Reads GIF data; a failure raises GIFException and puts the stream back.
    void LoadFromStream(GifInputStream& in);
    void LoadFromFile(const std::string& nativePath);
    void Progress(ProgressStage stage, int percent, const std::string& msg) const;
    // The drawing bitmap: the first sub-image, or a screen-sized picture with it
    // drawn at its place; null without sub-images. Cached until Changed().
    QImage Bitmap() const;
    void Changed() { bitmap_.reset(); }
    // Paints the first frame into the rectangle, scaled from the logical screen.
    void Draw(Canvas& canvas, const QRect& rect);

    // The last load met the end of the data within a frame's pixels: the frame
    // lacks rows (they hold the fill colour). Readers that show the picture
    // refuse it. A file that ends without its trailer after whole frames is whole.
    bool Incomplete = false;

    // Pixels decoded so far by the current load, against the limit for a whole file.
    std::uint64_t decodedPixels_ = 0;

private:
    // Behind shared pointers, whose deleters live where the objects are made, so that
    // reading and writing raw indices needs no Qt picture library.
    mutable std::shared_ptr<const QImage> bitmap_;
    bool drawing_ = false;
    std::vector<std::shared_ptr<TGIFPainter>> painters_;
};

// Frames larger than this, or files with more pixels in all, are refused
// before anything is allocated.
constexpr std::uint64_t kMaxFramePixels = 100'000'000;
constexpr std::uint64_t kMaxFilePixels = 400'000'000;

// A display of at most 8 bits per pixel; measured when the codec is registered.
bool PaletteDisplay();
void SetPaletteDisplay(bool palette);

// The 216-colour cube reduction: an 8-bit picture whose colour table holds the
// cube colours and 40 black entries. Each component goes to the nearest cube level.
QImage ReduceToColorCube(const QImage& source);
int CubeLevel(int component);

// A code stream of runs without string compression that any GIF decoder reads.
void EncodeRle(const std::uint8_t* pixels, std::size_t count, int minCodeSize, int colorCount, ByteStream& out,
               const ByteSink& sink = {});

// LZW-compresses pixels (already in output order) with the given minimum code
// size and packs them into data sub-blocks, terminator included.
void EncodeLzw(const std::uint8_t* pixels, std::size_t count, int minCodeSize, int colorCount, ByteStream& out,
               const ByteSink& sink = {});

// Loads name + ".bmp", converts it and writes name + ".gif" beside it (replacing
// an older one atomically). Errors raise GIFException; the ".bmp" stays.
void ConvertBmpFileToGif(const std::string& nameWithoutExtension, const ProgressEvent& progress = {});

// Reads a GIF file and returns its drawing bitmap; errors raise GIFException, and
// so does a file cut short (Incomplete): it is never shown as whole.
QImage DecodeGifFile(const std::string& nativePath);

// The name under which GIF pictures and clipboard data are known.
inline constexpr const char* kGifFormatName = "GIF Image";

// Writes a picture as a GIF file atomically (temporary file and rename). A
// picture of more than 8 bits per pixel gets a table of its own colours
// (OwnColorsPicture), the colours of keep exact wherever it holds them.
void SaveImageAsGif(const QImage& image, const std::string& path, const ProgressEvent& progress = {},
                    const std::vector<QRgb>& keep = {});

}  // namespace nv::gif
