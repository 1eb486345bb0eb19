// "View > Sky Track...": the picture of an output file in a window of its own,
// with the table of its events (rise, transit, set, twilight) below it.
//
// The window shows the file of the last output run, drawn in the coordinate
// option the form had when the run wrote it, and follows each new run while
// it is open; with no run yet it asks for a file, and the user picks the
// option in the window's list.  "Save..." writes the picture as PNG or SVG,
// a PDF page of paper with the picture over the table of events, or the
// file's lines as CSV; "Print..." prints that page.  The whole window, the
// frame the window manager adds included, stays inside the screen's
// available area; Esc and Ctrl+W close it.
//
// What a run used comes from its record (gui/qt_program_procedures.h): the
// window reads no control of the form.
#pragma once

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "track/events.h"
#include "track/line_table.h"
#include "track/output_file.h"
#include "track/track.h"

namespace qv {

struct KeptOutputRun;

// Paints the picture of a file at the widget's size, in the screen's device
// pixels (sharp at any scale).
class QtSkyTrackChart : public QWidget {
  Q_OBJECT

 public:
  explicit QtSkyTrackChart(QWidget* parent = nullptr);
  void SetFile(const track::OutputFile* file, CoordinateOption frame,
               std::optional<TargetKind> body = std::nullopt);
  // Called after each SetFile (the window describes the picture anew).
  void OnSetFile(std::function<void()> changed) { changed_ = std::move(changed); }

  bool has_file() const { return file_ && !file_->samples.empty(); }
  CoordinateOption frame() const { return frame_; }
  std::optional<TargetKind> body() const { return body_; }
  // The picture as last painted: size() times the device pixel ratio.
  const QImage& picture() const { return cache_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const track::OutputFile* file_ = nullptr;
  CoordinateOption frame_ = CoordinateOption::kZenithSouth;
  std::optional<TargetKind> body_;
  std::function<void()> changed_;
  QImage cache_;  // the picture at the last size, option and pixel ratio
};

class QtSkyTrackWindow : public QWidget {
  Q_OBJECT

 public:
  explicit QtSkyTrackWindow(QWidget* parent = nullptr);

  // Reads `path` and draws it, with its events in the table.  ShowFile
  // takes the option and the body the file shows (track/file_kind.h) and
  // offers in the list only the options the file can be of; ShowRun takes
  // them from the run's record, which also gives the year and the zone, and
  // names the body in the title.  A file that cannot be read, or that fits
  // no option, shows "FILE:LINE: reason" instead of a picture; false then.
  bool ShowFile(const QString& path);
  bool ShowRun(const KeptOutputRun& run);
  // Writes the picture (PNG or SVG by the name's ending), the page of paper
  // that Print prints (PDF), or the lines (CSV); "Saved PATH" in the status
  // line, or false with the reason shown when it cannot.
  bool SavePicture(const QString& path);
  // Prints the picture over the table of events on `printer`'s pages;
  // "Printed to PRINTER" (the printer's name, or the file printed to).
  bool PrintPicture(QPrinter& printer);
  // "Open File...", "Save..." and "Print...": the dialogs, then the above.
  void ChooseFile();
  void ChooseSaveFile();
  void ChoosePrinter();
  // The selected rows of the table as text: a heading, then one line per
  // row, the cells separated by tabs (what Ctrl+C copies).
  QString SelectedEventsText() const;

  CoordinateOption frame() const;
  bool has_picture() const { return loaded_; }
  QComboBox* frame_list() const { return frame_list_; }
  QPushButton* save_button() const { return save_; }
  QPushButton* print_button() const { return print_; }
  QPushButton* open_button() const { return open_; }
  QLabel* status() const { return status_; }
  QtSkyTrackChart* chart() const { return chart_; }
  QTableWidget* events() const { return events_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // `run_option`: the option of the window's own run; nothing for a file
  // from disk, which then says what it is.
  bool Load(const QString& path, std::optional<CoordinateOption> run_option);
  // Every option of the list offered but those refused, each disabled with
  // its reason as its tooltip.
  void Offer(const std::vector<std::pair<CoordinateOption, QString>>& refused);
  void FillEvents();
  // Keeps the whole window, frame included, inside its screen's available
  // area.  Until the window manager has framed the window, the frame of the
  // window's owner stands for its own; once its own frame is known (after
  // the show), the window is fitted once more.
  void FitToScreen();
  // The chart's accessible description: what it draws, of which file.
  void DescribeChart();
  // The printer the print dialog starts with: the locale's paper, landscape
  // (plot::PaperPageLayout), and as the file to print to the shown file's
  // folder and name with ".pdf".
  void SetUpPrinter(QPrinter& printer) const;

  QComboBox* frame_list_;
  QPushButton* open_;
  QPushButton* save_;
  QPushButton* print_;
  QLabel* status_;
  QtSkyTrackChart* chart_;
  QTableWidget* events_;
  track::OutputFile file_;
  QString path_;
  std::optional<TargetKind> body_;  // known when the window's run wrote the file
  track::Calendar calendar_;
  bool loaded_ = false;
  bool fitted_in_own_frame_ = false;  // since the last show
};

// Adds "View" with "Sky Track..." to `bar`.  The action shows the window
// (one, made on first use as a window of `owner`) with the file of the last
// output run, or asks for a file.  Returns the action.
QAction* AddViewMenu(QMenuBar* bar, QWidget* owner);

// The sky track window of `owner` made by the action, or nullptr.
QtSkyTrackWindow* SkyTrackWindowOf(QWidget* owner);

// What the action does: the window of `owner` (made on first use) shown with
// the last run's file, or asking for a file.
void ShowSkyTrack(QWidget* owner);

// The window of `owner` (made on first use) shown with `run`'s file: the
// night plan's runs (Plan > Tonight...).  False when the file cannot be shown.
bool ShowRunInSkyTrack(QWidget* owner, const KeptOutputRun& run);

// "Jan/10 9:00", the stamp of a line as the window writes it.
QString StampLabel(const track::Sample& sample);

}  // namespace qv
