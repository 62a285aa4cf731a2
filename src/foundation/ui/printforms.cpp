/*
 * Builds the two print-setting dialogs and prints pictures and text through a QPrinter.
 * ShowPrintDialog and ShowTextPrintDialog read the shared records GrafPrintSettings and
 * TextPrintSettings, run a form only when the record or the caller asks and the run is
 * interactive, write the accepted controls back into that record through ApplyTo, and then offer
 * the platform's print dialog. PrintImage and PrintLines take such a record and draw on a page
 * begun by BeginPrintedPage; PrintLines first lets FitLinesToPage choose the font size and
 * orientation. WritePrintersList saves the installed printers and reports the current one.
 */
#include "foundation/ui/printforms.h"

#include <QApplication>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <QButtonGroup>
#include <QPushButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/numeric.h"
#include "platform/canvas.h"
#include "platform/cp1252.h"
#include "platform/filecache.h"
#include "platform/paths.h"
#include "platform/prompter.h"

namespace nv {

namespace {

// Language texts are cp1252 bytes; they become a QString here before any widget shows them.
QString Lang(int n) { return platform::FromCp1252(GetLangText(n)); }

// Builds the orientation box with ids 0 for portrait and 1 for landscape; the record's value 2
// checks landscape and any other value portrait, so each ApplyTo maps id 1 back to 2 and id 0 to
// 1.
QButtonGroup* MakeOrientation(QWidget* parent, QVBoxLayout* layout, int orientation) {
    auto* box = new QGroupBox(Lang(1507), parent);
    box->setObjectName("OrientationBox");
    auto* bl = new QVBoxLayout(box);
    auto* group = new QButtonGroup(parent);
    group->setObjectName("OrientationGroup");
    auto* portrait = new QRadioButton(Lang(1508), box);
    portrait->setObjectName("PortraitBtn");
    auto* landscape = new QRadioButton(Lang(1509), box);
    landscape->setObjectName("LandscapeBtn");
    group->addButton(portrait, 0);
    group->addButton(landscape, 1);
    bl->addWidget(portrait);
    bl->addWidget(landscape);
    (orientation == 2 ? landscape : portrait)->setChecked(true);
    layout->addWidget(box);
    return group;
}

// The name crosses as cp1252; a size of 0 or below becomes 1 point, so an unset record still gives
// a usable font.
QFont ToQFont(const std::string& name, int size, const FontStyle& st) {
    QFont f(platform::FromCp1252(name));
    f.setPointSize(std::max(1, size));
    f.setBold(st.bold);
    f.setItalic(st.italic);
    f.setUnderline(st.underline);
    f.setStrikeOut(st.strikeOut);
    return f;
}

// Dialogs are shown only in interactive runs whose application object is a QApplication, since a
// plain QCoreApplication cannot show widgets.
bool Interactive() { return IsInteractive() && qobject_cast<QApplication*>(QCoreApplication::instance()); }

}  // namespace

TPrintForm::TPrintForm(const TPrintSettings& s, QWidget* parent) : QDialog(parent) {
    setObjectName("PrintForm");
    setWindowTitle(Lang(1503));
    auto* layout = new QVBoxLayout(this);
    OrientationGroup = MakeOrientation(this, layout, s.Orientation);
    BlackWhiteBtn = new QCheckBox(Lang(1510), this);
    BlackWhiteBtn->setObjectName("BlackWhiteBtn");
    BlackWhiteBtn->setChecked(s.Mono == 1);
    sizeedit = new QSpinBox(this);
    sizeedit->setObjectName("sizeedit");
    sizeedit->setRange(1, 100);
    sizeedit->setSuffix(" %");
    // An unset or absurd fraction shows as 100 %.
    const bool sensible = s.RelativeSize > 0 && s.RelativeSize <= 1.0;
    // Example: a fraction of 0.5 shows as 50; 0, a negative value or 1.5 show as 100.
    sizeedit->setValue(sensible ? RoundHalfEven(s.RelativeSize * 100, 100) : 100);
    vcenterbox = new QCheckBox(Lang(7555), this);
    vcenterbox->setObjectName("vcenterbox");
    vcenterbox->setChecked(s.VerticalCenter == 1);
    hcenterbox = new QCheckBox(Lang(7556), this);
    hcenterbox->setObjectName("hcenterbox");
    hcenterbox->setChecked(s.HorizontalCenter == 1);
    DialogCheckBox = new QCheckBox(Lang(7557), this);
    DialogCheckBox->setObjectName("DialogCheckBox");
    DialogCheckBox->setChecked(s.Dialog);
    for (QWidget* w : std::initializer_list<QWidget*>{BlackWhiteBtn, sizeedit, vcenterbox, hcenterbox, DialogCheckBox})
        layout->addWidget(w);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Every control goes back into the record: id 1 becomes orientation 2, else 1; the checks become 1
// or 0; the percentage becomes a fraction again, 75 % giving 0.75.
void TPrintForm::ApplyTo(TPrintSettings& s) const {
    s.Orientation = OrientationGroup->checkedId() == 1 ? 2 : 1;
    s.Mono = BlackWhiteBtn->isChecked() ? 1 : 0;
    s.VerticalCenter = vcenterbox->isChecked() ? 1 : 0;
    s.HorizontalCenter = hcenterbox->isChecked() ? 1 : 0;
    s.RelativeSize = sizeedit->value() / 100.0;
    s.Dialog = DialogCheckBox->isChecked();
}

TTextPrintForm::TTextPrintForm(const TPrintSettings& s, QWidget* parent) : QDialog(parent) {
    setObjectName("TextPrintForm");
    setWindowTitle(Lang(1515));
    auto* layout = new QVBoxLayout(this);
    OrientationGroup = MakeOrientation(this, layout, s.Orientation);
    FontPanel = new QPushButton(this);
    FontPanel->setObjectName("FontPanel");
    layout->addWidget(FontPanel);
    SetFont(s.FontName, s.FontSize, s.FontStyle);
    // The font dialog starts from the current choice; only an accepted choice replaces it, its
    // family converted to cp1252 like the other names.
    connect(FontPanel, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, ToQFont(fontName_, fontSize_, fontStyle_), this);
        if (ok)
            SetFont(platform::ToCp1252(f.family()), f.pointSize(),
                    FontStyle{f.bold(), f.italic(), f.underline(), f.strikeOut()});
    });
    DialogCheckBox = new QCheckBox(Lang(7557), this);
    DialogCheckBox->setObjectName("DialogCheckBox");
    DialogCheckBox->setChecked(s.Dialog);
    layout->addWidget(DialogCheckBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// The font is kept in the members as well as on the button, because ApplyTo copies it from the
// members; the button shows the font itself, with its name and size as caption.
void TTextPrintForm::SetFont(const std::string& name, int size, const FontStyle& style) {
    fontName_ = name;
    fontSize_ = size;
    fontStyle_ = style;
    FontPanel->setFont(ToQFont(name, size, style));
    FontPanel->setText(platform::FromCp1252(name) + " " + QString::number(size));
}

void TTextPrintForm::ApplyTo(TPrintSettings& s) const {
    s.Orientation = OrientationGroup->checkedId() == 1 ? 2 : 1;
    s.FontName = fontName_;
    // The record keeps the size as a short.
    s.FontSize = static_cast<short>(fontSize_);
    s.FontStyle = fontStyle_;
    s.Dialog = DialogCheckBox->isChecked();
}

namespace {
template <class Result>
bool RunPlatformDialog(QPrinter* printer) {
    // With no printer, or outside an interactive run, there is nothing to ask, and this counts as
    // accepted.
    if (!printer || !Interactive()) return true;
    QPrintDialog dlg(printer);
    return dlg.exec() == QDialog::Accepted;
}
}  // namespace

// Gives the graphics record's values in the result; result stays 0 unless the user cancels, then
// it is 2. When the form itself is cancelled the result keeps its defaults (mono, centring and
// size -1) and the record is left unchanged.
PrintDialogResult ShowPrintDialog(bool force, QPrinter* printer) {
    TPrintSettings& s = GrafPrintSettings();
    PrintDialogResult r;
    auto fill = [&] {
        r.orientation = s.Orientation;
        r.mono = s.Mono;
        r.hcenter = s.HorizontalCenter;
        r.vcenter = s.VerticalCenter;
        r.relativeSize = s.RelativeSize;
    };
    // Without a dialog the record's values are returned as they stand.
    if ((!s.Dialog && !force) || !Interactive()) {
        fill();
        return r;
    }
    TPrintForm form(s);
    if (form.exec() != QDialog::Accepted) {
        r.result = 2;
        return r;
    }
    // The record is updated before the platform dialog, so cancelling that dialog still keeps the
    // new settings; only the result says 2.
    form.ApplyTo(s);
    fill();
    if (!RunPlatformDialog<PrintDialogResult>(printer)) r.result = 2;
    return r;
}

// The same flow as ShowPrintDialog on the text record, with orientation and font as the result.
TextPrintDialogResult ShowTextPrintDialog(bool force, QPrinter* printer) {
    TPrintSettings& s = TextPrintSettings();
    TextPrintDialogResult r;
    auto fill = [&] {
        r.orientation = s.Orientation;
        r.fontName = s.FontName;
        r.fontSize = s.FontSize;
        r.fontStyle = s.FontStyle;
    };
    if ((!s.Dialog && !force) || !Interactive()) {
        fill();
        return r;
    }
    TTextPrintForm form(s);
    if (form.exec() != QDialog::Accepted) {
        r.result = 2;
        return r;
    }
    form.ApplyTo(s);
    fill();
    if (!RunPlatformDialog<TextPrintDialogResult>(printer)) r.result = 2;
    return r;
}

bool PrintImage(QPrinter& printer, const QImage& page, const TPrintSettings& s, QSize clientArea) {
    if (page.isNull()) return false;
    // The orientation is set before the page begins and before the paint rectangle is read, as
    // that rectangle depends on it.
    printer.setPageOrientation(s.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QImage img = page;
    // Black and white by threshold: each pixel becomes black or white, without dithering.
    if (s.Mono == 1) img = img.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
    QPainter p;
    if (!BeginPrintedPage(p, &printer)) return false;
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const double rel = (s.RelativeSize > 0 && s.RelativeSize <= 1.0) ? s.RelativeSize : 1.0;
    // Example: a paint area 4800 wide and 6800 high at size 0.5 gives w 2400; a client area of 800
    // by 600 gives h 2400 * 600 / 800 = 1800, and with centring x = (4800 - 2400) / 2 = 1200.
    int w = static_cast<int>(area.width() * rel);
    // The client area gives the proportions when it is valid and not empty, else the picture's own
    // size does.
    const QSize ref = clientArea.isValid() && !clientArea.isEmpty() ? clientArea : page.size();
    int h = ref.width() > 0 ? static_cast<int>(static_cast<double>(w) * ref.height() / ref.width()) : area.height();
    if (h > area.height()) {
        // too tall for the page: narrower as well, so that nothing is stretched
        h = area.height();
        // Example: full size on the same page with a 600 by 1000 reference gives w 4800 and h
        // 8000; h becomes 6800 and w 6800 * 600 / 1000 = 4080.
        if (ref.height() > 0) w = static_cast<int>(static_cast<double>(h) * ref.width() / ref.height());
    }
    const int x = s.HorizontalCenter == 1 ? (area.width() - w) / 2 : 0;
    const int y = s.VerticalCenter == 1 ? (area.height() - h) / 2 : 0;
    p.drawImage(QRect(x, y, w, h), img);
    return p.end();
}

namespace {

// Below this size a printed text is no longer read: the lines are cut instead.
constexpr double kMinPrintPointSize = 6.0;

// Record value 2 is landscape and any other value portrait, as in MakeOrientation.
QPageLayout::Orientation PageOrientation(int orientation) {
    return orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// The point size at which the widest line fits the page width in this
// orientation (the settings' size when it fits already).
double FittingPointSize(QPrinter& printer, QPageLayout::Orientation o, const QFont& font,
                        const std::vector<QString>& lines) {
    // Measuring on the printer itself needs its orientation set, so the printer is left in the
    // orientation measured; FitLinesToPage sets the final one afterwards.
    printer.setPageOrientation(o);
    const double width = printer.pageLayout().paintRectPixels(printer.resolution()).width();
    const QFontMetricsF fm(font, &printer);
    double widest = 0;
    for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
    // A line wider than the page scales the size down: 10 points, a page 4000 pixels wide and a
    // widest line of 5000 give 10 * 4000 / 5000 * 0.98 = 7.84, floored to tenths as 7.8.
    if (widest <= width) return font.pointSizeF();
    // a little below the exact ratio: advances do not scale quite linearly
    return std::floor(font.pointSizeF() * width / widest * 0.98 * 10.0) / 10.0;
}

}  // namespace

// Both orientations are measured with the record's font; the other one is taken only when the own
// one needs less than 6 points and the other allows a larger size. When both stay below 6 points
// the size is set to 6 and cut is set, so lines run past the page edge.
PrintFit FitLinesToPage(QPrinter& printer, const std::vector<QString>& lines, const TPrintSettings& s) {
    const QFont font = ToQFont(s.FontName, s.FontSize, s.FontStyle);
    const QPageLayout::Orientation own = PageOrientation(s.Orientation);
    const QPageLayout::Orientation other =
        own == QPageLayout::Portrait ? QPageLayout::Landscape : QPageLayout::Portrait;
    PrintFit fit;
    fit.orientation = own;
    fit.pointSize = FittingPointSize(printer, own, font, lines);
    // The user's orientation as long as a readable font fits it, else the other one.
    if (fit.pointSize < kMinPrintPointSize) {
        const double turned = FittingPointSize(printer, other, font, lines);
        if (turned > fit.pointSize) {
            fit.orientation = other;
            fit.pointSize = turned;
        }
    }
    if (fit.pointSize < kMinPrintPointSize) {
        fit.pointSize = kMinPrintPointSize;
        fit.cut = true;
    }
    // FittingPointSize left the printer in the orientation measured last; this puts it in the
    // chosen one before anything is printed.
    printer.setPageOrientation(fit.orientation);
    return fit;
}

bool PrintLines(QPrinter& printer, const std::vector<std::string>& lines, const TPrintSettings& s) {
    std::vector<QString> texts;
    texts.reserve(lines.size());
    // Each line is copied so its trailing blanks can go; a line of just a form feed stays bare so
    // the loop below can recognise it, every other line gets its four-blank margin before it is
    // measured.
    for (std::string line : lines) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        texts.push_back(line == "\f" ? QString("\f") : platform::FromCp1252("    " + line));
    }
    // A text wider than the page gets a smaller font or the other orientation;
    // when even that is not enough the user hears that lines are cut.
    const PrintFit fit = FitLinesToPage(printer, texts, s);
    // Only a warning: printing goes on at 6 points.
    if (fit.cut)
        platform::CurrentPrompter().Message(
            GetLangTextOr(9650, "The text is wider than the page even in the smallest font: the lines are cut at the page edge."),
            platform::MessageKind::Warning);
    QPainter p;
    if (!BeginPrintedPage(p, &printer)) return false;
    QFont font = ToQFont(s.FontName, s.FontSize, s.FontStyle);
    font.setPointSizeF(fit.pointSize);
    p.setFont(font);
    // y is the baseline of the next line, starting one ascent below the top of the paint area and
    // moving by the font's line spacing.
    const QFontMetrics fm = p.fontMetrics();
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    int y = fm.ascent();
    for (const QString& line : texts) {
        // A form feed cuts the page, as in the listings.
        if (line == "\f") {
            printer.newPage();
            y = fm.ascent();
            continue;
        }
        // Example: ascent 40, descent 10, spacing 55 and a height of 200 fit baselines 40, 95 and
        // 150; the fourth line at 205 would end at 215 and moves to a new page.
        if (y + fm.descent() > area.height()) {
            printer.newPage();
            y = fm.ascent();
        }
        p.drawText(0, y, line);
        y += fm.lineSpacing();
    }
    return p.end();
}

// Prefers the system's default printer and returns true; otherwise it gives the last installed
// printer's name, or an empty name when there is none, and returns false.
bool CurrentPrinterName(std::string& name) {
    const QPrinterInfo def = QPrinterInfo::defaultPrinter();
    if (!def.isNull()) {
        name = platform::ToCp1252(def.printerName());
        return true;
    }
    const QStringList all = QPrinterInfo::availablePrinterNames();
    name = all.isEmpty() ? std::string() : platform::ToCp1252(all.back());
    return false;
}

std::string WritePrintersList() {
    std::string current;
    const bool has = CurrentPrinterName(current);
    std::vector<std::string> installed;
    for (const QString& n : QPrinterInfo::availablePrinterNames()) installed.push_back(platform::ToCp1252(n));
    // The file holds the text PrinterListText builds from the current name and the installed
    // names, at the path ResolvePath gives for "printers.lst".
    const std::string text = PrinterListText(current, installed);
    platform::SaveFileAtomically(platform::ResolvePath("printers.lst"), text);
    // The index is the current name's position among the installed ones, the last match counting
    // and 0 kept when none matches. Example: installed A, B, C with B current gives "Current
    // Printer: 1 B".
    if (!has && current.empty()) return "No printers found";
    int index = 0;
    for (size_t i = 0; i < installed.size(); ++i)
        if (installed[i] == current) index = static_cast<int>(i);
    return "Current Printer: " + std::to_string(index) + " " + current;
}

}  // namespace nv
