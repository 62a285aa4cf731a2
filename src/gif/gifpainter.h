#pragma once
// Animation of a picture of several frames on one canvas: each frame is drawn
// after the delay of its graphic control extension, round after round.
#include <QObject>
#include <QRect>
#include <QTimer>
#include <functional>
#include <memory>

namespace nv {
class Canvas;
}

namespace nv::gif {

class TGifPicture;

class TGIFPainter {
public:
    using Scheduler = std::function<void(int ms, std::function<void()> fire)>;
    // Without a scheduler the painter waits on a main-thread timer.
    TGIFPainter(TGifPicture& image, Canvas& canvas, const QRect& rect, Scheduler scheduler = {});
    ~TGIFPainter();
    TGIFPainter(const TGIFPainter&) = delete;
    TGIFPainter& operator=(const TGIFPainter&) = delete;

    // Draws the first frame and waits for the next.
    void Start();
    void Stop();
    bool Running() const { return running_; }
    Canvas& Target() const { return canvas_; }
    const QRect& Rect() const { return rect_; }
    int ActiveImage() const { return frame_; }
    int Round() const { return round_; }
    // Wait before the next frame in milliseconds for a delay in hundredths.
    static int WaitFor(int delay, int speedPercent);

private:
    void DrawFrame();
    void Next();
    void Schedule();
    TGifPicture& image_;
    Canvas& canvas_;
    QRect rect_;
    Scheduler scheduler_;
    std::unique_ptr<QTimer> timer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool running_ = false;
    int frame_ = 0;
    int round_ = 0;
};

}  // namespace nv::gif
