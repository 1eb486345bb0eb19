// Date entry and stepping in the real window: typing into the Date row,
// choosing a month, the two step buttons, and the change events that the
// program's own write-back raises, all through Qt's signals.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QtTest>

#include <memory>
#include <string>

#include "gui/qt_main_window.h"
#include "procedures/startup.h"
#include "tests/support/fake_platform.h"
#include "tests/support/started_window.h"
#include "tests/support/qt_test_main.h"

namespace {

class DateEntryWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    started_ = std::make_unique<qv::testing::StartedWindow>();
    platform_ = &started_->platform;
    window_ = &started_->window;
    QVERIFY(started_->WaitUntilActive());
  }
  void cleanup() {
    // No test here may end in a dialog or a run-time error report.
    QVERIFY(platform_->open_dialogs.empty() && platform_->save_dialogs.empty());
    QVERIFY(platform_->messages.empty());
    QVERIFY(!window_->ended());
    started_.reset();
  }

  void captionsUntilTheFirstRelabel() {
    QCOMPARE(Label(1), "UTC 0h, the Previous Date");
    QCOMPARE(Label(2), "UTC 0h, the Date");
    QCOMPARE(Label(3), "UTC 0h, the Next Date");
    QCOMPARE(Label(4), "UTC 0h, the Third Date");
    QCOMPARE(Combo()->currentText(), QString("Dec"));
  }

  // Every keystroke in the day box relabels from the text typed so far.
  void typingTheDayRelabelsOnEveryKey() {
    QLineEdit* day = Edit("EDIT33");
    day->setFocus();
    day->selectAll();
    QTest::keyClick(day, Qt::Key_1);
    QCOMPARE(day->text(), QString("1"));
    QCOMPARE(Label(2), "UTC 0h, 2008/Dec/01st");
    QTest::keyClick(day, Qt::Key_5);
    QCOMPARE(Label(1), "UTC 0h, 2008/Dec/14th");
    QCOMPARE(Label(2), "UTC 0h, 2008/Dec/15th");
    QCOMPARE(Label(4), "UTC 0h, 2008/Dec/17th");
  }

  void typingTheIntervalRespaces() {
    QLineEdit* interval = Edit("EDIT21");
    interval->setFocus();
    interval->selectAll();
    QTest::keyClicks(interval, "10");
    QCOMPARE(Label(1), "UTC 0h, 2008/Dec/21st");
    QCOMPARE(Label(3), "UTC 0h, 2009/Jan/10th");
    QCOMPARE(Label(4), "UTC 0h, 2009/Jan/20th");
  }

  // The user's choice of a month relabels at once; a selection the program
  // sets raises nothing.
  void choosingAMonthRelabels() {
    QComboBox* months = Combo();
    months->setFocus();
    QTest::keyClick(months, Qt::Key_Up);  // Dec -> Nov
    QCOMPARE(months->currentIndex(), 10);
    QCOMPARE(Label(2), "UTC 0h, 2008/Dec/01st");  // November 31 is December 1
    QCOMPARE(Label(1), "UTC 0h, 2008/Nov/30th");

    window_->SetSelectedIndex("COMBO1", 6);
    QCOMPARE(Label(1), "UTC 0h, 2008/Nov/30th");
    QVERIFY(window_->queue().empty());
  }

  void nextDateAcrossTheYearEnd() {
    FillRows();
    QTest::mouseClick(Button("BUTTON1"), Qt::LeftButton);
    QCOMPARE(Edit("EDIT32")->text(), QString("2009"));
    QCOMPARE(Combo()->currentIndex(), 0);
    QCOMPARE(Edit("EDIT33")->text(), QString("1"));
    QCOMPARE(Label(1), "UTC 0h, 2008/Dec/31st");
    QCOMPARE(Label(2), "UTC 0h, 2009/Jan/01st");
    QCOMPARE(Label(3), "UTC 0h, 2009/Jan/02nd");
    QCOMPARE(Label(4), "UTC 0h, 2009/Jan/03rd");
    for (int row = 1; row <= 3; ++row) QCOMPARE(RowText(row), FilledRow(row + 1));
    QCOMPARE(RowText(4), QString("|||||"));
    // The change events of the year and day boxes have run.
    QVERIFY(window_->queue().empty());
  }

  void previousDateOverTheLeapDay() {
    window_->SetSelectedIndex("COMBO1", 2);  // March
    Edit("EDIT33")->setFocus();
    Edit("EDIT33")->selectAll();
    QTest::keyClick(Edit("EDIT33"), Qt::Key_1);
    FillRows();
    QTest::mouseClick(Button("BUTTON2"), Qt::LeftButton);
    QCOMPARE(Edit("EDIT32")->text(), QString("2008"));
    QCOMPARE(Combo()->currentText(), QString("Feb"));
    QCOMPARE(Edit("EDIT33")->text(), QString("29"));
    QCOMPARE(Label(1), "UTC 0h, 2008/Feb/28th");
    QCOMPARE(Label(4), "UTC 0h, 2008/Mar/02nd");
    QCOMPARE(RowText(1), QString("|||||"));
    for (int row = 2; row <= 4; ++row) QCOMPARE(RowText(row), FilledRow(row - 1));
  }

  // Day 40 (set by the program: the box takes two digits) stepped back stays
  // beyond the month's end; the labels wrap from the Date on.
  void dayBeyondTheMonthSteppedBack() {
    window_->SetText("EDIT33", "40");
    QTest::mouseClick(Button("BUTTON2"), Qt::LeftButton);
    QCOMPARE(Edit("EDIT33")->text(), QString("39"));
    QCOMPARE(Label(1), "UTC 0h, 2008/Dec/38th");
    QCOMPARE(Label(2), "UTC 0h, 2009/Jan/08th");
    QCOMPARE(Label(4), "UTC 0h, 2009/Jan/10th");
  }

 private:
  QLineEdit* Edit(const char* name) const { return qobject_cast<QLineEdit*>(window_->Control(name)); }
  QComboBox* Combo() const { return qobject_cast<QComboBox*>(window_->Control("COMBO1")); }
  QPushButton* Button(const char* name) const {
    return qobject_cast<QPushButton*>(window_->Control(name));
  }
  QString Label(int k) const {
    return qobject_cast<QLabel*>(window_->Control("TEXT" + std::to_string(k)))->text();
  }
  static std::string Box(int row, int b) { return "EDIT" + std::to_string(5 * (row - 1) + b); }
  void FillRows() {
    for (int row = 1; row <= 4; ++row)
      for (int b = 1; b <= 5; ++b)
        window_->SetText(Box(row, b), "r" + std::to_string(row) + "b" + std::to_string(b));
  }
  QString RowText(int row) const {
    QString s;
    for (int b = 1; b <= 5; ++b) s += Edit(Box(row, b).c_str())->text() + "|";
    return s;
  }
  static QString FilledRow(int row) {
    QString s;
    for (int b = 1; b <= 5; ++b) s += QString("r%1b%2|").arg(row).arg(b);
    return s;
  }

  std::unique_ptr<qv::testing::StartedWindow> started_;
  qv::testing::FakePlatform* platform_ = nullptr;
  qv::QtMainWindow* window_ = nullptr;
};

}  // namespace

QUORVEL_QT_TEST_MAIN(DateEntryWindowTest)

#include "date_entry_test.moc"
