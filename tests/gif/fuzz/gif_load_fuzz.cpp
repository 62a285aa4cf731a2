// Feeds arbitrary bytes to the GIF reader, then renders and writes what it accepted.
#include <QImage>

#include <cstdint>

#include "gif/gifpicture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nv::gif::TGifPicture gif;
    nv::gif::GifInputStream in(data, size);
    try {
        gif.LoadFromStream(in);
    } catch (const nv::gif::GIFException&) {
        if (in.Position() != 0) __builtin_trap();  // a failed load puts the stream back
        return 0;
    }
    try {
        (void)gif.Bitmap();
        nv::gif::ByteStream out;
        gif.SaveToStream(out);  // may refuse indices beyond the table
    } catch (const nv::gif::GIFException&) {
    }
    return 0;
}
