#pragma once
// The window's controls around the map: the speed-button column, the configuration
// letters and the unit, reference, period and level panels above the map, the status
// bar; and the button rules that decide which of them show.
#include <QObject>
#include <QString>

class QToolButton;
class QWidget;

namespace nv {

class TMetViewForm;
struct ButtonInputs;

// A button of the window's panels.
QToolButton* Tool(QWidget* parent, const char* name, const QString& text, bool checkable = false);

// The button-rule inputs as the current map, term and settings give them.
ButtonInputs CurrentButtonInputs();

// The file the GTS statistics read; its presence offers the GTS item.
inline constexpr const char* kGtsRangeFile = "wmo\\block.lst";

class ButtonPanels : public QObject {
    Q_OBJECT
public:
    explicit ButtonPanels(TMetViewForm& window) : w_(window) {}

    // The controls of the window, in their order (the unit panels among them).
    void Build();
    // Which controls are visible, enabled and down, from the button rules.
    void InitButtons();
    // A unit, reference or period button (by its row of the button table):
    // the setting, then the map parameter it belongs to and a refresh.
    void UnitButtonClick(const char* button);
    // Sets the unit and period buttons from the settings through their clicks.
    void SetUnitButtons();
    // Switches to a configuration: from the panel its file A-D, from the
    // favourites window the settings file it chose; then the whole first show.
    void ConfigPanelClick(bool fromPanel);
    // The unit buttons are being set from the settings: their clicks refresh nothing.
    bool SettingUp() const { return settingUp_; }

    int SoilDepth = 5;  // cm

private:
    void BuildUnitPanels();
    TMetViewForm& w_;
    bool settingUp_ = false;
};

}  // namespace nv
