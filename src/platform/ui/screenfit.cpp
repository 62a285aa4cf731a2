#include "platform/ui/screenfit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace nv::platform {

QRect WindowRoom(const QWidget* window) {
    const QScreen* s = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

QMargins WindowFrame(const QWidget* window) {
    if (window && window->isVisible()) {
        const QRect f = window->frameGeometry(), g = window->geometry();
        if (f != g) return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
    }
    // Not framed (yet): room for a usual title bar and border is set aside.
    return {4, 32, 4, 4};
}

QSize LargestClientSize(const QWidget* window, std::optional<QRect> inRoom) {
    const QRect room = inRoom.value_or(WindowRoom(window));
    const QMargins m = WindowFrame(window);
    return {std::max(1, room.width() - m.left() - m.right()), std::max(1, room.height() - m.top() - m.bottom())};
}

void FitWindow(QWidget* window, QSize wanted, std::optional<QPoint> topLeft, std::optional<QRect> inRoom) {
    const QRect room = inRoom.value_or(WindowRoom(window));
    const QMargins m = WindowFrame(window);
    const QSize size = wanted.boundedTo(LargestClientSize(window, room)).expandedTo(QSize(1, 1));
    if (size != window->size()) window->resize(size);
    // A window not placed yet is placed by the window system, within the room.
    if (!topLeft && !window->isVisible() && !window->testAttribute(Qt::WA_Moved)) return;
    // pos() and move() of a window are those of its frame.
    QPoint at = topLeft.value_or(window->pos());
    const int frameWidth = window->width() + m.left() + m.right();
    const int frameHeight = window->height() + m.top() + m.bottom();
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.left() + room.width() - frameWidth)));
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.top() + room.height() - frameHeight)));
    if (at != window->pos() || topLeft) window->move(at);
}

void KeepWindowOnScreen(QWidget* window) { FitWindow(window, window->size()); }

void CentreWindow(QWidget* window, QSize wanted) {
    const QSize size = wanted.boundedTo(LargestClientSize(window));
    FitWindow(window, size, WindowRoom(window).center() - QPoint(size.width() / 2, size.height() / 2));
}

ShrinkingScrollArea::ShrinkingScrollArea(QWidget* content, QWidget* parent, Qt::Orientations shrinking)
    : QScrollArea(parent), shrinking_(shrinking) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    if (!(shrinking & Qt::Horizontal)) setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(content);
    content->installEventFilter(this);
}

bool ShrinkingScrollArea::Scrolls() const {
    // before its first show it has not been given its room yet
    return widget() && isVisible() && viewport()->height() < widget()->minimumSizeHint().height();
}

QSize ShrinkingScrollArea::sizeHint() const {
    if (!widget()) return QScrollArea::sizeHint();
    QSize s = widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
    if (Scrolls()) s.rwidth() += verticalScrollBar()->sizeHint().width();
    return s;
}

QSize ShrinkingScrollArea::minimumSizeHint() const {
    if (!widget()) return QScrollArea::minimumSizeHint();
    const QSize content = widget()->minimumSizeHint();
    if (shrinking_ & Qt::Horizontal) return content.boundedTo(QSize(100, 100));
    // the content's width, beside a scroll bar while one is shown
    const int width = content.width() + (Scrolls() ? verticalScrollBar()->sizeHint().width() : 0);
    return {width, std::min(content.height(), 100)};
}

bool ShrinkingScrollArea::eventFilter(QObject* watched, QEvent* event) {
    // what the content asks for changed (a part shown or hidden): so does what this asks for
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

void ShrinkingScrollArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    FollowScrolling();
}

void ShrinkingScrollArea::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    // sized while hidden, it knows only now whether it scrolls
    FollowScrolling();
}

void ShrinkingScrollArea::FollowScrolling() {
    // A scroll bar that comes or goes changes the width needed beside it.
    if (Scrolls() != scrolled_) {
        scrolled_ = Scrolls();
        updateGeometry();
    }
    // Shrinking both ways, the window does not take the bar's width by itself: it
    // widens where the room has space for the content's whole width beside the bar
    // (partly widened, the content would still be cut).
    if (scrolled_ && (shrinking_ & Qt::Horizontal)) {
        const int lacking = widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() - width();
        const QSize wider = window()->size() + QSize(lacking, 0);
        if (lacking > 0 && wider.width() <= LargestClientSize(window()).width()) FitWindow(window(), wider);
    }
}

}  // namespace nv::platform
