#include "gui/qt_place_dialog.h"

#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include "form/form.h"
#include "gui/qt_text.h"
#include "places/place_texts.h"
#include "places/time_zone.h"
#include "runtime/numeric.h"

namespace qv {
namespace {

// The places listed for one search; more would only scroll.
constexpr std::size_t kListed = 200;

// Finds the button by its role, so neither dialog keeps a pointer to Fill. The result is null when
// the box has no such button, which is why callers test it before use.
QPushButton* AcceptButton(QDialogButtonBox* buttons) {
  for (QAbstractButton* button : buttons->buttons())
    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
      return qobject_cast<QPushButton*>(button);
  return nullptr;
}

// Connects only the rejecting side. Each dialog connects `accepted` itself, because acceptance
// depends on its own plan_.
QDialogButtonBox* FillAndCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(dialog);
  QPushButton* fill = buttons->addButton("&Fill", QDialogButtonBox::AcceptRole);
  // As the default button, Fill is clicked by Enter in the text box; while it is disabled, Enter
  // accepts nothing.
  fill->setDefault(true);
  fill->setAccessibleName("Fill the place of view");
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setAccessibleName("Cancel");
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

QString NotFoundText(const QString& typed) {
  const std::string text = typed.toStdString();
  const PlaceQuery query = SplitPlaceQuery(text);
  if (query.name.empty()) return "Type the beginning of a name.";
  QString said = QString("No place found whose name or a word of it begins with \"%1\"")
                     .arg(FromUtf8(std::string(query.name)));
  if (!query.qualifier.empty())
    said += QString(" in \"%1\"").arg(FromUtf8(std::string(query.qualifier)));
  return said + ".";
}

QtPlaceDialog::QtPlaceDialog(const Form& form, QWidget* parent) : QDialog(parent), form_(form) {
  setWindowTitle("Choose a Place");
  setObjectName("PLACEDIALOG");
  const KeepFloatingPointEnvironment keep;
  std::string why;
  run_ = RunSpanOf(form_, &why);
  // The gazetteer's index is built at its first use (about a third of a
  // second, once per program): here, before the first keystroke.
  PlaceCount();

  auto* layout = new QVBoxLayout(this);
  auto* row = new QFormLayout;
  layout->addLayout(row);
  search_ = new QLineEdit(this);
  search_->setObjectName("PLACESEARCH");
  search_->setPlaceholderText(
      "The beginning of a name or a word of it: Munich, San Francisco, Argentina ...");
  search_->setAccessibleName("Place name");
  search_->setAccessibleDescription(
      "Places whose name or a word of it begins so are listed below, the most populous first; "
      "a region, country or country code after a comma picks among them");
  auto* label = new QLabel("&Place:", this);
  label->setBuddy(search_);
  row->addRow(label, search_);

  places_ = new QTableWidget(0, 6, this);
  places_->setObjectName("PLACELIST");
  places_->setAccessibleName("Places found");
  places_->setHorizontalHeaderLabels(
      {"Name", "Region", "Country", "Population", "Zone", "Offset on the Date"});
  places_->verticalHeader()->hide();
  places_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  places_->setSelectionBehavior(QAbstractItemView::SelectRows);
  places_->setSelectionMode(QAbstractItemView::SingleSelection);
  places_->setTabKeyNavigation(false);
  // The name, region and country share what the other columns leave (a long
  // text elided, whole in its tooltip), so the offset is always in view.
  QHeaderView* header = places_->horizontalHeader();
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(60);
  // The last three are sized to their contents once a list is filled (a
  // section in ResizeToContents mode measures the whole list again for each
  // cell set: a keystroke took a third of a second).
  for (int column = 0; column < 6; ++column)
    header->setSectionResizeMode(column, column < 3 ? QHeaderView::Stretch : QHeaderView::Interactive);
  places_->setWordWrap(false);
  places_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  places_->setTextElideMode(Qt::ElideRight);
  places_->setMinimumSize(760, 260);
  layout->addWidget(places_);

  message_ = new QLabel(this);
  message_->setObjectName("PLACEMESSAGE");
  message_->setWordWrap(true);
  layout->addWidget(message_);
  if (!run_) message_->setText(FromUtf8(why));

  buttons_ = FillAndCancel(this);
  connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
    if (plan_) accept();
  });
  layout->addWidget(buttons_);

  connect(search_, &QLineEdit::textChanged, this, &QtPlaceDialog::Search);
  connect(places_, &QTableWidget::itemSelectionChanged, this, &QtPlaceDialog::Choose);
  connect(places_, &QTableWidget::cellDoubleClicked, this, [this] {
    if (plan_) accept();
  });
  // Up and Down in the search box move through the list.
  search_->installEventFilter(this);
  search_->setFocus();
  Search();
}

QPushButton* QtPlaceDialog::fill_button() const { return AcceptButton(buttons_); }

QString QtPlaceDialog::message() const { return message_->text(); }

bool QtPlaceDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Down || key == Qt::Key_Up) && places_->rowCount() > 0) {
      const int current = places_->currentRow();
      // Clamping stops at the ends instead of wrapping: with 5 rows, Down on row 4 gives 5 and is
      // cut to 4. With no current row (-1), Down gives 0, and Up gives -2, which is raised to 0.
      const int next = std::clamp(current + (key == Qt::Key_Down ? 1 : -1), 0, places_->rowCount() - 1);
      places_->selectRow(next);
      // The key is consumed here, and the focus stays in the search box so that typing can go on.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void QtPlaceDialog::Search() {
  const KeepFloatingPointEnvironment keep;
  found_ = SearchPlaces(search_->text().toStdString(), kListed);
  places_->blockSignals(true);
  places_->clearContents();
  places_->setRowCount(static_cast<int>(found_.size()));
  const QLocale locale;
  for (int row = 0; row < static_cast<int>(found_.size()); ++row) {
    const Place& place = found_[static_cast<std::size_t>(row)];
    QString offset;
    if (run_)
      if (const std::optional<ZoneState> zone = ZoneAt(place.zone, run_->begins))
        offset = FromUtf8(OffsetText(zone->offset_seconds)) + (zone->daylight_saving ? " (summer)" : "");
    const QString cells[] = {FromUtf8(place.name),    FromUtf8(place.region),
                             FromUtf8(place.country), locale.toString(place.population),
                             FromUtf8(place.zone),    offset};
    for (int column = 0; column < 6; ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      if (column < 3) item->setToolTip(cells[column]);
      if (column == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      places_->setItem(row, column, item);
    }
  }
  for (int column = 3; column < 6; ++column) places_->resizeColumnToContents(column);
  places_->blockSignals(false);
  if (!found_.empty()) {
    places_->selectRow(0);
  } else {
    plan_.reset();
    if (QPushButton* fill = fill_button()) fill->setEnabled(false);
    if (run_) message_->setText(NotFoundText(search_->text()));
  }
  Choose();
}

void QtPlaceDialog::Choose() {
  const KeepFloatingPointEnvironment keep;
  // Dropped first, so a failed attempt cannot leave the previous place's plan behind an enabled
  // button.
  plan_.reset();
  const int row = places_->currentRow();
  if (run_ && row >= 0 && row < static_cast<int>(found_.size())) {
    const PlaceFillPlanResult result = PlanPlaceFill(form_, found_[static_cast<std::size_t>(row)]);
    if (result.plan) {
      plan_ = result.plan;
      const auto& b = plan_->boxes;  // EDIT23 to EDIT26, EDIT30, EDIT31, EDIT28
      // All seven values go into one arg call, which replaces the markers in a single pass; a
      // percent sign inside a value is not taken for a marker.
      const QString shown =
          QString("Longitude %1 degree %2 arcm, Latitude %3 degree %4 arcm, Time Zone %5 h %6 m\n%7")
              .arg(FromUtf8(b[0].second), FromUtf8(b[1].second), FromUtf8(b[2].second),
                   FromUtf8(b[3].second), FromUtf8(b[4].second), FromUtf8(b[5].second),
                   FromUtf8(b[6].second));
      message_->setText(shown + (plan_->note.empty() ? "" : "\n" + FromUtf8(plan_->note)));
    } else {
      message_->setText(FromUtf8(result.error));
    }
  }
  if (QPushButton* fill = fill_button()) fill->setEnabled(plan_.has_value());
}

QtZoneDialog::QtZoneDialog(const Form& form, QWidget* parent) : QDialog(parent), form_(form) {
  setWindowTitle("Time Zone");
  setObjectName("ZONEDIALOG");
  auto* layout = new QVBoxLayout(this);
  auto* row = new QFormLayout;
  layout->addLayout(row);
  zone_ = new QLineEdit(this);
  zone_->setObjectName("ZONENAME");
  zone_->setPlaceholderText("Europe/Berlin, America/St_Johns ...");
  zone_->setAccessibleName("Time zone name");
  zone_->setAccessibleDescription(
      "An IANA time-zone name; its offset at 0h UTC of the Date fills the time zone");
  QStringList names;
  for (const std::string& name : ZoneNames()) names << FromUtf8(name);
  auto* completer = new QCompleter(names, zone_);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  // Matches anywhere in the name, so "berlin" offers Europe/Berlin without its region being typed.
  completer->setFilterMode(Qt::MatchContains);
  zone_->setCompleter(completer);
  auto* label = new QLabel("&Zone:", this);
  label->setBuddy(zone_);
  row->addRow(label, zone_);
  message_ = new QLabel(this);
  message_->setObjectName("ZONEMESSAGE");
  message_->setWordWrap(true);
  message_->setMinimumWidth(420);
  layout->addWidget(message_);
  buttons_ = FillAndCancel(this);
  connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
    if (plan_) accept();
  });
  layout->addWidget(buttons_);
  connect(zone_, &QLineEdit::textChanged, this, &QtZoneDialog::Update);
  zone_->setFocus();
  Update();
}

QPushButton* QtZoneDialog::fill_button() const { return AcceptButton(buttons_); }

QString QtZoneDialog::message() const { return message_->text(); }

void QtZoneDialog::Update() {
  const KeepFloatingPointEnvironment keep;
  plan_.reset();
  const std::string name = zone_->text().trimmed().toStdString();
  if (name.empty()) {
    message_->setText("Type an IANA time-zone name.");
  } else {
    // Runs at each keystroke, so a partly typed name that yields no plan shows the error until the
    // name is complete.
    const PlaceFillPlanResult result = PlanZoneFill(form_, name);
    if (result.plan) {
      plan_ = result.plan;
      // Here hours and minutes are boxes 0 and 1; in a place's plan they are boxes 4 and 5, after
      // the coordinates.
      message_->setText("Time Zone " + FromUtf8(plan_->boxes[0].second) + " h " +
                        FromUtf8(plan_->boxes[1].second) + " m" +
                        (plan_->note.empty() ? "" : "\n" + FromUtf8(plan_->note)));
    } else {
      message_->setText(FromUtf8(result.error));
    }
  }
  if (QPushButton* fill = fill_button()) fill->setEnabled(plan_.has_value());
}

}  // namespace qv
