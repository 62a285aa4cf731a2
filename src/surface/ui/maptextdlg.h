#pragma once
// The map label dialog: text, font, alignment and background of one label.
#include <QDialog>

#include "surface/maplabels.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace nv {

class TMapTextDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMapTextDlg(TTextList& entry, QWidget* parent = nullptr);
    // Copies the controls into the working entry.
    void Apply();

    QGroupBox *TextGroup, *AlignGroup, *BackGroup;
    QLineEdit* TextEdit;
    QPushButton *FontBtn, *ColorBtn, *OKBtn, *CancelBtn;
    QRadioButton *TransparentBtn, *FarbigBtn;
    QButtonGroup* Align;

private:
    void ShowFont();
    TTextList& entry_;
};

// Sets this library's windows into the seams of its core, once at start-up of an
// interactive run: the label dialog for EditMapLabel.
void InstallSurfaceWindows();

}  // namespace nv
