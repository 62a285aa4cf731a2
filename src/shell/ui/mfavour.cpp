#include "shell/ui/mfavour.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "shell/termmodel.h"
#include "platform/cp1252.h"
#include "platform/nativefile.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/ui/screenfit.h"
#include "platform/prompter.h"
#include "shell/configs.h"
#include "settings/metini.h"
#include "shell/sethelpers.h"

namespace nv {

namespace {

// The favourite file of a listed name, found without regard to case.
std::string FavouriteFile(const std::string& name) {
    const std::string& pattern = Program().favourites;
    return ExtractDirPart(pattern) + name + ExtractExt(pattern);
}

// A listed name as the list shows it and back: a name may hold letters that
// cp1252 cannot (it then stays in the file system's form).
QString EntryText(const std::string& entry) {
    return QString::fromStdString(platform::FileNameOfText(entry));
}
std::string EntryOf(const QString& shown) {
    return platform::TextOfFileName(shown.toStdString());
}

}  // namespace

TFavouriteForm::TFavouriteForm(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName("FavouriteForm");
    ListBox = new QListWidget(this);
    ListBox->setObjectName("ListBox");
    ListBox->viewport()->installEventFilter(this);
    (new QVBoxLayout(this))->addWidget(ListBox);
    PopupMenu = new QMenu(this);
    NewSessionMN = PopupMenu->addAction(QString());
    NewSessionMN->setObjectName("NewSessionMN");
    DeleteMN = PopupMenu->addAction(QString());
    DeleteMN->setObjectName("DeleteMN");
    connect(NewSessionMN, &QAction::triggered, this, [this] { NewSessionMNClick(); });
    connect(DeleteMN, &QAction::triggered, this, [this] { DeleteMNClick(); });
    connect(ListBox, &QListWidget::itemDoubleClicked, this, [this] { ListBoxClick(ListBox->currentRow()); });
    FormCreate();
}

void TFavouriteForm::FormCreate() {
    // Its frame at 10,10 of the screen's room. The client area is placed below a
    // title bar: a window manager that puts the client where the frame was asked
    // for would push the title bar above the screen.
    const QMargins frame = platform::WindowFrame(this);
    const QRect room = platform::WindowRoom(this);
    const QSize size = sizeHint().boundedTo(platform::LargestClientSize(this, room));
    setGeometry(QRect(room.topLeft() + QPoint(10 + frame.left(), 10 + frame.top()), size));
}

void TFavouriteForm::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TFavouriteForm::FormShow() {
    ApplyCaptions();
    ListBox->clear();
    scanned_.clear();
    ScanFavourites(scanned_);
    ListBox->addItem(kHomeFavourite);
    for (const std::string& n : scanned_) ListBox->addItem(EntryText(n));
}

void TFavouriteForm::ApplyCaptions() {
    setWindowTitle(platform::FromCp1252(GetLangText(1732)));
    NewSessionMN->setText(platform::FromCp1252(GetLangText(1733)));
    DeleteMN->setText(platform::FromCp1252(GetLangText(1734)));
    ListBox->setToolTip(platform::FromCp1252(GetLangText(1730)));
}

bool TFavouriteForm::ListBoxClick(int row) {
    if (row < 0 || row >= ListBox->count()) return false;
    const std::string entry = EntryOf(ListBox->item(row)->text());
    // The settings file changes only once it was read: the main window's switch
    // keeps the settings in use (and their file) when it cannot be.
    const DateiName file = entry == kHomeFavourite ? MainIniFile() : PathRecord(FavouriteFile(entry));
    return configPanelClick ? configPanelClick(file) : SelectConfiguration(-1, false, file);
}

void TFavouriteForm::ListBoxMouseDown() {
    const bool selected = ListBox->currentRow() >= 0 && !ListBox->selectedItems().isEmpty();
    NewSessionMN->setEnabled(selected);
    DeleteMN->setEnabled(selected);
}

bool TFavouriteForm::eventFilter(QObject* o, QEvent* e) {
    if (o == ListBox->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::RightButton) {
            ListBoxMouseDown();
            PopupMenu->popup(me->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TFavouriteForm::DeleteMNClick() {
    QListWidgetItem* item = ListBox->currentItem();
    if (!item) return;
    const std::string entry = EntryOf(item->text());
    // Only a file the scan listed, inside the favourites folder; never the main settings.
    if (entry == kHomeFavourite || std::find(scanned_.begin(), scanned_.end(), entry) == scanned_.end()) return;
    if (platform::CurrentPrompter().Ask(GetLangText(1731) + entry, platform::Answer::No) != platform::Answer::Yes)
        return;
    const std::string path = platform::ResolvePath(FavouriteFile(entry));
    if (!platform::FileInfoOf(path).exists)
        platform::CurrentPrompter().Message(GetLangText(825) + entry, platform::MessageKind::Information);
    else
        DeleteFileLogged(path);
    FormShow();
}

std::vector<std::string> TFavouriteForm::InstanceArguments(const std::string& entry, const std::string& term) {
    const std::string& pattern = Program().favourites;
    const std::string file = entry == kHomeFavourite ? HomeDir + "nubivane" + ExtractExt(pattern) : FavouriteFile(entry);
    // One argument each: blanks and shell characters stay in the name as they are.
    return {"-c", platform::ResolvePath(file), "-t", term};
}

bool TFavouriteForm::NewSessionMNClick() {
    QListWidgetItem* item = ListBox->currentItem();
    if (!item) return false;
    const std::string term = DateTimeToYYYYMMDDhhnn(CurrentTerm().TermDateTime);
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    return platform::StartProgramDetached(program, InstanceArguments(EntryOf(item->text()), term),
                                          platform::ResolvePath(HomeDir));
}

}  // namespace nv
