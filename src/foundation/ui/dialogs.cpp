/*
 * Provides the shared modal dialogs. Each editor or picker function builds its form on the stack,
 * seeds the widgets from the caller's values, runs exec, and writes back through its reference
 * arguments only when the dialog is accepted. For integer and real values, the write-back also
 * requires the value to pass the editor check. Text passes through CP1252 conversion both ways,
 * and captions come from the language table with built-in fallbacks. ShowImageFile draws into the
 * global display window instead of a dialog of its own. The gauge helpers expect GaugeStart, any
 * number of GaugeStep calls, then GaugeClose.
 */
#include "foundation/ui/dialogs.h"
#include "platform/ui/screenfit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dtime.h"
#include "foundation/gifservices.h"
#include "platform/cp1252.h"
#include "platform/nativefile.h"
#include "platform/paths.h"
#include "platform/prompter.h"

namespace nv {

namespace {

QString Lang(int n, const char* fallback) {
    const std::string t = GetLangText(n);
    // An empty text or the placeholder "nil" from the language table falls back to the built-in
    // UTF-8 caption; any other text is CP1252.
    return (t.empty() || t == "nil") ? QString::fromUtf8(fallback) : platform::FromCp1252(t);
}

QDialogButtonBox* OkCancel(QDialog* d) {
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    // Wires OK to accept and Cancel to reject, so exec() returns Accepted only for OK.
    QObject::connect(b, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return b;
}

void CentreOnScreen(QWidget* w) {
    // The size is fixed from the layout before centring; without this, the default size would be
    // centred instead.
    w->adjustSize();
    platform::CentreWindow(w, w->size());
}

}  // namespace

std::function<std::string(platform::Answer)> LanguageAnswerCaptions() {
    return [](platform::Answer a) {
        // Yes maps to text 7400, No to 7401, and every other answer to 7402.
        return GetLangText(a == platform::Answer::Yes ? 7400 : a == platform::Answer::No ? 7401 : 7402);
    };
}

// All three editor groups are always built and only the one for kind is shown, so every widget
// pointer stays valid whatever the kind.
TEditDlg::TEditDlg(Kind kind, const std::string& caption, const std::string& prompt) {
    setObjectName("EditDlg");
    // An empty caption or prompt uses the language table's default; the value boxes use two
    // separate text numbers with the same fallback.
    setWindowTitle(caption.empty() ? Lang(858, "Eingabe") : platform::FromCp1252(caption));
    auto* layout = new QVBoxLayout(this);
    const QString label = platform::FromCp1252(prompt);
    EditStrBox = new QGroupBox(label.isEmpty() ? Lang(859, "Text") : label, this);
    EditStrBox->setObjectName("EditStrBox");
    EditStr = new QLineEdit(EditStrBox);
    EditStr->setObjectName("EditStr");
    (new QVBoxLayout(EditStrBox))->addWidget(EditStr);
    EditValueBox = new QGroupBox(label.isEmpty() ? Lang(860, "Wert") : label, this);
    EditValueBox->setObjectName("EditValueBox");
    SpinEdit = new QSpinBox(EditValueBox);
    SpinEdit->setObjectName("SpinEdit");
    (new QVBoxLayout(EditValueBox))->addWidget(SpinEdit);
    EditRealBox = new QGroupBox(label.isEmpty() ? Lang(861, "Wert") : label, this);
    EditRealBox->setObjectName("EditRealBox");
    auto* rl = new QHBoxLayout(EditRealBox);
    RealEdit = new QLineEdit(EditRealBox);
    RealEdit->setObjectName("RealEdit");
    UpBtn = new QToolButton(EditRealBox);
    UpBtn->setObjectName("SpinButtonUp");
    UpBtn->setArrowType(Qt::UpArrow);
    DownBtn = new QToolButton(EditRealBox);
    DownBtn->setObjectName("SpinButtonDown");
    DownBtn->setArrowType(Qt::DownArrow);
    rl->addWidget(RealEdit);
    rl->addWidget(UpBtn);
    rl->addWidget(DownBtn);
    layout->addWidget(EditStrBox);
    layout->addWidget(EditValueBox);
    layout->addWidget(EditRealBox);
    EditStrBox->setVisible(kind == Kind::Text);
    EditValueBox->setVisible(kind == Kind::Integer);
    EditRealBox->setVisible(kind == Kind::Real);
    layout->addWidget(OkCancel(this));
    CentreOnScreen(this);
}

bool EditStringValue(const std::string& caption, const std::string& prompt, std::string& text) {
    TEditDlg dlg(TEditDlg::Kind::Text, caption, prompt);
    // The caller's text is CP1252 and is converted for the widget here; it is converted back on
    // OK.
    dlg.EditStr->setText(platform::FromCp1252(text));
    if (dlg.exec() != QDialog::Accepted) return false;
    text = platform::ToCp1252(dlg.EditStr->text());
    return true;
}

bool EditIntegerValue(const std::string& caption, const std::string& prompt, int& value, int min, int max) {
    TEditDlg dlg(TEditDlg::Kind::Integer, caption, prompt);
    // The spin box itself allows any number, so that out-of-range input is refused, not silently clipped.
    dlg.SpinEdit->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    dlg.SpinEdit->setValue(value);
    if (dlg.exec() != QDialog::Accepted) return false;
    // The result and any change to value come from AcceptIntegerValue; an accepted dialog with a
    // refused number can still return false.
    return AcceptIntegerValue(dlg.SpinEdit->value(), min, max, value);
}

bool EditRealValue(const std::string& caption, const std::string& prompt, double& value, double max, double min,
                   double step) {
    TEditDlg dlg(TEditDlg::Kind::Real, caption, prompt);
    // The parameters come in the order max, min, matching the header, and the start value is
    // clamped into that range before the model sees it.
    RealEditModel model(std::clamp(value, min, max), max, min, step);
    auto show = [&] { dlg.RealEdit->setText(QString::fromStdString(model.Text())); };
    show();
    // When editing ends, the typed text is read into the model and shown again in the model's own
    // format, so the field always shows what the model holds.
    QObject::connect(dlg.RealEdit, &QLineEdit::editingFinished, &dlg, [&] {
        model.Read(dlg.RealEdit->text().toStdString());
        show();
    });
    // The typed text is read first, so a step goes from the number the user just typed and not
    // from the last shown one.
    QObject::connect(dlg.UpBtn, &QToolButton::clicked, &dlg, [&] {
        model.Read(dlg.RealEdit->text().toStdString());
        model.Up();
        show();
    });
    QObject::connect(dlg.DownBtn, &QToolButton::clicked, &dlg, [&] {
        model.Read(dlg.RealEdit->text().toStdString());
        model.Down();
        show();
    });
    if (dlg.exec() != QDialog::Accepted) return false;
    // The text is read once more after OK, because it may have been typed without editingFinished
    // firing; value changes only when this read is accepted.
    const bool accepted = model.Read(dlg.RealEdit->text().toStdString());
    if (accepted) value = model.Value();
    return accepted;
}

TTimeIntSpinForm::TTimeIntSpinForm(TDateTime start, TDateTime end, int step, bool askStep) {
    setObjectName("TimeIntSpinForm");
    setWindowTitle(askStep ? Lang(1525, "Zeitraum und Zeitschritt") : Lang(1526, "Zeitraum"));
    auto* layout = new QFormLayout(this);
    // Both editors work in UTC so that the day numbers convert both ways without any local-time
    // shift.
    StartEdit = new QDateTimeEdit(DaysToQDateTimeUtc(start), this);
    StartEdit->setObjectName("StartEdit");
    StartEdit->setTimeSpec(Qt::UTC);
    EndEdit = new QDateTimeEdit(DaysToQDateTimeUtc(end), this);
    EndEdit->setObjectName("EndEdit");
    EndEdit->setTimeSpec(Qt::UTC);
    StartEdit->setDisplayFormat("dd.MM.yyyy hh:mm");
    EndEdit->setDisplayFormat("dd.MM.yyyy hh:mm");
    StepBox = new QComboBox(this);
    StepBox->setObjectName("StepBox");
    for (const char* n : kTimeStepNames) StepBox->addItem(n);
    // The caller's step in hours picks the list entry through TimeStepIndexForHours, and
    // DlgTimeInterval maps the index back with TimeStepHoursForIndex.
    StepBox->setCurrentIndex(TimeStepIndexForHours(step));
    layout->addRow(Lang(1522, "von"), StartEdit);
    layout->addRow(Lang(1523, "bis"), EndEdit);
    auto* stepLabel = new QLabel(Lang(1524, "Zeitschritt"), this);
    layout->addRow(stepLabel, StepBox);
    // Without askStep, the step row is hidden but still filled, and DlgTimeInterval then leaves
    // step unchanged.
    stepLabel->setVisible(askStep);
    StepBox->setVisible(askStep);
    layout->addRow(OkCancel(this));
}

bool DlgTimeInterval(TDateTime& start, TDateTime& end, int& step, bool askStep) {
    TTimeIntSpinForm form(start, end, step, askStep);
    if (form.exec() != QDialog::Accepted) return false;
    start = QDateTimeToDays(form.StartEdit->dateTime());
    end = QDateTimeToDays(form.EndEdit->dateTime());
    if (askStep) step = TimeStepHoursForIndex(form.StepBox->currentIndex());
    return true;
}

TPauseForm::TPauseForm(double seconds, const std::string& caption) {
    setObjectName("PauseForm");
    setWindowTitle(platform::FromCp1252(caption));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(platform::FromCp1252(caption), this));
    auto* cancel = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(cancel, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(cancel);
    Timer = new QTimer(this);
    Timer->setSingleShot(true);
    // Negative seconds become 0, and seconds are turned into whole milliseconds, so 2.5 gives 2500
    // ms.
    Timer->setInterval(static_cast<int>(std::max(0.0, seconds) * 1000));
    connect(Timer, &QTimer::timeout, this, [this] {
        // The flag is set before accept, so ShowPause can tell a timeout apart from the Cancel
        // button, which only rejects.
        closedByTimer = true;
        accept();
    });
}

bool ShowPause(double seconds, const std::string& caption) {
    TPauseForm form(seconds, caption);
    // The timer is started just before exec, so the pause is counted from when the window opens
    // modally.
    form.Timer->start();
    form.exec();
    // True only when the time ran out; Cancel or closing the window returns false.
    return form.closedByTimer;
}

bool ShowImageFile(const std::string& dir, const std::string& name, const std::string& ext,
                   const std::string& caption, const std::string& status1, const std::string& status2) {
    // One leftover temporary picture of an earlier call goes first.
    for (int i = 1; i < 100; ++i) {
        // Tries tmp1.bmp to tmp99.bmp in turn and stops after the first one that is removed, so
        // each call removes at most one file.
        if (platform::RemoveNativeFile(platform::ResolvePath("tmp" + std::to_string(i) + ".bmp"))) break;
    }
    std::string upper = ext;
    // The extension is upper-cased so that ".bmp" and ".BMP" are treated the same.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    QImage picture;
    // Only BMP, ICO and WMF are loaded; any other extension leaves the picture null.
    if (upper == ".BMP" || upper == ".ICO" || upper == ".WMF") {
        const std::string path = platform::ResolvePath(dir + name + ext);
        // The type comes from the extension, never from the data.
        if (!platform::LoadNativeImage(picture, path, upper.substr(1).c_str())) {
            // Only a WMF that fails to load is reported; a failed BMP or ICO silently shows the
            // empty page.
            if (upper == ".WMF")
                platform::CurrentPrompter().Message(GetLangText(8625) + " " + dir + name + ext,
                                                    platform::MessageKind::Warning);
            picture = QImage();
        }
    }
    TDisplayForm& d = DisplayForm();
    // Without a picture, the page still opens at 200 by 200 pixels, and the function returns
    // false.
    const int w = picture.isNull() ? 200 : picture.width();
    const int h = picture.isNull() ? 200 : picture.height();
    // init takes the height before the width, and the second status text before the first.
    d.init(0, 0, 0, status2, status1, caption, h, w, 0, 0);
    if (!picture.isNull()) d.PageCanvas().DrawImage(0, 0, picture);
    return !picture.isNull();
}

TScreenForm::TScreenForm(const QImage& picture) : picture_(picture) {
    setObjectName("ScreenForm");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Covers the whole primary screen; without a primary screen, the window keeps its default
    // geometry.
    if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->geometry());
}

void TScreenForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The picture is stretched to the window's full rectangle, ignoring its aspect ratio.
    p.drawImage(rect(), picture_);
}

void ShowImageFullScreen(const QImage& picture) {
    TScreenForm form(picture);
    form.exec();
}

QImage DrawLogo(int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(30, 80, 160));
    sky.setColorAt(1, QColor(150, 200, 240));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), sky);
    // A cloud of overlapping circles under the name.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 255));
    const int cx = width / 2, cy = height / 2;
    // All shapes are measured in r, a sixth of the height; for 400 by 240, r = 40 and the first
    // circle's centre is (120, 132) with radius 40.
    const int r = height / 6;
    // Each tuple is an x offset, a y offset and a radius scale in units of r, taken from the image
    // centre.
    for (auto [dx, dy, s] : {std::tuple{-2.0, 0.3, 1.0}, {-0.9, -0.3, 1.3}, {0.5, -0.5, 1.5}, {1.9, 0.1, 1.1}})
        p.drawEllipse(QPointF(cx + dx * r, cy + dy * r), s * r, s * r);
    // The rectangle fills the flat bottom of the cloud; for 400 by 240 it spans x 120 to 276 and y
    // 120 to 164.
    p.drawRect(QRectF(cx - 2.0 * r, cy, 3.9 * r, 1.1 * r));
    p.setPen(QColor(20, 40, 90));
    // The font size follows the height, with a floor of 8, so a height of 240 gives 30.
    QFont f("DejaVu Sans", std::max(8, height / 8), QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(0, cy - r / 2, width, 2 * r), Qt::AlignCenter, "Nubivane");
    return img;
}

TLogoForm::TLogoForm() {
    setObjectName("LogoForm");
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    LogoImage = new QLabel(this);
    LogoImage->setObjectName("LogoImage");
    layout->addWidget(LogoImage);
    QImage picture;
    try {
        // LoadGifOrBmp may throw GifError; a throw is treated like a failed load.
        loaded_ = LoadGifOrBmp("bmp\\logo2", picture);
    } catch (const GifError&) {
        loaded_ = false;
    }
    // If loading fails, a 400 by 240 logo is drawn instead, so the label never stays empty.
    if (!loaded_) picture = DrawLogo(400, 240);
    LogoImage->setPixmap(QPixmap::fromImage(picture));
    // The window is sized to the picture before centring, so CentreOnScreen starts from the
    // picture size.
    resize(picture.size());
    CentreOnScreen(this);
}

TGaugeForm::TGaugeForm() {
    setObjectName("GaugeForm");
    auto* layout = new QVBoxLayout(this);
    Gauge = new QProgressBar(this);
    Gauge->setObjectName("Gauge");
    layout->addWidget(Gauge);
}

void GaugeStart(TGaugeForm& form, const std::string& caption, int divider, int max) {
    form.setWindowTitle(platform::FromCp1252(caption));
    // The gauge always opens at the top-left corner of the screen.
    form.move(0, 0);
    // The wait cursor is pushed here and popped only in GaugeClose, so every start needs exactly
    // one close.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    form.Gauge->setVisible(true);
    // The counter is always reset, but the window appears only when divider is positive; with 0
    // the steps are counted with no window shown.
    form.counter.Start(divider, max);
    if (divider > 0) {
        form.Gauge->setRange(0, max);
        form.Gauge->setValue(0);
        form.show();
    }
}

void GaugeStep(TGaugeForm& form) {
    // The bar moves only when the counter reports a step, which limits repaints and event
    // processing.
    if (form.counter.Step()) {
        form.Gauge->setValue(form.counter.Position());
        // Paints the bar without handling user input, so clicks and keys cannot act on the
        // application during the work.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void GaugeClose(TGaugeForm& form) {
    // The bar is hidden before the wait cursor is restored and the window closes.
    form.Gauge->setVisible(false);
    QApplication::restoreOverrideCursor();
    form.close();
}

}  // namespace nv
