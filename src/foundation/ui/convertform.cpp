/*
 * Shows a small progress window that stays on top while a caller-supplied conversion runs.
 * RunGifConversionWindow builds the form on the stack and shows it only for an interactive run
 * under a widget application. It hands the conversion a callback that forwards each percent to the
 * bar as the Running stage. The result reports only whether the user closed the window meanwhile.
 */
#include "foundation/ui/convertform.h"
#include "platform/ui/screenfit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "gif/gifpicture.h"
#include "platform/cp1252.h"

namespace nv {

TConvertForm::TConvertForm(const std::string& name) {
    setObjectName("ConvertForm");
    setWindowTitle(platform::FromCp1252(GetLangTextOr(8702, "Convert ") + name + ".BMP ---> " + name + ".GIF"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(QFont("Arial"));
    const QRect room = platform::WindowRoom(this);
    // The window is half the room wide and 48 pixels high, with its top-left corner shifted by a
    // quarter width and 24 pixels so that its centre lands on the room's centre.
    platform::FitWindow(this, QSize(room.width() / 2, 48), room.center() - QPoint(room.width() / 4, 24));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("ProgressBar");
    bar_->setRange(0, 100);
    layout->addWidget(bar_);
}

void TConvertForm::GifProgress(int stage, int percentDone) {
    // The Ending stage resets the bar to 0; every other stage shows the given percent.
    bar_->setValue(stage == static_cast<int>(gif::ProgressStage::Ending) ? 0 : percentDone);
}

void TConvertForm::closeEvent(QCloseEvent* e) {
    // The flag is read through Closed(); the conversion keeps running, and only the returned
    // result changes.
    closed_ = true;
    e->accept();
}

bool RunGifConversionWindow(const std::string& path,
                            const std::function<bool(const std::function<void(int)>&)>& convert) {
    // Pending non-input events are handled before the form exists, so no keystroke or click
    // reaches the application while it is built.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    TConvertForm form(path);
    // The window shows only when a person is there to see it.
    if (IsInteractive() && qobject_cast<QApplication*>(QCoreApplication::instance())) form.show();
    // Lets the new window paint before the conversion starts, because the conversion runs in this
    // thread and blocks the event loop.
    QCoreApplication::processEvents();
    convert([&](int percent) { form.GifProgress(static_cast<int>(gif::ProgressStage::Running), percent); });
    return !form.Closed();
}

}  // namespace nv
