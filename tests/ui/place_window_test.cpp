// The Place menu through the real widgets, headless: "Choose a Place..."
// answered by typing into its search box (Enter fills, Esc cancels, Down
// picks the next place), "Time Zone..." filling only the zone boxes, and
// "Save as Location File..." through the real save dialog, loaded back by
// "Load Location File" through the real open dialog into the same texts.
// Output after a chosen place writes the file quorvel-batch writes with
// "place".
#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cfenv>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "batch/batch_session.h"
#include "gui/qt_main_window.h"
#include "gui/qt_program_procedures.h"
#include "gui/qt_menu_bar.h"
#include "gui/qt_place_dialog.h"
#include "gui/qt_status_line.h"
#include "places/gazetteer.h"
#include "procedures/place_fill.h"
#include "procedures/startup.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "tests/support/fake_platform.h"
#include "tests/support/dialog_answer.h"
#include "tests/support/qt_test_main.h"
#include "tests/support/started_window.h"
#include "tests/support/test_support.h"

using namespace qv;

namespace {

using testing::MenuAction;

using testing::StatusText;

// Chooses a place in the real dialog by typing `typed` and pressing Enter.
void ChoosePlace(QtFramedWindow& frame, const QString& typed) {
  testing::DialogAnswer answer(testing::Reply::Act([typed](QWidget* modal) {
    auto* dialog = qobject_cast<QtPlaceDialog*>(modal);
    QVERIFY(dialog);
    QTest::keyClicks(dialog->search(), typed);
    QTest::keyClick(dialog->search(), Qt::Key_Return);
  }));
  MenuAction(frame.menuBar(), "CHOOSEPLACE")->trigger();
  QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
}

// Fills the zone in the real dialog by typing `zone` and pressing Enter.
void ChooseZone(QtFramedWindow& frame, const QString& zone) {
  testing::DialogAnswer answer(testing::Reply::Act([zone](QWidget* modal) {
    auto* dialog = qobject_cast<QtZoneDialog*>(modal);
    QVERIFY(dialog);
    QTest::keyClicks(dialog->zone(), zone);
    QTest::keyClick(dialog->zone(), Qt::Key_Return);
  }));
  MenuAction(frame.menuBar(), "TIMEZONE")->trigger();
  QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
}

std::map<std::string, std::string> PlaceBoxes(const Form& form) {
  std::map<std::string, std::string> boxes;
  for (const char* name :
       {"EDIT23", "EDIT24", "EDIT25", "EDIT26", "EDIT27", "EDIT28", "EDIT30", "EDIT31"})
    boxes[name] = form.Text(name);
  return boxes;
}

}  // namespace

class PlaceWindowTest : public QObject {
  Q_OBJECT

 private:
  testing::TempDir dir_{"quorvel-ui-place"};

 private slots:
  void initTestCase() { ResetFpu(); }
  void cleanupTestCase() { CloseFiles({}); }

  // Typing "Munich" lists the most populous Munich first; Enter fills the
  // boxes; Output then writes what quorvel-batch writes after "place Munich".
  void chosenPlaceIsTypedAndOutputAsInTheBatch() {
    testing::FakePlatform platform;
    auto* form = new QtMainWindow(ProgramProcedures(), &platform);
    QtFramedWindow frame(form);
    QVERIFY(testing::StartAndShow(frame, *form));
    testing::SetBoxText(*form, "EDIT32", "2024");
    testing::SetBoxText(*form, "EDIT33", "15");
    qobject_cast<QComboBox*>(form->Control("COMBO1"))->setCurrentIndex(6);  // Jul
    testing::SetBoxText(*form, "EDIT6", "6");
    testing::SetBoxText(*form, "EDIT8", "-16");
    QTest::mouseClick(form->Control("RADIO3"), Qt::LeftButton);
    const std::string window_file = (dir_.path() / "window.txt").string();
    testing::SetBoxText(*form, "EDIT29", window_file);

    QString first, message;
    bool fill_default = false;
    {
      testing::DialogAnswer answer(testing::Reply::Act([&](QWidget* modal) {
        auto* dialog = qobject_cast<QtPlaceDialog*>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->focusWidget(), dialog->search());  // the keyboard starts in the search box
        QVERIFY(!dialog->search()->accessibleName().isEmpty());
        QTest::keyClicks(dialog->search(), "Munich");
        QVERIFY(dialog->places()->rowCount() >= 1);
        first = dialog->places()->item(0, 0)->text() + ", " + dialog->places()->item(0, 4)->text() +
                ", " + dialog->places()->item(0, 5)->text();
        message = dialog->message();
        fill_default = dialog->fill_button()->isDefault() && dialog->fill_button()->isEnabled();
        QTest::keyClick(dialog->search(), Qt::Key_Return);  // Enter: Fill
      }));
      std::feclearexcept(FE_ALL_EXCEPT);
      MenuAction(frame.menuBar(), "CHOOSEPLACE")->trigger();
      QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
    }
    QCOMPARE(std::fetestexcept(FE_ALL_EXCEPT) & (FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
    QCOMPARE(first, QString("Munich, Europe/Berlin, +2:00 (summer)"));
    QVERIFY2(message.contains("Longitude +11 degree 34.5 arcm"), qPrintable(message));
    QVERIFY(fill_default);
    const std::map<std::string, std::string> expected = {
        {"EDIT23", "+11"}, {"EDIT24", "34.5"},
        {"EDIT25", "+48"}, {"EDIT26", "8.24"},
        {"EDIT27", "0"},   {"EDIT28", "Munich, Bavaria, Germany (Europe/Berlin, CEST +2:00)"},
        {"EDIT30", "+2"},  {"EDIT31", "00"}};
    QCOMPARE(PlaceBoxes(*form), expected);

    QTest::mouseClick(form->Control("BUTTON3"), Qt::LeftButton);
    QVERIFY(platform.messages.empty());
    const std::string written = testing::ReadFile(window_file);
    QVERIFY(written.size() > 1000);
    const std::string batch_file = (dir_.path() / "batch.txt").string();
    const std::string actions = (dir_.path() / "place.actions").string();
    std::ofstream(actions)
        << "EDIT32 = 2024\nCOMBO1 = Jul\nEDIT33 = 15\nEDIT6 = 6\nEDIT8 = -16\nclick RADIO3\n"
           "place Munich\nEDIT29 = "
        << batch_file << "\nclick BUTTON3\n";
    std::ostringstream out, err;
    QCOMPARE(BatchMain({actions}, out, err), kBatchOk);
    QCOMPARE(testing::ReadFile(batch_file), written);
  }

  // Under a real X server the toolkit's own arithmetic leaves fault flags while
  // the dialog runs: choosing a place still only types the boxes (no run-time
  // error escapes the dialog).
  void aPlaceIsChosenWhileTheToolkitLeavesFaultFlags() {
    testing::FakePlatform platform;
    auto* form = new QtMainWindow(ProgramProcedures(), &platform);
    QtFramedWindow frame(form);
    QVERIFY(testing::StartAndShow(frame, *form));
    {
      testing::DialogAnswer answer(testing::Reply::Act([](QWidget* modal) {
        auto* dialog = qobject_cast<QtPlaceDialog*>(modal);
        QVERIFY(dialog);
        testing::LeaveFaultFlags();
        QTest::keyClicks(dialog->search(), "Munich");
        testing::LeaveFaultFlags();
        QTest::keyClick(dialog->search(), Qt::Key_Return);
      }));
      MenuAction(frame.menuBar(), "CHOOSEPLACE")->trigger();
      QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
    }
    QVERIFY(!form->ended());
    QVERIFY(platform.messages.empty());
    QCOMPARE(form->Text("EDIT23"), std::string("+11"));
    QCOMPARE(form->Text("EDIT24"), std::string("34.5"));
  }

  // Esc cancels without a change; Down picks the next place, a click on Fill
  // fills it; a name that begins no place leaves Fill disabled.
  void cancelNextPlaceAndNoPlace() {
    testing::FakePlatform platform;
    auto* form = new QtMainWindow(ProgramProcedures(), &platform);
    QtFramedWindow frame(form);
    QVERIFY(testing::StartAndShow(frame, *form));
    const std::map<std::string, std::string> before = PlaceBoxes(*form);
    {
      testing::DialogAnswer answer(testing::Reply::Act([](QWidget* modal) {
        auto* dialog = qobject_cast<QtPlaceDialog*>(modal);
        QVERIFY(dialog);
        QTest::keyClicks(dialog->search(), "Tokyo");
        QTest::keyClick(dialog->search(), Qt::Key_Escape);
      }));
      MenuAction(frame.menuBar(), "CHOOSEPLACE")->trigger();
      QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
    }
    QCOMPARE(PlaceBoxes(*form), before);

    QString second, nothing;
    bool disabled = false;
    {
      testing::DialogAnswer answer(testing::Reply::Act([&](QWidget* modal) {
        auto* dialog = qobject_cast<QtPlaceDialog*>(modal);
        QVERIFY(dialog);
        QTest::keyClicks(dialog->search(), "Xyzzyq");
        disabled = !dialog->fill_button()->isEnabled();
        nothing = dialog->message();
        dialog->search()->clear();
        QTest::keyClicks(dialog->search(), "San Francisco");
        QTest::keyClick(dialog->search(), Qt::Key_Down);
        second = dialog->places()->item(dialog->places()->currentRow(), 2)->text();
        QTest::mouseClick(dialog->fill_button(), Qt::LeftButton);
      }));
      MenuAction(frame.menuBar(), "CHOOSEPLACE")->trigger();
      QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
    }
    QVERIFY(disabled);
    QCOMPARE(nothing, QString("No place found whose name or a word of it begins with \"Xyzzyq\"."));
    QCOMPARE(second, QString("Dominican Republic"));
    QCOMPARE(form->Text("EDIT28").rfind("San Francisco de Macorís (America/Santo_Domingo, ", 0),
             std::size_t{0});
  }

  // "San Francisco, Argentina", as a batch file names it, lists the
  // Argentine San Francisco first (also while "Argen" is typed) and fills
  // what "place" fills; every column, the offset too, is in view without
  // scrolling; a qualifier that fits nothing is said so.
  void theCommaQualifierPicksAsInTheBatchAndTheColumnsFit() {
    testing::FakePlatform platform;
    auto* form = new QtMainWindow(MainFormProcedures(), &platform);
    QtFramedWindow frame(form);
    QVERIFY(testing::StartAndShow(frame, *form));
    testing::SetBoxText(*form, "EDIT32", "2024");
    QString while_typed, first_region, narnia;
    int offset_right = 0, viewport_width = 0, rows = 0;
    {
      testing::DialogAnswer answer(testing::Reply::Act([&](QWidget* modal) {
        auto* dialog = qobject_cast<QtPlaceDialog*>(modal);
        QVERIFY(dialog);
        QTest::keyClicks(dialog->search(), "Villa");  // long names: 1037 px of contents
        QHeaderView* header = dialog->places()->horizontalHeader();
        offset_right =
            std::max(header->sectionViewportPosition(5) + header->sectionSize(5), header->length());
        viewport_width = dialog->places()->viewport()->width();
        dialog->search()->clear();
        QTest::keyClicks(dialog->search(), "San Francisco, Narnia");
        narnia = dialog->message();
        dialog->search()->clear();
        QTest::keyClicks(dialog->search(), "San Francisco, Argen");
        while_typed = dialog->places()->item(0, 2)->text();
        QTest::keyClicks(dialog->search(), "tina");
        rows = dialog->places()->rowCount();
        first_region = dialog->places()->item(0, 1)->text();
        QTest::keyClick(dialog->search(), Qt::Key_Return);
      }));
      MenuAction(frame.menuBar(), "CHOOSEPLACE")->trigger();
      QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
    }
    QCOMPARE(
        narnia,
        QString(
            "No place found whose name or a word of it begins with \"San Francisco\" in \"Narnia\"."));
    QCOMPARE(while_typed, QString("Argentina"));
    QVERIFY(rows >= 1);
    QCOMPARE(first_region, QString("Cordoba Province"));
    QVERIFY2(offset_right <= viewport_width,
             qPrintable(QString("%1 > %2").arg(offset_right).arg(viewport_width)));

    // The boxes the batch's "place" types for the same words and Date.
    const std::optional<Place> batch_place = FindPlace("San Francisco, Argentina");
    QVERIFY(batch_place);
    const PlaceFillPlanResult batch = PlanPlaceFill(*form, *batch_place);
    QVERIFY(batch.plan);
    for (const auto& [box, text] : batch.plan->boxes) QCOMPARE(form->Text(box), text);
  }

  // A change of the offset inside the run is told in the dialog and stays in
  // the status line after Fill; Time Zone... then names its own zone in the
  // comment a chosen place wrote, and leaves a typed comment alone.
  void theDaylightNoteStaysAndTheZoneFollowsInTheComment() {
    testing::FakePlatform platform;
    auto* form = new QtMainWindow(MainFormProcedures(), &platform);
    QtFramedWindow frame(form);
    QVERIFY(testing::StartAndShow(frame, *form));
    testing::SetBoxText(*form, "EDIT32", "2024");
    qobject_cast<QComboBox*>(form->Control("COMBO1"))->setCurrentIndex(9);  // Oct
    testing::SetBoxText(*form, "EDIT33", "27");
    ChoosePlace(frame, "Munich");
    QCOMPARE(
        StatusText(frame),
        QString("Europe/Berlin: daylight saving ends at 2024-10-27 01:00 UTC, inside the run (local "
                "time +1:00 from then); the output keeps +2:00 for the whole run"));
    QCOMPARE(form->Text("EDIT28"), std::string("Munich, Bavaria, Germany (Europe/Berlin, CEST +2:00)"));

    ChooseZone(frame, "Asia/Tokyo");
    QCOMPARE(form->Text("EDIT28"), std::string("Munich, Bavaria, Germany (Asia/Tokyo, JST +9:00)"));
    QCOMPARE(form->Text("EDIT30"), std::string("+9"));
    QCOMPARE(StatusText(frame), QString("Filled the time zone: +9 h 00 m"));

    testing::SetBoxText(*form, "EDIT28", "Roof terrace (north)");
    ChooseZone(frame, "Europe/Berlin");
    QCOMPARE(form->Text("EDIT28"), std::string("Roof terrace (north)"));
    QCOMPARE(form->Text("EDIT30"), std::string("+2"));
  }

  // The zone dialog types only the zone boxes; an unknown zone is refused.
  void zoneFillsOnlyTheZoneBoxes() {
    testing::FakePlatform platform;
    auto* form = new QtMainWindow(ProgramProcedures(), &platform);
    QtFramedWindow frame(form);
    QVERIFY(testing::StartAndShow(frame, *form));
    testing::SetBoxText(*form, "EDIT32", "2024");
    std::map<std::string, std::string> expected = PlaceBoxes(*form);
    expected["EDIT30"] = "-3";
    expected["EDIT31"] = "30";
    QString refused;
    {
      testing::DialogAnswer answer(testing::Reply::Act([&](QWidget* modal) {
        auto* dialog = qobject_cast<QtZoneDialog*>(modal);
        QVERIFY(dialog);
        QTest::keyClicks(dialog->zone(), "Mars/Olympus");
        refused = dialog->message();
        QVERIFY(!dialog->fill_button()->isEnabled());
        dialog->zone()->clear();
        QTest::keyClicks(dialog->zone(), "America/St_Johns");
        QTest::keyClick(dialog->zone(), Qt::Key_Return);
      }));
      MenuAction(frame.menuBar(), "TIMEZONE")->trigger();
      QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
    }
    QCOMPARE(refused, QString("no time zone named \"Mars/Olympus\""));
    QCOMPARE(PlaceBoxes(*form), expected);  // January: St John's winter time
  }

  // Save as Location File through the real save dialog, then Load Location
  // File through the real open dialog: the same texts come back.  The first
  // texts of the window ("00.00") load differently, which a message says.
  void savedLocationLoadsBackThroughTheRealDialogs() {
    auto* form = new QtMainWindow;  // the Qt platform: real dialogs and boxes
    QtFramedWindow frame(form);
    QVERIFY(testing::StartAndShow(frame, *form));

    const std::string first = (dir_.path() / "first.ini").string();
    QString note;
    {
      // The file dialog gets the path typed; the message box it opens next, Enter.
      testing::DialogAnswer answer([&](QWidget* modal) {
        if (auto* message = qobject_cast<QMessageBox*>(modal)) {
          note = message->text();
          return testing::Reply::Key(Qt::Key_Return);
        }
        return testing::Reply::Path(QString::fromStdString(first));
      });
      MenuAction(frame.menuBar(), "SAVELOCATION")->trigger();
      QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!note.isEmpty(), 30000);
    QCOMPARE(
        note,
        QString("The location file is written, but loading it gives other texts: the longitude loads "
                "as +135 0; the latitude loads as +35 0."));
    QVERIFY(testing::ReadFile(first).find("Home,135,35\r\n") != std::string::npos);

    testing::SetBoxText(*form, "EDIT23", "-73");
    testing::SetBoxText(*form, "EDIT24", "59.1");
    testing::SetBoxText(*form, "EDIT25", "-0");
    testing::SetBoxText(*form, "EDIT26", ".599");
    testing::SetBoxText(*form, "EDIT30", "-5");
    testing::SetBoxText(*form, "EDIT31", "00");
    testing::SetBoxText(*form, "EDIT28", "Roof: terrace, \"north\"");
    testing::SetBoxText(*form, "EDIT27", "12");
    const std::map<std::string, std::string> typed = PlaceBoxes(*form);
    const std::string saved = (dir_.path() / "saved.ini").string();
    {
      testing::DialogAnswer answer(testing::Reply::Path(QString::fromStdString(saved)));
      MenuAction(frame.menuBar(), "SAVELOCATION")->trigger();
      QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!testing::ReadFile(saved).empty(), 30000);
    QVERIFY(!QApplication::activeModalWidget());  // no message: the texts load back

    for (const char* box :
         {"EDIT23", "EDIT24", "EDIT25", "EDIT26", "EDIT27", "EDIT28", "EDIT30", "EDIT31"})
      testing::SetBoxText(*form, box, "");
    {
      testing::DialogAnswer answer(testing::Reply::Path(QString::fromStdString(saved)));
      QTest::mouseClick(form->Control("BUTTON5"), Qt::LeftButton);
      QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
    }
    QTRY_COMPARE_WITH_TIMEOUT(PlaceBoxes(*form), typed, 30000);
  }
};

QUORVEL_QT_TEST_MAIN(PlaceWindowTest)

#include "place_window_test.moc"
