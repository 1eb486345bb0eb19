#include "batch/form_file.h"

#include <memory>
#include <vector>

#include "batch/action_parser.h"
#include "form/control_table.h"
#include "form/events.h"
#include "form/form.h"
#include "form/memory_form.h"
#include "form/typing_rule.h"
#include "runtime/error_report.h"
#include "runtime/runtime_error.h"

namespace qv {
namespace {

bool g_last_form_saved = false;

class Writer {
 public:
  explicit Writer(const Form& form) : form_(form) {}

  void Type(const std::string& name) {
    const ControlEntry* box = FindControlEntry(name);
    const std::string text = form_.Text(name);
    const std::string line = name + " =" + (text.empty() ? "" : " " + ActionValue(text));
    if (!form_.IsEnabled(name)) {
      text_ += "# disabled: " + line + "\n";
      return;
    }
    if (const std::string why = TypingRefusalText(*box, text); !why.empty()) {
      text_ += "# not typeable (" + why + "): " + line + "\n";
      note_ += (note_.empty() ? "" : "\n") + why;
      return;
    }
    text_ += line + "\n";
  }

  void Choose(const std::string& name) {
    const int index = form_.SelectedIndex(name);
    if (index < 0) return;
    text_ += name + " = " + ActionValue(form_.ItemText(name, index)) + "\n";
  }

  // The radio button that is on, of the group of `member`.
  void Choice(const std::string& member) {
    for (const ControlEntry* button : RadioGroupOf(member))
      if (form_.State(button->name) != 0) {
        text_ += std::string("click ") + button->name + "\n";
        return;
      }
  }

  void Check(const std::string& name) {
    const bool on = form_.State(name) != 0;
    if (on != FindControlEntry(name)->on_at_start()) text_ += "click " + name + "\n";
  }

  void Comment(const std::string& line) { text_ += "# " + line + "\n"; }

  std::string Take(std::string* note) {
    if (note) *note = note_;
    return std::move(text_);
  }

 private:
  const Form& form_;
  std::string text_;
  std::string note_;
};

// The folder of the per-user error record, where the last forms are kept:
// the one place that says where that is ("" when there is none).
}  // namespace

std::string FormActionsText(const Form& form, std::string* note) {
  Writer w(form);
  w.Comment("quorvel form: every box, list and choice of the window");
  w.Comment("target kind");
  w.Choice("RADIO1");
  w.Comment("the Date and the tabular interval");
  w.Type("EDIT32");
  w.Choose("COMBO1");
  w.Type("EDIT33");
  w.Type("EDIT21");
  w.Comment("the four tabulated rows and the radius");
  for (int row = 0; row < kTabulatedRows; ++row)
    for (int column = 0; column < kTabulatedColumns; ++column) w.Type(TabulatedBox(row, column));
  w.Type("EDIT34");
  w.Comment("the place of view");
  for (const char* box : {"EDIT30", "EDIT31", "EDIT27", "EDIT23", "EDIT24", "EDIT25", "EDIT26"})
    w.Type(box);
  w.Comment("the options");
  w.Choice("RADIO4");
  w.Choose("COMBO2");
  w.Check("CHECK2");
  w.Check("CHECK1");
  w.Choice("RADIO8");
  w.Comment("the output file and the comment");
  w.Type("EDIT29");
  w.Type("EDIT28");
  return w.Take(note);
}

std::string EndedByLine(const RuntimeError& error) {
  return "# ended by run-time error " + std::to_string(error.number()) + " in " + error.module() +
         " at line " + std::to_string(error.line());
}

std::string LastFormPath(std::string_view name) {
  const std::string folder = UserStateFolder();
  return folder.empty() ? std::string() : folder + "/" + std::string(name);
}

UserFileWritten SaveFormFile(const Form& form, const std::string& path, std::string* note) {
  return WriteUserFile(path, FormActionsText(form, note));
}

void KeepLastForm(Dispatcher& dispatcher, std::string_view name) {
  auto kept = std::make_shared<std::string>();
  dispatcher.SetHooks([kept](const Form& form) { *kept = FormActionsText(form); },
                      [kept, name = std::string(name)](const RuntimeError& error) {
                        // The user's coordinates: a private file in a private
                        // folder, never written through a link or into a FIFO.
                        // The first line names the error, for the offer of the
                        // next start.
                        const std::string path = LastFormPath(name);
                        if (path.empty() || kept->empty()) return;
                        g_last_form_saved = WritePrivateFile(path, EndedByLine(error) + "\n" + *kept).ok;
                      });
}

bool LastFormSaved() { return g_last_form_saved; }

}  // namespace qv
