// "Plan > Season...": many nights of one place at a glance, with the best
// nights of each body.
//
// The window plans the nights from a first local date (by default the
// first of January of the form's year, for the whole calendar year) through
// the season layer (plan/season.h) for the bodies ticked in its list, under
// the three limits of a window.  It opens with the place, the bodies and
// the limits of the Tonight window when there is one, else with the form's
// place as Tonight takes it.  Its chart (plot/qt_season_chart.h) is drawn at
// the screen's pixels; a tooltip on any point names the night, the local
// time and what is up; a click on a night, in the chart or in the table of
// the best nights, opens that night in the Tonight window.  A change of a
// limit draws again from the kept samples (ApplySeasonLimits), without a
// run; "Plan" (or a new first date or number of nights) makes the runs anew.
//
// The runs are made in this process, one after the other (workers = 1), for
// the reason the Tonight window gives: no fork beside the toolkit's threads.
// They run from the event loop after the window has said that it plans and
// shown the busy cursor, never inside an event procedure of the form.
#pragma once

#include <QAction>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QWidget>

#include <cstddef>
#include <memory>
#include <optional>

#include "gui/qt_plan_choices.h"
#include "plan/season.h"

namespace qv {

class QtMainWindow;

// The season chart at the widget's size.
class QtSeasonChart : public QWidget {
  Q_OBJECT

 public:
  explicit QtSeasonChart(QWidget* parent = nullptr);
  // Both live as long as they are shown (nullptr: nothing planned).
  void SetPlan(const plan::Season* season, const plan::SeasonPlan* plan);
  // What the tooltip says at a point (widget coordinates); empty outside the rows.
  QString ToolTipAt(QPointF point) const;
  // The night shown at a point, if any.
  std::optional<std::size_t> NightAt(QPointF point) const;
  // The middle of a night's row at local clock time `clock_hours` after noon.
  QPointF PointOf(std::size_t night, double clock_hours) const;
  // The picture as last painted (device pixels).
  const QImage& picture() const { return cache_; }

 signals:
  // A click on a night's row, or Enter on the night the arrow keys chose.
  void nightChosen(std::size_t night);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  const plan::Season* season_ = nullptr;
  const plan::SeasonPlan* plan_ = nullptr;
  QImage cache_;
};

class QtSeasonWindow : public QWidget {
  Q_OBJECT

 public:
  // How many best nights of each body the table, the page and the CSV show.
  static constexpr std::size_t kBestShown = 10;

  explicit QtSeasonWindow(QtMainWindow* form, QWidget* parent = nullptr);
  ~QtSeasonWindow() override;

  // Shows the window for this place from this first date for `nights`
  // nights, and plans it (queued).
  void OpenSeason(const Place& place, double altitude_metres, int year, int month, int day, int nights);
  // Makes the runs now; false with the reason in the status line when it cannot.
  bool PlanNow();
  // The limits' change: the nights' numbers again from the kept samples.  No run.
  void ApplyLimitsNow();

  const plan::Season* season() const { return season_.get(); }
  const plan::SeasonPlan& season_plan() const { return plan_; }
  const plan::SeasonRequest& request() const { return request_; }
  int plans_made() const { return plans_made_; }
  // The night (index in season()->nights) a row of the best nights shows.
  std::optional<std::size_t> NightOfRow(int table_row) const;
  // Tonight for a night of the season, with this window's bodies and limits.
  void OpenNightInTonight(std::size_t night);

  void ChooseExportFile();
  void ChoosePrinter();
  bool Export(const QString& path);
  bool Print(QPrinter& printer);

  QtBodyChooser* bodies() const { return bodies_; }
  QtLimitControls* limits() const { return limits_; }
  QtSeasonChart* chart() const { return chart_; }
  QTableWidget* table() const { return table_; }
  QDateEdit* first_date() const { return first_; }
  QSpinBox* nights() const { return nights_; }
  QPushButton* plan_button() const { return plan_button_; }
  QPushButton* export_button() const { return export_; }
  QPushButton* print_button() const { return print_; }
  QLabel* status() const { return status_; }
  QLabel* head() const { return head_; }
  QLabel* place_label() const { return place_label_; }

 signals:
  void planned(bool ok);

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void PlanSoon();
  void ShowPlan();
  void FillTable();
  void Tell(const QString& text);
  void FitToScreen();
  QString DefaultName(const QString& ending) const;

  QtMainWindow* form_;
  plan::SeasonRequest request_;
  std::unique_ptr<plan::Season> season_;
  plan::SeasonPlan plan_;
  int plans_made_ = 0;
  bool plan_pending_ = false;
  bool fitted_in_frame_ = false;
  QString last_folder_;

  QLabel* place_label_;
  QDateEdit* first_;
  QSpinBox* nights_;
  QPushButton* plan_button_;
  QtBodyChooser* bodies_;
  QtLimitControls* limits_;
  QLabel* head_;
  QtSeasonChart* chart_;
  QTableWidget* table_;
  QPushButton* export_;
  QPushButton* print_;
  QLabel* status_;
};

// What Plan > Season... does: the place of the Tonight window (its bodies
// and limits too) when it has one, else the form's as Tonight takes it; the
// calendar year of the form's Date.  Then the window of `owner`, planned.
void ShowSeason(QtMainWindow& form, QWidget* owner);

// The Season window of `owner`, or nullptr.
QtSeasonWindow* SeasonWindowOf(QWidget* owner);

}  // namespace qv
