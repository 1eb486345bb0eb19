// The line under the form that says what the last output run did: "Wrote 146
// lines to /full/path/sirius.txt (Jan/10 9:00 – Jan/11 8:50)", with a "Sky
// Track" button beside it that shows the file's track.  The line is the
// window's status bar: the window is taller by its height, and no control of
// the form moves.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QString>

#include <string>

namespace qv {

class QtStatusLine : public QStatusBar {
  Q_OBJECT

 public:
  explicit QtStatusLine(QWidget* owner);

  // Says what the run recorded last wrote (the file is read for its lines).
  void ShowLastRun();
  // Says `text` (what a menu command did) until something else is said.
  void ShowMessage(const QString& text);

  QLabel* text() const { return text_; }
  QPushButton* sky_track_button() const { return sky_track_; }

 private:
  QLabel* text_;
  QPushButton* sky_track_;
};

// "Wrote N lines to PATH (FIRST – LAST)", N counting the two header lines;
// or why the file could not be read back.
QString WroteText(const std::string& path);

// Says `text` in the status line of the window that holds `widget`; nothing
// when that window has none.
void ShowInStatusLine(QWidget* widget, const QString& text);

// Puts the status line under `window`'s central widget and returns its
// height, by which the window grows.
int AddStatusLine(QMainWindow* window);

}  // namespace qv
