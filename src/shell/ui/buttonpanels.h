#pragma once
// The window's controls around the map: the speed-button column, the configuration
// letters and the unit, reference, period and level panels above the map, the status
// bar; the clicks of the unit buttons, and the button rules set on the window's controls.
#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QMainWindow;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;

namespace nv {

class RadioGroup;
struct ButtonInputs;
struct ButtonRules;
struct PeriodChoice;

// A button of the window's panels.
QToolButton* Tool(QWidget* parent, const char* name, const QString& text, bool checkable = false);

// The button-rule inputs as the current map, term and settings give them.
ButtonInputs CurrentButtonInputs();

// The controls of a window that the rules name (widgets and actions, by object name):
// visible, enabled and down as the rules say. Controls the window does not have are left out.
void ApplyButtonRules(const QObject& window, const ButtonRules& rules);

// The file the GTS statistics read; its presence offers the GTS item.
inline constexpr const char* kGtsRangeFile = "wmo\\block.lst";

// The controls the panels are made of, named as the rest of the program knows them.
struct PanelControls {
    QWidget* SpeedButtonPanel = nullptr;
    QToolButton *NowBtn = nullptr, *decTimeBtn = nullptr, *incTimeBtn = nullptr;
    QPushButton* TimeStepPanel = nullptr;
    QToolButton *SynopBtn = nullptr, *TempBtn = nullptr, *KlimaBtn = nullptr;
    QToolButton *ZoomInBtn = nullptr, *ZoomOutBtn = nullptr, *AutoZoomBtn = nullptr, *DiskSpaceBtn = nullptr;
    QToolButton *HelpBtn = nullptr, *SettingsBtn = nullptr;
    QToolButton *HiBtn = nullptr, *LoBtn = nullptr, *HitListBtn = nullptr;
    // The map: its picture in a scroll box, the zoom rectangle over it, and the
    // invisible edit that holds the keyboard focus for the map's keys.
    QScrollArea* ScrollBox = nullptr;
    QLabel* Image = nullptr;
    QWidget* SelectionOverlay = nullptr;
    QLineEdit* InvisibleEdit = nullptr;
    // Configurations A-D, and the panels of unit, reference and period buttons
    // above the map, shown while their parameter is.
    RadioGroup* ConfigPanel = nullptr;
    QWidget* TopPanel = nullptr;
    QWidget *WindRefPanel = nullptr, *SSDRefPanel = nullptr, *BOTPanel = nullptr, *SigWxPanel = nullptr,
            *QFFPanel = nullptr, *RRRpanel = nullptr, *WindUnitPanel = nullptr, *TempUnitPanel = nullptr,
            *PrecipUnitPanel = nullptr, *VisUnitPanel = nullptr, *TmaxPanel = nullptr;
    QWidget *GLevelPanel = nullptr, *UpperWindPanel = nullptr, *HeightUnitPanel = nullptr;
    // The status bar.
    QPushButton* TERMINPanel = nullptr;
    QLabel *TimePanel = nullptr, *OBSCountPanel = nullptr, *SpeciPanel = nullptr, *CursorPanel = nullptr;
    QProgressBar *Gauge = nullptr, *updategauge = nullptr;
};

class ButtonPanels : public QObject {
    Q_OBJECT
public:
    // What the unit panels ask of the window.
    class Host {
    public:
        virtual ~Host() = default;
        virtual void SelectMapParameter(int code) = 0;
        virtual void RefreshMap() = 0;
        // The level, upper-wind and height-unit buttons of the upper-air map.
        virtual void GeoPotBtnClick(const char* button) = 0;
        virtual void FF300btnClick(const char* button) = 0;
        virtual void MeterBtnClick(const char* button) = 0;
    };

    ButtonPanels(QMainWindow& window, PanelControls& controls, Host& host)
        : window_(window), c_(controls), host_(host) {}

    // The controls, in their order (the unit panels among them); the map's picture,
    // its edit and the term buttons report their events to the window.
    void Build();
    // A unit, reference or period button (by its row of the button table):
    // the setting, then the map parameter it belongs to and a refresh.
    void UnitButtonClick(const char* button);
    // Sets the unit and period buttons from the settings through their clicks.
    void SetUnitButtons();
    // The unit buttons are being set from the settings: their clicks refresh nothing.
    bool SettingUp() const { return settingUp_; }
    // The periods the parameter items read.
    PeriodChoice Periods() const;

    int SoilDepth = 5;  // cm

private:
    void BuildUnitPanels();
    QMainWindow& window_;
    PanelControls& c_;
    Host& host_;
    bool settingUp_ = false;
};

}  // namespace nv
