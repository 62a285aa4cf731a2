#pragma once
// The settings page of the archives: where the surface, upper-air and
// forecast files lie locally and on the server, locks and updates. At the
// first start it shows only the preset lists.
#include <QWidget>

#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace nv {

struct ProgramSettings;
struct ShellSettings;

class ConfigPathsPage : public QWidget {
public:
    ConfigPathsPage();

    void SetCaptions();
    void Show(const ProgramSettings& p, const ShellSettings& s);
    void Apply(ProgramSettings& p, ShellSettings& s);
    // The first start shows the preset lists alone.
    bool FirstRun() const;
    // The archive patterns from the preset lists (or chosen where a list says so).
    void ApplyPresets(ProgramSettings& p, ShellSettings& s);

    // Why a path of the page cannot go into the settings file (a letter
    // Windows-1252 lacks); empty when every path can.
    std::string Unstorable() const;

    void DataBtnClick(QPushButton* sender);
    void DeleteOldBtnClick();
    void SwirlcastBtnClick();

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
};

}  // namespace nv
