#include "upperair/diagrampage.h"

#include <QFile>
#include <QImage>
#include <algorithm>
#include <cstdio>

#include "foundation/dcolor.h"
#include "foundation/gifservices.h"
#include "upperair/diagrameval.h"
#include "upperair/tconvect.h"
#include "upperair/tdiagram.h"

namespace nv {

namespace {

constexpr int kMaxPictureSide = 1600;

// The picture at (x, y) in w x h pixels of the page.
void Place(Canvas& canvas, int x, int y, int w, int h, const QImage& picture) {
    if (picture.width() == w && picture.height() == h)
        canvas.DrawImage(x, y, picture);
    else
        canvas.StretchDraw(x, y, x + w, y + h, picture);
}

int FontGrowth(int size) { return size < 700 ? 2 : size < 1000 ? 4 : 6; }

void DrawDiagramBody(Canvas& canvas, int side, int x0, int y0, const TDiagramPage& page, Rgb background) {
    TTempDiagram& d = GlobalDiagram();
    DiagramSetKind(d, page.kind);
    DiagramSetRange(d, side, side);
    DiagramSetOrigin(d, x0, y0);
    DiagramComputeScales(d);
    const int pen = std::max(1, static_cast<int>(page.penFactor + 0.5));
    DiagramDrawGrid(d, canvas, pen);
    DiagramDrawAxisLabels(d, canvas, background, side);
    DiagramDrawSoundingCurves(d, canvas, pen, background);
    if (page.icao) DiagramDrawIcaoAtmosphere(d, canvas);
    if (page.contrail) DiagramDrawContrailLines(d, canvas);
}

// The window's geometry of the diagram, put back after a page.
struct SavedGeometry {
    std::int32_t W, H, x0, y0, Wp, Hp, penFactor;
    Rgb label;
    int kind;
    explicit SavedGeometry(const TTempDiagram& d)
        : W(d.W), H(d.H), x0(d.x0), y0(d.y0), Wp(d.Wp), Hp(d.Hp), penFactor(d.penFactor), label(d.LabelBackColor),
          kind(DiagramState().kind) {}
    void Restore(TTempDiagram& d) const {
        DiagramSetKind(d, kind);
        DiagramSetRange(d, W, H);
        DiagramSetOrigin(d, x0, y0);
        DiagramSetSize(d, Wp, Hp);
        d.penFactor = penFactor;
        d.LabelBackColor = label;
        DiagramComputeScales(d);
    }
};

}  // namespace

void DiagramPageDraw(Canvas& canvas, int height, int kind, int pageMode, int width, const TDiagramPage& page) {
    DiagramColorSet savedColours{};
    const bool mono = page.mono || kind == 3;
    if (page.mono) ClearDiagramColors(savedColours);
    else if (kind == 3) SetDiagramColors(savedColours, Rgb{255, 255, 255});
    const Rgb background = page.mono ? Rgb{255, 255, 255} : DiagramColor(kDiagramBackground);
    canvas.SetBrush(background);
    canvas.SetPen(background);
    canvas.FillRect(0, 0, width, height);
    const int margin = std::max(10, width / 40);
    const int headerHeight = std::max(30, height / 12);
    // Landscape: the texts go to the right; portrait: below the diagram.
    const int across = pageMode == 2 ? (width - 3 * margin) * 2 / 3 : width - 2 * margin;
    const int textRoom = width > height ? width / 4 : 0;
    const int side = std::max(10, std::min(across - textRoom, height - headerHeight - 2 * margin));
    const int x0 = margin, y0 = headerHeight + margin;
    TTempDiagram& d = GlobalDiagram();
    const SavedGeometry saved(d);
    // The background runs to the edges of its area: diagram and profile are drawn
    // into pictures of their own size and placed on the page, which clips them.
    FontSpec diagramFont;
    if (!DiagramFontName().empty()) diagramFont.name = DiagramFontName();
    diagramFont.size = 8 + FontGrowth(std::min(side, kMaxPictureSide)) / 2;
    const QColor fill(background.r, background.g, background.b);
    // A printer's page has thousands of pixels a side: the pictures are drawn at
    // a screen-like size and stretched, so fonts and lines keep their weight.
    const int bodySide = std::min(side, kMaxPictureSide);
    QImage body(bodySide, bodySide, QImage::Format_RGB32);
    body.fill(fill);
    {
        ImageCanvas bodyCanvas(&body);
        bodyCanvas.SetFont(diagramFont);
        DrawDiagramBody(bodyCanvas, bodySide, 0, 0, page, background);
        if (page.unattended) {
            int profile = 0;
            for (int code : page.evaluations) EvaluateCode(code, &bodyCanvas, false, profile);
        }
    }
    Place(canvas, x0, y0, side, side, body);
    int right = x0 + side + margin;
    if (pageMode == 2 && page.profileVisible) {
        const int pw = std::max(10, std::min(side / 2, width - right - margin));
        const int picW = std::max(10, pw * bodySide / side);
        QImage profile(picW, bodySide, QImage::Format_RGB32);
        profile.fill(fill);
        {
            ImageCanvas profileCanvas(&profile);
            profileCanvas.SetFont(diagramFont);
            DiagramSetOrigin(d, 0, 0);
            DiagramSetSize(d, picW, bodySide);
            d.penFactor = std::max(1, static_cast<int>(page.penFactor + 0.5));
            d.LabelBackColor = background;
            DiagramDrawProfile(d, profileCanvas, page.profile);
        }
        Place(canvas, right, y0, pw, side, profile);
        right += pw + margin;
    }
    // Slot headers in their colours above the diagram.
    FontSpec font;
    font.name = DiagramFontName().empty() ? "Arial" : DiagramFontName();
    font.size = 8 + FontGrowth(std::max(width, height));
    canvas.SetTextTransparent(true);
    int y = margin / 2;
    for (int slot = 1; slot <= DiagramSoundingCount(); ++slot) {
        const TTemp* t = DiagramSoundingAt(slot);
        if (!t) continue;
        font.color = mono ? Rgb{0, 0, 0} : SoundingColor(d, slot);
        canvas.SetFont(font);
        canvas.TextOut(x0, y, t->Header);
        y += canvas.TextHeight("Xg") + 2;
    }
    // The output window's lines beside the diagram, as far as they fit.
    FontSpec text;
    text.name = "Courier New";
    text.size = 11;
    canvas.SetFont(text);
    const int lineHeight = std::max(1, canvas.TextHeight("Xg"));
    int tx = right, ty = y0;
    // No room beside: below, unless there is none below either (a landscape picture).
    if (right + 20 * lineHeight > width - margin && y0 + side + margin + lineHeight <= height - margin) {
        tx = x0;
        ty = y0 + side + margin;
    }
    for (const std::string& line : page.texts) {
        if (line.size() < 2 || line[0] == '#') continue;
        if (ty + lineHeight > height - margin) break;
        canvas.TextOut(tx, ty, line);
        ty += lineHeight;
    }
    // The product name at the bottom right on a white box.
    FontSpec small;
    small.size = 8;
    canvas.SetFont(small);
    const std::string name = "Nubivane";
    const int nw = canvas.TextWidth(name) + 6, nh = canvas.TextHeight(name) + 4;
    canvas.SetBrush(Rgb{255, 255, 255});
    canvas.SetPen(Rgb{255, 255, 255});
    canvas.FillRect(width - nw - 2, height - nh - 2, width - 2, height - 2);
    canvas.TextOut(width - nw + 1, height - nh, name);
    saved.Restore(d);
    if (page.mono || kind == 3) RestoreDiagramColors(savedColours);
}

bool DiagramPageToFile(const std::string& path, int width, int height, int pageMode, const TDiagramPage& page) {
    QImage image(width, height, QImage::Format_RGB32);
    {
        ImageCanvas canvas(&image);
        DiagramPageDraw(canvas, height, 2, pageMode, width, page);
    }
    if (page.mono) image = image.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    std::string base = path;
    const bool gif = base.size() > 4 && QString::fromStdString(base.substr(base.size() - 4)).toLower() == ".gif";
    if (base.size() > 4 && (gif || QString::fromStdString(base.substr(base.size() - 4)).toLower() == ".bmp"))
        base.resize(base.size() - 4);
    const std::string bmp = base + ".bmp";
    const std::string tmp = bmp + ".part";
    if (!image.save(QString::fromStdString(tmp), "BMP")) {
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), bmp.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    if (!gif) return true;
    bool ok = false;
    try {
        ok = ConvertBmpToGif(base);
    } catch (const std::exception&) {
        ok = false;
    }
    std::remove(bmp.c_str());
    if (!ok) std::remove((base + ".gif").c_str());
    return ok;
}

}  // namespace nv
