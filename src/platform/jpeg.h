#pragma once
// JPEG pictures through libjpeg, and the picture loader that picks a decoder
// by the file's extension. JPEG is decoded here, not by a Qt image plugin, so
// that a damaged file ends in a failure the caller can report instead of a
// half-read picture or a stopped program.
#include <QImage>
#include <functional>
#include <string>

namespace nv::platform {

// Decodes JPEG bytes (greyscale, RGB or CMYK) into an RGB32 picture. False with
// a reason in error when the data are not a complete JPEG picture; the picture
// is then left as it was.
bool DecodeJpeg(const std::string& bytes, QImage& picture, std::string& error);
// The same for a file (native path).
bool LoadJpegFile(const std::string& nativePath, QImage& picture, std::string& error);

// A decoder for one extension (lower case, without the dot).
using PictureDecoder =
    std::function<bool(const std::string& nativePath, QImage& picture, std::string& error)>;
// Registers or replaces the decoder of an extension. "bmp", "jpg" and "jpeg"
// are registered from the start.
void RegisterPictureFormat(const std::string& extension, PictureDecoder decoder);
bool PictureFormatRegistered(const std::string& extension);
void UnregisterPictureFormat(const std::string& extension);
// Loads a picture file by its extension (compared without regard to case).
// False with a reason for a missing file, an extension nobody registered or
// data the decoder rejects; the picture is then left as it was.
bool LoadPicture(const std::string& nativePath, QImage& picture, std::string& error);

}  // namespace nv::platform
