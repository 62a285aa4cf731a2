#include "shell/ui/timeboxes.h"

#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "foundation/dtimezone.h"
#include "foundation/shellsettings.h"
#include "shell/termmodel.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/cp1252.h"
#include "shell/mapview.h"
#include "shell/sethelpers.h"
#include "shell/termmodel.h"
#include "shell/ui/metview.h"
#include "surface/climate.h"
#include "surface/plotcells.h"
#include "surface/synopmap.h"

namespace nv {

namespace {
using Sender = TermRequest;
using MapSender = TMetViewForm::MapSender;
using ui::Q;
}  // namespace

void TimeBoxes::Build() {
    // The SYNOP and TEMP time boxes lie over the map, hidden until asked for.
    auto timeBox = [this](QWidget*& panel, QListWidget*& box, const char* panelName, const char* boxName) {
        panel = new QWidget(w_.ScrollBox);
        panel->setObjectName(panelName);
        auto* tl = new QVBoxLayout(panel);
        tl->setContentsMargins(0, 3, 0, 3);
        box = new QListWidget(panel);
        box->setObjectName(boxName);
        box->setFont(QFont("DejaVu Sans Mono", 9));
        tl->addWidget(box);
        panel->hide();
    };
    timeBox(w_.SynopTimePanel, w_.SynopTimeBox, "SynopTimePanel", "SynopTimeBox");
    timeBox(w_.TempTimeBoxPanel, w_.TempTimeBox, "TempTimeBoxPanel", "TempTimeBox");

    connect(w_.SynopTimeBox, &QListWidget::itemClicked, &w_, [this] { w_.GetTERMIN(Sender::SynopTimeBox); });
}

bool TimeBoxes::UpdateSynopTimeBox(int index) {
    TOBSPlotter& p = OBSPlotter();
    const TermFiles term = CurrentTermFiles();
    if (p.CurrentFile != term.synop || p.TermReloadDue)
        LoadSynopTerm(p, term);
    else
        SynopTimeList(p);
    w_.SynopTimeBox->clear();
    for (const std::string& entry : p.TermList) {
        w_.SynopTimeBox->addItem(Q(entry));
        if (w_.termUnknown_) break;
    }
    if (w_.termUnknown_ && w_.SynopTimeBox->count() > 0) {
        double t = 0;
        if (TimeBoxEntryDate(platform::ToCp1252(w_.SynopTimeBox->item(0)->text()), t)) CurrentTerm().TermDateTime = t;
        w_.TERMINPanel->setText(Q(TimeLabelText(CurrentTerm().TermDateTime, ClimateData().Month)));
        if (w_.View().dataMode != DataMode::Climate) {
            w_.decTimeBtn->setText("<");
            w_.incTimeBtn->setText(">");
        }
    }
    if (index >= 0 && w_.SynopTimeBox->count() > 0) {
        w_.SynopTimeBox->setCurrentRow(index == 999 ? w_.SynopTimeBox->count() - 1 : std::min(index, w_.SynopTimeBox->count() - 1));
        return true;
    }
    return SetTimeBoxIndex();
}

bool TimeBoxes::SetTimeBoxIndex(QListWidget* box) {
    if (!box) box = w_.SynopTimeBox;
    bool selected = false;
    for (int i = 0; i < box->count(); ++i) {
        QListWidgetItem* item = box->item(i);
        const std::string text = WeekdayPrefixed(platform::ToCp1252(item->text()));
        item->setText(Q(text));
        double t = 0;
        if (TimeBoxEntryDate(text, t) && std::fabs(t - CurrentTerm().TermDateTime) < 0.0001) {
            box->setCurrentRow(i);
            selected = true;
        }
    }
    return selected;
}

void TimeBoxes::ShowTimeBox(QListWidget* box) {
    if (!box) box = w_.SynopTimeBox;
    QWidget* panel = box == w_.TempTimeBox ? w_.TempTimeBoxPanel : w_.SynopTimePanel;
    const int n = box->count();
    if (n == 0) return;
    // The entry of the term shown on the term panel, else the first.
    const QString label = w_.TERMINPanel->text();
    int row = 0;
    for (int i = 0; i < n; ++i) {
        double t = 0;
        if (box->item(i)->text() == label ||
            (TimeBoxEntryDate(platform::ToCp1252(box->item(i)->text()), t) &&
             std::fabs(t - CurrentTerm().TermDateTime) < 0.0001))
            row = i;
    }
    box->setCurrentRow(row);
    if (n == 1) {
        w_.GetTERMIN(box == w_.TempTimeBox ? Sender::TempTimeBox : Sender::SynopTimeBox);
        return;
    }
    QFont fixed("DejaVu Sans Mono", 9);
    fixed.setStyleHint(QFont::TypeWriter);
    box->setFont(fixed);
    const int itemHeight = std::max(box->sizeHintForRow(0), 1);
    const int rows = TimeBoxRows(n);
    const int boxHeight = itemHeight * rows + (n >= 9 ? 2 : 5);
    box->setVerticalScrollBarPolicy(n >= 9 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    box->setFixedHeight(boxHeight);
    const int width = box->sizeHintForColumn(0) + 30;
    // The panel's bottom touches the status bar.
    const int panelHeight = boxHeight + 6;
    panel->setGeometry(4, std::max(0, w_.ScrollBox->height() - panelHeight), width, panelHeight);
    panel->show();
    panel->raise();
}

int TimeBoxes::TimeBox2count(const QListWidget* box) const {
    const QListWidgetItem* item = (box ? box : w_.SynopTimeBox)->currentItem();
    return item ? TimeBoxEntryCount(platform::ToCp1252(item->text())) : 0;
}

double TimeBoxes::TimeBox2DateTime(QListWidget* box) {
    if (!box) box = w_.SynopTimeBox;
    (box == w_.TempTimeBox ? w_.TempTimeBoxPanel : w_.SynopTimePanel)->hide();
    double t = 0;
    if (box->currentItem() && TimeBoxEntryDate(platform::ToCp1252(box->currentItem()->text()), t))
        return t;
    return NowUTC();
}

void TimeBoxes::TimeScrollMNClick(double step) {
    Settings().timestep = step;
    SetTimeScrollMenu();
    SetTimeScrollHint();
    if (IsSurface(w_.View().dataMode)) {
        UpdateSynopTimeBox(-1);
        if (w_.SynopTimeBox->count() > 1) ShowTimeBox();
    } else if (IsUpperAir(w_.View().dataMode)) {
        w_.UpdateTempTimeBox(-1);
        if (w_.TempTimeBox->count() > 1) ShowTimeBox(w_.TempTimeBox);
    }
}

void TimeBoxes::SetTimeScrollMenu() {
    const std::string name = TimeStepMenuItemFor(Settings().timestep);
    for (QAction* a : w_.TimeScrollMenu->actions()) a->setChecked(a->objectName().toStdString() == name);
}

void TimeBoxes::SetTimeScrollHint() {
    const TimeScrollHint h = MakeTimeScrollHint(Settings().timestep);
    w_.TimeStepPanel->setText(Q(h.panel));
    w_.decTimeBtn->setToolTip(Q(h.decHint));
    w_.incTimeBtn->setToolTip(Q(h.incHint));
}

}  // namespace nv
