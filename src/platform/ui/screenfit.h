#pragma once
// Every window fits the room its screen leaves for windows (the available
// geometry, without panels and docks), its frame and title bar included: the
// first size of a window and every later growth go through here.
#include <QMargins>
#include <QPoint>
#include <QRect>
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

}  // namespace nv::platform
