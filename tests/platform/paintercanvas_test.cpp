/*
 * Checks that PainterCanvas, which draws through a QPainter, paints the same pixels as ImageCanvas
 * for the same pen, brush, rectangle, line and pixel calls. It also checks that text size scales
 * with the dots per inch given, and that monochrome mode turns colours black but keeps greys.
 */
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/canvas.h"

using namespace nv;

namespace {

QImage White(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

}  // namespace

// A page canvas draws what an image canvas draws, with fonts for its resolution.
TEST(PainterCanvasTest, MatchesTheImageCanvasAndSizesFontsForTheDevice) {
    QImage viaPainter = White(60, 40);
    ImageCanvas reference(60, 40);
    {
        QPainter painter(&viaPainter);
        PainterCanvas page(&painter, 60, 40);
        // The same calls go to both canvases, so any difference in the images comes from how each
        // one draws.
        for (Canvas* c : {static_cast<Canvas*>(&page), static_cast<Canvas*>(&reference)}) {
            c->SetPen(Rgb{200, 0, 0}, 1);
            c->SetBrush(Rgb{0, 0, 200});
            c->Rectangle(5, 5, 25, 20);
            c->Line(30, 2, 55, 35);
            c->SetPixel(2, 38, Rgb{0, 150, 0});
        }
        EXPECT_EQ(page.Pen().color, (Rgb{200, 0, 0}));
    }
    // The inner block ends before this line, which destroys the painter, so viaPainter holds the
    // finished drawing.
    EXPECT_EQ(viaPainter, reference.Image());

    QImage big = White(400, 200);
    QPainter painter(&big);
    PainterCanvas at96(&painter, 400, 200, 96), at300(&painter, 400, 200, 300);
    FontSpec f;
    f.name = "DejaVu Sans";
    f.size = 10;
    at96.SetFont(f);
    at300.SetFont(f);
    const double ratio = static_cast<double>(at300.TextHeight("1")) / at96.TextHeight("1");
    // 300 / 96 is about 3.1; the tolerance of 0.5 allows for glyph heights rounding to whole
    // pixels.
    EXPECT_NEAR(ratio, 300.0 / 96, 0.5);
    EXPECT_GT(at300.TextWidth("Wind"), 2 * at96.TextWidth("Wind"));
}

TEST(PainterCanvasTest, MonochromeDrawsColoursBlackAndKeepsGreys) {
    struct {
        Rgb colour;
        QRgb expected;
    } cases[] = {
        {{255, 0, 0}, qRgb(0, 0, 0)},
        {{0, 128, 255}, qRgb(0, 0, 0)},
        {{128, 128, 128}, qRgb(128, 128, 128)},
        {{255, 255, 255}, qRgb(255, 255, 255)},
    };
    for (auto& c : cases) {
        QImage image = White(20, 20);
        // The green fill shows whether white was really drawn, which the white case needs, rather
        // than the background simply being left.
        image.fill(qRgb(10, 200, 10));
        {
            QPainter painter(&image);
            PainterCanvas page(&painter, 20, 20);
            page.SetMonochrome(true);
            page.SetBrush(c.colour);
            page.FillRect(0, 0, 10, 10);
            page.SetPixel(15, 15, c.colour);
        }
        // Pixel (4, 4) lies inside the 10 by 10 fill, and (15, 15) is the single pixel set on the
        // next line.
        EXPECT_EQ(image.pixel(4, 4), c.expected);
        EXPECT_EQ(image.pixel(15, 15), c.expected);
    }
}
