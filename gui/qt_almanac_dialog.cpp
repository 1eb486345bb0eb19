#include "gui/qt_almanac_dialog.h"

#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include "almanac/star_catalogue.h"
#include "form/form.h"
#include "gui/qt_text.h"

namespace qv {

QtAlmanacDialog::QtAlmanacDialog(const Form& form, QWidget* parent)
    : QDialog(parent), form_(form), kind_(TargetKindOf(form)) {
  setWindowTitle("Fill the Rows");
  setObjectName("ALMANACDIALOG");
  auto* layout = new QVBoxLayout(this);
  auto* body = new QFormLayout;
  layout->addLayout(body);

  switch (kind_) {
    case TargetKind::kMoon:
    case TargetKind::kSun:
      body->addRow("Body:", new QLabel(kind_ == TargetKind::kMoon ? "the Moon" : "the Sun", this));
      break;
    case TargetKind::kPlanet: {
      planets_ = new QComboBox(this);
      for (almanac::Body planet : almanac::Planets())
        planets_->addItem(QString::fromUtf8(almanac::BodyName(planet).data()));
      planets_->setCurrentText("Mars");
      auto* label = new QLabel("&Planet:", this);
      label->setBuddy(planets_);
      body->addRow(label, planets_);
      connect(planets_, &QComboBox::currentIndexChanged, this, &QtAlmanacDialog::Update);
      break;
    }
    case TargetKind::kFixedStar: {
      by_name_ = new QRadioButton("Star by &name:", this);
      by_coordinates_ = new QRadioButton("By c&oordinates:", this);
      by_name_->setChecked(true);
      star_name_ = new QLineEdit(this);
      star_name_->setPlaceholderText("Sirius, Vega, alCMa ...");
      QStringList names;
      for (const almanac::CatalogueEntry& entry : almanac::StarCatalogue())
        names << FromUtf8(entry.name);
      auto* completer = new QCompleter(names, star_name_);
      completer->setCaseSensitivity(Qt::CaseInsensitive);
      completer->setFilterMode(Qt::MatchContains);
      star_name_->setCompleter(completer);
      coordinates_ = new QLineEdit(this);
      coordinates_->setPlaceholderText("06:45:08.917 -16:42:58.02 [PMRA PMDEC mas/yr]");
      coordinates_->setToolTip(
          "ICRS right ascension and declination at J2000, then optionally the proper motions in mas/yr "
          "(the one in right ascension times cos dec)");
      body->addRow(by_name_, star_name_);
      body->addRow(by_coordinates_, coordinates_);
      connect(star_name_, &QLineEdit::textChanged, this, [this] {
        if (!star_name_->text().isEmpty()) by_name_->setChecked(true);
        Update();
      });
      connect(coordinates_, &QLineEdit::textChanged, this, [this] {
        if (!coordinates_->text().isEmpty()) by_coordinates_->setChecked(true);
        Update();
      });
      connect(by_name_, &QRadioButton::toggled, this, &QtAlmanacDialog::Update);
      break;
    }
  }

  rows_ = new QTableWidget(4, 6, this);
  rows_->setObjectName("ALMANACROWS");
  rows_->setAccessibleName("Rows to be filled");
  rows_->setAccessibleDescription(
      "Each of the four tabulated dates with the texts the fill will type into its row");
  const bool km = kind_ == TargetKind::kMoon;
  rows_->setHorizontalHeaderLabels({"Date", "h", "m", "degree", "arcm", km ? "km" : "AU"});
  rows_->verticalHeader()->hide();
  rows_->setColumnHidden(5, kind_ == TargetKind::kFixedStar);  // a star has no distance
  rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  rows_->setFocusPolicy(Qt::NoFocus);
  rows_->setSelectionMode(QAbstractItemView::NoSelection);
  layout->addWidget(rows_);
  radius_ = new QLabel(this);
  layout->addWidget(radius_);
  message_ = new QLabel(this);
  message_->setWordWrap(true);
  layout->addWidget(message_);

  buttons_ = new QDialogButtonBox(this);
  QPushButton* fill = buttons_->addButton("&Fill", QDialogButtonBox::AcceptRole);
  buttons_->addButton(QDialogButtonBox::Cancel);
  fill->setDefault(true);
  connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
    if (plan_) accept();
  });
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons_);

  // Wide enough for the longest rows (a row that shows all five texts).
  rows_->setMinimumWidth(0);
  Update();
}

QPushButton* QtAlmanacDialog::fill_button() const {
  // Found by role, since Fill is the only button added with AcceptRole; Cancel has the reject
  // role.
  for (QAbstractButton* button : buttons_->buttons())
    if (buttons_->buttonRole(button) == QDialogButtonBox::AcceptRole)
      return qobject_cast<QPushButton*>(button);
  return nullptr;
}

// With a plan, message_ shows the plan's note, which is no refusal, hence the test.
QString QtAlmanacDialog::refusal() const { return plan_ ? QString() : message_->text(); }

// Returns nothing and sets `why` when the input names no body. On success `why` is left untouched.
std::optional<FillBody> QtAlmanacDialog::ChosenBody(QString& why) const {
  FillBody body;
  switch (kind_) {
    // The Moon is the body a default FillBody stands for, so no field is set.
    case TargetKind::kMoon: return body;
    case TargetKind::kSun: body.kind = FillBody::Kind::kSun; return body;
    case TargetKind::kPlanet: {
      body.kind = FillBody::Kind::kPlanet;
      // currentIndex() is -1 when nothing is chosen; max() turns that into the first planet, where
      // the cast alone would give a huge index.
      body.planet = almanac::Planets()[static_cast<std::size_t>(std::max(0, planets_->currentIndex()))];
      return body;
    }
    case TargetKind::kFixedStar:
      if (by_name_->isChecked()) {
        const almanac::CatalogueEntry* entry =
            almanac::FindCatalogueStar(star_name_->text().toStdString());
        if (!entry) {
          why = star_name_->text().trimmed().isEmpty() ? "Type a star's name."
                                                       : "No such star in the catalogue.";
          return std::nullopt;
        }
        body.kind = FillBody::Kind::kNamedStar;
        // The catalogue's own name is stored, not the text as typed.
        body.star_name = entry->name;
        return body;
      } else {
        std::string reason;
        const std::optional<almanac::CatalogueStar> star =
            ParseStarCoordinates(coordinates_->text().toStdString(), &reason);
        if (!star) {
          // The parser's reason comes without a full stop, so one is added to match the other
          // messages.
          why = FromUtf8(reason) + ".";
          return std::nullopt;
        }
        body.kind = FillBody::Kind::kCatalogueStar;
        body.star = *star;
        return body;
      }
  }
  return std::nullopt;
}

void QtAlmanacDialog::Update() {
  plan_.reset();
  QString why;
  const std::optional<FillBody> body = ChosenBody(why);
  FillPlanResult result;
  if (body) {
    result = PlanFill(form_, *body);
    if (result.plan) {
      plan_ = std::move(result.plan);
      body_ = *body;
    } else
      why = FromUtf8(result.error);
  }
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 6; ++column) {
      QString text;
      if (plan_) {
        const FillDate& date = plan_->dates[row];
        const std::optional<RowTexts>& texts = plan_->rows[row];
        if (column == 0)
          text = FromUtf8(date.label) + (texts ? "" : "  (not filled)");
        else if (texts) {
          const std::string* cells[] = {&texts->ra_hours, &texts->ra_minutes, &texts->dec_degrees,
                                        &texts->dec_minutes, &texts->distance};
          text = FromUtf8(*cells[column - 1]);
        }
      }
      auto* item = new QTableWidgetItem(text);
      if (column > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      rows_->setItem(row, column, item);
    }
  }
  // The whole table in view, without scrolling.
  rows_->resizeColumnsToContents();
  rows_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rows_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const int frame = 2 * rows_->frameWidth();
  rows_->setMinimumWidth(rows_->horizontalHeader()->length() + frame);
  rows_->setFixedHeight(rows_->horizontalHeader()->height() + rows_->verticalHeader()->length() + frame);
  radius_->setText(plan_ && plan_->radius ? "Radius: " + FromUtf8(*plan_->radius) + " km" : QString());
  radius_->setVisible(plan_ && plan_->radius);
  message_->setText(plan_ ? FromUtf8(plan_->note) : why);
  if (QPushButton* fill = fill_button()) fill->setEnabled(plan_.has_value());
}

}  // namespace qv
