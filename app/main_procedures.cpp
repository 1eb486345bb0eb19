// The table of MAINFORM's event procedures: the only events that do anything.
#include "app/events.h"
#include "app/procedures.h"

namespace qv {

const std::vector<ProcedureEntry>& MainFormProcedures() {
  static const std::vector<ProcedureEntry> kTable{
      {"RADIO1", EventKind::kOn, RADIO1_ON},
      {"RADIO2", EventKind::kOn, RADIO2_ON},
      {"RADIO7", EventKind::kOn, RADIO7_ON},
      {"RADIO3", EventKind::kOn, RADIO3_ON},
  };
  return kTable;
}

}  // namespace qv
