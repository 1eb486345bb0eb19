// What the window's controls say about themselves, from the control glossary:
// tooltips, accessible names and descriptions, label-buddy links, and the
// accessible interfaces of the radio buttons and the lists.
//
// The radio buttons keep their group's exclusivity themselves (every one a
// Tab stop), so Qt's own interface, which calls a checkable button that is
// not auto-exclusive a check box, is replaced by one that reports a radio
// button with its checked state.  Qt names a list after its chosen item on
// this platform; the lists' interface names them by what they hold and gives
// the chosen item as their value and their text.
#pragma once

#include <QAccessible>
#include <QComboBox>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

namespace qv {

class QtMainWindow;
struct GlossaryEntry;

// Sets each control's tooltip, accessible name (not for labels, whose name is
// the text they show) and description from its glossary entry, links each
// caption to the input it names (as its buddy), places tooltips clear of the box being
// typed in, and puts the window's radio buttons and lists under the
// interfaces above.  Changes no text, geometry, focus order or behaviour.
void DescribeControls(QtMainWindow& window);

// For the windows that are not built from the control table (the Sky Track
// window): `widget` is reported with `role` -- a top-level window as
// QAccessible::Window (a frame over AT-SPI, where Qt's plain interface of a
// QWidget says "filler"), a picture as QAccessible::Graphic.
void ReportAs(QWidget* widget, QAccessible::Role role);
// `list` named `name` (its caption), with its chosen item as its value and
// text, under the interface of the form's lists.
void NameList(QComboBox* list, const QString& name);

// The tooltip of a control: what it is, in bold, over its description.
QString GlossaryToolTip(const GlossaryEntry& entry);

// Top-left corner, in screen coordinates, of a tooltip of `tip` size for the
// control at `hovered`: just below it, or else just above it, inside `screen`
// and clear of `avoid` (the box being typed in; an empty rectangle when none).
QPoint ToolTipPosition(const QRect& hovered, const QRect& avoid, const QSize& tip, const QRect& screen);

}  // namespace qv
