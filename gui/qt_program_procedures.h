// The program's own event procedures and what it keeps of its runs: the
// table `main` builds the window with (MAINFORM's procedures, the Output
// button's followed by keeping the run's record), the record of the last
// output run that made its file, the record of the last fill of the rows,
// and the notifier that tells the windows following them.
#pragma once

#include <QObject>

#include <optional>
#include <string>
#include <vector>

#include "form/events.h"
#include "procedures/almanac_fill.h"
#include "procedures/run_record.h"
#include "track/line_table.h"

namespace qv {

class Form;

// An output run that made its file, and the body the rows were filled for
// when the run used them as filled.
struct KeptOutputRun {
  OutputRunRecord record;
  std::string body_name;  // "Mars", "Sirius"; empty when the rows say no more than the kind
};

// The last output run of this program that made its file, if any.
std::optional<KeptOutputRun>& LastOutputRun();

// The last fill of the rows ("Almanac > Fill the Rows..."), if any.
std::optional<FillRecord>& LastFill();

// What a run's file does not hold, from its record: the first line's year
// and the zone as the stamps use it.
track::Calendar CalendarOfRun(const OutputRunRecord& record);

// Tells, after the event procedure that made it has ended, that a new run
// was kept (a queued signal: the windows that follow it are toolkit work
// that never runs inside a procedure).
class OutputRunNotifier : public QObject {
  Q_OBJECT

 public:
  static OutputRunNotifier& Instance();
  void Recorded() {
    QMetaObject::invokeMethod(this, &OutputRunNotifier::recorded, Qt::QueuedConnection);
  }

 signals:
  void recorded();
};

// The event procedures of the window: those of MAINFORM, with the Output
// button's followed by keeping its record (a run that met an existing file,
// or ended in a run-time error, keeps nothing).
const std::vector<ProcedureEntry>& ProgramProcedures();

}  // namespace qv
