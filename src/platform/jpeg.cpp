/*
 * Decodes JPEG bytes with libjpeg into RGB32 QImages and keeps the table of picture decoders keyed
 * by lower-case extension. DecodeJpeg and LoadJpegFile wrap Decode. Decode sends libjpeg's fatal
 * errors back through setjmp/longjmp and treats any warning as a failure. LoadPicture checks that
 * the file exists, takes its extension and looks it up in the table, which is built on first use
 * with bmp, jpg and jpeg. It then calls that decoder. The register and unregister functions change
 * the same table. On each path the caller's picture is assigned only on success.
 */
#include "platform/jpeg.h"

#include <jpeglib.h>

#include <QImage>
#include <QString>
#include <csetjmp>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/filecache.h"
#include "platform/nativefile.h"

namespace nv::platform {

namespace {

// Pictures beyond this many pixels are refused rather than allocated.
constexpr long long kMaxPixels = 1LL << 28;

// pub comes first, so info->err, which points at pub, can be cast back to the whole struct in the
// callbacks. message holds the fatal error, and firstWarning holds the first of the counted
// warnings.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int warnings;
    char firstWarning[JMSG_LENGTH_MAX];
};

// libjpeg would print and exit the process; return to the decoder instead.
extern "C" void ErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    // Control returns to the setjmp in Decode with value 1, so libjpeg's own exit is never
    // reached.
    std::longjmp(err->jump, 1);
}

// Warnings (premature end of data, corrupt data) are kept: such a picture is
// refused instead of shown with grey or garbled parts.
extern "C" void EmitMessage(j_common_ptr info, int level) {
    // Negative levels are warnings; levels of zero and up are trace output and are ignored.
    if (level >= 0) return;  // trace messages
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    // Only the first warning is formatted; later ones only raise the count.
    if (err->warnings++ == 0) (*info->err->format_message)(info, err->firstWarning);
}

// Keeps libjpeg from printing; messages reach the caller only through the strings above.
extern "C" void OutputMessage(j_common_ptr) {}

// No C++ object with a destructor is created between setjmp and the end of
// the decoding, so the jump back skips nothing that needs cleaning up.
bool Decode(const unsigned char* data, unsigned long size, QImage& out, std::vector<JSAMPLE>& row,
            std::string& error) {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    err.message[0] = '\0';
    err.firstWarning[0] = '\0';
    err.warnings = 0;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = EmitMessage;
    err.pub.output_message = OutputMessage;
    // setjmp returns 0 on the first pass. After ErrorExit jumps it returns 1 with err.message
    // already formatted, and the decompressor still has to be destroyed to free libjpeg's memory.
    if (setjmp(err.jump)) {
        error.assign(err.message);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), size);
    jpeg_read_header(&cinfo, TRUE);
    // This check runs after the header is read, before any buffer is allocated. For example, 20000
    // by 20000 (400 million pixels) is refused, while 16384 by 16384 (exactly 2^28) passes.
    if (static_cast<long long>(cinfo.image_width) * cinfo.image_height > kMaxPixels) {
        error.assign("picture too large");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Greyscale stays one channel, CMYK and YCCK come out as four CMYK channels, and anything else
    // is converted to three RGB channels. These are the channel counts the pixel loop below
    // handles.
    switch (cinfo.jpeg_color_space) {
        case JCS_GRAYSCALE:
            cinfo.out_color_space = JCS_GRAYSCALE;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            cinfo.out_color_space = JCS_CMYK;
            break;
        default:
            cinfo.out_color_space = JCS_RGB;
            break;
    }
    jpeg_start_decompress(&cinfo);
    const int width = static_cast<int>(cinfo.output_width);
    const int height = static_cast<int>(cinfo.output_height);
    const int channels = cinfo.output_components;
    // QImage gives a null image when it cannot allocate, which is checked next.
    out = QImage(width, height, QImage::Format_RGB32);
    if (out.isNull()) {
        error.assign("out of memory for the picture");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Holds one scanline, width times channels samples. The vector is owned by the caller, so
    // nothing with a destructor is created inside the jump range.
    row.resize(static_cast<size_t>(width) * static_cast<size_t>(channels));
    const bool invertedCmyk = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row.data()};
        // Read before the call because jpeg_read_scanlines advances output_scanline.
        const int y = static_cast<int>(cinfo.output_scanline);
        jpeg_read_scanlines(&cinfo, rows, 1);
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const JSAMPLE* p = row.data();
        for (int x = 0; x < width; ++x, p += channels) {
            if (channels == 1) {
                line[x] = qRgb(p[0], p[0], p[0]);
            } else if (channels == 4) {
                int c = p[0], m = p[1], ye = p[2], k = p[3];
                // Without the Adobe marker the samples are flipped first, so in both cases 255
                // means no ink. For example, C=255 and K=255 give red 255*255/255 = 255, and K=0
                // gives black whatever C, M and Y are.
                if (!invertedCmyk) c = 255 - c, m = 255 - m, ye = 255 - ye, k = 255 - k;
                line[x] = qRgb(c * k / 255, m * k / 255, ye * k / 255);
            } else {
                line[x] = qRgb(p[0], p[1], p[2]);
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    const int warnings = err.warnings;
    jpeg_destroy_decompress(&cinfo);
    // A picture that decoded with warnings is still refused. The caller's picture is assigned only
    // after success, so it stays as it was.
    if (warnings > 0) {
        error.assign(err.firstWarning);
        return false;
    }
    return true;
}

std::map<std::string, PictureDecoder>& Decoders() {
    // The lambda runs once, on the first call. Later registrations change this same table, and
    // every key goes through LowerAscii.
    static std::map<std::string, PictureDecoder> table = [] {
        std::map<std::string, PictureDecoder> t;
        t["bmp"] = [](const std::string& path, QImage& picture, std::string& error) {
            QImage loaded;
            // Loads into a local image so the caller's picture changes only when the bitmap loads.
            if (!LoadNativeImage(loaded, path, "BMP")) {
                error = "not a readable bitmap";
                return false;
            }
            picture = loaded;
            return true;
        };
        t["jpg"] = LoadJpegFile;
        t["jpeg"] = LoadJpegFile;
        return t;
    }();
    return table;
}

// Only ASCII letters change; other bytes, such as cp1252 letters, are kept as they are.
std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string LowerExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.rfind('.');
    // A dot that sits in a folder name does not count: "maps.v2/readme" gives "", and "a/Pic.JPG"
    // gives "jpg".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return LowerAscii(path.substr(dot + 1));
}

}  // namespace

bool DecodeJpeg(const std::string& bytes, QImage& picture, std::string& error) {
    // Empty data is refused before libjpeg is involved.
    if (bytes.empty()) {
        error = "empty JPEG data";
        return false;
    }
    QImage out;
    std::vector<JSAMPLE> row;
    std::string why;
    if (!Decode(reinterpret_cast<const unsigned char*>(bytes.data()),
                static_cast<unsigned long>(bytes.size()), out, row, why)) {
        error = "damaged JPEG: " + why;
        return false;
    }
    picture = out;
    return true;
}

bool LoadJpegFile(const std::string& nativePath, QImage& picture, std::string& error) {
    std::string bytes;
    if (!ReadWholeFile(nativePath, bytes)) {
        error = "cannot open " + nativePath;
        return false;
    }
    std::string why;
    if (!DecodeJpeg(bytes, picture, why)) {
        error = nativePath + ": " + why;
        return false;
    }
    return true;
}

void RegisterPictureFormat(const std::string& extension, PictureDecoder decoder) {
    Decoders()[LowerAscii(extension)] = std::move(decoder);
}

void UnregisterPictureFormat(const std::string& extension) { Decoders().erase(LowerAscii(extension)); }

bool PictureFormatRegistered(const std::string& extension) {
    return Decoders().count(LowerAscii(extension)) > 0;
}

bool LoadPicture(const std::string& nativePath, QImage& picture, std::string& error) {
    if (!IsNativeFile(nativePath)) {
        error = "picture not found: " + nativePath;
        return false;
    }
    const std::string ext = LowerExtension(nativePath);
    const auto it = Decoders().find(ext);
    // A registered decoder that holds no function counts as no decoder.
    if (it == Decoders().end() || !it->second) {
        error = "no picture format for \"" + ext + "\": " + nativePath;
        return false;
    }
    std::string why;
    if (!it->second(nativePath, picture, why)) {
        // A decoder that fails without a reason still gets one that names the file.
        error = why.empty() ? "cannot read " + nativePath : why;
        return false;
    }
    return true;
}

}  // namespace nv::platform
