#include "upperair/diagrampage.h"

#include <QFile>
#include <QImage>
#include <algorithm>
#include <cstdio>

#include "foundation/dcolor.h"
#include "foundation/gifservices.h"
#include "upperair/diagrameval.h"
#include "upperair/diagramhooks.h"
#include "upperair/tconvect.h"

namespace nv {

namespace {

int FontGrowth(int size) { return size < 700 ? 2 : size < 1000 ? 4 : 6; }

void DrawDiagramBody(Canvas& canvas, int side, int x0, int y0, const TDiagramPage& page) {
    const SoundingDiagramHooks& h = DiagramRoutines();
    if (h.DiagramSetKind) h.DiagramSetKind(page.kind);
    if (h.DiagramSetRange) h.DiagramSetRange(side, side);
    if (h.DiagramSetOrigin) h.DiagramSetOrigin(x0, y0);
    if (h.DiagramComputeScales) h.DiagramComputeScales();
    if (h.DiagramDrawGrid) h.DiagramDrawGrid(canvas, page.penFactor);
    if (h.DiagramDrawAxisLabels) h.DiagramDrawAxisLabels(canvas);
    if (h.DiagramDrawSoundingCurves) h.DiagramDrawSoundingCurves(canvas);
    if (page.icao && h.DiagramDrawIcaoAtmosphere) h.DiagramDrawIcaoAtmosphere(canvas);
    if (page.contrail && h.DiagramDrawContrailLines) h.DiagramDrawContrailLines(canvas);
}

}  // namespace

void DiagramPageDraw(Canvas& canvas, int height, int kind, int pageMode, int width, const TDiagramPage& page) {
    DiagramColorSet saved{};
    const bool mono = page.mono || kind == 3;
    if (page.mono) ClearDiagramColors(saved);
    else if (kind == 3) SetDiagramColors(saved, Rgb{255, 255, 255});
    const Rgb background = page.mono ? Rgb{255, 255, 255} : DiagramColor(kDiagramBackground);
    canvas.SetBrush(background);
    canvas.SetPen(background);
    canvas.FillRect(0, 0, width, height);
    const int margin = std::max(10, width / 40);
    const int headerHeight = std::max(30, height / 12);
    const int side = std::max(10, std::min(width * (pageMode == 2 ? 2 : 3) / 4, height - headerHeight - 2 * margin));
    const int x0 = margin, y0 = headerHeight + margin;
    DrawDiagramBody(canvas, side, x0, y0, page);
    if (page.unattended) {
        int profile = 0;
        for (int code : page.evaluations) EvaluateCode(code, &canvas, false, profile);
    }
    int right = x0 + side + margin;
    if (pageMode == 2 && page.profileVisible && DiagramRoutines().DiagramDrawProfile) {
        const int pw = std::max(10, std::min(side / 2, width - right - margin));
        if (DiagramRoutines().DiagramSetSize) DiagramRoutines().DiagramSetSize(pw, side);
        DiagramRoutines().DiagramDrawProfile(canvas, page.profile, Rgb{0, 0, 0},
                                             page.penFactor);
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
        font.color = mono || !DiagramRoutines().SoundingColor ? Rgb{0, 0, 0} : DiagramRoutines().SoundingColor(slot);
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
    int ty = y0;
    if (right < width - margin) {
        for (const std::string& line : page.texts) {
            if (line.size() < 2 || line[0] == '#') continue;
            if (ty + lineHeight > height - margin) break;
            canvas.TextOut(right, ty, line);
            ty += lineHeight;
        }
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
    if (page.mono || kind == 3) RestoreDiagramColors(saved);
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
