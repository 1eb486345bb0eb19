#include "procedures/form_file.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "form/control_table.h"
#include "form/events.h"
#include "form/form.h"
#include "form/memory_form.h"
#include "form/typing_rule.h"
#include "runtime/error_report.h"
#include "runtime/runtime_error.h"
#include "runtime/words.h"

namespace qv {
namespace {

// Outcome of the latest attempt to write; a hook run that returns early, for want of a path or
// text, leaves it as it was.
bool g_last_form_saved = false;

// A value as the action-file reader takes it back: quoted where it has a
// blank at either end or is itself enclosed in double quotes.
std::string Value(const std::string& text) {
  // The emptiness test must come first, since front() and back() need a character. A lone double
  // quote is not enclosed, hence the size test, and goes out bare; "a" with its quotes gains a
  // second pair.
  const bool quote = !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()) ||
                                       (text.size() >= 2 && text.front() == '"' && text.back() == '"'));
  return quote ? "\"" + text + "\"" : text;
}

// Why a user could not type `text` into the box (the one typing rule), ""
// when one could.
std::string WhyNotTypeable(const ControlEntry& box, const std::string& text) {
  switch (TypingRefusal(box, text)) {
    case TypingProblem::kNone: return {};
    case TypingProblem::kControlCharacter: return "a control character";
    case TypingProblem::kNotADigit: return "not digits only";
    case TypingProblem::kTooLong:
      return "longer than " + std::to_string(box.typing_limit) + " characters";
  }
  return {};
}

// Holds the form by reference, so the form must outlive it.
class Writer {
 public:
  explicit Writer(const Form& form) : form_(form) {}

  // The name must be in the control table, as its entry is used untested. Being disabled is tested
  // before the typing rule, so a disabled box never adds to the note.
  void Type(const char* name) {
    const ControlEntry* box = FindControlEntry(name);
    const std::string text = form_.Text(name);
    const std::string line = std::string(name) + " =" + (text.empty() ? "" : " " + Value(text));
    if (!form_.IsEnabled(name)) {
      text_ += "# disabled: " + line + "\n";
      return;
    }
    if (const std::string why = WhyNotTypeable(*box, text); !why.empty()) {
      text_ += "# not typeable (" + why + "): " + line + "\n";
      Note(std::string(name) + " holds text no user could type (" + why + ")");
      return;
    }
    text_ += line + "\n";
  }

  void Choose(const char* name) {
    const int index = form_.SelectedIndex(name);
    // A negative index means nothing is selected, and no line is written.
    if (index < 0) return;
    text_ += std::string(name) + " = " + Value(form_.ItemText(name, index)) + "\n";
  }

  // The radio button that is on, of a group.
  void Choice(std::initializer_list<const char*> group) {
    // The first button found on ends the search; a group with none on yields no line.
    for (const char* name : group)
      if (form_.State(name) != 0) {
        text_ += std::string("click ") + name + "\n";
        return;
      }
  }

  void Check(const char* name) {
    const bool on = form_.State(name) != 0;
    // A click is written only where the state differs from the one at start, so the text presumes
    // a form in its starting state.
    if (on != FindControlEntry(name)->on_at_start()) text_ += std::string("click ") + name + "\n";
  }

  void Comment(const std::string& line) { text_ += "# " + line + "\n"; }

  // Moves the text out, so it must be the last call.
  std::string Take(std::string* note) {
    if (note) *note = note_;
    return std::move(text_);
  }

 private:
  void Note(const std::string& what) { note_ += (note_.empty() ? "" : "; ") + what; }

  const Form& form_;
  std::string text_;
  std::string note_;
};

}  // namespace

std::string FormActionsText(const Form& form, std::string* note) {
  Writer w(form);
  w.Comment("quorvel form: every box, list and choice of the window");
  w.Comment("target kind");
  w.Choice({"RADIO1", "RADIO2", "RADIO7", "RADIO3"});
  w.Comment("the Date and the tabular interval");
  w.Type("EDIT32");
  w.Choose("COMBO1");
  w.Type("EDIT33");
  w.Type("EDIT21");
  w.Comment("the four tabulated rows and the radius");
  for (int box = 1; box <= 20; ++box) w.Type(("EDIT" + std::to_string(box)).c_str());
  w.Type("EDIT34");
  w.Comment("the place of view");
  for (const char* box : {"EDIT30", "EDIT31", "EDIT27", "EDIT23", "EDIT24", "EDIT25", "EDIT26"})
    w.Type(box);
  w.Comment("the options");
  w.Choice({"RADIO4", "RADIO5", "RADIO6"});
  w.Choose("COMBO2");
  w.Check("CHECK2");
  w.Check("CHECK1");
  w.Choice({"RADIO8", "RADIO9", "RADIO10"});
  w.Comment("the output file and the comment");
  w.Type("EDIT29");
  w.Type("EDIT28");
  return w.Take(note);
}

std::string EndedByLine(const RuntimeError& error) {
  return "# ended by run-time error " + std::to_string(error.number()) + " in " + error.module() +
         " at line " + std::to_string(error.line());
}

std::string LastFormPath(const std::string& name) {
  const std::string record = ErrorRecordPath();
  const std::size_t slash = record.rfind('/');
  if (slash == std::string::npos) return {};
  return record.substr(0, slash + 1) + name;
}

void KeepLastForm(Dispatcher& dispatcher, const std::string& name) {
  auto kept = std::make_shared<std::string>();
  dispatcher.SetHooks([kept](const Form& form) { *kept = FormActionsText(form); },
                      [kept, name](const RuntimeError& error) {
                        const std::string path = LastFormPath(name);
                        if (path.empty() || kept->empty()) return;
                        std::error_code ignored;  // a folder that cannot be made fails the write below
                        std::filesystem::create_directories(std::filesystem::path(path).parent_path(),
                                                            ignored);
                        std::ofstream out(path, std::ios::binary | std::ios::trunc);
                        // The first line names the error, for the offer of the next start.
                        out << EndedByLine(error) << "\n" << *kept;
                        out.close();
                        g_last_form_saved = static_cast<bool>(out);
                      });
}

bool LastFormSaved() { return g_last_form_saved; }

}  // namespace qv
