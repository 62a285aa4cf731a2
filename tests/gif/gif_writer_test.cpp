#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QPainter>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

#include "gif/colorreduce.h"
#include "gif/gif_test_helpers.h"
#include "gif/gifpicture.h"
#include "platform/process.h"
#include "test_support.h"

using namespace nv::gif;
using namespace nv::gif::test;

namespace {

// A picture that looks like a map: flat areas, lines, text-like speckles and smooth ramps.
QImage MapLikePicture(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(230, 240, 250));
    QRandomGenerator rng(42);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if ((x / 40 + y / 30) % 5 == 0) img.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
            if (rng.bounded(50) == 0) img.setPixel(x, y, qRgb(rng.bounded(256), rng.bounded(256), rng.bounded(256)));
            if (y % 37 == 0 || x % 53 == 0) img.setPixel(x, y, qRgb(0, 0, 0));
        }
    return img;
}

// The pixels of a picture as RGB bytes, row after row.
std::string RgbBytes(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    std::string out;
    for (int y = 0; y < rgb.height(); ++y)
        out.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), static_cast<size_t>(rgb.width() * 3));
    return out;
}

}  // namespace

TEST(GifWriter, EmptyPictureIsFourteenBytes) {
    QImage empty;
    const ByteStream b = Encode(empty);
    // An empty picture still has one (empty) sub-image, version 87a.
    const ByteStream expected = {'G', 'I', 'F', '8', '7', 'a', 0, 0, 0, 0, 0x77, 0, 0, 0x3B};
    EXPECT_EQ(b, expected);
}

TEST(GifWriter, IndexedPicturesKeepTheirColourTables) {
    struct Case {
        QImage::Format format;
        int colours;
        std::uint8_t screenPacked, imagePacked, minCodeSize;
        int tableEntries;
    } cases[] = {
        {QImage::Format_Indexed8, 16, 0x33, 0x83, 4, 16},
        {QImage::Format_Mono, 2, 0x00, 0x80, 2, 2},
        {QImage::Format_Indexed8, 256, 0x77, 0x87, 8, 256},
        {QImage::Format_Indexed8, 5, 0x22, 0x82, 3, 8},
    };
    for (const Case& c : cases) {
        QImage img(7, 3, c.format);
        QList<QRgb> table;
        for (int i = 0; i < c.colours; ++i) table << qRgb(i, 255 - i, i / 2);
        img.setColorTable(table);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x) img.setPixel(x, y, static_cast<uint>((x + y) % c.colours));
        const ByteStream b = Encode(img);
        ASSERT_GT(b.size(), 13u + 10u);
        EXPECT_EQ(b[10], c.screenPacked) << c.colours;
        EXPECT_EQ(b[13], 0x2C);
        EXPECT_EQ(b[13 + 9], c.imagePacked) << c.colours;
        EXPECT_EQ(b[13 + 10 + 3 * static_cast<size_t>(c.tableEntries)], c.minCodeSize) << c.colours;
        EXPECT_EQ(b.back(), 0x3B);
        // Qt reads back exactly the indexed colours.
        QImage back = QImage::fromData(b.data(), static_cast<int>(b.size()), "GIF").convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(back.size(), img.size());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x) EXPECT_EQ(back.pixel(x, y) & 0xFFFFFF, img.pixel(x, y) & 0xFFFFFF);
    }
}

TEST(GifWriter, TrueColourPictureLayout) {
    // more colours than a table holds: reduced to the cube
    QImage img(20, 15, QImage::Format_RGB32);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) img.setPixel(x, y, qRgb(x * 12, y * 17, (x + y) * 6));
    const ByteStream b = Encode(img);
    const ByteStream head = {'G', 'I', 'F', '8', '7', 'a', 20, 0, 15, 0, 0x77, 0, 0, 0x2C, 0, 0, 0, 0, 20, 0, 15, 0, 0x87};
    ASSERT_GT(b.size(), head.size() + 768 + 1);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), b.begin()));
    // Local table: the 216 cube colours, then 40 black entries.
    EXPECT_EQ(b[23 + 3 * 43], 51);
    EXPECT_EQ(b[23 + 3 * 215], 255);
    EXPECT_EQ(b[23 + 3 * 216], 0);
    EXPECT_EQ(b[23 + 768], 8);  // minimum code size
}

TEST(GifWriter, CubeLevelsRoundToNearest) {
    // Components go to the nearest of the six levels. (The old rule, (c + 3) div 51, sent
    // 47 to level 0 and darkened every picture; 47 is now level 1.)
    struct {
        int c, level;
    } cases[] = {{0, 0}, {25, 0}, {26, 1}, {47, 1}, {50, 1}, {76, 1}, {77, 2}, {229, 4}, {230, 5}, {255, 5}};
    for (auto& c : cases) EXPECT_EQ(CubeLevel(c.c), c.level) << c.c;
    QImage img(1, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(50, 50, 50));
    EXPECT_EQ(ReduceToColorCube(img).pixelIndex(0, 0), 43);
}

TEST(GifWriter, LzwTableResetsWhenFull) {
    // Many distinct pixel pairs fill the string table; a reader must still see every pixel.
    QImage img(512, 256, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i) table << qRgb(i, i, 255 - i);
    img.setColorTable(table);
    QRandomGenerator rng(7);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, rng.bounded(256));
    const ByteStream b = Encode(img);
    QImage back = QImage::fromData(b.data(), static_cast<int>(b.size()), "GIF").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(back.size(), img.size());
    int wrong = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) wrong += (back.pixel(x, y) & 0xFFFFFF) != (img.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(wrong, 0);
}

TEST(GifWriter, PixelOutsideTheTableIsRefused) {
    const std::uint8_t pixels[] = {0, 1, 5};
    ByteStream out;
    EXPECT_THROW(EncodeLzw(pixels, 3, 2, 4, out), GIFException);
}

TEST(GifWriter, ThreeIndependentReadersSeeTheReducedPixels) {
    nv::test::TempDir tmp;
    const QImage src = MapLikePicture(301, 157);
    const std::string bmpBase = (tmp.path() + "/map").toStdString();
    ASSERT_TRUE(src.save(QString::fromStdString(bmpBase + ".bmp"), "BMP"));
    std::vector<int> stages;
    ConvertBmpFileToGif(bmpBase, [&](ProgressStage s, int, const std::string&) { stages.push_back(static_cast<int>(s)); });
    const std::string gifPath = bmpBase + ".gif";
    ASSERT_TRUE(QFile::exists(QString::fromStdString(gifPath)));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(bmpBase + ".bmp")));  // the bitmap stays
    ASSERT_FALSE(stages.empty());
    EXPECT_EQ(stages.front(), 0);
    EXPECT_EQ(stages.back(), 2);
    // The picture's table of its own colours: the background and the black
    // lines cover areas and stay exact.
    const QImage reduced = OwnColorsPicture(src, {});
    ASSERT_EQ(reduced.format(), QImage::Format_Indexed8);
    const std::string expected = RgbBytes(reduced);
    int areaPixels = 0;
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (const QRgb c = src.pixel(x, y) & 0xFFFFFF; c == (qRgb(230, 240, 250) & 0xFFFFFF) || c == 0) {
                ++areaPixels;
                ASSERT_EQ(reduced.pixel(x, y) & 0xFFFFFF, c) << x << "," << y;
            }
    EXPECT_GT(areaPixels, src.width() * src.height() / 2);

    // Qt's reader.
    QImage qt(QString::fromStdString(gifPath), "GIF");
    ASSERT_EQ(qt.size(), src.size());
    EXPECT_TRUE(RgbBytes(qt) == expected) << "Qt reader differs";

    // giflib.
    const std::string rgbPath = (tmp.path() + "/giflib.rgb").toStdString();
    auto r = nv::platform::RunProgram("gif2rgb", {"-1", "-o", rgbPath, gifPath}, 20000);
    ASSERT_TRUE(r.started) << "gif2rgb (giflib-tools) is not installed";
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(nv::test::ReadFileBytes(rgbPath) == expected) << "giflib differs";

    // Python PIL.
    const std::string pilPath = (tmp.path() + "/pil.rgb").toStdString();
    r = nv::platform::RunProgram("/usr/bin/python3",
                                 {"-c",
                                  "import sys; from PIL import Image; "
                                  "open(sys.argv[2],'wb').write(Image.open(sys.argv[1]).convert('RGB').tobytes())",
                                  gifPath, pilPath},
                                 20000);
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(nv::test::ReadFileBytes(pilPath) == expected) << "PIL differs";
}

// A picture of at most 256 colours keeps them: two oranges of the climate
// diagram that lie in one cube cell stay two.
TEST(GifWriter, FewColoursAreKeptExactly) {
    nv::test::TempDir tmp;
    QImage img(16, 16, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 160, 0), qRgb(255, 128, 0), qRgb(230, 240, 250), qRgb(1, 2, 3)};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) img.setPixel(x, y, colours[(x / 4 + y / 4) % 4]);
    // and 256 colours exactly
    QImage full(16, 16, QImage::Format_RGB32);
    for (int i = 0; i < 256; ++i) full.setPixel(i % 16, i / 16, qRgb(i, 255 - i, (i * 7) % 256));
    for (const QImage& src : {img, full}) {
        const std::string path = (tmp.path() + "/exact.gif").toStdString();
        SaveImageAsGif(src, path);
        const QImage back = DecodeGifFile(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(back.size(), src.size());
        int wrong = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) wrong += (back.pixel(x, y) & 0xFFFFFF) != (src.pixel(x, y) & 0xFFFFFF);
        EXPECT_EQ(wrong, 0);
    }
}

// A picture drawn as maps and diagrams are, with smoothed text and curves (a
// thousand colours and more): the program's colours, even on a few pixels,
// and every colour that covers an area keep their values, two near oranges
// stay two, and the blends at the edges come close; Qt's reader and giflib
// read the file alike.
TEST(GifWriter, SmoothedPictureKeepsItsOwnColours) {
    QImage img(320, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    const QRgb orange = qRgb(255, 160, 0), darkOrange = qRgb(255, 128, 0), teal = qRgb(0, 191, 191);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRect(0, 150, 320, 50), QColor(teal));
        p.setPen(QPen(QColor(qRgb(255, 0, 0)), 3));
        p.drawEllipse(QRect(20, 20, 120, 90));
        p.setPen(QPen(QColor(qRgb(0, 0, 128)), 2));
        p.drawLine(10, 140, 310, 30);
        QFont f("DejaVu Sans");
        f.setPixelSize(15);
        p.setFont(f);
        for (int row = 0; row < 4; ++row) {
            p.setPen(QColor(row % 2 ? qRgb(0, 0, 0) : qRgb(0, 128, 0)));
            p.drawText(150, 30 + row * 25, "1013.2 hPa  -4.7 \u00b0C");
        }
        p.setPen(Qt::white);
        p.drawText(10, 180, "legend 0 5 10 15 20 mm");
        // the legend's swatches: a few pixels each
        p.fillRect(QRect(280, 160, 3, 3), QColor(orange));
        p.fillRect(QRect(290, 160, 3, 3), QColor(darkOrange));
    }
    std::map<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ++counts[img.pixel(x, y) & 0xFFFFFF];
    ASSERT_GT(counts.size(), 256u) << "the picture should need more than one table";

    nv::test::TempDir tmp;
    const std::string path = (tmp.path() + "/smooth.gif").toStdString();
    SaveImageAsGif(img, path, {}, {orange, darkOrange, teal});
    const QImage qt = QImage(QString::fromStdString(path), "GIF").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(qt.size(), img.size());
    const std::string rgbPath = (tmp.path() + "/smooth.rgb").toStdString();
    const auto r = nv::platform::RunProgram("gif2rgb", {"-1", "-o", rgbPath, path}, 20000);
    ASSERT_TRUE(r.started) << "gif2rgb (giflib-tools) is not installed";
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(nv::test::ReadFileBytes(rgbPath) == RgbBytes(qt)) << "giflib reads other pixels than Qt";

    long long error = 0;
    int kept = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb a = img.pixel(x, y) & 0xFFFFFF, b = qt.pixel(x, y) & 0xFFFFFF;
            if (a == orange || a == darkOrange || a == teal || counts[a] * 1000 >= img.width() * img.height()) {
                ++kept;
                ASSERT_EQ(b, a) << x << "," << y;
            }
            error += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    EXPECT_GT(kept, img.width() * img.height() / 2);
    // Through the 216-colour cube this picture was off by 8.8 per pixel (its teal area too), here 0.3.
    EXPECT_LT(static_cast<double>(error) / (img.width() * img.height()), 0.5);
}

// A picture saved onto a symbolic link goes to the file the link names, the
// link stays; a device is never replaced by a file.
TEST(GifWriter, LinksAreWrittenThroughAndDevicesRefused) {
    nv::test::TempDir tmp;
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(qRgb(9, 8, 7));
    const QString real = tmp.path() + "/real.gif", link = tmp.path() + "/link.gif";
    ASSERT_TRUE(nv::test::WriteFileBytes(real.toStdString(), "old"));
    ASSERT_TRUE(QFile::link(real, link));
    SaveImageAsGif(img, link.toStdString());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(nv::test::ReadFileBytes(real.toStdString()).substr(0, 3), "GIF");
    EXPECT_EQ(DecodeGifFile(link.toStdString()).pixel(1, 1) & 0xFFFFFF, qRgb(9, 8, 7) & 0xFFFFFF);
    struct stat before {};
    ASSERT_EQ(::stat("/dev/null", &before), 0);
    EXPECT_THROW(SaveImageAsGif(img, "/dev/null"), GIFException);
    struct stat after {};
    ASSERT_EQ(::stat("/dev/null", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(QDir(tmp.path()).entryList({"*.tmp*"}, QDir::Files).isEmpty());
}

TEST(GifWriter, FailedWriteLeavesNoPartialFile) {
    nv::test::TempDir tmp;
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    const std::string path = (tmp.path() + "/missing-dir/out.gif").toStdString();
    EXPECT_THROW(SaveImageAsGif(img, path), GIFException);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    EXPECT_THROW(ConvertBmpFileToGif((tmp.path() + "/nothing").toStdString()), GIFException);
}

// Raw indices to a file and back through the codec's file routines: long runs of
// one index and noise that fills and clears the table, in both row orders. A write
// that fails keeps the old file and leaves nothing beside it.
TEST(GifWriter, FileRoundTripKeepsPixelsAndAFailedWriteKeepsTheOldFile) {
    nv::test::TempDir tmp;
    const std::string path = (tmp.path() + "/pic.gif").toStdString();
    QRandomGenerator rng(11);
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced);
        TGifPicture gif;
        gif.Images.push_back(std::make_unique<TGIFSubImage>(&gif));
        TGIFSubImage& sub = *gif.Images.back();
        sub.SetSize(640, 480);
        for (int i = 0; i < 256; ++i)
            gif.Header.ColorMap.Add(TGIFColor{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7});
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                sub.Data[static_cast<size_t>(y * 640 + x)] =
                    static_cast<uint8_t>(y < 240 ? (x / 200 + y / 60) % 3 : static_cast<int>(rng.bounded(256)));
        if (interlaced) sub.Packed |= 0x40;
        gif.SaveToFile(path);
        TGifPicture back;
        back.LoadFromFile(path);
        ASSERT_EQ(back.Images.size(), 1u);
        EXPECT_EQ(back.Images[0]->Interlaced(), interlaced);
        EXPECT_TRUE(back.Images[0]->Data == sub.Data);
    }
    const std::string before = nv::test::ReadFileBytes(path);
    TGifPicture bad;
    bad.Images.push_back(std::make_unique<TGIFSubImage>(&bad));
    bad.Images[0]->SetWidth(300);
    bad.Images[0]->SetHeight(300);
    for (int i = 0; i < 4; ++i) bad.Images[0]->ColorMap.Add(TGIFColor{static_cast<uint8_t>(i), 0, 0});
    bad.Images[0]->Data.back() = 9;  // beyond the 4 colours
    EXPECT_THROW(bad.SaveToFile(path), GIFException);
    EXPECT_EQ(nv::test::ReadFileBytes(path), before);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"pic.gif"});
}

// The program writes an 8-bit picture straight from its rows: the file is byte for
// byte what the picture model makes of it, for contiguous rows and padded ones, full
// and small colour tables; an index beyond the table is refused as before.
TEST(GifWriter, EightBitPictureFileIsWhatTheModelWrites) {
    nv::test::TempDir tmp;
    const std::string path = (tmp.path() + "/pic.gif").toStdString();
    QRandomGenerator rng(5);
    struct {
        int width, height, colours;
    } shapes[] = {{640, 480, 256}, {37, 23, 256}, {400, 300, 16}, {4, 1, 2}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.width);
        QImage img(shape.width, shape.height, QImage::Format_Indexed8);
        QList<QRgb> table;
        for (int i = 0; i < shape.colours; ++i) table.append(qRgb(i, 255 - i, (i * 7) & 255));
        img.setColorTable(table);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.scanLine(y)[x] = static_cast<uchar>(y < img.height() / 2 ? (x / 50 + y / 40) % shape.colours
                                                                           : static_cast<int>(rng.bounded(shape.colours)));
        std::vector<int> stages;
        SaveImageAsGif(img, path, [&](ProgressStage s, int, const std::string&) { stages.push_back(static_cast<int>(s)); });
        TGifPicture model;
        model.Assign(&img);
        ByteStream bytes;
        model.SaveToStream(bytes);
        EXPECT_TRUE(nv::test::ReadFileBytes(path) == std::string(bytes.begin(), bytes.end()));
        ASSERT_FALSE(stages.empty());
        EXPECT_EQ(stages.front(), 0);
        EXPECT_EQ(stages.back(), 2);
    }
    QImage outside(8, 2, QImage::Format_Indexed8);
    outside.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    outside.fill(1);
    outside.scanLine(1)[7] = 9;
    const std::string before = nv::test::ReadFileBytes(path);
    EXPECT_THROW(SaveImageAsGif(outside, path), GIFException);
    EXPECT_EQ(nv::test::ReadFileBytes(path), before);
}

#include "foundation/gifservices.h"
#include "gif/gifcodec.h"

TEST(GifConvert, BatchRunShowsNoWindowAndSucceeds) {
    nv::test::TempDir tmp;
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(qRgb(200, 10, 10));
    const std::string base = (tmp.path() + "/pic").toStdString();
    ASSERT_TRUE(img.save(QString::fromStdString(base + ".bmp"), "BMP"));
    RegisterGifCodec();
    EXPECT_TRUE(nv::ConvertBmpToGif(base));
    QImage back(QString::fromStdString(base + ".gif"), "GIF");
    EXPECT_EQ(back.size(), img.size());
    EXPECT_EQ(back.pixel(3, 3) & 0xFFFFFF, qRgb(200, 10, 10) & 0xFFFFFF);  // one colour: kept exactly
}
