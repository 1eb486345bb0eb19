#include "gui/qt_program_procedures.h"

#include "procedures/procedures.h"

namespace qv {
namespace {

// "Output", then its record kept when the run made its file.
void KeepingOutputRun(Form& form) {
  OutputRunRecord record = RecordedOutputRun(form);
  if (!record.made_file()) return;
  KeptOutputRun run{std::move(record), std::string()};
  if (const std::optional<FillRecord>& fill = LastFill(); fill && !StaleFill(*fill, form))
    run.body_name = FilledBodyName(*fill);
  LastOutputRun() = std::move(run);
  OutputRunNotifier::Instance().Recorded();
}

}  // namespace

std::optional<KeptOutputRun>& LastOutputRun() {
  static std::optional<KeptOutputRun> last;
  return last;
}

std::optional<FillRecord>& LastFill() {
  static std::optional<FillRecord> fill;
  return fill;
}

track::Calendar CalendarOfRun(const OutputRunRecord& record) {
  track::Calendar calendar;
  calendar.zone_minutes = record.WholeZoneMinutes();
  if (record.first_year >= 1 && record.first_year <= 9999) calendar.year = record.first_year;
  return calendar;
}

OutputRunNotifier& OutputRunNotifier::Instance() {
  static OutputRunNotifier notifier;
  return notifier;
}

const std::vector<ProcedureEntry>& ProgramProcedures() {
  static const std::vector<ProcedureEntry> table = MainFormProceduresWithOutput(KeepingOutputRun);
  return table;
}

}  // namespace qv
