#pragma once
// The settings dialog: its pages edit the program settings; OK takes them
// back, Cancel restores what the dialog changed at once. Each page is its own
// widget (configpage*.h); the controls others reach are named here too.
#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace nv {

class ConfigBitmapPage;
class ConfigDisplayPage;
class ConfigPathsPage;
class ConfigPolygonPage;
class ConfigStationsPage;
class RadioGroup;

class TConfigDlg : public QDialog {
public:
    explicit TConfigDlg(QWidget* parent = nullptr);
    ~TConfigDlg() override;

    void FormCreate();
    void FormShow();
    // Takes the controls back into the settings; false when the dialog stays open.
    bool OKBtnClick();
    void CancelBtnClick();
    void HelpBtnClick();
    // The icon file into the label; false when cancelled.
    bool ICNBtnClick();
    void DataBtnClick(QPushButton* sender);
    void SwirlcastBtnClick();
    // The picture size of the size list's item into XSpin and YSpin.
    void GetXYSize(int item);
    void UnSelectMapsBtnClick();

    // Shows the dialog modally on a page; true when it closed with OK.
    bool Execute(QWidget* page);

    QTabWidget* PageControl;
    QWidget *Darstellung, *Stationen, *Dateipfade, *PolygonePage, *BitMapPage;

    // Darstellung
    QSpinBox* WindFiederSpin;
    RadioGroup *CeilingCoverGroup, *HscaleGroup, *LanguageGroup, *GaforGroup;
    QGroupBox *WAVGroup, *IconBox;
    QLabel* ICNLabel;
    // Stationen
    QSpinBox *MaxHitMapEdit, *StationNameLengthEdit;
    // Dateipfade
    QComboBox *DCBPathSelectList, *TLPPathSelectList;
    QWidget* PfadEinstellungsPanel;
    QGroupBox* FCSBox;
    QPushButton *DCBBtn, *TLPBtn;
    QLineEdit *DCBFileEdit, *DCBServerEdit, *TLPFileEdit, *TLPServerEdit, *FCSServerEdit;
    QSpinBox* LockAgeSpin;
    // PolygonePage
    QPushButton* ZoomSaveBtn;
    QComboBox* BitmapSizeBox;
    QPushButton* (*PalettePanels)[7];  // [colour mode][row], see ConfigPolygonPage
    QSpinBox *XSpin, *YSpin;
    QLabel* vgasize;
    // BitMapPage
    QListWidget* BMPListBox;
    QLabel* BMPPathPanel;

    QGroupBox* SaveGroup;
    QCheckBox *AutoSaveBox, *ExitSaveBox;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

private:
    struct Snapshot;
    void TakeSnapshot();
    void RestoreSnapshot();
    void SetCaptions();
    ConfigDisplayPage* display_;
    ConfigStationsPage* stations_;
    ConfigPathsPage* paths_;
    ConfigPolygonPage* polygon_;
    ConfigBitmapPage* bitmap_;
    std::unique_ptr<Snapshot> snapshot_;
};

// The dialog of the run, created once; null before InstallConfigDialog.
TConfigDlg* ConfigDlg();
// Creates the dialog of the run.
void InstallConfigDialog(QWidget* parent);
// Removes the dialog (tests, program end).
void RemoveConfigDialog();
// The first start: the paths page with the preset lists, then the map page; true
// when either closed with OK. False without the dialog or a person to answer.
bool FirstStartDialog();

// The dialog on the page of the current map kind; with chooseDirectory and no
// picture map the boundary folder is asked for instead. autosave follows the
// dialog's box. True for OK (or a chosen folder).
bool SelectMapPage(bool chooseDirectory);

}  // namespace nv
