/*
 * Draws an output file in a window of its own and remembers which file the last output run wrote.
 * WindowProcedures puts RecordingOutputRun in place of the Output button's procedure, and that
 * stores the path and coordinate option in LastOutputRun; the View action shows the recorded file,
 * or asks for one when there is no record. The window reads the file into its own member, while
 * the chart keeps a pointer to it and a cached image. After each reload the chart must be given
 * the file again through SetFile, which drops the old image.
 */
#include "gui/qt_sky_track_window.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cfenv>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "form/form.h"
#include "plot/qt_sky_track_chart.h"
#include "procedures/procedures.h"
#include "runtime/numeric.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// RADIO4 is tested first and so wins over RADIO5. The last value is also the result when no button
// is set.
plot::Frame FrameOfForm(Form& form) {
  if (form.State("RADIO4") == 1) return plot::Frame::kEquatorial;
  if (form.State("RADIO5") == 1) return plot::Frame::kNormal;
  return plot::Frame::kSouth;  // "Zenithal(South=0deg)": neither of the others
}

// "Output", then the record of the file it wrote: only a file that was not
// there before the run and is there after it.
void RecordingOutputRun(Form& form) {
  // Name and option are read before the procedure runs, because BUTTON3_ON receives the form and
  // the record has to tell what the run started with.
  const std::string name = form.Text("EDIT29");
  const plot::Frame frame = FrameOfForm(form);
  std::error_code error;
  const bool there_before = !name.empty() && fs::exists(name, error);
  BUTTON3_ON(form);
  // The overloads taking an error_code return false on failure instead of throwing, so a path that
  // cannot be examined records nothing.
  if (name.empty() || there_before || !fs::is_regular_file(name, error)) return;
  // The window may open the file much later, so the full path is kept, independent of the working
  // directory.
  LastOutputRun() = RecordedOutputRun{fs::absolute(name, error).string(), frame};
}

// Name of the dynamic property of the owner widget that holds its window, which gives each owner
// its own window without a global.
constexpr const char* kWindowProperty = "quorvelSkyTrackWindow";

}  // namespace

std::optional<RecordedOutputRun>& LastOutputRun() {
  static std::optional<RecordedOutputRun> last;
  return last;
}

// The table is copied from MainFormProcedures and changed once, on the first call; being static,
// it keeps the returned reference valid. The replaced entry still does its original work, since
// RecordingOutputRun calls BUTTON3_ON itself.
const std::vector<ProcedureEntry>& WindowProcedures() {
  static const std::vector<ProcedureEntry> table = [] {
    std::vector<ProcedureEntry> entries = MainFormProcedures();
    for (ProcedureEntry& entry : entries)
      if (std::strcmp(entry.control, "BUTTON3") == 0 && entry.kind == EventKind::kOn)
        entry.procedure = RecordingOutputRun;
    return entries;
  }();
  return table;
}

QtSkyTrackChart::QtSkyTrackChart(QWidget* parent) : QWidget(parent) {
  setMinimumSize(480, 260);
  // With this attribute Qt does not erase the background first, so paintEvent has to cover the
  // whole widget, which is why it fills with white when there is nothing to draw.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Stores the pointer, not a copy, so the file must live as long as the chart shows it. The image
// is dropped even for an unchanged pointer, because the window reloads new contents into the same
// object.
void QtSkyTrackChart::SetFile(const plot::OutputFile* file, plot::Frame frame) {
  file_ = file;
  frame_ = frame;
  cache_ = QImage();
  update();
}

void QtSkyTrackChart::paintEvent(QPaintEvent*) {
  const KeepFloatingPointEnvironment keep;  // the toolkit's dialogs and drawing
  QPainter painter(this);
  if (!file_ || file_->samples.empty()) {
    painter.fillRect(rect(), Qt::white);
    return;
  }
  // A null image has the size 0 x 0, so the first paint after SetFile renders the chart, as does a
  // resize. Other repaints reuse the image.
  if (cache_.size() != size()) cache_ = plot::RenderChart(*file_, frame_, size());
  painter.drawImage(0, 0, cache_);
}

QtSkyTrackWindow::QtSkyTrackWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("SkyTrackWindow");
  setWindowTitle("Sky Track");
  // A window of its own: closing the main window ends the program, this one
  // never keeps it running.
  setAttribute(Qt::WA_QuitOnClose, false);

  frame_list_ = new QComboBox(this);
  frame_list_->setObjectName("FrameList");
  // Each item carries its frame as an integer, which frame() and ShowFile look up, so neither
  // depends on the order of the items.
  for (plot::Frame frame : {plot::Frame::kSouth, plot::Frame::kNormal, plot::Frame::kEquatorial})
    frame_list_->addItem(QString::fromLatin1(plot::FrameCaption(frame).data()), int(frame));
  auto* frame_label = new QLabel("Coordinate for Output:", this);
  frame_label->setBuddy(frame_list_);
  open_ = new QPushButton("Open File...", this);
  open_->setObjectName("OpenFile");
  save_ = new QPushButton("Save Picture...", this);
  save_->setObjectName("SavePicture");
  save_->setEnabled(false);
  status_ = new QLabel(this);
  status_->setObjectName("Status");
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  chart_ = new QtSkyTrackChart(this);

  auto* controls = new QHBoxLayout;
  controls->addWidget(frame_label);
  controls->addWidget(frame_list_);
  controls->addStretch(1);
  controls->addWidget(open_);
  controls->addWidget(save_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(controls);
  layout->addWidget(chart_, 1);
  layout->addWidget(status_);
  resize(1120, 640);

  // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
  // ShowFile does not draw the chart twice.
  connect(frame_list_, &QComboBox::activated, this, [this] {
    if (loaded_) chart_->SetFile(&file_, frame());
  });
  connect(open_, &QPushButton::clicked, this, [this] { ChooseFile(); });
  connect(save_, &QPushButton::clicked, this, [this] { ChooseSaveFile(); });
}

plot::Frame QtSkyTrackWindow::frame() const {
  return static_cast<plot::Frame>(frame_list_->currentData().toInt());
}

bool QtSkyTrackWindow::ShowFile(const QString& path, plot::Frame frame) {
  const KeepFloatingPointEnvironment keep;  // the toolkit's dialogs and drawing
  frame_list_->setCurrentIndex(frame_list_->findData(int(frame)));
  // Kept even when reading fails, so that the next open dialog starts in the same folder.
  path_ = path;
  plot::ReadError error;
  loaded_ = plot::ReadOutputFile(fs::path(path.toStdString()), file_, error);
  save_->setEnabled(loaded_);
  setWindowTitle("Sky Track - " + QFileInfo(path).fileName());
  if (!loaded_) {
    QString where = path + ":";
    if (error.line > 0) where += QString::number(error.line) + ":";
    status_->setText(where + " " + QString::fromStdString(error.reason));
    // The chart must let go of the file here, or it would draw whatever the failed read left in
    // it.
    chart_->SetFile(nullptr, frame);
    return false;
  }
  status_->setText(QString("%1: %2 lines").arg(path).arg(file_.samples.size()));
  chart_->SetFile(&file_, frame);
  return true;
}

bool QtSkyTrackWindow::SavePicture(const QString& path) {
  const KeepFloatingPointEnvironment keep;  // the toolkit's dialogs and drawing
  std::string reason;
  if (!loaded_) return false;
  // The chart is rendered at a fixed size, so the saved picture does not depend on the size of the
  // window.
  if (!plot::SaveChart(file_, frame(), plot::kDefaultChartSize, path, reason)) {
    status_->setText(path + ": " + QString::fromStdString(reason));
    return false;
  }
  status_->setText("Saved " + path);
  return true;
}

void QtSkyTrackWindow::ChooseFile() {
  const KeepFloatingPointEnvironment keep;  // the toolkit's dialogs and drawing
  QFileDialog dialog(this, "Open Output File");
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({"Output file (*.txt)", "All files (*)"});
  if (!path_.isEmpty()) dialog.setDirectory(QFileInfo(path_).absolutePath());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // A file chosen by hand keeps the option in the list: the file does not say.
  ShowFile(dialog.selectedFiles().front(), frame());
}

void QtSkyTrackWindow::ChooseSaveFile() {
  const KeepFloatingPointEnvironment keep;  // the toolkit's dialogs and drawing
  if (!loaded_) return;
  QFileDialog dialog(this, "Save Picture");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters{"PNG picture (*.png)", "SVG picture (*.svg)"};
  dialog.setNameFilters(filters);
  const QFileInfo source(path_);
  dialog.setDirectory(source.absolutePath());
  // Only the last ending is replaced: "a.b.txt" suggests "a.b.png".
  dialog.selectFile(source.completeBaseName() + ".png");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString chosen = dialog.selectedFiles().front();
  if (!plot::IsChartFileName(chosen))
    chosen += dialog.selectedNameFilter() == filters[1] ? ".svg" : ".png";
  SavePicture(chosen);
}

QAction* AddViewMenu(QMenuBar* bar, QWidget* owner) {
  QMenu* view = bar->addMenu("&View");
  view->setObjectName("ViewMenu");
  QAction* action = view->addAction("Sky &Track...");
  action->setObjectName("SkyTrackAction");
  QObject::connect(action, &QAction::triggered, owner, [owner] {
    const KeepFloatingPointEnvironment keep;  // the toolkit's dialogs and drawing
    QtSkyTrackWindow* window = SkyTrackWindowOf(owner);
    if (!window) {
      window = new QtSkyTrackWindow(owner);
      owner->setProperty(kWindowProperty, QVariant::fromValue<QObject*>(window));
    }
    // For a window that is already open, show() changes nothing; the next two calls bring it to
    // the front.
    window->show();
    window->raise();
    window->activateWindow();
    if (const std::optional<RecordedOutputRun>& last = LastOutputRun())
      window->ShowFile(QString::fromStdString(last->path), last->frame);
    else
      window->ChooseFile();
  });
  return action;
}

QtSkyTrackWindow* SkyTrackWindowOf(QWidget* owner) {
  // Before the first use the property is unset and yields a null pointer, which qobject_cast
  // passes through.
  return qobject_cast<QtSkyTrackWindow*>(owner->property(kWindowProperty).value<QObject*>());
}

}  // namespace qv
