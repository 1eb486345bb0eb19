#include "gui/qt_sky_track_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardItemModel>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include <cfenv>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "astro/target_kind.h"
#include "gui/qt_accessibility.h"
#include "gui/qt_program_procedures.h"
#include "gui/qt_window_placement.h"
#include "plot/qt_sky_track_chart.h"
#include "plot/qt_sky_track_page.h"
#include "runtime/numeric.h"
#include "track/file_kind.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Name of the dynamic property of the owner widget that holds its window, which gives each owner
// its own window without a global.
constexpr const char* kWindowProperty = "quorvelSkyTrackWindow";

// The window's status line: a long text (a deep path, the file rule's
// reasons) never widens the window.  It asks for no width of its own; a text
// wider than the line is drawn shortened in its middle, whole in the
// tooltip (and in the accessible name, which is the label's text).
class StatusLabel : public QLabel {
 public:
  explicit StatusLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }
  QSize sizeHint() const override { return QSize(0, QLabel::sizeHint().height()); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    const QString whole = text();
    if (toolTip() != whole) setToolTip(whole);
    const QRect room = contentsRect();
    if (fontMetrics().horizontalAdvance(whole) <= room.width()) {
      QLabel::paintEvent(event);  // whole, and selectable
      return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(room, int(alignment()),
                     fontMetrics().elidedText(whole, Qt::ElideMiddle, room.width()));
  }
};

}  // namespace

QString StampLabel(const track::Sample& s) { return QString::fromStdString(track::ShortStamp(s)); }

QtSkyTrackChart::QtSkyTrackChart(QWidget* parent) : QWidget(parent) {
  // Small enough for a window on a 1920x1080 screen at scale 2.
  setMinimumSize(320, 160);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setObjectName("Chart");
  setAccessibleName("Sky track chart");
  ReportAs(this, QAccessible::Graphic);
}

void QtSkyTrackChart::SetFile(const track::OutputFile* file, CoordinateOption frame,
                              std::optional<TargetKind> body) {
  file_ = file;
  frame_ = frame;
  body_ = body;
  cache_ = QImage();
  update();
  if (changed_) changed_();
}

void QtSkyTrackChart::paintEvent(QPaintEvent*) {
  const KeepFloatingPointEnvironment keep;  // the toolkit's dialogs and drawing
  QPainter painter(this);
  if (!file_ || file_->samples.empty()) {
    painter.fillRect(rect(), Qt::white);
    return;
  }
  // In the screen's device pixels: a picture of size() stretched to them
  // would blur at scale 2.
  const qreal ratio = devicePixelRatioF();
  if (cache_.isNull() || cache_.devicePixelRatio() != ratio ||
      cache_.deviceIndependentSize() != QSizeF(size()))
    cache_ = plot::RenderChart(*file_, frame_, size(), body_, ratio);
  painter.drawImage(QPointF(0, 0), cache_);
}

QtSkyTrackWindow::QtSkyTrackWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("SkyTrackWindow");
  setWindowTitle("Sky Track");
  // A window of its own: closing the main window ends the program, this one
  // never keeps it running.
  setAttribute(Qt::WA_QuitOnClose, false);

  // A frame (not a "filler") to a screen reader, named by its title.
  ReportAs(this, QAccessible::Window);

  frame_list_ = new QComboBox(this);
  frame_list_->setObjectName("FrameList");
  for (CoordinateOption frame :
       {CoordinateOption::kZenithSouth, CoordinateOption::kZenithNormal, CoordinateOption::kEquatorial})
    frame_list_->addItem(QString::fromLatin1(track::FrameCaption(frame).data()), int(frame));
  auto* frame_label = new QLabel("Coordinate for Output:", this);
  frame_label->setBuddy(frame_list_);
  // Named by its caption, not by its chosen item.
  NameList(frame_list_, "Coordinate for Output");
  open_ = new QPushButton("Open File...", this);
  open_->setObjectName("OpenFile");
  save_ = new QPushButton("Save...", this);
  save_->setObjectName("SavePicture");
  save_->setToolTip(
      "Save the picture as PNG or SVG, the printed page (the picture and the events) as PDF, or the "
      "file's lines as CSV");
  save_->setEnabled(false);
  print_ = new QPushButton("Print...", this);
  print_->setObjectName("PrintPicture");
  print_->setEnabled(false);
  status_ = new StatusLabel(this);
  status_->setObjectName("Status");
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  chart_ = new QtSkyTrackChart(this);
  chart_->OnSetFile([this] { DescribeChart(); });
  events_ = new QTableWidget(0, 5, this);
  events_->setObjectName("Events");
  events_->setAccessibleName("Events of the file");
  events_->setHorizontalHeaderLabels({"Date", "Local time", "Event", "Azimuth", "Elevation"});
  events_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  events_->setSelectionBehavior(QAbstractItemView::SelectRows);
  events_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  events_->verticalHeader()->setVisible(false);
  // Each column as wide as its contents (FillEvents), the values beside
  // their headings; the room left over stays blank.
  events_->horizontalHeader()->setStretchLastSection(false);
  // Tab leaves the table; the arrows move inside it.
  events_->setTabKeyNavigation(false);
  events_->setWordWrap(false);
  events_->setMinimumHeight(60);
  auto* copy =
      new QShortcut(QKeySequence::Copy, events_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  connect(copy, &QShortcut::activated, this,
          [this] { QApplication::clipboard()->setText(SelectedEventsText()); });
  auto* close_keys = new QShortcut(this);
  close_keys->setKeys({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
  connect(close_keys, &QShortcut::activated, this, &QWidget::close);

  auto* controls = new QHBoxLayout;
  controls->addWidget(frame_label);
  controls->addWidget(frame_list_);
  controls->addStretch(1);
  controls->addWidget(open_);
  controls->addWidget(save_);
  controls->addWidget(print_);
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(chart_);
  split->addWidget(events_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  split->setChildrenCollapsible(false);
  split->setAccessibleName("Chart and events");
  // The handle that moves the border between them (handle 0 is never shown).
  split->handle(1)->setAccessibleName("Border between the chart and the events");
  ReportAs(split->handle(1), QAccessible::Separator);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(controls);
  layout->addWidget(split, 1);
  layout->addWidget(status_);
  resize(1120, 820);
  DescribeChart();

  connect(frame_list_, &QComboBox::activated, this, [this] {
    if (!loaded_) return;
    chart_->SetFile(&file_, frame(), body_);
    FillEvents();
  });
  connect(open_, &QPushButton::clicked, this, [this] { ChooseFile(); });
  connect(save_, &QPushButton::clicked, this, [this] { ChooseSaveFile(); });
  connect(print_, &QPushButton::clicked, this, [this] { ChoosePrinter(); });
  // While open, the window follows each new run.
  connect(&OutputRunNotifier::Instance(), &OutputRunNotifier::recorded, this, [this] {
    if (isVisible() && LastOutputRun()) ShowRun(*LastOutputRun());
  });
}

void QtSkyTrackWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;  // shown again by the window system (restored)
  fitted_in_own_frame_ = false;
  FitToScreen();
}

bool QtSkyTrackWindow::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // The window manager frames the window after it is shown, and then moves
  // it inside its frame: from then on the frame is the window's own.
  const QEvent::Type type = event->type();
  if (!fitted_in_own_frame_ && isVisible() &&
      (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowActivate) &&
      !FrameMarginsOf(this).isNull()) {
    fitted_in_own_frame_ = true;
    FitToScreen();
  }
  return handled;
}

void QtSkyTrackWindow::FitToScreen() { FitWithFrame(this); }

void QtSkyTrackWindow::DescribeChart() {
  if (!chart_->has_file()) {
    chart_->setAccessibleDescription("No file shown.");
    return;
  }
  const CoordinateOption option = chart_->frame();
  QString what = option == CoordinateOption::kEquatorial
                     ? "Declination against right ascension and against local time"
                     : "Sky chart and elevation chart";
  what += " of " + QFileInfo(path_).fileName() + ", " +
          QString::fromLatin1(track::FrameCaption(option).data());
  if (const std::optional<TargetKind> body = chart_->body())
    what += ", " + QString::fromLatin1(TargetKindName(*body));
  chart_->setAccessibleDescription(what + ".");
}

CoordinateOption QtSkyTrackWindow::frame() const {
  return static_cast<CoordinateOption>(frame_list_->currentData().toInt());
}

void QtSkyTrackWindow::Offer(const std::vector<std::pair<CoordinateOption, QString>>& refused) {
  auto* items = qobject_cast<QStandardItemModel*>(frame_list_->model());
  for (int row = 0; row < frame_list_->count(); ++row) {
    const auto option = static_cast<CoordinateOption>(frame_list_->itemData(row).toInt());
    QString why;
    for (const auto& [refused_option, reason] : refused)
      if (refused_option == option) why = reason;
    if (QStandardItem* item = items ? items->item(row) : nullptr) {
      item->setEnabled(why.isEmpty());
      item->setToolTip(why);
    }
  }
}

bool QtSkyTrackWindow::Load(const QString& path, std::optional<CoordinateOption> run_option) {
  path_ = path;
  track::ReadError error;
  loaded_ = track::ReadOutputFile(fs::path(path.toStdString()), file_, error);
  QString reason;
  QString found;
  std::optional<CoordinateOption> option = run_option;
  if (!loaded_) {
    reason = (error.line > 0 ? QString::number(error.line) + ": " : QString(" ")) +
             QString::fromStdString(error.reason);
  } else if (run_option) {
    // The window's own run: its record says what the file is.
    std::vector<std::pair<CoordinateOption, QString>> refused;
    for (int row = 0; row < frame_list_->count(); ++row) {
      const auto other = static_cast<CoordinateOption>(frame_list_->itemData(row).toInt());
      if (other != *run_option) refused.emplace_back(other, "The run wrote the file in another option");
    }
    Offer(refused);
  } else {
    // A file from disk: the file says what it is, and only what it can be
    // is offered.
    const track::FileKind kind = track::KindOfFile(file_);
    std::vector<std::pair<CoordinateOption, QString>> refused;
    for (int row = 0; row < frame_list_->count(); ++row) {
      const auto other = static_cast<CoordinateOption>(frame_list_->itemData(row).toInt());
      if (std::optional<std::string> why = track::OptionMismatch(kind, other))
        refused.emplace_back(other, QString::fromStdString(*why));
    }
    Offer(refused);
    body_ = kind.body;
    if (kind.option) {
      option = kind.option;
      found = QString("; %1 as the file shows it (%2)")
                  .arg(QString::fromLatin1(track::FrameCaption(*kind.option).data()),
                       QString::fromStdString(kind.evidence));
    } else if (kind.too_short) {
      // Any option is offered: the one in the list stays.
      option = frame();
      found = "; " + QString::fromStdString(kind.reason);
    } else {
      loaded_ = false;
      reason = " " + QString::fromStdString(kind.reason);
    }
  }
  save_->setEnabled(loaded_);
  print_->setEnabled(loaded_);
  if (!loaded_) {
    status_->setText(path + ":" + reason);
    chart_->SetFile(nullptr, frame());
    events_->setRowCount(0);
    return false;
  }
  frame_list_->setCurrentIndex(frame_list_->findData(int(*option)));
  status_->setText(QString("%1: %2 lines").arg(path).arg(file_.samples.size()) + found);
  chart_->SetFile(&file_, *option, body_);
  FillEvents();
  return true;
}

bool QtSkyTrackWindow::ShowFile(const QString& path) {
  const KeepFloatingPointEnvironment keep;  // the toolkit's dialogs and drawing
  body_.reset();
  calendar_ = track::Calendar{};
  const bool loaded = Load(path, std::nullopt);
  // A file chosen by hand names its comment, the only word it has of its body.
  const QString comment = loaded ? plot::FromFileText(file_.comment).trimmed() : QString();
  setWindowTitle("Sky Track - " + (comment.isEmpty() ? QString() : comment + " - ") +
                 QFileInfo(path).fileName());
  return loaded;
}

bool QtSkyTrackWindow::ShowRun(const KeptOutputRun& run) {
  const KeepFloatingPointEnvironment keep;  // the toolkit's dialogs and drawing
  const OutputRunRecord& record = run.record;
  body_ = record.kind;
  calendar_ = CalendarOfRun(record);
  const QString path = QString::fromStdString(record.path);
  const bool loaded = Load(path, record.option);
  QString title = "Sky Track - " + QString::fromLatin1(TargetKindName(record.kind));
  if (!run.body_name.empty()) title += " " + QString::fromStdString(run.body_name);
  const QString comment = QString::fromStdString(record.comment).trimmed();
  if (!comment.isEmpty()) title += ": " + comment;
  setWindowTitle(title + " - " + QFileInfo(path).fileName());
  return loaded;
}

void QtSkyTrackWindow::FillEvents() {
  const track::EventTable table = track::FindEvents(file_, frame(), body_);
  events_->setRowCount(0);
  events_->clearSpans();
  auto row_of = [this](const std::vector<QString>& cells) {
    const int row = events_->rowCount();
    events_->insertRow(row);
    for (int column = 0; column < int(cells.size()); ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      if (column >= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      events_->setItem(row, column, item);
    }
  };
  if (!table.zenithal) {
    // The one note across the whole row, on one line: the columns keep
    // their headings' widths, the last one widened to make room for it.
    events_->resizeColumnsToContents();
    const QString note = QString::fromStdString(track::EventNotes(table).front());
    row_of({note});
    events_->setSpan(0, 0, 1, events_->columnCount());
    QHeaderView* header = events_->horizontalHeader();
    // The text and the item's margins (the style's focus frame and a pixel
    // each side).
    const int margin = events_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, events_) + 1;
    const int needed = events_->fontMetrics().horizontalAdvance(note) + 2 * margin + 1;
    const int last = events_->columnCount() - 1;
    if (header->length() < needed)
      header->resizeSection(last, header->sectionSize(last) + needed - header->length());
  } else {
    for (const track::Event& event : table.events) {
      const track::EventCells c = track::CellsOf(event);
      row_of({QString::fromStdString(c.date), QString::fromStdString(c.time).trimmed(),
              QString::fromStdString(c.event), QString::fromStdString(c.azimuth),
              QString::fromStdString(c.elevation)});
    }
    events_->resizeColumnsToContents();
  }
  events_->setToolTip(QString::fromStdString([&] {
    std::string notes;
    for (const std::string& note : track::EventNotes(table)) notes += (notes.empty() ? "" : "\n") + note;
    return notes;
  }()));
}

QString QtSkyTrackWindow::SelectedEventsText() const {
  QStringList lines;
  QStringList heading;
  for (int column = 0; column < events_->columnCount(); ++column)
    heading << events_->horizontalHeaderItem(column)->text();
  lines << heading.join('\t');
  for (int row = 0; row < events_->rowCount(); ++row) {
    if (!events_->selectionModel()->isRowSelected(row, QModelIndex())) continue;
    QStringList cells;
    for (int column = 0; column < events_->columnCount(); ++column)
      cells << (events_->item(row, column) ? events_->item(row, column)->text() : QString());
    lines << cells.join('\t');
  }
  return lines.join('\n') + '\n';
}

bool QtSkyTrackWindow::SavePicture(const QString& path) {
  const KeepFloatingPointEnvironment keep;  // the toolkit's dialogs and drawing
  std::string reason;
  if (!loaded_) return false;
  const QString suffix = QFileInfo(path).suffix().toLower();
  bool saved = false;
  if (suffix == "csv")
    saved = track::SaveLinesCsv(file_, frame(), calendar_, fs::path(path.toStdString()), reason);
  else if (suffix == "pdf")  // the page Print prints, on the locale's paper
    saved = plot::SaveChartPages(file_, frame(), body_, QFileInfo(path_).fileName(),
                                 plot::PaperPageLayout(QLocale()), path, reason);
  else
    saved = plot::SaveChart(file_, frame(), plot::kDefaultChartSize, path, reason, body_);
  if (!saved) {
    status_->setText(path + ": " + QString::fromStdString(reason));
    return false;
  }
  status_->setText("Saved " + path);
  return true;
}

bool QtSkyTrackWindow::PrintPicture(QPrinter& printer) {
  const KeepFloatingPointEnvironment keep;  // the toolkit's printing
  if (!loaded_) return false;
  std::string reason;
  if (!plot::PaintChartPages(printer, file_, frame(), body_, QFileInfo(path_).fileName(), reason)) {
    status_->setText("The printer did not start: " + QString::fromStdString(reason));
    return false;
  }
  // A print to a file names the file; else the printer.
  const QString printed =
      printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
  status_->setText("Printed to " + printed);
  return true;
}

void QtSkyTrackWindow::SetUpPrinter(QPrinter& printer) const {
  printer.setPageLayout(plot::PaperPageLayout(QLocale()));
  const QFileInfo source(path_);
  printer.setDocName(source.completeBaseName());
  // The file to print to, should the user choose one: beside the output
  // file, as Save does, not in the home folder.  Naming a PDF file switches
  // the printer to PDF; where there are printers the dialog is to start on
  // the default one, so the printer goes back to it, keeping the name for
  // the dialog's file box (the dialog clears it when a printer is chosen).
  printer.setOutputFileName(source.absolutePath() + "/" + source.completeBaseName() + ".pdf");
  if (!QPrinterInfo::defaultPrinter().isNull()) printer.setOutputFormat(QPrinter::NativeFormat);
}

void QtSkyTrackWindow::ChoosePrinter() {
  const KeepFloatingPointEnvironment keep;  // the toolkit's dialogs and printing
  if (!loaded_) return;
  QPrinter printer(QPrinter::HighResolution);
  SetUpPrinter(printer);
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle("Print Sky Track");
  if (dialog.exec() != QDialog::Accepted) return;
  PrintPicture(printer);
}

void QtSkyTrackWindow::ChooseFile() {
  const KeepFloatingPointEnvironment keep;  // the toolkit's dialogs and drawing
  QFileDialog dialog(this, "Open Output File");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({"Output file (*.txt)", "All files (*)"});
  if (!path_.isEmpty()) dialog.setDirectory(QFileInfo(path_).absolutePath());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  ShowFile(dialog.selectedFiles().front());
}

void QtSkyTrackWindow::ChooseSaveFile() {
  const KeepFloatingPointEnvironment keep;  // the toolkit's dialogs and drawing
  if (!loaded_) return;
  QFileDialog dialog(this, "Save Picture");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters{"PNG picture (*.png)", "SVG picture (*.svg)", "PDF document (*.pdf)",
                            "CSV table of the lines (*.csv)"};
  const QStringList endings{".png", ".svg", ".pdf", ".csv"};
  dialog.setNameFilters(filters);
  const QFileInfo source(path_);
  dialog.setDirectory(source.absolutePath());
  dialog.selectFile(source.completeBaseName() + ".png");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString chosen = dialog.selectedFiles().front();
  const bool known = plot::IsChartFileName(chosen) || chosen.endsWith(".csv", Qt::CaseInsensitive);
  if (!known) chosen += endings[std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter()))];
  SavePicture(chosen);
}

QAction* AddViewMenu(QMenuBar* bar, QWidget* owner) {
  QMenu* view = bar->addMenu("&View");
  view->setObjectName("ViewMenu");
  QAction* action = view->addAction("Sky &Track...");
  action->setObjectName("SkyTrackAction");
  QObject::connect(action, &QAction::triggered, owner, [owner] { ShowSkyTrack(owner); });
  return action;
}

void ShowSkyTrack(QWidget* owner) {
  const KeepFloatingPointEnvironment keep;  // the toolkit's dialogs and drawing
  QtSkyTrackWindow* window = SkyTrackWindowOf(owner);
  if (!window) {
    window = new QtSkyTrackWindow(owner);
    owner->setProperty(kWindowProperty, QVariant::fromValue<QObject*>(window));
  }
  window->show();
  window->raise();
  window->activateWindow();
  if (const std::optional<KeptOutputRun>& last = LastOutputRun())
    window->ShowRun(*last);
  else
    window->ChooseFile();
}

QtSkyTrackWindow* SkyTrackWindowOf(QWidget* owner) {
  // Before the first use the property is unset and yields a null pointer, which qobject_cast
  // passes through.
  return qobject_cast<QtSkyTrackWindow*>(owner->property(kWindowProperty).value<QObject*>());
}

bool ShowRunInSkyTrack(QWidget* owner, const KeptOutputRun& run) {
  const KeepFloatingPointEnvironment keep;  // the toolkit's drawing
  QtSkyTrackWindow* window = SkyTrackWindowOf(owner);
  if (!window) {
    window = new QtSkyTrackWindow(owner);
    owner->setProperty(kWindowProperty, QVariant::fromValue<QObject*>(window));
  }
  window->show();
  window->raise();
  window->activateWindow();
  return window->ShowRun(run);
}

}  // namespace qv
