#include "gui/qt_date_menu.h"

#include <QAction>
#include <QDate>
#include <QMenu>

#include <string>

#include "gui/qt_main_window.h"
#include "gui/qt_status_line.h"
#include "runtime/numeric.h"

namespace qv {

void AddDateMenu(QMenuBar* bar, QtMainWindow& form) {
  QMenu* menu = bar->addMenu("&Date");
  menu->setObjectName("DATEMENU");
  QAction* today = menu->addAction("&Today");
  today->setObjectName("TODAY");
  QObject::connect(today, &QAction::triggered, &form, [&form] {
    TypeToday(form);
    if (!form.ended())
      ShowInStatusLine(&form,
                       QString("The Date is today, %1").arg(QDate::currentDate().toString(Qt::ISODate)));
  });
}

void TypeDate(QtMainWindow& form, int year, int month, int day) {
  if (form.ended()) return;
  const KeepFloatingPointEnvironment keep;
  // The order of typing: the year, the month, the day; each change event
  // relabels the four dates from what the row holds then, the last one from
  // the whole new date.
  form.SetText("EDIT32", std::to_string(year));
  if (form.ended()) return;
  form.SetSelectedIndex("COMBO1", month - 1);
  form.queue().Post("COMBO1", EventKind::kChange);  // a choice of the user raises its event
  form.dispatcher().RunPending(form);
  if (form.ended()) return;
  form.SetText("EDIT33", std::to_string(day));
}

void TypeToday(QtMainWindow& form) {
  const QDate today = QDate::currentDate();
  TypeDate(form, today.year(), today.month(), today.day());
}

}  // namespace qv
