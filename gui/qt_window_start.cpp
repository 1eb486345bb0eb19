#include "gui/qt_window_start.h"

#include <QMessageBox>
#include <QPushButton>

#include <string>

#include "gui/qt_date_menu.h"
#include "gui/qt_form_menu.h"
#include "gui/qt_main_window.h"
#include "gui/qt_place_menu.h"
#include "gui/qt_status_line.h"
#include "gui/qt_text.h"
#include "procedures/home_place.h"
#include "batch/last_session.h"
#include "runtime/numeric.h"

namespace qv {

void OpenAsChosen(QtMainWindow& form) {
  if (form.ended() || !LoadHomeSettings().open_with_home) return;
  TypeToday(form);
  if (!form.ended()) TypeHomePlace(form);
}

void OfferLastSession(QtMainWindow& form) {
  if (form.ended()) return;
  const KeepFloatingPointEnvironment keep;
  MoveOldSessionFiles();
  const std::optional<LastSession> session = PendingLastSession();
  if (!session) return;
  QMessageBox box(QMessageBox::Question, "quorvel", FromUtf8(LastSessionText(*session)),
                  QMessageBox::NoButton, form.window());
  box.setObjectName("LASTSESSIONBOX");
  box.setInformativeText(
      "Its form, as the failing action found it, is kept in " + FromUtf8(session->form_path) +
      ".\nRestore brings it back into the window, Discard removes it, Later asks again at the next "
      "start.");
  QPushButton* restore = box.addButton("&Restore", QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton("&Discard", QMessageBox::DestructiveRole);
  QPushButton* later = box.addButton("&Later", QMessageBox::RejectRole);
  restore->setObjectName("RESTORE");
  discard->setObjectName("DISCARD");
  later->setObjectName("LATER");
  box.setDefaultButton(restore);
  box.setEscapeButton(later);
  box.exec();
  if (form.ended()) return;
  if (box.clickedButton() == discard) {
    if (EndLastSessionOffer(*session)) ShowInStatusLine(&form, "Discarded the form of the last session");
    return;
  }
  if (box.clickedButton() != restore) return;
  bool played = false;
  const std::string told = PlayFormFile(form, session->form_path, &played);
  if (form.ended()) return;
  if (played) EndLastSessionOffer(*session);
  if (!told.empty()) {
    QMessageBox refused(QMessageBox::Information, "Restore", FromUtf8(told), QMessageBox::Ok,
                        form.window());
    refused.setObjectName("FORMFILEBOX");
    refused.exec();
  }
  if (played)
    ShowInStatusLine(&form,
                     "Restored the form of the last session from " + FromUtf8(session->form_path));
}

}  // namespace qv
