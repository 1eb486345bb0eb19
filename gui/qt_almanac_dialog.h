// "Fill the Rows": the body (the Moon or the Sun as the target kind says, a
// planet from a list, a catalogue star by name or by coordinates), the four
// dates and the rows exactly as they will be typed, and Fill / Cancel.  The
// dialog only shows; the caller types the plan when the user chooses Fill.
#pragma once

#include <QDialog>

#include <optional>

#include "procedures/almanac_fill.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace qv {

class Form;

class QtAlmanacDialog : public QDialog {
  Q_OBJECT

 public:
  QtAlmanacDialog(const Form& form, QWidget* parent);

  // The rows for the body chosen now; nothing while the fill is refused.
  const std::optional<FillPlan>& plan() const { return plan_; }
  // The body of plan() (meaningful while there is a plan).
  const FillBody& body() const { return body_; }
  // Why the fill is refused ("" when it is not).
  QString refusal() const;

  // The inputs, for the keyboard and for tests (nullptr where the target
  // kind has no such input).
  QComboBox* planet_list() const { return planets_; }
  QRadioButton* by_name() const { return by_name_; }
  QRadioButton* by_coordinates() const { return by_coordinates_; }
  QLineEdit* star_name() const { return star_name_; }
  QLineEdit* coordinates() const { return coordinates_; }
  QTableWidget* rows() const { return rows_; }
  QPushButton* fill_button() const;

 private:
  void Update();
  std::optional<FillBody> ChosenBody(QString& why) const;

  const Form& form_;
  TargetKind kind_;
  QComboBox* planets_ = nullptr;
  QRadioButton* by_name_ = nullptr;
  QRadioButton* by_coordinates_ = nullptr;
  QLineEdit* star_name_ = nullptr;
  QLineEdit* coordinates_ = nullptr;
  QTableWidget* rows_ = nullptr;
  QLabel* radius_ = nullptr;
  QLabel* message_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  std::optional<FillPlan> plan_;
  FillBody body_;
};

}  // namespace qv
