/*
 * Builds the Qt window that shows a TDisplayForm either as coloured monospaced text in a read-only
 * memo or as a page picture in a scroll area, and sends every save, print, mode switch, help and
 * paging request back to that form. The constructor wires the buttons, menus and the memo's
 * context menu, then registers the window as the form's view; the destructor unregisters it only
 * while it is still the registered view. Show refreshes every widget from the form, sizes and
 * places the window within the screen room, and for a modal request runs a nested event loop that
 * closeEvent quits. Closing resets the form but keeps the last paging button for the caller.
 */
#include "foundation/ui/displaywindow.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/dlingua.h"
#include "foundation/shellservices.h"
#include "foundation/ui/printforms.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/cp1252.h"
#include "platform/ui/screenfit.h"

namespace nv {

namespace {
using ui::LangText;
// Creates a button owned by parent, passes it through ui::Named with the given name and returns
// the result, so each widget line stays a single call.
QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    return ui::Named(new QPushButton(text, parent), name);
}
// The action starts with empty text; ApplyCaptions fills in every caption, so a language change
// only has to run that one method.
QAction* Item(QMenu* menu, const char* name) {
    return ui::Named(menu->addAction(QString()), name);
}
}  // namespace

// Stacks the picture scroll area, the memo, the paging panel and the status bar in one column with
// no margins or spacing; Refresh later shows only one of the scroll area and the memo. The form is
// held by reference and receives this window through SetView, so the form must outlive the window.
TDisplayWindow::TDisplayWindow(TDisplayForm& form, QWidget* parent) : QWidget(parent, Qt::Window), form_(form) {
    setObjectName("DisplayForm");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ReadImage = new QLabel(this);
    ReadImage->setObjectName("ReadImage");
    // ReadImage is created hidden and is never added to the layout.
    ReadImage->hide();
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName("ScrollBox");
    // Image has no parent until setWidget hands it to the scroll area, which then owns it.
    Image = new QLabel;
    Image->setObjectName("Image");
    ScrollBox->setWidget(Image);
    layout->addWidget(ScrollBox);
    Memo = new QTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setReadOnly(true);
    // Without wrapping, a wide line keeps its columns, and ContentSize can measure the document's
    // natural width.
    Memo->setLineWrapMode(QTextEdit::NoWrap);
    Memo->setFont(QFont("Courier New", 10));
    // The text page opens the window's own menu, as the picture does.
    Memo->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click position is mapped from the memo's viewport into window coordinates and passed as
    // a synthetic mouse event to contextMenuEvent, so the edge pull-in and the choice of menu by
    // mode apply to the text page too.
    connect(Memo, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QPoint local = Memo->viewport()->mapTo(this, at);
        QContextMenuEvent e(QContextMenuEvent::Mouse, local, mapToGlobal(local));
        contextMenuEvent(&e);
    });
    layout->addWidget(Memo);

    ScrollPanel = new QWidget(this);
    ScrollPanel->setObjectName("ScrollPanel");
    auto* sl = new QHBoxLayout(ScrollPanel);
    sl->setContentsMargins(0, 0, 0, 0);
    HomeBtn = Button(ScrollPanel, "HomeBtn", "|<");
    LeftBtn = Button(ScrollPanel, "LeftBtn", "<");
    StopBtn = Button(ScrollPanel, "StopBtn", "X");
    RightBtn = Button(ScrollPanel, "RightBtn", ">");
    EndBtn = Button(ScrollPanel, "EndBtn", ">|");
    // Each paging button carries its own code. Paging stores that code in the form and closes the
    // window, so a click ends the display rather than scrolling inside it.
    const std::pair<QPushButton*, int> paging[] = {{HomeBtn, pbHome}, {LeftBtn, pbLeft}, {StopBtn, pbStop},
                                                   {RightBtn, pbRight}, {EndBtn, pbEnd}};
    for (auto [b, code] : paging) {
        sl->addWidget(b, 1);
        // The init-capture copies the code, so each lambda keeps its own button's value.
        connect(b, &QPushButton::clicked, this, [this, code = code] { Paging(code); });
    }
    layout->addWidget(ScrollPanel);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    InfoPanel1 = new QLabel(StatusBar);
    InfoPanel1->setObjectName("InfoPanel1");
    InfoPanel2 = new QLabel(StatusBar);
    InfoPanel2->setObjectName("InfoPanel2");
    SpeedButtonPanel = new QWidget(StatusBar);
    SpeedButtonPanel->setObjectName("SpeedButtonPanel");
    auto* bl = new QHBoxLayout(SpeedButtonPanel);
    bl->setContentsMargins(0, 0, 0, 0);
    SaveBtn = Button(SpeedButtonPanel, "SaveBtn", "S");
    PrintBtn = Button(SpeedButtonPanel, "PrintBtn", "P");
    SwitchBtn = Button(SpeedButtonPanel, "SwitchBtn", "G");
    CloseBtn = Button(SpeedButtonPanel, "CloseBtn", "X");
    HelpBtn = Button(SpeedButtonPanel, "HelpBtn", "?");
    SettingsBtn = Button(SpeedButtonPanel, "SettingsBtn", "...");
    for (QPushButton* b : {SaveBtn, PrintBtn, SwitchBtn, CloseBtn, HelpBtn, SettingsBtn}) {
        // Each status-bar button is capped at 36 pixels wide, so the six stay compact beside the
        // info panels.
        b->setMaximumWidth(36);
        bl->addWidget(b);
    }
    // A status naming a long path must not widen the window past the screen:
    // the panels give way (cut), and the whole text is their tool tip.
    for (QLabel* panel : {InfoPanel1, InfoPanel2}) panel->setMinimumWidth(40);
    StatusBar->addWidget(InfoPanel1);
    // InfoPanel2 gets stretch 1 and takes the spare width, while the button panel stays permanent
    // at the right end.
    StatusBar->addWidget(InfoPanel2, 1);
    StatusBar->addPermanentWidget(SpeedButtonPanel);
    layout->addWidget(StatusBar);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    TextSaveMN = Item(PopupMenu1, "TextSaveMN");
    TextPrintMN = Item(PopupMenu1, "TextPrintMN");
    Settings1MN = Item(PopupMenu1, "Settings1MN");
    GrafikModeMN = Item(PopupMenu1, "GrafikModeMN");
    TextHilfeMN = Item(PopupMenu1, "TextHilfeMN");
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    // The save submenu's own action is not made by Item, so it is named here by hand; its caption
    // is set in ApplyCaptions along with the others.
    SaveMenu = PopupMenu2->addMenu(QString());
    SaveMenu->menuAction()->setObjectName("SaveMN");
    BMPSaveMN = Item(SaveMenu, "BMPSaveMN");
    GIFSaveMN = Item(SaveMenu, "GIFSaveMN");
    GrafikPrintMN = Item(PopupMenu2, "GrafikPrintMN");
    Settings2MN = Item(PopupMenu2, "Settings2MN");
    TextModeMN = Item(PopupMenu2, "TextModeMN");
    GrafikHilfeMN = Item(PopupMenu2, "GrafikHilfeMN");
    // Captions are set here, again on every Refresh, and again on each language change through
    // ApplyLanguage.
    ApplyCaptions();

    connect(TextSaveMN, &QAction::triggered, this, [this] { form_.Imagecopy(DisplayItem::TextSave); });
    connect(TextPrintMN, &QAction::triggered, this, [this] { form_.Imagecopy(DisplayItem::TextPrint); });
    connect(BMPSaveMN, &QAction::triggered, this, [this] { form_.Imagecopy(DisplayItem::BMPSave); });
    connect(GIFSaveMN, &QAction::triggered, this, [this] { form_.Imagecopy(DisplayItem::GIFSave); });
    connect(GrafikPrintMN, &QAction::triggered, this, [this] { form_.Imagecopy(DisplayItem::GrafikPrint); });
    // Each mode item switches only when the window is in the other mode, so choosing the mode
    // already shown does nothing.
    connect(GrafikModeMN, &QAction::triggered, this, [this] {
        if (form_.TextMode()) form_.SwitchMode();
    });
    connect(TextModeMN, &QAction::triggered, this, [this] {
        if (!form_.TextMode()) form_.SwitchMode();
    });
    connect(Settings1MN, &QAction::triggered, this, [] { ShowTextPrintDialog(true); });
    connect(Settings2MN, &QAction::triggered, this, [] { ShowPrintDialog(true); });
    // One settings button serves both modes: it opens the text print dialog in text mode and the
    // picture print dialog otherwise.
    connect(SettingsBtn, &QPushButton::clicked, this,
            [this] {
                if (form_.TextMode())
                    ShowTextPrintDialog(true);
                else
                    ShowPrintDialog(true);
            });
    // In text mode the button saves the text, otherwise the picture as BMP; GIF is reached only
    // through the menu item or the G key.
    connect(SaveBtn, &QPushButton::clicked, this,
            [this] { form_.Imagecopy(form_.TextMode() ? DisplayItem::TextSave : DisplayItem::BMPSave); });
    connect(PrintBtn, &QPushButton::clicked, this,
            [this] { form_.Imagecopy(form_.TextMode() ? DisplayItem::TextPrint : DisplayItem::GrafikPrint); });
    connect(SwitchBtn, &QPushButton::clicked, this, [this] { form_.SwitchMode(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { close(); });
    // The topic is copied from helpTopic_, which Show fixed, so the help opened always belongs to
    // what this window shows.
    auto help = [this] {
        std::string anchor = helpTopic_;
        ShowHelpPage(anchor, "", false);
    };
    connect(HelpBtn, &QPushButton::clicked, this, help);
    connect(TextHilfeMN, &QAction::triggered, this, help);
    connect(GrafikHilfeMN, &QAction::triggered, this, help);
    // Registration comes last, after every widget the view methods touch has been built.
    form_.SetView(this);
}

TDisplayWindow::~TDisplayWindow() {
    // A different view that has since registered with the form is left in place.
    if (form_.View() == this) form_.SetView(nullptr);
}

void TDisplayWindow::ApplyCaptions() {
    // The keys B and G save the picture too; the menu shows them beside the items.
    const std::pair<QAction*, QString> items[] = {
        {TextSaveMN, LangText(653)},        {TextPrintMN, LangText(656)},
        {Settings1MN, LangText(1503)},      {GrafikModeMN, LangText(659)},
        {TextHilfeMN, LangText(660)},       {SaveMenu->menuAction(), LangText(653)},
        {BMPSaveMN, LangText(654) + "\tB"}, {GIFSaveMN, LangText(655) + "\tG"},
        {GrafikPrintMN, LangText(656)},     {Settings2MN, LangText(1503)},
        {TextModeMN, LangText(658)},        {GrafikHilfeMN, LangText(660)}};
    // The save submenu and the text save item share the same caption text.
    for (const auto& [action, text] : items) action->setText(text);
    SaveBtn->setToolTip(LangText(653));
    PrintBtn->setToolTip(LangText(656));
    CloseBtn->setToolTip(LangText(661));
    HelpBtn->setToolTip(LangText(660));
    SettingsBtn->setToolTip(LangText(1503));
}

// Brings every widget in line with the form. The mode decides between memo and picture, and the
// switch button is enabled only when the other mode has something to show. Each status panel hides
// when its text is empty. The help button and help items appear only when the help context is
// nonzero.
void TDisplayWindow::Refresh() {
    ApplyCaptions();
    const bool text = form_.TextMode();
    Memo->setVisible(text);
    ScrollBox->setVisible(!text);
    if (text) {
        // The memo is rebuilt from scratch. Each line is appended in the colour at the same index,
        // turned from BGR order into a QColor, so MemoColors must hold at least as many entries as
        // MemoLines.
        Memo->clear();
        const auto& lines = form_.MemoLines();
        const auto& colors = form_.MemoColors();
        for (size_t i = 0; i < lines.size(); ++i) {
            const Rgb c = Rgb::FromBgr(colors[i]);
            Memo->setTextColor(QColor(c.r, c.g, c.b));
            Memo->append(platform::FromCp1252(lines[i]));
        }
        // The text opens at its top, not where the last line left the view.
        Memo->moveCursor(QTextCursor::Start);
        Memo->horizontalScrollBar()->setValue(0);
        Memo->verticalScrollBar()->setValue(0);
        // The switch button is labelled with the mode it leads to: in text mode it reads Graph.
        SwitchBtn->setText("Graph");
        SwitchBtn->setEnabled(form_.HasBitmap());
    } else {
        // The label is resized to the page's own size, so the scroll area scrolls over exactly the
        // page's pixels.
        Image->setPixmap(QPixmap::fromImage(form_.Page()));
        Image->resize(form_.Page().size());
        SwitchBtn->setText("Text");
        SwitchBtn->setEnabled(!form_.MemoLines().empty());
    }
    // Each panel shows its status converted from Windows-1252 and repeats it as the tool tip, so
    // text that has been cut still reads whole on hover.
    for (auto [panel, text] : {std::pair{InfoPanel1, &form_.Status1()}, std::pair{InfoPanel2, &form_.Status2()}}) {
        panel->setText(platform::FromCp1252(*text));
        panel->setToolTip(panel->text());
        panel->setVisible(!text->empty());
    }
    SpeedButtonPanel->setVisible(form_.ButtonPanel());
    // The bar hides only when there are no buttons to show and both status texts are empty.
    StatusBar->setVisible(form_.ButtonPanel() || !form_.Status1().empty() || !form_.Status2().empty());
    ScrollPanel->setVisible(form_.ScrollPanel());
    const bool help = form_.HelpContext() != 0;
    HelpBtn->setVisible(help);
    TextHilfeMN->setVisible(help);
    GrafikHilfeMN->setVisible(help);
    GrafikModeMN->setEnabled(form_.HasBitmap());
    TextModeMN->setEnabled(!form_.MemoLines().empty());
    setWindowTitle(platform::FromCp1252(form_.Caption()));
}

void TDisplayWindow::Show(TDisplayForm& form, const DisplayGeometry& g) {
    // The topic is read once per Show, so a window opened later cannot change this one's help.
    helpTopic_ = HelpBrowser();
    // Refresh runs before any measuring, because the sizes below depend on which panels are
    // visible and on the text already in the memo.
    Refresh();
    // The window colour is stored in BGR order, like the memo colours.
    const Rgb bg = Rgb::FromBgr(form.WindowColor());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(bg.r, bg.g, bg.b));
    setPalette(pal);
    // The room of the screen (a screen size set by a test stands for the whole screen).
    const QRect room = TDisplayForm::ScreenSizeSetForTests() ? QRect(QPoint(0, 0), TDisplayForm::ScreenSize())
                                                             : platform::WindowRoom(this);
    const QSize most = platform::LargestClientSize(this, room);
    // The height of the status bar and of the paging panel counts only while each is shown; a
    // hidden one adds 0.
    const int below = (StatusBar->isHidden() ? 0 : StatusBar->sizeHint().height()) +
                      (ScrollPanel->isHidden() ? 0 : ScrollPanel->sizeHint().height());
    // A text as large as the screen leaves room for the frame and the panels under it.
    const QSize area = ContentSize(g, QSize(most.width(), std::max(60, most.height() - below)));
    // Floors of 120 by 60 keep an empty page or text from making a tiny window. For example, a
    // text area of 80 by 20 with a 25-pixel status bar gives 120 by max(45, 60) = 60.
    const QSize wanted(std::max(area.width(), 120), std::max(area.height() + below, 60));
    const QMargins frame = platform::WindowFrame(this);
    // The outer size is used only for centring: the wanted size limited to the room, plus the
    // frame.
    const QSize outer = wanted.boundedTo(most).grownBy(frame);
    // A negative left or top means centre in the room. For example, a room 1920 wide and an outer
    // width of 800 give a left of (1920 − 800) / 2 = 560.
    const QPoint at(g.left >= 0 ? g.left : room.left() + (room.width() - outer.width()) / 2,
                    g.top >= 0 ? g.top : room.top() + (room.height() - outer.height()) / 2);
    platform::FitWindow(this, wanted, at, room);
    // A window already running its own modal loop, because Show was called again while it is open,
    // does not start a second loop.
    const bool modal = g.modal && !modalLoop_;
    // Qt takes the modality only when a window is shown: set after show(), the
    // window stays blocked by a modal window under it.
    if (modal && windowModality() != Qt::ApplicationModal) {
        // Hiding first makes the following show() take the new modality.
        if (isVisible()) hide();
        setWindowModality(Qt::ApplicationModal);
    }
    show();
    raise();
    // Show blocks here until closeEvent quits the loop. The modality is then cleared, so a later
    // non-modal Show opens a non-modal window.
    if (modal) {
        QEventLoop loop;
        modalLoop_ = &loop;
        loop.exec();
        modalLoop_ = nullptr;
        setWindowModality(Qt::NonModal);
    }
}

QSize TDisplayWindow::ContentSize(const DisplayGeometry& g, QSize most) {
    // The scroll bar thickness comes from the style, and every bar allowance below uses it.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (g.textMode) {
        // The memo as its text needs it, measured in the memo's own font, within the room.
        const int frame = 2 * Memo->frameWidth();
        const QSizeF doc = Memo->document()->size();
        const int textW = static_cast<int>(std::ceil(doc.width())) + frame;
        const int textH = static_cast<int>(std::ceil(doc.height())) + frame;
        const int widthLimit = std::min(g.widthLimit, most.width());
        const int heightLimit = std::min(g.heightLimit, most.height());
        // A side that is not fitted takes the fixed memo size given, still capped by the room.
        int w = std::min(g.fitWidth ? std::min(textW, widthLimit) : g.memoWidth, most.width());
        int h = std::min(g.fitHeight ? std::min(textH, heightLimit) : g.memoHeight, most.height());
        // A side cut to its size scrolls: the other side makes room for the scroll bar.
        bool vBar = h < textH;
        if (vBar && g.fitWidth) w = std::min(textW + bar, std::max(widthLimit, w));
        const bool hBar = w < textW + (vBar ? bar : 0);
        if (hBar && g.fitHeight) h = std::min(textH + bar, std::max(heightLimit, h));
        vBar = h < textH + (hBar ? bar : 0);
        // A side that holds its text has no bar (the memo would keep one it once needed).
        Memo->setHorizontalScrollBarPolicy(hBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        Memo->setVerticalScrollBarPolicy(vBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        return {w, h};
    }
    // The page whole where the requested view holds it, else the view with its scroll bars.
    const int frame = 2 * ScrollBox->frameWidth();
    const QSize page = form_.Page().size();
    // Example with a page of 1000 by 800, a view of 600 by 900, a frame of 2 and a bar of 16: only
    // the horizontal bar is needed, giving w = 600 + 2 = 602 and h = 800 + 2 + 16 = 818.
    const bool hBar = g.viewWidth < page.width(), vBar = g.viewHeight < page.height();
    const int w = (hBar ? g.viewWidth : page.width()) + frame + (vBar ? bar : 0);
    const int h = (vBar ? g.viewHeight : page.height()) + frame + (hBar ? bar : 0);
    return {w, h};
}

// Hiding goes through close, so closeEvent resets the form just as it does for any other close.
void TDisplayWindow::Hide(TDisplayForm&) { close(); }

void TDisplayWindow::Paging(int button) {
    // The code is stored before close, because closeEvent carries the last paging button across
    // the form's Reset.
    form_.SetLastPagingButton(button);
    close();
}

void TDisplayWindow::closeEvent(QCloseEvent* e) {
    // Quitting the nested loop lets a modal Show return to its caller.
    if (modalLoop_) modalLoop_->quit();
    e->accept();
    // Closing resets the window; the paging button pressed last stays for the caller.
    const int last = form_.LastPagingButton();
    // The paging button is read before Reset and written back after it.
    form_.Reset();
    form_.SetLastPagingButton(last);
}

void TDisplayWindow::keyPressEvent(QKeyEvent* e) {
    // The B and G keys save the picture only in picture mode; in text mode, and for any other key,
    // the event goes on to QWidget.
    if (!form_.TextMode() && e->key() == Qt::Key_B) {
        form_.Imagecopy(DisplayItem::BMPSave);
        return;
    }
    if (!form_.TextMode() && e->key() == Qt::Key_G) {
        form_.Imagecopy(DisplayItem::GIFSave);
        return;
    }
    QWidget::keyPressEvent(e);
}

void TDisplayWindow::contextMenuEvent(QContextMenuEvent* e) {
    QPoint pos = e->pos();
    // Near the right or bottom edge the menu is pulled up into the window.
    if (pos.x() > width() - 100) pos.setX(width() * 4 / 5);
    if (pos.y() > height() - 100) pos.setY(height() * 4 / 5);
    (form_.TextMode() ? PopupMenu1 : PopupMenu2)->popup(mapToGlobal(pos));
}

// A dialog result of 2 returns false without printing. Otherwise the page is printed with the
// stored picture print settings, passing along the viewport's current size.
bool TDisplayWindow::PrintPage(TDisplayForm& form) {
    QPrinter printer(QPrinter::HighResolution);
    const PrintDialogResult r = ShowPrintDialog(false, &printer);
    if (r.result == 2) return false;
    return PrintImage(printer, form.Page(), GrafPrintSettings(), ScrollBox->viewport()->size());
}

// A dialog result of 2 returns false without printing. Otherwise the memo lines are printed with
// the stored text print settings.
bool TDisplayWindow::PrintText(TDisplayForm& form) {
    QPrinter printer(QPrinter::HighResolution);
    const TextPrintDialogResult r = ShowTextPrintDialog(false, &printer);
    if (r.result == 2) return false;
    return PrintLines(printer, form.MemoLines(), TextPrintSettings());
}

// Visible windows are first gathered as guarded pointers. A window destroyed or hidden during an
// earlier window's Rebuild then reads as null or not visible, and is skipped. Where Rebuild
// returns false, only the captions are redone.
void RelabelOpenDisplayWindows() {
    std::vector<QPointer<TDisplayWindow>> open;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<TDisplayWindow*>(top); w && w->isVisible()) open.emplace_back(w);
    for (const QPointer<TDisplayWindow>& w : open) {
        if (!w || !w->isVisible()) continue;
        if (!w->Model().Rebuild()) w->ApplyLanguage();
    }
}

TDisplayWindow& DisplayWindow() {
    // The window is created on the first call, bound to the global DisplayForm, and never deleted;
    // every later call returns that same window.
    static TDisplayWindow* w = new TDisplayWindow(DisplayForm());
    return *w;
}

}  // namespace nv
