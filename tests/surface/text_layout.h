#pragma once
// Texts drawn on a recording canvas as rectangles: which overprint another and
// which stick out of the picture.
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace nv::test {

struct TextBox {
    std::string text;
    int x1, y1, x2, y2;
};

inline std::vector<TextBox> TextBoxes(RecordingCanvas& c) {
    std::vector<TextBox> out;
    const FontSpec font = c.Font();
    for (const Primitive& p : c.primitives) {
        if (p.kind != Primitive::Kind::Text) continue;
        c.SetFont(p.font);
        const int w = c.TextWidth(p.text), h = c.TextHeight(p.text);
        out.push_back({p.text, p.points[0].x, p.points[0].y, p.points[0].x + w, p.points[0].y + h});
    }
    c.SetFont(font);
    return out;
}

// One line per fault: a text outside the picture, or two texts over each other.
inline std::vector<std::string> LayoutFaults(RecordingCanvas& c) {
    std::vector<std::string> faults;
    const std::vector<TextBox> boxes = TextBoxes(c);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const TextBox& a = boxes[i];
        if (a.x1 < 0 || a.y1 < 0 || a.x2 > c.Width() || a.y2 > c.Height()) faults.push_back("outside: " + a.text);
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const TextBox& b = boxes[j];
            if (a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2)
                faults.push_back("'" + a.text + "' over '" + b.text + "' at " + std::to_string(a.x1) + "," +
                                 std::to_string(a.y1));
        }
    }
    return faults;
}

}  // namespace nv::test
