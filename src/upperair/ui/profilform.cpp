/*
 * Shows one chosen vertical profile of the held soundings as a picture in a window docked at the
 * diagram window's right edge. It also offers a parameter menu, a text listing of the value
 * columns and a status line giving the pressure under the mouse. A parameter action sets the
 * profile through ActivateHidden, then FormShow opens the dock, widens the diagram window in
 * Adjust and paints in Redraw. Redraw borrows the shared global diagram, moving its origin and
 * size onto this picture, and restores the origin afterwards. Closing hides the dock, gives the
 * width back to the diagram and unchecks the diagram's profile button.
 */
#include "upperair/ui/profilform.h"
#include "platform/ui/screenfit.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <algorithm>

#include "foundation/dcolor.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/shellservices.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/cp1252.h"
#include "upperair/diagrameval.h"
#include "upperair/tdiagram.h"
#include "upperair/ui/diagramform.h"

namespace nv {

namespace {
using ui::LangText;
using ui::Q;

// Links a menu action's object name to its profile number; the number picks the caption (language
// text 631 + number), the drawing and the help anchor.
struct ProfileItem {
    const char* name;
    int number;
};
// The array order is the order of the parameter menu.
constexpr ProfileItem kItems[kProfileCount] = {
    {"ffMN", 1},    {"ddMN", 2},      {"uvMN", 3},     {"dvdzMN", 4},  {"dtdzMN", 5},   {"richMN", 6},
    {"tdifMN", 7},  {"spreadMN", 8},  {"refeuMN", 9},  {"TfeuMN", 10}, {"smixMN", 11},  {"tvirtMN", 12},
    {"pseudMN", 13}, {"aequiMN", 14}, {"stratusMN", 15}, {"refraMN", 16}, {"refradryMN", 17}, {"sonicMN", 18},
};
}  // namespace

// The multiplication comes before the integer division. A 1000 px diagram gives 400; a 300 px one
// gives 120, which is raised to the floor of 160.
int ProfileDockShare(int diagramWidth) { return std::max(160, diagramWidth * 2 / 5); }

// Profiles 1 to 5 share the page's top anchor. Profiles 8 to 12 fall through the switch to the
// humidity anchor. Any other number, including 0 and values above 18, gives an empty string.
std::string ProfileHelpAnchor(int n) {
    if (n >= 1 && n <= 5) return "tlprofile.htm";
    switch (n) {
    case 6: return "tlprofile.htm#rich";
    case 7: return "tlprofile.htm#tdif";
    case 13:
    case 14: return "tlprofile.htm#pseud";
    case 15: return "tlprofile.htm#stratus";
    case 16:
    case 17: return "tlprofile.htm#radar";
    case 18: return "tlprofile.htm#sonic";
    default: break;
    }
    return n >= 8 && n <= 12 ? "lxtemp.htm#humid" : std::string();
}

// Each list becomes one column. Its width is the longest entry, but never less than curves*6 + 5
// (17 for two curves). Rows run from the longest list's last index down to 1. Example: lists of
// sizes 3 and 1 give three lines, and only the last line holds the second list's entry; its other
// two cells are blanks.
std::vector<std::string> ProfileValueColumns(const std::vector<std::vector<std::string>>& lists, int curves) {
    std::size_t rows = 0;
    std::vector<std::size_t> widths;
    for (const auto& l : lists) {
        rows = std::max(rows, l.size());
        std::size_t w = static_cast<std::size_t>(curves * 6 + 5);
        for (const std::string& s : l) w = std::max(w, s.size());
        widths.push_back(w);
    }
    std::vector<std::string> out;
    // The loop counts down while i >= 1, so the unsigned index never wraps below zero. With no
    // lists, or only empty ones, rows is 0 and no lines come out.
    for (std::size_t i = rows; i >= 1; --i) {
        std::string line;
        for (std::size_t k = 0; k < lists.size(); ++k) {
            const std::string cell = i <= lists[k].size() ? lists[k][i - 1] : std::string();
            // Each width is at least every one of its cells' sizes, so the padding never goes
            // negative; shorter cells are right-aligned.
            line += std::string(widths[k] - std::min(widths[k], cell.size()), ' ') + cell;
        }
        out.push_back(line);
    }
    return out;
}

TProfilForm::TProfilForm(TDiagramForm* diagram) : QMainWindow(diagram), diagram_(diagram) {
    setObjectName("ProfilForm");
    setWindowTitle("VertikalProfile");
    Image = new QLabel(this);
    Image->setObjectName("Image");
    Image->setMouseTracking(true);
    Image->installEventFilter(this);
    // With the Ignored policy, the pixmap that Redraw sets does not size the label; the label
    // takes whatever the layout gives it, and Redraw paints at that size.
    Image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setCentralWidget(Image);
    StatusPanel = new QLabel(this);
    StatusPanel->setObjectName("StatusPanel");
    StatusPanel->installEventFilter(this);
    StatusPanel->setMouseTracking(true);
    statusBar()->addWidget(StatusPanel, 1);
    QMenu* text = menuBar()->addMenu("&Text");
    text->setObjectName("TextMN");
    QAction* textAction = text->addAction("&Text");
    textAction->setObjectName("TextMNAction");
    connect(textAction, &QAction::triggered, this, [this] { TextMN(); });
    // The menu title and the action texts start empty; ApplyCaptions fills them in the current
    // language.
    QMenu* params = menuBar()->addMenu(QString());
    params->setObjectName("ParamsMN");
    for (const ProfileItem& item : kItems) {
        QAction* a = params->addAction(QString());
        a->setObjectName(item.name);
        const int n = item.number;
        // Each action captures its own profile number.
        connect(a, &QAction::triggered, this, [this, n] {
            ActivateHidden(n);
            FormShow();
        });
    }
    QAction* exit = menuBar()->addAction("E&xit");
    exit->setObjectName("ExitMN");
    connect(exit, &QAction::triggered, this, [this] { close(); });
    // Docked at the diagram's right edge: free placement of windows is not possible everywhere.
    dock_ = new QDockWidget(diagram);
    dock_->setObjectName("ProfileDock");
    dock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock_->setWidget(this);
    diagram->addDockWidget(Qt::RightDockWidgetArea, dock_);
    // The dock stays hidden until FormShow.
    dock_->hide();
    active_ = 1;
    // This must come after all the named menus and actions exist, because ApplyCaptions finds them
    // by object name.
    ApplyCaptions();
}

void TProfilForm::ApplyCaptions() {
    findChild<QMenu*>("ParamsMN")->setTitle(LangText(650));
    findChild<QAction*>("ExitMN")->setText(LangText(498));
    for (const ProfileItem& item : kItems) {
        QString caption = LangText(631 + item.number);
        // Profiles 1, 2, 13 and 14 keep fixed captions whatever the language.
        if (item.number == 1) caption = "ff";
        if (item.number == 2) caption = "dd";
        if (item.number == 13) caption = "Tpot,Tpspot,Tpspot_sat";
        if (item.number == 14) caption = "Tpot,Teqpot,Teqpot_sat";
        findChild<QAction*>(item.name)->setText(caption);
    }
}

// A number outside 1..kProfileCount clears the show flag but leaves the active profile as it was.
void TProfilForm::ActivateHidden(int n) {
    if (n >= 1 && n <= kProfileCount) {
        active_ = n;
        visibleFlag_ = true;
    } else {
        visibleFlag_ = false;
    }
}

// Does nothing unless both the diagram and the dock are showing. The window asks for the diagram's
// part, plus the dock's share, plus the style's separator; for example, a 1000 px part gives 1400
// px plus the separator. FitWindow keeps this on the screen, and resizeDocks then sets the dock to
// its share.
void TProfilForm::Adjust() {
    if (!diagram_->isVisible() || !dock_->isVisible()) return;
    const int share = ProfileDockShare(diagramPart_);
    const int separator = diagram_->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, diagram_);
    // Both parts on the screen: the window moves left when the dock would leave it.
    platform::FitWindow(diagram_, QSize(diagramPart_ + share + separator, diagram_->height()));
    diagram_->resizeDocks({dock_}, {share}, Qt::Horizontal);
}

void TProfilForm::FormShow() {
    ApplyCaptions();  // the language may have changed since the last show
    setWindowTitle(LangText(650));
    // The diagram's part is recorded only while the dock is closed, so a repeated show does not
    // count the dock's width into it.
    if (!dock_->isVisible()) diagramPart_ = diagram_->width();
    dock_->show();
    show();
    Adjust();
    Redraw();
    // The button's checked state follows the dock; closeEvent unchecks it.
    if (auto* b = diagram_->findChild<QWidget*>("ProfileBtn"))
        if (auto* tb = qobject_cast<QAbstractButton*>(b)) tb->setChecked(true);
}

void TProfilForm::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    if (isVisible()) Redraw();
}

void TProfilForm::Redraw() {
    // Activating the layout first gives the label its current size before that size is read.
    if (isVisible()) layout()->activate();
    // Each side is at least 50 px.
    const int w = std::max(50, Image->width()), h = std::max(50, Image->height());
    image_ = QImage(w, h, QImage::Format_RGB32);
    const Rgb bg = DiagramColor(kDiagramBackground);
    image_.fill(QColor(bg.r, bg.g, bg.b));
    TTempDiagram& d = GlobalDiagram();
    // Docked, the profile's own bars put its picture lower than the diagram's:
    // it maps pressures to the diagram's rows on the screen, so that each isobar
    // runs on across both windows.
    int height = h;
    // The offset stays 0 when undocked or when the diagram is hidden.
    offset_ = 0;
    if (dock_->isVisible() && diagram_->isVisible()) {
        const QRect picture = diagram_->PictureScreenRect();
        // Example: if the diagram's picture starts at screen row 120 and this label at 150, the
        // offset is -30, so the diagram is drawn 30 rows higher here and each isobar lines up with
        // the diagram's.
        offset_ = picture.top() - Image->mapToGlobal(QPoint(0, 0)).y();
        // Drawing at the diagram picture's height gives both windows the same pressure scale.
        height = std::max(50, picture.height());
    }
    // The diagram's own origin is saved so it can be restored after drawing.
    const std::int32_t x0 = d.x0, y0 = d.y0;
    DiagramSetOrigin(d, 0, offset_);
    DiagramSetSize(d, w, height);
    {
        // The canvas is scoped so it is gone before image_ is turned into a pixmap.
        ImageCanvas canvas(&image_);
        Draw(canvas, bg, 1.0);
    }
    DiagramSetOrigin(d, x0, y0);  // the diagram window maps from its own origin
    Image->setPixmap(QPixmap::fromImage(image_));
}

// Draws on any canvas, for example for an export. The pen factor is rounded to the nearest whole
// number, at least 1: 2.4 gives 2, 0.3 gives 1.
void TProfilForm::Draw(Canvas& canvas, Rgb labelColour, double penFactor) {
    TTempDiagram& d = GlobalDiagram();
    d.LabelBackColor = labelColour;
    d.penFactor = std::max(1, static_cast<int>(penFactor + 0.5));
    DiagramDrawProfile(d, canvas, active_);
    setWindowTitle(Q(ProfileTitle(active_)));
    dock_->setWindowTitle(windowTitle());  // the docked window shows its title on the dock's bar
    // The help page follows the profile just drawn.
    HelpBrowser() = ProfileHelpAnchor(active_);
}

// Does nothing until the value lists are filled. valueLists must hold at least
// DiagramSoundingCount() entries. The output is the title, then each held sounding's header in
// slot order (empty slots are skipped), then the aligned columns.
void TProfilForm::TextMN() {
    const TTempDiagram& d = GlobalDiagram();
    if (!d.valueListFilled) return;
    const std::vector<std::vector<std::string>> lists(d.valueLists.begin(),
                                                      d.valueLists.begin() + DiagramSoundingCount());
    const int curves = d.profileCurves;
    TDisplayForm& out = DisplayForm();
    out.Reset();
    out.EnableButtonPanel(true);
    out.StoreText(platform::ToCp1252(windowTitle()), 0);
    for (int slot = 1; slot <= DiagramSoundingCount(); ++slot)
        if (const TTemp* t = DiagramSoundingAt(slot)) out.StoreText(t->Header, 0);
    for (const std::string& line : ProfileValueColumns(lists, curves)) out.StoreText(line, 0);
    // When the program is not interactive, the text is only stored.
    if (IsInteractive()) out.ShowText(-1, -1, 0xFFFFFF, platform::ToCp1252(windowTitle()));
}

// A press sets the pressed flag and also runs Adjust; a release clears the flag. On a move, the
// mouse row minus the offset is converted back to a pressure, with the same mapping Redraw drew
// with. While the button is held and a current sounding exists, the height text is added to the
// pressure.
bool TProfilForm::eventFilter(QObject* o, QEvent* e) {
    if (o == Image) {
        if (e->type() == QEvent::MouseButtonPress) pressed_ = true;
        if (e->type() == QEvent::MouseButtonRelease) pressed_ = false;
        if (e->type() == QEvent::MouseButtonPress) Adjust();
        if (e->type() == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
            double t = 0, pr = 0;
            ProfileScreenToValue(GlobalDiagram(), p.x(), p.y() - offset_, t, pr);
            std::string text;
            double ft = 0;
            const TTemp* cur = DiagramSoundingAt(DiagramCurrentSlot());
            if (pressed_ && cur) {
                FormatHeightText(*cur, 1, pr, text, ft);
                StatusPanel->setText(Q(" " + Real2Str(pr, 4, 0) + "hPa " + text));
            } else {
                StatusPanel->setText(Q(" " + Real2Str(pr, 4, 0) + "hPa"));
            }
        }
    } else if (o == StatusPanel && e->type() == QEvent::Enter) {
        if (const TTemp* cur = DiagramSoundingAt(DiagramCurrentSlot())) StatusPanel->setText(Q(cur->Header));
    }
    // Events are always passed on to the base class, so none are swallowed here.
    return QMainWindow::eventFilter(o, e);
}

void TProfilForm::closeEvent(QCloseEvent* e) {
    // Closes the text display window if it is showing.
    if (DisplayForm().View() && DisplayForm().View()->Visible()) DisplayForm().CloseBtnClick();
    visibleFlag_ = false;
    // The window gives the dock's share back.
    if (dock_->isVisible() && diagramPart_ > 0 && diagram_->isVisible()) {
        dock_->hide();
        // The dock is hidden first, then the diagram window shrinks back to its recorded part. The
        // dock is hidden again below, so it ends hidden even when this branch is skipped.
        diagram_->resize(diagramPart_, diagram_->height());
    }
    dock_->hide();
    if (auto* b = diagram_->findChild<QWidget*>("ProfileBtn"))
        if (auto* tb = qobject_cast<QAbstractButton*>(b)) tb->setChecked(false);
    QMainWindow::closeEvent(e);
}

}  // namespace nv
