// The window's icon and colours, kept apart from the window's construction.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>

namespace qv {

// The program's icon at every size it has: the 32 x 32 picture and the
// renderings of the scalable icon at 48, 64, 128 and 256 pixels.
QIcon QuorvelWindowIcon();

// The form's colours over the desktop's palette `desktop`: black text on a
// white window and white boxes, and for every role whose text the form sets
// the matching background too (buttons, lists, selections, tool tips), so
// that a dark desktop palette leaves no dark text on a dark ground.  Disabled
// text is a grey still readable on white.
QPalette FormPalette(const QPalette& desktop);

// The contrast ratio of two colours, 1 to 21: (L1 + 0.05) / (L2 + 0.05) of
// their relative luminances, the lighter over the darker (WCAG 2.x).
double ContrastRatio(const QColor& a, const QColor& b);

}  // namespace qv
