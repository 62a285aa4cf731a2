#include "gif/gifcodec.h"

#include <QGuiApplication>
#include <QScreen>

#include "gif/gifpicture.h"
#include "platform/jpeg.h"

namespace nv::gif {

void RegisterGifCodec() {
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
}

void UnregisterGifCodec() {
    platform::UnregisterPictureFormat("gif");
}

}  // namespace nv::gif
