/*
 * Tests the in-memory GIF model: loading and saving TGifPicture, its extension blocks, the colour
 * map, importing Qt images, table optimization, deep copy, the run-length encoder and the
 * animation painter. Small helpers load from and save to byte streams, write bytes to a temporary
 * file, and flatten an image to RGB888 bytes so that whole pictures compare as strings. Outside
 * readers check the output: giftext compares block reports, and Qt, giflib's gif2rgb and PIL must
 * each decode the run-length stream to the source pixels. The clipboard test is skipped where
 * there is no clipboard.
 */
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "gif/gifextensions.h"
#include "gif/gifpainter.h"
#include "gif/gif_test_helpers.h"
#include "gif/gifpicture.h"
#include "platform/canvas.h"
#include "platform/process.h"
#include "test_support.h"

using namespace nv::gif;
using namespace nv::gif::test;

namespace {

// Wraps the bytes in a GifInputStream and loads them; any GIFException from the loader reaches the
// caller.
void LoadBytes(TGifPicture& gif, const ByteStream& b) {
    GifInputStream in(b);
    gif.LoadFromStream(in);
}

ByteStream Save(TGifPicture& gif) {
    ByteStream out;
    gif.SaveToStream(out);
    return out;
}

// Writes the bytes to name inside the temporary directory and returns the path; a failed open is
// reported as a test failure, but the path is still returned.
std::string WriteTemp(const nv::test::TempDir& tmp, const std::string& name, const ByteStream& b) {
    const std::string path = (tmp.path() + "/").toStdString() + name;
    QFile f(QString::fromStdString(path));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<qint64>(b.size()));
    return path;
}

// giftext's report from the first block on (the file name and the recomputed
// screen descriptor left out).
std::string GifText(const std::string& path) {
    const auto r = nv::platform::RunProgram("giftext", {path}, 20000);
    EXPECT_TRUE(r.started) << "giftext (giflib-tools) is not installed";
    const std::string out = r.out;
    // The report is cut at the first "Color Map." heading so only the block details are compared;
    // if that heading is absent, the whole output is returned.
    const size_t at = out.find("Color Map.");
    return at == std::string::npos ? out : out.substr(at);
}

std::string Rgb(const QImage& img) {
    const QImage c = img.convertToFormat(QImage::Format_RGB888);
    std::string s;
    // Each row copies only width * 3 bytes and skips any scanline padding, so two images with
    // equal pixels give equal strings.
    for (int y = 0; y < c.height(); ++y) s.append(reinterpret_cast<const char*>(c.constScanLine(y)), static_cast<size_t>(c.width() * 3));
    return s;
}

}  // namespace

TEST(GifModel, ExtensionsAreWrittenBackByteForByte) {
    nv::test::TempDir tmp;
    TGifPicture gif;
    LoadBytes(gif, FileBytes(kGifDir + "extensions.gif"));
    const ByteStream again = Save(gif);
    // Bytes 3..5 hold the version, and the saved file must carry 89a.
    EXPECT_EQ(std::string(again.begin() + 3, again.begin() + 6), "89a");
    EXPECT_EQ(GifText(WriteTemp(tmp, "again.gif", again)), GifText(kGifDir + "extensions.gif"));
    // And read back by us to the same bytes.
    TGifPicture back;
    LoadBytes(back, again);
    // Loading our own output and saving it again must reproduce the same bytes.
    EXPECT_EQ(Save(back), again);
}

TEST(GifModel, ExtensionLayouts) {
    TGIFSubImage sub(nullptr);
    TGIFCommentExtension comment(&sub);
    comment.Text = {std::string(600, 'c')};
    ByteStream out;
    comment.SaveToStream(out);
    // The 600 characters are split into sub-blocks of 255, 255 and 90, each behind its length
    // byte, between the introducer and label and the terminating zero: 2 + 256 + 256 + 91 + 1 =
    // 606 bytes.
    ASSERT_EQ(out.size(), 2u + 1 + 255 + 1 + 255 + 1 + 90 + 1);
    EXPECT_EQ(out[0], '!');
    EXPECT_EQ(out[1], 0xFE);
    EXPECT_EQ(out[2], 255);
    EXPECT_EQ(out[2 + 256], 255);
    EXPECT_EQ(out[2 + 512], 90);
    EXPECT_EQ(out.back(), 0);

    TGIFGraphicControlExtension gce(&sub);
    gce.Delay = 0x1234;
    gce.SetDisposal(2);
    gce.TransparentColorIndex = 7;
    gce.Packed |= 1;
    out.clear();
    gce.SaveToStream(out);
    // Disposal 2 sits in bits 2..4 as 0x08 and the transparent flag in bit 0, which makes 0x09;
    // the delay 0x1234 is stored low byte first as 0x34 0x12.
    EXPECT_EQ(out, (ByteStream{'!', 0xF9, 4, 0x09, 0x34, 0x12, 7, 0}));

    TGIFAppExtNSLoop loop(&sub);
    out.clear();
    loop.SaveToStream(out);
    // Introducer, label 0xFF, block size 11, the 11-byte identifier, a 3-byte sub-block holding 1
    // and a loop count of 0 low byte first, then the terminator: 19 bytes in all.
    const std::string layout("!\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    const ByteStream expected(layout.begin(), layout.end());
    EXPECT_EQ(out, expected);

    // Reading: a short graphic control warns and gives no transparency; loop count 0 is endless.
    // 3 body bytes of a graphic control, then the data end
    const std::string bytes = std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\x09\x09\x09", 19) + layout +
                              std::string("!\xF9\x04\x01\x00", 5);
    const ByteStream file(bytes.begin(), bytes.end());
    TGifPicture gif;
    std::vector<std::string> warnings;
    gif.OnWarning = [&](int, const std::string& m) { warnings.push_back(m); };
    LoadBytes(gif, file);
    ASSERT_EQ(gif.Images.size(), 1u);
    const TGIFSubImage& s = *gif.Images[0];
    // No image descriptor follows, yet the extensions still land on a first sub-image, so Images
    // holds one entry and the loop block is its first extension.
    EXPECT_NE(dynamic_cast<const TGIFAppExtNSLoop*>(s.Extensions[0].get()), nullptr);
    EXPECT_EQ(dynamic_cast<const TGIFAppExtNSLoop*>(s.Extensions[0].get())->Loops, 0);
    EXPECT_FALSE(s.Transparent());
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), "Premature end of data"), warnings.end());
}

TEST(GifModel, ColorMapOperations) {
    TGIFSubImage sub(nullptr);
    TGIFColorMap& map = sub.ColorMap;
    EXPECT_THROW(map.Color(0), GIFException);
    // Add appends without checking for duplicates, so the same colour can sit at both 0 and 2.
    EXPECT_EQ(map.Add({1, 2, 3}), 0);
    EXPECT_EQ(map.Add({4, 5, 6}), 1);
    EXPECT_EQ(map.Add({1, 2, 3}), 2);
    EXPECT_EQ(map.IndexOf({1, 2, 3}), 2);  // from the end
    map.SetSorted(true);
    EXPECT_EQ(map.IndexOf({1, 2, 3}), 0);  // from the start when sorted
    // AddUnique returns the index of a colour already present; appending a new one clears the
    // sorted flag.
    EXPECT_EQ(map.AddUnique({4, 5, 6}), 1);
    EXPECT_EQ(map.AddUnique({7, 8, 9}), 3);
    EXPECT_FALSE(map.Sorted());
    EXPECT_EQ(map.Capacity(), 16);
    // Once entries exist, an index past the count does not throw but gives entry 0.
    EXPECT_EQ(map.Color(99), (TGIFColor{1, 2, 3}));
    // Deleting past the last entry throws; deleting entry 0 shifts the others down.
    EXPECT_THROW(map.Delete(4), GIFException);
    map.Delete(0);
    EXPECT_EQ(map.Color(0), (TGIFColor{4, 5, 6}));
    const std::uint8_t dib[] = {30, 20, 10, 0, 3, 2, 1, 0};
    // DIB colours are four-byte quads in blue, green, red, reserved order, so 30, 20, 10 becomes
    // red 10, green 20, blue 30.
    map.ImportDIBColors(dib, 2);
    EXPECT_EQ(map.Color(0), (TGIFColor{10, 20, 30}));
    // The test expects the import to leave two entries, so 254 more fill the map to its 256-entry
    // limit and the next Add throws.
    for (int i = 2; i < 256; ++i) map.Add({});
    EXPECT_THROW(map.Add({}), GIFException);
}

// Reduction mode 0 keeps true colour, so the colours are collected one by one.
TEST(GifModel, TrueColourImportCollectsTheColours) {
    QImage img(30, 10, QImage::Format_RGB32);
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 10; ++y) img.setPixel(x, y, qRgb(x % 3 * 100, 7, y < 5 ? 1 : 2));
    TGifPicture gif;
    gif.Settings.ReductionMode = 0;
    gif.Assign(&img);
    const TGIFSubImage& sub = *gif.Images[0];
    // Red cycles through 0, 100 and 200 with x, and blue is 1 or 2 depending on the half of the
    // rows, giving 3 * 2 = 6 colours.
    ASSERT_EQ(sub.ColorMap.Count(), 6);
    // Pixel (4, 7) sits at 7 * 30 + 4 in the row-major data; 4 % 3 = 1 gives red 100, and row 7 is
    // in the lower half, so blue is 2.
    EXPECT_EQ(sub.ColorMap[sub.Data[static_cast<size_t>(7 * 30 + 4)]], (TGIFColor{100, 7, 2}));
    EXPECT_EQ(Rgb(gif.Bitmap()), Rgb(img));

    QImage many(300, 1, QImage::Format_RGB32);
    for (int x = 0; x < 300; ++x) many.setPixel(x, 0, qRgb(x % 256, x / 256, 0));
    // 300 distinct colours are more than a 256-entry table can hold, so the true-colour import
    // throws.
    EXPECT_THROW(gif.Assign(&many), GIFException);
}

TEST(GifModel, OptimizeKeepsPixelsAndShrinksTheTable) {
    QImage img(40, 20, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 64; ++i) table << qRgb(i * 4, 255 - i * 4, 7);
    img.setColorTable(table);
    // Only the indices 40..45 are used, 45 the most.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) img.setPixel(x, y, static_cast<uint>(x % 7 == 0 ? 40 + y % 5 : 45));
    TGifPicture gif;
    gif.Assign(&img);
    const std::string before = Rgb(gif.Bitmap());
    gif.Optimize();
    const TGIFSubImage& sub = *gif.Images[0];
    // Optimize drops the 58 unused entries and sorts the six used ones with the most frequent
    // first: index 45 held red 45 * 4 = 180 and green 255 - 180 = 75.
    EXPECT_EQ(sub.ColorMap.Count(), 6);
    EXPECT_TRUE(sub.ColorMap.Sorted());
    EXPECT_EQ(sub.ColorMap[0], (TGIFColor{180, 75, 7}));  // the colour of 45 comes first
    EXPECT_EQ(Rgb(gif.Bitmap()), before);
    // Saving and reloading the optimized picture must show the same pixels.
    const ByteStream out = Save(gif);
    EXPECT_EQ(std::string(out.begin() + 3, out.begin() + 6), "89a");
    TGifPicture back;
    LoadBytes(back, out);
    EXPECT_EQ(Rgb(back.Bitmap()), before);
}

TEST(GifModel, AssignMakesADeepCopy) {
    TGifPicture source;
    LoadBytes(source, FileBytes(kGifDir + "pil_animated.gif"));
    std::vector<int> progress;
    source.OnProgress = [&](ProgressStage, int p, const std::string& m) {
        if (m == "Copying...") progress.push_back(p);
    };
    TGifPicture copy;
    copy.Assign(source);
    // Copying the three frames reports its progress under "Copying...", and the copy does not
    // inherit the source's OnProgress handler.
    EXPECT_EQ(progress, (std::vector<int>{33, 66, 100, 100}));
    EXPECT_FALSE(copy.OnProgress);
    const ByteStream a = Save(source);
    EXPECT_EQ(Save(copy), a);
    // Changing pixel data and a frame's delay in the copy must leave the source's saved bytes
    // unchanged, because the graphic control extensions are separate objects.
    copy.Images[0]->Data[0] = 2;
    copy.Images[1]->GraphicControlExtension->Delay = 99;
    EXPECT_EQ(Save(source), a);
    EXPECT_NE(copy.Images[1]->GraphicControlExtension, source.Images[1]->GraphicControlExtension);
}

// Run-length output is a plain GIF code stream: giflib, Qt and PIL read it back.
TEST(GifModel, RunLengthEncoderIsReadByOtherDecoders) {
    nv::test::TempDir tmp;
    QImage img(300, 200, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i) table << qRgb(i, (i * 5) % 256, 255 - i);
    img.setColorTable(table);
    QRandomGenerator rng(5);
    // The upper half holds bands that change every 60 columns and every 10 rows; in the lower
    // half, a third of the pixels are noise over all 256 indices and the rest are noise over
    // indices 0 and 1.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            img.setPixel(x, y, static_cast<uint>(y < 100 ? (x / 60 + y / 10) % 256 : rng.bounded(rng.bounded(3) == 0 ? 256 : 2)));
    TGifPicture gif;
    // CompressionKind 1 selects the run-length encoder.
    gif.Settings.CompressionKind = 1;
    gif.Assign(&img);
    const ByteStream rle = Save(gif);
    const std::string path = WriteTemp(tmp, "rle.gif", rle);
    const std::string expected = Rgb(img);

    TGifPicture back;
    LoadBytes(back, rle);
    EXPECT_TRUE(Rgb(back.Bitmap()) == expected) << "our decoder";
    EXPECT_TRUE(Rgb(QImage(QString::fromStdString(path), "GIF")) == expected) << "Qt";
    const std::string rgbPath = (tmp.path() + "/g.rgb").toStdString();
    auto r = nv::platform::RunProgram("gif2rgb", {"-1", "-o", rgbPath, path}, 20000);
    ASSERT_TRUE(r.started && r.exitCode == 0) << r.err;
    EXPECT_TRUE(nv::test::ReadFileBytes(rgbPath) == expected) << "giflib";
    const std::string pilPath = (tmp.path() + "/p.rgb").toStdString();
    r = nv::platform::RunProgram("/usr/bin/python3",
                                 {"-c",
                                  "import sys; from PIL import Image; "
                                  "open(sys.argv[2],'wb').write(Image.open(sys.argv[1]).convert('RGB').tobytes())",
                                  path, pilPath},
                                 20000);
    ASSERT_TRUE(r.started && r.exitCode == 0) << r.err;
    EXPECT_TRUE(nv::test::ReadFileBytes(pilPath) == expected) << "PIL";

    QImage small(3, 1, QImage::Format_Indexed8);
    small.setColorTable({qRgb(0, 0, 0), qRgb(1, 1, 1), qRgb(2, 2, 2)});
    small.fill(0);
    TGifPicture bad;
    bad.Settings.CompressionKind = 1;
    bad.Assign(&small);
    // Index 3 lies beyond the three-colour table, so the encoder refuses to save and throws
    // GIFException.
    bad.Images[0]->Data[1] = 3;  // beyond the 3 colours
    ByteStream unused;
    EXPECT_THROW(bad.SaveToStream(unused), GIFException);
}

TEST(GifModel, AnimationFollowsTheDelaysAndTheLoopCount) {
    TGifPicture gif;
    LoadBytes(gif, FileBytes(kGifDir + "pil_animated.gif"));  // delays 10, 20, 30; two rounds
    ASSERT_EQ(gif.Images.size(), 3u);
    std::vector<int> waits;
    std::function<void()> pending;
    // The scheduler records each requested wait and keeps only the latest callback, so the test
    // advances the animation by hand instead of with timers.
    gif.PainterScheduler = [&](int ms, std::function<void()> fire) {
        waits.push_back(ms);
        pending = std::move(fire);
    };
    nv::ImageCanvas canvas(30, 20);
    const QRect rect(0, 0, 30, 20);
    gif.Draw(canvas, rect);
    ASSERT_EQ(gif.PainterCount(), 1);
    const QRgb colours[3] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    std::vector<QRgb> shown{canvas.Image().pixel(15, 10) & 0xFFFFFF};
    gif.Draw(canvas, rect);  // the same place again: nothing new
    EXPECT_EQ(gif.PainterCount(), 1);
    EXPECT_EQ(waits.size(), 1u);
    // At most ten steps are fired, and a frame is recorded only while the painter still runs, so
    // the firing that ends the animation adds nothing.
    for (int i = 0; i < 10 && gif.Painter(0)->Running(); ++i) {
        auto fire = std::move(pending);
        fire();
        if (gif.Painter(0)->Running()) shown.push_back(canvas.Image().pixel(15, 10) & 0xFFFFFF);
    }
    // Delays of 10, 20 and 30 hundredths of a second become 100, 200 and 300 ms, repeated for the
    // two rounds of the loop count.
    EXPECT_EQ(waits, (std::vector<int>{100, 200, 300, 100, 200, 300}));
    ASSERT_EQ(shown.size(), 6u);
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], colours[i % 3] & 0xFFFFFF) << i;
    EXPECT_FALSE(gif.Painter(0)->Running());

    EXPECT_EQ(TGIFPainter::WaitFor(0, 100), 100);
    EXPECT_EQ(TGIFPainter::WaitFor(1, 100), 30);
    EXPECT_EQ(TGIFPainter::WaitFor(5000, 200), 5000);
}

TEST(GifModel, ClipboardRoundTrip) {
    // Without a system clipboard the test is skipped rather than failed.
    if (!QGuiApplication::clipboard()) GTEST_SKIP() << "no clipboard";
    TGifPicture gif;
    LoadBytes(gif, FileBytes(kGifDir + "interlaced.gif"));
    gif.SaveToClipboard();
    TGifPicture back;
    ASSERT_TRUE(back.LoadFromClipboard());
    // After the round trip only the first frame's index data are compared.
    EXPECT_EQ(back.Images[0]->Data, gif.Images[0]->Data);
}
