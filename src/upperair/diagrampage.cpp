#include "upperair/diagrampage.h"

#include <QImage>
#include <algorithm>

#include "foundation/dcolor.h"
#include "foundation/gifservices.h"
#include "platform/filecache.h"
#include "upperair/diagrameval.h"
#include "upperair/tconvect.h"
#include "upperair/tdiagram.h"

namespace nv {

namespace {

constexpr int kMaxPictureSide = 1600;
constexpr int kSmallestTextSize = 6;
constexpr int kLayoutTextSize = 8;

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
    DiagramDrawWinds(d, canvas, 1, background);  // the page shows what the window shows
    if (page.icao) DiagramDrawIcaoAtmosphere(d, canvas);
    if (page.contrail) DiagramDrawContrailLines(d, canvas);
}

// The indent of a line's continuation: the last column before the cut (text after a
// run of two or more blanks) that begins in the left half of the width, else two blanks.
std::size_t ContinuationIndent(Canvas& canvas, const std::string& line, std::size_t cut, int width) {
    std::size_t indent = 2;
    for (std::size_t i = 2; i < cut && i < line.size(); ++i)
        if (line[i] != ' ' && line[i - 1] == ' ' && line[i - 2] == ' ' &&
            canvas.TextWidth(std::string(i, ' ')) <= width / 2)
            indent = i;
    return indent;
}

// The lines as the output window shows them, whole and with their columns; only a
// line wider than the width goes on in the next rows, cut at its last blank that fits
// (or anywhere in a word longer than the width) and indented to the column it was cut
// in, so that the columns to its left stay clear.
std::vector<std::string> BreakLongLines(Canvas& canvas, const std::vector<std::string>& lines, int width) {
    std::vector<std::string> out;
    for (const std::string& whole : lines) {
        std::string line = whole;
        std::size_t indent = 0;
        while (canvas.TextWidth(line) > width && line.size() > indent + 1) {
            std::size_t fit = line.size();
            while (fit > indent + 1 && canvas.TextWidth(line.substr(0, fit)) > width) --fit;
            std::size_t cut = line.rfind(' ', fit);
            if (cut == std::string::npos || cut <= line.find_first_not_of(' ', indent)) cut = fit;
            out.push_back(line.substr(0, cut));
            std::string rest = line.substr(cut);
            rest.erase(0, rest.find_first_not_of(' '));
            if (rest.empty()) {
                line.clear();
                break;
            }
            if (indent == 0) indent = ContinuationIndent(canvas, line, cut, width);
            line = std::string(indent, ' ') + rest;
        }
        if (!line.empty()) out.push_back(line);
    }
    return out;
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
    const int availH = std::max(10, height - headerHeight - 2 * margin);
    const bool withProfile = pageMode == 2 && page.profileVisible;
    // The profile is half as wide as the diagram.
    const int profileParts = withProfile ? 3 : 2;  // diagram 2 parts, profile 1
    const int profileGap = withProfile ? margin : 0;

    // The output window's lines beside or below the diagram: every line must show whole.
    std::vector<std::string> lines;
    for (const std::string& line : page.texts)
        if (line.size() >= 2 && line[0] != '#') lines.push_back(line);
    FontSpec text;
    text.name = "Courier New";
    auto measure = [&](int size, int& widest, int& lineHeight) {
        text.size = size;
        canvas.SetFont(text);
        widest = 0;
        for (const std::string& line : lines) widest = std::max(widest, canvas.TextWidth(line));
        lineHeight = std::max(1, canvas.TextHeight("Xg"));
    };
    // The texts take what their widest line needs at the layout size, at most two fifths
    // of the page's width (a third beside a profile) in landscape, or a third of its
    // height in portrait; the diagram gets the rest.
    int widest = 0, lineHeight = 1;
    measure(kLayoutTextSize, widest, lineHeight);
    const int textHeight = static_cast<int>(lines.size()) * lineHeight;
    const bool textsBelow = width <= height;
    const int besideCap = (width - 2 * margin - profileGap) * (withProfile ? 1 : 2) / (withProfile ? 3 : 5);
    const int besideRoom = lines.empty() || textsBelow ? 0 : std::min(widest + margin, besideCap);
    const int belowRoom = lines.empty() || !textsBelow ? 0 : std::min(textHeight + margin, availH / 3);
    const int side = std::max(10, std::min(availH - belowRoom,
                                           (width - 2 * margin - profileGap - besideRoom) * 2 / profileParts));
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
    if (withProfile) {
        const int pw = std::max(10, side / 2);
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
        // The profile's title just above it.
        FontSpec title;
        title.name = DiagramFontName().empty() ? "Arial" : DiagramFontName();
        title.size = 8 + FontGrowth(std::max(width, height)) / 2;
        title.color = mono ? Rgb{0, 0, 0} : LabelFontColor();
        canvas.SetFont(title);
        canvas.SetTextTransparent(true);
        canvas.TextOut(right, y0 - canvas.TextHeight("Xg") - 2, ProfileTitle(page.profile));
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
    // The texts in the largest size from 11 points down to the layout size at which
    // every line, whole, fits the room; when none does, the largest from the layout size
    // down at which the lines, the long ones going on in the next rows, fit its height.
    const int tx = textsBelow ? x0 : right, ty = textsBelow ? y0 + side + margin : y0;
    const int roomW = std::max(1, width - margin - tx), roomH = std::max(1, height - margin - ty);
    std::vector<std::string> shown;
    bool whole = false;
    for (int size = 11; size >= kLayoutTextSize && !whole; --size) {
        measure(size, widest, lineHeight);
        whole = widest <= roomW && static_cast<int>(lines.size()) * lineHeight <= roomH;
    }
    for (int size = kLayoutTextSize; size >= kSmallestTextSize && !whole; --size) {
        measure(size, widest, lineHeight);
        shown = BreakLongLines(canvas, lines, roomW);
        if (static_cast<int>(shown.size()) * lineHeight <= roomH) break;
    }
    if (whole) shown = lines;
    text.color = Rgb{0, 0, 0};
    canvas.SetFont(text);
    int lineY = ty;
    for (const std::string& line : shown) {
        if (lineY + lineHeight > height - margin) break;  // as far as the space reaches
        canvas.TextOut(tx, lineY, line);
        lineY += lineHeight;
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

std::string DiagramPictureFile(const std::string& path) { return ChosenPictureFile(path, ".bmp"); }

bool DiagramPageToFile(const std::string& path, int width, int height, int pageMode, const TDiagramPage& page,
                       std::string* error) {
    QImage image(width, height, QImage::Format_RGB32);
    {
        ImageCanvas canvas(&image);
        DiagramPageDraw(canvas, height, 2, pageMode, width, page);
    }
    if (page.mono) image = image.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    // Written under the name given, its extension too ("SkewT.GIF" stays so).
    const std::string file = DiagramPictureFile(path);
    std::string why;
    bool ok = false;
    if (IsGifFileName(file)) {
        // Encoded from memory: no bitmap beside the picture, so none of the user's is touched.
        why = "Cannot write " + file;
        try {
            ok = ConvertPictureToGifFile(image, file);
        } catch (const GifError& e) {
            why = e.what();
        }
    } else {
        ok = platform::SaveImageAtomically(image, file, "BMP", &why);
        if (!ok) why = "Cannot write " + file + " (" + why + ")";
    }
    if (!ok && error) *error = why;
    return ok;
}

}  // namespace nv
