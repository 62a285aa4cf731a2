#include "surface/ui/gradwind.h"

#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

#include "foundation/dstring.h"
#include "surface/geowind.h"

namespace nv {

TGradientWindForm::TGradientWindForm(QWidget* parent) : QDialog(parent) {
    setObjectName("GradientWindForm");
    setWindowTitle("Gradient Wind");
    auto* layout = new QFormLayout(this);
    auto spin = [&](const char* name, const char* caption, int lo, int hi, int value, int step) {
        auto* s = new QSpinBox(this);
        s->setObjectName(name);
        s->setRange(lo, hi);
        s->setValue(value);
        s->setSingleStep(step);
        layout->addRow(QString::fromUtf8(caption), s);
        connect(s, &QSpinBox::valueChanged, this, [this] { CalcBtnClick(); });
        return s;
    };
    auto out = [&](const char* name, const char* caption) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        layout->addRow(QString::fromUtf8(caption), l);
        return l;
    };
    LatSpin = spin("LatSpin", "Breite [°]", 1, 90, 45, 1);
    DruckSpin = spin("DruckSpin", "Druckdifferenz [hPa]", 1, 10, 5, 1);
    TempSpin = spin("TempSpin", "mittl. Temperatur [°C]", -40, 40, 10, 1);
    DistSpin = spin("DistSpin", "Distanz [nm]", 1, 480, 60, 5);
    MeanPressSpin = spin("MeanPressSpin", "mittl. Druck [hPa]", 925, 1065, 1015, 10);
    RadiusSpin = spin("RadiusSpin", "Krümmungsradius [°]", -25, 25, 0, 1);
    CurveLabel = out("CurveLabel", "");
    GeoEdit = out("GeoEdit", "Geostrophischer Wind");
    GradEdit = out("GradEdit", "Gradient Wind");
    SeaEdit = out("SeaEdit", "10 m über See");
    LandEdit = out("LandEdit", "10 m über Land");
}

void TGradientWindForm::CalcBtnClick() {
    const TGradientWind r = ComputeGradientWind(LatSpin->value(), DruckSpin->value(), TempSpin->value(),
                                                DistSpin->value(), MeanPressSpin->value(), RadiusSpin->value());
    GeoEdit->setText(QString::fromStdString(Real2Str(r.geostrophic, 1, 0) + " kt"));
    GradEdit->setText(r.gradient == 0.0 ? QString("nan") : QString::fromStdString(Real2Str(r.gradient, 1, 1) + " kt"));
    SeaEdit->setText(QString::number(r.sea) + " kt");
    LandEdit->setText(QString::number(r.land) + " kt");
    CurveLabel->setText(QString::fromStdString(r.curvature));
}

void TGradientWindForm::showEvent(QShowEvent* e) {
    CalcBtnClick();
    QDialog::showEvent(e);
}

void ShowGradientWindForm() {
    TGradientWindForm form;
    form.exec();
}

}  // namespace nv
