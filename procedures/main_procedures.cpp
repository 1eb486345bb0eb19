// The table of MAINFORM's event procedures: the only events that do anything.
#include <cstring>

#include "form/events.h"
#include "procedures/procedures.h"
#include "procedures/run_record.h"

namespace qv {

// Pairs a control name and an event kind with the procedure to run, so a control without a row,
// such as EDIT23, has no procedure here.
const std::vector<ProcedureEntry>& MainFormProcedures() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid.
  static const std::vector<ProcedureEntry> kTable{
      {"RADIO1", EventKind::kOn, RADIO1_ON},         {"RADIO2", EventKind::kOn, RADIO2_ON},
      {"RADIO7", EventKind::kOn, RADIO7_ON},         {"RADIO3", EventKind::kOn, RADIO3_ON},
      {"EDIT32", EventKind::kChange, EDIT32_CHANGE}, {"COMBO1", EventKind::kChange, COMBO1_CHANGE},
      {"EDIT33", EventKind::kChange, EDIT33_CHANGE}, {"EDIT21", EventKind::kChange, EDIT21_CHANGE},
      {"BUTTON1", EventKind::kOn, BUTTON1_ON},       {"BUTTON2", EventKind::kOn, BUTTON2_ON},
      {"BUTTON5", EventKind::kOn, BUTTON5_ON},       {"BUTTON4", EventKind::kOn, BUTTON4_ON},
      {"BUTTON3", EventKind::kOn, BUTTON3_ON},
  };
  return kTable;
}

std::vector<ProcedureEntry> MainFormProceduresWithOutput(EventProcedure output) {
  std::vector<ProcedureEntry> entries = MainFormProcedures();
  for (ProcedureEntry& entry : entries)
    if (std::strcmp(entry.control, "BUTTON3") == 0 && entry.kind == EventKind::kOn)
      entry.procedure = output;
  return entries;
}

}  // namespace qv
