/*
 * Dialog that chooses soundings from a sounding file and loads them into the global diagram. The
 * radio buttons decide which of the station and date/time lists leads; a click in the leading list
 * narrows the other one, and a click in the other list adds that header to the selection. The
 * selection is the diagram's own entry list. Recent entries can be added again, and clicking a
 * selection row removes it and reloads the diagram at once. OK merges the selection into a
 * program-wide recent list and loads every selected sounding. On any close, the file path returns
 * to the one it had when the dialog was shown.
 */
#include "upperair/ui/tempselectform.h"
#include "platform/ui/screenfit.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "archive/fm35d0.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/filedialogs.h"
#include "foundation/shellservices.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/prompter.h"
#include "upperair/tdiagram.h"
#include "upperair/tempselect.h"

namespace nv {

namespace {
using ui::LangText;
using ui::Q;
using ui::S;

// Gives an empty string unless the current item is also selected.
std::string SelectedText(QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? S(item->text()) : std::string();
}

void Fill(QListWidget* list, const std::vector<std::string>& entries) {
    list->clear();
    for (const std::string& e : entries) list->addItem(Q(e));
}
}  // namespace

// The list belongs to the diagram, and selection_ is bound to it; edits here change what the
// diagram will load.
std::vector<std::string>& TTempSelectForm::SelectEntries() { return DiagramSelectEntries(); }

// A function-local static shared by every use for the program's lifetime. Only OKBtnClick adds to
// it, and nothing here removes entries.
std::vector<std::string>& TTempSelectForm::RecentEntries() {
    static std::vector<std::string> entries;
    return entries;
}

TTempSelectForm::TTempSelectForm(QWidget* parent) : QDialog(parent), selection_(SelectEntries()) {
    setObjectName("TempSelectForm");
    setWindowTitle("Temp ausw\u00e4hlen");
    StationList = ui::Named(new QListWidget(this), "StationList");
    DateTimeList = ui::Named(new QListWidget(this), "DateTimeList");
    RecentBox = ui::Named(new QGroupBox(this), "RecentBox");
    RecentSelectList = ui::Named(new QListWidget(RecentBox), "RecentSelectList");
    SelectBox = ui::Named(new QGroupBox(this), "SelectBox");
    SelectList = ui::Named(new QListWidget(SelectBox), "SelectList");
    StationBtn = ui::Named(new QRadioButton(this), "StationBtn");
    DateTimeBtn = ui::Named(new QRadioButton(this), "DateTimeBtn");
    NodubBtn = ui::Named(new QPushButton(this), "NodubBtn");
    OKBtn = ui::Named(new QPushButton("OK", this), "OKBtn");
    CancelBtn = ui::Named(new QPushButton(this), "CancelBtn");
    OpenFileBtn = ui::Named(new QPushButton(this), "OpenFileBtn");
    HelpBtn = ui::Named(new QPushButton("?", this), "HelpBtn");
    StationBtn->setChecked(true);
    // A monospaced font keeps the columns inside each entry aligned.
    for (QListWidget* l : {StationList, DateTimeList}) l->setFont(QFont("Courier New", 9));

    auto* top = new QHBoxLayout;
    top->addWidget(StationList, 3);
    top->addWidget(DateTimeList, 2);
    auto* radios = new QHBoxLayout;
    radios->addWidget(StationBtn);
    radios->addWidget(DateTimeBtn);
    (new QVBoxLayout(RecentBox))->addWidget(RecentSelectList);
    (new QVBoxLayout(SelectBox))->addWidget(SelectList);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {OKBtn, CancelBtn, NodubBtn, OpenFileBtn, HelpBtn}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(radios);
    layout->addLayout(top);
    layout->addWidget(SelectBox);
    layout->addWidget(RecentBox);
    layout->addLayout(buttons);
    platform::FitWindow(this, QSize(720, 560));

    connect(StationBtn, &QRadioButton::clicked, this, [this] { StationBtnClick(); });
    // Both radio buttons run the same rebuild, which reads DateTimeBtn to find the leading list.
    connect(DateTimeBtn, &QRadioButton::clicked, this, [this] { StationBtnClick(); });
    connect(StationList, &QListWidget::itemClicked, this, [this] { ListClick(StationList); });
    connect(DateTimeList, &QListWidget::itemClicked, this, [this] { ListClick(DateTimeList); });
    connect(StationList, &QListWidget::itemDoubleClicked, this, [this] { OKBtnClick(); });
    connect(DateTimeList, &QListWidget::itemDoubleClicked, this, [this] { OKBtnClick(); });
    connect(RecentSelectList, &QListWidget::itemClicked, this, [this] { UpdateSelectList(true); });
    // The row is passed on 1-based.
    connect(SelectList, &QListWidget::itemClicked, this, [this] { ClearBtnClick(SelectList->currentRow() + 1); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(NodubBtn, &QPushButton::clicked, this, [this] { NoDubBtnClick(); });
    connect(OpenFileBtn, &QPushButton::clicked, this, [this] { OpenFileBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [] { std::string a = "tldiagram.htm"; ShowHelpPage(a, a, false); });
}

void TTempSelectForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

// Captions are set on each show so that a language change takes effect. The path is saved here for
// FormClose. The header list is rebuilt only when it is empty or came from another file; if it is
// still empty, the file dialog opens straight away.
void TTempSelectForm::FormShow() {
    closed_ = false;
    setWindowTitle(LangText(618));
    RecentBox->setTitle(LangText(619));
    SelectBox->setTitle(LangText(620));
    StationBtn->setText(LangText(621));
    DateTimeBtn->setText(LangText(622));
    NodubBtn->setText(LangText(623));
    CancelBtn->setText(LangText(624));
    OpenFileBtn->setText(LangText(625));
    savedTempFile_ = tempFile_;
    Fill(RecentSelectList, RecentEntries());
    SyncSelectList();
    if (headers_.empty() || headerPath_ != tempFile_) CreateHeaderList();
    if (headers_.empty()) OpenFileBtnClick();
}

// headerPath_ records which file headers_ came from; FormShow and the selection entries use it.
void TTempSelectForm::CreateHeaderList() {
    TTempFile f;
    TempHeaderList(f, tempFile_, headers_);
    StationList->clear();
    DateTimeList->clear();
    if (!headers_.empty()) StationBtnClick();
    headerPath_ = tempFile_;
}

// The leading list is filled first and its first row made current; the other list is then filled
// for that row.
void TTempSelectForm::StationBtnClick() {
    StationList->clear();
    DateTimeList->clear();
    if (!DateTimeBtn->isChecked()) {
        ReduceStationList();
        if (StationList->count() > 0) StationList->setCurrentRow(0);
        ReduceDateTimeList();
    } else {
        ReduceDateTimeList();
        if (DateTimeList->count() > 0) DateTimeList->setCurrentRow(0);
        ReduceStationList();
    }
}

// A click in the leading list narrows the other list; any other click adds the chosen pair to the
// selection.
void TTempSelectForm::ListClick(QListWidget* list) {
    if (list == DateTimeList && DateTimeBtn->isChecked())
        ReduceStationList();
    else if (list == StationList && !DateTimeBtn->isChecked())
        ReduceDateTimeList();
    else
        UpdateSelectList();
}

void TTempSelectForm::ReduceStationList() {
    Fill(StationList, nv::ReduceStationList(headers_, SelectedText(DateTimeList)));
}

void TTempSelectForm::ReduceDateTimeList() {
    Fill(DateTimeList, nv::ReduceDateTimeList(headers_, SelectedText(StationList)));
}

// At kMaxSelectEntries, a message is shown and nothing is added. A recent entry is added only if
// it is not already in the selection. A station and date pair needs a selected item in both lists.
void TTempSelectForm::UpdateSelectList(bool fromRecent) {
    if (selection_.size() >= kMaxSelectEntries) {
        platform::CurrentPrompter().Message(GetLangText(626));
        return;
    }
    if (fromRecent) {
        const std::string entry = SelectedText(RecentSelectList);
        if (!entry.empty() && std::find(selection_.begin(), selection_.end(), entry) == selection_.end())
            selection_.push_back(entry);
    } else {
        const std::string station = SelectedText(StationList), date = SelectedText(DateTimeList);
        if (station.empty() || date.empty()) return;
        AddToSelectList(SelectHeaderOf(station, date), headerPath_);
    }
    SyncSelectList();
}

// The list is redrawn whether or not the entry was added.
bool TTempSelectForm::AddToSelectList(const std::string& header, const std::string& path) {
    const bool added = nv::AddToSelectList(selection_, header, path);
    SyncSelectList();
    return added;
}

void TTempSelectForm::GetSelectedHeader(int i, std::string& header, std::string& path) const {
    nv::GetSelectedHeader(selection_, i, header, path);
}

void TTempSelectForm::SyncSelectList() {
    SelectList->clear();
    for (const std::string& e : selection_) SelectList->addItem(Q(SelectEntryShown(e)));
}

// Clears the diagram, then loads the entries in order 1..n and makes the first one current if any
// were loaded.
void TTempSelectForm::AllSelectedTempsToDiagram() {
    TTempDiagram& d = GlobalDiagram();
    DiagramClearSoundings(d);
    // The headers loaded are the list's own, so the list does not grow meanwhile.
    for (int i = 1; i <= static_cast<int>(selection_.size()); ++i) {
        std::string header, path;
        GetSelectedHeader(i, header, path);
        DiagramAddTemp(d, header, path);
    }
    if (d.count > 0) DiagramSetCurrent(d, 1);
}

// Rows are 1-based; out-of-range rows are ignored. A removal reloads the diagram immediately.
void TTempSelectForm::ClearBtnClick(int row) {
    if (row < 1 || row > static_cast<int>(selection_.size())) return;
    selection_.erase(selection_.begin() + (row - 1));
    SyncSelectList();
    AllSelectedTempsToDiagram();
}

// Adds new entries to the end of the recent list without duplicates, keeping the order of first
// appearance.
void TTempSelectForm::OKBtnClick() {
    auto& recent = RecentEntries();
    for (const std::string& e : selection_)
        if (std::find(recent.begin(), recent.end(), e) == recent.end()) recent.push_back(e);
    Fill(RecentSelectList, recent);
    AllSelectedTempsToDiagram();
    accept();
}

void TTempSelectForm::CancelBtnClick() { reject(); }

void TTempSelectForm::NoDubBtnClick() {
    TSoundingList list;
    // Removes duplicate soundings from the file itself, then reads its headers again.
    TempFileRemoveDuplicates(tempFile_, list, nullptr, ContradictingTempLevels);
    CreateHeaderList();
}

void TTempSelectForm::OpenFileBtnClick() {
    DateiName rec = DateiNameOfPath(tempFile_);
    // Cancelling the file dialog keeps the current file and headers.
    if (!FileSelectDialog(GetLangText(627), rec)) return;
    tempFile_ = rec.Path();
    CreateHeaderList();
}

void TTempSelectForm::FormClose() {
    // Both closeEvent and done call this, so the guard makes the path restore happen once per
    // show; FormShow resets the guard.
    if (closed_) return;
    closed_ = true;
    tempFile_ = savedTempFile_;
}

void TTempSelectForm::closeEvent(QCloseEvent* e) {
    FormClose();
    QDialog::closeEvent(e);
}

void TTempSelectForm::done(int r) {
    FormClose();
    QDialog::done(r);
}

TTempSelectForm& TempSelectForm() {
    // Created on first use, without a parent, and never deleted.
    static TTempSelectForm* form = new TTempSelectForm;
    return *form;
}

}  // namespace nv
