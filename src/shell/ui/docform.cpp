/*
 * Shows local HTML in two dialog windows built on a QTextBrowser subclass that resolves links
 * against the shown page, refuses local files outside its root folder and sends http and https
 * addresses to the desktop browser. THtmlWindow adds back, forward, stop and refresh buttons and a
 * status line, and decides how a window comes up when a modal dialog is already waiting. TDocForm
 * points the browser at the documentation folder of the current language and writes generated
 * welcome, keyword and search-result pages into that folder. It also keeps a search history in the
 * home folder across show and close. TBrowserForm shows a single file or address, and DocForms
 * creates both windows and publishes them through file-level pointers that the free functions
 * read.
 */
#include "shell/ui/docform.h"
#include "platform/ui/screenfit.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/filedialogs.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/jpeg.h"
#include "shell/docsearch.h"

namespace nv {

namespace {

using ui::LangText;

// Set only by the DocForms constructor and cleared by its destructor; every accessor at the end of
// the file reads them, so they are null before and after its lifetime.
TDocForm* gDocForm = nullptr;
TBrowserForm* gBrowserForm = nullptr;

}  // namespace

// ---- browser control -------------------------------------------------------------

THtmlBrowser::THtmlBrowser(QWidget* parent) : QTextBrowser(parent) {
    // Link clicks are handled by the anchorClicked handler instead of QTextBrowser's own loading,
    // so every followed link goes through Navigate and its root check.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // A relative link is resolved against the page's base: the stored base for a page from
        // memory, otherwise the current source.
        Navigate(Base().resolved(link));
    });
}

// Only file URLs pass. With root "/docs/en", "/docs/en/a.htm" passes but "/docs/english/a.htm"
// fails, because the test needs the separator after the cleaned root. cleanPath also folds "..",
// so "/docs/en/../x.htm" becomes "/docs/x.htm" and fails.
bool THtmlBrowser::Allowed(const QUrl& url) const {
    if (!url.isLocalFile()) return false;
    if (root.isEmpty()) return true;
    const QString path = QDir::cleanPath(url.toLocalFile());
    const QString dir = QDir::cleanPath(root);
    return path.startsWith(dir + "/");
}

void THtmlBrowser::Navigate(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // Web addresses never load in the control; the desktop opens them and the shown page stays.
    if (scheme == "http" || scheme == "https") {
        QDesktopServices::openUrl(url);
        return;
    }
    QUrl local = url;
    // The query is dropped before the check and the load, so a local file is judged and opened by
    // its path alone; a fragment stays for the anchor jump.
    local.setQuery(QString());
    if (!Allowed(local)) {
        // The refusal reports the address as asked, query included; nothing is reported when no
        // handler is set.
        if (refused) refused(url.toString());
        return;
    }
    // Cleared before setSource so that Base and FromMemory follow the file from now on.
    memory_ = false;
    setSource(local);
}

void THtmlBrowser::ShowHtml(const QString& html, const QUrl& baseUrl) {
    // Base serves links and pictures of this HTML while memory_ stays true, that is, until the
    // next Navigate.
    base = baseUrl;
    memory_ = true;
    setHtml(ForDisplay(html));
}

QVariant THtmlBrowser::loadResource(int type, const QUrl& name) {
    QUrl url = name;
    // Relative resource names, such as the src of an img, resolve the same way links do, and the
    // root check below applies to every resource type.
    if (url.isRelative()) url = Base().resolved(name);
    if (!Allowed(url)) return {};
    if (type == QTextDocument::ImageResource) {
        // Missing or broken pictures leave a gap.
        QImage picture;
        std::string error;
        // The error text from LoadPicture is dropped, and an empty image is returned instead of
        // falling through to the default loader.
        if (!platform::LoadPicture(url.toLocalFile().toStdString(), picture, error)) return QImage();
        return picture;
    }
    if (type == QTextDocument::HtmlResource) {
        QFile f(url.toLocalFile());
        if (!f.open(QIODevice::ReadOnly)) return {};
        // Included HTML gets the same clean-up as a main page; the file is read as UTF-8 whatever
        // charset it declares.
        return ForDisplay(QString::fromUtf8(f.readAll()));
    }
    // Other resource types, style sheets among them, use QTextBrowser's own loading of the
    // resolved URL.
    return QTextBrowser::loadResource(type, url);
}

QString THtmlBrowser::ForDisplay(QString html) {
    // Scripts are not run here; the generated pages' stray "</style>" and an
    // unclosed <link> in the body would swallow the whole page.
    static const QRegularExpression script("<script[^>]*>.*?</script>",
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    // The pattern is lazy, so "<script>a</script>x<script>b</script>" loses both scripts and keeps
    // "x"; case and line breaks inside a script do not matter.
    html.remove(script);
    // A "</style>" is removed only when no "<style" appears anywhere, so pages with real style
    // blocks keep every closing tag.
    if (!html.contains("<style", Qt::CaseInsensitive)) html.remove("</style>", Qt::CaseInsensitive);
    static const QRegularExpression link("(<link\\b[^>]*>)(?!\\s*</link>)", QRegularExpression::CaseInsensitiveOption);
    // Each <link> not already followed by its closing tag gets one: "<link rel=stylesheet
    // href=a.css>" becomes "<link rel=stylesheet href=a.css></link>", while "<link
    // href=b.css></link>" is left as it is.
    html.replace(link, "\\1</link>");
    return html;
}

// ---- shared window ---------------------------------------------------------------

THtmlWindow::THtmlWindow(QWidget* parent) : QDialog(parent) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    platform::FitWindow(this, QSize(780, 600));
    ToolPanel = new QWidget(this);
    ToolPanel->setObjectName("ToolPanel");
    auto* tools = new QHBoxLayout(ToolPanel);
    tools->setContentsMargins(2, 2, 2, 2);
    // Buttons start with empty text; the ApplyLanguage call below gives them caption and tooltip
    // from the language texts.
    auto button = [this, tools](const char* name, const QString& text) {
        auto* b = ui::Named(new QToolButton(ToolPanel), name);
        b->setText(text);
        b->setToolTip(text);
        tools->addWidget(b);
        return b;
    };
    GoBackBtn = button("GoBackBtn", QString());
    GoForWardBtn = button("GoForWardBtn", QString());
    StopBtn = button("StopBtn", QString());
    RefreshBtn = button("RefreshBtn", QString());
    // Called with the class name so this window's own version runs; it touches only the four
    // buttons, which is why it may run before Browser exists.
    THtmlWindow::ApplyLanguage();
    Browser = new THtmlBrowser(this);
    Browser->setObjectName("Browser");
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolPanel);
    layout->addWidget(Browser, 1);
    layout->addWidget(StatusBar);

    connect(GoBackBtn, &QToolButton::clicked, this, &THtmlWindow::GoBackBtnClick);
    connect(GoForWardBtn, &QToolButton::clicked, this, &THtmlWindow::GoForWardBtnClick);
    connect(StopBtn, &QToolButton::clicked, this, &THtmlWindow::StopBtnClick);
    connect(RefreshBtn, &QToolButton::clicked, this, &THtmlWindow::RefreshBtnClick);
    connect(Browser, &QTextBrowser::backwardAvailable, this, &THtmlWindow::BrowserCommandStateChange);
    connect(Browser, &QTextBrowser::forwardAvailable, this, &THtmlWindow::BrowserCommandStateChange);
    connect(Browser, &QTextBrowser::sourceChanged, this, &THtmlWindow::BrowserNavigateComplete2);
    connect(Browser, &QTextBrowser::historyChanged, this, &THtmlWindow::BrowserCommandStateChange);
    // A refused local address shows in the status line behind a language text, and the page on
    // screen stays.
    Browser->refused = [this](const QString& address) {
        StatusBar->showMessage(LangText(1803) + " " + address);
    };
    // Sets back and forward off for the empty history, and stop off, before any signal has come.
    BrowserCommandStateChange();
}

void THtmlWindow::ApplyLanguage() {
    const std::pair<QToolButton*, int> buttons[] = {{GoBackBtn, 1800}, {GoForWardBtn, 1801}, {StopBtn, 1802},
                                                    {RefreshBtn, 1496}};
    for (const auto& [b, n] : buttons) {
        b->setText(LangText(n));
        b->setToolTip(LangText(n));
    }
}

void THtmlWindow::GoBackBtnClick() { Browser->backward(); }
void THtmlWindow::GoForWardBtnClick() { Browser->forward(); }
// Pages load at once; there is nothing running to stop.
void THtmlWindow::StopBtnClick() { BrowserCommandStateChange(); }
void THtmlWindow::RefreshBtnClick() {
    // A page from memory has no file to read again, and an empty source has nothing to reload.
    if (!Browser->FromMemory() && !Browser->source().isEmpty()) Browser->reload();
}

void THtmlWindow::BrowserCommandStateChange() {
    GoBackBtn->setEnabled(Browser->isBackwardAvailable());
    GoForWardBtn->setEnabled(Browser->isForwardAvailable());
    StopBtn->setEnabled(false);
}

void THtmlWindow::BrowserNavigateComplete2(const QUrl& url) {
    // Local pages show as the file path plus "#fragment" when there is one; other addresses show
    // as the full URL.
    StatusBar->showMessage(url.isLocalFile() ? url.toLocalFile() + (url.hasFragment() ? "#" + url.fragment() : "")
                                             : url.toString());
    BrowserCommandStateChange();
}

void THtmlWindow::ShowWindow(bool modal) {
    // A dialog that waits modally blocks every window under it: the viewer then
    // goes over it as a modal window of its own, usable until it is closed.
    QWidget* waiting = QApplication::activeModalWidget();
    // The viewer itself as the active modal widget, as while it runs under exec, does not count.
    const bool overModal = waiting && waiting != this;
    if (isVisible()) {
        if (!overModal) {
            raise();
            activateWindow();
            return;
        }
        hide();  // Qt takes a window's modality only when it is shown
    }
    if (modal) {
        // exec blocks until the window is closed.
        exec();
        return;
    }
    // Opened without modal over a waiting modal dialog, the window becomes application modal so it
    // can take input; otherwise the modality is reset to non-modal, undoing an earlier show.
    setWindowModality(overModal ? Qt::ApplicationModal : Qt::NonModal);
    show();
    raise();
    activateWindow();
}

// ---- documentation viewer --------------------------------------------------------

TDocForm::TDocForm(QWidget* parent) : THtmlWindow(parent) {
    setObjectName("DocForm");
    SearchBox = new QComboBox(ToolPanel);
    SearchBox->setObjectName("SearchBox");
    SearchBox->setEditable(true);
    // NoInsert stops Enter from adding entries; SearchBtnClick adds each new search itself and
    // skips duplicates.
    SearchBox->setInsertPolicy(QComboBox::NoInsert);
    SearchBox->setMinimumWidth(220);
    // The box text is compared with prompt_ to tell the prompt from a real search.
    prompt_ = LangText(7552);
    SearchBox->setEditText(prompt_);
    // Focus and double-clicks on the edit line, and presses on the button, reach eventFilter,
    // which clears the prompt or opens the popup.
    SearchBox->lineEdit()->installEventFilter(this);
    SearchBtn = new QPushButton(ToolPanel);
    SearchBtn->setObjectName("SearchBtn");
    SearchBtn->installEventFilter(this);
    // The cast relies on the tool panel's layout being the QHBoxLayout the base constructor made;
    // the stretch pushes the search controls to the right end.
    auto* tools = static_cast<QHBoxLayout*>(ToolPanel->layout());
    tools->addStretch(1);
    tools->addWidget(SearchBox);
    tools->addWidget(SearchBtn);
    SearchPopup = new QMenu(this);
    SearchPopup->setObjectName("SearchPopup");
    QAction* del = SearchPopup->addAction(QString());
    del->setObjectName("deletelistMN");
    connect(del, &QAction::triggered, this, &TDocForm::deletelistMNClick);
    connect(SearchBtn, &QPushButton::clicked, this, &TDocForm::SearchBtnClick);
    connect(SearchBox->lineEdit(), &QLineEdit::returnPressed, this, &TDocForm::SearchBtnClick);
    // Choosing a history entry runs the search at once, like Enter and the button.
    connect(SearchBox, &QComboBox::activated, this, [this](int) { SearchBtnClick(); });
    // The folder is set before ApplyLanguage so that its folder comparison starts from the current
    // language.
    UseLanguageFolder();
    ApplyLanguage();
}

void TDocForm::ApplyLanguage() {
    THtmlWindow::ApplyLanguage();
    SearchBtn->setText(LangText(910));
    if (QAction* del = SearchPopup->findChild<QAction*>("deletelistMN")) del->setText(LangText(1804));
    const QString before = prompt_;
    prompt_ = LangText(7552);
    // The box takes the new prompt only while it still shows the old prompt or nothing, so typed
    // search text survives a language change.
    if (SearchBox->currentText() == before || SearchBox->currentText().isEmpty()) SearchBox->setEditText(prompt_);
    // The page on screen comes again from the folder of the new language.
    const QString oldFolder = folder_;
    UseLanguageFolder();
    // A hidden window, or a language using the same folder, needs no page reload.
    if (!isVisible() || folder_ == oldFolder) return;
    const QUrl shown = Browser->source();
    const QString path = shown.toLocalFile();
    // Pages from memory and files outside the old folder cannot be mapped to the new folder, so
    // the page last asked for is opened again from the start.
    if (Browser->FromMemory() || !path.startsWith(oldFolder)) {
        ShowPage(page_.toStdString(), false);
        return;
    }
    // file is the part of the path after the old folder prefix, such as "seek.htm", so the same
    // name can be looked up in the new folder.
    const QString file = path.mid(oldFolder.size());
    // Generated pages are rebuilt in the new folder rather than followed, since the old copies
    // hold the old language. seek.htm reruns the search with whatever the box now holds, and
    // keywords.htm is written before it is opened.
    if (file == "welcome.htm") {
        WriteWelcome(page_);
    } else if (file == "seek.htm") {
        SearchBtnClick();
    } else {
        if (file == "keywords.htm") CreateIndex();
        // Other files keep their name and anchor in the new folder.
        QUrl again = QUrl::fromLocalFile(folder_ + file);
        again.setFragment(shown.fragment());
        Browser->Navigate(again);
    }
}

void TDocForm::SetCaption(const QString& caption) {
    caption_ = caption;
    setWindowTitle(caption);
}
void TDocForm::SetStylesheet(const QString& name) { stylesheet_ = name; }
void TDocForm::SetWebDir(const QString& address) { webDir_ = address; }

// The pages' folder and the browser's root follow the current language together, so unless the
// folder is empty, local links outside it are refused.
void TDocForm::UseLanguageFolder() {
    folder_ = DocFolder(Language().number);
    Browser->root = folder_;
}

void TDocForm::ShowPage(const std::string& page, bool modal) {
    // An empty page name means "index.htm"; the name is kept in page_ for ApplyLanguage.
    const QString p = page.empty() ? QString("index.htm") : QString::fromStdString(page);
    page_ = p;
    UseLanguageFolder();
    // With an index.htm in the folder, the welcome page is built for the page asked for. Without
    // one, a set web address serves the page if SafeDocPage accepts the name; otherwise a message
    // page names the folder.
    if (QFileInfo::exists(folder_ + "index.htm")) {
        WriteWelcome(p);
    } else if (!webDir_.isEmpty() && SafeDocPage(p)) {
        Browser->Navigate(QUrl(webDir_ + "/" + p));
    } else {
        // The folder path is escaped before it goes into the HTML, and the base lets relative
        // links resolve in the folder.
        Browser->ShowHtml("<html><body><p>" + LangText(1805).toHtmlEscaped() + "</p><p>" +
                              folder_.toHtmlEscaped() + "</p></body></html>",
                          QUrl::fromLocalFile(folder_));
        StatusBar->showMessage(LangText(1805) + " " + folder_);
    }
    // The window comes up after the content is set, in every branch.
    ShowWindow(modal);
}

void TDocForm::WriteWelcome(const QString& page) {
    // An empty result from WelcomePage falls back to the folder's own index.htm.
    const QString html = WelcomePage(folder_, page);
    if (html.isEmpty()) {
        Browser->Navigate(QUrl::fromLocalFile(folder_ + "index.htm"));
        return;
    }
    ShowGenerated("welcome.htm", html);
}

void TDocForm::ShowGenerated(const QString& name, const QString& html) {
    const QString path = folder_ + name;
    if (WriteDocPage(path, html)) {
        // The same address again would not reload the rewritten file.
        if (Browser->source() == QUrl::fromLocalFile(path)) Browser->reload();
        Browser->Navigate(QUrl::fromLocalFile(path));
        return;
    }
    // When the file cannot be written, the page is shown from memory with the intended path as
    // base, so its relative links and pictures still resolve in the folder, and the status line
    // says so.
    Browser->ShowHtml(html, QUrl::fromLocalFile(path));
    StatusBar->showMessage(LangText(1806) + " " + name);
}

void TDocForm::showEvent(QShowEvent* e) {
    THtmlWindow::showEvent(e);
    // FormShow runs after the base handling on every show, so the search history is reloaded and
    // the keyword page rebuilt each time the window appears.
    FormShow();
}

void TDocForm::closeEvent(QCloseEvent* e) {
    // The history is saved before the close goes on.
    FormClose();
    THtmlWindow::closeEvent(e);
}

void TDocForm::FormShow() {
    const QString text = SearchBox->currentText();
    // The list is replaced by the saved history while the text in the box is kept; an empty text
    // brings back the prompt.
    SearchBox->clear();
    SearchBox->addItems(LoadSearchHistory(QString::fromStdString(NativePath(HomeDir + "search.txt"))));
    SearchBox->setEditText(text.isEmpty() ? prompt_ : text);
    CreateIndex();
}

void TDocForm::FormClose() {
    QStringList history;
    // Every entry of the box, including searches added this session, is saved in list order.
    for (int i = 0; i < SearchBox->count(); ++i) history << SearchBox->itemText(i);
    SaveSearchHistory(QString::fromStdString(NewNativePath(HomeDir + "search.txt")), history);
}

void TDocForm::SearchBtnClick() {
    const QString text = SearchBox->currentText().trimmed();
    // Blank text or the prompt itself starts no search.
    if (text.isEmpty() || text == prompt_) return;
    // Matching is exact and case-sensitive: "Wind" and "wind" become two history entries, and a
    // repeated "Wind" adds none.
    if (SearchBox->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) SearchBox->addItem(text);
    SearchBox->setEditText(text);
    // The folder is refreshed so that the search covers the current language's pages and seek.htm
    // is written there.
    UseLanguageFolder();
    ShowGenerated("seek.htm",
                  SeekPage(caption_, stylesheet_, SearchDocs(folder_, text), LangText(7553), LangText(7554)));
}

void TDocForm::CreateIndex() {
    UseLanguageFolder();
    // Without index.htm there is nothing to index, and nothing is written.
    if (!QFileInfo::exists(folder_ + "index.htm")) return;
    WriteDocPage(folder_ + "keywords.htm", KeywordPage(folder_, caption_, stylesheet_));
}

void TDocForm::SearchEditEnter() {
    // Focus clears the box only while it shows the prompt, so typed text stays.
    if (SearchBox->currentText() == prompt_) SearchBox->setEditText(QString());
}

void TDocForm::ComboBoxDblClick() { SearchBox->setEditText(QString()); }

void TDocForm::SearchBtnMouseDown(Qt::MouseButton button) {
    // Right button only; the popup opens just below the button's lower left corner.
    if (button == Qt::RightButton) SearchPopup->popup(SearchBtn->mapToGlobal(QPoint(0, SearchBtn->height())));
}

// The whole history list goes, and it is saved empty at the next close.
void TDocForm::deletelistMNClick() {
    SearchBox->clear();
    SearchBox->setEditText(prompt_);
}

bool TDocForm::eventFilter(QObject* obj, QEvent* e) {
    if (obj == SearchBox->lineEdit()) {
        if (e->type() == QEvent::FocusIn) SearchEditEnter();
        if (e->type() == QEvent::MouseButtonDblClick) ComboBoxDblClick();
    } else if (obj == SearchBtn && e->type() == QEvent::MouseButtonPress) {
        SearchBtnMouseDown(static_cast<QMouseEvent*>(e)->button());
    }
    // Events go on to the base filter after handling, so the edit line and button still get their
    // focus, clicks and presses.
    return THtmlWindow::eventFilter(obj, e);
}

// ---- plain HTML window -----------------------------------------------------------

TBrowserForm::TBrowserForm(QWidget* parent) : THtmlWindow(parent) {
    setObjectName("BrowserForm");
    // A flat push button serves as the address display: sourceChanged writes the current address
    // into its text, and clicking it opens a file chooser.
    UrlEdit = new QPushButton(ToolPanel);
    UrlEdit->setObjectName("UrlEdit");
    UrlEdit->setFlat(true);
    UrlEdit->setToolTip(LangText(1807));
    static_cast<QHBoxLayout*>(ToolPanel->layout())->addWidget(UrlEdit, 1);
    connect(UrlEdit, &QPushButton::clicked, this, &TBrowserForm::UrlEditClick);
    connect(Browser, &QTextBrowser::sourceChanged, this,
            [this](const QUrl& url) { UrlEdit->setText(url.isLocalFile() ? url.toLocalFile() : url.toString()); });
}

// ShowFile returns at once, while ShowModalFile waits in exec until the window is closed.
void TBrowserForm::ShowFile(const QString& caption, const QString& file) {
    setWindowTitle(caption);
    Browser->Navigate(QUrl::fromLocalFile(file));
    ShowWindow(false);
}

void TBrowserForm::ShowModalFile(const QString& caption, const QString& file) {
    setWindowTitle(caption);
    Browser->Navigate(QUrl::fromLocalFile(file));
    ShowWindow(true);
}

void TBrowserForm::ShowURL(const QString& caption, const QString& address) {
    setWindowTitle(caption);
    QString a = address.trimmed();
    if (!a.contains("://")) a = "http://" + a;
    Browser->Navigate(QUrl(a));
}

void TBrowserForm::UrlEditClick() {
    DateiName rec;
    // Cancelling the dialog leaves the current page as it is.
    if (!FileSelectDialog(GetLangText(7475) + " (*.htm)|*.htm", rec)) return;
    std::string path = NativePath(rec.Path());
    // Backslashes become forward slashes before the path is made a file URL.
    for (char& c : path)
        if (c == '\\') c = '/';
    Browser->Navigate(QUrl::fromLocalFile(QString::fromStdString(path)));
}

// ---- the program's two windows ---------------------------------------------------

DocForms::DocForms() {
    // Both windows are created without a parent and stay hidden until a show call.
    gDocForm = new TDocForm;
    gBrowserForm = new TBrowserForm;
}

DocForms::~DocForms() {
    // Deleted in reverse order of creation and then nulled, so DocFormExists and ShowDocPage find
    // no window afterwards.
    delete gBrowserForm;
    delete gDocForm;
    gBrowserForm = nullptr;
    gDocForm = nullptr;
}

TDocForm* DocForm() { return gDocForm; }

bool DocFormExists() { return gDocForm != nullptr; }

void ShowDocPage(const std::string& page, bool modal) {
    // Without a documentation window the request is dropped.
    if (gDocForm) gDocForm->ShowPage(page, modal);
}
TBrowserForm* BrowserForm() { return gBrowserForm; }

}  // namespace nv
