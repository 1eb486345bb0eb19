// Where a window opens: at the position of the form's table, unless that
// would put a part of it off the screen's available area; and how large a
// window may be whose frame the window manager adds around it.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace qv {

// The top-left corner for a window whose frame would be `frame` (outer
// geometry at the table's position) on a screen whose available area (the
// screen less panels and docks) is `available`.  When the frame lies wholly
// inside, its position is kept; otherwise it is moved the least distance that
// brings it inside, and a frame larger than the area keeps its top-left corner
// on the area's top-left corner, so the title bar stays reachable.
QPoint PlacedInside(const QRect& frame, const QRect& available);

// The geometry, without its frame, of a window now at `client` whose frame
// adds `margins` (title bar and borders) around it: no larger than leaves
// the whole frame room in `available`, no smaller than `minimum` where there
// is room for that, and moved as PlacedInside moves its frame.  A window
// whose frame fits is returned as it is.
QRect FittedInside(const QRect& client, const QMargins& margins, const QSize& minimum,
                   const QRect& available);

// The frame the window manager has put around `widget`'s window; none (null
// margins) before it has framed it.
QMargins FrameMarginsOf(const QWidget* widget);

// Fits the top-level `window` inside its screen's available area with its
// frame (FittedInside); before the window manager has framed it, with the
// frame of its owner's window, which it will get.  A window that fits stays
// where it is.
void FitWithFrame(QWidget* window);

}  // namespace qv
