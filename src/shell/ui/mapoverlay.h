#pragma once
// A transparent layer over the map picture. What it draws never reaches the
// stored map or its hardcopies.
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <utility>

#include "platform/canvas.h"

namespace nv {

class MapOverlayWidget : public QWidget {
public:
    MapOverlayWidget(QWidget* parent, std::function<void(ImageCanvas&)> draw)
        : QWidget(parent), draw_(std::move(draw)) {}
    bool shown = false;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!shown) return;
        QImage layer(size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            ImageCanvas canvas(&layer);
            draw_(canvas);
        }
        QPainter(this).drawImage(0, 0, layer);
    }

private:
    std::function<void(ImageCanvas&)> draw_;
};

}  // namespace nv
