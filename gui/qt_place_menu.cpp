#include "gui/qt_place_menu.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>

#include "gui/qt_main_window.h"
#include "gui/qt_place_dialog.h"
#include "gui/qt_status_line.h"
#include "gui/qt_text.h"
#include "places/place_texts.h"
#include "procedures/home_place.h"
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
  menu->addSeparator();
  QAction* keep = menu->addAction("Save as H&ome Place");
  keep->setObjectName("SAVEHOME");
  QObject::connect(keep, &QAction::triggered, &form, [&form] { SaveHomePlace(form); });
  QAction* home = menu->addAction("&Home Place");
  home->setObjectName("HOMEPLACE");
  home->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  QObject::connect(home, &QAction::triggered, &form, [&form] { BringBackHomePlace(form); });
  QAction* open_with = menu->addAction("Open with the home place and today's date");
  open_with->setObjectName("OPENWITHHOME");
  open_with->setCheckable(true);
  open_with->setChecked(LoadHomeSettings().open_with_home);
  QObject::connect(open_with, &QAction::toggled, &form, [&form](bool on) { SetOpenWithHome(form, on); });
}

void RunPlaceDialog(QtMainWindow& form) {
  if (form.ended()) return;
  const KeepFloatingPointEnvironment keep;
  QtPlaceDialog dialog(form, form.window());
  if (dialog.exec() != QDialog::Accepted || !dialog.plan()) return;
  // Each box is set as typing sets it.
  ApplyPlaceFill(form, *dialog.plan());
  // The note of an offset change inside the run outlives the dialog.
  const std::string& note = dialog.plan()->note;
  ShowInStatusLine(&form, note.empty()
                              ? "Filled the place of view: " + FromUtf8(LocationBoxesOf(form).comment)
                              : FromUtf8(note));
}

void RunZoneDialog(QtMainWindow& form) {
  if (form.ended()) return;
  const KeepFloatingPointEnvironment keep;
  QtZoneDialog dialog(form, form.window());
  if (dialog.exec() != QDialog::Accepted || !dialog.plan()) return;
  ApplyPlaceFill(form, *dialog.plan());
  const std::string& note = dialog.plan()->note;
  const ZoneBoxTexts zone = LocationBoxesOf(form).zone;
  ShowInStatusLine(
      &form,
      note.empty()
          ? QString("Filled the time zone: %1 h %2 m").arg(FromUtf8(zone.hours), FromUtf8(zone.minutes))
          : FromUtf8(note));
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
  if (written) ShowInStatusLine(&form, "Saved the place of view to " + QString::fromStdString(path));
  if (problem.isEmpty()) return;
  QMessageBox box(QMessageBox::Information, "Save Location Data", problem, QMessageBox::Ok,
                  form.window());
  box.setObjectName("SAVELOCATIONBOX");
  box.exec();
}

namespace {

void Tell(QtMainWindow& form, const QString& text) {
  QMessageBox box(QMessageBox::Information, "Home Place", text, QMessageBox::Ok, form.window());
  box.setObjectName("HOMEPLACEBOX");
  box.exec();
}

}  // namespace

void SaveHomePlace(QtMainWindow& form) {
  if (form.ended()) return;
  const KeepFloatingPointEnvironment keep;
  ClearFaults();  // the zone's arithmetic sees no flag the menu left
  HomeSettings settings = LoadHomeSettings();
  settings.home = HomePlaceOf(form);
  std::string why;
  if (!SaveHomeSettings(settings, &why)) {
    Tell(form, "The home place cannot be kept: " + FromUtf8(why) + ".");
    return;
  }
  const QString zone = settings.home->zone.empty()
                           ? QString("the time zone %1 h %2 m")
                                 .arg(FromUtf8(settings.home->zone_boxes.hours),
                                      FromUtf8(settings.home->zone_boxes.minutes))
                           : "the zone " + FromUtf8(settings.home->zone);
  ShowInStatusLine(&form, "Saved the place of view as the home place, with " + zone);
}

bool TypeHomePlace(QtMainWindow& form, QString* why) {
  const KeepFloatingPointEnvironment keep;
  ClearFaults();
  const HomeSettings settings = LoadHomeSettings();
  if (!settings.home) {
    if (why) *why = "No home place is kept yet: Place > Save as Home Place keeps the place of view.";
    return false;
  }
  const PlaceFillPlanResult result = PlanHomePlaceFill(form, *settings.home);
  if (!result.plan) {
    if (why) *why = "The home place cannot be filled: " + FromUtf8(result.error) + ".";
    return false;
  }
  ApplyPlaceFill(form, *result.plan);  // each box typed, its change event raised as after typing
  ShowInStatusLine(&form, result.plan->note.empty()
                              ? "Filled the home place: " + FromUtf8(LocationBoxesOf(form).comment)
                              : FromUtf8(result.plan->note));
  return true;
}

void BringBackHomePlace(QtMainWindow& form) {
  if (form.ended()) return;
  QString why;
  if (!TypeHomePlace(form, &why) && !form.ended()) Tell(form, why);
}

void SetOpenWithHome(QtMainWindow& form, bool on) {
  const KeepFloatingPointEnvironment keep;
  HomeSettings settings = LoadHomeSettings();
  if (settings.open_with_home == on) return;
  settings.open_with_home = on;
  std::string why;
  if (!SaveHomeSettings(settings, &why)) Tell(form, "The choice cannot be kept: " + FromUtf8(why) + ".");
}

}  // namespace qv
