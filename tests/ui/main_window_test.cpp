// The window over real widgets, headless: the controls of the table, the
// state at the first event, keyboard order, typing rules, resizing, and the
// target-kind procedures through real clicks and keys.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QtMath>

#include <memory>
#include <string>
#include <vector>

#include "form/control_table.h"
#include "procedures/procedures.h"
#include "gui/qt_main_window.h"
#include "gui/qt_program_procedures.h"
#include "procedures/startup.h"
#include "runtime/error_report.h"
#include "runtime/numeric.h"
#include "runtime/runtime_error.h"
#include "tests/support/dialog_answer.h"
#include "tests/support/qt_test_main.h"

using namespace qv;

namespace {

// What the probe procedures saw, in the order they ran.
std::vector<std::string> g_events;

// Logs both boxes at the moment the handler runs, so one entry tells the text and also the timing:
// EDIT34 shows whether the procedure that changed EDIT21 had already finished its other work.
void ProbeInterval(Form& form) {
  g_events.push_back("EDIT21_CHANGE EDIT21=" + form.Text("EDIT21") + " EDIT34=" + form.Text("EDIT34"));
}
void ProbeMonth(Form& form) { g_events.push_back("COMBO1_CHANGE " + form.Text("COMBO1")); }
void ProbeStep(Form& form) { g_events.push_back("COMBO2_CHANGE " + form.Text("COMBO2")); }
// Reads nothing from the form; the tests count its entries, one for each press of the button.
void ProbeNextDate(Form&) { g_events.push_back("BUTTON1_ON"); }
// The state is a floating-point value; without the cast to int, std::to_string would log
// "1.000000" instead of "1".
void ProbeCheck(Form& form) {
  g_events.push_back("CHECK1_ON " + std::to_string(int(form.State("CHECK1"))));
}

// Raises code 11 directly, with no real division. The last test expects the report to name this
// source file, so the call has to stay in it.
void FailsWithDivisionByZero(Form&) { Fail(11); }

// The target-kind procedures of the program, and probes for events whose
// procedures live elsewhere (probes first: the first entry found runs).
const std::vector<ProcedureEntry>& ProbeTable() {
  static const std::vector<ProcedureEntry> table = [] {
    std::vector<ProcedureEntry> t{{"EDIT21", EventKind::kChange, ProbeInterval},
                                  {"COMBO1", EventKind::kChange, ProbeMonth},
                                  {"COMBO2", EventKind::kChange, ProbeStep},
                                  {"BUTTON1", EventKind::kOn, ProbeNextDate},
                                  {"CHECK1", EventKind::kOn, ProbeCheck}};
    for (const ProcedureEntry& entry : ProgramProcedures()) t.push_back(entry);
    return t;
  }();
  return table;
}

// Answers any modal widget that appears as a user dismisses it (Enter on a
// message box, Esc on a dialog) and remembers it, so that an unexpected
// dialog fails the test instead of hanging it.
testing::Reply Dismiss(QWidget* modal) {
  return qobject_cast<QMessageBox*>(modal) ? testing::Reply::Key(Qt::Key_Return)
                                           : testing::Reply::Cancel();
}

// QApplication::focusWidget() may be null; "(none)" then turns up in the compared list, where a
// plain call would dereference null.
QString Name(QWidget* w) { return w ? w->objectName() : QStringLiteral("(none)"); }

}  // namespace

// Each test gets a new window and a new guard from init(), and cleanup() fails it if a modal
// dialog is still on record. g_events is shared by all tests and emptied in init(). Qt Test runs
// the slots in the order they are declared, which the last test relies on.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QtMainWindow> window;
  // Answers modal dialogs through Dismiss and records them. A test that expects a dialog must
  // check seen() and then call ClearSeen(), otherwise cleanup() reports it as unexpected.
  std::unique_ptr<testing::DialogAnswer> guard;

  // Checked access to a control by name. A control of another kind aborts the whole run through
  // qFatal, so callers may use the result without testing it for null.
  template <class T>
  T* W(const char* name) {
    T* widget = qobject_cast<T*>(window->Control(name));
    if (!widget) qFatal("%s has an unexpected kind", name);
    return widget;
  }
  // Clicks 8 pixels from the left edge at half height, not in the centre: radio buttons and check
  // boxes react on their indicator and text, and the widget may be much wider than both.
  void Click(const char* name) {
    QWidget* w = window->Control(name);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
  }
  // Adds to the text already there: with "1" in EDIT21, typing "5" gives "15". A test that wants
  // to replace the text clears the box first.
  void Type(const char* name, const QString& keys) {
    auto* edit = W<QLineEdit>(name);
    edit->setFocus();
    QTest::keyClicks(edit, keys);
  }
  // Returns the names reached by the given number of Tab presses, without the starting control.
  // Each press goes to the widget that has the focus at that moment, since the previous one moved
  // it.
  QStringList TabChain(const char* from, int steps) {
    window->Control(from)->setFocus();
    QStringList chain;
    for (int i = 0; i < steps; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      chain << Name(QApplication::focusWidget());
    }
    return chain;
  }
  // The 44 controls that RADIO3 disables and that RADIO1 and RADIO2 enable again. The ranges leave
  // gaps on purpose: TEXT13 and TEXT16, for example, stay enabled and are checked separately.
  QStringList DataBlock() {
    QStringList names{"BUTTON1", "BUTTON2", "TEXT28", "TEXT29", "TEXT52", "TEXT53",
                      "TEXT1",   "TEXT3",   "TEXT4",  "TEXT7",  "EDIT21", "EDIT34"};
    for (int n = 8; n <= 12; ++n) names << QString("TEXT%1").arg(n);
    for (int n = 17; n <= 27; ++n) names << QString("TEXT%1").arg(n);
    // EDIT6 to EDIT9 stay usable for a fixed star, so 16 of the 20 boxes are listed.
    for (int n = 1; n <= 20; ++n)
      if (n < 6 || n > 9) names << QString("EDIT%1").arg(n);
    return names;
  }

 private slots:
  // The order matters: the event log is emptied before start-up, so that events raised by start-up
  // itself would show in it, and the guard exists before the window, so that a dialog during
  // construction is answered too.
  void init() {
    g_events.clear();
    guard = std::make_unique<testing::DialogAnswer>(Dismiss);
    window = std::make_unique<QtMainWindow>(ProbeTable());
    window->show();
    QApplication::setActiveWindow(window.get());
    // Key and focus tests need an active window, as focusWidget() is tied to it; a failure here
    // makes Qt Test pass over the test function.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // The window as it opens, before start-up, for the table test only.
    if (QString(QTest::currentTestFunction()) != "holdsTheControlsOfTheTable") StartUp(*window);
  }

  // Runs after failed tests too. The window goes first, while the guard can still answer and
  // record a dialog raised by its closing; the records are copied out before the guard is
  // destroyed.
  void cleanup() {
    window.reset();
    QStringList titles;
    for (const testing::DialogAnswer::Seen& s : guard->seen()) titles << s.title + ": " + s.text;
    titles << guard->failures();
    guard.reset();
    QVERIFY2(titles.isEmpty(), qPrintable("unexpected modal dialog: " + titles.join("; ")));
  }

  // Calls the platform directly to show that the guard catches dialogs. Each call blocks until its
  // dialog is answered, so the records are in call order. The last argument adds the Help button,
  // and both icon kinds appear as the Qt warning icon.
  void theGuardFailsOnAModalDialogInsteadOfHanging() {
    window->platform().ShowMessage("quorvel.EXE", "\r\nm.cpp [745行]:エラー[11]", MessageIcon::kWarning,
                                   true);
    window->platform().ShowMessage("ALERT", "The file with same name exists.", MessageIcon::kExclamation,
                                   false);
    QCOMPARE(guard->seen().size(), 2);
    QCOMPARE(guard->seen()[0].title, QString("quorvel.EXE"));
    QCOMPARE(guard->seen()[0].text, QString("\r\nm.cpp [745行]:エラー[11]"));
    QCOMPARE(guard->seen()[0].icon, QMessageBox::Warning);
    QCOMPARE(guard->seen()[0].buttons, QMessageBox::Ok | QMessageBox::Help);
    QCOMPARE(guard->seen()[1].title, QString("ALERT"));
    QCOMPARE(guard->seen()[1].icon, QMessageBox::Warning);
    QCOMPARE(guard->seen()[1].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    guard->ClearSeen();  // both were expected

    // A file dialog that is cancelled returns the cancel marker.
    FileDialogOptions open{"Load Location File", "*.ini", "Location Data(*.ini)", "*.ini", true, false};
    // A file dialog is no QMessageBox, so Dismiss cancels it and the call returns the marker
    // instead of a path.
    QCOMPARE(window->platform().OpenFileDialog(open), kCancelMarker);
    FileDialogOptions save{"Output File", "star1231.txt", "Output file(*.*)", "*.*", false, true};
    QCOMPARE(window->platform().SaveFileDialog(save), kCancelMarker);
    QCOMPARE(guard->seen().size(), 2);
    QCOMPARE(guard->seen()[0].title, QString("Load Location File"));
    QCOMPARE(guard->seen()[1].title, QString("Output File"));
    guard->ClearSeen();
  }

  // Runs without StartUp, because start-up selects list entries and would hide the opening state:
  // COMBO1 has index -1 here and shows "Dec" afterwards.
  void holdsTheControlsOfTheTable() {
    const QList<QWidget*> children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The counts per kind below add up to this total (54 + 33 + 10 + 2 + 2 + 5 = 106), so the
    // window has no direct child of another kind. Only direct children count, as combo boxes have
    // inner widgets of their own.
    QCOMPARE(children.size(), 106);
    // The argument is a null pointer that only carries the widget type; it is never dereferenced.
    auto count = [&](auto* sample) {
      using T = std::remove_pointer_t<decltype(sample)>;
      return window->findChildren<T*>(Qt::FindDirectChildrenOnly).size();
    };
    QCOMPARE(count((QLabel*)nullptr), 54);
    QCOMPARE(count((QLineEdit*)nullptr), 33);
    QCOMPARE(count((QRadioButton*)nullptr), 10);
    QCOMPARE(count((QCheckBox*)nullptr), 2);
    QCOMPARE(count((QComboBox*)nullptr), 2);
    QCOMPARE(count((QPushButton*)nullptr), 5);
    QCOMPARE(window->windowTitle(), QString("quorvel"));
    QCOMPARE(window->objectName(), QString("MAINFORM"));
    QVERIFY(!window->windowIcon().isNull());
    // value(0) gives an invalid size for an icon without sizes, so the comparison fails cleanly
    // instead of reading past the list.
    QCOMPARE(window->windowIcon().availableSizes().value(0), QSize(32, 32));
    QCOMPARE(window->palette().color(QPalette::Window), QColor(Qt::white));

    // The table measures in hundredths of an inch. At 96 dpi the factor is 0.96, so a width of 626
    // becomes 600.96 and rounds to 601 pixels.
    const double px = window->logicalDpiX() / 100.0;
    for (const ControlEntry& control : MainFormControls()) {
      QWidget* w = window->Control(control.name);
      const QString what = QString("%1 at %2 dpi").arg(control.name).arg(window->logicalDpiX());
      QCOMPARE(w->parentWidget(), window.get());
      QVERIFY2(w->isVisible() && w->isEnabled(), qPrintable(what));
      // Position and size are rounded separately, so a right edge can differ by a pixel from the
      // rounded sum of left and width.
      const QRect expected(qRound(control.left * px), qRound(control.top * px),
                           qRound(control.width * px), qRound(control.height * px));
      // The table gives a drop-down list more height than the closed widget takes, so the height
      // is only bounded, not matched.
      if (control.kind == ControlKind::kDropDownList) {
        QCOMPARE(w->geometry().topLeft(), expected.topLeft());
        QCOMPARE(w->width(), expected.width());
        QVERIFY2(w->height() < expected.height(), qPrintable(what));
      } else if (control.kind == ControlKind::kLabel) {
        // A label may reach past its box into free space (checked below).
        QCOMPARE(w->geometry().topLeft(), expected.topLeft());
        QCOMPARE(w->height(), expected.height());
        QVERIFY2(w->width() >= expected.width(), qPrintable(what));
      } else {
        QVERIFY2(w->geometry() == expected, qPrintable(what));
      }
      // Arial (Liberation Sans where Arial itself is not installed), 11 or 12 points.
      const QFont font = w->font();
      // font.family() is merely the name asked for; QFontInfo tells which font the system really
      // uses, and there the substitute is accepted.
      QCOMPARE(font.family(), QString("Arial"));
      const QString resolved = QFontInfo(font).family();
      QVERIFY2(resolved == "Arial" || resolved == "Liberation Sans", qPrintable(what + " " + resolved));
      QCOMPARE(font.pointSize(), control.point_size());
      QCOMPARE(font.bold(), control.bold());
      QVERIFY2(window->Text(control.name) == control.text || control.kind == ControlKind::kDropDownList,
               qPrintable(what));
      // Covers push buttons as well as radio buttons and check boxes; a push button that cannot be
      // checked reads as off, so the table must have it off too.
      if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        QCOMPARE(b->isChecked(), control.on_at_start());
      }
      if (control.kind == ControlKind::kLabel) QCOMPARE(w->focusPolicy(), Qt::NoFocus);
    }
    QCOMPARE(W<QComboBox>("COMBO1")->currentIndex(), -1);
    QCOMPARE(W<QComboBox>("COMBO1")->count(), 12);
    QCOMPARE(W<QComboBox>("COMBO2")->itemText(5), QString("10"));
    QCOMPARE(W<QLabel>("TEXT1")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  }

  void showsTheFirstEventStateAfterStartUp() {
    QCOMPARE(W<QComboBox>("COMBO1")->currentText(), QString("Dec"));
    QCOMPARE(W<QComboBox>("COMBO2")->currentText(), QString("10"));
    // Selecting from the program raised nothing.
    QVERIFY(g_events.empty());
    // An empty log alone would not prove it, as an event might still be waiting in the queue.
    QVERIFY(window->queue().empty());
    // Expected values: the texts of the control table and of start-up, the window's first state.
    // clang-format off
    const std::pair<const char*, const char*> texts[] = {
        {"TEXT1", "UTC 0h, the Previous Date"}, {"TEXT2", "UTC 0h, the Date"},
        {"TEXT3", "UTC 0h, the Next Date"}, {"TEXT4", "UTC 0h, the Third Date"},
        {"EDIT34", "1737"}, {"TEXT53", "km"}, {"TEXT12", "km"}, {"TEXT17", "km"},
        {"TEXT22", "km"}, {"TEXT27", "km"}, {"EDIT21", "1"}, {"EDIT32", "2008"},
        {"EDIT33", "31"}, {"EDIT30", "+9"}, {"EDIT31", "00"}, {"EDIT23", "+135"},
        {"EDIT24", "00.00"}, {"EDIT25", "+35"}, {"EDIT26", "00.00"}, {"EDIT27", "0"},
        {"EDIT29", ""}, {"EDIT28", ""}};
    // clang-format on
    for (const auto& [name, text] : texts) QCOMPARE(window->Text(name), std::string(text));
    // Three of the ten radio buttons are on at once. They share the window as parent, and Qt's
    // automatic exclusivity would then allow only one, so the window has to keep separate groups.
    for (const char* on : {"RADIO1", "RADIO6", "RADIO8", "CHECK1", "CHECK2"})
      QVERIFY2(window->State(on) == 1.0f, on);
    for (const char* off : {"RADIO2", "RADIO3", "RADIO7", "RADIO4", "RADIO5", "RADIO9", "RADIO10"})
      QVERIFY2(window->State(off) == 0.0f, off);
    // The face of the comment fields: "MS UI Gothic" when installed, else Arial; 12 points.
    const bool gothic = QFontDatabase::families().contains("MS UI Gothic");
    // The expected face depends on the fonts of the machine, so the test passes with and without
    // "MS UI Gothic".
    for (const char* name : {"EDIT28", "EDIT29"}) {
      QCOMPARE(window->Control(name)->font().family(), QString(gothic ? "MS UI Gothic" : "Arial"));
      QCOMPARE(window->Control(name)->font().pointSize(), 12);
    }
    QCOMPARE(window->Control("EDIT27")->font().pointSize(), 11);
  }

  void tabRunsInOrderOverEachRadioButtonAndSkipsLabelsAndDisabledControls() {
    QCOMPARE(TabChain("COMBO1", 11),
             QStringList({"RADIO1", "RADIO2", "RADIO3", "RADIO7", "RADIO4", "RADIO5", "RADIO6", "RADIO8",
                          "RADIO9", "RADIO10", "EDIT1"}));
    // The whole chain: every control that is no label, in Order, then round again.
    QStringList expected;
    for (const ControlEntry* control : MainFormControlsInOrder())
      if (control->kind != ControlKind::kLabel) expected << control->name;
    // TabChain leaves out its starting control, so COMBO1, the first in Order, is taken from the
    // front and put at the end, where the last Tab comes round to it.
    expected.removeFirst();
    expected << "COMBO1";
    QCOMPARE(TabChain("COMBO1", expected.size()), expected);
    // Shift+Tab goes back.
    W<QRadioButton>("RADIO7")->setFocus();
    // Qt delivers Shift+Tab as its own key, Key_Backtab.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(Name(QApplication::focusWidget()), QString("RADIO3"));

    // From RADIO10 the focus now passes over the disabled EDIT1 to EDIT5, and after EDIT9 over the
    // disabled EDIT10 to EDIT20.
    Click("RADIO3");  // Fixed Star disables most of the data block
    QCOMPARE(TabChain("RADIO10", 5), QStringList({"EDIT6", "EDIT7", "EDIT8", "EDIT9", "EDIT23"}));
  }

  // A sign uses up room where it is accepted: EDIT3 takes three characters, so "-1234" stops at
  // "-12". A refused key leaves the text as it was and the next key is still taken: "a-1x2" in
  // EDIT1 becomes "12".
  void typingFollowsTheLimitsAndTheDigitsOnlyRule() {
    struct Case {
      const char* name;
      QString keys;
      QString expected;
    };
    // Expected values: independent reference: the typing limit and the digits-only rule applied
    // by hand to the keys.
    const Case cases[] = {
        // digits only: letters and signs refused
        {"EDIT1", "a-1x2", "12"},
        {"EDIT6", "-5", "5"},
        {"EDIT11", "+7", "7"},
        {"EDIT16", "e3", "3"},
        {"EDIT21", "-1", "1"},
        {"EDIT31", "x30", "30"},
        {"EDIT33", "-2", "2"},
        // a sign is accepted
        {"EDIT3", "-12", "-12"},
        {"EDIT8", "+05", "+05"},
        {"EDIT13", "-1", "-1"},
        {"EDIT18", "-89", "-89"},
        {"EDIT30", "-10", "-10"},
        {"EDIT23", "-135", "-135"},
        // limits
        {"EDIT32", "123456", "12345"},
        {"EDIT33", "123", "12"},
        {"EDIT3", "-1234", "-12"},
        {"EDIT34", "1234567890", "12345678"},
        {"EDIT27", "12345678", "1234567"},
        {"EDIT25", QString(40, '7'), QString(40, '7')},
        {"EDIT29", QString(130, 'f'), QString(128, 'f')},
        {"EDIT28", QString(70, 'c'), QString(64, 'c')},
    };
    for (const Case& c : cases) {
      // Start-up has filled many of these boxes; without clearing, the old text would count
      // against the limit.
      W<QLineEdit>(c.name)->clear();
      Type(c.name, c.keys);
      QVERIFY2(W<QLineEdit>(c.name)->text() == c.expected,
               qPrintable(QString("%1 typed %2: %3").arg(c.name, c.keys, W<QLineEdit>(c.name)->text())));
    }
  }

  // The limit counts characters, not UTF-16 units: a character beyond the
  // Basic Multilingual Plane counts once.  Control characters are refused,
  // also in a paste.  (The clipboard may be unavailable offscreen: skipped then.)
  void typingCountsCharactersAndRefusesControlCharacters() {
    const QString moon = QString::fromUtf8("\xF0\x9F\x8C\x99");  // U+1F319, two UTF-16 units
    // 70 of these characters are 140 UTF-16 units and the 64 kept are 128. A limit counted in
    // units would stop after 32 characters.
    QApplication::clipboard()->setText(moon.repeated(70));
    if (QApplication::clipboard()->text() != moon.repeated(70)) QSKIP("no clipboard here");
    auto* comment = W<QLineEdit>("EDIT28");
    comment->setFocus();
    comment->clear();
    comment->paste();
    QCOMPARE(comment->text(), moon.repeated(64));  // the box takes 64 characters
    comment->clear();
    QApplication::clipboard()->setText("a\tb");
    comment->paste();
    // The whole paste is refused, not just the tab: the box stays empty instead of showing "ab".
    // The typing that follows shows that the box still accepts input.
    QCOMPARE(comment->text(), QString());
    QTest::keyClicks(comment, "ab");
    QCOMPARE(comment->text(), QString("ab"));
  }

  // The limits and the digits-only rule bind the user, not SetText: EDIT33 takes two typed
  // characters but holds the five set here.
  void aTextSetByTheProgramIsNeitherCutNorFiltered() {
    window->SetText("EDIT33", "12345");
    window->SetText("EDIT21", "ab");
    QCOMPARE(window->Text("EDIT33"), std::string("12345"));
    QCOMPARE(window->Text("EDIT21"), std::string("ab"));
    // Typing cannot lengthen it, but the user can still shorten it.
    auto* edit = W<QLineEdit>("EDIT33");
    edit->setFocus();
    // Puts the cursor at the end without selecting, so the typed "6" would be appended and
    // Backspace removes the last digit, "5".
    edit->end(false);
    QTest::keyClicks(edit, "6");
    QCOMPARE(edit->text(), QString("12345"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QString("1234"));
    // A paste keeps as much as fits.
    edit->clear();
    // Too long a paste is cut to the limit, unlike one with a control character, which is refused
    // whole. Without a clipboard only this last part is left out; the checks above still count.
    QApplication::clipboard()->setText("98765");
    if (QApplication::clipboard()->text() == "98765") {
      edit->paste();
      QCOMPARE(edit->text(), QString("98"));
    }
  }

  void typingRaisesTheChangeEvent() {
    Type("EDIT21", "5");
    // One key raises one event, and the handler already sees the new text: the "1" from start-up
    // followed by "5".
    QCOMPARE(g_events, (std::vector<std::string>{"EDIT21_CHANGE EDIT21=15 EDIT34=1737"}));
  }

  void userChoiceOfAListItemRaisesItsChangeEvent() {
    auto* list = W<QComboBox>("COMBO1");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->currentText(), QString("Nov"));
    // A real change, from "10" to the first entry, but made by the program: it must add nothing to
    // the log, which holds just the user's choice in COMBO1.
    window->SetSelectedIndex("COMBO2", 0);
    QCOMPARE(g_events, (std::vector<std::string>{"COMBO1_CHANGE Nov"}));
  }

  void maximisingMovesNoControl() {
    std::vector<QRect> before;
    for (const ControlEntry& control : MainFormControls())
      before.push_back(window->Control(control.name)->geometry());
    const QSize normal = window->size();
    window->showMaximized();
    // The window system may apply the new size later, so the test waits for it before comparing
    // positions.
    QTRY_VERIFY_WITH_TIMEOUT(window->size() != normal, 30000);
    for (std::size_t i = 0; i < before.size(); ++i)
      QCOMPARE(window->Control(MainFormControls()[i].name)->geometry(), before[i]);
    // Shrinking must not move the controls either, even where they no longer fit in the window.
    window->resize(300, 200);
    for (std::size_t i = 0; i < before.size(); ++i)
      QCOMPARE(window->Control(MainFormControls()[i].name)->geometry(), before[i]);
  }

  void clientAreaHoldsEveryControl() {
    const double px = window->logicalDpiX() / 100.0;
    QVERIFY(window->width() >= qRound(626 * px));
    QVERIFY(window->height() >= qRound(404 * px));
  }

  // Follows the data block through RADIO3, RADIO1, RADIO3 and RADIO2. Disabling keeps the texts;
  // the return to RADIO1 or RADIO2 writes its own radius into EDIT34 but leaves the typed EDIT5
  // alone.
  void fixedStarThenMoonOrSunRestoresTheDataBlock() {
    window->SetText("EDIT34", "4321");
    window->SetText("EDIT5", "384400");
    g_events.clear();
    Click("RADIO3");
    QVERIFY(W<QRadioButton>("RADIO3")->isChecked());
    QVERIFY(!W<QRadioButton>("RADIO1")->isChecked());
    for (const QString& name : DataBlock())
      QVERIFY2(!window->IsEnabled(name.toStdString()), qPrintable(name + " enabled"));
    for (const char* used : {"EDIT6", "EDIT7", "EDIT8", "EDIT9", "TEXT2", "TEXT5", "TEXT6", "TEXT13",
                             "TEXT16", "BUTTON3", "COMBO1", "RADIO1"})
      QVERIFY2(window->IsEnabled(used), used);
    QCOMPARE(window->Text("EDIT21"), std::string("1"));
    QCOMPARE(window->Text("EDIT34"), std::string("4321"));
    QCOMPARE(window->Text("EDIT5"), std::string("384400"));
    QVERIFY(g_events.empty());  // EDIT21 already read "1": no change

    Click("RADIO1");
    for (const QString& name : DataBlock())
      QVERIFY2(window->IsEnabled(name.toStdString()), qPrintable(name + " disabled"));
    for (const char* unit : {"TEXT12", "TEXT17", "TEXT22", "TEXT27"})
      QCOMPARE(window->Text(unit), std::string("km"));
    // The procedure writes the radius with a leading blank, unlike the "1737" of start-up, and
    // replaces the 4321 set above.
    QCOMPARE(window->Text("EDIT34"), std::string(" 1737"));
    QCOMPARE(window->Text("EDIT5"), std::string("384400"));

    // Disables the block again, so that RADIO2 has to enable it by itself instead of finding it
    // enabled by RADIO1.
    Click("RADIO3");
    Click("RADIO2");
    for (const QString& name : DataBlock())
      QVERIFY2(window->IsEnabled(name.toStdString()), qPrintable(name + " disabled"));
    for (const char* unit : {"TEXT12", "TEXT17", "TEXT22", "TEXT27"})
      QCOMPARE(window->Text(unit), std::string("AU"));
    QCOMPARE(window->Text("EDIT34"), std::string(" 696000"));
    QCOMPARE(window->Text("EDIT21"), std::string("1"));
    QVERIFY(W<QRadioButton>("RADIO2")->isChecked());
  }

  // The change of EDIT21 waits in the queue until the procedure of RADIO7 returns. Run in the
  // middle of it, before EDIT34 was set, the probe would have logged the old 1737 instead of 3397.
  void planetSetsTheIntervalAndItsChangeEventRunsAfterTheProcedure() {
    Click("RADIO7");
    QCOMPARE(window->Text("EDIT21"), std::string("10"));
    QCOMPARE(window->Text("EDIT34"), std::string("3397"));
    // The change of EDIT21 ran once, after RADIO7_ON had also set EDIT34.
    QCOMPARE(g_events, (std::vector<std::string>{"EDIT21_CHANGE EDIT21=10 EDIT34=3397"}));
    QVERIFY(window->queue().empty());
  }

  // With the program's own procedures the change of EDIT21 relabels the dates.
  void planetSpacesTheDateLabelsTenDaysApart() {
    // The helpers Click and W work on the member window, so this second window is clicked through
    // QTest directly, at the same point near the left edge.
    QtMainWindow program;
    program.show();
    QVERIFY(QTest::qWaitForWindowActive(&program));
    StartUp(program);
    QWidget* planet = program.Control("RADIO7");
    QTest::mouseClick(planet, Qt::LeftButton, {}, QPoint(8, planet->height() / 2));
    QCOMPARE(program.Text("EDIT21"), std::string("10"));
    // The date in the window is 31 December 2008 and the interval 10 days, so the labels stand at
    // -10, 0, +10 and +20 days and two of them cross into 2009.
    QCOMPARE(program.Text("TEXT1"), std::string("UTC 0h, 2008/Dec/21st"));
    QCOMPARE(program.Text("TEXT2"), std::string("UTC 0h, 2008/Dec/31st"));
    QCOMPARE(program.Text("TEXT3"), std::string("UTC 0h, 2009/Jan/10th"));
    QCOMPARE(program.Text("TEXT4"), std::string("UTC 0h, 2009/Jan/20th"));
  }

  // RADIO1 is already on, so the click changes no state, yet its procedure must run: it puts back
  // the interval and radius the user overtyped.
  void moonClickedAgainResetsIntervalAndRadius() {
    W<QLineEdit>("EDIT21")->clear();
    Type("EDIT21", "7");
    W<QLineEdit>("EDIT34")->clear();
    Type("EDIT34", "2000");
    // Drops what the typing above logged, so the final comparison sees only the effect of the
    // click.
    g_events.clear();
    Click("RADIO1");
    QVERIFY(W<QRadioButton>("RADIO1")->isChecked());
    QCOMPARE(window->Text("EDIT21"), std::string("1"));
    QCOMPARE(window->Text("EDIT34"), std::string(" 1737"));
    QCOMPARE(g_events, (std::vector<std::string>{"EDIT21_CHANGE EDIT21=1 EDIT34= 1737"}));
  }

  // Key_Return is the main Enter key and Key_Enter the one on the keypad; both must click. CHECK1
  // is on after start-up, so Space logs 0 and Return then logs 1.
  void enterAndSpaceClickTheFocusedButton() {
    auto* star = W<QRadioButton>("RADIO3");
    star->setFocus();
    QTest::keyClick(star, Qt::Key_Space);
    QVERIFY(star->isChecked());
    QVERIFY(!window->IsEnabled("EDIT1"));
    auto* moon = W<QRadioButton>("RADIO1");
    moon->setFocus();
    QTest::keyClick(moon, Qt::Key_Return);
    QVERIFY(moon->isChecked());
    QVERIFY(window->IsEnabled("EDIT1"));
    g_events.clear();
    auto* next = W<QPushButton>("BUTTON1");
    next->setFocus();
    QTest::keyClick(next, Qt::Key_Enter);
    QTest::keyClick(next, Qt::Key_Space);
    auto* refraction = W<QCheckBox>("CHECK1");
    refraction->setFocus();
    QTest::keyClick(refraction, Qt::Key_Space);
    QTest::keyClick(refraction, Qt::Key_Return);
    QCOMPARE(g_events,
             (std::vector<std::string>{"BUTTON1_ON", "BUTTON1_ON", "CHECK1_ON 0", "CHECK1_ON 1"}));
  }

  // Every label's text is drawn whole and clear of the other controls: in its
  // box, or a few pixels past it where the space to its right is free (keeping
  // clear of the neighbour); only where that space is too narrow the
  // letter spacing is narrowed, by at most 3/4 pixel.
  void labelTextsStayReadable() {
    CheckLabelsReadable();
    // A failed QVERIFY returns only from the helper it stands in, so the caller has to ask and
    // stop by itself.
    if (QTest::currentTestFailed()) return;
    // The date labels as the calendar rewrites them.
    window->SetText("TEXT1", "UTC 0h, 2008/Dec/30th");
    // A five-digit year makes the label longer than usual; the text must be kept in full, and the
    // fit is checked again because the window has to adapt to the new text.
    window->SetText("TEXT4", "UTC 0h, 12345/Dec/30th");
    QCOMPARE(window->Text("TEXT4"), std::string("UTC 0h, 12345/Dec/30th"));
    CheckLabelsReadable();
  }

  // Last, as the end of the program also leaves the application's event loop.
  void aRunTimeErrorIsReportedAndEndsTheProgram() {
    // Holds a single procedure, so a click on BUTTON3 fails at once. A separate window is used
    // because the error ends the form it happens in.
    static const std::vector<ProcedureEntry> failing{
        {"BUTTON3", EventKind::kOn, FailsWithDivisionByZero}};
    QtMainWindow doomed(failing);
    doomed.show();
    QVERIFY(QTest::qWaitForWindowActive(&doomed));
    StartUp(doomed);
    QTest::mouseClick(doomed.Control("BUTTON3"), Qt::LeftButton);
    QCOMPARE(guard->seen().size(), 1);
    const testing::DialogAnswer::Seen report = guard->seen().front();
    guard->ClearSeen();  // expected
    QCOMPARE(report.title, QString("quorvel.EXE"));
    // The line number between the brackets is not compared, so edits to this file do not break the
    // test.
    QVERIFY2(
        report.text.startsWith("\r\nmain_window_test.cpp [") && report.text.contains("行]:エラー[11]"),
        qPrintable(report.text));
    QCOMPARE(report.icon, QMessageBox::Warning);
    QCOMPARE(report.buttons, QMessageBox::Ok | QMessageBox::Help);
    QVERIFY(doomed.ended());
    QVERIFY(!doomed.isVisible());
    // The error also goes to a record file, which must exist and hold the code on a line of its
    // own.
    QFile record(QString::fromStdString(ErrorRecordPath()));
    QVERIFY2(record.open(QIODevice::ReadOnly), qPrintable(record.fileName()));
    QVERIFY(record.readAll().contains("CODE=11\n"));
  }

 private:
  // Compares each label's measured text with its own box and with every other control. Boxes are
  // in table order, so index i stands for the same control in boxes and in MainFormControls().
  void CheckLabelsReadable() {
    std::vector<QRect> boxes;
    for (const ControlEntry& control : MainFormControls()) boxes.push_back(window->PixelRect(control));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const ControlEntry& control = MainFormControls()[i];
      auto* label = qobject_cast<QLabel*>(window->Control(control.name));
      if (!label) continue;
      const QRect box = boxes[i];
      const QRect drawn = label->geometry();
      // The advance is measured with the label's own font, so any narrowed letter spacing is
      // already included.
      const qreal width = QFontMetricsF(label->font()).horizontalAdvance(label->text());
      const qreal spacing = label->font().letterSpacing();
      const QString what = QString("%1 \"%2\": %3 px, box %4 px, drawn %5 px, spacing %6")
                               .arg(label->objectName(), label->text())
                               .arg(width)
                               .arg(box.width())
                               .arg(drawn.width())
                               .arg(spacing);
      if (spacing != 0) qInfo("narrowed: %s", qPrintable(what));
      QVERIFY2(spacing >= -0.75, qPrintable(what));
      QVERIFY2(width <= drawn.width(), qPrintable(what));
      const QRect text_area(drawn.left(), drawn.top(), qCeil(width), drawn.height());
      // The strip a label covers outside its box. QRect::right() is the last pixel inside: a box
      // from 10 with width 50 ends at 59, and drawn 54 wide the label ends at 63, so the strip is
      // 60 to 63. It is empty when the label keeps to its box.
      const QRect beyond(box.right() + 1, box.top(), std::max(0, drawn.right() - box.right()),
                         box.height());
      for (std::size_t j = 0; j < boxes.size(); ++j) {
        if (j == i) continue;
        QWidget* other = window->Control(MainFormControls()[j].name);
        // Another label counts with its table box, as its widget may itself be widened; other
        // controls count with their real geometry, since a closed drop-down list is lower than its
        // table box.
        const QRect o = qobject_cast<QLabel*>(other) ? boxes[j] : other->geometry();
        // Only controls that share at least one pixel row with this box can collide with its text.
        const bool beside = o.top() <= box.bottom() && o.bottom() >= box.top();
        // Clear of the neighbour; when the text leaves its box by a pixel
        // from a frame and by 4 from another label's text.
        const bool left_box = spacing != 0 || drawn.width() > box.width();
        // With 4, text whose last pixel is at 100 needs its neighbour at 105 or later; with 0,
        // directly after it at 101 is enough.
        const int clearance = !left_box ? 0 : qobject_cast<QLabel*>(other) ? 4 : 1;
        if (beside && o.left() > box.left())
          QVERIFY2(text_area.right() + clearance < o.left(),
                   qPrintable(what + " runs under " + other->objectName()));
        if (drawn.right() > box.right())
          QVERIFY2(!beyond.intersects(o), qPrintable(what + " reaches over " + other->objectName()));
      }
    }
  }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included in that same file, below
// the class.
QUORVEL_QT_TEST_MAIN(MainWindowTest)

#include "main_window_test.moc"
