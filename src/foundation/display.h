#pragma once
// The shared output window, as a model that runs without a display: coloured
// lines are stored, then shown as text (memo) or drawn on a bitmap page; or a
// caller prepares an empty page with init and draws on it. A window (ui/)
// attaches itself as the view; without one, everything but the showing works.
#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace nv {

// One positioned text item of the bitmap page.
struct TTextPointer {
    std::string Text;
    int X = 0;
    int Y = 0;
    std::uint32_t Color = 0;  // RGB, red in the low byte as the window system stores it
    std::string FontName;
    signed char FontSize = 0;  // size step over the base size
    std::uint8_t FontStyle = 0;
};

// Font style bits of the items.
inline constexpr std::uint8_t fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

// Paging buttons: -2 home, -1 left, 0 stop, 1 right, 2 end.
enum PagingButton { pbHome = -2, pbLeft = -1, pbStop = 0, pbRight = 1, pbEnd = 2 };

// Menu items that save or print.
enum class DisplayItem { GrafikPrint, TextPrint, BMPSave, GIFSave, TextSave };

// Heights the model sets aside for the status bar and the paging panel when
// shown; the window puts its real bars in their place.
inline constexpr int kDisplayStatusBarHeight = 20;
inline constexpr int kDisplayScrollPanelHeight = 26;

// Where and how the window should appear; filled by ShowMemo and init.
struct DisplayGeometry {
    int left = -1, top = -1;  // negative: centred
    int clientWidth = 0, clientHeight = 0;
    int memoWidth = 0, memoHeight = 0;
    bool hScroll = false, vScroll = false;
    bool modal = false;
    bool textMode = true;
    // Text mode: a side sized to the text, which the window measures in its own font
    // (the model's figure is an estimate), at most the limit.
    bool fitWidth = false, fitHeight = false;
    int widthLimit = 0, heightLimit = 0;
    // Graphics mode: the part of the client area that shows the page (without the panels).
    int viewWidth = 0, viewHeight = 0;
};

class TDisplayForm;

// What the window does for the model.
class DisplayView {
public:
    virtual ~DisplayView() = default;
    // Shows the window; when modal, returns after it closed.
    virtual void Show(TDisplayForm& form, const DisplayGeometry& g) = 0;
    virtual void Hide(TDisplayForm& form) = 0;
    virtual bool Visible() const = 0;
    // Printing of the page or the memo lines; false when cancelled.
    virtual bool PrintPage(TDisplayForm& form) = 0;
    virtual bool PrintText(TDisplayForm& form) = 0;
};

class TDisplayForm {
public:
    TDisplayForm();

    // ---- building ----
    void Reset();
    void SetFont(const std::string& name, int sizeStep, std::uint8_t style);
    void SetLineDist(int pixels);
    void StoreText(const std::string& text, std::uint32_t color);
    void Leerzeile() { StoreText("", 0); }
    void AppendText(const std::string& text, std::uint32_t color);
    void ClearTextPuffer();
    void ClearMemo();
    int CanvasTH() const;
    int CanvasTW() const;
    bool MemoLoadFromFile(const std::string& path);
    // Writes every memo line; appends when append is 1. False (the file as it
    // was, error saying why) when the file cannot be written.
    bool SaveToFile(const std::string& path, int append, std::string* error = nullptr) const;
    void Set_GRF_file(const std::string& dir, const std::string& name, const std::string& ext);
    void Set_TXT_file(const std::string& dir, const std::string& name, const std::string& ext);
    void EnableButtonPanel(bool on) { buttonPanel_ = on; }
    void EnableScrollPanel(bool on = true) { scrollPanel_ = on; }
    void SetHelpContext(int n) { helpContext_ = n; }
    // How the content is made again in the language of a switch while the window is
    // open; Reset (and so closing) forgets it.
    void SetRebuild(std::function<void()> rebuild) { rebuild_ = std::move(rebuild); }
    // Makes the content again; false when the window has no way to.
    bool Rebuild();
    void SetInsertIndex(int index) { insertIndex_ = index; }
    void SetFontStyle(std::uint8_t style) { fontStyle_ = style; }

    // ---- showing ----
    void ShowMemo(int left, int top, int width, int height, const std::string& caption, const std::string& status1,
                  const std::string& status2);
    void ShowText(int left, int top, std::uint32_t color, const std::string& caption);
    void init(int left, int top, std::uint32_t color, const std::string& status2, const std::string& status1,
              const std::string& caption, int bitmapHeight, int bitmapWidth, int clientHeight, int clientWidth);
    // Loads name + ".gif" or ".bmp" and copies the part given by four fractions of
    // its size onto the page, centred at x, y. False when no picture was found.
    bool ShowImage(const std::string& pathWithoutExt, int x, int y, double fx1, double fy1, double fx2, double fy2);
    void ReturnStartIndex(int& index, int pageSize, int direction) const;
    bool CloseNow();
    void CloseBtnClick();
    // Saves or prints; false when nothing was done (cancelled or failed).
    bool Imagecopy(DisplayItem item);
    // Draws the stored items on the page and frees them.
    void DrawItems();
    // Switches between text and graphics mode.
    void SwitchMode();

    // ---- state read by the window and tests ----
    const std::vector<TTextPointer>& Items() const { return items_; }
    const std::vector<std::string>& MemoLines() const { return memo_; }
    const std::vector<std::uint32_t>& MemoColors() const { return memoColors_; }
    int LineCount() const { return lineCount_; }
    int WidestLine() const { return widestLine_; }
    int LongestLine() const { return longestLine_; }
    int InsertIndex() const { return insertIndex_; }
    int CurrentX() const { return x_; }
    int CurrentY() const { return y_; }
    int LineDist() const { return lineDist_; }
    std::string FontName() const { return fontName_; }
    int FontSizePoints() const { return BaseFontSize() + fontStep_; }
    std::uint8_t FontStyle() const { return fontStyle_; }
    bool ButtonPanel() const { return buttonPanel_; }
    bool ScrollPanel() const { return scrollPanel_; }
    int HelpContext() const { return helpContext_; }
    int LastPagingButton() const { return lastPaging_; }
    void SetLastPagingButton(int b) { lastPaging_ = b; }
    const std::string& Caption() const { return caption_; }
    const std::string& Status1() const { return status1_; }
    const std::string& Status2() const { return status2_; }
    std::uint32_t WindowColor() const { return windowColor_; }
    const DisplayGeometry& Geometry() const { return geometry_; }
    bool TextMode() const { return geometry_.textMode; }
    bool HasBitmap() const { return !page_.isNull(); }
    QImage& Page() { return page_; }
    const QImage& Page() const { return page_; }
    // A canvas on the page; valid until the page is replaced.
    Canvas& PageCanvas();
    std::string GrfDefault() const { return grfDir_ + grfName_ + grfExt_; }
    std::string TxtDefault() const { return txtDir_ + txtName_ + txtExt_; }

    void SetView(DisplayView* view) { view_ = view; }
    DisplayView* View() const { return view_; }
    // Screen size used for the sizing rules; the primary screen unless set.
    static QSize ScreenSize();
    static void SetScreenSizeForTests(QSize s);
    static bool ScreenSizeSetForTests();
    static int BaseFontSize();

private:
    QFont CanvasFont(const std::string& name, int step, std::uint8_t style) const;
    void ApplyStatus(const std::string& status1, const std::string& status2);

    std::vector<TTextPointer> items_;
    std::vector<std::string> memo_;
    std::vector<std::uint32_t> memoColors_;
    int lineCount_ = 0;
    int widestLine_ = 0;
    int longestLine_ = 0;
    int x_ = 4, y_ = 4;
    int lineDist_ = 0;
    int insertIndex_ = 999;
    std::string fontName_ = "Courier New";
    int fontStep_ = 0;
    std::uint8_t fontStyle_ = 0;
    bool buttonPanel_ = false;
    bool scrollPanel_ = false;
    int lastPaging_ = pbStop;
    int helpContext_ = 0;
    std::function<void()> rebuild_;
    std::string grfDir_, grfName_, grfExt_ = ".bmp";
    std::string txtDir_, txtName_, txtExt_ = ".txt";
    std::string caption_, status1_, status2_;
    std::uint32_t windowColor_ = 0xFFFFFF;
    DisplayGeometry geometry_;
    QImage page_;
    std::unique_ptr<ImageCanvas> canvas_;
    DisplayView* view_ = nullptr;
};

// The one global output window; further instances are made per request.
TDisplayForm& DisplayForm();

}  // namespace nv
