// "Place > Choose a Place..." and "Place > Time Zone...": a search of the
// gazetteer as the user types (the most populous places first; name, region,
// country, population, zone and its offset on the Date), and an IANA time
// zone by name, each with Fill and Cancel.  The dialogs only show; the caller
// types the plan when the user chooses Fill.
#pragma once

#include <QDialog>

#include <optional>
#include <vector>

#include "places/gazetteer.h"
#include "procedures/place_fill.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qv {

class Form;

// What the place dialog says when nothing fits `typed`: "No place found whose
// name or a word of it begins with "xyzzy"." (with the qualifier after a
// comma: ... begins with "San Francisco" in "Narnia".).
QString NotFoundText(const QString& typed);

class QtPlaceDialog : public QDialog {
  Q_OBJECT

 public:
  QtPlaceDialog(const Form& form, QWidget* parent);

  // The boxes for the place chosen now; nothing while none is or it is refused.
  const std::optional<PlaceFillPlan>& plan() const { return plan_; }
  QString message() const;

  QLineEdit* search() const { return search_; }
  QTableWidget* places() const { return places_; }
  QPushButton* fill_button() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Search();
  void Choose();

  const Form& form_;
  std::optional<RunSpan> run_;
  QLineEdit* search_ = nullptr;
  QTableWidget* places_ = nullptr;
  QLabel* message_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  std::vector<Place> found_;
  std::optional<PlaceFillPlan> plan_;
};

class QtZoneDialog : public QDialog {
  Q_OBJECT

 public:
  QtZoneDialog(const Form& form, QWidget* parent);

  const std::optional<PlaceFillPlan>& plan() const { return plan_; }
  QString message() const;

  QLineEdit* zone() const { return zone_; }
  QPushButton* fill_button() const;

 private:
  void Update();

  const Form& form_;
  QLineEdit* zone_ = nullptr;
  QLabel* message_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  std::optional<PlaceFillPlan> plan_;
};

}  // namespace qv
