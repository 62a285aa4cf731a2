/*
 * Runs the map print option box and the hardcopy that follows it. RunPrintOptionBox fills a
 * PrintOptionBox from Program().mapPrint and mapPrintHeader through PrintMNClick, runs it modally,
 * and gives Choice() only on OK. ImageCopy picks the destination from the "P" switch or the stored
 * setting and goes either to PrintMap or to MapImageCopy. PrintMap gets a printer through
 * PrinterDialogHook, or the default printer in a batch run. It switches the diagram colours for
 * printing and restores them afterwards. The box writes settings back as the user acts: the
 * destination on each click, the font when one is chosen, and the header options on either button.
 */
#include "shell/ui/printoption.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

#include "foundation/dcolor.h"
#include "foundation/dlingua.h"
#include "foundation/dtimezone.h"
#include "platform/cp1252.h"
#include "platform/prompter.h"
#include "shell/hardcopy.h"
#include "shell/mapview.h"
#include "settings/metini.h"
#include "shell/ui/captions.h"
#include "surface/mapdefs.h"

namespace nv {

// Each button is registered with its index as its id, so the group's checked id is the item index.
// Buttons are named "<name>Item<i>", and the first item starts checked.
RadioGroup::RadioGroup(QWidget* parent, const char* name, const QString& title, const QStringList& items,
                       Qt::Orientation orientation)
    : QWidget(parent), box_(new QGroupBox(title, this)), buttons_(new QButtonGroup(this)) {
    setObjectName(name);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box_);
    QBoxLayout* inner = orientation == Qt::Vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box_))
                                                    : static_cast<QBoxLayout*>(new QHBoxLayout(box_));
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box_);
        b->setObjectName(QString("%1Item%2").arg(name).arg(i));
        buttons_->addButton(b, i);
        inner->addWidget(b);
    }
    SetItemIndex(0);
}

// Gives -1 when no button is checked.
int RadioGroup::ItemIndex() const { return buttons_->checkedId(); }

void RadioGroup::SetItemIndex(int i) {
    // An index with no button is ignored, and the current check stays.
    if (QAbstractButton* b = buttons_->button(i)) b->setChecked(true);
}

// Gives null for an index with no button.
QRadioButton* RadioGroup::Item(int i) const { return static_cast<QRadioButton*>(buttons_->button(i)); }

// Disabling first resets the group to item 0, so a greyed group always reports the first choice.
// The caption colour is set for the normal and the disabled WindowText roles alike, so the box
// title follows the enabled state.
void SetRadioGroupEnabled(RadioGroup* group, bool enabled) {
    if (!enabled && group->Item(0)) group->SetItemIndex(0);
    group->setEnabled(enabled);
    QPalette pal = group->Box()->palette();
    const QColor caption = enabled ? QColor(0, 0, 0) : QColor(128, 128, 128);
    pal.setColor(QPalette::WindowText, caption);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, caption);
    group->Box()->setPalette(pal);
}

PrintOptionBox::PrintOptionBox(QWidget* parent) : QDialog(parent) {
    setObjectName("PrintOptionBox");
    setWindowTitle("Drucken");
    PrintFormatGroup = new RadioGroup(this, "PrintFormatGroup", "Format", {"quer", "hochkant"});
    PrintModeGroup = new RadioGroup(this, "PrintModeGroup", "Modus", {"Hardcopy", "Neu zeichnen"});
    PrintColorGroup = new RadioGroup(this, "PrintColorGroup", "Farben", {"alle", "S/W"});
    PrintDestinationGroup =
        new RadioGroup(this, "PrintDestinationGroup", "Ausgabe", {"Datei (.bmp)", "Datei (.gif)", "Drucker"});

    auto* header = new QGroupBox("Kopfzeile", this);
    header->setObjectName("PrintHeaderGroup");
    PrintHdrUTCBtn = new QRadioButton("UTC", header);
    PrintHdrUTCBtn->setObjectName("PrintHdrUTCBtn");
    PrintHdrGZBtn = new QRadioButton(platform::FromCp1252(LTLabel("", "")), header);
    PrintHdrGZBtn->setObjectName("PrintHdrGZBtn");
    PrintHdrTxtBtn = new QCheckBox("Legende", header);
    PrintHdrTxtBtn->setObjectName("PrintHdrTxtBtn");
    auto* hl = new QVBoxLayout(header);
    hl->addWidget(PrintHdrUTCBtn);
    hl->addWidget(PrintHdrGZBtn);
    hl->addWidget(PrintHdrTxtBtn);
    // This is only the starting state. PrintMNClick sets the header buttons from the stored
    // options.
    PrintHdrUTCBtn->setChecked(true);

    PrinterFontBtn = new QPushButton("Schrift", this);
    PrinterFontBtn->setObjectName("PrinterFontBtn");
    PrintOKBtn = new QPushButton("OK", this);
    PrintOKBtn->setObjectName("PrintOKBtn");
    PrintOKBtn->setDefault(true);
    PrintCancelBtn = new QPushButton("Abbrechen", this);
    PrintCancelBtn->setObjectName("PrintCancelBtn");

    auto* grid = new QGridLayout(this);
    grid->addWidget(PrintDestinationGroup, 0, 0);
    grid->addWidget(PrintModeGroup, 0, 1);
    grid->addWidget(PrintFormatGroup, 1, 0);
    grid->addWidget(PrintColorGroup, 1, 1);
    grid->addWidget(header, 2, 0);
    grid->addWidget(PrinterFontBtn, 2, 1, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PrintOKBtn);
    buttons->addWidget(PrintCancelBtn);
    grid->addLayout(buttons, 3, 0, 1, 2);

    // The default font chooser starts the dialog at the given font and changes it only when the
    // dialog was confirmed. Tests replace this callback.
    chooseFont = [this](QFont& font) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, this);
        if (ok) font = chosen;
        return ok;
    };

    PrinterFontBtn->setObjectName("PrinterFontBtn");
    ApplyCaptions(this);

    // idClicked comes only from user clicks, not from SetItemIndex. That is why PrintMNClick calls
    // both group handlers itself after setting the items.
    connect(PrintModeGroup->Buttons(), &QButtonGroup::idClicked, this, [this](int) { PrintModeGroupClick(); });
    connect(PrintDestinationGroup->Buttons(), &QButtonGroup::idClicked, this,
            [this](int) { PrintDestinationGroupClick(); });
    connect(PrinterFontBtn, &QPushButton::clicked, this, [this] { PrinterFontBtnClick(); });
    // OK and Cancel share one handler, which tells them apart by the sender pointer.
    connect(PrintOKBtn, &QPushButton::clicked, this, [this] { PrintOKBtnClick(PrintOKBtn); });
    connect(PrintCancelBtn, &QPushButton::clicked, this, [this] { PrintOKBtnClick(PrintCancelBtn); });
}

namespace {

// A non-positive stored size leaves the font's default point size.
QFont PrintSettingsFont(const TPrintSettings& s) {
    QFont f(platform::FromCp1252(s.FontName));
    if (s.FontSize > 0) f.setPointSize(s.FontSize);
    f.setBold(s.FontStyle.bold);
    f.setItalic(s.FontStyle.italic);
    f.setUnderline(s.FontStyle.underline);
    f.setStrikeOut(s.FontStyle.strikeOut);
    return f;
}

}  // namespace

// The header options string marks local time with '#' and the legend with '+'. Orientation 2
// selects "quer" (index 0) and any other value "hochkant". Mono 1 selects "S/W". A stored
// destination outside 0–2, for example 5, selects item 2.
void PrintOptionBox::PrintMNClick(bool polygonMap) {
    polygonMap_ = polygonMap;
    move(parentWidget() ? parentWidget()->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0));
    const TPrintSettings& s = Program().mapPrint;
    const std::string& options = Program().mapPrintHeader;
    const bool local = options.find('#') != std::string::npos;
    PrintHdrGZBtn->setChecked(local);
    PrintHdrUTCBtn->setChecked(!local);
    PrintHdrTxtBtn->setChecked(options.find('+') != std::string::npos);
    PrintFormatGroup->SetItemIndex(s.Orientation == 2 ? 0 : 1);
    PrintColorGroup->SetItemIndex(s.Mono == 1 ? 1 : 0);
    PrintDestinationGroup->SetItemIndex(s.PrintDestination >= 0 && s.PrintDestination <= 2 ? s.PrintDestination : 2);
    PrinterFontBtn->setFont(PrintSettingsFont(s));
    // The destination handler runs last because it can reset and grey out the mode group. It calls
    // the mode handler again so the font button matches the result.
    PrintModeGroupClick();
    PrintDestinationGroupClick();
}

void PrintOptionBox::PrintModeGroupClick() {
    // The font button is only usable for "Neu zeichnen" in a mode group that is enabled.
    PrinterFontBtn->setEnabled(PrintModeGroup->isEnabled() && PrintModeGroup->ItemIndex() == 1);
}

void PrintOptionBox::PrintDestinationGroupClick() {
    const int destination = PrintDestinationGroup->ItemIndex();
    // The destination is stored at every click, so it survives a later Cancel.
    Program().mapPrint.PrintDestination = destination;
    const bool printer = destination == kHardcopyPrinter;
    if (printer && polygonMap_) {
        SetRadioGroupEnabled(PrintModeGroup, true);
    } else {
        // Only a polygon map can be drawn anew; files always take the screen picture.
        PrintModeGroup->SetItemIndex(0);
        SetRadioGroupEnabled(PrintModeGroup, false);
    }
    // Format and colours only apply to the printer, so they are greyed for file output.
    PrintFormatGroup->setEnabled(printer);
    PrintColorGroup->setEnabled(printer);
    PrintModeGroupClick();
}

void PrintOptionBox::PrinterFontBtnClick() {
    TPrintSettings& s = Program().mapPrint;
    QFont font = PrintSettingsFont(s);
    if (!chooseFont || !chooseFont(font)) return;
    s.FontName = platform::ToCp1252(font.family());
    if (font.pointSize() > 0) s.FontSize = static_cast<short>(font.pointSize());
    s.FontStyle.bold = font.bold();
    s.FontStyle.italic = font.italic();
    s.FontStyle.underline = font.underline();
    s.FontStyle.strikeOut = font.strikeOut();
    PrinterFontBtn->setFont(font);
}

// The options string is "" for UTC or "#" for local time, with "+" appended for the legend. Local
// time with the legend gives "#+". It is stored for OK and Cancel alike.
void PrintOptionBox::PrintOKBtnClick(QAbstractButton* sender) {
    hide();
    std::string options = PrintHdrUTCBtn->isChecked() ? "" : "#";
    if (PrintHdrTxtBtn->isChecked()) options += "+";
    Program().mapPrintHeader = options;
    done(sender == PrintOKBtn ? QDialog::Accepted : QDialog::Rejected);
}

// Item 1 of the mode group means redraw, item 0 of the format group means landscape, and item 1 of
// the colour group means mono.
MapPrintChoice PrintOptionBox::Choice() const {
    MapPrintChoice c;
    c.redraw = PrintModeGroup->ItemIndex() == 1;
    c.landscape = PrintFormatGroup->ItemIndex() == 0;
    c.mono = PrintColorGroup->ItemIndex() == 1;
    return c;
}

std::optional<MapPrintChoice> RunPrintOptionBox(QWidget* parent, bool polygonMap) {
    PrintOptionBox box(parent);
    box.PrintMNClick(polygonMap);
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.Choice();
}

// The chooser is a function-local static handed out by reference, so tests can assign their own.
// The real dialog is parented to the active window.
PrinterChooser& PrinterDialogHook() {
    static PrinterChooser chooser = [](QPrinter& printer) {
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    };
    return chooser;
}

std::string PrintMap(MapView& view, const MapPrintChoice& choice, bool batch, QWidget* parent) {
    platform::Prompter& prompter = platform::CurrentPrompter();
    QPrinter printer(QPrinter::HighResolution);
    // A batch run accepts only a native-format printer that has a name. Otherwise it logs a
    // warning and gives an empty result. Interactively, an empty hook or a cancelled dialog also
    // gives an empty result, without any message.
    if (batch) {
        // Nobody is there to choose: the default printer or nothing.
        if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty()) {
            prompter.Message("no printer for the map", platform::MessageKind::Warning);
            return {};
        }
        prompter.Message("printing the map on " + platform::ToCp1252(printer.printerName()));
    } else if (!PrinterDialogHook() || !PrinterDialogHook()(printer)) {
        return {};
    }
    TPrintSettings& s = Program().mapPrint;
    // The choice is stored with the same encoding PrintMNClick reads back: Orientation 2 for
    // landscape, 1 for portrait, and Mono 1 for black and white.
    s.Mono = choice.mono ? 1 : 0;
    s.Orientation = choice.landscape ? 2 : 1;
    printer.setPageOrientation(choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);

    // saved is passed to SetDiagramColors together with white and then to RestoreDiagramColors
    // after the pages. The restore runs whether printing succeeded or not.
    DiagramColorSet saved{};
    SetDiagramColors(saved, Rgb{255, 255, 255});
    if (choice.mono) MonoDiagramColors();
    std::unique_ptr<QLabel> hintLabel;
    std::function<void(const std::string&)> hint;
    if (!batch) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Each hint replaces the previous tool-tip label, because assigning the unique_ptr deletes
        // the old one. repaint paints it at once instead of waiting for the event loop. The lambda
        // captures hintLabel by reference, so it is only valid during PrintMapPages.
        hint = [&hintLabel, parent](const std::string& text) {
            hintLabel = std::make_unique<QLabel>(platform::FromCp1252(text), parent, Qt::ToolTip);
            hintLabel->setObjectName("PrintHint");
            hintLabel->adjustSize();
            hintLabel->show();
            hintLabel->repaint();
        };
    }
    const bool ok = PrintMapPages(view, printer, choice, batch, hint);
    hintLabel.reset();
    if (!batch) QApplication::restoreOverrideCursor();
    RestoreDiagramColors(saved);
    // The output file name is used when printing to a file, otherwise the printer's name. The same
    // name goes into the error message and into the result.
    const QString name = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    if (!ok) {
        prompter.Message(GetLangText(8624) + " " + platform::ToCp1252(name), platform::MessageKind::Error);
        return {};
    }
    return platform::ToCp1252(name);
}

std::string ImageCopy(MapView& view, const MapPrintChoice& choice, bool batch, QWidget* parent) {
    // A "P" switch or stored destination that resolves to no destination returns before anything
    // is written, and the map is not refreshed. Both other paths refresh the screen map
    // afterwards.
    const int destination = HardcopyDestinationFor(SwitchValue("P"), Program().mapPrint.PrintDestination);
    if (destination == kHardcopyNone) return {};
    const std::string written = destination == kHardcopyPrinter ? PrintMap(view, choice, batch, parent)
                                                                : MapImageCopy(view, destination, batch);
    view.RefreshMap();
    return written;
}

std::string RunMapPrint(QWidget* parent, MapView& view) {
    // The box is told the map is a polygon map exactly when MapSelected(MapList()) is false.
    const std::optional<MapPrintChoice> choice = RunPrintOptionBox(parent, !MapSelected(MapList()));
    if (!choice) return {};
    return ImageCopy(view, *choice, false, parent);
}

}  // namespace nv
