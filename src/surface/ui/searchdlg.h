#pragma once
// The station search window: the user picks a class of stations or types a name,
// number or locator and chooses what to show; the main window does the searching.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace nv {

// A group of exclusive choices whose selection may also be empty.
class TRadioGroup {
public:
    QGroupBox* box = nullptr;
    QButtonGroup* group = nullptr;
    std::vector<QRadioButton*> items;
    int ItemIndex() const;
    void SetItemIndex(int index);
};

class TSearchDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSearchDlg(QWidget* parent = nullptr);

    TRadioGroup RadioGroup, AnzeigeGroup, AreaGroup;
    QGroupBox* EditBox;
    QLineEdit* SearchEdit;
    QPushButton* CloseBtn;
    QPushButton* SearchBtn;
    QPushButton* RetryBtn;
    QPushButton* HelpBtn;

    // Runs when the window goes, closed or left with Esc (the main window enables its
    // search button again).
    std::function<void()> onClose;

    void FormShow();
    // Captions in the current language; what the user typed and chose stays.
    void ApplyCaptions();
    void RadioGroupClick();
    void AnzeigeGroupClick();
    void SearchEditChange();
    void SearchEditKeyPress(int key);
    void SearchBtnClick(bool fromRetry);
    void CloseBtnClick() { close(); }
    void CancelBtnClick() { close(); }
    void HelpBtnClick();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
};

// The search text of the station class items 0..6 (cp1252).
std::string StationClassMarker(int item);

}  // namespace nv
