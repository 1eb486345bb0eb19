// The offer of the last session's form.
#include "batch/last_session.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "batch/form_file.h"
#include "runtime/error_report.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Moves `from` to `to` (a rename, or a copy and a removal across file
// systems); false when nothing was moved.
bool MoveFile(const fs::path& from, const fs::path& to) {
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(from, error))) return false;
  fs::rename(from, to, error);
  if (!error) return true;
  if (!fs::copy_file(from, to, fs::copy_options::none, error)) return false;
  fs::remove(from, error);
  return true;
}

// "# ended by run-time error 11 in output_run.cpp at line 745"
bool ReadEndedByLine(const std::string& line, LastSession& session) {
  const std::string head = "# ended by run-time error ";
  if (line.rfind(head, 0) != 0) return false;
  const std::size_t in = line.find(" in ", head.size());
  const std::size_t at = line.rfind(" at line ");
  if (in == std::string::npos || at == std::string::npos || at < in) return false;
  try {
    session.error = std::stoi(line.substr(head.size(), in - head.size()));
    session.line = static_cast<unsigned>(std::stoul(line.substr(at + 9)));
  } catch (const std::exception&) {
    return false;
  }
  session.module = line.substr(in + 4, at - in - 4);
  return session.error > 0 && !session.module.empty();
}

}  // namespace

bool MoveOldSessionFiles() {
  const std::string old_record = OldErrorRecordPath();
  const std::string record = ErrorRecordPath();
  if (old_record.empty() || record.empty() || old_record == record) return false;
  std::error_code error;
  if (fs::exists(fs::symlink_status(record, error)) ||
      !fs::exists(fs::symlink_status(old_record, error)))
    return false;
  const fs::path folder = fs::path(record).parent_path();
  fs::create_directories(folder, error);
  fs::permissions(folder, fs::perms::owner_all, error);
  bool moved = MoveFile(old_record, record);
  const fs::path old_form = fs::path(old_record).parent_path() / "last-form.actions";
  const fs::path form = LastFormPath();
  if (!fs::exists(fs::symlink_status(form, error))) moved = MoveFile(old_form, form) || moved;
  return moved;
}

std::optional<LastSession> PendingLastSession() {
  LastSession session;
  session.form_path = LastFormPath();
  if (session.form_path.empty()) return std::nullopt;
  std::ifstream in(session.form_path, std::ios::binary);
  std::string first;
  if (!in || !std::getline(in, first)) return std::nullopt;
  if (!first.empty() && first.back() == '\r') first.pop_back();
  if (ReadEndedByLine(first, session)) return session;
  // A form saved before its first line named the error: the record says.
  const auto record = ReadErrorRecord();
  const auto code = record.find("CODE"), module = record.find("MODL"), line = record.find("LINE");
  if (code == record.end() || module == record.end() || line == record.end()) return std::nullopt;
  try {
    session.error = std::stoi(code->second);
    session.line = static_cast<unsigned>(std::stoul(line->second));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  session.module = module->second;
  return session;
}

std::string LastSessionText(const LastSession& session) {
  return "The last session ended with run-time error " + std::to_string(session.error) + " in " +
         session.module + " at line " + std::to_string(session.line) + ".";
}

bool EndLastSessionOffer(const LastSession& session) {
  std::error_code error;
  return fs::remove(session.form_path, error) && !error;
}

}  // namespace qv
