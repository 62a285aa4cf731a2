#pragma once
// The settings dialog: its pages edit the program settings; OK takes them
// back, Cancel restores what the dialog changed at once.
#include <QDialog>
#include <memory>
#include <string>

class QAbstractButton;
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
    void FontClick();
    void colorPanelClick(QPushButton* panel);
    void TextStyleBoxClick();
    void ArrowSpinEditExit();
    // The icon file into the label; false when cancelled.
    bool ICNBtnClick();
    void IBMBtnClick();
    void SoundTestBtnClick();
    void WAVCheckBoxClick();
    void IconBtnMouseUp(bool variable);
    void updateFarbundFontBox();
    void LanguageGroupClick();
    void MaxHitMapEditChange();
    void StationNameIndexEditChange();
    void StationNameLengthEditChange();
    void StationAffixBoxClick();
    void WMOBtnClick();
    void PriorityBtnClick();
    void delBtnClick();
    void CliBtnClick();
    void CliImportBtnClick();
    void DataBtnClick(QPushButton* sender);
    void DeleteOldBtnClick();
    void SwirlcastBtnClick();
    void BLNBtnClick();
    // Writes the part of the polygon file that lies in the map to a new polygon file.
    void ZoomSaveBtnClick();
    // The picture size of the size list's item into XSpin and YSpin.
    void GetXYSize(int item);
    // The screen's own size into XSpin and YSpin.
    void vgasizeMouseDown();
    void UpdateBMPListBox();
    // Chooses the folder of the bitmap maps and lists its maps.
    void BMPpathPanelClick();
    void UnSelectMapsBtnClick();

    // Shows the dialog modally on a page; true when it closed with OK.
    bool Execute(QWidget* page);

    QTabWidget* PageControl;
    QWidget *Darstellung, *Stationen, *Dateipfade, *PolygonePage, *BitMapPage;

    // Darstellung
    QGroupBox* FarbundFontBox;
    QLabel* FontSampleLabel;
    QPushButton *FontBtn, *TextColorPanel, *TextBackPanel, *BorderColorPanel, *IconBtn;
    RadioGroup* TextStyleBox;
    QGroupBox* WindFiederBox;
    QSpinBox* WindFiederSpin;
    QGroupBox* ArrowBox;
    QPushButton *ArrowBorder, *ArrowFill;
    QSpinBox* ArrowSpinEdit;
    QGroupBox* BoenGroup;
    QCheckBox *GustNilBox, *GustSchwellBox;
    RadioGroup *CeilingCoverGroup, *HscaleGroup, *LanguageGroup, *GaforGroup;
    QGroupBox *SichtGroup, *TemperaturGroup, *WAVGroup, *IconBox, *TempPreviewGroup, *DiagramGroupBox;
    QCheckBox *NormVisBox, *TempSignBox, *WAVCheckBox;
    QPushButton *SoundTestBtn, *ICNBtn, *IBMBtn, *UpperWindColorPanel;
    QLabel *ICNLabel, *IBMLabel;
    QSpinBox *TempPreviewSpin, *DiagramSpin;

    // Stationen
    QGroupBox *HitListGroup, *GroupBox5, *TimeSeriesGroup, *WMOPathGroup, *PriorityBox, *CliGroup;
    QSpinBox *MaxHitMapEdit, *MaxHitTabEdit, *StationNameLengthEdit, *StationNameIndexEdit;
    QCheckBox* StationAffixBox;
    QSpinBox *TimeSeriesPastSpin, *TimeSeriesFutureSpin;
    RadioGroup* TimeSeriesDirGroup;
    QPushButton *WMOBtn, *PriorityBtn, *delBtn, *CliBtn, *CliImportBtn;
    QLabel *WMOLabel, *PriorityLabel, *CliLabel;

    // Dateipfade
    QGroupBox* DefaultSettingsGroup;
    QComboBox *DCBPathSelectList, *TLPPathSelectList;
    QWidget* PfadEinstellungsPanel;
    QGroupBox *SynopBox, *TempBox, *FCSBox, *FCTBox, *ServerGroup, *SwirlcastBox;
    QPushButton *DCBBtn, *DCBServerBtn, *TLPBtn, *TLPServerBtn, *FCSBtn, *FCSServerBtn, *FCTBtn, *FCTServerBtn;
    QLineEdit *DCBFileEdit, *DCBServerEdit, *TLPFileEdit, *TLPServerEdit, *FCSFileEdit, *FCSServerEdit,
        *FCTFileEdit, *FCTServerEdit;
    QCheckBox* DCBnodubBox;
    QSpinBox *LockAgeSpin, *AutoUpdateSpin, *DeleteTimeBox;
    QPushButton *DeleteOldBtn, *SwirlcastBtn;

    // PolygonePage
    QPushButton *BLNBtn, *ZoomSaveBtn;
    QLabel* BLNLabel;
    QCheckBox *UseMapLimitsBox, *AutoZoomBox, *RiversBox, *BordersBox, *Borders2Box, *Borders3Box, *ThickLinesBox,
        *TickmarksBox;
    QComboBox* BitmapSizeBox;
    // Colours of the polygon map for the two colour modes (past terms, current and
    // future ones): ground, coast, rivers, three kinds of borders, tick marks.
    QPushButton* PalettePanels[2][7];
    QSpinBox *XSpin, *YSpin;
    QLabel* vgasize;  // the screen size

    // BitMapPage
    QListWidget* BMPListBox;
    QLabel* BMPPathPanel;
    QPushButton* UnSelectMapsBtn;

    QGroupBox* SaveGroup;
    QCheckBox *AutoSaveBox, *ExitSaveBox;
    QPushButton *OKBtn, *CancelBtn, *HelpBtn;

private:
    struct Snapshot;
    void TakeSnapshot();
    void RestoreSnapshot();
    void SetCaptions();
    void ShowColour(QPushButton* panel, unsigned rgb);
    std::unique_ptr<Snapshot> snapshot_;
    bool firstRun_ = false;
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
