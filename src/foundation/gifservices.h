#pragma once
// GIF services for the layers above: loading and writing through the codec of the
// GIF layer below. The program registers the codec at start-up (gif::RegisterGifCodec);
// until it has, every GIF operation throws GifError instead of pretending to succeed.
#include <QImage>
#include <functional>
#include <stdexcept>
#include <string>

namespace nv {

class GifError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The progress window of a conversion: runs convert, showing its progress; false
// when the user closed the window. Set once at start-up by this layer's windows
// (InstallFoundationWindows); unset, a conversion runs without a window.
using GifConversionWindow =
    std::function<bool(const std::string& path, const std::function<bool(const std::function<void(int)>&)>& convert)>;
void SetGifConversionWindow(GifConversionWindow window);
bool GifConversionWindowSet();

// Loads path + ".gif" (program path form, no extension) into picture.
void LoadGifFile(QImage& picture, const std::string& path);
// path + ".gif" when it exists, else path + ".bmp"; false (picture unchanged)
// when neither exists. A GIF that cannot be decoded throws GifError.
bool LoadGifOrBmp(const std::string& path, QImage& picture);
// Converts path + ".bmp" to path + ".gif" (overwriting it), leaving the ".bmp".
// False when the user closed the conversion window; throws GifError when the
// bitmap cannot be read or the GIF cannot be written.
bool ConvertBmpToGif(const std::string& path);
// The same conversion from a picture in memory to path + ".gif", the file
// named letter for letter (its folder found as NativePath finds it).
bool ConvertPictureToGif(const QImage& picture, const std::string& path);
// The same to the file filePath, extension included, named letter for letter.
bool ConvertPictureToGifFile(const QImage& picture, const std::string& filePath);
// The picture file a save dialog's answer names, offered for the format whose
// extension is ext (".gif", ".bmp"): the path as chosen, letter for letter, when
// it ends in ".gif" or ".bmp" in any case, whichever the format offered
// ("Sonne.gif" from the bitmap save is a GIF); else the whole name with ext
// after it ("Karte.png" gives "Karte.png.bmp").
std::string ChosenPictureFile(const std::string& chosen, const std::string& ext);
// Whether a picture file is written as GIF (it ends in ".gif" in any case);
// every other picture is written as BMP.
bool IsGifFileName(const std::string& file);

}  // namespace nv
