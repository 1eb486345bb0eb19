// The few services the system takes from its platform: file dialogs, the
// message box, the list of font families, the per-user error record and the
// end of the program.  The Qt window implements it; tests use doubles.  No
// test ever opens a real modal dialog.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/error_report.h"

namespace qv {

// What a file dialog returns when the user cancels or the dialog fails: the
// one-character text of code 27.
inline const std::string kCancelMarker(1, '\x1b');

struct FileDialogOptions {
  std::string title;
  std::string initial_name;
  std::string filter_label;        // "Location Data(*.ini)"
  std::string filter_pattern;      // "*.ini"
  bool must_exist = false;         // open: the chosen file must exist
  bool confirm_overwrite = false;  // save: ask before picking an existing file
};

enum class MessageIcon { kExclamation, kWarning };

class Platform {
 public:
  virtual ~Platform() = default;
  // Full path of the chosen file, or kCancelMarker.
  virtual std::string OpenFileDialog(const FileDialogOptions& options) = 0;
  virtual std::string SaveFileDialog(const FileDialogOptions& options) = 0;
  // Modal message box with one OK button (and a Help button when asked).
  virtual void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon,
                           bool help_button) = 0;
  // Installed font families as the system reports them (unsorted, maybe with
  // names that differ only in case).
  virtual std::vector<std::string> FontFamilies() = 0;
  // Stores the per-user error record; false when it cannot be written.
  virtual bool StoreErrorRecord(const ErrorRecord& record) = 0;
  // Ends the program once the current event has returned.
  virtual void EndProgram() = 0;
};

}  // namespace qv
