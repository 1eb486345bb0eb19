#include "gui/qt_accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QToolTip>

#include <algorithm>

#include "form/control_glossary.h"
#include "form/control_table.h"
#include "gui/qt_main_window.h"

namespace qv {
namespace {

// A radio button of the window: Qt's interface for buttons reports a
// checkable button that is not auto-exclusive as a check box.
class RadioButtonInterface : public QAccessibleWidget {
 public:
  explicit RadioButtonInterface(QRadioButton* button)
      : QAccessibleWidget(button, QAccessible::RadioButton) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = button()->isChecked();
    state.pressed = button()->isDown();
    return state;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return button()->text();
    return QAccessibleWidget::text(t);
  }

  QStringList actionNames() const override {
    QStringList names;
    if (widget()->isEnabled()) names << toggleAction();
    return names + QAccessibleWidget::actionNames();
  }

  // Toggling a radio button is clicking it, as Space does: it turns on, its
  // peers off, and its procedure runs.
  void doAction(const QString& action) override {
    if (action == toggleAction() || action == pressAction()) {
      if (widget()->isEnabled()) button()->click();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  QRadioButton* button() const { return static_cast<QRadioButton*>(widget()); }
};

// A drop-down list of the window, named by what it holds.  The chosen item is
// its value, and also its text: over AT-SPI a list's chosen item is read from
// its text when the list is not named by it (Qt 6.4 gives lists no selection
// interface).  The items are in its one child, the popup's view.
class ListInterface : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ListInterface(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  using QAccessibleWidget::text;
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return list()->currentText();
    return QAccessibleWidget::text(t);
  }

  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->object() == list()->view() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action != showMenuAction() && action != pressAction()) {
      QAccessibleWidget::doAction(action);
    } else if (list()->view()->isVisible()) {
      list()->hidePopup();
    } else {
      list()->showPopup();
    }
  }

  // The text: the chosen item, read only, without a selection or a caret.
  QString text(int start, int end) const override {
    return list()->currentText().mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(list()->currentText().size()); }
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int) const override { return QRect(); }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return QString();
  }

 private:
  QComboBox* list() const { return static_cast<QComboBox*>(widget()); }
};

// A widget reported with the role ReportAs gave it.
class RoleInterface : public QAccessibleWidget {
 public:
  RoleInterface(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
};

// The properties that ReportAs and NameList leave on a widget for the factory.
constexpr const char* kRoleProperty = "quorvelAccessibleRole";
constexpr const char* kNamedListProperty = "quorvelNamedList";

bool IsOwnInterface(QAccessibleInterface* iface) {
  return dynamic_cast<RadioButtonInterface*>(iface) || dynamic_cast<ListInterface*>(iface) ||
         dynamic_cast<RoleInterface*>(iface);
}

// The factory for the radio buttons and lists of the window, and for the
// widgets given a role or a name by ReportAs and NameList.  Installed after
// Qt's own, so it is asked first.
QAccessibleInterface* WindowControlInterface(const QString& class_name, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  if (const QVariant role = widget->property(kRoleProperty); role.isValid())
    return new RoleInterface(widget, static_cast<QAccessible::Role>(role.toInt()));
  if (widget->property(kNamedListProperty).toBool() && class_name == QLatin1String("QComboBox"))
    return new ListInterface(static_cast<QComboBox*>(widget));
  if (!qobject_cast<QtMainWindow*>(widget->parentWidget())) return nullptr;
  if (class_name == QLatin1String("QRadioButton"))
    return new RadioButtonInterface(static_cast<QRadioButton*>(widget));
  if (class_name == QLatin1String("QComboBox"))
    return new ListInterface(static_cast<QComboBox*>(widget));
  return nullptr;
}

// Puts `widget` under the factory's interface.  With an assistive technology
// active, building the window already made Qt's interface for it (a radio
// button switched on, a list filled); that one is dropped for the new one.
void UseOwnInterface(QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  if (iface && !IsOwnInterface(iface)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    QAccessible::queryAccessibleInterface(widget);
  }
}

// When a list's chosen item changes, so does its text, and a text's readers
// cache it: the change is announced as any text's is (a braille display then
// shows the new item at once).
void AnnounceChosenItem(QComboBox* list) {
  QObject::connect(list, &QComboBox::currentTextChanged, list,
                   [list, shown = list->currentText()](const QString& text) mutable {
                     QAccessibleTextUpdateEvent event(list, 0, shown, text);
                     QAccessible::updateAccessibility(&event);
                     shown = text;
                   });
}

QRect GlobalRect(const QWidget* widget) {
  return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Shows a control's tooltip (after the platform's usual delay, when Qt sends
// the ToolTip event) where it covers neither the control nor the box that has
// the keyboard focus.  Qt's own placement puts it at the mouse pointer, a
// pointer's height lower: over the lower part of a box when the pointer rests
// on its upper part, and over whatever box lies below.
class ToolTipPlacer : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->toolTip().isEmpty()) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), widget->toolTip(), widget, widget->rect());
    if (QWidget* tip = ShownTip()) {
      QRect avoid;
      if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == widget->window())
        avoid = GlobalRect(focus);
      const QRect screen = widget->screen() ? widget->screen()->availableGeometry() : QRect();
      tip->move(ToolTipPosition(GlobalRect(widget), avoid, tip->frameGeometry().size(), screen));
    }
    return true;
  }

 private:
  // The label that QToolTip shows (its class is internal to Qt).
  static QWidget* ShownTip() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->inherits("QTipLabel") && top->isVisible()) return top;
    return nullptr;
  }
};

QString Escaped(const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); }

}  // namespace

QString GlossaryToolTip(const GlossaryEntry& entry) {
  QString tip = "<b>" + Escaped(entry.what) + "</b>";
  const std::string description = GlossaryDescription(entry);
  if (!description.empty()) tip += "<br>" + Escaped(description);
  return tip;
}

QPoint ToolTipPosition(const QRect& hovered, const QRect& avoid, const QSize& tip, const QRect& screen) {
  constexpr int kGap = 2;  // pixels between the control and its tooltip
  const QRect both = avoid.isEmpty() ? hovered : hovered.united(avoid);
  // Below the control, above it, then below or above the control and the
  // focused box together.
  const int tops[] = {hovered.bottom() + 1 + kGap, hovered.top() - kGap - tip.height(),
                      both.bottom() + 1 + kGap, both.top() - kGap - tip.height()};
  int left = hovered.left();
  if (!screen.isEmpty())
    left = std::max(screen.left(), std::min(left, screen.right() + 1 - tip.width()));
  for (int top : tops) {
    const QRect place(QPoint(left, top), tip);
    const bool on_screen =
        screen.isEmpty() || (place.top() >= screen.top() && place.bottom() <= screen.bottom());
    if (on_screen && !place.intersects(hovered) && (avoid.isEmpty() || !place.intersects(avoid)))
      return place.topLeft();
  }
  return QPoint(left, tops[0]);
}

void ReportAs(QWidget* widget, QAccessible::Role role) {
  QAccessible::installFactory(WindowControlInterface);
  widget->setProperty(kRoleProperty, int(role));
  UseOwnInterface(widget);
}

void NameList(QComboBox* list, const QString& name) {
  QAccessible::installFactory(WindowControlInterface);
  list->setProperty(kNamedListProperty, true);
  list->setAccessibleName(name);
  UseOwnInterface(list);
  AnnounceChosenItem(list);
}

void DescribeControls(QtMainWindow& window) {
  QAccessible::installFactory(WindowControlInterface);
  auto* placer = new ToolTipPlacer(&window);
  for (const GlossaryEntry& entry : ControlGlossary()) {
    QWidget* widget = window.Control(entry.control);
    const QString description = QString::fromStdString(GlossaryDescription(entry));
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      // A label's accessible name stays the text it shows.
      const QString what = QString::fromStdString(entry.what) + ".";
      label->setAccessibleDescription(description.isEmpty() ? what : what + " " + description);
      if (entry.caption) label->setBuddy(window.Control(entry.describes));
    } else {
      widget->setAccessibleName(QString::fromStdString(entry.what));
      widget->setAccessibleDescription(description);
    }
    widget->setToolTip(GlossaryToolTip(entry));
    widget->installEventFilter(placer);
    if (qobject_cast<QRadioButton*>(widget) || qobject_cast<QComboBox*>(widget)) UseOwnInterface(widget);
    if (auto* list = qobject_cast<QComboBox*>(widget)) AnnounceChosenItem(list);
  }
}

}  // namespace qv
