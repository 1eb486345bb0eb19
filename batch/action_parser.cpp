#include "batch/action_parser.h"

#include <optional>

#include "almanac/star_catalogue.h"
#include "batch/place_actions.h"
#include "form/control_table.h"
#include "form/typing_rule.h"
#include "runtime/user_file_read.h"
#include "runtime/utf8.h"
#include "runtime/words.h"

namespace qv {
namespace {

// The buttons whose procedure shows a file dialog, and which one.
enum class DialogKind { kNone, kOpen, kSave };

DialogKind DialogOf(std::string_view control) {
  if (control == "BUTTON5") return DialogKind::kOpen;  // "Load Location File"
  if (control == "BUTTON4") return DialogKind::kSave;  // "Refer File Name"
  return DialogKind::kNone;
}

}  // namespace

std::string ActionValue(std::string_view text) {
  const bool quote = !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()) ||
                                       (text.size() >= 2 && text.front() == '"' && text.back() == '"'));
  return quote ? "\"" + std::string(text) + "\"" : std::string(text);
}

std::string ValueOfAction(std::string_view written) {
  written = Trim(written);
  if (written.size() >= 2 && written.front() == '"' && written.back() == '"')
    written = written.substr(1, written.size() - 2);
  return std::string(written);
}

namespace {

// A piece of the action file quoted in a message: escaped, and cut after 40
// characters so that a long or binary line does not flood the terminal.
std::string Quoted(std::string_view text) { return QuotedText(text); }

// "fill ..." (the words after "fill"); an empty string on success.
std::string ParseFill(std::string_view rest, Action& action) {
  action.kind = ActionKind::kFill;
  const std::vector<std::string_view> words = Words(rest);
  static constexpr const char* kForms =
      " (fill, fill PLANET, fill star NAME, fill star HH:MM:SS.S +DD:MM:SS.S [PMRA PMDEC])";
  if (words.empty()) {
    action.fill_by_kind = true;
    return {};
  }
  if (words[0] != "star") {
    if (words.size() > 1) return "cannot read " + Quoted("fill " + std::string(Trim(rest))) + kForms;
    if (almanac::SameName(words[0], "moon") || almanac::SameName(words[0], "sun"))
      return "the Moon and the Sun take \"fill\" alone (the target kind tells which)";
    const std::optional<almanac::Body> planet = almanac::PlanetByName(words[0]);
    if (!planet)
      return "no planet " + Quoted(words[0]) +
             " (planets: mercury venus mars jupiter saturn uranus neptune pluto)";
    action.fill.kind = FillBody::Kind::kPlanet;
    action.fill.planet = *planet;
    return {};
  }
  if (words.size() == 1) return "\"fill star\" names no star" + std::string(kForms);
  // Coordinates when the first word holds a colon, else a catalogue name.
  if (words[1].find(':') == std::string_view::npos) {
    const std::string name(Trim(Trim(rest).substr(4)));
    const almanac::CatalogueEntry* entry = almanac::FindCatalogueStar(name);
    if (!entry) return "no star " + Quoted(name) + " in the catalogue";
    action.fill.kind = FillBody::Kind::kNamedStar;
    action.fill.star_name = entry->name;
    return {};
  }
  std::string why;
  const std::optional<almanac::CatalogueStar> star = ParseStarCoordinates(Trim(rest).substr(4), &why);
  if (!star) return why + std::string(kForms);
  action.fill.kind = FillBody::Kind::kCatalogueStar;
  action.fill.star = *star;
  return {};
}

// One non-blank, non-comment line; an empty string on success, else the reason.
std::string ParseLine(std::string_view line, Action& action) {
  if (std::optional<std::string> why = ParsePlaceAction(line, action)) return *why;
  if (line.substr(0, 4) == "fill" && (line.size() == 4 || IsBlank(line[4])))
    return ParseFill(line.substr(4), action);
  auto is_click = [&] { return line.substr(0, 5) == "click" && (line.size() == 5 || IsBlank(line[5])); };
  if (is_click()) {
    std::string_view rest = Trim(line.substr(5));
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    action.kind = ActionKind::kClick;
    action.control = std::string(rest.substr(0, end));
    if (action.control.empty()) return "\"click\" names no control";
    const std::string_view answer = Trim(rest.substr(end));
    const ControlEntry* control = FindControlEntry(action.control);
    if (!control) return "unknown control " + PrintableText(action.control, 40);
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
      action.value = ValueOfAction(answer);
      action.has_answer = true;
    }
    return {};
  }

  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos)
    return "cannot read " + Quoted(line) + ": expected \"click NAME\" or \"NAME = value\"";
  const std::string_view name = Trim(line.substr(0, equals));
  if (name.empty()) return "\"=\" follows no control name";
  for (char c : name)
    if (IsBlank(c)) return "cannot read " + Quoted(line) + ": expected \"NAME = value\"";
  action.control = std::string(name);
  action.value = ValueOfAction(line.substr(equals + 1));
  const ControlEntry* control = FindControlEntry(action.control);
  if (!control) return "unknown control " + PrintableText(action.control, 40);
  switch (control->kind) {
    case ControlKind::kTextBox: {
      action.kind = ActionKind::kType;
      return TypingRefusalText(*control, action.value);
    }
    case ControlKind::kDropDownList: {
      action.kind = ActionKind::kChoose;
      for (const char* item : control->items)
        if (action.value == item) return {};
      std::string why = action.control + " has no item " + Quoted(action.value) + " (items:";
      for (const char* item : control->items) why += std::string(" ") + item;
      return why + ")";
    }
    default:
      return "cannot type into " + std::string(ControlKindName(control->kind)) + " " + action.control +
             (control->kind == ControlKind::kLabel ? "" : " (write \"click " + action.control + "\")");
  }
}

}  // namespace

std::string Located(std::string_view file_name, int line, std::string_view message) {
  return FileNameInMessage(file_name) + ":" + std::to_string(line) + ": " + PrintableText(message);
}

void ActionFile::AddError(std::string error) {
  if (errors.size() < kKeptErrors) errors.push_back(std::move(error));
  ++error_count;
}

ActionFile ParseActions(std::string_view text, std::string_view file_name) {
  ActionFile file;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // UTF-8 byte-order mark
  int number = 0;
  while (!text.empty()) {
    ++number;
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    if (line.empty() || line.front() == '#') continue;
    Action action;
    action.line = number;
    const std::string why = ParseLine(line, action);
    if (why.empty())
      file.actions.push_back(std::move(action));
    else if (file.errors.size() < ActionFile::kKeptErrors)
      file.AddError(Located(file_name, number, why));
    else
      ++file.error_count;  // counted, not written out
  }
  return file;
}

namespace {

// The bytes of an action file as read, parsed; or the one reason they were
// not read.
ActionFile ParsedOrRefused(bool read, const std::string& bytes, const UserFileError& error,
                           std::string_view file_name) {
  if (read) return ParseActions(bytes, file_name);
  ActionFile file;
  file.AddError(UserFileMessage(file_name, error));
  return file;
}

}  // namespace

ActionFile ReadActionFile(const std::string& path) {
  std::string bytes;
  UserFileError error;
  const bool read = ReadUserFile(path, UserFileKind::kActions, bytes, error);
  return ParsedOrRefused(read, bytes, error, path);
}

ActionFile ReadActionStream(std::istream& in, std::string_view file_name) {
  std::string bytes;
  UserFileError error;
  const bool read = ReadUserStream(in, UserFileKind::kActions, bytes, error);
  return ParsedOrRefused(read, bytes, error, file_name);
}

}  // namespace qv
