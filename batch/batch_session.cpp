/*
 * Carries out a whole batch session: it reads the command line, parses the action file and plays
 * the actions on an in-memory form. BatchMain returns before any form exists if the file has a bad
 * line; otherwise RunBatch builds platform, queue, form and dispatcher, runs the start-up and
 * takes the actions in order. Apply changes the form and queues events, and the dispatcher then
 * runs them while the platform's dialogs use the answer set for that action. The platform keeps
 * refusals, alerts and the program's end as state, which RunBatch reads after each action to
 * choose the exit code. The first code other than kBatchOk stops the play.
 */
#include "batch/batch_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>

#include "form/control_table.h"
#include "form/events.h"
#include "form/memory_form.h"
#include "form/platform.h"
#include "almanac/star_catalogue.h"
#include "batch/place_actions.h"
#include "procedures/form_file.h"
#include "procedures/program_info.h"
#include "procedures/startup.h"
#include "runtime/error_report.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "runtime/runtime_error.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The buttons whose procedure shows a file dialog, and which one.
enum class DialogKind { kNone, kOpen, kSave };

// Names are compared exactly, letter case included. The parser only asks whether there is a dialog
// at all, to refuse an answer that nothing would read.
DialogKind DialogOf(std::string_view control) {
  if (control == "BUTTON5") return DialogKind::kOpen;  // "Load Location File"
  if (control == "BUTTON4") return DialogKind::kSave;  // "Refer File Name"
  return DialogKind::kNone;
}

// Only space and tab count. CR is not a blank here, which is why ParseActions takes it off the
// line end itself.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the same characters, not a copy, so it lives no longer than the text
// it came from. A text of blanks alone gives an empty view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A trimmed value; an enclosing pair of double quotes is removed, keeping
// whatever blanks stand inside.
std::string Unquote(std::string_view s) {
  // Trimmed before the quotes are looked for, since blanks outside them would hide them.
  s = Trim(s);
  // At least two characters are needed, so a single quote stays as typed; a bare pair yields an
  // empty text.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return std::string(s);
}

// Characters of a UTF-8 text (continuation bytes are not counted).
std::size_t CharacterCount(std::string_view s) {
  // Bytes of the form 10xxxxxx continue a character and are passed over. For C3 A9, C3 is counted
  // and A9 is not, so the result is 1.
  std::size_t count = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

// Length of the UTF-8 sequence starting at s[i], 0 when the bytes there are not
// a well-formed sequence (stray continuation byte, overlong form, surrogate,
// beyond U+10FFFF, cut short).
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i) {
  // Made unsigned so that bytes from 0x80 up compare as large numbers. The index must lie inside
  // s, because s[i] is read without a check.
  const unsigned char lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  // The length follows from the lead byte. 80 to BF cannot lead a character, C0 and C1 would be
  // overlong, and F5 upward lies beyond Unicode, so these end in 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The second byte's range is narrowed here: E0 80 to E0 9F would be overlong, and ED A0 onward
    // would encode surrogates.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // F0 80 to F0 8F would be overlong, and F4 90 onward would pass U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the loop, which would otherwise read past the end of a sequence cut short.
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char c = static_cast<unsigned char>(s[i + k]);
    // Only the second byte has the narrowed range; the third and fourth take the full 80 to BF.
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

}  // namespace

std::string PrintableText(std::string_view text, std::size_t limit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size();) {
    // The limit is checked before the next character is taken, so the dots appear only when
    // something is really left off. With limit 40, a text of 40 characters stays whole and one of
    // 41 is cut.
    if (characters == limit) return out + "...";
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t length = Utf8SequenceAt(text, i);
    // A malformed byte and a control character are written the same way. For a tab, 0x09, the two
    // digits are 0 and 9, giving \x09.
    if (length == 0 || c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
      // One byte is consumed even if the lead promised more, so that good characters after a
      // broken lead are still shown as themselves.
      i += 1;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
    ++characters;
  }
  return out;
}

namespace {

// A piece of the action file quoted in a message: escaped, and cut after 40
// characters so that a long or binary line does not flood the terminal.
std::string Quoted(std::string_view text) { return "\"" + PrintableText(text, 40) + "\""; }

// Why a user could not type `text` into the box `control`; empty when they could.
std::string WhyNotTypeable(const ControlEntry& control, std::string_view text) {
  // The tests run in a fixed order and the first failure gives the message: a text that is both
  // too long and not numeric is reported as not numeric.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F)
      return "a user cannot type control characters into " + std::string(control.name);
  if (control.digits_only())
    for (char c : text)
      if (c < '0' || c > '9')
        return std::string(control.name) + " takes digits only; " + Quoted(text) + " cannot be typed";
  // The limit is in characters, not bytes, so an accented letter of two bytes uses up one place.
  if (CharacterCount(text) > static_cast<std::size_t>(control.typing_limit))
    return std::string(control.name) + " takes at most " + std::to_string(control.typing_limit) +
           " characters; " + Quoted(text) + " has " + std::to_string(CharacterCount(text));
  return {};
}

// The blank-separated words of `s`.
std::vector<std::string_view> Words(std::string_view s) {
  // The words are views into `s` and must not outlive it. Runs of blanks yield no empty words,
  // since each round trims first.
  std::vector<std::string_view> words;
  while (true) {
    s = Trim(s);
    if (s.empty()) return words;
    // After the trim the first character is not a blank, so the word has at least one character
    // and the loop always moves on.
    std::size_t end = 0;
    while (end < s.size() && !IsBlank(s[end])) ++end;
    words.push_back(s.substr(0, end));
    s.remove_prefix(end);
  }
}

// "fill ..." (the words after "fill"); an empty string on success.
std::string ParseFill(std::string_view rest, Action& action) {
  // Set before the words are looked at, because a new Action starts out as a click.
  action.kind = ActionKind::kFill;
  const std::vector<std::string_view> words = Words(rest);
  static constexpr const char* kForms =
      " (fill, fill PLANET, fill star NAME, fill star HH:MM:SS.S +DD:MM:SS.S [PMRA PMDEC])";
  if (words.empty()) {
    // A bare "fill" cannot name its body yet: the target kind may be changed by lines before it,
    // so the flag has Apply look it up.
    action.fill_by_kind = true;
    return {};
  }
  // The keyword must be exactly "star" in small letters; any other first word is taken for a
  // planet's name.
  if (words[0] != "star") {
    if (words.size() > 1) return "cannot read \"fill " + std::string(Trim(rest)) + "\"" + kForms;
    // These names would fail the planet lookup with a misleading list of planets, so they are
    // answered here.
    if (almanac::SameName(words[0], "moon") || almanac::SameName(words[0], "sun"))
      return "the Moon and the Sun take \"fill\" alone (the target kind tells which)";
    const std::optional<almanac::Body> planet = almanac::PlanetByName(words[0]);
    if (!planet)
      return "no planet \"" + std::string(words[0]) +
             "\" (planets: mercury venus mars jupiter saturn uranus neptune pluto)";
    action.fill.kind = FillBody::Kind::kPlanet;
    action.fill.planet = *planet;
    return {};
  }
  if (words.size() == 1) return "\"fill star\" names no star" + std::string(kForms);
  // Coordinates when the first word holds a colon, else a catalogue name.
  if (words[1].find(':') == std::string_view::npos) {
    // The trimmed rest begins with "star", so dropping 4 characters leaves the name with its inner
    // blanks, even when it has several words.
    const std::string name(Trim(Trim(rest).substr(4)));
    const almanac::CatalogueEntry* entry = almanac::FindCatalogueStar(name);
    if (!entry) return "no star \"" + name + "\" in the catalogue";
    action.fill.kind = FillBody::Kind::kNamedStar;
    // What is stored is the catalogue entry's own name, not the spelling typed on the line.
    action.fill.star_name = entry->name;
    return {};
  }
  std::string why;
  const std::optional<almanac::CatalogueStar> star = ParseStarCoordinates(Trim(rest).substr(4), &why);
  // The reason comes from the coordinate parser; the accepted forms are added to it.
  if (!star) return why + std::string(kForms);
  action.fill.kind = FillBody::Kind::kCatalogueStar;
  action.fill.star = *star;
  return {};
}

// One non-blank, non-comment line; an empty string on success, else the reason.
std::string ParseLine(std::string_view line, Action& action) {
  // Two levels of result: nothing means the line is no place action and the next forms are tried;
  // a string, even an empty one, settles the line.
  if (std::optional<std::string> why = ParsePlaceAction(line, action)) return *why;
  // Either the word stands alone or a blank follows it; otherwise a control whose name starts with
  // these letters could not be written before "=".
  if (line.substr(0, 4) == "fill" && (line.size() == 4 || IsBlank(line[4])))
    return ParseFill(line.substr(4), action);
  // Lines that start with this word are never split at "=", so a file name holding that sign can
  // be given as the answer.
  auto is_click = [&] { return line.substr(0, 5) == "click" && (line.size() == 5 || IsBlank(line[5])); };
  if (is_click()) {
    std::string_view rest = Trim(line.substr(5));
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    action.kind = ActionKind::kClick;
    action.control = std::string(rest.substr(0, end));
    if (action.control.empty()) return "\"click\" names no control";
    // The answer is the whole remainder, so blanks within a file name are kept without quotes.
    const std::string_view answer = Trim(rest.substr(end));
    const ControlEntry* control = FindControlEntry(action.control);
    if (!control) return "unknown control " + PrintableText(action.control, 40);
    // Other kinds have no click to play; text boxes and lists get a hint about the form that does
    // work.
    if (control->kind != ControlKind::kRadioButton && control->kind != ControlKind::kCheckBox &&
        control->kind != ControlKind::kPushButton) {
      std::string why =
          "cannot click " + std::string(ControlKindName(control->kind)) + " " + action.control;
      if (control->kind == ControlKind::kTextBox || control->kind == ControlKind::kDropDownList)
        why += " (write \"" + action.control + " = ...\")";
      return why;
    }
    if (!answer.empty()) {
      if (DialogOf(action.control) == DialogKind::kNone)
        return action.control + " opens no dialog: " + Quoted(answer) + " answers nothing";
      action.value = Unquote(answer);
      // An answer of two quotes has an empty value, so the value alone could not tell it from no
      // answer, which means a cancelled dialog.
      action.has_answer = true;
    }
    return {};
  }

  // Only the first sign divides, so a value may contain more of them.
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos)
    return "cannot read " + Quoted(line) + ": expected \"click NAME\" or \"NAME = value\"";
  const std::string_view name = Trim(line.substr(0, equals));
  if (name.empty()) return "\"=\" follows no control name";
  // Blanks around the name are gone, so one found here means several words before the sign.
  for (char c : name)
    if (IsBlank(c)) return "cannot read " + Quoted(line) + ": expected \"NAME = value\"";
  action.control = std::string(name);
  // The value may be empty, which empties the box when played.
  action.value = Unquote(line.substr(equals + 1));
  const ControlEntry* control = FindControlEntry(action.control);
  if (!control) return "unknown control " + PrintableText(action.control, 40);
  switch (control->kind) {
    case ControlKind::kTextBox: {
      action.kind = ActionKind::kType;
      return WhyNotTypeable(*control, action.value);
    }
    case ControlKind::kDropDownList: {
      action.kind = ActionKind::kChoose;
      // The texts are compared exactly. Success returns from inside the loop, so the lines after
      // it build the refusal only.
      for (const char* item : control->items)
        if (action.value == item) return {};
      std::string why = action.control + " has no item " + Quoted(action.value) + " (items:";
      for (const char* item : control->items) why += std::string(" ") + item;
      return why + ")";
    }
    default:
      // Buttons, check boxes and the like are pointed to "click"; a label accepts neither form and
      // gets no advice.
      return "cannot type into " + std::string(ControlKindName(control->kind)) + " " + action.control +
             (control->kind == ControlKind::kLabel ? "" : " (write \"click " + action.control + "\")");
  }
}

// Escaping a second time does no harm to parts already escaped, because a backslash passes through
// as an ordinary character. No limit is given, so nothing is cut here.
std::string Located(std::string_view file_name, int line, std::string_view message) {
  return PrintableText(file_name) + ":" + std::to_string(line) + ": " + PrintableText(message);
}

// The action file's bytes as read: refused when they cannot be text (a NUL
// byte), else parsed.
ActionFile ActionsFromBytes(std::string_view text, std::string_view file_name) {
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    ActionFile file;
    // The offset counts from 0 and the message from 1, so a NUL at offset 4 is reported as byte 5.
    file.errors.push_back(PrintableText(file_name) + ": not a text file (a NUL byte at byte " +
                          std::to_string(nul + 1) + ")");
    return file;
  }
  return ParseActions(text, file_name);
}

// Has the shape of a parse result with one error, so callers handle an unreadable file just as
// they do bad lines.
ActionFile CannotRead(std::string_view file_name, int error) {
  ActionFile file;
  file.errors.push_back(PrintableText(file_name) + ": cannot read: " + std::strerror(error));
  return file;
}

// The platform of the batch front end: no window, messages on standard error,
// dialogs answered from the action being played.
class BatchPlatform : public Platform {
 public:
  // Only a reference to the stream is kept, so the stream must outlive the platform.
  explicit BatchPlatform(std::ostream& err) : err_(err) {}

  // The dialog answer of the click being played (none: the dialog is cancelled).
  void SetAnswer(std::optional<std::string> answer) { answer_ = std::move(answer); }

  std::string OpenFileDialog(const FileDialogOptions& options) override {
    if (!answer_) return kCancelMarker;
    const fs::path path = FullPath(*answer_);
    // With an error code passed in, the file status query reports failure through its result and
    // does not throw into the procedure that opened the dialog.
    std::error_code ec;
    // The window's open dialog takes any existing name but a folder (a FIFO
    // or a device too: the load reads it as empty and ends in its error).
    if (options.must_exist) {
      const fs::file_status status = fs::status(path, ec);
      if (!fs::exists(status)) {
        // The reason is left in refusal_ while the procedure sees an ordinary cancel. RunBatch
        // collects the reason once the events have run.
        refusal_ = "the open dialog cannot choose " + path.string() + ": no such file";
        return kCancelMarker;
      }
      if (fs::is_directory(status)) {
        refusal_ = "the open dialog cannot choose " + path.string() + ": it is a folder";
        return kCancelMarker;
      }
    }
    return path.string();
  }

  std::string SaveFileDialog(const FileDialogOptions&) override {
    if (!answer_) return kCancelMarker;
    const fs::path path = FullPath(*answer_);
    std::error_code ec;
    // The file itself need not exist, but the folder that is to hold it must.
    if (!fs::is_directory(path.parent_path(), ec)) {
      refusal_ = "the save dialog cannot choose " + path.string() + ": no folder " +
                 path.parent_path().string();
      return kCancelMarker;
    }
    if (fs::is_directory(path, ec)) {
      refusal_ = "the save dialog cannot choose " + path.string() + ": it is a folder";
      return kCancelMarker;
    }
    // The dialog's overwrite question counts as answered yes: the output run
    // itself never overwrites.
    return path.string();
  }

  void ShowMessage(std::string_view caption, std::string_view text, MessageIcon, bool) override {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // The CR of a CR LF pair is dropped for the terminal; a CR standing alone is kept.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      shown += text[i];
    }
    // A text that opens with a line end gets no blank after the colon, so the caption line has no
    // trailing blank.
    err_ << caption << ':' << (!shown.empty() && shown.front() == '\n' ? "" : " ") << shown << '\n';
    err_.flush();
    // Set for this caption alone and not cleared again; RunBatch turns it into kBatchAlert after
    // the events of the action.
    if (caption == "ALERT") alerted_ = true;
  }

  std::vector<std::string> FontFamilies() override { return {}; }

  bool StoreErrorRecord(const ErrorRecord& record) override { return WriteErrorRecord(record); }

  // Only notes the end: control returns to the caller, and RunBatch acts on the flag when the
  // pending events are done.
  void EndProgram() override { ended_ = true; }

  bool alerted() const { return alerted_; }
  bool ended() const { return ended_; }
  // A dialog answer no user could have given; taken once.
  std::optional<std::string> TakeRefusal() {
    std::optional<std::string> r = std::move(refusal_);
    // Needed because an optional that was moved from still counts as holding a value; without the
    // reset the next action would be refused too.
    refusal_.reset();
    return r;
  }

 private:
  // A file dialog returns a full path; a relative answer is taken in the
  // current folder, where the dialogs open.
  static fs::path FullPath(const std::string& answer) {
    std::error_code ec;
    fs::path path = fs::absolute(fs::path(answer), ec);
    // If the current folder cannot be determined, the answer is used as given.
    if (ec) path = fs::path(answer);
    // Works on the text of the path only: /a/b/../c.txt becomes /a/c.txt, and symbolic links are
    // not followed.
    return path.lexically_normal();
  }

  std::ostream& err_;
  // Empty optional and empty string differ: the first cancels the dialog, the second is an answer.
  std::optional<std::string> answer_;
  std::optional<std::string> refusal_;
  bool alerted_ = false;
  bool ended_ = false;
};

// The radio buttons of `name`'s group: the run in Order from the control that
// starts the group up to the next one that starts a group.
std::vector<const ControlEntry*> RadioGroupOf(std::string_view name) {
  // `name` must be one of the form's controls, as the walk back starts at its place in the order.
  // If A starts a group, B and C follow and D starts the next, then asking for C goes back to A
  // and collects the radio buttons among A, B and C.
  const std::vector<const ControlEntry*> order = MainFormControlsInOrder();
  std::size_t at = 0;
  while (at < order.size() && name != order[at]->name) ++at;
  std::size_t first = at;
  while (first > 0 && !order[first]->starts_group()) --first;
  std::vector<const ControlEntry*> group;
  for (std::size_t i = first; i < order.size(); ++i) {
    // The first control is exempt from this test, since it is normally itself the one that starts
    // the group.
    if (i > first && order[i]->starts_group()) break;
    // Other controls may stand within the run; they are passed over and do not end it.
    if (order[i]->kind == ControlKind::kRadioButton) group.push_back(order[i]);
  }
  return group;
}

// Backslash, tab, CR and LF escaped, so that a control is one dump line.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      // The backslash is doubled so that a typed backslash and t cannot be mistaken for an escaped
      // tab.
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

void Dump(const MemoryForm& form, std::ostream& out) {
  for (const ControlEntry* control : MainFormControlsInOrder()) {
    const ControlState& c = form.Control(control->name);
    // The dash stays for controls that have no on or off state, so a line keeps its four columns.
    const char* state = "-";
    if (c.kind == ControlKind::kRadioButton || c.kind == ControlKind::kCheckBox)
      state = c.on ? "on" : "off";
    out << control->name << '\t' << Escaped(form.Text(control->name)) << '\t'
        << (c.enabled ? "enabled" : "disabled") << '\t' << state << '\n';
  }
}

// Plays one action on the form, as the user would: queues its event.  Returns
// why a user could not do it (a disabled control), else nothing.
std::optional<std::string> Apply(const Action& action, MemoryForm& form, EventQueue& queue,
                                 BatchPlatform& platform, std::string& note) {
  // Place and fill actions name no control, so they are dealt with before the lookup below.
  if (action.kind == ActionKind::kPlace || action.kind == ActionKind::kZone)
    return ApplyPlaceAction(action, form, note);
  if (action.kind == ActionKind::kFill) {
    // A copy, because the action is const and the kind may have to be settled now.
    FillBody body = action.fill;
    if (action.fill_by_kind) {
      // Read at the time of playing, so clicks on the target kind made by earlier actions count.
      const TargetKind kind = TargetKindOf(form);
      if (kind == TargetKind::kPlanet)
        return std::string("the target kind is \"Planet\": write \"fill PLANET\"");
      if (kind == TargetKind::kFixedStar)
        return std::string(
            "the target kind is \"Fixed Star\": write \"fill star NAME\" or \"fill star RA DEC\"");
      body.kind = kind == TargetKind::kSun ? FillBody::Kind::kSun : FillBody::Kind::kMoon;
    }
    const FillPlanResult result = PlanFill(form, body);
    // Returning here skips ApplyFill, so a body or date that gives no plan is refused before the
    // boxes are filled.
    if (!result.plan) return result.error;
    note = result.plan->note;
    ApplyFill(form, *result.plan);  // each box raises its change event as typing does
    return std::nullopt;
  }
  // A reference into the form: setting c.on below changes the control itself.
  ControlState& c = form.Control(action.control);
  if (!c.enabled) {
    const char* verb = action.kind == ActionKind::kClick  ? "click"
                       : action.kind == ActionKind::kType ? "type into"
                                                          : "choose in";
    return std::string("a user cannot ") + verb + " " + action.control + ": it is disabled";
  }
  switch (action.kind) {
    case ActionKind::kType:
      form.SetText(action.control, action.value);  // queues the change event if the text changes
      break;
    case ActionKind::kChoose:
      for (std::size_t i = 0; i < c.items.size(); ++i)
        if (c.items[i] == action.value) form.SetSelectedIndex(action.control, static_cast<int>(i));
      // Posted here whether or not the index moved, so choosing the item already chosen still runs
      // the change event.
      queue.Post(action.control, EventKind::kChange);
      break;
    // Already returned above; listed so that the switch names all the action kinds.
    case ActionKind::kFill:
    case ActionKind::kPlace:
    case ActionKind::kZone: break;
    case ActionKind::kClick:
      if (c.kind == ControlKind::kRadioButton) {
        // The clicked button is a member too and goes off with the rest, so it must be switched on
        // after this loop, not before.
        for (const ControlEntry* member : RadioGroupOf(action.control))
          form.Control(member->name).on = false;
        c.on = true;
      } else if (c.kind == ControlKind::kCheckBox) {
        c.on = !c.on;
      }
      // Set on each click, also to nothing, and before the event is run, because the dialog opens
      // only while the event's procedure is running.
      platform.SetAnswer(action.has_answer ? std::optional<std::string>(action.value) : std::nullopt);
      queue.Post(action.control, EventKind::kOn);
      break;
  }
  return std::nullopt;
}

}  // namespace

ActionFile ParseActions(std::string_view text, std::string_view file_name) {
  ActionFile file;
  // Removed before the first line is cut; otherwise it would stick to the first word, or keep a
  // leading "#" from being seen.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // UTF-8 byte-order mark
  int number = 0;
  while (!text.empty()) {
    // Counted before blank lines and comments are skipped, so messages give the line's real place
    // in the file.
    ++number;
    std::size_t end = text.find('\n');
    // Without a line end left, `end` is npos and the substring takes all that remains.
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    if (line.empty() || line.front() == '#') continue;
    Action action;
    action.line = number;
    // Parsing goes on after a bad line so that one run reports them all. Good actions are still
    // collected, so a caller must check the errors before playing.
    const std::string why = ParseLine(line, action);
    if (why.empty())
      file.actions.push_back(std::move(action));
    else
      file.errors.push_back(Located(file_name, number, why));
  }
  return file;
}

ActionFile ReadActionFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return CannotRead(path, errno);
  struct stat status {};
  if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    // Chosen before the close, which may change errno. After a failed fstat the zeroed status is
    // no folder, so errno is the one used.
    const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    ::close(fd);
    return CannotRead(path, error);
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // Zero is the end of the file; shorter reads than asked for are normal and just go round
    // again.
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return CannotRead(path, error);
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return ActionsFromBytes(text, path);
}

ActionFile ReadActionStream(std::istream& in, std::string_view file_name) {
  std::string text;
  try {
    // Reads character by character from the stream's buffer, with no skipping of white space.
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    in.setstate(std::ios::badbit);
  }
  // A failed stream gives one error and no actions, even if part of the text had arrived.
  if (in.bad()) {
    ActionFile file;
    file.errors.push_back(PrintableText(file_name) + ": cannot read");
    return file;
  }
  return ActionsFromBytes(text, file_name);
}

int RunBatch(const std::vector<Action>& actions, std::string_view file_name, const BatchOptions& options,
             std::ostream& out, std::ostream& err) {
  ResetFpu();
  BatchPlatform platform(err);
  EventQueue queue;
  // The form is given the platform and the queue, so both are declared ahead of it and are
  // destroyed after it.
  MemoryForm form(platform, &queue);
  AddMainFormControls(form);
  Dispatcher dispatcher(queue, MainFormProcedures());
  KeepLastForm(dispatcher);  // a run-time error leaves last-form.actions, as in the window

  int code = kBatchOk;
  try {
    // Called directly and not through the dispatcher, so a run-time error has to be caught and
    // reported here. The loop below then stops at once, but the files are still closed and the
    // dump is still made.
    StartUp(form);
  } catch (const RuntimeError& error) {
    ReportRuntimeError(form, error);
    code = kBatchRuntimeError;
  }

  for (const Action& action : actions) {
    if (code != kBatchOk) break;
    std::string note;
    if (std::optional<std::string> refused = Apply(action, form, queue, platform, note)) {
      err << Located(file_name, action.line, *refused) << '\n';
      code = kBatchBadActions;
      break;
    }
    // A note of the fill, each of its lines located.
    for (std::size_t start = 0; start < note.size();) {
      // The last line has no line end, and min turns npos into the size. For "a\nb" the pieces are
      // 0 to 1 and 2 to 3, and then start is 4 and the loop ends.
      const std::size_t end = std::min(note.find('\n', start), note.size());
      err << Located(file_name, action.line, std::string_view(note).substr(start, end - start)) << '\n';
      start = end + 1;
    }
    // The events of one action are run before the next is applied, so later actions meet the form
    // as the procedures left it.
    dispatcher.RunPending(form);
    // Taken away so that the answer cannot serve a dialog of a later action.
    platform.SetAnswer(std::nullopt);
    // The order ranks the outcomes: a program that ended wins over a refused dialog answer, and
    // that over an alert.
    if (dispatcher.ended() || platform.ended()) {
      code = kBatchRuntimeError;
    } else if (std::optional<std::string> refused = platform.TakeRefusal()) {
      err << Located(file_name, action.line, *refused) << '\n';
      code = kBatchBadActions;
    } else if (platform.alerted()) {
      code = kBatchAlert;
    }
  }

  // A file still open is closed as at the end of the program.
  try {
    // An error while closing is swallowed, so the exit code already found stands.
    CloseFiles({});
  } catch (const RuntimeError&) {
  }
  if (options.dump) Dump(form, out);
  out.flush();
  err.flush();
  return code;
}

namespace {

constexpr const char* kUsageLine = "Usage: quorvel-batch [--dump] ACTION-FILE\n";
constexpr const char* kHelp =
    "Plays the actions of ACTION-FILE on quorvel's main form, as a user would, and\n"
    "leaves the output files the window would write.  With ACTION-FILE -, the\n"
    "actions are read from standard input.\n"
    "\n"
    "  --dump     after the actions, print every control, one a line:\n"
    "             NAME, text, enabled|disabled, on|off|-\n"
    "  --help     display this help and exit\n"
    "  --version  output version information and exit\n"
    "\n"
    "Exit status: 0 every action ran; 2 bad usage, an action file that cannot be\n"
    "read or a refused action; 3 the ALERT message; 4 a run-time error.\n"
    "The action file's lines are described in quorvel-batch(1).\n";

// At most this many bad lines are listed; the rest are counted.
constexpr std::size_t kListedErrors = 20;

// Returns the exit code for bad usage, so that callers can report and return in one statement.
int BadUsage(std::ostream& err, const std::string& what) {
  err << "quorvel-batch: " << what << '\n'
      << kUsageLine << "Try 'quorvel-batch --help' for more information.\n";
  return kBatchBadActions;
}

// Standard output could not take everything written to it (a full disk, a
// closed pipe): said on standard error; the run's own failure code is kept.
int CheckedOutput(int code, std::ostream& out, std::ostream& err) {
  // A stream keeps its error state, so this one test also catches writes that failed earlier.
  if (out.flush()) return code;
  err << "quorvel-batch: cannot write standard output\n";
  // Only a run that went well is turned into a failure: 0 becomes 2, while 3 or 4 stays.
  return code == kBatchOk ? kBatchBadActions : code;
}

}  // namespace

int BatchMain(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
              std::ostream& err) {
  BatchOptions options;
  std::optional<std::string> path;
  // After "--" an argument that starts with a dash is taken as the action file's name.
  bool options_end = false;
  for (const std::string& argument : arguments) {
    if (!options_end && argument == "--dump") {
      options.dump = true;
    } else if (!options_end && (argument == "--help" || argument == "-h")) {
      out << kUsageLine << kHelp;
      // Answered on the spot: arguments further on are not looked at, but a bad one before it has
      // already been refused.
      return CheckedOutput(kBatchOk, out, err);
    } else if (!options_end && argument == "--version") {
      out << VersionText("quorvel-batch");
      return CheckedOutput(kBatchOk, out, err);
    } else if (!options_end && argument == "--") {
      options_end = true;
    } else if (!options_end && argument.size() > 1 && argument[0] == '-') {
      return BadUsage(err, "unknown option " + PrintableText(argument, 40));
    } else if (path) {
      return BadUsage(err, "one action file only");
    } else {
      path = argument;
    }
  }
  if (!path) return BadUsage(err, "no action file");
  // Holds after "--" as well, so a file really called "-" has to be written ./-.
  const bool from_input = *path == "-";
  const std::string name = from_input ? "(standard input)" : *path;
  const ActionFile file = from_input ? ReadActionStream(in, name) : ReadActionFile(*path);
  // One bad line is enough to keep all actions from being played.
  if (!file.errors.empty()) {
    for (std::size_t i = 0; i < file.errors.size() && i < kListedErrors; ++i)
      err << file.errors[i] << '\n';
    // With 23 errors, 20 are printed and the last line says 3 more.
    if (file.errors.size() > kListedErrors)
      err << PrintableText(name) << ": " << file.errors.size() - kListedErrors << " more bad lines\n";
    return kBatchBadActions;
  }
  // The play's result passes through the output check, so a dump that could not be written does
  // not end in success.
  return CheckedOutput(RunBatch(file.actions, name, options, out, err), out, err);
}

// The form for ordinary use: "-" then reads the process's standard input, while the longer one
// lets a caller supply the stream.
int BatchMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  return BatchMain(arguments, std::cin, out, err);
}

}  // namespace qv
