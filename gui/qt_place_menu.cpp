#include "gui/qt_place_menu.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>

#include "gui/qt_main_window.h"
#include "gui/qt_place_dialog.h"
#include "places/place_texts.h"
#include "procedures/place_fill.h"
#include "runtime/numeric.h"
#include "runtime/user_file_write.h"

namespace qv {

void AddPlaceMenu(QMenuBar* bar, QtMainWindow& form) {
  QMenu* menu = bar->addMenu("&Place");
  menu->setObjectName("PLACEMENU");
  QAction* choose = menu->addAction("&Choose a Place...");
  choose->setObjectName("CHOOSEPLACE");
  QObject::connect(choose, &QAction::triggered, &form, [&form] { RunPlaceDialog(form); });
  QAction* zone = menu->addAction("&Time Zone...");
  zone->setObjectName("TIMEZONE");
  QObject::connect(zone, &QAction::triggered, &form, [&form] { RunZoneDialog(form); });
  QAction* save = menu->addAction("&Save as Location File...");
  save->setObjectName("SAVELOCATION");
  QObject::connect(save, &QAction::triggered, &form, [&form] { SaveLocationFile(form); });
}

void RunPlaceDialog(QtMainWindow& form) {
  if (form.ended()) return;
  const KeepFloatingPointEnvironment keep;
  QtPlaceDialog dialog(form, form.window());
  if (dialog.exec() != QDialog::Accepted || !dialog.plan()) return;
  // Each box is set as typing sets it.
  ApplyPlaceFill(form, *dialog.plan());
}

void RunZoneDialog(QtMainWindow& form) {
  if (form.ended()) return;
  const KeepFloatingPointEnvironment keep;
  QtZoneDialog dialog(form, form.window());
  if (dialog.exec() != QDialog::Accepted || !dialog.plan()) return;
  ApplyPlaceFill(form, *dialog.plan());
}

void SaveLocationFile(QtMainWindow& form) {
  if (form.ended()) return;
  const KeepFloatingPointEnvironment keep;
  FileDialogOptions options;
  options.title = "Save Location Data";
  options.initial_name = "place.ini";
  options.filter_label = "Location Data(*.ini)";
  options.filter_pattern = "*.ini";
  options.confirm_overwrite = true;
  const std::string path = form.platform().SaveFileDialog(options);
  if (path == kCancelMarker) return;
  ClearFaults();  // the conversion's checked stores see no flag the menu or the dialog left
  const LocationFileText file = LocationFileFor(LocationBoxesOf(form));
  const UserFileWritten written = WriteUserFile(path, file.text);
  QString problem;
  if (!written)
    problem = QString("The location file is not saved: %1: %2.")
                  .arg(QString::fromStdString(path), QString::fromStdString(written.reason));
  else if (!file.note.empty())
    problem = QString("The location file is written, but loading it gives other texts: %1.")
                  .arg(QString::fromStdString(file.note));
  if (problem.isEmpty()) return;
  QMessageBox box(QMessageBox::Information, "Save Location Data", problem, QMessageBox::Ok,
                  form.window());
  box.setObjectName("SAVELOCATIONBOX");
  box.exec();
}

}  // namespace qv
