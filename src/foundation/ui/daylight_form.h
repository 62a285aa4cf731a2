#pragma once
// The time-zone settings dialog: edits a copy of a time-zone record.
#include <QDialog>

#include "foundation/dtimezone.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStatusBar;

namespace nv {

class TDayLightForm : public QDialog {
    Q_OBJECT
  public:
    // The help button shows only while the documentation window is available.
    explicit TDayLightForm(const TTimeZone& tz, QWidget* parent = nullptr);

    // The record with the dialog's values.
    TTimeZone Values() const;
    // Text of status panel 0..2.
    QString PanelText(int panel) const;

  public slots:
    void UpdateStatus();

  private:
    TTimeZone tz_;
    QGroupBox* dstBox_ = nullptr;
    QCheckBox* sommerzeitBox_ = nullptr;
    QComboBox* sunday1Box_ = nullptr;
    QComboBox* month1Box_ = nullptr;
    QSpinBox* utc1Edit_ = nullptr;
    QComboBox* sunday2Box_ = nullptr;
    QComboBox* month2Box_ = nullptr;
    QSpinBox* utc2Edit_ = nullptr;
    QGroupBox* timeZoneBox_ = nullptr;
    QDoubleSpinBox* zoneSpin_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* panels_[3] = {};
    QPushButton* helpBtn_ = nullptr;
    QPushButton* closeBtn_ = nullptr;
};

// Runs the dialog on a copy of tz; when confirmed, stores the values into tz
// and writes its INI file. True when confirmed.
bool TZToForm(TTimeZone& tz, QWidget* parent = nullptr);

}  // namespace nv
