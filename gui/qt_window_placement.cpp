#include "gui/qt_window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace qv {

QPoint PlacedInside(const QRect& frame, const QRect& available) {
  if (available.isEmpty() || available.contains(frame)) return frame.topLeft();
  // Along one axis: the least move that brings [start, start + size) into
  // [low, low + room); with no room for it, the start goes to low.
  auto along = [](int start, int size, int low, int room) {
    if (size >= room) return low;
    return std::clamp(start, low, low + room - size);
  };
  return QPoint(along(frame.left(), frame.width(), available.left(), available.width()),
                along(frame.top(), frame.height(), available.top(), available.height()));
}

QRect FittedInside(const QRect& client, const QMargins& margins, const QSize& minimum,
                   const QRect& available) {
  if (available.isEmpty()) return client;
  const QSize frame_extra(margins.left() + margins.right(), margins.top() + margins.bottom());
  const QSize room = (available.size() - frame_extra).expandedTo(QSize(1, 1));
  const QSize size = client.size().boundedTo(room).expandedTo(minimum.boundedTo(room));
  const QRect frame(client.topLeft() - QPoint(margins.left(), margins.top()), size + frame_extra);
  return QRect(PlacedInside(frame, available) + QPoint(margins.left(), margins.top()), size);
}

QMargins FrameMarginsOf(const QWidget* widget) {
  const QWindow* window = widget ? widget->window()->windowHandle() : nullptr;
  return window ? window->frameMargins() : QMargins();
}

void FitWithFrame(QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QMargins frame = FrameMarginsOf(window);
  if (frame.isNull() && window->parentWidget()) frame = FrameMarginsOf(window->parentWidget());
  const QRect now = window->geometry();
  const QRect fitted = FittedInside(now, frame, window->minimumSizeHint(), screen->availableGeometry());
  if (fitted != now) window->setGeometry(fitted);
}

}  // namespace qv
