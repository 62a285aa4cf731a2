/*
 * Builds the time-zone dialog over a copy of a time-zone record. Its fields are the
 * daylight-saving switch, the begin and end rule (which Sunday, which month, UTC hour) and the
 * zone offset in hours. Every edit calls UpdateStatus, which rebuilds a record from the widgets
 * through Values and shows the current local and UTC clock times. TZToForm runs the dialog
 * modally, copies the values back only on OK, and then writes the INI file. A failed write is
 * reported but still counts as confirmed.
 */
#include "foundation/ui/daylight_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include "foundation/dlingua.h"
#include "foundation/numeric.h"
#include "foundation/shellservices.h"
#include "foundation/ui/numberspinbox.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/cp1252.h"
#include "platform/prompter.h"

namespace nv {

namespace {

using ui::LangText;

// Hour field showing two digits ("03").
class HourSpinBox final : public QSpinBox {
  public:
    using QSpinBox::QSpinBox;

  protected:
    // Pads the value to two digits with a leading zero, so 3 shows as "03".
    QString textFromValue(int value) const override {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    }
};

// Builds the five Sunday choices from language texts 1457 to 1461; item index 0..4 stands for
// values 1..5.
QComboBox* SundayBox(QWidget* parent, const char* name, int value) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (int n = 1457; n <= 1461; ++n) box->addItem(LangText(n));
    // Values outside 1..5 are clamped before the shift to a zero-based index, so 0 selects the
    // first item and 9 the last.
    box->setCurrentIndex(std::clamp(value, 1, 5) - 1);
    return box;
}

QComboBox* MonthBox(QWidget* parent, const char* name, int value) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    // Month names come from MonthName in CP1252 and are converted for display; index m - 1 holds
    // month m.
    for (int m = 1; m <= 12; ++m) box->addItem(platform::FromCp1252(MonthName(m, 0, 0)));
    // Out-of-range months are clamped to 1..12 in the same way, so Values() can only return months
    // 1..12.
    box->setCurrentIndex(std::clamp(value, 1, 12) - 1);
    return box;
}

QSpinBox* HourEdit(QWidget* parent, const char* name, int value) {
    auto* edit = new HourSpinBox(parent);
    edit->setObjectName(name);
    // The range is set before the value, so an hour outside 0..23 is clamped by the spin box
    // rather than kept.
    edit->setRange(0, 23);
    edit->setValue(value);
    return edit;
}

}  // namespace

// The dialog keeps its own copy of tz in tz_, so the fields it has no widget for pass through
// Values unchanged.
TDayLightForm::TDayLightForm(const TTimeZone& tz, QWidget* parent) : QDialog(parent), tz_(tz) {
    setObjectName("DayLightForm");
    setWindowTitle(" " + platform::FromCp1252(SystemZoneName()));

    dstBox_ = new QGroupBox(LangText(1447), this);
    dstBox_->setObjectName("DSTBox");
    sommerzeitBox_ = new QCheckBox(LangText(1448), dstBox_);
    sommerzeitBox_->setObjectName("SommerzeitBox");
    sommerzeitBox_->setChecked(tz.daylightSaving);
    sunday1Box_ = SundayBox(dstBox_, "Sunday1Box", tz.beginSunday);
    month1Box_ = MonthBox(dstBox_, "Month1Box", tz.beginMonth);
    utc1Edit_ = HourEdit(dstBox_, "UTC1Edit", tz.beginHour);
    sunday2Box_ = SundayBox(dstBox_, "Sunday2Box", tz.endSunday);
    month2Box_ = MonthBox(dstBox_, "Month2Box", tz.endMonth);
    utc2Edit_ = HourEdit(dstBox_, "UTC2Edit", tz.endHour);

    auto* grid = new QGridLayout(dstBox_);
    grid->addWidget(sommerzeitBox_, 0, 0, 1, 5);
    grid->addWidget(new QLabel(LangText(1453), dstBox_), 1, 1);
    grid->addWidget(new QLabel(LangText(1454), dstBox_), 1, 2);
    grid->addWidget(new QLabel(LangText(1449), dstBox_), 2, 0);
    grid->addWidget(sunday1Box_, 2, 1);
    grid->addWidget(month1Box_, 2, 2);
    grid->addWidget(utc1Edit_, 2, 3);
    grid->addWidget(new QLabel("UTC", dstBox_), 2, 4);
    grid->addWidget(new QLabel(LangText(1450), dstBox_), 3, 0);
    grid->addWidget(sunday2Box_, 3, 1);
    grid->addWidget(month2Box_, 3, 2);
    grid->addWidget(utc2Edit_, 3, 3);
    grid->addWidget(new QLabel("UTC", dstBox_), 3, 4);

    timeZoneBox_ = new QGroupBox(LangText(1451), this);
    timeZoneBox_->setObjectName("TimeZoneBox");
    zoneSpin_ = new NumberSpinBox(timeZoneBox_);
    zoneSpin_->setObjectName("ZoneSpin");
    zoneSpin_->setRange(-14, 14);
    zoneSpin_->setDecimals(2);
    zoneSpin_->setSingleStep(0.5);
    // The offset is held in days. It is turned into whole minutes with half-even rounding and then
    // into hours, so an offset of 1/24 day gives 60 minutes and shows 1.00.
    zoneSpin_->setValue(RoundHalfEven(tz.offset * kMinutesPerDay, 0) / 60.0);
    auto* zoneRow = new QHBoxLayout(timeZoneBox_);
    zoneRow->addWidget(new QLabel(LangText(1452) + " minus UTC", timeZoneBox_));
    zoneRow->addWidget(zoneSpin_);

    helpBtn_ = new QPushButton(this);
    helpBtn_->setObjectName("HelpBtn");
    helpBtn_->setText("?");
    closeBtn_ = new QPushButton("OK", this);
    closeBtn_->setObjectName("CloseBtn");
    closeBtn_->setDefault(true);
    // Without the documentation window the help button is hidden, and the OK button is given a
    // fixed 300-pixel width.
    if (!DocFormActive()) {
        helpBtn_->hide();
        closeBtn_->setFixedWidth(300);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(helpBtn_);
    buttons->addWidget(closeBtn_);

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName("StatusBar");
    statusBar_->setSizeGripEnabled(false);
    // Each of the three panels gets stretch 1, so the status bar divides its width evenly among
    // them.
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(statusBar_);
        panels_[i]->setObjectName(QString("StatusPanel%1").arg(i));
        statusBar_->addWidget(panels_[i], 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dstBox_);
    layout->addWidget(timeZoneBox_);
    layout->addLayout(buttons);
    layout->addWidget(statusBar_);

    connect(closeBtn_, &QPushButton::clicked, this, &QDialog::accept);
    // The anchor is an empty local because ShowHelpPage takes it as a non-const reference.
    connect(helpBtn_, &QPushButton::clicked, this, [] {
        std::string anchor;
        ShowHelpPage(anchor, "general.htm#timezone", false);
    });
    // Every widget that feeds Values() is connected here, so the clock panels always follow
    // unsaved edits.
    connect(sommerzeitBox_, &QCheckBox::toggled, this, &TDayLightForm::UpdateStatus);
    for (QComboBox* box : {sunday1Box_, month1Box_, sunday2Box_, month2Box_})
        connect(box, &QComboBox::currentIndexChanged, this, &TDayLightForm::UpdateStatus);
    for (QSpinBox* edit : {utc1Edit_, utc2Edit_})
        connect(edit, &QSpinBox::valueChanged, this, &TDayLightForm::UpdateStatus);
    connect(zoneSpin_, &QDoubleSpinBox::valueChanged, this, &TDayLightForm::UpdateStatus);
    // One call at the end fills the panels before the dialog is first shown, since no signal has
    // fired yet.
    UpdateStatus();
}

TTimeZone TDayLightForm::Values() const {
    // Starting from tz_ keeps every field the dialog does not edit; the combo indices are shifted
    // back from 0-based to 1-based.
    TTimeZone tz = tz_;
    tz.beginSunday = sunday1Box_->currentIndex() + 1;
    tz.beginMonth = month1Box_->currentIndex() + 1;
    tz.beginHour = utc1Edit_->value();
    tz.endSunday = sunday2Box_->currentIndex() + 1;
    tz.endMonth = month2Box_->currentIndex() + 1;
    tz.endHour = utc2Edit_->value();
    tz.daylightSaving = sommerzeitBox_->isChecked();
    // The offset is set through TZSetOffsetHours from the hours in the spin box, the reverse of
    // the minutes-to-hours step in the constructor.
    TZSetOffsetHours(tz, zoneSpin_->value());
    return tz;
}

QString TDayLightForm::PanelText(int panel) const {
    // Any panel number outside 0..2 gives an empty string instead of indexing past the array.
    return panel >= 0 && panel < 3 ? panels_[panel]->text() : QString();
}

void TDayLightForm::UpdateStatus() {
    // The panels use the edited record, not tz_, so they preview the new settings before OK.
    const TTimeZone edited = Values();
    const auto hhnn = [](TDateTime t) { return QString::fromStdString(TimeToHHNN(t)); };
    // Panel 0 shows GetNow, which does not take the edited zone; panels 1 and 2 do.
    panels_[0]->setText("  " + LangText(1455) + " " + hhnn(GetNow()));
    panels_[1]->setText("  " + LangText(1456) + " " + hhnn(NowLocal(edited)));
    panels_[2]->setText(" UTC " + hhnn(NowUTC(edited)));
}

bool TZToForm(TTimeZone& tz, QWidget* parent) {
    TDayLightForm form(tz, parent);
    // On cancel or close, tz is left exactly as the caller passed it.
    if (form.exec() != QDialog::Accepted) return false;
    tz = form.Values();
    // the zone holds for this run; the user learns that it will not be there at the next
    if (std::string why; !SaveTimeZoneIni(tz, &why))
        platform::CurrentPrompter().Message(GetLangText(7471) + " " + tz.iniFile + " (" + why + ")",
                                            platform::MessageKind::Error);
    // The result is true even when the save failed, because it reports confirmation and not
    // storage.
    return true;
}

}  // namespace nv
