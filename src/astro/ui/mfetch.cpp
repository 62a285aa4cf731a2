/*
 * Shows what WindSeaTexts gives for a wind speed in knots, a duration in hours and a fetch in
 * kilometres, in two read-only fields. Any change of the three spin boxes runs WindSpinChange,
 * which recomputes and adapts the fetch step through FetchStep from the old and new fetch. Showing
 * the window refreshes the language texts and seeds the old fetch. FetchForm hands out one window,
 * created on first use.
 */
#include "astro/ui/mfetch.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "astro/windcalc.h"
#include "foundation/dlingua.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/cp1252.h"

namespace nv {

using ui::LangText;

// Qt::Window makes this widget a top-level window even when it has a parent.
TFetchForm::TFetchForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("FetchForm");
    setWindowTitle(LangText(1723));
    auto* layout = new QFormLayout(this);
    auto spin = [&](const char* name, int lo, int hi, int value, int step) {
        auto* s = ui::Named(new QSpinBox(this), name);
        s->setRange(lo, hi);
        s->setValue(value);
        s->setSingleStep(step);
        return s;
    };
    auto label = [&](const char* name) { return ui::Named(new QLabel(this), name); };
    WindSpin = spin("WindSpin", 0, 60, 20, 1);
    WinddauerSpin = spin("WinddauerSpin", 0, 96, 12, 6);
    FetchSpin = spin("FetchSpin", 0, 4000, 100, 5);
    WindSpin->setSuffix(" kt");
    WinddauerSpin->setSuffix(" h");
    FetchSpin->setSuffix(" km");
    WHedit = new QLineEdit(this);
    WHedit->setObjectName("WHedit");
    WHedit->setReadOnly(true);
    WPedit = new QLineEdit(this);
    WPedit->setObjectName("WPedit");
    WPedit->setReadOnly(true);
    Label1 = label("Label1");
    Label2 = label("Label2");
    Label3 = label("Label3");
    Label4 = label("Label4");
    Label5 = label("Label5");
    Label6 = label("Label6");
    layout->addRow(Label1, WindSpin);
    layout->addRow(Label3, WinddauerSpin);
    layout->addRow(Label2, FetchSpin);
    layout->addRow(Label6);
    layout->addRow(Label4, WHedit);
    layout->addRow(Label5, WPedit);
    for (QSpinBox* s : {WindSpin, WinddauerSpin, FetchSpin})
        connect(s, &QSpinBox::valueChanged, this, [this] { WindSpinChange(); });
}

void TFetchForm::SetFF(int speedKt) { WindSpin->setValue(speedKt); }

void TFetchForm::FormShow() {
    ApplyLanguage();
    // The first recomputation therefore compares the fetch with itself.
    previousFetch_ = FetchSpin->value();
    WindSpinChange();
}

void TFetchForm::ApplyLanguage() {
    Label1->setText(LangText(1724));
    Label2->setText(LangText(1725));
    Label3->setText(LangText(1726));
    Label4->setText(LangText(1727));
    Label5->setText(LangText(1728));
    Label6->setText(LangText(1729) + " :");
    setWindowTitle(LangText(1723));
}

void TFetchForm::WindSpinChange() {
    if (busy_) return;  // setting the fetch floor below calls back
    busy_ = true;
    // 0 km lies outside the tables: the floor comes before the computation.
    if (FetchSpin->value() <= 0) FetchSpin->setValue(5);
    const int v = FetchSpin->value();
    std::string h, p;
    WindSeaTexts(v, WinddauerSpin->value(), WindSpin->value(), h, p);
    WHedit->setText(platform::FromCp1252(h));
    WPedit->setText(platform::FromCp1252(p));
    // setSingleStep emits no signal. For example, a fetch set to 0 is raised to 5, and the nested
    // call that raise triggers returns at busy_. The texts are then computed for 5 km, and 5
    // becomes the old fetch for the next step.
    FetchSpin->setSingleStep(FetchStep(v, previousFetch_));
    previousFetch_ = v;
    busy_ = false;
}

void TFetchForm::showEvent(QShowEvent* e) {
    FormShow();
    QWidget::showEvent(e);
}

TFetchForm& FetchForm() {
    // Created on the first call with no parent and never deleted, so the window and its values
    // last for the program's run.
    static TFetchForm* form = new TFetchForm;
    return *form;
}

}  // namespace nv
