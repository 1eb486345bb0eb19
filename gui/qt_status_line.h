// The line under the form that says what the last output run did: "Wrote 146
// lines to /full/path/sirius.txt (Jan/10 9:00 – Jan/11 8:50)", with a "Sky
// Track" button beside it that shows the file's track.  While the rows filled
// from the almanac no longer match the Date, h or the target kind, it says so
// instead, with a "Fill Again" button.  The line is the window's status bar:
// the window is taller by its height, and no control of the form moves.  A
// long text is shortened in its middle, whole in the tooltip: no text widens
// the window.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QString>

#include <string>

namespace qv {

class QtMainWindow;
struct KeptOutputRun;

// A label that shows as much of its text as its width holds, cut in the
// middle ("/home/user/...s/sirius.txt"); the whole text is its tooltip and
// accessible description.  Its size hint never asks for the whole text.
class QtElidedLabel : public QLabel {
 public:
  explicit QtElidedLabel(QWidget* parent = nullptr);
  void SetFullText(const QString& text);
  const QString& full_text() const { return full_; }
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Elide();
  QString full_;
};

class QtStatusLine : public QStatusBar {
  Q_OBJECT

 public:
  QtStatusLine(QWidget* owner, QtMainWindow& form);

  // Says what the run kept last wrote.
  void ShowLastRun();
  // Says whether the rows still hold what the last fill typed for the
  // form's Date, h and target kind; called after each event of the form.
  void CheckFill();
  // "Fill Again": the last fill's body filled again for the form as it is.
  void FillAgain();
  // A text of its own in the line (what a menu action did).
  void ShowMessage(const QString& text);

  QtElidedLabel* text() const { return text_; }
  QPushButton* sky_track_button() const { return sky_track_; }
  QPushButton* fill_again_button() const { return fill_again_; }

 private:
  QtMainWindow& form_;
  QtElidedLabel* text_;
  QPushButton* fill_again_;
  QPushButton* sky_track_;
  QString message_;  // what the line says when no stale fill is to be told
};

// "Wrote N lines to PATH (FIRST – LAST)", N counting the two header lines;
// or why the file could not be read back.
QString WroteText(const KeptOutputRun& run);

// Says `text` in the status line of the window that holds `widget`; nothing
// when that window has none.
void ShowInStatusLine(QWidget* widget, const QString& text);

// Puts the status line under `window`'s central widget `form` and returns
// its height, by which the window grows.
int AddStatusLine(QMainWindow* window, QtMainWindow& form);

}  // namespace qv
