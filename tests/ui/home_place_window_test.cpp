// The home place and today, through the real menus and widgets, headless:
// Place > Save as Home Place keeps the place of view with its zone rule, and
// Place > Home Place (Ctrl+H) types it back with the offset of the form's
// Date; a fixed offset stays fixed; with none kept a message says so.  Date >
// Today types today's date and the labels follow.  "Open with the home
// place and today's date" is off until chosen: the window then opens as it
// always has.
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "astro/calendar.h"
#include "form/control_table.h"
#include "gui/qt_main_window.h"
#include "gui/qt_menu_bar.h"
#include "gui/qt_place_dialog.h"
#include "gui/qt_status_line.h"
#include "gui/qt_window_start.h"
#include "places/place_texts.h"
#include "places/time_zone.h"
#include "procedures/home_place.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "tests/support/dialog_answer.h"
#include "tests/support/fake_platform.h"
#include "tests/support/qt_test_main.h"
#include "tests/support/started_window.h"
#include "tests/support/test_support.h"

using namespace qv;

namespace {

using testing::MenuAction;

using testing::StatusText;

// Every text, state and selection of the form.
std::map<std::string, std::string> Everything(const QtMainWindow& form) {
  std::map<std::string, std::string> all;
  for (const ControlEntry& control : MainFormControls()) {
    const std::string name = control.name;
    all[name] = form.Text(name) + (form.State(name) != 0 ? " [on]" : "") +
                (form.IsEnabled(name) ? "" : " [disabled]");
  }
  return all;
}

// A framed window over a fake platform, started up and shown.
struct Framed {
  testing::FakePlatform platform;
  QtMainWindow* form = new QtMainWindow(MainFormProcedures(), &platform);
  QtFramedWindow frame{form};
};

void ChoosePlace(QtFramedWindow& frame, const QString& typed) {
  testing::DialogAnswer answer(testing::Reply::Act([typed](QWidget* modal) {
    auto* dialog = qobject_cast<QtPlaceDialog*>(modal);
    QVERIFY(dialog);
    QTest::keyClicks(dialog->search(), typed);
    QTest::keyClick(dialog->search(), Qt::Key_Return);
  }));
  MenuAction(frame, "CHOOSEPLACE")->trigger();
  QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
}

void SetDate(QtMainWindow& form, const char* year, int month_index, const char* day) {
  testing::SetBoxText(form, "EDIT32", year);
  qobject_cast<QComboBox*>(form.Control("COMBO1"))->setCurrentIndex(month_index);
  testing::SetBoxText(form, "EDIT33", day);
}

}  // namespace

class HomePlaceWindowTest : public QObject {
  Q_OBJECT

 private:
  testing::TempDir dir_{"quorvel-ui-home"};
  std::unique_ptr<testing::ScopedEnvironment> config_;
  int round_ = 0;

 private slots:
  void initTestCase() { ResetFpu(); }
  // Each test keeps its home place in a config folder of its own.
  void init() {
    config_ = std::make_unique<testing::ScopedEnvironment>(
        "XDG_CONFIG_HOME", dir_.File("config" + std::to_string(++round_)));
  }
  void cleanup() { config_.reset(); }
  void cleanupTestCase() { CloseFiles({}); }

  // Munich kept in July (summer time) comes back on the window's first Date,
  // 2008 Dec 31, with winter time in the boxes and the comment; a place of
  // typed boxes keeps its fixed offset.
  void theHomePlaceComesBackWithTheOffsetOfTheDate() {
    {
      Framed kept;
      QVERIFY(testing::StartAndShow(kept.frame, *kept.form));
      SetDate(*kept.form, "2024", 6, "15");
      ChoosePlace(kept.frame, "Munich");
      testing::SetBoxText(*kept.form, "EDIT27", "520");
      MenuAction(kept.frame, "SAVEHOME")->trigger();
      QCOMPARE(StatusText(kept.frame),
               QString("Saved the place of view as the home place, with the zone Europe/Berlin"));
    }
    const QFileInfo file(QString::fromStdString(HomeSettingsPath()));
    QVERIFY(file.exists());
    QCOMPARE(file.permissions() &
                 ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());

    Framed later;
    QVERIFY(testing::StartAndShow(later.frame, *later.form));
    QTest::keyClick(&later.frame, Qt::Key_H, Qt::ControlModifier);
    const std::map<std::string, std::string> expected = {
        {"EDIT23", "+11"}, {"EDIT24", "34.5"},
        {"EDIT25", "+48"}, {"EDIT26", "8.24"},
        {"EDIT27", "520"}, {"EDIT28", "Munich, Bavaria, Germany (Europe/Berlin, CET +1:00)"},
        {"EDIT30", "+1"},  {"EDIT31", "00"}};
    for (const auto& [box, text] : expected) QCOMPARE(later.form->Text(box), text);
    QCOMPARE(StatusText(later.frame),
             QString("Filled the home place: Munich, Bavaria, Germany (Europe/Berlin, CET +1:00)"));

    // Boxes typed by hand: a fixed offset, whatever the Date.
    testing::SetBoxText(*later.form, "EDIT28", "Roof terrace");
    testing::SetBoxText(*later.form, "EDIT30", "+5");
    testing::SetBoxText(*later.form, "EDIT31", "30");
    MenuAction(later.frame, "SAVEHOME")->trigger();
    QCOMPARE(StatusText(later.frame),
             QString("Saved the place of view as the home place, with the time zone +5 h 30 m"));
    Framed fixed;
    QVERIFY(testing::StartAndShow(fixed.frame, *fixed.form));
    SetDate(*fixed.form, "2024", 6, "15");
    MenuAction(fixed.frame, "HOMEPLACE")->trigger();
    QCOMPARE(fixed.form->Text("EDIT28"), std::string("Roof terrace"));
    QCOMPARE(fixed.form->Text("EDIT30"), std::string("+5"));
    QCOMPARE(fixed.form->Text("EDIT31"), std::string("30"));
    QCOMPARE(fixed.form->Text("EDIT23"), std::string("+11"));
  }

  // With no home place kept, Home Place says so in a real message box and
  // changes nothing; a config folder that cannot be made is said so too.
  void noHomePlaceIsSaidSo() {
    auto* form = new QtMainWindow;  // the Qt platform: real boxes
    QtFramedWindow frame(form);
    QVERIFY(testing::StartAndShow(frame, *form));
    const auto before = Everything(*form);
    testing::DialogAnswer answer(testing::Reply::Key(Qt::Key_Return));
    MenuAction(frame, "HOMEPLACE")->trigger();
    QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
    QCOMPARE(answer.answered(), 1);
    QCOMPARE(answer.seen()[0].title, QString("Home Place"));
    QCOMPARE(answer.seen()[0].text,
             QString("No home place is kept yet: Place > Save as Home Place keeps the place of view."));
    QCOMPARE(Everything(*form), before);

    std::ofstream(dir_.File("blocker")) << "x";
    testing::ScopedEnvironment blocked("XDG_CONFIG_HOME", dir_.File("blocker"));
    answer.ClearSeen();
    MenuAction(frame, "SAVEHOME")->trigger();
    QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
    QCOMPARE(answer.answered(), 1);
    QVERIFY2(answer.seen()[0].text.startsWith("The home place cannot be kept: " +
                                              QString::fromStdString(dir_.File("blocker"))),
             qPrintable(answer.seen()[0].text));
  }

  // Date > Today types the year, chooses the month and types the day; the
  // four date labels follow as after typing.
  void todayTypesTodaysDate() {
    Framed framed;
    QVERIFY(testing::StartAndShow(framed.frame, *framed.form));
    const QDate before = QDate::currentDate();
    MenuAction(framed.frame, "TODAY")->trigger();
    const QDate after = QDate::currentDate();
    const QDate typed(std::stoi(framed.form->Text("EDIT32")), framed.form->SelectedIndex("COMBO1") + 1,
                      std::stoi(framed.form->Text("EDIT33")));
    QVERIFY2(typed == before || typed == after, qPrintable(typed.toString(Qt::ISODate)));
    QCOMPARE(framed.form->Text("TEXT2"),
             DateLabel(static_cast<float>(typed.year()), static_cast<float>(typed.month() - 1),
                       static_cast<float>(typed.day())));
    QVERIFY(framed.form->queue().empty());
  }

  // Off (no file, or the option never chosen), opening changes nothing of the
  // start state; chosen, the window opens with today's date and the home
  // place, its zone's offset that of today.
  void openingWithTheHomePlaceIsOffUntilChosen() {
    {
      Framed plain;
      QVERIFY(testing::StartAndShow(plain.frame, *plain.form));
      const auto started = Everything(*plain.form);
      OpenAsChosen(*plain.form);
      QCOMPARE(Everything(*plain.form), started);
      QVERIFY(!MenuAction(plain.frame, "OPENWITHHOME")->isChecked());

      ChoosePlace(plain.frame, "Munich");
      MenuAction(plain.frame, "SAVEHOME")->trigger();
      Framed again;
      QVERIFY(testing::StartAndShow(again.frame, *again.form));
      OpenAsChosen(*again.form);  // a home place kept, the option still off
      QCOMPARE(Everything(*again.form), started);
      MenuAction(again.frame, "OPENWITHHOME")->trigger();  // on
      QVERIFY(LoadHomeSettings().open_with_home);
      QVERIFY(LoadHomeSettings().home);
    }
    Framed opened;
    QVERIFY(testing::StartAndShow(opened.frame, *opened.form));
    QVERIFY(MenuAction(opened.frame, "OPENWITHHOME")->isChecked());
    const QDate before = QDate::currentDate();
    OpenAsChosen(*opened.form);
    const QDate after = QDate::currentDate();
    const QDate typed(std::stoi(opened.form->Text("EDIT32")), opened.form->SelectedIndex("COMBO1") + 1,
                      std::stoi(opened.form->Text("EDIT33")));
    QVERIFY(typed == before || typed == after);
    QCOMPARE(opened.form->Text("EDIT23"), std::string("+11"));
    const std::optional<ZoneFill> zone =
        ZoneFillFor("Europe/Berlin", {*MidnightUtc(typed.year(), typed.month(), typed.day()), 1});
    QVERIFY(zone);
    QCOMPARE(opened.form->Text("EDIT30"), zone->boxes.hours);
    QCOMPARE(opened.form->Text("EDIT28"),
             PlaceComment(*FindPlace("Munich"), zone->state,
                          static_cast<std::size_t>(FindControlEntry("EDIT28")->typing_limit)));

    MenuAction(opened.frame, "OPENWITHHOME")->trigger();  // off again, the place kept
    QVERIFY(!LoadHomeSettings().open_with_home);
    QVERIFY(LoadHomeSettings().home);
  }
};

QUORVEL_QT_TEST_MAIN(HomePlaceWindowTest)

#include "home_place_window_test.moc"
