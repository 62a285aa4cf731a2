#pragma once
// The gradient-wind calculator window.
#include <QDialog>

class QLabel;
class QSpinBox;

namespace nv {

class TGradientWindForm : public QDialog {
    Q_OBJECT
public:
    explicit TGradientWindForm(QWidget* parent = nullptr);
    void CalcBtnClick();
    // Window title and row captions in the current language.
    void SetCaptions();

    QSpinBox *LatSpin, *DruckSpin, *TempSpin, *DistSpin, *MeanPressSpin, *RadiusSpin;
    QLabel *GeoEdit, *GradEdit, *SeaEdit, *LandEdit, *CurveLabel;

protected:
    void showEvent(QShowEvent* e) override;
};

// Shows the calculator modally.
void ShowGradientWindForm();

}  // namespace nv
