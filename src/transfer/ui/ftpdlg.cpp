/*
 * A Qt dialog with two roles over one session table: a modal editor of named FTP sessions, and,
 * once Attach ties it to a running TFtpJobRunner, a compact progress window of that job. In the
 * editor a list click loads a session into the edits, EditClick unlocks them, OKClick writes them
 * back into the slot of t_.Current (taking a new slot for a new name), and Connect builds a cd/dir
 * command list and starts a runner of its own in connection_. The attached job and that runner
 * both report through OnChange and OnReply, which ShowJob and the reply memo turn into caption,
 * status panels, progress and text. Detach clears those callbacks so the runner no longer calls
 * into the window.
 */
#include "transfer/ui/ftpdlg.h"
#include "platform/ui/screenfit.h"

#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace nv::transfer {

namespace {

using ui::LangText;
using ui::Q;
using ui::S;

// The password edit shows "#" for every character.
class HashMaskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Qt asks the style for the echo character of password edits; answering '#' replaces the
        // platform's default, and every other hint goes to the base style.
        if (hint == SH_LineEdit_PasswordCharacter) return '#';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

// Builds the editor panel, the reply memo, the progress bar and the status bar in that order
// inside one vertical layout; Attach later hides the first two for the job window.
TFTPDlg::TFTPDlg(TFtpSessionTable& table, QWidget* parent) : QDialog(parent), t_(table) {
    setObjectName("FTPDlg");
    setWindowTitle(LangText(1870));
    FtpClient.Owner = this;
    FTPLog.Owner = this;
    // The log is passed to the client with opInsert here, and the destructor mirrors this with
    // opRemove.
    FtpClient.Notification(&FTPLog, opInsert);

    auto* layout = new QVBoxLayout(this);
    EditorPanel = new QWidget(this);
    EditorPanel->setObjectName("EditorPanel");
    auto* grid = new QGridLayout(EditorPanel);
    SessionList = new QListWidget(EditorPanel);
    SessionList->setObjectName("SessionList");
    SessionList->setSortingEnabled(true);
    grid->addWidget(SessionList, 0, 0, 9, 1);
    // Each edit gets its caption label in column 1 and the edit in column 2 of the given row, with
    // this dialog as event filter so that Delete key presses reach eventFilter.
    auto edit = [&](const char* name, int caption, int row) {
        auto* e = ui::Named(new QLineEdit(EditorPanel), name);
        grid->addWidget(new QLabel(LangText(caption), EditorPanel), row, 1);
        grid->addWidget(e, row, 2);
        e->installEventFilter(this);
        return e;
    };
    NameEdit = edit("NameEdit", 1882, 0);
    HostEdit = edit("HostEdit", 1883, 1);
    UserEdit = edit("UserEdit", 1884, 2);
    PasswordEdit = edit("PasswordEdit", 1885, 3);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    auto* mask = new HashMaskStyle;
    // The style is parented to the edit so that it is deleted with it; QWidget::setStyle does not
    // take ownership of the style.
    mask->setParent(PasswordEdit);
    PasswordEdit->setStyle(mask);
    LocalEdit = edit("LocalEdit", 1886, 4);
    RemoteEdit = edit("RemoteEdit", 1887, 5);
    ProgramEdit = edit("ProgramEdit", 1888, 6);
    ProgramBtn = new QPushButton("...", EditorPanel);
    ProgramBtn->setObjectName("ProgramBtn");
    grid->addWidget(ProgramBtn, 6, 3);
    ExternalCheck = new QCheckBox(LangText(1889), EditorPanel);
    ExternalCheck->setObjectName("ExternalCheck");
    grid->addWidget(ExternalCheck, 7, 2);
    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, int caption) {
        auto* b = ui::Named(new QPushButton(LangText(caption), EditorPanel), name);
        // No button is auto-default, so none of them becomes the dialog's default button and Enter
        // in an edit clicks nothing.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    EditBtn = button("EditBtn", 1872);
    OKBtn = button("OKBtn", 1873);
    DeleteBtn = button("DeleteBtn", 1874);
    ConnectBtn = button("ConnectBtn", 1875);
    DisconnectBtn = button("DisconnectBtn", 1876);
    EmergencyBtn = button("EmergencyBtn", 1877);
    // Disconnect is enabled only after ConnectClick has started a runner successfully.
    DisconnectBtn->setEnabled(false);
    grid->addLayout(buttons, 8, 1, 1, 3);
    layout->addWidget(EditorPanel);
    ReplyMemo = new QPlainTextEdit(this);
    ReplyMemo->setObjectName("ReplyMemo");
    ReplyMemo->setReadOnly(true);
    layout->addWidget(ReplyMemo);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    // The range matches the percent value that ShowJob copies from the runner's Progress.
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    layout->addWidget(ProgressBar);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setSizeGripEnabled(false);
    Panel1 = new QLabel(StatusBar);
    Panel1->setObjectName("Panel1");
    Panel2 = new QLabel(StatusBar);
    Panel2->setObjectName("Panel2");
    StatusBar->addWidget(Panel1, 1);
    StatusBar->addWidget(Panel2, 1);
    layout->addWidget(StatusBar);
    SessionList->installEventFilter(this);

    // A click and a change of the current row both load the session; the empty text seen while the
    // list is cleared is skipped, and FormShow and OKClick block signals while they change the
    // list.
    connect(SessionList, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { SessionClick(i->text()); });
    connect(SessionList, &QListWidget::currentTextChanged, this, [this](const QString& n) {
        if (!n.isEmpty()) SessionClick(n);
    });
    connect(EditBtn, &QPushButton::clicked, this, [this] { EditClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteSession(); });
    connect(ProgramBtn, &QPushButton::clicked, this, [this] { ProgramClick(); });
    connect(ExternalCheck, &QCheckBox::clicked, this, [this](bool on) { ExternalClick(on); });
    connect(ConnectBtn, &QPushButton::clicked, this, [this] { ConnectClick(); });
    connect(DisconnectBtn, &QPushButton::clicked, this, [this] { DisconnectClick(); });
    connect(EmergencyBtn, &QPushButton::clicked, this, [this] { EmergencyClick(); });
    // The editor starts read-only; the Edit button unlocks it.
    Lock(true);
}

TFTPDlg::~TFTPDlg() {
    // The runner is destroyed first, while the client it was built on is still a live member; the
    // members themselves go only after this body.
    connection_.reset();
    FtpClient.Notification(&FTPLog, opRemove);
}

// Locked edits are read-only with grey text; the Edit button shows only while locked, and OKClick
// relocks.
void TFTPDlg::Lock(bool locked) {
    locked_ = locked;
    for (QLineEdit* e : {NameEdit, HostEdit, UserEdit, PasswordEdit, LocalEdit, RemoteEdit, ProgramEdit}) {
        e->setReadOnly(locked);
        QPalette p = e->palette();
        p.setColor(QPalette::Text, locked ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black));
        e->setPalette(p);
    }
    EditBtn->setVisible(locked);
}

// ---- job window

void TFTPDlg::Attach(TFtpJobRunner& job) {
    // Turns the dialog into a compact job window: editor and memo hidden, half the available
    // width, just tall enough for the progress bar, the status bar, the layout's margins and one
    // spacing, placed at the top-left of the available area.
    job_ = &job;
    setWindowTitle(LangText(1871));
    savedCaption_ = S(windowTitle());
    // The runner receives the job window's caption in SavedCaption, taken before any job caption
    // replaces the title.
    job.SavedCaption = savedCaption_;
    EditorPanel->hide();
    ReplyMemo->hide();
    const QRect area = platform::WindowRoom(this);
    setFixedSize(area.width() / 2, StatusBar->sizeHint().height() + ProgressBar->sizeHint().height() +
                                       layout()->contentsMargins().top() + layout()->contentsMargins().bottom() +
                                       layout()->spacing());
    move(area.topLeft());
    job.OnChange = [this] { ShowJob(); };
    job.OnReply = [this](const std::string& line) { ReplyMemo->appendPlainText(Q(line)); };
    // The wait cursor is pushed here and popped in Detach; Detach returns early without a job, so
    // each push has exactly one pop.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    show();
}

void TFTPDlg::Detach() {
    if (!job_) return;
    job_->OnChange = nullptr;
    job_->OnReply = nullptr;
    job_ = nullptr;
    QApplication::restoreOverrideCursor();
    hide();
}

void TFTPDlg::ShowJob() {
    // The attached job takes precedence over the editor's own Connect runner; with neither nothing
    // changes, and an empty caption leaves the title as it is.
    const TFtpJobRunner* j = job_ ? job_ : connection_.get();
    if (!j) return;
    if (!j->Caption.empty()) setWindowTitle(Q(j->Caption));
    Panel1->setText(Q(j->StatusPanel1));
    Panel2->setText(Q(j->StatusPanel2));
    ProgressBar->setValue(j->Progress);
}

// Esc and closing the window end the job: the queue is dropped and the client logs out.
void TFTPDlg::reject() {
    if (job_) {
        job_->Abort();
        // Returning without QDialog::reject keeps the window open after Esc while a job is
        // attached.
        return;
    }
    QDialog::reject();
}

void TFTPDlg::closeEvent(QCloseEvent* e) {
    if (job_) {
        job_->Abort();
        // The close is ignored, so the window stays while the job is shown.
        e->ignore();
        return;
    }
    // Without a job, a connection the editor still holds is aborted before the window closes.
    if (connection_ && FtpClient.State() != fsClosed) connection_->Abort();
    QDialog::closeEvent(e);
}

// ---- session editor

void TFTPDlg::ShowConfig(std::string& sessionName, QLineEdit* edit, TFtpSessionTable& table) {
    // A fresh dialog on the given table; FormShow fills the list before exec runs it modally.
    TFTPDlg dlg(table);
    dlg.FormShow();
    dlg.exec();
    // The name comes from t_.Current after the dialog has closed, so it is that of the session
    // last clicked, added or connected; when no session is current, sessionName keeps its value
    // and that value goes into the edit.
    if (table.Current >= 1 && table.Current <= kMaxFtpSessions)
        sessionName = table.Sessions[static_cast<size_t>(table.Current)].Name;
    if (edit) edit->setText(Q(sessionName));
}

void TFTPDlg::FormShow() {
    // Kept so that the editor's own runner can be given the editor's caption in ConnectClick.
    savedCaption_ = S(windowTitle());
    // Blocked signals keep clear and addItem from calling SessionClick through currentTextChanged.
    SessionList->blockSignals(true);
    SessionList->clear();
    // Slots 1 to Count are walked; a slot whose name DeleteSession cleared stays counted but is
    // not listed. Names are shown upper-cased, and the list sorts them.
    for (int i = 1; i <= t_.Count && i <= kMaxFtpSessions; ++i) {
        const std::string& n = t_.Sessions[static_cast<size_t>(i)].Name;
        if (!n.empty()) SessionList->addItem(Q(n).toUpper());
    }
    SessionList->blockSignals(false);
    // MatchFixedString compares case-insensitively, so the stored name finds its upper-cased list
    // item; the found session is loaded into the edits at once.
    if (t_.Current >= 1 && t_.Current <= kMaxFtpSessions) {
        const auto found = SessionList->findItems(Q(t_.Sessions[static_cast<size_t>(t_.Current)].Name).toUpper(),
                                                  Qt::MatchFixedString);
        if (!found.isEmpty()) {
            SessionList->setCurrentItem(found.front());
            SessionClick(found.front()->text());
        }
    }
}

void TFTPDlg::SessionClick(const QString& name) {
    // Matches case-insensitively because the list shows names upper-cased; the first matching slot
    // becomes current and fills the edits, and an unknown name changes nothing.
    for (int i = 1; i <= t_.Count && i <= kMaxFtpSessions; ++i) {
        const TFTPSession& s = t_.Sessions[static_cast<size_t>(i)];
        if (s.Name.empty() || Q(s.Name).compare(name, Qt::CaseInsensitive) != 0) continue;
        t_.Current = i;
        NameEdit->setText(Q(s.Name));
        HostEdit->setText(Q(s.Host));
        UserEdit->setText(Q(s.User));
        PasswordEdit->setText(Q(s.Password));
        LocalEdit->setText(Q(s.LocalDir));
        RemoteEdit->setText(Q(s.RemoteDir));
        ProgramEdit->setText(Q(s.Program.Path()));
        ExternalCheck->setChecked(s.External);
        return;
    }
}

void TFTPDlg::EditClick() { Lock(false); }

void TFTPDlg::OKClick() {
    // Relocking comes first, so an empty name still ends editing, only without storing anything.
    Lock(true);
    const QString name = NameEdit->text().trimmed();
    if (name.isEmpty()) return;
    NameEdit->setText(name);
    // A name not yet listed takes the slot after Count; slots freed by DeleteSession are not
    // reused, and once Count reaches 100 a new name is dropped without a message. A listed name
    // writes into the slot of t_.Current.
    if (SessionList->findItems(name.toUpper(), Qt::MatchFixedString).isEmpty()) {
        if (t_.Count >= kMaxFtpSessions) return;  // every slot is taken
        ++t_.Count;
        t_.Current = t_.Count;
        SessionList->blockSignals(true);
        SessionList->addItem(name.toUpper());
        SessionList->blockSignals(false);
    }
    if (t_.Current < 1 || t_.Current > kMaxFtpSessions) return;
    TFTPSession& s = t_.Sessions[static_cast<size_t>(t_.Current)];
    FtpStoreSession(t_, s, S(name), S(HostEdit->text()), S(ProgramEdit->text()), S(RemoteEdit->text()),
                    S(LocalEdit->text()), S(PasswordEdit->text()), S(UserEdit->text()));
    // The external flag is set after the store because FtpStoreSession takes no such argument.
    s.External = ExternalCheck->isChecked();
}

void TFTPDlg::ProgramClick() {
    // The chooser starts in LastProgramDir; a cancelled choice returns an empty path and leaves
    // the edit as it was.
    const std::string path =
        platform::CurrentPrompter().ChooseFile(S(LangText(1878)), NativePath(t_.LastProgramDir), "*", false);
    if (!path.empty()) ProgramEdit->setText(Q(path));
}

// The flag goes to the table at the click, independent of OK, which later also writes the check
// box state into the slot.
void TFTPDlg::ExternalClick(bool on) { FtpSetSessionFlag(t_, on); }

void TFTPDlg::DeleteSession() {
    QListWidgetItem* item = SessionList->currentItem();
    if (!item) return;
    // The question defaults to No; any answer but Yes leaves list and table unchanged.
    if (platform::CurrentPrompter().Ask(GetLangText(1879), platform::Answer::No) != platform::Answer::Yes) return;
    // Loading the item first makes its slot current before takeItem moves the selection on.
    SessionClick(item->text());
    const int slot = t_.Current;  // taking the item selects the next entry
    delete SessionList->takeItem(SessionList->row(item));
    // Only the name is cleared: the slot stays counted in Count and is skipped wherever sessions
    // are listed or matched by name.
    if (slot >= 1 && slot <= kMaxFtpSessions) t_.Sessions[static_cast<size_t>(slot)].Name.clear();
}

void TFTPDlg::ConnectClick() {
    // Selects the session of the name edit; the job list is empty, so nothing else happens.
    const std::string name = S(NameEdit->text().trimmed());
    // The session is chosen by the text of the name edit, not by the list selection; a name that
    // matches no slot leaves Current at 0 and nothing starts.
    t_.Current = 0;
    for (int i = 1; i <= t_.Count && i <= kMaxFtpSessions; ++i) {
        const std::string& n = t_.Sessions[static_cast<size_t>(i)].Name;
        if (!n.empty() && Q(n).compare(Q(name), Qt::CaseInsensitive) == 0) {
            t_.Current = i;
            break;
        }
    }
    if (t_.Current == 0) return;
    // The command list goes to the session's normalized remote folder and lists it; earlier
    // commands and errors are dropped.
    t_.Commands.clear();
    t_.Errors.clear();
    t_.CdFlag = true;
    t_.Commands.push_back("cd " + t_.RemoteDirNormalized());
    t_.Commands.push_back("dir");
    FtpClient.TransferTimeout = 1092;
    // Any earlier runner is destroyed before the new one takes the same client.
    connection_.reset();
    connection_ = std::make_unique<TFtpJobRunner>(t_, FtpClient);
    connection_->SavedCaption = savedCaption_;
    connection_->OnChange = [this] { ShowJob(); };
    connection_->OnReply = [this](const std::string& line) { ReplyMemo->appendPlainText(Q(line)); };
    // Connect stays disabled while Start runs and is enabled again only when Start fails;
    // Disconnect is enabled only on success.
    ConnectBtn->setEnabled(false);
    if (!connection_->Start()) {
        ConnectBtn->setEnabled(true);
        return;
    }
    DisconnectBtn->setEnabled(true);
}

void TFTPDlg::DisconnectClick() {
    ConnectBtn->setEnabled(true);
    // Logout is only asked of a client that is not closed; the buttons swap in either case.
    if (FtpClient.State() != fsClosed) FtpClient.Logout();
    DisconnectBtn->setEnabled(false);
}

void TFTPDlg::EmergencyClick() {
    // The running connection is aborted before FtpFetchUpdate works on the table, and the window
    // closes afterwards.
    if (connection_ && FtpClient.State() != fsClosed) connection_->Abort();
    FtpFetchUpdate(t_);
    close();
}

bool TFTPDlg::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        const bool inEdit = o != SessionList && !locked_;
        // The key is consumed once DeleteSession has run, which still asks before removing
        // anything.
        if (o == SessionList || inEdit) {
            DeleteSession();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void InstallTransferWindows() {
    // Each job view made through this factory is a dialog of its own on the table it is given.
    SetFtpJobView([](TFtpSessionTable& table) { return std::make_unique<TFTPDlg>(table); });
}

}  // namespace nv::transfer
