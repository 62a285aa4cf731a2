/*
 * Tests the JPEG decoder and the picture loader. Fixture files in three colour spaces must decode
 * to a 16 by 8 picture whose two halves show their expected colours. Damaged byte strings must
 * fail with a reason and leave the caller's picture as it was. LoadPicture picks its decoder by
 * file extension in either case, so JPEG bytes saved under a .png name fail to load.
 */
#include "platform/jpeg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>

#include "support/test_support.h"

namespace nv::platform {
namespace {

using test::DataPath;
using test::ReadFileBytes;
using test::WriteFileBytes;

// A tolerance of 6 per channel allows for JPEG's lossy compression, which rarely gives back the
// exact colour.
void ExpectNear(QRgb got, int r, int g, int b) {
    EXPECT_NEAR(qRed(got), r, 6);
    EXPECT_NEAR(qGreen(got), g, 6);
    EXPECT_NEAR(qBlue(got), b, 6);
}

TEST(Jpeg, DecodesEveryColourSpaceOfTheFixtures) {
    struct Case {
        const char* file;
        int left[3], right[3];
    };
    const Case cases[] = {
        {"mapdefs/halves.jpg", {255, 0, 0}, {0, 0, 255}},
        {"mapdefs/grey.jpeg", {40, 40, 40}, {200, 200, 200}},
        {"mapdefs/cmyk.jpg", {255, 0, 0}, {0, 0, 255}},  // Adobe, inverted CMYK
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QImage picture;
        std::string error;
        ASSERT_TRUE(LoadJpegFile(DataPath(c.file), picture, error)) << error;
        ASSERT_EQ(picture.size(), QSize(16, 8));
        // Column 2 and column 13 lie well inside the left and right halves of the 16-pixel width,
        // away from the blurred edge at column 8.
        ExpectNear(picture.pixel(2, 2), c.left[0], c.left[1], c.left[2]);
        ExpectNear(picture.pixel(13, 5), c.right[0], c.right[1], c.right[2]);
    }
}

TEST(Jpeg, DamagedDataFailWithAReasonAndLeaveThePicture) {
    const std::string good = ReadFileBytes(DataPath("mapdefs/halves.jpg"));
    // The truncated case cuts 200 bytes off the end, so a shorter file would underflow the size_t
    // length.
    ASSERT_GT(good.size(), 200u);
    std::string flipped = good;
    // Everything from the middle up to the last two bytes becomes 0xFF, so the file keeps its
    // header and its final two bytes and only the data in between is damaged.
    for (size_t i = good.size() / 2; i < good.size() - 2; ++i) flipped[i] = static_cast<char>(0xFF);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", std::string()},
        {"not a JPEG", std::string("BM this is no picture at all")},
        {"header only", good.substr(0, 20)},
        {"truncated scan", good.substr(0, good.size() - 200)},
        {"end marker missing", good.substr(0, good.size() - 2)},
        {"garbage in the scan", flipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A 3 by 3 green picture gives a size and a colour the test can check were left alone
        // after the failed decode.
        QImage picture(3, 3, QImage::Format_RGB32);
        picture.fill(Qt::green);
        std::string error;
        EXPECT_FALSE(DecodeJpeg(c.bytes, picture, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(picture.size(), QSize(3, 3));
        EXPECT_EQ(picture.pixel(1, 1), QColor(Qt::green).rgb());
    }
}

TEST(PictureLoader, ChoosesTheDecoderByExtension) {
    nv::test::TempDir dir;
    const std::string d = dir.path().toStdString() + "/";
    const std::string jpeg = ReadFileBytes(DataPath("mapdefs/halves.jpg"));
    ASSERT_TRUE(WriteFileBytes(d + "a.JPG", jpeg));
    ASSERT_TRUE(WriteFileBytes(d + "b.jpeg", jpeg));
    QImage bmp(5, 4, QImage::Format_RGB32);
    bmp.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(bmp.save(QString::fromStdString(d + "c.bmp"), "BMP"));
    ASSERT_TRUE(WriteFileBytes(d + "d.png", jpeg));
    // This file has the right extension but holds only the first half of the JPEG bytes, so
    // loading it must fail on its content.
    ASSERT_TRUE(WriteFileBytes(d + "e.jpg", jpeg.substr(0, jpeg.size() / 2)));

    EXPECT_TRUE(PictureFormatRegistered("JPEG"));
    EXPECT_TRUE(PictureFormatRegistered("jpg"));
    struct Case {
        const char* name;
        bool ok;
        QSize size;
    };
    const Case cases[] = {
        {"a.JPG", true, {16, 8}}, {"b.jpeg", true, {16, 8}}, {"c.bmp", true, {5, 4}},
        {"d.png", false, {}},     {"e.jpg", false, {}},      {"missing.jpg", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture;
        std::string error;
        // missing.jpg is never written, so this case covers a file that does not exist.
        EXPECT_EQ(LoadPicture(d + c.name, picture, error), c.ok) << error;
        if (c.ok)
            EXPECT_EQ(picture.size(), c.size);
        else
            EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace nv::platform
