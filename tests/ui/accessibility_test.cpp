// What the window's controls tell assistive technology and the mouse user,
// read back through Qt's accessibility interfaces and tooltips: names, roles,
// descriptions and label links from the control glossary, radio buttons as
// radio buttons, lists named by what they hold, tooltips clear of the box
// being typed in.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <memory>
#include <set>
#include <string>

#include "form/control_glossary.h"
#include "form/control_table.h"
#include "gui/qt_accessibility.h"
#include "gui/qt_main_window.h"
#include "procedures/startup.h"
#include "runtime/numeric.h"
#include "tests/support/qt_test_main.h"

using namespace qv;

namespace {

QAccessible::Role RoleOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kLabel: return QAccessible::StaticText;
    case ControlKind::kTextBox: return QAccessible::EditableText;
    case ControlKind::kRadioButton: return QAccessible::RadioButton;
    case ControlKind::kCheckBox: return QAccessible::CheckBox;
    case ControlKind::kDropDownList: return QAccessible::ComboBox;
    case ControlKind::kPushButton: return QAccessible::Button;
  }
  return QAccessible::NoRole;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

QRect GlobalRect(const QWidget* widget) {
  return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// The label QToolTip shows, while it is shown.
QWidget* ShownTip() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->inherits("QTipLabel") && top->isVisible()) return top;
  return nullptr;
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QtMainWindow> window;

  QAccessibleInterface* Interface(const char* control) {
    return QAccessible::queryAccessibleInterface(window->Control(control));
  }
  QRadioButton* Radio(const std::string& name) {
    return qobject_cast<QRadioButton*>(window->Control(name));
  }

  // Asks for `hovered`'s tooltip as Qt does when the pointer has rested on it,
  // at `at` in its own coordinates; returns the tooltip's place on the screen.
  QRect ShowToolTip(QWidget* hovered, QPoint at = QPoint(4, 4)) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, hovered->mapToGlobal(at));
    QApplication::sendEvent(hovered, &help);
    QWidget* tip = ShownTip();
    return tip ? tip->frameGeometry() : QRect();
  }

 private slots:
  void init() {
    window = std::make_unique<QtMainWindow>();
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    StartUp(*window);
  }
  void cleanup() {
    QToolTip::hideText();
    window.reset();
  }

  void everyControlSaysWhatItIs() {
    std::set<QString> names;
    for (const ControlEntry& control : MainFormControls()) {
      const GlossaryEntry* entry = FindGlossaryEntry(control.name);
      QVERIFY2(entry, control.name);
      QWidget* widget = window->Control(control.name);
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
      QVERIFY2(iface && iface->isValid() && iface->object() == widget, control.name);
      QCOMPARE(iface->role(), RoleOf(control.kind));
      const QString name = iface->text(QAccessible::Name);
      const QString description = iface->text(QAccessible::Description);
      if (control.kind == ControlKind::kLabel) {
        // A label is read as the text it shows; the glossary says what it is.
        QCOMPARE(name, Q(window->Text(control.name)));
        QVERIFY2(description.startsWith(Q(entry->what) + "."), control.name);
        QVERIFY2(description.endsWith(Q(GlossaryDescription(*entry))), control.name);
      } else {
        QCOMPARE(name, Q(entry->what));
        QCOMPARE(description, Q(GlossaryDescription(*entry)));
        QVERIFY2(names.insert(name).second, qPrintable(name + " names two controls"));
      }
      QCOMPARE(widget->toolTip(), GlossaryToolTip(*entry));
    }
    QCOMPARE(names.size(), std::size_t{106 - 54});
    QCOMPARE(Interface("EDIT2")->text(QAccessible::Name),
             QString("Right ascension, minutes of time, the Previous Date"));
    // A box's text is its value, not its name.
    QCOMPARE(Interface("EDIT32")->text(QAccessible::Value), QString("2008"));
    QVERIFY(Interface("EDIT8")->text(QAccessible::Description).contains("sign"));
  }

  // A caption is its input's label; a unit label is not linked, as a screen
  // reader would speak "m" for the box instead of its name.
  void captionsAreLinkedToTheInputsTheyName() {
    int linked = 0;
    for (const GlossaryEntry& entry : ControlGlossary()) {
      auto* label = qobject_cast<QLabel*>(window->Control(entry.control));
      if (!label) continue;
      QCOMPARE(label->text(), Q(FindControlEntry(entry.control)->text));  // the buddy changed no text
      if (!entry.caption) {
        QVERIFY2(!label->buddy(), entry.control.c_str());
        QVERIFY2(
            QAccessible::queryAccessibleInterface(label)->relations(QAccessible::Labelled).isEmpty(),
            entry.control.c_str());
        continue;
      }
      ++linked;
      QWidget* input = window->Control(entry.describes);
      QCOMPARE(label->buddy(), input);
      // The input is labelled by the caption alone, the caption labels the input.
      const auto labels = QAccessible::queryAccessibleInterface(input)->relations(QAccessible::Label);
      QCOMPARE(labels.size(), 1);
      QCOMPARE(labels[0].first->object(), label);
      const auto labelled =
          QAccessible::queryAccessibleInterface(label)->relations(QAccessible::Labelled);
      QCOMPARE(labelled.size(), 1);
      QCOMPARE(labelled[0].first->object(), input);
    }
    QCOMPARE(linked, 6);
    // The boxes of the four rows are labelled by nothing: their names say it.
    QVERIFY(Interface("EDIT17")->relations(QAccessible::Label).isEmpty());
  }

  void radioButtonsAreRadioButtonsWhoseStateFollowsClicks() {
    const std::vector<std::vector<std::string>> groups{{"RADIO1", "RADIO2", "RADIO3", "RADIO7"},
                                                       {"RADIO4", "RADIO5", "RADIO6"},
                                                       {"RADIO8", "RADIO9", "RADIO10"}};
    auto check_group = [&](const std::vector<std::string>& group, const std::string& on) {
      for (const std::string& name : group) {
        const QAccessible::State state = QAccessible::queryAccessibleInterface(Radio(name))->state();
        QVERIFY2(state.checkable, name.c_str());
        QCOMPARE(bool(state.checked), name == on);
        QCOMPARE(Radio(name)->isChecked(), name == on);
      }
    };
    check_group(groups[0], "RADIO1");
    check_group(groups[1], "RADIO6");
    check_group(groups[2], "RADIO8");
    for (const auto& group : groups) {
      for (const std::string& name : group) {
        QTest::mouseClick(Radio(name), Qt::LeftButton, {}, QPoint(8, Radio(name)->height() / 2));
        check_group(group, name);
      }
    }
    // Toggling through the accessible action is a click: the group follows
    // and the button's procedure runs (Fixed Star disables the interval).
    QAccessibleActionInterface* action = Interface("RADIO3")->actionInterface();
    QVERIFY(action);
    QVERIFY(action->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    action->doAction(QAccessibleActionInterface::toggleAction());
    check_group(groups[0], "RADIO3");
    QVERIFY(!window->IsEnabled("EDIT21"));
    Interface("RADIO1")->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    check_group(groups[0], "RADIO1");
    QVERIFY(window->IsEnabled("EDIT21"));
    QCOMPARE(window->Text("EDIT34"), std::string(" 1737"));
    // Every radio button is still a Tab stop of its own.
    Radio("RADIO4")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->Control("RADIO5"));
  }

  void listsAreNamedByWhatTheyHoldNotByTheirItem() {
    struct Case {
      const char* list;
      const char* chosen;  // after start-up
    };
    for (const Case c : {Case{"COMBO1", "Dec"}, Case{"COMBO2", "10"}}) {
      auto* list = qobject_cast<QComboBox*>(window->Control(c.list));
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
      QCOMPARE(iface->text(QAccessible::Name), Q(FindGlossaryEntry(c.list)->what));
      QCOMPARE(iface->text(QAccessible::Value), QString(c.chosen));
      // The chosen item is also the list's read-only text, where AT-SPI
      // readers look for it.
      QAccessibleTextInterface* text = iface->textInterface();
      QVERIFY(text);
      QCOMPARE(text->text(0, text->characterCount()), QString(c.chosen));
      // The items are in the list's one child, whose parent is the list.
      QCOMPARE(iface->childCount(), 1);
      QAccessibleInterface* items = iface->child(0);
      QVERIFY(items);
      QCOMPARE(items->object(), list->view());
      QCOMPARE(items->role(), QAccessible::List);
      QCOMPARE(items->parent(), iface);
      QCOMPARE(iface->indexOfChild(items), 0);
      // Choosing an item by keyboard changes the value, never the name.
      list->setFocus();
      QTest::keyClick(list, Qt::Key_Up);
      QVERIFY(list->currentText() != c.chosen);
      QCOMPARE(iface->text(QAccessible::Name), Q(FindGlossaryEntry(c.list)->what));
      QCOMPARE(iface->text(QAccessible::Value), list->currentText());
      QCOMPARE(text->text(0, text->characterCount()), list->currentText());
      // Its action opens and closes the list.
      QAccessibleActionInterface* action = iface->actionInterface();
      QVERIFY(action);
      action->doAction(QAccessibleActionInterface::showMenuAction());
      QTRY_VERIFY_WITH_TIMEOUT(list->view()->isVisible(), 30000);
      action->doAction(QAccessibleActionInterface::showMenuAction());
      QTRY_VERIFY_WITH_TIMEOUT(!list->view()->isVisible(), 30000);
    }
    // The month list's choice still relabels the dates (its change event).
    QVERIFY(window->Text("TEXT2") != "UTC 0h, the Date");
  }

  void toolTipsAreShownAfterTheUsualDelayClearOfTheFocusedBox() {
    // The pointer rests on the right ascension minutes of the Previous Date
    // while the Date's, right below it, is being typed in.
    QWidget* focused = window->Control("EDIT7");
    QWidget* hovered = window->Control("EDIT2");
    focused->setFocus();
    QTest::mouseMove(hovered, QPoint(6, 3));
    QVERIFY(!QToolTip::isVisible());  // not at once: Qt waits its usual delay
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 30000);
    QCOMPARE(QToolTip::text(), hovered->toolTip());
    const QRect tip = ShownTip()->frameGeometry();
    QVERIFY(!tip.intersects(GlobalRect(hovered)));
    QVERIFY(!tip.intersects(GlobalRect(focused)));
    QVERIFY(tip.bottom() < GlobalRect(hovered).top());  // above, as below is the focused box
  }

  // Every text box, hovered while it has the focus and while the box above
  // it has: the tooltip covers neither and stays on the screen.
  void noToolTipCoversTheBoxBeingTypedIn() {
    const QRect screen = window->screen()->availableGeometry();
    for (const ControlEntry& control : MainFormControls()) {
      if (control.kind != ControlKind::kTextBox) continue;
      QWidget* box = window->Control(control.name);
      box->setFocus();
      QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), box, 30000);
      std::vector<QWidget*> hovered{box};
      for (const ControlEntry& other : MainFormControls())
        if (other.left == control.left && other.top < control.top && other.top > control.top - 30)
          hovered.push_back(window->Control(other.name));
      for (QWidget* h : hovered) {
        const QRect tip = ShowToolTip(h, QPoint(4, 2));
        const QString what = QString("%1 hovered, %2 focused").arg(h->objectName(), control.name);
        QVERIFY2(!tip.isEmpty(), qPrintable(what));
        QVERIFY2(!tip.intersects(GlobalRect(h)), qPrintable(what));
        QVERIFY2(!tip.intersects(GlobalRect(box)), qPrintable(what));
        QVERIFY2(screen.contains(tip), qPrintable(what));
      }
    }
  }

  void toolTipPlacesBelowThenAboveInsideTheScreen() {
    const QRect screen(0, 0, 800, 600);
    const QSize tip(300, 40);
    struct Case {
      const char* what;
      QRect hovered, avoid;
      QPoint expected;
    };
    const Case cases[] = {
        {"free below", {100, 100, 50, 22}, {}, {100, 124}},
        {"the focused box below", {100, 100, 50, 22}, {100, 125, 50, 22}, {100, 58}},
        {"the focused box above", {100, 125, 50, 22}, {100, 100, 50, 22}, {100, 149}},
        {"no room below", {100, 550, 50, 22}, {}, {100, 508}},
        {"no room below, the box above", {100, 550, 50, 22}, {100, 500, 50, 22}, {100, 458}},
        {"at the right edge", {700, 100, 50, 22}, {}, {500, 124}},
        {"at the top, the box below", {100, 10, 50, 22}, {100, 35, 50, 22}, {100, 59}},
    };
    for (const Case& c : cases) {
      const QPoint at = ToolTipPosition(c.hovered, c.avoid, tip, screen);
      QVERIFY2(at == c.expected,
               qPrintable(QString("%1: (%2, %3)").arg(c.what).arg(at.x()).arg(at.y())));
    }
  }
};

QUORVEL_QT_TEST_MAIN(AccessibilityTest)

#include "accessibility_test.moc"
