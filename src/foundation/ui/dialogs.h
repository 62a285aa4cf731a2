#pragma once
// Small shared dialogs: value editors, the interval picker, the pause window,
// sounds, pictures, the logo and the gauge.
#include <QDialog>
#include <QImage>
#include <functional>
#include <string>

#include "foundation/dsound.h"
#include "foundation/editvalues.h"
#include "platform/prompter.h"

class QDateTimeEdit;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QToolButton;
class QLabel;
class QProgressBar;
class QTimer;

namespace nv {

using TDateTime = double;

class TEditDlg : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Text, Integer, Real };
    TEditDlg(Kind kind, const std::string& caption, const std::string& prompt);
    QGroupBox *EditStrBox, *EditValueBox, *EditRealBox;
    QLineEdit* EditStr;
    QSpinBox* SpinEdit;
    QLineEdit* RealEdit;
    QToolButton *UpBtn, *DownBtn;  // the spin button of the real editor
};

// Captions of the Yes, No and Cancel buttons of a question, in the language of the run.
std::function<std::string(platform::Answer)> LanguageAnswerCaptions();

bool EditStringValue(const std::string& caption, const std::string& prompt, std::string& text);
bool EditIntegerValue(const std::string& caption, const std::string& prompt, int& value, int min, int max);
bool EditRealValue(const std::string& caption, const std::string& prompt, double& value, double max, double min,
                   double step);

class TTimeIntSpinForm : public QDialog {
    Q_OBJECT
public:
    TTimeIntSpinForm(TDateTime start, TDateTime end, int step, bool askStep);
    QDateTimeEdit *StartEdit, *EndEdit;
    QComboBox* StepBox;
};

bool DlgTimeInterval(TDateTime& start, TDateTime& end, int& step, bool askStep);

class TPauseForm : public QDialog {
    Q_OBJECT
public:
    TPauseForm(double seconds, const std::string& caption);
    QTimer* Timer;
    bool closedByTimer = false;
};

bool ShowPause(double seconds, const std::string& caption);


// Loads a picture file into the global output window's page.
bool ShowImageFile(const std::string& dir, const std::string& name, const std::string& ext,
                   const std::string& caption, const std::string& status1, const std::string& status2);

class TScreenForm : public QDialog {
    Q_OBJECT
public:
    explicit TScreenForm(const QImage& picture);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override { accept(); }

private:
    QImage picture_;
};

void ShowImageFullScreen(const QImage& picture);

// Start-up logo: "bmp\logo2" as GIF or BMP, else a logo we draw.
class TLogoForm : public QDialog {
    Q_OBJECT
public:
    TLogoForm();
    bool LoadedFromFile() const { return loaded_; }
    QLabel* LogoImage;

protected:
    void mousePressEvent(QMouseEvent*) override { close(); }

private:
    bool loaded_ = false;
};

// Our own drawing of the logo.
QImage DrawLogo(int width, int height);

class TGaugeForm : public QDialog {
    Q_OBJECT
public:
    TGaugeForm();
    QProgressBar* Gauge;
    GaugeCounter counter;
};

void GaugeStart(TGaugeForm& form, const std::string& caption, int divider, int max);
void GaugeStep(TGaugeForm& form);
void GaugeClose(TGaugeForm& form);

}  // namespace nv
