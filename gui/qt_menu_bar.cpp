#include "gui/qt_menu_bar.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QtGlobal>

#include "almanac/almanac.h"
#include "gui/qt_almanac_dialog.h"
#include "gui/qt_date_menu.h"
#include "gui/qt_main_window.h"
#include "gui/qt_form_menu.h"
#include "gui/qt_place_menu.h"
#include "gui/qt_program_procedures.h"
#include "gui/qt_window_placement.h"
#include "gui/qt_sky_track_window.h"
#include "gui/qt_status_line.h"
#include "gui/qt_tonight_window.h"
#include "gui/qt_text.h"
#include "procedures/almanac_fill.h"
#include "runtime/numeric.h"
#include "runtime/program_info.h"

namespace qv {
namespace {

void AddAlmanacMenu(QMenuBar* bar, QtMainWindow& form) {
  QMenu* menu = bar->addMenu("&Almanac");
  menu->setObjectName("ALMANACMENU");
  QAction* fill = menu->addAction("&Fill the Rows...");
  fill->setObjectName("FILLROWS");
  QObject::connect(fill, &QAction::triggered, &form, [&form] { RunFillDialog(form); });
}

void AddHelpMenu(QMenuBar* bar, QWidget* parent) {
  QMenu* menu = bar->addMenu("&Help");
  menu->setObjectName("HELPMENU");
  QAction* about = menu->addAction("&About quorvel");
  about->setObjectName("ABOUT");
  QObject::connect(about, &QAction::triggered, parent, [parent] { ShowAbout(parent); });
}

}  // namespace

QMenuBar* BuildMenuBar(QtMainWindow& form, QWidget* parent) {
  auto* bar = new QMenuBar(parent);
  bar->setObjectName("MENUBAR");
  AddFileMenu(bar, form);  // gui/qt_form_menu.cpp
  AddAlmanacMenu(bar, form);
  AddPlaceMenu(bar, form);  // gui/qt_place_menu.cpp
  AddDateMenu(bar, form);   // gui/qt_date_menu.cpp
  AddViewMenu(bar, parent);
  AddPlanMenu(bar, form, parent);  // gui/qt_tonight_window.cpp
  AddHelpMenu(bar, parent);
  return bar;
}

void RunFillDialog(QtMainWindow& form) {
  if (form.ended()) return;
  // The dialog's event loop and the ephemeris arithmetic run outside any
  // event procedure; the floating-point state they leave is put back.
  const KeepFloatingPointEnvironment keep;
  QtAlmanacDialog dialog(form, form.window());
  if (dialog.exec() != QDialog::Accepted || !dialog.plan()) return;
  // Each box is set as typing sets it: its change event is raised (and, with
  // no procedure running, dispatched) just as after typing.
  ApplyFill(form, *dialog.plan());
  // Kept for the status line (rows no longer of the Date) and the next
  // run's track (the body's name).
  LastFill() = RecordFill(form, dialog.body(), *dialog.plan());
  emit form.dispatched();
}

QString AboutText() {
  return QString(
             "quorvel %1\n"
             "The place of a body in the local sky from four tabulated positions.\n\n"
             "Libraries: Qt %2, %3 (data: %4), %5.\n\n"
             "quorvel is free software: you can redistribute it and/or modify it under the terms of "
             "the GNU General Public License as published by the Free Software Foundation, either "
             "version 3 of the License, or (at your option) any later version "
             "(GPL-3.0-or-later). It is distributed WITHOUT ANY WARRANTY.\n"
             "Swiss Ephemeris is used under the GNU Affero General Public License, version 3 "
             "(AGPL-3.0); ERFA under its BSD 3-clause licence; Qt under the LGPL-3.0.\n\n"
             "Places: GeoNames (https://www.geonames.org/), CC BY 4.0, through libgeonames; "
             "time zones: the IANA time-zone database, through the date/tz library.")
      .arg(FromUtf8(ProgramVersion()), qVersion(),
           QString::fromStdString(almanac::SwissEphemerisVersion()), almanac::EphemerisDataFolder(),
           QString::fromStdString(almanac::ErfaVersion()));
}

void ShowAbout(QWidget* parent) {
  const KeepFloatingPointEnvironment keep;
  QMessageBox box(QMessageBox::Information, "About quorvel", AboutText(), QMessageBox::Ok, parent);
  box.setObjectName("ABOUTBOX");
  box.exec();
}

QtFramedWindow::QtFramedWindow(QtMainWindow* form) : QMainWindow(nullptr), form_(form) {
  const QPoint position = form->pos();
  const QSize client = form->size();
  setWindowTitle(form->windowTitle());
  setWindowIcon(form->windowIcon());
  setCentralWidget(form);
  QMenuBar* bar = BuildMenuBar(*form, this);
  setMenuBar(bar);
  // The status line under the form adds its height too.
  const int bar_height = bar->sizeHint().height() + AddStatusLine(this, *form);
  resize(client.width(), client.height() + bar_height);
  // The form was placed inside the screen's available area; the menu bar
  // makes the frame taller, so the place is checked again for that height.
  QRect frame = form->TableFrame();
  frame.moveTopLeft(position);
  frame.setHeight(frame.height() + bar_height);
  QScreen* shown_on = form->screen();
  move(shown_on ? PlacedInside(frame, shown_on->availableGeometry()) : position);
}

}  // namespace qv
