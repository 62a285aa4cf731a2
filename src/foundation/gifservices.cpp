/*
 * Loads and writes GIF files through the gif layer, with BMP as a loading fallback. Each operation
 * first checks that the gif format is registered and throws GifError otherwise; decoding and
 * encoding errors of the gif layer are rethrown as GifError too. Every conversion ends in
 * ConvertPictureToGifFile, which runs the encoder inside the installed conversion window, or
 * directly without progress when none is set. The window is a function-local static that
 * SetGifConversionWindow replaces.
 */
#include "foundation/gifservices.h"

#include <QString>

#include "foundation/dcolor.h"
#include "gif/gifpicture.h"
#include "platform/jpeg.h"
#include "foundation/dfiles.h"
#include "platform/nativefile.h"
#include "platform/paths.h"

namespace nv {

namespace {
bool IsFileAt(const std::string& nativePath) { return platform::IsNativeFile(nativePath); }

// The codec serves once the program registered it with the picture formats.
bool CodecAvailable() { return platform::PictureFormatRegistered("gif"); }

GifConversionWindow& ConversionWindow() {
    static GifConversionWindow window;
    return window;
}

// The ending stage reports 0 to progress and every other stage its percent. Without an exception
// the result is true.
bool EncodeGif(const QImage& picture, const std::string& nativePath, const std::function<void(int)>& progress) {
    // The program's colours stay exact in the picture's table, however few pixels show them.
    std::vector<QRgb> keep;
    for (const Rgb c : NamedColors()) keep.push_back(qRgb(c.r, c.g, c.b));
    try {
        gif::SaveImageAsGif(
            picture, nativePath,
            [&](gif::ProgressStage stage, int percent, const std::string&) {
                progress(stage == gif::ProgressStage::Ending ? 0 : percent);
            },
            keep);
    } catch (const gif::GIFException& e) {
        throw GifError(e.what());
    }
    return true;
}
}  // namespace

void SetGifConversionWindow(GifConversionWindow window) { ConversionWindow() = std::move(window); }
bool GifConversionWindowSet() { return bool(ConversionWindow()); }

void LoadGifFile(QImage& picture, const std::string& path) {
    // The codec is checked before the path is resolved, so a missing codec throws even when no
    // file exists.
    if (!CodecAvailable()) throw GifError("GIF codec not available: " + path + ".gif");
    try {
        picture = gif::DecodeGifFile(platform::ResolvePath(path + ".gif"));
    } catch (const gif::GIFException& e) {
        throw GifError(e.what());
    }
}

bool LoadGifOrBmp(const std::string& path, QImage& picture) {
    // The GIF wins when both files exist. The bitmap is read into a local picture first, so a
    // failed read throws with picture unchanged.
    if (IsFileAt(platform::ResolvePath(path + ".gif"))) {
        LoadGifFile(picture, path);
        return true;
    }
    const std::string bmp = platform::ResolvePath(path + ".bmp");
    if (!IsFileAt(bmp)) return false;
    QImage loaded;
    if (!platform::LoadNativeImage(loaded, bmp, "BMP")) throw GifError("cannot read bitmap " + bmp);
    picture = loaded;
    return true;
}

bool ConvertBmpToGif(const std::string& path) {
    const std::string bmp = platform::ResolvePath(path + ".bmp");
    if (!CodecAvailable()) throw GifError("GIF codec not available: " + platform::ResolvePath(path + ".gif"));
    QImage picture;
    if (!platform::LoadNativeImage(picture, bmp, "BMP")) throw GifError("cannot read bitmap " + bmp);
    return ConvertPictureToGif(picture, path);
}

bool ConvertPictureToGif(const QImage& picture, const std::string& path) {
    return ConvertPictureToGifFile(picture, path + ".gif");
}

bool ConvertPictureToGifFile(const QImage& picture, const std::string& filePath) {
    // A file the user named is written under that name, not under one that
    // differs in case only and happens to exist.
    const std::string gif = UserFileNativePath(filePath);
    if (!CodecAvailable()) throw GifError("GIF codec not available: " + gif);
    auto convert = [&](const std::function<void(int)>& progress) {
        return EncodeGif(picture, gif, progress);
    };
    // The window gets filePath without its extension and decides the result (false when closed);
    // without a window the conversion ignores progress and returns true unless it throws.
    if (ConversionWindow())
        return ConversionWindow()(filePath.substr(0, filePath.size() - ExtractExt(filePath).size()), convert);
    return convert([](int) {});
}

namespace {
bool HasExtension(const std::string& file, const char* ext) {
    return QString::fromStdString(ExtractExt(file)).compare(QLatin1String(ext), Qt::CaseInsensitive) == 0;
}
}  // namespace

std::string ChosenPictureFile(const std::string& chosen, const std::string& ext) {
    if (HasExtension(chosen, ".gif") || HasExtension(chosen, ".bmp")) return chosen;
    return chosen + ext;
}

bool IsGifFileName(const std::string& file) { return HasExtension(file, ".gif"); }

}  // namespace nv
