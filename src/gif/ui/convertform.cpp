/*
 * Builds the small progress window of the bitmap-to-GIF conversion and connects the GIF reader and
 * writer to the codec hooks and the picture-format registry. RegisterGifCodec fills the hooks with
 * lambdas: decoding and encoding turn a GIFException into a GifError, while the picture format
 * reports it as false plus a message. The conversion-window hook creates a TConvertForm, shows it
 * only in an interactive run, and passes each progress percentage to its bar while the conversion
 * runs on this thread. UnregisterGifCodec puts default hooks back and removes the "gif" format.
 */
#include "gif/ui/convertform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "foundation/dstring.h"
#include "foundation/gifservices.h"
#include "gif/gifpicture.h"
#include "platform/cp1252.h"
#include "platform/jpeg.h"

namespace nv::gif {

TConvertForm::TConvertForm(const std::string& name) {
    setObjectName("ConvertForm");
    setWindowTitle(platform::FromCp1252("Convert " + name + ".BMP ---> " + name + ".GIF"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(QFont("Arial"));
    resize(400, 48);
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        // Half the primary screen's width, centred on it; with no screen the 400-pixel fallback
        // size stays.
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
    // The Ending stage empties the bar instead of showing its percentage.
    bar_->setValue(stage == static_cast<int>(ProgressStage::Ending) ? 0 : percentDone);
}

void TConvertForm::closeEvent(QCloseEvent* e) {
    closed_ = true;
    e->accept();
}

void RegisterGifCodec() {
    GifCodecHooks& hooks = GifCodec();
    hooks.decode = [](const std::string& nativePath) {
        try {
            return DecodeGifFile(nativePath);
        } catch (const GIFException& e) {
            throw GifError(e.what());
        }
    };
    platform::RegisterPictureFormat("gif", [](const std::string& nativePath, QImage& picture, std::string& error) {
        try {
            picture = DecodeGifFile(nativePath);
            return true;
        } catch (const GIFException& e) {
            error = e.what();
            return false;
        }
    });
    // A display of at most 8 bits per pixel draws GIFs through the 216-colour palette.
    if (QScreen* s = QGuiApplication::primaryScreen()) SetPaletteDisplay(s->depth() <= 8);
    hooks.encode = [](const QImage& picture, const std::string& nativePath,
                      const std::function<void(int)>& progress) {
        try {
            SaveImageAsGif(picture, nativePath, [&](ProgressStage stage, int percent, const std::string&) {
                // Ending becomes 0 here too, so the caller's progress ends at an empty bar.
                progress(stage == ProgressStage::Ending ? 0 : percent);
            });
        } catch (const GIFException& e) {
            throw GifError(e.what());
        }
        return true;
    };
    hooks.conversionWindow = [](const std::string& path,
                                const std::function<bool(const std::function<void(int)>&)>& convert) {
        // Pending events other than user input are handled before the window exists.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        TConvertForm form(path);
        // The window shows only when a person is there to see it.
        if (IsInteractive() && qobject_cast<QApplication*>(QCoreApplication::instance())) form.show();
        // Lets the window appear and paint before the conversion takes over this thread.
        QCoreApplication::processEvents();
        convert([&](int percent) { form.GifProgress(static_cast<int>(ProgressStage::Running), percent); });
        // The conversion's own return value is not used: the result is false only when the window
        // was closed meanwhile.
        return !form.Closed();
    };
}

void UnregisterGifCodec() {
    // A default-constructed set of hooks drops every callback at once.
    GifCodec() = GifCodecHooks{};
    platform::UnregisterPictureFormat("gif");
}

}  // namespace nv::gif
