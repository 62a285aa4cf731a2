#pragma once
// A canvas that passes every primitive on to another and notes whether any of
// them shows: a map's station whose plot draws nothing (no picture for its
// icon, only empty texts, a barb of no wind) is neither counted nor keeps its
// neighbours off.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace nv {

class InkCanvas final : public Canvas {
public:
    explicit InkCanvas(Canvas& target) : t_(target) {
        pen_ = target.Pen();
        brush_ = target.Brush();
        font_ = target.Font();
        textTransparent_ = target.TextTransparent();
        penPos_ = target.PenPos();
    }
    // the map's canvas keeps the state the plot left, as if drawn on directly
    ~InkCanvas() override {
        Shapes();
        Texts();
    }
    InkCanvas(const InkCanvas&) = delete;
    InkCanvas& operator=(const InkCanvas&) = delete;
    bool inked() const { return inked_; }

    int Width() const override { return t_.Width(); }
    int Height() const override { return t_.Height(); }
    void Line(int x1, int y1, int x2, int y2) override { Ink().Line(x1, y1, x2, y2); }
    void Polyline(const std::vector<Point>& pts) override { Ink().Polyline(pts); }
    void Polygon(const std::vector<Point>& pts) override { Ink().Polygon(pts); }
    void Rectangle(int x1, int y1, int x2, int y2) override { Ink().Rectangle(x1, y1, x2, y2); }
    void FillRect(int x1, int y1, int x2, int y2) override { Ink().FillRect(x1, y1, x2, y2); }
    void RoundRect(int x1, int y1, int x2, int y2, int rx, int ry) override {
        Ink().RoundRect(x1, y1, x2, y2, rx, ry);
    }
    void Ellipse(int x1, int y1, int x2, int y2) override { Ink().Ellipse(x1, y1, x2, y2); }
    void SetPixel(int x, int y, Rgb c) override {
        inked_ = true;
        t_.SetPixel(x, y, c);
    }
    Rgb GetPixel(int x, int y) const override { return t_.GetPixel(x, y); }
    void TextOut(int x, int y, const std::string& cp1252) override {
        // an empty text leaves nothing on the map, nor do blanks on a transparent cell
        if (cp1252.find_first_not_of(' ') != std::string::npos || (!textTransparent_ && !cp1252.empty()))
            inked_ = true;
        Texts();
        t_.TextOut(x, y, cp1252);
    }
    int TextWidth(const std::string& cp1252) const override {
        Font();
        return t_.TextWidth(cp1252);
    }
    int TextHeight(const std::string& cp1252) const override {
        Font();
        return t_.TextHeight(cp1252);
    }
    void DrawImage(int x, int y, const QImage& image) override {
        inked_ = true;
        t_.DrawImage(x, y, image);
    }
    void StretchDraw(int x1, int y1, int x2, int y2, const QImage& image) override {
        inked_ = true;
        t_.StretchDraw(x1, y1, x2, y2, image);
    }

private:
    Canvas& Ink() {
        inked_ = true;
        Shapes();
        return t_;
    }
    // The state set here goes to the map's canvas before it is used there: pen and
    // brush for shapes, font and cell for texts, a new font only when one was set
    // (the map's canvas keeps its text shapes per font).
    void Shapes() {
        t_.SetPen(pen_);
        t_.SetBrush(brush_);
    }
    void Font() const {
        if (fontChanges_ != syncedFont_) {
            t_.SetFont(font_);
            syncedFont_ = fontChanges_;
        }
    }
    void Texts() {
        Font();
        t_.SetFontColor(font_.color);
        t_.SetBrush(brush_);
        t_.SetTextTransparent(textTransparent_);
    }
    Canvas& t_;
    mutable std::uint64_t syncedFont_ = 0;
    bool inked_ = false;
};

}  // namespace nv
