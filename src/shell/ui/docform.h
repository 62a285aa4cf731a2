#pragma once
// The documentation viewer and the plain HTML window, on QTextBrowser: local
// HTML with anchors and history; web addresses go to the desktop's browser.
#include <QDialog>
#include <QTextBrowser>
#include <QUrl>

#include <functional>

#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace nv {

// The browser control: follows local links itself (inside its root folder
// when one is set), hands web links to the desktop, loads pictures through
// the program's picture loader.
class THtmlBrowser : public QTextBrowser {
public:
    explicit THtmlBrowser(QWidget* parent = nullptr);
    // Local files outside this folder are refused; empty = no limit.
    QString root;
    // Base of relative links for a page shown from memory.
    QUrl base;
    void Navigate(const QUrl& url);
    void ShowHtml(const QString& html, const QUrl& baseUrl);
    QVariant loadResource(int type, const QUrl& name) override;
    // True when a local file lies inside root.
    bool Allowed(const QUrl& url) const;
    std::function<void(const QString&)> refused;
    // A page as this control can show it.
    static QString ForDisplay(QString html);
    // True while a page from memory is shown.
    bool FromMemory() const { return memory_; }

private:
    QUrl Base() const { return memory_ || source().isEmpty() ? base : source(); }
    bool memory_ = false;
};

// Back, forward, stop, refresh, the browser and the status line, shared by
// both windows.
class THtmlWindow : public QDialog {
public:
    explicit THtmlWindow(QWidget* parent = nullptr);
    void GoBackBtnClick();
    void GoForWardBtnClick();
    void StopBtnClick();
    void RefreshBtnClick();
    void BrowserCommandStateChange();
    void BrowserNavigateComplete2(const QUrl& url);
    // Captions of the chosen language.
    void ApplyLanguage();

    QToolButton* GoBackBtn;
    QToolButton* GoForWardBtn;
    QToolButton* StopBtn;
    QToolButton* RefreshBtn;
    THtmlBrowser* Browser;
    QStatusBar* StatusBar;
    QWidget* ToolPanel;

protected:
    void ShowWindow(bool modal);
};

class TDocForm : public THtmlWindow {
public:
    explicit TDocForm(QWidget* parent = nullptr);
    void SetCaption(const QString& caption);
    void SetStylesheet(const QString& name);
    void SetWebDir(const QString& address);
    QString Caption() const { return caption_; }
    QString Folder() const { return folder_; }

    // Opens the viewer on a page ("index.htm" when empty).
    void ShowPage(const std::string& page, bool modal);
    void WriteWelcome(const QString& page);
    void FormShow();
    void FormClose();
    void SearchBtnClick();
    void CreateIndex();
    void SearchEditEnter();
    void ComboBoxDblClick();
    void SearchBtnMouseDown(Qt::MouseButton button);
    void deletelistMNClick();
    // Captions, search prompt and the page on screen in the chosen language.
    void ApplyLanguage();

    QComboBox* SearchBox;
    QPushButton* SearchBtn;
    QMenu* SearchPopup;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    // Writes a generated page and shows it, from memory when it cannot be written.
    void ShowGenerated(const QString& name, const QString& html);
    void UseLanguageFolder();
    QString caption_;
    QString stylesheet_ = "nubivane.css";
    QString webDir_;
    QString folder_;
    QString page_;    // the page last asked for
    QString prompt_;  // the search box's prompt as shown
};

class TBrowserForm : public THtmlWindow {
public:
    explicit TBrowserForm(QWidget* parent = nullptr);
    void ShowFile(const QString& caption, const QString& file);
    void ShowModalFile(const QString& caption, const QString& file);
    void ShowURL(const QString& caption, const QString& address);
    void UrlEditClick();
    QPushButton* UrlEdit;
};

// The two windows of the program, created hidden; while they live the help
// hooks of the lower layers open the viewer.
// Whether the documentation window of the run exists; a page shown in it (nothing without one).
bool DocFormExists();
void ShowDocPage(const std::string& page, bool modal);

class DocForms {
public:
    DocForms();
    ~DocForms();
    DocForms(const DocForms&) = delete;
    DocForms& operator=(const DocForms&) = delete;
};
TDocForm* DocForm();
TBrowserForm* BrowserForm();

}  // namespace nv
