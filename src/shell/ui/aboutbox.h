#pragma once
// The about box: the program's identity and the online update.
#include <QDialog>
#include <QStandardItemModel>
#include <string>

class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;

namespace nv {

class TAboutBox : public QDialog {
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

    static void InitUpdateServer();
    void FormShow();
    // Captions in the current language; the page and the package list stay.
    void ApplyCaptions();
    void PageControlChange();
    void DownLoadUpdates();
    void CheckBox1Click();
    void CheckBox2Click();
    void WhatsNewBtnClick();
    // The web label (web) or the contact label (mail).
    void Label1Click(bool web);
    void FormClose();

    QTabWidget* PageControl;
    QWidget *VersionPage, *UpdatePage;
    QLabel *ProductName, *Version, *ContactLabel, *Label1, *PackageLabel, *WaitLabel;
    QPushButton *DownloadBtn, *CheckBox1, *CheckBox2, *WhatsNewBtn, *CloseBtn;
    QListView* CheckListBox;
    QProgressBar* ProgressBar;
    QStandardItemModel Packages;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void SetBusy(bool on);
    bool checking_ = false;
};

// The box of the run, created on first use (nullptr before).
TAboutBox* AboutBox();
// Opens the box (creating it the first time).
void ShowAboutBox();
// Frees the box (end of run, tests).
void RemoveAboutBox();

}  // namespace nv
