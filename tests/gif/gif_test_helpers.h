#pragma once
// Helpers shared by the GIF tests.
#include <QImage>
#include <string>

#include "gif/gifpicture.h"
#include "test_support.h"

namespace nv::gif::test {

inline const std::string kGifDir = std::string(NUBIVANE_TEST_DATA) + "/gif/";

inline ByteStream FileBytes(const std::string& path) {
    const std::string s = nv::test::ReadFileBytes(path);
    return ByteStream(s.begin(), s.end());
}

// A picture assigned to a new GIF image and written out.
inline ByteStream Encode(const QImage& img) {
    TGifPicture gif;
    gif.Assign(&img);
    ByteStream out;
    gif.SaveToStream(out);
    return out;
}

}  // namespace nv::gif::test
