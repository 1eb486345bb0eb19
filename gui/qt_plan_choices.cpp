#include "gui/qt_plan_choices.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QAbstractItemView>
#include <QVBoxLayout>

#include <cmath>

#include "almanac/almanac.h"
#include "almanac/star_catalogue.h"
#include "gui/qt_accessibility.h"
#include "gui/qt_text.h"
#include "runtime/numeric.h"
#include "runtime/user_file_read.h"

namespace qv {
namespace {

// What an item of the body list stands for.
constexpr int kKindRole = Qt::UserRole;       // a BodyKind
constexpr int kIndexRole = Qt::UserRole + 1;  // kListed: the index into the listed stars
enum BodyKind { kGroup, kNamed, kCoordinates, kListed };

enum Column { kName, kRa, kDec, kMagnitude };

const almanac::Body kPlanets[] = {
    almanac::Body::kMercury, almanac::Body::kVenus,  almanac::Body::kMars,    almanac::Body::kJupiter,
    almanac::Body::kSaturn,  almanac::Body::kUranus, almanac::Body::kNeptune, almanac::Body::kPluto};

// "05:35:17.3" from hours, "-05:23:28" from degrees: the texts a row of
// coordinates takes (sexagesimal, the last part rounded).
QString Sexagesimal(double value, int decimals, bool sign) {
  const bool negative = value < 0;
  const double scale = std::pow(10.0, decimals);
  const long long units = std::llround(std::fabs(value) * 3600 * scale);
  const long long whole_seconds = units / static_cast<long long>(scale);
  const long long fraction = units % static_cast<long long>(scale);
  QString text = QString("%1:%2:%3")
                     .arg(whole_seconds / 3600, 2, 10, QChar('0'))
                     .arg(whole_seconds / 60 % 60, 2, 10, QChar('0'))
                     .arg(whole_seconds % 60, 2, 10, QChar('0'));
  if (decimals > 0) text += QString(".%1").arg(fraction, decimals, 10, QChar('0'));
  return sign ? (negative ? "-" : "+") + text : text;
}

QTreeWidgetItem* Group(QTreeWidget* tree, const QString& title, bool checkable) {
  auto* group = new QTreeWidgetItem(tree, {title});
  group->setData(kName, kKindRole, kGroup);
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (checkable) flags |= Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate;
  group->setFlags(flags);
  group->setFirstColumnSpanned(false);
  return group;
}

QTreeWidgetItem* Body(QTreeWidgetItem* group, const QString& name, BodyKind kind, bool ticked) {
  auto* item = new QTreeWidgetItem(group, {name});
  item->setData(kName, kKindRole, kind);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                 Qt::ItemNeverHasChildren);
  item->setCheckState(kName, ticked ? Qt::Checked : Qt::Unchecked);
  return item;
}

BodyKind KindOf(const QTreeWidgetItem* item) {
  return static_cast<BodyKind>(item->data(kName, kKindRole).toInt());
}

// Every body item, in the list's order.
template <class Visit>
void EachBody(const QTreeWidget* tree, Visit visit) {
  for (int g = 0; g < tree->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = tree->topLevelItem(g);
    for (int i = 0; i < group->childCount(); ++i) visit(group->child(i));
  }
}

}  // namespace

QtBodyChooser::QtBodyChooser(QWidget* parent) : QWidget(parent) {
  setObjectName("BodyChooser");
  setAccessibleName("Bodies");
  ReportAs(this, QAccessible::Grouping);  // a group, not a "filler", to a screen reader
  search_ = new QLineEdit(this);
  search_->setObjectName("StarSearch");
  search_->setPlaceholderText("Sirius, alCMa");
  search_->setClearButtonEnabled(true);
  for (QToolButton* clear : search_->findChildren<QToolButton*>())
    clear->setAccessibleName("Clear the search");
  search_->setAccessibleName("Find a star of the catalogue");
  search_->setToolTip("Shows the stars of the catalogue whose name or designation holds what you type");
  auto* search_label = new QLabel("&Find a star:", this);
  search_label->setBuddy(search_);

  tree_ = new QTreeWidget(this);
  tree_->setObjectName("Bodies");
  tree_->setAccessibleName("Bodies to plan");
  tree_->setAccessibleDescription(
      "Tick the bodies to plan with Space. Rows of coordinates are edited with F2.");
  tree_->setColumnCount(4);
  tree_->setHeaderLabels({"Body", "Right ascension", "Declination", "Mag"});
  tree_->setUniformRowHeights(true);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  tree_->setMinimumSize(200, 120);

  QTreeWidgetItem* sun_moon = Group(tree_, "Sun and Moon", true);
  Body(sun_moon, "Sun", kNamed, false);
  Body(sun_moon, "Moon", kNamed, true);
  QTreeWidgetItem* planets = Group(tree_, "Planets", true);
  for (almanac::Body planet : kPlanets)
    Body(planets, FromUtf8(std::string(almanac::BodyName(planet))), kNamed,
         planet != almanac::Body::kPluto);
  catalogue_ = Group(tree_, "Stars of the catalogue", false);
  for (const almanac::CatalogueEntry& entry : almanac::StarCatalogue()) {
    QTreeWidgetItem* star = Body(catalogue_, FromUtf8(entry.name), kNamed, false);
    star->setText(kRa, Sexagesimal(entry.star.ra_hours, 1, false));
    star->setText(kDec, Sexagesimal(entry.star.dec_degrees, 0, true));
    star->setText(kMagnitude, QString::number(entry.magnitude, 'f', 2));
    star->setToolTip(kName, FromUtf8(entry.name + " (" + entry.nomenclature + ")"));
    star->setData(kRa, Qt::AccessibleTextRole, FromUtf8(entry.nomenclature));
  }
  coordinates_ = Group(tree_, "Stars by coordinates", false);
  coordinates_->setToolTip(kName, "ICRS/J2000: right ascension HH:MM:SS.S, declination +DD:MM:SS");
  sun_moon->setExpanded(true);
  planets->setExpanded(true);
  coordinates_->setExpanded(true);
  // Measured once: a column sized to its contents on every change would
  // measure the whole catalogue at each keystroke of the search.
  for (int column = 0; column < tree_->columnCount(); ++column) tree_->resizeColumnToContents(column);
  tree_->header()->setStretchLastSection(false);

  add_row_ = new QPushButton("Add &RA/Dec Row", this);
  add_row_->setObjectName("AddCoordinates");
  add_row_->setToolTip(
      "A star by its ICRS/J2000 coordinates: type its name, right ascension and declination");
  remove_row_ = new QPushButton("Remo&ve Row", this);
  remove_row_->setObjectName("RemoveRow");
  remove_row_->setToolTip("Removes the selected row of coordinates, or the selected target list");
  target_list_ = new QPushButton("Target &List...", this);
  target_list_->setObjectName("TargetList");
  target_list_->setToolTip("Adds the stars of a CSV file: name, ra, dec[, pm_ra, pm_dec]");

  auto* search_row = new QHBoxLayout;
  search_row->addWidget(search_label);
  search_row->addWidget(search_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add_row_);
  buttons->addWidget(remove_row_);
  buttons->addWidget(target_list_);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(search_row);
  layout->addWidget(tree_, 1);
  layout->addLayout(buttons);
  setTabOrder(search_, tree_);
  setTabOrder(tree_, add_row_);
  setTabOrder(add_row_, remove_row_);
  setTabOrder(remove_row_, target_list_);

  CountTicked();
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& typed) { Filter(typed); });
  connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
    if (KindOf(item) == kGroup && item != catalogue_ && item != coordinates_ && item->childCount() > 0 &&
        item->flags().testFlag(Qt::ItemIsUserCheckable))
      return;                        // a group's tick follows its bodies' ticks, which tell
    if (item == catalogue_) return;  // its count
    CountTicked();
    emit changed();
  });
  connect(add_row_, &QPushButton::clicked, this, [this] {
    QTreeWidgetItem* row = AddCoordinatesRow("", "00:00:00.0", "+00:00:00");
    tree_->setCurrentItem(row, kName);
    tree_->editItem(row, kName);
  });
  connect(remove_row_, &QPushButton::clicked, this, [this] {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item) return;
    const bool list =
        KindOf(item) == kGroup && item->parent() == nullptr && tree_->indexOfTopLevelItem(item) > 3;
    if (KindOf(item) == kCoordinates || list) {
      delete item;
      CountTicked();
      emit changed();
    }
  });
  connect(target_list_, &QPushButton::clicked, this, [this] { ChooseTargetList(); });
}

void QtBodyChooser::Filter(const QString& typed) {
  const QString wanted = typed.trimmed();
  tree_->setUpdatesEnabled(false);
  for (int i = 0; i < catalogue_->childCount(); ++i) {
    QTreeWidgetItem* star = catalogue_->child(i);
    const bool fits =
        wanted.isEmpty() || star->text(kName).contains(wanted, Qt::CaseInsensitive) ||
        star->data(kRa, Qt::AccessibleTextRole).toString().contains(wanted, Qt::CaseInsensitive);
    // A ticked star stays in sight.
    star->setHidden(!fits && star->checkState(kName) != Qt::Checked);
  }
  tree_->setUpdatesEnabled(true);
  if (!wanted.isEmpty()) {
    catalogue_->setExpanded(true);
    for (int i = 0; i < catalogue_->childCount(); ++i)
      if (!catalogue_->child(i)->isHidden()) {
        tree_->scrollToItem(catalogue_->child(i));
        break;
      }
  }
}

void QtBodyChooser::CountTicked() {
  int ticked = 0;
  for (int i = 0; i < catalogue_->childCount(); ++i)
    if (catalogue_->child(i)->checkState(kName) == Qt::Checked) ++ticked;
  const QString title =
      ticked == 0
          ? QString("Stars of the catalogue (%1)").arg(catalogue_->childCount())
          : QString("Stars of the catalogue (%1, %2 ticked)").arg(catalogue_->childCount()).arg(ticked);
  if (catalogue_->text(kName) != title) catalogue_->setText(kName, title);
}

QTreeWidgetItem* QtBodyChooser::AddCoordinatesRow(const QString& name, const QString& ra,
                                                  const QString& dec) {
  const QSignalBlocker quiet(tree_);
  QTreeWidgetItem* row = Body(coordinates_, name, kCoordinates, true);
  row->setFlags(row->flags() | Qt::ItemIsEditable);
  row->setText(kRa, ra);
  row->setText(kDec, dec);
  row->setToolTip(kName, "A name for the star (F2 edits the row)");
  row->setToolTip(kRa, "Right ascension, ICRS/J2000: HH:MM:SS.S");
  row->setToolTip(kDec, "Declination, ICRS/J2000: +DD:MM:SS");
  coordinates_->setExpanded(true);
  emit changed();
  return row;
}

bool QtBodyChooser::AddTargetList(const QString& path, QString* why) {
  const KeepFloatingPointEnvironment keep;  // the reader's and the parser's arithmetic
  ClearFaults();
  std::string bytes;
  UserFileError error;
  const std::string name = path.toStdString();
  if (!ReadUserFile(name, UserFileKind::kActions, bytes, error)) {
    if (why) *why = FromUtf8(UserFileMessage(FileNameInMessage(name), error));
    return false;
  }
  std::string reason;
  const std::optional<std::vector<plan::BodySpec>> stars =
      plan::ParseTargetList(bytes, FileNameInMessage(name), &reason);
  if (!stars) {
    if (why) *why = FromUtf8(reason);
    return false;
  }
  const QSignalBlocker quiet(tree_);
  QTreeWidgetItem* group = Group(
      tree_, QString("Target list %1 (%2 stars)").arg(QFileInfo(path).fileName()).arg(stars->size()),
      true);
  group->setToolTip(kName, path);
  for (const plan::BodySpec& asked : *stars) {
    QTreeWidgetItem* star = Body(group, FromUtf8(asked.name), kListed, true);
    star->setData(kName, kIndexRole, static_cast<int>(listed_.size()));
    star->setText(kRa, Sexagesimal(asked.body.star.ra_hours, 1, false));
    star->setText(kDec, Sexagesimal(asked.body.star.dec_degrees, 0, true));
    listed_.push_back(asked);
  }
  group->setCheckState(kName, stars->empty() ? Qt::Unchecked : Qt::Checked);
  group->setExpanded(true);
  last_folder_ = QFileInfo(path).absolutePath();
  emit changed();
  emit told(QString("Added %1 stars from %2").arg(stars->size()).arg(path));
  return true;
}

void QtBodyChooser::ChooseTargetList() {
  const KeepFloatingPointEnvironment keep;  // the toolkit's dialog
  QFileDialog dialog(this, "Open Target List");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({"Target list (*.csv *.txt)", "All files (*)"});
  if (!last_folder_.isEmpty()) dialog.setDirectory(last_folder_);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString why;
  if (!AddTargetList(dialog.selectedFiles().front(), &why)) emit told(why);
}

std::optional<std::vector<plan::BodySpec>> QtBodyChooser::Bodies(QString* why) const {
  const KeepFloatingPointEnvironment keep;  // the parser's arithmetic
  ClearFaults();
  std::vector<plan::BodySpec> bodies;
  QString problem;
  EachBody(tree_, [&](QTreeWidgetItem* item) {
    if (!problem.isEmpty() || item->checkState(kName) != Qt::Checked) return;
    std::string reason;
    std::optional<plan::BodySpec> asked;
    switch (KindOf(item)) {
      case kNamed: asked = plan::ParseBody(item->text(kName).toStdString(), &reason); break;
      case kListed:
        asked = listed_.at(static_cast<std::size_t>(item->data(kName, kIndexRole).toInt()));
        break;
      case kCoordinates: {
        const QString name = item->text(kName).trimmed();
        if (name.contains(',') || name.contains('=')) {
          reason = "a name holds no comma and no equals sign";
          break;
        }
        const QString text = (name.isEmpty() ? QString() : name + "=") + item->text(kRa).trimmed() +
                             "," + item->text(kDec).trimmed();
        asked = plan::ParseBody(text.toStdString(), &reason);
        break;
      }
      case kGroup: return;
    }
    if (!asked) {
      problem = QString("%1: %2").arg(
          item->text(kName).isEmpty() ? "A row of coordinates" : item->text(kName), FromUtf8(reason));
      item->treeWidget()->setCurrentItem(item);
      return;
    }
    bodies.push_back(std::move(*asked));
  });
  if (problem.isEmpty() && bodies.empty()) problem = "No body is ticked";
  if (!problem.isEmpty()) {
    if (why) *why = problem;
    return std::nullopt;
  }
  return bodies;
}

QStringList QtBodyChooser::TickedNames() const {
  QStringList names;
  EachBody(tree_, [&](QTreeWidgetItem* item) {
    if (item->checkState(kName) == Qt::Checked) names << item->text(kName);
  });
  return names;
}

void QtBodyChooser::SetTicked(const QStringList& names) {
  {
    const QSignalBlocker quiet(tree_);
    EachBody(tree_, [&](QTreeWidgetItem* item) {
      const bool ticked = names.contains(item->text(kName), Qt::CaseInsensitive);
      item->setCheckState(kName, ticked ? Qt::Checked : Qt::Unchecked);
      if (ticked) item->setHidden(false);
    });
  }
  CountTicked();
  tree_->viewport()->update();
  emit changed();
}

QTreeWidgetItem* QtBodyChooser::ItemNamed(const QString& name) const {
  QTreeWidgetItem* found = nullptr;
  EachBody(tree_, [&](QTreeWidgetItem* item) {
    if (!found && item->text(kName).compare(name, Qt::CaseInsensitive) == 0) found = item;
  });
  return found;
}

QtLimitControls::QtLimitControls(QWidget* parent) : QWidget(parent) {
  setObjectName("LimitControls");
  setAccessibleName("Limits of a window");
  ReportAs(this, QAccessible::Grouping);
  min_altitude_ = new QDoubleSpinBox(this);
  min_altitude_->setObjectName("MinAltitude");
  min_altitude_->setRange(-90, 90);
  min_altitude_->setDecimals(1);
  min_altitude_->setSingleStep(1);
  min_altitude_->setSuffix(QString(QChar(0x00B0)));
  min_altitude_->setAccessibleName("Minimum altitude, degrees");
  min_altitude_->setToolTip("A window needs the body's refracted elevation at least this high, degrees");
  darkness_ = new QComboBox(this);
  darkness_->setObjectName("Darkness");
  darkness_->addItem("Civil: Sun below -6\u00B0", int(plan::Darkness::kCivil));
  darkness_->addItem("Nautical: Sun below -12\u00B0", int(plan::Darkness::kNautical));
  darkness_->addItem("Astronomical: Sun below -18\u00B0", int(plan::Darkness::kAstronomical));
  darkness_->addItem("Any: no condition on the Sun", int(plan::Darkness::kAny));
  NameList(darkness_, "Darkness");  // named by its caption, not by its chosen item
  darkness_->view()->setAccessibleName("Darkness limits");
  darkness_->setToolTip("A window needs the Sun's centre below this depth");
  moon_distance_ = new QDoubleSpinBox(this);
  moon_distance_->setObjectName("MoonDistance");
  moon_distance_->setRange(0, 180);
  moon_distance_->setDecimals(1);
  moon_distance_->setSingleStep(5);
  moon_distance_->setSuffix(QString(QChar(0x00B0)));
  moon_distance_->setSpecialValueText("no condition");
  moon_distance_->setAccessibleName("Distance from the Moon, degrees");
  moon_distance_->setToolTip(
      "A window needs the Moon at least this far away, degrees, or below the horizon (0: no condition)");

  auto* layout = new QFormLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addRow("Minimum &altitude:", min_altitude_);
  layout->addRow("&Darkness:", darkness_);
  layout->addRow("&Moon distance:", moon_distance_);
  SetLimits(plan::Limits{});

  auto tell = [this] {
    if (!setting_) emit changed();
  };
  connect(min_altitude_, &QDoubleSpinBox::valueChanged, this, tell);
  connect(moon_distance_, &QDoubleSpinBox::valueChanged, this, tell);
  connect(darkness_, &QComboBox::currentIndexChanged, this, tell);
}

plan::Limits QtLimitControls::limits() const {
  plan::Limits limits;
  limits.min_altitude = min_altitude_->value();
  limits.dark = static_cast<plan::Darkness>(darkness_->currentData().toInt());
  limits.moon_distance = moon_distance_->value();
  return limits;
}

void QtLimitControls::SetLimits(const plan::Limits& limits) {
  setting_ = true;
  min_altitude_->setValue(limits.min_altitude);
  darkness_->setCurrentIndex(darkness_->findData(int(limits.dark)));
  moon_distance_->setValue(limits.moon_distance);
  setting_ = false;
  emit changed();
}

}  // namespace qv
