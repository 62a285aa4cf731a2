#pragma once
// The wind-sea calculator window: height and period of the wind sea.
#include <QWidget>

class QLabel;
class QLineEdit;
class QSpinBox;

namespace nv {

class TFetchForm : public QWidget {
    Q_OBJECT
public:
    explicit TFetchForm(QWidget* parent = nullptr);

    void SetFF(int speedKt);
    void FormShow();
    // Captions in the program's language (again after a switch).
    void ApplyLanguage();
    void WindSpinChange();

    QSpinBox *WindSpin, *WinddauerSpin, *FetchSpin;
    QLineEdit *WHedit, *WPedit;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;

protected:
    void showEvent(QShowEvent* e) override;

private:
    int previousFetch_ = 100;
    bool busy_ = false;
};

// The one window, created at start-up.
TFetchForm& FetchForm();

}  // namespace nv
