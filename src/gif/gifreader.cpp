// Reading GIF data into the picture model, the LZW decoder and the drawing bitmap.
#include <QFile>
#include <QPainter>
#include <cstring>

#include "gif/colorreduce.h"
#include "gif/gifextensions.h"
#include "gif/gifpainter.h"
#include "gif/gifpicture.h"
#include "platform/canvas.h"

namespace nv::gif {

namespace {

bool paletteDisplay = false;

std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

int MulDiv(long long a, long long b, long long c) {
    if (c == 0) return 0;
    return static_cast<int>((a * b + c / 2) / c);
}

// The string table of one image: every code knows its prefix, its last byte,
// its first byte and its length, so a string is written straight into the
// pixels from its end, without a stack.
struct LzwEntry {
    std::uint16_t prefix, length;
    std::uint8_t suffix, first;
};
struct LzwTable {
    LzwEntry e[4096];
};

// The bytes of the data sub-blocks, read in place from the stream.
class SubBlockReader {
public:
    SubBlockReader(GifInputStream& in, const TGIFItem& item)
        : in_(in), item_(item), p_(in.Current()), end_(in.Current() + in.Left()) {}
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
    // Skips what is left up to the terminator and moves the stream behind it.
    void Finish() {
        p_ += left_;
        left_ = 0;
        while (!done_ && p_ < end_) {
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
    GifInputStream& in_;
    const TGIFItem& item_;
    const std::uint8_t* p_;
    const std::uint8_t* end_;
    int left_ = 0;
    bool done_ = false;
};

}  // namespace

bool PaletteDisplay() { return paletteDisplay; }
void SetPaletteDisplay(bool palette) { paletteDisplay = palette; }

std::size_t GifInputStream::Read(std::uint8_t* dst, std::size_t n) {
    const std::size_t got = std::min(n, Left());
    if (got > 0) std::memcpy(dst, data_ + pos_, got);
    pos_ += got;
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

QList<QRgb> TGIFColorMap::ColorTable() const {
    QList<QRgb> t;
    t.reserve(Count());
    for (const TGIFColor& c : colors_) t.append(qRgb(c.r, c.g, c.b));
    return t;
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
        std::unique_ptr<TGIFExtension> ext = CreateExtensionFor(in, this);
        ext->LoadFromStream(in);
        AddExtension(std::move(ext));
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
    Data.assign(static_cast<std::size_t>(pixels), static_cast<std::uint8_t>(fill));

    const int minCodeSize = in.ReadByte();
    if (minCodeSize < 0) return;
    if (minCodeSize > 11) throw GIFException("Invalid GIF data");

    SubBlockReader blocks(in, *this);
    if (pixels == 0) {
        blocks.Finish();
        return;
    }

    // An interlaced image is decoded in pass order and its rows put in place afterwards.
    const bool interlaced = Interlaced() && height_ > 1;
    std::vector<std::uint8_t> passOrder;
    if (interlaced) passOrder.assign(static_cast<std::size_t>(pixels), static_cast<std::uint8_t>(fill));
    std::uint8_t* const begin = interlaced ? passOrder.data() : Data.data();
    std::uint8_t* const end = begin + pixels;
    std::uint8_t* out = begin;

    auto table = std::make_unique<LzwTable>();
    const int clear = 1 << minCodeSize;
    const int endCode = clear + 1;
    LzwEntry* const t = table->e;
    for (int i = 0; i < clear; ++i) t[i] = LzwEntry{static_cast<std::uint16_t>(i), 1, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)};
    int nextFree = clear + 2;
    int width = minCodeSize + 1;
    int limit = 1 << width;
    int prev = -1;  // -1: the next code comes right after a clear

    std::uint64_t acc = 0;
    int bits = 0;

    while (out < end) {
        if (bits < width) {
            std::uint8_t byte;
            while (bits <= 56 && blocks.Next(byte)) {
                acc |= static_cast<std::uint64_t>(byte) << bits;
                bits += 8;
            }
            if (bits < width) {
                if (bits == 0) Warning(1, "Decoder bit buffer under-run");
                break;
            }
        }
        const int c = static_cast<int>(acc & ((1u << width) - 1));
        acc >>= width;
        bits -= width;

        if (c == clear) {
            nextFree = clear + 2;
            width = minCodeSize + 1;
            limit = 1 << width;
            prev = -1;
            continue;
        }
        if (c == endCode) break;
        if (prev < 0) {
            if (c > clear) {
                Warning(1, "Invalid GIF data");
                break;
            }
            *out++ = static_cast<std::uint8_t>(c);
            prev = c;
            continue;
        }
        if (c > nextFree || (c == nextFree && nextFree >= 4096)) {
            Warning(1, "Invalid GIF data");
            break;
        }
        if (nextFree < 4096) {
            if (prev == nextFree) throw GIFException("Circular decoder table entry");
            const LzwEntry& pe = t[prev];
            t[nextFree] = LzwEntry{static_cast<std::uint16_t>(prev), static_cast<std::uint16_t>(pe.length + 1),
                                   c == nextFree ? pe.first : t[c].first, pe.first};
            if (++nextFree >= limit && limit <= 4095) {
                limit <<= 1;
                ++width;
            }
        }
        prev = c;
        const int len = t[c].length;
        if (len == 1) {
            *out++ = t[c].suffix;
            continue;
        }
        if (end - out >= len) {
            std::uint8_t* p = out + len - 1;
            int k = c;
            while (p > out) {
                *p-- = t[k].suffix;
                k = t[k].prefix;
            }
            *p = t[k].suffix;
            out += len;
        } else {
            // The last string reaches beyond the image: keep what fits.
            std::uint8_t tmp[4096];
            int k = c;
            for (int i = len - 1; i >= 0; --i) {
                tmp[i] = t[k].suffix;
                k = t[k].prefix;
            }
            const std::size_t room = static_cast<std::size_t>(end - out);
            std::memcpy(out, tmp, room);
            out = end;
        }
    }

    blocks.Finish();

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
    try {
        Header.LoadFromStream(in);
        for (;;) {
            int b = in.ReadByte();
            while (b == 0) b = in.ReadByte();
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
    QFile f(QString::fromStdString(nativePath));
    if (!f.open(QIODevice::ReadOnly)) throw GIFException("Cannot open " + nativePath);
    // The file is read where it lies (mapped) instead of being copied whole first.
    const qint64 size = f.size();
    if (const uchar* mapped = size > 0 ? f.map(0, size) : nullptr) {
        GifInputStream in(mapped, static_cast<std::size_t>(size));
        LoadFromStream(in);
        return;
    }
    const QByteArray bytes = f.readAll();
    GifInputStream in(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    LoadFromStream(in);
}

QImage DecodeGifFile(const std::string& nativePath) {
    TGifPicture gif;
    gif.LoadFromFile(nativePath);
    const QImage bmp = gif.Bitmap();
    if (bmp.isNull()) throw GIFException("No image in " + nativePath);
    return bmp;
}

// ---- Drawing bitmap ------------------------------------------------------------

QImage TGIFSubImage::Bitmap() const {
    if (Empty()) return QImage();
    const TGIFColorMap& map = ActiveColorMap();
    if (map.Count() == 0) throw GIFException("No global or local color table defined");
    const TGifPicture* pic = image_;
    if (pic) pic->Progress(ProgressStage::Starting, 0, "Rendering...");
    QImage bmp(width_, height_, QImage::Format_Indexed8);
    if (bmp.isNull()) throw GIFException("Failed to allocate memory for GIF DIB");
    const int transparent = TransparentIndex();
    const std::uint16_t flags = pic ? pic->Settings.DrawFlags : DefaultGifSettings().DrawFlags;
    const bool cubeRoad = (flags & 0x0200) && (!(flags & 0x0400) || PaletteDisplay());

    bool used = false;
    if (!cubeRoad) {
        // Indices beyond the table show black, as its zero padding would.
        QList<QRgb> table = map.ColorTable();
        while (table.size() < 256) table.append(qRgb(0, 0, 0));
        const std::size_t w = static_cast<std::size_t>(width_);
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* src = Data.data() + static_cast<std::size_t>(y) * w;
            std::memcpy(bmp.scanLine(y), src, w);
            if (transparent >= 0 && !used && std::memchr(src, transparent, w)) used = true;
            if (pic && y % 32 == 0) pic->Progress(ProgressStage::Running, MulDiv(y, 100, height_), "Rendering...");
        }
        // The mask is kept only when some pixel is transparent.
        if (used) table[transparent] = qRgba(qRed(table[transparent]), qGreen(table[transparent]), qBlue(table[transparent]), 0);
        bmp.setColorTable(table);
    } else {
        bmp = DitherToColorCube(*this);
    }
    if (pic) pic->Progress(ProgressStage::Ending, 100, "Rendering...");
    return bmp;
}

QImage TGifPicture::Bitmap() const {
    if (Images.empty()) return QImage();
    if (!bitmap_.isNull()) return bitmap_;
    const TGIFSubImage& first = *Images.front();
    if (first.Width() == Header.Width && first.Height() == Header.Height) {
        bitmap_ = first.Bitmap();
    } else {
        QImage screen(Header.Width, Header.Height, QImage::Format_RGB32);
        if (screen.isNull() && Header.Width > 0 && Header.Height > 0)
            throw GIFException("Failed to allocate memory for GIF DIB");
        screen.fill(Qt::white);  // the default brush
        const QImage frame = first.Bitmap();
        if (!screen.isNull() && !frame.isNull()) {
            QPainter p(&screen);
            p.drawImage(first.Left, first.Top, frame);
        }
        bitmap_ = screen;
    }
    return bitmap_;
}

void TGifPicture::StopPainters() {
    for (auto& p : painters_) p->Stop();
    painters_.clear();
}

void TGifPicture::Draw(Canvas& canvas, const QRect& rect) {
    if (drawing_ || Images.empty()) return;
    if (Images.size() > 1 && (Settings.DrawFlags & 0x0004)) {
        if (!bitmap_.isNull() && !(Settings.DrawFlags & 0x0040)) {
            if (Settings.DrawFlags & 0x0100) {
                for (int y = rect.top(); y <= rect.bottom(); y += bitmap_.height())
                    for (int x = rect.left(); x <= rect.right(); x += bitmap_.width()) canvas.DrawImage(x, y, bitmap_);
            } else {
                canvas.StretchDraw(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1, bitmap_);
            }
            return;
        }
        // The same place again changes nothing; another place stops the running painter.
        for (const auto& p : painters_)
            if (p->Running() && &p->Target() == &canvas && p->Rect() == rect) return;
        StopPainters();
        painters_.push_back(std::make_unique<TGIFPainter>(*this, canvas, rect, PainterScheduler));
        painters_.back()->Start();
        return;
    }
    drawing_ = true;
    try {
        const TGIFSubImage& first = *Images.front();
        QImage frame = first.Bitmap();
        if (!frame.isNull()) {
            if (!(Settings.DrawFlags & 0x0002)) frame = frame.convertToFormat(QImage::Format_RGB32);
            const double sx = Header.Width > 0 ? static_cast<double>(rect.width()) / Header.Width : 1.0;
            const double sy = Header.Height > 0 ? static_cast<double>(rect.height()) / Header.Height : 1.0;
            const int x1 = rect.left() + static_cast<int>(first.Left * sx);
            const int y1 = rect.top() + static_cast<int>(first.Top * sy);
            const int x2 = rect.left() + static_cast<int>((first.Left + first.Width()) * sx);
            const int y2 = rect.top() + static_cast<int>((first.Top + first.Height()) * sy);
            canvas.StretchDraw(x1, y1, x2, y2, frame);
        }
    } catch (...) {
        drawing_ = false;
        throw;
    }
    drawing_ = false;
}

}  // namespace nv::gif
