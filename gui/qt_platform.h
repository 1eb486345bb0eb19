// The platform services over Qt: file dialogs, message boxes, the installed
// font families, the per-user error record and the end of the program.
#pragma once

#include <QPointer>
#include <QWidget>

#include "form/platform.h"

namespace qv {

class QtPlatform : public Platform {
 public:
  // `window`: the owner of the dialogs, and what EndProgram closes.
  explicit QtPlatform(QWidget* window) : window_(window) {}

  std::string OpenFileDialog(const FileDialogOptions& options) override;
  std::string SaveFileDialog(const FileDialogOptions& options) override;
  // kExclamation and kWarning both show the exclamation-mark triangle.  The
  // Help button explains what follows without closing the box.
  void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon,
                   bool help_button) override;
  std::vector<std::string> FontFamilies() override;
  bool StoreErrorRecord(const ErrorRecord& record) override;
  // Closes the window and leaves the event loop (at once when it runs, or as
  // soon as it would start).
  void EndProgram() override;

  bool ended() const { return ended_; }

 private:
  std::string RunFileDialog(const FileDialogOptions& options, bool save);

  QPointer<QWidget> window_;
  bool ended_ = false;
};

}  // namespace qv
