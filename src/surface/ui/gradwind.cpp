/*
 * Builds and runs the gradient-wind calculator: six spin boxes take the inputs and five labels
 * show the results, each as a form row whose caption label starts empty and is filled in the
 * current language by SetCaptions. Every spin box change reruns CalcBtnClick, which hands all six
 * values to ComputeGradientWind and writes its optional results as knot texts, with "/" where a
 * result is absent. showEvent sets the captions and then computes, so each showing starts with
 * current texts, and ShowGradientWindForm runs the dialog modally on the stack.
 */
#include "surface/ui/gradwind.h"

#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/numeric.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/cp1252.h"
#include "surface/geowind.h"

namespace nv {

TGradientWindForm::TGradientWindForm(QWidget* parent) : QDialog(parent) {
    setObjectName("GradientWindForm");
    auto* layout = new QFormLayout(this);
    // The value is set before valueChanged is connected, so building the rows triggers no
    // computation while the spin pointers and output labels are still unassigned; each row gets an
    // empty caption label that SetCaptions later finds through labelForField.
    auto spin = [&](const char* name, int lo, int hi, int value, int step) {
        auto* s = ui::Named(new QSpinBox(this), name);
        s->setRange(lo, hi);
        s->setValue(value);
        s->setSingleStep(step);
        layout->addRow(new QLabel(this), s);
        connect(s, &QSpinBox::valueChanged, this, [this] { CalcBtnClick(); });
        return s;
    };
    // Result rows get the same empty caption label, so SetCaptions can treat inputs and results
    // alike.
    auto out = [&](const char* name) {
        auto* l = ui::Named(new QLabel(this), name);
        layout->addRow(new QLabel(this), l);
        return l;
    };
    LatSpin = spin("LatSpin", 1, 90, 45, 1);
    DruckSpin = spin("DruckSpin", 1, 10, 5, 1);
    TempSpin = spin("TempSpin", -40, 40, 10, 1);
    DistSpin = spin("DistSpin", 1, 480, 60, 5);
    MeanPressSpin = spin("MeanPressSpin", 925, 1065, 1015, 10);
    RadiusSpin = spin("RadiusSpin", -25, 25, 0, 1);
    CurveLabel = out("CurveLabel");
    GeoEdit = out("GeoEdit");
    GradEdit = out("GradEdit");
    SeaEdit = out("SeaEdit");
    LandEdit = out("LandEdit");
}

void TGradientWindForm::SetCaptions() {
    setWindowTitle(ui::LangText(6700));
    auto* layout = static_cast<QFormLayout*>(this->layout());
    const struct {
        QWidget* field;
        int text;  // 0: no caption
    } rows[] = {{LatSpin, 6701},   {DruckSpin, 6702}, {TempSpin, 6703}, {DistSpin, 6704},
                {MeanPressSpin, 6705}, {RadiusSpin, 6706}, {CurveLabel, 0}, {GeoEdit, 600},
                {GradEdit, 6700},  {SeaEdit, 6707},  {LandEdit, 6708}};
    // labelForField returns the caption label added with addRow; qobject_cast yields null for a
    // row without one, and that row is skipped.
    for (const auto& r : rows)
        if (auto* label = qobject_cast<QLabel*>(layout->labelForField(r.field)))
            label->setText(r.text ? ui::LangText(r.text) : QString());
}

void TGradientWindForm::CalcBtnClick() {
    const TGradientWind r = ComputeGradientWind(LatSpin->value(), DruckSpin->value(), TempSpin->value(),
                                                DistSpin->value(), MeanPressSpin->value(), RadiusSpin->value());
    // the map's wind tools refuse the same latitudes with the same words
    GeoEdit->setText(r.nearEquator   ? ui::LangText(9340)
                     : r.geostrophic ? QString::fromStdString(Real2Str(*r.geostrophic, 1, 0) + " kt")
                                     : QString("/"));
    // A geostrophic wind without a gradient-wind solution shows text 9602; with neither, "/".
    GradEdit->setText(r.gradient ? QString::fromStdString(Real2Str(*r.gradient, 1, 1) + " kt")
                      : r.geostrophic ? ui::LangText(9602)
                                      : QString("/"));
    // Sea and land winds come as whole knots, so they are printed without decimals.
    auto knots = [](const std::optional<int>& v) { return v ? QString::number(*v) + " kt" : QString("/"); };
    SeaEdit->setText(knots(r.sea));
    LandEdit->setText(knots(r.land));
    // A curved flow is cyclonic or anticyclonic by the sign of its radius.
    const int radius = RadiusSpin->value();
    // A radius of 0 means straight flow and leaves the label empty; -5 selects text 6710, +5
    // selects 6709.
    CurveLabel->setText(radius == 0 ? QString() : platform::FromCp1252(GetLangText(radius < 0 ? 6710 : 6709)));
}

// Captions are set before computing, and both run before the base show, so the dialog appears
// already filled.
void TGradientWindForm::showEvent(QShowEvent* e) {
    SetCaptions();
    CalcBtnClick();
    QDialog::showEvent(e);
}

// No parent: the form lives on this stack frame and exec blocks until it is closed.
void ShowGradientWindForm() {
    TGradientWindForm form;
    form.exec();
}

}  // namespace nv
