#include "gif/ui/convertform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "gif/gifpicture.h"
#include "platform/cp1252.h"

namespace nv::gif {

TConvertForm::TConvertForm(const std::string& name) {
    setObjectName("ConvertForm");
    setWindowTitle(platform::FromCp1252("Convert " + name + ".BMP ---> " + name + ".GIF"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(QFont("Arial"));
    resize(400, 48);
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        resize(s->geometry().width() / 2, 48);
        move(s->geometry().center() - rect().center());
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("ProgressBar");
    bar_->setRange(0, 100);
    layout->addWidget(bar_);
}

void TConvertForm::GifProgress(int stage, int percentDone) {
    bar_->setValue(stage == static_cast<int>(ProgressStage::Ending) ? 0 : percentDone);
}

void TConvertForm::closeEvent(QCloseEvent* e) {
    closed_ = true;
    e->accept();
}

bool ConvertBmpToGif(const std::string& name, bool interactive) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    TConvertForm form(name);
    if (interactive) form.show();
    QCoreApplication::processEvents();
    ConvertBmpFileToGif(name, [&](ProgressStage stage, int percent, const std::string&) {
        form.GifProgress(static_cast<int>(stage), percent);
    });
    return !form.Closed();
}

}  // namespace nv::gif
