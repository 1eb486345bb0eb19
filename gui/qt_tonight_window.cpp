#include "gui/qt_tonight_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "gui/qt_accessibility.h"
#include "gui/qt_main_window.h"
#include "gui/qt_place_menu.h"
#include "gui/qt_program_procedures.h"
#include "gui/qt_season_window.h"
#include "gui/qt_sky_track_window.h"
#include "gui/qt_status_line.h"
#include "gui/qt_text.h"
#include "gui/qt_window_placement.h"
#include "plan/ical.h"
#include "plot/qt_plan_chart.h"
#include "plot/qt_plan_view.h"
#include "plot/qt_sky_track_page.h"
#include "procedures/night_of_form.h"
#include "runtime/numeric.h"
#include "runtime/user_file_write.h"

namespace qv {
namespace {

constexpr const char* kWindowProperty = "quorvelTonightWindow";

// The plan row (index into plan::Rows) a table row shows, on its first cell.
constexpr int kPlanRowRole = Qt::UserRole;
// The key a cell sorts by (a double), none for a cell that sorts last.
constexpr int kSortKeyRole = Qt::UserRole + 1;

// A table cell that sorts by its key, the body's name by its text; empty
// cells after every value.
class SortedItem : public QTableWidgetItem {
 public:
  using QTableWidgetItem::QTableWidgetItem;
  bool operator<(const QTableWidgetItem& other) const override {
    const QVariant a = data(kSortKeyRole), b = other.data(kSortKeyRole);
    if (column() == 0) return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    if (a.isValid() != b.isValid()) return a.isValid();
    return a.isValid() && a.toDouble() < b.toDouble();
  }
};

QString Iso(int year, int month, int day) {
  return QString("%1-%2-%3")
      .arg(year, 4, 10, QChar('0'))
      .arg(month, 2, 10, QChar('0'))
      .arg(day, 2, 10, QChar('0'));
}

// "48.14 N, 11.58 E, 520 m".
QString Coordinates(const Place& place, double altitude) {
  return QString("%1 %2, %3 %4, %5 m")
      .arg(std::fabs(place.latitude), 0, 'f', 2)
      .arg(place.latitude < 0 ? "S" : "N")
      .arg(std::fabs(place.longitude), 0, 'f', 2)
      .arg(place.longitude < 0 ? "W" : "E")
      .arg(altitude, 0, 'f', 0);
}

// The body's name as the Sky Track window's title gives it beside the kind.
std::string SkyTrackName(const plan::BodySpec& asked) {
  switch (asked.body.kind) {
    case FillBody::Kind::kPlanet: return std::string(almanac::BodyName(asked.body.planet));
    case FillBody::Kind::kNamedStar: return asked.body.star_name;
    case FillBody::Kind::kCatalogueStar: return asked.name;
    default: return {};
  }
}

}  // namespace

// --- The chart.

QtNightChart::QtNightChart(QWidget* parent) : QWidget(parent) {
  setObjectName("NightChart");
  setAccessibleName("Night chart");
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Small enough for the window on a 1920x1080 screen at scale 2.
  setMinimumSize(320, 150);
  setToolTip("Click a curve to select its body; the arrow keys select the next or the previous body");
  ReportAs(this, QAccessible::Graphic);
  Describe();
}

void QtNightChart::SetPlan(const plan::Night* night, const plan::NightPlan* plan) {
  night_ = night;
  plan_ = plan;
  if (selected_ && (!plan_ || *selected_ >= plan_->bodies.size())) selected_.reset();
  cache_ = QImage();
  Describe();
  update();
}

void QtNightChart::SetSelected(std::optional<std::size_t> body) {
  if (body && (!plan_ || *body >= plan_->bodies.size())) body.reset();
  if (body == selected_) return;
  selected_ = body;
  cache_ = QImage();
  Describe();
  update();
}

void QtNightChart::Describe() {
  if (!night_ || !plan_) {
    setAccessibleDescription("Nothing planned yet.");
    return;
  }
  QString text = QString("Elevation of %1 bodies from local noon to local noon, %2")
                     .arg(plan_->bodies.size())
                     .arg(FromUtf8(night_->request.place.zone));
  if (selected_) text += "; selected: " + FromUtf8(plan_->bodies[*selected_].track->asked.name);
  setAccessibleDescription(text + ".");
}

QPointF QtNightChart::PointOf(std::size_t body, std::size_t index) const {
  if (!night_ || !plan_ || body >= plan_->bodies.size()) return {};
  const plot::NightChartLayout layout = plot::LayoutNightChart(*night_, QRectF(rect()));
  return layout.Point(night_->SampleTime(static_cast<double>(index)),
                      plan_->bodies[body].track->elevation.at(index));
}

void QtNightChart::paintEvent(QPaintEvent*) {
  const KeepFloatingPointEnvironment keep;  // the toolkit's drawing
  QPainter painter(this);
  if (!night_ || !plan_) {
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().text().color());
    painter.drawText(rect(), Qt::AlignCenter, "Nothing planned yet");
    return;
  }
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  if (cache_.size() != pixels) {
    // Drawn at the screen's pixels, so that it stays sharp at scale 2.
    cache_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    cache_.setDevicePixelRatio(ratio);
    cache_.fill(Qt::white);
    QPainter image(&cache_);
    const QRectF area(QPointF(0, 0), QSizeF(size()));
    plot::DrawNightChart(image, *night_, *plan_, area);
    if (selected_)
      plot::DrawSelectedBody(image, plot::LayoutNightChart(*night_, area), *night_, *plan_, *selected_);
    if (hasFocus()) {
      image.setPen(QPen(palette().highlight().color(), 2, Qt::DotLine));
      image.drawRect(area.adjusted(1, 1, -1, -1));
    }
  }
  painter.drawImage(0, 0, cache_);
}

void QtNightChart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  cache_ = QImage();
}

// The focus frame is drawn into the picture: drawn again when the focus comes or goes.
void QtNightChart::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  cache_ = QImage();
  update();
}

void QtNightChart::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  cache_ = QImage();
  update();
}

void QtNightChart::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (!night_ || !plan_ || event->button() != Qt::LeftButton) return;
  const KeepFloatingPointEnvironment keep;
  const std::optional<std::size_t> body = plot::BodyAtPoint(
      plot::LayoutNightChart(*night_, QRectF(rect())), *night_, *plan_, event->position(), 6);
  if (body) emit bodyChosen(*body);
}

void QtNightChart::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool next = key == Qt::Key_Right || key == Qt::Key_Down;
  const bool previous = key == Qt::Key_Left || key == Qt::Key_Up;
  if (!plan_ || plan_->bodies.empty() || (!next && !previous)) {
    QWidget::keyPressEvent(event);
    return;
  }
  const std::size_t count = plan_->bodies.size();
  std::size_t body = 0;
  if (selected_) body = next ? (*selected_ + 1) % count : (*selected_ + count - 1) % count;
  emit bodyChosen(body);
}

// --- The window.

QtTonightWindow::QtTonightWindow(QtMainWindow* form, QWidget* parent)
    : QWidget(parent, Qt::Window), form_(form) {
  setObjectName("TonightWindow");
  setWindowTitle("Tonight");
  // A window of its own: closing it never ends the program, nor keeps it running.
  setAttribute(Qt::WA_QuitOnClose, false);
  // A frame (not a "filler") to a screen reader, named by its title.
  ReportAs(this, QAccessible::Window);

  auto* place_label = new QtElidedLabel(this);
  place_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  place_label->setObjectName("PlaceOfNight");
  place_label_ = place_label;
  place_button_ = new QPushButton("Choose a Pla&ce...", this);
  place_button_->setObjectName("ChoosePlace");
  place_button_->setToolTip("Fills the form's place of view from the gazetteer, then plans its night");
  place_button_->setEnabled(form_ != nullptr);
  date_ = new QDateEdit(this);
  date_->setObjectName("NightDate");
  date_->setDisplayFormat("yyyy-MM-dd");
  date_->setCalendarPopup(true);
  date_->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
  date_->setKeyboardTracking(false);  // a typed date plans once, when it is whole
  date_->setAccessibleName("Night of the date");
  date_->setToolTip("The night from local noon of this date to local noon of the next day");
  auto* date_label = new QLabel("&Night of:", this);
  date_label->setBuddy(date_);
  plan_button_ = new QPushButton("&Plan", this);
  plan_button_->setObjectName("PlanNight");
  plan_button_->setToolTip("Makes the runs of the ticked bodies for the night, and shows them");

  bodies_ = new QtBodyChooser(this);
  limits_ = new QtLimitControls(this);
  auto* bodies_box = new QGroupBox("Bodies", this);
  auto* bodies_layout = new QVBoxLayout(bodies_box);
  bodies_layout->addWidget(bodies_);
  auto* limits_box = new QGroupBox("A window needs", this);
  auto* limits_layout = new QVBoxLayout(limits_box);
  limits_layout->addWidget(limits_);
  auto* left = new QWidget(this);
  left->setAccessibleName("Bodies and limits");
  ReportAs(left, QAccessible::Grouping);  // a group, not a "filler", to a screen reader
  auto* left_layout = new QVBoxLayout(left);
  left_layout->setContentsMargins(0, 0, 0, 0);
  left_layout->addWidget(bodies_box, 1);
  left_layout->addWidget(limits_box);

  head_ = new QLabel(this);
  head_->setObjectName("NightHead");
  head_->setWordWrap(true);
  head_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  head_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  chart_ = new QtNightChart(this);
  table_ = new QTableWidget(0, plot::kPlanColumns, this);
  table_->setObjectName("NightTable");
  table_->setAccessibleName("Windows of the night");
  table_->setAccessibleDescription(
      "A row a window, a body without one in a row of its own. Ctrl+C copies the selected rows.");
  for (int c = 0; c < plot::kPlanColumns; ++c) {
    const plot::PlanColumnHeading heading = plot::HeadingOf(static_cast<plot::PlanColumn>(c));
    auto* item = new QTableWidgetItem(heading.text);
    item->setToolTip(heading.tooltip);
    table_->setHorizontalHeaderItem(c, item);
  }
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->verticalHeader()->setVisible(false);
  table_->setMinimumHeight(80);
  table_->setTabKeyNavigation(false);  // Tab leaves the table; the arrows go from cell to cell
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);  // one line a row
  table_->setSortingEnabled(true);
  table_->sortByColumn(static_cast<int>(plot::PlanColumn::kBegins), Qt::AscendingOrder);
  table_->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* copy =
      new QShortcut(QKeySequence::Copy, table_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  connect(copy, &QShortcut::activated, this,
          [this] { QApplication::clipboard()->setText(SelectedRowsText()); });

  sky_track_ = new QPushButton("Sky &Track", this);
  sky_track_->setObjectName("SkyTrackOfRow");
  sky_track_->setToolTip("Opens the selected body's run in the Sky Track window");
  export_ = new QPushButton("&Export...", this);
  export_->setObjectName("ExportNight");
  export_->setToolTip(
      "Saves the table as CSV, the chart as PNG or SVG, the chart and the table as a PDF page, or the "
      "windows as an iCalendar file");
  print_ = new QPushButton("Pr&int...", this);
  print_->setObjectName("PrintNight");
  print_->setToolTip("Prints the chart and the table on one page");
  auto* status = new QtElidedLabel(this);
  status->setTextInteractionFlags(Qt::TextSelectableByMouse);
  status->setObjectName("Status");
  status_ = status;
  auto* sky_track_row = new QAction("Sky Track", table_);
  connect(sky_track_row, &QAction::triggered, this, [this] { ShowSelectedInSkyTrack(); });
  table_->addAction(sky_track_row);

  auto* top = new QHBoxLayout;
  top->addWidget(place_label_, 1);
  top->addWidget(place_button_);
  top->addSpacing(12);
  top->addWidget(date_label);
  top->addWidget(date_);
  top->addWidget(plan_button_);
  auto* chart_pane = new QWidget(this);
  chart_pane->setAccessibleName("The night");
  ReportAs(chart_pane, QAccessible::Grouping);
  auto* chart_layout = new QVBoxLayout(chart_pane);
  chart_layout->setContentsMargins(0, 0, 0, 0);
  chart_layout->addWidget(head_);
  chart_layout->addWidget(chart_, 1);
  auto* right = new QSplitter(Qt::Vertical, this);
  right->setObjectName("ChartAndTable");
  right->addWidget(chart_pane);
  right->addWidget(table_);
  right->setStretchFactor(0, 3);
  right->setStretchFactor(1, 2);
  right->setChildrenCollapsible(false);
  auto* middle = new QSplitter(Qt::Horizontal, this);
  middle->setObjectName("ChoicesAndPlan");
  middle->addWidget(left);
  middle->addWidget(right);
  middle->setStretchFactor(0, 0);
  middle->setStretchFactor(1, 1);
  middle->setChildrenCollapsible(false);
  // The handles that move the borders (handle 0 is never shown).
  right->setAccessibleName("Chart and table");
  middle->setAccessibleName("Bodies and plan");
  right->handle(1)->setAccessibleName("Border between the chart and the table");
  middle->handle(1)->setAccessibleName("Border between the bodies and the chart");
  ReportAs(right->handle(1), QAccessible::Separator);
  ReportAs(middle->handle(1), QAccessible::Separator);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(sky_track_);
  bottom->addWidget(export_);
  bottom->addWidget(print_);
  bottom->addWidget(status_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(middle, 1);
  layout->addLayout(bottom);
  // The keyboard's way: the place and the night, the bodies and the limits,
  // the chart and the table, then the commands.
  setTabOrder(place_button_, date_);
  setTabOrder(date_, plan_button_);
  setTabOrder(plan_button_, bodies_->search());
  setTabOrder(bodies_->target_list_button(), limits_->min_altitude());
  setTabOrder(limits_->moon_distance(), chart_);
  setTabOrder(chart_, table_);
  setTabOrder(table_, sky_track_);
  setTabOrder(sky_track_, export_);
  setTabOrder(export_, print_);
  resize(1200, 820);
  ShowPlace();

  auto* close = new QShortcut(QKeySequence::Close, this);
  connect(close, &QShortcut::activated, this, &QWidget::close);
  connect(plan_button_, &QPushButton::clicked, this, [this] { PlanSoon(); });
  connect(place_button_, &QPushButton::clicked, this, [this] { ChoosePlace(); });
  connect(date_, &QDateEdit::dateChanged, this, [this] { PlanSoon(); });
  connect(limits_, &QtLimitControls::changed, this, [this] { ApplyLimitsNow(); });
  connect(bodies_, &QtBodyChooser::changed, this, [this] {
    if (night_) Tell("The ticked bodies are not those planned: Plan plans them");
  });
  connect(bodies_, &QtBodyChooser::told, this, [this](const QString& text) { Tell(text); });
  connect(chart_, &QtNightChart::bodyChosen, this, [this](std::size_t body) { SelectBody(body); });
  connect(table_, &QTableWidget::itemSelectionChanged, this, [this] {
    const std::optional<std::size_t> row = PlanRowOf(table_->currentRow());
    if (!row || !table_->selectionModel()->isRowSelected(table_->currentRow(), QModelIndex())) return;
    chart_->SetSelected(static_cast<std::size_t>(rows_[*row].body - plan_.bodies.data()));
  });
  connect(table_, &QTableWidget::cellActivated, this, [this] { ShowSelectedInSkyTrack(); });
  connect(sky_track_, &QPushButton::clicked, this, [this] { ShowSelectedInSkyTrack(); });
  connect(export_, &QPushButton::clicked, this, [this] { ChooseExportFile(); });
  connect(print_, &QPushButton::clicked, this, [this] { ChoosePrinter(); });
  connect(table_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this] {
    if (const std::optional<std::size_t> body = chart_->selected()) SelectRowOfBody(*body);
  });
  for (QPushButton* command : {sky_track_, export_, print_}) command->setEnabled(false);
}

QtTonightWindow::~QtTonightWindow() {
  if (plan_pending_) QGuiApplication::restoreOverrideCursor();  // the queued plan never comes
}

void QtTonightWindow::keyPressEvent(QKeyEvent* event) {
  // Escape that no control took (an editor, a list, a popup) closes the window.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void QtTonightWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  fitted_in_frame_ = false;
  FitToScreen();
}

bool QtTonightWindow::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // The window manager frames the window after it is shown: once the frame
  // is known, the window is fitted inside the screen with it.
  const QEvent::Type type = event->type();
  if (!fitted_in_frame_ && isVisible() &&
      (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate) &&
      !FrameMarginsOf(this).isNull()) {
    fitted_in_frame_ = true;
    FitToScreen();
  }
  return handled;
}

void QtTonightWindow::FitToScreen() { FitWithFrame(this); }

void QtTonightWindow::Tell(const QString& text) {
  static_cast<QtElidedLabel*>(status_)->SetFullText(text);
}

void QtTonightWindow::ShowPlace() {
  const Place& place = request_.place;
  QString text;
  if (place.zone.empty()) {
    text = "No place yet: Choose a Place";
  } else {
    text = (place.name.empty() ? QString("The place") : FromUtf8(place.name)) + " (" +
           Coordinates(place, request_.altitude_metres) + ", " + FromUtf8(place.zone) + ")";
  }
  static_cast<QtElidedLabel*>(place_label_)->SetFullText(text);
}

void QtTonightWindow::OpenNight(const Place& place, double altitude_metres, int year, int month,
                                int day) {
  request_.place = place;
  request_.altitude_metres = altitude_metres;
  request_.year = year;
  request_.month = month;
  request_.day = day;
  ShowPlace();
  {
    const QSignalBlocker quiet(date_);  // planned once, below
    date_->setDate(QDate(year, month, day));
  }
  setWindowTitle("Tonight - " + (place.name.empty() ? FromUtf8(place.zone) : FromUtf8(place.name)));
  show();
  raise();
  activateWindow();
  PlanSoon();
}

void QtTonightWindow::PlanSoon() {
  if (plan_pending_) return;
  plan_pending_ = true;
  plan_button_->setEnabled(false);
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  Tell(QString("Planning the night of %1...").arg(date_->date().toString(Qt::ISODate)));
  status_->repaint();  // said before the runs take the event loop's time
  // From the event loop, after the procedure or the click that asked.
  QMetaObject::invokeMethod(
      this,
      [this] {
        plan_pending_ = false;
        PlanNow();
        plan_button_->setEnabled(true);
        QGuiApplication::restoreOverrideCursor();
      },
      Qt::QueuedConnection);
}

bool QtTonightWindow::PlanNow() {
  const KeepFloatingPointEnvironment keep;  // the runs' arithmetic and the toolkit's
  ClearFaults();
  auto refuse = [this](const QString& why) {
    Tell(why);
    emit planned(false);
    return false;
  };
  if (form_ && form_->ended()) return refuse("The program has ended");
  if (request_.place.zone.empty()) return refuse("No place with a time zone: Choose a Place first");
  QString why;
  const std::optional<std::vector<plan::BodySpec>> bodies = bodies_->Bodies(&why);
  if (!bodies) return refuse(why);
  plan::NightRequest request = request_;
  request.bodies = *bodies;
  const QDate date = date_->date();
  request.year = date.year();
  request.month = date.month();
  request.day = date.day();
  request.workers = 1;  // no fork beside the toolkit's threads
  request.keep_runs.clear();
  QElapsedTimer timer;
  timer.start();
  plan::NightResult result = plan::PlanNight(request);
  ++plans_made_;
  if (!result.night) return refuse("The night cannot be planned: " + FromUtf8(result.error));
  request_ = request;
  const std::optional<std::size_t> selected = chart_->selected();
  chart_->SetPlan(nullptr, nullptr);
  rows_.clear();
  plan_ = {};
  // The old night's folder goes with it, unless the Sky Track window may
  // show one of its runs (sky_track_folder_ keeps it).
  night_ = std::make_unique<plan::Night>(std::move(*result.night));
  ShowPlan();
  if (selected && *selected < plan_.bodies.size()) SelectBody(*selected);
  setWindowTitle("Tonight - " +
                 FromUtf8(request_.place.name.empty() ? request_.place.zone : request_.place.name) +
                 ", " + Iso(request_.year, request_.month, request_.day));
  for (QPushButton* command : {sky_track_, export_, print_}) command->setEnabled(true);
  std::size_t runs = night_->sun.runs.size() + night_->moon.runs.size();
  for (const plan::BodyTrack& track : night_->bodies)
    if (!track.asked.is_sun() && !track.asked.is_moon()) runs += track.runs.size();
  Tell(QString("Planned %1 bodies in %2 s (%3 runs)")
           .arg(request_.bodies.size())
           .arg(static_cast<double>(timer.elapsed()) / 1000, 0, 'f', 2)
           .arg(runs));
  emit planned(true);
  return true;
}

void QtTonightWindow::ApplyLimitsNow() {
  if (!night_) return;
  const KeepFloatingPointEnvironment keep;
  ClearFaults();
  ShowPlan();
}

void QtTonightWindow::ShowPlan() {
  plan_ = plan::ApplyLimits(*night_, limits_->limits());
  rows_ = plan::Rows(plan_, plan::SortBy::kBegin);
  // The head lines above the chart, but the place (the window's title and
  // its place line say it) and the limits (the controls show them); all of
  // them in the tooltip.
  QStringList head, shown;
  for (const std::string& line : plan::HeadLines(*night_, plan_)) {
    head << FromUtf8(line);
    if (!head.back().startsWith("Night of ") && !head.back().startsWith("Limits: "))
      shown << head.back();
  }
  for (const std::string& note : night_->notes) shown << "Note: " + FromUtf8(note);
  head_->setText(shown.join('\n'));
  head_->setToolTip(head.join('\n'));
  head_->setAccessibleName("The night: " + shown.join("; "));
  chart_->SetPlan(night_.get(), &plan_);
  FillTable();
}

void QtTonightWindow::FillTable() {
  const std::optional<std::size_t> selected = chart_->selected();
  const QSignalBlocker quiet(table_);
  table_->setSortingEnabled(false);
  table_->clearContents();
  table_->setRowCount(static_cast<int>(rows_.size()));
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const std::vector<plot::PlanCell> cells = plot::RowCells(*night_, rows_[r]);
    for (int c = 0; c < plot::kPlanColumns; ++c) {
      const plot::PlanCell& cell = cells[static_cast<std::size_t>(c)];
      auto* item = new SortedItem(cell.text);
      if (cell.key) item->setData(kSortKeyRole, *cell.key);
      if (!cell.tooltip.isEmpty()) item->setToolTip(cell.tooltip);
      if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (c == 0) item->setData(kPlanRowRole, static_cast<int>(r));
      table_->setItem(static_cast<int>(r), c, item);
    }
  }
  table_->setSortingEnabled(true);  // sorts again by the column chosen
  table_->resizeColumnsToContents();
  if (selected) SelectRowOfBody(*selected);
}

int QtTonightWindow::TableRowOf(std::size_t row) const {
  for (int t = 0; t < table_->rowCount(); ++t)
    if (const QTableWidgetItem* item = table_->item(t, 0))
      if (item->data(kPlanRowRole).toInt() == static_cast<int>(row)) return t;
  return -1;
}

std::optional<std::size_t> QtTonightWindow::PlanRowOf(int table_row) const {
  const QTableWidgetItem* item = table_row >= 0 ? table_->item(table_row, 0) : nullptr;
  if (!item) return std::nullopt;
  const int row = item->data(kPlanRowRole).toInt();
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return std::nullopt;
  return static_cast<std::size_t>(row);
}

void QtTonightWindow::SelectBody(std::size_t body) {
  if (body >= plan_.bodies.size()) return;
  chart_->SetSelected(body);
  SelectRowOfBody(body);
}

void QtTonightWindow::SelectRowOfBody(std::size_t body) {
  // Its first row as the table is sorted now.
  for (int t = 0; t < table_->rowCount(); ++t) {
    const std::optional<std::size_t> row = PlanRowOf(t);
    if (!row || rows_[*row].body != &plan_.bodies[body]) continue;
    const QSignalBlocker quiet(table_);
    table_->setCurrentCell(t, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->scrollToItem(table_->item(t, 0));
    table_->viewport()->update();
    return;
  }
}

plan::SortBy QtTonightWindow::TableSort() const {
  switch (static_cast<plot::PlanColumn>(table_->horizontalHeader()->sortIndicatorSection())) {
    case plot::PlanColumn::kBest: return plan::SortBy::kBest;
    case plot::PlanColumn::kHours: return plan::SortBy::kHours;
    case plot::PlanColumn::kMagnitude: return plan::SortBy::kMagnitude;
    default: return plan::SortBy::kBegin;
  }
}

QString QtTonightWindow::SelectedRowsText() const {
  QStringList lines;
  QStringList heading;
  for (int c = 0; c < table_->columnCount(); ++c) heading << table_->horizontalHeaderItem(c)->text();
  lines << heading.join('\t');
  for (int t = 0; t < table_->rowCount(); ++t) {
    if (!table_->selectionModel()->isRowSelected(t, QModelIndex())) continue;
    QStringList cells;
    for (int c = 0; c < table_->columnCount(); ++c)
      cells << (table_->item(t, c) ? table_->item(t, c)->text() : QString());
    lines << cells.join('\t');
  }
  return lines.join('\n') + '\n';
}

QString QtTonightWindow::DefaultName(const QString& ending) const {
  const QString folder = last_folder_.isEmpty() ? QDir::homePath() : last_folder_;
  return folder + "/night-" + Iso(request_.year, request_.month, request_.day) + ending;
}

bool QtTonightWindow::Export(const QString& path) {
  const KeepFloatingPointEnvironment keep;  // the toolkit's drawing
  ClearFaults();
  if (!night_) return false;
  const QString suffix = QFileInfo(path).suffix().toLower();
  const std::string name = QFile::encodeName(path).toStdString();
  std::string reason;
  bool saved = false;
  auto write = [&](const std::string& bytes) {
    const UserFileWritten written = WriteUserFile(name, bytes);
    if (!written) reason = written.reason;
    return written.ok;
  };
  if (suffix == "csv")
    saved = write(plan::PlanCsv(*night_, plan_));
  else if (suffix == "ics")
    saved = write(plan::PlanIcs(*night_, plan_, std::time(nullptr)));
  else if (suffix == "pdf")  // the page Print prints
    saved =
        plot::SaveNightPage(*night_, plan_, TableSort(), plot::PaperOf(QLocale()).id(), path, reason);
  else if (suffix == "png" || suffix == "svg")
    saved = plot::SaveNightChart(*night_, plan_, plot::kDefaultNightChartSize, path, reason);
  else
    reason = "the name must end in .csv, .png, .svg, .pdf or .ics";
  if (!saved) {
    Tell(path + ": " + FromUtf8(reason));
    return false;
  }
  last_folder_ = QFileInfo(path).absolutePath();
  Tell("Saved " + path);
  return true;
}

void QtTonightWindow::ChooseExportFile() {
  const KeepFloatingPointEnvironment keep;  // the toolkit's dialog
  if (!night_) return;
  QFileDialog dialog(this, "Export the Night");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters{"CSV table of the windows (*.csv)", "PNG picture of the chart (*.png)",
                            "SVG picture of the chart (*.svg)",
                            "PDF page of the chart and the table (*.pdf)",
                            "iCalendar file of the windows (*.ics)"};
  const QStringList endings{".csv", ".png", ".svg", ".pdf", ".ics"};
  dialog.setNameFilters(filters);
  const QFileInfo suggested(DefaultName(".csv"));
  dialog.setDirectory(suggested.absolutePath());
  dialog.selectFile(suggested.fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString chosen = dialog.selectedFiles().front();
  const QString suffix = QFileInfo(chosen).suffix().toLower();
  if (!QStringList{"csv", "png", "svg", "pdf", "ics"}.contains(suffix))
    chosen += endings[std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter()))];
  Export(chosen);
}

bool QtTonightWindow::Print(QPrinter& printer) {
  const KeepFloatingPointEnvironment keep;  // the toolkit's printing
  ClearFaults();
  if (!night_) return false;
  QPainter painter;
  if (!painter.begin(&printer)) {
    Tell("The printer did not start");
    return false;
  }
  // Points as units, as the PDF page is drawn.
  const double scale = printer.resolution() / 72.0;
  const QRectF paintable = printer.pageLayout().paintRectPixels(printer.resolution());
  painter.scale(scale, scale);
  plot::DrawNightPage(painter, *night_, plan_, TableSort(),
                      QRectF(0, 0, paintable.width() / scale, paintable.height() / scale));
  painter.end();
  const QString printed =
      printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
  Tell("Printed to " + printed);
  return true;
}

void QtTonightWindow::ChoosePrinter() {
  const KeepFloatingPointEnvironment keep;  // the toolkit's dialog and printing
  if (!night_) return;
  QPrinter printer(QPrinter::HighResolution);
  // The page Export writes as PDF: the locale's paper (the one rule of the
  // pages the programs print), portrait, half-inch margins.
  printer.setPageLayout(QPageLayout(plot::PaperOf(QLocale()), QPageLayout::Portrait,
                                    QMarginsF(36, 36, 36, 36), QPageLayout::Point));
  printer.setDocName("night-" + Iso(request_.year, request_.month, request_.day));
  // The file to print to, should the user choose one; where there are
  // printers the dialog starts on the default one.
  printer.setOutputFileName(DefaultName(".pdf"));
  if (!QPrinterInfo::defaultPrinter().isNull()) printer.setOutputFormat(QPrinter::NativeFormat);
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle("Print the Night");
  if (dialog.exec() != QDialog::Accepted) return;
  Print(printer);
}

bool QtTonightWindow::ShowSelectedInSkyTrack() {
  const KeepFloatingPointEnvironment keep;
  const std::optional<std::size_t> row = PlanRowOf(table_->currentRow());
  if (!night_ || !row) {
    Tell("Select a row first: its body's run opens in the Sky Track window");
    return false;
  }
  const plan::BodyPlan& body = *rows_[*row].body;
  const plan::BodyTrack& track = *body.track;
  if (track.runs.empty()) return false;
  // The run that holds the moment the row is about.
  const plan::Instant moment = rows_[*row].window ? rows_[*row].window->best
                               : body.transit     ? body.transit->at
                                                  : night_->begins;
  std::size_t run = 0;
  for (std::size_t r = 0; r < track.runs.size(); ++r)
    if (track.runs[r].first_line <= moment) run = r;
  KeptOutputRun kept{track.runs[run].record, SkyTrackName(track.asked)};
  sky_track_folder_ = night_->folder;  // the file stays while the window may show it
  QWidget* owner = parentWidget() ? parentWidget() : this;
  const bool shown = ShowRunInSkyTrack(owner, kept);
  Tell(shown ? "Opened " + FromUtf8(kept.record.path) + " in the Sky Track window"
             : FromUtf8(kept.record.path) + " cannot be shown");
  return shown;
}

void QtTonightWindow::ChoosePlace() {
  if (!form_ || form_->ended()) return;
  RunPlaceDialog(*form_);  // fills the form's place of view when the user chooses Fill
  std::string why;
  const std::optional<FormNight> night = NightOfForm(*form_, &why);
  if (!night || night->place.zone.empty()) return;
  OpenNight(night->place, night->altitude_metres, request_.year, request_.month, request_.day);
}

QtTonightWindow* TonightWindowOf(QWidget* owner) {
  return qobject_cast<QtTonightWindow*>(owner->property(kWindowProperty).value<QObject*>());
}

QtTonightWindow* TonightWindowFor(QtMainWindow& form, QWidget* owner) {
  QtTonightWindow* window = TonightWindowOf(owner);
  if (!window) {
    window = new QtTonightWindow(&form, owner);
    owner->setProperty(kWindowProperty, QVariant::fromValue<QObject*>(window));
  }
  return window;
}

void ShowTonight(QtMainWindow& form, QWidget* owner) {
  if (form.ended()) return;
  const KeepFloatingPointEnvironment keep;  // the toolkit's dialogs
  std::string why;
  std::optional<FormNight> night = NightOfForm(form, &why);
  if (!night) {
    QMessageBox box(QMessageBox::Information, "Tonight",
                    "The night cannot be planned: " + FromUtf8(why) + ".", QMessageBox::Ok,
                    form.window());
    box.setObjectName("TONIGHTBOX");
    box.exec();
    return;
  }
  if (night->place.zone.empty()) {
    // The zone boxes are an offset; the night needs the zone's rule.
    ShowInStatusLine(&form, "Tonight needs the place's time zone: choose the place");
    RunPlaceDialog(form);
    night = NightOfForm(form, &why);
    if (!night || night->place.zone.empty()) return;
  }
  TonightWindowFor(form, owner)
      ->OpenNight(night->place, night->altitude_metres, night->year, night->month, night->day);
}

QAction* AddPlanMenu(QMenuBar* bar, QtMainWindow& form, QWidget* owner) {
  QMenu* menu = bar->addMenu("P&lan");
  menu->setObjectName("PLANMENU");
  QAction* tonight = menu->addAction("&Tonight...");
  tonight->setObjectName("TONIGHT");
  QObject::connect(tonight, &QAction::triggered, owner, [&form, owner] { ShowTonight(form, owner); });
  QAction* season = menu->addAction("&Season...");
  season->setObjectName("SEASON");
  QObject::connect(season, &QAction::triggered, owner, [&form, owner] { ShowSeason(form, owner); });
  return tonight;
}

}  // namespace qv
