// Where the window opens: at the position of the form's table, unless that
// would put a part of it off the screen's available area.
#pragma once

#include <QPoint>
#include <QRect>

namespace qv {

// The top-left corner for a window whose frame would be `frame` (outer
// geometry at the table's position) on a screen whose available area (the
// screen less panels and docks) is `available`.  When the frame lies wholly
// inside, its position is kept; otherwise it is moved the least distance that
// brings it inside, and a frame larger than the area keeps its top-left corner
// on the area's top-left corner, so the title bar stays reachable.
QPoint PlacedInside(const QRect& frame, const QRect& available);

}  // namespace qv
