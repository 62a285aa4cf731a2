/*
 * Collects text and pictures for one display window and works out how that window is laid out.
 * StoreText and AppendText each add to two things at once: a memo of lines (the text form) and a
 * list of positioned text items that DrawItems paints onto a page image (the picture form).
 * ShowMemo, and ShowText through init, work out a DisplayGeometry and hand it, with the form, to
 * the view when one is set. SwitchMode flips a shown window between the two forms, and Imagecopy
 * prints either form or saves it through the prompter's file chooser. DisplayForm gives the one
 * shared instance, and Reset returns it to empty.
 */
#include "foundation/display.h"

#include "foundation/gifservices.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <fstream>

#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/shellservices.h"
#include "platform/cp1252.h"
#include "platform/filecache.h"
#include "platform/nativefile.h"
#include "platform/paths.h"
#include "platform/prompter.h"

namespace nv {

namespace {

// While this is valid, ScreenSize returns it instead of asking the screen. It starts invalid and
// is set only by SetScreenSizeForTests.
QSize g_screenOverride;

// Colours are kept as a packed value; Rgb::FromBgr splits it into red, green and blue for Qt.
QColor ToQColor(std::uint32_t bgr) {
    const Rgb c = Rgb::FromBgr(bgr);
    return QColor(c.r, c.g, c.b);
}

// The name a save question proposes: the window's own, else the next free number of
// the folder; never the bare extension, which would save a hidden file.
std::string ProposedFileName(const std::string& dir, const std::string& name, const std::string& ext) {
    if (!name.empty()) return name + ext;
    // An empty folder becomes "\", the home directory in program form, so NextNumberedFileName
    // always has a folder in which to pick the name.
    DateiName rec{dir.empty() ? std::string("\\") : dir, "", ext};
    NextNumberedFileName(rec);
    return rec.name + ext;
}

// A chosen file without a name before its extension is not saved, and the user is told.
bool HasFileName(const std::string& chosen) {
    // BaseNameAsWritten is the text between the last separator and the last ".". A choice such as
    // "pics/.gif" therefore yields an empty name, and the user gets the warning instead of a
    // hidden file.
    if (!BaseNameAsWritten(chosen).empty()) return true;
    platform::CurrentPrompter().Message(GetLangText(9552) + " " + chosen, platform::MessageKind::Warning);
    return false;
}

}  // namespace

// A new form starts in exactly the state that Reset leaves.
TDisplayForm::TDisplayForm() { Reset(); }

QSize TDisplayForm::ScreenSize() {
    if (g_screenOverride.isValid()) return g_screenOverride;
    // Only a QGuiApplication has screens. In a console QCoreApplication, or without a primary
    // screen, the size falls back to 1024 x 768.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry().size();
    return QSize(1024, 768);
}

void TDisplayForm::SetScreenSizeForTests(QSize s) { g_screenOverride = s; }

bool TDisplayForm::ScreenSizeSetForTests() { return g_screenOverride.isValid(); }

// Chooses the base point size by screen width: up to 640 gives 8, up to 800 gives 10, and wider
// screens (1024 included) give 12.
int TDisplayForm::BaseFontSize() {
    const int w = ScreenSize().width();
    if (w <= 640) return 8;
    if (w <= 800) return 10;
    return 12;
}

void TDisplayForm::Reset() {
    caption_.clear();
    status1_.clear();
    status2_.clear();
    geometry_ = DisplayGeometry{};
    lineDist_ = 0;
    fontName_ = "Courier New";
    fontStep_ = 0;
    fontStyle_ = 0;
    // An insertIndex_ of 999 means new lines are appended at the end of the memo rather than
    // inserted.
    insertIndex_ = 999;
    ClearTextPuffer();
    ClearMemo();
    buttonPanel_ = false;
    scrollPanel_ = false;
    helpContext_ = 0;
    // Dropping the rebuild callback makes Rebuild return false until a caller sets it again.
    rebuild_ = nullptr;
}

bool TDisplayForm::Rebuild() {
    if (!rebuild_) return false;
    const std::function<void()> rebuild = rebuild_;  // the rebuild resets the window and sets itself again
    rebuild();
    return true;
}

QFont TDisplayForm::CanvasFont(const std::string& name, int step, std::uint8_t style) const {
    QFont f(QString::fromStdString(name.empty() ? std::string("Courier New") : name));
    f.setStyleHint(QFont::TypeWriter);
    // Points are turned into pixels at 96 per inch. Base 12 with step 2 gives 14 * 96 / 72 = 18
    // pixels. A step that brings the size to 0 or below still yields 1 pixel, so the font stays
    // usable.
    f.setPixelSize(std::max(1, (BaseFontSize() + step) * 96 / 72));
    f.setBold(style & fsBold);
    f.setItalic(style & fsItalic);
    f.setUnderline(style & fsUnderline);
    f.setStrikeOut(style & fsStrikeOut);
    return f;
}

void TDisplayForm::SetFont(const std::string& name, int sizeStep, std::uint8_t style) {
    fontName_ = name.empty() ? "Courier New" : name;
    fontStep_ = sizeStep;
    fontStyle_ = style;
}

// The gap between lines is kept within 0 to 255 pixels; a negative request becomes 0.
void TDisplayForm::SetLineDist(int pixels) { lineDist_ = std::clamp(pixels, 0, 255); }

int TDisplayForm::CanvasTH() const {
    return QFontMetrics(CanvasFont(fontName_, fontStep_, fontStyle_)).height();
}

int TDisplayForm::CanvasTW() const {
    // The character width is taken from the advance of 'W' in the current font.
    return QFontMetrics(CanvasFont(fontName_, fontStep_, fontStyle_)).horizontalAdvance('W');
}

void TDisplayForm::StoreText(const std::string& text, std::uint32_t color) {
    std::string t = text;
    // NUL bytes are removed, and a line left empty is stored as a single space.
    t.erase(std::remove(t.begin(), t.end(), '\0'), t.end());
    if (t.empty()) t = " ";

    // Appends when insertIndex_ is 999 or at or past the memo's end; an index below 999 still
    // advances so it stays past the end. Otherwise the line is inserted at max(0, insertIndex_)
    // and the index moves just after it. For example, index 2 with five lines puts the line third,
    // and the next line goes at 3.
    if (insertIndex_ >= 999 || insertIndex_ >= static_cast<int>(memo_.size())) {
        memo_.push_back(t);
        memoColors_.push_back(color);
        if (insertIndex_ < 999) ++insertIndex_;
    } else {
        const int at = std::max(0, insertIndex_);
        memo_.insert(memo_.begin() + at, t);
        memoColors_.insert(memoColors_.begin() + at, color);
        insertIndex_ = at + 1;
    }

    ++lineCount_;
    // Each stored line starts a new picture row at x 4. Only rows after the first move y_ down by
    // line height plus lineDist_, so the first row stays at y 4.
    x_ = 4;
    if (lineCount_ > 1) y_ += CanvasTH() + lineDist_;
    items_.push_back(TTextPointer{t, x_, y_, color, fontName_, static_cast<signed char>(fontStep_), fontStyle_});
    // The text is held as Windows-1252 bytes and is converted before measuring, so x_ ends at the
    // pixel where the text ends.
    x_ += QFontMetrics(CanvasFont(fontName_, fontStep_, fontStyle_)).horizontalAdvance(platform::FromCp1252(t));
    widestLine_ = std::max(widestLine_, x_);
    // widestLine_ counts pixels for the picture; longestLine_ counts characters for the memo's
    // width.
    longestLine_ = std::max(longestLine_, static_cast<int>(t.size()));
}

void TDisplayForm::AppendText(const std::string& text, std::uint32_t color) {
    std::string t = text;
    t.erase(std::remove(t.begin(), t.end(), '\0'), t.end());
    // Appending to an empty memo first creates an empty line to extend.
    if (memo_.empty()) {
        memo_.push_back("");
        memoColors_.push_back(color);
    }
    // The current line: the one inserted last, or the last line when appending.
    size_t line = memo_.size() - 1;
    // An insertIndex_ from 1 to 998 picks the line inserted last (index - 1, held within the
    // memo). An index of 0 or 999 extends the last line. No new row is started: the item continues
    // at the current x_ and y_.
    if (insertIndex_ < 999 && insertIndex_ > 0) line = std::min(memo_.size() - 1, static_cast<size_t>(insertIndex_ - 1));
    memo_[line] += t;
    longestLine_ = std::max(longestLine_, static_cast<int>(memo_[line].size()));
    items_.push_back(TTextPointer{t, x_, y_, color, fontName_, static_cast<signed char>(fontStep_), fontStyle_});
    x_ += QFontMetrics(CanvasFont(fontName_, fontStep_, fontStyle_)).horizontalAdvance(platform::FromCp1252(t));
    widestLine_ = std::max(widestLine_, x_);
}

// Empties only the picture items and returns the pen to (4,4); the memo is kept.
void TDisplayForm::ClearTextPuffer() {
    items_.clear();
    lineCount_ = 0;
    widestLine_ = 0;
    x_ = 4;
    y_ = 4;
}

void TDisplayForm::ClearMemo() {
    memo_.clear();
    memoColors_.clear();
    longestLine_ = 0;
}

bool TDisplayForm::MemoLoadFromFile(const std::string& path) {
    std::ifstream f(platform::ResolvePath(path), std::ios::binary);
    // A file that cannot be opened returns false and leaves the memo as it was.
    if (!f) return false;
    ClearMemo();
    std::string line;
    while (std::getline(f, line)) {
        // A trailing CR is dropped, so files with CRLF line ends load the same as LF ones. Each
        // line also goes through StoreText, which adds it as a picture item.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        StoreText(line, 0);
    }
    return true;
}

bool TDisplayForm::SaveToFile(const std::string& path, int append, std::string* error) const {
    const std::string native = platform::ResolvePath(path);
    std::string bytes;
    // Each line is written with a bare "\n" ending, including the last one.
    for (const std::string& l : memo_) bytes += l + "\n";
    // A failed write leaves the file as it was.
    if (append == 1) return platform::AppendFileChecked(native, bytes, error);
    return platform::SaveFileAtomically(native, bytes, error);
}

// This folder, name and extension are what Imagecopy proposes when saving the picture.
void TDisplayForm::Set_GRF_file(const std::string& dir, const std::string& name, const std::string& ext) {
    grfDir_ = dir;
    grfName_ = name;
    grfExt_ = ext;
}

// This folder, name and extension are what Imagecopy proposes when saving the text.
void TDisplayForm::Set_TXT_file(const std::string& dir, const std::string& name, const std::string& ext) {
    txtDir_ = dir;
    txtName_ = name;
    txtExt_ = ext;
}

void TDisplayForm::ApplyStatus(const std::string& status1, const std::string& status2) {
    status1_ = status1;
    status2_ = status2;
}

void TDisplayForm::ShowMemo(int left, int top, int width, int height, const std::string& caption,
                            const std::string& status1, const std::string& status2) {
    const QSize screen = ScreenSize();
    const int fs = FontSizePoints();
    bool fractions = false;
    // When both sizes are negative, they are fractions of the screen, and the window becomes
    // modal. On a 1024 x 768 screen, width -2 and height -3 give 512 x 256.
    if (width < 0 && height < 0) {
        height = screen.height() / -height;
        width = screen.width() / -width;
        fractions = true;
    }
    // Values from 1 to 10 count lines rather than pixels: v * 3/2 font heights. With
    // FontSizePoints() at 12, a value of 5 gives 90 pixels.
    auto linesOrPixels = [fs](int v) { return (v > 0 && v < 11) ? fs * v * 3 / 2 : v; };
    height = linesOrPixels(height);
    width = linesOrPixels(width);

    DisplayGeometry g;
    g.textMode = true;
    // Scroll bars follow the signs: a positive width gives a horizontal bar, and a positive height
    // gives a vertical one.
    if (width + height == 0) {
        g.hScroll = g.vScroll = false;
    } else if (width > 0 && height > 0) {
        g.hScroll = g.vScroll = true;
    } else if (width > 0) {
        g.hScroll = true;
    } else if (height > 0) {
        g.vScroll = true;
    }
    if (left >= 0 && top >= 0) {
        g.left = left;
        g.top = top;
    } else {
        g.left = g.top = -1;  // centred on the screen
    }
    if (!caption.empty()) caption_ = caption;

    // The longest line is recounted from the memo only when it is zero.
    if (longestLine_ == 0)
        for (const std::string& l : memo_) longestLine_ = std::max(longestLine_, static_cast<int>(l.size()));
    g.widthLimit = screen.width() * 9 / 10;
    g.heightLimit = screen.height() / 2;
    // A width of 0 fits the longest line, but at most 90% of the screen, with no horizontal bar. A
    // negative width takes 4/5 of the screen and scrolls.
    if (width == 0) {
        width = std::min(fs * longestLine_, g.widthLimit);
        g.hScroll = false;
        g.fitWidth = true;
    } else if (width < 2) {
        width = screen.width() * 4 / 5;
        g.hScroll = true;
    }
    // A zero or negative height fits the memo at two font sizes per line, or nine font sizes when
    // the memo is empty. Any height is then capped at half the screen, and a vertical bar is
    // added.
    if (height < 2) {
        height = memo_.empty() ? fs * 9 : fs * static_cast<int>(memo_.size()) * 2;
        g.fitHeight = true;
    }
    if (height > screen.height() / 2) {
        height = screen.height() / 2;
        g.vScroll = true;
    }
    g.memoWidth = width;
    g.memoHeight = height;
    ApplyStatus(status1, status2);
    g.clientWidth = width;
    // The client area gains room for the scroll panel and, whenever there is a button panel or any
    // status text, for the status bar.
    g.clientHeight = height + (scrollPanel_ ? kDisplayScrollPanelHeight : 0) +
                     ((buttonPanel_ || !status1_.empty() || !status2_.empty()) ? kDisplayStatusBarHeight : 0);
    g.modal = scrollPanel_ || fractions;
    geometry_ = g;
    if (view_) view_->Show(*this, geometry_);
}

// Status texts arrive in the order status2 before status1, unlike in ShowMemo.
void TDisplayForm::init(int left, int top, std::uint32_t color, const std::string& status2,
                        const std::string& status1, const std::string& caption, int bitmapHeight, int bitmapWidth,
                        int clientHeight, int clientWidth) {
    const QSize screen = ScreenSize();
    caption_ = caption;
    ApplyStatus(status1, status2);
    windowColor_ = color;
    // The page size falls back from the bitmap size to the client size, and then to 200 pixels.
    const int bw = bitmapWidth >= 1 ? bitmapWidth : (clientWidth >= 1 ? clientWidth : 200);
    const int bh = bitmapHeight >= 1 ? bitmapHeight : (clientHeight >= 1 ? clientHeight : 200);
    DisplayGeometry g;
    g.textMode = false;
    g.left = left < 0 ? std::max(0, (screen.width() - bw) / 2) : left;
    g.top = top < 0 ? std::max(0, (screen.height() - bh) / 2) : top;

    // The old canvas refers to the page being replaced, so it is dropped and rebuilt later by
    // PageCanvas.
    canvas_.reset();
    page_ = QImage(bw, bh, QImage::Format_RGB32);
    page_.fill(ToQColor(color));
    // 3780 dots per metre is 96 dots per inch, matching the pixel size used in CanvasFont.
    page_.setDotsPerMeterX(3780);
    page_.setDotsPerMeterY(3780);

    int cw = clientWidth >= 1 ? clientWidth : bw;
    int ch = clientHeight >= 1 ? clientHeight : bh;
    g.hScroll = cw < bw;
    g.vScroll = ch < bh;
    // The view size excludes the bars added next; both are kept within the screen.
    g.viewWidth = std::min(cw, screen.width());
    g.viewHeight = std::min(ch, screen.height());
    ch += (scrollPanel_ ? kDisplayScrollPanelHeight : 0) +
          ((buttonPanel_ || !status1_.empty() || !status2_.empty()) ? kDisplayStatusBarHeight : 0);
    // A client area larger than the screen is cut to the screen and moved to its edge.
    if (cw > screen.width()) {
        g.left = 0;
        cw = screen.width();
    }
    if (ch > screen.height()) {
        g.top = 0;
        ch = screen.height();
    }
    g.clientWidth = cw;
    g.clientHeight = ch;
    geometry_ = g;
}

Canvas& TDisplayForm::PageCanvas() {
    // A drawing request made before any page exists gets a white 200 x 200 page.
    if (page_.isNull()) init(0, 0, 0xFFFFFF, "", "", caption_, 200, 200, 0, 0);
    if (!canvas_) canvas_ = std::make_unique<ImageCanvas>(&page_);
    return *canvas_;
}

void TDisplayForm::DrawItems() {
    if (page_.isNull()) return;
    // Every item is painted with its own font, colour and style. Afterwards the items are cleared,
    // so a second call paints nothing twice.
    QPainter p(&page_);
    p.setBackgroundMode(Qt::TransparentMode);
    for (const TTextPointer& it : items_) {
        const QFont f = CanvasFont(it.FontName, it.FontSize, it.FontStyle);
        p.setFont(f);
        p.setPen(ToQColor(it.Color));
        const int size = BaseFontSize() + it.FontSize;
        // Y is the row's top; half the point size is taken off, and the ascent added, to place the
        // baseline.
        p.drawText(it.X, it.Y - size / 2 + QFontMetrics(f).ascent(), platform::FromCp1252(it.Text));
    }
    p.end();
    ClearTextPuffer();
}

void TDisplayForm::ShowText(int left, int top, std::uint32_t color, const std::string& caption) {
    const QSize screen = ScreenSize();
    // The page reaches one line height below the last row's top.
    const int pageHeight = CanvasTH() + y_;
    // A table of a screenful shows whole (the flight-level table with its ground
    // row on a 1024 x 768 screen); the window's frame and bars keep their room.
    const int clientHeight = std::min(pageHeight, screen.height() * 3 / 4);
    // The page is 10% wider than the widest row: a row of 500 pixels gives 550.
    const int width = widestLine_ * 11 / 10;
    init(left, top, color, status2_, status1_, caption, pageHeight, width, clientHeight, width);
    DrawItems();
    // A text page is shown without blocking the caller, whatever init decided.
    geometry_.modal = false;
    if (view_) view_->Show(*this, geometry_);
}

bool TDisplayForm::ShowImage(const std::string& pathWithoutExt, int x, int y, double fx1, double fy1, double fx2,
                             double fy2) {
    QImage pic;
    try {
        // A picture that fails to load as GIF counts as no picture, and the call returns false.
        LoadGifOrBmp(pathWithoutExt, pic);
    } catch (const GifError&) {
        pic = QImage();
    }
    if (pic.isNull()) return false;
    // The fractions select a part of the picture. For a 200 x 100 picture, fx1 0.5, fy1 0, fx2 1,
    // fy2 1 selects (100,0) to (199,99), the right half, which is centred at x, y.
    const QRect part(QPoint(static_cast<int>(pic.width() * fx1), static_cast<int>(pic.height() * fy1)),
                     QPoint(static_cast<int>(pic.width() * fx2) - 1, static_cast<int>(pic.height() * fy2) - 1));
    const QImage cut = pic.copy(part);
    PageCanvas().DrawImage(x - cut.width() / 2, y - cut.height() / 2, cut);
    return true;
}

void TDisplayForm::ReturnStartIndex(int& index, int pageSize, int direction) const {
    // The product of lastPaging_ and direction picks the case. Leftward paging stops at 1, and any
    // other product leaves index unchanged.
    switch (lastPaging_ * direction) {
        case pbHome: index = 1; break;
        case pbLeft:
            index -= pageSize;
            if (index < 1) index = 1;
            break;
        case pbStop: index = -1; break;
        case pbRight: index += pageSize; break;
        case pbEnd: index = 9999; break;
        default: break;
    }
}

bool TDisplayForm::CloseNow() {
    // Closing nothing shown succeeds. A window with a scroll panel refuses to close. Otherwise the
    // window is hidden, but its memo and page are kept.
    if (!view_ || !view_->Visible()) return true;
    if (scrollPanel_) return false;
    view_->Hide(*this);
    return true;
}

void TDisplayForm::CloseBtnClick() {
    if (view_) view_->Hide(*this);
    // Unlike CloseNow, the close button also empties the form.
    Reset();
}

void TDisplayForm::SwitchMode() {
    if (geometry_.textMode) {
        // The window switches to a picture only when a page exists, and to text only when the memo
        // has lines.
        if (page_.isNull()) return;
        geometry_.textMode = false;
    } else {
        if (memo_.empty()) return;
        geometry_.textMode = true;
        // The text width is the longest line in font widths plus 10%.
        geometry_.memoWidth = longestLine_ * 11 * FontSizePoints() / 10;
        if (geometry_.memoHeight <= 0) {
            // Shown as a picture first: the text sized as the window measures it,
            // up to the screen's bounds.
            const QSize screen = ScreenSize();
            geometry_.fitWidth = geometry_.fitHeight = true;
            geometry_.widthLimit = screen.width();
            geometry_.heightLimit = screen.height();
        }
    }
    // The switch is shown at once only when the window is visible; otherwise it takes effect on
    // the next Show.
    if (view_ && view_->Visible()) view_->Show(*this, geometry_);
}

bool TDisplayForm::Imagecopy(DisplayItem item) {
    platform::Prompter& prompter = platform::CurrentPrompter();
    switch (item) {
        case DisplayItem::GrafikPrint: return view_ && !page_.isNull() && view_->PrintPage(*this);
        case DisplayItem::TextPrint: return view_ && !memo_.empty() && view_->PrintText(*this);
        case DisplayItem::BMPSave:
        case DisplayItem::GIFSave: {
            if (page_.isNull()) return false;
            const std::string ext = item == DisplayItem::GIFSave ? ".gif" : ".bmp";
            // Proposed: the window's name in the picture folder, unless the caller named another.
            const std::string folder = grfDir_.empty() ? PictureFolder() : grfDir_;
            // The proposed folder is created with lower-case names for its new parts before the
            // chooser opens.
            const std::string dir = NewNativePath(folder);
            platform::MakeNativeDirs(dir);
            std::string name = grfName_;
            if (name.empty()) {
                // Without a set name, the window caption, trimmed and made fit for a file name, is
                // proposed.
                name = Trim(caption_);
                SanitizeFileName(name);
            }
            const std::string filter = ext == ".gif" ? "GIF (*.gif)" : "Bitmap (*.bmp)";
            std::string chosen = prompter.ChooseFile("", dir, filter, true,
                                                     ProposedFileName(folder, platform::FileNameOfText(name), ext));
            if (chosen.empty() || !HasFileName(chosen)) return false;
            // The page goes straight from memory to the format the name asks for: no other file is written.
            const std::string file = ChosenPictureFile(chosen, ext);
            // The name the user chose, not the button pressed, decides whether GIF or BMP is
            // written.
            if (IsGifFileName(file)) {
                try {
                    ConvertPictureToGifFile(page_, file);
                    return true;
                } catch (const GifError& e) {
                    prompter.Message(e.what(), platform::MessageKind::Error);
                    return false;
                }
            }
            const std::string& bmp = file;
            std::string why;
            if (!platform::SaveImageAtomically(page_, bmp, "BMP", &why)) {
                prompter.Message(GetLangText(7200) + " " + bmp + " (" + why + ")", platform::MessageKind::Error);
                return false;
            }
            return true;
        }
        case DisplayItem::TextSave: {
            if (memo_.empty()) return false;
            // Text is proposed in the home directory unless a folder was set. Unlike the picture
            // folder, it is not created.
            const std::string dir = platform::ResolvePath(txtDir_.empty() ? std::string("\\") : txtDir_);
            const std::string chosen =
                prompter.ChooseFile("", dir, GetLangText(7478) + " (*.txt)", true,
                                    ProposedFileName(txtDir_, txtName_, txtExt_.empty() ? ".txt" : txtExt_));
            if (chosen.empty() || !HasFileName(chosen)) return false;
            std::string why;
            if (!SaveToFile(chosen, 0, &why)) {
                prompter.Message(GetLangText(7200) + " " + chosen + " (" + why + ")", platform::MessageKind::Error);
                return false;
            }
            return true;
        }
    }
    return false;
}

TDisplayForm& DisplayForm() {
    // One form for the whole program, built on the first call.
    static TDisplayForm form;
    return form;
}

}  // namespace nv
