/*
 * Plays the frames of a picture one after another on a canvas, scaled from the picture's logical
 * screen into the given rectangle. Start draws frame 0 and Schedule arms either a single-shot
 * timer or the caller's scheduler with the wait from WaitFor. When that fires, Next advances the
 * frame, wraps into a new round and stops once the loop count of the first frame's looping
 * extension is reached. A shared alive flag keeps scheduler callbacks that fire after destruction
 * from touching the painter.
 */
#include "gif/gifpainter.h"

#include <algorithm>

#include "gif/gifextensions.h"
#include "gif/gifpicture.h"
#include "platform/canvas.h"

namespace nv::gif {

TGIFPainter::TGIFPainter(TGifPicture& image, Canvas& canvas, const QRect& rect, Scheduler scheduler)
    : image_(image), canvas_(canvas), rect_(rect), scheduler_(std::move(scheduler)) {
    if (!scheduler_) {
        timer_ = std::make_unique<QTimer>();
        timer_->setSingleShot(true);
        // No failure may leave the timer's slot: a frame that cannot be drawn ends the animation.
        QObject::connect(timer_.get(), &QTimer::timeout, [this] {
            try {
                Next();
            } catch (const std::exception&) {
                Stop();
            }
        });
    }
}

TGIFPainter::~TGIFPainter() {
    *alive_ = false;
    Stop();
}

// A delay of 0 or less becomes 10 hundredths, delays are clamped to 3..1000 hundredths, and the
// result is milliseconds scaled by 100/speed with rounding. Example: delay 5 at speed 200 gives
// (5000 + 100) / 200 = 25 ms. A speed below 1 counts as 1.
int TGIFPainter::WaitFor(int delay, int speedPercent) {
    // One unit of the extension's delay is a hundredth of a second.
    if (delay <= 0) delay = 10;
    delay = std::clamp(delay, 3, 1000);
    const int speed = std::max(1, speedPercent);
    return (delay * 10 * 100 + speed / 2) / speed;
}

void TGIFPainter::Start() {
    if (image_.Images.empty()) return;
    running_ = true;
    frame_ = 0;
    round_ = 0;
    DrawFrame();
    Schedule();
}

void TGIFPainter::Stop() {
    running_ = false;
    if (timer_) timer_->stop();
}

void TGIFPainter::DrawFrame() {
    const TGIFSubImage& sub = *image_.Images[static_cast<size_t>(frame_)];
    // Scale factors from logical screen to rectangle; a zero-sized screen falls back to 1 so there
    // is no division by zero.
    const double sx = image_.Width() > 0 ? static_cast<double>(rect_.width()) / image_.Width() : 1.0;
    const double sy = image_.Height() > 0 ? static_cast<double>(rect_.height()) / image_.Height() : 1.0;
    auto place = [&](const TGIFSubImage& s, int& x1, int& y1, int& x2, int& y2) {
        x1 = rect_.left() + static_cast<int>(s.Left * sx);
        y1 = rect_.top() + static_cast<int>(s.Top * sy);
        x2 = rect_.left() + static_cast<int>((s.Left + s.Width()) * sx);
        y2 = rect_.top() + static_cast<int>((s.Top + s.Height()) * sy);
    };
    int x1, y1, x2, y2;
    // The first frame of every round starts from a white rectangle, so leftovers from the previous
    // round are wiped.
    if (frame_ == 0) {
        canvas_.SetBrush(Rgb{255, 255, 255});
        canvas_.FillRect(rect_.left(), rect_.top(), rect_.right() + 1, rect_.bottom() + 1);
    } else {
        // Disposal 2: the area of the frame before goes back to the background.
        const TGIFSubImage& before = *image_.Images[static_cast<size_t>(frame_ - 1)];
        if (before.GraphicControlExtension && before.GraphicControlExtension->Disposal() == 2) {
            place(before, x1, y1, x2, y2);
            canvas_.SetBrush(Rgb{255, 255, 255});
            canvas_.FillRect(x1, y1, x2, y2);
        }
    }
    // An empty frame still applies the previous frame's disposal but draws nothing.
    if (sub.Empty()) return;
    place(sub, x1, y1, x2, y2);
    canvas_.StretchDraw(x1, y1, x2, y2, sub.Bitmap());
}

void TGIFPainter::Schedule() {
    if (!running_) return;
    const int wait = WaitFor(image_.Images[static_cast<size_t>(frame_)]->Delay(), image_.Settings.PlaybackSpeed);
    if (timer_) {
        timer_->start(wait);
    } else {
        std::weak_ptr<bool> alive = alive_;
        scheduler_(wait, [this, alive] {
            if (auto a = alive.lock(); a && *a) Next();
        });
    }
}

void TGIFPainter::Next() {
    if (!running_) return;
    ++frame_;
    if (frame_ >= static_cast<int>(image_.Images.size())) {
        ++round_;
        // The looping extension of the first frame limits the rounds; 0 is endless.
        int loops = 0;
        for (const auto& ext : image_.Images.front()->Extensions)
            if (auto* loop = dynamic_cast<const TGIFAppExtNSLoop*>(ext.get())) loops = loop->Loops;
        // With Loops 2 the animation plays twice: the second wrap makes round_ 2 and it stops.
        // frame_ is set back to the last frame, so ActiveImage reports the frame left on the
        // canvas.
        if (loops > 0 && round_ >= loops) {
            frame_ = static_cast<int>(image_.Images.size()) - 1;
            Stop();
            return;
        }
        frame_ = 0;
    }
    DrawFrame();
    Schedule();
}

}  // namespace nv::gif
