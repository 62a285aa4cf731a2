/*
 * Runs a non-modal station search dialog. Radio groups built by MakeGroup choose a station class,
 * a display mode and a search area, and a line edit takes a name, index or ICAO locator. A class
 * and typed text exclude each other: typing or clicking into the edit clears the class, and
 * clicking a class clears the text. SearchBtnClick sends the class marker from StationClassMarker,
 * or else the typed text, to BeginStationSearch with the display index; afterwards only the
 * continue button is enabled until an input changes, and Enter runs whichever of the two is
 * enabled. Each showing resets the text and buttons, and hiding calls onClose when it is set.
 */
#include "surface/ui/searchdlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/dlingua.h"
#include "foundation/shellservices.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/cp1252.h"

namespace nv {

namespace {

using ui::LangText;

// Button ids are the item positions from 0, so checkedId() equals the item index; the button group
// is owned by the box.
TRadioGroup MakeGroup(QWidget* parent, const char* name, const char* title, std::initializer_list<const char*> items,
                      QBoxLayout::Direction dir) {
    TRadioGroup g;
    g.box = ui::Named(new QGroupBox(QString::fromUtf8(title), parent), name);
    g.group = new QButtonGroup(g.box);
    auto* layout = new QBoxLayout(dir, g.box);
    int i = 0;
    for (const char* text : items) {
        auto* b = new QRadioButton(QString::fromUtf8(text), g.box);
        b->setObjectName(QString(name) + QString::number(i));
        g.group->addButton(b, i++);
        g.items.push_back(b);
        layout->addWidget(b);
    }
    return g;
}

}  // namespace

// -1 when no item is checked.
int TRadioGroup::ItemIndex() const { return group->checkedId(); }

// Any index outside the items, such as -1, leaves every item unchecked.
void TRadioGroup::SetItemIndex(int index) {
    // An exclusive group cannot be emptied while exclusive.
    group->setExclusive(false);
    for (std::size_t i = 0; i < items.size(); ++i) items[i]->setChecked(static_cast<int>(i) == index);
    group->setExclusive(true);
}

TSearchDlg::TSearchDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("SearchDlg");
    setModal(false);
    // The German titles and items are replaced by ApplyCaptions, which FormShow already runs at
    // the end of the constructor; only the METAR, SPECI and SYNOP+TEMP items keep fixed texts.
    setWindowTitle(QString::fromUtf8("Stationssuche"));
    auto* layout = new QVBoxLayout(this);
    RadioGroup = MakeGroup(this, "RadioGroup", "Merkmale",
                           {"SYNOP-Land", "SYNOP-Automaten", "SYNOP-Berg", "SYNOP-Schiff", "METAR", "SPECI", "SYNOP+TEMP"},
                           QBoxLayout::TopToBottom);
    AnzeigeGroup =
        MakeGroup(this, "AnzeigeGroup", "Anzeige", {"Aktuell", "Zeitserie", "Monatsmittel", "Sonne/Mond"}, QBoxLayout::TopToBottom);
    // The class group is left with nothing checked, so a search uses the typed text until a class
    // is picked.
    AnzeigeGroup.SetItemIndex(0);
    EditBox = new QGroupBox(QString::fromUtf8("Stationsname / Kennziffer / ICAO-Locator"), this);
    EditBox->setObjectName("EditBox");
    auto* editLayout = new QVBoxLayout(EditBox);
    SearchEdit = new QLineEdit(EditBox);
    SearchEdit->setObjectName("SearchEdit");
    // The filter catches mouse presses and Enter in the edit, see eventFilter.
    SearchEdit->installEventFilter(this);
    editLayout->addWidget(SearchEdit);
    AreaGroup = MakeGroup(this, "AreaGroup", "Suchgebiet", {"globale Suche", "Kartenausschnitt"}, QBoxLayout::LeftToRight);
    AreaGroup.SetItemIndex(0);
    auto* top = new QHBoxLayout;
    top->addWidget(RadioGroup.box);
    top->addWidget(AnzeigeGroup.box);
    layout->addLayout(top);
    layout->addWidget(EditBox);
    layout->addWidget(AreaGroup.box);
    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const char* text) {
        auto* b = ui::Named(new QPushButton(QString::fromUtf8(text), this), name);
        // With auto-default off, Enter does not press a button; the event filter handles it
        // instead.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    SearchBtn = button("SearchBtn", "Suchen");
    RetryBtn = button("RetryBtn", "Weitersuchen");
    CloseBtn = button("CloseBtn", "Schließen");
    HelpBtn = button("HelpBtn", "?");
    layout->addLayout(buttons);

    connect(RadioGroup.group, &QButtonGroup::idClicked, this, [this] { RadioGroupClick(); });
    connect(AnzeigeGroup.group, &QButtonGroup::idClicked, this, [this] { AnzeigeGroupClick(); });
    connect(SearchEdit, &QLineEdit::textEdited, this, [this] { SearchEditChange(); });
    connect(SearchBtn, &QPushButton::clicked, this, [this] { SearchBtnClick(false); });
    connect(RetryBtn, &QPushButton::clicked, this, [this] { SearchBtnClick(true); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    FormShow();
}

void TSearchDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void TSearchDlg::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    // Lets the owner react whenever the dialog is hidden, whether by the close button or
    // otherwise.
    if (onClose) onClose();
}

bool TSearchDlg::eventFilter(QObject* obj, QEvent* e) {
    if (obj == SearchEdit) {
        // Clicking into the edit counts as a change, so the class is cleared and the text will be
        // used; the event is not consumed.
        if (e->type() == QEvent::MouseButtonPress) SearchEditChange();
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // 13 is the carriage-return code SearchEditKeyPress expects; returning true keeps
                // the edit and dialog from handling Enter again.
                SearchEditKeyPress(13);
                return true;
            }
        }
    }
    return QDialog::eventFilter(obj, e);
}

void TSearchDlg::FormShow() {
    SearchEdit->clear();
    RetryBtn->setEnabled(false);
    SearchBtn->setEnabled(true);
    SearchEdit->setFocus();
    ApplyCaptions();
}

void TSearchDlg::ApplyCaptions() {
    setWindowTitle(LangText(894));
    RadioGroup.box->setTitle(LangText(895));
    // Items 0 to 3 take texts 896 to 899; items 4 to 6 keep their fixed names.
    for (int i = 0; i < 4; ++i) RadioGroup.items[i]->setText(LangText(896 + i));
    RadioGroup.items[4]->setText("METAR");
    RadioGroup.items[5]->setText("SPECI");
    RadioGroup.items[6]->setText("SYNOP+TEMP");
    AnzeigeGroup.box->setTitle(LangText(900));
    for (int i = 0; i < 4; ++i) AnzeigeGroup.items[i]->setText(LangText(901 + i));
    EditBox->setTitle(LangText(905));
    AreaGroup.box->setTitle(LangText(906));
    AreaGroup.items[0]->setText(LangText(907));
    AreaGroup.items[1]->setText(LangText(908));
    CloseBtn->setText(LangText(909));
    SearchBtn->setText(LangText(910));
    RetryBtn->setText(LangText(911));
}

void TSearchDlg::RadioGroupClick() {
    RetryBtn->setEnabled(false);
    SearchBtn->setEnabled(true);
    // Picking a class empties the text, since only one of the two is searched for.
    SearchEdit->clear();
}

void TSearchDlg::AnzeigeGroupClick() {
    RetryBtn->setEnabled(false);
    SearchBtn->setEnabled(true);
}

void TSearchDlg::SearchEditChange() {
    RetryBtn->setEnabled(false);
    SearchBtn->setEnabled(true);
    // Typed text takes the place of a class.
    RadioGroup.SetItemIndex(-1);
}

void TSearchDlg::SearchEditKeyPress(int key) {
    if (key != 13) return;
    // Enter continues the last search while the continue button is enabled, otherwise starts a new
    // one.
    SearchBtnClick(RetryBtn->isEnabled());
}

void TSearchDlg::SearchBtnClick(bool fromRetry) {
    const int cls = RadioGroup.ItemIndex();
    // A checked class wins over the text, e.g. item 2 sends "*".
    const std::string text = cls >= 0 ? StationClassMarker(cls) : platform::ToCp1252(SearchEdit->text());
    RetryBtn->setEnabled(true);
    SearchBtn->setEnabled(false);
    // A display group with nothing checked is sent as 0.
    BeginStationSearch(fromRetry, text, std::max(0, AnzeigeGroup.ItemIndex()));
    // Brings the dialog to the front with the focus in the edit, so the next Enter can continue
    // the search.
    activateWindow();
    SearchEdit->setFocus();
}

void TSearchDlg::HelpBtnClick() {
    std::string page = "synseek.htm";
    ShowHelpPage(page, "", false);
}

// Markers are in the order of the class items; an index outside 0 to 6 gives an empty text.
std::string StationClassMarker(int item) {
    static const char* const kMarkers[] = {"\xB0", "\\", "*", "~", "+", "!", "%"};
    if (item < 0 || item > 6) return {};
    return kMarkers[item];
}

}  // namespace nv
