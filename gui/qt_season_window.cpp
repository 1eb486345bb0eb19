#include "gui/qt_season_window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "gui/qt_accessibility.h"
#include "gui/qt_main_window.h"
#include "gui/qt_place_menu.h"
#include "gui/qt_status_line.h"
#include "gui/qt_text.h"
#include "gui/qt_tonight_window.h"
#include "gui/qt_window_placement.h"
#include "plot/qt_season_chart.h"
#include "plot/qt_sky_track_page.h"
#include "procedures/night_of_form.h"
#include "runtime/numeric.h"
#include "runtime/user_file_write.h"

namespace qv {
namespace {

constexpr const char* kWindowProperty = "quorvelSeasonWindow";
constexpr int kNightRole = Qt::UserRole;  // the night (index) a table row shows, on every cell

QString Hours(double hours) { return QString::number(hours, 'f', 2); }

// The local date of a night as a QDate.
QDate DateOf(const plan::Night& night) {
  return QDate(night.request.year, night.request.month, night.request.day);
}

}  // namespace

// --- The chart.

QtSeasonChart::QtSeasonChart(QWidget* parent) : QWidget(parent) {
  setObjectName("SeasonChart");
  setAccessibleName("Season chart");
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(false);
  setMinimumSize(320, 200);  // room for the window on a 1920x1080 screen at scale 2
  ReportAs(this, QAccessible::Graphic);
  setAccessibleDescription("Nothing planned yet.");
}

void QtSeasonChart::SetPlan(const plan::Season* season, const plan::SeasonPlan* plan) {
  season_ = season;
  plan_ = plan;
  cache_ = QImage();
  if (season_ && plan_ && !season_->nights.empty())
    setAccessibleDescription(QString("%1 nights from %2, local noon to local noon, %3; a click on a "
                                     "night opens it in Tonight")
                                 .arg(season_->nights.size())
                                 .arg(FromUtf8(plan::NightDate(season_->nights.front())))
                                 .arg(FromUtf8(season_->request.place.zone)));
  else
    setAccessibleDescription("Nothing planned yet.");
  update();
}

QString QtSeasonChart::ToolTipAt(QPointF point) const {
  if (!season_ || !plan_) return {};
  const KeepFloatingPointEnvironment keep;
  const std::optional<plot::SeasonChartHit> hit =
      plot::HitSeasonChart(*season_, *plan_, QRectF(rect()), point);
  return hit ? plot::SeasonHitText(*season_, *hit) : QString();
}

std::optional<std::size_t> QtSeasonChart::NightAt(QPointF point) const {
  if (!season_ || !plan_ || season_->nights.empty()) return std::nullopt;
  const plot::SeasonChartLayout layout = plot::LayoutSeasonChart(*season_, QRectF(rect()));
  if (!layout.plot.contains(point)) return std::nullopt;
  return std::min(season_->nights.size() - 1,
                  static_cast<std::size_t>((point.y() - layout.plot.top()) / layout.RowHeight()));
}

QPointF QtSeasonChart::PointOf(std::size_t night, double clock_hours) const {
  if (!season_) return {};
  const plot::SeasonChartLayout layout = plot::LayoutSeasonChart(*season_, QRectF(rect()));
  return {layout.X(clock_hours), layout.RowTop(night) + layout.RowHeight() / 2};
}

bool QtSeasonChart::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = ToolTipAt(help->pos());
    if (text.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), text, this);
    return true;
  }
  return QWidget::event(event);
}

void QtSeasonChart::paintEvent(QPaintEvent*) {
  const KeepFloatingPointEnvironment keep;  // the toolkit's drawing
  QPainter painter(this);
  if (!season_ || !plan_) {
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
    plot::DrawSeasonChart(image, *season_, *plan_, QRectF(QPointF(0, 0), QSizeF(size())));
  }
  painter.drawImage(0, 0, cache_);
}

void QtSeasonChart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  cache_ = QImage();
}

void QtSeasonChart::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  if (const std::optional<std::size_t> night = NightAt(event->position())) emit nightChosen(*night);
}

// --- The window.

QtSeasonWindow::QtSeasonWindow(QtMainWindow* form, QWidget* parent)
    : QWidget(parent, Qt::Window), form_(form) {
  setObjectName("SeasonWindow");
  setWindowTitle("Season");
  setAttribute(Qt::WA_QuitOnClose, false);
  ReportAs(this, QAccessible::Window);

  place_label_ = new QLabel(this);
  place_label_->setObjectName("PlaceOfSeason");
  place_label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  first_ = new QDateEdit(this);
  first_->setObjectName("FirstNight");
  first_->setDisplayFormat("yyyy-MM-dd");
  first_->setCalendarPopup(true);
  first_->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
  first_->setKeyboardTracking(false);
  first_->setAccessibleName("First night");
  first_->setToolTip("The local date the first night begins on");
  auto* first_label = new QLabel("Fr&om:", this);
  first_label->setBuddy(first_);
  nights_ = new QSpinBox(this);
  nights_->setObjectName("NumberOfNights");
  nights_->setRange(1, plan::kMostSeasonNights);
  nights_->setKeyboardTracking(false);
  nights_->setAccessibleName("Number of nights");
  nights_->setToolTip("How many nights, 1 to 366");
  auto* nights_label = new QLabel("Nigh&ts:", this);
  nights_label->setBuddy(nights_);
  plan_button_ = new QPushButton("&Plan", this);
  plan_button_->setObjectName("PlanSeason");
  plan_button_->setToolTip("Makes the runs of the ticked bodies for every night, and shows them");

  bodies_ = new QtBodyChooser(this);
  limits_ = new QtLimitControls(this);
  auto* bodies_box = new QGroupBox("Bodies", this);
  (new QVBoxLayout(bodies_box))->addWidget(bodies_);
  auto* limits_box = new QGroupBox("A window needs", this);
  (new QVBoxLayout(limits_box))->addWidget(limits_);
  auto* left = new QWidget(this);
  left->setAccessibleName("Bodies and limits");
  ReportAs(left, QAccessible::Grouping);
  auto* left_layout = new QVBoxLayout(left);
  left_layout->setContentsMargins(0, 0, 0, 0);
  left_layout->addWidget(bodies_box, 1);
  left_layout->addWidget(limits_box);

  head_ = new QLabel(this);
  head_->setObjectName("SeasonHead");
  head_->setWordWrap(true);
  head_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  head_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  chart_ = new QtSeasonChart(this);
  const QStringList columns{
      "Body",           "Rank",       "Night", "Moonless hours", "Observable hours",
      "Dark, moonless", "Dark hours", "Moon %"};
  table_ = new QTableWidget(0, static_cast<int>(columns.size()), this);
  table_->setObjectName("BestNights");
  table_->setAccessibleName("Best nights");
  table_->setAccessibleDescription(
      "Each body's nights ranked by its observable hours with the Moon down. A click or Enter on a "
      "row opens its night in Tonight.");
  table_->setHorizontalHeaderLabels(columns);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->setVisible(false);
  table_->setMinimumHeight(80);
  table_->setTabKeyNavigation(false);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);

  export_ = new QPushButton("&Export...", this);
  export_->setObjectName("ExportSeason");
  export_->setToolTip(
      "Saves the nights as CSV, the chart as PNG or SVG, the page as PDF, or the best nights as an "
      "iCalendar file");
  print_ = new QPushButton("Pr&int...", this);
  print_->setObjectName("PrintSeason");
  print_->setToolTip("Prints the chart and the best nights on one page");
  status_ = new QLabel(this);
  status_->setObjectName("Status");
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  auto* top = new QHBoxLayout;
  top->addWidget(place_label_, 1);
  top->addWidget(first_label);
  top->addWidget(first_);
  top->addWidget(nights_label);
  top->addWidget(nights_);
  top->addWidget(plan_button_);
  auto* chart_pane = new QWidget(this);
  chart_pane->setAccessibleName("The season");
  ReportAs(chart_pane, QAccessible::Grouping);
  auto* chart_layout = new QVBoxLayout(chart_pane);
  chart_layout->setContentsMargins(0, 0, 0, 0);
  chart_layout->addWidget(head_);
  chart_layout->addWidget(chart_, 1);
  auto* right = new QSplitter(Qt::Horizontal, this);
  right->setObjectName("ChartAndBest");
  right->addWidget(chart_pane);
  right->addWidget(table_);
  right->setStretchFactor(0, 3);
  right->setStretchFactor(1, 2);
  right->setChildrenCollapsible(false);
  auto* middle = new QSplitter(Qt::Horizontal, this);
  middle->setObjectName("ChoicesAndSeason");
  middle->addWidget(left);
  middle->addWidget(right);
  middle->setStretchFactor(0, 0);
  middle->setStretchFactor(1, 1);
  middle->setChildrenCollapsible(false);
  right->setAccessibleName("Chart and best nights");
  middle->setAccessibleName("Bodies and season");
  right->handle(1)->setAccessibleName("Border between the chart and the best nights");
  middle->handle(1)->setAccessibleName("Border between the bodies and the chart");
  ReportAs(right->handle(1), QAccessible::Separator);
  ReportAs(middle->handle(1), QAccessible::Separator);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(export_);
  bottom->addWidget(print_);
  bottom->addWidget(status_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(middle, 1);
  layout->addLayout(bottom);
  setTabOrder(first_, nights_);
  setTabOrder(nights_, plan_button_);
  setTabOrder(plan_button_, bodies_->search());
  setTabOrder(bodies_->target_list_button(), limits_->min_altitude());
  setTabOrder(limits_->moon_distance(), chart_);
  setTabOrder(chart_, table_);
  setTabOrder(table_, export_);
  setTabOrder(export_, print_);
  resize(1200, 820);

  auto* close = new QShortcut(QKeySequence::Close, this);
  connect(close, &QShortcut::activated, this, &QWidget::close);
  connect(plan_button_, &QPushButton::clicked, this, [this] { PlanSoon(); });
  connect(first_, &QDateEdit::dateChanged, this, [this] { PlanSoon(); });
  connect(nights_, &QSpinBox::valueChanged, this, [this] { PlanSoon(); });
  connect(limits_, &QtLimitControls::changed, this, [this] { ApplyLimitsNow(); });
  connect(bodies_, &QtBodyChooser::changed, this, [this] {
    if (season_) Tell("The ticked bodies are not those planned: Plan plans them");
  });
  connect(bodies_, &QtBodyChooser::told, this, [this](const QString& text) { Tell(text); });
  connect(chart_, &QtSeasonChart::nightChosen, this,
          [this](std::size_t night) { OpenNightInTonight(night); });
  auto open_row = [this](int row) {
    if (const std::optional<std::size_t> night = NightOfRow(row)) OpenNightInTonight(*night);
  };
  connect(table_, &QTableWidget::cellClicked, this, [open_row](int row, int) { open_row(row); });
  connect(table_, &QTableWidget::cellActivated, this, [open_row](int row, int) { open_row(row); });
  connect(export_, &QPushButton::clicked, this, [this] { ChooseExportFile(); });
  connect(print_, &QPushButton::clicked, this, [this] { ChoosePrinter(); });
  for (QPushButton* command : {export_, print_}) command->setEnabled(false);
  Tell("No place yet");
}

QtSeasonWindow::~QtSeasonWindow() {
  if (plan_pending_) QGuiApplication::restoreOverrideCursor();  // the queued plan never comes
}

void QtSeasonWindow::keyPressEvent(QKeyEvent* event) {
  // Escape that no control took closes the window.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void QtSeasonWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  fitted_in_frame_ = false;
  FitToScreen();
}

bool QtSeasonWindow::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // Fitted again once the window manager's frame is known.
  const QEvent::Type type = event->type();
  if (!fitted_in_frame_ && isVisible() &&
      (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate) &&
      !FrameMarginsOf(this).isNull()) {
    fitted_in_frame_ = true;
    FitToScreen();
  }
  return handled;
}

void QtSeasonWindow::FitToScreen() { FitWithFrame(this); }

void QtSeasonWindow::Tell(const QString& text) {
  status_->setText(
      status_->fontMetrics().elidedText(text, Qt::ElideMiddle, std::max(status_->width(), 200)));
  status_->setToolTip(text);
  status_->setAccessibleName(text);
}

void QtSeasonWindow::OpenSeason(const Place& place, double altitude_metres, int year, int month, int day,
                                int nights) {
  request_.place = place;
  request_.altitude_metres = altitude_metres;
  const QString name = FromUtf8(place.name.empty() ? place.zone : place.name);
  place_label_->setText(name + " (" + FromUtf8(place.zone) + ")");
  place_label_->setToolTip(place_label_->text());
  place_label_->setAccessibleName(place_label_->text());
  {
    const QSignalBlocker quiet_date(first_), quiet_nights(nights_);  // planned once, below
    first_->setDate(QDate(year, month, day));
    nights_->setValue(std::clamp(nights, 1, plan::kMostSeasonNights));
  }
  setWindowTitle("Season - " + name);
  show();
  raise();
  activateWindow();
  PlanSoon();
}

void QtSeasonWindow::PlanSoon() {
  if (plan_pending_) return;
  plan_pending_ = true;
  plan_button_->setEnabled(false);
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  Tell(QString("Planning %1 nights from %2...")
           .arg(nights_->value())
           .arg(first_->date().toString(Qt::ISODate)));
  status_->repaint();  // said before the runs take the event loop's time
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

bool QtSeasonWindow::PlanNow() {
  const KeepFloatingPointEnvironment keep;
  ClearFaults();
  auto refuse = [this](const QString& why) {
    Tell(why);
    emit planned(false);
    return false;
  };
  if (form_ && form_->ended()) return refuse("The program has ended");
  if (request_.place.zone.empty()) return refuse("No place with a time zone");
  QString why;
  const std::optional<std::vector<plan::BodySpec>> bodies = bodies_->Bodies(&why);
  if (!bodies) return refuse(why);
  plan::SeasonRequest request = request_;
  request.bodies = *bodies;
  const QDate first = first_->date();
  request.year = first.year();
  request.month = first.month();
  request.day = first.day();
  request.nights = nights_->value();
  request.workers = 1;  // no fork beside the toolkit's threads
  request.keep_runs.clear();
  QElapsedTimer timer;
  timer.start();
  plan::SeasonResult result = plan::PlanSeason(request);
  ++plans_made_;
  if (!result.season) return refuse("The season cannot be planned: " + FromUtf8(result.error));
  request_ = request;
  chart_->SetPlan(nullptr, nullptr);
  plan_ = {};
  season_ = std::make_unique<plan::Season>(std::move(*result.season));
  ShowPlan();
  for (QPushButton* command : {export_, print_}) command->setEnabled(true);
  Tell(QString("Planned %1 nights of %2 bodies in %3 s")
           .arg(season_->nights.size())
           .arg(request_.bodies.size())
           .arg(static_cast<double>(timer.elapsed()) / 1000, 0, 'f', 2));
  emit planned(true);
  return true;
}

void QtSeasonWindow::ApplyLimitsNow() {
  if (!season_) return;
  const KeepFloatingPointEnvironment keep;
  ClearFaults();
  ShowPlan();
}

void QtSeasonWindow::ShowPlan() {
  plan_ = plan::ApplySeasonLimits(*season_, limits_->limits());
  QStringList head;
  for (const std::string& line : plan::SeasonHeadLines(*season_, plan_)) head << FromUtf8(line);
  QStringList shown = head;
  for (const std::string& note : season_->notes) shown << "Note: " + FromUtf8(note);
  head_->setText(shown.join('\n'));
  head_->setToolTip(shown.join('\n'));
  head_->setAccessibleName("The season: " + shown.join("; "));
  chart_->SetPlan(season_.get(), &plan_);
  FillTable();
}

void QtSeasonWindow::FillTable() {
  table_->clearContents();
  table_->setRowCount(0);
  int t = 0;
  for (const std::size_t row : plan::RankedRows(plan_)) {
    const std::vector<plan::BestNight> best = plan::BestNights(plan_, row, kBestShown);
    for (std::size_t rank = 0; rank < best.size(); ++rank) {
      const plan::SeasonNight& night = plan_.nights[best[rank].night];
      const plan::SeasonBody& body = night.rows[best[rank].row];
      const QStringList cells{FromUtf8(body.name),
                              QString::number(rank + 1),
                              FromUtf8(plan::NightDate(season_->nights[best[rank].night])),
                              Hours(body.moonless_hours),
                              Hours(body.observable_hours),
                              Hours(night.dark_moonless_hours),
                              Hours(night.dark_hours),
                              QString::number(night.plan.head.moon_illuminated_percent, 'f', 0)};
      table_->insertRow(t);
      for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        item->setData(kNightRole, static_cast<qulonglong>(best[rank].night));
        if (c == 1 || c > 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(t, c, item);
      }
      ++t;
    }
  }
  table_->resizeColumnsToContents();
}

std::optional<std::size_t> QtSeasonWindow::NightOfRow(int table_row) const {
  const QTableWidgetItem* item = table_row >= 0 ? table_->item(table_row, 0) : nullptr;
  if (!item || !season_) return std::nullopt;
  const std::size_t night = item->data(kNightRole).toULongLong();
  if (night >= season_->nights.size()) return std::nullopt;
  return night;
}

void QtSeasonWindow::OpenNightInTonight(std::size_t night) {
  if (!form_ || form_->ended() || !season_ || night >= season_->nights.size()) return;
  QWidget* owner = parentWidget() ? parentWidget() : this;
  QtTonightWindow* tonight = TonightWindowFor(*form_, owner);
  // Tonight plans the same bodies under the same limits.
  tonight->bodies()->SetTicked(bodies_->TickedNames());
  tonight->limits()->SetLimits(limits_->limits());
  const QDate date = DateOf(season_->nights[night]);
  tonight->OpenNight(request_.place, request_.altitude_metres, date.year(), date.month(), date.day());
  Tell("Opened the night of " + date.toString(Qt::ISODate) + " in Tonight");
}

QString QtSeasonWindow::DefaultName(const QString& ending) const {
  const QString folder = last_folder_.isEmpty() ? QDir::homePath() : last_folder_;
  const QDate first(request_.year, request_.month, request_.day);
  return folder + "/season-" + first.toString(Qt::ISODate) + ending;
}

bool QtSeasonWindow::Export(const QString& path) {
  const KeepFloatingPointEnvironment keep;
  ClearFaults();
  if (!season_) return false;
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
    saved = write(plan::SeasonCsv(*season_, plan_));
  else if (suffix == "ics")
    saved = write(plan::BestNightsIcs(*season_, plan_, kBestShown, std::time(nullptr)));
  else if (suffix == "pdf")  // the page Print prints
    saved =
        plot::SaveSeasonPage(*season_, plan_, kBestShown, plot::PaperOf(QLocale()).id(), path, reason);
  else if (suffix == "png" || suffix == "svg")
    saved = plot::SaveSeasonChart(*season_, plan_, plot::kDefaultSeasonChartSize, path, reason);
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

void QtSeasonWindow::ChooseExportFile() {
  const KeepFloatingPointEnvironment keep;
  if (!season_) return;
  QFileDialog dialog(this, "Export the Season");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters{"CSV table of the nights (*.csv)", "PNG picture of the chart (*.png)",
                            "SVG picture of the chart (*.svg)",
                            "PDF page of the chart and the best nights (*.pdf)",
                            "iCalendar file of the best nights (*.ics)"};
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

bool QtSeasonWindow::Print(QPrinter& printer) {
  const KeepFloatingPointEnvironment keep;
  ClearFaults();
  if (!season_) return false;
  QPainter painter;
  if (!painter.begin(&printer)) {
    Tell("The printer did not start");
    return false;
  }
  // Points as units, as the PDF page is drawn.
  const double scale = printer.resolution() / 72.0;
  const QRectF paintable = printer.pageLayout().paintRectPixels(printer.resolution());
  painter.scale(scale, scale);
  plot::DrawSeasonPage(painter, *season_, plan_, kBestShown,
                       QRectF(0, 0, paintable.width() / scale, paintable.height() / scale));
  painter.end();
  const QString printed =
      printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
  Tell("Printed to " + printed);
  return true;
}

void QtSeasonWindow::ChoosePrinter() {
  const KeepFloatingPointEnvironment keep;
  if (!season_) return;
  QPrinter printer(QPrinter::HighResolution);
  // The locale's paper, portrait, the PDF page's margins.
  printer.setPageLayout(QPageLayout(plot::PaperOf(QLocale()), QPageLayout::Portrait,
                                    QMarginsF(30, 30, 30, 30), QPageLayout::Point));
  printer.setDocName(QFileInfo(DefaultName("")).fileName());
  printer.setOutputFileName(DefaultName(".pdf"));
  if (!QPrinterInfo::defaultPrinter().isNull()) printer.setOutputFormat(QPrinter::NativeFormat);
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle("Print the Season");
  if (dialog.exec() != QDialog::Accepted) return;
  Print(printer);
}

QtSeasonWindow* SeasonWindowOf(QWidget* owner) {
  return qobject_cast<QtSeasonWindow*>(owner->property(kWindowProperty).value<QObject*>());
}

void ShowSeason(QtMainWindow& form, QWidget* owner) {
  if (form.ended()) return;
  const KeepFloatingPointEnvironment keep;
  std::string why;
  std::optional<FormNight> night = NightOfForm(form, &why);
  if (!night) {
    QMessageBox box(QMessageBox::Information, "Season",
                    "The season cannot be planned: " + FromUtf8(why) + ".", QMessageBox::Ok,
                    form.window());
    box.setObjectName("SEASONBOX");
    box.exec();
    return;
  }
  QtTonightWindow* tonight = TonightWindowOf(owner);
  const bool from_tonight = tonight && !tonight->request().place.zone.empty();
  if (!from_tonight && night->place.zone.empty()) {
    // The zone boxes are an offset; the nights need the zone's rule.
    ShowInStatusLine(&form, "Season needs the place's time zone: choose the place");
    RunPlaceDialog(form);
    night = NightOfForm(form, &why);
    if (!night || night->place.zone.empty()) return;
  }
  QtSeasonWindow* window = SeasonWindowOf(owner);
  if (!window) {
    window = new QtSeasonWindow(&form, owner);
    owner->setProperty(kWindowProperty, QVariant::fromValue<QObject*>(window));
  }
  Place place = night->place;
  double altitude = night->altitude_metres;
  if (from_tonight) {
    place = tonight->request().place;
    altitude = tonight->request().altitude_metres;
    window->bodies()->SetTicked(tonight->bodies()->TickedNames());
    window->limits()->SetLimits(tonight->limits()->limits());
  }
  window->OpenSeason(place, altitude, night->year, 1, 1, plan::NightsOfYear(night->year));
}

}  // namespace qv
