/*
 * Drives the upper-air diagram window. The form keeps view state in its own fields: diagram kind,
 * relative size, the zoom and LFC-marking flags, and the selected evaluations. It renders the
 * shared global diagram into an off-screen image, which the Image label then shows. Most user
 * actions change a setting or the global diagram and then call DrawDiagram, which rebuilds the
 * image, relabels the sounding slots and refreshes a shown profile window. Mouse input on the
 * picture and the three slot labels goes through eventFilter. Evaluations draw onto the current
 * image and may open a panel or the profile window. Printing, picture files and previews all
 * describe the page through PageState.
 */
#include "upperair/ui/diagramform.h"
#include "platform/nativefile.h"
#include "platform/ui/screenfit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QRubberBand>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cmath>

#include "foundation/dcolor.h"
#include "foundation/dfiles.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/filedialogs.h"
#include "foundation/shellsettings.h"
#include "foundation/shellservices.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/canvas.h"
#include "platform/cp1252.h"
#include "platform/prompter.h"
#include "settings/metini.h"
#include "upperair/diagrambatch.h"
#include "upperair/humidity.h"
#include "upperair/settingsfile.h"
#include "upperair/tconvect.h"
#include "upperair/tdiagram.h"
#include "upperair/tempselect.h"
#include "upperair/temptimeseries.h"
#include "upperair/ui/profilform.h"
#include "upperair/ui/tempselectform.h"

namespace nv {

using ui::LangText;
using ui::Q;
using ui::S;

namespace {
// Copies the three channels of a diagram color into an opaque Qt color.
QColor ToQ(Rgb c) { return QColor(c.r, c.g, c.b); }
}  // namespace

// A function-local static, so the folder persists between calls and can be changed through the
// returned reference. It starts as the relative folder OUT with a backslash separator, which
// callers pass through NewNativePath before use.
std::string& TDiagramForm::PictureDirectory() {
    static std::string dir = "OUT\\";
    return dir;
}

// Built once, on the first call, by a lambda that runs InitPrintSettings. Later callers share and
// may modify the same object, and FormShow reads Mono and PenWidth from it on every show.
TPrintSettings& TDiagramForm::TempPrintSettings() {
    static TPrintSettings s = [] {
        TPrintSettings p;
        InitPrintSettings(p, 0);
        return p;
    }();
    return s;
}

TDiagramForm::~TDiagramForm() = default;

QRect TDiagramForm::PictureScreenRect() const {
    return QRect(Image->mapToGlobal(QPoint(0, 0)), Image->size());
}

// Creates the profile window on first request, with this form as its Qt parent. Other methods test
// profile_ directly, so they do not create the window just to ask whether it is visible.
TProfilForm& TDiagramForm::Profile() {
    if (!profile_) profile_ = new TProfilForm(this);
    return *profile_;
}

// Resets per-show state, then pulls settings into the form before drawing. The relative size is
// clamped to 50..100, any diagram type other than 2 is treated as 1, and a pen width of zero or
// below becomes 1.
void TDiagramForm::FormShow(const std::string& mode) {
    // Without a mode given the program's batch keyword counts.
    batchMode_ = mode.empty() ? Lower(BatchKeyword) : Lower(mode);
    // A fresh show starts without a pending evaluation list, click point, zoom band or LFC marking
    // left over from an earlier one.
    selection_.Clear();
    click_ = QPoint();
    zoomArmed_ = bandActive_ = markLfc_ = false;
    const TPrintSettings& ps = TempPrintSettings();
    printOptions.mono = ps.Mono == 1;
    printOptions.penWidth = ps.PenWidth > 0 ? ps.PenWidth : 1;
    relSize_ = std::clamp(Settings().diagramRelSize, 50, 100);
    kind_ = Settings().diagram_type == 2 ? 2 : 1;
    if (menuLanguage_ != Language().number) ApplyLanguage();  // switched while the window was not told
    SyncSettingItems();
    SetRelSize(relSize_);
    // The first show picks the size; later shows keep what the user made of it.
    if (!unattended_ && !sized_) {
        sized_ = true;
        FitToScreen();
    }
    // In the tlogpd batch mode the add and exchange buttons are hidden.
    const bool batch = batchMode_ == "tlogpd";
    addTempBtn->setVisible(!batch);
    xchgTempBtn->setVisible(!batch);
    // With no sounding loaded, an interactive session opens the sounding selector modally before
    // drawing, so the first picture already shows what the user picked.
    if (DiagramSoundingCount() == 0 && !unattended_ && IsInteractive()) {
        TempSelectForm().SetTempFile(tempFile_);
        TempSelectForm().exec();
    }
    DrawDiagram();
    // A checked profile button reopens the profile window after the diagram is drawn, so the
    // profile matches the new picture.
    if (ProfileBtn->isChecked()) Profile().FormShow();
}

// Mirrors settings into the checkable menu actions, found by object name. For each pair only the
// item that applies is set checked; this method does not touch its partner. A top pressure under
// 50 hPa picks the 10 hPa item: 30 gives Top10MN and 70 gives Top100MN.
void TDiagramForm::SyncSettingItems() {
    const auto set = [this](const char* name, bool on) {
        if (auto* a = findChild<QAction*>(name)) a->setChecked(on);
    };
    set("DryAdiabatesMN", Settings().dryAdiabats);
    set("WetAdiabatesMN", Settings().wetAdiabats);
    set(Settings().upper_pressure < 50 ? "Top10MN" : "Top100MN", true);
    set("WindFiederMN", !Settings().windNumeric);
    set(Settings().heights == "feet" ? "feetMN" : "MeterMN", true);
    set(kind_ == 2 ? "StueveMN" : "SkewTMN", true);
}

// The zoom is reset before redrawing, so the new pressure range is drawn in full rather than
// through a zoom made under the old range.
void TDiagramForm::SetTopPressure(double hPa) {
    Settings().upper_pressure = hPa;
    SyncSettingItems();
    DiagramZoomReset();
    DrawDiagram();
}

// Height units appear both in the diagram and in the profile, so an open profile is redrawn too.
void TDiagramForm::SetHeightsFeet(bool feet) {
    Settings().heights = feet ? "feet" : "meters";
    SyncSettingItems();
    DrawDiagram();
    if (profile_ && profile_->isVisible()) profile_->FormShow();
}

// Writes the form's kind, size and active profile back into the settings, then saves. With no
// profile window made, profile 1 is stored. Returns what SaveSettings reports.
bool TDiagramForm::SaveConfig() {
    Settings().diagram_type = kind_;
    Settings().diagramRelSize = relSize_;
    Program().profil = profile_ ? profile_->Active() : 1;
    return SaveSettings();
}

// Replaces the held soundings with up to three soundings that share the current one's header,
// taken from the 1.5 days up to and including the current one.
void TDiagramForm::VorTemps() {
    TTemp* t = DiagramSoundingAt(DiagramCurrentSlot());
    if (!t) return;
    const std::string header = t->Header;
    const double when = t->DateTime;
    TTempTimeSeries s;
    CollectTempTimeSeries(s, header, when - 1.5, when, tempFile_);
    // The series is sorted by file and so by time: the last three up to this sounding.
    std::vector<std::string> entries;
    for (const std::string& e : s.Entries) {
        const std::size_t blank = e.find(' ');
        const std::string h = blank == std::string::npos ? std::string() : e.substr(blank + 1);
        // Entries read as "file header". A header of at least 17 characters carries a
        // day-month-year date at positions 6..16, and soundings later than the current one, beyond
        // a tiny tolerance, are skipped. Shorter headers are kept without a date check.
        if (h.size() >= 17) {
            const double dt = StrToDateTimeDMY(h.substr(6, 11));
            if (dt > when + 1e-6) continue;
        }
        entries.push_back(e);
    }
    if (entries.empty()) return;  // nothing found: the diagram keeps what it holds
    // Keeps the last three: five entries become the 3rd, 4th and 5th.
    if (entries.size() > 3) entries.erase(entries.begin(), entries.end() - 3);
    DiagramClearSoundings(GlobalDiagram());
    DiagramSelectEntries().clear();
    // Each load lists its sounding with the file it came from.
    for (int i = 1; i <= static_cast<int>(entries.size()); ++i) SelectTempListEntry(entries, i);
    DrawDiagram();
}

// Rounds down to whole tens before clamping: 87 becomes 80, 43 becomes 40 and then 50, and 120
// becomes 100. The spin box's signals are blocked while its value is set, so setting it does not
// call back into this method.
void TDiagramForm::SetRelSize(int v) {
    relSize_ = std::clamp(v / 10 * 10, 50, 100);
    Settings().diagramRelSize = relSize_;
    RelSizeBtn->blockSignals(true);
    RelSizeBtn->setValue(relSize_);
    RelSizeBtn->blockSignals(false);
    DrawDiagram();
}

// Unlike SetRelSize alone, this also resizes the window to the new share of the screen.
void TDiagramForm::StepRelSize(int delta) {
    SetRelSize(relSize_ + delta);
    FitToScreen();
}

// Sizes the window to relSize_ percent of the available screen height, less the frame. The picture
// side is that height less the menu and status bars, and the width adds the tool column. For
// example, 1000 px of room at 80% with a 30+10 px frame gives 760 px tall; with 50 px of bars the
// picture is 710 px wide, plus the tools.
void TDiagramForm::FitToScreen() {
    if (unattended_) return;
    const QRect avail = platform::WindowRoom(this);
    const QMargins frame = platform::WindowFrame(this);
    const int height = std::max(200, avail.height() * relSize_ / 100 - frame.top() - frame.bottom());
    const int chrome = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    const int tools = toolColumn_->sizeHint().width();
    // The picture square where the screen allows, never wider than tall.
    const int side = std::max(100, height - chrome);
    // Noted before the resize, so an open profile window can be shown again against the new
    // geometry.
    const bool docked = profile_ && profile_->isVisible();
    // A hidden window is also moved to the top-left corner of the available room; a shown one
    // keeps its position.
    if (!isVisible())
        platform::FitWindow(this, QSize(side + tools, height), avail.topLeft());
    else
        platform::FitWindow(this, QSize(side + tools, height));
    if (docked) profile_->FormShow();
    DrawDiagram();
}

// Does nothing for unattended runs or while the window is hidden.
void TDiagramForm::KeepOnScreen() {
    if (unattended_ || !isVisible()) return;
    platform::KeepWindowOnScreen(this);
}

void TDiagramForm::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    // A window manager frames the window after its first show: once the frame
    // is known, the window is put on the screen with its status bar.
    if (!frameKnown_ && isVisible() && frameGeometry() != geometry()) {
        // frameKnown_ makes this happen only once, so later moves by the user are left alone.
        frameKnown_ = true;
        KeepOnScreen();
    }
}

// Shows the window if needed, runs FormShow and brings the window to the front. On the first show
// the on-screen check waits for a zero-delay timer, so it runs after the window system has placed
// the window.
void TDiagramForm::Open() {
    const bool shown = isVisible();
    if (!shown && !unattended_ && !sized_) {
        // sized before it appears: the first show already fits the screen
        sized_ = true;
        FitToScreen();
    }
    if (!shown) show();
    FormShow();
    if (!shown) QTimer::singleShot(0, this, [this] { KeepOnScreen(); });
    raise();
    activateWindow();
}

// Loads one sounding into the global diagram. With addOption 0 the held soundings are dropped
// first. Otherwise a diagram holding three or more asks the user, and only an explicit Yes clears
// it. Returns false if the user declines or the load fails.
bool TDiagramForm::AddSounding(const std::string& header, const std::string& file) {
    tempFile_ = file;
    TTempDiagram& d = GlobalDiagram();
    if (d.addOption == 0) {
        // Exchange: the picked sounding takes the place of those held.
        DiagramReset(d);
    } else if (d.count >= 3) {
        if (platform::CurrentPrompter().Ask(GetLangText(6800), platform::Answer::No) != platform::Answer::Yes)
            return false;  // diagram and window stay as they are
        DiagramReset(d);
    }
    if (!DiagramLoadTemp(d, header, file)) {
        if (isVisible()) DrawDiagram();  // what is held now
        return false;
    }
    // an open window stays where it is: only its picture changes
    if (isVisible()) {
        DrawDiagram();
        raise();
    } else {
        Open();
    }
    return true;
}

// Any value other than 2 becomes 1, the Skew T-log P kind.
void TDiagramForm::SetKind(int kind) {
    kind_ = kind == 2 ? 2 : 1;
    if (auto* a = findChild<QAction*>(kind_ == 1 ? "SkewTMN" : "StueveMN")) a->setChecked(true);
    DrawDiagram();
}

// Rebuilds the whole picture. The image is recreated at the picture size and filled with the
// background color. Grid, axis labels, curves and winds are drawn in that order, then the optional
// ICAO atmosphere and contrail lines, so later layers lie on top.
void TDiagramForm::DrawDiagram() {
    // A window not shown has no layout yet: then the size comes from the window's own.
    int w = width() - toolColumn_->sizeHint().width();
    int h = height() - statusBar()->sizeHint().height() - menuBar()->sizeHint().height();
    // For a shown window the layout is activated first, so Image already has its final size.
    if (isVisible()) {
        layout()->activate();
        w = Image->width();
        h = Image->height();
    }
    // At least 50x50 pixels, even when the window is tiny or not yet laid out.
    w = std::max(50, w);
    h = std::max(50, h);
    // QueueRedraw compares drawnSize_ against the label's size to tell whether the label has been
    // resized since this draw.
    drawnSize_ = QSize(w, h);
    if (!unattended_) SetDiagramPictureSize(w, h);
    image_ = QImage(w, h, QImage::Format_RGB32);
    image_.fill(ToQ(DiagramColor(kDiagramBackground)));
    {
        ImageCanvas canvas(&image_);
        TTempDiagram& d = GlobalDiagram();
        const Rgb bg = DiagramColor(kDiagramBackground);
        // Kind, range and origin are set before the scales are computed, so the drawing calls
        // below use scales of this size and kind.
        DiagramSetKind(d, kind_);
        DiagramSetRange(d, w, h);
        DiagramSetOrigin(d, 0, 0);
        DiagramComputeScales(d);
        FontSpec font;
        if (!DiagramFontName().empty()) font.name = DiagramFontName();
        font.size = diagramFontSize_;
        canvas.SetFont(font);
        DiagramDrawGrid(d, canvas, 1);
        DiagramDrawAxisLabels(d, canvas, bg, w);
        DiagramDrawSoundingCurves(d, canvas, 1, bg);
        DiagramDrawWinds(d, canvas, 1, bg);
        if (icao_) DiagramDrawIcaoAtmosphere(d, canvas);
        if (contrail_) DiagramDrawContrailLines(d, canvas);
    }
    Image->setPixmap(QPixmap::fromImage(image_));
    setWindowTitle((kind_ == 1 ? QString("Skew T-log P -") : QString::fromUtf8("St\u00fcve-")) + LangText(119));
    UpdateLabels();
    if (profile_ && profile_->isVisible()) profile_->FormShow();
}

// Fills the three slot labels with the headers of the held soundings, each in its sounding color,
// and marks the current one with "> ". Then it places all three in a column at the right edge of
// the picture.
void TDiagramForm::UpdateLabels() {
    QLabel* labels[3] = {Label1, Label2, Label3};
    const int current = DiagramCurrentSlot();
    int widest = 0;
    for (int slot = 1; slot <= 3; ++slot) {
        QLabel* l = labels[slot - 1];
        const TTemp* t = slot <= DiagramSoundingCount() ? DiagramSoundingAt(slot) : nullptr;
        if (!t) {
            l->clear();
            continue;
        }
        // a sounding still being written is drawn as far as it is read, and named so
        const std::string unfinished =
            UnfinishedProblem(*t).empty() ? "" : "  (" + GetLangText(kStillBeingWrittenShortText) + ")";
        l->setText(Q((slot == current ? "> " : "  ") + t->Header + unfinished));
        const Rgb c = SoundingColor(GlobalDiagram(), slot);
        const Rgb bg = DiagramColor(kDiagramBackground);
        l->setStyleSheet(QString("color: rgb(%1,%2,%3); background: rgb(%4,%5,%6);")
                             .arg(c.r).arg(c.g).arg(c.b).arg(bg.r).arg(bg.g).arg(bg.b));
        l->ensurePolished();
        l->adjustSize();
        widest = std::max(widest, l->width());
    }
    const int right = image_.isNull() ? Image->width() : image_.width();
    int x = right;
    while (x > 0 && x + widest > right) x -= 10;
    // Rows start 4 px from the top and are 2 px apart.
    for (int i = 0; i < 3; ++i) labels[i]->move(std::max(0, x), 4 + i * (labels[i]->height() + 2));
    const TTemp* cur = DiagramSoundingAt(current);
    // The info panel shows the current header from its seventh character on, plus any note that
    // the file is unfinished.
    std::string info = cur && cur->Header.size() > 6 ? cur->Header.substr(6) : std::string();
    if (cur && !UnfinishedProblem(*cur).empty()) info += "  " + UnfinishedProblem(*cur);
    InfoPanel->setText(Q(info));
}

// Clearing goes through the selector form's clear handler for that slot, then the picture is
// redrawn.
void TDiagramForm::DeleteSlot(int slot) {
    TempSelectForm().ClearBtnClick(slot);
    DrawDiagram();
}

// Draws the isopleth chosen by mode at the last right-click point straight onto the current image,
// without a full redraw, so the next DrawDiagram removes it.
void TDiagramForm::DrawIsopleth(int mode) {
    PsychroSample sample;
    {
        ImageCanvas canvas(&image_);
        DiagramDrawIsoplethAtPoint(GlobalDiagram(), canvas, click_.x(), click_.y(), mode, held_, &sample);
    }
    Image->setPixmap(QPixmap::fromImage(image_));
    // The psychrometer mark hands its sample to the humidity panel.
    if (sample.set) SetPsychroData(sample.t, sample.p, sample.td, 0);
}

// Zooms to the rectangle dragged with the right button. Only a drag toward the lower right zooms;
// any other drag just ends zoom mode and hides the hint.
void TDiagramForm::ZoomBand(QPoint a, QPoint b) {
    zoomArmed_ = false;
    HinweisHide();
    if (b.x() <= a.x() || b.y() <= a.y()) return;  // dragged up or left
    // The band itself is the overlay widget; the diagram gets no drawing of it.
    QImage scratch(1, 1, QImage::Format_RGB32);
    ImageCanvas overlay(&scratch);
    // The start corner is given first, then the zoom call takes the end corner and completes the
    // rectangle.
    DiagramXorCursorStart(GlobalDiagram(), a.x(), a.y());
    DiagramZoomToRect(GlobalDiagram(), overlay, b.x(), b.y());
    DrawDiagram();
}

// Writes the pressure, height and temperature under the mouse into the status line. With held set
// and a current sounding, that sounding's temperature at the pressure is appended.
void TDiagramForm::CursorStatusAt(QPoint p, bool held) {
    double t = 0, pr = 0;
    DiagramScreenToValue(GlobalDiagram(), p.x(), p.y(), t, pr);
    std::string s = " " + Real2Str(pr, 4, 0) + "hPa ";
    TTemp* cur = DiagramSoundingAt(DiagramCurrentSlot());
    double z = -1, zs = 0;
    // the sounding's height where its levels give one; elsewhere (below, above, in a gap) the flight level
    if (held && cur && HeightAtPressure(*cur, zs, pr)) {
        // Height above the station in feet, at 3.2808 feet per metre; z holds the same height in
        // metres.
        const double ft = (zs - cur->Elevation) * 3.2808;
        s += FixedText(ft, 5, 0) + "ft ";
        z = ft / 3.2808;
    } else {
        // Standard-atmosphere pressure altitude in feet: 500 hPa gives about 18,280 ft, shown as
        // FL183, and 5572 m follows.
        const double ft = 145366.45 * (1.0 - std::pow(pr / 1013.25, 0.190284));
        s += "FL" + FixedText(ft / 100.0, 3, 0) + "   ";
        z = ft / 3.2808;
    }
    // a height of 9999 m is one, never the missing mark
    s += z >= 0 ? FixedText(z, 5, 0) + "m " : std::string(7, ' ');
    // "\xB0" is the Windows-1252 degree sign.
    s += Real2Str(t, 6, 1) + "\xB0" "C";
    if (held && cur) {
        double tt = 0, td = 0;
        if (TempAtPressure(*cur, tt, td, pr)) s += "/" + Real2Str(tt, 0, 1) + "\xB0" "C";
    }
    CursorStatus->setText(Q(s));
}

// Handles mouse input for the picture and the three slot labels. Handled mouse events return true,
// so the widgets do not process them again.
bool TDiagramForm::eventFilter(QObject* o, QEvent* e) {
    // Resizes of the picture are not consumed; they only queue a redraw for when the layout
    // settles.
    if (o == Image && e->type() == QEvent::Resize) QueueRedraw();
    if (o == Image) {
        if (e->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(e);
            const QPoint p = m->position().toPoint();
            if (m->button() == Qt::LeftButton) {
                // Holding the left button shows sounding values only while something is loaded.
                held_ = DiagramSoundingCount() > 0;
                CursorStatusAt(p, held_);
                double t = 0, pr = 0;
                DiagramScreenToValue(GlobalDiagram(), p.x(), p.y(), t, pr);
                // A click sets the pressure field of whichever fog or lift panel is open.
                if (FogPanel->isVisible())
                    if (auto* s = FogPanel->findChild<QDoubleSpinBox*>("FogTopEdit")) s->setValue(pr);
                if (LiftPanel->isVisible())
                    if (auto* s = LiftPanel->findChild<QDoubleSpinBox*>("LiftLevelEdit")) s->setValue(pr);
                // Once the LFC evaluation has armed it, the next left click runs a free parcel
                // ascent from the clicked pressure and temperature. The ascent is drawn onto the
                // current image, and the click disarms the marking.
                if (markLfc_) {
                    HinweisHide();
                    markLfc_ = false;
                    if (TTemp* cur = DiagramSoundingAt(DiagramCurrentSlot())) {
                        ImageCanvas canvas(&image_);
                        DisplayForm().Reset();
                        WriteTitleLine(EvaluationTitle(152));
                        FreeParcelAscent(*cur, &canvas, 0, pr, t);
                        HelpBrowser() = "tlconvect.htm#freeconv";
                        Image->setPixmap(QPixmap::fromImage(image_));
                    }
                }
                if (profile_ && profile_->isVisible()) profile_->FormShow();
            } else if (m->button() == Qt::RightButton) {
                // With zoom armed, the right button starts the rubber band. Otherwise it stores
                // the point for the isopleth items and opens the context menu offset from it.
                if (zoomArmed_) {
                    bandActive_ = true;
                    bandStart_ = p;
                    band_->setGeometry(QRect(p, QSize()));
                    band_->show();
                } else {
                    click_ = p;
                    PopupMenu1->popup(Image->mapToGlobal(p + QPoint(50, -50)));
                }
            }
            return true;
        }
        if (e->type() == QEvent::MouseMove) {
            auto* m = static_cast<QMouseEvent*>(e);
            const QPoint p = m->position().toPoint();
            CursorStatusAt(p, held_ && (m->buttons() & Qt::LeftButton));
            if (bandActive_) band_->setGeometry(QRect(bandStart_, p).normalized());
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(e);
            // A release ends an active band and zooms; any other release ends the left-button
            // hold.
            if (bandActive_) {
                bandActive_ = false;
                band_->hide();
                ZoomBand(bandStart_, m->position().toPoint());
            } else {
                held_ = false;
            }
            return true;
        }
    }
    QLabel* labels[3] = {Label1, Label2, Label3};
    for (int i = 0; i < 3; ++i) {
        if (o != labels[i]) continue;
        // A right click stores the label's 1-based slot for the slot menu. A left click makes that
        // slot current if it holds a sounding.
        if (e->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::RightButton) {
                popupSlot_ = i + 1;
                PopupMenu2->popup(labels[i]->mapToGlobal(QPoint(100, 40)));
            } else {
                if (i + 1 <= DiagramSoundingCount()) DiagramSetCurrent(GlobalDiagram(), i + 1);
                DrawDiagram();
            }
            return true;
        }
        // A double click removes the sounding in that slot.
        if (e->type() == QEvent::MouseButtonDblClick) {
            DeleteSlot(i + 1);
            return true;
        }
    }
    return QMainWindow::eventFilter(o, e);
}

// Runs one evaluation item. In interactive use, items 131, 132 and 151 first open the convection
// panel and keep the code in pendingCode_. Other items replace the selection with this code and
// run at once.
void TDiagramForm::Evaluate(int code) {
    if (DiagramSoundingCount() == 0) return;
    if ((code == 131 || code == 132 || code == 151) && !unattended_) {
        pendingCode_ = code;
        ShowConvectionPanel();
        return;
    }
    selection_.Clear();
    selection_.Add(code);
    RunEvaluations(true);
}

// Runs each selected code in order against the current image. With writeText, each code starts a
// fresh text output headed by the current sounding. The action each code returns may open the
// profile, a panel, or arm LFC marking.
void TDiagramForm::RunEvaluations(bool writeText) {
    if (DiagramSoundingCount() == 0 || selection_.codes.empty()) return;
    TDisplayForm& out = DisplayForm();
    std::string title;
    for (int code : selection_.codes) {
        if (writeText) {
            out.Reset();
            if (const TTemp* cur = DiagramSoundingAt(DiagramCurrentSlot())) WriteTitleLine(cur->Header);
        }
        title = EvaluationTitle(code);
        int profile = 0;
        EvaluationAction action;
        {
            ImageCanvas canvas(&image_);
            action = EvaluateCode(code, &canvas, writeText, profile);
        }
        Image->setPixmap(QPixmap::fromImage(image_));
        switch (action) {
        case EvaluationAction::Profile:
            Profile().ActivateHidden(profile);
            Profile().FormShow();
            break;
        case EvaluationAction::LiftPanel:
            ShowLiftPanel();
            break;
        case EvaluationAction::FogPanel:
            // For the fog item the top is set to 700 hPa, both in the settings and in the diagram
            // state, and redrawn before the panel appears.
            Settings().upper_pressure = 700;
            DiagramState().upperPressure = 700;
            DrawDiagram();
            ShowFogPanel();
            break;
        case EvaluationAction::MarkLfc:
            markLfc_ = true;
            HinweisShow(6252);
            break;
        default:
            break;
        }
        // an item without an output of its own still shows why it did not evaluate
        if (title.empty() && action == EvaluationAction::NotEvaluated) title = GetLangText(EvaluationCaptionText(code));
        // The text window is shown only in interactive use, and only when text was written and a
        // title exists.
        if (writeText && IsInteractive() && out.LineCount() > 0 && !title.empty())
            out.ShowText(-1, -1, 0xFFFFFF, title);
    }
}

void TDiagramForm::ShowConvectionPanel() {
    // The fields start at the current sounding's own values.
    convection_ = ConvectionInputs{};
    // slot records which sounding the panel's values were taken from.
    convection_.slot = DiagramCurrentSlot();
    auto* mix = ConvectionPanel->findChild<QDoubleSpinBox*>("MixingEdit");
    auto* sun = ConvectionPanel->findChild<QDoubleSpinBox*>("SunEdit");
    auto* dew = ConvectionPanel->findChild<QDoubleSpinBox*>("DewEdit");
    auto* stratus = ConvectionPanel->findChild<QCheckBox*>("StratusBox");
    if (const TTemp* t = DiagramSoundingAt(convection_.slot)) {
        mix->setValue(t->MixingHeightPercent);
        // what the user gave, not what a cloud analysis left in the sounding
        sun->setValue(t->InsolationPercent);
        stratus->setChecked(t->UseStratiformClouds);
        // A sounding with no levels, or whose surface dew point counts as missing, puts
        // kMissingPanelDewpoint into the field.
        const bool missing = t->LevelCount < 1 || DewpointMissing(GetLevelTemp(*t, 1), t->SurfaceDewpoint);
        dew->setValue(missing ? kMissingPanelDewpoint : t->SurfaceDewpoint);
    }
    // Values are read back from the widgets, so the spin boxes' limits and rounding apply to what
    // is stored.
    convection_.mixing = mix->value();
    convection_.sun = sun->value();
    convection_.dewpoint = dew->value();
    convection_.stratus = stratus->isChecked();
    ConvectionPanel->show();
}
void TDiagramForm::ShowFogPanel() {
    FogPanel->show();
    HinweisShow(6253);
}
void TDiagramForm::ShowLiftPanel() {
    LiftPanel->show();
    HinweisShow(6254);
}

// Stores the text id and places the hint 10 px from the bottom-left of the picture, or at the top
// when the picture is shorter than the hint.
void TDiagramForm::HinweisShow(int text) {
    hint_ = text;
    Hinweis->setText(LangText(text));
    Hinweis->adjustSize();
    Hinweis->move(10, std::max(0, Image->height() - Hinweis->height() - 10));
    Hinweis->show();
}
void TDiagramForm::HinweisHide() { Hinweis->hide(); }

// Fills the humidity panel from a sampled point. The title shows temperature, dew point and
// pressure. A dew point above -99 counts as given and is put into the input field. Temperatures at
// or above 0 select constant set 1, those below 0 set 2.
void TDiagramForm::SetPsychroData(double t, double p, double td, double ts) {
    (void)ts;
    psychroT_ = t;
    psychroP_ = p;
    std::string s = Real2Str(t, 0, 1) + "\xB0" "C";
    if (td > -99) s += "/" + Real2Str(td, 0, 1);
    s += " " + Real2Str(p, 0, 0) + "hPa";
    PsychroPanel->setTitle(Q(s));
    auto* constants = PsychroPanel->findChild<QRadioButton*>(t >= 0 ? "PsychroConst1" : "PsychroConst2");
    constants->setChecked(true);
    if (td > -99) {
        PsychroPanel->findChild<QRadioButton*>("DewBtn")->setChecked(true);
        PsychroPanel->findChild<QDoubleSpinBox*>("PsychroEdit")->setValue(td);
    }
    PsychroPanel->show();
    Feuchtegroessen();
}

// Reads the input kind, constant set and value from the panel and computes the humidity quantities
// for the stored temperature and pressure. The lines go to the text output; an empty result writes
// a "---" line instead. Returns the computed lines.
std::vector<std::string> TDiagramForm::Feuchtegroessen() {
    HumidityInput kind = HumidityInput::DewPoint;
    if (PsychroPanel->findChild<QRadioButton*>("RefeuBtn")->isChecked()) kind = HumidityInput::RelativeHumidity;
    if (PsychroPanel->findChild<QRadioButton*>("Wetbulbbtn")->isChecked()) kind = HumidityInput::WetBulb;
    // The highest-numbered checked PsychroConst button wins; with none checked, set 1 is used.
    int constants = 1;
    for (int i = 1; i <= 3; ++i)
        if (PsychroPanel->findChild<QRadioButton*>(QString("PsychroConst%1").arg(i))->isChecked()) constants = i;
    const double input = PsychroPanel->findChild<QDoubleSpinBox*>("PsychroEdit")->value();
    const std::vector<std::string> lines = HumidityQuantities(psychroT_, psychroP_, input, kind, constants);
    TDisplayForm& out = DisplayForm();
    out.Reset();
    HelpBrowser() = "synmap.htm#humid";
    if (lines.empty()) {
        out.StoreText(GetLangText(154) + ": ---", 0);
    } else {
        WriteTitleLine(GetLangText(154));
        for (const std::string& line : lines) out.StoreText(line, 0);
    }
    if (IsInteractive() && !unattended_) out.ShowText(-1, -1, 0xFFFFFF, GetLangText(154));
    return lines;
}

// Draws the global diagram's hodograph into a 400x400 output page with a white background, and
// shows it when the output has a view.
void TDiagramForm::HodoGraph() {
    if (DiagramSoundingCount() == 0) return;
    TDisplayForm& out = DisplayForm();
    out.init(-1, -1, 0xFFFFFF, "", "", "Hodograph", 400, 400, 400, 400);
    DiagramDrawHodograph(GlobalDiagram(), out.PageCanvas(), 400, true, Rgb{255, 255, 255});
    if (out.View() != nullptr) out.View()->Show(out, out.Geometry());
}

// Collects what page drawing needs from the form, so printing, picture files and previews all
// render from the same description.
TDiagramPage TDiagramForm::PageState() const {
    TDiagramPage page;
    page.kind = kind_;
    page.mono = printOptions.mono;
    page.contrail = contrail_;
    page.icao = icao_;
    page.profileVisible = profile_ && profile_->isVisible();
    page.profile = profile_ ? profile_->Active() : 1;
    page.unattended = unattended_;
    page.evaluations = selection_.codes;
    page.texts = DisplayForm().MemoLines();
    page.penFactor = printOptions.penWidth;
    return page;
}

void TDiagramForm::PrinterDraw(Canvas& canvas, int height, int kind, int pageMode, int width) {
    DiagramPageDraw(canvas, height, kind, pageMode, width, PageState());
}

// Wraps the painter in a canvas of the given size, applies the form's monochrome choice, then
// draws the same page as the canvas overload.
void TDiagramForm::PrinterDraw(QPainter& painter, int height, int kind, int pageMode, int width) {
    PainterCanvas canvas(&painter, width, height);
    canvas.SetMonochrome(printOptions.mono);
    PrinterDraw(canvas, height, kind, pageMode, width);
}

// Writes the page to an image file at the picture's current size, or 1123x794 when no picture
// exists yet. A name of "*" picks the file: tlogp batch mode takes the next numbered name,
// otherwise a save dialog asks, and cancelling it returns false. A name without a dot gets ".bmp".
bool TDiagramForm::PrinterPreview(const std::string& fileName, int pageMode, std::string* error) {
    const int w = image_.isNull() ? 1123 : image_.width();
    const int h = image_.isNull() ? 794 : image_.height();
    std::string name = fileName;
    if (name == "*") {
        DateiName rec = DateiNameOfPath(std::string("tlogp.bmp"));
        if (batchMode_ == "tlogp") {
            NextNumberedFileName(rec);
        } else if (FileSaveDialog("BitMap", rec) != 0) {
            return false;
        }
        name = NativePath(rec.Path());
    }
    if (name.find('.') == std::string::npos) name += ".bmp";
    const bool ok = DiagramPageToFile(name, w, h, pageMode, PageState(), error);
    AppendLogLine("", "frame  :" + std::to_string(w) + "x" + std::to_string(h), 1);
    return ok;
}

// Carries out the chosen print destination. 0 and 1 save a BMP or GIF after a save dialog, 2
// prints through a print dialog, and any other value renders a temporary BMP and shows it as a
// preview. The proposed file name is the current header made file-safe, or "diagram".
void TDiagramForm::PrintOptionBoxOk() {
    PrintOptionBox->hide();
    const int pageMode = profile_ && profile_->isVisible() ? 2 : 1;
    const TTemp* cur = DiagramSoundingAt(DiagramCurrentSlot());
    std::string proposed = cur ? cur->Header : std::string("diagram");
    SanitizeFileName(proposed);
    switch (printOptions.destination) {
    case 0:
    case 1: {
        // proposed in the picture folder, as the map's pictures are
        std::string dir = NewNativePath(PictureDirectory());
        platform::MakeNativeDirs(dir);
        // A separator is appended so the folder and the file name join correctly.
        if (!dir.empty() && dir.back() != '/') dir += "/";
        DateiName rec{dir, proposed, printOptions.destination == 0 ? ".bmp" : ".gif"};
        if (FileSaveDialog(GetLangText(printOptions.destination == 0 ? 128 : 129), rec) != 0) return;
        std::string why;
        if (!PrinterPreview(NativePath(rec.Path()), pageMode, &why))
            platform::CurrentPrompter().Message(why.empty() ? "BMP/GIF" : why, platform::MessageKind::Error);
        break;
    }
    case 2: {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(TempPrintSettings().Orientation == 2 ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait);
        // Without interaction nothing is printed, and the log records this.
        if (!IsInteractive()) {
            AppendLogLine("", "no printer", 1);
            return;
        }
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted) return;
        QPainter painter;
        if (!BeginPrintedPage(painter, &printer)) break;
        const QRect r = painter.viewport();
        PrinterDraw(painter, r.height(), 3, pageMode, r.width());
        painter.end();
        // After printing, slot 1 becomes current again.
        if (DiagramSoundingCount() > 0) DiagramSetCurrent(GlobalDiagram(), 1);
        break;
    }
    default: {
        // The temporary folder and its file are removed when dir goes out of scope at the end of
        // this case.
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/preview.bmp";
        if (PrinterPreview(path, pageMode)) {
            TDisplayForm& out = DisplayForm();
            out.init(-1, -1, 0xFFFFFF, "", "", GetLangText(130), image_.height(), image_.width(), image_.height(),
                     image_.width());
            // The path is passed without its four-character ".bmp" extension.
            out.ShowImage(path.substr(0, path.size() - 4), image_.width() / 2, image_.height() / 2, 0, 0, 1, 1);
            if (out.View() != nullptr && IsInteractive()) out.View()->Show(out, out.Geometry());
        }
        break;
    }
    }
}

// Saves edited remarks for the current sounding. A target naming the same file rewrites the
// remarks in place; any other target gets a copy of the sounding with the new remarks. A PutOff
// result warns and keeps the panel open. Any other failure reports an error, and the panel then
// closes.
bool TDiagramForm::SaveRemarks(const std::vector<std::string>& lines) {
    TTemp* t = DiagramSoundingAt(DiagramCurrentSlot());
    if (!t) return false;
    DateiName rec = t->FileName;
    if (FileSaveDialog(GetLangText(134), rec) < 0) return false;
    bool ok;
    std::string why;
    // The same file, however the dialog spells its name.
    if (NativePath(rec.Path()) == NativePath(t->FileName.Path())) {
        const RewriteResult r = TempFileReplaceRemarks(rec.Path(), t->Header, lines);
        if (r == RewriteResult::PutOff) {
            // the panel stays open with the text, so that the user can save again
            platform::CurrentPrompter().Message(GetLangText(6000) + " : " + rec.Path(),
                                                platform::MessageKind::Warning);
            return false;
        }
        ok = r == RewriteResult::Done;
    } else {
        TTempFile f;
        ok = TempFileCopySounding(f, t->FileName.Path(), t->Header, rec.Path(), lines, &why);
    }
    if (!ok)
        platform::CurrentPrompter().Message(GetLangText(134) + ": " + NativePath(rec.Path()) +
                                                (why.empty() ? std::string() : " (" + why + ")"),
                                            platform::MessageKind::Error);
    RemarkPanel->hide();
    return ok;
}

// Folds repeated resize notices into one zero-delay timer. The redraw happens only if the
// picture's size differs from the last drawn one, so a resize to the size just drawn does not draw
// again.
void TDiagramForm::QueueRedraw() {
    if (!isVisible() || redrawQueued_) return;
    // Once the layout has settled, repaint when the picture no longer fits.
    redrawQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        redrawQueued_ = false;
        if (isVisible() && Image->size() != drawnSize_) DrawDiagram();
    });
}

// Closing the diagram also closes its profile window.
void TDiagramForm::closeEvent(QCloseEvent* e) {
    if (profile_) profile_->close();
    QMainWindow::closeEvent(e);
}

namespace {
TDiagramForm* diagramForm = nullptr;  // made on first use, lives as long as the program
}  // namespace

// Creates the single form on first call, without a parent. DiagramFormIfMade returns it, or null
// before it exists, without creating it.
TDiagramForm& DiagramForm() {
    if (!diagramForm) diagramForm = new TDiagramForm;
    return *diagramForm;
}

TDiagramForm* DiagramFormIfMade() {
    return diagramForm;
}

}  // namespace nv
