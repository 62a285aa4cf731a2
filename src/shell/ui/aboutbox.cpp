/*
 * Builds the two-page about dialog, a version page and an update page, kept as one instance that
 * is created on first use. Each showing sets the captions from the language table, and showing the
 * update page asks the update module for the package list. The download button fetches the ticked
 * packages, and every close writes the version list back. Link labels and the news button use the
 * program's browser form when there is one, otherwise the system's handler.
 */
#include "shell/ui/aboutbox.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/filedialogs.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/prompter.h"
#include "shell/onlineupdate.h"
#include "shell/ui/docform.h"
#include "transfer/updatelist.h"

namespace nv {
namespace {

using ui::LangText;
using ui::Named;
using ui::Q;

constexpr const char* kWebSite = "https://www.nubivane.example/";
constexpr const char* kWhatsNew = "https://www.nubivane.example/news.htm";
constexpr const char* kContact = "info@nubivane.example";
constexpr const char* kVersion = "3.0";

// The function-local static keeps the box for the run until RemoveAboutBox resets it, so AboutBox
// returns null before the first ShowAboutBox.
std::unique_ptr<TAboutBox>& Instance() {
    static std::unique_ptr<TAboutBox> box;
    return box;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutBox");
    // ShowAboutBox constructs the box with no parent, so it is a top-level window with a
    // fixed-size hint.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* v = new QVBoxLayout(this);
    PageControl = Named(new QTabWidget(this), "PageControl");
    v->addWidget(PageControl);

    VersionPage = Named(new QWidget, "VersionPage");
    auto* pv = new QVBoxLayout(VersionPage);
    ProductName = Named(new QLabel(VersionPage), "ProductName");
    QFont big = ProductName->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    ProductName->setFont(big);
    Version = Named(new QLabel(VersionPage), "Version");
    ContactLabel = Named(new QLabel(VersionPage), "ContactLabel");
    Label1 = Named(new QLabel(VersionPage), "Label1");
    for (QLabel* l : {ContactLabel, Label1}) {
        l->setCursor(Qt::PointingHandCursor);
        l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        // Qt does not open the links itself. linkActivated sends both labels to Label1Click, with
        // true for the web label and false for the contact label.
        l->setOpenExternalLinks(false);
        connect(l, &QLabel::linkActivated, this, [this, l] { Label1Click(l == Label1); });
    }
    for (QWidget* w : {static_cast<QWidget*>(ProductName), static_cast<QWidget*>(Version),
                       static_cast<QWidget*>(ContactLabel), static_cast<QWidget*>(Label1)})
        pv->addWidget(w);
    pv->addStretch();
    PageControl->addTab(VersionPage, QString());

    UpdatePage = Named(new QWidget, "UpdatePage");
    auto* uv = new QVBoxLayout(UpdatePage);
    PackageLabel = Named(new QLabel(UpdatePage), "PackageLabel");
    CheckListBox = Named(new QListView(UpdatePage), "CheckListBox");
    // The list view shows the Packages model directly, so whatever the update module puts into or
    // ticks in the model appears in the list.
    CheckListBox->setModel(&Packages);
    WaitLabel = Named(new QLabel(UpdatePage), "WaitLabel");
    WaitLabel->hide();
    ProgressBar = Named(new QProgressBar(UpdatePage), "ProgressBar");
    ProgressBar->hide();
    auto* buttons = new QHBoxLayout;
    DownloadBtn = Named(new QPushButton(UpdatePage), "DownloadBtn");
    CheckBox1 = Named(new QPushButton(UpdatePage), "CheckBox1");
    CheckBox2 = Named(new QPushButton(UpdatePage), "CheckBox2");
    WhatsNewBtn = Named(new QPushButton(UpdatePage), "WhatsNewBtn");
    for (QPushButton* b : {DownloadBtn, CheckBox1, CheckBox2, WhatsNewBtn}) buttons->addWidget(b);
    uv->addWidget(PackageLabel);
    uv->addWidget(CheckListBox);
    uv->addWidget(WaitLabel);
    uv->addWidget(ProgressBar);
    uv->addLayout(buttons);
    PageControl->addTab(UpdatePage, QString());
    // The first showing opens the update page.
    PageControl->setCurrentWidget(UpdatePage);

    CloseBtn = Named(new QPushButton(this), "CloseBtn");
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(CloseBtn);
    v->addLayout(bottom);

    // Tab changes while the box is hidden are ignored. FormShow calls PageControlChange itself on
    // every show, so the update check runs once per showing and never during construction.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (isVisible()) PageControlChange();
    });
    connect(DownloadBtn, &QPushButton::clicked, this, [this] { DownLoadUpdates(); });
    connect(CheckBox1, &QPushButton::clicked, this, [this] { CheckBox1Click(); });
    connect(CheckBox2, &QPushButton::clicked, this, [this] { CheckBox2Click(); });
    connect(WhatsNewBtn, &QPushButton::clicked, this, [this] { WhatsNewBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { accept(); });
    // VersionCheck is the shared state passed to the update check and the download, and on close
    // to WriteVersionList.
    InitVersionCheck(VersionCheck);
    InitUpdateServer();
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::InitUpdateServer() {
    onlineupdate::InitUpdateServer();
}

void TAboutBox::FormShow() {
    setWindowTitle(LangText(1477));
    ApplyCaptions();
    PageControlChange();
}

void TAboutBox::ApplyCaptions() {
    ContactLabel->setText(LangText(1479) + ": <a href=\"mailto:" + kContact + "\">" + kContact + "</a>");
    WaitLabel->setText(LangText(1478));
    PackageLabel->setText(LangText(1488));
    ProductName->setText(LangText(2010));
    Version->setText(LangText(1480) + " " + kVersion);
    Label1->setText(QString("<a href=\"%1\">%1</a>").arg(kWebSite));
    PageControl->setTabText(0, LangText(2000));
    PageControl->setTabText(1, LangText(2001));
    DownloadBtn->setText(LangText(2002));
    CheckBox1->setText(LangText(2003));
    CheckBox2->setText(LangText(2004));
    WhatsNewBtn->setText(LangText(1500));
    CloseBtn->setText(LangText(2007));
    // The title follows the current page only while the box is visible; a hidden box gets its
    // title on the next show through FormShow.
    if (isVisible()) setWindowTitle(LangText(PageControl->currentWidget() == VersionPage ? 1498 : 2005));
}

void TAboutBox::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void TAboutBox::PageControlChange() {
    if (PageControl->currentWidget() == VersionPage) {
        setWindowTitle(LangText(1498));
        return;
    }
    setWindowTitle(LangText(2005));
    // checking_ stops a second check from starting while one is still running.
    if (checking_) return;
    checking_ = true;
    // Removes one level of override cursor before the check.
    QGuiApplication::restoreOverrideCursor();
    std::string error;
    // A failed check only shows a warning with the module's error text; the box stays on the
    // update page.
    if (!onlineupdate::CheckForUpdates(VersionCheck, Packages, error))
        platform::CurrentPrompter().Message(GetLangText(2008) + " " + error, platform::MessageKind::Warning);
    checking_ = false;
}

void TAboutBox::SetBusy(bool on) {
    WaitLabel->setVisible(on);
    DownloadBtn->setEnabled(!on);
    // Each SetBusy(true) pushes one override cursor and each SetBusy(false) pops one, so calls
    // must come in pairs, as they do around the download.
    if (on)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void TAboutBox::DownLoadUpdates() {
    bool any = false;
    // For an empty list, any stays false. Rows without an item count as not ticked.
    for (int i = 0; i < Packages.rowCount(); ++i)
        any = any || (Packages.item(i) && Packages.item(i)->checkState() == Qt::Checked);
    // Nothing ticked is nothing to do: said so, and the server is not asked.
    if (!any) {
        platform::CurrentPrompter().Message(GetLangText(9506), platform::MessageKind::Information);
        return;
    }
    SetBusy(true);
    // The page title is saved and restored after the download, which shows its own title
    // meanwhile.
    const QString caption = windowTitle();
    setWindowTitle(LangText(2006));
    std::vector<std::string> problems;
    const std::vector<std::string> failed = onlineupdate::DownloadUpdates(VersionCheck, Packages, &problems);
    setWindowTitle(caption);
    SetBusy(false);
    if (failed.empty()) {
        platform::CurrentPrompter().Message(GetLangText(1497), platform::MessageKind::Information);
    } else {
        std::string names;
        // The failed package names are joined with ", ", e.g. "A, B". Each problem line then
        // follows on a line of its own.
        for (const std::string& n : failed) names += (names.empty() ? "" : ", ") + n;
        // One summary: the packages, then each cause with its package and entry.
        for (const std::string& p : problems) names += "\n" + p;
        platform::CurrentPrompter().Message(GetLangText(2009) + " " + names, platform::MessageKind::Warning);
    }
}

void TAboutBox::CheckBox1Click() {
    // Ticks every package row. CheckBox2Click clears them the same way.
    for (int i = 0; i < Packages.rowCount(); ++i) Packages.item(i)->setCheckState(Qt::Checked);
}

void TAboutBox::CheckBox2Click() {
    for (int i = 0; i < Packages.rowCount(); ++i) Packages.item(i)->setCheckState(Qt::Unchecked);
}

void TAboutBox::WhatsNewBtnClick() {
    // The program's browser form is used when BrowserForm returns one; ShellOpen is the fallback.
    if (TBrowserForm* b = BrowserForm()) {
        b->ShowURL(LangText(1500), kWhatsNew);
        b->show();
    } else {
        ShellOpen(kWhatsNew, {}, {});
    }
}

void TAboutBox::Label1Click(bool web) {
    if (!web) {
        // The contact label opens a mail link through the desktop's default handler.
        QDesktopServices::openUrl(QUrl(QString("mailto:") + kContact));
        return;
    }
    if (TBrowserForm* b = BrowserForm()) {
        b->ShowURL("Nubivane", kWebSite);
        b->show();
    } else {
        ShellOpen(kWebSite, {}, {});
    }
}

void TAboutBox::FormClose() {
    // done() runs for accept, reject and closing the window, so the version list is written on
    // every close.
    WriteVersionList(VersionCheck);
    // Pops one override cursor level, so the box does not leave a wait cursor behind.
    QGuiApplication::restoreOverrideCursor();
}

void TAboutBox::done(int r) {
    FormClose();
    QDialog::done(r);
}

TAboutBox* AboutBox() {
    return Instance().get();
}

void ShowAboutBox() {
    // A window of its own, centred on the screen; the main window frees it.
    if (!Instance()) Instance() = std::make_unique<TAboutBox>();
    TAboutBox* box = Instance().get();
    box->show();
    box->raise();
    box->activateWindow();
}

void RemoveAboutBox() {
    // Destroys the dialog; a later ShowAboutBox builds a new one.
    Instance().reset();
}

}  // namespace nv
