// The codec's meeting with Qt's pictures: importing a bitmap, the drawing
// bitmap, the clipboard and the picture-file entry points. Everything else of
// the codec works on raw colour indices and needs no Qt library.
#include <QClipboard>
#include <QImage>
#include <QList>
#include <QRect>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cstring>

#include "gif/colorreduce.h"
#include "gif/gifextensions.h"
#include "gif/gifpainter.h"
#include "gif/gifpicture.h"
#include "platform/canvas.h"
#include "platform/nativefile.h"
#include "platform/paths.h"

namespace nv::gif {

namespace {

// MIME type under which SaveToClipboard stores the encoded file, and which LoadFromClipboard tries
// before kGifFormatName.
constexpr const char* kGifMime = "image/gif";

// Rounded row * 100 / height, halves away from zero.
int MulDivPercent(int num, int den) {
    // The sum (num*200 + den) / (2*den) equals num*100/den plus one half, truncated, so no
    // floating point is needed: num 1, den 8 gives 208 / 16 = 13 where 12.5 was exact. A height of
    // 0 or less gives 0 instead of a division by zero.
    if (den <= 0) return 0;
    return static_cast<int>((static_cast<long long>(num) * 200 + den) / (2LL * den));
}

// Rounds a*b/c by adding half the divisor before dividing, e.g. row 1 of 8 with b 100 gives (100 +
// 4) / 8 = 13; a zero divisor yields 0.
int MulDiv(long long a, long long b, long long c) {
    if (c == 0) return 0;
    return static_cast<int>((a * b + c / 2) / c);
}

}  // namespace

// Keeps the palette's red, green and blue and drops alpha; entries past the 256th are ignored
// because an index is one byte.
void TGIFColorMap::ImportPalette(const QList<QRgb>& palette) {
    Clear();
    for (int i = 0; i < palette.size() && i < 256; ++i)
        Add(TGIFColor{static_cast<std::uint8_t>(qRed(palette[i])), static_cast<std::uint8_t>(qGreen(palette[i])),
                      static_cast<std::uint8_t>(qBlue(palette[i]))});
}

QList<QRgb> TGIFColorMap::ExportPalette() const { return ColorTable(); }

// One opaque QRgb per entry in table order, so a list position equals the pixel index that refers
// to it.
QList<QRgb> TGIFColorMap::ColorTable() const {
    QList<QRgb> t;
    t.reserve(Count());
    for (const TGIFColor& c : colors_) t.append(qRgb(c.r, c.g, c.b));
    return t;
}

// Fills the frame with one index byte per pixel from any picture. Indexed pictures keep their own
// table; other pictures first get a table through ExactColorPicture or, failing that, ReduceColors
// with the owning picture's settings.
void TGIFSubImage::Assign(const QImage& source) {
    Clear();
    // Clear runs first, so an empty source leaves an empty frame rather than the old pixels.
    if (source.isNull() || source.width() == 0 || source.height() == 0) return;
    // GIF stores width and height as 16-bit words, so anything larger cannot be written.
    if (source.width() > 0xFFFF || source.height() > 0xFFFF) throw GIFException("Invalid image dimensions");
    SetSize(source.width(), source.height());

    QImage work;
    if (source.format() == QImage::Format_Indexed8 || source.format() == QImage::Format_Mono ||
        source.format() == QImage::Format_MonoLSB) {
        work = source;
    } else if (QImage exact = ExactColorPicture(source); !exact.isNull()) {
        work = std::move(exact);  // colours that fit a table keep their values
    } else {
        // A frame without an owning picture uses the program-wide defaults.
        const GifDefaults& s = image_ ? image_->Settings : DefaultGifSettings();
        work = ReduceColors(source, s.ReductionMode, s.DitherKind, s.PaletteBits, nullptr);
        if (work.isNull()) {  // no such mode or ditherer: the pixels stay 0
            std::fill(Data.begin(), Data.end(), 0);
            return;
        }
    }

    std::size_t done = 0;  // pixels written; a failure leaves the rest 0
    if (image_) image_->Progress(ProgressStage::Starting, 0, "Converting...");
    try {
        const bool indexed = work.format() == QImage::Format_Indexed8 || work.format() == QImage::Format_Mono ||
                             work.format() == QImage::Format_MonoLSB;
        if (indexed) {
            // Indexed pixels are taken as they are, so their table is copied in the same order for
            // the bytes to keep pointing at the same colours.
            ImportColorTable(work);
        } else {
            // Every other format becomes 32-bit rows, so each pixel can be read below as one QRgb.
            work = work.convertToFormat(QImage::Format_RGB32);
        }
        // The 8 most recent colours and their indices save most searches of a 24-bit picture.
        std::array<std::pair<QRgb, int>, 8> ring;
        // Slots start with index -1, so an unused slot never matches a black pixel, whose value is
        // also 0.
        ring.fill({0, -1});
        int ringHead = 0;
        const int w = width_;
        const int h = height_;
        for (int y = 0; y < h; ++y) {
            std::uint8_t* dst = Data.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
            // Eight-bit rows hold exactly one index per byte and are copied whole; the one-bit
            // formats pack pixels into bits and must be read one pixel at a time.
            if (work.format() == QImage::Format_Indexed8) {
                const uchar* src = work.constScanLine(y);
                std::copy(src, src + w, dst);
            } else if (indexed) {
                for (int x = 0; x < w; ++x) dst[x] = static_cast<std::uint8_t>(work.pixelIndex(x, y));
            } else {
                const QRgb* src = reinterpret_cast<const QRgb*>(work.constScanLine(y));
                for (int x = 0; x < w; ++x) {
                    // Alpha is masked off, so pixels that differ only in transparency share one
                    // table entry.
                    const QRgb p = src[x] & 0xFFFFFF;
                    int index = -1;
                    for (int k = 0; k < 8 && index < 0; ++k) {
                        // k 0 reads the newest slot at ringHead and each further k reads one slot
                        // older, wrapping through & 7: with ringHead 2, k 3 reads slot 7.
                        const auto& e = ring[static_cast<size_t>((ringHead + 8 - k) & 7)];
                        if (e.second >= 0 && e.first == p) index = e.second;
                    }
                    if (index < 0) {
                        const TGIFColor c{static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                                          static_cast<std::uint8_t>(qBlue(p))};
                        // A colour missing from the ring is looked up in the table and appended
                        // when absent, then stored in the next slot, overwriting the oldest.
                        index = ColorMap.IndexOf(c);
                        if (index < 0) index = ColorMap.Add(c);
                        ringHead = (ringHead + 1) & 7;
                        ring[static_cast<size_t>(ringHead)] = {p, index};
                    }
                    dst[x] = static_cast<std::uint8_t>(index);
                }
            }
            done += static_cast<std::size_t>(w);
            // Progress is reported every 32 rows, starting with row 0 at 0 percent.
            if (image_ && y % 32 == 0) image_->Progress(ProgressStage::Running, MulDivPercent(y, h), "Converting...");
        }
    } catch (...) {
        // Rows converted before the failure keep their indices and only the rest is zeroed;
        // progress is closed at 0 and the caller gets the exception.
        std::fill(Data.begin() + static_cast<std::ptrdiff_t>(done), Data.end(), 0);
        if (image_) image_->Progress(ProgressStage::Ending, 0, "Converting...");
        throw;
    }
    if (image_) image_->Progress(ProgressStage::Ending, 100, "Converting...");
}

// Appends to ColorMap in table order, capped at 256 entries.
void TGIFSubImage::ImportColorTable(const QImage& picture) {
    const QList<QRgb> table = picture.colorTable();
    for (int i = 0; i < static_cast<int>(table.size()) && i < 256; ++i)
        ColorMap.Add(TGIFColor{static_cast<std::uint8_t>(qRed(table[i])), static_cast<std::uint8_t>(qGreen(table[i])),
                               static_cast<std::uint8_t>(qBlue(table[i]))});
}

// Prepares a frame that reads an 8-bit picture's pixels in place instead of copying them. For any
// other format, a null picture, rows with padding or sizes over 16 bits it returns false and
// leaves the frame untouched, and the caller then takes the copying Assign path.
bool TGIFSubImage::AssignForWriting(const QImage& source) {
    // bytesPerLine equal to width means the rows lie back to back, so the pixels form one block of
    // width*height bytes.
    if (source.format() != QImage::Format_Indexed8 || source.isNull() || source.bytesPerLine() != source.width() ||
        source.width() > 0xFFFF || source.height() > 0xFFFF)
        return false;
    Clear();
    width_ = source.width();
    height_ = source.height();
    GrowScreen();
    if (image_) image_->Progress(ProgressStage::Starting, 0, "Converting...");
    ImportColorTable(source);
    // The bytes stay owned by source, which must therefore outlive this frame's use of lent_.
    lent_ = source.constBits();
    if (image_) image_->Progress(ProgressStage::Ending, 100, "Converting...");
    return true;
}

// Creates a picture over memory from AllocatePixels, which FreePixels releases when the last copy
// of the picture goes. Rows are padded to whole 32-bit words: width 10 at 8 bits gives (80 + 31) /
// 32 * 4 = 12 bytes per row.
QImage NewPicture(int width, int height, int format) {
    // Zero or negative sizes give a null picture without allocating.
    if (width <= 0 || height <= 0) return QImage();
    const auto f = static_cast<QImage::Format>(format);
    const qsizetype depth = QImage::toPixelFormat(f).bitsPerPixel();
    const qsizetype bytesPerLine = (static_cast<qsizetype>(width) * depth + 31) / 32 * 4;
    void* pixels = AllocatePixels(static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(height));
    QImage picture(static_cast<uchar*>(pixels), width, height, bytesPerLine, f, [](void* p) { FreePixels(p); }, pixels);
    if (picture.isNull()) FreePixels(pixels);  // refused: the picture does not own them
    return picture;
}

QImage ReduceToColorCube(const QImage& source) { return ReduceColors(source, 6, 0, 8, nullptr); }

void TGifPicture::Assign(const QImage* source) {
    Clear();
    if (!source) return;
    // The frame gets this picture as owner, so its conversion reports progress here and reads
    // these settings. It is already in Images when conversion starts, so if Assign throws, the
    // frame stays with its unconverted rows zero.
    auto sub = std::make_unique<TGIFSubImage>(this);
    Images.push_back(std::move(sub));
    Images.back()->Assign(*source);
}

// Encodes one picture as a single-frame GIF at path and reports progress through progress; keep
// goes to OwnColorsPicture for pictures that are not already indexed.
void SaveImageAsGif(const QImage& image, const std::string& path, const ProgressEvent& progress,
                    const std::vector<QRgb>& keep) {
    TGifPicture gif;
    gif.OnProgress = progress;
    // A deeper picture gets a table of its own colours: a map or diagram holds
    // a thousand of them from anti-aliased text, and through the colour cube
    // its own colours would change and near ones merge.
    const bool indexed = image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
                         image.format() == QImage::Format_MonoLSB;
    QImage own;
    if (!indexed && !image.isNull()) own = OwnColorsPicture(image, keep);
    // When OwnColorsPicture yields nothing, the original picture goes on to the conversion in
    // TGIFSubImage::Assign.
    const QImage& picture = own.isNull() ? image : own;
    // An 8-bit picture is written from its own rows, without a copy of its pixels.
    auto sub = std::make_unique<TGIFSubImage>(&gif);
    if (sub->AssignForWriting(picture)) {
        gif.Images.push_back(std::move(sub));
    } else {
        // Mono pictures and padded rows land here; gif.Assign clears the picture and converts it
        // into a copy.
        gif.Assign(&picture);
    }
    // Both picture and the pixels lent to the frame live until this call returns.
    gif.SaveToFile(path);
}

// Reads name.bmp through the native loader and writes name.gif next to the resolved bitmap; a
// bitmap that cannot be read throws GIFException.
void ConvertBmpFileToGif(const std::string& nameWithoutExtension, const ProgressEvent& progress) {
    const std::string bmp = platform::ResolvePath(nameWithoutExtension + ".bmp");
    QImage image;
    if (!platform::LoadNativeImage(image, bmp, "BMP")) throw GIFException("Cannot read bitmap " + bmp);
    const std::string bmpResolved = bmp;
    // The last four characters are taken as the extension and replaced, so "a/b.bmp" becomes
    // "a/b.gif".
    const std::string gifPath = bmpResolved.substr(0, bmpResolved.size() - 4) + ".gif";
    SaveImageAsGif(image, gifPath, progress);
}

// Loads a GIF file and returns its first frame as one picture; a cut-short file or a file without
// a drawable frame throws GIFException.
QImage DecodeGifFile(const std::string& nativePath) {
    TGifPicture gif;
    gif.LoadFromFile(nativePath);
    if (gif.Incomplete) throw GIFException("Premature end of data: " + nativePath + " is cut short");
    // A frame that fills the screen is handed over with its own pixels: one picture's
    // memory instead of two, and no copy.
    if (gif.Images.size() == 1 && gif.Images[0]->Left == 0 && gif.Images[0]->Top == 0 &&
        gif.Images[0]->Width() == gif.Header.Width && gif.Images[0]->Height() == gif.Header.Height) {
        // TakeBitmap returns null when the width is not a multiple of 4 or the frame would be
        // dithered, and the copying Bitmap path below is used instead.
        const QImage taken = gif.Images[0]->TakeBitmap();
        if (!taken.isNull()) return taken;
    }
    // For several frames, or a frame smaller than the screen, this composes the first frame over
    // the screen background.
    const QImage bmp = gif.Bitmap();
    if (bmp.isNull()) throw GIFException("No image in " + nativePath);
    return bmp;
}

// ---- Drawing bitmap ------------------------------------------------------------

QImage TGIFSubImage::Bitmap() const {
    // Renders the frame as an 8-bit picture with the active table, or through DitherToColorCube
    // when the draw flags ask for it; a frame without a table throws.
    if (Empty()) return QImage();
    const TGIFColorMap& map = ActiveColorMap();
    if (map.Count() == 0) throw GIFException("No global or local color table defined");
    const TGifPicture* pic = image_;
    if (pic) pic->Progress(ProgressStage::Starting, 0, "Rendering...");
    QImage bmp = NewPicture(width_, height_, QImage::Format_Indexed8);
    if (bmp.isNull()) throw GIFException("Failed to allocate memory for GIF DIB");
    const int transparent = TransparentIndex();
    const std::uint16_t flags = pic ? pic->Settings.DrawFlags : DefaultGifSettings().DrawFlags;
    // The dithered road is taken when flag 0x0200 is set and either flag 0x0400 is clear or
    // PaletteDisplay() holds.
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
            // The search for a transparent pixel stops at the first row that holds one.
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

// Hands the frame's own pixel buffer to a picture instead of copying it, leaving the frame without
// pixels. It returns null when there is nothing to hand over, when the flags ask for dithering, or
// when the width is not a multiple of 4: Qt needs each row of borrowed memory 32-bit aligned, and
// rows here are width bytes long.
QImage TGIFSubImage::TakeBitmap() {
    if (Empty() || width_ % 4 != 0) return QImage();
    const TGIFColorMap& map = ActiveColorMap();
    if (map.Count() == 0) throw GIFException("No global or local color table defined");
    const std::uint16_t flags = image_ ? image_->Settings.DrawFlags : DefaultGifSettings().DrawFlags;
    if ((flags & 0x0200) && (!(flags & 0x0400) || PaletteDisplay())) return QImage();  // dithered
    // As Bitmap(): indices beyond the table show black; the mask only where a pixel is transparent.
    QList<QRgb> table = map.ColorTable();
    while (table.size() < 256) table.append(qRgb(0, 0, 0));
    const int transparent = TransparentIndex();
    if (transparent >= 0 && std::memchr(Data.data(), transparent, Data.size()))
        table[transparent] = qRgba(qRed(table[transparent]), qGreen(table[transparent]), qBlue(table[transparent]), 0);
    // The buffer moves onto the heap, and the picture's cleanup function deletes it with the last
    // copy of the picture; Data is reset so the frame is left in a defined empty state.
    auto* pixels = new PixelBuffer(std::move(Data));
    Data = PixelBuffer();
    QImage bmp(pixels->data(), width_, height_, width_, QImage::Format_Indexed8,
               [](void* p) { delete static_cast<PixelBuffer*>(p); }, pixels);
    // Qt does not own a buffer it refused, so the pixels go back into the frame and nothing is
    // lost.
    if (bmp.isNull()) {
        Data = std::move(*pixels);
        delete pixels;
        return QImage();
    }
    bmp.setColorTable(table);
    // Owners are told that the frame changed, since its pixels are gone.
    Changed();
    return bmp;
}

// Returns a picture of the first frame only and caches it in bitmap_; a cached null picture is
// computed again on the next call.
QImage TGifPicture::Bitmap() const {
    if (Images.empty()) return QImage();
    if (bitmap_ && !bitmap_->isNull()) return *bitmap_;
    const TGIFSubImage& first = *Images.front();
    // A first frame the size of the screen is used as the picture on its own; its Left and Top are
    // not used here.
    if (first.Width() == Header.Width && first.Height() == Header.Height) {
        bitmap_ = std::make_shared<const QImage>(first.Bitmap());
    } else {
        // Around the frame the screen shows the background colour of the global
        // table; without one it stays transparent.
        const bool background = Header.Background < Header.ColorMap.Count();
        QImage screen(Header.Width, Header.Height, background ? QImage::Format_RGB32 : QImage::Format_ARGB32);
        // A zero-sized screen is allowed and yields a null picture; only a failed allocation of a
        // real size throws.
        if (screen.isNull() && Header.Width > 0 && Header.Height > 0)
            throw GIFException("Failed to allocate memory for GIF DIB");
        if (background) {
            const TGIFColor c = Header.ColorMap[Header.Background];
            screen.fill(QColor(c.r, c.g, c.b));
        } else {
            screen.fill(Qt::transparent);
        }
        const QImage frame = first.Bitmap();
        if (!screen.isNull() && !frame.isNull()) {
            QPainter p(&screen);
            // QPainter blends the frame by its alpha, so the frame's transparent pixels show the
            // background.
            p.drawImage(first.Left, first.Top, frame);
        }
        bitmap_ = std::make_shared<const QImage>(screen);
    }
    return *bitmap_;
}

// Stops each running painter, then drops them all.
void TGifPicture::StopPainters() {
    for (auto& p : painters_) p->Stop();
    painters_.clear();
}

// Draws into rect on canvas. Pictures with several frames and flag 0x0004 set either show the
// cached still or hand the drawing to a TGIFPainter; everything else draws the first frame at
// once, scaled to rect.
void TGifPicture::Draw(Canvas& canvas, const QRect& rect) {
    // drawing_ turns away a draw that arrives while another one is still running.
    if (drawing_ || Images.empty()) return;
    if (Images.size() > 1 && (Settings.DrawFlags & 0x0004)) {
        if (bitmap_ && !bitmap_->isNull() && !(Settings.DrawFlags & 0x0040)) {
            const QImage& still = *bitmap_;
            if (Settings.DrawFlags & 0x0100) {
                // Tiles the still from the top-left corner in steps of its own size until past the
                // inclusive right and bottom edges.
                for (int y = rect.top(); y <= rect.bottom(); y += still.height())
                    for (int x = rect.left(); x <= rect.right(); x += still.width()) canvas.DrawImage(x, y, still);
            } else {
                // QRect's right and bottom are inclusive, so + 1 gives the exclusive corner: a
                // rect at 0 with width 100 has right 99 and ends at 100.
                canvas.StretchDraw(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1, still);
            }
            return;
        }
        // The same place again changes nothing; another place stops the running painter.
        for (const auto& p : painters_)
            if (p->Running() && &p->Target() == &canvas && p->Rect() == rect) return;
        StopPainters();
        // Only one painter runs at a time, because StopPainters has stopped every other one before
        // this one starts.
        painters_.push_back(std::make_shared<TGIFPainter>(*this, canvas, rect, PainterScheduler));
        painters_.back()->Start();
        return;
    }
    drawing_ = true;
    try {
        const TGIFSubImage& first = *Images.front();
        QImage frame = first.Bitmap();
        if (!frame.isNull()) {
            // Without flag 0x0002 the frame is made opaque, so transparent pixels show their table
            // colour instead of the canvas.
            if (!(Settings.DrawFlags & 0x0002)) frame = frame.convertToFormat(QImage::Format_RGB32);
            // The frame keeps its place on the logical screen when scaled: a 100x50 screen drawn
            // into 200x100 puts a frame with Left 10 at x 20.
            const double sx = Header.Width > 0 ? static_cast<double>(rect.width()) / Header.Width : 1.0;
            const double sy = Header.Height > 0 ? static_cast<double>(rect.height()) / Header.Height : 1.0;
            const int x1 = rect.left() + static_cast<int>(first.Left * sx);
            const int y1 = rect.top() + static_cast<int>(first.Top * sy);
            const int x2 = rect.left() + static_cast<int>((first.Left + first.Width()) * sx);
            const int y2 = rect.top() + static_cast<int>((first.Top + first.Height()) * sy);
            canvas.StretchDraw(x1, y1, x2, y2, frame);
        }
    } catch (...) {
        // drawing_ is reset before the rethrow, or every later Draw would return at once.
        drawing_ = false;
        throw;
    }
    drawing_ = false;
}

// ---- Clipboard -----------------------------------------------------------------------

void TGifPicture::SaveToClipboard() {
    // The whole picture is encoded first, so the same bytes can go under both GIF formats.
    ByteStream bytes;
    SaveToStream(bytes);
    QClipboard* clip = QGuiApplication::clipboard();
    if (!clip) throw GIFException("Failed to store GIF on clipboard");
    auto* mime = new QMimeData;
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    mime->setData(kGifMime, data);
    mime->setData(kGifFormatName, data);
    // A plain picture of the first frame is also stored, for programs that do not read GIF.
    if (!Images.empty()) mime->setImageData(Bitmap());
    // The clipboard takes ownership of mime.
    clip->setMimeData(mime);
    const QMimeData* back = clip->mimeData();
    // Reading the data back checks that the clipboard really took the GIF format.
    if (!back || !back->hasFormat(kGifMime)) throw GIFException("Failed to store GIF on clipboard");
}

// Loads from the clipboard, trying encoded GIF data under kGifMime, then under kGifFormatName,
// then any plain picture, which goes through Assign. It returns false when none of these is there;
// a decoding error propagates from LoadFromStream.
bool TGifPicture::LoadFromClipboard() {
    QClipboard* clip = QGuiApplication::clipboard();
    const QMimeData* mime = clip ? clip->mimeData() : nullptr;
    if (!mime) return false;
    if (mime->hasFormat(kGifMime) || mime->hasFormat(kGifFormatName)) {
        const QByteArray data = mime->data(mime->hasFormat(kGifMime) ? kGifMime : kGifFormatName);
        GifInputStream in(reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size()));
        LoadFromStream(in);
        return true;
    }
    if (mime->hasImage()) {
        const QImage img = qvariant_cast<QImage>(mime->imageData());
        Assign(&img);
        return true;
    }
    return false;
}

}  // namespace nv::gif
