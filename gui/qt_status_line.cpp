#include "gui/qt_status_line.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include <filesystem>

#include "gui/qt_main_window.h"
#include "gui/qt_program_procedures.h"
#include "gui/qt_sky_track_window.h"
#include "procedures/almanac_fill.h"
#include "runtime/numeric.h"
#include "track/output_file.h"

namespace qv {

QtElidedLabel::QtElidedLabel(QWidget* parent) : QLabel(parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void QtElidedLabel::SetFullText(const QString& text) {
  full_ = text;
  setToolTip(text);
  setAccessibleDescription(text);
  Elide();
}

QSize QtElidedLabel::minimumSizeHint() const { return QSize(0, QLabel::minimumSizeHint().height()); }

QSize QtElidedLabel::sizeHint() const { return QSize(0, QLabel::sizeHint().height()); }

void QtElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void QtElidedLabel::Elide() {
  const int room = contentsRect().width();
  setText(room > 0 ? fontMetrics().elidedText(full_, Qt::ElideMiddle, room) : full_);
}

QString WroteText(const KeptOutputRun& run) {
  const OutputRunRecord& record = run.record;
  track::OutputFile file;
  track::ReadError error;
  const QString where = QString::fromStdString(record.path);
  if (!track::ReadOutputFile(std::filesystem::path(record.path), file, error) || file.samples.empty())
    return QString("Wrote %1, which cannot be read back: %2")
        .arg(where, QString::fromStdString(error.reason));
  return QString("Wrote %1 lines to %2 (%3 \u2013 %4)")
      .arg(record.lines + 2)
      .arg(where, StampLabel(file.samples.front()), StampLabel(file.samples.back()));
}

QtStatusLine::QtStatusLine(QWidget* owner, QtMainWindow& form) : QStatusBar(owner), form_(form) {
  setObjectName("StatusLine");
  setSizeGripEnabled(false);
  text_ = new QtElidedLabel(this);
  text_->setObjectName("StatusText");
  text_->setAccessibleName("Status");
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  fill_again_ = new QPushButton("Fill Again", this);
  fill_again_->setObjectName("StatusFillAgain");
  fill_again_->setToolTip("Fill the rows again for the Date, h and target kind the form has now");
  fill_again_->setVisible(false);
  sky_track_ = new QPushButton("Sky Track", this);
  sky_track_->setObjectName("StatusSkyTrack");
  sky_track_->setEnabled(false);
  addWidget(text_, 1);
  addPermanentWidget(fill_again_);
  addPermanentWidget(sky_track_);
  connect(sky_track_, &QPushButton::clicked, this, [owner] { ShowSkyTrack(owner); });
  connect(fill_again_, &QPushButton::clicked, this, [this] { FillAgain(); });
  connect(&OutputRunNotifier::Instance(), &OutputRunNotifier::recorded, this, [this] { ShowLastRun(); });
  connect(&form_, &QtMainWindow::dispatched, this, [this] { CheckFill(); });
}

void QtStatusLine::ShowMessage(const QString& text) {
  message_ = text;
  CheckFill();
}

void QtStatusLine::ShowLastRun() {
  const KeepFloatingPointEnvironment keep;  // the toolkit's widgets
  const std::optional<KeptOutputRun>& last = LastOutputRun();
  if (!last) return;
  sky_track_->setEnabled(true);
  ShowMessage(WroteText(*last));
}

void ShowInStatusLine(QWidget* widget, const QString& text) {
  // findChild, not statusBar(): that would make a status line where none is.
  QWidget* window = widget ? widget->window() : nullptr;
  if (auto* line =
          window ? window->findChild<QtStatusLine*>(QString(), Qt::FindDirectChildrenOnly) : nullptr)
    line->ShowMessage(text);
}

void QtStatusLine::CheckFill() {
  std::optional<std::string> stale;
  if (!form_.ended())
    if (const std::optional<FillRecord>& fill = LastFill()) stale = StaleFill(*fill, form_);
  fill_again_->setVisible(stale.has_value());
  text_->SetFullText(stale ? QString::fromStdString(*stale) : message_);
}

void QtStatusLine::FillAgain() {
  const KeepFloatingPointEnvironment keep;  // the ephemeris arithmetic and the toolkit
  std::optional<FillRecord>& fill = LastFill();
  if (!fill || form_.ended()) return;
  const FillBody body = fill->body;
  const FillPlanResult result = PlanFill(form_, body);
  if (!result.plan) {
    text_->SetFullText(QString::fromStdString(result.error));
    return;
  }
  ApplyFill(form_, *result.plan);
  fill = RecordFill(form_, body, *result.plan);
  CheckFill();
}

int AddStatusLine(QMainWindow* window, QtMainWindow& form) {
  auto* line = new QtStatusLine(window, form);
  window->setStatusBar(line);
  return line->sizeHint().height();
}

}  // namespace qv
