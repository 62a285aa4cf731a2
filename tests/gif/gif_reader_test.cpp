#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "foundation/gifservices.h"
#include "gif/gifextensions.h"
#include "gif/gif_test_helpers.h"
#include "gif/gifpicture.h"
#include "gif/gifcodec.h"
#include "platform/canvas.h"
#include "platform/jpeg.h"
#include "platform/process.h"
#include "test_support.h"

using namespace nv::gif;
using namespace nv::gif::test;

namespace {

struct Loaded {
    std::unique_ptr<TGifPicture> gif = std::make_unique<TGifPicture>();
    std::vector<std::string> warnings;
};

Loaded Load(const ByteStream& bytes) {
    Loaded l;
    l.gif->OnWarning = [&l](int, const std::string& m) { l.warnings.push_back(m); };
    GifInputStream in(bytes);
    l.gif->LoadFromStream(in);
    l.gif->OnWarning = nullptr;
    return l;
}

std::string Failure(const ByteStream& bytes) {
    TGifPicture gif;
    GifInputStream in(bytes);
    try {
        gif.LoadFromStream(in);
    } catch (const GIFException& e) {
        EXPECT_EQ(in.Position(), 0u) << "stream not put back";
        return e.what();
    }
    return "";
}

bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// Offset of the first image descriptor of a file written by our writer (one local table).
constexpr std::size_t kSmallDescriptor = 13;

}  // namespace

// Every fixture's first frame against Qt's reader and, for single frames, giflib's gif2rgb.
TEST(GifReader, FixturesMatchQtAndGiflib) {
    nv::test::TempDir tmp;
    QDirIterator it(QString::fromStdString(kGifDir), {"*.gif"});
    int files = 0;
    while (it.hasNext()) {
        const std::string path = it.next().toStdString();
        SCOPED_TRACE(path);
        ++files;
        TGifPicture gif;
        gif.LoadFromFile(path);
        ASSERT_FALSE(gif.Images.empty());
        const TGIFSubImage& first = *gif.Images.front();
        const QImage ours = gif.Bitmap().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(ours.size(), QSize(gif.Width(), gif.Height()));

        QImage qt(QString::fromStdString(path), "GIF");
        qt = qt.convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(qt.size(), ours.size());

        std::string rgb;
        // gif2rgb colours the whole screen with the last frame's table, so it serves single frames only.
        if (gif.Images.size() == 1) {
            const std::string rgbPath = (tmp.path() + "/out.rgb").toStdString();
            const auto r = nv::platform::RunProgram("gif2rgb", {"-1", "-o", rgbPath, path}, 20000);
            ASSERT_TRUE(r.started) << "gif2rgb (giflib-tools) is not installed";
            ASSERT_EQ(r.exitCode, 0) << r.err;
            rgb = nv::test::ReadFileBytes(rgbPath);
            ASSERT_EQ(rgb.size(), static_cast<size_t>(ours.width() * ours.height() * 3));
        }
        const int transparent = first.TransparentIndex();
        for (int y = first.Top; y < first.Top + first.Height(); ++y)
            for (int x = first.Left; x < first.Left + first.Width(); ++x) {
                const QRgb o = ours.pixel(x, y);
                const int index = first.Data[static_cast<size_t>((y - first.Top) * first.Width() + x - first.Left)];
                if (index == transparent) {
                    EXPECT_EQ(qAlpha(o), 0) << x << "," << y;
                    EXPECT_EQ(qAlpha(qt.pixel(x, y)), 0) << x << "," << y;
                    continue;
                }
                ASSERT_EQ(o, qt.pixel(x, y)) << "Qt differs at " << x << "," << y;
                if (!rgb.empty()) {
                    const size_t k = static_cast<size_t>((y * ours.width() + x) * 3);
                    ASSERT_EQ(qRgb(static_cast<uchar>(rgb[k]), static_cast<uchar>(rgb[k + 1]), static_cast<uchar>(rgb[k + 2])), o)
                        << "giflib differs at " << x << "," << y;
                }
            }
    }
    EXPECT_GE(files, 8);
}

TEST(GifReader, ExtensionsAreReadIntoTheirClasses) {
    const Loaded l = Load(FileBytes(kGifDir + "extensions.gif"));
    ASSERT_EQ(l.gif->Images.size(), 2u);  // the blocks after the last image form an image without pixels
    const TGIFSubImage& first = *l.gif->Images[0];
    ASSERT_EQ(first.ExtensionCount(), 1);
    const auto* loop = dynamic_cast<const TGIFAppExtNSLoop*>(first.Extensions[0].get());
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->Loops, 3);

    const TGIFSubImage& tail = *l.gif->Images[1];
    EXPECT_TRUE(tail.Empty());
    ASSERT_EQ(tail.ExtensionCount(), 3);
    const auto* comment = dynamic_cast<const TGIFCommentExtension*>(tail.Extensions[0].get());
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->Text, (std::vector<std::string>{"first line of a comment", "second line"}));
    const auto* text = dynamic_cast<const TGIFTextExtension*>(tail.Extensions[1].get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GridWidth, 32);
    EXPECT_EQ(text->CellWidth, 8);
    EXPECT_EQ(text->ForegroundColorIndex, 1);
    EXPECT_EQ(text->Text, std::vector<std::string>{"Hello, GIF"});
    const auto* app = dynamic_cast<const TGIFUnknownAppExtension*>(tail.Extensions[2].get());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->IdentifierText(), "XYZAPPLI");
    EXPECT_EQ(app->AuthenticationText(), "1.0");
    ASSERT_EQ(app->Blocks.size(), 1u);
    EXPECT_EQ(app->Blocks[0].Data, std::string("\x01\x02\x03 raw data"));
    EXPECT_TRUE(l.warnings.empty());
}

TEST(GifReader, GraphicControlGivesTransparencyAndFill) {
    const Loaded l = Load(FileBytes(kGifDir + "pil_transparent.gif"));
    const TGIFSubImage& sub = *l.gif->Images.front();
    ASSERT_NE(sub.GraphicControlExtension, nullptr);
    EXPECT_EQ(sub.TransparentIndex(), 2);
    // A mask only when some pixel uses the index.
    EXPECT_EQ(qAlpha(sub.Bitmap().color(2)), 0);

    // LZW data that stop early leave the rest at the transparent index.
    QImage img(40, 30, QImage::Format_Indexed8);
    img.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(9, 9, 9)});
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) img.setPixel(x, y, static_cast<uint>((x * 7 + y * 3) % 2));
    TGifPicture gif;
    gif.Assign(&img);
    auto gce = std::make_unique<TGIFGraphicControlExtension>(gif.Images[0].get());
    gce->SetTransparent(true);
    gce->SetTransparentColorIndex(2);
    gif.Images[0]->AddExtension(std::move(gce));
    ByteStream out;
    gif.SaveToStream(out);
    EXPECT_EQ(std::string(out.begin() + 3, out.begin() + 6), "89a");
    // Cut the data after the first sub-block's 20 bytes and end the block list there.
    const std::size_t data = 13 + 8 + 10 + 4 * 3 + 1;  // screen, extension, descriptor, table, code size
    ASSERT_GT(out[data], 20);
    out.resize(data + 1 + 20);
    out[data] = 20;
    out.push_back(0);
    const Loaded cut = Load(out);
    const TGIFSubImage& part = *cut.gif->Images.front();
    EXPECT_TRUE(Has(cut.warnings, "Decoder bit buffer under-run"));
    EXPECT_EQ(part.Data.front(), 0);
    EXPECT_EQ(part.Data.back(), 2);
}

// On a display of at most 8 bits the default flags draw through the 216-colour cube.
TEST(GifReader, PaletteDisplayDrawsThroughTheColourCube) {
    TGifPicture gif;
    gif.LoadFromFile(kGifDir + "pil_transparent.gif");
    SetPaletteDisplay(true);
    const QImage cube = gif.Images[0]->Bitmap();
    SetPaletteDisplay(false);
    ASSERT_EQ(cube.colorCount(), 256);
    EXPECT_EQ(cube.color(43), qRgb(51, 51, 51));
    EXPECT_EQ(qAlpha(cube.color(216)), 0);  // the transparent pixels
    const TGIFSubImage& sub = *gif.Images[0];
    for (int i = 0; i < sub.Width() * sub.Height(); ++i) {
        const int x = i % sub.Width(), y = i / sub.Width();
        if (sub.Data[static_cast<size_t>(i)] == 2)
            EXPECT_EQ(cube.pixelIndex(x, y), 216);
        else
            EXPECT_EQ(cube.pixel(x, y), sub.Bitmap().pixel(x, y));  // red, green, white lie on the cube
    }
}

TEST(GifReader, RoundTripKeepsPixels) {
    QRandomGenerator rng(7);
    struct Case {
        int w, h, colours;
        bool interlaced;
    } cases[] = {{1, 1, 2, false}, {300, 200, 256, false}, {97, 61, 16, true}, {5, 1, 4, true}, {1000, 40, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        QImage img(c.w, c.h, QImage::Format_Indexed8);
        QList<QRgb> table;
        for (int i = 0; i < c.colours; ++i) table << qRgb(i, 255 - i, (i * 37) % 256);
        img.setColorTable(table);
        // Runs and noise, so that the table fills and clears.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                img.setPixel(x, y, static_cast<uint>(rng.bounded(3) == 0 ? rng.bounded(c.colours) : (x / 9 + y) % c.colours));
        TGifPicture gif;
        gif.Assign(&img);
        if (c.interlaced) gif.Images[0]->Packed |= 0x40;
        gif.Images[0]->ColorMap.Clear();  // no local table keeps the interlace bit
        for (QRgb q : table)
            gif.Header.ColorMap.Add(TGIFColor{static_cast<uint8_t>(qRed(q)), static_cast<uint8_t>(qGreen(q)),
                                              static_cast<uint8_t>(qBlue(q))});
        ByteStream out;
        gif.SaveToStream(out);
        const Loaded l = Load(out);
        ASSERT_EQ(l.gif->Images.size(), 1u);
        EXPECT_EQ(l.gif->Images[0]->Interlaced(), c.interlaced);
        EXPECT_TRUE(l.gif->Images[0]->Data == gif.Images[0]->Data);
        EXPECT_TRUE(l.warnings.empty());
    }
}

TEST(GifReader, OddButValidLayoutsAreAccepted) {
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(qRgb(255, 0, 0));
    const ByteStream plain = Encode(img);
    const PixelBuffer pixels = Load(plain).gif->Images[0]->Data;

    struct Case {
        const char* name;
        std::function<void(ByteStream&)> edit;
        const char* warning;  // nullptr: none at all
    } cases[] = {
        {"lower-case signature", [](ByteStream& b) { b[0] = 'g', b[1] = 'i', b[2] = 'f'; }, nullptr},
        {"four-byte prefix", [](ByteStream& b) { b.insert(b.begin(), {1, 2, 3, 4}); }, nullptr},
        {"other version", [](ByteStream& b) { b[3] = '9', b[4] = '9', b[5] = 'z'; }, nullptr},
        {"zero bytes between blocks", [](ByteStream& b) { b.insert(b.end() - 1, {0, 0, 0}); }, nullptr},
        {"no trailer", [](ByteStream& b) { b.pop_back(); }, nullptr},
        {"bad trailer", [](ByteStream& b) { b.back() = 0x3A; }, "Unknown GIF block type"},
        {"width 0", [](ByteStream& b) { b[kSmallDescriptor + 5] = 0; }, "Image exceeds Logical Screen size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteStream b = plain;
        c.edit(b);
        const Loaded l = Load(b);
        ASSERT_EQ(l.gif->Images.size(), 1u);
        EXPECT_EQ(l.gif->Images[0]->Data, pixels);
        if (c.warning)
            EXPECT_TRUE(Has(l.warnings, c.warning));
        else
            EXPECT_TRUE(l.warnings.empty()) << l.warnings.front();
    }
}

TEST(GifReader, BadDataFailsOrWarnsAndPutsTheStreamBack) {
    QImage img(6, 4, QImage::Format_Indexed8);  // a table of 256 colours
    QList<QRgb> colours;
    for (int i = 0; i < 256; ++i) colours << qRgb(i, 255, 0);
    img.setColorTable(colours);
    img.fill(0);
    const ByteStream plain = Encode(img);
    const std::size_t codeSize = kSmallDescriptor + 10 + 768;
    ASSERT_EQ(plain[codeSize], 8);

    struct Case {
        const char* name;
        std::function<void(ByteStream&)> edit;
        const char* failure;
    } cases[] = {
        {"three-byte prefix", [](ByteStream& b) { b.insert(b.begin(), {1, 2, 3}); }, "Invalid GIF signature"},
        {"no signature", [](ByteStream& b) { b[1] = 'X'; }, "Invalid GIF signature"},
        {"short colour table", [](ByteStream& b) { b.resize(kSmallDescriptor + 10 + 100); }, "Premature end of data"},
        {"code size 12", [codeSize](ByteStream& b) { b[codeSize] = 12; }, "Invalid GIF data"},
        {"application block size 9",
         [](ByteStream& b) { b.insert(b.begin() + kSmallDescriptor, {'!', 0xFF, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}); },
         "Unsupported Application Extension block size"},
        {"loop block too short",
         [](ByteStream& b) {
             b.insert(b.begin() + kSmallDescriptor,
                      {'!', 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 2, 1, 5, 0});
         },
         "Invalid GIF data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteStream b = plain;
        c.edit(b);
        EXPECT_EQ(Failure(b), c.failure);
    }

    // Codes the table does not know yet end decoding with a warning; the pixels keep the fill.
    struct Warn {
        const char* name;
        std::vector<std::uint8_t> lzw;  // code size 2, then one sub-block
        PixelBuffer pixels;
        bool warns;
    } warns[] = {
        // clear (4), 1, then 7: beyond the next free code 6
        {"code beyond the table", {2, 2, 0xCC, 0x01, 0}, {1, 0, 0, 0}, true},
        // clear, then 6 right after it: no colour index
        {"string right after a clear", {2, 1, 0x34, 0}, {0, 0, 0, 0}, true},
        // clear, 1, then 6, the string "1 1" the decoder makes from itself, then 1
        {"string made from itself", {2, 2, 0x8C, 0x03, 0}, {1, 1, 1, 1}, false},
    };
    for (const Warn& w : warns) {
        SCOPED_TRACE(w.name);
        ByteStream b = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x81, 0, 0,  // 2 x 2 screen, 4 colours
                        0, 0, 0, 255, 255, 255, 9, 9, 9, 80, 80, 80,
                        ',', 0, 0, 0, 0, 2, 0, 2, 0, 0};
        b.insert(b.end(), w.lzw.begin(), w.lzw.end());
        b.push_back(';');
        const Loaded l = Load(b);
        EXPECT_EQ(l.gif->Images[0]->Data, w.pixels);
        EXPECT_EQ(l.warnings.empty(), !w.warns);
    }
}

// A frame whose data end right after its descriptor is all fill (here the
// transparent index), interlaced or not.
TEST(GifReader, FrameCutAfterItsDescriptorIsAllFill) {
    for (const std::uint8_t interlace : {std::uint8_t{0x40}, std::uint8_t{0}}) {
        SCOPED_TRACE(static_cast<int>(interlace));
        const ByteStream b = {'G', 'I', 'F', '8', '9', 'a', 64, 0, 64, 0, 0x81, 0, 0,  // 64 x 64, 4 colours
                              0, 0, 0, 255, 255, 255, 9, 9, 9, 80, 80, 80,
                              0x21, 0xF9, 4, 0x01, 0, 0, 3, 0,  // transparent index 3
                              ',', 0, 0, 0, 0, 64, 0, 64, 0, interlace};
        const Loaded l = Load(b);
        ASSERT_EQ(l.gif->Images.size(), 1u);
        EXPECT_EQ(l.gif->Images[0]->Data, PixelBuffer(64 * 64, 3));
    }
}

// Every fixture cut at every length loads, warns or raises GIFException, never more.
TEST(GifReader, TruncatedFixturesNeverCrash) {
    QDirIterator it(QString::fromStdString(kGifDir), {"*.gif"});
    while (it.hasNext()) {
        const ByteStream full = FileBytes(it.next().toStdString());
        for (std::size_t n = 0; n < full.size(); ++n) {
            const ByteStream part(full.begin(), full.begin() + static_cast<long>(n));
            TGifPicture gif;
            GifInputStream in(part);
            try {
                gif.LoadFromStream(in);
                (void)gif.Bitmap();
            } catch (const GIFException&) {
                EXPECT_EQ(in.Position(), 0u);
            }
        }
    }
}

// How a file ends decides whether the reader that shows pictures takes it:
// every frame whole is a whole picture, with or without the trailer (or zero
// bytes in its place); a file cut in the header, the colour table, the
// descriptor or the image data is refused with the reason.
TEST(GifReader, EndingsOfAFileDecideWhetherItIsWhole) {
    QImage img(40, 30, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 16; ++i) table << qRgb(i * 16, 255 - i * 16, i * 5);
    img.setColorTable(table);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) img.setPixel(x, y, static_cast<uint>((x * 3 + y * 5) % 16));
    const ByteStream full = Encode(img);
    ASSERT_EQ(full.back(), ';');
    ASSERT_EQ(full[full.size() - 2], 0);  // the data's block terminator
    const std::size_t table_at = 13 + 10;  // screen, descriptor; then the local table of 16 colours
    const auto cut = [&full](std::size_t n) { return ByteStream(full.begin(), full.begin() + static_cast<long>(n)); };
    const auto padded = [&full](std::size_t zeros) {
        ByteStream b(full.begin(), full.end() - 1);
        b.insert(b.end(), zeros, 0);
        return b;
    };
    const struct {
        const char* what;
        ByteStream bytes;
        bool whole;
    } endings[] = {
        {"whole", full, true},
        {"no trailer", cut(full.size() - 1), true},
        {"one zero byte for the trailer", padded(1), true},
        {"zero padding for the trailer", padded(509), true},
        {"no block terminator, no trailer", cut(full.size() - 2), true},
        {"cut in the header", cut(9), false},
        {"cut in the descriptor", cut(18), false},
        {"cut in the colour table", cut(table_at + 20), false},
        {"cut in the data", cut((table_at + 48 + full.size()) / 2), false},
    };
    nv::test::TempDir tmp;
    const std::string path = (tmp.path() + "/ending.gif").toStdString();
    const QImage expected = img.convertToFormat(QImage::Format_RGB32);
    for (const auto& e : endings) {
        SCOPED_TRACE(e.what);
        ASSERT_TRUE(nv::test::WriteFileBytes(path, std::string(e.bytes.begin(), e.bytes.end())));
        try {
            const QImage shown = DecodeGifFile(path).convertToFormat(QImage::Format_RGB32);
            EXPECT_TRUE(e.whole) << "a cut file was read as whole";
            EXPECT_TRUE(shown == expected);
        } catch (const GIFException& ex) {
            EXPECT_FALSE(e.whole) << ex.what();
            EXPECT_NE(std::string(ex.what()).find("Premature end of data"), std::string::npos) << ex.what();
        }
    }
}

// Extensions before the frame, of the kinds the reader keeps and of labels it
// does not know (gifsicle writes a frame's name under its own label): the
// picture reads as without them.
TEST(GifReader, ExtensionsOfEveryKindLeaveThePictureAsItIs) {
    QImage img(6, 4, QImage::Format_Indexed8);
    img.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(9, 9, 9), qRgb(200, 200, 0)});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) img.setPixel(x, y, static_cast<uint>((x + y) % 4));
    const ByteStream plain = Encode(img);
    const PixelBuffer pixels = Load(plain).gif->Images[0]->Data;
    const auto chain = [](std::uint8_t label, std::vector<int> blocks) {
        ByteStream b = {'!', label};
        for (const int n : blocks) {
            b.push_back(static_cast<std::uint8_t>(n));
            b.insert(b.end(), static_cast<std::size_t>(n), static_cast<std::uint8_t>(n == 1 ? ',' : ';'));
        }
        b.push_back(0);
        return b;
    };
    ByteStream application = {'!', 0xFF, 11, 'X', 'Y', 'Z', 'A', 'P', 'P', 'L', 'I', '1', '.', '0', 4, 1, 2, 3, 4, 0};
    const struct {
        const char* what;
        ByteStream block;
        std::size_t extensions;  // kept by the frame
    } cases[] = {
        {"application of another program", application, 1},
        {"comment", chain(0xFE, {5, 255}), 1},
        {"a frame's name (label 0xCE)", chain(0xCE, {6}), 0},
        {"unknown label, no data", {'!', 0x77, 0}, 0},
        // bytes that look like a frame or the trailer inside the blocks are passed over
        {"unknown label, a long chain", chain(0x02, {1, 255, 255, 59, 255}), 0},
    };
    nv::test::TempDir tmp;
    const std::string path = (tmp.path() + "/ext.gif").toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ByteStream b = plain;
        b.insert(b.begin() + kSmallDescriptor, c.block.begin(), c.block.end());
        const Loaded l = Load(b);
        ASSERT_EQ(l.gif->Images.size(), 1u);
        EXPECT_EQ(l.gif->Images[0]->Data, pixels);
        EXPECT_EQ(static_cast<std::size_t>(l.gif->Images[0]->ExtensionCount()), c.extensions);
        EXPECT_TRUE(l.warnings.empty()) << l.warnings.front();
        ASSERT_TRUE(nv::test::WriteFileBytes(path, std::string(b.begin(), b.end())));
        EXPECT_TRUE(DecodeGifFile(path).convertToFormat(QImage::Format_RGB32) == img.convertToFormat(QImage::Format_RGB32));
    }
    // An unknown block whose chain runs to the end of the file: there is no frame to show.
    ByteStream open = plain;
    open.resize(kSmallDescriptor);
    open.insert(open.end(), {'!', 0xCE, 200, 'n', 'a', 'm', 'e'});
    const Loaded unended = Load(open);
    ASSERT_EQ(unended.gif->Images.size(), 1u);
    EXPECT_TRUE(unended.gif->Images[0]->Empty());

    // The file gifsicle writes with a name and a comment for the frame.
    const std::string source = (tmp.path() + "/plain.gif").toStdString();
    ASSERT_TRUE(nv::test::WriteFileBytes(source, std::string(plain.begin(), plain.end())));
    const std::string named = (tmp.path() + "/named.gif").toStdString();
    const auto r = nv::platform::RunProgram("gifsicle", {"--name", "Europe 12 UTC", "--comment", "made by a peer",
                                                         source, "-o", named}, 20000);
    if (!r.started) GTEST_SKIP() << "gifsicle is not installed";
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const ByteStream bytes = FileBytes(named);
    const std::uint8_t nameBlock[] = {'!', 0xCE};
    ASSERT_NE(std::search(bytes.begin(), bytes.end(), std::begin(nameBlock), std::end(nameBlock)), bytes.end());
    EXPECT_TRUE(DecodeGifFile(named).convertToFormat(QImage::Format_RGB32) == img.convertToFormat(QImage::Format_RGB32));
}

TEST(GifReader, HugeScreensAndFramesAreRefusedBeforeAllocation) {
    // A 1 x 1 frame (one-colour table, code size 2) on a screen of the given size,
    // or a frame of the given size on a 1 x 1 screen.
    auto file = [](int screenW, int screenH, int frameW, int frameH) {
        auto lo = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
        auto hi = [](int v) { return static_cast<std::uint8_t>(v >> 8); };
        return ByteStream{'G', 'I', 'F', '8', '9', 'a', lo(screenW), hi(screenW), lo(screenH), hi(screenH), 0x80, 0, 0,
                          0, 0, 0, 255, 255, 255, ',', 0, 0, 0, 0, lo(frameW), hi(frameW), lo(frameH), hi(frameH), 0,
                          2, 2, 0x4C, 0x01, 0, ';'};
    };
    const struct {
        const char* name;
        ByteStream bytes;
    } cases[] = {
        {"screen 65535 x 65535", file(65535, 65535, 1, 1)},
        {"screen 20000 x 20000", file(20000, 20000, 1, 1)},
        {"screen 10001 x 10000", file(10001, 10000, 1, 1)},
        {"frame 65535 x 65535", file(1, 1, 65535, 65535)},
        {"frame 20000 x 20000 on the same screen", file(20000, 20000, 20000, 20000)},
    };
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Failure(c.bytes), "Image too large");
        // The road every loaded picture takes: decode, then the screen-sized bitmap.
        TGifPicture gif;
        GifInputStream in(c.bytes);
        EXPECT_THROW(
            {
                gif.LoadFromStream(in);
                (void)gif.Bitmap();
            },
            GIFException);
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "peak grew by " << after.ru_maxrss - before.ru_maxrss << " kB";

    // At the cap a screen still loads (its bitmap is not asked for here).
    EXPECT_EQ(Failure(file(10000, 10000, 1, 1)), "");
}

TEST(GifReader, ScreenSizedBitmapHasTheFrameAtItsOffset) {
    TGifPicture gif;
    gif.LoadFromFile(kGifDir + "localmap.gif");
    const QImage bmp = gif.Bitmap();
    ASSERT_EQ(bmp.size(), QSize(12, 8));
    const TGIFColor bg = gif.Header.ColorMap[gif.Header.Background];
    EXPECT_EQ(bmp.pixel(0, 0), qRgb(bg.r, bg.g, bg.b));  // around the frame: the background colour
    EXPECT_EQ(bmp.pixel(3, 2), qRgb(1, 2, 3));
    EXPECT_EQ(bmp.pixel(4, 3), qRgb(200, 100, 0));
    // Drawn scaled from the logical screen into a rectangle twice as big; with two
    // frames and a drawing bitmap at hand, that bitmap is drawn instead of an animation.
    nv::ImageCanvas canvas(24, 16, nv::Rgb{0, 0, 0});
    gif.Draw(canvas, QRect(0, 0, 24, 16));
    EXPECT_EQ(gif.PainterCount(), 0);
    EXPECT_EQ(canvas.Image().pixel(6, 4) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF);
    EXPECT_EQ(canvas.Image().pixel(0, 0) & 0xFFFFFF, qRgb(bg.r, bg.g, bg.b) & 0xFFFFFF);
    // One frame alone is drawn at its place over what the canvas holds.
    gif.Images.pop_back();
    nv::ImageCanvas plain(24, 16, nv::Rgb{0, 0, 0});
    gif.Draw(plain, QRect(0, 0, 24, 16));
    EXPECT_EQ(plain.Image().pixel(6, 4) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF);
    EXPECT_EQ(plain.Image().pixel(0, 0) & 0xFFFFFF, 0u);
}

// A file read to be shown gives the picture the model's drawing bitmap is: a frame
// filling the screen hands its own pixels over (with the mask where a pixel is
// transparent, none where the transparent index is unused); other shapes are copied.
TEST(GifReader, DecodedFileIsTheModelsBitmap) {
    nv::test::TempDir tmp;
    struct {
        int width, height, left;
        int transparent;  // -1: none
        bool used;
    } cases[] = {{64, 10, 0, -1, false}, {64, 10, 0, 3, true}, {64, 10, 0, 7, false}, {37, 9, 0, 3, true},
                 {64, 10, 4, -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.transparent));
        TGifPicture gif;
        gif.Images.push_back(std::make_unique<TGIFSubImage>(&gif));
        TGIFSubImage& sub = *gif.Images.back();
        sub.Left = static_cast<std::uint16_t>(c.left);
        sub.SetSize(c.width, c.height);
        for (int i = 0; i < 6; ++i) sub.ColorMap.Add(TGIFColor{static_cast<uint8_t>(40 * i), 9, static_cast<uint8_t>(250 - i)});
        for (std::size_t i = 0; i < sub.Data.size(); ++i) sub.Data[i] = static_cast<uint8_t>(i * 7 % (c.used ? 6 : 3));
        if (c.transparent >= 0) {
            auto gce = std::make_unique<TGIFGraphicControlExtension>(&sub);
            gce->SetTransparent(true);
            gce->TransparentColorIndex = static_cast<uint8_t>(c.transparent);
            sub.AddExtension(std::move(gce));
        }
        const std::string path = (tmp.path() + "/pic.gif").toStdString();
        gif.SaveToFile(path);
        TGifPicture model;
        model.LoadFromFile(path);
        const QImage expected = model.Bitmap();
        const QImage decoded = DecodeGifFile(path);
        EXPECT_EQ(decoded.format(), expected.format());
        EXPECT_TRUE(decoded == expected);
        EXPECT_EQ(decoded.colorTable(), expected.colorTable());
    }
}

TEST(GifReader, CodecRegistrationUsesOurDecoder) {
    nv::test::TempDir tmp;
    const std::string base = (tmp.path() + "/pic").toStdString();
    // A file Qt's reader rejects (4-byte prefix) proves which decoder ran.
    ByteStream b = FileBytes(kGifDir + "interlaced.gif");
    b.insert(b.begin(), {0, 0, 0, 0});
    QFile f(QString::fromStdString(base + ".gif"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<qint64>(b.size()));
    f.close();
    ASSERT_TRUE(QImage(QString::fromStdString(base + ".gif")).isNull());

    RegisterGifCodec();
    QImage picture;
    ASSERT_TRUE(nv::LoadGifOrBmp(base, picture));
    EXPECT_EQ(picture.size(), QSize(9, 13));
    QImage viaLoader;
    std::string error;
    EXPECT_TRUE(nv::platform::LoadPicture(base + ".gif", viaLoader, error)) << error;
    EXPECT_EQ(viaLoader.size(), QSize(9, 13));

    UnregisterGifCodec();
    EXPECT_FALSE(nv::platform::PictureFormatRegistered("gif"));
    EXPECT_THROW(nv::LoadGifFile(picture, base), nv::GifError);
    RegisterGifCodec();

    // A bitmap alone is read as it is; converted, the GIF beside it wins and holds its pixels.
    const std::string bmp = (tmp.path() + "/Map").toStdString();
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(bmp + ".bmp"), "BMP"));
    QImage out;
    EXPECT_TRUE(nv::LoadGifOrBmp(bmp, out));
    EXPECT_EQ(out.size(), QSize(4, 3));
    EXPECT_TRUE(nv::ConvertBmpToGif(bmp));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(bmp + ".bmp")));
    const QImage peer(QString::fromStdString(bmp + ".gif"), "GIF");
    ASSERT_EQ(peer.size(), QSize(4, 3));
    EXPECT_EQ(peer.pixel(2, 1) & 0xFFFFFF, 0xFF0000u);
    QFile::remove(QString::fromStdString(bmp + ".bmp"));
    EXPECT_TRUE(nv::LoadGifOrBmp(bmp, out));
    EXPECT_EQ(out.size(), QSize(4, 3));
    QImage untouched;
    EXPECT_FALSE(nv::LoadGifOrBmp((tmp.path() + "/none").toStdString(), untouched));
    EXPECT_TRUE(untouched.isNull());
}

// Pictures are read only through our own decoder: nothing in src/ asks Qt to read a GIF.
TEST(GifReader, SourcesDoNotReadGifThroughQt) {
    QDirIterator it(QString(NUBIVANE_SOURCE_DIR) + "/src", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    const QRegularExpression qtRead(R"(QImageReader|QMovie|load\([^;]*"GIF"|QImage\s*\([^;]*\.gif)",
                                    QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression untypedLoad(R"(\.load\(\s*[A-Za-z_]\w*\s*\))");
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_FALSE(qtRead.match(text).hasMatch()) << path.toStdString();
        // A load without a format takes whatever the data are, GIF included.
        const auto m = untypedLoad.match(text);
        EXPECT_FALSE(m.hasMatch()) << path.toStdString() << ": " << m.captured(0).toStdString();
    }
}

// The picture maps the demo home ships look the same through our decoder as through Qt's.
TEST(GifReader, DemoPictureMapsMatchQt) {
    QDirIterator it(QString(NUBIVANE_SOURCE_DIR) + "/demo/map", {"*.gif"});
    int maps = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        ++maps;
        const QImage ours = DecodeGifFile(path.toStdString()).convertToFormat(QImage::Format_ARGB32);
        const QImage qt = QImage(path, "GIF").convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(ours.size(), qt.size());
        EXPECT_TRUE(ours == qt);
    }
    EXPECT_GE(maps, 2);
}

// A file is read through a window that moves along: frames, extensions and sub-blocks
// that straddle its edges, and files cut anywhere near them, load from the file as they
// do from memory (pixels, extensions, warnings, or the same error).
TEST(GifReader, FileReadThroughItsWindowIsReadAsFromMemory) {
    struct Outcome {
        std::string error;
        std::vector<std::string> warnings;
        std::vector<PixelBuffer> frames;
        std::vector<std::vector<std::string>> comments;
        std::vector<int> loops;
    };
    auto outcome = [](TGifPicture& gif, const std::function<void()>& load) {
        Outcome o;
        gif.OnWarning = [&o](int, const std::string& m) { o.warnings.push_back(m); };
        try {
            load();
        } catch (const GIFException& e) {
            o.error = e.what();
        }
        for (const auto& sub : gif.Images) {
            o.frames.push_back(sub->Data);
            o.comments.emplace_back();
            for (const auto& ext : sub->Extensions) {
                if (const auto* c = dynamic_cast<const TGIFCommentExtension*>(ext.get())) o.comments.back() = c->Text;
                if (const auto* l = dynamic_cast<const TGIFAppExtNSLoop*>(ext.get())) o.loops.push_back(l->Loops);
            }
        }
        return o;
    };
    nv::test::TempDir tmp;
    const std::string path = (tmp.path() + "/windowed.gif").toStdString();
    QRandomGenerator rng(11);
    // Three layouts, so that the window's edges fall in different places.
    for (const int lead : {0, 97, 1000}) {
        SCOPED_TRACE("lead " + std::to_string(lead));
        TGifPicture gif;
        for (int f = 0; f < 10; ++f) {
            auto sub = std::make_unique<TGIFSubImage>(&gif);
            sub->SetSize(200, 180);
            for (int i = 0; i < 256; ++i) sub->ColorMap.Add(TGIFColor{static_cast<uint8_t>(i), 0, static_cast<uint8_t>(255 - i)});
            for (auto& p : sub->Data) p = static_cast<uint8_t>(rng.bounded(256));
            // each frame behind a comment and a loop extension, whose lookahead may cross an edge
            auto comment = std::make_unique<TGIFCommentExtension>(sub.get());
            comment->Text = {std::string(static_cast<std::size_t>(1 + (lead + 37 * f) % 255), 'c'), "frame " + std::to_string(f)};
            sub->AddExtension(std::move(comment));
            auto loop = std::make_unique<TGIFAppExtNSLoop>(sub.get());
            loop->Loops = static_cast<std::uint16_t>(f + 1);
            sub->AddExtension(std::move(loop));
            gif.Images.push_back(std::move(sub));
        }
        ByteStream full;
        gif.SaveToStream(full);
        ASSERT_GT(full.size(), 3 * GifInputStream::kWindowBytes);

        std::vector<std::size_t> cuts = {full.size()};
        for (std::size_t edge = GifInputStream::kWindowBytes; edge < full.size(); edge += GifInputStream::kWindowBytes)
            for (const long d : {-300L, -9L, -1L, 0L, 1L, 200L})
                cuts.push_back(static_cast<std::size_t>(static_cast<long>(edge) + d));
        for (const std::size_t n : cuts) {
            SCOPED_TRACE("cut at " + std::to_string(n));
            const ByteStream part(full.begin(), full.begin() + static_cast<long>(n));
            {
                QFile f(QString::fromStdString(path));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(reinterpret_cast<const char*>(part.data()), static_cast<qint64>(part.size()));
            }
            TGifPicture fromFile, fromMemory;
            const Outcome a = outcome(fromFile, [&] { fromFile.LoadFromFile(path); });
            GifInputStream in(part);
            const Outcome b = outcome(fromMemory, [&] { fromMemory.LoadFromStream(in); });
            EXPECT_EQ(a.error, b.error);
            EXPECT_EQ(a.warnings, b.warnings);
            EXPECT_TRUE(a.frames == b.frames);
            EXPECT_EQ(a.comments, b.comments);
            EXPECT_EQ(a.loops, b.loops);
            if (n == full.size()) {
                ASSERT_EQ(a.frames.size(), 10u);
                for (int f = 0; f < 10; ++f) EXPECT_TRUE(a.frames[static_cast<std::size_t>(f)] == gif.Images[static_cast<std::size_t>(f)]->Data);
                EXPECT_EQ(a.loops, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
                EXPECT_TRUE(a.warnings.empty());
            }
        }
    }
}
