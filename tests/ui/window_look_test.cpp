// The window on the desktop: where it opens on screens of different sizes and
// scale factors, that its text stays readable under a dark desktop palette,
// and its icon.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <memory>

#include "form/control_table.h"
#include "gui/qt_main_window.h"
#include "gui/qt_window_look.h"
#include "gui/qt_window_placement.h"
#include "runtime/numeric.h"
#include "tests/support/qt_test_main.h"

using namespace qv;

namespace {

// A dark desktop palette, as a dark desktop theme gives Qt: light text on
// dark grey faces and boxes.
QPalette DarkDesktopPalette() {
  QPalette dark;
  const QColor face(53, 53, 53), box(35, 35, 35), text(230, 230, 230);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    dark.setColor(group, QPalette::Window, face);
    dark.setColor(group, QPalette::Button, face);
    dark.setColor(group, QPalette::Base, box);
    dark.setColor(group, QPalette::AlternateBase, face);
    dark.setColor(group, QPalette::WindowText,
                  group == QPalette::Disabled ? QColor(127, 127, 127) : text);
    dark.setColor(group, QPalette::Text, group == QPalette::Disabled ? QColor(127, 127, 127) : text);
    dark.setColor(group, QPalette::ButtonText,
                  group == QPalette::Disabled ? QColor(127, 127, 127) : text);
    dark.setColor(group, QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(group, QPalette::HighlightedText, Qt::black);
    dark.setColor(group, QPalette::ToolTipBase, face);
    dark.setColor(group, QPalette::ToolTipText, text);
    dark.setColor(group, QPalette::PlaceholderText, QColor(127, 127, 127));
  }
  return dark;
}

}  // namespace

class WindowLookTest : public QObject {
  Q_OBJECT

 private slots:
  // The table's position is kept while the frame fits; otherwise the frame
  // moves the least that brings it inside the available area.
  void PlacementInsideTheAvailableArea_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("placed");
    // The table's window at 96 pixels per inch: 614 x 432 at (212, 293).
    const QRect table(212, 293, 614, 432);
    QTest::newRow("fits: kept") << table << QRect(0, 0, 1920, 1040) << QPoint(212, 293);
    QTest::newRow("fits exactly: kept") << table << QRect(212, 293, 614, 432) << QPoint(212, 293);
    // 1920 x 1080 at a scale factor of 2: 960 x 540 logical pixels, a panel
    // of 24 at the top.  The lower third (with "Output") would be off screen.
    QTest::newRow("scale 2, panel on top") << table << QRect(0, 24, 960, 516) << QPoint(212, 108);
    QTest::newRow("800 x 600") << table << QRect(0, 0, 800, 600) << QPoint(186, 168);
    QTest::newRow("dock on the left") << table << QRect(300, 0, 1620, 1080) << QPoint(300, 293);
    QTest::newRow("second screen to the right")
        << table << QRect(1920, 0, 1280, 1024) << QPoint(1920, 293);
    QTest::newRow("above the area") << QRect(212, -50, 614, 432) << QRect(0, 0, 1920, 1080)
                                    << QPoint(212, 0);
    // Larger than the area: the top-left corner (the title bar) stays on it.
    QTest::newRow("larger than the area") << table << QRect(0, 30, 600, 400) << QPoint(0, 30);
    QTest::newRow("wider only") << table << QRect(10, 0, 600, 1000) << QPoint(10, 293);
  }
  void PlacementInsideTheAvailableArea() {
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, placed);
    QCOMPARE(PlacedInside(frame, available), placed);
  }

  // A window and the frame the window manager adds (openbox at scale 2: 1
  // pixel each side, a title bar of 10 and a bottom edge of 3 logical
  // pixels): the whole frame inside the available area, the window no
  // smaller than it may be.
  void FittedWithItsFrame_data() {
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("fitted");
    const QMargins openbox(1, 10, 1, 3);
    const QSize minimum(500, 300);
    const QRect wide(0, 0, 960, 540);  // 1920 x 1080 at scale 2
    QTest::newRow("fits: kept") << QRect(200, 100, 600, 400) << openbox << minimum << wide
                                << QRect(200, 100, 600, 400);
    // The Sky Track window's 1120 x 820 on the screen at scale 2: without
    // the frame it would be 960 x 540, 13 pixels too tall with it.
    QTest::newRow("too large: the frame fills the area")
        << QRect(0, 0, 1120, 820) << openbox << minimum << wide << QRect(1, 10, 958, 527);
    QTest::newRow("no frame known") << QRect(0, 0, 1120, 820) << QMargins() << minimum << wide
                                    << QRect(0, 0, 960, 540);
    QTest::newRow("panel on top") << QRect(0, 0, 1120, 820) << openbox << minimum
                                  << QRect(0, 24, 960, 516) << QRect(1, 34, 958, 503);
    QTest::newRow("below the area: moved up")
        << QRect(100, 300, 800, 400) << openbox << minimum << wide << QRect(100, 137, 800, 400);
    QTest::newRow("smaller than its minimum: grown")
        << QRect(50, 50, 200, 100) << openbox << minimum << wide << QRect(50, 50, 500, 300);
    QTest::newRow("minimum larger than the area: the area")
        << QRect(0, 0, 1120, 820) << openbox << QSize(1000, 600) << wide << QRect(1, 10, 958, 527);
  }
  void FittedWithItsFrame() {
    QFETCH(QRect, client);
    QFETCH(QMargins, margins);
    QFETCH(QSize, minimum);
    QFETCH(QRect, available);
    QFETCH(QRect, fitted);
    QCOMPARE(FittedInside(client, margins, minimum, available), fitted);
    QVERIFY(available.contains(fitted.marginsAdded(margins)));
  }

  // The real window on the test's screen: its frame's box (the table's outer
  // size) lies inside the screen's available area.
  void WindowOpensInsideTheScreen() {
    QtMainWindow window;
    const QRect available = window.screen()->availableGeometry();
    const WindowSettings& settings = MainFormWindow();
    const QRect frame(window.pos(), QSize(qRound(settings.width * window.logicalDpiX() / 100.0),
                                          qRound(settings.height * window.logicalDpiY() / 100.0)));
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4 in %5x%6")
                                                       .arg(frame.x())
                                                       .arg(frame.y())
                                                       .arg(frame.width())
                                                       .arg(frame.height())
                                                       .arg(available.width())
                                                       .arg(available.height())));
    const QPoint table(qRound(settings.left * window.logicalDpiX() / 100.0),
                       qRound(settings.top * window.logicalDpiY() / 100.0));
    if (available.contains(QRect(table, frame.size()))) QCOMPARE(window.pos(), table);
  }

  void ContrastRatioOfKnownColours() {
    QCOMPARE(qRound(ContrastRatio(Qt::black, Qt::white) * 100), 2100);
    QCOMPARE(qRound(ContrastRatio(Qt::white, Qt::white) * 100), 100);
    // #767676 on white is the usual 4.5:1 threshold grey.
    QCOMPARE(qRound(ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white) * 100), 454);
    QCOMPARE(ContrastRatio(QColor(53, 53, 53), Qt::black), ContrastRatio(Qt::black, QColor(53, 53, 53)));
  }

  // Under a dark desktop palette every control's text, in every state
  // (active, inactive, disabled), stands out from its own background by at
  // least 4.5:1, and so do the items of the opened lists.
  void TextReadableUnderADarkPalette() {
    const QPalette before = QApplication::palette();
    QApplication::setPalette(DarkDesktopPalette());
    {
      QtMainWindow window;
      window.Control("EDIT1")->setEnabled(false);  // one of each state at least
      window.Control("BUTTON1")->setEnabled(false);
      int checked = 0;
      for (const ControlEntry& control : MainFormControls()) {
        QWidget* widget = window.Control(control.name);
        struct Pair {
          QPalette::ColorRole text, ground;
        };
        std::vector<Pair> pairs;
        const QPalette* colours = &widget->palette();
        if (qobject_cast<QLineEdit*>(widget)) {
          pairs = {{QPalette::Text, QPalette::Base},
                   {QPalette::HighlightedText, QPalette::Highlight},
                   {QPalette::PlaceholderText, QPalette::Base}};
        } else if (qobject_cast<QPushButton*>(widget)) {
          pairs = {{QPalette::ButtonText, QPalette::Button}};
        } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
          pairs = {{QPalette::ButtonText, QPalette::Button}, {QPalette::Text, QPalette::Base}};
          const QPalette& view = list->view()->palette();
          for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            QVERIFY2(ContrastRatio(view.color(group, QPalette::Text),
                                   view.color(group, QPalette::Base)) >= 4.5,
                     control.name);
            QVERIFY2(ContrastRatio(view.color(group, QPalette::HighlightedText),
                                   view.color(group, QPalette::Highlight)) >= 4.5,
                     control.name);
          }
        } else {
          // Labels, radio buttons and check boxes draw on the window's ground.
          QVERIFY(qobject_cast<QLabel*>(widget) || qobject_cast<QRadioButton*>(widget) ||
                  qobject_cast<QCheckBox*>(widget));
          pairs = {{QPalette::WindowText, QPalette::Window}};
          colours = &widget->palette();
          QCOMPARE(window.palette().color(QPalette::Window), widget->palette().color(QPalette::Window));
        }
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
          for (const Pair& pair : pairs) {
            const double ratio =
                ContrastRatio(colours->color(group, pair.text), colours->color(group, pair.ground));
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 group %2 role %3 on %4: %5:1")
                                                  .arg(control.name)
                                                  .arg(int(group))
                                                  .arg(int(pair.text))
                                                  .arg(int(pair.ground))
                                                  .arg(ratio, 0, 'f', 2)));
            ++checked;
          }
      }
      QVERIFY(checked > 106 * 3);
    }
    QApplication::setPalette(before);
  }

  // The window's icon has the 32-pixel picture and the renderings of the
  // scalable icon.
  void IconAtEverySize() {
    QtMainWindow window;
    const QList<QSize> sizes = window.windowIcon().availableSizes();
    for (int size : {32, 48, 64, 128, 256}) {
      QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
      QCOMPARE(window.windowIcon().pixmap(QSize(size, size)).size(), QSize(size, size));
    }
  }
};

QUORVEL_QT_TEST_MAIN(WindowLookTest)

#include "window_look_test.moc"
