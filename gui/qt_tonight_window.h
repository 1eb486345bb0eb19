// "Plan > Tonight...": every ticked body seen from one place in one night, in
// a table and a chart.
//
// The window plans the night of a place and a date (the form's, or those a
// caller gives: OpenNight) through the plan layer (plan/plan.h): the bodies
// ticked in its list, the three limits of a window in its spin boxes.  Its
// table has a row a window (a body without one in a row of its own) and
// sorts by any column; its chart shows every body's elevation from local
// noon to local noon with the sky shaded by the Sun's depth, the Moon
// dashed, the minimum altitude drawn and each window thick.  A click on a
// curve selects the body's row, and a row selects its curve.  A change of a
// limit draws again at once from the samples the plan keeps, without a run;
// "Plan" (or a new date, place or body list) makes the runs anew.
//
// The runs are made in this process, one after the other (NightRequest::
// workers = 1): the window's process has the toolkit's threads, and a child
// forked beside them may inherit a lock one of them holds.  A plan of the
// Sun, the Moon and the planets takes a few hundredths of a second; it runs
// from the event loop after the window has said that it plans and shown
// the busy cursor, never inside an event procedure of the form.
//
// "Sky Track" opens the selected body's run in the Sky Track window; the
// plan's folder of runs is kept while that window may show one of them.
// "Export..." writes the CSV, the chart as PNG or SVG, the page (chart and
// table) as PDF, or the windows as iCalendar; "Print..." prints the page;
// Ctrl+C copies the selected rows.
#pragma once

#include <QAction>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/qt_plan_choices.h"
#include "plan/plan.h"

namespace qv {

class QtMainWindow;

// The night chart of a plan at the widget's size, one body picked out.
class QtNightChart : public QWidget {
  Q_OBJECT

 public:
  explicit QtNightChart(QWidget* parent = nullptr);
  // Both live as long as they are shown (nullptr: nothing planned).
  void SetPlan(const plan::Night* night, const plan::NightPlan* plan);
  void SetSelected(std::optional<std::size_t> body);
  std::optional<std::size_t> selected() const { return selected_; }
  // The pixel, in widget coordinates, of `body`'s curve at sample `index`.
  QPointF PointOf(std::size_t body, std::size_t index) const;
  // The picture as last painted (device pixels).
  const QImage& picture() const { return cache_; }

 signals:
  // A click near a curve, or the arrow keys: the body (index in plan.bodies).
  void bodyChosen(std::size_t body);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Describe();

  const plan::Night* night_ = nullptr;
  const plan::NightPlan* plan_ = nullptr;
  std::optional<std::size_t> selected_;
  QImage cache_;
};

class QtTonightWindow : public QWidget {
  Q_OBJECT

 public:
  // `form`: the form whose place Choose a Place fills (nullptr: none).
  explicit QtTonightWindow(QtMainWindow* form, QWidget* parent = nullptr);
  ~QtTonightWindow() override;

  // Shows the window for this place (longitude, latitude and IANA zone; its
  // name is the title) and date, and plans it (queued, as "Plan" does).  A
  // window of many nights opens a night of its own so.
  void OpenNight(const Place& place, double altitude_metres, int year, int month, int day);
  // Makes the runs for the place, the date and the ticked bodies now, and
  // shows them; false with the reason in the status line when it cannot.
  bool PlanNow();
  // The limits' change: the windows again from the kept samples, the table
  // and the chart again.  No run.
  void ApplyLimitsNow();

  // The plan shown (nullptr before the first).
  const plan::Night* night() const { return night_.get(); }
  const plan::NightPlan& night_plan() const { return plan_; }
  const plan::NightRequest& request() const { return request_; }
  // How many plans (each a set of new runs) the window has made.
  int plans_made() const { return plans_made_; }
  // The row of the table (as sorted now) that shows plan::Rows' row `row`, and back.
  int TableRowOf(std::size_t row) const;
  std::optional<std::size_t> PlanRowOf(int table_row) const;
  // The rows plan::Rows gives, in its order of begin.
  const std::vector<plan::PlanRow>& plan_rows() const { return rows_; }
  // The selected body (index in night_plan().bodies).
  std::optional<std::size_t> selected_body() const { return chart_->selected(); }
  void SelectBody(std::size_t body);

  // Export, print, copy and the run of a row: the dialogs, then the work.
  void ChooseExportFile();
  void ChoosePrinter();
  bool Export(const QString& path);
  bool Print(QPrinter& printer);
  // The selected rows as text: a heading, then one line a row, the cells
  // separated by tabs (what Ctrl+C copies).
  QString SelectedRowsText() const;
  // The run of the selected row's body that holds its window's best moment
  // (else its transit, else its first run), in the Sky Track window.
  bool ShowSelectedInSkyTrack();
  // "Choose a Place...": the form's place dialog, then the night of the place
  // it fills.
  void ChoosePlace();

  QtBodyChooser* bodies() const { return bodies_; }
  QtLimitControls* limits() const { return limits_; }
  QtNightChart* chart() const { return chart_; }
  QTableWidget* table() const { return table_; }
  QDateEdit* date_edit() const { return date_; }
  QPushButton* plan_button() const { return plan_button_; }
  QPushButton* place_button() const { return place_button_; }
  QPushButton* sky_track_button() const { return sky_track_; }
  QPushButton* export_button() const { return export_; }
  QPushButton* print_button() const { return print_; }
  QLabel* status() const { return status_; }
  QLabel* head() const { return head_; }
  QLabel* place_label() const { return place_label_; }

 signals:
  // A plan was made (or refused) and shown.
  void planned(bool ok);

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void PlanSoon();
  void ShowPlan();
  void FillTable();
  void SelectRowOfBody(std::size_t body);
  void Tell(const QString& text);
  void ShowPlace();
  void FitToScreen();
  plan::SortBy TableSort() const;
  QString DefaultName(const QString& ending) const;

  QtMainWindow* form_;
  plan::NightRequest request_;
  std::unique_ptr<plan::Night> night_;
  plan::NightPlan plan_;
  std::vector<plan::PlanRow> rows_;
  int plans_made_ = 0;
  bool plan_pending_ = false;
  bool fitted_in_frame_ = false;
  // The folder of the run last shown in the Sky Track window, kept while it may show it.
  std::shared_ptr<plan::RunFolder> sky_track_folder_;
  QString last_folder_;

  QLabel* place_label_;
  QPushButton* place_button_;
  QDateEdit* date_;
  QPushButton* plan_button_;
  QtBodyChooser* bodies_;
  QtLimitControls* limits_;
  QLabel* head_;
  QtNightChart* chart_;
  QTableWidget* table_;
  QPushButton* sky_track_;
  QPushButton* export_;
  QPushButton* print_;
  QLabel* status_;
};

// Adds "Plan" with "Tonight..." (PLANMENU, TONIGHT) and "Season..." (SEASON,
// gui/qt_season_window.h) to `bar`.  `owner` (the
// framed window) owns the one Tonight window, made on first use.
QAction* AddPlanMenu(QMenuBar* bar, QtMainWindow& form, QWidget* owner);

// What the action does: the place and the Date of the form (procedures/
// night_of_form.h); where the form names no zone, the place is asked for
// with Choose a Place first.  Then the window of `owner`, planned.
void ShowTonight(QtMainWindow& form, QWidget* owner);

// The Tonight window of `owner`, or nullptr; TonightWindowFor makes it on first use.
QtTonightWindow* TonightWindowOf(QWidget* owner);
QtTonightWindow* TonightWindowFor(QtMainWindow& form, QWidget* owner);

}  // namespace qv
