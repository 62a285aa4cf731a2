/*
 * Builds the SYNOP and TEMP time lists that float over the map, fills them from the current term's
 * files, and keeps their selection matched to CurrentTerm().TermDateTime. A click on either list
 * goes back to the host as a term request, so the host drives loading and redrawing. The update
 * methods load or relist the term and select an entry. ShowTimeBox then sizes and places the
 * panel, and TimeBox2DateTime reads the chosen date back while hiding the panel. Build must run
 * first, because every other method dereferences the list and panel pointers it creates in c_.
 */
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
#include "foundation/ui/widgethelpers.h"
#include "platform/cp1252.h"
#include "shell/mapview.h"
#include "shell/sethelpers.h"
#include "shell/termmodel.h"
#include "shell/ui/buttonpanels.h"
#include "shell/ui/mainmenus.h"
#include "surface/climate.h"
#include "upperair/tempmap.h"
#include "upperair/tempselect.h"
#include "upperair/ttemps.h"
#include "upperair/ui/diagramform.h"
#include "surface/plotcells.h"
#include "surface/synopmap.h"

namespace nv {

namespace {
using Sender = TermRequest;
using ui::Q;
}  // namespace

// Each list sits in its own panel parented to the scroll box, so showing it puts the list over the
// map area instead of into the window layout.
void TimeBoxes::Build() {
    // The SYNOP and TEMP time boxes lie over the map, hidden until asked for.
    auto timeBox = [this](QWidget*& panel, QListWidget*& box, const char* panelName, const char* boxName) {
        panel = new QWidget(panels_.ScrollBox);
        panel->setObjectName(panelName);
        auto* tl = new QVBoxLayout(panel);
        tl->setContentsMargins(0, 3, 0, 3);
        box = new QListWidget(panel);
        box->setObjectName(boxName);
        box->setFont(QFont("DejaVu Sans Mono", 9));
        tl->addWidget(box);
        panel->hide();
    };
    timeBox(c_.SynopTimePanel, c_.SynopTimeBox, "SynopTimePanel", "SynopTimeBox");
    timeBox(c_.TempTimeBoxPanel, c_.TempTimeBox, "TempTimeBoxPanel", "TempTimeBox");

    connect(c_.SynopTimeBox, &QListWidget::itemClicked, this,
            [this] { host_.GetTERMIN(Sender::SynopTimeBox); });
    connect(c_.TempTimeBox, &QListWidget::itemClicked, this,
            [this] { host_.GetTERMIN(Sender::TempTimeBox); });
}

// The return value is true when a row ended up selected, either by the requested index or by a
// match with the term's time.
bool TimeBoxes::UpdateSynopTimeBox(int index) {
    TOBSPlotter& p = OBSPlotter();
    const TermFiles term = CurrentTermFiles();
    // The term is reloaded only when the plotter holds a different SYNOP file or has flagged a
    // reload; otherwise its term list is just rebuilt.
    if (p.CurrentFile != term.synop || p.TermReloadDue)
        LoadSynopTerm(p, term);
    else
        SynopTimeList(p);
    c_.SynopTimeBox->clear();
    for (const std::string& entry : p.TermList) {
        c_.SynopTimeBox->addItem(Q(entry));
        // While termUnknown is set, only the first entry is listed, and its date becomes the term.
        if (termUnknown) break;
    }
    if (termUnknown && c_.SynopTimeBox->count() > 0) {
        double t = 0;
        if (TimeBoxEntryDate(platform::ToCp1252(c_.SynopTimeBox->item(0)->text()), t))
            CurrentTerm().TermDateTime = t;
        panels_.TERMINPanel->setText(Q(TimeLabelText(CurrentTerm().TermDateTime, ClimateData().Month)));
        // The step buttons get plain arrows here, except in climate mode.
        if (CurrentMapView().dataMode != DataMode::Climate) {
            panels_.decTimeBtn->setText("<");
            panels_.incTimeBtn->setText(">");
        }
    }
    // An index of 999 selects the last row; any other index is clamped, so 7 on a five-row list
    // selects row 4. A negative index falls back to matching the term's time.
    if (index >= 0 && c_.SynopTimeBox->count() > 0) {
        c_.SynopTimeBox->setCurrentRow(index == 999 ? c_.SynopTimeBox->count() - 1
                                                    : std::min(index, c_.SynopTimeBox->count() - 1));
        return true;
    }
    return SetTimeBoxIndex();
}

bool TimeBoxes::UpdateTempTimeBox(int index) {
    CurrentMapView().LoadTempFile();
    const std::string file = CurrentTerm().CurrentTempFile;
    // The diagram window's file items follow the term.
    if (TDiagramForm* diagram = DiagramFormIfMade()) diagram->SetTempFile(file);
    // The station list belongs to the file the box lists.
    if (file != tempBoxFile_) {
        TempMapClear(TheTempMap());
        tempBoxFile_ = file;
    }
    c_.TempTimeBox->clear();
    {
        TTempFile f;
        std::vector<std::string> headers;
        TempHeaderList(f, file, headers);
        // The headers are reduced to date-time entries before listing.
        for (const std::string& entry : ReduceDateTimeList(headers, "")) c_.TempTimeBox->addItem(Q(entry));
    }
    const int n = c_.TempTimeBox->count();
    if (index >= 0 && n > 0) {
        c_.TempTimeBox->setCurrentRow(index == 999 ? n - 1 : std::min(index, n - 1));
        return true;
    }
    return SetTimeBoxIndex(c_.TempTimeBox);
}

// Shows a list only when it has more than one entry and isn't already visible; a single entry
// needs no choice.
bool TimeBoxes::ShowModeTimeBox() {
    const DataMode mode = CurrentMapView().dataMode;
    if (IsUpperAir(mode) && c_.TempTimeBox->count() > 1 && !c_.TempTimeBoxPanel->isVisible()) {
        ShowTimeBox(c_.TempTimeBox);
        return true;
    }
    if (IsSurface(mode) && c_.SynopTimeBox->count() > 1 && !c_.SynopTimePanel->isVisible()) {
        ShowTimeBox(c_.SynopTimeBox);
        return true;
    }
    return false;
}

bool TimeBoxes::SetTimeBoxIndex(QListWidget* box) {
    if (!box) box = c_.SynopTimeBox;
    bool selected = false;
    for (int i = 0; i < box->count(); ++i) {
        QListWidgetItem* item = box->item(i);
        const std::string text = WeekdayPrefixed(platform::ToCp1252(item->text()));
        item->setText(Q(text));
        double t = 0;
        // Every item is rewritten with a weekday prefix. The last item whose date lies within
        // 0.0001 of the term's time wins the selection.
        if (TimeBoxEntryDate(text, t) && std::fabs(t - CurrentTerm().TermDateTime) < 0.0001) {
            box->setCurrentRow(i);
            selected = true;
        }
    }
    return selected;
}

void TimeBoxes::ShowTimeBox(QListWidget* box) {
    if (!box) box = c_.SynopTimeBox;
    QWidget* panel = box == c_.TempTimeBox ? c_.TempTimeBoxPanel : c_.SynopTimePanel;
    const int n = box->count();
    // An empty list is never shown.
    if (n == 0) return;
    // The entry of the term shown on the term panel, else the first.
    const QString label = panels_.TERMINPanel->text();
    int row = 0;
    // The last entry that matches the term panel's text or the term's time is selected, and row 0
    // is the default.
    for (int i = 0; i < n; ++i) {
        double t = 0;
        if (box->item(i)->text() == label ||
            (TimeBoxEntryDate(platform::ToCp1252(box->item(i)->text()), t) &&
             std::fabs(t - CurrentTerm().TermDateTime) < 0.0001))
            row = i;
    }
    box->setCurrentRow(row);
    // With one entry there is nothing to choose, so that entry is requested as the term straight
    // away.
    if (n == 1) {
        host_.GetTERMIN(box == c_.TempTimeBox ? Sender::TempTimeBox : Sender::SynopTimeBox);
        return;
    }
    QFont fixed("DejaVu Sans Mono", 9);
    fixed.setStyleHint(QFont::TypeWriter);
    box->setFont(fixed);
    const int itemHeight = std::max(box->sizeHintForRow(0), 1);
    const int rows = TimeBoxRows(n);
    // From nine entries on, a scroll bar may appear and the padding drops from 5 to 2 pixels.
    const int boxHeight = itemHeight * rows + (n >= 9 ? 2 : 5);
    box->setVerticalScrollBarPolicy(n >= 9 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    box->setFixedHeight(boxHeight);
    const int width = box->sizeHintForColumn(0) + 30;
    // The panel's bottom touches the status bar.
    const int panelHeight = boxHeight + 6;
    // The panel's top is the scroll box height minus the panel height, clamped at 0. For example,
    // a 500-pixel scroll box and a 154-pixel list give a 160-pixel panel at y 340.
    panel->setGeometry(4, std::max(0, panels_.ScrollBox->height() - panelHeight), width, panelHeight);
    panel->show();
    panel->raise();
}

// Without a current item the count is 0.
int TimeBoxes::TimeBox2count(const QListWidget* box) const {
    const QListWidgetItem* item = (box ? box : c_.SynopTimeBox)->currentItem();
    return item ? TimeBoxEntryCount(platform::ToCp1252(item->text())) : 0;
}

double TimeBoxes::TimeBox2DateTime(QListWidget* box) {
    if (!box) box = c_.SynopTimeBox;
    (box == c_.TempTimeBox ? c_.TempTimeBoxPanel : c_.SynopTimePanel)->hide();
    double t = 0;
    if (box->currentItem() && TimeBoxEntryDate(platform::ToCp1252(box->currentItem()->text()), t))
        return t;
    // When nothing is selected or the entry's date can't be read, the clock's UTC time is used.
    return NowUTC();
}

// After a new step is stored, the list of the current mode's kind is rebuilt and shown again if it
// offers a choice.
void TimeBoxes::TimeScrollMNClick(double step) {
    Settings().timestep = step;
    SetTimeScrollMenu();
    SetTimeScrollHint();
    if (IsSurface(CurrentMapView().dataMode)) {
        UpdateSynopTimeBox(-1);
        if (c_.SynopTimeBox->count() > 1) ShowTimeBox();
    } else if (IsUpperAir(CurrentMapView().dataMode)) {
        UpdateTempTimeBox(-1);
        if (c_.TempTimeBox->count() > 1) ShowTimeBox(c_.TempTimeBox);
    }
}

void TimeBoxes::SetTimeScrollMenu() {
    const std::string name = TimeStepMenuItemFor(Settings().timestep);
    // The one menu action whose object name matches the step is checked, and all others are
    // unchecked.
    for (QAction* a : menus_.TimeScrollMenu->actions()) a->setChecked(a->objectName().toStdString() == name);
}

void TimeBoxes::SetTimeScrollHint() {
    const TimeScrollHint h = MakeTimeScrollHint(Settings().timestep);
    panels_.TimeStepPanel->setText(Q(h.panel));
    panels_.decTimeBtn->setToolTip(Q(h.decHint));
    panels_.incTimeBtn->setToolTip(Q(h.incHint));
}

}  // namespace nv
