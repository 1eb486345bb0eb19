// The map's menu table (docs/ARCHITECTURE.md, "Menu action | Objects |
// Where") against the real menu bar: every menu and every action of it is
// named in the table by its object name, and every object the table names
// is in the bar.  A menu added without its line in the map fails here.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "gui/qt_main_window.h"
#include "gui/qt_menu_bar.h"
#include "tests/support/qt_test_main.h"

using namespace qv;

namespace {

// The object names of `menu`'s actions and of its submenus, all the way down.
void Collect(const QMenu* menu, QSet<QString>& names, QStringList& unnamed) {
  if (menu->objectName().isEmpty()) unnamed << menu->title();
  names.insert(menu->objectName());
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    if (action->menu()) {
      Collect(action->menu(), names, unnamed);
      continue;
    }
    if (action->objectName().isEmpty()) unnamed << action->text();
    names.insert(action->objectName());
  }
}

// The names in backticks of the Objects column of the map's menu table.
QSet<QString> MappedObjects(QString& problem) {
  QFile map(QStringLiteral(QUORVEL_SOURCE_DIR "/docs/ARCHITECTURE.md"));
  if (!map.open(QIODevice::ReadOnly)) {
    problem = "docs/ARCHITECTURE.md cannot be read";
    return {};
  }
  const QStringList lines = QString::fromUtf8(map.readAll()).split('\n');
  const int head = int(lines.indexOf("| Menu action | Objects | Where |"));
  if (head < 0) {
    problem = "the map has no menu table";
    return {};
  }
  QSet<QString> names;
  static const QRegularExpression ticked("`([^`]+)`");
  for (int i = head + 2; i < lines.size() && lines[i].startsWith('|'); ++i) {
    const QStringList cells = lines[i].split(" | ");
    if (cells.size() < 3) continue;
    for (const QRegularExpressionMatch& m : ticked.globalMatch(cells[1])) names.insert(m.captured(1));
  }
  return names;
}

}  // namespace

class MenuMapTest : public QObject {
  Q_OBJECT

 private slots:
  void menuTableNamesEveryMenuAndAction() {
    auto* form = new QtMainWindow;
    QtFramedWindow frame(form);
    QSet<QString> in_bar;
    QStringList unnamed;
    for (QAction* top : frame.menuBar()->actions())
      if (top->menu()) Collect(top->menu(), in_bar, unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable("without an object name: " + unnamed.join(", ")));
    QVERIFY(in_bar.size() > 10);
    QString problem;
    const QSet<QString> mapped = MappedObjects(problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QStringList missing = QSet<QString>(in_bar).subtract(mapped).values();
    QStringList stale = QSet<QString>(mapped).subtract(in_bar).values();
    missing.sort();
    stale.sort();
    QVERIFY2(missing.isEmpty(), qPrintable("not in the map's menu table: " + missing.join(", ")));
    QVERIFY2(stale.isEmpty(), qPrintable("in the map but not in the menu bar: " + stale.join(", ")));
  }
};

QUORVEL_QT_TEST_MAIN(MenuMapTest)
#include "menu_map_test.moc"
