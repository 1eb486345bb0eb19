// A platform double for core tests: dialogs answer from a queue of prepared
// answers (the cancel marker when none is left), message boxes and error
// records are recorded, and the end of the program is a flag.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "form/platform.h"

namespace qv::testing {

struct ShownMessage {
  std::string caption;
  std::string text;
  MessageIcon icon;
  bool help_button;
};

class FakePlatform : public Platform {
 public:
  std::deque<std::string> dialog_answers;
  std::vector<FileDialogOptions> open_dialogs;
  std::vector<FileDialogOptions> save_dialogs;
  std::vector<ShownMessage> messages;
  std::vector<std::string> font_families{"Arial", "DejaVu Sans"};
  std::vector<ErrorRecord> error_records;
  bool ended = false;

  std::string OpenFileDialog(const FileDialogOptions& options) override {
    open_dialogs.push_back(options);
    return NextAnswer();
  }
  std::string SaveFileDialog(const FileDialogOptions& options) override {
    save_dialogs.push_back(options);
    return NextAnswer();
  }
  void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon,
                   bool help_button) override {
    messages.push_back({std::string(caption), std::string(text), icon, help_button});
  }
  std::vector<std::string> FontFamilies() override { return font_families; }
  bool StoreErrorRecord(const ErrorRecord& record) override {
    error_records.push_back(record);
    return true;
  }
  void EndProgram() override { ended = true; }

 private:
  std::string NextAnswer() {
    if (dialog_answers.empty()) return kCancelMarker;
    std::string answer = dialog_answers.front();
    dialog_answers.pop_front();
    return answer;
  }
};

}  // namespace qv::testing
