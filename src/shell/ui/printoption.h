#pragma once
// The print option box of the main window and the hardcopy it starts: a file
// (BMP, GIF), the printer with the screen picture or the map drawn anew, or a
// new picture map.
#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "shell/mapprint.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFont;
class QGroupBox;
class QPrinter;
class QPushButton;
class QRadioButton;

namespace nv {

class MapView;

// A titled group of radio buttons with an item index, as the option box uses them.
class RadioGroup : public QWidget {
public:
    RadioGroup(QWidget* parent, const char* name, const QString& title, const QStringList& items,
               Qt::Orientation orientation = Qt::Vertical);
    int ItemIndex() const;
    void SetItemIndex(int i);
    QRadioButton* Item(int i) const;
    QGroupBox* Box() const { return box_; }
    QButtonGroup* Buttons() const { return buttons_; }

private:
    QGroupBox* box_;
    QButtonGroup* buttons_;
};

// Greys a radio group out (caption RGB 128,128,128) or gives it back.
void SetRadioGroupEnabled(RadioGroup* group, bool enabled);

class PrintOptionBox : public QDialog {
public:
    explicit PrintOptionBox(QWidget* parent = nullptr);

    RadioGroup* PrintFormatGroup;       // "quer", "hochkant"
    RadioGroup* PrintModeGroup;         // "Hardcopy", "Neu zeichnen"
    RadioGroup* PrintColorGroup;        // "alle", "S/W"
    RadioGroup* PrintDestinationGroup;  // "Datei (.bmp)", "Datei (.gif)", "Drucker"
    QRadioButton* PrintHdrUTCBtn;
    QRadioButton* PrintHdrGZBtn;
    QCheckBox* PrintHdrTxtBtn;  // "Legende"
    QPushButton* PrinterFontBtn;
    QPushButton* PrintOKBtn;
    QPushButton* PrintCancelBtn;

    // Fills the box from the map print settings; polygonMap tells whether the
    // map is drawn from polygons (only then can the printer draw it anew).
    void PrintMNClick(bool polygonMap);
    void PrintModeGroupClick();
    void PrintDestinationGroupClick();
    void PrinterFontBtnClick();
    // Both buttons: the header options are written back; OK closes with Accepted.
    void PrintOKBtnClick(QAbstractButton* sender);

    // What the user chose for the printer.
    MapPrintChoice Choice() const;

    // The font dialog; replaced in tests. False when cancelled.
    std::function<bool(QFont& font)> chooseFont;

private:
    bool polygonMap_ = true;
};

// Shows the option box; the choice when the user pressed OK, nothing for Cancel.
// The map print settings and header options are updated either way.
std::optional<MapPrintChoice> RunPrintOptionBox(QWidget* parent, bool polygonMap);

// The print button of the main window: the option box for the map on show
// (a picture map cannot be drawn anew), then the hardcopy. Gives what
// ImageCopy gives; empty for Cancel. The caller shows view.image afterwards.
std::string RunMapPrint(QWidget* parent, MapView& view);

// Chooses the printer interactively; tests install their own. False for Cancel.
using PrinterChooser = std::function<bool(QPrinter& printer)>;
PrinterChooser& PrinterDialogHook();

// The hardcopy of the option box's OK button and of the map batch. The "P"
// switch, when given, picks the destination, else the settings do. Gives the
// file written or the printer used; empty when nothing came out. The screen
// map is plotted again afterwards (not when "P" names no destination).
std::string ImageCopy(MapView& view, const MapPrintChoice& choice, bool batch, QWidget* parent = nullptr);

// The map on the printer: the printer dialog (never in a batch run: the
// default printer is taken and the Prompter logs it), orientation and colour
// from the choice. Gives the printer's name, empty when nothing was printed.
std::string PrintMap(MapView& view, const MapPrintChoice& choice, bool batch, QWidget* parent = nullptr);

}  // namespace nv
