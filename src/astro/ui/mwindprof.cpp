/*
 * Builds the wind-profile window and recomputes its table whenever an input changes. Every text
 * edit, spin change, combo change and radio toggle ends in HEditChange. HEditChange parses the
 * speed, converts it to knots by the checked unit, reads the height, surface class and
 * stratification, and fills the read-only memo from WindProfileLines. ShowWindProfileForm sets the
 * knots button, the speed and the caption, then shows the window. showEvent runs FormShow, which
 * resets the surface class and, through ApplyLanguage, recaptions the controls and recomputes.
 * Closing clears caption, so a later plain show takes the language's own title.
 */
#include "astro/ui/mwindprof.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "astro/windcalc.h"
#include "foundation/dlingua.h"
#include "foundation/meteor.h"
#include "foundation/numeric.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/cp1252.h"

namespace nv {

using ui::LangText;

TWindProfilForm::TWindProfilForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("WindProfilForm");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    UEdit = new QLineEdit("20", this);
    UEdit->setObjectName("UEdit");
    top->addWidget(UEdit);
    auto* units = new QButtonGroup(this);
    // Makes a named radio button and adds it to the exclusive group g and to the layout into. The
    // stratification buttons get empty captions here; ApplyLanguage fills them in.
    auto radio = [&](QButtonGroup* g, const char* name, const char* text, QBoxLayout* into) {
        auto* b = ui::Named(new QRadioButton(text, this), name);
        g->addButton(b);
        into->addWidget(b);
        return b;
    };
    kmbtn = radio(units, "kmbtn", "km/h", top);
    msbtn = radio(units, "msbtn", "m/s", top);
    ktBtn = radio(units, "ktBtn", "kt", top);
    mlbtn = radio(units, "mlbtn", "mph", top);
    kmbtn->setChecked(true);
    layout->addLayout(top);

    auto* mid = new QHBoxLayout;
    HEdit = new QSpinBox(this);
    HEdit->setObjectName("HEdit");
    // The spin value goes to WindProfileLines as the reference height zr, 5 to 100 m.
    HEdit->setRange(5, 100);
    HEdit->setValue(10);
    HEdit->setSuffix(" m");
    mid->addWidget(HEdit);
    ZnullBox = new QComboBox(this);
    ZnullBox->setObjectName("ZnullBox");
    // The combo index is passed on as the surface class index, so items must stay in class order,
    // matching the roughness table in windcalc.cpp.
    for (int i = 0; i < kSurfaceClassCount; ++i) ZnullBox->addItem(LangText(1712 + i));
    // Index 5 is the starting class; FormShow selects it again on every show, so an earlier choice
    // does not survive closing and reopening.
    ZnullBox->setCurrentIndex(5);
    mid->addWidget(ZnullBox);
    auto* strat = new QButtonGroup(this);
    StabilBtn = radio(strat, "StabilBtn", "", mid);
    NeutralBtn = radio(strat, "NeutralBtn", "", mid);
    LabilBtn = radio(strat, "LabilBtn", "", mid);
    NeutralBtn->setChecked(true);
    layout->addLayout(mid);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setReadOnly(true);
    Memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo->setMinimumSize(420, 260);
    layout->addWidget(Memo);
    CloseBtn = new QPushButton("OK", this);
    CloseBtn->setObjectName("CloseBtn");
    layout->addWidget(CloseBtn, 0, Qt::AlignRight);

    // The lambdas drop the signal arguments; every change leads to the same full recomputation.
    connect(UEdit, &QLineEdit::textChanged, this, [this] { HEditChange(); });
    connect(HEdit, &QSpinBox::valueChanged, this, [this] { HEditChange(); });
    connect(ZnullBox, &QComboBox::currentIndexChanged, this, [this] { HEditChange(); });
    for (QRadioButton* b : {kmbtn, msbtn, ktBtn, mlbtn, StabilBtn, NeutralBtn, LabilBtn})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // toggled also fires for the button that loses its check. Reacting only to the one
            // turned on computes the table once per switch, not twice.
            if (on) HEditChange();
        });
    connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);
}

void TWindProfilForm::HEditChange() {
    Memo->clear();
    double v = 0.0;
    // Text that does not parse, is not finite or exceeds 1e6 in magnitude is echoed after a
    // question mark instead of a table.
    if (!ParseTypedNumber(platform::ToCp1252(UEdit->text()), v) || !std::isfinite(v) || std::fabs(v) > 1e6) {
        Memo->setPlainText("? " + UEdit->text());
        return;
    }
    if (v < 0) {
        Memo->setPlainText(LangText(9600));
        return;
    }
    // The speed becomes an int before the unit conversion, so decimals typed in any unit are lost;
    // the knot conversions take and return int.
    const int n = RoundHalfEven(v, 0);
    int kt = n;
    if (kmbtn->isChecked()) kt = KmhToKt(n);
    else if (msbtn->isChecked()) kt = MpsToKt(n);
    else if (mlbtn->isChecked()) kt = MphToKt(n);
    const int s = StabilBtn->isChecked() ? 1 : (LabilBtn->isChecked() ? -1 : 0);
    std::vector<std::string> lines;
    // On a false return the fresh vector stays empty and the memo shows the error text instead.
    if (!WindProfileLines(lines, kt, HEdit->value(), ZnullBox->currentIndex(), s)) {
        Memo->setPlainText(LangText(9601));
        return;
    }
    QStringList out;
    // WindProfileLines builds CP1252 text; each line is converted back for display.
    for (const std::string& l : lines) out << platform::FromCp1252(l);
    Memo->setPlainText(out.join('\n'));
}

void TWindProfilForm::FormShow() {
    ZnullBox->setCurrentIndex(5);
    ApplyLanguage();
}

void TWindProfilForm::ApplyLanguage() {
    // Bounding by count() keeps the loop inside the combo should it hold fewer items than classes.
    for (int i = 0; i < kSurfaceClassCount && i < ZnullBox->count(); ++i)
        ZnullBox->setItemText(i, LangText(1712 + i));
    StabilBtn->setText(LangText(7405));
    NeutralBtn->setText(LangText(7406));
    LabilBtn->setText(LangText(7407));
    // A station's name stays; the window's own title follows the language.
    setWindowTitle(caption.empty() ? LangText(1722) : platform::FromCp1252(caption));
    // Recomputing also rebuilds the table's heading line, which WindProfileLines takes from the
    // current language.
    HEditChange();
}

// With caption empty, ApplyLanguage falls back to the window's own title at the next show.
void TWindProfilForm::FormClose() { caption.clear(); }

void TWindProfilForm::showEvent(QShowEvent* e) {
    FormShow();
    QWidget::showEvent(e);
}

void TWindProfilForm::closeEvent(QCloseEvent* e) {
    FormClose();
    QWidget::closeEvent(e);
}

TWindProfilForm& WindProfilForm() {
    // Created on the first call and kept for the run. It has no parent, so it is a top-level
    // window.
    static TWindProfilForm* form = new TWindProfilForm;
    return *form;
}

void ShowWindProfileForm(int speedKt, const std::string& caption) {
    TWindProfilForm& f = WindProfilForm();
    // Checking kt first makes the speed that follows read as knots; both this toggle and the text
    // change recompute the table.
    f.ktBtn->setChecked(true);
    f.UEdit->setText(QString::number(speedKt));
    f.caption = caption;
    // Set here as well because show() on a window that is already visible sends no show event.
    // When a show event does come, ApplyLanguage keeps the title because caption is set.
    f.setWindowTitle(platform::FromCp1252(caption));
    f.show();
    f.raise();
}

}  // namespace nv
