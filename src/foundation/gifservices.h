#pragma once
// GIF services for the lower layers. The GIF codec lives in a higher layer and
// registers itself here at start-up; until it has, every GIF operation throws
// GifError instead of pretending to succeed.
#include <QImage>
#include <functional>
#include <stdexcept>
#include <string>

namespace nv {

class GifError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The codec lives in the GIF layer above this one; the program's set-up routine registers it.
struct GifCodecHooks {
    // Decodes the GIF file at a native path; throws GifError when it cannot.
    std::function<QImage(const std::string& nativePath)> decode;
    // Writes a picture as a GIF file at a native path, reporting progress in
    // percent; returns false when the user cancelled. Throws GifError on failure.
    std::function<bool(const QImage& picture, const std::string& nativePath,
                       const std::function<void(int)>& progress)>
        encode;
    // Runs the conversion of ConvertBmpToGif with its progress window; returns
    // false when the user closed the window. Unset: converts without a window.
    std::function<bool(const std::string& path,
                       const std::function<bool(const std::function<void(int)>&)>& convert)>
        conversionWindow;
};

GifCodecHooks& GifCodec();

// Loads path + ".gif" (program path form, no extension) into picture.
void LoadGifFile(QImage& picture, const std::string& path);
// path + ".gif" when it exists, else path + ".bmp"; false (picture unchanged)
// when neither exists. A GIF that cannot be decoded throws GifError.
bool LoadGifOrBmp(const std::string& path, QImage& picture);
// Converts path + ".bmp" to path + ".gif" (overwriting it), leaving the ".bmp".
// False when the user closed the conversion window; throws GifError when the
// bitmap cannot be read or the GIF cannot be written.
bool ConvertBmpToGif(const std::string& path);
// The same conversion from a picture in memory to path + ".gif".
bool ConvertPictureToGif(const QImage& picture, const std::string& path);

}  // namespace nv
