#pragma once
// Drawing surface of the program: a thin layer over QPainter on a QImage
// (96 dpi, pixel units) and a recording canvas that lists the primitives drawn,
// so that symbol geometry can be checked exactly, without pixels.
#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QPaintDevice;

namespace nv {

// Our own colour: red, green, blue. Window-system colour values (blue in the
// high byte) are converted only by FromBgr/ToBgr.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    constexpr bool operator==(const Rgb&) const = default;
    static constexpr Rgb FromBgr(std::uint32_t v) {
        return Rgb{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
                   static_cast<std::uint8_t>((v >> 16) & 0xFF)};
    }
    constexpr std::uint32_t ToBgr() const {
        return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
               (static_cast<std::uint32_t>(b) << 16);
    }
};

struct Point {
    int x = 0, y = 0;
    constexpr bool operator==(const Point&) const = default;
};

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear };
enum class BrushStyle { Solid, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };
enum class RasterOp { Copy, Xor, NotXor, Not };

struct PenSpec {
    Rgb color;
    int width = 1;
    PenStyle style = PenStyle::Solid;
    RasterOp mode = RasterOp::Copy;
    bool operator==(const PenSpec&) const = default;
};

struct BrushSpec {
    Rgb color{255, 255, 255};
    BrushStyle style = BrushStyle::Solid;
    bool operator==(const BrushSpec&) const = default;
};

struct FontSpec {
    std::string name = "Arial";
    int size = 8;  // points at 96 dpi
    bool bold = false, italic = false, underline = false, strikeOut = false;
    Rgb color;
    bool operator==(const FontSpec&) const = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;

    void SetPen(const PenSpec& p) { pen_ = p; }
    void SetPen(Rgb color, int width = 1, PenStyle style = PenStyle::Solid) { pen_ = PenSpec{color, width, style, pen_.mode}; }
    void SetPenMode(RasterOp mode) { pen_.mode = mode; }
    void SetBrush(const BrushSpec& b) { brush_ = b; }
    void SetBrush(Rgb color, BrushStyle style = BrushStyle::Solid) { brush_ = BrushSpec{color, style}; }
    void SetFont(const FontSpec& f) {
        font_ = f;
        ++fontChanges_;
    }
    // The text colour alone: a label in a colour of its own keeps the shaped font.
    void SetFontColor(Rgb c) { font_.color = c; }
    // Opaque text fills its cell with the brush colour; transparent does not.
    void SetTextTransparent(bool t) { textTransparent_ = t; }
    const PenSpec& Pen() const { return pen_; }
    const BrushSpec& Brush() const { return brush_; }
    const FontSpec& Font() const { return font_; }
    bool TextTransparent() const { return textTransparent_; }

    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    // Line from the pen position to (x, y); the pen moves there.
    void LineTo(int x, int y) {
        Line(penPos_.x, penPos_.y, x, y);
        penPos_ = {x, y};
    }
    Point PenPos() const { return penPos_; }

    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    virtual void Polyline(const std::vector<Point>& pts) = 0;
    // Filled with the brush and outlined with the pen.
    virtual void Polygon(const std::vector<Point>& pts) = 0;
    // Rectangles and ellipses take corners (x1, y1) inclusive and (x2, y2) exclusive.
    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    virtual void FillRect(int x1, int y1, int x2, int y2) = 0;
    virtual void RoundRect(int x1, int y1, int x2, int y2, int rx, int ry) = 0;
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    virtual void SetPixel(int x, int y, Rgb c) = 0;
    virtual Rgb GetPixel(int x, int y) const = 0;
    // Text in Windows-1252 bytes with its top-left corner at (x, y).
    virtual void TextOut(int x, int y, const std::string& cp1252) = 0;
    virtual int TextWidth(const std::string& cp1252) const = 0;
    virtual int TextHeight(const std::string& cp1252) const = 0;
    virtual void DrawImage(int x, int y, const QImage& image) = 0;
    virtual void StretchDraw(int x1, int y1, int x2, int y2, const QImage& image) = 0;
    // Thousands of primitives in a row (a map's stations): a canvas may keep its
    // painter open from the first to the last. Pairs nest.
    virtual void BeginBatch() {}
    virtual void EndBatch() {}

protected:
    PenSpec pen_;
    BrushSpec brush_;
    FontSpec font_;
    bool textTransparent_ = true;
    Point penPos_;
    std::uint64_t fontChanges_ = 0;  // SetFont calls: a colour alone changes no shape
};

struct ShapedText;
struct CanvasFontTexts;

// A canvas that paints into a QImage it owns or borrows.
class ImageCanvas final : public Canvas {
public:
    ImageCanvas(int width, int height, Rgb background = Rgb{255, 255, 255});
    explicit ImageCanvas(QImage* target);  // borrows; the image must outlive the canvas
    ~ImageCanvas() override;

    int Width() const override;
    int Height() const override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Polyline(const std::vector<Point>& pts) override;
    void Polygon(const std::vector<Point>& pts) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void FillRect(int x1, int y1, int x2, int y2) override;
    void RoundRect(int x1, int y1, int x2, int y2, int rx, int ry) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void SetPixel(int x, int y, Rgb c) override;
    Rgb GetPixel(int x, int y) const override;
    void TextOut(int x, int y, const std::string& cp1252) override;
    int TextWidth(const std::string& cp1252) const override;
    int TextHeight(const std::string& cp1252) const override;
    void DrawImage(int x, int y, const QImage& image) override;
    void StretchDraw(int x1, int y1, int x2, int y2, const QImage& image) override;
    void BeginBatch() override;
    void EndBatch() override;

    QImage& Image() { return *image_; }
    const QImage& Image() const { return *image_; }

private:
    // What the painter in use was given last, so that a batch of primitives in the
    // same pen and brush builds and sets them once.
    struct PaintState {
        int mode = -1;      // composition mode
        int penKind = -1;   // 0 no pen, 1 the pen of `pen`, 2 a text pen of pen.color
        PenSpec pen;
        int brushKind = -1;  // 0 no brush, 1 the brush of `brush`
        BrushSpec brush;
        std::uint64_t font = 0;  // serial of the font texts whose font it was given
    };
    void Prepare(QPainter& p, bool withPen, bool withBrush);
    void SetMode(QPainter& p, int mode);
    void SetTextPen(QPainter& p, Rgb colour);
    // Pens built once and handed to the painter again: a map's barbs and labels
    // take turns, in a few colours.
    struct PenCache;
    PenCache& Pens();
    // The Qt font of the current font and the texts shaped in it: a map draws
    // thousands of texts in a few fonts, most of them measured first, and the
    // next map the same again (the shapes are shared by the canvases of a thread).
    CanvasFontTexts& Text() const;
    // A text is drawn by the painter's text path until this canvas has drawn it
    // twice since its font last changed, then from its laid-out glyphs (`glyphs`).
    const ShapedText& Shaped(const std::string& cp1252, bool drawing, bool* glyphs = nullptr) const;
    // The painter of a primitive: the batch's, or `local` begun on the image.
    QPainter& Painter(std::optional<QPainter>& local);
    QImage owned_;
    QImage* image_;
    mutable std::shared_ptr<CanvasFontTexts> text_;
    // Per shaped text of the current font: the font period in which this canvas met
    // it and its draws since; a new period begins with every change of the font
    // and after 65536 different texts.
    struct TextUse {
        std::uint32_t period = 0;
        std::uint32_t drawn = 0;
    };
    mutable std::vector<TextUse> uses_;
    mutable std::uint64_t textFontChanges_ = 0;  // fontChanges_ when text_ was last matched to the font
    mutable std::uint32_t period_ = 0;
    mutable int periodTexts_ = 0;
    int batch_ = 0;
    std::unique_ptr<QPainter> held_;
    const uchar* heldBits_ = nullptr;
    PaintState heldState_, localState_;
    PaintState* state_ = &localState_;
    std::unique_ptr<PenCache> pens_;
};

// Keeps a canvas's painter open for its scope.
struct CanvasBatch {
    explicit CanvasBatch(Canvas& c) : canvas(c) { canvas.BeginBatch(); }
    ~CanvasBatch() { canvas.EndBatch(); }
    CanvasBatch(const CanvasBatch&) = delete;
    CanvasBatch& operator=(const CanvasBatch&) = delete;
    Canvas& canvas;
};

// Begins painting on a printed page (a printer, a PDF file): pictures go onto
// it as they are, never as JPEG, so that the lines and text in them stay sharp.
bool BeginPrintedPage(QPainter& painter, QPaintDevice* page);

// A canvas over a painter someone else holds open (a printer page, a PDF).
// Fonts are sized for the device's resolution; pixels cannot be read back.
class PainterCanvas final : public Canvas {
public:
    PainterCanvas(QPainter* painter, int width, int height, int dpi = 96);
    // Black and white output: every colour that is not a grey is drawn black,
    // pictures in greys.
    void SetMonochrome(bool on) { mono_ = on; }

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void Line(int x1, int y1, int x2, int y2) override;
    void Polyline(const std::vector<Point>& pts) override;
    void Polygon(const std::vector<Point>& pts) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void FillRect(int x1, int y1, int x2, int y2) override;
    void RoundRect(int x1, int y1, int x2, int y2, int rx, int ry) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void SetPixel(int x, int y, Rgb c) override;
    // The brush colour: a device page has nothing to read.
    Rgb GetPixel(int x, int y) const override;
    void TextOut(int x, int y, const std::string& cp1252) override;
    int TextWidth(const std::string& cp1252) const override;
    int TextHeight(const std::string& cp1252) const override;
    void DrawImage(int x, int y, const QImage& image) override;
    void StretchDraw(int x1, int y1, int x2, int y2, const QImage& image) override;

private:
    Rgb Ink(Rgb c) const;
    PenSpec InkPen() const;
    BrushSpec InkBrush() const;
    QImage InkImage(const QImage& image) const;
    QPainter* painter_;
    int width_, height_, dpi_;
    bool mono_ = false;
};

// One primitive as the recording canvas saw it.
struct Primitive {
    enum class Kind { Line, Polyline, Polygon, Rectangle, FillRect, RoundRect, Ellipse, Pixel, Text, Image };
    Kind kind;
    std::vector<Point> points;  // lines and shapes; rectangles as two corners
    std::string text;           // Text
    PenSpec pen;
    BrushSpec brush;
    FontSpec font;
    Rgb pixel;
};

// Lists every primitive instead of painting. Text metrics are fixed and
// font-independent: width = characters * (size * 96 / 72) * 6 / 10, height = size * 96 / 72.
class RecordingCanvas final : public Canvas {
public:
    RecordingCanvas(int width, int height) : width_(width), height_(height) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void Line(int x1, int y1, int x2, int y2) override;
    void Polyline(const std::vector<Point>& pts) override;
    void Polygon(const std::vector<Point>& pts) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void FillRect(int x1, int y1, int x2, int y2) override;
    void RoundRect(int x1, int y1, int x2, int y2, int rx, int ry) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void SetPixel(int x, int y, Rgb c) override;
    Rgb GetPixel(int x, int y) const override;
    void TextOut(int x, int y, const std::string& cp1252) override;
    int TextWidth(const std::string& cp1252) const override;
    int TextHeight(const std::string& cp1252) const override;
    void DrawImage(int x, int y, const QImage& image) override;
    void StretchDraw(int x1, int y1, int x2, int y2, const QImage& image) override;

    std::vector<Primitive> primitives;
    void Clear() { primitives.clear(); }

private:
    Primitive Make(Primitive::Kind k, std::vector<Point> pts) const;
    int width_, height_;
};

// Text centred by the factors (1, 1: on the point) on a box of colourBgr
// (window-system colour value); no box when colourBgr is negative.
void DrawTextLabel(Canvas& canvas, int x, int y, const std::string& text, int hFactor, int vFactor, int colourBgr);

}  // namespace nv
