#pragma once
// The wind-profile calculator window: mean wind and gust from 10 to 200 m.
#include <QWidget>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace nv {

class TWindProfilForm : public QWidget {
    Q_OBJECT
public:
    explicit TWindProfilForm(QWidget* parent = nullptr);

    void HEditChange();
    void FormShow();
    void FormClose();
    // Captions and the table in the program's language (again after a switch).
    void ApplyLanguage();

    QLineEdit* UEdit;
    QRadioButton *kmbtn, *msbtn, *ktBtn, *mlbtn;
    QSpinBox* HEdit;
    QComboBox* ZnullBox;
    QRadioButton *StabilBtn, *NeutralBtn, *LabilBtn;
    QPlainTextEdit* Memo;
    QPushButton* CloseBtn;
    std::string caption;  // empty: text 1722

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};

// The one window, created at start-up.
TWindProfilForm& WindProfilForm();
// Shows the window (not modally) with a speed in knots.
void ShowWindProfileForm(int speedKt, const std::string& caption);

}  // namespace nv
