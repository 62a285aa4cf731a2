#include "foundation/gifservices.h"

#include <QFileInfo>
#include <QString>

#include "platform/paths.h"

namespace nv {

namespace {
bool FileExists(const std::string& nativePath) {
    const QFileInfo info(QString::fromStdString(nativePath));
    return info.exists() && info.isFile();
}
}  // namespace

GifCodecHooks& GifCodec() {
    static GifCodecHooks hooks;
    return hooks;
}

void LoadGifFile(QImage& picture, const std::string& path) {
    if (!GifCodec().decode) throw GifError("GIF codec not available: " + path + ".gif");
    picture = GifCodec().decode(platform::ResolvePath(path + ".gif"));
}

bool LoadGifOrBmp(const std::string& path, QImage& picture) {
    if (FileExists(platform::ResolvePath(path + ".gif"))) {
        LoadGifFile(picture, path);
        return true;
    }
    const std::string bmp = platform::ResolvePath(path + ".bmp");
    if (!FileExists(bmp)) return false;
    QImage loaded;
    if (!loaded.load(QString::fromStdString(bmp), "BMP")) throw GifError("cannot read bitmap " + bmp);
    picture = loaded;
    return true;
}

bool ConvertBmpToGif(const std::string& path) {
    const std::string bmp = platform::ResolvePath(path + ".bmp");
    if (!GifCodec().encode) throw GifError("GIF codec not available: " + platform::ResolvePath(path + ".gif"));
    QImage picture;
    if (!picture.load(QString::fromStdString(bmp), "BMP")) throw GifError("cannot read bitmap " + bmp);
    return ConvertPictureToGif(picture, path);
}

bool ConvertPictureToGif(const QImage& picture, const std::string& path) {
    const std::string gif = platform::ResolvePath(path + ".gif");
    if (!GifCodec().encode) throw GifError("GIF codec not available: " + gif);
    auto convert = [&](const std::function<void(int)>& progress) {
        return GifCodec().encode(picture, gif, progress);
    };
    if (GifCodec().conversionWindow) return GifCodec().conversionWindow(path, convert);
    return convert([](int) {});
}

}  // namespace nv
