#include "gui/qt_date_menu.h"

#include <QAction>
#include <QDate>
#include <QMenu>

#include <string>

#include "gui/qt_main_window.h"
#include "gui/qt_status_line.h"
#include "procedures/date_typing.h"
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
  TypeDate(static_cast<Form&>(form), year, month, day, [&form](std::string_view list, int index) {
    if (form.ended()) return;
    form.SetSelectedIndex(list, index);
    form.queue().Post(list, EventKind::kChange);  // a choice of the user raises its event
    form.dispatcher().RunPending(form);
  });
}

void TypeToday(QtMainWindow& form) {
  const QDate today = QDate::currentDate();
  TypeDate(form, today.year(), today.month(), today.day());
}

}  // namespace qv
