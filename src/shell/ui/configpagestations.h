#pragma once
// The settings page of station lists and names: hit list lengths, how names
// are shortened, time series spans, the station, priority and climate files.
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace nv {

class RadioGroup;
struct ProgramSettings;
struct ShellSettings;

class ConfigStationsPage : public QWidget {
public:
    ConfigStationsPage();

    void SetCaptions();
    void Show(const ProgramSettings& p, const ShellSettings& s);
    void Apply(ProgramSettings& p, ShellSettings& s);

    // Hit lists and station names take effect at once (Cancel restores them).
    void MaxHitMapEditChange();
    void StationNameIndexEditChange();
    void StationNameLengthEditChange();
    void StationAffixBoxClick();
    void WMOBtnClick();
    void PriorityBtnClick();
    void delBtnClick();
    void CliBtnClick();
    void CliImportBtnClick();

    QGroupBox *HitListGroup, *GroupBox5, *TimeSeriesGroup, *WMOPathGroup, *PriorityBox, *CliGroup;
    QSpinBox *MaxHitMapEdit, *MaxHitTabEdit, *StationNameLengthEdit, *StationNameIndexEdit;
    QCheckBox* StationAffixBox;
    QSpinBox *TimeSeriesPastSpin, *TimeSeriesFutureSpin;
    RadioGroup* TimeSeriesDirGroup;
    QPushButton *WMOBtn, *PriorityBtn, *delBtn, *CliBtn, *CliImportBtn;
    QLabel *WMOLabel, *PriorityLabel, *CliLabel;
};

}  // namespace nv
