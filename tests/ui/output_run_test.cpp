// The output run from the real window, headless: the fixed-star and Moon
// examples typed into MAINFORM, "Output" clicked, the file checked; an existing
// file only alerts; "Refer File Name" with a platform double that answers the
// dialog (no modal dialog ever opens).
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <string>

#include "gui/qt_main_window.h"
#include "procedures/startup.h"
#include "tests/support/example_form.h"
#include "tests/support/fake_platform.h"
#include "tests/support/started_window.h"
#include "tests/support/test_support.h"
#include "tests/support/qt_test_main.h"
#include "runtime/files.h"
#include "runtime/numeric.h"

class OutputRunWindowTest : public QObject {
  Q_OBJECT

 private:
  qv::testing::TempDir dir_{"quorvel-ui-run"};
  std::unique_ptr<qv::testing::StartedWindow> started_;
  qv::testing::FakePlatform* platform_ = nullptr;
  qv::QtMainWindow* window_ = nullptr;

  static void Type(qv::QtMainWindow& window, const char* box, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(window.Control(box));
    QVERIFY(edit);
    edit->setText(QString::fromUtf8(text));
  }

 private slots:
  // Each test gets a fresh window, shown and started up as the program does it.
  void init() {
    started_ = std::make_unique<qv::testing::StartedWindow>();
    platform_ = &started_->platform;
    window_ = &started_->window;
    QVERIFY(started_->WaitUntilActive());
  }
  void cleanup() { started_.reset(); }
  void cleanupTestCase() { qv::CloseFiles({}); }

  // Fixed star, Date 2008 Dec 31, RA 6h45m, Dec -16 43', step 60, the place
  // of view as the window opens: the line stamped 21 h of the worked example.
  void fixedStarExample() {
    qv::testing::FakePlatform& platform = *platform_;
    qv::QtMainWindow& window = *window_;
    const std::string output = dir_.File("star1231.txt");

    const qv::testing::ExampleInputs& star = qv::testing::kFixedStarExample;
    QTest::mouseClick(window.Control(star.target), Qt::LeftButton);
    QCOMPARE(window.Text("EDIT21"), std::string(star.interval));
    for (int column = 0; column < 4; ++column)  // the Date's row
      Type(window, qv::testing::RowBox(1, column).c_str(), star.rows[1][column]);
    qobject_cast<QComboBox*>(window.Control("COMBO2"))->setCurrentIndex(0);  // "60"
    Type(window, "EDIT29", output.c_str());
    QTest::mouseClick(window.Control("BUTTON3"), Qt::LeftButton);
    QVERIFY(!window.ended());
    QVERIFY(platform.messages.empty());

    const std::string bytes = qv::testing::ReadFile(output);
    QVERIFY(bytes.rfind("#:Lati=+35deg 0.0',Long=+135deg 0.0'\r\n#\r\n", 0) == 0);
    QVERIFY(bytes.find("\r\nDec/31,21h 0m:Drct +48.12deg,Elev+22.39deg,Cot 2.43,Refr 2.36arm\r\n") !=
            std::string::npos);
    QVERIFY(bytes.size() > 3 && bytes.compare(bytes.size() - 3, 3, "\r\n\x1a") == 0);

    // Again: the file exists, so only the alert.
    QTest::mouseClick(window.Control("BUTTON3"), Qt::LeftButton);
    QCOMPARE(platform.messages.size(), std::size_t{1});
    QCOMPARE(platform.messages[0].text, std::string("The file with same name exists."));
  }

  // The Moon example keyed into the boxes, then the file compared byte for
  // byte with the one the examples keep (examples/moon.txt); pressing
  // "Output" again only alerts and leaves the file as it was.
  void moonExampleByKeyboard() {
    qv::testing::FakePlatform& platform = *platform_;
    qv::QtMainWindow& window = *window_;
    const std::string output = dir_.File("moon.txt");

    const qv::testing::ExampleInputs& moon = qv::testing::kMoonExample;
    QTest::mouseClick(window.Control(moon.target), Qt::LeftButton);
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 5; ++column) {
        const std::string box = qv::testing::RowBox(row, column);
        QTest::keyClicks(window.Control(box.c_str()), moon.rows[row][column]);
        QCOMPARE(window.Text(box), std::string(moon.rows[row][column]));
      }
    auto* radius = qobject_cast<QLineEdit*>(window.Control("EDIT34"));
    radius->selectAll();
    QTest::keyClicks(radius, moon.radius);
    QTest::mouseClick(window.Control("RADIO4"), Qt::LeftButton);  // "Equatorial"
    QTest::mouseClick(window.Control("CHECK1"), Qt::LeftButton);  // refraction off
    QTest::mouseClick(window.Control("CHECK2"), Qt::LeftButton);  // parallax off
    QCOMPARE(window.State("CHECK1"), 0.0f);
    QCOMPARE(window.State("CHECK2"), 0.0f);
    qobject_cast<QComboBox*>(window.Control("COMBO2"))->setCurrentIndex(0);  // "60"
    QTest::keyClicks(window.Control("EDIT29"), QString::fromStdString(output));
    QTest::mouseClick(window.Control("BUTTON3"), Qt::LeftButton);
    QVERIFY(platform.messages.empty());

    const std::string expected =
        qv::testing::ReadFile(std::string(QUORVEL_SOURCE_DIR) + "/examples/moon.txt");
    QVERIFY(!expected.empty());
    const std::string written = qv::testing::ReadFile(output);
    QCOMPARE(written, expected);

    QTest::mouseClick(window.Control("BUTTON3"), Qt::LeftButton);
    QCOMPARE(platform.messages.size(), std::size_t{1});
    QCOMPARE(platform.messages[0].caption, std::string("ALERT"));
    QCOMPARE(qv::testing::ReadFile(output), written);
    QVERIFY(!window.ended());
  }

  void referFileName() {
    qv::testing::FakePlatform& platform = *platform_;
    qv::QtMainWindow& window = *window_;
    Type(window, "EDIT29", "earlier.txt");
    QTest::mouseClick(window.Control("BUTTON4"), Qt::LeftButton);  // cancelled
    QCOMPARE(window.Text("EDIT29"), std::string("earlier.txt"));
    platform.dialog_answers.push_back("/tmp/chosen/star1231.txt");
    QTest::mouseClick(window.Control("BUTTON4"), Qt::LeftButton);
    QCOMPARE(window.Text("EDIT29"), std::string("/tmp/chosen/star1231.txt"));
    QCOMPARE(platform.save_dialogs.size(), std::size_t{2});
    QCOMPARE(platform.save_dialogs[1].title, std::string("Output-File name"));
  }
};

QUORVEL_QT_TEST_MAIN(OutputRunWindowTest)

#include "output_run_test.moc"
