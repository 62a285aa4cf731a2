/*
 * Implements three canvases behind one drawing interface: ImageCanvas paints into a QImage,
 * PainterCanvas paints through a QPainter it is given (such as a printed page), and
 * RecordingCanvas only stores each call as a Primitive. ImageCanvas keeps its cost per call low:
 * between BeginBatch and EndBatch it holds one QPainter and remembers in a PaintState the mode,
 * pen, brush and font last set on it, so unchanged settings are not applied again. It also
 * measures each text once per font in a CanvasFontTexts, which the application's thread shares
 * through a pool of at most sixteen fonts, and lays out glyphs only for texts drawn repeatedly.
 * PainterCanvas saves and restores the painter around each primitive and can map colours to
 * black-and-white ink. Rectangles, rounded rectangles and ellipses treat x2 and y2 as exclusive
 * edges.
 */
#include "platform/canvas.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPolygon>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/cp1252.h"

namespace nv {

namespace {

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

Qt::PenStyle ToQt(PenStyle s) {
    switch (s) {
        case PenStyle::Dash: return Qt::DashLine;
        case PenStyle::Dot: return Qt::DotLine;
        case PenStyle::DashDot: return Qt::DashDotLine;
        case PenStyle::DashDotDot: return Qt::DashDotDotLine;
        case PenStyle::Clear: return Qt::NoPen;
        default: return Qt::SolidLine;
    }
}

Qt::BrushStyle ToQt(BrushStyle s) {
    switch (s) {
        case BrushStyle::Clear: return Qt::NoBrush;
        case BrushStyle::Horizontal: return Qt::HorPattern;
        case BrushStyle::Vertical: return Qt::VerPattern;
        case BrushStyle::FDiagonal: return Qt::FDiagPattern;
        case BrushStyle::BDiagonal: return Qt::BDiagPattern;
        case BrushStyle::Cross: return Qt::CrossPattern;
        case BrushStyle::DiagCross: return Qt::DiagCrossPattern;
        default: return Qt::SolidPattern;
    }
}

// Any other operation paints normally, source over destination.
QPainter::CompositionMode ToQt(RasterOp op) {
    switch (op) {
        case RasterOp::Xor: return QPainter::RasterOp_SourceXorDestination;
        case RasterOp::NotXor: return QPainter::RasterOp_NotSourceXorDestination;
        case RasterOp::Not: return QPainter::RasterOp_NotDestination;
        default: return QPainter::CompositionMode_SourceOver;
    }
}

// Example: size 10 at the default 96 dpi gives 960 / 72 = 13 pixels; at 600 dpi it gives 83; the
// result is never below 1 pixel.
QFont ToQFont(const FontSpec& f, int dpi = 96) {
    QFont font(QString::fromStdString(f.name));
    // Sizes are points at the canvas resolution; a pixel size keeps the result independent of the screen.
    font.setPixelSize(std::max(1, f.size * dpi / 72));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    return font;
}

QPen ToQPen(const PenSpec& penSpec) {
    QPen pen(ToQColor(penSpec.color));
    // A width of zero or less becomes 1. Flat caps end a line exactly at its end points instead of
    // half a pen width beyond them.
    pen.setWidth(std::max(1, penSpec.width));
    pen.setStyle(ToQt(penSpec.style));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Sets every field on each call without comparing; PainterCanvas uses it because its painter is
// restored after each primitive.
void PreparePainter(QPainter& p, const PenSpec& penSpec, const BrushSpec& brush, bool withPen, bool withBrush) {
    p.setCompositionMode(ToQt(penSpec.mode));
    if (withPen) {
        p.setPen(ToQPen(penSpec));
    } else {
        p.setPen(Qt::NoPen);
    }
    if (withBrush)
        p.setBrush(QBrush(ToQColor(brush.color), ToQt(brush.style)));
    else
        p.setBrush(Qt::NoBrush);
}

QPolygon ToQPolygon(const std::vector<Point>& pts) {
    QPolygon poly;
    poly.reserve(static_cast<qsizetype>(pts.size()));
    for (const Point& p : pts) poly << QPoint(p.x, p.y);
    return poly;
}

// The points of a short line or shape on the stack (a barb has three).
class QPoints {
public:
    // Up to sixteen points go into the inline array and more into heap_; data() picks whichever
    // was filled, since heap_ stays empty for short lists.
    explicit QPoints(const std::vector<Point>& pts) : n_(static_cast<int>(pts.size())) {
        QPoint* to = array_;
        if (pts.size() > std::size(array_)) {
            heap_.resize(pts.size());
            to = heap_.data();
        }
        for (std::size_t i = 0; i < pts.size(); ++i) to[i] = QPoint(pts[i].x, pts[i].y);
    }
    const QPoint* data() const { return heap_.empty() ? array_ : heap_.data(); }
    int size() const { return n_; }

private:
    QPoint array_[16];
    std::vector<QPoint> heap_;
    int n_;
};

}  // namespace

// Widths and heights below 1 become 1; this canvas owns its image and image_ points at it.
ImageCanvas::ImageCanvas(int width, int height, Rgb background)
    : owned_(std::max(1, width), std::max(1, height), QImage::Format_RGB32), image_(&owned_) {
    owned_.fill(ToQColor(background));
    owned_.setDotsPerMeterX(3780);  // 96 dpi
    owned_.setDotsPerMeterY(3780);
}

// A text shaped once in a font: its width and, once asked for, its glyphs placed
// on the baseline. Decorated fonts and control characters keep the painter's own
// text path.
struct ShapedText {
    // Used as the index into each ImageCanvas's uses_.
    std::uint32_t id = 0;  // dense number in its font's texts
    int width = 0;
    // 0 for a decorated font or a text with control characters, which is always drawn by the
    // painter; 1 once its glyph runs exist.
    int plain = -1;  // unknown until it is laid out
    bool glyphs = false;
    QList<QGlyphRun> runs;
};

// One font's Qt objects, its metrics taken once, and every text measured in it.
struct CanvasFontTexts {
    explicit CanvasFontTexts(const FontSpec& f)
        : shape(f), font(ToQFont(f)), metrics(font), height(metrics.height()), ascent(metrics.ascent()) {
        // The counter is shared by all instances, so no two get the same serial; ImageCanvas
        // compares it with the font last set on a painter.
        static std::atomic<std::uint64_t> serials{0};
        serial = ++serials;
    }
    FontSpec shape;  // its colour is not part of the key
    QFont font;
    QFontMetrics metrics;
    int height, ascent;
    std::uint64_t serial;  // tells a painter's font apart
    // A map repeats the same few hundred values thousands of times; names are bounded by the catalogue.
    std::unordered_map<std::string, ShapedText> shaped;
    // The text looked up last: a label is measured, then drawn.
    std::string lastText;
    ShapedText* last = nullptr;
};

namespace {

bool SameShape(const FontSpec& a, const FontSpec& b) {
    return a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
           a.strikeOut == b.strikeOut && a.name == b.name;
}

// The font texts of the application's thread, kept from one canvas to the next and
// let go before the application (and with it the font engines) goes away.
constexpr std::size_t kSharedTexts = 1 << 18;

// The search runs from the back, where the most recently used font sits.
struct FontTextsPool {
    // When a seventeenth font is asked for, the front one, used least recently, is dropped.
    static constexpr std::size_t kFonts = 16;
    std::vector<std::shared_ptr<CanvasFontTexts>> fonts;  // the latest used last
    bool cleanupAdded = false;
};

FontTextsPool& Pool() {
    static FontTextsPool pool;
    return pool;
}

// Run by Qt when the application object goes away; clearing cleanupAdded lets a later application
// register the routine again.
void ReleasePool() {
    Pool().fonts.clear();
    Pool().cleanupAdded = false;
}

// The pool has no lock, so it serves only the application's thread; any other thread, or a run
// without an application, gets a fresh unshared instance each time.
std::shared_ptr<CanvasFontTexts> FontTextsFor(const FontSpec& f) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->thread() != QThread::currentThread()) return std::make_shared<CanvasFontTexts>(f);
    FontTextsPool& pool = Pool();
    auto& fonts = pool.fonts;
    for (std::size_t i = fonts.size(); i-- > 0;)
        if (SameShape(fonts[i]->shape, f)) {
            std::shared_ptr<CanvasFontTexts> found = fonts[i];
            // a font with very many texts starts afresh; canvases holding it keep it until their font changes
            if (found->shaped.size() >= kSharedTexts) found = std::make_shared<CanvasFontTexts>(found->shape);
            // Moving the entry to the back marks it most recently used; a replaced set leaves the
            // pool here.
            fonts.erase(fonts.begin() + static_cast<std::ptrdiff_t>(i));
            fonts.push_back(found);
            return found;
        }
    if (!pool.cleanupAdded) {
        qAddPostRoutine(ReleasePool);
        pool.cleanupAdded = true;
    }
    if (fonts.size() >= FontTextsPool::kFonts) fonts.erase(fonts.begin());
    fonts.push_back(std::make_shared<CanvasFontTexts>(f));
    return fonts.back();
}

}  // namespace

ImageCanvas::ImageCanvas(QImage* target) : image_(target) {}

// While fontChanges_ matches the count seen last, the held texts come back without comparing
// fonts. Otherwise the font is compared, and only a different shape fetches another set and starts
// a new period, because ids of the new set index uses_ afresh.
CanvasFontTexts& ImageCanvas::Text() const {
    // a label asks three times (width, height, drawing) in the same font
    if (text_ && textFontChanges_ == fontChanges_) return *text_;
    if (!text_ || !SameShape(text_->shape, font_)) {
        text_ = FontTextsFor(font_);
        // A new period makes every uses_ entry stale, as ids restart in the other font's texts.
        ++period_;
        periodTexts_ = 0;
    }
    textFontChanges_ = fontChanges_;
    return *text_;
}

// Looks the text up (the last one first, then the map), measuring a new text once. Then it tracks
// this canvas's use: the first meeting in a period only returns the width, and the second draw
// after it lays the text out into glyph runs. Example: a label measured, drawn, measured and drawn
// again is registered by the first measure, counted 1 at the first draw, and laid out at the
// second.
const ShapedText& ImageCanvas::Shaped(const std::string& cp1252, bool drawing, bool* glyphs) const {
    if (glyphs) *glyphs = false;
    CanvasFontTexts& c = Text();
    ShapedText* found = c.last && c.lastText == cp1252 ? c.last : nullptr;
    if (!found) {
        auto it = c.shaped.find(cp1252);
        if (it == c.shaped.end()) {
            it = c.shaped.emplace(cp1252, ShapedText{}).first;
            // ids follow the map's size, so they run 0, 1, 2, … in insertion order and keep uses_
            // dense.
            it->second.id = static_cast<std::uint32_t>(c.shaped.size() - 1);
            it->second.width = c.metrics.horizontalAdvance(platform::FromCp1252(cp1252));
        }
        found = &it->second;
        c.last = found;
        c.lastText = cp1252;
    }
    ShapedText& s = *found;
    // Grows at least by doubling: id 40 with 32 entries grows uses_ to 64.
    if (uses_.size() <= s.id) uses_.resize(std::max<std::size_t>(s.id + 1, uses_.size() * 2));
    TextUse& use = uses_[s.id];
    if (use.period != period_) {
        // met for the first time in this period: measured or drawn by the painter
        if (periodTexts_ >= 65536) {
            ++period_;
            periodTexts_ = 0;
        }
        ++periodTexts_;
        use = TextUse{period_, 0};
        return s;
    }
    // laid out for drawing when drawn a second time: a text met once is cheaper drawn by the painter
    if (!drawing || s.plain == 0) return s;
    // The count stops at 2, the point at which the glyphs are laid out.
    if (use.drawn < 2) ++use.drawn;
    if (use.drawn < 2) return s;
    if (!s.glyphs) {
        const QString text = platform::FromCp1252(cp1252);
        const bool plain = !c.font.underline() && !c.font.strikeOut() && !c.font.overline() && !text.isEmpty() &&
                           std::none_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x20; });
        // An empty text, a decorated font or a character below 0x20 marks the text 0, and it is
        // never laid out.
        if (!plain) {
            s.plain = 0;
            return s;
        }
        QTextLayout layout(text, c.font);
        QTextOption option;
        // Without wrapping, one line holds the whole text, so a single createLine covers it.
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        s.runs = layout.glyphRuns();
        // glyph positions from the top of the line to the baseline
        const double ascent = line.ascent();
        for (QGlyphRun& run : s.runs) {
            QList<QPointF> at = run.positions();
            for (QPointF& q : at) q.ry() -= ascent;
            run.setPositions(at);
        }
        s.plain = 1;
        s.glyphs = true;
    }
    if (glyphs) *glyphs = true;
    return s;
}

// Builds QPens only when what they are made of changes: one slot for lines, and eight slots for
// text pens chosen by colour.
struct ImageCanvas::PenCache {
    PenSpec lineSpec;  // what linePen was built of (its mode is the painter's, not the pen's)
    bool lineBuilt = false;
    QPen linePen;
    struct TextPen {
        Rgb colour;
        bool built = false;
        QPen pen;
    };
    std::array<TextPen, 8> texts;

    // The mode is not compared, because SetMode sets it on the painter.
    const QPen& Line(const PenSpec& wanted) {
        if (!lineBuilt || !(lineSpec.color == wanted.color) || lineSpec.width != wanted.width ||
            lineSpec.style != wanted.style) {
            linePen = ToQPen(wanted);
            lineSpec = wanted;
            lineBuilt = true;
        }
        return linePen;
    }
    const QPen& Text(Rgb colour) {
        // Slot (3r + 5g + 7b) mod 8: red (255, 0, 0) gives 765 mod 8 = 5. Two colours in one slot
        // replace each other's pen.
        TextPen& t = texts[(colour.r * 3u + colour.g * 5u + colour.b * 7u) % texts.size()];
        if (!t.built || !(t.colour == colour)) {
            t.pen = QPen(ToQColor(colour));
            t.colour = colour;
            t.built = true;
        }
        return t.pen;
    }
};

// Created on first use, so canvases that never draw build no pens.
ImageCanvas::PenCache& ImageCanvas::Pens() {
    if (!pens_) pens_ = std::make_unique<PenCache>();
    return *pens_;
}

ImageCanvas::~ImageCanvas() = default;

void ImageCanvas::BeginBatch() { ++batch_; }

// Only the outermost EndBatch ends the held painter; an EndBatch with no batch open does nothing.
void ImageCanvas::EndBatch() {
    if (batch_ > 0 && --batch_ == 0) held_.reset();
}

// Outside a batch, the caller's optional holds a painter that ends when the primitive returns, and
// a blank PaintState makes Prepare set everything on it.
QPainter& ImageCanvas::Painter(std::optional<QPainter>& local) {
    if (batch_ == 0) {
        localState_ = PaintState{};
        state_ = &localState_;
        return local.emplace(image_);
    }
    // Begun again when the image was shared or replaced meanwhile: a copy taken
    // during the batch keeps what it showed, like between separate painters.
    if (!held_ || !image_->isDetached() || image_->constBits() != heldBits_) {
        // The old painter ends before a new one begins, since Qt allows one active painter per
        // device.
        held_.reset();
        held_ = std::make_unique<QPainter>(image_);
        // Remembering the data address shows when the image was reallocated between calls.
        heldBits_ = image_->constBits();
        // A new painter starts with Qt's defaults, so nothing remembered applies to it.
        heldState_ = PaintState{};
    }
    state_ = &heldState_;
    return *held_;
}

int ImageCanvas::Width() const { return image_->width(); }
int ImageCanvas::Height() const { return image_->height(); }

void ImageCanvas::SetMode(QPainter& p, int mode) {
    if (state_->mode == mode) return;
    p.setCompositionMode(static_cast<QPainter::CompositionMode>(mode));
    state_->mode = mode;
}

// penKind 2 marks a text pen, 1 a line pen and 0 no pen.
void ImageCanvas::SetTextPen(QPainter& p, Rgb colour) {
    if (state_->penKind == 2 && state_->pen.color == colour) return;
    p.setPen(Pens().Text(colour));
    state_->penKind = 2;
    state_->pen.color = colour;
}

// Each setting is applied only when it differs from what the current PaintState says the painter
// already has.
void ImageCanvas::Prepare(QPainter& p, bool withPen, bool withBrush) {
    PaintState& st = *state_;
    SetMode(p, ToQt(pen_.mode));
    if (withPen) {
        if (st.penKind != 1 || !(st.pen.color == pen_.color) || st.pen.width != pen_.width ||
            st.pen.style != pen_.style) {
            p.setPen(Pens().Line(pen_));
            st.penKind = 1;
            st.pen = pen_;
        }
    } else if (st.penKind != 0) {
        p.setPen(Qt::NoPen);
        st.penKind = 0;
    }
    if (withBrush) {
        if (st.brushKind != 1 || !(st.brush == brush_)) {
            p.setBrush(QBrush(ToQColor(brush_.color), ToQt(brush_.style)));
            st.brushKind = 1;
            st.brush = brush_;
        }
    } else if (st.brushKind != 0) {
        p.setBrush(Qt::NoBrush);
        st.brushKind = 0;
    }
}

void ImageCanvas::Line(int x1, int y1, int x2, int y2) {
    std::optional<QPainter> local;
    QPainter& p = Painter(local);
    Prepare(p, true, false);
    p.drawLine(x1, y1, x2, y2);
}

void ImageCanvas::Polyline(const std::vector<Point>& pts) {
    if (pts.size() < 2) return;
    std::optional<QPainter> local;
    QPainter& p = Painter(local);
    Prepare(p, true, false);
    const QPoints q(pts);
    p.drawPolyline(q.data(), q.size());
}

void ImageCanvas::Polygon(const std::vector<Point>& pts) {
    if (pts.size() < 2) return;
    std::optional<QPainter> local;
    QPainter& p = Painter(local);
    Prepare(p, true, true);
    const QPoints q(pts);
    p.drawPolygon(q.data(), q.size());
}

void ImageCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    std::optional<QPainter> local;
    QPainter& p = Painter(local);
    Prepare(p, true, true);
    // With a 1-pixel pen, Qt's outline is one pixel larger than the given size, so (0, 0, 10, 10)
    // covers pixels 0 to 9 and x2, y2 stay exclusive.
    p.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

void ImageCanvas::FillRect(int x1, int y1, int x2, int y2) {
    std::optional<QPainter> local;
    QPainter& p = Painter(local);
    SetMode(p, ToQt(pen_.mode));
    // The full width with no outline covers x1 to x2 − 1 as well.
    p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), QBrush(ToQColor(brush_.color), ToQt(brush_.style)));
}

void ImageCanvas::RoundRect(int x1, int y1, int x2, int y2, int rx, int ry) {
    std::optional<QPainter> local;
    QPainter& p = Painter(local);
    Prepare(p, true, true);
    // rx and ry are halved for Qt's corner radii: 20 gives 10.
    p.drawRoundedRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1), rx / 2.0, ry / 2.0);
}

void ImageCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    std::optional<QPainter> local;
    QPainter& p = Painter(local);
    p.setRenderHint(QPainter::Antialiasing, false);
    Prepare(p, true, true);
    p.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void ImageCanvas::SetPixel(int x, int y, Rgb c) {
    // Writes into the image directly, not through a painter; points outside it are ignored.
    if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return;
    image_->setPixel(x, y, qRgb(c.r, c.g, c.b));
}

Rgb ImageCanvas::GetPixel(int x, int y) const {
    // Outside the image a default Rgb comes back.
    if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return {};
    const QRgb v = image_->pixel(x, y);
    return Rgb{static_cast<std::uint8_t>(qRed(v)), static_cast<std::uint8_t>(qGreen(v)),
               static_cast<std::uint8_t>(qBlue(v))};
}

// The background box, unless the text is transparent, uses the measured width and the font's line
// height. Laid-out texts draw as glyph runs at the baseline and need no font set on the painter;
// the others go through drawText.
void ImageCanvas::TextOut(int x, int y, const std::string& cp1252) {
    std::optional<QPainter> local;
    QPainter& p = Painter(local);
    // Text always paints source-over, whatever the pen's mode.
    SetMode(p, QPainter::CompositionMode_SourceOver);
    const CanvasFontTexts& c = Text();
    bool glyphs = false;
    const ShapedText& s = Shaped(cp1252, true, &glyphs);
    if (!textTransparent_) p.fillRect(QRect(x, y, s.width, c.height), ToQColor(brush_.color));
    SetTextPen(p, font_.color);
    const QPointF baseline(x, y + c.ascent);
    if (glyphs) {
        for (const QGlyphRun& run : s.runs) p.drawGlyphRun(baseline, run);
        return;
    }
    // The serial shows whether this painter already has the font, sparing a setFont.
    if (state_->font != c.serial) {
        p.setFont(c.font);
        state_->font = c.serial;
    }
    p.drawText(baseline, platform::FromCp1252(cp1252));
}

int ImageCanvas::TextWidth(const std::string& cp1252) const { return Shaped(cp1252, false).width; }

// The height depends only on the font, not on the text.
int ImageCanvas::TextHeight(const std::string&) const { return Text().height; }

void ImageCanvas::DrawImage(int x, int y, const QImage& image) {
    std::optional<QPainter> local;
    QPainter& p = Painter(local);
    SetMode(p, ToQt(pen_.mode));
    p.drawImage(x, y, image);
}

void ImageCanvas::StretchDraw(int x1, int y1, int x2, int y2, const QImage& image) {
    std::optional<QPainter> local;
    QPainter& p = Painter(local);
    SetMode(p, QPainter::CompositionMode_SourceOver);
    // A stretched image always paints source-over; DrawImage follows the pen's mode.
    p.drawImage(QRect(x1, y1, x2 - x1, y2 - y1), image);
}

// False when the painter cannot begin on the page; the hint asks Qt to keep images lossless on the
// page.
bool BeginPrintedPage(QPainter& painter, QPaintDevice* page) {
    if (!painter.begin(page)) return false;
    painter.setRenderHint(QPainter::LosslessImageRendering);
    return true;
}

// A dpi of zero or less becomes 96; dpi_ sizes fonts so they follow the page's resolution.
PainterCanvas::PainterCanvas(QPainter* painter, int width, int height, int dpi)
    : painter_(painter), width_(width), height_(height), dpi_(dpi > 0 ? dpi : 96) {}

namespace {
// Every primitive leaves the painter as it found it.
struct PainterState {
    explicit PainterState(QPainter& p) : p_(p) { p_.save(); }
    ~PainterState() { p_.restore(); }
    QPainter& p_;
};
}  // namespace

void PainterCanvas::Line(int x1, int y1, int x2, int y2) {
    PainterState s(*painter_);
    PreparePainter(*painter_, InkPen(), InkBrush(), true, false);
    painter_->drawLine(x1, y1, x2, y2);
}

void PainterCanvas::Polyline(const std::vector<Point>& pts) {
    if (pts.size() < 2) return;
    PainterState s(*painter_);
    PreparePainter(*painter_, InkPen(), InkBrush(), true, false);
    painter_->drawPolyline(ToQPolygon(pts));
}

void PainterCanvas::Polygon(const std::vector<Point>& pts) {
    if (pts.size() < 2) return;
    PainterState s(*painter_);
    PreparePainter(*painter_, InkPen(), InkBrush(), true, true);
    painter_->drawPolygon(ToQPolygon(pts));
}

void PainterCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    PainterState s(*painter_);
    PreparePainter(*painter_, InkPen(), InkBrush(), true, true);
    painter_->drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
}

void PainterCanvas::FillRect(int x1, int y1, int x2, int y2) {
    PainterState s(*painter_);
    painter_->setCompositionMode(ToQt(pen_.mode));
    painter_->fillRect(QRect(x1, y1, x2 - x1, y2 - y1), QBrush(ToQColor(Ink(brush_.color)), ToQt(brush_.style)));
}

void PainterCanvas::RoundRect(int x1, int y1, int x2, int y2, int rx, int ry) {
    PainterState s(*painter_);
    PreparePainter(*painter_, InkPen(), InkBrush(), true, true);
    painter_->drawRoundedRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1), rx / 2.0, ry / 2.0);
}

void PainterCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    PainterState s(*painter_);
    PreparePainter(*painter_, InkPen(), InkBrush(), true, true);
    painter_->drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

// A pixel is a 1×1 filled rectangle in its inked colour.
void PainterCanvas::SetPixel(int x, int y, Rgb c) {
    PainterState s(*painter_);
    painter_->fillRect(QRect(x, y, 1, 1), ToQColor(Ink(c)));
}

// In mono mode greys keep their value and every other colour becomes black: (200, 200, 200) stays,
// (255, 0, 0) turns black.
Rgb PainterCanvas::Ink(Rgb c) const {
    if (!mono_ || (c.r == c.g && c.g == c.b)) return c;
    return Rgb{0, 0, 0};
}

PenSpec PainterCanvas::InkPen() const {
    PenSpec p = pen_;
    p.color = Ink(p.color);
    return p;
}

BrushSpec PainterCanvas::InkBrush() const {
    BrushSpec b = brush_;
    b.color = Ink(b.color);
    return b;
}

// In mono mode images become 8-bit greyscale.
QImage PainterCanvas::InkImage(const QImage& image) const {
    return mono_ ? image.convertToFormat(QImage::Format_Grayscale8) : image;
}

// Nothing can be read back from the painter, so the brush colour is returned.
Rgb PainterCanvas::GetPixel(int, int) const { return brush_.color; }

void PainterCanvas::TextOut(int x, int y, const std::string& cp1252) {
    PainterState s(*painter_);
    const QFont font = ToQFont(font_, dpi_);
    painter_->setFont(font);
    const QString text = platform::FromCp1252(cp1252);
    // Metrics against the painter's device make the width and height match the page.
    const QFontMetrics fm(font, painter_->device());
    if (!textTransparent_)
        painter_->fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), ToQColor(Ink(brush_.color)));
    painter_->setPen(ToQColor(Ink(font_.color)));
    painter_->drawText(x, y + fm.ascent(), text);
}

int PainterCanvas::TextWidth(const std::string& cp1252) const {
    return QFontMetrics(ToQFont(font_, dpi_), painter_->device()).horizontalAdvance(platform::FromCp1252(cp1252));
}

int PainterCanvas::TextHeight(const std::string&) const {
    return QFontMetrics(ToQFont(font_, dpi_), painter_->device()).height();
}

void PainterCanvas::DrawImage(int x, int y, const QImage& image) {
    PainterState s(*painter_);
    painter_->setCompositionMode(ToQt(pen_.mode));
    painter_->drawImage(x, y, InkImage(image));
}

void PainterCanvas::StretchDraw(int x1, int y1, int x2, int y2, const QImage& image) {
    painter_->drawImage(QRect(x1, y1, x2 - x1, y2 - y1), InkImage(image));
}

// Each primitive carries the pen, brush and font current at the call.
Primitive RecordingCanvas::Make(Primitive::Kind k, std::vector<Point> pts) const {
    Primitive prim{k, std::move(pts), {}, pen_, brush_, font_, {}};
    return prim;
}

void RecordingCanvas::Line(int x1, int y1, int x2, int y2) {
    primitives.push_back(Make(Primitive::Kind::Line, {{x1, y1}, {x2, y2}}));
}
void RecordingCanvas::Polyline(const std::vector<Point>& pts) { primitives.push_back(Make(Primitive::Kind::Polyline, pts)); }
void RecordingCanvas::Polygon(const std::vector<Point>& pts) { primitives.push_back(Make(Primitive::Kind::Polygon, pts)); }
void RecordingCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    primitives.push_back(Make(Primitive::Kind::Rectangle, {{x1, y1}, {x2, y2}}));
}
void RecordingCanvas::FillRect(int x1, int y1, int x2, int y2) {
    primitives.push_back(Make(Primitive::Kind::FillRect, {{x1, y1}, {x2, y2}}));
}
void RecordingCanvas::RoundRect(int x1, int y1, int x2, int y2, int rx, int ry) {
    // The corner sizes are stored as a third point.
    primitives.push_back(Make(Primitive::Kind::RoundRect, {{x1, y1}, {x2, y2}, {rx, ry}}));
}
void RecordingCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    primitives.push_back(Make(Primitive::Kind::Ellipse, {{x1, y1}, {x2, y2}}));
}
void RecordingCanvas::SetPixel(int x, int y, Rgb c) {
    Primitive p = Make(Primitive::Kind::Pixel, {{x, y}});
    p.pixel = c;
    primitives.push_back(p);
}
// Nothing is drawn, so the brush colour is returned.
Rgb RecordingCanvas::GetPixel(int, int) const { return brush_.color; }
void RecordingCanvas::TextOut(int x, int y, const std::string& cp1252) {
    Primitive p = Make(Primitive::Kind::Text, {{x, y}});
    p.text = cp1252;
    primitives.push_back(p);
}
int RecordingCanvas::TextWidth(const std::string& cp1252) const {
    return static_cast<int>(cp1252.size()) * (font_.size * 96 / 72) * 6 / 10;
}
int RecordingCanvas::TextHeight(const std::string&) const { return font_.size * 96 / 72; }
void RecordingCanvas::DrawImage(int x, int y, const QImage& image) {
    // Only the image's extent is recorded, as the second point.
    primitives.push_back(Make(Primitive::Kind::Image, {{x, y}, {x + image.width(), y + image.height()}}));
}
void RecordingCanvas::StretchDraw(int x1, int y1, int x2, int y2, const QImage&) {
    primitives.push_back(Make(Primitive::Kind::Image, {{x1, y1}, {x2, y2}}));
}

// hFactor and vFactor place the anchor: 0 puts the left (or top) edge at x (or y), 1 centres, 2
// puts the far edge there. Example: a width of 40 with hFactor 1 gives left = x − 20. A colourBgr
// of zero or more fills a box behind the text; a negative one leaves the background.
void DrawTextLabel(Canvas& canvas, int x, int y, const std::string& text, int hFactor, int vFactor, int colourBgr) {
    const PenSpec pen = canvas.Pen();
    const BrushSpec brush = canvas.Brush();
    const bool transparent = canvas.TextTransparent();
    const int w = canvas.TextWidth(text), h = canvas.TextHeight(text);
    const int left = x - (hFactor * w) / 2, top = y - (vFactor * h) / 2;
    if (colourBgr >= 0) {
        canvas.SetPen(Rgb::FromBgr(static_cast<std::uint32_t>(colourBgr)), 1, PenStyle::Solid);
        canvas.SetBrush(Rgb::FromBgr(static_cast<std::uint32_t>(colourBgr)), BrushStyle::Solid);
        canvas.FillRect(left, top, left + w, top + h);
    }
    // A clear brush and transparent text keep TextOut from painting its own background over the
    // box; the pen, brush and transparency are restored afterwards.
    canvas.SetBrush(canvas.Brush().color, BrushStyle::Clear);
    canvas.SetTextTransparent(true);
    canvas.TextOut(left, top, text);
    canvas.SetPen(pen);
    canvas.SetBrush(brush);
    canvas.SetTextTransparent(transparent);
}

}  // namespace nv
