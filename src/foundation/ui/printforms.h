#pragma once
// The print-setting dialogs and printing through QPrinter.
#include <QDialog>
#include <QImage>
#include <QPageLayout>
#include <QString>
#include <string>
#include <vector>

#include "foundation/dprint.h"

class QPrinter;
class QRadioButton;
class QCheckBox;
class QSpinBox;
class QLabel;
class QPushButton;
class QButtonGroup;

namespace nv {

// Settings of picture prints.
class TPrintForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrintForm(const TPrintSettings& s, QWidget* parent = nullptr);
    // The record with the values of the controls.
    void ApplyTo(TPrintSettings& s) const;

    QButtonGroup* OrientationGroup;
    QCheckBox* BlackWhiteBtn;
    QSpinBox* sizeedit;
    QCheckBox* vcenterbox;
    QCheckBox* hcenterbox;
    QCheckBox* DialogCheckBox;
};

// Settings of text prints.
class TTextPrintForm : public QDialog {
    Q_OBJECT
public:
    explicit TTextPrintForm(const TPrintSettings& s, QWidget* parent = nullptr);
    void ApplyTo(TPrintSettings& s) const;
    void SetFont(const std::string& name, int size, const FontStyle& style);

    QButtonGroup* OrientationGroup;
    QPushButton* FontPanel;
    QCheckBox* DialogCheckBox;

private:
    std::string fontName_;
    int fontSize_;
    FontStyle fontStyle_;
};

struct PrintDialogResult {
    int result = 0;  // 2 = cancelled
    int orientation = 1;
    int mono = -1;
    int hcenter = -1;
    int vcenter = -1;
    double relativeSize = -1;
};

struct TextPrintDialogResult {
    int result = 0;  // 2 = cancelled
    int orientation = 1;
    std::string fontName;
    int fontSize = 10;
    FontStyle fontStyle;
};

// Runs the picture settings on the graphics record; the platform's print dialog
// follows when a printer is given and the run is interactive.
PrintDialogResult ShowPrintDialog(bool force, QPrinter* printer = nullptr);
TextPrintDialogResult ShowTextPrintDialog(bool force, QPrinter* printer = nullptr);

// Prints a picture stretched to relativeSize of the page width (1 when unset),
// the height in proportion to the client area, centred as asked.
bool PrintImage(QPrinter& printer, const QImage& page, const TPrintSettings& s, QSize clientArea);
// How printed lines fit the page: the orientation set on the printer and the
// font size; cut when even the smallest readable size is wider than the page.
struct PrintFit {
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double pointSize = 10;
    bool cut = false;
};
PrintFit FitLinesToPage(QPrinter& printer, const std::vector<QString>& lines, const TPrintSettings& s);
// Prints lines in the settings' font, each preceded by four blanks, trailing blanks removed;
// a text wider than the page is printed smaller or turned (see FitLinesToPage).
bool PrintLines(QPrinter& printer, const std::vector<std::string>& lines, const TPrintSettings& s);

// Name of the current printer; false (and the last printer chosen) when there is none.
bool CurrentPrinterName(std::string& name);
// Writes "printers.lst" in the home directory; returns the text shown for the "printer" switch.
std::string WritePrintersList();

}  // namespace nv
