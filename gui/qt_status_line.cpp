#include "gui/qt_status_line.h"

#include <filesystem>

#include "gui/qt_sky_track_window.h"
#include "runtime/numeric.h"
#include "track/output_file.h"

namespace qv {

QString WroteText(const std::string& path) {
  track::OutputFile file;
  track::ReadError error;
  const QString where = QString::fromStdString(path);
  if (!track::ReadOutputFile(std::filesystem::path(path), file, error))
    return QString("Wrote %1, which cannot be read back: %2")
        .arg(where, QString::fromStdString(error.reason));
  return QString("Wrote %1 lines to %2 (%3 \u2013 %4)")
      .arg(file.samples.size() + 2)
      .arg(where, StampLabel(file.samples.front()), StampLabel(file.samples.back()));
}

QtStatusLine::QtStatusLine(QWidget* owner) : QStatusBar(owner) {
  setObjectName("StatusLine");
  setSizeGripEnabled(false);
  text_ = new QLabel(this);
  text_->setObjectName("StatusText");
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  sky_track_ = new QPushButton("Sky Track", this);
  sky_track_->setObjectName("StatusSkyTrack");
  sky_track_->setEnabled(false);
  addWidget(text_, 1);
  addPermanentWidget(sky_track_);
  connect(sky_track_, &QPushButton::clicked, this, [owner] { ShowSkyTrack(owner); });
  connect(&OutputRunNotifier::Instance(), &OutputRunNotifier::recorded, this, [this] { ShowLastRun(); });
}

void QtStatusLine::ShowLastRun() {
  const KeepFloatingPointEnvironment keep;  // the toolkit's widgets
  const std::optional<RecordedOutputRun>& last = LastOutputRun();
  if (!last) return;
  text_->setText(WroteText(last->path));
  sky_track_->setEnabled(true);
}

void QtStatusLine::ShowMessage(const QString& text) {
  const KeepFloatingPointEnvironment keep;  // the toolkit's widgets
  text_->setText(text);
}

void ShowInStatusLine(QWidget* widget, const QString& text) {
  // findChild, not statusBar(): that would make a status line where none is.
  QWidget* window = widget ? widget->window() : nullptr;
  if (auto* line =
          window ? window->findChild<QtStatusLine*>(QString(), Qt::FindDirectChildrenOnly) : nullptr)
    line->ShowMessage(text);
}

int AddStatusLine(QMainWindow* window) {
  auto* line = new QtStatusLine(window);
  window->setStatusBar(line);
  return line->sizeHint().height();
}

}  // namespace qv
