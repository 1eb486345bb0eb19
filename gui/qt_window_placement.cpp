#include "gui/qt_window_placement.h"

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

}  // namespace qv
