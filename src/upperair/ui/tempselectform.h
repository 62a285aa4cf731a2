#pragma once
// The sounding selection: up to three soundings of a TEMP file for the diagram,
// station first or date first; a list of the soundings chosen this session.
#include <QDialog>
#include <string>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QPushButton;
class QGroupBox;

namespace nv {

class TTempSelectForm : public QDialog {
    Q_OBJECT
public:
    explicit TTempSelectForm(QWidget* parent = nullptr);

    void FormShow();
    void CreateHeaderList();
    void StationBtnClick();
    void ListClick(QListWidget* list);
    void ReduceStationList();
    void ReduceDateTimeList();
    void UpdateSelectList(bool fromRecent = false);
    bool AddToSelectList(const std::string& header, const std::string& path);
    void GetSelectedHeader(int i, std::string& header, std::string& path) const;
    void AllSelectedTempsToDiagram();
    void ClearBtnClick(int row);
    void OKBtnClick();
    void CancelBtnClick();
    void NoDubBtnClick();
    void OpenFileBtnClick();
    void FormClose();

    // The TEMP file the window lists: set before it opens; a file opened in it
    // stays until it closes, then the one it was given comes back.
    void SetTempFile(const std::string& file) { tempFile_ = file; }
    const std::string& TempFile() const { return tempFile_; }
    const std::vector<std::string>& Headers() const { return headers_; }
    const std::vector<std::string>& Selection() const { return selection_; }

    // The selection entries of the session (the diagram deletes a slot through them).
    static std::vector<std::string>& SelectEntries();
    static std::vector<std::string>& RecentEntries();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void SyncSelectList();
    std::vector<std::string> headers_;
    std::string headerPath_;
    std::string tempFile_;
    std::string savedTempFile_;
    bool closed_ = false;
    std::vector<std::string>& selection_;
    QListWidget *StationList, *DateTimeList, *RecentSelectList, *SelectList;
    QGroupBox *RecentBox, *SelectBox;
    QRadioButton *StationBtn, *DateTimeBtn;
    QPushButton *NodubBtn, *OKBtn, *CancelBtn, *OpenFileBtn, *HelpBtn;
};

// The one selection window.
TTempSelectForm& TempSelectForm();

}  // namespace nv
