// "View > Sky Track...": the picture of an output file in a window of its own.
//
// The window shows the file of the last output run, drawn in the coordinate
// option the form had when the run wrote it; with no run yet it asks for a
// file, and the user picks the option in the window's list.  "Save
// Picture..." writes the picture as PNG or SVG.
//
// The record of the last run is kept here, in the window layer: the Output
// button's procedure is followed by a look at the file it was to write.
#pragma once

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "form/events.h"
#include "track/output_file.h"
#include "track/track.h"

namespace qv {

struct RecordedOutputRun {
  std::string path;  // full path of the file written
  plot::Frame frame = plot::Frame::kSouth;
};

// The last output run of this program that wrote its file, if any.
std::optional<RecordedOutputRun>& LastOutputRun();

// The event procedures of the window: those of MAINFORM, with the Output
// button's followed by the record of the file it wrote (a run that met an
// existing file, or ended in a run-time error, records nothing).
const std::vector<ProcedureEntry>& WindowProcedures();

// Paints the picture of a file at the widget's size.
class QtSkyTrackChart : public QWidget {
 public:
  explicit QtSkyTrackChart(QWidget* parent = nullptr);
  void SetFile(const plot::OutputFile* file, plot::Frame frame);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const plot::OutputFile* file_ = nullptr;
  plot::Frame frame_ = plot::Frame::kSouth;
  QImage cache_;  // the picture at the last size and option
};

class QtSkyTrackWindow : public QWidget {
  Q_OBJECT

 public:
  explicit QtSkyTrackWindow(QWidget* parent = nullptr);

  // Reads `path` and draws it in `frame`.  A file that cannot be read shows
  // "FILE:LINE: reason" instead of a picture; false then.
  bool ShowFile(const QString& path, plot::Frame frame);
  // Writes the picture (PNG or SVG by the name's ending); false with the
  // reason shown when it cannot.
  bool SavePicture(const QString& path);
  // "Open File..." and "Save Picture...": the file dialogs, then the above.
  void ChooseFile();
  void ChooseSaveFile();

  plot::Frame frame() const;
  bool has_picture() const { return loaded_; }
  QComboBox* frame_list() const { return frame_list_; }
  QPushButton* save_button() const { return save_; }
  QPushButton* open_button() const { return open_; }
  QLabel* status() const { return status_; }
  QtSkyTrackChart* chart() const { return chart_; }

 private:
  QComboBox* frame_list_;
  QPushButton* open_;
  QPushButton* save_;
  QLabel* status_;
  QtSkyTrackChart* chart_;
  plot::OutputFile file_;
  QString path_;
  bool loaded_ = false;
};

// Adds "View" with "Sky Track..." to `bar`.  The action shows the window
// (one, made on first use as a window of `owner`) with the file of the last
// output run, or asks for a file.  Returns the action.
QAction* AddViewMenu(QMenuBar* bar, QWidget* owner);

// The sky track window of `owner` made by the action, or nullptr.
QtSkyTrackWindow* SkyTrackWindowOf(QWidget* owner);

}  // namespace qv
