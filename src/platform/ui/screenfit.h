#pragma once
// Every window fits the room its screen leaves for windows (the available
// geometry, without panels and docks), its frame and title bar included: the
// first size of a window and every later growth go through here.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QScrollArea>
#include <QSize>
#include <optional>

class QWidget;

namespace nv::platform {

// The room for windows on the window's screen (the primary screen before it has one).
QRect WindowRoom(const QWidget* window);
// The frame around the window's client area: as the window manager drew it once the
// window is shown and framed, else a usual title bar and border.
QMargins WindowFrame(const QWidget* window);
// The largest client size whose frame fits the room (by default the window's WindowRoom).
QSize LargestClientSize(const QWidget* window, std::optional<QRect> room = std::nullopt);
// Sizes the client area to `wanted`, cut to the room, and puts the frame at `topLeft`
// (by default where it is), moved so that the whole frame lies in the room.
void FitWindow(QWidget* window, QSize wanted, std::optional<QPoint> topLeft = std::nullopt,
               std::optional<QRect> room = std::nullopt);
// The window as it is, cut to the room and moved into it.
void KeepWindowOnScreen(QWidget* window);
// Sizes the window to `wanted`, cut to the room, and puts it in the middle of the room.
void CentreWindow(QWidget* window, QSize wanted);

// Holds a part of a window that may be larger than a small screen: it asks for the
// whole size of what it holds, and scrolls only where the window cannot give it that.
// The part's minimum height (and, shrinking both ways, its minimum width) then no longer
// sets the window's.
class ShrinkingScrollArea : public QScrollArea {
public:
    ShrinkingScrollArea(QWidget* content, QWidget* parent, Qt::Orientations shrinking = Qt::Vertical);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool Scrolls() const;
    void FollowScrolling();
    Qt::Orientations shrinking_;
    bool scrolled_ = false;
};

}  // namespace nv::platform
